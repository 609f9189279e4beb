// The project packager: gathers the files of the focused project, its project tree or the
// whole workspace into items, each with its path inside the package, and writes them into
// one zip archive. Files on another drive than the rest may be copied beside the project
// first and packaged from there.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"

class IComponent;
class IProject;
class IWorkspace;

namespace atlasdesk {

class TOutputConfiguration;
class TProject;

// One file to package.
class TArchiveItem {
public:
    TArchiveItem() = default;
    // An item copied into CopyFolder before packaging; stored under the copy's path (less
    // the drive when DriveRelative, else relative to BasePath).
    TArchiveItem(const QString& SourcePath, bool DriveRelative, const QString& BasePath,
                 const QString& CopyFolder);

    QString SourcePath;
    // The path in the archive; for a file that cannot be packaged, why not.
    QString PathInZip;
    bool Selectable = true;
    bool Included = true;
    bool CopyFirst = false;
    QString CopyTarget;
};

// Folder with one trailing "/".
QString WithSlash(const QString& Folder);

// The drive (mount point) a path lies on. Tests replace it to give a tree two drives.
using TDriveOfPath = std::function<QString(const QString& Path)>;
TDriveOfPath SetDriveOfPathRoutine(TDriveOfPath Routine);
QString DriveOfPath(const QString& Path);
bool SameDrive(const QString& A, const QString& B);
// Path less its drive, for drive-relative entries.
QString PathLessDrive(const QString& Path);

// The nearest folder holding both Current and Path; Current empty: the folder of Path.
// A Path on another drive leaves Current as it is. No trailing "/" except for "/".
QString CommonParentFolder(const QString& Current, const QString& Path);
// A lock file of an open document: its name holds both "~$" and "_loc".
bool IsLockFileName(const QString& Path);

extern const QString cOtherDriveText;

// The cache folders of an FPGA project's EDIF netlists, below the project folder.
extern const QString cCachedLibraryEDIFFolder;
extern const QString cCachedUserEDIFFolder;
// Appends the names of the child models the component uses: the values of its parameters
// named "...ChildModel...", the text after a colon, trimmed; a configurator that knows the
// component must say the child core is used.
void CollectChildModels(IComponent* Component, QStringList& List);
// Folder + Name (Name itself when it has a folder of its own), with "." DefaultExtension
// when Name has none; empty unless that file exists (its name's letter case ignored).
QString FindCachedFile(const QString& Folder, const QString& Name, const QString& DefaultExtension);
// Makes Folder and any missing folder above it, top down, appending each one made to
// CreatedList; true when Folder exists afterwards.
bool ForceFolderChain(const QString& Folder, QStringList& CreatedList);

// The package an output job output writes: "<folder>/<configuration>.Zip", the folder the
// group's current one in a release, else its generated-files medium's; empty without one.
QString OutputPackageName(const TOutputConfiguration& Output);

class TArchiver {
public:
    enum TTarget : int { eTarget_Project, eTarget_ProjectTree, eTarget_Workspace };

    TArchiver();
    virtual ~TArchiver();
    TArchiver(const TArchiver&) = delete;
    TArchiver& operator=(const TArchiver&) = delete;

    // Options, as the wizard sets them.
    bool DriveRelativePaths = false;
    bool IncludeGeneratedFiles = false;
    QString ZipFileName;
    int Target = eTarget_Project;
    bool IncludeOutputFolder = false;
    bool IncludeHistory = false;
    bool IncludeEDIF = false;
    bool IncludeVersionControlFolders = false;
    bool CopyOtherDriveFiles = false;
    QString CopyFolderName = QStringLiteral("Copied Files From Other Drives");
    QString FocusedProjectPath;
    QString BasePath;
    QStringList CopyFolders;
    int SaveState = 0;
    std::vector<std::unique_ptr<TArchiveItem>> Items;
    QSet<QString> ItemPaths;
    QSet<QString> ScannedFolders;
    bool SkipBaseFolderFiles = false;
    int ZipSteps = 0;
    int ZipStepsDone = 0;
    // The workspace packaged; empty: the workspace plug-in's own.
    InterfacePtr<IWorkspace> Workspace;
    InterfacePtr<IWorkspace> TheWorkspace();

    // In slot order.
    virtual QString GetProjectBasePath(const QString& Current, IProject* Project);
    virtual bool NeedsCopy(const TArchiveItem& Item);
    virtual QString CopySubfolderFor(const QString& FileName);
    virtual void Reset();
    virtual QString GetSnapshotProjectPath();
    virtual bool Execute();
    virtual bool CollectItems();
    virtual bool CanPackage(IProject* Project);

    bool CollectFocusedProject(IProject* Project);
    bool CollectProjectTree(IProject* Project);
    bool CollectWorkspace();
    bool BuildPackage();
    // Saves what the package needs, then refuses a tree or workspace spread over drives.
    bool SaveBeforePackaging(IProject* Project);
    // Packages ProjectObject for an output job output, with copies of other drives' files.
    bool PackageProjectForOutput(TProject* ProjectObject, const TOutputConfiguration& Output);
    // The refusal of a tree or workspace spread over drives (empty: none).
    QString DriveRefusal(IProject* Project);
    bool HasDocumentsOnOtherDrive(IProject* Project);
    bool IncludeHistoryAvailable();
    void DeleteCopyFolders();
    QString PathRelativeToBase(const QString& Path) const;
    // The cached EDIF netlists of an FPGA project's components and their child models, for
    // every target device; false for any other project.
    bool CollectCachedEDIF(IProject* Project);
    bool AddCachedEDIF(IProject* Project, const QString& ProjectFolder, const QString& Name);

protected:
    bool CollectProjectFiles(IProject* Project);
    void AddDocument(IProject* Project, const QString& Path);
    TArchiveItem* AddFile(IProject* Project, const QString& Path, bool MustExist);
    void HandleOtherDriveFile(IProject* Project, TArchiveItem& Item);
    bool PrepareCopyFolder(IProject* Project);
    bool AddFolder(const QString& Folder);
    bool CollectFreeDocuments();
    void AddFreeDocumentHistory(const QString& Document, const QString& FreeFolder);
    bool AddCachedEDIFFrom(const QString& Searched, const QString& ProjectFolder, const QString& Cache,
                           const QString& VendorFamily, const QString& Name);
    bool IsFreeDocumentsProject(IProject* Project);
    void ClearItems();
    void AppendItem(std::unique_ptr<TArchiveItem> Item);
    void ZipProgress(int Percentage);
    bool SaveObject(IProject* Project, const QString& ObjectKind, const QString& Status);
    bool SaveStep(const QString& Progress, IProject* Project, const QString& ObjectKind,
                  const QString& Status, const QString& Failure);
};

// The process-wide packager, made on first use.
TArchiver& GetArchiver();

} // namespace atlasdesk
