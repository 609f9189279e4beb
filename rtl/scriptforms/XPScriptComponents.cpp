/*
 * Registers the themed button, edit, label and check box with the component-class table, so that
 * form files can create them and scripts can read, write and handle them. Each registration joins
 * a class, a factory and a hook; the hook runs on the live widget and routes its signals or
 * callbacks to the component's adapter, which calls the script's handlers. Property lambdas work
 * straight on the live widget, and most enumeration setters refuse a bad ordinal with EScriptError
 * before touching it. Focus, key and mouse events common to all controls come instead from an
 * event filter hooked in at TControl. RegisterXPScriptComponents runs all of this once per
 * process, and the hooks hold adapters and widgets by QPointer where one may outlive the other.
 */
#include "rtl/scriptforms/XPScriptComponents.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/WinTypes.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptforms/XPControlDragDock.h"
#include "rtl/scriptforms/XPReg.h"

// The second argument is the parent in the script-side class chain. What is published on a parent,
// such as OnMouseHover on TXPCustomButton or the input events on TControl, is meant for its
// descendants too. TXPHotTrack hangs off TPersistent, as it is a group of settings and not a
// control.
const TMetaClass TXPButton_Class("TXPButton", &TXPCustomButton_Class);
const TMetaClass TXPEdit_Class("TXPEdit", &TCustomXPEdit_Class);
const TMetaClass TXPLabel_Class("TXPLabel", &TControl_Class);
const TMetaClass TXPCheckBox_Class("TXPCheckBox", &TXPCheckControl_Class);
const TMetaClass TXPHotTrack_Class("TXPHotTrack", &TPersistent_Class);

namespace {

// A parent that is null or no widget casts to nullptr. The control is then created without a
// parent, and Qt's object tree will not delete it.
template <class W> QObject* Make(QObject* parent) {
    return new W(qobject_cast<QWidget*>(parent));
}

// The focus, key and mouse events every control of a form publishes, read off the widget's
// own events; a control fires only those the script gave a handler.
class TControlInputEvents final : public QObject {
public:
    // The filter is a child of the adapter and is deleted with it; Qt drops a destroyed filter
    // from the objects it watched, so no removal is needed.
    explicit TControlInputEvents(TComponentAdapter& Adapter)
        : QObject(&Adapter)
        , FAdapter(&Adapter) {}

