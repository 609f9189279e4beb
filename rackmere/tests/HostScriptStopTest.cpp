// A script caught in an endless loop, in each language the scripting system runs, started
// from a script project: while it runs a window in front names it and holds its Stop, the
// rack's menu offers "Stop Script", and Ctrl+F2 stops it from any window of the program; each
// ends the run at once. In the real program a Stop clicked on the screen ends one run, and
// the session's end (SIGTERM) ends the next and then the program, with its recovery save.
#include <gtest/gtest.h>

#include <csignal>

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "rackmere/client/HostLog.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"

namespace host_script_stop {

// One script and how to start it. A run is asked for by module and procedure, so File gives the
// module its name and Text must never return by itself. In the BASIC entry that comes from Step 0,
// which leaves i at 1, below the limit of 2.
struct TEndless {
    const char* File;
    const char* Text;
    const char* Procedure; // empty: the file runs whole
};

// Each language's endless loop, in a module named after it.
const TEndless cEndless[] = {
    {"LoopVbs.vbs", "Sub Main\r\n  While True\r\n  Wend\r\nEnd Sub\r\n", "Main"},
    {"LoopJs.js", "function Main() {\n  while (true) {\n  }\n}\n", "Main"},
    {"LoopPas.pas",
     "procedure Main;\nvar i: Integer;\nbegin\n  i := 0;\n  while True do\n    i := i + 1;\nend;\n", "Main"},
    {"LoopBas.bas", "Sub Main\r\n  Dim i As Integer\r\n  For i = 1 To 2 Step 0\r\n  Next i\r\nEnd Sub\r\n",
     "Main"},
    {"LoopTcl.tcl", "while {1} {}\n", ""},
};

// Keeps what stands before the first dot: "LoopVbs.vbs" gives "LoopVbs".
QString ModuleOf(const char* AFile) {
    return QString::fromLatin1(AFile).section(u'.', 0, 0);
}

// The run request's "ProcName": the module, and its procedure.
QString ItemOf(const TEndless& ALoop) {
    // LoopVbs.vbs gives "LoopVbs>Main". The Tcl entry has no procedure and gives "LoopTcl>", with
    // the separator still there.
    return ModuleOf(ALoop.File) + u'>' + QLatin1String(ALoop.Procedure);
}

// The script project of the five loops, in a folder of its own.
QString WriteLoopsProject() {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("loops"));
    QStringList files;
    for (const TEndless& loop : cEndless) {
        testing_support::WriteFile(folder + u'/' + QLatin1String(loop.File), loop.Text);
        files << QString::fromLatin1(loop.File);
    }
    // The result serves both as the ProjectName of a run request and as a file path, from which
    // the last test finds the folder of the recovery copy.
    return host_driver::WriteScriptProject(folder + QStringLiteral("/Loops.PrjScr"), files);
}

// Finds the running script's window by its object name. A hidden window stays in the top-level
// list, so visibility is tested too; null means that no such window is on show, which the timers
// below take as "nothing to do yet".
QWidget* ShownRunningBar() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("ScriptRunningBar") && window->isVisible()) return window;
    return nullptr;
}

// The ampersand that marks a mnemonic is taken out of a copy of the text, so "&Stop" and "Stop"
// both match and the button itself is unchanged.
QAbstractButton* StopButton(QWidget* ABar) {
    for (QAbstractButton* button : ABar->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(u'&') == QLatin1String("Stop")) return button;
    return nullptr;
}

enum class TWay { Button, Menu, Shortcut };

