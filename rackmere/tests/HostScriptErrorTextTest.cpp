// What a user reads when a built-in routine fails in a script run by the running program: the
// error box names the failure as the run-time library does ("EConvertError" for a text that
// is no number, "EStringListError" for a list index, "EInOutError" for a file), never a class
// of the interpreter's own making, in each language; a script's own except block reads the
// same. Run in a child process, so that the host's modules are loaded by this run
// alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFileInfo>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"

namespace {

// The marker of the line where a run failed, in the script editor's margin.
constexpr int cErrorMarker = 1 << 3;

struct TErrorCase {
    const char* File;
    const char* Text;
    const char* Shown; // what the box must hold
    int Line = -1;     // the 0-based line the editor marks, if it keeps a mark
};

const TErrorCase cErrorCases[] = {
    {"Convert.pas", "procedure Main;\nvar I;\nbegin\n  I := StrToInt('xyz');\nend;\n",
     "EConvertError\r\n'xyz' is not a valid integer value"},
    {"List.pas",
     "procedure Main;\nvar L;\nbegin\n  L := TStringList.Create;\n  L.Add('a');\n  L.Delete(5);\nend;\n",
     "EStringListError\r\nList index out of bounds (5)"},
    {"Missing.pas",
     "procedure Main;\nvar F;\nbegin\n  AssignFile(F, '/nonexistent/x.txt');\n  Reset(F);\nend;\n",
     "EInOutError\r\nFile not found"},
    {"Range.pas", "procedure Main;\nvar S;\nbegin\n  S := MkSet(300);\nend;\n",
     "ERangeError\r\nSet element 300 is outside 0..255"},
    {"List.vbs", "Sub Main\n  Set L = CreateObject(TStringList)\n  L.Add \"a\"\n  L.Delete 5\nEnd Sub\n",
     "List index out of bounds (5)"},
    {"Range.vbs", "Sub Main\n  S = MkSet(300)\nEnd Sub\n", "Set element 300 is outside 0..255"},
    {"Range.js", "function Main() {\n  var s = MkSet(300);\n}\n", "Set element 300 is outside 0..255"},
    // A member an object lacks (a misspelt property) is an error in each language, not a value.
    {"Member.vbs", "Sub Main\n  Set L = CreateObject(TStringList)\n  c = L.Cuont\nEnd Sub\n",
     "Object doesn't support this property or method"},
    {"Member.js", "function Main() {\n  var l = CreateObject(TStringList);\n  var c = l.Cuont;\n}\n",
     "Object doesn't support this property or method: Cuont"},
    // Tcl's own commands fail with Tcl's own words.
    {"Div.tcl", "set x 1\nset y [expr {$x / 0}]\n", "divide by zero"},
};

// A script's own except block reads the class and the message, as the box shows them.
const char* const cCaught = R"(procedure Main;
var F;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  try
    StrToInt('xyz');
  except
    Write(F, ExceptionMessage);
  end;
  CloseFile(F);
end;
)";

} // namespace

TEST(HostScriptErrorTextChild, DISABLED_ABuiltInRoutinesErrorReadsAsTheLibrarysClass) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("errortext"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    for (const TErrorCase& c : cErrorCases) {
        SCOPED_TRACE(c.File);
        const QString file = testing_support::WriteFile(folder + u'/' + QLatin1String(c.File), c.Text);
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
        const QString shown = dialogs.Shown.join(u'|');
        EXPECT_TRUE(shown.contains(QLatin1String(c.Shown))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("EScript"))) << shown.toStdString();
        dialogs.Shown.clear();
    }
    // A pipe named as the script is refused with the reason, not waited on.
    const QString pipe = folder + QStringLiteral("/Pipe.pas");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(pipe));
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.Shown[0].startsWith(QStringLiteral("Error: Cannot open file \"%1\". ").arg(pipe)))
        << dialogs.Shown[0].toStdString();
    dialogs.Shown.clear();
    const QString out = folder + QStringLiteral("/caught.txt");
    const QString file = testing_support::WriteFile(folder + QStringLiteral("/Caught.pas"),
                                                    QString::fromLatin1(cCaught).arg(out).toUtf8());
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(testing_support::ReadFile(out).toStdString(),
              "EConvertError\r\n'xyz' is not a valid integer value");
}

