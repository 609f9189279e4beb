// The USB cable: clocked bits packed into 16-bit command words (argument byte first, then
// opcode), four to a word, sent in batches of at most 512 bytes over the cable's bulk
// pipes; the words that are captured answer two bytes each.
#pragma once

#include <cstdint>

#include <QByteArray>

#include "chainwarden/JTagCable.h"

namespace chainwarden {

// The two bulk pipes of one cable. Each transfer answers 0 on success or an error code,
// and sets Length to the bytes moved.
class TUsbTransport {
public:
    virtual ~TUsbTransport() = default;
    virtual int32_t WritePipe(const uint8_t* Data, int32_t& Length) = 0;
    virtual int32_t ReadPipe(uint8_t* Data, int32_t& Length) = 0;
};

// The command queue of one cable.
class TUsbBuffer {
public:
    static constexpr int32_t BatchSize = 512;
    static constexpr int32_t SendAt = 510;
    static constexpr int Attempts = 4;

    explicit TUsbBuffer(TUsbTransport& Transport)
        : FTransport(Transport) {}

    // A word of its own (closing any open clocked-bit word).
    void QueueWord(uint8_t Opcode, uint8_t Argument, bool Captured = false);
    // One clocked bit, packed into the open word when routing and capture agree.
    void QueueBit(bool Routing, bool Tms, bool Tdi, bool Captured);
    // The clocks of the vectors (Capture may be empty: none captured), as QueueBit would
    // queue them one by one, whole words at a time where it can.
    void QueueBits(bool Routing, const TBitVector& Tms, const TBitVector& Tdi, const TBitVector& Capture);
    // Sends the batch: the end word when there is room, the writes and the answer reads
    // with their retries. The decoded bits of captured words collect in Answer(); the
    // bytes of identification words in IdentAnswer(). Raises EJTagError when the batch
    // fails; the queue is emptied either way.
    void Send();

    int32_t QueuedBytes() const { return FLength; }
    int32_t AnswerCount() const { return FAnswerCount; }
    // The captured bits so far, clock order; taking them empties the collection.
    TBitVector TakeAnswer();
    QByteArray TakeIdentAnswer();

private:
    void Reset();
    void AfterWord();
    // Up to Words (at most 16) whole words of four clocks from the low bits of Tms and Tdi,
    // each with Opcode (captured when it carries the capture flag), stopping before the
    // word that would fill the batch. Answers the words queued.
    int QueueWords(uint8_t Opcode, uint64_t Tms, uint64_t Tdi, int Words);

    TUsbTransport& FTransport;
    uint8_t FCommands[BatchSize] = {};
    uint8_t FAnswers[BatchSize] = {};
    int32_t FLength = 0;
    int32_t FAnswerCount = 0;
    // Bits per answering word, in word order (0: an identification word).
    uint8_t FAnswering[BatchSize / 2] = {};
    int32_t FAnsweringCount = 0;
    struct TOpenWord {
        int32_t Position = -1;
        bool Routing = false;
        bool Captured = false;
        int Count = 0;
    } FOpen;
    TBitVector FAnswer;
    QByteArray FIdent;
};

// The cable as one channel sees it: the shared queue and outputs of the cable, and the
// channel's routing bit.
class TUsbCablePort {
public:
    explicit TUsbCablePort(TUsbTransport& Transport)
        : FBuffer(Transport) {}
    TUsbBuffer& Buffer() { return FBuffer; }
    // Outputs on at the first open, off at the last close.
    void Open();
    void Close();
    // The identification query; a working cable answers "11".
    QByteArray Ping();
    // Timing parameter Which (0..2) of the cable's clock; queued only when it differs
    // from the value last sent (0 before any).
    void SetTiming(int Which, uint8_t Value);
    uint8_t Timing(int Which) const { return FTiming[Which]; }
    // A pause of Ticks cable ticks between the clocks around it.
    void Delay(uint8_t Ticks);

private:
    TUsbBuffer FBuffer;
    int32_t FOpenDepth = 0;
    uint8_t FTiming[3] = {};
};

class TJTagUsbCable : public TJTagCable {
public:
    TJTagUsbCable(TUsbCablePort& Port, bool Routing)
        : FPort(Port)
        , FRouting(Routing) {}

    // Open sets the cable's clock timing to this chain's ticks and Close restores what it
    // was, so chains of different speeds share one cable.
    void Open() override;
    void Close() override;
    TBitVector Transfer(const TBitVector& Tms, const TBitVector& Tdi, const TBitVector& CaptureMask,
                        std::span<const TClockDelay> Delays) override;
    bool Lines(bool Tms, bool Tdi, bool Sample) override;
    void Flush() override { FPort.Buffer().Send(); }
    void SetRouting(bool Routing) { FRouting = Routing; }
    // The timing the chain runs at while open (the SPI chain runs slower).
    void SetTicks(uint8_t Ticks) { FTicks = Ticks; }

private:
    TUsbCablePort& FPort;
    bool FRouting;
    uint8_t FTicks = 4;
    uint8_t FSavedTiming[3] = {};
    bool FTms = false;
};

} // namespace chainwarden