// The DISABLED_ prefix keeps GoogleTest from running this in an ordinary pass; the test of the
// same name in HostScriptStop starts it through RunChildScenario. Five languages times three ways
// make fifteen runs in one process, so it also shows that a new run can start after a stopped one.
TEST(HostScriptStopChild, DISABLED_EachLanguagesEndlessScriptEndsByTheButtonTheMenuAndTheShortcut) {
    const QString project = WriteLoopsProject();
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    main->activateWindow();
    // The shortcut case sends its key to this window, and Qt matches a window's shortcuts against
    // the active window, so activation is awaited before any run starts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    QStringList labels;
    for (const TEndless& loop : cEndless) {
        for (const TWay way : {TWay::Button, TWay::Menu, TWay::Shortcut}) {
            SCOPED_TRACE(std::string(loop.File) + " way " + std::to_string(int(way)));
            QString label;
            // Both are reset for each run. The callback below sets them while the script runs, and
            // the checks after Send read them.
            bool menuOffered = false, acted = false;
            QElapsedTimer sinceStop;
            QTimer watch;
            // The request further down does not return while the loop runs, so the stop has to
            // come from inside it: this timer ticks during the run and looks for the window every
            // 20 ms. It is declared after the locals its callback refers to, so it is destroyed
            // before them.
            watch.setInterval(20);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* bar = ShownRunningBar();
                if (!bar || acted) return;
                // Set ahead of the steps below, so that a tick arriving during or after them does
                // nothing and a run gets a single stop.
                acted = true;
                if (auto* text = bar->findChild<QLabel*>(QStringLiteral("Label_Script")))
                    label = text->text();
                // The rack's own menu, as a right click on the rack opens it.
                rackmere::TInstrumentHolderForm* rack = main->Manager ? main->Manager->Rack() : nullptr;
                // The menu is built while the script runs, since what it offers at that moment is
                // what is tested. The pointer holds it until the callback ends, past the trigger
                // in the switch.
                const std::unique_ptr<QMenu> rackMenu(rack ? rack->BuildPopupMenu() : nullptr);
                QAction* stopItem = nullptr;
                if (rackMenu)
                    for (QAction* item : rackMenu->actions())
                        if (item->isVisible() && item->text() == QLatin1String("Stop Script"))
                            stopItem = item;
                // Recorded for all three ways, not just for the one that uses the menu.
                menuOffered = stopItem != nullptr;
                // Taken before the clock starts, so that saving the picture does not count towards
                // the time the stop took.
                if (way == TWay::Shortcut) gui_fakes::SaveShot(bar, u"script-running-bar"_qs);
                sinceStop.start();
                switch (way) {
                case TWay::Button:
                    if (QAbstractButton* stop = StopButton(bar)) QTest::mouseClick(stop, Qt::LeftButton);
                    break;
                case TWay::Menu:
                    if (stopItem) stopItem->trigger();
                    break;
                case TWay::Shortcut:
                    // Sent to the main window and not to the bar, which shows that the shortcut
                    // does not depend on the bar having the focus.
                    QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
                    break;
                }
            });
            watch.start();
            // For the second loop the request reads "ProjectName=<project
            // path>|ProcName=LoopJs>Main". Passing both values to one arg call fills them in a
            // single pass, so a "%2" inside the path would stay as it is.
            host.Send("Quillrun:RunScript",
                      QStringLiteral("ProjectName=%1|ProcName=%2").arg(project, ItemOf(loop)));
            watch.stop();
            // If the request came back without the window having been seen, nothing was stopped
            // and the clock was not started, so the test ends here with the text of any dialogs
            // that may explain it.
            ASSERT_TRUE(acted) << "no running script's window; " << dialogs.Shown.join(u'\n').toStdString();
            std::cout << loop.File << ": the run ended " << sinceStop.elapsed() << " ms after its Stop\n";
            // It names what runs.
            EXPECT_TRUE(label.startsWith(u"Running: "_qs) && label.contains(ModuleOf(loop.File)))
                << label.toStdString();
            labels << label;
            EXPECT_TRUE(menuOffered) << "the rack's menu offers Stop Script while the script runs";
            // The window may go a little after the request returns. Waiting for that keeps the
            // next run's timer from taking this run's window for its own.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !ShownRunningBar(); }, 5000));
            // Called directly so that the action's visibility is brought up to date before it is
            // read.
            main->UpdateRunScriptAction();
            EXPECT_FALSE(main->ActionStopScript->isVisible());
            EXPECT_TRUE(quillrun->GetRunningProjectFileName().isEmpty());
            EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
            // A failed EXPECT lets the test go on, so the list is emptied to keep one run's
            // dialogs from failing the next.
            dialogs.Shown.clear();
        }
    }
    std::cout << labels.join(u'\n').toStdString() << "\n";
}

