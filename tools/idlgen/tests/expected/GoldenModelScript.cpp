// Script registrations generated from GoldenModel.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenModel.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

// The adapters are compiled once for every IDL file, in ScriptAdapters*.cpp.
extern template TScriptSignature script_bindings::MakeIntfSignature<gold::TGoldenSide>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfWrapperSignature<bool, gold::TGoldenPoint&, const QString&>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfWrapperSignature<gold::TGoldenPoint>(const TGUID&, const void*);
extern template TScriptSignature script_bindings::MakeIntfWrapperSignature<void, const gold::TGoldenPoint&>(const TGUID&, const void*);

void ScriptTypes_GoldenModel() {
    static constexpr TInterfaceTypeEntry types[] = {
        InterfaceTypeEntry<IGoldenShape>("IGoldenShape"),
    };
    BindInterfaceTypes(types);
}

void ScriptMethods_GoldenModel() {
    static constexpr TIntfMethodEntry methods[] = {
        {&cScriptTypeKey<IGoldenShape>, "GetState_Origin", 3, &MakeIntfWrapperSignature<gold::TGoldenPoint>, &cIntfMember<gold::TGoldenPoint (IInterface::*)(), &IGoldenShape::GetState_Origin>, ccSafecall},
        {&cScriptTypeKey<IGoldenShape>, "SetState_Origin", 4, &MakeIntfWrapperSignature<void, const gold::TGoldenPoint&>, &cIntfMember<void (IInterface::*)(const gold::TGoldenPoint&), &IGoldenShape::SetState_Origin>, ccSafecall},
        {&cScriptTypeKey<IGoldenShape>, "Pick", 5, &MakeIntfWrapperSignature<bool, gold::TGoldenPoint&, const QString&>, &cIntfMember<bool (IInterface::*)(gold::TGoldenPoint&, const QString&), &IGoldenShape::Pick>, ccSafecall},
        {&cScriptTypeKey<IGoldenShape>, "GetState_Side", 6, &MakeIntfSignature<gold::TGoldenSide>, &cIntfMember<gold::TGoldenSide (IInterface::*)(), &IGoldenShape::GetState_Side>, ccSafecall},
    };
    BindIntfMethods(methods);
}

void ScriptProperties_GoldenModel() {
    static constexpr TIntfPropertyEntry properties[] = {
        IntfProperty<IGoldenShape>("Origin", "GetState_Origin", "SetState_Origin", "TGoldenPoint"),
    };
    BindIntfProperties(properties);
}

void ScriptConstants_GoldenModel([[maybe_unused]] TBindingList& list) {
    static constexpr TConstantEntry constants[] = {
        TextConstant("cGoldenText", "a # b"),
        IntegerConstant("cGoldenSmall", int64_t{200}),
        IntegerConstant("cGoldenSigned", int64_t{5}),
        RealConstant("cGoldenReal", 1.5E-5),
        IntegerConstant("eGoldenLeft", int64_t{0}),
        IntegerConstant("eGoldenRight", int64_t{1}),
        IntegerConstant("eGoldenFirst", int64_t{0}),
        IntegerConstant("eGoldenSecond", int64_t{1}),
        IntegerConstant("cGoldenByteSet", int64_t{10}),
        IntegerConstant("cGoldenWordSet", int64_t{65552}),
        SetBytesConstantEntry("cGoldenWideSet", "\x04\x00\x00\x00\x00\x80", 6),
    };
    BindConstants(list, constants);
}

namespace {
const TMetaClass TGoldenPoint_Class("__TGoldenPoint__Wrapper", nullptr);
const TMetaClass TGoldenBlock_Class("__TGoldenBlock__Wrapper", nullptr);
} // namespace

void ScriptRecords_GoldenModel([[maybe_unused]] TBindingList& list) {
    list.push_back(BindRecordType<gold::TGoldenPoint>(&TGoldenPoint_Class, "TGoldenPoint"));
    BindRecordField(&TGoldenPoint_Class, "X", &gold::TGoldenPoint::X);
    BindRecordField(&TGoldenPoint_Class, "Y", &gold::TGoldenPoint::Y);
    BindRecordField(&TGoldenPoint_Class, "Left", &gold::TGoldenPoint::X);
    list.push_back(BindRecordType<gold::TGoldenBlock>(&TGoldenBlock_Class, "TGoldenBlock"));
    BindRecordField(&TGoldenBlock_Class, "Mode", &gold::TGoldenBlock::Mode);
}
