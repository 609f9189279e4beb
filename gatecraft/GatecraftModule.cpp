/*
 * Connects the racks and the Korvo workbench to the host's client for as long as the module lives.
 * The constructor registers the rack views and starts the workbench if the client is already
 * initialised; otherwise the startup notification starts it. Notifications go to the workbench,
 * then the racks, then the open documents. The workbench is stopped at application shutdown or,
 * failing that, by Teardown, so methods that need it look it up at each use and cope with its
 * absence.
 */
#include "gatecraft/GatecraftModule.h"

#include "gatecraft/firmware/Form_FPGAPrefs_FirmwareUpdates.h"
#include "gatecraft/forms/Form_InstrumentHolder.h"
#include "gatecraft/forms/Form_KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/StartupScan.h"
#include "gatecraft/commands/WorkbenchCommands.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"

namespace gatecraft {

namespace {

// Asking for the names of an ID code makes the device manager load its device data now,
// during start-up, rather than at the first scan.
void PreloadDeviceData() {
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager())
        manager->GetDeviceNamesForIdCode(0x0BADC0DE);
}

// The "General" page edits the workbench's preferences and is locked while its flows run;
// without a workbench there is nothing to edit.
InterfacePtr<IOptionsPage> CreateGeneralPage() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences;
    if (!workbench || !Supports(workbench->Preferences(), preferences)) return nullptr;
    return InterfacePtr<IOptionsPage>(
        new TOptionsPage(new TFPGAPrefsForm_General(preferences, workbench->ProcessFlowRunner())));
}

// Ignores case, so it matches a requested kind in any spelling as well as the upper-case kind that
// DoCreateDocument stores.
bool IsDevicesViewKind(const QString& AKind) {
    return AKind.compare(QStringLiteral("GATECRAFT"), Qt::CaseInsensitive) == 0;
}

} // namespace

TGatecraftModule::TGatecraftModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("Gatecraft"))
    , FCommands(std::make_unique<TInstalledWorkbenchCommands>()) {
    SetGatecraftModule(static_cast<IServerModuleImpl*>(this));
    try {
        FRacks = std::make_unique<TDeviceHolderRacks>();
        for (TDeviceHolderForm* rack : FRacks->All()) {
            const InterfacePtr<IServerView> view(new TServerPanelView(rack->GetRackPanelName(), rack));
            // The module keeps its own references so that Teardown can withdraw exactly these
            // views from the client.
            FRackViews.push_back(view);
            AddServerView(view);
            if (AClient) AClient->AddServerView(view);
        }
        // A client that is already initialised may have sent its startup notification before this
        // module existed, so the workbench is not left waiting for it.
        if (AClient && AClient->IsInitialized()) StartWorkbench();
    } catch (...) {
        // The destructor does not run for a module that failed to start: what it would
        // undo goes now, while the client is still there, and not at the program's exit.
        Teardown();
        throw;
    }
}

// Serves both the destructor and a failed constructor, so it copes with a module that is partly
// built: the view list may be empty and the workbench may not have been started. The client gives
// up the views before the workbench stops.
void TGatecraftModule::Teardown() {
    SetGatecraftModule(nullptr);
    if (FClient)
        for (const auto& view : FRackViews)
            FClient->RemoveServerView(view);
    FRackViews.clear();
    StopWorkbench();
}

void TGatecraftModule::StartWorkbench() {
    StartKorvoWorkbench();
    // Lets the racks remove the panels of soft devices before the workbench releases those
    // devices.
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
        workbench->SetBeforeSoftDevicesReleased([this] {
            if (FRacks) FRacks->HideSoftDevicePanels();
        });
}

TGatecraftModule::~TGatecraftModule() {
    Teardown();
    // The JTAG hardware is released last, after Teardown has let the workbench go.
    ReleaseJTagHardware();
}

void TGatecraftModule::StopWorkbench() {
    // The callback captures this module, so it is cleared before the release; a workbench kept
    // alive by another reference could otherwise call into a module that is gone.
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
        workbench->SetBeforeSoftDevicesReleased(nullptr);
    ReleaseKorvoWorkbench();
}

void TGatecraftModule::ApplicationIdle() {
    TServerModule::ApplicationIdle();
    // The workbench polls before the racks tick, so the views' idle work follows any change the
    // poll brought.
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench()) workbench->PollIfDue();
    if (FRacks) FRacks->IdleTick();
}

