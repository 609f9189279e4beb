/*
 * Turns the parameter text of a close or save command into a sorted list of paths, then prompts,
 * saves or closes along it. CollectObjectPaths picks by object kind what to feed a TPathCollector,
 * and the procedures that only report a command's state start from that list too, so a button and
 * its action follow the same rules. A close maps the kind to a wider one first, and passes its
 * refusals and prompts before the first document is closed. A save thins the list, then walks it
 * in three passes. The process procedures check the caller's buffer before they act, because a
 * finished save or close cannot be taken back.
 */
#include "atlasdesk/workspace/WorkspaceCommands.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/TextCase.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

bool Is(const QString& Kind, const char* Name) {
    return IsName(Kind, QLatin1String(Name));
}

// A missing parameter counts as false, and so does a value other than "True": " true " sets the
// flag, "1" does not.
bool Flag(const QString& Parameters, const QString& Name) {
    QString value;
    return GetState_ParameterFromString(Parameters, Name, value) &&
           value.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// The sorted, duplicate-free path list of a request.
class TPathCollector {
public:
    TPathCollector(TWorkspace* Workspace, bool ModifiedOnly)
        : FWorkspace(Workspace)
        , FModifiedOnly(ModifiedOnly) {}

    // Under ModifiedOnly a path passes only if the client has it open and modified, so without a
    // client nothing passes. Otherwise the path is taken whether it is open or not.
    void Add(const QString& Path) {
        if (Path.isEmpty()) return;
        if (FModifiedOnly) {
            InterfacePtr<IClient> client = Client();
            const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(Path) : nullptr;
            if (!document || !document->GetModified()) return;
        }
        AddAlways(Path);
    }
    // Passes by the ModifiedOnly test. The first spelling wins: after "C:/A/Top", "c:/a/top" is
    // dropped and the list keeps the capitals.
    void AddAlways(const QString& Path) {
        // Known by the folded path: a request of every open project stays linear.
        if (Path.isEmpty()) return;
        if (!FSeen.contains(Path.toCaseFolded())) {
            FSeen.insert(Path.toCaseFolded());
            FPaths << Path;
        }
    }
    // The project file, then its never-saved documents whatever ModifiedOnly says.
    void ProjectRule(TProject* Project) {
        // The free documents project adds nothing here, not even its never-saved documents; those
        // reach the list through AllDocuments.
        if (!Project || Project->IsFreeDocumentsProject()) return;
        Add(Project->GetFullPath());
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (!IsFullPathToExistingFile(document->FullPath())) AddAlways(document->FullPath());
        // Generated documents go through Add instead, so under ModifiedOnly one without a file is
        // listed only when it is open and modified.
        for (TSourceDocument* document : Project->GeneratedDocuments())
            if (!IsFullPathToExistingFile(document->FullPath())) Add(document->FullPath());
    }
    void AllDocuments(TProject* Project, bool ControlPanels) {
        if (!Project) return;
        for (TSourceDocument* document : Project->LogicalDocuments())
            Add(document->FullPath());
        for (TSourceDocument* document : Project->GeneratedDocuments())
            Add(document->FullPath());
        if (ControlPanels)
            for (TSourceDocument* document : Project->ControlPanels())
                Add(document->FullPath());
    }
    // SubProjectsWithoutTest reaches one level down only: the recursion passes false, so deeper
    // projects must pass OwnedOnlyInside. Owned paths the workspace does not find are passed over.
    void TreeRule(TProject* Project, bool SubProjectsWithoutTest) {
        if (!Project) return;
        AllDocuments(Project, true);
        // Has to come before the loop: it puts this project's own path into FSeen, where
        // OwnedOnlyInside looks for the owners of each sub-project.
        ProjectRule(Project);
        for (const QString& owned : Project->OwnedProjects) {
            TProject* sub = FWorkspace->FindProjectByPath(owned);
            if (!sub || sub == Project) continue;
            if (SubProjectsWithoutTest || OwnedOnlyInside(sub)) TreeRule(sub, false);
        }
    }
    // Sorts a copy without regard to case, so the order of the Add calls never shows in the
    // result. A caller that needs projects after their documents must arrange that itself, as
    // SaveObjects does.
    QStringList Sorted() const {
        QStringList paths = FPaths;
        std::sort(paths.begin(), paths.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return paths;
    }

private:
    // True when no owner of Sub is outside the paths collected so far. If A and C both own B and
    // only A has been collected, B stays out of A's tree, because C still uses it.
    bool OwnedOnlyInside(TProject* Sub) const {
        for (TProject* project : FWorkspace->ProjectList())
            if (project->OwnedProjects.contains(Sub->GetFullPath(), Qt::CaseInsensitive) &&
                !FSeen.contains(project->GetFullPath().toCaseFolded()))
                return false;
        return true;
    }

    TWorkspace* FWorkspace;
    bool FModifiedOnly;
    QStringList FPaths;
    // Case-folded twins of the entries in FPaths; AddAlways is the one place that grows either,
    // and it grows both together.
    QSet<QString> FSeen;
};

QStringList RemoveControlPanelPaths(TWorkspace* Workspace, QStringList Paths) {
    Paths.removeIf([&](const QString& path) { return Workspace->IsControlPanelDocument(path); });
    return Paths;
}

// The helper strikes the refused files from its own string list. The survivors are then picked out
// of Paths, which keeps the caller's order and spelling.
QStringList RemoveFilesOwnedByOthers(QStringList Paths, TFileOwnershipWarningLevel Level) {
    TStringList files;
    files.SetSorted(true);
    for (const QString& path : Paths)
        files.Add(path);
    WarnAndRemoveFilesLockedByOthers(files, Level);
    QStringList kept;
    for (const QString& path : Paths)
        if (files.IndexOf(path) >= 0) kept << path;
    return kept;
}

// Only asks about each file and shows no warning, so a close can put its own question about the
// whole list.
QStringList FilesOwnedByOthers(const QStringList& Paths) {
    QStringList owned;
    for (const QString& path : Paths) {
        QString computer, user;
        if (IsFileLockedByOther(path, computer, user)) owned << path;
    }
    return owned;
}

const QString cResultTrue = QStringLiteral("Result=True");

// Refuses a call whose buffer cannot take the answer, before anything is done.
void RequireRoomFor(const TProcessCall& Call, const QString& Answer) {
    // Counts UTF-8 bytes, not characters, plus one for the closing zero: "Result=True" is 11 bytes
    // and needs a capacity of 12.
    if (Call.Capacity() < Answer.toUtf8().size() + 1)
        throw EParameterError(QStringLiteral("The answer \"%1\" does not fit the caller's buffer of %2 bytes")
                                  .arg(Answer)
                                  .arg(Call.Capacity()));
}

// Answers "Result=True" in place of the whole text.
void AnswerResultTrueAlone(TProcessCall& Call) {
    // Checked before the first parameter is removed, so a refusal leaves the caller's text whole.
    RequireRoomFor(Call, cResultTrue);
    // The names are copied first because removing parameters while counting through them would
    // shift the indexes and skip some.
    QStringList names;
    for (int i = 0; i < Call.GetParameterCount(); ++i)
        names << Call.GetParameterName(i);
    for (const QString& name : names)
        Call.SetState_RemoveParameter(name);
    Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
}

// Device sheets are shared read-only sheets: unless the schematic editor allows editing
// them, a save passes over a schematic that an open project holds as a device sheet.
class TDeviceSheetRule {
public:
    // The editor's preference is read once, here, so one answer holds for the whole save even if
    // the setting changes meanwhile.
    explicit TDeviceSheetRule(TWorkspace& Workspace)
        : FWorkspace(Workspace)
        , FLocked(DeviceSheetsLocked()) {}

    bool Skips(const QString& Path) const {
        // The cheap tests come first; the client and the workspace are asked only when sheets are
        // locked at all. Without a client no path is skipped.
        if (!FLocked || Path.isEmpty()) return false;
        const InterfacePtr<IClient> client = Client();
        return client &&
               client->GetDocumentKindFromDocumentPath(Path).compare(QStringLiteral("SCH"),
                                                                     Qt::CaseInsensitive) == 0 &&
               FWorkspace.IsReferencedAsDeviceSheet(Path);
    }

private:
    // Without the schematic editor nothing is locked: its sheets are files like any other.
    static bool DeviceSheetsLocked() {
        const InterfacePtr<ISch_ServerInterface> server = SchServer();
        if (!server) return false;
        const InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
        // An editor that is present but gives no preferences counts as locked.
        return !preferences || !preferences->Get_AllowDeviceSheetEditing();
    }

    // Held by reference: the workspace must outlive the rule, which is why the rule is built as a
    // local for one command.
    TWorkspace& FWorkspace;
    bool FLocked;
};

QString ParametersOf(const TProcessCall& Call) {
    return Call.Parameters().GetState_ToString();
}

// Closing a project closes its tree; closing the workspace keeps the free documents'
// control panels.
QString NormalisedCloseKindOf(const QString& kind) {
    // Other kinds pass through unchanged. Code that runs after this must compare with the new
    // names: on the close path "Project" no longer occurs, only "FocusedProjectTree".
    if (Is(kind, "Project") || Is(kind, "FocusedProject") || Is(kind, "ProjectAndDocuments") ||
        Is(kind, "FocusedProjectAndDocuments"))
        return QStringLiteral("FocusedProjectTree");
    if (Is(kind, "Workspace")) return QStringLiteral("AllExceptFreeControlPanels");
    return kind;
}

QString NormalisedCloseKind(const QString& Parameters) {
    return NormalisedCloseKindOf(GetObjectKindFromParameters(Parameters));
}

// The host's menus hand state procedures caption buffers of this size.
constexpr int cCaptionCapacity = 256;

void CopyCaption(const QString& Text, char* Caption) {
    // An empty text leaves the buffer alone, so the host's own caption stays.
    if (!Caption || Text.isEmpty()) return;
    QByteArray bytes = Text.toUtf8();
    // Leaves one byte for the closing zero that QByteArray keeps behind its data and the copy
    // takes along: a 300-byte text becomes 255 bytes plus the zero, 256 in all.
    bytes.truncate(cCaptionCapacity - 1);
    std::memcpy(Caption, bytes.constData(), size_t(bytes.size()) + 1);
}

} // namespace

QString GetObjectKindFromParameters(const QString& Parameters) {
    return ObjectKindName(GetObjectKindParameter(Parameters));
}

// An unknown kind, or no workspace, gives an empty list, not an error. Branches may offer the same
// path twice; the collector drops the repeat.
QStringList CollectObjectPaths(const QString& Kind, const QString& Parameters, bool ModifiedOnly) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return {};
    TPathCollector paths(workspace, ModifiedOnly);
    TSourceDocument* document = workspace->GetFocusedDocument();
    TProject* project = workspace->GetCurrentProject();
    if (Is(Kind, "DocumentList")) {
        // Reads Document1, Document2 and so on up to the first gap: with Document1 and Document3
        // given, only Document1 is taken.
        for (int n = 1;; ++n) {
            QString value;
            if (!GetState_ParameterFromString(Parameters, QStringLiteral("Document%1").arg(n), value) ||
                value.isEmpty())
                break;
            paths.Add(value);
        }
    } else if (Is(Kind, "Document") || Is(Kind, "FocusedDocument")) {
        if (document) paths.Add(document->FullPath());
    } else if (Is(Kind, "Project") || Is(Kind, "FocusedProject")) {
        paths.ProjectRule(project);
    } else if (Is(Kind, "ProjectAndDocuments") || Is(Kind, "FocusedProjectAndDocuments")) {
        paths.AllDocuments(project, true);
        // Under ModifiedOnly this is not a repeat of the line above: it adds the project file and
        // the never-saved logical documents that AllDocuments filtered out.
        paths.ProjectRule(project);
    } else if (Is(Kind, "ProjectDocuments") || Is(Kind, "FocusedProjectDocuments")) {
        // The free documents project is listed without its control panels, other projects with
        // theirs.
        if (project) paths.AllDocuments(project, !project->IsFreeDocumentsProject());
    } else if (Is(Kind, "WorkspaceDocuments")) {
        for (TProject* open : workspace->ProjectList())
            paths.AllDocuments(open, false);
    } else if (Is(Kind, "Workspace")) {
        paths.Add(workspace->GetFullPath());
    } else if (Is(Kind, "All") || Is(Kind, "AllExceptControlPanels") ||
               Is(Kind, "AllExceptFreeControlPanels")) {
        // A workspace that is not new but whose file is gone from disk is left out, while a new
        // one is listed although it has no file yet.
        if (workspace->IsNewWorkspace() || IsFullPathToExistingFile(workspace->GetFullPath()))
            paths.Add(workspace->GetFullPath());
        for (TProject* open : workspace->ProjectList()) {
            paths.ProjectRule(open);
            // "All" takes the panels of every open project, "AllExceptFreeControlPanels" those of
            // all but the free documents project, "AllExceptControlPanels" none.
            const bool panels = Is(Kind, "All") ||
                                (Is(Kind, "AllExceptFreeControlPanels") && !open->IsFreeDocumentsProject());
            paths.AllDocuments(open, panels);
        }
    } else if (Is(Kind, "FocusedProjectTree") || Is(Kind, "FocusedProjectTreeAndSubProjects")) {
        paths.TreeRule(project, Is(Kind, "FocusedProjectTreeAndSubProjects"));
    }
    return paths.Sorted();
}

