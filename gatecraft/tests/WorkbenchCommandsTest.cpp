// The devices view's commands and state queries on the workbench over simulated boards, with
// their index conventions, and the flash utility reached from a processor's driver.
#include <gtest/gtest.h>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/tests/DeviceFakes.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "testing/FakeProcessorDevice.h"

namespace gatecraft_testing {
namespace {

// A devices view showing all the workbench's ports, with a focus the test sets.
using TTestContext = TWorkbenchTestContext;

// Runs the commands on one live simulated board. Port 0 is the virtual port, which starts without
// devices, and ports 1 and 2 are cable ports. Tests change the state through Configure and read
// the menu state through State; those that need a selection or a focus call AttachContext first.
class WorkbenchCommandsOnSimBoards : public KorvoWorkbenchOnSimBoards {
protected:
    void SetUp() override {
        Start(1);
        GoLive();
        // The tests use fixed port numbers and index limits, so a different set-up must stop here.
        // A fatal failure in SetUp skips the test body, while TearDown still runs.
        ASSERT_EQ(Workbench->GetKorvoPortCount(), 3);
        ASSERT_GE(Workbench->GetHardDeviceCount(), 2);
    }
    void TearDown() override {
        // The commands were given a plain pointer to the context, so it is taken from them before
        // the fixture drops its reference. The base class shuts the workbench down last.
        Commands().Shared.SetContext(nullptr);
        Context = nullptr;
        KorvoWorkbenchOnSimBoards::TearDown();
    }
    TKorvoWorkbenchCommands& Commands() { return *InstalledCommands; }
    // The fixture keeps the reference; the returned pointer is for setting the focus and selection
    // and is good until TearDown or the next call.
    TTestContext* AttachContext() {
        Context = InterfacePtr<TTestContext>(new TTestContext(Workbench));
        Commands().Shared.SetContext(Context.Get());
        return Context.Get();
    }
    // Adds a copy of the first board's FPGA to the port without a cable.
    void AddVirtualHardDevice() {
        // The name is read before the command runs. Afterwards the virtual port's link comes first
        // and index 0 no longer means the board's device.
        const QString name = Workbench->GetHardDevice(0)->GetDeviceName();
        Commands().Configuration.Configure(QStringLiteral("Action=AddHardDevice|DeviceName=") + name);
        // A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_EQ(Workbench->GetKorvoPort(0)->GetHardDeviceCount(), 1);
    }
    // The group type is deduced from the member pointer and picks the matching command group out
    // of the installed commands. Each query fills a fresh state, so nothing carries over from one
    // case to the next.
    template <class G>
    TWorkbenchCommandState State(void (G::*AQuery)(const QString&, TWorkbenchCommandState&),
                                 const QString& AParameters) {
        TWorkbenchCommandState state;
        (CommandGroup<G>(Commands()).*AQuery)(AParameters, state);
        return state;
    }

