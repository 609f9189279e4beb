// The workspace file (".DsnWrk"): "[ProjectGroup]" with "Version=1.0" and the focused
// project ("FocusedProject", its path as stored in its own section), one "[ProjectN]"
// section per saved project with its path relative to the file ("/" written, "\" or "/"
// read), and the "Generic_" sections of the workspace's generic parameters. Loading reads
// the file and never writes it; saving replaces it in one step. A file without the focus
// key focuses its last project, as files written before the key existed expect.
#include <charconv>
#include <optional>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/workspace/RecentDocuments.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/KnownFileContent.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/server/RT_FileLockLooks.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_InterruptedSaves.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cVersion = QStringLiteral("1.0");
const QString cDefaultWorkspaceName = QStringLiteral("Workspace1.DsnWrk");
const QString cProjectGroup = QStringLiteral("ProjectGroup");
const QString cFocusedProject = QStringLiteral("FocusedProject");
const QString cProjectPath = QStringLiteral("ProjectPath");

// Sends a notification about the workspace document when the scope ends, also on an
// exception, so that listeners always see the end of what they saw begin.
class TEndNotification {
public:
    TEndNotification(IServerDocument* Document, int32_t Code)
        : FDocument(Document)
        , FCode(Code) {}
    ~TEndNotification() {
        try {
            if (InterfacePtr<IClient> client = Client())
                client->BroadcastNotification(InterfacePtr<IDocumentNotification>(
                    new TDocumentNotification(FCode, InterfacePtr<IServerDocument>(FDocument))));
        } catch (const std::exception&) {
            // Nothing more can be told.
        }
    }
    TEndNotification(const TEndNotification&) = delete;
    TEndNotification& operator=(const TEndNotification&) = delete;

private:
    IServerDocument* FDocument;
    int32_t FCode;
};

// The file's bytes from disk; raises EFileError when it cannot be read.
QByteArray ReadFileDirectly(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot read the workspace file \"%1\"").arg(Path));
    return file.readAll();
}

// The bytes of a file that the host's own file system holds (a plain absolute path,
// which the host answers from the disk), read through the system's calls: one open, status,
// read and close, where the host's stream takes twice as many and copies the bytes twice.
// None when the path is not such a file or cannot be opened; the caller then asks the host.
std::optional<QByteArray> ReadPlainFile(const QString& Path) {
    if (!VFS_FileAgeIsStatusTime(Path)) return std::nullopt;
    QByteArray bytes;
    QString error;
    int64_t modified = 0;
    if (!ReadWholeFile(Path, bytes, error, modified)) return std::nullopt;
    return bytes;
}

// The file's bytes through the host's file system when it is bound (the workspace may sit in
// a container), else from disk. Nothing is copied or written on the way. Raises EFileError
// when it cannot be read.
QByteArray ReadThroughHost(const QString& Path) {
    if (VfsApiProcedureBound("VFSAPI_VFS_StreamCreate")) {
        VFS_IOResult();
        QByteArray content;
        bool read = false;
        TVFS_Stream stream(Path, 0);
        if (VFS_IOResult() == 0 && stream.Handle()) {
            content.resize(qsizetype(stream.Size()));
            read = stream.Read(content.data(), content.size()) == content.size();
        }
        VFS_IOResult();
        if (read) return content;
    }
    return ReadFileDirectly(Path);
}

// The file's bytes, from the disk when the host would read them there.
QByteArray ReadWorkspaceBytes(const QString& Path) {
    if (std::optional<QByteArray> plain = ReadPlainFile(Path)) return std::move(*plain);
    return ReadThroughHost(Path);
}

// The file as an INI text: UTF-8 as this program writes it, or the 8-bit code page of older
// files.
void ReadWorkspaceIni(const QByteArray& Bytes, TMemIniFile& Ini) {
    Ini.SetText(DecodeTextFileBytes(Bytes));
}

// "Project" and its number into Name, without the locale machinery of QString::arg: the name
// of each section a load looks up. A name made here before keeps its text, so that a load's
// run of sections reuses one.
void ProjectSection(int N, QString& Name) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof(digits), N).ptr;
    static const QString cProject = QStringLiteral("Project");
    if (Name.isEmpty())
        Name = cProject;
    else
        Name.truncate(cProject.size());
    Name += QLatin1String(digits, end);
}

QString ProjectSection(int N) {
    QString name;
    ProjectSection(N, name);
    return name;
}

QByteArray IniText(const TMemIniFile& Ini) {
    TStringList lines;
    Ini.GetStrings(lines);
    QByteArray text;
    for (int i = 0; i < lines.Count(); ++i)
        text += lines[i].toUtf8() + "\r\n";
    return text;
}

bool FileExists(const QString& Path) {
    return StoredFileExists(Path);
}

} // namespace

