// The contract between the host's VFSAPI_ exports and the modules that bind them by
// name: one entry per export with its exact calling form (see Rt_ClientAPIProcs.h for
// texts and result buffers). Booleans the host answers in 32 bits are LongBool here.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/DateTime.h"
#include "platform/Interfaces.h"

// The host's attribute record of a virtual file; its layout belongs to the host.
struct TVFS_FileAttributes;

// A search through the host's virtual file system. The caller starts with an empty
// record and lets it go when done (FindHandle holds the host's search).
struct TVFS_SearchRec {
    // FindNext and FindClose are handed the record alone, with no path or handle beside it, so
    // this reference is what ties them to the search FindFirst began. It is typed as plain
    // IInterface so that the search state of different providers fits. Asked for
    // IVirtualFileSystem, a state built on TVFSSearchBase answers the file system that continues
    // the search, and its own counted reference keeps that file system alive as long as the state
    // lives. Clearing or overwriting the field in mid-search loses the way back to it.
    InterfacePtr<IInterface> FindHandle;
    // Crosses the boundary as a QString object, unlike the texts of the other exports, which
    // travel as UTF-8 in a buffer with a capacity. There is thus no length to check and no
    // cutting, but the host and the module must agree on QString's binary layout and on the heap
    // behind it, because one side may fill the text and the other release it.
    QString Name;
    // A set of bits, so test it with a mask and not by equality: with the cVFS_Attr values, a
    // folder that is also a shortcut reads 0x10 | 0x10000 = 0x10010, which equals neither
    // constant. The shortcut bit lies above the low 16 bits, so storing the value in a 16-bit
    // variable would drop it. The Attr argument of FindFirst is passed separately; setting this
    // field beforehand does not stand in for it.
    int32_t Attr = 0;
    // Kept in 64 bits, whereas VFS_FileSizeByName answers in 32: an entry of 3221225472 bytes (3
    // GiB) fits here but exceeds the 2147483647 an int32_t can hold. Narrow it only after a range
    // check. The starting 0 is also the size of an empty file, so judge whether an entry was found
    // by the result of FindFirst or FindNext and not by this field.
    int64_t Size = 0;
    // The same type as the result of VFS_FileAge, so the two can be compared without converting.
    // The caller provides the memory of the whole record and the host receives only a pointer to
    // it, with no size or version beside it. A field added, removed, reordered or retyped on one
    // side alone would therefore make the other read or write at wrong offsets, or past the end of
    // a shorter record.
    TDateTime Time;
};

// A value the host hands out for one of its open streams; 0 is none.
using TVFS_StreamHandle = intptr_t;

// The parameter list stays in its own parentheses so that its commas do not split it: P receives
// exactly three arguments. For VFSAPI_VFS_ExtractFileExt this gives P(VFSAPI_VFS_ExtractFileExt,
// int32_t, (const char* AFileName, char* Buffer, int32_t Capacity)). The int32_t result is the
// length of the text, not a success flag; for a 40-byte text and a Capacity of 16 it is 40 and
// Buffer stays unwritten, so compare the two before reading Buffer. The parameter name is only a
// label: GetExternalPathForDrive takes a drive name in that place.
#define RT_VFSAPI_TEXT1(P, Name) P(Name, int32_t, (const char* AFileName, char* Buffer, int32_t Capacity))
// Both inputs have the same type, so the compiler cannot notice when they are swapped; their
// meaning depends on the export. The form serves pure path texts such as ExtractRelativePath as
// well as operations such as CopyFile, MoveFile and RenameVirtualDrive. For the latter, calling
// again with a larger buffer because the result did not fit would request the operation a second
// time, so the first call needs enough capacity.
#define RT_VFSAPI_TEXT2(P, Name)                                                                             \
    P(Name, int32_t, (const char* AFirst, const char* ASecond, char* Buffer, int32_t Capacity))
// Cancelled and ConfirmOverwrite go by pointer so that the host can write them back, which the
// wrappers pass on through their bool& parameters; MultipleDocs is input only. These are one-byte
// C++ bools, not the 32-bit LongBool of other entries, and the two must not be interchanged behind
// a pointer. Four exports share this form, so a change here alters all four; binding by name does
// not compare parameter types, and a mismatch with the host would surface only as wrong arguments
// at run time. ImportFileEx is spelled out separately because it takes two more flags before the
// buffer.
#define RT_VFSAPI_EX(P, Name)                                                                                \
    P(Name, int32_t,                                                                                         \
      (const char* Source, const char* Target, bool* Cancelled, bool* ConfirmOverwrite, bool MultipleDocs,   \
       char* Buffer, int32_t Capacity))

