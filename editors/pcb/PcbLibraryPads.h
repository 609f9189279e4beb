// The pads of a footprint library's footprints as the library tools and scripts edit them:
// a pad's number, place, turn, size, shape and hole changed, a pad added or removed, and
// the footprint's file written with just those changes (every other byte as read). KiCad
// gives a pad one size and shape on every copper layer and a hole only to a through-hole
// pad: what the file cannot hold is refused with its reason, when it is asked for where
// that can be known, else when the library is saved.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "editors/pcb/PcbBoard.h"

namespace pcb_editor {

// A pad of a footprint as its file holds it, in the file's order.
struct TReadPad {
    TPcbHandle Handle = 0;
    QString Name;
    int32_t X = 0, Y = 0, SizeX = 0, SizeY = 0, Drill = 0;
    double Rotation = 0;
    uint8_t Shape = 0;
    uint32_t Layer = 0;
};

// The footprint's pads as they are now, which a save compares with the model.
std::vector<TReadPad> ReadPadsOf(const TPcbObject& AFootprint);

// The footprint file's bytes with the pads changed, added and removed since Read was taken
// and the description Description (written only when it is not ReadDescription); Bytes when
// nothing changed. EFileError names the footprint, the pad and why the file cannot hold
// what was asked.
QByteArray FootprintFileWithEdits(const QByteArray& Bytes, const TPcbObject& AFootprint,
                                  const std::vector<TReadPad>& Read, const QString& ReadDescription);

// Raises with the reason for a pad of a placed footprint (a board's pads change with their
// library's).
void CheckLibraryPad(const TPcbObject& APad);
// The pad of a library footprint, whose edits its library's save writes, kept in the
// library's change history as it is before the edit; raises as CheckLibraryPad.
TPcbObject& EditableLibraryPad(TPcbObject& APad);

// A pad number KiCad can hold; raises with the reason for one it cannot.
QString CheckedPadNumber(const QString& ANumber);
// The pad shape KiCad keeps for the interface's shape; raises for one it has none of.
uint8_t CheckedPadShape(int32_t AShape);
// A size or hole of a pad; raises for a negative one or one past the format's range.
int32_t CheckedPadSize(int32_t AValue, const char* AWhat);

// Adds to the library footprint a pad as the given one (a pad made by the object factory,
// or one of another footprint) is: number, place, turn, size, shape, hole and side.
// Raises with the reason when the footprint is no library's or the pad cannot be held.
TPcbObject& AddLibraryPad(TPcbObject& AFootprint, const QString& AName, int32_t AX, int32_t AY,
                          double ARotation, int32_t ASizeX, int32_t ASizeY, uint8_t AShape, int32_t ADrill,
                          uint32_t ALayer);
// Takes the pad off its library footprint; raises when it is no pad of the footprint. Adding
// and taking off are steps of the library's change history, until its save.
void RemoveLibraryPad(TPcbObject& AFootprint, TPcbObject& APad);

} // namespace pcb_editor
