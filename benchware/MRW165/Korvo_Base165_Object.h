// The debug drivers of the MRW165 cores (8-bit microcontrollers with 12-bit instructions,
// variants A, B and C) on the soft-device chain, and their driver-table group.
//
// The core's debug unit sits behind its Korvo registers (address 0x40 + index): 0 the
// control register of the run control, 1 W, 2 PC, 3 SP and the TRIS registers (read), 9
// the substituted opcode, 10 and 11 the memory port's mode and start address (written).
// A register without a view is read and written by substituting single opcodes (SWAPF
// f,W; MOVLW; MOVWF; TRIS; GOTO) and stepping the core once on each, W borrowed and put
// back around them. Memory moves through the port under IR 10, one 12-bit scan a unit.
//
// Memory spaces: 0 program (12-bit words), 1 the physical data RAM, 2 the logical data
// memory (the banks as the program sees them, built from the physical RAM and the special
// file registers; the image is 256 bytes), 3 the stack (read only).
#pragma once

#include <array>
#include <vector>

#include "benchware/framework/Rt_SmallCoreDriver.h"

namespace benchware {

class TAbstractKorvo_Base165 : public TKorvoProcessorDriver {
public:
    enum TRegister : int32_t {
        eRegister_W,
        eRegister_PC,
        eRegister_SP,
        eRegister_STATUS,
        eRegister_INDF,
        eRegister_FSR,
        eRegister_PORTA,
        eRegister_PORTB,
        eRegister_PORTC,
        eRegister_PORTD,
        eRegister_PORTE,
        eRegister_PORTF,
        eRegister_TRISA,
        eRegister_TRISB,
        eRegister_TRISC,
        eRegister_TRISD,
        eRegister_TRISE,
        eRegister_TRISF,
    };
    using TRegisterArray = std::vector<TRegister>;
    using TDataImage = std::array<uint8_t, 256>;

    static constexpr uint32_t cBreakpointOpcode = 0x008;
    static constexpr uint8_t cNoFileRegister = 255;
    // Debug-unit register indexes.
    static constexpr int32_t cDebug_W = 1;
    static constexpr int32_t cDebug_PC = 2;
    static constexpr int32_t cDebug_SP = 3;
    static constexpr int32_t cDebug_Substitution = 9;
    static constexpr int32_t cDebug_PortMode = 10;
    static constexpr int32_t cDebug_PortStart = 11;
    static constexpr uint32_t cInstructionMemoryPort = 10;

    explicit TAbstractKorvo_Base165(uint8_t AProcessorKind);

    // ---- Own virtual operations ----
    virtual uint32_t GetRegisterMask() { return 0; }
    virtual uint8_t GetFileRegisterAddress(TRegister ARegister);
    virtual int32_t GetKorvoRegisterWidth(int32_t AIndex) {
        (void)AIndex;
        return 0;
    }
    virtual uint8_t GetKorvoRegisterAddress(int32_t AIndex) { return uint8_t(0x40 + AIndex); }
    virtual void ReadLogicalDataImage(TDataImage& AImage) { AImage.fill(0); }
    virtual void WriteLogicalDataImage(const TDataImage& AImage) { (void)AImage; }

    // ---- Hooks ----
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- IKorvoDriver ----
    QString GetFamilyName() override { return QStringLiteral("MRW165"); }
    QString GetFamilyDescription() override {
        return QStringLiteral("FPGA-Based 8-Bit RISC Microcontroller");
    }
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
    int32_t GetRegisterIndex_PC() override { return 1; }
    int32_t GetRegisterIndex_SP() override { return 2; }
    uint32_t InsertSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) override;
    // Restores Replaced only where the breakpoint still stands.
    LongBool RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address, uint32_t Replaced) override;
    uint32_t GetMemorySpaceWidth(int32_t Space) override;
    int64_t GetMemorySpaceSize(int32_t Space) override;
    TMemoryKind GetMemorySpaceKind(int32_t Space) override;
    uint32_t GetMemorySpaceBytesPerUnit(int32_t Space) override;
    QString GetMemorySpaceName(int32_t Space) override;
    QString GetMemorySpaceShortName(int32_t Space) override;
    int32_t GetMemorySpaceCount() override { return 4; }
    int32_t GetMemorySpace_Program() override { return 0; }
    // One element per unit. False without a JTAG channel, for a space the driver cannot
    // move (writes of the stack) and for a range outside the space. Reads of a running
    // core leave it running; writes leave it paused.
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    // The cores have no self-test: the answer is fixed, and HasSelfTest says nothing ran.
    LongBool RunDiagnostic() override { return -1; }

    // ---- The core's own moves ----
    const TRegisterArray& Registers();
    uint32_t ReadDebugRegister(int32_t AIndex);
    void WriteDebugRegister(int32_t AIndex, uint32_t AValue);
    // Substitutes Opcode and steps the core once on it.
    void ExecuteOpcode(uint32_t AOpcode);
    uint8_t ReadFileRegister(uint8_t AAddress);
    // W save and restore; Unwind leaves a save that an error ended.
    void Save();
    void Restore();
    void Unwind();
    // The memory port: Count units from Start in Mode, each and-ed with Mask. False
    // without a JTAG channel.
    bool PortTransfer(bool AWrite, uint32_t* ABuffer, uint32_t AStart, int32_t ACount, uint32_t AMode,
                      uint32_t AMask);
    // Physical data RAM through the port.
    void ReadPhysical(uint8_t* AData, int32_t ACount);
    void WritePhysical(const uint8_t* AData, int32_t ACount);
    int32_t WSaveDepth() const { return FWSave.Depth(); }

protected:
    // The data memory of the variant: physical bytes, logical bytes.
    virtual int32_t PhysicalDataSize() const = 0;
    virtual int32_t LogicalDataSize() const = 0;
    virtual int32_t ProgramSize() const = 0;
    // The image of the four-bank layout of B and C (72 physical bytes), and its write-back.
    void ReadBankedImage(TDataImage& AImage);
    void WriteBankedImage(const TDataImage& AImage);

private:
    IKorvoDevice& Device();
    void WriteBackW();
    bool InRange(int32_t Space, int64_t Address, int32_t Count);
    void WriteRegister(TRegister ARegister, uint32_t AValue);
    uint32_t ReadRegister(TRegister ARegister);

    TRegisterArray FRegisters;
    bool FRegistersBuilt = false;
    uint8_t FSavedW = 0;
    TNestedSave FWSave;
    uint8_t FSavedStatus = 0;
};

// The MRW165 driver group: A, B and C.
HRESULT MRW165_GetDriverCount(int32_t* Count) noexcept;
HRESULT MRW165_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
