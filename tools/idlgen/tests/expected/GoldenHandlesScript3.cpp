// Script registrations generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptMethods_GoldenHandles_3() {
    BindIntfMethod<IGoldenPalette, int32_t>("Count", 3, &IGoldenPalette::Count);
}
