/*
 * Drives single-word access to the Wishbone bus from the rack panel. Stepping, the entry dialog
 * and typing in place all end the same way: they change ProbeAddress, or write ProbeData to it,
 * and then call UpdateDisplay, which reads the word back from the device. The labels therefore
 * show what the bus returned, not what was entered. One event filter serves both displays and
 * their hidden line editors, and opens or closes the typing.
 */
#include "benchware/MemoryInstrument/Form_WishboneProbeInstrument.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "benchware/MemoryInstrument/Form_DataEntryForm.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/plugin/processor/RT_AddressText.h"

namespace benchware {

namespace {

QString Word(uint32_t Value) {
    // Only the digits are put in upper case, so the prefix keeps its small x: 0xab becomes
    // "0x000000AB".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(Value, 8, 16, QLatin1Char('0')).toUpper();
}

TInstrumentButton* ProbeButton(QWidget* Parent, const char* Name, const QString& Caption, QRect Bounds) {
    auto* button = new TInstrumentButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(Bounds);
    button->setText(Caption);
    return button;
}

} // namespace

TWishboneProbeInstrumentForm::TWishboneProbeInstrumentForm(IKorvoDevice* ADevice,
                                                           TKorvo_MemoryInstrument& ADriver, QWidget* AParent)
    : TMemoryRackForm(ADevice, ADriver, QStringLiteral("Wishbone Probe"), QStringLiteral("Wishbone Probe"),
                      AParent) {
    setObjectName(QStringLiteral("WishboneProbeInstrumentForm"));
    AddLabel("InstrumentLabel_Address", QStringLiteral("Address"), QRect(8, 48, 60, 16));
    AddLabel("InstrumentLabel_Data", QStringLiteral("Data"), QRect(8, 72, 60, 16));
    // The two displays: a label inside an instrument panel each.
    const auto display = [this](const char* PanelName, const char* LabelName, int Top) {
        auto* panel = new TInstrumentPanel(Panel_Main);
        panel->setObjectName(QString::fromLatin1(PanelName));
        panel->setGeometry(70, Top, 110, 20);
        auto* label = new TInstrumentLabel(panel);
        label->setObjectName(QString::fromLatin1(LabelName));
        label->SetAutoSize(false);
        label->setGeometry(4, 2, 102, 16);
        return label;
    };
    Label_Address = display("Panel_Address", "Label_Address", 46);
    Label_Data = display("Panel_Data", "Label_Data", 70);
    const auto editor = [this](TInstrumentLabel* Display, const char* Name, bool IsData) {
        auto* edit = new QLineEdit(Display->parentWidget());
        edit->setObjectName(QString::fromLatin1(Name));
        // The editor lies over the label, slightly larger: 4, 2, 102 x 16 becomes 2, 1, 106 x 18,
        // which still fits in the panel of 110 x 20.
        edit->setGeometry(Display->geometry().adjusted(-2, -1, 2, 1));
        edit->setFrame(false);
        edit->hide();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::returnPressed, this, [this, IsData] { TakeTyped(IsData); });
        // Label and panel are both watched, so a click on the margin around the label opens the
        // editor too.
        Display->installEventFilter(this);
        Display->parentWidget()->installEventFilter(this);
        Display->setCursor(Qt::IBeamCursor);
        return edit;
    };
    Edit_Address = editor(Label_Address, "Edit_Address", false);
    Edit_Data = editor(Label_Data, "Edit_Data", true);
    Label_Address->setText(Word(ProbeAddress));
    Label_Data->setText(Word(0));
    Button_AddressUp =
        ProbeButton(Panel_Main, "Button_AddressUp", QStringLiteral("\u25B2"), QRect(184, 46, 22, 20));
    Button_AddressDown =
        ProbeButton(Panel_Main, "Button_AddressDown", QStringLiteral("\u25BC"), QRect(208, 46, 22, 20));
    Button_Address = ProbeButton(Panel_Main, "Button_Address", QStringLiteral("..."), QRect(232, 46, 28, 20));
    Button_Data = ProbeButton(Panel_Main, "Button_Data", QStringLiteral("..."), QRect(184, 70, 28, 20));
    connect(Button_AddressUp, &QToolButton::clicked, this, [this] { Button_AddressUpClick(); });
    connect(Button_AddressDown, &QToolButton::clicked, this, [this] { Button_AddressDownClick(); });
    connect(Button_Address, &QToolButton::clicked, this, [this] { Button_AddressClick(); });
    connect(Button_Data, &QToolButton::clicked, this, [this] { Button_DataClick(); });
    Panel_Main->SetStyle(ipsDarkGray);
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::UpdateDisplay() {
    // The device is read before either label changes; if the read throws, both keep the last pair
    // shown together.
    Label_Data->setText(Word(FDriver.SingleRead(ProbeAddress)));
    Label_Address->setText(Word(ProbeAddress));
}

void TWishboneProbeInstrumentForm::BeginTyping(bool IsData) {
    QLineEdit* edit = IsData ? Edit_Data : Edit_Address;
    edit->setText((IsData ? Label_Data : Label_Address)->text());
    edit->show();
    edit->raise();
    edit->setFocus();
    // With everything selected, the first key typed replaces the old number.
    edit->selectAll();
}

bool TWishboneProbeInstrumentForm::TakeTyped(bool IsData) {
    QLineEdit* edit = IsData ? Edit_Data : Edit_Address;
    int64_t value = 0;
    if (!ParseAddressText(edit->text().trimmed(), value)) {
        ShowError(QStringLiteral("Invalid format. Please enter valid number."));
        edit->setFocus();
        return false;
    }
    // Closed before the device is accessed, so a write or read that throws leaves no open editor
    // behind.
    edit->hide();
    if (IsData) {
        // The low 32 bits are kept: 0x100000001 becomes 1. The same holds for an address.
        ProbeData = uint32_t(value);
        FDriver.SingleWrite(ProbeAddress, ProbeData);
    } else {
        ProbeAddress = uint32_t(value);
    }
    UpdateDisplay();
    return true;
}

bool TWishboneProbeInstrumentForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // Whatever does not belong to the data display is taken as the address display, so a further
    // watched object needs a case of its own here.
    const bool data = AWatched == Edit_Data || AWatched == Label_Data ||
                      (Label_Data && AWatched == Label_Data->parentWidget());
    QLineEdit* edit = data ? Edit_Data : Edit_Address;
    // The editor's own events end in this branch. Losing the focus to a modal dialog does not
    // close the field, so a message about a bad number leaves the text there to be corrected.
    if (AWatched == edit) {
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
            edit->hide();
            return true;
        }
        // Leaving the field without Enter gives the typing up, as Escape does.
        if (AEvent->type() == QEvent::FocusOut && edit->isVisible() &&
            QApplication::activeModalWidget() == nullptr)
            edit->hide();
        return TMemoryRackForm::eventFilter(AWatched, AEvent);
    }
    // The test of edit covers clicks that come before the constructor has stored the editor's
    // pointer.
    if (AEvent->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton && edit) {
        BeginTyping(data);
        // The click is used up here and does not travel on to the panel's mouse handler.
        return true;
    }
    return TMemoryRackForm::eventFilter(AWatched, AEvent);
}

void TWishboneProbeInstrumentForm::Button_AddressUpClick() {
    // Steps from the address as it stands, aligned or not: 0x01000002 goes to 0x01000006. The
    // unsigned sum wraps, so 0xFFFFFFFC is followed by 0.
    ProbeAddress += 4;
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::Button_AddressDownClick() {
    // Below 0 the address wraps to 0xFFFFFFFC.
    ProbeAddress -= 4;
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::Button_AddressClick() {
    uint32_t value = 0;
    // A cancelled dialog returns here, before the address changes or the device is read.
    if (!EnterProbeValue(Label_Address->text(), false, value)) return;
    ProbeAddress = value;
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::Button_DataClick() {
    uint32_t value = 0;
    if (!EnterProbeValue(Label_Data->text(), true, value)) return;
    ProbeData = value;
    // The write must come before UpdateDisplay, whose read then shows what the address holds
    // afterwards.
    FDriver.SingleWrite(ProbeAddress, ProbeData);
    UpdateDisplay();
}

} // namespace benchware
