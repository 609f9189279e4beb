// What the project commands hand to the annotation and variant subsystem: the annotation
// runs with their preprocessing, the board-level annotator, sheet numbering and the variant
// and component dialogs. The subsystem installs it; without one these commands do nothing
// and answer false.
#pragma once

// IBoardAnnotator, IProjectAnnotation and the schematic annotation runs
// (TSchematicAnnotation).
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

// The installed service (not owned); the setter answers the one it replaced.
IProjectAnnotation* SetProjectAnnotation(IProjectAnnotation* Service);
IProjectAnnotation* ProjectAnnotation();

} // namespace atlasdesk
