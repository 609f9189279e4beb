// The device manager and Korvo devices over fake driver modules, and Korvo register access
// end to end against a simulated soft device.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "chainwarden/Manage_KorvoDevices.h"
#include "chainwarden/tests/KorvoInstallation.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/options/OptionsManager.h"
#include "sim/SimSoftDevice.h"
#include "testing/SimChainChannel.h"

using namespace chainwarden;
using chainwarden_test::TKorvoInstallation;
using chainwarden_test::TSimChainChannel;

namespace {

// The link between a test and the forms inside the manager: a test sets Found, Confirm and Chosen
// as the answers to give, then reads Events and Mode to see what was asked. It lives in the
// fixture, so it can still be read after the manager has finalized or gone.
struct TFormsLog {
    QStringList Events;
    QString Found;
    bool Confirm = false;
    QString Chosen;
    // -1 is outside the modes the tests expect (0 to 5), so it shows that ChooseDevice has not
    // been called.
    int32_t Mode = -1;
};

// The manager owns this object through a unique_ptr, while the log is held by reference: the log
// has to outlive the manager.
class TRecordingForms : public TDeviceForms {
public:
    explicit TRecordingForms(TFormsLog& Log)
        : FLog(Log) {}
    void CreateDebuggerPanel(IKorvoDevice& Device) override {
        FLog.Events << "panel+" + Device.GetDeviceName();
    }
    void RemoveDebuggerPanel(IKorvoDevice& Device) override {
        FLog.Events << "panel-" + Device.GetDeviceName();
    }
    QString FindDevice() override {
        FLog.Events << "find";
        return FLog.Found;
    }
    bool ChooseDevice(int32_t Mode, const QString& Current, QString& Chosen) override {
        FLog.Events << "choose " + Current;
        FLog.Mode = Mode;
        // Filled in even when the answer is a refusal, so a test can show that the manager goes by
        // the return value and not by a non-empty Chosen.
        Chosen = FLog.Chosen;
        return FLog.Confirm;
    }

private:
    TFormsLog& FLog;
};

// The order of the members matters. Drivers is built from Installation's settings, and Manager's
// initializer calls MakeManager, which uses Drivers and Forms, so these must be constructed before
// it. Destruction runs the other way, so the manager goes while its drivers and log still exist.
class DeviceManager : public ::testing::Test {
protected:
    TKorvoInstallation Installation;
    TKorvoDriverManager Drivers{Installation.Settings};
    TFormsLog Forms;
    std::unique_ptr<TDeviceManager> Manager = MakeManager();

    std::unique_ptr<TDeviceManager> MakeManager() {
        // Each call makes a new options manager, so a setting that a second manager finds must
        // have been stored outside the first one's objects.
        return std::make_unique<TDeviceManager>(Drivers, InterfacePtr<IOptionsManager>(new TOptionsManager()),
                                                std::make_unique<TRecordingForms>(Forms));
    }
    // Drivers alive in the module Alpha.kvo: its enumerated ones and those made for devices.
    int32_t LiveAlphaDrivers() {
        const HMODULE module = GetModuleHandle(Installation.Path("Alpha.kvo"));
        // A module that is not loaded has no live drivers. The count comes from the module's own
        // export, so it can be asked after a device is freed without touching the device.
        if (!module) return 0;
        return reinterpret_cast<int32_t (*)()>(GetProcAddress(module, "FakeKorvo_LiveDrivers"))();
    }
    // The driver's counters: pauses, continues, register reads, paused during an access.
    static QStringList Counters(IKorvoDevice& Device) { return Device.VendorToolsDescriptor().split(','); }
};

} // namespace

