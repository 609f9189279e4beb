// The workbench on simulated boards, through the real JTAG library and its simulated
// cables: going live, scans and polls, a cable unplugged and plugged back, ports kept by
// identity, device counts while the port list is rebuilt, and where Korvo notifications go.
#include <gtest/gtest.h>

#include <QDir>

#include "gatecraft/model/UsbDriverCheck.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/binding/Rt_Dialogs.h"

using namespace gatecraft;
using namespace gatecraft_testing;

// The host's export through which the JTAG library finds the client (and so makes its
// device manager and the devices' drivers).
RACKMERE_EXPORT void ClientAPI_GetClientInterface(IClient** Result) {
    *Result = InterfacePtr<IClient>(TheClient()).Detach();
}

TEST_F(KorvoWorkbenchOnSimBoards, OffLineOnlyTheVirtualPortAndAPollScansNothing) {
    Start(1);
    EXPECT_EQ(Workbench->GetKorvoPortCount(), 1);
    const InterfacePtr<IKorvoPort> virtualPort = Workbench->GetKorvoPort(0);
    ASSERT_TRUE(virtualPort);
    EXPECT_EQ(virtualPort->GetUniqueId(), "VIRTUALPORT");
    IKorvoWorkbench* published = Workbench;
    IKorvoPort* beyond = reinterpret_cast<IKorvoPort*>(1);
    EXPECT_EQ(published->Raw_GetKorvoPort(1, &beyond), S_OK) << "off line port 1 is empty, not an error";
    EXPECT_EQ(beyond, nullptr);
    Poll();
    EXPECT_TRUE(Module->Received.isEmpty()) << Codes(Module->Received).toStdString();
    EXPECT_FALSE(Workbench->PollTimerActive()) << "the timer waits for the next update";
    EXPECT_FALSE(Workbench->GetIsConnected());
}

TEST_F(KorvoWorkbenchOnSimBoards, GoingLiveScansTheBoardAndRoutesTheNotifications) {
    Start(1);
    GoLive();
    EXPECT_TRUE(Workbench->GetIsConnected());
    EXPECT_EQ(Workbench->GetConnectionState(), 3);
    // The parallel port and the USB cable both reach the simulated board.
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 3);
    EXPECT_EQ(Workbench->GetKorvoPort(1)->GetUniqueId(), "378");
    for (int32_t p = 1; p < 3; ++p) {
        const InterfacePtr<IKorvoPort> port = Workbench->GetKorvoPort(p);
        SCOPED_TRACE(port->GetShortDescription().toStdString());
        EXPECT_EQ(port->GetBoardDeviceCount(), 1);
        EXPECT_GE(port->GetHardDeviceCount(), 1);
        EXPECT_GE(port->GetSoftDeviceCount(), 1);
        const InterfacePtr<IDeviceLink> soft = port->GetSoftDevice(0);
        EXPECT_TRUE(soft->GetKorvoDevice()) << "the JTAG library made the device's driver";
        ASSERT_TRUE(soft->GetJTAGDevice());
        EXPECT_EQ(soft->GetJTAGDevice()->GetIdCodeFromDevice(), 0x0005A0B1u);
    }
    // Module-only codes never reach the broadcast, broadcast codes never the module alone.
    for (int32_t code : Client->Broadcast)
        EXPECT_TRUE(code == cKorvoPortsChanged || code == cKorvoPortChainsChanged) << code;
    for (int32_t code : Module->Received)
        EXPECT_TRUE(code == cKorvoBeginUpdate || code == cKorvoEndUpdate ||
                    code == cKorvoConnectionStatusChanged || code == cKorvoProcessFlowStatusChanged)
            << code;
    EXPECT_TRUE(Client->Broadcast.contains(cKorvoPortsChanged));
    EXPECT_EQ(Module->Received.count(cKorvoBeginUpdate), Module->Received.count(cKorvoEndUpdate));
    EXPECT_TRUE(Client->ChainsData.contains(7)) << "the new ports announce all three chains";
    // Global indexes run across the ports in port order.
    const int32_t firstPortSoft = Workbench->GetKorvoPort(1)->GetSoftDeviceCount();
    EXPECT_EQ(Workbench->GetSoftDeviceCount(),
              firstPortSoft + Workbench->GetKorvoPort(2)->GetSoftDeviceCount());
    EXPECT_EQ(Workbench->GetSoftDevice(firstPortSoft), Workbench->GetKorvoPort(2)->GetSoftDevice(0));
    EXPECT_FALSE(Workbench->GetSoftDevice(Workbench->GetSoftDeviceCount()));
    EXPECT_EQ(Workbench->IndexOfKorvoPort(Workbench->GetKorvoPort(2)), 2);
    // Going off leaves the virtual port alone.
    ClearRecords();
    Workbench->Preferences()->SetLive(false);
    EXPECT_EQ(Workbench->GetKorvoPortCount(), 1);
    EXPECT_FALSE(Workbench->GetIsConnected());
    EXPECT_TRUE(Module->Received.contains(cKorvoConnectionStatusChanged));
}

