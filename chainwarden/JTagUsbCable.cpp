#include "chainwarden/JTagUsbCable.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "chainwarden/JTagObjects.h"

namespace chainwarden {

namespace {
constexpr uint8_t OpIdent = 0x00;
constexpr uint8_t OpEnd = 0x10;
constexpr uint8_t OpDelay = 0x20;
constexpr uint8_t OpTiming[3] = {0x41, 0x42, 0x44};
constexpr uint8_t OpOutputs = 0x50;
constexpr uint8_t OpTms = 0x51;
constexpr uint8_t OpBits = 0x60;
constexpr uint8_t OpSample = 0x71;
constexpr uint8_t FlagRouting = 0x08;
constexpr uint8_t FlagCaptured = 0x80;
} // namespace

void TUsbBuffer::Reset() {
    FLength = 0;
    FAnswerCount = 0;
    FAnsweringCount = 0;
    FOpen = {};
}

void TUsbBuffer::AfterWord() {
    if (FLength >= SendAt) Send();
}

void TUsbBuffer::QueueWord(uint8_t Opcode, uint8_t Argument, bool Captured) {
    FOpen = {};
    FCommands[FLength++] = Argument;
    FCommands[FLength++] = Captured ? uint8_t(Opcode | FlagCaptured) : Opcode;
    if (Captured || Opcode == OpIdent) {
        FAnswerCount += 2;
        FAnswering[FAnsweringCount++] = Opcode == OpIdent ? 0 : 1;
    }
    AfterWord();
}

void TUsbBuffer::QueueBit(bool Routing, bool Tms, bool Tdi, bool Captured) {
    const uint8_t pair = uint8_t((Tms ? 2 : 0) | (Tdi ? 1 : 0));
    if (FOpen.Position >= 0 && FOpen.Routing == Routing && FOpen.Captured == Captured) {
        FCommands[FOpen.Position] |= uint8_t(pair << (2 * FOpen.Count));
        ++FOpen.Count;
        FCommands[FOpen.Position + 1] =
            uint8_t(OpBits + FOpen.Count + (Captured ? FlagCaptured : 0) + (Routing ? FlagRouting : 0));
        if (Captured) FAnswering[FAnsweringCount - 1] = uint8_t(FOpen.Count);
        if (FOpen.Count == 4) FOpen = {};
        return;
    }
    const int32_t position = FLength;
    FCommands[FLength++] = pair;
    FCommands[FLength++] = uint8_t(OpBits + 1 + (Captured ? FlagCaptured : 0) + (Routing ? FlagRouting : 0));
    if (Captured) {
        FAnswerCount += 2;
        FAnswering[FAnsweringCount++] = 1;
    }
    FOpen = {position, Routing, Captured, 1};
    AfterWord();
}

namespace {
// The low 32 bits of X spread to the even bit positions of a word.
constexpr uint64_t SpreadBits(uint64_t X) {
    X &= 0xFFFFFFFFu;
    X = (X | X << 16) & 0x0000FFFF0000FFFFull;
    X = (X | X << 8) & 0x00FF00FF00FF00FFull;
    X = (X | X << 4) & 0x0F0F0F0F0F0F0F0Full;
    X = (X | X << 2) & 0x3333333333333333ull;
    return (X | X << 1) & 0x5555555555555555ull;
}

// The low four bytes of X spread to the even bytes of a word.
constexpr uint64_t SpreadBytes(uint64_t X) {
    X &= 0xFFFFFFFFu;
    X = (X | X << 16) & 0x0000FFFF0000FFFFull;
    return (X | X << 8) & 0x00FF00FF00FF00FFull;
}

static_assert(SpreadBits(0b1011) == 0b1000101);
static_assert(SpreadBytes(0x04030201) == 0x0004000300020001ull);

// Stores the low Count bytes of Value, lowest first, whatever the host's byte order.
inline void StoreBytes(uint8_t* To, uint64_t Value, int Count) {
    if (std::endian::native == std::endian::little && Count == 8) {
        std::memcpy(To, &Value, 8);
        return;
    }
    for (int k = 0; k < Count; ++k)
        To[k] = uint8_t(Value >> (8 * k));
}
} // namespace

int TUsbBuffer::QueueWords(uint8_t Opcode, uint64_t Tms, uint64_t Tdi, int Words) {
    // Pair k of word j sits at bits 8j + 2k (TDI) and 8j + 2k + 1 (TMS) of the arguments,
    // and every argument byte is followed by the opcode byte.
    const uint64_t opcodes = 0x0100010001000100ull * Opcode;
    const bool captured = (Opcode & FlagCaptured) != 0;
    // The word that fills the batch is left to QueueBit, which sends it with its first
    // clock as any single clock would.
    const int fit = std::min(Words, (SendAt - 1 - FLength) / 2);
    for (int done = 0; done < fit;) {
        const int n = std::min(fit - done, 8);
        const int shift = 4 * done;
        const uint64_t arguments = SpreadBits(Tdi >> shift) | SpreadBits(Tms >> shift) << 1;
        uint8_t* to = FCommands + FLength;
        StoreBytes(to, SpreadBytes(arguments) | opcodes, std::min(n, 4) * 2);
        if (n > 4) StoreBytes(to + 8, SpreadBytes(arguments >> 32) | opcodes, (n - 4) * 2);
        FLength += 2 * n;
        done += n;
    }
    if (captured && fit > 0) {
        FAnswerCount += 2 * fit;
        std::fill_n(FAnswering + FAnsweringCount, fit, uint8_t(4));
        FAnsweringCount += fit;
    }
    return std::max(fit, 0);
}

void TUsbBuffer::QueueBits(bool Routing, const TBitVector& Tms, const TBitVector& Tdi,
                           const TBitVector& Capture) {
    const int64_t count = Tms.Size();
    const bool capturing = !Capture.IsEmpty();
    const uint8_t opcode = uint8_t(OpBits + 4 + (Routing ? FlagRouting : 0));
    if (capturing) FAnswer.Reserve(FAnswer.Size() + count);
    for (int64_t i = 0; i < count;) {
        // Bits that join an open word, and the last few, go one by one.
        if (FOpen.Position >= 0 || count - i < 4) {
            QueueBit(Routing, Tms.Get(i), Tdi.Get(i), capturing && Capture.Get(i));
            ++i;
            continue;
        }
        // Up to sixteen words of four clocks from one load of each vector.
        const int n = int(std::min<int64_t>(64, (count - i) & ~int64_t(3)));
        const uint64_t tms = Tms.Bits(i, n), tdi = Tdi.Bits(i, n);
        const uint64_t captured = capturing ? Capture.Bits(i, n) : 0;
        const uint64_t all = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
        if (captured == 0 || captured == all) {
            const int queued =
                QueueWords(captured ? uint8_t(opcode | FlagCaptured) : opcode, tms, tdi, n / 4);
            i += 4 * queued;
            if (queued < n / 4) {
                // The batch is one word from full: the next clock fills and sends it.
                QueueBit(Routing, Tms.Get(i), Tdi.Get(i), capturing && Capture.Get(i));
                ++i;
            }
            continue;
        }
        // Mixed capture: whole words where a word's four clocks agree, else bit by bit.
        int done = 0;
        while (done < n) {
            const unsigned flags = unsigned(captured >> done) & 0xF;
            if ((flags != 0 && flags != 0xF) ||
                QueueWords(flags ? uint8_t(opcode | FlagCaptured) : opcode, tms >> done, tdi >> done, 1) == 0)
                break;
            done += 4;
        }
        i += done;
        if (done < n) {
            QueueBit(Routing, Tms.Get(i), Tdi.Get(i), capturing && Capture.Get(i));
            ++i;
        }
    }
}

void TUsbBuffer::Send() {
    // The queue is emptied whatever happens to the batch.
    struct TEmptyOnExit {
        TUsbBuffer& Buffer;
        ~TEmptyOnExit() { Buffer.Reset(); }
    } emptyOnExit{*this};
    if (FLength < BatchSize) {
        FCommands[FLength++] = 0;
        FCommands[FLength++] = OpEnd;
    }
    const int32_t length = FLength;
    const int32_t expected = FAnswerCount;
    // Continues behind what the cable took; a failed write is repeated.
    for (int32_t sent = 0, failures = 0; sent < length;) {
        int32_t n = length - sent;
        if (FTransport.WritePipe(FCommands + sent, n) != 0 || n <= 0) {
            if (++failures >= Attempts)
                throw EJTagError(
                    QStringLiteral("The USB cable did not take a batch of %1 bytes.").arg(length));
            continue;
        }
        failures = 0;
        sent += n;
    }
    if (expected == 0) return;
    for (int32_t got = 0, failures = 0; got < expected;) {
        int32_t n = BatchSize - got;
        if (FTransport.ReadPipe(FAnswers + got, n) != 0 || n <= 0) {
            if (++failures >= Attempts)
                throw EJTagError(
                    QStringLiteral("The USB cable answered %1 of %2 bytes.").arg(got).arg(expected));
            continue;
        }
        failures = 0;
        got += n;
    }
    // Gathered a word at a time before they join the answer.
    uint64_t gathered = 0;
    int gatheredBits = 0;
    static constexpr uint8_t FullWords[16] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int32_t w = 0; w < FAnsweringCount; ++w) {
        // Sixteen full words in a row make one whole word of the answer.
        while (gatheredBits == 0 && FAnsweringCount - w >= 16 &&
               std::memcmp(FAnswering + w, FullWords, 16) == 0) {
            uint64_t word = 0;
            for (int j = 0; j < 16; ++j)
                word |= uint64_t(FAnswers[2 * (w + j) + 1] >> 4) << (4 * j);
            FAnswer.AppendWord(word, 64);
            w += 16;
        }
        if (w == FAnsweringCount) break;
        const uint8_t first = FAnswers[2 * w], second = FAnswers[2 * w + 1];
        const int bits = FAnswering[w];
        if (bits == 0) {
            FIdent.append(char(first));
            FIdent.append(char(second));
            continue;
        }
        if (gatheredBits + bits > 64) {
            FAnswer.AppendWord(gathered, gatheredBits);
            gathered = 0;
            gatheredBits = 0;
        }
        // The cable shifts each TDO bit into the answer byte from the top.
        gathered |= uint64_t(second >> (8 - bits)) << gatheredBits;
        gatheredBits += bits;
    }
    FAnswer.AppendWord(gathered, gatheredBits);
}