// Follows one device through use, release and reuse. The InterfacePtr named first keeps it valid
// for the checks made after its release.
TEST_F(DeviceManager, DevicesAreHandedOutReusedAndReleased) {
    // Ids with letters, so that the lookup's case matters (a generated id may be all digits).
    int32_t made = 0;
    TUniqueIdSource previous = SetUniqueIdSource([&made] { return QStringLiteral("DEV-ID-%1").arg(++made); });
    // The id source holds a reference to the local made, and the fixture's manager outlives this
    // body. The guard is declared after made, so the previous source is back before made goes
    // away.
    const auto restore = qScopeGuard([&] { SetUniqueIdSource(std::move(previous)); });
    const InterfacePtr<IKorvoDevice> first = Manager->GetDevice("AL100-FG256");
    const InterfacePtr<IKorvoDevice> second = Manager->GetDevice("AL100-FG256");
    ASSERT_TRUE(first && second);
    // A name that is already handed out gives a second device with its own id and driver; devices
    // in use are not shared.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first->GetUniqueId(), second->GetUniqueId());
    EXPECT_NE(first->KorvoDriver().Get(), second->KorvoDriver().Get());
    EXPECT_EQ(first->KorvoDriver()->GetKorvoDevice().Get(), first.Get());
    EXPECT_EQ(Manager->GetDeviceFromDeviceId(first->GetUniqueId()).Get(), first.Get());
    // The first id is DEV-ID-1, and dev-id-1 does not find it: ids are matched by exact case,
    // unlike the device names further down.
    EXPECT_FALSE(Manager->GetDeviceFromDeviceId(first->GetUniqueId().toLower()));

    sim::TSimChain chain;
    TSimChainChannel channel(chain);
    // The channel is a local of this test, but the manager keeps the device beyond it. The release
    // must therefore drop the channel and set the index back to -1.
    first->SetJTagChannel(InterfacePtr<IJTagChannel>(&channel));
    first->SetJTagIndex(3);
    const QString id = first->GetUniqueId();
    Manager->ReleaseDevice(first);
    EXPECT_FALSE(first->JTagChannel());
    EXPECT_EQ(first->JTagIndex(), -1);
    // The lookup by id covers devices in use. The released device still has its id, and it is
    // found to be the same when the device is handed out again.
    EXPECT_FALSE(Manager->GetDeviceFromDeviceId(id));
    EXPECT_EQ(Manager->ActiveDeviceCount(), 1);
    EXPECT_EQ(Manager->ReleasedDeviceCount(), 1);
    Manager->ReleaseDevice(first); // again: stays released once
    EXPECT_EQ(Manager->ReleasedDeviceCount(), 1);

    // The same name in other letters gives the released device back, driver and all.
    IKorvoDriver* driver = first->KorvoDriver().Get();
    const InterfacePtr<IKorvoDevice> again = Manager->GetDevice("al100-fg256");
    // Reuse takes the device off the released list, which is why the count drops from 1 to 0
    // below.
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(again->GetUniqueId(), id);
    EXPECT_EQ(again->KorvoDriver().Get(), driver);
    EXPECT_EQ(Manager->ReleasedDeviceCount(), 0);
}

TEST_F(DeviceManager, ReleasingLetsTheDriverFreeItsResourcesUnlessTheHostQuits) {
    // A stack object without reference counting. TUnset is declared after it and so runs first,
    // which clears the global client before the object is gone.
    class TClient : public TNonRefCountedObject<IClientStub> {
    public:
        bool Quitting = false;
        bool IsQuitting() override { return Quitting; }
    } client;
    SetClient(&client);
    struct TUnset {
        ~TUnset() { SetClient(nullptr); }
    } unset;
    const InterfacePtr<IKorvoDevice> device = Manager->GetDevice("AL100-FG256");
    Manager->ReleaseDevice(device);
    EXPECT_EQ(device->GetDeviceParameter("ReleaseCount"), "1");
    client.Quitting = true;
    // Hands out the device released above, which the variable device still names, so the result
    // can be dropped. Without this step the next release would be a repeated one and would change
    // nothing whether or not the host was quitting.
    Manager->GetDevice("AL100-FG256");
    Manager->ReleaseDevice(device);
    // The count stays at 1: while the client says it is quitting, the release does not ask the
    // driver to free its resources.
    EXPECT_EQ(device->GetDeviceParameter("ReleaseCount"), "1");
}

