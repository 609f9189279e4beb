// The MRW51 core: 39 registers, internal and external program memory (control bit 0x40
// chooses which the program space and the core use).
#pragma once

#include "benchware/MRW51/Korvo_51_Base.h"

namespace benchware {

class TKorvo_MRW51 : public TKorvo_Base_51 {
public:
    static constexpr uint8_t cProcessorKind = 62;
    static constexpr uint32_t cIdCode = 0x10401473;

    TKorvo_MRW51()
        : TKorvo_Base_51(cProcessorKind) {}

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW51A_D"); }
    QString GetDeviceDisplayName() override { return QStringLiteral("MRW51A"); }
    QString GetFamilyName() override { return QStringLiteral("MRW51"); }
    TRegisterArray GetListedRegisters() override;
    TRegisterArray GetTestedRegisters() override;
    uint32_t GetTestedMemorySpaces() override { return 0xF3F; }
    uint32_t GetPortReadMode(int32_t ASpace) override;
    uint32_t GetPortWriteMode(int32_t ASpace) override;
};

} // namespace benchware
