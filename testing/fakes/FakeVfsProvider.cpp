// A file-system provider for tests: containers held in memory, named by connection
// strings that end in ".fakevfs". Paths arrive as "Drive:\folder\name"; the drive part
// is dropped and names compare without regard to case. A container lives as long as the
// process, so a drive mapped again finds what was written before. Every call is counted
// by operation name (FakeVfsProvider_CallCount), so tests can see which provider served
// a path.
//
// It also stands for the provider of design databases of the database kind: a connection
// string "DDBFS><path>.DDB" is served from the folder "<path>.DDB.files" beside the file,
// read once, each file's document kind named by its extension.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <map>

#include "platform/ComStream.h"
#include "platform/Modules.h"
#include "rtl/binding/VFS_FileSystemInterface.h"

namespace {

// Answer of FindFirst and FindNext when no entry is left; 0 means the record was filled. This runs
// opposite to the other entry operations, where 0 means refused.
constexpr int32_t cNoMoreFiles = 18;

// One file or folder. Name keeps the case it was given, while lookups go by the lower-case map
// key, so the two must be set from the same path.
struct TNode {
    QString Name;
    bool Folder = false;
    QByteArray Data;
    QString EditorName;
    QString Description;
    TDateTime Modified;
};

struct TContainer {
    std::map<QString, TNode> Nodes; // key: folder\name in lower case, no leading "\"
};

// Keyed by the connection string in lower case. Elements of a std::map stay put when others are
// inserted, which lets each TFakeFileSystem keep a plain reference to its container.
std::map<QString, TContainer>& Containers() {
    static std::map<QString, TContainer> containers;
    return containers;
}

QHash<QString, int>& Calls() {
    static QHash<QString, int> calls;
    return calls;
}

// The tally is shared by all containers and is not reset between calls, so a test should compare
// counts before and after a step.
void Count(const char* AOperation) {
    ++Calls()[QLatin1String(AOperation)];
}

// "Drive:\a\b" -> "a\b"
QString Inner(const char* APath) {
    QString path = QString::fromUtf8(APath ? APath : "");
    // The cut is at the first colon; a path without one is taken as already being inside the
    // container.
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0) path = path.mid(colon + 1);
    path.replace(u'/', u'\\');
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    // Trailing separators go too, so "Drive:\a\" and "Drive:\a" name the same entry and "Drive:\"
    // becomes the empty path, which stands for the root.
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

QString Key(const QString& AInner) {
    return AInner.toLower();
}
// "a\b\c" gives "a\b"; a top-level "a" gives the empty key of the root.
QString ParentKey(const QString& AKey) {
    const qsizetype at = AKey.lastIndexOf(u'\\');
    return at < 0 ? QString() : AKey.left(at);
}

// The provider's own view of a running search. FindNext asks the record's handle for this
// interface, so a handle that does not answer it counts as an exhausted search.
class IFakeSearch : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0E6C1D55-3B2F-4A7C-8E19-6D4B2A9F0C73}");
    using Interface = IFakeSearch;
    using Parent = IInterface;
    // Fills the record with the next entry; when none is left it answers false and leaves the
    // record as it was.
    virtual bool Next(TVFS_SearchRec& ARec) = 0;

protected:
    // Protected, so a search cannot be deleted through this interface; its life is governed by its
    // reference count.
    ~IFakeSearch() = default;
};

constexpr char cDesignDatabasePrefix[] = "DDBFS>";

// The document kinds of a design database's files, by extension.
QString DesignDatabaseKind(const QString& Name) {
    // "Main.PCB" is looked up as "pcb" and gives "PCB". An extension not listed gives an empty
    // kind, and a name without a dot is looked up whole.
    static const QHash<QString, QString> kinds = {
        {"sch", "SCH"}, {"pcb", "PCB"}, {"lib", "SCHLIB"}, {"txt", "TEXT"}, {"doc", "Word.Document"}};
    return kinds.value(Name.section(u'.', -1).toLower());
}

void FillFromFolder(TContainer& Container, const QDir& Folder, const QString& Inner) {
    for (const QFileInfo& entry : Folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        TNode node;
        node.Name = entry.fileName();
        node.Folder = entry.isDir();
        node.Modified = TDateTime::FromQDateTime(entry.lastModified());
        // Inner is the path built so far: with Inner "Docs" and the file "Main.Sch" this gives
        // "Docs\Main.Sch", stored under "docs\main.sch".
        const QString inner = Inner.isEmpty() ? node.Name : Inner + u'\\' + node.Name;
        if (node.Folder) {
            FillFromFolder(Container, QDir(entry.absoluteFilePath()), inner);
        } else {
            QFile file(entry.absoluteFilePath());
            // A file that cannot be opened still gets its node, with no data.
            if (file.open(QIODevice::ReadOnly)) node.Data = file.readAll();
            node.EditorName = DesignDatabaseKind(node.Name);
        }
        Container.Nodes[Key(inner)] = node;
    }
}