bool TWorkspace::LoadFromFile(const QString& Path) {
    if (Path.isEmpty()) return false;
    // Each lock file is looked at once: as its document loads. The panels refreshed at the
    // end take that look's answer for the lock files that were missing.
    TFileLockLookScope lockLooks;
    // The recent lists are asked for as the load renews them and its panels show them.
    TRecentListScope recentLists;
    // Read before anything closes: a file that cannot be read changes nothing. A file read
    // from the disk is there; any other is looked for through the host first.
    std::optional<QByteArray> bytes = ReadPlainFile(Path);
    if (!bytes) {
        if (!FileExists(Path)) return false;
        bytes = ReadThroughHost(Path);
    }
    DeleteStaleFileLock(Path);
    // A save of the workspace cut off by a kill left its unfinished copy: gone, and said.
    RemoveInterruptedSaves(Path);
    // What was read is what a later save asks about when another instance has changed it.
    RememberFileContent(Path, ContentDigestOf(*bytes));
    TMemIniFile ini(QString{});
    ReadWorkspaceIni(*bytes, ini);
    const QString unread = UnreadSettingsText(DecodeTextFileBytes(*bytes));

    // The panels are rebuilt once for what the close changes and what the load adds: the
    // close's hold passes to the load's below (a cancelled close ends it with what changed).
    std::optional<TPanelHold> closing(std::in_place, *this);
    if (!CloseObjectsOfKind(QStringLiteral("AllExceptControlPanels"))) return false;

    TFileOwnershipBulkWarning warning(*this);
    // The project files are asked after while each one opens; found once is enough, and so
    // is the kind of each file.
    TStoredFileScope foundFiles;
    TDocumentKindScope knownKinds;
    FProjectPaths = TProjectPaths{};
    struct TForget {
        std::optional<TProjectPaths>& Paths;
        ~TForget() { Paths.reset(); }
    } forgetProjectPaths{FProjectPaths};
    QString focusPath;
    // The panels are rebuilt once, after the last project, the end notification and the
    // focus, before the bulk warning reports.
    TPanelHold panels(*this);
    closing.reset();
    // The recent lists are renewed once, after the last project, also when one fails; the
    // Files panel shows them when the hold ends.
    FOpenedProjectPaths.emplace();
    struct TRecordOpened {
        TWorkspace& Workspace;
        std::optional<QStringList>& Paths;
        ~TRecordOpened() {
            const QStringList paths = std::move(*Paths);
            Paths.reset();
            try {
                RecordProjectsOpened(Workspace, paths);
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("The recent projects were not updated:") << e.what();
            }
        }
    } recordOpened{*this, FOpenedProjectPaths};
    {
        if (FServerDocument) FServerDocument->ReleaseFileOwnership();
        BroadcastDocumentNotification(cDocumentWorkspaceLoad_Begin);
        TEndNotification end(FServerDocument, cDocumentWorkspaceLoad_End);
        struct TUnmodified {
            TWorkspace& Workspace;
            ~TUnmodified() { Workspace.MarkUnmodified(); }
        } unmodified{*this};
        if (FServerDocument) FServerDocument->SetFileName(Path);
        const QString version = ini.ReadString(cProjectGroup, QStringLiteral("Version"), QString());
        if (version != cVersion) {
            // The box is not shown over recent lists that the close has left stale.
            if (auto* files = dynamic_cast<TNewDocumentForm*>(Panel(0))) files->RefreshHeldRecentGroups();
            ShowError(QStringLiteral("Unrecognized Workspace File Version:") + version);
        } else {
            const QString stored = ini.ReadString(cProjectGroup, cFocusedProject, QString());
            if (!stored.isEmpty()) focusPath = ExpandStoredPath(Path, stored);
            // Every numbered section up to the first gap opens, however many there are.
            QString section;
            for (int n = 1;; ++n) {
                ProjectSection(n, section);
                const QString stored = ini.ReadString(section, cProjectPath, QString());
                if (stored.isEmpty()) break;
                // Read as it is named rather than looked for first: the project's load takes
                // the bytes.
                bool exists = false;
                const QString path = ExpandStoredPathToRead(Path, stored, exists);
                if (exists && IsProjectPath(path)) OpenDocumentByPath(path, true);
            }
        }
        ReadGenericParameters(ini);
    }
    // The project the file names as focused when it opened, else the last one that did.
    TProject* focus = focusPath.isEmpty() ? nullptr : FindProjectByPath(focusPath);
    if (focus && IsProjectHidden(focus)) focus = nullptr;
    for (auto it = FProjects.rbegin(); !focus && it != FProjects.rend(); ++it)
        if (*it != FFreeDocuments.get()) {
            focus = *it;
            break;
        }
    if (!FProjects.empty()) SetFocusedProjectTo(focus ? focus : FFreeDocuments.get());
    // A file cut off is opened for what it holds, and said: the projects after the cut are
    // not in the workspace, and the file is not saved over without asking.
    FUnreadFile = unread.isEmpty() ? QString() : Path;
    if (!unread.isEmpty())
        AddWorkspaceMessage(QStringLiteral("[Error]"),
                            QStringLiteral("%1 could not be read whole: %2 were not read. It is not saved "
                                           "over without asking.")
                                .arg(StoredFileName(Path), unread),
                            QStringLiteral("Workspace"), Path);
    return true;
}

