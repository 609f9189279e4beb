// A VBScript unit of a script project run in the running program: a class with a private
// field, a property read and written and a default function, objects made with New,
// RegExp with its matches and sub-matches, the date functions, a Function that ExecuteGlobal
// makes and Execute calls with the routine's variables, Nothing apart from Empty and the Date
// subtype; MsgBox and InputBox as the host's boxes. A project of units in three languages:
// VBScript's numeric subtypes, a bound routine's failure that each language's own error
// handling takes, and a gradient a DelphiScript unit makes. What the scripts show is checked
// whole. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QInputDialog>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_vbscript_project {

const char* const cUnit = R"vbs(Class Order
    Private FItems
    Public Customer

    Private Sub Class_Initialize
        FItems = 0
    End Sub

    Public Property Get Items
        Items = FItems
    End Property

    Public Property Let Items(n)
        If n < 0 Then Err.Raise 5
        FItems = n
    End Property

    Public Default Function Describe(prefix)
        Describe = prefix & Customer & " x" & FItems
    End Function
End Class

Sub Main
    Dim order, re, m, due, text
    Set order = New Order
    order.Customer = "ann"
    order.Items = 3
    On Error Resume Next
    order.Items = -1
    text = order("order ") & " err " & Err.Number
    On Error GoTo 0

    Set re = New RegExp
    re.Pattern = "(\d{4})-(\d\d)-(\d\d)"
    re.Global = True
    For Each m In re.Execute("due 2026-01-15, paid 2026-02-01")
        text = text & "; " & m.SubMatches(2) & "." & m.SubMatches(1) & " at " & m.FirstIndex
    Next

    due = DateAdd("m", 1, DateSerial(2026, 1, 31))
    text = text & "; " & FormatDateTime(due, vbLongDate) & " " & WeekdayName(Weekday(due)) & " " & _
        DateDiff("d", DateSerial(2026, 1, 1), due) & " " & MonthName(Month(due), True)

    ExecuteGlobal "Function Doubled(n)" & vbCrLf & "    Doubled = n * 2" & vbCrLf & "End Function"
    Execute "text = text & ""; "" & Doubled(order.Items)"
    Set order = Nothing
    text = text & " " & TypeName(order) & " " & IsObject(order) & " " & IsNull(order) & " " & IsEmpty(neverSet)
    text = text & "; " & TypeName(due) & " " & TypeName(due - DateSerial(2026, 1, 1)) & " " & (due + 1)
    ShowInfo text, "Orders"
End Sub

Sub Ask
    Dim answer, name
    answer = MsgBox("Ship now?", vbOKCancel + vbQuestion, "Orders")
    name = InputBox("Customer?", "Orders", "ann")
    MsgBox answer & " " & (answer = vbOK) & " " & name
End Sub
)vbs";

// The numeric subtypes and a bound routine's failure: VBScript keeps Integer, Long, Byte,
// Single and Currency apart (a whole number past a Long's range a Double, a Currency exact
// to its last place) and takes the routine's error into Err, and a routine nothing defines
// is a type mismatch; JScript and DelphiScript catch the failure in their own blocks.
const char* const cNumbers = R"vbs(Sub Main
    Dim text, x
    text = TypeName(CInt(1) + 1) & " " & TypeName(CInt(20000) * 2) & " " & TypeName(CLng(7) \ 2) & " " & _
        TypeName(CByte(200) + CByte(100)) & " " & VarType(CByte(1)) & " " & TypeName(CSng(1.5) + 1) & " " & _
        TypeName(CCur(1.5) * 2) & " " & CCur(1.23456) & " " & TypeName(Round(2.5))
    On Error Resume Next
    x = CInt(40000)
    text = text & "; " & Err.Number
    Err.Clear
    ReverseList 5
    text = text & "; " & Err.Number & " " & Err.Description
    Err.Clear
    text = text & "; " & (Null Or True) & " " & CBool("#TRUE#")
    text = text & "; " & TypeName(2147483647 + 1) & " " & VarType(2147483648) & " " & _
        TypeName(CSng(1) / CSng(4)) & " " & TypeName(CInt(1) / CInt(2)) & " " & _
        CCur("922337203685477.5807") & " " & TypeName(CCur("0.1") * 3) & " " & (CCur("0.1") * 3)
    x = CCur("922337203685477.5807") + CCur(0.0001)
    text = text & " " & Err.Number
    Err.Clear
    NoSuchRoutine 1
    text = text & "; " & Err.Number & " " & Err.Description
    ShowInfo text, "Numbers"
End Sub
)vbs";

const char* const cCatchJs = R"js(function Main() {
    var text = "none";
    try { ReverseList(5); } catch (e) { text = "caught " + e.message; }
    ShowInfo(text, "JScript");
}
)js";

const char* const cCatchPas = R"pas(procedure Main;
var text;
begin
    text := 'none';
    try ReverseList(5); except text := 'caught'; end;
    ShowInfo(text, 'DelphiScript');
end;
)pas";

