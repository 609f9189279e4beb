// The MRW165B core: ports and TRIS A to C, 2048 words of program memory, four banks: 72 physical bytes, 128
// logical.
#pragma once

#include "benchware/MRW165/Korvo_Base165_Object.h"

namespace benchware {

// Has no image code of its own: the four-bank layout comes from the base's banked helpers.
class TKorvo_MRW165B : public TAbstractKorvo_Base165 {
public:
    static constexpr uint8_t cProcessorKind = 58;
    static constexpr uint32_t cIdCode = 0x11002473;

    TKorvo_MRW165B()
        : TAbstractKorvo_Base165(cProcessorKind) {}

    uint32_t GetIdCode() override { return cIdCode; }
    QString GetDeviceName() override { return QStringLiteral("MRW165B_D"); }
    QString GetDeviceDisplayName() override { return QStringLiteral("MRW165B"); }
    // Bits 0 to 8 select W to PORTC and bits 12 to 14 TRISA to TRISC, in the order of the base's
    // register names.
    uint32_t GetRegisterMask() override { return 0x71FF; }
    int32_t GetKorvoRegisterWidth(int32_t AIndex) override;
    void ReadLogicalDataImage(TDataImage& AImage) override { ReadBankedImage(AImage); }
    void WriteLogicalDataImage(const TDataImage& AImage) override { WriteBankedImage(AImage); }

protected:
    // 4 banks of 16 bytes and 8 shared ones, matching the 72-byte buffers of the banked helpers.
    int32_t PhysicalDataSize() const override { return 72; }
    int32_t LogicalDataSize() const override { return 128; }
    int32_t ProgramSize() const override { return 2048; }
};

} // namespace benchware
