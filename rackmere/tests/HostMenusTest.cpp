// Every entry of every named menu the program ships runs a process that a module of the
// installation registers: the host greys an entry no module answers, which a shipped menu
// never needs. And every entry of the program's menus, chosen in the running program, does
// something a user notices or says why: the tray's and the rack's, the Projects panel's on
// each kind of node, the other panels', the devices view's, the output job editor's (its
// drag-and-drop menu too), the database library editor's, the Structure Editor's (a linked
// board component's too) and the sheet's and board's own; a greyed entry carries its reason. Run
// in child processes, so that the host's modules are loaded by each run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/NamedMenus.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostFakeDevices.h"
#include "rackmere/tests/HostOutputJobSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/ProgramSources.h"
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

// Every "Server:Process" text of the program's sources and installed menus names a process
// that the installed module (or the host) registers, a module the program names as absent, or
// a process its module does not have, which tells the user so when it is sent.
TEST(HostMenusChild, DISABLED_EveryProcessTheCodeSendsIsRegisteredOrNamedAbsent) {
    host_driver::TWorkspaceHost host({});
    QSettings mappings(testing_support::SystemDir() + QStringLiteral("/ModuleMappings.Ini"),
                       QSettings::IniFormat);
    mappings.beginGroup(QStringLiteral("Mappings"));
    QStringList installed = mappings.childKeys();
    installed << QStringLiteral("Client");
    const auto known = [&](const QString& Server) {
        return installed.contains(Server, Qt::CaseInsensitive) || FindAbsentModule(Server);
    };
    std::vector<testing_support::TSentProcess> sent =
        testing_support::ProcessTextsInTheSources(QStringLiteral(RACKMERE_SOURCE_DIR), known);
    ASSERT_GT(sent.size(), 30u) << "the sources' process texts were not found";
    const std::vector<testing_support::TSentProcess> menus =
        testing_support::ProcessTextsInTheMenus(testing_support::SystemDir());
    ASSERT_FALSE(menus.empty());
    sent.insert(sent.end(), menus.begin(), menus.end());
    // A process its installed module lacks is not dropped without a word: sent as its entry
    // sends it, it tells the user that it did nothing, and why.
    host_driver::TShownDialogs dialogs;
    QStringList silent, unregistered;
    for (const testing_support::TSentProcess& process : sent) {
        if (!installed.contains(process.Server, Qt::CaseInsensitive)) continue; // named absent
        const QString text = process.Server + u':' + process.Process;
        if (rackmere::WhyProcessCannotRun(host.Client(), text).isEmpty() || unregistered.contains(text))
            continue;
        unregistered << text;
        dialogs.Shown.clear();
        SendProcessMessageToCurrentView(text, QString());
        if (dialogs.Shown != QStringList{QStringLiteral("Error: ") +
                                         rackmere::UnknownProcessMessage(process.Server, process.Process)})
            silent << QStringLiteral("%1 (%2): %3").arg(text, process.Where, dialogs.Shown.join(u'|'));
    }
    EXPECT_TRUE(silent.isEmpty()) << silent.join(u'\n').toStdString();
    // The shared file dialog of the runtime is the host's own process.
    EXPECT_FALSE(unregistered.contains(QStringLiteral("Client:RunCommonDialog")))
        << unregistered.join(u'\n').toStdString();
}