// Exit chosen while a script waits paused (its documents could not close under it): the script
// ends first, then Exit goes on to close the workspace, as it does without a script.
TEST(HostScriptStopChild, DISABLED_ExitEndsAPausedScriptThenClosesTheWorkspace) {
    const QString project = WriteLoopsProject();
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    // The exit is judged by this count going down, not by its reaching zero.
    const int projectsBefore = workspace->DM_ProjectCount();
    QStringList log;
    const rackmere::THostLogListener previous =
        rackmere::SetHostLogListener([&](const QString& ALine) { log << ALine; });
    bool paused = false, exited = false;
    QTimer watch;
    watch.setInterval(20);
    // Works in two stages over separate ticks: the first tick that sees the window asks for a
    // pause, and a later one, once the debugger reports the paused state, chooses Exit. The two
    // flags make each stage happen once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!paused && ShownRunningBar()) {
            paused = true;
            debugger->Pause();
        } else if (paused && !exited && debugger->GetState() == cDebuggerState_Paused) {
            exited = true;
            main->ActionExitExecute();
        }
    });
    watch.start();
    host.Send("Quillrun:RunScript",
              QStringLiteral("ProjectName=%1|ProcName=%2").arg(project, ItemOf(cEndless[0])));
    // The timer is still on during this wait, which processes events, so the pause and the exit
    // can also take place after the request has returned. The match is against a whole log line,
    // not a part of one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(u"The script has ended"_qs); }, 10000))
        << log.join(u'\n').toStdString();
    watch.stop();
    rackmere::SetHostLogListener(previous);
    EXPECT_TRUE(paused && exited);
    EXPECT_TRUE(log.contains(u"A script runs: it is stopped first"_qs)) << log.join(u'\n').toStdString();
    EXPECT_FALSE(log.contains(u"Exit cancelled"_qs)) << log.join(u'\n').toStdString();
    EXPECT_LT(workspace->DM_ProjectCount(), projectsBefore)
        << "the workspace closed its projects for the exit";
    // This filter looks for the words anywhere in a dialog's text; other dialogs do not fail the
    // test.
    EXPECT_TRUE(dialogs.Shown.filter(u"cannot close"_qs).isEmpty())
        << dialogs.Shown.join(u'\n').toStdString();
}

// Runs the scenario above by its full GoogleTest name. The string must follow any renaming of that
// test, and so must the one in the next test.
TEST(HostScriptStop, ExitEndsAPausedScriptThenClosesTheWorkspace) {
    host_driver::RunChildScenario(
        u"HostScriptStopChild.DISABLED_ExitEndsAPausedScriptThenClosesTheWorkspace"_qs, QString());
}

TEST(HostScriptStop, EachLanguagesEndlessScriptEndsByTheButtonTheMenuAndTheShortcut) {
    host_driver::RunChildScenario(
        u"HostScriptStopChild.DISABLED_EachLanguagesEndlessScriptEndsByTheButtonTheMenuAndTheShortcut"_qs,
        QString());
}

