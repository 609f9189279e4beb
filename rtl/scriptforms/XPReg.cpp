/*
 * Registers the themed and instrument widgets with the script engine, so that form files can
 * create them and scripts can read, set and hear them. RegisterXPControlComponents runs the group
 * registrars once; they tie a script class to a factory, a hookup and property closures that reach
 * the live widget through its adapter. In the other direction the hookups fill the widgets'
 * callbacks, which fire script events through a guarded adapter pointer and largely stay silent
 * while a form loads. Shared state is the map of owner-draw relays, asked at paint time, and the
 * table of instruments.
 */
#include "rtl/scriptforms/XPReg.h"

#include <map>
#include <mutex>
#include <type_traits>

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/buttons/XPButtonSet.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/buttons/XPSplitButton.h"
#include "rtl/controls/containers/XPDoubleRect.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/containers/XPStriped.h"
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/edits/XPExtCombo.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "rtl/controls/instruments/InstrumentBaseControls.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/widgets/XPIcon.h"
#include "rtl/controls/widgets/XPInstrument.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/widgets/XPProgress.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/dio/DigitalIOControls.h"
#include "rtl/script/DCActions.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/scriptforms/XPGradientItems.h"
#include "rtl/scriptforms/XPInstrumentSettings.h"
#include "rtl/scriptforms/XPRegProperties.h"
#include "rtl/scriptforms/XPScriptComponents.h"
#include "rtl/util/RT_Colors.h"

// The constant and the name scripts see both come from the one argument, so they cannot drift
// apart: XP_CLASS(TXPPanel, TWinControl) gives TXPPanel_Class, named "TXPPanel", with
// TWinControl_Class as its parent. The parent is passed by address.
#define XP_CLASS(Name, Parent) const TMetaClass Name##_Class(#Name, &Parent##_Class);
// These chains are the scripts' view and need not match the C++ inheritance: TXPHotLink stands
// under TControl here, while its caption is bound further down through the widget class TXPLabel.
// What is published on a class serves the classes below it, so moving a line to another parent
// changes which properties and events its forms and scripts find.
XP_CLASS(TWinXPCustomButtonControl, TWinControl)
XP_CLASS(TWinXPCustomButton, TWinXPCustomButtonControl)
XP_CLASS(TWinXPButton, TWinXPCustomButton)
XP_CLASS(TXPCustomBitBtn, TWinXPCustomButton)
XP_CLASS(TXPBitBtn, TXPCustomBitBtn)
XP_CLASS(TXPCheckControl, TWinXPCustomButtonControl)
XP_CLASS(TXPRadioButton, TXPCheckControl)
XP_CLASS(TXPCustomButton, TWinControl)
XP_CLASS(TXPButtonEx, TXPButton)
XP_CLASS(TXPCustomGraphicButton, TControl)
XP_CLASS(TXPGraphicButton, TXPCustomGraphicButton)
XP_CLASS(TXPPanel, TWinControl)
XP_CLASS(TXPScrollBox, TWinControl)
XP_CLASS(TXPScrollUpButton, TControl)
XP_CLASS(TXPScrollDownButton, TControl)
XP_CLASS(TXPMultiButton, TWinControl)
XP_CLASS(TXPCheckBoxesControl, TWinControl)
XP_CLASS(TXPCheckBoxItem, TCollectionItem)
XP_CLASS(TXPCheckBoxItems, TCollection)
XP_CLASS(TXPCustomGroupBox, TWinControl)
XP_CLASS(TXPGroupBox, TXPCustomGroupBox)
XP_CLASS(TXPCustomRadioGroup, TXPCustomGroupBox)
XP_CLASS(TXPRadioGroup, TXPCustomRadioGroup)
XP_CLASS(TCompressedBitmap, TPersistent)
XP_CLASS(TXPImageList, TComponent)
XP_CLASS(TXPCustomExtPanel, TWinControl)
XP_CLASS(TXPExtPanel, TXPCustomExtPanel)
XP_CLASS(TXPCustomStripedPanel, TWinControl)
XP_CLASS(TXPStripedPanel, TXPCustomStripedPanel)
XP_CLASS(TXPProgressBar, TWinControl)
XP_CLASS(TCustomXPScrollBar, TWinControl)
XP_CLASS(TXPScrollBar, TCustomXPScrollBar)
XP_CLASS(_TWinControl, TWinControl)
XP_CLASS(TXPSplitButton, TXPBitBtn)
XP_CLASS(TXStatusBar, TWinControl)
XP_CLASS(TXStatusPanel, TCollectionItem)
XP_CLASS(TXStatusPanels, TCollection)
XP_CLASS(TXPTrackBar, TWinControl)
XP_CLASS(TXPCustomComboBox, TWinControl)
XP_CLASS(TXPComboBox, TXPCustomComboBox)
XP_CLASS(TXPCustomImageComboBox, TXPComboBox)
XP_CLASS(TXPImageComboBox, TXPCustomImageComboBox)
XP_CLASS(TXPIcon, TControl)
XP_CLASS(TXPSmoothLabel, TXPLabel)
XP_CLASS(TCustomXPEdit, TWinControl)
XP_CLASS(TBaseXPSpinEdit, TXPEdit)
XP_CLASS(TCustomXPSpinEdit, TBaseXPSpinEdit)
XP_CLASS(TXPSpinEdit, TCustomXPSpinEdit)
XP_CLASS(TCustomXPWideSpinEdit, TBaseXPSpinEdit)
XP_CLASS(TXPWideSpinEdit, TCustomXPWideSpinEdit)
XP_CLASS(TXPCustomButtonEdit, TXPEdit)
XP_CLASS(TXPEditButton, TControl)
XP_CLASS(TXPButtonEdit, TXPCustomButtonEdit)
XP_CLASS(TXPDirectoryEdit, TXPButtonEdit)
XP_CLASS(TXPFileNameEdit, TXPButtonEdit)
XP_CLASS(TXPHistoryEdit, TXPCustomComboBox)
XP_CLASS(TCustomXPListBox, TWinControl)
XP_CLASS(TXPListBox, TCustomXPListBox)
XP_CLASS(TXPPopupListBox, TCustomXPListBox)
XP_CLASS(TWinXPCustomTabControl, TWinControl)
XP_CLASS(TWinXPPageControl, TWinXPCustomTabControl)
XP_CLASS(TWinXPTabControl, TWinXPCustomTabControl)
XP_CLASS(TWinXPTabSheet, TWinControl)
XP_CLASS(TXPCustomSpeedButton, TControl)
XP_CLASS(TXPSpeedButton, TXPCustomSpeedButton)
XP_CLASS(TXPSpeedButtonActionLink, TObject)
XP_CLASS(TXPDoubleRect, TWinControl)
XP_CLASS(TXPHotLink, TControl)
XP_CLASS(TXPSplitter, TControl)
XP_CLASS(TXPTransButton, TControl)
XP_CLASS(TXPUnicodeLabel, TControl)
XP_CLASS(TXPUpDown, TWinControl)
XP_CLASS(TXPURLLabel, TControl)
XP_CLASS(TxpWebBrowser, TWinControl)
XP_CLASS(TPathLabel, TControl)
XP_CLASS(TCustomInstrumentSlider, TWinControl)
XP_CLASS(TCustomInstrumentTrackBar, TCustomInstrumentSlider)
XP_CLASS(TCustomInstrumentKnob, TCustomInstrumentSlider)
XP_CLASS(TInstrumentTrackBar, TCustomInstrumentTrackBar)
XP_CLASS(TInstrumentKnob, TCustomInstrumentKnob)
XP_CLASS(TCustomInstrumentTerminal, TWinControl)
XP_CLASS(TInstrumentListBox, TWinControl)
XP_CLASS(TCustomInstrumentLabel, TWinControl)
XP_CLASS(TCustomInstrumentCaption, TCustomInstrumentLabel)
XP_CLASS(TCustomGraphicInstrumentWithBackground, TWinControl)
XP_CLASS(TCustomGraphicInstrumentWithNoise, TCustomGraphicInstrumentWithBackground)
XP_CLASS(TCustomGraphicInstrumentWithInterior, TCustomGraphicInstrumentWithBackground)
XP_CLASS(TCustomInstrumentButton, TWinControl)
XP_CLASS(TCustomInstrumentGlyphButton, TCustomInstrumentButton)
XP_CLASS(TCustomInstrumentCheckBox, TWinControl)
XP_CLASS(TCustomInstrumentRadioButton, TCustomInstrumentCheckBox)
XP_CLASS(TCustomInstrumentDigitsPanel, TCustomGraphicInstrumentWithInterior)
XP_CLASS(TCustomInstrumentDigitsPanelWithBackground, TCustomInstrumentDigitsPanel)
XP_CLASS(TCustomInstrumentLEDsPanel, TCustomInstrumentDigitsPanelWithBackground)
XP_CLASS(TCustomInstrumentNumericPanel, TCustomInstrumentDigitsPanelWithBackground)
XP_CLASS(TCustomInstrumentLEDDigits, TCustomInstrumentDigitsPanel)
XP_CLASS(TCustomInstrumentGauge, TCustomGraphicInstrumentWithNoise)
XP_CLASS(TCustomInstrumentGraph, TCustomGraphicInstrumentWithInterior)
XP_CLASS(TCustomInstrumentSingleGraph, TCustomInstrumentGraph)
XP_CLASS(TCustomInstrumentMultiGraph, TCustomInstrumentGraph)
XP_CLASS(TSignalLinkManager, TComponent)
XP_CLASS(TSignalInstrumentManagerWrapper, TSignalLinkManager)
XP_CLASS(TIOSignalLink, TComponent)
XP_CLASS(TInputIOSignalLink, TIOSignalLink)
XP_CLASS(TOutputIOSignalLink, TIOSignalLink)
#undef XP_CLASS

// The script forms' layout of aligned controls (its header's TAlign would clash with the
// controls' own).
void AlignScriptControls(QWidget* container);

