// The devices view's server module: what the host starts under the name "Gatecraft". It
// starts and stops the workbench, hands it the host's notifications and drives its polling
// from the host's idle calls.
#pragma once

#include "rtl/plugin/RT_ServerImplementation.h"

namespace gatecraft {

class TGatecraftModule : public TServerModule {
public:
    explicit TGatecraftModule(const InterfacePtr<IClient>& AClient);
    ~TGatecraftModule() override;

    void ApplicationIdle() override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void FlushOptions() override;
    void ReloadOptions() override;

protected:
    // "General" and "FirmwareUpdates": the devices view's pages in the preferences dialog.
    void RegisterOptionsPages() override;
};

} // namespace gatecraft
