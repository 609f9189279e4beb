#include "atlasdesk/history/LocalHistoryImplementation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentBackups.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/history/HashUnit.h"
#include "atlasdesk/history/ZipArchive.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

const QString cZipExtension = QStringLiteral(".Zip");

QString WithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

QString WithoutZip(const QString& Name) {
    return Name.endsWith(cZipExtension, Qt::CaseInsensitive) ? Name.chopped(cZipExtension.size()) : Name;
}

// Read-only is the missing owner write bit: access checks would call every file writable
// for root.
bool IsReadOnlyFile(const QString& Path) {
    return !(QFile::permissions(Path) & QFileDevice::WriteOwner);
}

bool SetReadOnly(const QString& Path, bool ReadOnly) {
    QFileDevice::Permissions permissions = QFile::permissions(Path);
    const QFileDevice::Permissions write =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (ReadOnly)
        permissions &= ~write;
    else
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(Path, permissions);
}

// A label becomes part of a file name: it may not name another folder.
// Nor may it hold ")." or ".~(", which would let the name be read with a shorter label and
// a longer extension, or as a version of another document.
bool IsUsableLabel(const QString& Label) {
    return !Label.contains(u'/') && !Label.contains(u'\\') && !Label.contains(QChar(0)) &&
           !Label.contains(QLatin1String(").")) && !Label.contains(QLatin1String(".~("));
}

// Copies Source onto Destination; false with the reason in Error. A version is a document:
// what is no regular file (a link to a device, a pipe) or is larger than any document is
// refused, not read until the disk is full.
bool CopyFileReplacing(const QString& Source, const QString& Destination, QString& Error) {
    const QFileInfo info(Source);
    if (!info.isFile()) {
        Error = QStringLiteral("The version \"%1\" is not a regular file").arg(Source);
        return false;
    }
    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot read the version \"%1\": %2").arg(Source, source.errorString());
        return false;
    }
    try {
        TAtomicFile file(Destination);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        int64_t total = 0;
        for (;;) {
            const qint64 read = source.read(buffer.data(), buffer.size());
            if (read < 0) {
                Error =
                    QStringLiteral("Cannot read the version \"%1\": %2").arg(Source, source.errorString());
                return false;
            }
            if (read == 0) break;
            total += read;
            if (total > cMaxWholeFileBytes) {
                Error = QStringLiteral("The version \"%1\" is larger than %2 bytes, more than any document")
                            .arg(Source)
                            .arg(cMaxWholeFileBytes);
                return false;
            }
            file.Write(buffer.constData(), read);
        }
        file.Commit();
    } catch (const Exception& e) {
        Error = e.Message();
        return false;
    }
    return true;
}

// Writes the version file Source onto Destination: a version archive gives its one entry,
// an older plain version is copied as it stands. False with the reason in Error.
bool CopyVersionOut(const QString& Source, const QString& Destination, QString& Error) {
    if (!IsZipArchive(Source)) return CopyFileReplacing(Source, Destination, Error);
    QStringList names;
    if (!ZipEntryNames(Source, names, &Error)) return false;
    if (names.isEmpty()) {
        Error = QStringLiteral("The version archive \"%1\" holds no document").arg(Source);
        return false;
    }
    return ZipExtractEntry(Source, names.first(), Destination, &Error);
}

} // namespace

QString VersionFileName(const QString& DocumentFileName, int32_t Number, const QString& Label) {
    const QFileInfo info(DocumentFileName);
    const QString suffix = info.suffix();
    const QString extension =
        suffix.isEmpty() && !DocumentFileName.endsWith(u'.') ? QString() : u'.' + suffix;
    const QString base = DocumentFileName.chopped(extension.size());
    // In one pass: a name or label holding "%2" is not a place for the next argument.
    const QString number = QString::number(Number);
    if (Label.isEmpty()) return QStringLiteral("%1.~(%2)%3").arg(base, number, extension);
    return QStringLiteral("%1.~(%2).#(%3)%4").arg(base, number, Label, extension);
}

namespace {

// What a version name ends with: nothing, or "." and a suffix without dots (the document's
// own extension, as VersionFileName takes it).
bool IsExtension(QStringView Tail) {
    return Tail.isEmpty() || (Tail.front() == u'.' && !Tail.mid(1).contains(u'.'));
}

} // namespace

