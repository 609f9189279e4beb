/*
 * Checks how TConsoleAppWrapper runs a child program: splitting its output into lines, timing out,
 * stopping, finding the program, passing on environment and folder, and reporting exit codes and
 * errors. A recording runner puts the lines from both handlers into one list, so their order
 * across the two can be compared. One table of byte sequences is used twice, first fed straight to
 * the splitter and then written by a child process. The kill tests have the tool write process ids
 * into its working folder and look them up under /proc, so they need Linux.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "rtl/korvo/Rt_ConsoleAppWrapper.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

namespace {

// One line as the runner handed it on: 'L' through OnLine, 'O' through OnOverwriteLine.
struct TRunnerLine {
    char Kind;
    QString Text;
    bool operator==(const TRunnerLine&) const = default;
};
using TRunnerLines = std::vector<TRunnerLine>;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRunnerLine. A failed comparison then prints L:"abc" instead of raw bytes.
void PrintTo(const TRunnerLine& line, std::ostream* os) {
    *os << line.Kind << ":\"" << line.Text.toStdString() << '"';
}

// A runner whose handlers record the lines; OnFirst runs once, inside the first OnLine call.
struct TRecordingRunner {
    TRunnerLines Lines;
    std::function<void(TConsoleAppWrapper&)> OnFirst;
    std::unique_ptr<TConsoleAppWrapper> Runner;

    TRecordingRunner(const QString& program, const QString& parameters,
                     const QString& environment = QString(), const QString& folder = QString(),
                     bool pump = true) {
        // Both handlers capture this, so a recorder has to stay where it was built; moving it
        // would leave them pointing at the old object.
        Runner = std::make_unique<TConsoleAppWrapper>(
            program, parameters, environment, folder,
            [this](const QString& line) {
                // The line is recorded before OnFirst runs, so it is kept even when OnFirst
                // throws. std::exchange empties OnFirst before the call, which keeps a line
                // delivered during the call, or after it, from starting it again.
                Lines.push_back({'L', line});
                if (OnFirst) std::exchange(OnFirst, nullptr)(*Runner);
            },
            [this](const QString& line) {
                Lines.push_back({'O', line});
            },
            true, 0, pump);
    }
};

// Runs the splitter without a process: Execute is not called, so the program name does not matter.
// FinishForTesting stands for the end of the output and hands on what is still held, which is why
// input ending in a line end yields one more, empty line.
TRunnerLines SplitBytes(const QByteArray& bytes) {
    TRecordingRunner recorder(QStringLiteral("unused"), QString());
    recorder.Runner->FeedForTesting(bytes);
    recorder.Runner->FinishForTesting();
    return recorder.Lines;
}

const QString c257 = QString(257, u'x');

struct TSplitCase {
    const char* Name;
    QByteArray Bytes;
    TRunnerLines Expected;
};

// Both table tests read these rows, so a new row is checked with bytes fed directly and with bytes
// coming through a pipe.
const std::vector<TSplitCase>& SplitCases() {
    // A line goes to OnOverwriteLine when a bare CR ended the one before it: in "10%\r20%\r" the
    // 20% replaces the 10%, and so does the empty rest. Text without line ends is cut at 257
    // characters, so 600 gives 257 + 257 + 86, the last piece as an overwrite. A joined line loses
    // its leading blanks and follows after ": ". Bytes that are not valid UTF-8, such as
    // \xe9t\xe9, are read as 8-bit text for that line alone.
    static const std::vector<TSplitCase> cases = {
        {"CRLF lines and the final empty line", "abc\r\ndef\r\n", {{'L', "abc"}, {'L', "def"}, {'L', ""}}},
        {"bare CR overwrite lines", "10%\r20%\r", {{'L', "10%"}, {'O', "20%"}, {'O', ""}}},
        {"600 characters without line ends",
         QByteArray(600, 'x'),
         {{'L', c257}, {'L', c257}, {'O', QString(86, u'x')}}},
        {"a file name joined to its complaint",
         "Error: file Not found\r\n    top.vhd\r\n",
         {{'L', "Error: file Not found: top.vhd"}, {'L', ""}}},
        {"File: joined to the next line",
         "File:a.ucf\r\n  line 3 bad\r\n",
         {{'L', "File:a.ucf: line 3 bad"}, {'L', ""}}},
        {"two held lines in a row: the first passes alone",
         "File:a\nFile:b\nc\n",
         {{'L', "File:a"}, {'L', "File:b: c"}, {'L', ""}}},
        {"LF-only lines", "one\ntwo\n\nthree", {{'L', "one"}, {'L', "two"}, {'L', ""}, {'L', "three"}}},
        {"CR then LF ends one line once", "a\r\n\r\nb\n", {{'L', "a"}, {'L', ""}, {'L', "b"}, {'L', ""}}},
        {"a UTF-8 line and an 8-bit line",
         "gr\xc3\xbc\xc3\x9f\n\xe9t\xe9\n",
         {{'L', u"grüß"_qs}, {'L', u"été"_qs}, {'L', ""}}},
    };
    return cases;
}

TEST(ConsoleAppWrapper, LineSplitterTable) {
    for (const TSplitCase& c : SplitCases())
        EXPECT_EQ(SplitBytes(c.Bytes), c.Expected) << c.Name;
}

// The same bytes written by a child reach the handlers the same way, whatever the pipe's
// chunks are. The tool's banner line comes first.
TEST(ConsoleAppWrapper, ChildOutputIsSplitLikeTheTable) {
    const QString tool =
        testing_support::InstallFakeTool(testing_support::MakeTempDir(), QStringLiteral("faketool"));
    for (const TSplitCase& c : SplitCases()) {
        QString escaped;
        // Spells the bytes as \x0d, \x0a and so on, because line ends and 8-bit bytes would not
        // survive as plain parameter text. The cast to uchar matters where char is signed: 0xc3
        // would otherwise be formatted as a negative number, not as c3.
        for (const char b : c.Bytes)
            escaped += QStringLiteral("\\x%1").arg(uchar(b), 2, 16, QLatin1Char('0'));
        TRecordingRunner recorder(tool, QStringLiteral("--bytes ") + escaped);
        EXPECT_EQ(recorder.Runner->Execute(30, false, 0), 0u) << c.Name;
        TRunnerLines expected = c.Expected;
        expected.insert(expected.begin(), {'L', QStringLiteral("faketool: simulated vendor tool")});
        EXPECT_EQ(recorder.Lines, expected) << c.Name;
    }
}

// An empty pid file answers false, so a tool that never got as far as writing its pid fails the
// test instead of passing as gone. The wait of up to 5 s allows for a kill that takes effect a
// little later.
bool ProcessGone(const QString& pidFile) {
    const QByteArray pid = testing_support::ReadFile(pidFile).trimmed();
    if (pid.isEmpty()) return false;
    // Gone, or a zombie waiting for whoever inherited it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        // No stat entry under /proc means that the process no longer exists.
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray text = stat.readAll();
        // The stat line reads like "123 (sleep) Z 1 ...". The name in parentheses may itself hold
        // blanks or parentheses, so the last ')' is the one to look for; the state letter stands
        // two characters after it.
        const qsizetype close = text.lastIndexOf(')');
        if (close > 0 && text.mid(close + 2, 1) == "Z") return true;
        QThread::msleep(20);
    }
    return false;
}

// A tool as a shell script, for the cases whose timing a slow interpreter start would blur.
QString ShellTool(const QString& folder, const QByteArray& body) {
    const QString path =
        testing_support::WriteFile(folder + QStringLiteral("/shelltool"), "#!/bin/sh\n" + body);
    // Adds the execute bit to the permissions the file already has; without it the script could
    // not be started as a program.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// The script starts a sleep of its own and records both pids, $! for the sleep and $$ for the
// shell, then waits so that it outlives the limit. The file names are relative, so the pids land
// in the folder given to the runner. Checking the sleep as well shows that the kill reaches the
// descendants and not just the process that was started.
TEST(ConsoleAppWrapper, TimeOutKillsTheChildAndItsChild) {
    const QString folder = testing_support::MakeTempDir();
    const QString tool = ShellTool(
        folder, "sleep 3600 &\necho $! > faketool.child.pid\necho $$ > faketool.pid\necho started\nwait\n");
    TRecordingRunner recorder(tool, QString(), QString(), folder);
    QElapsedTimer clock;
    clock.start();
    recorder.Runner->Execute(1, false, 0);
    // The time-out is given in seconds: 1 means at least 1000 ms. The upper bound leaves room for
    // the kill but not for waiting until the script ends by itself.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(recorder.Runner->TimedOut());
    EXPECT_FALSE(recorder.Runner->Running());
    EXPECT_TRUE(ProcessGone(folder + QStringLiteral("/faketool.pid")));
    EXPECT_TRUE(ProcessGone(folder + QStringLiteral("/faketool.child.pid")));
}

TEST(ConsoleAppWrapper, TimeOutResetOnOutputMeasuresSilence) {
    // Output every 0.6 s for 2.4 s: a 1 s time-out of silence is never reached.
    const QString tool =
        ShellTool(testing_support::MakeTempDir(), "for line in a b c d; do sleep 0.6; echo $line; done\n");
    TRecordingRunner recorder(tool, QString());
    // With true as second argument, output starts the count of 1 s again. The gaps of 0.6 s stay
    // below it, though the whole run takes more than twice the limit.
    EXPECT_EQ(recorder.Runner->Execute(1, true, 0), 0u);
    EXPECT_FALSE(recorder.Runner->TimedOut());
}

TEST(ConsoleAppWrapper, StopFromALineHandlerEndsTheRun) {
    const QString folder = testing_support::MakeTempDir();
    const QString tool = testing_support::InstallFakeTool(folder, QStringLiteral("faketool"));
    // Has to be in place before Execute, since the child takes the variable from this process when
    // the runner is given no environment block.
    const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("faketool:hang"));
    TRecordingRunner recorder(tool, QString(), QString(), folder);
    // Starts at a value Execute is not expected to return, so the 0 checked below must come from
    // the refused nested call.
    uint32_t nested = 99;
    recorder.OnFirst = [&](TConsoleAppWrapper& runner) {
        EXPECT_TRUE(runner.Running());
        // A second run of the same runner is refused while the first goes on.
        nested = runner.Execute(1, false, 0);
        // Without the child's pid written yet, wait for it, so the kill is seen to reach it.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(folder + QStringLiteral("/faketool.child.pid")) && waited.elapsed() < 5000)
            QThread::msleep(10);
        // Terminate takes effect before it returns: Running is already false here, while the outer
        // Execute is still on the stack.
        runner.Terminate();
        EXPECT_FALSE(runner.Running());
    };
    QElapsedTimer clock;
    clock.start();
    recorder.Runner->Execute(60, false, 0);
    // Far below the limit of 60 s, so it was Terminate that ended the run; up to 5 s of this may
    // go into waiting for the pid file. A run ended this way counts as crashed.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(nested, 0u);
    EXPECT_TRUE(recorder.Runner->Crashed());
    EXPECT_TRUE(ProcessGone(folder + QStringLiteral("/faketool.child.pid")));
}

TEST(ConsoleAppWrapper, ProgramPathsWithBlanksAndQuotes) {
    const QString tool = testing_support::InstallFakeTool(
        testing_support::MakeTempDir(QStringLiteral("my tools")), QStringLiteral("fake tool"));
    // In a folder of its own: the tool leaves its log in the folder it runs in.
    const QString work = testing_support::MakeTempDir(QStringLiteral("work"));
    // The path contains blanks, and it has to work both bare and in quotes. In the parameters,
    // quotes hold an argument together: the tool prints "two words" on one line.
    for (const QString& program : {tool, u'"' + tool + u'"'}) {
        TRecordingRunner recorder(program, QStringLiteral("--print \"two words\""), QString(), work);
        EXPECT_EQ(recorder.Runner->Execute(30, false, 0), 0u);
        ASSERT_GE(recorder.Lines.size(), 2u);
        EXPECT_EQ(recorder.Lines[0].Text, QStringLiteral("fake tool: simulated vendor tool"));
        EXPECT_EQ(recorder.Lines[1].Text, QStringLiteral("two words"));
    }
}

TEST(ConsoleAppWrapper, EnvironmentPathAndFolderReachTheChildOnly) {
    const QString tools = testing_support::MakeTempDir(QStringLiteral("tools"));
    testing_support::InstallFakeTool(tools, QStringLiteral("faketool"));
    const QString work = testing_support::MakeTempDir(QStringLiteral("work"));
    const QString hostPath = qEnvironmentVariable("PATH");
    const QString hostFolder = QDir::currentPath();
    const QString childPath = tools + QStringLiteral(":/usr/bin:/bin");
    // The block is a run of name=value entries, each ended by a NUL, with one more NUL to close
    // it. The search path is deliberately spelled Path: the runner must find it whatever its case,
    // and the child must still see the name as written.
    const QString block = QStringLiteral("HOME=/nowhere") + QChar(0) + QStringLiteral("Path=") + childPath +
                          QChar(0) + QChar(0);
    // Found along the block's search path, not the host's.
    TRecordingRunner recorder(QStringLiteral("faketool"), QStringLiteral("--env Path --env HOME"), block,
                              work);
    // Already answered before Execute, so the program is looked up without starting it.
    EXPECT_EQ(recorder.Runner->ResolvedProgram(), tools + QStringLiteral("/faketool"));
    EXPECT_EQ(recorder.Runner->Execute(30, false, 0), 0u);
    ASSERT_GE(recorder.Lines.size(), 3u);
    EXPECT_EQ(recorder.Lines[1].Text, QStringLiteral("Path=") + childPath);
    EXPECT_EQ(recorder.Lines[2].Text, QStringLiteral("HOME=/nowhere"));
    EXPECT_TRUE(QFile::exists(work + QStringLiteral("/faketool.log")));
    EXPECT_EQ(qEnvironmentVariable("PATH"), hostPath);
    EXPECT_EQ(QDir::currentPath(), hostFolder);
}

TEST(ConsoleAppWrapper, ExitCodesCrashesAndStartFailures) {
    const QString tool =
        testing_support::InstallFakeTool(testing_support::MakeTempDir(), QStringLiteral("faketool"));
    {
        // The tool compares its name without regard to case, so FakeTool applies to faketool, and
        // * in the next block applies to it too. The braces end one setting before the next
        // begins.
        const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL",
                                                     QStringLiteral("FakeTool:exit=3"));
        // The false turns pumping off, so this run also covers the exit code on that path.
        TRecordingRunner recorder(tool, QString(), QString(), QString(), false);
        EXPECT_EQ(recorder.Runner->Execute(30, false, 0), 3u);
        EXPECT_FALSE(recorder.Runner->Crashed());
    }
    {
        const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("*:crash"));
        TRecordingRunner recorder(tool, QString());
        EXPECT_EQ(recorder.Runner->Execute(30, false, 0), TConsoleAppWrapper::cCrashExitCode);
        EXPECT_TRUE(recorder.Runner->Crashed());
    }
    // A missing program is no error when the runner is built; Execute raises it, and the runner
    // must not be left marked as running.
    TRecordingRunner missing(testing_support::MakeTempDir() + QStringLiteral("/no such tool"), QString());
    EXPECT_THROW(missing.Runner->Execute(30, false, 0), EConsoleAppError);
    EXPECT_FALSE(missing.Runner->Running());
}

TEST(ConsoleAppWrapper, AHandlerThatRaisesEndsTheChildAndPassesTheError) {
    const QString folder = testing_support::MakeTempDir();
    const QString tool = testing_support::InstallFakeTool(folder, QStringLiteral("faketool"));
    const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("faketool:hang"));
    TRecordingRunner recorder(tool, QString(), QString(), folder);
    // The tool hangs, so the run can end early only if the runner kills it while the exception
    // passes through. Execute hands the exception on to its caller. ProcessGone needs the pid
    // file, so the tool must have written it before the kill.
    recorder.OnFirst = [](TConsoleAppWrapper&) { throw Exception(QStringLiteral("handler failed")); };
    EXPECT_THROW(recorder.Runner->Execute(60, false, 0), Exception);
    EXPECT_FALSE(recorder.Runner->Running());
    EXPECT_TRUE(ProcessGone(folder + QStringLiteral("/faketool.pid")));
}

} // namespace
