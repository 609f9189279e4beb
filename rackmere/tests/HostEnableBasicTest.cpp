// An EnableBasic script in the running program, on the installation's engine library: the
// user picks its Main in "Run Script..." of the rack's menu, the run stops at a breakpoint
// with the line shown in the text editor and the variables readable, and goes on to call the
// application's ShowInfo with what IntToStr, Str$ and CStr made and a binding of the
// workspace; its VBScript twin shows the same. Run in a child process, so that the host's modules are loaded
// by this run alone.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/Screenshot.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"

namespace host_enable_basic {

constexpr int cExecutionMarker = 1 << 2;
// The line (0-based) of the loop's body, where the breakpoint is.
constexpr int cLoopBody = 10;

const char* const cTotals = R"(' Totals of a rack's parts, reported to the user
Dim total As Integer
Dim parts%

Function Twice%(n As Integer)
  Twice = n * 2
End Function

Sub Main
  For i% = 1 To 3
    total = total + Twice(i%)
    parts% = parts% + 1
  Next
  ShowInfo "total " & IntToStr(total) & " of" & Str$(parts%) & " parts, " & CStr(total / 4) & " each"
  ShowInfo "projects open: " & (GetWorkspace.DM_ProjectCount > 0)
End Sub
)";

const char* const cTotalsTwin = R"(' The same totals in VBScript
Dim total, parts

Function Twice(n)
  Twice = n * 2
End Function

Sub Main
  total = 0
  parts = 0
  For i = 1 To 3
    total = total + Twice(i)
    parts = parts + 1
  Next
  ShowInfo "total " & IntToStr(total) & " of " & CStr(parts) & " parts, " & CStr(total / 4) & " each", "Information"
  ShowInfo "projects open: " & (GetWorkspace.DM_ProjectCount > 0), "Information"
End Sub
)";

} // namespace host_enable_basic

TEST(HostEnableBasicChild, DISABLED_AnEnableBasicScriptRunsFromRunScriptStopsAtABreakpointAndMatchesItsTwin) {
    const QString dir = testing_support::MakeTempDir(u"enablebasic"_qs);
    const QString totals = testing_support::WriteFile(dir + u"/Totals.bas"_qs, host_enable_basic::cTotals);
    const QString twin =
        testing_support::WriteFile(dir + u"/TotalsTwin.vbs"_qs, host_enable_basic::cTotalsTwin);
    const QString project =
        host_driver::WriteScriptProject(dir + u"/Totals.PrjScr"_qs, {u"Totals.bas"_qs, u"TotalsTwin.vbs"_qs});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host started the scripting module";
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    ASSERT_TRUE(debugger);
    ASSERT_TRUE(QFileInfo::exists(testing_support::SystemDir() + u"/Enable32.so"_qs))
        << "the engine library is installed beside the scripting module";

    quillrun->GetBreakPoints()->AddBreakPoint(totals, host_enable_basic::cLoopBody, QString(), true);
    QStringList values;
    int shownLine = -1;
    const std::vector<std::function<void()>> actions = {
        [&] {
            values << debugger->Evaluate(u"total"_qs, 0) << debugger->Evaluate(u"i%"_qs, 0);
            if (QsciScintilla* editor = host_panels::ShownEditorOf(u"Totals.bas"_qs)) {
                int line = -1, column = -1;
                editor->getCursorPosition(&line, &column);
                if (editor->markersAtLine(line) & host_enable_basic::cExecutionMarker) shownLine = line;
                editor->window()->resize(640, 380);
                SaveScreenshot(*editor->window(), u"enablebasic-breakpoint"_qs);
            }
            debugger->Run();
        },
        [&] {
            values << debugger->Evaluate(u"total"_qs, 0) << debugger->Evaluate(u"i%"_qs, 0);
            quillrun->GetBreakPoints()->RemoveBreakPoint(totals, host_enable_basic::cLoopBody);
            debugger->Run();
        },
    };
    host_driver::TSelectItemToRun pick(u"Main"_qs, u"Totals.bas"_qs);
    int pauses = 0;
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, actions);
        ASSERT_TRUE(host_panels::ChooseFromRackMenu(u"Run Script..."_qs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return quillrun->GetRunningProjectFileName().isEmpty(); }, 30000));
        pauses = driver.Pauses;
    }
    EXPECT_TRUE(pick.Problems.isEmpty()) << pick.Problems.join(u'\n').toStdString();
    EXPECT_TRUE(pick.Offered.contains(u"Main"_qs)) << pick.Offered.join(u',').toStdString();
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(shownLine, host_enable_basic::cLoopBody) << "the editor shows the line the run stopped at";
    EXPECT_EQ(values, QStringList({u"0"_qs, u"1"_qs, u"2"_qs, u"2"_qs}));
    // The application's ShowInfo with what the conversions made, and what a binding of the
    // workspace answered.
    const QStringList shown = {u"Information: total 12 of 3 parts, 3 each"_qs,
                               u"Information: projects open: True"_qs};
    // Main is where the file's run starts: no notice that the engine cannot start elsewhere.
    EXPECT_EQ(dialogs.Shown, shown) << dialogs.Shown.join(u'\n').toStdString();

    // The twin in VBScript shows the same.
    dialogs.Shown.clear();
    host.Send("Quillrun:RunScriptFile", u"FileName=%1|ProcName=Main"_qs.arg(twin));
    EXPECT_EQ(dialogs.Shown, shown);
}

TEST(HostEnableBasicRun, RackmereRunsAndDebugsEnableBasicScripts) {
    host_driver::RunChildScenario(
        u"HostEnableBasicChild.DISABLED_AnEnableBasicScriptRunsFromRunScriptStopsAtABreakpointAndMatchesItsTwin"_qs,
        QString());
}
