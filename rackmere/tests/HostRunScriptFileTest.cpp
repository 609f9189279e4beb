// Script files run by the scripting plug-in's "RunScriptFile" process in the running program:
// each file on the engine of its language, chosen by its extension, with the procedure and
// parameters asked for, though no project holds it; a DelphiScript file as before; a file of
// no language refused with a box that says why. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/EncodedScriptWriter.h"
#include "testing/TestSupport.h"

namespace host_run_script_file {

struct TFileCase {
    const char* File;
    const char* Text; // none: the encoded VBScript below
    const char* Parameters;
    const char* Shown;
};

// Each script shows what only its own language computes so: VBScript's Mod and Len,
// JScript's shift and method calls.
const TFileCase cFiles[] = {
    {"Report.vbs", "Sub Main(P)\n  ShowInfo \"vbs \" & UCase(P) & \" \" & (7 Mod 4) & Len(\"zzz\"), \"Report\"\nEnd Sub\n",
     "|ProcName=Main|Param1=ab", "Report: vbs AB 33"},
    {"Report.js", "function Main(p) {\n  ShowInfo('js ' + p.toUpperCase() + ' ' + (7 >> 1) + [1, 2].join('-'), 'Report');\n}\n",
     "|ProcName=Main|Param1=cd", "Report: js CD 31-2"},
    {"Report.vbe", nullptr, "|ProcName=Main", "Report: vbe 42"},
    {"Report.pas", "procedure Main(P);\nbegin\n  ShowInfo('pas ' + UpperCase(P) + ' ' + IntToStr(7 div 2), 'Report');\nend;\n",
     "|ProcName=Main|Param1=ef", "Report: pas EF 3"},
};

} // namespace host_run_script_file

using namespace host_run_script_file;

TEST(HostRunScriptFileChild, DISABLED_EachFileRunsInItsLanguage) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("scriptfiles"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    for (const TFileCase& c : cFiles) {
        SCOPED_TRACE(c.File);
        const QString file = folder + u'/' + QLatin1String(c.File);
        if (c.Text)
            testing_support::WriteFile(file, c.Text);
        else
            testing_support::WriteFile(
                file, testing_support::EncodeScript(
                          QStringLiteral("Sub Main\r\n  ShowInfo \"vbe \" & 6 * 7, \"Report\"\r\nEnd Sub\r\n"))
                          .toUtf8());
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + file + QLatin1String(c.Parameters));
        EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), c.Shown);
        dialogs.Shown.clear();
    }

    const QString text = testing_support::WriteFile(folder + QStringLiteral("/Notes.txt"), "ShowInfo 'no'\n");
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + text);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.Shown[0].contains(
        QStringLiteral("Cannot run \"%1\": no scripting language runs files of the extension \".txt\".").arg(text)))
        << dialogs.Shown[0].toStdString();
}

TEST(HostRunScriptFileRun, RackmereRunsScriptFilesInTheirLanguages) {
    host_driver::RunChildScenario(QStringLiteral("HostRunScriptFileChild.DISABLED_EachFileRunsInItsLanguage"),
                                  QString());
}