    // Returning true keeps the event from the widget. Only two cases can do so: a key whose
    // handler set it to 0, and a tooltip that ShowHint forbids. The other cases report to the
    // script and let the widget go on as usual. While the form is loading nothing is reported, so
    // handlers do not run against a half-built form.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!FAdapter || FAdapter->Loading) return false;
        switch (Event->type()) {
        case QEvent::FocusIn:
            return Notify(u"OnEnter"_qs);
        case QEvent::FocusOut:
            return Notify(u"OnExit"_qs);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(*static_cast<QKeyEvent*>(Event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return Mouse(Watched, *static_cast<QMouseEvent*>(Event));
        case QEvent::MouseButtonDblClick:
            if (IsOwn(Watched) && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
                return NotifyUnlessOwned(u"OnDblClick"_qs);
            return false;
        case QEvent::Enter:
            // Enter, Leave and Resize are compared with the control alone and not through IsOwn. A
            // scrolled control's viewport receives these events as well, and accepting both would
            // fire the handler twice for one movement or resize.
            return Watched == FAdapter->Object() ? NotifyUnlessOwned(u"OnMouseEnter"_qs) : false;
        case QEvent::Leave:
            return Watched == FAdapter->Object() ? NotifyUnlessOwned(u"OnMouseLeave"_qs) : false;
        case QEvent::Resize:
            return Watched == FAdapter->Object() ? NotifyUnlessOwned(u"OnResize"_qs) : false;
        case QEvent::ToolTip:
            // The hint shows only where ShowHint says so.
            return IsOwn(Watched) && !ShowsHint(static_cast<QWidget*>(FAdapter->Object()));
        default:
            return false;
        }
    }

private:
    // A missing slot and a slot without a handler count the same. Asking first spares building
    // arguments for events, such as mouse moves, that arrive often and mostly have no handler.
    bool Has(const QString& AEvent) const {
        const TMethodPointer* slot = FAdapter->FindEventSlot(AEvent);
        return slot && slot->Assigned();
    }
    // Returns false whether or not a handler ran, so callers can return its result directly and
    // the widget still gets the event.
    bool Notify(const QString& AEvent) {
        if (Has(AEvent)) FAdapter->FireNotify(AEvent);
        return false;
    }
    // The event, unless the control's class fires it itself.
    bool NotifyUnlessOwned(const QString& AEvent) {
        // A class that fires some events itself names them in the dynamic property
        // "scriptOwnEvents". Without that property the list is empty and the filter fires the
        // event.
        if (auto* widget = qobject_cast<QWidget*>(FAdapter->Object());
            widget && widget->property("scriptOwnEvents").toStringList().contains(AEvent))
            return false;
        return Notify(AEvent);
    }
    // The control itself, or the viewport of a scrolled one (a list's rows): not a child
    // control, whose events are its own.
    bool IsOwn(QObject* Watched) const {
        // Children hand unhandled mouse events up to their parent, and those must not look like
        // the parent's. The viewport is the one exception: it is a separate widget in Qt, but to a
        // script it is part of the control.
        QObject* control = FAdapter->Object();
        if (Watched == control) return true;
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        return area && Watched == area->viewport();
    }
    // Packs Qt's modifiers and buttons into the set a script receives. The bits must follow the
    // order of TShiftStateMember registered below: Shift with the left button held is members 0
    // and 3, so the script sees 1 + 8 = 9.
    static int64_t ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
        TShiftState shift;
        if (Modifiers & Qt::ShiftModifier) shift.Include(ssShift);
        if (Modifiers & Qt::AltModifier) shift.Include(ssAlt);
        if (Modifiers & Qt::ControlModifier) shift.Include(ssCtrl);
        if (Buttons & Qt::LeftButton) shift.Include(ssLeft);
        if (Buttons & Qt::RightButton) shift.Include(ssRight);
        if (Buttons & Qt::MiddleButton) shift.Include(ssMiddle);
        return int64_t(shift.Bits());
    }
    // OnKeyDown / OnKeyUp with the key's virtual key code; a handler that sets Key to 0
    // swallows it. A control that takes some keys itself (a track bar's arrows) lists them
    // as its "scriptOwnKeyDowns": they reach OnKeyUp only.
    bool Key(const QKeyEvent& AKey) {
        // Press and release share this path and differ only in the event name and in the check for
        // the control's own keys.
        const QString name = AKey.type() == QEvent::KeyPress ? u"OnKeyDown"_qs : u"OnKeyUp"_qs;
        const int32_t code = VirtualKeyOf(AKey.key());
        // A key without a virtual key code is left to the widget. It must not reach the handler,
        // since 0 is also the answer that means "swallowed".
        if (code == 0 || !Has(name)) return false;
        // The list holds Qt key codes, as AKey.key() gives them, and not the virtual key codes
        // passed to the script. Returning false hands the key to the control, which handles it
        // itself.
        if (AKey.type() == QEvent::KeyPress &&
            FAdapter->Object()->property("scriptOwnKeyDowns").toList().contains(QVariant(AKey.key())))
            return false;
        // Key events carry no button state, so ShiftOf is given NoButton and only Shift, Alt and
        // Ctrl can be set.
        std::vector<TScriptValue> args{ObjectToVariant(FAdapter.data()), TScriptValue(code),
                                       TScriptValue(ShiftOf(AKey.modifiers(), Qt::NoButton))};
        FAdapter->FireEvent(name, args);
        // The handler may change Key, and its new value is left in args[1], so the vector is read
        // again after the call. Deref is needed because the element may by then be a reference to
        // the value.
        return args[1].Deref().AsInteger() == 0;
    }
    // Only the control's own events: those a child passes on are the child's. A scrolled
    // control's viewport is its own, at the control's coordinates.
    bool Mouse(QObject* Watched, const QMouseEvent& AMouse) {
        if (!IsOwn(Watched)) return false;
        QPoint at = AMouse.position().toPoint();
        // The position is relative to the widget that received the event. For a viewport it is
        // moved to the control's coordinates: with the viewport at (2, 2) inside the control, a
        // click at (10, 5) is reported as (12, 7).
        if (Watched != FAdapter->Object())
            at = static_cast<QWidget*>(Watched)->mapTo(static_cast<QWidget*>(FAdapter->Object()), at);
        // A move has no button of its own, so the handler learns what is held from the shift state
        // alone.
        if (AMouse.type() == QEvent::MouseMove) {
            if (Has(u"OnMouseMove"_qs)) {
                std::vector<TScriptValue> args{ObjectToVariant(FAdapter.data()),
                                               TScriptValue(ShiftOf(AMouse.modifiers(), AMouse.buttons())),
                                               TScriptValue(int32_t(at.x())), TScriptValue(int32_t(at.y()))};
                FAdapter->FireEvent(u"OnMouseMove"_qs, args);
            }
            return false;
        }
        const QString name = AMouse.type() == QEvent::MouseButtonPress ? u"OnMouseDown"_qs : u"OnMouseUp"_qs;
        if (!Has(name)) return false;
        // Gives the ordinals of TMouseButton as registered below: mbLeft 0, mbRight 1, mbMiddle 2.
        // Qt's own button values are flags and in another numbering, so they cannot be passed on
        // directly.
        const int32_t button = AMouse.button() == Qt::RightButton ? 1 : AMouse.button() == Qt::MiddleButton ? 2 : 0;
        // On a press, buttons() already includes the button just pressed; on a release it no
        // longer does. A plain left click therefore gives OnMouseDown a set with ssLeft and
        // OnMouseUp an empty one, and the handler must use the button argument to tell which was
        // released.
        std::vector<TScriptValue> args{ObjectToVariant(FAdapter.data()), TScriptValue(button),
                                       TScriptValue(ShiftOf(AMouse.modifiers(), AMouse.buttons())),
                                       TScriptValue(int32_t(at.x())), TScriptValue(int32_t(at.y()))};
        FAdapter->FireEvent(name, args);
        return false;
    }

    // Goes null when the adapter's QObject part is torn down, which is before its children, this
    // filter among them, are deleted. The test at the top of eventFilter drops events that arrive
    // in between.
    QPointer<TComponentAdapter> FAdapter;
};

// Declares the enumeration, set and event types first and then publishes the events that refer to
// them by name. The order of parameters in each signature must match the argument vectors built in
// Mouse.
void RegisterControlInputEvents() {
    auto param = [](const char* type) { return TParamDesc{QString::fromLatin1(type), 4, false, false}; };
    RegisterEnumType(u"TMouseButton"_qs, {u"mbLeft"_qs, u"mbRight"_qs, u"mbMiddle"_qs});
    RegisterEnumType(u"TShiftStateMember"_qs, {u"ssShift"_qs, u"ssAlt"_qs, u"ssCtrl"_qs, u"ssLeft"_qs, u"ssRight"_qs,
                                               u"ssMiddle"_qs, u"ssDouble"_qs});
    // A member's place in TShiftStateMember is its bit in the set, so reordering that list would
    // change what ShiftOf's result means to scripts.
    RegisterSetType(u"TShiftState"_qs, u"TShiftStateMember"_qs);
    RegisterEventType(u"TMouseEvent"_qs,
                      TScriptSignature{{param("TObject"), param("TMouseButton"), param("TShiftState"),
                                        param("Integer"), param("Integer")},
                                       {},
                                       mkMethod,
                                       {}});
    RegisterEventType(u"TMouseMoveEvent"_qs,
                      TScriptSignature{{param("TObject"), param("TShiftState"), param("Integer"), param("Integer")},
                                       {},
                                       mkMethod,
                                       {}});
    // TControl gets no factory, as a form file cannot hold a bare one; it is registered only for
    // the hook. An object that is no widget has no input events and is skipped.
    RegisterComponentClass(&TControl_Class, {}, [](TComponentAdapter& a, QObject* o) {
        if (auto* widget = qobject_cast<QWidget*>(o)) {
            auto* events = new TControlInputEvents(a);
            widget->installEventFilter(events);
            // Qt delivers mouse events over a scroll area's contents to its viewport. A filter on
            // the area alone would miss clicks on a list's rows.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->installEventFilter(events);
            HookKeyPress(a, widget);
            HookControlDragDock(a, widget);
        }
    });
    PublishEvent(&TControl_Class, u"OnEnter"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TControl_Class, u"OnExit"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TControl_Class, u"OnKeyDown"_qs, u"TKeyEvent"_qs);
    PublishEvent(&TControl_Class, u"OnKeyUp"_qs, u"TKeyEvent"_qs);
    PublishEvent(&TControl_Class, u"OnMouseDown"_qs, u"TMouseEvent"_qs);
    PublishEvent(&TControl_Class, u"OnMouseUp"_qs, u"TMouseEvent"_qs);
    PublishEvent(&TControl_Class, u"OnMouseMove"_qs, u"TMouseMoveEvent"_qs);
    for (const QString& notify : {u"OnDblClick"_qs, u"OnMouseEnter"_qs, u"OnMouseLeave"_qs, u"OnResize"_qs})
        PublishEvent(&TControl_Class, notify, u"TNotifyEvent"_qs);
    PublishEvent(&TControl_Class, u"OnKeyPress"_qs, u"TKeyPressEvent"_qs);
    RegisterControlDragDock();
}

} // namespace

// Does nothing for an object that is not a TXPButton. The callback is assigned and not chained, so
// a handler set on the button earlier is replaced.
void HookMouseHover(TComponentAdapter& Adapter, QObject* Object) {
    auto* button = dynamic_cast<TXPButton*>(Object);
    if (!button) return;
    // The callback lives in the button and may be called after the adapter is gone, hence the
    // QPointer instead of the reference.
    QPointer<TComponentAdapter> adapter = &Adapter;
    button->OnMouseHover = [adapter](TMouseState State) {
        if (!adapter || adapter->Loading) return;
        std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int64_t{State})};
        adapter->FireEvent(u"OnMouseHover"_qs, args);
    };
}

