// Script registrations generated from Golden.idl by tools/idlgen; do not edit.
#include "rtl/idl/Golden.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptMethods_Golden_2() {
    BindIntfMethod<IGoldenItem, void, TGoldenShapes>("SetShapes", 12, &IGoldenItem::SetShapes);
    BindIntfMethod<IGoldenKept, int32_t>("GetCount", 3, &IGoldenKept::GetCount);
    BindIntfMethod<IGoldenKept, QString>("GetName", 4, &IGoldenKept::GetName);
    BindIntfMethod<IGoldenKept, void, int32_t&, QString&>("Read", 5, &IGoldenKept::Read);
    BindIntfMethod<IGoldenKeptChild, bool>("GetFlag", 6, &IGoldenKeptChild::GetFlag);
    BindIntfMethod<IGoldenSink, void, const InterfacePtr<IGoldenItem>&, bool&>("Receive", 3, &IGoldenSink::Receive, ccRegister);
    BindIntfMethod<IGoldenSink, TColor>("GetColor", 5, &IGoldenSink::GetColor, ccRegister);
}
