// The workspace's panels in the running program: Rackmere, with Atlasdesk.so loaded by name,
// opens the demo workspace; "Projects" and "Files" from the rack's menu show the panels in
// windows of their own; a double click focuses a project, a drag moves a document between
// the projects, the named menus run their processes, and the files written are checked.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/controls/containers/XPSplit.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TestSupport.h"
#include "testing/TreeCaptions.h"

namespace workspace_panels_host {

using namespace host_panels;

QString FocusedProjectName() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    return focused ? focused->DM_ProjectFileName() : QString();
}

QString Text(const QString& Path) {
    return QString::fromUtf8(testing_support::ReadFile(Path))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The project file's document paths in order.
QString DocumentPaths(const QString& Path) {
    QStringList paths;
    for (const QString& line : Text(Path).split(u'\n'))
        if (line.startsWith(QStringLiteral("DocumentPath="))) paths << line.mid(13);
    return paths.join(u'|');
}

} // namespace workspace_panels_host

using namespace workspace_panels_host;

TEST(HostWorkspacePanelsChild, DISABLED_TheProjectsPanelShowsTheDemoWorkspaceAndMovesADocument) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString path = copy + "/Demo.DsnWrk";
    host_driver::TWorkspaceHost host({path});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();

    // "Projects" from the tray's menu and from the rack's.
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* projects = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Projects"));
    ASSERT_TRUE(projects && projects->isVisible()) << gui_fakes::MenuTexts(main->PopupMenu);
    ASSERT_TRUE(gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Files")));
    if (rackmere::TInstrumentHolderForm* rack = main->Manager ? main->Manager->Rack() : nullptr) {
        const std::unique_ptr<QMenu> rackMenu(rack->BuildPopupMenu());
        EXPECT_TRUE(gui_fakes::MenuItem(rackMenu.get(), QStringLiteral("Projects")))
            << gui_fakes::MenuTexts(rackMenu.get());
        EXPECT_TRUE(gui_fakes::MenuItem(rackMenu.get(), QStringLiteral("Files")));
    } else {
        ADD_FAILURE() << "the host has no rack";
    }
    projects->trigger();
    rackmere::TServerViewPanelForm* window = ViewWindow(QStringLiteral("Projects"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    window->resize(340, 460);
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree) << "the Projects panel sits in the host's window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(Captions(tree).join(u'|').toStdString(),
              "Blinky.PrjFpg|  Source Documents|    Blinky.vhd|    Blinky.edf|  Settings|    Constraint "
              "Files|      "
              "Blinky.Constraint|Board.PrjPcb|  Source Documents|    Board.SchDoc");
    Save(window->grab().toImage(), QStringLiteral("workspace-projects-panel"));

    // A double click on a document of the other project focuses its project and opens the
    // document in its editor.
    const auto doubleClickIn = [&](QTreeView* View, const QString& Caption) {
        const QModelIndex node = NodeOf(View, Caption);
        ASSERT_TRUE(node.isValid()) << Caption.toStdString();
        int seen = 0;
        const auto counted = QObject::connect(View, &QTreeView::doubleClicked, [&] { ++seen; });
        DoubleClick(View, node);
        QObject::disconnect(counted);
        EXPECT_EQ(seen, 1) << Caption.toStdString();
    };
    const auto doubleClick = [&](const QString& Caption) { doubleClickIn(tree, Caption); };
    EXPECT_EQ(FocusedProjectName(), "Board.PrjPcb");
    doubleClick(QStringLiteral("Blinky.vhd"));
    EXPECT_EQ(FocusedProjectName(), "Blinky.PrjFpg");
    EXPECT_FALSE(dialogs.Shown.join(u'\n').contains("Blinky.vhd cannot be opened"))
        << dialogs.Shown.join(u'\n').toStdString();
    // The editor's window is closed again: the steps below see the panel as it was.
    if (const InterfacePtr<IServerDocument> vhdl =
            host.Client().GetDocumentByPath(copy + QStringLiteral("/Blinky/Blinky.vhd")))
        host.Client().CloseDocument(vhdl);
    else
        ADD_FAILURE() << "Blinky.vhd is not open";
    doubleClick(QStringLiteral("Board.SchDoc"));
    EXPECT_EQ(FocusedProjectName(), "Board.PrjPcb");
    // The hint of a document names its file in the panel's golden hint, shown after its delay
    // below the mouse and gone when the mouse leaves the tree.
    {
        const QPoint at = tree->visualRect(NodeOf(tree, QStringLiteral("Board.SchDoc"))).center();
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &help);
        QWidget* hint = window->findChild<QWidget*>(QStringLiteral("ProjectsPanelHint"));
        ASSERT_TRUE(hint);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 5000));
        EXPECT_EQ(hint->accessibleDescription(), QDir(copy).filePath(QStringLiteral("Board/Board.SchDoc")));
        EXPECT_TRUE(hint->geometry().contains(help.globalPos() + QPoint(0, 24)))
            << "below the mouse, from 4 pixels above and left of its point";
        const QImage picture = hint->grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, 6), QColor(196, 183, 157)) << "golden";
        Save(picture, QStringLiteral("workspace-projects-panel-hint"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(tree->viewport(), &leave);
        EXPECT_FALSE(hint->isVisible());
    }

    // The document's named menu from its file, in the picture; "Close" is hidden, as no
    // editor shows the document; its file has a local history, its folder can be explored, and an
    // HDL document can be made a symbol.
    const QStringList documentMenu = ChooseFromMenu(tree, NodeOf(tree, QStringLiteral("Blinky.vhd")),
                                                    QString(), QStringLiteral("workspace-projects-menu"));
    EXPECT_EQ(documentMenu.join(u'|').toStdString(),
              "Open|-|Remove from Project...|Local History...|Explore|Generate Symbol...");

    // A drag moves a document into the other project; "Save All" from the workspace's menu
    // writes both projects.
    EXPECT_TRUE(Drag(tree, QStringLiteral("Blinky.edf"), QStringLiteral("Board.SchDoc")));
    EXPECT_EQ(Captions(tree).join(u'|').toStdString(),
              "Blinky.PrjFpg *|  Source Documents|    Blinky.vhd|  Settings|    Constraint Files|      "
              "Blinky.Constraint|Board.PrjPcb *|  Source Documents|    Board.SchDoc|    Blinky.edf");
    const QStringList workspaceMenu = ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Save All"));
    EXPECT_TRUE(workspaceMenu.contains("Save All")) << workspaceMenu.join(u'|').toStdString();
    EXPECT_EQ(DocumentPaths(copy + "/Blinky/Blinky.PrjFpg").toStdString(), "Blinky.vhd|Blinky.Constraint");
    EXPECT_EQ(DocumentPaths(copy + "/Board/Board.PrjPcb").toStdString(),
              "Board.SchDoc|..\\Blinky\\Blinky.edf");
    EXPECT_EQ(Text(path).toStdString(),
              "[ProjectGroup]\nVersion=1.0\nFocusedProject=Board/Board.PrjPcb\n\n[Project1]\n"
              "ProjectPath=Blinky/Blinky.PrjFpg\n\n[Project2]\nProjectPath=Board/Board.PrjPcb\n\n");
    EXPECT_EQ(Captions(tree).value(0), "Blinky.PrjFpg") << "saved: no longer marked";

    // The Structure Editor: the board project and the FPGA project it does not use yet as
    // roots, the FPGA project with its constraint file among the linkable sub-projects.
    auto* radioStructure = window->findChild<QRadioButton*>(QStringLiteral("Radio_Structure"));
    ASSERT_TRUE(radioStructure);
    radioStructure->click();
    auto* structure = window->findChild<QTreeWidget*>(QStringLiteral("StructureGrid"));
    auto* subProjects = window->findChild<QTreeWidget*>(QStringLiteral("SubProjectsGrid"));
    ASSERT_TRUE(structure && subProjects);
    EXPECT_TRUE(structure->isVisible());
    EXPECT_EQ(testing_support::TreeCaptions(structure).join(u'|').toStdString(),
              "Board.PrjPcb|Blinky.PrjFpg");
    // The target device is known once the compile has read the constraints.
    EXPECT_EQ(testing_support::TreeCaptions(subProjects).join(u'|').toStdString(),
              "Blinky.PrjFpg|  Default - All Constraints [No target device]|  Blinky.Constraint");
    Save(window->grab().toImage(), QStringLiteral("workspace-structure-editor"));
    // The splitter between the two grids, dragged 30 pixels down, moves that much height
    // from the lower section to the upper one.
    auto* frame = window->findChild<TXPCustomSectionsPanel*>(QStringLiteral("Frame_StructureGrid"));
    ASSERT_TRUE(frame && frame->SectionCount() == 2);
    TXPCustomSection* upper = frame->SectionByIndex(0);
    TXPCustomSection* lower = frame->SectionByIndex(1);
    const int upperHeight = upper->height(), lowerHeight = lower->height();
    ASSERT_GT(lowerHeight, 80) << "room below the splitter";
    QWidget* splitter = upper->Splitter();
    ASSERT_TRUE(splitter && splitter->isVisible());
    const QPoint grip(splitter->width() / 2, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
    QTest::mouseMove(splitter, grip + QPoint(0, 30));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip + QPoint(0, 30));
    EXPECT_EQ(upper->height(), upperHeight + 30);
    EXPECT_EQ(lower->height(), lowerHeight - 30);

    // The compile button compiles both projects; the views are rebuilt from what it left.
    auto* update = window->findChild<QAbstractButton*>(QStringLiteral("btnUpdate"));
    ASSERT_TRUE(update);
    const QStringList modals = ClickRejectingModals(update);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(u'|').toStdString();
    EXPECT_EQ(testing_support::TreeCaptions(subProjects).join(u'|').toStdString(),
              "Blinky.PrjFpg|  Default - All Constraints [TESSAPLEX_FPGA]|  Blinky.Constraint");

    // A double click on the configuration runs the Configuration Manager: a configuration
    // "Fast" added that uses the constraint file, applied with OK.
    QStringList managerSeen;
    QTimer manager;
    QObject::connect(&manager, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        managerSeen << modal->windowTitle();
        if (managerSeen.size() > 20) {
            // Something other than the expected dialogs: closed, so that the run ends.
            modal->reject();
            return;
        }
        if (modal->objectName() == "ConfigurationNameForm") {
            modal->findChild<QLineEdit*>(QStringLiteral("Edit_Name"))->setText(QStringLiteral("Fast"));
            modal->accept();
            return;
        }
        auto* grid = modal->findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
        if (!grid || modal->objectName() != "ConstraintsForm") {
            modal->reject();
            return;
        }
        if (grid->columnCount() == 1) {
            // Clicked from the dialog's own loop: the name dialog it opens is answered by this
            // timer then, which does not fire again while its own handler runs.
            QPushButton* add = modal->findChild<QPushButton*>(QStringLiteral("Button_Add"));
            QTimer::singleShot(0, add, [add] { add->click(); });
            return;
        }
        grid->topLevelItem(0)->setCheckState(1, Qt::Checked);
        Save(modal->grab().toImage(), QStringLiteral("workspace-configuration-manager"));
        manager.stop();
        modal->findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
    });
    manager.start(50);
    doubleClickIn(subProjects, QStringLiteral("Default - All Constraints [TESSAPLEX_FPGA]"));
    manager.stop();
    EXPECT_EQ(managerSeen.value(0).toStdString(), "Configuration Manager For Blinky.PrjFpg");
    EXPECT_TRUE(managerSeen.contains("New Configuration")) << managerSeen.join(u'|').toStdString();
    EXPECT_EQ(testing_support::TreeCaptions(subProjects).join(u'|').toStdString(),
              "Blinky.PrjFpg|  Fast [TESSAPLEX_FPGA]|    Blinky.Constraint");
    window->findChild<QRadioButton*>(QStringLiteral("Radio_File"))->click();
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(Captions(tree).value(0), "Blinky.PrjFpg *") << "the new configuration marks the project";
    ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Save All"));
    EXPECT_TRUE(Text(copy + "/Blinky/Blinky.PrjFpg")
                    .contains("[Configuration1]\nName=Fast\nParameterCount=0\nConstraintFileCount=1\n"
                              "ConstraintFilePath1=Blinky.Constraint\n"))
        << Text(copy + "/Blinky/Blinky.PrjFpg").toStdString();

    // "Close Project" from the project's menu closes the project the right click chose.
    ChooseFromMenu(tree, NodeOf(tree, QStringLiteral("Blinky.PrjFpg")), QStringLiteral("Close Project"));
    EXPECT_FALSE(NodeOf(tree, QStringLiteral("Blinky.PrjFpg")).isValid())
        << Captions(tree).join(u'|').toStdString();
    EXPECT_EQ(GetWorkspace()->DM_ProjectCount(), 2);

    // "Files" lists the closed project among the recent ones; its item opens it again.
    ASSERT_TRUE(main->PopupMenuPopup());
    gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Files"))->trigger();
    rackmere::TServerViewPanelForm* files = ViewWindow(QStringLiteral("Files"));
    ASSERT_TRUE(files && files->isVisible());
    files->resize(240, 720);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(files));
    Save(files->grab().toImage(), QStringLiteral("workspace-files-panel"));
    auto* outbar = dynamic_cast<TXPOutbar*>(files->findChild<QWidget*>(QStringLiteral("Outbar")));
    ASSERT_TRUE(outbar);
    TXPOutbarGroup* recentProjects = outbar->Groups(1);
    ASSERT_EQ(recentProjects->Caption(), "Open a project");
    ASSERT_GT(recentProjects->ItemCount(), 0);
    EXPECT_EQ(recentProjects->Items(0)->Caption(), "Blinky.PrjFpg");
    // Items show their kinds' pictures.
    ASSERT_TRUE(outbar->Images());
    EXPECT_GT(outbar->Images()->Image(recentProjects->Items(0)->ImageIndex()).pixelColor(8, 8).alpha(), 0);
    QTest::mouseClick(outbar, Qt::LeftButton, {}, recentProjects->Items(0)->CaptionRect().center());
    EXPECT_TRUE(QTest::qWaitFor([] { return GetWorkspace()->DM_ProjectCount() == 3; }, 5000))
        << "the recent project's item opens it";
    EXPECT_TRUE(NodeOf(tree, QStringLiteral("Blinky.PrjFpg")).isValid());
}