namespace {

void RegisterButton() {
    RegisterComponentClass(&TXPButton_Class, &Make<TXPButton>, [](TComponentAdapter& a, QObject* o) {
        auto* button = dynamic_cast<TXPButton*>(o);
        // The adapter is the context object of the connection, so Qt disconnects it when the
        // adapter is destroyed and the captured reference is not used after that.
        QObject::connect(button, &QPushButton::clicked, &a, [&a, button] {
            // The script's OnClick may free the button, for example by closing its form, so the
            // button is checked again after the handler. ModalResult is read only then, which lets
            // the handler change it and so decide how the form ends.
            QPointer<TXPButton> alive = button;
            a.FireNotify(u"OnClick"_qs);
            if (alive) EndModalScriptForm(alive, alive->ModalResult);
        });
        HookMouseHover(a, o);
    });
    // Published on the parent class, not on TXPButton, so that it belongs to other descendants of
    // TXPCustomButton as well.
    PublishEvent(&TXPCustomButton_Class, u"OnMouseHover"_qs, u"TXPMouseHoverEvent"_qs);
    PublishProperty<TXPButton, QString>(
        &TXPButton_Class, u"Caption"_qs, u"TCaption"_qs, [](TXPButton* b) { return b->text(); },
        [](TXPButton* b, QString v) { b->setText(v); });
    PublishProperty<TXPButton, int32_t>(
        &TXPButton_Class, u"ModalResult"_qs, u"TModalResult"_qs, [](TXPButton* b) { return b->ModalResult; },
        [](TXPButton* b, int32_t v) { b->ModalResult = v; });
    PublishProperty<TXPButton, bool>(
        &TXPButton_Class, u"Cancel"_qs, u"Boolean"_qs, [](TXPButton* b) { return b->Cancel(); },
        [](TXPButton* b, bool v) { b->SetCancel(v); });
    // Binds plain fields by member pointer. The pairs in one list must have the same type, so
    // colours and the flags below go in separate loops.
    for (auto [name, field] :
         {std::pair{"Color", &TXPButton::Color}, std::pair{"DownColor", &TXPButton::DownColor},
          std::pair{"FrameColor", &TXPButton::FrameColor}, std::pair{"HotColor", &TXPButton::HotColor},
          std::pair{"HotFrameColor", &TXPButton::HotFrameColor},
          std::pair{"PressedColor", &TXPButton::PressedColor}})
        FieldProperty<TXPButton, TColor>(&TXPButton_Class, name, "TColor", field);
    for (auto [name, field] : {std::pair{"CanBeDown", &TXPButton::CanBeDown},
                               std::pair{"OnlyDrawBitmap", &TXPButton::OnlyDrawBitmap},
                               std::pair{"ShiftOnPress", &TXPButton::ShiftOnPress},
                               std::pair{"MultilineCaption", &TXPButton::MultilineCaption}})
        FieldProperty<TXPButton, bool>(&TXPButton_Class, name, "Boolean", field);
    PublishProperty<TXPButton, bool>(
        &TXPButton_Class, u"Down"_qs, u"Boolean"_qs, [](TXPButton* b) { return b->Down(); },
        [](TXPButton* b, bool v) { b->SetDown(v); });
    PublishProperty<TXPButton, bool>(
        &TXPButton_Class, u"Default"_qs, u"Boolean"_qs, [](TXPButton* b) { return b->isDefault(); },
        [](TXPButton* b, bool v) { b->SetDefault(v); });
    PublishProperty<TXPButton, bool>(
        &TXPButton_Class, u"SmoothDraw"_qs, u"Boolean"_qs, [](TXPButton* b) { return b->SmoothDraw(); },
        [](TXPButton* b, bool v) { b->SetSmoothDraw(v); });
    PublishProperty<TXPButton, int32_t>(
        &TXPButton_Class, u"Alignment"_qs, u"TAlignment"_qs,
        [](TXPButton* b) { return int32_t{b->Alignment}; },
        [](TXPButton* b, int32_t v) {
            // The check relies on taLeftJustify being the first ordinal and taCenter the last: 0
            // to 2 pass, 3 throws and leaves the button as it was.
            if (v < taLeftJustify || v > taCenter)
                throw EScriptError(QStringLiteral("Invalid alignment %1").arg(v));
            b->Alignment = static_cast<TAlignment>(v);
            // Alignment is a plain field, and writing it does not repaint the button by itself.
            b->update();
        });
}

void RegisterEdit() {
    RegisterComponentClass(&TXPEdit_Class, &Make<TXPEdit>, [](TComponentAdapter& a, QObject* o) {
        auto* edit = dynamic_cast<TXPEdit*>(o);
        // The edit's own OnChange: typing, text set from outside, an undo, and Delete at the end.
        QPointer<TComponentAdapter> adapter = &a;
        // The edit's earlier callback is copied into the capture before the new one replaces it.
        // It runs first and also during loading, while the script's handler is held back until the
        // form is complete; otherwise text read from the form file would count as a change.
        edit->OnChange = [adapter, before = edit->OnChange] {
            if (before) before();
            if (adapter && !adapter->Loading) adapter->FireNotify(u"OnChange"_qs);
        };
        HookKeyPress(a, edit);
    });
    PublishProperty<TXPEdit, QString>(
        &TXPEdit_Class, u"Text"_qs, u"TCaption"_qs, [](TXPEdit* e) { return e->text(); },
        [](TXPEdit* e, QString v) { e->SetText(v); });
    PublishProperty<TXPEdit, bool>(
        &TXPEdit_Class, u"ReadOnly"_qs, u"Boolean"_qs, [](TXPEdit* e) { return e->isReadOnly(); },
        [](TXPEdit* e, bool v) { e->setReadOnly(v); });
    PublishEvent(&TXPEdit_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TXPEdit_Class, u"OnKeyPress"_qs, u"TKeyPressEvent"_qs);
}

void RegisterLabel() {
    RegisterComponentClass(&TXPLabel_Class, &Make<TXPLabel>, [](TComponentAdapter& a, QObject* o) {
        QPointer<TComponentAdapter> adapter = &a;
        auto* label = dynamic_cast<TXPLabel*>(o);
        // Without a handler of its own, a label with an action runs the action (FireNotify).
        label->OnClick = [adapter] {
            // The label keeps this callback for its whole life, so the adapter is tested at each
            // click.
            if (adapter) adapter->FireNotify(u"OnClick"_qs);
        };
        label->OnMouseEnter = [adapter] {
            if (adapter && !adapter->Loading) adapter->FireNotify(u"OnMouseEnter"_qs);
        };
        label->OnMouseLeave = [adapter] {
            if (adapter && !adapter->Loading) adapter->FireNotify(u"OnMouseLeave"_qs);
        };
        // The label reports these two events through the callbacks set above. Without this call
        // the input filter's Enter and Leave would fire them a second time.
        KeepOwnScriptEvents(label, {u"OnMouseEnter"_qs, u"OnMouseLeave"_qs});
    });
    PublishProperty<TXPLabel, QString>(
        &TXPLabel_Class, u"Caption"_qs, u"TCaption"_qs, [](TXPLabel* l) { return l->Caption(); },
        [](TXPLabel* l, QString v) { l->SetCaption(v); });
    PublishProperty<TXPLabel, bool>(
        &TXPLabel_Class, u"AutoSize"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->AutoSize(); },
        [](TXPLabel* l, bool v) { l->SetAutoSize(v); });
    PublishProperty<TXPLabel, bool>(
        &TXPLabel_Class, u"WordWrap"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->WordWrap; },
        [](TXPLabel* l, bool v) {
            // WordWrap is a plain field, so the repaint has to be asked for.
            l->WordWrap = v;
            l->update();
        });
    // What the label's presets set, so that a designed preset is kept in the form file.
    RegisterEnumType(u"TXPLinkStyle"_qs, {u"xlsCustom"_qs, u"xlsNavigate"_qs, u"xlsNavigateInNewWindow"_qs,
                                          u"xlsOpenExternally"_qs});
    // A value out of range is moved to the nearest member instead of being refused, unlike the
    // label's other enumerations: 7 is stored as 3, -2 as 0.
    PublishProperty<TXPLabel, int32_t>(
        &TXPLabel_Class, u"LinkStyle"_qs, u"TXPLinkStyle"_qs,
        [](TXPLabel* l) { return int32_t(l->LinkStyle); },
        [](TXPLabel* l, int32_t v) { l->LinkStyle = TXPLinkStyle(std::clamp(v, 0, 3)); });
    PublishProperty<TXPLabel, bool>(
        &TXPLabel_Class, u"SmoothDraw"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->SmoothDraw(); },
        [](TXPLabel* l, bool v) { l->SetSmoothDraw(v); });
}

