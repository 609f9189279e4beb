// RT_Param_imp: the parameter-string routines, the parameter list classes and the
// constants for scripts. A parameter string reaches these routines as a script string; the
// routines that write one take it as a var parameter and change the script's variable,
// never a buffer of the caller's. A parameter's Name and Value are string fields: scripts
// read them as strings, and what a script writes is checked and stored as a string.
#include <memory>
#include <utility>

#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/Rt_Param.h"

namespace script_bindings {

namespace {

// Passes the routine's result and its value out unchanged; this wrapper exists for the text
// argument alone, which a script holds as a QString and the routine wants as a char pointer.
bool GetState_Parameter_W(const QString& p, const QString& name, QString& value) {
    // The byte array from toUtf8 is a temporary that lives until the end of this full expression,
    // so the pointer is valid for the whole call and no longer. Splitting the statement so that
    // only the pointer is kept would leave it dangling. The bytes are UTF-8: an "é" in p arrives
    // as the two bytes C3 A9.
    return ::GetState_Parameter(p.toUtf8().constData(), name, value);
}

// Takes the same arguments as GetState_Parameter_W but ends in a different routine,
// GetState_ParameterValue, so the two script names are not aliases of each other.
bool GetState_ParameterPChar_W(const QString& p, const QString& name, QString& value) {
    return ::GetState_ParameterValue(p.toUtf8().constData(), name, value);
}

// Works on the script's QString itself, so no char pointer and no buffer size are involved.
// Register_RT_Param_imp binds it under two script names.
void SetState_Parameter_W(QString& p, const QString& name, const QString& value) {
    ::SetState_ParameterInString(p, name, value);
}

void SetState_RemoveParameter_W(QString& p, const QString& name) {
    ::SetState_RemoveParameterInString(p, name);
}

// The addresses of these two objects identify the classes: the same pointers serve the method and
// field registrations, RegisterScriptClasses and the ScriptClass overrides, so a second TMetaClass
// with the same name could not replace them.
const TMetaClass TParameter_Class("TParameter", nullptr);
const TMetaClass TParameterList_Class("TParameterList", nullptr);

// A parameter of a script's own: made by the script or copied from a list, so that it
// stays valid whatever becomes of the list.
class TParameterObject final : public TScriptable {
public:
    // Copies both strings into the object's own Parameter, so no pointer to a list's entry is
    // kept.
    TParameterObject(const QString& name, const QString& value)
        : Parameter(name, value) {}
    TClass ScriptClass() const override { return &TParameter_Class; }
    ::TParameter Parameter;
};

// One object with two bases: it is a TScriptable for the script side and a TParameterList for the
// methods bound straight from that class. The _W methods cover the cases where the list's own
// signature deals in char pointers or pointers to entries.
class TParameterListObject final : public TScriptable, public TParameterList {
public:
    TClass ScriptClass() const override { return &TParameterList_Class; }

    void SetState_W(const QString& p) { SetState(p.toUtf8().constData()); }
    // The list's text into the script's variable.
    void GetState_W(QString& p) const { p = GetState_ToString(); }
    // A copy of the entry, or nil.
    std::unique_ptr<TParameterObject> GetState_ParameterByName_W(const QString& name) const {
        // The pointer leads into the list's own entry, so it is used only to copy from within this
        // call. A script that then writes Value on the result changes its copy; the list still
        // holds the old text.
        const ::TParameter* entry = GetState_ParameterByName(name);
        return entry ? std::make_unique<TParameterObject>(entry->Name, entry->Value) : nullptr;
    }
    // Goes through the string getter, so for a script this name and GetState_ParameterAsString
    // give the same answer.
    bool GetState_ParameterAsPChar_W(const QString& name, QString& value) const {
        return GetState_ParameterAsString(name, value);
    }
};

// Two overloads are needed because a pointer to a const method has a different type from a pointer
// to a non-const one; this one takes the non-const methods. Deduction of R and A needs a name with
// a single signature, so a method overloaded in TParameterList could not be passed without a cast.
template <class R, class... A> void BindListMethod(const char* name, R (TParameterList::*method)(A...)) {
    RegisterMethodAs(&TParameterList_Class, QString::fromLatin1(name), ScriptMethod(method));
}
template <class R, class... A>
void BindListMethod(const char* name, R (TParameterList::*method)(A...) const) {
    RegisterMethodAs(&TParameterList_Class, QString::fromLatin1(name), ScriptMethod(method));
}

// A string field of the parameter: written only with a scalar, stored as its text.
using TEntry = ::TParameter;
// The member pointer selects the field, so one body serves both Name and Value. The lambdas
// capture it by value and remain usable after this function returns.
void BindParameterField(const char* name, QString TEntry::*field) {
    const QString n = QString::fromLatin1(name);
    TFieldInfo info;
    info.TypeName = QStringLiteral("string");
    info.Getter = [field](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 0);
        return TScriptValue(ScriptMarshalDetail::SelfAs<TParameterObject>(self)->Parameter.*field);
    };
    info.Setter = [field, n](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 1);
        const TScriptValue& v = args[0].Deref();
        // The refusal comes before the assignment, so a script that passes an object or an array
        // gets the error and the field keeps its previous text.
        if (v.Kind() == TScriptValue::vkObject || v.Kind() == TScriptValue::vkArray)
            throw EScriptError(QStringLiteral("TParameter.%1 takes a string").arg(n));
        // A null clears the field to an empty string instead of being refused.
        ScriptMarshalDetail::SelfAs<TParameterObject>(self)->Parameter.*field =
            v.IsNull() ? QString() : v.AsText();
        return TScriptValue();
    };
    // The setter holds its own copy of n, so n is still intact here, while info is moved from and
    // must not be used afterwards.
    RegisterField(&TParameter_Class, n, std::move(info));
}

