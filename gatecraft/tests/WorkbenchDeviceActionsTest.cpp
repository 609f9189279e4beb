// The device actions of boards and hard devices that reach outside the devices view (the
// board's firmware, FPGA projects configured from the board, the programming routines) and
// the custom instruments' show and hide requests, on the workbench over simulated boards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/firmware/Manage_FirmwareUpdates.h"
#include "gatecraft/flows/HardDeviceFlows.h"
#include "gatecraft/forms/Form_FlowSummary.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "platform/Messages.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/GatecraftInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/idl/InstrumentDriverInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeKorvoDesign.h"
#include "testing/Screenshot.h"

namespace gatecraft_testing {
namespace {

using testing_support::TFakeDesignWorkspace;
using testing_support::TFakeEmbeddedDesignProject;
using testing_support::TFakeFPGADesignProject;

// The host with a process launcher: records the processes and answers "Atlasdesk:SaveObject"
// with the result the test sets.
class TLaunchingClient : public TRecordingClient {
public:
    // Stands in for the host's process launcher. Requests are only written down, as
    // "process(parameters)", so tests compare the exact text and order of what the workbench asked
    // for.
    class TLauncher : public TInterfacedObject<IProcessLauncherStub> {
    public:
        // AParameters is read as the request and also serves as the answer buffer of ASize bytes.
        // A caller learns the outcome by parsing the same buffer after the call.
        void SendMessage(char* AProcess, char* AParameters, int32_t ASize,
                         const InterfacePtr<IServerDocumentView>&) override {
            const QString process = QString::fromUtf8(AProcess);
            Sent << process + u'(' + QString::fromUtf8(AParameters) + u')';
            if (process == u"Atlasdesk:SaveObject" && Saves) {
                TParameterList list;
                list.SetState_FromString(QString::fromUtf8(AParameters));
                // Sets Result to True among the parameters received, so the other parameters go
                // back as they came.
                list.SetState_SetParameter(QStringLiteral("Result"), QStringLiteral("True"));
                const QByteArray answer = list.GetState_ToString().toUtf8();
                // Strictly less, because the copy below also writes the terminating zero: a buffer
                // of 100 bytes takes an answer of at most 99. On failure the macro returns before
                // anything is copied.
                ASSERT_LT(answer.size(), ASize);
                std::memcpy(AParameters, answer.constData(), size_t(answer.size()) + 1);
            }
        }
        QStringList Sent;
        // While this is false the parameters go back untouched. A request sent with Result=False
        // therefore reads as a cancelled save.
        bool Saves = false;
    };
    HRESULT QueryInterface(const TGUID& AIid, void** AObject) noexcept override {
        // The launcher is a separate object, so this one interface is answered by it and the rest
        // by the recording client.
        if (AIid == IProcessLauncher::IID) return Launcher->QueryInterface(AIid, AObject);
        return TRecordingClient::QueryInterface(AIid, AObject);
    }
    InterfacePtr<IGUIManager> GetGUIManager() override { return Gui; }
    InterfacePtr<TLauncher> Launcher{new TLauncher};
    InterfacePtr<IGUIManager> Gui; // none unless the test gives one
};

// The panels of the host's current form.
class TPanels : public TInterfacedObject<IGUIManagerStub> {
public:
    LongBool IsPanelVisibleInCurrentForm(const QString& AName) override {
        // True is -1 for a LongBool here, as in the other fakes of this file.
        return Visible.contains(AName) ? -1 : 0;
    }
    void SetPanelVisibleInCurrentForm(const QString& AName, LongBool AVisible) override {
        // Only the request is recorded, as the name with + for show or - for hide. Visible stays
        // as the test set it, so showing a panel does not alter later answers.
        Shown << AName + (AVisible ? u'+' : u'-');
    }
    QStringList Visible;
    QStringList Shown;
};

// Counts the clearings instead of holding messages; the count is never reset, so a test over
// several runs compares it with the number of runs.
class TMessages : public TInterfacedObject<IMessagesManagerStub> {
public:
    void ClearMessages() override { ++Cleared; }
    int Cleared = 0;
};

// A devices view whose focus the test sets.
// A view with no ports of its own: what the commands may ask of it; anything else is an
// unexpected call.
class TFocusContext : public TInterfacedObject<IKorvoWorkbenchContextStub> {
public:
    int32_t GetVisiblePortCount() override { return 0; }
    int32_t GetVisibleBoardDeviceCount() override { return 0; }
    // Hard devices are the one list a test can fill. With the other counts at 0, a command that
    // walks the view's lists finds nothing else.
    int32_t GetVisibleHardDeviceCount() override { return int32_t(VisibleHard.size()); }
    InterfacePtr<IDeviceLink> GetVisibleHardDevice(int32_t AIndex) override {
        // The position counts from 0, and at() throws for one outside the list.
        return VisibleHard.at(size_t(AIndex));
    }
    int32_t GetVisibleSoftDeviceCount() override { return 0; }
    InterfacePtr<IDeviceLink> GetFocusedBoardDevice() override { return FocusedBoard; }
    InterfacePtr<IDeviceLink> GetFocusedHardDevice() override { return FocusedHard; }
    InterfacePtr<IDeviceLink> GetFocusedSoftDevice() override { return nullptr; }
    InterfacePtr<IDeviceLink> FocusedBoard;
    InterfacePtr<IDeviceLink> FocusedHard;
    std::vector<InterfacePtr<IDeviceLink>> VisibleHard;
};

// What a link asks of a device it is given: the chain position is the test's.
template <class Device> class TLinked : public Device {
public:
    using Device::Device;
    // A link hands its device the channel, the port and the position in the chain. The empty
    // bodies accept them, since a fake device has no hardware to address.
    void SetJTagChannel(const InterfacePtr<IJTagChannel>&) override {}
    void SetJtagPort(const InterfacePtr<IJtagPort>&) override {}
    void SetJTagIndex(int32_t) override {}
    QString GetUniqueId() override { return QStringLiteral("linked"); }
    QString GetDeviceName() override { return QStringLiteral("Linked"); }
    // No driver by default. TCustomInstrument overrides this to supply its own.
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return nullptr; }
};
using TLinkedBoard = TLinked<TFakeBoard>;

// A board controller that configures FPGA projects as the test says.
class TConfiguringBoard : public TLinkedBoard {
public:
    using TLinkedBoard::TLinkedBoard;
    // Says yes to every name asked, so whether the configuring works depends on Succeeds alone.
    LongBool Supports(char*) override { return -1; }
    bool ConfigureFpgaProject(const InterfacePtr<IProject>& AProject) override {
        // The attempt is recorded before the result is given, so refused attempts appear in
        // Configured too. A null project is recorded as an empty string.
        Configured << (AProject ? AProject->DM_ProjectFullPath() : QString());
        return Succeeds;
    }
    QStringList Configured;
    bool Succeeds = true;
};

// A workspace that can be listed by position and whose focused project and messages manager the
// test chooses. Both are null until set.
class TProjectSpace : public TFakeDesignWorkspace {
public:
    int32_t DM_ProjectCount() override { return int32_t(Projects.size()); }
    InterfacePtr<IProject> DM_Projects(int32_t AIndex) override {
        // Projects is keyed, with the project as the second part of each entry, so a position is
        // reached by stepping from the start. AIndex must be below DM_ProjectCount, as there is no
        // check before the iterator is read.
        auto it = Projects.begin();
        std::advance(it, AIndex);
        return it->second;
    }
    InterfacePtr<IProject> DM_FocusedProject() override { return Focused; }
    InterfacePtr<IMessagesManager> DM_MessagesManager() override { return Messages; }
    InterfacePtr<IProject> Focused;
    InterfacePtr<IMessagesManager> Messages;
};

// Counts how often the project was made current and how often its violations were cleared, with no
// other effect.
class TCurrentProject : public TFakeFPGADesignProject {
public:
    using TFakeFPGADesignProject::TFakeFPGADesignProject;
    void DM_SetAsCurrentProject() override { ++MadeCurrent; }
    void DM_ClearViolations() override { ++ViolationsCleared; }
    int MadeCurrent = 0;
    int ViolationsCleared = 0;
};

// The common ground of these tests: a live workbench on simulated boards, a host that records
// process requests, and dialogs answered by a hook instead of a user. Devices invented by a test
// join through FocusBoard or AddSoftLink, which note each link so that DropFakeLinks can take it
// out again.
class WorkbenchDeviceActions : public KorvoWorkbenchOnSimBoards {
protected:
    void SetUp() override {
        // Set before Start, so that the workbench starts up with the launching client as its host.
        Client = InterfacePtr<TRecordingClient>(Launching.Get());
        Start(1);
        GoLive();
        // CablePort and the tests reach ports by position (1 and 2), so the number of ports is
        // checked once here.
        ASSERT_EQ(Workbench->GetKorvoPortCount(), 3);
        UseGenericBoardFpgas();
        // The previous hook is kept for TearDown. This one captures the fixture, so it must not
        // stay installed after the test.
        FPreviousHook = SetDialogHook([this](TDialogRequest& ARequest) {
            // Kinds other than mtCustom are plain messages: they are recorded as "caption:text"
            // and answered with OK.
            if (ARequest.Kind != mtCustom) {
                Dialogs << ARequest.Caption + u':' + ARequest.Msg;
                return int32_t(mrOk);
            }
            Dialogs << u"open:"_qs + ARequest.Caption; // the open-file dialog
            // The file name goes back through the request's Msg. An empty ChosenFile makes the
            // answer Cancel, so cancelling is what a test gets unless it names a file.
            ARequest.Msg = ChosenFile;
            return int32_t(ChosenFile.isEmpty() ? mrCancel : mrOk);
        });
    }
    void TearDown() override {
        SetDialogHook(FPreviousHook);
        // The commands let go of the view and the target, and the workspace override goes, while
        // the objects behind them still exist. The fake links come next because removing them from
        // their port needs the workbench, which the base class takes down last.
        Commands().Shared.SetContext(nullptr);
        Commands().Shared.SetCommandsTarget(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        DropFakeLinks();
        KorvoWorkbenchOnSimBoards::TearDown();
    }
    TKorvoWorkbenchCommands& Commands() { return *InstalledCommands; }
    // The links made for devices of the test leave the chain and the view, and let their
    // devices go without handing them to the JTAG library, which did not make them.
    void DropFakeLinks() {
        // The view's references go first, so that no command finds a link that is about to leave.
        Context->FocusedBoard = nullptr;
        Context->FocusedHard = nullptr;
        Context->VisibleHard.clear();
        // Without a workbench, or with fewer than two ports, there is no chain to remove links
        // from, and they are only released.
        IKorvoPort_Internal* port = Workbench && Workbench->GetKorvoPortCount() > 1 ? CablePort() : nullptr;
        for (const auto& link : FFakeLinks) {
            // A link made by FocusBoard was never added to a chain, so its index is -1 and the
            // deletion is skipped. The index is looked up for each link because a deletion shifts
            // the ones after it.
            if (const int32_t index = port ? port->IndexOfDevice(eChannel_Soft, link.Get()) : -1; index >= 0)
                port->DeleteSoftDevice(index);
            link->Release();
        }
        // Emptying the list makes a second call harmless. Tests with devices on the stack call
        // this before those devices go, and TearDown calls it again.
        FFakeLinks.clear();
    }
    IKorvoPort_Internal* CablePort() {
        InterfacePtr<IKorvoPort_Internal> port;
        // The local reference ends with this function, so the pointer returned relies on the
        // workbench still holding the port. It is null if the port does not offer the internal
        // interface.
        Supports(Workbench->GetKorvoPort(1), port);
        return port.Get();
    }
    // A board link on the first cable port for a board the JTAG library does not know,
    // focused in a devices view.
    void FocusBoard(IKorvoDevice* ADevice) {
        // The link names a port but is not added to it. The commands reach it only as the focused
        // board, that is by actions without an Index.
        const InterfacePtr<IDeviceLink_Internal> link(new TDeviceLink_Board(CablePort(), ADevice));
        FFakeLinks.push_back(link);
        // The view and the list both hold the link, which is why DropFakeLinks clears both.
        Context->FocusedBoard = link;
        Commands().Shared.SetContext(Context.Get());
    }
    // A soft link on the first cable port for a device of the test.
    InterfacePtr<IDeviceLink_Internal> AddSoftLink(IKorvoDevice* ADevice,
                                                   const InterfacePtr<IKorvoCore>& ACore) {
        const InterfacePtr<IDeviceLink_Internal> link(
            new TDeviceLink_Soft(CablePort(), ADevice, nullptr, ACore, ACore));
        FFakeLinks.push_back(link);
        // Once in the port's chain the link counts among the workbench's soft devices, so it can
        // be found by index and by the instrument it carries.
        CablePort()->AddSoftDevice(link);
        return link;
    }
    TWorkbenchCommandState DeviceActionState(const QString& AParameters) {
        // A fresh state for each question, so that nothing from an earlier answer can pass for
        // this one.
        TWorkbenchCommandState state;
        Commands().DeviceActions.GetDeviceActionState(AParameters, state);
        return state;
    }

    // The same object as Client, kept under its own type so that tests can reach Launcher and Gui.
    InterfacePtr<TLaunchingClient> Launching{new TLaunchingClient};
    InterfacePtr<TFocusContext> Context{new TFocusContext};
    QStringList Dialogs; // caption:text of each dialog, file dialogs included
    QString ChosenFile;
    std::vector<InterfacePtr<IDeviceLink_Internal>> FFakeLinks;

private:
    TDialogHook FPreviousHook;
};

// ---- Refreshing hard devices, preparing a run ----

TEST_F(WorkbenchDeviceActions, AForcedRefreshAnnouncesEachHardDevicesFlowStatus) {
    // Counts afresh at each call, over all that the module has received since ClearRecords.
    const auto statusCount = [this] { return Module->Received.count(cKorvoProcessFlowStatusChanged); };
    // Starting and going live may already have sent notifications; the counts below must begin at
    // zero.
    ClearRecords();
    Workbench->RefreshHardDevice(Workbench->GetHardDevice(0), true);
    EXPECT_EQ(statusCount(), 1);
    // A soft device and a null link are both accepted and announce nothing, so the count stays at
    // 1.
    Workbench->RefreshHardDevice(Workbench->GetSoftDevice(0), true);
    Workbench->RefreshHardDevice(nullptr, true);
    EXPECT_EQ(statusCount(), 1) << "only hard devices have flows";
    EXPECT_FALSE(Client->Broadcast.contains(cKorvoProcessFlowStatusChanged)) << "the devices view's own news";

    const int32_t onPort = Workbench->GetKorvoPort(1)->GetHardDeviceCount();
    Workbench->RefreshPortHardDevices(Workbench->GetKorvoPort(1), true);
    // The counts add up. With one hard device on this port and two in all, the three checks would
    // expect 1, then 2, then 4.
    EXPECT_EQ(statusCount(), 1 + onPort);
    Workbench->RefreshAllHardDevices(true);
    EXPECT_EQ(statusCount(), 1 + onPort + Workbench->GetHardDeviceCount());
}

// One preparation per case, each with a different panel already visible. Clearing happens in all
// three cases; only opening the Messages panel depends on what is visible.
TEST_F(WorkbenchDeviceActions, ARunClearsTheWorkspacesMessagesAndShowsThemUnlessAPanelIsUp) {
    const InterfacePtr<TProjectSpace> space(new TProjectSpace);
    auto& first = space->Add(new TCurrentProject(QStringLiteral("/projects/a/One.PrjFpg")));
    auto& second = space->Add(new TCurrentProject(QStringLiteral("/projects/b/Two.PrjFpg")));
    const InterfacePtr<TMessages> messages(new TMessages);
    space->Messages = InterfacePtr<IMessagesManager>(messages.Get());
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(space.Get()));
    const InterfacePtr<TPanels> panels(new TPanels);
    Launching->Gui = InterfacePtr<IGUIManager>(panels.Get());
    const TFinally noGui([this] { Launching->Gui = nullptr; });
    struct Case {
        QStringList visible;
        QStringList shown;
    };
    // Messages is opened only when neither panel is up. A visible Output panel is enough to leave
    // the form as it is.
    const Case cases[] = {
        {{}, {QStringLiteral("Messages+")}},
        {{QStringLiteral("Output")}, {}},
        {{QStringLiteral("Messages")}, {}},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible.join(u',').toStdString());
        panels->Visible = c.visible;
        // The requests are reset for each case, unlike the counters, which keep growing and are
        // compared with runs.
        panels->Shown.clear();
        Workbench->PrepareMessagesForRun();
        ++runs;
        EXPECT_EQ(panels->Shown, c.shown);
        EXPECT_EQ(messages->Cleared, runs);
        // Both projects are cleared, not just one: the workspace has no focused project here at
        // all.
        EXPECT_EQ(first.ViolationsCleared, runs);
        EXPECT_EQ(second.ViolationsCleared, runs);
    }
}

