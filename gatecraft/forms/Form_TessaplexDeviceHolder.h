// The rack of the board controllers' instruments.
#pragma once

#include "gatecraft/forms/Form_DeviceHolder.h"

namespace gatecraft {

class TTessaplexDeviceHolderForm : public TDeviceHolderForm {
public:
    explicit TTessaplexDeviceHolderForm(QWidget* AOwner = nullptr);

    int32_t GetDeviceCount() override;
    InterfacePtr<IDeviceLink> GetDevice(int32_t AIndex) override;
    QString GetRackPanelName() override { return QStringLiteral("TessaplexDevicePanel"); }
};

} // namespace gatecraft
