// The base of the debug drivers of the MRW51 and MRW52 cores (8-bit soft processors with
// the 8051 instruction set) on the soft-device chain, and their driver-table group.
//
// The debug unit's Korvo registers (address 0x40 + index): 0 the run control's control
// register (bit 0x40: the MRW51 runs from internal program memory); 1 the accumulator, 2
// the PC (read); 3 the substitution register, a whole instruction of up to three bytes,
// the first in bits 16-23; 4 the memory port mode. SFRs, working registers, internal RAM
// and bits are moved by substituting 8051 instructions and stepping the core once on
// each; program and external memory through the port under IR 10 from DPTR on.
//
// Saves: around a single register the accumulator is borrowed; around memory work the
// accumulator, DPTR, R0 (with the bank it belongs to), the PC and PSW are kept and put
// back, PSW only where the work changes its carry (bits and SFR reads). A value the work
// writes to a kept location replaces the kept copy, so the restore does not undo it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "benchware/framework/Rt_SmallCoreDriver.h"
#include "benchware/framework/Rt_SmallCoreSelfTest.h"

namespace benchware {

class TKorvo_Base_51 : public TKorvoProcessorDriver {
public:
    // clang-format off
    enum TRegister : int32_t {
        eRegister_ACC, eRegister_PC, eRegister_SP, eRegister_B, eRegister_PSW, eRegister_STATUS,
        eRegister_DPL, eRegister_DPH, eRegister_P0, eRegister_P1, eRegister_P2, eRegister_P3,
        eRegister_IE, eRegister_IP, eRegister_SCON, eRegister_SBUF, eRegister_TCON, eRegister_TMOD,
        eRegister_TH0, eRegister_TL0, eRegister_TH1, eRegister_TL1, eRegister_TH2, eRegister_TL2,
        eRegister_ADRXH, eRegister_ARCON, eRegister_CCEN, eRegister_CCH1, eRegister_CCH2, eRegister_CCH3,
        eRegister_CCL1, eRegister_CCL2, eRegister_CCL3, eRegister_CKCON, eRegister_CRCH, eRegister_CRCL,
        eRegister_DPH1, eRegister_DPL1, eRegister_DPS, eRegister_EIE, eRegister_EIP, eRegister_EXIF,
        eRegister_IEN0, eRegister_IEN1, eRegister_IEN2, eRegister_IP0, eRegister_IP1, eRegister_IRCON,
        eRegister_MD0, eRegister_MD1, eRegister_MD2, eRegister_MD3, eRegister_MD4, eRegister_MD5,
        eRegister_PCON, eRegister_PMR, eRegister_R0, eRegister_R1, eRegister_R2, eRegister_R3,
        eRegister_R4, eRegister_R5, eRegister_R6, eRegister_R7, eRegister_RCAP2H, eRegister_RCAP2L,
        eRegister_ROMSIZE, eRegister_RTAH, eRegister_RTAM, eRegister_RTAS, eRegister_RTASS, eRegister_RTCC,
        eRegister_RTCD0, eRegister_RTCD1, eRegister_RTCH, eRegister_RTCM, eRegister_RTCS, eRegister_RTCSS,
        eRegister_S0BUF, eRegister_S0CON, eRegister_S0RELH, eRegister_S0RELL, eRegister_S1BUF,
        eRegister_S1CON, eRegister_S1RELH, eRegister_S1RELL, eRegister_SADDR0, eRegister_SADDR1,
        eRegister_SADEN0, eRegister_SADEN1, eRegister_SBUF0, eRegister_SBUF1, eRegister_SCON0,
        eRegister_SCON1, eRegister_T2CON, eRegister_T2MOD, eRegister_TA, eRegister_TRIM, eRegister_WAITROM,
        eRegister_WAITXDA, eRegister_WDCON, eRegister_WDTREL, eRegister_WBT0, eRegister_WBT1,
        eRegister_WBTAG, eRegister_R01, eRegister_R23, eRegister_R45, eRegister_R67, eRegister_R0123,
        eRegister_R4567, eRegister_XP, eRegister_DPTR,
    };
    // clang-format on
    using TRegisterArray = std::vector<TRegister>;

    static constexpr uint32_t cBreakpointOpcode = 0xA5;
    static constexpr int32_t cRegisterCount = 113;
    static constexpr int32_t cDebug_Accumulator = 1;
    static constexpr int32_t cDebug_PC = 2;
    static constexpr int32_t cDebug_Substitution = 3;
    static constexpr int32_t cDebug_PortMode = 4;
    static constexpr uint32_t cInstructionMemoryPort = 10;
    static constexpr uint8_t cProgramMemoryInternalBit = 0x40;

    explicit TKorvo_Base_51(uint8_t AProcessorKind);

    // The name and the SFR address (0 for a register not read through one) of a register.
    static QString RegisterName(TRegister ARegister);
    static uint8_t SfrAddress(TRegister ARegister);
    static int32_t RegisterWidth(TRegister ARegister);

