/*
 * Parses a text of nested parenthesised lists into a flat array of nodes and answers queries on
 * it. The constructor makes a single pass over the bytes and throws ESExprError at the first
 * fault, so a finished document holds exactly one complete outer list. Nodes store byte offsets
 * into FBytes and the indexes of their first child and next sibling; text is unescaped and numbers
 * are converted only when asked for. Queries return cSExprNone for something absent, which Item,
 * Find and FindText accept as a list, so lookups can be chained.
 */
#include "rtl/util/Rt_SExpression.h"

#include <charconv>
#include <limits>

// AWhat is inserted last, so a "%1" inside it is not taken for a placeholder. It is also kept
// alone in FWhat, without the position.
ESExprError::ESExprError(const QString& AWhat, int64_t ALine, int64_t AColumn)
    : Exception(QStringLiteral("line %1, column %2: %3").arg(ALine).arg(AColumn).arg(AWhat))
    , FWhat(AWhat)
    , FLine(ALine)
    , FColumn(AColumn) {}

namespace {

bool IsBlank(unsigned char C) {
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}
// Bytes from 128 up are not junk, which lets UTF-8 text through in atoms.
bool IsJunk(unsigned char C) {
    return (C < 32 && !IsBlank(C)) || C == 127;
}
bool EndsAtom(unsigned char C) {
    return IsBlank(C) || C == '(' || C == ')' || C == '"';
}

QString ByteName(unsigned char C) {
    return C >= 32 && C < 127 ? QStringLiteral("'%1'").arg(QChar(C))
                              : QStringLiteral("byte 0x%1").arg(C, 2, 16, QChar(u'0'));
}

} // namespace

