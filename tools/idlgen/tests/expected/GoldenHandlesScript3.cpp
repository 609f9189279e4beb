// Script registrations generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfSignature<int32_t>(const TGUID&, const void*);

void ScriptMethods_GoldenHandles_3() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenPalette>, "Count", 3, &MakeIntfSignature<int32_t>, &cIntfMember<int32_t (IInterface::*)(), &IGoldenPalette::Count>, ccSafecall},
    };
    BindIntfMethods(methods);
}