    InterfacePtr<TTestContext> Context;
};

// No context is attached here: the state depends on the parameters and the workbench's port count
// alone.
TEST_F(WorkbenchCommandsOnSimBoards, ShowDevicesViewStateFollowsTargetAndZeroBasedTargetIndex) {
    struct Case {
        const char* parameters;
        bool shown;
        int32_t captionPort; // -1: no caption
    };
    // With three ports the valid positions are 0 to 2. A missing TargetIndex hides the entry for a
    // single port, whereas one that is present but unreadable counts as 0 and shows the first
    // port.
    const Case cases[] = {
        {"", true, -1},
        {"Target=All", true, -1},
        {"Target=Live", true, -1},
        {"Target=Virtual", true, -1},
        {"Target=Stored", false, -1},
        {"Target=Stored|TargetIndex=0", false, -1},
        {"Target=SinglePort", false, -1},
        {"Target=SinglePort|TargetIndex=0", true, 0},
        {"Target=SinglePort|TargetIndex=2", true, 2},
        {"Target=SinglePort|TargetIndex=3", false, -1}, // the port count
        {"Target=SinglePort|TargetIndex=-1", false, -1},
        {"Target=SinglePort|TargetIndex=x", true, 0}, // not a number reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        const TWorkbenchCommandState state =
            State(&TViewCommands::GetShowDevicesViewState, QString::fromLatin1(c.parameters));
        EXPECT_EQ(state.Enabled, c.shown);
        EXPECT_EQ(state.Visible, c.shown);
        // The port is looked up only when a caption is expected, since -1 is no port number.
        EXPECT_EQ(state.Caption, c.captionPort < 0
                                     ? QString()
                                     : Workbench->GetKorvoPort(c.captionPort)->GetShortDescription());
    }
}

// DeviceAction counts "Index" from 1 over the workbench's hard links (the virtual port's
// first); Configure counts it from 0. One virtual link in front of the boards' shows both.
TEST_F(WorkbenchCommandsOnSimBoards, DeviceActionIndexIsOneBasedAndConfigureIndexZeroBased) {
    // Must come before the count is taken, so that the count includes the virtual link.
    AddVirtualHardDevice();
    const int32_t count = Workbench->GetHardDeviceCount();
    struct Case {
        // The marker lies outside the indexes under test, because 0 and -1 could be mistaken for
        // real parameter values.
        int32_t index;            // INT32_MIN: no "Index"
        bool deviceActionEnabled; // ShowViewer on a cable port's link only
        bool removeVisible;       // RemoveCurrentHardDevice on the virtual port's link only
    };
    // SetUp guarantees two cable links, so the count is at least 3 here. With 3 links, Index=3 is
    // the last link for DeviceAction (position 2) but already past the end for Configure, whose
    // last index is 2.
    const Case cases[] = {
        {INT32_MIN, false, false}, // no context: no current link
        {0, false, true},          // DeviceAction: nothing; Configure: the virtual link
        {1, false, false},         // DeviceAction: the virtual link; Configure: a cable port's
        {2, true, false},          // DeviceAction: the first cable port's link
        {count, true, false},      {count + 1, false, false}, // past the end for both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const QString index = c.index == INT32_MIN ? QString() : QStringLiteral("|Index=%1").arg(c.index);
        EXPECT_EQ(State(&TDeviceActionCommands::GetDeviceActionState,
                        QStringLiteral("Target=HardDevice|Action=ShowViewer") + index)
                      .Enabled,
                  c.deviceActionEnabled);
        // The same index text goes to both queries, so a change of either convention shows up as a
        // difference in one column of the table.
        EXPECT_EQ(State(&TConfigureCommands::GetConfigureState,
                        QStringLiteral("Action=RemoveCurrentHardDevice") + index)
                      .Visible,
                  c.removeVisible);
    }
}

TEST_F(WorkbenchCommandsOnSimBoards, OnTheVirtualPortOnlyShowAboutDialogIsOffered) {
    AddVirtualHardDevice();
    // These actions are refused because of the port the link sits on: ShowViewer is enabled for
    // the same kind of device on a cable port.
    for (const char* action : {"ResetDevice", "ShowViewer", "CustomAction", "WriteToFlash"}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(State(&TDeviceActionCommands::GetDeviceActionState,
                           QStringLiteral("Target=HardDevice|Index=1|Action=") + QLatin1String(action))
                         .Enabled);
    }
    EXPECT_TRUE(State(&TDeviceActionCommands::GetDeviceActionState,
                      QStringLiteral("Target=HardDevice|Index=1|Action=ShowAboutDialog"))
                    .Enabled);
}

TEST_F(WorkbenchCommandsOnSimBoards, RemoveAsksUnlessForcedAndAnnouncesTheEmptiedPort) {
    AddVirtualHardDevice();
    AttachContext();
    // The port is held for the whole test because it is looked at again after its only device has
    // gone.
    const InterfacePtr<IKorvoPort> virtualPort = Workbench->GetKorvoPort(0);
    const QString name = virtualPort->GetHardDevice(0)->GetDeviceName();

    QStringList asked;
    // The hook takes the place of the message box, notes the question and answers No. It captures
    // a local list, so the former hook goes back as soon as the command returns.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& ARequest) {
        asked << ARequest.Msg;
        return int32_t(mrNo);
    });
    Commands().Configuration.Configure(QStringLiteral("Action=RemoveCurrentHardDevice|Index=0"));
    SetDialogHook(previous);
    // Comparing the whole list also proves that the question was asked just once.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Do you wish to remove '") + name + QStringLiteral("'?")});
    EXPECT_EQ(virtualPort->GetHardDeviceCount(), 1) << "No keeps the device";

