#include "rtl/binding/Rt_VFSAPI.h"

#include <QFileInfo>

#include <cstdint>
#include <vector>

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ApiBinding.h"
#include "rtl/binding/Rt_ClientAPIProcs.h"
#include "rtl/files/Rt_NativePath.h"

namespace {

struct TVfsApiSlots {
    RT_VFSAPI_PROCS(RT_API_SLOT_FIELD)
};

TVfsApiSlots gSlots;

const TApiSlotNames& SlotNames() {
#define RT_SLOT_NAME(Name, Result, Params) RT_API_SLOT_NAME(TVfsApiSlots, Name)
    static const TApiSlotNames names = {RT_VFSAPI_PROCS(RT_SLOT_NAME)};
#undef RT_SLOT_NAME
    return names;
}

struct TVfsApiInit {
    TVfsApiInit() { SetAllVfsApiProcedures(); }
    // Nothing bound may be called once this unit has gone.
    ~TVfsApiInit() { gSlots = TVfsApiSlots{}; }
} gVfsApiInit;

QByteArray Utf8(const QString& S) {
    return S.toUtf8();
}

// A text handed to the host as UTF-8 for the length of one call, as the system is handed a
// path.
using TUtf8Arg = TNativePath;

template <class Proc> QString Text1(Proc proc, const QString& A, int32_t capacity = cApiPathBufferSize) {
    if (!proc) return QString();
    const TUtf8Arg a(A);
    return ApiTextFromBuffer(capacity, [&](char* b, int32_t c) { return proc(a.constData(), b, c); });
}

template <class Proc> QString Text2(Proc proc, const QString& A, const QString& B) {
    if (!proc) return QString();
    const TUtf8Arg a(A), b(B);
    return ApiTextFromBuffer(
        cApiPathBufferSize, [&](char* buf, int32_t c) { return proc(a.constData(), b.constData(), buf, c); });
}

template <class Proc>
QString TextEx(Proc proc, const QString& Source, const QString& Target, bool& Cancelled,
               bool& ConfirmOverwrite, bool MultipleDocs) {
    if (!proc) return QString();
    const QByteArray s = Utf8(Source), t = Utf8(Target);
    return ApiTextFromBuffer(cApiPathBufferSize, [&](char* buf, int32_t c) {
        return proc(s.constData(), t.constData(), &Cancelled, &ConfirmOverwrite, MultipleDocs, buf, c);
    });
}

// An argument as the host's procedures take it: a text as UTF-8 for the length of the call
// (HostArg makes the holder, ArgValue reads it), any other value as it is.
inline TUtf8Arg HostArg(const QString& A) {
    return TUtf8Arg(A);
}
template <class T> const T& HostArg(const T& A) {
    return A;
}
inline const char* ArgValue(const TUtf8Arg& A) {
    return A.constData();
}
template <class T> const T& ArgValue(const T& A) {
    return A;
}

// Calls the host's procedure when it is bound.
template <class Proc, class... Args> void Call(Proc proc, const Args&... args) {
    if (proc) proc(ArgValue(HostArg(args))...);
}

// The host's procedure's answer as R; Otherwise when it is not bound.
template <class R, class Proc, class... Args> R CallOr(R Otherwise, Proc proc, const Args&... args) {
    return proc ? R(proc(ArgValue(HostArg(args))...)) : Otherwise;
}

QString FromBuffer(const QByteArray& buffer) {
    return QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
}

} // namespace

void SetAllVfsApiProcedures() {
    // A host that cannot be reached keeps what was bound.
    if (HMODULE host = GetHostModuleHandle()) BindApiSlots(&gSlots, SlotNames(), host);
}

bool VfsApiProcedureBound(const char* ExportName) {
    return ApiSlotBound(&gSlots, SlotNames(), ExportName);
}

QStringList VfsApiProcedureNames() {
    return ApiSlotNameList(SlotNames());
}

