#include "atlasdesk/documents/DocumentSave.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atlasdesk/documents/DocumentBackups.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/OpenDocumentDialog.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/KnownFileContent.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

TBeforeOverwriteHook& BeforeOverwrite() {
    static TBeforeOverwriteHook hook;
    return hook;
}

bool gFailReplace = false;

// The failures collected while saves are unattended; none is collected otherwise.
int gUnattended = 0;
QStringList gUnattendedFailures;

// A save's failure: a box, or while saves are unattended a line for the log and the list.
void SayFailure(const QString& Path, const QString& Text) {
    if (gUnattended > 0) {
        QString line = Text;
        line.replace(QStringLiteral("\r\r"), QStringLiteral(": ")).replace(u'\r', u' ');
        qWarning().noquote() << line;
        gUnattendedFailures << (line.startsWith(Path) ? line : Path + QStringLiteral(": ") + line);
        return;
    }
    ShowError(Text);
}

void SayUnableToSave(const QString& Path, const QString& Reason) {
    SayFailure(Path, QStringLiteral("Unable to save file ") + Path +
                         (Reason.isEmpty() ? QString() : QStringLiteral("\r\r") + Reason));
}

bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString FolderOfPath(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash);
}

bool InRecoverySave() {
    const InterfacePtr<IClient> client = Client();
    return client && client->InRecoverySave() != 0;
}

// The digest of a file's bytes as they are read; none when the file cannot be read whole.
std::optional<QByteArray> ContentDigest(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
        digest.addData(block);
    }
    return digest.result();
}

// Copies the file and answers the digest of what was copied; none, with the reason, when
// the copy failed (a full disk says so).
std::optional<QByteArray> CopyContent(const QString& From, const QString& To, QString& Reason) {
    QFile source(From), target(To);
    if (!source.open(QIODevice::ReadOnly)) {
        Reason = QStringLiteral("Its present content cannot be read: ") + source.errorString();
        return std::nullopt;
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Reason = QStringLiteral("Its present content cannot be copied beside it: ") + target.errorString();
        return std::nullopt;
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const auto copyFailed = [&] {
        Reason = QStringLiteral("Its present content cannot be copied beside it: ") + target.errorString();
        return std::nullopt;
    };
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            Reason = QStringLiteral("Its present content cannot be read: ") + source.errorString();
            return std::nullopt;
        }
        if (target.write(block) != block.size()) return copyFailed();
        digest.addData(block);
    }
    if (!target.flush()) return copyFailed();
    // A full disk may show only when the data reaches it.
    if (::fsync(target.handle()) != 0) {
        Reason = QStringLiteral("Its present content cannot be copied beside it: ") +
                 QString::fromLocal8Bit(strerror(errno));
        return std::nullopt;
    }
    return digest.result();
}

// Backups N-1 .. 1 move up one number, the oldest beyond the count going; a failed move
// stops the rotation and the save goes on.
void RotateBackups(const QString& Path, int32_t Count, const QString& Folder) {
    for (int32_t n = Count - 1; n >= 1; --n) {
        const QString from = BackupFileName(Path, n, Folder);
        if (!QFileInfo::exists(from)) continue;
        const QByteArray to = QFile::encodeName(BackupFileName(Path, n + 1, Folder));
        if (::rename(QFile::encodeName(from).constData(), to.constData()) != 0) return;
    }
}

