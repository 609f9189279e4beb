// Writes what change orders change on a board back into its file: a component's designator
// or value, a net's name, a pad's net, a new net's declaration, a component removed. Only
// the tokens and nodes of those items change; every other byte stays as read. The file is
// replaced in one step; when that fails, or the file changed on disk since it was read,
// nothing is written and the board keeps its values (EFileError, EAtomicSaveError).
#pragma once

#include "editors/pcb/PcbBoard.h"

namespace pcb_editor {

// The component takes the designator (Designator true) or value.
void WriteComponentText(TPcbBoard& Board, TPcbObject& Component, bool Designator, const QString& Value);
// The net takes the name, in its declaration and wherever a pad or zone names it.
void WriteNetName(TPcbBoard& Board, TPcbObject& Net, const QString& Name);
// A net of the name, declared after the file's last net; the new net.
TPcbObject& WriteNewNet(TPcbBoard& Board, const QString& Name);
// The pad joins the net (nil: no net).
void WritePadNet(TPcbBoard& Board, TPcbObject& Pad, TPcbObject* Net);
// The component's footprint goes from the file and the board.
void WriteComponentRemoved(TPcbBoard& Board, TPcbObject& Component);

// The file's bytes with every edit made so far.
QByteArray EditedBytes(const TPcbBoard& Board);

} // namespace pcb_editor
