// The workbench on simulated boards, through the real JTAG library and its simulated cables,
// with the host and Gatecraft's module recording what reaches them. The host export through
// which the JTAG library finds the client lives in KorvoWorkbenchTest.cpp.
#pragma once

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/GatecraftInterfacesStubs.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

namespace gatecraft_testing {

using namespace gatecraft;

inline QString Codes(const QList<int32_t>& ACodes) {
    QStringList list;
    for (int32_t code : ACodes)
        list << QString::number(code);
    return list.join(u' ');
}

inline int32_t CodeOf(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotification> korvo;
    return Supports(ANotification, korvo) ? korvo->GetCode() : -1;
}

// The host as the workbench sees it: broadcasts and the views added and removed are
// recorded, options go to the real options store under the test's settings root.
class TRecordingClient : public TInterfacedObject<IClientStub> {
public:
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<ISoftDesignNotification> softDesign;
        if (Supports(ANotification, softDesign)) {
            for (int32_t i = 0; i < softDesign->GetBoardUniqueIdCount(); ++i)
                BoardFirmware << softDesign->GetBoardUniqueIds(i) + u'=' + softDesign->GetFirmwareVersions(i);
            return;
        }
        const int32_t code = CodeOf(ANotification);
        if (code < 0) return; // not a Korvo notification (the preferences announce themselves)
        Broadcast << code;
        InterfacePtr<IKorvoNotificationWithObject> withObject;
        if (code == cKorvoPortChainsChanged && Supports(ANotification, withObject))
            ChainsData << int32_t(static_cast<TKorvoPortChainsData*>(withObject->GetData())->Channels.Bits());
    }
    bool StartServer(const QString&) override { return true; }
    LongBool InRecoverySave() override { return 0; }
    LongBool IsInitialized() override { return -1; }
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString&) override { return nullptr; }
    // The device manager's forms ask for the host's font; the host substitutes none.
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        Use = false;
    }
    int32_t GetMainWindowHandle() override { return 0; }
    bool IsQuitting() override { return false; }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return FOptions; }
    // Processors' debugger panels arrive as views; no panel is shown.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    void AddServerView(const InterfacePtr<IServerView>& AView) override {
        Views << u'+' + AView->GetViewName();
    }
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override {
        Views << u'-' + AView->GetViewName();
    }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    // The BSDL reader's report is saved beside the board FPGA's BSDL file when no editor
    // holds that file open; none does here.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    // Instrument views listen to the host while they are shown; nothing is sent to them.
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>&) override {}
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>&) override {}
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    // Documents open and show through the test's hooks; without them there are none.
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override {
        return OnOpenDocument ? OnOpenDocument(AKind, AFileName) : nullptr;
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        if (OnShowDocument) OnShowDocument(ADocument);
    }
    // Web addresses and help topics go to the test's navigation system; none without one.
    InterfacePtr<INavigationSystem> GetNavigationSystem() override { return Navigation; }
    InterfacePtr<INavigationSystem> Navigation;
    std::function<InterfacePtr<IServerDocument>(const QString&, const QString&)> OnOpenDocument;
    std::function<void(const InterfacePtr<IServerDocument>&)> OnShowDocument;
    QList<int32_t> Broadcast;
    QList<int32_t> ChainsData;
    QStringList BoardFirmware; // board id=firmware version, as the soft-design notifications tell
    QStringList Views;

    void ClearRecords() {
        Broadcast.clear();
        ChainsData.clear();
        BoardFirmware.clear();
        Views.clear();
    }
    // The client lives as long as the process: each test starts with no records and none of
    // an earlier test's hooks.
    void Reset() {
        ClearRecords();
        Navigation = nullptr;
        OnOpenDocument = nullptr;
        OnShowDocument = nullptr;
    }

private:
    InterfacePtr<IOptionsManager> FOptions{new TOptionsManager};
};