TVersionFileName ParseVersionName(const QString& VersionPath) {
    // Written as base ".~(" number ")" [".#(" label ")"] extension. A base, a label and an
    // extension may each hold ")", "(" and ".", so the name is read by its shape, not by a
    // greedy match: the first marker after which the rest is a label and an extension, and
    // of the labels the shortest (a usable label holds no ").", so only its own ")" can end
    // it before an extension, and a label that holds a marker is a document's name running
    // on into the version's own marker).
    TVersionFileName result;
    const QString name = WithoutZip(QFileInfo(VersionPath).fileName());
    const QLatin1String marker(".~(");
    for (qsizetype at = name.indexOf(marker); at >= 0; at = name.indexOf(marker, at + 1)) {
        const qsizetype digits = at + marker.size();
        qsizetype close = digits;
        while (close < name.size() && name[close] >= u'0' && name[close] <= u'9')
            ++close;
        if (close >= name.size() || name[close] != u')') continue;
        QStringView rest = QStringView(name).mid(close + 1);
        QStringView label;
        if (rest.startsWith(QLatin1String(".#("))) {
            for (qsizetype end = rest.indexOf(u')', 3); end >= 0; end = rest.indexOf(u')', end + 1)) {
                if (!IsExtension(rest.mid(end + 1))) continue;
                label = rest.mid(3, end - 3);
                rest = rest.mid(end + 1);
                break;
            }
        }
        if (!IsExtension(rest) || label.contains(QLatin1String(").")) || label.contains(marker)) continue;
        bool ok = false;
        result.Number = QStringView(name).mid(digits, close - digits).toInt(&ok);
        if (!ok) result.Number = 0;
        result.Label = label.toString();
        result.DocumentName = name.left(at) + rest.toString();
        result.Valid = true;
        return result;
    }
    return result;
}

void TAbstractLocalHistoryManager::SetHistoryFolder(const QString& Folder) {
    FHistoryFolder = Folder;
    if (!Folder.isEmpty() && !QDir().mkpath(Folder)) FHistoryFolder.clear();
}

QString TAbstractLocalHistoryManager::GetHistoryFolderForFile(const QString& DocumentPath) {
    const QString document = QFileInfo(DocumentPath).absoluteFilePath();
    const QString projectFolder = WithSlash(ProjectFolderOfFile(document));
    QString base;
    if (FHistoryFolder.isEmpty())
        base = projectFolder + QStringLiteral("History");
    else
        base = WithSlash(FHistoryFolder) + ProjectNameOfFile(document);
    QString relative = QDir(projectFolder).relativeFilePath(document);
    if (relative.contains(QStringLiteral("..")) || relative.contains(u':') || relative.startsWith(u'/') ||
        relative.contains(QStringLiteral("//"))) {
        const QString folder = WithSlash(QFileInfo(document).path());
        relative =
            QStringLiteral("%1/").arg(CalcTextCrc32(folder, true, true), 8, 16, QLatin1Char('0')).toUpper();
    }
    return WithSlash(QFileInfo(base + u'/' + relative).path());
}

std::vector<TAbstractLocalHistoryManager::TVersion>
TAbstractLocalHistoryManager::FindVersions(const QString& DocumentPath) {
    std::vector<TVersion> versions;
    const QString folder = GetHistoryFolderForFile(DocumentPath);
    const QString documentName = QFileInfo(DocumentPath).fileName();
    const QDir dir(folder);
    if (!dir.exists()) return versions;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        TVersionFileName name = ParseVersionName(entry);
        if (!name.Valid) continue;
        if (name.DocumentName.compare(documentName, Qt::CaseInsensitive) != 0 &&
            name.DocumentName.compare(documentName + cZipExtension, Qt::CaseInsensitive) != 0)
            continue;
        versions.push_back({folder + entry, std::move(name)});
    }
    return versions;
}

const TAbstractLocalHistoryManager::TVersion*
TAbstractLocalHistoryManager::FindByNumber(const std::vector<TVersion>& Versions, int32_t Number) const {
    for (const TVersion& version : Versions)
        if (version.Name.Number == Number) return &version;
    return nullptr;
}

const TAbstractLocalHistoryManager::TVersion*
TAbstractLocalHistoryManager::FindByLabel(const std::vector<TVersion>& Versions, const QString& Label) const {
    for (const TVersion& version : Versions)
        if (version.Name.Label.compare(Label, Qt::CaseInsensitive) == 0) return &version;
    return nullptr;
}

