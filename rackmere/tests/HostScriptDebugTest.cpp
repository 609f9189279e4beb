// VBScript and JScript debugged in the running program: Rackmere with the scripts open in its
// text editor; a breakpoint set from the editor's margin stops the run started by the
// scripting plug-in's process, the editor shows the current line, a step goes into the
// called routine and over its end, run to the cursor stops at a line of a loop once, and
// watches and the call stack read the paused routine. An encoded VBScript file runs. Run in
// a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/EncodedScriptWriter.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"

namespace script_debug_host {

using namespace host_panels;

constexpr int cBreakpointMarker = 1 << 1;
constexpr int cExecutionMarker = 1 << 2;

struct TDebugCase {
    const char* File;
    const char* Text;
    const char* Concat; // a watch of the language's own text operator
    const char* Shot;   // the screenshot at the breakpoint
    const char* Module;
};

// Lines (0-based): 1 Twice's body, 5 the call, 7 the loop's body.
const TDebugCase cCases[] = {
    {"DebugVbs.vbs",
     "Function Twice(x)\n  Twice = x * 2\nEnd Function\nSub Main\n  a = 1\n  b = Twice(a)\n"
     "  For i = 1 To 2\n    c = a + b + i\n  Next\n  ShowInfo \"done \" & c, \"Debug\"\nEnd Sub\n",
     "a & \"x\"", "script-breakpoint-vbs", "DebugVbs"},
    {"DebugJs.js",
     "function Twice(x) {\n  return x * 2;\n}\nfunction Main() {\n  var a = 1;\n  var b = Twice(a);\n"
     "  for (var i = 1; i <= 2; i++) {\n    var c = a + b + i;\n  }\n  ShowInfo('done ' + c, 'Debug');\n}\n",
     "a + 'x'", "script-breakpoint-js", "DebugJs"},
};

TEST(HostScriptDebugChild, DISABLED_VbScriptAndJScriptStopStepRunToTheCursorAndWatch) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("scriptdebug"));
    QStringList files;
    for (const TDebugCase& c : cCases)
        files << testing_support::WriteFile(folder + u'/' + QLatin1String(c.File), c.Text);
    const QString encoded = testing_support::WriteFile(
        folder + QStringLiteral("/Encoded.vbe"),
        testing_support::EncodeScript(QStringLiteral("Sub Main\r\n  ShowInfo \"decoded <\" & 6 * 7 & \">\", "
                                                     "\"Encoded\"\r\nEnd Sub\r\n"))
            .toUtf8());
    host_driver::TWorkspaceHost host(files + QStringList{encoded});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    ASSERT_TRUE(debugger);

    for (size_t k = 0; k < std::size(cCases); ++k) {
        const TDebugCase& c = cCases[k];
        const QString script = files[qsizetype(k)];
        SCOPED_TRACE(c.File);
        QsciScintilla* editor = ShownEditorOf(QLatin1String(c.File));
        ASSERT_TRUE(editor) << dialogs.Shown.join(u'\n').toStdString();
        // The breakpoint on the call, from the editor's margin.
        emit editor->marginClicked(1, 5, Qt::NoModifier);
        ASSERT_TRUE(quillrun->GetBreakPoints()->IsBreakPointEnabled(script, 5));
        EXPECT_TRUE(editor->markersAtLine(5) & cBreakpointMarker);

        QStringList watches, stackAtBreak, stackInTwice;
        QList<int> shownLines;
        const auto currentLine = [&] {
            int line = -1, column = -1;
            editor->getCursorPosition(&line, &column);
            return editor->markersAtLine(line) & cExecutionMarker ? line : -1;
        };
        const std::vector<std::function<void()>> actions = {
            [&] {
                watches << debugger->Evaluate(QStringLiteral("a"), 0)
                        << debugger->Evaluate(QString::fromUtf8(c.Concat), 0);
                stackAtBreak = testing_support::CallStackOf(*debugger);
                editor->window()->resize(560, 320);
                Save(editor->window()->grab().toImage(), QLatin1String(c.Shot));
                debugger->StepInto();
            },
            [&] {
                watches << debugger->Evaluate(QStringLiteral("x"), 0);
                stackInTwice = testing_support::CallStackOf(*debugger);
                debugger->StepOver();
            },
            [&] { debugger->RunToCursor(script, 7); },
            [&] {
                watches << debugger->Evaluate(QStringLiteral("i"), 0);
                debugger->Run();
            },
        };
        int pauses = 0;
        {
            testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, actions);
            driver.OnEachPause = [&] { shownLines << currentLine(); };
            host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(QLatin1String(c.Module)));
            pauses = driver.Pauses;
        }

        EXPECT_EQ(pauses, int(actions.size()));
        ASSERT_EQ(shownLines.size(), 4);
        EXPECT_EQ(shownLines[0], 5);
        EXPECT_EQ(shownLines[1], 1);
        EXPECT_EQ(shownLines[3], 7);
        EXPECT_EQ(watches, QStringList({QStringLiteral("1"), QStringLiteral("\"1x\""), QStringLiteral("1"),
                                        QStringLiteral("1")}));
        const QString file = QLatin1String(c.File);
        EXPECT_EQ(stackAtBreak, QStringList{file + QStringLiteral(" Main 5")});
        EXPECT_EQ(stackInTwice,
                  QStringList({file + QStringLiteral(" Twice 1"), file + QStringLiteral(" Main 5")}));
        EXPECT_EQ(dialogs.Shown, QStringList{QStringLiteral("Debug: done 5")});
        dialogs.Shown.clear();
        // Off again from the margin; the next run passes.
        emit editor->marginClicked(1, 5, Qt::NoModifier);
        EXPECT_FALSE(quillrun->GetBreakPoints()->IsBreakPointEnabled(script, 5));
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(QLatin1String(c.Module)));
        EXPECT_EQ(dialogs.Shown, QStringList{QStringLiteral("Debug: done 5")});
        dialogs.Shown.clear();
    }

    // The encoded file runs on the VBScript engine.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Encoded>Main"));
    EXPECT_EQ(dialogs.Shown, QStringList{QStringLiteral("Encoded: decoded <42>")});
}

