// Scripts that recurse without end, run from a script project in the running program while
// a document is open with an edit not saved: a Class_Initialize making an object of its
// class, a Class_Terminate doing the same, a member calling itself through Me, a property
// reading itself and a Function recursing through Eval. Each ends as VBScript's error 28
// "Out of stack space", said at once; the program runs on (a class of 70,000 methods and
// 80,000 routines of ExecuteGlobal each answer as their own, a later script shows its box)
// and the document is still unsaved, its text as it was edited. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/TestSupport.h"

namespace host_script_recursion {

const char* const cUnit = R"vbs(Class Maker
    Private Sub Class_Initialize
        Dim k
        Set k = New Maker
    End Sub
End Class

Class Ender
    Private Sub Class_Terminate
        Dim t
        Set t = New Ender
    End Sub
End Class

Class Caller
    Sub M
        Me.M
    End Sub
    Property Get P
        P = Me.P
    End Property
End Class

Function F(n)
    Set F = Eval("F(n+1)")
End Function

Sub InInitialize
    Dim o
    Set o = New Maker
End Sub

Sub InTerminate
    Dim o
    Set o = New Ender
    Set o = Nothing
    o = 1
    o = 2
End Sub

Sub InMember
    Dim o
    Set o = New Caller
    o.M
End Sub

Sub InProperty
    Dim o, v
    Set o = New Caller
    v = o.P
End Sub

Sub InEval
    Dim v
    Set v = F(1)
End Sub

Sub Caught
    Dim o
    Set o = New Caller
    On Error Resume Next
    o.M
    ShowInfo "caught " & Err.Number & " " & Err.Description, "Recursion"
End Sub

' A class of 70,000 methods and 80,000 Functions given to ExecuteGlobal in one text: every
' 997th of each called by its name, and the last.
Sub ManyMembers
    Dim parts(), i, o, wrong
    ReDim parts(69999)
    For i = 0 To 69999
        parts(i) = "Function f" & i & "()" & vbCrLf & "f" & i & " = " & i & vbCrLf & "End Function"
    Next
    ExecuteGlobal "Class Big" & vbCrLf & Join(parts, vbCrLf) & vbCrLf & "End Class"
    Set o = New Big
    wrong = 0
    For i = 0 To 69999 Step 997
        If Eval("o.f" & i & "()") <> i Then wrong = wrong + 1
    Next
    ReDim parts(79999)
    For i = 0 To 79999
        parts(i) = "Function s" & i & "()" & vbCrLf & "s" & i & " = " & i & vbCrLf & "End Function"
    Next
    ExecuteGlobal Join(parts, vbCrLf)
    For i = 0 To 79999 Step 997
        If Eval("s" & i & "()") <> i Then wrong = wrong + 1
    Next
    ShowInfo o.f69999() & " " & Eval("s79999()") & " wrong " & wrong, "Recursion"
End Sub

Sub Undefined
    NoSuchRoutine 1
End Sub

Sub StillRunning
    ShowInfo "still running", "Recursion"
End Sub
)vbs";

} // namespace host_script_recursion

using namespace host_script_recursion;

TEST(HostScriptRecursionChild, DISABLED_RecursionEndsAsAnErrorAndTheProgramAndItsDocumentLiveOn) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("recursion"));
    testing_support::WriteFile(dir + QStringLiteral("/Recursion.vbs"), cUnit);
    const QString notes = dir + QStringLiteral("/Notes.vhd");
    testing_support::WriteFile(notes, "-- notes\n");
    const QString project = dir + QStringLiteral("/Recursion.PrjScr");
    testing_support::WriteFile(
        project, "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Recursion.vbs\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    // A document with an edit not saved.
    host.Send("TEXTEDIT:CrossProbeNotify",
              QStringLiteral("TargetFilename=%1|FocusWindows=True|Kind=Position|LineNumber=1|ColumnNumber=1|"
                             "SelectionLength=0")
                  .arg(notes));
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Notes.vhd"));
    ASSERT_TRUE(editor) << dialogs.Shown.join(u'\n').toStdString();
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(notes);
    ASSERT_TRUE(document);
    editor->setCursorPosition(1, 0);
    editor->insert(QStringLiteral("-- not saved\n"));
    ASSERT_TRUE(document->GetModified());
    const QString edited = editor->text();

    for (const char* routine : {"InInitialize", "InTerminate", "InMember", "InProperty", "InEval"}) {
        SCOPED_TRACE(routine);
        dialogs.Shown.clear();
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Recursion>%1").arg(QLatin1String(routine)));
        // Said while the run command is handled, before it answers.
        EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), "Error: Out of stack space (VBScript error 28)");
    }
    // A routine nothing defines is said as the type mismatch it is.
    dialogs.Shown.clear();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Recursion>Undefined"));
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), "Error: Type mismatch: 'NoSuchRoutine'");
    dialogs.Shown.clear();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Recursion>Caught"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Recursion>ManyMembers"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Recursion>StillRunning"));
    EXPECT_EQ(
        dialogs.Shown.join(u'|').toStdString(),
        "Recursion: caught 28 Out of stack space|Recursion: 69999 79999 wrong 0|Recursion: still running");

    EXPECT_TRUE(document->GetModified()) << "the edit is still to save";
    EXPECT_EQ(editor->text(), edited);
    EXPECT_EQ(testing_support::ReadFile(notes), QByteArray("-- notes\n")) << "nothing saved the document";
}

TEST(HostScriptRecursionRun, RackmereSaysARunawayRecursionAndKeepsTheUnsavedDocument) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostScriptRecursionChild.DISABLED_RecursionEndsAsAnErrorAndTheProgramAndItsDocumentLiveOn"),
        QString());
}
