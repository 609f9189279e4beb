// Small file, folder and list routines of every module: tests on names and files, name
// cleaning and unique names, attributes, recursive search, folder listings, shortening a
// path to a width, and list utilities. Folders are written with "/".
#pragma once

#include <cstdint>

#include <QString>

#include "platform/DateTime.h"
#include "platform/Interfaces.h"

class IInterfaceList;

class QFontMetrics;
class TMemoryStream;
class TStream;
class TStringList;

bool DocumentIsReadOnly(const QString& FileName);
bool IsFullPathToFile(const QString& FileName);
bool IsFullPathToExistingFile(const QString& FileName);
// A compound (structured storage) file: its signature D0 CF 11 E0 A1 B1 1A E1.
bool IsFullPathToExistingStructuredStorage(const QString& FileName);
// No drive colon, no leading "//" or "\\" and no leading "/".
bool IsPathRelative(const QString& Path);
// The first 1024 bytes hold no control code but tab, line feed, form feed, carriage
// return and Ctrl-Z.
bool FileIsTextual(const QString& FileName);
bool IsSystemConstraintFile(const QString& FileName);
bool IsFileInStandardTemplateFolder(const QString& FileName);

void RemoveBadCharactersFromFileName(const QString& Name, QString& Result);
void SupplyFileExt(const QString& FileName, const QString& Ext, QString& Result);
// List must be sorted: the lookup bisects.
void GetNextUniqueFileName(const QString& FileName, TStringList& List, QString& Result);
void GetNextUniqueString(TStringList& List, const QString& Base, bool Add, QString& Result);
void MinimizePath(const QString& Path, const QFontMetrics& Metrics, int32_t MaxWidth, QString& Result);

// Read-only is "no write permission for anyone"; Hidden is a leading dot; Archive and
// System have no place on Linux and read false (setting them changes nothing).
bool GetFileAttributes(const QString& FileName, bool& ReadOnly, bool& Archive, bool& System, bool& Hidden);
bool SetFileAttributes(const QString& FileName, bool ReadOnly, bool Archive, bool System, bool Hidden);
bool SetFileReadOnly(const QString& FileName, bool ReadOnly);
int32_t GetFileSizeByName(const QString& Path);
// The file version that our modules and programs carry in an ELF note (owner "Rackmere",
// type 1, four 16-bit numbers major, minor, release, build), major in the top 16 bits.
// 0 for a file without one (any file that is not an ELF file, or one without the note).
// A missing or unreadable file, or an ELF file whose tables lie outside it, raises
// EFileError.
int64_t GetFileVersionNumber(const QString& FileName);
bool FolderAge(const QString& Folder, TDateTime& Age);

bool FindFileInFolderBranch(const QString& FileName, QString& FoundPath, const QString& Folder);
bool FindFileInFolderBranch_ReturnStoredName(const QString& FileName, const QString& Folder,
                                             QString& StoredName);
void GetAllFilePathsInDirectory(const QString& Folder, TStringList& List);
void GetAllFilePathsInFolder(const QString& Folder, bool Recursive, TStringList& List);
void GetAllFolderPathsInFolder(const QString& Folder, bool Recursive, TStringList& List);

// The runtime's open-file dialog, answerable by tests.
bool GetSingleExistingFileName(const QString& Title, const QString& Filter, QString& FileName);

void FillListToFull(TStringList& List, int32_t Count, bool CopyLast);
void ReverseList(TStringList& List);
int64_t CopyStreamIntoMemoryStream(TMemoryStream& Target, TStream& Source, int64_t Count);

// A new, empty list of interface references, freed with its last reference.
// The standard list of platform/InterfaceList.h.
InterfacePtr<IInterfaceList> CreateInterfaceList();
