/*
 * Supplies the crosspoint switch's driver to the driver table and describes its two registers to
 * the framework. Making the panel also settles the width of the second register: the new form
 * reads the first register, and the value is kept in the driver. GetProcessorRegisterWidth then
 * reports that value for the select codes, which have width 0 until it is set.
 */
#include "benchware/CrosspointSwitch/Korvo_CrosspointSwitch_Object.h"

#include "benchware/CrosspointSwitch/Form_CrosspointSwitch.h"
#include "benchware/framework/KorvoDriverTable.h"

namespace benchware {

namespace {

constexpr int32_t cRegisterMuxesLength = 0;
constexpr int32_t cRegisterMuxesValue = 1;

// Counting and creating both work from this one table, so the two agree on the valid local
// indexes.
const TDriverMaker cCrosspointDrivers[] = {
    [] { return MakeDriver<TKorvo_CrosspointSwitch>(); },
};

} // namespace

QString TKorvo_CrosspointSwitch::GetProcessorRegisterName(int32_t Index) {
    switch (Index) {
    case cRegisterMuxesLength:
        return QStringLiteral("Muxes_Length");
    case cRegisterMuxesValue:
        return QStringLiteral("Muxes_Value");
    default:
        return QString();
    }
}

uint32_t TKorvo_CrosspointSwitch::GetProcessorRegisterWidth(int32_t Index) {
    switch (Index) {
    case cRegisterMuxesLength:
        return 16;
    case cRegisterMuxesValue:
        // A negative width would convert to a huge unsigned one, so it is reported as 0.
        return uint32_t(std::max(MuxesValueWidth, 0));
    default:
        return 0;
    }
}

TInstrumentViewClass TKorvo_CrosspointSwitch::GetInstrumentViewClass() {
    return &MakeInstrumentView<TCrosspointSwitchInstrumentView>;
}

std::unique_ptr<TInstrumentForm> TKorvo_CrosspointSwitch::CreateInstrumentForm() {
    IKorvoDevice* device = GetKorvoDevice().Get();
    auto form = std::make_unique<TCrosspointSwitchForm>(device);
    if (device) form->setWindowTitle(QStringLiteral("JTAG Index: %1").arg(device->JTagIndex()));
    MuxesValueWidth = int32_t(form->GetProcessorRegisterValue(cRegisterMuxesLength));
    return form;
}

void TCrosspointSwitchInstrumentView::UpdateInstrumentSize() {
    // Rebuilding the rows can change the panel's height, so this must precede the base class's
    // step, which runs even without a crosspoint form.
    if (auto* form = dynamic_cast<TCrosspointSwitchForm*>(InstrumentForm())) form->RefreshConfiguration();
    TDynamicallyUpdatedRackInstrumentView::UpdateInstrumentSize();
}

HRESULT CrosspointSwitchDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cCrosspointDrivers, Count);
}

HRESULT CreateCrosspointSwitchDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cCrosspointDrivers, LocalIndex, Driver);
}

} // namespace benchware
