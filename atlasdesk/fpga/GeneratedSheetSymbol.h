// The sheet symbol of a generated sheet on another sheet of the board project: its place,
// size and entries (name, I/O code, side, distance from the symbol's top), found in and
// written into a KiCad 6 schematic without touching anything else of that file.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace atlasdesk {

struct TSymbolEntry {
    QString Name;
    // I/O type and style as one code: 1 output, 2 input, 3 bidirectional.
    int32_t Code = 3;
    // 0 left, 1 right.
    int32_t Side = 0;
    int32_t Distance = 0;
};

struct TGeneratedSheetSymbol {
    QString FileName;
    QString SheetName;
    // The top left corner, Y up from the sheet's bottom; the size (schematic units).
    int32_t X = 0, Y = 0;
    int32_t XSize = 0, YSize = 0;
    std::vector<TSymbolEntry> Entries;

    // The symbol as a KiCad sheet node on a sheet of that height.
    QByteArray ToKicad(int32_t SheetHeight) const;
};

// A KiCad schematic's paper: its size in schematic units and whether it is "User".
struct TKicadPaper {
    int32_t Width = 0, Height = 0;
    bool Custom = false;
    qsizetype Begin = -1, End = -1;
};
TKicadPaper FindKicadPaper(const QByteArray& File);

// The sheet node on the file's top level whose "Sheet file" is FileName (ignoring case):
// the symbol read and the node's bytes [Begin, End); false when there is none.
bool FindKicadSheetSymbol(const QByteArray& File, const QString& FileName, int32_t SheetHeight,
                          TGeneratedSheetSymbol& Symbol, qsizetype& Begin, qsizetype& End);
// Where a new top-level node goes: before the root's closing parenthesis (-1 for none).
qsizetype KicadRootEnd(const QByteArray& File);

} // namespace atlasdesk
