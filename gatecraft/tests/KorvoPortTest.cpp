// Ports on a simulated board through the real JTAG library: soft devices that appear and
// disappear between scans, Korvo devices carried over by the JTAG device's identity, the
// busy guard against a refresh from inside a refresh, board chains of controllers only, and
// the virtual port built from the design's cores.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/forms/Form_DeviceInformation.h"
#include "gatecraft/model/KorvoWorkbenchLastState.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/tests/DeviceFakes.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// Every test here goes live on one simulated board and works on port 1. Two exports of the
// simulator library let a test change the soft chain between scans, RescanSoft makes the port look
// again, and SoftKorvoDevices and SoftLinks collect raw pointers, so the tests compare which
// objects are there rather than what they contain. StartLive has to come first, because the other
// helpers go through Port. TearDown lets go of the port before the workbench ends and of the
// simulator library after that.
class KorvoPortOnSimBoards : public KorvoWorkbenchOnSimBoards {
protected:
    void StartLive() {
        Start(1);
        GoLive();
        FSimulator = LoadLibrary(testing_support::SystemDir() + u'/' + sim::TessaplexSimModuleName);
        ASSERT_TRUE(FSimulator);
        AddSoftDevices = reinterpret_cast<TTessaplexSim_AddSoftDevices>(
            GetProcAddress(FSimulator, "TessaplexSim_AddSoftDevices"));
        RemoveSoftDevices = reinterpret_cast<TTessaplexSim_RemoveSoftDevices>(
            GetProcAddress(FSimulator, "TessaplexSim_RemoveSoftDevices"));
        ASSERT_TRUE(AddSoftDevices && RemoveSoftDevices);
        // Port 0 is the virtual port, so index 1 needs at least two ports.
        ASSERT_GE(Workbench->GetKorvoPortCount(), 2);
        Port = QueryInterfacePtr<IKorvoPort_Internal>(Workbench->GetKorvoPort(1).Get());
        ASSERT_TRUE(Port);
    }
    // A test's OnReceived handler captures locals by reference, and those are gone by now. It is
    // cleared before the base class tears down the workbench, so that no late notification can
    // reach it.
    void TearDown() override {
        Port = nullptr;
        if (Module) Module->OnReceived = nullptr;
        KorvoWorkbenchOnSimBoards::TearDown();
        if (FSimulator) FreeLibrary(FSimulator);
    }
    // Force is left out on purpose: an unchanged chain may then keep its links. Notify makes the
    // client record the changed chains in ChainsData.
    TChannelSet RescanSoft() {
        return Port->RefreshChains(TChannelSet{eChannel_Soft},
                                   cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify, 0,
                                   nullptr);
    }
    // The vector takes no references. A link without a Korvo device gives a null entry, so
    // positions still match the chain.
    std::vector<IKorvoDevice*> SoftKorvoDevices() {
        std::vector<IKorvoDevice*> devices;
        for (int32_t i = 0; i < Port->GetSoftDeviceCount(); ++i)
            devices.push_back(Port->GetSoftDevice(i)->GetKorvoDevice().Get());
        return devices;
    }
    std::vector<IDeviceLink*> SoftLinks() {
        std::vector<IDeviceLink*> links;
        for (int32_t i = 0; i < Port->GetSoftDeviceCount(); ++i)
            links.push_back(Port->GetSoftDevice(i).Get());
        return links;
    }

    InterfacePtr<IKorvoPort_Internal> Port;
    TTessaplexSim_AddSoftDevices AddSoftDevices = nullptr;
    TTessaplexSim_RemoveSoftDevices RemoveSoftDevices = nullptr;

private:
    HMODULE FSimulator = nullptr;
};

} // namespace

