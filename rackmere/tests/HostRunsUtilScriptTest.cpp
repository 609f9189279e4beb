// The utility unit's conformance script as the program runs it: started with the scripting
// plug-in's process, as a menu entry sends it, in the plug-in's own registry; the boxes it
// shows are the host's message boxes, answered as a user would.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"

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
    // MakeTempFileName makes its file in the current folder: the test's own, not the caller's,
    // and the caller's again once the run is over (the test's folder goes at its end).
    struct TCurrentFolder {
        const QString Caller = QDir::currentPath();
        ~TCurrentFolder() { QDir::setCurrent(Caller); }
    } const current;
    QDir::setCurrent(dir);
    TBoxReader boxes;
    // The first of its boxes is kept as a picture before the reader answers it.
    bool pictured = false;
    boxes.OnBox = [&](QMessageBox& box) {
        if (!pictured) SaveScreenshot(box, QStringLiteral("util-script-box"));
        pictured = true;
    };
    THostWithScripts host;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + ConformanceScript());
    const QString output = Read(dir + QStringLiteral("/result.txt"));
    const QStringList boxTexts = boxes.Take();
    EXPECT_FALSE(output.contains(QStringLiteral("FAIL"))) << output.toStdString();
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("calls (\\d+) checks (\\d+) failures 0")).match(output);
    ASSERT_TRUE(summary.hasMatch()) << output.right(600).toStdString()
                                    << "\nboxes: " << boxTexts.join(u'|').toStdString();
    // All but the exit, which would end the program.
    EXPECT_EQ(summary.captured(1).toInt(), 403);
    EXPECT_GT(summary.captured(2).toInt(), 100);
    // The dialogs the script shows are the host's boxes, each with the script's text.
    EXPECT_TRUE(boxTexts.contains(QStringLiteral("Ab1"))) << boxTexts.join(u'|').toStdString();
    EXPECT_TRUE(pictured);

    // A number the program never handed out, where an address is expected, ends the run at
    // its line (the script's own handler sees its message in the conformance script above)
    // with a box saying why, and the program goes on to run the next script.
    const QString bad = Write(dir + QStringLiteral("/Bad.pas"),
                              QStringLiteral("begin\n  ShowInfo('before');\n  PointerToObject(77777);\n"
                                             "  ShowInfo('after');\nend.\n"));
    for (int run = 0; run < 2; ++run) {
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + bad);
        const QStringList shown = boxes.Take();
        EXPECT_EQ(shown.value(0), QStringLiteral("before"));
        EXPECT_FALSE(shown.contains(QStringLiteral("after"))) << shown.join(u'|').toStdString();
        // The user is told why the run ended.
        EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("77777"))) << shown.join(u'|').toStdString();
    }
}

} // namespace
