// The upload destinations of a release (an FTP folder, a bucket of the object storage, a
// WebDAV collection): the ticked items go through the web publisher's upload targets into
// a folder of the release, "<project>/<release>/" below the destination's own folder:
//   Source/...          the project file and its documents, as they lie below the project's folder
//   Dependencies/...    source documents from outside it, below the folder they share
//   Assembly/...        assembly outputs, as they lie below the folder they share
//   Fabrication/...     fabrication outputs, likewise
//   BOM/Bill of Materials.csv   the ticked lines of the bill of materials
// Each folder is entered (made when missing) and, as the destination's settings say, the
// files it would overwrite are asked about on the caller's thread; the files go on a thread
// of their own while the caller's window keeps painting. A phase that fails says why in
// LastError; what arrived before the failure stays there and is listed in Sent.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/releases/ReleaseDistributor.h"

namespace atlasdesk {

class TPublishWebSettings;

// The release the entries record (its name), else "Working": the project's current state.
QString ReleaseIdOf(const std::vector<TJournalEntry*>& Entries);
// A name made one folder name: separators and control characters become "_", and "." or
// ".." (or nothing) becomes "_" so that it never leaves the folder above.
QString SafeFolderName(const QString& Name);
// The destination's settings for a folder below its own (segments joined by "/").
std::unique_ptr<TPublishWebSettings> SettingsForFolder(const TPublishWebSettings& Base,
                                                       const QString& Folder);
// The address of the destination's folder as the user reads it.
QString UploadAddress(const TPublishWebSettings& Settings);
// The edit the destination cannot do without, as a sentence; empty when all are there.
QString MissingUploadSetting(const TPublishWebSettings& Settings);
// The connection tested through the destination's upload target; false with the reason.
bool TestUploadConnection(const TPublishWebSettings& Settings, QString& Reason);

class TUploadReleaseDistributor : public TReleaseDistributor {
public:
    TUploadReleaseDistributor(InterfacePtr<IProject> AProject, const QString& AReleaseId);
    ~TUploadReleaseDistributor() override;

    // A file to send: its folder below the release's folder, and where it lies here.
    struct TUploadFile {
        QString Folder;
        QString LocalPath;
    };

    const QString ReleaseId;
    // "<project>/<release>", each made a safe folder name.
    QString ReleaseFolder() const;
    // What arrived so far, below the release's folder ("Source/Board.PrjPcb" ...).
    QStringList Sent;
    // Where the last phase sent them (the release's folder at the destination).
    QString Address;
    // Told on the caller's thread while a phase sends: files done, files in all, the next.
    std::function<void(int32_t Done, int32_t Count, const QString& Name)> OnProgress;

    bool DistributeBomAndFabrication(const TReleaseDistributorSettings& Settings) override;
    bool DistributeSourceAndAssembly(const TReleaseDistributorSettings& Settings) override;

    // The ticked items of each phase, in the order they go.
    std::vector<TUploadFile> SourceAndAssemblyFiles() const;
    std::vector<TUploadFile> FabricationFiles() const;
    // The ticked BOM lines as CSV (designator, D-Item id, description).
    QByteArray BomText() const;

private:
    bool Send(const TReleaseDistributorSettings& Settings, const std::vector<TUploadFile>& Files);
};

} // namespace atlasdesk