TEST_F(KorvoWorkbenchOnSimBoards, SendKorvoNotificationRoutesByCode) {
    Start(1);
    struct Case {
        int32_t code;
        bool broadcast;
    };
    const Case cases[] = {{cKorvoBeginUpdate, false},
                          {cKorvoEndUpdate, false},
                          {cKorvoOnIdle, true},
                          {cKorvoConnectionStatusChanged, false},
                          {cKorvoPortsChanged, true},
                          {cKorvoPortChainsChanged, true},
                          {cKorvoProjectCoreTreeChanged, false},
                          {cKorvoProcessFlowStatusChanged, false},
                          {cKorvoInstrumentAction, true},
                          {cKorvoFPGAProgrammed, true},
                          {cKorvoInstrumentsChanged, false},
                          {cKorvoHardDeviceUserChange, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ClearRecords();
        Workbench->SendKorvoNotification(InterfacePtr<IKorvoNotification>(new TKorvoNotification(c.code)));
        EXPECT_EQ(Client->Broadcast.contains(c.code), c.broadcast);
        EXPECT_EQ(Module->Received.contains(c.code), !c.broadcast);
    }
}

TEST_F(KorvoWorkbenchOnSimBoards, PollsKeepThePortsAndFollowACableUnpluggedAndPluggedBack) {
    Start(1);
    GoLive();
    const std::vector<IKorvoPort*> before = Ports();
    const InterfacePtr<IDeviceLink> softBefore = Workbench->GetKorvoPort(2)->GetSoftDevice(0);
    RebuildPortCounts.clear();
    RebuildSoftCounts.clear();
    ClearRecords();
    Poll();
    EXPECT_EQ(Ports(), before) << "a poll keeps the port objects";
    EXPECT_EQ(Workbench->GetKorvoPort(2)->GetSoftDevice(0), softBefore)
        << "and the links of unchanged chains";
    EXPECT_FALSE(Client->Broadcast.contains(cKorvoPortsChanged));
    ASSERT_FALSE(RebuildPortCounts.isEmpty());
    for (int32_t count : RebuildPortCounts + RebuildSoftCounts)
        EXPECT_EQ(count, 0) << "while the ports are rebuilt, nothing is counted";
    EXPECT_TRUE(Workbench->PollTimerActive()) << "the poll's update restarts the timer";

    // The parallel cable is unplugged between polls: its port keeps its object but loses
    // its board; the USB cable still reaches the board.
    ASSERT_EQ(SetCableAttached(0, 0), 0);
    ClearRecords();
    Poll();
    EXPECT_EQ(Ports(), before);
    EXPECT_EQ(Workbench->GetKorvoPort(1)->GetBoardDeviceCount(), 0);
    EXPECT_EQ(Workbench->GetKorvoPort(1)->GetSoftDeviceCount(), 0);
    EXPECT_EQ(Client->ChainsData, QList<int32_t>{7}) << "only the unplugged port's chains changed";
    EXPECT_TRUE(Workbench->GetIsConnected());
    EXPECT_EQ(Workbench->GetBoardDeviceCount(), 1);
    EXPECT_EQ(Workbench->GetKorvoPort(2)->GetSoftDevice(0), softBefore) << "the USB port's links stay";

    ASSERT_EQ(SetCableAttached(0, 1), 0);
    ClearRecords();
    Poll();
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 3);
    EXPECT_EQ(Workbench->GetKorvoPort(1)->GetUniqueId(), "378");
    EXPECT_EQ(Workbench->GetKorvoPort(1)->GetBoardDeviceCount(), 1)
        << "plugged back, the board is seen again";
    EXPECT_GE(Workbench->GetKorvoPort(1)->GetSoftDeviceCount(), 1);
    EXPECT_EQ(Client->ChainsData, QList<int32_t>{7});
    EXPECT_EQ(Workbench->GetBoardDeviceCount(), 2);
}

