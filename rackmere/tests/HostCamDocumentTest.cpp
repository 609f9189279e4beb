// The KiCad board project's Gerber output in the running program, with the project set to open
// its outputs: KiCad's pcbnew plots the board's Gerber files, and they open as a CAM document
// in gerbv, whose process is seen with each plotted file on its command line and whose window
// comes up on the test's own display. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"

namespace host_cam_document_test {

// The kernel separates the arguments in cmdline with NUL bytes and ends the last one with another,
// so the split leaves an empty piece that is dropped here. An argument that is itself empty is
// dropped too.
QStringList CommandLine(const QString& Pid) {
    QStringList arguments;
    for (const QByteArray& argument :
         testing_support::ReadFile(QStringLiteral("/proc/%1/cmdline").arg(Pid)).split('\0'))
        if (!argument.isEmpty()) arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

// The gerbv processes of this machine that name a file of the folder, by process id.
QMap<QString, QStringList> ViewersOf(const QString& Folder) {
    QMap<QString, QStringList> viewers;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Names that are not numbers, such as "self" or "..", convert to 0 and are passed over.
        if (pid.toLongLong() <= 0) continue;
        const QStringList arguments = CommandLine(pid);
        // The empty list is tested first because front() needs an element. The suffix matches a
        // bare "gerbv" as well as a full path to it.
        if (arguments.isEmpty() || !arguments.front().endsWith(QLatin1String("gerbv"))) continue;
        for (const QString& argument : arguments.mid(1))
            if (argument.startsWith(Folder)) {
                viewers[pid] = arguments;
                break;
            }
    }
    return viewers;
}

} // namespace host_cam_document_test

using namespace host_cam_document_test;

// The DISABLED_ prefix keeps an ordinary run of the test program from running this body; the test
// at the end of the file names it to its child process.
TEST(HostCamDocumentChild, DISABLED_TheBoardsGerberFilesOpenInGerbv) {
    // Declared before the host, so the display is destroyed after it.
    testing_support::TVirtualDisplay display(QStringLiteral("1024x768x24"));
    ASSERT_FALSE(display.Name.isEmpty()) << display.Describe().toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString project = copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    QByteArray text = testing_support::ReadFile(project);
    // Only one of the two replacements takes effect. With CRLF line ends the first inserts the
    // option, and the second then finds no "[Design]" directly followed by a line feed; with plain
    // line feeds only the second matches.
    text.replace("[Design]\r\n", "[Design]\r\nOpenOutputs=1\r\n")
        .replace("[Design]\n", "[Design]\nOpenOutputs=1\n");
    ASSERT_TRUE(text.contains("OpenOutputs=1"));
    testing_support::WriteFile(project, text);
    const QString board = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_pcb");

    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TShownDialogs dialogs;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), board});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(board);
    ASSERT_TRUE(document) << "the board is open";
    host.Client().SetCurrentView(InterfacePtr<IServerDocumentView>(new host_driver::TDocumentView(document)));

    host.Send("Atlasdesk:GenerateReport", QStringLiteral("ObjectKind=Fabrication|Kind=Gerber"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    QStringList plotted;
    for (QDirIterator it(copy + QStringLiteral("/PicProgrammer"), {QStringLiteral("*.gbr")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        plotted << it.next();
    // Directory iteration has no fixed order, so both this list and the viewer's arguments are
    // sorted before they are compared.
    plotted.sort();
    ASSERT_GE(plotted.size(), 5) << "the board's layers, plotted by pcbnew";

    QMap<QString, QStringList> viewers;
    // Each poll assigns its result to viewers, so the map found by the last one is what the checks
    // below use.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(viewers = ViewersOf(copy)).isEmpty(); }, 20000))
        << "gerbv runs on the plotted files";
    // Ends the viewers found above on every way out, including the return of a failed ASSERT
    // below. Being declared after the host and the display, it sends the signals before either is
    // destroyed.
    struct TEnd {
        QList<QString> Pids;
        ~TEnd() {
            for (const QString& pid : Pids)
                ::kill(pid_t(pid.toLongLong()), SIGTERM);
        }
    } end{viewers.keys()};
    // Must stop the test on failure, since first() below needs an entry. One process is expected
    // for all the files together.
    ASSERT_EQ(viewers.size(), 1);
    QStringList named = viewers.first().mid(1);
    named.sort();
    EXPECT_EQ(named, plotted) << "each plotted file on its command line, and nothing else";
    // Kept outside the lambda so that a timeout can report the windows last seen.
    QString windows;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            windows = testing_support::XViewableWindows(display.Name).join(u'\n');
            return windows.contains(QLatin1String("Gerber Viewer"));
        },
        20000))
        << windows.toStdString();
    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage screen = testing_support::GrabXScreen(display.Name);
    EXPECT_FALSE(screen.isNull());
    screen.save(testing_support::ScreenshotsDir() + QStringLiteral("/cam-document-board-gerbv.png"));
    host.Client().SetCurrentView(nullptr);
}

TEST(HostCamDocument, TheBoardsGerberOutputOpensInGerbvInTheRunningProgram) {
    // The checks run left to right and stop at the first that fails, so Python starts only when
    // gerbv is found. A Python that cannot start gives a negative result, which also skips the
    // test.
    if (QStandardPaths::findExecutable(QStringLiteral("gerbv")).isEmpty() ||
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import pcbnew")}) != 0 ||
        !QFileInfo::exists(QStringLiteral("/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_pcb")))
        GTEST_SKIP() << "gerbv, KiCad's pcbnew module or its demos are not installed";
    host_driver::RunChildScenario(
        QStringLiteral("HostCamDocumentChild.DISABLED_TheBoardsGerberFilesOpenInGerbv"), QString());
}
