// The violation kinds as one table: each row is a class of finding with its kind number,
// the related object whose location it takes and the routine that writes its detail text
// from what the violation keeps (objects by position, texts, numbers). The creators build
// violations from a row by class name.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/Violations.h"

namespace atlasdesk {

// How a kind replaces the level taken at creation with a connection-matrix cell.
enum class TMatrixLevel : uint8_t {
    None,
    Unconnected, // [the item's code][eCC_UnConnected], the item kept first
    CodePair,    // [number 0][number 1]
    SameCode,    // [number 0][number 0]
};

// Which objects a class relates: its kept objects, then the objects given, or only the
// objects given.
enum class TRelate : uint8_t { Kept, Given };

// Where the violation's location comes from.
enum class TLocateBy : uint8_t { Nothing, Kept, Related, Given };

struct TViolationKindRow {
    const char* ClassName;
    int32_t Kind;
    TRelate Relate;
    // The kept or related object (by index) whose location the violation takes, or the
    // first two kept numbers (Given).
    TLocateBy LocateBy;
    int32_t LocateIndex;
    TMatrixLevel MatrixLevel;
    QString (*Detail)(TViolation& Violation);
};

int32_t ViolationKindRowCount();
const TViolationKindRow& ViolationKindRowAt(int32_t Index);
// Nil for an unknown class name.
const TViolationKindRow* FindViolationKindRow(const QString& ClassName);

// The detail text of a signal finding and its hash, made a few submissions ahead.
struct TPreparedDetail {
    QString Text;
    uint64_t Hash = 0;
};

// The values a class keeps and the objects it relates, as its constructor takes them.
struct TViolationValues {
    std::vector<TAbstractObject*> Kept;
    std::vector<TAbstractObject*> Related;
    QStringList Texts;
    std::vector<int64_t> Numbers;
    // When set, what PrepareSignalDetail made for the row submitted, the first text and the
    // first number of these values: taken in place of writing and hashing the text again.
    const TPreparedDetail* Prepared = nullptr;
};

// A violation of the class, its kind, level, related objects and location set; raises
// EArgumentError for an unknown class name.
std::unique_ptr<TViolation> CreateViolationOfClass(const QString& ClassName, TSourceDocument* Document,
                                                   const TViolationValues& Values);
// The generic violation of any kind whose detail text is the text given.
std::unique_ptr<TViolation> CreateGenericViolation(TSourceDocument* Document, const QString& Text,
                                                   int32_t Kind);
// Creates and submits; true when the project's manager kept it.
bool SubmitViolationOfClass(const QString& ClassName, TSourceDocument* Document,
                            const TViolationValues& Values);
// The row of the class; raises EArgumentError for an unknown class name. For a caller that
// submits many violations of a few classes: found once, not by name per violation.
const TViolationKindRow& ViolationKindRowOf(const QString& ClassName);
// SubmitViolationOfClass for the class of the row.
bool SubmitViolationOfRow(const TViolationKindRow& Row, TSourceDocument* Document,
                          const TViolationValues& Values);
// The detail text and hash that submitting a finding of the row on the bit of the signal of
// the name makes before its violation, with the line of the project's index of kept texts
// where the hash is looked up fetched: for a caller that submits many findings, each
// prepared a few ahead. False, nothing made, for a row whose text is not told so.
bool PrepareSignalDetail(const TViolationKindRow& Row, const TSourceDocument* Document, const QString& Name,
                         int64_t Bit, TPreparedDetail& Detail);

// Display names the detail texts use.
QString BusKindName(int32_t Kind);
QString DisplayModeName(int32_t Mode);

} // namespace atlasdesk
