#include "rtl/scriptforms/XPReg.h"

#include <mutex>

#include <QAbstractButton>
#include <QLabel>
#include <QMetaProperty>
#include <QPointer>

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
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/widgets/XPProgress.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/dio/DigitalIOControls.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptforms/XPGradientItems.h"
#include "rtl/scriptforms/XPScriptComponents.h"

#define XP_CLASS(Name, Parent) const TMetaClass Name##_Class(#Name, &Parent##_Class);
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
XP_CLASS(TCustomXPEdit, TWinControl)
XP_CLASS(TBaseXPSpinEdit, TXPEdit)
XP_CLASS(TCustomXPSpinEdit, TBaseXPSpinEdit)
XP_CLASS(TXPSpinEdit, TCustomXPSpinEdit)
XP_CLASS(TCustomXPWideSpinEdit, TBaseXPSpinEdit)
XP_CLASS(TXPWideSpinEdit, TCustomXPWideSpinEdit)
XP_CLASS(TXPCustomButtonEdit, TXPEdit)
XP_CLASS(TXPEditButton, TPersistent)
XP_CLASS(TXPButtonEdit, TXPCustomButtonEdit)
XP_CLASS(TXPDirectoryEdit, TXPButtonEdit)
XP_CLASS(TXPFileNameEdit, TXPButtonEdit)
XP_CLASS(TXPHistoryEdit, TWinControl)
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

