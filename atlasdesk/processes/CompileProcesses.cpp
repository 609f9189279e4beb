// The processes that compile, compare and edit: "Compile", "Compare", "Difference",
// "InsertObject", "DeleteObject", "DocumentOptions", "CurrentProjectVariant", "Configure",
// "GenerateReport", "SetupPreferences", "ClipboardAction" and "DragDrop".
#include <QFileInfo>

#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/ProjectsFromFolders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/processes/ProcessSupport.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/services/MessagesService.h"
#include "atlasdesk/workspace/Form_Order.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// A null project counts as not embedded, so callers may pass the request's project unchecked.
bool IsEmbedded(const TProject* Project) {
    return Project && Project->ObjectId == eIdProjectEmbedded;
}

// Without an embedded service nothing can be busy, and the service is asked about embedded
// projects alone, since the kind is tested first.
bool EmbeddedBusy(TProject* Project) {
    IEmbeddedService* embedded = EmbeddedService();
    return IsEmbedded(Project) && embedded && embedded->IsProjectBusy(*Project);
}

// Judged by the kind class of the path, not by ObjectId as the two tests below do.
bool IsEmbeddedSource(const TSourceDocument* Document) {
    return Document && DocumentHasKindClass(Document->FullPath(), QStringLiteral("EmbeddedSource"));
}

bool IsPcbDocument(const TSourceDocument* Document) {
    return Document && (Document->ObjectId == eIdDocumentPCB || Document->ObjectId == eIdDocumentUlkoPcb);
}

bool IsSchematic(const TSourceDocument* Document) {
    return Document && Document->ObjectId == eIdDocumentSCH;
}

// The Index-th implementation document (from 1) in source-document order.
TSourceDocument* ImplementationDocument(TProject& Project, int32_t Index) {
    // Other project kinds have no implementation documents to count. Within a board project the
    // counter rises just for documents that pass the test, so Index 2 gives the second of them
    // even when sheets stand in between; an Index of 0 or less, or one beyond the last, gives
    // null.
    if (Project.ObjectId != eIdProjectBoardLevel) return nullptr;
    int32_t counted = 0;
    for (TSourceDocument* document : Project.LogicalDocuments())
        if (Project.IsImplementationDocument(document) && ++counted == Index) return document;
    return nullptr;
}

// Request forwarding by the process's table: output kinds, "DatabaseLink", or both.
IDocumentProcesses* ForwardTarget(const TProcessRequest& R, bool Outputs, bool DatabaseLink) {
    // The result can be null although the kind matches, namely when the context has no such
    // document. Callers therefore test the kind themselves.
    if (DatabaseLink && R.KindIs("DatabaseLink")) return DatabaseLinkOfContext(R);
    if (Outputs && IsOutputKind(R.Kind)) return OutputJobOfContext(R);
    return nullptr;
}

// Tells whether the kind belongs to another document's processes, not whether anything ran. A
// "DatabaseLink" request without a link in its context does nothing and still returns true, which
// keeps the caller from applying its own action to the project instead.
bool Forwarded(const char* Process, const TProcessRequest& R, TProcessCall& Call, bool Outputs,
               bool DatabaseLink) {
    if (!(DatabaseLink && R.KindIs("DatabaseLink")) && !(Outputs && IsOutputKind(R.Kind))) return false;
    if (IDocumentProcesses* target = ForwardTarget(R, Outputs, DatabaseLink))
        target->Run(QLatin1String(Process), Call);
    return true;
}

// Same rule as Forwarded. When no target is found S stays as the caller left it, so a caller that
// wants such an entry disabled has to set that beforehand, as State_InsertObject does for output
// kinds.
bool ForwardedState(const char* Process, const TProcessRequest& R, TProcessState& S, bool Outputs,
                    bool DatabaseLink) {
    if (!(DatabaseLink && R.KindIs("DatabaseLink")) && !(Outputs && IsOutputKind(R.Kind))) return false;
    if (IDocumentProcesses* target = ForwardTarget(R, Outputs, DatabaseLink))
        target->State(QLatin1String(Process), R.Parameters, S);
    return true;
}

// The words carry their own spaces, because they are placed between the command and the file name:
// "&Compile" + " PCB Project " + "Board.PrjPcb". An empty result makes State_Compile leave out the
// file name as well.
QString ProjectKindWord(const TProject& Project) {
    switch (Project.ObjectId) {
    case eIdProjectBoardLevel:
        return QStringLiteral(" PCB Project ");
    case eIdProjectFPGA:
        return QStringLiteral(" FPGA Project ");
    case eIdProjectCore:
        return QStringLiteral(" Core Project ");
    case eIdProjectEmbedded:
        return QStringLiteral(" Embedded Project ");
    case eIdProjectLibrary:
        return QStringLiteral(" Integrated Library ");
    default:
        return QString();
    }
}

InterfacePtr<ISch_Document> CurrentSchDocument() {
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    return server ? server->GetCurrentSchDocument() : nullptr;
}

