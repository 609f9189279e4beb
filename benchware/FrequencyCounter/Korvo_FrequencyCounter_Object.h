// The driver of the dual-channel frequency counter instrument: its identity, its three
// registers (the two channel counts, which take the gate dividers, and the control byte)
// and its rack panel.
#pragma once

#include "benchware/framework/Rt_RackInstrument.h"

namespace benchware {

class TKorvo_FrequencyCounter : public TRackInstrument {
public:
    explicit TKorvo_FrequencyCounter(QString Name = QStringLiteral("FRQCNT2"))
        : FName(std::move(Name)) {}

    uint32_t GetIdCode() override { return 0x10042473; }
    QString GetDeviceName() override { return FName; }
    QString GetFamilyName() override { return QStringLiteral("FRQCNT2"); }
    QString GetFamilyDescription() override { return QStringLiteral("Dual-Channel Frequency Counter"); }
    int32_t GetProcessorRegisterCount() override { return 3; }
    QString GetProcessorRegisterName(int32_t Index) override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

private:
    QString FName;
};

// The counter's group of the driver table.
HRESULT FrequencyCounterDriverCount(int32_t* Count) noexcept;
HRESULT CreateFrequencyCounterDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
