// The real executable in a subprocess: it starts its servers, runs until the session
// ends (SIGTERM or SIGINT) and shuts down in order, as its log shows.
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/Registry.h"
#include "rackmere/client/RT_Hooks.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

namespace {

struct TRun {
    int ExitCode = -1;
    QStringList Lines; // the log's lines, without their "hh:nn:ss.zzz " stamps
};

// Starts the executable, waits for the end of start-up (or the log text awaited), sends the
// signal and collects the log written to standard error.
TRun RunHost(const QString& executable, int signal, const QString& fakeLog = QString(),
             const QByteArray& awaited = "Start-up complete") {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    // The devices view goes live at start-up: it scans a simulated board, not this machine's ports.
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    if (!fakeLog.isEmpty()) env.insert(QStringLiteral("RACKMERE_FAKE_LOG"), fakeLog);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(executable, {});
    TRun run;
    if (!process.waitForStarted(10000)) return run;
    QByteArray errors;
    for (int i = 0; i < 200 && !errors.contains(awaited) && process.state() == QProcess::Running; ++i) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
    }
    // Only a running child: a process id of 0 would signal this whole process group.
    if (process.state() == QProcess::Running && process.processId() > 0)
        ::kill(static_cast<pid_t>(process.processId()), signal);
    process.waitForFinished(20000);
    errors += process.readAllStandardError();
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
    // Lines without a stamp are the platform's own warnings, not the log.
    for (const QString& line : QString::fromUtf8(errors).split(u'\n', Qt::SkipEmptyParts))
        if (stamp.match(line).hasMatch()) run.Lines << line.mid(13);
    return run;
}

// The program copied into a program folder of the test's; empty when it cannot be copied.
QString CopyOfTheHost(const QString& folder) {
    const QString executable = folder + QStringLiteral("/Rackmere");
    if (!QFile::copy(testing_support::HostExecutable(), executable)) return QString();
    QFile::setPermissions(executable, QFile::permissions(executable) | QFileDevice::ExeOwner);
    return executable;
}

// The host's servers in the order the lines name them; the text editor is left out, as it
// starts on demand (when the board's identity opens the board library's description) at a
// moment of its own.
QStringList Starting(const QStringList& lines, const QString& prefix) {
    QStringList result;
    for (const QString& line : lines)
        if (line.startsWith(prefix) && !line.endsWith(QLatin1String(": TEXTEDIT"))) result << line;
    return result;
}

} // namespace

// The servers of the host start in order; the devices view starts the embedded software
// editor's module ("Tallowick") as it starts.
TEST(RackmereRun, StartsItsServersAndShutsDownInOrderOnSigterm) {
    const TRun run = RunHost(testing_support::HostExecutable(), SIGTERM);
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    EXPECT_EQ(
        Starting(run.Lines, QStringLiteral("> ")),
        QStringList(
            {"> SUCCEEDED To Start Server DLL: Atlasdesk", "> SUCCEEDED To Start Server DLL: Tallowick",
             "> SUCCEEDED To Start Server DLL: Gatecraft", "> SUCCEEDED To Start Server DLL: Quillrun",
             "> SUCCEEDED To Start Server DLL: VersionControl", "> SUCCEEDED To Start Server DLL: Shelvane",
             "> SUCCEEDED To Start Server DLL: Ledgerkeep"}));
    EXPECT_EQ(
        Starting(run.Lines, QStringLiteral("< ")),
        QStringList(
            {"< Should succeed to shutdown DLL: Ledgerkeep", "< Should succeed to shutdown DLL: Shelvane",
             "< Should succeed to shutdown DLL: VersionControl", "< Should succeed to shutdown DLL: Quillrun",
             "< Should succeed to shutdown DLL: Gatecraft", "< Should succeed to shutdown DLL: Tallowick",
             "< Should succeed to shutdown DLL: Atlasdesk", "< Unload Server: Ledgerkeep",
             "< Unload Server: Shelvane", "< Unload Server: VersionControl", "< Unload Server: Quillrun",
             "< Unload Server: Gatecraft", "< Unload Server: Tallowick", "< Unload Server: Atlasdesk"}));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Rackmere ended")));
    // The same lines are kept in the log file under the settings root.
    const QString logFile = testing_support::TestSettingsRoot() + QStringLiteral("/Logs/Rackmere.log");
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(logFile))
                    .contains(QStringLiteral("Unload Server: Atlasdesk")));
}

TEST(RackmereRun, LogsWhatTheCablesBoardsHoldWhenItGoesLive) {
    const TRun run = RunHost(testing_support::HostExecutable(), SIGTERM, QString(), "soft devices");
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    const QStringList ports = Starting(run.Lines, QStringLiteral("JTAG "));
    ASSERT_FALSE(ports.isEmpty()) << run.Lines.join(u'\n').toStdString();
    for (const QString& line : ports) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^JTAG .+: board controller .*0001C473.*; hard devices "
                                                      ".*0141C093.*; soft devices .+$"))
                        .match(line)
                        .hasMatch())
            << line.toStdString();
    }
}