TEST(HostMenusRun, EveryProcessTheCodeSendsIsRegisteredOrNamedAbsent) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryProcessTheCodeSendsIsRegisteredOrNamedAbsent"),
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
    EXPECT_EQ(submenu, (QStringList{QStringLiteral("PCB Project"), QStringLiteral("FPGA Project"),
                                    QStringLiteral("Script Project"), QString(),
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

// ---- The walk: every entry of the program's menus chosen in the running program.

namespace host_menus {

// An entry of a shown menu: the captions down to it, whether it is on, its tool tip.
struct TShownEntry {
    QStringList Path;
    bool Enabled = true;
    QString ToolTip;
    bool Checked = false;
};

void CollectShown(QMenu* Menu, const QStringList& Path, std::vector<TShownEntry>& Entries) {
    // A menu filled as it shows (the tray's and the rack's submenus) is filled first.
    Q_EMIT Menu->aboutToShow();
    for (QAction* action : Menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QStringList path = Path + QStringList{action->text()};
        // The reason a greyed entry gives: its status text, or a tool tip of its own (Qt's
        // own is the caption without its marks).
        QString caption = action->text();
        caption.remove(u'&');
        if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
        const QString reason = !action->statusTip().isEmpty() ? action->statusTip()
                               : action->toolTip() == caption ? QString()
                                                              : action->toolTip();
        if (action->menu()) {
            // A greyed sub-menu is an entry of its own, which says why it offers nothing.
            if (!action->isEnabled())
                Entries.push_back({path, false, reason, false});
            else
                CollectShown(action->menu(), path, Entries);
            continue;
        }
        Entries.push_back({path, action->isEnabled(), reason, action->isCheckable() && action->isChecked()});
    }
}

QAction* ActionAt(QMenu* Menu, const QStringList& Path) {
    QMenu* level = Menu;
    QAction* found = nullptr;
    for (const QString& caption : Path) {
        found = nullptr;
        if (!level) return nullptr;
        Q_EMIT level->aboutToShow();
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
    {"Projects: Scripts.PrjScr: Run As Program",
     "runs the script's top-level code, which Hello.vbs leaves empty; HostRunVerbsRun checks the runs"},
    {"Projects: Scripts.PrjScr: Run As Program Here",
     "runs the script's top-level code, which Hello.vbs leaves empty; HostRunVerbsRun checks the runs"},
    {"Projects: : Project Packager...",
     "its wizard runs outside the walk's view; HostProjectPackagerRun drives it"},
    {"Projects: : Project Snapshot",
     "its wizard runs outside the walk's view; HostProjectPackagerRun drives it"},
    {"Projects: pic_programmer.kicad_sch: Close",
     "the walk closed the sheet's window after Open, so nothing is left to close"},
    {"Projects: pic_programmer.kicad_pcb: Close",
     "the walk closed the board's window after Open, so nothing is left to close"},
    {"Projects: Blinky.vhd: Close",
     "the walk closed the text's window after Open, so nothing is left to close"},
    {"Projects: PicProgrammer.PrjPcb: Close Project Documents",
     "no document of the project is open by its turn"},
    {"Projects: Scripts.PrjScr: Hide Project",
     "Show All Hidden Documents showed the project's units, whose windows the walk hid again, so nothing "
     "is left to hide; HostWorkspaceViewsRun hides and shows a document"},
    {"Devices: *: Reset*", "resets the device or its processor over JTAG, which shows nothing on the screen"},
    {"Devices: *: Pause",
     "stops the processor over JTAG, which shows nothing on the screen; the menu's Pause and "
     "Continue then follow its state"},
    {"Devices: *: Single Step", "steps the processor over JTAG, which shows nothing on the screen"},
    {"Devices: DevicePanel_2_6: Hide Instrument",
     "Show Instrument took the processor's instrument out of the rack into its own window before its turn, "
     "which the walk closed"},
    {"Devices: *: Instrument",
     "brings the device's instrument to the front of the rack, where it is already"},
    {"Devices: *: Update Firmware*", "the simulated board's firmware is up to date, so there is nothing to "
                                     "write; HostProgramsFlashRun writes "
                                     "firmware"},
    {"Devices: DevicePanel_2_5: Hide Instrument",
     "Show Instrument took the instrument out of the rack into its own window before its turn, which the "
     "walk closed"},
    {"Job: *: Copy", "copies into the job editor's own clipboard, whose Paste is offered then; the job "
                     "clipboard's cases check it"},
    {"Database library: Copy", "copies the chosen field mapping into the library editor's own clipboard, "
                               "whose Paste is offered then; the database link cases check it"},
    {"Database library: Paste", "pastes the copied mapping onto the row it was copied from, which holds it"},
    {"Database library: Cut", "resets the chosen field mapping to its defaults, which the walk's library "
                              "holds already; the database link cases check a changed one"},
    {"Database library: Clear", "resets the chosen field mapping to its defaults, which the walk's library "
                                "holds already"},
    {"Navigator: Compile All",
     "compiles the project again, compiled already by its turn, so the lists stay as they were; "
     "NavigatorFrame cases check what it sends"},
    {"Projects: Blinky.PrjFpg: Close Project Documents",
     "the menu acts on the project right-clicked, and none of its documents is open"},
    {"Projects: Scripts.PrjScr: Close Project Documents",
     "the menu acts on the project right-clicked, and none of its scripts is open"},
};

// Entries the walk does not choose, each with the reason.
const struct {
    const char* Entry;
    const char* Reason;
} cNotChosen[] = {
    {"Tray: Exit", "ends the program the walk runs in; HostOnSimBoardRun quits from it"},
    {"Rack: Exit", "ends the program the walk runs in; HostOnSimBoardRun quits from it"},
};

// Whether the list names the entry; "*" in a row stands for any text (any device's panel).
template <class TList> bool Listed(const TList& List, const QString& Name) {
    for (const auto& row : List) {
        const QString pattern = QRegularExpression::escape(QLatin1String(row.Entry))
                                    .replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(Name).hasMatch())
            return true;
    }
    return false;
}

// Shows a door's menu and hands it to Act while it is up; Act answers the entry to choose,
// which is triggered once the menu has closed, or nil.
using TMenuAct = std::function<QAction*(QMenu*)>;

void Choose(QMenu* Menu, const TMenuAct& Act) {
    QAction* chosen = Act(Menu);
    Menu->close();
    if (!chosen) return;
    // A failure that escapes the entry's process is the entry's fault, not the walk's end.
    try {
        chosen->trigger();
    } catch (const std::exception& e) {
        Raised = QString::fromUtf8(e.what());
    }
}

// The menu that Show brings up, whether it runs its own loop (exec) or pops up and
// returns; false when no menu showed.
bool WithMenuFrom(const std::function<void()>& Show, const TMenuAct& Act) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        shown = true;
        Choose(menu, Act);
    });
    poll.start();
    Show();
    poll.stop();
    if (!shown)
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            Choose(menu, Act);
        }
    return shown;
}

// The menu a right click at the point of the widget shows.
bool WithContextMenu(QWidget* Target, const QPoint& At, const TMenuAct& Act) {
    return WithMenuFrom(
        [&] {
            QCursor::setPos(Target->mapToGlobal(At));
            QContextMenuEvent event(QContextMenuEvent::Mouse, At, Target->mapToGlobal(At));
            QCoreApplication::sendEvent(Target, &event);
        },
        Act);
}

// A menu that the program builds for the moment it shows (the tray's, the rack's).
bool WithBuiltMenu(const std::function<QMenu*()>& Build, const TMenuAct& Act) {
    QMenu* menu = Build();
    if (!menu) return false;
    Choose(menu, Act);
    return true;
}

// A door: the menu's name in the faults, how it is opened, and whether its target is there.
struct TMenuDoor {
    QString Name;
    std::function<bool(const TMenuAct&)> Open;
    std::function<bool()> Present = [] { return true; };
    // Puts the screen as the entry of that path expects it (windows it shows hidden first).
    std::function<void(const QStringList&)> Before = [](const QStringList&) {};
    // The windows whose pictures an entry may change (a view's layers, the rack's instruments).
    std::function<QWidgetList()> View = [] { return QWidgetList(); };
};

// What a user would notice of the program: its visible windows, the workspace's projects and
// documents, the files of the workspace's folder, the messages and output lines, the
// clipboard, and the picture of the door's view.
struct TNoticed {
    QSet<QWidget*> Windows;
    // Each window's place and title as noticed: a window an entry closed is gone by the
    // time the two are compared.
    QMap<QWidget*, QRect> Places;
    QMap<QWidget*, QString> Titles;
    QString Workspace;
    QMap<QString, QDateTime> Files;
    int Messages = 0;
    int OutputLines = 0;
    QString Clipboard;
    QByteArray View;
};

void NoticeWorkspace(TNoticed& noticed);

