#include "benchware/MemoryInstrument/Form_WishboneProbeInstrument.h"

#include "benchware/MemoryInstrument/Form_DataEntryForm.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace benchware {

namespace {

QString Word(uint32_t Value) {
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
    auto* addressPanel = new TInstrumentPanel(Panel_Main);
    addressPanel->setObjectName(QStringLiteral("Panel_Address"));
    addressPanel->setGeometry(70, 46, 110, 20);
    Label_Address = AddLabel("Label_Address", Word(ProbeAddress), QRect(74, 48, 102, 16));
    auto* dataPanel = new TInstrumentPanel(Panel_Main);
    dataPanel->setObjectName(QStringLiteral("Panel_Data"));
    dataPanel->setGeometry(70, 70, 110, 20);
    Label_Data = AddLabel("Label_Data", Word(0), QRect(74, 72, 102, 16));
    Label_Address->raise();
    Label_Data->raise();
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
    Label_Data->setText(Word(FDriver.SingleRead(ProbeAddress)));
    Label_Address->setText(Word(ProbeAddress));
}

void TWishboneProbeInstrumentForm::Button_AddressUpClick() {
    ProbeAddress += 4;
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::Button_AddressDownClick() {
    ProbeAddress -= 4;
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::Button_AddressClick() {
    uint32_t value = 0;
    if (!EnterProbeValue(Label_Address->text(), false, value)) return;
    ProbeAddress = value;
    UpdateDisplay();
}

void TWishboneProbeInstrumentForm::Button_DataClick() {
    uint32_t value = 0;
    if (!EnterProbeValue(Label_Data->text(), true, value)) return;
    ProbeData = value;
    FDriver.SingleWrite(ProbeAddress, ProbeData);
    UpdateDisplay();
}

} // namespace benchware
