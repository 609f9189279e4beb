/*
 * Keeps an open document in step with its file: loading, saving, renaming, the file date and the
 * ownership lock that tells other instances who is editing. A load clears leftovers, reads the
 * file and then tries to take ownership. The DoSafe saves refuse a name owned by another and wrap
 * DoFileSave, giving up handles before it and taking them again afterwards. A periodic timer
 * follows changed preferences and locks, and the host is told when ownership changes. In both
 * handle fields -1 means that nothing is held.
 */
#include "rtl/plugin/server/RT_ServerDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/KnownFileContent.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_InterruptedSaves.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

// Empty when no ownership services are installed, which callers take as ownership tracking being
// unavailable.
std::optional<TFileOwnershipPreferences> Preferences() {
    TFileOwnershipServices* services = FileOwnershipServices();
    return services ? services->Preferences() : std::nullopt;
}

TFileOwnershipWarningLevel SaveWarningLevel() {
    const auto preferences = Preferences();
    return preferences ? preferences->WarningLevelSave : eFileOwnershipWarningLevel_None;
}

// Keeps the slash: "/p/a.pcb" gives "/p/", and "a.pcb" gives an empty text.
QString FolderOf(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash + 1);
}

// The slash makes prefix tests stop at a folder's end: "/p/out/" does not match "/p/outer/a.txt",
// while "/p/out" would.
QString WithTrailingSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Asked on every rename: the name's own characters are looked at first. A save's temporary
// copy is named with a leading dot.
bool IsTemporarySaveName(const QString& Path) {
    if (Path.endsWith(QLatin1String(".$$$"), Qt::CaseInsensitive)) return true;
    // A path that ends in a slash gives an index equal to its size, so the size test below must
    // come before the character is read.
    const qsizetype name = Path.lastIndexOf(u'/') + 1;
    return name < Path.size() && Path[name] == u'.' && IsAtomicSaveTemporaryName(Path);
}

// True when the name is owned by another instance; reports it at the save warning level.
bool RefuseSaveToOwnedFile(const QString& Path) {
    QString computer;
    QString user;
    if (!IsFileLockedByOther(Path, computer, user)) return false;
    // Without preferences the message is left out, but the save is still refused.
    if (Preferences()) ShowFileLockedMessage(Path, computer, user, SaveWarningLevel());
    return true;
}

} // namespace

TServerDocument::TServerDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                                 const QString& AFileName)
    : FFileName(AFileName)
    , FKind(AKind)
    , FServerModule(AModule) {}

// Must follow construction, since it hands out interface pointers to this document. Without a
// client or timer manager the views are still created, but ownership is then not followed by the
// timer.
void TServerDocument::Initialize() {
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<ITimerManager> timers = client->GetTimerManager()) {
            FTimerHandle =
                timers->AddHandler(InterfacePtr<ITimerHandler>(static_cast<ITimerHandlerImpl*>(this)),
                                   cOwnershipTimerInterval, true);
            // This flag, not the value of the handle, tells the destructor and HandleTimerEvent
            // whether a timer exists.
            FTimerRegistered = true;
        }
    CreateViews();
}

TServerDocument::~TServerDocument() {
    // An exception that left a destructor would end the program, so whatever the host throws is
    // stopped here.
    if (FTimerRegistered) try {
            if (const InterfacePtr<IClient> client = Client())
                if (const InterfacePtr<ITimerManager> timers = client->GetTimerManager())
                    timers->RemoveHandler(FTimerHandle);
        } catch (...) {
            // The host is going away; its timers go with it.
        }
    // Handles are normally given back by the module's DestroyDocument; never leak them.
    if (FDataFileHandle != -1) ::close(FDataFileHandle);
    // The lock is given back by document name, so FFileName must still be the name it was taken
    // for.
    if (FLockFileHandle != -1) ReleaseFileLock(FFileName, FLockFileHandle);
}

void TServerDocument::AddView(const InterfacePtr<IServerDocumentView>& AView) {
    FViews.push_back(AView);
}

void TServerDocument::SetModified(LongBool Value) {
    // Compares truth, not value: going from 1 to -1 is no change and sends no notification.
    if ((Value != 0) == (FModified != 0)) return;
    FModified = Value;
    BroadcastDocumentNotification(cDocumentModifiedChanged);
}