TNoticed Notice(const QString& Folder, const QList<QPointer<QWidget>>& Views) {
    TNoticed noticed;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !qobject_cast<QMenu*>(window)) {
            noticed.Windows.insert(window);
            noticed.Places.insert(window, window->geometry());
            noticed.Titles.insert(window, window->windowTitle());
        }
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
    if (QClipboard* clipboard = QApplication::clipboard()) noticed.Clipboard = clipboard->text();
    for (const QPointer<QWidget>& view : Views)
        if (view && view->isVisible()) {
            const QImage picture = view->grab().toImage();
            noticed.View +=
                QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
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
        if (!Before.Windows.contains(window))
            effects << QStringLiteral("window ") + After.Titles.value(window);
        else if (Before.Places.value(window) != After.Places.value(window))
            effects << QStringLiteral("moved or sized ") + After.Titles.value(window);
    for (QWidget* window : Before.Windows)
        if (!After.Windows.contains(window))
            effects << QStringLiteral("closed ") + Before.Titles.value(window);
    if (Before.Workspace != After.Workspace) effects << QStringLiteral("workspace changed");
    for (auto it = After.Files.begin(); it != After.Files.end(); ++it)
        if (Before.Files.value(it.key()) != it.value())
            effects << QStringLiteral("wrote ") + QFileInfo(it.key()).fileName();
    if (After.Messages != Before.Messages) effects << QStringLiteral("messages");
    if (After.OutputLines != Before.OutputLines) effects << QStringLiteral("output");
    if (After.Clipboard != Before.Clipboard) effects << QStringLiteral("clipboard");
    if (After.View != Before.View) effects << QStringLiteral("view changed");
    return effects;
}

// Chooses every entry of the door's menu in turn, those that close or hide something last,
// each with its dialogs cancelled; an entry with no effect a user would notice is a fault.
// Windows an entry opened are closed again, so that the next one starts from the same
// screen.
void WalkMenu(const TMenuDoor& Door, const QString& Folder, bool Closing, QStringList& Faults,
              QStringList& Greyed) {
    std::vector<TShownEntry> entries;
    bool shown = false;
    // A menu with nothing to offer says so in a box instead.
    QStringList said;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        said << Request.Msg;
        return int32_t(mrOk);
    });
    try {
        shown = Door.Open([&](QMenu* Menu) {
            CollectShown(Menu, {}, entries);
            // Each door's menu as it shows, its greyed entries' reasons beside it.
            QString slug = Door.Name.toLower();
            slug.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            host_panels::Save(Menu->grab().toImage(), QStringLiteral("door-menu-") + slug);
            return nullptr;
        });
    } catch (const std::exception& e) {
        SetDialogHook(previous);
        Faults
            << QStringLiteral("%1: the menu failed with \"%2\"").arg(Door.Name, QString::fromUtf8(e.what()));
        return;
    }
    SetDialogHook(previous);
    if (!shown && !said.isEmpty()) {
        Greyed << Door.Name + QStringLiteral(" (no menu: ") + said.join(u' ') + u')';
        return;
    }
    if (!shown || entries.empty()) {
        if (!Listed(cUnseenEffects, Door.Name)) Faults << QStringLiteral("%1: no menu").arg(Door.Name);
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
        // Named as the user reads the entry: without its accelerator marks.
        const QString name =
            Door.Name + QStringLiteral(": ") + entry.Path.join(QStringLiteral(" > ")).remove(u'&');
        if (Listed(cNotChosen, name)) continue;
        try {
            if (!entry.Enabled) {
                // A greyed entry says why, as its tool tip and status text.
                if (entry.ToolTip.isEmpty())
                    Faults << name + QStringLiteral(": greyed without a reason");
                else
                    Greyed << name + QStringLiteral(" (") + entry.ToolTip + u')';
                continue;
            }
            if (!Door.Present()) {
                Faults << name + QStringLiteral(": the menu's target is gone before the entry's turn");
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
                    // The generators, wizards and the pin swap set-up as their doors open them,
                    // and the devices' about forms.
                    if (title.contains(QLatin1String("Wizard")) ||
                        title.contains(QLatin1String("Swapping")) || title.startsWith(QLatin1String("About")))
                        host_panels::Save(dialog->grab().toImage(),
                                          QStringLiteral("door-") +
                                              QString(title).replace(u' ', u'-').toLower());
                    dialog->reject();
                }
            });
            cancel.start(50);
            Door.Before(entry.Path);
            QList<QPointer<QWidget>> view;
            for (QWidget* widget : Door.View())
                view << widget;
            // The program's own windows (the rack, the panels) are hidden again after an entry
            // shows them; windows the entry made are closed.
            const QWidgetList existing = QApplication::topLevelWidgets();
            const TNoticed before = Notice(Folder, view);
            std::cout << "Choosing " << name.toStdString() << std::endl;
            Raised.clear();
            bool found = true;
            Door.Open([&](QMenu* Menu) {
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
            QStringList effects = Effects(before, Notice(Folder, view), dialogs);
            // An option's entry shows its new state as its check mark; one already in force
            // (the chosen grouping) stays as it is.
            if (effects.isEmpty() && Door.Present()) {
                bool checked = false;
                Door.Open([&](QMenu* Menu) {
                    QAction* action = ActionAt(Menu, entry.Path);
                    checked = action && action->isCheckable() && action->isChecked();
                    return nullptr;
                });
                if (checked != entry.Checked)
                    effects << QStringLiteral("check mark");
                else if (checked)
                    effects << QStringLiteral("already in force");
            }
            std::cout << "  " << effects.join(QStringLiteral(", ")).toStdString() << std::endl;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && !before.Windows.contains(window) &&
                    !qobject_cast<QMenu*>(window)) {
                    if (existing.contains(window))
                        window->hide();
                    else
                        window->close();
                }
            if (!Raised.isEmpty())
                Faults << name + QStringLiteral(": failed with \"%1\"").arg(Raised);
            else if (!found)
                // An earlier entry changed what this one acts on, and the menu no longer offers it.
                Greyed << name + QStringLiteral(" (no longer offered by its turn)");
            else if (effects.isEmpty() && !Listed(cUnseenEffects, name))
                Faults << name + QStringLiteral(": chosen, nothing happened a user would notice");
        } catch (const std::exception& e) {
            Faults << name + QStringLiteral(": the walk met \"%1\"").arg(QString::fromUtf8(e.what()));
        }
    }
}

