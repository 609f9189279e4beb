// Device links without hardware: a hard device linking itself to a project configuration by
// name, pin compatibility or IDCODE, in that order (IDCODE only on a JTAG port), the texts a
// link shows, and a port's workspace record written and read back.
#include <gtest/gtest.h>

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/tests/DesignFixture.h"
#include "rtl/options/OptionsManager.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

class DeviceLinks : public DesignFixture {
protected:
    InterfacePtr<IKorvoPort_Internal> MakePort(TKorvoPortKind AKind) {
        InterfacePtr<IKorvoPort_Internal> port(new TKorvoPort(
            Workbench, QStringLiteral("USB-1"), QStringLiteral("Cable"), eKorvoPortKind_Offline));
        if (AKind != eKorvoPortKind_Offline) port->SetJtagPort(nullptr, AKind);
        return port;
    }
    InterfacePtr<IDeviceLink_Hard> AddHard(const InterfacePtr<IKorvoPort_Internal>& APort,
                                           const QString& AName,
                                           const InterfacePtr<IProjectLink>& AProject = nullptr,
                                           const QString& AConfiguration = QString()) {
        InterfacePtr<IDeviceLink_Hard> link(
            new TDeviceLink_Hard(APort.Get(), AName, AProject, AConfiguration));
        APort->AddHardDevice(InterfacePtr<IDeviceLink_Internal>(link.Get()));
        return link;
    }
};

} // namespace

