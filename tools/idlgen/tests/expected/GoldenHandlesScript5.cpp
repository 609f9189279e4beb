// Script registrations generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptConstants_GoldenHandles([[maybe_unused]] TBindingList& list) {
}