TEST_F(KorvoPortOnSimBoards, SoftDevicesAppearAndDisappearBetweenScansAndKeepTheirDevices) {
    StartLive();
    const std::vector<IKorvoDevice*> before = SoftKorvoDevices();
    const int32_t count = Port->GetSoftDeviceCount();
    ASSERT_GE(count, 1);
    // Null entries would compare equal later and prove nothing about devices being kept.
    for (IKorvoDevice* device : before)
        ASSERT_TRUE(device);

    // An unchanged chain keeps its links.
    const std::vector<IDeviceLink*> links = SoftLinks();
    ClearRecords();
    RescanSoft();
    EXPECT_EQ(SoftLinks(), links);

    // A new FPGA image adds two instruments at the end of the soft chain.
    ASSERT_EQ(AddSoftDevices(0, "IOB_1x8,RAM_16x32"), 0);
    // Emptied so that the ChainsData check below sees this rescan alone.
    ClearRecords();
    EXPECT_TRUE(RescanSoft().Contains(eChannel_Soft));
    // The two names in the comma-separated list make two devices.
    ASSERT_EQ(Port->GetSoftDeviceCount(), count + 2);
    std::vector<IKorvoDevice*> after = SoftKorvoDevices();
    // Only the first count entries are compared; with count 3, the chain now has 5 and entries 0
    // to 2 must match.
    EXPECT_EQ(std::vector<IKorvoDevice*>(after.begin(), after.begin() + count), before)
        << "positions that show the same JTAG devices keep their Korvo devices";
    EXPECT_NE(SoftLinks()[0], links[0]) << "the list is rebuilt with new links";
    // The notification carries the set of chains as a bit mask, here with the soft bit alone.
    EXPECT_TRUE(Client->ChainsData.contains(int32_t(TChannelSet{eChannel_Soft}.Bits())));
    // Devices the design does not have get a core of their own name and belong to the first
    // FPGA, as no FPGA has design cores.
    const InterfacePtr<IDeviceLink_Soft> extra =
        QueryInterfacePtr<IDeviceLink_Soft>(Port->GetSoftDevice(count).Get());
    // Index count is the first added device, as the earlier ones fill 0 to count - 1.
    ASSERT_TRUE(extra);
    ASSERT_TRUE(extra->GetKorvoCore());
    EXPECT_EQ(extra->GetKorvoCore()->GetLibraryReference(), extra->GetJTAGDevice()->GetCurrentDeviceName());
    EXPECT_FALSE(extra->GetExpectedCore());
    EXPECT_EQ(InterfacePtr<IDeviceLink>(extra->GetHostDevice().Get()), Port->GetHardDevice(0));
    EXPECT_FALSE(Port->GetSoftDevicesMatchDesign());
    // The designator would stand before the space, so the text starts with it.
    EXPECT_EQ(extra->GetUniqueDescription(), " (Device 1/0)") << "an instrument core without designator";

    // The image goes back: the two disappear, the others still keep their devices.
    ASSERT_EQ(RemoveSoftDevices(0, 2), 0);
    EXPECT_TRUE(RescanSoft().Contains(eChannel_Soft));
    // Comparing whole vectors also checks that the chain is back to its old length.
    EXPECT_EQ(SoftKorvoDevices(), before);
}