// Counts drivers on the module's side: 4 from the enumeration, 5 with KCORE8, 6 with the loose
// AL200, back to 5 when that is released, and 4 after Finalize.
TEST_F(DeviceManager, DriversMadeForDevicesAreFreedWithTheirDevices) {
    // Plain pointers: the devices are freed while the test still names them.
    IKorvoDevice* device = Manager->GetDevice("KCORE8").Get();
    const int32_t enumerated = 4;
    EXPECT_EQ(LiveAlphaDrivers(), enumerated + 1);
    // A device got this way has a driver but does not join the active devices, so the active count
    // stays at 1.
    IKorvoDevice* loose = Manager->GetDeviceInterface("AL200-FG256").Get();
    ASSERT_TRUE(loose->KorvoDriver());
    EXPECT_EQ(Manager->ActiveDeviceCount(), 1);
    EXPECT_EQ(LiveAlphaDrivers(), enumerated + 2);
    Manager->ReleaseDevice(loose); // not reusable: its driver goes at once
    EXPECT_EQ(LiveAlphaDrivers(), enumerated + 1);
    // The device object is still there after its driver has gone, and it answers like a device
    // that had none.
    EXPECT_EQ(loose->GetDeviceName(), "Unknown Device");
    Manager->ReleaseDevice(device); // kept for reuse
    EXPECT_EQ(LiveAlphaDrivers(), enumerated + 1);
    // Frees the devices kept for reuse together with their drivers. The plain pointer device must
    // not be used after this line.
    Manager->Finalize();
    EXPECT_EQ(LiveAlphaDrivers(), enumerated);
    EXPECT_EQ(Manager->ReleasedDeviceCount(), 0);
}

// An unknown part still gives a device object, so callers can ask it anything without a null check
// on the device; each question has a fixed default. Calls that return an object, such as the PC
// register or a breakpoint, do give null.
TEST_F(DeviceManager, DeviceWithoutDriverAnswersDefaults) {
    const InterfacePtr<IKorvoDevice> device = Manager->GetDevice("NOSUCH-PART");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->KorvoDriver());
    EXPECT_EQ(device->GetDeviceName(), "Unknown Device");
    EXPECT_EQ(device->GetDeviceDisplayName(), "Unknown Device");
    EXPECT_EQ(device->StatusString(), "Running");
    EXPECT_EQ(device->GetInstructionLength(), 4);
    EXPECT_EQ(device->GetEquivalentGatesForBase(), -1);
    EXPECT_EQ(device->ReadUserCode(), 0xFFFFFFFFu);
    EXPECT_EQ(device->RunDiagnostic(), -1);
    EXPECT_EQ(device->EPM_GetTestResult(0), -1);
    QByteArray action("FPGA");
    // Compared with 0 because any non-zero integer counts as true in these answers.
    EXPECT_NE(device->Supports(action.data()), 0);
    EXPECT_NE(device->LittleEndian(), 0);
    EXPECT_EQ(device->ProcessorRegisterCount(), 0);
    EXPECT_EQ(device->MemorySpaceCount(), 0);
    EXPECT_FALSE(device->GetProcessorRegister_PC());
    EXPECT_FALSE(device->AddSoftBreakpoint(0, 0x100));
    EXPECT_EQ(device->GetDeviceDescription(), "");

    EXPECT_FALSE(Manager->GetDeviceInformation("NOSUCH-PART"));
    QString path, vendor, family, display, type;
    // Both start at 1 so that the 0 found in idCode afterwards shows that a failed lookup clears
    // it and does not leave the caller's old value.
    uint32_t idCode = 1, masked = 1;
    EXPECT_FALSE(
        Manager->GetDeviceCachedInfo("NOSUCH-PART", path, vendor, family, display, type, idCode, masked));
    EXPECT_EQ(idCode, 0u);
    // The name is matched without regard to case, and the path comes back as the bare module name.
    EXPECT_TRUE(Manager->GetDeviceCachedInfo("kcore8", path, vendor, family, display, type, idCode, masked));
    EXPECT_EQ(path, "Alpha.kvo");
    EXPECT_EQ(type, "PROC");

    // A register view of a device without a driver.
    TKorvoDevice bare(nullptr);
    // The view refers to the device, so bare is declared first and outlives it. With no driver to
    // ask, the value is zero in both forms.
    TProcessorRegister view(0, bare);
    EXPECT_EQ(view.GetWideValue(), "0");
    EXPECT_EQ(view.GetValue(), 0u);
}

TEST_F(DeviceManager, DefaultDeviceIsKeptInTheOptions) {
    EXPECT_EQ(Manager->GetDefaultDevice(), "XC3S1500-4FG676C");
    Manager->SetDefaultDevice("AL200-FG256");
    EXPECT_EQ(Manager->GetDefaultDevice(), "AL200-FG256");
    // The first manager is destroyed before the second is made, so the name can only come from the
    // stored options.
    Manager.reset();
    EXPECT_EQ(MakeManager()->GetDefaultDevice(), "AL200-FG256");
    // Without an options manager the default stays, and keeping it fails.
    TDeviceManager unkept(Drivers, nullptr);
    EXPECT_EQ(unkept.GetDefaultDevice(), "XC3S1500-4FG676C");
    // The raw form returns the failure as a result code. The new default is still taken for this
    // manager's lifetime, as the next line shows: a failed store does not undo it.
    EXPECT_NE(static_cast<IDeviceManager&>(unkept).Raw_SetDefaultDevice(QStringLiteral("X")), S_OK);
    EXPECT_EQ(unkept.GetDefaultDevice(), "X");
}