    // Drops what adding the device sent, so that the checks below see the notifications of the
    // forced removal alone.
    ClearRecords();
    // Any question now fails the test. SetDialogHook returns the hook it replaces, so the variable
    // holds the former hook, which is put back after the command, and not this lambda.
    const TDialogHook failing = SetDialogHook([](TDialogRequest& ARequest) {
        ADD_FAILURE() << "asked: " << ARequest.Msg.toStdString();
        return int32_t(mrNo);
    });
    // "Index" 0 is the context's first hard link: the virtual port's.
    Commands().Configuration.Configure(QStringLiteral("Action=RemoveCurrentHardDevice|Index=0|Force=true"));
    SetDialogHook(failing);
    EXPECT_EQ(virtualPort->GetHardDeviceCount(), 0);
    // Taking away the last device turns the port from filled to empty, and that is announced as a
    // change of the ports.
    EXPECT_TRUE(Client->Broadcast.contains(cKorvoPortsChanged)) << Codes(Client->Broadcast).toStdString();
    // The first begin must be followed by an end, so that the views are not left waiting within an
    // update. The search gives -1 when no begin was received.
    const qsizetype begin = Module->Received.indexOf(cKorvoBeginUpdate);
    ASSERT_GE(begin, 0) << Codes(Module->Received).toStdString();
    EXPECT_GT(Module->Received.lastIndexOf(cKorvoEndUpdate), begin);
    EXPECT_GE(Workbench->GetKorvoPort(1)->GetHardDeviceCount(), 1) << "the boards keep theirs";
}

TEST_F(WorkbenchCommandsOnSimBoards, CopyOfACableDeviceGoesToTheEmptyVirtualPort) {
    // Without an "Index" the command works on the context's focused hard link, here one on a cable
    // port.
    AttachContext()->FocusedHard = Workbench->GetHardDevice(0);
    // Kept before the command runs, because the copy on the virtual port becomes hard device 0
    // afterwards.
    const QString name = Workbench->GetHardDevice(0)->GetDeviceName();
    ClearRecords();
    Commands().Configuration.Configure(QStringLiteral("Action=AddCurrentHardDeviceCopyToVirtualPort"));
    const InterfacePtr<IKorvoPort> virtualPort = Workbench->GetKorvoPort(0);
    ASSERT_EQ(virtualPort->GetHardDeviceCount(), 1);
    EXPECT_EQ(virtualPort->GetHardDevice(0)->GetDeviceName(), name);
    EXPECT_TRUE(Client->Broadcast.contains(cKorvoPortsChanged)) << "the virtual port was empty";

    // A link on the virtual port is not copied again.
    Context->FocusedHard = virtualPort->GetHardDevice(0);
    // With the focus on the virtual port's own link the command must do nothing, or each call
    // would add one more copy.
    Commands().Configuration.Configure(QStringLiteral("Action=AddCurrentHardDeviceCopyToVirtualPort"));
    EXPECT_EQ(virtualPort->GetHardDeviceCount(), 1);
}