// A view on a shared container: objects made for the same connection string, case aside, see each
// other's changes at once, and the content outlives them.
class TFakeFileSystem : public TInterfacedObject<IVirtualFileSystem, IVirtualFileSystemAttributesNew> {
public:
    explicit TFakeFileSystem(const QString& AConnectionString)
        : FConnectionString(AConnectionString)
        , FContainer(Containers()[AConnectionString.toLower()]) {
        // The folder is read only into an empty container, so mapping the drive again does not
        // overwrite changes held in memory. Changes are not written back to the folder.
        if (FContainer.Nodes.empty() && AConnectionString.startsWith(QLatin1String(cDesignDatabasePrefix)))
            FillFromFolder(
                FContainer,
                QDir(AConnectionString.mid(int(qstrlen(cDesignDatabasePrefix))) + QStringLiteral(".files")),
                QString());
    }

    // The pointer leads into the map and holds until that node is erased. The root has no node and
    // gives null, so callers that accept the root test for the empty path themselves.
    TNode* Find(const char* APath) {
        auto it = FContainer.Nodes.find(Key(Inner(APath)));
        return it == FContainer.Nodes.end() ? nullptr : &it->second;
    }
    // The root and existing folders hold entries.
    bool ParentExists(const QString& AKey) {
        const QString parent = ParentKey(AKey);
        if (parent.isEmpty()) return true;
        auto it = FContainer.Nodes.find(parent);
        return it != FContainer.Nodes.end() && it->second.Folder;
    }
    // Removes the entry and what lies beneath it: "a\b" takes "a\b\c" along but leaves "a\bc",
    // because the prefix includes the separator. AKey must not refer to a key inside the map, as
    // it is still read after nodes are gone.
    void Erase(const QString& AKey) {
        for (auto it = FContainer.Nodes.begin(); it != FContainer.Nodes.end();)
            it = it->first == AKey || it->first.startsWith(AKey + u'\\') ? FContainer.Nodes.erase(it)
                                                                         : std::next(it);
    }

