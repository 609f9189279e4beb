#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/DocumentFileWatcher.h"

#include <algorithm>
#include <exception>
#include <map>

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/OpenDocumentDialog.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/workspace/InstalledLibraries.h"
#include "atlasdesk/workspace/RecentDocuments.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/IniFiles.h"
#include "platform/TextCase.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/server/RT_FileLockLooks.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

TWorkspace* gCurrentWorkspace = nullptr;

bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

QString WorkspacePanelName(int Index) {
    static const char* const cNames[cWorkspacePanelCount] = {
        "NewDocuments",       "Workspace", "Messages",    "ToDo",   "Navigator",
        "InternalProperties", "Errors",    "Differences", "Output", "Clipboard"};
    return Index >= 0 && Index < cWorkspacePanelCount ? QString::fromLatin1(cNames[Index]) : QString();
}

int32_t GetCompileMode(const QString& Parameters) {
    QString action;
    if (GetState_ParameterFromString(Parameters, QStringLiteral("Action"), action)) {
        if (Same(action, QStringLiteral("CompileDocument"))) return 1;
        if (Same(action, QStringLiteral("Recompile"))) return 2;
        return 3;
    }
    QString target;
    GetState_ParameterFromString(Parameters, QStringLiteral("Target"), target);
    return Same(target, QStringLiteral("Document")) ? 1 : 3;
}

TWorkspace* GetCurrentWorkspace() {
    return gCurrentWorkspace;
}

void SetCurrentWorkspace(TWorkspace* Workspace) {
    gCurrentWorkspace = Workspace;
}

TPathKey::TPathKey(const QString& APath)
    : Path(APath)
    , Hash(qHash(TNameKey{APath}, 0)) {}

bool operator==(const TPathKey& A, const TPathKey& B) noexcept {
    return A.Hash == B.Hash && (A.Path == B.Path || NamesMatch(A.Path, B.Path));
}

// ---------------------------------------------------------------------------------------
// Life

TWorkspace::TWorkspace(IServerDocument* ServerDocument)
    : TConnective(nullptr)
    , FServerDocument(ServerDocument) {
    ObjectId = eIdWorkspace;
    FInstalledLibraries = std::make_unique<TInstalledLibraries>();
    FFreeDocuments = std::make_unique<TFreeDocumentsProject>();
    FPreviousProjectWorkspace = SetProjectWorkspace(this);
    FPreviousOwnershipServices = SetFileOwnershipServices(this);
    AddProject(FFreeDocuments.get());
    SetFocusedProjectTo(FFreeDocuments.get());
    MarkUnmodified();
    FNewWorkspace = false;
}

TWorkspace::~TWorkspace() {
    StopWatchingDocumentFiles();
    try {
        FlushRecentDocuments();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The recent documents could not be saved:") << e.what();
    }
    for (QWidget*& panel : FPanels) {
        delete panel;
        panel = nullptr;
    }
    SetFileOwnershipServices(FPreviousOwnershipServices);
    SetProjectWorkspace(FPreviousProjectWorkspace);
    if (gCurrentWorkspace == this) gCurrentWorkspace = nullptr;
    // Holders of the workspace's interface get an error from now on.
    DetachAdapter();
    GenericParameters.clear();
    FProjects.clear();
    FOpenProjects.clear();
    FProjectsByPath.clear();
    FFocusedProject = FContextProject = nullptr;
    FFreeDocuments.reset();
}

InterfacePtr<IServerDocument> TWorkspace::GetServerDocument() {
    return InterfacePtr<IServerDocument>(FServerDocument);
}

InterfacePtr<IWorkspace> TWorkspace::WorkspaceInterface() {
    return ModelObjectInterface<IWorkspace>(this);
}

// ---------------------------------------------------------------------------------------
// Projects

TFreeDocumentsProject* TWorkspace::FreeDocuments() const {
    return FFreeDocuments.get();
}

TProject* TWorkspace::FreeDocumentsProject() {
    return FFreeDocuments.get();
}

void TWorkspace::AddProject(TProject* Project) {
    if (!Project || IsProjectOpen(Project)) return;
    FProjects.push_back(Project);
    FOpenProjects.insert(Project);
    FProjectsByPath.insert(PathKeyOf(Project->GetFullPath()), Project);
    if (Project->Hidden) FHiddenProjects.push_back(Project);
    MarkModified();
    RefreshProjectNode(Project);
}