// The installation beside a program folder of the test's: the real modules, and in place of
// the database library's module the test module that runs the script project twice.
QString InstallationWithTheScriptRunner() {
    // Builds a program folder made mostly of links. An empty result means that the program could
    // not be copied, and the caller asserts on it.
    const QString folder = testing_support::MakeTempDir(QStringLiteral("installation"));
    const QString bin = testing_support::BinDir();
    // Copied, not linked: on Linux a running program's own path has its links resolved, so a
    // linked one would find itself in bin and not in this folder.
    if (!QFile::copy(testing_support::HostExecutable(), folder + QStringLiteral("/Rackmere")))
        return QString();
    QFile::setPermissions(folder + QStringLiteral("/Rackmere"),
                          QFile::permissions(folder + QStringLiteral("/Rackmere")) | QFileDevice::ExeOwner);
    // The program is already in place, and System is made below as a real folder because one file
    // in it has to differ.
    for (const QFileInfo& entry : QDir(bin).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.fileName() != QLatin1String("Rackmere") && entry.fileName() != QLatin1String("System"))
            QFile::link(entry.absoluteFilePath(), folder + u'/' + entry.fileName());
    QDir(folder).mkpath(QStringLiteral("System"));
    for (const QFileInfo& entry :
         QDir(bin + QStringLiteral("/System")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.fileName() != QLatin1String("ModuleMappings.Ini"))
            QFile::link(entry.absoluteFilePath(), folder + QStringLiteral("/System/") + entry.fileName());
    // The mappings file was left out of the links. Writing through a link would change the real
    // installation's file; here its text is read from there and a changed copy is written here.
    QString mappings =
        QString::fromUtf8(testing_support::ReadFile(bin + QStringLiteral("/System/ModuleMappings.Ini")));
    // With (?m) the anchors match at each line, so the whole Ledgerkeep entry is replaced whatever
    // its value, and the other entries stay as they were.
    mappings.replace(QRegularExpression(QStringLiteral("(?m)^Ledgerkeep=.*$")),
                     QStringLiteral("Ledgerkeep=LedgerkeepScriptLoop.so"));
    testing_support::WriteFile(folder + QStringLiteral("/System/ModuleMappings.Ini"), mappings.toUtf8());
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("LedgerkeepScriptLoop"));
    return folder + QStringLiteral("/Rackmere");
}

