// RT_CustomInstrument_imp: the custom instrument's classes as scripts name them, its
// signal manager routine and its panel actions. The signal manager belongs to an
// instrument's own panel, so the module-wide routine answers nil.
#include <utility>

#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

const TMetaClass TCustomDesignedAreaPanel_Class("TCustomDesignedAreaPanel", &TWinControl_Class);
const TMetaClass TDesignedAreaPanel_Class("TDesignedAreaPanel", &TCustomDesignedAreaPanel_Class);
const TMetaClass TCustomInstrumentSignal_Class("TCustomInstrumentSignal", &TObject_Class);
const TMetaClass TCustomInstrumentSignalManager_Class("TCustomInstrumentSignalManager", &TObject_Class);
const TMetaClass TRackmerePanelOptions_Class("TRackmerePanelOptions", &TObject_Class);

TScriptValue SignalManager_W() {
    return TScriptValue::Null();
}

} // namespace

void Register_RT_CustomInstrument_imp() {
    const TBindingUnitStart unit("RT_CustomInstrument_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRoutine("SignalManager", ScriptRoutine(&SignalManager_W));
    RegisterScriptClasses({&TCustomDesignedAreaPanel_Class, &TCustomInstrumentSignal_Class,
                           &TCustomInstrumentSignalManager_Class, &TRackmerePanelOptions_Class,
                           &TDesignedAreaPanel_Class});
    TBindingList& constants = lists.Add(QStringLiteral("RT_CustomInstrument_imp.Constants"));
    BindConstant(constants, "iaShow", 0);
    BindConstant(constants, "iaHide", 1);
}

} // namespace script_bindings
