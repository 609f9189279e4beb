/*
 * Debugs a MicroBlaze core by sending it commands and short instruction sequences through a JTAG
 * bridge. An operation sends a command, then builds that command's frame in FFrameBuffer and
 * transfers it; answers come back into the same buffer, so a frame must be built after its command
 * and an answer taken before the next transfer. Memory, breakpoint and run control methods all
 * rest on this path. FRunning holds the last known run state, and FCachedPC with FPCValid holds
 * either the last PC read or one written and not yet branched to, so code that moves the core must
 * drop it.
 */
#include "benchware/MicroBlaze/Korvo_Microblaze_Object.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>

#include <QThread>

#include "benchware/framework/KorvoDriverTable.h"
#include "platform/Exception.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

constexpr uint32_t cBridgeFrameData = 2;
constexpr uint32_t cBridgeFrameLength = 3;
constexpr uint32_t cBridgeCommand = 4;
constexpr uint32_t cBridgeReadBack = 5;
constexpr int32_t cReadBackHeader = 10;

constexpr uint8_t cCommandControl = 1;
constexpr uint8_t cCommandSelect = 2;
constexpr uint8_t cCommandStatus = 3;
constexpr uint8_t cCommandInsert = 4;
constexpr uint8_t cCommandRead = 6;
constexpr uint8_t cCommandReset = 8;
constexpr uint8_t cCommandConfigure = 16;

// Debug port numbers as DebugRegisterOf gives them, not register indexes: the two agree for the
// PC, but the MSR has index 33.
constexpr int32_t cDebugPc = 32;
constexpr int32_t cDebugMsr = 64;
constexpr int32_t cR11 = 11;

// The table holds makers, so no driver is built until one of them is called.
const TDriverMaker cMicroBlazeDrivers[] = {
    [] { return MakeDriver<TKorvo_Microblaze_Driver>(); },
};

} // namespace

// The default wait really sleeps; SetContinueWait can replace it, for example with one that
// returns at once.
TKorvo_Microblaze_Driver::TKorvo_Microblaze_Driver()
    : FContinueWait([](int32_t Milliseconds) { QThread::msleep(unsigned(Milliseconds)); }) {}

// ---- Transport ----

uint8_t TKorvo_Microblaze_Driver::BitReverseByte(uint8_t B) {
    uint8_t reversed = 0;
    // Bit i lands at 7 - i: 0x1D becomes 0xB8. Instruction words travel most significant bit first
    // while a frame byte goes out from bit 0, so bytes in the frames are mirrored.
    for (int i = 0; i < 8; ++i)
        reversed |= uint8_t((B >> i & 1) << (7 - i));
    return reversed;
}

void TKorvo_Microblaze_Driver::LoadFrame(const uint8_t* Source, int32_t LastIndex) {
    FFrameBuffer.fill(0);
    std::copy(Source, Source + std::min(LastIndex + 1, cFrameBufferSize), FFrameBuffer.begin());
}

// Only the low Width bits of Value are used, and frame bits below TotalBits outside the field stay
// as LoadFrame left them. InsertField(7, 17, 11, 42) writes 0001011 to bits 17 to 23, which makes
// byte 2 0xD0.
void TKorvo_Microblaze_Driver::InsertField(int32_t Width, int32_t Offset, uint32_t Value, int32_t TotalBits) {
    if (Width > 32) throw Exception(QStringLiteral("Assertion failure (Korvo_Microblaze_Object, line 779)"));
    if (TotalBits < Width)
        throw Exception(QStringLiteral("Assertion failure (Korvo_Microblaze_Object, line 780)"));
    auto setBit = [this](int32_t Bit, bool On) {
        uint8_t& byte = FFrameBuffer[size_t(Bit / 8)];
        byte = On ? uint8_t(byte | 1u << (Bit % 8)) : uint8_t(byte & ~(1u << (Bit % 8)));
    };
    for (int32_t i = 0; i < Width && Offset + i < cFrameBufferSize * 8; ++i)
        setBit(Offset + i, (Value >> (Width - 1 - i) & 1) != 0);
    // The frame's end on: the rest of its byte, then whole bytes (bit by bit this was most of
    // a write's time).
    const int32_t end = std::max(TotalBits, 0);
    if (end >= cFrameBufferSize * 8) return;
    int32_t wholeFrom = end / 8;
    // With TotalBits 42, byte 5 keeps its two low bits (mask 0x03) and clearing goes on from byte
    // 6.
    if (end % 8) FFrameBuffer[size_t(wholeFrom++)] &= uint8_t((1u << (end % 8)) - 1);
    std::fill(FFrameBuffer.begin() + wholeFrom, FFrameBuffer.end(), uint8_t(0));
}

