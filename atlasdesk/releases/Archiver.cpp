/*
 * Gathers the files of a project, a project tree or the whole workspace and writes them into one
 * Zip file. The collecting methods fill Items with a source, a path in the Zip and, where a file
 * must first be brought over, a copy target; BuildPackage then makes the copies and zips. BasePath
 * has to be final before the first file is added, because the paths in the Zip are cut from it.
 * Folders made for copies are kept in CopyFolders and deleted by DeleteCopyFolders. SaveState
 * holds what has been saved already, until Reset clears it.
 */
#include "atlasdesk/releases/Archiver.h"
#include "platform/AtomicFile.h"

#include <cmath>
#include <filesystem>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "atlasdesk/history/ZipArchive.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/releases/Form_Wizard_Archiver.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

// HandleOtherDriveFile puts this text into PathInZip in place of a path. BuildPackage passes over
// such an item as long as Included is false, so it does not become an entry name.
const QString cOtherDriveText =
    QStringLiteral("This file is in a different drive to the project. Enable copying to include this file.");

// The closing slash makes prefix tests stop at folder borders: "/work/a" is a prefix of
// "/work/ab/x", "/work/a/" is not. An empty folder becomes "/".
QString WithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

namespace {

QString WithoutSlash(const QString& Folder) {
    // The size test keeps the root "/" whole.
    return Folder.size() > 1 && Folder.endsWith(u'/') ? Folder.chopped(1) : Folder;
}

QString FolderOf(const QString& Path) {
    return QFileInfo(Path).absolutePath();
}

QString MountPointOf(const QString& Path) {
    // A path not yet on disk lies on the drive of its nearest existing folder.
    QFileInfo info(Path);
    // Climbs one folder at a time and ends at the root, whose parent is the root itself.
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    const QString root = QStorageInfo(info.absoluteFilePath()).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

TDriveOfPath& DriveRoutine() {
    static TDriveOfPath routine = MountPointOf;
    return routine;
}

bool RemoveFolder(const QString& Folder) {
    std::error_code failure;
    // This form reports through the error code instead of throwing, and a folder that does not
    // exist counts as no failure.
    std::filesystem::remove_all(QFile::encodeName(Folder).constData(), failure);
    return !failure;
}

} // namespace

TDriveOfPath SetDriveOfPathRoutine(TDriveOfPath Routine) {
    // The old routine is handed back so that a caller can restore it later. An empty Routine
    // brings back the mount point lookup, so DriveOfPath has something to call in either case.
    TDriveOfPath previous = std::move(DriveRoutine());
    DriveRoutine() = Routine ? std::move(Routine) : TDriveOfPath(MountPointOf);
    return previous;
}

QString DriveOfPath(const QString& Path) {
    return DriveRoutine()(Path);
}

bool SameDrive(const QString& A, const QString& B) {
    return DriveOfPath(A).compare(DriveOfPath(B), Qt::CaseInsensitive) == 0;
}

QString PathLessDrive(const QString& Path) {
    // With the drive "/mnt/d", the path "/mnt/d/p/a.txt" becomes "p/a.txt". A path that does not
    // begin with its drive comes back whole.
    const QString drive = WithSlash(DriveOfPath(Path));
    return Path.startsWith(drive, Qt::CaseInsensitive) ? Path.mid(drive.size()) : Path;
}

QString CommonParentFolder(const QString& Current, const QString& Path) {
    // Callers start with an empty Current and feed each result into the next call, so the folder
    // can only stay or move up. "/work/p" with "/work/lib/x.txt" gives "/work".
    if (Current.isEmpty()) return FolderOf(Path);
    QString r = WithSlash(Current);
    // No folder spans two drives, so a path on another one leaves Current as it is;
    // HandleOtherDriveFile sees to such files later.
    if (!SameDrive(Current, Path)) return WithoutSlash(r);
    const QString drive = WithSlash(DriveOfPath(Current));
    while (!Path.startsWith(r, Qt::CaseInsensitive)) {
        // The drive's root is its own parent.
        if (r.compare(drive, Qt::CaseInsensitive) == 0 || r == QStringLiteral("/")) break;
        r = WithSlash(QFileInfo(WithoutSlash(r)).path());
    }
    return WithoutSlash(r);
}

bool IsLockFileName(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    // Both marks must be in the file name itself, in this letter case; the folders of the path do
    // not count.
    return name.contains(QStringLiteral("~$")) && name.contains(QStringLiteral("_loc"));
}

// Makes an item that is copied before zipping. Its path in the Zip comes from the copy's place,
// not from the source, so documents from unrelated folders can lie together: "/x/a.txt" copied to
// "/work/Free Documents" with the base "/work" becomes "Free Documents/a.txt".
TArchiveItem::TArchiveItem(const QString& ASourcePath, bool DriveRelative, const QString& BasePath,
                           const QString& CopyFolder)
    : SourcePath(ASourcePath)
    , CopyFirst(true) {
    CopyTarget = WithSlash(CopyFolder) + QFileInfo(ASourcePath).fileName();
    const QString base = WithSlash(BasePath);
    if (DriveRelative)
        PathInZip = PathLessDrive(CopyTarget);
    else if (CopyTarget.startsWith(base, Qt::CaseInsensitive))
        PathInZip = CopyTarget.mid(base.size());
}

TArchiver::TArchiver() = default;

TArchiver::~TArchiver() {
    DeleteCopyFolders();
}

InterfacePtr<IWorkspace> TArchiver::TheWorkspace() {
    // A workspace set on the archiver takes precedence over the global one.
    return Workspace ? Workspace : GetWorkspace();
}

bool TArchiver::IsFreeDocumentsProject(IProject* Project) {
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (!workspace || !Project) return false;
    InterfacePtr<IProject> free = workspace->DM_FreeDocumentsProject();
    return free && free.Get() == Project;
}

// Widens Current until it spans the project file, an existing output folder, the documents and, if
// wanted, the generated files. Passing the result on to the next project gives one base for
// several.
QString TArchiver::GetProjectBasePath(const QString& Current, IProject* Project) {
    const QString projectFile = Project->DM_ProjectFullPath();
    // Paths in the Zip then lose only their drive, so no common folder is looked for.
    if (DriveRelativePaths) return DriveOfPath(projectFile);
    QString b = CommonParentFolder(Current, projectFile);
    const QString output = Project->DM_GetOutputPath();
    // The closing slash matters when the output folder is b itself: "/work/out" does not begin
    // with "/work/out/", and the base would move up to "/work" without need.
    if (!output.isEmpty() && QFileInfo(output).isDir())
        b = CommonParentFolder(b, WithoutSlash(output) + u'/');
    for (int i = 0; i < Project->DM_LogicalDocumentCount(); ++i)
        b = CommonParentFolder(b, Project->DM_LogicalDocuments(i)->DM_FullPath());
    if (IncludeGeneratedFiles)
        for (int i = 0; i < Project->DM_GeneratedDocumentCount(); ++i)
            b = CommonParentFolder(b, Project->DM_GeneratedDocuments(i)->DM_FullPath());
    if (b.isEmpty()) {
        b = QDir::tempPath();
        // The change stays in the member, so the files collected after this are stored by their
        // paths on the drive as well.
        DriveRelativePaths = true;
    }
    return b;
}

bool TArchiver::NeedsCopy(const TArchiveItem& Item) {
    return !SameDrive(Item.SourcePath, BasePath);
}

QString TArchiver::CopySubfolderFor(const QString&) {
    // An empty name lets HandleOtherDriveFile put copies straight into the copy folder.
    return QString();
}

void TArchiver::Reset() {
    // Makes the next SaveBeforePackaging save again, even if an earlier run had done so.
    SaveState = 0;
    ClearItems();
}

QString TArchiver::GetSnapshotProjectPath() {
    return QString();
}

bool TArchiver::Execute() {
    Reset();
    TWizardArchiver wizard(*this);
    wizard.InitFromPackager(*this);
    return wizard.ShowModal() == mrOk;
}

void TArchiver::ClearItems() {
    // The three belong together: a path or folder left over from an earlier collection would make
    // AddFolder pass over files that Items no longer holds.
    Items.clear();
    ItemPaths.clear();
    ScannedFolders.clear();
}

void TArchiver::AppendItem(std::unique_ptr<TArchiveItem> Item) {
    // The path is read before the move, after which Item is empty.
    ItemPaths.insert(Item->SourcePath);
    Items.push_back(std::move(Item));
}

bool TArchiver::CollectItems() {
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (!workspace) return false;
    InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
    if (!focused) return false;
    // Without this, a second collection would find its own "Free Documents" folder taken and make
    // "Free Documents 2", and would ask whether to overwrite the copy folder it had made itself.
    DeleteCopyFolders();
    FocusedProjectPath = focused->DM_ProjectFullPath();
    switch (Target) {
    case eTarget_ProjectTree:
        return CollectProjectTree(focused.Get());
    case eTarget_Workspace:
        return CollectWorkspace();
    default:
        return CollectFocusedProject(focused.Get());
    }
}

bool TArchiver::CollectFocusedProject(IProject* Project) {
    ClearItems();
    BasePath = GetProjectBasePath(QString(), Project);
    return IsFreeDocumentsProject(Project) ? CollectFreeDocuments() : CollectProjectFiles(Project);
}

namespace {

// P and, depth first, every project of its tree that the workspace knows by path.
void ProjectTree(IWorkspace& Workspace, IProject* Project, std::vector<InterfacePtr<IProject>>& Tree) {
    // Ends the recursion when projects own each other, and lists a project reached by two ways
    // once.
    for (const InterfacePtr<IProject>& known : Tree)
        if (known.Get() == Project) return;
    Tree.emplace_back(Project);
    for (int i = 0; i < Project->DM_OwnedProjectCount(); ++i) {
        InterfacePtr<IProject> owned = Project->DM_OwnedProjects(i);
        if (!owned) continue;
        // The tree holds the workspace's own project objects. An owned project the workspace does
        // not know is left out, together with what it owns.
        InterfacePtr<IProject> sub = Workspace.DM_GetProjectFromPath(owned->DM_ProjectFullPath());
        if (sub) ProjectTree(Workspace, sub.Get(), Tree);
    }
}

} // namespace

bool TArchiver::CollectProjectTree(IProject* Project) {
    ClearItems();
    if (IsFreeDocumentsProject(Project)) {
        BasePath = GetProjectBasePath(QString(), Project);
        return CollectFreeDocuments();
    }
    std::vector<InterfacePtr<IProject>> tree;
    ProjectTree(*TheWorkspace(), Project, tree);
    QString base;
    // The whole tree is measured before the first file is added, because a later project can still
    // move the base up. Projects in "/work/a" and "/work/b" give "/work", and their files are
    // stored under "a/" and "b/".
    for (const InterfacePtr<IProject>& project : tree)
        base = GetProjectBasePath(base, project.Get());
    BasePath = base;
    for (const InterfacePtr<IProject>& project : tree)
        if (!CollectProjectFiles(project.Get())) return false;
    return true;
}

bool TArchiver::CollectWorkspace() {
    ClearItems();
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    const QString workspaceFile = workspace->DM_WorkspaceFullPath();
    std::vector<InterfacePtr<IProject>> projects;
    for (int i = 0; i < workspace->DM_ProjectCount(); ++i) {
        InterfacePtr<IProject> project = workspace->DM_Projects(i);
        // The free documents are left out here and collected at the end, since they are copied to
        // a folder of their own.
        if (project && !IsFreeDocumentsProject(project.Get()) && CanPackage(project.Get()))
            projects.push_back(project);
    }
    QString base;
    if (!workspaceFile.isEmpty()) {
        for (const InterfacePtr<IProject>& project : projects)
            base = GetProjectBasePath(base, project.Get());
        // Also takes in the folder of the workspace file, which is added to the package below.
        base = CommonParentFolder(base, workspaceFile);
    }
    BasePath = base;
    for (const InterfacePtr<IProject>& project : projects)
        if (!CollectProjectFiles(project.Get())) return false;
    const bool result = CollectFreeDocuments();
    // Comes without a project, so HandleOtherDriveFile leaves it alone. As it must exist, a
    // workspace that has no file on disk adds nothing.
    if (result) AddFile(nullptr, workspaceFile, true);
    return result;
}

bool TArchiver::HasDocumentsOnOtherDrive(IProject* Project) {
    const QString projectFile = Project->DM_ProjectFullPath();
    for (int i = 0; i < Project->DM_LogicalDocumentCount(); ++i)
        if (!SameDrive(Project->DM_LogicalDocuments(i)->DM_FullPath(), projectFile)) return true;
    return false;
}

bool TArchiver::IncludeHistoryAvailable() {
    // Histories lie in a "History" folder beside each document unless the manager keeps
    // a folder of its own.
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (!workspace) return false;
    InterfacePtr<ILocalHistoryManager> history = workspace->DM_LocalHistoryManager();
    return history && history->GetHistoryFolder().isEmpty();
}

bool TArchiver::CollectProjectFiles(IProject* Project) {
    // The copy folder is made only when a document calls for it. If the user declines or it cannot
    // be made, the collection ends here and the callers pass the failure on.
    if (CopyOtherDriveFiles && HasDocumentsOnOtherDrive(Project) && !PrepareCopyFolder(Project)) return false;
    for (int i = 0; i < Project->DM_LogicalDocumentCount(); ++i)
        AddDocument(Project, Project->DM_LogicalDocuments(i)->DM_FullPath());
    if (IncludeGeneratedFiles)
        for (int i = 0; i < Project->DM_GeneratedDocumentCount(); ++i)
            AddDocument(Project, Project->DM_GeneratedDocuments(i)->DM_FullPath());
    if (IncludeEDIF) CollectCachedEDIF(Project);
    const QString projectFile = Project->DM_ProjectFullPath();
    AddDocument(Project, projectFile);
    // The suffix is put after the extension: "Main.x" looks for "Main.xStructure", which is added
    // only if it is on disk.
    AddFile(Project, projectFile + QStringLiteral("Structure"), true);
    const QString output = Project->DM_GetOutputPath();
    // Files from a folder are added without a project and so get no copy, which is why an output
    // folder on another drive is left out.
    if (IncludeOutputFolder && !output.isEmpty() && SameDrive(output, projectFile))
        AddFolder(WithoutSlash(output));
    return true;
}

void TArchiver::AddDocument(IProject* Project, const QString& Path) {
    // The document itself is listed even when it is not on disk yet, because a save may still
    // write it; BuildPackage skips it if it is missing then. The companion files below must exist
    // now.
    AddFile(Project, Path, false);
    const QFileInfo info(Path);
    // Only the last extension is dropped, so "a.b.LaxDig" looks for "a.b.sns" and "a.b.uidmap".
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    const QString extension = info.suffix();
    if (extension.compare(QStringLiteral("LaxDig"), Qt::CaseInsensitive) == 0) {
        AddFile(Project, stem + QStringLiteral(".sns"), true);
        AddFile(Project, stem + QStringLiteral(".uidmap"), true);
    } else if (extension.compare(QStringLiteral("Pas"), Qt::CaseInsensitive) == 0) {
        AddFile(Project, stem + QStringLiteral(".dfm"), true);
    }
    // Documents of one folder lead to the same history folder; AddFolder remembers it and scans it
    // once.
    if (IncludeHistory && IncludeHistoryAvailable())
        AddFolder(info.absolutePath() + QStringLiteral("/History"));
    if (IncludeVersionControlFolders) AddFolder(info.absolutePath() + QStringLiteral("/.svn"));
}

QString TArchiver::PathRelativeToBase(const QString& Path) const {
    const QString base = WithSlash(BasePath);
    // An empty result tells the callers that the path is not below the base, so it works as a test
    // as well as a path.
    return Path.startsWith(base, Qt::CaseInsensitive) ? Path.mid(base.size()) : QString();
}

TArchiveItem* TArchiver::AddFile(IProject* Project, const QString& Path, bool MustExist) {
    if (MustExist && !QFileInfo(Path).isFile()) return nullptr;
    if (IsLockFileName(Path)) return nullptr;
    // With this option on, only files outside BasePath are taken.
    if (SkipBaseFolderFiles && !PathRelativeToBase(Path).isEmpty()) return nullptr;
    auto item = std::make_unique<TArchiveItem>();
    item->SourcePath = Path;
    item->PathInZip = DriveRelativePaths ? PathLessDrive(Path) : PathRelativeToBase(Path);
    // Has to follow the line that sets PathInZip, as it replaces that path for a file to be copied
    // or left out.
    HandleOtherDriveFile(Project, *item);
    TArchiveItem* added = item.get();
    AppendItem(std::move(item));
    return added;
}

void TArchiver::HandleOtherDriveFile(IProject* Project, TArchiveItem& Item) {
    // Folder contents and the workspace file come without a project; they and files on the drive
    // of BasePath keep what AddFile has set.
    if (!Project || !TheWorkspace() || IsFreeDocumentsProject(Project) || !NeedsCopy(Item)) return;
    if (!CopyOtherDriveFiles) {
        Item.Selectable = false;
        Item.Included = false;
        Item.PathInZip = cOtherDriveText;
        return;
    }
    Item.CopyFirst = true;
    Item.Selectable = true;
    Item.Included = true;
    QString folder = FolderOf(Project->DM_ProjectFullPath()) + u'/' + CopyFolderName + u'/';
    const QString fileName = QFileInfo(Item.SourcePath).fileName();
    const QString subfolder = CopySubfolderFor(fileName);
    if (!subfolder.isEmpty()) folder += WithSlash(subfolder);
    // A second file of the same name gets "_1" (then "_2"...) rather than being lost.
    const QFileInfo name(fileName);
    const QString extension = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    QString target = folder + fileName;
    for (int n = 1;; ++n) {
        bool taken = false;
        // Compares with the targets already planned rather than with the disk, because the copies
        // are not made before BuildPackage. Case is ignored, as some drives take "A.txt" and
        // "a.txt" for one file. A second "a.b.txt" becomes "a.b_1.txt".
        for (const auto& other : Items)
            if (other->CopyFirst && other->CopyTarget.compare(target, Qt::CaseInsensitive) == 0) taken = true;
        if (!taken) break;
        target = folder + name.completeBaseName() + QStringLiteral("_%1").arg(n) + extension;
    }
    Item.CopyTarget = target;
    // The entry is named after the copy, so a number added above shows in the Zip as well.
    Item.PathInZip = DriveRelativePaths ? PathLessDrive(target) : PathRelativeToBase(target);
}

bool TArchiver::PrepareCopyFolder(IProject* Project) {
    const QString folder = FolderOf(Project->DM_ProjectFullPath()) + u'/' + CopyFolderName;
    // Projects whose files lie in one folder share its copy folder, and the user is not asked
    // about it again.
    if (CopyFolders.contains(folder)) return true;
    if (QFileInfo::exists(folder)) {
        // The existing folder may hold files of the user, and it is removed with all its contents,
        // so nothing is deleted before a yes.
        if (!ConfirmNoYes(QStringLiteral("Overwrite existing directory ") + folder +
                          QStringLiteral(" to package files from other drives?")))
            return false;
        if (!RemoveFolder(folder)) {
            ShowError(QStringLiteral("Unable to overwrite directory ") + folder +
                      QStringLiteral(" for packaging."));
            return false;
        }
    }
    if (!QDir().mkpath(folder)) {
        ShowError(QStringLiteral("Unable to create directory ") + folder +
                  QStringLiteral(" for copying documents on other drives."));
        return false;
    }
    // Entered only once the folder has been made here. DeleteCopyFolders removes whatever is on
    // this list with its contents, so a folder that existed before must not get onto it.
    CopyFolders << folder;
    return true;
}

bool TArchiver::AddFolder(const QString& Folder) {
    if (!QFileInfo(Folder).isDir()) return false;
    // Files outside the base would have no path in the Zip; drive-relative paths do not depend on
    // the base, so the test is left out for them.
    if (!DriveRelativePaths && PathRelativeToBase(Folder + u'/').isEmpty()) return false;
    // The same form of key is used by AddFreeDocumentHistory, so neither scans a folder the other
    // has taken.
    const QString key = WithSlash(Folder);
    if (ScannedFolders.contains(key)) return true;
    QDirIterator files(Folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    QStringList found;
    while (files.hasNext())
        found << files.next();
    // The iterator promises no order; sorting gives the package the same order of entries on each
    // run.
    found.sort();
    // An unfinished save's temporary file (a document's, an archive's) is no part of the project.
    for (const QString& file : found)
        if (!ItemPaths.contains(file) && !IsAtomicSaveTemporaryName(file)) AddFile(nullptr, file, true);
    ScannedFolders.insert(key);
    return true;
}

bool TArchiver::CollectFreeDocuments() {
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    InterfacePtr<IProject> free = workspace ? workspace->DM_FreeDocumentsProject() : nullptr;
    if (!free) return false;
    // Having no free documents is a success, and no empty folder is made for it.
    if (free->DM_LogicalDocumentCount() == 0) return true;
    const QString stem = WithSlash(BasePath) + QStringLiteral("Free Documents");
    QString folder = stem;
    // An existing folder is not reused, since the one chosen is later deleted with its contents.
    // If "Free Documents" and "Free Documents 2" exist, "Free Documents 3" is made.
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = stem + QStringLiteral(" %1").arg(n);
    if (!QDir().mkpath(folder)) {
        ShowError(QStringLiteral("Unable to create directory ") + folder +
                  QStringLiteral(" for copying free documents."));
        return false;
    }
    CopyFolders << folder;
    // Asked once for the whole loop, as the answer does not depend on the document.
    const bool histories = IncludeHistory && IncludeHistoryAvailable();
    for (int i = 0; i < free->DM_LogicalDocumentCount(); ++i) {
        const QString document = free->DM_LogicalDocuments(i)->DM_FullPath();
        if (IsLockFileName(document)) continue;
        AppendItem(std::make_unique<TArchiveItem>(document, DriveRelativePaths, BasePath, folder));
        if (histories) AddFreeDocumentHistory(document, folder);
    }
    return true;
}

void TArchiver::AddFreeDocumentHistory(const QString& Document, const QString& FreeFolder) {
    const QString history = FolderOf(Document) + QStringLiteral("/History");
    if (!QFileInfo(history).isDir() || ScannedFolders.contains(WithSlash(history))) return;
    // Marked before the scan, so a second document of the same folder does not add these histories
    // again.
    ScannedFolders.insert(WithSlash(history));
    QDirIterator files(history, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    QStringList found;
    while (files.hasNext())
        found << files.next();
    found.sort();
    for (const QString& file : found) {
        if (IsLockFileName(file) || IsAtomicSaveTemporaryName(file)) continue;
        // Keeps the layout below the document's folder: for "/d/a.txt", the file "/d/History/s/x"
        // gives "History/s" and is copied to that path inside the free documents' folder.
        const QString relative = QDir(FolderOf(Document)).relativeFilePath(FolderOf(file));
        const QString target = FreeFolder + u'/' + relative;
        // QFile::copy makes no folders, so the target has to exist before BuildPackage copies into
        // it.
        QDir().mkpath(target);
        AppendItem(std::make_unique<TArchiveItem>(file, DriveRelativePaths, BasePath, target));
    }
}

bool TArchiver::CanPackage(IProject* Project) {
    if (!Project || !TheWorkspace()) return false;
    if (IsFreeDocumentsProject(Project)) return true;
    const QString path = Project->DM_ProjectFullPath();
    if (QFileInfo(path).isFile()) return true;
    // A project not yet on disk can be packaged once its document holds something to save.
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(path) : nullptr;
    return document && document->GetModified();
}

void TArchiver::DeleteCopyFolders() {
    // A folder already gone is passed over. The list is emptied even when a removal fails, so each
    // folder is tried once.
    for (const QString& folder : std::as_const(CopyFolders))
        if (QFileInfo::exists(folder)) RemoveFolder(folder);
    CopyFolders.clear();
}

void TArchiver::ZipProgress(int Percentage) {
    // Maps the percentage onto 55/60 of the zip steps and leaves the rest to OnFinished: of 60
    // steps, 100 percent accounts for 55. Only the increase is passed on, so a repeated or lower
    // percentage moves nothing.
    const int target = int(std::lround(ZipSteps / 100.0 * Percentage * 55 / 60));
    if (target > ZipStepsDone) {
        ProgressUpdate(target - ZipStepsDone);
        ZipStepsDone = target;
    }
}

bool TArchiver::BuildPackage() {
    if (ZipFileName.isEmpty() || ZipFileName.endsWith(u'/')) {
        ShowError(QStringLiteral("Please enter a valid output file name."));
        return false;
    }
    THourGlass busy;
    TZipWriter writer(ZipFileName);
    writer.SetPreservePaths(true);
    if (!DriveRelativePaths) writer.SetBasePath(BasePath);
    writer.OnProgress = [this](int8_t percentage) { ZipProgress(percentage); };
    // Adds whatever ZipProgress has not counted, so that the zip share ends at exactly ZipSteps.
    writer.OnFinished = [this] { ProgressUpdate(ZipSteps - ZipStepsDone); };
    int included = 0;
    for (const auto& item : Items)
        included += item->Included ? 1 : 0;
    // Splits the bar 40 to 60 between adding the files and zipping them: 10 files give 15 zip
    // steps and 25 in all. Multiplying first matters, as 60 / 40 alone is 1 in whole numbers.
    ZipSteps = included * 60 / 40;
    ZipStepsDone = 0;
    ProgressInit(QStringLiteral("Packaging"), included + ZipSteps);
    QString error;
    bool ok = true;
    // A file found twice (a document inside a packaged folder) is stored once.
    QSet<QString> entries;
    for (const auto& item : Items) {
        if (!item->Included || entries.contains(item->PathInZip)) continue;
        QString source = item->SourcePath;
        // Copies are put off until here, so collecting and listing files copies none of them.
        if (item->CopyFirst) {
            // A copy that cannot be made (the target is taken) leaves the file out.
            if (!QFile::copy(item->SourcePath, item->CopyTarget)) continue;
            source = item->CopyTarget;
        }
        if (!QFileInfo(source).isFile()) continue;
        // Entered only after the file has been found, so an item that was skipped leaves its path
        // free for a later one.
        entries.insert(item->PathInZip);
        SetStatusBarState(cStatusBar_Panel1, QStringLiteral("Packaging ") + item->PathInZip);
        ProgressStep();
        if (!writer.AddFileToProcess(source, item->PathInZip, &error)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        SetStatusBarState(cStatusBar_Panel1, QStringLiteral("Writing to package"));
        ok = writer.Zip(&error);
    }
    if (!ok) ShowError(error);
    // Runs after success and failure alike, once the writer is done with the copies.
    DeleteCopyFolders();
    ProgressFinish();
    return ok;
}

bool TArchiver::SaveObject(IProject* Project, const QString& ObjectKind, const QString& Status) {
    THourGlass busy;
    if (Project) Project->DM_SetAsCurrentProject();
    SetStatusBarState(cStatusBar_Panel1, Status);
    const InterfacePtr<IClient> client = Client();
    if (!client) return false;
    // The reply comes back in this same text. Result starts as False, so a request that nobody
    // answers reads as a save that failed.
    QByteArray buffer = (QStringLiteral("ObjectKind=") + ObjectKind +
                         QStringLiteral("|SaveMode=Standard|Result=False|ModifiedOnly=True"))
                            .toUtf8();
    // Filled up with zeros to the size passed along, which ends the text and leaves room for the
    // reply to be written in place.
    buffer.resize(1025, '\0');
    SendProcessLauncherMessage(QStringLiteral("Atlasdesk:SaveObject"), buffer.data(), 1025,
                               client->GetCurrentView());
    QString result;
    GetState_Parameter(buffer.constData(), QStringLiteral("Result"), result);
    return result.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

bool TArchiver::SaveStep(const QString& Progress, IProject* Project, const QString& ObjectKind,
                         const QString& Status, const QString& Failure) {
    ProgressInit(Progress, 1);
    const bool saved = SaveObject(Project, ObjectKind, Status);
    ProgressStep();
    // The progress display is closed before a failure message is shown.
    ProgressFinish();
    if (!saved) ShowError(Failure);
    return saved;
}

// Gives the message to show, or an empty string when packaging may go on. For a single project
// nothing is refused here, since files on other drives are dealt with one by one in
// HandleOtherDriveFile.
QString TArchiver::DriveRefusal(IProject* Project) {
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (!workspace || !Project) return QString();
    if (Target == eTarget_ProjectTree) {
        std::vector<InterfacePtr<IProject>> tree;
        const QString projectFile = Project->DM_ProjectFullPath();
        ProjectTree(*workspace, Project, tree);
        for (const InterfacePtr<IProject>& sub : tree)
            if (!SameDrive(sub->DM_ProjectFullPath(), projectFile))
                return QStringLiteral("Cannot package. ") + projectFile +
                       QStringLiteral(" contains sub-projects in a different drive.");
    } else if (Target == eTarget_Workspace) {
        const QString workspaceFile = workspace->DM_WorkspaceFullPath();
        for (int i = 0; i < workspace->DM_ProjectCount(); ++i) {
            InterfacePtr<IProject> project = workspace->DM_Projects(i);
            // Passes over the same projects as CollectWorkspace, so one that would not be packaged
            // cannot block the rest.
            if (!project || IsFreeDocumentsProject(project.Get()) || !CanPackage(project.Get())) continue;
            if (!SameDrive(project->DM_ProjectFullPath(), workspaceFile))
                return QStringLiteral(
                    "Cannot package workspace. There are projects which is in a different drive "
                    "to the workspace file.");
        }
    }
    return QString();
}

bool TArchiver::SaveBeforePackaging(IProject* Project) {
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (!workspace || !workspace->DM_FocusedProject()) return false;
    const QString listing = QStringLiteral("Listing files");
    const QString fileName = Project ? QFileInfo(Project->DM_ProjectFullPath()).fileName() : QString();
    bool saved = true;
    if (Target == eTarget_Workspace) {
        // State 2 means that everything was saved, so it also covers a project packaged
        // afterwards. State 1 stands for a narrower save and does not spare the workspace its own.
        if (SaveState != 2) {
            // The second save runs only if the first succeeded, and the state changes only when
            // both did, so a retry repeats both.
            saved = SaveStep(QStringLiteral("Saving all projects"), nullptr, QStringLiteral("All"),
                             QStringLiteral("Saving all files"),
                             QStringLiteral("All projects must be saved before packaging.")) &&
                    SaveStep(QStringLiteral("Saving workspace"), nullptr, QStringLiteral("Workspace"),
                             QStringLiteral("Saving workspace file"),
                             QStringLiteral("The workspace file must be saved before packaging."));
            if (saved) SaveState = 2;
        }
    } else if (SaveState == 0) {
        const bool tree = Target == eTarget_ProjectTree;
        saved = SaveStep(
            QStringLiteral("Saving focused project"), Project,
            tree ? QStringLiteral("FocusedProjectTreeAndSubProjects") : QStringLiteral("ProjectAndDocuments"),
            QStringLiteral("Saving project ") + fileName,
            tree ? QStringLiteral("All projects in the project tree must be saved before packaging.")
                 : QStringLiteral("The project must be saved before packaging."));
        if (saved) SaveState = 1;
    }
    if (!saved) return false;
    SetStatusBarState(cStatusBar_Panel1, listing);
    // Checked even when nothing had to be saved, because Target can have changed since the last
    // save.
    const QString refusal = DriveRefusal(Project);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    return true;
}

// Gives an empty name when there is no folder to write to: no group, a target medium other than
// generated files, or an empty output path. An output "Docs" in "/out" gives "/out/Docs.Zip".
QString OutputPackageName(const TOutputConfiguration& Output) {
    const TOutputGroup* group = Output.Group;
    if (!group) return QString();
    QString folder;
    if (group->IsReleaseManaged()) {
        folder = group->OutputPath;
    } else {
        const auto* medium = dynamic_cast<const TOutputMedium_GeneratedFiles*>(group->TargetMedium());
        if (!medium) return QString();
        folder = medium->OutputPath();
    }
    if (folder.isEmpty()) return QString();
    return WithSlash(folder) + Output.Name + QStringLiteral(".Zip");
}

bool TArchiver::PackageProjectForOutput(TProject* ProjectObject, const TOutputConfiguration& Output) {
    InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (!workspace || !ProjectObject) return false;
    InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(ProjectObject->GetProjectFileName());
    if (!project) return false;
    Reset();
    // The archiver's options outlive a call, so these are set here rather than taken over from an
    // earlier run.
    SkipBaseFolderFiles = false;
    DriveRelativePaths = false;
    IncludeGeneratedFiles = false;
    IncludeOutputFolder = false;
    IncludeHistory = false;
    Target = eTarget_Project;
    CopyOtherDriveFiles = true;
    ZipFileName = OutputPackageName(Output);
    // Files are collected before the save. That works because AddDocument lists a document whether
    // or not its file exists, and BuildPackage looks for the file again.
    if (!CollectFocusedProject(project.Get()) || ZipFileName.isEmpty()) return false;
    return SaveBeforePackaging(project.Get()) && BuildPackage();
}

TArchiver& GetArchiver() {
    // Made on the first call and kept until the program ends, so options and SaveState carry over
    // between uses, and its destructor removes copy folders still on the list.
    static TArchiver archiver;
    return archiver;
}

} // namespace atlasdesk
