// Script registrations generated from GoldenBase.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenBase.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfSignature<QString>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<void, TGoldenMode>(const TGUID&, const void*);

void ScriptTypes_GoldenBase() {
    static constexpr TInterfaceTypeEntry types[] = {
        InterfaceTypeEntry<IGoldenBase>("IGoldenBase"),
    };
    BindInterfaceTypes(types);
}

void ScriptMethods_GoldenBase() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenBase>, "GetName", 3, &MakeIntfSignature<QString>, &cIntfMember<QString (IInterface::*)(), &IGoldenBase::GetName>, ccSafecall},
        {&cScriptTypeKey<IGoldenBase>, "SetMode", 5, &MakeIntfSignature<void, TGoldenMode>, &cIntfMember<void (IInterface::*)(TGoldenMode), &IGoldenBase::SetMode>, ccSafecall},
    };
    BindIntfMethods(methods);
}

void ScriptProperties_GoldenBase() {
}

void ScriptConstants_GoldenBase([[maybe_unused]] TBindingList& list) {
    static constexpr TConstantEntry constants[] = {
        IntegerConstant("eGoldenMode_Off", static_cast<int32_t>(eGoldenMode_Off)),
        IntegerConstant("eGoldenMode_On", static_cast<int32_t>(eGoldenMode_On)),
        IntegerConstant("cGoldenLimit", static_cast<int32_t>(cGoldenLimit)),
        TextConstant("cGoldenName", cGoldenName),
    };
    BindConstants(list, constants);
}

void ScriptRecords_GoldenBase([[maybe_unused]] TBindingList& list) {
}