void TKorvo_Microblaze_Driver::BridgeSend(const uint8_t* Source, int32_t LastIndex, int32_t BitCount) {
    // A frame already built in the buffer is sent as it stands, because std::copy must not be
    // given a destination that starts inside its source.
    if (Source != FFrameBuffer.data())
        std::copy(Source, Source + std::min(LastIndex + 1, cFrameBufferSize), FFrameBuffer.begin());
    BridgeTransfer(BitCount);
}

IJTagChannel& TKorvo_Microblaze_Driver::Channel() {
    IJTagChannel* channel = JTagChannel().Get();
    if (!channel) throw Exception(QStringLiteral("The MicroBlaze core has no JTAG channel."));
    return *channel;
}

// Does the data scan alone: the caller must have loaded the bridge instruction and left the
// channel in RUN_TEST_IDLE, where this returns it.
void TKorvo_Microblaze_Driver::ScanByte(uint32_t Instruction, uint8_t Value) {
    (void)Instruction;
    IJTagChannel& channel = Channel();
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    BitShift(GetBinaryStringFromByte(Value));
    channel.MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);
}

void TKorvo_Microblaze_Driver::BridgeTransfer(int32_t BitCount) {
    IJTagChannel& channel = Channel();
    const int32_t index = JTagIndex();
    channel.LoadIR_In(cBridgeFrameData, index);
    // The loop takes BitCount / 8 + 1 bytes, so a part byte at the end is sent whole: 42 bits go
    // as six bytes, a 6-bit command as one.
    for (int32_t i = 0; i <= BitCount / 8 && i < cFrameBufferSize; ++i)
        ScanByte(cBridgeFrameData, FFrameBuffer[size_t(i)]);
    channel.LoadIR_In(cBridgeFrameLength, index);
    // The length is a single byte, so a frame must stay within 255 bits; the longest built here
    // has 139.
    ScanByte(cBridgeFrameLength, uint8_t(BitCount & 0xFF));
    channel.LoadIR_In(cBridgeCommand, index);
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    BitShift(QStringLiteral("011"));
    channel.MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        const QString status = BitShift(QStringLiteral("000"));
        channel.MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);
        if (status.startsWith(u'1')) return;
        // The limit is tested after a status scan, so the bridge is asked at least once however
        // late the clock is. A steady clock keeps changes of the system time out of the wait.
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(cTransferTimeoutMs))
            throw Exception(
                QStringLiteral("The MicroBlaze debug bridge did not finish %1 (%2 bits) within %3 ms.")
                    .arg(FTransferName.isEmpty() ? QStringLiteral("a transfer") : FTransferName)
                    .arg(BitCount)
                    .arg(cTransferTimeoutMs));
    }
}

QString TKorvo_Microblaze_Driver::FrameText(int32_t Count) const {
    QString text(Count, u'0');
    // Frame bit k becomes character Count - 1 - k. Bit 0 is thus the last character, the one
    // BitShift sends first.
    for (int32_t k = 0; k < Count && k < cFrameBufferSize * 8; ++k)
        if (FFrameBuffer[size_t(k / 8)] >> (k % 8) & 1) text[Count - 1 - k] = u'1';
    return text;
}

