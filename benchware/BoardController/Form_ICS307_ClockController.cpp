/*
 * Lets the user compose the 24-bit control word of an ICS307 clock synthesiser and sends it to the
 * board controller. The word lives in the texts of the 24 cell labels: ControlWord assembles it
 * from them, and UpdateDisplay derives the divider and output frequency fields from that. A hex
 * value, a frequency and a preset all end in ApplyControlWord, which sets the cells, refreshes the
 * fields and sends. A clicked cell flips itself and then does the last two steps. Nothing waits
 * for OK, as the word goes out with each change.
 */
#include "benchware/BoardController/Form_ICS307_ClockController.h"

#include <cmath>
#include <limits>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// The cells' names after "Bit_", bit 23 first.
constexpr const char* cBitNames[24] = {"C1", "C0", "TTL", "F1", "F0", "S2", "S1", "S0",
                                       "V8", "V7", "V6",  "V5", "V4", "V3", "V2", "V1",
                                       "V0", "R6", "R5",  "R4", "R3", "R2", "R1", "R0"};

struct TField {
    const char* Heading;
    int32_t Width; // in cells
};
// The fields follow the order of cBitNames, and their widths have to add up to its 24 cells: 2 + 1
// + 2 + 3 + 9 + 7. The word 0x220201, for example, splits into 00, 1, 00, 010, 000000100 and
// 0000001, so its VCO divider word is 4 and its reference divider word is 1.
constexpr TField cFields[] = {{"Crystal Load", 2},   {"Output", 1},      {"CLK2", 2},
                              {"Output Divider", 3}, {"VCO Divider", 9}, {"Reference Divider", 7}};

QString Hex(uint32_t Value, int Digits) {
    return QStringLiteral("%1").arg(Value, Digits, 16, QLatin1Char('0')).toUpper();
}

QString FrequencyText(double Hz) {
    QString value, unit;
    GetFrequencyStrings(Hz, value, unit);
    return value + u' ' + unit;
}

QLineEdit* ReadOnlyEdit(QWidget* Parent, const char* Name) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// A row's position is also its button's id and the index that RadioGroup_PredefinedClick receives.
// The words hold for the 20 MHz reference named in the group's title; with another reference the
// same words give other frequencies. The 18 in the type has to grow with any added row.
const std::array<TClockCalculatorForm::TPreset, 18> TClockCalculatorForm::Presets{{
    {"6 Mhz ", 0x200206},
    {"10 Mhz  ", 0x220204},
    {"20 Mhz ", 0x220201},
    {"25 Mhz ", 0x220381},
    {"30 Mhz ", 0x220501},
    {"40 Mhz ", 0x230201},
    {"50 Mhz ", 0x230381},
    {"60 Mhz ", 0x230501},
    {"70 Mhz ", 0x230681},
    {"75 Mhz ", 0x210382},
    {"80 Mhz ", 0x210201},
    {"90 Mhz ", 0x230981},
    {"100 Mhz", 0x230B01},
    {"125 Mhz", 0x210882},
    {"133 Mhz", 0x213E92},
    {"150 Mhz", 0x210B02},
    {"175 Mhz", 0x210D82},
    {"200 Mhz", 0x210B01},
}};

// A missing key and a missing value both give an empty text, on which the constructor hides the
// link. Trimming makes a value of nothing but spaces count as empty too.
QString TClockCalculatorForm::CalculatorAddress() {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Benchware")))
        return {};
    const QString name = QStringLiteral("ClockCalculatorAddress");
    return registry.ValueExists(name) ? registry.ReadString(name).trimmed() : QString();
}

