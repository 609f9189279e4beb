// Specctra files in the running program. A design file opened (as File > Open opens it, and
// named on the command line): the installed router-interface module makes a KiCad board of it
// beside it, which opens in the PCB editor's view with its tracks and pads drawn and which
// KiCad's pcbnew reads with the components of the board the file was written from; a second
// open writes over nothing. A project's board: "Export > Specctra Design" of its node in the
// Projects panel, and of the board's view, writes its design file beside it, which KiCad reads
// back; the router's session file opened offers to route the board, and once agreed the board
// holds the session's tracks and vias on their nets and its footprints where the router placed
// them (KiCad reads them), the box having said that its pin swaps are not made, its former
// version in the local history, the open view drawing them; a board with arcs gets them back
// from its session; a cut-off session or one declined leaves the board as it was. Run in child processes, so that the host's modules are loaded by each run
// alone.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_specctra_test {

QString DemoBoard() {
    return QStringLiteral("/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_pcb");
}

QString StickHub() {
    return QStringLiteral("/usr/share/kicad/demos/stickhub/StickHub.kicad_pcb");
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

// The shown view of a board, of the board of that file name when one is given.
QWidget* BoardView(const QString& FileName = QString()) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("PcbBoardView") && widget->isVisible() &&
            (FileName.isEmpty() || widget->windowTitle() == FileName))
            return widget;
    return nullptr;
}

// How much of the picture differs from its corner's colour, every other pixel.
int Drawn(const QImage& Picture) {
    int drawn = 0;
    for (int y = 0; y < Picture.height(); y += 2)
        for (int x = 0; x < Picture.width(); x += 2)
            drawn += Picture.pixelColor(x, y) != Picture.pixelColor(0, 0);
    return drawn;
}

// The boxes the program shows, answered as a user would: Yes or No to the session's import
// as Import says, OK to the rest. Each module shows its own boxes, so they are answered where
// they show as well as through this runtime's hook.
class TAnswers {
public:
    TAnswers()
        : FPrevious(SetDialogHook([this](TDialogRequest& Request) {
            Shown << Request.Caption + QStringLiteral(": ") + Request.Msg;
            return int32_t(IsImport(Request.Caption) ? (Import ? mrYes : mrNo) : mrOk);
        })) {
        FWatch = std::make_unique<testing_support::TWhenWindowShows>(
            [](QWidget& Window) { return qobject_cast<QMessageBox*>(&Window) != nullptr; },
            [this](QWidget& Window) {
                auto* box = static_cast<QMessageBox*>(&Window);
                Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                QAbstractButton* button =
                    IsImport(box->windowTitle()) ? box->button(Import ? QMessageBox::Yes : QMessageBox::No) : nullptr;
                if (button)
                    button->click();
                else
                    box->done(QMessageBox::Ok);
            });
    }
    ~TAnswers() { SetDialogHook(FPrevious); }
    TAnswers(const TAnswers&) = delete;
    TAnswers& operator=(const TAnswers&) = delete;
    bool Import = true;
    QStringList Shown;
    QString Said() const { return Shown.join(u'\n'); }

private:
    static bool IsImport(const QString& Caption) {
        return Caption == QLatin1String("Import Specctra Session");
    }
    TDialogHook FPrevious;
    std::unique_ptr<testing_support::TWhenWindowShows> FWatch;
};

// The pcbnew scripts: the installed one, and the tests' own session script.
QString RunPython(const QString& Script, const QStringList& Arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{Script} + Arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().section(u'\n', -1);
}

QString SessionScript() {
    return QStringLiteral(RACKMERE_EXAMPLES_DIR "/../editors/pcb/tests/pcbnew_session.py");
}

// Whether the file is there and a Specctra design file.
bool IsWrittenDesignFile(const QString& Path) {
    const QByteArray text = testing_support::ReadFile(Path);
    return text.trimmed().startsWith("(pcb");
}

bool HavePcbnewAndDemos() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import pcbnew")}) == 0 &&
           QFileInfo::exists(DemoBoard());
}

} // namespace host_specctra_test

using namespace host_specctra_test;

