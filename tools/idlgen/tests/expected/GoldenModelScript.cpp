// Script registrations generated from GoldenModel.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenModel.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptTypes_GoldenModel() {
    BindInterfaceType<IGoldenShape>("IGoldenShape");
}

void ScriptMethods_GoldenModel() {
    BindIntfWrapper<IGoldenShape, gold::TGoldenPoint>("GetState_Origin", 3, &IGoldenShape::GetState_Origin);
    BindIntfWrapper<IGoldenShape, void, const gold::TGoldenPoint&>("SetState_Origin", 4, &IGoldenShape::SetState_Origin);
    BindIntfWrapper<IGoldenShape, bool, gold::TGoldenPoint&, const QString&>("Pick", 5, &IGoldenShape::Pick);
    BindIntfMethod<IGoldenShape, gold::TGoldenSide>("GetState_Side", 6, &IGoldenShape::GetState_Side);
}

void ScriptProperties_GoldenModel() {
    BindIntfProperty<IGoldenShape>("Origin", "GetState_Origin", "SetState_Origin", "TGoldenPoint");
}

void ScriptConstants_GoldenModel([[maybe_unused]] TBindingList& list) {
    BindConstant(list, "cGoldenText", TScriptValue(QStringLiteral("a # b")));
    BindConstant(list, "cGoldenSmall", TScriptValue(int64_t{200}));
    BindConstant(list, "cGoldenSigned", TScriptValue(int64_t{5}));
    BindConstant(list, "cGoldenReal", TScriptValue(1.5E-5));
    BindConstant(list, "eGoldenLeft", TScriptValue(int64_t{0}));
    BindConstant(list, "eGoldenRight", TScriptValue(int64_t{1}));
    BindConstant(list, "eGoldenFirst", TScriptValue(int64_t{0}));
    BindConstant(list, "eGoldenSecond", TScriptValue(int64_t{1}));
    BindConstant(list, "cGoldenByteSet", TScriptValue(int64_t{10}));
    BindConstant(list, "cGoldenWordSet", TScriptValue(int64_t{65552}));
    BindConstant(list, "cGoldenWideSet", SetBytesConstant({4, 0, 0, 0, 0, 128}));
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