// The same failures in script units the workspace holds, in each language: the run's box
// holds the library's message alone, and the editor marks the line of the call that failed
// (a JScript error raised by a routine of the program at the script's line, not inside the
// program's bridge).
TEST(HostScriptErrorTextChild, DISABLED_AProjectUnitsErrorReadsAsTheLibrarysMessage) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("errorunits"));
    const TErrorCase units[] = {
        {"ConvertP.pas", "procedure Main;\nvar I;\nbegin\n  I := StrToInt('xyz');\nend;\n",
         "Error: 'xyz' is not a valid integer value"},
        {"ListV.vbs", "Sub Main\n  Set L = CreateObject(TStringList)\n  L.Delete 5\nEnd Sub\n",
         "Error: List index out of bounds (5)", 2},
        {"RangeJ.js", "function Main() {\n  var s = MkSet(300);\n}\n",
         "Error: Set element 300 is outside 0..255", 1},
        {"ListJ.js", "function Main() {\n  var L = CreateObject(TStringList);\n  L.Delete(5);\n}\n",
         "Error: List index out of bounds (5)", 2},
        {"ConvB.bas", "Sub Main\n  i = CInt(\"xyz\")\nEnd Sub\n", "Error: Type mismatch", 1},
        {"ListB.bas", "Sub Main\n  Set L = CreateObject(TStringList)\n  L.Delete 5\nEnd Sub\n",
         "Error: List index out of bounds (5)", 2},
    };
    QStringList files;
    for (const auto& u : units)
        files << testing_support::WriteFile(dir + u'/' + QLatin1String(u.File), u.Text);
    host_driver::TWorkspaceHost host(files);
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    ASSERT_TRUE(debugger);
    for (const auto& u : units) {
        SCOPED_TRACE(u.File);
        {
            // A run that stops at its error in the editor is ended there, as the user would.
            testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, {[&] { debugger->Stop(); }});
            host.Send(
                "Quillrun:RunScript",
                QStringLiteral("ProcName=%1>Main").arg(QFileInfo(QLatin1String(u.File)).completeBaseName()));
        }
        EXPECT_EQ(dialogs.Shown, QStringList{QLatin1String(u.Shown)});
        dialogs.Shown.clear();
        QList<int> marked;
        if (QsciScintilla* editor = host_panels::ShownEditorOf(QLatin1String(u.File)))
            for (int line = 0; line < editor->lines(); ++line)
                if (editor->markersAtLine(line) & cErrorMarker) marked << line;
        // A DelphiScript unit shows its line while paused at it; the others keep the mark.
        EXPECT_EQ(marked, u.Line < 0 ? QList<int>() : QList<int>{u.Line});
    }
}

TEST(HostScriptErrorTextRun, AProjectUnitsErrorReadsAsTheLibrarysMessage) {
    host_driver::RunChildScenario(
        u"HostScriptErrorTextChild.DISABLED_AProjectUnitsErrorReadsAsTheLibrarysMessage"_qs, QString());
}

TEST(HostScriptErrorTextRun, ABuiltInRoutinesErrorReadsAsTheLibrarysClass) {
    host_driver::RunChildScenario(
        u"HostScriptErrorTextChild.DISABLED_ABuiltInRoutinesErrorReadsAsTheLibrarysClass"_qs, QString());
}

// A project's "Run As Program Here" runs its unit through a scripter of its own, whose box
// names the source, the message, the file and the place, and asks whether to go on: in
// DelphiScript, VBScript and JScript alike.
TEST(HostScriptErrorTextChild, DISABLED_RunAsProgramHereAsksToContinueWithTheLibrarysClass) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("errorhere"));
    const TErrorCase cases[] = {
        {"Convert.pas", "var I;\nbegin\n  I := StrToInt('xyz');\nend.\n",
         "EConvertError\r\n'xyz' is not a valid integer value\r\nFile : %1\r\n at Line:3, Char:23. "},
        {"List.js", "var L = CreateObject(TStringList);\nL.Delete(5);\n",
         "EStringListError\r\nList index out of bounds (5)\r\nFile : %1\r\n at Line:2, Char:1. "},
        {"List.vbs", "Set L = CreateObject(TStringList)\nL.Delete 5\n",
         "EStringListError\r\nList index out of bounds (5)\r\nFile : %1\r\n at Line:2, Char:1. "},
    };
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.File);
        const QString unit = testing_support::WriteFile(dir + u'/' + QLatin1String(c.File), c.Text);
        const QString project = host_driver::WriteScriptProject(unit + QStringLiteral(".PrjScr"), {unit});
        host_driver::TWorkspaceHost host({project});
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunVerb", QStringLiteral("Verb=Run.InternalRun|ProjectName=%1").arg(project));
        ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();
        // Captioned with the application's title.
        EXPECT_EQ(dialogs.Shown[0].section(u':', 1), u' ' + QString::fromLatin1(c.Shown).arg(unit) +
                                                         QStringLiteral("\r\n\r\nContinue execution?"))
            << dialogs.Shown[0].toStdString();
    }
}

TEST(HostScriptErrorTextRun, RunAsProgramHereAsksToContinueWithTheLibrarysClass) {
    host_driver::RunChildScenario(
        u"HostScriptErrorTextChild.DISABLED_RunAsProgramHereAsksToContinueWithTheLibrarysClass"_qs,
        QString());
}