// Walks every door's entries, those that close or hide something after all others, lists the
// greyed ones with their reasons, and fails on each entry that did nothing a user notices.
void WalkDoors(const std::vector<TMenuDoor>& Doors, const QString& Folder) {
    QStringList faults, greyed;
    for (const bool closing : {false, true})
        for (const TMenuDoor& door : Doors)
            WalkMenu(door, Folder, closing, faults, greyed);
    std::cout << "Greyed entries:\n" << greyed.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The Projects panel's menu of the node of that caption; the panel's own (the workspace's)
// for an empty caption.
TMenuDoor ProjectsDoor(QTreeView* Tree, const QString& NodeCaption) {
    const auto node = [Tree, NodeCaption] {
        return NodeCaption.isEmpty() ? QModelIndex() : host_panels::NodeOf(Tree, NodeCaption);
    };
    TMenuDoor door;
    door.Name = QStringLiteral("Projects: ") + NodeCaption;
    door.Open = [Tree, node](const TMenuAct& Act) {
        Tree->window()->show();
        const QModelIndex at = node();
        return WithContextMenu(
            Tree->viewport(),
            at.isValid() ? Tree->visualRect(at).center() : QPoint(10, Tree->viewport()->height() - 10), Act);
    };
    door.Present = [node, NodeCaption] { return NodeCaption.isEmpty() || node().isValid(); };
    door.Before = [Tree](const QStringList&) { Tree->window()->show(); };
    return door;
}

// The panel window's first list that shows (a panel of many projects shows the focused
// project's); nil when none does.
QAbstractItemView* ShownList(QWidget* Window) {
    for (QAbstractItemView* list : Window->findChildren<QAbstractItemView*>())
        if (list->isVisible()) return list;
    return nullptr;
}

// A panel's menu: a right click in the middle of the list the panel shows.
TMenuDoor PanelDoor(QWidget* Window) {
    TMenuDoor door;
    door.Name = Window->windowTitle();
    const QPointer<QWidget> window(Window);
    door.Open = [window](const TMenuAct& Act) {
        if (!window) return false;
        window->show();
        QAbstractItemView* list = ShownList(window);
        return list && WithContextMenu(list->viewport(), list->viewport()->rect().center(), Act);
    };
    door.Present = [window] { return window && ShownList(window); };
    door.View = [window] { return QWidgetList{window}; };
    door.Before = [window](const QStringList&) {
        if (window) window->show();
    };
    return door;
}

// The panels' windows hidden, so that an entry that shows one is seen to.
void HidePanels() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (dynamic_cast<rackmere::TServerViewPanelForm*>(widget)) widget->hide();
}

} // namespace host_menus

TEST(HostMenusChild, DISABLED_EveryEntryOfTheProgramsMenusDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // The demo workspace with the KiCad board project and a script project opened into it.
    QDir(copy).mkpath(QStringLiteral("Scripts"));
    testing_support::WriteFile(copy + QStringLiteral("/Scripts/Hello.vbs"),
                               "Sub Main\r\n  ShowInfo \"hello\", \"Scripts\"\r\nEnd Sub\r\n");
    const QString scripts =
        host_driver::WriteScriptProject(copy + QStringLiteral("/Scripts/Scripts.PrjScr"), {u"Hello.vbs"_qs});
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"),
                                      copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb"), scripts});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    QStringList captions = host_panels::Captions(tree);
    // The KiCad board project, one of its sheets, its board and a text document; the
    // project is focused first, as a user who works on it has it.
    QString board, sheet, pcb, text, fpga, category, script;
    for (const QString& caption : captions) {
        const QString entry = caption.trimmed();
        if (entry == QLatin1String("PicProgrammer.PrjPcb")) board = entry;
        if (fpga.isEmpty() && entry.endsWith(QLatin1String(".PrjFpg"), Qt::CaseInsensitive)) fpga = entry;
        if (sheet.isEmpty() && entry.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive))
            sheet = entry;
        if (pcb.isEmpty() && entry.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive)) pcb = entry;
        if (text.isEmpty() && entry.endsWith(QLatin1String(".vhd"), Qt::CaseInsensitive)) text = entry;
        if (category.isEmpty() && entry.endsWith(QLatin1String("Documents"))) category = entry;
        if (entry == QLatin1String("Scripts.PrjScr")) script = entry;
    }
    ASSERT_FALSE(board.isEmpty()) << captions.join(u'\n').toStdString();
    ASSERT_FALSE(sheet.isEmpty()) << captions.join(u'\n').toStdString();
    ASSERT_FALSE(pcb.isEmpty()) << captions.join(u'\n').toStdString();
    ASSERT_FALSE(text.isEmpty()) << captions.join(u'\n').toStdString();
    ASSERT_FALSE(script.isEmpty()) << captions.join(u'\n').toStdString();
    // A script project's menu offers what such a project does, and none of a design's commands.
    {
        host_panels::ClickRow(tree, script);
        std::vector<host_menus::TShownEntry> entries;
        ASSERT_TRUE(host_menus::ProjectsDoor(tree, script).Open([&](QMenu* AMenu) {
            host_menus::CollectShown(AMenu, {}, entries);
            return nullptr;
        }));
        QStringList shown;
        for (const host_menus::TShownEntry& entry : entries)
            shown << entry.Path.join(QStringLiteral(" > ")).remove(u'&');
        const QString list = shown.join(u'\n');
        for (const char* offered :
             {"Run...", "Add New Script > VBScript Unit", "Add New Script > Tcl Script"})
            EXPECT_TRUE(shown.contains(QLatin1String(offered))) << offered << "\n" << list.toStdString();
        for (const char* design : {"Annotate", "Compare", "Model Manager", "Variants", "Reports",
                                   "Export To PDF", "Update From PCB Libraries", "Compile"})
            EXPECT_TRUE(shown.filter(QRegularExpression(u"^"_qs + QLatin1String(design))).isEmpty())
                << design << "\n"
                << list.toStdString();
    }
    host_panels::ClickRow(tree, board);
    std::vector<host_menus::TMenuDoor> doors;
    for (const QString& node : {sheet, pcb, text, category, fpga, script, board})
        if (!node.isEmpty()) doors.push_back(host_menus::ProjectsDoor(tree, node));
    doors.push_back(host_menus::ProjectsDoor(tree, QString()));
    // The tray's menu and the rack's.
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    host_menus::TMenuDoor tray;
    tray.Name = QStringLiteral("Tray");
    tray.Open = [main](const host_menus::TMenuAct& Act) {
        return host_menus::WithBuiltMenu(
            [main] { return main->PopupMenuPopup() ? main->PopupMenu : nullptr; }, Act);
    };
    const auto rackWindow = [main]() -> QWidget* {
        rackmere::TInstrumentHolderForm* holder = main->Manager ? main->Manager->Rack() : nullptr;
        return holder ? holder->window() : nullptr;
    };
    tray.View = [rackWindow] { return QWidgetList{rackWindow()}; };
    tray.Before = [rackWindow](const QStringList&) {
        host_menus::HidePanels();
        if (QWidget* window = rackWindow()) window->hide();
    };
    doors.push_back(tray);
    std::unique_ptr<QMenu> rackMenu;
    host_menus::TMenuDoor rack;
    rack.Name = QStringLiteral("Rack");
    rack.Open = [main, &rackMenu](const host_menus::TMenuAct& Act) {
        return host_menus::WithBuiltMenu(
            [main, &rackMenu] {
                rackmere::TInstrumentHolderForm* holder = main->Manager ? main->Manager->Rack() : nullptr;
                rackMenu.reset(holder ? holder->BuildPopupMenu() : nullptr);
                return rackMenu.get();
            },
            Act);
    };
    rack.View = [rackWindow] { return QWidgetList{rackWindow()}; };
    rack.Before = [rackWindow](const QStringList&) {
        host_menus::HidePanels();
        if (QWidget* window = rackWindow()) window->show();
    };
    doors.push_back(rack);
    // Every panel the tray offers, with the menu of its list where it has one.
    QStringList panels;
    for (QAction* action : main->PanelActions()) {
        if (!action->isVisible()) continue;
        action->trigger();
        rackmere::TServerViewPanelForm* window =
            host_panels::ViewWindow(QString(action->text()).remove(u'&'));
        if (!window) continue;
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) continue;
        // Only panels whose list has a menu are doors; the Projects panel's are above.
        host_menus::TMenuDoor door = host_menus::PanelDoor(window);
        if (window != tree->window() && door.Open([](QMenu*) { return nullptr; })) {
            doors.push_back(door);
            panels << window->windowTitle();
        }
        if (window != tree->window()) window->hide();
    }
    std::cout << "Panels with a menu: " << panels.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_TRUE(panels.contains(QStringLiteral("Messages"))) << panels.join(u' ').toStdString();
    // Nothing an entry writes lands in the program's working folder.
    const QStringList before = QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    host_menus::WalkDoors(doors, copy);
    QStringList written = QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    written.removeIf([&](const QString& Name) { return before.contains(Name); });
    EXPECT_TRUE(written.isEmpty()) << "in " << QDir::currentPath().toStdString() << ": "
                                   << written.join(u' ').toStdString();
}