// The hot-track settings of a label, read and written on the live label.
class TScriptHotTrack final : public TScriptable {
public:
    // A script may hold on to this object after the label is deleted, so it keeps a QPointer and
    // not the settings' address.
    explicit TScriptHotTrack(TXPLabel* ALabel)
        : FLabel(ALabel) {}
    TClass ScriptClass() const override { return &TXPHotTrack_Class; }
    // Every getter and setter of the hot-track properties comes through here, so a deleted label
    // gives a script error and not a dangling read. The reference points into the label and should
    // be used at once, not stored.
    TXPHotTrack& Live() const {
        if (!FLabel) throw EScriptError(QStringLiteral("The label of the hot-track settings is gone"));
        return FLabel->HotTrack;
    }

private:
    QPointer<TXPLabel> FLabel;
};

// The cursors a script names (TCursor values) and the shapes they stand for; a shape reads
// back as the first value of the table that gives it.
const std::pair<const char*, std::pair<int32_t, Qt::CursorShape>> cCursors[] = {
    {"crDefault", {0, Qt::ArrowCursor}},        {"crArrow", {-2, Qt::ArrowCursor}},
    {"crCross", {-3, Qt::CrossCursor}},         {"crIBeam", {-4, Qt::IBeamCursor}},
    {"crSizeNESW", {-6, Qt::SizeBDiagCursor}},  {"crSizeNS", {-7, Qt::SizeVerCursor}},
    {"crSizeNWSE", {-8, Qt::SizeFDiagCursor}},  {"crSizeWE", {-9, Qt::SizeHorCursor}},
    {"crUpArrow", {-10, Qt::UpArrowCursor}},    {"crHourGlass", {-11, Qt::WaitCursor}},
    {"crDrag", {-12, Qt::DragMoveCursor}},      {"crNoDrop", {-13, Qt::ForbiddenCursor}},
    {"crHSplit", {-14, Qt::SplitHCursor}},      {"crVSplit", {-15, Qt::SplitVCursor}},
    {"crMultiDrag", {-16, Qt::DragCopyCursor}}, {"crNo", {-18, Qt::ForbiddenCursor}},
    {"crAppStart", {-19, Qt::BusyCursor}},      {"crHelp", {-20, Qt::WhatsThisCursor}},
    {"crHandPoint", {-21, Qt::PointingHandCursor}}, {"crSizeAll", {-22, Qt::SizeAllCursor}}};