TEST(RackmereRun, AnnouncesStartUpToItsServersInStartOrderAndEndsOnSigint) {
    // A copy of the host whose three servers are test modules that record what they hear.
    const QString folder = hosttest::MakeProgramFolder(
        QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\nGatecraft=Gatecraft.so\nQuillrun=Quillrun.so\n"));
    for (const char* name : {"Atlasdesk", "Gatecraft", "Quillrun"})
        hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QString::fromLatin1(name));
    const QString executable = CopyOfTheHost(folder);
    ASSERT_FALSE(executable.isEmpty());
    const QString fakeLog = folder + QStringLiteral("/fake.log");

    const TRun run = RunHost(executable, SIGINT, fakeLog);
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    const QStringList events =
        QString::fromUtf8(testing_support::ReadFile(fakeLog)).split(u'\n', Qt::SkipEmptyParts);
    QStringList startupComplete, shutdownStarted;
    for (const QString& e : events) {
        if (e.endsWith(QStringLiteral("view 6"))) startupComplete << e;
        if (e.endsWith(QStringLiteral("view 7"))) shutdownStarted << e;
    }
    EXPECT_EQ(startupComplete, QStringList({"Atlasdesk: view 6", "Gatecraft: view 6", "Quillrun: view 6"}));
    EXPECT_EQ(shutdownStarted, QStringList({"Atlasdesk: view 7", "Gatecraft: view 7", "Quillrun: view 7"}));
    EXPECT_EQ(events.last(), QStringLiteral("Atlasdesk: destroyed"));
}

