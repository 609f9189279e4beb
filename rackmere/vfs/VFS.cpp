/*
 * Turns path texts into calls on virtual file systems, and keeps file contents in memory between
 * opening and closing. Operations on named entries go through Begin, which clears the shared I/O
 * result and resolves the path to a file system; failures then show in the return value, the I/O
 * result or both. File records and streams load a whole file when opened, work on that copy and
 * hand it back to the provider when closed or destroyed, if it was changed and the mode writes.
 * Text-file variables are a buffered layer over the records, and the copier works with two file
 * systems, recursing for folders. Open records and streams live in process-wide maps under ids, so
 * an open must be matched by a close.
 */
#include "rackmere/vfs/VFS.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/AtomicFile.h"
#include "platform/ComStream.h"
#include "platform/WholeFile.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "rtl/files/Rt_RelativePath.h"

namespace rackmere {

namespace {

bool IsSep(QChar c) {
    return c == u'\\' || c == u'/';
}
bool IsSepOrColon(QChar c) {
    return IsSep(c) || c == u':';
}

// A colon counts as a delimiter, so "C:a.txt" splits after the colon. Without a delimiter the
// result is -1, and callers that add 1 then get 0: an empty path part and the whole text as the
// name.
qsizetype LastDelimiter(const QString& APath) {
    for (qsizetype i = APath.size() - 1; i >= 0; --i)
        if (IsSepOrColon(APath[i])) return i;
    return -1;
}

// Takes off a single separator only; a lone "\" becomes empty.
QString WithoutTrailingSep(const QString& APath) {
    return !APath.isEmpty() && IsSep(APath.back()) ? APath.left(APath.size() - 1) : APath;
}

// The separator a path is written with: "/" for a Linux path, "\" otherwise.
QChar SeparatorOf(const QString& APath) {
    // A path needs a "/" and neither a "\" nor a colon to count as a Linux path. "C:/a" and a bare
    // name such as "a" both get "\".
    return APath.contains(u'/') && !APath.contains(u'\\') && !APath.contains(u':') ? QChar(u'/')
                                                                                   : QChar(u'\\');
}

// An empty path stays empty: a separator added to it would turn "no folder" into the root.
QString WithTrailingSep(const QString& APath) {
    if (APath.isEmpty() || IsSep(APath.back())) return APath;
    return APath + SeparatorOf(APath);
}

// Paths compared as the file systems compare them: drive names ignore case, Linux file
// names do not.
QString PathKey(const QString& APath) {
    // Both separators become "\" and only the part before the colon is lowered: "Rack:/Lib/A"
    // gives "rack:\Lib\A". The key is for comparing, not for opening a file.
    QString key = APath;
    key.replace(u'/', u'\\');
    const qsizetype colon = key.indexOf(u':');
    if (colon > 0) key = key.left(colon).toLower() + key.mid(colon);
    return key;
}

// The result owns the bytes. constData() of a temporary lasts until the end of the full
// expression, so callers that need the pointer longer keep the array in a variable.
QByteArray Utf8(const QString& S) {
    return S.toUtf8();
}

// Leaves an earlier I/O result alone, unlike Begin. The copier resolves two paths in a row with it
// and looks at the I/O result once afterwards.
InterfacePtr<IVirtualFileSystem> ResolveQuietly(const QString& APath) {
    TVFSDriveManager* drives = VFS_DriveManager();
    if (!drives) {
        VFS_SetIOResult(cVFS_IOError);
        return nullptr;
    }
    return drives->Resolve(APath);
}

// Clears the I/O result and resolves; none sets it to 2.
InterfacePtr<IVirtualFileSystem> Begin(const QString& APath) {
    VFS_ClearIOResult();
    return ResolveQuietly(APath);
}

// The attribute bits are returned even when the provider reports failure; a caller to whom the
// difference matters must look at AOk.
int32_t Attributes(IVirtualFileSystem* fs, const QString& APath, int64_t AFields,
                   TVFS_FileAttributes& AResult, bool& AOk) {
    AOk = fs->GetAttributes(Utf8(APath).constData(), &AResult, AFields) != 0;
    return AResult.Attr;
}

bool IsFolderOn(IVirtualFileSystem* fs, const QString& APath) {
    TVFS_FileAttributes attributes;
    bool ok = false;
    return (Attributes(fs, APath, cVFS_FieldAttr, attributes, ok) & cVFS_AttrFolder) != 0;
}

// Whatever the stream held is dropped before loading, also when the load then fails. The provider
// writes through the adapter and so moves the position; it is set back to 0 so that the first read
// starts at the first byte.
bool LoadInto(IVirtualFileSystem* fs, const QString& APath, TMemoryStream& AContent) {
    AContent.Clear();
    InterfacePtr<IStream> adapter(new TStreamAdapter(&AContent));
    const bool ok = fs->LoadContent(Utf8(APath).constData(), adapter.Get()) != 0;
    AContent.SetPosition(0);
    return ok;
}

// Rewinds first because the position is wherever the last read or write left it, and a save from
// there would lose the bytes before it. The caller's position is not restored.
bool SaveFrom(IVirtualFileSystem* fs, const QString& APath, TMemoryStream& AContent) {
    AContent.SetPosition(0);
    InterfacePtr<IStream> adapter(new TStreamAdapter(&AContent));
    return fs->SaveContent(Utf8(APath).constData(), adapter.Get()) != 0;
}

} // namespace

// ---- Path texts ------------------------------------------------------------------

QString VFS_ExtractFileDrive(const QString& APath) {
    // The drive comes without its colon: "C:\a" gives "C". It ends at the first colon, and a path
    // without one has an empty drive.
    const qsizetype colon = APath.indexOf(u':');
    return colon < 0 ? QString() : APath.left(colon);
}

// The last delimiter stays on the path: "C:\a\b.txt" gives "C:\a\", and "b.txt" gives an empty
// text.
QString VFS_ExtractFilePath(const QString& APath) {
    return APath.left(LastDelimiter(APath) + 1);
}

// Drops the last separator unless it is what makes the path a root. "C:\a\b" gives "C:\a", but
// "C:\b" gives "C:\" because a colon stands before the separator, and "\b" gives "\".
QString VFS_ExtractFileDir(const QString& APath) {
    const qsizetype i = LastDelimiter(APath);
    if (i > 0 && IsSep(APath[i]) && !IsSepOrColon(APath[i - 1])) return APath.left(i);
    return APath.left(i + 1);
}

QString VFS_ExtractFileName(const QString& APath) {
    return APath.mid(LastDelimiter(APath) + 1);
}

QString VFS_ExtractFileExt(const QString& APath) {
    return VFS_ExtractFileExtView(APath).toString();
}

// The extension includes its dot. A dot before the last delimiter belongs to a folder, so
// "C:\a.b\c" has no extension. The view points into APath and must not outlive that string;
// VFS_ExtractFileExt returns a copy instead.
QStringView VFS_ExtractFileExtView(const QString& APath) {
    const qsizetype dot = APath.lastIndexOf(u'.');
    return dot > LastDelimiter(APath) ? QStringView(APath).sliced(dot) : QStringView();
}

// Splits a path so that VFS_MakePath can join it again. "C:\a\b\c.txt" gives drive "C", folder
// "a\b" and file "c.txt"; the colon and one leading separator belong to no part. With a trailing
// separator the file is empty: "C:\a\" gives folder "a".
TVFSPathParts VFS_ProcessPath(const QString& APath) {
    TVFSPathParts parts;
    parts.Drive = VFS_ExtractFileDrive(APath);
    QString rest = APath.mid(parts.Drive.size());
    if (rest.startsWith(u':')) rest.remove(0, 1);
    if (!rest.isEmpty() && IsSep(rest[0])) rest.remove(0, 1);
    parts.Folder = VFS_ExtractFileDir(rest);
    parts.File = VFS_ExtractFileName(rest);
    return parts;
}

// Accepts the drive with or without its colon: "C" and "C:" with folder "a" and name "b.txt" both
// give "C:\a\b.txt". A drive text that ends in a separator is used as it is. The separators added
// are "\".
QString VFS_MakePath(const QString& ADrive, const QString& AFolder, const QString& AName) {
    QString result = ADrive;
    if (result.isEmpty() || !IsSep(result.back())) {
        if (!result.isEmpty() && !result.endsWith(u':')) result += u':';
        result += u'\\';
    }
    if (!AFolder.isEmpty()) result += WithoutTrailingSep(AFolder) + u'\\';
    return result + AName;
}

QString VFS_ChangeFileName(const QString& APath, const QString& ANewName) {
    const TVFSPathParts parts = VFS_ProcessPath(APath);
    return VFS_MakePath(parts.Drive, parts.Folder, ANewName);
}

// The parent is returned without a trailing separator, by moving the folder's last segment into
// the file part. "C:\a\b\c" splits into folder "a\b" and file "c", which become "a" and "b", so
// the result is "C:\a\b". An entry directly under the drive gives the root, "C:\".
QString VFS_PreviousFolder(const QString& APath) {
    TVFSPathParts parts = VFS_ProcessPath(WithoutTrailingSep(APath));
    if (parts.Folder.isEmpty()) {
        parts.File.clear();
    } else if (!parts.File.isEmpty()) {
        qsizetype last = parts.Folder.size() - 1;
        while (last >= 0 && !IsSep(parts.Folder[last]))
            --last;
        // The file part has to be taken before the folder is cut. With a single segment the search
        // ends at -1: mid(0) takes all of it and the folder becomes empty.
        parts.File = parts.Folder.mid(last + 1);
        parts.Folder = last < 0 ? QString() : parts.Folder.left(last);
    }
    return VFS_MakePath(parts.Drive, parts.Folder, parts.File);
}

// The path within its drive, without a leading separator: "C:\a\b.txt" gives "a\b.txt".
QString VFS_GetFullPathForFile(const QString& APath) {
    const TVFSPathParts parts = VFS_ProcessPath(APath);
    return parts.Folder.isEmpty() ? parts.File : parts.Folder + u'\\' + parts.File;
}

// Unlike VFS_GetFullPathForFile this starts with "\": "C:\a\b" gives "\a\b". With an empty folder
// the text is already a lone "\", and the check keeps "C:\b" from becoming "\\b".
QString VFS_GetFullPathDisplay(const QString& APath) {
    const TVFSPathParts parts = VFS_ProcessPath(APath);
    QString result = u'\\' + parts.Folder;
    if (!IsSep(result.back())) result += u'\\';
    return result + parts.File;
}

// True for a path that names no entry: "C:", "C:\" and the empty text.
bool VFS_IsNullAddress(const QString& APath) {
    const TVFSPathParts parts = VFS_ProcessPath(APath);
    return parts.Folder.isEmpty() && parts.File.isEmpty();
}

// A colon alone is not enough: the drive must be mapped in the drive manager. Before the manager
// exists the answer is false.
bool VFS_IsVFSFileName(const QString& APath) {
    TVFSDriveManager* drives = VFS_DriveManager();
    const QString drive = VFS_ExtractFileDrive(APath);
    return drives && !drive.isEmpty() && drives->IsMapped(drive);
}

// ABaseName is a file, or a folder with a trailing separator, since the text after its last
// delimiter is cut off. From "C:\p\q\x.prj" to "C:\p\lib\y.txt" the common part is "p", one base
// segment is left, and the result is "..\lib\y.txt". On different drives no relative path exists,
// and the destination is returned whole.
QString VFS_ExtractRelativePath(const QString& ABaseName, const QString& ADestName) {
    const QString basePath = VFS_ExtractFilePath(ABaseName), destPath = VFS_ExtractFilePath(ADestName);
    if (VFS_ExtractFileDrive(basePath).compare(VFS_ExtractFileDrive(destPath), Qt::CaseInsensitive) != 0)
        return ADestName;
    auto segments = [](const QString& path) {
        QString p = path.mid(VFS_ExtractFileDrive(path).size());
        if (p.startsWith(u':')) p.remove(0, 1);
        p.replace(u'/', u'\\');
        return p.split(u'\\', Qt::SkipEmptyParts);
    };
    // Segments are compared with case, though the drives above were compared without it.
    const QStringList base = segments(basePath), dest = segments(destPath);
    qsizetype common = 0;
    while (common < base.size() && common < dest.size() && base[common] == dest[common])
        ++common;
    // The result is written in the destination's style, whichever separators the base uses.
    const QChar sep = SeparatorOf(ADestName);
    QString result;
    for (qsizetype i = common; i < base.size(); ++i)
        result += QStringLiteral("..") + sep;
    for (qsizetype i = common; i < dest.size(); ++i)
        result += dest[i] + sep;
    return result + VFS_ExtractFileName(ADestName);
}

QString VFS_ExpandRelativePath(const QString& ABasePath, const QString& ARelativePath) {
    // Text alone, the same routine a module runs for the paths it reads.
    return ExpandRelativePathText(ABasePath, ARelativePath);
}

// ---- Entries by name -------------------------------------------------------------

bool VFS_IsFolder(const QString& APath) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && IsFolderOn(fs.Get(), APath);
}

