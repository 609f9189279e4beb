/*
 * Keeps a project's designator and sheet-number records in memory and carries them to and from two
 * INI sections of its annotation file. Designator records lie in a vector sorted by case-folded
 * unique id, with a parallel vector of the folded keys for binary search; every insertion and
 * removal must change both at the same position. Reading takes the text of the server document and
 * replaces all records; writing merges the records into that document's current text, keeping its
 * other sections. Parts are matched to records by exact path first, then by ever shorter path
 * tails. The Record methods store designators in memory only, so a write has to follow for the
 * file to change.
 */
#include "atlasdesk/annotation/AnnotationManager.h"

#include <algorithm>
#include <unordered_map>

#include <QFileInfo>
#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/TextDocumentInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace {

// Section names are compared without regard to case when old sections are removed, but are written
// exactly as here.
const QString cDesignatorSection = QStringLiteral("DesignatorManager");
const QString cSheetNumberSection = QStringLiteral("SheetNumberManager");
// Also serves as the file extension when the client names none.
const QString cAnnotationKind = QStringLiteral("Annotation");

// The position of a text is the number held in SheetNumberOrder, and the text is what the file
// holds. Moving an entry changes what the numbers mean; rewording one makes the old wording in
// existing files unknown.
const QString cOrderTexts[] = {QStringLiteral("Display Order"),
                               QStringLiteral("Sheets Hierarchical Structure - Depth First"),
                               QStringLiteral("Sheets Hierarchical Structure - Breadth First")};
const QString cMethodTexts[] = {QStringLiteral("Increasing"), QStringLiteral("Decreasing")};

int CompareKeys(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive);
}

// A section's values by lower-cased name, the first line of a name winning as the INI
// reader's lookups do.
QHash<QString, QString> SectionValues(const TMemIniFile& Ini, const QString& Section) {
    // Names are lower-cased here, so lookups must ask with lower-case names, as ReadFromText does.
    QHash<QString, QString> values;
    const TStringList* lines = Ini.SectionLines(Section);
    if (!lines) return values;
    values.reserve(lines->Count());
    for (int i = 0; i < lines->Count(); ++i) {
        const QString& line = lines->Get(i);
        // Splits at the first equals sign, so a value may contain more of them: "Name0=A=B" gives
        // "name0" and "A=B". Lines without one are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        values.insert(line.left(eq).toLower(), line.mid(eq + 1));
    }
    return values;
}

// An integer other than 0; a text that is no integer is false.
bool LockOfText(const QString& Text) {
    bool ok = false;
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    return ok && value != 0;
}

// A missing, unreadable or overflowing part id becomes 1.
int32_t PartIdOfText(const QString* Text) {
    if (!Text) return 1;
    bool ok = false;
    const int32_t value = Text->trimmed().toInt(&ok);
    return ok ? value : 1;
}