QString TAbstractLocalHistoryManager::UniqueLabel(const std::vector<TVersion>& Versions,
                                                  const QString& Label) const {
    if (!FindByLabel(Versions, Label)) return Label;
    for (int counter = 1;; ++counter) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(Label).arg(counter);
        if (!FindByLabel(Versions, candidate)) return candidate;
    }
}

int32_t TAbstractLocalHistoryManager::CreateVersion(const QString& DocumentPath, const QString& Label) {
    if (Suspended() || !IsUsableLabel(Label) || !QFileInfo(DocumentPath).isFile()) return -1;
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    if (!Label.isEmpty() && FindByLabel(versions, Label)) return -1;
    const QString folder = GetHistoryFolderForFile(DocumentPath);
    // A version that cannot be kept is said: the user would count on it to go back to. Long
    // paths are shortened in the middle, so that the box fits on the screen.
    const auto cannotKeep = [&](const QString& Reason) {
        ShowWarning(QStringLiteral("Local history: no version of %1 could be kept: %2")
                        .arg(ShortenedInTheMiddle(DocumentPath, cShownPathLength), Reason));
        return -1;
    };
    int32_t number = 1;
    for (const TVersion& version : versions)
        number = std::max(number, version.Name.Number + 1);
    const QString name = VersionFileName(QFileInfo(DocumentPath).fileName(), number, Label);
    const QString archive = folder + name + cZipExtension;
    // The system takes paths of PATH_MAX bytes at most, a name of NAME_MAX: a deep document's
    // history folder may lie beyond that.
    if (const qsizetype bytes = QFile::encodeName(archive).size(); bytes >= PATH_MAX)
        return cannotKeep(
            QStringLiteral("its version would lie at \"%1\", a path of %2 bytes, and the system "
                           "takes at most %3; a history folder with a shorter path, chosen in "
                           "the preferences, would take it")
                .arg(ShortenedInTheMiddle(archive, cShownPathLength))
                .arg(bytes)
                .arg(PATH_MAX - 1));
    if (const qsizetype bytes = QFile::encodeName(name + cZipExtension).size(); bytes > NAME_MAX)
        return cannotKeep(
            QStringLiteral("its version's file name would be %1 bytes long, and the system takes "
                           "at most %2")
                .arg(bytes)
                .arg(NAME_MAX));
    if (!QDir().mkpath(folder))
        return cannotKeep(QStringLiteral("its history folder \"%1\" cannot be created")
                              .arg(ShortenedInTheMiddle(folder, cShownPathLength)));
    // The document goes in unchanged, whatever it holds (a zip document too).
    if (QString error; !ZipAddFile(archive, DocumentPath, name, &error))
        return cannotKeep(ShortenedWords(ShortenedInTheMiddle(error, 400), cShownPathLength));
    if (!Label.isEmpty()) SetReadOnly(archive, true);
    PurgeExpiredVersions(DocumentPath);
    return number;
}

void TAbstractLocalHistoryManager::PurgeExpiredVersions(const QString& DocumentPath) {
    if (Suspended()) return;
    const QDateTime now = CurrentTime();
    for (const TVersion& version : FindVersions(DocumentPath)) {
        const QDateTime fileTime = QFileInfo(version.Path).lastModified();
        if (!(fileTime < now) || version.Name.Number <= 1 || IsReadOnlyFile(version.Path)) continue;
        // Whole days, halves to the even number.
        const double days = std::nearbyint(double(fileTime.msecsTo(now)) / 86400000.0);
        if (days > FKeepDays) {
            QFile::remove(version.Path);
            return;
        }
    }
}

bool TAbstractLocalHistoryManager::Revert(const QString& DocumentPath, const QString& VersionPath,
                                          const QString& Designator) {
    if (Suspended() || VersionPath.isEmpty()) return false;
    const QString label =
        UniqueLabel(FindVersions(DocumentPath), QStringLiteral("Reverted to ") + Designator);
    if (CreateVersion(DocumentPath, label) == -1) return false;
    QString error;
    if (!CopyVersionOut(VersionPath, DocumentPath, error)) throw EFileError(error);
    return true;
}

bool TAbstractLocalHistoryManager::RevertToVersion(const QString& DocumentPath, int32_t Version) {
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    const TVersion* version = FindByNumber(versions, Version);
    return Revert(DocumentPath, version ? version->Path : QString(), QString::number(Version));
}

bool TAbstractLocalHistoryManager::RevertToLabel(const QString& DocumentPath, const QString& Label) {
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    const TVersion* version = FindByLabel(versions, Label);
    return Revert(DocumentPath, version ? version->Path : QString(), Label);
}

