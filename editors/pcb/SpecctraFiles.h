// Specctra files of KiCad boards, for an outside router: a board's design file is written by
// KiCad's own exporter, a design file is made into a KiCad 6 board (its layers, outline,
// components with their pads, nets, wires and vias), and the router's session file routes a
// board (its wires, arcs among them, and vias in place of the board's tracks and vias, its
// footprints placed as the router placed them), all through the script pcbnew_specctra.py
// beside the module.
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

// Writes the KiCad board's design file in one step (never half a file); raises an Exception
// that says why it cannot: the board is no saved KiCad board, pcbnew is missing, the folder
// cannot be written, or a file of that name is there that is no Specctra design file.
void ExportSpecctraDesign(const QString& Script, const QString& Board, const QString& DesignFile);

// The design file written beside the board for a router: "<board name>.dsn".
QString DesignFileBeside(const QString& Board);

// Whether the file is a Specctra session file (a router's result): a ".ses" file whose first
// word is "(session" (any case).
bool IsSpecctraSessionFile(const QString& Path);

// The name (without folder or suffix) of the design the session was routed from: that of its
// base_design, else the session file's own.
QString SessionDesignName(const QString& SessionFile);

// A board routed as a session says, not yet saved: the bytes of the KiCad board file and what
// changed.
struct TRoutedBoard {
    QByteArray Bytes;
    bool Routes = false;                    // the session holds routes (else placement alone)
    int Tracks = 0, Arcs = 0, Vias = 0;     // the session's, now on the board
    int RemovedTracks = 0, RemovedVias = 0; // the board's (arcs among its tracks), replaced
    int OtherWires = 0;                     // the session's wires of shapes other than paths and arcs, left out
    int MovedFootprints = 0, TurnedFootprints = 0, FlippedFootprints = 0; // by the session's placement
    int PinSwaps = 0; // the session's, not made: they change the schematic's nets too
};

// The board at Board with the session's wires (straight and arcs) and vias in place of its
// tracks and vias, each on its net, and its footprints placed as the session's placement says
// (matched by reference); the board's file is not touched. Raises an Exception that says why
// not: the file is no session, is cut off, names a net, layer, via or component the board
// lacks, has an arc that is none, or pcbnew is missing.
TRoutedBoard RouteBoardBySession(const QString& Script, const QString& SessionFile, const QString& Board);

} // namespace pcb_editor
