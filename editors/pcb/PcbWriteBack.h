// Writes what change orders change on a board back into its file: a component's designator
// or value, a net's name, a pad's net, a new net's declaration, a component added or
// removed. Only the tokens and nodes of those items change; every other byte stays as read.
// The file is replaced in one step; when that fails, or the file changed on disk since it
// was read, nothing is written and the board keeps its values (EFileError, EAtomicSaveError).
#pragma once

#include <map>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbFootprintLibraries.h"

namespace pcb_editor {

// The component takes the designator (Designator true) or value.
void WriteComponentText(TPcbBoard& Board, TPcbObject& Component, bool Designator, const QString& Value);
// The net takes the workspace's name, written as FileName (KiCad's name of it; empty: the name
// as a file writes it), in its declaration and wherever a pad or zone names it.
void WriteNetName(TPcbBoard& Board, TPcbObject& Net, const QString& Name,
                  const QString& FileName = QString());
// A net of the workspace's name, declared after the file's last net under FileName (the name
// KiCad gives it, which the sheets know; empty: the name as a file writes it); the new net, or
// the net of that name the board has.
TPcbObject& WriteNewNet(TPcbBoard& Board, const QString& Name, const QString& FileName = QString());
// The pad joins the net (nil: no net).
void WritePadNet(TPcbBoard& Board, TPcbObject& Pad, TPcbObject* Net);
// The component's footprint goes from the file and the board.
void WriteComponentRemoved(TPcbBoard& Board, TPcbObject& Component);

// A component a change order adds: its designator, value, footprint (library id), the
// schematic symbol's unique id path ("\<sheet>\<symbol>", as the board's components have it)
// and the nets of its pads by number (the workspace's names; a net the board lacks is
// declared with the footprint).
struct TNewComponent {
    QString Designator, Comment, LibraryId, UniqueId;
    std::map<QString, QString> PadNets;
    // The names KiCad gives those nets (by the workspace's name) where the sheets give one; a
    // net the board lacks is declared under it.
    std::map<QString, QString> NetFileNames;
};
// The component's footprint, taken from its library (or a copy of one on the board, its
// pads' nets left behind), goes into the file after the board's last footprint, on the top
// side beside everything drawn: its box's top left corner 5 mm right of the board's drawn
// extent, level with the extent's top; its pads on their nets; a library footprint of the
// older format is written in KiCad 6 syntax. The board's model does not hold the new
// footprint: the caller reads the written file again.
void WriteComponentAdded(TPcbBoard& Board, const TNewComponent& Component, const TFoundFootprint& Footprint);

// The component's footprint is replaced with the library's (LibraryId its new library id),
// standing where and as the old one stood, with its designator, value, stamp, symbol path
// and sheet, each pad on the net the old pad of its number had; a library footprint of the
// older format is written in KiCad 6 syntax. On the bottom side the library's footprint is
// flipped over as a board editor flips one (about its X axis, its layers those of the other
// side, its texts mirrored). The board's model does not hold the new footprint: the caller reads the written
// file again.
void WriteFootprintReplaced(TPcbBoard& Board, TPcbObject& Component, const QString& LibraryId,
                            const TFoundFootprint& Footprint);

// The component's footprint property (its parameter) of the name takes the value; a property
// it lacks is added after its last one (after its place when it has none); an empty Value
// with Remove takes the property out. The footprint's own properties ("Sheetname",
// "Sheetfile") and its designator and value are refused (EFileError), as is a missing
// property to change or remove. The caller reads the written file again.
void WriteFootprintProperty(TPcbBoard& Board, TPcbObject& Component, const QString& Name,
                            const QString& Value, bool Remove);

// What scripts changed on the board since it was read or saved goes into the file: a moved
// origin as the setup's grid origin (only its numbers changed; added to the setup, or in a
// setup of its own after the layers, where the file has none). True when something was
// added that the board's model has no node of: the caller reads the written file again.
bool WriteScriptChanges(TPcbBoard& Board);
// Whether there is anything for WriteScriptChanges to write.
bool HasScriptChanges(const TPcbBoard& Board);

// The file's bytes with every edit made so far.
QByteArray EditedBytes(const TPcbBoard& Board);

} // namespace pcb_editor
