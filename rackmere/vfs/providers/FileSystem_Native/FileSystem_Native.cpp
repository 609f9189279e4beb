// The default file-system provider: every path outside a mapped drive is a file or
// folder of the local file system. Paths arrive as the host writes them ("\" or "/");
// a path with a one-letter drive names no Linux file and is refused. Deleted entries
// that are recycled go to a recycle bin under the settings root, from which they can be
// restored to where they were.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ComStream.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "platform/SettingsRoot.h"
#include "platform/WholeFile.h"
#include "rtl/binding/VFS_FileSystemInterface.h"

namespace {

constexpr int32_t cNoMoreFiles = 18;
constexpr int32_t cAttrHidden = 0x02;

QString NativeName(const char* APath) {
    return VFS_NativeFileName(QString::fromUtf8(APath ? APath : ""));
}

// The time of modification is local time, which costs a look at the time zone: it is filled
// only when the caller asks for it (AFields), as existence and folder questions do not.
void FillAttributes(const QFileInfo& AInfo, TVFS_FileAttributes& AAttributes,
                    int64_t AFields = cVFS_FieldAll) {
    AAttributes.Name = AInfo.fileName().left(cVFS_NameLength);
    AAttributes.Attr = AInfo.isDir() ? cVFS_AttrFolder : 0;
    AAttributes.Size = AInfo.isDir() ? 0 : AInfo.size();
    if (AFields & cVFS_FieldModified) AAttributes.Modified = TDateTime::FromQDateTime(AInfo.lastModified());
    if (AInfo.isDir()) AAttributes.EditorName = QStringLiteral("Folder");
}

// What one status read of an entry tells, the link followed: none when the entry is not there
// or is a link to nothing. A QFileInfo asks the same of the system but costs several times
// as much, and file ages and existence are asked for every file a project opens.
struct TEntryStatus {
    bool Folder = false;
    int64_t Size = 0;
    int64_t ModifiedMSecs = 0;
};

// ANative: the name in UTF-8, as QFile::encodeName makes it here.
std::optional<TEntryStatus> StatusOf(const QByteArray& ANative) {
    struct stat st {};
    if (::stat(ANative.constData(), &st) != 0) return std::nullopt;
    TEntryStatus status;
    status.Folder = S_ISDIR(st.st_mode);
    status.Size = status.Folder ? 0 : int64_t(st.st_size);
    status.ModifiedMSecs = int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return status;
}

// The last part of the path, as QFileInfo::fileName() tells it.
QString EntryName(const QString& AName) {
    return AName.mid(AName.lastIndexOf(u'/') + 1);
}

// The host's path as the system names it, in UTF-8 (as NativeName(APath).toUtf8()): the
// host's own bytes when they need no change, without a round trip through a QString.
QByteArray NativeBytes(const char* APath) {
    const char* path = APath ? APath : "";
    const bool plain = uint8_t(path[0]) < 0x80 && !(path[0] && path[1] == ':') && !std::strchr(path, '\\');
    // The host's bytes live while the call does: they are read in place.
    return plain ? QByteArray::fromRawData(path, qsizetype(std::strlen(path))) : NativeName(APath).toUtf8();
}

void FillAttributes(const QByteArray& ANative, const TEntryStatus& AStatus, TVFS_FileAttributes& AAttributes,
                    int64_t AFields) {
    // An existence or folder question (the kind and size alone) needs no name: every file a
    // project names is asked so.
    if (AFields & ~(cVFS_FieldAttr | cVFS_FieldSize))
        AAttributes.Name = QString::fromUtf8(QByteArrayView(ANative).sliced(ANative.lastIndexOf('/') + 1))
                               .left(cVFS_NameLength);
    AAttributes.Attr = AStatus.Folder ? cVFS_AttrFolder : 0;
    AAttributes.Size = AStatus.Size;
    if (AFields & cVFS_FieldModified) AAttributes.Modified = TDateTime::FromUnixMSecs(AStatus.ModifiedMSecs);
    if (AStatus.Folder) AAttributes.EditorName = QStringLiteral("Folder");
}

bool MoveEntry(const QString& AFrom, const QString& ATo) {
    if (QDir().rename(AFrom, ATo)) return true;
    // Another device: copy, then remove the original.
    const QFileInfo from(AFrom);
    if (!from.isDir()) return QFile::copy(AFrom, ATo) && QFile::remove(AFrom);
    if (!QDir().mkpath(ATo)) return false;
    const QDir source(AFrom);
    for (const QString& name :
         source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (!MoveEntry(source.filePath(name), ATo + u'/' + name)) return false;
    return QDir(AFrom).removeRecursively();
}

QString RecycleBin() {
    return SettingsRoot() + QStringLiteral("/VFS Recycle Bin");
}

class TNativeFileSystem : public TInterfacedObject<IVirtualFileSystem> {
public:
    int32_t CreateEntry(const char* Path, TVFS_FileAttributes* Attributes) noexcept override {
        const QString name = NativeName(Path);
        if (name.isEmpty() || !Attributes) return 0;
        const QFileInfo info(name);
        bool ok;
        if (Attributes->Attr & cVFS_AttrFolder) {
            ok = info.isDir() || QDir().mkdir(name);
        } else {
            QFile file(name);
            ok = info.isFile() || (!info.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        }
        Attributes->CreateResult = ok ? 0 : -1;
        return ok;
    }

    int32_t RecycleEntry(const char* Path) noexcept override {
        const QString name = NativeName(Path);
        const QFileInfo info(name);
        if (name.isEmpty() || !info.exists()) return 0;
        const QDir bin(RecycleBin());
        if (!bin.mkpath(QStringLiteral("."))) return 0;
        int n = 1;
        while (bin.exists(QString::number(n)))
            ++n;
        const QString slot = bin.filePath(QString::number(n));
        QFile origin(slot + QStringLiteral(".origin"));
        if (!bin.mkdir(QString::number(n)) || !origin.open(QIODevice::WriteOnly)) return 0;
        origin.write(info.absoluteFilePath().toUtf8());
        origin.close();
        if (MoveEntry(info.absoluteFilePath(), slot + u'/' + info.fileName())) return 1;
        origin.remove();
        QDir(slot).removeRecursively();
        return 0;
    }

    int32_t DeleteEntry(const char* Path) noexcept override {
        const QString name = NativeName(Path);
        const QFileInfo info(name);
        if (name.isEmpty() || !info.exists()) return 0;
        return info.isDir() && !info.isSymLink() ? QDir(name).removeRecursively() : QFile::remove(name);
    }

    int32_t FindClose(TVFS_SearchRec* SearchRec) noexcept override {
        if (SearchRec) SearchRec->FindHandle.Reset();
        return 0;
    }

    int32_t FindFirst(const char* Path, int32_t Attr, TVFS_SearchRec* SearchRec) noexcept override;

    int32_t FindNext(TVFS_SearchRec* SearchRec) noexcept override {
        InterfacePtr<INativeSearch> search;
        if (!SearchRec || !Supports(SearchRec->FindHandle, search)) return cNoMoreFiles;
        return search->Next(*SearchRec) ? 0 : cNoMoreFiles;
    }

    int32_t GetAttributes(const char* Path, TVFS_FileAttributes* Attributes,
                          int64_t Fields) noexcept override {
        const QByteArray native = NativeBytes(Path);
        if (native.isEmpty() || !Attributes) return 0;
        const std::optional<TEntryStatus> status = StatusOf(native);
        if (!status) return 0;
        FillAttributes(native, *status, *Attributes, Fields);
        return 1;
    }

    int32_t GetTypeName(char* Buffer, int32_t Capacity) noexcept override {
        return ApiTextToBuffer(QStringLiteral("OSFS"), Buffer, Capacity);
    }
    int32_t GetExternalPath(char* Buffer, int32_t Capacity) noexcept override {
        return ApiTextToBuffer(QString(), Buffer, Capacity);
    }
    int32_t GetConnectionString(char* Buffer, int32_t Capacity) noexcept override {
        return ApiTextToBuffer(QString(), Buffer, Capacity);
    }

    int32_t LoadContent(const char* Path, IStream* Stream) noexcept override {
        const QString name = NativeName(Path);
        if (name.isEmpty() || !Stream) return 0;
        // Whole or not at all: a pipe or device of the name is refused, never waited on or
        // read without end, and a read error is no content.
        QByteArray bytes;
        QString error;
        if (!ReadWholeFile(name, bytes, error)) return 0;
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 16) {
            const uint32_t size = static_cast<uint32_t>(std::min<qsizetype>(1 << 16, bytes.size() - at));
            uint32_t written = 0;
            if (Failed(Stream->Write(bytes.constData() + at, size, &written)) || written != size) return 0;
        }
        return 1;
    }

    int32_t Exists(const char* Path) noexcept override {
        const QString name = NativeName(Path);
        return !name.isEmpty() && QFileInfo::exists(name);
    }

    int32_t RenameEntry(const char* OldPath, const char* NewPath) noexcept override {
        const QString from = NativeName(OldPath);
        QString to = NativeName(NewPath);
        if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from) || QFileInfo::exists(to)) return 0;
        // A bare name renames within the entry's folder.
        if (!to.contains(u'/')) to = QFileInfo(from).dir().filePath(to);
        return QDir().rename(from, to);
    }

