// The release journal: what a release did, as a tree of entries (the release, its snapshot,
// and below the release each output job, medium and outputer) with times, the folder
// written to, the files generated, a success level and a description. Planned before a run,
// filled while it goes, saved beside the release as "<release>.ReleaseJournal".
//
// File format: an ini file. Section "ReleaseInformation" holds "MainJournalEntry" (the
// release entry) and "Snapshot"; section "ReleaseContents" holds "Count" and "Entry0" ...
// the release's descendants in pre-order, each with the position of its parent in that list
// as "SaveParentIndex" (-1 for a child of the release). An entry is a parameter string of
// its fields in which every "=" is written "%~%" and every LF CR pair "!~!"; a "|" inside a
// value is written "%!%" so that it does not end the value.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"

class IDQV_OutputJobDocument;
class IOutputMedium;
class IOutputer;
class TParameterList;

// A journal file that cannot be read whole: names the file and the entry.
RACKMERE_DECLARE_EXCEPTION(EReleaseJournalError, Exception)

namespace atlasdesk {

// From worst to best.
enum TReleaseSuccessLevel : uint8_t { RSL_Undefined, RSL_Failure, RSL_Error, RSL_Success };

// "RSL_Undefined" ... as the file keeps them; "Undefined", "Failure", "Warning", "Success" as
// windows show them. A stored name is read ignoring ASCII case; an unknown one is undefined.
QString SuccessLevelStoredName(TReleaseSuccessLevel Level);
QString SuccessLevelDisplayName(TReleaseSuccessLevel Level);
TReleaseSuccessLevel SuccessLevelFromStoredName(const QString& Name);

extern const QString cJournalPending;    // "Pending": planned, not run
extern const QString cJournalProcessing; // "Processing...": running
// Lines of a description are joined by LF then CR.
extern const QString cJournalLineBreak;

class TJournalEntry {
public:
    TJournalEntry() = default;
    virtual ~TJournalEntry();
    TJournalEntry(const TJournalEntry&) = delete;
    TJournalEntry& operator=(const TJournalEntry&) = delete;

    int32_t SaveParentIndex = -1;
    int32_t CurrentChildIndex = -1;
    std::vector<std::unique_ptr<TJournalEntry>> Children;
    QString FName;
    QString FType;
    QString FStartTimeStamp;
    QString FStopTimeStamp;
    QString FTargetPath;
    QStringList FGeneratedDocuments;
    TReleaseSuccessLevel FSuccessLevel = RSL_Undefined;
    QString FDescription;

    // In slot order.
    // The lowest level of the entry and its children, a childless entry keeping its own.
    virtual void UpdateSuccessLevel();
    // "All OK" when successful, else what went wrong in each child.
    virtual void UpdateDescription();
    // Pre-order into List, each entry's SaveParentIndex the position of its parent there.
    virtual void Flatten(std::vector<TJournalEntry*>& List, int32_t ParentIndex);
    virtual QString Write() const;
    // Raises EReleaseJournalError when "SaveParentIndex" is no number.
    virtual void Read(const QString& ParameterString);

    TJournalEntry* AddChild(std::unique_ptr<TJournalEntry> Entry);
    int32_t ChildCount() const { return int32_t(Children.size()); }
    TJournalEntry* Child(int32_t Index) const;
    void AddGeneratedDocument(const QString& Path) { FGeneratedDocuments << Path; }
    int32_t GeneratedDocumentCount() const { return int32_t(FGeneratedDocuments.size()); }
    QString GeneratedDocument(int32_t Index) const { return FGeneratedDocuments.value(Index); }
    // The child at the cursor, none before the first or after the last.
    TJournalEntry* CurrentChild() const { return Child(CurrentChildIndex); }
    void NextChild() { ++CurrentChildIndex; }
    void ResetCurrentChild() { CurrentChildIndex = -1; }
    QString SaveToString() const;
    void LoadFromString(const QString& Text);

    // A planned child for a medium of this output job: a "Print" medium writes to its own
    // output path, any other to "<release folder><job>/<medium>/".
    TJournalEntry* AddOutputMediumEntry(IOutputMedium* Medium, const QString& ReleaseFolder);
    // A planned child for an outputer of this medium, writing where the medium does.
    TJournalEntry* AddOutputerEntry(IOutputer* Outputer);

