// The host's virtual file system as plain exported functions, bound by name by every
// module. Each converts its arguments and calls one operation of the VFS; none lets an
// exception out: a failure is logged and answered with the export's empty result.
#include <QFileInfo>
#include <QString>

#include <exception>
#include <functional>

#include "rackmere/vfs/FileExtensions.h"
#include "rackmere/client/HostLog.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rackmere/client/RT_ClientImplementation.h"
#include "platform/SettingsRoot.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSDriveMgr.h"

// The contract's declarations: a definition below that differs from them does not compile.
#define RACKMERE_VFSAPI_DECLARE(Name, Result, Params) RACKMERE_EXPORT Result Name Params;
// The list macro applies RACKMERE_VFSAPI_DECLARE once per contract entry, so an export is added to
// or changed in the contract first and its definition here follows.
RT_VFSAPI_PROCS(RACKMERE_VFSAPI_DECLARE)
#undef RACKMERE_VFSAPI_DECLARE

using namespace rackmere;

namespace {

// A null pointer becomes a null QString, which isEmpty() treats like "", so exports can pass
// optional arguments through without a test of their own. Bytes that are not valid UTF-8 turn into
// replacement characters, so such a name does not survive the conversion unchanged.
QString Text(const char* S) {
    return S ? QString::fromUtf8(S) : QString();
}
// True is -1, all 32 bits set, as a Pascal LongBool has it. Callers have to compare with zero; a
// test for equality with 1 would miss it.
LongBool LB(bool B) {
    return B ? -1 : 0;
}

// Both texts go into one arg() call, which replaces the markers in a single pass. A message that
// itself contains "%1", such as a file name, is therefore logged as it is.
void LogFailure(const char* AExport, const QString& AWhat) {
    HostLog_Write(QStringLiteral("%1 failed: %2").arg(QLatin1String(AExport), AWhat));
}

// Runs ABody and turns any exception into a log line, an I/O result and AFallback. R is deduced
// from the fallback unless it is spelled out: passing false makes the result bool, passing -1
// makes it int, and the body's value is converted to that type.
template <class R, class Body> R Guarded(const char* AExport, R AFallback, Body ABody) {
    try {
        return ABody();
    } catch (const Exception& e) {
        // This handler stands first so that the library's own exception type is logged with its
        // full Message() text rather than through a narrower handler below.
        LogFailure(AExport, e.Message());
    } catch (const std::exception& e) {
        LogFailure(AExport, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogFailure(AExport, QStringLiteral("unknown error"));
    }
    // Reached only after one of the handlers, since the try block returns on success. The fallback
    // is often a legitimate answer too (false, 0, empty text), so the I/O result is what tells a
    // caller that the call broke off.
    VFS_SetIOResult(cVFS_IOError);
    return AFallback;
}

// Guarded has to return a value, so the body is wrapped to yield a dummy 0 that is dropped. A void
// export thus reports a failure through the log and the I/O result alone.
template <class Body> void GuardedVoid(const char* AExport, Body ABody) {
    Guarded<int>(AExport, 0, [&] {
        ABody();
        return 0;
    });
}

// Only the making of the text is guarded; the copy to the buffer follows in either case. After an
// exception the text is empty and is still handed to ApiTextToBuffer, whose return value becomes
// the export's.
int32_t TextResult(const char* AExport, char* Buffer, int32_t Capacity,
                   const std::function<QString()>& AText) {
    const QString text = Guarded<QString>(AExport, QString(), AText);
    return ApiTextToBuffer(text, Buffer, Capacity);
}

// The manager is created on first use, from the program folder, and later calls find it in place.
// Callers should reach it through here, because before that first call there may be nothing to
// dereference.
TFileExtensionManager& FileKinds() {
    if (!FileExtensionManager()) FileExtensions_Create(ProgramFolder());
    return *FileExtensionManager();
}

// The copier's result: the new path, and whether it failed.
QString RunCopier(TVFSCopyKind AKind, const char* Source, const char* Target, bool ALink, bool AAsText,
                  bool AMultipleDocs, bool* ACancelled) {
    TVFSCopier copier(AKind, Text(Source), Text(Target), ALink, AAsText, AMultipleDocs);
    const bool ok = copier.Execute();
    // Reached only when Execute returns; an exception skips it and leaves the value CopyExport set
    // beforehand. The new path is returned whether or not Execute succeeded, so this flag is what
    // separates the two outcomes.
    if (ACancelled) *ACancelled = !ok;
    return copier.NewPath();
}

// Common body of the copy, link, move, export and import calls, which differ only in the kind and
// the flags they pass. ACancelled may be null for the variants that have no such parameter.
int32_t CopyExport(const char* AExport, TVFSCopyKind AKind, const char* Source, const char* Target,
                   bool ALink, bool AAsText, bool AMultipleDocs, bool* ACancelled, char* Buffer,
                   int32_t Capacity) {
    // Set before any work, so that a refusal by the ownership check or an exception in the copier
    // reaches the caller as cancelled. RunCopier changes it to false only after Execute returned
    // true.
    if (ACancelled) *ACancelled = true;
    return TextResult(AExport, Buffer, Capacity, [&] {
        const QString target = Text(Target);
        // Ownership is asked for the file that would be written, not for the folder holding it.
        // With source "/a/x.txt" and an existing folder "/b" as target, the check is on
        // "/b/x.txt"; with target "/b/y.txt", which is no folder, it is on that path itself. It
        // comes before the copier starts, and it refuses by exception, as no result is looked at.
        RequireFileNotOwnedByOther(QFileInfo(target).isDir() ? target + u'/' + QFileInfo(Text(Source)).fileName()
                                                              : target);
        return RunCopier(AKind, Source, Target, ALink, AAsText, AMultipleDocs, ACancelled);
    });
}

// A real file that an open document holds lets go of it for the copy.
template <class Copy> void WithRealFileReleased(const QString& ARealFile, Copy ACopy) {
    TClient* client = GlobalClient();
    if (!client) return;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(ARealFile);
    // Null here means that no open document answers to this path; the copy then runs with nothing
    // to release.
    if (document) document->ReleaseDataFileHandle();
    ACopy();
    if (document) document->AcquireDataFileHandle();
}

// The cast checks nothing: F must point to a TVFS_FileRec, and the exports test it for null before
// they come here. VFSAPI_VFSAssign is the exception, as its variable is a TVFS_TextFile and is
// cast separately.
TVFS_FileRec* Record(void* F) {
    return static_cast<TVFS_FileRec*>(F);
}

} // namespace

// ---- Drives ----------------------------------------------------------------------------

LongBool VFSAPI_VFS_MapVirtualDrive(const char* APath, const char* AProposedName, char* DriveName,
                                    int32_t Capacity) {
    // Declared outside the guarded body because Map fills it by reference and it is needed after
    // the guard has ended.
    QString drive;
    const bool ok = Guarded("VFSAPI_VFS_MapVirtualDrive", false, [&] {
        TVFSDriveManager* drives = VFS_DriveManager();
        return drives && drives->Map(Text(APath), Text(AProposedName), drive);
    });
    // The name is handed out only on success. If Map had set it before refusing or throwing, the
    // caller still gets an empty text beside the false result.
    ApiTextToBuffer(ok ? drive : QString(), DriveName, Capacity);
    return LB(ok);
}

void VFSAPI_VFS_UnMapVirtualDrive(const char* ADriveName) {
    GuardedVoid("VFSAPI_VFS_UnMapVirtualDrive", [&] {
        const QString name = Text(ADriveName);
        // A null or empty name is ignored without a log line or an I/O result, as is a call made
        // while there is no drive manager.
        if (!name.isEmpty() && VFS_DriveManager()) VFS_DriveManager()->UnMap(name);
    });
}

int32_t VFSAPI_VFS_RenameVirtualDrive(const char* AFirst, const char* ASecond, char* Buffer,
                                      int32_t Capacity) {
    // An empty answer can mean that there is no drive manager, that the rename yielded nothing or
    // that it threw; only the last is logged and given an I/O result here.
    return TextResult("VFSAPI_VFS_RenameVirtualDrive", Buffer, Capacity, [&] {
        return VFS_DriveManager() ? VFS_DriveManager()->Rename(Text(AFirst), Text(ASecond)) : QString();
    });
}

int32_t VFSAPI_VFS_GetMappedDriveCount() {
    return VFS_DriveManager() ? VFS_DriveManager()->Count() : 0;
}

int32_t VFSAPI_VFS_GetMappedDriveName(int32_t Index, char* Buffer, int32_t Capacity) {
    return TextResult("VFSAPI_VFS_GetMappedDriveName", Buffer, Capacity,
                      [&] { return VFS_DriveManager() ? VFS_DriveManager()->Name(Index) : QString(); });
}

int32_t VFSAPI_VFS_GetExternalPathForDrive(const char* AFileName, char* Buffer, int32_t Capacity) {
    return TextResult("VFSAPI_VFS_GetExternalPathForDrive", Buffer, Capacity, [&] {
        if (!VFS_DriveManager()) {
            // Without a manager no drive can be mapped, so the empty path comes with the matching
            // I/O result instead of passing for a plain empty answer.
            VFS_SetIOResult(cVFS_IOUnmappedDrive);
            return QString();
        }
        return VFS_DriveManager()->ExternalPathForDrive(Text(AFileName));
    });
}

int32_t VFSAPI_VFS_GetExternalPathForFile(const char* AFileName, char* Buffer, int32_t Capacity) {
    return TextResult("VFSAPI_VFS_GetExternalPathForFile", Buffer, Capacity, [&] {
        // Clears what an earlier call may have left, so that a result found after this lookup
        // belongs to this lookup. VFSAPI_VFS_GetExternalPathForDrive does not clear it first.
        VFS_ClearIOResult();
        return VFS_DriveManager() ? VFS_DriveManager()->ExternalPathForFile(Text(AFileName)) : QString();
    });
}

LongBool VFSAPI_VFS_CreateStorageDevice(const char* AFileName) {
    return LB(Guarded("VFSAPI_VFS_CreateStorageDevice", false, [&] {
        return VFS_DriveManager() && VFS_DriveManager()->CreateStorageDevice(Text(AFileName));
    }));
}

// The companion of the exports whose return value cannot show a failure. Guarded and LiveStream
// leave cVFS_IOError to be collected here, so it is to be asked right after the call in question.
int32_t VFSAPI_VFS_IOResult() {
    return VFS_TakeIOResult();
}

// ---- File records and text-file variables ------------------------------------------------

void VFSAPI_VFSAssign(void* F, const char* AFileName) {
    if (F) VFS_AssignText(*static_cast<TVFS_TextFile*>(F), Text(AFileName));
}

// Answers a plain bool, not the LongBool of most neighbours, so true is 1 here and not -1. A null
// record gives false without entering the guard, hence without a log line.
bool VFSAPI_VFSAssignFile(void* F, const char* AFileName) {
    return F && Guarded("VFSAPI_VFSAssignFile", false,
                        [&] { return VFS_AssignFile(*Record(F), Text(AFileName)); });
}

void VFSAPI_VFS_Reset(void* F) {
    if (F) GuardedVoid("VFSAPI_VFS_Reset", [&] { VFS_Reset(*Record(F)); });
}

void VFSAPI_VFS_Rewrite(void* F, const char* AEditorName) {
    if (F) GuardedVoid("VFSAPI_VFS_Rewrite", [&] { VFS_Rewrite(*Record(F), Text(AEditorName)); });
}

void VFSAPI_VFSCloseFile(void* F) {
    if (F) GuardedVoid("VFSAPI_VFSCloseFile", [&] { VFS_CloseFile(*Record(F)); });
}

void VFSAPI_VFSBlockRead(void* F, void* Buffer, int32_t Count, int32_t* AmtTransferred) {
    int32_t done = 0;
    if (F && Buffer)
        GuardedVoid("VFSAPI_VFSBlockRead", [&] { VFS_BlockRead(*Record(F), Buffer, Count, done); });
    // Written even when nothing was read, so the caller never sees a stale count: a null F or
    // Buffer gives 0, and after an exception it is whatever VFS_BlockRead had stored in done by
    // then.
    if (AmtTransferred) *AmtTransferred = done;
}

void VFSAPI_VFSBlockWrite(void* F, const void* Buffer, int32_t Count, int32_t* AmtTransferred) {
    int32_t done = 0;
    if (F && Buffer)
        GuardedVoid("VFSAPI_VFSBlockWrite", [&] { VFS_BlockWrite(*Record(F), Buffer, Count, done); });
    // The count is optional. A caller that passes null still gets the write, but cannot tell from
    // this call how much of Count was transferred.
    if (AmtTransferred) *AmtTransferred = done;
}

void VFSAPI_VFS_Seek(void* F, int32_t Offset, uint16_t Origin) {
    if (F) GuardedVoid("VFSAPI_VFS_Seek", [&] { VFS_Seek(*Record(F), Offset, Origin); });
}

void VFSAPI_VFS_Truncate(void* F) {
    if (F) GuardedVoid("VFSAPI_VFS_Truncate", [&] { VFS_Truncate(*Record(F)); });
}

// The position is 64 bits wide while VFSAPI_VFS_Seek takes a 32-bit offset: a position above
// 2147483647 can be told here but not given back to that export as one offset.
int64_t VFSAPI_VFS_FilePos(void* F) {
    return F ? VFS_FilePos(*Record(F)) : 0;
}
// A null record counts as being at its end, so a loop that reads until the end stops at once
// instead of running on.
bool VFSAPI_VFS_EOF(void* F) {
    return !F || VFS_EOF(*Record(F));
}
int64_t VFSAPI_VFS_FileSize(void* F) {
    return F ? VFS_FileSize(*Record(F)) : 0;
}

// ---- Path texts ----------------------------------------------------------------------------

#define RACKMERE_VFSAPI_TEXT1(Export, Operation)                                                             \
    int32_t Export(const char* AFileName, char* Buffer, int32_t Capacity) {                                  \
        return TextResult(#Export, Buffer, Capacity, [&] { return Operation(Text(AFileName)); });            \
    }
// Each use defines one complete export. #Export turns the function's name into the text that is
// logged, so the two cannot drift apart, and the arguments are converted inside the guarded body.
#define RACKMERE_VFSAPI_TEXT2(Export, Operation)                                                             \
    int32_t Export(const char* AFirst, const char* ASecond, char* Buffer, int32_t Capacity) {                \
        return TextResult(#Export, Buffer, Capacity,                                                         \
                          [&] { return Operation(Text(AFirst), Text(ASecond)); });                           \
    }

// An operation fits this table when it takes one text and returns one; those needing two texts use
// the second macro. Anything with further arguments or its own buffer rule is written out below.
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_ExtractFileDir, VFS_ExtractFileDir)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_ExtractFilePath, VFS_ExtractFilePath)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_ExtractFileDrive, VFS_ExtractFileDrive)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_ExtractFileExt, VFS_ExtractFileExt)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_ExtractFileName, VFS_ExtractFileName)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_GetFullPathForFile, VFS_GetFullPathForFile)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_GetFullPathDisplay, VFS_GetFullPathDisplay)
RACKMERE_VFSAPI_TEXT1(VFSAPI_VFS_PreviousFolder, VFS_PreviousFolder)
RACKMERE_VFSAPI_TEXT2(VFSAPI_VFS_ExtractRelativePath, VFS_ExtractRelativePath)
RACKMERE_VFSAPI_TEXT2(VFSAPI_VFS_ExpandRelativePath, VFS_ExpandRelativePath)
RACKMERE_VFSAPI_TEXT2(VFSAPI_VFS_ChangeFileName, VFS_ChangeFileName)

