// The Nios II debug driver and its driver-table group.
//
// The core's debug module sits behind JTAG instruction 8 as one 36-bit register, shifted as
// texts most significant character first:
//   control frame  "0", a flag, (address div 4) mod 256 in 8 digits, an 8-digit code,
//                  (address div 1024) mod 2, 17 zeros;
//   data frame     "1", a 32-digit value, "000";
//   captured       flag A (the core is in debug mode), flags B and C, the 32-bit value at
//                  the module's address pointer, flag D (the monitor finished).
// The driver loads a small monitor program into the module's debug RAM (0x20 and 0x30 on,
// checked by its word at 0x30) which carries out memory requests: the address at 0x3F4, a
// command word at 0x3F8 and up to 136 bytes through the buffer at 0x1F8. The monitor saves
// core register n in the slot at 0x280 + 4n while the core is stopped.
//
// The monitor image is System/Borvale/qelvin/bin/varnoxmonitor.hex: the project's own
// stand-in, which the board simulator recognises by its words at 0x20 and 0x30.
//
// Mended: without a loaded monitor, memory, breakpoint, pause and reset calls fail with
// "debug monitor not loaded"; a request that the monitor does not finish within its polls,
// and a pause that the core does not reach, are errors, never the module's leftovers
// answered as memory or a stop reported as done.
#pragma once

#include <vector>

#include "benchware/Nios2/Korvo_BaseNIOS2_Object.h"

namespace benchware {

class TKorvo_Nios2_Driver : public TKorvo_Nios2_Base {
public:
    static constexpr uint32_t cInstructionDebug = 8;
    static constexpr uint32_t cSaveSlots = 0x280;
    static constexpr uint32_t cRequestAddress = 0x3F4;
    static constexpr uint32_t cCommandWord = 0x3F8;
    static constexpr uint32_t cBuffer = 0x1F8;
    static constexpr int32_t cBufferSize = 136;
    static constexpr int32_t cRequestPolls = 1001;
    static constexpr int32_t cPausePolls = 101;
    static constexpr uint32_t cBreakInstruction = 0x003DA03A;
    static constexpr int32_t cMonitorImageSize = 65536;

    explicit TKorvo_Nios2_Driver(int32_t Kind);

    // The save slot of a register index; -1 for the cpuid, which is never read.
    static int32_t SaveSlotOf(int32_t RegisterIndex);
    // Where the monitor image is read from: the system folder's file unless set.
    QString MonitorFileName() const;
    void SetMonitorFileName(const QString& FileName) { FMonitorFileName = FileName; }
    bool MonitorLoaded() const { return FMonitorLoaded; }

    // ---- IKorvoDriver ----
    uint32_t GetProcessorRegisterValue(int32_t RegisterIndex) override;
    LongBool SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) override;
    // One element per byte; the memory space is not used (the core has one).
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    // The replaced word, its byte at the address least significant.
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override;
    // Restores Replaced only where the break instruction still stands.
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Replaced) override;
    void SingleStepProcessor() override;
    void ResetProcessor() override;
    void PauseProcessor() override;
    void ContinueProcessor() override;
    LongBool ProcessorIsPaused() override;
    LongBool ProcessorIsReset() override;
    LongBool ProcessorIsRunning() override;

private:
    struct TCaptured {
        bool A = false;
        bool B = false;
        bool C = false;
        bool D = false;
        uint32_t Value = 0;
    };
    class TDebugScope;

    IJTagChannel& Channel();
    bool HasChannel() { return bool(JTagChannel()); }
    TCaptured Shift(uint64_t Frame, bool Capture);
    void WriteDebugRegister(uint32_t Address, uint32_t Value);
    uint32_t ReadDebugRegister(uint32_t Address);
    void ReadDebugBlock(uint32_t Address, uint32_t* Bytes, int32_t Count);
    void WriteDebugBlock(uint32_t Address, const uint32_t* Bytes, int32_t Count);
    void SendCommand(uint8_t Code);
    TCaptured PollStatus(bool Flag, uint8_t Code);

    // Loads the monitor unless it is in debug RAM; raises "debug monitor not loaded" when
    // it cannot be.
    void EnsureMonitor();
    void MonitorRequest(uint32_t Address, uint32_t Word);
    void TransferBytes(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void TransferBlocks(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    void Transfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    bool Paused();

    std::vector<uint32_t> FMonitorImage;
    bool FMonitorLoaded = false;
    int32_t FScopeDepth = 0;
    QString FMonitorFileName;
};

// The Nios II driver group: the economy, fast and standard cores; nil for other indexes.
HRESULT Nios2_GetDriverCount(int32_t* Count) noexcept;
HRESULT Nios2_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
