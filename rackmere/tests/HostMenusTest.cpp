// Every entry of every named menu the program ships runs a process that a module of the
// installation registers: the host greys an entry no module answers, which a shipped menu
// never needs. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_menus {

void CollectDeadEnds(rackmere::TCommandLineClient& Client, const QString& Menu,
                     const std::vector<TNamedMenuEntry>& Entries, const QString& Path, QStringList& DeadEnds,
                     int& Checked) {
    for (const TNamedMenuEntry& entry : Entries) {
        if (entry.Separator) continue;
        const QString path = Path.isEmpty() ? entry.Caption : Path + QStringLiteral(" > ") + entry.Caption;
        CollectDeadEnds(Client, Menu, entry.Children, path, DeadEnds, Checked);
        if (entry.Process.isEmpty()) continue;
        ++Checked;
        if (const QString why = rackmere::WhyProcessCannotRun(Client, entry.Process); !why.isEmpty())
            DeadEnds << QStringLiteral("%1: \"%2\" runs %3: %4").arg(Menu, path, entry.Process, why);
    }
}

int ProjectsOfExtension(QTreeView* Tree, const QString& Extension) {
    int count = 0;
    for (const QString& caption : host_panels::Captions(Tree))
        if (caption.trimmed().endsWith(Extension, Qt::CaseInsensitive)) ++count;
    return count;
}

} // namespace host_menus

TEST(HostMenusChild, DISABLED_EveryEntryOfTheShippedMenusRunsAProcessAModuleRegisters) {
    host_driver::TWorkspaceHost host({});
    // The host's check tells a registered process from an unknown one and an unknown server, so
    // an empty answer below is the module's own.
    const struct {
        const char* Process;
        bool Registered;
    } probes[] = {
        {"Atlasdesk:OpenObject", true}, {"Atlasdesk:NoSuchProcess", false}, {"NoSuchServer:Run", false}};
    for (const auto& probe : probes)
        EXPECT_EQ(rackmere::WhyProcessCannotRun(host.Client(), QLatin1String(probe.Process)).isEmpty(),
                  probe.Registered)
            << probe.Process;
    // The menus the host reads, where it reads them: the System folder beside its modules.
    const QString folder = testing_support::SystemDir() + QStringLiteral("/Menus/");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << folder.toStdString();
    QStringList deadEnds;
    for (const QString& file : files) {
        const QString menu = QFileInfo(file).completeBaseName();
        std::vector<TNamedMenuEntry> entries;
        QString error;
        ASSERT_TRUE(ReadNamedMenu(menu, entries, error, folder)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        int checked = 0;
        host_menus::CollectDeadEnds(host.Client(), menu, entries, QString(), deadEnds, checked);
        EXPECT_GT(checked, 0) << menu.toStdString() << " has no entry that runs a process";
    }
    EXPECT_TRUE(deadEnds.isEmpty()) << deadEnds.join(u'\n').toStdString();
    // The menus the panels name are all shipped.
    for (const char* name :
         {"MNAtlasdeskMenu_Workspace", "MNAtlasdeskMenu_PopupProject", "MNAtlasdeskMenu_Document",
          "MNAtlasdeskMenu_DocumentBoard", "MNAtlasdeskMenu_DocumentSheet", "MNAtlasdeskMenu_Category",
          "MNAtlasdeskMenu_MessageList", "MNAtlasdeskMenu_Workspace_Component",
          "MNAtlasdeskMenu_Workspace_Configuration"})
        EXPECT_TRUE(files.contains(QLatin1String(name) + QStringLiteral(".txt"))) << name;
}

TEST(HostMenusRun, EveryEntryOfTheShippedMenusRunsAProcessAModuleRegisters) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheShippedMenusRunsAProcessAModuleRegisters"),
        QString());
}

// "New Project > FPGA Project" of the Projects panel's menu, chosen in the running program,
// makes a new FPGA project that the panel lists.
TEST(HostMenusChild, DISABLED_NewFpgaProjectFromTheProjectsPanelsMenuMakesAProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* window = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(window);
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const int before = host_menus::ProjectsOfExtension(tree, QStringLiteral(".PrjFpg"));

    // The workspace's menu on the panel's empty space; its submenu's entry is chosen.
    QStringList submenu;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        QAction* newProject = gui_fakes::MenuItem(menu, QStringLiteral("New Project"));
        QAction* fpga = newProject && newProject->menu()
                            ? gui_fakes::MenuItem(newProject->menu(), QStringLiteral("FPGA Project"))
                            : nullptr;
        if (newProject && newProject->menu())
            for (QAction* action : newProject->menu()->actions())
                submenu << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        menu->close();
        if (fpga && fpga->isEnabled()) fpga->trigger();
    });
    poll.start();
    const QPoint at(10, tree->viewport()->height() - 10);
    QCursor::setPos(tree->viewport()->mapToGlobal(at));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &event);
    poll.stop();
    EXPECT_EQ(submenu, (QStringList{QStringLiteral("PCB Project"), QStringLiteral("FPGA Project")}));
    QTRY_COMPARE(host_menus::ProjectsOfExtension(tree, QStringLiteral(".PrjFpg")), before + 1);
    host_panels::Save(window->grab().toImage(), QStringLiteral("new-fpga-project"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostMenusRun, NewFpgaProjectFromTheProjectsPanelsMenuMakesAProject) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_NewFpgaProjectFromTheProjectsPanelsMenuMakesAProject"),
        QString());
}
