#include "chainwarden/JTagUsbCable.h"

#include <array>

#include "chainwarden/JTagObjects.h"

namespace chainwarden {

namespace {
constexpr uint8_t OpIdent = 0x00;
constexpr uint8_t OpEnd = 0x10;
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
    FAnswering.clear();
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
        FAnswering.push_back(Opcode == OpIdent ? 0 : 1);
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
        if (Captured) FAnswering.back() = FOpen.Count;
        if (FOpen.Count == 4) FOpen = {};
        return;
    }
    const int32_t position = FLength;
    FCommands[FLength++] = pair;
    FCommands[FLength++] = uint8_t(OpBits + 1 + (Captured ? FlagCaptured : 0) + (Routing ? FlagRouting : 0));
    if (Captured) {
        FAnswerCount += 2;
        FAnswering.push_back(1);
    }
    FOpen = {position, Routing, Captured, 1};
    AfterWord();
}

namespace {
// The four bits of a nibble spread to the even bit positions of a byte.
constexpr std::array<uint8_t, 16> SpreadNibbles = [] {
    std::array<uint8_t, 16> table{};
    for (int n = 0; n < 16; ++n)
        for (int k = 0; k < 4; ++k)
            if (n & (1 << k)) table[size_t(n)] |= uint8_t(1 << (2 * k));
    return table;
}();
} // namespace

void TUsbBuffer::QueueBits(bool Routing, const TBitVector& Tms, const TBitVector& Tdi,
                           const TBitVector& Capture) {
    const int64_t count = Tms.Size();
    const bool capturing = !Capture.IsEmpty();
    const uint8_t opcode = uint8_t(OpBits + 4 + (Routing ? FlagRouting : 0));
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
        int done = 0;
        while (done < n && FOpen.Position < 0) {
            const unsigned flags = unsigned(captured >> done) & 0xF;
            if (flags != 0 && flags != 0xF) break; // mixed capture: bit by bit
            FCommands[FLength++] =
                uint8_t(SpreadNibbles[(tdi >> done) & 0xF] | (SpreadNibbles[(tms >> done) & 0xF] << 1));
            FCommands[FLength++] = flags ? uint8_t(opcode | FlagCaptured) : opcode;
            if (flags) {
                FAnswerCount += 2;
                FAnswering.push_back(4);
            }
            done += 4;
            AfterWord();
        }
        i += done;
        if (done < n) {
            QueueBit(Routing, Tms.Get(i), Tdi.Get(i), capturing && Capture.Get(i));
            ++i;
        }
    }
}

void TUsbBuffer::Send() {
    std::vector<int>& answering = FSending;
    if (FLength < BatchSize) {
        FCommands[FLength++] = 0;
        FCommands[FLength++] = OpEnd;
    }
    const int32_t length = FLength;
    const int32_t expected = FAnswerCount;
    std::swap(answering, FAnswering); // keeps both capacities from batch to batch
    FAnswering.clear();
    uint8_t commands[BatchSize];
    std::copy(FCommands, FCommands + length, commands);
    Reset();
    // Continues behind what the cable took; a failed write is repeated.
    for (int32_t sent = 0, failures = 0; sent < length;) {
        int32_t n = length - sent;
        if (FTransport.WritePipe(commands + sent, n) != 0 || n <= 0) {
            if (++failures >= Attempts)
                throw EJTagError(
                    QStringLiteral("The USB cable did not take a batch of %1 bytes.").arg(length));
            continue;
        }
        failures = 0;
        sent += n;
    }
    if (expected == 0) return;
    uint8_t answers[BatchSize];
    for (int32_t got = 0, failures = 0; got < expected;) {
        int32_t n = std::min<int32_t>(BatchSize, BatchSize - got);
        if (FTransport.ReadPipe(answers + got, n) != 0 || n <= 0) {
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
    for (size_t w = 0; w < answering.size(); ++w) {
        const uint8_t first = answers[2 * w], second = answers[2 * w + 1];
        const int bits = answering[w];
        if (bits == 0) {
            FIdent.append(char(first));
            FIdent.append(char(second));
            continue;
        }
        // The cable shifts each TDO bit into the answer byte from the top.
        gathered |= uint64_t(second >> (8 - bits)) << gatheredBits;
        gatheredBits += bits;
        if (gatheredBits > 60) {
            FAnswer.AppendWord(gathered, gatheredBits);
            gathered = 0;
            gatheredBits = 0;
        }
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

TBitVector TJTagUsbCable::Transfer(const TBitVector& Tms, const TBitVector& Tdi,
                                   const TBitVector& CaptureMask) {
    TUsbBuffer& buffer = FPort.Buffer();
    const bool capturing = !CaptureMask.IsEmpty();
    buffer.QueueBits(FRouting, Tms, Tdi, CaptureMask);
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
