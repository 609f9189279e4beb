// The terminal instrument on a soft-device chain: characters pass between the design in
// the FPGA and a text window on the PC.
//
// Registers (8 bits each, select form of the soft device): 0 offers the character at the
// head of the receive FIFO, 1 takes a character for the design, 2 is the status.
// Status bit 0 reads set while the FIFO holds a character; a write that sets it takes the
// offered character out of the FIFO. Bit 7 reads set while the last character handed
// over is still going out to the design; a write that sets it hands register 1 over.
// Drivers write the status back with the bits they do not pulse as they read them, so a
// handshake bit acts only for a character that has moved through its data register: an
// acknowledge for an offered character that was read, a hand-over for a character written
// since the last one.
//
// The design side is a model too: what it sends waits behind the FIFO while the FIFO is
// full (it is held off, nothing is lost); what it receives is kept for the caller, and a
// loop-back design sends every character it receives straight back.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "sim/SimSoftDevice.h"

namespace sim {

class TSimTime;

class TSimTerminal : public TSimSoftDevice {
public:
    static constexpr uint32_t Idcode = 0x1006B473;
    static constexpr uint8_t RegisterRead = 0;
    static constexpr uint8_t RegisterWrite = 1;
    static constexpr uint8_t RegisterStatus = 2;
    static constexpr uint8_t StatusReceiveReady = 0x01;
    static constexpr uint8_t StatusTransmitBusy = 0x80;
    static constexpr size_t DefaultFifoDepth = 16;
    // One character of ten bits at 115 200 baud.
    static constexpr int64_t DefaultCharacterTime = 86'806;

    TSimTerminal(const TSimTime& time, std::string name = "TERMINAL", size_t fifoDepth = DefaultFifoDepth);

    // The design sends text to the PC.
    void Send(std::string_view text);
    // What the design has received from the PC since the last call.
    std::string TakeReceived();
    void SetLoopBack(bool on) { FLoopBack = on; }
    // How long a character handed over keeps the transmit side busy, in nanoseconds.
    void SetCharacterTime(int64_t nanoseconds);

    size_t FifoDepth() const { return FFifoDepth; }
    size_t FifoCount() const { return FFifo.size(); }
    // Characters the design holds back because the FIFO was full.
    size_t HeldBack() const { return FBacklog.size(); }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    // Delivers the character going out once its time is up.
    void Settle();
    void Refill();
    uint8_t Status();

    const TSimTime& FTime;
    size_t FFifoDepth;
    std::deque<char> FFifo;
    std::deque<char> FBacklog;
    bool FHeadRead = false;   // the offered character went through register 0
    bool FFreshWrite = false; // register 1 was written since the last hand-over
    bool FBusy = false;
    char FOutgoing = 0;
    int64_t FBusyUntil = 0;
    int64_t FCharacterTime = DefaultCharacterTime;
    std::string FReceived;
    bool FLoopBack = false;
};

} // namespace sim
