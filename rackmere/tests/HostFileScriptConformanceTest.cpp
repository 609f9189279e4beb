// The file-system conformance script as the program runs it: the scripting plug-in runs the
// unit of a script project with its process, every routine of the virtual file system works on a folder of
// the test through the host's own file system, the notifications go to the modules, and the number that is no
// file variable ends the run at its line, shown in the script editor.
#include <gtest/gtest.h>

#include <QDir>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/PublishedUnitNames.h"
#include "testing/Screenshot.h"

using namespace script_host;

TEST(HostFileScriptConformance, EveryRoutineWorksOnTheHostsFilesAndARefusedHandleStopsAtItsLine) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("conformance"));
    const QString work = dir + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString report = dir + QStringLiteral("/report.txt");
    QString source = QString::fromUtf8(
        testing_support::ReadFile(QStringLiteral(SCRIPT_CONFORMANCE_DIR "/FileAndStageConformance.pas")));
    ASSERT_TRUE(source.contains(QStringLiteral("  ReportFile = '';")));
    source.replace(QStringLiteral("  ReportFile = '';"),
                   QStringLiteral("  ReportFile = %1;").arg(Quoted(report)));
    source.replace(QStringLiteral("  WorkDir = '';"), QStringLiteral("  WorkDir = %1;").arg(Quoted(work)));
    const QString script = Write(dir + QStringLiteral("/Conformance.pas"), source);

    TBoxReader boxes;
    boxes.OnBox = [](QMessageBox& box) { SaveScreenshot(box, QStringLiteral("script-refused-handle")); };
    THostWithScripts host;
    // The controls' unit with its form, reporting into the same file.
    QString controls = QString::fromUtf8(
        testing_support::ReadFile(QStringLiteral(SCRIPT_CONFORMANCE_DIR "/ConformanceControls.pas")));
    controls.replace(QStringLiteral("  ReportFile = '';"),
                     QStringLiteral("  ReportFile = %1;").arg(Quoted(report)));
    const QString controlsUnit = Write(dir + QStringLiteral("/ConformanceControls.pas"), controls);
    Write(dir + QStringLiteral("/ConformanceControls.dfm"),
          QString::fromUtf8(
              testing_support::ReadFile(QStringLiteral(SCRIPT_CONFORMANCE_DIR "/ConformanceControls.dfm"))));
    host.Workspace->AddProject(dir + QStringLiteral("/Conformance.prjscr"), {script});
    host.Workspace->AddProject(dir + QStringLiteral("/ConformanceControls.prjscr"), {controlsUnit});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";
    // The run waits at the error's line, as the user sees it in the editor, until stopped.
    TStopWhenPaused stop(quillrun->GetDebugger());
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Conformance>Main"));
    EXPECT_EQ(stop.Pauses, 1);
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=ConformanceControls>Main"));
    EXPECT_EQ(stop.Pauses, 1);

    const QStringList lines = Read(report).split(u'\n');
    EXPECT_EQ(lines.filter(QStringLiteral("FAIL")), QStringList()) << lines.join(u'\n').toStdString();
    for (const published_unit_names::TPublishedName& entry : published_unit_names::cPublishedNames) {
        if (entry.CalledIn == published_unit_names::ciOwnTest) continue;
        const QString name = entry.Owner ? QLatin1String(entry.Owner) + u'.' + QLatin1String(entry.Name)
                                         : QString::fromLatin1(entry.Name);
        EXPECT_TRUE(lines.contains(u"ok "_qs + name)) << name.toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("done")));
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("controls done"));
    EXPECT_FALSE(lines.contains(QStringLiteral("not reached")));
    // The run stops at the refused handle's line (the editor counts from 0), and the user is
    // told why.
    const qsizetype refused = source.split(u'\n').indexOf(QStringLiteral("  VFS_Reset(12345);"));
    ASSERT_GE(refused, 0);
    EXPECT_EQ(
        host.EditorCalls.filter(QStringLiteral("ShowErrorPosition Conformance.pas %1 ").arg(refused)).size(),
        1)
        << host.EditorCalls.join(u'\n').toStdString();
    const QStringList shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Unknown handle 12345"))) << shown[0].toStdString();
}
