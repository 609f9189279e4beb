// A Specctra design file opened in the running program (as File > Open opens it): the installed router-interface
// module makes a KiCad board of it beside it, which opens in the PCB editor's view with its
// tracks and pads drawn and which KiCad's pcbnew reads with the components of the board the
// file was written from; a second open writes over nothing. Run in a child process, so that
// the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_specctra_test {

QString DemoBoard() {
    return QStringLiteral("/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_pcb");
}

// pcbnew's own export of the demo board, as an outside router gets it.
bool WriteDesignFile(const QString& Board, const QString& Design) {
    return QProcess::execute(
               QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, pcbnew\n"
                               "sys.exit(0 if pcbnew.ExportSpecctraDSN(pcbnew.LoadBoard(sys.argv[1]), "
                               "sys.argv[2]) else 1)\n"),
                Board, Design}) == 0;
}

QWidget* BoardView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("PcbBoardView") && widget->isVisible()) return widget;
    return nullptr;
}

} // namespace host_specctra_test

using namespace host_specctra_test;

TEST(HostSpecctraChild, DISABLED_ADesignFileOpensAsTheBoardMadeOfIt) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("routed"));
    const QString design = folder + QStringLiteral("/programmer.dsn");
    ASSERT_TRUE(WriteDesignFile(DemoBoard(), design));
    const QString board = folder + QStringLiteral("/programmer.kicad_pcb");

    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TShownDialogs dialogs;
    host_driver::TWorkspaceHost host(QStringList{});
    // As File > Open opens the file the user picks.
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + design);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(board)) << "the board made of the design file, beside it";
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(board);
    ASSERT_TRUE(document) << "the board is open";
    EXPECT_EQ(document->GetServerModule()->GetModuleName().toStdString(), "PCB");
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = BoardView()) != nullptr; }, 30000)) << "its view shows";
    view->resize(1100, 780);
    QApplication::processEvents();
    const QImage picture = SaveScreenshot(*view, QStringLiteral("specctra-board"));
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            drawn += picture.pixelColor(x, y) != picture.pixelColor(0, 0);
    EXPECT_GT(drawn, 2000) << "tracks and pads are drawn";

    // KiCad reads the board with the demo's components, tracks and nets.
    QProcess read;
    read.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, pcbnew\n"
                               "a, b = pcbnew.LoadBoard(sys.argv[1]), pcbnew.LoadBoard(sys.argv[2])\n"
                               "refs = lambda x: sorted(f.GetReference() for f in x.GetFootprints())\n"
                               "print(refs(a) == refs(b), len(b.GetFootprints()), len(b.GetTracks()) == "
                               "len(a.GetTracks()), b.GetNetCount() >= a.GetNetCount() - 1)\n"),
                DemoBoard(), board});
    ASSERT_TRUE(read.waitForFinished(120000));
    ASSERT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(read.readAllStandardOutput()).trimmed().toStdString(), "True 63 True True");

    // Opened again, the design file makes a second board and leaves the first as it was.
    const QByteArray first = testing_support::ReadFile(board);
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + design);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/programmer (Specctra).kicad_pcb")));
    EXPECT_EQ(testing_support::ReadFile(board), first);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostSpecctra, ASpecctraDesignFileOpensAsAKicadBoardInTheRunningProgram) {
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import pcbnew")}) != 0 ||
        !QFileInfo::exists(DemoBoard()))
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    host_driver::RunChildScenario(
        QStringLiteral("HostSpecctraChild.DISABLED_ADesignFileOpensAsTheBoardMadeOfIt"), QString());
}