InterfacePtr<IPCB_Board> CurrentPcbBoard() {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    return server ? server->GetCurrentPCBBoard() : nullptr;
}

} // namespace

// ---- "Compile"

void Process_Compile(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.Workspace) return;
    // Mode 1 compiles one document and mode 2 compiles everything anew, which the state procedure
    // captions "&Recompile".
    int32_t mode = GetCompileMode(R.Parameters);
    if (R.KindIs("All")) {
        R.Workspace->CompileAllProjects(mode == 2);
        return;
    }
    // The document kinds fix the mode whatever the parameters ask for, so a document entry cannot
    // start a recompile of the project.
    if (R.KindIsOneOf({"Document", "FocusedDocument"})) mode = 1;
    TSourceDocument* document = R.Document;
    TProject* project = R.Project;
    // A path in the parameters replaces the document and project of the context, both together so
    // that they still match. If the document is not found or belongs to no project, the context's
    // pair stays in use.
    if (mode == 1 && R.Has("DocumentPath")) {
        TSourceDocument* named = R.Workspace->FindDocumentByPath(R.Value("DocumentPath"));
        if (named && named->Project()) {
            document = named;
            project = named->Project();
        }
    }
    if (!project) return;
    // The guard below ends the update on each way out, including the rethrow after a failed
    // compile.
    StatusBarBeginUpdate();
    struct TStatusEnd {
        ~TStatusEnd() { StatusBarEndUpdate(); }
    } statusEnd;
    const bool embedded = IsEmbedded(project);
    const InterfacePtr<IWorkspace> workspace = R.Workspace->WorkspaceInterface();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    // Embedded projects do without the update bracket. The same condition is repeated at both
    // places that end it; they must be changed together, or the calls no longer pair up.
    if (messages && !embedded) messages->BeginUpdate();
    if (messages) messages->ClearMessages();
    project->ClearViolationsUnlessFlowRunning();
    // Remembered because the compile runs with its own project focused. The pointer is used again
    // only after IsProjectOpen has confirmed it, since the project may have been closed in the
    // meantime.
    TProject* focusedBefore = R.Workspace->GetFocusedProject();
    R.Workspace->SetFocusedProjectTo(project);
    try {
        project->StartCompile(mode, document);
    } catch (...) {
        // Without this the message list would stay in its update state after a failed compile, as
        // the normal end below is skipped by the exception.
        if (messages && !embedded) messages->EndUpdate();
        throw;
    }
    if (messages && !embedded) messages->EndUpdate();
    project->ShowMessagesOnErrors();
    // The focus goes back only if the compiled project cannot keep it; otherwise the compiled
    // project stays focused.
    if (!R.Workspace->CanFocusProject(project) && focusedBefore && R.Workspace->IsProjectOpen(focusedBefore))
        R.Workspace->SetFocusedProjectTo(focusedBefore);
}

void State_Compile(const TProcessRequest& R, TProcessState& S) {
    // Answered before the kind is looked at, so this entry is available even without a project or
    // a document.
    if (R.Flag("TestSpatial")) {
        S.Enabled = S.Visible = true;
        S.Caption = QStringLiteral("Test Spatial Analyser");
        return;
    }
    if (R.KindIs("All")) {
        // A list with a single project leaves the entry off, as there the command for one project
        // does the same work.
        S.Enabled = R.Workspace && R.Workspace->ProjectList().size() > 1;
        return;
    }
    if (R.KindIsOneOf({"Document", "FocusedDocument"})) {
        // Disabled, with a caption that names no file, for as long as no document of a project is
        // in the context.
        S.Enabled = false;
        S.Caption = QStringLiteral("Analy&ze Document");
        if (!R.Document || !R.Document->Project()) return;
        const bool source = IsEmbeddedSource(R.Document);
        // The document has to fit its project. An embedded source in an embedded project can be
        // compiled unless the project is busy; another document there, or an embedded source in
        // another kind of project, hides the entry; what is left is an ordinary design document
        // and is enabled.
        if (IsEmbedded(R.Document->Project())) {
            if (source)
                S.Enabled = !EmbeddedBusy(R.Project);
            else
                S.Visible = false;
        } else if (source) {
            S.Visible = false;
        } else {
            S.Enabled = true;
        }
        S.Caption = QStringLiteral("Compile &Document ") + R.Document->FileName();
        return;
    }
    S.Enabled = false;
    if (!R.Project) return;
    // A script project's scripts compile as they run: there is no design to compile.
    if (R.Project->ObjectId == eIdProjectScript) {
        S.Visible = false;
        return;
    }
    const bool recompile = GetCompileMode(R.Parameters) == 2;
    const QString base = recompile ? QStringLiteral("&Recompile") : QStringLiteral("&Compile");
    const QString word = ProjectKindWord(*R.Project);
    S.Caption = word.isEmpty() ? base : base + word + R.Project->GetProjectFileName();
    // One document that compiles is enough, so the search stops at the first.
    for (TSourceDocument* document : R.Project->LogicalDocuments())
        if (R.Project->IsCompileSource(document)) {
            S.Enabled = true;
            break;
        }
    if (!S.Enabled) S.Reason = QStringLiteral("The project holds no document that compiles");
    // Tested after the reason was set, so that a busy project is disabled without being told that
    // it holds nothing to compile.
    if (EmbeddedBusy(R.Project)) S.Enabled = false;
    // These two kinds offer "Compile" but not "Recompile"; the rest of the state was still worked
    // out for both.
    if (recompile && (R.Project->ObjectId == eIdProjectBoardLevel || R.Project->IsFreeDocumentsProject()))
        S.Visible = false;
}

