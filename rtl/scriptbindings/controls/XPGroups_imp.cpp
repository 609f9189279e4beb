// XPGroups_imp: the group boxes and radio groups; a radio group's buttons are read-only.
#include <utility>

#include "rtl/controls/containers/XPGroups.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPGroups_imp() {
    const TBindingUnitStart unit("XPGroups_imp");
    if (!unit) return;
    RegisterScriptClasses(
        {&TXPCustomGroupBox_Class, &TXPCustomRadioGroup_Class, &TXPGroupBox_Class, &TXPRadioGroup_Class});
    // No setter: the group makes its buttons from its items.
    RegisterPropertyEx(
        &TXPRadioGroup_Class, QStringLiteral("Buttons"), 1, false,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            auto* group = ControlOf<TXPCustomRadioGroup>(self);
            const int32_t index = TScriptType<int32_t>::FromValue(args[0]);
            if (index < 0 || index >= group->ButtonCount())
                throw EScriptError(QStringLiteral("Radio group button index out of bounds (%1)").arg(index));
            return ControlToVariant(group->Buttons(index), &TXPRadioButton_Class);
        },
        nullptr, QStringLiteral("TXPRadioButton"));
}

} // namespace script_bindings
