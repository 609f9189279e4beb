// Script registrations generated from GoldenTypes.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenTypes.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptTypes_GoldenTypes() {
}

void ScriptMethods_GoldenTypes() {
}

void ScriptProperties_GoldenTypes() {
}

void ScriptConstants_GoldenTypes([[maybe_unused]] TBindingList& list) {
}

void ScriptRecords_GoldenTypes([[maybe_unused]] TBindingList& list) {
}
