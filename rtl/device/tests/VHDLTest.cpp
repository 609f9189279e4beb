#include <gtest/gtest.h>

#include "rtl/device/Rt_VHDL.h"
#include "testing/DeviceTestSupport.h"
#include "testing/TestSupport.h"

TEST(VHDL, FixVHDLIdentifierMakesLegalIdentifiers) {
    const struct {
        const char* Text;
        const char* Identifier;
    } table[] = {
        {"my signal", "my_signal"},
        {"a__b", "a_b"},
        {"a.-b", "a_MINUSb"},
        {"3state", "X_3state"},
        {"+5V", "PLUS5V"},
        {"data[3]", "data_3"},
        {"___", "X"},
        {"", "UNDEFINED"},
        {"(", "X"},
        {"Clk_In", "Clk_In"},
        {"-", "MINUS"},
        {"a b ", "a_b"},
    };
    for (const auto& row : table)
        EXPECT_EQ(FixVHDLIdentifier(QString::fromLatin1(row.Text)), QString::fromLatin1(row.Identifier))
            << row.Text;
}

TEST(VHDL, SignalNamesSplitAtSlashes) {
    QString prefix, suffix, group, local;
    EXPECT_TRUE(SplitSignalNameIntoParts(u"top/u1/CLK"_qs, prefix, suffix));
    EXPECT_EQ(prefix, u"top"_qs);
    EXPECT_EQ(suffix, u"u1/CLK"_qs);
    GetGroupAndLocalSignalNameFromSignalName(u"top/u1/CLK"_qs, group, local);
    EXPECT_EQ(group, u"top/u1"_qs);
    EXPECT_EQ(local, u"CLK"_qs);
    EXPECT_EQ(GetGroupSignalNameFromSignalName(u"top/u1/CLK"_qs), u"top/u1"_qs);
    EXPECT_EQ(GetLocalSignalNameFromSignalName(u"top/u1/CLK"_qs), u"CLK"_qs);

    // Without a slash the two group routines differ.
    EXPECT_FALSE(SplitSignalNameIntoParts(u"CLK"_qs, prefix, suffix));
    EXPECT_EQ(prefix, u"CLK"_qs);
    EXPECT_TRUE(suffix.isEmpty());
    GetGroupAndLocalSignalNameFromSignalName(u"CLK"_qs, group, local);
    EXPECT_TRUE(group.isEmpty());
    EXPECT_EQ(local, u"CLK"_qs);
    EXPECT_EQ(GetGroupSignalNameFromSignalName(u"CLK"_qs), u"CLK"_qs);
}

TEST(VHDL, ActiveUnitsOfALibrary) {
    const QString dir = testing_support::MakeTempDir();
    QByteArray list("\x03\x00\x00\x00\r\n", 6);
    list += "work|counter|rtl\r\nwork|alu|behav|2024\nieee|std_logic_1164\r\n";
    const QString file = testing_support::WriteFile(dir + u"/lib.units"_qs, list);
    const auto units = VHDLLibrary_GetActiveUnits(file);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0]->Column1, u"work"_qs);
    EXPECT_EQ(units[0]->Column2, u"counter"_qs);
    EXPECT_EQ(units[0]->Column3, u"rtl"_qs);
    EXPECT_TRUE(units[0]->Column4.isEmpty());
    EXPECT_EQ(units[1]->Column4, u"2024"_qs);
    EXPECT_EQ(units[2]->Column2, u"std_logic_1164"_qs);
    EXPECT_TRUE(units[2]->Column3.isEmpty());

    EXPECT_THROW(VHDLLibrary_GetActiveUnits(dir + u"/missing.units"_qs), EFileError);
    const QString shortFile =
        testing_support::WriteFile(dir + u"/short.units"_qs, QByteArray("\x05\x00\x00\x00\r\nx|y\r\n", 11));
    EXPECT_THROW(VHDLLibrary_GetActiveUnits(shortFile), EConvertError);
}

TEST(VHDL, MissingToolModulesGiveNoInterface) {
    device_testing::TModuleFolder none(testing_support::MakeTempDir());
    EXPECT_EQ(VHDLAnalyzer(), nullptr);
    EXPECT_EQ(VHDLSimulator(), nullptr);
    EXPECT_NO_THROW(UnloadVHDLSimulator());
}