TEST(HostSpecctraChild, DISABLED_ABoardsDesignFileIsWrittenAndItsRoutersSessionRoutesIt) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Sheet.isEmpty());
    const QString board = demo.Folder + QStringLiteral("/pic_programmer.kicad_pcb");
    const QString session = demo.Folder + QStringLiteral("/pic_programmer.ses");
    // The routes as a router hands them back, and the board without them.
    const QString original =
        testing_support::MakeTempDir(QStringLiteral("routed")) + QStringLiteral("/routed.kicad_pcb");
    ASSERT_TRUE(QFile::copy(board, original));
    ASSERT_EQ(RunPython(SessionScript(), {QStringLiteral("make"), original, session, board}), QString());

    TAnswers answers;
    host_driver::TWorkspaceHost host({demo.Workspace + QStringLiteral("/KicadDemo.DsnWrk")});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    tree->expandAll();
    QApplication::processEvents();
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("pic_programmer.kicad_pcb"));
    ASSERT_TRUE(node.isValid());
    bool chosen = false;
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Export/Specctra Design"),
                                QStringLiteral("specctra-export-menu"), &chosen);
    ASSERT_TRUE(chosen) << "the board's menu has the entry, enabled";
    const QString design = demo.Folder + QStringLiteral("/pic_programmer.dsn");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(design); }, 120000))
        << answers.Said().toStdString();
    EXPECT_TRUE(answers.Said().contains(QLatin1String("is written for a router")))
        << answers.Said().toStdString();
    // KiCad reads the design file back: the board made of it has the demo's components.
    const QString readBack = QFileInfo(original).path() + QStringLiteral("/read.kicad_pcb");
    EXPECT_NE(RunPython(testing_support::SystemDir() + QStringLiteral("/pcbnew_specctra.py"),
                        {QStringLiteral("import"), design, readBack}),
              QString())
        << "the design file is made into a board";
    EXPECT_EQ(RunPython(QStringLiteral("-c"),
                        {QStringLiteral("import sys, pcbnew\nb = pcbnew.LoadBoard(sys.argv[1])\n"
                                        "print(len(b.GetFootprints()), len(b.GetTracks()))\n"),
                         readBack})
                  .toStdString(),
              "63 0");

    // What is no saved KiCad board gets no design file, and the box says why.
    const QByteArray written = testing_support::ReadFile(design);
    answers.Shown.clear();
    host.Send("Tracegate:ExportDesign", QStringLiteral("FileName=") + demo.Sheet);
    EXPECT_TRUE(answers.Said().contains(QLatin1String("is no saved KiCad board")))
        << answers.Said().toStdString();
    EXPECT_EQ(testing_support::ReadFile(design), written) << "the board's design file stays";

    // The board is open when the session comes back.
    host.Client().OpenDocumentsNamed({board});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->GetDocumentByPath(board));
    const QByteArray bare = testing_support::ReadFile(board);
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = BoardView()) != nullptr; }, 30000));
    view->resize(1100, 780);
    QApplication::processEvents();
    const QImage before = view->grab().toImage();
    // The board's view has the entry too, on a right click.
    ASSERT_TRUE(QFile::remove(design));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(view, &click);
    QAction* entry = nullptr;
    for (QMenu* menu : view->findChildren<QMenu*>())
        if (QAction* found = menu->findChild<QAction*>(QStringLiteral("Action_ExportSpecctraDesign")))
            entry = found;
    ASSERT_TRUE(entry) << "Export > Specctra Design in the view's menu";
    for (QMenu* menu : view->findChildren<QMenu*>())
        menu->close();
    entry->trigger();
    EXPECT_TRUE(IsWrittenDesignFile(design)) << answers.Said().toStdString();

    // A cut-off session and a declined one leave the board as it was.
    const QString cut = testing_support::WriteFile(demo.Folder + QStringLiteral("/cut.ses"),
                                                   testing_support::ReadFile(session).left(4000));
    answers.Shown.clear();
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + cut);
    EXPECT_TRUE(answers.Said().contains(QLatin1String("the file ends inside a list")))
        << answers.Said().toStdString();
    EXPECT_FALSE(answers.Said().contains(QLatin1String("Import Specctra Session")))
        << "a bad session is refused before the user is asked";
    answers.Import = false;
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + session);
    for (const char* said : {"370 tracks and 6 vias of the session",
                             "The router's placement moves 13 footprints, turns 8 and puts 6 on the other side",
                             "The session's 2 pin swaps are not applied: swapping pins changes the nets of the "
                             "schematic as well"})
        EXPECT_TRUE(answers.Said().contains(QLatin1String(said))) << answers.Said().toStdString();
    EXPECT_EQ(testing_support::ReadFile(board), bare);

    // Agreed, as File > Open opens the session: the board holds the router's routes, and its
    // local history one version more, the board before.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const auto versions = [&] {
        const InterfacePtr<IDocumentBackups> history =
            workspace->DM_LocalHistoryManager()->GetDocumentHistory(board);
        return history ? history->GetBackupCount() : -1;
    };
    const int32_t kept = versions();
    answers.Import = true;
    answers.Shown.clear();
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + session);
    EXPECT_TRUE(answers.Said().contains(QLatin1String("is routed as the session")))
        << answers.Said().toStdString();
    EXPECT_EQ(RunPython(SessionScript(), {QStringLiteral("compare"), original, board}).toStdString(),
              "True 370 0 6 33 True")
        << "KiCad reads every track and via back at its place on its net, and every footprint where "
           "the router placed it";
    EXPECT_EQ(versions(), kept + 1) << "the board before the session is in its local history";
    // The open view is read again and draws the new tracks.
    QApplication::processEvents();
    const QImage routed = SaveScreenshot(*view, QStringLiteral("specctra-session-routed"));
    int changed = 0;
    for (int y = 0; y < routed.height() && routed.size() == before.size(); y += 2)
        for (int x = 0; x < routed.width(); x += 2)
            changed += routed.pixelColor(x, y) != before.pixelColor(x, y);
    EXPECT_GT(changed, 2000) << "the view shows the tracks the board did not have";
    EXPECT_GT(Drawn(routed), 2000) << "tracks and pads are drawn";

    // A board with arcs beside its session, outside the project: the session's arcs are the
    // board's arcs again.
    const QString stickFolder = testing_support::MakeTempDir(QStringLiteral("arcs"));
    const QString stickOriginal = stickFolder + QStringLiteral("/original.kicad_pcb");
    ASSERT_TRUE(QFile::copy(StickHub(), stickOriginal));
    const QString stick = stickFolder + QStringLiteral("/StickHub.kicad_pcb");
    const QString stickSession = stickFolder + QStringLiteral("/StickHub.ses");
    ASSERT_EQ(RunPython(SessionScript(), {QStringLiteral("make"), stickOriginal, stickSession, stick}), QString());
    answers.Shown.clear();
    host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + stickSession);
    EXPECT_TRUE(answers.Said().contains(QLatin1String("1105 tracks, 180 arcs and 87 vias of the session")))
        << answers.Said().toStdString();
    EXPECT_TRUE(answers.Said().contains(QLatin1String("is routed as the session"))) << answers.Said().toStdString();
    EXPECT_EQ(RunPython(SessionScript(), {QStringLiteral("compare"), stickOriginal, stick}).toStdString(),
              "True 1105 180 87 45 True")
        << "KiCad reads the arcs back at their places";
    QWidget* stickView = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(stick);
            return open && (stickView = BoardView(QStringLiteral("StickHub.kicad_pcb"))) != nullptr;
        },
        30000));
    stickView->resize(1100, 780);
    QApplication::processEvents();
    EXPECT_GT(Drawn(SaveScreenshot(*stickView, QStringLiteral("specctra-session-arcs"))), 2000);
}

