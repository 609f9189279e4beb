// What a pin of a sheet connects to through the sheet's wires: the points its wires reach
// from the pin's connection point, and the net labels standing on them.
#pragma once

#include <vector>

#include "editors/sch/SchObjects.h"

namespace sch_editor {

// Where a wire meets the pin: its outer end.
sch::TLocation PinConnectionPoint(const TSchPin& Pin);

// The net labels of the file that the pin's wires reach, when they reach no other pin;
// none when another pin, a port, a power object or a sheet entry shares them (renaming
// them would move those too) or no label stands there.
std::vector<TSchMark*> PinOwnLabels(const TSchSheet& Sheet, const TSchPin& Pin);

} // namespace sch_editor
