// Kills a writer at random moments of a save and checks what a reader finds afterwards:
// the old content or the new one, complete, and never anything in between.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "testing/TestSupport.h"

namespace testing_support {

struct TKillCounts {
    int Rounds = 0;
    int FoundOld = 0;
    int FoundNew = 0;
    // Kills that found the save's temporary file beside the target: the writer was cut off
    // in the middle of the save.
    int MidSave = 0;
};

namespace detail {

// Temporary files of saves of Path (".<name>.<pid>.saving" beside it).
inline QStringList SaveLeftovers(const QString& Path) {
    const QFileInfo target(Path);
    return target.absoluteDir().entryList(
        {u'.' + target.fileName().left(20) + u'*' + QStringLiteral(".saving")},
        QDir::Files | QDir::Hidden | QDir::System);
}

// Runs Save in a child process. With a Delay the child is killed that long after it has
// started the save; answers how long the child ran (from the start of the save on) and
// whether it ended by itself with success.
struct TChildRun {
    pid_t Pid = 0;
    std::chrono::microseconds Took{};
    bool Finished = false;
};

inline TChildRun RunSaveInChild(const std::function<void()>& Save, std::chrono::microseconds* Delay) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(ready[0]);
        const char go = 'g';
        (void)!write(ready[1], &go, 1);
        try {
            Save();
        } catch (...) {
            _exit(3);
        }
        _exit(0); // no exit handlers: they belong to the parent
    }
    close(ready[1]);
    char go = 0;
    (void)!read(ready[0], &go, 1);
    close(ready[0]);
    const auto start = std::chrono::steady_clock::now();
    if (Delay) {
        std::this_thread::sleep_for(*Delay);
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    TChildRun run;
    run.Pid = child;
    run.Took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    run.Finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace detail

// Save must write New to Path. It runs in a child process that is killed at a random
// moment of the save, round after round (at least Rounds, more while few kills landed in
// the middle of a save); before each round Path holds Old. Every round must leave Old or
// New at Path, whole; a failure names the round and the random seed.
inline TKillCounts KillDuringSaves(const QString& Path, const QByteArray& Old, const QByteArray& New,
                                   const std::function<void()>& Save, int Rounds = 25) {
    using namespace std::chrono;
    TKillCounts counts;
    const auto describe = [&](const QByteArray& found) {
        return "found " + std::to_string(found.size()) + " bytes; old " + std::to_string(Old.size()) +
               ", new " + std::to_string(New.size());
    };

    // How long a whole save takes here and now: the kills spread over that and a little beyond.
    std::vector<microseconds> took;
    for (int i = 0; i < 3; ++i) {
        WriteFile(Path, Old);
        const detail::TChildRun run = detail::RunSaveInChild(Save, nullptr);
        if (!run.Finished) {
            ADD_FAILURE() << "the save failed without a kill";
            return counts;
        }
        const QByteArray found = ReadFile(Path);
        if (found != New) {
            ADD_FAILURE() << "a complete save did not leave the new content: " << describe(found);
            return counts;
        }
        took.push_back(run.Took);
    }
    std::sort(took.begin(), took.end());
    const double firstSpan = double(std::max<int64_t>(took[1].count(), 200)) * 1.3;
    // On a busy machine a kill can come late (the save finished) or early (the save had
    // not begun): the span follows both, inside bounds, so it never shrinks to nothing.
    const double leastSpan = std::max(100.0, double(took[0].count()) * 0.25);
    double span = firstSpan;

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const int most = Rounds * 4;
    for (int round = 0; round < most && (round < Rounds || counts.MidSave < Rounds / 4); ++round) {
        WriteFile(Path, Old);
        microseconds delay(int64_t(std::uniform_real_distribution<double>(0.0, span)(random)));
        const detail::TChildRun run = detail::RunSaveInChild(Save, &delay);
        const QByteArray found = ReadFile(Path);
        const QString ownTemporary = u'.' + QString::number(run.Pid) + QStringLiteral(".saving");
        const QStringList leftovers = detail::SaveLeftovers(Path);
        const bool midSave = std::any_of(leftovers.begin(), leftovers.end(),
                                         [&](const QString& name) { return name.endsWith(ownTemporary); });
        ++counts.Rounds;
        if (found == Old) {
            ++counts.FoundOld;
        } else if (found == New) {
            ++counts.FoundNew;
        } else {
            ADD_FAILURE() << "round " << round << " (seed " << seed << ", kill after " << delay.count()
                          << " us): " << describe(found);
            return counts;
        }
        if (midSave) ++counts.MidSave;
        // Saves that finish before the kill teach nothing: aim earlier; kills before the
        // save began neither: aim later.
        if (run.Finished)
            span = std::max(leastSpan, span * 0.8);
        else if (!midSave && found == Old)
            span = std::min(firstSpan * 4, span * 1.25);
    }
    EXPECT_GT(counts.MidSave, 0) << "no kill landed in the middle of a save (seed " << seed << ")";

    // The next save tidies what the killed writers left behind.
    WriteFile(Path, Old);
    EXPECT_TRUE(detail::RunSaveInChild(Save, nullptr).Finished);
    EXPECT_EQ(ReadFile(Path), New);
    EXPECT_TRUE(detail::SaveLeftovers(Path).isEmpty())
        << detail::SaveLeftovers(Path).join(u' ').toStdString();
    return counts;
}

// Sanitizer builds run many times slower: kill tests divide their content sizes by this,
// so their rounds stay short while a save still takes long enough to be cut.
inline constexpr int KillTestScale =
#if defined(__SANITIZE_ADDRESS__)
    4;
#else
    1;
#endif

// Large contents for saves that take a while: Size bytes, different for each Seed.
inline QByteArray KillTestContent(int Size, char Seed) {
    QByteArray bytes(Size, Qt::Uninitialized);
    char* data = bytes.data();
    for (int i = 0; i < Size; ++i)
        data[i] = char('a' + (i / 4096 + Seed) % 26); // text without zero bytes
    return bytes;
}

} // namespace testing_support