// Backup 1 becomes the file itself, by a second name or else by a copy: the file stays
// at its path until the new one replaces it.
// The backup is made under a name of its own and renamed over backup 1, so that backup 1
// is at no moment missing.
// Empty when kept; else why not.
QString KeepAsFirstBackup(const QString& Path, const QString& Folder) {
    const QString first = BackupFileName(Path, 1, Folder);
    const QString made = first + QStringLiteral(".new");
    const QByteArray madeName = QFile::encodeName(made);
    const auto failed = [&](int Error) {
        return QStringLiteral("no backup of its last version was kept at \"%1\": %2")
            .arg(ShortenedInTheMiddle(first, cShownPathLength), QString::fromLocal8Bit(strerror(Error)));
    };
    ::unlink(madeName.constData());
    // A link is followed: the backup is the file it names, not a second link to it.
    if (::linkat(AT_FDCWD, QFile::encodeName(Path).constData(), AT_FDCWD, madeName.constData(),
                 AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        QFile copy(Path);
        if (!copy.copy(made)) return failed(error);
    }
    if (::rename(madeName.constData(), QFile::encodeName(first).constData()) != 0) {
        const int error = errno;
        ::unlink(madeName.constData());
        return failed(error);
    }
    return {};
}

void ShowSaveFailed(const QString& Path, const QString& Reason) {
    SayFailure(
        Path,
        (InRecoverySave() ? QStringLiteral("File AutoSave Failed") : QStringLiteral("File Save Failed")) +
            QStringLiteral("\r\r") + Path + (Reason.isEmpty() ? QString() : QStringLiteral("\r\r") + Reason));
}

// Whether the file was changed on disk since the document read or last saved it (another
// program, another instance of this one): its age differs from the one the document keeps.
// A document that keeps no age is not asked about.
// The age a document keeps for its file; none when it keeps none or cannot answer.
std::optional<TDateTime> StoredDate(const InterfacePtr<IServerDocument>& Document) {
    try {
        const TDateTime stored = Document->GetFileModifiedDate();
        if (stored.Value > 0) return stored;
    } catch (const std::exception&) {
        // A document that cannot say is saved as before.
    }
    return std::nullopt;
}

bool ChangedOnDiskSinceRead(const std::optional<TDateTime>& Stored, const QString& Path);

// By content where this instance knows what it read or wrote there: a file another instance
// saved within the same tick of a coarse clock is still seen, and one merely touched is
// not asked about. By age for a file read some other way.
bool ChangedOnDiskSince(const std::optional<TDateTime>& Stored, const QString& Path) {
    if (const std::optional<QByteArray> known = RememberedFileContent(Path)) {
        const std::optional<QByteArray> now = FileContentDigest(Path);
        return !now || *now != *known;
    }
    return ChangedOnDiskSinceRead(Stored, Path);
}

bool ChangedOnDiskSinceRead(const std::optional<TDateTime>& Stored, const QString& Path) {
    if (!Stored) return false;
    // The same source as the age a document keeps; the file's own stamp without a host.
    TDateTime onDisk = VFS_FileAge(Path);
    if (onDisk.Value <= 0) {
        const QDateTime modified = QFileInfo(Path).lastModified();
        if (!modified.isValid()) return false;
        onDisk = TDateTime::FromUnixMSecs(modified.toMSecsSinceEpoch());
    }
    constexpr double cMillisecondsPerDay = 86400000.0;
    // An age in whole seconds may come from a coarse source (a file system or a document
    // that keeps whole seconds), so the two may differ by up to a second for the same file;
    // two finer ages are the same file's only to the millisecond, so that a save made by
    // another instance within the same second is still seen.
    const auto wholeSecond = [&](const TDateTime& Age) {
        const double milliseconds = std::fmod(std::round(Age.Value * cMillisecondsPerDay), 1000.0);
        return milliseconds == 0.0;
    };
    const double tolerance = wholeSecond(onDisk) || wholeSecond(*Stored) ? 1000.0 : 1.0;
    return std::abs(onDisk.Value - Stored->Value) * cMillisecondsPerDay > tolerance;
}

bool IsEmbedded(const InterfacePtr<IServerDocument>& Document) {
    InterfacePtr<IEmbeddableDocument> embeddable;
    return Supports(Document, embeddable) && !embeddable->GetFileNameForSave().isEmpty();
}

bool ReadOnlyBits(const QString& Path) {
    return QFileInfo(Path).isFile() && DocumentIsReadOnly(Path);
}

QString FileNamePart(const QString& Path) {
    return QFileInfo(Path).fileName();
}

TProject* ProjectOfDocument(const QString& Path) {
    TWorkspace* workspace = GetCurrentWorkspace();
    TSourceDocument* source = workspace ? workspace->FindDocumentByPath(Path) : nullptr;
    return source ? source->Project() : nullptr;
}

// Writes the document under another name and gives it back its own, whatever happens.
bool SaveUnderName(const InterfacePtr<IServerDocument>& Document, const QString& Name,
                   const QString& Format) {
    const QString old = Document->GetFileName();
    const bool modified = Document->GetModified() != 0;
    const TDateTime date = Document->GetFileModifiedDate();
    bool result = false;
    try {
        Document->SetFileName(Name);
        RefreshStoredDate(Document);
        result = Document->DoFileSave(Format) != 0;
    } catch (const std::exception&) {
        result = false;
    }
    Document->SetFileName(old);
    Document->SetModified(modified ? -1 : 0);
    Document->SetFileModifiedDate(date);
    return result;
}

// "Export <format>": the rest of the format after the word.
bool IsExportFormat(const QString& Format, QString& ExportFormat) {
    if (!Format.left(6).startsWith(QStringLiteral("Export"), Qt::CaseInsensitive)) return false;
    ExportFormat = Format.mid(6).trimmed();
    return true;
}

} // namespace

