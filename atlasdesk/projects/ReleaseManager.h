// The workspace's release manager: whether a release is being produced, the journal the
// running release writes, and where a project's releases go. One for the process, made
// on first use.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "platform/Interfaces.h"

class IDQV_OutputJobDocument;

namespace atlasdesk {

class TProject;
class TOutputConfiguration;

class TReleaseSnapshotCreator;
class TSourceDocument;

class TReleaseManager : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReleaseManager, TAbstractObject)
public:
    TReleaseManager()
        : TAbstractObject(nullptr) {}

    // Set for the duration of a run.
    bool ReleaseRunning = false;
    // The kind of the run: a snapshot only, a trial release into CustomFolder, or a release.
    bool ProduceOutputs = false;
    bool DistributeOutputs = false;
    // The trial release's folder, "/" at the end.
    QString CustomFolder;
    QString ReleaseName;
    // File names of the output job documents whose media the run produces, in that order.
    QStringList OutputJobNames;
    TProject* Project = nullptr;
    // The project opened from the release's snapshot; none until it is open.
    TProject* SnapshotProject = nullptr;
    // The run's journal, the caller's.
    TReleaseJournal* Journal = nullptr;

    // The snapshot a run takes and the opening of an output job document; by default the
    // process's release snapshot and the client's documents.
    TReleaseSnapshotCreator* SnapshotCreator = nullptr;
    std::function<InterfacePtr<IDQV_OutputJobDocument>(const QString& Path)> OpenOutputJob;

    // The kind of the last run, kept once it is over: a trial release produced outputs
    // without distributing them.
    bool LastRunProducedOutputs = false;
    bool LastRunDistributedOutputs = false;
    bool LastRunWasTrial() const { return LastRunProducedOutputs && !LastRunDistributedOutputs; }

    // A release runs: the flag, a name and a project.
    bool IsRunning() const { return ReleaseRunning && !ReleaseName.isEmpty() && Project; }

    // A whole release of the workspace's current project; the journal must hold the tree
    // planned for it (TReleaseJournal::PlanRelease). The caller saves the journal after.
    void RunRelease(const QString& Name, const QStringList& JobNames, const QString& TrialFolder,
                    bool Produce, bool Distribute, TReleaseJournal& ReleaseJournal);

    // Releases of every project below one folder instead of where the preferences keep them.
    bool UseCommonReleaseFolder = false;
    QString CommonReleaseFolder;

    // The running release's journal lines; nothing is kept while no release runs.
    const QStringList& JournalLines() const { return FJournal; }
    void AppendToJournal(const QString& Message);
    // Into the current output entry, and the journal's lines.
    void LogOutputerMessage(const QString& Message);
    // From the preferences: "<project folder>/Releases/" or "<repository>/<project>/"; with
    // UseCommonReleaseFolder the common folder, "/", the project file's base name and "/".
    QString GetAllReleasesBasePath(const TProject& Project) const;
    QString GetProjectReleaseFolder(const TProject& Project, const QString& Name) const;
    // The running release's folder, made when missing: the release folder, or the custom
    // folder of a trial release; empty while none runs.
    QString GetReleaseFolder();

    // The running release's output folder, made when missing; empty while none runs.
    QString ReleaseOutputFolder;
    QString GetReleaseOutputFolder();

    // The journal's operations while a release runs; each does nothing otherwise.
    void AddReleaseMessage(const QString& Text);
    void BeginSnapshot(const QString& Folder);
    void EndSnapshot();
    void AddSnapshotMessage(const QString& Text);
    void SetSnapshotSuccessLevel(int32_t Level);
    void BeginOutputJob(const QString& Name, const QString& TargetPath);
    void EndOutputJob();
    void BeginOutputMedium(const QString& Name, const QString& Kind, const QString& Target);
    void EndOutputMedium();
    void BeginOutputer(const QString& Name, const QString& Type, const QString& Target);
    void EndOutputer();
    void AddOutputMediumMessage(const QString& Text);
    void AddGeneratedDocument(const QString& Path);
    void SetOutputMediumSuccessLevel(int32_t Level);
    void SetOutputerSuccessLevel(int32_t Level);
    // The output runs' names for the same operations.
    void BeginMediumEntry(const QString& Name, const QString& Kind, const QString& Target) {
        BeginOutputMedium(Name, Kind, Target);
    }
    void EndMediumEntry() { EndOutputMedium(); }
    void BeginOutputEntry(const QString& Name, const QString& Type, const QString& Target) {
        BeginOutputer(Name, Type, Target);
    }
    void EndOutputEntry() { EndOutputer(); }
    void AddMediumMessage(const QString& Text) { AddOutputMediumMessage(Text); }
    void RecordGeneratedFile(const QString& Path) { AddGeneratedDocument(Path); }
    void SetMediumSuccessLevel(int32_t Level) { SetOutputMediumSuccessLevel(Level); }
    void SetOutputSuccessLevel(int32_t Level) { SetOutputerSuccessLevel(Level); }
    const std::vector<std::unique_ptr<TJournalEntry>>& MediumEntries() const { return FMedia; }

    // The output job document of the path, through OpenOutputJob when set, else opened by
    // the client; none when the document is no output job.
    InterfacePtr<IDQV_OutputJobDocument> OpenJob(const QString& Path);

private:
    void ProduceOutputMedia();
    void FinishRun(const QString& Failure);

    QStringList FJournal;
    // The run's folder may not be cleared (nor marked): it holds what is not the release's.
    bool FFolderRefused = true;
    std::vector<std::unique_ptr<TJournalEntry>> FMedia;
    TJournalEntry* FMedium = nullptr;
    TJournalEntry* FOutput = nullptr;
};

// Sends a process synchronously with its parameters (a buffer of 1025 characters), the
// client's current view as the window, under the busy cursor; nothing without a client.
void SendAtlasdeskProcess(const QString& Process, const QString& Parameters);

// The host's version text ("Version " and its build), "Unknown" without a client record.
QString GetHostVersion();

// The bill-of-materials Report Manager for a project's output (atlasdesk/bom); false
// without a project. The packaging of designs: no package (false) until the release
// subsystem provides it.
bool ShowBomReportManager(TProject* Project, TOutputConfiguration* Output, bool Silent);
bool PackageOutput(TProject* Project, TOutputConfiguration* Output);

// The process's one release manager, made on first use.
TReleaseManager& ReleaseManager();

} // namespace atlasdesk