// Gatecraft's own server module: records what reaches it and hands it on to the
// workbench as the real module does.
class TRecordingModule : public TServerModule {
public:
    explicit TRecordingModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Gatecraft")) {}
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        Received << CodeOf(ANotification);
        if (OnReceived) OnReceived(CodeOf(ANotification));
        if (const auto workbench = KorvoWorkbench())
            workbench->HandleKorvoWorkbenchNotification(ANotification);
    }
    QList<int32_t> Received;
    // Runs for each notification received, as a panel's handler would.
    std::function<void(int32_t)> OnReceived;
};

// One client for the process: the JTAG library's device manager takes it once, through the
// host export below, and keeps it.
inline TRecordingClient* TheClient() {
    static TRecordingClient* client = [] {
        auto* made = new TRecordingClient;
        made->_AddRef(); // lives as long as the process
        return made;
    }();
    return client;
}

// Chainwarden's ports, watched: what the workbench reads of itself while it rebuilds its
// port list.
class TWatchedPortSource : public TNonRefCountedObject<IKorvoPortSource> {
public:
    explicit TWatchedPortSource(std::function<void()> AWatch)
        : FWatch(std::move(AWatch)) {}
    bool ScanJTagPorts() override { return FInner->ScanJTagPorts(); }
    int32_t GetJTagPortCount() override { return FInner->GetJTagPortCount(); }
    InterfacePtr<IJtagPort> GetJTagPort(int32_t AIndex) override {
        FWatch();
        return FInner->GetJTagPort(AIndex);
    }

private:
    std::unique_ptr<IKorvoPortSource> FInner = MakeChainwardenPortSource();
    std::function<void()> FWatch;
};

// A devices view showing all the workbench's ports, with the focus the test sets.
class TWorkbenchTestContext : public TInterfacedObject<IKorvoWorkbenchContextStub> {
public:
    explicit TWorkbenchTestContext(IKorvoWorkbench_Internal* AWorkbench)
        : FWorkbench(AWorkbench) {}
    int32_t GetVisiblePortCount() override { return FWorkbench->GetKorvoPortCount(); }
    InterfacePtr<IKorvoPort> GetVisiblePort(int32_t AIndex) override {
        return FWorkbench->GetKorvoPort(AIndex);
    }
    int32_t GetVisibleBoardDeviceCount() override { return FWorkbench->GetBoardDeviceCount(); }
    InterfacePtr<IDeviceLink> GetVisibleBoardDevice(int32_t AIndex) override {
        return FWorkbench->GetBoardDevice(AIndex);
    }
    int32_t GetVisibleHardDeviceCount() override { return FWorkbench->GetHardDeviceCount(); }
    InterfacePtr<IDeviceLink> GetVisibleHardDevice(int32_t AIndex) override {
        return FWorkbench->GetHardDevice(AIndex);
    }
    int32_t GetVisibleSoftDeviceCount() override { return FWorkbench->GetSoftDeviceCount(); }
    InterfacePtr<IDeviceLink> GetVisibleSoftDevice(int32_t AIndex) override {
        return FWorkbench->GetSoftDevice(AIndex);
    }
    InterfacePtr<IKorvoPort> GetFocusedPort() override { return FocusedPort; }
    InterfacePtr<IDeviceLink> GetFocusedBoardDevice() override { return FocusedBoard; }
    InterfacePtr<IDeviceLink> GetFocusedHardDevice() override { return FocusedHard; }
    InterfacePtr<IDeviceLink> GetFocusedSoftDevice() override { return FocusedSoft; }
    InterfacePtr<IKorvoPort> GetSelectedDevicePort() override { return SelectedPort; }

    InterfacePtr<IKorvoPort> FocusedPort;
    InterfacePtr<IDeviceLink> FocusedBoard;
    InterfacePtr<IDeviceLink> FocusedHard;
    InterfacePtr<IDeviceLink> FocusedSoft;
    InterfacePtr<IKorvoPort> SelectedPort;

private:
    IKorvoWorkbench_Internal* FWorkbench;
};