// ---- Board firmware ----

TEST_F(WorkbenchDeviceActions, FirmwareCommandsFollowTheBoardIdAndItsAutoUpdateSwitch) {
    // The simulated board's controller tells its board id: its entries show, nothing newer
    // is offered, and its switch flips on the board itself.
    const QString simBoard = QStringLiteral("Target=BoardDevice|Index=1|Action=");
    ASSERT_GE(Workbench->GetBoardDeviceCount(), 1);
    // Index=1 in the action counts from 1, so it names the device at position 0 here.
    const InterfacePtr<IKorvoDevice> sim = Workbench->GetBoardDevice(0)->GetKorvoDevice();
    ASSERT_FALSE(GetBoardUniqueId(sim.Get()).isEmpty());
    EXPECT_TRUE(Workbench->CanUpdateFirmware(sim));
    EXPECT_FALSE(Workbench->IsFirmwareUpdateOffered(sim)) << "an empty catalogue";
    EXPECT_TRUE(DeviceActionState(simBoard + u"UpdateFirmware"_qs).Visible);
    const QString simToggle = simBoard + u"ToggleFirmwareAutoUpdate"_qs;
    EXPECT_TRUE(DeviceActionState(simToggle).Visible);
    const bool simChecked = DeviceActionState(simToggle).Checked;
    // Toggled twice so that the switch is seen to move both ways and ends where it began, whatever
    // its first value was.
    Commands().DeviceActions.DeviceAction(simToggle);
    EXPECT_EQ(DeviceActionState(simToggle).Checked, !simChecked);
    Commands().DeviceActions.DeviceAction(simToggle);
    EXPECT_EQ(DeviceActionState(simToggle).Checked, simChecked);

    // Boards with ids, found by the update manager among its own boards.
    TLinkedBoard normal(QStringLiteral("NORMAL01"), cIdCode3000XN, 0x00010203);
    // This board is only looked up by the update manager, so it needs none of the answers a link
    // asks for. The other one is given a link below and therefore has to be a TLinkedBoard.
    TFakeBoard waiting(QStringLiteral("UPDATE01"), cIdCode3000XNUpdate, 0);
    auto boards = std::make_unique<TFakeBoards>();
    // Plain pointers to boards on the stack, held by an object the manager will own. The manager
    // must be replaced before the boards go out of scope.
    boards->Boards = {&normal, &waiting};
    Workbench->SetFirmwareUpdates(std::make_unique<TFirmwareUpdateManager>(std::move(boards)));
    // The workbench's own boards come back before these go.
    const TFinally restore(
        [this] { Workbench->SetFirmwareUpdates(std::make_unique<TFirmwareUpdateManager>()); });
    QStringList wizards;
    // Replaces the wizard: it notes which board it was opened for and reports success without
    // showing a window.
    Workbench->FirmwareUpdates().SetShowWizard([&](const QString& AId, uint32_t, bool&, TFirmwareVersion&) {
        wizards << AId;
        return true;
    });
    EXPECT_FALSE(Workbench->IsFirmwareUpdateOffered(InterfacePtr<IKorvoDevice>(&normal)))
        << "the catalogue has nothing newer";
    // Offered although the catalogue is empty. A board waiting in update mode needs an update
    // whatever its version is.
    EXPECT_TRUE(Workbench->IsFirmwareUpdateOffered(InterfacePtr<IKorvoDevice>(&waiting))) << "update mode";

    FocusBoard(&normal);
    // Declared after the boards and after the restoring guard, so it runs first: the link is gone
    // before the board it refers to and before the manager is exchanged.
    const TFinally unfocus([this] { DropFakeLinks(); });
    // Without an Index the action means the focused board, unlike the actions on the simulated
    // board above.
    const TWorkbenchCommandState update =
        DeviceActionState(QStringLiteral("Target=BoardDevice|Action=UpdateFirmware"));
    EXPECT_TRUE(update.Visible);
    EXPECT_TRUE(update.Enabled);
    const QString toggle = QStringLiteral("Target=BoardDevice|Action=ToggleFirmwareAutoUpdate");
    EXPECT_TRUE(DeviceActionState(toggle).Visible);
    EXPECT_TRUE(DeviceActionState(toggle).Checked) << "boards are checked automatically until switched off";
    Commands().DeviceActions.DeviceAction(toggle);
    EXPECT_FALSE(DeviceActionState(toggle).Checked);
    // The menu's tick and the manager's setting are checked separately, to show that the action
    // changed the setting itself under this board's id.
    EXPECT_FALSE(Workbench->FirmwareUpdates().GetAutoUpdateCheck(QStringLiteral("NORMAL01")));
    EXPECT_TRUE(Workbench->FirmwareUpdates().GetAutoUpdateCheck(QStringLiteral("UPDATE01")))
        << "each board has its own switch";
    Commands().DeviceActions.DeviceAction(toggle);
    EXPECT_TRUE(DeviceActionState(toggle).Checked);

    Commands().DeviceActions.DeviceAction(QStringLiteral("Target=BoardDevice|Action=UpdateFirmware"));
    // One entry only, and for the focused board: toggling the switch did not open the wizard.
    EXPECT_EQ(wizards, QStringList{QStringLiteral("NORMAL01")});
}

