#include "benchware/FrequencyGenerator/Form_FrequencyGenerator.h"

#include <QCursor>
#include <QHash>

#include "benchware/FrequencyGenerator/Form_ChooseFrequency.h"
#include "benchware/FrequencyGenerator/Form_ChooseTimeBase.h"
#include "benchware/FrequencyGenerator/FrequencyGenerator_Arithmetic.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// What the user last asked of each generator, by device, for as long as the program runs:
// a panel made again when the boards go live once more carries on where the last one
// left off instead of putting its defaults on the running hardware.
struct TGeneratorRequest {
    double Frequency;
    int32_t TimeBase;
    bool Require5050;
};
QHash<QString, TGeneratorRequest>& LastRequests() {
    static QHash<QString, TGeneratorRequest> requests;
    return requests;
}

constexpr int32_t cPanelHeight = 133;
constexpr int32_t cRegisterDivisor = 0;
constexpr int32_t cRegisterConfig = 1;

struct TPreset {
    const char* Caption;
    int32_t Hertz;
};
constexpr TPreset cMHz[] = {{"50", 50'000'000}, {"25", 25'000'000}, {"20", 20'000'000},
                            {"10", 10'000'000}, {"5", 5'000'000},   {"1", 1'000'000}};
constexpr TPreset cSubMHz[] = {{"500", 500}, {"250", 250}, {"200", 200}, {"100", 100}, {"50", 50}, {"25", 25},
                               {"20", 20},   {"10", 10},   {"5", 5},     {"2", 2},     {"1", 1}};