void TWorkspace::RemoveProject(TProject* Project) {
    auto it = std::find(FProjects.begin(), FProjects.end(), Project);
    if (it == FProjects.end()) return;
    FProjects.erase(it);
    FOpenProjects.remove(Project);
    FProjectsByPath.removeIf([&](const auto& Entry) { return Entry.value() == Project; });
    std::erase(FHiddenProjects, Project);
    if (FContextProject == Project) FContextProject = nullptr;
    // Held, the node goes with the one rebuild the hold ends with: taking each closed project's
    // node out at once costs a look along the tree and the view's bookkeeping per project.
    if (FPanelHold > 0)
        FPanelRefreshPending = true;
    else if (auto* projects = dynamic_cast<TWorkspaceForm*>(Panel(1)))
        projects->ProjectClosed(Project);
    if (FFocusedProject == Project) {
        TProject* next = FProjects.empty()
                             ? (Project == FFreeDocuments.get() ? nullptr : FFreeDocuments.get())
                             : FProjects.back();
        // The removed project is gone: it is neither deactivated nor announced again.
        FFocusedProject = nullptr;
        SetFocusedProjectTo(next);
    }
    MarkModified();
    RefreshPanels();
}

bool TWorkspace::IsProjectOpen(const TProject* Project) const {
    return Project && FOpenProjects.contains(Project);
}

bool TWorkspace::IsProjectHidden(const TProject* Project) const {
    return std::find(FHiddenProjects.begin(), FHiddenProjects.end(), Project) != FHiddenProjects.end();
}

void TWorkspace::ShowHiddenProject(TProject* Project) {
    if (!Project) return;
    Project->Hidden = false;
    std::erase(FHiddenProjects, Project);
    RefreshPanels();
}

TPathKey TWorkspace::PathKeyOf(const QString& Path) const {
    if (!FLastPathKey || FLastPathKey->Path != Path) FLastPathKey.emplace(Path);
    return *FLastPathKey;
}

TProject* TWorkspace::FindProjectByPath(const QString& Path) const {
    if (Path.isEmpty()) return nullptr;
    const TPathKey key = PathKeyOf(Path);
    // The entry may name a project closed (or renamed) since: it counts only when it is still
    // open under that path.
    if (TProject* filed = FProjectsByPath.value(key); filed && IsProjectOpen(filed)) {
        const QString& path = filed->GetFullPath();
        if (path == Path || NamesMatch(path, Path)) return filed;
    }
    // Paths that differ in length differ ignoring case too.
    for (TProject* project : FProjects) {
        const QString path = project->GetFullPath();
        if (path.size() == Path.size() && NamesMatch(path, Path)) {
            FProjectsByPath.insert(key, project);
            return project;
        }
    }
    return nullptr;
}

TSourceDocument* TWorkspace::FindDocumentByPath(const QString& Path) const {
    if (Path.isEmpty()) return nullptr;
    if (TProject* current = GetCurrentProject())
        if (TSourceDocument* document = current->FindDocumentByPath(Path)) return document;
    for (TProject* project : FProjects)
        if (TSourceDocument* document = project->FindDocumentByPath(Path)) return document;
    return nullptr;
}

bool TWorkspace::IsProjectPath(const QString& Path) const {
    if (!FProjectPaths) return IsProjectFile(Path);
    // A path is asked after several times in a row while its document opens; any other one
    // again finds its kind in the load's kind scope, which remembers every path's kind.
    TProjectPaths& paths = *FProjectPaths;
    if (!paths.LastPath.isNull() && Path == paths.LastPath) return paths.LastIsProject;
    const bool project = IsProjectFile(Path);
    paths.LastPath = Path;
    paths.LastIsProject = project;
    return project;
}