    // ---- Own virtual operations ----
    virtual bool IsProgramMemoryExternal();
    virtual uint8_t ReadRomSize();
    // Bits, direct bytes and internal RAM, one buffer element per address of the list
    // (bit addresses; direct addresses; internal RAM addresses, direct below 0x80 and
    // indirect through R0 from 0x80).
    using TAddresses = std::vector<uint8_t>;
    virtual void ReadBits(uint32_t* ABuffer, const TAddresses& AAddresses);
    virtual void WriteBits(const uint32_t* ABuffer, const TAddresses& AAddresses);
    virtual void ReadDirect(uint32_t* ABuffer, const TAddresses& AAddresses);
    virtual void WriteDirect(const uint32_t* ABuffer, const TAddresses& AAddresses);
    virtual void ReadInternalData(uint32_t* ABuffer, const TAddresses& AAddresses);
    virtual void WriteInternalData(const uint32_t* ABuffer, const TAddresses& AAddresses);
    virtual TRegisterArray GetListedRegisters() { return {}; }
    virtual TRegisterArray GetTestedRegisters() { return {}; }
    virtual uint32_t GetTestedMemorySpaces() { return 0; }
    virtual bool IsPortSpace(int32_t ASpace) { return ASpace == 0 || (ASpace >= 8 && ASpace <= 11); }
    virtual uint32_t GetPortReadMode(int32_t ASpace) {
        (void)ASpace;
        return 0;
    }
    virtual uint32_t GetPortWriteMode(int32_t ASpace) {
        (void)ASpace;
        return 0;
    }
    virtual uint16_t ReadDPTR();
    virtual void WriteDPTR(uint16_t AValue);

    // ---- Hooks ----
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- IKorvoDriver ----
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
    LongBool RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address, uint32_t Replaced) override;
    uint32_t GetMemorySpaceWidth(int32_t Space) override;
    int64_t GetMemorySpaceSize(int32_t Space) override;
    TMemoryKind GetMemorySpaceKind(int32_t Space) override;
    QString GetMemorySpaceName(int32_t Space) override;
    QString GetMemorySpaceShortName(int32_t Space) override;
    int32_t GetMemorySpaceCount() override { return 12; }
    int32_t GetMemorySpace_Program() override { return 0; }
    // One byte or bit per element. False without a JTAG channel, for a space outside 0 to
    // 11 and for a range outside a space's size (the internal spaces wrap as the core's
    // addressing does). Reads of a running core leave it running; writes leave it paused.
    LongBool ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) override;
    LongBool RunDiagnostic() override { return RunSelfTest() ? -1 : 0; }
    bool HasSelfTest() noexcept override { return true; }

    // ---- Self-test ----
    // Raises without a JTAG channel: nothing was tested.
    bool RunSelfTest();
    const QStringList& DiagnosticLines() const { return FDiagnosticLog.Lines(); }
    void SetDiagnosticSeed(std::optional<uint32_t> Seed) { FDiagnosticSeed = Seed; }

    // ---- The core's own moves ----
    const TRegisterArray& Registers();
    // The list position of a register, -1 when the variant does not list it.
    int32_t PositionOf(TRegister ARegister);
    void ExecuteInstruction(uint8_t AByte0, uint8_t AByte1 = 0, uint8_t AByte2 = 0);
    uint32_t ReadDebugRegister(int32_t AIndex);
    void WriteDebugRegister(int32_t AIndex, uint32_t AValue);
    uint8_t ReadDirectByte(uint8_t AAddress);
    void WriteDirectByte(uint8_t AAddress, uint8_t AValue);
    // The full save and restore; the accumulator save and restore share their nesting.
    void Save();
    void Restore();
    void Unwind();
    void SaveAccumulator();
    void RestoreAccumulator();
    int32_t SaveDepth() const { return FSave.Depth(); }
    bool PswHeld() const { return FPswHeld; }

protected:
    class TAccumulatorSave;

private:
    IKorvoDevice& Device();
    uint32_t ReadRegister(TRegister ARegister);
    void WriteRegister(TRegister ARegister, uint32_t AValue);
    bool Transfer(bool AWrite, int32_t ASpace, uint32_t* ABuffer, int64_t AAddress, int32_t ACount);
    bool PortTransfer(bool AWrite, uint32_t* ABuffer, int32_t ASpace, uint32_t AAddress, int32_t ACount);
    // A kept copy's answer for an SFR (Sfr) or internal RAM address, when the save keeps
    // that location.
    std::optional<uint8_t> KeptAt(uint8_t AAddress, bool ASfr) const;
    // A write to a kept location replaces the copy.
    void Kept(uint8_t AAddress, uint8_t AValue, bool ASfr);
    void WriteBack();
    bool RegisterTest(TSmallCoreSelfTest& ATest);
    bool MemoryTest(TSmallCoreSelfTest& ATest);
    template <class FBody> decltype(auto) WithinPswHeld(FBody&& Body);

    TRegisterArray FRegisters;
    bool FRegistersBuilt = false;
    TNestedSave FSave;
    // What the outermost save kept.
    bool FFullKept = false;
    uint8_t FKeptAccumulator = 0;
    uint8_t FKeptR0 = 0;
    uint8_t FKeptBank = 0;
    uint16_t FKeptDPTR = 0;
    uint8_t FKeptPSW = 0;
    uint16_t FKeptPC = 0;
    bool FPswHeld = false;
    // PSW's carry was used since the outermost save: its restore writes PSW back.
    bool FPswTouched = false;
    TSelfTestLog FDiagnosticLog;
    std::optional<uint32_t> FDiagnosticSeed;
};

// The MRW51 driver group: MRW51 (any other index), MRW52 (1), MRW52 Wishbone (2).
HRESULT MRW51_GetDriverCount(int32_t* Count) noexcept;
HRESULT MRW51_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
