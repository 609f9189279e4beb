// The driver of the terminal instrument: its identity, its three 8-bit registers (the
// character offered, the character handed over, and the handshake status) and its panel.
#pragma once

#include "benchware/framework/Rt_RackInstrument.h"

namespace benchware {

class TKorvo_Terminal : public TRackInstrument {
public:
    uint32_t GetIdCode() override { return 0x1006B473; }
    QString GetDeviceName() override { return QStringLiteral("TERMINAL"); }
    QString GetFamilyName() override { return QStringLiteral("TERMINAL"); }
    QString GetFamilyDescription() override { return QStringLiteral("Terminal Window Modules"); }
    int32_t GetProcessorRegisterCount() override { return 3; }
    QString GetProcessorRegisterName(int32_t Index) override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;
};

// The terminal's group of the driver table.
HRESULT TerminalDriverCount(int32_t* Count) noexcept;
HRESULT CreateTerminalDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