// The client's documents by folded path, first of a path first, as the client's own lookup
// finds them; kept only while the panels are refreshed.
class TOpenDocumentsSnapshot {
public:
    // Complete when the walk went through and met the workspace's own document, so that the
    // modules walked are those that hold the documents; otherwise the client is asked path by
    // path, as outside a refresh.
    explicit TOpenDocumentsSnapshot(IServerDocument* Own) {
        if (!Own) return;
        try {
            Walk();
            const InterfacePtr<IServerDocument> own = Find(Own->GetFileName());
            Complete = own && own.Get() == Own;
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("The client's documents could not be listed:") << e.what();
        }
    }
    bool Complete = false;
    // A node's path is asked after several times in a row (its kind class, its state): the
    // last answer is kept, so that the path is looked up once.
    InterfacePtr<IServerDocument> Find(const QString& Path) const {
        if (FLastFound && Path == FLastPath) return FLastDocument;
        FLastPath = Path;
        FLastDocument = MayBeOpen(Path) ? FDocuments.value(TPathKey(Path)) : nullptr;
        FLastFound = true;
        return FLastDocument;
    }
    // Whether documents of the kind belong to the window-kind class, asked of the client once
    // per kind and class.
    bool KindHasClass(const QString& Kind, const QString& ClassName) const {
        // A refresh meets a handful of kinds and one or two classes: a short list compared as
        // it is beats hashing both texts for every node.
        for (const TKindClass& known : FKindClasses)
            if (known.Kind == Kind && known.ClassName == ClassName) return known.Member;
        bool member = false;
        try {
            const InterfacePtr<IClient> client = Client();
            const InterfacePtr<IServerWindowKind> windowKind =
                client && !Kind.isEmpty() ? client->GetWindowKindByName(Kind) : nullptr;
            member = windowKind && windowKind->IsOfWindowKindClass(ClassName);
        } catch (const std::exception&) {}
        FKindClasses.push_back({Kind, ClassName, member});
        return member;
    }

private:
    void Walk() {
        const InterfacePtr<IClient> client = Client();
        if (!client) return;
        for (int32_t m = 0; m < client->GetCount(); ++m) {
            const InterfacePtr<IServerModule> module = client->GetServerModule(m);
            if (!module) continue;
            FDocuments.reserve(FDocuments.size() + module->GetDocumentCount());
            for (int32_t d = 0; d < module->GetDocumentCount(); ++d) {
                const InterfacePtr<IServerDocument> document = module->GetDocuments(d);
                if (!document) continue;
                const QString path = document->GetFileName();
                InterfacePtr<IServerDocument>& first = FDocuments[TPathKey(path)];
                if (!first) first = document;
                NoteLength(path);
            }
        }
    }

    void NoteLength(const QString& Path) {
        FAllAscii = FAllAscii && IsAscii(Path);
        const size_t length = size_t(Path.size());
        if (length >= FLengths.size()) FLengths.resize(length + 1, false);
        FLengths[length] = true;
    }
    // Whether a document of the path can be among the client's: ASCII paths of other lengths
    // never match, however case goes, so most paths of a workspace not open in the client
    // (its projects' source documents) are told apart without hashing them.
    bool MayBeOpen(const QString& Path) const {
        const size_t length = size_t(Path.size());
        return !FAllAscii || (length < FLengths.size() && FLengths[length]) || !IsAscii(Path);
    }

    struct TKindClass {
        QString Kind, ClassName;
        bool Member;
    };

    // By path, case ignored: a lookup by its key folds nothing and makes no text.
    QHash<TPathKey, InterfacePtr<IServerDocument>> FDocuments;
    // The lengths of the client's paths, and whether all of them are ASCII.
    std::vector<bool> FLengths;
    bool FAllAscii = true;
    mutable QString FLastPath;
    mutable InterfacePtr<IServerDocument> FLastDocument;
    mutable bool FLastFound = false;
    mutable std::vector<TKindClass> FKindClasses;
};

bool TWorkspace::IsControlPanelDocument(const QString& Path) const {
    return DocumentOfKindClass(Path, QStringLiteral("ControlPanel"));
}

bool TWorkspace::DocumentHasKindClass(const QString& Path, const QString& ClassName) {
    return DocumentOfKindClass(Path, ClassName);
}

bool TWorkspace::DocumentOfKindClass(const QString& Path, const QString& ClassName) const {
    if (!FOpenDocuments || Path.isEmpty()) return atlasdesk::DocumentHasKindClass(Path, ClassName);
    // As the client's lookup decides it: the open document's kind, else the client's kind of
    // the path.
    QString kind;
    try {
        if (const InterfacePtr<IServerDocument> document = FOpenDocuments->Find(Path))
            kind = document->GetKind();
    } catch (const std::exception&) {}
    if (kind.isEmpty()) kind = GetClientDocumentKindOfFile(Path);
    return FOpenDocuments->KindHasClass(kind, ClassName);
}

