// The workspace's release manager: whether a release is being produced, the journal the
// running release writes, and where a project's releases go. One for the process, made
// on first use.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/releases/ReleaseJournal.h"

namespace atlasdesk {

class TProject;
class TOutputConfiguration;

class TReleaseManager : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReleaseManager, TAbstractObject)
public:
    TReleaseManager()
        : TAbstractObject(nullptr) {}

    bool ReleaseRunning = false;
    // Releases of every project below one folder instead of beside each project. Off until
    // the preferences keep the choice.
    bool UseCommonReleaseFolder = false;
    QString CommonReleaseFolder;

    // The running release's journal lines; nothing is kept while no release runs.
    const QStringList& Journal() const { return FJournal; }
    void AppendToJournal(const QString& Message);
    // Into the current output entry, and the journal's lines.
    void LogOutputerMessage(const QString& Message);
    // The common folder, "/", the project file's base name and "/"; else the project's
    // folder, "/" and "Releases/".
    QString GetAllReleasesBasePath(const TProject& Project) const;

    // The running release's output folder, made when missing; empty while none runs.
    QString ReleaseOutputFolder;
    QString GetReleaseOutputFolder();
    // The journal's medium and output entries; each does nothing while no release runs.
    void BeginMediumEntry(const QString& Name, const QString& Kind, const QString& Target);
    void EndMediumEntry();
    void BeginOutputEntry(const QString& Name, const QString& Type, const QString& Target);
    void EndOutputEntry();
    void AddMediumMessage(const QString& Text);
    void RecordGeneratedFile(const QString& Path);
    void SetMediumSuccessLevel(int32_t Level);
    void SetOutputSuccessLevel(int32_t Level);
    const std::vector<std::unique_ptr<TJournalEntry>>& MediumEntries() const { return FMedia; }

private:
    QStringList FJournal;
    std::vector<std::unique_ptr<TJournalEntry>> FMedia;
    TJournalEntry* FMedium = nullptr;
    TJournalEntry* FOutput = nullptr;
};

// The bill-of-materials Report Manager and the packaging of designs: no report and no
// package (false) until the release subsystem provides them.
bool ShowBomReportManager(TProject* Project, TOutputConfiguration* Output, bool Silent);
bool PackageOutput(TProject* Project, TOutputConfiguration* Output);

TReleaseManager& ReleaseManager();

} // namespace atlasdesk