// ---- "Compare" and "Difference"

void Process_Compare(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.Project) return;
    const int32_t index = GetIndexParameter(R.Parameters);
    int32_t action = CompareModeOfAction(R.Value("Action"));
    // A project's own menu compares the project, whichever of its documents has the focus.
    TSourceDocument* target = R.KindIs("Project") ? nullptr : R.Document;
    // Each side is passed as a document or as a project, with the other pointer null. At the start
    // side A is the focused document, or the project when there is none, and side B is the
    // project; the branches below replace these.
    TSourceDocument* leftDocument = target;
    TProject* leftProject = target ? nullptr : R.Project;
    TSourceDocument* rightDocument = nullptr;
    TProject* rightProject = R.Project;
    // Applies to the project as a whole or to one of its sheets, and needs a number from 1 to 9
    // that says which implementation document is meant. Without such a number the sides stay as
    // set above.
    if ((action == 2 || action == 3) && (!target || IsSchematic(target)) && index >= 1 && index <= 9) {
        // The sheets are side A and the implementation side B: "UpdateOther" changes the
        // implementation, "UpdateMe" the sheets.
        leftProject = R.Project;
        leftDocument = nullptr;
        rightDocument = ImplementationDocument(*R.Project, index);
        rightProject = nullptr;
    } else if ((action == 2 || action == 3) && target && IsPcbDocument(target)) {
        if (action == 2) {
            leftProject = R.Project;
            rightDocument = target;
            leftDocument = nullptr;
            rightProject = nullptr;
        } else {
            action = 2;
            leftDocument = target;
            rightProject = R.Project;
            leftProject = nullptr;
            rightDocument = nullptr;
        }
    }
    const QString report = R.Value("ReportFileName");
    if (!report.isEmpty()) {
        leftDocument = nullptr;
        // A report takes the project's first PCB document in logical order for side A, whatever
        // has the focus. The loop accepts eIdDocumentPCB alone, which is narrower than
        // IsPcbDocument.
        for (TSourceDocument* document : R.Project->LogicalDocuments())
            if (document->ObjectId == eIdDocumentPCB) {
                leftDocument = document;
                break;
            }
        rightProject = R.Project;
        leftProject = nullptr;
    }
    CompareDesigns(leftDocument, rightDocument, leftProject, rightProject, action, report);
}

void State_Compare(const TProcessRequest& R, TProcessState& S) {
    if (HiddenOnScriptProject(R, S)) return;
    S.Enabled = false;
    const int32_t index = GetIndexParameter(R.Parameters);
    // A numbered entry starts hidden, and for action 2 comes back below when the project has an
    // implementation document with that number. In a project with one board, number 1 is shown and
    // number 2 stays away, so a menu can list all nine.
    if (index > 0) S.Visible = false;
    if (IsEmbedded(R.Project)) {
        S.Visible = false;
        return;
    }
    const int32_t action = CompareModeOfAction(R.Value("Action"));
    // A plain comparison changes nothing, so a project or a document is enough, and the free
    // documents are not excluded as they are for the updating actions below.
    if (action <= 1) {
        S.Enabled = R.Project || R.Document;
        return;
    }
    // The same choice of target as in Process_Compare; the two must agree, or the caption would
    // describe another operation than the one that runs.
    TSourceDocument* target = R.KindIs("Project") ? nullptr : R.Document;
    if (!R.Project || R.Project->IsFreeDocumentsProject() || (!target && index < 1)) return;
    if (target && IsPcbDocument(target)) {
        S.Caption = (action == 2 ? QStringLiteral("&Update Schematics in ")
                                 : QStringLiteral("&Import Changes From ")) +
                    R.Project->GetProjectFileName();
        S.Enabled = true;
    } else if (action == 2 && (!target || IsSchematic(target)) && index >= 1 && index <= 9) {
        TSourceDocument* implementation = ImplementationDocument(*R.Project, index);
        S.Visible = implementation != nullptr;
        if (!implementation) return;
        S.Enabled = true;
        S.Caption = QStringLiteral("&Update ") +
                    GetDocumentKindDescription(implementation->GetDocumentKind()) + u' ' +
                    implementation->FileName();
    }
}

