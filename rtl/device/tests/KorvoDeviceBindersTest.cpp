#include <gtest/gtest.h>

#include <QFile>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/RT_Debugger.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

using device_testing::FakeControl;
using device_testing::SetChainwardenScript;
using device_testing::TModuleFolder;
using rt_device_testing::ModuleBindCount;
using testing_support::FakesDir;

namespace {

// A host client that counts server starts; starting a server may load a module, as the
// host does.
class TTestClient : public TInterfacedObject<IClientStub> {
public:
    bool StartServer(const QString& AModuleName) override {
        StartedServers << AModuleName;
        if (!ModuleToLoad.isEmpty()) LoadLibrary(ModuleToLoad);
        return true;
    }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }

    QStringList StartedServers;
    QString ModuleToLoad;
};

// Sets the module's client for the test's life.
class TClientScope {
public:
    TClientScope()
        : Client(new TTestClient) {
        SetClient(Client.Get());
    }
    ~TClientScope() { SetClient(nullptr); }
    TClientScope(const TClientScope&) = delete;
    TClientScope& operator=(const TClientScope&) = delete;
    TTestClient* operator->() const { return static_cast<TTestClient*>(Client.Get()); }

    InterfacePtr<IClient> Client;
};

int32_t ChainwardenCalls() {
    return FakeControl<int32_t (*)()>("Chainwarden.so", "FakeChainwarden_CallCount")();
}

// Answers every message box and keeps its text.
class TDialogLog {
public:
    TDialogLog() {
        FPrevious = SetDialogHook([this](TDialogRequest& ARequest) {
            Messages << ARequest.Msg;
            return int32_t(mrOk);
        });
    }
    ~TDialogLog() { SetDialogHook(FPrevious); }
    TDialogLog(const TDialogLog&) = delete;
    TDialogLog& operator=(const TDialogLog&) = delete;

    QStringList Messages;

private:
    TDialogHook FPrevious;
};

const char* const cTwoPortScript = "Record=Port|UniqueId=USB-0|Description=First cable\n"
                                   "Record=Port|UniqueId=USB-1|Description=Second cable\n";

const char* const cDeviceScript =
    "Record=Port|UniqueId=USB-0|Description=Cable\n"
    "Record=Device|Name=XC3S400|Vendor=Xilinx|Package=PQ208|IdCode=01414093|Supports=FPGA|Driver=True|Port=1|"
    "Chain=Hard\n"
    "Record=Device|Name=LC4256|Vendor=lattice|Supports=CPLD|Driver=True|Port=1|Chain=Hard\n"
    "Record=Device|Name=NODRIVER|Vendor=Xilinx|Supports=FPGA|Driver=False\n"
    "Record=Device|Name=MEMORY|Vendor=Xilinx|Supports=ShowViewer|Driver=True\n"
    "Record=Device|Name=ODDFPGA|Vendor=Acme|Supports=FPGA|Driver=True\n"
    "Record=Device|Name=CPU|Vendor=Varnox|Supports=PROC,ShowViewer|Driver=True|Port=1|Chain=Soft|UniqueId="
    "S1\n"
    "Record=Device|Name=BOARD|Vendor=Varnox|IdCode=00018473|Driver=True|Port=1|Chain=Board\n";

} // namespace

TEST(KorvoDeviceBinders, WithoutTheModulesEveryBinderAnswersItsDefaultAndTriesAgainNextTime) {
    TModuleFolder none(testing_support::MakeTempDir());
    TDialogLog dialogs;
    const uint64_t binds = ModuleBindCount();
    EXPECT_EQ(GetJTagPortCount(), 0);
    EXPECT_EQ(GetJTagPort(0), nullptr);
    EXPECT_NO_THROW(ScanJTagPorts());
    EXPECT_NO_THROW(ReleaseJtagPorts());
    EXPECT_NO_THROW(SetJTagTicks(5));
    EXPECT_NO_THROW(BeginDebugTrace());
    EXPECT_EQ(GetDeviceManager(), nullptr);
    EXPECT_EQ(ModuleBindCount() - binds, 7u) << "every call looks for the library again";
    EXPECT_FALSE(InstallLatestVarnoxUSBJTAGDriver());
    EXPECT_FALSE(IsLatestVarnoxUSBJTAGDriverInstalled());
    EXPECT_FALSE(UninstallOldVarnoxUSBJTAGDrivers());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(GetForgeling(), nullptr);
    EXPECT_FALSE(IsFPGADevice(u"XC3S400"_qs));
    TFPGAVendorKind kind = eFPGAVendor_Actel;
    EXPECT_FALSE(GetFPGAVendorKindFromLibRef(u"XC3S400"_qs, kind));
    EXPECT_EQ(kind, eFPGAVendor_Actel);
    EXPECT_FALSE(LoadVHDLSynthesis());
    EXPECT_FALSE(LoadHDLSynthesis());
    EXPECT_NO_THROW(UnLoadVHDLSynthesis());
}

