// Reads a KiCad board file (".kicad_pcb", KiCad 6, and the footprints of older files that
// call them modules) into the board model:
//   footprints -> components (designator, value as the comment, footprint name, position,
//     rotation, side, locked, the schematic symbol's path as unique id), their pads
//     (number, net, shape, size, drill, layers), texts and drawings;
//   segments, arcs and vias -> tracks, arcs and vias with their nets;
//   zones -> polygons with their net and the fill KiCad stored on the zone's layer; board
//   graphics -> tracks, arcs, polygons and texts marked as drawings, the edge layer's giving
//   the board outline;
//   nets -> nets, named as KiCad shows them (Rt_KicadNames); net classes (the board's own, or
//   those of the project file beside it) -> net classes. A KiCad 6 board holds no
//   differential pairs: none are made up from its nets' names.
//
// A file that cannot be read, is no board, breaks the grammar or holds a value out of
// range raises EFileError with the file's name, line and column; nothing of it is kept.
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "editors/pcb/PcbBoard.h"

namespace pcb_editor {

// Files larger than this are refused before they are read.
inline constexpr qint64 cMaxBoardFileSize = qint64(1) << 30;

// The board of the file's bytes (Path names it in messages and the model). ProjectJson is
// the project file's text for its net classes (empty for none).
std::unique_ptr<TPcbBoard> ReadKicadBoard(const QString& Path, const QByteArray& Bytes,
                                          const QByteArray& ProjectJson = QByteArray());
// The board of the file at Path, with the classes of the project file and the custom rules
// file beside it.
std::unique_ptr<TPcbBoard> ReadKicadBoardFile(const QString& Path);
// The constraints of a custom rules file's text into the board's CustomRules; RulesPath names
// the file in messages. A text that is no rules file raises EFileError naming the place.
void ReadKicadCustomRules(const QString& RulesPath, const QByteArray& Bytes, TPcbBoard& Board);

} // namespace pcb_editor
