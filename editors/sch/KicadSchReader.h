// Reads a KiCad 6 schematic sheet file (".kicad_sch") into the model:
//   symbol instances with their library symbols -> components (units -> parts, pins with
//     number, name, electrical type and place after the instance's turn and mirror, fields
//     -> parameters, "Reference" -> the designator); a symbol of the "power" kind whose one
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

#include "editors/sch/SchObjects.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

// Files larger than this are refused before they are read.
inline constexpr qint64 cMaxSheetFileSize = qint64(512) << 20;

// The unit of each placed symbol, by the symbol's uuid, as a root sheet records it for the
// whole hierarchy (its symbol_instances; the first placement's where a sheet is placed more
// than once). Symbols that name no unit of their own take theirs from here.
using TSymbolUnits = std::map<QString, int32_t>;
// The units a root sheet's bytes record; none for bytes that do not scan (their own read
// reports that).
TSymbolUnits SymbolInstanceUnits(const QByteArray& RootBytes);

// The sheet of the file's bytes (Path names it in messages and in the model).
InterfacePtr<TSchSheet> ReadKicadSheet(const QString& Path, const QByteArray& Bytes,
                                       const TSymbolUnits* Units = nullptr);
// The sheet of the file at Path.
InterfacePtr<TSchSheet> ReadKicadSheetFile(const QString& Path, const TSymbolUnits* Units = nullptr);

} // namespace sch_editor