// Scripts open side by side in the editor: errors that a script handles with On Error
// Resume Next show nothing, and one it leaves unhandled is marked in its own file at its
// own line, the box telling what went wrong.
TEST(HostScriptDebugChild, DISABLED_AVbScriptErrorShowsOnlyWhenUnhandledAndInItsOwnFile) {
    const QString folder = testing_support::MakeTempDir(u"scripterrors"_qs);
    const QString first = testing_support::WriteFile(folder + u"/First.vbs"_qs,
                                                     "Sub Main\n  ShowInfo \"first\", \"First\"\nEnd Sub\n");
    const QString careful = testing_support::WriteFile(
        folder + u"/Careful.vbs"_qs, "Sub Main\n  On Error Resume Next\n  z = 0\n  x = 1 / z\n"
                                     "  ShowInfo \"went on \" & Err.Number, \"Careful\"\n"
                                     "  Set o = Nothing\n  o.Missing\n"
                                     "  ShowInfo \"still on \" & (Err.Number <> 0), \"Careful\"\nEnd Sub\n");
    const QString careless = testing_support::WriteFile(
        folder + u"/Careless.vbs"_qs,
        "Sub Main\n  a = 1\n  z = 0\n  b = a / z\n  ShowInfo \"never\", \"Careless\"\nEnd Sub\n");
    host_driver::TWorkspaceHost host({first, careful, careless});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface());
    constexpr int cErrorMarker = 1 << 3;
    const auto errorLines = [](const char* File) {
        QList<int> lines;
        if (QsciScintilla* editor = ShownEditorOf(QLatin1String(File)))
            for (int line = 0; line < editor->lines(); ++line)
                if (editor->markersAtLine(line) & cErrorMarker) lines << line;
        return lines;
    };

    host.Send("Quillrun:RunScript", u"ProcName=Careful>Main"_qs);
    EXPECT_EQ(dialogs.Shown, QStringList({u"Careful: went on 11"_qs, u"Careful: still on True"_qs}));
    EXPECT_EQ(errorLines("Careful.vbs"), QList<int>());
    dialogs.Shown.clear();

    host.Send("Quillrun:RunScript", u"ProcName=Careless>Main"_qs);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.Shown[0].contains(u"Division by zero"_qs)) << dialogs.Shown[0].toStdString();
    EXPECT_EQ(errorLines("Careless.vbs"), QList<int>{3});
    EXPECT_EQ(errorLines("First.vbs"), QList<int>());
    EXPECT_EQ(errorLines("Careful.vbs"), QList<int>());
}

TEST(HostScriptDebugRun, RackmereShowsOnlyTheVbScriptErrorsScriptsLeaveUnhandled) {
    host_driver::RunChildScenario(
        u"HostScriptDebugChild.DISABLED_AVbScriptErrorShowsOnlyWhenUnhandledAndInItsOwnFile"_qs, QString());
}

TEST(HostScriptDebugRun, RackmereDebugsVbScriptAndJScriptAndRunsEncodedScripts) {
    host_driver::RunChildScenario(
        QStringLiteral("HostScriptDebugChild.DISABLED_VbScriptAndJScriptStopStepRunToTheCursorAndWatch"),
        QString());
}

} // namespace script_debug_host
