#include "rtl/script/DCActions.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCStdComponents.h"

const TMetaClass TActionList_Class("TActionList", &TComponent_Class);
const TMetaClass TAction_Class("TAction", &TComponent_Class);

void (*ApplyActionLook)(QWidget* Control, const TScriptAction& Action) = nullptr;

TScriptAction::TScriptAction(QObject* parent)
    : QObject(parent) {}

void TScriptAction::SetChecked(bool Value) {
    if (Value == Checked) return;
    Checked = Value;
    if (Value && GroupIndex > 0 && parent())
        for (QObject* sibling : parent()->children())
            if (auto* other = qobject_cast<TScriptAction*>(sibling);
                other && other != this && other->GroupIndex == GroupIndex && other->Checked) {
                other->Checked = false;
                other->Change();
            }
    Change();
}

void TScriptAction::Change() {
    emit Changed();
}

namespace {

// The action of one control, kept beside it; found by name, as the class has no meta-object
// of its own.
class TActionLink : public QObject {
public:
    static constexpr const char* cName = "xpActionLink";
    explicit TActionLink(QWidget* Control)
        : QObject(Control) {
        setObjectName(QLatin1String(cName));
    }
    static TActionLink* Of(QObject* Control, bool Make) {
        if (QObject* link = Control->findChild<QObject*>(QLatin1String(cName), Qt::FindDirectChildrenOnly))
            return static_cast<TActionLink*>(link);
        auto* widget = qobject_cast<QWidget*>(Control);
        return Make && widget ? new TActionLink(widget) : nullptr;
    }
    QPointer<TScriptAction> Action;
    QMetaObject::Connection Watch;
};

TScriptValue Published(TComponentAdapter& Control, const QString& Name) {
    TPropertyInfo* p = FindProperty(Control.ScriptClass(), Name);
    if (!p || !p->Getter || p->IndexCount) return TScriptValue();
    return p->Getter(&Control, Control.ScriptClass(), {});
}

// Sets the control's published property of the name, when its class has one.
void SetPublished(TComponentAdapter& Control, const QString& Name, const TScriptValue& Value) {
    TPropertyInfo* p = FindProperty(Control.ScriptClass(), Name);
    if (!p || !p->Setter || p->IndexCount) return;
    std::vector<TScriptValue> args{Value};
    p->Setter(&Control, Control.ScriptClass(), args);
}

// The action's caption, hint and switches on its control: a button of a group is down while
// the action is checked, a control with a check of its own is checked.
void ApplyAction(QWidget* Control) {
    TActionLink* link = TActionLink::Of(Control, false);
    TComponentAdapter* control = FindScriptable(Control);
    if (!link || !link->Action || !control) return;
    const TScriptAction& action = *link->Action;
    SetPublished(*control, u"Caption"_qs, TScriptValue(action.Caption));
    SetPublished(*control, u"Hint"_qs, TScriptValue(action.Hint));
    SetPublished(*control, u"Enabled"_qs, TScriptValue(action.Enabled));
    SetPublished(*control, u"Visible"_qs, TScriptValue(action.Visible));
    const TScriptValue group = Published(*control, u"GroupIndex"_qs);
    if (!group.IsEmpty() && group.AsInteger() == 0 && action.GroupIndex != 0)
        SetPublished(*control, u"GroupIndex"_qs, TScriptValue(int64_t{action.GroupIndex}));
    if (!Published(*control, u"Down"_qs).IsEmpty()) {
        if (Published(*control, u"GroupIndex"_qs).AsInteger() != 0)
            SetPublished(*control, u"Down"_qs, TScriptValue(action.Checked));
    } else if (!Published(*control, u"Checked"_qs).IsEmpty()) {
        SetPublished(*control, u"Checked"_qs, TScriptValue(action.Checked));
    }
    if (ApplyActionLook) ApplyActionLook(Control, action);
}

TScriptAction* ActionOf(TScriptable* self) {
    auto* action = AdapterOf(self).ObjectAs<TScriptAction>();
    if (!action) throw EScriptError(QStringLiteral("The component has no live object"));
    return action;
}

// OnUpdate runs once the program is idle again, as the action's controls may need new
// switches after a change or a run.
void QueueUpdate(TScriptAction* Action) {
    QTimer::singleShot(0, Action, [Action] {
        if (TComponentAdapter* a = FindScriptable(Action)) a->FireNotify(u"OnUpdate"_qs);
    });
}

bool ExecuteAction(TComponentAdapter& Adapter) {
    auto* action = Adapter.ObjectAs<TScriptAction>();
    if (!action || !action->Enabled) return false;
    if (action->AutoCheck) action->SetChecked(!action->Checked);
    const TMethodPointer* handler = Adapter.FindEventSlot(u"OnExecute"_qs);
    const bool handled = handler && handler->Assigned();
    if (handled) Adapter.FireNotify(u"OnExecute"_qs);
    QueueUpdate(action);
    return handled;
}

template <class T>
void ActionField(const char* Name, const char* Type, T TScriptAction::*Member) {
    PublishProperty<TScriptAction, T>(
        &TAction_Class, QString::fromLatin1(Name), QString::fromLatin1(Type),
        [Member](TScriptAction* a) { return a->*Member; },
        [Member](TScriptAction* a, T v) {
            if (a->*Member == v) return;
            a->*Member = v;
            a->Change();
        });
}

} // namespace

