// The module's side of the host's virtual file system: the VFSAPI_ exports bound by
// name, VFS_ wrappers that answer fixed defaults while the host lacks an export, and a
// stream over a host-side virtual-file stream.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/binding/Rt_VFSAPIProcs.h"
#include "platform/Streams.h"

// Binds every export again on each call (no slot is kept from a host that went away).
void SetAllVfsApiProcedures();
bool VfsApiProcedureBound(const char* ExportName);
QStringList VfsApiProcedureNames();

// Drives.
bool VFS_MapVirtualDrive(const QString& APath, const QString& AProposedName, QString& ADriveName);
void VFS_UnMapVirtualDrive(const QString& ADriveName);
QString VFS_RenameVirtualDrive(const QString& AOldName, const QString& ANewName);
int32_t VFS_GetMappedDriveCount();
QString VFS_GetMappedDriveName(int32_t Index);
QString VFS_GetExternalPathForDrive(const QString& ADriveName);
bool VFS_CreateStorageDevice(const QString& AFileName);

// File variables: F is the caller's file record, which the host equips on assignment.
void VFS_Assign(void* F, const QString& AFileName);
bool VFS_AssignFile(void* F, const QString& AFileName);
void VFS_Reset(void* F);
void VFS_Rewrite(void* F, const QString& AEditorName);
void VFS_CloseFile(void* F);
void VFS_BlockRead(void* F, void* Buffer, int32_t Count, int32_t& AmtTransferred);
void VFS_BlockWrite(void* F, const void* Buffer, int32_t Count, int32_t& AmtTransferred);
void VFS_Truncate(void* F);
int32_t VFS_FilePos(void* F);
bool VFS_Eof(void* F);
int32_t VFS_FileSize(void* F);
int32_t VFS_IOResult();

// Path texts.
QString VFS_ExtractFileDir(const QString& AFileName);
QString VFS_ExtractFilePath(const QString& AFileName);
QString VFS_ExtractFileDrive(const QString& AFileName);
QString VFS_ExtractFileOffset(const QString& AFileName);
QString VFS_ExtractFileExt(const QString& AFileName);
QString VFS_ExtractFileName(const QString& AFileName);
QString VFS_GetExternalPathForFile(const QString& AFileName);
QString VFS_GetFullPathForFile(const QString& AFileName);
QString VFS_GetFullPathDisplay(const QString& AFileName);
QString VFS_PreviousFolder(const QString& AFileName);
QString VFS_ResolveShortCut(const QString& AFileName);
QString VFS_GetFileEditorName(const QString& AFileName);
QString VFS_ExtractRelativePath(const QString& ABaseName, const QString& ADestName);
QString VFS_ExpandRelativePath(const QString& ABasePath, const QString& ARelativePath);
QString VFS_MakePath(const QString& ADrive, const QString& APath, const QString& AFileName);
QString VFS_ChangeFileName(const QString& AFileName, const QString& AName);
// Unbound, the three outputs keep what they held.
void VFS_ProcessPath(const QString& APath, QString& ADrive, QString& ADir, QString& AFile);
// A backslash appended unless the path is empty or ends in one.
QString VFS_AddPathSeparator(const QString& APath);
QString VFS_ChangeFileExt(const QString& AFileName, const QString& AExtension);

// File operations.
bool VFS_FileExists(const QString& AFileName);
bool VFS_DirectoryExists(const QString& APath);
bool VFS_IsValidPath(const QString& APath);
bool VFS_IsVFSFileName(const QString& AFileName);
bool VFS_IsNullAddress(const QString& AFileName);
bool VFS_CreateDir(const QString& ADir);
bool VFS_DeleteFile(const QString& AFileName, bool ARecycle);
bool VFS_DeleteDir(const QString& AFileName, bool ARecycle);
bool VFS_RenameFile(const QString& AnOldName, const QString& ANewName);
int32_t VFS_FileSizeByName(const QString& AFileName);
void VFS_CreateFile(const QString& AFileName, const QString& AEditorName, const QString& ADescription);
void CopyFileToVFSFile(const QString& FileName, const QString& VFSFileName, const QString& TargetEditorKind);
void CopyVFSFileToFile(const QString& VFSFileName, const QString& FileName);
QString VFS_CopyFile(const QString& Source, const QString& TargetFolder);
QString VFS_CopyLink(const QString& Source, const QString& TargetFolder);
QString VFS_MoveFile(const QString& Source, const QString& TargetFolder);
QString VFS_ExportToFile(const QString& Source, const QString& TargetPath);
QString VFS_ImportFile(const QString& Source, const QString& TargetFolder, bool AsLink, bool AsText,
                       bool ConfirmOverwrite);
