// What the project commands hand to the comparator subsystem: each project's difference
// manager (the two sides of a comparison, the comparator run over them, and what becomes of
// the differences: an ECO, a view or text lines), the channel view, the parameter manager
// and the component mappings between a compiled design and a PCB document. The comparator
// subsystem installs it; without one these commands do nothing and answer false.
#pragma once

// The mappings a comparison creates (TComponentMappings); IDifferenceManager,
// IProjectComparison and the comparators' kinds (TComparatorKind).
#include "atlasdesk/projects/ComponentMappings.h"
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

// The installed service (not owned); the setter answers the one it replaced.
IProjectComparison* SetProjectComparison(IProjectComparison* Service);
IProjectComparison* ProjectComparison();

} // namespace atlasdesk