bool VFS_IsValidPath(const QString& APath) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && fs->Exists(Utf8(APath).constData()) != 0;
}

namespace {
// When the attributes cannot be read, Exists decides instead, but a folder bit set in spite of the
// failure still rules the entry out.
bool FileExistsOn(IVirtualFileSystem* fs, const char* AUtf8Path) {
    TVFS_FileAttributes attributes;
    const bool ok = fs->GetAttributes(AUtf8Path, &attributes, cVFS_FieldAttr) != 0;
    const bool folder = (attributes.Attr & cVFS_AttrFolder) != 0;
    // An entry whose attributes could be read is there: the provider is asked once, not twice.
    if (ok) return !folder;
    return !folder && fs->Exists(AUtf8Path) != 0;
}
} // namespace

bool VFS_FileExists(const QString& APath) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && FileExistsOn(fs.Get(), Utf8(APath).constData());
}

// AUtf8Path must be APath in UTF-8: the drive is resolved from the one and the provider is asked
// about the other. A caller that already has the bytes saves a conversion.
bool VFS_FileExists(const QString& APath, const char* AUtf8Path) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && FileExistsOn(fs.Get(), AUtf8Path);
}

bool VFS_FileExistsUtf8(const char* AUtf8Path) {
    // Only a name with a colon can name a drive; every other one resolves to the default.
    if (std::strchr(AUtf8Path, ':')) return VFS_FileExists(QString::fromUtf8(AUtf8Path), AUtf8Path);
    VFS_ClearIOResult();
    TVFSDriveManager* drives = VFS_DriveManager();
    const InterfacePtr<IVirtualFileSystem> fs = drives ? drives->DefaultFileSystem() : nullptr;
    // This way does not go through Begin, so it has to report a missing file system itself.
    if (!fs) {
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    return FileExistsOn(fs.Get(), AUtf8Path);
}

// Stricter than VFS_IsFolder: the provider must also confirm that the entry exists, not only give
// the folder attribute.
bool VFS_DirectoryExists(const QString& APath) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && IsFolderOn(fs.Get(), APath) && fs->Exists(Utf8(APath).constData()) != 0;
}

