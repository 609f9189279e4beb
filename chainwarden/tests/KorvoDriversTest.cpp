// The driver registry over a temporary installation of fake driver modules, the IDCODE
// alias lines and the family mappings.
#include <gtest/gtest.h>

#include "chainwarden/Manage_DeviceFamilies.h"
#include "chainwarden/Manage_KorvoDrivers.h"
#include "chainwarden/tests/KorvoInstallation.h"
#include "rtl/device/Rt_KorvoDriverObject.h"

using namespace chainwarden;
using chainwarden_test::TKorvoInstallation;
using chainwarden_test::TLogCapture;

namespace {

QStringList Names(const std::vector<IKorvoDriver*>& Drivers) {
    QStringList names;
    for (IKorvoDriver* driver : Drivers)
        names << driver->GetDeviceName();
    return names;
}

} // namespace

TEST(KorvoDrivers, ModulesLoadOnlyWhenNeededAndListTheirDrivers) {
    TKorvoInstallation installation({"Alpha", "Beta", "NoExports", "Empty"});
    TKorvoDriverManager registry(installation.Settings);
    EXPECT_EQ(registry.LoadedModuleCount(), 0);
    EXPECT_EQ(registry.GetDeviceNamesForIdCode(0x1A100093u), "AL100-FG256,GenericDevice"); // version ignored
    EXPECT_TRUE(registry.IsModuleLoaded("ALPHA"));
    EXPECT_EQ(registry.LoadedModuleCount(), 1);

    EXPECT_EQ(Names(registry.GetAllDrivers()),
              QStringList({"AL100-FG256", "AL200-FG256", "KCORE8", "SHARED-1", "SHARED-1", "GEN-PART",
                           "MB-CORE", "BT-PROM"}));
    EXPECT_FALSE(registry.IsModuleLoaded("NOEXPORTS"));
    EXPECT_FALSE(registry.IsModuleLoaded("EMPTY"));
    EXPECT_EQ(Names(registry.GetDriversForFamily("Alpha")), QStringList({"AL100-FG256", "AL200-FG256"}));
    EXPECT_TRUE(registry.GetDriversForFamily("alpha").empty()); // the family name matches exactly
}

TEST(KorvoDrivers, OneModuleServesInformationAndDriversOfASharedName) {
    TKorvoInstallation installation({"Alpha", "Beta"});
    TKorvoDriverManager registry(installation.Settings);
    registry.GetAllDrivers(); // both modules loaded: the name index holds SHARED-1 twice
    TLogCapture log;
    IKorvoDriver* info = registry.GetDeviceInformation("shared-1");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetDeviceDisplayName(), "Shared from Beta");
    IKorvoDriver* first = registry.CreateDriverForDevice("SHARED-1");
    IKorvoDriver* second = registry.CreateDriverForDevice("SHARED-1");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, info);
    EXPECT_EQ(first->GetDeviceDisplayName(), "Shared from Beta");
    EXPECT_TRUE(log.Text().contains(
        "shared-1 is offered by the driver modules Alpha.kvo, Beta.kvo; the one of Beta.kvo"))
        << log.Text().toStdString();
    DestroyKorvoDriver(first);
    DestroyKorvoDriver(second);

    EXPECT_FALSE(registry.GetDeviceInformation("NOSUCH"));
    EXPECT_FALSE(registry.CreateDriverForDevice("NOSUCH"));
}

TEST(KorvoDrivers, CatalogueLists) {
    TKorvoInstallation installation({"Alpha", "Beta"});
    TKorvoDriverManager registry(installation.Settings);
    EXPECT_EQ(registry.GetAllVendors(), "Acme,\"Beta Corp\"");
    EXPECT_EQ(registry.GetFamiliesForVendor("Acme"), "Alpha,Shared");
    EXPECT_EQ(registry.GetFamiliesForDeviceType("PROC"), "KCORE8");
    EXPECT_EQ(registry.GetDevicesForFamily("Alpha"), "AL100-FG256,AL200-FG256");
    EXPECT_EQ(registry.GetDevicesForFamily("None"), "");
    TCachedDeviceInfo info;
    EXPECT_TRUE(registry.GetDeviceCachedInfo("BT-PROM", info));
    EXPECT_EQ(info.Vendor, "Beta Corp");
    EXPECT_EQ(registry.LoadedModuleCount(), 0);
}

TEST(KorvoDrivers, UnknownIdcodeGivesTheGenericFamily) {
    TKorvoInstallation installation({"Alpha", "Beta"});
    TKorvoDriverManager registry(installation.Settings);
    EXPECT_EQ(registry.GetDeviceNamesForIdCode(0x0BADC0DEu), "GEN-PART,GenericDevice");
    TKorvoInstallation withoutGeneric({"Alpha"});
    TKorvoDriverManager alphaOnly(withoutGeneric.Settings);
    EXPECT_EQ(alphaOnly.GetDeviceNamesForIdCode(0x0BADC0DEu), "GenericDevice");
}

TEST(KorvoDrivers, AliasFileMapsOneIdcodeToAnother) {
    TKorvoInstallation installation({"Alpha", "Beta"});
    testing_support::WriteFile(
        installation.Path("JTAG_ALIAS.txt"),
        "; user aliases\n0x0DEAD093 = 0x0A200093 ; board variant\n0x0BEEF093=0x0A10009G\n");
    TKorvoDriverManager registry(installation.Settings);
    EXPECT_TRUE(registry.CompareIdCodes(0x0DEAD093u, 0x0A200093u));
    // The table is looked up with the code as given, before masking.
    EXPECT_FALSE(registry.CompareIdCodes(0x1DEAD093u, 0x0A200093u));
    EXPECT_EQ(registry.GetDeviceNamesForIdCode(0x0DEAD093u), "AL200-FG256,GenericDevice");
    EXPECT_FALSE(registry.CompareIdCodes(0x0BEEF093u, 0x0A100093u));
}