// Gives -1 for an unknown text, which lets the reader keep its current setting.
template <size_t N> int IndexOfText(const QString (&Texts)[N], const QString& Text) {
    for (size_t i = 0; i < N; ++i)
        if (Texts[i].compare(Text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Despite the name nothing is folded here: the text is hashed as it stands and the map compares
// exactly, so keys must be case-folded before they are stored or looked up.
struct TFoldedHash {
    size_t operator()(const QString& Text) const { return qHash(Text); }
};

// A document the client already has for the path is used before a new one is opened. The result is
// null when there is no client, and callers must test it.
InterfacePtr<IServerDocument> OpenAnnotationDocument(const QString& FileName) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(FileName);
    if (!document) document = client->OpenDocument(cAnnotationKind, FileName);
    return document;
}

// Shortens paths for the error messages; a path without a slash comes back whole.
QString FileOnly(const QString& Path) {
    return Path.section(u'/', -1);
}

} // namespace

// A number outside the table gives an empty text. Read back, that matches no entry and leaves the
// setting as it was.
QString SheetNumberOrderText(uint8_t Order) {
    return Order < std::size(cOrderTexts) ? cOrderTexts[Order] : QString();
}

QString SheetNumberMethodText(uint8_t Method) {
    return Method < std::size(cMethodTexts) ? cMethodTexts[Method] : QString();
}

// The free-documents project is excluded. For the others the file name is derived anew from the
// project's path and compared without regard to case.
bool IsProjectAnnotationDocument(const TSourceDocument& Document) {
    const TProject* project = Document.Project();
    return project && !project->IsFreeDocumentsProject() &&
           CompareKeys(Document.FullPath(),
                       TAnnotationManager::GetAnnotationFileName(project->GetFullPath())) == 0;
}

// A null part gets an empty path instead of being left out, so position i of the result still
// belongs to Parts[i].
std::vector<QString> UniqueIdPathsOf(const std::vector<TPart*>& Parts) {
    std::vector<QString> paths;
    paths.reserve(Parts.size());
    for (const TPart* part : Parts)
        paths.push_back(part ? part->GetUniqueId() : QString());
    return paths;
}

// The project is referred to, not owned, and may be null: OpenProjectOf tests it.
TAnnotationManager::TAnnotationManager(TProject* AProject)
    : FProject(AProject) {}

TAnnotationManager::~TAnnotationManager() {
    ClearSheetNumberRecords();
    ClearDesignatorRecords();
}

// ---------------------------------------------------------------- designator records

size_t TAnnotationManager::InsertPosition(const QString& FoldedKey) const {
    // Gives the place after all equal keys. Duplicates therefore stay in the order they were
    // added, and the lower-bound search of IndexOfUniqueID finds the oldest.
    return size_t(std::upper_bound(FKeys.begin(), FKeys.end(), FoldedKey) - FKeys.begin());
}

// Takes ownership and returns a pointer that stays good while other records come and go, since
// only the owning pointers move within the vector. With keys "a" and "c", a record "b" goes to
// position 1 in both vectors.
TDesignatorRecord* TAnnotationManager::Insert(std::unique_ptr<TDesignatorRecord> Record) {
    // Taken before the record is moved into the vector, after which Record is null.
    TDesignatorRecord* made = Record.get();
    QString key = made->UniqueID.toCaseFolded();
    // A file's records come in sorted order: they go at the end without a search.
    const size_t at = FKeys.empty() || FKeys.back() <= key ? FKeys.size() : InsertPosition(key);
    FDesignators.insert(FDesignators.begin() + std::ptrdiff_t(at), std::move(Record));
    FKeys.insert(FKeys.begin() + std::ptrdiff_t(at), std::move(key));
    return made;
}

// Drops the record and its key together. The record is destroyed unless its owner was moved out
// beforehand, as UpdateDesignatorRecord does.
void TAnnotationManager::EraseAt(size_t Index) {
    FDesignators.erase(FDesignators.begin() + std::ptrdiff_t(Index));
    FKeys.erase(FKeys.begin() + std::ptrdiff_t(Index));
}

// An index out of range gives null, so FindDesignatorRecord can pass on the -1 of a failed search
// unchecked.
TDesignatorRecord* TAnnotationManager::DesignatorRecords(int32_t Index) const {
    return Index >= 0 && Index < DesignatorRecordCount() ? FDesignators[size_t(Index)].get() : nullptr;
}

// Appends to List without clearing it; the records remain owned by the manager.
void TAnnotationManager::GetDesignatorRecords(std::vector<TDesignatorRecord*>& List) const {
    for (const auto& record : FDesignators)
        List.push_back(record.get());
}

// Makes no check for an existing record of the same unique id: both are kept, and searches by id
// find the older one.
TDesignatorRecord* TAnnotationManager::AddDesignatorRecord(const QString& LogicalDesignator,
                                                           int32_t LogicalPartID, const QString& DocumentName,
                                                           const QString& ChannelName,
                                                           const QString& UniqueID,
                                                           const QString& PhysicalDesignator,
                                                           bool PhysicalDesignatorLocked) {
    auto record = std::make_unique<TDesignatorRecord>();
    record->LogicalDesignator = LogicalDesignator;
    record->LogicalPartID = LogicalPartID;
    record->DocumentName = DocumentName;
    record->ChannelName = ChannelName;
    record->UniqueID = UniqueID;
    record->PhysicalDesignator = PhysicalDesignator;
    record->PhysicalDesignatorLocked = PhysicalDesignatorLocked;
    return Insert(std::move(record));
}

// The unique id decides a record's position, so the record is taken out, changed and inserted
// again rather than edited in place. Its physical designator and lock are kept, and the caller's
// pointer stays valid. A pointer that is not among the records raises EListError before anything
// changes.
void TAnnotationManager::UpdateDesignatorRecord(TDesignatorRecord* Record, const QString& LogicalDesignator,
                                                int32_t LogicalPartID, const QString& DocumentName,
                                                const QString& ChannelName, const QString& UniqueID) {
    // Searched by address, since several records may share a unique id. The pointer passed in is
    // compared but never followed.
    const auto found = std::find_if(FDesignators.begin(), FDesignators.end(),
                                    [Record](const auto& Held) { return Held.get() == Record; });
    if (!Record || found == FDesignators.end())
        throw EListError(QStringLiteral("The designator record is not one of the annotation manager's"));
    // Leaves an empty owner in the slot, so the erase that follows removes the slot and its key
    // without destroying the record.
    std::unique_ptr<TDesignatorRecord> taken = std::move(*found);
    EraseAt(size_t(found - FDesignators.begin()));
    taken->LogicalDesignator = LogicalDesignator;
    taken->LogicalPartID = LogicalPartID;
    taken->DocumentName = DocumentName;
    taken->ChannelName = ChannelName;
    taken->UniqueID = UniqueID;
    Insert(std::move(taken));
}

// Destroys the record, so the caller's pointer must not be used after a true result.
bool TAnnotationManager::RemoveDesignatorRecord(TDesignatorRecord* Record) {
    const auto found = std::find_if(FDesignators.begin(), FDesignators.end(),
                                    [Record](const auto& Held) { return Held.get() == Record; });
    if (!Record || found == FDesignators.end()) return false;
    EraseAt(size_t(found - FDesignators.begin()));
    return true;
}

// Removes one record only; if several share the id, the oldest goes and the others remain.
bool TAnnotationManager::RemoveDesignatorRecordByUniqueID(const QString& UniqueID) {
    const int32_t index = IndexOfUniqueID(UniqueID);
    if (index < 0) return false;
    EraseAt(size_t(index));
    return true;
}

TDesignatorRecord* TAnnotationManager::FindDesignatorRecord(const QString& UniqueID) const {
    return DesignatorRecords(IndexOfUniqueID(UniqueID));
}

// Binary search over the folded keys, which holds only while FKeys is sorted. Letter case in the
// id makes no difference.
int32_t TAnnotationManager::IndexOfUniqueID(const QString& UniqueID) const {
    const QString folded = UniqueID.toCaseFolded();
    const size_t at = size_t(std::lower_bound(FKeys.begin(), FKeys.end(), folded) - FKeys.begin());
    return at < FKeys.size() && FKeys[at] == folded ? int32_t(at) : -1;
}

void TAnnotationManager::ClearDesignatorRecords() {
    FDesignators.clear();
    FKeys.clear();
}

// ---------------------------------------------------------------- sheet-number records

TSheetNumberRecord* TAnnotationManager::SheetNumberRecords(int32_t Index) const {
    return Index >= 0 && Index < SheetNumberRecordCount() ? FSheetNumbers[size_t(Index)].get() : nullptr;
}

// Sheet-number records keep the order in which they were added and are not checked for duplicates.
TSheetNumberRecord* TAnnotationManager::AddSheetNumberRecord(const QString& DocumentName,
                                                             const QString& UniqueIDPath,
                                                             const QString& SheetNumber) {
    auto record = std::make_unique<TSheetNumberRecord>();
    record->DocumentName = DocumentName;
    record->UniqueIDPath = UniqueIDPath;
    record->SheetNumber = SheetNumber;
    FSheetNumbers.push_back(std::move(record));
    return FSheetNumbers.back().get();
}

// Both the document name and the path must agree, without regard to case. The first match of a
// linear search wins.
TSheetNumberRecord* TAnnotationManager::FindSheetNumberRecord(const QString& DocumentName,
                                                              const QString& UniqueIDPath) const {
    for (const auto& record : FSheetNumbers)
        if (CompareKeys(record->DocumentName, DocumentName) == 0 &&
            CompareKeys(record->UniqueIDPath, UniqueIDPath) == 0)
            return record.get();
    return nullptr;
}

void TAnnotationManager::ClearSheetNumberRecords() {
    FSheetNumbers.clear();
}

// ---------------------------------------------------------------- the text

void TAnnotationManager::ReadFromText(const QString& Text) {
    // Drops whatever was held before, so callers must have the complete text ready.
    TMemIniFile ini{QString()};
    ini.SetText(Text);
    ClearDesignatorRecords();
    ClearSheetNumberRecords();

    const QHash<QString, QString> designators = SectionValues(ini, cDesignatorSection);
    // Looks up a numbered name such as "uniqueid12". The pointer leads into the hash and holds
    // while the hash is not changed; null means the name is absent, as distinct from an empty
    // value.
    const auto value = [](const QHash<QString, QString>& Values, const QString& Key, int32_t N) {
        const auto found = Values.constFind(Key + QString::number(N));
        return found == Values.constEnd() ? nullptr : &found.value();
    };
    // A record takes seven lines, so 700 entries reserve room for 100 records. This is an estimate
    // for speed and does not limit the count.
    FDesignators.reserve(size_t(designators.size() / 7));
    FKeys.reserve(size_t(designators.size() / 7));
    for (int32_t n = 0;; ++n) {
        const QString* uniqueId = value(designators, QStringLiteral("uniqueid"), n);
        // Numbering must run from 0 without a gap: with ids 0, 1 and 3 present, reading stops at 2
        // and record 3 is not loaded.
        if (!uniqueId || uniqueId->isEmpty()) break;
        const auto text = [&](const char* Key) {
            const QString* found = value(designators, QLatin1String(Key), n);
            return found ? *found : QString();
        };
        // An absent lock line means unlocked.
        const QString* lock = value(designators, QStringLiteral("physicaldesignatorlocked"), n);
        AddDesignatorRecord(text("logicaldesignator"),
                            PartIdOfText(value(designators, QStringLiteral("logicalpartid"), n)),
                            text("documentname"), text("channelname"), *uniqueId, text("physicaldesignator"),
                            lock && LockOfText(*lock));
    }

    const QHash<QString, QString> sheets = SectionValues(ini, cSheetNumberSection);
    const auto named = [&sheets](const char* Key) {
        const auto found = sheets.constFind(QLatin1String(Key));
        return found == sheets.constEnd() ? QString() : found.value();
    };
    // A missing or unknown text leaves the present order untouched, and likewise the method below.
    if (const int order = IndexOfText(cOrderTexts, named("sheetnumberorder")); order >= 0)
        SheetNumberOrder = uint8_t(order);
    if (const int method = IndexOfText(cMethodTexts, named("sheetnumbermethod")); method >= 0)
        SheetNumberMethod = uint8_t(method);
    for (int32_t n = 0;; ++n) {
        const QString* document = value(sheets, QStringLiteral("documentname"), n);
        const QString* path = value(sheets, QStringLiteral("uniqueidpath"), n);
        const bool hasDocument = document && !document->isEmpty();
        const bool hasPath = path && !path->isEmpty();
        // One of the two names is enough for a record; the list ends at the first number where
        // both are missing or empty.
        if (!hasDocument && !hasPath) break;
        const QString* number = value(sheets, QStringLiteral("sheetnumber"), n);
        AddSheetNumberRecord(hasDocument ? *document : QString(), hasPath ? *path : QString(),
                             number ? *number : QString());
    }
}

// Returns the full new text of the file as lines: the foreign sections of Existing first, then the
// two own sections built from the records. Nothing in the manager or the document is changed.
QStringList TAnnotationManager::BuildLines(const QString& Existing) const {
    TMemIniFile ini{QString()};
    ini.SetText(Existing);
    // Every section of the two names goes, empty ones and a second one of a name too: left
    // among the others it would come first when the file is read again.
    QStringList names;
    // The names are gathered before any section is erased, so the walk over the slots is not
    // disturbed by the removals. Slots without a name are skipped.
    for (size_t slot = 0; slot < ini.SectionSlots(); ++slot)
        if (const QString* name = ini.SectionNameAt(slot)) names << *name;
    for (const QString& name : names)
        if (CompareKeys(name, cDesignatorSection) == 0 || CompareKeys(name, cSheetNumberSection) == 0)
            ini.EraseSection(name);
    TStringList others;
    ini.GetStrings(others);

    QStringList lines;
    lines.reserve(others.Count() + int(FDesignators.size()) * 7 + int(FSheetNumbers.size()) * 3 + 8);
    for (int i = 0; i < others.Count(); ++i)
        lines << others.Get(i);
    lines << u'[' + cDesignatorSection + u']';
    int32_t n = 0;
    // Numbers are given afresh from 0 in key order, which closes gaps left by removed records and
    // lets the next reading append each record without a search.
    for (const auto& record : FDesignators) {
        const QString number = QString::number(n++);
        lines << QStringLiteral("LogicalDesignator") + number + u'=' + record->LogicalDesignator
              << QStringLiteral("LogicalPartID") + number + u'=' + QString::number(record->LogicalPartID)
              << QStringLiteral("DocumentName") + number + u'=' + record->DocumentName
              << QStringLiteral("ChannelName") + number + u'=' + record->ChannelName
              << QStringLiteral("UniqueID") + number + u'=' + record->UniqueID
              << QStringLiteral("PhysicalDesignator") + number + u'=' + record->PhysicalDesignator
              << QStringLiteral("PhysicalDesignatorLocked") + number + u'=' +
                     (record->PhysicalDesignatorLocked ? u'1' : u'0');
    }
    lines << QString();
    lines << u'[' + cSheetNumberSection + u']';
    // The order and method lines carry no number, unlike the record lines around them.
    lines << QStringLiteral("SheetNumberOrder=") + SheetNumberOrderText(SheetNumberOrder);
    lines << QStringLiteral("SheetNumberMethod=") + SheetNumberMethodText(SheetNumberMethod);
    n = 0;
    for (const auto& record : FSheetNumbers) {
        const QString number = QString::number(n++);
        lines << QStringLiteral("DocumentName") + number + u'=' + record->DocumentName
              << QStringLiteral("UniqueIDPath") + number + u'=' + record->UniqueIDPath
              << QStringLiteral("SheetNumber") + number + u'=' + record->SheetNumber;
    }
    lines << QString();
    // The INI reader, through which the file's text passes, holds names and values trimmed.
    TMemIniFile normal{QString()};
    normal.SetText(lines.join(u'\n'));
    TStringList result;
    normal.GetStrings(result);
    QStringList out;
    out.reserve(result.Count());
    for (int i = 0; i < result.Count(); ++i)
        out << result.Get(i);
    return out;
}

// ---------------------------------------------------------------- the file

QString TAnnotationManager::GetAnnotationFileName(const QString& ProjectPath) {
    // Without a client, or when the client knows no extension, the kind's own name is used as the
    // extension.
    const InterfacePtr<IClient> client = Client();
    QString extension = client ? client->GetDefaultExtensionForDocumentKind(cAnnotationKind) : QString();
    if (extension.startsWith(u'.')) extension.remove(0, 1);
    if (extension.isEmpty()) extension = cAnnotationKind;
    const QFileInfo info(ProjectPath);
    // Replaces the last suffix only. For "Amp.prj" the suffix has 3 characters, so 3 + 1 for the
    // dot are cut from 7, leaving "Amp" to take the new extension. A path without a suffix simply
    // gets the extension added.
    const QString base = info.suffix().isEmpty()
                             ? ProjectPath
                             : ProjectPath.left(ProjectPath.size() - info.suffix().size() - 1);
    return base + u'.' + extension;
}

// Tries the manager's own project first, then the open projects of the workspace; null means that
// no open project has this path.
TProject* TAnnotationManager::OpenProjectOf(const QString& ProjectPath) const {
    if (FProject && CompareKeys(FProject->GetFullPath(), ProjectPath) == 0) return FProject;
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        for (TProject* project : workspace->OpenProjects())
            if (project && CompareKeys(project->GetFullPath(), ProjectPath) == 0) return project;
    return nullptr;
}

// Makes an empty file if asked to and allowed, then adds it to the project when that is open and
// does not list it yet. It reports no failure: a file that could not be made just ends the call,
// so WriteAnnotationFile tests for the file afterwards.
void TAnnotationManager::AddAnnotationFileToProject(const QString& ProjectPath, bool Create) {
    const QString fileName = GetAnnotationFileName(ProjectPath);
    // The ownership question comes last, so it is put only when a file is really about to be made.
    if (!QFileInfo::exists(fileName) && Create && !RefuseWriteToFileOwnedByOther(fileName))
        SaveFileAtomically(fileName, QByteArray());
    if (!QFileInfo::exists(fileName)) return;
    TProject* project = OpenProjectOf(ProjectPath);
    if (project && !project->FindDocumentByPath(fileName)) project->AddSourceDocument(fileName);
}

// Returns false with a reason in Error, if given, and then leaves the records as they were. On
// success Error is not touched.
bool TAnnotationManager::ReadAnnotationFile(const QString& ProjectPath, QString* Error) {
    const QString fileName = GetAnnotationFileName(ProjectPath);
    const auto fail = [&](const QString& Why) {
        if (Error) *Error = Why;
        return false;
    };
    // A project without an annotation file is no error: it has no records, so those of an earlier
    // read are dropped.
    if (!QFileInfo::exists(fileName)) {
        ClearDesignatorRecords();
        ClearSheetNumberRecords();
        return true;
    }
    // The records are replaced only once the whole text is in hand: a read that fails
    // half-way must not leave the next write with no records to write.
    QString text;
    try {
        const InterfacePtr<IServerDocument> document = OpenAnnotationDocument(fileName);
        InterfacePtr<ITextDocument> textDocument;
        if (!document || !Supports(document, textDocument))
            return fail(
                QStringLiteral(
                    "The annotation file %1 is not open as a text document: its records were not read")
                    .arg(FileOnly(fileName)));
        text = textDocument->GetText();
    } catch (const Exception& E) {
        return fail(QStringLiteral("The annotation file %1 could not be read: %2")
                        .arg(FileOnly(fileName), E.Message()));
    }
    ReadFromText(text);
    return true;
}

// Puts the records into the open text document, replacing all its lines; the method makes no save
// call itself. Failures found before the edit begins return false and leave the text as it was.
bool TAnnotationManager::WriteAnnotationFile(const QString& ProjectPath, QString* Error) {
    const auto fail = [&](const QString& Why) {
        if (Error) *Error = Why;
        return false;
    };
    // Must come first: the file has to exist before it can be opened as a document.
    AddAnnotationFileToProject(ProjectPath, true);
    const QString fileName = GetAnnotationFileName(ProjectPath);
    if (!QFileInfo::exists(fileName))
        return fail(QStringLiteral("The annotation file %1 could not be made").arg(FileOnly(fileName)));
    const InterfacePtr<IServerDocument> document = OpenAnnotationDocument(fileName);
    InterfacePtr<ITextDocument> textDocument;
    InterfacePtr<ITextDocumentEditing> editing;
    // Both interfaces are needed, one to read the current text and one to replace it.
    if (!document || !Supports(document, textDocument) || !Supports(document, editing))
        return fail(QStringLiteral(
                        "The annotation file %1 is not open as a text document: its records were not written")
                        .arg(FileOnly(fileName)));
    QString text;
    try {
        // The current text is needed for the sections that belong to others. If it cannot be read,
        // the method stops here, since writing without it would lose them.
        text = textDocument->GetText();
    } catch (const Exception& E) {
        return fail(QStringLiteral("The annotation file %1 could not be read: %2")
                        .arg(FileOnly(fileName), E.Message()));
    }
    // Built before the lines are cleared, so an exception while building leaves the document
    // untouched.
    const QStringList lines = BuildLines(text);
    editing->BeginUpdate();
    try {
        editing->ClearLines();
        for (const QString& line : lines)
            editing->AddLine(line);
    } catch (...) {
        // Every BeginUpdate needs its EndUpdate, so the update is closed before the exception goes
        // on to the caller.
        editing->EndUpdate();
        throw;
    }
    editing->EndUpdate();
    return true;
}

// ---------------------------------------------------------------- matching

namespace {

// The remaining records by their tail of K segments (the text from their K-th backslash
// from the end on, case-folded): how many remain under each tail and the sum of their
// positions, which is the position of the one when one remains.
struct TTailIndex {
    // With records 5 and 9 under one tail, Count is 2 and Sum 14. Once 9 is taken, Count is 1 and
    // Sum is 5, the position of the one left, found without a list of positions.
    struct TEntry {
        int32_t Count = 0;
        int64_t Sum = 0;
    };
    // Pointers to the values of an unordered_map survive rehashing, which is why OfRecord may
    // point into it while entries are still being added.
    std::unordered_map<QString, TEntry, TFoldedHash> Entries;
    // By record position: its entry, nil when the record has fewer than K backslashes.
    std::vector<TEntry*> OfRecord;
};

// Offsets of the backslashes of Text.
void Backslashes(const QString& Text, std::vector<qsizetype>& Offsets) {
    // The vector is cleared, not replaced, so one buffer can serve many calls. Offsets come in
    // ascending order: "\A\B" gives 0 and 2.
    Offsets.clear();
    const QChar* data = Text.constData();
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (data[i] == u'\\') Offsets.push_back(i);
}

} // namespace

std::vector<TDesignatorRecord*>
TAnnotationManager::MatchDesignatorRecords(const std::vector<QString>& UniqueIdPaths) const {
    std::vector<TDesignatorRecord*> results(UniqueIdPaths.size(), nullptr);
    const size_t recordCount = FDesignators.size();
    std::vector<bool> taken(recordCount, false);
    std::vector<size_t> waiting;
    // Exact pass: a part takes the first record of its path, which no later part can take.
    for (size_t p = 0; p < UniqueIdPaths.size(); ++p) {
        const int32_t at = IndexOfUniqueID(UniqueIdPaths[p]);
        if (at < 0) {
            // Only paths without any exact record go on to the tail passes. A repeated path whose
            // record is already taken stays null.
            waiting.push_back(p);
            continue;
        }
        if (!taken[size_t(at)]) results[p] = FDesignators[size_t(at)].get();
        taken[size_t(at)] = true;
    }
    if (waiting.empty() || recordCount == 0) return results;

    // Tail passes. An index per tail length, made when a part first asks for that length
    // from the records still remaining, and kept up as records are taken.
    std::unordered_map<size_t, std::unique_ptr<TTailIndex>> indexes;
    std::vector<qsizetype> offsets;
    // The records' backslashes, found for those left after the exact pass only.
    std::vector<std::vector<qsizetype>> recordOffsets(recordCount);
    for (size_t r = 0; r < recordCount; ++r)
        if (!taken[r]) Backslashes(FKeys[r], recordOffsets[r]);
    const auto indexOf = [&](size_t K) -> TTailIndex& {
        std::unique_ptr<TTailIndex>& index = indexes[K];
        if (index) return *index;
        index = std::make_unique<TTailIndex>();
        index->OfRecord.assign(recordCount, nullptr);
        for (size_t r = 0; r < recordCount; ++r) {
            const std::vector<qsizetype>& marks = recordOffsets[r];
            // Records already taken are left out, so an index made late starts with the same
            // counts as one kept up to date from the beginning.
            if (taken[r] || marks.size() < K) continue;
            // Counts from the end: with marks 0, 4 and 7 and K = 2, marks[1] = 4 starts the tail
            // at the second backslash from the end.
            const QString tail = FKeys[r].mid(marks[marks.size() - K]);
            TTailIndex::TEntry& entry = index->Entries[tail];
            ++entry.Count;
            entry.Sum += int64_t(r);
            index->OfRecord[r] = &entry;
        }
        return *index;
    };
    // Withdraws a record from every index made so far. This can bring an ambiguous tail down to
    // one record, so that a part asking later finds it unique.
    const auto take = [&](size_t Record) {
        taken[Record] = true;
        for (auto& [k, index] : indexes)
            if (TTailIndex::TEntry* entry = index->OfRecord[Record]) {
                --entry->Count;
                entry->Sum -= int64_t(Record);
                index->OfRecord[Record] = nullptr;
            }
    };

    std::vector<size_t> next;
    // Each round tries one segment less per path, so longer and more telling tails are used up
    // first. The loop ends because every path has a finite number of backslashes.
    for (size_t depth = 0; !waiting.empty(); ++depth) {
        next.clear();
        for (const size_t p : waiting) {
            const QString& path = UniqueIdPaths[p];
            Backslashes(path, offsets);
            // The path has no tail left to try; it is dropped from the waiting list and its result
            // stays null.
            if (offsets.size() < depth + 1) continue;
            // The tail length is counted in backslashes from the end, so paths of different depth
            // may use different indexes in the same round.
            const size_t k = offsets.size() - depth;
            TTailIndex& index = indexOf(k);
            // The tail is cut before folding because folding can change a text's length, and the
            // offsets were measured on the unfolded path.
            const auto found = index.Entries.find(path.mid(offsets[depth]).toCaseFolded());
            // None or several candidates both mean waiting for the next round: an ambiguous tail
            // is never settled by picking one. A count of 0 is an entry whose records have all
            // been taken.
            if (found == index.Entries.end() || found->second.Count != 1) {
                next.push_back(p);
                continue;
            }
            const size_t record = size_t(found->second.Sum);
            results[p] = FDesignators[record].get();
            take(record);
        }
        // Keeps the parts in their original order, so when two want the same record in one round
        // at the same tail, the earlier one gets it.
        waiting.swap(next);
    }
    return results;
}

// Null parts are allowed; they enter with an empty path.
std::vector<TDesignatorRecord*>
TAnnotationManager::MatchDesignatorRecords(const std::vector<TPart*>& Parts) const {
    return MatchDesignatorRecords(UniqueIdPathsOf(Parts));
}

// ---------------------------------------------------------------- recording

namespace {

TSourceDocument* InstanceOf(const TPart& Part) {
    return Part.OwnerDocument;
}

} // namespace

// Brings the record of one part in line with its New fields: removes it when the part should have
// none, updates it when it exists, and adds it otherwise.
void TAnnotationManager::RecordPartPhysicalDesignator(TPart& Part) {
    TDesignatorRecord* record = FindDesignatorRecord(Part.GetUniqueId());
    if (!Part.NewHasDesignatorRecord) {
        if (record) RemoveDesignatorRecord(record);
        return;
    }
    if (record) {
        // Only the physical designator and its lock are renewed; the logical designator, part id
        // and names of an existing record stay as recorded.
        record->PhysicalDesignator = Part.NewPhysicalDesignator;
        record->PhysicalDesignatorLocked = Part.NewDesignatorLocked;
        return;
    }
    // A part may have no owner document; its record then gets empty document and channel names.
    TSourceDocument* instance = InstanceOf(Part);
    AddDesignatorRecord(Part.NewDesignator, Part.NewPartId, instance ? instance->FileName() : QString(),
                        instance ? instance->PhysicalRoomName : QString(), Part.GetUniqueId(),
                        Part.NewPhysicalDesignator, Part.NewDesignatorLocked);
}

// Gives all sub-parts of the component one common designator, so the parts of a multi-part
// component stay together.
void TAnnotationManager::RecordComponentDesignator(TPart& Source, TFullComponent& Component) {
    // The assigned designator wins; the logical one is used only when none is assigned.
    const QString designator =
        Source.AssignedDesignator.isEmpty() ? Source.LogicalDesignator : Source.AssignedDesignator;
    for (int32_t i = 0; i < Component.SubParts.GetCount(); ++i) {
        TPart* part = Component.SubPart(i);
        if (!part) continue;
        if (TDesignatorRecord* record = FindDesignatorRecord(part->GetUniqueId())) {
            // The lock of an existing record is left as it is, whereas a record added below starts
            // unlocked.
            record->PhysicalDesignator = designator;
            continue;
        }
        TSourceDocument* instance = InstanceOf(*part);
        AddDesignatorRecord(
            part->LogicalDesignator, part->PartID, instance ? instance->FileName() : QString(),
            instance ? instance->PhysicalRoomName : QString(), part->GetUniqueId(), designator, false);
    }
}

} // namespace atlasdesk