TEST(HostMenusRun, EveryEntryOfTheProgramsMenusDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheProgramsMenusDoesItsWorkOrSaysWhy"),
        QString());
}

// The devices view's menus: the menu of every device's picture (the board, its FPGA, the
// soft devices), on a simulated board, each entry chosen as the walk above chooses them.
TEST(HostMenusChild, DISABLED_EveryEntryOfTheDevicesViewsMenusDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->ActionDevices->trigger();
    QWidget* view = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (QWidget* panel : window->findChildren<QWidget*>())
                    if (panel->objectName().startsWith(QLatin1String("DevicePanel_")) &&
                        panel->findChild<QPushButton*>(QStringLiteral("Button_Picture")))
                        view = window;
            return view != nullptr;
        }(),
        20000);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    std::vector<host_menus::TMenuDoor> doors;
    const QPointer<QWidget> shown(view);
    for (QWidget* panel : view->findChildren<QWidget*>()) {
        if (!panel->objectName().startsWith(QLatin1String("DevicePanel_"))) continue;
        const QPointer<QPushButton> picture =
            panel->findChild<QPushButton*>(QStringLiteral("Button_Picture"));
        if (!picture) continue;
        host_menus::TMenuDoor door;
        door.Name = QStringLiteral("Devices: ") + panel->objectName();
        door.Open = [picture](const host_menus::TMenuAct& Act) {
            return picture && host_menus::WithContextMenu(picture, QPoint(4, 4), Act);
        };
        door.Present = [picture] { return !picture.isNull(); };
        // The instruments' entries show or hide them in the rack, which is hidden before an
        // entry that shows one and shown before one that hides one.
        door.View = [main, shown] {
            rackmere::TInstrumentHolderForm* holder = main->Manager ? main->Manager->Rack() : nullptr;
            return QWidgetList{holder ? holder->window() : nullptr, shown};
        };
        door.Before = [shown, main](const QStringList& Path) {
            if (shown) shown->show();
            rackmere::TInstrumentHolderForm* holder = main->Manager ? main->Manager->Rack() : nullptr;
            if (!holder) return;
            if (Path.value(0).startsWith(QLatin1String("Hide")))
                holder->window()->show();
            else
                holder->window()->hide();
        };
        // Only pictures that have a menu are doors.
        if (door.Open([](QMenu*) { return nullptr; })) doors.push_back(door);
    }
    ASSERT_FALSE(doors.empty()) << "no device of the devices view has a menu";
    host_menus::WalkDoors(doors, copy);
}

TEST(HostMenusRun, EveryEntryOfTheDevicesViewsMenusDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheDevicesViewsMenusDoesItsWorkOrSaysWhy"),
        QString());
}

// The same walk with a processor among the soft devices, no embedded project linked to it: its
// program's entries (compile, download, debug) say why they cannot act.
TEST(HostMenusRun, EveryEntryOfTheDevicesViewsMenusWithAProcessorDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheDevicesViewsMenusDoesItsWorkOrSaysWhy"),
        QString(), QStringLiteral("1"), QString(), QStringLiteral("COREMP7"));
}

// The same walk with a hard processor in place of the board's FPGA (a PowerPC 405 without an
// IDCODE): its processor entries reach its panel or say why.
TEST(HostMenusRun, EveryEntryOfTheDevicesViewsMenusWithAHardProcessorDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheDevicesViewsMenusDoesItsWorkOrSaysWhy"),
        QStringLiteral("PPC405"), QStringLiteral("1"));
}

