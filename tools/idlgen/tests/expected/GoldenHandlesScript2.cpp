// Script registrations generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfSignature<void>(const TGUID&, const void*);

void ScriptMethods_GoldenHandles_2() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenCanvasChild>, "Clear", 7, &MakeIntfSignature<void>, &cIntfMember<void (IInterface::*)(), &IGoldenCanvasChild::Clear>, ccSafecall},
    };
    BindIntfMethods(methods);
}