QString BackupFileName(const QString& Path, int32_t Number, const QString& BackupFolder) {
    if (Number <= 0) return Path;
    const QFileInfo file(Path);
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() && !file.fileName().endsWith(u'.')
                             ? file.fileName()
                             : file.fileName().left(file.fileName().size() - suffix.size() - 1);
    const QString name = base + QStringLiteral(".~(") + QString::number(Number) + u')' +
                         (suffix.isEmpty() ? QString() : u'.' + suffix);
    QString folder = BackupFolder.isEmpty() ? FolderOfPath(Path) : BackupFolder;
    if (folder.isEmpty()) return name;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + name;
}

TBackupSettings BackupSettingsFor(const QString& Path) {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    TBackupSettings settings;
    settings.CreateBackups = preferences.CreateBackups();
    settings.Count = std::max(0, preferences.FNumberOfBackups);
    TProject* project = ProjectOfDocument(Path);
    const QString projectPath =
        project && !project->IsFreeDocumentsProject() ? project->GetFullPath() : QString();
    settings.Folder = DocumentBackupFolder(Path, projectPath);
    return settings;
}

TBeforeOverwriteHook SetBeforeOverwriteHook(TBeforeOverwriteHook Hook) {
    return std::exchange(BeforeOverwrite(), std::move(Hook));
}

TUnattendedSaves::TUnattendedSaves() {
    if (gUnattended++ == 0) gUnattendedFailures.clear();
}

TUnattendedSaves::~TUnattendedSaves() {
    if (--gUnattended == 0) gUnattendedFailures.clear();
}

QStringList TUnattendedSaves::TakeFailures() {
    return std::exchange(gUnattendedFailures, QStringList());
}

void SetReplaceFailureForTests(bool Fail) {
    gFailReplace = Fail;
}

bool CanOverwriteFile(const QString& Path) {
    if (!DocumentIsReadOnly(Path)) return true;
    const InterfacePtr<IClient> client = Client();
    if (!client || !client->GetServerModuleByName(QStringLiteral("SCH"))) return false;
    const QString kind = client->GetDocumentKindFromDocumentPath(Path);
    if (!Same(kind, QStringLiteral("SCH")) && !Same(kind, QStringLiteral("HARNESS"))) return false;
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return false;
    bool inFolder = false;
    for (TProject* project : workspace->ProjectList())
        for (int32_t i = 0; i < project->GetDeviceSheetFolderCount() && !inFolder; ++i)
            inFolder = Path.contains(project->GetDeviceSheetFolder(i)->GetFullPath(), Qt::CaseInsensitive);
    return inFolder && EditorAllowsDeviceSheetEditing();
}

