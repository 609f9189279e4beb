// What the VHDL and Verilog readers share: the token list a reader walks (tokens point
// into the text, which the reader keeps), located messages with a cap per file, and a
// constant-expression evaluator over 64-bit integers for ranges, generics and parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

#include "atlasdesk/hdlanalyser/HdlDesign.h"

namespace hdlanalyser {

enum THdlTokenKind : int32_t {
    eTokEnd,
    eTokIdentifier, // also keywords; Verilog system names ($clog2)
    eTokNumber,     // decimal integer
    eTokBased,      // Verilog 'hFF (the size is the number before it), VHDL 16#FF#
    eTokReal,
    eTokString, // "..." and VHDL bit strings
    eTokChar,   // VHDL 'x'
    eTokSymbol, // Id: the character, or a compound code below
};

// Compound symbols (single characters use their own code).
enum THdlOp : int32_t {
    eOpPower = 256, // **
    eOpShiftLeft,   // << (<<< too)
    eOpShiftRight,  // >> (>>> too)
    eOpEqual,       // == === (VHDL =)
    eOpNotEqual,    // != !== (VHDL /=)
    eOpLessEqual,   // <= (a VHDL signal assignment reads the same)
    eOpGreaterEqual,
    eOpAnd,        // &&
    eOpOr,         // ||
    eOpPlusColon,  // +:
    eOpMinusColon, // -:
    eOpAttrOpen,   // (*
    eOpAttrClose,  // *)
    eOpAssign,     // VHDL :=
    eOpArrow,      // VHDL =>
    eOpBox,        // VHDL <>
    eOpScope,      // ::
    eOpOther,      // any other compound operator
};

struct THdlToken {
    int32_t Kind = eTokEnd;
    int32_t Id = 0; // symbol code, or the VHDL word id of a reserved word (-1 otherwise)
    const char* Text = nullptr;
    int32_t Length = 0;
    int32_t Line = 0;   // 1-based, in the file the token came from
    int32_t Column = 0; // 1-based byte column
    int32_t File = -1;
    std::string_view View() const { return {Text, size_t(Length)}; }
    QString String() const { return QString::fromUtf8(Text, Length); }
    bool Is(std::string_view Word) const { return Kind == eTokIdentifier && View() == Word; }
    bool IsSymbol(int32_t Code) const { return Kind == eTokSymbol && Id == Code; }
};

// Raised to end a reader at an error it cannot go past (nesting too deep, too many errors).
struct EReaderStop {};

class THdlReaderBase {
public:
    THdlReaderBase(TDesignDatabase& Db, QString FileName);
    virtual ~THdlReaderBase() = default;

    int32_t FileIndex() const { return FFile; }

protected:
    const THdlToken& Tok(size_t Offset = 0) const {
        const size_t i = FPos + Offset;
        return i < FTokens.size() ? FTokens[i] : FTokens.back();
    }
    bool AtEnd() const { return Tok().Kind == eTokEnd; }
    void Next() {
        if (FPos + 1 < FTokens.size()) ++FPos;
    }
    TPosition PositionOf(const THdlToken& T) const;
    TPosition PositionSpan(const THdlToken& From, const THdlToken& To) const;
    void Error(const THdlToken& At, const QString& Text);
    void Warning(const THdlToken& At, const QString& Text);
    void Note(const THdlToken& At, const QString& Text);
    // "unexpected 'x'" (or "end of file"), then Error.
    void Unexpected(const THdlToken& At, const QString& Expected);
    QString Describe(const THdlToken& T) const;
    // Skips a balanced group that starts at the current opener ( [ or {; stays at the end.
    void SkipGroup();
    // The same, then past the closer.
    void SkipGroupPast() {
        SkipGroup();
        Next();
    }
    // Nesting guard: raises a located error and EReaderStop past cMaxNesting.
    struct TDepth {
        THdlReaderBase& R;
        explicit TDepth(THdlReaderBase& Reader);
        ~TDepth() { --R.FDepth; }
    };

    // Integer constant expression at the current token; names resolve through Lookup
    // (nil: none resolve). Stops before a token that cannot continue the expression.
    // Empty when the expression is not constant; the tokens are consumed all the same.
    using TLookup = std::function<std::optional<int64_t>(const QString& Name)>;
    std::optional<int64_t> Expression(const TLookup& Lookup, bool Vhdl);
    // Skips an expression up to one of the stop symbols at nesting depth 0.
    void SkipExpression(std::initializer_list<int32_t> StopSymbols);

    TDesignDatabase& FDb;
    QString FFileName;
    int32_t FFile;
    std::vector<THdlToken> FTokens; // ends with an eTokEnd token
    size_t FPos = 0;
    size_t FFirstMessage;
    int32_t FMessageCount = 0;
    int32_t FDepth = 0;

private:
    std::optional<int64_t> Binary(int32_t MinPrecedence, const TLookup& Lookup, bool Vhdl);
    std::optional<int64_t> Unary(const TLookup& Lookup, bool Vhdl);
    void Add(TMessageKind Kind, const THdlToken& At, const QString& Text);
};

// Reads a text file whole; empty with Ok false when it cannot be read.
QByteArray ReadSourceFile(const QString& FileName, bool& Ok);

} // namespace hdlanalyser
