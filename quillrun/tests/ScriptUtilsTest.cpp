// The scripting helpers: run parameters, stored start procedures, script file names, where
// script texts come from, the routines a script lists and the debugger's value texts.
#include <gtest/gtest.h>

#include <QPushButton>

#include "quillrun/ScriptUtils.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

using namespace quillrun;
using namespace testing_support;

namespace {

// An invalid QVariant marks a place no parameter filled. It is written as "<empty>" so that it
// cannot be confused with an empty string.
QStringList Texts(const TOleVariantArray& Params) {
    QStringList texts;
    for (const QVariant& v : Params)
        texts << (v.isValid() ? v.toString() : QStringLiteral("<empty>"));
    return texts;
}

} // namespace

TEST(ScriptHelpers, RunParametersFillTheirNumberedPlaces) {
    // The highest number sets the length: "Param2=x" gives two places, the first one empty. The
    // third case shows that "param1" in lower case is not taken as a parameter and, like other
    // names, is skipped without a message. In the last case 0, X and -2 each bring one message,
    // while Param1=b is still taken.
    const struct {
        const char* Text;
        QStringList Params;
        int Errors;
    } cases[] = {
        {"Param1=a|Param3=c", {"a", "<empty>", "c"}, 0},
        {"Param2=x", {"<empty>", "x"}, 0},
        {"param1=a|ProcName=P|Other=1", {}, 0},
        {"Param0=a|Param1=b|ParamX=c|Param-2=d", {"b"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        DialogAnswers answers(mrOk);
        // The array starts with a value in it, so the third case, which expects no parameters at
        // all, also shows that old contents are dropped.
        TOleVariantArray params{QVariant(1)};
        ParseScriptParameters(QString::fromLatin1(c.Text), params);
        EXPECT_EQ(Texts(params), c.Params);
        ASSERT_EQ(int(answers.Asked.size()), c.Errors);
        for (const auto& asked : answers.Asked)
            EXPECT_EQ(asked.Msg, u"Parameter index should be greater then zero."_qs);
    }
}

TEST(ScriptHelpers, SameScriptFileNameCompletesEachNameFromTheOther) {
    // A folder or extension missing from one name is taken from the other, so "Unit1" equals
    // "/S/Unit1.pas". Parts that both names have must agree, apart from letter case, slash
    // direction and a drive letter: /S and /T differ, and so do .vbs and .pas.
    const struct {
        const char* A;
        const char* B;
        bool Same;
    } cases[] = {
        {"Unit1", "/S/Unit1.pas", true},         {"/S/Unit1.pas", "Unit1", true},
        {"unit1.PAS", "/S/Unit1.pas", true},     {"C:\\S\\Unit1.pas", "/S/Unit1.pas", true},
        {"/S/Unit1.pas", "/T/Unit1.pas", false}, {"Unit1.vbs", "/S/Unit1.pas", false},
        {"Unit2", "/S/Unit1.pas", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameScriptFileName(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Same)
            << c.A << " " << c.B;
}

TEST(ScriptHelpers, FileKindsGoByExtensionWhateverTheCase) {
    EXPECT_TRUE(IsScriptFile(u"/a/b.PAS"_qs));
    EXPECT_TRUE(IsScriptFile(u"/a/b.tcl"_qs));
    // The extension belongs to the last part of the path; a folder named "a.pas" does not make its
    // file a script.
    EXPECT_FALSE(IsScriptFile(u"/a.pas/b"_qs));
    EXPECT_TRUE(IsFormScriptFile(u"x.Js"_qs));
    // Being a script is not enough to have a form: .tcl passes the check for scripts above but not
    // this one.
    EXPECT_FALSE(IsFormScriptFile(u"x.bas"_qs));
    EXPECT_FALSE(IsFormScriptFile(u"x.tcl"_qs));
    EXPECT_EQ(GetFormFileName(u"/p/Main.pas"_qs), u"/p/Main.dfm"_qs);
    // The drive letter is dropped and each backslash becomes a slash, so a path written on Windows
    // can be looked up here.
    EXPECT_EQ(LocalPath(u"C:\\P\\Scripts\\Main.pas"_qs), u"/P/Scripts/Main.pas"_qs);
}

class StartProcedures : public ::testing::Test {
protected:
    void SetUp() override { rt_workspace_testing::SetWorkspaceOverride(Workspace); }
    void TearDown() override { rt_workspace_testing::SetWorkspaceOverride(nullptr); }
    // Stores the text as the project's start procedure and reads it back through
    // GetProjectStartProcedure. The module is the return value, the procedure comes back in Proc,
    // and whether it was found stays in Found for the test to check. Each call replaces the text
    // stored before.
    QString Resolve(const QString& Stored, QString& Proc) {
        Project.Options().AddExternalParameter(u"Quillrun"_qs, u"StartProcName"_qs, Stored);
        QString module;
        Found = GetProjectStartProcedure(Project.DM_ProjectFullPath(), module, Proc);
        return module;
    }
    InterfacePtr<TFakeWorkspace> Workspace{new TFakeWorkspace};
    QString Dir = MakeTempDir();
    // Members are initialised in the order they are declared, so Workspace and Dir have to stay
    // above this line, which uses both. Main.pas is only named as a document here; no file is
    // written for it.
    TFakeProject& Project = Workspace->AddProject(Dir + u"/P.prj"_qs, {Dir + u"/Scripts/Main.pas"_qs});
    bool Found = false;
};

// Stored modules are relative to the project, written with "\" where they were made on
// another system; the module keeps its letter case.
TEST_F(StartProcedures, StoredModulesResolveBesideTheProject) {
    QString proc;
    EXPECT_EQ(Resolve(u"Scripts\\Main.pas>Run"_qs, proc), Dir + u"/Scripts/Main.pas"_qs);
    EXPECT_TRUE(Found);
    EXPECT_EQ(proc, u"Run"_qs);

    // Not a document of the project and not on disk: not found, but still resolved.
    EXPECT_EQ(Resolve(u"Main.pas>Run"_qs, proc), Dir + u"/Main.pas"_qs);
    EXPECT_FALSE(Found);
    // The stored text is the same as before; only the file on disk is new, and that alone turns
    // the answer into found.
    WriteFile(Dir + u"/Main.pas"_qs, "begin end.");
    Resolve(u"Main.pas>Run"_qs, proc);
    EXPECT_TRUE(Found);

    // With no ">" the whole text is the module. The procedure still held Run from the call before,
    // so the next check shows that it is emptied.
    EXPECT_EQ(Resolve(u"Scripts/Main.pas"_qs, proc), Dir + u"/Scripts/Main.pas"_qs);
    EXPECT_TRUE(proc.isEmpty());

    // Storing does the reverse of resolving: the project's folder is cut off the module's path,
    // the slashes stay forward, and ">" joins the procedure to it.
    SetProjectStartProcedure(Project.DM_ProjectFullPath(), Dir + u"/Scripts/Main.pas"_qs, u"Go"_qs);
    EXPECT_EQ(Project.Options().GetExternalParameterValue(u"Quillrun"_qs, u"StartProcName"_qs, {}),
              u"Scripts/Main.pas>Go"_qs);
    QString module;
    EXPECT_FALSE(GetProjectStartProcedure(u"/not/open.prj"_qs, module, proc));
    EXPECT_TRUE(module.isEmpty() && proc.isEmpty());
}

TEST(ScriptHelpers, ScriptTextComesFromTheOpenEditorElseTheDisk) {
    TFakeScriptHost host;
    const QString dir = MakeTempDir();
    const QString file = WriteFile(dir + u"/Unit1.pas"_qs, "begin end.");
    WriteFile(dir + u"/Unit1.dfm"_qs, "object Form1: TForm1 end");
    EXPECT_EQ(GetScriptText(file), u"begin end."_qs);
    EXPECT_EQ(GetFormText(file), u"object Form1: TForm1 end"_qs);
    // The open document's texts differ from those on disk, so the next two checks can tell which
    // source was read. The files themselves are unchanged.
    host.Client.OpenDocument(file, u"unsaved"_qs, u"form unsaved"_qs);
    EXPECT_EQ(GetScriptText(file), u"unsaved"_qs);
    EXPECT_EQ(GetFormText(file), u"form unsaved"_qs);
    // A script without a form gives an empty text, whereas a missing script, checked next, throws.
    EXPECT_TRUE(GetFormText(dir + u"/Other.bas"_qs).isEmpty());
    EXPECT_THROW(GetScriptText(dir + u"/Missing.pas"_qs), EFileError);
}

TEST(ScriptHelpers, ProceduresListedByTheirSignature) {
    const QString text = uR"(unit Unit1;
interface
type TProc = procedure of object;
implementation
procedure Run;
begin end;
procedure TForm1.Button1Click(Sender: TObject);
begin end;
procedure Generate(Parameters : String);
begin end;
function Configure(Parameters: string): String;
begin end;
function Answer: Integer;
begin end;
procedure Run; // twice: listed once
begin end;
procedure Form.Show();
begin end;
end.)"_qs;
    // Object takes procedures without parameters, and the empty brackets of Form.Show() count as
    // none. Generate and Configure both want the one String parameter, the first as a procedure
    // and the second as a function. Answer and Button1Click fit none of these and appear only
    // under All. The type declared as "procedure of object" is never listed.
    const struct {
        TProcKind Kind;
        QStringList Names;
    } cases[] = {
        {TProcKind::Object, {"Form.Show", "Run"}},
        {TProcKind::Generate, {"Generate"}},
        {TProcKind::Configure, {"Configure"}},
        {TProcKind::All, {"Answer", "Configure", "Form.Show", "Generate", "Run", "TForm1.Button1Click"}},
    };
    for (const auto& c : cases) {
        TStringList names;
        ListScriptProcedures(u"/s/Unit1.pas"_qs, text, names, c.Kind);
        EXPECT_EQ(names.ToStringList(), c.Names) << int(c.Kind);
    }
    TStringList none;
    // The file name's extension decides how the text is read: the same text under a .tcl name
    // lists nothing.
    ListScriptProcedures(u"/s/Unit1.tcl"_qs, text, none, TProcKind::All);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ScriptHelpers, DisplayTexts) {
    const TScriptArray row1{TScriptValue(u"a"_qs), TScriptValue(u"b"_qs), TScriptValue(u"c'd"_qs)};
    const TScriptArray row2{TScriptValue(1), TScriptValue(2.5), TScriptValue(true)};
    const TScriptValue matrix(TScriptArray{TScriptValue(row1), TScriptValue(row2)});
    // A quote inside a string is doubled, so c'd is shown as 'c''d'. Numbers and True stand
    // without quotes, and each inner array gets its own brackets.
    EXPECT_EQ(VariantToDisplayText(matrix, u'\'', true), u"[['a', 'b', 'c''d'], [1, 2.5, True]]"_qs);
    EXPECT_EQ(VariantToDisplayText(TScriptValue::Null(), u'\'', true), u"Null"_qs);
    EXPECT_EQ(VariantToDisplayText(TScriptValue(u"x"_qs), u'"', true), u"\"x\""_qs);
    EXPECT_EQ(ObjectToDisplayText(nullptr, u'\''), u"Nil"_qs);
}

// An object shows its class and its properties.
TEST(ScriptHelpers, ObjectDisplayText) {
    RegisterStandardComponents();
    QPushButton button;
    button.setObjectName(u"Button1"_qs);
    TComponentAdapter* adapter = ScriptableOf(&button);
    ASSERT_TRUE(adapter);
    const QString text = VariantToDisplayText(ObjectToVariant(adapter), u'\'', true);
    // The class name is asked of the adapter instead of being written out, so the test holds
    // whatever name the class is registered under.
    EXPECT_TRUE(text.startsWith(adapter->ScriptClass()->ClassName() + u" (Name: 'Button1'"_qs))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(u')')) << text.toStdString();
    // With the last argument false the object is not opened up, and a fixed word stands in for its
    // class and properties.
    EXPECT_EQ(VariantToDisplayText(ObjectToVariant(adapter), u'\'', false), u"(Object)"_qs);
}

// A comment line ended by CR LF (a file written on Windows) hides no routine after it.
TEST(ScriptHelpers, RoutinesAfterACommentOfACrLfFile) {
    // If the end of the comment were missed, Sub Main would count as part of it and the list would
    // be empty. The last case ends its lines with CR alone, so a search for LF would run through
    // to the end of the text.
    const struct {
        const char* File;
        QString Text;
    } cases[] = {
        {"/s/U.bas", u"'$INCLUDE common.bas\r\nSub Main\r\n  x = 1\r\nEnd Sub\r\n"_qs},
        {"/s/U.vbs", u"Rem notes\r\nSub Main\r\nEnd Sub\r\n"_qs},
        {"/s/U.js", u"// notes\r\nfunction Main() {\r\n}\r\n"_qs},
        {"/s/U.vbs", u"' old Mac ends\rSub Main\rEnd Sub\r"_qs},
    };
    for (const auto& c : cases) {
        TStringList names;
        ListScriptProcedures(QLatin1String(c.File), c.Text, names, TProcKind::All);
        EXPECT_EQ(names.ToStringList(), QStringList{u"Main"_qs}) << c.Text.toStdString();
    }
}
