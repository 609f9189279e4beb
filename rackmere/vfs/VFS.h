// The host's virtual file system: path texts, entries by name, file records, text-file
// variables, streams over virtual files and the copier. Every operation goes through
// the file system that the drive manager resolves for its path; failures are reported
// through the results and the virtual I/O result (VFSDriveMgr.h), never by exceptions.
#pragma once

#include <memory>

#include <QString>

#include "rtl/binding/VFS_FileSystemInterface.h"
#include "platform/Streams.h"

namespace rackmere {

// Path texts. "\" and "/" both separate folders; ":" ends a drive.
struct TVFSPathParts {
    QString Drive;
    QString Folder;
    QString File;
};
TVFSPathParts VFS_ProcessPath(const QString& APath);
QString VFS_ExtractFileDrive(const QString& APath);
QString VFS_ExtractFilePath(const QString& APath);
QString VFS_ExtractFileDir(const QString& APath);
QString VFS_ExtractFileName(const QString& APath);
QString VFS_ExtractFileExt(const QString& APath);
// The same text as VFS_ExtractFileExt, in place in APath.
QStringView VFS_ExtractFileExtView(const QString& APath);
QString VFS_ExtractRelativePath(const QString& ABaseName, const QString& ADestName);
QString VFS_MakePath(const QString& ADrive, const QString& AFolder, const QString& AName);
QString VFS_ChangeFileName(const QString& APath, const QString& ANewName);
QString VFS_PreviousFolder(const QString& APath);
QString VFS_GetFullPathForFile(const QString& APath);
QString VFS_GetFullPathDisplay(const QString& APath);
bool VFS_IsNullAddress(const QString& APath);
bool VFS_IsVFSFileName(const QString& APath);
QString VFS_ExpandRelativePath(const QString& ABasePath, const QString& ARelativePath);

// Entries by name.
bool VFS_IsFolder(const QString& APath);
bool VFS_IsValidPath(const QString& APath);
bool VFS_FileExists(const QString& APath);
// The same, with APath in UTF-8 at hand (AUtf8Path, as APath.toUtf8() gives it): a module asks
// through the API for every file a project names, and the bytes go on to the provider as
// they came.
bool VFS_FileExists(const QString& APath, const char* AUtf8Path);
// The same for a path in valid UTF-8 alone: a path naming no drive goes to the default file
// system without being made a text first.
bool VFS_FileExistsUtf8(const char* AUtf8Path);
bool VFS_DirectoryExists(const QString& APath);
bool VFS_DeleteFile(const QString& APath, bool ARecycle);
bool VFS_DeleteDir(const QString& APath, bool ARecycle);
bool VFS_RenameFile(const QString& AOldName, const QString& ANewName);
// The record's create result; -1 when the path does not resolve.
int32_t VFS_CreateEntry(const QString& APath, const QString& AEditorName, const QString& ADescription);
bool VFS_CreateDir(const QString& APath);
// -1 when unresolved or refused; sizes beyond 32 bits are unknown too.
int32_t VFS_FileSizeByName(const QString& APath);
void VFS_GetFileAttributes(const QString& APath, TVFS_FileAttributes& AAttributes);
void VFS_GetFileAttributesNew(const QString& APath, TVFS_FileAttributes& AAttributes);
void VFS_SetFileAttributes(const QString& APath, TVFS_FileAttributes& AAttributes);
int32_t VFS_FindFirst(const QString& APath, int32_t AAttr, TVFS_SearchRec& ASearchRec);
int32_t VFS_FindNext(TVFS_SearchRec& ASearchRec);
void VFS_FindClose(TVFS_SearchRec& ASearchRec);
bool VFS_GetShortcutInfo(const QString& APath, QString& ATargetPath, QString& ATargetOffset);
bool VFS_ResolveShortCut(const QString& APath, QString& AResolved);
void VFS_RestoreFromRecycleBin(const QString& APath);
// Shortcuts are not made in this host: both resolve the name and do nothing else.
void VFS_MakeShortCut(const QString& APath, const QString& ATarget);
void VFS_UpdateShortCut(const QString& APath, const QString& ATarget);

// The open mode that assigning a file record gives it: 0 read, 1 write, 2 both.
int32_t VFS_DefaultOpenMode();
void VFS_SetDefaultOpenMode(int32_t AMode);

// File records (the caller's memory). The content lives in the host under the id the
// record holds; an unknown id is treated as a record without content.
bool VFS_AssignFile(TVFS_FileRec& F, const QString& AFileName);
void VFS_Reset(TVFS_FileRec& F);
void VFS_Rewrite(TVFS_FileRec& F, const QString& AEditorName);
void VFS_BlockRead(TVFS_FileRec& F, void* ABuffer, int32_t ACount, int32_t& AAmtTransferred);
void VFS_BlockWrite(TVFS_FileRec& F, const void* ABuffer, int32_t ACount, int32_t& AAmtTransferred);
void VFS_Seek(TVFS_FileRec& F, int32_t AOffset, int32_t AOrigin);
void VFS_Truncate(TVFS_FileRec& F);
int64_t VFS_FilePos(TVFS_FileRec& F);
int64_t VFS_FileSize(TVFS_FileRec& F);
bool VFS_EOF(TVFS_FileRec& F);
void VFS_CloseFile(TVFS_FileRec& F);
// Number of file-record contents alive (for leak checks).
int32_t VFS_OpenFileRecordCount();

// Text-file variables.
void VFS_AssignText(TVFS_TextFile& F, const QString& AFileName);

// The open mode that creates the file.
constexpr uint16_t cVFS_fmCreate = 0xFFFF;

// A stream over one virtual file: the whole content is loaded at creation and handed
// back at destruction when it was changed.
class TVFS_Stream : public TStream {
public:
    TVFS_Stream(const QString& AFileName, uint16_t AMode);
    ~TVFS_Stream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    int64_t Size() override;
    // Raise EFOpenError / EFCreateError naming the real file.
    void LoadFromFile(const QString& AFileName);
    void SaveToFile(const QString& AFileName);
    bool Modified() const { return FModified; }

private:
    QString FFileName;
    uint16_t FMode;
    std::unique_ptr<TMemoryStream> FContent; // none when the name did not resolve
    bool FModified = false;
};

// Streams handed to modules by id; unknown and destroyed ids are refused (nullptr).
TVFS_StreamHandle VFS_StreamCreate(const QString& AFileName, uint16_t AMode);
TVFS_Stream* VFS_FindStream(TVFS_StreamHandle AHandle);
bool VFS_StreamDestroy(TVFS_StreamHandle AHandle);
int32_t VFS_OpenStreamCount();
// Destroys (and so saves) every stream still open: the drives are about to go.
void VFS_DestroyAllStreams();

// Whole-file copies between a real file and a virtual one; false on any failure.
bool VFS_CopyRealFileToVFSFile(const QString& ARealFile, const QString& AVFSFile);
bool VFS_CopyVFSFileToRealFile(const QString& AVFSFile, const QString& ARealFile);

// Copies, links, moves, imports and exports entries and folders.
enum TVFSCopyKind : int { eVFSCopy, eVFSLink, eVFSMove, eVFSImport, eVFSExport };

class TVFSCopier {
public:
    // ATarget is the target folder, or for an export the target path.
    TVFSCopier(TVFSCopyKind AKind, const QString& ASource, const QString& ATarget, bool ALink, bool AAsText,
               bool AMultipleDocs);
    bool Execute();
    // Target folder plus target name.
    QString NewPath() const { return FTargetFolder + FTargetName; }

private:
    bool CopyEntry();
    QString ChooseUniqueName(const QString& APrefix, const QString& AConnector,
                             const QString& ASourceName) const;

    bool FMove;
    bool FLink;
    bool FAsText;
    bool FMultipleDocs;
    bool FSourceIsFolder = false;
    bool FSourceIsSystem = false;
    QString FSource;
    QString FResolvedSource;
    QString FTargetFolder;
    QString FTargetName;
    InterfacePtr<IVirtualFileSystem> FSourceFileSystem;
    InterfacePtr<IVirtualFileSystem> FTargetFileSystem;
};

// The first ACount bytes of a file (fewer when it is shorter; empty when unreadable):
// from the operating system outside mapped drives, through the drive's provider on one.
QByteArray VFS_ReadFileStart(const QString& APath, int64_t ACount);

} // namespace rackmere
