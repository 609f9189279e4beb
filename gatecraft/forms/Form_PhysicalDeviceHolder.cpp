/*
 * Fills the hard devices' rack by asking the workbench for the count and for the device at an
 * index at every call, so an absent workbench gives an empty rack.
 */
#include "gatecraft/forms/Form_PhysicalDeviceHolder.h"

#include "gatecraft/model/KorvoWorkbench.h"

namespace gatecraft {

TPhysicalDeviceHolderForm::TPhysicalDeviceHolderForm(QWidget* AOwner)
    : TDeviceHolderForm(QStringLiteral("Instrument Rack - Hard Devices"), AOwner) {
    setObjectName(QStringLiteral("PhysicalDeviceHolderForm"));
    // Called here because a base constructor would not reach this class's override.
    SetPanelName(GetRackPanelName());
}

int32_t TPhysicalDeviceHolderForm::GetDeviceCount() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetHardDeviceCount() : 0;
}

InterfacePtr<IDeviceLink> TPhysicalDeviceHolderForm::GetDevice(int32_t AIndex) {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetHardDevice(AIndex) : nullptr;
}

} // namespace gatecraft
