/*
 * Reads harness definitions from text lines, keeps them in lists sorted by type, writes them back,
 * and orders the entries of placed harness connectors. File lines are parsed into a plain vector
 * first and only then offered to a list, which lets a project's list prefer locked definitions
 * whatever the reading order. That list holds one definition per type and moves the losers to its
 * conflicts; the device sheets' list can hold several of one type. Lookups are binary searches, so
 * a definition's type must not change while a list holds it.
 */
#include "atlasdesk/documents/HarnessDefinitions.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

const QString cLocked = QStringLiteral("LOCKED;");

// Document may be null, as it is for device sheet folders; the definitions then have no owner.
// Line numbers start at 1 and also count the lines that give no definition.
void ReadLinesOf(const QString& Path, TSourceDocument* Document, THarnessDefinitionVector& List) {
    TStringList lines;
    try {
        // The whole file is read before the first line is parsed, so a failed read leaves List as
        // it was.
        ReadTextFileLines(Path, lines);
    } catch (const Exception&) {
        ReportUnreadableFile(Document, Path, QString());
        return;
    }
    for (int i = 0; i < lines.Count(); ++i)
        if (auto definition = THarnessDefinition::Parse(lines[i], i + 1, Document))
            List.push_back(std::move(definition));
}

} // namespace

// ---- THarnessDefinition

THarnessDefinition::THarnessDefinition(TSourceDocument* ADocument, const QString& AHarnessType)
    : TConnective(ADocument)
    , HarnessType(AHarnessType)
    , NameLength(int32_t(AHarnessType.size())) {
    ObjectId = eIdHarnessDefinition;
}

THarnessDefinition::~THarnessDefinition() = default;

// The first spelling wins: "A, b,,B" split at the commas leaves A and b.
void THarnessDefinition::AddEntry(const QString& Text) {
    const QString entry = Text.trimmed();
    if (entry.isEmpty() || Entries.contains(entry, Qt::CaseInsensitive)) return;
    Entries << entry;
}

std::unique_ptr<THarnessDefinition> THarnessDefinition::Clone() const {
    auto clone = std::make_unique<THarnessDefinition>(OwnerDocument, HarnessType);
    clone->Entries = Entries;
    clone->Locked = Locked;
    clone->Line = Line;
    clone->Column = Column;
    clone->NameLength = NameLength;
    return clone;
}

// A locked type Bus with entries A and B gives "LOCKED;Bus=A,B", the form Parse reads back.
QString THarnessDefinition::FormatLine() const {
    return (Locked ? cLocked : QString()) + HarnessType + u'=' + Entries.join(u',');
}

// For "locked;Bus = A, b=1" the marker is cut out, the first "=" splits the rest, and the result
// is type Bus with the entries "A" and "b=1". Later "=" signs stay part of their entry.
std::unique_ptr<THarnessDefinition> THarnessDefinition::Parse(const QString& Text, int32_t LineNumber,
                                                              TSourceDocument* Document) {
    QString line = Text;
    const qsizetype marker = line.indexOf(cLocked, 0, Qt::CaseInsensitive);
    // The marker goes before the "=" is looked for; otherwise its text would end up in the type or
    // in an entry.
    if (marker >= 0) line.remove(marker, cLocked.size());
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return nullptr;
    auto definition = std::make_unique<THarnessDefinition>(Document, line.left(equals).trimmed());
    definition->Locked = marker >= 0;
    definition->Line = LineNumber;
    // Columns count from 1, so a type behind a leading seven-character marker starts at column 8.
    definition->Column = definition->Locked ? 8 : 1;
    for (const QString& entry : line.mid(equals + 1).split(u','))
        definition->AddEntry(entry);
    return definition;
}

int32_t THarnessDefinition::FindEntry(const QString& Name) {
    for (qsizetype i = 0; i < Entries.size(); ++i)
        if (SameText(Entries[i], Name)) return int32_t(i);
    return -1;
}

// Empty for a definition without an owner, such as one read from a device sheet folder.
QString THarnessDefinition::GetDocumentPath() {
    return OwnerDocument ? OwnerDocument->FullPath() : QString();
}

QString THarnessDefinition::GetLongDescriptor() {
    return QStringLiteral("Harness Definition in ") + (OwnerDocument ? OwnerDocument->FileName() : QString());
}