void Process_Difference(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.Workspace) return;
    // Gives the open document of a path, opening it first if the workspace does not have it. After
    // opening, the current workspace is fetched afresh and may be null. A missing parameter or a
    // file that did not open gives null.
    const auto find = [&](const char* Key) -> TSourceDocument* {
        if (!R.Has(Key)) return nullptr;
        const QString path = R.Value(Key);
        TSourceDocument* document = R.Workspace->FindDocumentByPath(path);
        if (!document) {
            OpenDocumentByPath(path, true);
            document = GetCurrentWorkspace() ? GetCurrentWorkspace()->FindDocumentByPath(path) : nullptr;
        }
        return document;
    };
    TSourceDocument* first = find("Document1");
    // Leaves before the second path is looked up, so a missing first document does not cause the
    // second to be opened for nothing.
    if (!first) return;
    TSourceDocument* second = find("Document2");
    if (!second) return;
    // Both sides are documents, hence the two null projects, and action 1 is the plain comparison.
    CompareDesigns(first, second, nullptr, nullptr, 1, R.Value("ReportFilePath"));
}

// ---- "InsertObject" and "DeleteObject"

void Process_InsertObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.Workspace || Forwarded("InsertObject", R, Call, true, true)) return;
    if (R.KindIs("FocusedDocument")) {
        TProject* focused = R.Workspace->GetFocusedProject();
        // Moves a free document into the focused project. It needs a document that is still among
        // the free ones and a focused project that is another one than the free documents project
        // itself.
        if (!R.Document || !R.Project || !R.Project->IsFreeDocumentsProject() || !focused ||
            focused == R.Project)
            return;
        // Copied before the removal, because the document may not be used once it has left its
        // project; the focused project then adds it by path.
        const QString path = R.Document->FullPath();
        R.Project->RemoveDocumentWithHarness(R.Document);
        focused->AddSourceDocument(path);
        focused->SetModified();
        R.Workspace->SetFocusedProjectTo(focused);
        R.Workspace->RefreshPanels();
        return;
    }
    if (R.KindIs("CreateProjectsFromPath")) {
        RunProjectSearch(QString()); // no folder preset
        return;
    }
    // The remaining kinds end in the file dialog. The panels are refreshed only if documents were
    // really added.
    if (R.Project && R.Project->AddDocumentsByDialog()) R.Workspace->RefreshPanels();
}

void State_InsertObject(const TProcessRequest& R, TProcessState& S) {
    // Handed on before Enabled is cleared, so the link document starts from the state that came
    // in. Output kinds are handed on after it and stay disabled when no output job is found.
    if (R.KindIs("DatabaseLink")) {
        ForwardedState("InsertObject", R, S, false, true);
        return;
    }
    S.Enabled = false;
    if (ForwardedState("InsertObject", R, S, true, false)) return;
    if (R.KindIs("FocusedDocument")) {
        TProject* focused = R.Workspace ? R.Workspace->GetFocusedProject() : nullptr;
        // The same conditions as in Process_InsertObject. When one fails the entry is hidden, not
        // just disabled, since it could name no project to add to.
        if (R.Document && R.Project && R.Project->IsFreeDocumentsProject() && focused &&
            focused != R.Project) {
            S.Enabled = true;
            S.Caption = QStringLiteral("&Add to Project ") + focused->GetProjectFileName();
        }
        if (!S.Enabled) S.Visible = false;
        return;
    }
    if (R.KindIsOneOf({"Project", "FocusedProject"})) {
        S.Enabled = R.Project && !R.Project->IsFreeDocumentsProject();
        return;
    }
    S.Enabled = true;
}

void Process_DeleteObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.Workspace || Forwarded("DeleteObject", R, Call, true, true)) return;
    // The free documents are not a project one can remove from, so both the document and the
    // category branch need a real project.
    if (!R.Project || R.Project->IsFreeDocumentsProject()) return;
    if (R.KindIsOneOf({"Document", "FocusedDocument"})) {
        // The question comes first; a refusal leaves the project as it was.
        if (R.Document && R.Project->ConfirmRemoveDocument(R.Document)) R.Project->RemoveDocument(R.Document);
        return;
    }
    if (R.KindIs("FocusedCategory") && R.Workspace->ContextCategory) {
        // The list is taken once, so the documents removed are exactly those the user confirmed,
        // and the loop does not walk the category while removals change it.
        const std::vector<TSourceDocument*> documents = R.Workspace->ContextCategory->CollectDocuments();
        if (documents.empty() || !R.Project->ConfirmRemoveDocuments(documents)) return;
        // Created after the question and kept to the end of the block, so it spans all the
        // removals but not the dialog.
        TPanelHold hold(*R.Workspace);
        for (TSourceDocument* document : documents)
            R.Project->RemoveDocument(document);
    }
}

void State_DeleteObject(const TProcessRequest& R, TProcessState& S) {
    if (ForwardedState("DeleteObject", R, S, true, true)) return;
    S.Enabled = false;
    if (!R.Project || R.Project->IsFreeDocumentsProject()) return;
    if (R.KindIsOneOf({"Document", "FocusedDocument"})) {
        // The document must belong to the very project the request is about, and must not be one
        // that the project holds implicitly.
        S.Enabled = R.Document && R.Document->Project() == R.Project &&
                    !R.Project->LogicalDocumentList().IsImplicitDocument(R.Document);
        return;
    }
    if (R.KindIs("FocusedCategory")) {
        S.Enabled = R.Workspace->ContextCategory && !R.Workspace->ContextCategory->CollectDocuments().empty();
        return;
    }
    S.Enabled = true;
}

