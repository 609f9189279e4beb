/*
 * Builds, fills, saves and reloads the tree of entries that records a release. Planning creates
 * the entries, PlanRelease before PlanOutputJob because the media take their folders from the
 * release entry. During a run each Begin call for a job, medium or outputer moves its parent's
 * cursor to the next planned child, and what is reported afterwards goes to the entry the cursors
 * lead to. Each End call sets the stop time, and rolls the children's levels up before wording the
 * description from them. Saving flattens the tree into a list with parent positions; loading
 * checks that list and rebuilds the tree from it.
 */
#include "atlasdesk/releases/ReleaseJournal.h"

#include <algorithm>

#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

// The extern declarations in the header give these three external linkage; a const at namespace
// scope would otherwise be private to this unit.
const QString cJournalPending = QStringLiteral("Pending");
const QString cJournalProcessing = QStringLiteral("Processing...");
const QString cJournalLineBreak = QStringLiteral("\n\r");

namespace {

// These tokens and section names are part of the file format: a journal saved with other ones
// would no longer be read back.
const QString cEquals = QStringLiteral("%~%");
const QString cLineBreak = QStringLiteral("!~!");
const QString cBar = QStringLiteral("%!%");
const QString cInformation = QStringLiteral("ReleaseInformation");
const QString cContents = QStringLiteral("ReleaseContents");

struct TLevelNames {
    const char* Stored;
    const char* Display;
};
// Indexed by the value of TReleaseSuccessLevel, so the rows must keep the enum's order. RSL_Error
// is stored under its own name but shown as "Warning".
constexpr TLevelNames cLevelNames[] = {{"RSL_Undefined", "Undefined"},
                                       {"RSL_Failure", "Failure"},
                                       {"RSL_Error", "Warning"},
                                       {"RSL_Success", "Success"}};

// A "|" would end the value in the parameter string.
QString EscapeValue(const QString& Value) {
    return QString(Value).replace(u'|', cBar);
}

// Undoes EscapeValue, turning "a%!%b" back into "a|b". It may run only on a value already taken
// out of the parameter string, where a restored "|" can no longer end it.
QString UnescapeValue(const QString& Value) {
    return QString(Value).replace(cBar, QStringLiteral("|"));
}

void Set(::TParameterList& Parameters, const QString& Name, const QString& Value) {
    Parameters.SetState_AddParameter(Name, EscapeValue(Value));
}

// False leaves Value untouched when the parameter is absent, so a field missing from the file
// keeps what the entry already had. Blanks around a stored value are lost by the trimming.
bool Get(const ::TParameterList& Parameters, const QString& Name, QString& Value) {
    const ::TParameter* parameter = Parameters.GetState_ParameterByName(Name);
    if (!parameter) return false;
    // A value written empty is one blank.
    Value = UnescapeValue(parameter->Value.trimmed());
    return true;
}

// An empty folder stays empty, since adding the slash would turn it into the root folder.
QString WithSlashes(const QString& Folder) {
    return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

void JoinText(QString& Text, const QString& Added, const QString& Separator) {
    if (!Text.isEmpty()) Text += Separator;
    Text += Added;
}

} // namespace

// The index is capped at 3, so a value beyond the enum reads as the last row instead of running
// off the table.
QString SuccessLevelStoredName(TReleaseSuccessLevel Level) {
    return QLatin1String(cLevelNames[std::min<size_t>(Level, 3)].Stored);
}

QString SuccessLevelDisplayName(TReleaseSuccessLevel Level) {
    return QLatin1String(cLevelNames[std::min<size_t>(Level, 3)].Display);
}

TReleaseSuccessLevel SuccessLevelFromStoredName(const QString& Name) {
    for (size_t i = 0; i < 4; ++i)
        if (Name.compare(QLatin1String(cLevelNames[i].Stored), Qt::CaseInsensitive) == 0)
            return TReleaseSuccessLevel(i);
    return RSL_Undefined;
}

// ---------------------------------------------------------------- entries

TJournalEntry::~TJournalEntry() = default;

// Takes ownership. The pointer returned stays good when Children grows, because the vector moves
// only the unique_ptrs and not the entries themselves.
TJournalEntry* TJournalEntry::AddChild(std::unique_ptr<TJournalEntry> Entry) {
    Children.push_back(std::move(Entry));
    return Children.back().get();
}

// Out of range gives null, which CurrentChild relies on: a cursor at -1 or past the last child
// means that no entry is current.
TJournalEntry* TJournalEntry::Child(int32_t Index) const {
    return Index >= 0 && Index < ChildCount() ? Children[size_t(Index)].get() : nullptr;
}

// Called on the output job's entry, whose FName must already be set since it forms part of the
// path. With release folder "/out/R1", job "Fab" and medium "Files" the target is
// "/out/R1/Fab/Files/".
TJournalEntry* TJournalEntry::AddOutputMediumEntry(IOutputMedium* Medium, const QString& ReleaseFolder) {
    if (!Medium) return nullptr;
    const QString name = Medium->GetState_Name();
    const QString type = Medium->GetState_TypeString();
    const QString target = type.compare(QStringLiteral("Print"), Qt::CaseInsensitive) == 0
                               ? Medium->GetState_OutputPath()
                               : WithSlashes(ReleaseFolder) + FName + u'/' + name + u'/';
    TJournalEntry* entry = AddChild(std::make_unique<TJournalEntry>());
    entry->Plan(name, type, target);
    return entry;
}

// Called on the medium's entry after it was planned, because the outputer takes over its
// FTargetPath.
TJournalEntry* TJournalEntry::AddOutputerEntry(IOutputer* Outputer) {
    if (!Outputer) return nullptr;
    TJournalEntry* entry = AddChild(std::make_unique<TJournalEntry>());
    entry->Plan(Outputer->DM_ViewName(), Outputer->DM_GeneratorName(), FTargetPath);
    return entry;
}

void TJournalEntry::AddMessage(const QString& Text) {
    JoinText(FDescription, Text, cJournalLineBreak);
}

// Relies on the enum running from worst to best. Success, then Error, then Success again leaves
// RSL_Error: 3, then 2, and the last 3 is not below 2.
void TJournalEntry::ReportLevel(TReleaseSuccessLevel Level) {
    if (FSuccessLevel == RSL_Undefined || Level < FSuccessLevel) FSuccessLevel = Level;
}

// Leaves Children alone, so Begin can go through here to refill a planned entry without losing the
// plan below it.
void TJournalEntry::Plan(const QString& Name, const QString& Type, const QString& TargetPath) {
    FName = Name;
    FType = Type;
    FTargetPath = TargetPath;
    FStartTimeStamp.clear();
    FStopTimeStamp = cJournalPending;
    FDescription.clear();
    FSuccessLevel = RSL_Undefined;
}

// Plan runs first because it clears the start time and sets the stop time to "Pending"; both are
// then overwritten.
void TJournalEntry::Begin(const QString& Name, const QString& Type, const QString& TargetPath) {
    Plan(Name, Type, TargetPath);
    FStartTimeStamp = GetDateAndTimeStamp();
    FStopTimeStamp = cJournalProcessing;
}

// Depth first: each child settles its own level before it is compared. RSL_Undefined is the lowest
// value, so a single child that never got a level makes its parent undefined as well.
void TJournalEntry::UpdateChildrenLevels() {
    for (const auto& child : Children) {
        child->UpdateSuccessLevel();
        FSuccessLevel = std::min(FSuccessLevel, child->FSuccessLevel);
    }
}

void TJournalEntry::UpdateSuccessLevel() {
    if (Children.empty()) return;
    // Without this the minimum would stay at undefined, whatever the children reached. A level
    // reported on the entry itself is kept as the starting point: own Error (2) with children at
    // Success (3) and Failure (1) gives Failure.
    if (FSuccessLevel == RSL_Undefined) FSuccessLevel = RSL_Success;
    UpdateChildrenLevels();
}

// Goes by the levels as they stand, so UpdateSuccessLevel has to come first. Success replaces any
// messages collected so far; otherwise the notes are added after them, which makes this a step for
// once per run.
void TJournalEntry::DescribeChildren() {
    if (FSuccessLevel == RSL_Success) {
        FDescription = QStringLiteral("All OK");
        return;
    }
    // Children that are undefined get no note, although they pull the parent's level down.
    for (const auto& child : Children) {
        if (child->FSuccessLevel == RSL_Error)
            JoinText(FDescription, QStringLiteral("Error running ") + child->FName, QStringLiteral(", "));
        else if (child->FSuccessLevel == RSL_Failure)
            JoinText(FDescription, QStringLiteral("Failure running ") + child->FName, QStringLiteral(", "));
    }
}

// A childless entry keeps the messages logged to it, even when it succeeded.
void TJournalEntry::UpdateDescription() {
    if (!Children.empty()) DescribeChildren();
}

// List only borrows the entries; the tree still owns them. A job with one medium of two outputs,
// followed by a second job, gives positions 0 to 4 with the parents -1, 0, 1, 1, -1.
void TJournalEntry::Flatten(std::vector<TJournalEntry*>& List, int32_t ParentIndex) {
    SaveParentIndex = ParentIndex;
    // Taken before the push, when the size is the position this entry is about to get.
    const int32_t own = int32_t(List.size());
    List.push_back(this);
    for (const auto& child : Children)
        child->Flatten(List, own);
}

// SaveParentIndex is written as it stands and is right only after Flatten has run over the current
// tree.
QString TJournalEntry::Write() const {
    ::TParameterList parameters;
    Set(parameters, QStringLiteral("SaveParentIndex"), QString::number(SaveParentIndex));
    Set(parameters, QStringLiteral("FName"), FName);
    Set(parameters, QStringLiteral("FType"), FType);
    Set(parameters, QStringLiteral("FStartTimeStamp"), FStartTimeStamp);
    Set(parameters, QStringLiteral("FStopTimeStamp"), FStopTimeStamp);
    Set(parameters, QStringLiteral("FTargetPath"), FTargetPath);
    // Numbered from 0 without gaps, because ReadFields stops at the first number it does not find.
    for (int i = 0; i < FGeneratedDocuments.size(); ++i)
        Set(parameters, QStringLiteral("FGeneratedDocuments%1").arg(i), FGeneratedDocuments[i]);
    Set(parameters, QStringLiteral("FSuccessLevel"), SuccessLevelStoredName(FSuccessLevel));
    Set(parameters, QStringLiteral("FDescription"), FDescription);
    return parameters.GetState_ToString();
}

// Shared by both Read methods so that the release entry can take its extra field from the same
// parsed list.
void TJournalEntry::ReadFields(const ::TParameterList& Parameters) {
    QString value;
    if (Get(Parameters, QStringLiteral("SaveParentIndex"), value)) {
        bool number = false;
        const int32_t index = value.toInt(&number);
        // Reached for text such as "12x", and also for a number too large for an int. An absent
        // index raises nothing and stays at -1, a child of the release.
        if (!number)
            throw EReleaseJournalError(QStringLiteral("The parent index \"%1\" is no number.").arg(value));
        SaveParentIndex = index;
    }
    Get(Parameters, QStringLiteral("FName"), FName);
    Get(Parameters, QStringLiteral("FType"), FType);
    Get(Parameters, QStringLiteral("FStartTimeStamp"), FStartTimeStamp);
    Get(Parameters, QStringLiteral("FStopTimeStamp"), FStopTimeStamp);
    Get(Parameters, QStringLiteral("FTargetPath"), FTargetPath);
    FGeneratedDocuments.clear();
    for (int i = 0; Get(Parameters, QStringLiteral("FGeneratedDocuments%1").arg(i), value); ++i)
        FGeneratedDocuments << value;
    if (Get(Parameters, QStringLiteral("FSuccessLevel"), value))
        FSuccessLevel = SuccessLevelFromStoredName(value);
    Get(Parameters, QStringLiteral("FDescription"), FDescription);
}

void TJournalEntry::Read(const QString& ParameterString) {
    ::TParameterList parameters;
    parameters.SetState_FromString(ParameterString);
    ReadFields(parameters);
}

// Write is virtual, so the release entry saves its extra field through here too. The tokens keep
// the text on one line of the ini file and free of "=", which there parts key from value.
QString TJournalEntry::SaveToString() const {
    return Write().replace(u'=', cEquals).replace(cJournalLineBreak, cLineBreak);
}

// The tokens have to be turned back before Read, which parses the text as a parameter string.
void TJournalEntry::LoadFromString(const QString& Text) {
    Read(QString(Text)
             .replace(cLineBreak, cJournalLineBreak, Qt::CaseInsensitive)
             .replace(cEquals, QStringLiteral("="), Qt::CaseInsensitive));
}

TJournalEntry_Release::TJournalEntry_Release()
    : Snapshot(std::make_unique<TJournalEntry>()) {}

TJournalEntry_Release::~TJournalEntry_Release() = default;

// Starts from success on each call, unlike the base method, so a level reported on the release
// entry itself does not count. A release without output jobs takes the level of its snapshot.
void TJournalEntry_Release::UpdateSuccessLevel() {
    FSuccessLevel = RSL_Success;
    UpdateChildrenLevels();
    Snapshot->UpdateSuccessLevel();
    FSuccessLevel = std::min(FSuccessLevel, Snapshot->FSuccessLevel);
}

// Words only this entry and the snapshot; the jobs below got their descriptions when they ended. A
// snapshot problem is added after the notes on the jobs, for example "Error running Fab, Snapshot
// incomplete".
void TJournalEntry_Release::UpdateDescription() {
    DescribeChildren();
    Snapshot->UpdateDescription();
    if (FSuccessLevel == RSL_Success) {
        FDescription = QStringLiteral("All OK");
    } else if (Snapshot->FSuccessLevel == RSL_Error) {
        JoinText(FDescription, Snapshot->FName + QStringLiteral(" incomplete"), QStringLiteral(", "));
    } else if (Snapshot->FSuccessLevel == RSL_Failure) {
        JoinText(FDescription, Snapshot->FName + QStringLiteral(" failed"), QStringLiteral(", "));
    }
}

// Neither the release nor the snapshot enters the list, since SaveToFile writes both under keys of
// their own. The -1 marks the output jobs as children of the release.
void TJournalEntry_Release::Flatten(std::vector<TJournalEntry*>& List, int32_t) {
    for (const auto& child : Children)
        child->Flatten(List, -1);
}

QString TJournalEntry_Release::Write() const {
    ::TParameterList parameters;
    parameters.SetState_FromString(TJournalEntry::Write());
    Set(parameters, QStringLiteral("SoftwareVersion"), SoftwareVersion);
    return parameters.GetState_ToString();
}

void TJournalEntry_Release::Read(const QString& ParameterString) {
    ::TParameterList parameters;
    parameters.SetState_FromString(ParameterString);
    ReadFields(parameters);
    Get(parameters, QStringLiteral("SoftwareVersion"), SoftwareVersion);
}

// Document is only tested for null; name and folder come from the path. completeBaseName cuts at
// the last dot, so "/prj/Fab.v2.job" gives the name "Fab.v2" and the target "/prj/".
TJournalEntry* TJournalEntry_Release::AddOutputJobEntry(const QString& DocumentPath,
                                                        IDQV_OutputJobDocument* Document) {
    if (!Document) return nullptr;
    const QFileInfo file(DocumentPath);
    TJournalEntry* entry = AddChild(std::make_unique<TJournalEntry>());
    entry->Plan(file.completeBaseName(), QStringLiteral("Output job"), WithSlashes(file.absolutePath()));
    return entry;
}

// ---------------------------------------------------------------- the journal

TReleaseJournal::TReleaseJournal(TReleaseJournalObserver* AObserver)
    : Observer(AObserver)
    , FRelease(std::make_unique<TJournalEntry_Release>()) {}

TReleaseJournal::~TReleaseJournal() = default;

void TReleaseJournal::SaveToFile() {
    std::vector<TJournalEntry*> entries;
    // Must come before any SaveToString, as it sets the parent positions that the entries write
    // out.
    FRelease->Flatten(entries, -1);
    TMemIniFile ini(FileName);
    ini.WriteString(cInformation, QStringLiteral("MainJournalEntry"), FRelease->SaveToString());
    ini.WriteString(cInformation, QStringLiteral("Snapshot"), FRelease->Snapshot->SaveToString());
    // The loader reads no further than this count, so entries left in the file by an earlier,
    // longer save are ignored.
    ini.WriteString(cContents, QStringLiteral("Count"), QString::number(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        ini.WriteString(cContents, QStringLiteral("Entry%1").arg(i), entries[i]->SaveToString());
    TStringList lines;
    ini.GetStrings(lines);
    // The whole text is built in memory first and handed over in one piece.
    SaveFileAtomically(FileName, lines.Text().toUtf8());
}

// Works in two stages: everything is parsed and checked in local objects, and this journal is
// changed only after the last check that can raise an error.
void TReleaseJournal::LoadFromFile() {
    const TMemIniFile ini(FileName);
    const auto failure = [this](const QString& Entry, const QString& Why) {
        return EReleaseJournalError(
            QStringLiteral("The release journal %1 cannot be read: %2 %3").arg(FileName, Entry, Why));
    };
    // Read whole before anything is taken, so that a bad entry leaves the journal as it was.
    auto release = std::make_unique<TJournalEntry_Release>();
    try {
        release->LoadFromString(ini.ReadString(cInformation, QStringLiteral("MainJournalEntry"), QString()));
        release->Snapshot->LoadFromString(
            ini.ReadString(cInformation, QStringLiteral("Snapshot"), QString()));
    } catch (const EReleaseJournalError& e) {
        throw failure(QStringLiteral("the release entry:"), e.Message());
    }
    bool counted = false;
    const QString countText = ini.ReadString(cContents, QStringLiteral("Count"), QStringLiteral("0"));
    const int32_t count = countText.trimmed().toInt(&counted);
    if (!counted || count < 0)
        throw failure(QStringLiteral("the count"),
                      QStringLiteral("\"%1\" is no number of entries.").arg(countText));
    // Absent entries read as empty ones, but never more than the section has lines.
    const TStringList* lines = ini.SectionLines(cContents);
    // A missing section allows no entries at all, and a missing "Count" reads as 0. The limit
    // keeps a huge number in a damaged file from creating that many empty entries.
    if (count > (lines ? lines->Count() : 0))
        throw failure(QStringLiteral("the count"),
                      QStringLiteral("%1 is more than the entries the file holds.").arg(count));
    std::vector<std::unique_ptr<TJournalEntry>> entries;
    std::vector<int32_t> depths; // 0 for an output job, 1 a medium, 2 an output
    for (int32_t i = 0; i < count; ++i) {
        const QString key = QStringLiteral("Entry%1").arg(i);
        auto entry = std::make_unique<TJournalEntry>();
        try {
            entry->LoadFromString(ini.ReadString(cContents, key, QString()));
        } catch (const EReleaseJournalError& e) {
            throw failure(key + u':', e.Message());
        }
        // A parent comes before its children in the list.
        if (entry->SaveParentIndex < -1 || entry->SaveParentIndex >= i)
            throw failure(
                key + u':',
                QStringLiteral("the parent index %1 names no earlier entry.").arg(entry->SaveParentIndex));
        // Output jobs hold media and media outputs: nothing lies below an output, so the
        // tree stays as deep as the Release Manager shows it.
        const int32_t depth = entry->SaveParentIndex < 0 ? 0 : depths[size_t(entry->SaveParentIndex)] + 1;
        // Parents -1, 0, 1 give the depths 0, 1, 2. A fourth entry with parent 2 would get depth 3
        // and is refused.
        if (depth > 2)
            throw failure(key + u':', QStringLiteral("the entry lies below an output (parent index %1).")
                                          .arg(entry->SaveParentIndex));
        depths.push_back(depth);
        entries.push_back(std::move(entry));
    }
    // Keeps a plain pointer to each entry, because its unique_ptr in entries is empty once it has
    // been moved into the tree. Parents come earlier in the list, so a child finds its parent's
    // slot already filled.
    std::vector<TJournalEntry*> placed(entries.size());
    std::vector<std::unique_ptr<TJournalEntry>> topLevel;
    for (size_t i = 0; i < entries.size(); ++i) {
        placed[i] = entries[i].get();
        const int32_t parent = entries[i]->SaveParentIndex;
        if (parent < 0)
            topLevel.push_back(std::move(entries[i]));
        else
            placed[size_t(parent)]->AddChild(std::move(entries[i]));
    }
    // The fields are carried over by writing and reading them, since entries cannot be copied. The
    // release object itself stays, so references from Release() remain valid.
    FRelease->Read(release->Write());
    // Destroys the snapshot entry held until now: a reference taken from Snapshot() before the
    // load must not be used after it.
    FRelease->Snapshot = std::move(release->Snapshot);
    for (auto& entry : topLevel)
        FRelease->AddChild(std::move(entry));
}

// For the folder "/out/R1" the release targets "/out/R1/" and its snapshot "/out/R1/Source/".
void TReleaseJournal::PlanRelease(const QString& ReleaseName, const QString& ProjectKind,
                                  const QString& ReleaseFolder, const QString& SoftwareVersion) {
    FRelease->Plan(ReleaseName, ProjectKind, WithSlashes(ReleaseFolder));
    FRelease->SoftwareVersion = SoftwareVersion;
    FRelease->Snapshot->Plan(QStringLiteral("Snapshot"), QStringLiteral("Snapshot"),
                             WithSlashes(ReleaseFolder) + QStringLiteral("Source/"));
}

void TReleaseJournal::PlanOutputJob(const QString& DocumentPath, IDQV_OutputJobDocument* Document) {
    TJournalEntry* job = FRelease->AddOutputJobEntry(DocumentPath, Document);
    // Also covers a null Document, which the loop below would otherwise dereference.
    if (!job) return;
    for (int32_t m = 0; m < Document->GetState_OutputMediumCount(); ++m) {
        const InterfacePtr<IOutputMedium> medium = Document->GetState_OutputMedium(m);
        TJournalEntry* entry = job->AddOutputMediumEntry(medium.Get(), FRelease->FTargetPath);
        // A medium that is null gets no entry, and its outputers are passed over with it.
        if (!entry) continue;
        for (int32_t o = 0; o < Document->GetState_MediumOutputersCount(medium); ++o)
            entry->AddOutputerEntry(Document->GetState_MediumOutputer(medium, o).Get());
    }
}

TJournalEntry* TReleaseJournal::CurrentOutputJob() const {
    return FRelease->CurrentChild();
}

TJournalEntry* TReleaseJournal::CurrentOutputMedium() const {
    TJournalEntry* job = CurrentOutputJob();
    return job ? job->CurrentChild() : nullptr;
}

// Found anew on each call by following the cursors from release to job to medium. Null at any
// level ends the walk, which is how the reporting methods drop calls that have no entry.
TJournalEntry* TReleaseJournal::CurrentOutputer() const {
    TJournalEntry* medium = CurrentOutputMedium();
    return medium ? medium->CurrentChild() : nullptr;
}

void TReleaseJournal::BeginRelease(const QString& Name, const QString& Type, const QString& TargetPath,
                                   const QString& SoftwareVersion) {
    FRelease->Begin(Name, Type, TargetPath);
    FRelease->SoftwareVersion = SoftwareVersion;
    // Puts the cursor before the first job, so that the first BeginOutputJob lands on child 0. The
    // planned jobs stay in place.
    FRelease->ResetCurrentChild();
    if (Observer) Observer->ReleaseBegun(*FRelease);
}

// The level must be settled before the description is worded from it. With the cursor reset,
// reports for a job, medium or outputer that arrive after the end are dropped.
void TReleaseJournal::EndRelease() {
    FRelease->UpdateSuccessLevel();
    FRelease->UpdateDescription();
    FRelease->FStopTimeStamp = GetDateAndTimeStamp();
    FRelease->ResetCurrentChild();
    if (Observer) Observer->ReleaseEnded(*this);
}

void TReleaseJournal::AddReleaseMessage(const QString& Text) {
    FRelease->AddMessage(Text);
}

void TReleaseJournal::BeginSnapshot(const QString& Folder) {
    FRelease->Snapshot->Begin(QStringLiteral("Snapshot"), QStringLiteral("Snapshot"), Folder);
    if (Observer) Observer->SnapshotBegun(*FRelease->Snapshot);
}

// The snapshot's level has to be reported before EndRelease: without children to derive it from it
// would stay undefined, and the whole release with it.
void TReleaseJournal::EndSnapshot() {
    TJournalEntry& snapshot = *FRelease->Snapshot;
    snapshot.FStopTimeStamp = GetDateAndTimeStamp();
    snapshot.UpdateSuccessLevel();
    snapshot.UpdateDescription();
    if (Observer) Observer->SnapshotEnded(snapshot);
}

void TReleaseJournal::AddSnapshotMessage(const QString& Text) {
    FRelease->Snapshot->AddMessage(Text);
}

void TReleaseJournal::SetSnapshotSuccessLevel(TReleaseSuccessLevel Level) {
    FRelease->Snapshot->ReportLevel(Level);
}

namespace {

// Fills the planned child at the parent's next place; none when nothing is planned there.
TJournalEntry* BeginChild(TJournalEntry* Parent, const QString& Name, const QString& Type,
                          const QString& TargetPath) {
    if (!Parent) return nullptr;
    // Moves on even past the last child. With two planned children the cursor goes -1, 0, 1, 2,
    // and at 2 there is no current entry, so reports meant for an unplanned third do not end up in
    // the second.
    Parent->NextChild();
    TJournalEntry* entry = Parent->CurrentChild();
    if (entry) {
        // Entries are matched by position alone, and the planned name, type and target are
        // overwritten. A run must therefore begin its entries in the order they were planned.
        entry->Begin(Name, Type, TargetPath);
        entry->ResetCurrentChild();
    }
    return entry;
}

// The parent's cursor stays on the ended entry until the next Begin at that level, so the End
// methods can still hand the entry to the observer.
void EndEntry(TJournalEntry* Entry) {
    if (!Entry) return;
    Entry->FStopTimeStamp = GetDateAndTimeStamp();
    Entry->UpdateSuccessLevel();
    Entry->UpdateDescription();
    Entry->ResetCurrentChild();
}

} // namespace

void TReleaseJournal::BeginOutputJob(const QString& Name, const QString& TargetPath) {
    TJournalEntry* job = BeginChild(FRelease.get(), Name, QStringLiteral("Output job"), TargetPath);
    if (job && Observer) Observer->OutputJobBegun(*job);
}

// The media have to be ended first. EndEntry resets the job's cursor, after which
// CurrentOutputMedium finds nothing and EndOutputMedium would have no effect.
void TReleaseJournal::EndOutputJob() {
    TJournalEntry* job = CurrentOutputJob();
    EndEntry(job);
    if (job && Observer) Observer->OutputJobEnded(*job);
}

void TReleaseJournal::BeginOutputMedium(const QString& Name, const QString& Type, const QString& TargetPath) {
    TJournalEntry* medium = BeginChild(CurrentOutputJob(), Name, Type, TargetPath);
    if (medium && Observer) Observer->OutputMediumBegun(*medium);
}

void TReleaseJournal::EndOutputMedium() {
    TJournalEntry* medium = CurrentOutputMedium();
    EndEntry(medium);
    if (medium && Observer) Observer->OutputMediumEnded(*medium);
}

void TReleaseJournal::AddOutputMediumMessage(const QString& Text) {
    if (TJournalEntry* medium = CurrentOutputMedium()) medium->AddMessage(Text);
}

void TReleaseJournal::SetOutputMediumSuccessLevel(TReleaseSuccessLevel Level) {
    if (TJournalEntry* medium = CurrentOutputMedium()) medium->ReportLevel(Level);
}

// Needs a medium that has begun; without one the parent is null and nothing is recorded or
// announced.
void TReleaseJournal::BeginOutputer(const QString& Name, const QString& Type, const QString& TargetPath) {
    TJournalEntry* outputer = BeginChild(CurrentOutputMedium(), Name, Type, TargetPath);
    if (outputer && Observer) Observer->OutputerBegun(*outputer);
}

void TReleaseJournal::AddGeneratedDocument(const QString& Path) {
    if (TJournalEntry* outputer = CurrentOutputer()) outputer->AddGeneratedDocument(Path);
}

// An outputer has no planned children, so its level and messages stay as reported. Without a
// reported level it stays undefined and makes its medium, job and release undefined too.
void TReleaseJournal::EndOutputer() {
    TJournalEntry* outputer = CurrentOutputer();
    EndEntry(outputer);
    if (outputer && Observer) Observer->OutputerEnded(*outputer);
}

void TReleaseJournal::LogOutputerMessage(const QString& Text) {
    if (TJournalEntry* outputer = CurrentOutputer()) outputer->AddMessage(Text);
}

void TReleaseJournal::SetOutputerSuccessLevel(TReleaseSuccessLevel Level) {
    if (TJournalEntry* outputer = CurrentOutputer()) outputer->ReportLevel(Level);
}

} // namespace atlasdesk