// Order and lock state play no part: "Bus=A,B" and "LOCKED;bus=b,a" are the same. Looking in one
// direction is enough for definitions filled through AddEntry, because they have no repeated
// entries: with equal counts, finding all of A in B leaves nothing over in B.
bool SameHarnessDefinition(IHarnessDescriptor& A, IHarnessDescriptor& B) {
    if (!SameText(A.GetHarnessType(), B.GetHarnessType()) || A.GetEntryCount() != B.GetEntryCount())
        return false;
    for (int32_t i = 0; i < A.GetEntryCount(); ++i)
        if (B.FindEntry(A.GetEntry(i)) < 0) return false;
    return true;
}

// ---- THarnessConnectorInstance

THarnessConnectorInstance::THarnessConnectorInstance(TSourceDocument* AOwner)
    : TSheetSymbol(AOwner) {}

THarnessConnectorInstance::~THarnessConnectorInstance() = default;

// The entry is returned by pointer because sorting may move it away from the end, where its index
// would no longer fit.
TNetItem* THarnessConnectorInstance::AddHarnessEntry(std::unique_ptr<TNetItem> Entry) {
    TNetItem* entry = AddEntry(std::move(Entry));
    SortEntries();
    return entry;
}

// Has to run again after an entry's name or location is changed directly, since GetEntry relies on
// the connector's own entry being at index 0.
void THarnessConnectorInstance::SortEntries() {
    SheetEntries.Sort(CompareHarnessConnectorEntries);
}

std::unique_ptr<THarnessConnectorInstance> THarnessConnectorInstance::Copy(TSourceDocument* Document) const {
    auto copy = std::make_unique<THarnessConnectorInstance>(Document);
    CopyTo(copy.get(), Document);
    // Set before the sort, because the comparison can read the harness type through an entry's
    // owning symbol.
    copy->HarnessType = HarnessType;
    copy->SortEntries();
    return copy;
}

// Index skips the connector's own entry: with three sheet entries, 0 and 1 give the second and
// third, and 2 gives an empty string.
QString THarnessConnectorInstance::GetEntry(int32_t Index) {
    const TNetItem* entry = Index >= 0 && Index + 1 < GetSheetEntryCount() ? Entry(Index + 1) : nullptr;
    if (!entry) return QString();
    const QString type = entry->GetSignalType();
    const QString name = entry->GetIdWithoutSignalType();
    return type.isEmpty() ? name : u'{' + name + u':' + type + u'}';
}

// Compares with the text GetEntry builds, so an entry D0 of signal type USB is found as "{D0:USB}"
// and not as "D0".
int32_t THarnessConnectorInstance::FindEntry(const QString& Name) {
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        if (SameText(GetEntry(i), Name)) return i;
    return -1;
}

QString THarnessConnectorInstance::GetDocumentPath() {
    return OwnerDocument ? OwnerDocument->FullPath() : QString();
}

// Both objects must be net items, as the casts are unchecked. Each later key counts only when all
// earlier ones tie: at the same X, an entry at Y 50 comes before one at Y 40, whatever their
// names.
int CompareHarnessConnectorEntries(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    const auto& a = static_cast<const TNetItem&>(*A);
    const auto& b = static_cast<const TNetItem&>(*B);
    if (a.Id.isEmpty() != b.Id.isEmpty()) return a.Id.isEmpty() ? -1 : 1;
    if (a.LocationX != b.LocationX) return a.LocationX < b.LocationX ? -1 : 1;
    if (a.LocationY != b.LocationY) return a.LocationY > b.LocationY ? -1 : 1;
    const auto natural = [](const QString& X, const QString& Y) {
        return CompareStringsNatural(X, Y, false);
    };
    if (int c = natural(a.Id, b.Id)) return c;
    const auto documentName = [](const TNetItem& Item) {
        return Item.OwnerDocument ? Item.OwnerDocument->FileName() : QString();
    };
    if (int c = natural(documentName(a), documentName(b))) return c;
    if (a.ObjectId != b.ObjectId) return a.ObjectId < b.ObjectId ? -1 : 1;
    // The class is checked before the cast because an entry may belong to another kind of sheet
    // symbol, or to none; its type then counts as empty.
    const auto symbolType = [](const TNetItem& Item) {
        return Item.SheetSymbol && Item.SheetSymbol->InheritsFrom(THarnessConnectorInstance::StaticClass())
                   ? static_cast<const THarnessConnectorInstance*>(Item.SheetSymbol)->HarnessType
                   : QString();
    };
    if (int c = natural(symbolType(a), symbolType(b))) return c;
    return natural(a.GetPhysicalPartDesignator(), b.GetPhysicalPartDesignator());
}

// ---- THarnessDefinitions_List