// Works in two stages: a transfer makes the bridge collect the answer, then one long scan through
// the read-back instruction fetches it. The answer replaces the buffer's contents, starting at bit
// 0.
void TKorvo_Microblaze_Driver::BridgeReceive(int32_t BitCount) {
    static constexpr uint8_t cRequest[13] = {cFramePrefix, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF,         0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    LoadFrame(cRequest, 12);
    BridgeTransfer(BitCount + cReadBackHeader);
    IJTagChannel& channel = Channel();
    channel.LoadIR_In(cBridgeReadBack, JTagIndex());
    uint8_t fill[13];
    std::copy(std::begin(cRequest), std::end(cRequest), fill);
    fill[0] = 0;
    LoadFrame(fill, 12);
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    const QString captured = BitShift(FrameText(BitCount + cReadBackHeader));
    channel.MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);
    // A short answer would make the index arithmetic below read outside the text, so the length is
    // checked first.
    if (captured.size() != BitCount + cReadBackHeader)
        throw Exception(
            QStringLiteral("The MicroBlaze debug bridge answered %1 bits for %2; %3 were asked for.")
                .arg(captured.size())
                .arg(FTransferName)
                .arg(BitCount + cReadBackHeader));
    FFrameBuffer.fill(0);
    // The first bits out stand at the end of the text, so the header is its last ten characters.
    // For 33 bits the text has 43: answer bit 0 is character 32 and bit 32 is character 0.
    for (int32_t k = 0; k < BitCount; ++k)
        if (captured[captured.size() - (k + cReadBackHeader + 1)] == u'1')
            FFrameBuffer[size_t(k / 8)] |= uint8_t(1u << (k % 8));
}

QString TKorvo_Microblaze_Driver::BitShift(const QString& Text) {
    IJTagChannel& channel = Channel();
    InterfacePtr<IBitLevelJTagChannel> bits;
    if (!::Supports(&channel, bits) || !bits)
        throw Exception(QStringLiteral("The MicroBlaze core's JTAG channel cannot shift single bits."));
    const int32_t count = channel.GetDeviceCount();
    const int32_t index = JTagIndex();
    auto fill = [&](int32_t Clocks) {
        if (Clocks <= 0) return;
        bits->SetTDI(0);
        bits->Write();
        for (int32_t i = 0; i < Clocks; ++i)
            channel.NextState(0);
    };
    // Bits pass through the bypassed devices on both sides of the core. With three devices and the
    // core at index 1, one fill clock goes before the text and one after it; a wrong count would
    // shift every captured bit.
    fill(count - index - 1);
    // Character i answers the bit shifted in from character i, the last one first.
    QString captured(Text.size(), u'0');
    for (qsizetype i = Text.size() - 1; i >= 0; --i) {
        // TDO is read before the clock that shifts character i in, so a captured bit is the one
        // standing at the output at that moment.
        bits->Read();
        if (bits->GetTDO()) captured[i] = u'1';
        bits->SetTDI(Text[i] == u'1' ? 1 : 0);
        bits->Write();
        channel.NextState(0);
    }
    fill(index);
    return captured;
}

// ---- Debug port ----

void TKorvo_Microblaze_Driver::Command(uint8_t Code) {
    // The name is set twice so that a timeout tells whether the command itself or the frame after
    // it was stuck.
    FTransferName = QStringLiteral("debug command %1").arg(Code);
    const uint8_t command[1] = {Code};
    // Six bits are sent, so a code must be below 64. The byte overwrites the start of the buffer,
    // which is why callers build their frame after this call.
    BridgeSend(command, 0, 6);
    FTransferName = QStringLiteral("the frame of debug command %1").arg(Code);
}

void TKorvo_Microblaze_Driver::Control(uint8_t X, uint8_t Y) {
    Command(cCommandControl);
    const uint8_t frame[3] = {cFramePrefix, X, Y};
    LoadFrame(frame, 2);
    // Twenty bits are the prefix, all of X and the low four bits of Y.
    BridgeTransfer(20);
}