bool VFS_MapVirtualDrive(const QString& APath, const QString& AProposedName, QString& ADriveName) {
    auto proc = gSlots.VFSAPI_VFS_MapVirtualDrive;
    if (!proc) return false;
    QByteArray drive = Utf8(ADriveName);
    drive.resize(std::max<qsizetype>(cApiNameBufferSize, drive.size() + 1), '\0');
    const bool result = proc(TUtf8Arg(APath).constData(), TUtf8Arg(AProposedName).constData(), drive.data(),
                             static_cast<int32_t>(drive.size())) != 0;
    ADriveName = FromBuffer(drive);
    return result;
}

void VFS_UnMapVirtualDrive(const QString& ADriveName) {
    Call(gSlots.VFSAPI_VFS_UnMapVirtualDrive, ADriveName);
}

QString VFS_RenameVirtualDrive(const QString& AOldName, const QString& ANewName) {
    return Text2(gSlots.VFSAPI_VFS_RenameVirtualDrive, AOldName, ANewName);
}

int32_t VFS_GetMappedDriveCount() {
    return CallOr(0, gSlots.VFSAPI_VFS_GetMappedDriveCount);
}

QString VFS_GetMappedDriveName(int32_t Index) {
    auto proc = gSlots.VFSAPI_VFS_GetMappedDriveName;
    if (!proc) return QString();
    return ApiTextFromBuffer(cApiNameBufferSize, [&](char* b, int32_t c) { return proc(Index, b, c); });
}

QString VFS_GetExternalPathForDrive(const QString& ADriveName) {
    return Text1(gSlots.VFSAPI_VFS_GetExternalPathForDrive, ADriveName);
}

bool VFS_CreateStorageDevice(const QString& AFileName) {
    return CallOr(false, gSlots.VFSAPI_VFS_CreateStorageDevice, AFileName);
}

void VFS_Assign(void* F, const QString& AFileName) {
    Call(gSlots.VFSAPI_VFSAssign, F, AFileName);
}

bool VFS_AssignFile(void* F, const QString& AFileName) {
    return CallOr(false, gSlots.VFSAPI_VFSAssignFile, F, AFileName);
}

void VFS_Reset(void* F) {
    Call(gSlots.VFSAPI_VFS_Reset, F);
}

void VFS_Rewrite(void* F, const QString& AEditorName) {
    Call(gSlots.VFSAPI_VFS_Rewrite, F, AEditorName);
}

void VFS_CloseFile(void* F) {
    Call(gSlots.VFSAPI_VFSCloseFile, F);
}

void VFS_BlockRead(void* F, void* Buffer, int32_t Count, int32_t& AmtTransferred) {
    Call(gSlots.VFSAPI_VFSBlockRead, F, Buffer, Count, &AmtTransferred);
}

void VFS_BlockWrite(void* F, const void* Buffer, int32_t Count, int32_t& AmtTransferred) {
    Call(gSlots.VFSAPI_VFSBlockWrite, F, Buffer, Count, &AmtTransferred);
}

void VFS_Truncate(void* F) {
    Call(gSlots.VFSAPI_VFS_Truncate, F);
}

int32_t VFS_FilePos(void* F) {
    return CallOr(int32_t(0), gSlots.VFSAPI_VFS_FilePos, F);
}

bool VFS_Eof(void* F) {
    return CallOr(false, gSlots.VFSAPI_VFS_EOF, F);
}

int32_t VFS_FileSize(void* F) {
    return CallOr(int32_t(-1), gSlots.VFSAPI_VFS_FileSize, F);
}

int32_t VFS_IOResult() {
    return CallOr(0, gSlots.VFSAPI_VFS_IOResult);
}

