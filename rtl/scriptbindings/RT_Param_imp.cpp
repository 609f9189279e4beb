// RT_Param_imp: the parameter-string routines and constants for scripts. A parameter
// string reaches these routines as a script string; the routines that write one take it
// as a var parameter and change the script's variable, never a buffer of the caller's.
#include <utility>

#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/Rt_Param.h"

namespace script_bindings {

namespace {

bool GetState_Parameter_W(const QString& p, const QString& name, QString& value) {
    return ::GetState_Parameter(p.toUtf8().constData(), name, value);
}

bool GetState_ParameterPChar_W(const QString& p, const QString& name, QString& value) {
    return ::GetState_ParameterValue(p.toUtf8().constData(), name, value);
}

void SetState_Parameter_W(QString& p, const QString& name, const QString& value) {
    ::SetState_ParameterInString(p, name, value);
}

void SetState_RemoveParameter_W(QString& p, const QString& name) {
    ::SetState_RemoveParameterInString(p, name);
}

} // namespace

void Register_RT_Param_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    lists.Add(QStringLiteral("RT_Param_imp.Records"));
    BindRoutine("GetState_Parameter", ScriptRoutine(&GetState_Parameter_W));
    BindRoutine("SetState_RemoveParameter", ScriptRoutine(&SetState_RemoveParameter_W));
    BindRoutine("GetState_ParameterPChar", ScriptRoutine(&GetState_ParameterPChar_W));
    BindRoutine("SetState_ParameterPChar", ScriptRoutine(&SetState_Parameter_W));
    BindRoutine("SetState_Parameter", ScriptRoutine(&SetState_Parameter_W));
    BindRoutine("EncodeParameterString", ScriptRoutine(&::EncodeParameterString));
    BindRoutine("DecodeParameterString", ScriptRoutine(&::DecodeParameterString));

    TBindingList& constants = lists.Add(QStringLiteral("RT_Param_imp.Constants"));
    for (const auto& [name, value] : {std::pair{"cGetStateParameter", cGetStateParameter},
                                      {"cGetStateCaption", cGetStateCaption},
                                      {"cGetStateEnabled", cGetStateEnabled},
                                      {"cGetStateChecked", cGetStateChecked},
                                      {"cValueParam", cValueParam},
                                      {"cEditParam", cEditParam},
                                      {"cListParam", cListParam},
                                      {"cGetListParam", cGetListParam},
                                      {"cModeParam", cModeParam},
                                      {"cPathParam", cPathParam},
                                      {"cGetCountParam", cGetCountParam},
                                      {"cGetItemParam", cGetItemParam},
                                      {"cParamDelimiter", cParamDelimiter},
                                      {"cParamDelim2", cParamDelim2},
                                      {"CValuesDelimiter", CValuesDelimiter}})
        BindConstant(constants, name, TScriptValue(QString::fromLatin1(value)));
}

} // namespace script_bindings
