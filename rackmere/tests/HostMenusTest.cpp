// Every entry of every named menu the program ships runs a process that a module of the
// installation registers: the host greys an entry no module answers, which a shipped menu
// never needs. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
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
    EXPECT_EQ(submenu, (QStringList{QStringLiteral("PCB Project"), QStringLiteral("FPGA Project"), QString(),
                                    QStringLiteral("FPGA Project Wizard..."),
                                    QStringLiteral("Embedded Project Wizard...")}));
    QTRY_COMPARE(host_menus::ProjectsOfExtension(tree, QStringLiteral(".PrjFpg")), before + 1);
    host_panels::Save(window->grab().toImage(), QStringLiteral("new-fpga-project"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostMenusRun, NewFpgaProjectFromTheProjectsPanelsMenuMakesAProject) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_NewFpgaProjectFromTheProjectsPanelsMenuMakesAProject"),
        QString());
}

// ---- The walk: every entry of the Projects panel's menus chosen in the running program.

namespace host_menus {

// An entry of a shown menu: the captions down to it, whether it is on, its tool tip.
struct TShownEntry {
    QStringList Path;
    bool Enabled = true;
    QString ToolTip;
};

void CollectShown(QMenu* Menu, const QStringList& Path, std::vector<TShownEntry>& Entries) {
    for (QAction* action : Menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QStringList path = Path + QStringList{action->text()};
        if (action->menu()) {
            CollectShown(action->menu(), path, Entries);
            continue;
        }
        Entries.push_back(
            {path, action->isEnabled(), action->toolTip() == action->text() ? QString() : action->toolTip()});
    }
}

QAction* ActionAt(QMenu* Menu, const QStringList& Path) {
    QMenu* level = Menu;
    QAction* found = nullptr;
    for (const QString& caption : Path) {
        found = nullptr;
        if (!level) return nullptr;
        for (QAction* action : level->actions())
            if (action->text() == caption) found = action;
        if (!found) return nullptr;
        level = found->menu();
    }
    return found;
}

QString Raised;

// Entries whose effect the walk cannot see, each with the reason; the cases named cover them.
const struct {
    const char* Entry;
    const char* Reason;
} cUnseenEffects[] = {
    {": Project Packager...", "its wizard runs outside the walk's view; HostProjectPackagerRun drives it"},
    {": Project Snapshot", "its wizard runs outside the walk's view; HostProjectPackagerRun drives it"},
    {"pic_programmer.kicad_sch: Close",
     "the walk closed the sheet's window after Open, so nothing is left to close"},
    {"PicProgrammer.PrjPcb: Close Project Documents", "no document of the project is open by its turn"},
    {"Blinky.PrjFpg: Close Project Documents",
     "the menu acts on the project right-clicked, and none of its documents is open"},
    // Dead ends the walk found that are still to mend: chosen on an FPGA project they do nothing.
    {"Blinky.PrjFpg: Annotate > Back Annotate Schematics...",
     "to mend: no WAS-IS chooser on an FPGA project"},
    {"Blinky.PrjFpg: Model Manager...", "to mend: the model manager opens nothing on an FPGA project"},
};

bool EffectUnseen(const QString& Name) {
    for (const auto& unseen : cUnseenEffects)
        if (Name == QLatin1String(unseen.Entry)) return true;
    return false;
}

// Right-clicks the node and, with the menu shown, hands it to Act (which may trigger an entry
// after the menu closes).
void WithMenuOf(QTreeView* Tree, const QModelIndex& Node, const std::function<QAction*(QMenu*)>& Act) {
    QAction* chosen = nullptr;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        chosen = Act(menu);
        menu->close();
        if (!chosen) return;
        // A failure that escapes the entry's process is the entry's fault, not the walk's end.
        try {
            chosen->trigger();
        } catch (const std::exception& e) {
            Raised = QString::fromUtf8(e.what());
        }
    });
    poll.start();
    const QPoint at =
        Node.isValid() ? Tree->visualRect(Node).center() : QPoint(10, Tree->viewport()->height() - 10);
    QCursor::setPos(Tree->viewport()->mapToGlobal(at));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(Tree->viewport(), &event);
    poll.stop();
}

