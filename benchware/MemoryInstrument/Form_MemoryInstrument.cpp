/*
 * Implements the rack panel that both instruments build on, and the memory instrument's own
 * version of it. The base constructor lays out the shared controls, creates the editor view and
 * sets the timer by the "Polling" box; derived constructors then add their labels to Panel_Main.
 * While polling, each tick runs PollStep and then refreshes the editor window. The check box is
 * the one place that says whether polling is wanted, and its click handler is called wherever the
 * timer has to follow it.
 */
#include "benchware/MemoryInstrument/Form_MemoryInstrument.h"

#include <QTimer>

#include "benchware/MemoryInstrument/Form_MemoryEditor.h"
#include "benchware/MemoryInstrument/Form_MemoryInstrumentOptions.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace benchware {

namespace {

constexpr int32_t cPanelHeight = 104;
// The two buttons take 110 + 8 + 110 = 228 pixels, which leaves 8 of the 236 as the right margin.
constexpr int32_t cActionsLeft = cRackInstrumentWidth - 236;

// The Qt parent owns the control and deletes it, so callers may drop the pointer.
template <class T> T* Make(QWidget* Parent, const char* Name, QRect Bounds) {
    auto* control = new T(Parent);
    control->setObjectName(QString::fromLatin1(Name));
    control->setGeometry(Bounds);
    return control;
}

} // namespace

TMemoryRackForm::TMemoryRackForm(IKorvoDevice* ADevice, TKorvo_MemoryInstrument& ADriver,
                                 const QString& Title, const QString& Caption, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent)
    , FDriver(ADriver) {
    resize(cRackInstrumentWidth, cPanelHeight);
    Panel_Main =
        Make<TInstrumentBackgroundPanel>(this, "Panel_Main", QRect(0, 0, cRackInstrumentWidth, cPanelHeight));
    Panel_Main->SetTitle(Title);
    Panel_Main->SetPrimary(true);
    Panel_Main->SetPortID(-1);
    auto* caption =
        Make<TInstrumentCaption>(Panel_Main, "InstrumentCaption_Configuration", QRect(8, 26, 300, 16));
    caption->SetAutoSize(false);
    caption->setText(Caption);
    InstrumentCheckBox_Polling = Make<TInstrumentCheckBox>(Panel_Main, "InstrumentCheckBox_Polling",
                                                           QRect(cActionsLeft - 90, 26, 80, 18));
    InstrumentCheckBox_Polling->setText(QStringLiteral("Polling"));
    InstrumentCheckBox_Polling->OnClick = [this] { InstrumentCheckBox_PollingClick(); };
    auto* actions =
        Make<TInstrumentCaption>(Panel_Main, "InstrumentCaption_Actions", QRect(cActionsLeft, 26, 228, 16));
    actions->SetAutoSize(false);
    actions->setText(QStringLiteral("Actions"));
    Button_ShowPanel =
        Make<TInstrumentButton>(Panel_Main, "Button_ShowPanel", QRect(cActionsLeft, 48, 110, 22));
    Button_ShowPanel->setText(QStringLiteral("Show Panel"));
    connect(Button_ShowPanel, &QToolButton::clicked, this, [this] { Button_ShowPanelClick(); });
    Button_Options =
        Make<TInstrumentButton>(Panel_Main, "Button_Options", QRect(cActionsLeft + 118, 48, 110, 22));
    Button_Options->setText(QStringLiteral("Options"));
    connect(Button_Options, &QToolButton::clicked, this, [this] { Button_OptionsClick(); });
    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    Timer_Polling = new QTimer(this);
    Timer_Polling->setObjectName(QStringLiteral("Timer_Polling"));
    Timer_Polling->setInterval(1000);
    connect(Timer_Polling, &QTimer::timeout, this, [this] { Timer_PollingTimer(); });
    // Fills FEditorView as well; it stays null without a device, which is why its users test it.
    FView = CreateMemoryEditorView(ADevice, ADriver, FEditorView);
    InstrumentCheckBox_PollingClick();
}