// Soft devices added to the soft-device chain of a simulated board (the first unless
// another is named) for one test, as a new FPGA design puts them there.
class TAddedSoftDevices {
public:
    TAddedSoftDevices(const char* ANames, int32_t ACount, int32_t ABoard = 0)
        : FCount(ACount)
        , FBoard(ABoard) {
        const HMODULE simulator = GetModuleHandle(QString::fromLatin1(sim::TessaplexSimModuleName));
        FAdd = simulator ? reinterpret_cast<TTessaplexSim_AddSoftDevices>(
                               GetProcAddress(simulator, "TessaplexSim_AddSoftDevices"))
                         : nullptr;
        FRemove = simulator ? reinterpret_cast<TTessaplexSim_RemoveSoftDevices>(
                                  GetProcAddress(simulator, "TessaplexSim_RemoveSoftDevices"))
                            : nullptr;
        Added = FAdd && FRemove && FAdd(FBoard, ANames) == 0;
    }
    ~TAddedSoftDevices() {
        if (Added) FRemove(FBoard, FCount);
    }
    TAddedSoftDevices(const TAddedSoftDevices&) = delete;
    TAddedSoftDevices& operator=(const TAddedSoftDevices&) = delete;
    bool Added = false;

private:
    int32_t FCount;
    int32_t FBoard;
    TTessaplexSim_AddSoftDevices FAdd = nullptr;
    TTessaplexSim_RemoveSoftDevices FRemove = nullptr;
};

// The command group of type G in a set of commands, for tests that name a state query by
// its member.
template <class G> G& CommandGroup(TKorvoWorkbenchCommands& ACommands) {
    return std::get<G&>(std::tie(ACommands.Views, ACommands.Configuration, ACommands.Flows,
                                 ACommands.DeviceActions, ACommands.Diagnostics, ACommands.Firmware));
}

