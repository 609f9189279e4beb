// The workspace's scenes in the running program: Rackmere with the real Atlasdesk.so opens
// navigation documents ("PICKATASK") on "JKW://NewProject" and "JKW://LibraryManagement",
// each in a window of its own captioned after its scene, and the "Tasks" panel shows the
// task page of the active document's kind. Run in a child process, so that the modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TestSupport.h"

namespace host_scenes {

// The scene's widgets belong to the workspace module; they are found by their names, and
// the runtime's striped panels are read through the same headers both modules compile.
TJKWContainedStripedPanel* StripedPanel(QWidget* Window, const QString& Name) {
    QWidget* panel = Window->findChild<QWidget*>(Name);
    return panel ? static_cast<TJKWContainedStripedPanel*>(panel) : nullptr;
}

QStringList LinkCaptions(TJKWContainedStripedPanel* Panel) {
    QStringList captions;
    for (int i = 0; Panel && i < Panel->Links()->Count(); ++i)
        captions << Panel->Links()->Items(i)->Caption();
    return captions;
}

rackmere::TServerViewPanelForm* DocumentWindow(const InterfacePtr<IServerDocument>& Document) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<rackmere::TServerViewPanelForm*>(widget))
            if (form->Document.Get() == Document.Get() && form->isVisible()) return form;
    return nullptr;
}

rackmere::TServerViewPanelForm* TasksPanelWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<rackmere::TServerViewPanelForm*>(widget))
            if (form->View && form->View->GetViewName() == QStringLiteral("Tasks") &&
                form->View->GetIsPanel())
                return form;
    return nullptr;
}

// A new navigation document sent to Destination, as the tray's "Home" opens one.
InterfacePtr<IServerDocument> OpenNavigationDocument(const QString& Destination) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document =
        CreateNewFreeDocumentFromDocumentKind(client, GetWorkspace(), QStringLiteral("PICKATASK"), true);
    InterfacePtr<INavigator> navigator;
    if (!document || !Supports(document, navigator)) return nullptr;
    return navigator->NavigateTo(Destination) ? document : nullptr;
}

void Activate(const InterfacePtr<IServerDocument>& Document) {
    Client()->BroadcastNotification(
        InterfacePtr<INotification>(new TDocumentNotification(cDocumentActivating, Document)));
}

QImage Shot(QWidget* Window, const QString& Name) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    QTest::qWait(50);
    const QImage picture = Window->grab().toImage();
    host_panels::Save(picture, Name);
    return picture;
}

} // namespace host_scenes

using namespace host_scenes;