// Takes the first match, so the order of the table matters where shapes repeat. crNo (-18) reads
// back as crNoDrop (-13), and crArrow (-2) as crDefault (0). A shape that is not in the table
// reads as 0.
int32_t CursorValue(Qt::CursorShape AShape) {
    for (const auto& [name, cursor] : cCursors)
        if (cursor.second == AShape) return cursor.first;
    return 0;
}

// The mouse cursor over a control, and its help context, on every control of a script form.
void RegisterControlCursorAndHelp() {
    // WA_SetCursor tells whether the control has a cursor of its own. Without that test, cursor()
    // would return the one inherited from the parent, and it would be taken for this control's
    // setting.
    PublishProperty<QWidget, int32_t>(
        &TControl_Class, u"Cursor"_qs, u"TCursor"_qs,
        [](QWidget* w) { return w->testAttribute(Qt::WA_SetCursor) ? CursorValue(w->cursor().shape()) : 0; },
        [](QWidget* w, int32_t v) {
            // Looked up before anything changes, so an unknown value throws and the old cursor
            // stays. For 0 the shape is not used: the cursor is unset and the control follows its
            // parent again.
            const Qt::CursorShape shape = ScriptCursorShape(v);
            if (v == 0)
                w->unsetCursor();
            else
                w->setCursor(shape);
        });
    // Qt widgets have no such setting, so the value is only stored with the component, starting at
    // 0.
    PublishStoredProperty(&TControl_Class, u"HelpContext"_qs, u"THelpContext"_qs, TScriptValue(int64_t{0}));
}