TEST(KorvoDeviceBinders, ChainwardenIsLoadedOnceAndItsPortsAreFound) {
    TModuleFolder fakes(FakesDir());
    SetChainwardenScript(cTwoPortScript);
    const uint64_t binds = ModuleBindCount();
    EXPECT_EQ(GetJTagPortCount(), 2);
    EXPECT_EQ(ModuleBindCount() - binds, 1u);
    const InterfacePtr<IJtagPort> second = GetJTagPort(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetUniqueId(), u"USB-1"_qs);
    EXPECT_EQ(GetJTagPort(2), nullptr);
    EXPECT_EQ(ModuleBindCount() - binds, 1u) << "the handle is kept";

    EXPECT_EQ(GetJTagPortIndex(second.Get()), 1);
    const int32_t calls = ChainwardenCalls();
    EXPECT_EQ(GetJTagPortIndex(nullptr), -1);
    EXPECT_EQ(ChainwardenCalls(), calls) << "no call into the library for no port";

    // A port the library does not list: found nowhere after fetching every port once.
    SetChainwardenScript(cTwoPortScript);
    EXPECT_EQ(GetJTagPortIndex(second.Get()), -1);
    EXPECT_EQ(ChainwardenCalls(), calls + 3);

    EXPECT_NO_THROW(BeginDebugTrace()); // the library has no such export
    EXPECT_NO_THROW(AddDebugTraceMessage(u"x"_qs));
    SetJTagTicks(7);
    EXPECT_EQ(FakeControl<int32_t (*)()>("Chainwarden.so", "FakeChainwarden_Ticks")(), 7);
}

TEST(KorvoDeviceBinders, AFailingStatusOfTheLibraryIsRaised) {
    TModuleFolder fakes(FakesDir());
    const auto setFailure = FakeControl<void (*)(HRESULT)>("Chainwarden.so", "FakeChainwarden_SetFailure");
    setFailure(E_FAIL);
    try {
        GetJTagPortCount();
        ADD_FAILURE() << "no error raised";
    } catch (const ESafecallException& e) {
        EXPECT_EQ(e.Status(), E_FAIL);
    }
    EXPECT_THROW(GetDeviceManager(), ESafecallException);
    EXPECT_THROW(CompareIdCodes(1, 1), ESafecallException);
    setFailure(S_OK);
    EXPECT_TRUE(GetDeviceManager());
}

TEST(KorvoDeviceBinders, PlugwrightAnswersAndCallBacks) {
    TModuleFolder fakes(FakesDir());
    TDialogLog dialogs;
    const auto setResult = FakeControl<void (*)(int32_t)>("Plugwright.so", "FakePlugwright_SetResult");
    const auto setMessage = FakeControl<void (*)(const char*)>("Plugwright.so", "FakePlugwright_SetMessage");
    setMessage("");
    setResult(-1);
    EXPECT_TRUE(InstallLatestVarnoxUSBJTAGDriver());
    EXPECT_TRUE(IsLatestVarnoxUSBJTAGDriverInstalled());
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << "an empty message shows nothing";
    setResult(0);
    setMessage("Driver package not found");
    EXPECT_FALSE(UninstallOldVarnoxUSBJTAGDrivers());
    EXPECT_FALSE(IsLatestVarnoxUSBJTAGDriverInstalled());
    EXPECT_EQ(dialogs.Messages, QStringList{u"Driver package not found"_qs});
    const uint64_t binds = ModuleBindCount();
    EXPECT_FALSE(InstallLatestVarnoxUSBJTAGDriver());
    EXPECT_EQ(ModuleBindCount(), binds) << "a found export is kept";
    setMessage("");
}