InterfacePtr<IServerDocument> TWorkspace::ClientDocumentOf(const QString& Path) const {
    if (Path.isEmpty()) return nullptr;
    if (FOpenDocuments) return FOpenDocuments->Find(Path);
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentByPath(Path) : nullptr;
}

void TWorkspace::RefreshProjectsPanel(const std::function<void()>& Refresh) {
    // A refresh inside a refresh keeps the outer walk.
    if (FOpenDocuments) {
        Refresh();
        return;
    }
    const TOpenDocumentsSnapshot snapshot(FServerDocument);
    if (!snapshot.Complete) {
        Refresh();
        return;
    }
    FOpenDocuments = &snapshot;
    struct TForget {
        const TOpenDocumentsSnapshot*& Snapshot;
        ~TForget() { Snapshot = nullptr; }
    } forget{FOpenDocuments};
    Refresh();
}

bool TWorkspace::IsFreeControlPanel(TSourceDocument* Document) const {
    return Document && Document->Project() == FFreeDocuments.get() &&
           IsControlPanelDocument(Document->FullPath());
}

bool TWorkspace::IsProjectReferenced(TProject* Project) const {
    if (!Project) return false;
    for (TProject* project : FProjects)
        for (const QString& owned : project->OwnedProjects)
            if (Same(owned, Project->GetFullPath())) return true;
    return false;
}

bool TWorkspace::IsReferencedAsDeviceSheet(const QString& Path) const {
    for (TProject* project : FProjects)
        if (TSourceDocument* document = project->FindDocumentByPath(Path))
            if (project->LogicalDocumentList().IsImplicitDocument(document)) return true;
    return false;
}

void TWorkspace::SetProjectOrder(const std::vector<TProject*>& Order) {
    std::vector<TProject*> projects{FFreeDocuments.get()};
    for (TProject* project : Order)
        if (project != FFreeDocuments.get() && IsProjectOpen(project) &&
            std::find(projects.begin(), projects.end(), project) == projects.end())
            projects.push_back(project);
    // Projects the order left out keep their places after the ordered ones.
    for (TProject* project : FProjects)
        if (std::find(projects.begin(), projects.end(), project) == projects.end())
            projects.push_back(project);
    FProjects = std::move(projects);
    FOpenProjects = QSet<const TProject*>(FProjects.begin(), FProjects.end());
    MarkModified();
    RefreshPanels();
}

// ---------------------------------------------------------------------------------------
// Focus and context

void TWorkspace::SetFocusedProjectTo(TProject* Project) {
    if (Project == FFocusedProject) return;
    if (FFocusedProject) FFocusedProject->Deactivate();
    FFocusedProject = Project;
    if (FFocusedProject) FFocusedProject->Activate();
    if (InterfacePtr<IClient> client = Client()) {
        const InterfacePtr<IServerDocument> document = Project ? Project->GetServerDocument() : nullptr;
        // The focus has moved whatever a listener makes of the news: its failure is its own.
        try {
            client->BroadcastNotification(InterfacePtr<IDocumentNotification>(
                new TDocumentNotification(cDocumentProjectActivating, document)));
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("A listener failed on the focused project's news:")
                                 << e.what();
        }
    }
    RefreshPanels();
}

void TWorkspace::SetProjectContext(TProject* Project) {
    if (Project == FContextProject) return;
    if (Project) {
        if (Project != FFocusedProject) {
            if (FFocusedProject) FFocusedProject->Deactivate();
            Project->Activate();
        }
        FContextProject = Project;
        return;
    }
    TProject* previous = FContextProject;
    FContextProject = nullptr;
    if (previous != FFocusedProject) {
        previous->Deactivate();
        if (FFocusedProject) FFocusedProject->Activate();
    }
}

bool TWorkspace::CanFocusProject(TProject* Project) const {
    if (!Project) return false;
    TSourceDocument* focused = GetFocusedDocument();
    if (!focused) return true;
    if (Project->FindDocumentByPath(focused->FullPath())) return true;
    return IsFreeControlPanel(focused);
}

QString TWorkspace::GetActiveViewDocumentPath() const {
    InterfacePtr<IClient> client = Client();
    if (!client) return QString();
    const InterfacePtr<IServerDocumentView> view = client->GetCurrentView();
    if (!view) return QString();
    const InterfacePtr<IServerDocument> owner = view->GetOwnerDocument();
    return owner ? owner->GetFileName() : QString();
}