TEST(RackmereRun, ShutDownEndsTheScriptsThenFreesThePanelsBeforeTheDocumentsClose) {
    // The real scripting plug-in beside a test module that, once started, shows a panel,
    // opens a document and starts a global script run.
    const QString folder = hosttest::MakeProgramFolder(QStringLiteral(
        "[Mappings]\nAtlasdesk=AtlasdeskWatch.so\nGatecraft=Gatecraft.so\nQuillrun=Quillrun.so\n"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("AtlasdeskWatch"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Gatecraft"));
    ASSERT_TRUE(QFile::copy(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"),
                            folder + QStringLiteral("/System/Quillrun.so")));
    const QString executable = CopyOfTheHost(folder);
    ASSERT_FALSE(executable.isEmpty());
    const QString fakeLog = folder + QStringLiteral("/fake.log");

    const TRun run = RunHost(executable, SIGTERM, fakeLog);
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    const QStringList events =
        Starting(QString::fromUtf8(testing_support::ReadFile(fakeLog)).split(u'\n', Qt::SkipEmptyParts),
                 QStringLiteral("AtlasdeskWatch: "));
    const qsizetype started = events.indexOf(QStringLiteral("AtlasdeskWatch: script run started"));
    ASSERT_GE(started, 0) << events.join(u'\n').toStdString();
    // The run ends before the modules hear of the shut-down; the panel goes before the
    // document is closed (before close 8, closing 2, closed 19).
    EXPECT_EQ(
        events.mid(started + 1).join(u'\n').toStdString(),
        "AtlasdeskWatch: script run released\nAtlasdeskWatch: view 7\nAtlasdeskWatch: panel window gone\n"
        "AtlasdeskWatch: document 8\nAtlasdeskWatch: document 2\nAtlasdeskWatch: document 19\n"
        "AtlasdeskWatch: destroyed");
}

TEST(RackmereRun, AFailingServerEndsStartUpWithAnErrorAndNoCrash) {
    const QString folder = hosttest::MakeProgramFolder(
        QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\nGatecraft=FailFactory.so\n"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Atlasdesk"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("FailFactory"));
    const QString executable = folder + QStringLiteral("/Rackmere");
    ASSERT_TRUE(QFile::copy(testing_support::HostExecutable(), executable));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    process.setProcessEnvironment(env);
    process.start(executable, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Start-up failed: ServerFactory of Gatecraft failed")));
    EXPECT_TRUE(errors.contains(QStringLiteral("< Unload Server: Atlasdesk")));
}

// A settings folder the user cannot write: the program says which folder and what to do,
// and ends with status 1 before it starts anything, without a crash on its way out.
TEST(RackmereRun, AnUnwritableSettingsFolderIsNamedAndEndsTheStartWithStatusOne) {
    struct TCase {
        const char* Name;
        const char* Locked; // below the settings root; empty: the root itself
    };
    for (const TCase& c : {TCase{"the root", ""}, TCase{"the registry stores' folder", "/Registry"}}) {
        SCOPED_TRACE(c.Name);
        const QString root = testing_support::MakeTempDir(QStringLiteral("settings"));
        const QString locked = root + QLatin1String(c.Locked);
        ASSERT_TRUE(QDir().mkpath(locked));
        // Others may pass through and read, but not write.
        ::chmod(QFile::encodeName(root).constData(), c.Locked[0] ? 0777 : 0555);
        ::chmod(QFile::encodeName(locked).constData(), 0555);
        const QString logName =
            testing_support::MakeTempDir(QStringLiteral("log")) + QStringLiteral("/stderr");
        const int log = ::open(QFile::encodeName(logName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(log, 0);
        const QByteArray executable = QFile::encodeName(testing_support::HostExecutable());
        QByteArrayList environment = {"QT_QPA_PLATFORM=offscreen", "RACKMERE_SIM_BOARDS=1",
                                      "XDG_RUNTIME_DIR=" + QFile::encodeName(root) + "/run",
                                      "RACKMERE_SETTINGS_ROOT=" + QFile::encodeName(root)};
        for (const char* name : {"PATH", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name)) environment << QByteArray(name) + '=' + qgetenv(name);
        std::vector<char*> envp;
        for (QByteArray& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const int status = testing_support::RunWithoutRoot(locked, [&] {
            ::dup2(log, STDERR_FILENO);
            char* argv[] = {const_cast<char*>(executable.constData()), nullptr};
            ::execve(executable.constData(), argv, envp.data());
            return 127;
        });
        ::close(log);
        const QString errors = QString::fromUtf8(testing_support::ReadFile(logName));
        EXPECT_EQ(status, 1) << "-1 is a crash; " << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Rackmere cannot write its settings folder \"") + locked +
                                    QStringLiteral("\": ")))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("RACKMERE_SETTINGS_ROOT"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("SUCCEEDED To Start Server"))) << "nothing started";
        ::chmod(QFile::encodeName(locked).constData(), 0755);
        ::chmod(QFile::encodeName(root).constData(), 0755);
    }
}

// The window comes back where it was left, restart after restart: the stored position is
// the frame's, and so is the one restored (the client area is lower by the title bar). At
// the screen's top, where the board's rack, taller than the screen, keeps it anyway.
TEST(RackmereRun, TheWindowComesBackWhereItWasLeft) {
    {
        TRegistryBatch seed(HKEY_CURRENT_USER);
        TRegistryIniFile store(rackmere::GetFormBoundsRegistryKey());
        store.WriteInteger(QStringLiteral("TMainForm"), QStringLiteral("Left"), 120);
        store.WriteInteger(QStringLiteral("TMainForm"), QStringLiteral("Top"), 0);
    }
    QPoint stored[2];
    for (QPoint& at : stored) {
        const TRun run = RunHost(testing_support::HostExecutable(), SIGTERM);
        ASSERT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
        TRegistryIniFile store(rackmere::GetFormBoundsRegistryKey());
        at = QPoint(store.ReadInteger(QStringLiteral("TMainForm"), QStringLiteral("Left"), -1),
                    store.ReadInteger(QStringLiteral("TMainForm"), QStringLiteral("Top"), -1));
    }
    EXPECT_EQ(stored[0], QPoint(120, 0));
    EXPECT_EQ(stored[1], QPoint(120, 0));
}

// The script runner answers --help with its usage and refuses options it does not know.
TEST(RunDelphiScript, HelpPrintsTheUsageAndUnknownOptionsAreABadCommandLine) {
    const struct {
        const char* Argument;
        int ExitCode;
        bool UsageOnStdout;
    } cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"--verbose", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Argument);
        QProcess process;
        process.start(testing_support::BinDir() + QStringLiteral("/RunDelphiScript"),
                      {QLatin1String(c.Argument)});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), c.ExitCode);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ((c.UsageOnStdout ? out : err).startsWith("usage: RunDelphiScript"), true)
            << out.constData() << err.constData();
        EXPECT_FALSE(err.contains("Cannot read"));
    }
}

// The variables of a compiled script: globals by name, a routine's parameters and locals
// with the routine's name in front, never a function's hidden result; nothing runs.
TEST(RunDelphiScript, VariablesListsTheScriptsVariablesWithTheirScopes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(u"vars.pas"_qs);
    testing_support::WriteFile(script, "var Count, Name; function Twice(X); var T; begin T := X; Result := T * 2; "
                                       "end; begin Write('ran'); end.");
    QProcess process;
    process.start(testing_support::BinDir() + QStringLiteral("/RunDelphiScript"), {u"--variables"_qs, script});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({u"Count"_qs, u"Name"_qs, u"Twice.T"_qs, u"Twice.X"_qs}));
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
}