void TWorkspace::SaveToFile(const QString& Path) {
    if (!FUnreadFile.isEmpty() && SameText(FUnreadFile, Path)) {
        if (!ConfirmSaveOverUnreadFile(Path))
            throw Exception(QStringLiteral("%1 was not saved: it could not be read whole when it was opened")
                                .arg(StoredFileName(Path)));
        FUnreadFile.clear();
    }
    BroadcastDocumentNotification(cDocumentWorkspaceSave_Begin);
    TEndNotification end(FServerDocument, cDocumentWorkspaceSave_End);
    TMemIniFile ini(QString{});
    ini.WriteString(cProjectGroup, QStringLiteral("Version"), cVersion);
    const QString focus = StoredFocus(Path);
    if (!focus.isEmpty()) ini.WriteString(cProjectGroup, cFocusedProject, focus);
    int n = 0;
    for (TProject* project : FProjects) {
        if (!IsProjectWritten(project)) continue;
        const QString stored = MakeStoredPath(Path, project->GetFullPath()).replace(u'\\', u'/');
        ini.WriteString(ProjectSection(++n), cProjectPath, stored);
    }
    WriteGenericParameters(ini);
    RequireFileNotOwnedByOther(Path);
    SaveFileAtomically(Path, IniText(ini));
    MarkUnmodified();
}

bool TWorkspace::IsProjectWritten(const TProject* Project) const {
    // A new project has no folder until it is saved: a path made relative to the workspace
    // from its bare name would name a file that does not exist.
    return Project && Project != FFreeDocuments.get() && !IsProjectHidden(Project) &&
           QFileInfo(Project->GetFullPath()).isAbsolute();
}

QString TWorkspace::StoredFocus(const QString& Path) const {
    if (!IsProjectWritten(FFocusedProject)) return {};
    return MakeStoredPath(Path, FFocusedProject->GetFullPath()).replace(u'\\', u'/');
}

void TWorkspace::UpdateStoredFocus(const QString& Path) {
    const QString focus = StoredFocus(Path);
    QString computer, user;
    if (focus.isEmpty() || !QFileInfo(Path).isWritable() || IsFileLockedByOther(Path, computer, user)) return;
    TMemIniFile ini(QString{});
    const QByteArray bytes = ReadWorkspaceBytes(Path);
    ReadWorkspaceIni(bytes, ini);
    // A file of another version is not this workspace's to touch.
    if (ini.ReadString(cProjectGroup, QStringLiteral("Version"), QString()) != cVersion) return;
    if (ini.ReadString(cProjectGroup, cFocusedProject, QString()) == focus) return;
    ini.WriteString(cProjectGroup, cFocusedProject, focus);
    const QByteArray text = IniText(ini);
    SaveFileAtomically(Path, text);
    // The focus line is this instance's own change: a file that was as this instance knew it
    // stays known; one another instance changed is still asked about at the next save.
    if (RememberedFileContent(Path) == ContentDigestOf(bytes))
        RememberFileContent(Path, ContentDigestOf(text));
}

void TWorkspace::BroadcastDocumentNotification(int32_t Code) {
    if (InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            InterfacePtr<IDocumentNotification>(new TDocumentNotification(Code, GetServerDocument())));
}

// ---------------------------------------------------------------------------------------
// The last workspace from one run to the next

QString GetLastWorkspaceFolder() {
    return LocalApplicationDataFolder() + QStringLiteral("/LastWorkspace/");
}

void TWorkspace::SaveLastWorkspace() {
    LastWorkspaceDecided = true;
    const QString folder = GetLastWorkspaceFolder();
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) return;
    TWorkspacePreferences& preferences = WorkspacePreferences();
    if (IsFullPathToExistingFile(GetFullPath())) {
        preferences.SetLastWorkspace(GetFullPath());
        // The next start focuses what is focused now; a file with unsaved changes the user
        // declined to save is left as it is.
        if (!FServerDocument || !FServerDocument->GetModified()) {
            try {
                UpdateStoredFocus(GetFullPath());
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("The focused project was not stored in \"%1\": %2")
                                            .arg(GetFullPath(), QString::fromUtf8(e.what()));
            }
        }
        return;
    }
    SaveToFile(folder + cDefaultWorkspaceName);
    preferences.SetLastWorkspace(cDefaultWorkspaceName);
}

void TWorkspace::ReopenLastWorkspace() {
    const QString folder = GetLastWorkspaceFolder();
    if (!QFileInfo(folder).isDir()) return;
    const QString last = WorkspacePreferences().LastWorkspace();
    if (!last.isEmpty() && IsFullPathToExistingFile(last)) {
        LoadFromFile(last);
        return;
    }
    if (last.compare(cDefaultWorkspaceName, Qt::CaseInsensitive) == 0 &&
        QFileInfo(folder + cDefaultWorkspaceName).isFile()) {
        if (LoadFromFile(folder + cDefaultWorkspaceName) && FServerDocument) {
            // The restored workspace is an unnamed one again.
            FServerDocument->SetFileName(cDefaultWorkspaceName);
        }
    }
}

} // namespace atlasdesk