QString VFS_CopyFileEx(const QString& Source, const QString& Target, bool& Cancelled, bool& ConfirmOverwrite,
                       bool MultipleDocs);
QString VFS_CopyLinkEx(const QString& Source, const QString& Target, bool& Cancelled, bool& ConfirmOverwrite,
                       bool MultipleDocs);
QString VFS_MoveFileEx(const QString& Source, const QString& Target, bool& Cancelled, bool& ConfirmOverwrite,
                       bool MultipleDocs);
QString VFS_ExportToFileEx(const QString& Source, const QString& Target, bool& Cancelled,
                           bool& ConfirmOverwrite, bool MultipleDocs);
QString VFS_ImportFileEx(const QString& Source, const QString& Target, bool& Cancelled,
                         bool& ConfirmOverwrite, bool MultipleDocs, bool ImportAsText, bool AsLink);
void VFS_MakeShortCut(const QString& FileName, const QString& TargetName);
void VFS_UpdateShortCut(const QString& FileName, const QString& TargetName);
bool VFS_GetShortcutInfo(const QString& FileName, QString& TargetPath, QString& TargetOffset);
void VFS_SetFileEditorName(const QString& AFileName, const QString& AFileEditorName);
void VFS_RestoreFromRecycleBin(const QString& AFileName);
void VFS_GetFileAttributes(const QString& AFileName, TVFS_FileAttributes* Attributes);
void VFS_GetFileAttributesNew(const QString& AFileName, TVFS_FileAttributes* Attributes);
void VFS_SetFileAttributes(const QString& AFileName, TVFS_FileAttributes* Attributes);

// Search: 0 when an entry was found.
int32_t VFS_FindFirst(const QString& APath, int32_t Attr, TVFS_SearchRec& SearchRec);
int32_t VFS_FindNext(TVFS_SearchRec& SearchRec);
void VFS_FindClose(TVFS_SearchRec& SearchRec);
// The modification time of the entry, 0 when there is none.
TDateTime VFS_FileAge(const QString& AFileName);
// Whether VFS_FileAge of the name is the time of last change that a status read of the file
// through the system tells (as TDateTime::FromUnixMSecs makes it of the milliseconds since
// 1970): the host's own file system answers a plain absolute path from that same status, so a
// file just read need not be looked up again. False when the host might answer otherwise (no
// host bound, a path of another file system, a name with a pattern in it).
bool VFS_FileAgeIsStatusTime(const QString& AFileName);

// Streams.
TVFS_StreamHandle VFS_StreamCreate(const QString& AVFSFileName, uint16_t AMode);
void VFS_StreamDestroy(TVFS_StreamHandle Handle);
void VFS_StreamLoadFromFile(TVFS_StreamHandle Handle, const QString& FileName);
void VFS_StreamSaveToFile(TVFS_StreamHandle Handle, const QString& FileName);
int32_t VFS_StreamRead(TVFS_StreamHandle Handle, void* Buffer, int32_t Count);
int32_t VFS_StreamWrite(TVFS_StreamHandle Handle, const void* Buffer, int32_t Count);
int32_t VFS_StreamSeek(TVFS_StreamHandle Handle, int32_t Offset, uint16_t Origin);
void VFS_StreamSetSize(TVFS_StreamHandle Handle, int32_t NewSize);

// A stream over a virtual file. Offsets and sizes travel to the host in 32 bits; larger
// ones are refused with EStreamError rather than cut.
class TVFS_Stream : public TStream {
public:
    TVFS_Stream(const QString& AVFSFileName, uint16_t AMode);
    ~TVFS_Stream() override;
    TVFS_Stream(const TVFS_Stream&) = delete;
    TVFS_Stream& operator=(const TVFS_Stream&) = delete;

    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName);
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    TVFS_StreamHandle Handle() const { return FHandle; }

private:
    TVFS_StreamHandle FHandle;
};
