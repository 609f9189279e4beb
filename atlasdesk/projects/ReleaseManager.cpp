/*
 * Runs a release of the workspace's current project from start to finish: it quiets prompts,
 * prepares the target folder, takes a source snapshot, looks up the copied project and runs the
 * chosen output jobs on it. RunRelease fills in the run's state first, because the folder and
 * logging methods read it and do nothing without it; FinishRun uses that state a last time and
 * then clears it. Progress goes to two places, the caller's journal and the entries kept here.
 * Those entries nest, so a medium must be begun before an output, and an output before its
 * generated documents.
 */
#include "atlasdesk/projects/ReleaseManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "atlasdesk/comparator/ListPairs.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/releases/ReleaseFolders.h"
#include "atlasdesk/releases/SnapshotCreators.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/AtlasdeskReleaseInterfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

void TReleaseManager::AppendToJournal(const QString& Message) {
    // The flag alone decides here, not IsRunning, so lines are kept even in a run without a
    // project or name.
    if (ReleaseRunning) FJournal << Message;
}

QString TReleaseManager::GetAllReleasesBasePath(const TProject& Project) const {
    // replace changes the string in place, so it works on a copy of the project's path:
    // "C:\Work\Amp.prj" is passed on as "C:/Work/Amp.prj".
    const QString path = QString(Project.GetFullPath()).replace(u'\\', u'/');
    if (UseCommonReleaseFolder) return AllReleasesBasePath(path, true, CommonReleaseFolder);
    return AllReleasesBasePath(path);
}

QString TReleaseManager::GetProjectReleaseFolder(const TProject& Project, const QString& Name) const {
    // The base already ends in "/", so plain joining is enough: "D:/Rel/Amp/" and "R1" give
    // "D:/Rel/Amp/R1/".
    return GetAllReleasesBasePath(Project) + WithSlash(Name);
}

// Picks the folder from the kind of run. Only producing without distributing (a trial) uses
// CustomFolder; a distributed release and a bare snapshot both use the project's own release
// folder. IsRunning also guarantees that Project may be dereferenced. The result can be empty
// during a trial that was given no folder, so callers test for that.
QString TReleaseManager::GetReleaseFolder() {
    if (!IsRunning()) return QString();
    const QString folder =
        DistributeOutputs || !ProduceOutputs ? GetProjectReleaseFolder(*Project, ReleaseName) : CustomFolder;
    if (!folder.isEmpty()) QDir().mkpath(folder);
    return folder;
}

QString TReleaseManager::GetReleaseOutputFolder() {
    if (!ReleaseRunning || ReleaseOutputFolder.isEmpty()) return QString();
    QDir().mkpath(ReleaseOutputFolder);
    return WithSlash(ReleaseOutputFolder);
}

// Parameters travel in a buffer of fixed size. The UTF-8 text is padded with zero bytes to 1025,
// so 17 bytes of text are followed by 1008 zeros, and anything past 1025 bytes is cut off.
void SendAtlasdeskProcess(const QString& Process, const QString& Parameters) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    THourGlass busy;
    QByteArray buffer = Parameters.toUtf8();
    buffer.resize(1025, '\0');
    SendProcessLauncherMessage(Process, buffer.data(), 1025, client->GetCurrentView());
}

QString GetHostVersion() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerRecord> record =
        client ? client->GetServerRecordByName(QStringLiteral("Client")) : nullptr;
    return record ? record->GetVersion() : QStringLiteral("Unknown");
}

