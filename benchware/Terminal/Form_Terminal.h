// The terminal instrument's panel: a text window that shows what the design sends and
// passes typed characters to it. While shown, a 100 ms timer takes offered characters
// into a receive queue, hands queued characters over, and shows what was received.
// Typed characters are not shown as typed: the design echoes what it wants shown, so its
// echo alone appears, in order with everything else it sends.
// What a terminal received is kept by its place on the chain while the program runs, so
// that a panel made again when the boards go live once more shows it again.
#pragma once

#include <QByteArray>
#include <QTimer>

#include "benchware/framework/Rt_RackInstrument.h"

class TInstrumentBackgroundPanel;
class TInstrumentTerminal;

namespace benchware {

class TTerminalForm : public TRackInstrumentForm {
public:
    explicit TTerminalForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);
    ~TTerminalForm() override;

    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    // The character queues, first in first out.
    bool GetReceivedChar(char& C);
    void QueueTransmitChar(char C) { TransmitBuffer.append(C); }

    void SetPolling(bool Enabled);
    // At most 128 characters, and none after a carriage return or a line feed.
    void ReceiveFromInstrument();
    // As many queued characters as the instrument accepts.
    void TransmitToInstrument();
    void FlushReceived();
    void Timer_UpdateIntervalTimer();
    void Button_ClearClick();
    void Button_SaveClick();
    // The place on the chain that the kept text belongs to; empty without a device.
    QString PlaceKey();

    QByteArray ReceiveBuffer;
    QByteArray TransmitBuffer;
    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentTerminal* TerminalWindow;
    QTimer* Timer_UpdateInterval;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void ShowKeptText();
    bool FShownBefore = false;

    bool AccessAllowed() const { return HasDevice() && !RegisterAccessBusy(); }
};

} // namespace benchware