THarnessDefinitions_List::THarnessDefinitions_List(bool AAcceptDuplicates)
    : TAbstractObject(nullptr)
    , FAcceptDuplicates(AAcceptDuplicates) {}

THarnessDefinitions_List::~THarnessDefinitions_List() = default;

// With Bus, Bus and Clk held, "bus" gives true and index 0, "Cab" gives false and 2, and "Zed"
// gives false and 3, the end of the list.
bool THarnessDefinitions_List::Find(const QString& HarnessType, int32_t& Index) const {
    const auto first = std::lower_bound(FItems.begin(), FItems.end(), HarnessType,
                                        [](const auto& Item, const QString& Type) {
                                            return Item->HarnessType.compare(Type, Qt::CaseInsensitive) < 0;
                                        });
    Index = int32_t(first - FItems.begin());
    return first != FItems.end() && SameText((*first)->HarnessType, HarnessType);
}

// Takes ownership in either case, so a refused definition is destroyed on return.
bool THarnessDefinitions_List::Add(std::unique_ptr<THarnessDefinition> Definition) {
    if (!Definition) return false;
    int32_t index = 0;
    const bool found = Find(Definition->HarnessType, index);
    if (found && !FAcceptDuplicates) return false;
    // Steps past the equal types to keep them in order of arrival: with Bus, Bus and Clk held,
    // another Bus goes in at index 2.
    while (index < GetCount() && SameText(FItems[size_t(index)]->HarnessType, Definition->HarnessType))
        ++index;
    FItems.insert(FItems.begin() + index, std::move(Definition));
    return true;
}

// Ownership passes to the caller and later definitions move down by one index; an index out of
// range gives null and changes nothing.
std::unique_ptr<THarnessDefinition> THarnessDefinitions_List::Take(int32_t Index) {
    if (Index < 0 || Index >= GetCount()) return nullptr;
    std::unique_ptr<THarnessDefinition> taken = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return taken;
}

THarnessDefinition* THarnessDefinitions_List::GetDefinition(int32_t Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)].get() : nullptr;
}

THarnessDefinition* THarnessDefinitions_List::FindDefinition(const QString& HarnessType) const {
    int32_t index = 0;
    return Find(HarnessType, index) ? GetDefinition(index) : nullptr;
}

// ---- THarnessDefinitions_Abstract

THarnessDefinitions_Abstract::THarnessDefinitions_Abstract(bool AAcceptDuplicates)
    : THarnessDefinitions_List(AAcceptDuplicates) {}

THarnessDefinitions_Abstract::~THarnessDefinitions_Abstract() = default;

// The newcomer replaces the held definition only when it is locked and the held one is not; in the
// other cases the first to arrive stays. After "Bus=A", a second "Bus=A" becomes a conflict
// without naming the type, and "LOCKED;Bus=A,B" then takes the place and names Bus as conflicting.
void THarnessDefinitions_Abstract::AddDefinition(std::unique_ptr<THarnessDefinition> Definition) {
    if (!Definition) return;
    int32_t index = 0;
    if (!Find(Definition->HarnessType, index)) {
        Add(std::move(Definition));
        return;
    }
    THarnessDefinition* held = GetDefinition(index);
    // Compared before either branch moves Definition away, since the pointer is null afterwards.
    const bool differ = !SameHarnessDefinition(*held, *Definition);
    const QString type = held->HarnessType;
    if (held->Locked || !Definition->Locked) {
        Conflicts.Add(std::move(Definition));
    } else {
        // The old definition comes out first, because a list that ignores duplicates would refuse
        // a second one of the same type.
        std::unique_ptr<THarnessDefinition> old = Take(index);
        Add(std::move(Definition));
        Conflicts.Add(std::move(old));
    }
    if (differ && !ConflictingTypes.contains(type, Qt::CaseInsensitive)) {
        ConflictingTypes << type;
        ConflictingTypes.sort(Qt::CaseInsensitive);
    }
}

void THarnessDefinitions_Abstract::LoadFile(TSourceDocument* Document, THarnessDefinitionVector& List) {
    if (Document) ReadLinesOf(Document->FullPath(), Document, List);
}