QString VFS_ExtractFileDir(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ExtractFileDir, F);
}
QString VFS_ExtractFilePath(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ExtractFilePath, F);
}
QString VFS_ExtractFileDrive(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ExtractFileDrive, F);
}
QString VFS_ExtractFileOffset(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ExtractFileOffset, F);
}
QString VFS_ExtractFileExt(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ExtractFileExt, F);
}
QString VFS_ExtractFileName(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ExtractFileName, F);
}
QString VFS_GetExternalPathForFile(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_GetExternalPathForFile, F);
}
QString VFS_GetFullPathForFile(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_GetFullPathForFile, F);
}
QString VFS_GetFullPathDisplay(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_GetFullPathDisplay, F);
}
QString VFS_PreviousFolder(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_PreviousFolder, F);
}
QString VFS_ResolveShortCut(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_ResolveShortCut, F);
}
QString VFS_GetFileEditorName(const QString& F) {
    return Text1(gSlots.VFSAPI_VFS_GetFileEditorName, F);
}

QString VFS_ExtractRelativePath(const QString& ABaseName, const QString& ADestName) {
    return Text2(gSlots.VFSAPI_VFS_ExtractRelativePath, ABaseName, ADestName);
}

QString VFS_ExpandRelativePath(const QString& ABasePath, const QString& ARelativePath) {
    return Text2(gSlots.VFSAPI_VFS_ExpandRelativePath, ABasePath, ARelativePath);
}

QString VFS_MakePath(const QString& ADrive, const QString& APath, const QString& AFileName) {
    auto proc = gSlots.VFSAPI_VFS_MakePath;
    if (!proc) return QString();
    const QByteArray d = Utf8(ADrive), p = Utf8(APath), f = Utf8(AFileName);
    return ApiTextFromBuffer(cApiPathBufferSize, [&](char* b, int32_t c) {
        return proc(d.constData(), p.constData(), f.constData(), b, c);
    });
}

QString VFS_ChangeFileName(const QString& AFileName, const QString& AName) {
    return Text2(gSlots.VFSAPI_VFS_ChangeFileName, AFileName, AName);
}

void VFS_ProcessPath(const QString& APath, QString& ADrive, QString& ADir, QString& AFile) {
    auto proc = gSlots.VFSAPI_VFS_ProcessPath;
    if (!proc) return;
    QByteArray drive(cApiNameBufferSize, '\0'), dir(cApiNameBufferSize, '\0'), file(cApiNameBufferSize, '\0');
    proc(TUtf8Arg(APath).constData(), drive.data(), cApiNameBufferSize, dir.data(), cApiNameBufferSize,
         file.data(), cApiNameBufferSize);
    ADrive = FromBuffer(drive);
    ADir = FromBuffer(dir);
    AFile = FromBuffer(file);
}

QString VFS_AddPathSeparator(const QString& APath) {
    if (APath.isEmpty() || APath.endsWith(u'\\')) return APath;
    return APath + u'\\';
}

QString VFS_ChangeFileExt(const QString& AFileName, const QString& AExtension) {
    // The extension starts at the last dot behind the last separator or drive colon.
    for (qsizetype i = AFileName.size() - 1; i >= 0; --i) {
        const QChar c = AFileName[i];
        if (c == u'.') return AFileName.left(i) + AExtension;
        if (c == u'\\' || c == u'/' || c == u':') break;
    }
    return AFileName + AExtension;
}

bool VFS_FileExists(const QString& F) {
    return CallOr(false, gSlots.VFSAPI_VFS_FileExists, F);
}
bool VFS_DirectoryExists(const QString& F) {
    return CallOr(false, gSlots.VFSAPI_VFS_DirectoryExists, F);
}
bool VFS_IsValidPath(const QString& F) {
    return CallOr(false, gSlots.VFSAPI_VFS_IsValidPath, F);
}
bool VFS_IsVFSFileName(const QString& F) {
    return CallOr(false, gSlots.VFSAPI_VFS_IsVFSFileName, F);
}
bool VFS_IsNullAddress(const QString& F) {
    return CallOr(false, gSlots.VFSAPI_VFS_IsNullAddress, F);
}
bool VFS_CreateDir(const QString& F) {
    return CallOr(false, gSlots.VFSAPI_VFS_CreateDir, F);
}

