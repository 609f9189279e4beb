// CAM documents in gerbv: the output job's Gerber and drill files open in the installed
// viewer (its process seen with the files on its command line, its window on a display of
// the test's own), a report among the job's files stays out, and ODB++ data, missing files
// and a missing viewer are said.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

#include "atlasdesk/outputs/CamViewer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"

using namespace atlasdesk;

namespace {

// A copper layer with one track and one pad, and the drill file of its hole.
void WriteJobFiles(const QString& Folder) {
    testing_support::WriteFile(Folder + QStringLiteral("/Board-F_Cu.gtl"),
                               "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.250000*%\n%ADD11C,1.600000*%\n"
                               "D10*\nX0Y0D02*\nX10000000Y0D01*\nD11*\nX10000000Y0D03*\nM02*\n");
    testing_support::WriteFile(Folder + QStringLiteral("/Board.drl"),
                               "M48\nMETRIC\nT1C0.800\n%\nT1\nX10.0Y0.0\nM30\n");
    testing_support::WriteFile(Folder + QStringLiteral("/Status Report.Txt"), "Output: Gerber Files\n");
}

QStringList CommandLine(int64_t Pid) {
    const QByteArray bytes = testing_support::ReadFile(QStringLiteral("/proc/%1/cmdline").arg(Pid));
    QStringList arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        if (!argument.isEmpty()) arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

// The titles of the windows the X server shows, through the one helper that finds them framed
// by a window manager or not.
QString Windows(const QByteArray& Display) {
    return testing_support::XViewableWindows(Display).join(u'\n');
}

struct TShownErrors {
    TShownErrors() {
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Shown << Request.Msg;
            return int32_t(mrOk);
        });
    }
    ~TShownErrors() { SetDialogHook(FPrevious); }
    QStringList Shown;

private:
    TDialogHook FPrevious;
};

} // namespace

TEST(CamViewer, TheJobsGerberFilesOpenInGerbv) {
    if (QStandardPaths::findExecutable(QStringLiteral("gerbv")).isEmpty())
        GTEST_SKIP() << "gerbv is not installed";
    testing_support::TVirtualDisplay display(QStringLiteral("1024x768x24"));
    ASSERT_FALSE(display.Name.isEmpty()) << display.Describe().toStdString();
    const QString folder = testing_support::MakeTempDir(QStringLiteral("cam job"));
    WriteJobFiles(folder);
    const QString copper = folder + QStringLiteral("/Board-F_Cu.gtl");
    const QString drill = folder + QStringLiteral("/Board.drl");
    TShownErrors errors;

    // The job's Gerber output: its generated files, the report among them.
    const TCamViewerStart start =
        OpenCamImport(QStringLiteral("Kind=2|Folder=%1|Files=%2,%1/Status Report.Txt").arg(folder, copper));
    ASSERT_GT(start.ProcessId, 0) << start.Error.toStdString();
    EXPECT_TRUE(errors.Shown.isEmpty()) << errors.Shown.join(u'\n').toStdString();
    struct TKill {
        int64_t Pid;
        ~TKill() { ::kill(pid_t(Pid), SIGTERM); }
    } ended{start.ProcessId};
    QStringList arguments;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            arguments = CommandLine(start.ProcessId);
            return arguments.size() >= 2 && arguments.front().endsWith(QLatin1String("gerbv"));
        },
        10000))
        << arguments.join(u' ').toStdString();
    EXPECT_EQ(arguments.mid(1), QStringList{copper}) << "the Gerber file, not the report";
    // Its window comes up on the display.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Windows(display.Name).contains(QLatin1String("Gerber Viewer")); }, 20000))
        << Windows(display.Name).toStdString();
    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage screen = testing_support::GrabXScreen(display.Name);
    EXPECT_FALSE(screen.isNull());
    screen.save(testing_support::ScreenshotsDir() + QStringLiteral("/cam-document-gerbv.png"));

    // The drill output names no files: the folder's Gerber and drill files are opened.
    const TCamViewerStart drills = OpenCamImport(QStringLiteral("Kind=3|Folder=%1|Files=").arg(folder));
    ASSERT_GT(drills.ProcessId, 0) << drills.Error.toStdString();
    TKill killDrills{drills.ProcessId};
    EXPECT_TRUE(QTest::qWaitFor([&] { return CommandLine(drills.ProcessId).size() == 3; }, 10000));
    EXPECT_EQ(CommandLine(drills.ProcessId).mid(1), (QStringList{copper, drill}));
}

TEST(CamViewer, WhatCannotBeOpenedIsSaid) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("cam none"));
    WriteJobFiles(folder);
    TShownErrors errors;
    EXPECT_EQ(OpenCamImport(QStringLiteral("Kind=1|Folder=%1|Files=").arg(folder)).ProcessId, 0);
    ASSERT_EQ(errors.Shown.size(), 1);
    EXPECT_TRUE(errors.Shown.last().contains(QLatin1String("ODB++ data cannot be opened")));
    EXPECT_EQ(
        OpenCamImport(QStringLiteral("Kind=2|Folder=%1/gone|Files=%1/gone/a.gtl").arg(folder)).ProcessId, 0);
    EXPECT_TRUE(errors.Shown.last().contains(QLatin1String("These files are not there")))
        << errors.Shown.last().toStdString();
    EXPECT_EQ(OpenCamImport(QStringLiteral("Kind=2|Folder=%1/empty|Files=").arg(folder)).ProcessId, 0);
    EXPECT_TRUE(errors.Shown.last().contains(QLatin1String("no Gerber or drill files")));

    // Without gerbv on PATH the box says how to get it.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.toLocal8Bit());
    const TCamViewerStart start = StartCamViewer({folder + QStringLiteral("/Board-F_Cu.gtl")});
    qputenv("PATH", path);
    EXPECT_EQ(start.ProcessId, 0);
    EXPECT_TRUE(start.Error.contains(QLatin1String("apt-get install gerbv"))) << start.Error.toStdString();
}
