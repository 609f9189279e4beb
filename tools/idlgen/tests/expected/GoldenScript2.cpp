// Script registrations generated from Golden.idl by tools/idlgen; do not edit.
#include "rtl/idl/Golden.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfSignature<QString>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<bool>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<int32_t>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<uint32_t>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<void, const InterfacePtr<IGoldenItem>&, bool&>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfSignature<void, int32_t&, QString&>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfWrapperSignature<void, TStringList*, int32_t>(const TGUID&, const void*);

void ScriptMethods_Golden_2() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenKept>, "GetCount", 3, &MakeIntfSignature<int32_t>, &cIntfMember<int32_t (IInterface::*)(), &IGoldenKept::GetCount>, ccSafecall},
        {&cScriptTypeKey<IGoldenKept>, "GetName", 4, &MakeIntfSignature<QString>, &cIntfMember<QString (IInterface::*)(), &IGoldenKept::GetName>, ccSafecall},
        {&cScriptTypeKey<IGoldenKept>, "Read", 5, &MakeIntfSignature<void, int32_t&, QString&>, &cIntfMember<void (IInterface::*)(int32_t&, QString&), &IGoldenKept::Read>, ccSafecall},
        {&cScriptTypeKey<IGoldenKeptChild>, "GetFlag", 6, &MakeIntfSignature<bool>, &cIntfMember<bool (IInterface::*)(), &IGoldenKeptChild::GetFlag>, ccSafecall},
        {&cScriptTypeKey<IGoldenLines>, "Fill", 3, &MakeIntfWrapperSignature<void, TStringList*, int32_t>, &cIntfMember<void (IInterface::*)(TStringList*, int32_t), &IGoldenLines::Fill>, ccSafecall},
        {&cScriptTypeKey<IGoldenSink>, "Receive", 3, &MakeIntfSignature<void, const InterfacePtr<IGoldenItem>&, bool&>, &cIntfMember<void (IInterface::*)(const InterfacePtr<IGoldenItem>&, bool&), &IGoldenSink::Receive>, ccRegister},
        {&cScriptTypeKey<IGoldenSink>, "GetColor", 5, &MakeIntfSignature<uint32_t>, &cIntfMember<TColor (IInterface::*)(), &IGoldenSink::GetColor>, ccRegister},
    };
    BindIntfMethods(methods);
}
