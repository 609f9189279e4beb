// Script registrations generated from Golden.idl by tools/idlgen; do not edit.
#include "rtl/idl/Golden.h"
#include "rtl/idl/GoldenBase.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptTypes_Golden() {
    BindInterfaceType<IGoldenEmpty>("IGoldenEmpty");
    BindInterfaceType<IGoldenExtension>("IGoldenExtension");
    BindInterfaceType<IGoldenItem>("IGoldenItem");
    BindInterfaceType<IGoldenKept>("IGoldenKept");
    BindInterfaceType<IGoldenKeptChild>("IGoldenKeptChild");
    BindInterfaceType<IGoldenSink>("IGoldenSink");
}

void ScriptMethods_Golden_2();

void ScriptMethods_Golden() {
    BindIntfMethod<IGoldenExtension, int32_t, int32_t>("Extend", 6, &IGoldenExtension::Extend);
    BindIntfMethod<IGoldenItem, int32_t>("GetCount", 6, &IGoldenItem::GetCount);
    BindIntfMethod<IGoldenItem, InterfacePtr<IGoldenItem>, int32_t>("GetItem", 7, &IGoldenItem::GetItem);
    BindIntfMethod<IGoldenItem, bool, QString&, InterfacePtr<IGoldenItem>&, TGoldenShape>("Exchange", 8, &IGoldenItem::Exchange);
    // slot 9 Place: not published (a type without script form)
    BindIntfMethod<IGoldenItem, int64_t, uint32_t>("Tick", 10, &IGoldenItem::Tick, ccRegister);
    // slot 11 Hide: not published (noscript)
    ScriptMethods_Golden_2();
}

void ScriptProperties_Golden() {
    BindIntfProperty<IGoldenItem>("Count", "GetCount", "", "Integer");
    BindIntfProperty<IGoldenItem>("Name", "GetName", "", "string");
}

void ScriptConstants_Golden([[maybe_unused]] TBindingList& list) {
    BindConstant(list, "eGoldenShape_Round", static_cast<int32_t>(eGoldenShape_Round));
    BindConstant(list, "eGoldenShape_Square", static_cast<int32_t>(eGoldenShape_Square));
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
    BindInterfaceType<IGoldenKept>("IGoldenKept");
    BindInterfaceType<IGoldenBase>("IGoldenBase");
}

void ScriptMethods_Golden_imp() {
    BindIntfMethod<IGoldenKept, int32_t>("GetCount", 3, &IGoldenKept::GetCount);
    BindIntfMethod<IGoldenKept, QString>("GetName", 4, &IGoldenKept::GetName);
    BindIntfMethod<IGoldenKept, void, int32_t&, QString&>("Read", 5, &IGoldenKept::Read);
    BindIntfMethod<IGoldenBase, QString>("GetName", 3, &IGoldenBase::GetName);
    BindIntfMethod<IGoldenBase, void, TGoldenMode>("SetMode", 5, &IGoldenBase::SetMode);
}

void ScriptProperties_Golden_imp() {
}
