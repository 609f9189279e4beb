#include "rtl/korvo/Rt_HighResTimer.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// The last stretch of a wait is spun: a sleep's wake-up comes tens of microseconds late.
constexpr int64_t cSpinNanoseconds = 80'000;

timespec TimespecOf(int64_t Nanoseconds) {
    return {time_t(Nanoseconds / 1'000'000'000), long(Nanoseconds % 1'000'000'000)};
}

} // namespace

THighResTimer::THighResTimer() {
    SetResolution(MinAccuracy());
    Calibrate(100);
}

THighResTimer::~THighResTimer() {
    SetEnabled(false);
}

int64_t THighResTimer::Ticks() {
    // steady_clock is CLOCK_MONOTONIC, which clock_nanosleep sleeps on below.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void THighResTimer::Calibrate(uint32_t) {
    // The monotonic clock counts nanoseconds: there is nothing to measure.
    FCountSpeed = 1000.0;
    FResolutionTicks = MicrosecondsToTicks(FResolution * 1000);
}

int64_t THighResTimer::MicrosecondsToTicks(uint32_t Microseconds) const {
    return std::llround(double(Microseconds) * FCountSpeed);
}

void THighResTimer::SetResolution(uint32_t Value) {
    FResolution = Value;
    FResolutionTicks = MicrosecondsToTicks(FResolution * 1000);
}

void THighResTimer::SetUseTSC(bool Value) {
    if (Value == UseTSC()) return;
    Calibrate(100);
}

void THighResTimer::Wait(uint32_t Microseconds) {
    const int64_t start = Ticks();
    if (!FEnabled || Microseconds == 0) return;
    const int64_t target = start + MicrosecondsToTicks(Microseconds);
    const int64_t wake = target - cSpinNanoseconds;
    if (wake > Ticks()) {
        const timespec until = TimespecOf(wake);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
    }
    while (Ticks() < target) {}
}
