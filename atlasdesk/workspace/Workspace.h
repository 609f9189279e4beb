// The workspace: the one project group of the module. It holds the open projects (the
// free-documents project first), the focused project, a context project and document, the
// ten panel slots, the workspace-level generic parameters and the file-ownership bulk
// warning, and turns the client's notifications into updates of its projects. The
// workspace document (WorkspaceDocument.h) owns it and reads and writes its file.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "atlasdesk/documents/DocumentRoutines.h" // every open goes through its routines
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

class QWidget;
class TCustomIniFile;
class IWorkspace;

namespace atlasdesk {

class TProject;
class TFreeDocumentsProject;
class TSourceDocument;
class TInstalledLibraries;
class TDocumentCategory;
class TExternalParameter;
class TWorkspaceAdapter;
class TOpenDocumentsSnapshot;

// A path as a key that matches another path ignoring case, with its hash taken once. Paths of
// one workspace share long folders: a probe that meets another path's key tells it apart by
// the hash alone, without comparing the texts up to where they differ.
struct TPathKey {
    explicit TPathKey(const QString& APath);
    QString Path;
    size_t Hash;
    friend bool operator==(const TPathKey& A, const TPathKey& B) noexcept;
    friend size_t qHash(const TPathKey& Key, size_t Seed) noexcept { return Key.Hash ^ Seed; }
};

constexpr int cWorkspacePanelCount = 10;
// The slot of the To-Do panel ("ToDo").
constexpr int cToDoPanelSlot = 3;
// The panel names by panel index ("NewDocuments", "Workspace", "Messages", ...).
QString WorkspacePanelName(int Index);

// Compile modes of the compile and report processes.
int32_t GetCompileMode(const QString& Parameters);

class TWorkspace : public TConnective,
                   public TNonRefCountedObject<IProjectWorkspace>,
                   public TFileOwnershipServices {
    ATLASDESK_MODEL_CLASS(TWorkspace, TConnective)
public:
    // ServerDocument is the workspace document's interface (not counted: it owns this).
    explicit TWorkspace(IServerDocument* ServerDocument);
    ~TWorkspace() override;

    InterfacePtr<IServerDocument> GetServerDocument() override;
    QString GetPopupMenuName() { return QStringLiteral("MNAtlasdeskMenu_Workspace"); }

    // ---- projects
    const std::vector<TProject*>& ProjectList() const { return FProjects; }
    // The libraries of the preferences' library folder (what DM_InstalledLibraries lists).
    TInstalledLibraries& InstalledLibraries() { return *FInstalledLibraries; }
    TFreeDocumentsProject* FreeDocuments() const;
    // The project list entry kinds 4 to 10 make; nil for any other kind. Projects are
    // owned by their project documents.
    void AddProject(TProject* Project);
    void RemoveProject(TProject* Project);
    bool IsProjectOpen(const TProject* Project) const;
    bool IsProjectHidden(const TProject* Project) const;
    void ShowHiddenProject(TProject* Project);
    TProject* FindProjectByPath(const QString& Path) const;
    TSourceDocument* FindDocumentByPath(const QString& Path) const;
    bool IsProjectPath(const QString& Path) const;
    bool IsControlPanelDocument(const QString& Path) const;
    bool DocumentHasKindClass(const QString& Path, const QString& ClassName) override;
    // The same, for the workspace's own const questions.
    bool DocumentOfKindClass(const QString& Path, const QString& ClassName) const;
    // The client's open document of the path. While the panels are refreshed it comes from
    // one walk over the client's documents taken for the refresh, which asks about every
    // node's path: nothing opens, closes or is renamed while the panels are built.
    InterfacePtr<IServerDocument> ClientDocumentOf(const QString& Path) const;
    bool IsFreeControlPanel(TSourceDocument* Document) const;
    bool IsProjectReferenced(TProject* Project) const;
    bool IsReferencedAsDeviceSheet(const QString& Path) const;
    // Moves the projects into this order; the free-documents project stays first.
    void SetProjectOrder(const std::vector<TProject*>& Order);

    // ---- focus and context
    TProject* GetFocusedProject() const { return FFocusedProject; }
    TProject* GetContextProject() const { return FContextProject; }
    TProject* GetCurrentProject() const { return FContextProject ? FContextProject : FFocusedProject; }
    void SetFocusedProjectTo(TProject* Project);
    void SetProjectContext(TProject* Project) override;
    TProject* ContextProject() override { return FContextProject; }
    bool CanFocusProject(TProject* Project) const;
    TSourceDocument* ContextDocument = nullptr;
    // The category a right click in the Projects panel set; the panel owns it.
    const TDocumentCategory* ContextCategory = nullptr;
    TSourceDocument* GetFocusedDocument() const;
    QString GetActiveViewDocumentPath() const;

    // ---- the file and its state
    QString GetFullPath() const;
    void MarkModified();
    void MarkUnmodified();
    void SetNewWorkspace(bool Value) { FNewWorkspace = Value; }
    bool IsNewWorkspace() const { return FNewWorkspace; }
    std::vector<std::unique_ptr<TExternalParameter>> GenericParameters;
    void ReadGenericParameters(const TCustomIniFile& Ini);
    void WriteGenericParameters(TCustomIniFile& Ini) const;
    // Reads a workspace file into this workspace (false when it did not: missing file,
    // cancelled close); raises on a failure of the file.
    bool LoadFromFile(const QString& Path);
    void SaveToFile(const QString& Path);
    void SaveLastWorkspace();
    void ReopenLastWorkspace();
    // Set once the program's end has decided what the next start reopens (a close for quitting
    // or SaveLastWorkspace); an end without that keeps the workspace as it is.
    bool LastWorkspaceDecided = false;
    // Brings the focus stored in a saved workspace file up to date, changing nothing else of
    // it; a file of another version, read-only or held by another user is left alone.
    void UpdateStoredFocus(const QString& Path);

    // ---- panels: ten slots, empty until the panels are built
    QWidget* Panel(int Index) const;
    // Puts a panel in its slot; the workspace owns it from then on.
    void SetPanel(int Index, QWidget* Form);
    void RefreshPanels();
    // Every project in list order compiled (or, with Recompile, recompiled), then the panels
    // refreshed once; a project whose compile fails does not stop the others.
    void CompileAllProjects(bool Recompile = false);
    void SelectInProjectsPanel(const QString& Path);
    int32_t PanelRefreshCount() const { return FPanelRefreshCount; }
    // The Projects panel's counted hold; a refresh asked for meanwhile runs at the last end.
    void BeginPanelHold() { ++FPanelHold; }
    void EndPanelHold();
    int32_t PanelHoldCount() const { return FPanelHold; }
    // Asked to show the Projects panel during a hold: shown once, when the hold ends. True
    // when the request was taken.
    bool DeferShowProjectsPanel();

    // ---- the update hold: renames are not processed while it is above zero; held through
    // TWorkspaceUpdateHold
    void BeginUpdate() { ++FUpdateHoldCount; }
    void EndUpdate() {
        if (FUpdateHoldCount > 0) --FUpdateHoldCount;
    }
    int32_t UpdateHoldCount() const { return FUpdateHoldCount; }

    // ---- file-ownership bulk warnings
    void FileOwnershipBulkWarnStart() override;
    bool FileOwnershipBulkWarnRegister(const QString& Path);
    void FileOwnershipBulkWarnEnd(TFileOwnershipWarningLevel Level) override;
    int32_t BulkWarningDepth() const { return FBulkWarningDepth; }

    // ---- work of all projects
    void Idle();
    int32_t IdleCount() const { return FIdleCount; }
    void OpenAllProjectDocuments();
    void RecordOpenProjectsAsRecent();

    // ---- notifications
    // Every notification the client dispatches. One that arrives while another is handled
    // (a handler broadcasts, or opens a document) waits and is handled after it, in order.
    void HandleNotification(const InterfacePtr<INotification>& Notification);
    bool IsHandlingNotification() const { return FHandlingNotification; }

    // ---- IWorkspace, answered by the workspace itself
    InterfacePtr<IWorkspace> WorkspaceInterface();

    // IProjectWorkspace
    TProject* FreeDocumentsProject() override;
    std::vector<TProject*> OpenProjects() override { return FProjects; }
    TProject* FocusedProject() override { return GetCurrentProject(); }
    void SetFocusedProject(TProject* Project) override { SetFocusedProjectTo(Project); }
    QString FocusedDocumentPath() override;
    void RefreshProjectNode(TProject* Project) override;
    void RefreshAfterDocumentMove() override { RefreshPanels(); }
    void BeginPanelUpdate() override { BeginPanelHold(); }
    void EndPanelUpdate() override { EndPanelHold(); }
    bool RunOpenDocumentDialog(const QString& Title, bool MultiSelect, const QString& InitialFile,
                               QStringList& Paths, TFilterKind Filter) override;
    void ProjectOpened(TProject* Project) override { AddProject(Project); }
    // Shows the Messages panel, when it is built.
    void ShowMessagesPanel(TProject* Project) override;
    void ProjectClosed(TProject* Project) override { RemoveProject(Project); }

    // TFileOwnershipServices
    std::optional<TFileOwnershipPreferences> Preferences() override;
    bool BulkWarnRegister(const QString& DocumentPath) override {
        return FileOwnershipBulkWarnRegister(DocumentPath);
    }
    bool AddMessage(const TFileOwnershipMessage& Message) override;
    std::vector<TFileOwnershipProject> Projects() override;

    // Messages the workspace shows in its message list, kept until the panel exists.
    QStringList Messages;

private:
    // The workspace file last opened could not be read whole: it is saved over only when the
    // user says so. Empty otherwise.
    QString FUnreadFile;
    void HandleOne(const InterfacePtr<INotification>& Notification);
    void HandlePortalNotification(const InterfacePtr<IVarnoxPortalNotification>& Notification);
    void HandleDocumentNotification(const InterfacePtr<IDocumentNotification>& Notification);
    void DocumentOpening(const QString& Path);
    void DocumentClosing(const QString& Path);
    void DocumentActivating(const QString& Path);
    void DocumentNameChanging(const QString& OldPath, const QString& NewPath);
    void DocumentCompiled(const QString& Path);
    TProject* ProjectOfPath(const QString& Path) const;
    // The navigation notifications (codes 150 to 190; WorkspaceNavigation.cpp).
    void HandleNavigationNotification(const InterfacePtr<IViewNotification>& Notification);
    void DocumentCompiling(const QString& Path);
    bool NavigateObject(TProject& Project, const InterfacePtr<IDMObject>& Object, uint8_t Flags, bool Record);
    void UpdateNavigationPanels(TProject& Project, const InterfacePtr<IDMObject>& Object, uint8_t Flags);
    void BroadcastDocumentNotification(int32_t Code);
    // Whether the file lists the project: not the free documents, hidden or unnamed ones.
    bool IsProjectWritten(const TProject* Project) const;
    // The focused project's path as a file at Path stores it; empty when it is not listed.
    QString StoredFocus(const QString& Path) const;

    IServerDocument* FServerDocument;
    TProject* FFocusedProject = nullptr;
    TProject* FContextProject = nullptr;
    std::vector<TProject*> FProjects;
    std::unique_ptr<TInstalledLibraries> FInstalledLibraries;
    // The same projects as a set: whether one is open is asked for each one a load adds.
    QSet<const TProject*> FOpenProjects;
    // Open projects by their folded path as last seen, so that a lookup does not compare
    // every path of a large workspace. An entry is checked on use: a project renamed since
    // (its document is renamed silently by a Save As) is found by a walk and filed anew.
    mutable QHash<TPathKey, TProject*> FProjectsByPath;
    // The key last made of a path: a project's path is asked after several times in a row
    // while it opens (looked for, added, looked for again), and its folded hash is made once.
    mutable std::optional<TPathKey> FLastPathKey;
    TPathKey PathKeyOf(const QString& Path) const;
    std::vector<const TProject*> FHiddenProjects;
    std::unique_ptr<TFreeDocumentsProject> FFreeDocuments;
    std::array<QWidget*, cWorkspacePanelCount> FPanels{};
    bool FNewWorkspace = false;
    QStringList FBulkWarningFiles;
    int32_t FBulkWarningDepth = 0;
    // The file-ownership preferences as the outermost bulk warning first read them.
    std::optional<TFileOwnershipPreferences> FBulkPreferences;
    int32_t FUpdateHoldCount = 0;
    int32_t FPanelHold = 0;
    bool FPanelRefreshPending = false;
    bool FShowProjectsPanelPending = false;
    int32_t FPanelRefreshCount = 0;
    // Set for the length of a panel refresh.
    const TOpenDocumentsSnapshot* FOpenDocuments = nullptr;
    void RefreshProjectsPanel(const std::function<void()>& Refresh);
    int32_t FIdleCount = 0;
    bool FHandlingNotification = false;
    // An open project is on the recent projects from its opening on; the order in which the
    // program closes projects when it shuts down says nothing of what the user used last, so
    // those closings leave the order alone.
    bool FShuttingDown = false;
    std::deque<InterfacePtr<INotification>> FPendingNotifications;
    // While a workspace file loads: whether the path asked last is a project file. Every
    // project is asked about by the load and then at once by its loading and opening
    // notifications: it is answered without hashing it again. Any other path finds its kind
    // in the load's kind scope; no file changes kind meanwhile.
    struct TProjectPaths {
        QString LastPath;
        bool LastIsProject = false;
    };
    mutable std::optional<TProjectPaths> FProjectPaths;
    // While a workspace file loads: the projects opened, in order, for the recent lists.
    std::optional<QStringList> FOpenedProjectPaths;
    IProjectWorkspace* FPreviousProjectWorkspace = nullptr;
    TFileOwnershipServices* FPreviousOwnershipServices = nullptr;
};

// Brackets work that opens many documents: files held by other users are reported once,
// at the outermost end, with the open warning level; the end runs also on an exception.
class TFileOwnershipBulkWarning {
public:
    explicit TFileOwnershipBulkWarning(TWorkspace& Workspace);
    ~TFileOwnershipBulkWarning();
    TFileOwnershipBulkWarning(const TFileOwnershipBulkWarning&) = delete;
    TFileOwnershipBulkWarning& operator=(const TFileOwnershipBulkWarning&) = delete;

private:
    TWorkspace& FWorkspace;
};

// Holds one of the workspace's counted brackets for a scope; released also on an exception.
template <void (TWorkspace::*Begin)(), void (TWorkspace::*End)()> class TWorkspaceHold {
public:
    explicit TWorkspaceHold(TWorkspace& Workspace)
        : FWorkspace(Workspace) {
        (FWorkspace.*Begin)();
    }
    ~TWorkspaceHold() { (FWorkspace.*End)(); }
    TWorkspaceHold(const TWorkspaceHold&) = delete;
    TWorkspaceHold& operator=(const TWorkspaceHold&) = delete;

private:
    TWorkspace& FWorkspace;
};

// The Projects panel's hold: a refresh asked for meanwhile runs at the last end.
using TPanelHold = TWorkspaceHold<&TWorkspace::BeginPanelHold, &TWorkspace::EndPanelHold>;
// The update hold: renames are not processed meanwhile.
using TWorkspaceUpdateHold = TWorkspaceHold<&TWorkspace::BeginUpdate, &TWorkspace::EndUpdate>;

// The recent lists (kinds 2, 3 and 4): newest first, at most 20 entries, kept in the
// user's local application data folder.
enum TRecentKind : int { eRecentDocuments = 2, eRecentProjects = 3, eRecentWorkspaces = 4 };
QStringList RecentDocuments(TRecentKind Kind);
void AddRecentDocument(TRecentKind Kind, const QString& Path);
void RemoveRecentDocument(TRecentKind Kind, const QString& Path);
// Writes the lists when they changed (the idle work and the workspace's end do).
void FlushRecentDocuments();

// The workspace of the one workspace document; nil when there is none.
TWorkspace* GetCurrentWorkspace();
void SetCurrentWorkspace(TWorkspace* Workspace);

// The folder of the remembered unnamed workspace ("<local data>/LastWorkspace/").
QString GetLastWorkspaceFolder();

} // namespace atlasdesk