TBitVector TUsbBuffer::TakeAnswer() {
    return std::exchange(FAnswer, TBitVector());
}

QByteArray TUsbBuffer::TakeIdentAnswer() {
    return std::exchange(FIdent, QByteArray());
}

void TUsbCablePort::Open() {
    if (FOpenDepth == 0) {
        FBuffer.QueueWord(OpOutputs, 1);
        FBuffer.Send();
    }
    ++FOpenDepth;
}

void TUsbCablePort::Close() {
    if (FOpenDepth <= 0) return;
    if (--FOpenDepth == 0) {
        FBuffer.QueueWord(OpOutputs, 0);
        FBuffer.Send();
    }
}

QByteArray TUsbCablePort::Ping() {
    FBuffer.QueueWord(OpIdent, 0);
    FBuffer.Send();
    return FBuffer.TakeIdentAnswer();
}

void TUsbCablePort::SetTiming(int Which, uint8_t Value) {
    if (FTiming[Which] == Value) return;
    FBuffer.QueueWord(OpTiming[Which], Value);
    FTiming[Which] = Value;
}

void TUsbCablePort::Delay(uint8_t Ticks) {
    FBuffer.QueueWord(OpDelay, Ticks);
}

void TJTagUsbCable::Open() {
    for (int which = 0; which < 3; ++which) {
        FSavedTiming[which] = FPort.Timing(which);
        FPort.SetTiming(which, FTicks);
    }
    FPort.Open();
}

