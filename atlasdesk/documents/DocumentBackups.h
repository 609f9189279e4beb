// Backups of saved documents: where they go, and the list a project hands out.
//
// The save road writes backup copies of a document into DocumentBackupFolder(document,
// project) and nothing else decides that folder. The folder is the preference "Default
// Backup Path" (default "Backup/"): an absolute path as it stands; a relative one below the
// project's folder when "Backup is stored with project" is on and the document has a project,
// else below the document's own folder. Never relative to the process's current folder.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/LocalHistoryInterfaces.h"

namespace atlasdesk {

// The backup folder (with a trailing '/') for DocumentPath; ProjectPath may be empty.
QString DocumentBackupFolder(const QString& DocumentPath, const QString& ProjectPath);

// A snapshot of full paths: a project's backups, or a document's history versions.
class TDocumentBackups : public TInterfacedObject<IDocumentBackupsImpl> {
public:
    explicit TDocumentBackups(QStringList Paths);
    // Every entry of the project's backup folder; empty when "Create backups" is off.
    static InterfacePtr<IDocumentBackups> OfProject(const QString& ProjectPath);

    int32_t GetBackupCount() override;
    // Raises (0x8000FFFF through the interface) for an index outside 0 .. count-1.
    QString GetBackup(int32_t Index) override;

private:
    QStringList FPaths;
};

} // namespace atlasdesk
