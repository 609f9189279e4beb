// The base of the ARM9 debug drivers: cores of the ARMv4T architecture (ARM and Thumb
// states, seven modes, banked registers) debugged through EmbeddedICE over JTAG. It holds
// what does not depend on the core's scan-chain protocol: the 47-register file, the one
// memory space and its byte order, how a memory request splits into byte and word
// accesses, software breakpoints, the run control built on the core operations, and
// IARMv4TDriver, through which the core classes and the panel reach the ARM operations.
// The core protocol comes from TARM9TDMI, the MMU and caches from TARM920T.
//
// Every register, memory and breakpoint operation runs inside one device access, nested by
// a counter so that only the outermost reaches the framework (and the channel); run
// control opens the channel itself.
#pragma once

#include <cstdint>

#include <QStringList>

#include "benchware/ARM7/Rt_ARM_CommonDebug.h"
#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/framework/Rt_ProcessorSelfTest.h"
#include "rtl/idl/ARMDebugInterfaces.h"

namespace benchware {

class TARMv4T : public TInterfacedExtends<TKorvoProcessorDriver, IARMEmbeddedICEImpl, IARMv4TDriverImpl> {
    using TBase = TInterfacedExtends<TKorvoProcessorDriver, IARMEmbeddedICEImpl, IARMv4TDriverImpl>;

public:
    static constexpr int32_t cRegisterCount = 47;
    static constexpr uint8_t cRegister_PC = 15;
    static constexpr uint8_t cRegister_CPSR = 16;
    static constexpr uint8_t cRegister_SPSR = 17;
    static constexpr uint8_t cRegister_TBIT = 18;
    static constexpr uint8_t cRegister_LC = 19;
    static constexpr uint32_t cArmBreakpoint = 0xE1200070;
    static constexpr uint32_t cThumbBreakpoint = 0xBE00BE00;
    static constexpr uint8_t cModeUser = 0x10, cModeFiq = 0x11, cModeIrq = 0x12, cModeSupervisor = 0x13,
                             cModeAbort = 0x17, cModeUndefined = 0x1B, cModeSystem = 0x1F;

    TARMv4T(uint8_t AProcessorKind, int32_t AProcessorClass);

    // IARMv4TDriver's caller wrappers of the inherited operations would hide the driver's own.
    using TKorvoProcessorDriver::ContinueProcessor;
    using TKorvoProcessorDriver::GetKorvoDevice;
    using TKorvoProcessorDriver::PauseProcessor;
    using TKorvoProcessorDriver::ProcessorIsPaused;
    using TKorvoProcessorDriver::ProcessorIsReset;
    using TKorvoProcessorDriver::SingleStepProcessor;

    // ---- The framework's IKorvoDriver behind IARMv4TDriver's inherited slots ----
    IKorvoDriver* IKorvoDriver_Delegate() noexcept override {
        return static_cast<TKorvoProcessorDriver*>(this);
    }

    // ---- Device access, nested ----
    void BeginDeviceAccess() override;
    void EndDeviceAccess() override;

    // ---- IARMEmbeddedICE (the core class talks to the registers) ----
    void BeginICEAccess() override { OpenJTagChannel(); }
    void EndICEAccess() override { CloseJTagChannel(); }
    void WriteICERegister(uint32_t, uint32_t) override {}
    void ReadICERegister(uint32_t, uint32_t& Value) override { Value = 0; }

    // ---- IARMv4TDriver ----
    void ReadCoreRegister(uint8_t Index, uint32_t& Value) override;
    void WriteCoreRegister(uint8_t Index, uint32_t Value) override;
    void ReadBankedRegister(uint8_t Register, uint8_t Mode, uint32_t& Value) override;
    void WriteBankedRegister(uint8_t Register, uint32_t Value, uint8_t Mode) override;
    void ReadMemoryByte(uint32_t, uint8_t& Value) override { Value = 0; }
    void ReadMemoryHalfword(uint32_t, uint16_t& Value) override { Value = 0; }
    void ReadMemoryWord(uint32_t, uint32_t& Value) override { Value = 0; }
    void WriteMemoryByte(uint32_t, uint8_t) override {}
    void WriteMemoryHalfword(uint32_t, uint16_t) override {}
    void WriteMemoryWord(uint32_t, uint32_t) override {}
    void ReadMemoryBytes(void* Buffer, int32_t Index, int64_t Address, int32_t Count) override;
    void ReadMemoryWords(void* Buffer, int32_t Index, int64_t Address, int32_t Count) override;
    void ReadMemoryBlock(void* Buffer, int64_t Address, int32_t Count) override;
    void WriteMemoryBytes(void* Buffer, int32_t Index, int64_t Address, int32_t Count) override;
    void WriteMemoryWords(void* Buffer, int32_t Index, int64_t Address, int32_t Count) override;
    void WriteMemoryBlock(void* Buffer, int64_t Address, int32_t Count) override;
    void EnterDebugState() override { SwitchToARMState(); }
    void LeaveDebugState() override { FContextSaved = false; }
    void DiscardContext() override { FContextSaved = false; }
    void SelectMode(uint8_t Mode) override;
    void RestoreMode() override;
    void SwitchToARMState() override {}
    void SwitchToThumbState() override {}
    void CreateHardwareBreakpoints() override;
    void ReadTranslationTableBase(int64_t& Value) override { Value = 0; }
    void TranslateAddress(int64_t VirtualAddress, uint32_t& CB, uint32_t& Domain, uint32_t& AP,
                          int64_t& PhysicalAddress) override;
    void ReadPhysicalMemory(void* Buffer, int64_t Address, int32_t Count) override;
    void WritePhysicalMemory(void* Buffer, int64_t Address, int32_t Count) override;
    void SupportsFinePageTables(bool& Value) override { Value = false; }
    void RestoreMMUAndCaches() override {}
    void DisableMMUAndCaches() override {}
    void DisableMMUAndCachesSelected(bool, bool, bool) override {}

