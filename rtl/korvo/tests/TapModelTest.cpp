// The TAP model's names, successor table and fixed walks between the stable states.
#include <gtest/gtest.h>

#include "rtl/korvo/Rt_TAP.h"

namespace {

TEST(TapModel, NamesAndTheirLookup) {
    // Each state's name must lead back to the same state, in lower case too, so no two states may
    // have names that differ only in case.
    for (int i = 0; i < TapStateCount; ++i) {
        const QString name = TapStateName(TTapState(i));
        EXPECT_EQ(TapStateFromName(name), TTapState(i)) << name.toStdString();
        EXPECT_EQ(TapStateFromName(name.toLower()), TTapState(i)) << name.toStdString();
    }
    // Lookup ignores case but nothing else: "Idle" is found, while a leading blank, a trailing ";"
    // or an unknown word such as "RUNTEST" gives TapState_Undefined.
    const struct {
        const char* Name;
        TTapState State;
    } names[] = {
        {"idle", RUN_TEST_IDLE},         {"Idle", RUN_TEST_IDLE},      {"IDLE", RUN_TEST_IDLE},
        {"DrPause", PAUSE_DR},           {"RESET", TEST_LOGIC_RESET},  {"IRUPDATE", UPDATE_IR},
        {"RUNTEST", TapState_Undefined}, {"", TapState_Undefined},     {"UNDEFINED", TapState_Undefined},
        {" IDLE", TapState_Undefined},   {"IDLE;", TapState_Undefined}};
    for (const auto& n : names)
        EXPECT_EQ(TapStateFromName(QLatin1String(n.Name)), n.State) << n.Name;
    EXPECT_EQ(TapStateName(TTapState(17)), "");
}

TEST(TapModel, UndefinedStaysUndefinedAndFiveOnesReset) {
    // Values outside the enumeration, here 17 and -1, must give TapState_Undefined at both TMS
    // levels, so a bad cast can't walk back into a real state.
    for (const int tms : {0, 1}) {
        EXPECT_EQ(NextTapState(TapState_Undefined, tms), TapState_Undefined);
        EXPECT_EQ(NextTapState(TTapState(17), tms), TapState_Undefined);
        EXPECT_EQ(NextTapState(TTapState(-1), tms), TapState_Undefined);
    }
    // Five is the longest way to reset with TMS held at 1: Shift-DR goes to Exit1-DR, Update-DR,
    // Select-DR, Select-IR and then Test-Logic-Reset.
    for (int i = TEST_LOGIC_RESET; i <= UPDATE_IR; ++i) {
        TTapState state = TTapState(i);
        for (int step = 0; step < 5; ++step)
            state = NextTapState(state, 1);
        EXPECT_EQ(state, TEST_LOGIC_RESET) << i;
    }
}

TEST(TapModel, EveryStableStatePathIsAValidWalk) {
    int paths = 0;
    // The upper bound is one past UPDATE_IR, so pairs with an undefined or out-of-range end are
    // checked too; for these the path must be empty.
    for (int from = TapState_Undefined; from <= UPDATE_IR + 1; ++from)
        for (int to = TapState_Undefined; to <= UPDATE_IR + 1; ++to) {
            const TTapState start = TTapState(from), target = TTapState(to);
            const std::vector<TTapState>& path = StableTapStatePath(start, target);
            // A state paired with itself also has an empty path, though it is stable.
            const bool wanted = IsStableTapState(start) && IsStableTapState(target) && from != to;
            ASSERT_EQ(!path.empty(), wanted) << from << " " << to;
            if (!wanted) continue;
            ++paths;
            ASSERT_EQ(path.front(), start);
            ASSERT_EQ(path.back(), target);
            // The first clock keeps the TAP in its start state.
            const int stay = start == TEST_LOGIC_RESET ? 1 : 0;
            ASSERT_EQ(NextTapState(start, stay), start);
            // Neighbours on the path must be one clock apart, reached with TMS at either 0 or 1.
            for (size_t i = 1; i < path.size(); ++i)
                EXPECT_TRUE(NextTapState(path[i - 1], 0) == path[i] ||
                            NextTapState(path[i - 1], 1) == path[i])
                    << TapStateName(path[i - 1]).toStdString() << " to "
                    << TapStateName(path[i]).toStdString();
        }
    // Four stable states, each with three others to go to, make 4 * 3 = 12 paths.
    EXPECT_EQ(paths, 12);
    EXPECT_EQ(StableTapStatePathNames(PAUSE_DR, RUN_TEST_IDLE).join(u' '), "DRPAUSE DREXIT2 DRUPDATE IDLE");
    EXPECT_EQ(StableTapStatePathNames(RUN_TEST_IDLE, TEST_LOGIC_RESET).join(u' '),
              "IDLE DRSELECT IRSELECT RESET");
    for (const TTapState state : {TEST_LOGIC_RESET, RUN_TEST_IDLE, PAUSE_DR, PAUSE_IR})
        EXPECT_TRUE(IsStableTapState(state));
    for (const TTapState state : {TapState_Undefined, SHIFT_DR, UPDATE_IR, SELECT_DR, EXIT2_IR})
        EXPECT_FALSE(IsStableTapState(state));
}

} // namespace