TEST(KorvoDeviceBinders, FPGADevicesAndTheirVendorsThroughTheDeviceManager) {
    TModuleFolder fakes(FakesDir());
    SetChainwardenScript(cDeviceScript);
    const auto released = FakeControl<int32_t (*)()>("Chainwarden.so", "FakeChainwarden_ReleasedDeviceCount");
    const struct {
        const char* Name;
        bool IsFPGA;
        bool KnownVendor;
        TFPGAVendorKind Kind;
        int Released;
    } table[] = {
        {"XC3S400", true, true, eFPGAVendor_Xilinx, 1},   {"lc4256", true, true, eFPGAVendor_Lattice, 1},
        {"NODRIVER", false, false, eFPGAVendor_Actel, 1}, {"MEMORY", false, false, eFPGAVendor_Actel, 1},
        {"ODDFPGA", true, false, eFPGAVendor_Actel, 1},   {"UNKNOWN", false, false, eFPGAVendor_Actel, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        const int32_t before = released();
        EXPECT_EQ(IsFPGADevice(QString::fromLatin1(row.Name)), row.IsFPGA);
        TFPGAVendorKind kind = eFPGAVendor_Actel;
        EXPECT_EQ(GetFPGAVendorKindFromLibRef(QString::fromLatin1(row.Name), kind), row.KnownVendor);
        EXPECT_EQ(kind, row.Kind);
        EXPECT_EQ(released() - before, 2 * row.Released) << "every device obtained is handed back";
    }
}

TEST(KorvoDeviceBinders, WorkbenchWithoutAClientIsFoundOnlyWhenTheModuleIsLoaded) {
    {
        TModuleFolder none(testing_support::MakeTempDir());
        EXPECT_EQ(GetKorvoWorkbench(), nullptr);
        EXPECT_EQ(GetCurrentDevicesView(), nullptr);
    }
    TModuleFolder fakes(FakesDir());
    ASSERT_TRUE(LoadLibrary(FakesDir() + u"/Gatecraft.so"_qs));
    const auto calls = FakeControl<int32_t (*)()>("Gatecraft.so", "FakeGatecraft_CallCount");
    const uint64_t binds = ModuleBindCount();
    EXPECT_TRUE(GetKorvoWorkbench());
    const int32_t before = calls();
    EXPECT_TRUE(GetKorvoWorkbench());
    EXPECT_EQ(calls(), before + 1);
    EXPECT_EQ(ModuleBindCount() - binds, 1u) << "the second call neither looks for the module nor its export";
}

TEST(KorvoDeviceBinders, WorkbenchAsksTheClientToStartTheDevicesViewUntilItIsThere) {
    TClientScope client;
    {
        TModuleFolder none(testing_support::MakeTempDir());
        EXPECT_EQ(GetKorvoWorkbench(), nullptr);
        EXPECT_EQ(GetKorvoWorkbench(), nullptr);
        EXPECT_EQ(client->StartedServers, (QStringList{u"Gatecraft"_qs, u"Gatecraft"_qs}));
        EXPECT_EQ(GetSmeltry(), nullptr);
        EXPECT_EQ(client->StartedServers.count(u"PENNANT"_qs), 1);
        EXPECT_EQ(GetEmbeddedDebugger(), nullptr);
        EXPECT_EQ(GetCurrentDevicesView(), nullptr);
    }
    TModuleFolder fakes(FakesDir());
    client->StartedServers.clear();
    client->ModuleToLoad = FakesDir() + u"/Gatecraft.so"_qs;
    EXPECT_TRUE(GetKorvoWorkbench());
    EXPECT_TRUE(GetKorvoWorkbench());
    EXPECT_EQ(client->StartedServers, QStringList{u"Gatecraft"_qs});
}

TEST(KorvoDeviceBinders, TheFakeDevicesViewWalksScriptedPortsAndDevices) {
    TModuleFolder fakes(FakesDir());
    SetChainwardenScript(cDeviceScript);
    FakeControl<void (*)(const char*)>("Gatecraft.so", "FakeGatecraft_SetScript")(cDeviceScript);
    const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
    ASSERT_TRUE(workbench);
    ASSERT_EQ(workbench->GetKorvoPortCount(), 2);
    EXPECT_EQ(workbench->GetKorvoPort(0)->GetUniqueId(), u"VIRTUALPORT"_qs);
    const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(1);
    EXPECT_EQ(port->GetJtagPort()->GetUniqueId(), u"USB-0"_qs);
    EXPECT_EQ(port->GetBoardDeviceCount(), 1);
    EXPECT_EQ(port->GetHardDeviceCount(), 2);
    ASSERT_EQ(port->GetProcessorDeviceCount(), 1);
    const InterfacePtr<IKorvoDevice> board = port->GetBoardDevice(0)->GetKorvoDevice();
    EXPECT_TRUE(DeviceIsTessaplexController(board.Get()));
    const InterfacePtr<IKorvoDevice> cpu = port->GetProcessorDevice(0)->GetKorvoDevice();
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->GetUniqueId(), u"S1"_qs);
    QByteArray showViewer("Action=ShowViewer");
    EXPECT_TRUE(cpu->Supports(showViewer.data()));
    EXPECT_EQ(workbench->GetProcessorDeviceFromDeviceId(u"S1"_qs)->GetDeviceName(), u"CPU"_qs);
    EXPECT_THROW(port->GetSoftDevice(1), ESafecallException);
    workbench->Preferences()->SetLive(false);
    EXPECT_EQ(workbench->GetKorvoPortCount(), 1);
}

