/*
 * Builds one rack panel that serves three modes, chosen by the constructor's Mode. The constructor
 * creates the controls for all modes, and ConfigureForMode then sets the height, shows or hides
 * controls and gives each flash button its text and SPI address. That address travels in the
 * button's "Tag" property, from which OpenFlash reads it on a click. In mode 2, FormShow also runs
 * the controller's self tests and lists the results, one bit of FTestBits per test, before it
 * refreshes the plug-in and clock display.
 */
#include "benchware/BoardController/Form_Tessaplex_Starterkit.h"

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

// The position is the bit number in FTestBits, while the printed numbers start at 1: bit 0 is "01
// - One Wire TP" and bit 31 is "32 - Audio". Inserting or moving a name would attach results to
// the wrong test.
constexpr const char* cTestNames[32] = {"01 - One Wire TP",
                                        "02 - One Wire PB",
                                        "03 - Real Time Clock",
                                        "04 - SRAM",
                                        "05 - SD Card",
                                        "06 - System Boot Flash",
                                        "07 - Gold Boot Flash",
                                        "08 - User Flash 0 & 1",
                                        "09 - Extra Flash",
                                        "10 - PB Loopbacks",
                                        "11 - Headers",
                                        "12 - Memories",
                                        "13 - ADC / DAC",
                                        "14 - SPDIF",
                                        "15 - SD-Card",
                                        "16 - Ethernet",
                                        "17 - Switches",
                                        "18 - PB IOs",
                                        "19 - Powerrails",
                                        "20 - JTAG",
                                        "21 - PB Spares",
                                        "22 - SPI Host Func",
                                        "23 - MIDI",
                                        "24 - USB",
                                        "25 - RS485",
                                        "26 - RS232",
                                        "27 - PWM",
                                        "28 - VGA",
                                        "29 - PS2 keyboard",
                                        "30 - PS2 mouse",
                                        "31 - Clocks",
                                        "32 - Audio"};

} // namespace

// Derives the type from the size alone, by exact match. The highest address is the size in bytes
// less one: 0x1FFFF means 0x20000 = 131072 bytes, times 8 is 1048576 bits, or 1M-Bit. Any other
// value, including -1 for a size not known, gives "Unknown".
QString FlashTypeTextOfSize(int64_t HighestAddress) {
    switch (HighestAddress) {
    case 0x1FFFF:
        return QStringLiteral("M25P10  1M-Bit");
    case 0x3FFFF:
        return QStringLiteral("M25P20  2M-Bit");
    case 0x7FFFF:
        return QStringLiteral("M25P40  4M-Bit");
    case 0xFFFFF:
        return QStringLiteral("M25P80  8M-Bit");
    case 0x1FFFFF:
        return QStringLiteral("M25P16  16M-Bit");
    case 0x3FFFFF:
        return QStringLiteral("M25P32  32M-Bit");
    default:
        return QStringLiteral("Unknown");
    }
}

// An index outside 0 to 31 gives an empty string instead of reading past the table.
QString SelfTestName(int32_t Index) {
    return Index >= 0 && Index < 32 ? QString::fromLatin1(cTestNames[Index]) : QString();
}

