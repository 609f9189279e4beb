// Cases that need a module loaded for the first time in their process. A module such as
// Chainwarden.so or Ringbolt.so reads the simulated-board configuration once, when it is
// loaded, so a case that configures it before loading it needs a process in which it is
// not loaded yet. Under CTest every case has such a process; where a test executable runs
// many cases in one process and the module is loaded already, the case runs again, alone,
// in a child process of the executable, and passes or fails with it there.
//
// A fixture that loads such a module begins its SetUp with
//     if (testing_support::LoadedEarlier(ModulePath)) return;
// a fixture derived from it returns from its own SetUp when RunsInChildProcess(), and
// every case of them begins with
//     RUN_IN_CHILD_PROCESS_IF_LOADED();
// A case without such a fixture names the module itself:
//     RUN_IN_CHILD_PROCESS_IF_LOADED(ModulePath);
#pragma once

#include <QString>

namespace testing_support {

// Whether the module at ModulePath is loaded in this process already; if so, the running
// case is marked to run in a child process and must leave the module alone here. In the
// child started for the case the answer is false (and a module loaded even there is a
// failure of the case), so a child never starts another.
bool LoadedEarlier(const QString& ModulePath);

// Whether LoadedEarlier marked the running case to run in a child process.
bool RunsInChildProcess();

// Whether this process is the child started for the running case.
bool InChildProcessOfCase();

// Runs the running case alone in a child process of this test executable, from the
// environment this process started with, and fails it here, with the child's output,
// unless it passes there. A case skipped there is skipped here with the child's reason.
void RunThisCaseInChildProcess();

namespace detail {
inline bool RunsInChildProcessFor() {
    return RunsInChildProcess();
}
inline bool RunsInChildProcessFor(const QString& ModulePath) {
    return LoadedEarlier(ModulePath);
}
} // namespace detail

} // namespace testing_support

// The first statement of such a case: when the module was loaded earlier in this process
// (found by the fixture's SetUp, or here for the module path given), the case runs in a
// child process and its body here ends.
#define RUN_IN_CHILD_PROCESS_IF_LOADED(...)                                                                  \
    if (!::testing_support::detail::RunsInChildProcessFor(__VA_ARGS__)) {                                    \
    } else                                                                                                   \
        return ::testing_support::RunThisCaseInChildProcess()

// The first statement of a case that loads a module no later case of its process may find
// loaded: the case always runs in a child process of its own.
#define RUN_IN_CHILD_PROCESS()                                                                               \
    if (::testing_support::InChildProcessOfCase()) {                                                         \
    } else                                                                                                   \
        return ::testing_support::RunThisCaseInChildProcess()