bool VFS_DeleteFile(const QString& AFileName, bool ARecycle) {
    return CallOr(false, gSlots.VFSAPI_VFS_DeleteFile, AFileName, ARecycle);
}

bool VFS_DeleteDir(const QString& AFileName, bool ARecycle) {
    return CallOr(false, gSlots.VFSAPI_VFS_DeleteDir, AFileName, ARecycle);
}

bool VFS_RenameFile(const QString& AnOldName, const QString& ANewName) {
    return CallOr(false, gSlots.VFSAPI_VFS_RenameFile, AnOldName, ANewName);
}

int32_t VFS_FileSizeByName(const QString& AFileName) {
    return CallOr(-1, gSlots.VFSAPI_VFS_FileSizeByName, AFileName);
}

void VFS_CreateFile(const QString& AFileName, const QString& AEditorName, const QString& ADescription) {
    Call(gSlots.VFSAPI_VFSCreateFile, AFileName, AEditorName, ADescription);
}

void CopyFileToVFSFile(const QString& FileName, const QString& VFSFileName, const QString& TargetEditorKind) {
    Call(gSlots.VFSAPI_CopyFileToVFSFile, FileName, VFSFileName, TargetEditorKind);
}

void CopyVFSFileToFile(const QString& VFSFileName, const QString& FileName) {
    Call(gSlots.VFSAPI_CopyVFSFileToFile, VFSFileName, FileName);
}

QString VFS_CopyFile(const QString& S, const QString& T) {
    return Text2(gSlots.VFSAPI_VFS_CopyFile, S, T);
}
QString VFS_CopyLink(const QString& S, const QString& T) {
    return Text2(gSlots.VFSAPI_VFS_CopyLink, S, T);
}
QString VFS_MoveFile(const QString& S, const QString& T) {
    return Text2(gSlots.VFSAPI_VFS_MoveFile, S, T);
}
QString VFS_ExportToFile(const QString& S, const QString& T) {
    return Text2(gSlots.VFSAPI_VFS_ExportToFile, S, T);
}

QString VFS_ImportFile(const QString& Source, const QString& TargetFolder, bool AsLink, bool AsText,
                       bool ConfirmOverwrite) {
    auto proc = gSlots.VFSAPI_VFS_ImportFile;
    if (!proc) return QString();
    const QByteArray s = Utf8(Source), t = Utf8(TargetFolder);
    return ApiTextFromBuffer(cApiPathBufferSize, [&](char* b, int32_t c) {
        return proc(s.constData(), t.constData(), AsLink, ConfirmOverwrite, AsText, b, c);
    });
}

QString VFS_CopyFileEx(const QString& S, const QString& T, bool& Cancelled, bool& Confirm, bool Multiple) {
    return TextEx(gSlots.VFSAPI_VFS_CopyFileEx, S, T, Cancelled, Confirm, Multiple);
}
QString VFS_CopyLinkEx(const QString& S, const QString& T, bool& Cancelled, bool& Confirm, bool Multiple) {
    return TextEx(gSlots.VFSAPI_VFS_CopyLinkEx, S, T, Cancelled, Confirm, Multiple);
}
QString VFS_MoveFileEx(const QString& S, const QString& T, bool& Cancelled, bool& Confirm, bool Multiple) {
    return TextEx(gSlots.VFSAPI_VFS_MoveFileEx, S, T, Cancelled, Confirm, Multiple);
}
QString VFS_ExportToFileEx(const QString& S, const QString& T, bool& Cancelled, bool& Confirm,
                           bool Multiple) {
    return TextEx(gSlots.VFSAPI_VFS_ExportToFileEx, S, T, Cancelled, Confirm, Multiple);
}

