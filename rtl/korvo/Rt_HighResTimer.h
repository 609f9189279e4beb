// Waits of microsecond resolution that do not occupy a processor: a wait sleeps on the
// monotonic clock to an absolute time shortly before its target (so a late wake-up never
// adds up over a loop) and spins only the last few microseconds.
//
// The properties of a periodic-timer design are kept with their answers so that callers
// which set them keep working: the tick source is the monotonic clock in nanoseconds (no
// time-stamp counter), Resolution and Accuracy only describe the sleep granularity, and the
// thread class and priority are recorded but change nothing, as no thread is started and
// no priority is raised.
#pragma once

#include <cstdint>

enum TThreadClass : int { tcIdle, tcNormal, tcHigh, tcRealTime };
enum TThreadPriority : int { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class THighResTimer {
public:
    THighResTimer();
    ~THighResTimer();
    THighResTimer(const THighResTimer&) = delete;
    THighResTimer& operator=(const THighResTimer&) = delete;

    // Returns at once when the timer is not enabled or Microseconds is 0; never before the
    // time has passed otherwise.
    void Wait(uint32_t Microseconds);
    // Measures the tick source against the monotonic clock; with the monotonic clock as
    // its source the speed is 1000 ticks per microsecond.
    void Calibrate(uint32_t Milliseconds);
    // Microseconds times CountSpeed, rounded to the nearest tick.
    int64_t MicrosecondsToTicks(uint32_t Microseconds) const;

    uint32_t Accuracy() const { return FAccuracy; }
    void SetAccuracy(uint32_t Value) { FAccuracy = Value; }
    double CountSpeed() const { return FCountSpeed; }
    void SetCountSpeed(double) {}
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    uint32_t MinAccuracy() const { return 1; }
    void SetMinAccuracy(uint32_t) {}
    uint32_t MinResolution() const { return 1; }
    void SetMinResolution(uint32_t) {}
    uint32_t Resolution() const { return FResolution; }
    void SetResolution(uint32_t Value);
    int64_t ResolutionTicks() const { return FResolutionTicks; }
    TThreadClass ThreadClass() const { return FThreadClass; }
    void SetThreadClass(TThreadClass Value) { FThreadClass = Value; }
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
    bool UseTSC() const { return false; }
    // There is no time-stamp counter source: the value stays false, and the timer is
    // calibrated again as after any change of source.
    void SetUseTSC(bool Value);
    bool TSC() const { return false; }

    // The tick source: nanoseconds of the monotonic clock.
    static int64_t Ticks();

private:
    uint32_t FAccuracy = 0;
    double FCountSpeed = 1000.0;
    bool FEnabled = false;
    uint32_t FResolution = 1;
    int64_t FResolutionTicks = 0;
    TThreadClass FThreadClass = tcNormal;
    TThreadPriority FThreadPriority = tpNormal;
};
