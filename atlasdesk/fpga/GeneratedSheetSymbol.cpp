/*
 * Reads and writes one sheet node inside the bytes of a KiCad schematic, and reads that
 * schematic's paper size. Both searches cut the file into its top-level nodes first and match
 * their patterns within a node, so the byte ranges they hand back can be used to replace just that
 * node. Positions in the file run down from the top while the symbol's run up from the bottom, so
 * a symbol that is read and written back needs the same sheet height both times, or it moves. A
 * range holds until the file's bytes change.
 */
#include "atlasdesk/fpga/GeneratedSheetSymbol.h"

#include <cmath>

#include <QRegularExpression>

#include "atlasdesk/fpga/GeneratedSheet.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// Drops the backslash of an escape and keeps the character after it: A\"B becomes A"B. A backslash
// that ends the text has nothing to escape and stays.
QString Unquoted(const QString& Text) {
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i)
        out += Text[i] == u'\\' && i + 1 < Text.size() ? Text[++i] : Text[i];
    return out;
}

const char* ShapeOf(int32_t Code) {
    return Code == 1 ? "output" : Code == 2 ? "input" : "bidirectional";
}

// Any shape other than output and input, an unknown one included, becomes 3, which ShapeOf writes
// back as bidirectional.
int32_t CodeOf(const QString& Shape) {
    return Shape == QLatin1String("output") ? 1 : Shape == QLatin1String("input") ? 2 : 3;
}

// The top-level nodes of the root: [begin, end) of each, strings skipped.
std::vector<std::pair<qsizetype, qsizetype>> TopLevelNodes(const QByteArray& File) {
    std::vector<std::pair<qsizetype, qsizetype>> nodes;
    // Depth 1 is the root itself, so a node opens when the depth reaches 2 and closes when a
    // parenthesis is met at 2. In (a (b (c)) (d)) the ranges are those of (b (c)) and (d).
    int depth = 0;
    qsizetype start = -1;
    bool inString = false;
    for (qsizetype i = 0; i < File.size(); ++i) {
        const char c = File[i];
        if (inString) {
            // An escaped quote must not end the string, or parentheses inside names would be
            // counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '(') {
            if (++depth == 2) start = i;
        } else if (c == ')') {
            if (depth-- == 2 && start >= 0) nodes.emplace_back(start, i + 1);
        }
    }
    return nodes;
}

} // namespace

QByteArray TGeneratedSheetSymbol::ToKicad(int32_t SheetHeight) const {
    // With a sheet 80,000,000 high and Y at 50,000,000 the top edge lies 30,000,000 below the
    // sheet's top, 76.2 mm in the file. An entry's distance is added to that.
    const int32_t top = SheetHeight - Y;
    const QByteArray font = "(effects (font (size 1.27 1.27))";
    QByteArray out = "  (sheet (at " + KicadMillimetres(X) + ' ' + KicadMillimetres(top) + ") (size " +
                     KicadMillimetres(XSize) + ' ' + KicadMillimetres(YSize) +
                     ")\n    (stroke (width 0) (type solid) (color 0 0 0 0))\n" + "   " + KicadUuid() + "\n";
    out += "    (property \"Sheet name\" " + KicadQuoted(SheetName) + " (id 0) (at " + KicadMillimetres(X) +
           ' ' + KicadMillimetres(top - 10000) + " 0) " + font + " (justify left bottom)))\n";
    out += "    (property \"Sheet file\" " + KicadQuoted(FileName) + " (id 1) (at " + KicadMillimetres(X) +
           ' ' + KicadMillimetres(top + YSize + 10000) + " 0) " + font + " (justify left top)))\n";
    for (const TSymbolEntry& entry : Entries) {
        const int32_t x = entry.Side == 0 ? X : X + XSize;
        out += "    (pin " + KicadQuoted(entry.Name) + ' ' + ShapeOf(entry.Code) + " (at " +
               KicadMillimetres(x) + ' ' + KicadMillimetres(top + entry.Distance) +
               (entry.Side == 0 ? " 180) " : " 0) ") + font +
               (entry.Side == 0 ? " (justify left))" : " (justify right))") + KicadUuid() + ")\n";
    }
    return out + "  )\n";
}