void TJTagUsbCable::Close() {
    for (int which = 0; which < 3; ++which)
        FPort.SetTiming(which, FSavedTiming[which]);
    FPort.Close();
}

TBitVector TJTagUsbCable::Transfer(const TBitVector& Tms, const TBitVector& Tdi,
                                   const TBitVector& CaptureMask, std::span<const TClockDelay> Delays) {
    TUsbBuffer& buffer = FPort.Buffer();
    const bool capturing = !CaptureMask.IsEmpty();
    if (Delays.empty()) {
        buffer.QueueBits(FRouting, Tms, Tdi, CaptureMask);
    } else {
        // The clocks between two pauses go as one run, each pause as a delay word.
        int64_t from = 0;
        for (const TClockDelay& delay : Delays) {
            const int64_t to = std::clamp<int64_t>(delay.Clock, from, Tms.Size());
            if (to > from)
                buffer.QueueBits(FRouting, Tms.Mid(from, to - from), Tdi.Mid(from, to - from),
                                 capturing ? CaptureMask.Mid(from, to - from) : TBitVector());
            FPort.Delay(delay.Ticks);
            from = to;
        }
        if (from < Tms.Size())
            buffer.QueueBits(FRouting, Tms.Mid(from, Tms.Size() - from), Tdi.Mid(from, Tms.Size() - from),
                             capturing ? CaptureMask.Mid(from, Tms.Size() - from) : TBitVector());
    }
    if (Tms.Size() > 0) FTms = Tms.Get(Tms.Size() - 1);
    if (!capturing) return {};
    buffer.Send();
    return buffer.TakeAnswer();
}

bool TJTagUsbCable::Lines(bool Tms, bool Tdi, bool Sample) {
    TUsbBuffer& buffer = FPort.Buffer();
    if (Tms != FTms) {
        buffer.QueueWord(OpTms, Tms ? 1 : 0);
        FTms = Tms;
    }
    if (!Sample) return false;
    buffer.QueueWord(uint8_t(OpSample | (FRouting ? FlagRouting : 0)), Tdi ? 1 : 0, true);
    buffer.Send();
    const TBitVector answer = buffer.TakeAnswer();
    if (answer.Size() != 1) throw EJTagError(QStringLiteral("The USB cable answered no TDO sample."));
    return answer.Get(0);
}

} // namespace chainwarden