// The 79 exports, as P(name, result, parameters).
#define RT_VFSAPI_PROCS(P)                                                                                   \
    P(VFSAPI_VFS_MapVirtualDrive, LongBool,                                                                  \
      (const char* APath, const char* AProposedName, char* DriveName, int32_t Capacity))                     \
    P(VFSAPI_VFS_UnMapVirtualDrive, void, (const char* ADriveName))                                          \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_RenameVirtualDrive)                                                        \
    P(VFSAPI_VFS_GetMappedDriveCount, int32_t, ())                                                           \
    P(VFSAPI_VFS_GetMappedDriveName, int32_t, (int32_t Index, char* Buffer, int32_t Capacity))               \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_GetExternalPathForDrive)                                                   \
    P(VFSAPI_VFS_CreateStorageDevice, LongBool, (const char* AFileName))                                     \
    P(VFSAPI_VFSAssign, void, (void* F, const char* AFileName))                                              \
    P(VFSAPI_VFSAssignFile, bool, (void* F, const char* AFileName))                                          \
    P(VFSAPI_VFS_Reset, void, (void* F))                                                                     \
    P(VFSAPI_VFS_Rewrite, void, (void* F, const char* AEditorName))                                          \
    P(VFSAPI_VFSCloseFile, void, (void* F))                                                                  \
    P(VFSAPI_VFSBlockRead, void, (void* F, void* Buffer, int32_t Count, int32_t* AmtTransferred))            \
    P(VFSAPI_VFSBlockWrite, void, (void* F, const void* Buffer, int32_t Count, int32_t* AmtTransferred))     \
    P(VFSAPI_VFS_Seek, void, (void* F, int32_t Offset, uint16_t Origin))                                     \
    P(VFSAPI_VFS_Truncate, void, (void* F))                                                                  \
    P(VFSAPI_VFS_FilePos, int64_t, (void* F))                                                                \
    P(VFSAPI_VFS_EOF, bool, (void* F))                                                                       \
    P(VFSAPI_VFS_FileSize, int64_t, (void* F))                                                               \
    P(VFSAPI_VFS_IOResult, int32_t, ())                                                                      \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ExtractFileDir)                                                            \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ExtractFilePath)                                                           \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ExtractFileDrive)                                                          \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ExtractFileOffset)                                                         \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ExtractFileExt)                                                            \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ExtractFileName)                                                           \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_GetExternalPathForFile)                                                    \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_GetFullPathForFile)                                                        \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_GetFullPathDisplay)                                                        \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_PreviousFolder)                                                            \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_ResolveShortCut)                                                           \
    RT_VFSAPI_TEXT1(P, VFSAPI_VFS_GetFileEditorName)                                                         \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_ExtractRelativePath)                                                       \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_ExpandRelativePath)                                                        \
    P(VFSAPI_VFS_MakePath, int32_t,                                                                          \
      (const char* ADrive, const char* APath, const char* AFileName, char* Buffer, int32_t Capacity))        \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_ChangeFileName)                                                            \
    P(VFSAPI_VFS_ProcessPath, void,                                                                          \
      (const char* APath, char* Drive, int32_t DriveCapacity, char* Dir, int32_t DirCapacity,                \
       char* FilePart, int32_t FilePartCapacity))                                                            \
    P(VFSAPI_VFS_FileExists, LongBool, (const char* AFileName))                                              \
    P(VFSAPI_VFS_DirectoryExists, LongBool, (const char* APath))                                             \
    P(VFSAPI_VFS_IsValidPath, LongBool, (const char* APath))                                                 \
    P(VFSAPI_VFS_IsVFSFileName, LongBool, (const char* AFileName))                                           \
    P(VFSAPI_VFS_IsNullAddress, LongBool, (const char* AFileName))                                           \
    P(VFSAPI_VFS_CreateDir, LongBool, (const char* ADir))                                                    \
    P(VFSAPI_VFS_DeleteFile, LongBool, (const char* AFileName, bool ARecycle))                               \
    P(VFSAPI_VFS_DeleteDir, LongBool, (const char* AFileName, bool ARecycle))                                \
    P(VFSAPI_VFS_RenameFile, LongBool, (const char* AnOldName, const char* ANewName))                        \
    P(VFSAPI_VFS_FileSizeByName, int32_t, (const char* AFileName))                                           \
    P(VFSAPI_VFSCreateFile, void,                                                                            \
      (const char* AFileName, const char* AEditorName, const char* ADescription))                            \
    P(VFSAPI_CopyFileToVFSFile, void,                                                                        \
      (const char* FileName, const char* VFSFileName, const char* TargetEditorKind))                         \
    P(VFSAPI_CopyVFSFileToFile, void, (const char* VFSFileName, const char* FileName))                       \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_CopyFile)                                                                  \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_CopyLink)                                                                  \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_MoveFile)                                                                  \
    RT_VFSAPI_TEXT2(P, VFSAPI_VFS_ExportToFile)                                                              \
    P(VFSAPI_VFS_ImportFile, int32_t,                                                                        \
      (const char* Source, const char* TargetFolder, bool AsLink, bool ConfirmOverwrite, bool AsText,        \
       char* Buffer, int32_t Capacity))                                                                      \
    RT_VFSAPI_EX(P, VFSAPI_VFS_CopyFileEx)                                                                   \
    RT_VFSAPI_EX(P, VFSAPI_VFS_CopyLinkEx)                                                                   \
    RT_VFSAPI_EX(P, VFSAPI_VFS_MoveFileEx)                                                                   \
    RT_VFSAPI_EX(P, VFSAPI_VFS_ExportToFileEx)                                                               \
    P(VFSAPI_VFS_ImportFileEx, int32_t,                                                                      \
      (const char* Source, const char* TargetFolder, bool* Cancelled, bool* ConfirmOverwrite,                \
       bool MultipleDocs, bool ImportAsText, bool AsLink, char* Buffer, int32_t Capacity))                   \
    P(VFSAPI_VFS_MakeShortCut, void, (const char* FileName, const char* TargetName))                         \
    P(VFSAPI_VFS_UpdateShortCut, void, (const char* FileName, const char* TargetName))                       \
    P(VFSAPI_VFS_GetShortcutInfo, LongBool,                                                                  \
      (const char* FileName, char* TargetPath, int32_t TargetPathCapacity, char* TargetOffset,               \
       int32_t TargetOffsetCapacity))                                                                        \
    P(VFSAPI_VFS_SetFileEditorName, void, (const char* AFileName, const char* AFileEditorName))              \
    P(VFSAPI_VFS_RestoreFromRecycleBin, void, (const char* AFileName))                                       \
    P(VFSAPI_VFS_GetFileAttributesByName, void, (const char* AFileName, TVFS_FileAttributes* Attributes))    \
    P(VFSAPI_VFS_GetFileAttributesByNameNew, void, (const char* AFileName, TVFS_FileAttributes* Attributes)) \
    P(VFSAPI_VFS_SetFileAttributesByName, void, (const char* AFileName, TVFS_FileAttributes* Attributes))    \
    P(VFSAPI_VFS_FindFirst, int32_t, (const char* APath, int32_t Attr, TVFS_SearchRec* SearchRec))           \
    P(VFSAPI_VFS_FindNext, int32_t, (TVFS_SearchRec * SearchRec))                                            \
    P(VFSAPI_VFS_FindClose, void, (TVFS_SearchRec * SearchRec))                                              \
    P(VFSAPI_VFS_StreamCreate, TVFS_StreamHandle, (const char* AVFSFileName, uint16_t AMode))                \
    P(VFSAPI_VFS_StreamDestroy, void, (TVFS_StreamHandle Handle))                                            \
    P(VFSAPI_VFS_StreamLoadFromFile, void, (TVFS_StreamHandle Handle, const char* FileName))                 \
    P(VFSAPI_VFS_StreamSaveToFile, void, (TVFS_StreamHandle Handle, const char* FileName))                   \
    P(VFSAPI_VFS_StreamRead, int32_t, (TVFS_StreamHandle Handle, void* Buffer, int32_t Count))               \
    P(VFSAPI_VFS_StreamWrite, int32_t, (TVFS_StreamHandle Handle, const void* Buffer, int32_t Count))        \
    P(VFSAPI_VFS_StreamSeek, int32_t, (TVFS_StreamHandle Handle, int32_t Offset, uint16_t Origin))           \
    P(VFSAPI_VFS_StreamSetSize, void, (TVFS_StreamHandle Handle, int32_t NewSize))