// ---- "DocumentOptions"

namespace {

// Gives the value reported to the caller as "Result": for the project and workspace pages, true
// means that the dialog was accepted and the change made.
bool RunDocumentOptions(const TProcessRequest& R, TProcessCall& Call) {
    if (R.KindIs("DatabaseLink")) {
        if (IDocumentProcesses* link = DatabaseLinkOfContext(R))
            link->Run(QStringLiteral("DocumentOptions"), Call);
        return false;
    }
    if (!R.Workspace) return false;
    // The number selects the project command. Action 27 is handled here, because it ends with a
    // refresh of the panels; the others go through TProjectCommands.
    const int32_t action = ParseProjectAction(R.Parameters);
    // A document's options are the pages other modules give for its kind.
    if (R.KindIsOneOf({"Document", "FocusedDocument"}))
        return R.Document && ShowProjectOptions(R.Document->FullPath());
    if (R.KindIs("Workspace")) {
        if (!EditWorkspaceOrder(*R.Workspace)) return false;
        R.Workspace->RefreshPanels();
        return true;
    }
    if (!R.Project) return false;
    if (action == 27) {
        if (!EditProjectOrder(*R.Project)) return false;
        R.Workspace->RefreshPanels();
        return true;
    }
    if (action == 31) return false; // "DeviceSheetFolders" has no operation
    // The focused document may be one of another project: a project's command then acts on
    // the project alone.
    return TProjectCommands(*R.Project).RunAction(action, R.ProjectDocument(), R.Parameters);
}

} // namespace

void Process_DocumentOptions(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    // The caller learns the outcome from the "Result" parameter, so it is written on both ways
    // out: "False" before an exception travels on, otherwise the answer of RunDocumentOptions.
    bool ok = false;
    try {
        ok = RunDocumentOptions(R, Call);
    } catch (...) {
        Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("False"));
        throw;
    }
    Call.SetState_Parameter(QStringLiteral("Result"), ok ? QStringLiteral("True") : QStringLiteral("False"));
}

void State_DocumentOptions(const TProcessRequest& R, TProcessState& S) {
    if (R.KindIs("DatabaseLink")) {
        if (IDocumentProcesses* link = DatabaseLinkOfContext(R))
            link->State(QStringLiteral("DocumentOptions"), R.Parameters, S);
        return;
    }
    if (R.KindIsOneOf({"Document", "FocusedDocument"})) {
        S.Enabled = true;
        // Becomes true at the first options set that accepts the document's kind, which also ends
        // the loop. Without a document, a client or a fitting set the entry is hidden, since there
        // would be no page to show.
        bool served = false;
        const InterfacePtr<IClient> client = Client();
        if (R.Document && client) {
            const QString kind = R.Document->GetDocumentKind();
            for (int32_t i = 0; i < client->GetOptionsSetCount() && !served; ++i)
                if (const InterfacePtr<IDocumentOptionsSet> set = client->GetOptionsSet(i))
                    served = set->IsForDocumentKind(kind);
        }
        S.Visible = served;
        return;
    }
    if (!R.Project) {
        // Without a project the workspace's own options remain possible; everything else is
        // disabled.
        if (!R.KindIs("Workspace")) S.Enabled = false;
        return;
    }
    const int32_t action = ParseProjectAction(R.Parameters);
    const bool contextSensitive = R.Flag("ContextSensitive");
    const bool supported = R.Project->SupportsAction(action);
    S.Visible = supported;
    // The free documents project gets just actions 22 to 26 and 28 from this line. The lines below
    // then override it for single actions, so their order matters: action 26 passes here but must
    // still find a suitable document further down.
    S.Enabled = !R.Project->IsFreeDocumentsProject() || (action >= 22 && action <= 26) || action == 28;
    const bool free = R.Project->IsFreeDocumentsProject();
    if (action == 1) S.Enabled = true;
    if (action == 3) S.Enabled = IsPcbDocument(R.Document);
    const InterfacePtr<ISch_Document> sch = CurrentSchDocument();
    // In a context menu the action needs a component under the menu; from the main menu it keeps
    // the visibility set above.
    if (action == 4 && contextSensitive)
        S.Visible = sch && sch->CountContextMenuObjects(sch::TSchObjectSet{sch::eSchComponent}) > 0;
    if (action == 25 && contextSensitive) {
        // As with action 4, but for the board. The caption follows the selection, since the
        // command works on the selected components if there are any and on the current ones if
        // not.
        const InterfacePtr<IPCB_Board> board = CurrentPcbBoard();
        S.Visible = board && board->ContextMenuObjectCount(eComponentObject) > 0;
        if (board)
            S.Caption = board->GetState_SelectecObjectCount() > 0
                            ? QStringLiteral("Update Selected Components From PCB Libraries")
                            : QStringLiteral("Update Current Components From PCB Libraries");
    }
    if (action == 26) {
        const TSourceDocument* d = R.Document;
        // Accepts a schematic library inside a library project, or a schematic sheet inside a
        // board project or among the free documents. Any other pairing is disabled with the reason
        // below.
        S.Enabled = d && ((d->ObjectId == eIdDocumentSCHLIB && R.Project->ObjectId == eIdProjectLibrary) ||
                          (IsSchematic(d) && (R.Project->ObjectId == eIdProjectBoardLevel || free)));
        if (!S.Enabled)
            S.Reason =
                QStringLiteral("It updates a schematic sheet of a PCB project or a schematic library of "
                               "a library package: focus one first");
    }
    if (action == 3 && !S.Enabled)
        S.Reason = QStringLiteral("It links the components of a PCB document: focus one first");
    // The general reason is given last and only if no more precise one was set, so action 26 among
    // the free documents still asks for a sheet.
    if (!S.Enabled && S.Reason.isEmpty() && free)
        S.Reason = QStringLiteral("The free documents are not a project: add them to one first");
    // For a free document these actions depend on the document itself: a schematic sheet switches
    // them on although the range test above had switched them off.
    if (action >= 14 && action <= 19 && free && R.Document) S.Enabled = IsSchematic(R.Document);
    if ((action >= 14 && action <= 19) || (action >= 22 && action <= 24) || action == 26) {
        // An editor that cannot say where it shows the sheet shows it in its sheet view.
        try {
            // With no current schematic document there is no view to object, so the entry is
            // shown.
            S.Visible = !sch || sch->IsInEditorView();
        } catch (const ESafecallException&) {
            S.Visible = true;
        }
    }
    // What the sheet's view says never shows a command the project kind does not offer.
    S.Visible = S.Visible && supported;
}

