// The devices view's server module: what the host starts under the name "Gatecraft". It
// starts and stops the workbench, hands it the host's notifications and drives its polling
// from the host's idle calls.
#pragma once

#include <memory>

#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace gatecraft {

class TDeviceHolderRacks;
class TInstalledWorkbenchCommands;

class TGatecraftModule : public TServerModule {
public:
    explicit TGatecraftModule(const InterfacePtr<IClient>& AClient);
    ~TGatecraftModule() override;

    void ApplicationIdle() override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void FlushOptions() override;
    void ReloadOptions() override;

    // The module keeps one devices-view document: a second request returns it.
    InterfacePtr<IServerDocument> CreateDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                           bool AShowInTree) override;

protected:
    // The devices view's commands and their state queries.
    void RegisterCommands() override;
    // "General" and "FirmwareUpdates": the devices view's pages in the preferences dialog.
    void RegisterOptionsPages() override;
    // The devices view: the document of kind "GATECRAFT", shown in a devices-view window.
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& AKind, const QString& AFileName) override;

private:
    // Starts the workbench and lets it take the soft instruments out of their rack before
    // their devices let go of their resources.
    void StartWorkbench();
    void StopWorkbench();
    // What the destructor undoes; also run when the construction fails.
    void Teardown();
    // The commands of the devices view; made first, so that the racks and views find them.
    std::unique_ptr<TInstalledWorkbenchCommands> FCommands;
    // The instrument racks of soft devices, board controllers and hard devices, shown by
    // the host as panels; they live as long as the module.
    std::unique_ptr<TDeviceHolderRacks> FRacks;
    std::vector<InterfacePtr<IServerView>> FRackViews;
};

} // namespace gatecraft
