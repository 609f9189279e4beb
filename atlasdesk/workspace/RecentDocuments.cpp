/*
 * Keeps three lists of paths, most recent first, stores them in the registry and gives out one
 * shared instance. ListOf picks the list for a new entry from the path's object id; apart from
 * AddUnlistedRecentDocument, the adding methods first take out an entry for the same path.
 * Constructing a list loads it, but changes stay in memory until a caller uses Save.
 * RecentDocumentsList builds the shared instance again when the settings root changes, so a
 * reference from an earlier call must not be kept across that.
 */
#include "atlasdesk/workspace/RecentDocuments.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>

#include "atlasdesk/model/DocumentKinds.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"
#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceTypes.h"

namespace atlasdesk {

namespace {

const QString cRecentSection = QStringLiteral("Recent Documents");
const QString cCountName = QStringLiteral("RecentDocumentCount");
const QString cEntryName = QStringLiteral("RecentDocument");

// Whether two paths name the same file, case ignored. Entries of one folder share their
// length and beginning, so the ends are compared first and most pairs differ at once.
bool SameTextFromEnd(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    // The same path as written, as a load's paths find their entries, is told at once.
    if (A == B) return true;
    for (qsizetype i = A.size() - 1; i >= 0; --i) {
        const char16_t a = A[i].unicode(), b = B[i].unicode();
        if (a == b) continue;
        // Beyond ASCII this loop gives no verdict and leaves it to NamesMatch, which also decides
        // when the loop finds no difference. "/a/c.txt" and "/a/d.txt" are told apart at the fifth
        // character from the end; "/a/B.txt" and "/a/b.txt" go on to NamesMatch.
        if (a >= 0x80 || b >= 0x80) break;
        if (QChar::toLower(a) != QChar::toLower(b)) return false;
    }
    return NamesMatch(A, B);
}

QString HostDocumentKindOf(const QString& Path) {
    try {
        if (const InterfacePtr<IClient> client = Client())
            return client->GetDocumentKindFromDocumentPath(Path);
    } catch (const std::exception&) {
        // A host that cannot tell leaves the kind empty.
    }
    return QString();
}

} // namespace

TRecentDocumentsList::TRecentDocumentsList()
    : TRecentDocumentsList(SpecialFolder_DesignExamples()) {}

// The folder is set, with its closing "/", before Load runs, since Load builds the seed file's
// name and the example paths by plain joining.
TRecentDocumentsList::TRecentDocumentsList(const QString& ExamplesFolder)
    : FExamplesFolder(ExamplesFolder.endsWith(u'/') ? ExamplesFolder : ExamplesFolder + u'/') {
    Load();
}

QString TRecentDocumentsList::SeedFile() const {
    return FExamplesFolder + QStringLiteral("DefaultRecentDocuments.Txt");
}

TRecentDocumentsList::TList& TRecentDocumentsList::ListOf(const QString& Path, int ListHint) {
    const int32_t objectId = GetObjectIdOfFile(Path);
    if (objectId == eIdWorkspace) return FGroups;
    if (IsProjectObjectId(objectId)) return FProjects;
    // The hint counts just for a generic document: a path of a known kind goes to its own list
    // whatever the caller passed. A hint of 0 leads to the documents.
    if (objectId != eIdDocumentGeneric) return FDocuments;
    if (ListHint == cKindRecentWorkspace) return FGroups;
    if (ListHint == cKindRecentProject) return FProjects;
    return FDocuments;
}

const TRecentDocumentsList::TList& TRecentDocumentsList::ListOfKind(int ObjectKind) const {
    if (ObjectKind == cKindRecentWorkspace) return FGroups;
    if (ObjectKind == cKindRecentProject) return FProjects;
    return FDocuments;
}

bool TRecentDocumentsList::RemoveRecentDocument(const QString& Path) {
    return RemoveRecentDocument(Path, 1) > 0;
}

// Project groups match without regard to case, projects and documents exactly as written, so
// "/a/x.SchDoc" leaves an entry "/a/X.SchDoc" in place. With Times of 0 or less nothing is
// removed.
int TRecentDocumentsList::RemoveRecentDocument(const QString& Path, int Times) {
    // Each call takes the first entry left that matches: the first Times of them in the
    // lists' order.
    const std::pair<TList*, bool> lists[] = {{&FGroups, false}, {&FProjects, true}, {&FDocuments, true}};
    int removed = 0;
    for (auto [list, caseSensitive] : lists)
        for (size_t i = 0; i < list->size() && removed < Times;) {
            const QString& entry = (*list)[i].Path;
            if (caseSensitive ? entry == Path : SameTextFromEnd(entry, Path)) {
                // The next entry moves into position i, so i must not advance here. The reference
                // entry is no longer valid after the erase.
                list->erase(list->begin() + qsizetype(i));
                ++removed;
            } else {
                ++i;
            }
        }
    return removed;
}

void TRecentDocumentsList::AddRecentDocument(const QString& Path, int ListHint) {
    RemoveRecentDocument(Path);
    if (Path.isEmpty() || !PathExists(Path)) return;
    InsertFirst(Path, ListHint, HostDocumentKindOf(Path));
}

void TRecentDocumentsList::AddExistingRecentDocument(const QString& Path, int ListHint,
                                                     const QString& HostKind) {
    RemoveRecentDocument(Path);
    if (Path.isEmpty()) return;
    InsertFirst(Path, ListHint, HostKind);
}

void TRecentDocumentsList::AddUnlistedRecentDocument(const QString& Path, int ListHint,
                                                     const QString& HostKind) {
    if (!Path.isEmpty()) InsertFirst(Path, ListHint, HostKind);
}

void TRecentDocumentsList::InsertFirst(const QString& Path, int ListHint, const QString& HostKind) {
    TList& list = ListOf(Path, ListHint);
    list.insert(list.begin(), TRecentDocument{Path, HostKind});
    // One entry is the most that can be over, since a list grows by one at a time: the 21st pushes
    // out the oldest.
    if (int(list.size()) > cMaxEntries) list.pop_back();
}

// Load uses this so that the stored order becomes the list order. A path met twice ends at its
// later place: A, B, A gives B, A. Because the old entry goes first, a path already in a full list
// still finds room and moves to the end.
void TRecentDocumentsList::AppendRecentDocument(const QString& Path) {
    RemoveRecentDocument(Path);
    if (Path.isEmpty() || !PathExists(Path)) return;
    TList& list = ListOf(Path, 0);
    if (int(list.size()) >= cMaxEntries) return;
    list.push_back(TRecentDocument{Path, HostDocumentKindOf(Path)});
}

const TRecentDocument* TRecentDocumentsList::GetRecentDocument(int Index, int ObjectKind) const {
    const TList& list = ListOfKind(ObjectKind);
    // Index 1 is the most recent entry. The pointer leads into the list's own storage, so it holds
    // until that list is next changed.
    if (Index < 1 || Index > int(list.size())) return nullptr;
    return &list[size_t(Index - 1)];
}

int TRecentDocumentsList::Count(int ObjectKind) const {
    return int(ListOfKind(ObjectKind).size());
}

bool TRecentDocumentsList::Contains(const QString& Path, int ObjectKind) const {
    const TList& list = ListOfKind(ObjectKind);
    // Entries of one folder share their length and beginning: compared from the end, most
    // differ at the first character looked at.
    return std::any_of(list.begin(), list.end(),
                       [&](const TRecentDocument& Entry) { return SameTextFromEnd(Entry.Path, Path); });
}

bool TRecentDocumentsList::SamePath(const QString& Entry, const QString& Path) {
    return SameTextFromEnd(Entry, Path);
}

bool TRecentDocumentsList::PathExists(const QString& Path) {
    return QFileInfo::exists(Path) || VFS_FileExists(Path);
}

// Replaces the lists in memory with the stored ones. Empty names and paths that no longer exist
// are passed over, so the seed file is also used when the store has entries but none of them can
// be found.
void TRecentDocumentsList::Load() {
    FGroups.clear();
    FProjects.clear();
    FDocuments.clear();
    {
        const TRegistryIniFile store(SpecialKey_SoftwareVarnoxAppJKW());
        const int count = store.ReadInteger(cRecentSection, cCountName, 0);
        for (int i = 0; i < count; ++i) {
            const QString path = store.ReadString(cRecentSection, cEntryName + QString::number(i), QString());
            if (!path.isEmpty()) AppendRecentDocument(path);
        }
    }
    if (!FGroups.empty() || !FProjects.empty() || !FDocuments.empty()) return;
    const QString seed = SeedFile();
    if (!QFileInfo(seed).isFile()) return;
    TStringList lines;
    try {
        lines.LoadFromFile(seed);
    } catch (const std::exception&) {
        return; // an unreadable seed is no seed
    }
    const QString& examples = FExamplesFolder;
    for (int i = 0; i < lines.Count(); ++i) {
        QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        line.replace(u'\\', u'/');
        // With the examples in "/opt/x/", a line "PCB\Demo.PcbDoc" becomes
        // "/opt/x/PCB/Demo.PcbDoc".
        const QString path = examples + line;
        if (QFileInfo(path).isFile()) AppendRecentDocument(path);
    }
}

void TRecentDocumentsList::Save() const {
    TRegistryBatch batch;
    TRegistryIniFile store(SpecialKey_SoftwareVarnoxAppJKW());
    // Erased first, since a shorter list would leave old names behind: going from 5 entries to 3
    // would keep "RecentDocument3" and "RecentDocument4".
    store.EraseSection(cRecentSection);
    store.WriteInteger(cRecentSection, cCountName,
                       int(FGroups.size() + FProjects.size() + FDocuments.size()));
    // One run of numbers covers the three lists. Neither the list nor the document kind is
    // written: Load chooses the list again from the path and asks the host for the kind.
    int number = 0;
    for (const TList* list : {&FGroups, &FProjects, &FDocuments})
        for (const TRecentDocument& entry : *list)
            store.WriteString(cRecentSection, cEntryName + QString::number(number++), entry.Path);
    store.UpdateFile();
    batch.Close();
}

namespace {

struct TRecentListState {
    bool Scoped = false;
    // Whether the root was looked at in the scope.
    bool RootSeen = false;
};

TRecentListState& RecentListState() {
    static TRecentListState state;
    return state;
}

} // namespace

TRecentListScope::TRecentListScope() {
    TRecentListState& state = RecentListState();
    // An inner scope leaves FOuter false, so its end changes nothing and the state stays with the
    // outermost one.
    if (state.Scoped) return;
    state.Scoped = true;
    state.RootSeen = false;
    FOuter = true;
}

TRecentListScope::~TRecentListScope() {
    if (FOuter) RecentListState() = TRecentListState{};
}

TRecentDocumentsList& RecentDocumentsList() {
    static std::unique_ptr<TRecentDocumentsList> list;
    TRecentListState& state = RecentListState();
    // Inside a scope the root is compared on the first call and then taken as unchanged; outside a
    // scope RootSeen stays false and each call compares it.
    if (list && state.Scoped && state.RootSeen) return *list;
    // The store file follows from the settings root alone: the root is compared, which is
    // asked for on every use of the lists, without making the file's name each time.
    static QString storeRoot;
    const QString root = SettingsRoot();
    if (!list || storeRoot != root) {
        storeRoot = root;
        list = std::make_unique<TRecentDocumentsList>();
    }
    // Set after the comparison, so that the next call in the same scope takes the short way above.
    state.RootSeen = state.Scoped;
    return *list;
}

} // namespace atlasdesk
