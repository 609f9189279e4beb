// Documents made and opened in the running program as a new user makes and opens them: the
// Files panel's new sheet and board are KiCad files on disk in the focused project (pcbnew
// reads the board), every kind of its "Other Document" menu is named and either made or
// refused with its reason; a sheet of another format says why it opens nothing; a Gerber file
// opened as a document starts the CAM viewer; the board wizard says what it wrote; an open
// board changed by KiCad's pcbnew is asked about and read again; the Open dialog starts in the
// workspace's folder; "Confirm Save" names each document's path. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TestSupport.h"
#include "testing/TreeCaptions.h"
#include "testing/VirtualDisplay.h"

namespace host_new_and_open {

using namespace host_panels;

// Every box and file dialog the modules show, answered as each shows (their own copies of the
// dialog routines show them as windows): a box is recorded as "caption: text" and closed, a
// question (Yes or No) answered with Answer; a file dialog records the
// folder it starts in and is given the file the case has put in Chosen (then emptied), or
// cancelled.
struct TAnswers {
    TAnswers() {
        QObject::connect(&Watch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || !window->isEnabled() || Served.contains(window)) continue;
                if (qobject_cast<QMessageBox*>(window) || qobject_cast<QFileDialog*>(window))
                    Served << window;
                if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                    QAbstractButton* yes = box->button(QMessageBox::Yes);
                    QAbstractButton* no = box->button(QMessageBox::No);
                    if (yes && no)
                        (Answer == QMessageBox::Yes ? yes : no)->click();
                    else
                        box->done(QMessageBox::Ok);
                } else if (qobject_cast<QDialog*>(window) && OnDialog &&
                           !qobject_cast<QFileDialog*>(window)) {
                    Served << window;
                    OnDialog(*window);
                } else if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
                    StartFolders << dialog->directory().absolutePath();
                    Shown << dialog->windowTitle();
                    const QString chosen = std::exchange(Chosen, QString());
                    if (chosen.isEmpty()) {
                        dialog->reject();
                    } else {
                        // Typed as a user types it: the file's folder, then its name.
                        dialog->setDirectory(QFileInfo(chosen).absolutePath());
                        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                            name->setText(QFileInfo(chosen).fileName());
                        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                    }
                }
            }
        });
        Watch.start(50);
    }
    QStringList Shown, StartFolders;
    // Each window is answered once: an answer may close it only on the next turn of the loop.
    QList<QPointer<QWidget>> Served;
    QString Chosen;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    // Plays the user's part in the case's own dialogs (each once, as it shows).
    std::function<void(QWidget&)> OnDialog;
    QTimer Watch;
};

QString ShownSince(const TAnswers& Answers, qsizetype From) {
    return Answers.Shown.mid(From).join(u'\n');
}

InterfacePtr<IProject> FocusedProject() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace ? workspace->DM_FocusedProject() : nullptr;
}

QStringList ProjectDocuments(const InterfacePtr<IProject>& Project) {
    QStringList paths;
    for (int32_t i = 0; Project && i < Project->DM_LogicalDocumentCount(); ++i)
        if (const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i))
            paths << document->DM_FullPath();
    return paths;
}

TXPOutbarItem* OutbarItem(TXPOutbar* Outbar, const QString& Caption) {
    for (int g = 0; Outbar && g < Outbar->GroupCount(); ++g)
        for (int i = 0; i < Outbar->Groups(g)->ItemCount(); ++i)
            if (Outbar->Groups(g)->Items(i)->Caption() == Caption) return Outbar->Groups(g)->Items(i);
    return nullptr;
}

// The actions of the menu and its submenus, separators left out.
QList<QAction*> KindActions(QMenu* Menu) {
    QList<QAction*> actions;
    for (QAction* action : Menu->actions()) {
        if (action->isSeparator()) continue;
        if (action->menu())
            actions += KindActions(action->menu());
        else
            actions << action;
    }
    return actions;
}