uint32_t TKorvo_Microblaze_Driver::ReceiveWord() {
    Command(cCommandRead);
    // The word is the first 32 of the 33 bits. Its most significant bit comes first, so each byte
    // is mirrored: buffer bytes 00 00 00 80 give 0x00000001.
    BridgeReceive(33);
    return uint32_t(BitReverseByte(FFrameBuffer[0])) << 24 | uint32_t(BitReverseByte(FFrameBuffer[1])) << 16 |
           uint32_t(BitReverseByte(FFrameBuffer[2])) << 8 | BitReverseByte(FFrameBuffer[3]);
}

std::array<uint8_t, 3> TKorvo_Microblaze_Driver::ReadStatus() {
    Command(cCommandStatus);
    BridgeReceive(21);
    return {FFrameBuffer[0], FFrameBuffer[1], FFrameBuffer[2]};
}

uint32_t TKorvo_Microblaze_Driver::ReadSpecial(int32_t Register) {
    if (Register != cDebugPc && Register != cDebugMsr) return 0;
    // A valid cached PC is answered without a transfer. It may be one the user wrote, which the
    // core does not have yet.
    if (Register == cDebugPc && FPCValid) return FCachedPC;
    Command(cCommandSelect);
    const uint8_t pc[3] = {cFramePrefix, 0x00, 0x01};
    const uint8_t msr[3] = {cFramePrefix, 0x80, 0x00};
    LoadFrame(Register == cDebugPc ? pc : msr, 2);
    // The two selections differ in a single bit, frame bit 16 for the PC and bit 15 for the MSR;
    // the value itself then comes through the read command.
    BridgeTransfer(21);
    const uint32_t value = ReceiveWord();
    if (Register == cDebugPc) {
        FCachedPC = value;
        FPCValid = true;
    }
    return value;
}

uint32_t TKorvo_Microblaze_Driver::ReadDebugRegister(int32_t Register) {
    if (Register == cDebugPc || Register == cDebugMsr) return ReadSpecial(Register);
    Command(cCommandInsert);
    const uint8_t frame[6] = {cFramePrefix, 0x0C, 0x00, 0x00, 0x00, 0x00};
    LoadFrame(frame, 5);
    // The inserted instruction is ADDIK with r0 as its target, so it brings the register's value
    // out for ReceiveWord and changes no register. The source number sits in the low five bits of
    // the field, so Register must be below 32 here.
    InsertField(7, 17, uint32_t(Register), 42);
    BridgeTransfer(42);
    return ReceiveWord();
}

void TKorvo_Microblaze_Driver::WriteDebugRegister(int32_t Register, uint32_t Value) {
    if (Register == cDebugPc) {
        // No transfer happens: the value waits in the cache until SingleStepProcessor or
        // ContinueProcessor branches to it. A pause or reset before that drops it.
        FCachedPC = Value;
        FPCValid = true;
        return;
    }
    if (Register == cDebugMsr) return;
    Command(cCommandInsert);
    const uint8_t frame[10] = {cFramePrefix, 0x0D, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00};
    LoadFrame(frame, 9);
    // The frame holds IMM with the upper half, then ADDIK from r0 with the lower: 0x12345678 puts
    // 0x1234 at bit 24 and 0x5678 at bit 56. This field overlaps the last two opcode bits, which
    // are zero in ADDIK and stay so for registers below 32.
    InsertField(7, 44, uint32_t(Register), 74);
    InsertField(16, 24, Value >> 16, 74);
    InsertField(16, 56, Value & 0xFFFF, 74);
    BridgeTransfer(74);
}

uint32_t TKorvo_Microblaze_Driver::GetProcessorRegisterValue(int32_t RegisterIndex) {
    const int32_t reg = DebugRegisterOf(RegisterIndex);
    // R0, EAR and ESR have no debug number and read as 0 without opening the channel.
    if (reg < 0) return 0;
    const TChannelBracket channel(*this);
    return ReadDebugRegister(reg);
}

LongBool TKorvo_Microblaze_Driver::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    const int32_t reg = DebugRegisterOf(RegisterIndex);
    if (reg < 0) return 0;
    const TChannelBracket channel(*this);
    WriteDebugRegister(reg, Value);
    return -1;
}

