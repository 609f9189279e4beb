/*
 * Fills the board controllers' rack by asking the workbench for the count and for the device at an
 * index at every call; without a workbench the rack is empty.
 */
#include "gatecraft/forms/Form_TessaplexDeviceHolder.h"

#include "gatecraft/model/KorvoWorkbench.h"

namespace gatecraft {

TTessaplexDeviceHolderForm::TTessaplexDeviceHolderForm(QWidget* AOwner)
    : TDeviceHolderForm(QStringLiteral("Instrument Rack - Tessaplex Controllers"), AOwner) {
    setObjectName(QStringLiteral("TessaplexDeviceHolderForm"));
    // Called here because a base constructor would not reach this class's override.
    SetPanelName(GetRackPanelName());
}

int32_t TTessaplexDeviceHolderForm::GetDeviceCount() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetBoardDeviceCount() : 0;
}

InterfacePtr<IDeviceLink> TTessaplexDeviceHolderForm::GetDevice(int32_t AIndex) {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetBoardDevice(AIndex) : nullptr;
}

} // namespace gatecraft
