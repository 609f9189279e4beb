// The parts of the schematic binding unit that compile apart from its registration pass.
#pragma once

#include <QString>

#include "rtl/scriptbindings/ScriptBindingFrame.h"

namespace script_bindings {

// The runtime's schematic routines, in their registration order; the ones that take a
// record object or an optional argument go through wrappers.
void BindSchematicRoutines();

} // namespace script_bindings