TSourceDocument* TWorkspace::GetFocusedDocument() const {
    if (ContextDocument) return ContextDocument;
    return FindDocumentByPath(GetActiveViewDocumentPath());
}

QString TWorkspace::FocusedDocumentPath() {
    TSourceDocument* document = GetFocusedDocument();
    return document ? document->FullPath() : QString();
}

// ---------------------------------------------------------------------------------------
// The file and its state

QString TWorkspace::GetFullPath() const {
    return FServerDocument ? FServerDocument->GetFileName() : QString();
}

void TWorkspace::MarkModified() {
    // A load ends unmodified whatever it adds, and marked already the file is not looked for
    // again.
    if (!FServerDocument || FProjectPaths || FServerDocument->GetModified()) return;
    if (IsFullPathToExistingFile(GetFullPath())) FServerDocument->SetModified(-1);
}

void TWorkspace::MarkUnmodified() {
    if (FServerDocument) FServerDocument->SetModified(0);
}

void TWorkspace::ReadGenericParameters(const TCustomIniFile& Ini) {
    GenericParameters.clear();
    TStringList sections;
    Ini.ReadSections(sections);
    // A section or name the file holds twice is one option, with the value a read of it
    // gives (the first), as the next save writes it.
    QSet<QString> seenSections;
    for (int i = 0; i < sections.Count(); ++i) {
        const QString section = sections[i];
        if (!section.startsWith(QStringLiteral("Generic_"))) continue;
        if (seenSections.contains(section.toCaseFolded())) continue;
        seenSections.insert(section.toCaseFolded());
        TStringList lines;
        Ini.ReadSectionValues(section, lines);
        QSet<QString> seenNames;
        for (int j = 0; j < lines.Count(); ++j) {
            if (seenNames.contains(lines.Names(j).toCaseFolded())) continue;
            seenNames.insert(lines.Names(j).toCaseFolded());
            auto parameter = std::make_unique<TExternalParameter>(nullptr);
            parameter->Section = section.mid(8);
            parameter->Name = lines.Names(j);
            parameter->Value = lines.ValueFromIndex(j);
            GenericParameters.push_back(std::move(parameter));
        }
    }
}

void TWorkspace::WriteGenericParameters(TCustomIniFile& Ini) const {
    for (const auto& parameter : GenericParameters)
        Ini.WriteString(QStringLiteral("Generic_") + parameter->Section, parameter->Name, parameter->Value);
}

// ---------------------------------------------------------------------------------------
// Panels

QWidget* TWorkspace::Panel(int Index) const {
    return Index >= 0 && Index < cWorkspacePanelCount ? FPanels[size_t(Index)] : nullptr;
}

void TWorkspace::ShowMessagesPanel(TProject*) {
    constexpr int cMessagesPanel = 2;
    if (QWidget* panel = Panel(cMessagesPanel)) {
        panel->show();
        panel->raise();
    }
}

void TWorkspace::SetPanel(int Index, QWidget* Form) {
    if (Index < 0 || Index >= cWorkspacePanelCount) return;
    if (FPanels[size_t(Index)] != Form) delete FPanels[size_t(Index)];
    FPanels[size_t(Index)] = Form;
}

void TWorkspace::RefreshPanels() {
    if (FPanelHold > 0) {
        FPanelRefreshPending = true;
        return;
    }
    ++FPanelRefreshCount;
    if (auto* projects = dynamic_cast<TWorkspaceForm*>(Panel(1)))
        RefreshProjectsPanel([projects] { projects->RefreshWorkspace(); });
}