bool SaveDocumentFile(const InterfacePtr<IServerDocument>& Document, const QString& Format,
                      int32_t BackupMode, int32_t BackupCount, QString BackupFolder) {
    if (!Document) return false;
    const QString path = Document->GetFileName();
    QString computer, user;
    if (IsFileLockedByOther(path, computer, user)) {
        if (gUnattended > 0)
            SayUnableToSave(path, QStringLiteral("%1 on %2 has it open").arg(user, computer));
        else
            ShowFileLockedMessage(path, computer, user,
                                  WorkspacePreferences().FileOwnershipWarningLevelSave());
        return false;
    }
    // A file the user protected is not replaced: Save As keeps the edit under another name.
    // A device sheet that the preferences let the user edit is the one exception.
    TReplaceReadOnly replaceReadOnly;
    if (IsReadOnlyTarget(path)) {
        if (!CanOverwriteFile(path)) {
            SayUnableToSave(path, QStringLiteral("It is read-only (protected against changes). Save it "
                                                 "under another name with Save As, or make it writable "
                                                 "first."));
            return false;
        }
        replaceReadOnly.Why = "a device sheet the preferences allow editing";
    }
    TWorkspace* workspace = GetCurrentWorkspace();
    std::optional<TPanelHold> hold;
    if (workspace) hold.emplace(*workspace);

    const bool existed = QFileInfo(path).isFile();
    // The age kept for the file stays its own until the new content is at its path.
    const std::optional<TDateTime> storedDate = existed ? StoredDate(Document) : std::nullopt;
    // What another program or instance saved there would be lost unseen: asked first,
    // whatever the ownership warnings are set to.
    if (existed && !InRecoverySave() && gUnattended == 0 && ChangedOnDiskSince(storedDate, path) &&
        !ConfirmNoYesWithCaption(QStringLiteral("Confirm Save"),
                                 path +
                                     QStringLiteral(" has been changed on disk since it was read (by another "
                                                    "program or another instance of this one).\nSave over "
                                                    "it and lose those changes?")))
        return false;
    if (BackupFolder.isEmpty()) BackupFolder = FolderOfPath(path);
    if (existed && !InRecoverySave()) {
        if (const TBeforeOverwriteHook& hook = BeforeOverwrite())
            hook(path);
        else if (const InterfacePtr<ILocalHistoryManager> history = WorkspaceLocalHistory())
            history->CreateVersion(path, QString());
    }

    // The new content goes beside the file; the file itself stays until one rename
    // replaces it.
    std::optional<TAtomicFile> save;
    try {
        save.emplace(path, replaceReadOnly);
    } catch (const std::exception& e) {
        SayUnableToSave(path, QString::fromUtf8(e.what()));
        return false;
    }
    save->ReleaseHandle();
    // Editors that keep what they do not write (a project file's other sections) write
    // into a copy of the old file. Whether the editor wrote is told from the bytes it left
    // there, never from time stamps: a file system whose stamps count whole seconds shows
    // a same-size edit as untouched.
    std::optional<QByteArray> before;
    if (existed) {
        QString reason;
        before = CopyContent(path, save->TemporaryPath(), reason);
        if (!before) {
            save->Cancel();
            SayUnableToSave(path, reason);
            return false;
        }
    } else {
        // A new file is written when the editor makes it.
        ::unlink(QFile::encodeName(save->TemporaryPath()).constData());
    }

    bool result = false;
    Document->SetFileName(save->TemporaryPath());
    try {
        result = Document->DoFileSave(Format) != 0;
    } catch (const std::exception& e) {
        result = false;
        Document->SetFileName(path);
        SayUnableToSave(path, QString::fromUtf8(e.what()));
    }
    const bool modifiedAfter = Document->GetModified() != 0;
    Document->SetFileName(path);
    Document->SetModified(modifiedAfter ? -1 : 0);
    // The editor's save took the age of the temporary file; the file's own comes back
    // with its new content.
    if (storedDate) Document->SetFileModifiedDate(*storedDate);
    if (!result) return false;

    const bool made = QFileInfo::exists(save->TemporaryPath());
    std::optional<QByteArray> after;
    if (made) after = ContentDigest(save->TemporaryPath());
    if (made && !after) {
        save->Cancel();
        Document->SetModified(-1);
        SayUnableToSave(path, QStringLiteral("What was written cannot be read back."));
        return false;
    }
    // Written: the editor made the new file, or changed the bytes of the copy. A copy whose
    // bytes are those of the file holds what the file already holds: nothing is replaced.
    const bool written = existed ? made && *after != *before : made;
    if (!written && !existed && !QFileInfo::exists(path)) {
        // Nothing at the path: saying it was saved would lose the document.
        save->Cancel();
        Document->SetModified(-1);
        SayUnableToSave(path, QStringLiteral("The editor reported the save done but wrote no file."));
        return false;
    }
    if (!written) {
        save->Cancel();
    } else {
        const bool backups = BackupMode != eBackupMode_None && BackupCount > 0;
        // A backup that cannot be made does not stop the save, but is said once it is done.
        QString backupProblem;
        if (backups && (existed || BackupMode == eBackupMode_Versions)) {
            QDir().mkpath(BackupFolder);
            if (QFileInfo(BackupFolder).isDir()) {
                RotateBackups(path, BackupCount, BackupFolder);
                if (existed) backupProblem = KeepAsFirstBackup(path, BackupFolder);
            } else if (existed) {
                backupProblem = QStringLiteral("no backup of its last version was kept: the backup folder "
                                               "\"%1\" cannot be made")
                                    .arg(ShortenedInTheMiddle(BackupFolder, cShownPathLength));
            }
        }
        Document->ReleaseDataFileHandle();
        QString failure;
        try {
            if (gFailReplace) {
                save->Cancel();
                throw EAtomicSaveError(QStringLiteral("Cannot save %1: the rename failed").arg(path));
            }
            save->Commit();
        } catch (const std::exception& e) {
            result = false;
            failure = QString::fromUtf8(e.what());
        }
        if (result && !existed && BackupMode == eBackupMode_Versions && backups &&
            QFileInfo(BackupFolder).isDir()) {
            // The recovery save keeps a first version too.
            backupProblem = KeepAsFirstBackup(path, BackupFolder);
        }
        if (result && !backupProblem.isEmpty()) {
            const QString text = QStringLiteral("%1 was saved, but %2.")
                                     .arg(ShortenedInTheMiddle(path, cShownPathLength), backupProblem);
            if (gUnattended > 0)
                qWarning().noquote() << text;
            else
                ShowWarning(text);
        }
        if (!result) {
            // The content is not at its path: the document still has changes to save.
            Document->SetModified(-1);
            Document->AcquireDataFileHandle();
            ShowSaveFailed(path, failure);
            return false;
        }
        RefreshStoredDate(Document);
    }
    // What is at the path now is what this instance knows of the file.
    if (const std::optional<QByteArray>& known = written ? after : before; known)
        RememberFileContent(path, *known);
    else
        RememberFileContent(path);
    Document->AcquireDataFileHandle();
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentSaved, Document)));
    return true;
}

