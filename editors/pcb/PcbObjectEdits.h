// What the library tools do to a component copied from a library to lay it over a placed
// one (move, turn, flip to the other side), and the attribute text of an object they compare
// ("Name=Value|..."; distances in mil, angles in degrees). The edits change the model only,
// never a file: they are made on copies read from a library (ReadFootprintFile).
#pragma once

#include <QString>

#include "editors/pcb/PcbBoard.h"

namespace pcb_editor {

// The component with its pads, texts and drawings.
void MoveComponent(TPcbObject& AComponent, int32_t ADX, int32_t ADY);
// Turned counter-clockwise by the angle (degrees) about the point.
void RotateComponent(TPcbObject& AComponent, int32_t AX, int32_t AY, double AAngle);
// To the other side: mirrored left to right about the component's place, angles mirrored,
// its top layers the bottom ones and the other way round.
void FlipComponent(TPcbObject& AComponent);

// The object's attributes as the library tools export them; a designator's and a value's
// text is named by its role (".Designator", ".Comment"), as a library's copy names it, and
// its place (the board's choice) is left out.
QString ObjectParameters(const TPcbObject& AObject);

} // namespace pcb_editor
