#include "atlasdesk/projects/StoredPaths.h"

#include <optional>
#include <unordered_map>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>

#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_NativePath.h"
#include "rtl/files/Rt_RelativePath.h"

namespace atlasdesk {

namespace {

QString Slashed(const QString& Path) {
    return QString(Path).replace(u'\\', u'/');
}

bool IsAbsoluteText(const QString& Text) {
    return Text.startsWith(u'/') || Text.startsWith(u'\\') || (Text.size() > 1 && Text[1] == u':');
}

// Not noexcept, so that the set keeps each entry's hash rather than hashing the long paths
// again as it grows. Seeded: Qt hashes a long text without a seed the slow way.
struct TPathHash {
    static constexpr size_t cSeed = 0x9e3779b97f4a7c15u;
    size_t operator()(const QString& Path) const { return qHash(Path, cSeed); }
};

// A file read by ReadStoredFileAhead, until the load that reads it next takes it.
struct TReadAhead {
    QString Path;
    QByteArray Bytes;
    int64_t ModifiedMSecs = 0;
};

// What the outermost TStoredFileScope has learnt: the files found (each with whether a status
// read of a name the host answers from its own file system found it), which of the host's
// file-system routines are bound (the binding stays as it is while projects are read), and
// the one file read ahead.
struct TStoredFileMemory {
    std::unordered_map<QString, bool, TPathHash> Found;
    std::optional<bool> ExistsBound, ExpandBound;
    std::optional<TReadAhead> ReadAhead;
};

// None outside a scope.
std::optional<TStoredFileMemory>& Memory() {
    static std::optional<TStoredFileMemory> memory;
    return memory;
}

bool Bound(const char* Name, std::optional<bool> TStoredFileMemory::*Known) {
    std::optional<TStoredFileMemory>& memory = Memory();
    if (!memory) return VfsApiProcedureBound(Name);
    std::optional<bool>& known = (*memory).*Known;
    if (!known) known = VfsApiProcedureBound(Name);
    return *known;
}

// OnDisk tells whether the answer came from a status read of a name that the host answers
// from its own file system.
bool AskFileExists(const QString& Path, bool& OnDisk) {
    OnDisk = false;
    if (Bound("VFSAPI_VFS_FileExists", &TStoredFileMemory::ExistsBound)) {
        // A name that the host answers from its own file system is asked of the system here,
        // as the host asks it: one status read, any entry but a folder counting as a file. The
        // host's layers cost a good part of each such question, and a load asks one for every
        // document. The host's result code is left cleared, as asking the host leaves it.
        if (VFS_FileAgeIsStatusTime(Path)) {
            struct stat status {};
            const bool exists =
                ::stat(TNativePath(Path).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
            VFS_IOResult();
            OnDisk = true;
            return exists;
        }
        VFS_IOResult();
        const bool exists = VFS_FileExists(Path);
        VFS_IOResult();
        return exists;
    }
    return QFileInfo(Path).isFile();
}

// The path a stored text names, as written: text alone.
QString StoredPathAsWritten(const QString& BaseFile, const QString& Text) {
    QString path;
    // With a host, the path is expanded as the host expands it; that is text alone, the same
    // routine, so it runs here rather than through the host for each stored path.
    if (Bound("VFSAPI_VFS_ExpandRelativePath", &TStoredFileMemory::ExpandBound))
        path = ExpandRelativePathText(BaseFile, Text);
    if (path.isEmpty()) {
        const QString text = Slashed(Text);
        path = CleanStoredPath(IsAbsoluteText(Text) ? text : StoredPathFolder(BaseFile) + text);
    }
    return path;
}

// The path as written when the file is there, else the file that differs from it only in
// letter case, else the path as written.
QString FoundStoredPath(const QString& Path, bool& Exists) {
    if (StoredFileExists(Path)) {
        Exists = true;
        return Path;
    }
    const QString found = FindFileIgnoringCase(Path);
    if (found.isEmpty()) return Path;
    Exists = StoredFileExists(found);
    return found;
}

} // namespace

QString CleanStoredPath(const QString& Path) {
    QString path = QDir::cleanPath(QString(Path).replace(u'\\', u'/'));
    // The root's parent is the root, where the cleaning keeps the "..".
    qsizetype up = 0;
    while (path.size() >= up + 3 && path[up] == u'/' && path[up + 1] == u'.' && path[up + 2] == u'.' &&
           (path.size() == up + 3 || path[up + 3] == u'/'))
        up += 3;
    if (up == 0) return path;
    return path.size() == up ? QStringLiteral("/") : path.mid(up);
}

QString StoredPathFolder(const QString& BaseFile) {
    if (BaseFile.isEmpty()) return QString();
    const QString base = Slashed(BaseFile);
    const qsizetype slash = base.lastIndexOf(u'/');
    return slash < 0 ? QString() : base.left(slash + 1);
}

QString StoredFileName(const QString& Path) {
    // One walk back to the last separator of either kind.
    qsizetype start = Path.size();
    while (start > 0 && Path[start - 1] != u'/' && Path[start - 1] != u'\\')
        --start;
    return Path.mid(start);
}

bool StoredFileExists(const QString& Path) {
    if (Path.isEmpty()) return false;
    std::optional<TStoredFileMemory>& memory = Memory();
    bool onDisk = false;
    if (!memory) return AskFileExists(Path, onDisk);
    // Looked up and entered with one hash of the path: an entry that was already there leaves
    // the size as it was, and one made for a file that is missing goes again. The entry stays
    // where it is while others are added.
    auto& found = memory->Found;
    const auto [entry, added] = found.try_emplace(Path, false);
    if (!added) return true;
    bool& entryOnDisk = entry->second;
    bool exists = false;
    try {
        exists = AskFileExists(Path, onDisk);
    } catch (...) {
        // Not asked to the end: not known to be there. By the path, as the host may have
        // asked after other files meanwhile.
        found.erase(Path);
        throw;
    }
    if (!exists)
        found.erase(Path);
    else
        entryOnDisk = onDisk;
    return exists;
}

bool StoredFileFound(const QString& Path) {
    const std::optional<TStoredFileMemory>& memory = Memory();
    return memory && memory->Found.count(Path) != 0;
}

bool StoredFileFoundOnDisk(const QString& Path) {
    const std::optional<TStoredFileMemory>& memory = Memory();
    if (!memory) return false;
    const auto found = memory->Found.find(Path);
    return found != memory->Found.end() && found->second;
}

TStoredFileScope::TStoredFileScope() {
    std::optional<TStoredFileMemory>& memory = Memory();
    if (memory) return;
    // Grown as files are found: the set keeps each path's hash, so growing it hashes none
    // again, while room made up front is cleared at the start and the end of every load.
    memory.emplace();
    FOuter = true;
}

TStoredFileScope::~TStoredFileScope() {
    if (FOuter) Memory().reset();
}

QString ExpandStoredPath(const QString& BaseFile, const QString& Text) {
    bool exists = false;
    return ExpandStoredPath(BaseFile, Text, exists);
}

QString ExpandStoredPath(const QString& BaseFile, const QString& Text, bool& Exists) {
    Exists = false;
    if (Text.isEmpty()) return QString();
    if (Text.startsWith(QStringLiteral("\\\\"))) {
        Exists = StoredFileExists(Text);
        return Text;
    }
    return FoundStoredPath(StoredPathAsWritten(BaseFile, Text), Exists);
}

QString ExpandStoredPathToRead(const QString& BaseFile, const QString& Text, bool& Exists) {
    Exists = false;
    if (Text.isEmpty() || Text.startsWith(QStringLiteral("\\\\")))
        return ExpandStoredPath(BaseFile, Text, Exists);
    const QString path = StoredPathAsWritten(BaseFile, Text);
    if (ReadStoredFileAhead(path)) {
        Exists = true;
        return path;
    }
    return FoundStoredPath(path, Exists);
}

bool ReadStoredFileAhead(const QString& Path) {
    std::optional<TStoredFileMemory>& memory = Memory();
    // Only where the host would find the file on the disk as the read finds it there.
    if (!memory || Path.isEmpty() || !Bound("VFSAPI_VFS_FileExists", &TStoredFileMemory::ExistsBound) ||
        !VFS_FileAgeIsStatusTime(Path))
        return false;
    memory->ReadAhead.reset();
    TReadAhead read{Path, {}, 0};
    QString error;
    if (!ReadWholeFile(Path, read.Bytes, error, read.ModifiedMSecs)) return false;
    memory->Found.insert_or_assign(Path, true);
    memory->ReadAhead = std::move(read);
    return true;
}

bool TakeStoredFileRead(const QString& Path, QByteArray& Bytes, int64_t& ModifiedMSecs) {
    std::optional<TStoredFileMemory>& memory = Memory();
    if (!memory || !memory->ReadAhead) return false;
    // Only the next read may take it: a file read later is read afresh.
    TReadAhead read = std::move(*memory->ReadAhead);
    memory->ReadAhead.reset();
    if (read.Path != Path) return false;
    Bytes = std::move(read.Bytes);
    ModifiedMSecs = read.ModifiedMSecs;
    return true;
}

namespace {

// The number of the first line that does not read as a section or a setting; -1 when all do.
qsizetype FirstUnreadLine(const QStringList& Lines) {
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString line = Lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') ? line.endsWith(u']') : line.contains(u'=')) continue;
        return i;
    }
    return -1;
}

} // namespace