bool SaveDocumentStandard(const InterfacePtr<IServerDocument>& Document, const QString& Format) {
    if (!Document) return false;
    const TBackupSettings settings = BackupSettingsFor(Document->GetFileName());
    return SaveDocumentFile(Document, Format, settings.CreateBackups ? eBackupMode_Backups : eBackupMode_None,
                            settings.Count, settings.Folder);
}

bool CheckNewDocumentPath(const InterfacePtr<IServerDocument>& Document, const QString& NewPath) {
    if (!Document) return false;
    const QString current = Document->GetFileName();
    if (Same(NewPath, current)) return true;
    const InterfacePtr<IClient> client = Client();
    if (client && client->GetDocumentByPath(NewPath)) {
        SayFailure(NewPath, QStringLiteral("Sorry, a file is already open with that path."));
        return false;
    }
    if (TWorkspace* workspace = GetCurrentWorkspace())
        for (TProject* project : workspace->ProjectList())
            if (!project->IsFreeDocumentsProject() && project->FindDocumentByPath(current) &&
                project->FindDocumentByPath(NewPath)) {
                SayFailure(NewPath, QStringLiteral("Project '") + project->GetProjectFileName() +
                                        QStringLiteral("' already contains a document with that path."));
                return false;
            }
    return true;
}

