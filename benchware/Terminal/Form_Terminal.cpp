/*
 * Connects a terminal window to an instrument's data and status registers by polling. On each
 * timer tick, received characters pass through ReceiveBuffer to the window, and TransmitBuffer is
 * drained as far as the instrument accepts it. showEvent starts the timer; hideEvent and the
 * destructor stop it. Received text is also kept in a table shared by all these forms, keyed by
 * the device's place, so a new form for the same place begins with the earlier text.
 */
#include "benchware/Terminal/Form_Terminal.h"

#include <QHash>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace benchware {

namespace {

constexpr int32_t cRegisterRead = 0;
constexpr int32_t cRegisterWrite = 1;
constexpr int32_t cRegisterStatus = 2;
constexpr uint32_t cReceiveReady = 0x01;
constexpr uint32_t cTransmitBusy = 0x80;
// Bounds one tick, so an instrument that always has another character cannot hold up the user
// interface.
constexpr int cMaxCharsPerTick = 128;
// The newest received text kept per terminal; older text goes first.
constexpr qsizetype cMaxKeptChars = 64 * 1024;

// The table is created at first use and lives until the program ends, so it outlasts the forms.
QHash<QString, QByteArray>& KeptTexts() {
    static QHash<QString, QByteArray> texts;
    return texts;
}

} // namespace

TTerminalForm::TTerminalForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("TerminalForm"));
    resize(cRackInstrumentWidth, 272);
    Panel_Main = new TInstrumentBackgroundPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(0, 0, cRackInstrumentWidth, 264);
    Panel_Main->SetTitle(QStringLiteral("Terminal Module"));
    Panel_Main->SetPortID(-1);

    TerminalWindow = new TInstrumentTerminal(Panel_Main);
    TerminalWindow->setObjectName(QStringLiteral("TerminalWindow"));
    TerminalWindow->setGeometry(10, 28, 629, 200);
    TerminalWindow->SetDisplayStyle(dsGray);
    TerminalWindow->Options = {};
    TerminalWindow->OnTransmitChar = [this](QChar C) {
        // The instrument's registers take 8-bit characters.
        QueueTransmitChar(C.toLatin1());
    };
    auto* clear = new TInstrumentButton(Panel_Main);
    clear->setObjectName(QStringLiteral("Button_Clear"));
    clear->setGeometry(646, 28, 68, 22);
    clear->setText(QStringLiteral("Clear"));
    connect(clear, &QToolButton::clicked, this, [this] { Button_ClearClick(); });
    auto* save = new TInstrumentButton(Panel_Main);
    save->setObjectName(QStringLiteral("Button_Save"));
    save->setGeometry(646, 56, 68, 22);
    save->setText(QStringLiteral("Save To File"));
    connect(save, &QToolButton::clicked, this, [this] { Button_SaveClick(); });
    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    Timer_UpdateInterval = new QTimer(this);
    Timer_UpdateInterval->setObjectName(QStringLiteral("Timer_UpdateInterval"));
    Timer_UpdateInterval->setInterval(100);
    connect(Timer_UpdateInterval, &QTimer::timeout, this, [this] { Timer_UpdateIntervalTimer(); });
}

TTerminalForm::~TTerminalForm() {
    SetPolling(false);
}

int32_t TTerminalForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TTerminalForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

void TTerminalForm::showEvent(QShowEvent* Event) {
    TRackInstrumentForm::showEvent(Event);
    // Only the first showing fills in the kept text; later ones would repeat what the window
    // already holds. It comes before polling starts, so that old text stands above new.
    if (!FShownBefore) {
        FShownBefore = true;
        ShowKeptText();
    }
    SetPolling(true);
}

// Names the place by port and chain index, such as "id/2", and not by the device object. An empty
// key means there is no device, no valid index or no port, and callers then keep nothing.
QString TTerminalForm::PlaceKey() {
    IKorvoDevice* device = FKorvoDevice;
    if (!device || device->JTagIndex() < 0) return QString();
    const InterfacePtr<IJtagPort> port = device->JtagPort();
    return port ? port->GetUniqueId() + u'/' + QString::number(device->JTagIndex()) : QString();
}

