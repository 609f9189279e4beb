/*
 * Gives the HDL readers their shared tools: source positions, capped messages, skipping of tokens,
 * and evaluation of constant expressions in Verilog and VHDL. Expressions are parsed by precedence
 * climbing: Binary asks Unary for operands and Precedence for the strength of the next operator,
 * then lets Apply compute. A missing value means "not known here" and spreads through the result,
 * while parsing goes on wherever it can so that the token position stays useful. Nesting depth and
 * message count are both limited, and passing either limit throws EReaderStop, so any method that
 * reports or recurses may leave that way.
 */
#include "atlasdesk/hdlanalyser/HdlReaderBase.h"

#include <QFile>

#include "platform/WholeFile.h"
#include "rtl/script/DCVHDLTokens.h"

namespace hdlanalyser {

namespace {

struct TVhdlOps {
    int32_t Mod = VHDLWordId("mod"), Rem = VHDLWordId("rem"), And = VHDLWordId("and"), Or = VHDLWordId("or"),
            Xor = VHDLWordId("xor"), Not = VHDLWordId("not"), Abs = VHDLWordId("abs");
};
// Built on the first call, so the reserved words are looked up only once.
const TVhdlOps& VhdlOps() {
    static const TVhdlOps ops;
    return ops;
}

// Binding strength of a binary operator; 0 for a token that is none.
int32_t Precedence(const THdlToken& T, bool Vhdl, int32_t& Op) {
    // The returns below use the comma operator: they set Op and then yield the strength. For mod
    // that is Op 'm' with strength 11.
    Op = 0;
    if (Vhdl && T.Kind == eTokIdentifier && T.Id >= 0) {
        const TVhdlOps& w = VhdlOps();
        if (T.Id == w.Mod || T.Id == w.Rem) return Op = T.Id == w.Mod ? 'm' : 'r', 11;
        if (T.Id == w.And) return Op = eOpAnd, 3;
        if (T.Id == w.Or || T.Id == w.Xor) return Op = eOpOr, 2;
        return 0;
    }
    if (T.Kind != eTokSymbol) return 0;
    switch (T.Id) {
    case '?':
        return Op = '?', 1;
    case eOpOr:
        return Op = eOpOr, 2;
    case eOpAnd:
        return Op = eOpAnd, 3;
    case '|':
        return Op = '|', 4;
    case '^':
        return Op = '^', 5;
    case '&':
        // In VHDL & joins arrays and has no integer value, so it ends the expression here.
        return Vhdl ? 0 : (Op = '&', 6);
    case eOpEqual:
    case eOpNotEqual:
        return Op = T.Id, 7;
    case '=':
        // VHDL compares with a single =, which is mapped to the operator Verilog writes as ==. In
        // Verilog a single = assigns and ends the expression.
        return Vhdl ? (Op = eOpEqual, 7) : 0;
    case '<':
    case '>':
    case eOpLessEqual:
    case eOpGreaterEqual:
        return Op = T.Id, 8;
    case eOpShiftLeft:
    case eOpShiftRight:
        return Op = T.Id, 9;
    case '+':
    case '-':
        return Op = T.Id, 10;
    case '*':
    case '/':
    case '%':
        return Op = T.Id, 11;
    case eOpPower:
        return Op = eOpPower, 12;
    default:
        return 0;
    }
}

// Computes on 64-bit integers; no value is returned where the result is undefined, such as
// division by zero or a shift count out of range.
std::optional<int64_t> Apply(int32_t Op, int64_t a, int64_t b) {
    switch (Op) {
    case eOpOr:
        return int64_t(a || b);
    case eOpAnd:
        return int64_t(a && b);
    case '|':
        return a | b;
    case '^':
        return a ^ b;
    case '&':
        return a & b;
    case eOpEqual:
        return int64_t(a == b);
    case eOpNotEqual:
        return int64_t(a != b);
    case '<':
        return int64_t(a < b);
    case '>':
        return int64_t(a > b);
    case eOpLessEqual:
        return int64_t(a <= b);
    case eOpGreaterEqual:
        return int64_t(a >= b);
    case eOpShiftLeft:
        return b < 0 || b > 62 ? std::nullopt : std::optional<int64_t>(int64_t(uint64_t(a) << b));
    case eOpShiftRight:
        return b < 0 || b > 63 ? std::nullopt : std::optional<int64_t>(a >> b);
    case '+':
        // Sums, differences and products go through unsigned arithmetic, where overflow wraps; on
        // signed operands it would be undefined behaviour.
        return int64_t(uint64_t(a) + uint64_t(b));
    case '-':
        return int64_t(uint64_t(a) - uint64_t(b));
    case '*':
        return int64_t(uint64_t(a) * uint64_t(b));
    case '/':
        // The smallest int64_t divided by -1 does not fit in the type, so it has no value, just
        // like division by zero.
        if (b == 0 || (a == INT64_MIN && b == -1)) return std::nullopt;
        return a / b;
    case '%':
    case 'r':
    case 'm': {
        if (b == 0) return std::nullopt;
        // Any remainder by -1 is 0. Answering early keeps the smallest int64_t away from %, where
        // that pair is undefined.
        if (b == -1) return 0;
        // C++ gives the remainder the sign of the dividend: for -7 and 3, r is -1. rem returns
        // that, while mod adds the divisor and returns 2.
        const int64_t r = a % b;
        // mod takes the sign of the divisor; rem and Verilog's % that of the dividend
        return Op == 'm' && r != 0 && ((r < 0) != (b < 0)) ? r + b : r;
    }
    case eOpPower: {
        if (b < 0) return a == 1 ? 1 : 0;
        int64_t r = 1;
        for (int64_t i = 0; i < b && i < 64; ++i)
            r = int64_t(uint64_t(r) * uint64_t(a));
        return r;
    }
    default:
        return std::nullopt;
    }
}

// The smallest r for which 2^r reaches v: 8 gives 3, 9 gives 4, and 1 or less gives 0. Stopping at
// 63 keeps the shift within the type.
int64_t CeilLog2(int64_t v) {
    int64_t r = 0;
    while (r < 63 && (int64_t(1) << r) < v)
        ++r;
    return r;
}

// The value of a Verilog based literal's digits ('hFF, 'b1010); x and z digits give nothing.
std::optional<int64_t> BasedValue(std::string_view Text) {
    size_t i = Text.find('\'');
    if (i == std::string_view::npos) {
        // VHDL 16#FF#
        const size_t hash = Text.find_first_of("#:");
        if (hash == std::string_view::npos) return std::nullopt;
        int64_t base = 0;
        for (size_t k = 0; k < hash; ++k)
            if (Text[k] != '_') base = base * 10 + (Text[k] - '0');
        if (base < 2 || base > 16) return std::nullopt;
        int64_t v = 0;
        for (size_t k = hash + 1; k < Text.size() && Text[k] != Text[hash]; ++k) {
            const char c = Text[k];
            if (c == '_') continue;
            // Any character that is no hex digit becomes 99, which exceeds every allowed base and
            // so rejects the literal.
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : 99;
            if (d >= base) return std::nullopt;
            v = v * base + d;
        }
        return v;
    }
    ++i;
    // The sign letter, as in 'sh1F, does not affect how the digits are read.
    if (i < Text.size() && (Text[i] == 's' || Text[i] == 'S')) ++i;
    if (i >= Text.size()) return std::nullopt;
    int base = 10;
    switch (Text[i]) {
    case 'b':
    case 'B':
        base = 2;
        break;
    case 'o':
    case 'O':
        base = 8;
        break;
    case 'h':
    case 'H':
        base = 16;
        break;
    case 'd':
    case 'D':
        base = 10;
        break;
    // '0 and '1 are complete without a base letter or further digits, so they return before the
    // digit loop.
    case '0':
        return 0;
    case '1':
        return 1;
    default:
        return std::nullopt;
    }
    int64_t v = 0;
    bool any = false;
    for (++i; i < Text.size(); ++i) {
        const char c = Text[i];
        // Verilog allows blanks between the base and its digits, as in 'h FF.
        if (c == '_' || c == ' ' || c == '\t') continue;
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
        if (d >= base) return std::nullopt;
        v = int64_t(uint64_t(v) * uint64_t(base) + uint64_t(d));
        any = true;
    }
    // A base letter with no digits after it has no value, rather than the value 0.
    return any ? std::optional<int64_t>(v) : std::nullopt;
}

} // namespace

// FileIndex is given the member, not the parameter, which has been moved from by then; FFileName
// must therefore stay declared before FFile.
THdlReaderBase::THdlReaderBase(TDesignDatabase& Db, QString FileName)
    : FDb(Db)
    , FFileName(std::move(FileName))
    , FFile(Db.FileIndex(FFileName))
    , FFirstMessage(Db.Messages().size()) {}

THdlReaderBase::TDepth::TDepth(THdlReaderBase& Reader)
    : R(Reader) {
    if (++R.FDepth > cMaxNesting) {
        R.Error(R.Tok(), QStringLiteral("nesting deeper than %1 levels").arg(cMaxNesting));
        // No destructor runs for an object whose constructor throws, so the level is given back by
        // hand.
        --R.FDepth;
        throw EReaderStop();
    }
}

TPosition THdlReaderBase::PositionOf(const THdlToken& T) const {
    TPosition p;
    p.File = T.File >= 0 ? T.File : FFile;
    p.Line = p.LineEnd = T.Line;
    p.Column = T.Column;
    // End columns are inclusive: a token of length 3 at column 5 ends at 7. An empty token ends
    // where it starts.
    p.ColumnEnd = T.Column + std::max(0, T.Length - 1);
    return p;
}

TPosition THdlReaderBase::PositionSpan(const THdlToken& From, const THdlToken& To) const {
    TPosition p = PositionOf(From);
    // The span is stretched only within one file and not backwards; otherwise it covers the first
    // token alone.
    if (To.File == From.File && To.Line >= From.Line) {
        p.LineEnd = To.Line;
        p.ColumnEnd = To.Column + std::max(0, To.Length - 1);
    }
    return p;
}

void THdlReaderBase::Add(TMessageKind Kind, const THdlToken& At, const QString& Text) {
    // Messages of all kinds count towards the limit. The one that would exceed it is replaced by a
    // closing note, and reading stops.
    if (FMessageCount == cMaxMessagesPerFile) {
        FDb.AddMessage(eMessageNote, QStringLiteral("%1: further messages are not shown").arg(FFileName),
                       PositionOf(At));
        // Moves the count past the value tested above, so the closing note is given once.
        ++FMessageCount;
        throw EReaderStop();
    }
    ++FMessageCount;
    FDb.AddMessage(Kind, Text, PositionOf(At));
}

void THdlReaderBase::Error(const THdlToken& At, const QString& Text) {
    Add(eMessageError, At, Text);
}
void THdlReaderBase::Warning(const THdlToken& At, const QString& Text) {
    Add(eMessageWarning, At, Text);
}
void THdlReaderBase::Note(const THdlToken& At, const QString& Text) {
    Add(eMessageNote, At, Text);
}

QString THdlReaderBase::Describe(const THdlToken& T) const {
    if (T.Kind == eTokEnd) return QStringLiteral("end of file");
    QString text = T.String();
    if (text.size() > 40) text = text.left(40) + QStringLiteral("...");
    return u'\'' + text + u'\'';
}

void THdlReaderBase::Unexpected(const THdlToken& At, const QString& Expected) {
    Error(At, QStringLiteral("syntax error near %1: expected %2").arg(Describe(At), Expected));
}

// Expects to start on an opening bracket and stops on the matching closing one without consuming
// it, or at the end of the file. For (a[1]) the depth goes 1, 2, 1, 0.
void THdlReaderBase::SkipGroup() {
    // A counter per kind of bracket is enough to find the end; mismatches inside are the
    // parser's concern, not the skipper's.
    int32_t depth = 0;
    for (; !AtEnd(); Next()) {
        const THdlToken& t = Tok();
        if (t.Kind != eTokSymbol) continue;
        if (t.Id == '(' || t.Id == '[' || t.Id == '{' || t.Id == eOpAttrOpen)
            ++depth;
        else if (t.Id == ')' || t.Id == ']' || t.Id == '}' || t.Id == eOpAttrClose) {
            if (--depth == 0) return;
        }
    }
}

// Stops on a stop symbol outside brackets, or on a closing bracket that was not opened here, and
// leaves that token current. With a comma as stop, f(a, b), c halts at the second comma. An empty
// list leaves only the bracket and the end of the file.
void THdlReaderBase::SkipExpression(std::initializer_list<int32_t> StopSymbols) {
    int32_t depth = 0;
    for (; !AtEnd(); Next()) {
        const THdlToken& t = Tok();
        if (t.Kind != eTokSymbol) continue;
        if (depth == 0)
            for (int32_t s : StopSymbols)
                if (t.Id == s) return;
        if (t.Id == '(' || t.Id == '[' || t.Id == '{')
            ++depth;
        else if (t.Id == ')' || t.Id == ']' || t.Id == '}') {
            if (depth == 0) return;
            --depth;
        }
    }
}

std::optional<int64_t> THdlReaderBase::Expression(const TLookup& Lookup, bool Vhdl) {
    TDepth guard(*this);
    return Binary(1, Lookup, Vhdl);
}

// Reads an operand, then takes operators of at least MinPrecedence; a weaker one is left for the
// caller. In 2 + 3 * 4 the right side of + is read with minimum 11, so it takes 3 * 4 and the
// result is 14. In 10 - 3 - 2 that same minimum refuses the second minus, giving 7 and then 5.
std::optional<int64_t> THdlReaderBase::Binary(int32_t MinPrecedence, const TLookup& Lookup, bool Vhdl) {
    std::optional<int64_t> left = Unary(Lookup, Vhdl);
    for (;;) {
        int32_t op = 0;
        const int32_t prec = Precedence(Tok(), Vhdl, op);
        if (prec == 0 || prec < MinPrecedence) return left;
        Next();
        if (op == '?') {
            std::optional<int64_t> a = Expression(Lookup, Vhdl);
            if (!Tok().IsSymbol(':')) return std::nullopt;
            Next();
            // Both branches are parsed before one is chosen, to move past their tokens. If either
            // is unknown the whole has no value, even when the other is selected. Minimum 1 lets
            // the last branch hold another conditional.
            std::optional<int64_t> b = Binary(1, Lookup, Vhdl);
            if (!left || !a || !b) return std::nullopt;
            left = *left ? a : b;
            continue;
        }
        // ** binds to the right; the others to the left.
        std::optional<int64_t> right = Binary(op == eOpPower ? prec : prec + 1, Lookup, Vhdl);
        left = left && right ? Apply(op, *left, *right) : std::nullopt;
    }
}

std::optional<int64_t> THdlReaderBase::Unary(const TLookup& Lookup, bool Vhdl) {
    // Chains such as - - - x recurse through Binary and Unary without passing Expression, so a
    // guard is needed here as well.
    TDepth guard(*this);
    const THdlToken& t = Tok();
    if (t.Kind == eTokSymbol) {
        switch (t.Id) {
        case '-': {
            Next();
            // The minus takes in multiplying operators: -7 mod 3 is read as -(7 mod 3) and gives
            // -1, while (-7) mod 3 gives 2.
            const auto v = Binary(11, Lookup, Vhdl);
            return v ? std::optional<int64_t>(int64_t(0 - uint64_t(*v))) : std::nullopt;
        }
        case '+':
            Next();
            return Binary(11, Lookup, Vhdl);
        case '!': {
            Next();
            const auto v = Unary(Lookup, Vhdl);
            return v ? std::optional<int64_t>(!*v) : std::nullopt;
        }
        case '~': {
            Next();
            const auto v = Unary(Lookup, Vhdl);
            return v ? std::optional<int64_t>(~*v) : std::nullopt;
        }
        case '(': {
            Next();
            const auto v = Expression(Lookup, Vhdl);
            if (!Tok().IsSymbol(')')) {
                // Moves to the bracket that closes this group, so the caller goes on after it
                // instead of in the middle of a broken expression.
                SkipExpression({});
                if (Tok().IsSymbol(')')) Next();
                return std::nullopt;
            }
            Next();
            return v;
        }
        case '{':
            SkipGroupPast();
            return std::nullopt;
        default:
            // The symbol is not consumed: it may be a bracket or separator that the caller is
            // waiting for.
            return std::nullopt;
        }
    }
    if (Vhdl && t.Kind == eTokIdentifier && (t.Id == VhdlOps().Abs || t.Id == VhdlOps().Not)) {
        // Noted before Next, after which t need no longer show this word.
        const bool isAbs = t.Id == VhdlOps().Abs;
        Next();
        const auto v = Binary(12, Lookup, Vhdl);
        if (!v) return std::nullopt;
        return isAbs ? int64_t(*v < 0 ? 0 - uint64_t(*v) : uint64_t(*v)) : ~*v;
    }
    if (t.Kind == eTokNumber) {
        int64_t v = 0;
        // Only digits count, so 1_000 reads as 1000.
        for (char c : t.View())
            if (c >= '0' && c <= '9') v = int64_t(uint64_t(v) * 10 + uint64_t(c - '0'));
        Next();
        // Verilog: a size before a based literal (8'hFF)
        if (!Vhdl && Tok().Kind == eTokBased) {
            const auto b = BasedValue(Tok().View());
            // The size arrives as a token of its own and is dropped: 8'hFF gives 255.
            Next();
            return b;
        }
        return v;
    }
    if (t.Kind == eTokBased) {
        const auto v = BasedValue(t.View());
        Next();
        return v;
    }
    if (t.Kind == eTokIdentifier) {
        const QString name = t.String();
        Next();
        if (!Vhdl && name == QLatin1String("$clog2") && Tok().IsSymbol('(')) {
            Next();
            const auto v = Expression(Lookup, Vhdl);
            if (!Tok().IsSymbol(')')) return std::nullopt;
            Next();
            return v ? std::optional<int64_t>(CeilLog2(*v)) : std::nullopt;
        }
        if (!Vhdl && (name == QLatin1String("$signed") || name == QLatin1String("$unsigned")) &&
            Tok().IsSymbol('(')) {
            Next();
            // A change of signedness passes the argument's value through as it is.
            const auto v = Expression(Lookup, Vhdl);
            if (Tok().IsSymbol(')')) Next();
            return v;
        }
        if (Tok().IsSymbol('(') || Tok().IsSymbol('[') || Tok().IsSymbol('\'') || Tok().IsSymbol('.')) {
            // A call, a select or an attribute: not evaluated here.
            while (Tok().IsSymbol('(') || Tok().IsSymbol('[') || Tok().IsSymbol('\'') ||
                   Tok().IsSymbol('.')) {
                // Steps over chains such as a.b[3] or x'length piece by piece, so that the caller
                // resumes after the whole name.
                if (Tok().IsSymbol('\'') || Tok().IsSymbol('.')) {
                    Next();
                    if (Tok().Kind == eTokIdentifier) Next();
                    continue;
                }
                SkipGroupPast();
            }
            return std::nullopt;
        }
        // Without a lookup function, names simply have no value.
        return Lookup ? Lookup(name) : std::nullopt;
    }
    // Consuming the unusable token lets the caller make progress; the end token stays current.
    if (t.Kind != eTokEnd) Next();
    return std::nullopt;
}

// Success is reported through Ok alone; the error text from ReadWholeFile is not passed on.
QByteArray ReadSourceFile(const QString& FileName, bool& Ok) {
    QByteArray bytes;
    QString error;
    Ok = ReadWholeFile(FileName, bytes, error);
    return bytes;
}

} // namespace hdlanalyser
