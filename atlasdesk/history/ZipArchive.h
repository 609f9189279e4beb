// The zip operations of local history and the packager, over libzip. Each reports
// success; on failure Error (when given) says what and where.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

// Writes one archive from files named one by one. The archive is built in a file beside
// the target and swapped in by one rename once it is complete, so a failure leaves
// whatever archive was there before.
class TZipWriter {
public:
    explicit TZipWriter(const QString& ZipFileName)
        : FZipFileName(ZipFileName) {}

    // Entry names without an explicit name are File relative to the base folder (with
    // preserved paths) or the bare file name (without).
    void SetBasePath(const QString& BasePath) { FBasePath = BasePath; }
    void SetPreservePaths(bool Preserve) { FPreservePaths = Preserve; }
    // Off: an existing archive is never replaced (Zip fails instead).
    void SetReplaceExisting(bool Replace) { FReplaceExisting = Replace; }
    // Called during Zip with the share written so far, 0 to 100; and once when it is whole.
    std::function<void(int8_t Percentage)> OnProgress;
    std::function<void()> OnFinished;

    // Names File (absolute) for the archive, under EntryName when given. Refuses names
    // that climb out of the archive ("..") or are absolute.
    bool AddFileToProcess(const QString& File, const QString& EntryName = QString(),
                          QString* Error = nullptr);
    int FileCount() const { return int(FFiles.size()); }
    // Writes the archive; true only when it is complete and in place.
    bool Zip(QString* Error = nullptr);

private:
    struct TFile {
        QString Source;
        QString Entry;
    };
    QString FZipFileName;
    QString FBasePath;
    bool FPreservePaths = true;
    bool FReplaceExisting = true;
    std::vector<TFile> FFiles;
};

// The message for a failed write: libzip's error code Code with its text LibText.
QString ZipFailureText(int Code, const QString& LibText);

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