void TWorkspace::CompileAllProjects(bool Recompile) {
    QStringList failed;
    {
        // One rebuild at the end, however many projects announce their compile or ask for
        // their nodes to be refreshed.
        TPanelHold hold(*this);
        struct TProjectsPanelHold {
            QPointer<TWorkspaceForm> Panel;
            explicit TProjectsPanelHold(QWidget* Form)
                : Panel(dynamic_cast<TWorkspaceForm*>(Form)) {
                if (Panel) Panel->BeginUpdate();
            }
            ~TProjectsPanelHold() {
                if (Panel) Panel->EndUpdate();
            }
        } panelHold(Panel(1));
        // A copy: a compile may open or close projects.
        const std::vector<TProject*> projects = FProjects;
        for (TProject* project : projects) {
            if (std::find(FProjects.begin(), FProjects.end(), project) == FProjects.end()) continue;
            try {
                project->StartCompile(Recompile ? 2 : 3, nullptr);
            } catch (const std::exception& e) {
                failed << project->GetProjectFileName() + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
        }
        RefreshPanels();
    }
    if (!failed.isEmpty()) ShowWarning(QStringLiteral("Not every project compiled:\n") + failed.join(u'\n'));
}

void TWorkspace::RefreshProjectNode(TProject* Project) {
    // The held refresh at the end rebuilds the whole tree, this node with it.
    if (FPanelHold > 0) {
        FPanelRefreshPending = true;
        return;
    }
    ++FPanelRefreshCount;
    // One project's nodes ask the client for their few documents path by path: a walk of
    // every open document first would make each open cost more the more are open.
    if (auto* projects = dynamic_cast<TWorkspaceForm*>(Panel(1))) projects->RefreshProject(Project);
}

bool TWorkspace::DeferShowProjectsPanel() {
    if (FPanelHold == 0) return false;
    FShowProjectsPanelPending = true;
    return true;
}

void TWorkspace::EndPanelHold() {
    if (FPanelHold > 0) --FPanelHold;
    if (FPanelHold > 0) return;
    // Shown before it is refreshed, as when each open showed it.
    if (FShowProjectsPanelPending) {
        FShowProjectsPanelPending = false;
        try {
            ShowProjectsPanel();
        } catch (const std::exception& e) {
            // The hold ends in a guard's destructor: the panel stays as it is.
            qWarning().noquote() << QStringLiteral("The Projects panel was not shown:") << e.what();
        }
    }
    if (FPanelRefreshPending) {
        FPanelRefreshPending = false;
        // Lock files that the load before the refresh saw missing are not looked at again.
        const TFileLockLookScope::TAnswers lockLooks;
        RefreshPanels();
    }
    if (auto* files = dynamic_cast<TNewDocumentForm*>(Panel(0))) files->PanelHoldEnded();
}

void TWorkspace::SelectInProjectsPanel(const QString&) {
    RefreshPanels();
}

bool TWorkspace::RunOpenDocumentDialog(const QString& Title, bool MultiSelect, const QString& InitialFile,
                                       QStringList& Paths, TFilterKind FilterKind) {
    QString path = InitialFile;
    QStringList chosen;
    // The dialog starts on the filter of the initial file's kind (a KiCad project's sheets),
    // else on the first.
    int32_t filter = 1;
    const QString suffix = QFileInfo(InitialFile).suffix();
    const QStringList lines = DocumentFilterManager().Lines(int32_t(FilterKind));
    for (qsizetype i = 0; !suffix.isEmpty() && i < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("*.") + suffix + u')', Qt::CaseInsensitive) ||
            lines[i].contains(QStringLiteral("*.") + suffix + u';', Qt::CaseInsensitive)) {
            filter = int32_t(i + 1);
            break;
        }
    if (!atlasdesk::RunOpenDocumentDialog(Title, MultiSelect, path, &chosen, filter, int32_t(FilterKind)))
        return false;
    Paths = chosen;
    return !Paths.isEmpty();
}

// ---------------------------------------------------------------------------------------
// File-ownership bulk warnings

void TWorkspace::FileOwnershipBulkWarnStart() {
    if (FBulkWarningDepth <= 0) {
        FBulkWarningFiles.clear();
        FBulkPreferences.reset();
        FBulkWarningDepth = 0;
    }
    ++FBulkWarningDepth;
}

bool TWorkspace::FileOwnershipBulkWarnRegister(const QString& Path) {
    if (FBulkWarningDepth <= 0) return false;
    FBulkWarningFiles << Path;
    return true;
}

void TWorkspace::FileOwnershipBulkWarnEnd(TFileOwnershipWarningLevel Level) {
    if (FBulkWarningDepth > 0) --FBulkWarningDepth;
    if (FBulkWarningDepth > 0) return;
    FBulkPreferences.reset();
    if (Level != eFileOwnershipWarningLevel_Message && Level != eFileOwnershipWarningLevel_Dialog) return;
    const QStringList files = std::exchange(FBulkWarningFiles, QStringList());
    TOwnerGroups groups;
    for (const QString& path : files) {
        QString computer, user;
        if (IsFileLockedByOther(path, computer, user)) AddFileToOwnerGroup(groups, path, computer, user);
    }
    if (groups.Count() > 0) ShowOwnerGroupWarnings(groups, Level);
}

