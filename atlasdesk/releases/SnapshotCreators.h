// Snapshots: the packager's collection copied into a folder instead of zipped, with a copy
// of the project file whose document paths point at the copies. The in-place snapshot
// leaves the project folder as it is, copies what lies outside it into a time-stamped folder
// inside it and writes a time-stamped copy of the project file beside it.
#pragma once

#include <QString>
#include <QStringList>

#include "atlasdesk/releases/Archiver.h"

namespace atlasdesk {

class TSnapshotCreator : public TArchiver {
public:
    TSnapshotCreator();

    QString SnapshotFolder;
    QString SnapshotProjectPath;

    // The base of a project is the folder of its project file.
    QString GetProjectBasePath(const QString& Current, IProject* Project) override;
    // Every file outside the base folder is copied, on this drive or another.
    bool NeedsCopy(const TArchiveItem& Item) override;
    // "Device Sheets" for a file the device sheet manager knows as a device sheet.
    QString CopySubfolderFor(const QString& FileName) override;
    bool CanPackage(IProject* Project) override;
    bool Execute() override;
    // The packager's items, then the libraries of the focused project's components.
    bool CollectItems() override;
    // Adds the library file of each component's library that Shelvane finds (a schematic,
    // integrated or PCB library) as a document to copy; the libraries not found are
    // reported as a problem.
    void CollectLibraries(IProject* Project);

    // In slot order after the packager's.
    virtual bool FinishCopy();
    virtual bool PrepareSnapshotFolder() = 0;
    virtual void ReportProblem(const QString& Text);

    // Copies each included item into the snapshot folder under its path in the package.
    // A copy never replaces a file: a different file already at a copy's place is reported.
    bool CopyItems();
    void CopyItem(const QString& Source, const QString& RelativePath);
    // Points the relative document paths of the snapshot's project file at the copies.
    bool RewriteProjectFile(const QString& Path);
    // Points the opened snapshot project at the copies its file could not name relatively:
    // a document kept by its absolute path is replaced by its copy, and a copied device sheet
    // that is no document of the project is added with its folder as a device sheet folder.
    // Saves the project when anything changed; true then.
    bool RelinkSnapshotProject(IProject* Project);
    // Files found at a copy's place holding something else, since the last CopyItems.
    QStringList KeptDifferentFiles;
};

class TInplaceSnapShotCreator : public TSnapshotCreator {
public:
    TInplaceSnapShotCreator();

    QString TimeStamp;

    void Reset() override;
    QString GetSnapshotProjectPath() override { return SnapshotProjectPath; }
    bool CollectItems() override;
    // The copies are the snapshot: their folders are no longer the packager's to remove.
    bool FinishCopy() override {
        CopyFolders.clear();
        return true;
    }
    bool PrepareSnapshotFolder() override;
};

class TReleaseJournal;

// The snapshot of a release: the project copied into "Source/" of the release folder, its
// progress and problems in the snapshot entry of the release's journal.
class TReleaseSnapshotCreator : public TSnapshotCreator {
public:
    TReleaseSnapshotCreator();

    // The running release's journal (not owned) and folder, set for one run.
    TReleaseJournal* Journal = nullptr;
    QString ReleaseFolder;

    QString GetSnapshotProjectPath() override { return SnapshotProjectPath; }
    // Always begins and ends the snapshot entry; a step that fails sets it to failure.
    bool Execute() override;
    // "<release folder>Source/", the release folder made when missing.
    bool PrepareSnapshotFolder() override;
    // Into the snapshot entry, as a warning.
    void ReportProblem(const QString& Text) override;

private:
    void Fail(const QString& Text);
};

TInplaceSnapShotCreator& GetInplaceSnapshotCreator();
TReleaseSnapshotCreator& GetReleaseSnapshotCreator();

} // namespace atlasdesk
