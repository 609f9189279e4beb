// The rack of the hard devices' instruments.
#pragma once

#include "gatecraft/forms/Form_DeviceHolder.h"

namespace gatecraft {

class TPhysicalDeviceHolderForm : public TDeviceHolderForm {
public:
    explicit TPhysicalDeviceHolderForm(QWidget* AOwner = nullptr);

    int32_t GetDeviceCount() override;
    InterfacePtr<IDeviceLink> GetDevice(int32_t AIndex) override;
    QString GetRackPanelName() override { return QStringLiteral("PhysicalDevicePanel"); }
};

} // namespace gatecraft
