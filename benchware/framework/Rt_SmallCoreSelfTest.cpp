#include "benchware/framework/Rt_SmallCoreSelfTest.h"

#include <chrono>
#include <vector>

#include "platform/Exception.h"

namespace benchware {

namespace {

uint32_t ClockSeed() {
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

uint32_t CutToWidth(uint32_t Value, int32_t Width) {
    return Width >= 32 ? Value : Value & ((1u << Width) - 1);
}

} // namespace

TSmallCoreSelfTest::TSmallCoreSelfTest(TSelfTestLog& ALog, std::optional<uint32_t> ASeed)
    : FLog(ALog)
    , FSeed(ASeed ? *ASeed : ClockSeed())
    , FGenerator(FSeed) {
    FLog.Line(QStringLiteral("Random Seed: ") + QString::number(FSeed));
}

uint32_t TSmallCoreSelfTest::Draw(uint32_t ABound) {
    if (ABound < 2) return 0;
    return std::uniform_int_distribution<uint32_t>(0, ABound - 1)(FGenerator);
}

QString TSmallCoreSelfTest::Hex(uint32_t AValue, int ADigits) {
    return QStringLiteral("%1").arg(AValue, ADigits, 16, QLatin1Char('0')).toUpper();
}

bool TSmallCoreSelfTest::RegisterPass(int ARound, const TRegisterMoves& AMoves) {
    FLog.Line(QStringLiteral("Register Test:") + QString::number(ARound));
    const auto value = [&](int32_t I, uint32_t V) {
        return AMoves.Adjust(I, CutToWidth(V, AMoves.Width(I)));
    };
    const auto digits = [&](int32_t I) { return std::max(1, AMoves.Width(I) / 8); };
    std::vector<uint32_t> snapshot(size_t(AMoves.Count), 0);
    for (int32_t i = 0; i < AMoves.Count; ++i)
        snapshot[size_t(i)] = value(i, AMoves.Read(i));
    bool passed = true;
    for (int32_t i = 0; i < AMoves.Count; ++i) {
        const uint32_t test = value(i, Draw(0xFFFF));
        const uint32_t old = AMoves.Read(i);
        AMoves.Write(i, test);
        const uint32_t readBack = value(i, AMoves.Read(i));
        AMoves.Write(i, old);
        if (readBack != test) {
            passed = false;
            FLog.Line(QStringLiteral("  Failed ToWrite/Read Register: ") + AMoves.Name(i).leftJustified(5) +
                      QStringLiteral("TestData: ") + Hex(test, digits(i)) + QStringLiteral("  ") +
                      QStringLiteral("Readback: ") + Hex(readBack, digits(i)));
        }
    }
    for (int32_t i = 0; i < AMoves.Count; ++i) {
        const uint32_t now = value(i, AMoves.Read(i));
        if (now != snapshot[size_t(i)]) {
            passed = false;
            FLog.Line(QStringLiteral("Unexpected Register Change: ") + AMoves.Name(i).leftJustified(5) +
                      QStringLiteral("  ") + QStringLiteral("From: ") + Hex(snapshot[size_t(i)], digits(i)) +
                      QStringLiteral("  ") + QStringLiteral("To: ") + Hex(now, digits(i)));
        }
    }
    return passed;
}

bool TSmallCoreSelfTest::Transfer(const TTransfer& ATransfer, bool AWrite, uint32_t* ABuffer,
                                  uint32_t AAddress) {
    try {
        return ATransfer(AWrite, ABuffer, AAddress, 2);
    } catch (const Exception&) {
        return false; // counted as a failed transfer; the test goes on
    }
}

int32_t TSmallCoreSelfTest::MemoryPass(const TTransfer& ATransfer, uint32_t AAddress, const uint32_t* ATest,
                                       const TReadBackReport& AReport) {
    uint32_t saved[2] = {};
    if (!Transfer(ATransfer, false, saved, AAddress)) {
        FLog.Line(QStringLiteral("Failed To Execute MemoryRead"));
        return 1;
    }
    int32_t failures = 0;
    uint32_t test[2] = {ATest[0], ATest[1]};
    if (!Transfer(ATransfer, true, test, AAddress)) {
        FLog.Line(QStringLiteral("Failed To Execute MemoryWrite"));
        ++failures;
    } else {
        uint32_t readBack[2] = {};
        if (!Transfer(ATransfer, false, readBack, AAddress) || !AReport(AAddress, ATest, readBack))
            ++failures;
    }
    uint32_t restore[2] = {saved[0], saved[1]};
    uint32_t readBack[2] = {};
    const bool restored =
        Transfer(ATransfer, true, restore, AAddress) && Transfer(ATransfer, false, readBack, AAddress);
    if (!restored || readBack[0] != saved[0] || readBack[1] != saved[1]) {
        FLog.Line(QStringLiteral("Restore Failed  Addr: ") + Hex(AAddress, 4) + QStringLiteral("  ") +
                  QStringLiteral("Saved: ") + Hex(saved[0], 4) + u' ' + Hex(saved[1], 4) + u' ' +
                  QStringLiteral("Readback: ") + Hex(readBack[0], 4) + u' ' + Hex(readBack[1], 4));
        ++failures;
    }
    return failures;
}

} // namespace benchware
