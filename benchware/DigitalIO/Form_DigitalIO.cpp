/*
 * Builds the rack panel of a digital I/O bank and keeps its inputs current. The rows come from the
 * driver's signal instrument, and the form keeps a reference to each signal it gave controls, so
 * that it can take the rows down even after the driver has replaced its lists. The timer, the
 * Synchronize button and showing the panel all lead to ForceAll, which needs an online device and
 * refuses to nest. Rebuilding the rows and opening the options stop the timer first.
 */
#include "benchware/DigitalIO/Form_DigitalIO.h"

#include <QScopedValueRollback>

#include "benchware/DigitalIO/Form_DigitalIO_Options.h"
#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"
#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"
#include "benchware/SignalPanel/RT_Digital_IO_Rows.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace benchware {

namespace {

constexpr int32_t cRowsTop = 48;
constexpr int32_t cPanelHeight = 80;
constexpr int32_t cClientHeight = 100;
constexpr TColor cHeaderFontColor = 0xAEA4A4;

template <class T> T* Make(QWidget* Parent, const char* Name, const QRect& Bounds) {
    auto* control = new T(Parent);
    control->setObjectName(QString::fromLatin1(Name));
    control->setGeometry(Bounds);
    return control;
}

TInstrumentCaption* MakeHeader(QWidget* Parent, const char* Name, const QString& Text, const QRect& Bounds) {
    auto* header = Make<TInstrumentCaption>(Parent, Name, Bounds);
    header->SetAutoSize(false);
    QFont font(QStringLiteral("Arial Black"));
    font.setPixelSize(12);
    header->setFont(font);
    header->SetFontColor(cHeaderFontColor);
    header->setText(Text);
    // Applied again last, so that the given rectangle holds whatever the font and text calls did
    // to the geometry.
    header->setGeometry(Bounds);
    return header;
}

} // namespace

// Matched without regard to case: "iob_2x8" gives "2-Ch x 8-Bit Digital I/O Module".
QString DigitalIOPanelTitle(const QString& DeviceName) {
    for (const TDigitalIOBankKind& kind : DigitalIOBankKinds())
        if (DeviceName.compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1-Ch x %2-Bit Digital I/O Module")
                .arg(kind.ChannelCount)
                .arg(kind.ChannelWidth);
    return QStringLiteral("Digital I/O Module");
}

TDigitalIOForm::TDigitalIOForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("DigitalIOForm"));
    setWindowTitle(QStringLiteral("Digital IO"));
    setWindowFlag(Qt::Tool, true);
    resize(cRackInstrumentWidth, cClientHeight);
    Panel_Main =
        Make<TInstrumentBackgroundPanel>(this, "Panel_Main", QRect(0, 0, cRackInstrumentWidth, cPanelHeight));
    Panel_Main->SetTitle(QStringLiteral("Digital I/O Module"));
    Panel_Main->SetPortID(-1);
    Header1 = MakeHeader(Panel_Main, "Header1", QStringLiteral("INPUTS"), QRect(48, 28, 296, 14));
    Header2 = MakeHeader(Panel_Main, "Header2", QStringLiteral("OUTPUTS"), QRect(362, 28, 312, 14));
    Button_Options = Make<TInstrumentButton>(Panel_Main, "Button_Options", QRect(48, 56, 70, 18));
    Button_Options->setText(QStringLiteral("Options"));
    connect(Button_Options, &QToolButton::clicked, this, [this] { Button_OptionsClick(); });
    Button_Synchronize = Make<TInstrumentButton>(Panel_Main, "Button_Synchronize", QRect(362, 56, 70, 18));
    Button_Synchronize->setText(QStringLiteral("Synchronize"));
    connect(Button_Synchronize, &QToolButton::clicked, this, [this] { Button_SynchronizeClick(); });
    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    Timer_UpdateInterval = new QTimer(this);
    Timer_UpdateInterval->setObjectName(QStringLiteral("Timer_UpdateInterval"));
    Timer_UpdateInterval->setInterval(250);
    connect(Timer_UpdateInterval, &QTimer::timeout, this, [this] { Timer_UpdateIntervalTimer(); });
    // Runs from construction on, but a tick does nothing while the panel is hidden.
    Timer_UpdateInterval->start();

    if (ADevice) {
        // Taken before BuildRows, which sizes the panel to BaseHeight plus the rows. Taken from a
        // panel that already had rows, it would make every rebuild add to the last height.
        BaseHeight = Panel_Main->height();
        Panel_Main->SetTitle(DigitalIOPanelTitle(ADevice->GetDeviceName()));
        BuildRows();
    }
}