TEST_F(KorvoWorkbenchOnSimBoards, TwoBoardsAreNumberedAcrossThePorts) {
    Start(2);
    GoLive();
    // The second parallel port is looked at once the first has asked for the ports.
    Poll();
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 5) << "two parallel ports and two USB cables";
    int32_t boards = 0;
    for (int32_t p = 1; p < 5; ++p)
        boards += Workbench->GetKorvoPort(p)->GetBoardDeviceCount();
    EXPECT_EQ(boards, 4) << "each board on its parallel port and on its USB cable";
    EXPECT_EQ(Workbench->GetBoardDeviceCount(), 4);
    EXPECT_NE(Workbench->GetKorvoPort(2)->GetUniqueId(), Workbench->GetKorvoPort(3)->GetUniqueId());
    EXPECT_EQ(Workbench->GetKorvoPort(4)->GetUniqueId(), "278");
    for (int32_t p = 1; p < 5; ++p)
        EXPECT_EQ(Workbench->FindKorvoPort(Workbench->GetKorvoPort(p)->GetUniqueId()).Get(),
                  static_cast<IKorvoPort_Internal*>(Workbench->GetKorvoPort(p).Get()));
    const std::vector<IKorvoPort*> before = Ports();
    Poll();
    EXPECT_EQ(Ports(), before);
}

// Off line the program gives the cables and the parallel ports back; live again, it finds
// them as they are then, as at its start.
TEST_F(KorvoWorkbenchOnSimBoards, LiveAgainAfterOffLineFindsTheCablesAndPortsAsTheyAreThen) {
    Start(2);
    GoLive();
    Poll();
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 5) << "two parallel ports and two USB cables";
    Workbench->Preferences()->SetLive(false);
    ChangeBoards(1);
    GoLive();
    Poll();
    EXPECT_EQ(Workbench->GetKorvoPortCount(), 3) << "one parallel port and one USB cable";
    EXPECT_EQ(Workbench->GetKorvoPort(1)->GetUniqueId(), "378");
    EXPECT_EQ(GetJTagPortCount(), 2) << "the JTAG library lists no port of the board gone";
    Workbench->Preferences()->SetLive(false);
    ChangeBoards(2);
    GoLive();
    Poll();
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 5);
    EXPECT_EQ(Workbench->GetKorvoPort(4)->GetUniqueId(), "278") << "the second parallel port found again";
    int32_t boards = 0;
    for (int32_t p = 1; p < 5; ++p)
        boards += Workbench->GetKorvoPort(p)->GetBoardDeviceCount();
    EXPECT_EQ(boards, 4);
}

// Off line the devices view keeps showing the hard devices last found, with the names the user
// chose, on the virtual port; live again each port object comes back with its own links.
TEST_F(KorvoWorkbenchOnSimBoards, OffLineTheVirtualPortShowsTheLastKnownHardDevices) {
    Start(1);
    GoLive();
    UseGenericBoardFpgas();
    QStringList live;
    for (int32_t p = 1; p < Workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < Workbench->GetKorvoPort(p)->GetHardDeviceCount(); ++i)
            live << Workbench->GetKorvoPort(p)->GetHardDevice(i)->GetDeviceName();
    ASSERT_GE(live.size(), 2) << "the board's FPGA on its parallel port and on its USB cable";
    ASSERT_TRUE(live.contains(QStringLiteral("GenericDevice")));
    const std::vector<IKorvoPort*> ports = Ports();

    Workbench->Preferences()->SetLive(false);
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 1);
    const InterfacePtr<IKorvoPort> virtualPort = Workbench->GetKorvoPort(0);
    QStringList offLine;
    for (int32_t i = 0; i < virtualPort->GetHardDeviceCount(); ++i) {
        const InterfacePtr<IDeviceLink> link = virtualPort->GetHardDevice(i);
        offLine << link->GetDeviceName();
        EXPECT_FALSE(link->GetJTAGDevice()) << "no chain off line";
    }
    EXPECT_EQ(offLine, live);
    EXPECT_EQ(Workbench->GetHardDeviceCount(), live.size());

    GoLive();
    EXPECT_EQ(Ports(), ports) << "the ports keep their objects across going off line";
    EXPECT_EQ(Workbench->GetKorvoPort(0)->GetHardDeviceCount(), 0) << "the copies are gone";
    QStringList again;
    for (int32_t p = 1; p < Workbench->GetKorvoPortCount(); ++p)
        for (int32_t i = 0; i < Workbench->GetKorvoPort(p)->GetHardDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = Workbench->GetKorvoPort(p)->GetHardDevice(i);
            again << link->GetDeviceName();
            EXPECT_TRUE(link->GetJTAGDevice()) << "back on its chain";
        }
    ASSERT_EQ(again.size(), live.size());
    // The parallel port's chain is the one the JTAG library kept: its link carries over with
    // the user's name. (The USB cable's chain is made anew and names its device afresh.)
    EXPECT_EQ(again[0], live[0]);
}

