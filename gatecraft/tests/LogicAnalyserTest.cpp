// The logic-analyser configuration read from a core's nested "ConfigurationParameters" text.
#include <gtest/gtest.h>

#include <QStringList>

#include "gatecraft/model/Rt_LogicAnalyser.h"

using namespace gatecraft;

namespace {

// A configuration as one line: "<width index> <memory index> <address width>" then each set
// as " <name>:" followed by its signals as " <name>/<style>".
QString Describe(const TLogicAnalyser_Configuration& AConfig) {
    // The first two numbers are table indexes, not sizes: a 16-bit capture width prints as 1 and a
    // 4K memory as 2. Only the address width is printed as its own value.
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(AConfig.CaptureWidthIndex())
                       .arg(AConfig.MemorySizeIndex())
                       .arg(AConfig.ExtAddrWidth());
    for (int32_t i = 0; i < AConfig.SignalSets().Count(); ++i) {
        // Set and signal order is part of the text, so a reordering fails the comparison as much
        // as a wrong name does.
        const TLogicAnalyser_SignalSet& set = AConfig.SignalSets().Set(i);
        text += QStringLiteral(" %1:").arg(set.Name());
        for (int32_t s = 0; s < set.SignalCount(); ++s)
            text += QStringLiteral(" %1/%2").arg(set.Signal(s).Name, set.Signal(s).Style);
    }
    return text;
}

// Each case starts from a reset configuration, so an expected text shows what was read on top of
// the defaults "0 0 10" and one signal-less set. A gap in the numbering ends the reading: Set2
// without a Set1 is left out, and so is Signal2 without a Signal1.
TEST(LogicAnalyserConfiguration, ReadsTheNestedConfigurationText) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"", "0 0 10 Signal Set 0:"},
        {"CaptureWidth[16]{}MemorySize[4k]{}ExtAddrWidth[18]", "1 2 18 Signal Set 0:"},
        {"captureWIDTH[64]{}MemorySize[ExternalMemory]", "3 3 10 Signal Set 0:"},
        // Values that are not valid leave what was there.
        {"CaptureWidth[12]{}MemorySize[8K]{}ExtAddrWidth[wide]", "0 0 10 Signal Set 0:"},
        {"CaptureWidth[32]{}CaptureWidth[8]", "2 0 10 Signal Set 0:"},
        {"Set0[Bus]{}Set0_Signal0[DATA(7:0)]{}Style_Set0_Signal0[Hex]{}Set0_Signal1[CLK]",
         "0 0 10 Bus: DATA[7:0]/Hex CLK/Default"},
        {"Set0[]{}Set2[Late]{}Set2_Signal0[X]", "0 0 10 Signal Set 0:"},
        {"Set0[A]{}Set1[]{}Set1_Signal0[X]{}Set1_Signal2[Skipped]", "0 0 10 A: Signal Set 1: X/Default"},
        {"Unknown[1]{}Set1[NoFirst]", "0 0 10 Signal Set 0:"},
    };
    for (const auto& c : cases) {
        TLogicAnalyser_Configuration config;
        // The reset comes before the load because a value that is absent or not valid keeps what
        // was there.
        config.ResetConfiguration();
        config.LoadFromParameterText(QString::fromLatin1(c.Text));
        EXPECT_EQ(Describe(config), QString::fromLatin1(c.Expected)) << c.Text;
    }
}

// "[" becomes "=", every "]" is dropped and each "{}" becomes "|". The doubled "]" therefore
// leaves nothing behind, while the second "{}" still adds an empty field at the end.
TEST(LogicAnalyserConfiguration, DecodesTheCoresWriting) {
    TLogicAnalyser_Configuration config;
    EXPECT_EQ(config.DecodeConfigurationText(QStringLiteral("A[1]{}B[x]]{}{}")), QStringLiteral("A=1|B=x||"));
}

TEST(LogicAnalyserConfiguration, ValueTables) {
    const QStringList memory = {"1K", "2K", "4K", "ExternalMemory"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(LogicAnalyserCaptureWidthIndex(LogicAnalyserCaptureWidth(i)), i);
        // The widths double from 8, so indexes 0 to 3 stand for 8, 16, 32 and 64.
        EXPECT_EQ(LogicAnalyserCaptureWidthText(i), QString::number(8 << i));
        EXPECT_EQ(LogicAnalyserMemorySizeText(i), memory[i]);
        EXPECT_EQ(LogicAnalyserMemorySizeIndex(memory[i].toLower()), i);
    }
    // An unknown value answers -1, which lies outside the tables' 0 to 3 and so cannot be taken
    // for an entry.
    EXPECT_EQ(LogicAnalyserCaptureWidthIndex(12), -1);
    EXPECT_EQ(LogicAnalyserMemorySizeIndex(QStringLiteral("8K")), -1);
}

} // namespace
