// The few zip operations local history needs, over libzip. Each reports success; on
// failure Error (when given) says what and where.
#pragma once

#include <QString>
#include <QStringList>

namespace atlasdesk {

// Whether Path starts with a zip signature (local header, data descriptor or spanning
// marker); a file that cannot be read is no archive.
bool IsZipArchive(const QString& Path);
// The entry names of Archive, in archive order.
bool ZipEntryNames(const QString& Archive, QStringList& Names, QString* Error = nullptr);
// Makes the new archive Archive (which must not exist) holding File as its one entry
// EntryName, deflated. The archive appears whole or not at all.
bool ZipAddFile(const QString& Archive, const QString& File, const QString& EntryName,
                QString* Error = nullptr);
// Writes the entry EntryName of Archive to Destination, replacing it in one rename. Names
// with a folder part or ".." are refused.
bool ZipExtractEntry(const QString& Archive, const QString& EntryName, const QString& Destination,
                     QString* Error = nullptr);
// Whether EntryName is a plain file name that may be written into a folder.
bool IsPlainEntryName(const QString& EntryName);

} // namespace atlasdesk