// A run whose process has no standard input or output: reading or writing it is an I/O
// error at the script's own place, "not open for input" (104) or "for output" (105).
TEST(RunDelphiScript, WithoutItsStandardStreamsReadAndWriteFailAtTheirPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(u"streams.pas"_qs);
    testing_support::WriteFile(script, "var s; begin Readln(s); end.");
    const QString writes = dir.filePath(u"writes.pas"_qs);
    testing_support::WriteFile(writes, "begin Write('x'); end.");
    const struct {
        const char* Close;
        QString Script;
        const char* Error;
    } cases[] = {{"<&-", script, "Error at Line: 1  Char: 23\nEInOutError\nI/O error 104"},
                 {">&-", writes, "Error at Line: 1  Char: 17\nEInOutError\nI/O error 105"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Close);
        QProcess process;
        process.start(u"/bin/sh"_qs, {u"-c"_qs, u"exec \"$0\" \"$1\" "_qs + QLatin1String(c.Close),
                                      testing_support::BinDir() + QStringLiteral("/RunDelphiScript"), c.Script});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).replace(u"\r\n"_qs, u"\n"_qs).trimmed().toStdString(),
                  c.Error);
    }
}

// Saved code runs without its source, and saved again from what was loaded it is the same
// file: the loaded tables and image, not a new compilation.
TEST(RunDelphiScript, LoadedCodeRunsAndIsSavedAgainUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(u"saved.pas"_qs);
    testing_support::WriteFile(script, "const K = 2; var X; begin X := K * 21; Write(X, ' ', pi > 3); end.");
    const QString first = dir.filePath(u"first.bin"_qs), second = dir.filePath(u"second.bin"_qs);
    const auto run = [](const QStringList& Arguments) {
        QProcess process;
        process.start(testing_support::BinDir() + QStringLiteral("/RunDelphiScript"), Arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.readAllStandardError(), QByteArray());
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    EXPECT_EQ(run({u"--save"_qs, first, script}), u"42 True"_qs);
    QFile::remove(script);
    EXPECT_EQ(run({u"--load"_qs, first, u"--save"_qs, second}), u"42 True"_qs);
    EXPECT_EQ(testing_support::ReadFile(second), testing_support::ReadFile(first));
}

// The installed runner compiles and runs each language's edge cases: what a script writes,
// or the error it stops with (line and character of the failing place, then the message).
TEST(RunDelphiScript, EachLanguagesEdgeCasesAnswerAsTheyShould) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testing_support::WriteFile(dir.filePath(u"incl.pas"_qs),
                               "procedure Inc2(var x); begin x := x + 2; end;\n");
    const struct {
        const char* File;
        const char* Text;
        const char* Output;
        const char* Error; // empty: the run ends well
    } cases[] = {
        // Statements: case labels and ranges, break and continue, try blocks around them.
        {"case.pas",
         "var x; procedure T(v); begin x := v; case x of 1..3, 7: Write(v, ':A '); 9: Write(v, ':B ') "
         "else Write(v, ':C ') end; end; begin T(0); T(2); T(7); T(9); end.",
         "0:C 2:A 7:A 9:B ", ""},
        {"breakcase.pas",
         "var i; begin i := 0; while True do begin i := i + 1; case i of 3: break; end; end; Write(i); end.",
         "3", ""},
        {"nobreak.pas", "begin break; end.", "", "Error at Line: 1  Char: 11\nBreak outside of loop"},
        {"label.pas", "label L; begin goto L; end.", "",
         "Error at Line: 1  Char: 26\nLabel declared and referenced, but not set"},
        {"number.pas", "begin 5; end.", "", "Error at Line: 1  Char: 7\nUnknown identifier: 5"},
        {"breaktry.pas",
         "var i; begin for i := 1 to 3 do try if i = 2 then break; except Write('exc'); end; Write(i); end.",
         "2", ""},
        {"breakfinally.pas",
         "var i; begin for i := 1 to 3 do try if i = 2 then break; finally Write('fin', i, ' '); end; "
         "Write(i); "
         "end.",
         "fin1 fin2 2", ""},
        {"exitfinally.pas",
         "procedure P; begin try exit; finally Write('fin '); end; Write('after'); end; begin P; "
         "Write('back'); "
         "end.",
         "fin back", ""},
        {"reraise.pas",
         "begin try try raise('Inner'); except raise; end; except Write('again ', exceptionmessage); end; "
         "end.",
         "again Inner", ""},
        {"finallyraise.pas", "begin try raise('first'); finally Write('fin '); end; end.", "fin ",
         "Error at Line: 1  Char: 25\nfirst"},
        {"latebound.pas", "begin try Nope(1); except Write('caught: ', ExceptionMessage); end; end.",
         "caught: Undeclared identifier: Nope", ""},
        // A member asked of nil, or of a value that is no object, names what is wrong.
        {"notobject.pas",
         "var x; begin x := 'abc'; try x.Foo; except Write('[', ExceptionMessage, '] '); end; x := nil; "
         "try x.Foo := 1; except Write('[', ExceptionMessage, '] '); end; x := 5; x.Bar(1); end.",
         "[Cannot call Foo: x is not an object] [Cannot set Foo: x is nil] ",
         "Error at Line: 1  Char: 175\nCannot call Bar: x is not an object"},
        {"forlimit.pas", "var i, n; begin n := 3; for i := 1 to n do begin n := 10; Write(i); end; end.",
         "123", ""},
        // Declarations: bounds, defaults, forward headings, class-only types.
        {"bounds.pas", "var A: array [3..1]; begin end.", "",
         "Error at Line: 1  Char: 19\nLow bound exceeds high bound"},
        {"dims.pas",
         "var a, b: array [1..3, 0..1]; begin a[3, 1] := 5; b[1, 0] := 2; Write(a[3, 1] + b[1, 0]); end.",
         "7", ""},
        {"default.pas", "procedure P(a; var b; c: Integer = 1; d); begin end; begin end.", "",
         "Error at Line: 1  Char: 40\nDefault value required for 'd'"},
        {"vardefault.pas", "procedure P(var b: Integer = 1); begin end; begin end.", "",
         "Error at Line: 1  Char: 30\nDefault parameter 'b' must be by value or const"},
        {"forward.pas", "procedure P(x); forward; procedure P; begin Write(x); end; begin P(4); end.", "4",
         ""},
        {"arraytype.pas", "type T = array [1..2] of Integer; begin end.", "",
         "Error at Line: 1  Char: 14\nOnly class declarations allowed"},
        {"dupparam.pas", "procedure P(a, a); begin Write(a); end; begin P(1, 2); end.", "1", ""},
        {"toplevel.pas",
         "procedure P; var L; procedure Q; begin Write(L); end; begin L := 1; Q; end; begin P; end.", "",
         "Error at Line: 1  Char: 46\nCan't access top level variable"},
        // Expressions: folding, division by zero, like, defaults and parameter counts.
        {"fold.pas",
         "const C = 2 * 3 + 4; begin Write(C, ' ', 'abc' like 'a*', ' ', 2 between 1 and 3); end.",
         "10 True True", ""},
        {"divzero.pas", "var x; begin x := 5; Write(x / 0); end.", "",
         "Error at Line: 1  Char: 33\nDivision by zero"},
        {"defaults.pas",
         "function F(a, b; c: Integer = 3); begin Result := a + b + c; end; begin Write(F(1, 2), ' ', F(1, "
         "2, 4)); "
         "end.",
         "6 7", ""},
        {"paramcount.pas", "procedure P(a, b: Integer = 2); begin Write(a, b); end; begin P(1); P; end.", "",
         "Error at Line: 1  Char: 70\nBad parameters count"},
        {"emptyargs.pas", "procedure P(a, b: Integer = 2); begin end; begin P(); end.", "",
         "Error at Line: 1  Char: 52\nExpression expected but ) found"},
        {"varconst.pas", "procedure P(var a); begin a := 1; end; begin P(3); end.", "",
         "Error at Line: 1  Char: 48\nVariable name expected"},
        {"strings.pas",
         "var s; begin s := 'a'#13#10'b'; Write(Length(s), ' ', Ord(s[2]), ' ', #$41, ' '); s := 'abc'; "
         "s[3] := 'xyz'; Write(s, ' [', s[4], ']'); end.",
         "4 13 A abx []", ""},
        {"like.pas",
         "var a; begin a := 'abx'; Write(a like '*?x', ' '); a := 'ab'; Write(a like 'a?', ' '); a := 'a'; "
         "Write(a like 'a?', ' '); a := ''; Write(a like '*', ' '); a := 'abc'; Write(a like 'a*c*', ' '); "
         "a := 'ABC'; Write(a like 'abc'); end.",
         "True True False True True True", ""},
        {"range.pas", "var s; begin s := 'abc'; s[4] := 'x'; end.", "",
         "Error at Line: 1  Char: 37\nRange check error"},
        // Expressions evaluated as the program runs (the debugger's watches read them so): the
        // running routine's own names first, no defaults for a function's missing arguments,
        // and each fault with its own text.
        {"evaluate.pas",
         "var Count; function F(a, b: Integer = 2); begin Result := a + b; end; procedure P; var Count; "
         "begin Count := 7; Write(Evaluate('Count'), ' '); end; procedure E(x); begin try Write(Evaluate(x), "
         "' '); except Write('[', ExceptionMessage, '] '); end; end; begin Count := 1; P; E('Count'); "
         "E('2 + 3 * 4'); E('''It''''s'''); E('#65'); E('#$41'); E('#x'); E('#'); E('#99999999999'); "
         "E('F(1, 5)'); E('F(1)'); E('P'); E('Nope'); E('(1'); E('begin'); end.",
         "7 1 14 It's 65 65 [String constant declaration error] [String constant declaration error] "
         "[Invalid constant] 6 [Bad parameters count] [Can't evaluate : P] [Undeclared identifier: Nope] "
         "[) expected] [Unexpected symbol : begin] ",
         ""},
        // The source: conditional blocks, includes and switches.
        {"defines.pas",
         "{$DEFINE Foo} begin {$IFDEF FOO} Write('def '); {$ELSE} Write('undef '); {$ENDIF} {$IFDEF Nope} "
         "{$IFDEF X} Write(1); {$ELSE} Write(2); {$ENDIF} {$ELSE} Write('outer-else '); {$ENDIF} "
         "{$IFOPT R+} Write('opt'); {$ENDIF} end.",
         "def outer-else opt", ""},
        {"open.pas", "{$DEFINE Open} {$IFDEF Open} begin Write('open level'); end.", "open level", ""},
        {"include.pas", "{$I+} {$R-} {$I incl} {$R missing.res} var v; begin v := 1; Inc2(v); Write(v); end.",
         "3", ""},
        {"unterminated.pas", "begin Write('open); end.", "",
         "Error at Line: 1  Char: 24\nUnterminated string"},
        // The other languages of the language table.
        {"rem.vbs", "REM a comment\nrem another\nDim x : x = 5\nWriteln x\n", "5\n", ""},
        {"err.vbs",
         "Function F(a)\n  F = a * 2\nEnd Function\nWriteln F(21)\nOn Error Resume Next\nErr.Raise "
         "5\nWriteln Err.Number\n",
         "42\n5\n", ""},
        {"escapes.js",
         "var s = \"a\\\"b\"; var t = \"c\\\\\"; Writeln(s.length + \" \" + t.length); Writeln(0x1F);",
         "3 2\n31\n", ""},
        {"throw.js", "try { throw \"boom\"; } catch (e) { Writeln(\"caught \" + e); }", "caught boom\n", ""},
        // The registry's classes are every language's; a routine of the program that fails
        // stops the script at the script's own line.
        {"list.js", "var L = CreateObject(TStringList);\nL.Add(\"a\");\nWriteln(L.Count);\nL.Delete(5);\n", "1\n",
         "Error at Line: 4  Char: 1\nList index out of bounds (5)"},
        // Under On Error, Err names the failing routine's class and message; the number is
        // the language's for that kind of failure.
        {"errsource.vbs",
         "On Error Resume Next\nSet L = CreateObject(TStringList)\nL.Delete 5\n"
         "Writeln Err.Number & \"|\" & Err.Source & \"|\" & Err.Description\n",
         "9|EStringListError|List index out of bounds (5)\n", ""},
        // A program name no class answers to is named in the error, not the routine.
        {"noclass.vbs", "On Error Resume Next\nSet L = CreateObject(\"No.Such\")\n"
         "Writeln Err.Number & \"|\" & Err.Description\nOn Error GoTo 0\nSet L = CreateObject(\"No.Such\")\n",
         "429|ActiveX component can't create object\n",
         "Error at Line: 5  Char: 1\nException\nActiveX component can't create object: 'No.Such'"},
        // A script's catch reads the failing routine's class as the error's name.
        {"catch.js",
         "var L = CreateObject(TStringList);\ntry { L.Delete(5); } catch (e) { Writeln(e.name + \": \" + e.message); }\n",
         "EStringListError: List index out of bounds (5)\n", ""},
        // The language's routines at their edges: indices before or past the text, halves
        // rounded to even, ordinals of texts, truths and reals, a set bit past the first byte.
        {"routines.pas",
         "var s, x; begin Write(Copy('abcdef', 0, 3), '|', Copy('abc', 4, 1), '|', Copy('abc', 2, 100), "
         "'|'); "
         "s := 'abc'; Delete(s, 0, 1); Write(s, '|'); Delete(s, 2, 5); Write(s, '|'); "
         "s := 'abc'; Insert('x', s, 10); Insert('y', s, 0); Write(s, '|', Pos('b', 'abcb'), Pos('', 'abc'), "
         "'|', Random(0), Round(2.5), Round(3.5), Trunc(-2.7), '|', Ord('A'), Ord(True), Ord(1.5), '|'); "
         "x := 0; Include(x, 33); Write(x); end.",
         "abc||bc|abc|a|yabcx|20|024-2|6510|2", ""},
        // File variables at their edges: Read leaves the line break, so a second variable of
        // the same line reads ''; a file only assigned reads nothing; a text file has no size;
        // a file closed twice is not open the second time.
        {"files.pas",
         "var F, A, B, P; begin AssignFile(F, 'lines.txt'); Rewrite(F); Writeln(F, 'xy'); CloseFile(F); "
         "AssignFile(F, 'lines.txt'); A := 'kept'; Readln(F, A); Write(A, '|'); Reset(F); Read(F, A, B); Write(A, '[', B, ']|', "
         "VarIsEmpty(FileSize(F)), '|'); CloseFile(F); try CloseFile(F); except Write(Pos('I/O error 103', "
         "ExceptionMessage) > 0, '|'); end; P := 7; New(P); Write(P); end.",
         "kept|xy[]|True|True|0", ""},
        // Sets as scripts hold them: a whole number up to element 31, past it a text of bytes
        // with element 0 in its last byte; each language reaches the same routines.
        {"sets.pas",
         "var big; begin big := MkSet(1, 40); Write(MkSet(1, 3, 5), ' ', Length(big), ' ', Ord(big[6]), ' ', "
         "Ord(big[1]), ' ', MkSetRange(0, 31), ' ', Length(MkSetRange(30, 33)), ' ', InSet(3, 8), ' ', "
         "InSet(40, MkSetRange(30, 33)), ' ', Length(SetUnion(1, big)), ' ', Ord(SetUnion(1, big)[6])); end.",
         "42 6 2 1 -1 5 True False 6 3", ""},
        // A routine of a system library, declared by the script, called like a procedure.
        {"external.pas",
         "var h, len, absv; begin h := LoadLibrary('libc.so.6'); "
         "len := LoadExternalProc(h, 'strlen', 'function(s: PChar): Cardinal; cdecl'); "
         "absv := LoadExternalProc(h, 'abs', 'function(x: Integer): Integer; cdecl'); "
         "Write(len('hello'), ' ', absv(-42)); LoadExternalProc(h, 'abs', 'function(x: Bogus): Integer'); "
         "end.",
         "5 42", "Error at Line: 1  Char: 303\nException\nUnknown type: Bogus"},
        // A Sub of the script named as a DelphiScript statement routine is the one called;
        // a name no Dim declares, given to a host routine, is the variable it writes.
        {"ownsub.vbs",
         "Sub Inc(ByRef x)\n  x = 5\nEnd Sub\nSub Evaluate(e)\n  Writeln \"e\" & e\nEnd Sub\nInc y\nEvaluate y\n"
         "Sub Main\n  Dec n\n  Writeln n\nEnd Sub\nMain\n",
         "e5\n-1\n", ""},
        {"sets.vbs",
         "Writeln MkSet(1, 3, 5) & \" \" & InSet(3, 8) & \" \" & SubSet(MkSet(1), MkSet(1, 2)) & \" \" & "
         "SetUnion(1, 4) & \" \" & SetDifference(7, 2) & \" \" & SetIntersection(6, 3) & \" \" & Chr(65)\n",
         "42 True True 5 5 2 A\n", ""},
        {"sets.js",
         "Writeln(MkSet(1, 3, 5) + \" \" + InSet(40, MkSetRange(30, 33)) + \" \" + MkSetRange(0, 31) + \" \" "
         "+ "
         "SubSet(MkSet(1, 2), MkSet(1)));",
         "42 false -1 false\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QString script = dir.filePath(QLatin1String(c.File));
        testing_support::WriteFile(script, QByteArray(c.Text));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(testing_support::BinDir() + QStringLiteral("/RunDelphiScript"), {script});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).toStdString(), c.Output);
        // The error's lines end as the runner's messages do, CR LF.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError())
                      .replace(u"\r\n"_qs, u"\n"_qs)
                      .trimmed()
                      .toStdString(),
                  c.Error);
        EXPECT_EQ(process.exitCode(), *c.Error ? 1 : 0);
    }
}

