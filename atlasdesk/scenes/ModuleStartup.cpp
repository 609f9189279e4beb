#include "atlasdesk/scenes/ModuleStartup.h"

#include <set>
#include <utility>

#include <QDebug>

#include "platform/Exception.h"

#include "atlasdesk/annotation/AnnotationService.h"
#include "atlasdesk/comparator/ComparatorService.h"
#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/dialogs/ProjectOptionsRegistration.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/embedded/EmbeddedServices.h"
#include "atlasdesk/importers/ImporterControllers.h"
#include "atlasdesk/libupdate/Manage_SchImplementation.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/outputs/OutputService.h"
#include "atlasdesk/preferences/Frame_PluginOptions.h"
#include "atlasdesk/preferences/ProjectOptionsPages.h"
#include "atlasdesk/scenes/Form_HelpAndInformation.h"
#include "atlasdesk/scenes/Form_HomePage.h"
#include "atlasdesk/scenes/Form_LibraryManagement.h"
#include "atlasdesk/scenes/Form_Navigation.h"
#include "atlasdesk/scenes/Form_NewProject.h"
#include "atlasdesk/scenes/HTMLProvider.h"
#include "atlasdesk/scenes/JKWProcessProvider.h"
#include "atlasdesk/scenes/SceneForm.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/plugin/expressions/Rt_RecentExpressions.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/forms/RT_PluginUI.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/portal/PortalCache.h"
#include "rtl/portal/PortalClasses.h"
#include "rtl/util/RT_Library.h"

