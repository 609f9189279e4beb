// Writes changed field values (designators, parameters) back into a sheet's file: only the
// value tokens of the fields given change, every other byte stays as read. The file is
// replaced in one step; when that fails, or the file changed on disk since it was read,
// nothing is written and the sheet keeps its values.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "editors/sch/SchObjects.h"

namespace sch_editor {

struct TFieldEdit {
    TFileToken* Token;
    QString Value;
    // The field's text in the model, set once the file has it.
    QString* Text;
    // A number (a symbol's unit) is written as it stands; a text is quoted.
    bool Number = false;
    // A label's net name, written with KiCad's escapes (KicadNetName).
    bool NetName = false;
};

// Raises EFileError when the file on disk is no longer the one the sheet was read from.
void CheckSheetUnchanged(const TSchSheet& Sheet);

// Notes the file's time and size after this editor wrote it, so that the sheet is not taken
// for one changed on disk.
void NoteSheetWritten(TSchSheet& Sheet);

// Raises EFileError (the file as it was) or EAtomicSaveError. A symbol's reference, unit,
// value or footprint that the root sheet records for its placement (KiCad 6 reads them from
// there) is written into that record too.
void WriteFieldEdits(TSchSheet& Sheet, std::vector<TFieldEdit> Edits);

// One placement's record in a root (its sheet path with the symbol's id,
// "/<sheet uuid>/.../<symbol uuid>"): the reference and, when Unit > 0, the unit it takes; a
// placement the root holds no record of yet (a symbol placed on the sheet since KiCad saved
// the root) gets one, with the unit NewUnit, the value and the footprint.
struct TPlacementRecord {
    QString Path, Reference;
    int32_t Unit = 0;
    int32_t NewUnit = 1;
    QString Value, Footprint;
};
// Writes the record into the root: a sheet placed more than once keeps each placement's
// designator there alone. Raises EFileError when the root's record lacks the items, or as
// WriteFieldEdits does.
void WritePlacementRecord(TSchSheet& Sheet, const QString& Root, const TPlacementRecord& Record);

// The open sheet of a file, so that a write into another sheet's file (a root's records)
// keeps that sheet in step with it; set by the editor's server, nil for a sheet not open.
using TOpenSheetFinder = std::function<TSchSheet*(const QString& Path)>;
void SetOpenSheetFinder(TOpenSheetFinder Finder);

// Bytes [Begin, End) of the file become Text; the tokens after them move, those inside go
// (they stand for nothing any longer), an item around them ends later. Raises as WriteFieldEdits does.
void WriteSheetSplice(TSchSheet& Sheet, uint32_t Begin, uint32_t End, const QByteArray& Text);

// Several such changes, none overlapping another, written in one step; an item holding a change
// (a symbol around its place) keeps its tokens and ends later by what the change added.
struct TSheetSplice {
    uint32_t Begin, End;
    QByteArray Text;
};
void WriteSheetSplices(TSchSheet& Sheet, std::vector<TSheetSplice> Splices);

// Gives a symbol whose placement names no unit (KiCad then reads it from the root's records)
// its "(unit N)" after its place, N the unit as read, so that a unit set since can be written
// as any other. Raises EFileError when the symbol is not found in the file, or as
// WriteSheetSplice does.
void GiveUnitToken(TSchSheet& Sheet, TSchComponent& Symbol);

// The innermost list of the head around the file's byte At (the node's bytes in Begin and
// End); false when none is.
bool SheetNodeAround(const TSchSheet& Sheet, uint32_t At, const char* Head, uint32_t& Begin, uint32_t& End);

} // namespace sch_editor
