// Writes into a sheet's file the places of the objects read from it that were moved, turned or
// mirrored since, as KiCad 6 writes them: only the numbers and words of each changed object's
// placement change, every other byte stays as read.
//   symbols: their "(at x y angle)", their "(mirror x|y)" (added, changed or removed) and the
//     places of their fields; a power symbol is placed so that its pin stands where the power
//     object now does, its fields following it;
//   wires, buses and polylines: their points; labels, texts, junctions, no-connects, bus
//     entries and ports: their "(at ...)" (a label's justification turning with it, a bus
//     entry's size);
//   sheet symbols moved (not turned or mirrored): their place, fields and pins.
// Numbers are written as the reader reads them back (SchUnits.h): a place that reads as the
// model has it is left as it stands.
#pragma once

#include <QStringList>

#include "editors/sch/SchObjects.h"

namespace sch_editor {

// Writes the changed places in one step. What the file cannot take is left as it stands and
// named in the result, one text per object ("a wire of 3 points: ..."). Raises EFileError (the
// file changed on disk, or does not scan) or EAtomicSaveError, nothing written.
QStringList WriteChangedPlaces(TSchSheet& Sheet);

// Takes the items of the objects removed from the sheet since it was read (Removed) out of its
// file, each with its line's indent, in one step. Raises as WriteChangedPlaces does.
void WriteRemovedObjects(TSchSheet& Sheet);

// Whether a place changed since the file was read differs from the file's now (objects moved
// and moved back do not), worked out once per change.
bool PlacesDifferFromFile(TSchSheet& Sheet);

} // namespace sch_editor