TEST_F(KorvoWorkbenchOnSimBoards, PortsAreSavedWhenTheyChangeAndComeBackByUniqueId) {
    Start(1);
    Workbench->Initialize(); // as the module starts it: the options are read first
    GoLive();
    TOptionsManager options;
    const InterfacePtr<IOptionsReader> reader = options.GetOptionsReader("Gatecraft", QString());
    EXPECT_EQ(reader->ReadString("Ports\\Port0", "PortID", QString()), "378")
        << "saved without waiting for shut-down";
    const QString usbId = reader->ReadString("Ports\\Port1", "PortID", QString());
    EXPECT_FALSE(usbId.isEmpty());
    // The user names the board's FPGA later, on the same ports: shut-down writes it all
    // the same.
    EXPECT_EQ(reader->ReadString("Ports\\Port0", "HardDeviceName0", QString()), "TESSAPLEX_FPGA");
    UseGenericBoardFpgas();

    // A second workbench (a later start, not live) restores the ports from the options;
    // going live gives them their cables by unique id.
    Workbench->Preferences()->SetLive(false);
    SetKorvoWorkbench(nullptr); // the first one writes its options as it goes
    EXPECT_EQ(options.GetOptionsReader("Gatecraft", QString())
                  ->ReadString("Ports\\Port0", "HardDeviceName0", QString()),
              "GenericDevice");
    const InterfacePtr<IOptionsWriter> writer = options.GetOptionsWriter("Gatecraft");
    writer->WriteBoolean(KorvoPreferencesSection(), "LiveAtStartup", 0);
    writer->WriteBoolean(KorvoPreferencesSection(), "WasLiveAtShutdown", 0);
    writer->WriteBoolean(KorvoPreferencesSection(), "CheckUSBDriver", 0);
    Workbench = new TKorvoWorkbench;
    SetKorvoWorkbench(InterfacePtr<IKorvoWorkbench_Internal>(Workbench));
    Workbench->Initialize();
    EXPECT_FALSE(Workbench->Preferences()->GetLive());
    EXPECT_EQ(Workbench->RealPortCount(), 2) << "restored, without cables";
    Workbench->Preferences()->SetLive(true);
    ASSERT_EQ(Workbench->GetKorvoPortCount(), 3);
    EXPECT_EQ(Workbench->RealPortCount(), 2) << "matched, not added";
    const InterfacePtr<IKorvoPort> usb = Workbench->GetKorvoPort(2);
    EXPECT_EQ(usb->GetUniqueId(), usbId);
    EXPECT_EQ(static_cast<IKorvoPort_Internal*>(usb.Get())->GetPortKind(), eKorvoPortKind_JTag);
    EXPECT_GE(usb->GetSoftDeviceCount(), 1);
}

TEST_F(KorvoWorkbenchOnSimBoards, AMissingJTagLibraryIsReportedOnce) {
    const QString empty = QDir::temp().filePath("gcwb-no-modules");
    QDir().mkpath(empty);
    Start(1, empty);
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& request) {
        shown << request.Msg;
        return int32_t(mrOk);
    });
    Workbench->ScanPorts(true);
    GoLive();
    Poll();
    SetDialogHook(previous);
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.first().contains("Chainwarden.so")) << shown.first().toStdString();
    EXPECT_TRUE(Workbench->JTagLibraryMissing());
    EXPECT_FALSE(Workbench->GetIsConnected());
    EXPECT_EQ(Workbench->GetKorvoPortCount(), 1);
}