namespace host_menus {

// The menu a row of the job's grid shows when it is pressed (the rows that add outputs and
// media) or right-clicked (the outputs and media), each row looked up afresh by its caption.
TMenuDoor JobRowDoor(QTreeWidget* Grid, const QString& Caption, bool Press) {
    TMenuDoor door;
    door.Name = QStringLiteral("Job: ") + Caption;
    const QPointer<QTreeWidget> grid(Grid);
    // A row's caption may gain what an entry found out ("[No target device]" after a
    // compile): the row is the one whose caption starts as it did.
    const QString stem = Caption.section(QStringLiteral(" ["), 0, 0);
    const auto find = [grid, Caption, stem]() -> QTreeWidgetItem* {
        if (!grid) return nullptr;
        if (QTreeWidgetItem* row = host_output_job::RowNamed(*grid, Caption)) return row;
        for (QTreeWidgetItemIterator it(grid); *it; ++it)
            if (!stem.isEmpty() && (*it)->text(0).startsWith(stem)) return *it;
        return nullptr;
    };
    door.Open = [grid, find, Press](const TMenuAct& Act) {
        QTreeWidgetItem* row = find();
        if (!row) return false;
        // A row under a collapsed one, or scrolled away, is brought into sight as a user would.
        for (QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        grid->scrollToItem(row);
        grid->setCurrentItem(row);
        if (!Press) return WithContextMenu(grid->viewport(), grid->visualItemRect(row).center(), Act);
        return WithMenuFrom([&] { Q_EMIT grid->itemPressed(row, 0); }, Act);
    };
    door.Present = [find] { return find() != nullptr; };
    door.View = [grid] { return QWidgetList{grid ? grid->window() : nullptr}; };
    door.Before = [grid](const QStringList&) {
        if (grid) grid->window()->show();
    };
    return door;
}

} // namespace host_menus

namespace host_menus {

// The host's menu of that name as a module pops it up (IGUIManager), after Prepare has put up
// what its entries act on.
TMenuDoor HostMenuDoor(const QString& Name, const QString& MenuName, const std::function<bool()>& Prepare,
                       const std::function<QWidgetList()>& View) {
    TMenuDoor door;
    door.Name = Name;
    door.Open = [MenuName, Prepare](const TMenuAct& Act) {
        if (!Prepare()) return false;
        return WithMenuFrom([&] { ShowHostPopupMenu(MenuName); }, Act);
    };
    door.Present = Prepare;
    door.View = View;
    door.Before = [View](const QStringList&) {
        for (QWidget* window : View())
            if (window) window->show();
    };
    return door;
}

} // namespace host_menus

// The output job editor's menus: the outputs' and the media's, those of the rows that add an
// output of each category and a medium, and the one it pops up when outputs that fit several
// kinds of media are dropped beside the media, on the demo's job of the KiCad board project.
TEST(HostMenusChild, DISABLED_EveryEntryOfTheOutputJobsMenusDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString job = copy + QStringLiteral("/PicProgrammer/BoardOutputs.OutJob");
    if (!QFileInfo::exists(copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch")))
        GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), job});
    const host_output_job::TJobEditor editor = host_output_job::ShowJobEditor();
    ASSERT_TRUE(editor.Found());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.Form->window()));
    std::vector<host_menus::TMenuDoor> doors;
    QStringList outputs, media;
    for (QTreeWidgetItemIterator it(editor.Outputs); *it; ++it) {
        const QString caption = (*it)->text(0);
        const bool add = caption.startsWith(QLatin1String("[Add New"));
        // A category's own row has its outputs below it.
        if (!add && (*it)->childCount() > 0) continue;
        if (add || outputs.isEmpty()) doors.push_back(host_menus::JobRowDoor(editor.Outputs, caption, add));
        if (!add) outputs << caption;
    }
    for (QTreeWidgetItemIterator it(editor.Media); *it; ++it) {
        const QString caption = (*it)->text(0);
        const bool add = caption.startsWith(QLatin1String("[Add New"));
        if (add || media.isEmpty()) doors.push_back(host_menus::JobRowDoor(editor.Media, caption, add));
        if (!add) media << caption;
    }
    ASSERT_FALSE(outputs.isEmpty()) << "the demo's job has outputs";
    ASSERT_FALSE(media.isEmpty()) << "the demo's job has media";
    // The drop selects the outputs dragged: the job's schematic prints, which go to printers,
    // PDF and the web alike.
    const QPointer<QTreeWidget> grid(editor.Outputs);
    const auto select = [grid] {
        if (!grid) return false;
        QTreeWidgetItem* prints = nullptr;
        for (QTreeWidgetItemIterator it(grid); *it && !prints; ++it)
            if ((*it)->childCount() == 0 && !(*it)->text(0).startsWith(QLatin1String("[Add New")) &&
                (*it)->parent() && (*it)->parent()->text(0).startsWith(QLatin1String("Documentation")))
                prints = *it;
        if (!prints) return false;
        grid->clearSelection();
        grid->setCurrentItem(prints);
        prints->setSelected(true);
        return true;
    };
    ASSERT_TRUE(select()) << "the demo's job has a documentation output";
    doors.push_back(host_menus::HostMenuDoor(
        QStringLiteral("Job: dropped outputs"), QStringLiteral("PUJobManagerDragDropMenu"), select,
        [grid] { return QWidgetList{grid ? grid->window() : nullptr}; }));
    host_menus::WalkDoors(doors, copy);
}

TEST(HostMenusRun, EveryEntryOfTheOutputJobsMenusDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheOutputJobsMenusDoesItsWorkOrSaysWhy"),
        QString());
}

namespace host_menus {

// The shown view of that object name; nil when none shows.
QWidget* ShownView(const char* Name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(Name) && widget->isVisible()) return widget;
    return nullptr;
}

// The menu of a right click at the point of the editor's view, its window shown first.
TMenuDoor ViewDoor(const QString& Name, const char* View, const QPoint& At) {
    TMenuDoor door;
    door.Name = Name;
    const QByteArray view(View);
    const auto find = [view]() -> QWidget* {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String(view)) return widget;
        return nullptr;
    };
    door.Open = [find, At](const TMenuAct& Act) {
        QWidget* widget = find();
        if (!widget) return false;
        widget->window()->show();
        return WithContextMenu(widget, At, Act);
    };
    door.Present = [find] { return find() != nullptr; };
    door.View = [find] {
        QWidget* widget = find();
        return QWidgetList{widget ? widget->window() : nullptr};
    };
    door.Before = [find](const QStringList&) {
        if (QWidget* widget = find()) widget->window()->show();
    };
    return door;
}

} // namespace host_menus