    int32_t GetShortcutInfo(const char*, char* TargetPath, int32_t TargetPathCapacity, char* TargetOffset,
                            int32_t TargetOffsetCapacity) noexcept override {
        ApiTextToBuffer(QString(), TargetPath, TargetPathCapacity);
        ApiTextToBuffer(QString(), TargetOffset, TargetOffsetCapacity);
        return 0; // no shortcuts on the local file system
    }

    int32_t RestoreFromRecycleBin(const char* Path, char* Buffer, int32_t Capacity) noexcept override {
        const QString name = NativeName(Path);
        ApiTextToBuffer(QString(), Buffer, Capacity);
        if (name.isEmpty()) return 0;
        const QString wanted = QFileInfo(name).absoluteFilePath();
        const QDir bin(RecycleBin());
        int newest = 0;
        for (const QString& origin : bin.entryList({QStringLiteral("*.origin")}, QDir::Files)) {
            QFile file(bin.filePath(origin));
            const int n = origin.chopped(7).toInt();
            if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == wanted && n > newest)
                newest = n;
        }
        if (newest == 0 || QFileInfo::exists(wanted)) return 0;
        const QString slot = bin.filePath(QString::number(newest));
        if (!MoveEntry(slot + u'/' + QFileInfo(wanted).fileName(), wanted)) return 0;
        QFile::remove(slot + QStringLiteral(".origin"));
        QDir(slot).removeRecursively();
        return ApiTextToBuffer(wanted, Buffer, Capacity) >= 0;
    }

    // Written to a new file beside the old one that replaces it only when complete. A file
    // whose folder takes no new file is not saved at all: writing it in place would leave
    // it cut short by a failure or a kill half-way.
    int32_t SaveContent(const char* Path, IStream* Stream) noexcept override {
        const QString name = NativeName(Path);
        if (name.isEmpty() || !Stream || QFileInfo(name).isDir()) return 0;
        try {
            TAtomicFile file(name);
            QByteArray chunk(1 << 16, '\0');
            for (;;) {
                uint32_t read = 0;
                if (Failed(Stream->Read(chunk.data(), static_cast<uint32_t>(chunk.size()), &read)))
                    throw EAtomicSaveError(
                        QStringLiteral("Cannot save %1: its content cannot be read").arg(name));
                if (read == 0) break;
                file.Write(chunk.constData(), read);
            }
            file.Commit();
            return 1;
        } catch (const std::exception& e) {
            // The caller only learns that the save failed; the reason goes to the log.
            qWarning("FileSystem_Native: %s", e.what());
        } catch (...) {}
        return 0;
    }

    int32_t SetAttributes(const char* Path, TVFS_FileAttributes* Attributes,
                          int64_t Fields) noexcept override {
        const QString name = NativeName(Path);
        if (name.isEmpty() || !Attributes || !QFileInfo::exists(name)) return 0;
        if (Fields & cVFS_FieldModified) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly) ||
                !file.setFileTime(Attributes->Modified.ToQDateTime(), QFileDevice::FileModificationTime))
                return 0;
        }
        // Editor names, descriptions and attribute bits have no place on the local file system.
        return 1;
    }
};