QString VFS_ImportFileEx(const QString& Source, const QString& Target, bool& Cancelled,
                         bool& ConfirmOverwrite, bool MultipleDocs, bool ImportAsText, bool AsLink) {
    auto proc = gSlots.VFSAPI_VFS_ImportFileEx;
    if (!proc) return QString();
    const QByteArray s = Utf8(Source), t = Utf8(Target);
    return ApiTextFromBuffer(cApiPathBufferSize, [&](char* b, int32_t c) {
        return proc(s.constData(), t.constData(), &Cancelled, &ConfirmOverwrite, MultipleDocs, ImportAsText,
                    AsLink, b, c);
    });
}

void VFS_MakeShortCut(const QString& FileName, const QString& TargetName) {
    Call(gSlots.VFSAPI_VFS_MakeShortCut, FileName, TargetName);
}

void VFS_UpdateShortCut(const QString& FileName, const QString& TargetName) {
    Call(gSlots.VFSAPI_VFS_UpdateShortCut, FileName, TargetName);
}

bool VFS_GetShortcutInfo(const QString& FileName, QString& TargetPath, QString& TargetOffset) {
    auto proc = gSlots.VFSAPI_VFS_GetShortcutInfo;
    if (!proc) return false;
    QByteArray path(cApiNameBufferSize, '\0'), offset(cApiNameBufferSize, '\0');
    const bool result = proc(TUtf8Arg(FileName).constData(), path.data(), cApiNameBufferSize, offset.data(),
                             cApiNameBufferSize) != 0;
    TargetPath = FromBuffer(path);
    TargetOffset = FromBuffer(offset);
    return result;
}

void VFS_SetFileEditorName(const QString& AFileName, const QString& AFileEditorName) {
    Call(gSlots.VFSAPI_VFS_SetFileEditorName, AFileName, AFileEditorName);
}

void VFS_RestoreFromRecycleBin(const QString& AFileName) {
    Call(gSlots.VFSAPI_VFS_RestoreFromRecycleBin, AFileName);
}

void VFS_GetFileAttributes(const QString& AFileName, TVFS_FileAttributes* Attributes) {
    Call(gSlots.VFSAPI_VFS_GetFileAttributesByName, AFileName, Attributes);
}

void VFS_GetFileAttributesNew(const QString& AFileName, TVFS_FileAttributes* Attributes) {
    Call(gSlots.VFSAPI_VFS_GetFileAttributesByNameNew, AFileName, Attributes);
}

void VFS_SetFileAttributes(const QString& AFileName, TVFS_FileAttributes* Attributes) {
    Call(gSlots.VFSAPI_VFS_SetFileAttributesByName, AFileName, Attributes);
}

int32_t VFS_FindFirst(const QString& APath, int32_t Attr, TVFS_SearchRec& SearchRec) {
    return CallOr(-1, gSlots.VFSAPI_VFS_FindFirst, APath, Attr, &SearchRec);
}

int32_t VFS_FindNext(TVFS_SearchRec& SearchRec) {
    return CallOr(-1, gSlots.VFSAPI_VFS_FindNext, &SearchRec);
}

void VFS_FindClose(TVFS_SearchRec& SearchRec) {
    Call(gSlots.VFSAPI_VFS_FindClose, &SearchRec);
}

TDateTime VFS_FileAge(const QString& AFileName) {
    TVFS_SearchRec rec;
    const TDateTime result = VFS_FindFirst(AFileName, 63, rec) == 0 ? rec.Time : TDateTime(0.0);
    VFS_FindClose(rec);
    return result;
}

