// The workspace file (".DsnWrk"): "[ProjectGroup]" with "Version=1.0" and the focused
// project ("FocusedProject", its path as stored in its own section), one "[ProjectN]"
// section per saved project with its path relative to the file ("/" written, "\" or "/"
// read), and the "Generic_" sections of the workspace's generic parameters. Loading reads
// the file and never writes it; saving replaces it in one step. A file without the focus
// key focuses its last project, as files written before the key existed expect.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cVersion = QStringLiteral("1.0");
const QString cDefaultWorkspaceName = QStringLiteral("Workspace1.DsnWrk");
const QString cProjectGroup = QStringLiteral("ProjectGroup");
const QString cFocusedProject = QStringLiteral("FocusedProject");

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

// The file's lines: read through the host's file system when it is bound (the workspace may
// sit in a container), else from disk. Nothing is copied or written on the way. Raises
// EFileError when it cannot be read.
TStringList ReadWorkspaceLines(const QString& Path) {
    QByteArray content;
    bool read = false;
    if (VfsApiProcedureBound("VFSAPI_VFS_StreamCreate")) {
        VFS_IOResult();
        TVFS_Stream stream(Path, 0);
        if (VFS_IOResult() == 0 && stream.Handle()) {
            content.resize(qsizetype(stream.Size()));
            read = stream.Read(content.data(), content.size()) == content.size();
        }
        VFS_IOResult();
    }
    if (!read) content = ReadFileDirectly(Path);
    // Decoded once: a line break never falls inside a multi-byte sequence, so this gives what
    // decoding each line would.
    const QString text = QString::fromUtf8(content);
    TStringList lines;
    for (qsizetype start = 0;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        QStringView line = QStringView(text).mid(start, (end < 0 ? text.size() : end) - start);
        if (line.endsWith(u'\r')) line.chop(1);
        lines.Add(line.toString());
        if (end < 0) break;
        start = end + 1;
    }
    return lines;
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
    if (Path.isEmpty() || !FileExists(Path)) return false;
    DeleteStaleFileLock(Path);
    // Read before anything closes: a file that cannot be read changes nothing.
    TMemIniFile ini(QString{});
    ini.SetStrings(ReadWorkspaceLines(Path));

    if (!CloseObjects(nullptr, QStringLiteral("ObjectKind=AllExceptControlPanels"))) return false;

    TFileOwnershipBulkWarning warning(*this);
    // The project files are asked after while each one opens; found once is enough, and so
    // is the kind of each file.
    TStoredFileScope foundFiles;
    TDocumentKindScope knownKinds;
    FProjectPaths.emplace();
    struct TForget {
        std::optional<QHash<QString, bool>>& Paths;
        ~TForget() { Paths.reset(); }
    } forgetProjectPaths{FProjectPaths};
    QString focusPath;
    // The panels are rebuilt once, after the last project, the end notification and the
    // focus.
    TPanelHold panels(*this);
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
        const QString version =
            ini.ReadString(QStringLiteral("ProjectGroup"), QStringLiteral("Version"), QString());
        if (version != cVersion) {
            ShowError(QStringLiteral("Unrecognized Workspace File Version:") + version);
        } else {
            const QString stored = ini.ReadString(cProjectGroup, cFocusedProject, QString());
            if (!stored.isEmpty()) focusPath = ExpandStoredPath(Path, stored);
            // Every numbered section up to the first gap opens, however many there are.
            for (int n = 1;; ++n) {
                const QString stored = ini.ReadString(QStringLiteral("Project%1").arg(n),
                                                      QStringLiteral("ProjectPath"), QString());
                if (stored.isEmpty()) break;
                bool exists = false;
                const QString path = ExpandStoredPath(Path, stored, exists);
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
    return true;
}

void TWorkspace::SaveToFile(const QString& Path) {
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
        ini.WriteString(QStringLiteral("Project%1").arg(++n), QStringLiteral("ProjectPath"), stored);
    }
    WriteGenericParameters(ini);
    RequireFileNotOwnedByOther(Path);
    SaveFileAtomically(Path, IniText(ini));
    MarkUnmodified();
}

bool TWorkspace::IsProjectWritten(const TProject* Project) const {
    return Project && Project != FFreeDocuments.get() && !IsProjectHidden(Project) &&
           !Project->GetFullPath().isEmpty();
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
    ini.SetStrings(ReadWorkspaceLines(Path));
    // A file of another version is not this workspace's to touch.
    if (ini.ReadString(cProjectGroup, QStringLiteral("Version"), QString()) != cVersion) return;
    if (ini.ReadString(cProjectGroup, cFocusedProject, QString()) == focus) return;
    ini.WriteString(cProjectGroup, cFocusedProject, focus);
    SaveFileAtomically(Path, IniText(ini));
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