// Without a display to show its window on, the program says what is missing and how to
// mend it, and ends with its own status: no abort, no advice to reinstall.
TEST(RackmereRun, WithoutADisplayServerItSaysWhatIsMissingAndEndsWithStatusThree) {
    // A display number no X server on this machine holds (others may run virtual displays).
    int unused = 97;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused)))
        ++unused;
    const QString noServer = QStringLiteral(":%1").arg(unused);
    const struct {
        const char* Name;
        QString Display; // null: not set
        QString Said;
    } cases[] = {
        {"a display no server answers", noServer,
         QStringLiteral("no display server answers at DISPLAY=") + noServer},
        {"no display at all", QString(), QStringLiteral("DISPLAY is not set")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
            env.remove(QLatin1String(name));
        if (!c.Display.isNull()) env.insert(QStringLiteral("DISPLAY"), c.Display);
        env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
        process.setProcessEnvironment(env);
        process.start(testing_support::HostExecutable(), {});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(process.exitCode(), 3) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Rackmere cannot open its window: ") + c.Said))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("xvfb-run"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Reinstalling"))) << errors.toStdString();
    }
}

// Modules cut short in the installation (one started with the program, one started on
// demand) and one missing: each is named at start with its reason, and the program runs
// on without them to its normal end.
TEST(RackmereRun, ModulesThatCannotLoadAreNamedAtStartAndTheProgramRunsOn) {
    const QString folder = hosttest::MakeProgramFolder(
        QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\nGatecraft=Gatecraft.so\nQuillrun=Quillrun.so\n"
                       "TEXTEDIT=TextEdit.so\nPENNANT=Pennant.so\n"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Atlasdesk"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Gatecraft"));
    for (const char* name : {"Quillrun.so", "TextEdit.so"}) {
        const QByteArray whole =
            testing_support::ReadFile(testing_support::SystemDir() + u'/' + QLatin1String(name));
        ASSERT_GT(whole.size(), 100000) << name;
        testing_support::WriteFile(folder + QStringLiteral("/System/") + QLatin1String(name),
                                   whole.left(whole.size() * 2 / 3));
    }
    const QString executable = CopyOfTheHost(folder);
    ASSERT_FALSE(executable.isEmpty());
    const TRun run = RunHost(executable, SIGTERM);
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Start-up complete")));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Rackmere ended")));
    for (const QString& expected :
         {QStringLiteral("Module Quillrun cannot be loaded: %1/System/Quillrun.so is cut short: it holds "),
          QStringLiteral("Module TEXTEDIT cannot be loaded: %1/System/TextEdit.so is cut short: it holds "),
          QStringLiteral("Module PENNANT cannot be loaded: %1/System/Pennant.so is missing")}) {
        const QString line = expected.arg(folder);
        EXPECT_EQ(Starting(run.Lines, line).size(), 1) << line.toStdString() << "\n"
                                                       << run.Lines.join(u'\n').toStdString();
    }
}

