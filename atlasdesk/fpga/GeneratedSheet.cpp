/*
 * Holds a schematic sheet in memory and writes it as KiCad schematic text. The Add methods append
 * to one object list, and ToKicad writes the parameters and then the objects in the order they
 * were added. Positions are whole units with Y counted up from the sheet's bottom, while the
 * output is in millimetres with Y counted down from the top. The sheet's size therefore takes part
 * in each written position and must be final before ToKicad runs.
 */
#include "atlasdesk/fpga/GeneratedSheet.h"

#include <cmath>

#include <QUuid>

namespace atlasdesk {

namespace {

// 10000 units make 0.0254 mm, which is one mil.
constexpr double cUnitsPerMillimetre = 10000.0 / 0.0254;

// Usable in constant expressions, so it rounds by adding a half and cutting off, which is right
// only for sizes that are not negative. 297 mm gives 116929134 units; an int32_t holds up to about
// 5454 mm.
constexpr int32_t UnitsOf(double Millimetres) {
    return int32_t(Millimetres * cUnitsPerMillimetre + 0.5);
}

// Every style in its number's place; the Orcad sizes have no paper name of the file.
const TSheetStyleSize cStyles[] = {
    {sch::eSheetA4, "A4", UnitsOf(297), UnitsOf(210)},
    {sch::eSheetA3, "A3", UnitsOf(420), UnitsOf(297)},
    {sch::eSheetA2, "A2", UnitsOf(594), UnitsOf(420)},
    {sch::eSheetA1, "A1", UnitsOf(841), UnitsOf(594)},
    {sch::eSheetA0, "A0", UnitsOf(1189), UnitsOf(841)},
    {sch::eSheetA, "A", UnitsOf(279.4), UnitsOf(215.9)},
    {sch::eSheetB, "B", UnitsOf(431.8), UnitsOf(279.4)},
    {sch::eSheetC, "C", UnitsOf(558.8), UnitsOf(431.8)},
    {sch::eSheetD, "D", UnitsOf(863.6), UnitsOf(558.8)},
    {sch::eSheetE, "E", UnitsOf(1117.6), UnitsOf(863.6)},
    {sch::eSheetLetter, "USLetter", UnitsOf(279.4), UnitsOf(215.9)},
    {sch::eSheetLegal, "USLegal", UnitsOf(355.6), UnitsOf(215.9)},
    {sch::eSheetTabloid, "USLedger", UnitsOf(431.8), UnitsOf(279.4)},
    {sch::eSheetOrcadA, "", UnitsOf(251.46), UnitsOf(200.66)},
    {sch::eSheetOrcadB, "", UnitsOf(391.16), UnitsOf(251.46)},
    {sch::eSheetOrcadC, "", UnitsOf(523.24), UnitsOf(396.24)},
    {sch::eSheetOrcadD, "", UnitsOf(828.04), UnitsOf(523.24)},
    {sch::eSheetOrcadE, "", UnitsOf(1087.12), UnitsOf(833.12)},
};

// Any direction other than the three named becomes "passive".
const char* ShapeOf(sch::TPortIO IOType) {
    switch (IOType) {
    case sch::ePortInput:
        return "input";
    case sch::ePortOutput:
        return "output";
    case sch::ePortBidirectional:
        return "bidirectional";
    default:
        return "passive";
    }
}

} // namespace

// Rounds to the nearest unit for negative values too, unlike UnitsOf.
int32_t UnitsOfMillimetres(double Millimetres) {
    return int32_t(std::lround(Millimetres * cUnitsPerMillimetre));
}

// Four decimals with the closing zeros cut off: 1000000 units give "2.5400" and then "2.54".
QByteArray KicadMillimetres(int32_t Units) {
    QByteArray text = QByteArray::number(Units / cUnitsPerMillimetre, 'f', 4);
    // The fixed decimals ensure there is a point to stop at, so the zeros of a whole number
    // survive: "100.0000" becomes "100." and then "100".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    // A tiny negative value can round to minus zero, which is written as plain zero.
    return text == "-0" ? QByteArray("0") : text;
}

// Works on UTF-8 bytes. The bytes of a multi-byte character are all above 127, so none is mistaken
// for a quote, a backslash or a line break.
QByteArray KicadQuoted(const QString& Text) {
    QByteArray out = "\"";
    for (const char c : Text.toUtf8()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? QByteArray("\\n") : QByteArray(1, c);
    }
    return out + '"';
}

// Starts with a blank so that it can follow the preceding token directly. The id is new on each
// call, so writing the same sheet twice gives different text.
QByteArray KicadUuid() {
    return " (uuid " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + ")";
}

// Counts on the metric styles having the numbers up to eSheetA0; a style added to the enumeration
// must keep to that order.
std::vector<TSheetStyleSize> StandardSheetStyles(bool Metric) {
    std::vector<TSheetStyleSize> styles;
    for (const TSheetStyleSize& style : cStyles)
        if (Metric == (style.Style <= sch::eSheetA0)) styles.push_back(style);
    return styles;
}

// An unknown style number falls back to the first entry, A4.
TSheetStyleSize SheetStyleSize(int32_t Style) {
    for (const TSheetStyleSize& style : cStyles)
        if (style.Style == Style) return style;
    return cStyles[0];
}

int32_t TGeneratedSheet::Width() const {
    return UseCustomSheet ? CustomX : SheetStyleSize(SheetStyle).Width;
}

int32_t TGeneratedSheet::Height() const {
    return UseCustomSheet ? CustomY : SheetStyleSize(SheetStyle).Height;
}

void TGeneratedSheet::AddPort(const QString& Name, sch::TPortIO IOType, int32_t X, int32_t Y,
                              int32_t PortWidth) {
    TObject port{ePort, Name, X, Y};
    // For a port X2 holds the width, not a position; ToKicad adds it to X to find the right end.
    port.X2 = PortWidth;
    port.IOType = IOType;
    Objects.push_back(port);
}

void TGeneratedSheet::AddLine(bool Bus, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    TObject line{Bus ? eBus : eWire, QString(), X1, Y1};
    line.X2 = X2;
    line.Y2 = Y2;
    Objects.push_back(line);
}

// Orientation counts quarter turns: 1 is written as 90 degrees, 3 as 270.
void TGeneratedSheet::AddNetLabel(const QString& Text, int32_t X, int32_t Y, int32_t Orientation) {
    TObject label{eNetLabel, Text, X, Y};
    label.Orientation = Orientation;
    Objects.push_back(label);
}

void TGeneratedSheet::AddPowerPort(const QString& Text, int32_t X, int32_t Y, int32_t Orientation) {
    TObject power{ePowerPort, Text, X, Y};
    power.Orientation = Orientation;
    Objects.push_back(power);
}

void TGeneratedSheet::AddNoERC(int32_t X, int32_t Y) {
    Objects.push_back(TObject{eNoERC, QString(), X, Y});
}

void TGeneratedSheet::AddText(const QString& Text, int32_t X, int32_t Y, int32_t FontSize, uint32_t Color) {
    TObject text{eText, Text, X, Y};
    text.FontSize = FontSize;
    text.Color = Color;
    Objects.push_back(text);
}

// The parameters go along with the objects; the sheet's style and custom size stay.
void TGeneratedSheet::DeleteAll() {
    Objects.clear();
    Parameters.clear();
}

// Gives the first exact match, case included. An empty result can mean a missing parameter as well
// as an empty value.
QString TGeneratedSheet::Parameter(const QString& Name) const {
    for (const auto& [name, value] : Parameters)
        if (name == Name) return value;
    return QString();
}

QByteArray TGeneratedSheet::ToKicad() const {
    const int32_t height = Height();
    // Turns Y over: on an A4 sheet, 210 mm high, a point 10 mm above the bottom is written at 200.
    const auto at = [height](int32_t X, int32_t Y) {
        return KicadMillimetres(X) + ' ' + KicadMillimetres(height - Y);
    };
    QByteArray out = "(kicad_sch (version 20211123) (generator rackmere)\n\n ";
    out += KicadUuid() + "\n\n";
    const TSheetStyleSize style = SheetStyleSize(SheetStyle);
    // A style without a paper name, such as the Orcad sizes, is written as a user size from its
    // width and height, just like a custom sheet.
    if (UseCustomSheet || !*style.PaperName)
        out += "  (paper \"User\" " + KicadMillimetres(Width()) + ' ' + KicadMillimetres(height) + ")\n";
    else
        out += QByteArray("  (paper \"") + style.PaperName + "\")\n";
    // The sheet's parameters travel as the title block's comments, one "Name=Value" each.
    out += "  (title_block\n";
    int comment = 1;
    for (const auto& [name, value] : Parameters)
        out +=
            "    (comment " + QByteArray::number(comment++) + ' ' + KicadQuoted(name + u'=' + value) + ")\n";
    out += "  )\n\n  (lib_symbols)\n\n";
    const QByteArray font = "(effects (font (size 1.27 1.27))";
    for (const TObject& o : Objects) {
        // There is no default branch, so a new kind of object is left out of the text until it
        // gets a case here.
        switch (o.Kind) {
        case ePort:
            // The label's point is where its wire meets it: the port's right end, or its left
            // end for a port turned round.
            if (o.Orientation == 2)
                out += "  (hierarchical_label " + KicadQuoted(o.Text) + " (shape " + ShapeOf(o.IOType) +
                       ") (at " + at(o.X, o.Y) + " 0) " + font + " (justify left))" + KicadUuid() + ")\n";
            else
                out += "  (hierarchical_label " + KicadQuoted(o.Text) + " (shape " + ShapeOf(o.IOType) +
                       ") (at " + at(o.X + o.X2, o.Y) + " 180) " + font + " (justify right))" + KicadUuid() +
                       ")\n";
            break;
        case eWire:
        case eBus:
            // A width of 0 leaves the line's thickness to KiCad's default.
            out += QByteArray("  (") + (o.Kind == eBus ? "bus" : "wire") + " (pts (xy " + at(o.X, o.Y) +
                   ") (xy " + at(o.X2, o.Y2) + ")) (stroke (width 0) (type default) (color 0 0 0 0))" +
                   KicadUuid() + ")\n";
            break;
        case eNetLabel:
            out += "  (label " + KicadQuoted(o.Text) + " (at " + at(o.X, o.Y) + ' ' +
                   QByteArray::number(o.Orientation * 90) + ") " + font + " (justify left bottom))" +
                   KicadUuid() + ")\n";
            break;
        case ePowerPort:
            out += "  (global_label " + KicadQuoted(o.Text) + " (shape passive) (at " + at(o.X, o.Y) + ' ' +
                   QByteArray::number(o.Orientation * 90) + ") " + font + " (justify right))" + KicadUuid() +
                   ")\n";
            break;
        case eNoERC:
            out += "  (no_connect (at " + at(o.X, o.Y) + ")" + KicadUuid() + ")\n";
            break;
        case eText: {
            // A point is 1/72 inch and an inch is 1000 mils of 10000 units; half of that height is
            // written. Font size 10 gives 694444 units, written as 1.7639.
            const QByteArray size = KicadMillimetres(int32_t(o.FontSize * 10000 * 1000 / 72.0 / 2));
            // Red is the lowest byte, then green, then blue: 0x0000FF is written as "255 0 0 1",
            // the last number being full opacity.
            const QByteArray color = QByteArray::number(o.Color & 0xFF) + ' ' +
                                     QByteArray::number((o.Color >> 8) & 0xFF) + ' ' +
                                     QByteArray::number((o.Color >> 16) & 0xFF) + " 1";
            out += "  (text " + KicadQuoted(o.Text) + " (at " + at(o.X, o.Y) + " 0) (effects (font (size " +
                   size + ' ' + size + ") (color " + color + ")) (justify left bottom))" + KicadUuid() +
                   ")\n";
            break;
        }
        }
    }
    out += "\n  (sheet_instances\n    (path \"/\" (page \"1\"))\n  )\n)\n";
    return out;
}

// Recognizes a sheet by the parameter "Generated From FPGA Project", which ToKicad writes as a
// quoted "Name=Value" comment. The opening quote is part of the search, so changing that
// parameter's name or the comment's format means changing this text too.
bool IsGeneratedSheetFile(const QByteArray& Content) {
    return Content.contains("\"Generated From FPGA Project=");
}

} // namespace atlasdesk