class KorvoWorkbenchOnSimBoards : public ::testing::Test {
protected:
    // Each test its own commands, which the forms and the workbench reach while it runs.
    std::unique_ptr<TInstalledWorkbenchCommands> InstalledCommands =
        std::make_unique<TInstalledWorkbenchCommands>();
    void Start(int ABoards, const QString& AModuleFolder = testing_support::SystemDir()) {
        Client->Reset();
        rt_device_testing::ForgetAllBindings();
        rt_device_testing::SetModuleFolderOverride(AModuleFolder);
        FSimulator = LoadLibrary(testing_support::SystemDir() + u'/' + sim::TessaplexSimModuleName);
        ASSERT_TRUE(FSimulator) << LastModuleError().toStdString();
        // The JTAG library keeps the simulator loaded for the process: the boards of an
        // earlier test are made afresh, from this test's configuration.
        ChangeBoards(ABoards);
        if (HasFatalFailure()) return;
        auto advance = reinterpret_cast<TTessaplexSim_AdvanceTime>(
            GetProcAddress(FSimulator, "TessaplexSim_AdvanceTime"));
        ASSERT_EQ(advance(0), 0);
        SetCableAttached = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(FSimulator, "TessaplexSim_SetCableAttached"));
        ASSERT_TRUE(SetCableAttached);
        SetClient(Client.Get());
        Module = new TRecordingModule(Client);
        FModuleRef = InterfacePtr<IServerModule>(static_cast<IServerModuleImpl*>(Module));
        SetGatecraftModule(FModuleRef.Get());
        Workbench = new TKorvoWorkbench(std::make_unique<TWatchedPortSource>([this] {
            if (!Workbench) return;
            RebuildPortCounts << Workbench->GetKorvoPortCount();
            RebuildSoftCounts << Workbench->GetSoftDeviceCount();
        }));
        SetKorvoWorkbench(InterfacePtr<IKorvoWorkbench_Internal>(Workbench));
    }
    void TearDown() override {
        // The JTAG library keeps its devices, and the names chosen for them, for the whole
        // process: the tests after this one find them named as this one found them.
        for (const auto& [device, name] : FNamesFound)
            device->UpdateWithPreferredDeviceName(name);
        FNamesFound.clear();
        // Going off line lets the JTAG library release its cables.
        if (Workbench && Workbench->Preferences()->GetLive()) Workbench->Preferences()->SetLive(false);
        SetKorvoWorkbench(nullptr);
        Workbench = nullptr;
        SetGatecraftModule(nullptr);
        FModuleRef = nullptr;
        SetClient(nullptr);
        Client->Reset();
        rt_device_testing::SetModuleFolderOverride(QString());
        if (FSimulator) FreeLibrary(FSimulator);
    }
    // ABoards boards in place of those there, each as at power-up, as if the boards were
    // swapped while the program is off line.
    void ChangeBoards(int ABoards) {
        qputenv(sim::SimBoardsVariable, QByteArray::number(ABoards));
        auto resetBoards = reinterpret_cast<TTessaplexSim_ResetBoards>(
            GetProcAddress(FSimulator, "TessaplexSim_ResetBoards"));
        ASSERT_TRUE(resetBoards);
        ASSERT_EQ(resetBoards(), 0);
    }
    void GoLive() {
        Workbench->Preferences()->SetLive(true);
        ASSERT_TRUE(Workbench->Preferences()->GetLive());
        if (FNamesFound.empty()) RememberNamesFound();
    }
    // The board's FPGA switched to the generic device, as a user switches it, for tests of
    // what the devices view does with a hard device no driver of its own drives.
    void UseGenericBoardFpgas() {
        for (int32_t p = 1; p < Workbench->GetKorvoPortCount(); ++p) {
            const InterfacePtr<IKorvoPort> port = Workbench->GetKorvoPort(p);
            InterfacePtr<IDeviceLink_Hard> fpga;
            if (port->GetHardDeviceCount() > 0 && Supports(port->GetHardDevice(0), fpga))
                fpga->SetDeviceNameAndLink(QStringLiteral("GenericDevice"));
        }
    }
    void Poll() {
        Workbench->PollWorkbench();
        ASSERT_TRUE(Workbench->PollDue());
        Workbench->PollIfDue();
    }
    std::vector<IKorvoPort*> Ports() {
        std::vector<IKorvoPort*> ports;
        for (int32_t i = 0; i < Workbench->GetKorvoPortCount(); ++i)
            ports.push_back(Workbench->GetKorvoPort(i).Get());
        return ports;
    }
    void ClearRecords() {
        Client->ClearRecords();
        Module->Received.clear();
    }

    InterfacePtr<TRecordingClient> Client{TheClient()};
    TRecordingModule* Module = nullptr;
    TKorvoWorkbench* Workbench = nullptr;
    TTessaplexSim_SetCableAttached SetCableAttached = nullptr;
    QList<int32_t> RebuildPortCounts;
    QList<int32_t> RebuildSoftCounts;

private:
    void RememberNamesFound() {
        // Without the JTAG library there are no names to keep.
        if (!GetModuleHandle(QString::fromLatin1(cChainwardenFileName))) return;
        for (int32_t p = 0; p < GetJTagPortCount(); ++p) {
            const InterfacePtr<IJtagPort> port = GetJTagPort(p);
            if (!port) continue;
            for (const InterfacePtr<IJTagChannel>& channel :
                 {port->GetJTagChannel_Board(), port->GetJTagChannel_Hard(), port->GetJTagChannel_Soft()})
                for (int32_t d = 0; channel && d < channel->GetDeviceCount(); ++d)
                    if (const InterfacePtr<IJTagDevice> device = channel->GetDevice(d))
                        FNamesFound.emplace_back(device, device->GetCurrentDeviceName());
        }
    }

    HMODULE FSimulator = nullptr;
    InterfacePtr<IServerModule> FModuleRef;
    std::vector<std::pair<InterfacePtr<IJTagDevice>, QString>> FNamesFound;
};

} // namespace gatecraft_testing