// The new name is in place before the host is told, and the notification carries the old one.
// Locks are not moved here; DoSafeChangeFileNameAndSave releases and takes them around this call.
QString TServerDocument::SetFileName(const QString& AFileName) {
    const QString oldName = FFileName;
    FFileName = AFileName;
    // Temporary copies made while saving are no rename the host needs to hear of.
    if (!IsTemporarySaveName(oldName) && !IsTemporarySaveName(AFileName))
        if (const InterfacePtr<IClient> client = Client())
            client->BroadcastNotification(TDocumentNotification::CreateForRename(
                cDocumentNameChanging, InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(this)),
                oldName));
    return oldName;
}

LongBool TServerDocument::DoFileLoad() {
    // With no lock file beside the document nobody owned it: that is not looked up again
    // (every project of a workspace is opened so). Taking ownership still makes sure that
    // nobody has taken it meanwhile.
    const QString looked = FFileName;
    // Stale locks and unfinished copies are dealt with before the file is read. The result is kept
    // because it decides below whether another owner has to be looked for.
    const bool lockFound = DeleteStaleFileLock(looked);
    RemoveInterruptedSaves(looked);
    FLoadedFileAge.reset();
    // Taken before the load: a change made while it reads is seen at the next save.
    if (!IsTemporarySaveName(looked)) RememberFileContent(looked);
    // LoadFromFile may set FLoadedFileAge or change FFileName. The age is used only if the name is
    // still the one looked up, as it would otherwise belong to another file.
    const LongBool result = LoadFromFile();
    // The age the load read with the file, else the host's answer for the name.
    if (FLoadedFileAge && FFileName == looked)
        FFileModifiedMSecs = FLoadedFileAge;
    else
        UpdateModifiedDate();
    FLoadedFileAge.reset();
    // A load that failed takes no ownership.
    if (result)
        if (const auto preferences = Preferences()) {
            // The shortcut holds only for the name that was checked; after a name change during
            // the load the owner is looked up in full.
            if (!lockFound && FFileName == looked)
                FOwnedByOther = false;
            else if (WarnIfOwnedByOther(preferences->WarningLevelOpen))
                return result;
            // Reached only when no other owner was reported, so a document opened while another
            // holds it stays without a lock.
            AcquireFileOwnership();
        }
    return result;
}

LongBool TServerDocument::DoFileSave(const QString& AKind) {
    LongBool result = 0;
    try {
        result = SaveToFile(AKind);
    } catch (...) {
        // A save that threw may already have changed the file, so the date is read again before
        // the exception goes on.
        UpdateModifiedDate();
        throw;
    }
    UpdateModifiedDate();
    // Written under its own name (an editor's own save): what is there now is this
    // document's, and a later save asks only about what another changes after.
    if (result && !IsTemporarySaveName(FFileName)) RememberFileContent(FFileName);
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IDocumentPreviewManager> previews = client->GetDocumentPreviewManager())
            previews->SavePreview(InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(this)));
    return result;
}

void TServerDocument::WriteDocumentFile(const QByteArray& Content) {
    SaveFileAtomically(FFileName, Content);
}

void TServerDocument::UpdateModifiedDate() {
    // A pending millisecond value would take precedence in GetFileModifiedDate and hide the date
    // read next.
    FFileModifiedMSecs.reset();
    FFileModifiedDate = VFS_FileAge(FFileName);
}

TDateTime TServerDocument::GetFileModifiedDate() {
    // The age noted by a load is converted only when somebody asks for it. The first call stores
    // the converted date and drops the raw value, so later calls return the stored one.
    if (FFileModifiedMSecs) {
        FFileModifiedDate = TDateTime::FromUnixMSecs(*FFileModifiedMSecs);
        FFileModifiedMSecs.reset();
    }
    return FFileModifiedDate;
}

void TServerDocument::SetFileModifiedDate(TDateTime AValue) {
    FFileModifiedMSecs.reset();
    FFileModifiedDate = AValue;
}

InterfacePtr<IServerDocumentView> TServerDocument::GetView(int32_t Index) {
    // The message gives the index and the count, for example index 2 with 2 views, where 1 is the
    // last valid index.
    if (Index < 0 || Index >= GetCount())
        throw EListError(QStringLiteral("View index %1 out of bounds (%2 views)").arg(Index).arg(GetCount()));
    return FViews[static_cast<size_t>(Index)];
}