// Builds a small catalogue on disk for the simulated board's class and follows the update from
// indexing to the wizard. The order matters: the index must be read before boards are checked, and
// a board must be pending before the next one is taken.
TEST_F(WorkbenchDeviceActions, ANewerFirmwareInTheCatalogueIsOfferedForTheSimulatedBoard) {
    ASSERT_GE(Workbench->GetBoardDeviceCount(), 1);
    const InterfacePtr<IKorvoDevice> sim = Workbench->GetBoardDevice(0)->GetKorvoDevice();
    const QString id = GetBoardUniqueId(sim.Get());
    const QString classId = GetBoardClassId(sim.Get());
    ASSERT_FALSE(id.isEmpty());
    // The catalogue entry is matched by class id, so an empty one would make the test meaningless.
    ASSERT_FALSE(classId.isEmpty());
    const QString folder = testing_support::MakeTempDir();
    const QByteArray image = "image";
    const QString file = testing_support::WriteFile(folder + u"/board.bin"_qs, image);
    // The entry must agree with the image file: "image" has 5 bytes, hence the length of 5, and
    // the checksum is worked out from the same bytes and written in hexadecimal. Version 99.0.0 is
    // there to be newer than what the board reports.
    testing_support::WriteFile(
        folder + u"/index.xml"_qs,
        "<releases><class id='" + classId.toUtf8() + "'><firmware><version>99.0.0</version><url>" +
            file.toUtf8() + "</url><length>5</length><crc32>" + QByteArray::number(Crc32Of(image), 16) +
            "</crc32></firmware></class></releases>");
    // The workbench's own update manager, which finds the boards through the workbench.
    Workbench->SetFirmwareUpdates(std::make_unique<TFirmwareUpdateManager>());
    TFirmwareUpdateManager& updates = Workbench->FirmwareUpdates();
    QStringList wizards;
    // Declared after wizards, so the manager holding the callback is replaced before the list that
    // the callback writes to is destroyed.
    const TFinally forget(
        [this] { Workbench->SetFirmwareUpdates(std::make_unique<TFirmwareUpdateManager>()); });
    updates.SetShowWizard([&](const QString& AId, uint32_t, bool&, TFirmwareVersion&) {
        wizards << AId;
        return true;
    });
    // Read before indexing starts. Taken afterwards, the count might already include the refresh,
    // and the wait would be for another one.
    const int32_t before = updates.FirmwareManager().RefreshCount();
    updates.FirmwareManager().SetProviders(folder);
    updates.StartFirmwareIndexing();
    WaitForRefresh(updates.FirmwareManager(), before);
    // The offer depends on the index alone; CheckBoards is what then puts the board on the pending
    // list.
    EXPECT_TRUE(Workbench->IsFirmwareUpdateOffered(sim));
    updates.CheckBoards();
    // Compared without regard to case, so the test does not depend on how the manager writes its
    // ids.
    EXPECT_TRUE(updates.Pending().contains(id, Qt::CaseInsensitive))
        << "the board controller sits on the board chain, not among the hard devices";
    // Takes the pending board and opens the wizard for it, which the recorded id confirms.
    updates.CheckNextBoard();
    EXPECT_EQ(wizards, QStringList{id});
}

