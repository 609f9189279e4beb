// The crosspoint switch's driver: its identity, its two registers (the width of the select
// codes and the select codes themselves) and its panel in the Instrument Rack.
#pragma once

#include "benchware/framework/Rt_RackInstrument.h"

namespace benchware {

class TKorvo_CrosspointSwitch : public TRackInstrument {
public:
    uint32_t GetIdCode() override { return 0x1006C473; }
    QString GetDeviceName() override { return QStringLiteral("CROSSPOINT_SWITCH"); }
    QString GetFamilyName() override { return QStringLiteral("CROSSPOINT_SWITCH"); }
    QString GetFamilyDescription() override { return QStringLiteral("Crosspoint Switch Modules"); }
    int32_t GetProcessorRegisterCount() override { return 2; }
    QString GetProcessorRegisterName(int32_t Index) override;
    // Register 1 is as wide as register 0 said when the panel was made (0 before).
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    TInstrumentViewClass GetInstrumentViewClass() override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    int32_t MuxesValueWidth = 0;
};

// Lets the panel re-read its configuration from the design before the rack re-measures it.
class TCrosspointSwitchInstrumentView : public TDynamicallyUpdatedRackInstrumentView {
public:
    using TDynamicallyUpdatedRackInstrumentView::TDynamicallyUpdatedRackInstrumentView;
    void UpdateInstrumentSize() override;
};

// The crosspoint switch's group of the driver table.
HRESULT CrosspointSwitchDriverCount(int32_t* Count) noexcept;
HRESULT CreateCrosspointSwitchDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
