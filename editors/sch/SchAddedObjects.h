// Writes the objects joined to a sheet since its file was read (components loaded from a
// library, wires, buses, net labels, power objects, ports, No ERC marks, junctions and texts
// made by the server's factory, sheet symbols with their entries) into the sheet's file: each as one new item
// before the sheet's instances, a component's library symbol into lib_symbols; every byte that was there
// stays. The file is replaced in one step; nothing is written when one of the objects cannot be, or the file
// changed on disk since it was read.
#pragma once

#include "editors/sch/SchObjects.h"

namespace sch_editor {

// The file's bytes with the sheet's added objects in them. Raises EFileError naming the
// object it cannot write.
QByteArray BytesWithAddedObjects(const TSchSheet& Sheet);

// Writes them; the sheet then holds them as written (read again by the caller). Raises
// EFileError (the file as it was) or EAtomicSaveError.
void WriteAddedObjects(TSchSheet& Sheet);

} // namespace sch_editor