// Registers one property through the general script interface, because PublishProperty hands its
// lambdas a widget and the hot-track settings are not one. The casts are unchecked: they hold
// because the objects that answer TXPHotTrack_Class here are TScriptHotTrack.
void HotTrackProperty(const char* AName, const char* AType,
                      std::function<TScriptValue(const TXPHotTrack&)> AGet,
                      std::function<void(TXPHotTrack&, const TScriptValue&)> ASet) {
    RegisterProperty(
        &TXPHotTrack_Class, QString::fromLatin1(AName),
        [AGet](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return AGet(static_cast<TScriptHotTrack*>(self)->Live());
        },
        [ASet](TScriptable* self, TClass, TScriptArgs args) {
            // A setter is called with exactly one argument, a getter with none; another count is
            // refused before the label is touched. The value is dereferenced because a script may
            // pass a variable.
            ScriptMarshalDetail::CheckCount(args, 1);
            ASet(static_cast<TScriptHotTrack*>(self)->Live(), args[0].Deref());
            return TScriptValue();
        },
        QString::fromLatin1(AType));
}

void RegisterHotTrack() {
    RegisterScriptClass(&TXPHotTrack_Class);
    // Makes the cursor names usable in script code, where crHandPoint then stands for -21. The
    // same table serves ScriptCursorShape, so each name is accepted by the Cursor property.
    for (const auto& [name, cursor] : cCursors)
        RegisterConstant(QString::fromLatin1(name), TScriptValue(int64_t{cursor.first}));
    for (auto [name, field] : {std::pair{"TrackFontColor", &TXPHotTrack::TrackFontColor},
                               std::pair{"TrackFontStyle", &TXPHotTrack::TrackFontStyle},
                               std::pair{"TrackCursor", &TXPHotTrack::TrackCursor}}) {
        // Copied to an ordinary variable because lambdas could not capture structured bindings
        // before C++20.
        bool TXPHotTrack::*member = field;
        HotTrackProperty(
            name, "Boolean", [member](const TXPHotTrack& h) { return TScriptValue(h.*member); },
            [member](TXPHotTrack& h, const TScriptValue& v) { h.*member = v.AsBoolean(); });
    }
    HotTrackProperty(
        "HotFontColor", "TColor", [](const TXPHotTrack& h) { return TScriptValue(int64_t{h.HotFontColor}); },
        [](TXPHotTrack& h, const TScriptValue& v) { h.HotFontColor = static_cast<TColor>(v.AsInteger()); });
    HotTrackProperty(
        "HotFontStyle", "TFontStyles", [](const TXPHotTrack& h) { return TScriptValue(int64_t{h.HotFontStyle}); },
        [](TXPHotTrack& h, const TScriptValue& v) {
            // The set has four members, so 15 is the largest value, with all four bits set; 5
            // means members 0 and 2. The check must precede the narrowing to uint8_t, which would
            // turn 256 into 0.
            const int64_t bits = v.AsInteger();
            if (bits < 0 || bits > 15) throw EScriptError(QStringLiteral("Invalid font styles %1").arg(bits));
            h.HotFontStyle = static_cast<uint8_t>(bits);
        });
    // The label stores a Qt shape, and scripts see the TCursor number. The conversion throws on an
    // unknown number before the field is assigned.
    HotTrackProperty(
        "HotCursor", "TCursor", [](const TXPHotTrack& h) { return TScriptValue(int64_t{CursorValue(h.HotCursor)}); },
        [](TXPHotTrack& h, const TScriptValue& v) { h.HotCursor = ScriptCursorShape(v.AsInteger()); });
}

