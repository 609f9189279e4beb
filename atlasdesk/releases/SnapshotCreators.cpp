/*
 * Copies the collected files of a project into a folder and makes the project file there refer to
 * the copies. A run resets, saves, chooses the folder, collects and copies; the copied project
 * file is then edited on disk, opened and relinked through its interface. These steps share the
 * item list and the two snapshot paths, so their order matters: the project file must be copied
 * before it is edited, and edited before it is opened. The derived creators replace single steps:
 * one works beside the project itself, the other writes below a release folder and reports to a
 * journal instead of a dialog.
 */
#include "atlasdesk/releases/SnapshotCreators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "platform/AtomicFile.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/util/RT_Library.h"

namespace atlasdesk {

namespace {

// Only regular files compare: a pipe or device at a copy's place would block the open or
// read without end, and holds no copy of anything. A read that fails is a difference.
bool SameFileContents(const QString& A, const QString& B) {
    if (!QFileInfo(A).isFile() || !QFileInfo(B).isFile()) return false;
    QFile a(A), b(B);
    // Sizes are compared here, so files of different length are told apart without reading them,
    // and the blocks read below should pair up.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) return false;
    while (!a.atEnd()) {
        // Blocks of 65,536 bytes: two files of 100,000 bytes take two rounds, 65,536 and then
        // 34,464. Two empty files skip the loop and count as equal. An empty block before the end
        // means the read failed; without that test the loop could go round forever.
        const QByteArray block = a.read(1 << 16);
        if (block.isEmpty() || block != b.read(1 << 16)) return false;
    }
    return true;
}

// A stored document path written relative to the project file (no root, no drive).
bool IsRelativeStoredPath(const QString& Path) {
    // "..\Lib\A.SchDoc" and "A.SchDoc" pass; "C:\A.SchDoc", "\\host\A.SchDoc" and "/w/A.SchDoc" do
    // not. An empty text, as read from a section without a DocumentPath, does not pass either.
    return !Path.isEmpty() && !Path.startsWith(u'/') && !Path.startsWith(u'\\') && !Path.contains(u':');
}

} // namespace

// The derived constructors run after this one and switch the last three flags off again;
// CopyOtherDriveFiles stays on for them.
TSnapshotCreator::TSnapshotCreator() {
    CopyOtherDriveFiles = true;
    IncludeOutputFolder = true;
    IncludeVersionControlFolders = true;
    IncludeGeneratedFiles = true;
    CopyFolderName = QStringLiteral("Copied Files From Other Drives And Folders");
}

QString TSnapshotCreator::GetProjectBasePath(const QString& Current, IProject* Project) {
    // With Current empty this is the project file's own folder. With a folder already in Current
    // it climbs to the common parent: "/Designs/Board" and a project in "/Designs/Common" give
    // "/Designs".
    return CommonParentFolder(Current, Project->DM_ProjectFullPath());
}

QString TSnapshotCreator::CopySubfolderFor(const QString& FileName) {
    const InterfacePtr<IDeviceSheetManager> sheets = DeviceSheetManager();
    // The manager is asked by the name without its last extension, "Psu" for "Psu.SchDoc".
    // RelinkSnapshotProject also uses this method as its test for a device sheet, so an empty
    // result has to keep meaning "not one".
    return sheets && !sheets->FindDeviceSheetPath(QFileInfo(FileName).completeBaseName()).isEmpty()
               ? QStringLiteral("Device Sheets")
               : QString();
}

bool TSnapshotCreator::NeedsCopy(const TArchiveItem& Item) {
    // With the base "/W/Board", "/W/Common/L.SchDoc" needs a copy although it is on the same
    // drive, because it has no path below the base.
    return !SameDrive(Item.SourcePath, BasePath) || PathRelativeToBase(Item.SourcePath).isEmpty();
}

bool TSnapshotCreator::CanPackage(IProject* Project) {
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    // The free documents are held by a project object too, which is refused here. A null Project
    // goes on to the packager's own test.
    if (workspace && Project && workspace->DM_FreeDocumentsProject().Get() == Project) return false;
    return TArchiver::CanPackage(Project);
}

// The last step of CopyItems, overridden where the copy folders themselves are the result and
// deleting them would lose it.
bool TSnapshotCreator::FinishCopy() {
    DeleteCopyFolders();
    return true;
}

// CopyItems and CollectLibraries report through this virtual, so a derived creator can log the
// text instead of showing a dialog.
void TSnapshotCreator::ReportProblem(const QString& Text) {
    ShowError(Text);
}

void TSnapshotCreator::CopyItem(const QString& Source, const QString& RelativePath) {
    if (!QFileInfo(Source).isFile()) return;
    // SnapshotFolder has to end with a slash, since the two are simply joined: "/R/Source/" and
    // "Sub/A.SchDoc" give "/R/Source/Sub/A.SchDoc". The folder "Sub" is made first because
    // QFile::copy makes no folders.
    const QString target = SnapshotFolder + RelativePath;
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (QFileInfo::exists(target)) {
        // An earlier snapshot's file stays; one that differs from what this one holds is told.
        if (!SameFileContents(Source, target)) KeptDifferentFiles << target;
    } else {
        QFile::copy(Source, target);
    }
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    // The focused project's own file is recognised by its source path, and the place of its copy
    // is remembered for the steps that edit and open it.
    if (focused && Source.compare(focused->DM_ProjectFullPath(), Qt::CaseInsensitive) == 0)
        SnapshotProjectPath = target;
    SetStatusBarState(cStatusBar_Panel1, QStringLiteral("Packaging ") + RelativePath);
}

bool TSnapshotCreator::CopyItems() {
    THourGlass busy;
    // The creators are process-wide objects, so the list of an earlier run would otherwise be
    // reported again.
    KeptDifferentFiles.clear();
    if (!QDir().mkpath(SnapshotFolder) || !QFileInfo(SnapshotFolder).isDir()) return false;
    for (const auto& item : Items)
        if (item->Included) CopyItem(item->SourcePath, item->PathInZip);
    // Told once after the loop, with the files joined into one message. The kept files do not make
    // the copying fail.
    if (!KeptDifferentFiles.isEmpty())
        ReportProblem(QStringLiteral("The following files were kept as the snapshot folder held them:") +
                      QStringLiteral("\n\r") + KeptDifferentFiles.join(QStringLiteral("\n\r")));
    return FinishCopy();
}

bool TSnapshotCreator::RewriteProjectFile(const QString& Path) {
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    if (!focused) return false;
    // The copied project file still holds the paths as they were written for the original, so they
    // are resolved against the original's folder and not the snapshot's.
    const QDir projectFolder = QFileInfo(focused->DM_ProjectFullPath()).absoluteDir();
    TMemIniFile ini(Path);
    bool changed = false;
    // Sections are numbered from 1 and the walk ends at the first number not there, so the
    // numbering must have no gaps.
    for (int n = 1; ini.SectionExists(QStringLiteral("Document%1").arg(n)); ++n) {
        const QString section = QStringLiteral("Document%1").arg(n);
        const QString stored = ini.ReadString(section, QStringLiteral("DocumentPath"), QString());
        if (!IsRelativeStoredPath(stored)) continue;
        // For a project in "/W/Board", "..\Common\L.SchDoc" becomes "/W/Board/../Common/L.SchDoc"
        // and then "/W/Common/L.SchDoc". Without the cleaning it would not equal the item's source
        // path.
        const QString expanded =
            QDir::cleanPath(projectFolder.absoluteFilePath(QString(stored).replace(u'\\', u'/')));
        for (const auto& item : Items)
            if (item->Included && item->CopyFirst &&
                item->SourcePath.compare(expanded, Qt::CaseInsensitive) == 0) {
                // Only items that were copied first are rewritten; other files keep their stored
                // path. The source path still names the original, which is what makes the match
                // possible.
                ini.WriteString(section, QStringLiteral("DocumentPath"), item->PathInZip);
                changed = true;
                break;
            }
    }
    // With no path changed the file is left as it was copied, and that counts as success.
    if (!changed) return true;
    TStringList lines;
    ini.GetStrings(lines);
    SaveFileAtomically(Path, lines.Text().toUtf8());
    return true;
}

bool TSnapshotCreator::Execute() {
    Reset();
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    // The conditions run from left to right and the first failure ends the run. Saving comes
    // before collecting and copying because the copies are taken from the files on disk.
    if (!focused || !SaveBeforePackaging(focused.Get()) || !PrepareSnapshotFolder() || !CollectItems() ||
        !CopyItems())
        return false;
    if (QFileInfo::exists(SnapshotProjectPath)) {
        // Edited before it is opened, so that the opened project already has the new relative
        // paths. What remains, such as documents stored by absolute path, is left to the
        // relinking.
        RewriteProjectFile(SnapshotProjectPath);
        RelinkSnapshotProject(workspace->DM_OpenProject(SnapshotProjectPath, true).Get());
    }
    OpenFolder(SnapshotFolder, nullptr);
    return true;
}

bool TSnapshotCreator::CollectItems() {
    if (!TArchiver::CollectItems()) return false;
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    if (const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr)
        CollectLibraries(focused.Get());
    return true;
}

void TSnapshotCreator::CollectLibraries(IProject* Project) {
    const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    QSet<QString> seen;
    QStringList found, missing;
    for (int d = 0; d < Project->DM_LogicalDocumentCount(); ++d) {
        const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(d);
        for (int c = 0; document && c < document->DM_ComponentCount(); ++c) {
            const InterfacePtr<IComponent> component = document->DM_Components(c);
            if (!component) continue;
            const QString name = component->DM_SourceLibraryName();
            const TLibIdentifierKind kind = GetLibIdentifierKindFromIdentifier(name);
            const QString identifier = CalculateLibraryIdentifier(kind, name, QString());
            // The kind is part of the key, so libraries with the same identifier but of different
            // kinds stay apart; upper case makes the comparison ignore case.
            const QString key = (GetLibIdentifierKindDisplayName(kind) + u':' + identifier).toUpper();
            if (seen.contains(key)) continue;
            const QString path =
                libraries
                    ? libraries->FindComponentLibraryPath(kind, identifier, component->DM_LibraryReference())
                    : QString();
            // KiCad's symbol libraries, found through the sheets' library tables, go along too.
            static const QStringList cLibrarySuffixes{QStringLiteral("SchLib"), QStringLiteral("IntLib"),
                                                      QStringLiteral("PcbLib"), QStringLiteral("kicad_sym")};
            if (!path.isEmpty() && QFileInfo(path).isFile() &&
                cLibrarySuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) {
                // A key is marked as seen once its library file is found. A library not found is
                // looked up again for the next component, whose library reference may be another
                // one.
                seen.insert(key);
                // Different identifiers can lead to the same file, which is added once.
                if (!found.contains(path, Qt::CaseInsensitive)) found << path;
            } else if (!name.isEmpty() && !missing.contains(name, Qt::CaseInsensitive)) {
                missing << name;
            }
        }
    }
    found.sort(Qt::CaseInsensitive);
    missing.sort(Qt::CaseInsensitive);
    for (const QString& library : std::as_const(found)) {
        // A library that is itself a document of the project was collected with the documents, so
        // adding it here would list it twice.
        bool isDocument = false;
        for (int d = 0; d < Project->DM_LogicalDocumentCount() && !isDocument; ++d)
            if (const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(d))
                isDocument = document->DM_FullPath().compare(library, Qt::CaseInsensitive) == 0;
        if (!isDocument) AddDocument(Project, library);
    }
    if (!missing.isEmpty())
        ReportProblem(QStringLiteral("The following libraries were not added to the snapshot:") +
                      cJournalLineBreak + missing.join(cJournalLineBreak));
}

bool TSnapshotCreator::RelinkSnapshotProject(IProject* Project) {
    if (!Project) return false;
    // Asks the project afresh on each call, since the loop below removes and adds documents while
    // it runs.
    const auto hasDocument = [&](const QString& Path) {
        for (int i = 0; i < Project->DM_LogicalDocumentCount(); ++i)
            if (const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i);
                document && document->DM_FullPath().compare(Path, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QDir projectFolder = QFileInfo(Project->DM_ProjectFullPath()).absoluteDir();
    bool changed = false;
    for (const auto& item : Items) {
        if (!item->Included || !item->CopyFirst) continue;
        const QString copy = WithSlash(SnapshotFolder) + item->PathInZip;
        // Documents with a relative path were already redirected in the project file, so a match
        // here is one still known by its original place.
        if (hasDocument(item->SourcePath)) {
            Project->DM_RemoveSourceDocument(item->SourcePath);
            Project->DM_AddSourceDocument(copy);
            changed = true;
        } else if (!CopySubfolderFor(QFileInfo(item->SourcePath).fileName()).isEmpty() &&
                   !hasDocument(copy)) {
            // The folder is given relative to the project file: for a project in "/R/Source" and a
            // copy in "/R/Source/Device Sheets", "Device Sheets".
            Project->DM_AddDeviceSheetFolder(projectFolder.relativeFilePath(QFileInfo(copy).absolutePath()),
                                             false);
            Project->DM_AddSourceDocument(copy);
            changed = true;
        }
    }
    if (!changed) return false;
    // The relinked copy is saved without local history recording its documents as new
    // versions; recording resumes however the save ends.
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    const InterfacePtr<ILocalHistoryManager> history =
        workspace ? workspace->DM_LocalHistoryManager() : nullptr;
    if (history) history->BeginSuspend();
    const auto resume = qScopeGuard([&] {
        if (history) history->EndSuspend();
    });
    SaveObject(Project, QStringLiteral("ProjectAndDocuments"), QStringLiteral("Saving project"));
    return true;
}

// Runs after the base constructor and overrides the flags it set to true.
TInplaceSnapShotCreator::TInplaceSnapShotCreator() {
    IncludeOutputFolder = false;
    IncludeVersionControlFolders = false;
    IncludeGeneratedFiles = false;
    SkipBaseFolderFiles = true;
}

void TInplaceSnapShotCreator::Reset() {
    TSnapshotCreator::Reset();
    TimeStamp = GetDateAndTimeStamp();
    // Set again for each run from the stamp just taken. CollectItems puts the same stamp into the
    // project file's name, which ties the folder and the project copy together.
    CopyFolderName = QStringLiteral("Copied Files From Other Drives And Folders(") + TimeStamp + u')';
}

bool TInplaceSnapShotCreator::PrepareSnapshotFolder() {
    const InterfacePtr<IWorkspace> workspace = TheWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    if (!focused) return false;
    // The snapshot folder is the project's own folder, so items keep their relative paths and the
    // copies land inside it.
    SnapshotFolder = WithSlash(QFileInfo(focused->DM_ProjectFullPath()).absolutePath());
    return true;
}

bool TInplaceSnapShotCreator::CollectItems() {
    if (!TSnapshotCreator::CollectItems()) return false;
    const InterfacePtr<IProject> focused = TheWorkspace()->DM_FocusedProject();
    const QString project = focused->DM_ProjectFullPath();
    // The copy keeps the project's own kind of file.
    const QFileInfo info(project);
    // "/W/Board.PrjPcb" with the stamp T becomes "/W/Board(T).PrjPcb". The name is cut at its last
    // dot, so "My.Board.PrjPcb" keeps "My.Board".
    SnapshotProjectPath = info.absolutePath() + u'/' + info.completeBaseName() + u'(' + TimeStamp +
                          QStringLiteral(").") + info.suffix();
    // QFile::copy refuses to overwrite, so a file of that name has to go first.
    QFile::remove(SnapshotProjectPath);
    if (!QFile::copy(project, SnapshotProjectPath)) return false;
    // The companion is named by appending to the full file name, "Board.PrjPcbStructure", and is
    // copied under the new name only when there is one.
    const QString structure = project + QStringLiteral("Structure");
    if (QFileInfo(structure).isFile()) {
        QFile::remove(SnapshotProjectPath + QStringLiteral("Structure"));
        QFile::copy(structure, SnapshotProjectPath + QStringLiteral("Structure"));
    }
    return true;
}

TReleaseSnapshotCreator::TReleaseSnapshotCreator() {
    IncludeOutputFolder = false;
    IncludeVersionControlFolders = false;
    IncludeGeneratedFiles = false;
    CopyFolderName = QStringLiteral("Dependencies");
}

bool TReleaseSnapshotCreator::PrepareSnapshotFolder() {
    if (ReleaseFolder.isEmpty()) return false;
    SnapshotFolder = WithSlash(ReleaseFolder) + QStringLiteral("Source/");
    // Only the release folder is made and checked here; "Source/" below it is made by CopyItems.
    QDir().mkpath(ReleaseFolder);
    return QFileInfo(ReleaseFolder).isDir();
}

// Replaces the dialog of the base class. Without a journal the text is dropped.
void TReleaseSnapshotCreator::ReportProblem(const QString& Text) {
    if (!Journal) return;
    Journal->AddSnapshotMessage(Text);
    Journal->SetSnapshotSuccessLevel(RSL_Error);
}

void TReleaseSnapshotCreator::Fail(const QString& Text) {
    if (!Journal) return;
    Journal->AddSnapshotMessage(Text);
    Journal->SetSnapshotSuccessLevel(RSL_Failure);
}

bool TReleaseSnapshotCreator::Execute() {
    Reset();
    bool copied = false;
    try {
        const InterfacePtr<IWorkspace> workspace = TheWorkspace();
        const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
        const QString name = focused ? QFileInfo(focused->DM_ProjectFullPath()).fileName() : QString();
        const bool prepared = PrepareSnapshotFolder();
        // Begun before the first result is looked at, so that the message of a failed preparation
        // also lands in the entry.
        if (Journal) Journal->BeginSnapshot(WithSlash(ReleaseFolder) + QStringLiteral("Source/"));
        if (!prepared) {
            Fail(QStringLiteral("The release folder ") + ReleaseFolder + QStringLiteral(" cannot be made."));
        } else if (!focused || !SaveBeforePackaging(focused.Get())) {
            Fail(QStringLiteral("Can not save all files of ") + name);
        } else if (!CollectItems()) {
            Fail(QStringLiteral("Can not create list of items to snapshot for ") + name);
        } else if (!CopyItems()) {
            Fail(QStringLiteral("Can not snapshot project contents for ") + name);
        } else {
            // Set before the project file is edited and relinked, so the return value speaks for
            // the copying alone.
            copied = true;
            if (QFileInfo::exists(SnapshotProjectPath)) {
                RewriteProjectFile(SnapshotProjectPath);
                RelinkSnapshotProject(workspace->DM_OpenProject(SnapshotProjectPath, true).Get());
            }
        }
    } catch (const Exception& e) {
        // An exception from one of the steps ends as a message in the journal and does not reach
        // the caller; the entry is still closed below.
        Fail(e.Message());
    }
    if (Journal) {
        Journal->SetSnapshotSuccessLevel(RSL_Success);
        Journal->EndSnapshot();
    }
    return copied;
}

// One object for the whole process, made on the first call. Journal and ReleaseFolder keep their
// values between calls, so they have to be set for each run.
TReleaseSnapshotCreator& GetReleaseSnapshotCreator() {
    static TReleaseSnapshotCreator creator;
    return creator;
}

TInplaceSnapShotCreator& GetInplaceSnapshotCreator() {
    static TInplaceSnapShotCreator creator;
    return creator;
}

} // namespace atlasdesk