namespace {

QString Now() {
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// Levels arrive as plain integers. One outside the enumeration is ignored, as is a missing entry,
// so callers may pass the current medium or output without checking it.
void LowerLevel(TJournalEntry* Entry, int32_t Level) {
    if (Entry && Level >= RSL_Undefined && Level <= RSL_Success)
        Entry->ReportLevel(TReleaseSuccessLevel(Level));
}

// Unlike LowerLevel, which drops a bad number, this turns it into RSL_Undefined, because the
// journal's setters need some level.
TReleaseSuccessLevel LevelOf(int32_t Level) {
    return Level >= RSL_Undefined && Level <= RSL_Success ? TReleaseSuccessLevel(Level) : RSL_Undefined;
}

QStringList DocumentPaths(const TProject& Project) {
    QStringList paths;
    for (TSourceDocument* document : Project.LogicalDocuments())
        paths << document->FullPath();
    return paths;
}

} // namespace

// One message can land in three places: the line list, the journal and the current output's
// description. The last two are skipped when there is no complete run or no open output.
void TReleaseManager::LogOutputerMessage(const QString& Message) {
    if (!ReleaseRunning) return;
    AppendToJournal(Message);
    if (IsRunning() && Journal) Journal->LogOutputerMessage(Message);
    // The line break goes between messages only, so the first one starts the description directly.
    if (FOutput)
        FOutput->FDescription +=
            (FOutput->FDescription.isEmpty() ? QString() : QStringLiteral("\n")) + Message;
}

// This and the similar one-line methods only forward to the journal. They test IsRunning as well
// as the pointer, so calls made outside a run, or in a run without a project, have no effect.
void TReleaseManager::AddReleaseMessage(const QString& Text) {
    if (IsRunning() && Journal) Journal->AddReleaseMessage(Text);
}

void TReleaseManager::BeginSnapshot(const QString& Folder) {
    if (IsRunning() && Journal) Journal->BeginSnapshot(Folder);
}

void TReleaseManager::EndSnapshot() {
    if (IsRunning() && Journal) Journal->EndSnapshot();
}

void TReleaseManager::AddSnapshotMessage(const QString& Text) {
    if (IsRunning() && Journal) Journal->AddSnapshotMessage(Text);
}

void TReleaseManager::SetSnapshotSuccessLevel(int32_t Level) {
    if (IsRunning() && Journal) Journal->SetSnapshotSuccessLevel(LevelOf(Level));
}

void TReleaseManager::BeginOutputJob(const QString& Name, const QString& TargetPath) {
    if (IsRunning() && Journal) Journal->BeginOutputJob(Name, TargetPath);
}

void TReleaseManager::EndOutputJob() {
    if (IsRunning() && Journal) Journal->EndOutputJob();
}

// Opens a medium in the journal and in the entries kept here. The local entry needs only the
// running flag, while the journal also needs a name and a project.
void TReleaseManager::BeginOutputMedium(const QString& Name, const QString& Kind, const QString& Target) {
    if (!ReleaseRunning) return;
    if (IsRunning() && Journal) Journal->BeginOutputMedium(Name, Kind, Target);
    auto entry = std::make_unique<TJournalEntry>();
    entry->FName = Name;
    entry->FType = Kind;
    entry->FTargetPath = Target;
    entry->FStartTimeStamp = Now();
    // FMedia owns the entry and FMedium merely points at it. The pointer survives growth of the
    // vector because the entries are held through unique_ptr.
    FMedium = entry.get();
    // An output left from the previous medium must not receive this medium's messages.
    FOutput = nullptr;
    FMedia.push_back(std::move(entry));
}

void TReleaseManager::EndOutputMedium() {
    // Without an open medium the journal is not told either, so an unmatched end cannot close a
    // level that was never begun here.
    if (!ReleaseRunning || !FMedium) return;
    if (IsRunning() && Journal) Journal->EndOutputMedium();
    FMedium->FStopTimeStamp = Now();
    FMedium = nullptr;
    FOutput = nullptr;
}

// Needs an open medium, since the new entry becomes its child and is owned by it. FOutput then
// points into FMedium's children and must be dropped together with FMedium.
void TReleaseManager::BeginOutputer(const QString& Name, const QString& Type, const QString& Target) {
    if (!ReleaseRunning || !FMedium) return;
    if (IsRunning() && Journal) Journal->BeginOutputer(Name, Type, Target);
    auto entry = std::make_unique<TJournalEntry>();
    entry->FName = Name;
    entry->FType = Type;
    entry->FTargetPath = Target;
    entry->FStartTimeStamp = Now();
    FOutput = entry.get();
    FMedium->Children.push_back(std::move(entry));
}

void TReleaseManager::EndOutputer() {
    if (!ReleaseRunning || !FOutput) return;
    if (IsRunning() && Journal) Journal->EndOutputer();
    FOutput->FStopTimeStamp = Now();
    FOutput = nullptr;
}

void TReleaseManager::AddOutputMediumMessage(const QString& Text) {
    if (!ReleaseRunning || !FMedium) return;
    if (IsRunning() && Journal) Journal->AddOutputMediumMessage(Text);
    FMedium->FDescription += QStringLiteral("\n") + Text;
}

void TReleaseManager::AddGeneratedDocument(const QString& Path) {
    if (!ReleaseRunning || !FOutput) return;
    if (IsRunning() && Journal) Journal->AddGeneratedDocument(Path);
    FOutput->AddGeneratedDocument(Path);
}

void TReleaseManager::SetOutputMediumSuccessLevel(int32_t Level) {
    if (!ReleaseRunning) return;
    // The journal is told only while a medium is open here, which keeps the level from reaching an
    // entry that has already ended. An invalid number reaches the journal as RSL_Undefined but
    // leaves the local entry as it was.
    if (IsRunning() && Journal && FMedium) Journal->SetOutputMediumSuccessLevel(LevelOf(Level));
    LowerLevel(FMedium, Level);
}

void TReleaseManager::SetOutputerSuccessLevel(int32_t Level) {
    if (!ReleaseRunning) return;
    if (IsRunning() && Journal && FOutput) Journal->SetOutputerSuccessLevel(LevelOf(Level));
    LowerLevel(FOutput, Level);
}

InterfacePtr<IDQV_OutputJobDocument> TReleaseManager::OpenJob(const QString& Path) {
    if (OpenOutputJob) return OpenOutputJob(Path);
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const InterfacePtr<IServerDocument> document =
        client->OpenDocument(client->GetDocumentKindFromDocumentPath(Path), Path);
    InterfacePtr<IDQV_OutputJobDocument> job;
    // A document that opens but does not support the job interface counts as no job, so the caller
    // gets null in both cases.
    return document && Supports<IDQV_OutputJobDocument>(document.Get(), job) ? job : nullptr;
}

// Runs the jobs in the order of OutputJobNames. SnapshotProject must be set. A name without a
// document in the snapshot, or whose document is no output job, is passed over and the next one is
// tried.
void TReleaseManager::ProduceOutputMedia() {
    if (TWorkspace* workspace = GetCurrentWorkspace()) workspace->SetFocusedProjectTo(SnapshotProject);
    for (const QString& name : std::as_const(OutputJobNames)) {
        // The lookup is made in the snapshot, so outputs come from the copied sources and not from
        // the project being edited.
        TSourceDocument* document = SnapshotProject->FindDocumentByFileName(name);
        if (!document) continue;
        const InterfacePtr<IDQV_OutputJobDocument> job = OpenJob(document->FullPath());
        if (!job) continue;
        BeginOutputJob(document->FileName(), WithSlash(QFileInfo(document->FullPath()).absolutePath()));
        InterfacePtr<IOutputJobRelease> run;
        // A job without the release interface still gets its begin and end in the journal, just
        // with no media run between them.
        if (Supports<IOutputJobRelease>(job.Get(), run)) run->RunAllMediaForRelease();
        EndOutputJob();
    }
}

// Saves the user's settings and focus, sets up the state, does the work inside a try block and
// puts everything back afterwards. Exceptions from the work become a text for FinishRun, so the
// clean-up below is reached after a failed run too.
void TReleaseManager::RunRelease(const QString& Name, const QStringList& JobNames, const QString& TrialFolder,
                                 bool Produce, bool Distribute, TReleaseJournal& ReleaseJournal) {
    // No dialog may stop a release: insight pop-ups and comparisons stay quiet meanwhile.
    const bool documentInsight = ClientAPI_GetPrefEnableDocumentInsight();
    const bool projectInsight = ClientAPI_GetPrefEnableProjectInsight();
    const bool silent = SilentComparison;
    SilentComparison = true;
    ClientAPI_SetPrefEnableDocumentInsight(false);
    ClientAPI_SetPrefEnableProjectInsight(false);
    TWorkspace* workspace = GetCurrentWorkspace();
    // Taken before the focus is moved below: this is the project that gets released and the one
    // focused again at the end.
    TProject* remembered = workspace ? workspace->GetCurrentProject() : nullptr;
    // The LastRun copies stay after FinishRun clears the other two, so LastRunWasTrial can still
    // answer once the run is over.
    DistributeOutputs = LastRunDistributedOutputs = Distribute;
    ProduceOutputs = LastRunProducedOutputs = Produce;
    CustomFolder = TrialFolder.isEmpty() ? QString() : WithSlash(TrialFolder);
    if (workspace) {
        // Paired with EndUpdate at the end of the method; every path between them has to reach it.
        workspace->BeginUpdate();
        if (TProject* context = workspace->GetContextProject()) workspace->SetFocusedProjectTo(context);
        workspace->SetProjectContext(nullptr);
    }
    // Name, project and flag must all be set before GetReleaseFolder is called, because it returns
    // an empty path until IsRunning is true.
    ReleaseName = Name;
    Project = remembered;
    SnapshotProject = nullptr;
    OutputJobNames = JobNames;
    ReleaseRunning = true;
    Journal = &ReleaseJournal;
    // What stopped the run, told after the release entry's summary.
    QString failure;
    try {
        const QString folder = GetReleaseFolder();
        ReleaseOutputFolder = folder;
        // Release "R1" in "D:/Rel/Amp/R1/" gets the journal "D:/Rel/Amp/R1/R1.ReleaseJournal".
        // With no folder the journal keeps the file name it came with.
        if (!folder.isEmpty()) Journal->FileName = folder + Name + QStringLiteral(".ReleaseJournal");
        // A folder whose clearing would take what is not the release's stops the run.
        QString refusal, clearing;
        if (!Project) {
            refusal = QStringLiteral("There is no current project to release.");
        } else if (!DistributeOutputs) {
            // Snapshot-only and trial runs clear their folder first, and only after the refusal
            // check has passed. A distributed release does neither.
            const QStringList documents = DocumentPaths(*Project);
            refusal = ReleaseFolderRefusal(folder, Project->GetFullPath(), documents);
            if (refusal.isEmpty()) ClearReleaseFolder(folder, Project->GetFullPath(), documents, clearing);
        }
        Journal->BeginRelease(Name, Project ? Project->GetObjectKindString() : QString(), folder,
                              GetHostVersion());
        // Clearing happens before the release entry exists, so its message is held back until
        // BeginRelease has made a place for it.
        if (!clearing.isEmpty()) AddReleaseMessage(clearing);
        // Set only once the check is done. An exception before this point leaves the value true,
        // and FinishRun then leaves the folder alone.
        FFolderRefused = !refusal.isEmpty();
        if (!refusal.isEmpty()) {
            // A refusal is shown as a failed snapshot. The journal is called directly because
            // without a project IsRunning is false and this class's own methods would drop the
            // text.
            Journal->BeginSnapshot(folder + QStringLiteral("Source/"));
            Journal->AddSnapshotMessage(refusal);
            Journal->SetSnapshotSuccessLevel(RSL_Failure);
            Journal->EndSnapshot();
        } else {
            TReleaseSnapshotCreator& snapshot =
                SnapshotCreator ? *SnapshotCreator : GetReleaseSnapshotCreator();
            snapshot.Journal = Journal;
            snapshot.ReleaseFolder = folder;
            snapshot.Execute();
            snapshot.Journal = nullptr;
            const QString path = snapshot.GetSnapshotProjectPath();
            // The copied project is found by its path among the workspace's projects. If it is not
            // there, no outputs are produced and FinishRun has nothing to save or close.
            SnapshotProject = workspace && !path.isEmpty() ? workspace->FindProjectByPath(path) : nullptr;
            if (SnapshotProject) ProduceOutputMedia();
        }
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Comes before the preferences are restored, so saving and closing the snapshot also run with
    // insight off and comparisons silent.
    FinishRun(failure);
    ClientAPI_SetPrefEnableDocumentInsight(documentInsight);
    ClientAPI_SetPrefEnableProjectInsight(projectInsight);
    SilentComparison = silent;
    if (workspace) {
        // The project may have been closed during the run, so it is checked before it gets the
        // focus back.
        if (remembered && workspace->IsProjectOpen(remembered)) workspace->SetFocusedProjectTo(remembered);
        workspace->EndUpdate();
    }
}

// Closes the journal's release entry, records a failure, saves and closes the snapshot, marks the
// files and then resets the state. The order matters: the folder and message calls need the state
// that the last lines clear.
void TReleaseManager::FinishRun(const QString& Failure) {
    try {
        Journal->EndRelease();
        if (!Failure.isEmpty()) {
            AddReleaseMessage(Failure);
            Journal->Release().ReportLevel(RSL_Failure);
        }
        if (SnapshotProject) {
            // The close process below acts on the focused project, so the snapshot must have the
            // focus or another project would be closed.
            if (TWorkspace* workspace = GetCurrentWorkspace())
                workspace->SetFocusedProjectTo(SnapshotProject);
            SendAtlasdeskProcess(
                QStringLiteral("Atlasdesk:SaveObject"),
                QStringLiteral("ObjectKind=ProjectAndDocuments|SaveMode=Standard|Result=False|"
                               "ModifiedOnly=True"));
            SendAtlasdeskProcess(QStringLiteral("Atlasdesk:CloseObject"),
                                 QStringLiteral("ObjectKind=FocusedProjectTreeAndSubProjects"));
        }
        // A refused folder is not the release's: nothing in it is touched.
        QString error;
        // Files are marked read-only after the snapshot has been saved, since saving into files
        // already marked could fail. GetReleaseFolder still works here because the run's state is
        // not yet cleared.
        const QString folder = FFolderRefused ? QString() : GetReleaseFolder();
        if (!folder.isEmpty() && WorkspacePreferences().FReleaseMarkReleaseFilesReadOnly &&
            !MarkReleaseFilesReadOnly(folder, error))
            AddReleaseMessage(error);
    } catch (const Exception& e) {
        AddReleaseMessage(e.Message());
    }
    ReleaseRunning = false;
    // Back to refused, so the next run must earn the right to touch its folder again.
    FFolderRefused = true;
    ProduceOutputs = DistributeOutputs = false;
    CustomFolder.clear();
    ReleaseName.clear();
    OutputJobNames.clear();
    Project = SnapshotProject = nullptr;
    // The journal belongs to the caller, so only the pointer is dropped. The entries in FMedia
    // likewise stay readable through MediumEntries.
    Journal = nullptr;
    ReleaseOutputFolder.clear();
    FMedium = FOutput = nullptr;
}

bool PackageOutput(TProject*, TOutputConfiguration*) {
    return false;
}

TReleaseManager& ReleaseManager() {
    // Left to the process's end: adapters handed to other modules may outlive any owner.
    static TReleaseManager* manager = new TReleaseManager;
    return *manager;
}

} // namespace atlasdesk