bool SaveDocumentAs(const InterfacePtr<IServerDocument>& Document, const QString& NewPath,
                    const QString& Format) {
    if (!Document || !CheckNewDocumentPath(Document, NewPath)) return false;
    const QString old = Document->GetFileName();
    QString exportFormat;
    if (IsExportFormat(Format, exportFormat) && !Same(NewPath, old))
        return SaveUnderName(Document, NewPath, exportFormat);

    Document->ReleaseFileOwnership();
    Document->SetFileName(NewPath);
    Document->AcquireFileOwnership();
    RefreshStoredDate(Document);
    bool result = false;
    try {
        result = SaveDocumentStandard(Document, Format);
    } catch (const std::exception&) {
        result = false;
    }
    if (!result) {
        Document->SetFileName(old);
        Document->ReleaseFileOwnership();
        Document->AcquireFileOwnership();
        return false;
    }
    Document->ReleaseFileOwnership();
    Document->AcquireFileOwnership();
    if (FolderOfPath(old).isEmpty())
        if (const InterfacePtr<IClient> client = Client())
            client->BroadcastNotification(InterfacePtr<IDocumentNotification>(
                new TDocumentNotification(cDocumentOwnershipChanged, Document)));
    return true;
}

bool SaveDocumentCopyAs(const InterfacePtr<IServerDocument>& Document, const QString& NewPath,
                        const QString& Format) {
    if (!Document || !CheckNewDocumentPath(Document, NewPath)) return false;
    QString exportFormat;
    if (IsExportFormat(Format, exportFormat) && !Same(NewPath, Document->GetFileName()))
        return SaveUnderName(Document, NewPath, exportFormat);
    const InterfacePtr<IClient> client = Client();
    const QString old = Document->GetFileName();
    const bool modified = Document->GetModified() != 0;
    const TDateTime date = Document->GetFileModifiedDate();
    // While the copy is written the host is in a recovery save: no history version.
    if (client) client->BeginRecoverySave();
    bool result = false;
    try {
        Document->SetFileName(NewPath);
        result = SaveDocumentStandard(Document, Format);
    } catch (const std::exception&) {
        result = false;
    }
    Document->SetFileName(old);
    Document->SetFileModifiedDate(date);
    Document->SetModified(modified ? -1 : 0);
    if (client) client->EndRecoverySave();
    Document->ReleaseFileOwnership();
    Document->AcquireFileOwnership();
    return result;
}