TSExprDocument::TSExprDocument(QByteArray ABytes, int AMaxDepth)
    : FBytes(std::move(ABytes)) {
    // Offsets are 32 bits wide. Each node takes up at least one byte of the text, so this limit
    // also keeps node indexes in range.
    if (quint64(FBytes.size()) >= std::numeric_limits<uint32_t>::max())
        throw ESExprError(QStringLiteral("the file is too large"), 1, 1);
    const auto* p = reinterpret_cast<const unsigned char*>(FBytes.constData());
    const uint32_t size = uint32_t(FBytes.size());
    uint32_t line = 1, lineStart = 0, i = 0;
    const auto fail = [&](const QString& What, uint32_t At) -> void {
        throw ESExprError(What, line, int64_t(At - lineStart) + 1);
    };
    // Open lists, innermost last, with the last child each has so far.
    struct TOpen {
        uint32_t Node, LastChild;
    };
    // An explicit stack instead of recursion: nesting costs heap memory, not call stack.
    std::vector<TOpen> open;
    FNodes.reserve(size / 64 + 1);
    // Appends a node and links it to the innermost open list. Remembering LastChild makes this
    // constant time however long the list is. Nodes are addressed by index because push_back may
    // move the array. End is provisional until the caller sets it.
    const auto add = [&](TSExprKind Kind, uint32_t Begin) -> uint32_t {
        const uint32_t n = uint32_t(FNodes.size());
        FNodes.push_back({Begin, Begin, cSExprNone, cSExprNone, line, Kind});
        if (!open.empty()) {
            TOpen& parent = open.back();
            if (parent.LastChild == cSExprNone)
                FNodes[parent.Node].FirstChild = n;
            else
                FNodes[parent.LastChild].Next = n;
            parent.LastChild = n;
        }
        return n;
    };
    bool done = false;
    while (i < size) {
        const unsigned char c = p[i];
        if (c == '\n') {
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        // Once the outer list has closed, only blanks and line ends may follow.
        if (done) fail(QStringLiteral("%1 after the end of the file's list").arg(ByteName(c)), i);
        if (c == '(') {
            // The outermost list counts as level 1, so a limit of 2 accepts "((a))" and refuses
            // "(((a)))" at its third parenthesis.
            if (int(open.size()) >= AMaxDepth)
                fail(QStringLiteral("lists nest deeper than %1 levels").arg(AMaxDepth), i);
            // The node is added before its list is pushed; the other way round it would be linked
            // as a child of itself.
            const uint32_t n = add(eSExprList, i);
            open.push_back({n, cSExprNone});
            ++i;
        } else if (c == ')') {
            if (open.empty()) fail(QStringLiteral("')' closes no list"), i);
            // End is one past the closing parenthesis.
            FNodes[open.back().Node].End = ++i;
            open.pop_back();
            done = open.empty();
        } else if (open.empty()) {
            fail(QStringLiteral("%1 where the file's list should begin with '('").arg(ByteName(c)), i);
        } else if (c == '"') {
            const uint32_t n = add(eSExprString, i);
            // A string may span lines, so its start is saved: an unclosed one is reported where it
            // opens, not at the end of the file.
            const uint32_t startLine = line, startColumn = i - lineStart;
            ++i;
            while (i < size && p[i] != '"') {
                // Steps over the backslash so that an escaped quote does not close the string. The
                // byte after it still passes the line feed test below, which keeps the line count
                // right.
                if (p[i] == '\\' && i + 1 < size) ++i;
                if (p[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
                ++i;
            }
            if (i >= size)
                throw ESExprError(QStringLiteral("the string is never closed"), startLine, startColumn + 1);
            FNodes[n].End = ++i;
        } else {
            if (IsJunk(c)) fail(QStringLiteral("%1 is no text").arg(ByteName(c)), i);
            const uint32_t n = add(eSExprAtom, i);
            // A quote or parenthesis ends an atom without a blank, so a"b" gives an atom and then
            // a string.
            while (i < size && !EndsAtom(p[i])) {
                if (IsJunk(p[i])) fail(QStringLiteral("%1 is no text").arg(ByteName(p[i])), i);
                ++i;
            }
            FNodes[n].End = i;
        }
    }
    if (!open.empty())
        fail(QStringLiteral("the file ends inside %1 open list%2")
                 .arg(open.size())
                 .arg(open.size() == 1 ? QString() : QStringLiteral("s")),
             i);
    if (FNodes.empty()) fail(QStringLiteral("the file holds no list"), i);
}

QByteArrayView TSExprDocument::Head(uint32_t AList) const {
    if (AList >= FNodes.size()) return {};
    const TSExprNode& n = FNodes[AList];
    // A list that is empty or starts with a string or another list has an empty head.
    if (n.Kind != eSExprList || n.FirstChild == cSExprNone) return {};
    if (FNodes[n.FirstChild].Kind != eSExprAtom) return {};
    return Raw(n.FirstChild);
}

QByteArray TSExprDocument::Utf8(uint32_t I) const {
    if (I >= FNodes.size()) return {};
    const TSExprNode& n = FNodes[I];
    if (n.Kind == eSExprList) return {};
    if (n.Kind == eSExprAtom) return Raw(I).toByteArray();
    QByteArray out;
    out.reserve(qsizetype(n.End - n.Begin));
    const char* p = FBytes.constData();
    // Begin and End include both quotes, so the loop runs strictly between them. For "a\nb" in six
    // source characters plus the backslash's pair read as one, the result is a, a line feed, b. An
    // escape other than n, t or r yields the byte itself, which covers the quote and the
    // backslash.
    for (uint32_t i = n.Begin + 1; i + 1 < n.End; ++i) {
        char c = p[i];
        if (c == '\\' && i + 2 < n.End) {
            c = p[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        out += c;
    }
    return out;
}

QString TSExprDocument::Text(uint32_t I) const {
    if (I >= FNodes.size()) return {};
    const TSExprNode& n = FNodes[I];
    if (n.Kind == eSExprAtom) return QString::fromUtf8(Raw(I));
    return QString::fromUtf8(Utf8(I));
}

double TSExprDocument::Number(uint32_t I) const {
    if (I >= FNodes.size()) return 0;
    const QByteArray text = FNodes[I].Kind == eSExprAtom ? Raw(I).toByteArray() : Utf8(I);
    double value = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    // The whole text must be consumed: "1.5" passes, while "1.5mm", "+1" and an empty text fail. A
    // list has no text and fails too. Fail throws, so value is returned only after a full
    // conversion.
    if (error != std::errc() || end != text.constData() + text.size() || text.isEmpty())
        Fail(I, QStringLiteral("\"%1\" is no number").arg(QString::fromUtf8(text.left(40))));
    return value;
}

uint32_t TSExprDocument::Item(uint32_t AList, int AIndex) const {
    if (AList == cSExprNone || FNodes[AList].Kind != eSExprList) return cSExprNone;
    uint32_t c = FNodes[AList].FirstChild;
    // Index 0 is the head: in (at 10 20), item 1 is 10. Running past the end gives cSExprNone.
    for (; c != cSExprNone && AIndex > 0; --AIndex)
        c = FNodes[c].Next;
    return c;
}

uint32_t TSExprDocument::Find(uint32_t AList, QByteArrayView AHead) const {
    if (AList == cSExprNone || FNodes[AList].Kind != eSExprList) return cSExprNone;
    // Looks at direct children only and takes the first match; heads are compared byte for byte,
    // case included.
    for (uint32_t c : Children(AList))
        if (FNodes[c].Kind == eSExprList && Head(c) == AHead) return c;
    return cSExprNone;
}

QString TSExprDocument::FindText(uint32_t AList, QByteArrayView AHead) const {
    const uint32_t item = Item(Find(AList, AHead), 1);
    return item == cSExprNone ? QString() : Text(item);
}

int64_t TSExprDocument::ColumnOf(uint32_t AOffset) const {
    // On the first line lastIndexOf gives -1, so offset 4 is column 5; with a line feed at 9,
    // offset 10 is column 1. Offset 0 is handled apart because a start of -1 would search from the
    // end. Columns count bytes, as in the constructor.
    const qsizetype lineStart = AOffset == 0 ? -1 : FBytes.lastIndexOf('\n', qsizetype(AOffset) - 1);
    return int64_t(AOffset) - lineStart;
}

void TSExprDocument::Fail(uint32_t I, const QString& AWhat) const {
    if (I >= FNodes.size()) throw ESExprError(AWhat, 1, 1);
    const TSExprNode& n = FNodes[I];
    throw ESExprError(AWhat, n.Line, ColumnOf(n.Begin));
}

// The counterpart of Utf8: reading the quoted text back gives the same bytes. Tabs and carriage
// returns are written as they are, since the parser accepts them inside strings.
QByteArray TSExprDocument::Quote(const QString& AText) {
    const QByteArray utf8 = AText.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}
