// The crosspoint model: configuration texts, connections and the select-code string.
#include <gtest/gtest.h>

#include "benchware/CrosspointSwitch/RT_CrosspointSwitch_Signals.h"
#include "platform/Exception.h"

using namespace benchware;

TEST(CrosspointSwitchSignals, SelectCodesForATableOfConfigurations) {
    struct Case {
        const char* Configuration;
        const char* Codes;
    };
    const Case cases[] = {
        // X on C, Y unconnected: w = 2, Y's 11 in front of X's 10.
        {"Input0Name=A|Input1Name=B|Input2Name=C|Output0Name=X|Output0Connection=C|Output1Name=Y", "1110"},
        {"Input0Name=A|Output0Name=X|Output1Name=Y", "11"},                    // w = 1, both unconnected
        {"Output0Name=X|Output1Name=Y|Output2Name=Z", "111"},                  // no inputs: w = 1
        {"Input0Name=A|Input1Name=B|Output0Name=X|Output0Connection=b", "01"}, // name in any case
        {"Input0Name=A|Input1Name=B|Output0Name=X|Output0Connection=Q", "11"}, // no such input
        {"Input0Name=A|Input1Name=B|Input2Name=C|Input3Name=D|Output0Name=P|Output0Connection=D|"
         "Output1Name=Q|Output1Connection=A|Output2Name=R|Output2Connection=C",
         "010000011"}, // 4 inputs: w = 3
        // Escaped names: "D[1]" and "E=F".
        {"Input0Name=D{1}1{2}|Input1Name=E{3}F|Output0Name=O|Output0Connection=E{3}F|Output1Name=P|"
         "Output1Connection=D{1}1{2}",
         "0001"},
        // Eight inputs need four bits; gaps end the list (Input9 is never read).
        {"Input0Name=I0|Input1Name=I1|Input2Name=I2|Input3Name=I3|Input4Name=I4|Input5Name=I5|Input6Name=I6|"
         "Input7Name=I7|Input9Name=I9|Output0Name=O|Output0Connection=I7|Output1Name=P|Output1Connection=I9",
         "11110111"},
    };
    for (const Case& c : cases) {
        TSignalCrosspoint crosspoint;
        crosspoint.LoadFromConfiguration(QString::fromUtf8(c.Configuration));
        EXPECT_EQ(crosspoint.BuildSelectCodes(), QString::fromUtf8(c.Codes)) << c.Configuration;
    }
}

TEST(CrosspointSwitchSignals, CodeWidthsAndCutting) {
    const std::pair<int, int> widths[] = {{0, 1}, {1, 1}, {2, 2},  {3, 2}, {4, 3},
                                          {7, 3}, {8, 4}, {15, 4}, {16, 5}};
    for (auto [inputs, width] : widths)
        EXPECT_EQ(SelectCodeWidth(inputs), width) << inputs;
    EXPECT_EQ(CutSelectCodes("1110", 3), "110");
    EXPECT_EQ(CutSelectCodes("1110", 8), "1110");
    EXPECT_EQ(CutSelectCodes("1110", 0), "0");
    EXPECT_EQ(CutSelectCodes("", 4), "0");
}

TEST(CrosspointSwitchSignals, ConnectionsFollowTheInputsNames) {
    TSignalCrosspoint crosspoint;
    crosspoint.LoadFromConfiguration(
        "Input0Name=A|Input1Name=B|Input2Name=C|Output0Name=X|Output0Connection=C|"
        "Output1Name=Y|Output1Connection=A");
    ASSERT_EQ(crosspoint.InputCount(), 3);
    ASSERT_EQ(crosspoint.OutputCount(), 2);
    EXPECT_EQ(crosspoint.GetOutput(0)->Connection, crosspoint.GetInput(2));
    EXPECT_EQ(crosspoint.GetInput(0)->Connection, nullptr);
    EXPECT_EQ(crosspoint.IndexOfOutput("y"), 1);
    EXPECT_EQ(crosspoint.IndexOfInput("Z"), -1);

    // The panel reconnects and disconnects outputs directly.
    crosspoint.GetOutput(1)->Connection = crosspoint.GetInput(1);
    crosspoint.GetOutput(0)->Connection = nullptr;
    EXPECT_EQ(crosspoint.BuildSelectCodes(), "0111");
    // A renamed input is found by its new name only: its output counts as unconnected.
    crosspoint.GetInput(1)->Name = "A";
    EXPECT_EQ(crosspoint.BuildSelectCodes(), "0011"); // first match of "A" is input 0

    // A text without either first key keeps the model; one with only outputs replaces it.
    crosspoint.LoadFromConfiguration("Input1Name=Q|Something=1");
    EXPECT_EQ(crosspoint.InputCount(), 3);
    crosspoint.LoadFromConfiguration("Output0Name=Z");
    EXPECT_EQ(crosspoint.InputCount(), 0);
    EXPECT_EQ(crosspoint.OutputCount(), 1);
    EXPECT_THROW(crosspoint.GetOutput(1), EListError);
    EXPECT_THROW(crosspoint.GetInput(-1), EListError);
}
