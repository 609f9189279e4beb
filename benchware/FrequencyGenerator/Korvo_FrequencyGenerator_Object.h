// The driver of the single-channel frequency generator instrument: its identity, its two
// registers (the main divider and the control word) and its rack panel.
#pragma once

#include "benchware/framework/Rt_RackInstrument.h"

namespace benchware {

class TKorvo_FrequencyGenerator : public TRackInstrument {
public:
    explicit TKorvo_FrequencyGenerator(QString Name = QStringLiteral("CLKGEN"))
        : FName(std::move(Name)) {}

    uint32_t GetIdCode() override { return 0x10020473; }
    QString GetDeviceName() override { return FName; }
    QString GetFamilyName() override { return QStringLiteral("CLKGEN"); }
    QString GetFamilyDescription() override { return QStringLiteral("Single-Channel Frequency Generator"); }
    int32_t GetProcessorRegisterCount() override { return 2; }
    QString GetProcessorRegisterName(int32_t Index) override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

private:
    QString FName;
};

// The generator's group of the driver table.
HRESULT FrequencyGeneratorDriverCount(int32_t* Count) noexcept;
HRESULT CreateFrequencyGeneratorDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