// Uses the same kind mapping and the same list as the close itself. Later steps override earlier
// ones, so their order matters: Enabled first, then Visible, then the reason that depends on
// Enabled.
TCloseObjectState GetCloseObjectState(const QString& Parameters) {
    TCloseObjectState state;
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return state;
    const QString kind = NormalisedCloseKind(Parameters);
    const QStringList paths = CollectObjectPaths(kind, Parameters, false);
    // For "All" the default of Enabled stands, whatever the list holds. For other kinds an empty
    // list disables the command.
    if (!Is(kind, "All")) {
        // Something to close: a file that is no project's document (a project or the
        // workspace file) or a document an editor shows.
        state.Enabled = std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
            TSourceDocument* document = workspace->FindDocumentByPath(path);
            return !document || document->IsOpenInEditor();
        });
    }
    TProject* project = workspace->GetCurrentProject();
    const bool tree = Is(kind, "FocusedProjectTree");
    // The free documents project cannot be closed as a tree, so the command is hidden and not just
    // greyed.
    if (tree && project && project->IsFreeDocumentsProject()) state.Enabled = state.Visible = false;
    // These kinds vanish from the menu when there is nothing to close. "ProjectDocuments" is not
    // among them: it stays visible, greyed, with its own reason.
    if (!state.Enabled &&
        (Is(kind, "Document") || Is(kind, "FocusedDocument") || Is(kind, "FocusedProjectDocuments")))
        state.Visible = false;
    if (!state.Enabled)
        state.Reason = Is(kind, "ProjectDocuments") ? QStringLiteral("No document of the project is open")
                                                    : QStringLiteral("Nothing of it is open");
    if (tree && project) {
        // Empty entries do not count as sub-projects: a list holding just one empty string still
        // gives "Close Project", unless another project refers to this one.
        const bool ownsSubProjects = std::any_of(project->OwnedProjects.begin(), project->OwnedProjects.end(),
                                                 [&](const QString& owned) { return !owned.isEmpty(); });
        state.Caption = workspace->IsProjectReferenced(project) || ownsSubProjects
                            ? QStringLiteral("Close Project Tree")
                            : QStringLiteral("Close Project");
    }
    return state;
}