bool RunSaveAsDialog(const QString& Caption, QString& Path, QString& Format, const QStringList& Kinds,
                     const QString& Kind) {
    const bool readOnly = ReadOnlyBits(Path);
    QString name = FileNamePart(Path);
    QString folder = FolderOfPath(Path);
    if (!QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';

    // Each save description with its pattern in parentheses is one entry of the filter.
    QStringList descriptions, formats, patterns;
    const InterfacePtr<IClient> client = Client();
    std::vector<InterfacePtr<IServerWindowKind>> windowKinds;
    if (client) {
        if (!Kinds.isEmpty()) {
            for (const QString& kind : Kinds)
                if (InterfacePtr<IServerWindowKind> windowKind = client->GetWindowKindByName(kind))
                    windowKinds.push_back(windowKind);
        } else {
            for (int32_t r = 0; r < client->GetServerRecordCount(); ++r)
                if (const InterfacePtr<IServerRecord> record = client->GetServerRecord(r))
                    for (int32_t k = 0; k < record->GetWindowKindCount(); ++k)
                        if (InterfacePtr<IServerWindowKind> windowKind = record->GetWindowKind(k))
                            windowKinds.push_back(windowKind);
        }
    }
    for (const InterfacePtr<IServerWindowKind>& windowKind : windowKinds) {
        if (!windowKind->GetIsDocumentEditor()) continue;
        for (int32_t i = 0; i < windowKind->FileSaveDescriptionCount(); ++i) {
            const QString description = windowKind->GetFileSaveDescription(i);
            const qsizetype open = description.indexOf(u'('), close = description.indexOf(u')');
            if (open < 0 || close < open) continue;
            descriptions << description;
            patterns << description.mid(open + 1, close - open - 1);
            formats << description.left(open).trimmed();
        }
    }
    int32_t filterIndex = 1;
    for (qsizetype i = 0; i < formats.size(); ++i)
        if (Same(formats[i], Format)) {
            filterIndex = int32_t(i + 1);
            break;
        }
    const QString initialFolder = GetInitialFolder(folder);
    if (readOnly) name = QStringLiteral("Copy of ") + name;
    // The extension of a pattern: from its first "." to its first ";".
    const auto extensionOf = [](const QString& Pattern) {
        const qsizetype dot = Pattern.indexOf(u'.');
        if (dot < 0) return QString();
        const qsizetype end = Pattern.indexOf(u';', dot);
        return Pattern.mid(dot, end < 0 ? -1 : end - dot);
    };

    QString chosen;
    int32_t chosenIndex = filterIndex;
    QStringList filter;
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        filter << descriptions[i] << patterns[i];
    TDialogRequest request;
    request.Caption = Caption;
    request.Msg = filter.join(u'|');
    request.Kind = mtCustom;
    request.FilterIndex = filterIndex;
    int32_t answer = 0;
    if (AnswerByDialogHook(request, answer)) {
        chosen = answer == mrCancel ? QString() : request.Msg;
        chosenIndex = request.FilterIndex;
    } else {
        // Qt's filters list patterns separated by blanks.
        QStringList nameFilters;
        for (qsizetype i = 0; i < descriptions.size(); ++i)
            nameFilters << descriptions[i].left(descriptions[i].indexOf(u'(')) + u'(' +
                               QString(patterns[i]).replace(u';', u' ') + u')';
        QFileDialog dialog(nullptr, Caption, initialFolder, nameFilters.join(QStringLiteral(";;")));
        dialog.setObjectName(QStringLiteral("SaveAsDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (filterIndex >= 1 && filterIndex <= nameFilters.size())
            dialog.selectNameFilter(nameFilters[filterIndex - 1]);
        dialog.selectFile(name);
        // Another file type gives the typed name that type's extension.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& Selected) {
            const qsizetype index = nameFilters.indexOf(Selected);
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (index < 0 || !edit) return;
            const QString extension = extensionOf(patterns[index]);
            if (extension.isEmpty()) return;
            const QString typed = edit->text();
            const QFileInfo typedFile(typed);
            const QString stem = typedFile.suffix().isEmpty()
                                     ? typed
                                     : typed.left(typed.size() - typedFile.suffix().size() - 1);
            edit->setText(stem + extension);
        });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().first();
            chosenIndex = int32_t(nameFilters.indexOf(dialog.selectedNameFilter()) + 1);
        }
    }
    if (chosen.isEmpty()) return false;
    QString extension;
    if (chosenIndex >= 1 && chosenIndex <= formats.size()) {
        Format = formats[chosenIndex - 1];
        extension = extensionOf(patterns[chosenIndex - 1]);
    }
    if (QFileInfo(chosen).suffix().isEmpty()) {
        if (!extension.isEmpty())
            chosen += extension;
        else if (client) {
            const QString fallback = client->GetDefaultExtensionForDocumentKind(Kind);
            if (!fallback.isEmpty())
                chosen += (fallback.startsWith(u'.') ? QString() : QStringLiteral(".")) + fallback;
        }
    }
    if (QFileInfo::exists(chosen) && !Same(chosen, Path) &&
        !ConfirmNoYesWithCaption(QStringLiteral("Confirm Save As"),
                                 chosen + QStringLiteral(" already exists.\nDo you want to replace it?")))
        return false;
    Path = chosen;
    SetLastUsedFolder(FolderOfPath(chosen));
    return true;
}