    // ---- IKorvoDriver ----
    int32_t GetProcessorRegisterCount() override { return cRegisterCount; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    QString GetProcessorRegisterName(int32_t Index) override { return ARMRegisterName(Index); }
    QString GetProcessorRegisterShortName(int32_t Index) override { return ARMRegisterShortName(Index); }
    int32_t GetRegisterIndex_PC() override { return cRegister_LC; }
    int32_t GetRegisterIndex_SP() override { return 13; }
    uint32_t GetProcessorRegisterValue(int32_t Index) override;
    LongBool SetProcessorRegisterValue(int32_t Index, uint32_t Value) override;
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }
    QString GetMemorySpaceName(int32_t Space) override;
    QString GetMemorySpaceShortName(int32_t Space) override { return GetMemorySpaceName(Space); }
    uint32_t GetMemorySpaceWidth(int32_t Space) override { return Space == 0 ? 8 : 0; }
    int64_t GetMemorySpaceSize(int32_t Space) override { return Space == 0 ? 0xFFFFFFFF : 0; }
    TMemoryKind GetMemorySpaceKind(int32_t) override { return eMemoryKind_Program; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t Space) override { return Space == 0 ? 1 : 4; }
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool InitDownload(int32_t) override;
    LongBool FinishDownload(int32_t) override;
    LongBool RunDiagnostic() override;
    bool HasSelfTest() noexcept override { return true; }
    LongBool LittleEndian() override { return FBigEndian ? 0 : -1; }
    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override { return eDeviceState_Programmed; }
    LongBool Supports(char* Action) override;
    void ResetKorvoRegisters() override;
    void ResetProcessor() override;
    void RunSingleStepInSubstitutionRegister() override {}
    void RunSteps(int32_t Count) override;
    LongBool ProcessorIsRunning() override { return ProcessorIsPaused() ? 0 : -1; }
    LongBool ProcessorIsUsingReducedInstructionSet() override {
        return FContextSaved && FCoreState == 1 ? -1 : 0;
    }
    int32_t GetSoftBreakpointAddressByteAlign() override { return 2; }
    uint32_t InsertSoftBreakpoint(int32_t Space, int64_t Address) override;
    LongBool RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- State, for the core classes, the panel and tests ----
    uint8_t CurrentMode() const { return FCurrentMode; }
    uint8_t CoreState() const { return FCoreState; }
    bool BigEndian() const { return FBigEndian; }
    bool ContextSaved() const { return FContextSaved; }
    bool Downloading() const { return FDownloading; }
    int InstructionSize() const { return FCoreState == 1 ? 2 : 4; }
    // What the last diagnostic reported, line by line.
    const QStringList& DiagnosticLines() const { return FDiagnosticLog.Lines(); }

    // A word in Buffer[Index..Index+3] (one element per byte) in the target's byte order.
    void StoreWord(uint32_t* Buffer, int64_t Index, uint32_t Value) const;
    uint32_t LoadWord(const uint32_t* Buffer, int64_t Index) const;

protected:
    // Runs Body inside a device access; the access ends also when Body fails.
    template <class F> auto InDeviceAccess(F&& Body) -> decltype(Body());
    // The JTAG channel open around Body, closed also when Body fails.
    template <class F> auto WithChannel(F&& Body) -> decltype(Body());
    bool HasChannel();

    uint8_t FCurrentMode = cModeSupervisor;
    uint8_t FSavedMode = cModeSupervisor;
    uint8_t FCoreState = 0;
    bool FBigEndian = false;
    bool FContextSaved = false;
    bool FModeSwitched = false;
    bool FDownloading = false;
    int32_t FAccessDepth = 0;

private:
    template <class FBytes, class FWords>
    void SplitBlock(void* Buffer, int64_t Address, int32_t Count, FBytes&& Bytes, FWords&& Words);

    TSelfTestLog FDiagnosticLog;
};

template <class F> auto TARMv4T::InDeviceAccess(F&& Body) -> decltype(Body()) {
    BeginDeviceAccess();
    try {
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            EndDeviceAccess();
        } else {
            auto result = Body();
            EndDeviceAccess();
            return result;
        }
    } catch (...) {
        EndDeviceAccess();
        throw;
    }
}

template <class F> auto TARMv4T::WithChannel(F&& Body) -> decltype(Body()) {
    OpenJTagChannel();
    try {
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            CloseJTagChannel();
        } else {
            auto result = Body();
            CloseJTagChannel();
            return result;
        }
    } catch (...) {
        CloseJTagChannel();
        throw;
    }
}

} // namespace benchware