class TNativeSearch : public TVFSSearchBase<INativeSearch> {
public:
    TNativeSearch(IVirtualFileSystem* AOwner, QFileInfoList AEntries)
        : TVFSSearchBase(AOwner)
        , FEntries(std::move(AEntries)) {}
    // The one entry of a plain name, read already.
    TNativeSearch(IVirtualFileSystem* AOwner, const TVFS_SearchRec& AFound)
        : TVFSSearchBase(AOwner)
        , FFound(AFound) {}

    bool Next(TVFS_SearchRec& ARec) override {
        if (FFound) {
            ARec.Name = FFound->Name;
            ARec.Attr = FFound->Attr;
            ARec.Size = FFound->Size;
            ARec.Time = FFound->Time;
            FFound.reset();
            return true;
        }
        if (FIndex >= FEntries.size()) return false;
        const QFileInfo& info = FEntries[FIndex++];
        TVFS_FileAttributes attributes;
        FillAttributes(info, attributes);
        ARec.Name = info.fileName();
        ARec.Attr = attributes.Attr | (info.isHidden() ? cAttrHidden : 0);
        ARec.Size = attributes.Size;
        ARec.Time = attributes.Modified;
        return true;
    }

private:
    QFileInfoList FEntries;
    qsizetype FIndex = 0;
    std::optional<TVFS_SearchRec> FFound;
};