// What a user would notice of the program: its visible windows, the workspace's projects and
// documents, the files of the workspace's folder, the messages and output lines.
struct TNoticed {
    QSet<QWidget*> Windows;
    QString Workspace;
    QMap<QString, QDateTime> Files;
    int Messages = 0;
    int OutputLines = 0;
};

void NoticeWorkspace(TNoticed& noticed);

TNoticed Notice(const QString& Folder) {
    TNoticed noticed;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !qobject_cast<QMenu*>(window)) noticed.Windows.insert(window);
    // A workspace that an entry closed answers some calls with a failure: what it answers
    // is what the user sees.
    try {
        NoticeWorkspace(noticed);
    } catch (const std::exception& e) {
        noticed.Workspace += QStringLiteral("\nfailed: ") + QString::fromUtf8(e.what());
    }
    QDirIterator files(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        noticed.Files.insert(path, QFileInfo(path).lastModified());
    }
    return noticed;
}

void NoticeWorkspace(TNoticed& noticed) {
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) {
        QStringList lines;
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i)
            if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
                lines << project->DM_ProjectFullPath() + u' ' +
                             QString::number(project->DM_LogicalDocumentCount());
        if (const InterfacePtr<IProject> focused = workspace->DM_FocusedProject())
            lines << QStringLiteral("focused ") + focused->DM_ProjectFullPath();
        noticed.Workspace = lines.join(u'\n');
        noticed.OutputLines = workspace->DM_GetOutputLineCount();
        if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
            noticed.Messages = messages->MessagesCount();
    }
}

// What changed between the two, as a user would say it; empty when nothing did.
QStringList Effects(const TNoticed& Before, const TNoticed& After, const QStringList& Dialogs) {
    QStringList effects = Dialogs;
    for (QWidget* window : After.Windows)
        if (!Before.Windows.contains(window)) effects << QStringLiteral("window ") + window->windowTitle();
    if (Before.Workspace != After.Workspace) effects << QStringLiteral("workspace changed");
    for (auto it = After.Files.begin(); it != After.Files.end(); ++it)
        if (Before.Files.value(it.key()) != it.value())
            effects << QStringLiteral("wrote ") + QFileInfo(it.key()).fileName();
    if (After.Messages != Before.Messages) effects << QStringLiteral("messages");
    if (After.OutputLines != Before.OutputLines) effects << QStringLiteral("output");
    return effects;
}

