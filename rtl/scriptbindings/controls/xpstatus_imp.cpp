// xpstatus_imp: the themed status bar and its panels: the panels as a collection whose
// Items is the default property, each with its text, width and the control it holds.
#include <memory>
#include <utility>
#include <vector>

#include <QLabel>
#include <QPainter>

#include "rtl/controls/containers/XPStatus.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

// Exposes a themed status bar to scripts through two small wrapper objects, one for the panel
// collection and one for a single panel. Neither wrapper holds panel data: a script call goes
// through BarOf or PanelOf, which look up the live bar, and for a panel its index, before anything
// is read or changed. Registration ties these accessors to the script classes and installs a relay
// that turns the bar's owner-draw callback into a script event. Failures on the script's side are
// raised as EScriptError, except in painting, where a handler's exception is logged instead.
const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

// QPointer turns null when Qt destroys the widget, so a script that kept a wrapper past the bar's
// end gets a script error here instead of a dangling pointer.
QPointer<TXStatusBar> CheckedBar(const QPointer<TXStatusBar>& Bar) {
    if (!Bar) throw EScriptError(QStringLiteral("The status bar no longer exists"));
    return Bar;
}

// One panel of a bar, by its place; it reads the bar each time, so it never outlives it.
class TStatusPanelObject final : public TScriptable {
public:
    // The index is stored unchecked; PanelAt makes the first check, and Panel() repeats it on
    // later uses.
    TStatusPanelObject(TXStatusBar* Bar, int32_t Index)
        : FBar(Bar)
        , FIndex(Index) {}
    TClass ScriptClass() const override { return &TXStatusPanel_Class; }
    // The wrapper remembers a place, not a panel. If the bar's panels change, it answers for
    // whatever now stands at that index. With FIndex 2 and a bar cut down to two panels the valid
    // indexes are 0 and 1, so it throws. Don't keep the returned reference across calls that may
    // delete panels.
    TXStatusPanel& Panel() const {
        TXStatusBar* bar = CheckedBar(FBar);
        if (FIndex < 0 || FIndex >= bar->PanelCount())
            throw EScriptError(QStringLiteral("Status panel index out of bounds (%1)").arg(FIndex));
        return *bar->Panels(FIndex);
    }
    TXStatusBar& Bar() const { return *CheckedBar(FBar); }

private:
    // A non-owning link: the wrapper neither keeps the bar alive nor deletes it.
    QPointer<TXStatusBar> FBar;
    int32_t FIndex;
};

// Stands for the collection as a whole and carries just the bar, so two wrappers of the same bar
// give the same count and items.
class TStatusPanelsObject final : public TScriptable {
public:
    explicit TStatusPanelsObject(TXStatusBar* Bar)
        : FBar(Bar) {}
    TClass ScriptClass() const override { return &TXStatusPanels_Class; }
    TXStatusBar& Bar() const { return *CheckedBar(FBar); }

private:
    QPointer<TXStatusBar> FBar;
};

// Panel accessors go through here, so a vanished bar or a stale index raises an error before the
// property is touched. SelfAs expects self to be a panel wrapper; the collection's methods use
// BarOf instead.
TXStatusPanel& PanelOf(TScriptable* self) {
    return ScriptMarshalDetail::SelfAs<TStatusPanelObject>(self)->Panel();
}

TXStatusBar& BarOf(TScriptable* self) {
    return ScriptMarshalDetail::SelfAs<TStatusPanelsObject>(self)->Bar();
}

TScriptValue PanelAt(TXStatusBar& Bar, int32_t Index) {
    auto panel = std::make_unique<TStatusPanelObject>(&Bar, Index);
    // Called for its check alone, the result being dropped: a bad index fails at Items[...] itself
    // rather than at some later property access. If it throws, the unique_ptr frees the wrapper;
    // otherwise ownership passes to the returned value.
    panel->Panel();
    return OwnedObjectToVariant(std::move(panel));
}

// An enumeration property of a status panel; an ordinal outside Members is refused.
template <class E>
void PanelEnumProperty(const char* Name, const char* Type, const QStringList& Members,
                       E (TXStatusPanel::*Get)() const, void (TXStatusPanel::*Set)(E)) {
    // Members must list the names in the order of E's ordinals, starting at 0 without gaps,
    // because the setter casts the script's number straight to E.
    RegisterEnumType(QString::fromLatin1(Type), Members);
    // Copied out because Members refers to a temporary at the call sites, while the setter runs
    // long after this function returns. Name is captured as a bare pointer for the same later use,
    // so it has to be a string literal or live as long.
    const int32_t count = int32_t(Members.size());
    RegisterProperty(
        &TXStatusPanel_Class, QString::fromLatin1(Name),
        [Get](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(int64_t{(PanelOf(self).*Get)()}); },
        [Set, count, Name](TScriptable* self, TClass, TScriptArgs args) {
            const int32_t v = TScriptType<int32_t>::FromValue(args[0]);
            // With the three alignment names count is 3: 0 to 2 pass, while -1 and 3 throw. The
            // value is checked before the panel is looked up, so a refused value leaves the panel
            // unchanged.
            if (v < 0 || v >= count)
                throw EScriptError(QStringLiteral("Invalid %1 %2").arg(QLatin1String(Name)).arg(v));
            (PanelOf(self).*Set)(static_cast<E>(v));
            return TScriptValue();
        },
        QString::fromLatin1(Type));
}

