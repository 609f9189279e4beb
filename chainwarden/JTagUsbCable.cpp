#include "chainwarden/JTagUsbCable.h"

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

void TUsbBuffer::Send() {
    if (FLength < BatchSize) {
        FCommands[FLength++] = 0;
        FCommands[FLength++] = OpEnd;
    }
    const int32_t length = FLength;
    const int32_t expected = FAnswerCount;
    const std::vector<int> answering = std::move(FAnswering);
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
    for (size_t w = 0; w < answering.size(); ++w) {
        const uint8_t first = answers[2 * w], second = answers[2 * w + 1];
        const int bits = answering[w];
        if (bits == 0) {
            FIdent.append(char(first));
            FIdent.append(char(second));
            continue;
        }
        // The cable shifts each TDO bit into the answer byte from the top.
        for (int k = 0; k < bits; ++k)
            FAnswer.Append((second >> (8 - bits + k)) & 1);
    }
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
    for (int64_t i = 0; i < Tms.Size(); ++i)
        buffer.QueueBit(FRouting, Tms.Get(i), Tdi.Get(i), capturing && CaptureMask.Get(i));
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