namespace {

using xp_reg::EnumProperty;
using xp_reg::SetProperty;

// The instrument controls other than the knob and the track bar, which the slider
// bindings place under their own class chain, and the buttons, check boxes, terminal,
// labels, digit panels, gauge, graphs, progress bar and background, which stand under their
// units' published bases.
#define INSTRUMENT_CLASS(Name) const TMetaClass Name##_Class(#Name, &TWinControl_Class);
INSTRUMENT_CLASS(TInstrumentBackgroundPanel)
const TMetaClass TInstrumentBackground_Class("TInstrumentBackground",
                                             &TCustomGraphicInstrumentWithInterior_Class);
const TMetaClass TInstrumentButton_Class("TInstrumentButton", &TCustomInstrumentButton_Class);
const TMetaClass TInstrumentCaption_Class("TInstrumentCaption", &TCustomInstrumentCaption_Class);
const TMetaClass TInstrumentCheckBox_Class("TInstrumentCheckBox", &TCustomInstrumentCheckBox_Class);
// The edit and the scroll bar are themed ones with the instrument look: they carry their
// bases' properties.
const TMetaClass TInstrumentEdit_Class("TInstrumentEdit", &TCustomXPEdit_Class);
const TMetaClass TInstrumentGauge_Class("TInstrumentGauge", &TCustomInstrumentGauge_Class);
const TMetaClass TInstrumentGlyphButton_Class("TInstrumentGlyphButton", &TCustomInstrumentGlyphButton_Class);
// The one class of this group whose parent is another class of the group and not a base: it takes
// what is published for the glyph button.
const TMetaClass TInstrumentLEDButton_Class("TInstrumentLEDButton", &TInstrumentGlyphButton_Class);
const TMetaClass TInstrumentGraph_Class("TInstrumentGraph", &TCustomInstrumentSingleGraph_Class);
const TMetaClass TInstrumentLabel_Class("TInstrumentLabel", &TCustomInstrumentLabel_Class);
const TMetaClass TInstrumentLEDDigits_Class("TInstrumentLEDDigits", &TCustomInstrumentLEDDigits_Class);
const TMetaClass TInstrumentLEDsPanel_Class("TInstrumentLEDsPanel", &TCustomInstrumentLEDsPanel_Class);
const TMetaClass TInstrumentMultiGraph_Class("TInstrumentMultiGraph", &TCustomInstrumentMultiGraph_Class);
const TMetaClass TInstrumentNumericPanel_Class("TInstrumentNumericPanel",
                                               &TCustomInstrumentNumericPanel_Class);
INSTRUMENT_CLASS(TInstrumentPanel)
const TMetaClass TInstrumentProgressBar_Class("TInstrumentProgressBar",
                                              &TCustomGraphicInstrumentWithNoise_Class);
const TMetaClass TInstrumentRadioButton_Class("TInstrumentRadioButton", &TCustomInstrumentRadioButton_Class);
INSTRUMENT_CLASS(TInstrumentRadioGroup)
const TMetaClass TInstrumentScrollBar_Class("TInstrumentScrollBar", &TCustomXPScrollBar_Class);
INSTRUMENT_CLASS(TInstrumentShape)
INSTRUMENT_CLASS(TInstrumentSilkScreen)
const TMetaClass TInstrumentTerminal_Class("TInstrumentTerminal", &TCustomInstrumentTerminal_Class);
#undef INSTRUMENT_CLASS

// A label that shows a path, shortened in its middle when it does not fit.
class TPathLabelWidget final : public QLabel {
public:
    using QLabel::QLabel;
    // The full path as it was given. The label's own text holds the shortened form, so the Caption
    // binding reads this field and not text().
    QString Path;
    // Keeps the path before shortening it, since Elide reads the field and not its caller's
    // argument.
    void SetPath(const QString& Value) {
        Path = Value;
        Elide();
    }

protected:
    // What fits depends on the width, so a new size shortens again from the full path: a label
    // that grows gets back the letters it had lost.
    void resizeEvent(QResizeEvent* Event) override {
        QLabel::resizeEvent(Event);
        Elide();
    }

private:
    // Works from Path and not from text(), so that repeated shortenings do not add up. The width
    // is raised to at least 1, which covers a label that has not been laid out and is 0 wide.
    void Elide() { setText(fontMetrics().elidedText(Path, Qt::ElideMiddle, std::max(width(), 1))); }
};

// The factory of the widget classes whose constructor takes just a parent. A parent that is no
// widget becomes null in the cast, and the new object then starts without one.
template <class W> QObject* Make(QObject* Parent) {
    return new W(qobject_cast<QWidget*>(Parent));
}

// Fires the event named from a std::function member of the control, while the adapter lives.
template <class W>
void HookNotify(TComponentAdapter& Adapter, W* Control, std::function<void()> W::*Member,
                const QString& Event) {
    // The callback is stored in the control and can outlive the adapter; the guarded pointer turns
    // null when the adapter is destroyed, and the callback then does nothing.
    QPointer<TComponentAdapter> adapter = &Adapter;
    // The assignment replaces whatever callback stood in the member. Where the program or a
    // container may have set one that must go on working, HookNotifyAfter is the one to use.
    Control->*Member = [adapter, Event] {
        // Values set while the form file is read go through the same setters a script uses; the
        // Loading test keeps them from reaching the script as if the user had made the change.
        if (adapter && !adapter->Loading) adapter->FireNotify(Event);
    };
}

// As HookNotify, keeping what the control's owner already set: that runs first, then the
// script's handler (a control the program made and a script reaches keeps its own handler).
template <class W>
void HookNotifyAfter(TComponentAdapter& Adapter, W* Control, std::function<void()> W::*Member,
                     const QString& Event) {
    QPointer<TComponentAdapter> adapter = &Adapter;
    // The old callback is copied into the new one before the assignment overwrites it. Hooking the
    // same member twice would therefore chain both hooks and fire the event twice. The adapter is
    // tested after the earlier callback has run, so one that destroys the adapter is covered too.
    Control->*Member = [adapter, Event, before = Control->*Member] {
        if (before) before();
        if (adapter && !adapter->Loading) adapter->FireNotify(Event);
    };
}

// The relays of the owner-drawn pieces, by the event that paints them.
TOwnerDrawRelay& OwnerDrawRelay(const QString& Event = u"OnDrawItem"_qs) {
    // One map for the whole program, made at the first call. Indexing it with an event that has no
    // relay yet adds an empty one, which tests as false; references handed out stay valid when
    // later events are added, as a std::map does not move its elements.
    static std::map<QString, TOwnerDrawRelay> relays;
    return relays[Event];
}

// The rows of an owner-drawn combo box's list are the script's to paint once it has an
// OnDrawItem handler; without one the combo box draws them as plain texts.
void HookOwnerDraw(TComponentAdapter& Adapter, TXPComboBox* Combo) {
    // The combo box is captured as a plain pointer because the callback is stored in that very
    // combo box; the adapter is a separate object and needs the guard.
    QPointer<TComponentAdapter> adapter = &Adapter;
    Combo->OnDrawItem = [adapter, Combo](QPainter& Canvas, int Index, const QRect& Rect, int State) {
        // Looked up at each paint and not once at hooking, so a handler that the form reader or a
        // script assigns later takes effect with the next row drawn.
        const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnDrawItem"_qs) : nullptr;
        if (!handler || !handler->Assigned() || adapter->Loading) return Combo->DrawItemAsText(Canvas, Index, Rect, State);
        // The relay's unit may still be queued when no script has named it yet.
        if (!OwnerDrawRelay()) MakeDeferredScriptRegistrations();
        // Asked a second time, as the queued registrations need not have supplied a relay. The row
        // is then drawn as text and does not stay blank.
        if (!OwnerDrawRelay()) return Combo->DrawItemAsText(Canvas, Index, Rect, State);
        OwnerDrawRelay()(*adapter, u"OnDrawItem"_qs, Combo, Canvas, Index, Rect, State);
    };
}

// Connects clicks for objects that are Qt buttons and leaves others alone, so HookInstrument can
// call it for any instrument. The adapter is the connection's context object: Qt drops the
// connection when the adapter goes, which is what lets the lambda hold it as a plain pointer.
void HookClicked(TComponentAdapter& Adapter, QObject* Object) {
    if (auto* button = qobject_cast<QAbstractButton*>(Object))
        QObject::connect(button, &QAbstractButton::clicked, &Adapter, [a = &Adapter, button] {
            // The script's OnClick may destroy the button, for instance by freeing its form. The
            // guarded pointer is read again after the event; for a button that is gone the cast
            // below yields null and the modal step is skipped. The modal result is read after the
            // handler too, so one that the handler sets counts.
            QPointer<QAbstractButton> alive = button;
            a->FireNotify(u"OnClick"_qs);
            // A push button's modal result ends the modal script form it stands on.
            if (auto* push = dynamic_cast<TWinXPCustomButton*>(alive.data()))
                EndModalScriptForm(push, push->ModalResult());
        });
}

// A history edit's form that hides (closed, or ended with a modal result) has the edit keep
// its list: with OK the current text is added first, as the form's window going would.
class THistoryFormWatch : public QObject {
public:
    // The watch is a child of the edit, so it is destroyed with it, and Qt then takes its event
    // filter off the form by itself.
    THistoryFormWatch(TXPHistoryEdit* Edit, QWidget* Form)
        : QObject(Edit)
        , FEdit(Edit) {
        Form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The edit's window is asked for at each event: if the edit has been moved to another
        // window, the hiding of the form first watched is no longer its business.
        if (Event->type() == QEvent::Hide && Watched == FEdit->window()) {
            // The result comes from the value stored with the form's adapter. A form without an
            // adapter counts as 0, which is not mrOk and so leaves the current text out of the
            // list.
            const TComponentAdapter* form = FindScriptable(Watched);
            const int64_t result = form ? form->StoredValue(u"ModalResult"_qs).AsInteger() : 0;
            try {
                // Keeping the list can raise, and an exception must not travel out of an event
                // filter into Qt's event loop, so the message is shown here and the form goes on
                // hiding.
                FEdit->FormClosed(result == mrOk ? QDialog::Accepted : QDialog::Rejected);
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            }
        }
        // False passes the event on, so watching does not change how the form itself behaves.
        return false;
    }

private:
    // A plain pointer is enough, because the watch is the edit's child and does not outlast it.
    TXPHistoryEdit* FEdit;
};

void WatchHistoryFormClose(TXPHistoryEdit* Edit, QWidget* Form) {
    // Found by name: the class has no meta-object of its own to be told apart by.
    if (Edit->findChild<QObject*>(u"xpHistoryFormWatch"_qs, Qt::FindDirectChildrenOnly)) return;
    (new THistoryFormWatch(Edit, Form))->setObjectName(u"xpHistoryFormWatch"_qs);
}

// A control whose class stands on a side of its container until told otherwise (a status
// bar at the bottom, a splitter on the left): a form file leaves such a default out.
void DefaultAlign(TComponentAdapter& Adapter, int64_t Align) {
    // A stored Align means that a choice was already made, which the class's default must not
    // overwrite.
    if (!Adapter.StoredValue(u"Align"_qs).IsEmpty()) return;
    // The property is looked up from the control's own script class, so an Align that its class
    // overrides is the one used. Where it is not registered or has no setter, the default is
    // dropped without an error.
    TPropertyInfo* align = FindProperty(Adapter.ScriptClass(), u"Align"_qs);
    if (!align || !align->Setter) return;
    // Goes through the property's setter and not straight to the stored value, so that the default
    // has the same effects as an Align given by a form file or a script.
    std::vector<TScriptValue> args{TScriptValue(Align)};
    align->Setter(&Adapter, Adapter.ScriptClass(), args);
}

TComponentClassInfo& Control(TClass Class, TComponentFactory Factory = {}, TComponentHookup Hookup = {},
                             const QMetaObject* QtClass = nullptr) {
    // Passing an empty factory, as is done for the bases, registers a class that exists to carry
    // properties and events for the classes below it. The returned record lets the caller add what
    // differs, such as IsContainer, Reading or ChildParent.
    TComponentClassInfo& info = RegisterComponentClass(Class, std::move(Factory), std::move(Hookup), QtClass);
    info.IsControl = true;
    return info;
}

template <class W>
void CaptionProperty(TClass Class, QString (W::*Get)() const, void (W::*Set)(const QString&)) {
    // Class and W are given apart because they need not correspond: the script class may be a base
    // with no widget of its own, while W is the C++ type that has the accessors. The accessors are
    // captured as member pointers by value, so nothing of this call needs to outlive it.
    PublishProperty<W, QString>(
        Class, u"Caption"_qs, u"TCaption"_qs, [Get](W* w) { return (w->*Get)(); },
        [Set](W* w, QString v) { (w->*Set)(v); });
}

template <class W>
void IntProperty(TClass Class, const char* Name, int (W::*Get)() const, void (W::*Set)(int)) {
    // The value crosses as a 32-bit integer and no range is tested here; limits are the business
    // of the control's setter.
    PublishProperty<W, int32_t>(
        Class, QString::fromLatin1(Name), u"Integer"_qs, [Get](W* w) { return (w->*Get)(); },
        [Set](W* w, int32_t v) { (w->*Set)(v); });
}

template <class W>
void BoolProperty(TClass Class, const char* Name, bool (W::*Get)() const, void (W::*Set)(bool)) {
    PublishProperty<W, bool>(
        Class, QString::fromLatin1(Name), u"Boolean"_qs, [Get](W* w) { return (w->*Get)(); },
        [Set](W* w, bool v) { (w->*Set)(v); });
}

// A setting whose setter acts differently while the control is read from its form
// file (the control's own Loading flag): the flag follows the form reader for the call.
template <class W, class T = int32_t>
void LoadingAwareProperty(TClass Class, const QString& Name, const QString& Type,
                          std::function<std::type_identity_t<T>(W*)> Get,
                          std::function<void(W*, std::type_identity_t<T>)> Set) {
    // Registered with explicit closures, since the setter needs the adapter's Loading flag as well
    // as the widget. The parameter types of Get and Set are wrapped in type_identity, which takes
    // them out of template deduction and lets callers pass plain lambdas.
    RegisterPropertyEx(
        Class, Name, 0, false,
        [Get](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            // A script can hold on to a component after its widget was destroyed; the access then
            // raises a script error and does not touch the dead object.
            W* w = AdapterOf(self).template ObjectAs<W>();
            if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
            return TScriptType<T>::ToValue(Get(w));
        },
        [Set](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            TComponentAdapter& adapter = AdapterOf(self);
            W* w = adapter.template ObjectAs<W>();
            if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
            // Converted before the flag is touched, so a value of the wrong kind raises with the
            // control unchanged.
            const T v = TScriptType<T>::FromValue(args[0]);
            // The control's flag is borrowed for one call: with the adapter loading, a control
            // whose flag was false sees true during Set and false again afterwards. The old value
            // is put back, not simply false, because the control may itself be in the middle of
            // loading.
            const bool was = w->Loading;
            w->Loading = adapter.Loading;
            try {
                Set(w, v);
            } catch (...) {
                // A setter that refuses its value raises, and without this the control would go on
                // believing that it is being loaded.
                w->Loading = was;
                throw;
            }
            w->Loading = was;
            return TScriptValue();
        },
        Type);
}

// A field of an enumeration type: the type's members are registered, a value outside them
// is refused, a change repaints.
template <class W, class E>
void EnumFieldProperty(TClass Class, const char* Name, const char* Type, const QStringList& Members,
                       E W::*Field) {
    // The names must stand in the order of E's values, counted from 0 without gaps, because the
    // ordinal is cast straight to the enumeration.
    RegisterEnumType(QString::fromLatin1(Type), Members);
    // The highest ordinal allowed: three names give 2, so 0, 1 and 2 pass while 3 and -1 raise.
    const int32_t last = int32_t(Members.size()) - 1;
    PublishProperty<W, int32_t>(
        Class, QString::fromLatin1(Name), QString::fromLatin1(Type),
        [Field](W* w) { return int32_t(w->*Field); },
        [Field, last, Name](W* w, int32_t v) {
            if (v < 0 || v > last)
                throw EScriptError(QStringLiteral("Invalid %1 %2").arg(QLatin1String(Name)).arg(v));
            // The field is written directly, so nothing else would tell the control that its look
            // has changed; hence the update.
            w->*Field = static_cast<E>(v);
            w->update();
        });
}

// Items of a list-like control as a string list object.
template <class W>
void ItemsProperty(TClass Class, const char* Name, QStringList (*Get)(W*),
                   void (*Set)(W*, const QStringList&)) {
    PublishObjectProperty(Class, QString::fromLatin1(Name), u"TStrings"_qs, [Get, Set](TComponentAdapter& a) {
        // The string list object can be kept by a script longer than the control lives. The guard
        // makes such a list read as empty and ignore writes.
        QPointer<QObject> object = a.Object();
        return std::make_unique<TScriptStrings>(
            [object, Get] { return object ? Get(dynamic_cast<W*>(object.data())) : QStringList(); },
            [object, Set](const QStringList& lines) {
                // Set receives the complete new list, not a single change. The cast can yield null
                // if the object is of another class, so the Get and Set functions given here have
                // to cope with a null control.
                if (object) Set(dynamic_cast<W*>(object.data()), lines);
            });
    });
}

// The control's OnPaint member runs the script's OnPaint on the control's painter; while no
// handler is assigned or the form is loading, Otherwise paints (when given).
template <class W>
void HookPaint(TComponentAdapter& Adapter, W* Control, std::function<void(QPainter&)> Otherwise = {}) {
    // Shared by the extended panel, which passes its own painting as Otherwise, and the instrument
    // background plate, which passes none.
    QPointer<TComponentAdapter> adapter = &Adapter;
    Control->OnPaint = [adapter, Control, Otherwise](QPainter& Canvas) {
        // Asked at each paint, so assigning or clearing the handler takes effect with the next
        // repaint. A null handler also stands for an adapter that is gone, which is why the
        // Loading test comes last.
        const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnPaint"_qs) : nullptr;
        if (!handler || !handler->Assigned() || adapter->Loading) {
            if (Otherwise) Otherwise(Canvas);
            return;
        }
        if (!OwnerDrawRelay(u"OnPaint"_qs)) MakeDeferredScriptRegistrations();
        // A control painted as one piece has no index or state to report, so both are 0 and the
        // rectangle is the whole control.
        if (OwnerDrawRelay(u"OnPaint"_qs))
            OwnerDrawRelay(u"OnPaint"_qs)(*adapter, u"OnPaint"_qs, Control, Canvas, 0, Control->rect(), 0);
    };
}

// Declared ahead because the registrars below call or instantiate these before their definitions,
// which stand further down beside related settings.
void RegisterButtonSettings();
void RegisterCaptionPanelAndScrollBoxKeptSettings();
template <class W, class T>
void ReferenceProperty(TClass Class, const char* Name, const char* Type, std::function<T*(W*)> Get,
                       std::function<void(W*, T*)> Set);

void RegisterButtons() {
    // The bases come without a factory: a form cannot create them, but what is published on them
    // is found from the buttons registered below.
    Control(&TWinXPCustomButtonControl_Class);
    Control(&TWinXPCustomButton_Class);
    Control(&TXPCustomBitBtn_Class);
    Control(&TXPCheckControl_Class);
    // Bound to Qt's common button class, so this one property serves the push buttons, check boxes
    // and radio buttons that stand under this script class.
    PublishProperty<QAbstractButton, QString>(
        &TWinXPCustomButtonControl_Class, u"Caption"_qs, u"TCaption"_qs,
        [](QAbstractButton* b) { return b->text(); }, [](QAbstractButton* b, QString v) { b->setText(v); });
    // The script class TWinXPButton has no widget of its own: its forms get a TWinXPCustomButton.
    Control(&TWinXPButton_Class, &Make<TWinXPCustomButton>, &HookClicked);
    // A Help button shows the help context of the nearest of its controls that gives one;
    // script forms have no help file here, so the box says so in place of the topic. Without
    // a help context it clicks as any button. A Close button only closes its form.
    Control(&TXPBitBtn_Class, &Make<TXPBitBtn>, [](TComponentAdapter& Adapter, QObject* Object) {
        // Hooked separately from HookClicked because two kinds of this button can end the click
        // before the script's OnClick is fired.
        auto* button = dynamic_cast<TXPBitBtn*>(Object);
        if (!button) return;
        QObject::connect(button, &QAbstractButton::clicked, &Adapter, [a = &Adapter, button] {
            // Returns without firing OnClick. A button that stands alone is its own window and has
            // no form to close, so its click goes on as an ordinary one.
            if (button->Kind() == bkClose && button->window() != button) return;
            if (button->Kind() == bkHelp)
                for (QWidget* w = button; w; w = w->isWindow() ? nullptr : w->parentWidget())
                    if (TComponentAdapter* control = FindScriptable(w)) {
                        // The walk starts at the button and ends with its window. With HelpContext
                        // 0 on the button, 20 on the panel around it and 5 on the form, the
                        // panel's 20 is shown; an outer control is asked only when the inner ones
                        // give none.
                        const TScriptValue context = control->StoredValue(u"HelpContext"_qs);
                        if (context.IsEmpty() || context.AsInteger() == 0) continue;
                        ShowInfo(QStringLiteral("Help context %1 of %2: script forms have no help file in this "
                                                "installation, so there is no help topic to show.")
                                     .arg(context.AsInteger())
                                     .arg(control->ScriptName()),
                                 QStringLiteral("Help"));
                        // The help message takes the place of the click: OnClick is not fired and
                        // no modal form is ended.
                        return;
                    }
            // The handler may destroy the button, so the modal result is read through the guard,
            // and after the event, so that a result set by the handler is the one that counts.
            QPointer<TXPBitBtn> alive = button;
            a->FireNotify(u"OnClick"_qs);
            if (alive) EndModalScriptForm(alive.data(), alive->ModalResult());
        });
    });
    RegisterButtonSettings();
    Control(&TXPSplitButton_Class, &Make<TXPSplitButton>, [](TComponentAdapter& a, QObject* o) {
        // The ordinary click, with the ending of a modal form, is hooked first; the lines below
        // add what is special to the button's pop-up.
        HookClicked(a, o);
        auto* button = dynamic_cast<TXPSplitButton*>(o);
        HookNotifyAfter(a, button, &TXPSplitButton::OnBeforeShowPopup, u"OnBeforeShowPopup"_qs);
        HookNotifyAfter(a, button, &TXPSplitButton::OnAfterHidePopup, u"OnAfterHidePopup"_qs);
        // The pop-up control hears its own OnEnter as the pop-up opens and OnExit as it closes;
        // one that takes the focus there hears them from its focus, the others from the button.
        const auto fireOnControl = [button](const QString& Event) {
            if (!button->PopupControl() || button->PopupControlTakesFocus()) return;
            if (TComponentAdapter* control = ScriptableOf(button->PopupControl())) control->FireNotify(Event);
        };
        // Kept apart from the button's own two pop-up events: these fire on the adapter of the
        // control being shown, so that control's handlers run, not the button's.
        button->PopupControlEnter = [fireOnControl] { fireOnControl(u"OnEnter"_qs); };
        button->PopupControlExit = [fireOnControl] { fireOnControl(u"OnExit"_qs); };
    });
    PublishEvent(&TXPSplitButton_Class, u"OnBeforeShowPopup"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TXPSplitButton_Class, u"OnAfterHidePopup"_qs, u"TNotifyEvent"_qs);
    Control(&_TWinControl_Class);
    // A radio button tells its click when it becomes checked (by a press, the keyboard's
    // focus or a script) and on a Space release while unchecked, not on every release; what
    // the button already told (a radio group's button its group) hears it first.
    Control(&TXPRadioButton_Class, &Make<TXPRadioButton>, [](TComponentAdapter& a, QObject* o) {
        // The callback found on the button is moved into the new one and called first, so when the
        // script's handler runs the radio group has already heard of the change. The adapter's
        // Loading is not asked here: the Checked binding below passes it into the button for the
        // time of the call.
        QPointer<TComponentAdapter> adapter = &a;
        if (auto* radio = dynamic_cast<TXPRadioButton*>(o))
            radio->OnClick = [adapter, told = std::move(radio->OnClick)] {
                if (told) told();
                if (adapter) adapter->FireNotify(u"OnClick"_qs);
            };
    });
    // Checked by a script, a radio button unchecks the others of its group and fires OnClick;
    // read from the form file it only takes the value.
    LoadingAwareProperty<TXPRadioButton, bool>(
        &TXPRadioButton_Class, u"Checked"_qs, u"Boolean"_qs, [](TXPRadioButton* b) { return b->isChecked(); },
        [](TXPRadioButton* b, bool v) { b->SetChecked(v); });

    Control(&TXPCustomButton_Class);
    Control(&TXPButtonEx_Class, &Make<TXPButtonEx>, [](TComponentAdapter& a, QObject* o) {
        // This button gets the click and, in addition, the mouse entering and leaving it, which
        // its hover pictures go with.
        HookClicked(a, o);
        HookMouseHover(a, o);
    });
    // The pictures come from an image list of the form, by index per state.
    PublishProperty<TXPButtonEx, TScriptValue>(
        &TXPButtonEx_Class, u"Images"_qs, u"TXPImageList"_qs,
        [](TXPButtonEx* b) {
            // The button holds the image list object, while scripts deal in adapters, so the
            // getter looks the adapter up. No list, or a list that no form made, reads as Nothing.
            TComponentAdapter* list = b->Images() ? ScriptableOf(b->Images()) : nullptr;
            return list ? ObjectToVariant(list) : TScriptValue::Nothing();
        },
        [](TXPButtonEx* b, TScriptValue v) {
            // The value may arrive as a reference to a script variable, so it is dereferenced
            // before its kind is tested.
            const TScriptValue& value = v.Deref();
            // Null or empty takes the list away from the button; it is not an error.
            if (value.IsNull() || value.IsEmpty()) return b->SetImages(nullptr);
            TComponentAdapter* list = VariantToComponent(value);
            // Two ways to fail end here alike: a value that is no component, and a component whose
            // object is no image list. Both leave images null and raise below, with the button's
            // present list untouched.
            auto* images = list ? list->ObjectAs<TImageList>() : nullptr;
            if (!images) throw EScriptError(QStringLiteral("Images needs an image list"));
            b->SetImages(images);
        });
    for (auto [name, field] : {std::pair{"BitmapIndex", &TXPButtonEx::BitmapIndex},
                               std::pair{"DownBitmapIndex", &TXPButtonEx::DownBitmapIndex},
                               std::pair{"HotBitmapIndex", &TXPButtonEx::HotBitmapIndex},
                               std::pair{"PressedBitmapIndex", &TXPButtonEx::PressedBitmapIndex},
                               std::pair{"DarkBitmapIndex", &TXPButtonEx::DarkBitmapIndex},
                               std::pair{"LightBitmapIndex", &TXPButtonEx::LightBitmapIndex}})
        FieldProperty<TXPButtonEx, int>(&TXPButtonEx_Class, name, "Integer", field);
    Control(&TXPCustomGraphicButton_Class);
    Control(&TXPGraphicButton_Class, &Make<TXPGraphicButton>);
    CaptionProperty<TXPGraphicButton>(&TXPGraphicButton_Class, &TXPGraphicButton::Caption,
                                      &TXPGraphicButton::SetCaption);
    // IsContainer is what lets a form place other controls inside this one.
    Control(&TXPPanel_Class, &Make<TXPPanel>).IsContainer = true;
    CaptionProperty<TXPPanel>(&TXPPanel_Class, &TXPPanel::Caption, &TXPPanel::SetCaption);
    // The names are in the order of the enumeration, since property values travel as ordinals.
    RegisterEnumType(u"TCaptionPos"_qs, {u"cpTop"_qs, u"cpLeft"_qs, u"cpRight"_qs, u"cpBottom"_qs});
    PublishProperty<TXPPanel, int32_t>(
        &TXPPanel_Class, u"CaptionPos"_qs, u"TCaptionPos"_qs,
        [](TXPPanel* p) { return int32_t{p->CaptionPos()}; },
        [](TXPPanel* p, int32_t v) {
            // Tested before the cast, because a number outside the enumeration would otherwise
            // reach the panel's painting as a position it does not know.
            if (v < cpTop || v > cpBottom)
                throw EScriptError(QStringLiteral("Invalid caption position %1").arg(v));
            p->SetCaptionPos(static_cast<TCaptionPos>(v));
        });
    BoolProperty<TXPPanel>(&TXPPanel_Class, "DrawLines", &TXPPanel::DrawLines, &TXPPanel::SetDrawLines);
    BoolProperty<TXPPanel>(&TXPPanel_Class, "ShowTab", &TXPPanel::ShowTab, &TXPPanel::SetShowTab);
    // The panel paints its own face colour, not the palette's.
    FieldProperty<TXPPanel, TColor>(&TXPPanel_Class, "Color", "TColor", &TXPPanel::Color);
    TComponentClassInfo& scrollBox = Control(
        &TXPScrollBox_Class, [](QObject* p) { return new TXPScrollBox(qobject_cast<QWidget*>(p)); },
        [](TComponentAdapter& a, QObject* o) {
            HookNotify(a, dynamic_cast<TXPScrollBox*>(o), &TXPScrollBox::OnScroll, u"OnScroll"_qs);
        });
    // Its controls go into the contents, which scroll.
    scrollBox.IsContainer = true;
    scrollBox.ChildParent = [](QObject* o) -> QWidget* {
        auto* box = dynamic_cast<TXPScrollBox*>(o);
        // An object that is no scroll box is its own parent for its children, the same as for a
        // container without this function.
        return box ? box->Contents() : qobject_cast<QWidget*>(o);
    };
    PublishEvent(&TXPScrollBox_Class, u"OnScroll"_qs, u"TNotifyEvent"_qs);
    FieldProperty<TXPScrollBox, unsigned>(&TXPScrollBox_Class, "ScrollDelta", "Cardinal",
                                          &TXPScrollBox::ScrollDelta);
    PublishProperty<TXPScrollBox, uint32_t>(
        &TXPScrollBox_Class, u"ScrollDelay"_qs, u"Cardinal"_qs,
        [](TXPScrollBox* b) { return b->ScrollDelay(); },
        [](TXPScrollBox* b, uint32_t v) { b->SetScrollDelay(v); });
    FieldProperty<TXPScrollBox, bool>(&TXPScrollBox_Class, "Transparent", "Boolean",
                                      &TXPScrollBox::Transparent);
    FieldProperty<TXPScrollBox, TColor>(&TXPScrollBox_Class, "Color", "TColor", &TXPScrollBox::Color);
    RegisterCaptionPanelAndScrollBoxKeptSettings();
    RegisterEnumType(u"TBorderStyle"_qs, {u"bsNone"_qs, u"bsSingle"_qs});
    PublishProperty<TXPScrollBox, int32_t>(
        &TXPScrollBox_Class, u"BorderStyle"_qs, u"TBorderStyle"_qs,
        [](TXPScrollBox* b) { return int32_t(b->BorderSingle); },
        [](TXPScrollBox* b, int32_t v) {
            if (v < 0 || v > 1) throw EScriptError(QStringLiteral("Invalid border style %1").arg(v));
            // The box keeps the style as a switch, so the two ordinals map to false and true, and
            // the field has no setter to ask for the repaint.
            b->BorderSingle = v == 1;
            b->update();
        });
    Control(&TXPScrollUpButton_Class);
    Control(&TXPScrollDownButton_Class);
    Control(&TXPMultiButton_Class, &Make<TXPMultiButton>, [](TComponentAdapter& a, QObject* o) {
        auto* buttons = dynamic_cast<TXPMultiButton*>(o);
        if (!buttons) return;
        QPointer<TComponentAdapter> adapter = &a;
        // Not a plain notification: the handler also learns which button was pressed. The
        // arguments follow the event's parameter list, the sender first and then the index.
        buttons->OnButtonClick = [adapter](int Index) {
            if (!adapter || adapter->Loading) return;
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int64_t{Index})};
            adapter->FireEvent(u"OnButtonClick"_qs, args);
        };
    });
    PublishEvent(&TXPMultiButton_Class, u"OnButtonClick"_qs, u"TButtonClickEvent"_qs);
    BoolProperty<TXPMultiButton>(&TXPMultiButton_Class, "MultilineCaption", &TXPMultiButton::MultilineCaption,
                                 &TXPMultiButton::SetMultilineCaption);
    BoolProperty<TXPMultiButton>(&TXPMultiButton_Class, "SmoothDraw", &TXPMultiButton::SmoothDraw,
                                 &TXPMultiButton::SetSmoothDraw);
    ItemsProperty<TXPMultiButton>(
        &TXPMultiButton_Class, "Captions",
        [](TXPMultiButton* b) { return b ? b->Captions().ToStringList() : QStringList(); },
        [](TXPMultiButton* b, const QStringList& lines) {
            if (b) b->SetCaptions(lines);
        });
    Control(
        &TXPSpeedButton_Class, [](QObject* p) { return new TXPSpeedButton(qobject_cast<QWidget*>(p)); },
        &HookClicked);
    Control(&TXPCustomSpeedButton_Class);
    PublishProperty<TXPSpeedButton, QString>(
        &TXPSpeedButton_Class, u"Caption"_qs, u"TCaption"_qs, [](TXPSpeedButton* b) { return b->text(); },
        [](TXPSpeedButton* b, QString v) { b->setText(v); });
    BoolProperty<TXPSpeedButton>(&TXPSpeedButton_Class, "Down", &TXPSpeedButton::Down,
                                 &TXPSpeedButton::SetDown);
    Control(
        &TXPTransButton_Class,
        // A form file names no glyph resource: the button starts without one, and a script
        // gives it one with UpdateGlyph.
        [](QObject* p) { return new TXPTransButton(qobject_cast<QWidget*>(p), QImage(), false); },
        [](TComponentAdapter& a, QObject* o) {
            // The cast names the base type explicitly so that the control and the member pointer
            // agree on one W.
            HookNotify<TXPTransButton>(a, dynamic_cast<TXPTransButton*>(o), &TXPTransButton::OnClick,
                                       u"OnClick"_qs);
        });
    Control(&TXPUpDown_Class, &Make<TXPUpDown>, [](TComponentAdapter& a, QObject* o) {
        auto* buttons = dynamic_cast<TXPUpDown*>(o);
        // Both hooks keep what was set before, so code that already reacts to the arrows goes on
        // working next to the script.
        HookNotifyAfter(a, buttons, &TXPUpDown::OnUpClick, u"OnUpClick"_qs);
        HookNotifyAfter(a, buttons, &TXPUpDown::OnDownClick, u"OnDownClick"_qs);
    });
    PublishEvent(&TXPUpDown_Class, u"OnUpClick"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TXPUpDown_Class, u"OnDownClick"_qs, u"TNotifyEvent"_qs);
    // Kind and Flat size the buttons (32 x 16 horizontal, 16 x 32 vertical), as the form
    // file's later Width and Height may change again.
    EnumProperty<TXPUpDown>(
        &TXPUpDown_Class, "Kind", "TUpDownKind", {u"udkHorizontal"_qs, u"udkVertical"_qs},
        [](TXPUpDown* u) { return int(u->Kind()); }, [](TXPUpDown* u, int v) { u->SetKind(TUpDownKind(v)); });
    BoolProperty<TXPUpDown>(&TXPUpDown_Class, "Flat", &TXPUpDown::Flat, &TXPUpDown::SetFlat);
}

void RegisterExtPanelLooks();

// The collapsible striped panel: its header's expand button, or a script's Expanded,
// collapses it to its header and back; its header buttons tell the script.
void RegisterStripedPanel() {
    using TPanel = TXPCustomStripedPanel;
    // Events and settings are published on the base class, so a panel class added under it later
    // would have them as well; the published class adds just the factory and the hookup.
    const TClass panel = &TXPCustomStripedPanel_Class;
    Control(panel);
    Control(&TXPStripedPanel_Class, &Make<TXPStripedPanel>, [](TComponentAdapter& a, QObject* o) {
        auto* striped = dynamic_cast<TPanel*>(o);
        if (!striped) return;
        QPointer<TComponentAdapter> adapter = &a;
        // Builds one callback for an event name. The panel that calls is ignored, because the
        // adapter already stands for it.
        const auto notify = [adapter](const QString& Event) {
            return [adapter, Event](TPanel*) {
                if (adapter && !adapter->Loading) adapter->FireNotify(Event);
            };
        };
        striped->OnExpandClick = notify(u"OnExpandClick"_qs);
        striped->OnCloseClick = notify(u"OnCloseClick"_qs);
    });
    PublishEvent(panel, u"OnExpandClick"_qs, u"TNotifyEvent"_qs);
    PublishEvent(panel, u"OnCloseClick"_qs, u"TNotifyEvent"_qs);
    CaptionProperty<TPanel>(panel, &TPanel::Caption, &TPanel::SetCaption);
    // A row of the table below. The getter and setter are member pointers, so all five switches
    // are bound by one loop and cannot be bound in differing ways.
    struct TFlag {
        const char* Name;
        bool (TPanel::*Get)() const;
        void (TPanel::*Set)(bool);
    };
    for (const TFlag& flag : {TFlag{"DrawStriped", &TPanel::DrawStriped, &TPanel::SetDrawStriped},
                              TFlag{"AutoCaptionColor", &TPanel::AutoCaptionColor, &TPanel::SetAutoCaptionColor},
                              TFlag{"ShowHeader", &TPanel::ShowHeader, &TPanel::SetShowHeader},
                              TFlag{"ShowCloseButton", &TPanel::ShowCloseButton, &TPanel::SetShowCloseButton},
                              TFlag{"RoundCorners", &TPanel::RoundCorners, &TPanel::SetRoundCorners}})
        BoolProperty<TPanel>(panel, flag.Name, flag.Get, flag.Set);
    for (const auto& [name, get, set] : {std::tuple{"BeginColor", &TPanel::BeginColor, &TPanel::SetBeginColor},
                                         std::tuple{"EndColor", &TPanel::EndColor, &TPanel::SetEndColor}})
        PublishProperty<TPanel, int64_t>(
            panel, QString::fromLatin1(name), u"TColor"_qs, [get = get](TPanel* p) { return int64_t((p->*get)()); },
            [set = set](TPanel* p, int64_t v) { (p->*set)(static_cast<TColor>(v)); });
}

// A status bar's OnCreatePanelClass, before each panel is made: the handler gets the bar and
// TXStatusPanel by reference and may give back that class or one of its kind; anything else
// is refused, and with it the panel.
void AskPanelClass(const QPointer<TComponentAdapter>& Adapter) {
    // A bar whose adapter is gone counts as having no handler, and the panel is then made as
    // usual.
    const TMethodPointer* handler = Adapter ? Adapter->FindEventSlot(u"OnCreatePanelClass"_qs) : nullptr;
    if (!handler || !handler->Assigned() || Adapter->Loading) return;
    // The second argument starts as TXStatusPanel, so a handler that leaves it alone passes the
    // test below.
    std::vector<TScriptValue> args{ObjectToVariant(Adapter.data()),
                                   TScriptValue(GetClassWrapper(&TXStatusPanel_Class))};
    Adapter->FireEvent(u"OnCreatePanelClass"_qs, args);
    // FireEvent leaves the changed value of a var parameter in the vector, so the answer is read
    // from the same slot the default was put in.
    const TClass given = VariantToClass(args[1]);
    // Raising here, inside the callback that runs ahead of the panel's making, is what keeps the
    // panel from being made.
    if (!given || !given->InheritsFrom(&TXStatusPanel_Class))
        throw EScriptError(
            QStringLiteral("OnCreatePanelClass of %1 gave %2, not a TXStatusPanel class")
                .arg(Adapter->ScriptName(), given ? given->ClassName() : QStringLiteral("no class")));
}

