// The MicroBlaze debug driver, its transport through the FPGA design's debug bridge, and
// its driver-table group.
//
// Transport: the driver builds a frame in its 4096-byte buffer (frame bit k is bit k mod 8
// of byte k div 8, bit 0 sent first) and hands it to the bridge on the soft-device chain:
// the frame's bytes through bridge instruction 2, one 8-bit scan each, its length in bits
// through 3, "011" through 4 to start the transfer, then scans of "000" through 4 until
// the third bit out is 1. Instruction 5 reads back what the transfer asked for, after ten
// bits of header. Every bit goes through the channel's bit-level interface, with one fill
// clock for each device in bypass between the core's and the chain's ends.
//
// Debugging: a 6-bit debug command, then its frame (0x69, then MicroBlaze instruction words
// most significant bit first): register and memory access by inserted ADDIK, IMM, LWI and
// SBI instructions, the PC through the debug port's selection (a written PC is kept and
// the core branched there at the next step or continue), run control through the control
// frame and the status bytes, software breakpoints as a branch to itself found by sampling
// the PC while the core runs.
//
// Mended: a transfer the bridge never finishes is an error naming it; a transfer without a
// channel, or without the channel's bit-level interface, fails the operation instead of
// reading 0; byte writes put back the r11 they borrow; a step that does not settle is an
// error after SettleTries looks at the status.
#pragma once

#include <array>
#include <functional>

#include "benchware/MicroBlaze/Korvo_BaseMicroBlaze_Object.h"

namespace benchware {

class TKorvo_Microblaze_Driver : public TKorvo_Microblaze_Base {
public:
    static constexpr int32_t cFrameBufferSize = 4096;
    static constexpr uint8_t cFramePrefix = 0x69;
    static constexpr int32_t cTransferTimeoutMs = 1000;
    static constexpr int32_t cSettleTries = 32;
    static constexpr uint32_t cBreakInstruction = 0xB8000000;

    TKorvo_Microblaze_Driver();

    // ---- Transport ----
    // Clears the buffer, then copies Source[0..LastIndex] to its start.
    void LoadFrame(const uint8_t* Source, int32_t LastIndex);
    // Value into frame bits Offset .. Offset + Width - 1, most significant bit first; frame
    // bits from TotalBits on are cleared. Width above 32 or TotalBits below Width raise.
    void InsertField(int32_t Width, int32_t Offset, uint32_t Value, int32_t TotalBits);
    // Copies Source over the buffer's start (the rest stays) and transfers BitCount bits.
    void BridgeSend(const uint8_t* Source, int32_t LastIndex, int32_t BitCount);
    // Sends frame bits 0 .. BitCount - 1 and waits for the bridge; raises without a channel
    // and when the bridge does not finish within cTransferTimeoutMs.
    void BridgeTransfer(int32_t BitCount);
    // Asks the bridge for BitCount bits and leaves them in the buffer.
    void BridgeReceive(int32_t BitCount);
    // Shifts Text (last character first) through the core's place in the chain; answers the
    // captured text, its first character the last bit out.
    QString BitShift(const QString& Text);
    // The text of frame bits Count - 1 .. 0.
    QString FrameText(int32_t Count) const;
    static uint8_t BitReverseByte(uint8_t B);
    const std::array<uint8_t, cFrameBufferSize>& FrameBuffer() const { return FFrameBuffer; }
    // How the driver waits after letting the core run before it samples the PC.
    void SetContinueWait(std::function<void(int32_t Milliseconds)> Wait) { FContinueWait = std::move(Wait); }

    // ---- Debug port ----
    uint32_t ReadDebugRegister(int32_t Register);
    void WriteDebugRegister(int32_t Register, uint32_t Value);
    // The three status bytes.
    std::array<uint8_t, 3> ReadStatus();

    // ---- IKorvoDriver ----
    uint32_t GetProcessorRegisterValue(int32_t RegisterIndex) override;
    LongBool SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) override;
    // One element per byte, big-endian words; the memory space is not used.
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    // The replaced word, big-endian.
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override;
    // Restores Replaced only where the branch to itself still stands.
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Replaced) override;
    void SingleStepProcessor() override;
    void ResetProcessor() override;
    void PauseProcessor() override;
    void ContinueProcessor() override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;
    LongBool ProcessorIsRunning() override;

private:
    IJTagChannel& Channel();
    void Command(uint8_t Code);
    void Control(uint8_t X, uint8_t Y);
    uint32_t ReceiveWord();
    uint32_t ReadSpecial(int32_t Register);
    void BranchTo(uint32_t Pc);
    bool StepFrom(uint32_t Pc, bool Start);
    void SettleStep(uint32_t Pc);
    void RefreshRunState(bool Force);
    void CheckBreakpointHit();
    uint32_t FetchWord(uint32_t Address);
    void StoreByte(uint8_t Value, uint32_t Address);
    void ScanByte(uint32_t Instruction, uint8_t Value);

    bool FRunning = true;
    bool FPCValid = false;
    uint32_t FCachedPC = 0;
    bool FInRunStateRepair = false;
    std::array<uint8_t, cFrameBufferSize> FFrameBuffer{};
    // What the transfer under way belongs to, for its error.
    QString FTransferName;
    std::function<void(int32_t)> FContinueWait;
};

// The MicroBlaze driver group: one driver.
HRESULT MicroBlaze_GetDriverCount(int32_t* Count) noexcept;
HRESULT MicroBlaze_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
