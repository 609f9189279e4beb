// A project's home view in the running program: a double click on a project's row in the
// Projects panel focuses the project and shows its own view (the project document's
// "Form_ProjectHome") in a document window, as a document's row shows its editor; the view lists
// the project's source documents, and a second double click brings the same window back rather
// than a second one. Run in a child process, so that the host's modules are loaded by this run
// alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_project_home {

// The visible document windows of the document.
std::vector<rackmere::TServerViewPanelForm*> Windows(const InterfacePtr<IServerDocument>& Document) {
    std::vector<rackmere::TServerViewPanelForm*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<rackmere::TServerViewPanelForm*>(widget))
            if (form->Document.Get() == Document.Get() && form->isVisible()) found.push_back(form);
    return found;
}

void DoubleClick(QTreeView* Tree, const QModelIndex& Node) {
    const QPoint at = Tree->visualRect(Node).center();
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

} // namespace host_project_home

using namespace host_project_home;

TEST(HostProjectHomeChild, DISABLED_ADoubleClickOnAProjectShowsItsHomeView) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> project =
        client->GetDocumentByPath(copy + QStringLiteral("/Board/Board.PrjPcb"));
    ASSERT_TRUE(project) << "the workspace's board project is open";
    EXPECT_TRUE(Windows(project).empty()) << "a workspace's load opens no project window";

    rackmere::TServerViewPanelForm* projects = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(projects);
    auto* tree = projects->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projects));
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("Board.PrjPcb"));
    ASSERT_TRUE(node.isValid());
    DoubleClick(tree, node);

    std::vector<rackmere::TServerViewPanelForm*> shown = Windows(project);
    ASSERT_EQ(shown.size(), 1u) << "the project's view is shown in a document window";
    rackmere::TServerViewPanelForm* window = shown.front();
    auto* home = window->findChild<QWidget*>(QStringLiteral("Form_ProjectHome"));
    ASSERT_TRUE(home) << "the window holds the project's home view";
    auto* documents = home->findChild<QTreeWidget*>(QStringLiteral("Grid_SourceDocuments"));
    ASSERT_TRUE(documents);
    QStringList names;
    for (int i = 0; i < documents->topLevelItemCount(); ++i)
        names << documents->topLevelItem(i)->text(0);
    EXPECT_TRUE(names.contains(QStringLiteral("Board.SchDoc"))) << names.join(u'|').toStdString();
    window->resize(720, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SaveScreenshot(*window, QStringLiteral("project-home"));

    // Again: the same window comes to the front.
    window->hide();
    DoubleClick(tree, host_panels::NodeOf(tree, QStringLiteral("Board.PrjPcb")));
    shown = Windows(project);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), window);
}

TEST(HostProjectHomeRun, ADoubleClickOnAProjectInTheProjectsPanelShowsItsHomeView) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectHomeChild.DISABLED_ADoubleClickOnAProjectShowsItsHomeView"), QString());
}