// Empty captions are separators.
constexpr TPreset cBaudRates[] = {
    {"110", 110},
    {"300", 300},
    {"1200", 1200},
    {"2400", 2400},
    {"4800", 4800},
    {"9600", 9600},
    {"", 0},
    {"14.4K", 14'400},
    {"19.6K", 19'600},
    {"28.8K", 28'800},
    {"38,4K", 38'400},
    {"57.6K", 57'600},
    {"", 0},
    {"115.2K", 115'200},
    {"230.4K", 230'400},
    {"460.8K", 460'800},
    {"921.6K", 921'600},
};
// Captions of the diagnostics check boxes by Tag.
const char* const cConfigCaptions[16] = {"Reset",
                                         "Pause",
                                         "Div5A",
                                         "Div3A",
                                         "Div5B",
                                         "Div3B",
                                         "Div5C",
                                         "Div3C",
                                         "Div25",
                                         "Div9",
                                         "Div2_5",
                                         "Div1_5",
                                         "MainDividerEnabled",
                                         "Squarer (Div 2)",
                                         "Unused (Bit 14)",
                                         "Inverted"};
constexpr uint16_t cTagBits[16] = {GeneratorReset,
                                   GeneratorPause,
                                   GeneratorDiv5A,
                                   GeneratorDiv3A,
                                   GeneratorDiv5B,
                                   GeneratorDiv3B,
                                   GeneratorDiv5C,
                                   GeneratorDiv3C,
                                   GeneratorDiv25,
                                   GeneratorDiv9,
                                   GeneratorDiv2_5,
                                   GeneratorDiv1_5,
                                   GeneratorMainDividerEnabled,
                                   GeneratorSquarer,
                                   0,
                                   GeneratorInverted};

template <class T> T* Make(QWidget* Parent, const QString& Name, QRect Bounds) {
    auto* control = new T(Parent);
    control->setObjectName(Name);
    control->setGeometry(Bounds);
    return control;
}

} // namespace

uint16_t ConfigBitOfTag(int32_t Tag) {
    return Tag >= 0 && Tag < 16 ? cTagBits[Tag] : 0;
}

TFrequencyGeneratorForm::TFrequencyGeneratorForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("FrequencyGeneratorForm"));
    resize(cRackInstrumentWidth, 250);
    Panel_Main = Make<TInstrumentBackgroundPanel>(this, QStringLiteral("Panel_Main"),
                                                  QRect(0, 0, cRackInstrumentWidth, cPanelHeight));
    // The generator's plate carries no title.
    Panel_Main->SetTitle(QString());
    Panel_Main->SetPrimary(true);
    Panel_Main->SetPortID(-1);
    QWidget* p = Panel_Main;

    auto* header1 = Make<TInstrumentCaption>(p, QStringLiteral("Header1"), QRect(8, 26, 416, 16));
    header1->SetAutoSize(false);
    header1->setText(QStringLiteral("REQUEST FREQUENCY"));
    auto* header2 = Make<TInstrumentCaption>(p, QStringLiteral("Header2"), QRect(432, 26, 284, 16));
    header2->SetAutoSize(false);
    header2->setText(QStringLiteral("ACTUAL FREQUENCY"));

    const auto presetRow = [&](const char* Unit, const char* Prefix, std::span<const TPreset> Presets,
                               int32_t Factor, int Top) {
        PlaceInstrumentLabel(p, QStringLiteral("Label_") + QLatin1String(Unit), QLatin1String(Unit),
                             QRect(8, Top + 3, 34, 14));
        int left = 44;
        for (const TPreset& preset : Presets) {
            const int32_t hertz = preset.Hertz * Factor;
            auto* button = PlaceInstrumentButton(p, QLatin1String(Prefix) + QLatin1String(preset.Caption),
                                                 QLatin1String(preset.Caption), QRect(left, Top, 32, 20));
            button->setProperty("Tag", hertz);
            connect(button, &QToolButton::clicked, this,
                    [this, hertz] { Event_RequestFrequency(hertz, ControlKeyDown(), ShiftKeyDown()); });
            left += 34;
        }
    };
    presetRow("MHz", "Button_MHZ_", cMHz, 1, 46);
    presetRow("KHz", "Button_KHZ_", cSubMHz, 1000, 68);
    presetRow("Hz", "Button_HZ_", cSubMHz, 1, 90);

    auto* lcd = Make<TInstrumentPanel>(p, QStringLiteral("Panel_MainLCD"), QRect(432, 46, 196, 42));
    auto* value = PlaceInstrumentLabel(lcd, QStringLiteral("Label_ActualFrequency"), QString(),
                                       QRect(4, 2, 124, 24), taRightJustify);
    value->setFont(InstrumentFont(QStringLiteral("Arial"), 14, true, true));
    PlaceInstrumentLabel(lcd, QStringLiteral("Label_ActualFrequencyUnits"), QString(), QRect(132, 8, 60, 18));
    PlaceInstrumentLabel(lcd, QStringLiteral("Label_ActualFrequencyError"), QString(), QRect(6, 26, 90, 14));
    PlaceInstrumentLabel(lcd, QStringLiteral("Label_Paused"), QString(), QRect(100, 26, 90, 14),
                         taRightJustify);
    auto* timeBase = Make<TInstrumentPanel>(p, QStringLiteral("Panel_TimeBase"), QRect(634, 46, 82, 20));
    PlaceInstrumentLabel(timeBase, QStringLiteral("Label_TimeBase"), QString(), QRect(4, 3, 74, 14));
    connect(PlaceInstrumentButton(p, QStringLiteral("Button_SetTimeBase"), QStringLiteral("Set Time Base"),
                                  QRect(634, 68, 82, 20)),
            &QToolButton::clicked, this, [this] { Button_SetTimeBaseClick(); });
    auto* baud = PlaceInstrumentButton(p, QStringLiteral("Button_BaudRates"), QStringLiteral("Baud Rates"),
                                       QRect(432, 92, 70, 20));
    connect(baud, &QToolButton::released, this, [this] { Button_BaudRatesMouseUp(); });
    for (const char* name : {"Button_OtherFrequency", "Button_Options"}) {
        const bool other = QLatin1String(name) == QLatin1String("Button_OtherFrequency");
        auto* button = PlaceInstrumentButton(
            p, QLatin1String(name), other ? QStringLiteral("Other Frequency") : QStringLiteral("Options"),
            other ? QRect(506, 92, 96, 20) : QRect(606, 92, 56, 20));
        connect(button, &QToolButton::clicked, this, [this] { Button_OtherFrequencyClick(); });
    }
    connect(
        PlaceInstrumentButton(p, QStringLiteral("Button_Run"), QStringLiteral("Run"), QRect(666, 92, 50, 20)),
        &QToolButton::clicked, this, [this] { Button_RunClick(); });
    PlaceInstrumentLabel(p, QStringLiteral("Label_Invert"), QStringLiteral("Invert"), QRect(300, 49, 40, 14));
    auto* invert = Make<TInstrumentCheckBox>(p, QStringLiteral("CheckBox_Invert"), QRect(342, 47, 18, 18));
    invert->OnClick = [this] { CheckBox_InvertClick(); };

    PopupMenu_BaudRates = new QMenu(this);
    PopupMenu_BaudRates->setObjectName(QStringLiteral("PopupMenu_BaudRates"));
    for (const TPreset& rate : cBaudRates) {
        if (!rate.Hertz) {
            PopupMenu_BaudRates->addSeparator();
            continue;
        }
        QAction* item = PopupMenu_BaudRates->addAction(QLatin1String(rate.Caption));
        item->setProperty("Tag", rate.Hertz);
        connect(item, &QAction::triggered, this, [this, hertz = rate.Hertz] {
            Event_RequestFrequency(hertz, ControlKeyDown(), ShiftKeyDown());
        });
    }

    Panel_Debug = new QWidget(this);
    Panel_Debug->setObjectName(QStringLiteral("Panel_Debug"));
    Panel_Debug->setGeometry(0, 134, 726, 79);
    Panel_Debug->setAutoFillBackground(true);
    for (int32_t tag = 15; tag >= 0; --tag) {
        const int slot = 15 - tag;
        auto* box = Make<TInstrumentCheckBox>(Panel_Debug, QStringLiteral("CheckBox_D%1").arg(tag),
                                              QRect(4 + (slot % 6) * 120, 2 + (slot / 6) * 17, 118, 16));
        box->SetAlignment(taRightJustify);
        box->setText(QLatin1String(cConfigCaptions[tag]));
        box->setProperty("Tag", tag);
        box->SetFontColor(clBlack);
        box->OnClick = [this, box, tag] {
            if (!FUpdatingChecks) CheckBox_ConfigBitClick(tag, box->Checked());
        };
    }
    Edit_Divisor = Make<QLineEdit>(Panel_Debug, QStringLiteral("Edit_Divisor"), QRect(4, 54, 100, 22));
    connect(Make<QToolButton>(Panel_Debug, QStringLiteral("Button_WriteDivisor"), QRect(108, 54, 30, 22)),
            &QToolButton::clicked, this, [this] { Button_WriteDivisorClick(); });
    connect(Make<QToolButton>(Panel_Debug, QStringLiteral("Button_ReadDivisor"), QRect(142, 54, 30, 22)),
            &QToolButton::clicked, this, [this] { Button_ReadDivisorClick(); });
    connect(
        Make<QToolButton>(Panel_Debug, QStringLiteral("Button_ReadConfiguration"), QRect(482, 54, 238, 22)),
        &QToolButton::clicked, this, [this] { Button_ReadConfigurationClick(); });
    for (const char* name : {"Button_WriteDivisor", "Button_ReadDivisor"})
        Panel_Debug->findChild<QToolButton*>(QLatin1String(name))->setText(QStringLiteral(">>"));
    Panel_Debug->findChild<QToolButton*>(QStringLiteral("Button_ReadConfiguration"))
        ->setText(QStringLiteral("Read Configuration Register>>"));

    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });
}

void TFrequencyGeneratorForm::AttachDevice(IKorvoDevice* ADevice) {
    TRackInstrumentForm::AttachDevice(ADevice);
    UpdateBackgroundPanel();
}

int32_t TFrequencyGeneratorForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TFrequencyGeneratorForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

TInstrumentCheckBox* TFrequencyGeneratorForm::ConfigCheckBox(int32_t Tag) const {
    return Panel_Debug->findChild<TInstrumentCheckBox*>(QStringLiteral("CheckBox_D%1").arg(Tag));
}

// ---- Register operations ----

void TFrequencyGeneratorForm::ReadConfiguration() {
    Config = uint16_t(GetProcessorRegisterValue(cRegisterConfig) & ~GeneratorUnused);
}

void TFrequencyGeneratorForm::WriteConfiguration() {
    SetProcessorRegisterValue(cRegisterConfig, Config & ~GeneratorUnused & 0xFFFF);
}

int32_t TFrequencyGeneratorForm::GetDeviceFrequency() {
    const uint32_t divisor = GetProcessorRegisterValue(cRegisterDivisor);
    if (divisor == 0xFFFFFFFFu) return 0;
    ReadConfiguration();
    return GeneratorFrequency(TimeBaseFrequency, divisor, Config);
}

void TFrequencyGeneratorForm::SetRequestedFrequency(double F) {
    ReadConfiguration();
    const TGeneratorSetting setting = SynthesizeFrequency(TimeBaseFrequency, F, Require5050, Config);
    RequestedFrequency = F;
    ActualFrequency = setting.Actual;
    Config = setting.Config;
    WriteConfiguration();
    SetProcessorRegisterValue(cRegisterDivisor, setting.DivisorRegister);
    if (const QString key = PlaceKey(); !key.isEmpty())
        LastRequests().insert(key, {F, TimeBaseFrequency, Require5050});
}

void TFrequencyGeneratorForm::SetPaused(bool Value) {
    ReadConfiguration();
    const uint16_t bits = GeneratorPause | GeneratorReset;
    Config = Value ? uint16_t(Config | bits) : uint16_t(Config & ~bits);
    WriteConfiguration();
}

bool TFrequencyGeneratorForm::IsPaused() {
    ReadConfiguration();
    return (Config & GeneratorPause) != 0;
}

// ---- Display ----

void TFrequencyGeneratorForm::ShowActualFrequency() {
    QString text;
    QString unit;
    GetFrequencyStrings(ActualFrequency, text, unit);
    findChild<TInstrumentLabel*>(QStringLiteral("Label_ActualFrequency"))->setText(text + u' ');
    findChild<TInstrumentLabel*>(QStringLiteral("Label_ActualFrequencyUnits"))->setText(unit);
}

void TFrequencyGeneratorForm::ShowFrequencyError() {
    auto* label = findChild<TInstrumentLabel*>(QStringLiteral("Label_ActualFrequencyError"));
    // Requests of 0 Hz are refused before they get here; no deviation is shown without one.
    const QString text = RequestedFrequency > 0
                             ? FrequencyErrorText(FrequencyErrorPercent(ActualFrequency, RequestedFrequency))
                             : QString();
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void TFrequencyGeneratorForm::ShowTimeBase() {
    QString text;
    QString unit;
    GetFrequencyStrings(TimeBaseFrequency, text, unit);
    findChild<TInstrumentLabel*>(QStringLiteral("Label_TimeBase"))->setText(text + u' ' + unit);
}

void TFrequencyGeneratorForm::UpdateRunState() {
    const bool paused = IsPaused();
    auto* run = findChild<TInstrumentButton*>(QStringLiteral("Button_Run"));
    run->SetLatchedDown(!paused);
    run->SetBacklight(!paused);
    findChild<TInstrumentLabel*>(QStringLiteral("Label_Paused"))
        ->setText(paused ? QStringLiteral("Paused") : QStringLiteral("Running"));
}

void TFrequencyGeneratorForm::RefreshFromDevice(bool TakeAsRequested) {
    const int32_t f = GetDeviceFrequency();
    if (f == 0) return;
    ActualFrequency = f;
    if (TakeAsRequested) RequestedFrequency = f;
    ShowActualFrequency();
    ShowFrequencyError();
    ShowTimeBase();
    UpdateRunState();
}

// ---- Events ----

void TFrequencyGeneratorForm::showEvent(QShowEvent* Event) {
    TRackInstrumentForm::showEvent(Event);
    FormShow();
}

void TFrequencyGeneratorForm::FormShow() {
    if (!FShownBefore) {
        FShownBefore = true;
        const auto last = LastRequests().constFind(PlaceKey());
        if (last != LastRequests().constEnd()) {
            RequestedFrequency = last->Frequency;
            TimeBaseFrequency = last->TimeBase;
            Require5050 = last->Require5050;
        }
    }
    Request(RequestedFrequency);
    RefreshFromDevice(true);
}

void TFrequencyGeneratorForm::Request(double F) {
    try {
        SetRequestedFrequency(F);
    } catch (const EFrequencyRequestError& e) {
        ShowError(e.Message());
    }
}

void TFrequencyGeneratorForm::Event_RequestFrequency(int32_t Tag, bool Ctrl, bool Shift) {
    double v = Tag;
    if (Ctrl && Shift)
        v *= 10;
    else if (Shift)
        v *= 4;
    else if (Ctrl)
        v *= 2;
    Request(v);
    ShowActualFrequency();
    ShowFrequencyError();
}

void TFrequencyGeneratorForm::Button_SetTimeBaseClick() {
    ChooseTimebase(TimeBaseFrequency, Require5050);
    ShowTimeBase();
    Request(RequestedFrequency);
    ShowActualFrequency();
    ShowFrequencyError();
}

void TFrequencyGeneratorForm::Button_BaudRatesMouseUp() {
    PopupMenu_BaudRates->popup(QCursor::pos());
}

void TFrequencyGeneratorForm::Button_OtherFrequencyClick() {
    double f = RequestedFrequency;
    ChooseFrequency(f);
    // A refused entry leaves the last request, which is synthesized again.
    try {
        SetRequestedFrequency(f);
    } catch (const EFrequencyRequestError& e) {
        ShowError(e.Message());
        Request(RequestedFrequency);
    }
    ShowActualFrequency();
    ShowFrequencyError();
}

void TFrequencyGeneratorForm::Button_RunClick() {
    SetPaused(!IsPaused());
    Request(RequestedFrequency);
    UpdateRunState();
}

void TFrequencyGeneratorForm::CheckBox_InvertClick() {
    InvertOutput = findChild<TInstrumentCheckBox*>(QStringLiteral("CheckBox_Invert"))->Checked();
}

void TFrequencyGeneratorForm::CheckBox_ConfigBitClick(int32_t Tag, bool Checked) {
    const uint16_t bit = ConfigBitOfTag(Tag);
    Config = Checked ? uint16_t(Config | bit) : uint16_t(Config & ~bit);
    WriteConfiguration();
}

void TFrequencyGeneratorForm::Button_ReadConfigurationClick() {
    ReadConfiguration();
    FUpdatingChecks = true;
    for (int32_t tag = 0; tag < 16; ++tag)
        if (const uint16_t bit = ConfigBitOfTag(tag)) ConfigCheckBox(tag)->SetChecked((Config & bit) != 0);
    FUpdatingChecks = false;
}

void TFrequencyGeneratorForm::Button_ReadDivisorClick() {
    Edit_Divisor->setText(QString::number(uint64_t(GetProcessorRegisterValue(cRegisterDivisor)) + 1));
}

void TFrequencyGeneratorForm::Button_WriteDivisorClick() {
    // Only a divider the register can hold is written: 1 to 2^32.
    bool ok = false;
    const qulonglong n = Edit_Divisor->text().trimmed().toULongLong(&ok);
    if (!ok || n == 0 || n > 0x100000000ull) {
        ShowError(QStringLiteral("Invalid Divisor Value:") + Edit_Divisor->text());
        return;
    }
    SetProcessorRegisterValue(cRegisterDivisor, uint32_t(n - 1));
}

std::unique_ptr<TInstrumentForm> CreateFrequencyGeneratorForm(IKorvoDevice* ADevice) {
    return std::make_unique<TFrequencyGeneratorForm>(ADevice);
}

} // namespace benchware
