// The MRW52 cores: 33 registers (36 with the Wishbone interface's), external program
// memory only.
#pragma once

#include "benchware/MRW51/Korvo_51_Base.h"

namespace benchware {

class TKorvo_MRW52 : public TKorvo_Base_51 {
public:
    static constexpr uint8_t cProcessorKind = 63;
    static constexpr uint32_t cIdCode = 0x10409473;

    TKorvo_MRW52()
        : TKorvo_MRW52(cProcessorKind) {}

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW52A_D"); }
    QString GetDeviceDisplayName() override { return QStringLiteral("MRW52A"); }
    QString GetFamilyName() override { return QStringLiteral("MRW52"); }
    TRegisterArray GetListedRegisters() override;
    TRegisterArray GetTestedRegisters() override;
    uint32_t GetTestedMemorySpaces() override { return 0x33F; }
    uint32_t GetPortReadMode(int32_t ASpace) override;
    uint32_t GetPortWriteMode(int32_t ASpace) override;
    // The program memory is the external one, space 0: the spaces of the MRW51's internal
    // and external program memories hold nothing here, whatever ROMSIZE says, so that a
    // memory view shows them empty rather than failing to read them.
    int64_t GetMemorySpaceSize(int32_t Space) override {
        return Space == cSpace_InternalProgram || Space == cSpace_ExternalProgram
                   ? 0
                   : TKorvo_Base_51::GetMemorySpaceSize(Space);
    }

protected:
    static constexpr int32_t cSpace_InternalProgram = 10;
    static constexpr int32_t cSpace_ExternalProgram = 11;

    explicit TKorvo_MRW52(uint8_t AProcessorKind)
        : TKorvo_Base_51(AProcessorKind) {}
};

class TKorvo_MRW52_Wishbone : public TKorvo_MRW52 {
public:
    static constexpr uint8_t cProcessorKind = 64;
    static constexpr uint32_t cIdCode = 0x1040A473;

    TKorvo_MRW52_Wishbone()
        : TKorvo_MRW52(cProcessorKind) {}

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW52B_WD"); }
    QString GetDeviceDisplayName() override { return QStringLiteral("MRW52B_W"); }
    TRegisterArray GetListedRegisters() override;
    uint32_t GetTestedMemorySpaces() override { return 0x17; }
};

} // namespace benchware