namespace {
bool DeleteOn(IVirtualFileSystem* fs, const QString& APath, bool ARecycle) {
    const QByteArray path = Utf8(APath);
    return (ARecycle ? fs->RecycleEntry(path.constData()) : fs->DeleteEntry(path.constData())) != 0;
}
} // namespace

// Does not check the kind of the entry: a folder's path is passed to the provider as well.
// VFS_DeleteDir is the one that insists on a folder.
bool VFS_DeleteFile(const QString& APath, bool ARecycle) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && DeleteOn(fs.Get(), APath, ARecycle);
}

bool VFS_DeleteDir(const QString& APath, bool ARecycle) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    return fs && IsFolderOn(fs.Get(), APath) && DeleteOn(fs.Get(), APath, ARecycle);
}

// The file system of the old name does the renaming and receives both full names; the new name is
// not resolved.
bool VFS_RenameFile(const QString& AOldName, const QString& ANewName) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(AOldName);
    return fs && fs->RenameEntry(Utf8(AOldName).constData(), Utf8(ANewName).constData()) != 0;
}

// Returns the provider's CreateResult, or -1 when the path resolves to no file system. A refused
// creation is reported through the I/O result, so callers check that as well. The editor name
// "Folder", in any case, is what makes the entry a folder.
int32_t VFS_CreateEntry(const QString& APath, const QString& AEditorName, const QString& ADescription) {
    TVFS_FileAttributes attributes;
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (!fs) return -1;
    attributes.EditorName = AEditorName.left(cVFS_EditorNameLength);
    attributes.Description = ADescription.left(cVFS_DescriptionLength);
    if (AEditorName.compare(QStringLiteral("Folder"), Qt::CaseInsensitive) == 0)
        attributes.Attr = cVFS_AttrFolder;
    if (fs->CreateEntry(Utf8(APath).constData(), &attributes) == 0) VFS_SetIOResult(cVFS_IOError);
    return attributes.CreateResult;
}

bool VFS_CreateDir(const QString& APath) {
    if (APath.isEmpty()) return false;
    const QString path = WithoutTrailingSep(APath);
    VFS_CreateEntry(path, QStringLiteral("Folder"), QString());
    // The answer comes from looking again, so a folder that was there already counts as success
    // even when the provider refused to create it. The look goes through Begin, which also clears
    // the I/O result the creation may have left.
    return VFS_DirectoryExists(path);
}

// A size that does not fit 32 bits gives -1, like a failure: 2147483647 is the largest one
// returned.
int32_t VFS_FileSizeByName(const QString& APath) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (!fs) return -1;
    TVFS_FileAttributes attributes;
    bool ok = false;
    Attributes(fs.Get(), APath, cVFS_FieldSize, attributes, ok);
    if (!ok || attributes.Size > INT32_MAX) return -1;
    return static_cast<int32_t>(attributes.Size);
}

// When no file system is found, AAttributes keeps what the caller had in it.
void VFS_GetFileAttributes(const QString& APath, TVFS_FileAttributes& AAttributes) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (fs && fs->GetAttributes(Utf8(APath).constData(), &AAttributes, cVFS_FieldAll) == 0)
        VFS_SetIOResult(cVFS_IOError);
}

void VFS_GetFileAttributesNew(const QString& APath, TVFS_FileAttributes& AAttributes) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (!fs) return;
    const QByteArray path = Utf8(APath);
    InterfacePtr<IVirtualFileSystemAttributesNew> newer;
    int32_t ok = 0;
    // The type name is compared first, so another file system is asked through the plain
    // GetAttributes even if it supports the newer interface.
    if (VFS_FileSystemText(fs.Get(), &IVirtualFileSystem::GetTypeName) == QStringLiteral("OSFS") &&
        Supports(fs, newer))
        ok = newer->GetAttributesNew(path.constData(), &AAttributes, cVFS_FieldAll);
    else
        ok = fs->GetAttributes(path.constData(), &AAttributes, cVFS_FieldAll);
    if (ok == 0) VFS_SetIOResult(cVFS_IOError);
}

void VFS_SetFileAttributes(const QString& APath, TVFS_FileAttributes& AAttributes) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (fs && fs->SetAttributes(Utf8(APath).constData(), &AAttributes, cVFS_FieldAll) == 0)
        VFS_SetIOResult(cVFS_IOError);
}

// Returns the provider's code, 0 for an entry found, or -1 without a file system. The search lives
// on in ASearchRec.FindHandle and must be ended with VFS_FindClose.
int32_t VFS_FindFirst(const QString& APath, int32_t AAttr, TVFS_SearchRec& ASearchRec) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (!fs) return -1;
    return fs->FindFirst(Utf8(APath).constData(), AAttr, &ASearchRec);
}

