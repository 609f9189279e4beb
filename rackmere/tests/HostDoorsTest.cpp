// Every process that a module of the installation registers has a door a user finds: an
// entry of a shipped menu, a link of the program's pages, or a button or menu of a form
// (named below with where it is); the few that only scripts and other modules send are
// listed with the reason. Run in a child process, so that every module of the installation
// is loaded by this run alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "platform/IniFiles.h"
#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/ProgramSources.h"
#include "testing/TestSupport.h"

namespace host_doors {

struct TOtherDoor {
    const char* Process;
    const char* Where; // the form's button or menu, or why only scripts and peers send it
};

// Doors that are not menu files or page links: the forms' own buttons and menus, each of
// whose processes a unit of the program must still send (FormSenders), and the processes that
// only scripts and other modules send, each with its reason.
const TOtherDoor cFormDoors[] = {
    {"Brightkeel:BubbleHelp", "the Help and Information page: Search and Set search options"},
    {"Brightkeel:ShowDynamicHelp", "F1 in a plug-in's window: the help of the focused window"},
    {"Atlasdesk:ExportFileToSimetrix", "the schematic sheet's pop-up menu: Export To Simulator..."},
    {"Atlasdesk:SaveRecovery", "the host, when the session ends (SIGTERM or the desktop's logout)"},
    {"Inkhollow:RunReport", "the panels' and forms' Print and Report buttons (Messages, To-Do, Navigator, "
                            "Report Manager, change orders, differences)"},
    {"Atlasdesk:GenerateSymbol", "the schematic sheet's pop-up menu: Generate Symbol..."},
    {"Atlasdesk:ImportThirdPartyIP", "the schematic sheet's pop-up menu: Import Third-Party IP..."},
    {"Atlasdesk:View", "the Messages and Compile Errors panels: a message's cross probe"},
    {"Atlasdesk:ViewSearchResult", "the Messages panel: a search result's cross probe"},
    {"Gatecraft:Configure", "the devices view's Settings link and the tray's Options"},
    {"Gatecraft:DeviceAction", "the devices view's device menu and the hard device viewer's buttons"},
    {"Gatecraft:RunDiagnostic", "the devices view's device menu: Run Diagnostics"},
    {"Gatecraft:FlowAction", "the devices view's flow strip and the hard device viewer's Download buttons"},
    {"Gatecraft:ShowDevicesView", "the rack's pop-up menu: Devices..."},
    {"Tallowick:StartDebug", "the devices view's processor menu: Start Debugging"},
    {"Tallowick:EndDebug", "the devices view's processor menu: End Debugging"},
    {"SCH:CrossReference", "the Navigator panel and the compile of a sheet's ports"},
    {"SCH:PlaceIntegratedComponent", "the Import Third-Party IP wizard's last step: the core's component"},
    {"SCH:CreateSheetSymbolFromSheet",
     "the Import Third-Party IP wizard's last step: the core's sheet symbol"},
    {"PENNANT:CreateDeclarationFromSheet", "the Import Third-Party IP wizard's last step in an HDL document"},
    {"PENNANT:CrossProbe", "the Messages panel: an HDL message's cross probe"},
    {"TEXTEDIT:CrossProbeNotify",
     "the Structure Editor and the synchronizers: a text document's cross probe"},
    {"TEXTEDIT:MoveCursorToTopOfDocument",
     "the device chooser's Device Support Report (and scripts' RunReportEditorWithFile): a report "
     "open already, read again"},
    {"Client:CustomizeResources",
     "the panels' Show buttons of the forms (Messages, To-Do, processor panels)"},
    {"Client:RunCommonDialog",
     "the runtime's shared file and colour dialogs: the variant manager's and the FPGA synchronizer's "
     "Browse buttons, the variant options' colour boxes, the gradient editor's stop colour"},
};

const TOtherDoor cScriptDoors[] = {
    {"Atlasdesk:Difference", "the differences of a compare, sent by the comparator's own reports"},
    {"Atlasdesk:CurrentProjectVariant",
     "scripts choose the current variant by name; users choose it in Variants..."},
    {"Atlasdesk:Synchronize", "answers nothing; kept so that peers sending the name get an answer"},
    {"Atlasdesk:VersionControl", "version control runs through the SVN database library links' menus"},
    {"Atlasdesk:RunTests", "runs the installation's test loader, for checking an installation"},
    {"Atlasdesk:ProjectSpecificProcess", "other modules' project menus reach their own process through it"},
    {"Atlasdesk:ConfirmReloadDocuments", "peers that changed documents on disk ask the user to reload them"},
    {"VersionControl:GetVcsEnabled", "the workspace's open dialogs ask it before they offer the fetch below"},
    {"VersionControl:OpenFromVersionControl", "the workspace's open dialogs: Open from Version Control"},
    {"Gatecraft:BrowsePhysicalDevices", "the device choosers of the wizards and constraint editors call it"},
    {"Gatecraft:ProgramFirmware", "writes a board controller's firmware from a HEX file named by a script"},
    {"Gatecraft:VisiblePorts", "the host's rack asks which cables show; no user action"},
    {"Quillrun:RunScriptFile", "other modules and scripts run a script file by name"},
    {"Quillrun:RunScriptText", "other modules and scripts run a script's text"},
    // The text editor's debug bar reaches the session's debugger itself.
    {"Tallowick:Run", "scripts run a debug session's core on; users press Run on the editor's debug bar"},
    {"Tallowick:StepInto", "scripts step a debug session; users press Step Into on the editor's debug bar"},
    {"Tallowick:StepOver", "scripts step a debug session; users press Step Over on the editor's debug bar"},
    {"Tallowick:Pause", "scripts pause a debug session; users press Pause on the editor's debug bar"},
    {"Tallowick:Reset", "scripts reset a debug session; users press Reset on the editor's debug bar"},
    {"Tracegate:CanImport", "the workspace asks it of a Specctra design file the user opens"},
    {"Tracegate:Import", "the workspace sends it to open a Specctra design file the user opens"},
};

QString Key(const QString& Process) {
    return Process.toLower();
}

// The "Server:Process" texts the program's own units send (their sources, not their tests),
// by key: a form's button or menu is a door only while a unit still sends its process.
QSet<QString> FormSenders() {
    static const QRegularExpression process(QStringLiteral(R"re("([A-Za-z]+:[A-Za-z_]+)["|])re"));
    static const QRegularExpression entry(QStringLiteral(
        R"re(\{\s*"[^"]*",\s*"([A-Za-z_]+)",\s*"|[Pp]rocess == QStringLiteral\("([A-Za-z_]+)"\))re"));
    QSet<QString> sent;
    testing_support::ForEachProgramSource(
        QStringLiteral(RACKMERE_SOURCE_DIR),
        {"atlasdesk", "gatecraft", "quillrun", "rackmere", "editors", "rtl", "benchware"},
        [&](const QString& Path, const QString& Text) {
            for (auto match = process.globalMatch(Text); match.hasNext();)
                sent.insert(Key(match.next().captured(1)));
            // The devices view's menus are tables of caption, process and parameters, and the
            // processes its window runs, that it sends to its own module.
            if (Path.contains(QLatin1String("/gatecraft/")))
                for (auto match = entry.globalMatch(Text); match.hasNext();) {
                    const QRegularExpressionMatch found = match.next();
                    sent.insert(Key(QStringLiteral("Gatecraft:") + found.captured(1) + found.captured(2)));
                }
        });
    return sent;
}

// The processes of a menu's entries, its submenus' too; a project's entry reaches another
// module's process through the workspace's "ProjectSpecificProcess" ("Server" and "Command").
void CollectMenuProcesses(const std::vector<TNamedMenuEntry>& Entries, QSet<QString>& Doors) {
    static const QRegularExpression server(QStringLiteral("(?:^|\\|)Server=([A-Za-z]+)"));
    static const QRegularExpression command(QStringLiteral("(?:^|\\|)Command=([A-Za-z_]+)"));
    for (const TNamedMenuEntry& entry : Entries) {
        if (!entry.Process.isEmpty()) Doors.insert(Key(entry.Process));
        if (Key(entry.Process) == Key(QStringLiteral("Atlasdesk:ProjectSpecificProcess"))) {
            const QRegularExpressionMatch s = server.match(entry.Parameters),
                                          c = command.match(entry.Parameters);
            if (s.hasMatch() && c.hasMatch()) Doors.insert(Key(s.captured(1) + u':' + c.captured(1)));
        }
        CollectMenuProcesses(entry.Children, Doors);
    }
}

// "JKWProcess://Server:Process" links of the program's pages and page files.
void CollectPageLinks(const QString& Folder, QSet<QString>& Doors) {
    static const QRegularExpression link(QStringLiteral("JKWProcess://([A-Za-z]+:[A-Za-z_]+)"));
    QDirIterator files(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix != QLatin1String("nav") && suffix != QLatin1String("html") &&
            suffix != QLatin1String("txt"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = link.globalMatch(text); match.hasNext();)
            Doors.insert(Key(match.next().captured(1)));
    }
}

} // namespace host_doors

TEST(HostDoorsChild, DISABLED_EveryProcessOfTheInstalledModulesHasADoor) {
    host_driver::TWorkspaceHost host({});
    rackmere::TCommandLineClient& client = host.Client();
    // Every server of the installation's mappings, started here.
    TMemIniFile mappings(testing_support::SystemDir() + QStringLiteral("/ModuleMappings.Ini"));
    TStringList servers;
    mappings.ReadSection(QStringLiteral("Mappings"), servers);
    ASSERT_GT(servers.Count(), 3);
    QStringList registered;
    const auto addProcesses = [&registered](const QString& Server,
                                            const InterfacePtr<ICommandLauncher>& Launcher) {
        const auto* processes = Launcher ? dynamic_cast<const TCommandLauncher*>(Launcher.Get()) : nullptr;
        ASSERT_TRUE(processes) << Server.toStdString() << " has no process list to ask";
        for (const QString& name : processes->CommandNames())
            registered << Server + u':' + name;
    };
    for (int i = 0; i < servers.Count(); ++i) {
        const QString server = servers[i];
        ASSERT_TRUE(client.StartServer(server)) << server.toStdString() << " does not start";
        const InterfacePtr<IServerModule> module = client.GetServerModuleByName(server);
        ASSERT_TRUE(module) << server.toStdString();
        addProcesses(server, module->GetCommandLauncher());
    }
    addProcesses(QStringLiteral("Client"), client.GetCommandLauncher());
    ASSERT_GT(registered.size(), 60);

    QSet<QString> doors;
    const QString menus = testing_support::SystemDir() + QStringLiteral("/Menus/");
    for (const QString& file : QDir(menus).entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        std::vector<TNamedMenuEntry> entries;
        QString error;
        ASSERT_TRUE(ReadNamedMenu(QFileInfo(file).completeBaseName(), entries, error, menus))
            << error.toStdString();
        host_doors::CollectMenuProcesses(entries, doors);
    }
    host_doors::CollectPageLinks(testing_support::SystemDir(), doors);
    QSet<QString> registeredKeys;
    for (const QString& process : registered)
        registeredKeys.insert(host_doors::Key(process));
    QStringList stale, unsent;
    const QSet<QString> senders = host_doors::FormSenders();
    ASSERT_GT(senders.size(), 20) << "the units' processes were not found in " RACKMERE_SOURCE_DIR;
    const auto take = [&](const host_doors::TOtherDoor& Door, bool AForm) {
        const QString process = QLatin1String(Door.Process);
        // A listed door of a process that nothing registers is a list gone stale, and so is a
        // form's door whose process no unit sends any more.
        if (!registeredKeys.contains(host_doors::Key(process))) stale << process;
        if (AForm && !senders.contains(host_doors::Key(process))) unsent << process;
        doors.insert(host_doors::Key(process));
    };
    for (const host_doors::TOtherDoor& door : host_doors::cFormDoors)
        take(door, true);
    for (const host_doors::TOtherDoor& door : host_doors::cScriptDoors)
        take(door, false);
    EXPECT_TRUE(stale.isEmpty()) << "listed but registered by no module: " << stale.join(u' ').toStdString();
    EXPECT_TRUE(unsent.isEmpty()) << "listed as a form's door, but no unit sends it: "
                                  << unsent.join(u' ').toStdString();

    QStringList closed;
    for (const QString& process : registered)
        if (!doors.contains(host_doors::Key(process))) closed << process;
    EXPECT_TRUE(closed.isEmpty()) << "no menu, page link, button or script-only reason reaches: "
                                  << closed.join(QStringLiteral(", ")).toStdString();
}

TEST(HostDoorsRun, EveryProcessOfTheInstalledModulesHasADoor) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDoorsChild.DISABLED_EveryProcessOfTheInstalledModulesHasADoor"), QString());
}