// The editors' own menus on the KiCad board project: the sheet's (on the sheet, and on a
// component as a user finds one, by right clicks across the sheet) and the board's.
TEST(HostMenusChild, DISABLED_EveryEntryOfTheEditorsMenusDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    if (!QFileInfo::exists(folder + QStringLiteral("/pic_programmer.kicad_sch")))
        GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"),
                                      folder + QStringLiteral("/pic_programmer.kicad_sch"),
                                      folder + QStringLiteral("/pic_programmer.kicad_pcb")});
    QWidget* sheet = host_menus::ShownView("SchSheetView");
    QWidget* board = host_menus::ShownView("PcbBoardView");
    if (!sheet)
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("SchSheetView")) sheet = widget;
    if (!board)
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("PcbBoardView")) board = widget;
    ASSERT_TRUE(sheet && board);
    sheet->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->window()));
    // A component's place: the first right click whose menu is a component's.
    QPoint component(-1, -1);
    for (int y = 10; y < sheet->height() && component.x() < 0; y += 25)
        for (int x = 10; x < sheet->width() && component.x() < 0; x += 25)
            host_menus::WithContextMenu(sheet, QPoint(x, y), [&](QMenu* Menu) {
                for (QAction* action : Menu->actions())
                    if (action->text() == QLatin1String("Designator Annotation...")) component = QPoint(x, y);
                return nullptr;
            });
    ASSERT_GE(component.x(), 0) << "no right click on the sheet gave a component's menu";
    std::vector<host_menus::TMenuDoor> doors{
        host_menus::ViewDoor(QStringLiteral("Sheet: component"), "SchSheetView", component),
        host_menus::ViewDoor(QStringLiteral("Board"), "PcbBoardView", board->rect().center())};
    board->window()->show();
    host_menus::WalkDoors(doors, copy);
}

TEST(HostMenusRun, EveryEntryOfTheEditorsMenusDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheEditorsMenusDoesItsWorkOrSaysWhy"), QString());
}

namespace host_menus {

// The Structure Editor's menus (the Projects panel's structure view) on the open workspace:
// one row of each menu its rows open (a component's, a configuration's), each entry chosen
// as the walk chooses; the menus' names in Menus.
void WalkStructureEditor(const QString& Folder, QStringList& Menus) {
    rackmere::TServerViewPanelForm* window = nullptr;
    ASSERT_TRUE(host_panels::ShowProjectsTree(&window));
    auto* radio = window->findChild<QAbstractButton*>(QStringLiteral("Radio_Structure"));
    ASSERT_TRUE(radio);
    radio->click();
    QCoreApplication::processEvents();
    auto* editor = window->findChild<QWidget*>(QStringLiteral("StructureEditor"));
    ASSERT_TRUE(editor && editor->isVisible());
    // One door per named menu the rows open, the first row that opens it.
    std::vector<TMenuDoor> doors;
    for (QTreeWidget* grid : editor->findChildren<QTreeWidget*>()) {
        if (!grid->isVisible()) continue;
        // The components sit below their documents, which may show collapsed.
        grid->expandAll();
        for (QTreeWidgetItemIterator it(grid); *it; ++it) {
            grid->scrollToItem(*it);
            const QString caption = (*it)->text(0);
            QString menu;
            WithContextMenu(grid->viewport(), grid->visualItemRect(*it).center(), [&](QMenu* Menu) {
                menu = Menu->objectName();
                return nullptr;
            });
            if (menu.isEmpty() || Menus.contains(menu) ||
                !menu.startsWith(QLatin1String("MNAtlasdeskMenu_Workspace_")))
                continue;
            Menus << menu;
            TMenuDoor door = JobRowDoor(grid, caption, false);
            door.Name = QStringLiteral("Structure: ") + caption;
            doors.push_back(door);
        }
    }
    std::cout << "Structure Editor menus: " << Menus.join(QStringLiteral(", ")).toStdString() << std::endl;
    ASSERT_FALSE(doors.empty())
        << "no row of the Structure Editor opens a component's or configuration's menu";
    WalkDoors(doors, Folder);
}

} // namespace host_menus

// The Structure Editor's menus on the demo workspace: its FPGA project's configurations.
TEST(HostMenusChild, DISABLED_EveryEntryOfTheStructureEditorsMenusDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    QStringList menus;
    host_menus::WalkStructureEditor(copy, menus);
}

TEST(HostMenusRun, EveryEntryOfTheStructureEditorsMenusDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheStructureEditorsMenusDoesItsWorkOrSaysWhy"),
        QString());
}

// The Structure Editor's component menu: a board whose sheet's FPGA is linked to an FPGA
// project and its configuration, the component shown below the board's sheet.
TEST(HostMenusChild, DISABLED_EveryEntryOfTheStructureEditorsComponentMenuDoesItsWorkOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::WriteLinkedBoard(copy);
    // The program knows the FPGA's device, so that the compile finds the board's FPGA.
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(program);
    QStringList menus;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        client.OpenDocumentsNamed({copy + QStringLiteral("/FpgaPins.DsnWrk")});
        QByteArray process("Atlasdesk:Compile"), parameters(256, '\0');
        qstrncpy(parameters.data(), "ObjectKind=Project", size_t(parameters.size()));
        client.SendMessage(process.data(), parameters.data(), int32_t(parameters.size()), nullptr);
        host_menus::WalkStructureEditor(copy, menus);
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_TRUE(menus.contains(QStringLiteral("MNAtlasdeskMenu_Workspace_Component")))
        << menus.join(u',').toStdString();
}

TEST(HostMenusRun, EveryEntryOfTheStructureEditorsComponentMenuDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostMenusChild.DISABLED_EveryEntryOfTheStructureEditorsComponentMenuDoesItsWorkOrSaysWhy"),
        QString());
}