namespace atlasdesk {

namespace {

QStringList gLog;
int gStartCount = 0;
bool gOwnPluginUI = false;
std::set<const void*> gWorkspaceModules; // started, not yet ended
const void* gEndingModule = nullptr;

void BindClientRuntime() {
    // The module's client was set when the module was made; these are the host's exports.
    SetAllClientApiProcedures();
    SetAllVfsApiProcedures();
}

// The forms' registry key and hooks; the host's module factory has usually done it first.
void StartForms() {
    gOwnPluginUI = !PluginUIInitialized();
    if (gOwnPluginUI) InitializePluginUI();
    // A link of a striped panel that no window around it takes is navigated as any other, and
    // says why when it shows nothing.
    NavigateHook = [](TJKWStripedPanelsHolder* Holder, const QString& Target) {
        NavigateHolderLinkOrSayWhy(Holder, Target);
    };
    // The link under the mouse shows its target in the host's status line until it leaves.
    ItemEnterHook = [](QWidget*, const QString& Target) {
        SetStatusBarState(cStatusBar_BeginUpdate);
        SetStatusBarState(cStatusBar_Panel1, Target);
    };
    ItemLeaveHook = [](QWidget*) { SetStatusBarState(cStatusBar_EndUpdate); };
}

void StopForms() {
    NavigateHook = nullptr;
    ItemEnterHook = nullptr;
    ItemLeaveHook = nullptr;
    if (gOwnPluginUI) FinalizePluginUI();
    gOwnPluginUI = false;
}

void RegisterOptionsSetPages() {
    RegisterPluginOptionsPages(Client());
}

// Library identifiers tell database and integrated libraries by the kind the host gives
// their file.
void InstallDocumentKinds() {
    SetDocumentKindFunction(&GetClientDocumentKindOfFile);
}

void UninstallDocumentKinds() {
    SetDocumentKindFunction(nullptr);
}

void LoadWorkspacePreferences() {
    WorkspacePreferences();
}

void StartPortalCache() {
    StartPortalCacheBinding();
}

void MakeImporterControllers() {
    OldbaseImporterController();
    OrcadCISImporterController();
}

// One row per unit that sets itself up; a unit without a set-up of its own has no row.
const std::vector<TModuleStartupStep>& Steps() {
    static const std::vector<TModuleStartupStep> steps = {
        {"ClientRuntime", BindClientRuntime, nullptr},
        {"ServerForms", StartForms, StopForms},
        {"PCBUnits", ReadUnitPrecisionOptions, nullptr},
        {"LibraryIdentifiers", InstallDocumentKinds, UninstallDocumentKinds},
        {"SystemXML", RegisterXMLSerializerClasses, ClearSerializableClasses},
        {"PortalObjects", RegisterPortalClasses, nullptr},
        {"PortalCache", StartPortalCache, nullptr},
        {"PluginOptionsFrame", RegisterOptionsSetPages, ClearProjectOptionsPages},
        // The built-in pages of the project options dialog, and the dialog for the commands.
        {"ProjectOptionsPages", RegisterBuiltInProjectOptionsPages, ClearProjectOptionsPages},
        {"ProjectDialogs", InstallProjectDialogs, UninstallProjectDialogs},
        // The Model Manager behind "DocumentOptions" Action=ImplementationManagement.
        {"ProjectLibraries", InstallProjectLibraries, UninstallProjectLibraries},
        {"WorkspacePreferences", LoadWorkspacePreferences, nullptr},
        {"RecentDocuments", nullptr, FlushRecentDocuments},
        // The recent and favourite filter expressions, read from the options store and
        // written back as the module ends.
        {"RecentExpressions", StartRecentExpressions, EndRecentExpressions},
        // Scenes and navigation providers.
        {"SceneProvider", StartSceneProvider, StopSceneProvider},
        {"TasksNavigation", StartTasksNavigation, StopTasksNavigation},
        {"LibraryManagement", RegisterLibraryManagementScene, UnregisterLibraryManagementScene},
        {"NewProject", RegisterNewProjectScene, UnregisterNewProjectScene},
        {"HelpAndInformation", RegisterHelpAndInformationScene, UnregisterHelpAndInformationScene},
        {"HTMLProvider", RegisterHTMLProvider, UnregisterHTMLProvider},
        {"JKWProcessProvider", RegisterJKWProcessProvider, UnregisterJKWProcessProvider},
        {"HomePage", RegisterHomePage, UnregisterHomePage},
        {"ImporterControllers", MakeImporterControllers, nullptr},
        // The comparator behind the compare processes and the project commands.
        {"Comparator", InstallComparatorService, UninstallComparatorService},
        // The annotation records behind the compile and the annotation commands.
        {"Annotation", InstallAnnotationService, UninstallAnnotationService},
        // The schematic reader the compiles share, made by the first read.
        {"ReaderSCH", nullptr, TReaderSCH::FreeShared},
        // The output manager (read on first use) and the outputs' services of the processes.
        {"OutputManager", InstallOutputServices, UninstallOutputServices},
        // The embedded projects' services: busy state and toolchain for the processes, the
        // memories FPGA projects hand to their processors' projects.
        {"EmbeddedProjects", InstallEmbeddedServices, UninstallEmbeddedServices},
    };
    return steps;
}

} // namespace

const std::vector<TModuleStartupStep>& ModuleStartupSteps() {
    return Steps();
}

void StartModuleUnits() {
    if (gStartCount++ > 0) return;
    for (const TModuleStartupStep& step : Steps()) {
        if (!step.Startup) continue;
        gLog << QStringLiteral("start-up ") + QLatin1String(step.UnitName);
        step.Startup();
    }
}

void StopModuleUnits() {
    if (gStartCount == 0 || --gStartCount > 0) return;
    for (auto it = Steps().rbegin(); it != Steps().rend(); ++it) {
        if (!it->Teardown) continue;
        gLog << QStringLiteral("tear-down ") + QLatin1String(it->UnitName);
        // One tear-down that fails leaves the others to run.
        try {
            it->Teardown();
        } catch (const Exception& E) {
            qWarning().noquote() << "tear-down" << it->UnitName << "failed:" << E.Message();
        } catch (...) {
            qWarning().noquote() << "tear-down" << it->UnitName << "failed";
        }
    }
}

void InstallModuleStartup() {
    // The hooks are the runtime's, shared by every server module made in this library (the
    // tests make others): only a workspace module runs the table. A module being destroyed
    // is not asked its name (that would take a reference to it): it says it is ending.
    TServerModule::SetModuleStartupHook([] {
        const InterfacePtr<IServerModule> server = Server();
        if (!server || server->GetModuleName() != QLatin1String("Atlasdesk")) return;
        gWorkspaceModules.insert(server.Get());
        StartModuleUnits();
    });
    TServerModule::SetModuleShutdownHook([] {
        const void* ending = std::exchange(gEndingModule, nullptr);
        if (ending && gWorkspaceModules.erase(ending) > 0) StopModuleUnits();
    });
}

void WorkspaceModuleEnding(const void* Module) {
    gEndingModule = Module;
}

const QStringList& ModuleStartupLog() {
    return gLog;
}

} // namespace atlasdesk
