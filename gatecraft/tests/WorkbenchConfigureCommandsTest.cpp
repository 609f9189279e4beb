// The devices view's Configure and RunDiagnostic commands on simulated boards, through the
// real JTAG library: the virtual port's device list edited, hard and soft devices switched
// among the names of their IDCODE, the chain listings, the port monitor of the parallel
// cable and the support pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/forms/Form_DeviceInformation.h"
#include "gatecraft/forms/Form_EditDeviceList.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeVendorTools.h"
#include "testing/FakeWorkspace.h"

namespace gatecraft_testing {
namespace {

// Eight names go in and six come out: "al100" and "GenericDevice" differ only in case from earlier
// entries, so the first spelling stays. "Generic" alone is not taken for a generic device name and
// sorts among the ordinary ones, between "AL100" and "XC3S400".
TEST(DevicesStringList, GenericNamesSortFirstAndRepeatsAreIgnored) {
    TDevicesStringList list;
    for (const char* name : {"XC3S400", "genericdevice", "AL100", "GenericARM920TDevice", "al100",
                             "GenericARM7Device", "GenericDevice", "Generic"})
        list.Add(QLatin1String(name));
    EXPECT_EQ(list.ToStringList(), QStringList({"GenericARM7Device", "GenericARM920TDevice", "genericdevice",
                                                "AL100", "Generic", "XC3S400"}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("GENERICDEVICE")), 2) << "found by the same order";
    EXPECT_EQ(list.IndexOf(QStringLiteral("xc3s400")), 5);
}

// The host's navigation system as far as web addresses need it.
class TWebNavigation : public TInterfacedObject<INavigationSystemStub> {
public:
    // Accepts every target unchanged, so the address that is opened is the one the command asked
    // for.
    QString ValidatedTarget(const QString& ATarget) override { return ATarget; }
    // The scheme becomes the protocol, and host and path together the target. A query part would
    // be lost, as the parameters are left empty.
    void ParseDestinationString(const QString& ADestination, QString& AProtocol, QString& ATarget,
                                QString& AParameters) override {
        const QUrl url(ADestination);
        AProtocol = url.scheme();
        ATarget = url.host() + url.path();
        AParameters.clear();
    }
};

// Shared ground for the Configure and RunDiagnostic tests. A test calls StartLive, sets the
// focused link in the context, invalidates the name lists and then compares what the state query
// offers with what the command does. Dialogs and forms are answered by hooks, which TearDown
// removes.
class ConfigureCommandsOnSimBoards : public KorvoWorkbenchOnSimBoards {
protected:
    void StartLive(int ABoards) {
        Start(ABoards);
        GoLive();
        // The context needs the workbench that Start creates, so it is made after it and handed to
        // the commands before the lists are dropped.
        Context = InterfacePtr<TWorkbenchTestContext>(new TWorkbenchTestContext(Workbench));
        Commands().Shared.SetContext(Context.Get());
        Commands().Shared.InvalidateDeviceLists();
    }
    void TearDown() override {
        Commands().Shared.SetContext(nullptr);
        Context = nullptr;
        // The hooks capture locals of the test or the fixture itself, and the workspace override
        // is set for the whole process. All of them must be gone before the next test starts.
        SetModalFormHook(nullptr);
        SetDialogHook(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        KorvoWorkbenchOnSimBoards::TearDown();
    }
    TKorvoWorkbenchCommands& Commands() { return *InstalledCommands; }
    template <class G>
    TWorkbenchCommandState State(void (G::*AQuery)(const QString&, TWorkbenchCommandState&),
                                 const QString& AParameters) {
        // A new state for each query, so an earlier caption or flag cannot pass for an answer.
        TWorkbenchCommandState state;
        (CommandGroup<G>(Commands()).*AQuery)(AParameters, state);
        return state;
    }
    // The errors shown while the test runs.
    QStringList* RecordErrors() {
        // Answers each message with OK so that no dialog blocks the test, and keeps the text. The
        // list belongs to the fixture, so the returned pointer stays good through the test.
        SetDialogHook([this](TDialogRequest& ARequest) {
            Errors << ARequest.Msg;
            return int32_t(mrOk);
        });
        return &Errors;
    }
    // The first cable port's link of that chain.
    InterfacePtr<IDeviceLink> CableLink(TChannel AChain, int32_t AIndex) {
        // Port 0 is the virtual port, so the first cable port has number 1.
        const InterfacePtr<IKorvoPort> port = Workbench->GetKorvoPort(1);
        // Anything other than the hard chain is looked up among the soft devices.
        return AChain == eChannel_Hard ? port->GetHardDevice(AIndex) : port->GetSoftDevice(AIndex);
    }

    InterfacePtr<TWorkbenchTestContext> Context;
    QStringList Errors;
};

// A hard device whose IDCODE two generic drivers claim (the board's hard chain holding an
// ARM920T core): a generic device whose IDCODE the device manager also gives
// "GenericARM7Device" and "GenericARM920TDevice".
TEST_F(ConfigureCommandsOnSimBoards, SwitchDevicesOffersTheOtherNamesOfTheIdCode) {
    // Set before the boards are started, so that the simulated hard chain holds this core, and
    // kept until the test ends.
    const testing_support::EnvironmentScope core(sim::SimHardDevicesVariable, QStringLiteral("ARM920T"));
    StartLive(1);
    const InterfacePtr<IDeviceLink> link = CableLink(eChannel_Hard, 0);
    ASSERT_EQ(link->GetDeviceName(), "GenericDevice");
    Context->FocusedHard = link;
    // The lists describe the focused link and are kept, so they must be dropped after the focus
    // has changed.
    Commands().Shared.InvalidateDeviceLists();
    // The link's current name, "GenericDevice", has the same IDCODE but is left out, as switching
    // to it would change nothing.
    EXPECT_EQ(Commands().Shared.SameIdDeviceList(),
              (QStringList{"GenericARM7Device", "GenericARM920TDevice"}));
    EXPECT_TRUE(Commands().Shared.SameIdConfigurationList().isEmpty()) << "no project targets either";
    struct Case {
        const char* parameters;
        const char* caption; // nullptr: not offered
    };
    // Two names give the positions 1 and 2; 0 and 3 fall just outside. The ConfigIndex entries
    // stay hidden because that list is empty, and without any position there is nothing to switch
    // to.
    const Case cases[] = {
        {"Action=SwitchDevices|IDIndex=1", "GenericARM7Device (pin compatible)"},
        {"Action=SwitchDevices|IDIndex=2", "GenericARM920TDevice (pin compatible)"},
        {"Action=SwitchDevices|IDIndex=0", nullptr},
        {"Action=SwitchDevices|IDIndex=3", nullptr},
        {"Action=SwitchDevices|ConfigIndex=0", nullptr},
        {"Action=SwitchDevices|ConfigIndex=1", nullptr},
        {"Action=SwitchDevices", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        const TWorkbenchCommandState state =
            State(&TConfigureCommands::GetConfigureState, QLatin1String(c.parameters));
        // Enabled, Visible and Caption must agree: an entry is either offered with its text or
        // hidden with none.
        EXPECT_EQ(state.Enabled, c.caption != nullptr);
        EXPECT_EQ(state.Visible, c.caption != nullptr);
        EXPECT_EQ(state.Caption, c.caption ? QString::fromLatin1(c.caption) : QString());
    }

    const InterfacePtr<IGenericDeviceManager> generic = GetDeviceManager()->GetGenericDeviceManager();
    const InterfacePtr<IJTagDevice> jtag = link->GetJTAGDevice();
    ASSERT_TRUE(generic && jtag);
    // The BSDL file on record for this IDCODE and chain position, read before the switch and
    // compared with the one afterwards.
    const QString association =
        generic->GetAssociatedBSDLFileName(jtag->GetIdCodeFromDevice(), jtag->GetIndex());
    Commands().Configuration.Configure(QStringLiteral("Action=SwitchDevices|IDIndex=0"));
    EXPECT_EQ(link->GetDeviceName(), "GenericDevice") << "position 0 selects nothing";
    // Forgets the messages of the start-up, so that the notification checked below can only come
    // from this switch.
    ClearRecords();
    Commands().Configuration.Configure(QStringLiteral("Action=SwitchDevices|IDIndex=1"));
    EXPECT_EQ(link->GetDeviceName(), "GenericARM7Device");
    EXPECT_TRUE(Client->ChainsData.contains(6)) << Codes(Client->ChainsData).toStdString();
    EXPECT_EQ(generic->GetAssociatedBSDLFileName(jtag->GetIdCodeFromDevice(), jtag->GetIndex()), association)
        << "a device name is no BSDL file";

    // Menus and commands keep their numbering until the lists are invalidated.
    EXPECT_EQ(Commands().Shared.SameIdDeviceList(),
              (QStringList{"GenericARM7Device", "GenericARM920TDevice"}));
    // The kept list still has "GenericARM7Device" at position 1, but that is now the link's own
    // name, so the entry is hidden instead of moving the others up.
    EXPECT_FALSE(
        State(&TConfigureCommands::GetConfigureState, QStringLiteral("Action=SwitchDevices|IDIndex=1"))
            .Visible)
        << "the link's own name is not offered";
    Commands().Shared.InvalidateDeviceLists();
    // Once rebuilt, the list drops the new name and takes in the former one, so position 1 now
    // means "GenericARM920TDevice".
    EXPECT_EQ(Commands().Shared.SameIdDeviceList(), (QStringList{"GenericARM920TDevice", "GenericDevice"}));
}

// A name an open FPGA project targets is offered by "ConfigIndex", with the project and
// configuration it would follow; the link's own configuration is not offered again.
TEST_F(ConfigureCommandsOnSimBoards, SwitchDevicesOffersProjectTargetsWithTheirConfiguration) {
    const testing_support::EnvironmentScope core(sim::SimHardDevicesVariable, QStringLiteral("ARM920T"));
    StartLive(1);
    // The workspace takes the reference a few lines below. The plain pointer is kept to add the
    // configuration and its target, and is good as long as the workspace holds the project.
    auto* project = new testing_support::TFakeProject(QStringLiteral("/projects/Demo.PrjFpg"));
    const InterfacePtr<IWorkspace> workspace(new testing_support::TFakeWorkspace);
    static_cast<testing_support::TFakeWorkspace*>(workspace.Get())->Projects.emplace_back(project);
    project->DM_AddConfiguration(QStringLiteral("Board"));
    // Ties the configuration to a device name; this pair is what makes the name a project target.
    project->TargetDevices.emplace_back(QStringLiteral("Board"), QStringLiteral("GenericARM7Device"));
    // The commands look for open projects in the workspace, so the fake one has to be in place
    // before the lists are built.
    rt_workspace_testing::SetWorkspaceOverride(workspace);
    // The project link refers to its project by full path, so it must be given the very path the
    // fake project reports.
    InterfacePtr<IProjectLink_Internal> projectLink(new TProjectLink(project->DM_ProjectFullPath()));
    Workbench->AddProjectLink(InterfacePtr<IProjectLink>(projectLink.Get()));

    const InterfacePtr<IDeviceLink> link = CableLink(eChannel_Hard, 0);
    Context->FocusedHard = link;
    Commands().Shared.InvalidateDeviceLists();
    // Both names now stand in the ConfigIndex list and none is left for IDIndex, although the
    // project names only the first of them as its target. A name is thus offered through one of
    // the two lists, not both.
    EXPECT_EQ(Commands().Shared.SameIdConfigurationList(),
              (QStringList{"GenericARM7Device", "GenericARM920TDevice"}));
    EXPECT_TRUE(Commands().Shared.SameIdDeviceList().isEmpty());
    // Returns the caption and checks on the way that an entry is enabled exactly when it has one.
    // An empty result therefore means "not offered".
    const auto caption = [&](const char* AParameters) {
        const TWorkbenchCommandState state =
            State(&TConfigureCommands::GetConfigureState, QLatin1String(AParameters));
        EXPECT_EQ(state.Enabled, !state.Caption.isEmpty()) << AParameters;
        return state.Caption;
    };
    // The text gives the device, then the project's name without its folder and extension, then
    // the configuration.
    EXPECT_EQ(caption("Action=SwitchDevices|ConfigIndex=1"), "GenericARM7Device (Demo/Board)");
    EXPECT_EQ(caption("Action=SwitchDevices|ConfigIndex=0"), "");
    EXPECT_EQ(caption("Action=SwitchDevices|IDIndex=1"), "");

    Commands().Configuration.Configure(QStringLiteral("Action=SwitchDevices|ConfigIndex=1"));
    EXPECT_EQ(link->GetDeviceName(), "GenericARM7Device");
    // Choosing by ConfigIndex sets the configuration as well as the name, so the link follows the
    // project from here on.
    EXPECT_EQ(link->GetConfiguration(), "Board");
    // "GenericDevice" is pin compatible with the target the link follows now.
    Commands().Shared.InvalidateDeviceLists();
    EXPECT_EQ(Commands().Shared.SameIdConfigurationList(),
              (QStringList{"GenericARM920TDevice", "GenericDevice"}));
    // Position 1 is now "GenericARM920TDevice". The only configuration it could follow is the one
    // the link already has, so it is not offered.
    EXPECT_EQ(caption("Action=SwitchDevices|ConfigIndex=1"), "");

    // Taken out while the fake project still exists: the test's locals are destroyed before
    // TearDown runs.
    Workbench->RemoveProjectLink(InterfacePtr<IProjectLink>(projectLink.Get()));
}

TEST_F(ConfigureCommandsOnSimBoards, SwitchSoftDevicesOffersTheIdCodesOtherNamesButGenericDevice) {
    StartLive(1);
    const InterfacePtr<IDeviceLink> core = CableLink(eChannel_Soft, 0);     // unknown to the catalogue
    const InterfacePtr<IDeviceLink> terminal = CableLink(eChannel_Soft, 3); // its only other name is generic
    ASSERT_EQ(core->GetDeviceName(), "GenericDevice");
    ASSERT_EQ(terminal->GetDeviceName(), "TERMINAL");
    // The terminal has no candidate, so even position 1 must be refused.
    Context->FocusedSoft = terminal;
    EXPECT_TRUE(Commands().Shared.SoftDeviceCandidates().isEmpty());
    EXPECT_FALSE(
        State(&TConfigureCommands::GetConfigureState, QStringLiteral("Action=SwitchSoftDevices|IDIndex=1"))
            .Enabled);

    Context->FocusedSoft = core;
    // The PowerPC 405's driver answers IDCODE 0, as its core, which has none, reads.
    EXPECT_EQ(Commands().Shared.SoftDeviceCandidates(),
              (QStringList{"GenericARM7Device", "GenericARM920TDevice", "PPC405A"}));
    // With three candidates, 0 and 4 lie just outside the range. Text that is no number selects
    // nothing either.
    for (const char* index : {"0", "4", "x"}) {
        SCOPED_TRACE(index);
        const TWorkbenchCommandState state =
            State(&TConfigureCommands::GetConfigureState,
                  QStringLiteral("Action=SwitchSoftDevices|IDIndex=") + QLatin1String(index));
        EXPECT_FALSE(state.Enabled || state.Visible);
    }
    const TWorkbenchCommandState offered =
        State(&TConfigureCommands::GetConfigureState, QStringLiteral("Action=SwitchSoftDevices|IDIndex=1"));
    EXPECT_TRUE(offered.Enabled && offered.Visible);
    // The caption is the bare name; the note on pin compatibility belongs to hard devices only.
    EXPECT_EQ(offered.Caption, "GenericARM7Device");

    Commands().Configuration.Configure(QStringLiteral("Action=SwitchSoftDevices|IDIndex=0"));
    // Position 0 leaves the name alone, so the switch below starts from the same state.
    EXPECT_EQ(core->GetDeviceName(), "GenericDevice");
    ClearRecords();
    Commands().Configuration.Configure(QStringLiteral("Action=SwitchSoftDevices|IDIndex=1"));
    EXPECT_EQ(core->GetDeviceName(), "GenericARM7Device");
    EXPECT_TRUE(Client->ChainsData.contains(4)) << Codes(Client->ChainsData).toStdString();
}

// The editor is answered by the test acting in it; the virtual port follows its rows.
TEST_F(ConfigureCommandsOnSimBoards, EditDeviceListGrowsAndShrinksTheVirtualPort) {
    StartLive(1);
    const InterfacePtr<IKorvoPort> virtualPort = Workbench->GetKorvoPort(0);
    // Reads the port afresh on each call, so the same check serves after every edit.
    const auto names = [&] {
        QStringList list;
        for (int32_t i = 0; i < virtualPort->GetHardDeviceCount(); ++i)
            list << virtualPort->GetHardDevice(i)->GetDeviceName();
        return list;
    };
    QStringList shown;
    // Runs the command with AEdit changing the rows; the dialog closes with AResult.
    const auto edit = [&](std::function<void(QTreeWidget*)> AEdit, int32_t AResult) {
        // Stands in for the user. The rows are noted before AEdit touches them, so "shown" tells
        // what the editor was opened with. The cast is valid because EditDeviceList is the only
        // command run while the hook is set.
        SetModalFormHook([&](TFormWithHelp& AForm) {
            auto& form = static_cast<TEditDeviceListForm&>(AForm);
            shown = form.Names();
            AEdit(form.MainGrid);
            return AResult;
        });
        // The records are cleared for each edit, so the counts below belong to one command.
        ClearRecords();
        Commands().Configuration.Configure(QStringLiteral("Action=EditDeviceList"));
        // Removed at once, because the hook refers to the parameters of this call, which are gone
        // when it returns.
        SetModalFormHook(nullptr);
    };
    const auto append = [](QTreeWidget* AGrid, const QString& AName) {
        // An item created with the grid as its parent adds itself as the last row, and the grid
        // owns it.
        TEditDeviceListForm::FillRow(new QTreeWidgetItem(AGrid), AName);
    };
    // The message is expected only when the port changes between empty and filled: once for 0 to 2
    // devices, not for 2 to 3 or 3 to 2, and once more for 2 to 0.
    const auto portsChanged = [&] { return Client->Broadcast.count(cKorvoPortsChanged); };

    EXPECT_TRUE(
        State(&TConfigureCommands::GetConfigureState, QStringLiteral("Action=EditDeviceList")).Enabled);
    edit(
        [&](QTreeWidget* AGrid) {
            append(AGrid, QStringLiteral("COREMP7"));
            append(AGrid, QStringLiteral("GenericDevice"));
        },
        mrOk);
    // The port had no devices yet, so the editor opens without rows.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(names(), QStringList({"COREMP7", "GenericDevice"}));
    EXPECT_EQ(portsChanged(), 1) << "the port had no device";
    // The devices are added inside a begin and end pair, so views can refresh once instead of
    // after each row.
    const qsizetype begin = Module->Received.indexOf(cKorvoBeginUpdate);
    ASSERT_GE(begin, 0) << Codes(Module->Received).toStdString();
    EXPECT_GT(Module->Received.lastIndexOf(cKorvoEndUpdate), begin);
    // Kept to compare object identity after the next edit, where the same name alone would not
    // prove that the link survived.
    const InterfacePtr<IDeviceLink> first = virtualPort->GetHardDevice(0);
    ASSERT_TRUE(first->GetKorvoDevice());

    // One renamed, one added: the unchanged link stays the same object.
    edit(
        [&](QTreeWidget* AGrid) {
            // Row 1 is renamed and a third row added, while row 0 stays as it was.
            TEditDeviceListForm::FillRow(AGrid->topLevelItem(1), QStringLiteral("TERMINAL"));
            append(AGrid, QStringLiteral("GenericDevice"));
        },
        mrOk);
    EXPECT_EQ(shown, QStringList({"COREMP7", "GenericDevice"}));
    EXPECT_EQ(names(), QStringList({"COREMP7", "TERMINAL", "GenericDevice"}));
    EXPECT_EQ(virtualPort->GetHardDevice(0), first);
    EXPECT_EQ(portsChanged(), 0);

    // Taking an item out of the grid hands it to the caller, who has to delete it. The rows below
    // move up, and the port's links must follow.
    edit([](QTreeWidget* AGrid) { delete AGrid->takeTopLevelItem(0); }, mrOk);
    EXPECT_EQ(names(), QStringList({"TERMINAL", "GenericDevice"}));
    EXPECT_EQ(portsChanged(), 0);

    // The rows are emptied first and then Cancel is chosen, so an editor that wrote its changes
    // straight through would be caught.
    edit([](QTreeWidget* AGrid) { AGrid->clear(); }, mrCancel);
    EXPECT_EQ(names(), QStringList({"TERMINAL", "GenericDevice"})) << "Cancel changes nothing";
    // A cancelled edit must not even open an update; nothing is sent to the module.
    EXPECT_TRUE(Module->Received.isEmpty()) << Codes(Module->Received).toStdString();

    // The same emptying with OK does reach the port, and filled to empty is announced again.
    edit([](QTreeWidget* AGrid) { AGrid->clear(); }, mrOk);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(portsChanged(), 1) << "the port has no device left";
}

// The parameter is the number of simulated boards. Everything else comes from the fixture above.
class ChainListingsOnSimBoards : public ConfigureCommandsOnSimBoards,
                                 public ::testing::WithParamInterface<int> {};

// On every cable port that answers, the chain of the kind is scanned and listed; each port
// reaching a board (its parallel and its USB cable) has its own group of rows.
TEST_P(ChainListingsOnSimBoards, ChainListingsShowEveryAnsweringPortsDevices) {
    StartLive(GetParam());
    const QStringList* errors = RecordErrors();
    struct Case {
        const char* action;
        TChannel kind;
    };
    // The three listings share one form, so the same checks run for the hard, the soft and the
    // board chain.
    for (const Case c : {Case{"ScanFpgaChain", eChannel_Hard}, Case{"ScanKorvoChain", eChannel_Soft},
                         Case{"ScanTessaplexChain", eChannel_Board}}) {
        SCOPED_TRACE(c.action);
        QList<int32_t> expected; // devices per cable port
        int32_t total = 0;
        // Starts at 1 because the virtual port has no cable and so no chain to scan.
        for (int32_t p = 1; p < Workbench->GetKorvoPortCount(); ++p) {
            const InterfacePtr<IKorvoPort> port = Workbench->GetKorvoPort(p);
            // The expected numbers come from the workbench itself, so the test holds for any
            // number of boards.
            const int32_t count = c.kind == eChannel_Hard   ? port->GetHardDeviceCount()
                                  : c.kind == eChannel_Soft ? port->GetSoftDeviceCount()
                                                            : port->GetBoardDeviceCount();
            expected << count;
            total += count;
        }
        QString title;
        QList<int32_t> listed;
        bool packageShown = false;
        // Reads the form while it is open, since it cannot be relied on once the command returns,
        // and closes it with OK.
        SetModalFormHook([&](TFormWithHelp& AForm) {
            auto& form = static_cast<TDeviceListForm&>(AForm);
            title = form.windowTitle();
            // Each top row stands for a port and its child rows for that port's devices, so the
            // child counts line up with the expected list.
            for (int i = 0; i < form.MainGrid->topLevelItemCount(); ++i)
                listed << form.MainGrid->topLevelItem(i)->childCount();
            // The package column is of use only for the hard chain and must be hidden in the other
            // two listings.
            packageShown = !form.MainGrid->isColumnHidden(eDeviceColumn_Package);
            return int32_t(mrOk);
        });
        Commands().Diagnostics.RunDiagnostic(QStringLiteral("Action=") + QLatin1String(c.action));
        // The title counts the devices of all ports together, not those of one group.
        EXPECT_EQ(title, DeviceListCaption(c.kind, total));
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(packageShown, c.kind == eChannel_Hard);
        EXPECT_TRUE(State(&TDiagnosticCommands::GetRunDiagnosticState,
                          QStringLiteral("Action=") + QLatin1String(c.action))
                        .Enabled);
    }
    EXPECT_TRUE(errors->isEmpty()) << errors->join(u'|').toStdString();
}

// Runs the test once with one board and once with two, to show that the groups grow with the
// ports.
INSTANTIATE_TEST_SUITE_P(OneAndTwoBoards, ChainListingsOnSimBoards, ::testing::Values(1, 2));

// A hard device switched to the generic device is listed by what the chain itself tells: its
// maker from the IDCODE's manufacturer code, "Unknown" for what only a driver would know.
TEST_F(ConfigureCommandsOnSimBoards, TheHardChainListingNamesAGenericDevicesMakerByItsIdCode) {
    StartLive(1);
    // Turns the boards' FPGAs into generic devices, so that no driver can supply the maker or the
    // family.
    UseGenericBoardFpgas();
    QStringList rows;
    SetModalFormHook([&](TFormWithHelp& AForm) {
        auto& form = static_cast<TDeviceListForm&>(AForm);
        for (int i = 0; i < form.MainGrid->topLevelItemCount(); ++i)
            for (int j = 0; j < form.MainGrid->topLevelItem(i)->childCount(); ++j) {
                const QTreeWidgetItem* row = form.MainGrid->topLevelItem(i)->child(j);
                // The four columns are joined into one text, so a single comparison covers the
                // row.
                rows << QStringList{row->text(eDeviceColumn_DeviceId), row->text(eDeviceColumn_Vendor),
                                    row->text(eDeviceColumn_Family), row->text(eDeviceColumn_IdCode)}
                            .join(u',');
            }
        return int32_t(mrOk);
    });
    Commands().Diagnostics.RunDiagnostic(QStringLiteral("Action=ScanFpgaChain"));
    // Without this an empty listing would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(rows.isEmpty());
    // In an IDCODE the lowest bit is fixed at 1 and the next eleven hold the maker. From $0141C093
    // the last twelve bits are 0x093, and shifted right by one they give the code 0x049.
    for (const QString& row : rows)
        EXPECT_EQ(row.toStdString(), "GenericDevice,Xilinx,Unknown,$0141C093");
    // Codes the table does not hold give no maker; the bank bits count.
    struct Case {
        uint32_t code;
        const char* maker;
    };
    // 0x0C9 is 0x049 with a bank bit added and finds no maker. 0x849 differs from 0x049 only above
    // the eleven bits of the code, and so still finds the same one.
    for (const Case c : {Case{0x06E, "Altera"}, Case{0x021, "Lattice Semiconductor"}, Case{0x23B, "ARM"},
                         Case{0x0C9, ""}, Case{0x7FF, ""}, Case{0x849, "Xilinx"}})
        EXPECT_EQ(GetJedecManufacturerName(c.code).toStdString(), c.maker) << std::hex << c.code;
}

// Off line no cable port answers: no chain is scanned and no list is shown.
TEST_F(ConfigureCommandsOnSimBoards, OffLineNoPortAnswersAndTheListingSaysSo) {
    // Started without GoLive, so the cable ports exist but do not answer.
    Start(1);
    const QStringList* errors = RecordErrors();
    // Replaces the listing form: if one is opened at all, the test fails, and OK closes it so that
    // the run goes on.
    SetModalFormHook([](TFormWithHelp& AForm) {
        ADD_FAILURE() << "shown: " << AForm.windowTitle().toStdString();
        return int32_t(mrOk);
    });
    Commands().Diagnostics.RunDiagnostic(QStringLiteral("Action=ScanFpgaChain"));
    // The whole list is compared, so the message must come exactly once and not once per port.
    EXPECT_EQ(*errors, QStringList{"No JTAG Devices Found"});
    EXPECT_FALSE(
        State(&TDiagnosticCommands::GetRunDiagnosticState, QStringLiteral("Action=ScanFpgaChain")).Enabled);
    // The port monitor needs a live cable as well, so its entry is disabled along with the scan.
    EXPECT_FALSE(
        State(&TDiagnosticCommands::GetRunDiagnosticState, QStringLiteral("Action=ParallelPortDebugger"))
            .Enabled);
}

TEST_F(ConfigureCommandsOnSimBoards, ParallelPortDebuggerMonitorsTheParallelCablesPort) {
    StartLive(1);
    const QStringList* errors = RecordErrors();
    QString shown;
    // The monitor is a plain modal dialog: it is closed from inside its own event loop.
    QTimer closer;
    closer.setSingleShot(true);
    // The lambda refers to locals of this test. The timer is one of them too, so the connection
    // ends before they are out of reach.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Without a modal dialog nothing is closed, "shown" stays empty and the title check fails.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->windowTitle();
            // Ends the dialog's event loop, which lets RunDiagnostic return.
            dialog->reject();
        }
    });
    // Has to be started before the command, which blocks until the dialog closes. With an interval
    // of 0 it fires as soon as the dialog's event loop runs.
    closer.start(0);
    Commands().Diagnostics.RunDiagnostic(QStringLiteral("Action=ParallelPortDebugger"));
    EXPECT_EQ(shown, "Parallel-Port Status/Control");
    EXPECT_TRUE(errors->isEmpty()) << errors->join(u'|').toStdString();
}

TEST_F(ConfigureCommandsOnSimBoards, SupportPagesOpenTheirWebAddresses) {
    StartLive(1);
    // The commands reach the navigation system through the client, so the simple one is set there
    // for the length of this test.
    Client->Navigation = InterfacePtr<INavigationSystem>(new TWebNavigation);
    QStringList opened;
    // Catches the addresses instead of starting a browser, and keeps the former openers so they
    // can be put back.
    const TNavigationOpeners previous =
        SetNavigationOpeners({[&](const QString& A) { opened << A; }, nullptr});
    const InterfacePtr<IOptionsWriter> writer = Client->GetOptionsManager()->GetOptionsWriter("Gatecraft");
    // The updates page takes its address from this option, while the two vendor pages have
    // addresses of their own in the code.
    writer->WriteString(QStringLiteral("WebAddresses"), QStringLiteral("TessaplexUpdates"),
                        QStringLiteral("https://boards.example.invalid/updates"));
    for (const char* action : {"VendorToolSupport", "VendorDeviceSupport", "TessaplexUpdates"}) {
        SCOPED_TRACE(action);
        const TWorkbenchCommandState state =
            State(&TConfigureCommands::GetConfigureState, QStringLiteral("Action=") + action);
        EXPECT_TRUE(state.Enabled && state.Visible);
        Commands().Configuration.Configure(QStringLiteral("Action=") + QLatin1String(action));
    }
    // Put back before the checks, because the opener writes to a local list.
    SetNavigationOpeners(previous);
    Client->Navigation = nullptr;
    // One address for each command, in the order of the loop; a command that opened nothing or
    // opened twice would shift the list.
    EXPECT_EQ(opened, QStringList({ConfigureWebAddress(eConfigureAction_VendorToolSupport),
                                   ConfigureWebAddress(eConfigureAction_VendorDeviceSupport),
                                   "https://boards.example.invalid/updates"}));
    // The expected list uses the same function as the commands, so this makes sure that the vendor
    // addresses are real and differ from each other.
    EXPECT_TRUE(opened.at(0).startsWith("https://") && opened.at(0) != opened.at(1));
}

} // namespace
} // namespace gatecraft_testing
