// The library units' conformance script as the program runs it: the scripting plug-in runs
// the unit of a script project with its process, and every call of the library manager,
// the device sheet and model type managers and the models reaches the library module the
// program has loaded (its stand-in) and answers from its data; a call the module does not
// answer ends the run at its line, the user told which call of which module. The
// configurator module is not installed, which the run reports. Without the library module
// a script handles the failing call in its own except block and runs on.
#include <gtest/gtest.h>

#include <QDir>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/PublishedUnitNames.h"
#include "testing/Screenshot.h"

using namespace script_host;

TEST(HostLibraryScriptConformance, EveryLibraryCallReachesTheLoadedLibraryModule) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("library-conformance"));
    const QString report = dir + QStringLiteral("/report.txt");
    QString source = QString::fromUtf8(
        testing_support::ReadFile(QStringLiteral(SCRIPT_CONFORMANCE_DIR "/LibraryUnitsConformance.pas")));
    ASSERT_TRUE(source.contains(QStringLiteral("  ReportFile = '';")));
    source.replace(QStringLiteral("  ReportFile = '';"), QStringLiteral("  ReportFile = %1;").arg(Quoted(report)));
    source.replace(QStringLiteral("  WorkDir = '';"), QStringLiteral("  WorkDir = %1;").arg(Quoted(dir)));
    const QString script = Write(dir + QStringLiteral("/LibraryConformance.pas"), source);

    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    shelvane.SetLibraryData(QStringLiteral("component|%1/Parts.IntLib|RES|/lib/Res.SchLib|R0805|/lib/Footprints.PcbLib|\n"
                                           "parameter|%1/Parts.IntLib|RES|Value|10k\n"
                                           "model|%1/Parts.IntLib|RES|SIM|RESSIM\n"
                                           "available|%1/Parts.IntLib\navailable|/lib/Parts.DbLib\n"
                                           "sheet|Cpu.SchDoc|/sheets/Cpu.SchDoc\nitem|0|Vault|DI-1|/sheets/Cpu.SchDoc||\n"
                                           "browse|/lib/Res.SchLib|RES\n"
                                           "datafile|3|%1/Parts.IntLib|R0805|PCBLIB|/lib/src/Footprints.PcbLib|"
                                           "/lib/Footprints.PcbLib\n"
                                           "answer|GetWorkingFileNameFromCacheFileName|/cache/a.SchLib|/work/a.SchLib\n"
                                           "answer|GetCachedFullFilePathFromExplicitFileName|repo://x|a.SchLib|"
                                           "/cache/a.SchLib\n"
                                           "answer|GetFirstLibraryFullPathForLibRef|/lib|RES|SchLib|/lib/Res.SchLib\n"
                                           "answer|GetDatabaseModelFullLibPath|/lib/Parts.DbLib|Res.SchLib|RES|SCHLIB|"
                                           "/lib/Res.SchLib\n")
                                .arg(dir)
                                .toUtf8()
                                .constData());
    TBoxReader boxes;
    boxes.OnBox = [](QMessageBox& box) { SaveScreenshot(box, QStringLiteral("script-library-not-answered")); };
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/LibraryConformance.prjscr"), {script});
    // The run waits at the error's line, as the user sees it in the editor, until stopped.
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";
    TStopWhenPaused stop(quillrun->GetDebugger());
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=LibraryConformance>Main"));
    EXPECT_EQ(stop.Pauses, 1);

    // Each call is made and answers, or, failing in the program, is left for the last.
    const QStringList lines = Read(report).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(QStringLiteral("FAIL")), QStringList()) << lines.join(u'\n').toStdString();
    for (const published_unit_names::TPublishedName& entry : published_unit_names::cLibraryUnitNames) {
        if (entry.CalledIn != published_unit_names::ciEveryRunner) continue;
        const QString name = entry.Owner ? QLatin1String(entry.Owner) + u'.' + QLatin1String(entry.Name)
                                         : QString::fromLatin1(entry.Name);
        // The configurator module is none of the program's.
        if (QByteArray(entry.Owner ? entry.Owner : entry.Name).contains("Configurator")) continue;
        EXPECT_TRUE(lines.contains(u"ok "_qs + name) || lines.contains(u"skip "_qs + name)) << name.toStdString();
    }
    EXPECT_GT(lines.filter(QStringLiteral("ok IShelvaneManager.")).size(), 40);
    EXPECT_TRUE(lines.contains(QStringLiteral("no configurator module")));
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("done"));
    EXPECT_EQ(shelvane.InstallCalls().value(0), QStringLiteral("Install %1/Parts.IntLib").arg(dir));
    // The call the module does not answer stops the run at its line (the editor counts from
    // 0), and the user is told which call of which module.
    const qsizetype refused = source.split(u'\n').indexOf(QStringLiteral("    ShelvaneManager.AddRemoveLibraries;"));
    ASSERT_GE(refused, 0);
    EXPECT_EQ(host.EditorCalls.filter(QStringLiteral("ShowErrorPosition LibraryConformance.pas %1 ").arg(refused)).size(),
              1)
        << host.EditorCalls.join(u'\n').toStdString();
    const QStringList shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("The library module does not answer IShelvaneManager.AddRemoveLibraries")))
        << shown[0].toStdString();
}

// Without the library module its managers are nil. A script that tests for the module with
// try ... except goes on in the running program: the debugger does not stop at the error
// its except block takes, and the message says what was nil. An error it does not handle
// still stops the run at its line with the error box.
TEST(HostLibraryScriptConformance, HandledErrorsOfAnAbsentModuleDoNotStopTheRun) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("library-absent"));
    const QString report = dir + QStringLiteral("/report.txt");
    const QString script = Write(dir + QStringLiteral("/Absent.pas"),
                                 QStringLiteral("var Report;\n"
                                                "procedure Main;\n"
                                                "begin\n"
                                                "  AssignFile(Report, %1);\n"
                                                "  Rewrite(Report);\n"
                                                "  try\n"
                                                "    ShelvaneManager.GetComponentCount('Parts.IntLib');\n"
                                                "    Writeln(Report, 'library module');\n"
                                                "  except\n"
                                                "    Writeln(Report, ExceptionMessage);\n"
                                                "  end;\n"
                                                "  CloseFile(Report);\n"
                                                "  ModelTypeManager.ModelTypeFromName('SIM');\n"
                                                "end;\n")
                                     .arg(Quoted(report)));
    TBoxReader boxes;
    boxes.OnBox = [](QMessageBox& box) { SaveScreenshot(box, QStringLiteral("script-manager-nil")); };
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Absent.prjscr"), {script});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";
    TStopWhenPaused stop(quillrun->GetDebugger());
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Absent>Main"));
    EXPECT_EQ(stop.Pauses, 1);
    EXPECT_EQ(Read(report).trimmed().toStdString(), "Cannot call GetComponentCount: ShelvaneManager is nil");
    // The one stop is the unhandled call's (line 13; the editor counts from 0).
    const QStringList positions = host.EditorCalls.filter(QStringLiteral("ShowErrorPosition Absent.pas "));
    ASSERT_EQ(positions.size(), 1) << host.EditorCalls.join(u'\n').toStdString();
    EXPECT_TRUE(positions[0].startsWith(QStringLiteral("ShowErrorPosition Absent.pas 12 "))) << positions[0].toStdString();
    const QStringList shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Cannot call ModelTypeFromName: ModelTypeManager is nil")))
        << shown[0].toStdString();
}
