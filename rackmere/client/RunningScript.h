// A script runs on the main thread and lets the program handle its events between its
// statements: a command that ends the program (Exit, the session's end) heard while a
// script runs or waits paused would leave the event loop under the script, which runs on.
// Such a command ends the script first and goes on once the run has come back to the loop.
#pragma once

#include <functional>

namespace rackmere {

// True while the scripting system has a script running or paused.
bool ScriptRunsOrWaits();

// Asks a running or paused script to stop and calls AThen once its run has ended, from the
// event loop; false (AThen not called) when no script runs, so the caller goes on at once.
bool EndRunningScriptThen(std::function<void()> AThen);

} // namespace rackmere