    int32_t CreateEntry(const char* Path, TVFS_FileAttributes* Attributes) noexcept override {
        Count("CreateEntry");
        const QString inner = Inner(Path), key = Key(inner);
        // Missing parent folders are not created on the way; the caller has to create them from
        // the top down.
        if (!Attributes || inner.isEmpty() || !ParentExists(key)) return 0;
        const bool folder = (Attributes->Attr & cVFS_AttrFolder) != 0;
        // An existing entry is left untouched, and the call succeeds only if it is of the kind
        // asked for.
        if (TNode* existing = Find(Path)) return existing->Folder == folder;
        TNode node;
        node.Name = inner.mid(inner.lastIndexOf(u'\\') + 1);
        node.Folder = folder;
        node.EditorName = Attributes->EditorName;
        node.Description = Attributes->Description;
        node.Modified = TDateTime::FromQDateTime(QDateTime::currentDateTime());
        FContainer.Nodes[key] = node;
        Attributes->CreateResult = 0;
        return 1;
    }
    int32_t RecycleEntry(const char* Path) noexcept override {
        Count("RecycleEntry");
        // There is no recycle bin, so the entry is gone for good. One call raises both the
        // "RecycleEntry" and the "DeleteEntry" count.
        return DeleteEntry(Path);
    }
    int32_t DeleteEntry(const char* Path) noexcept override {
        Count("DeleteEntry");
        if (!Find(Path)) return 0;
        Erase(Key(Inner(Path)));
        return 1;
    }
    int32_t FindClose(TVFS_SearchRec* SearchRec) noexcept override {
        Count("FindClose");
        // Gives up the record's reference to the search object.
        if (SearchRec) SearchRec->FindHandle.Reset();
        return 0;
    }
    // Defined below TFakeSearch, because it creates one and needs the complete type.
    int32_t FindFirst(const char* Path, int32_t Attr, TVFS_SearchRec* SearchRec) noexcept override;
    int32_t FindNext(TVFS_SearchRec* SearchRec) noexcept override {
        Count("FindNext");
        InterfacePtr<IFakeSearch> search;
        if (!SearchRec || !Supports(SearchRec->FindHandle, search)) return cNoMoreFiles;
        return search->Next(*SearchRec) ? 0 : cNoMoreFiles;
    }
    int32_t GetAttributes(const char* Path, TVFS_FileAttributes* Attributes, int64_t) noexcept override {
        Count("GetAttributes");
        const TNode* node = Find(Path);
        if (!Attributes) return 0;
        // The root is answered before the null test on node, since it has none. Only Attr is set;
        // the other fields keep what the caller had in them.
        if (Inner(Path).isEmpty()) { // the container's root
            Attributes->Attr = cVFS_AttrFolder;
            return 1;
        }
        if (!node) return 0;
        Attributes->Name = node->Name.left(cVFS_NameLength);
        Attributes->Attr = node->Folder ? cVFS_AttrFolder : 0;
        Attributes->Size = node->Data.size();
        Attributes->EditorName = node->EditorName;
        Attributes->Description = node->Description;
        Attributes->Modified = node->Modified;
        return 1;
    }
    // Containers named "osfs..." pass for the type that is asked the newer way.
    int32_t GetTypeName(char* Buffer, int32_t Capacity) noexcept override {
        const bool osfs = FConnectionString.startsWith(QStringLiteral("osfs"), Qt::CaseInsensitive);
        return ApiTextToBuffer(osfs ? QStringLiteral("OSFS") : QStringLiteral("FAKE"), Buffer, Capacity);
    }
    // As GetAttributes, with the description telling which way was asked.
    int32_t GetAttributesNew(const char* Path, TVFS_FileAttributes* Attributes,
                             int64_t Fields) noexcept override {
        // Counted as "GetAttributes", having no count of its own; tests tell the two ways apart by
        // the description.
        const int32_t ok = GetAttributes(Path, Attributes, Fields);
        if (ok) Attributes->Description = QStringLiteral("asked the newer way");
        return ok;
    }
    int32_t GetExternalPath(char* Buffer, int32_t Capacity) noexcept override {
        return ApiTextToBuffer(FConnectionString, Buffer, Capacity);
    }
    int32_t GetConnectionString(char* Buffer, int32_t Capacity) noexcept override {
        return ApiTextToBuffer(FConnectionString, Buffer, Capacity);
    }
    int32_t LoadContent(const char* Path, IStream* Stream) noexcept override {
        Count("LoadContent");
        const TNode* node = Find(Path);
        if (!node || node->Folder || !Stream) return 0;
        uint32_t written = 0;
        // An empty file succeeds without a write; otherwise a short write counts as failure.
        return node->Data.isEmpty() ||
               (Succeeded(Stream->Write(node->Data.constData(), static_cast<uint32_t>(node->Data.size()),
                                        &written)) &&
                written == static_cast<uint32_t>(node->Data.size()));
    }
    int32_t Exists(const char* Path) noexcept override {
        Count("Exists");
        return Inner(Path).isEmpty() || Find(Path) != nullptr;
    }
    int32_t RenameEntry(const char* OldPath, const char* NewPath) noexcept override {
        Count("RenameEntry");
        TNode* node = Find(OldPath);
        // Folders are refused because the keys of their entries contain the folder's path and
        // would be left behind. A taken target is refused too, not overwritten.
        if (!node || node->Folder || Find(NewPath)) return 0;
        // Copied first, as the erase below destroys what node points to.
        TNode moved = *node;
        const QString inner = Inner(NewPath);
        moved.Name = inner.mid(inner.lastIndexOf(u'\\') + 1);
        FContainer.Nodes.erase(Key(Inner(OldPath)));
        FContainer.Nodes[Key(inner)] = moved;
        return 1;
    }
    int32_t GetShortcutInfo(const char*, char* TargetPath, int32_t TargetPathCapacity, char* TargetOffset,
                            int32_t TargetOffsetCapacity) noexcept override {
        ApiTextToBuffer(QString(), TargetPath, TargetPathCapacity);
        ApiTextToBuffer(QString(), TargetOffset, TargetOffsetCapacity);
        return 0;
    }
    int32_t RestoreFromRecycleBin(const char*, char*, int32_t) noexcept override { return 0; }
    int32_t SaveContent(const char* Path, IStream* Stream) noexcept override {
        Count("SaveContent");
        const QString inner = Inner(Path), key = Key(inner);
        if (!Stream || inner.isEmpty() || !ParentExists(key)) return 0;
        TNode* node = Find(Path);
        if (node && node->Folder) return 0;
        QByteArray data;
        char chunk[4096];
        // Reads from the stream's current position until a read yields nothing: 10000 bytes may
        // come as 4096, 4096, 1808 and then 0.
        for (uint32_t read = 0; Succeeded(Stream->Read(chunk, sizeof chunk, &read)) && read > 0;)
            data.append(chunk, read);
        if (!node) {
            TNode created;
            created.Name = inner.mid(inner.lastIndexOf(u'\\') + 1);
            // The assignment yields the element in the map, so node points there and not at the
            // local that is about to go.
            node = &(FContainer.Nodes[key] = created);
        }
        // Replaces the content whole; an existing file keeps its EditorName and Description.
        node->Data = data;
        node->Modified = TDateTime::FromQDateTime(QDateTime::currentDateTime());
        return 1;
    }
    int32_t SetAttributes(const char* Path, TVFS_FileAttributes* Attributes,
                          int64_t Fields) noexcept override {
        Count("SetAttributes");
        TNode* node = Find(Path);
        if (!node || !Attributes) return 0;
        // Only these two fields can be changed; other bits are ignored and the call still
        // succeeds.
        if (Fields & cVFS_FieldEditorName) node->EditorName = Attributes->EditorName;
        if (Fields & cVFS_FieldModified) node->Modified = Attributes->Modified;
        return 1;
    }

