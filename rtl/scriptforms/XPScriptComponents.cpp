#include "rtl/scriptforms/XPScriptComponents.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptforms/XPReg.h"

const TMetaClass TXPButton_Class("TXPButton", &TXPCustomButton_Class);
const TMetaClass TXPEdit_Class("TXPEdit", &TCustomXPEdit_Class);
const TMetaClass TXPLabel_Class("TXPLabel", &TControl_Class);
const TMetaClass TXPCheckBox_Class("TXPCheckBox", &TXPCheckControl_Class);

namespace {

template <class W> QObject* Make(QObject* parent) {
    return new W(qobject_cast<QWidget*>(parent));
}

} // namespace

void HookMouseHover(TComponentAdapter& Adapter, QObject* Object) {
    auto* button = dynamic_cast<TXPButton*>(Object);
    if (!button) return;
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
        QObject::connect(dynamic_cast<TXPButton*>(o), &QPushButton::clicked, &a,
                         [&a] { a.FireNotify(u"OnClick"_qs); });
        HookMouseHover(a, o);
    });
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
        [](TXPButton* b, bool v) { b->setDefault(v); });
    PublishProperty<TXPButton, bool>(
        &TXPButton_Class, u"SmoothDraw"_qs, u"Boolean"_qs, [](TXPButton* b) { return b->SmoothDraw(); },
        [](TXPButton* b, bool v) { b->SetSmoothDraw(v); });
    PublishProperty<TXPButton, int32_t>(
        &TXPButton_Class, u"Alignment"_qs, u"TAlignment"_qs,
        [](TXPButton* b) { return int32_t{b->Alignment}; },
        [](TXPButton* b, int32_t v) {
            if (v < taLeftJustify || v > taCenter)
                throw EScriptError(QStringLiteral("Invalid alignment %1").arg(v));
            b->Alignment = static_cast<TAlignment>(v);
            b->update();
        });
}

void RegisterEdit() {
    RegisterComponentClass(&TXPEdit_Class, &Make<TXPEdit>, [](TComponentAdapter& a, QObject* o) {
        auto* edit = dynamic_cast<TXPEdit*>(o);
        QObject::connect(edit, &QLineEdit::textChanged, &a, [&a] { a.FireNotify(u"OnChange"_qs); });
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
        dynamic_cast<TXPLabel*>(o)->OnClick = [adapter] {
            if (adapter) adapter->FireNotify(u"OnClick"_qs);
        };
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
            l->WordWrap = v;
            l->update();
        });
    // What the label's presets set, so that a designed preset is kept in the form file.
    RegisterEnumType(u"TXPLinkStyle"_qs, {u"xlsCustom"_qs, u"xlsNavigate"_qs, u"xlsNavigateInNewWindow"_qs,
                                          u"xlsOpenExternally"_qs});
    PublishProperty<TXPLabel, int32_t>(
        &TXPLabel_Class, u"LinkStyle"_qs, u"TXPLinkStyle"_qs,
        [](TXPLabel* l) { return int32_t(l->LinkStyle); },
        [](TXPLabel* l, int32_t v) { l->LinkStyle = TXPLinkStyle(std::clamp(v, 0, 3)); });
    PublishProperty<TXPLabel, bool>(
        &TXPLabel_Class, u"SmoothDraw"_qs, u"Boolean"_qs, [](TXPLabel* l) { return l->SmoothDraw(); },
        [](TXPLabel* l, bool v) { l->SetSmoothDraw(v); });
}

void RegisterCheckBox() {
    RegisterComponentClass(&TXPCheckBox_Class, &Make<TXPCheckBox>, [](TComponentAdapter& a, QObject* o) {
        QPointer<TComponentAdapter> adapter = &a;
        dynamic_cast<TXPCheckBox*>(o)->OnClick = [adapter] {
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
            if (v < 0 || v > 2) throw EScriptError(QStringLiteral("Invalid check box state %1").arg(v));
            c->SetState(static_cast<TCheckBoxState>(v));
        });
    PublishProperty<TXPCheckBox, bool>(
        &TXPCheckBox_Class, u"AllowGrayed"_qs, u"Boolean"_qs, [](TXPCheckBox* c) { return c->AllowGrayed(); },
        [](TXPCheckBox* c, bool v) { c->SetAllowGrayed(v); });
}

} // namespace

void RegisterXPScriptComponents() {
    static std::once_flag once;
    // Queued registrations that may come back here go first (the listed binding units never
    // do: they stay queued until a script names what they hold).
    MakeUnlistedScriptRegistrations();
    std::call_once(once, [] {
        RegisterStandardComponents();
        RegisterButton();
        RegisterEdit();
        RegisterLabel();
        RegisterCheckBox();
        RegisterXPControlComponents();
    });
}

void RegisterDelphiScriptWithForms() {
    RegisterDelphiScript();
    RegisterScriptUnitClasses();
    RegisterXPScriptComponents();
}
