// The terminal instrument's panel: a text window that shows what the design sends and
// passes typed characters to it. While shown, a 100 ms timer takes offered characters
// into a receive queue, hands queued characters over, and shows what was received.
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

    QByteArray ReceiveBuffer;
    QByteArray TransmitBuffer;
    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentTerminal* TerminalWindow;
    QTimer* Timer_UpdateInterval;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    bool AccessAllowed() const { return HasDevice() && !RegisterAccessBusy(); }
};

} // namespace benchware