// Needs no path: the handle kept by VFS_FindFirst is itself asked for the file system interface. A
// record without such a handle gives -1, which ends a loop that runs while the result is 0.
int32_t VFS_FindNext(TVFS_SearchRec& ASearchRec) {
    VFS_ClearIOResult();
    InterfacePtr<IVirtualFileSystem> fs;
    if (!Supports(ASearchRec.FindHandle, fs)) return -1;
    return fs->FindNext(&ASearchRec);
}

void VFS_FindClose(TVFS_SearchRec& ASearchRec) {
    VFS_ClearIOResult();
    InterfacePtr<IVirtualFileSystem> fs;
    if (Supports(ASearchRec.FindHandle, fs)) fs->FindClose(&ASearchRec);
}

bool VFS_GetShortcutInfo(const QString& APath, QString& ATargetPath, QString& ATargetOffset) {
    ATargetPath.clear();
    ATargetOffset.clear();
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (!fs) return false;
    // Zero-filled buffers together with the bounded length below keep the conversion inside the
    // buffer, whether the provider writes nothing or fills it without a terminator.
    QByteArray target(cApiNameBufferSize, '\0'), offset(cApiNameBufferSize, '\0');
    const bool ok = fs->GetShortcutInfo(Utf8(APath).constData(), target.data(), cApiNameBufferSize,
                                        offset.data(), cApiNameBufferSize) != 0;
    ATargetPath = QString::fromUtf8(target.constData(), qstrnlen(target.constData(), target.size()));
    ATargetOffset = QString::fromUtf8(offset.constData(), qstrnlen(offset.constData(), offset.size()));
    return ok;
}

// A shortcut is a connection string plus an offset inside it. With an empty connection string the
// offset is the whole path and is returned unchecked. Otherwise a mapped drive with that
// connection string must exist: drive "Rack" and offset "\a.txt" give "Rack:\a.txt".
bool VFS_ResolveShortCut(const QString& APath, QString& AResolved) {
    QString target, offset;
    if (!VFS_GetShortcutInfo(APath, target, offset)) return false;
    if (target.isEmpty()) {
        AResolved = offset;
        return true;
    }
    TVFSDriveMapping* drive =
        VFS_DriveManager() ? VFS_DriveManager()->FindByConnectionString(target) : nullptr;
    if (!drive) return false;
    AResolved = drive->Name + u':' + offset;
    TVFS_FileAttributes attributes;
    bool ok = false;
    // Only one step is followed: a target that is itself a shortcut gives false, although
    // AResolved has been set by then.
    return (Attributes(drive->FileSystem.Get(), AResolved, cVFS_FieldAttr, attributes, ok) &
            cVFS_AttrShortcut) == 0;
}

// The call requires a buffer for a name; what the provider writes there is not passed on.
void VFS_RestoreFromRecycleBin(const QString& APath) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    if (!fs) return;
    QByteArray buffer(cApiNameBufferSize, '\0');
    fs->RestoreFromRecycleBin(Utf8(APath).constData(), buffer.data(), cApiNameBufferSize);
}

void VFS_MakeShortCut(const QString& APath, const QString&) {
    Begin(APath);
}
void VFS_UpdateShortCut(const QString& APath, const QString&) {
    Begin(APath);
}

// ---- File records -----------------------------------------------------------------

