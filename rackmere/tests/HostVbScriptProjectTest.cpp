// A VBScript unit of a script project run in the running program: a class with a private
// field, a property read and written and a default function, objects made with New,
// RegExp with its matches and sub-matches, the date functions, a Function that ExecuteGlobal
// makes and Execute calls with the routine's variables, Nothing apart from Empty and the Date
// subtype; MsgBox and InputBox as the host's boxes. What the script shows is checked whole. Run in a child
// process, so that the host's modules are loaded by this run alone.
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