TEST_F(KorvoPortOnSimBoards, ARefreshFromInsideARefreshAnswersNothingAndAnnouncesNothing) {
    StartLive();
    int nested = 0;
    // Starts non-empty, so that the IsEmpty check below can only pass if the nested call returned
    // an empty set.
    TChannelSet nestedMask{eChannel_Board};
    Module->OnReceived = [&](int32_t ACode) {
        // The begin notification arrives while the outer refresh is running. The count keeps the
        // handler from recursing should the nested call send a begin of its own.
        if (ACode != cKorvoBeginUpdate || nested > 0) return;
        ++nested;
        EXPECT_TRUE(static_cast<TKorvoPort*>(Port.Get())->Busy());
        // Even Force does not get past the busy guard.
        nestedMask = Port->RefreshChains(
            TChannelSet{eChannel_Board, eChannel_Hard, eChannel_Soft},
            cKorvoRefresh_Force | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify, 0, nullptr);
    };
    ClearRecords();
    const TChannelSet all{eChannel_Board, eChannel_Hard, eChannel_Soft};
    EXPECT_EQ(Port->RefreshChains(all, cKorvoRefresh_Force | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify,
                                  0, nullptr),
              all);
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(nestedMask.IsEmpty());
    // 7 is the mask with all three chain bits set. Comparing the whole list also catches a second
    // announcement.
    EXPECT_EQ(Client->ChainsData, QList<int32_t>{7}) << "only the outer refresh announces its chains";
    EXPECT_EQ(Module->Received.count(cKorvoBeginUpdate), 1);
    EXPECT_EQ(Module->Received.count(cKorvoEndUpdate), 1);
    // A flag left set would make later refreshes return nothing.
    EXPECT_FALSE(static_cast<TKorvoPort*>(Port.Get())->Busy());
}

TEST_F(KorvoPortOnSimBoards, BoardAndHardChainsAsTheScanFoundThem) {
    StartLive();
    ASSERT_GE(Port->GetBoardDeviceCount(), 1);
    for (int32_t i = 0; i < Port->GetBoardDeviceCount(); ++i) {
        EXPECT_TRUE(DeviceIsTessaplexController(Port->GetBoardDevice(i)->GetKorvoDevice().Get()));
        EXPECT_TRUE(QueryInterfacePtr<IDeviceLink_Board>(Port->GetBoardDevice(i).Get()));
    }
    ASSERT_GE(Port->GetHardDeviceCount(), 1);
    const InterfacePtr<IDeviceLink> fpga = Port->GetHardDevice(0);
    EXPECT_EQ(fpga->GetUniqueDescription(), "Device 1/0");
    EXPECT_EQ(fpga->GetJTAGIndex(), 0);
    ASSERT_TRUE(fpga->GetJTAGDevice());
    EXPECT_EQ(fpga->GetJTAGDevice()->GetIdCodeFromDevice(), 0x0141C093u);
    ASSERT_TRUE(fpga->GetKorvoDevice());
    // The id code is padded to eight upper-case hex digits: 0x0141C093 would read 0141C093,
    // leading zero included. Only the digits are upper-cased, so the device name keeps its own
    // case.
    EXPECT_EQ(
        fpga->GetShortDescription(),
        QStringLiteral("%1 (%2)").arg(fpga->GetDeviceName(),
                                      QStringLiteral("%1")
                                          .arg(fpga->GetKorvoDevice()->GetIdCode(), 8, 16, QLatin1Char('0'))
                                          .toUpper()));

    // A forced refresh rebuilds every chain, and the hard device keeps its Korvo device.
    IKorvoDevice* device = fpga->GetKorvoDevice().Get();
    const TChannelSet all{eChannel_Board, eChannel_Hard, eChannel_Soft};
    EXPECT_EQ(Port->RefreshChains(all, cKorvoRefresh_Force | cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains,
                                  0, nullptr),
              all);
    // fpga still holds the old link, so its address cannot have been reused and a different
    // pointer does mean a new link.
    EXPECT_NE(Port->GetHardDevice(0), fpga);
    EXPECT_EQ(Port->GetHardDevice(0)->GetKorvoDevice().Get(), device);
    EXPECT_EQ(fpga->GetJTAGIndex(), -1) << "the replaced link has left its port";

    // A link held beyond its port's devices has left the port too.
    const InterfacePtr<IDeviceLink> held = Port->GetSoftDevice(0);
    // held keeps the link object alive, but clearing still detaches it: its index becomes -1 and
    // its Korvo device is released.
    Port->ClearAllDevices();
    EXPECT_EQ(Port->GetSoftDeviceCount(), 0);
    EXPECT_EQ(held->GetIndex(), -1);
    EXPECT_FALSE(held->GetKorvoDevice()) << "its device went back to the device manager";
}