void BindPanels() {
    PublishObjectProperty(&TXStatusBar_Class, QStringLiteral("Panels"), QStringLiteral("TXStatusPanels"),
                          [](TComponentAdapter& a) {
                              return std::make_unique<TStatusPanelsObject>(a.ObjectAs<TXStatusBar>());
                          });
    // Takes one index and has no setter: scripts change a panel through the object they get, not
    // by assigning to Items.
    RegisterPropertyEx(
        &TXStatusPanels_Class, QStringLiteral("Items"), 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            return PanelAt(BarOf(self), TScriptType<int32_t>::FromValue(args[0]));
        },
        nullptr, QStringLiteral("TXStatusPanel"));
    RegisterMethodAs(&TXStatusPanels_Class, QStringLiteral("Clear"),
                     {{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs) {
                          TXStatusBar& bar = BarOf(self);
                          // Deletes from the end and reads the count again each round, so three
                          // panels go as 2, 1, 0 and an empty bar skips the loop. Panel wrappers a
                          // script still holds then throw on their next use.
                          while (bar.PanelCount() > 0)
                              bar.DeletePanel(bar.PanelCount() - 1);
                          return TScriptValue();
                      }});
    RegisterProperty(
        &TXStatusPanels_Class, QStringLiteral("Count"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(int64_t{BarOf(self).PanelCount()});
        },
        nullptr, QStringLiteral("Integer"));
    RegisterMethodAs(
        &TXStatusPanels_Class, QStringLiteral("Add"),
        {{}, QStringLiteral("TXStatusPanel"), mkMethod, [](TScriptable* self, TClass, TScriptArgs) {
             TXStatusBar& bar = BarOf(self);
             bar.AddPanel();
             // The new panel is looked up as the last one: if the count goes from 2 to 3, the
             // script receives a wrapper for index 2.
             return PanelAt(bar, bar.PanelCount() - 1);
         }});

    RegisterProperty(
        &TXStatusPanel_Class, QStringLiteral("Text"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(PanelOf(self).Text()); },
        [](TScriptable* self, TClass, TScriptArgs args) {
            PanelOf(self).SetText(args[0].Deref().AsText());
            return TScriptValue();
        },
        QStringLiteral("string"));
    RegisterProperty(
        &TXStatusPanel_Class, QStringLiteral("Width"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(int64_t{PanelOf(self).Width()}); },
        [](TScriptable* self, TClass, TScriptArgs args) {
            PanelOf(self).SetWidth(TScriptType<int32_t>::FromValue(args[0]));
            return TScriptValue();
        },
        QStringLiteral("Integer"));
    // The ordinals are not in visual order: taRightJustify is 1 and taCenter is 2.
    PanelEnumProperty<TAlignment>(
        "Alignment", "TAlignment", {QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"),
                                    QStringLiteral("taCenter")},
        &TXStatusPanel::Alignment, &TXStatusPanel::SetAlignment);
    PanelEnumProperty<TStatusPanelBevel>(
        "Bevel", "TStatusPanelBevel", {QStringLiteral("pbNone"), QStringLiteral("pbLowered"), QStringLiteral("pbRaised")},
        &TXStatusPanel::Bevel, &TXStatusPanel::SetBevel);
    PanelEnumProperty<TBiDiMode>("BiDiMode", "TBiDiMode",
                                 {QStringLiteral("bdLeftToRight"), QStringLiteral("bdRightToLeft"),
                                  QStringLiteral("bdRightToLeftNoAlign"), QStringLiteral("bdRightToLeftReadingOnly")},
                                 &TXStatusPanel::BiDiMode, &TXStatusPanel::SetBiDiMode);
    RegisterProperty(
        &TXStatusPanel_Class, QStringLiteral("ParentBiDiMode"),
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(PanelOf(self).ParentBiDiMode()); },
        [](TScriptable* self, TClass, TScriptArgs args) {
            PanelOf(self).SetParentBiDiMode(args[0].Deref().AsBoolean());
            return TScriptValue();
        },
        QStringLiteral("Boolean"));
    PanelEnumProperty<TStatusPanelStyle>("Style", "TStatusPanelStyle",
                                         {QStringLiteral("psText"), QStringLiteral("psOwnerDraw")},
                                         &TXStatusPanel::Style, &TXStatusPanel::SetStyle);
    // Redraws this panel alone.
    RegisterMethodAs(&TXStatusPanel_Class, QStringLiteral("UpdatePanel"),
                     {{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 0);
                          // Looked up first, so a stale wrapper throws before any redraw; passing
                          // the panel's address is what narrows UpdatePanels to it.
                          TXStatusPanel& panel = PanelOf(self);
                          ScriptMarshalDetail::SelfAs<TStatusPanelObject>(self)->Bar().UpdatePanels(&panel);
                          return TScriptValue();
                      }});
    // The panel's own control, which shows its text and holds its inside control; made on
    // first use. A bar being designed has none.
    RegisterProperty(
        &TXStatusPanel_Class, QStringLiteral("Panel"),
        [](TScriptable* self, TClass, TScriptArgs) {
            // The lookup comes before the design test, so a stale wrapper throws even on a bar
            // being designed.
            TXStatusPanel& panel = PanelOf(self);
            if (ScriptMarshalDetail::SelfAs<TStatusPanelObject>(self)->Bar().Designing)
                return TScriptValue::Nothing();
            return ControlToVariant(panel.MakeHost(), &TWinControl_Class);
        },
        nullptr, QStringLiteral("TPanel"));
    // The control the panel holds: any control of the form; nil only forgets it.
    RegisterProperty(
        &TXStatusPanel_Class, QStringLiteral("InsideControl"),
        [](TScriptable* self, TClass, TScriptArgs) {
            QWidget* inside = PanelOf(self).InsideControl();
            // The script gets Nothing in two cases: the panel holds no control, or it holds a
            // widget for which no script adapter is found.
            TComponentAdapter* adapter = inside ? ScriptableOf(inside) : nullptr;
            return adapter ? ObjectToVariant(adapter) : TScriptValue::Nothing();
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            TXStatusPanel& panel = PanelOf(self);
            TXStatusBar& bar = ScriptMarshalDetail::SelfAs<TStatusPanelObject>(self)->Bar();
            const TScriptValue value = args[0].Deref();
            if (value.IsNull() || value.IsEmpty()) {
                panel.SetInsideControl(nullptr);
                return TScriptValue();
            }
            TComponentAdapter* adapter = VariantToComponent(value);
            auto* control = adapter ? adapter->ObjectAs<QWidget>() : nullptr;
            // Reached both when the value gives no component and when the component is not a
            // widget, such as a non-visual one.
            if (!control) throw EScriptError(QStringLiteral("InsideControl needs a control"));
            // Refuses the bar and the widgets that contain it, at whatever depth within the
            // window. Holding one of those would make a widget its own descendant, a loop in the
            // parent chain.
            if (control == &bar || control->isAncestorOf(&bar))
                throw EScriptError(QStringLiteral("A status bar cannot hold itself or its form"));
            panel.SetInsideControl(control);
            return TScriptValue();
        },
        QStringLiteral("TControl"));
}

