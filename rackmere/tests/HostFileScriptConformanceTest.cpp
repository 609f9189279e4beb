// The file-system conformance script as the program runs it: the scripting plug-in runs the
// file with its process, every routine of the virtual file system works on a folder of the
// test through the host's own file system, and the number that is no file variable ends
// the run with the error shown at its line.
#include <gtest/gtest.h>

#include <QDir>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"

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
    source.replace(QStringLiteral("  ReportFile = '';"), QStringLiteral("  ReportFile = %1;").arg(Quoted(report)));
    source.replace(QStringLiteral("  WorkDir = '';"), QStringLiteral("  WorkDir = %1;").arg(Quoted(work)));
    const QString script = Write(dir + QStringLiteral("/Conformance.pas"), source);

    TBoxReader boxes;
    THostWithScripts host;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));

    const QStringList lines = Read(report).split(u'\n');
    EXPECT_EQ(lines.filter(QStringLiteral("FAIL")), QStringList()) << lines.join(u'\n').toStdString();
    EXPECT_GT(lines.filter(QStringLiteral("ok ")).size(), 80);
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("done"));
    const QStringList shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Unknown handle 12345"))) << shown[0].toStdString();
    const qsizetype refused = source.split(u'\n').indexOf(QStringLiteral("  VFS_Reset(12345);"));
    EXPECT_TRUE(host.EditorCalls.filter(QStringLiteral("ShowErrorPosition Conformance.pas %1 ").arg(refused + 1))
                    .size() == 1)
        << host.EditorCalls.join(u'\n').toStdString();
}