// ---- "CurrentProjectVariant"

void Process_CurrentProjectVariant(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    // The variant is looked up by its description, the same text that CurrentProjectVariantState
    // puts into "_Value_" and the list. The two have to keep using the same text.
    if (R.Project) R.Project->SetCurrentVariant(R.Project->FindVariantByDescription(R.Value("_Value_")));
}

// Answers through the parameter text: a state of its own, as the launcher's state
// procedures have no text out but Caption.
void CurrentProjectVariantState(const InterfacePtr<IServerDocumentView>& Context, TParameterList& Parameters,
                                TProcessState& S) {
    const TProcessRequest R(Context, Parameters.GetState_ToString());
    // A project kind without action 4 gets neither the control nor its texts; the parameters are
    // left as they came.
    if (!R.Project || !R.Project->SupportsAction(4)) {
        S.Enabled = S.Visible = false;
        return;
    }
    const QString none = QStringLiteral("[No Variations]");
    TProjectVariant* current = R.Project->CurrentVariant();
    Parameters.SetState_SetParameter(QStringLiteral("_Value_"), current ? current->Description : none);
    // The current value is answered on each call, the list just when it is asked for. "[No
    // Variations]" comes first in it, so the user can go back to having no variant; with two
    // variants the list has three items.
    if (!R.Flag("_GetList_")) return;
    TStringList items;
    items.Add(none);
    for (int32_t i = 0; i < R.Project->GetVariantCount(); ++i)
        items.Add(R.Project->GetVariant(i)->Description);
    Parameters.SetState_SetParameter(QStringLiteral("_ListItems_"), items.CommaText());
}

void State_CurrentProjectVariant(const TProcessRequest& R, TProcessState& S) {
    // Works on a copy of the parameters, which is dropped at the end. Through this way the caller
    // gets S alone; whoever needs the value and the list has to call CurrentProjectVariantState.
    TParameterList parameters;
    parameters.SetState_FromString(R.Parameters);
    CurrentProjectVariantState(R.Context, parameters, S);
}

// ---- "Configure"

void Process_Configure(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    if (!R.KindIs("MessageView")) return;
    // Without a messages service the request is dropped silently.
    if (IMessagesService* messages = MessagesService()) messages->HandleConfigure(R.Parameters);
}

void State_Configure(const TProcessRequest& R, TProcessState& S) {
    S.Enabled = S.Visible = true;
    IMessagesService* messages = MessagesService();
    if (!R.Workspace || !R.KindIs("MessageView")) return;
    const QString action = R.Value("Action");
    // The actions fall into three groups. These are hidden when they are not possible; the next
    // group stays visible but disabled and says why; the grouping entries stay enabled and carry a
    // check mark on the one in use.
    if (SameText(action, "MoreInfo") || SameText(action, "CrossProbeNext") ||
        SameText(action, "CrossProbePrevious"))
        S.Enabled = S.Visible = messages && messages->IsActionPossible(action);
    else if (SameText(action, "CrossProbe") || SameText(action, "ClearClass") ||
             SameText(action, "ClearSelected") || SameText(action, "SaveSelection")) {
        S.Enabled = messages && messages->IsActionPossible(action);
        if (S.Enabled) return;
        if (SameText(action, "CrossProbe"))
            S.Reason = QStringLiteral("Choose a message that leads to a document or an object first");
        else if (SameText(action, "ClearClass"))
            S.Reason = QStringLiteral("Choose a message of the class to clear first");
        else
            S.Reason = QStringLiteral("Select the messages first");
    } else if (SameText(action, "GroupByNone") || SameText(action, "GroupBySource") ||
               SameText(action, "GroupByClass") || SameText(action, "GroupByDocument"))
        S.Checked = messages && messages->Grouping().compare(action, Qt::CaseInsensitive) == 0;
}