// The signals can outlive the form, because the driver's lists hold them too. They have to let go
// of their controls here, while Panel_Main still exists; the child widgets are destroyed by the
// base class after this body.
TDigitalIOForm::~TDigitalIOForm() {
    Timer_UpdateInterval->stop();
    RemoveRows();
}

// Attaching is not only a read: after the inputs are read, the values shown for the outputs are
// written to the device. Neither happens when the device is not online.
void TDigitalIOForm::AttachDevice(IKorvoDevice* ADevice) {
    TRackInstrumentForm::AttachDevice(ADevice);
    UpdateInputs();
    UpdateOutputs();
}

int32_t TDigitalIOForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TDigitalIOForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

void TDigitalIOForm::showEvent(QShowEvent* Event) {
    TRackInstrumentForm::showEvent(Event);
    // Ticks are skipped while the panel is hidden, so the shown inputs may be old. Reading here
    // also serves a panel whose updates are switched off.
    Button_SynchronizeClick();
}

InterfacePtr<ISignalInstrument> TDigitalIOForm::GetSignalInstrument() {
    if (!FKorvoDevice) return nullptr;
    const InterfacePtr<IKorvoDriver> driver = FKorvoDevice->KorvoDriver();
    return driver ? QueryInterfacePtr<ISignalInstrument>(driver.Get()) : nullptr;
}

bool TDigitalIOForm::IsLive() {
    if (!FKorvoDevice) return false;
    const InterfacePtr<IJTagChannel> channel = FKorvoDevice->JTagChannel();
    return channel && channel->DeviceOnline(FKorvoDevice->JTagIndex());
}

// The pointers own nothing and are good only until the driver clears or renews its lists. Use the
// result at once; BuildRows wraps each one in a reference before keeping it.
std::vector<TDigitalIOSignal*> TDigitalIOForm::Signals(bool Inputs) {
    std::vector<TDigitalIOSignal*> result;
    const InterfacePtr<ISignalInstrument> instrument = GetSignalInstrument();
    if (!instrument) return result;
    const int32_t count = Inputs ? instrument->GetInputSignalCount() : instrument->GetOutputSignalCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IIOSignal> signal =
            Inputs ? instrument->GetInputSignal(i) : instrument->GetOutputSignal(i);
        // The banks of this module make every signal; the instrument's lists keep them alive.
        if (auto* digital = dynamic_cast<TDigitalIOSignal*>(signal.Get())) result.push_back(digital);
    }
    return result;
}

// Both columns start at cRowsTop, and CreateControls moves top past the row it made. With
// BaseHeight 80 and columns of 40 and 24, h is 40, the panel becomes 120 high and the buttons move
// to 80 + 40 - 24 = 96. Without rows they land on 56, where the constructor put them.
void TDigitalIOForm::BuildRows() {
    int32_t heights[2] = {0, 0};
    for (const bool inputs : {true, false}) {
        int32_t top = cRowsTop;
        for (TDigitalIOSignal* signal : Signals(inputs)) {
            signal->CreateControls(Panel_Main, top, inputs ? Header1 : Header2);
            FRowSignals.emplace_back(signal);
        }
        heights[inputs ? 0 : 1] = top - cRowsTop;
    }
    const int32_t h = std::max(heights[0], heights[1]);
    ShowWhetherSignalsExist(FRowSignals.empty() && Signals(true).empty() && Signals(false).empty());
    Button_Options->move(Button_Options->x(), BaseHeight + h - 24);
    Button_Synchronize->move(Button_Synchronize->x(), BaseHeight + h - 24);
    Panel_Main->resize(Panel_Main->width(), BaseHeight + h);
    resize(width(), Panel_Main->height());
    if (TInstrumentLabel* title = Panel_Main->Label_Title()) {
        // Right-aligned, so that the Synchronize button on the same line leaves it readable.
        title->SetAlignment(taRightJustify);
        title->move(title->x(), Panel_Main->height() - 20);
    }
    Panel_Main->UpdateBackgroundImage();
    Panel_Main->update();
}