void RegisterGroupsAndPanels() {
    Control(&TXPCheckBoxesControl_Class, &Make<TXPCheckBoxesControl>);
    BoolProperty<TXPCheckBoxesControl>(&TXPCheckBoxesControl_Class, "AutoSize",
                                       &TXPCheckBoxesControl::AutoSize, &TXPCheckBoxesControl::SetAutoSize);
    // Captions of the boxes, one a line: a form file lists them as it lists a group's items.
    ItemsProperty<TXPCheckBoxesControl>(
        &TXPCheckBoxesControl_Class, "Captions",
        [](TXPCheckBoxesControl* c) {
            QStringList lines;
            // The loop condition tests the control as well, so a missing one gives an empty list.
            for (int i = 0; c && i < c->Count(); ++i)
                lines << c->Items(i)->Caption();
            return lines;
        },
        [](TXPCheckBoxesControl* c, const QStringList& lines) {
            if (!c) return;
            // The update bracket joins the removals and additions into one change of the control,
            // so no half-filled state is laid out between them.
            c->BeginUpdate();
            // Removes from the end, so that the index passed is valid at each step. The boxes are
            // made anew, and a state such as being checked is not carried over from the old ones.
            while (c->Count() > 0)
                c->Delete(c->Count() - 1);
            for (const QString& line : lines)
                c->Add(line);
            c->EndUpdate();
        });
    RegisterComponentClass(&TXPCheckBoxItem_Class);
    RegisterComponentClass(&TXPCheckBoxItems_Class);
    Control(&TXPCustomGroupBox_Class).IsContainer = true;
    CaptionProperty<TXPCustomGroupBox>(&TXPCustomGroupBox_Class, &TXPCustomGroupBox::Caption,
                                       &TXPCustomGroupBox::SetCaption);
    Control(&TXPGroupBox_Class, &Make<TXPGroupBox>).IsContainer = true;
    Control(&TXPCustomRadioGroup_Class).IsContainer = true;
    Control(&TXPRadioGroup_Class, &Make<TXPRadioGroup>, [](TComponentAdapter& a, QObject* o) {
        // The member belongs to the base class, so the template argument and the cast both name
        // it; with the derived type on one side the two deductions of W would not agree.
        HookNotify<TXPCustomRadioGroup>(a, dynamic_cast<TXPCustomRadioGroup*>(o),
                                        &TXPCustomRadioGroup::OnClick, u"OnClick"_qs);
    });
    // A form file writes ItemIndex before Items: the index is kept until the items are read.
    Control(&TXPCustomRadioGroup_Class).Reading = [](QObject* o, bool reading) {
        auto* group = dynamic_cast<TXPCustomRadioGroup*>(o);
        // BeginRead and EndRead have to come in pairs, which holds as long as the reader calls
        // this once with true and once with false. With ItemIndex 2 read ahead of three items, the
        // group does not yet have an item 2 to select; the choice is made at EndRead.
        if (!group) return;
        if (reading)
            group->BeginRead();
        else
            group->EndRead();
    };
    IntProperty<TXPCustomRadioGroup>(&TXPCustomRadioGroup_Class, "ItemIndex", &TXPCustomRadioGroup::ItemIndex,
                                     &TXPCustomRadioGroup::SetItemIndex);
    IntProperty<TXPCustomRadioGroup>(&TXPCustomRadioGroup_Class, "Columns", &TXPCustomRadioGroup::Columns,
                                     &TXPCustomRadioGroup::SetColumns);
    ItemsProperty<TXPCustomRadioGroup>(
        &TXPCustomRadioGroup_Class, "Items",
        [](TXPCustomRadioGroup* g) { return g ? g->Items().ToStringList() : QStringList(); },
        [](TXPCustomRadioGroup* g, const QStringList& lines) {
            if (g) g->SetItems(lines);
        });
    RegisterComponentClass(&TCompressedBitmap_Class);
    RegisterComponentClass(&TXPImageList_Class, [](QObject* p) { return new TXPImageList(p); });
    Control(&TXPCustomExtPanel_Class).IsContainer = true;
    // The fallback given to HookPaint is the panel's own drawing by Kind, so the panel looks as
    // usual until a script assigns OnPaint, and again after the handler is taken away.
    Control(&TXPExtPanel_Class, &Make<TXPExtPanel>, [](TComponentAdapter& Adapter, QObject* Object) {
        if (auto* panel = dynamic_cast<TXPExtPanel*>(Object))
            HookPaint(Adapter, panel, [panel](QPainter& Canvas) { panel->PaintKind(Canvas); });
    }).IsContainer = true;
    // The card kind draws the caption; the other kinds keep it for it.
    PublishProperty<TXPExtPanel, QString>(
        &TXPExtPanel_Class, u"Caption"_qs, u"TCaption"_qs, [](TXPExtPanel* p) { return p->Caption; },
        [](TXPExtPanel* p, QString v) { p->SetCaption(v); });
    PublishContainerAutoSize(&TXPExtPanel_Class);
    PublishEvent(&TXPExtPanel_Class, u"OnPaint"_qs, u"TNotifyEvent"_qs);
    RegisterStripedPanel();
    PublishProperty<TXPExtPanel, int32_t>(
        &TXPExtPanel_Class, u"Kind"_qs, u"TXPExtPanelKind"_qs,
        [](TXPExtPanel* p) { return int32_t{p->Kind()}; },
        [](TXPExtPanel* p, int32_t v) {
            // The two ends of the enumeration bound the ordinals; a kind added after the last one
            // must move this limit.
            if (v < epkBackground || v > epkVerticalWavy)
                throw EScriptError(QStringLiteral("Invalid panel kind %1").arg(v));
            p->SetKind(static_cast<TXPExtPanelKind>(v));
        });
    IntProperty<TXPExtPanel>(&TXPExtPanel_Class, "BorderWidth", &TXPExtPanel::BorderWidth,
                             &TXPExtPanel::SetBorderWidth);
    RegisterExtPanelLooks();
    // A psOwnerDraw panel is the script's OnDrawPanel to paint.
    Control(&TXStatusBar_Class, &Make<TXStatusBar>, [](TComponentAdapter& Adapter, QObject* Object) {
        auto* bar = dynamic_cast<TXStatusBar*>(Object);
        if (!bar) return;
        // Runs at hooking, before the form file's own Align is read, which can still move the bar
        // to another side.
        DefaultAlign(Adapter, alBottom);
        HookNotify(Adapter, bar, &TXStatusBar::OnResize, u"OnResize"_qs);
        // The event named here is one that the hook above already raises from the bar itself.
        KeepOwnScriptEvents(bar, {u"OnResize"_qs});
        // The bar shows a hint itself unless the script handles OnHint.
        QPointer<TComponentAdapter> hinted = &Adapter;
        // The callback has to be complete in itself: once it is set, the bar's own display happens
        // only if it is called from here. During loading, and for a handler that is not assigned,
        // the bar shows the hint.
        bar->OnHint = [hinted, bar] {
            const TMethodPointer* handler = hinted ? hinted->FindEventSlot(u"OnHint"_qs) : nullptr;
            if (handler && handler->Assigned() && !hinted->Loading)
                hinted->FireNotify(u"OnHint"_qs);
            else
                bar->DisplayHint();
        };
        QPointer<TComponentAdapter> adapter = &Adapter;
        bar->OnCreatePanelClass = [adapter] { AskPanelClass(adapter); };
        // There is no fallback drawing: without a handler, during loading or without a relay,
        // nothing is added to what the bar has already painted.
        bar->OnDrawPanel = [adapter, bar](QPainter& Canvas, int Index, const QRect& Rect) {
            const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnDrawPanel"_qs) : nullptr;
            if (!handler || !handler->Assigned() || adapter->Loading) return;
            if (!OwnerDrawRelay(u"OnDrawPanel"_qs)) MakeDeferredScriptRegistrations();
            if (OwnerDrawRelay(u"OnDrawPanel"_qs))
                OwnerDrawRelay(u"OnDrawPanel"_qs)(*adapter, u"OnDrawPanel"_qs, bar, Canvas, Index, Rect, 0);
        };
    });
    PublishEvent(&TXStatusBar_Class, u"OnDrawPanel"_qs, u"TDrawPanelEvent"_qs);
    // The third member of a parameter description is true where the handler may change the value.
    // Here that is the class, which AskPanelClass reads back after the event; the bar itself is
    // passed just for reading.
    RegisterEventType(u"TSBCreatePanelClassEvent"_qs,
                      TScriptSignature{{TParamDesc{u"TCustomStatusBar"_qs, 4, false, false},
                                        TParamDesc{u"TStatusPanelClass"_qs, 4, true, false}},
                                       {},
                                       mkMethod,
                                       {}});
    PublishEvent(&TXStatusBar_Class, u"OnCreatePanelClass"_qs, u"TSBCreatePanelClassEvent"_qs);
    PublishEvent(&TXStatusBar_Class, u"OnHint"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TXStatusBar_Class, u"OnResize"_qs, u"TNotifyEvent"_qs);
    BoolProperty<TXStatusBar>(&TXStatusBar_Class, "AutoHint", &TXStatusBar::AutoHint, &TXStatusBar::SetAutoHint);
    BoolProperty<TXStatusBar>(&TXStatusBar_Class, "UseSystemFont", &TXStatusBar::UseSystemFont,
                              &TXStatusBar::SetUseSystemFont);
    IntProperty<TXStatusBar>(&TXStatusBar_Class, "BorderWidth", &TXStatusBar::BorderWidth,
                             &TXStatusBar::SetBorderWidth);
    BoolProperty<TXStatusBar>(&TXStatusBar_Class, "SimplePanel", &TXStatusBar::SimplePanel,
                              &TXStatusBar::SetSimplePanel);
    BoolProperty<TXStatusBar>(&TXStatusBar_Class, "SizeGrip", &TXStatusBar::SizeGrip, &TXStatusBar::SetSizeGrip);
    // The bar's own BiDiMode turns ParentBiDiMode off; the form keeps no mode of its own, so
    // ParentBiDiMode is remembered only. DoubleBuffered is the widget's own: painting is
    // always buffered here, so ParentDoubleBuffered is remembered only too.
    EnumProperty<TXStatusBar>(
        &TXStatusBar_Class, "BiDiMode", "TBiDiMode",
        {u"bdLeftToRight"_qs, u"bdRightToLeft"_qs, u"bdRightToLeftNoAlign"_qs, u"bdRightToLeftReadingOnly"_qs},
        [](TXStatusBar* b) { return int(b->BiDiMode()); },
        [](TXStatusBar* b, int v) {
            b->SetBiDiMode(TBiDiMode(v));
            if (TComponentAdapter* a = FindScriptable(b)) a->SetStoredValue(u"ParentBiDiMode"_qs, TScriptValue(false));
        });
    PublishStoredProperty(&TXStatusBar_Class, u"ParentBiDiMode"_qs, u"Boolean"_qs, TScriptValue(true));
    PublishStoredProperty(&TXStatusBar_Class, u"ParentDoubleBuffered"_qs, u"Boolean"_qs, TScriptValue(true));
    PublishProperty<TXStatusBar, QString>(
        &TXStatusBar_Class, u"SimpleText"_qs, u"string"_qs, [](TXStatusBar* b) { return b->SimpleText(); },
        [](TXStatusBar* b, QString v) { b->SetSimpleText(v); });
    ItemsProperty<TXStatusBar>(
        &TXStatusBar_Class, "PanelTexts",
        [](TXStatusBar* b) {
            QStringList lines;
            // As with the check boxes, a missing bar ends the loop at once and the list is empty.
            for (int i = 0; b && i < b->PanelCount(); ++i)
                lines << b->Panels(i)->Text();
            return lines;
        },
        [](TXStatusBar* b, const QStringList& lines) {
            if (!b) return;
            // Deletes from the last panel backwards, so the remaining indexes do not shift under
            // the loop. Assigning the texts replaces the panels themselves, not just their
            // captions.
            while (b->PanelCount() > 0)
                b->DeletePanel(b->PanelCount() - 1);
            for (const QString& line : lines)
                b->AddPanel(120, line);
        });
    RegisterComponentClass(&TXStatusPanel_Class);
    RegisterComponentClass(&TXStatusPanels_Class);
}

// A progress bar's orientation: a form file's size is already the turned one, so only a
// script's change swaps the sides.
template <class W> void ProgressOrientation(TClass Class) {
    // Used for the themed progress bar and the instrument one alike, so W must offer Loading,
    // Orientation and SetOrientation. A script that turns a bar of 200 by 20 gets one of 20 by
    // 200; a form file that stores a vertical bar already says 20 by 200, and turning it again
    // would lay it flat.
    RegisterEnumType(u"TProgressBarOrientation"_qs, {u"pbHorizontal"_qs, u"pbVertical"_qs});
    LoadingAwareProperty<W>(
        Class, u"Orientation"_qs, u"TProgressBarOrientation"_qs, [](W* b) { return int32_t(b->Orientation()); },
        [](W* b, int32_t v) {
            if (v != pbHorizontal && v != pbVertical)
                throw EScriptError(QStringLiteral("Invalid progress bar orientation %1").arg(v));
            b->SetOrientation(TProgressBarOrientation(v));
        });
}

void RegisterRanges() {
    Control(&TXPProgressBar_Class, &Make<TXPProgressBar>);
    IntProperty<TXPProgressBar>(&TXPProgressBar_Class, "Min", &TXPProgressBar::Min, &TXPProgressBar::SetMin);
    IntProperty<TXPProgressBar>(&TXPProgressBar_Class, "Max", &TXPProgressBar::Max, &TXPProgressBar::SetMax);
    IntProperty<TXPProgressBar>(&TXPProgressBar_Class, "Position", &TXPProgressBar::Position,
                                &TXPProgressBar::SetPosition);
    // Registered as plain 32-bit value, like the limits above; what a step beyond the range does
    // is decided in the bar.
    PublishProperty<TXPProgressBar, int32_t>(
        &TXPProgressBar_Class, u"Step"_qs, u"Integer"_qs, [](TXPProgressBar* b) { return b->Step(); },
        [](TXPProgressBar* b, int32_t v) { b->SetStep(v); });
    BoolProperty<TXPProgressBar>(&TXPProgressBar_Class, "Smooth", &TXPProgressBar::Smooth, &TXPProgressBar::SetSmooth);
    ProgressOrientation<TXPProgressBar>(&TXPProgressBar_Class);
    Control(&TCustomXPScrollBar_Class);
    Control(
        &TXPScrollBar_Class, [](QObject* p) { return new TXPScrollBar(qobject_cast<QWidget*>(p)); },
        [](TComponentAdapter& a, QObject* o) {
            auto* bar = dynamic_cast<TXPScrollBar*>(o);
            // OnChange tells that the position has changed, while OnScroll below is asked during
            // the scroll and may still alter where it goes.
            HookNotify<TXPScrollBar>(a, bar, &TXPScrollBar::OnChange, u"OnChange"_qs);
            if (!bar) return;
            // The script's OnScroll sees each scroll code and may change the new position.
            QPointer<TComponentAdapter> adapter = &a;
            bar->OnScroll = [adapter](TScrollCode Code, int& Position) {
                if (!adapter || adapter->Loading) return;
                // The scroll code goes in as its ordinal and the position as the value the bar
                // proposes.
                std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int32_t(Code)),
                                               TScriptValue(int32_t(Position))};
                adapter->FireEvent(u"OnScroll"_qs, args);
                // The bar goes on with whatever stands in the slot after the event. With no
                // handler the slot still has the proposed position, so the scroll runs as if the
                // event were not there. The value is dereferenced because a var parameter may come
                // back as a reference.
                Position = int(args[2].Deref().AsInteger());
            };
        });
    // The order has to match TScrollCode, as the hook above casts the code to its ordinal without
    // a table between them.
    RegisterEnumType(u"TScrollCode"_qs, {u"scLineUp"_qs, u"scLineDown"_qs, u"scPageUp"_qs, u"scPageDown"_qs,
                                         u"scPosition"_qs, u"scTrack"_qs, u"scTop"_qs, u"scBottom"_qs,
                                         u"scEndScroll"_qs});
    RegisterEventType(u"TScrollEvent"_qs, TScriptSignature{{TParamDesc{u"TObject"_qs, 4, false, false},
                                                            TParamDesc{u"TScrollCode"_qs, 1, false, false},
                                                            TParamDesc{u"Integer"_qs, 4, true, false}},
                                                           {},
                                                           mkMethod,
                                                           {}});
    PublishEvent(&TCustomXPScrollBar_Class, u"OnScroll"_qs, u"TScrollEvent"_qs);
    // Published on the custom base but typed as TXPScrollBar: the base has no widget of its own,
    // and the live object behind a script's scroll bar is what gets cast.
    PublishProperty<TXPScrollBar, int32_t>(
        &TCustomXPScrollBar_Class, u"Position"_qs, u"Integer"_qs,
        [](TXPScrollBar* b) { return b->Position(); }, [](TXPScrollBar* b, int32_t v) { b->SetPosition(v); });
    PublishProperty<TXPScrollBar, int32_t>(
        &TCustomXPScrollBar_Class, u"Max"_qs, u"Integer"_qs, [](TXPScrollBar* b) { return b->Max(); },
        [](TXPScrollBar* b, int32_t v) { b->SetMax(v); });
    IntProperty<TXPScrollBar>(&TCustomXPScrollBar_Class, "Min", &TXPScrollBar::Min, &TXPScrollBar::SetMin);
    IntProperty<TXPScrollBar>(&TCustomXPScrollBar_Class, "PageSize", &TXPScrollBar::PageSize,
                              &TXPScrollBar::SetPageSize);
    // The steps are the class library's scroll increments, 1 to 32767.
    for (const bool large : {false, true})
        PublishProperty<TXPScrollBar, int32_t>(
            &TCustomXPScrollBar_Class, large ? u"LargeChange"_qs : u"SmallChange"_qs, u"TScrollBarInc"_qs,
            [large](TXPScrollBar* b) { return large ? b->LargeChange : b->SmallChange; },
            [large](TXPScrollBar* b, int32_t v) {
                if (v < 1 || v > 32767) throw EScriptError(QStringLiteral("Invalid scroll step %1").arg(v));
                (large ? b->LargeChange : b->SmallChange) = v;
            });
    RegisterEnumType(u"TScrollBarKind"_qs, {u"sbHorizontal"_qs, u"sbVertical"_qs});
    PublishProperty<TXPScrollBar, int32_t>(
        &TCustomXPScrollBar_Class, u"Kind"_qs, u"TScrollBarKind"_qs, [](TXPScrollBar* b) { return int32_t(b->Kind()); },
        [](TXPScrollBar* b, int32_t v) {
            // The range is tested on the ordinal, before the cast, so an unknown kind raises and
            // the bar keeps its direction.
            if (v < sbHorizontal || v > sbVertical) throw EScriptError(QStringLiteral("Invalid scroll bar kind %1").arg(v));
            b->SetKind(static_cast<TScrollBarKind>(v));
        });
    PublishEvent(&TCustomXPScrollBar_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
    // Aligned to the top or bottom a scroll bar lies horizontally, to the left or right
    // vertically; the layout of the controls' own Align does the rest.
    if (TPropertyInfo* align = FindProperty(&TWinControl_Class, u"Align"_qs); align && align->Setter)
        RegisterProperty(
            &TCustomXPScrollBar_Class, u"Align"_qs, align->Getter,
            [setter = align->Setter](TScriptable* self, TClass cls, TScriptArgs args) {
                // The inherited setter runs first, so a value it refuses by raising leaves the
                // direction alone. Its closure was copied when this property was registered, which
                // needs Align to be on TWinControl by then; otherwise this override is not made at
                // all.
                const TScriptValue result = setter(self, cls, args);
                auto* bar = AdapterOf(self).ObjectAs<TXPScrollBar>();
                const int64_t side = args[0].Deref().AsInteger();
                // Four sides decide the direction. Other values, such as alNone, leave Kind as it
                // was.
                if (bar && (side == alTop || side == alBottom)) bar->SetKind(sbHorizontal);
                if (bar && (side == alLeft || side == alRight)) bar->SetKind(sbVertical);
                return result;
            },
            align->TypeName);
    Control(
        &TXPTrackBar_Class, [](QObject* p) { return new TXPTrackBar(qobject_cast<QWidget*>(p)); },
        [](TComponentAdapter& a, QObject* o) {
            HookNotify<TXPTrackBar>(a, dynamic_cast<TXPTrackBar*>(o), &TXPTrackBar::OnChange, u"OnChange"_qs);
            // The keys that move the track bar are left on the widget as a dynamic property, a
            // list of key codes. The property's name is an agreement with the code that reads it,
            // so it cannot be changed on one side alone.
            QVariantList keys;
            for (int key : TXPTrackBar::StepKeys())
                keys << key;
            o->setProperty("scriptOwnKeyDowns", keys);
        });
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "Min", &TXPTrackBar::Min, &TXPTrackBar::SetMin);
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "Max", &TXPTrackBar::Max, &TXPTrackBar::SetMax);
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "Position", &TXPTrackBar::Position,
                             &TXPTrackBar::SetPosition);
    PublishEvent(&TXPTrackBar_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
    for (auto [name, field] :
         {std::pair{"Frequency", &TXPTrackBar::Frequency}, std::pair{"LineSize", &TXPTrackBar::LineSize},
          std::pair{"PageSize", &TXPTrackBar::PageSize}, std::pair{"SelStart", &TXPTrackBar::SelStart},
          std::pair{"SelEnd", &TXPTrackBar::SelEnd}})
        FieldProperty<TXPTrackBar, int>(&TXPTrackBar_Class, name, "Integer", field);
    FieldProperty<TXPTrackBar, bool>(&TXPTrackBar_Class, "SliderVisible", "Boolean",
                                     &TXPTrackBar::SliderVisible);
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "ThumbLength", &TXPTrackBar::ThumbLength,
                             &TXPTrackBar::SetThumbLength);
    // Manual ticks (SetTick) show with TickStyle tsManual.
    EnumFieldProperty<TXPTrackBar, TTickStyle>(&TXPTrackBar_Class, "TickStyle", "TTickStyle",
                                               {u"tsNone"_qs, u"tsAuto"_qs, u"tsManual"_qs},
                                               &TXPTrackBar::TickStyle);
    // As with TickStyle, the names follow the enumeration's order, since the helper casts the
    // ordinal and takes the highest one from the length of this list.
    EnumFieldProperty<TXPTrackBar, TTickMark>(&TXPTrackBar_Class, "TickMarks", "TTickMark",
                                              {u"tmBottomRight"_qs, u"tmTopLeft"_qs, u"tmBoth"_qs},
                                              &TXPTrackBar::TickMarks);
    EnumFieldProperty<TXPTrackBar, TPositionToolTip>(
        &TXPTrackBar_Class, "PositionToolTip", "TPositionToolTip",
        {u"ptNone"_qs, u"ptTop"_qs, u"ptLeft"_qs, u"ptBottom"_qs, u"ptRight"_qs},
        &TXPTrackBar::PositionToolTip);
    RegisterEnumType(u"TTrackBarOrientation"_qs, {u"trHorizontal"_qs, u"trVertical"_qs});
    PublishProperty<TXPTrackBar, int32_t>(
        &TXPTrackBar_Class, u"Orientation"_qs, u"TTrackBarOrientation"_qs,
        [](TXPTrackBar* t) { return int32_t{t->Orientation()}; },
        [](TXPTrackBar* t, int32_t v) {
            // Unlike the tick settings, the orientation has a setter in the control, so it is
            // tested by hand here and not bound as a bare field.
            if (v < trHorizontal || v > trVertical)
                throw EScriptError(QStringLiteral("Invalid orientation %1").arg(v));
            t->SetOrientation(static_cast<TTrackBarOrientation>(v));
        });
}

// An enumeration kept in the control's stored values, refused outside 0..Highest.
void StoredEnumProperty(TClass Class, const QString& AName, const QString& AType, int64_t ADefault,
                        int64_t AHighest, std::function<void(QWidget*, int64_t)> AApply = {}) {
    // The value lives in the adapter and not in the widget, for settings that the control has no
    // member for. BevelOuter below, with 3 as the highest ordinal, takes 0 to 3, and 4 raises
    // "Invalid TBevelCut 4".
    RegisterProperty(
        Class, AName,
        [AName, ADefault](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            const TScriptValue v = AdapterOf(self).StoredValue(AName);
            // An empty stored value means that none was set. The default is answered but not
            // stored, so a default stays distinguishable from a choice.
            return v.IsEmpty() ? TScriptValue(ADefault) : v;
        },
        [AName, AType, AHighest, AApply](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            const int64_t value = args[0].Deref().AsInteger();
            if (value < 0 || value > AHighest)
                throw EScriptError(QStringLiteral("Invalid %1 %2").arg(AType).arg(value));
            // Stored first and applied second. AApply runs on assignment only, not for the
            // default, so the default has to describe the state a fresh widget is in anyway.
            AdapterOf(self).SetStoredValue(AName, TScriptValue(value));
            // The value is kept even when the widget is gone or the setting has no effect to
            // apply.
            if (auto* widget = AdapterOf(self).ObjectAs<QWidget>(); widget && AApply) AApply(widget, value);
            return TScriptValue();
        },
        AType);
}

// The 3-D frame switch and the input-method settings every edit's form file may carry.
// Ctl3D is kept for the form file (the looks draw the frame themselves); an own Ctl3D stops
// following the parent, as ParentCtl3D says. ImeMode imDisable keeps input methods away
// from the edit; the other modes leave them to the desktop, and ImeName (the input method
// to switch to) is kept only: the desktop, not the program, chooses the input method.
const TMetaClass TControlScrollBar_Class("TControlScrollBar", &TPersistent_Class);

// A scroll bar setting of the scroll box (HorzScrollBar, VertScrollBar): the box shows no
// scroll bars, so a form file's values are kept with the box under the bar's name.
class TKeptScrollBarSettings final : public TScriptable {
public:
    // One object stands for one of the two bars. It holds no values itself: it knows the box and
    // the bar's name, so two such objects made for the same bar show the same settings.
    TKeptScrollBarSettings(TComponentAdapter& ABox, QString ABar)
        : FBox(&ABox)
        , FBar(std::move(ABar)) {}
    TClass ScriptClass() const override { return &TControlScrollBar_Class; }
    TComponentAdapter& Box() const {
        // A script may keep the settings object after the box is destroyed. Reading or writing
        // then raises, as there is nowhere left to keep a value.
        if (!FBox) throw EScriptError(QStringLiteral("The scroll box is gone"));
        return *FBox;
    }
    // Joins the bar and the setting, as in "HorzScrollBar.Range". The dot keeps these entries
    // apart from the box's own stored values and the two bars apart from each other.
    QString Key(const QString& AName) const { return FBar + u'.' + AName; }

private:
    QPointer<TComponentAdapter> FBox;
    QString FBar;
};

void RegisterKeptScrollBars(TClass ABox) {
    // Registered before the properties below, which are attached to it.
    RegisterScriptClass(&TControlScrollBar_Class);
    struct TSetting {
        const char* Name;
        const char* Type;
        TScriptValue Default;
    };
    for (const TSetting& setting : {TSetting{"Visible", "Boolean", TScriptValue(true)},
                                    TSetting{"Range", "Integer", TScriptValue(int64_t{0})},
                                    TSetting{"Increment", "TScrollBarInc", TScriptValue(int64_t{8})},
                                    TSetting{"Position", "Integer", TScriptValue(int64_t{0})},
                                    TSetting{"Margin", "Word", TScriptValue(int64_t{0})},
                                    TSetting{"Tracking", "Boolean", TScriptValue(false)},
                                    TSetting{"Smooth", "Boolean", TScriptValue(false)},
                                    TSetting{"Size", "Integer", TScriptValue(int64_t{0})},
                                    TSetting{"ButtonSize", "Integer", TScriptValue(int64_t{0})}}) {
        // Copied into the closures by value, because the table row is gone once the loop has
        // ended.
        const QString name = QString::fromLatin1(setting.Name);
        auto bar = [](TScriptable* self) -> TKeptScrollBarSettings& {
            // Self is the settings object here and not a component adapter, so AdapterOf does not
            // apply; the cast checks that the call came through one of the two bars.
            auto* kept = dynamic_cast<TKeptScrollBarSettings*>(self);
            if (!kept) throw EScriptError(QStringLiteral("A scroll bar's settings expected"));
            return *kept;
        };
        RegisterProperty(
            &TControlScrollBar_Class, name,
            [name, bar, initial = setting.Default](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                const TKeptScrollBarSettings& kept = bar(self);
                // The property closures are shared by both bars. Which of them is meant comes out
                // of the object, through its key, and not out of the property.
                const TScriptValue v = kept.Box().StoredValue(kept.Key(name));
                return v.IsEmpty() ? initial : v;
            },
            [name, bar](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                const TKeptScrollBarSettings& kept = bar(self);
                // The plain value is stored, not a reference to the script's variable, so a later
                // change of that variable does not alter the setting.
                kept.Box().SetStoredValue(kept.Key(name), args[0].Deref());
                return TScriptValue();
            },
            QString::fromLatin1(setting.Type));
    }
    for (const QString& which : {u"HorzScrollBar"_qs, u"VertScrollBar"_qs})
        PublishObjectProperty(ABox, which, u"TControlScrollBar"_qs, [which](TComponentAdapter& a) {
            // The bar's name is captured by value, since the loop's string does not outlive the
            // registration.
            return std::make_unique<TKeptScrollBarSettings>(a, which);
        });
}

// The caption-tab panel paints its whole face itself (colour, tab, lines), so the bevels,
// border and caption alignment of the panel class it stands for change nothing it shows: a
// form file's values are kept. The scroll box scrolls by its arrow buttons, never by scroll
// bars, whatever AutoScroll and scroll bar settings a form file gives; it keeps the size it is
// given.
void RegisterCaptionPanelAndScrollBoxKeptSettings() {
    const TClass panel = &TXPPanel_Class;
    StoredEnumProperty(panel, u"BevelOuter"_qs, u"TBevelCut"_qs, 2, 3);
    StoredEnumProperty(panel, u"BevelInner"_qs, u"TBevelCut"_qs, 0, 3);
    StoredEnumProperty(panel, u"BorderStyle"_qs, u"TBorderStyle"_qs, 0, 1);
    // taCenter serves twice here: as the default and, being the last of the three alignments, as
    // the highest ordinal that is accepted.
    StoredEnumProperty(panel, u"Alignment"_qs, u"TAlignment"_qs, taCenter, taCenter);
    PublishStoredProperty(panel, u"BevelWidth"_qs, u"Integer"_qs, TScriptValue(int64_t{1}));
    PublishStoredProperty(panel, u"BorderWidth"_qs, u"Integer"_qs, TScriptValue(int64_t{0}));
    PublishStoredProperty(&TXPScrollBox_Class, u"AutoScroll"_qs, u"Boolean"_qs, TScriptValue(false));
    PublishStoredProperty(&TXPScrollBox_Class, u"AutoSize"_qs, u"Boolean"_qs, TScriptValue(false));
    RegisterKeptScrollBars(&TXPScrollBox_Class);
}