TEST_F(DeviceManager, CatalogueQuestions) {
    // Answers are -1 for true and 0 for false. A part missing from the catalogue is compatible
    // with nothing, which is an answer and not an error.
    EXPECT_EQ(Manager->AreDevicesPinCompatible("AL100-FG256", "AL200-FG256"), -1); // differ only in case
    EXPECT_EQ(Manager->AreDevicesPinCompatible("AL100-FG256", "KCORE8"), 0);
    EXPECT_EQ(Manager->AreDevicesPinCompatible("AL100-FG256", "NOSUCH"), 0);
    // Names that match the code come first, and GenericDevice ends the list as the fallback.
    EXPECT_EQ(Manager->GetDeviceNamesForIdCode(0x0A200093u), "AL200-FG256,GenericDevice");
    EXPECT_EQ(Manager->GetDeviceNamesForIdCode(0x12345679u), "GEN-PART,GenericDevice");
    // The two codes differ in their top four bits, the version field of a JTAG IDCODE. That field
    // is ignored here, so 0x1A100093 matches 0x0A100093.
    EXPECT_TRUE(Manager->CompareIdCodes(0x1A100093u, 0x0A100093u));
    EXPECT_FALSE(Manager->CompareIdCodes(0x1C0DE0DDu, 0x0C0DE0DDu)); // the maker's codes keep their version
    // The list is comma-separated, and a name with a space is put in quotes. Code that splits it
    // must handle the quotes.
    EXPECT_EQ(Manager->GetAllVendors(), "Acme,\"Beta Corp\"");
    EXPECT_EQ(Manager->GetFamiliesForVendor("Acme"), "Alpha,Shared");
    EXPECT_EQ(Manager->GetDevicesForFamily("Shared"), "SHARED-1");
    EXPECT_EQ(Manager->GetFamiliesForDeviceType("GPROC"), "MICROBLAZE");
    EXPECT_EQ(Manager->GetDeviceInformation("shared-1")->GetDeviceDisplayName(), "Shared from Beta");
    const InterfacePtr<IInterfaceList> all = Manager->GetAllDevices();
    EXPECT_EQ(all->GetCount(), 8);
    InterfacePtr<IDriverManager> drivers;
    // The step through IDeviceManager settles which base the IInterface pointer is taken from;
    // Supports must then find IDriverManager on the same object.
    EXPECT_TRUE(Supports(static_cast<IInterface*>(static_cast<IDeviceManager*>(Manager.get())), drivers));
    EXPECT_TRUE(Manager->GetDeviceFamilyManager());
}

TEST_F(DeviceManager, ProcessorDevicesHaveDebuggerPanelsWhileHandedOut) {
    IKorvoDevice* processor = Manager->GetDevice("KCORE8").Get();
    Manager->GetDevice("AL100-FG256");
    // One event for two devices: AL100-FG256 is not a processor and gets no panel.
    EXPECT_EQ(Forms.Events, QStringList({"panel+KCORE8"}));
    Manager->ReleaseDevice(processor);
    Manager->GetDevice("KCORE8");
    // Releasing removes the panel although the device itself is kept, and handing the device out
    // again makes a new one.
    EXPECT_EQ(Forms.Events, QStringList({"panel+KCORE8", "panel-KCORE8", "panel+KCORE8"}));
    // A panel holds its device: it goes before the device does.
    Manager->Finalize();
    EXPECT_EQ(Forms.Events, QStringList({"panel+KCORE8", "panel-KCORE8", "panel+KCORE8", "panel-KCORE8"}));
}

// What the module that owns the processor forms installs; the library's own forms hand
// the panels to it.
QStringList GInstalledPanels;

