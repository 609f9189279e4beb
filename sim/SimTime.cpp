/*
 * Keeps one nanosecond count that either follows the steady clock or stands still between explicit
 * steps.
 */
#include "sim/SimTime.h"

#include <stdexcept>

namespace sim {

TSimTime::TSimTime(TSimTimeStart start)
    : FStart(std::chrono::steady_clock::now())
    , FStepped(start == TSimTimeStart::Stepped) {}

int64_t TSimTime::Now() const {
    if (FStepped) return FNow;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - FStart)
        .count();
}

void TSimTime::Stop() {
    if (FStepped) return;
    // Now() has to be read before FStepped is set; afterwards it would answer the old FNow.
    FNow = Now();
    FStepped = true;
}

void TSimTime::Advance(int64_t nanoseconds) {
    if (nanoseconds < 0) throw std::invalid_argument("simulated time does not run backwards");
    Stop();
    FNow += nanoseconds;
}

} // namespace sim