namespace {

// Runs in a fixed order: ask each open document, prompt about locked and unsaved files, move the
// focus, gather the paths again, close. Each return of false comes before anything is closed,
// though a prompt may already have led to a save.
bool CloseObjectsOfKind(const QString& Kind, const QString& Parameters, bool Quitting) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return false;
    THourGlass busy;
    const QString kind = NormalisedCloseKindOf(Kind);

    InterfacePtr<IClient> client = Client();
    for (const QString& path : CollectObjectPaths(kind, Parameters, false)) {
        const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(path) : nullptr;
        // A listed path that is not open has nobody to ask and cannot hold up the close.
        if (!document) continue;
        if (!document->GetCanClose()) return false;
        auto* request = new TDocumentRequest(cDocumentCanClose, 0, document);
        InterfacePtr<IDocumentRequest> held(request);
        client->BroadcastNotification(held);
        // A nonzero result, set while the request goes round, is a refusal, and a single one stops
        // the whole close.
        if (held->GetRequestResult() != 0) return false;
    }

    // Modified files another user holds cannot be saved here: they are listed as such, and
    // the close goes on only when the user agrees to lose those edits.
    const QStringList modified =
        RemoveControlPanelPaths(workspace, CollectObjectPaths(kind, Parameters, true));
    const QStringList lockedByOthers = FilesOwnedByOthers(modified);
    // What is left after the locked files are taken out: with a, b and c modified and b locked,
    // the user is asked first about losing b, then about saving a and c.
    QStringList savable = modified;
    for (const QString& path : lockedByOthers)
        savable.removeAll(path);
    if (!lockedByOthers.isEmpty() && !ConfirmDiscardFilesOwnedByOthers(lockedByOthers)) return false;
    if (!savable.isEmpty() && !ConfirmSaveModifiedDocuments(savable)) return false;