// This manager is made without forms of its own, so it uses the library's, and the recording forms
// of the fixture see nothing.
TEST_F(DeviceManager, DebuggerPanelsGoToTheInstalledProceduresOnly) {
    TDeviceManager manager(Drivers, nullptr);
    // The list is at namespace scope and would otherwise carry entries over from an earlier run in
    // the same process.
    GInstalledPanels.clear();
    // No procedures are installed yet, so this device gets no entry. It stays in use, which makes
    // the next request for KCORE8 create a second one.
    manager.GetDevice("KCORE8");
    InstallDebuggerPanelProcs(
        [](IKorvoDevice* Device) { GInstalledPanels << "+" + Device->GetDeviceName(); },
        [](IKorvoDevice* Device) { GInstalledPanels << "-" + Device->GetDeviceName(); });
    const InterfacePtr<IKorvoDevice> processor = manager.GetDevice("KCORE8");
    manager.GetDevice("AL100-FG256");
    manager.ReleaseDevice(processor);
    // From here on panels go nowhere: the next KCORE8 adds no entry, and nothing calls the lambdas
    // when the manager is destroyed.
    InstallDebuggerPanelProcs(nullptr, nullptr);
    manager.GetDevice("KCORE8");
    EXPECT_EQ(GInstalledPanels, QStringList({"+KCORE8", "-KCORE8"}));
}

TEST_F(DeviceManager, ChoosingADevice) {
    QByteArray search("Mode=Add|Action=search");
    Forms.Found = "AL100-FG256";
    // With Action=search the answer of FindDevice is returned directly. The log shows that
    // ChooseDevice was not asked, so neither Confirm nor the current device plays a part.
    EXPECT_EQ(Manager->ChoosePhysicalDevice("KCORE8", search.data()), "AL100-FG256");
    EXPECT_EQ(Forms.Events, QStringList({"find"}));

    // Mode words are matched in any case (change, BROWSEADD); an empty or unknown word gives mode
    // 0.
    const struct {
        const char* Parameters;
        int32_t Mode;
    } modes[] = {{"", 0},
                 {"Mode=Add", 1},
                 {"Mode=change", 2},
                 {"Mode=Browse", 3},
                 {"Mode=BROWSEADD", 4},
                 {"Mode=ChooseCompatible", 5},
                 {"Mode=Other", 0}};
    Forms.Confirm = true;
    for (const auto& m : modes) {
        QByteArray parameters(m.Parameters);
        Manager->ChoosePhysicalDevice("KCORE8", parameters.data());
        // Neighbouring rows expect different modes and Mode starts at -1, so a value left over
        // from the row before could not pass.
        EXPECT_EQ(Forms.Mode, m.Mode) << m.Parameters;
    }
    QByteArray none("");
    Forms.Chosen = "";
    EXPECT_EQ(Manager->ChoosePhysicalDevice("KCORE8", none.data()), "KCORE8"); // confirmed, nothing chosen
    Forms.Chosen = "AL200-FG256";
    EXPECT_EQ(Manager->ChoosePhysicalDevice("KCORE8", none.data()), "AL200-FG256");
    Forms.Confirm = false;
    // A refusal gives an empty string, not the current device, even though the forms still fill in
    // AL200-FG256. Callers can thus tell it from a confirmation with nothing chosen.
    EXPECT_EQ(Manager->ChoosePhysicalDevice("KCORE8", none.data()), "");
}

TEST_F(DeviceManager, TemporarySuspensionNests) {
    const InterfacePtr<IKorvoDevice> device = Manager->GetDevice("KCORE8");
    EXPECT_EQ(device->StatusString(), "Running");
    device->ContinueFromTemporarySuspend(); // at depth 0: nothing
    device->TemporarySuspend();
    EXPECT_EQ(device->StatusString(), "Paused");
    device->TemporarySuspend();
    device->ContinueFromTemporarySuspend();
    EXPECT_EQ(device->StatusString(), "Paused");
    device->ContinueFromTemporarySuspend();
    EXPECT_EQ(device->StatusString(), "Running");
    // Two suspensions and three continues reached the driver as one pause and one continue: just
    // the step from depth 0 to 1 and the step back act on the processor.
    EXPECT_EQ(Counters(*device).mid(0, 2), QStringList({"1", "1"}));

    // A processor paused already stays paused, and is not resumed by the suspension.
    device->PauseProcessor();
    device->TemporarySuspend();
    device->ContinueFromTemporarySuspend();
    EXPECT_EQ(device->StatusString(), "Paused");
    // The second pause is the explicit PauseProcessor. The suspension found the processor paused
    // and added neither a pause nor a continue.
    EXPECT_EQ(Counters(*device).mid(0, 2), QStringList({"2", "1"}));
}