// ---- Configure FPGA project ----

class ConfigureFpgaProject : public WorkbenchDeviceActions {
protected:
    void SetUp() override {
        WorkbenchDeviceActions::SetUp();
        // Added with Beta before alpha, so a list left in the order of adding would fail the menu
        // test.
        Space->Add(new TCurrentProject(QStringLiteral("/projects/b/Beta.PrjFpg")));
        Space->Add(new TCurrentProject(QStringLiteral("/projects/a/alpha.PrjFpg")));
        // Present to be filtered out. It must not take up a position in the list of FPGA projects.
        Space->Add(new TFakeEmbeddedDesignProject(QStringLiteral("/projects/c/Code.PrjEmb")));
        rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(Space.Get()));
        FocusBoard(&Board);
        // The device lists may have been built before this workspace was put in place, so they are
        // marked for rebuilding.
        Commands().Shared.InvalidateDeviceLists();
    }
    TCurrentProject& Project(const char* APath) {
        // The cast is unchecked and holds only for the two FPGA projects added above, not for the
        // embedded one.
        return static_cast<TCurrentProject&>(*Space->DM_GetProjectFromPath(QLatin1String(APath)).Get());
    }

    InterfacePtr<TProjectSpace> Space{new TProjectSpace};
    // A member and not a local, so it is still there when TearDown drops the link that refers to
    // it.
    TConfiguringBoard Board{QStringLiteral("BOARD01"), cIdCode3000XN, 0x00010203};
};

// Asks for the state only and runs nothing, so the fake board takes no part in the answers.
TEST_F(ConfigureFpgaProject, MenuOffersTheWorkspacesFpgaProjectsByPositionAndANewProject) {
    struct Case {
        const char* parameters;
        const char* caption; // nullptr: not offered
    };
    // Positions count from 1. In plain character order Beta would come first, because capitals
    // sort before small letters, so alpha at 1 shows that case is ignored. NewProject=True wins
    // over a ConfigIndex given with it, and a value that is not true counts as absent.
    const Case cases[] = {
        {"ConfigIndex=1", "alpha.PrjFpg"}, // sorted without regard to case
        {"ConfigIndex=2", "Beta.PrjFpg"},
        {"ConfigIndex=3", nullptr}, // the embedded project is no FPGA project
        {"ConfigIndex=0", nullptr},
        {"", nullptr},
        {"NewProject=True", "New FPGA Project"},
        {"NewProject=True|ConfigIndex=1", "New FPGA Project"},
        {"NewProject=maybe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        const TWorkbenchCommandState state = DeviceActionState(
            QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|") + QLatin1String(c.parameters));
        // Visible and enabled go together, and an entry that is not offered has an empty caption
        // as well.
        EXPECT_EQ(state.Visible, c.caption != nullptr);
        EXPECT_EQ(state.Enabled, c.caption != nullptr);
        EXPECT_EQ(state.Caption, c.caption ? QLatin1String(c.caption) : QString());
    }
}

// Position 2 is Beta in the sorted list. A success has three effects: the board is given the
// project, the project is made current, and its configurations open. A failure has just a message.
TEST_F(ConfigureFpgaProject, TheChosenProjectIsConfiguredMadeCurrentAndItsConfigurationsOpen) {
    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|ConfigIndex=2"));
    EXPECT_EQ(Board.Configured, QStringList{QStringLiteral("/projects/b/Beta.PrjFpg")});
    EXPECT_EQ(Project("/projects/b/Beta.PrjFpg").MadeCurrent, 1);
    EXPECT_EQ(
        Launching->Launcher->Sent,
        QStringList{QStringLiteral("Atlasdesk:DocumentOptions(ObjectKind=Project|Action=Configurations)")});
    EXPECT_TRUE(Dialogs.isEmpty()) << Dialogs.join(u'\n').toStdString();

    // A board that cannot configure the project, and a position past the list.
    Board.Succeeds = false;
    // Cleared so that the check below shows that the failed attempts did not open the
    // configurations.
    Launching->Launcher->Sent.clear();
    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|ConfigIndex=1"));
    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|ConfigIndex=9"));
    // Beta from the first action and alpha from the refused one make two. Position 9 has no
    // project, so the board is not asked a third time.
    EXPECT_EQ(Board.Configured.size(), 2) << "nothing to configure past the list";
    EXPECT_EQ(Project("/projects/a/alpha.PrjFpg").MadeCurrent, 0);
    EXPECT_TRUE(Launching->Launcher->Sent.isEmpty());
    const QString failed = QStringLiteral("Configure FPGA Project:Configure FPGA Project failed.");
    // Both failures give the same message, the board's refusal as well as the position past the
    // list.
    EXPECT_EQ(Dialogs, QStringList({failed, failed}));
}

// Runs the same action twice, with the save cancelled and then accepted, to show that the board is
// not touched until the project is saved.
TEST_F(ConfigureFpgaProject, ANewProjectIsConfiguredOnlyWhenItWasSaved) {
    // The fake launcher creates no project, so the focused project is set by hand to be the one
    // the action finds after asking for a new one.
    Space->Focused = Space->DM_GetProjectFromPath(QStringLiteral("/projects/a/alpha.PrjFpg"));
    // The request carries Result=False from the start. The host has to change it to True, so an
    // unanswered request counts as cancelled.
    const QStringList opened = {
        QStringLiteral("Atlasdesk:OpenObject(ObjectKind=NewAnything|Kind=FpgaProject)"),
        QStringLiteral("Atlasdesk:SaveObject(ObjectKind=Project|SaveMode=SaveAs|Result=False)")};

    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|NewProject=True"));
    EXPECT_EQ(Launching->Launcher->Sent, opened);
    EXPECT_TRUE(Board.Configured.isEmpty()) << "the save was cancelled";
    // The user is told once when the save was cancelled.
    EXPECT_EQ(Dialogs.size(), 1);

    Launching->Launcher->Sent.clear();
    Launching->Launcher->Saves = true;
    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|NewProject=True"));
    EXPECT_EQ(Board.Configured, QStringList{QStringLiteral("/projects/a/alpha.PrjFpg")});
    // The two requests from before, and a third one that follows only when the configuring
    // succeeded.
    EXPECT_EQ(Launching->Launcher->Sent.size(), 3);
    EXPECT_EQ(Project("/projects/a/alpha.PrjFpg").MadeCurrent, 1);
}

// ---- Programming the hard devices ----

TEST_F(WorkbenchDeviceActions, ChooseAndDownloadProgramsTheGivenFileOrTheChosenOne) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("top.bit"));
    QFile bits(file);
    ASSERT_TRUE(bits.open(QIODevice::WriteOnly));
    bits.write("bits");
    // Closed before use, so that the file exists with its contents when the action looks for it.
    bits.close();
    const QString action = QStringLiteral("Target=HardDevice|Index=1|Action=ChooseAndDownload");
    const InterfacePtr<IKorvoDevice> device = Workbench->GetHardDevice(0)->GetKorvoDevice();
    // The chooser and the reset error both name the device by its description, so the expected
    // texts are built from it and not written out.
    const QString chooser =
        QStringLiteral("open:Choose Programming File For ") + device->GetDeviceDescription();
    // The simulated board's FPGA has no programming driver: a download that is reached
    // resets the device first, which the generic driver refuses.
    const QString reached = QStringLiteral("Error:Unable To Reset Device:") + device->GetDeviceDescription() +
                            QStringLiteral("\r\rIt may be necessary to Power-Down the Device");

    Commands().DeviceActions.DeviceAction(action); // no file: the user cancels the chooser
    EXPECT_EQ(Dialogs, QStringList{chooser});

    Dialogs.clear();
    // No chooser in the list: the action went straight to the reset, whose refusal proves that the
    // download was reached.
    Commands().DeviceActions.DeviceAction(action + QStringLiteral("|ActionParameter=") + file);
    EXPECT_EQ(Dialogs, QStringList{reached}) << "an existing file is used as it is";

    Dialogs.clear();
    ChosenFile = file;
    Commands().DeviceActions.DeviceAction(action + QStringLiteral("|ActionParameter=") +
                                          folder.filePath(u"gone.bit"_qs));
    // The order counts here. The chooser comes first and the reset follows with the file that was
    // picked.
    EXPECT_EQ(Dialogs, QStringList({chooser, reached})) << "a missing file is chosen anew";

    Dialogs.clear();
    // The chooser is cancelled again, so only its own entry is expected and no reset follows.
    ChosenFile.clear();
    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=HardDevice|Index=1|Action=Flash_ChooseAndDownload"));
    EXPECT_EQ(Dialogs, QStringList{chooser}) << "the flash is always programmed from a chosen file";

    // Without a download flow there is no flash file, so nothing happens.
    Dialogs.clear();
    Commands().DeviceActions.DeviceAction(
        QStringLiteral("Target=HardDevice|Index=1|Action=Flash_DownloadDevice"));
    EXPECT_TRUE(Dialogs.isEmpty()) << Dialogs.join(u'\n').toStdString();
}