    // Placed after the last prompt, so a cancelled close leaves the focus and the project context
    // as they were.
    if (Is(kind, "FocusedProjectTree")) {
        TProject* context = workspace->GetContextProject();
        if (context && context != workspace->GetFocusedProject()) {
            workspace->SetFocusedProjectTo(context);
            workspace->SetProjectContext(nullptr);
        }
    }
    // Gathered afresh: a save during the prompts may have changed paths, and the focus may just
    // have moved, so the earlier list could be out of date.
    QStringList paths = CollectObjectPaths(kind, Parameters, false);
    if (Quitting) {
        paths << workspace->GetFullPath();
        // Sent only once nothing can call the close off any more, so listeners do not hear of a
        // shutdown that is then cancelled.
        if (client)
            client->BroadcastNotification(
                InterfacePtr<IViewNotification>(new TViewNotification(cApplicationShutdownStarted)));
    }
    // Must be a named local: it lasts until the function returns and so spans the whole closing,
    // where a temporary would end with its own statement.
    TPanelHold hold(*workspace);
    CloseDocumentPaths(paths, Quitting);
    return true;
}

} // namespace

bool CloseObjects(const InterfacePtr<IServerDocumentView>& Context, const QString& Parameters) {
    (void)Context;
    return CloseObjectsOfKind(GetObjectKindFromParameters(Parameters), Parameters,
                              Flag(Parameters, QStringLiteral("Quit")));
}