// ---- "GenerateReport"

namespace {

const char* const cOutputCategories[] = {"Netlist",     "Simulator", "Documentation", "Assembly",
                                         "Fabrication", "Report",    "Other"};

// A request kind that names a category is used as that category, and any other kind falls under
// "Other". The index and the "Kind" parameter then pick the output within it, so "Netlist" with
// index 1 asks about netlist outputs alone.
bool FindOutputOfRequest(const TProcessRequest& R, TReportOutput& Output) {
    IOutputService* outputs = OutputService();
    if (!outputs) return false;
    QString category = QStringLiteral("Other");
    for (const char* name : cOutputCategories)
        if (R.KindIs(name)) category = QLatin1String(name);
    return outputs->FindPredefinedOutput(category, GetIndexParameter(R.Parameters), R.Value("Kind"), Output);
}

} // namespace

void Process_GenerateReport(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    TReportOutput output;
    const bool found = FindOutputOfRequest(R, output);
    // Concerns just Gerber and ODB output of the fabrication category, and runs before the project
    // is checked or anything is generated.
    if (found && R.KindIs("Fabrication") && output.Category == QLatin1String("Fabrication") &&
        (output.Name == QLatin1String("Gerber") || output.Name == QLatin1String("ODB")) &&
        (output.GeneratorName == QLatin1String("Gerber") || output.GeneratorName == QLatin1String("ODB"))) {
        // The same buffer carries the question and the answer, so the 15 characters are widened
        // with zeros to 256 bytes. Passing 255 as the length keeps the last byte as the terminator
        // for the reading below.
        QByteArray buffer("RunReport=False");
        buffer.resize(256, '\0');
        SendProcessMessage(QStringLiteral("PCB:ReportLayerStackupCompatibility"), buffer.data(), 255,
                           nullptr);
        QString result;
        // "True" ends the process without output; a missing or different "Result" lets it go on.
        if (GetState_Parameter(buffer.constData(), QStringLiteral("Result"), result) &&
            SameText(result, "True"))
            return;
    }
    const int32_t mode = GetCompileMode(R.Parameters);
    // Requests about an output job belong to the job document and need neither a project nor a
    // predefined output, so they leave before those checks can report an error.
    if (R.KindIsOneOf({"OutputSingle", "OutputBatch", "OutputSelected"})) {
        if (IDocumentProcesses* job = OutputJobOfContext(R)) job->Run(QStringLiteral("GenerateReport"), Call);
        return;
    }
    // A report asked for from a menu says why it cannot be made.
    const QString wanted = R.Value("Kind").isEmpty() ? R.Kind : R.Value("Kind");
    if (!R.Project) {
        ShowError(QStringLiteral("%1 cannot be generated: no project is open or focused.").arg(wanted),
                  QStringLiteral("Error"));
        return;
    }
    if (!found) {
        ShowError(QStringLiteral("%1 cannot be generated: no output of the installation makes it (the "
                                 "output definitions are the .OUT files of the System folder).")
                      .arg(wanted),
                  QStringLiteral("Error"));
        return;
    }
    // The project needs a file on disk before output is made. A project not saved yet is saved
    // under a name the user picks, and cancelling that ends the process; the free documents have
    // no such file and skip the step.
    if (!R.Project->IsFreeDocumentsProject() && !QFileInfo(R.Project->GetFullPath()).isFile()) {
        if (!SaveDocumentByPath(R.Project->GetFullPath(), eSaveMode_SaveAs, QString())) return;
        R.Project->RefreshInProjectsPanel();
    }
    // Both steps are on by default: a missing parameter counts as yes, and just the word "False"
    // switches one off.
    const bool doEdit = !SameText(R.Value("DoEditProperties"), "False");
    const bool doGenerate = !SameText(R.Value("DoGenerate"), "False");
    QStringList files;
    if (!OutputService()->GenerateOutput(*R.Project, R.ProjectDocument(), output, mode, doGenerate, doEdit,
                                         files))
        return;
    if (R.Flag("ReturnGeneratedDocuments")) {
        // Counts down because each removal moves the later parameters forward; counting up would
        // skip every second one. The answer then holds "Result" and the files numbered from 1, so
        // two files give "File1" and "File2".
        for (int i = Call.GetParameterCount() - 1; i >= 0; --i)
            Call.SetState_RemoveParameter(Call.GetParameterName(i));
        Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
        for (int i = 0; i < files.size(); ++i)
            Call.SetState_Parameter(QStringLiteral("File%1").arg(i + 1), files[i]);
    }
    QString action;
    GetState_ParameterFromString(Call.Parameters().GetState_ToString(), QStringLiteral("Action"), action);
    if (SameText(action, "Run") && !output.ProcessForRun.isEmpty()) {
        // The text is a process name, optionally followed by "|" and its parameters:
        // "Server:Run|A=1" has its bar at 10, giving "Server:Run" and "A=1". Without a bar the
        // whole text is the process. The project path and the files are added after the parsing,
        // as parsing fills the list.
        const int bar = output.ProcessForRun.indexOf(u'|');
        const QString process = bar < 0 ? output.ProcessForRun : output.ProcessForRun.left(bar);
        TParameterList parameters;
        parameters.SetState_FromString(bar < 0 ? QString() : output.ProcessForRun.mid(bar + 1).left(255));
        parameters.SetState_SetParameter(QStringLiteral("ProjectFullPath"), R.Project->GetFullPath());
        for (int i = 0; i < files.size(); ++i)
            parameters.SetState_SetParameter(QStringLiteral("File%1").arg(i + 1), files[i]);
        SendProcessMessage(process, parameters, 8192, Context);
    } else if (SameText(action, "Load")) {
        // Opens each generated file and loads it from disk again, so that a document which was
        // open already shows the new contents. A file that cannot be opened is passed over.
        for (const QString& file : files)
            if (const InterfacePtr<IServerDocument> document = OpenDocumentByPath(file, true))
                document->DoFileLoad();
    }
}

