// The document structure is the projects' (atlasdesk/projects/DocumentStructure.h); the
// panels reach it through this name as well.
#pragma once

#include "atlasdesk/projects/DocumentStructure.h"