namespace host_menus {

// The database library editor's menu (its data pages' right click) on a library of an SQLite
// database (Extension: ".DBLib", or ".SVNDBLib" for a library whose symbols and footprints are
// kept under version control), with a row of the table browser chosen.
void WalkDatabaseLibrary(const QString& Extension) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblibmenu"));
    const QString database = folder + QStringLiteral("/Parts.db");
    QProcess sqlite;
    sqlite.start(
        QStringLiteral("sqlite3"),
        {database, QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT, "
                                  "Footprint TEXT, [Library Ref] TEXT); INSERT INTO Parts VALUES ('R1K', "
                                  "'1k', 'RES0603', 'RES'); INSERT INTO Parts VALUES ('C10N', '10n', "
                                  "'CAP0603', 'CAP');")});
    if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) GTEST_SKIP() << "sqlite3 is not installed";
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts") + Extension,
        QStringLiteral(
            "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
            "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n"
            "LibraryDatabaseType=SQLite\nLibraryDatabasePath=%1\nDatabasePathRelative=0\n"
            "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
            "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
            "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value|VisibleOnAdd=True|AddMode=2\n"
            "[FieldMap3]\nOptions=FieldName=Parts.Footprint|ParameterName=[Footprint Ref]\n"
            "[FieldMap4]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n")
            .arg(database)
            .toUtf8());
    host_driver::TWorkspaceHost host({library});
    QPointer<QWidget> form;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("DatabaseLinkForm")) form = widget;
    ASSERT_TRUE(form) << "the library opens in its editor";
    form->window()->resize(1000, 520);
    form->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
    // The table browser's page, its first row chosen, right-clicked as a user does.
    const auto browser = [form]() -> QAbstractItemView* {
        return form ? form->findChild<QAbstractItemView*>(QStringLiteral("BrowserGrid")) : nullptr;
    };
    ASSERT_TRUE(browser());
    TMenuDoor door;
    door.Name = QStringLiteral("Database library");
    door.Open = [form, browser](const TMenuAct& Act) {
        QAbstractItemView* grid = browser();
        if (!grid) return false;
        form->window()->show();
        if (auto* tabs = form->findChild<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(grid)) tabs->setCurrentIndex(i);
        QApplication::processEvents();
        if (grid->model() && grid->model()->rowCount() > 0) grid->setCurrentIndex(grid->model()->index(0, 0));
        return WithMenuFrom(
            [&] { Q_EMIT grid->customContextMenuRequested(grid->visualRect(grid->currentIndex()).center()); },
            Act);
    };
    door.Present = [browser] { return browser() != nullptr; };
    door.View = [form] { return QWidgetList{form ? form->window() : nullptr}; };
    door.Before = [form](const QStringList&) {
        if (form) form->window()->show();
    };
    WalkDoors({door}, folder);
}

} // namespace host_menus

TEST(HostMenusChild, DISABLED_EveryEntryOfTheDatabaseLinkMenuDoesItsWorkOrSaysWhy) {
    host_menus::WalkDatabaseLibrary(QStringLiteral(".DBLib"));
}

TEST(HostMenusChild, DISABLED_EveryEntryOfTheSvnDatabaseLinkMenuDoesItsWorkOrSaysWhy) {
    host_menus::WalkDatabaseLibrary(QStringLiteral(".SVNDBLib"));
}

TEST(HostMenusRun, EveryEntryOfTheSvnDatabaseLinkMenuDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheSvnDatabaseLinkMenuDoesItsWorkOrSaysWhy"),
        QString());
}

TEST(HostMenusRun, EveryEntryOfTheDatabaseLinkMenuDoesItsWorkOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_EveryEntryOfTheDatabaseLinkMenuDoesItsWorkOrSaysWhy"),
        QString());
}

// "Local History..." of a sheet's menu in the Projects panel, on the demo's KiCad sheet opened
// and saved twice from the same menu: the window lists the two versions the saves kept,
// newest first, and compares the older one with the sheet.
TEST(HostMenusChild, DISABLED_LocalHistoryOfASheetSavedTwiceOpensFromItsMenu) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"),
                                      copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb")});
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree->window()));
    const QString sheet = QStringLiteral("pic_programmer.kicad_sch");
    const auto node = [&] { return host_panels::NodeOf(tree, sheet); };
    ASSERT_TRUE(node().isValid()) << host_panels::Captions(tree).join(u'\n').toStdString();
    bool chosen = false;
    host_panels::ChooseFromMenu(tree, node(), QStringLiteral("Open"), QString(), &chosen);
    ASSERT_TRUE(chosen);
    QTest::qWait(300);
    for (int save = 0; save < 2; ++save) {
        host_panels::ChooseFromMenu(tree, node(), QStringLiteral("Save"), QString(), &chosen);
        ASSERT_TRUE(chosen) << "save " << save + 1;
        QTest::qWait(200);
    }

    QStringList versions, compared;
    QString title;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!form || form->objectName() != QLatin1String("LocalHistoryForm") || !form->isVisible()) return;
        look.stop();
        title = form->windowTitle();
        auto* grid = form->findChild<QTreeWidget*>(QStringLiteral("Grid_Versions"));
        if (grid)
            for (int i = 0; i < grid->topLevelItemCount(); ++i)
                versions << grid->topLevelItem(i)->text(0);
        if (grid && grid->topLevelItemCount() > 1) grid->setCurrentItem(grid->topLevelItem(1));
        if (auto* compare = form->findChild<QPushButton*>(QStringLiteral("Button_Compare"))) compare->click();
        if (auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo_Differences")))
            compared << memo->toPlainText().section(u'\n', 0, 0);
        host_panels::Save(form->grab().toImage(), QStringLiteral("door-local-history"));
        form->reject();
    });
    look.start();
    QStringList menu = host_panels::ChooseFromMenu(tree, node(), QStringLiteral("Local History..."),
                                                   QStringLiteral("door-local-history-menu"), &chosen);
    look.stop();
    EXPECT_TRUE(chosen) << menu.join(u'|').toStdString();
    EXPECT_EQ(title, QStringLiteral("Local History - ") + sheet);
    EXPECT_EQ(versions.join(u',').toStdString(), "2,1") << "each save kept the sheet as it was, newest first";
    // The older version against the sheet: the same, or its differences line by line.
    ASSERT_EQ(compared.size(), 1);
    EXPECT_TRUE(compared[0].startsWith(QLatin1String("Version 1 "))) << compared[0].toStdString();
}

TEST(HostMenusRun, LocalHistoryOfASheetSavedTwiceOpensFromItsMenu) {
    host_driver::RunChildScenario(
        QStringLiteral("HostMenusChild.DISABLED_LocalHistoryOfASheetSavedTwiceOpensFromItsMenu"), QString());
}
