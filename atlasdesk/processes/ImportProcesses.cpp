// The processes that start importers, exporters, the archive, snapshot and release tools
// and the library conversions; each tool belongs to the subsystem that installs it.
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/processes/ProcessSupport.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"

namespace atlasdesk {

namespace {

// Flattens the call's parameters into one string, which the library tools receive whole and
// Process_Archive parses again through TProcessRequest.
QString ParametersOf(const TProcessCall& Call) {
    return Call.Parameters().GetState_ToString();
}

// Client, view and owning document may each be absent; any gap in the chain gives an empty string,
// which callers treat as no document.
QString CurrentViewKind() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> owner = view ? view->GetOwnerDocument() : nullptr;
    return owner ? owner->GetKind() : QString();
}

// Accepts null and answers false for it, so callers need no check of their own.
bool IsLibraryDocument(const TSourceDocument* D) {
    return D && (D->ObjectId == eIdDocumentSCHLIB || D->ObjectId == eIdDocumentPCBLIB ||
                 D->ObjectId == eIdDocumentIntegratedLib);
}

} // namespace

void Process_Import_Oldbase_DDB(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IImportService* importer = ImportService()) importer->RunDesignDatabaseImportWizard({});
}

void Process_Import_OrcadCIS(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IImportService* importer = ImportService()) importer->RunOrcadImportWizard();
}

void Process_ImportThirdPartyIP(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IImportService* importer = ImportService()) importer->RunThirdPartyIPWizard();
}

void State_ImportThirdPartyIP(const TProcessRequest& R, TProcessState& S) {
    // Hidden is the starting answer, so each early return below leaves the entry out of the menu.
    // S.Enabled is not touched here.
    S.Visible = false;
    if (!R.Workspace) return;
    TProject* project = R.Workspace->GetCurrentProject();
    // A menu of the host or of an editor gives no view: the shown document is the one the
    // core goes into.
    InterfacePtr<IServerDocument> owner = R.ContextDocument();
    // The current view is consulted only when the request carries no document, so a document given
    // by the context takes precedence over the one on screen.
    if (!owner)
        if (const InterfacePtr<IClient> client = Client())
            if (const InterfacePtr<IServerDocumentView> view = client->GetCurrentView())
                owner = view->GetOwnerDocument();
    // Both conditions must hold: a VHDL document shows the entry while the current project is an
    // FPGA project, and the same document under another kind of project does not.
    if (!project || project->ObjectId != eIdProjectFPGA || !owner) return;
    const QString kind = owner->GetKind();
    S.Visible = SameText(kind, "SCH") || SameText(kind, "VHDL") || SameText(kind, "VERILOG");
}

void Process_ExportToPDF(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IOutputService* outputs = OutputService()) outputs->RunPdfExportWizard();
}

void State_ExportToPDF(const TProcessRequest& R, TProcessState& S) {
    // When this returns true, S stays exactly as the helper left it; the assignments below must
    // not run first or they would be mixed with its answer.
    if (HiddenOnScriptProject(R, S)) return;
    S.Enabled = S.Visible = false;
    if (!Client() || !R.Workspace) return;
    S.Visible = true;
    TProject* project = R.Workspace->GetCurrentProject();
    // A real project is enough to enable the export, whatever view is open. With no project, or
    // only the free documents, the decision falls to the kind of the current view.
    if (project && !project->IsFreeDocumentsProject()) {
        S.Enabled = true;
        return;
    }
    const QString kind = CurrentViewKind();
    // Without a real project, a current view of kind SCH enables the entry, while PICKATASK or no
    // view at all leaves it visible but disabled.
    S.Enabled = !kind.isEmpty() && !SameText(kind, "PICKATASK");
}

// The simulator export hands the design to the simulator's own exporter: without the
// simulator the entry stays and says so when chosen.
IOutputService* SimulatorExportService() {
    IOutputService* outputs = OutputService();
    // Callers get null in two cases: silently when there is no output service, and after the error
    // box when the simulator is absent. Either way they only have to skip the export.
    if (outputs && !outputs->IsSimetrixInstalled()) {
        ShowError(
            QStringLiteral("No circuit simulator is installed, so there is nothing to export to: the export "
                           "hands the design to the simulator's own exporter. Install the simulator and "
                           "export again."),
            QStringLiteral("Export To Simulator"));
        return nullptr;
    }
    return outputs;
}