// A plain TEST, because the function works on the names alone and needs neither a workbench nor
// files.
TEST(WorkbenchDeviceActionsFiles, TheFlashFileTakesTheDevicesFlashExtension) {
    struct Case {
        const char* base;
        const char* extension;
        const char* file;
    };
    // The extension may come with or without its dot. Only the part after the last dot of the file
    // name is replaced, so top.v2.bit keeps its v2, and a dot in a folder name, as in /out.d/top,
    // does not count. An empty name stays empty instead of becoming a bare extension.
    const Case cases[] = {
        {"/out/top.bit", "mcs", "/out/top.mcs"},       {"/out/top.bit", ".mcs", "/out/top.mcs"},
        {"/out/top", "mcs", "/out/top.mcs"},           {"/out.d/top", "mcs", "/out.d/top.mcs"},
        {"/out/top.v2.bit", "pof", "/out/top.v2.pof"}, {"", "mcs", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashProgrammingFileName(QLatin1String(c.base), QLatin1String(c.extension)),
                  QLatin1String(c.file))
            << c.base;
}

// ---- Custom instruments' show and hide requests ----

class TCustomInstrumentDriver : public TNonRefCountedObject<IKorvoDriverStub, IKorvoCustomInstrumentStub> {
public:
    // The number by which a request finds its instrument; the tests send 0x2A to match and 0x2B to
    // miss.
    uint8_t GetID() override { return 0x2A; }
    bool GetAutoShow() override { return AutoShow; }
    void ReleaseResources() override { ++Released; }
    bool AutoShow = true;
    // Counts the call and then returns false: the comma discards the value of the increment.
    bool InvalidateResources() override { return ++Invalidated, false; }
    int Released = 0;
    int Invalidated = 0;
};

// An instrument that lives on the test's stack and is not reference counted. Its links must be
// dropped before it goes out of scope, which the tests ensure with a TFinally declared after it.
class TCustomInstrument : public TLinked<TNonRefCountedObject<IKorvoDeviceStub>> {
public:
    // The driver is part of the instrument, so the pointer is good for as long as the instrument
    // is.
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return &Driver; }
    LongBool Supports(char* AName) override {
        const QString name = QString::fromUtf8(AName);
        // Both viewer names are answered alike. CustomAction is supported whether there is a
        // viewer or not, which is what the workbench falls back on.
        if (name == u"ShowViewer" || name == u"HideViewer") return WithViewer ? -1 : 0;
        return name == u"CustomAction" ? -1 : 0;
    }
    void CustomAction_Execute(int32_t AIndex) override { Calls << QStringLiteral("custom %1").arg(AIndex); }
    // Action 2 is a checked "Capture"; the others are not offered.
    void CustomAction_GetState(int32_t AIndex, LongBool& AEnabled, LongBool& AChecked, LongBool& AVisible,
                               char* ACaption, char*) override {
        // The three flags get the same value: all -1 for action 2, all 0 otherwise.
        AEnabled = AVisible = AChecked = AIndex == 2 ? -1 : 0;
        // The caption is written only for the offered action and only if the caller gave a buffer,
        // so for the other actions the buffer stays as the caller filled it.
        if (AIndex == 2 && ACaption) std::strcpy(ACaption, "Capture");
    }
    TCustomInstrumentDriver Driver;
    bool WithViewer = true;
    QStringList Calls;
};

// A soft link needs a core to be made with. This one has no answers of its own and is there only
// to be referred to.
class TInstrumentCore : public TInterfacedObject<IKorvoCoreStub> {};

// The contents of an instrument request: which instrument is meant and what to do with it. They
// are fixed when it is made.
class TActionData : public TInterfacedObject<IInstrumentActionDataStub> {
public:
    TActionData(uint8_t AId, uint8_t AAction)
        : FId(AId)
        , FAction(AAction) {}
    uint8_t GetInstrumentID() override { return FId; }
    uint8_t GetAction() override { return FAction; }

private:
    uint8_t FId, FAction;
};