// Adds to what is already held. Only the last suffix is replaced, so "Main.A.SchDoc" looks for
// "Main.A.Harness". Unlocked definitions in that file are dropped when the function returns.
void THarnessDefinitions_Abstract::LoadForSchematic(TSourceDocument* Schematic) {
    if (!Schematic || !Schematic->Project()) return;
    const QFileInfo sheet(Schematic->FullPath());
    const QString path = sheet.dir().filePath(sheet.completeBaseName() + QStringLiteral(".Harness"));
    TSourceDocument* harness = Schematic->Project()->FindDocumentByPath(path);
    // A companion the project lists but the disk lacks is passed over here, before LoadFile could
    // report it as unreadable.
    if (!harness || !QFileInfo::exists(path)) return;
    THarnessDefinitionVector read;
    LoadFile(harness, read);
    for (auto& definition : read)
        if (definition->Locked) AddDefinition(std::move(definition));
}

void THarnessDefinitions_Abstract::AddAll(THarnessDefinitionVector& List) {
    for (auto& definition : List)
        if (definition && definition->Locked) AddDefinition(std::move(definition));
    // The first pass left null pointers where it moved definitions out, so the check keeps them
    // from being added twice.
    for (auto& definition : List)
        if (definition) AddDefinition(std::move(definition));
    List.clear();
}

void THarnessDefinitions_Abstract::Clear() {
    ConflictingTypes.clear();
    Conflicts.Clear();
    THarnessDefinitions_List::Clear();
}

// Appends to List without clearing it; the pointers last only as long as the lists keep those
// definitions.
void THarnessDefinitions_Abstract::CollectDefinitions(std::vector<THarnessDefinition*>& List,
                                                      const QString& HarnessType) const {
    if (THarnessDefinition* held = FindDefinition(HarnessType)) List.push_back(held);
    int32_t index = 0;
    // Equal types lie next to each other in the sorted conflicts, so the loop starts at the first
    // and stops at the first other type.
    if (!Conflicts.Find(HarnessType, index)) return;
    for (; index < Conflicts.GetCount() && SameText(Conflicts.GetDefinition(index)->HarnessType, HarnessType);
         ++index)
        List.push_back(Conflicts.GetDefinition(index));
}

// Lines come out in type order, not in the order they were read.
void THarnessDefinitions_Abstract::SaveToFile(const QString& Path) const {
    QByteArray text;
    for (int32_t i = 0; i < GetCount(); ++i)
        text += StringToAnsi(GetDefinition(i)->FormatLine()) + "\r\n";
    TAtomicFile file(Path);
    file.Write(text);
    file.Commit();
}

// ---- the project's and the device sheets' lists

void THarnessDefinitions_Project::LoadDefinitions() {
    Clear();
    if (!Project) return;
    // One vector gathers all documents before anything is added, so a locked definition in a later
    // document still beats an unlocked one in an earlier document.
    THarnessDefinitionVector read;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document && (document->ObjectId == eIdDocumentHarnessDefinitions ||
                         SameText(document->GetDocumentKind(), QStringLiteral("HARNESS"))))
            LoadFile(document, read);
    AddAll(read);
}

QString THarnessDefinitions_Project::GetListName() const {
    return Project ? QFileInfo(Project->GetFullPath()).completeBaseName() : QString();
}

void THarnessDefinitions_DeviceSheets::LoadDefinitions() {
    // Cleared here and not in LoadFolder, which calls itself and would throw away what other
    // folders gave.
    Clear();
    LoadFolder(Folder);
}

void THarnessDefinitions_DeviceSheets::LoadFolder(const QString& Path) {
    // This folder's definitions wait here until the loop ends, so those of its sub-folders enter
    // the list first.
    THarnessDefinitionVector read;
    const QDir folder(Path);
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (entry.isDir()) {
            // Linked folders are not entered; a link back to a parent folder could make the
            // recursion run in circles.
            if (Recursive && !entry.isSymLink()) LoadFolder(entry.filePath());
        } else if (entry.suffix().compare(QStringLiteral("Harness"), Qt::CaseInsensitive) == 0) {
            ReadLinesOf(entry.filePath(), nullptr, read);
        }
    }
    for (auto& definition : read)
        AddDefinition(std::move(definition));
}

void THarnessDefinitions_DeviceSheets::AddDefinition(std::unique_ptr<THarnessDefinition> Definition) {
    if (!Definition) return;
    int32_t index = 0;
    if (Find(Definition->HarnessType, index)) {
        bool differs = false;
        for (; index < GetCount() && SameText(GetDefinition(index)->HarnessType, Definition->HarnessType);
             ++index)
            if (!SameHarnessDefinition(*GetDefinition(index), *Definition)) {
                differs = true;
                break;
            }
        // Equal to every definition held of its type: nothing new.
        if (!differs) return;
    }
    Add(std::move(Definition));
}

} // namespace atlasdesk
