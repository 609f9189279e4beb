// The registration pass of every binding unit into a fresh registry, as a module does it
// when it starts. Each run is a child process of its own (a registry is filled once per
// module), and the best of five is printed with the number of names registered. The
// goal: under a tenth of the host's start time.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

#include "rtl/scriptbindings/ScriptBindings.h"

namespace {

// Seconds of one pass in a new child; negative when the child failed.
double TimeOnePass() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        script_bindings::RegisterScriptBindings();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        [[maybe_unused]] const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(0);
    }
    close(fds[1]);
    double seconds = -1;
    if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return seconds;
}

} // namespace

int main() {
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
        const double seconds = TimeOnePass();
        if (seconds < 0) {
            std::printf("registration pass failed\n");
            return 1;
        }
        best = std::min(best, seconds);
    }
    script_bindings::RegisterScriptBindings();
    std::printf("registration pass of every binding unit: %.3f ms; interface types: %zu\n", best * 1e3,
                RegisteredInterfaceTypes().size());
    return 0;
}