// Takes the place of the devices view as target of the commands and records the order of the
// calls. Shown stays false, so the commands are told that no instrument is on display yet.
class THolder : public TNonRefCountedObject<IDevicesViewCommandsTarget> {
public:
    void ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) override {
        Calls << u"show "_qs + Name(ALink);
    }
    void HideInstrument(const InterfacePtr<IDeviceLink>& ALink) override {
        Calls << u"hide "_qs + Name(ALink);
    }
    void ShowPhysicalDevice(const InterfacePtr<IDeviceLink>&) override {
        Calls << QStringLiteral("physical");
    }
    bool IsInstrumentShown(const InterfacePtr<IDeviceLink>&) override { return Shown; }
    bool Shown = false;
    // The tests have one instrument each, so it is enough to tell a link from a null pointer.
    static QString Name(const InterfacePtr<IDeviceLink>& ALink) { return ALink ? u"link"_qs : u"none"_qs; }
    QStringList Calls;
};

// A request goes through three stages: the notification arrives, the workbench posts a message to
// a window, and the message's handler finds the instrument and shows or hides it. The helper below
// checks that nothing happens before the last stage.
TEST_F(WorkbenchDeviceActions, InstrumentRequestsReachTheInstrumentWithThatIdentifier) {
    TCustomInstrument instrument;
    const InterfacePtr<IKorvoCore> core(new TInstrumentCore);
    THolder holder;
    Commands().Shared.SetCommandsTarget(&holder);
    // The instrument leaves the chain before it goes.
    const TFinally leave([&] {
        Commands().Shared.SetCommandsTarget(nullptr);
        DropFakeLinks();
    });
    QObject* window = Commands().DeviceActions.GetMessageWindowHandle();
    ASSERT_TRUE(window);
    // The instrument joins the first cable port's soft chain (again after a rescan).
    const auto request = [&](uint8_t AId, uint8_t AAction) {
        IKorvoPort_Internal* port = CablePort();
        // With no link made yet, null is looked up, which is not in the chain, and so the first
        // request adds one. Later requests add another only if the last link has left the chain.
        if (port->IndexOfDevice(eChannel_Soft, FFakeLinks.empty() ? nullptr : FFakeLinks.back().Get()) < 0) {
            const InterfacePtr<IDeviceLink_Internal> link(
                new TDeviceLink_Soft(port, &instrument, nullptr, core, core));
            FFakeLinks.push_back(link);
            port->AddSoftDevice(link);
        }
        // Copies taken just before the notification. Comparing with them afterwards shows that the
        // handling was put off, whatever earlier requests had recorded.
        const QStringList shown = holder.Calls, executed = instrument.Calls;
        Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(
            static_cast<IKorvoNotificationWithInterface*>(new TKorvoNotificationWithInterface(
                cKorvoInstrumentAction, InterfacePtr<IInterface>(new TActionData(AId, AAction))))));
        EXPECT_TRUE(holder.Calls == shown && instrument.Calls == executed) << "posted, not handled at once";
        // Delivers the messages waiting for this window now, without running an event loop.
        QCoreApplication::sendPostedEvents(window);
    };

    // Action 0 shows and action 1 hides.
    request(0x2A, 0);
    EXPECT_EQ(holder.Calls, QStringList{u"show link"_qs});
    holder.Calls.clear();
    request(0x2A, 1);
    // Posted by hand: only the low bytes of the parameters count.
    ASSERT_TRUE(PostMessage(window, cCustomInstrumentMessage, 0x12A, 0x100));
    QCoreApplication::sendPostedEvents(window);
    // The first entry comes from the request with action 1. The second comes from the message
    // posted by hand: 0x12A has the low byte 0x2A, the instrument's number, and 0x100 has the low
    // byte 0, which means show.
    EXPECT_EQ(holder.Calls, QStringList({u"hide link"_qs, u"show link"_qs}));
    holder.Calls.clear();

    request(0x2B, 0); // no instrument has that identifier
    request(0x2A, 2); // neither show nor hide
    // One check covers both requests, since neither may leave a trace.
    EXPECT_TRUE(holder.Calls.isEmpty());

    // Without a viewer the instrument's own actions 0 and 1 show and hide it.
    instrument.WithViewer = false;
    request(0x2A, 0);
    request(0x2A, 1);
    // The same two requests as before, now reaching the instrument itself as its actions 0 and 1
    // and passing the target by.
    EXPECT_EQ(instrument.Calls, QStringList({u"custom 0"_qs, u"custom 1"_qs}));
    EXPECT_TRUE(holder.Calls.isEmpty());

    // Other messages keep their default answer and reach no instrument.
    EXPECT_EQ(SendMessage(window, cCustomInstrumentMessage + 1, 0x2A, 0), 0);
    // Still the two calls from before, although the parameter carried this instrument's number.
    EXPECT_EQ(instrument.Calls.size(), 2);
}

// Sends the start-up notification under four settings. The instrument opens only if the preference
// is on and its driver asks for it; whether it has a viewer decides only how it opens.
TEST_F(WorkbenchDeviceActions, CustomInstrumentsThatAskToBeShownOpenAtStartWhenThePreferenceSays) {
    TCustomInstrument instrument;
    const InterfacePtr<IKorvoCore> core(new TInstrumentCore);
    THolder holder;
    Commands().Shared.SetCommandsTarget(&holder);
    // Undoes what the test changed, the preference included, and does so even if a check ends the
    // test early. It is declared after the instrument and the holder, so both still exist when it
    // runs.
    const TFinally leave([&] {
        Commands().Shared.SetCommandsTarget(nullptr);
        DropFakeLinks();
        Workbench->GetPreferences_Internal()->SetAutoShowCustomInstruments(false);
    });
    AddSoftLink(&instrument, core);
    // Each start begins with empty records, so a check sees just the calls of its own start.
    const auto startUp = [&] {
        holder.Calls.clear();
        instrument.Calls.clear();
        Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(
            InterfacePtr<IViewNotification>(new TViewNotification(cApplicationStartupComplete)).Get()));
    };
    startUp();
    EXPECT_TRUE(holder.Calls.isEmpty()) << "the preference is off";
    Workbench->GetPreferences_Internal()->SetAutoShowCustomInstruments(true);
    startUp();
    EXPECT_EQ(holder.Calls, QStringList{u"show link"_qs}) << "as a double click: in the rack";
    instrument.WithViewer = false;
    startUp();
    EXPECT_EQ(instrument.Calls, QStringList{u"custom 0"_qs}) << "without a viewer: its own panel";
    instrument.Driver.AutoShow = false;
    startUp();
    EXPECT_TRUE(holder.Calls.isEmpty() && instrument.Calls.isEmpty()) << "it does not ask to be shown";
}

// Asks for the state of custom actions through the same parameters a menu entry would use, so the
// soft device must first be found by its number.
TEST_F(WorkbenchDeviceActions, ASoftDevicesCustomActionsTellTheirOwnState) {
    TCustomInstrument instrument;
    const InterfacePtr<IKorvoCore> core(new TInstrumentCore);
    const TFinally leave([&] { DropFakeLinks(); });
    const InterfacePtr<IDeviceLink_Internal> link = AddSoftLink(&instrument, core);
    int32_t index = -1;
    // The loop turns a position counted from 0 into the number counted from 1 that the action
    // expects. The cast makes both sides pointers to the same interface, so that they can be
    // compared.
    for (int32_t i = 0; i < Workbench->GetSoftDeviceCount(); ++i)
        if (Workbench->GetSoftDevice(i).Get() == static_cast<IDeviceLink*>(link.Get())) index = i + 1;
    // Stops here if the link was not found, since -1 would make the cases below ask about no
    // device.
    ASSERT_GT(index, 0);
    struct Case {
        const char* parameter;
        bool enabled, checked, visible;
        const char* caption;
    };
    // The first two answers come from the instrument. With "x" there is no number to ask it about,
    // so the entry stays visible but cannot be run.
    const Case cases[] = {
        {"2", true, true, true, "Capture"},
        {"1", false, false, false, ""},
        {"x", false, false, true, ""}, // no number: nothing to run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        const TWorkbenchCommandState state = DeviceActionState(
            QStringLiteral("Target=SoftDevice|Index=%1|Action=CustomAction|ActionParameter=%2")
                .arg(index)
                .arg(QString::fromLatin1(c.parameter)));
        EXPECT_EQ(state.Enabled, c.enabled);
        EXPECT_EQ(state.Checked, c.checked);
        EXPECT_EQ(state.Visible, c.visible);
        EXPECT_EQ(state.Caption, QString::fromLatin1(c.caption));
    }
}