void RegisterEditInputProperties(TClass Edit) {
    RegisterEnumType(u"TImeMode"_qs, {u"imDisable"_qs, u"imClose"_qs, u"imOpen"_qs, u"imDontCare"_qs,
                                      u"imSAlpha"_qs, u"imAlpha"_qs, u"imHira"_qs, u"imSKata"_qs,
                                      u"imKata"_qs, u"imChinese"_qs, u"imSHanguel"_qs, u"imHanguel"_qs});
    // Positions in the list above, counted from 0: imDisable is the first, imDontCare the fourth
    // and imHanguel the last of the twelve. A name put into that list moves these numbers.
    constexpr int64_t imDisable = 0, imDontCare = 3, imHanguel = 11;
    auto stored = [](TScriptable* self, const QString& AName, const TScriptValue& ADefault) {
        // Tells a value that was never set from one set to false, which an ordinary read with a
        // conversion to Boolean would not.
        const TScriptValue v = AdapterOf(self).StoredValue(AName);
        return v.IsEmpty() ? ADefault : v;
    };
    auto ctl3D = [stored](TScriptable* self) -> TScriptValue {
        // Following the parent is the default, so an edit that was given neither setting goes on
        // to the search below.
        if (!stored(self, u"ParentCtl3D"_qs, TScriptValue(true)).AsBoolean())
            return stored(self, u"Ctl3D"_qs, TScriptValue(true));
        // The nearest container with its own setting, else the form's default.
        auto* widget = AdapterOf(self).ObjectAs<QWidget>();
        // A container counts when it has a Ctl3D and its ParentCtl3D is stored as false. One that
        // follows its own parent is passed over and the search goes on outward: with the panel
        // following and the form set to false by itself, the edit reads false.
        for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
            if (TComponentAdapter* a = ScriptableOf(w)) {
                const TScriptValue own = a->StoredValue(u"Ctl3D"_qs);
                const TScriptValue follows = a->StoredValue(u"ParentCtl3D"_qs);
                if (!own.IsEmpty() && !follows.IsEmpty() && !follows.AsBoolean()) return own;
            }
        // Reached when no container has a setting of its own, and also when the edit has no widget
        // or no parent.
        return TScriptValue(true);
    };
    RegisterProperty(
        Edit, u"Ctl3D"_qs,
        [ctl3D](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return ctl3D(self);
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            // Both values are written together. Without the second one the getter would still look
            // to the parent and the value just set would not show.
            AdapterOf(self).SetStoredValue(u"Ctl3D"_qs, TScriptValue(args[0].Deref().AsBoolean()));
            AdapterOf(self).SetStoredValue(u"ParentCtl3D"_qs, TScriptValue(false));
            return TScriptValue();
        },
        u"Boolean"_qs);
    RegisterProperty(
        Edit, u"ParentCtl3D"_qs,
        [stored](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return stored(self, u"ParentCtl3D"_qs, TScriptValue(true));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            // Setting this back to true does not erase the stored Ctl3D. It is merely not read
            // until the edit stops following its parent again.
            AdapterOf(self).SetStoredValue(u"ParentCtl3D"_qs, TScriptValue(args[0].Deref().AsBoolean()));
            return TScriptValue();
        },
        u"Boolean"_qs);
    StoredEnumProperty(
        Edit, u"ImeMode"_qs, u"TImeMode"_qs, imDontCare, imHanguel,
        [imDisable](QWidget* w, int64_t v) { w->setAttribute(Qt::WA_InputMethodEnabled, v != imDisable); });
    PublishStoredProperty(Edit, u"ImeName"_qs, u"string"_qs, TScriptValue(QString()));
}

// BorderStyle (bsSingle draws the frame) and CharCase of an edit or a combo box.
template <class W> void PublishBorderAndCharCase(TClass Class) {
    PublishProperty<W, int32_t>(
        Class, u"BorderStyle"_qs, u"TBorderStyle"_qs, [](W* e) { return int32_t(e->Bordered()); },
        [](W* e, int32_t v) {
            // The ordinals stand for no frame and a single frame, which the control keeps as one
            // switch; anything else raises.
            if (v < 0 || v > 1) throw EScriptError(QStringLiteral("Invalid border style %1").arg(v));
            e->SetBordered(v == 1);
        });
    PublishProperty<W, int32_t>(
        Class, u"CharCase"_qs, u"TEditCharCase"_qs, [](W* e) { return int32_t(e->CharCase()); },
        [](W* e, int32_t v) {
            // Limits taken from the ends of TEditCharCase, so the three names registered for the
            // type and this test have to agree.
            if (v < ecNormal || v > ecLowerCase) throw EScriptError(QStringLiteral("Invalid char case %1").arg(v));
            e->SetCharCase(static_cast<TEditCharCase>(v));
        });
}

// The edit's settings that the themed combo box publishes beside its own.
void RegisterComboEditProperties(TClass Combo) {
    // These bindings repeat the edit's names with the combo box's accessors, because the combo box
    // class does not stand under the edit's class and inherits nothing from it.
    BoolProperty<TXPComboBox>(Combo, "AutoSelect", &TXPComboBox::AutoSelect, &TXPComboBox::SetAutoSelect);
    BoolProperty<TXPComboBox>(Combo, "AutoSize", &TXPComboBox::AutoSize, &TXPComboBox::SetAutoSize);
    BoolProperty<TXPComboBox>(Combo, "HideSelection", &TXPComboBox::HideSelection,
                              &TXPComboBox::SetHideSelection);
    BoolProperty<TXPComboBox>(Combo, "HotTrack", &TXPComboBox::HotTrack, &TXPComboBox::SetHotTrack);
    BoolProperty<TXPComboBox>(Combo, "OEMConvert", &TXPComboBox::OEMConvert, &TXPComboBox::SetOEMConvert);
    BoolProperty<TXPComboBox>(Combo, "ShowButton", &TXPComboBox::ShowButton, &TXPComboBox::SetShowButton);
    PublishBorderAndCharCase<TXPComboBox>(Combo);
    RegisterEditInputProperties(Combo);
}

// What a form file and a script set on every themed edit: the button, spin and extended
// edits inherit them.
void RegisterEditProperties() {
    const TClass edit = &TCustomXPEdit_Class;
    // The enumeration types are registered by name ahead of the properties that name them, and
    // their members are listed in ordinal order.
    RegisterEnumType(u"TBorderStyle"_qs, {u"bsNone"_qs, u"bsSingle"_qs});
    RegisterEnumType(u"TEditCharCase"_qs, {u"ecNormal"_qs, u"ecUpperCase"_qs, u"ecLowerCase"_qs});
    RegisterEnumType(u"TNumberTypeEx"_qs, {u"ntNone"_qs, u"ntUnsignedInt"_qs, u"ntSignedInt"_qs, u"ntFloat"_qs});
    RegisterEnumType(u"TRadix"_qs, {u"rdxBinary"_qs, u"rdxOctal"_qs, u"rdxDecimal"_qs, u"rdxHexadecimal"_qs});
    // Published on the custom base while the accessors belong to TXPEdit, so the widget behind a
    // class under this base is expected to be a TXPEdit.
    BoolProperty<TXPEdit>(edit, "AutoSelect", &TXPEdit::AutoSelect, &TXPEdit::SetAutoSelect);
    BoolProperty<TXPEdit>(edit, "AutoSize", &TXPEdit::AutoSize, &TXPEdit::SetAutoSize);
    BoolProperty<TXPEdit>(edit, "HideSelection", &TXPEdit::HideSelection, &TXPEdit::SetHideSelection);
    BoolProperty<TXPEdit>(edit, "HotTrack", &TXPEdit::HotTrack, &TXPEdit::SetHotTrack);
    BoolProperty<TXPEdit>(edit, "OEMConvert", &TXPEdit::OEMConvert, &TXPEdit::SetOEMConvert);
    PublishProperty<TXPEdit, bool>(
        edit, u"Transparent"_qs, u"Boolean"_qs, [](TXPEdit* e) { return e->Transparent(); },
        [](TXPEdit* e, bool v) { e->SetTransparent(v); });
    PublishBorderAndCharCase<TXPEdit>(edit);
    // 0 is no limit.
    PublishProperty<TXPEdit, int32_t>(
        edit, u"MaxLength"_qs, u"Integer"_qs, [](TXPEdit* e) { return int32_t(e->MaxLength()); },
        [](TXPEdit* e, int32_t v) { e->SetMaxLength(v); });
    // #0 (an empty text) shows the text itself.
    PublishProperty<TXPEdit, QString>(
        edit, u"PasswordChar"_qs, u"WideChar"_qs,
        [](TXPEdit* e) { return e->PasswordChar().isNull() ? QString() : QString(e->PasswordChar()); },
        [](TXPEdit* e, QString v) { e->SetPasswordChar(v.isEmpty() ? QChar() : v.front()); });
    // The number settings only store while the form is read, so that the text read with
    // them is not converted.
    LoadingAwareProperty<TXPEdit>(
        edit, u"NumberPrecision"_qs, u"TPrecision"_qs, [](TXPEdit* e) { return int32_t(e->NumberPrecision()); },
        [](TXPEdit* e, int32_t v) {
            if (v < 0 || v > 15) throw EScriptError(QStringLiteral("Invalid number precision %1").arg(v));
            // The cast narrows the number to the control's own type, which the range test above
            // makes lossless.
            e->SetNumberPrecision(TPrecision(v));
        });
    // The radix changes how the edit's text reads as a number. Set by a script it goes through the
    // full setter; during loading the edit learns from its Loading flag that it should just keep
    // the value.
    LoadingAwareProperty<TXPEdit>(
        edit, u"NumberRadix"_qs, u"TRadix"_qs, [](TXPEdit* e) { return int32_t(e->NumberRadix()); },
        [](TXPEdit* e, int32_t v) {
            if (v < rdxBinary || v > rdxHexadecimal) throw EScriptError(QStringLiteral("Invalid radix %1").arg(v));
            e->SetNumberRadix(static_cast<TRadix>(v));
        });
    LoadingAwareProperty<TXPEdit>(
        edit, u"NumberType"_qs, u"TNumberTypeEx"_qs, [](TXPEdit* e) { return int32_t(e->NumberType()); },
        [](TXPEdit* e, int32_t v) {
            // The number type is treated like radix and precision: tested first, then handed over
            // with the flag set for loading, so the order of the three in a form file does not
            // disturb the text.
            if (v < ntNone || v > ntFloat) throw EScriptError(QStringLiteral("Invalid number type %1").arg(v));
            e->SetNumberType(static_cast<TNumberTypeEx>(v));
        });
    BoolProperty<TXPCustomButtonEdit>(&TXPCustomButtonEdit_Class, "ShowButton", &TXPCustomButtonEdit::ShowButton,
                                      &TXPCustomButtonEdit::SetShowButton);
    RegisterEditInputProperties(edit);
}

// The limits, step and typing switch of a spin edit of either width.
template <class W, class TInt> void RegisterSpinProperties(TClass Class, const QString& AType) {
    // TInt follows the edit's width, 32 or 64 bits, and AType is the name shown to scripts; the
    // two must match, as in int32_t with Integer. Value and MaxValue are bound by the caller.
    PublishProperty<W, TInt>(
        Class, u"MinValue"_qs, AType, [](W* e) { return e->MinValue(); }, [](W* e, TInt v) { e->SetMinValue(v); });
    PublishProperty<W, TInt>(
        Class, u"Increment"_qs, AType, [](W* e) { return e->Increment(); },
        [](W* e, TInt v) { e->SetIncrement(v); });
    BoolProperty<W>(Class, "EditorEnabled", &W::EditorEnabled, &W::SetEditorEnabled);
}

void RegisterEditsAndLists() {
    Control(&TXPCustomComboBox_Class);
    // Every themed combo box's events, the history edit's too (its class stands beside the
    // combo box's, not under it). A handler of OnButtonClick takes the drop-down button's
    // press instead of the list.
    const TComponentHookup comboEvents = [](TComponentAdapter& a, QObject* o) {
        // An object that is no themed combo box gets no hooks. The history edit passes this cast,
        // since its hookup calls this same function.
        auto* combo = dynamic_cast<TXPComboBox*>(o);
        if (!combo) return;
        HookNotify(a, combo, &TXPComboBox::OnChange, u"OnChange"_qs);
        HookNotify(a, combo, &TXPComboBox::OnSelect, u"OnSelect"_qs);
        HookNotify(a, combo, &TXPComboBox::OnDropDown, u"OnDropDown"_qs);
        HookNotify(a, combo, &TXPComboBox::OnCloseUp, u"OnCloseUp"_qs);
        HookNotify(a, combo, &TXPComboBox::OnButton2Click, u"OnButton2Click"_qs);
        HookOwnerDraw(a, combo);
        QPointer<TComponentAdapter> adapter = &a;
        // The answer decides what the press does: true means that the script has taken it, false
        // lets the list drop down. During loading and without a handler it is false.
        combo->OnButtonClick = [adapter] {
            const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnButtonClick"_qs) : nullptr;
            // A handler counts by its name here, so one that a form file has named takes the
            // button before its method is looked up.
            if (!handler || handler->Name.isEmpty() || adapter->Loading) return false;
            adapter->FireNotify(u"OnButtonClick"_qs);
            return true;
        };
    };
    Control(&TXPComboBox_Class, &Make<TXPComboBox>, comboEvents);
    // Published on two classes and not on their common base; the image combo box gets the event
    // through TXPComboBox.
    for (const TClass cls : {&TXPComboBox_Class, &TXPHistoryEdit_Class})
        PublishEvent(cls, u"OnDrawItem"_qs, u"TDrawItemEvent"_qs);
    for (const char16_t* event :
         {u"OnChange", u"OnSelect", u"OnDropDown", u"OnCloseUp", u"OnButton2Click", u"OnButtonClick"})
        PublishEvent(&TXPCustomComboBox_Class, QString::fromUtf16(event), u"TNotifyEvent"_qs);
    IntProperty<TXPComboBox>(&TXPCustomComboBox_Class, "DropDownCount", &TXPComboBox::DropDownCount,
                             &TXPComboBox::SetDropDownCount);
    PublishProperty<TXPComboBox, uint32_t>(
        &TXPCustomComboBox_Class, u"AutoCompleteDelay"_qs, u"Cardinal"_qs,
        [](TXPComboBox* c) { return c->AutoCompleteDelay(); },
        [](TXPComboBox* c, uint32_t v) { c->SetAutoCompleteDelay(v); });
    FieldProperty<TXPComboBox, bool>(&TXPCustomComboBox_Class, "AutoComplete", "Boolean",
                                     &TXPComboBox::AutoComplete);
    FieldProperty<TXPComboBox, bool>(&TXPCustomComboBox_Class, "AutoDropDown", "Boolean",
                                     &TXPComboBox::AutoDropDown);
    FieldProperty<TXPComboBox, bool>(&TXPCustomComboBox_Class, "AutoDropWidth", "Boolean",
                                     &TXPComboBox::AutoDropWidth);
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "ShowButton2", &TXPComboBox::ShowButton2,
                              &TXPComboBox::SetShowButton2);
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "ReadOnly", &TXPComboBox::ReadOnly,
                              &TXPComboBox::SetReadOnly);
    PublishProperty<TXPComboBox, QString>(
        &TXPCustomComboBox_Class, u"Text"_qs, u"TCaption"_qs, [](TXPComboBox* c) { return c->currentText(); },
        [](TXPComboBox* c, QString v) { c->SetText(v); });
    // The setter is the themed one and not Qt's setCurrentIndex, so the combo box applies its own
    // rules for a chosen item.
    PublishProperty<TXPComboBox, int32_t>(
        &TXPCustomComboBox_Class, u"ItemIndex"_qs, u"Integer"_qs,
        [](TXPComboBox* c) { return c->currentIndex(); },
        [](TXPComboBox* c, int32_t v) { c->SetItemIndex(v); });
    // csOwnerDrawVariable has no themed form; it is taken as csOwnerDrawFixed.
    PublishProperty<TXPComboBox, int32_t>(
        &TXPCustomComboBox_Class, u"Style"_qs, u"TComboBoxStyle"_qs,
        [](TXPComboBox* c) { return int32_t{c->Style()}; },
        [](TXPComboBox* c, int32_t v) {
            if (v < csDropDown || v > csOwnerDrawFixed + 1)
                throw EScriptError(QStringLiteral("Invalid combo box style %1").arg(v));
            // One ordinal above csOwnerDrawFixed passes the test and is brought down to
            // csOwnerDrawFixed here, so a form that names the variable style loads and reads back
            // as the fixed one.
            c->SetStyle(static_cast<TXPComboBoxStyle>(std::min<int32_t>(v, csOwnerDrawFixed)));
        });
    // Typed as the Qt base, so the property also works for a combo box that is not a themed one.
    ItemsProperty<QComboBox>(
        &TXPCustomComboBox_Class, "Items",
        [](QComboBox* c) {
            QStringList lines;
            for (int i = 0; c && i < c->count(); ++i)
                lines << c->itemText(i);
            return lines;
        },
        [](QComboBox* c, const QStringList& lines) {
            if (!c) return;
            // New items leave the text as it was (no item chosen for a text that is none).
            if (auto* themed = dynamic_cast<TXPComboBox*>(c)) return themed->SetItems(lines);
            // For a plain Qt combo box the items are replaced outright, and its current text goes
            // with them.
            c->clear();
            c->addItems(lines);
        });
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "Sorted", &TXPComboBox::Sorted,
                              &TXPComboBox::SetSorted);
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "AlphaNumericSorting",
                              &TXPComboBox::AlphaNumericSorting, &TXPComboBox::SetAlphaNumericSorting);
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "CaseSensitive", &TXPComboBox::CaseSensitive,
                              &TXPComboBox::SetCaseSensitive);
    // The combo box takes the edit's settings from a helper of its own, under the same names, so
    // forms can treat both alike.
    RegisterComboEditProperties(&TXPCustomComboBox_Class);
    // A drop-down list belongs to a combo box: it shows that combo box's items.
    Control(&TXPPopupListBox_Class, [](QObject* Parent) -> QObject* {
        // A missing parent fails the cast as well, so a list made without an owner raises instead
        // of showing nothing.
        auto* combo = dynamic_cast<TXPComboBox*>(Parent);
        if (!combo) throw EScriptError(u"A TXPPopupListBox is owned by the combo box it drops down from"_qs);
        return new TXPPopupListBox(combo);
    });
    Control(&TCustomXPEdit_Class);
    RegisterEditProperties();
    Control(&TBaseXPSpinEdit_Class);
    Control(&TCustomXPSpinEdit_Class);
    Control(&TXPSpinEdit_Class, &Make<TXPSpinEdit>);
    // The value properties are placed on the custom base of each width, not on TBaseXPSpinEdit,
    // because the two widths differ in type.
    PublishProperty<TXPSpinEdit, int32_t>(
        &TCustomXPSpinEdit_Class, u"Value"_qs, u"Integer"_qs, [](TXPSpinEdit* e) { return e->Value(); },
        [](TXPSpinEdit* e, int32_t v) { e->SetValue(v); });
    PublishProperty<TXPSpinEdit, int32_t>(
        &TCustomXPSpinEdit_Class, u"MaxValue"_qs, u"Integer"_qs, [](TXPSpinEdit* e) { return e->MaxValue(); },
        [](TXPSpinEdit* e, int32_t v) { e->SetMaxValue(v); });
    RegisterSpinProperties<TXPSpinEdit, int32_t>(&TCustomXPSpinEdit_Class, u"Integer"_qs);
    Control(&TCustomXPWideSpinEdit_Class);
    Control(&TXPWideSpinEdit_Class, &Make<TXPWideSpinEdit>);
    // Typed as 64-bit throughout, so a value such as 5000000000 passes without being cut to 32
    // bits.
    PublishProperty<TXPWideSpinEdit, int64_t>(
        &TCustomXPWideSpinEdit_Class, u"Value"_qs, u"Int64"_qs, [](TXPWideSpinEdit* e) { return e->Value(); },
        [](TXPWideSpinEdit* e, int64_t v) { e->SetValue(v); });
    RegisterSpinProperties<TXPWideSpinEdit, int64_t>(&TCustomXPWideSpinEdit_Class, u"Int64"_qs);
    PublishProperty<TXPWideSpinEdit, int64_t>(
        &TCustomXPWideSpinEdit_Class, u"MaxValue"_qs, u"Int64"_qs, [](TXPWideSpinEdit* e) { return e->MaxValue(); },
        [](TXPWideSpinEdit* e, int64_t v) { e->SetMaxValue(v); });
    Control(&TXPCustomButtonEdit_Class);
    RegisterComponentClass(&TXPEditButton_Class);
    // The button's click goes to the form's handler, with the edit as Sender; without one
    // the edit's own action runs.
    const TComponentHookup buttonClick = [](TComponentAdapter& a, QObject* o) {
        QPointer<TComponentAdapter> adapter = &a;
        // The edit is captured as a plain pointer, as the callback is stored in the edit itself.
        auto* edit = dynamic_cast<TXPCustomButtonEdit*>(o);
        edit->OnButtonClick = [adapter, edit, before = edit->OnButtonClick](QObject* Sender) {
            const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnButtonClick"_qs) : nullptr;
            // Either a bound method or just a name counts as a handler. While the form loads, a
            // press for such an edit does nothing at all: the event is held back and the edit's
            // own action is not run in its place.
            if (handler && (handler->Assigned() || !handler->Name.isEmpty())) {
                if (!adapter->Loading) adapter->FireNotify(u"OnButtonClick"_qs);
            } else if (before) {
                // A callback that was there before hooking keeps its turn, with the original
                // Sender, as long as the script has no handler.
                before(Sender);
            } else {
                // Since this callback is now set even when nobody handles the click, the edit's
                // own action has to be called from here.
                edit->RunButtonAction();
            }
        };
    };
    PublishEvent(&TXPCustomButtonEdit_Class, u"OnButtonClick"_qs, u"TNotifyEvent"_qs);
    Control(&TXPButtonEdit_Class, &Make<TXPButtonEdit>, buttonClick);
    // Files dropped on an edit that accepts them tell the form's OnDropFiles (Sender only:
    // the edit reads no names for the handler).
    const TComponentHookup fileDrop = [buttonClick](TComponentAdapter& a, QObject* o) {
        // The file edits get the button's hook as well; a class has one hookup, so the two have to
        // be joined in one function.
        buttonClick(a, o);
        QPointer<TComponentAdapter> adapter = &a;
        // The drop callback belongs to the common base of the directory and file name edits, so
        // one cast serves both.
        if (auto* edit = dynamic_cast<TXPFileDropEdit*>(o))
            edit->OnDropFiles = [adapter](QObject*, const QStringList&) {
                if (adapter && !adapter->Loading) adapter->FireNotify(u"OnDropFiles"_qs);
            };
    };
    Control(&TXPDirectoryEdit_Class, &Make<TXPDirectoryEdit>, fileDrop);
    Control(&TXPFileNameEdit_Class, &Make<TXPFileNameEdit>, fileDrop);
    for (const TClass drop : {&TXPDirectoryEdit_Class, &TXPFileNameEdit_Class})
        PublishEvent(drop, u"OnDropFiles"_qs, u"TNotifyEvent"_qs);
    Control(&TXPHistoryEdit_Class, &Make<TXPHistoryEdit>, [comboEvents](TComponentAdapter& a, QObject* o) {
        // The history edit stands beside the combo box in the class chain, so the combo box's
        // hookup is called explicitly here.
        comboEvents(a, o);
        HookNotifyAfter(a, dynamic_cast<TXPHistoryEdit*>(o), &TXPHistoryEdit::OnEnterHit, u"OnEnterHit"_qs);
    }).Reading = [](QObject* o, bool reading) {
        auto* edit = dynamic_cast<TXPHistoryEdit*>(o);
        // The reader calls this at the start and at the end; the work waits for the end, when
        // name, RegKey and items are known.
        if (!edit || reading) return;
        // Read whole, the edit takes its list from where its form's class and its name (or
        // RegKey) keep it, and keeps it there when the form closes; a list never kept leaves
        // the form file's items.
        QWidget* form = edit->window();
        // An edit that is its own window has no form to take a class name from or to watch.
        if (form != edit) {
            // Set before the history is asked for below, because the form's class is part of where
            // the list is kept. With the two steps swapped the edit would look in the wrong place.
            if (TComponentAdapter* owner = FindScriptable(form)) edit->OwnerClassName = owner->ScriptClass()->ClassName();
            WatchHistoryFormClose(edit, form);
        }
        // The test comes first because loading replaces the items: an edit with nothing kept would
        // otherwise lose the items that its form file gave it.
        if (edit->HasStoredHistory()) edit->LoadHistory();
    };
    PublishProperty<TXPHistoryEdit, QString>(
        &TXPHistoryEdit_Class, u"RegKey"_qs, u"string"_qs, [](TXPHistoryEdit* e) { return e->RegKey; },
        [](TXPHistoryEdit* e, QString v) { e->RegKey = v; });
    PublishEvent(&TXPHistoryEdit_Class, u"OnEnterHit"_qs, u"TNotifyEvent"_qs);
    // The history edit has its own Text, which sets the editable text directly and not through
    // SetText as the base's binding does.
    PublishProperty<TXPHistoryEdit, QString>(
        &TXPHistoryEdit_Class, u"Text"_qs, u"TCaption"_qs, [](TXPHistoryEdit* e) { return e->currentText(); },
        [](TXPHistoryEdit* e, QString v) { e->setEditText(v); });
    Control(&TCustomXPListBox_Class);
    Control(&TXPListBox_Class, &Make<TXPListBox>, [](TComponentAdapter& a, QObject* o) {
        auto* list = dynamic_cast<TXPListBox*>(o);
        // The adapter is the context object, so the connection ends with it and the plain pointer
        // in the lambda stays valid for as long as it can be called.
        QObject::connect(list, &QListWidget::itemClicked, &a, [ap = &a] { ap->FireNotify(u"OnClick"_qs); });
        HookNotifyAfter(a, list, &TXPListBox::OnClickCheck, u"OnClickCheck"_qs);
        HookNotifyAfter(a, list, &TXPListBox::OnSelectionChanged, u"OnSelectionChanged"_qs);
        // An owner-drawn list's rows are the script's OnDrawItem to paint; without a handler
        // only the background shows.
        QPointer<TComponentAdapter> adapter = &a;
        list->OnDrawItem = [adapter, list](QPainter& Canvas, int Index, const QRect& Rect, int State) {
            const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnDrawItem"_qs) : nullptr;
            // An unassigned handler, a loading form or an adapter that is gone all end here, and
            // the row is left as the list painted it.
            if (!handler || !handler->Assigned() || adapter->Loading) return;
            if (!OwnerDrawRelay()) MakeDeferredScriptRegistrations();
            if (OwnerDrawRelay()) OwnerDrawRelay()(*adapter, u"OnDrawItem"_qs, list, Canvas, Index, Rect, State);
        };
    });
    PublishEvent(&TCustomXPListBox_Class, u"OnDrawItem"_qs, u"TDrawItemEvent"_qs);
    PublishEvent(&TCustomXPListBox_Class, u"OnClickCheck"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TCustomXPListBox_Class, u"OnSelectionChanged"_qs, u"TNotifyEvent"_qs);
    // The list's lines change one at a time where a script asks, so that the current item
    // follows them as the list box keeps it.
    PublishObjectProperty(&TCustomXPListBox_Class, u"Items"_qs, u"TStrings"_qs, [](TComponentAdapter& a) {
        // The guard is shared by the closures below, so a string list that a script keeps after
        // the list box is gone reads empty and changes nothing.
        QPointer<TXPListBox> list = a.ObjectAs<TXPListBox>();
        auto strings = std::make_unique<TScriptStrings>([list] { return list ? list->Items() : QStringList(); },
                                                        [list](const QStringList& lines) {
                                                            if (list) list->SetItems(lines);
                                                        });
        // Three single-line operations in the order add or insert, delete, replace. Assigning the
        // whole list instead would make the list box build its items anew and lose the current
        // one.
        strings->SetLineEdits({[list](int Index, const QString& Line) {
                                   if (!list) return -1;
                                   // A negative index means append, and the list box answers where
                                   // the line went, which in a sorted list need not be the end.
                                   if (Index < 0) return list->AddItem(Line);
                                   list->InsertItem(Index, Line);
                                   // An insertion reports the index it was asked for; -1 above
                                   // reports that there is no list box any more.
                                   return Index;
                               },
                               [list](int Index) {
                                   if (list) list->DeleteItem(Index);
                               },
                               [list](int Index, const QString& Line) {
                                   if (list) list->SetItemText(Index, Line);
                               }});
        return strings;
    });
    Control(&TWinXPCustomTabControl_Class).IsContainer = true;
    const TComponentHookup tabChange = [](TComponentAdapter& a, QObject* o) {
        auto* tabs = dynamic_cast<TWinXPCustomTabControl*>(o);
        // What the control's owner set runs before the script, so the script's handler meets a
        // program that already knows the new tab.
        HookNotifyAfter(a, tabs, &TWinXPCustomTabControl::OnChange, u"OnChange"_qs);
        // The script's handler may clear AllowChange to keep the selected tab.
        QPointer<TComponentAdapter> adapter = &a;
        tabs->OnChanging = [adapter, before = tabs->OnChanging](bool& AllowChange) {
            // The earlier callback decides first, and the script is then shown its verdict as the
            // starting value. The script's answer replaces it, so the last word is the script's.
            if (before) before(AllowChange);
            if (!adapter || adapter->Loading) return;
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(AllowChange)};
            adapter->FireEvent(u"OnChanging"_qs, args);
            // With no handler the argument comes back as it went in, and the earlier verdict
            // stands.
            AllowChange = args[1].Deref().AsBoolean();
        };
    };
    RegisterEventType(u"TTabChangingEvent"_qs, TScriptSignature{{TParamDesc{u"TObject"_qs, 4, false, false},
                                                                 TParamDesc{u"Boolean"_qs, 1, true, false}},
                                                                {},
                                                                mkMethod,
                                                                {}});
    PublishEvent(&TWinXPCustomTabControl_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TWinXPCustomTabControl_Class, u"OnChanging"_qs, u"TTabChangingEvent"_qs);
    Control(&TWinXPPageControl_Class, &Make<TWinXPPageControl>, tabChange).IsContainer = true;
    Control(&TWinXPTabControl_Class, &Make<TWinXPTabControl>, tabChange);
    // A sheet read inside a page control becomes one of its pages.
    Control(
        &TWinXPTabSheet_Class,
        [](QObject* p) -> QObject* {
            auto* sheet = new TWinXPTabSheet(qobject_cast<QWidget*>(p));
            // Being the parent is not enough: SetPageControl is what makes the sheet a page. A
            // sheet under any other parent stays an ordinary container.
            if (auto* pages = dynamic_cast<TWinXPPageControl*>(p)) sheet->SetPageControl(pages);
            return sheet;
        },
        [](TComponentAdapter& a, QObject* o) {
            auto* sheet = dynamic_cast<TWinXPTabSheet*>(o);
            // The hooks keep earlier callbacks, so a page control that listens to its sheets is
            // not cut off.
            HookNotifyAfter(a, sheet, &TWinXPTabSheet::OnShow, u"OnShow"_qs);
            HookNotifyAfter(a, sheet, &TWinXPTabSheet::OnHide, u"OnHide"_qs);
        })
        .IsContainer = true;
    PublishEvent(&TWinXPTabSheet_Class, u"OnShow"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TWinXPTabSheet_Class, u"OnHide"_qs, u"TNotifyEvent"_qs);
    IntProperty<TWinXPTabSheet>(&TWinXPTabSheet_Class, "ImageIndex", &TWinXPTabSheet::ImageIndex,
                                &TWinXPTabSheet::SetImageIndex);
    BoolProperty<TWinXPTabSheet>(&TWinXPTabSheet_Class, "TabVisible", &TWinXPTabSheet::TabVisible,
                                 &TWinXPTabSheet::SetTabVisible);
    // PageIndex can move the sheet among its pages, so its effect depends on how many pages there
    // are at that moment.
    IntProperty<TWinXPTabSheet>(&TWinXPTabSheet_Class, "PageIndex", &TWinXPTabSheet::PageIndex,
                                &TWinXPTabSheet::SetPageIndex);
    CaptionProperty<TWinXPTabSheet>(&TWinXPTabSheet_Class, &TWinXPTabSheet::Caption,
                                    &TWinXPTabSheet::SetCaption);
}