void BindParameterClasses() {
    RegisterMethodAs(&TParameter_Class, QStringLiteral("Create"),
                     ScriptConstructor<TParameterObject, const QString&, const QString&>());
    // Create must build the derived TParameterListObject, since the _W methods registered below
    // are members of that class and not of TParameterList.
    RegisterMethodAs(&TParameterList_Class, QStringLiteral("Create"),
                     ScriptConstructor<TParameterListObject>());
    RegisterMethodAs(&TParameterList_Class, QStringLiteral("SetState"),
                     ScriptMethod(&TParameterListObject::SetState_W));
    RegisterMethodAs(&TParameterList_Class, QStringLiteral("GetState"),
                     ScriptMethod(&TParameterListObject::GetState_W));
    BindListMethod("SetState_FromString", &TParameterList::SetState_FromString);
    BindListMethod("GetState_ToString", &TParameterList::GetState_ToString);
    RegisterMethodAs(&TParameterList_Class, QStringLiteral("GetState_ParameterByName"),
                     ScriptMethod(&TParameterListObject::GetState_ParameterByName_W));
    BindListMethod("SetState_RemoveByName", &TParameterList::SetState_RemoveByName);
    BindListMethod("SetState_AddParameter", &TParameterList::SetState_AddParameter);
    BindListMethod("SetState_AddParameterAsString", &TParameterList::SetState_AddParameterAsString);
    BindListMethod("SetState_AddParameterAsBoolean", &TParameterList::SetState_AddParameterAsBoolean);
    BindListMethod("SetState_AddParameterAsInteger", &TParameterList::SetState_AddParameterAsInteger);
    BindListMethod("SetState_AddParameterAsDouble", &TParameterList::SetState_AddParameterAsDouble);
    BindListMethod("GetState_ParameterAsString", &TParameterList::GetState_ParameterAsString);
    RegisterMethodAs(&TParameterList_Class, QStringLiteral("GetState_ParameterAsPChar"),
                     ScriptMethod(&TParameterListObject::GetState_ParameterAsPChar_W));
    BindListMethod("GetState_ParameterAsLongInt", &TParameterList::GetState_ParameterAsLongInt);
    BindListMethod("GetState_ParameterAsInteger", &TParameterList::GetState_ParameterAsInteger);
    BindListMethod("GetState_ParameterAsSmallInt", &TParameterList::GetState_ParameterAsSmallInt);
    BindListMethod("GetState_ParameterAsWord", &TParameterList::GetState_ParameterAsWord);
    BindListMethod("GetState_ParameterAsBoolean", &TParameterList::GetState_ParameterAsBoolean);
    BindListMethod("GetState_ParameterAsWordBool", &TParameterList::GetState_ParameterAsWordBool);
    BindListMethod("GetState_ParameterAsReal", &TParameterList::GetState_ParameterAsReal);
    BindListMethod("GetState_ParameterAsDouble", &TParameterList::GetState_ParameterAsDouble);
    BindListMethod("ClearAllParameters", &TParameterList::ClearAllParameters);
}

} // namespace

void Register_RT_Param_imp() {
    // The guard object is tested first and stays alive until the function returns; when it tests
    // false, nothing of this unit is registered by this call.
    const TBindingUnitStart unit("RT_Param_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    lists.Add(QStringLiteral("RT_Param_imp.Records"));
    BindRoutine("GetState_Parameter", ScriptRoutine(&GetState_Parameter_W));
    BindRoutine("SetState_RemoveParameter", ScriptRoutine(&SetState_RemoveParameter_W));
    BindRoutine("GetState_ParameterPChar", ScriptRoutine(&GetState_ParameterPChar_W));
    // Both setter names share one wrapper, so a change to SetState_Parameter_W affects the two of
    // them.
    BindRoutine("SetState_ParameterPChar", ScriptRoutine(&SetState_Parameter_W));
    BindRoutine("SetState_Parameter", ScriptRoutine(&SetState_Parameter_W));
    BindRoutine("EncodeParameterString", ScriptRoutine(&::EncodeParameterString));
    BindRoutine("DecodeParameterString", ScriptRoutine(&::DecodeParameterString));
    BindParameterClasses();
    RegisterScriptClasses({&TParameter_Class, &TParameterList_Class});

    TBindingList& constants = lists.Add(QStringLiteral("RT_Param_imp.Constants"));
    // The spelled-out std::pair in the first entry fixes the element type for the whole list; the
    // bare braces after it convert to that type, so a new constant must have a value that converts
    // too. Values are read as Latin-1, one character for each byte.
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

    // The names given here are what scripts use and what the setter's error text shows, as in
    // "TParameter.Name takes a string".
    BindParameterField("Name", &::TParameter::Name);
    BindParameterField("Value", &::TParameter::Value);
}

} // namespace script_bindings
