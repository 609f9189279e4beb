// The library's TAP model against the simulator's independently written controller.
#include <random>

#include <gtest/gtest.h>

#include "rtl/korvo/Rt_TAP.h"
#include "sim/SimTap.h"

using namespace chainwarden;

namespace {

// The two state sets, paired by meaning.
sim::TapState ToSim(TTapState s) {
    switch (s) {
    case TEST_LOGIC_RESET:
        return sim::TapState::TestLogicReset;
    case RUN_TEST_IDLE:
        return sim::TapState::RunTestIdle;
    case SELECT_DR:
        return sim::TapState::SelectDRScan;
    case CAPTURE_DR:
        return sim::TapState::CaptureDR;
    case SHIFT_DR:
        return sim::TapState::ShiftDR;
    case EXIT1_DR:
        return sim::TapState::Exit1DR;
    case PAUSE_DR:
        return sim::TapState::PauseDR;
    case EXIT2_DR:
        return sim::TapState::Exit2DR;
    case UPDATE_DR:
        return sim::TapState::UpdateDR;
    case SELECT_IR:
        return sim::TapState::SelectIRScan;
    case CAPTURE_IR:
        return sim::TapState::CaptureIR;
    case SHIFT_IR:
        return sim::TapState::ShiftIR;
    case EXIT1_IR:
        return sim::TapState::Exit1IR;
    case PAUSE_IR:
        return sim::TapState::PauseIR;
    case EXIT2_IR:
        return sim::TapState::Exit2IR;
    case UPDATE_IR:
        return sim::TapState::UpdateIR;
    case TapState_Undefined:
        break;
    }
    ADD_FAILURE() << "no simulator state for " << int(s);
    return sim::TapState::TestLogicReset;
}

std::vector<TTapState> DefinedStates() {
    std::vector<TTapState> states;
    for (int i = TEST_LOGIC_RESET; i <= UPDATE_IR; ++i)
        states.push_back(static_cast<TTapState>(i));
    return states;
}

sim::TapState FollowSim(sim::TapState s, const QString& tms) {
    for (QChar c : tms)
        s = sim::TapNext(s, c == u'1');
    return s;
}

// The oracle: the smallest binary text of the smallest length whose clocks take the
// simulator's controller from `from` to `to`.
QString OracleShortestPath(sim::TapState from, sim::TapState to) {
    for (int length = 1; length <= 12; ++length)
        for (int pattern = 0; pattern < (1 << length); ++pattern) {
            QString tms;
            for (int i = length - 1; i >= 0; --i)
                tms += QChar((pattern >> i) & 1 ? u'1' : u'0');
            if (FollowSim(from, tms) == to) return tms;
        }
    return QString();
}

} // namespace

TEST(Rt_TAP, SuccessorTableMatchesTheSimulatorController) {
    for (TTapState s : DefinedStates())
        for (int tms : {0, 1})
            EXPECT_EQ(ToSim(NextTapState(s, tms)), sim::TapNext(ToSim(s), tms == 1))
                << TapStateName(s).toStdString() << " TMS " << tms;
    EXPECT_EQ(NextTapState(TapState_Undefined, 0), TapState_Undefined);
    EXPECT_EQ(NextTapState(TapState_Undefined, 1), TapState_Undefined);
    EXPECT_EQ(NextTapState(static_cast<TTapState>(40), 1), TapState_Undefined);
    EXPECT_EQ(NextTapState(SHIFT_DR, 7), EXIT1_DR); // any non-zero TMS is a one
}

TEST(Rt_TAP, DisplayNames) {
    EXPECT_EQ(TapStateName(TapState_Undefined), "UNDEFINED");
    EXPECT_EQ(TapStateName(TEST_LOGIC_RESET), "RESET");
    EXPECT_EQ(TapStateName(RUN_TEST_IDLE), "IDLE");
    EXPECT_EQ(TapStateName(SELECT_DR), "DRSELECT");
    EXPECT_EQ(TapStateName(EXIT2_IR), "IREXIT2");
    EXPECT_EQ(TapStateName(UPDATE_IR), "IRUPDATE");
}

TEST(Rt_TAP, KnownShortestPaths) {
    struct Case {
        TTapState from, to;
        const char* tms;
    };
    const Case cases[] = {
        {RUN_TEST_IDLE, SHIFT_DR, "100"},
        {RUN_TEST_IDLE, SHIFT_IR, "1100"},
        {EXIT1_DR, RUN_TEST_IDLE, "10"},
        {SHIFT_DR, RUN_TEST_IDLE, "110"},
        {TEST_LOGIC_RESET, RUN_TEST_IDLE, "0"},
        {CAPTURE_DR, EXIT2_IR, "11110101"},
        {SHIFT_DR, EXIT2_IR, "11110101"},
        {PAUSE_DR, EXIT2_IR, "11110101"},
        {SHIFT_IR, SHIFT_IR, ""},
        {TapState_Undefined, RUN_TEST_IDLE, ""},
        {RUN_TEST_IDLE, TapState_Undefined, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShortestTMSPath(c.from, c.to), QString::fromLatin1(c.tms))
            << TapStateName(c.from).toStdString() << " -> " << TapStateName(c.to).toStdString();
}

TEST(Rt_TAP, EveryPairAgreesWithTheSimulatorOracle) {
    int longest = 0;
    for (TTapState from : DefinedStates())
        for (TTapState to : DefinedStates()) {
            const QString path = GetShortestTMSPath(from, to);
            const std::string label =
                TapStateName(from).toStdString() + " -> " + TapStateName(to).toStdString();
            if (from == to) {
                EXPECT_TRUE(path.isEmpty()) << label;
                continue;
            }
            EXPECT_EQ(FollowSim(ToSim(from), path), ToSim(to)) << label;
            EXPECT_EQ(path, OracleShortestPath(ToSim(from), ToSim(to))) << label;
            longest = std::max<int>(longest, path.size());
            if (to == TEST_LOGIC_RESET) {
                EXPECT_TRUE(path.size() <= 5 && !path.contains(u'0')) << label;
            }
        }
    EXPECT_EQ(longest, 8);
}

TEST(Rt_TAP, SimulatorFollowsArbitraryTmsLikeTheSimulatorController) {
    std::mt19937 random(20261217);
    for (TTapState start : DefinedStates()) {
        TTapSimulator model;
        model.SetState(start);
        sim::TSimTap hardware;
        // Bring the simulator's controller to the same state first.
        for (QChar c : OracleShortestPath(sim::TapState::TestLogicReset, ToSim(start)))
            hardware.Clock(c == u'1');
        ASSERT_EQ(ToSim(model.GetState()), hardware.State());
        for (int step = 0; step < 500; ++step) {
            const int tms = random() & 1;
            EXPECT_EQ(ToSim(model.NextState(tms)), hardware.Clock(tms == 1));
        }
        for (int i = 0; i < 5; ++i)
            model.NextState(1);
        EXPECT_EQ(model.GetState(), TEST_LOGIC_RESET);
    }
    TTapSimulator fresh;
    EXPECT_EQ(fresh.GetState(), TEST_LOGIC_RESET);
    fresh.SetState(PAUSE_IR);
    fresh.Reset();
    EXPECT_EQ(fresh.GetState(), TEST_LOGIC_RESET);
}
