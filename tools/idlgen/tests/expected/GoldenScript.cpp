// Script registrations generated from Golden.idl by tools/idlgen; do not edit.
#include "rtl/idl/Golden.h"
#include "rtl/idl/GoldenBase.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfSignature<InterfacePtr<IGoldenItem>, int32_t>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<QString>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<bool, QString&, InterfacePtr<IGoldenItem>&, TGoldenShape>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<int32_t, int32_t>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<int32_t>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<int64_t, uint32_t>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<void, TGoldenMode>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<void, TSet<TGoldenShape>>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<void, int32_t&, QString&>(const TGUID&, const void*);

void ScriptTypes_Golden() {
    static constexpr TInterfaceTypeEntry types[] = {
        InterfaceTypeEntry<IGoldenEmpty>("IGoldenEmpty"),
        InterfaceTypeEntry<IGoldenExtension>("IGoldenExtension"),
        InterfaceTypeEntry<IGoldenItem>("IGoldenItem"),
        InterfaceTypeEntry<IGoldenKept>("IGoldenKept"),
        InterfaceTypeEntry<IGoldenKeptChild>("IGoldenKeptChild"),
        InterfaceTypeEntry<IGoldenLines>("IGoldenLines"),
        InterfaceTypeEntry<IGoldenSink>("IGoldenSink"),
    };
    BindInterfaceTypes(types);
}

void ScriptMethods_Golden_2();

void ScriptMethods_Golden() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenExtension>, "Extend", 6, &MakeIntfSignature<int32_t, int32_t>, &cIntfMember<int32_t (IInterface::*)(int32_t), &IGoldenExtension::Extend>, ccSafecall},
        {&cScriptTypeKey<IGoldenItem>, "GetCount", 6, &MakeIntfSignature<int32_t>, &cIntfMember<int32_t (IInterface::*)(), &IGoldenItem::GetCount>, ccSafecall},
        {&cScriptTypeKey<IGoldenItem>, "GetItem", 7, &MakeIntfSignature<InterfacePtr<IGoldenItem>, int32_t>, &cIntfMember<InterfacePtr<IGoldenItem> (IInterface::*)(int32_t), &IGoldenItem::GetItem>, ccSafecall},
        {&cScriptTypeKey<IGoldenItem>, "Exchange", 8, &MakeIntfSignature<bool, QString&, InterfacePtr<IGoldenItem>&, TGoldenShape>, &cIntfMember<bool (IInterface::*)(QString&, InterfacePtr<IGoldenItem>&, TGoldenShape), &IGoldenItem::Exchange>, ccSafecall},
        // slot 9 Place: not published (a type without script form)
        {&cScriptTypeKey<IGoldenItem>, "Tick", 10, &MakeIntfSignature<int64_t, uint32_t>, &cIntfMember<int64_t (IInterface::*)(uint32_t), &IGoldenItem::Tick>, ccRegister},
        // slot 11 Hide: not published (noscript)
        {&cScriptTypeKey<IGoldenItem>, "SetShapes", 12, &MakeIntfSignature<void, TSet<TGoldenShape>>, &cIntfMember<void (IInterface::*)(TGoldenShapes), &IGoldenItem::SetShapes>, ccSafecall},
    };
    BindIntfMethods(methods);
    ScriptMethods_Golden_2();
}

void ScriptProperties_Golden() {
    static constexpr TIntfPropertyEntry properties[] = {
        IntfProperty<IGoldenItem>("Count", "GetCount", "", "Integer"),
        IntfProperty<IGoldenItem>("Name", "GetName", "", "string"),
    };
    BindIntfProperties(properties);
}

void ScriptConstants_Golden([[maybe_unused]] TBindingList& list) {
    static constexpr TConstantEntry constants[] = {
        IntegerConstant("eGoldenShape_Round", static_cast<int32_t>(eGoldenShape_Round)),
        IntegerConstant("eGoldenShape_Square", static_cast<int32_t>(eGoldenShape_Square)),
    };
    BindConstants(list, constants);
}

namespace {
const TMetaClass TGoldenSpot_Class("__TGoldenSpot__Wrapper", nullptr);
} // namespace

void ScriptRecords_Golden([[maybe_unused]] TBindingList& list) {
    list.push_back(BindRecordType<TGoldenSpot>(&TGoldenSpot_Class, "TGoldenSpot"));
    BindRecordField(&TGoldenSpot_Class, "Count", &TGoldenSpot::Count);
    BindRecordField(&TGoldenSpot_Class, "Flag", &TGoldenSpot::Flag);
    BindRecordField(&TGoldenSpot_Class, "Shape", &TGoldenSpot::Shape);
    BindRecordField(&TGoldenSpot_Class, "Weight", &TGoldenSpot::Weight);
    BindRecordField(&TGoldenSpot_Class, "Total", &TGoldenSpot::Count);
}

// The binding unit Golden_imp: its interfaces in its order.
void ScriptTypes_Golden_imp() {
    static constexpr TInterfaceTypeEntry types[] = {
        InterfaceTypeEntry<IGoldenKept>("IGoldenKept"),
        InterfaceTypeEntry<IGoldenBase>("IGoldenBase"),
    };
    BindInterfaceTypes(types);
}

void ScriptMethods_Golden_imp() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenKept>, "GetCount", 3, &MakeIntfSignature<int32_t>, &cIntfMember<int32_t (IInterface::*)(), &IGoldenKept::GetCount>, ccSafecall},
        {&cScriptTypeKey<IGoldenKept>, "GetName", 4, &MakeIntfSignature<QString>, &cIntfMember<QString (IInterface::*)(), &IGoldenKept::GetName>, ccSafecall},
        {&cScriptTypeKey<IGoldenKept>, "Read", 5, &MakeIntfSignature<void, int32_t&, QString&>, &cIntfMember<void (IInterface::*)(int32_t&, QString&), &IGoldenKept::Read>, ccSafecall},
        {&cScriptTypeKey<IGoldenBase>, "GetName", 3, &MakeIntfSignature<QString>, &cIntfMember<QString (IInterface::*)(), &IGoldenBase::GetName>, ccSafecall},
        {&cScriptTypeKey<IGoldenBase>, "SetMode", 5, &MakeIntfSignature<void, TGoldenMode>, &cIntfMember<void (IInterface::*)(TGoldenMode), &IGoldenBase::SetMode>, ccSafecall},
    };
    BindIntfMethods(methods);
}

void ScriptProperties_Golden_imp() {
}