// The label's own settings beyond its caption: glyph layout, orientation, links, hot
// tracking, the text layout and the mouse events.
void RegisterLabelSettings() {
    const TClass label = &TXPLabel_Class;
    // The class must be known before the HotTrack property below names it as its type.
    RegisterHotTrack();
    // Gives the script a wrapper and not a copy of the settings: a write through it changes the
    // label itself. A component without a live label throws here instead of yielding a wrapper
    // around nothing.
    PublishObjectProperty(label, u"HotTrack"_qs, u"TXPHotTrack"_qs, [](TComponentAdapter& a) {
        auto* l = a.ObjectAs<TXPLabel>();
        if (!l) throw EScriptError(QStringLiteral("The component has no live object"));
        return std::make_unique<TScriptHotTrack>(l);
    });
    // A second name for Caption: both read and write the same text.
    PublishProperty<TXPLabel, QString>(
        label, u"UnicodeText"_qs, u"WideString"_qs, [](TXPLabel* l) { return l->Caption(); },
        [](TXPLabel* l, QString v) { l->SetCaption(v); });
    PublishProperty<TXPLabel, QString>(
        label, u"LinkAddress"_qs, u"string"_qs, [](TXPLabel* l) { return l->LinkAddress; },
        [](TXPLabel* l, QString v) { l->LinkAddress = v; });
    PublishProperty<TXPLabel, bool>(
        label, u"SunkenDisabled"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->SunkenDisabled(); },
        [](TXPLabel* l, bool v) { l->SetSunkenDisabled(v); });
    PublishProperty<TXPLabel, bool>(
        label, u"ShowAccelChar"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->ShowAccelChar; },
        [](TXPLabel* l, bool v) {
            l->ShowAccelChar = v;
            l->AppearanceChanged();
        });
    // The reverse of Qt's flag: a transparent label is one that does not fill its background.
    PublishProperty<TXPLabel, bool>(
        label, u"Transparent"_qs, u"Boolean"_qs, [](TXPLabel* l) { return !l->autoFillBackground(); },
        [](TXPLabel* l, bool v) { l->setAutoFillBackground(!v); });
    // An enumeration: its members, and how the label takes a checked ordinal.
    const auto enumeration = [label](const char* AName, const char* AType, const QStringList& AMembers,
                                     std::function<int(TXPLabel*)> AGet, std::function<void(TXPLabel*, int)> ASet) {
        RegisterEnumType(QString::fromLatin1(AType), AMembers);
        // The number of names sets the accepted range. The setters cast the ordinal straight to
        // the C++ enumeration, so the names must be listed in its order, without gaps.
        const int count = int(AMembers.size());
        PublishProperty<TXPLabel, int32_t>(
            label, QString::fromLatin1(AName), QString::fromLatin1(AType),
            [AGet](TXPLabel* l) { return int32_t(AGet(l)); },
            [ASet, count, AName](TXPLabel* l, int32_t v) {
                // With the three names of Orientation, 0 to 2 pass and 3 throws. AName is kept as
                // a bare pointer for this message and the lambda outlives the call, so it must be
                // a string literal.
                if (v < 0 || v >= count)
                    throw EScriptError(QStringLiteral("Invalid value %1 of %2").arg(v).arg(QLatin1String(AName)));
                ASet(l, v);
            });
    };
    enumeration(
        "GlyphLayout", "TXPGlyphLayout", {u"xglLeft"_qs, u"xglRight"_qs},
        [](TXPLabel* l) { return int(l->GlyphLayout()); },
        [](TXPLabel* l, int v) { l->SetGlyphLayout(TXPGlyphLayout(v)); });
    enumeration(
        "Orientation", "TXPTextOrientation", {u"xtoDefault"_qs, u"xtoVertical"_qs, u"xtoVerticalClockwise"_qs},
        [](TXPLabel* l) { return int(l->Orientation()); },
        [](TXPLabel* l, int v) { l->SetOrientation(TXPTextOrientation(v)); });
    enumeration(
        "EllipsisPosition", "TEllipsisPosition",
        {u"epNone"_qs, u"epPathEllipsis"_qs, u"epEndEllipsis"_qs, u"epWordEllipsis"_qs},
        [](TXPLabel* l) { return int(l->EllipsisPosition); },
        [](TXPLabel* l, int v) {
            l->EllipsisPosition = TEllipsisPosition(v);
            l->update();
        });
    // taCenter comes last, after taRightJustify, so centred text is 2 and not 1; the button's
    // Alignment check depends on the same order.
    enumeration(
        "Alignment", "TAlignment", {u"taLeftJustify"_qs, u"taRightJustify"_qs, u"taCenter"_qs},
        [](TXPLabel* l) { return int(l->Alignment); },
        [](TXPLabel* l, int v) {
            l->Alignment = TAlignment(v);
            l->update();
        });
    enumeration(
        "Layout", "TTextLayout", {u"tlTop"_qs, u"tlCenter"_qs, u"tlBottom"_qs},
        [](TXPLabel* l) { return int(l->Layout); },
        [](TXPLabel* l, int v) {
            l->Layout = TTextLayout(v);
            l->update();
        });
    // Named on the label class itself too, as the label and not the input filter fires them.
    PublishEvent(label, u"OnMouseEnter"_qs, u"TNotifyEvent"_qs);
    PublishEvent(label, u"OnMouseLeave"_qs, u"TNotifyEvent"_qs);
}