// For callers that have only a kind. No parameters go with it, so a "DocumentList" has no entries
// here and the close is never a quit.
bool CloseObjectsOfKind(const QString& Kind) {
    return CloseObjectsOfKind(Kind, QString(), false);
}

namespace {

// A document the user protected and did not change has nothing to save: passed over, it does
// not stop the save of the others (an installed library's constraint file in a configuration).
bool UnchangedAndProtected(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(Path) : nullptr;
    // A protected document that was modified gives false, so the save is still tried and its
    // failure can stop the run. A document that is not open gives false as well.
    return document && !document->GetModified() && IsReadOnlyTarget(Path) && !CanOverwriteFile(Path);
}

} // namespace

// An empty list counts as success, and so do paths that are passed over; only a failed
// SaveDocumentByPath gives false.
bool SaveObjects(const InterfacePtr<IServerDocumentView>&, const QString& Parameters) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return false;
    const int32_t mode = GetSaveModeParameter(Parameters);
    QString kind = GetObjectKindFromParameters(Parameters);
    if (Is(kind, "All")) kind = QStringLiteral("AllExceptControlPanels");
    QStringList paths =
        CollectObjectPaths(kind, Parameters, Flag(Parameters, QStringLiteral("ModifiedOnly")));
    // Only a standard save asks who holds the files; the other modes keep such paths in the list.
    if (mode == eSaveMode_Standard)
        paths = RemoveFilesOwnedByOthers(paths, WorkspacePreferences().FileOwnershipWarningLevelSave());
    paths = RemoveControlPanelPaths(workspace, paths);
    QString format;
    GetState_ParameterFromString(Parameters, QStringLiteral("FileFormat"), format);

    TWorkspacePreferences& preferences = WorkspacePreferences();
    const QString openPath = preferences.DefaultOpenPath();
    // Puts the default open path back on each way out, exceptions included, since the loop below
    // changes it after every saved file.
    struct TRestore {
        TWorkspacePreferences& Preferences;
        QString Value;
        ~TRestore() {
            // An exception that left a destructor would end the program, so a failure to restore
            // the path is swallowed.
            try {
                Preferences.SetDefaultOpenPath(Value);
            } catch (const std::exception&) {}
        }
    } restore{preferences, openPath};
    const TDeviceSheetRule deviceSheets(*workspace);
    bool ok = true;
    // Ordinary documents go first, then project files, then the workspace file, so a name a
    // document gets on saving is settled before the files that may list it are written. Sheet S,
    // project P and workspace W are saved as S, P, W whatever the sorted order.
    for (int pass = 1; pass <= 3 && ok; ++pass) {
        for (const QString& path : paths) {
            const int category = IsProjectGroupFile(path) ? 3 : IsProjectFile(path) ? 2 : 1;
            if (category != pass || path.isEmpty() || deviceSheets.Skips(path)) continue;
            if (mode == eSaveMode_Standard && UnchangedAndProtected(path)) continue;
            if (!SaveDocumentByPath(path, mode, format)) {
                // The break leaves only the inner loop; ok ends the passes. After a failed
                // document no project or workspace file is written.
                ok = false;
                break;
            }
            preferences.SetDefaultOpenPath(QDir::currentPath());
        }
    }
    // A Save As may have renamed what the panel shows.
    if (mode != eSaveMode_Standard)
        if (TProject* project = workspace->GetCurrentProject()) project->RefreshInProjectsPanel();
    if (Is(kind, "Workspace")) workspace->RefreshPanels();
    return ok;
}