// The label is made for the first empty bank and from then on only shown or hidden, so it can come
// and go as rebuilds find signals or none.
void TDigitalIOForm::ShowWhetherSignalsExist(bool None) {
    if (!None) {
        if (Label_NoSignals) Label_NoSignals->hide();
        return;
    }
    if (!Label_NoSignals) {
        // Between the two buttons, which stay where they are on an empty panel.
        Label_NoSignals = PlaceInstrumentLabel(Panel_Main, QStringLiteral("Label_NoSignals"),
                                               QStringLiteral("No signals: the FPGA design names them"),
                                               QRect(124, 58, 232, 14), taCenter);
        Label_NoSignals->SetFontColor(cHeaderFontColor);
        Label_NoSignals->setToolTip(
            QStringLiteral("This bank's inputs and outputs are set in the FPGA design that holds it. "
                           "Open that design's project in the workspace and go live again."));
    }
    Label_NoSignals->show();
}

void TDigitalIOForm::RemoveRows() {
    // The rows this form built go with their signals' controls, also when the driver has
    // made new signals meanwhile.
    for (const InterfacePtr<IIOSignal>& signal : FRowSignals)
        if (auto* digital = dynamic_cast<TDigitalIOSignal*>(signal.Get())) digital->ReleaseControls();
    // This may drop the last reference to a signal the driver no longer lists, so the controls
    // have to be released before it.
    FRowSignals.clear();
}

// FUpdating keeps a tick or click that arrives during an access from starting a second pass. The
// rollback resets it also when a signal throws; otherwise one failed read would block all later
// updates. A throw ends the pass, so the signals after the failing one are not reached.
void TDigitalIOForm::ForceAll(bool Inputs) {
    if (FUpdating || !IsLive()) return;
    const QScopedValueRollback updating(FUpdating, true);
    for (TDigitalIOSignal* signal : Signals(Inputs))
        signal->ForceGetSetValue();
}

void TDigitalIOForm::UpdateInputs() {
    ForceAll(true);
}

void TDigitalIOForm::UpdateOutputs() {
    ForceAll(false);
}

// The timer is held off while the signals are being replaced. It restarts, also after an
// exception, only if it ran before, so updates that were switched off or stopped by an error stay
// stopped.
void TDigitalIOForm::RebuildIfChanged() {
    const bool wasActive = Timer_UpdateInterval->isActive();
    Timer_UpdateInterval->stop();
    try {
        // IsLive comes first because it also establishes that FKorvoDevice is not null.
        if (IsLive() && FKorvoDevice->InvalidateResources()) {
            // BuildRows only adds to FRowSignals, so the old rows have to go first or both sets
            // would stay on the panel.
            RemoveRows();
            BuildRows();
        }
    } catch (...) {
        if (wasActive) Timer_UpdateInterval->start();
        throw;
    }
    if (wasActive) Timer_UpdateInterval->start();
}

void TDigitalIOForm::Button_OptionsClick() {
    Timer_UpdateInterval->stop();
    int32_t interval = Timer_UpdateInterval->interval();
    try {
        if (ShowDigitalIOOptions(interval)) {
            // Faster than 100 ms would keep the chain busy; 0 stops the updates.
            if (interval > 0 && interval < 100) interval = 100;
            Timer_UpdateInterval->setInterval(interval);
            UpdateInputs();
        }
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    // Reached after Cancel and after a failed read as well, so opening the options revives updates
    // that an error stopped, unless the interval is 0.
    if (Timer_UpdateInterval->interval() > 0) Timer_UpdateInterval->start();
}

void TDigitalIOForm::Timer_UpdateIntervalTimer() {
    // The tick is dropped, not queued; the next one reads the inputs if the way is clear by then.
    if (!isVisible() || RegisterAccessBusy() || FUpdating) return;
    try {
        UpdateInputs();
    } catch (const Exception& e) {
        // One report, not one every tick: the updates stop until the options restart them.
        Timer_UpdateInterval->stop();
        ShowError(e.Message());
    }
}

void TDigitalIOConfigurableInstrumentView::UpdateInstrumentSize() {
    // Done before the base call, which would otherwise work with the height of the old rows. A
    // form of another class is left alone.
    if (auto* form = dynamic_cast<TDigitalIOForm*>(InstrumentForm())) form->RebuildIfChanged();
    TDynamicallyUpdatedRackInstrumentView::UpdateInstrumentSize();
}

} // namespace benchware