TTessaplexFormStarterkit::TTessaplexFormStarterkit(IKorvoDevice* ADevice, int32_t Mode,
                                                   TTessacommController& Controller, QWidget* AParent)
    : TTessaplexBoardForm(ADevice, Controller, QStringLiteral("Tessaplex Controller"), 177, AParent)
    , FMode(Mode) {
    setObjectName(QStringLiteral("TessaplexFormStarterkit"));
    const bool flashDialog = bool(BoardPanelDialogs().FlashMemory);
    MakeCaption("Caption_Control", QStringLiteral("CONTROL"), QRect(8, 26, 232, 16));
    // The last three parameters are references to the members' pointers, so each call fills the
    // members of its row. Button captions and flash texts stay empty here, because they depend on
    // the mode and are set by ConfigureForMode.
    const auto flashRow = [&](int32_t Top, const char* PanelName, const char* LabelName,
                              const char* ButtonName, TInstrumentPanel*& Panel, TInstrumentLabel*& Label,
                              TInstrumentButton*& Button) {
        Panel = new TInstrumentPanel(Panel_Main);
        Panel->setObjectName(QString::fromLatin1(PanelName));
        Panel->setGeometry(8, Top, 146, 20);
        Label = PlaceInstrumentLabel(Panel, LabelName, QString(), QRect(4, 3, 140, 14));
        Button = PlaceInstrumentButton(Panel_Main, ButtonName, QString(), QRect(158, Top, 82, 20));
        // The pointer itself is copied into the handler, since the reference parameter ends with
        // this call. The address is not captured: OpenFlash reads it from the button at the click.
        connect(Button, &QToolButton::clicked, this, [this, b = Button] { OpenFlash(b); });
        EnableFor(Button, flashDialog);
    };
    flashRow(46, "Panel_Flash1", "Label_Flash1", "Button_Flash_U6", Panel_Flash1, Label_Flash1,
             Button_Flash_U6);
    flashRow(68, "Panel_Flash2", "Label_Flash2", "Button_Flash_U7", Panel_Flash2, Label_Flash2,
             Button_Flash_U7);
    auto* boardId = PlaceInstrumentButton(Panel_Main, "Button_BoardId", QStringLiteral("Board View"),
                                          QRect(8, 96, 114, 20));
    connect(boardId, &QToolButton::clicked, this, [this] { Button_BoardIdClick(); });
    Button_Settings = PlaceInstrumentButton(Panel_Main, "Button_Settings", QStringLiteral("Settings"),
                                            QRect(126, 96, 114, 20));
    connect(Button_Settings, &QToolButton::clicked, this,
            [this] { BoardPanelDialogs().FirmwareOptions(this->Controller()); });
    EnableFor(Button_Settings, bool(BoardPanelDialogs().FirmwareOptions));

    BuildClockSection(250, 26);

    MakeCaption("Caption_PlugIns", QStringLiteral("PLUGINS"), QRect(556, 26, 160, 16));
    Check_PBA = new TInstrumentCheckBox(Panel_Main);
    Check_PBA->setObjectName(QStringLiteral("Check_PBA"));
    Check_PBA->setText(QStringLiteral("Peripheral Board A"));
    Check_PBA->setGeometry(556, 46, 160, 16);
    Check_PBA->ReadOnly = true;
    Label_PBA = PlaceInstrumentLabel(Panel_Main, "Label_PBA", QString(), QRect(572, 64, 144, 14));

    ListBox_TestResults = new TInstrumentListBox(Panel_Main);
    ListBox_TestResults->setObjectName(QStringLiteral("ListBox_TestResults"));
    // Lies below the 177 high panel of modes 0 and 1. It ends at 180 + 170 = 350, inside the 358
    // that mode 2 uses.
    ListBox_TestResults->setGeometry(8, 180, 708, 170);
    ListBox_TestResults->SetUseCheckBoxes(true);
    // Disabled so that the ticks, which stand for passed tests, cannot be changed by the user.
    ListBox_TestResults->setEnabled(false);
    // Needs every control created above, so it has to stay at the end.
    ConfigureForMode();
}

// Kinds not named here answer false; the base class is not consulted. The kind is asked of the
// controller at each call and not kept.
bool TTessaplexFormStarterkit::ReadsBackClock() {
    return Controller().Kind() == eTessaplexB || Controller().Kind() == eTessaplex2A ||
           Controller().IsTp3000();
}

// Without a size function the size counts as not known and the text is "Unknown". The default
// function reads the chip, so building the panel already accesses the flash.
QString TTessaplexFormStarterkit::FlashTypeText(uint8_t Address) {
    const auto& size = BoardPanelDialogs().FlashHighestAddress;
    return FlashTypeTextOfSize(size ? size(Controller(), Address) : -1);
}

// Mode 0 offers the flashes at addresses 1 and 2 and the settings button, mode 1 only the one at
// 22, and mode 2 those at 22 and 21 together with the test list.
void TTessaplexFormStarterkit::ConfigureForMode() {
    const bool xn = Controller().Kind() == eTessaplex3000XN ||
                    Controller().Kind() == eTessaplex3000XN_Update ||
                    Controller().Kind() == eTessaplex3000XN_Manufacture;
    const auto setFlash = [](TInstrumentLabel* Label, TInstrumentButton* Button, const QString& Text,
                             const QString& Caption, uint8_t Address) {
        Label->setText(Text);
        Button->setText(Caption);
        // Text, caption and address are set in one place so that a button cannot name one flash
        // and open another.
        Button->setProperty("Tag", Address);
    };
    const int32_t height = FMode == 2 ? 358 : 177;
    Panel_Main->setGeometry(0, 0, cRackInstrumentWidth, height);
    resize(cRackInstrumentWidth, height);
    ListBox_TestResults->setVisible(FMode == 2);
    // Drops any earlier results, so the list is empty until ShowTestResults fills it.
    if (FMode == 2) ListBox_TestResults->SetItems({});
    if (FMode == 0) {
        setFlash(Label_Flash1, Button_Flash_U6, QStringLiteral("U52  ") + FlashTypeText(1),
                 QStringLiteral("FPGA Boot"), 1);
        setFlash(Label_Flash2, Button_Flash_U7, QStringLiteral("U53  ") + FlashTypeText(2),
                 QStringLiteral("Embedded"), 2);
    } else {
        // The + binds tighter than the conditional, so "U51  " and the type belong to the second
        // choice only. For the three XN kinds the text is just "Internal Flash" and no size is
        // asked for.
        setFlash(Label_Flash1, Button_Flash_U6,
                 xn ? QStringLiteral("Internal Flash") : QStringLiteral("U51  ") + FlashTypeText(22),
                 QStringLiteral("Host Boot"), 22);
        if (FMode == 2)
            setFlash(Label_Flash2, Button_Flash_U7, QStringLiteral("U50  ") + FlashTypeText(21),
                     QStringLiteral("Gold Boot"), 21);
    }
    // In mode 1 the second row gets neither text nor address, so its label panel and button must
    // both be hidden.
    Panel_Flash2->setVisible(FMode != 1);
    Button_Flash_U7->setVisible(FMode != 1);
    Button_Settings->setVisible(FMode == 0);
}

