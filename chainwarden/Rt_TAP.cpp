#include "chainwarden/Rt_TAP.h"

#include <deque>

namespace chainwarden {

const char* const TapStateNames[TapStateCount] = {
    "UNDEFINED", "RESET",    "IDLE",      "DRSELECT", "DRCAPTURE", "DRSHIFT", "DREXIT1", "DRPAUSE", "DREXIT2",
    "DRUPDATE",  "IRSELECT", "IRCAPTURE", "IRSHIFT",  "IREXIT1",   "IRPAUSE", "IREXIT2", "IRUPDATE"};

namespace {

struct TTapSuccessors {
    TTapState OnZero;
    TTapState OnOne;
};

// Indexed by the state's ordinal.
constexpr TTapSuccessors Successors[TapStateCount] = {
    {TapState_Undefined, TapState_Undefined}, // TapState_Undefined
    {RUN_TEST_IDLE, TEST_LOGIC_RESET},        // TEST_LOGIC_RESET
    {RUN_TEST_IDLE, SELECT_DR},               // RUN_TEST_IDLE
    {CAPTURE_DR, SELECT_IR},                  // SELECT_DR
    {SHIFT_DR, EXIT1_DR},                     // CAPTURE_DR
    {SHIFT_DR, EXIT1_DR},                     // SHIFT_DR
    {PAUSE_DR, UPDATE_DR},                    // EXIT1_DR
    {PAUSE_DR, EXIT2_DR},                     // PAUSE_DR
    {SHIFT_DR, UPDATE_DR},                    // EXIT2_DR
    {RUN_TEST_IDLE, SELECT_DR},               // UPDATE_DR
    {CAPTURE_IR, TEST_LOGIC_RESET},           // SELECT_IR
    {SHIFT_IR, EXIT1_IR},                     // CAPTURE_IR
    {SHIFT_IR, EXIT1_IR},                     // SHIFT_IR
    {PAUSE_IR, UPDATE_IR},                    // EXIT1_IR
    {PAUSE_IR, EXIT2_IR},                     // PAUSE_IR
    {SHIFT_IR, UPDATE_IR},                    // EXIT2_IR
    {RUN_TEST_IDLE, SELECT_DR},               // UPDATE_IR
};

bool IsDefined(TTapState State) {
    return State >= TEST_LOGIC_RESET && State <= UPDATE_IR;
}

// One candidate path of the search; eight steps cover the longest shortest path.
struct TTapStateTransition {
    static constexpr int MaxSteps = 8;
    TTapState States[MaxSteps] = {};
    char TMS[MaxSteps] = {};
    int StepCount = 0;
    TTapState StartState = TapState_Undefined;

    TTapState LastState() const { return StepCount == 0 ? StartState : States[StepCount - 1]; }
    bool Visits(TTapState State) const {
        if (State == StartState) return true;
        for (int i = 0; i < StepCount; ++i)
            if (States[i] == State) return true;
        return false;
    }
};

} // namespace

QString TapStateName(TTapState State) {
    const int ordinal = static_cast<int>(State);
    return ordinal >= 0 && ordinal < TapStateCount ? QString::fromLatin1(TapStateNames[ordinal]) : QString();
}

TTapState NextTapState(TTapState State, int TMS) {
    const int ordinal = static_cast<int>(State);
    if (ordinal < 0 || ordinal >= TapStateCount) return TapState_Undefined;
    return TMS != 0 ? Successors[ordinal].OnOne : Successors[ordinal].OnZero;
}

QString GetShortestTMSPath(TTapState From, TTapState To) {
    if (From == To || !IsDefined(To) || !IsDefined(From)) return QString();
    std::deque<TTapStateTransition> queue;
    TTapStateTransition start;
    start.StartState = From;
    queue.push_back(start);
    while (!queue.empty()) {
        const TTapStateTransition path = queue.front();
        queue.pop_front();
        for (int tms = 0; tms <= 1; ++tms) {
            const TTapState next = NextTapState(path.LastState(), tms);
            if (next == To) {
                QString result;
                for (int i = 0; i < path.StepCount; ++i)
                    result += QChar(path.TMS[i]);
                return result + QChar(tms ? '1' : '0');
            }
            if (path.Visits(next) || path.StepCount + 1 >= TTapStateTransition::MaxSteps) continue;
            TTapStateTransition longer = path;
            longer.States[longer.StepCount] = next;
            longer.TMS[longer.StepCount] = tms ? '1' : '0';
            ++longer.StepCount;
            queue.push_back(longer);
        }
    }
    return QString();
}

} // namespace chainwarden