TEST(HostScenesChild, DISABLED_NavigationDocumentsShowTheScenesAndTheTasksPanelFollows) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();

    // Project creation: five panels of links, each kind's first link a blank project.
    const InterfacePtr<IServerDocument> newProject =
        OpenNavigationDocument(QStringLiteral("JKW://NewProject"));
    ASSERT_TRUE(newProject);
    EXPECT_EQ(newProject->GetFileName(), QStringLiteral("Project Creation"));
    rackmere::TServerViewPanelForm* window = DocumentWindow(newProject);
    ASSERT_TRUE(window) << "the document is shown in a window of its own";
    window->resize(960, 720);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Project Creation"));
    for (const char* name : {"Panel_NewProject_Board", "Panel_NewProject_Core", "Panel_NewProject_Embedded",
                             "Panel_NewProject_Script", "Panel_NewProject_Shelvane"}) {
        TJKWContainedStripedPanel* panel = StripedPanel(window, QLatin1String(name));
        ASSERT_TRUE(panel) << name;
        EXPECT_TRUE(panel->isVisible()) << name;
    }
    EXPECT_EQ(StripedPanel(window, QStringLiteral("Panel_NewProject_Board"))->Caption(),
              QStringLiteral("New Board Level Design Project"));
    EXPECT_EQ(
        LinkCaptions(StripedPanel(window, QStringLiteral("Panel_NewProject_Board"))).join(u'|'),
        QStringLiteral("Create blank Board Design Project|New From Template|New From Existing Board Design "
                       "Project|Board Design Project Wizard|-|Information about Creating Board Design "
                       "Projects"));
    const QImage newProjectShot = Shot(window, QStringLiteral("scene-new-project"));
    EXPECT_FALSE(newProjectShot.isNull());

    // The header's toggle collapses a panel to its header and the panel below it in its
    // column moves up into the room; a second click gives the panel its height back. The
    // scene's panels offer no close button.
    std::vector<TJKWContainedStripedPanel*> shown;
    for (const char* name : {"Panel_NewProject_Board", "Panel_NewProject_Core", "Panel_NewProject_Embedded",
                             "Panel_NewProject_Script", "Panel_NewProject_Shelvane"})
        shown.push_back(StripedPanel(window, QLatin1String(name)));
    auto* holder = static_cast<TXPStripedPanelsHolder*>(shown[0]->parentWidget());
    const TXPStripedPanelsLayout& layout = *holder->Layout();
    // Columns of one width, the first at the holder's left margin, the next a gap further.
    const int columnWidth = shown[0]->width();
    EXPECT_EQ(shown[0]->x(), layout.LeftMargin);
    EXPECT_EQ(shown[1]->x(), layout.LeftMargin + columnWidth + layout.HorzGap);
    for (TJKWContainedStripedPanel* panel : shown) {
        EXPECT_EQ(panel->width(), columnWidth) << panel->objectName().toStdString();
        EXPECT_FALSE(panel->CloseButton()->isVisible()) << panel->objectName().toStdString();
    }
    TJKWContainedStripedPanel* top = shown[0];
    TJKWContainedStripedPanel* below = nullptr;
    for (TJKWContainedStripedPanel* b : shown)
        if (b->x() == top->x() && b->y() == top->y() + top->height() + layout.VertGap) below = b;
    ASSERT_TRUE(below) << "a panel under the first in its column";
    const int fullHeight = top->height();
    const int belowTop = below->y();
    ASSERT_TRUE(top->ExpandButton()->isVisible());
    QTest::mouseClick(top->ExpandButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return top->height() == top->HeaderHeight(); }, 5000)) << top->height();
    EXPECT_FALSE(top->IsExpanded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return below->y() == top->y() + top->HeaderHeight() + layout.VertGap; }, 5000))
        << below->y();
    Shot(window, QStringLiteral("scene-new-project-collapsed"));
    QTest::mouseClick(top->ExpandButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return top->height() == fullHeight && below->y() == belowTop; }, 5000))
        << top->height() << " " << below->y();
    EXPECT_TRUE(top->IsExpanded());

    // Library management: its page file's links above the grid of installed libraries.
    const InterfacePtr<IServerDocument> libraries =
        OpenNavigationDocument(QStringLiteral("JKW://LibraryManagement"));
    ASSERT_TRUE(libraries);
    rackmere::TServerViewPanelForm* librariesWindow = DocumentWindow(libraries);
    ASSERT_TRUE(librariesWindow);
    librariesWindow->resize(960, 720);
    EXPECT_EQ(librariesWindow->windowTitle(), QStringLiteral("Library Management"));
    TJKWContainedStripedPanel* tasks = StripedPanel(librariesWindow, QStringLiteral("Panel_LibraryTasks"));
    ASSERT_TRUE(tasks) << "the page file adds its panels";
    EXPECT_TRUE(tasks->isVisible());
    EXPECT_EQ(tasks->Caption(), QStringLiteral("Library Tasks"));
    EXPECT_TRUE(LinkCaptions(tasks).contains(QStringLiteral("Create a new integrated library package")));
    auto* grid = librariesWindow->findChild<QTreeWidget*>(QStringLiteral("Grid_Libraries"));
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->headerItem()->text(0), QStringLiteral("Library Name"));
    EXPECT_EQ(grid->headerItem()->text(2), QStringLiteral("Location"));
    Shot(librariesWindow, QStringLiteral("scene-library-management"));

    // The Tasks panel follows the active document: the demo board project's page, then a
    // navigation document's.
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IGUIManager> gui = client->GetGUIManager();
    ASSERT_TRUE(gui);
    gui->SetPanelVisibleInCurrentForm(QStringLiteral("Tasks"), -1);
    rackmere::TServerViewPanelForm* panel = TasksPanelWindow();
    ASSERT_TRUE(panel) << "the module lends its Tasks panel to the host";
    panel->resize(420, 560);
    // The panel's own window active first (it shows no document), so that the navigation
    // document's window becomes active afresh below.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    // The demo board project (it has no window of its own: its activation is broadcast),
    // then the navigation document's window made the active one: the host tells the modules.
    const InterfacePtr<IServerDocument> board =
        client->GetDocumentByPath(copy + QStringLiteral("/Board/Board.PrjPcb"));
    ASSERT_TRUE(board);
    Activate(board);
    TJKWContainedStripedPanel* project = StripedPanel(panel, QStringLiteral("Panel_Project"));
    ASSERT_TRUE(project) << "a board project shows the project tasks";
    EXPECT_TRUE(project->isVisible());
    EXPECT_EQ(LinkCaptions(project).join(u'|'),
              QStringLiteral("Compile the project|Add a new document|Home"));
    librariesWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(librariesWindow));
    EXPECT_TRUE(QTest::qWaitFor([&] { return StripedPanel(panel, QStringLiteral("Panel_Go")) != nullptr; }, 5000))
        << "a navigation document's kind shows the navigation tasks";
    EXPECT_FALSE(StripedPanel(panel, QStringLiteral("Panel_Project"))) << "the previous page went";
    Shot(panel, QStringLiteral("tasks-panel"));

    // Closing the scenes' documents takes their windows.
    client->CloseDocument(newProject);
    client->CloseDocument(libraries);
    QCoreApplication::processEvents();
    EXPECT_FALSE(DocumentWindow(newProject));
}

TEST(HostScenesRun, RackmereShowsTheWorkspacesScenesInNavigationDocuments) {
    host_driver::RunChildScenario(
        u"HostScenesChild.DISABLED_NavigationDocumentsShowTheScenesAndTheTasksPanelFollows"_qs, QString());
}