int32_t VFSAPI_VFS_GetFileEditorName(const char* AFileName, char* Buffer, int32_t Capacity) {
    // FileKinds() is called inside the body on purpose: if creating the manager on first use
    // throws, that too is logged and answered with an empty name.
    return TextResult("VFSAPI_VFS_GetFileEditorName", Buffer, Capacity,
                      [&] { return FileKinds().GetFileEditorName(Text(AFileName), true); });
}

int32_t VFSAPI_VFS_ResolveShortCut(const char* AFileName, char* Buffer, int32_t Capacity) {
    // TextResult is not used here, as it would write an empty text over the caller's buffer after
    // a failure. The target is collected apart and copied only once the outcome is known.
    QString resolved;
    const bool ok = Guarded("VFSAPI_VFS_ResolveShortCut", false,
                            [&] { return VFS_ResolveShortCut(Text(AFileName), resolved); });
    // The caller's buffer stays as it was unless resolving succeeded.
    return ok ? ApiTextToBuffer(resolved, Buffer, Capacity) : 0;
}

int32_t VFSAPI_VFS_MakePath(const char* ADrive, const char* APath, const char* AFileName, char* Buffer,
                            int32_t Capacity) {
    return TextResult("VFSAPI_VFS_MakePath", Buffer, Capacity,
                      [&] { return VFS_MakePath(Text(ADrive), Text(APath), Text(AFileName)); });
}

