// Operating-system helpers of every module: system tests, the identity of the host and
// of the calling module, temporary files, environment, the classic file-I/O mode, path
// and separator editing, disk space texts, and starting programs and opening folders.
// Paths use "/"; routines that edit separators say which they edit.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/Modules.h"

class TStringList;
class QWidget;

// This runtime runs on a current 64-bit or 32-bit Linux: the tests for old systems are
// false and those for current ones true.
bool UnderWin2000();
bool UnderXP();
bool UnderVista();
bool Under64bitOS();
bool SystemUsesDoubleCharacters();
QString SystemResurcesPercent();
HMODULE GetClientModuleHandle();
// The file of the module that holds this copy of the runtime, and its bare name.
QString GetServerFileName();
QString GetServerName();
int32_t GetModuleUsage(HMODULE Module);
QString ComputerName();

// A new, empty file with a unique name in the temporary folder; empty text when none could
// be created. GetTemporaryFileName's ("Pro" prefix) is the caller's to remove;
// MakeTempFileName's (no prefix) are removed when the process ends.
QString GetTemporaryFileName();
QString MakeTempFileName();
QString GetEnvVar(const QString& VarName);
// Looks for the file S in the folders listed in the variable; S becomes the found path.
bool ExistInEnvVar(QString& S, const QString& EnvVar);
QString ExpandFile(const QString& S);
// Appends the file's lines (whole) to TextLines; virtual files are read through the host.
void ReadTextFromFile(const QString& Path, TStringList& TextLines);

// The process-wide open mode of the classic file routines (0 read, 1 write, 2 both) and
// their last I/O error.
enum TFileModeValue : int { fmReadOnlyMode = 0, fmWriteOnlyMode = 1, fmReadWriteMode = 2 };
int32_t FileMode();
void SetIOResult(int32_t Code);
int32_t ClearIOResult();
int32_t ResetIOChecker();
void SetFileModeForReading();
void SetFileModeForWriting();
void SetFileModeForReadingAndWriting();
void ResetFileMode();

QString AddSlash(const QString& Str, const QString& ASlash);
// "/" appended unless the text ends in "/" or "\".
QString AddAnySlash(const QString& Str);
QString RemoveSlash(const QString& Str, const QString& ASlash);
QString AddStartSlash(const QString& Str, const QString& ASlash);
QString RemoveStartSlash(const QString& Str);
// "/" appended to a non-empty path that ends in neither separator.
QString AddPathSeparator(const QString& Path);
QString AddBackSlashToFrontAndBack(const QString& S);
QString RemoveBackSlashFromFrontAndBack(const QString& S);
QString GetUnixFileName(const QString& FileName);
QString GetWindowsFileName(const QString& FileName);
QString GetShortUnixFileName(const QString& FileName);
// Scans from the end: a "." met before any ":", "\" or "/" gives true and its 1-based
// position in DotPos (0 otherwise).
bool HasExtension(const QString& Name, int32_t& DotPos);
// 0 with the file's attribute bits in Attr, 1 (Attr 0) when they cannot be read.
uint8_t GetFileMode(const QString& FName, int32_t& Attr);
QString GetFullFileName(const QString& Path);
// Linux has one form of each name: these give the name itself.
QString GetShortFileName(const QString& FileName);
QString ToShortPath(const QString& AFileName);
QString ToLongPath(const QString& AFileName);
// Each component of FileName as it is stored on disk, found without regard to case;
// FileName unchanged when a component does not exist.
QString GetLongFileNameThatExists(const QString& FileName);
bool FindOrCreateFolder(const QString& AFolderPath);

// Free and total bytes of the file system of the current folder (Drive 0); -1 when
// unknown or for any other drive number.
double GetDiskFree(int32_t Drive);
QString GetFreeDiskSpaceString(int32_t DiskNumber);
QString GetDiskSizeString(int32_t DiskNumber);

// Starts a program: S is split into program and arguments (quotes group), never handed
// to a shell.
bool RunSystemCommand(const QString& S);
bool RunSystemCommandInSystemDirectory(const QString& S);
// Opens the file in the desktop's text editor.
bool LowLevelRunTextEditorWithFile(const QString& S);
bool OpenFolder(const QString& Path, QWidget* Parent);

// The existing file at path, looked up ignoring the case of every component that does not
// match exactly; "\" separators are read as "/". Empty when there is none. Never changes
// the case of a path that exists as written.
QString FindFileIgnoringCase(const QString& path);
// The same for an existing folder.
QString FindFolderIgnoringCase(const QString& path);

// ---- finding files in well-known places ----
//
// Paths are cut to their first 255 characters, as the routines' callers store them. Two
// folders are told apart: that of this module (the shared library holding this copy of the
// runtime) and that of the program (the host executable). Names are looked up without
// regard to case where the exact name is missing; paths are never upper-cased.

// This module's folder followed by Name; Name unchanged when the module's file is unknown.
QString ConvertPartialPathToExeFileName(const QString& Name);
// The full path of this module; empty when it cannot be read.
QString CurrentModuleName();
// The program's folder, "System/" and Name.
QString ConvertFileNameToExeSystemFileName(const QString& Name);
// Tries, in order, and takes the first existing file: Name when it is a full path; the
// program's folder, its System folder and this module's folder with Name; the
// application-data folder, the XDG data folders and the installation's share folder with
// Name's file name; then each folder of PATH in turn. The current folder is never searched,
// so what a relative name finds never depends on where the process stands; and it is not
// a way to find modules to load. On success Name becomes the path found.
bool ExistAnyWhere(QString& Name);
// A full path to an existing file stays; else Name's file name in the template folders
// (design, system, all users', common documents), in that order.
bool ExistAnyWhereAsTemplate(QString& Name);
// ExistAnyWhere, then ExistAnyWhere of the bare file name; Name is left as the bare file
// name after two failures.
bool FindFileAnyWhere(QString& Name);
// Not empty, and none of " * / < > ? | (nor : \ unless path characters are allowed, nor the
// blank and ' + ; = [ ] unless special characters are allowed).
bool ValidFileName(const QString& Name, bool PathCharactersAllowed, bool SpecialCharactersAllowed);
// A name ExistAnyWhere finds, or an 8.3-style name: no * ? " / ; | , = or blank, at most one
// ".", an existing folder part (checked without changing the current folder) and a file
// name part.
bool ValidDosFileName(const QString& Name);
// The text after "$SUMMARY" or "$Description" (case ignored, one character skipped) on the
// first line of a script file that holds one, trimmed, without a closing "}".
QString GetMacroDescription(const QString& FileName);
// Adds Folder/name for each file matching Mask (hidden files too), then, with
// IntoSubFolders, the files of each subfolder whose name does not begin with "." in turn.
// An empty folder text lists nothing.
void GetAllFilePathsMatchingMask(TStringList& List, const QString& Folder, const QString& Mask,
                                 bool IntoSubFolders);

namespace file_util_testing {
// Replaces the XDG data folders and the installation's share folder that ExistAnyWhere
// searches (steps 6 and 7); an empty list restores them. Returns the previous setting.
QStringList SetSystemSearchFolders(const QStringList& Folders);
} // namespace file_util_testing
