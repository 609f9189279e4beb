// Script registrations generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfConvertedSignature<0x1u, 0x0ull, 0x0u, void, void*&>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfConvertedSignature<0x1u, 0x3ull, 0x0u, int32_t, char*>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfConvertedSignature<0x80000000u, 0x0ull, 0x0u, void*>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfConvertedSignature<0x80000001u, 0x8000000000000001ull, 0x0u, uintptr_t, uintptr_t, int32_t>(const TGUID&, const void*);

void ScriptTypes_GoldenHandles() {
    static constexpr TInterfaceTypeEntry types[] = {
        InterfaceTypeEntry<IGoldenCanvas>("IGoldenCanvas"),
        InterfaceTypeEntry<IGoldenCanvasChild>("IGoldenCanvasChild"),
        InterfaceTypeEntry<IGoldenPalette>("IGoldenPalette"),
    };
    BindInterfaceTypes(types);
}

void ScriptMethods_GoldenHandles_2();
void ScriptMethods_GoldenHandles_3();

void ScriptMethods_GoldenHandles() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenCanvas>, "Paint", 3, &MakeIntfConvertedSignature<0x80000001u, 0x8000000000000001ull, 0x0u, uintptr_t, uintptr_t, int32_t>, &cIntfMember<HBITMAP (IInterface::*)(HDC, int32_t), &IGoldenCanvas::Paint>, ccSafecall},
        {&cScriptTypeKey<IGoldenCanvas>, "Address", 4, &MakeIntfConvertedSignature<0x80000000u, 0x0ull, 0x0u, void*>, &cIntfMember<void* (IInterface::*)(), &IGoldenCanvas::Address>, ccSafecall},
        {&cScriptTypeKey<IGoldenCanvas>, "Place", 5, &MakeIntfConvertedSignature<0x1u, 0x0ull, 0x0u, void, void*&>, &cIntfMember<void (IInterface::*)(void*&), &IGoldenCanvas::Place>, ccSafecall},
        {&cScriptTypeKey<IGoldenCanvas>, "Describe", 6, &MakeIntfConvertedSignature<0x1u, 0x3ull, 0x0u, int32_t, char*>, &cIntfMember<int32_t (IInterface::*)(char*), &IGoldenCanvas::Describe>, ccSafecall},
    };
    BindIntfMethods(methods);
    ScriptMethods_GoldenHandles_2();
    ScriptMethods_GoldenHandles_3();
}

void ScriptRecords_GoldenHandles([[maybe_unused]] TBindingList& list) {
}