// Two instances on one settings root: the second is told that the first runs there (with
// its process id) and what to do; the first is told nothing. Where nobody can answer, the
// second starts beside the first, and both run to their normal end.
TEST(RackmereRun, ASecondInstanceOnTheSameSettingsIsToldTheFirstRuns) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    QProcess first, second;
    QByteArray firstLog, secondLog;
    const auto startAndAwait = [&](QProcess& Process, QByteArray& Log) {
        Process.setProcessEnvironment(env);
        Process.start(testing_support::HostExecutable(), {});
        if (!Process.waitForStarted(10000)) return false;
        for (int i = 0; i < 300 && !Log.contains("Start-up complete") && Process.state() == QProcess::Running;
             ++i) {
            Process.waitForReadyRead(100);
            Log += Process.readAllStandardError();
        }
        return Log.contains("Start-up complete");
    };
    ASSERT_TRUE(startAndAwait(first, firstLog)) << firstLog.toStdString();
    const qint64 firstPid = first.processId();
    ASSERT_TRUE(startAndAwait(second, secondLog)) << secondLog.toStdString();
    for (QProcess* process : {&second, &first}) {
        if (process->processId() > 0) ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
        EXPECT_TRUE(process->waitForFinished(20000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    firstLog += first.readAllStandardError();
    secondLog += second.readAllStandardError();
    const QString told =
        QStringLiteral("Another Rackmere (process %1) is running with the settings in \"%2\"")
            .arg(firstPid)
            .arg(testing_support::TestSettingsRoot());
    EXPECT_TRUE(QString::fromUtf8(secondLog).contains(told)) << secondLog.toStdString();
    // Offscreen nobody can answer whether to hand over: it starts beside the first, saying how
    // to keep two apart.
    EXPECT_TRUE(
        QString::fromUtf8(secondLog).contains("Nobody can be asked here: this one starts beside it."));
    EXPECT_TRUE(QString::fromUtf8(secondLog).contains("RACKMERE_SETTINGS_ROOT"));
    EXPECT_FALSE(firstLog.contains("Another Rackmere")) << firstLog.toStdString();
}

// A first instance that cannot listen for later starts (here its runtime folder's "rackmere"
// is a file) says so in its log and in a window, and runs on.
TEST(RackmereRun, AnInstanceThatCannotListenSaysSoAndRunsOn) {
    QTemporaryDir runtime(QStringLiteral("/tmp/rmrt-XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    testing_support::WriteFile(runtime.path() + QStringLiteral("/rackmere"), "not a folder\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(testing_support::HostExecutable(), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray log;
    for (int i = 0; i < 300 && !log.contains("Start-up complete") && process.state() == QProcess::Running;
         ++i) {
        process.waitForReadyRead(100);
        log += process.readAllStandardError();
    }
    EXPECT_TRUE(log.contains("Start-up complete")) << log.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    log += process.readAllStandardError();
    EXPECT_TRUE(QString::fromUtf8(log).contains(
        QStringLiteral(
            "Other starts on these settings cannot reach this instance: \"%1/rackmere\" is not a folder")
            .arg(runtime.path())))
        << log.toStdString();
}