namespace {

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
INSTRUMENT_CLASS(TInstrumentEdit)
const TMetaClass TInstrumentGauge_Class("TInstrumentGauge", &TCustomInstrumentGauge_Class);
const TMetaClass TInstrumentGlyphButton_Class("TInstrumentGlyphButton", &TCustomInstrumentGlyphButton_Class);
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
INSTRUMENT_CLASS(TInstrumentScrollBar)
INSTRUMENT_CLASS(TInstrumentShape)
INSTRUMENT_CLASS(TInstrumentSilkScreen)
const TMetaClass TInstrumentTerminal_Class("TInstrumentTerminal", &TCustomInstrumentTerminal_Class);
#undef INSTRUMENT_CLASS

// A label that shows a path, shortened in its middle when it does not fit.
class TPathLabelWidget final : public QLabel {
public:
    using QLabel::QLabel;
    QString Path;
    void SetPath(const QString& Value) {
        Path = Value;
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent* Event) override {
        QLabel::resizeEvent(Event);
        Elide();
    }

private:
    void Elide() { setText(fontMetrics().elidedText(Path, Qt::ElideMiddle, std::max(width(), 1))); }
};

template <class W> QObject* Make(QObject* Parent) {
    return new W(qobject_cast<QWidget*>(Parent));
}

// Fires the event named from a std::function member of the control, while the adapter lives.
template <class W>
void HookNotify(TComponentAdapter& Adapter, W* Control, std::function<void()> W::*Member,
                const QString& Event) {
    QPointer<TComponentAdapter> adapter = &Adapter;
    Control->*Member = [adapter, Event] {
        if (adapter && !adapter->Loading) adapter->FireNotify(Event);
    };
}

void HookClicked(TComponentAdapter& Adapter, QObject* Object) {
    if (auto* button = qobject_cast<QAbstractButton*>(Object))
        QObject::connect(button, &QAbstractButton::clicked, &Adapter,
                         [a = &Adapter] { a->FireNotify(u"OnClick"_qs); });
}

TComponentClassInfo& Control(TClass Class, TComponentFactory Factory = {}, TComponentHookup Hookup = {},
                             const QMetaObject* QtClass = nullptr) {
    TComponentClassInfo& info = RegisterComponentClass(Class, std::move(Factory), std::move(Hookup), QtClass);
    info.IsControl = true;
    return info;
}

template <class W>
void CaptionProperty(TClass Class, QString (W::*Get)() const, void (W::*Set)(const QString&)) {
    PublishProperty<W, QString>(
        Class, u"Caption"_qs, u"TCaption"_qs, [Get](W* w) { return (w->*Get)(); },
        [Set](W* w, QString v) { (w->*Set)(v); });
}

template <class W>
void IntProperty(TClass Class, const char* Name, int (W::*Get)() const, void (W::*Set)(int)) {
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

// A field of an enumeration type: the type's members are registered, a value outside them
// is refused, a change repaints.
template <class W, class E>
void EnumFieldProperty(TClass Class, const char* Name, const char* Type, const QStringList& Members,
                       E W::*Field) {
    RegisterEnumType(QString::fromLatin1(Type), Members);
    const int32_t last = int32_t(Members.size()) - 1;
    PublishProperty<W, int32_t>(
        Class, QString::fromLatin1(Name), QString::fromLatin1(Type),
        [Field](W* w) { return int32_t(w->*Field); },
        [Field, last, Name](W* w, int32_t v) {
            if (v < 0 || v > last)
                throw EScriptError(QStringLiteral("Invalid %1 %2").arg(QLatin1String(Name)).arg(v));
            w->*Field = static_cast<E>(v);
            w->update();
        });
}

// Items of a list-like control as a string list object.
template <class W>
void ItemsProperty(TClass Class, const char* Name, QStringList (*Get)(W*),
                   void (*Set)(W*, const QStringList&)) {
    PublishObjectProperty(Class, QString::fromLatin1(Name), u"TStrings"_qs, [Get, Set](TComponentAdapter& a) {
        QPointer<QObject> object = a.Object();
        return std::make_unique<TScriptStrings>(
            [object, Get] { return object ? Get(dynamic_cast<W*>(object.data())) : QStringList(); },
            [object, Set](const QStringList& lines) {
                if (object) Set(dynamic_cast<W*>(object.data()), lines);
            });
    });
}

void RegisterButtons() {
    Control(&TWinXPCustomButtonControl_Class);
    Control(&TWinXPCustomButton_Class);
    Control(&TXPCustomBitBtn_Class);
    Control(&TXPCheckControl_Class);
    PublishProperty<QAbstractButton, QString>(
        &TWinXPCustomButtonControl_Class, u"Caption"_qs, u"TCaption"_qs,
        [](QAbstractButton* b) { return b->text(); }, [](QAbstractButton* b, QString v) { b->setText(v); });
    Control(&TWinXPButton_Class, &Make<TWinXPCustomButton>, &HookClicked);
    Control(&TXPBitBtn_Class, &Make<TXPBitBtn>, &HookClicked);
    Control(&TXPSplitButton_Class, &Make<TXPSplitButton>, &HookClicked);
    Control(&_TWinControl_Class);
    Control(&TXPRadioButton_Class, &Make<TXPRadioButton>, &HookClicked);
    PublishProperty<TXPRadioButton, bool>(
        &TXPRadioButton_Class, u"Checked"_qs, u"Boolean"_qs, [](TXPRadioButton* b) { return b->isChecked(); },
        [](TXPRadioButton* b, bool v) { b->setChecked(v); });

    Control(&TXPCustomButton_Class);
    Control(&TXPButtonEx_Class, &Make<TXPButtonEx>, [](TComponentAdapter& a, QObject* o) {
        HookClicked(a, o);
        HookMouseHover(a, o);
    });
    // The pictures come from an image list of the form, by index per state.
    PublishProperty<TXPButtonEx, TScriptValue>(
        &TXPButtonEx_Class, u"Images"_qs, u"TXPImageList"_qs,
        [](TXPButtonEx* b) {
            TComponentAdapter* list = b->Images() ? ScriptableOf(b->Images()) : nullptr;
            return list ? ObjectToVariant(list) : TScriptValue::Nothing();
        },
        [](TXPButtonEx* b, TScriptValue v) {
            const TScriptValue& value = v.Deref();
            if (value.IsNull() || value.IsEmpty()) return b->SetImages(nullptr);
            TComponentAdapter* list = VariantToComponent(value);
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
    Control(&TXPPanel_Class, &Make<TXPPanel>).IsContainer = true;
    CaptionProperty<TXPPanel>(&TXPPanel_Class, &TXPPanel::Caption, &TXPPanel::SetCaption);
    RegisterEnumType(u"TCaptionPos"_qs, {u"cpTop"_qs, u"cpLeft"_qs, u"cpRight"_qs, u"cpBottom"_qs});
    PublishProperty<TXPPanel, int32_t>(
        &TXPPanel_Class, u"CaptionPos"_qs, u"TCaptionPos"_qs,
        [](TXPPanel* p) { return int32_t{p->CaptionPos()}; },
        [](TXPPanel* p, int32_t v) {
            if (v < cpTop || v > cpBottom)
                throw EScriptError(QStringLiteral("Invalid caption position %1").arg(v));
            p->SetCaptionPos(static_cast<TCaptionPos>(v));
        });
    BoolProperty<TXPPanel>(&TXPPanel_Class, "DrawLines", &TXPPanel::DrawLines, &TXPPanel::SetDrawLines);
    BoolProperty<TXPPanel>(&TXPPanel_Class, "ShowTab", &TXPPanel::ShowTab, &TXPPanel::SetShowTab);
    TComponentClassInfo& scrollBox = Control(
        &TXPScrollBox_Class, [](QObject* p) { return new TXPScrollBox(qobject_cast<QWidget*>(p)); },
        [](TComponentAdapter& a, QObject* o) {
            HookNotify(a, dynamic_cast<TXPScrollBox*>(o), &TXPScrollBox::OnScroll, u"OnScroll"_qs);
        });
    // Its controls go into the contents, which scroll.
    scrollBox.IsContainer = true;
    scrollBox.ChildParent = [](QObject* o) -> QWidget* {
        auto* box = dynamic_cast<TXPScrollBox*>(o);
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
    Control(&TXPScrollUpButton_Class);
    Control(&TXPScrollDownButton_Class);
    Control(&TXPMultiButton_Class, &Make<TXPMultiButton>, [](TComponentAdapter& a, QObject* o) {
        auto* buttons = dynamic_cast<TXPMultiButton*>(o);
        if (!buttons) return;
        QPointer<TComponentAdapter> adapter = &a;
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
        [](QObject* p) { return new TXPTransButton(qobject_cast<QWidget*>(p), QString(), false); },
        [](TComponentAdapter& a, QObject* o) {
            HookNotify<TXPTransButton>(a, dynamic_cast<TXPTransButton*>(o), &TXPTransButton::OnClick,
                                       u"OnClick"_qs);
        });
    Control(&TXPUpDown_Class, &Make<TXPUpDown>);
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
            for (int i = 0; c && i < c->Count(); ++i)
                lines << c->Items(i)->Caption();
            return lines;
        },
        [](TXPCheckBoxesControl* c, const QStringList& lines) {
            if (!c) return;
            c->BeginUpdate();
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
        HookNotify<TXPCustomRadioGroup>(a, dynamic_cast<TXPCustomRadioGroup*>(o),
                                        &TXPCustomRadioGroup::OnClick, u"OnClick"_qs);
    });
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
    Control(&TXPExtPanel_Class, &Make<TXPExtPanel>).IsContainer = true;
    PublishProperty<TXPExtPanel, int32_t>(
        &TXPExtPanel_Class, u"Kind"_qs, u"TXPExtPanelKind"_qs,
        [](TXPExtPanel* p) { return int32_t{p->Kind()}; },
        [](TXPExtPanel* p, int32_t v) {
            if (v < epkBackground || v > epkVerticalWavy)
                throw EScriptError(QStringLiteral("Invalid panel kind %1").arg(v));
            p->SetKind(static_cast<TXPExtPanelKind>(v));
        });
    IntProperty<TXPExtPanel>(&TXPExtPanel_Class, "BorderWidth", &TXPExtPanel::BorderWidth,
                             &TXPExtPanel::SetBorderWidth);
    Control(&TXStatusBar_Class, &Make<TXStatusBar>);
    ItemsProperty<TXStatusBar>(
        &TXStatusBar_Class, "PanelTexts",
        [](TXStatusBar* b) {
            QStringList lines;
            for (int i = 0; b && i < b->PanelCount(); ++i)
                lines << b->Panels(i)->Text();
            return lines;
        },
        [](TXStatusBar* b, const QStringList& lines) {
            if (!b) return;
            while (b->PanelCount() > 0)
                b->DeletePanel(b->PanelCount() - 1);
            for (const QString& line : lines)
                b->AddPanel(120, line);
        });
    RegisterComponentClass(&TXStatusPanel_Class);
    RegisterComponentClass(&TXStatusPanels_Class);
}

void RegisterRanges() {
    Control(&TXPProgressBar_Class, &Make<TXPProgressBar>);
    IntProperty<TXPProgressBar>(&TXPProgressBar_Class, "Min", &TXPProgressBar::Min, &TXPProgressBar::SetMin);
    IntProperty<TXPProgressBar>(&TXPProgressBar_Class, "Max", &TXPProgressBar::Max, &TXPProgressBar::SetMax);
    IntProperty<TXPProgressBar>(&TXPProgressBar_Class, "Position", &TXPProgressBar::Position,
                                &TXPProgressBar::SetPosition);
    PublishProperty<TXPProgressBar, int32_t>(
        &TXPProgressBar_Class, u"Step"_qs, u"Integer"_qs, [](TXPProgressBar* b) { return b->Step(); },
        [](TXPProgressBar* b, int32_t v) { b->SetStep(v); });
    Control(&TCustomXPScrollBar_Class);
    Control(
        &TXPScrollBar_Class, [](QObject* p) { return new TXPScrollBar(qobject_cast<QWidget*>(p)); },
        [](TComponentAdapter& a, QObject* o) {
            HookNotify<TXPScrollBar>(a, dynamic_cast<TXPScrollBar*>(o), &TXPScrollBar::OnChange,
                                     u"OnChange"_qs);
        });
    PublishProperty<TXPScrollBar, int32_t>(
        &TCustomXPScrollBar_Class, u"Position"_qs, u"Integer"_qs,
        [](TXPScrollBar* b) { return b->Position(); }, [](TXPScrollBar* b, int32_t v) { b->SetPosition(v); });
    PublishProperty<TXPScrollBar, int32_t>(
        &TCustomXPScrollBar_Class, u"Max"_qs, u"Integer"_qs, [](TXPScrollBar* b) { return b->Max(); },
        [](TXPScrollBar* b, int32_t v) { b->SetMax(v); });
    PublishEvent(&TCustomXPScrollBar_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
    Control(
        &TXPTrackBar_Class, [](QObject* p) { return new TXPTrackBar(qobject_cast<QWidget*>(p)); },
        [](TComponentAdapter& a, QObject* o) {
            HookNotify<TXPTrackBar>(a, dynamic_cast<TXPTrackBar*>(o), &TXPTrackBar::OnChange, u"OnChange"_qs);
        });
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "Min", &TXPTrackBar::Min, &TXPTrackBar::SetMin);
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "Max", &TXPTrackBar::Max, &TXPTrackBar::SetMax);
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "Position", &TXPTrackBar::Position,
                             &TXPTrackBar::SetPosition);
    PublishEvent(&TXPTrackBar_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
    for (auto [name, field] :
         {std::pair{"Frequency", &TXPTrackBar::Frequency}, std::pair{"LineSize", &TXPTrackBar::LineSize},
          std::pair{"PageSize", &TXPTrackBar::PageSize}})
        FieldProperty<TXPTrackBar, int>(&TXPTrackBar_Class, name, "Integer", field);
    FieldProperty<TXPTrackBar, bool>(&TXPTrackBar_Class, "SliderVisible", "Boolean",
                                     &TXPTrackBar::SliderVisible);
    IntProperty<TXPTrackBar>(&TXPTrackBar_Class, "ThumbLength", &TXPTrackBar::ThumbLength,
                             &TXPTrackBar::SetThumbLength);
    // Manual ticks (SetTick) show with TickStyle tsManual.
    EnumFieldProperty<TXPTrackBar, TTickStyle>(&TXPTrackBar_Class, "TickStyle", "TTickStyle",
                                               {u"tsNone"_qs, u"tsAuto"_qs, u"tsManual"_qs},
                                               &TXPTrackBar::TickStyle);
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
            if (v < trHorizontal || v > trVertical)
                throw EScriptError(QStringLiteral("Invalid orientation %1").arg(v));
            t->SetOrientation(static_cast<TTrackBarOrientation>(v));
        });
}

void RegisterEditsAndLists() {
    Control(&TXPCustomComboBox_Class);
    Control(&TXPComboBox_Class, &Make<TXPComboBox>, [](TComponentAdapter& a, QObject* o) {
        auto* combo = dynamic_cast<TXPComboBox*>(o);
        if (!combo) return;
        HookNotify(a, combo, &TXPComboBox::OnChange, u"OnChange"_qs);
        HookNotify(a, combo, &TXPComboBox::OnSelect, u"OnSelect"_qs);
        HookNotify(a, combo, &TXPComboBox::OnDropDown, u"OnDropDown"_qs);
        HookNotify(a, combo, &TXPComboBox::OnCloseUp, u"OnCloseUp"_qs);
        HookNotify(a, combo, &TXPComboBox::OnButton2Click, u"OnButton2Click"_qs);
    });
    for (const char16_t* event : {u"OnChange", u"OnSelect", u"OnDropDown", u"OnCloseUp", u"OnButton2Click"})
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
    PublishProperty<TXPComboBox, int32_t>(
        &TXPCustomComboBox_Class, u"ItemIndex"_qs, u"Integer"_qs,
        [](TXPComboBox* c) { return c->currentIndex(); },
        [](TXPComboBox* c, int32_t v) { c->setCurrentIndex(v); });
    // csOwnerDrawVariable has no themed form; it is taken as csOwnerDrawFixed.
    PublishProperty<TXPComboBox, int32_t>(
        &TXPCustomComboBox_Class, u"Style"_qs, u"TComboBoxStyle"_qs,
        [](TXPComboBox* c) { return int32_t{c->Style()}; },
        [](TXPComboBox* c, int32_t v) {
            if (v < csDropDown || v > csOwnerDrawFixed + 1)
                throw EScriptError(QStringLiteral("Invalid combo box style %1").arg(v));
            c->SetStyle(static_cast<TXPComboBoxStyle>(std::min<int32_t>(v, csOwnerDrawFixed)));
        });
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
            c->clear();
            auto* themed = dynamic_cast<TXPComboBox*>(c);
            c->addItems(themed ? themed->InItemOrder(lines) : lines);
        });
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "Sorted", &TXPComboBox::Sorted,
                              &TXPComboBox::SetSorted);
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "AlphaNumericSorting",
                              &TXPComboBox::AlphaNumericSorting, &TXPComboBox::SetAlphaNumericSorting);
    BoolProperty<TXPComboBox>(&TXPCustomComboBox_Class, "CaseSensitive", &TXPComboBox::CaseSensitive,
                              &TXPComboBox::SetCaseSensitive);
    // A drop-down list belongs to a combo box: it shows that combo box's items.
    Control(&TXPPopupListBox_Class, [](QObject* Parent) -> QObject* {
        auto* combo = dynamic_cast<TXPComboBox*>(Parent);
        if (!combo) throw EScriptError(u"A TXPPopupListBox is owned by the combo box it drops down from"_qs);
        return new TXPPopupListBox(combo);
    });
    Control(&TCustomXPEdit_Class);
    Control(&TBaseXPSpinEdit_Class);
    Control(&TCustomXPSpinEdit_Class);
    Control(&TXPSpinEdit_Class, &Make<TXPSpinEdit>);
    PublishProperty<TXPSpinEdit, int32_t>(
        &TCustomXPSpinEdit_Class, u"Value"_qs, u"Integer"_qs, [](TXPSpinEdit* e) { return e->Value(); },
        [](TXPSpinEdit* e, int32_t v) { e->SetValue(v); });
    PublishProperty<TXPSpinEdit, int32_t>(
        &TCustomXPSpinEdit_Class, u"MaxValue"_qs, u"Integer"_qs, [](TXPSpinEdit* e) { return e->MaxValue(); },
        [](TXPSpinEdit* e, int32_t v) { e->SetMaxValue(v); });
    Control(&TCustomXPWideSpinEdit_Class);
    Control(&TXPWideSpinEdit_Class, &Make<TXPWideSpinEdit>);
    PublishProperty<TXPWideSpinEdit, int64_t>(
        &TCustomXPWideSpinEdit_Class, u"Value"_qs, u"Int64"_qs, [](TXPWideSpinEdit* e) { return e->Value(); },
        [](TXPWideSpinEdit* e, int64_t v) { e->SetValue(v); });
    Control(&TXPCustomButtonEdit_Class);
    RegisterComponentClass(&TXPEditButton_Class);
    Control(&TXPButtonEdit_Class, &Make<TXPButtonEdit>);
    Control(&TXPDirectoryEdit_Class, &Make<TXPDirectoryEdit>);
    Control(&TXPFileNameEdit_Class, &Make<TXPFileNameEdit>);
    Control(&TXPHistoryEdit_Class, &Make<TXPHistoryEdit>);
    PublishProperty<TXPHistoryEdit, QString>(
        &TXPHistoryEdit_Class, u"Text"_qs, u"TCaption"_qs, [](TXPHistoryEdit* e) { return e->currentText(); },
        [](TXPHistoryEdit* e, QString v) { e->setEditText(v); });
    Control(&TCustomXPListBox_Class);
    Control(&TXPListBox_Class, &Make<TXPListBox>, [](TComponentAdapter& a, QObject* o) {
        QObject::connect(dynamic_cast<TXPListBox*>(o), &QListWidget::itemClicked, &a,
                         [ap = &a] { ap->FireNotify(u"OnClick"_qs); });
    });
    ItemsProperty<TXPListBox>(
        &TCustomXPListBox_Class, "Items", [](TXPListBox* l) { return l ? l->Items() : QStringList(); },
        [](TXPListBox* l, const QStringList& lines) {
            if (l) l->SetItems(lines);
        });
    Control(&TWinXPCustomTabControl_Class).IsContainer = true;
    Control(&TWinXPPageControl_Class, &Make<TWinXPPageControl>).IsContainer = true;
    Control(&TWinXPTabControl_Class, &Make<TWinXPTabControl>);
    // A sheet read inside a page control becomes one of its pages.
    Control(&TWinXPTabSheet_Class, [](QObject* p) -> QObject* {
        auto* sheet = new TWinXPTabSheet(qobject_cast<QWidget*>(p));
        if (auto* pages = dynamic_cast<TWinXPPageControl*>(p)) sheet->SetPageControl(pages);
        return sheet;
    }).IsContainer = true;
    CaptionProperty<TWinXPTabSheet>(&TWinXPTabSheet_Class, &TWinXPTabSheet::Caption,
                                    &TWinXPTabSheet::SetCaption);
}