void State_GenerateReport(const TProcessRequest& R, TProcessState& S) {
    if (R.KindIsOneOf({"OutputSingle", "OutputBatch", "OutputSelected"})) {
        if (IDocumentProcesses* job = OutputJobOfContext(R))
            job->State(QStringLiteral("GenerateReport"), R.Parameters, S);
        return;
    }
    if (HiddenOnScriptProject(R, S)) {
        S.Reason = QStringLiteral("A script project holds no design to report on");
        return;
    }
    // Hidden unless an output is found, so a menu entry whose definition is not installed
    // disappears instead of failing when chosen.
    S.Visible = false;
    TReportOutput output;
    if (!FindOutputOfRequest(R, output)) return;
    const bool simulator = output.Name.startsWith(QStringLiteral("SIMetrix"), Qt::CaseInsensitive) ||
                           output.Name.startsWith(QStringLiteral("SIMPLIS"), Qt::CaseInsensitive);
    // The rules checks and the script output are kept out of the menu by name, and the two
    // simulator families appear just when that simulator is installed. The service pointer needs
    // no test here, because FindOutputOfRequest has already failed without one.
    S.Visible = !SameText(output.Name, "Electrical Rules Check") &&
                !SameText(output.Name, "Design Rules Check") && !SameText(output.Name, "Script") &&
                !(simulator && !OutputService()->IsSimetrixInstalled());
    // With "DefaultCaption" the entry keeps the caption of its menu instead of the output's own.
    if (S.Visible && !R.Flag("DefaultCaption")) S.Caption = output.Caption;
}

// ---- "SetupPreferences", "ClipboardAction", "DragDrop"

void Process_SetupPreferences(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    // Settings requests go to the database link or to the output job, chosen by the kind; other
    // kinds, and a context without such a document, do nothing.
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    IDocumentProcesses* target = R.KindIs("DatabaseLink")        ? DatabaseLinkOfContext(R)
                                 : R.KindIs("OutputPreferences") ? OutputJobOfContext(R)
                                                                 : nullptr;
    if (target) target->Run(QStringLiteral("SetupPreferences"), Call);
}

void State_SetupPreferences(const TProcessRequest& R, TProcessState& S) {
    // Asks the output job alone. For "DatabaseLink" the state stays as it came in, although the
    // process accepts that kind.
    if (!R.KindIs("OutputPreferences")) return;
    if (IDocumentProcesses* job = OutputJobOfContext(R))
        job->State(QStringLiteral("SetupPreferences"), R.Parameters, S);
}

void Process_ClipboardAction(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    // Output jobs and database link documents both have a clipboard of their own.
    Forwarded("ClipboardAction", TProcessRequest(Context, Call.Parameters().GetState_ToString()), Call, true,
              true);
}

void State_ClipboardAction(const TProcessRequest& R, TProcessState& S) {
    // The return value can be ignored because there is no state of its own to fall back on: S
    // changes only if a target document fills it.
    ForwardedState("ClipboardAction", R, S, true, true);
}

void Process_DragDrop(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    // Database link requests are not forwarded here, unlike for the clipboard, so dropping
    // concerns output jobs alone. The state procedure below must pass the same two flags.
    Forwarded("DragDrop", TProcessRequest(Context, Call.Parameters().GetState_ToString()), Call, true, false);
}

void State_DragDrop(const TProcessRequest& R, TProcessState& S) {
    ForwardedState("DragDrop", R, S, true, false);
}

} // namespace atlasdesk