bool TAbstractLocalHistoryManager::DeleteVersion(const QString& DocumentPath, int32_t Version, bool Force) {
    if (Suspended()) return false;
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    const TVersion* version = FindByNumber(versions, Version);
    if (!version) return false;
    if (IsReadOnlyFile(version->Path)) {
        if (!Force) return false;
        SetReadOnly(version->Path, false);
    }
    return QFile::remove(version->Path);
}

bool TAbstractLocalHistoryManager::RelabelVersion(const QString& DocumentPath, int32_t Version,
                                                  const QString& NewLabel) {
    if (Suspended() || !IsUsableLabel(NewLabel)) return false;
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    const TVersion* version = FindByNumber(versions, Version);
    if (!version) return false;
    const QString target = QFileInfo(version->Path).path() + u'/' +
                           VersionFileName(version->Name.DocumentName, Version, NewLabel) + cZipExtension;
    if (target != version->Path && !QFile::rename(version->Path, target)) return false;
    SetReadOnly(target, !NewLabel.isEmpty());
    return true;
}

bool TAbstractLocalHistoryManager::RestoreVersion(const QString& DocumentPath, int32_t Version,
                                                  const QString& Destination) {
    if (Suspended()) return false;
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    const TVersion* version = FindByNumber(versions, Version);
    if (!version || Destination.isEmpty()) return false;
    QString error;
    // A version that is there but cannot be restored says why.
    if (!CopyVersionOut(version->Path, WithoutZip(Destination), error)) throw EFileError(error);
    return true;
}

bool TAbstractLocalHistoryManager::RestoreLabel(const QString& DocumentPath, const QString& Label,
                                                const QString& Destination) {
    if (Suspended()) return false;
    const std::vector<TVersion> versions = FindVersions(DocumentPath);
    const TVersion* version = FindByLabel(versions, Label);
    if (!version || Destination.isEmpty()) return false;
    QString error;
    if (!CopyVersionOut(version->Path, Destination, error)) throw EFileError(error);
    return true;
}

InterfacePtr<IDocumentBackups> TAbstractLocalHistoryManager::GetDocumentHistory(const QString& DocumentPath) {
    std::vector<TVersion> versions = FindVersions(DocumentPath);
    std::stable_sort(versions.begin(), versions.end(),
                     [](const TVersion& a, const TVersion& b) { return a.Name.Number < b.Name.Number; });
    QStringList paths;
    for (const TVersion& version : versions)
        paths << version.Path;
    return InterfacePtr<IDocumentBackups>(new TDocumentBackups(paths));
}

bool TAbstractLocalHistoryManager::ParseVersionFileName(const QString& VersionPath, QString& DocumentName,
                                                        QString& Label, int32_t& Version) {
    const TVersionFileName name = ParseVersionName(VersionPath);
    DocumentName = name.DocumentName;
    Label = name.Label;
    Version = name.Number;
    return name.Valid;
}

// ---------------------------------------------------------------------------------------

namespace {

// The project that holds the document in the current workspace; nil for none.
TProject* ProjectOfDocument(const QString& DocumentPath) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return nullptr;
    if (TSourceDocument* document = workspace->FindDocumentByPath(DocumentPath)) return document->Project();
    return nullptr;
}

} // namespace

QString TLocalHistoryManager::ProjectNameOfFile(const QString& DocumentPath) {
    if (TProject* project = ProjectOfDocument(DocumentPath))
        return QFileInfo(project->GetFullPath()).completeBaseName();
    return QStringLiteral("Unspecified");
}

QString TLocalHistoryManager::ProjectFolderOfFile(const QString& DocumentPath) {
    if (TProject* project = ProjectOfDocument(DocumentPath)) {
        const QString projectPath = project->GetFullPath();
        // The free documents' "path" names no folder: their history lies beside each document.
        if (!projectPath.contains(u'/')) return WithSlash(QFileInfo(DocumentPath).absolutePath());
        return WithSlash(QFileInfo(projectPath).absolutePath());
    }
    return WithSlash(SpecialFolder_VarnoxApplicationData()) + QStringLiteral("Repository/");
}

InterfacePtr<ILocalHistoryManager> WorkspaceLocalHistory() {
    static InterfacePtr<ILocalHistoryManager> manager(new TLocalHistoryManager());
    return manager;
}

} // namespace atlasdesk