bool SaveDocumentWithMode(const InterfacePtr<IServerDocument>& Document, int32_t SaveMode, QString Format) {
    if (!Document) return false;
    const QString kind = Document->GetKind();
    if (Format.isEmpty()) Format = QStringLiteral("Binary");
    QString path = Document->GetFileName();
    const bool ownSave = Document->GetSupportsOwnSave() != 0;
    const bool existing = IsFullPathToExistingFile(path);
    int32_t mode = SaveMode;
    if (mode == eSaveMode_Standard && !ownSave && !existing) mode = eSaveMode_SaveAs;
    if (!ownSave && mode == eSaveMode_Standard && !CanOverwriteFile(path) && !IsEmbedded(Document)) {
        ShowInfo(
            FileNamePart(path) + QStringLiteral(" is read-only.") + QStringLiteral("\r\r") +
            QStringLiteral(
                "To save a copy, click OK, then give the document a new name in the Save-As dialog box."));
        mode = eSaveMode_SaveAs;
    }
    if (mode != eSaveMode_Standard && !existing) {
        QString folder = FolderOfPath(path);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            folder.clear();
            TProject* project = ProjectOfDocument(path);
            if (project && !project->IsFreeDocumentsProject()) folder = FolderOfPath(project->GetFullPath());
            if (folder.isEmpty()) folder = WorkspacePreferences().DefaultOpenPath();
        }
        if (!folder.isEmpty()) {
            if (folder.endsWith(u'/')) folder.chop(1);
            path = folder + u'/' + FileNamePart(path);
        }
    }
    const QString name = FileNamePart(path);
    QString caption;
    if (mode == eSaveMode_SaveCopyAs)
        caption = QStringLiteral("Save a copy of [") + name + QStringLiteral("] As...");
    else if (ownSave || !ReadOnlyBits(path))
        caption = QStringLiteral("Save [") + name + QStringLiteral("] As...");
    else
        caption = QStringLiteral("Save a copy of Read-Only document [") + name + QStringLiteral("] As...");
    if (mode != eSaveMode_Standard) {
        if (!RunSaveAsDialog(caption, path, Format, QStringList{kind}, kind)) return false;
        if (path.isEmpty()) return false;
    }
    switch (mode) {
    case eSaveMode_Standard:
        return SaveDocumentStandard(Document, Format);
    case eSaveMode_SaveAs:
        return SaveDocumentAs(Document, path, Format);
    case eSaveMode_SaveCopyAs:
        return SaveDocumentCopyAs(Document, path, Format);
    default:
        // Nothing is written to the clipboard: saying it was saved would be untrue.
        ShowError(QStringLiteral("Saving \"%1\" to the clipboard is not supported: nothing was saved.")
                      .arg(FileNamePart(Document->GetFileName())));
        return false;
    }
}

bool SaveDocumentByPath(const QString& Path, int32_t SaveMode, const QString& Format) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(Path) : nullptr;
    if (!document) return true;
    return SaveDocumentWithMode(document, SaveMode, Format);
}

void BackupFileBeforeOverwrite(const QString& Path) {
    if (!QFileInfo(Path).isFile()) return;
    const TBackupSettings settings = BackupSettingsFor(Path);
    const QString folder = settings.Folder.isEmpty() ? FolderOfPath(Path) : settings.Folder;
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir() || settings.Count <= 0) return;
    RotateBackups(Path, settings.Count, folder);
    // The export is written anew at the path: the old file moves into backup 1.
    const QString first = BackupFileName(Path, 1, folder);
    ::unlink(QFile::encodeName(first).constData());
    ::rename(QFile::encodeName(Path).constData(), QFile::encodeName(first).constData());
}

} // namespace atlasdesk