TClockCalculatorForm::TClockCalculatorForm(TTessacommController& Controller, QWidget* Owner)
    : TServerDialog(Owner)
    , FController(Controller) {
    setObjectName(QStringLiteral("ClockCalculatorForm"));
    setWindowTitle(QStringLiteral("ICS307 Clock Calculator"));

    // Every label of the dialog reports its clicks; only the bit cells act on them.
    const auto clickable = [this](QLabel* Label) {
        // QLabel has no click signal, so the form watches the label's events and handles the mouse
        // in eventFilter.
        Label->installEventFilter(this);
        return Label;
    };

    auto* wordGroup = new QGroupBox(QStringLiteral("Control Word"), this);
    wordGroup->setObjectName(QStringLiteral("GroupBox_ControlWord"));
    auto* cells = new QGridLayout(wordGroup);
    cells->setHorizontalSpacing(2);
    // Each heading starts where the one before it ended, at columns 0, 2, 3, 5, 8 and 17, and so
    // sits above its own cells.
    int32_t column = 0;
    for (const TField& field : cFields) {
        auto* heading = clickable(new QLabel(QLatin1String(field.Heading), wordGroup));
        heading->setAlignment(Qt::AlignCenter);
        cells->addWidget(heading, 0, column, 1, field.Width);
        column += field.Width;
    }
    for (int i = 0; i < 24; ++i) {
        auto* name = clickable(new QLabel(QLatin1String(cBitNames[i]), wordGroup));
        name->setObjectName(QStringLiteral("Caption_") + QLatin1String(cBitNames[i]));
        name->setAlignment(Qt::AlignCenter);
        cells->addWidget(name, 1, i);
        // Index 0 is C1, bit 23, and index 23 is R0, bit 0; ControlWord and SetBitsFromControlWord
        // both rely on this order. The text is the stored bit itself, so it must stay a plain 0 or
        // 1. All cells start at 0, and nothing is sent until the user changes something.
        Bits[size_t(i)] = clickable(new QLabel(QStringLiteral("0"), wordGroup));
        QLabel* cell = Bits[size_t(i)];
        cell->setObjectName(QStringLiteral("Bit_") + QLatin1String(cBitNames[i]));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrameShape(QFrame::Box);
        cell->setMinimumSize(22, 22);
        cell->setCursor(Qt::PointingHandCursor);
        cells->addWidget(cell, 2, i);
    }

    auto* valuesGroup = new QGroupBox(QStringLiteral("Settings"), this);
    valuesGroup->setObjectName(QStringLiteral("GroupBox_Settings"));
    auto* values = new QGridLayout(valuesGroup);
    // Column counts pairs of caption and edit, so pair 1 takes grid columns 2 and 3.
    const auto value = [&](int Row, int Column, const char* Caption, const char* Name) {
        values->addWidget(clickable(new QLabel(QLatin1String(Caption), valuesGroup)), Row, Column * 2);
        QLineEdit* edit = ReadOnlyEdit(valuesGroup, Name);
        values->addWidget(edit, Row, Column * 2 + 1);
        return edit;
    };
    Edit_N = value(0, 0, "Control Word (Hex)", "Edit_N");
    Edit_DividerWord_VCO = value(1, 0, "VCO Divider Word", "Edit_DividerWord_VCO");
    Edit_DividerWord_Reference = value(2, 0, "Reference Divider Word", "Edit_DividerWord_Reference");
    Edit_DividerWordIndex_Output = value(3, 0, "Output Divider Index", "Edit_DividerWordIndex_Output");
    Edit_DividerWord_Output = value(4, 0, "Output Divider", "Edit_DividerWord_Output");
    Edit_Frequency_Input = value(0, 1, "Input Frequency", "Edit_Frequency_Input");
    Edit_Frequency_CLK1 = value(1, 1, "CLK1 Frequency", "Edit_Frequency_CLK1");
    Edit_Frequency_CLK2 = value(2, 1, "CLK2 Frequency", "Edit_Frequency_CLK2");
    Edit_FunctionForCLK2 = value(3, 1, "CLK2 Function", "Edit_FunctionForCLK2");

    auto* setGroup = new QGroupBox(QStringLiteral("Set Control Word"), this);
    setGroup->setObjectName(QStringLiteral("GroupBox_SetControlWord"));
    auto* setRows = new QGridLayout(setGroup);
    Edit_HexValue = new QLineEdit(setGroup);
    Edit_HexValue->setObjectName(QStringLiteral("Edit_HexValue"));
    Button_SetFromHexValue = CreateDialogButton(this, setGroup, QStringLiteral("Button_SetFromHexValue"),
                                                QStringLiteral("Set From Hex Value"));
    connect(Button_SetFromHexValue, &QAbstractButton::clicked, this,
            &TClockCalculatorForm::Button_SetFromHexValueClick);
    Edit_Frequency = new QLineEdit(QStringLiteral("20.0"), setGroup);
    Edit_Frequency->setObjectName(QStringLiteral("Edit_Frequency"));
    Button_SetFromFrequency = CreateDialogButton(this, setGroup, QStringLiteral("Button_SetFromFrequency"),
                                                 QStringLiteral("Set From Frequency"));
    connect(Button_SetFromFrequency, &QAbstractButton::clicked, this,
            &TClockCalculatorForm::Button_SetFromFrequencyClick);
    setRows->addWidget(Edit_HexValue, 0, 0);
    setRows->addWidget(clickable(new QLabel(QStringLiteral("Hex"), setGroup)), 0, 1);
    setRows->addWidget(Button_SetFromHexValue, 0, 2);
    setRows->addWidget(Edit_Frequency, 1, 0);
    setRows->addWidget(clickable(new QLabel(QStringLiteral("MHz"), setGroup)), 1, 1);
    setRows->addWidget(Button_SetFromFrequency, 1, 2);

    // Three columns, filled column by column.
    RadioGroup_Predefined = new QGroupBox(QStringLiteral("Predefined Clock Frequencies (20 MHz Ref.)"), this);
    RadioGroup_Predefined->setObjectName(QStringLiteral("RadioGroup_Predefined"));
    PredefinedButtons = new QButtonGroup(this);
    auto* presets = new QGridLayout(RadioGroup_Predefined);
    // The division rounds up: 18 presets give (18 + 2) / 3 = 6 per column, and button 7 lands in
    // row 1 of column 1. Rounding down would open a fourth column for 19 presets, since index 18 /
    // 6 is 3.
    const int32_t perColumn = int32_t(Presets.size() + 2) / 3;
    for (int32_t i = 0; i < int32_t(Presets.size()); ++i) {
        auto* button = new QRadioButton(QLatin1String(Presets[size_t(i)].Caption), RadioGroup_Predefined);
        button->setObjectName(QStringLiteral("Radio_Predefined_%1").arg(i));
        PredefinedButtons->addButton(button, i);
        presets->addWidget(button, i % perColumn, i / perColumn);
    }
    // idClicked reports the user's click even on a button that is already checked, so a preset can
    // be sent again after the cells were changed by other means.
    connect(PredefinedButtons, &QButtonGroup::idClicked, this,
            &TClockCalculatorForm::RadioGroup_PredefinedClick);

    Label_LinkToICS = new TXPHotLink(this);
    Label_LinkToICS->setObjectName(QStringLiteral("Label_LinkToICS"));
    Label_LinkToICS->setText(CalculatorAddress());
    Label_LinkToICS->setVisible(!Label_LinkToICS->text().isEmpty());
    Label_LinkToICS->setMinimumWidth(
        Label_LinkToICS->fontMetrics().horizontalAdvance(Label_LinkToICS->text()) + 8);
    // The link's clicks arrive through eventFilter as well, which tests for this label before it
    // considers the bit cells.
    Label_LinkToICS->installEventFilter(this);
    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_OK->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label_LinkToICS);
    bottom->addStretch();
    bottom->addWidget(Button_OK);

    auto* middle = new QHBoxLayout;
    middle->addWidget(setGroup);
    middle->addWidget(RadioGroup_Predefined, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wordGroup);
    layout->addWidget(valuesGroup);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    Loaded();
}