void Process_ExportProjectToSimetrix(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    TWorkspace* workspace = GetCurrentWorkspace();
    // The service is asked for first, so a missing simulator is reported even when there is no
    // project. Without a workspace the exporter is handed a null project.
    if (IOutputService* outputs = SimulatorExportService())
        outputs->ExportProjectToSimetrix(workspace ? workspace->GetCurrentProject() : nullptr);
}

void State_ExportProjectToSimetrix(const TProcessRequest& R, TProcessState& S) {
    if (HiddenOnScriptProject(R, S)) return;
    // State_ExportToPDF does not look at the output service, so its absence has to be settled here
    // before the shared rules are applied.
    if (!OutputService()) {
        S.Enabled = S.Visible = false;
        return;
    }
    State_ExportToPDF(R, S);
}

void Process_ExportFileToSimetrix(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> owner = view ? view->GetOwnerDocument() : nullptr;
    // The exporter gets a raw pointer, null when no document is open; owner remains in scope until
    // the call returns.
    if (IOutputService* outputs = SimulatorExportService()) outputs->ExportDocumentToSimetrix(owner.Get());
}

void State_ExportFileToSimetrix(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = S.Visible = false;
    const InterfacePtr<IClient> client = Client();
    // Unlike the project export, this one needs an open view even to be visible; a view of a kind
    // other than SCH then shows it disabled.
    if (!client || !R.Workspace || !client->GetCurrentView() || !OutputService()) return;
    S.Visible = true;
    S.Enabled = SameText(CurrentViewKind(), "SCH");
}

namespace {

bool IsArchiveAction(const QString& Action) {
    return SameText(Action, "ProjectSnapshot") || SameText(Action, "Archive") ||
           SameText(Action, "ProjectRelease");
}

} // namespace

void Process_Archive(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, ParametersOf(Call));
    const QString action = R.Value("Action");
    IReleaseService* release = ReleaseService();
    // An unknown action is dropped here with the same test State_Archive uses, so a new action
    // must be added to IsArchiveAction to be both shown and run.
    if (!release || !IsArchiveAction(action)) return;
    TProject* project = R.Workspace ? R.Workspace->GetCurrentProject() : nullptr;
    // Only a release insists on a project. With none current, Archive and ProjectSnapshot still
    // run and pass null on, while ProjectRelease ends here.
    if (SameText(action, "ProjectRelease") && !project) return;
    release->Run(action, project);
}

void State_Archive(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = S.Visible = false;
    const QString action = R.Value("Action");
    // The free documents are always there: "holds a project" means one of the user's.
    if (!R.Workspace || R.Workspace->ProjectList().size() < 2 || !IsArchiveAction(action)) return;
    S.Visible = true;
    IReleaseService* release = ReleaseService();
    // The release service has the last word for the given action and current project; without the
    // service the entry is visible but disabled.
    S.Enabled = release && release->CanWorkOn(action, R.Workspace->GetCurrentProject());
}

void Process_SplitLibrary(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    if (IImportService* importer = ImportService()) importer->RunSplitLibraries();
}

// Ignores the request and sets both flags, so the entry does not depend on any project, document
// or view.
void State_Shown(const TProcessRequest&, TProcessState& S) {
    S.Enabled = S.Visible = true;
}

void Process_LibraryToSVN(const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
    if (IImportService* importer = ImportService()) importer->RunLibraryToSVN(ParametersOf(Call));
}

void State_LibraryToSVN(const TProcessRequest& R, TProcessState& S) {
    S.Visible = true;
    // Only a call whose Context is Project is narrowed further; from elsewhere, or without a
    // workspace, the entry stays visible.
    if (!SameText(R.Value("Context"), "Project") || !R.Workspace) return;
    // A focused document outweighs its project: a schematic focused inside a library project hides
    // the entry, and a PCB library focused inside an FPGA project shows it.
    if (TSourceDocument* own = R.Workspace->GetFocusedDocument()) {
        S.Visible = IsLibraryDocument(own);
        return;
    }
    TProject* project = R.Workspace->GetCurrentProject();
    // Reached with no document in focus: a library project shows the entry, as does having no
    // current project, and other project kinds hide it.
    S.Visible = !project || project->ObjectId == eIdProjectLibrary;
}

void Process_IntLibMaker(const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
    if (IImportService* importer = ImportService()) importer->RunIntLibMaker(ParametersOf(Call));
}

void State_IntLibMaker(const TProcessRequest&, TProcessState& S) {
    // Sets visibility alone, so S.Enabled keeps the value it arrived with, whereas State_Shown
    // sets both.
    S.Visible = true;
}

} // namespace atlasdesk