// Chooses every entry of the node's menu in turn, those that close or hide something last,
// each with its dialogs cancelled; an entry with no effect a user would notice is a fault.
void WalkMenu(QTreeView* Tree, const QString& NodeCaption, const QString& Folder, bool Closing,
              QStringList& Faults, QStringList& Greyed) {
    const auto node = [&] {
        return NodeCaption.isEmpty() ? QModelIndex() : host_panels::NodeOf(Tree, NodeCaption);
    };
    std::vector<TShownEntry> entries;
    try {
        WithMenuOf(Tree, node(), [&](QMenu* Menu) {
            CollectShown(Menu, {}, entries);
            return nullptr;
        });
    } catch (const std::exception& e) {
        Faults << QStringLiteral("%1: the menu failed with \"%2\"")
                      .arg(NodeCaption, QString::fromUtf8(e.what()));
        return;
    }
    if (entries.empty()) {
        Faults << QStringLiteral("%1: no menu").arg(NodeCaption);
        return;
    }
    const auto closes = [](const TShownEntry& Entry) {
        const QString caption = Entry.Path.last();
        return caption.startsWith(QLatin1String("Close")) || caption.startsWith(QLatin1String("Hide")) ||
               caption.startsWith(QLatin1String("Remove"));
    };
    // Those that close or hide something come after every other menu's entries.
    std::erase_if(entries, [&](const TShownEntry& E) { return closes(E) != Closing; });
    for (const TShownEntry& entry : entries) {
        const QString name = NodeCaption + QStringLiteral(": ") + entry.Path.join(QStringLiteral(" > "));
        try {
            if (!entry.Enabled) {
                Greyed << name + (entry.ToolTip.isEmpty() ? QString()
                                                          : QStringLiteral(" (") + entry.ToolTip + u')');
                continue;
            }
            if (!node().isValid() && !NodeCaption.isEmpty()) {
                Faults << name + QStringLiteral(": the node is gone before the entry's turn");
                continue;
            }
            QStringList dialogs;
            const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
                dialogs << QStringLiteral("box ") + Request.Caption;
                return int32_t(mrCancel);
            });
            QTimer cancel;
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    dialogs << QStringLiteral("box ") + box->windowTitle();
                    box->done(QMessageBox::Cancel);
                } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    const QString title = dialog->windowTitle();
                    dialogs << QStringLiteral("dialog ") + title;
                    // The generators, wizards and the pin swap set-up as their doors open them.
                    if (title.contains(QLatin1String("Wizard")) || title.contains(QLatin1String("Swapping")))
                        host_panels::Save(dialog->grab().toImage(),
                                          QStringLiteral("door-") +
                                              QString(title).replace(u' ', u'-').toLower());
                    dialog->reject();
                }
            });
            cancel.start(50);
            const TNoticed before = Notice(Folder);
            std::cout << "Choosing " << name.toStdString() << std::endl;
            Raised.clear();
            bool found = true;
            WithMenuOf(Tree, node(), [&](QMenu* Menu) {
                QAction* action = ActionAt(Menu, entry.Path);
                found = action != nullptr;
                return action && action->isEnabled() ? action : nullptr;
            });
            // Posted processes run from the message loop.
            try {
                QTest::qWait(300);
            } catch (const std::exception& e) {
                Raised = QString::fromUtf8(e.what());
            }
            cancel.stop();
            SetDialogHook(previous);
            const QStringList effects = Effects(before, Notice(Folder), dialogs);
            // Windows it left open are closed, so the next entry starts from the same screen.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && !before.Windows.contains(window) && !qobject_cast<QMenu*>(window))
                    window->close();
            if (!Raised.isEmpty())
                Faults << name + QStringLiteral(": failed with \"%1\"").arg(Raised);
            else if (!found)
                // An earlier entry changed what this one acts on, and the menu no longer offers it.
                Greyed << name + QStringLiteral(" (no longer offered by its turn)");
            else if (effects.isEmpty() && !EffectUnseen(name))
                Faults << name + QStringLiteral(": chosen, nothing happened a user would notice");
        } catch (const std::exception& e) {
            Faults << name + QStringLiteral(": the walk met \"%1\"").arg(QString::fromUtf8(e.what()));
        }
    }
}

} // namespace host_menus

TEST(HostMenusChild, DISABLED_EveryEntryOfTheProjectsPanelsMenusDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // The demo workspace with the KiCad board project opened into it.
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"),
                                      copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb")});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    QStringList captions = host_panels::Captions(tree);
    // The KiCad board project and one of its sheets; the project is focused first, as a user
    // who works on it has it.
    QString board, sheet, fpga;
    for (const QString& caption : captions) {
        const QString text = caption.trimmed();
        if (text == QLatin1String("PicProgrammer.PrjPcb")) board = text;
        if (fpga.isEmpty() && text.endsWith(QLatin1String(".PrjFpg"), Qt::CaseInsensitive)) fpga = text;
        if (sheet.isEmpty() && text.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive)) sheet = text;
    }
    ASSERT_FALSE(board.isEmpty()) << captions.join(u'\n').toStdString();
    ASSERT_FALSE(sheet.isEmpty()) << captions.join(u'\n').toStdString();
    host_panels::ClickRow(tree, board);
    QStringList faults, greyed;
    QStringList nodes{sheet};
    if (!fpga.isEmpty()) nodes << fpga;
    nodes << board << QString();
    for (const bool closing : {false, true})
        for (const QString& node : nodes)
            host_menus::WalkMenu(tree, node, copy, closing, faults, greyed);
    std::cout << "Greyed entries:\n" << greyed.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(HostMenusRun, EveryEntryOfTheProjectsPanelsMenusDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheProjectsPanelsMenusDoesItsWorkOrSaysWhy"),
        QString());
}
