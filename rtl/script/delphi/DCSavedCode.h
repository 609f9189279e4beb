// Saved code: the compiler's tables (slot counter, user labels, identifiers, constant
// pool, jump labels, instruction list) followed by the program image, so a unit runs
// again without its source. Reading validates every table against the image; a stream
// that does not hold well-formed saved code is refused.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtl/script/delphi/DCProgramImage.h"

enum TIdentKind : int32_t { ikVariable = 0, ikProcedure = 1, ikFunction = 2 };
enum TParamMode : int32_t { pmValue = 0, pmVar = 1, pmConst = 2 };

struct TSavedParam {
    QString Name;
    TParamMode Mode = pmValue;
    bool operator==(const TSavedParam&) const = default;
};

struct TSavedIdent {
    QString Name;
    int32_t Slot = 0;
    TIdentKind Kind = ikVariable;
    std::vector<TSavedParam> Params;
    bool operator==(const TSavedIdent&) const = default;
};

struct TSavedLabel {
    bool Referenced = false;
    bool Placed = false;
    int32_t Target = 0;
    bool operator==(const TSavedLabel&) const = default;
};

struct TSavedCode {
    int32_t Version = 3;
    int32_t SlotCounter = 0;
    // Sorted by name (ignoring case), as the compiler keeps them.
    std::vector<TSavedIdent> UserLabels;
    std::vector<TSavedIdent> Idents;
    std::vector<TScriptValue> Constants;
    std::vector<TSavedLabel> Labels;
    std::vector<TInstruction> Instructions;
    TDelphiProgramImage Image;

    QByteArray Save() const;
    // Raises EImageError for a damaged stream, an identifier whose entry is no
    // instruction, a label outside the jump labels, or an image that fails validation.
    static TSavedCode Load(const QByteArray& bytes);
};