InterfacePtr<IServerDocumentView> TServerDocument::GetViewByName(const QString& ViewName) {
    for (const InterfacePtr<IServerDocumentView>& view : FViews)
        if (view && view->GetViewName().compare(ViewName, Qt::CaseInsensitive) == 0) return view;
    return nullptr;
}

void TServerDocument::NotifyViews(const InterfacePtr<INotification>& ANotification) {
    // A view may add or drop views while notified: walk a copy.
    const std::vector<InterfacePtr<IServerDocumentView>> views = FViews;
    // Views added during the walk are not in the copy and miss this notification.
    for (const InterfacePtr<IServerDocumentView>& view : views)
        if (view) view->ReceiveNotification(ANotification);
}

// Module "Sch" and kind "SCHDOC" give "Sch.SCHDOC"; without a server module the text starts with
// the dot.
QString TServerDocument::GetContextHelpTopicName() {
    const QString module = FServerModule ? FServerModule->GetModuleName() : QString();
    return module + u'.' + FKind;
}

bool TServerDocument::CanPlaceSnippet(const QString& ASnippetPath) {
    const InterfacePtr<IClient> client = Client();
    return client &&
           client->GetDocumentKindFromDocumentPath(ASnippetPath).compare(FKind, Qt::CaseInsensitive) == 0;
}

// Returns -1, a true LongBool, only when another owner was found and the services exist.
// FOwnedByOther is refreshed on each call, and a document that owns its file is not checked
// further.
LongBool TServerDocument::WarnIfOwnedByOther(TFileOwnershipWarningLevel AWarningLevel) {
    FOwnedByOther = false;
    if (OwnsFile()) return 0;
    QString computer;
    QString user;
    if (!IsFileLockedByOther(FFileName, computer, user)) return 0;
    FOwnedByOther = true;
    TFileOwnershipServices* services = FileOwnershipServices();
    if (!services) return 0;
    // A true answer means that the file was taken into a collected warning, so no message of its
    // own is shown.
    if (!services->BulkWarnRegister(FFileName))
        ShowFileLockedMessage(FFileName, computer, user, AWarningLevel);
    return -1;
}

void TServerDocument::AcquireFileOwnership() {
    // A document that was never saved has no folder to hold its lock.
    if (!FFileName.contains(u'/') || OwnsFile()) return;
    const auto preferences = Preferences();
    if (!preferences || !preferences->Enabled) return;
    if (!preferences->EnabledOutputDirectory && IsInProjectOutputFolder()) return;
    // The lock comes first and the data handle only after it succeeded. On failure FOwnedByOther
    // keeps its value, and the timer can try again while tracking is enabled.
    FLockFileHandle = CreateFileLock(FFileName);
    if (FLockFileHandle == -1) return;
    AcquireDataFileHandle();
    FOwnedByOther = false;
}

// Does nothing when preferences are unavailable; a lock still held then is given back by the
// destructor.
void TServerDocument::ReleaseFileOwnership() {
    if (!Preferences() || !OwnsFile()) return;
    ReleaseDataFileHandle();
    // The returned handle is stored because the release may not succeed; callers ask OwnsFile()
    // afterwards instead of assuming it did.
    FLockFileHandle = ReleaseFileLock(FFileName, FLockFileHandle);
}

void TServerDocument::AcquireDataFileHandle() {
    const auto preferences = Preferences();
    if (!preferences || !preferences->Enabled || FDataFileHandle != -1) return;
    // Other processes may read the file while it is held; the handle marks it as in use.
    (void)GetDataFileShareMode();
    // O_CLOEXEC keeps the descriptor from programs started by this process. If the open fails the
    // field stays -1, and a later call tries again.
    FDataFileHandle = ::open(QFile::encodeName(FFileName).constData(), O_RDONLY | O_CLOEXEC);
}

void TServerDocument::ReleaseDataFileHandle() {
    if (FDataFileHandle == -1) return;
    ::close(FDataFileHandle);
    FDataFileHandle = -1;
}

LongBool TServerDocument::DoSafeFileSave(const QString& AKind) {
    if (RefuseSaveToOwnedFile(FFileName)) return 0;
    // An atomic save renames a new file over the old one, and a descriptor opened before would go
    // on referring to the replaced file. Closing it here and opening it again after the save ties
    // it to the current one.
    ReleaseDataFileHandle();
    LongBool result = 0;
    try {
        result = DoFileSave(AKind);
    } catch (...) {
        // The handle is taken again on the failing path too, so a failed save does not leave the
        // file unmarked.
        AcquireDataFileHandle();
        throw;
    }
    AcquireDataFileHandle();
    return result;
}