bool ExecuteControlAction(TComponentAdapter& Control) {
    TActionLink* link = Control.Object() ? TActionLink::Of(Control.Object(), false) : nullptr;
    TComponentAdapter* action = link && link->Action ? FindScriptable(link->Action.data()) : nullptr;
    if (!action) return false;
    ExecuteAction(*action);
    return true;
}

void RegisterActions() {
    TComponentClassInfo& list = RegisterComponentClass(
        &TActionList_Class, [](QObject* parent) -> QObject* { return new TScriptActionList(parent); }, {},
        &TScriptActionList::staticMetaObject);
    list.ItemParent = [](QObject* o) { return o; };
    // Where the designer placed the icon of the component.
    PublishStoredProperty(&TActionList_Class, u"Left"_qs, u"Integer"_qs, TScriptValue(int64_t{0}));
    PublishStoredProperty(&TActionList_Class, u"Top"_qs, u"Integer"_qs, TScriptValue(int64_t{0}));

    RegisterComponentClass(
        &TAction_Class, [](QObject* parent) -> QObject* { return new TScriptAction(parent); }, {},
        &TScriptAction::staticMetaObject);
    ActionField<QString>("Caption", "TCaption", &TScriptAction::Caption);
    ActionField<QString>("Hint", "string", &TScriptAction::Hint);
    ActionField<bool>("Enabled", "Boolean", &TScriptAction::Enabled);
    ActionField<bool>("Visible", "Boolean", &TScriptAction::Visible);
    ActionField<bool>("AutoCheck", "Boolean", &TScriptAction::AutoCheck);
    ActionField<int32_t>("GroupIndex", "Integer", &TScriptAction::GroupIndex);
    ActionField<int32_t>("ImageIndex", "Integer", &TScriptAction::ImageIndex);
    PublishProperty<TScriptAction, bool>(
        &TAction_Class, u"Checked"_qs, u"Boolean"_qs, [](TScriptAction* a) { return a->Checked; },
        [](TScriptAction* a, bool v) { a->SetChecked(v); });
    PublishStoredProperty(&TAction_Class, u"Category"_qs, u"string"_qs, TScriptValue(QString()));
    PublishEvent(&TAction_Class, u"OnExecute"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TAction_Class, u"OnUpdate"_qs, u"TNotifyEvent"_qs);
    // Execute answers whether a handler ran; Update runs OnUpdate now.
    RegisterMethodAs(&TAction_Class, u"Execute"_qs,
                     TScriptSignature{{}, u"Boolean"_qs, mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, 0);
                                          ActionOf(self);
                                          return TScriptValue(ExecuteAction(AdapterOf(self)));
                                      }});
    RegisterMethodAs(&TAction_Class, u"Update"_qs,
                     TScriptSignature{{}, u"Boolean"_qs, mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, 0);
                                          ActionOf(self);
                                          const TMethodPointer* handler = AdapterOf(self).FindEventSlot(u"OnUpdate"_qs);
                                          const bool handled = handler && handler->Assigned();
                                          if (handled) AdapterOf(self).FireNotify(u"OnUpdate"_qs);
                                          return TScriptValue(handled);
                                      }});

    // Every control's Action: nil unlinks; a component of another kind is refused.
    RegisterProperty(
        &TControl_Class, u"Action"_qs,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            QObject* control = AdapterOf(self).Object();
            TActionLink* link = control ? TActionLink::Of(control, false) : nullptr;
            TComponentAdapter* action = link && link->Action ? ScriptableOf(link->Action.data()) : nullptr;
            return action ? ObjectToVariant(action) : TScriptValue::Null();
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            auto* control = AdapterOf(self).ObjectAs<QWidget>();
            if (!control) throw EScriptError(QStringLiteral("The component has no live object"));
            const TScriptValue& v = args[0].Deref();
            TScriptAction* action = nullptr;
            // nil comes as no value, as the number 0 (DelphiScript's) or as a reference to nothing.
            const bool nil = v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0) ||
                             (v.Kind() == TScriptValue::vkObject && !VariantToObject(v));
            if (!nil) {
                TComponentAdapter* adapter = VariantToComponent(v);
                action = adapter ? adapter->ObjectAs<TScriptAction>() : nullptr;
                if (!action) throw EScriptError(QStringLiteral("Action takes an action"));
            }
            TActionLink* link = TActionLink::Of(control, true);
            QObject::disconnect(link->Watch);
            link->Action = action;
            if (!action) return TScriptValue();
            link->Watch = QObject::connect(action, &TScriptAction::Changed, link,
                                           [control = QPointer<QWidget>(control)] { ApplyAction(control); });
            ApplyAction(control);
            QueueUpdate(action);
            return TScriptValue();
        },
        u"TAction"_qs);
    ClickActionHook = &ExecuteControlAction;
}
