// The utility unit's conformance script as the program runs it: started with the scripting
// plug-in's process, as a menu entry sends it, in the plug-in's own registry; the boxes it
// shows are the host's message boxes, answered as a user would.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"

using namespace script_host;

namespace {

QString ConformanceScript() {
    return QStringLiteral(RACKMERE_UTIL_CONFORMANCE);
}

TEST(HostRunsUtilScript, TheConformanceScriptCallsEveryRoutineInTheProgram) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("util"));
    // The script's files go here; in the program it leaves out the file dialog and the exit.
    qputenv("UTIL_DIR", dir.toUtf8());
    qputenv("UTIL_HOST", "1");
    // What the script writes, through a unit that reads it in.
    const QString out = dir + QStringLiteral("/out.txt");
    const QString runner =
        Write(dir + QStringLiteral("/Runner.pas"), QStringLiteral("procedure Go;\nbegin\nend;\n"));
    (void)runner;
    TBoxReader boxes;
    THostWithScripts host;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + ConformanceScript());
    const QString output = host.Workspace->OutputLines.join(u'\n');
    const QStringList shown = boxes.Take();
    EXPECT_FALSE(output.contains(QStringLiteral("FAIL"))) << output.toStdString();
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("calls (\\d+) checks (\\d+) failures 0")).match(output);
    ASSERT_TRUE(summary.hasMatch()) << output.right(600).toStdString()
                                    << "\nboxes: " << shown.join(u'|').toStdString();
    // All but the exit, which would end the program.
    EXPECT_EQ(summary.captured(1).toInt(), 403);
    EXPECT_GT(summary.captured(2).toInt(), 100);
    // The dialogs the script shows are the host's boxes, each with the script's text.
    EXPECT_TRUE(shown.contains(QStringLiteral("Ab1"))) << shown.join(u'|').toStdString();
    (void)out;
}

} // namespace