TEST_F(DeviceManager, RegistersAndMemorySpacesAskTheDriver) {
    const InterfacePtr<IKorvoDevice> device = Manager->GetDevice("KCORE8");
    ASSERT_EQ(device->ProcessorRegisterCount(), 3);
    EXPECT_EQ(device->GetProcessorRegister_PC()->GetShortName(), "PC");
    EXPECT_EQ(device->GetProcessorRegister_SP()->GetIndex(), 1);
    // Valid indexes are 0 to 2; the first one past the end gives null.
    EXPECT_FALSE(device->GetProcessorRegister(3));
    const InterfacePtr<IProcessorRegister> acc = device->GetProcessorRegister(2);
    EXPECT_EQ(acc->GetName(), "Accumulator");
    EXPECT_EQ(acc->GetWidth(), 32);
    EXPECT_EQ(acc->GetKorvoDevice().Get(), device.Get());
    // Index 2 of the counters is the number of register reads.
    const int readsBefore = Counters(*device)[2].toInt();
    // The register holds 0x12345678, and byte 0 is the lowest. Each byte getter reads the driver
    // again, hence four more reads; the four bytes do not come from one snapshot.
    EXPECT_EQ(acc->GetByte0(), 0x78);
    EXPECT_EQ(acc->GetByte1(), 0x56);
    EXPECT_EQ(acc->GetByte2(), 0x34);
    EXPECT_EQ(acc->GetByte3(), 0x12);
    EXPECT_EQ(Counters(*device)[2].toInt(), readsBefore + 4);
    // Wide values are hexadecimal text without a prefix.
    acc->SetWideValue("CAFE");
    EXPECT_EQ(acc->GetValue(), 0xCAFEu);

    const InterfacePtr<IMemorySpace> program = device->GetMemorySpace_Program();
    ASSERT_TRUE(program);
    EXPECT_EQ(program->GetSize(), 256);
    EXPECT_EQ(program->GetKind(), eMemoryKind_Program);
    uint32_t out[3] = {0xAB, 0xCD, 0xEF}, in[3] = {};
    program->WriteMemory(out, 0x10, 3);
    // Read while running: paused for the access, running after.
    program->ReadMemory(in, 0x10, 3);
    EXPECT_EQ(std::vector<uint32_t>(in, in + 3), std::vector<uint32_t>(out, out + 3));
    // Index 3 tells whether the processor was paused during the access; the status on the next
    // line shows that the pause was undone afterwards.
    EXPECT_EQ(Counters(*device)[3], "1");
    EXPECT_EQ(device->StatusString(), "Running");
    // A suspension the caller holds is still held after the read.
    device->TemporarySuspend();
    // The pause for the read nests inside the caller's: the depth goes from 1 to 2 and back to 1,
    // so the processor is not resumed.
    program->ReadMemory(in, 0, 1);
    EXPECT_EQ(device->StatusString(), "Paused");
    device->ContinueFromTemporarySuspend();
    EXPECT_EQ(device->StatusString(), "Running");

    // A transfer the driver refuses is an error, never zeros shown as memory; the buffer
    // keeps what it held and the processor runs on.
    uint32_t kept[2] = {0x5A5A, 0xA5A5};
    // Address 255 is the last of 256, so two units from there run one past the end. The whole
    // transfer is refused: the first unit is not delivered even though its address is valid.
    EXPECT_THROW(program->ReadMemory(kept, 255, 2), Exception);
    EXPECT_EQ(kept[0], 0x5A5Au);
    EXPECT_THROW(program->WriteMemory(kept, 256, 1), Exception);
    // The pause made for the access is also undone when the access throws.
    EXPECT_EQ(device->StatusString(), "Running");
}

