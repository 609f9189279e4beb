// XPTypes_imp: the floating-point point record (single precision) and the radix and
// number type constants of the number displays.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

const TMetaClass TPointF_Wrapper_Class("__TPointF__Wrapper", nullptr);

} // namespace

void Register_XPTypes_imp() {
    const TBindingUnitStart unit("XPTypes_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    lists.Add(QStringLiteral("XPTypes_imp.Records"))
        .push_back(BindRecordType<TPointFRecord>(&TPointF_Wrapper_Class, "TPointF"));
    BindRecordField(&TPointF_Wrapper_Class, "X", &TPointFRecord::X);
    BindRecordField(&TPointF_Wrapper_Class, "Y", &TPointFRecord::Y);
    TBindingList& constants = lists.Add(QStringLiteral("XPTypes_imp.Constants"));
    BindEnumConstants(constants, {"rdxBinary", "rdxOctal", "rdxDecimal", "rdxHexadecimal"});
    BindEnumConstants(constants, {"ntNone", "ntUnsignedInt", "ntSignedInt", "ntFloat"});
}

} // namespace script_bindings