// The shown sheet or board view whose window names the file.
QWidget* ViewOf(const char* Kind, const QString& FileName) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(Kind) && widget->isVisible() &&
            widget->window()->windowTitle().contains(FileName))
            return widget;
    return nullptr;
}

// The file written by another program (cp), as KiCad or an editor writes it: this program's
// own saves are known as its own, and are not changes made outside.
void WriteAsAnotherProgram(const QString& Path, const QByteArray& Bytes) {
    const QString written =
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/new"), Bytes);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {written, Path}), 0);
}

// The preference "Reload Documents Modified Outside" as the preferences page sets it: through
// the host's export, which the modules read.
void SetReloadPreference(TConfirmationOption Option) {
    using TSet = void (*)(TConfirmationOption);
    const auto set =
        reinterpret_cast<TSet>(dlsym(RTLD_DEFAULT, "ClientAPI_SetReloadDocumentsModifiedOutside"));
    ASSERT_TRUE(set);
    set(Option);
}

// The documents the editors and the workspace hold open, by server and file.
QStringList OpenDocuments() {
    const InterfacePtr<IClient> client = Client();
    QStringList documents;
    for (const char* server : {"SCH", "PCB", "TEXTEDIT", "Atlasdesk"})
        if (const InterfacePtr<IServerModule> module =
                client ? client->GetServerModuleByName(QLatin1String(server)) : nullptr)
            for (int32_t i = 0; i < module->GetDocumentCount(); ++i) {
                const InterfacePtr<IServerDocument> document = module->GetDocuments(i);
                documents << QLatin1String(server) + u' ' + (document ? document->GetFileName() : QString());
            }
    return documents;
}

int32_t OpenDocumentCount() {
    return int32_t(OpenDocuments().size());
}

// What opened since the list Before was taken.
std::string OpenedSince(const QStringList& Before) {
    QStringList opened = OpenDocuments();
    for (const QString& document : Before)
        opened.removeOne(document);
    return opened.join(u'\n').toStdString();
}

} // namespace host_new_and_open

using namespace host_new_and_open;