TEST_F(DeviceManager, BreakpointsGoThroughTheDriversDebugManager) {
    QStringList shown;
    // Answers each dialog with OK, so nothing waits for a user. The hook refers to the local
    // shown; restore is declared later and so puts the old hook back before that list is gone.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    struct TRestore {
        TDialogHook Hook;
        ~TRestore() { SetDialogHook(Hook); }
    } restore{previous};

    const InterfacePtr<IKorvoDevice> device = Manager->GetDevice("KCORE8");
    const InterfacePtr<ISoftBreakpoint> first = device->AddSoftBreakpoint(0, 0x10);
    ASSERT_TRUE(first);
    EXPECT_EQ(device->AddSoftBreakpoint(0, 0x10).Get(), first.Get()); // the one already there
    device->AddSoftBreakpoint(0, 0x20);
    // Three requests gave two breakpoints, because the repeated one at 0x10 was answered with the
    // existing object.
    EXPECT_EQ(device->SoftBreakpointCount(), 2);
    EXPECT_EQ(device->GetSoftBreakpointAtAddress(0, 0x20)->GetAddress(), 0x20);
    EXPECT_TRUE(shown.isEmpty());
    // No writable memory there and the one hardware breakpoint taken: said once, nil.
    EXPECT_FALSE(device->AddSoftBreakpoint(0, 0x90));
    ASSERT_EQ(shown.size(), 1);
    // Just the start of the message is checked, so the text after the blank line may vary.
    EXPECT_TRUE(shown[0].startsWith("A request for a hardware breakpoint could not be satisfied!\r\n\r\n"));
    // Removal tells whether there was something to remove: non-zero the first time, 0 when
    // repeated.
    EXPECT_NE(device->RemoveSoftBreakpoint(0, 0x10), 0);
    EXPECT_EQ(device->RemoveSoftBreakpoint(0, 0x10), 0);
    device->ClearAllSoftBreakpoints();
    EXPECT_EQ(device->SoftBreakpointCount(), 0);

    // A device without hardware breakpoints answers nil silently.
    EXPECT_FALSE(Manager->GetDevice("AL100-FG256")->AddSoftBreakpoint(0, 0x10));
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(DeviceManager, KorvoRegisterAccessOnASimulatedSoftDevice) {
    // The chain scan names its devices and learns their instruction lengths here.
    SetJTagDeviceManager(Manager.get());
    // The global holds a plain pointer to the fixture's manager. This local is destroyed before
    // the fixture's members, so the pointer is cleared while the manager still exists.
    struct TUnset {
        ~TUnset() { SetJTagDeviceManager(nullptr); }
    } unset;
    sim::TSimChain chain;
    // This device comes first in the chain at index 0, with a 4-bit instruction register. It adds
    // one bypass bit to data scans meant for the soft device at index 1.
    chain.AddDevice("other", 4, 0x0A100093u);
    auto& soft = chain.AddDevice(std::make_unique<sim::TSimSoftDevice>("kcore8", 0x0C0DE0DDu));
    TSimChainChannel channel(chain);
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 2);
    EXPECT_EQ(channel.GetDevice(1)->GetCurrentDeviceName(), "KCORE8");
    const InterfacePtr<IKorvoDevice> device = Manager->GetDevice("KCORE8");
    EXPECT_EQ(device->GetDeviceDescription(), ""); // not placed yet
    device->SetJTagChannel(InterfacePtr<IJTagChannel>(&channel));
    device->SetJTagIndex(1);
    // The driver gives no description: the chain's boundary-scan description names it.
    EXPECT_EQ(device->GetDeviceDescription(), "KCORE8_JTAG");
    // This bare channel does not move its TAP on open; held open in Run-Test/Idle, as a
    // board's JTAG chain is.
    channel.OpenChannel();
    channel.ForceToState(RUN_TEST_IDLE);
    // Taken after the test's own open, so that a later match shows the register calls caused no
    // further hardware open.
    const int opens = channel.SimCable().HardwareOpens;

    soft.SetRegister(0x40, 0xA5);
    EXPECT_EQ(device->ReadKorvoRegisterAtAddress(0x40, 8), 0xA5u);
    EXPECT_EQ(soft.Instruction(), 0x0Bu);
    // The command for a read is 0x81, and for the write to the same address below it is 0x80: they
    // differ in the lowest bit.
    EXPECT_EQ(soft.Command(), 0x81);
    // What entered the soft device: the bypass bit of the device before it, then the data.
    EXPECT_EQ(soft.LastDrScan().Received, sim::BitsFromWord(0, 9));
    EXPECT_EQ(chain.Device(0).Instruction(), 0xFu); // the other device in BYPASS

    device->WriteKorvoRegisterAtAddress(0x40, 8, 0x3C);
    EXPECT_EQ(soft.Command(), 0x80);
    EXPECT_EQ(soft.Register(0x40), 0x3Cu);
    // The bypass bit takes bit 0, so the data starts at bit 1: 0x3C arrives as 0x78 in a 9-bit
    // scan.
    EXPECT_EQ(soft.LastDrScan().Received, sim::BitsFromWord(0x3C << 1, 9));

    device->WriteStringKorvoRegisterAtAddress(0x05, "10010110");
    EXPECT_EQ(device->ReadStringKorvoRegisterAtAddress(0x05, 8), "10010110");
    // The string has its highest bit first: 10010110 is 0x96. Read the other way round it would be
    // 0x69, so the check also fixes the bit order.
    EXPECT_EQ(soft.Register(0x05), 0x96u);
    EXPECT_EQ(channel.SimCable().HardwareOpens, opens); // nested in the test's own open

    // Outside the chain nothing is shifted.
    const int irScans = soft.LastIrScan().Count;
    // The chain has indexes 0 and 1, so 2 is the first one outside. Reads then give 0 or an empty
    // string without an error, and the unchanged scan count shows that the chain was not touched.
    device->SetJTagIndex(2);
    EXPECT_EQ(device->ReadKorvoRegisterAtAddress(0x40, 8), 0u);
    EXPECT_EQ(device->ReadStringKorvoRegisterAtAddress(0x40, 8), "");
    EXPECT_EQ(soft.LastIrScan().Count, irScans);
    // Without a channel neither.
    device->SetJTagChannel(nullptr);
    device->WriteKorvoRegisterAtAddress(0x40, 8, 0xFF);
    // Still the value written earlier: the 0xFF was dropped without an error.
    EXPECT_EQ(soft.Register(0x40), 0x3Cu);
}

