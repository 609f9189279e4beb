/*
 * Plays both ends of a character link: the scanned registers on one side, the design's sent and
 * received text on the other. Nothing runs in the background; a character going out is delivered
 * when a later status access or TakeReceived finds its time is up.
 */
#include "sim/SimTerminal.h"

#include <stdexcept>
#include <utility>

#include "sim/SimTime.h"

namespace sim {

TSimTerminal::TSimTerminal(const TSimTime& time, std::string name, size_t fifoDepth)
    : TSimSoftDevice(std::move(name), Idcode)
    , FTime(time)
    , FFifoDepth(fifoDepth) {
    if (fifoDepth == 0) throw std::invalid_argument("the receive FIFO needs room for a character");
}

void TSimTerminal::Send(std::string_view text) {
    // New text joins the backlog even when the FIFO has room, so it cannot overtake characters
    // already held back.
    FBacklog.insert(FBacklog.end(), text.begin(), text.end());
    Refill();
}

std::string TSimTerminal::TakeReceived() {
    // A character whose time has run out but which nobody has polled for still belongs in this
    // answer.
    Settle();
    return std::exchange(FReceived, std::string());
}

void TSimTerminal::SetCharacterTime(int64_t nanoseconds) {
    if (nanoseconds < 0) throw std::invalid_argument("a character time cannot be negative");
    // A character already going out keeps its old end time, which was fixed at its hand-over.
    FCharacterTime = nanoseconds;
}

void TSimTerminal::Refill() {
    while (FFifo.size() < FFifoDepth && !FBacklog.empty()) {
        FFifo.push_back(FBacklog.front());
        FBacklog.pop_front();
    }
}

void TSimTerminal::Settle() {
    if (!FBusy || FTime.Now() < FBusyUntil) return;
    FBusy = false;
    FReceived += FOutgoing;
    // The echo queues behind any text still held back.
    if (FLoopBack) Send(std::string_view(&FOutgoing, 1));
}

uint8_t TSimTerminal::Status() {
    Settle();
    return (FFifo.empty() ? 0 : StatusReceiveReady) | (FBusy ? StatusTransmitBusy : 0);
}

uint32_t TSimTerminal::CaptureRegister(uint8_t address) {
    switch (address) {
    case RegisterRead:
        if (FFifo.empty()) return 0;
        FHeadRead = true;
        // The cast keeps a character above 0x7F from being sign-extended into the upper bits.
        return uint8_t(FFifo.front());
    case RegisterStatus:
        return Status();
    default:
        return Register(address);
    }
}

void TSimTerminal::UpdateRegister(uint8_t address, uint32_t value) {
    if (address == RegisterWrite) {
        SetRegister(address, value);
        FFreshWrite = true;
        return;
    }
    if (address != RegisterStatus) {
        SetRegister(address, value);
        return;
    }
    // Comes first so that a transmitter whose time is up counts as free for a hand-over in this
    // same write.
    Settle();
    if ((value & StatusReceiveReady) && FHeadRead && !FFifo.empty()) {
        FFifo.pop_front();
        // The next character needs a read of its own before it can be acknowledged.
        FHeadRead = false;
        Refill();
    }
    if ((value & StatusTransmitBusy) && FFreshWrite && !FBusy) {
        FFreshWrite = false;
        FOutgoing = char(Register(RegisterWrite));
        FBusy = true;
        FBusyUntil = FTime.Now() + FCharacterTime;
        Settle(); // a character time of 0 delivers at once
    }
}

} // namespace sim