LongBool TServerDocument::DoSafeChangeFileNameAndSave(const QString& ANewFileName, const QString& AKind) {
    // Checked before anything is given up: a refusal leaves the old name, its lock and its data
    // handle as they were.
    if (RefuseSaveToOwnedFile(ANewFileName)) return 0;
    // Must come before SetFileName, because the lock is released under the current FFileName.
    ReleaseFileOwnership();
    LongBool result = 0;
    try {
        SetFileName(ANewFileName);
        result = DoFileSave(AKind);
    } catch (...) {
        // Locks whatever name the document has by now, which after a failed save is normally the
        // new one.
        AcquireFileOwnership();
        throw;
    }
    AcquireFileOwnership();
    return result;
}

// With project "/p/a.prj" and output "/p/out", the file "/p/out/x/r.txt" is in the output folder,
// while "/p/b.sch" is not because it lies beside the project.
bool TServerDocument::IsInProjectOutputFolder() const {
    TFileOwnershipServices* services = FileOwnershipServices();
    if (!services) return false;
    const QString documentFolder = WithTrailingSlash(FolderOf(FFileName));
    bool answer = false;
    for (const TFileOwnershipProject& project : services->Projects()) {
        const QString projectFolder = FolderOf(project.FullPath);
        if (projectFolder.isEmpty()) continue;
        const QString outputFolder =
            WithTrailingSlash(project.OutputPath.isEmpty() ? projectFolder : project.OutputPath);
        // A project whose output goes into its own folder has no separate output folder; counting
        // it would turn its source documents into output.
        if (projectFolder.compare(outputFolder, Qt::CaseInsensitive) == 0) continue;
        // Lying beside any such project overrides a match found earlier, which is why a match only
        // sets answer and the loop goes on.
        if (projectFolder.compare(documentFolder, Qt::CaseInsensitive) == 0) return false;
        if (FFileName.startsWith(outputFolder, Qt::CaseInsensitive)) answer = true;
    }
    return answer;
}

void TServerDocument::BroadcastDocumentNotification(int32_t Code) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(
        Code, InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(this)))));
}

void TServerDocument::BroadcastOwnershipChange() {
    BroadcastDocumentNotification(cDocumentOwnershipChanged);
}

void TServerDocument::HandleTimerEvent(uint32_t ID) {
    if (!FTimerRegistered || ID != FTimerHandle) return;
    const auto preferences = Preferences();
    if (!preferences) return;
    if (preferences->Enabled)
        FollowOwnershipTracking(preferences->EnabledOutputDirectory);
    else
        FollowOtherOwners();
}

void TServerDocument::FollowOwnershipTracking(bool EnabledOutputDirectory) {
    // Covers the output-folder option being switched off while a lock is held: the lock is given
    // up, and the host is told only if that worked.
    if (!EnabledOutputDirectory && IsInProjectOutputFolder()) {
        if (!OwnsFile()) return;
        ReleaseFileOwnership();
        if (!OwnsFile()) BroadcastOwnershipChange();
        return;
    }
    if (OwnsFile()) return;
    // Tried at each timer tick, hence the level None. While another instance holds the file,
    // nothing more happens.
    if (WarnIfOwnedByOther(eFileOwnershipWarningLevel_None)) return;
    AcquireFileOwnership();
    if (!OwnsFile()) return;
    // Reached only when this tick gained the lock, so the user and the host hear of it once and
    // not at every tick.
    NotifyFileUnlocked(FFileName, GetLockComputerName(), GetLockUserName());
    BroadcastOwnershipChange();
}

// With tracking off this document holds no lock but still watches those of others. A lock left
// from before is released first, and the others are looked at from the next tick on.
void TServerDocument::FollowOtherOwners() {
    if (OwnsFile()) {
        ReleaseFileOwnership();
        if (!OwnsFile()) BroadcastOwnershipChange();
        return;
    }
    QString computer;
    QString user;
    const bool lockedByOther = IsFileLockedByOther(FFileName, computer, user);
    // Only a change is broadcast: false to true when another takes the file, true to false when it
    // is let go.
    if (lockedByOther != FOwnedByOther) {
        FOwnedByOther = lockedByOther;
        BroadcastOwnershipChange();
    }
}