// ---- Flows ----

// An embedded project whose compile lets the test act while the flow runs.
class TSteppedProject : public TFakeEmbeddedDesignProject {
public:
    using TFakeEmbeddedDesignProject::TFakeEmbeddedDesignProject;
    LongBool DM_CompileEx(LongBool All, LongBool& Cancelled) override {
        // Called before the base class compiles, that is while the flow is in its first stage. An
        // empty function is skipped, and the project then compiles as usual.
        if (WhileCompiling) WhileCompiling();
        return TFakeEmbeddedDesignProject::DM_CompileEx(All, Cancelled);
    }
    std::function<void()> WhileCompiling;
};

// Acts from inside a running compile: it looks at the commands' states, tries to start a second
// run and then asks for a stop. The rest checks that neither request leaves anything behind for
// the next run.
TEST_F(WorkbenchDeviceActions, AStoppedFlowEndsBetweenStagesAndASecondRunIsRefused) {
    const InterfacePtr<TFakeDesignWorkspace> space(new TFakeDesignWorkspace);
    const QString path = QStringLiteral("/projects/soft/Soft.PrjEmb");
    auto& project = space->Add(new TSteppedProject(path));
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(space.Get()));
    InterfacePtr<IDeviceLink_Hard> hard;
    ASSERT_TRUE(Supports(Workbench->GetKorvoPort(1)->GetHardDevice(0), hard));
    hard->SetProjectLinkByUser(InterfacePtr<IProjectLink>(new TProjectLink(path)), QString());
    // The link to the project was set on a device of the workbench, so it is taken back however
    // the test ends.
    const TFinally unlink([&] { hard->SetProjectLinkByUser(nullptr, QString()); });
    ASSERT_TRUE(hard->ProcessFlow() && hard->DownloadFlow());
    const InterfacePtr<IProcessFlowRunner> runner = Workbench->ProcessFlowRunner();
    // The program's own results dialog comes up after the run.
    QStringList summaries;
    // Modal forms are answered with OK at once, so the run does not wait for a user. The titles
    // are kept to show which form came up and how often.
    const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& AForm) {
        auto* form = dynamic_cast<TFlowSummaryForm*>(&AForm);
        summaries << (form ? form->windowTitle() : u"another form"_qs);
        if (form) SaveScreenshot(*form, u"FlowSummary_AfterAStoppedRun"_qs);
        return int32_t(mrOk);
    });
    const TFinally unhook([&] { SetModalFormHook(previous); });

    // Each flag starts with the opposite of what is expected, so the checks fail if the compile
    // never called back.
    bool sawRunning = false, stopOffered = false, secondOffered = true;
    project.WhileCompiling = [&] {
        sawRunning = Workbench->AnyHardDeviceFlowsRunning();
        TWorkbenchCommandState stop, second;
        Commands().Flows.GetFlowActionState(QStringLiteral("Action=StopHardDeviceFlow"), stop);
        Commands().Flows.GetFlowActionState(QStringLiteral("Action=DownloadAllExistingHardDeviceFiles"),
                                            second);
        stopOffered = stop.Enabled;
        // The states are kept for later checks, because they are true only while the flow runs.
        secondOffered = second.Enabled;
        // The compiler has something to tell: the run has a summary.
        runner->AddSummaryLine(QStringLiteral("Compile"), QStringLiteral("Warnings"), QStringLiteral("0"),
                               QString());
        Commands().Flows.FlowAction(QStringLiteral("Action=DownloadAllExistingHardDeviceFiles"));
        // Asked for after the refused run, so the refusal is due to the running flow and not to
        // the stop.
        Commands().Flows.FlowAction(QStringLiteral("Action=StopHardDeviceFlow"));
    };
    Client->Broadcast.clear();
    // The call returns when the run is over, so what follows can be checked without waiting.
    Commands().Flows.RunHardDeviceFlow(InterfacePtr<IDeviceLink>(hard.Get()), true, false);

    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(stopOffered);
    EXPECT_FALSE(secondOffered);
    // The stop did not undo the compile under way; a count of 2 would mean that the refused run
    // had compiled too.
    EXPECT_EQ(project.CompileCalls.size(), 1) << "the second run did not start";
    EXPECT_EQ(Dialogs, QStringList{u"Warning:A process flow is already running. Stop it or wait until it "
                                   "ends before starting another."_qs});
    EXPECT_EQ(hard->DownloadFlow()->LastRunResult(), eFlowRun_DidNotRun) << "stopped before the download";
    // Nothing was downloaded, so no device may be announced as programmed.
    EXPECT_FALSE(Client->Broadcast.contains(cKorvoFPGAProgrammed));
    EXPECT_FALSE(Workbench->AnyHardDeviceFlowsRunning());
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_NE(summaries.front(), u"another form"_qs);
    TWorkbenchCommandState stop;
    Commands().Flows.GetFlowActionState(QStringLiteral("Action=StopHardDeviceFlow"), stop);
    EXPECT_FALSE(stop.Enabled) << "nothing left to stop";

    // The next run is not stopped by the last one's request.
    project.WhileCompiling = nullptr;
    // The same call with nothing interfering. It compiles once more and this time goes on to the
    // download.
    Commands().Flows.RunHardDeviceFlow(InterfacePtr<IDeviceLink>(hard.Get()), true, false);
    EXPECT_EQ(project.CompileCalls.size(), 2);
    // Only that the download was tried is checked, not that it succeeded.
    EXPECT_NE(hard->DownloadFlow()->LastRunResult(), eFlowRun_DidNotRun) << "the download was tried";

    // A new session starts without the results of the runs before it.
    Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(
        InterfacePtr<IViewNotification>(new TViewNotification(cApplicationStartupComplete)).Get()));
    EXPECT_EQ(hard->DownloadFlow()->LastRunResult(), eFlowRun_DidNotRun);
    EXPECT_EQ(hard->ProcessFlow()->LastRunResult(), eFlowRun_DidNotRun);
}

