// The base of the MicroBlaze debug driver: identity, the 36 registers, the big-endian
// memory space, nested device access and the controller panel. Its debug operations are
// neutral; TKorvo_Microblaze_Driver does the work through the debug bridge.
#pragma once

#include "benchware/framework/Rt_AbstractProcessorDriver.h"

namespace benchware {

class TKorvo_Microblaze_Base : public TKorvoProcessorDriver {
public:
    static constexpr uint8_t cProcessorKind = 65;
    static constexpr uint32_t cIdCode = 0x1001C473;
    static constexpr int32_t cRegisterCount = 36;
    static constexpr int32_t cRegister_PC = 32;
    static constexpr int32_t cRegister_SP = 29;

    TKorvo_Microblaze_Base();

    // Nested: the outermost begin opens the channel and suspends the device, its end
    // resumes it.
    void BeginDeviceAccess() override;
    void EndDeviceAccess() override;
    // A soft core without the Korvo control register.
    void ReadControlRegister() override {}
    void WriteControlRegister() override {}
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MICROBLAZE"); }
    QString GetFamilyName() override { return QStringLiteral("MICROBLAZE"); }
    QString GetFamilyDescription() override { return QStringLiteral("FPGA-Based 32-Bit RISC MCU"); }
    QString GetVendorName() override { return QStringLiteral("Xilinx"); }
    uint32_t GetBitmapHandle() override { return GetDeviceImageHandle(); }
    LongBool Supports(char* Action) override;

    int32_t GetProcessorRegisterCount() override { return cRegisterCount; }
    uint32_t GetProcessorRegisterWidth(int32_t) override { return 32; }
    QString GetProcessorRegisterName(int32_t RegisterIndex) override;
    QString GetProcessorRegisterShortName(int32_t RegisterIndex) override {
        return GetProcessorRegisterName(RegisterIndex);
    }
    int32_t GetRegisterIndex_PC() override { return cRegister_PC; }
    int32_t GetRegisterIndex_SP() override { return cRegister_SP; }
    // The debug register number of a register index: -1 where the debug port has none.
    static int32_t DebugRegisterOf(int32_t RegisterIndex);

    uint32_t GetMemorySpaceWidth(int32_t Space) override { return Space == 0 ? 8 : 0; }
    int64_t GetMemorySpaceSize(int32_t Space) override { return Space == 0 ? 0xFFFFFF00ll : 0; }
    uint32_t GetMemorySpaceBytesPerUnit(int32_t Space) override { return Space == 0 ? 1 : 4; }
    QString GetMemorySpaceName(int32_t Space) override {
        return Space == 0 ? QStringLiteral("Main") : QString();
    }
    int32_t GetMemorySpaceCount() override { return 1; }
    int32_t GetMemorySpace_Program() override { return 0; }

    LongBool SaveProcessorState() override { return -1; }
    LongBool RestoreProcessorState() override { return -1; }
    // No self-test: the answer is fixed, and HasSelfTest says nothing ran.
    LongBool RunDiagnostic() override { return 0; }
    void SingleStepProcessor() override {}
    void ResetProcessor() override {}
    void PauseProcessor() override {}
    void ContinueProcessor() override {}
    // Count single steps with the channel open.
    void RunSteps(int32_t StepCount) override;
    LongBool ProcessorIsPaused() override { return -1; }
    LongBool ProcessorIsReset() override { return 0; }
    LongBool ProcessorIsRunning() override { return 0; }

private:
    int32_t FAccessDepth = 0;
};

} // namespace benchware
