// A repeat clock the test advances by hand; it records the interval it was given.
#pragma once

#include "rtl/controls/base/XPControls.h"

class FakeClock : public TRepeatClock {
public:
    void Start(int IntervalMs) override {
        Running = true;
        Interval = IntervalMs;
    }
    void SetInterval(int IntervalMs) override { Interval = IntervalMs; }
    void Stop() override { Running = false; }
    bool Active() const override { return Running; }
    void Tick() {
        if (Running && OnTick) OnTick();
    }
    bool Running = false;
    int Interval = 0;
};