TEST_F(DeviceLinks, AutoLinkTriesNameThenPinsThenIdCodeOnlyOnAJTagPort) {
    struct Case {
        const char* Device;
        std::vector<std::pair<QString, QString>> Configurations;
        TKorvoPortKind Kind;
        const char* Given; // configuration handed in, empty: search
        bool Linked;
        const char* Configuration;
        const char* DeviceAfter;
    };
    const Case cases[] = {
        // the exact name wins over an earlier pin-compatible configuration
        {"FPGA_A",
         {{"Pins", "FPGA_B"}, {"Exact", "FPGA_A"}},
         eKorvoPortKind_Offline,
         "",
         true,
         "Exact",
         "FPGA_A"},
        // pin compatible: the device takes the configuration's target
        {"FPGA_B",
         {{"SameId", "FPGA_A2"}, {"Pins", "FPGA_A"}},
         eKorvoPortKind_Offline,
         "",
         true,
         "Pins",
         "FPGA_A"},
        // same IDCODE only: a JTAG port links, another does not
        {"FPGA_A2", {{"SameId", "FPGA_A"}}, eKorvoPortKind_JTag, "", true, "SameId", "FPGA_A"},
        {"FPGA_A2", {{"SameId", "FPGA_A"}}, eKorvoPortKind_Virtual, "", false, "", "FPGA_A2"},
        // a configuration handed in is tried in every mode, on any port
        {"FPGA_A2", {{"SameId", "FPGA_A"}}, eKorvoPortKind_Offline, "SameId", true, "SameId", "FPGA_A"},
        {"FPGA_C", {{"Other", "FPGA_A"}}, eKorvoPortKind_Offline, "Other", false, "", "FPGA_C"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString path = QStringLiteral("/design/p%1.PrjFpg").arg(n++);
        AddProject(path, c.Configurations);
        const InterfacePtr<IProjectLink> project = AddProjectLink(path);
        const auto port = MakePort(c.Kind);
        const auto link = AddHard(port, QString::fromLatin1(c.Device));
        EXPECT_EQ(link->AutoLink(project, QString::fromLatin1(c.Given)), c.Linked);
        EXPECT_EQ(link->GetProjectLink().Get(), c.Linked ? project.Get() : nullptr);
        EXPECT_EQ(link->GetConfiguration(), QString::fromLatin1(c.Configuration));
        EXPECT_EQ(link->GetDeviceName(), QString::fromLatin1(c.DeviceAfter));
        port->ClearAllDevices();
    }
}

TEST_F(DeviceLinks, AutoLinkAnyFallsBackToTheWorkbenchsOtherProjectsInOrder) {
    AddProject("/design/none.PrjFpg", {{"X", "FPGA_C"}});
    AddProject("/design/first.PrjFpg", {{"One", "FPGA_B"}});
    AddProject("/design/second.PrjFpg", {{"Two", "FPGA_A"}});
    const auto none = AddProjectLink("/design/none.PrjFpg");
    const auto first = AddProjectLink("/design/first.PrjFpg");
    AddProjectLink("/design/second.PrjFpg");
    const auto port = MakePort(eKorvoPortKind_Offline);
    const auto link = AddHard(port, "FPGA_A");
    EXPECT_TRUE(link->AutoLinkAny(none, QString()));
    EXPECT_EQ(link->GetProjectLink(), first) << "pin compatible in the first project that fits";
    EXPECT_EQ(link->GetConfiguration(), "One");
    EXPECT_EQ(link->GetMatchingConfigurations(first), "\"One\"");
    EXPECT_TRUE(link->HasMatchingProjectLink());
    // A configuration the project does not have is not kept.
    EXPECT_TRUE(link->SetProjectLink(first, "Gone"));
    EXPECT_EQ(link->GetConfiguration(), "");
    EXPECT_FALSE(link->SetProjectLink(first, "")) << "the same link and configuration change nothing";
    port->ClearAllDevices();
}

TEST_F(DeviceLinks, NamesAndDescriptions) {
    const auto port = MakePort(eKorvoPortKind_Offline);
    const auto link = AddHard(port, "FPGA_A");
    IKorvoDevice* device = link->GetKorvoDevice().Get();
    ASSERT_TRUE(device);
    link->SetDeviceName("fpga_a");
    EXPECT_EQ(link->GetKorvoDevice().Get(), device)
        << "a rename to the same name (any case) keeps the device";
    EXPECT_EQ(link->GetShortDescription(), "FPGA_A (01414093)");
    EXPECT_EQ(link->GetUniqueDescription(), "Device -1/-1") << "a port the workbench does not list, no chain";
    link->SetDeviceName("");
    EXPECT_EQ(link->GetDeviceName(), "FPGA_A") << "an empty name changes nothing";

    // A soft link without host or core shows its port and index only.
    InterfacePtr<IDeviceLink_Soft> soft(
        new TDeviceLink_Soft(port.Get(), "FPGA_C", nullptr, nullptr, nullptr));
    EXPECT_EQ(soft->GetUniqueDescription(), "-1/-1");
    EXPECT_EQ(soft->GetShortDescription(), "");

    EXPECT_EQ(HardDeviceStateText(2), "Programmed");
    EXPECT_EQ(HardDeviceStateText(5), "R/W Protected");
    EXPECT_EQ(HardDeviceStateText(6), "");
    EXPECT_EQ(QuotedConfigurationName("A"), "\"A\"");
    EXPECT_EQ(QuotedConfigurationName("\"A\""), "\"A\"");
    EXPECT_EQ(QuotedConfigurationName(""), "\"\"");
    port->ClearAllDevices();
}

TEST_F(DeviceLinks, APortRecordWithOnlyHardDevicesComesBackWithTheirProjects) {
    AddProject("/design/a.PrjFpg", {{"Main", "FPGA_A"}});
    const auto project = AddProjectLink("/design/a.PrjFpg");
    const auto saved = MakePort(eKorvoPortKind_Offline);
    AddHard(saved, "FPGA_A", project, "Main");
    AddHard(saved, "FPGA_C");

    InterfacePtr<IOptionsManager> options(new TOptionsManager);
    const QString section = QStringLiteral("Ports\\Port0");
    saved->SaveToOptions(options->GetOptionsWriter("Gatecraft"), section);
    const InterfacePtr<IOptionsReader> reader = options->GetOptionsReader("Gatecraft", QString());
    EXPECT_EQ(reader->ReadString(section, "PortID", ""), "USB-1");
    EXPECT_EQ(reader->ReadString(section, "Project0", ""), "/design/a.PrjFpg");
    EXPECT_EQ(reader->ReadString(section, "Project1", "x"), "");
    EXPECT_FALSE(reader->ValueExists(section, "BoardDeviceName0"))
        << "only a JTAG port writes its other chains";

    const auto loaded = MakePort(eKorvoPortKind_Offline);
    loaded->LoadFromOptions(reader, section);
    ASSERT_EQ(loaded->GetHardDeviceCount(), 2);
    EXPECT_EQ(loaded->GetBoardDeviceCount(), 0);
    EXPECT_EQ(loaded->GetSoftDeviceCount(), 0);
    const auto first = QueryInterfacePtr<IDeviceLink_Hard>(loaded->GetHardDevice(0).Get());
    EXPECT_EQ(first->GetDeviceName(), "FPGA_A");
    EXPECT_EQ(first->GetProjectLink(), project);
    EXPECT_EQ(first->GetConfiguration(), "Main");
    EXPECT_EQ(loaded->GetHardDevice(1)->GetDeviceName(), "FPGA_C");
    saved->ClearAllDevices();
    loaded->ClearAllDevices();
}

TEST_F(DeviceLinks, TheVirtualPortBuildsItsSoftDevicesFromTheDesignCores) {
    const QString path = InDesign("v.PrjFpg");
    AddProject(path, {{"Main", "FPGA_A"}});
    const QStringList cores{CoreLine("U2", eKorvoCoreKind_Instrument, 1, "FPGA_B"),
                            CoreLine("U1", eKorvoCoreKind_Instrument, 0, "FPGA_C")};
    WriteStructure(path, cores);
    const auto project = AddProjectLink(path);
    const auto port = MakePort(eKorvoPortKind_Virtual);
    EXPECT_EQ(port->GetUniqueId(), "VIRTUALPORT");
    const auto fpga = AddHard(port, "FPGA_A", project, "Main");
    EXPECT_TRUE(
        port->ScanChains(TChannelSet{eChannel_Soft}, false, false, nullptr, 0).Contains(eChannel_Soft));
    ASSERT_EQ(port->GetSoftDeviceCount(), 2);
    // In JTAG-index order, named by their library references.
    EXPECT_EQ(port->GetSoftDevice(0)->GetDeviceName(), "FPGA_C");
    EXPECT_EQ(port->GetSoftDevice(1)->GetDeviceName(), "FPGA_B");
    EXPECT_EQ(port->GetSoftDevice(0)->GetKorvoCore(), project->GetKorvoCore_Instrument(0));
    EXPECT_EQ(port->GetSoftDevice(1)->GetShortDescription(), "U2-FPGA_B");
    const auto soft = QueryInterfacePtr<IDeviceLink_Soft>(port->GetSoftDevice(1).Get());
    EXPECT_EQ(soft->GetHostDevice(), fpga);
    EXPECT_TRUE(port->GetSoftDevicesMatchDesign());
    // The same design again is no change; a third core is.
    IDeviceLink* first = port->GetSoftDevice(0).Get();
    EXPECT_FALSE(
        port->ScanChains(TChannelSet{eChannel_Soft}, false, false, nullptr, 0).Contains(eChannel_Soft));
    EXPECT_EQ(port->GetSoftDevice(0).Get(), first);
    WriteStructure(path, cores + QStringList{CoreLine("U3", eKorvoCoreKind_Instrument, 2, "FPGA_A")});
    EXPECT_TRUE(QueryInterfacePtr<IProjectLink_Internal>(project.Get())->ReloadCores());
    EXPECT_TRUE(
        port->ScanChains(TChannelSet{eChannel_Soft}, false, false, nullptr, 0).Contains(eChannel_Soft));
    EXPECT_EQ(port->GetSoftDeviceCount(), 3);
    port->ClearAllDevices();
}