TEST(KorvoDeviceBinders, SynthesizersLoadOnceAndAgainAfterUnloading) {
    // Any module serves as a synthesizer that lacks every export.
    const QString folder = testing_support::MakeTempDir();
    ASSERT_TRUE(QFile::copy(FakesDir() + u"/Plugwright.so"_qs, folder + u"/Smeltry.so"_qs));
    TModuleFolder synthesizers(folder);
    const uint64_t binds = ModuleBindCount();
    EXPECT_TRUE(LoadVHDLSynthesis());
    EXPECT_TRUE(LoadVHDLSynthesis());
    EXPECT_EQ(ModuleBindCount() - binds, 1u);
    EXPECT_EQ(VHDLSynthesisProc("mmVHDLtoEDIF"), nullptr);
    UnLoadVHDLSynthesis();
    EXPECT_TRUE(LoadVHDLSynthesis());
    EXPECT_EQ(ModuleBindCount() - binds, 2u);
    EXPECT_FALSE(LoadHDLSynthesis());
    UnLoadVHDLSynthesis();
}

TEST(KorvoDeviceBinders, ProcessorCoreListsAreBuiltOnceInOrder) {
    const TStringList* wishbone = ProcessorCores_Wishbone32();
    ASSERT_EQ(wishbone->Count(), 34);
    const QStringList first{u"MRW3000A"_qs, u"PPC405A"_qs, u"PPC405CR"_qs,         u"MICROBLAZE"_qs,
                            u"NIOS2"_qs,    u"COREMP7"_qs, u"GenericARM7Device"_qs};
    EXPECT_EQ(wishbone->ToStringList().mid(0, 7), first);
    EXPECT_EQ(ProcessorCores_Wishbone32(), wishbone);
    EXPECT_EQ(ProcessorCores_ARM()->Count(), 28);
    EXPECT_EQ(ProcessorCores_MRW165()->Strings(5), u"MRW165C_D"_qs);
}

TEST(KorvoWorkspace, NotificationsCarryTheirDataAndOnlyTheirOwnInterface) {
    int object = 0;
    InterfacePtr<IKorvoNotificationWithObject> withObject(
        new TKorvoNotificationWithObject(cKorvoPortChainsChanged, &object));
    EXPECT_EQ(withObject->GetData(), &object);
    EXPECT_EQ(withObject->GetCode(), cKorvoPortChainsChanged);
    EXPECT_TRUE(Supports<INotification>(withObject.Get()));
    EXPECT_FALSE(Supports<IKorvoNotificationWithInterface>(withObject.Get()));

    InterfacePtr<IKorvoNotification> data(new TKorvoNotification(cKorvoOnIdle));
    InterfacePtr<IKorvoNotificationWithInterface> withInterface(
        new TKorvoNotificationWithInterface(cKorvoInstrumentAction, InterfacePtr<IInterface>(data.Get())));
    EXPECT_EQ(withInterface->GetData().Get(), static_cast<IInterface*>(data.Get()));
    EXPECT_FALSE(Supports<IKorvoNotificationWithObject>(withInterface.Get()));
    InterfacePtr<IKorvoNotification> plain;
    ASSERT_TRUE(Supports(withInterface, plain));
    EXPECT_EQ(plain->GetCode(), cKorvoInstrumentAction);

    const TKorvoPortChainsData chains(nullptr, TChannelSet{eChannel_Hard, eChannel_Soft});
    EXPECT_EQ(chains.Channels.Bits(), 0b110u);
}

TEST(KorvoDeviceBinders, PennantIsReachedOnlyThroughTheServerStart) {
    // Any module serves as a Pennant without the two exports.
    const QString folder = testing_support::MakeTempDir();
    ASSERT_TRUE(QFile::copy(FakesDir() + u"/Plugwright.so"_qs, folder + u"/Pennant.so"_qs));
    TModuleFolder modules(folder);
    EXPECT_EQ(GetVHDLPreferences(), nullptr) << "no client: no server start, no load";
    TClientScope client;
    client->ModuleToLoad = folder + u"/Pennant.so"_qs;
    EXPECT_EQ(GetSmeltry(), nullptr);
    EXPECT_EQ(GetVHDLPreferences(), nullptr);
    EXPECT_EQ(client->StartedServers, QStringList{u"PENNANT"_qs})
        << "once the module is there, no more starts";
}
