// Specctra design files of KiCad boards, for an outside router: a board's design file is
// written by KiCad's own exporter, and a design file is made into a KiCad 6 board (its
// layers, outline, components with their pads, nets, wires and vias), both through the
// script pcbnew_specctra.py beside the module.
#pragma once

#include <QString>

namespace pcb_editor {

// Whether the file is a Specctra design file: a ".dsn" file whose first word is "(pcb" (any
// case).
bool IsSpecctraDesignFile(const QString& Path);

// The board a design file is made into, beside it: "<name>.kicad_pcb", or, when that is taken
// (the board the file was written from), "<name> (Specctra).kicad_pcb", "<name> (Specctra
// 2).kicad_pcb" and so on. No board there is ever written over.
QString ImportedBoardPath(const QString& DesignFile);

// Makes the board of the design file at ImportedBoardPath and answers its path; raises an
// Exception that says why when the file is no design file or the board cannot be made.
QString ImportSpecctraDesign(const QString& Script, const QString& DesignFile);

// Writes the KiCad board's design file; raises an Exception that says why it cannot.
void ExportSpecctraDesign(const QString& Script, const QString& Board, const QString& DesignFile);

} // namespace pcb_editor