TEST_F(WorkbenchCommandsOnSimBoards, ListPositionsAreOneBasedAndZeroSelectsNothing) {
    // AddHardDevice is tried with the virtual port selected, the port whose device list can be
    // edited.
    AttachContext()->SelectedPort = Workbench->GetKorvoPort(0);
    // A name the device manager knows (the boards' FPGA) and one it may not.
    const QString known = Workbench->GetHardDevice(0)->GetDeviceName();
    Workbench->AddRecentDevice(known);
    Workbench->AddRecentDevice(QStringLiteral("EP1C6"));
    // The lists are kept between calls, so the names just added appear only after this.
    Commands().Shared.InvalidateDeviceLists();
    // Devices the workbench met before are in the list too; it is sorted without regard to case.
    const QStringList topical = Commands().Shared.TopicalDeviceList();
    // A repeated name or a fixed list length would be a wrong assumption here, so only the
    // presence of the two names is checked.
    ASSERT_TRUE(topical.contains(QStringLiteral("EP1C6")) && topical.contains(known));
    QStringList sorted = topical;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(topical, sorted);
    const int32_t size = int32_t(topical.size());
    struct Case {
        QString parameters;
        bool offered;
        QString caption;
    };
    // Without a position the general entry is offered and has no caption. A position of 0 or one
    // past the end hides the entry, which lets a menu hold more slots than there are names.
    std::vector<Case> cases = {
        {QStringLiteral("Action=AddHardDevice"), true, QString()},
        {QStringLiteral("Action=AddHardDevice|TopicalIndex=0"), false, QString()},
        {QStringLiteral("Action=AddHardDevice|TopicalIndex=%1").arg(size + 1), false, QString()},
        {QStringLiteral("Action=AddHardDevice|ConfigIndex=0"), false, QString()},
        {QStringLiteral("Action=AddHardDevice|ConfigIndex=1"), false, QString()}, // no project targets any
    };
    // Position n shows the name at n - 1: position 1 has the first name, and position size the
    // last.
    for (int32_t n = 1; n <= size; ++n)
        cases.push_back(
            {QStringLiteral("Action=AddHardDevice|TopicalIndex=%1").arg(n), true, topical.at(n - 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.toStdString());
        const TWorkbenchCommandState state = State(&TConfigureCommands::GetConfigureState, c.parameters);
        EXPECT_EQ(state.Enabled, c.offered);
        EXPECT_EQ(state.Visible, c.offered);
        EXPECT_EQ(state.Caption, c.caption);
    }
    // The command takes the same position as the menu entry.
    Commands().Configuration.Configure(QStringLiteral("Action=AddHardDevice|TopicalIndex=0"));
    // Position 0 must add nothing, just as its menu entry is hidden.
    EXPECT_EQ(Workbench->GetKorvoPort(0)->GetHardDeviceCount(), 0);
    // Turns the list's zero-based place into the command's one-based position; a name at place 4
    // is chosen with TopicalIndex=5.
    const int32_t position = int32_t(topical.indexOf(known)) + 1;
    Commands().Configuration.Configure(QStringLiteral("Action=AddHardDevice|TopicalIndex=%1").arg(position));
    ASSERT_EQ(Workbench->GetKorvoPort(0)->GetHardDeviceCount(), 1);
    EXPECT_EQ(Workbench->GetKorvoPort(0)->GetHardDevice(0)->GetDeviceName(), known);
}

// A debug session receives only text, so the id written into it must lead back to the very same
// link object.
TEST_F(WorkbenchCommandsOnSimBoards, DebugParametersCarryTheDeviceIdThatTheWorkbenchResolves) {
    const InterfacePtr<IDeviceLink> soft = Workbench->GetSoftDevice(0);
    ASSERT_TRUE(soft && soft->GetKorvoDevice());
    const InterfacePtr<IProject> project(new TFakeProject(QStringLiteral("/projects/Demo.PrjEmb")));
    TParameterList parameters;
    // The text is parsed back into a list instead of being compared as a whole, which leaves the
    // order and form of the parameters free.
    parameters.SetState_FromString(DebugStartParameters(soft, project));
    QString id, path;
    ASSERT_TRUE(parameters.GetState_ParameterAsString(QStringLiteral("DeviceLink"), id));
    ASSERT_TRUE(parameters.GetState_ParameterAsString(QStringLiteral("Project"), path));
    EXPECT_EQ(path, "/projects/Demo.PrjEmb");
    EXPECT_EQ(Workbench->GetProcessorDeviceFromDeviceId(id), soft);
    // The end of a session must name the same link as its start, or the session could not be
    // matched to its processor.
    parameters.SetState_FromString(DebugEndParameters(soft));
    ASSERT_TRUE(parameters.GetState_ParameterAsString(QStringLiteral("DeviceLink"), id));
    EXPECT_EQ(Workbench->GetProcessorDeviceFromDeviceId(id), soft);
}

TEST_F(WorkbenchCommandsOnSimBoards, ProcessesAreRegisteredWithTheirStateQueries) {
    TCommandLauncher launcher;
    RegisterWorkbenchCommands(launcher, *WorkbenchCommands());
    // Each command needs both entries under one name: the process that runs it and the query that
    // tells a menu whether to offer it.
    for (const char* name : {"Configure", "DeviceAction", "RunDiagnostic", "FlowAction",
                             "BrowsePhysicalDevices", "ProgramFirmware", "ShowDevicesView"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(launcher.FindProcessProc(QLatin1String(name)));
        EXPECT_TRUE(launcher.FindStateProc(QLatin1String(name)));
    }
    // The launcher takes writable character pointers, so the texts are kept in byte arrays instead
    // of being passed as literals.
    QByteArray name("ShowDevicesView");
    QByteArray parameters("Target=SinglePort|TargetIndex=1");
    LongBool enabled = -1, checked = 0, visible = -1;
    // The call passes no buffer length, so the array must be large enough for any caption. It
    // starts zeroed and reads as empty if nothing is written.
    char caption[256] = {};
    launcher.GetCommandState(name.data(), parameters.data(), nullptr, enabled, checked, visible, caption,
                             nullptr);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(QString::fromUtf8(caption), Workbench->GetKorvoPort(1)->GetShortDescription());
    // Assigning may move the bytes, so the pointers are fetched again with data() for the next
    // call.
    name = "RunDiagnostic";
    parameters = "Action=ScanKorvoChain";
    launcher.GetCommandState(name.data(), parameters.data(), nullptr, enabled, checked, visible, caption,
                             nullptr);
    EXPECT_TRUE(enabled) << "live, with FPGAs on the hard chain";
}

// ---- Write to Flash ----

class TFlashDriver : public TNonRefCountedObject<IKorvoDriverStub, IFlashUtilityLauncherImpl> {
public:
    // Notes each link it is asked to show, so a test can count the calls and see which link
    // arrived.
    void ShowFlashMemoryUtility(const InterfacePtr<IDeviceLink>& ALink) override { Shown.push_back(ALink); }
    std::vector<InterfacePtr<IDeviceLink>> Shown;
};

// A processor whose driver can be exchanged while the test runs, to compare a driver that has the
// flash utility with one that lacks it.
class TFlashProcessor : public device_testing::TFakeProcessorDevice {
public:
    TFlashProcessor()
        : TFakeProcessorDevice(QStringLiteral("TSK3000A"), QStringLiteral("Processor")) {}
    InterfacePtr<IKorvoDriver> KorvoDriver() override {
        // The cast names the interface as the type of the result, as the two drivers are of
        // different classes.
        return WithLauncher ? static_cast<IKorvoDriver*>(&FlashDriver) : &Driver;
    }
    // A plain member that is not reference counted: interface pointers to it never delete it, so
    // it must outlive them.
    TFlashDriver FlashDriver;
    bool WithLauncher = true;
};

// Adds nothing to the stub; the link just needs a core that is not null.
class TProcessorCore : public TInterfacedObject<IKorvoCoreStub> {};

class TProcessorLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    // The device is not owned. It must live longer than the link, which only passes it on.
    explicit TProcessorLink(IKorvoDevice* ADevice)
        : FDevice(ADevice) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return FCore; }

private:
    IKorvoDevice* FDevice;
    InterfacePtr<IKorvoCore> FCore{new TProcessorCore};
};

TEST(WorkbenchCommands, WriteToFlashShowsTheProcessorDriversFlashUtility) {
    // Declared before the link so that it is destroyed after it; the link holds only a plain
    // pointer to this object.
    TFlashProcessor processor;
    const InterfacePtr<IDeviceLink> link(new TProcessorLink(&processor));
    // Built without a workbench or a context, since the action is given its link directly.
    TKorvoWorkbenchCommands commands;
    commands.DeviceActions.SoftDeviceAction(link, eKorvoAction_WriteToFlash, QString());
    ASSERT_EQ(processor.FlashDriver.Shown.size(), 1u);
    EXPECT_EQ(processor.FlashDriver.Shown.front(), link);

    processor.WithLauncher = false; // a driver without the utility: nothing happens
    commands.DeviceActions.SoftDeviceAction(link, eKorvoAction_WriteToFlash, QString());
    // Still the one call from before; the second action reached no flash utility and raised no
    // error.
    EXPECT_EQ(processor.FlashDriver.Shown.size(), 1u);
}

} // namespace
} // namespace gatecraft_testing
