/*
 * Checks what the vendor-tool queries answer about presence, version and being up to date, with
 * fake installations in place of real ones. The fixture points the tool code at a temporary System
 * folder holding its own versions lists and blanks the vendors' environment variables; a test then
 * adds a TFakeVendorInstall and asks. The queries read the files anew, so tests rewrite a list or
 * an installation and ask again. Two tests need no fixture: one turns version texts into numbers,
 * the other reads user codes over a simulated chain.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "testing/FakeVendorTools.h"
#include "testing/SimChainChannel.h"
#include "testing/TestSupport.h"

namespace {

// A System folder of the test's own with the four versions lists.
class VendorToolDetection : public ::testing::Test {
protected:
    // The member initializers have already overridden the environment when this body runs.
    // SetKorvoSystemFolder hands back the folder it replaces, and the destructor puts that one
    // back for the next test.
    VendorToolDetection() {
        System = testing_support::MakeTempDir(QStringLiteral("System"));
        FPrevious = vendor_tools_testing::SetKorvoSystemFolder(System);
        testing_support::WriteFile(System + "/XilinxVersions.Txt", "9.2i\n10.1i\n");
        testing_support::WriteFile(System + "/AlteraVersions.Txt", "7.1\n7.2\n");
        testing_support::WriteFile(System + "/ACTELVersions.Txt", "v8.1\n");
        testing_support::WriteFile(System + "/LatticeVersions.Txt", "7.0\n7.1\n");
    }
    ~VendorToolDetection() override { vendor_tools_testing::SetKorvoSystemFolder(FPrevious); }

    QString System, FPrevious;
    // Members rather than locals, so that they outlast an installation created in a test body.
    const testing_support::EnvironmentScope NoXilinx{"XILINX", QString()};
    const testing_support::EnvironmentScope NoAltera{"QUARTUS_ROOTDIR", QString()};
    const testing_support::EnvironmentScope NoLattice{"LSC_INI_PATH", QString()};
};

TEST_F(VendorToolDetection, NothingInstalled) {
    // A starting text that is not empty shows whether a query clears the version or leaves it: the
    // Xilinx one clears it, the Lattice one below does not.
    QString version = QStringLiteral("old");
    EXPECT_FALSE(XilinxToolsPresent());
    EXPECT_FALSE(XilinxToolsUpToDate(version));
    EXPECT_EQ(version, "");
    EXPECT_EQ(XilinxGetVersion(), 1e8);
    EXPECT_FALSE(AlteraToolsPresent());
    EXPECT_FALSE(ACTELToolsPresent());
    version = QStringLiteral("kept");
    EXPECT_FALSE(LatticeToolsUpToDate(version));
    EXPECT_EQ(version, "kept") << "without LSC_INI_PATH the version is left as it was";
    EXPECT_EQ(LatticeGetVersion(), 1e8);
    EXPECT_EQ(XilinxToolsDescriptor(), "Xilinx ISE");
    EXPECT_EQ(AlteraToolsDescriptor(), "Altera Quartus II");
    EXPECT_EQ(ACTELToolsDescriptor(), "ACTEL LiberoIDE");
    EXPECT_EQ(LatticeToolsDescriptor(), "Lattice ispLever");
}

TEST_F(VendorToolDetection, XilinxFileSet) {
    testing_support::TFakeVendorInstall install;
    // The middle line names 10.1i too, but adds no third entry to the installed versions.
    install.AddXilinx({"NGDBuild"}, "ISE version=9.2i\nname=x version=10.1i\nISE version=10.1i\n");
    QString version;
    EXPECT_TRUE(XilinxToolsPresent());
    EXPECT_EQ(vendor_tools_detail::XilinxInstalledVersions(), QStringList({"9.2i", "10.1i"}));
    EXPECT_TRUE(XilinxToolsUpToDate(version));
    EXPECT_EQ(version, "10.1i");
    EXPECT_DOUBLE_EQ(XilinxGetVersion(), 10.1);

    // An unlisted version is used as installed, never taken as the newest.
    install.AddXilinx({"NGDBuild"}, "ISE version=11.4i\n");
    // 11.4i is not listed, so the answer is false, yet the number is still 11.4; LatticeGetVersion
    // gives 1e8 in the like case.
    EXPECT_FALSE(XilinxToolsUpToDate(version));
    EXPECT_DOUBLE_EQ(XilinxGetVersion(), 11.4);
    install.AddXilinx({"NGDBuild"}, "ISE version=\n");
    testing_support::WriteFile(System + "/XilinxVersions.Txt", "\n");
    EXPECT_DOUBLE_EQ(XilinxGetVersion(), 6.1) << "an empty listed version";
    // A missing versions list is an error once a version is found.
    QFile::remove(System + "/XilinxVersions.Txt");
    EXPECT_THROW(XilinxToolsUpToDate(version), Exception);
}

TEST_F(VendorToolDetection, AlteraReadme) {
    // The version is the word after the first "Version" or "Release": the first row also ends in
    // "Full Version" and still gives 7.2.
    const struct {
        const char* Line;
        const char* Version;
    } cases[] = {{"Quartus II Version 7.2 Build 151 09/26/2007 SJ Full Version", "7.2"},
                 {"Quartus II Release 7.1 SP1", "7.1"},
                 {"Quartus II Version", ""},
                 {"Nothing here", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(vendor_tools_detail::AlteraVersionFromReadmeLine(QLatin1String(c.Line)), c.Version)
            << c.Line;
    testing_support::TFakeVendorInstall install;
    install.AddAltera({"quartus_cmd"}, "Quartus II Version 7.2 Build 151 09/26/2007\nVersion 9.9\n");
    QString version;
    EXPECT_TRUE(AlteraToolsPresent()) << "Quartus_Cmd is found in its Linux spelling";
    EXPECT_TRUE(AlteraToolsUpToDate(version));
    EXPECT_EQ(version, "7.2");
    install.AddAltera({"quartus_cmd"}, "Quartus II Version 8.0 Build 1\n");
    // 8.0 is not listed, and here the version is cleared, while the Lattice query keeps the
    // installed one.
    EXPECT_FALSE(AlteraToolsUpToDate(version));
    EXPECT_EQ(version, "");
}

TEST_F(VendorToolDetection, ActelVerinfo) {
    testing_support::TFakeVendorInstall install;
    // The "v" is part of the compared text, in the first line of verinfo as in the list.
    install.AddActel(QStringLiteral("v8.1"), {"designer"}, "v8.1\nbuild 12\n");
    QString version;
    EXPECT_TRUE(ACTELToolsPresent());
    EXPECT_TRUE(ACTELToolsUpToDate(version));
    EXPECT_EQ(version, "v8.1");
    testing_support::WriteFile(install.Root() + "/Actel/Designer/adm/verinfo", "v9.0\n");
    EXPECT_FALSE(ACTELToolsUpToDate(version));
}

TEST_F(VendorToolDetection, LatticeIniFiles) {
    testing_support::TFakeVendorInstall install;
    // The version comes from the names of the ini files: lsc_7_1.ini gives 7.1, which wins over
    // 7.0.
    install.AddLattice({"lsc_7_0.ini", "lsc_7_1.ini"}, {"NGDBuild"});
    QString version;
    EXPECT_TRUE(LatticeToolsPresent());
    EXPECT_TRUE(LatticeToolsUpToDate(version));
    EXPECT_EQ(version, "7.1");
    EXPECT_DOUBLE_EQ(LatticeGetVersion(), 7.1);
    // 7.0 is still installed and listed, but the newest installed version is the one that counts,
    // so the query turns false.
    testing_support::WriteFile(System + "/LatticeVersions.Txt", "7.0\n");
    EXPECT_FALSE(LatticeToolsUpToDate(version));
    EXPECT_EQ(version, "7.1");
    EXPECT_EQ(LatticeGetVersion(), 1e8);
}

TEST(VendorToolVersions, VersionTextToNumber) {
    // In "8.0 SP1" the digit of SP1 becomes the next decimal, 8.01, which sorts after 8.0 and
    // before 8.1. Text without a point stays whole: "72" is 72, not 7.2.
    const struct {
        const char* Text;
        double Number;
    } cases[] = {{"7.1", 7.1}, {"10.2", 10.2}, {"72", 72}, {".5", 0.5}, {"8.0 SP1", 8.01}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(VersionTextToNumber(QLatin1String(c.Text)), c.Number, 1e-9) << c.Text;
}

TEST(VendorToolVersions, ReadUserCodeGenericOnASimulatedChain) {
    // Without a channel the answer is all ones.
    EXPECT_EQ(ReadUserCodeGeneric(nullptr, 0, 0x08), 0xFFFFFFFFu);
    sim::TSimChain chain;
    // Devices the device manager does not know have 4-bit instruction registers.
    auto& first = chain.AddDevice(std::make_unique<sim::TSimDevice>("first", 4, 0x01414093u));
    auto& fpga = chain.AddDevice(std::make_unique<sim::TSimDevice>("fpga", 4, 0x11c1a093u));
    // Both devices hold a register under the same instruction with different values, so reading
    // the wrong index shows.
    first.AddRegister(0x8, std::make_unique<sim::TSimValueRegister>(32, sim::BitsFromWord(0x11112222u, 32)));
    fpga.AddRegister(0x8, std::make_unique<sim::TSimValueRegister>(32, sim::BitsFromWord(0xC0DE1234u, 32)));
    chainwarden_test::TSimChainChannel channel(chain);
    channel.ScanChain();
    EXPECT_EQ(ReadUserCodeGeneric(&channel, 1, 0x8), 0xC0DE1234u);
    EXPECT_EQ(ReadUserCodeGeneric(&channel, 0, 0x8), 0x11112222u);
    EXPECT_EQ(channel.SimCable().HardwareOpens, channel.SimCable().HardwareCloses)
        << "the channel is closed again";
}

} // namespace
