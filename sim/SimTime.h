// The time that device models with clocks of their own run on: a counter's gates, a
// terminal's character time. Live it follows the steady clock, so that a panel polling a
// simulated board sees its instruments run at their real pace; a test stops it and steps
// it, so that the models answer the same on every run.
#pragma once

#include <chrono>
#include <cstdint>

namespace sim {

// Where a source starts: following the steady clock, or stopped at zero for a test that
// steps it (stopping later would keep whatever time had gone by until then).
enum class TSimTimeStart { Steady, Stepped };

class TSimTime {
public:
    explicit TSimTime(TSimTimeStart start = TSimTimeStart::Steady);

    // Nanoseconds since the source was made.
    int64_t Now() const;
    // Whether the source has stopped following the steady clock.
    bool Stepped() const { return FStepped; }
    // From here on only Advance moves the time; it stays where it stands now.
    void Stop();
    // Stops the source (when it runs) and moves it on; a negative step is refused.
    void Advance(int64_t nanoseconds);

private:
    std::chrono::steady_clock::time_point FStart;
    bool FStepped = false;
    int64_t FNow = 0;
};

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

} // namespace sim