TEST(DeviceManagerExport, WithoutAHostClientThereIsNone) {
    const HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/Chainwarden.so"));
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    const auto get =
        reinterpret_cast<TChainwarden_GetDeviceManager>(GetProcAddress(module, "GetDeviceManager"));
    ASSERT_TRUE(get);
    // Starts as a non-null dummy so that the null below shows the call wrote it. The result is
    // S_OK either way, so a caller must test the pointer and not just the code.
    IDeviceManager* manager = reinterpret_cast<IDeviceManager*>(1);
    EXPECT_EQ(get(&manager), S_OK);
    EXPECT_EQ(manager, nullptr);
    FreeLibrary(module);
}

// The other form of the soft device's registers: a select byte under 0x0B, the register
// under 0x0A, as the instrument drivers address their registers by index.
TEST(SimSoftDevice, IndexedRegisterAccess) {
    sim::TSimChain chain;
    auto& soft = chain.AddDevice(std::make_unique<sim::TSimSoftDevice>("instrument", 0x0C0DE0DDu));
    // Register 1 needs 16 bits to hold the 0xBEEF used below.
    soft.SetRegisterWidth(1, 16);
    TSimChainChannel channel(chain);
    channel.ScanChain();
    channel.OpenChannel();
    channel.ForceToState(RUN_TEST_IDLE);
    // One access takes two rounds, each an instruction scan and a data scan: first the select
    // byte, then the register's bits. Value goes in while the old content comes out, which is the
    // returned answer. It expects the TAP in Run-Test/Idle and leaves it there, so calls can
    // follow one another.
    const auto transfer = [&](uint8_t Select, uint32_t Value, int Width) {
        channel.LoadIR_In(sim::TSimSoftDevice::InstructionAddress, 0);
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        channel.ShiftDR_Word_In(Select, 8, 0);
        // The word shift leaves Shift-DR with its last bit, so the way back starts from Exit1-DR.
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        channel.LoadIR_In(sim::TSimSoftDevice::InstructionData, 0);
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        const uint32_t answer = channel.ShiftDR_Word_InOut(Value, Width, 0);
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        return answer;
    };
    // The top bit of the select byte marks a write, and a lower bit picks the register by its
    // position: 0x82 is 0x80 with bit 1 set, and 0xC0 is 0x80 with bit 6 set.
    transfer(0x82, 0xBEEF, 16); // register 1, write
    EXPECT_EQ(soft.Register(1), 0xBEEFu);
    // With the top bit clear, the zeros shifted in are discarded and the register keeps its value.
    EXPECT_EQ(transfer(0x02, 0, 16), 0xBEEFu); // read: nothing written
    EXPECT_EQ(soft.Register(1), 0xBEEFu);
    transfer(0xC0, 0x1FF, 8); // register 6, 8 bits wide
    // Of 0x1FF just the low 8 bits are shifted, which leaves 0xFF.
    EXPECT_EQ(soft.Register(6), 0xFFu);
    // Two of the three transfers were writes; the read is not counted.
    EXPECT_EQ(soft.WriteCount(), 2);
    channel.CloseChannel();
}