TMemoryRackForm::~TMemoryRackForm() {
    ReleaseMemoryEditorView(FView);
}

TInstrumentLabel* TMemoryRackForm::AddLabel(const char* Name, const QString& Text, QRect Bounds) {
    auto* label = Make<TInstrumentLabel>(Panel_Main, Name, Bounds);
    // Switched off before the text is set, so that the label keeps the bounds it was given.
    label->SetAutoSize(false);
    label->setText(Text);
    return label;
}

int32_t TMemoryRackForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TMemoryRackForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    // Panel_Main covers the whole form, so mouse presses arrive there and not at the form itself.
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

void TMemoryRackForm::Button_ShowPanelClick() {
    if (FEditorView) FEditorView->ShowEditor(true);
}

void TMemoryRackForm::Button_OptionsClick() {
    // The dialog works on a copy; on Cancel the running timer has not been touched.
    int32_t interval = Timer_Polling->interval();
    if (!EditMemoryInstrumentOptions(interval, !FDriver.IsProbe())) return;
    Timer_Polling->stop();
    Timer_Polling->setInterval(interval);
    // Starts the timer with the new interval only if the box is ticked.
    InstrumentCheckBox_PollingClick();
}

void TMemoryRackForm::InstrumentCheckBox_PollingClick() {
    if (InstrumentCheckBox_Polling->Checked())
        Timer_Polling->start();
    else
        Timer_Polling->stop();
}

// A cycle that times out stops polling without a word; other failures pass on.
void TMemoryRackForm::Timer_PollingTimer() {
    // Stopped for the length of the cycle, so that no second tick can come in while this one
    // waits. The interval counts from the end of a cycle: at 1000 ms and a read of 300 ms, ticks
    // are about 1300 ms apart.
    Timer_Polling->stop();
    try {
        PollStep();
        if (FEditorView) FEditorView->RefreshEditor(false);
    } catch (const ETimeoutError&) {
        // The box stays ticked while the timer rests; a click that ticks it again, or OK in the
        // options, restarts it.
        return;
    }
    // Asks the box again instead of simply restarting, so an untick made during the cycle counts.
    // An exception that passes on skips this line and leaves the timer stopped.
    InstrumentCheckBox_PollingClick();
}

TMemoryInstrumentForm::TMemoryInstrumentForm(IKorvoDevice* ADevice, TKorvo_MemoryInstrument& ADriver,
                                             QWidget* AParent)
    : TMemoryRackForm(ADevice, ADriver, QStringLiteral("Memory Instrument"),
                      QStringLiteral("Memory Configuration"), AParent) {
    setObjectName(QStringLiteral("MemoryInstrumentForm"));
    AddLabel("InstrumentLabel_DataWidth", QStringLiteral("Data Width"), QRect(8, 48, 100, 16));
    AddLabel("InstrumentLabel_AddressWidth", QStringLiteral("Address Width"), QRect(8, 64, 100, 16));
    AddLabel("InstrumentLabel_MemType", QStringLiteral("Type"), QRect(8, 80, 100, 16));
    // Both widths and the kind are read once, while the panel is built.
    InstrumentLabel_DataWidth_Value =
        AddLabel("InstrumentLabel_DataWidth_Value", QStringLiteral("%1-bit").arg(ADriver.GetDataWidth()),
                 QRect(112, 48, 80, 16));
    InstrumentLabel_AddressWidth_Value =
        AddLabel("InstrumentLabel_AddressWidth_Value",
                 QStringLiteral("%1-bit").arg(ADriver.GetAddressWidth()), QRect(112, 64, 80, 16));
    // Indexed by the number of the driver's kind, so the order must follow it: 1 gives "ROM". The
    // clamp turns a number outside the table into its nearest end, 5 into "PROBE".
    static const char* const cKinds[] = {"RAM", "ROM", "PROBE"};
    InstrumentLabel_MemType_Value = AddLabel(
        "InstrumentLabel_MemType_Value",
        QString::fromLatin1(cKinds[std::clamp(int(ADriver.GetKind()), 0, 2)]), QRect(112, 80, 80, 16));
}

} // namespace benchware