// The control a plain label's accelerator focuses, kept while the label shows no
// accelerator (and so has no buddy).
class TLabelFocus : public QObject {
public:
    using QObject::QObject;
    static TLabelFocus* Of(QLabel* Label) {
        // Found by name: the class has no meta-object of its own to be told apart by.
        if (QObject* focus = Label->findChild<QObject*>(cName, Qt::FindDirectChildrenOnly))
            return static_cast<TLabelFocus*>(focus);
        // Made as a child of the label on first use, so it is found by the next call and destroyed
        // together with the label.
        auto* focus = new TLabelFocus(Label);
        focus->setObjectName(cName);
        return focus;
    }
    // The search and the naming share this constant: a different name on either side would make a
    // new object at each call and lose the target.
    static constexpr const char* cName = "xpLabelFocus";
    // Guarded, since the control named here may be destroyed before the label; the label then has
    // no target, and reading FocusControl gives null.
    QPointer<QWidget> Target;
};

void RegisterLabels() {
    // The hot link and the two plain labels are different widgets: the first builds on the themed
    // label, the others on QLabel, and so their settings are bound separately below.
    Control(&TXPHotLink_Class, &Make<TXPHotLink>);
    Control(&TXPURLLabel_Class, &Make<TXPURLLabel>);
    PublishProperty<TXPURLLabel, QString>(
        &TXPURLLabel_Class, u"URL"_qs, u"string"_qs, [](TXPURLLabel* l) { return l->URL(); },
        [](TXPURLLabel* l, QString v) { l->SetURL(v); });
    Control(&TXPUnicodeLabel_Class, &Make<QLabel>);
    // The accessors are those of TXPLabel, the hot link's C++ base, though the script class does
    // not stand under TXPLabel_Class.
    CaptionProperty<TXPLabel>(&TXPHotLink_Class, &TXPLabel::Caption, &TXPLabel::SetCaption);
    // The control Alt and a label's accelerator focus, and the switch that makes its "&" one.
    for (const TClass label : {&TXPLabel_Class, &TXPHotLink_Class})
        ReferenceProperty<TXPLabel, QWidget>(
            label, "FocusControl", "TWinControl", [](TXPLabel* l) { return l->FocusControl(); },
            [](TXPLabel* l, QWidget* w) { l->SetFocusControl(w); });
    PublishProperty<TXPLabel, bool>(
        &TXPHotLink_Class, u"ShowAccelChar"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->ShowAccelChar; },
        [](TXPLabel* l, bool v) {
            // The field is written directly, so the label has to be told through AppearanceChanged
            // that its text now reads differently.
            l->ShowAccelChar = v;
            l->AppearanceChanged();
        });
    // A plain label's accelerator works through its buddy, which it has only while the
    // switch holds; the control it focuses is kept either way.
    const auto applyBuddy = [](QLabel* l) {
        // Kept inverted as a dynamic property: one that was never set reads as false, which makes
        // "accelerator shown" the default without storing anything.
        const bool shown = !l->property("xpNoAccelChar").toBool();
        // A null buddy removes the present one. Qt shows the "&" of a label without a buddy as a
        // character, which is just what switching the accelerator off means.
        l->setBuddy(shown ? TLabelFocus::Of(l)->Target.data() : nullptr);
    };
    for (const TClass label : {&TXPURLLabel_Class, &TXPUnicodeLabel_Class}) {
        ReferenceProperty<QLabel, QWidget>(
            label, "FocusControl", "TWinControl", [](QLabel* l) { return TLabelFocus::Of(l)->Target.data(); },
            [applyBuddy](QLabel* l, QWidget* w) {
                // The target is recorded first, because applyBuddy reads it from the helper
                // object. With the switch off, the target is kept and the buddy stays empty until
                // the switch comes back on.
                TLabelFocus::Of(l)->Target = w;
                applyBuddy(l);
            });
        PublishProperty<QLabel, bool>(
            label, u"ShowAccelChar"_qs, u"Boolean"_qs, [](QLabel* l) { return !l->property("xpNoAccelChar").toBool(); },
            [applyBuddy](QLabel* l, bool v) {
                // The same order as above: store the switch, then derive the buddy from switch and
                // target.
                l->setProperty("xpNoAccelChar", !v);
                applyBuddy(l);
            });
    }
    for (TClass cls : {&TXPURLLabel_Class, &TXPUnicodeLabel_Class})
        PublishProperty<QLabel, QString>(
            cls, u"Caption"_qs, u"TCaption"_qs, [](QLabel* l) { return l->text(); },
            [](QLabel* l, QString v) { l->setText(v); });
    // The path label's Caption goes through Path, so a script reads back the full path even when
    // the label shows a shortened one.
    Control(&TPathLabel_Class, &Make<TPathLabelWidget>);
    PublishProperty<TPathLabelWidget, QString>(
        &TPathLabel_Class, u"Caption"_qs, u"TCaption"_qs, [](TPathLabelWidget* l) { return l->Path; },
        [](TPathLabelWidget* l, QString v) { l->SetPath(v); });
    // A form's splitter is a bar between aligned controls that resizes the one on its side.
    Control(&TXPSplitter_Class, &Make<TXPSplitterBar>, [](TComponentAdapter& a, QObject* o) {
        auto* bar = dynamic_cast<TXPSplitterBar*>(o);
        if (!bar) return;
        QPointer<TComponentAdapter> adapter = &a;
        // Stored before any Side is asked for, so a splitter whose form file gives no Align works
        // as one on the left.
        DefaultAlign(a, alLeft);
        bar->Side = [adapter, bar] {
            const TScriptValue v = adapter ? adapter->StoredValue(u"Align"_qs) : TScriptValue();
            // Asked at each use and not kept, so a later change of Align is followed. Without an
            // aligned side the shape decides: a bar of 200 by 5 counts as top, one of 5 by 200 as
            // left, and a square one as left too.
            switch (v.IsEmpty() ? int64_t{alNone} : v.AsInteger()) {
            case alTop: return sbsTop;
            case alBottom: return sbsBottom;
            case alRight: return sbsRight;
            case alLeft: return sbsLeft;
            default: return bar->width() > bar->height() ? sbsTop : sbsLeft;
            }
        };
        // The layout of aligned controls belongs to the script forms, so the bar gets it as a
        // callback and needs to know nothing about them.
        bar->Realign = [](QWidget* Container) { AlignScriptControls(Container); };
        KeepOwnScriptEvents(bar, {u"OnCanResize"_qs});
        bar->OnCanResize = [adapter](int& NewSize, bool& Accept) {
            if (!adapter || adapter->Loading) return;
            // Both the size and the verdict go in as the bar proposes them and are read back
            // below, so a handler may trim the size, refuse it or leave both alone.
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int32_t(NewSize)),
                                           TScriptValue(Accept)};
            adapter->FireEvent(u"OnCanResize"_qs, args);
            NewSize = int(args[1].Deref().AsInteger());
            Accept = args[2].Deref().AsBoolean();
        };
        HookNotify(a, bar, &TXPSplitterBar::OnMoved, u"OnMoved"_qs);
        // The answer says who painted: false lets the bar draw itself, which covers a missing
        // handler, loading and a missing relay.
        bar->OnPaint = [adapter, bar](QPainter& Canvas) {
            const TMethodPointer* handler = adapter ? adapter->FindEventSlot(u"OnPaint"_qs) : nullptr;
            if (!handler || !handler->Assigned() || adapter->Loading) return false;
            if (!OwnerDrawRelay(u"OnPaint"_qs)) MakeDeferredScriptRegistrations();
            if (!OwnerDrawRelay(u"OnPaint"_qs)) return false;
            OwnerDrawRelay(u"OnPaint"_qs)(*adapter, u"OnPaint"_qs, bar, Canvas, 0, bar->rect(), 0);
            return true;
        };
    });
    // Size and verdict are marked as changeable, matching the two values that the callback reads
    // back; the sender is not.
    RegisterEventType(u"TSplitterCanResizeEvent"_qs,
                      TScriptSignature{{TParamDesc{u"TObject"_qs, 4, false, false},
                                        TParamDesc{u"Integer"_qs, 4, true, false},
                                        TParamDesc{u"Boolean"_qs, 4, true, false}},
                                       {},
                                       mkMethod,
                                       {}});
    PublishEvent(&TXPSplitter_Class, u"OnCanResize"_qs, u"TSplitterCanResizeEvent"_qs);
    PublishEvent(&TXPSplitter_Class, u"OnMoved"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TXPSplitter_Class, u"OnPaint"_qs, u"TNotifyEvent"_qs);
    // The double rectangle is a container: its boxes may frame other controls.
    Control(&TXPDoubleRect_Class, &Make<TXPDoubleRect>, [](TComponentAdapter& a, QObject* o) {
        HookNotify(a, dynamic_cast<TXPDoubleRect*>(o), &TXPDoubleRect::OnConnectionChange,
                   u"OnConnectionChange"_qs);
    }).IsContainer = true;
    PublishEvent(&TXPDoubleRect_Class, u"OnConnectionChange"_qs, u"TNotifyEvent"_qs);
    RegisterEnumType(u"TXDoubleRectConnection"_qs,
                     {u"drcLeft2Left"_qs, u"drcLeft2Right"_qs, u"drcRight2Left"_qs, u"drcRight2Right"_qs});
    PublishProperty<TXPDoubleRect, int32_t>(
        &TXPDoubleRect_Class, u"Connection"_qs, u"TXDoubleRectConnection"_qs,
        [](TXPDoubleRect* r) { return int32_t{r->Connection()}; },
        [](TXPDoubleRect* r, int32_t v) {
            // Relies on the four connections following one another without a gap between the first
            // and the last.
            if (v < drcLeft2Left || v > drcRight2Right)
                throw EScriptError(QStringLiteral("Invalid connection %1").arg(v));
            r->SetConnection(static_cast<TXDoubleRectConnection>(v));
        });
    IntProperty<TXPDoubleRect>(&TXPDoubleRect_Class, "Margin", &TXPDoubleRect::Margin,
                               &TXPDoubleRect::SetMargin);
    FieldProperty<TXPDoubleRect, int32_t>(&TXPDoubleRect_Class, "FrameWidth", "Integer",
                                          &TXPDoubleRect::FrameWidth);
    FieldProperty<TXPDoubleRect, int32_t>(&TXPDoubleRect_Class, "ConnectionWidth", "Integer",
                                          &TXPDoubleRect::ConnectionWidth);
    FieldProperty<TXPDoubleRect, TColor>(&TXPDoubleRect_Class, "FillColor", "TColor",
                                         &TXPDoubleRect::FillColor);
    FieldProperty<TXPDoubleRect, TColor>(&TXPDoubleRect_Class, "FrameColor", "TColor",
                                         &TXPDoubleRect::FrameColor);
    FieldProperty<TXPDoubleRect, TColor>(&TXPDoubleRect_Class, "ConnectionColor", "TColor",
                                         &TXPDoubleRect::ConnectionColor);
    FieldProperty<TXPDoubleRect, QString>(&TXPDoubleRect_Class, "TopCaption", "string",
                                          &TXPDoubleRect::TopCaption);
    FieldProperty<TXPDoubleRect, QString>(&TXPDoubleRect_Class, "BottomCaption", "string",
                                          &TXPDoubleRect::BottomCaption);
    RegisterComponentClass(&TXPSpeedButtonActionLink_Class);
    Control(&TxpWebBrowser_Class, &Make<TxpWebBrowser>);
    PublishProperty<TxpWebBrowser, QString>(
        &TxpWebBrowser_Class, u"HTML"_qs, u"string"_qs, [](TxpWebBrowser* b) { return b->toHtml(); },
        [](TxpWebBrowser* b, QString v) { b->setHtml(v); });
}

// An enumeration property: the type's members are registered once, an ordinal outside them
// is refused.
// A colour field of the push button, repainted when set.
void PushButtonColor(const char* Name, TColor TWinXPCustomButton::*Member) {
    // Shared by the five colours of the push button. They are public fields without setters, so
    // the repaint is asked for here; the value crosses as a 64-bit integer and is cast to the
    // colour type.
    PublishProperty<TWinXPCustomButton, int64_t>(
        &TWinXPCustomButton_Class, QString::fromLatin1(Name), u"TColor"_qs,
        [Member](TWinXPCustomButton* b) { return int64_t(b->*Member); },
        [Member](TWinXPCustomButton* b, int64_t v) {
            b->*Member = static_cast<TColor>(v);
            b->update();
        });
}

// How many cells a button's glyph strip holds, 1 to 4.
template <class W> void NumGlyphsProperty(TClass Class) {
    PublishProperty<W, int32_t>(
        Class, u"NumGlyphs"_qs, u"TNumGlyphs"_qs, [](W* b) { return int32_t(b->NumGlyphs()); },
        [](W* b, int32_t v) {
            // Tested here for each of the button types that use this template, so the same limits
            // and message hold for all of them.
            if (v < 1 || v > 4) throw EScriptError(QStringLiteral("Invalid glyph count %1").arg(v));
            b->SetNumGlyphs(v);
        });
}

// Where a check box or radio button puts its box, and whether it draws its focus rectangle.
template <class W> void CheckControlLooks(TClass Class) {
    // Two names and the type TLeftRight, while the control keeps a TAlignment: ordinals 0 and 1
    // mean the same in both, and the third alignment, centred, is left out on purpose of the type.
    EnumProperty<W>(
        Class, "Alignment", "TLeftRight", {u"taLeftJustify"_qs, u"taRightJustify"_qs},
        [](W* c) { return int(c->Alignment()); }, [](W* c, int v) { c->SetAlignment(static_cast<TAlignment>(v)); });
    BoolProperty<W>(Class, "DrawFocusRect", &W::DrawFocusRect, &W::SetDrawFocusRect);
    BoolProperty<W>(Class, "WordWrap", &W::WordWrap, &W::SetWordWrap);
}

// The push button's dialog settings and looks, the glyph button's kind and glyph cells, and
// the check controls' box side and radio groups, as a form file gives them and a script reads
// and changes them.
void RegisterButtonSettings() {
    const TClass push = &TWinXPCustomButton_Class;
    BoolProperty<TWinXPCustomButton>(push, "Cancel", &TWinXPCustomButton::Cancel, &TWinXPCustomButton::SetCancel);
    BoolProperty<TWinXPCustomButton>(push, "Default", &TWinXPCustomButton::Default, &TWinXPCustomButton::SetDefault);
    BoolProperty<TWinXPCustomButton>(push, "WordWrap", &TWinXPCustomButton::WordWrap,
                                     &TWinXPCustomButton::SetWordWrap);
    // A second name for WordWrap, bound to the same accessors: setting either one shows in the
    // other.
    BoolProperty<TWinXPCustomButton>(push, "MultilineCaption", &TWinXPCustomButton::WordWrap,
                                     &TWinXPCustomButton::SetWordWrap);
    // Any integer is taken: results beyond the well-known ones are a form's own and are handed on
    // unchanged to the code that showed it.
    PublishProperty<TWinXPCustomButton, int32_t>(
        push, u"ModalResult"_qs, u"TModalResult"_qs, [](TWinXPCustomButton* b) { return int32_t(b->ModalResult()); },
        [](TWinXPCustomButton* b, int32_t v) { b->SetModalResult(v); });
    EnumProperty<TWinXPCustomButton>(
        push, "Style", "TXPButtonStyle", {u"xpbsOffice"_qs, u"xpbsWindows"_qs},
        [](TWinXPCustomButton* b) { return int(b->Style()); },
        [](TWinXPCustomButton* b, int v) { b->SetStyle(static_cast<TXPButtonStyle>(v)); });
    // The five fields make up the button's looks at rest, under the mouse and pressed; each one
    // set repaints the button on its own.
    PushButtonColor("Color", &TWinXPCustomButton::Color);
    PushButtonColor("FrameColor", &TWinXPCustomButton::FrameColor);
    PushButtonColor("HotColor", &TWinXPCustomButton::HotColor);
    PushButtonColor("HotFrameColor", &TWinXPCustomButton::HotFrameColor);
    PushButtonColor("PressedColor", &TWinXPCustomButton::PressedColor);

    const TClass bit = &TXPCustomBitBtn_Class;
    // The form reader sets the kind before the caption it stored: a kind read from a file
    // keeps that caption, as the button's Loading flag says.
    LoadingAwareProperty<TXPBitBtn>(
        bit, u"Kind"_qs, u"TBitBtnKind"_qs, [](TXPBitBtn* b) { return int32_t(b->Kind()); },
        [](TXPBitBtn* b, int32_t v) {
            // Tested against the ends of the enumeration, before the flag-dependent setter acts on
            // the kind.
            if (v < bkCustom || v > bkAll) throw EScriptError(QStringLiteral("Invalid button kind %1").arg(v));
            b->SetKind(static_cast<TBitBtnKind>(v));
        });
    RegisterEnumType(u"TBitBtnKind"_qs, {u"bkCustom"_qs, u"bkOK"_qs, u"bkCancel"_qs, u"bkHelp"_qs, u"bkYes"_qs,
                                          u"bkNo"_qs, u"bkClose"_qs, u"bkAbort"_qs, u"bkRetry"_qs, u"bkIgnore"_qs,
                                          u"bkAll"_qs});
    // The same type and names are given for the speed button further down; the lists have to stay
    // equal, as they register one type name.
    EnumProperty<TXPBitBtn>(
        bit, "Layout", "TButtonLayout", {u"blGlyphLeft"_qs, u"blGlyphRight"_qs, u"blGlyphTop"_qs, u"blGlyphBottom"_qs},
        [](TXPBitBtn* b) { return int(b->Layout()); },
        [](TXPBitBtn* b, int v) { b->SetLayout(static_cast<TButtonLayout>(v)); });
    IntProperty<TXPBitBtn>(bit, "Margin", &TXPBitBtn::Margin, &TXPBitBtn::SetMargin);
    IntProperty<TXPBitBtn>(bit, "Spacing", &TXPBitBtn::Spacing, &TXPBitBtn::SetSpacing);
    NumGlyphsProperty<TXPBitBtn>(bit);

    // Applied to the two published classes one by one, since the accessors belong to each widget
    // class and not to a common binding.
    CheckControlLooks<TXPCheckBox>(&TXPCheckBox_Class);
    CheckControlLooks<TXPRadioButton>(&TXPRadioButton_Class);
    // A script's new group unchecks the button; the form file's keeps its Checked.
    LoadingAwareProperty<TXPRadioButton>(
        &TXPRadioButton_Class, u"GroupIndex"_qs, u"Integer"_qs, [](TXPRadioButton* b) { return b->GroupIndex(); },
        [](TXPRadioButton* b, int32_t v) { b->SetGroupIndex(v); });
}

// The panel's colours, gradient, borders and bitmap placing, as a form file gives them.
void RegisterExtPanelLooks() {
    using TPanel = TXPExtPanel;
    const TClass panel = &TXPExtPanel_Class;
    // The getter reads the public field while the setter is a method, so a change made by a script
    // goes through whatever the panel does on a change.
    struct TFlag {
        const char* Name;
        bool TPanel::*Field;
        void (TPanel::*Set)(bool);
    };
    for (const TFlag& flag : {TFlag{"Transparent", &TPanel::Transparent, &TPanel::SetTransparent},
                              TFlag{"ShowBorder", &TPanel::ShowBorder, &TPanel::SetShowBorder},
                              TFlag{"ShowTop", &TPanel::ShowTop, &TPanel::SetShowTop},
                              TFlag{"ShowBottom", &TPanel::ShowBottom, &TPanel::SetShowBottom},
                              TFlag{"ShowLeft", &TPanel::ShowLeft, &TPanel::SetShowLeft},
                              TFlag{"ShowRight", &TPanel::ShowRight, &TPanel::SetShowRight},
                              TFlag{"BitmapTransparent", &TPanel::BitmapTransparent, &TPanel::SetBitmapTransparent},
                              TFlag{"Stretch", &TPanel::Stretch, &TPanel::SetStretch}})
        PublishProperty<TPanel, bool>(
            panel, QString::fromLatin1(flag.Name), u"Boolean"_qs, [field = flag.Field](TPanel* p) { return p->*field; },
            [set = flag.Set](TPanel* p, bool v) { (p->*set)(v); });
    // The same pattern for colours, which cross as 64-bit integers and are cast to the colour type
    // on the way in.
    struct TShade {
        const char* Name;
        TColor TPanel::*Field;
        void (TPanel::*Set)(TColor);
    };
    for (const TShade& shade : {TShade{"BeginColor", &TPanel::BeginColor, &TPanel::SetBeginColor},
                                TShade{"EndColor", &TPanel::EndColor, &TPanel::SetEndColor},
                                TShade{"BorderColor", &TPanel::BorderColor, &TPanel::SetBorderColor}})
        PublishProperty<TPanel, int64_t>(
            panel, QString::fromLatin1(shade.Name), u"TColor"_qs,
            [field = shade.Field](TPanel* p) { return int64_t(p->*field); },
            [set = shade.Set](TPanel* p, int64_t v) { (p->*set)(static_cast<TColor>(v)); });
    // Color is left out of the table above because the panel computes it through a getter and has
    // no field to point to.
    PublishProperty<TPanel, int64_t>(
        panel, u"Color"_qs, u"TColor"_qs, [](TPanel* p) { return int64_t(p->Color()); },
        [](TPanel* p, int64_t v) { p->SetColor(static_cast<TColor>(v)); });
    BoolProperty<TPanel>(panel, "UseDefaultColor", &TPanel::UseDefaultColor, &TPanel::SetUseDefaultColor);
    EnumProperty<TPanel>(
        panel, "GradientStyle", "TGradientPanelStyle", {u"gsLeftToRight"_qs, u"gsTopToBottom"_qs, u"gsTopShadow"_qs},
        [](TPanel* p) { return int(p->GradientStyle); },
        [](TPanel* p, int v) { p->SetGradientStyle(TGradientPanelStyle(v)); });
    EnumProperty<TPanel>(
        panel, "Alignment", "TAlignment", {u"taLeftJustify"_qs, u"taRightJustify"_qs, u"taCenter"_qs},
        [](TPanel* p) { return int(p->Alignment); }, [](TPanel* p, int v) { p->SetAlignment(TAlignment(v)); });
    // The panel keeps its layout as a plain integer, so no cast is needed; the names give the
    // meaning of 0, 1 and 2.
    EnumProperty<TPanel>(
        panel, "Layout", "TTextLayout", {u"tlTop"_qs, u"tlCenter"_qs, u"tlBottom"_qs},
        [](TPanel* p) { return p->Layout; }, [](TPanel* p, int v) { p->SetLayout(v); });
}