TEST(HostNewAndOpenDocumentsChild, DISABLED_TheFilesPanelMakesEveryKindOrSaysWhyNot) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    TAnswers answers;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* filesEntry = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Files"));
    ASSERT_TRUE(filesEntry);
    filesEntry->trigger();
    rackmere::TServerViewPanelForm* files = ViewWindow(QStringLiteral("Files"));
    ASSERT_TRUE(files && files->isVisible());
    files->resize(240, 720);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(files));
    auto* outbar = dynamic_cast<TXPOutbar*>(files->findChild<QWidget*>(QStringLiteral("Outbar")));
    ASSERT_TRUE(outbar);
    const InterfacePtr<IProject> board = FocusedProject();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->DM_ProjectFileName(), "Board.PrjPcb");
    const QString folder = copy + QStringLiteral("/Board");

    // "Schematic Sheet" and "PCB File": KiCad files on disk in the focused project's folder,
    // opened in their editors and added to the project.
    const auto click = [&](const QString& Caption) {
        TXPOutbarItem* item = OutbarItem(outbar, Caption);
        ASSERT_TRUE(item) << Caption.toStdString();
        QTest::mouseClick(outbar, Qt::LeftButton, {}, item->CaptionRect().center());
    };
    click(QStringLiteral("Schematic Sheet"));
    const QString sheet = folder + QStringLiteral("/Sheet1.kicad_sch");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProjectDocuments(board).contains(sheet); }, 20000))
        << ProjectDocuments(board).join(u'\n').toStdString() << "\n"
        << answers.Shown.join(u'\n').toStdString();
    click(QStringLiteral("PCB File"));
    const QString pcb = folder + QStringLiteral("/PCB1.kicad_pcb");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProjectDocuments(board).contains(pcb); }, 20000))
        << ProjectDocuments(board).join(u'\n').toStdString() << "\n"
        << answers.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(answers.Shown.isEmpty()) << answers.Shown.join(u'\n').toStdString();
    // The editors show them without a word against them.
    for (const auto& made : {std::pair{"SchSheetView", sheet}, std::pair{"PcbBoardView", pcb}}) {
        // Named apart: a lambda takes no structured binding in every compiler the build uses.
        const char* const view = made.first;
        const QString file = made.second;
        QWidget* shown = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (shown = ViewOf(view, QFileInfo(file).fileName())) != nullptr; }, 20000))
            << view;
        EXPECT_FALSE(shown->accessibleDescription().contains(QLatin1String("cannot be shown")))
            << shown->accessibleDescription().toStdString();
        shown->window()->resize(700, 450);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown->window()));
        Save(shown->window()->grab().toImage(),
             QStringLiteral("files-panel-new-") + QFileInfo(file).suffix());
    }
    // KiCad's own pcbnew reads the new board.
    QString output, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_board_state.py", {pcb}, output, errors);
    if (status != 3) {
        EXPECT_EQ(status, 0) << errors.toStdString();
    }
    EXPECT_TRUE(testing_support::ReadFile(sheet).startsWith("(kicad_sch (version 20211123)"));

    // "Other Document": every entry named by its kind; each one makes a document or says why
    // this installation cannot.
    QMenu* menu = nullptr;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu = popup;
            popup->close();
        }
    });
    watch.start(20);
    click(QStringLiteral("Other Document"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu != nullptr; }, 5000));
    watch.stop();
    QStringList captions;
    for (QAction* action : KindActions(menu))
        captions << action->text();
    EXPECT_FALSE(captions.contains(QStringLiteral("Document"))) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("CAM Document"))) << captions.join(u'|').toStdString();
    menu->popup(files->mapToGlobal(QPoint(20, 20)));
    Save(WithMenu(files, menu), QStringLiteral("files-panel-other-document-menu"));
    menu->close();
    std::cout << "Other Document: " << captions.join(u'|').toStdString() << std::endl;

    struct TKind {
        const char* Entry;
        const char* Refusal; // nil: a document is made
    };
    const TKind kinds[] = {
        {"MIDefaultPcb", nullptr},
        {"MISCH", nullptr},
        {"MICORVANE", "not part of this installation"},
        {"MIDefaultPcbLib", nullptr},
        {"MISCHLIB", nullptr},
        {"MIPCB3DLIB", "not part of this installation"},
        {"MIVHDL", nullptr},
        {"MIVERILOG", nullptr},
        {"MIVHDTST", nullptr},
        {"MIVERTST", nullptr},
        {"MIVHDLIB", nullptr},
        {"MIC", nullptr},
        {"MICPP", nullptr},
        {"MIH", nullptr},
        {"MIASM", nullptr},
        {"MIEmbeddedStack", "not part of this installation"},
        {"MIEDITSCRIPT", nullptr},
        {"MIDATABASELIB", nullptr},
        {"MIDATABASELINK", nullptr},
        {"MIOUTPUTJOB", nullptr},
        {"MICONSTRAINT", nullptr},
        {"MIVENDORCONSTRAINT", nullptr},
        {"MIMDL", nullptr},
        {"MINSX", nullptr},
        {"MICKT", nullptr},
        {"MIEDIF", nullptr},
        {"MIMARISKNETLIST", nullptr},
        {"MITEXT", nullptr},
    };
    for (const TKind& kind : kinds) {
        SCOPED_TRACE(kind.Entry);
        auto* action = menu->findChild<QAction*>(QLatin1String(kind.Entry));
        ASSERT_TRUE(action);
        const QStringList open = OpenDocuments();
        const int32_t before = int32_t(open.size());
        const qsizetype said = answers.Shown.size();
        action->trigger();
        if (kind.Refusal) {
            EXPECT_TRUE(ShownSince(answers, said).contains(QLatin1String(kind.Refusal)))
                << ShownSince(answers, said).toStdString();
            EXPECT_EQ(OpenDocumentCount(), before) << OpenedSince(open);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return OpenDocumentCount() > before; }, 20000))
                << action->text().toStdString() << ": " << ShownSince(answers, said).toStdString();
            // One document a kind: a second one would be counted for a later entry.
            EXPECT_EQ(OpenDocumentCount(), before + 1) << OpenedSince(open);
            EXPECT_EQ(ShownSince(answers, said), QString()) << action->text().toStdString();
        }
    }
    // The CAM document asks for the Gerber files to show; cancelled, nothing opens.
    const qsizetype said = answers.Shown.size();
    menu->findChild<QAction*>(QStringLiteral("MIGLIMMERIX"))->trigger();
    EXPECT_TRUE(ShownSince(answers, said).contains(QLatin1String("Gerber")))
        << ShownSince(answers, said).toStdString();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/PcbLib1.pretty")).isDir());
    EXPECT_TRUE(testing_support::ReadFile(folder + QStringLiteral("/Schlib1.kicad_sym"))
                    .startsWith("(kicad_symbol_lib"));

    // A document that no reader parses shows the picture of its own kind, not one fixed
    // picture of documents in general.
    {
        QSet<int32_t> pictures;
        for (int32_t i = 0; i < board->DM_LogicalDocumentCount(); ++i) {
            const InterfacePtr<IDocument> document = board->DM_LogicalDocuments(i);
            if (QStringList{"CPP", "ASM", "OUTPUTJOB", "DATABASELIB", "NSX", "TEXT"}.contains(
                    document->DM_DocumentKind()))
                pictures << document->DM_ImageIndex();
        }
        const QSet<int32_t> fixed{board->DM_LogicalDocuments(0)->DM_ImageIndex()}; // Board.SchDoc's
        EXPECT_EQ(pictures.size(), 6) << "one picture a kind";
        EXPECT_FALSE(pictures.intersects(fixed)) << "none the documents' fixed picture";
    }

    // A project whose boards are of the older tool's kind: its new board and library are
    // refused with the module they need, and nothing opens.
    board->DM_SetDefaultPcbType(QStringLiteral("ULKOPCB"));
    for (const char* entry : {"PCB File", "MIDefaultPcbLib"}) {
        SCOPED_TRACE(entry);
        const QStringList open = OpenDocuments();
        const int32_t before = int32_t(open.size());
        const qsizetype asked = answers.Shown.size();
        if (auto* action = menu->findChild<QAction*>(QLatin1String(entry)))
            action->trigger();
        else
            click(QLatin1String(entry));
        const QString shown = ShownSince(answers, asked);
        EXPECT_TRUE(
            shown.contains(QLatin1String("need the module ULKOPCB, which is not part of this installation")))
            << shown.toStdString();
        EXPECT_EQ(OpenDocumentCount(), before) << OpenedSince(open);
    }
    board->DM_SetDefaultPcbType(QStringLiteral("PCB"));
}