TEST_F(KorvoPortOnSimBoards, TheDeviceListShowsWhatTheSoftChainHolds) {
    StartLive();
    // The form reads the JTAG channel directly, so the expected values come from the channel and
    // not from the port's links.
    const InterfacePtr<IJTagChannel> channel = JTagChannelOf(Port->GetJtagPort(), eChannel_Soft);
    ASSERT_TRUE(channel);
    TDeviceListForm form;
    form.ShowDevices({channel}, eChannel_Soft);
    const int32_t count = channel->GetDeviceCount();
    EXPECT_EQ(form.windowTitle(), DeviceListCaption(eChannel_Soft, count));
    EXPECT_TRUE(form.MainGrid->isColumnHidden(eDeviceColumn_Package)) << "no packages on a soft chain";
    EXPECT_TRUE(form.MainGrid->isColumnHidden(eDeviceColumn_DeviceId));
    // One channel was passed in, so there is one top-level row, with a child row for each device.
    ASSERT_EQ(form.MainGrid->topLevelItemCount(), 1);
    QTreeWidgetItem* top = form.MainGrid->topLevelItem(0);
    EXPECT_EQ(top->text(0), Port->GetShortDescription());
    ASSERT_EQ(top->childCount(), count);
    // The id column is filled although it is hidden; on a soft chain it holds the device name.
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(top->child(i)->text(eDeviceColumn_DeviceId), channel->GetDevice(i)->GetCurrentDeviceName());
    form.resize(720, 300);
    form.grab().save(testing_support::ScreenshotsDir() + "/DeviceListForm.png");
}

TEST_F(KorvoPortOnSimBoards, RememberedHardDevicesBringTheirProjectsBack) {
    StartLive();
    // The FPGA was last seen linked to configuration "Main" of an open project.
    auto* project = new testing_support::TFakeProject(QStringLiteral("/design/board.PrjFpg"));
    // This reference owns the fake; the raw pointer is kept for setting it up.
    InterfacePtr<IProject> projectRef(project);
    project->DM_AddConfiguration("Main");
    const QString fpgaName = Port->GetHardDevice(0)->GetDeviceName();
    project->TargetDevices.emplace_back("Main", fpgaName);
    InterfacePtr<testing_support::TFakeWorkspace> workspace(new testing_support::TFakeWorkspace);
    workspace->Projects.push_back(projectRef);
    // The override is global to the process, so the end of the test takes it back.
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
    const InterfacePtr<IProjectLink> link(new TProjectLink(project->DM_ProjectFullPath()));
    Workbench->AddProjectLink(link);
    // The fake carries the real port's unique id, because the store looks ports up by id. Its hard
    // device 0 supplies the project and configuration to be restored.
    InterfacePtr<TFakePort> remembered(new TFakePort(Port->GetUniqueId()));
    remembered->Hard.push_back(Link(fpgaName, project->DM_ProjectFullPath(), "Main"));
    Workbench->GetLastStateManager()->RememberPort(InterfacePtr<IKorvoPort>(remembered.Get()));

    // Force is needed here: the board has not changed, and an unchanged chain would keep the links
    // it has without taking up the remembered project.
    Port->RefreshChains(TChannelSet{eChannel_Hard}, cKorvoRefresh_Force | cKorvoRefresh_ScanChains, 0,
                        nullptr);
    const auto hard = QueryInterfacePtr<IDeviceLink_Hard>(Port->GetHardDevice(0).Get());
    ASSERT_TRUE(hard);
    // The same link object that was added to the workbench, found through the project path.
    EXPECT_EQ(hard->GetProjectLink(), link);
    EXPECT_EQ(hard->GetConfiguration(), "Main");
    // The hard device still refers to the project link, so the devices go first, then the link,
    // then the workspace.
    Port->ClearAllDevices();
    Workbench->RemoveProjectLink(link);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}