TEST(HostScriptStop, InTheProgramAStopClickedEndsOneRunAndTheSessionsEndTheNext) {
    testing_support::TVirtualDisplay display(QStringLiteral("1280x1024x24"));
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb could not be started (Debian package xvfb)";
    const QString executable = InstallationWithTheScriptRunner();
    ASSERT_FALSE(executable.isEmpty());
    const QString project = WriteLoopsProject();
    for (const TEndless& loop : cEndless) {
        SCOPED_TRACE(loop.File);
        // A new log for each loop, because waitFor searches the file from its start and would
        // otherwise find the "run 1" lines of the loop before.
        const QString fakeLog =
            testing_support::MakeTempDir(QStringLiteral("fake")) + QStringLiteral("/fake.log");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited platform choice, such as offscreen, would keep the program's windows off
        // the virtual display, where the click is sent.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Name));
        env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"),
                   testing_support::MakeTempDir(QStringLiteral("settings")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), testing_support::MakeTempDir(QStringLiteral("config")));
        env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
        env.insert(QStringLiteral("RACKMERE_FAKE_LOG"), fakeLog);
        // The project and the item with a bar between them, ending for the first loop in
        // "|LoopVbs>Main".
        env.insert(QStringLiteral("RACKMERE_FAKE_SCRIPT"), project + u'|' + ItemOf(loop));
        program.setProcessEnvironment(env);
        // Both output streams go into one text, in which the order of the messages is compared at
        // the end.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(executable, {});
        ASSERT_TRUE(program.waitForStarted(10000));
        QByteArray output;
        // Reads the fake log again on each pass until a line contains AEvent, and hands that line
        // back if asked. It gives up after 120 seconds, or when the program is no longer running;
        // that is tested after the read, so an event written just before the program ended can
        // still be found.
        const auto waitFor = [&](const QString& AEvent, QString* ALine = nullptr) {
            for (QElapsedTimer since; !since.isValid() || since.elapsed() < 120000;) {
                if (!since.isValid()) since.start();
                const QStringList events =
                    QString::fromUtf8(testing_support::ReadFile(fakeLog)).split(u'\n', Qt::SkipEmptyParts);
                for (const QString& event : events)
                    if (event.contains(AEvent)) {
                        if (ALine) *ALine = event;
                        return true;
                    }
                if (program.state() != QProcess::Running) return false;
                // Paces the loop at up to 50 ms a pass. No event loop runs here, so this wait is
                // also what lets QProcess take in output and notice that the program has ended.
                program.waitForReadyRead(50);
                output += program.readAll();
            }
            return false;
        };
        QString stopAt;
        ASSERT_TRUE(waitFor(QStringLiteral("run 1 stop button at "), &stopAt)) << output.toStdString();
        // Takes the two numbers after " at ": a line ending in "stop button at 640 512" gives
        // "640" and "512", the point to click on the screen.
        const QStringList at = stopAt.section(QStringLiteral(" at "), 1).split(u' ');
        ASSERT_EQ(at.size(), 2);
        ASSERT_TRUE(testing_support::SendClick(display.Name, QPoint(at[0].toInt(), at[1].toInt()), 1));
        ASSERT_TRUE(waitFor(QStringLiteral("run 1 ended"))) << output.toStdString();
        // The signal must find the second script running, so its window is awaited first.
        ASSERT_TRUE(waitFor(QStringLiteral("run 2 stop button at "))) << output.toStdString();
        // A process id of 0 would make kill signal the test's own process group.
        ASSERT_GT(program.processId(), 0);
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        // Kept because processId() gives 0 once the program has finished, while the recovery
        // copy's name is checked against it later.
        const qint64 pid = program.processId();
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(30000)) << output.toStdString();
        std::cout << loop.File << ": the program ended " << sinceSignal.elapsed() << " ms after SIGTERM\n";
        output += program.readAll();
        const QString log = QString::fromLocal8Bit(output);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
        const qsizetype ended = log.indexOf(QStringLiteral("The script has ended"));
        const qsizetype leaving = log.indexOf(QStringLiteral("Session ending: leaving the message loop"));
        const qsizetype saved = log.indexOf(QStringLiteral("Recovery copies saved"));
        // indexOf gives -1 for a missing message. As this offset must be 0 or more and each of the
        // next two must be greater than the one before, the three checks prove presence as well as
        // order: with ended at 900, a missing "leaving" fails as -1.
        EXPECT_GE(ended, 0) << log.toStdString();
        EXPECT_GT(leaving, ended) << "the script ends before the loop is left";
        EXPECT_GT(saved, leaving) << "the recovery save follows";
        EXPECT_TRUE(
            QString::fromUtf8(testing_support::ReadFile(fakeLog)).contains(QStringLiteral("run 2 ended")));
        // The project left modified during the second run is kept beside it for the next start.
        EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(fakeLog))
                        .contains(QStringLiteral("marked modified ") + project));
        // Named for the instance that kept it: ".~<process>-<start>~<name>".
        const QFileInfoList copies =
            QDir(QFileInfo(project).absolutePath())
                .entryInfoList({QStringLiteral(".~*~") + QFileInfo(project).fileName()},
                               QDir::Files | QDir::Hidden);
        // The name starts with a dot, hence the Hidden filter in the search. Exactly one copy is
        // expected, as the one from the previous loop has been removed.
        ASSERT_EQ(copies.size(), 1);
        const QString copy = copies.first().absoluteFilePath();
        // The dash closes the number, so process 432 is not mistaken for 4321.
        EXPECT_TRUE(copy.contains(QStringLiteral("/.~%1-").arg(pid))) << copy.toStdString();
        EXPECT_TRUE(testing_support::ReadFile(copy).contains(loop.File)) << copy.toStdString();
        // The five loops share one project folder; a copy left here would make the next loop count
        // two.
        QFile::remove(copy);
    }
}

} // namespace host_script_stop