void RegisterLabels() {
    Control(&TXPHotLink_Class, &Make<TXPHotLink>);
    Control(&TXPURLLabel_Class, &Make<TXPURLLabel>);
    PublishProperty<TXPURLLabel, QString>(
        &TXPURLLabel_Class, u"URL"_qs, u"string"_qs, [](TXPURLLabel* l) { return l->URL(); },
        [](TXPURLLabel* l, QString v) { l->SetURL(v); });
    Control(&TXPUnicodeLabel_Class, &Make<QLabel>);
    for (TClass cls : {&TXPHotLink_Class, &TXPURLLabel_Class, &TXPUnicodeLabel_Class})
        PublishProperty<QLabel, QString>(
            cls, u"Caption"_qs, u"TCaption"_qs, [](QLabel* l) { return l->text(); },
            [](QLabel* l, QString v) { l->setText(v); });
    Control(&TPathLabel_Class, &Make<TPathLabelWidget>);
    PublishProperty<TPathLabelWidget, QString>(
        &TPathLabel_Class, u"Caption"_qs, u"TCaption"_qs, [](TPathLabelWidget* l) { return l->Path; },
        [](TPathLabelWidget* l, QString v) { l->SetPath(v); });
    Control(&TXPSplitter_Class,
            [](QObject* p) { return new TXPSplitter(Qt::Horizontal, qobject_cast<QWidget*>(p)); });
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

struct TInstrumentEntry {
    const TMetaClass* Class;
    TComponentFactory Factory;
    const QMetaObject* QtClass;
};

template <class W> TInstrumentEntry Instrument(const TMetaClass& Class) {
    return {&Class, &Make<W>, &W::staticMetaObject};
}

const std::vector<TInstrumentEntry>& InstrumentEntries() {
    static const std::vector<TInstrumentEntry> entries{
        Instrument<DigitalIOControls::TInstrumentBackgroundPanel>(TInstrumentBackgroundPanel_Class),
        Instrument<DigitalIOControls::TInstrumentBackground>(TInstrumentBackground_Class),
        Instrument<DigitalIOControls::TInstrumentButton>(TInstrumentButton_Class),
        Instrument<DigitalIOControls::TInstrumentCaption>(TInstrumentCaption_Class),
        Instrument<DigitalIOControls::TInstrumentCheckBox>(TInstrumentCheckBox_Class),
        Instrument<DigitalIOControls::TInstrumentEdit>(TInstrumentEdit_Class),
        Instrument<DigitalIOControls::TInstrumentGauge>(TInstrumentGauge_Class),
        Instrument<DigitalIOControls::TInstrumentGlyphButton>(TInstrumentGlyphButton_Class),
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
    HookClicked(Adapter, Object);
    if (auto* terminal = dynamic_cast<TCustomInstrumentTerminal*>(Object)) {
        QPointer<TComponentAdapter> adapter = &Adapter;
        terminal->OnTransmitChar = [adapter](QChar AChar) {
            if (!adapter || adapter->Loading) return;
            std::vector<TScriptValue> args{ObjectToVariant(adapter.data()), TScriptValue(QString(AChar))};
            adapter->FireEvent(u"OnTransmitChar"_qs, args);
        };
    }
    const QMetaObject* meta = Object->metaObject();
    const int signal = meta->indexOfSignal("OnUserChange()");
    if (signal < 0) return;
    auto* relay = new TScriptEventRelay(&Adapter, u"OnChange"_qs);
    QObject::connect(Object, meta->method(signal), relay,
                     relay->metaObject()->method(relay->metaObject()->indexOfSlot("Fire()")));
}

// The instrument list box: no palette offers it, but a form file may hold one, with its
// items, selection and check boxes.
void RegisterInstrumentListBox() {
    using TBox = TCustomInstrumentListBox;
    const TClass box = &TInstrumentListBox_Class;
    Control(box, &Make<TInstrumentListBox>, [](TComponentAdapter& a, QObject* o) {
        if (auto* list = dynamic_cast<TBox*>(o)) HookNotify(a, list, &TBox::OnClick, u"OnClick"_qs);
    });
    PublishEvent(box, u"OnClick"_qs, u"TNotifyEvent"_qs);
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
    PublishProperty<TBox, int32_t>(
        box, u"CheckStyle"_qs, u"TInstrumentCheckStyle"_qs, [](TBox* l) { return int32_t(l->CheckStyle()); },
        [](TBox* l, int32_t v) {
            if (v < icsMixed || v > icsWhite)
                throw EScriptError(QStringLiteral("Invalid check style %1").arg(v));
            l->SetCheckStyle(TInstrumentCheckStyle(v));
        });
}

void RegisterInstruments() {
    Control(&TCustomInstrumentSlider_Class);
    Control(&TCustomInstrumentTrackBar_Class);
    Control(&TCustomInstrumentKnob_Class);
    Control(&TCustomInstrumentTerminal_Class);
    PublishEvent(&TCustomInstrumentTerminal_Class, u"OnTransmitChar"_qs, u"TTransmitCharEvent"_qs);
    Control(&TCustomInstrumentLabel_Class);
    Control(&TCustomInstrumentCaption_Class);
    for (const TMetaClass* base :
         {&TCustomInstrumentButton_Class, &TCustomInstrumentGlyphButton_Class,
          &TCustomInstrumentCheckBox_Class, &TCustomInstrumentRadioButton_Class,
          &TCustomInstrumentDigitsPanel_Class, &TCustomInstrumentDigitsPanelWithBackground_Class,
          &TCustomInstrumentLEDsPanel_Class, &TCustomInstrumentNumericPanel_Class,
          &TCustomInstrumentLEDDigits_Class, &TCustomInstrumentGauge_Class, &TCustomInstrumentGraph_Class,
          &TCustomInstrumentSingleGraph_Class, &TCustomInstrumentMultiGraph_Class})
        Control(base);
    for (const TInstrumentEntry& entry : InstrumentEntries()) {
        TComponentClassInfo& info = Control(entry.Class, entry.Factory, &HookInstrument, entry.QtClass);
        PublishQtProperties(entry.Class, entry.QtClass);
        PublishEvent(entry.Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
        if (entry.Class == &TInstrumentBackgroundPanel_Class || entry.Class == &TInstrumentPanel_Class ||
            entry.Class == &TInstrumentBackground_Class)
            info.IsContainer = true;
    }
    PublishGradientProperty(
        &TInstrumentProgressBar_Class, u"ActiveColors"_qs, [](QObject* c) -> TXPGradient& {
            return static_cast<DigitalIOControls::TInstrumentProgressBar*>(c)->ActiveColors();
        });
    PublishGradientProperty(
        &TInstrumentProgressBar_Class, u"InactiveColors"_qs, [](QObject* c) -> TXPGradient& {
            return static_cast<DigitalIOControls::TInstrumentProgressBar*>(c)->InactiveColors();
        });
    for (const TMetaClass* cls : {&TSignalLinkManager_Class, &TSignalInstrumentManagerWrapper_Class}) {
        RegisterComponentClass(
            cls,
            cls == &TSignalLinkManager_Class
                ? TComponentFactory(&Make<TSignalLinkManager>)
                : TComponentFactory(&Make<DigitalIOControls::TSignalInstrumentManagerWrapper>),
            {},
            cls == &TSignalLinkManager_Class
                ? &TSignalLinkManager::staticMetaObject
                : &DigitalIOControls::TSignalInstrumentManagerWrapper::staticMetaObject);
    }
    PublishQtProperties(&TSignalLinkManager_Class, &TSignalLinkManager::staticMetaObject);
    RegisterSignalLinkComponents();
    RegisterInstrumentListBox();
}

// What every control can be asked to do.
void RegisterControlMethods() {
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
    RegisterMethodAs(&TControl_Class, u"Repaint"_qs, widgetCall([](QWidget* w) { w->repaint(); }));
    RegisterMethodAs(&TControl_Class, u"Invalidate"_qs, widgetCall([](QWidget* w) { w->update(); }));
    RegisterMethodAs(&TControl_Class, u"Show"_qs, widgetCall([](QWidget* w) { w->show(); }));
    RegisterMethodAs(&TControl_Class, u"Hide"_qs, widgetCall([](QWidget* w) { w->hide(); }));
    RegisterMethodAs(&TControl_Class, u"BringToFront"_qs, widgetCall([](QWidget* w) { w->raise(); }));
}

} // namespace

TScriptEventRelay::TScriptEventRelay(TComponentAdapter* Adapter, QString Event)
    : QObject(Adapter)
    , FAdapter(Adapter)
    , FEvent(std::move(Event)) {}

void TScriptEventRelay::Fire() {
    if (FAdapter && !FAdapter->Loading) FAdapter->FireNotify(FEvent);
}

TClass InstrumentControlClass(const QString& Name) {
    for (const TInstrumentEntry& entry : InstrumentEntries())
        if (entry.Class->ClassName().compare(Name, Qt::CaseInsensitive) == 0) return entry.Class;
    return nullptr;
}

const QStringList& ScriptFormPaletteClasses() {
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
        list << u"TPathLabel"_qs << u"TXPUnicodeLabel"_qs << u"TWinXPTabSheet"_qs;
        list.removeDuplicates();
        return list;
    }();
    return names;
}

TScriptValue QtValueToScript(const QVariant& Value) {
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
        return QVariant(v.AsText());
    }
}