void VFSAPI_VFS_ProcessPath(const char* APath, char* Drive, int32_t DriveCapacity, char* Dir,
                            int32_t DirCapacity, char* FilePart, int32_t FilePartCapacity) {
    // The path is split once and the three buffers are filled from that one result, so the parts
    // belong together. Each buffer has its own capacity.
    const TVFSPathParts parts = VFS_ProcessPath(Text(APath));
    ApiTextToBuffer(parts.Drive, Drive, DriveCapacity);
    ApiTextToBuffer(parts.Folder, Dir, DirCapacity);
    ApiTextToBuffer(parts.File, FilePart, FilePartCapacity);
}

LongBool VFSAPI_VFS_IsNullAddress(const char* AFileName) {
    return LB(VFS_IsNullAddress(Text(AFileName)));
}
LongBool VFSAPI_VFS_IsVFSFileName(const char* AFileName) {
    return LB(VFS_IsVFSFileName(Text(AFileName)));
}

// ---- Entries by name -----------------------------------------------------------------------

#define RACKMERE_VFSAPI_BOOL1(Export, Operation)                                                             \
    LongBool Export(const char* AName) {                                                                     \
        return LB(Guarded(#Export, false, [&] { return Operation(Text(AName)); }));                          \
    }

LongBool VFSAPI_VFS_FileExists(const char* AName) {
    return LB(Guarded("VFSAPI_VFS_FileExists", false, [&] {
        // Valid UTF-8 comes back from the text unchanged, so the caller's bytes are handed on.
        if (AName && QByteArrayView(AName).isValidUtf8()) return VFS_FileExistsUtf8(AName);
        // Null and malformed names end up here. Text replaces the bad bytes, so such a name is
        // looked up in the same altered form that the other exports taking a name would use.
        return VFS_FileExists(Text(AName));
    }));
}
// In these exports false may be the operation's own answer or the fallback after an exception.
// Only the second leaves a log line and cVFS_IOError from the guard.
RACKMERE_VFSAPI_BOOL1(VFSAPI_VFS_DirectoryExists, VFS_DirectoryExists)
RACKMERE_VFSAPI_BOOL1(VFSAPI_VFS_IsValidPath, VFS_IsValidPath)
RACKMERE_VFSAPI_BOOL1(VFSAPI_VFS_CreateDir, VFS_CreateDir)

LongBool VFSAPI_VFS_DeleteFile(const char* AFileName, bool ARecycle) {
    return LB(
        Guarded("VFSAPI_VFS_DeleteFile", false, [&] { return VFS_DeleteFile(Text(AFileName), ARecycle); }));
}

LongBool VFSAPI_VFS_DeleteDir(const char* AFileName, bool ARecycle) {
    return LB(
        Guarded("VFSAPI_VFS_DeleteDir", false, [&] { return VFS_DeleteDir(Text(AFileName), ARecycle); }));
}

LongBool VFSAPI_VFS_RenameFile(const char* AnOldName, const char* ANewName) {
    return LB(Guarded("VFSAPI_VFS_RenameFile", false,
                      [&] { return VFS_RenameFile(Text(AnOldName), Text(ANewName)); }));
}

int32_t VFSAPI_VFS_FileSizeByName(const char* AFileName) {
    // The fallback is -1 because 0 is the size of an empty file.
    return Guarded("VFSAPI_VFS_FileSizeByName", -1, [&] { return VFS_FileSizeByName(Text(AFileName)); });
}

void VFSAPI_VFSCreateFile(const char* AFileName, const char* AEditorName, const char* ADescription) {
    GuardedVoid("VFSAPI_VFSCreateFile",
                [&] { VFS_CreateEntry(Text(AFileName), Text(AEditorName), Text(ADescription)); });
}

void VFSAPI_VFS_MakeShortCut(const char* FileName, const char* TargetName) {
    VFS_MakeShortCut(Text(FileName), Text(TargetName));
}

void VFSAPI_VFS_UpdateShortCut(const char* FileName, const char* TargetName) {
    VFS_UpdateShortCut(Text(FileName), Text(TargetName));
}

LongBool VFSAPI_VFS_GetShortcutInfo(const char* FileName, char* TargetPath, int32_t TargetPathCapacity,
                                    char* TargetOffset, int32_t TargetOffsetCapacity) {
    QString target, offset;
    const bool ok = Guarded("VFSAPI_VFS_GetShortcutInfo", false,
                            [&] { return VFS_GetShortcutInfo(Text(FileName), target, offset); });
    // Both texts are written whatever the outcome, unlike in VFSAPI_VFS_ResolveShortCut. After a
    // failure they hold what had been filled in by then, possibly nothing, so the caller has to go
    // by the returned value.
    ApiTextToBuffer(target, TargetPath, TargetPathCapacity);
    ApiTextToBuffer(offset, TargetOffset, TargetOffsetCapacity);
    return LB(ok);
}

// Editor names are the provider's: nothing is set here.
void VFSAPI_VFS_SetFileEditorName(const char*, const char*) {}

void VFSAPI_VFS_RestoreFromRecycleBin(const char* AFileName) {
    GuardedVoid("VFSAPI_VFS_RestoreFromRecycleBin", [&] { VFS_RestoreFromRecycleBin(Text(AFileName)); });
}

void VFSAPI_VFS_GetFileAttributesByName(const char* AFileName, TVFS_FileAttributes* Attributes) {
    // The caller's record is filled in place and nothing is returned. After an exception it keeps
    // its earlier content, apart from fields already set, so a caller that must know has to ask
    // for the I/O result.
    if (Attributes)
        GuardedVoid("VFSAPI_VFS_GetFileAttributesByName",
                    [&] { VFS_GetFileAttributes(Text(AFileName), *Attributes); });
}

void VFSAPI_VFS_GetFileAttributesByNameNew(const char* AFileName, TVFS_FileAttributes* Attributes) {
    if (Attributes)
        GuardedVoid("VFSAPI_VFS_GetFileAttributesByNameNew",
                    [&] { VFS_GetFileAttributesNew(Text(AFileName), *Attributes); });
}

void VFSAPI_VFS_SetFileAttributesByName(const char* AFileName, TVFS_FileAttributes* Attributes) {
    if (Attributes)
        GuardedVoid("VFSAPI_VFS_SetFileAttributesByName",
                    [&] { VFS_SetFileAttributes(Text(AFileName), *Attributes); });
}

int32_t VFSAPI_VFS_FindFirst(const char* APath, int32_t Attr, TVFS_SearchRec* SearchRec) {
    // -1 marks a call that could not be carried out. It differs from both answers of the native
    // provider's FindFirst and FindNext, which are 0 for an entry found and 18 for no more files.
    if (!SearchRec) return -1;
    return Guarded("VFSAPI_VFS_FindFirst", -1, [&] { return VFS_FindFirst(Text(APath), Attr, *SearchRec); });
}

// The state of the search travels in the record: FindFirst puts the search object into its
// FindHandle and each step continues from there. The record passed here therefore has to be the
// one FindFirst filled.
int32_t VFSAPI_VFS_FindNext(TVFS_SearchRec* SearchRec) {
    if (!SearchRec) return -1;
    return Guarded("VFSAPI_VFS_FindNext", -1, [&] { return VFS_FindNext(*SearchRec); });
}

// A search given up half-way needs this call as well. In the native provider it resets FindHandle,
// which lets go of the search object and the list of entries it carries.
void VFSAPI_VFS_FindClose(TVFS_SearchRec* SearchRec) {
    if (SearchRec) GuardedVoid("VFSAPI_VFS_FindClose", [&] { VFS_FindClose(*SearchRec); });
}

// ---- Streams -------------------------------------------------------------------------------

namespace {
// The live stream of a handle; an unknown or destroyed one is refused with I/O result 2.
TVFS_Stream* LiveStream(TVFS_StreamHandle Handle, const char* AExport) {
    // A handle is looked up and never cast to a pointer, so one that was already destroyed is
    // simply not found and can be refused.
    TVFS_Stream* stream = VFS_FindStream(Handle);
    if (!stream) {
        LogFailure(AExport, QStringLiteral("unknown stream handle %1").arg(Handle));
        VFS_SetIOResult(cVFS_IOError);
    }
    return stream;
}
} // namespace

TVFS_StreamHandle VFSAPI_VFS_StreamCreate(const char* AVFSFileName, uint16_t AMode) {
    // The type is spelled out because the fallback 0 alone would make R an int, and the handle
    // would pass through that type on its way out.
    return Guarded<TVFS_StreamHandle>("VFSAPI_VFS_StreamCreate", 0,
                                      [&] { return VFS_StreamCreate(Text(AVFSFileName), AMode); });
}

void VFSAPI_VFS_StreamDestroy(TVFS_StreamHandle Handle) {
    GuardedVoid("VFSAPI_VFS_StreamDestroy", [&] {
        // When the handle is refused, LiveStream is called only for its log line and I/O result;
        // its return value is not needed. Destroying the same handle twice ends here the second
        // time.
        if (!VFS_StreamDestroy(Handle)) LiveStream(Handle, "VFSAPI_VFS_StreamDestroy");
    });
}

void VFSAPI_VFS_StreamLoadFromFile(TVFS_StreamHandle Handle, const char* FileName) {
    GuardedVoid("VFSAPI_VFS_StreamLoadFromFile", [&] {
        // No else branch is needed here or in the save below: LiveStream has already logged an
        // unknown handle and set the I/O result.
        if (TVFS_Stream* stream = LiveStream(Handle, "VFSAPI_VFS_StreamLoadFromFile"))
            stream->LoadFromFile(Text(FileName));
    });
}

void VFSAPI_VFS_StreamSaveToFile(TVFS_StreamHandle Handle, const char* FileName) {
    GuardedVoid("VFSAPI_VFS_StreamSaveToFile", [&] {
        if (TVFS_Stream* stream = LiveStream(Handle, "VFSAPI_VFS_StreamSaveToFile"))
            stream->SaveToFile(Text(FileName));
    });
}

int32_t VFSAPI_VFS_StreamRead(TVFS_StreamHandle Handle, void* Buffer, int32_t Count) {
    return Guarded("VFSAPI_VFS_StreamRead", -1, [&]() -> int32_t {
        TVFS_Stream* stream = LiveStream(Handle, "VFSAPI_VFS_StreamRead");
        if (!stream) return -1;
        // The handle is checked first, so an unknown one gives -1 even for an empty request, while
        // a null buffer or a Count of 0 or less on a live stream gives 0. At most Count bytes are
        // asked for, so the result fits the 32-bit cast.
        return Buffer && Count > 0 ? static_cast<int32_t>(stream->Read(Buffer, Count)) : 0;
    });
}

int32_t VFSAPI_VFS_StreamWrite(TVFS_StreamHandle Handle, const void* Buffer, int32_t Count) {
    return Guarded("VFSAPI_VFS_StreamWrite", -1, [&]() -> int32_t {
        TVFS_Stream* stream = LiveStream(Handle, "VFSAPI_VFS_StreamWrite");
        if (!stream) return -1;
        return Buffer && Count > 0 ? static_cast<int32_t>(stream->Write(Buffer, Count)) : 0;
    });
}

int32_t VFSAPI_VFS_StreamSeek(TVFS_StreamHandle Handle, int32_t Offset, uint16_t Origin) {
    return Guarded("VFSAPI_VFS_StreamSeek", -1, [&]() -> int32_t {
        TVFS_Stream* stream = LiveStream(Handle, "VFSAPI_VFS_StreamSeek");
        if (!stream) return -1;
        // Origin is unsigned, so the upper bound is the only one to test. The cast to the
        // enumeration below would accept any number without complaint.
        if (Origin > soEnd) throw EStreamError(QStringLiteral("Unknown seek origin %1").arg(Origin));
        const int64_t position = stream->Seek(Offset, static_cast<TSeekOrigin>(Origin));
        // Moving one byte forward from position 2147483647 gives 2147483648, which the cast would
        // turn into a negative number. The exception makes the answer -1 instead, though the
        // stream has already moved by then.
        if (position > INT32_MAX)
            throw EStreamError(QStringLiteral("Position %1 beyond 32 bits").arg(position));
        return static_cast<int32_t>(position);
    });
}

void VFSAPI_VFS_StreamSetSize(TVFS_StreamHandle Handle, int32_t NewSize) {
    GuardedVoid("VFSAPI_VFS_StreamSetSize", [&] {
        // Tested before the handle is looked up, so a negative size is reported as such even for
        // an unknown stream. Throwing is the way to reach the guard's logging from a void export.
        if (NewSize < 0) throw EStreamError(QStringLiteral("Negative stream size %1").arg(NewSize));
        if (TVFS_Stream* stream = LiveStream(Handle, "VFSAPI_VFS_StreamSetSize")) stream->SetSize(NewSize);
    });
}

// ---- Copying -------------------------------------------------------------------------------

void VFSAPI_CopyFileToVFSFile(const char* FileName, const char* VFSFileName, const char*) {
    GuardedVoid("VFSAPI_CopyFileToVFSFile", [&] {
        const QString real = Text(FileName);
        // The real file is only the source here, so there is no ownership check as in the opposite
        // direction.
        WithRealFileReleased(real, [&] { VFS_CopyRealFileToVFSFile(real, Text(VFSFileName)); });
    });
}

void VFSAPI_CopyVFSFileToFile(const char* VFSFileName, const char* FileName) {
    GuardedVoid("VFSAPI_CopyVFSFileToFile", [&] {
        const QString real = Text(FileName);
        // The real file is about to be overwritten, so its ownership is checked. This comes before
        // the release, so that a refused copy leaves an open document's file handle alone.
        RequireFileNotOwnedByOther(real);
        WithRealFileReleased(real, [&] { VFS_CopyVFSFileToRealFile(Text(VFSFileName), real); });
    });
}

int32_t VFSAPI_VFS_CopyFile(const char* AFirst, const char* ASecond, char* Buffer, int32_t Capacity) {
    return CopyExport("VFSAPI_VFS_CopyFile", eVFSCopy, AFirst, ASecond, false, false, false, nullptr, Buffer,
                      Capacity);
}

int32_t VFSAPI_VFS_CopyLink(const char* AFirst, const char* ASecond, char* Buffer, int32_t Capacity) {
    // A link is asked for twice, by the kind and by the ALink flag that follows the two paths.
    // VFSAPI_VFS_CopyLinkEx passes the same pair, and the two should stay alike.
    return CopyExport("VFSAPI_VFS_CopyLink", eVFSLink, AFirst, ASecond, true, false, false, nullptr, Buffer,
                      Capacity);
}

int32_t VFSAPI_VFS_MoveFile(const char* AFirst, const char* ASecond, char* Buffer, int32_t Capacity) {
    return CopyExport("VFSAPI_VFS_MoveFile", eVFSMove, AFirst, ASecond, false, false, false, nullptr, Buffer,
                      Capacity);
}

int32_t VFSAPI_VFS_ExportToFile(const char* AFirst, const char* ASecond, char* Buffer, int32_t Capacity) {
    return CopyExport("VFSAPI_VFS_ExportToFile", eVFSExport, AFirst, ASecond, false, false, false, nullptr,
                      Buffer, Capacity);
}

int32_t VFSAPI_VFS_ImportFile(const char* Source, const char* TargetFolder, bool AsLink, bool, bool AsText,
                              char* Buffer, int32_t Capacity) {
    // The unnamed bool between AsLink and AsText is accepted for the contract's sake and has no
    // effect.
    return CopyExport("VFSAPI_VFS_ImportFile", eVFSImport, Source, TargetFolder, AsLink, AsText, false,
                      nullptr, Buffer, Capacity);
}

int32_t VFSAPI_VFS_CopyFileEx(const char* Source, const char* Target, bool* Cancelled, bool*,
                              bool MultipleDocs, char* Buffer, int32_t Capacity) {
    // The unnamed bool* is never written, so the caller's variable keeps its value; Cancelled is
    // the only flag that reports back.
    return CopyExport("VFSAPI_VFS_CopyFileEx", eVFSCopy, Source, Target, false, false, MultipleDocs,
                      Cancelled, Buffer, Capacity);
}

int32_t VFSAPI_VFS_CopyLinkEx(const char* Source, const char* Target, bool* Cancelled, bool*,
                              bool MultipleDocs, char* Buffer, int32_t Capacity) {
    return CopyExport("VFSAPI_VFS_CopyLinkEx", eVFSLink, Source, Target, true, false, MultipleDocs, Cancelled,
                      Buffer, Capacity);
}

int32_t VFSAPI_VFS_MoveFileEx(const char* Source, const char* Target, bool* Cancelled, bool*,
                              bool MultipleDocs, char* Buffer, int32_t Capacity) {
    return CopyExport("VFSAPI_VFS_MoveFileEx", eVFSMove, Source, Target, false, false, MultipleDocs,
                      Cancelled, Buffer, Capacity);
}

int32_t VFSAPI_VFS_ExportToFileEx(const char* Source, const char* Target, bool* Cancelled, bool*,
                                  bool MultipleDocs, char* Buffer, int32_t Capacity) {
    return CopyExport("VFSAPI_VFS_ExportToFileEx", eVFSExport, Source, Target, false, false, MultipleDocs,
                      Cancelled, Buffer, Capacity);
}

int32_t VFSAPI_VFS_ImportFileEx(const char* Source, const char* TargetFolder, bool* Cancelled, bool*,
                                bool MultipleDocs, bool ImportAsText, bool AsLink, char* Buffer,
                                int32_t Capacity) {
    // The parameters arrive as text first and link second, while CopyExport takes the link first.
    // All are bool, so a swapped pair would compile without a word.
    return CopyExport("VFSAPI_VFS_ImportFileEx", eVFSImport, Source, TargetFolder, AsLink, ImportAsText,
                      MultipleDocs, Cancelled, Buffer, Capacity);
}
