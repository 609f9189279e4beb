// The debug driver of the MRW80 (an 8-bit soft processor with the Z80 instruction set) on
// the soft-device chain, and its driver-table group.
//
// The debug unit's Korvo registers (address 0x40 + index): 0 the run control's control
// register; 1 AF (A in bits 0-7, F in 8-15), 2 PC, 5 SP (read); 3 the substitution
// register, a whole instruction of up to four bytes written as a 34-digit text (a length
// code, then the instruction in 32 binary digits); 4 the memory port mode. Registers
// without a view are moved by substituting Z80 instructions and stepping the core once on
// each, A borrowed and put back around them; memory bytes 0 and 1 serve as a scratch word
// and hold their values afterwards. Memory moves through the port under IR 10 from HL on,
// I/O ports through IN and OUT.
//
// Memory spaces: 0 "Code" and 2 "Data" (the same 64 KB), 1 "SFR" (the 256 I/O ports).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "benchware/framework/Rt_SmallCoreDriver.h"
#include "benchware/framework/Rt_SmallCoreSelfTest.h"

namespace benchware {

class TKorvo_Base80 : public TKorvoProcessorDriver {
public:
    enum TRegister : int32_t {
        eRegister_A,
        eRegister_F,
        eRegister_PC,
        eRegister_SP,
        eRegister_AF,
        eRegister_HL,
        eRegister_B,
        eRegister_C,
        eRegister_D,
        eRegister_E,
        eRegister_H,
        eRegister_L,
        eRegister_A1,
        eRegister_F1,
        eRegister_B1,
        eRegister_C1,
        eRegister_D1,
        eRegister_E1,
        eRegister_H1,
        eRegister_L1,
        eRegister_I,
        eRegister_IX,
        eRegister_IY,
        eRegister_BC,
        eRegister_DE,
    };
    using TRegisterArray = std::vector<TRegister>;

    // One instruction of the table: its opcode, opcode bytes and operand bytes.
    struct TInstruction {
        uint16_t Opcode;
        int32_t OpcodeBytes;
        int32_t OperandBytes;
    };
    // The table's numbers of the instructions the driver uses.
    enum TInstructionNumber : int32_t {
        cLD_A_n = 0,
        cLD_B_n = 1,
        cLD_HL_nn = 7,
        cLD_IX_nn = 8,
        cLD_IY_nn = 9,
        cLD_SP_nn = 10,
        cLD_A_B = 11,
        cLD_A_I = 17,
        cLD_I_A = 18,
        cJP_nn = 19,
        cPOP_AF = 24,
        cEX_AF_AF = 28,
        cEXX = 30,
        cIN_A_n = 31,
        cOUT_n_A = 32,
        cLD_A_mem = 33,
        cLD_mem_A = 34,
        cLD_mem_IX = 38,
        cLD_mem_IY = 40,
    };
    static const TInstruction cInstructions[43];

    static constexpr uint8_t cProcessorKind = 72;
    static constexpr uint32_t cBreakpointOpcode = 0x64;
    static constexpr int32_t cDebug_AF = 1;
    static constexpr int32_t cDebug_PC = 2;
    static constexpr int32_t cDebug_Substitution = 3;
    static constexpr int32_t cDebug_PortMode = 4;
    static constexpr int32_t cDebug_SP = 5;
    static constexpr uint32_t cInstructionMemoryPort = 10;

    TKorvo_Base80();

    virtual uint32_t GetRegisterMask() { return 0x1FFFFFF; }

    // ---- Hooks ----
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- IKorvoDriver ----
    QString GetFamilyName() override { return QStringLiteral("MRW80"); }
    QString GetVendorName() override { return QStringLiteral("Varnox"); }
    uint32_t GetBitmapHandle() override { return GetDeviceImageHandle(); }
    LongBool SaveProcessorState() override;
    LongBool RestoreProcessorState() override;
    LongBool Supports(char* Action) override { return SmallCoreSupports(*this, Action) ? -1 : 0; }
    LongBool SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) override;
    uint32_t GetProcessorRegisterValue(int32_t RegisterIndex) override;
    uint32_t GetProcessorRegisterWidth(int32_t RegisterIndex) override;
    QString GetProcessorRegisterName(int32_t RegisterIndex) override;
    int32_t GetProcessorRegisterCount() override { return int32_t(Registers().size()); }
    int32_t GetRegisterIndex_PC() override { return 2; }
    int32_t GetRegisterIndex_SP() override { return 3; }
    // Space 0 only; another space answers 0 and changes nothing.
    uint32_t InsertSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) override;
    LongBool RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address, uint32_t Replaced) override;
    uint32_t GetMemorySpaceWidth(int32_t Space) override { return Space >= 0 && Space < 3 ? 8 : 0; }
    int64_t GetMemorySpaceSize(int32_t Space) override;
    TMemoryKind GetMemorySpaceKind(int32_t Space) override {
        return Space == 1 ? eMemoryKind_Data : eMemoryKind_Program;
    }
    QString GetMemorySpaceName(int32_t Space) override;
    int32_t GetMemorySpaceCount() override { return 3; }
    int32_t GetMemorySpace_Program() override { return 0; }
    // One element per byte. False without a JTAG channel, for another space and for a
    // range outside the space. Reads of a running core leave it running; writes leave it
    // paused.
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool RunDiagnostic() override { return RunSelfTest() ? -1 : 0; }
    bool HasSelfTest() noexcept override { return true; }

    // ---- Self-test ----
    // Raises without a JTAG channel: nothing was tested.
    bool RunSelfTest();
    const QStringList& DiagnosticLines() const { return FDiagnosticLog.Lines(); }
    // The seed of the next runs' random values; none: from the clock.
    void SetDiagnosticSeed(std::optional<uint32_t> Seed) { FDiagnosticSeed = Seed; }

    // ---- The core's own moves ----
    const TRegisterArray& Registers();
    // The text of instruction Number with Operand, as the substitution register takes it.
    static QString InstructionText(int32_t Number, uint32_t Operand);
    void ExecuteInstruction(int32_t Number, uint32_t Operand = 0);
    uint32_t ReadDebugRegister(int32_t Index);
    void WriteDebugRegister(int32_t Index, uint32_t Value);
    uint8_t ReadA() { return uint8_t(ReadDebugRegister(cDebug_AF)); }
    uint32_t ReadRegister(TRegister Register);
    void WriteRegister(TRegister Register, uint32_t Value);
    // A save and restore; Unwind leaves a save that an error ended.
    void Save();
    void Restore();
    void Unwind();
    int32_t ASaveDepth() const { return FASave.Depth(); }

private:
    IKorvoDevice& Device();
    uint16_t ReadScratch();
    void WriteScratch(uint16_t Word);
    void LoadAF(uint16_t Word);
    void PortTransfer(bool Write, uint32_t* Buffer, uint16_t Address, int32_t Count);
    void IoTransfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count);
    bool InRange(int32_t Space, int64_t Address, int32_t Count);

    TRegisterArray FRegisters;
    bool FRegistersBuilt = false;
    uint8_t FSavedA = 0;
    TNestedSave FASave;
    TSelfTestLog FDiagnosticLog;
    std::optional<uint32_t> FDiagnosticSeed;
};

class TKorvo_MRW80A_D : public TKorvo_Base80 {
public:
    static constexpr uint32_t cIdCode = 0x10811473;

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW80A_D"); }
    QString GetDeviceDisplayName() override { return QStringLiteral("MRW80A"); }
};

// The MRW80 driver group: one driver.
HRESULT MRW80_GetDriverCount(int32_t* Count) noexcept;
HRESULT MRW80_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
