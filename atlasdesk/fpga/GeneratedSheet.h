// A sheet the generators draw from nothing, kept as the objects drawn (ports, wires and
// buses, net labels, power ports, No ERC marks, texts) with the sheet's parameters and size,
// and written whole as a KiCad 6 schematic that the schematic editor opens and compiles.
// Coordinates are schematic units (10,000 to the mil), Y up from the sheet's lower left
// corner; the file counts millimetres with Y down from the top.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

// A standard sheet style: its number (sch::TSheetStyle), the file's paper name (empty for a
// size written as "User") and its size in schematic units.
struct TSheetStyleSize {
    int32_t Style;
    const char* PaperName;
    int32_t Width, Height;
};

// The standard styles of a unit choice in ascending order: A4 to A0 for metric, the
// imperial styles (5 to 17) otherwise.
std::vector<TSheetStyleSize> StandardSheetStyles(bool Metric);
// The style of a number; A4 for a number out of range.
TSheetStyleSize SheetStyleSize(int32_t Style);

class TGeneratedSheet {
public:
    enum TKind { ePort, eWire, eBus, eNetLabel, ePowerPort, eNoERC, eText };
    struct TObject {
        TKind Kind;
        QString Text;
        int32_t X = 0, Y = 0;
        // A wire's other end; a port's width.
        int32_t X2 = 0, Y2 = 0;
        sch::TPortIO IOType = sch::ePortUnspecified;
        // Quarter turns counter-clockwise (labels, power ports); a port of 2 meets its wire
        // at its left end.
        int32_t Orientation = 0;
        // A text's font size in points and colour ($BBGGRR).
        int32_t FontSize = 10;
        uint32_t Color = 0;
    };

    // The sheet's size: a standard style, or a custom width and height.
    bool UseCustomSheet = false;
    int32_t SheetStyle = sch::eSheetA4;
    int32_t CustomX = 0, CustomY = 0;
    int32_t Margin = 200000; // 20 mil
    int32_t Width() const;
    int32_t Height() const;

    std::vector<std::pair<QString, QString>> Parameters;
    std::vector<TObject> Objects;

    void AddPort(const QString& Name, sch::TPortIO IOType, int32_t X, int32_t Y, int32_t PortWidth);
    void AddLine(bool Bus, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void AddNetLabel(const QString& Text, int32_t X, int32_t Y, int32_t Orientation = 0);
    void AddPowerPort(const QString& Text, int32_t X, int32_t Y, int32_t Orientation);
    void AddNoERC(int32_t X, int32_t Y);
    void AddText(const QString& Text, int32_t X, int32_t Y, int32_t FontSize, uint32_t Color);
    // Everything drawn and every parameter goes; the size stays.
    void DeleteAll();
    // The parameter's value; empty when the sheet has none of that name.
    QString Parameter(const QString& Name) const;

    // The KiCad 6 schematic of the sheet.
    QByteArray ToKicad() const;
};

// The file's texts: millimetres of schematic units (at most four decimals), schematic units
// of millimetres, a quoted string, a new " (uuid ...)".
int32_t UnitsOfMillimetres(double Millimetres);
QByteArray KicadMillimetres(int32_t Units);
QByteArray KicadQuoted(const QString& Text);
QByteArray KicadUuid();

// Whether the file names a generated sheet: it carries "Generated From FPGA Project".
bool IsGeneratedSheetFile(const QByteArray& Content);

} // namespace atlasdesk