// ---- Run control ----

void TKorvo_Microblaze_Driver::BranchTo(uint32_t Pc) {
    Command(cCommandInsert);
    if ((Pc & 0xFFFF0000u) == 0) {
        const uint8_t frame[6] = {cFramePrefix, 0x1D, 0x10, 0x00, 0x00, 0x00};
        LoadFrame(frame, 5);
        InsertField(16, 24, Pc, 42);
        BridgeTransfer(42);
    } else {
        // IMM with the upper half goes before the absolute branch: 0x12340678 is split into 0x1234
        // and 0x0678.
        const uint8_t frame[10] = {cFramePrefix, 0x0D, 0x00, 0x00, 0x00, 0x1D, 0x10, 0x00, 0x00, 0x00};
        LoadFrame(frame, 9);
        InsertField(16, 24, Pc >> 16, 74);
        InsertField(16, 56, Pc & 0xFFFF, 74);
        BridgeTransfer(74);
    }
}

// Returns true while the step still needs watching and false once the core has settled. With Start
// it begins the step; without it, it reads the status once and, in some states, repeats the branch
// with another control frame.
bool TKorvo_Microblaze_Driver::StepFrom(uint32_t Pc, bool Start) {
    if (Start) {
        BranchTo(Pc);
        Control(0x58, 0x00);
        return true;
    }
    const uint8_t state = ReadStatus()[2];
    switch (state) {
    case 0:
    case 1:
    case 17:
        return false;
    case 5:
    case 9:
        BranchTo(Pc);
        Control(0x58, 0x01);
        return true;
    case 25:
        BranchTo(Pc);
        Control(0xD8, 0x00);
        return true;
    default:
        return true;
    }
}

void TKorvo_Microblaze_Driver::SettleStep(uint32_t Pc) {
    // Each try costs a status read and there is no pause between them, so the limit counts reads
    // and not time.
    for (int32_t attempt = 0; attempt < cSettleTries; ++attempt)
        if (!StepFrom(Pc, false)) return;
    throw Exception(
        QStringLiteral("The MicroBlaze core did not settle after a step at 0x%1 (%2 status reads).")
            .arg(Pc, 8, 16, QLatin1Char('0'))
            .arg(cSettleTries));
}

void TKorvo_Microblaze_Driver::RefreshRunState(bool Force) {
    // A core known to be stopped is not asked again unless Force is set. The repair flag ends the
    // recursion, as the pause and continue below call this method themselves.
    if (FInRunStateRepair || (!Force && !FRunning)) return;
    std::array<uint8_t, 3> status = ReadStatus();
    if (status[0] == 0 && status[1] == 0 && status[2] == 0) {
        FInRunStateRepair = true;
        try {
            PauseProcessor();
            ContinueProcessor();
        } catch (...) {
            // The flag must be cleared on failure too, or later refreshes would return early and
            // FRunning would stay frozen.
            FInRunStateRepair = false;
            throw;
        }
        FInRunStateRepair = false;
        status = ReadStatus();
    }
    // Status 1, 0 and an even third byte means running, as does a first byte of 0; 1, 0, 1 means
    // stopped.
    FRunning = (status[0] == 1 && status[1] == 0 && (status[2] & 1) == 0) || status[0] == 0;
}

void TKorvo_Microblaze_Driver::CheckBreakpointHit() {
    const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
    if (!FRunning || !device) return;
    uint32_t samples[3] = {};
    for (uint32_t& sample : samples) {
        // Without dropping the cache before each read, all three samples would be the same stored
        // value.
        FPCValid = false;
        sample = ReadSpecial(cDebugPc);
    }
    FPCValid = false;
    for (uint32_t sample : samples)
        if (device->GetSoftBreakpointAtAddress(0, sample)) {
            PauseProcessor();
            return;
        }
}