namespace {

// The mode new records get: 0 is never saved at close, 1 and 2 are. Any other value leaves a
// record's own mode alone when it is assigned.
int32_t gDefaultOpenMode = 2;

struct TFileContent {
    TMemoryStream Data;
    // Only a changed content goes back to the provider, so reading never writes.
    bool Modified = false;
};

// The record holds an id instead of a pointer, so a copied or closed record finds nothing here
// rather than freed memory.
std::map<int64_t, std::unique_ptr<TFileContent>>& Contents() {
    static std::map<int64_t, std::unique_ptr<TFileContent>> contents;
    return contents;
}
// Ids only grow, so an old id never meets a later file's content. 0 is not given out and marks a
// record without content.
int64_t gNextContentId = 1;

TFileContent* ContentOf(const TVFS_FileRec& F) {
    auto it = Contents().find(F.Content);
    return it == Contents().end() ? nullptr : it->second.get();
}

// Harmless for a record that has no content: erasing an unknown id does nothing.
void FreeContent(TVFS_FileRec& F) {
    Contents().erase(F.Content);
    F.Content = 0;
}

// The length is bounded by the field, so a name that fills it without a terminator is not read
// past its end.
QString NameOf(const TVFS_FileRec& F) {
    return QString::fromUtf8(F.Name, qstrnlen(F.Name, sizeof F.Name));
}

// A UTF-8 text cut at a character boundary so that it fits with its terminator.
void CopyName(char* ATarget, size_t ACapacity, const QString& AName) {
    QByteArray bytes = AName.toUtf8();
    // Equal counts as too long, since the terminator needs a byte. With a capacity of 4, "abé" has
    // the bytes 61 62 C3 A9: the cut starts at 3, where A9 is a continuation byte (10xxxxxx), and
    // steps back to 2, leaving "ab" instead of half a character.
    if (static_cast<size_t>(bytes.size()) >= ACapacity) {
        qsizetype cut = static_cast<qsizetype>(ACapacity) - 1;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memcpy(ATarget, bytes.constData(), bytes.size());
    ATarget[bytes.size()] = '\0';
}

} // namespace

int32_t VFS_DefaultOpenMode() {
    return gDefaultOpenMode;
}
void VFS_SetDefaultOpenMode(int32_t AMode) {
    gDefaultOpenMode = AMode;
}

// Only prepares the record; the file system is not asked until VFS_Reset or VFS_Rewrite. The
// content is registered here, so even a record that is never opened has to be closed, and it must
// be closed before it is assigned again, because its id is overwritten.
bool VFS_AssignFile(TVFS_FileRec& F, const QString& AFileName) {
    VFS_ClearIOResult();
    if (gDefaultOpenMode >= 0 && gDefaultOpenMode <= 2) F.Mode = gDefaultOpenMode;
    CopyName(F.Name, sizeof F.Name, AFileName);
    F.Content = gNextContentId++;
    Contents()[F.Content] = std::make_unique<TFileContent>();
    return true;
}

namespace {
// Clears the I/O result and finds the record's file system and content; false with I/O
// result 2 when either is missing.
bool BeginRecord(const TVFS_FileRec& F, QString& AName, InterfacePtr<IVirtualFileSystem>& AFileSystem,
                 TFileContent*& AContent) {
    AName = NameOf(F);
    AFileSystem = Begin(AName);
    AContent = ContentOf(F);
    if (AFileSystem && AContent) return true;
    VFS_SetIOResult(cVFS_IOError);
    return false;
}
} // namespace

void VFS_Reset(TVFS_FileRec& F) {
    QString name;
    InterfacePtr<IVirtualFileSystem> fs;
    TFileContent* content = nullptr;
    if (!BeginRecord(F, name, fs, content)) return;
    // A read-only record insists on an existing file; in the other modes the outcome of
    // LoadContent decides.
    if (F.Mode == 0 && fs->Exists(Utf8(name).constData()) == 0) {
        VFS_SetIOResult(cVFS_IOError);
        return;
    }
    if (!LoadInto(fs.Get(), name, content->Data)) VFS_SetIOResult(cVFS_IOError);
    content->Modified = false;
}

// An existing entry is kept and only gets the new editor name; a missing one is created.
void VFS_Rewrite(TVFS_FileRec& F, const QString& AEditorName) {
    QString name;
    InterfacePtr<IVirtualFileSystem> fs;
    TFileContent* content = nullptr;
    if (!BeginRecord(F, name, fs, content)) return;
    const QByteArray path = Utf8(name);
    if (fs->Exists(path.constData()) != 0) {
        TVFS_FileAttributes attributes;
        attributes.EditorName = AEditorName.left(cVFS_EditorNameLength);
        fs->SetAttributes(path.constData(), &attributes, cVFS_FieldEditorName);
    } else {
        VFS_CreateEntry(name, AEditorName, QString());
    }
    // Covers both branches. VFS_CreateEntry clears the I/O result on its way in, so an error found
    // here is the creation's own.
    if (VFS_GetIOResult() != 0) return;
    // Set before any write, so that closing saves the file even when nothing is written to it.
    content->Modified = true;
    // A write-only record empties the file at once instead of waiting for the close.
    if (F.Mode == 1) {
        content->Data.Clear();
        if (!SaveFrom(fs.Get(), name, content->Data)) VFS_SetIOResult(cVFS_IOError);
    }
}

// An I/O result left by an earlier call turns this into a no-op that transfers 0 bytes, as in the
// other block operations, until the result is cleared. Reading less than ACount at the end of the
// file is not an error.
void VFS_BlockRead(TVFS_FileRec& F, void* ABuffer, int32_t ACount, int32_t& AAmtTransferred) {
    AAmtTransferred = 0;
    TFileContent* content = ContentOf(F);
    if (VFS_GetIOResult() != 0 || !content || ACount <= 0) return;
    AAmtTransferred = static_cast<int32_t>(content->Data.Read(ABuffer, ACount));
}

// The bytes go to the copy in memory only. The provider gets them from VFS_CloseFile, and not at
// all when the record's mode is 0.
void VFS_BlockWrite(TVFS_FileRec& F, const void* ABuffer, int32_t ACount, int32_t& AAmtTransferred) {
    AAmtTransferred = 0;
    TFileContent* content = ContentOf(F);
    if (VFS_GetIOResult() != 0 || !content || ACount <= 0) return;
    AAmtTransferred = static_cast<int32_t>(content->Data.Write(ABuffer, ACount));
    content->Modified = true;
}

void VFS_Seek(TVFS_FileRec& F, int32_t AOffset, int32_t AOrigin) {
    TFileContent* content = ContentOf(F);
    if (VFS_GetIOResult() != 0 || !content) return;
    // The origin is cast to an enumeration below, so its range is checked here first.
    if (AOrigin < soBeginning || AOrigin > soEnd) {
        VFS_SetIOResult(cVFS_IOError);
        return;
    }
    try {
        content->Data.Seek(AOffset, static_cast<TSeekOrigin>(AOrigin));
    } catch (const Exception&) {
        VFS_SetIOResult(cVFS_IOError); // before the start
    }
}

// Cuts at the current position: at position 10 of 25 bytes the last 15 are dropped.
void VFS_Truncate(TVFS_FileRec& F) {
    TFileContent* content = ContentOf(F);
    if (VFS_GetIOResult() != 0 || !content) return;
    content->Data.SetSize(content->Data.Position());
    content->Modified = true;
}

int64_t VFS_FilePos(TVFS_FileRec& F) {
    TFileContent* content = ContentOf(F);
    return content ? content->Data.Position() : 0;
}

int64_t VFS_FileSize(TVFS_FileRec& F) {
    TFileContent* content = ContentOf(F);
    return content ? content->Data.Size() : 0;
}

// A record without content counts as being at its end, so that a loop reading until the end stops.
bool VFS_EOF(TVFS_FileRec& F) {
    TFileContent* content = ContentOf(F);
    return !content || content->Data.Position() >= content->Data.Size();
}

void VFS_CloseFile(TVFS_FileRec& F) {
    const QString name = NameOf(F);
    InterfacePtr<IVirtualFileSystem> fs = Begin(name);
    TFileContent* content = ContentOf(F);
    // Without a file system there is nowhere to save to, so the content is freed together with any
    // changes in it.
    if (!fs) {
        FreeContent(F);
        return;
    }
    if (content && (F.Mode == 1 || F.Mode == 2) && content->Modified &&
        !SaveFrom(fs.Get(), name, content->Data)) {
        VFS_SetIOResult(cVFS_IOError); // stays open, so the caller may close again
        return;
    }
    // After a good close the record has neither name nor content and must be assigned again before
    // use.
    FreeContent(F);
    F.Mode = 0;
    F.Name[0] = '\0';
}

// Counts from VFS_AssignFile on, so records that are assigned but not opened are included.
int32_t VFS_OpenFileRecordCount() {
    return static_cast<int32_t>(Contents().size());
}

// ---- Text-file variables -----------------------------------------------------------

namespace {

constexpr int32_t cTextBufferSize = 32768;

// Lives from a successful TextOpen to a successful TextClose. The variable's UserData owns it as a
// plain pointer, and its Buffer points into it, so both have to be cleared together.
struct TTextState {
    TVFS_FileRec Record;
    std::unique_ptr<char[]> Buffer{new char[cTextBufferSize]};
};

TTextState* StateOf(TVFS_TextFile* F) {
    return static_cast<TTextState*>(F->UserData);
}

int32_t TextNothing(TVFS_TextFile*) {
    return 0;
}

// Refills the buffer. At the end of the file nothing is read, and BufPos and BufEnd are both 0.
int32_t TextIn(TVFS_TextFile* F) {
    int32_t read = 0;
    VFS_BlockRead(StateOf(F)->Record, F->Buffer, F->BufSize, read);
    F->BufPos = 0;
    F->BufEnd = read;
    return VFS_GetIOResult();
}

// Serves as both the write and the flush function: BufPos is the number of bytes waiting, and an
// empty buffer writes nothing.
int32_t TextOut(TVFS_TextFile* F) {
    int32_t written = 0;
    if (F->BufPos > 0) VFS_BlockWrite(StateOf(F)->Record, F->Buffer, F->BufPos, written);
    F->BufPos = 0;
    return VFS_GetIOResult();
}

// Closing a variable that was never opened succeeds. The buffer has to be flushed before the
// record is closed, as the close is what saves the content. When the save fails the state is kept,
// so the close can be repeated.
int32_t TextClose(TVFS_TextFile* F) {
    TTextState* state = StateOf(F);
    if (!state) return 0;
    if (F->Mode == cVFS_fmOutput || F->Mode == cVFS_fmInOut) TextOut(F);
    VFS_CloseFile(state->Record);
    const int32_t result = VFS_GetIOResult();
    if (result == 0) {
        delete state;
        F->UserData = nullptr;
        F->Buffer = nullptr;
        F->BufSize = F->BufPos = F->BufEnd = 0;
        F->Mode = cVFS_fmClosed;
    }
    return result;
}

// F->Mode, set by the caller beforehand, selects the kind of opening: input loads the file for
// reading, output starts a new one, and the third mode appends. The variable takes over the state
// only when all went well.
int32_t TextOpen(TVFS_TextFile* F) {
    if (F->Mode != cVFS_fmInput && F->Mode != cVFS_fmOutput && F->Mode != cVFS_fmInOut) return cVFS_IOError;
    auto state = std::make_unique<TTextState>();
    const QString name = QString::fromUtf8(F->Name, qstrnlen(F->Name, sizeof F->Name));
    VFS_AssignFile(state->Record, name);
    F->Buffer = state->Buffer.get();
    F->BufSize = cTextBufferSize;
    F->BufPos = F->BufEnd = 0;
    F->CloseFunc = TextClose;
    if (F->Mode == cVFS_fmInput) {
        F->InOutFunc = TextIn;
        F->FlushFunc = TextNothing;
        VFS_Reset(state->Record);
    } else {
        F->InOutFunc = TextOut;
        F->FlushFunc = TextOut;
        if (F->Mode == cVFS_fmOutput) {
            VFS_Rewrite(state->Record, QStringLiteral("TEXT"));
        } else {
            // Appending loads the old content and moves to its end, because the close writes the
            // whole content back and not just the new part.
            VFS_Reset(state->Record);
            if (VFS_GetIOResult() == 0) VFS_Seek(state->Record, 0, soEnd);
        }
    }
    // Taken before the cleanup, since VFS_CloseFile clears the I/O result; the error reaches the
    // caller as the return value.
    const int32_t result = VFS_GetIOResult();
    if (result != 0) {
        VFS_CloseFile(state->Record);
        // VFS_CloseFile keeps the content when its save fails, so it is freed here in any case:
        // the state goes away on return and nobody could close the record later.
        FreeContent(state->Record);
        F->Buffer = nullptr;
        F->BufSize = 0;
        F->Mode = cVFS_fmClosed;
        return result;
    }
    // From here on UserData owns the state, and TextClose deletes it.
    F->UserData = state.release();
    return 0;
}

} // namespace

// Resets every field, so a variable that is still open must be closed first or its state is lost.
// Opening happens later, when OpenFunc is called with Mode set.
void VFS_AssignText(TVFS_TextFile& F, const QString& AFileName) {
    F = TVFS_TextFile();
    CopyName(F.Name, sizeof F.Name, AFileName);
    // Three bytes: the two characters and the terminator.
    std::memcpy(F.LineBreak, "\r\n", 3);
    F.OpenFunc = TextOpen;
    F.CloseFunc = TextClose;
}

// ---- Streams -----------------------------------------------------------------------

namespace {
// The low four bits hold the access: 0 reads, 1 writes, 2 does both. Mode 0x42 has the low bits 2
// and so both reads and writes. The create mode is compared as a whole value before those bits are
// looked at.
bool ModeReads(uint16_t AMode) {
    return AMode != cVFS_fmCreate && ((AMode & 0xF) == 0 || (AMode & 0xF) == 2);
}
bool ModeWrites(uint16_t AMode) {
    return AMode == cVFS_fmCreate || (AMode & 0xF) != 0;
}
} // namespace

// Loads the file for modes that read. A file that cannot be loaded leaves an empty stream instead
// of an error of its own, so callers to whom a missing file matters test for it first. FContent
// stays null only when no file system was found, and the other methods then do nothing or return
// 0.
TVFS_Stream::TVFS_Stream(const QString& AFileName, uint16_t AMode)
    : FFileName(AFileName)
    , FMode(AMode) {
    InterfacePtr<IVirtualFileSystem> fs = Begin(AFileName);
    if (!fs) return;
    FContent = std::make_unique<TMemoryStream>();
    if (ModeReads(AMode) && !LoadInto(fs.Get(), AFileName, *FContent)) FContent->Clear();
    // Create and write-only replace the file, so they are saved even if nothing is written. A
    // read-write stream waits for a real change.
    FModified = AMode == cVFS_fmCreate || ((AMode & 0xF) != 0 && (AMode & 0xF) != 2);
}

// The save happens here, and a failure can be seen only in the I/O result, which has to be read
// after the stream is gone.
TVFS_Stream::~TVFS_Stream() {
    InterfacePtr<IVirtualFileSystem> fs = Begin(FFileName);
    if (!fs || !FContent) return;
    // A file to be created gets its entry first. If that fails, the I/O result is no longer 0 and
    // the save below is skipped.
    if (FMode == cVFS_fmCreate && !VFS_FileExists(FFileName))
        VFS_CreateEntry(FFileName, QStringLiteral("Unknown"), QString());
    if (ModeWrites(FMode) && FModified && VFS_GetIOResult() == 0 && !SaveFrom(fs.Get(), FFileName, *FContent))
        VFS_SetIOResult(cVFS_IOError);
}

int64_t TVFS_Stream::Read(void* Buffer, int64_t Count) {
    return FContent ? FContent->Read(Buffer, Count) : 0;
}

// Only bytes really written mark the stream as changed; a write of nothing causes no save.
int64_t TVFS_Stream::Write(const void* Buffer, int64_t Count) {
    if (!FContent) return 0;
    const int64_t written = FContent->Write(Buffer, Count);
    if (written > 0) FModified = true;
    return written;
}

int64_t TVFS_Stream::Seek(int64_t Offset, TSeekOrigin Origin) {
    return FContent ? FContent->Seek(Offset, Origin) : 0;
}

void TVFS_Stream::SetSize(int64_t NewSize) {
    if (!FContent) return;
    // A changed size is a change of the file: it must reach the provider.
    if (NewSize != FContent->Size()) FModified = true;
    FContent->SetSize(NewSize);
}

int64_t TVFS_Stream::Size() {
    return FContent ? FContent->Size() : 0;
}

// The new content counts as a change, so a stream opened for writing passes it to its own file
// when destroyed.
void TVFS_Stream::LoadFromFile(const QString& AFileName) {
    if (!FContent) return;
    FContent->LoadFromFile(AFileName);
    FModified = true;
}

void TVFS_Stream::SaveToFile(const QString& AFileName) {
    if (FContent) FContent->SaveToFile(AFileName);
}

namespace {
// Never destroyed at exit: a stream still open then has no drives left to save to.
std::map<TVFS_StreamHandle, std::unique_ptr<TVFS_Stream>>& Streams() {
    static auto* streams = new std::map<TVFS_StreamHandle, std::unique_ptr<TVFS_Stream>>;
    return *streams;
}
// Handles only grow, so one that was destroyed never finds a later stream.
TVFS_StreamHandle gNextStreamHandle = 1;
} // namespace

// A handle is returned even when no file system was found; the I/O result tells whether the
// opening went well. The map owns the stream until VFS_StreamDestroy.
TVFS_StreamHandle VFS_StreamCreate(const QString& AFileName, uint16_t AMode) {
    auto stream = std::make_unique<TVFS_Stream>(AFileName, AMode);
    const TVFS_StreamHandle handle = gNextStreamHandle++;
    Streams()[handle] = std::move(stream);
    return handle;
}

TVFS_Stream* VFS_FindStream(TVFS_StreamHandle AHandle) {
    auto it = Streams().find(AHandle);
    return it == Streams().end() ? nullptr : it->second.get();
}

bool VFS_StreamDestroy(TVFS_StreamHandle AHandle) {
    auto it = Streams().find(AHandle);
    if (it == Streams().end()) return false;
    // The stream leaves the map before its destructor saves, so code reached by that save sees a
    // consistent map that no longer has this handle.
    std::unique_ptr<TVFS_Stream> stream = std::move(it->second);
    Streams().erase(it);
    stream.reset(); // saves
    return true;
}

int32_t VFS_OpenStreamCount() {
    return static_cast<int32_t>(Streams().size());
}

// Takes the first stream anew each time, because destroying it erases its map entry. Each stream
// is saved as usual, so the drives must still be there.
void VFS_DestroyAllStreams() {
    while (!Streams().empty())
        VFS_StreamDestroy(Streams().begin()->first);
}

bool VFS_CopyRealFileToVFSFile(const QString& ARealFile, const QString& AVFSFile) {
    // The real file is read whole first, so that a missing or unreadable one (a folder, a
    // device, a pipe) leaves no empty or cut target behind and is never reported as copied.
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(ARealFile, bytes, error)) {
        HostLog_Write(QStringLiteral("VFS: cannot read %1: %2").arg(ARealFile, error));
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    auto target = std::make_unique<TVFS_Stream>(AVFSFile, cVFS_fmCreate);
    if (VFS_GetIOResult() != 0) return false;
    target->Write(bytes.constData(), bytes.size());
    // The result below can only be read after this, because the save takes place in the
    // destructor.
    target.reset(); // saves
    return VFS_GetIOResult() == 0;
}

bool VFS_CopyVFSFileToRealFile(const QString& AVFSFile, const QString& ARealFile) {
    // A stream reads a missing file as empty; that must not become an empty copy.
    if (!VFS_FileExists(AVFSFile)) {
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    // Mode 0 does not write, so destroying the source saves nothing.
    TVFS_Stream source(AVFSFile, 0);
    if (VFS_GetIOResult() != 0) return false;
    QByteArray bytes(source.Size(), '\0');
    // Fewer bytes than the stream's size count as a failure, so that no shortened copy is written.
    if (source.Read(bytes.data(), bytes.size()) != bytes.size()) {
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    // The real file keeps its old content until the copy is complete.
    try {
        SaveFileAtomically(ARealFile, bytes);
    } catch (const EAtomicSaveError& e) {
        HostLog_Write(QStringLiteral("VFS: cannot write %1: %2").arg(ARealFile, e.Message()));
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    return true;
}

// Returns at most ACount bytes, fewer from a shorter file, and nothing on failure. On a mapped
// drive the whole content is loaded and then cut, so the cost there depends on the size of the
// file and not on ACount.
QByteArray VFS_ReadFileStart(const QString& APath, int64_t ACount) {
    if (!VFS_IsVFSFileName(APath)) {
        // A look at the kind of a file never waits on a pipe or device of that name.
        QByteArray head;
        QString error;
        return ReadFileHead(VFS_NativeFileName(APath), ACount, head, error) ? head : QByteArray();
    }
    InterfacePtr<IVirtualFileSystem> fs = Begin(APath);
    TMemoryStream content;
    if (!fs || !LoadInto(fs.Get(), APath, content)) return QByteArray();
    return content.Bytes().left(ACount);
}

// ---- Copier ------------------------------------------------------------------------

TVFSCopier::TVFSCopier(TVFSCopyKind AKind, const QString& ASource, const QString& ATarget, bool ALink,
                       bool AAsText, bool AMultipleDocs)
    : FMove(AKind == eVFSMove)
    , FLink(ALink && AKind != eVFSMove)
    , FAsText(AAsText)
    , FMultipleDocs(AMultipleDocs)
    , FSource(ASource) {
    // An export names the target file itself: "C:\out\a.txt" is split into the folder "C:\out\"
    // and the name "a.txt". The other kinds pass a folder and leave the name empty, which tells
    // Execute to choose one.
    if (AKind == eVFSExport) {
        FTargetFolder = WithTrailingSep(VFS_ExtractFilePath(ATarget));
        FTargetName = VFS_ExtractFileName(ATarget).remove(u'/');
    } else {
        FTargetFolder = WithTrailingSep(ATarget);
    }
}

// Needs the target file system to be resolved already. For "a.txt" the candidates are "Copy of
// a.txt", "Copy (1) of a.txt", "Copy (2) of a.txt" and so on, until one does not exist.
QString TVFSCopier::ChooseUniqueName(const QString& APrefix, const QString& AConnector,
                                     const QString& ASourceName) const {
    QString name = APrefix + AConnector + ASourceName;
    for (int n = 1; FTargetFileSystem->Exists(Utf8(FTargetFolder + name).constData()) != 0; ++n)
        name = APrefix + u'(' + QString::number(n) + QStringLiteral(") ") + AConnector + ASourceName;
    return name;
}

// Resolves target and source, settles the new name, copies the entry, then a folder's children,
// and recycles the source of a move last. A step that fails ends the run with false and leaves in
// place what has been copied so far.
bool TVFSCopier::Execute() {
    VFS_ClearIOResult();
    FTargetFileSystem = ResolveQuietly(FTargetFolder);
    if (!FTargetFileSystem) return false;
    const QString external =
        VFS_FileSystemText(FTargetFileSystem.Get(), &IVirtualFileSystem::GetExternalPath);
    // A source without drive or leading separator is taken relative to the folder of the target
    // file system's external path. If that path is empty, the source is used as given.
    const bool relative = !FSource.contains(u':') && !FSource.startsWith(u'\\') && !FSource.startsWith(u'/');
    FResolvedSource = !external.isEmpty() && relative
                          ? QDir(VFS_NativeFileName(VFS_ExtractFilePath(external))).absoluteFilePath(FSource)
                          : FSource;
    FSourceFileSystem = ResolveQuietly(FResolvedSource);
    if (!FSourceFileSystem) return false;
    TVFS_FileAttributes attributes;
    bool ok = false;
    const int32_t attr = Attributes(FSourceFileSystem.Get(), FResolvedSource, cVFS_FieldAttr, attributes, ok);
    FSourceIsFolder = (attr & cVFS_AttrFolder) != 0;
    FSourceIsSystem = (attr & cVFS_AttrSystem) != 0;
    // System entries are not copied, and a folder cannot be linked. An error from resolving is
    // still visible here because ResolveQuietly did not clear it.
    if (VFS_GetIOResult() != 0 || (FLink && FSourceIsFolder) || FSourceIsSystem) return false;

    const QString source = WithoutTrailingSep(FResolvedSource);
    const QString sourceName = VFS_ExtractFileName(source);
    const bool sameFolder = PathKey(WithTrailingSep(VFS_ExtractFilePath(source))) == PathKey(FTargetFolder);
    // A move within one folder is already done. It has to end here, or the entry would be copied
    // onto itself and then recycled.
    if (FMove && sameFolder) {
        FTargetName = sourceName;
        return true;
    }
    // Only an export brings its own name. A copy beside its source needs a new one; in another
    // folder the source's name is kept without a search for a free one.
    if (FTargetName.isEmpty()) {
        if (FLink)
            FTargetName = ChooseUniqueName(QStringLiteral("Shortcut "), QStringLiteral("to "), sourceName);
        else if (sameFolder)
            FTargetName = ChooseUniqueName(QStringLiteral("Copy "), QStringLiteral("of "), sourceName);
        else
            FTargetName = QString(sourceName).remove(u'/');
    }
    if (FLink) {
        VFS_MakeShortCut(NewPath(), source);
        return true;
    }
    // The entry comes before its children, so that the new folder exists when they are copied into
    // it.
    if (!CopyEntry()) return false;
    if (FSourceIsFolder) {
        const QString newFolder = NewPath();
        TVFS_SearchRec search;
        int32_t found =
            FSourceFileSystem->FindFirst(Utf8(source + SeparatorOf(source) + u'*').constData(), 63, &search);
        bool failed = false;
        while (found == 0 && !failed) {
            // Following "." would copy the folder into itself without end, and ".." would climb
            // out of it.
            if (search.Name != QStringLiteral(".") && search.Name != QStringLiteral("..")) {
                // Children are copied even when the whole is a move: the source folder is recycled
                // once at the end, so a child that fails leaves the source complete.
                TVFSCopier child(eVFSCopy, source + SeparatorOf(source) + search.Name, newFolder, false,
                                 FAsText, FMultipleDocs);
                failed = !child.Execute();
            }
            if (!failed) found = FSourceFileSystem->FindNext(&search);
        }
        InterfacePtr<IVirtualFileSystem> searcher;
        // The search is closed after a failure too, and before the folder it runs over is
        // recycled.
        if (Supports(search.FindHandle, searcher)) searcher->FindClose(&search);
        if (failed) return false;
    }
    // Reached only when everything has been copied. If the source cannot be recycled, the move
    // fails but the copy remains.
    if (FMove && FSourceFileSystem->RecycleEntry(Utf8(source).constData()) == 0) {
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    return true;
}

// Copies one entry without its children: attributes first, then content. Needs both file systems
// and the target name, which Execute sets beforehand.
bool TVFSCopier::CopyEntry() {
    const QString source = WithoutTrailingSep(FResolvedSource);
    const QString target = NewPath();
    const QByteArray targetPath = Utf8(target);
    TVFS_FileAttributes attributes;
    if (FSourceFileSystem->GetAttributes(Utf8(source).constData(), &attributes, cVFS_FieldAll) == 0) {
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    // Two sets are kept: this one creates the entry under its new name, and the untouched one
    // supplies the modified field at the end.
    TVFS_FileAttributes targetAttributes = attributes;
    targetAttributes.Name = FTargetName.left(cVFS_NameLength);
    if (attributes.Attr & cVFS_AttrShortcut) {
        VFS_MakeShortCut(target, source);
        return true;
    }
    if (FAsText) targetAttributes.EditorName = QStringLiteral("Text");
    const bool folder = (attributes.Attr & cVFS_AttrFolder) != 0;
    // A target folder that exists is used as it is and the contents are merged into it. For a file
    // the provider's CreateEntry decides, even when the name is taken.
    if (!(folder && FTargetFileSystem->Exists(targetPath.constData()) != 0) &&
        FTargetFileSystem->CreateEntry(targetPath.constData(), &targetAttributes) == 0) {
        VFS_SetIOResult(cVFS_IOError);
        return false;
    }
    // An empty file is complete once its entry exists, so nothing is loaded or saved for it.
    if (!folder && attributes.Size > 0) {
        TMemoryStream content;
        if (!LoadInto(FSourceFileSystem.Get(), source, content) ||
            !SaveFrom(FTargetFileSystem.Get(), target, content)) {
            VFS_SetIOResult(cVFS_IOError);
            return false;
        }
    }
    // Done after the save, which may itself change the modified field. The outcome is not checked:
    // a provider that refuses does not make the copy fail.
    if (VFS_GetIOResult() == 0 && !folder)
        FTargetFileSystem->SetAttributes(targetPath.constData(), &attributes, cVFS_FieldModified);
    return true;
}

} // namespace rackmere