std::optional<TFileOwnershipPreferences> TWorkspace::Preferences() {
    // Every document a bulk open opens asks: the store is read once for all of them.
    if (FBulkWarningDepth > 0 && FBulkPreferences) return FBulkPreferences;
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    TFileOwnershipPreferences result;
    result.Enabled = preferences.FileOwnershipEnabled();
    result.EnabledOutputDirectory = preferences.FileOwnershipEnabledOutputDirectory();
    result.WarningLevelOpen = preferences.FileOwnershipWarningLevelOpen();
    result.WarningLevelSave = preferences.FileOwnershipWarningLevelSave();
    if (FBulkWarningDepth > 0) FBulkPreferences = result;
    return result;
}

bool TWorkspace::AddMessage(const TFileOwnershipMessage& Message) {
    Messages << Message.MessageClass + QStringLiteral(": ") + Message.Text;
    return true;
}

std::vector<TFileOwnershipProject> TWorkspace::Projects() {
    std::vector<TFileOwnershipProject> projects;
    for (TProject* project : FProjects)
        if (!project->IsFreeDocumentsProject())
            projects.push_back({project->GetFullPath(), project->OutputPath});
    return projects;
}

// ---------------------------------------------------------------------------------------
// Work of all projects

void TWorkspace::Idle() {
    ++FIdleCount;
    FlushRecentDocuments();
    // While the To-Do panel is shown its lists follow the documents changed since their last
    // scan. A project may close while another refreshes: a copy is walked.
    const QWidget* toDo = Panel(cToDoPanelSlot);
    if (!toDo || !toDo->isVisible()) return;
    const std::vector<TProject*> projects = FProjects;
    for (TProject* project : projects)
        if (IsProjectOpen(project)) project->ToDoManager().Refresh(false);
}

void TWorkspace::OpenAllProjectDocuments() {
    const std::vector<TProject*> projects = FProjects;
    for (TProject* project : projects) {
        if (!IsProjectOpen(project)) continue;
        QStringList paths;
        for (TSourceDocument* document : project->LogicalDocuments())
            paths << document->FullPath();
        TFileOwnershipBulkWarning warning(*this);
        for (const QString& path : paths)
            OpenDocumentByPath(path, true);
    }
}

void TWorkspace::RecordOpenProjectsAsRecent() {
    for (TProject* project : FProjects)
        if (!project->IsFreeDocumentsProject()) AddRecentDocument(eRecentProjects, project->GetFullPath());
}

// ---------------------------------------------------------------------------------------
// Bulk-warning guard

TFileOwnershipBulkWarning::TFileOwnershipBulkWarning(TWorkspace& Workspace)
    : FWorkspace(Workspace) {
    FWorkspace.FileOwnershipBulkWarnStart();
}

TFileOwnershipBulkWarning::~TFileOwnershipBulkWarning() {
    try {
        FWorkspace.FileOwnershipBulkWarnEnd(WorkspacePreferences().FileOwnershipWarningLevelOpen());
    } catch (const std::exception&) {
        // The report is lost, the depth is lowered all the same.
    }
}

// ---------------------------------------------------------------------------------------
// Recent lists: views of the one TRecentDocumentsList, which files each path by its kind.

namespace {

int ObjectKindOf(TRecentKind Kind) {
    return Kind == eRecentWorkspaces ? TRecentDocumentsList::cKindRecentWorkspace
           : Kind == eRecentProjects ? TRecentDocumentsList::cKindRecentProject
                                     : int(eRecentDocuments);
}

} // namespace

QStringList RecentDocuments(TRecentKind Kind) {
    const TRecentDocumentsList& list = RecentDocumentsList();
    QStringList paths;
    for (int i = 1; const TRecentDocument* entry = list.GetRecentDocument(i, ObjectKindOf(Kind)); ++i)
        paths << entry->Path;
    return paths;
}

void AddRecentDocument(TRecentKind Kind, const QString& Path) {
    RecentDocumentsList().AddRecentDocument(Path, ObjectKindOf(Kind));
}

void RemoveRecentDocument(TRecentKind, const QString& Path) {
    RecentDocumentsList().RemoveRecentDocument(Path);
}

void FlushRecentDocuments() {
    RecentDocumentsList().Save();
}

} // namespace atlasdesk