void PublishQtProperties(TClass Class, const QMetaObject* QtClass) {
    const QMetaObject* base = QtClass->inherits(&QWidget::staticMetaObject) ? &QWidget::staticMetaObject
                                                                            : &QObject::staticMetaObject;
    for (int i = base->propertyCount(); i < QtClass->propertyCount(); ++i) {
        const QMetaProperty property = QtClass->property(i);
        const QString name = QString::fromLatin1(property.name());
        // A control's link is a reference the form reader resolves by the link's name.
        if (QByteArray(property.typeName()) == "TIOSignalLink*") {
            PublishProperty<QObject, TScriptValue>(
                Class, name, u"TIOSignalLink"_qs,
                [name](QObject* o) {
                    auto* link = qvariant_cast<TIOSignalLink*>(o->property(name.toLatin1().constData()));
                    return link ? ObjectToVariant(ScriptableOf(link)) : TScriptValue();
                },
                [name](QObject* o, TScriptValue v) {
                    TComponentAdapter* adapter = VariantToComponent(v.Deref());
                    auto* link = adapter ? qobject_cast<TIOSignalLink*>(adapter->Object()) : nullptr;
                    if (adapter && !link) throw EScriptError(QStringLiteral("A signal link expected"));
                    o->setProperty(name.toLatin1().constData(), QVariant::fromValue(link));
                });
            continue;
        }
        // Other objects held by pointer are linked by the form reader, not converted as values.
        if (QByteArray(property.typeName()).endsWith('*')) continue;
        const int type = property.typeId();
        std::function<void(QObject*, TScriptValue)> set;
        if (property.isWritable())
            set = [name, type](QObject* o, TScriptValue v) {
                o->setProperty(name.toLatin1().constData(), ScriptValueToQt(v, type));
            };
        PublishProperty<QObject, TScriptValue>(
            Class, name, QString::fromLatin1(property.typeName()),
            [name](QObject* o) { return QtValueToScript(o->property(name.toLatin1().constData())); }, set);
    }
}

void RegisterSignalLinkComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterComponentClass(&TIOSignalLink_Class);
        RegisterComponentClass(&TInputIOSignalLink_Class, &Make<TInputIOSignalLink>, {},
                               &TInputIOSignalLink::staticMetaObject);
        RegisterComponentClass(&TOutputIOSignalLink_Class, &Make<TOutputIOSignalLink>, {},
                               &TOutputIOSignalLink::staticMetaObject);
        PublishQtProperties(&TIOSignalLink_Class, &TIOSignalLink::staticMetaObject);
    });
}

void RegisterXPControlComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterButtons();
        RegisterGroupsAndPanels();
        RegisterRanges();
        RegisterEditsAndLists();
        RegisterLabels();
        RegisterInstruments();
        RegisterControlMethods();
    });
}