TKicadPaper FindKicadPaper(const QByteArray& File) {
    TKicadPaper paper;
    for (const auto& [begin, end] : TopLevelNodes(File)) {
        const QString node = QString::fromUtf8(File.mid(begin, end - begin));
        static const QRegularExpression form(
            QStringLiteral(R"re(^\(paper\s+"([^"]+)"(?:\s+([\d.]+)\s+([\d.]+))?)re"));
        const QRegularExpressionMatch m = form.match(node);
        if (!m.hasMatch()) continue;
        // The range is set before the name is looked up, so a paper of an unknown name still has
        // its place, though its size falls back to A4.
        paper.Begin = begin, paper.End = end;
        if (m.captured(1) == QLatin1String("User")) {
            paper.Custom = true;
            paper.Width = UnitsOfMillimetres(m.captured(2).toDouble());
            paper.Height = UnitsOfMillimetres(m.captured(3).toDouble());
            return paper;
        }
        for (int32_t style = 0; style <= 17; ++style) {
            const TSheetStyleSize size = SheetStyleSize(style);
            if (m.captured(1) == QLatin1String(size.PaperName)) {
                paper.Width = size.Width, paper.Height = size.Height;
                if (node.contains(QLatin1String("portrait"))) std::swap(paper.Width, paper.Height);
                return paper;
            }
        }
    }
    // A file without a paper is A4.
    paper.Width = SheetStyleSize(0).Width, paper.Height = SheetStyleSize(0).Height;
    return paper;
}

bool FindKicadSheetSymbol(const QByteArray& File, const QString& FileName, int32_t SheetHeight,
                          TGeneratedSheetSymbol& Symbol, qsizetype& Begin, qsizetype& End) {
    static const QRegularExpression sheetFile(
        QStringLiteral(R"re(\(property\s+"Sheet file"\s+"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression sheetName(
        QStringLiteral(R"re(\(property\s+"Sheet name"\s+"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression at(QStringLiteral(
        R"re(^\(sheet\s+\(at\s+([-\d.]+)\s+([-\d.]+)[^)]*\)\s*\(size\s+([\d.]+)\s+([\d.]+)\))re"));
    static const QRegularExpression pin(QStringLiteral(
        R"re(\(pin\s+"((?:[^"\\]|\\.)*)"\s+(\w+)\s+\(at\s+([-\d.]+)\s+([-\d.]+)\s*([-\d.]*)\))re"));
    for (const auto& [begin, end] : TopLevelNodes(File)) {
        const QString node = QString::fromUtf8(File.mid(begin, end - begin));
        // The character after the word is tested so that nodes such as sheet_instances are passed
        // over.
        if (!node.startsWith(QLatin1String("(sheet ")) && !node.startsWith(QLatin1String("(sheet\n")))
            continue;
        const QRegularExpressionMatch file = sheetFile.match(node);
        if (!file.hasMatch() || !StringsEqual(Unquoted(file.captured(1)), FileName)) continue;
        const QRegularExpressionMatch place = at.match(node);
        if (!place.hasMatch()) continue;
        // Symbol is written from here on, when the name and the place have both matched; a false
        // result leaves the caller's values alone.
        Symbol = TGeneratedSheetSymbol();
        Symbol.FileName = Unquoted(file.captured(1));
        Symbol.SheetName = Unquoted(sheetName.match(node).captured(1));
        const int32_t top = UnitsOfMillimetres(place.captured(2).toDouble());
        Symbol.X = UnitsOfMillimetres(place.captured(1).toDouble());
        Symbol.Y = SheetHeight - top;
        Symbol.XSize = UnitsOfMillimetres(place.captured(3).toDouble());
        Symbol.YSize = UnitsOfMillimetres(place.captured(4).toDouble());
        for (auto it = pin.globalMatch(node); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            TSymbolEntry entry;
            entry.Name = Unquoted(m.captured(1));
            entry.Code = CodeOf(m.captured(2));
            // The side comes from the half of the symbol the entry stands in, not from its angle;
            // the exact middle counts as left.
            entry.Side = UnitsOfMillimetres(m.captured(3).toDouble()) > Symbol.X + Symbol.XSize / 2 ? 1 : 0;
            entry.Distance = UnitsOfMillimetres(m.captured(4).toDouble()) - top;
            Symbol.Entries.push_back(entry);
        }
        Begin = begin, End = end;
        return true;
    }
    return false;
}

qsizetype KicadRootEnd(const QByteArray& File) {
    return File.lastIndexOf(')');
}

} // namespace atlasdesk
