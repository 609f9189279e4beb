// Files and folders to archive files and back.
#pragma once

#include <QString>
#include <QStringList>

class TTessapack;

// Creates (or replaces) the archive with one deflated entry per file, named by the file
// name alone; empty files are skipped. The archive file changes in one step once the new
// archive is complete: when a file fails, the failure is raised and the archive file is
// left as it was (absent, or the old archive).
void PackFilesToTessapack(const QString& ArchiveFileName, const QStringList& Files);
// Creates the archive with every file below Folder, named by its path relative to it.
void PackFolderToTessapack(const QString& ArchiveFileName, const QString& Folder);
// Adds one file, named by its path relative to BaseFolder (with "\" separators).
void AddFileToTessapack(TTessapack& Writer, const QString& BaseFolder, const QString& FilePath);
// Adds every file below Folder, recursively, named relative to BaseFolder.
void AddFolderToTessapack(TTessapack& Writer, const QString& BaseFolder, const QString& Folder);
// Writes every entry as a file below DestinationFolder, creating folders on the way; an
// existing file is replaced in one step by a complete new one. An entry that would land
// outside the folder ("..", an absolute name, a link leading out)
// raises EInvalidContent before anything is written for it.
void UnpackTessapackToFolder(const QString& ArchiveFileName, const QString& DestinationFolder);
