// The base of the Nios II debug driver: the three core variants' identity, the register
// file and memory space the debugger sees, nested device access and the controller panel.
// Its debug operations are neutral; TKorvo_Nios2_Driver does the work over the debug module.
#pragma once

#include "benchware/framework/Rt_AbstractProcessorDriver.h"

namespace benchware {

class TKorvo_Nios2_Base : public TKorvoProcessorDriver {
public:
    static constexpr uint32_t cIdCode = 0x10099473;
    static constexpr int32_t cRegisterCount = 39;
    static constexpr int32_t cRegister_PC = 32;
    static constexpr int32_t cRegister_SP = 27;

    // Kind 1 the fast core "NiosIIf", 2 the standard "NiosIIs", any other the economy
    // "NiosIIe".
    explicit TKorvo_Nios2_Base(int32_t Kind);

    // Nested: the outermost begin opens the channel and suspends the device, its end
    // resumes it.
    void BeginDeviceAccess() override;
    void EndDeviceAccess() override;
    // A soft core without the Korvo control register.
    void ReadControlRegister() override {}
    void WriteControlRegister() override {}
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return FDeviceName; }
    QString GetFamilyName() override { return QStringLiteral("NIOS2"); }
    QString GetFamilyDescription() override { return QStringLiteral("FPGA-Based 32-Bit RISC MCU"); }
    QString GetBaseName() override { return QStringLiteral("NIOSII"); }
    QString GetVendorName() override { return QStringLiteral("Altera"); }
    uint32_t GetBitmapHandle() override { return GetDeviceImageHandle(); }
    LongBool Supports(char* Action) override;

    int32_t GetProcessorRegisterCount() override { return cRegisterCount; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    QString GetProcessorRegisterName(int32_t RegisterIndex) override;
    QString GetProcessorRegisterShortName(int32_t RegisterIndex) override;
    int32_t GetRegisterIndex_PC() override { return cRegister_PC; }
    int32_t GetRegisterIndex_SP() override { return cRegister_SP; }
    uint32_t GetProcessorRegisterValue(int32_t) override { return 0; }
    LongBool SetProcessorRegisterValue(int32_t, uint32_t) override { return 0; }

    uint32_t GetMemorySpaceWidth(int32_t Space) override { return Space == 0 ? 8 : 0; }
    int64_t GetMemorySpaceSize(int32_t Space) override { return Space == 0 ? 0xFFFFFFFFll : 0; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t Space) override { return Space == 0 ? 1 : 4; }
    QString GetMemorySpaceName(int32_t Space) override {
        return Space == 0 ? QStringLiteral("Main") : QString();
    }
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }
    LongBool ReadMemory(int32_t, void*, int64_t, int32_t) override { return 0; }
    LongBool WriteMemory(int32_t, void*, int64_t, int32_t) override { return 0; }
    uint32_t InsertSoftBreakpoint(int32_t, int64_t) override { return 0; }
    LongBool RemoveSoftBreakpoint(int32_t, int64_t, uint32_t) override { return 0; }

    LongBool SaveProcessorState() override { return -1; }
    LongBool RestoreProcessorState() override { return -1; }
    // No self-test: the answer is fixed, and HasSelfTest says nothing ran.
    LongBool RunDiagnostic() override { return 0; }
    LongBool LittleEndian() override { return -1; }
    void SingleStepProcessor() override {}
    void ResetProcessor() override {}
    void PauseProcessor() override {}
    void ContinueProcessor() override {}
    // Count steps of this class's own SingleStepProcessor with the channel open; a failing
    // step ends them with its error.
    void RunSteps(int32_t StepCount) override;
    LongBool ProcessorIsPaused() override { return 0; }
    LongBool ProcessorIsReset() override { return 0; }
    LongBool ProcessorIsRunning() override { return -1; }

private:
    QString FDeviceName;
    int32_t FAccessDepth = 0;
};

} // namespace benchware