void Process_CloseObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    // Comes before the close, when refusing the call still changes nothing.
    RequireRoomFor(Call, cResultTrue);
    // A close that was refused or cancelled writes no answer: the parameters stay as they came,
    // with no "Result=False" as a save would give.
    if (CloseObjects(Context, ParametersOf(Call))) AnswerResultTrueAlone(Call);
}

void State_CloseObject(const InterfacePtr<IServerDocumentView>&, const TParameterList& Parameters,
                       LongBool& Enabled, LongBool&, LongBool& Visible, char* Caption, char*) {
    const TCloseObjectState state = GetCloseObjectState(Parameters.GetState_ToString());
    // True goes out as -1, all bits set, the way Delphi's LongBool stores it.
    Enabled = state.Enabled ? -1 : 0;
    Visible = state.Visible ? -1 : 0;
    // The reason is handed over only while the command is disabled.
    CopyCaption(CommandStateCaption(state.Caption, state.Enabled ? QString() : state.Reason), Caption);
}

void Process_SaveObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    // "Result=False" is the longer answer: the call must have room for either.
    TParameterList answered;
    // A save keeps the caller's parameters and adds Result to them, so the whole text is measured,
    // not just the answer.
    answered.SetState_FromString(ParametersOf(Call));
    answered.SetState_SetParameter(QStringLiteral("Result"), QStringLiteral("False"));
    RequireRoomFor(Call, answered.GetState_ToString());
    const bool ok = SaveObjects(Context, ParametersOf(Call));
    Call.SetState_Parameter(QStringLiteral("Result"), ok ? QStringLiteral("True") : QStringLiteral("False"));
}

void State_SaveObject(const InterfacePtr<IServerDocumentView>&, const TParameterList& Parameters,
                      LongBool& Enabled, LongBool&, LongBool& Visible, char*, char*) {
    const QString text = Parameters.GetState_ToString();
    const QString kind = GetObjectKindFromParameters(text);
    InterfacePtr<IClient> client = Client();
    bool any = false;
    TWorkspace* workspace = GetCurrentWorkspace();
    // Without a workspace Enabled and Visible keep the values the host passed in.
    if (!workspace) return;
    const TDeviceSheetRule deviceSheets(*workspace);
    // Applies the panel and device sheet filters of the save, so a selection of nothing but locked
    // device sheets greys the command. A path counts only if the client has it open.
    for (const QString& path : RemoveControlPanelPaths(
             workspace, CollectObjectPaths(kind, text, Flag(text, QStringLiteral("ModifiedOnly")))))
        if (client && !deviceSheets.Skips(path) && client->GetDocumentByPath(path)) any = true;
    Enabled = any ? -1 : 0;
    // Only the single-document kinds are hidden; a project or workspace save stays visible and
    // greyed.
    if (!any && (Is(kind, "Document") || Is(kind, "FocusedDocument"))) Visible = 0;
}

} // namespace atlasdesk