    QString FConnectionString;
    TContainer& FContainer;
};

// Walks a copy of the matches taken by FindFirst, so entries created or deleted meanwhile do not
// disturb a running search.
class TFakeSearch : public TVFSSearchBase<IFakeSearch> {
public:
    TFakeSearch(IVirtualFileSystem* AOwner, std::vector<TNode> AFound)
        : TVFSSearchBase(AOwner)
        , FFound(std::move(AFound)) {}
    bool Next(TVFS_SearchRec& ARec) override {
        if (FIndex >= FFound.size()) return false;
        const TNode& node = FFound[FIndex++];
        ARec.Name = node.Name;
        ARec.Attr = node.Folder ? cVFS_AttrFolder : 0;
        ARec.Size = node.Data.size();
        ARec.Time = node.Modified;
        return true;
    }

private:
    std::vector<TNode> FFound;
    size_t FIndex = 0;
};

int32_t TFakeFileSystem::FindFirst(const char* Path, int32_t Attr, TVFS_SearchRec* SearchRec) noexcept {
    Count("FindFirst");
    if (!SearchRec) return cNoMoreFiles;
    // Lowering the pattern along with the path lets it match the lower-case keys:
    // "Drive:\Docs\*.SCH" becomes "docs\*.sch", with folder "docs" and, from position 5 on, the
    // pattern "*.sch".
    const QString inner = Key(Inner(Path));
    const QString folder = ParentKey(inner);
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(inner.mid(folder.isEmpty() ? 0 : folder.size() + 1)));
    std::vector<TNode> found;
    // Comparing parents keeps the search to direct children, in key order. Files match whatever
    // Attr says; folders need the folder bit.
    for (const auto& [key, node] : FContainer.Nodes)
        if (ParentKey(key) == folder &&
            pattern.match(key.mid(folder.isEmpty() ? 0 : folder.size() + 1)).hasMatch() &&
            (!node.Folder || (Attr & cVFS_AttrFolder)))
            found.push_back(node);
    auto search = InterfacePtr<IFakeSearch>(new TFakeSearch(this, std::move(found)));
    SearchRec->FindHandle = search;
    // The first match is delivered here, so FindNext goes on with the second. The handle is set
    // even when nothing matched, and FindClose releases it.
    return search->Next(*SearchRec) ? 0 : cNoMoreFiles;
}

// A design database is served only while its ".files" folder exists on disk; a ".fakevfs" name
// needs nothing beforehand.
bool Serves(const char* AConnectionString) {
    if (!AConnectionString) return false;
    const QString text = QString::fromUtf8(AConnectionString);
    return text.endsWith(QStringLiteral(".fakevfs"), Qt::CaseInsensitive) ||
           (text.startsWith(QLatin1String(cDesignDatabasePrefix)) &&
            QFileInfo(text.mid(int(qstrlen(cDesignDatabasePrefix))) + QStringLiteral(".files")).isDir());
}

} // namespace

RACKMERE_EXPORT LongBool VFSIsValidConnectionStringFunc(const char* ConnectionString) {
    return Serves(ConnectionString) ? -1 : 0;
}

RACKMERE_EXPORT void VirtualFileSystemFactory(IVirtualFileSystem** FileSystem, const char* ConnectionString) {
    if (!FileSystem) return;
    *FileSystem = nullptr;
    if (!Serves(ConnectionString)) return;
    // Detach passes the reference on to the caller, who has to release it; a refused connection
    // string leaves null there.
    auto fs = InterfacePtr<IVirtualFileSystem>(new TFakeFileSystem(QString::fromUtf8(ConnectionString)));
    *FileSystem = fs.Detach();
}

RACKMERE_EXPORT LongBool CreateVirtualFileSystemFunc(const char* ConnectionString) {
    if (!Serves(ConnectionString)) return 0;
    // The lookup itself creates a missing container and leaves an existing one as it is. A design
    // database's files are read later, when a file system is made for it.
    Containers()[QString::fromUtf8(ConnectionString).toLower()];
    return -1;
}

// How often an operation was called on any container of this provider.
RACKMERE_EXPORT int32_t FakeVfsProvider_CallCount(const char* Operation) {
    // An operation not called so far answers 0. Names must match the counted ones exactly,
    // including case.
    return Calls().value(QString::fromUtf8(Operation ? Operation : ""));
}