// A set property: a script gives it as a bit mask or as a set literal of its members
// (ordinals 0 .. Highest); anything outside them is refused, naming What the options are of.
template <class W> void PlainBool(TClass Class, const char* Name, bool W::*Member) {
    // For a public switch that has no setter: the field is written and the control repainted. A
    // switch whose change needs more than a repaint belongs with BoolProperty and a setter.
    PublishProperty<W, bool>(
        Class, QString::fromLatin1(Name), u"Boolean"_qs, [Member](W* w) { return w->*Member; },
        [Member](W* w, bool v) {
            w->*Member = v;
            w->update();
        });
}

template <class W> void PlainText(TClass Class, const char* Name, QString W::*Member) {
    // No repaint follows, as the texts bound with it, such as a dialog's title, filter or first
    // folder, are not drawn by the control.
    PublishProperty<W, QString>(
        Class, QString::fromLatin1(Name), u"string"_qs, [Member](W* w) { return w->*Member; },
        [Member](W* w, QString v) { w->*Member = v; });
}

// A property that names another component of the form (a form file writes its name); nil
// clears it, a component of another kind is refused.
template <class W, class T>
void ReferenceProperty(TClass Class, const char* Name, const char* Type, std::function<T*(W*)> Get,
                       std::function<void(W*, T*)> Set) {
    RegisterProperty(
        Class, QString::fromLatin1(Name),
        [Get](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            // Checked for the getter and the setter alike: a script's reference to the component
            // can outlast the widget.
            W* w = AdapterOf(self).template ObjectAs<W>();
            if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
            // The control holds the target widget while scripts know its adapter, so the answer is
            // looked up. A target without an adapter reads as nil, the same as none.
            TComponentAdapter* target = ScriptableOf(Get(w));
            return target ? ObjectToVariant(target) : TScriptValue::Null();
        },
        [Set, Name](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            W* w = AdapterOf(self).template ObjectAs<W>();
            if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
            const TScriptValue& v = args[0].Deref();
            T* target = nullptr;
            // nil arrives as Null, Empty, DelphiScript's 0 or an object value that holds none.
            const bool nil = v.IsNull() || v.IsEmpty() ||
                             (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0) ||
                             (v.Kind() == TScriptValue::vkObject && !VariantToObject(v));
            // Two kinds of wrong value are refused alike: one that is no component, and a
            // component whose object is not a T.
            if (!nil) {
                TComponentAdapter* adapter = VariantToComponent(v);
                target = adapter ? adapter->ObjectAs<T>() : nullptr;
                if (!target) throw EScriptError(QStringLiteral("%1 takes a component of its kind").arg(QLatin1String(Name)));
            }
            // Called with null to clear the reference, so the Set functions passed to this
            // template have to accept a null target.
            Set(w, target);
            return TScriptValue();
        },
        QString::fromLatin1(Type));
}

// The typing delay of a list's or combo box's incremental search, in milliseconds.
template <class W> void AutoCompleteDelayProperty(TClass Class) {
    // Bound wider than the control's 32-bit type so that bad values can still be seen: -1 is
    // refused here, where a direct conversion would have turned it into a delay of 4294967295
    // milliseconds.
    PublishProperty<W, int64_t>(
        Class, u"AutoCompleteDelay"_qs, u"Cardinal"_qs, [](W* w) { return int64_t(w->AutoCompleteDelay()); },
        [](W* w, int64_t v) {
            if (v < 0 || v > 0xFFFFFFFFll) throw EScriptError(QStringLiteral("Invalid delay %1").arg(v));
            w->SetAutoCompleteDelay(uint32_t(v));
        });
}

// What the themed list box and the instrument list box share: their sort order, the
// incremental search, the column layout, the range selection and the scroll-bar style.
template <class W> void ListOrderSearchAndLayout(TClass Class) {
    // W is the themed list box or the instrument one. They share no script base below TWinControl,
    // so the template gives both the same names, types and limits.
    BoolProperty<W>(Class, "Sorted", &W::Sorted, &W::SetSorted);
    BoolProperty<W>(Class, "AlphaNumericSorting", &W::AlphaNumericSorting, &W::SetAlphaNumericSorting);
    PlainBool<W>(Class, "AutoComplete", &W::AutoComplete);
    AutoCompleteDelayProperty<W>(Class);
    // As with the delay, the wider type keeps a negative count recognisable until it has been
    // refused.
    PublishProperty<W, int64_t>(
        Class, u"Columns"_qs, u"Cardinal"_qs, [](W* l) { return int64_t(l->Columns()); },
        [](W* l, int64_t v) {
            if (v < 0 || v > 0xFFFF) throw EScriptError(QStringLiteral("Invalid column count %1").arg(v));
            l->SetColumns(unsigned(v));
        });
    BoolProperty<W>(Class, "ExtendedSelect", &W::ExtendedSelect, &W::SetExtendedSelect);
    // The list follows TXPScrollStyle by ordinal, as both conversions are bare casts.
    EnumProperty<W>(
        Class, "ScrollBars", "TXPScrollStyle",
        {u"pssNone"_qs, u"pssHorizontal"_qs, u"pssVertical"_qs, u"pssBoth"_qs, u"pssAuto"_qs,
         u"pssAutoHorizontal"_qs, u"pssAutoVertical"_qs},
        [](W* l) { return int(l->ScrollBars()); },
        [](W* l, int v) { l->SetScrollBars(static_cast<TXPScrollStyle>(v)); });
}

// The settings of the themed controls that their form files store and scripts read: the list
// box, the speed button, the tab and page controls, the check-box set, the splitter, the
// labels and the extended edits.
void RegisterPublishedSettings() {
    // The anti-aliased text switch every themed control has.
    for (const TClass cls : {&TCustomXPEdit_Class, &TCustomXPListBox_Class, &TXPSpeedButton_Class,
                             &TWinXPCustomTabControl_Class, &TXPGroupBox_Class, &TXPCustomRadioGroup_Class,
                             &TXPCheckBoxesControl_Class, &TWinXPCustomButtonControl_Class})
        PublishProperty<QWidget, bool>(
            cls, u"SmoothDraw"_qs, u"Boolean"_qs,
            [](QWidget* w) {
                // The switch sits in a C++ base that the controls share beside their Qt classes,
                // so it is reached by a cast from the widget. A widget without that base reads
                // false.
                auto* base = dynamic_cast<TXPControlBase*>(w);
                return base && base->SmoothDraw();
            },
            [](QWidget* w, bool v) {
                // Without the base the assignment has no effect and raises nothing.
                if (auto* base = dynamic_cast<TXPControlBase*>(w)) base->SetSmoothDraw(v);
            });

    const TClass list = &TCustomXPListBox_Class;
    PlainBool<TXPListBox>(list, "AllowGrayed", &TXPListBox::AllowGrayed);
    ListOrderSearchAndLayout<TXPListBox>(list);
    BoolProperty<TXPListBox>(list, "MultiSelect", &TXPListBox::MultiSelect, &TXPListBox::SetMultiSelect);
    BoolProperty<TXPListBox>(list, "UseCheckBoxes", &TXPListBox::UseCheckBoxes, &TXPListBox::SetUseCheckBoxes);
    IntProperty<TXPListBox>(list, "ItemHeight", &TXPListBox::ItemHeight, &TXPListBox::SetItemHeight);
    // The list keeps the border as a switch, so ordinal 1 becomes true and 0 false.
    EnumProperty<TXPListBox>(
        list, "BorderStyle", "TBorderStyle", {u"bsNone"_qs, u"bsSingle"_qs},
        [](TXPListBox* l) { return int(l->BorderSingle()); }, [](TXPListBox* l, int v) { l->SetBorderSingle(v == 1); });
    EnumProperty<TXPListBox>(
        list, "Style", "TXPListBoxStyle", {u"lbStandard"_qs, u"lbOwnerDrawFixed"_qs},
        [](TXPListBox* l) { return int(l->Style()); },
        [](TXPListBox* l, int v) { l->SetStyle(static_cast<TXPListBoxStyle>(v)); });

    const TClass speed = &TXPSpeedButton_Class;
    BoolProperty<TXPSpeedButton>(speed, "AllowAllUp", &TXPSpeedButton::AllowAllUp, &TXPSpeedButton::SetAllowAllUp);
    BoolProperty<TXPSpeedButton>(speed, "Down", &TXPSpeedButton::Down, &TXPSpeedButton::SetDown);
    BoolProperty<TXPSpeedButton>(speed, "Flat", &TXPSpeedButton::Flat, &TXPSpeedButton::SetFlat);
    BoolProperty<TXPSpeedButton>(speed, "Transparent", &TXPSpeedButton::Transparent,
                                 &TXPSpeedButton::SetTransparent);
    IntProperty<TXPSpeedButton>(speed, "GroupIndex", &TXPSpeedButton::GroupIndex, &TXPSpeedButton::SetGroupIndex);
    IntProperty<TXPSpeedButton>(speed, "Margin", &TXPSpeedButton::Margin, &TXPSpeedButton::SetMargin);
    IntProperty<TXPSpeedButton>(speed, "Spacing", &TXPSpeedButton::Spacing, &TXPSpeedButton::SetSpacing);
    NumGlyphsProperty<TXPSpeedButton>(speed);
    PublishProperty<TXPSpeedButton, int32_t>(
        speed, u"FadeStrength"_qs, u"TXPFadeStrength"_qs, [](TXPSpeedButton* b) { return int32_t(b->FadeStrength()); },
        [](TXPSpeedButton* b, int32_t v) {
            // The limits are those of the byte it is stored in; without the test 256 would wrap
            // round to 0.
            if (v < 0 || v > 255) throw EScriptError(QStringLiteral("Invalid fade strength %1").arg(v));
            b->SetFadeStrength(uint8_t(v));
        });
    EnumProperty<TXPSpeedButton>(
        speed, "Kind", "TXPSpeedKind", {u"xskStandard"_qs, u"xskFading"_qs},
        [](TXPSpeedButton* b) { return int(b->Kind()); },
        [](TXPSpeedButton* b, int v) { b->SetKind(static_cast<TXPSpeedKind>(v)); });
    // A form file's size is kept: the drop-down part widens only a button set in code.
    RegisterEnumType(u"TXPSpeedStyle"_qs, {u"xssButton"_qs, u"xssDropDown"_qs});
    LoadingAwareProperty<TXPSpeedButton>(
        speed, u"Style"_qs, u"TXPSpeedStyle"_qs, [](TXPSpeedButton* b) { return int32_t(b->Style()); },
        [](TXPSpeedButton* b, int32_t v) {
            // Tested before the control's setter, which under the Loading flag decides whether the
            // button's width changes.
            if (v < xssButton || v > xssDropDown) throw EScriptError(QStringLiteral("Invalid speed button style %1").arg(v));
            b->SetStyle(static_cast<TXPSpeedStyle>(v));
        });
    EnumProperty<TXPSpeedButton>(
        speed, "Layout", "TButtonLayout", {u"blGlyphLeft"_qs, u"blGlyphRight"_qs, u"blGlyphTop"_qs, u"blGlyphBottom"_qs},
        [](TXPSpeedButton* b) { return int(b->Layout()); },
        [](TXPSpeedButton* b, int v) { b->SetLayout(static_cast<TButtonLayout>(v)); });

    const TClass tabs = &TWinXPCustomTabControl_Class;
    PlainBool<TWinXPCustomTabControl>(tabs, "PassFocusOnChange", &TWinXPCustomTabControl::PassFocusOnChange);
    EnumProperty<TWinXPCustomTabControl>(
        tabs, "TabPosition", "TWinXPTabPosition", {u"tpTop"_qs, u"tpBottom"_qs},
        [](TWinXPCustomTabControl* t) { return int(t->TabPosition()); },
        [](TWinXPCustomTabControl* t, int v) { t->SetTabPosition(static_cast<TWinXPTabPosition>(v)); });

    // Nil is passed on as a null sheet. A component that is no tab sheet is refused by the
    // template before the page control hears of it.
    ReferenceProperty<TWinXPPageControl, TWinXPTabSheet>(
        &TWinXPPageControl_Class, "ActivePage", "TWinXPTabSheet", [](TWinXPPageControl* p) { return p->ActivePage(); },
        [](TWinXPPageControl* p, TWinXPTabSheet* sheet) { p->SetActivePage(sheet); });
    // The image lists a form holds, named by the tab controls and the image combo box.
    ReferenceProperty<TWinXPCustomTabControl, TImageList>(
        &TWinXPCustomTabControl_Class, "Images", "TXPImageList", [](TWinXPCustomTabControl* t) { return t->Images(); },
        [](TWinXPCustomTabControl* t, TImageList* l) { t->SetImages(l); });
    ReferenceProperty<TXPCustomImageComboBox, TImageList>(
        &TXPCustomImageComboBox_Class, "Images", "TXPImageList", [](TXPCustomImageComboBox* c) { return c->Images(); },
        [](TXPCustomImageComboBox* c, TImageList* l) { c->SetImages(l); });
    // The pictures of an action list's actions: a speed button without a glyph of its own
    // takes its action's.
    ReferenceProperty<TScriptActionList, TImageList>(
        &TActionList_Class, "Images", "TXPImageList", [](TScriptActionList* l) { return l->Images.data(); },
        [](TScriptActionList* l, TImageList* images) {
            // The new list is in place before the actions are told, since the look applied on
            // their change reads the pictures from it.
            l->Images = images;
            // Actions are the list's own children; children of another kind are passed over.
            // Change makes the controls linked to an action take its look again.
            for (QObject* child : l->children())
                if (auto* action = qobject_cast<TScriptAction*>(child)) action->Change();
        });
    // A themed label shows its action's picture as its glyph.
    ApplyActionLook = [](QWidget* Control, const TScriptAction& Action) {
        // The pictures belong to the list, and the action finds its list as its parent; an action
        // outside a list has none.
        const auto* list = qobject_cast<const TScriptActionList*>(Action.parent());
        // An index of -1 or one beyond the list's end means no picture, and the control keeps the
        // look it has. This also covers an action whose list got shorter.
        if (!list || !list->Images || Action.ImageIndex < 0 || Action.ImageIndex >= list->Images->Count()) return;
        // A glyph of the button's own has precedence, so it is replaced only while empty. A label
        // has no such test and takes the action's picture each time.
        if (auto* button = dynamic_cast<TXPSpeedButton*>(Control); button && button->Glyph().isNull())
            button->SetGlyph(list->Images->Image(Action.ImageIndex));
        else if (auto* label = dynamic_cast<TXPLabel*>(Control))
            label->SetGlyph(list->Images->Image(Action.ImageIndex));
    };
    // The pop-up menu of the form the drop-down part opens.
    ReferenceProperty<TXPSpeedButton, QMenu>(
        speed, "DropdownMenu", "TPopupMenu", [](TXPSpeedButton* b) { return b->DropdownMenu.data(); },
        [](TXPSpeedButton* b, QMenu* m) { b->DropdownMenu = m; });
    // The pop-up control is any windowed control of the form, given by reference: the button shows
    // it, and naming it here does not by itself change which form component it is.
    ReferenceProperty<TXPSplitButton, QWidget>(
        &TXPSplitButton_Class, "PopupControl", "TWinControl", [](TXPSplitButton* b) { return b->PopupControl(); },
        [](TXPSplitButton* b, QWidget* w) { b->SetPopupControl(w); });
    // The form's pop-up menu the arrow part opens when there is no pop-up control.
    ReferenceProperty<TXPSplitButton, QMenu>(
        &TXPSplitButton_Class, "DropDownMenu", "TPopupMenu", [](TXPSplitButton* b) { return b->DropDownMenu(); },
        [](TXPSplitButton* b, QMenu* m) { b->SetDropDownMenu(m); });
    PublishProperty<TXPSplitButton, bool>(
        &TXPSplitButton_Class, u"AutoAddCloseButton"_qs, u"Boolean"_qs,
        [](TXPSplitButton* b) { return b->AutoAddCloseButton; },
        [](TXPSplitButton* b, bool v) { b->AutoAddCloseButton = v; });

    const TClass checks = &TXPCheckBoxesControl_Class;
    BoolProperty<TXPCheckBoxesControl>(checks, "EqualColumns", &TXPCheckBoxesControl::EqualColumns,
                                       &TXPCheckBoxesControl::SetEqualColumns);
    IntProperty<TXPCheckBoxesControl>(checks, "HorizontalGap", &TXPCheckBoxesControl::HorizontalGap,
                                      &TXPCheckBoxesControl::SetHorizontalGap);
    IntProperty<TXPCheckBoxesControl>(checks, "VerticalGap", &TXPCheckBoxesControl::VerticalGap,
                                      &TXPCheckBoxesControl::SetVerticalGap);
    // TLeftRight: the left and right justifications of TAlignment.
    EnumProperty<TXPCheckBoxesControl>(
        checks, "Alignment", "TLeftRight", {u"taLeftJustify"_qs, u"taRightJustify"_qs},
        [](TXPCheckBoxesControl* c) { return int(c->Alignment()); },
        [](TXPCheckBoxesControl* c, int v) { c->SetAlignment(static_cast<TAlignment>(v)); });

    const TClass splitter = &TXPSplitter_Class;
    PlainBool<TXPSplitterBar>(splitter, "DrawNotch", &TXPSplitterBar::DrawNotch);
    PlainBool<TXPSplitterBar>(splitter, "Transparent", &TXPSplitterBar::Transparent);
    PlainBool<TXPSplitterBar>(splitter, "UseDefaultColor", &TXPSplitterBar::UseDefaultColor);
    PlainBool<TXPSplitterBar>(splitter, "Beveled", &TXPSplitterBar::Beveled);
    PlainBool<TXPSplitterBar>(splitter, "AutoSnap", &TXPSplitterBar::AutoSnap);
    PublishProperty<TXPSplitterBar, int32_t>(
        splitter, u"MinSize"_qs, u"NaturalNumber"_qs, [](TXPSplitterBar* b) { return int32_t(b->MinSize); },
        [](TXPSplitterBar* b, int32_t v) {
            // Tested on the 32-bit number before it is stored, so a splitter cannot be told to
            // shrink its neighbour to nothing or below.
            if (v < 1) throw EScriptError(QStringLiteral("Invalid MinSize %1: a splitter keeps at least 1").arg(v));
            b->MinSize = v;
        });
    EnumProperty<TXPSplitterBar>(
        splitter, "ResizeStyle", "TResizeStyle", {u"rsNone"_qs, u"rsLine"_qs, u"rsUpdate"_qs, u"rsPattern"_qs},
        [](TXPSplitterBar* b) { return int(b->ResizeStyle); },
        [](TXPSplitterBar* b, int v) { b->ResizeStyle = TResizeStyle(v); });

    // The hot link is the themed label: its own text layout, size and looks.
    const TClass link = &TXPHotLink_Class;
    PublishProperty<TXPHotLink, int64_t>(
        link, u"HotFontColor"_qs, u"TColor"_qs, [](TXPHotLink* l) { return int64_t(l->HotFontColor()); },
        [](TXPHotLink* l, int64_t v) { l->SetHotFontColor(static_cast<TColor>(v)); });
    // Public, not stored: the font style the link takes under the mouse.
    PublishProperty<TXPHotLink, int64_t>(
        link, u"HotFontStyle"_qs, u"TFontStyles"_qs, [](TXPHotLink* l) { return int64_t(l->HotTrack.HotFontStyle); },
        [](TXPHotLink* l, int64_t v) {
            // The styles come as a bit mask, and 15 is the mask with the four lowest bits set: 3
            // means the first two styles together, 16 is refused.
            if (v < 0 || v > 15) throw EScriptError(QStringLiteral("Invalid font styles %1").arg(v));
            l->HotTrack.HotFontStyle = uint8_t(v);
        });
    ReferenceProperty<TXPLabel, QWidget>(
        &TXPLabel_Class, "FocusControl", "TWinControl", [](TXPLabel* l) { return l->FocusControl(); },
        [](TXPLabel* l, QWidget* w) { l->SetFocusControl(w); });
    BoolProperty<TXPLabel>(link, "SmoothDraw", &TXPLabel::SmoothDraw, &TXPLabel::SetSmoothDraw);
    BoolProperty<TXPLabel>(link, "SunkenDisabled", &TXPLabel::SunkenDisabled, &TXPLabel::SetSunkenDisabled);
    BoolProperty<TXPLabel>(link, "AutoSize", &TXPLabel::AutoSize, &TXPLabel::SetAutoSize);
    // A bare field in the label, so the repaint that makes the new wrapping visible is asked for
    // here.
    PublishProperty<TXPLabel, bool>(
        link, u"WordWrap"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->WordWrap; },
        [](TXPLabel* l, bool v) {
            l->WordWrap = v;
            l->update();
        });
    // The reverse of Qt's switch: a label that fills its background is not transparent.
    PublishProperty<QWidget, bool>(
        link, u"Transparent"_qs, u"Boolean"_qs, [](QWidget* l) { return !l->autoFillBackground(); },
        [](QWidget* l, bool v) { l->setAutoFillBackground(!v); });
    EnumProperty<TXPLabel>(
        link, "Alignment", "TAlignment", {u"taLeftJustify"_qs, u"taRightJustify"_qs, u"taCenter"_qs},
        [](TXPLabel* l) { return int(l->Alignment); },
        [](TXPLabel* l, int v) {
            // Alignment and Layout are fields of the themed label, unlike those of the plain
            // labels below, which are two halves of one Qt value.
            l->Alignment = static_cast<TAlignment>(v);
            l->update();
        });
    EnumProperty<TXPLabel>(
        link, "Layout", "TTextLayout", {u"tlTop"_qs, u"tlCenter"_qs, u"tlBottom"_qs},
        [](TXPLabel* l) { return int(l->Layout); },
        [](TXPLabel* l, int v) {
            l->Layout = static_cast<TTextLayout>(v);
            l->update();
        });
    BoolProperty<TXPURLLabel>(&TXPURLLabel_Class, "OpenInInternetExplorer", &TXPURLLabel::OpenInInternetExplorer,
                              &TXPURLLabel::SetOpenInInternetExplorer);
    // The plain labels' text layout: word wrap, the horizontal alignment and the vertical one.
    for (const TClass label : {&TXPURLLabel_Class, &TXPUnicodeLabel_Class}) {
        // Bound straight to Qt's accessors, which apply the change themselves.
        BoolProperty<QLabel>(label, "WordWrap", &QLabel::wordWrap, &QLabel::setWordWrap);
        // On by default: the label takes the size of its text when switched on.
        PublishProperty<QLabel, bool>(
            label, u"AutoSize"_qs, u"Boolean"_qs,
            [](QLabel* l) { return !l->property("xpFixedSize").toBool(); },
            [](QLabel* l, bool v) {
                // Kept inverted, so that a label on which the property was never set reads as
                // sizing itself.
                l->setProperty("xpFixedSize", !v);
                if (v) l->adjustSize();
            });
        PublishProperty<QLabel, bool>(
            label, u"Transparent"_qs, u"Boolean"_qs, [](QLabel* l) { return !l->autoFillBackground(); },
            [](QLabel* l, bool v) { l->setAutoFillBackground(!v); });
        EnumProperty<QLabel>(
            label, "Alignment", "TAlignment", {u"taLeftJustify"_qs, u"taRightJustify"_qs, u"taCenter"_qs},
            [](QLabel* l) {
                const Qt::Alignment a = l->alignment();
                // Right is tested before centre, and what is neither counts as left, which
                // includes an alignment with no horizontal flag at all.
                return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
            },
            [](QLabel* l, int v) {
                // Indexed by the ordinal of TAlignment, where right comes before centre; the order
                // of the table must match the names above. The index is in range because ordinals
                // outside the names are refused before this runs.
                const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
                // Replaces the horizontal part alone: a label at left and vertically centred that
                // is set to 1 becomes right and still vertically centred. Assigning the table's
                // value by itself would lose the vertical half.
                l->setAlignment((l->alignment() & Qt::AlignVertical_Mask) | h[v]);
            });
        EnumProperty<QLabel>(
            label, "Layout", "TTextLayout", {u"tlTop"_qs, u"tlCenter"_qs, u"tlBottom"_qs},
            [](QLabel* l) {
                const Qt::Alignment a = l->alignment();
                // Top is the answer for a label without a bottom or centre flag.
                return a & Qt::AlignBottom ? 2 : a & Qt::AlignVCenter ? 1 : 0;
            },
            [](QLabel* l, int v) {
                // Here the centre is in the middle, as the names of TTextLayout have it, so this
                // table is not ordered like the horizontal one.
                const Qt::Alignment h[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
                l->setAlignment((l->alignment() & Qt::AlignHorizontal_Mask) | h[v]);
            });
    }
    // A second name for the label's text: Caption and UnicodeText read and write the same value.
    PublishProperty<QLabel, QString>(
        &TXPUnicodeLabel_Class, u"UnicodeText"_qs, u"WideString"_qs, [](QLabel* l) { return l->text(); },
        [](QLabel* l, QString v) { l->setText(v); });

    for (const TClass drop : {&TXPDirectoryEdit_Class, &TXPFileNameEdit_Class}) {
        BoolProperty<TXPFileDropEdit>(drop, "AcceptFiles", &TXPFileDropEdit::AcceptFiles,
                                      &TXPFileDropEdit::SetAcceptFiles);
    }
    // Settings for the dialog that the edit opens; they are kept as texts and read when it opens.
    PlainText<TXPDirectoryEdit>(&TXPDirectoryEdit_Class, "DialogText", &TXPDirectoryEdit::DialogText);
    PlainText<TXPDirectoryEdit>(&TXPDirectoryEdit_Class, "InitialDir", &TXPDirectoryEdit::InitialDir);
    PublishProperty<TXPDirectoryEdit, bool>(
        &TXPDirectoryEdit_Class, u"MultipleDirs"_qs, u"Boolean"_qs, [](TXPDirectoryEdit* e) { return e->MultipleDirs; },
        [](TXPDirectoryEdit* e, bool v) { e->MultipleDirs = v; });
    PlainText<TXPFileNameEdit>(&TXPFileNameEdit_Class, "DefaultExt", &TXPFileNameEdit::DefaultExt);
    PlainText<TXPFileNameEdit>(&TXPFileNameEdit_Class, "Filter", &TXPFileNameEdit::Filter);
    PlainText<TXPFileNameEdit>(&TXPFileNameEdit_Class, "InitialDir", &TXPFileNameEdit::InitialDir);
    PlainText<TXPFileNameEdit>(&TXPFileNameEdit_Class, "Title", &TXPFileNameEdit::Title);
    PublishProperty<TXPFileNameEdit, int32_t>(
        &TXPFileNameEdit_Class, u"FilterIndex"_qs, u"Integer"_qs, [](TXPFileNameEdit* e) { return e->FilterIndex; },
        [](TXPFileNameEdit* e, int32_t v) { e->FilterIndex = v; });
    // A member's place in this list is its bit in the mask: ofHideReadOnly is 2 and
    // ofFileMustExist is 9, so the two together are 4 + 512 = 516. Inserting a name would shift
    // the meaning of the masks in use.
    RegisterEnumType(u"TOpenOption"_qs,
                     {u"ofReadOnly"_qs, u"ofOverwritePrompt"_qs, u"ofHideReadOnly"_qs, u"ofNoChangeDir"_qs,
                      u"ofShowHelp"_qs, u"ofNoValidate"_qs, u"ofAllowMultiSelect"_qs, u"ofExtensionDifferent"_qs,
                      u"ofPathMustExist"_qs, u"ofFileMustExist"_qs, u"ofCreatePrompt"_qs, u"ofShareAware"_qs,
                      u"ofNoReadOnlyReturn"_qs, u"ofNoTestFileCreate"_qs, u"ofNoNetworkButton"_qs,
                      u"ofNoLongNames"_qs, u"ofOldStyleDialog"_qs, u"ofNoDereferenceLinks"_qs,
                      u"ofEnableIncludeNotify"_qs, u"ofEnableSizing"_qs, u"ofDontAddToRecent"_qs,
                      u"ofForceShowHidden"_qs});
    // The set type names its element type, which is registered just above.
    RegisterSetType(u"TOpenOptions"_qs, u"TOpenOption"_qs);
    // ofForceShowHidden is the highest ordinal, 21, so the 22 options fit the 32 bits that the
    // edit keeps them in.
    SetProperty<TXPFileNameEdit>(
        &TXPFileNameEdit_Class, "Options", "TOpenOptions", "open", ofForceShowHidden,
        [](TXPFileNameEdit* e) { return uint64_t(e->Options); },
        [](TXPFileNameEdit* e, uint64_t bits) { e->Options = uint32_t(bits); });
    PublishProperty<TXPFileNameEdit, bool>(
        &TXPFileNameEdit_Class, u"UseSaveDialog"_qs, u"Boolean"_qs, [](TXPFileNameEdit* e) { return e->UseSaveDialog; },
        [](TXPFileNameEdit* e, bool v) { e->UseSaveDialog = v; });

    const TClass history = &TXPHistoryEdit_Class;
    // The history edit has its own list accessors, so it gets an Items of its own in place of the
    // general one of the combo boxes.
    ItemsProperty<TXPHistoryEdit>(
        history, "Items", [](TXPHistoryEdit* e) { return e ? e->Items() : QStringList(); },
        [](TXPHistoryEdit* e, const QStringList& lines) {
            if (e) e->SetItems(lines);
        });
    // The themed combo box's settings, which the history edit shares.
    const TClass combo = &TXPCustomComboBox_Class;
    PlainBool<TXPComboBox>(combo, "AutoComplete", &TXPComboBox::AutoComplete);
    PlainBool<TXPComboBox>(combo, "AutoDropDown", &TXPComboBox::AutoDropDown);
    PlainBool<TXPComboBox>(combo, "AutoDropWidth", &TXPComboBox::AutoDropWidth);
    BoolProperty<TXPComboBox>(combo, "ReadOnly", &TXPComboBox::ReadOnly, &TXPComboBox::SetReadOnly);
    BoolProperty<TXPComboBox>(combo, "ShowButton2", &TXPComboBox::ShowButton2, &TXPComboBox::SetShowButton2);
    IntProperty<TXPComboBox>(combo, "DropDownCount", &TXPComboBox::DropDownCount, &TXPComboBox::SetDropDownCount);
    BoolProperty<TXPComboBox>(combo, "Transparent", &TXPComboBox::Transparent, &TXPComboBox::SetTransparent);
    IntProperty<TXPComboBox>(combo, "ItemHeight", &TXPComboBox::ItemHeight, &TXPComboBox::SetItemHeight);
    AutoCompleteDelayProperty<TXPComboBox>(combo);
    PublishProperty<TXPComboBox, int32_t>(
        combo, u"MaxLength"_qs, u"Integer"_qs,
        [](TXPComboBox* c) {
            // 32767 is what a Qt line edit has when no limit was set, so it is shown to scripts as
            // 0, the class library's way of saying "no limit". A combo box without an editable
            // line has no limit either.
            const int n = c->lineEdit() ? c->lineEdit()->maxLength() : 32767;
            return n >= 32767 ? 0 : int32_t(n);
        },
        [](TXPComboBox* c, int32_t v) {
            // The way back: 0 and negative numbers become 32767, while 20 stays 20. A combo box
            // that cannot be typed into has no line edit and ignores the setting.
            if (c->lineEdit()) c->lineEdit()->setMaxLength(v <= 0 ? 32767 : v);
        });
    // The edit keeps the list the user made; it does not ask this switch.
    PublishStoredProperty(history, u"AddToHistoryOnExit"_qs, u"Boolean"_qs, TScriptValue(true));
}