TEST(KorvoWorkbench, RecentDevicesKeepElevenMostRecentLast) {
    TKorvoWorkbench* workbench = new TKorvoWorkbench;
    const InterfacePtr<IKorvoWorkbench_Internal> ref(workbench);
    for (int i = 1; i <= 11; ++i)
        workbench->AddRecentDevice(QStringLiteral("D%1").arg(i));
    EXPECT_EQ(workbench->GetRecentDeviceCount(), 11);
    workbench->AddRecentDevice("D12");
    EXPECT_EQ(workbench->GetRecentDeviceCount(), 11);
    EXPECT_EQ(workbench->GetRecentDevice(0), "D2") << "the oldest went";
    workbench->AddRecentDevice("d5");
    EXPECT_EQ(workbench->GetRecentDeviceCount(), 11);
    EXPECT_EQ(workbench->GetRecentDevice(10), "d5") << "an entry present moves to the end";
    EXPECT_EQ(workbench->GetRecentDevice(3), "D6");
}

TEST_F(KorvoWorkbenchOnSimBoards, RecentDevicesAreStoredFromKeyOneAndHaveDefaults) {
    Start(1);
    const auto recent = [this] {
        QStringList list;
        for (int32_t i = 0; i < Workbench->GetRecentDeviceCount(); ++i)
            list << Workbench->GetRecentDevice(i);
        return list;
    };
    Workbench->LoadGeneralOptions();
    EXPECT_EQ(recent(), QStringList({"XC2S300E-6PQ208C", "EP1C12Q240C6"})) << "nothing stored yet";
    Workbench->AddRecentDevice("FPGA_A");
    Workbench->SaveGeneralOptions();
    TOptionsManager options;
    const QString section = KorvoPreferencesSection();
    const InterfacePtr<IOptionsReader> reader = options.GetOptionsReader("Gatecraft", QString());
    EXPECT_FALSE(reader->ValueExists(section, "RecentDevice0"));
    EXPECT_EQ(reader->ReadString(section, "RecentDevice1", QString()), "XC2S300E-6PQ208C");
    EXPECT_EQ(reader->ReadString(section, "RecentDevice3", QString()), "FPGA_A");
    EXPECT_FALSE(reader->ValueExists(section, "RecentDevice4"));

    // Options written by an earlier build counted from 0: that entry is not lost.
    options.GetOptionsWriter("Gatecraft")->WriteString(section, "RecentDevice0", "OLD_ONE");
    Workbench->LoadGeneralOptions();
    EXPECT_EQ(recent(), QStringList({"OLD_ONE", "XC2S300E-6PQ208C", "EP1C12Q240C6", "FPGA_A"}));
    Workbench->SaveGeneralOptions();
    EXPECT_FALSE(options.GetOptionsReader("Gatecraft", QString())->ValueExists(section, "RecentDevice0"));
}

TEST_F(KorvoWorkbenchOnSimBoards, TheUsbDriverQuestionAtStartKeepsItsAnswerForLaterStarts) {
    // A machine where the driver is missing and may be installed.
    int32_t asked = 0;
    QStringList ran;
    const TUsbDriverSteps previousSteps = StartupUsbDriverSteps();
    StartupUsbDriverSteps() = TUsbDriverSteps{
        [] { return true; },
        [] { return false; },
        [] { return false; },
        [&] { return ran << "uninstall", true; },
        [&] { return ran << "install", true; },
    };
    const TDialogHook previousHook = SetDialogHook([&](TDialogRequest& request) {
        ++asked;
        EXPECT_EQ(request.Caption, "JTag over USB Driver Installation");
        request.Checked = false; // "Check USB driver installation at startup" cleared
        return int32_t(mrNo);
    });
    Start(1);
    Workbench->Initialize();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ran.isEmpty()) << "No installs nothing";

    // The next start reads the answer from the options and does not ask.
    SetKorvoWorkbench(nullptr);
    Workbench = new TKorvoWorkbench;
    SetKorvoWorkbench(InterfacePtr<IKorvoWorkbench_Internal>(Workbench));
    Workbench->Initialize();
    EXPECT_EQ(asked, 1);
    SetDialogHook(previousHook);
    StartupUsbDriverSteps() = previousSteps;
}