TEST(HostNewAndOpenDocumentsChild, DISABLED_FilesNoEditorReadsSayWhyAndGerberFilesOpenInTheCamViewer) {
    testing_support::TVirtualDisplay display(QStringLiteral("1024x768x24"));
    ASSERT_FALSE(display.Name.isEmpty()) << display.Describe().toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = testing_support::MakeTempDir(QStringLiteral("foreign"));
    const QString garbage =
        testing_support::WriteFile(folder + QStringLiteral("/Garbage.SchDoc"),
                                   QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\x00\x00\x01", 11));
    const QString fifo = folder + QStringLiteral("/Pipe.SchDoc");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString gerber = testing_support::WriteFile(
        folder + QStringLiteral("/Top.gtl"),
        "%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.250000*%\nD10*\nX0Y0D02*\nX10000000Y0D01*\nM02*\n");
    TAnswers answers;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});

    struct TCase {
        QString Path;
        const char* Why;
        const char* Instead;
    };
    const auto foreign = [&folder](const char* Name, const QByteArray& Content) {
        return testing_support::WriteFile(folder + u'/' + QLatin1String(Name), Content);
    };
    const char* const sheets = "reads KiCad 6 sheets (.kicad_sch)";
    const TCase cases[] = {
        {garbage, "binary data", sheets},
        {fifo, "not a regular file", sheets},
        {copy + QStringLiteral("/Board/Board.SchDoc"), "text that is no KiCad sheet", sheets},
        // Boards and libraries of the older formats, and a footprint the PCB editor cannot read.
        {foreign("Legacy.PcbDoc", QByteArray("\xd0\xcf\x11\xe0\x00", 5)),
         "binary data that is no KiCad board", "reads KiCad 6 boards (.kicad_pcb)"},
        {foreign("Legacy.SchLib", "|HEADER=Schematic Library Version 2\n"),
         "text that is no KiCad symbol library", "reads KiCad 6 symbol libraries (.kicad_sym)"},
        {foreign("Legacy.PcbLib", ""), "the file is empty",
         "reads KiCad footprint libraries (a .pretty folder"},
        {foreign("Cut.kicad_mod", "(foot"), "text that is no KiCad footprint", "reads KiCad 6 footprints"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const qsizetype said = answers.Shown.size();
        host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + c.Path);
        const QString shown = ShownSince(answers, said);
        EXPECT_TRUE(shown.contains(QStringLiteral("%1 cannot be opened").arg(QFileInfo(c.Path).fileName())))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.Why))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.Instead))) << shown.toStdString();
        EXPECT_FALSE(host.Client().GetDocumentByPath(c.Path));
    }
    std::cout << answers.Shown.join(u'\n').toStdString() << std::endl;

    // The text kinds the Files panel makes open again in the text editor.
    for (const char* name :
         {"Main.Cpp", "Boot.Asm", "Bench.VhdTst", "Bench.VTst", "Types.VhdLib", "Deck.Nsx"}) {
        SCOPED_TRACE(name);
        const QString path = foreign(name, "-- text\n");
        const qsizetype said = answers.Shown.size();
        host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + path);
        const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(path);
        EXPECT_TRUE(document && document->GetServerModule() &&
                    document->GetServerModule()->GetModuleName() == QLatin1String("TEXTEDIT"));
        EXPECT_TRUE(host_panels::ShownEditorOf(QLatin1String(name)));
        EXPECT_EQ(ShownSince(answers, said).toStdString(), "");
        if (document) host.Client().CloseDocument(document);
    }

    // A design database, with no importer manager in this installation, goes to the
    // workspace's own importer of such files, which asks to close what is open first.
    {
        const QString database = testing_support::WriteFile(folder + QStringLiteral("/Legacy.DDB"), "DDB");
        const qsizetype said = answers.Shown.size();
        answers.Answer = QMessageBox::No;
        host.Send("Atlasdesk:OpenObject", QStringLiteral("FileName=") + database);
        answers.Answer = QMessageBox::Yes;
        EXPECT_TRUE(ShownSince(answers, said).contains(QLatin1String("DDB")))
            << ShownSince(answers, said).toStdString();
        EXPECT_FALSE(host.Client().GetDocumentByPath(database)) << "not opened as a document";
        std::cout << ShownSince(answers, said).toStdString() << std::endl;
    }

    // A Gerber file picked in Open Document shows in gerbv, not in the text editor.
    if (QStandardPaths::findExecutable(QStringLiteral("gerbv")).isEmpty()) return;
    const qsizetype said = answers.Shown.size();
    answers.Chosen = gerber;
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Document"));
    EXPECT_FALSE(host.Client().GetDocumentByPath(gerber)) << "no text document of it";
    // The dialog started where the workspace is, not where the program was started.
    EXPECT_EQ(answers.StartFolders.value(0), QDir(copy).absolutePath())
        << answers.StartFolders.join(u'|').toStdString();
    QString viewer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                const QByteArray line =
                    testing_support::ReadFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
                if (line.contains("gerbv") && line.contains(gerber.toLocal8Bit())) viewer = pid;
            }
            return !viewer.isEmpty();
        },
        20000))
        << ShownSince(answers, said).toStdString();
    if (!viewer.isEmpty()) {
        // The viewer's window on the test's display, then its picture.
        QString windows;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QProcess xwininfo;
                xwininfo.start(QStringLiteral("xwininfo"),
                               {QStringLiteral("-display"), QString::fromLatin1(display.Name),
                                QStringLiteral("-root"), QStringLiteral("-tree")});
                xwininfo.waitForFinished(10000);
                windows = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
                return windows.contains(QLatin1String("Gerber Viewer"));
            },
            20000))
            << windows.toStdString();
        const QImage screen = testing_support::GrabXScreen(display.Name);
        QDir().mkpath(testing_support::ScreenshotsDir());
        screen.save(testing_support::ScreenshotsDir() + QStringLiteral("/open-document-gerber-gerbv.png"));
        ::kill(pid_t(viewer.toLongLong()), SIGTERM);
    }
}

