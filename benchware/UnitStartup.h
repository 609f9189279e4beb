// The module's units start in link order when it is loaded and clean up in reverse order
// when it is freed. Each unit counts its start-ups: the work runs on the first start-up in
// the process and the clean-up on the last.
#pragma once

#include <QLoggingCategory>
#include <vector>

namespace benchware {

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

struct TUnitStartup {
    const char* UnitName;
    void (*Startup)();
    void (*Cleanup)();
    // For a unit that only counts: why its work has no counterpart here, or where it is done.
    const char* NoWorkReason = nullptr;
};

// The units in start-up order.
const std::vector<TUnitStartup>& UnitStartups();

// Starts every unit (once per process however often it is called, counted); each unit's
// start-up is logged as "start-up <unit>" in the category "benchware.startup" (a debug
// message, off unless enabled).
void StartUnits();
// Undoes one StartUnits; the last one runs the clean-ups in reverse order.
void FinishUnits();

} // namespace benchware