bool VFS_FileAgeIsStatusTime(const QString& AFileName) {
    // The host's search answers a name that resolves to its own file system (no drive, no
    // backslash) and names no pattern with one status read of the entry. Every document a
    // workspace opens asks: the searches for single characters go through Qt's vector scans
    // rather than a walk unit by unit.
    if (!gSlots.VFSAPI_VFS_FindFirst || !AFileName.startsWith(u'/') || AFileName.endsWith(u'/')) return false;
    if (AFileName.contains(u':') || AFileName.contains(u'\\')) return false;
    // The entry's own name is short: one walk back over it to the last "/" tells a pattern.
    const char16_t* units = reinterpret_cast<const char16_t*>(AFileName.constData());
    qsizetype start = AFileName.size();
    while (units[start - 1] != u'/') {
        const char16_t unit = units[--start];
        if (unit == u'*' || unit == u'?' || unit == u'[') return false;
    }
    const QStringView name = QStringView(AFileName).sliced(start);
    return name != u"." && name != u"..";
}

TVFS_StreamHandle VFS_StreamCreate(const QString& AVFSFileName, uint16_t AMode) {
    return CallOr(TVFS_StreamHandle(0), gSlots.VFSAPI_VFS_StreamCreate, AVFSFileName, AMode);
}

void VFS_StreamDestroy(TVFS_StreamHandle Handle) {
    Call(gSlots.VFSAPI_VFS_StreamDestroy, Handle);
}

void VFS_StreamLoadFromFile(TVFS_StreamHandle Handle, const QString& FileName) {
    Call(gSlots.VFSAPI_VFS_StreamLoadFromFile, Handle, FileName);
}

void VFS_StreamSaveToFile(TVFS_StreamHandle Handle, const QString& FileName) {
    Call(gSlots.VFSAPI_VFS_StreamSaveToFile, Handle, FileName);
}

int32_t VFS_StreamRead(TVFS_StreamHandle Handle, void* Buffer, int32_t Count) {
    return CallOr(-1, gSlots.VFSAPI_VFS_StreamRead, Handle, Buffer, Count);
}

int32_t VFS_StreamWrite(TVFS_StreamHandle Handle, const void* Buffer, int32_t Count) {
    return CallOr(-1, gSlots.VFSAPI_VFS_StreamWrite, Handle, Buffer, Count);
}

int32_t VFS_StreamSeek(TVFS_StreamHandle Handle, int32_t Offset, uint16_t Origin) {
    return CallOr(-1, gSlots.VFSAPI_VFS_StreamSeek, Handle, Offset, Origin);
}

void VFS_StreamSetSize(TVFS_StreamHandle Handle, int32_t NewSize) {
    Call(gSlots.VFSAPI_VFS_StreamSetSize, Handle, NewSize);
}

namespace {
int32_t Checked32(int64_t value, const char* what) {
    if (value < INT32_MIN || value > INT32_MAX)
        throw EStreamError(
            QStringLiteral("%1 %2 is out of the virtual stream's range").arg(QLatin1String(what)).arg(value));
    return static_cast<int32_t>(value);
}
} // namespace

TVFS_Stream::TVFS_Stream(const QString& AVFSFileName, uint16_t AMode)
    : FHandle(VFS_StreamCreate(AVFSFileName, AMode)) {}

TVFS_Stream::~TVFS_Stream() {
    VFS_StreamDestroy(FHandle);
}

void TVFS_Stream::LoadFromFile(const QString& FileName) {
    VFS_StreamLoadFromFile(FHandle, FileName);
}
void TVFS_Stream::SaveToFile(const QString& FileName) {
    VFS_StreamSaveToFile(FHandle, FileName);
}

int64_t TVFS_Stream::Read(void* Buffer, int64_t Count) {
    return VFS_StreamRead(FHandle, Buffer, Checked32(Count, "Read count"));
}

int64_t TVFS_Stream::Write(const void* Buffer, int64_t Count) {
    return VFS_StreamWrite(FHandle, Buffer, Checked32(Count, "Write count"));
}

int64_t TVFS_Stream::Seek(int64_t Offset, TSeekOrigin Origin) {
    return VFS_StreamSeek(FHandle, Checked32(Offset, "Seek offset"), static_cast<uint16_t>(Origin));
}

void TVFS_Stream::SetSize(int64_t NewSize) {
    VFS_StreamSetSize(FHandle, Checked32(NewSize, "Size"));
}
