// The self-test of the 8-bit soft cores (MRW80, MRW51/52) for RunDiagnostic: register
// passes that write a random value into every tested register, read it back and put the
// old value back, then check that nothing changed unasked; and memory passes that write
// two random units, read them back and restore them. The driver supplies the moves and its
// own lines; every line goes to the workspace's Output panel (TSelfTestLog).
//
// The random values come from a generator whose seed is the first line of the run
// ("Random Seed: <n>"), so a failing run can be repeated with that seed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

#include "benchware/framework/Rt_ProcessorSelfTest.h"

namespace benchware {

class TSmallCoreSelfTest {
public:
    // Seeded with Seed, or from the clock without one; logs the seed.
    TSmallCoreSelfTest(TSelfTestLog& ALog, std::optional<uint32_t> ASeed);

    // A uniform draw from 0 to Bound - 1 (0 for a bound below 2).
    uint32_t Draw(uint32_t ABound);
    TSelfTestLog& Log() { return FLog; }
    uint32_t Seed() const { return FSeed; }

    // Upper-case hexadecimal with at least Digits digits, no prefix.
    static QString Hex(uint32_t AValue, int ADigits);

    struct TRegisterMoves {
        int32_t Count = 0;
        std::function<QString(int32_t)> Name;
        std::function<int32_t(int32_t)> Width;
        std::function<uint32_t(int32_t)> Read;
        std::function<void(int32_t, uint32_t)> Write;
        // The tested bits of a value of register I (flags the core sets by itself cleared).
        std::function<uint32_t(int32_t, uint32_t)> Adjust = [](int32_t, uint32_t AValue) { return AValue; };
    };
    // Pass Round ("Register Test:<Round>"): true when every register read back its test value
    // and none changed unasked. Values are cut to the register's width and adjusted.
    bool RegisterPass(int ARound, const TRegisterMoves& AMoves);

    // Moves Count units between Buffer and Address; false (or an error) when it failed.
    using TTransfer = std::function<bool(bool AWrite, uint32_t* ABuffer, uint32_t AAddress, int32_t ACount)>;
    // What a driver logs of a pass's read-back: answers whether it matched.
    using TReadBackReport =
        std::function<bool(uint32_t AAddress, const uint32_t* ATest, const uint32_t* AReadBack)>;
    // One memory pass on two units at Address: saved, written with Test, read back (Report
    // says what it makes of it), restored and checked. Answers the failures counted.
    int32_t MemoryPass(const TTransfer& ATransfer, uint32_t AAddress, const uint32_t* ATest,
                       const TReadBackReport& AReport);

private:
    static bool Transfer(const TTransfer& ATransfer, bool AWrite, uint32_t* ABuffer, uint32_t AAddress);

    TSelfTestLog& FLog;
    uint32_t FSeed;
    std::mt19937 FGenerator;
};

} // namespace benchware
