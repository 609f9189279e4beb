// Reads a KiCad 6 schematic sheet file (".kicad_sch") into the model:
//   symbol instances with their library symbols -> components (units -> parts, pins with
//     number, name, electrical type and place after the instance's turn and mirror, fields
//     -> parameters, "Reference" -> the designator); the library copy is the one KiCad 6
//     shows (the lib_name of a symbol changed on the sheet, else its lib_id), the mandatory
//     fields are those of ids 0 to 3 whatever other fields are named, and the root's
//     symbol_instances give a placement's reference, unit, value and footprint; an
//     "(in_bom no)" symbol is left out of the bill of materials; a symbol of the "power" kind whose one
//     pin is a hidden power input -> a power object of the pin's name; other symbols whose
//     reference begins with "#" (flags) -> graphical components;
//   wires, buses, bus entries, junctions, no-connect flags -> their kinds;
//   local labels -> net labels, global labels -> power objects (global nets), hierarchical
//     labels -> ports, each with a net label of its name (on its sheet it names the net
//     as a local label does);
//   sheets -> sheet symbols with their entries and child file;
//   texts and polylines -> drawing objects.
// Hidden power-input pins of other symbols join the net of their name, as the format has it.
//
// A file that cannot be read, is no schematic, or breaks the grammar raises EFileError
// with the file's name, line and column; nothing of it is kept.
#pragma once

#include <map>

#include <QString>
#include <QStringList>

#include "editors/sch/SchObjects.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

// Files larger than this are refused before they are read.
inline constexpr qint64 cMaxSheetFileSize = qint64(512) << 20;

// What a root sheet records for the whole hierarchy of each placed symbol, by the symbol's
// uuid (its symbol_instances; the first placement's where a sheet is placed more than once).
// KiCad 6 shows a symbol's reference and unit from here, and its value and footprint where
// these are not empty (the symbol's own properties may be stale or empty).
struct TSymbolInstance {
    int32_t Unit = 0; // 0: none recorded
    QString Reference, Value, Footprint;
    int32_t Placements = 0; // how many sheet paths record the symbol
    // The root sheet's file and the record's sheet path ("/<sheet uuid>/.../<symbol uuid>"):
    // where a change of the reference, unit, value or footprint is written too.
    QString Root, Path;
};
using TSymbolUnits = std::map<QString, TSymbolInstance>;
// The placements a root sheet's bytes record, of the sheet paths given ("" for the root's own
// symbols, "/<sheet uuid>" for a sheet it places; all where none are given); none for bytes
// that do not scan (their own read reports that).
TSymbolUnits SymbolInstanceUnits(const QByteArray& RootBytes, const QStringList* SheetPaths = nullptr);

// The sheet of the file's bytes (Path names it in messages and in the model).
InterfacePtr<TSchSheet> ReadKicadSheet(const QString& Path, const QByteArray& Bytes,
                                       const TSymbolUnits* Units = nullptr);
// The sheet of the file at Path.
InterfacePtr<TSchSheet> ReadKicadSheetFile(const QString& Path, const TSymbolUnits* Units = nullptr);

} // namespace sch_editor