void RegisterCheckBox() {
    RegisterComponentClass(&TXPCheckBox_Class, &Make<TXPCheckBox>, [](TComponentAdapter& a, QObject* o) {
        QPointer<TComponentAdapter> adapter = &a;
        auto* box = dynamic_cast<TXPCheckBox*>(o);
        // A box of a check-box set keeps telling its item too.
        box->OnClick = [adapter, previous = std::move(box->OnClick)] {
            // The callback found on the box was moved into the capture before being replaced. It
            // runs before the script's handler and also when the adapter is already gone.
            if (previous) previous();
            if (adapter) adapter->FireNotify(u"OnClick"_qs);
        };
    });
    PublishProperty<TXPCheckBox, QString>(
        &TXPCheckBox_Class, u"Caption"_qs, u"TCaption"_qs, [](TXPCheckBox* c) { return c->text(); },
        [](TXPCheckBox* c, QString v) { c->setText(v); });
    PublishProperty<TXPCheckBox, bool>(
        &TXPCheckBox_Class, u"Checked"_qs, u"Boolean"_qs, [](TXPCheckBox* c) { return c->Checked(); },
        [](TXPCheckBox* c, bool v) { c->SetChecked(v); });
    PublishProperty<TXPCheckBox, int32_t>(
        &TXPCheckBox_Class, u"State"_qs, u"TCheckBoxState"_qs,
        [](TXPCheckBox* c) { return int32_t{c->State()}; },
        [](TXPCheckBox* c, int32_t v) {
            // Only the ordinals 0, 1 and 2 exist; the check comes before the cast so that 3 never
            // becomes a state.
            if (v < 0 || v > 2) throw EScriptError(QStringLiteral("Invalid check box state %1").arg(v));
            c->SetState(static_cast<TCheckBoxState>(v));
        });
    PublishProperty<TXPCheckBox, bool>(
        &TXPCheckBox_Class, u"AllowGrayed"_qs, u"Boolean"_qs, [](TXPCheckBox* c) { return c->AllowGrayed(); },
        [](TXPCheckBox* c, bool v) { c->SetAllowGrayed(v); });
}

} // namespace

// Accepts exactly the numbers in the table and throws for its gaps, such as -1, -5 or -17. The
// comparison is made in 64 bits, so 4294967275 is refused and does not wrap round to -21.
Qt::CursorShape ScriptCursorShape(int64_t AValue) {
    for (const auto& [name, cursor] : cCursors)
        if (cursor.first == AValue) return cursor.second;
    throw EScriptError(QStringLiteral("Invalid cursor %1").arg(AValue));
}

void RegisterXPScriptComponents() {
    static std::once_flag once;
    // Queued registrations that may come back here go first (the listed binding units never
    // do: they stay queued until a script names what they hold).
    MakeUnlistedScriptRegistrations();
    // Other threads that call meanwhile wait until the registration is finished. Nothing inside
    // may call this function again, since it would wait for itself. If a step throws, the flag
    // stays unset and the next call starts over from the first step.
    std::call_once(once, [] {
        // The standard classes come first, as the themed ones build on their chain.
        RegisterStandardComponents();
        RegisterControlInputEvents();
        RegisterButton();
        RegisterEdit();
        RegisterLabel();
        RegisterLabelSettings(); // with the cursor names
        RegisterControlCursorAndHelp();
        RegisterCheckBox();
        RegisterXPControlComponents();
    });
}

// The one call for a host that wants Delphi scripts with forms: the language first, then the unit
// classes, then the components.
void RegisterDelphiScriptWithForms() {
    RegisterDelphiScript();
    RegisterScriptUnitClasses();
    RegisterXPScriptComponents();
}
