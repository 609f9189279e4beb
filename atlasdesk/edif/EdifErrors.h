// The one error an EDIF read can end in: what went wrong, where, and its message.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"

namespace atlasdesk {

enum TEdifErrorKind : int {
    eEdifError_Syntax,   // the text does not follow the grammar (or a number does not convert)
    eEdifError_Semantic, // a reference that the design does not resolve
    eEdifError_Limit,    // nesting deeper than the reader takes
};

struct TEdifError {
    TEdifErrorKind Kind = eEdifError_Syntax;
    // "Syntax Error - Found ..." or "Semantic Error - Found ..."; no position.
    QString Message;
    // 1-based; 0 when the error has no position.
    int32_t Line = 0;
    int32_t Column = 0;

    // The message with its position: Message, CR, " at Line: ", line, " Offset: ", column.
    QString Text() const {
        return Message + QStringLiteral("\r at Line: %1 Offset: %2").arg(Line).arg(Column);
    }
};

// Raised inside the reader and the resolution; ReadEdifDesign turns it into its answer.
class EEdifError : public Exception {
public:
    explicit EEdifError(TEdifError error)
        : Exception(error.Text())
        , Error(std::move(error)) {}
    TEdifError Error;
};

} // namespace atlasdesk