void TTessaplexFormStarterkit::OpenFlash(TInstrumentButton* Button) {
    // The dialog is looked up again at the click, and the call is skipped if none is set. The tag
    // comes back as an int and is narrowed to the 8-bit address; the values set above, 1, 2, 21
    // and 22, all fit.
    if (BoardPanelDialogs().FlashMemory)
        BoardPanelDialogs().FlashMemory(Controller(), uint8_t(Button->property("Tag").toInt()));
}

// Runs the tests first and keeps the result word, because TestPassed reads it for every row. With
// the value 5, bits 0 and 2 are set, so "01 - One Wire TP" and "03 - Real Time Clock" are ticked
// and the other 30 rows are not.
void TTessaplexFormStarterkit::ShowTestResults() {
    FTestBits = Controller().RunAllTests();
    QStringList names;
    for (int32_t i = 0; i < 32; ++i)
        names << SelfTestName(i);
    // The rows have to exist before they can be ticked by index.
    ListBox_TestResults->SetItems(names);
    for (int32_t i = 0; i < 32; ++i)
        ListBox_TestResults->SetChecked(i, TestPassed(i));
    ListBox_TestResults->SetItemIndex(-1);
}

// The range check comes first, so the shift count stays within 0 to 31. An index outside that
// range counts as not passed.
bool TTessaplexFormStarterkit::TestPassed(int32_t Index) const {
    return Index >= 0 && Index < 32 && ((FTestBits >> Index) & 1);
}

// Shows one site only, peripheral board A. The row is cleared first, so it stays empty and
// unticked when no entry names Ext_A.
void TTessaplexFormStarterkit::UpdatePlugIns() {
    Label_PBA->setText(QString());
    Check_PBA->SetChecked(false);
    TTessacommController& c = Controller();
    const QString configuration = QStringLiteral("TessaplexConfiguration");
    Panel_Main->SetTitle(BoardParameter(c, configuration, QStringLiteral("ClassId_TP")) +
                         QStringLiteral(" Controller"));
    const QString info = c.GetDeviceParameter(QStringLiteral("ConfiguredBoardInfo"));
    QString countText;
    GetState_ParameterFromString(info, QStringLiteral("PlugInCount"), countText);
    // An empty or unreadable count becomes 0 and the loop is skipped.
    const int32_t count = countText.toInt();
    for (int32_t k = 0; k < count; ++k) {
        QString site, description;
        GetState_ParameterFromString(info, QStringLiteral("PlugIn%1").arg(k), site);
        // Other sites are passed over before their description is read. If Ext_A occurs twice, the
        // later entry replaces the text.
        if (site.compare(QStringLiteral("Ext_A"), Qt::CaseInsensitive) != 0) continue;
        GetState_ParameterFromString(info, QStringLiteral("Plugin%1_Description").arg(k), description);
        Label_PBA->setText(BoardParameter(c, configuration, QStringLiteral("ClassId_EXT_A")) + u' ' +
                           description);
        Check_PBA->SetChecked(true);
    }
}

void TTessaplexFormStarterkit::FormShow() {
    // The tests run again each time this is called in mode 2, and the rest of the panel is filled
    // only after RunAllTests has returned.
    if (FMode == 2) ShowTestResults();
    UpdatePlugIns();
    RefreshPanel();
    // The 3000 boards have no power monitor.
    Controller().HidePowerMonitorView();
    Panel_Main->update();
}

} // namespace benchware