// The library's small pieces a form file may hold beside the palette: the image combo box,
// the icon with its image data and the smooth label.
void RegisterFormPieces() {
    Control(&TXPCustomImageComboBox_Class);
    // The script's OnGetImageIndex may change the image an item shows (ImageIndex is a var).
    const TComponentHookup imageIndex = [](TComponentAdapter& a, QObject* o) {
        // An object of another class is left without the callback, and the images then come from
        // the control's own rules.
        auto* combo = dynamic_cast<TXPCustomImageComboBox*>(o);
        if (!combo) return;
        QPointer<TComponentAdapter> adapter = &a;
        combo->OnGetImageIndex = [adapter](TXPCustomImageComboBox*, int AnIndex, int& ImageIndex) {
            if (!adapter || adapter->Loading) return;
            // Item and image index are both passed; the second of them is the one the handler may
            // change.
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int32_t(AnIndex)),
                                           TScriptValue(int32_t(ImageIndex))};
            adapter->FireEvent(u"OnGetImageIndex"_qs, args);
            // Read back after the event, so without a handler the image that the control had
            // chosen is used.
            ImageIndex = int(args[2].Deref().AsInteger());
        };
    };
    Control(&TXPImageComboBox_Class, &Make<TXPImageComboBox>, imageIndex);
    const TClass images = &TXPCustomImageComboBox_Class;
    // Only the last parameter is marked as changeable, in step with the one value that the
    // callback reads back.
    RegisterEventType(u"TGetImageIndexEvent"_qs, TScriptSignature{{TParamDesc{u"TObject"_qs, 4, false, false},
                                                                   TParamDesc{u"Integer"_qs, 4, false, false},
                                                                   TParamDesc{u"Integer"_qs, 4, true, false}},
                                                                  {},
                                                                  mkMethod,
                                                                  {}});
    PublishEvent(images, u"OnGetImageIndex"_qs, u"TGetImageIndexEvent"_qs);
    RegisterEnumType(u"TXPImageComboBoxOption"_qs,
                     {u"icbDrawImageOnly"_qs, u"icbDrawImageInEditor"_qs, u"icbDrawImageFirst"_qs,
                      u"icbUseDefaultIndexes"_qs, u"icbNoGapForMissingImage"_qs});
    RegisterSetType(u"TXPImageComboBoxOptions"_qs, u"TXPImageComboBoxOption"_qs);
    // The control keeps a set class of its own, so the mask is converted by Bits and FromBits;
    // icbNoGapForMissingImage is the highest bit that is let through.
    SetProperty<TXPCustomImageComboBox>(
        images, "Options", "TXPImageComboBoxOptions", "image combo box", icbNoGapForMissingImage,
        [](TXPCustomImageComboBox* c) { return c->Options().Bits(); },
        [](TXPCustomImageComboBox* c, uint64_t bits) { c->SetOptions(TXPImageComboBoxOptions::FromBits(bits)); });
    IntProperty<TXPCustomImageComboBox>(images, "GapInside", &TXPCustomImageComboBox::GapInside,
                                        &TXPCustomImageComboBox::SetGapInside);
    IntProperty<TXPCustomImageComboBox>(images, "GapOutside", &TXPCustomImageComboBox::GapOutside,
                                        &TXPCustomImageComboBox::SetGapOutside);
    ItemsProperty<TXPCustomImageComboBox>(
        images, "ImageIndexes", [](TXPCustomImageComboBox* c) { return c ? c->ImageIndexes : QStringList(); },
        [](TXPCustomImageComboBox* c, const QStringList& lines) {
            if (!c) return;
            // The field has no setter, so the repaint that shows the new images is asked for here.
            // The lines are kept as given, without a test that they are numbers.
            c->ImageIndexes = lines;
            c->update();
        });
    Control(&TXPIcon_Class, &Make<TXPIcon>);
    // The icon file's bytes as the form file's binary value holds them, one character a byte.
    PublishProperty<TXPIcon, QString>(
        &TXPIcon_Class, u"Data"_qs, u"TXPIconData"_qs, [](TXPIcon* i) { return QString::fromLatin1(i->Data()); },
        [](TXPIcon* i, QString v) {
            // Checked before the conversion to bytes, because toLatin1 cannot keep a character
            // above 255 and the data would be altered without notice.
            for (QChar c : v)
                if (c.unicode() > 255) throw EScriptError(QStringLiteral("The icon data holds a character above 255"));
            // Data that is no 32-bit icon raises and leaves the icon as it was.
            i->SetData(v.toLatin1());
        });
    // An empty setter makes the property readable only: the width follows from the icon data.
    PublishProperty<TXPIcon, int32_t>(
        &TXPIcon_Class, u"ImageWidth"_qs, u"Integer"_qs, [](TXPIcon* i) { return int32_t(i->Image().width()); },
        {});
    Control(&TXPSmoothLabel_Class, &Make<TXPSmoothLabel>);
    BoolProperty<TXPSmoothLabel>(&TXPSmoothLabel_Class, "EndEllipsis", &TXPSmoothLabel::EndEllipsis,
                                 &TXPSmoothLabel::SetEndEllipsis);
}

// One row of the instrument table: the script class, how to make the widget, the Qt class whose
// declared properties are published, and whether the background settings apply.
struct TInstrumentEntry {
    const TMetaClass* Class;
    TComponentFactory Factory;
    const QMetaObject* QtClass;
    // Paints its own framed background (BackgroundOptions, Margin).
    bool Graphic;
};

template <class W> TInstrumentEntry Instrument(const TMetaClass& Class) {
    // The last member is worked out from W's base classes when the program is built, so a new
    // instrument gets the background settings by its inheritance and no list has to be kept by
    // hand.
    return {&Class, &Make<W>, &W::staticMetaObject, std::is_base_of_v<TCustomGraphicInstrumentWithBackground, W>};
}

const std::vector<TInstrumentEntry>& InstrumentEntries() {
    // Built at the first call, so it can be asked by InstrumentControlClass before or after the
    // registration. The rows point to the class constants above, which live as long as the
    // program.
    static const std::vector<TInstrumentEntry> entries{
        Instrument<DigitalIOControls::TInstrumentBackgroundPanel>(TInstrumentBackgroundPanel_Class),
        Instrument<DigitalIOControls::TInstrumentBackground>(TInstrumentBackground_Class),
        Instrument<DigitalIOControls::TInstrumentButton>(TInstrumentButton_Class),
        Instrument<DigitalIOControls::TInstrumentCaption>(TInstrumentCaption_Class),
        Instrument<DigitalIOControls::TInstrumentCheckBox>(TInstrumentCheckBox_Class),
        Instrument<DigitalIOControls::TInstrumentEdit>(TInstrumentEdit_Class),
        Instrument<DigitalIOControls::TInstrumentGauge>(TInstrumentGauge_Class),
        Instrument<DigitalIOControls::TInstrumentGlyphButton>(TInstrumentGlyphButton_Class),
        Instrument<DigitalIOControls::TInstrumentLEDButton>(TInstrumentLEDButton_Class),
        Instrument<DigitalIOControls::TInstrumentGraph>(TInstrumentGraph_Class),
        Instrument<DigitalIOControls::TInstrumentKnob>(TInstrumentKnob_Class),
        Instrument<DigitalIOControls::TInstrumentLabel>(TInstrumentLabel_Class),
        Instrument<DigitalIOControls::TInstrumentLEDDigits>(TInstrumentLEDDigits_Class),
        Instrument<DigitalIOControls::TInstrumentLEDsPanel>(TInstrumentLEDsPanel_Class),
        Instrument<DigitalIOControls::TInstrumentMultiGraph>(TInstrumentMultiGraph_Class),
        Instrument<DigitalIOControls::TInstrumentNumericPanel>(TInstrumentNumericPanel_Class),
        Instrument<DigitalIOControls::TInstrumentPanel>(TInstrumentPanel_Class),
        Instrument<DigitalIOControls::TInstrumentProgressBar>(TInstrumentProgressBar_Class),
        Instrument<DigitalIOControls::TInstrumentRadioButton>(TInstrumentRadioButton_Class),
        Instrument<DigitalIOControls::TInstrumentRadioGroup>(TInstrumentRadioGroup_Class),
        Instrument<DigitalIOControls::TInstrumentScrollBar>(TInstrumentScrollBar_Class),
        Instrument<DigitalIOControls::TInstrumentShape>(TInstrumentShape_Class),
        Instrument<DigitalIOControls::TInstrumentSilkScreen>(TInstrumentSilkScreen_Class),
        Instrument<DigitalIOControls::TInstrumentTerminal>(TInstrumentTerminal_Class),
        Instrument<DigitalIOControls::TInstrumentTrackBar>(TInstrumentTrackBar_Class),
    };
    return entries;
}

// Fires OnClick for buttons, OnChange for a change the user makes and a terminal's
// OnTransmitChar for each character typed or transmitted.
void HookInstrument(TComponentAdapter& Adapter, QObject* Object) {
    // Does something only for instruments that are Qt buttons; others get their click from the
    // chain of tests below.
    HookClicked(Adapter, Object);
    // A check box or radio button clicks with each change of Checked (the user's or a
    // script's), a radio group with each click of its buttons; a label, digit panel, gauge,
    // slider, graph or bar with a click of the mouse inside it.
    if (auto* check = dynamic_cast<TCustomInstrumentCheckBox*>(Object))
        HookNotifyAfter(Adapter, check, &TCustomInstrumentCheckBox::OnClick, u"OnClick"_qs);
    else if (auto* group = dynamic_cast<TCustomInstrumentRadioGroup*>(Object))
        HookNotifyAfter(Adapter, group, &TCustomInstrumentRadioGroup::OnClick, u"OnClick"_qs);
    else if (dynamic_cast<TCustomInstrumentLabel*>(Object) ||
             dynamic_cast<TCustomInstrumentDigitsPanel*>(Object) ||
             dynamic_cast<TCustomInstrumentGauge*>(Object) ||
             dynamic_cast<TCustomInstrumentSlider*>(Object) ||
             dynamic_cast<TCustomInstrumentGraph*>(Object) ||
             dynamic_cast<TCustomInstrumentProgressBar*>(Object))
        HookMouseClick(Adapter, static_cast<QWidget*>(Object));
    // No drawing is given to HookPaint as a fallback, so without a handler this callback adds
    // nothing to the plate.
    if (auto* plate = dynamic_cast<TCustomInstrumentBackgroundPanel*>(Object)) HookPaint(Adapter, plate);
    if (auto* terminal = dynamic_cast<TCustomInstrumentTerminal*>(Object)) {
        QPointer<TComponentAdapter> adapter = &Adapter;
        terminal->OnTransmitChar = [adapter](QChar AChar) {
            if (!adapter || adapter->Loading) return;
            // The character goes in as a text of one character, the form a script knows a Char in.
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(QString(AChar))};
            adapter->FireEvent(u"OnTransmitChar"_qs, args);
        };
    }
    if (auto* digits = dynamic_cast<TCustomInstrumentDigitsPanel*>(Object)) {
        QPointer<TComponentAdapter> adapter = &Adapter;
        // The digit's index and the button are passed as numbers; Qt's button flags differ from
        // the ordinals scripts expect and are translated first.
        digits->OnDigitClick = [adapter](int AIndex, Qt::MouseButton AButton) {
            if (!adapter || adapter->Loading) return;
            // TMouseButton: mbLeft, mbRight, mbMiddle.
            const int32_t button = AButton == Qt::RightButton ? 1 : AButton == Qt::MiddleButton ? 2 : 0;
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int32_t(AIndex)),
                                           TScriptValue(button)};
            adapter->FireEvent(u"OnDigitClick"_qs, args);
        };
    }
    // The script's handler may change the text of a hint or of a scale label.
    auto textEvent = [adapter = QPointer<TComponentAdapter>(&Adapter)](const QString& AName, QString& AText,
                                                                        std::vector<TScriptValue> AValues) {
        if (!adapter || adapter->Loading) return;
        // Sender and text come first and the event's own values follow, so the text is at index 1
        // whichever event is fired. That is what lets one function serve events with one or two
        // values.
        std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(AText)};
        args.insert(args.end(), AValues.begin(), AValues.end());
        adapter->FireEvent(AName, args);
        // With no handler the text comes back as it went in, and the control shows its own label.
        AText = args[1].Deref().AsText();
    };
    if (auto* slider = dynamic_cast<TCustomInstrumentSlider*>(Object)) {
        // The two slider events differ in their parameters: the hint gets the value, while the
        // scale label also gets the side it stands on, as an ordinal.
        slider->OnGetHintText = [textEvent](QString& AText, double AValue) {
            textEvent(u"OnGetHintText"_qs, AText, {TScriptValue(AValue)});
        };
        slider->OnGetScaleLabel = [textEvent](QString& AText, double AValue, TInstrumentSide ASide) {
            textEvent(u"OnGetScaleLabel"_qs, AText, {TScriptValue(AValue), TScriptValue(int32_t(ASide))});
        };
    }
    if (auto* gauge = dynamic_cast<TCustomInstrumentGauge*>(Object))
        gauge->OnGetScaleLabel = [textEvent](QString& AText, double AValue) {
            textEvent(u"OnGetScaleLabel"_qs, AText, {TScriptValue(AValue)});
        };
    // A graph's poll asks the script's handler for each signal's next value.
    auto valueEvent = [adapter = QPointer<TComponentAdapter>(&Adapter)](double& AValue,
                                                                         std::vector<TScriptValue> AIndex) {
        if (!adapter || adapter->Loading) return;
        // The graph's present value goes in and stays if no handler changes it. The index is added
        // for a multi-signal graph alone, after the value, so the value keeps its place at index
        // 1.
        std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(AValue)};
        args.insert(args.end(), AIndex.begin(), AIndex.end());
        adapter->FireEvent(u"OnGetValue"_qs, args);
        AValue = args[1].Deref().AsReal();
    };
    if (auto* graph = dynamic_cast<TInstrumentGraph*>(Object))
        graph->OnGetValue = [valueEvent](double& AValue) { valueEvent(AValue, {}); };
    // One handler serves all signals of this graph; the index tells it which signal is being asked
    // for.
    if (auto* graph = dynamic_cast<TInstrumentMultiGraph*>(Object))
        graph->OnGetValue = [valueEvent](double& AValue, int AIndex) {
            valueEvent(AValue, {TScriptValue(int32_t(AIndex))});
        };
    const QMetaObject* meta = Object->metaObject();
    // Found by name and signature in the object's own meta-object, because the instruments that
    // have this signal share no C++ class that could be named here. Those without it answer -1 and
    // get no OnChange from this hook.
    const int signal = meta->indexOfSignal("OnUserChange()");
    if (signal < 0) return;
    // A child of the adapter, so it is destroyed with it and the connection ends then.
    auto* relay = new TScriptEventRelay(&Adapter, u"OnChange"_qs);
    // Connected through method indexes, as the signal is known only at run time; the relay exists
    // to offer a slot that such a connection can name.
    QObject::connect(Object, meta->method(signal), relay,
                     relay->metaObject()->method(relay->metaObject()->indexOfSlot("Fire()")));
}

// The instrument list box: no palette offers it, but a form file may hold one, with its
// items, selection and check boxes.
void RegisterInstrumentListBox() {
    using TBox = TCustomInstrumentListBox;
    const TClass box = &TInstrumentListBox_Class;
    Control(box, &Make<TInstrumentListBox>, [](TComponentAdapter& a, QObject* o) {
        // Bound through the custom base, which has the callbacks; the published class is named
        // just for the factory.
        auto* list = dynamic_cast<TBox*>(o);
        if (!list) return;
        HookNotify(a, list, &TBox::OnClick, u"OnClick"_qs);
        HookNotify(a, list, &TBox::OnDblClick, u"OnDblClick"_qs);
        HookNotify(a, list, &TBox::OnMouseEnter, u"OnMouseEnter"_qs);
        HookNotify(a, list, &TBox::OnMouseLeave, u"OnMouseLeave"_qs);
        // These are the events that the hooks above raise from the list's own callbacks. OnClick
        // is not among them.
        KeepOwnScriptEvents(list, {u"OnDblClick"_qs, u"OnMouseEnter"_qs, u"OnMouseLeave"_qs});
        // Ahead of the list's own handling: a key the script swallows searches nothing.
        HookKeyPress(a, list);
        // A row's check box changed by the user: the script reads which from Checked and State.
        list->OnClickCheck = [adapter = QPointer<TComponentAdapter>(&a)](int) {
            if (adapter && !adapter->Loading) adapter->FireNotify(u"OnClickCheck"_qs);
        };
    });
    PublishEvent(box, u"OnClick"_qs, u"TNotifyEvent"_qs);
    PublishEvent(box, u"OnClickCheck"_qs, u"TNotifyEvent"_qs);
    for (const QString& notify : {u"OnDblClick"_qs, u"OnMouseEnter"_qs, u"OnMouseLeave"_qs})
        PublishEvent(box, notify, u"TNotifyEvent"_qs);
    PublishEvent(box, u"OnKeyPress"_qs, u"TKeyPressEvent"_qs);
    // Unlike the themed list box, this one offers the script no single-line changes: a change of
    // one line assigns the whole list.
    ItemsProperty<TBox>(
        box, "Items", [](TBox* l) { return l ? l->Items() : QStringList(); },
        [](TBox* l, const QStringList& lines) {
            if (l) l->SetItems(lines);
        });
    IntProperty<TBox>(box, "ItemIndex", &TBox::ItemIndex, &TBox::SetItemIndex);
    IntProperty<TBox>(box, "TopIndex", &TBox::TopIndex, &TBox::SetTopIndex);
    IntProperty<TBox>(box, "ItemHeight", &TBox::ItemHeight, &TBox::SetItemHeight);
    BoolProperty<TBox>(box, "UseCheckBoxes", &TBox::UseCheckBoxes, &TBox::SetUseCheckBoxes);
    BoolProperty<TBox>(box, "MultiSelect", &TBox::MultiSelect, &TBox::SetMultiSelect);
    BoolProperty<TBox>(box, "AllowGrayed", &TBox::AllowGrayed, &TBox::SetAllowGrayed);
    ListOrderSearchAndLayout<TBox>(box);
    PublishProperty<TBox, int32_t>(
        box, u"CheckStyle"_qs, u"TInstrumentCheckStyle"_qs, [](TBox* l) { return int32_t(l->CheckStyle()); },
        [](TBox* l, int32_t v) {
            // The ends of the enumeration bound the ordinal, as for the instrument check box,
            // which uses the same type.
            if (v < icsMixed || v > icsWhite)
                throw EScriptError(QStringLiteral("Invalid check style %1").arg(v));
            l->SetCheckStyle(TInstrumentCheckStyle(v));
        });
}