// A script's OnDrawPanel paints an owner-drawn panel: while it runs, the bar's Canvas draws
// on the bar's painter, clipped to the panel, in the bar's coordinates that Rect gives.
void DrawOwnerDrawnPanel(TComponentAdapter& Adapter, const QString& Event, QWidget* Control, QPainter& Canvas,
                         int Index, const QRect& Rect, int) {
    // A control of another class is left alone, without firing the event.
    auto* bar = dynamic_cast<TXStatusBar*>(Control);
    if (!bar) return;
    // The order is sender, panel, rectangle, and must match the TDrawPanelEvent signature
    // registered below, since the handler receives the values by position.
    std::vector<TScriptValue> args{ObjectToVariant(&Adapter), PanelAt(*bar, Index),
                                   RectToVariant(&TRect_Wrapper_Class, Rect)};
    // Must be in place before the event fires and last until the handler is done. Being a local
    // outside the try block, it also ends properly when the handler throws.
    const TCanvasRedirect redirect(Control, Canvas);
    // A failing handler must not unwind through the bar's painting: the panel keeps what was
    // drawn and the fault is logged.
    try {
        Adapter.FireEvent(Event, args);
    } catch (const std::exception& e) {
        qWarning("%s of %s failed: %s", qPrintable(Event), qPrintable(Adapter.ScriptName()), e.what());
    }
}

} // namespace

void Register_xpstatus_imp() {
    const TBindingUnitStart unit("xpstatus_imp");
    if (!unit) return;
    // The bar redraws every panel (the bar's object stands for its panels here).
    BindControlMethod<TXStatusBar>(
        &TXStatusBar_Class, "UpdatePanel", +[](TXStatusBar* b) { b->UpdatePanels(); });
    RegisterScriptClasses({&TXStatusBar_Class, &TXStatusPanel_Class, &TXStatusPanels_Class});
    BindPanels();
    BindCanvasProperty(&TXStatusBar_Class);
    BindRectFields(&TRect_Wrapper_Class);
    RegisterEventType(QStringLiteral("TDrawPanelEvent"),
                      TScriptSignature{{TParamDesc{QStringLiteral("TXStatusBar"), 4, false, false},
                                        TParamDesc{QStringLiteral("TXStatusPanel"), 4, false, false},
                                        TParamDesc{QStringLiteral("TRect"), 4, false, false}},
                                       {},
                                       mkMethod,
                                       {}});
    // Links the event name to the relay; DrawOwnerDrawnPanel gets that name back as Event and
    // fires it on the bar's adapter.
    SetOwnerDrawRelay(&DrawOwnerDrawnPanel, QStringLiteral("OnDrawPanel"));
}

} // namespace script_bindings