// Whether a name is a pattern for the folder's listing rather than one entry's name.
bool HasWildcards(const QString& Name) {
    return Name.contains(u'*') || Name.contains(u'?') || Name.contains(u'[');
}

// The one entry a plain name finds, under the filters a listing would apply: a file age or an
// existence check asks for one file, and listing its folder through a compiled pattern costs
// as much as the folder is large.
QFileInfoList ExactEntry(const QFileInfo& Entry, QDir::Filters Filters) {
    const QString name = Entry.fileName();
    if (name.isEmpty() || name == u"." || name == u"..") return {};
    // What the entry is is asked first: the one status read then also tells that it is there.
    const bool folder = Entry.isDir();
    // A dangling link is listed as a system entry.
    if (!Entry.exists() && !(Entry.isSymLink() && (Filters & QDir::System))) return {};
    if (folder && !(Filters & QDir::Dirs)) return {};
    if (Entry.isHidden() && !(Filters & QDir::Hidden)) return {};
    return {Entry};
}

int32_t TNativeFileSystem::FindFirst(const char* Path, int32_t Attr, TVFS_SearchRec* SearchRec) noexcept {
    if (!SearchRec) return cNoMoreFiles;
    SearchRec->FindHandle.Reset();
    const QString name = NativeName(Path);
    if (name.isEmpty()) return cNoMoreFiles;
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot | QDir::System | QDir::CaseSensitive;
    if (Attr & cVFS_AttrFolder) filters |= QDir::Dirs;
    if (Attr & cAttrHidden) filters |= QDir::Hidden;
    const QString entry = EntryName(name);
    if (!HasWildcards(entry))
        if (const std::optional<TEntryStatus> status = StatusOf(NativeBytes(Path))) {
            // A plain name of an entry that is there: one status read tells all a search
            // record holds. Others (a link to nothing among them) go the long way below.
            const bool hidden = entry.startsWith(u'.');
            if (entry.isEmpty() || entry == u"." || entry == u".." ||
                (status->Folder && !(filters & QDir::Dirs)) || (hidden && !(filters & QDir::Hidden)))
                return cNoMoreFiles;
            TVFS_SearchRec found;
            found.Name = entry;
            found.Attr = (status->Folder ? cVFS_AttrFolder : 0) | (hidden ? cAttrHidden : 0);
            found.Size = status->Size;
            found.Time = TDateTime::FromUnixMSecs(status->ModifiedMSecs);
            auto search = InterfacePtr<INativeSearch>(new TNativeSearch(this, found));
            SearchRec->FindHandle = search;
            return search->Next(*SearchRec) ? 0 : cNoMoreFiles;
        }
    const QFileInfo pattern(name);
    const QFileInfoList entries =
        HasWildcards(pattern.fileName())
            ? QDir(pattern.path()).entryInfoList({pattern.fileName()}, filters, QDir::Name | QDir::DirsFirst)
            : ExactEntry(pattern, filters);
    auto search = InterfacePtr<INativeSearch>(new TNativeSearch(this, entries));
    SearchRec->FindHandle = search;
    return search->Next(*SearchRec) ? 0 : cNoMoreFiles;
}

} // namespace

// The default provider is never chosen by a connection string.
RACKMERE_EXPORT LongBool VFSIsValidConnectionStringFunc(const char*) noexcept {
    return 0;
}

// A provider that cannot be made answers none; why goes to the safecall hook.
RACKMERE_EXPORT void VirtualFileSystemFactory(IVirtualFileSystem** FileSystem, const char*) noexcept {
    SafecallInvoke(
        E_UNEXPECTED, [&] { *FileSystem = InterfacePtr<IVirtualFileSystem>(new TNativeFileSystem).Detach(); },
        FileSystem);
}