void TGatecraftModule::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IViewNotification> view;
    // -1 marks a notification that is not a view notification, so the comparisons with startup and
    // shutdown codes fail for it.
    const int32_t viewCode = Supports(ANotification, view) ? view->GetCode() : -1;
    if (viewCode == cApplicationStartupComplete) {
        if (FRacks) FRacks->HidePanels();
        // Started before the notification is passed on below, so the new workbench receives the
        // startup notification as well.
        StartWorkbench();
        PreloadDeviceData();
    }
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
        workbench->HandleKorvoWorkbenchNotification(ANotification);
    if (FRacks) FRacks->HandleNotification(ANotification);
    for (const auto& document : FDocuments)
        document->NotifyViews(ANotification);
    InterfacePtr<IKorvoNotification> korvo;
    if (Supports(ANotification, korvo) && korvo->GetCode() == cKorvoHardDeviceUserChange)
        if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench()) {
            // The hard device the user changed is the flow runner's current one.
            InterfacePtr<IDeviceLink> link;
            const InterfacePtr<IProcessFlowRunner> runner = workbench->ProcessFlowRunner();
            // The runner's device is searched for among the hard devices of each port; the port
            // that holds it is told that both its hard and soft chains changed. Without a runner
            // or a current device nothing is sent.
            if (runner && Supports(runner->GetCurrentHardDevice(), link))
                for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
                    const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
                    for (int32_t i = 0; port && i < port->GetHardDeviceCount(); ++i)
                        if (port->GetHardDevice(i) == link)
                            workbench->NotifyPortChainsChanged(port,
                                                               TChannelSet{eChannel_Hard, eChannel_Soft});
                }
        }
    if (viewCode == cApplicationShutdownStarted && FRacks) FRacks->HidePanels();
    if (viewCode == cApplicationShutdownStarted)
        if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench()) {
            // Soft devices are released while the callback is still set, because StopWorkbench
            // clears it and the racks would then not be told to hide those panels. By this point
            // the workbench, racks and documents have already received the shutdown notification.
            workbench->ReleaseSoftDevices();
            StopWorkbench();
        }
}

void TGatecraftModule::RegisterCommands() {
    RegisterWorkbenchCommands(*CommandLauncher(), *FCommands);
}

void TGatecraftModule::RegisterOptionsPages() {
    RegisterOptionsPage(QStringLiteral("General"), CreateGeneralPage);
    RegisterOptionsPage(QStringLiteral("FirmwareUpdates"), CreateOptionsPage<TFPGAPrefsForm_FirmwareUpdates>);
}

void TGatecraftModule::FlushOptions() {
    // The base class handles its own options first; the workbench's general options are saved
    // separately, and skipped when there is no workbench.
    TServerModule::FlushOptions();
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
        workbench->SaveGeneralOptions();
}

void TGatecraftModule::ReloadOptions() {
    TServerModule::ReloadOptions();
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
        workbench->LoadGeneralOptions();
}

// When a devices view is already open, the file name and the tree flag of the new request are not
// used.
InterfacePtr<IServerDocument>
TGatecraftModule::CreateDocumentShowOrHide(const QString& AKind, const QString& AFileName, bool AShowInTree) {
    // The devices view is one document: an open one is handed out again.
    if (IsDevicesViewKind(AKind))
        for (int32_t i = 0; i < GetDocumentCount(); ++i)
            if (const InterfacePtr<IServerDocument> document = GetDocuments(i);
                document && IsDevicesViewKind(document->GetKind()))
                return document;
    return TServerModule::CreateDocumentShowOrHide(AKind, AFileName, AShowInTree);
}

InterfacePtr<IServerDocument> TGatecraftModule::DoCreateDocument(const QString& AKind,
                                                                 const QString& AFileName) {
    if (!IsDevicesViewKind(AKind)) return TServerModule::DoCreateDocument(AKind, AFileName);
    AddStartupMessage(QStringLiteral("Creating Devices View"));
    // The window factory is set before the document is made, so it is in place whenever the
    // document needs its window.
    SetDevicesViewWindowFactory(
        [] { return static_cast<IKorvoDevicesViewWindow*>(new TKorvoWorkbenchForm); });
    // Unlike the methods that skip their work without a workbench, this one asks for it to be
    // ensured, since the document is built on its services.
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = EnsureKorvoWorkbench();
    // The workbench object also serves the units around it; within this module it is one class.
    auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench.Get());
    return TServerDocument::Make<TKorvoWorkspaceDocument>(
        InterfacePtr<IServerModule>(static_cast<IServerModuleImpl*>(this)), AFileName, AKind.toUpper(),
        services);
}

} // namespace gatecraft

// The exported entry point through which the host obtains the module. It is noexcept, so a failure
// has to be reported through the HRESULT; an exception that escaped would end the program.
RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<gatecraft::TGatecraftModule>(AClient, AServerModule);
}