    // The text on a line of its own after the description.
    void AddMessage(const QString& Text);
    // Taken when nothing was set yet or it is worse: the worst level reported stays.
    void ReportLevel(TReleaseSuccessLevel Level);
    // Planned, not run: no start, "Pending", no description, undefined.
    void Plan(const QString& Name, const QString& Type, const QString& TargetPath);
    // Running from now.
    void Begin(const QString& Name, const QString& Type, const QString& TargetPath);

protected:
    void ReadFields(const ::TParameterList& Parameters);
    void UpdateChildrenLevels();
    void DescribeChildren();
};

class TJournalEntry_Release : public TJournalEntry {
public:
    TJournalEntry_Release();
    ~TJournalEntry_Release() override;

    std::unique_ptr<TJournalEntry> Snapshot;
    QString SoftwareVersion;

    void UpdateSuccessLevel() override;
    void UpdateDescription() override;
    void Flatten(std::vector<TJournalEntry*>& List, int32_t ParentIndex) override;
    QString Write() const override;
    void Read(const QString& ParameterString) override;

    // A planned child for the output job document of that path; none without a document.
    TJournalEntry* AddOutputJobEntry(const QString& DocumentPath, IDQV_OutputJobDocument* Document);
};

// Told of every begin and end of a run, with the entry concerned (a journal window).
class TReleaseJournalObserver {
public:
    virtual ~TReleaseJournalObserver() = default;
    virtual void ReleaseBegun(TJournalEntry&) {}
    virtual void ReleaseEnded(class TReleaseJournal&) {}
    virtual void SnapshotBegun(TJournalEntry&) {}
    virtual void SnapshotEnded(TJournalEntry&) {}
    virtual void OutputJobBegun(TJournalEntry&) {}
    virtual void OutputJobEnded(TJournalEntry&) {}
    virtual void OutputMediumBegun(TJournalEntry&) {}
    virtual void OutputMediumEnded(TJournalEntry&) {}
    virtual void OutputerBegun(TJournalEntry&) {}
    virtual void OutputerEnded(TJournalEntry&) {}
};

class TReleaseJournal {
public:
    explicit TReleaseJournal(TReleaseJournalObserver* Observer = nullptr);
    ~TReleaseJournal();
    TReleaseJournal(const TReleaseJournal&) = delete;
    TReleaseJournal& operator=(const TReleaseJournal&) = delete;

    TJournalEntry_Release& Release() { return *FRelease; }
    TJournalEntry& Snapshot() { return *FRelease->Snapshot; }
    TReleaseJournalObserver* Observer = nullptr; // not owned
    QString FileName;

    // Plans the release entry and its snapshot ("<release folder>Source/"), all pending.
    void PlanRelease(const QString& ReleaseName, const QString& ProjectKind, const QString& ReleaseFolder,
                     const QString& SoftwareVersion);
    // Plans an output job with its media and each medium's outputers, in the job's order.
    void PlanOutputJob(const QString& DocumentPath, IDQV_OutputJobDocument* Document);

    // Raises EReleaseJournalError naming the file and the entry when an entry's parent is
    // no number or not an earlier entry; the journal is then left as it was.
    void LoadFromFile();
    // Keeps other keys and sections of an existing file; raises EFileError when it cannot
    // be written.
    void SaveToFile();

    TJournalEntry* CurrentOutputJob() const;
    TJournalEntry* CurrentOutputMedium() const;
    TJournalEntry* CurrentOutputer() const;

    // Run operations: each begin fills the next planned entry of its level; with none
    // planned there, it and what follows it up to its end record nothing.
    void BeginRelease(const QString& Name, const QString& Type, const QString& TargetPath,
                      const QString& SoftwareVersion);
    void EndRelease();
    void AddReleaseMessage(const QString& Text);
    void BeginSnapshot(const QString& Folder);
    void EndSnapshot();
    void AddSnapshotMessage(const QString& Text);
    void SetSnapshotSuccessLevel(TReleaseSuccessLevel Level);
    void BeginOutputJob(const QString& Name, const QString& TargetPath);
    void EndOutputJob();
    void BeginOutputMedium(const QString& Name, const QString& Type, const QString& TargetPath);
    void EndOutputMedium();
    void AddOutputMediumMessage(const QString& Text);
    void SetOutputMediumSuccessLevel(TReleaseSuccessLevel Level);
    void BeginOutputer(const QString& Name, const QString& Type, const QString& TargetPath);
    void AddGeneratedDocument(const QString& Path);
    void EndOutputer();
    void LogOutputerMessage(const QString& Text);
    void SetOutputerSuccessLevel(TReleaseSuccessLevel Level);

private:
    std::unique_ptr<TJournalEntry_Release> FRelease;
};

} // namespace atlasdesk