// Started without a workspace, the program's Projects panel names the workspace it has (an
// unnamed one) as soon as the panel is shown, before anything opens.
TEST(HostWorkspacePanelsChild, DISABLED_AFreshStartsProjectsPanelNamesItsWorkspace) {
    host_driver::TWorkspaceHost host({});
    rackmere::TServerViewPanelForm* window = ShowProjectsFromTrayMenu();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* list = window->findChild<QComboBox*>(QStringLiteral("WorkspaceList"));
    ASSERT_TRUE(list) << "the Projects panel sits in the host's window";
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString name = QFileInfo(workspace->DM_WorkspaceFullPath()).fileName();
    EXPECT_EQ(list->currentText(), name.isEmpty() ? QStringLiteral("(none)") : name);
    Save(window->grab().toImage(), QStringLiteral("workspace-projects-panel-fresh-start"));
}

// On an X server, where a window lets nothing through without a compositing manager, the
// golden hint's shadow is the screen under it shaded: light where the panel is light, never
// the black of clear pixels.
TEST(HostWorkspacePanelsChild, DISABLED_TheGoldenHintShadesTheScreenUnderIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + "/Demo.DsnWrk"});
    rackmere::TServerViewPanelForm* window = nullptr;
    QTreeView* tree = ShowProjectsTree(&window);
    ASSERT_TRUE(tree);
    // Wide enough that the hint lies over the panel; the pointer away from it, so that no
    // move of the mouse takes the hint down again.
    window->setGeometry(QRect(40, 40, 1000, 460));
    QCursor::setPos(window->screen(), 1500, 950);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->frameGeometry().contains(QCursor::pos()); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->width() > 900; }, 5000));
    // The screen shows the panel as it draws itself (a busy X server draws it later), so
    // that what the hint takes from the screen is the panel.
    const auto shownAsDrawn = [&] {
        const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area(window->mapToGlobal(QPoint(0, 0)), drawn.size());
        const QImage shown = window->screen()
                                 ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        if (shown.size() != drawn.size()) return false;
        for (int y = 0; y < drawn.height(); y += 16)
            for (int x = 0; x < drawn.width(); x += 16)
                if (shown.pixel(x, y) != drawn.pixel(x, y)) return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(shownAsDrawn, 10000)) << "the screen shows the panel";
    const QRect row = tree->visualRect(NodeOf(tree, QStringLiteral("Board.SchDoc")));
    const QPoint at(row.left() + 20, row.center().y());
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &help);
    QWidget* hint = window->findChild<QWidget*>(QStringLiteral("ProjectsPanelHint"));
    ASSERT_TRUE(hint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint));
    // What the screen shows, the hint included, once the server has drawn it.
    const QRect place = hint->geometry();
    QImage screen;
    const auto onScreen = [&] {
        screen = hint->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        // Inside the box, left of its text.
        return screen.pixelColor(place.left() + 5, place.center().y()) == QColor(196, 183, 157);
    };
    ASSERT_TRUE(QTest::qWaitFor(onScreen, 5000)) << "the hint's box is drawn";
    // The panel as it draws itself under the hint's corner (outside the shadow) and under
    // the shadow's band at the box's right.
    const QImage panel = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto under = [&](const QPoint& Global) { return panel.pixelColor(window->mapFromGlobal(Global)); };
    const QPoint corner = place.topLeft();
    const QPoint band(place.right() - 6, place.center().y());
    ASSERT_TRUE(window->frameGeometry().contains(corner) && window->frameGeometry().contains(band));
    EXPECT_EQ(screen.pixelColor(corner), under(corner)) << "the corner shows the panel under it";
    EXPECT_LT(screen.pixelColor(band).lightness(), under(band).lightness()) << "the shadow darkens";
    EXPECT_GT(screen.pixelColor(band).lightness(), under(band).lightness() / 2) << "softly, never black";
    Save(screen.copy(place.adjusted(-30, -30, 30, 30)), QStringLiteral("workspace-golden-hint-on-screen"));
}

TEST(HostWorkspacePanelsRun, TheGoldenHintShadesTheScreenUnderItOnAnXServer) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWorkspacePanelsChild.DISABLED_TheGoldenHintShadesTheScreenUnderIt"), QString(),
        QStringLiteral("1"), QString(), QString(), true);
}

TEST(HostWorkspacePanelsRun, RackmereShowsTheWorkspacesPanelsFromItsMenus) {
    for (const char16_t* scenario :
         {u"HostWorkspacePanelsChild.DISABLED_TheProjectsPanelShowsTheDemoWorkspaceAndMovesADocument",
          u"HostWorkspacePanelsChild.DISABLED_AFreshStartsProjectsPanelNamesItsWorkspace"})
        host_driver::RunChildScenario(QString::fromUtf16(scenario), QString());
}
