// XPButtonSet_imp: the multi-button and its click event with the button's index.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPButtonSet_imp() {
    const TBindingUnitStart unit("XPButtonSet_imp");
    if (!unit) return;
    // Fields are parameters, result name, kind and adapter, as in BindMemberMethod. Result and
    // adapter stay empty: a handler returns nothing, and the type describes a call without
    // providing a function.
    RegisterEventType(QStringLiteral("TButtonClickEvent"),
                      TScriptSignature{{TParamDesc{QStringLiteral("TObject"), 4, false, false},
                                        TParamDesc{QStringLiteral("Integer"), 4, false, false}},
                                       {},
                                       mkMethod,
                                       {}});
    // Lets scripts create the control at run time too.
    BindControlConstructor(&TXPMultiButton_Class);
    RegisterScriptClasses({&TXPMultiButton_Class});
}

} // namespace script_bindings