TEST(KorvoDrivers, AliasLines) {
    const struct {
        const char* Line;
        bool Kept;
        uint32_t From, To;
    } cases[] = {
        {"0x0DEAD093=0x0A200093", true, 0x0DEAD093u, 0x0A200093u},
        {"  0DEAD093 =  0A200093  ; comment = 1", true, 0x0DEAD093u, 0x0A200093u},
        {"0X1=0Xffffffff", true, 0x1u, 0xFFFFFFFFu},
        {"=0x5", true, 0x0u, 0x5u},   // an empty side reads as 0
        {"0x12=0x34G", false, 0, 0},  // no hexadecimal number
        {"0x12 0x34", false, 0, 0},   // no "="
        {"; 0x12=0x34", false, 0, 0}, // all comment
        {"-12=34", false, 0, 0},
        {"0x123456789=1", false, 0, 0}, // too long for an IDCODE
    };
    for (const auto& c : cases) {
        const auto aliases = ParseIdCodeAliases({QString::fromLatin1(c.Line)});
        ASSERT_EQ(aliases.size(), c.Kept ? 1u : 0u) << c.Line;
        if (c.Kept) {
            EXPECT_EQ(aliases.begin()->first, c.From) << c.Line;
            EXPECT_EQ(aliases.begin()->second, c.To) << c.Line;
        }
    }
    // A later line for the same code replaces the earlier one.
    const auto aliases = ParseIdCodeAliases({"0x10=0x20", "0x10=0x30", "0x11=0x40"});
    EXPECT_EQ(aliases.at(0x10), 0x30u);
    EXPECT_EQ(aliases.size(), 2u);
}

TEST(DeviceFamilies, FamilyMappingLines) {
    TDeviceFamilyManager manager(QStringList{
        "ValueType=INT|Key=Orphan|Value=1", // before any family: ignored
        "DEVICE_FAMILY=Dropped", "ValueType=INT|Key=Lost|Value=2",
        "DEVICE_FAMILY=Spartan", // reopens without closing: the first is dropped
        "ValueType=BOOL|Key=HasDCM|Value=TRUE", "ValueType=BOOL|Key=HasPLL|Value=yes",
        "ValueType=INT|Key=Banks|Value=8",
        "ValueType=INT|Key=Broken|Value=eight", // not a number: skipped
        "ValueType=STR|Key=Prefix|Value=XC3S", "ValueType=STR|Key=Long|Value=" + QString(300, 'a'),
        "ValueType=REAL|Key=Speed|Value=1.5", // unknown type
        "ValueType=STR|Key=NoValue", "garbage line", "END_DEVICE_FAMILY", "DEVICE_FAMILY=Apex",
        "ValueType=INT|Key=banks|Value=4",
        // no END_DEVICE_FAMILY: closed at the end
    });
    ASSERT_EQ(manager.FamilyCount(), 2);
    EXPECT_EQ(manager.GetListOfFamilies(), "Apex,Spartan");
    EXPECT_EQ(manager.GetFamilyByIndex(0)->GetFamilyName(), "Spartan");
    EXPECT_FALSE(manager.GetFamily("Dropped"));
    const InterfacePtr<IDeviceFamily> spartan = manager.GetFamily("SPARTAN");
    ASSERT_TRUE(spartan);
    EXPECT_TRUE(spartan->GetBooleanValueByKey("hasdcm"));
    EXPECT_FALSE(spartan->GetBooleanValueByKey("HasPLL"));
    EXPECT_TRUE(spartan->IsKeyValidForBoolean("HasPLL"));
    EXPECT_FALSE(spartan->GetBooleanValueByKey("Absent"));
    EXPECT_EQ(spartan->GetIntegerValueByKey("BANKS"), 8);
    EXPECT_EQ(spartan->GetIntegerValueByKey("Broken"), -1);
    EXPECT_EQ(spartan->GetIntegerValueByKey("Absent"), -1);
    EXPECT_EQ(spartan->GetStringValueByKey("prefix"), "XC3S");
    EXPECT_EQ(spartan->GetStringValueByKey("Long").size(), 255);
    EXPECT_FALSE(spartan->IsKeyValidForString("NoValue"));
    EXPECT_EQ(spartan->GetStringKeyCount(), 2);
    EXPECT_EQ(spartan->GetStringKey(0), "Long"); // sorted
    EXPECT_EQ(spartan->GetBooleanKeyCount(), 2);
    EXPECT_EQ(spartan->GetIntegerKeyCount(), 1);
    EXPECT_FALSE(spartan->IsKeyValidForInteger("Lost"));
    EXPECT_EQ(manager.GetFamily("apex")->GetIntegerValueByKey("Banks"), 4);
    EXPECT_THROW(spartan->GetIntegerKey(1), Exception);
    EXPECT_THROW(manager.GetFamilyByIndex(2), Exception);
}

TEST(DeviceFamilies, MissingFileGivesNoFamilies) {
    TDeviceFamilyManager manager(testing_support::MakeTempDir() + "/FamilyMappings.txt");
    EXPECT_EQ(manager.FamilyCount(), 0);
    EXPECT_EQ(manager.GetListOfFamilies(), "");
    // Through the interface, a bad index is a failure status.
    IDeviceFamily* family = nullptr;
    EXPECT_NE(static_cast<IDeviceFamilyManager&>(manager).Raw_GetFamilyByIndex(0, &family), S_OK);
}