TEST(HostNewAndOpenDocumentsChild, DISABLED_AnOpenBoardChangedByKicadIsAskedAboutAndReadAgain) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/Board");
    const QString board = testing_support::WriteFile(
        folder + QStringLiteral("/Watched.kicad_pcb"),
        "(kicad_pcb (version 20211014) (generator test)\n  (general (thickness 1.6))\n  (paper \"A4\")\n"
        "  (layers\n    (0 \"F.Cu\" signal)\n    (31 \"B.Cu\" signal)\n    (44 \"Edge.Cuts\" user)\n  )\n"
        "  (setup (pad_to_mask_clearance 0))\n  (net 0 \"\")\n)\n");
    const QString sheet = testing_support::WriteFile(
        folder + QStringLiteral("/Watched.kicad_sch"),
        "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n  (lib_symbols)\n)\n");
    TAnswers answers;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"), board, sheet});
    const InterfacePtr<IServerDocument> boardDocument = host.Client().GetDocumentByPath(board);
    const InterfacePtr<IServerDocument> sheetDocument = host.Client().GetDocumentByPath(sheet);
    ASSERT_TRUE(boardDocument && sheetDocument);

    // "Ask User": KiCad's pcbnew saves the board with a text on it; the user is asked and
    // answers Yes, and the board is read again.
    SetReloadPreference(coAskFirst);
    const double loaded = boardDocument->GetFileModifiedDate().Value;
    QProcess pcbnew;
    pcbnew.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, pcbnew\nb = pcbnew.LoadBoard(sys.argv[1])\nt = pcbnew.PCB_TEXT(b)\n"
                        "t.SetText('changed by KiCad')\nb.Add(t)\npcbnew.SaveBoard(sys.argv[1], b)\n"),
         board});
    ASSERT_TRUE(pcbnew.waitForFinished(60000));
    if (pcbnew.exitCode() != 0) {
        // Without KiCad the change is written as KiCad writes it.
        QByteArray text = testing_support::ReadFile(board);
        text.replace("(net 0 \"\")",
                     "(net 0 \"\")\n  (gr_text \"changed by KiCad\" (at 10 10) (layer \"F.Cu\"))");
        WriteAsAnotherProgram(board, text);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ShownSince(answers, 0).contains(QLatin1String("has been modified")); }, 20000))
        << answers.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(
        ShownSince(answers, 0).contains(QStringLiteral("Document %1 has been modified at").arg(board)))
        << answers.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return boardDocument->GetFileModifiedDate().Value != loaded; }, 20000))
        << "read again";
    if (QWidget* view = ViewOf("PcbBoardView", QStringLiteral("Watched.kicad_pcb"))) {
        view->window()->resize(700, 450);
        if (QTest::qWaitForWindowExposed(view->window()))
            Save(view->window()->grab().toImage(), QStringLiteral("reloaded-board-changed-by-kicad"));
    }

    // "Always": the sheet changed on disk is read again without a question.
    SetReloadPreference(coAlways);
    const qsizetype said = answers.Shown.size();
    const double sheetLoaded = sheetDocument->GetFileModifiedDate().Value;
    WriteAsAnotherProgram(
        sheet, "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A3\")\n  (lib_symbols)\n)\n");
    {
        // A time stamp of its own, whichever second the write fell in.
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime);
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return sheetDocument->GetFileModifiedDate().Value != sheetLoaded; }, 20000));
    EXPECT_EQ(ShownSince(answers, said), QString());
    SetReloadPreference(coAskFirst);
}