// A gradient a script makes: its stops kept ascending, found, removed and sorted; a
// position past 100 refused. The LED glyph pair of a check style, an unknown style refused.
const char* const cGradientPas = R"pas(procedure Main;
var g, b, text;
begin
    g := TXPGradient.Create(nil);
    g.InsertColorStop(50, clRed);
    g.InsertColorStop(10, clBlue);
    g.InsertColorStop(90, clGreen);
    g.InsertColorStop(50, clYellow);
    text := IntToStr(g.Count) + ' ' + IntToStr(g.FindColorStopIndex(20)) + ' ' + IntToStr(g.FindColorStopIndex(95));
    g.RemoveColorStop(50);
    g.RemoveColorStop(51);
    g.SortColorStops;
    text := text + ' ' + IntToStr(g.Count) + ' ' + IntToStr(g.FindColorStopIndex(50));
    try g.InsertColorStop(101, clRed); except text := text + ' refused'; end;
    g.Free;
    b := GetInstrumentCheckBitmap(1, 0);
    text := text + '; glyphs ' + IntToStr(b.Width) + 'x' + IntToStr(b.Height);
    try GetInstrumentCheckBitmap(99, 0); except text := text + ' refused'; end;
    ShowInfo(text, 'Gradient');
end;
)pas";

} // namespace host_vbscript_project

using namespace host_vbscript_project;

TEST(HostVbScriptProjectChild, DISABLED_ClassesRegExpAndDatesRunInAScriptProject) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("vbsproject"));
    testing_support::WriteFile(dir + QStringLiteral("/Orders.vbs"), cUnit);
    const QString project = dir + QStringLiteral("/Orders.PrjScr");
    testing_support::WriteFile(project,
                               "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Orders.vbs\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Orders>Main"));
    EXPECT_EQ(
        dialogs.Shown.join(u'|').toStdString(),
        "Orders: order ann x3 err 5; 15.01 at 4; 01.02 at 21; Saturday, February 28, 2026 Saturday 58 Feb; 6 "
        "Nothing True False True; Date Double 3/1/2026");

    // MsgBox and InputBox are the host's boxes: the message box answered with OK, the input
    // box with a name typed over its default.
    dialogs.Shown.clear();
    QString prompted;
    testing_support::TWhenWindowShows typist(
        [](QWidget& window) { return qobject_cast<QInputDialog*>(&window); },
        [&](QWidget& window) {
            auto& box = static_cast<QInputDialog&>(window);
            prompted = box.windowTitle() + u": "_qs + box.labelText() + u" ["_qs + box.textValue() + u']';
            box.setTextValue(u"bob"_qs);
            box.accept();
        });
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Orders>Ask"));
    EXPECT_EQ(prompted.toStdString(), "Orders: Customer? [ann]");
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), "Orders: Ship now?|VBScript: 1 True bob");
}

TEST(HostVbScriptProjectRun, RackmereRunsAVbScriptUnitWithClassesRegExpAndDates) {
    host_driver::RunChildScenario(
        QStringLiteral("HostVbScriptProjectChild.DISABLED_ClassesRegExpAndDatesRunInAScriptProject"),
        QString());
}

TEST(HostVbScriptProjectChild, DISABLED_SubtypesAndABoundRoutinesFailureInScriptProjects) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("vbsnumbers"));
    testing_support::WriteFile(dir + QStringLiteral("/Numbers.vbs"), cNumbers);
    testing_support::WriteFile(dir + QStringLiteral("/Catch.js"), cCatchJs);
    testing_support::WriteFile(dir + QStringLiteral("/Catch.pas"), cCatchPas);
    testing_support::WriteFile(dir + QStringLiteral("/Gradient.pas"), cGradientPas);
    const QString project = dir + QStringLiteral("/Numbers.PrjScr");
    testing_support::WriteFile(
        project, "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Numbers.vbs\r\n\r\n"
                 "[Document2]\r\nDocumentPath=Catch.js\r\n\r\n"
                 "[Document3]\r\nDocumentPath=Catch.pas\r\n\r\n[Document4]\r\nDocumentPath=Gradient.pas\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Numbers>Main"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Catch.js>Main"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Catch.pas>Main"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Gradient.pas>Main"));
    EXPECT_EQ(
        dialogs.Shown.join(u'|').toStdString(),
        "Numbers: Integer Long Long Integer 17 Single Currency 1.2346 Double; 6; 1000 ReverseList needs a "
        "string list; True True; Double 5 Single Double 922337203685477.5807 Currency 0.3 6; 13 Type "
        "mismatch: "
        "'NoSuchRoutine'|JScript: caught ReverseList needs a string list|DelphiScript: caught|"
        "Gradient: 3 1 3 2 1 refused; glyphs 26x13 refused");
}

TEST(HostVbScriptProjectRun, RackmereKeepsSubtypesAndCatchesABoundRoutinesFailure) {
    host_driver::RunChildScenario(
        QStringLiteral("HostVbScriptProjectChild.DISABLED_SubtypesAndABoundRoutinesFailureInScriptProjects"),
        QString());
}
