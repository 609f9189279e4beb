// ExternalForm_imp: the panel that hosts another module's external form, for scripts. A
// script's panel object holds the panel widget: one made by the script is the object's own
// and goes with it.
#include <memory>
#include <utility>

#include <QPointer>

#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

const TMetaClass TExternalFormComponent_Class("TExternalFormComponent", nullptr);
const TMetaClass TServerExternalFormComponent_Class("TServerExternalFormComponent",
                                                    &TExternalFormComponent_Class);

class TExternalFormComponentObject : public TScriptable {
public:
    TExternalFormComponentObject()
        : TExternalFormComponentObject(std::make_unique<TExternalFormComponent>()) {}
    TClass ScriptClass() const override { return &TExternalFormComponent_Class; }

    // Raises when the panel is gone.
    TExternalFormComponent& Panel() const {
        if (!FPanel) throw EScriptError(QStringLiteral("The external form panel no longer exists"));
        return *FPanel;
    }
    void Activate() { Panel().ActivateForm(); }
    void SetExternalForm(const InterfacePtr<IExternalForm>& form) { Panel().SetExternalForm(form); }
    void SwitchExternalForm(const InterfacePtr<IExternalForm>& form) { Panel().AttachExternalForm(form); }

protected:
    explicit TExternalFormComponentObject(std::unique_ptr<TExternalFormComponent> panel)
        : FOwned(std::move(panel))
        , FPanel(FOwned.get()) {}

private:
    std::unique_ptr<TExternalFormComponent> FOwned;
    QPointer<TExternalFormComponent> FPanel;
};

class TServerExternalFormComponentObject final : public TExternalFormComponentObject {
public:
    TServerExternalFormComponentObject()
        : TExternalFormComponentObject(std::make_unique<TServerExternalFormComponent>()) {}
    TClass ScriptClass() const override { return &TServerExternalFormComponent_Class; }
};

// The component registration: the panel's script classes are what a palette would offer.
void Register_W() {
    RegisterScriptClasses({&TExternalFormComponent_Class, &TServerExternalFormComponent_Class});
}

TExternalFormComponentObject& PanelOf(TScriptable* self) {
    return *ScriptMarshalDetail::SelfAs<TExternalFormComponentObject>(self);
}

// A value that is not an external form hands the panel nil, as assigning nothing would.
InterfacePtr<IExternalForm> ExternalFormOrNil(const TScriptValue& value) {
    try {
        return TScriptType<InterfacePtr<IExternalForm>>::FromValue(value);
    } catch (const EScriptError&) {
        return nullptr;
    }
}

} // namespace

void Register_ExternalForm_imp() {
    const TBindingUnitStart unit("ExternalForm_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    lists.Add(QStringLiteral("ExternalForm_imp.Records"));
    BindRoutine("Register", ScriptRoutine(&Register_W));
    RegisterMethodAs(&TExternalFormComponent_Class, QStringLiteral("Create"),
                     ScriptConstructor<TExternalFormComponentObject>());
    RegisterMethodAs(&TServerExternalFormComponent_Class, QStringLiteral("Create"),
                     ScriptConstructor<TServerExternalFormComponentObject>());
    RegisterMethodAs(&TExternalFormComponent_Class, QStringLiteral("Activate"),
                     ScriptMethod(&TExternalFormComponentObject::Activate));
    RegisterMethodAs(&TExternalFormComponent_Class, QStringLiteral("SetExternalForm"),
                     ScriptMethod(&TExternalFormComponentObject::SetExternalForm));
    RegisterMethodAs(&TExternalFormComponent_Class, QStringLiteral("SwitchExternalForm"),
                     ScriptMethod(&TExternalFormComponentObject::SwitchExternalForm));
    RegisterScriptClasses({&TExternalFormComponent_Class, &TServerExternalFormComponent_Class});

    BindConstant(lists.Add(QStringLiteral("ExternalForm_imp.Constants")), "UM_SETTRANSPARENCY", 1025);

    RegisterProperty(
        &TExternalFormComponent_Class, QStringLiteral("ExternalForm"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<InterfacePtr<IExternalForm>>::ToValue(PanelOf(self).Panel().Form());
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            PanelOf(self).SetExternalForm(ExternalFormOrNil(args[0]));
            return TScriptValue();
        },
        QStringLiteral("IExternalForm"));
    RegisterProperty(
        &TExternalFormComponent_Class, QStringLiteral("ExternHandle"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(static_cast<int64_t>(PanelOf(self).Panel().GetExternalFormHandle()));
        },
        nullptr, QStringLiteral("HWND"));
}

} // namespace script_bindings