TEST(HostNewAndOpenDocumentsChild, DISABLED_TheWizardSaysWhatItWroteAndConfirmSaveNamesThePaths) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    TAnswers answers;
    QStringList dialogs, pathColumn;
    answers.OnDialog = [&](QWidget& Dialog) {
        dialogs << Dialog.objectName();
        if (Dialog.objectName() == QLatin1String("PcbBoardWizardForm")) {
            Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Name"))->setText(QStringLiteral("Probe"));
            if (auto* ok = Dialog.findChild<QPushButton*>(QStringLiteral("Button_OK")))
                QTimer::singleShot(0, ok, &QPushButton::click);
        } else if (Dialog.objectName() == QLatin1String("DocumentsToSaveForm")) {
            auto* grid = Dialog.findChild<QTreeView*>(QStringLiteral("MainGrid"));
            for (int g = 0; grid && g < grid->model()->rowCount(); ++g) {
                const QModelIndex group = grid->model()->index(g, 0);
                for (int r = 0; r < grid->model()->rowCount(group); ++r)
                    pathColumn << grid->model()->index(r, 1, group).data().toString();
            }
            Save(Dialog.grab().toImage(), QStringLiteral("confirm-save-document-paths"));
            if (auto* cancel = Dialog.findChild<QPushButton*>(QStringLiteral("Button_Cancel")))
                QTimer::singleShot(0, cancel, &QPushButton::click);
        } else if (auto* dialog = qobject_cast<QDialog*>(&Dialog)) {
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    };
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const QString board = copy + QStringLiteral("/Board/Probe.kicad_pcb");

    // "PCB Board Wizard..." (the Files panel's item sends this): the board opens, joins the
    // focused project, and a box says what was written where.
    host.Send("Atlasdesk:RunWizard", QStringLiteral("Kind=PcbBoardWizard"));
    EXPECT_TRUE(dialogs.contains(QStringLiteral("PcbBoardWizardForm"))) << dialogs.join(u'|').toStdString();
    EXPECT_TRUE(answers.Shown.join(u'\n').contains(QStringLiteral("wrote the board %1").arg(board)))
        << answers.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(host.Client().GetDocumentByPath(board)) << "the board is open";
    EXPECT_TRUE(ProjectDocuments(FocusedProject()).contains(board));

    // "Confirm Save" with two modified documents names each one's path.
    const InterfacePtr<IServerDocument> opened = host.Client().GetDocumentByPath(board);
    ASSERT_TRUE(opened);
    opened->SetModified(-1);
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=NewAnything|Kind=TEXT"));
    bool marked = false;
    const InterfacePtr<IServerModule> text = host.Client().GetServerModuleByName(QStringLiteral("TEXTEDIT"));
    for (int32_t i = 0; text && i < text->GetDocumentCount(); ++i)
        if (const InterfacePtr<IServerDocument> document = text->GetDocuments(i)) {
            document->SetModified(-1);
            marked = true;
        }
    ASSERT_TRUE(marked) << "a new text document";
    host.Send("Atlasdesk:CloseObject", QStringLiteral("ObjectKind=AllExceptControlPanels"));
    EXPECT_TRUE(dialogs.contains(QStringLiteral("DocumentsToSaveForm"))) << dialogs.join(u'|').toStdString();
    EXPECT_TRUE(pathColumn.contains(QDir::toNativeSeparators(board))) << pathColumn.join(u'|').toStdString();
    EXPECT_TRUE(pathColumn.contains(QStringLiteral("(not saved yet)")))
        << pathColumn.join(u'|').toStdString();
    EXPECT_TRUE(host.Client().GetDocumentByPath(board)) << "cancelled: nothing closed";

    // "Open Project Documents..." of the workspace's menu opens its dialog.
    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> menu =
        host_driver::ProjectNodeMenu(host, answer, error, "MNAtlasdeskMenu_Workspace");
    ASSERT_TRUE(menu) << error.toStdString();
    EXPECT_TRUE(host_driver::TriggerEntry(*menu, QStringLiteral("Open Project Documents...")));
    EXPECT_TRUE(dialogs.contains(QStringLiteral("OpenProjectDocumentsForm")))
        << dialogs.join(u'|').toStdString();
    for (const QString& row : pathColumn)
        std::cout << "Document Path: " << row.toStdString() << std::endl;
}

