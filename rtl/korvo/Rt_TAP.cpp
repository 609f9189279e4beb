#include "rtl/korvo/Rt_TAP.h"

#include <array>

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

constexpr bool IsDefined(TTapState State) {
    return State >= TEST_LOGIC_RESET && State <= UPDATE_IR;
}

using TTmsPathTable = std::array<std::array<TTmsPath, TapStateCount>, TapStateCount>;

// Breadth first from every state, TMS 0 tried before 1: the first path to reach a state is
// then the shortest one that is smallest read as binary.
constexpr TTmsPathTable BuildTmsPaths() {
    TTmsPathTable table{};
    for (int from = TEST_LOGIC_RESET; from <= UPDATE_IR; ++from) {
        std::array<bool, TapStateCount> seen{};
        std::array<int, TapStateCount> queue{};
        int head = 0, tail = 0;
        seen[from] = true;
        queue[tail++] = from;
        while (head < tail) {
            const int state = queue[head++];
            for (int tms = 0; tms <= 1; ++tms) {
                const int next = tms ? Successors[state].OnOne : Successors[state].OnZero;
                if (seen[next]) continue;
                seen[next] = true;
                const TTmsPath& path = table[from][state];
                table[from][next].Length = static_cast<uint8_t>(path.Length + 1);
                table[from][next].Bits = static_cast<uint8_t>(path.Bits | (tms << path.Length));
                queue[tail++] = next;
            }
        }
    }
    return table;
}

constexpr TTmsPathTable TmsPaths = BuildTmsPaths();
static_assert(TmsPaths[TEST_LOGIC_RESET][SHIFT_DR].Length == 4 &&
              TmsPaths[TEST_LOGIC_RESET][SHIFT_DR].Bits == 0b0010);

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

TTmsPath ShortestTmsPath(TTapState From, TTapState To) {
    if (From == To || !IsDefined(To) || !IsDefined(From)) return {};
    return TmsPaths[From][To];
}

QString GetShortestTMSPath(TTapState From, TTapState To) {
    const TTmsPath path = ShortestTmsPath(From, To);
    QString text;
    for (int i = 0; i < path.Length; ++i)
        text += QChar((path.Bits >> i) & 1 ? u'1' : u'0');
    return text;
}

TTapState TapStateFromName(const QString& Name) {
    for (int i = 0; i < TapStateCount; ++i)
        if (Name.compare(QLatin1String(TapStateNames[i]), Qt::CaseInsensitive) == 0) return TTapState(i);
    return TapState_Undefined;
}

bool IsStableTapState(TTapState State) {
    return State == TEST_LOGIC_RESET || State == RUN_TEST_IDLE || State == PAUSE_DR || State == PAUSE_IR;
}

const std::vector<TTapState>& StableTapStatePath(TTapState From, TTapState To) {
    struct TStablePath {
        TTapState From, To;
        std::vector<TTapState> Path;
    };
    static const std::vector<TStablePath> paths = {
        {TEST_LOGIC_RESET, RUN_TEST_IDLE, {TEST_LOGIC_RESET, RUN_TEST_IDLE}},
        {TEST_LOGIC_RESET,
         PAUSE_DR,
         {TEST_LOGIC_RESET, RUN_TEST_IDLE, SELECT_DR, CAPTURE_DR, EXIT1_DR, PAUSE_DR}},
        {TEST_LOGIC_RESET,
         PAUSE_IR,
         {TEST_LOGIC_RESET, RUN_TEST_IDLE, SELECT_DR, SELECT_IR, CAPTURE_IR, EXIT1_IR, PAUSE_IR}},
        {RUN_TEST_IDLE, TEST_LOGIC_RESET, {RUN_TEST_IDLE, SELECT_DR, SELECT_IR, TEST_LOGIC_RESET}},
        {RUN_TEST_IDLE, PAUSE_DR, {RUN_TEST_IDLE, SELECT_DR, CAPTURE_DR, EXIT1_DR, PAUSE_DR}},
        {RUN_TEST_IDLE, PAUSE_IR, {RUN_TEST_IDLE, SELECT_DR, SELECT_IR, CAPTURE_IR, EXIT1_IR, PAUSE_IR}},
        {PAUSE_DR, TEST_LOGIC_RESET, {PAUSE_DR, EXIT2_DR, UPDATE_DR, SELECT_DR, SELECT_IR, TEST_LOGIC_RESET}},
        {PAUSE_DR, RUN_TEST_IDLE, {PAUSE_DR, EXIT2_DR, UPDATE_DR, RUN_TEST_IDLE}},
        {PAUSE_DR,
         PAUSE_IR,
         {PAUSE_DR, EXIT2_DR, UPDATE_DR, SELECT_DR, SELECT_IR, CAPTURE_IR, EXIT1_IR, PAUSE_IR}},
        {PAUSE_IR, TEST_LOGIC_RESET, {PAUSE_IR, EXIT2_IR, UPDATE_IR, SELECT_DR, SELECT_IR, TEST_LOGIC_RESET}},
        {PAUSE_IR, RUN_TEST_IDLE, {PAUSE_IR, EXIT2_IR, UPDATE_IR, RUN_TEST_IDLE}},
        {PAUSE_IR, PAUSE_DR, {PAUSE_IR, EXIT2_IR, UPDATE_IR, SELECT_DR, CAPTURE_DR, EXIT1_DR, PAUSE_DR}},
    };
    static const std::vector<TTapState> none;
    for (const TStablePath& path : paths)
        if (path.From == From && path.To == To) return path.Path;
    return none;
}

QStringList StableTapStatePathNames(TTapState From, TTapState To) {
    QStringList names;
    for (const TTapState state : StableTapStatePath(From, To))
        names << TapStateName(state);
    return names;
}
