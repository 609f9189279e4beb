// Script registrations generated from GoldenBase.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenBase.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

using namespace script_bindings;

void ScriptTypes_GoldenBase() {
    BindInterfaceType<IGoldenBase>("IGoldenBase");
}

void ScriptMethods_GoldenBase() {
    BindIntfMethod<IGoldenBase, QString>("GetName", 3, &IGoldenBase::GetName);
    BindIntfMethod<IGoldenBase, void, TGoldenMode>("SetMode", 5, &IGoldenBase::SetMode);
}

void ScriptProperties_GoldenBase() {
}

void ScriptConstants_GoldenBase([[maybe_unused]] TBindingList& list) {
    BindConstant(list, "eGoldenMode_Off", static_cast<int32_t>(eGoldenMode_Off));
    BindConstant(list, "eGoldenMode_On", static_cast<int32_t>(eGoldenMode_On));
    BindConstant(list, "cGoldenLimit", cGoldenLimit);
    BindConstant(list, "cGoldenName", QString::fromUtf8(cGoldenName));
}

void ScriptRecords_GoldenBase([[maybe_unused]] TBindingList& list) {
}