TEST(HostNewAndOpenDocumentsChild, DISABLED_TheHomePagesRecentItemsListADocumentJustOpened) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    TAnswers answers;
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* home = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Home"));
    ASSERT_TRUE(home);
    home->trigger();
    QTreeWidget* recent = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("List_RecentItems") && widget->isVisible())
                    recent = qobject_cast<QTreeWidget*>(widget);
            return recent != nullptr;
        },
        20000));
    // "Open Document" on the demo's notes: the Home page lists it under Documents at once.
    const QString notes = copy + QStringLiteral("/Notes.txt");
    answers.Chosen = notes;
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Document"));
    ASSERT_TRUE(host.Client().GetDocumentByPath(notes)) << answers.Shown.join(u'\n').toStdString();
    const auto documents = [&] {
        QStringList rows;
        const QList<QTreeWidgetItem*> groups =
            recent->findItems(QStringLiteral("Documents"), Qt::MatchExactly);
        for (int i = 0; !groups.isEmpty() && i < groups.front()->childCount(); ++i)
            rows << groups.front()->child(i)->text(1);
        return rows;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return documents().contains(notes); }, 20000))
        << documents().join(u'|').toStdString()
        << testing_support::TreeCaptions(recent).join(u'|').toStdString();
    recent->window()->resize(900, 600);
    if (QTest::qWaitForWindowExposed(recent->window()))
        Save(recent->window()->grab().toImage(), QStringLiteral("home-recent-items-open-document"));
}

TEST(HostNewAndOpenDocuments, NewAndOpenedDocumentsInTheRunningProgram) {
    for (const char16_t* scenario :
         {u"HostNewAndOpenDocumentsChild.DISABLED_TheFilesPanelMakesEveryKindOrSaysWhyNot",
          u"HostNewAndOpenDocumentsChild.DISABLED_FilesNoEditorReadsSayWhyAndGerberFilesOpenInTheCamViewer",
          u"HostNewAndOpenDocumentsChild.DISABLED_AnOpenBoardChangedByKicadIsAskedAboutAndReadAgain",
          u"HostNewAndOpenDocumentsChild.DISABLED_TheWizardSaysWhatItWroteAndConfirmSaveNamesThePaths",
          u"HostNewAndOpenDocumentsChild.DISABLED_TheHomePagesRecentItemsListADocumentJustOpened"})
        host_driver::RunChildScenario(QString::fromUtf16(scenario), QString());
}