void TKorvo_Microblaze_Driver::SingleStepProcessor() {
    const TChannelBracket channel(*this);
    // This may be a PC the user wrote; the branch in StepFrom is what brings it into the core.
    const uint32_t pc = ReadDebugRegister(cDebugPc);
    StepFrom(pc, true);
    SettleStep(pc);
    // The old address is dropped and the new one read at once, so the cache holds the PC after the
    // step.
    FPCValid = false;
    ReadDebugRegister(cDebugPc);
    RefreshRunState(true);
}

void TKorvo_Microblaze_Driver::PauseProcessor() {
    const TChannelBracket channel(*this);
    try {
        Control(0x58, 0x00);
        Control(0x48, 0x00);
        FPCValid = false;
        SettleStep(ReadDebugRegister(cDebugPc));
        RefreshRunState(true);
    } catch (...) {
        // The cache is dropped on both ways out, since an address read during a failed pause says
        // nothing about where the core stands.
        FPCValid = false;
        throw;
    }
    FPCValid = false;
}

void TKorvo_Microblaze_Driver::ContinueProcessor() {
    const TChannelBracket channel(*this);
    // The step also carries out a PC the user wrote; the run then starts from the address the core
    // reports after it.
    SingleStepProcessor();
    FPCValid = false;
    BranchTo(ReadDebugRegister(cDebugPc));
    Control(0x28, 0x00);
    RefreshRunState(true);
    // Flushed before the wait, so that scans still held in the channel's buffer do not sit there
    // while the core is meant to be running.
    Channel().FlushJTAGBuffer();
    // An empty function is skipped, as calling one would throw.
    if (FContinueWait) FContinueWait(100);
    CheckBreakpointHit();
    FPCValid = false;
}

void TKorvo_Microblaze_Driver::ResetProcessor() {
    const TChannelBracket channel(*this);
    auto frame = [this](uint8_t Code, std::initializer_list<uint8_t> Bytes, int32_t Bits) {
        Command(Code);
        LoadFrame(Bytes.begin(), int32_t(Bytes.size()) - 1);
        BridgeTransfer(Bits);
    };
    // The order matters: configure, clear the selection, set the reset bit and clear it again,
    // read the status, send the control frame, then clear the configuration. The 139 bits fill 18
    // bytes, the last one in part.
    frame(cCommandConfigure,
          {cFramePrefix, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x80, 0x01, 0x00,
           0x00, 0x80, 0x0F},
          139);
    frame(cCommandSelect, {cFramePrefix, 0x00, 0x00}, 21);
    frame(cCommandReset, {cFramePrefix, 0x00, 0x02}, 20);
    frame(cCommandReset, {cFramePrefix, 0x00, 0x00}, 20);
    ReadStatus();
    Control(0x48, 0x00);
    frame(cCommandConfigure,
          {cFramePrefix, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
           0x00, 0x00, 0x00},
          139);
    RefreshRunState(true);
    FPCValid = false;
}

LongBool TKorvo_Microblaze_Driver::ProcessorIsRunning() {
    const TChannelBracket channel(*this);
    RefreshRunState(false);
    return FRunning ? -1 : 0;
}

LongBool TKorvo_Microblaze_Driver::ProcessorIsPaused() {
    const TChannelBracket channel(*this);
    RefreshRunState(false);
    // The answer is taken before the breakpoint check. If that check finds a hit and pauses the
    // core, this call still answers 0 and a later one reports the pause.
    const bool paused = !FRunning;
    CheckBreakpointHit();
    return paused ? -1 : 0;
}

LongBool TKorvo_Microblaze_Driver::ProcessorIsReset() {
    return !ProcessorIsRunning() && !ProcessorIsPaused() ? -1 : 0;
}

// ---- Memory ----

uint32_t TKorvo_Microblaze_Driver::FetchWord(uint32_t Address) {
    Command(cCommandInsert);
    // IMM and LWI with r0 as target: the loaded word is picked up by ReceiveWord, and no program
    // register changes.
    const uint8_t frame[10] = {cFramePrefix, 0x0D, 0x00, 0x00, 0x00, 0x17, 0x00, 0x00, 0x00, 0x00};
    LoadFrame(frame, 9);
    InsertField(16, 24, Address >> 16, 74);
    InsertField(16, 56, Address & 0xFFFF, 74);
    BridgeTransfer(74);
    return ReceiveWord();
}