// Here the stop has to end more than the current device's flow: the loop over the remaining
// devices must stop as well.
TEST_F(WorkbenchDeviceActions, AStopDuringARunOverAllHardDevicesEndsTheWholeRun) {
    const InterfacePtr<TFakeDesignWorkspace> space(new TFakeDesignWorkspace);
    const QString path = QStringLiteral("/projects/soft/Soft.PrjEmb");
    auto& project = space->Add(new TSteppedProject(path));
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(space.Get()));
    // The board answers on both cables: a hard device on each, both with the project.
    std::vector<InterfacePtr<IDeviceLink_Hard>> links;
    // Ports 1 and 2 are the two cables; port 0 is left out.
    for (int32_t p = 1; p <= 2; ++p) {
        InterfacePtr<IDeviceLink_Hard> hard;
        ASSERT_TRUE(Supports(Workbench->GetKorvoPort(p)->GetHardDevice(0), hard));
        // Both devices share one project, so its number of compiles tells how many devices were
        // started.
        hard->SetProjectLinkByUser(InterfacePtr<IProjectLink>(new TProjectLink(path)), QString());
        // A device that cannot build might be passed over, and the test would then succeed without
        // proving anything.
        ASSERT_TRUE(hard->GetCanBuild());
        links.push_back(hard);
    }
    const TFinally unlink([&] {
        for (const auto& hard : links)
            hard->SetProjectLinkByUser(nullptr, QString());
    });
    const TModalFormHook previous = SetModalFormHook([](TFormWithHelp&) { return int32_t(mrOk); });
    const TFinally unhook([&] { SetModalFormHook(previous); });
    // The stop is asked for while the first device compiles.
    project.WhileCompiling = [&] {
        Commands().Flows.FlowAction(QStringLiteral("Action=StopHardDeviceFlow"));
    };
    Commands().Flows.FlowAction(QStringLiteral("Action=CompileAllHardDeviceFilesAndDownload"));
    EXPECT_EQ(project.CompileCalls.size(), 1) << "the second device did not start";
    for (const auto& hard : links)
        EXPECT_EQ(hard->DownloadFlow()->LastRunResult(), eFlowRun_DidNotRun);
    // The running state must end with the stopped run, or later flows would be refused.
    EXPECT_FALSE(Workbench->AnyHardDeviceFlowsRunning());
}

// Gives each device its own project, so the number of compiles of each project tells which device
// a command ran on. The focus is put on the other device on purpose, to make a mix-up show.
TEST_F(WorkbenchDeviceActions, AFlowActionNamingItsDeviceRunsOnThatDeviceNotTheFocusedOne) {
    // The board answers on both cables: one hard device on each, each with a project of its own.
    const InterfacePtr<TFakeDesignWorkspace> space(new TFakeDesignWorkspace);
    std::vector<TSteppedProject*> projects;
    const auto path = [](int32_t APort) { return QStringLiteral("/projects/soft/Soft%1.PrjEmb").arg(APort); };
    for (int32_t p = 1; p <= 2; ++p)
        projects.push_back(&space->Add(new TSteppedProject(path(p))));
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(space.Get()));
    std::vector<InterfacePtr<IDeviceLink_Hard>> links;
    // Set up while the list is still empty. It looks at the list when it runs, so if a check in
    // the loop below ends the test halfway, the devices linked so far are still freed.
    const TFinally unlink([&] {
        for (const auto& hard : links)
            hard->SetProjectLinkByUser(nullptr, QString());
    });
    for (int32_t p = 1; p <= 2; ++p) {
        InterfacePtr<IDeviceLink_Hard> hard;
        ASSERT_TRUE(Supports(Workbench->GetKorvoPort(p)->GetHardDevice(0), hard));
        // Added before the project is set, so that the guard above covers this device too.
        links.push_back(hard);
        hard->SetProjectLinkByUser(InterfacePtr<IProjectLink>(new TProjectLink(path(p))), QString());
        ASSERT_TRUE(hard->GetCanBuild());
    }
    const TModalFormHook previous = SetModalFormHook([](TFormWithHelp&) { return int32_t(mrOk); });
    const TFinally unhook([&] { SetModalFormHook(previous); });
    // A devices view listing every hard device, with the second cable's focused.
    int32_t first = 0;
    for (int32_t i = 0; i < Workbench->GetHardDeviceCount(); ++i) {
        Context->VisibleHard.push_back(Workbench->GetHardDevice(i));
        // The number wanted is the place in the view's list, counted from 1. It is taken while the
        // list is filled because the order of the hard devices is not assumed.
        if (Workbench->GetHardDevice(i).Get() == static_cast<IDeviceLink*>(links[0].Get())) first = i + 1;
    }
    ASSERT_GT(first, 0);
    // The second cable's device has the focus and the first one is named in the action.
    Context->FocusedHard = InterfacePtr<IDeviceLink>(links[1].Get());
    Commands().Shared.SetContext(Context.Get());

    const QString compileFirst = QStringLiteral("Action=CompileHardDeviceFile|Index=%1").arg(first);
    TWorkbenchCommandState state;
    Commands().Flows.GetFlowActionState(compileFirst, state);
    // The state is asked with the same parameters as the action, so both must find the same
    // device.
    EXPECT_TRUE(state.Enabled);
    Commands().Flows.FlowAction(compileFirst);
    EXPECT_EQ(projects[0]->CompileCalls.size(), 1) << "the named device";
    EXPECT_EQ(projects[1]->CompileCalls.size(), 0) << "not the focused one";
    // A number naming no device runs nothing; without one the focused device is meant.
    for (const char* parameters :
         {"Action=CompileHardDeviceFile|Index=99", "Action=CompileHardDeviceFile|Index=x"}) {
        TWorkbenchCommandState none;
        Commands().Flows.GetFlowActionState(QString::fromLatin1(parameters), none);
        // A wrong number must not fall back on the focused device: that would run a flow on a
        // device nobody named.
        EXPECT_FALSE(none.Enabled) << parameters;
        Commands().Flows.FlowAction(QString::fromLatin1(parameters));
    }
    EXPECT_EQ(projects[0]->CompileCalls.size(), 1);
    EXPECT_EQ(projects[1]->CompileCalls.size(), 0);
    // Without an Index the focused device is meant, so the second project compiles for the first
    // time and the first stays at 1.
    Commands().Flows.FlowAction(QStringLiteral("Action=CompileHardDeviceFile"));
    EXPECT_EQ(projects[0]->CompileCalls.size(), 1);
    EXPECT_EQ(projects[1]->CompileCalls.size(), 1);
}

// Programming an FPGA replaces the logic its soft devices are made of, so what is held for them
// has to go. Two cases are sent, a known hard link and an unknown object, with the counts growing
// by one each time.
TEST_F(WorkbenchDeviceActions, AProgrammedFpgaReleasesAndRescansItsPortsSoftDevices) {
    TCustomInstrument instrument;
    const InterfacePtr<IKorvoCore> core(new TInstrumentCore);
    const TFinally leave([&] { DropFakeLinks(); });
    AddSoftLink(&instrument, core);
    int panelsHidden = 0;
    Workbench->SetBeforeSoftDevicesReleased([&] { ++panelsHidden; });
    // The callback refers to a local counter, so it must be removed before the counter goes out of
    // scope.
    const TFinally unhook([&] { Workbench->SetBeforeSoftDevicesReleased(nullptr); });
    // The object travels as an untyped pointer, so the receiver has to find out by itself whether
    // it is one of its links.
    const auto programmed = [&](void* AData) {
        Workbench->HandleKorvoWorkbenchNotification(
            InterfacePtr<INotification>(static_cast<IKorvoNotificationWithObject*>(
                new TKorvoNotificationWithObject(cKorvoFPGAProgrammed, AData))));
    };
    // The link as our own download flow sends it.
    const InterfacePtr<IDeviceLink> hard = CablePort()->GetHardDevice(0);
    programmed(hard.Get());
    EXPECT_EQ(panelsHidden, 1);
    // The instrument is on the same port as the hard device named, so it is released and
    // invalidated once.
    EXPECT_EQ(instrument.Driver.Released, 1);
    EXPECT_EQ(instrument.Driver.Invalidated, 1);
    // An object that is none of our links is not read: every port's soft devices go.
    int stranger = 0;
    // The address of a plain int. Treating it as a link would read memory that is no object, so it
    // may be compared with the known links but not used.
    programmed(&stranger);
    // The port cannot be told from an unknown object, so the instrument's port is among those
    // released, and the counts go from 1 to 2.
    EXPECT_EQ(instrument.Driver.Released, 2);
    EXPECT_EQ(instrument.Driver.Invalidated, 2);
}

} // namespace
} // namespace gatecraft_testing