QString UnreadSettingsText(const QString& Text) {
    const QStringList lines = Text.split(u'\n');
    const qsizetype i = FirstUnreadLine(lines);
    if (i < 0) return QString();
    return QStringLiteral("line %1 (\"%2\") and what follows it").arg(i + 1).arg(lines[i].trimmed().left(60));
}

bool IsUnreadFromTheStart(const QString& Text) {
    const QStringList lines = Text.split(u'\n');
    const qsizetype unread = FirstUnreadLine(lines);
    if (unread < 0) return false;
    for (qsizetype i = 0; i < unread; ++i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty() && !line.startsWith(u';') && !line.startsWith(u'#')) return false;
    }
    return true;
}

bool ConfirmSaveOverUnreadFile(const QString& Path) {
    return ShowDialogWithCaption(QStringLiteral("Confirm"),
                                 QStringLiteral("%1 could not be read whole when it was opened: saving it "
                                                "writes only what was read. Save over it?")
                                     .arg(StoredFileName(Path)),
                                 mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

QString MakeStoredPath(const QString& BaseFile, const QString& Path) {
    if (Path.isEmpty()) return QString();
    QString relative;
    if (VfsApiProcedureBound("VFSAPI_VFS_ExtractRelativePath"))
        relative = VFS_ExtractRelativePath(BaseFile, Path);
    if (relative.isEmpty()) {
        const QString folder = StoredPathFolder(BaseFile);
        if (folder.isEmpty()) return Path;
        relative = QDir(folder).relativeFilePath(Slashed(Path));
        // Only the root in common: the path is kept whole.
        if (relative.count(QStringLiteral("../")) >= folder.count(u'/') - 1) return Path;
    }
    if (IsAbsoluteText(relative)) return relative;
    return relative.replace(u'/', u'\\');
}

} // namespace atlasdesk