void TTerminalForm::ShowKeptText() {
    const QString key = PlaceKey();
    if (key.isEmpty()) return;
    // Goes straight to the window and not through ReceiveBuffer, which would add the text to the
    // table a second time.
    for (const char c : KeptTexts().value(key))
        TerminalWindow->PutChar(QChar::fromLatin1(c), false);
}

void TTerminalForm::hideEvent(QHideEvent* Event) {
    SetPolling(false);
    TRackInstrumentForm::hideEvent(Event);
}

void TTerminalForm::SetPolling(bool Enabled) {
    if (Enabled)
        Timer_UpdateInterval->start();
    else
        Timer_UpdateInterval->stop();
}

bool TTerminalForm::GetReceivedChar(char& C) {
    if (ReceiveBuffer.isEmpty()) return false;
    C = ReceiveBuffer.front();
    ReceiveBuffer.remove(0, 1);
    return true;
}

void TTerminalForm::ReceiveFromInstrument() {
    for (int n = 0; n < cMaxCharsPerTick; ++n) {
        // Asked again for every character, since access may end between two of them.
        if (!AccessAllowed()) return;
        const uint32_t status = GetProcessorRegisterValue(cRegisterStatus) & 0xFF;
        if (!(status & cReceiveReady)) return;
        const char c = char(GetProcessorRegisterValue(cRegisterRead) & 0xFF);
        // A zero is not stored, but it is still acknowledged below so that the next character can
        // follow.
        if (c != 0) ReceiveBuffer.append(c);
        // The character is acknowledged only after it has been read, by writing the ready bit as 1
        // and then as 0. The other status bits go back as they were read.
        SetProcessorRegisterValue(cRegisterStatus, status | cReceiveReady);
        SetProcessorRegisterValue(cRegisterStatus, status & ~cReceiveReady);
        // A line end finishes the tick; further characters wait for the next one.
        if (c == '\r' || c == '\n') return;
    }
}

void TTerminalForm::TransmitToInstrument() {
    while (!TransmitBuffer.isEmpty() && AccessAllowed()) {
        const uint32_t status = GetProcessorRegisterValue(cRegisterStatus) & 0xFF;
        // The rest stays in TransmitBuffer for the next tick.
        if (status & cTransmitBusy) return;
        // The cast to uint8_t prevents sign extension: 0xE9 as a signed char would otherwise
        // become 0xFFFFFFE9.
        SetProcessorRegisterValue(cRegisterWrite, uint8_t(TransmitBuffer.front()));
        TransmitBuffer.remove(0, 1);
        SetProcessorRegisterValue(cRegisterStatus, status | cTransmitBusy);
        SetProcessorRegisterValue(cRegisterStatus, status & ~cTransmitBusy);
    }
}

void TTerminalForm::FlushReceived() {
    if (ReceiveBuffer.isEmpty()) return;
    // The text is kept first, because the loop below empties ReceiveBuffer.
    if (const QString key = PlaceKey(); !key.isEmpty()) {
        QByteArray& kept = KeptTexts()[key];
        kept.append(ReceiveBuffer);
        // Drops the oldest characters: with 10 over the limit, the first 10 go.
        if (kept.size() > cMaxKeptChars) kept.remove(0, kept.size() - cMaxKeptChars);
    }
    char c = 0;
    while (GetReceivedChar(c))
        TerminalWindow->PutChar(QChar::fromLatin1(c), false);
}

void TTerminalForm::Timer_UpdateIntervalTimer() {
    ReceiveFromInstrument();
    TransmitToInstrument();
    // Comes last so that characters received in this tick also appear in it.
    FlushReceived();
}

void TTerminalForm::Button_ClearClick() {
    TerminalWindow->Clear();
    // Without this, the next form for the same place would bring the cleared text back.
    if (const QString key = PlaceKey(); !key.isEmpty()) KeptTexts().remove(key);
}

void TTerminalForm::Button_SaveClick() {
    const QString file = RunSaveFileDialog(
        QStringLiteral("Choose File To Save Terminal Log..."),
        QStringLiteral("Log Files (*.log)|*.log|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
        QStringLiteral("log"));
    if (file.isEmpty()) return;
    // A file that cannot be written is reported; the window keeps its text.
    try {
        TStringList lines(TerminalWindow->GetLines());
        lines.SaveToFile(file);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

} // namespace benchware