TEST(HostSpecctra, ABoardsDesignFileIsWrittenAndItsRoutersSessionRoutesIt) {
    if (!HavePcbnewAndDemos())
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    host_driver::RunChildScenario(
        QStringLiteral("HostSpecctraChild.DISABLED_ABoardsDesignFileIsWrittenAndItsRoutersSessionRoutesIt"),
        QString());
}

TEST(HostSpecctraChild, DISABLED_ADesignFileNamedOnTheCommandLineOpensAsItsBoard) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("named"));
    const QString design = folder + QStringLiteral("/programmer.dsn");
    ASSERT_TRUE(WriteDesignFile(DemoBoard(), design));
    host_driver::TModalWindowUser installer("InstallConfirmForm",
                                            [](QWidget&) { return QStringLiteral("Button_No"); });
    host_driver::TShownDialogs dialogs;
    host_driver::TWorkspaceHost host({design});
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    const QString board = folder + QStringLiteral("/programmer.kicad_pcb");
    ASSERT_TRUE(QFileInfo::exists(board)) << "the board made of the design file, beside it";
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(board);
    ASSERT_TRUE(document) << "the board is open";
    EXPECT_EQ(document->GetServerModule()->GetModuleName().toStdString(), "PCB");
    EXPECT_FALSE(client->GetDocumentByPath(design)) << "the design file is not opened as text";
}

TEST(HostSpecctra, ADesignFileNamedOnTheCommandLineOpensAsItsBoard) {
    if (!HavePcbnewAndDemos())
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    host_driver::RunChildScenario(
        QStringLiteral("HostSpecctraChild.DISABLED_ADesignFileNamedOnTheCommandLineOpensAsItsBoard"),
        QString());
}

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
    EXPECT_GT(Drawn(SaveScreenshot(*view, QStringLiteral("specctra-board"))), 2000)
        << "tracks and pads are drawn";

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
    if (!HavePcbnewAndDemos())
        GTEST_SKIP() << "KiCad's pcbnew module or its demos are not installed (Debian's kicad, kicad-demos)";
    host_driver::RunChildScenario(
        QStringLiteral("HostSpecctraChild.DISABLED_ADesignFileOpensAsTheBoardMadeOfIt"), QString());
}