// Shifts in one cell at a time from index 0, so the first cell ends up as bit 23 and the last as
// bit 0. Any text other than 1 counts as 0.
uint32_t TClockCalculatorForm::ControlWord() const {
    uint32_t word = 0;
    for (const QLabel* cell : Bits)
        word = (word << 1) | (cell->text() == QLatin1String("1") ? 1u : 0u);
    return word;
}

// Cell i shows bit 23 - i. For 0x220201 bits 21, 17, 9 and 0 are set, so cells 2, 6, 14 and 23,
// which are TTL, S1, V2 and R0, show 1.
void TClockCalculatorForm::SetBitsFromControlWord(uint32_t Word) {
    for (int i = 0; i < 24; ++i)
        Bits[size_t(i)]->setText((Word >> (23 - i)) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

// Takes the word from the cells and not from its caller, so the cells must be up to date before
// the call.
void TClockCalculatorForm::UpdateDisplay() {
    const uint32_t word = ControlWord();
    uint32_t s = 0, rdw = 0, f = 0, vdw = 0;
    DecodeICS307ControlWord(word, s, rdw, f, vdw);
    Edit_N->setText(Hex(word, 6));
    // The digit counts match the field widths: nine bits reach 1FF and seven bits reach 7F. The
    // output divider below is in hex as well, so a divider of ten would read A.
    Edit_DividerWord_VCO->setText(Hex(vdw, 3));
    Edit_DividerWord_Reference->setText(Hex(rdw, 2));
    Edit_DividerWordIndex_Output->setText(Hex(s, 1));
    Edit_DividerWord_Output->setText(Hex(ICS307OutputDivider(s), 1));
    Edit_Frequency_CLK1->setText(FrequencyText(GetICS307Frequency(word)));
    Edit_Frequency_CLK2->setText(FrequencyText(GetICS307Clk2Frequency(word)));
    // The input frequency does not come from the control word; it is the reference that
    // GetReferenceFrequency reports.
    Edit_Frequency_Input->setText(FrequencyText(GetReferenceFrequency()));
    Edit_FunctionForCLK2->setText(ICS307Clk2FunctionText(f));
}

// A failure ends here with a message and the callers carry on. The cells keep the new word, so
// after an error the dialog shows a word that could not be sent.
void TClockCalculatorForm::SendWord(uint32_t Word) {
    try {
        FController.SendClockWord(Word);
    } catch (const Exception& e) {
        ShowError(
            QStringLiteral("The control word cannot be sent to the clock synthesiser: %1").arg(e.Message()));
    }
}

// The cells come first because UpdateDisplay reads the word back from them; in the other order the
// fields would still describe the previous word. Sending comes last, so the dialog is already
// current when an error message appears.
void TClockCalculatorForm::ApplyControlWord(uint32_t Word) {
    SetBitsFromControlWord(Word);
    UpdateDisplay();
    SendWord(Word);
}

// Called for any watched label except the link, and the text alone decides: R0 or Hex is no number
// and is ignored. A caption that read just 0 or 1 would be flipped like a cell.
void TClockCalculatorForm::CheckBox_Click(QLabel* Label) {
    bool isNumber = false;
    const int bit = Label->text().toInt(&isNumber);
    if (!isNumber || (bit != 0 && bit != 1)) return;
    Label->setText(bit ? QStringLiteral("0") : QStringLiteral("1"));
    UpdateDisplay();
    SendWord(ControlWord());
}

void TClockCalculatorForm::Button_SetFromHexValueClick() {
    // Unreadable text and a typed zero both give 0 and change nothing, so an all-zero word can be
    // reached only by clicking the cells.
    const uint32_t word = HexToIntDef(Edit_HexValue->text(), 0);
    if (word != 0) ApplyControlWord(word);
}

void TClockCalculatorForm::Button_SetFromFrequencyClick() {
    double megahertz = 0;
    if (!Str2Double(Edit_Frequency->text(), megahertz) || megahertz < 0) return;
    // Whole megahertz only, halves to even; far above the synthesiser's range is its highest.
    const double target = std::nearbyint(megahertz) * 1e6;
    // Converting a double beyond the range of uint32_t is undefined in C++, so the limit is
    // applied before the cast: 4294 MHz still fits, 4295 MHz becomes 4294967295 Hz. As for the
    // rounding above, 20.5 gives 20 MHz and 21.5 gives 22 MHz.
    const uint32_t hz = target >= double(std::numeric_limits<uint32_t>::max())
                            ? std::numeric_limits<uint32_t>::max()
                            : uint32_t(target);
    uint32_t word = 0;
    try {
        word = CalculateICS307ControlWord(hz);
    } catch (const EClockFrequencyError&) {
        return; // below what the synthesiser makes: nothing changes
    }
    if (word == 0) return;
    // Shows the calculated word in the hex edit, where it can be altered and set again. Presets
    // and cell clicks leave that edit alone.
    Edit_HexValue->setText(Hex(word, 6));
    ApplyControlWord(word);
}

void TClockCalculatorForm::RadioGroup_PredefinedClick(int32_t Index) {
    if (Index >= 0 && Index < int32_t(Presets.size())) ApplyControlWord(Presets[size_t(Index)].Word);
}

// The link's text doubles as the address to open, so changing the visible text changes the target.
void TClockCalculatorForm::Label_LinkToICSClick() {
    ShellOpen(Label_LinkToICS->text());
}

// Acts when the left button is released. Returning true ends the event here, while everything else
// goes on to the base class. The link is tested first, so its click opens the address and is never
// tried as a bit.
bool TClockCalculatorForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == Label_LinkToICS) {
            Label_LinkToICSClick();
            return true;
        }
        if (auto* label = qobject_cast<QLabel*>(Watched)) {
            CheckBox_Click(label);
            return true;
        }
    }
    return TServerDialog::eventFilter(Watched, Event);
}

} // namespace benchware