void TKorvo_Microblaze_Driver::StoreByte(uint8_t Value, uint32_t Address) {
    Command(cCommandInsert);
    // Three instructions: ADDIK puts the byte in r11, IMM gives the upper address half, SBI stores
    // r11. The value and address fields overwrite their places in the frame. R11 is lost, so the
    // caller must save it.
    const uint8_t frame[14] = {cFramePrefix, 0x8C, 0x06, 0x00, 0x00, 0x0D, 0x00,
                               0x00,         0x00, 0x8F, 0x06, 0x6A, 0x1E, 0x00};
    LoadFrame(frame, 13);
    InsertField(8, 32, Value, 106);
    InsertField(16, 56, Address >> 16, 106);
    InsertField(16, 88, Address & 0xFFFF, 106);
    BridgeTransfer(106);
}

LongBool TKorvo_Microblaze_Driver::ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    auto* units = static_cast<uint32_t*>(Buffer);
    if (Count <= 0) return -1;
    const TDeviceAccessBracket access(*this);
    uint32_t at = uint32_t(Address);
    int32_t stored = 0;
    // The first word gives only its bytes from at % 4 on. Address 6 with Count 3 takes bytes 2 and
    // 3 of the first word and byte 0 of the next. The low address bits stay in the fetch address,
    // so the load is taken to give the whole word around it.
    for (int32_t first = int32_t(at % 4); stored < Count; first = 0, at += 4) {
        const uint32_t word = FetchWord(at);
        for (int32_t b = first; b < 4 && stored < Count; ++b)
            units[stored++] = word >> (24 - 8 * b) & 0xFF;
    }
    return -1;
}

LongBool TKorvo_Microblaze_Driver::WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    const auto* units = static_cast<const uint32_t*>(Buffer);
    if (Count <= 0) return -1;
    const TDeviceAccessBracket access(*this);
    // The byte stores go through r11: the program's value is put back after them.
    const uint32_t savedR11 = ReadDebugRegister(cR11);
    for (int32_t k = 0; k < Count; ++k)
        StoreByte(uint8_t(units[k] & 0xFF), uint32_t(Address) + uint32_t(k));
    WriteDebugRegister(cR11, savedR11);
    return -1;
}

// ---- Breakpoints ----

uint32_t TKorvo_Microblaze_Driver::InsertSoftBreakpoint(int32_t Space, int64_t Address) {
    // The outer bracket keeps the read and the write within one device access, as the brackets
    // inside them only nest.
    const TDeviceAccessBracket access(*this);
    uint32_t bytes[4] = {};
    ReadMemory(Space, bytes, Address, 4);
    // One element per byte: 0xB8 and three zeros, the branch to itself.
    uint32_t breakpoint[4] = {cBreakInstruction >> 24, 0, 0, 0};
    WriteMemory(Space, breakpoint, Address, 4);
    return bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

LongBool TKorvo_Microblaze_Driver::RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Replaced) {
    uint32_t bytes[4] = {};
    {
        const TDeviceAccessBracket access(*this);
        ReadMemory(Space, bytes, Address, 4);
    }
    // If the word has changed, for instance because a new program was loaded, the old instruction
    // would damage it, so nothing is written and the answer is 0.
    if ((bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]) != cBreakInstruction) return 0;
    uint32_t restored[4] = {Replaced >> 24, Replaced >> 16 & 0xFF, Replaced >> 8 & 0xFF, Replaced & 0xFF};
    const TDeviceAccessBracket access(*this);
    WriteMemory(Space, restored, Address, 4);
    return -1;
}

// ---- Driver table ----

HRESULT MicroBlaze_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMicroBlazeDrivers, Count);
}

// An exception must not leave this function, because noexcept would turn it into program
// termination.
HRESULT MicroBlaze_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cMicroBlazeDrivers, LocalIndex, Driver);
}

} // namespace benchware