// The text a plate label prints and how it sits in its bounds, as a form file sets them.
void RegisterInstrumentLabelProperties() {
    using TLabel = TCustomInstrumentLabel;
    const TClass label = &TCustomInstrumentLabel_Class;
    // The label's text is a Qt style accessor pair, and it is shown to scripts as Caption like
    // that of the other controls.
    CaptionProperty<TLabel>(label, &TLabel::text, &TLabel::setText);
    BoolProperty<TLabel>(label, "AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
    BoolProperty<TLabel>(label, "Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
    EnumProperty<TLabel>(
        label, "Alignment", "TAlignment", {u"taLeftJustify"_qs, u"taRightJustify"_qs, u"taCenter"_qs},
        [](TLabel* l) { return int(l->Alignment()); }, [](TLabel* l, int v) { l->SetAlignment(TAlignment(v)); });
    EnumProperty<TLabel>(
        label, "Layout", "TTextLayout", {u"tlTop"_qs, u"tlCenter"_qs, u"tlBottom"_qs},
        [](TLabel* l) { return int(l->Layout()); }, [](TLabel* l, int v) { l->SetLayout(TTextLayout(v)); });
    EnumProperty<TLabel>(
        label, "EllipsisPosition", "TEllipsisPosition",
        {u"epNone"_qs, u"epPathEllipsis"_qs, u"epEndEllipsis"_qs, u"epWordEllipsis"_qs},
        [](TLabel* l) { return int(l->EllipsisPosition()); },
        [](TLabel* l, int v) { l->SetEllipsisPosition(TEllipsisPosition(v)); });
}

// The instrument button's group and latch, and the glyph button's LED caption and glyphs,
// as a form file gives them.
void RegisterInstrumentButtonSettings() {
    using TButton = TCustomInstrumentButton;
    const TClass button = &TCustomInstrumentButton_Class;
    // AllowAllUp and GroupIndex work together: the group makes buttons release one another, and
    // the switch says whether the pressed one may be released too.
    BoolProperty<TButton>(button, "AllowAllUp", &TButton::AllowAllUp, &TButton::SetAllowAllUp);
    IntProperty<TButton>(button, "GroupIndex", &TButton::GroupIndex, &TButton::SetGroupIndex);
    // The button's own latched state, drawn down whatever its group says.
    BoolProperty<TButton>(button, "Down", &TButton::LatchedDown, &TButton::SetLatchedDown);

    using TGlyph = TCustomInstrumentGlyphButton;
    const TClass glyph = &TCustomInstrumentGlyphButton_Class;
    PublishProperty<TGlyph, int64_t>(
        glyph, u"BacklightColor"_qs, u"TColor"_qs, [](TGlyph* b) { return int64_t(b->BacklightColor()); },
        [](TGlyph* b, int64_t v) { b->SetBacklightColor(static_cast<TColor>(v)); });
    PublishProperty<TGlyph, int32_t>(
        glyph, u"CaptionGlowIntensity"_qs, u"TGlowIntensity"_qs,
        [](TGlyph* b) { return int32_t(b->CaptionGlowIntensity()); },
        [](TGlyph* b, int32_t v) {
            // The range is that of a byte; tested here, so that a larger number raises and does
            // not wrap.
            if (v < 0 || v > 255) throw EScriptError(QStringLiteral("Invalid glow intensity %1").arg(v));
            b->SetCaptionGlowIntensity(TGlowIntensity(v));
        });
    EnumProperty<TGlyph>(
        glyph, "CaptionLEDStyle", "TInstrumentLEDStyle",
        {u"ilsCustom"_qs, u"ilsWhite"_qs, u"ilsRed"_qs, u"ilsGreen"_qs, u"ilsBlue"_qs, u"ilsYellow"_qs, u"ilsAmber"_qs,
         u"ilsPurple"_qs},
        [](TGlyph* b) { return int(b->CaptionLEDStyle()); },
        [](TGlyph* b, int v) { b->SetCaptionLEDStyle(TInstrumentLEDStyle(v)); });
    BoolProperty<TGlyph>(glyph, "IsLED", &TGlyph::IsLED, &TGlyph::SetIsLED);
    NumGlyphsProperty<TGlyph>(glyph);
}

void RegisterInstruments() {
    // The bases are registered first and without factories; the published instruments follow in
    // the loop over the table further down.
    Control(&TCustomInstrumentSlider_Class);
    Control(&TCustomInstrumentTrackBar_Class);
    Control(&TCustomInstrumentKnob_Class);
    Control(&TCustomInstrumentTerminal_Class);
    PublishEvent(&TCustomInstrumentTerminal_Class, u"OnTransmitChar"_qs, u"TTransmitCharEvent"_qs);
    Control(&TCustomInstrumentLabel_Class);
    RegisterInstrumentLabelProperties();
    Control(&TCustomInstrumentCaption_Class);
    for (const TMetaClass* base :
         {&TCustomInstrumentButton_Class, &TCustomInstrumentGlyphButton_Class,
          &TCustomInstrumentCheckBox_Class, &TCustomInstrumentRadioButton_Class,
          &TCustomInstrumentDigitsPanel_Class, &TCustomInstrumentDigitsPanelWithBackground_Class,
          &TCustomInstrumentLEDsPanel_Class, &TCustomInstrumentNumericPanel_Class,
          &TCustomInstrumentLEDDigits_Class, &TCustomInstrumentGauge_Class, &TCustomInstrumentGraph_Class,
          &TCustomInstrumentSingleGraph_Class, &TCustomInstrumentMultiGraph_Class})
        Control(base);
    // Published on the bases, so the plain, the glyph and the LED button share one binding for
    // what they have in common.
    RegisterInstrumentButtonSettings();
    // The LED check's side and glyph colours (the radio button's too).
    using TCheck = TCustomInstrumentCheckBox;
    EnumProperty<TCheck>(
        &TCustomInstrumentCheckBox_Class, "Alignment", "TLeftRight", {u"taLeftJustify"_qs, u"taRightJustify"_qs},
        [](TCheck* c) { return int(c->Alignment()); }, [](TCheck* c, int v) { c->SetAlignment(TAlignment(v)); });
    PublishProperty<TCheck, int32_t>(
        &TCustomInstrumentCheckBox_Class, u"GlyphStyle"_qs, u"TInstrumentCheckStyle"_qs,
        [](TCheck* c) { return int32_t(c->GlyphStyle()); },
        [](TCheck* c, int32_t v) {
            if (v < icsMixed || v > icsWhite) throw EScriptError(QStringLiteral("Invalid check style %1").arg(v));
            c->SetGlyphStyle(TInstrumentCheckStyle(v));
        });
    PublishEvent(&TCustomInstrumentDigitsPanel_Class, u"OnDigitClick"_qs, u"TDigitMouseClickEvent"_qs);
    // The track bar and the knob each get the two text events, though their common base could
    // carry them; a slider class outside these two would not have them.
    for (const TMetaClass* slider : {&TCustomInstrumentTrackBar_Class, &TCustomInstrumentKnob_Class}) {
        PublishEvent(slider, u"OnGetHintText"_qs, u"TGetTextFloatEvent"_qs);
        PublishEvent(slider, u"OnGetScaleLabel"_qs, u"TGetTextFloatExEvent"_qs);
    }
    PublishEvent(&TCustomInstrumentGauge_Class, u"OnGetScaleLabel"_qs, u"TGetTextFloatEvent"_qs);
    PublishEvent(&TInstrumentGraph_Class, u"OnGetValue"_qs, u"TGetValueEvent"_qs);
    PublishEvent(&TInstrumentMultiGraph_Class, u"OnGetValue"_qs, u"TGetMultiValueEvent"_qs);
    // Comes ahead of the loop below, which publishes the Qt properties.
    RegisterInstrumentSettings();
    // The terminal's options as the set a form file writes ([] or [toEchoTransmit]); the
    // published class's own registration comes first, before its Qt properties.
    RegisterEnumType(u"TTerminalOption"_qs, {u"toEchoTransmit"_qs});
    RegisterSetType(u"TTerminalOptions"_qs, u"TTerminalOption"_qs);
    for (const TMetaClass* terminal : {&TCustomInstrumentTerminal_Class, &TInstrumentTerminal_Class})
        SetProperty<TCustomInstrumentTerminal>(
            terminal, "Options", "TTerminalOptions", "terminal", toEchoTransmit,
            [](TCustomInstrumentTerminal* t) { return t->Options.Bits(); },
            [](TCustomInstrumentTerminal* t, uint64_t bits) {
                t->Options = TTerminalOptions::FromBits(bits);
            });
    for (const TMetaClass* container :
         {&TInstrumentPanel_Class, &TInstrumentSilkScreen_Class, &TInstrumentTerminal_Class})
        PublishContainerAutoSize(container);
    // Where the plate's caption would stand: kept for the form file, the plate shows no caption.
    StoredEnumProperty(&TInstrumentBackgroundPanel_Class, u"Alignment"_qs, u"TAlignment"_qs, taCenter,
                       taCenter);
    PublishEvent(&TInstrumentBackgroundPanel_Class, u"OnPaint"_qs, u"TNotifyEvent"_qs);
    // Each row is registered whole before the next: factory and hookup, then the properties its Qt
    // class declares, then OnChange. What is common to them is therefore done here, and what is
    // special to one class is done by name before or after this loop.
    for (const TInstrumentEntry& entry : InstrumentEntries()) {
        TComponentClassInfo& info = Control(entry.Class, entry.Factory, &HookInstrument, entry.QtClass);
        // Covers what the widget declares to Qt, so a property added there reaches scripts without
        // a line in this file.
        PublishQtProperties(entry.Class, entry.QtClass);
        PublishEvent(entry.Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
        // Three of the instruments may hold other controls. The record returned by Control is
        // changed in place.
        if (entry.Class == &TInstrumentBackgroundPanel_Class || entry.Class == &TInstrumentPanel_Class ||
            entry.Class == &TInstrumentBackground_Class)
            info.IsContainer = true;
    }
    // The outline a shape draws (its pen and brush are bound with the instrument units).
    EnumProperty<TCustomInstrumentShape>(
        &TInstrumentShape_Class, "Shape", "TShapeType",
        {u"stRectangle"_qs, u"stSquare"_qs, u"stRoundRect"_qs, u"stRoundSquare"_qs, u"stEllipse"_qs, u"stCircle"_qs},
        [](TCustomInstrumentShape* s) { return int(s->Shape); },
        [](TCustomInstrumentShape* s, int v) {
            s->Shape = TShapeType(v);
            // The field has no setter: the shape repaints itself, and the panel it stands on is
            // then told as well.
            s->update();
            UpdateParentBackgroundPanel(s);
        });
    // What a graphic instrument paints behind its content, and the gap between its border and
    // the content (the plain background has no content and so no margin).
    using TGraphic = TCustomGraphicInstrumentWithBackground;
    // The names are registered once, before the loop that gives the set to each instrument that
    // paints a background.
    RegisterEnumType(u"TInstrumentBackgroundOption"_qs,
                     {u"iboDrawBackground"_qs, u"iboDrawBorder"_qs, u"iboNoise"_qs});
    RegisterSetType(u"TInstrumentBackgroundOptions"_qs, u"TInstrumentBackgroundOption"_qs);
    for (const TInstrumentEntry& entry : InstrumentEntries()) {
        // Instruments that do not derive from the graphic base have no such options, and the cast
        // to it would fail for them.
        if (!entry.Graphic) continue;
        SetProperty<TGraphic>(
            entry.Class, "BackgroundOptions", "TInstrumentBackgroundOptions", "background", iboNoise,
            [](TGraphic* g) { return g->BackgroundOptions().Bits(); },
            [](TGraphic* g, uint64_t bits) { g->SetBackgroundOptions(TInstrumentBackgroundOptions::FromBits(bits)); });
        // The colour the control paints its background and screen in (a scheme of the LED
        // digits or of the bar sets it too); a system colour is resolved when given.
        PublishProperty<TGraphic, int64_t>(
            entry.Class, u"Color"_qs, u"TColor"_qs, [](TGraphic* g) { return int64_t(g->Color()); },
            [](TGraphic* g, int64_t v) { g->SetColor(ColorToRGB(static_cast<TColor>(v))); });
        if (entry.Class == &TInstrumentBackground_Class) continue;
        PublishProperty<TGraphic, int32_t>(
            entry.Class, u"Margin"_qs, u"Integer"_qs, [](TGraphic* g) { return int32_t(g->Margin()); },
            [](TGraphic* g, int32_t v) {
                // A margin of 0 or less is refused, so the content stays at least one step inside
                // the border.
                if (v < 1) throw EScriptError(QStringLiteral("Invalid margin %1").arg(v));
                g->SetMargin(v);
            });
    }
    // Any progress bar: the signal-linked one of the forms or the plain one.
    using TBar = TCustomInstrumentProgressBar;
    // The function hands out the bar's own gradient and not a copy, so a script that changes a
    // stop changes the bar. Null answers for an object that is no such bar.
    PublishGradientProperty(&TInstrumentProgressBar_Class, u"ActiveColors"_qs, [](QObject* c) -> TXPGradient* {
        auto* bar = dynamic_cast<TBar*>(c);
        return bar ? &bar->ActiveColors() : nullptr;
    });
    PublishGradientProperty(&TInstrumentProgressBar_Class, u"InactiveColors"_qs, [](QObject* c) -> TXPGradient* {
        auto* bar = dynamic_cast<TBar*>(c);
        return bar ? &bar->InactiveColors() : nullptr;
    });
    // How the bar paints its gradients: the options that turn them on, and its direction (the
    // bar turns round unless a form file is being read).
    RegisterEnumType(u"TProgressBarOption"_qs, {u"pboDrawInactiveArea"_qs, u"pboGradient"_qs, u"pboSmooth"_qs,
                                               u"pboDarkenedInactive"_qs, u"pboBlur"_qs});
    RegisterSetType(u"TProgressBarOptions"_qs, u"TProgressBarOption"_qs);
    // pboBlur is the last option, so it marks the highest bit a script may set.
    SetProperty<TBar>(&TInstrumentProgressBar_Class, "Options", "TProgressBarOptions", "progress bar", pboBlur,
                      [](TBar* b) { return b->Options().Bits(); },
                      [](TBar* b, uint64_t bits) { b->SetOptions(TProgressBarOptions::FromBits(bits)); });
    ProgressOrientation<TBar>(&TInstrumentProgressBar_Class);
    // The bar's colours: the first, middle and last active stop and the first inactive one,
    // and a scheme that sets both gradients and the background (read back as lcsCustom).
    struct TBarColor {
        const char* Name;
        TColor (TBar::*Get)() const;
        void (TBar::*Set)(TColor);
    };
    for (const TBarColor& c : {TBarColor{"BarColor", &TBar::BarColor, &TBar::SetBarColor},
                               TBarColor{"BarMiddleColor", &TBar::BarMiddleColor, &TBar::SetBarMiddleColor},
                               TBarColor{"BarEndColor", &TBar::BarEndColor, &TBar::SetBarEndColor},
                               TBarColor{"BarInactiveColor", &TBar::BarInactiveColor, &TBar::SetBarInactiveColor}}) {
        // Copied out of the row, so that the closures hold the accessors themselves and no
        // reference to the table.
        const auto get = c.Get;
        const auto set = c.Set;
        PublishProperty<TBar, int64_t>(
            &TInstrumentProgressBar_Class, QString::fromLatin1(c.Name), u"TColor"_qs,
            [get](TBar* b) { return int64_t((b->*get)()); },
            [set](TBar* b, int64_t v) { (b->*set)(static_cast<TColor>(v)); });
    }
    // The scheme is an action more than a state: setting it writes the colours, which can then be
    // changed one by one.
    EnumProperty<TBar>(&TInstrumentProgressBar_Class, "ColorScheme", "TLEDColorScheme",
                       {u"lcsCustom"_qs, u"lcsRed"_qs, u"lcsGreen"_qs, u"lcsOrange"_qs, u"lcsBlack"_qs,
                        u"lcsBlue"_qs, u"lcsPurple"_qs, u"lcsYellow"_qs, u"lcsWhite"_qs},
                       [](TBar* b) { return int(b->ColorScheme()); },
                       [](TBar* b, int v) { b->SetColorScheme(TLEDColorScheme(v)); });
    // Each global poll the manager passes on reaches the form's OnPoll handler.
    const TComponentHookup managerHookup = [](TComponentAdapter& a, QObject* o) {
        auto* manager = qobject_cast<TSignalLinkManager*>(o);
        if (!manager) return;
        QPointer<TComponentAdapter> adapter = &a;
        // The manager that calls is not passed on, since the adapter already stands for it as the
        // sender.
        manager->OnPoll = [adapter](TSignalLinkManager*) {
            if (adapter && !adapter->Loading) adapter->FireNotify(u"OnPoll"_qs);
        };
    };
    for (const TMetaClass* cls : {&TSignalLinkManager_Class, &TSignalInstrumentManagerWrapper_Class}) {
        RegisterComponentClass(
            cls,
            cls == &TSignalLinkManager_Class
                ? TComponentFactory(&Make<TSignalLinkManager>)
                : TComponentFactory(&Make<DigitalIOControls::TSignalInstrumentManagerWrapper>),
            cls == &TSignalLinkManager_Class ? managerHookup : TComponentHookup(),
            cls == &TSignalLinkManager_Class
                ? &TSignalLinkManager::staticMetaObject
                : &DigitalIOControls::TSignalInstrumentManagerWrapper::staticMetaObject);
    }
    // The properties are published on the base manager, and the wrapper, which stands under it,
    // finds them there.
    PublishQtProperties(&TSignalLinkManager_Class, &TSignalLinkManager::staticMetaObject);
    PublishEvent(&TSignalLinkManager_Class, u"OnPoll"_qs, u"TNotifyEvent"_qs);
    // The links a form stores inside a manager are its links (they stay the form's components).
    TComponentClassInfo& managerInfo = RegisterComponentClass(&TSignalLinkManager_Class);
    managerInfo.HoldItem = [](QObject* o, QObject* child) {
        auto* manager = qobject_cast<TSignalLinkManager*>(o);
        // Children that are no links fail the cast and are left as ordinary components.
        auto* link = qobject_cast<TIOSignalLink*>(child);
        if (manager && link) link->SetManager(manager);
    };
    // Once the whole form is read, its output controls are hooked to their links.
    managerInfo.Reading = [](QObject* o, bool reading) {
        // Waits for the end of reading, because a control may stand later in the form file than
        // the link that it names.
        if (auto* manager = qobject_cast<TSignalLinkManager*>(o); manager && !reading) manager->Loaded();
    };
    // May have run already, as it can be called on its own; its own once flag makes this call
    // harmless then.
    RegisterSignalLinkComponents();
    RegisterInstrumentListBox();
}

// What every control can be asked to do.
void RegisterControlMethods() {
    // Turns a plain function on a widget into a method without parameters. The argument count is
    // checked and the widget looked up in one place, so the five methods below need only say what
    // to do.
    auto widgetCall = [](void (*call)(QWidget*)) {
        return TScriptSignature{{}, {}, mkMethod, [call](TScriptable* self, TClass, TScriptArgs args) {
                                    ScriptMarshalDetail::CheckCount(args, 0);
                                    auto* w = AdapterOf(self).ObjectAs<QWidget>();
                                    if (!w)
                                        throw EScriptError(
                                            QStringLiteral("The component has no live object"));
                                    call(w);
                                    return TScriptValue();
                                }};
    };
    // Paints at once, before the call returns, where Invalidate below merely asks for a repaint
    // that Qt does later and may join with others.
    RegisterMethodAs(&TControl_Class, u"Repaint"_qs, widgetCall([](QWidget* w) { w->repaint(); }));
    RegisterMethodAs(&TControl_Class, u"Invalidate"_qs, widgetCall([](QWidget* w) { w->update(); }));
    RegisterMethodAs(&TControl_Class, u"Show"_qs, widgetCall([](QWidget* w) { w->show(); }));
    RegisterMethodAs(&TControl_Class, u"Hide"_qs, widgetCall([](QWidget* w) { w->hide(); }));
    RegisterMethodAs(&TControl_Class, u"BringToFront"_qs, widgetCall([](QWidget* w) { w->raise(); }));
}

} // namespace

void SetOwnerDrawRelay(TOwnerDrawRelay Relay, const QString& Event) {
    // Replaces the slot in the shared map. The callbacks look the relay up as they paint, so it
    // may be set before or after the controls are made, and setting an empty one makes them do
    // without again.
    OwnerDrawRelay(Event) = std::move(Relay);
}

// Owned by the adapter through the QObject parent, so callers create it and need not keep it.
TScriptEventRelay::TScriptEventRelay(TComponentAdapter* Adapter, QString Event)
    : QObject(Adapter)
    , FAdapter(Adapter)
    , FEvent(std::move(Event)) {}

void TScriptEventRelay::Fire() {
    // The same two tests as the other hooks make: the adapter still exists and its form is not
    // being read.
    if (FAdapter && !FAdapter->Loading) FAdapter->FireNotify(FEvent);
}

TClass InstrumentControlClass(const QString& Name) {
    // Compares without regard to case, as script names are. The table is searched and not the
    // registry, so an instrument is found even before the registration has run; a name that is no
    // instrument gives null.
    for (const TInstrumentEntry& entry : InstrumentEntries())
        if (entry.Class->ClassName().compare(Name, Qt::CaseInsensitive) == 0) return entry.Class;
    return nullptr;
}

const QStringList& ScriptFormPaletteClasses() {
    // Built at the first call and shared afterwards, so callers must not expect it to follow later
    // changes.
    static const QStringList names = [] {
        QStringList list{
            u"TWinXPPageControl"_qs, u"TWinXPTabControl"_qs, u"TXPBitBtn"_qs,      u"TXPButton"_qs,
            u"TXPButtonEdit"_qs,     u"TXPButtonEx"_qs,      u"TXPCheckBox"_qs,    u"TXPComboBox"_qs,
            u"TXPDirectoryEdit"_qs,  u"TXPEdit"_qs,          u"TXPExtPanel"_qs,    u"TXPFileNameEdit"_qs,
            u"TXPGroupBox"_qs,       u"TXPHistoryEdit"_qs,   u"TXPImageList"_qs,   u"TXPLabel"_qs,
            u"TXPListBox"_qs,        u"TXPProgressBar"_qs,   u"TXPRadioButton"_qs, u"TXPRadioGroup"_qs,
            u"TXPScrollBar"_qs,      u"TXPSpeedButton"_qs,   u"TXPSpinEdit"_qs,    u"TXPSplitButton"_qs,
            u"TXPSplitter"_qs,       u"TXPTrackBar"_qs,      u"TXStatusBar"_qs};
        list << DigitalIOControls::InstrumentControlsPaletteClasses()
             << DigitalIOControls::InstrumentControlsNoIconClasses();
        // Three more classes that the two instrument lists and the palette above do not have to
        // name.
        list << u"TPathLabel"_qs << u"TXPUnicodeLabel"_qs << u"TWinXPTabSheet"_qs;
        // The instrument lists come from elsewhere and may overlap; the first place of a name is
        // the one kept.
        list.removeDuplicates();
        return list;
    }();
    return names;
}

TScriptValue QtValueToScript(const QVariant& Value) {
    // Both integer types widen to 64 bits, so an unsigned 4000000000 arrives as that number and
    // not as a negative one. Types without a case of their own travel as the text that QVariant
    // makes of them.
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return TScriptValue(Value.toBool());
    case QMetaType::Int:
        return TScriptValue(int64_t{Value.toInt()});
    case QMetaType::UInt:
        return TScriptValue(int64_t{Value.toUInt()});
    case QMetaType::Double:
        return TScriptValue(Value.toDouble());
    default:
        return TScriptValue(Value.toString());
    }
}

QVariant ScriptValueToQt(const TScriptValue& Value, int TypeId) {
    // The counterpart of QtValueToScript: the property's type picks the conversion, not the kind
    // of value the script gave, so a text given for an Int property is converted or refused by
    // AsInteger.
    const TScriptValue v = Value.Deref();
    switch (TypeId) {
    case QMetaType::Bool:
        return QVariant(v.AsBoolean());
    case QMetaType::Int:
        return QVariant(int(v.AsInteger()));
    case QMetaType::UInt:
        return QVariant(uint(v.AsInteger()));
    case QMetaType::Double:
        return QVariant(v.AsReal());
    default:
        // A type without a case is given as text and left to Qt to convert when the property is
        // written.
        return QVariant(v.AsText());
    }
}

void PublishQtProperties(TClass Class, const QMetaObject* QtClass) {
    // The properties of QWidget or QObject itself are skipped, so that a script does not see Qt's
    // geometry or style settings as properties of the control.
    const QMetaObject* base = QtClass->inherits(&QWidget::staticMetaObject) ? &QWidget::staticMetaObject
                                                                            : &QObject::staticMetaObject;
    // Qt numbers properties along the inheritance chain, the base's first. Starting at the base's
    // count therefore gives what the classes below it declare, including those between the base
    // and QtClass.
    for (int i = base->propertyCount(); i < QtClass->propertyCount(); ++i) {
        const QMetaProperty property = QtClass->property(i);
        const QString name = QString::fromLatin1(property.name());
        // A control's link is a reference the form reader resolves by the link's name.
        if (QByteArray(property.typeName()) == "TIOSignalLink*") {
            PublishProperty<QObject, TScriptValue>(
                Class, name, u"TIOSignalLink"_qs,
                [name](QObject* o) {
                    // Read by name from the object and not through the QMetaProperty, so the
                    // closure needs to hold only the name.
                    auto* link = qvariant_cast<TIOSignalLink*>(o->property(name.toLatin1().constData()));
                    // No link reads as an empty value, not as an error.
                    return link ? ObjectToVariant(ScriptableOf(link)) : TScriptValue();
                },
                [name](QObject* o, TScriptValue v) {
                    TComponentAdapter* adapter = VariantToComponent(v.Deref());
                    auto* link = adapter ? qobject_cast<TIOSignalLink*>(adapter->Object()) : nullptr;
                    // A value that is no component at all leaves the adapter null and clears the
                    // link; a component of another kind is refused.
                    if (adapter && !link) throw EScriptError(QStringLiteral("A signal link expected"));
                    o->setProperty(name.toLatin1().constData(), QVariant::fromValue(link));
                });
            continue;
        }
        // Other objects held by pointer are linked by the form reader, not converted as values.
        if (QByteArray(property.typeName()).endsWith('*')) continue;
        const int type = property.typeId();
        // Stays empty for a property that Qt cannot write, and the property is then published for
        // reading only.
        std::function<void(QObject*, TScriptValue)> set;
        if (property.isWritable())
            set = [name, type](QObject* o, TScriptValue v) {
                // The Qt type is captured as its number, so the value is converted before it
                // reaches setProperty.
                o->setProperty(name.toLatin1().constData(), ScriptValueToQt(v, type));
            };
        PublishProperty<QObject, TScriptValue>(
            Class, name, QString::fromLatin1(property.typeName()),
            [name](QObject* o) { return QtValueToScript(o->property(name.toLatin1().constData())); }, set);
    }
}

namespace {

// A link's OnChange sees each new value; an output link's handler may change it before it
// is kept and written to the signals.
template <class L> void HookLinkChange(TComponentAdapter& a, QObject* o) {
    // L picks which link class is expected; an object of another class is not hooked.
    auto* link = qobject_cast<L*>(o);
    if (!link) return;
    QPointer<TComponentAdapter> adapter = &a;
    link->OnChange = [adapter](TIOSignalLink*, auto&& Value) {
        if (!adapter || adapter->Loading) return;
        // The new value goes in as a 64-bit integer at index 1, after the sender.
        std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(int64_t(Value))};
        adapter->FireEvent(u"OnChange"_qs, args);
        // Decided when the template is built: for an input link the value is a report and whatever
        // the handler leaves in the slot is ignored, for an output link it is taken back into the
        // callback's own argument.
        if constexpr (std::is_same_v<L, TOutputIOSignalLink>)
            Value = static_cast<TSignalValueType>(args[1].Deref().AsInteger());
    };
}

} // namespace

void RegisterSignalLinkComponents() {
    static std::once_flag once;
    // This is reached from RegisterInstruments and can also be called by itself, so the flag lets
    // the first caller do the work. It is separate from the flag of RegisterXPControlComponents,
    // which is being held when the call comes from there.
    std::call_once(once, [] {
        RegisterComponentClass(&TIOSignalLink_Class);
        RegisterComponentClass(&TInputIOSignalLink_Class, &Make<TInputIOSignalLink>,
                               &HookLinkChange<TInputIOSignalLink>, &TInputIOSignalLink::staticMetaObject);
        RegisterComponentClass(&TOutputIOSignalLink_Class, &Make<TOutputIOSignalLink>,
                               &HookLinkChange<TOutputIOSignalLink>, &TOutputIOSignalLink::staticMetaObject);
        // Published on the common base alone, so input and output links find the same properties
        // there, while OnChange is published on each since its type differs.
        PublishQtProperties(&TIOSignalLink_Class, &TIOSignalLink::staticMetaObject);
        PublishEvent(&TInputIOSignalLink_Class, u"OnChange"_qs, u"TInputSignalChangedEvent"_qs);
        PublishEvent(&TOutputIOSignalLink_Class, u"OnChange"_qs, u"TOutputSignalChangedEvent"_qs);
        // Older forms store the first value as "InitValue", an integer whose bit pattern is
        // the value.
        PublishProperty<TIOSignalLink, int64_t>(
            &TIOSignalLink_Class, u"InitValue"_qs, u"Integer"_qs,
            [](TIOSignalLink* l) { return int64_t(l->GetValue()); },
            [](TIOSignalLink* l, int64_t v) { l->SetValue(static_cast<TSignalValueType>(v)); });
    });
}

void RegisterXPControlComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Some names are published twice on one class, such as AutoComplete by
        // RegisterEditsAndLists and again by RegisterPublishedSettings, so changing the order of
        // these calls can change which binding a script meets.
        RegisterButtons();
        RegisterGroupsAndPanels();
        RegisterRanges();
        RegisterEditsAndLists();
        RegisterLabels();
        RegisterPublishedSettings();
        RegisterFormPieces();
        RegisterInstruments();
        RegisterControlMethods();
    });
}
