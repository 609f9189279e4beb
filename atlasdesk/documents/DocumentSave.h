// Saving documents: the safe save under which every editor's document is written (the
// new content beside the file, flushed, the backups rotated, then one rename over the
// file, so that the path always holds the old file or the new one), Save-As and
// Save-a-copy with their dialog, read-only files and the backups of export files.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "rtl/binding/ClientServer.h"

namespace atlasdesk {

// Backups of the low-level save: none; an existing file becomes backup 1; the same, and a
// file written for the first time also moves into the backups (the recovery save).
enum TBackupMode : int32_t { eBackupMode_None, eBackupMode_Backups, eBackupMode_Versions };

// Backup N of a file "B.E" is "B.~(N).E" in BackupFolder (the file's own folder when
// empty); backup 0 is the file itself.
QString BackupFileName(const QString& Path, int32_t Number, const QString& BackupFolder = QString());

// The backup preferences as they apply to one document: "Create backups", "Number of
// backups" and the document's backup folder (DocumentBackupFolder).
struct TBackupSettings {
    bool CreateBackups = true;
    int32_t Count = 10;
    QString Folder;
};
TBackupSettings BackupSettingsFor(const QString& Path);

// Saves the open document of Path in a mode of TSaveMode; true when no document of that
// path is open.
bool SaveDocumentByPath(const QString& Path, int32_t SaveMode, const QString& Format);
// The whole save with its questions and dialogs.
bool SaveDocumentWithMode(const InterfacePtr<IServerDocument>& Document, int32_t SaveMode, QString Format);
// The safe save with the backup preferences.
bool SaveDocumentStandard(const InterfacePtr<IServerDocument>& Document, const QString& Format);
bool SaveDocumentFile(const InterfacePtr<IServerDocument>& Document, const QString& Format,
                      int32_t BackupMode, int32_t BackupCount, QString BackupFolder);
bool SaveDocumentAs(const InterfacePtr<IServerDocument>& Document, const QString& NewPath,
                    const QString& Format);
// Writes the document at NewPath; it keeps its name, modified flag and date.
bool SaveDocumentCopyAs(const InterfacePtr<IServerDocument>& Document, const QString& NewPath,
                        const QString& Format);
// False, after an error message, when NewPath is open already or already in the project.
bool CheckNewDocumentPath(const InterfacePtr<IServerDocument>& Document, const QString& NewPath);
// The Save-As dialog with the save formats of Kinds (of every window kind when empty).
bool RunSaveAsDialog(const QString& Caption, QString& Path, QString& Format, const QStringList& Kinds,
                     const QString& Kind);
// An export file about to be written again moves into its backups first.
void BackupFileBeforeOverwrite(const QString& Path);
// True when the file is not read-only, or is a read-only device sheet that may be edited.
bool CanOverwriteFile(const QString& Path);

// Runs with the path of a file about to be overwritten by a save (not in a recovery save)
// in place of the workspace's local history, which otherwise keeps a version of it.
using TBeforeOverwriteHook = std::function<void(const QString& Path)>;
TBeforeOverwriteHook SetBeforeOverwriteHook(TBeforeOverwriteHook Hook);

// While one lives (the saves made as the session ends), no save shows a box or asks: a
// box would hold the shut-down until someone clicks. What fails is collected with its
// reason for the log and the next start's recovery message.
class TUnattendedSaves {
public:
    TUnattendedSaves();
    ~TUnattendedSaves();
    TUnattendedSaves(const TUnattendedSaves&) = delete;
    TUnattendedSaves& operator=(const TUnattendedSaves&) = delete;
    // The failures said so far, each "<path>: <reason>", and they are forgotten.
    QStringList TakeFailures();
};

// Tests make the final replace of a save fail, to see what a failed save leaves.
void SetReplaceFailureForTests(bool Fail);

} // namespace atlasdesk
