// The MRW165A core: ports and TRIS A to C, 512 words of program memory, one bank: 24 physical bytes, 32
// logical.
#pragma once

#include "benchware/MRW165/Korvo_Base165_Object.h"

namespace benchware {

class TKorvo_MRW165A : public TAbstractKorvo_Base165 {
public:
    static constexpr uint8_t cProcessorKind = 57;
    static constexpr uint32_t cIdCode = 0x11001473;

    TKorvo_MRW165A()
        : TAbstractKorvo_Base165(cProcessorKind) {}

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW165A_D"); }
    QString GetDeviceDisplayName() override { return QStringLiteral("MRW165A"); }
    uint32_t GetRegisterMask() override { return 0x71FF; }
    int32_t GetKorvoRegisterWidth(int32_t AIndex) override;
    void ReadLogicalDataImage(TDataImage& AImage) override;
    void WriteLogicalDataImage(const TDataImage& AImage) override;

protected:
    int32_t PhysicalDataSize() const override { return 24; }
    int32_t LogicalDataSize() const override { return 32; }
    int32_t ProgramSize() const override { return 512; }
};

} // namespace benchware
