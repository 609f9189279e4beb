/*
 * Carries the path, temporary-file, environment, disk-space and program-start helpers, together
 * with a file lookup that tolerates wrong letter case. ExistAnyWhere is the centre of the lookup:
 * it builds full candidate paths in order of preference and passes them to ExistingPath, which
 * tries the exact name first and then FindFileIgnoringCase. FindFileAnyWhere, ValidDosFileName and
 * GetMacroDescription build on that result. The open mode, its saved value and the last I/O error
 * are process-wide variables, so a mode set by one caller is seen by the others until it is
 * changed or reset.
 */
#include "rtl/files/Rt_FileUtil.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include "platform/SettingsRoot.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_Numbers.h"

namespace {
// These three values belong to the whole process. The saved mode is a single slot, not a stack, so
// a second mode change overwrites what the first one saved.
int32_t gFileMode = fmReadWriteMode;
int32_t gSavedFileMode = fmReadWriteMode;
int32_t gIOResult = 0;

// An empty function whose address lies inside this module. Internal linkage matters: the address
// cannot resolve to a copy in another loaded library, so GetServerFileName names the module that
// holds this code.
void ModuleAnchor() {}

// Opening a QTemporaryFile creates the file and replaces the X run of the template by unique
// characters, so the name is read after open. The file is closed on return and stays on disk,
// empty.
QString NewTempFile(const QString& templateName) {
    QTemporaryFile file(templateName);
    // Without this the destructor of the local object would delete the file before the caller
    // could use its name.
    file.setAutoRemove(false);
    if (!file.open()) return QString();
    return file.fileName();
}

// The names MakeTempFileName handed out, removed when the process ends: a script that asks
// for a scratch file leaves none behind, whatever folder it ran from.
class TScratchFiles {
public:
    // The result of the removal is ignored, so a name whose file the caller has already deleted
    // does no harm here.
    ~TScratchFiles() {
        for (const QString& name : FNames)
            QFile::remove(name);
    }
    void Add(const QString& Name) {
        // NewTempFile reports failure by an empty name, which must not enter the list.
        if (!Name.isEmpty()) FNames << Name;
    }

private:
    QStringList FNames;
};

TScratchFiles& ScratchFiles() {
    // Built at the first request and destroyed at normal process exit, which is when the files are
    // removed. A process that is killed skips this.
    static TScratchFiles files;
    return files;
}
} // namespace

bool UnderWin2000() {
    return false;
}
bool UnderXP() {
    return true;
}
bool UnderVista() {
    return true;
}
bool Under64bitOS() {
    // Asks for the processor the program runs on, not the one it was built for: names such as
    // "x86_64" and "arm64" contain the digits, "i386" does not.
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}
bool SystemUsesDoubleCharacters() {
    return false;
}
QString SystemResurcesPercent() {
    return QStringLiteral("100.00%");
}
HMODULE GetClientModuleHandle() {
    return GetHostModuleHandle();
}
QString GetServerFileName() {
    return GetModuleFileName(reinterpret_cast<const void*>(&ModuleAnchor));
}
QString GetServerName() {
    return QFileInfo(GetServerFileName()).completeBaseName();
}

// Gives 1 or 0, not a count of users: 1 means the loader has a link map for the handle. The null
// test comes first so that dlinfo sees a real handle.
int32_t GetModuleUsage(HMODULE Module) {
    link_map* map = nullptr;
    return Module && dlinfo(Module, RTLD_DI_LINKMAP, &map) == 0 && map ? 1 : 0;
}

QString ComputerName() {
    return QSysInfo::machineHostName();
}

QString GetTemporaryFileName() {
    return NewTempFile(QDir::tempPath() + QStringLiteral("/ProXXXXXX.tmp"));
}
QString MakeTempFileName() {
    const QString name = NewTempFile(QDir::tempPath() + QStringLiteral("/XXXXXX.tmp"));
    ScratchFiles().Add(name);
    return name;
}

QString GetEnvVar(const QString& VarName) {
    // An unset variable and one set to nothing both come back as empty text.
    return qEnvironmentVariable(VarName.toLocal8Bit().constData());
}

// Both ";" and ":" separate folders, so "/a:/b;/c" is searched as /a, /b and /c. The first folder
// that holds the file wins, and S keeps its old value when none does.
bool ExistInEnvVar(QString& S, const QString& EnvVar) {
    const QString list = GetEnvVar(EnvVar);
    for (QString folder : list.split(QRegularExpression(QStringLiteral("[;:]")), Qt::SkipEmptyParts)) {
        const QString candidate = AddPathSeparator(folder) + S;
        if (QFileInfo(candidate).isFile()) {
            S = candidate;
            return true;
        }
    }
    return false;
}

// The path is made absolute against the current folder and tidied as text; symbolic links are not
// resolved and the file need not exist. In /w, "a/../b" gives "/w/b".
QString ExpandFile(const QString& S) {
    return QDir::cleanPath(QFileInfo(S).absoluteFilePath());
}

// The bytes are collected whole before decoding, so a character that straddles two 4096-byte
// chunks is not split. When the source cannot be opened TextLines stays as it was; a disk file
// then also sets the I/O result to 2, while a virtual file leaves that result alone.
void ReadTextFromFile(const QString& Path, TStringList& TextLines) {
    QByteArray bytes;
    if (VFS_IsVFSFileName(Path)) {
        TVFS_Stream stream(Path, 0);
        if (!stream.Handle()) return;
        char chunk[4096];
        // Zero (the end) and a negative count both stop the loop.
        for (int64_t n; (n = stream.Read(chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, n);
    } else {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly)) {
            SetIOResult(2);
            return;
        }
        bytes = file.readAll();
    }
    // The text is split in a list of its own and then added, which keeps the lines TextLines
    // already holds.
    TStringList lines;
    lines.SetText(DecodeTextFileBytes(bytes));
    TextLines.AddStrings(lines);
}

int32_t FileMode() {
    return gFileMode;
}
void SetIOResult(int32_t Code) {
    gIOResult = Code;
}
int32_t ClearIOResult() {
    // Reading the error also clears it: a second call in a row gives 0, so a caller that needs the
    // code twice must keep it.
    return std::exchange(gIOResult, 0);
}
int32_t ResetIOChecker() {
    return ClearIOResult();
}

namespace {
// Saves the mode in force before replacing it, and forgets an earlier I/O error. From mode 2,
// setting reading and then writing leaves mode 1 with 0 saved, so ResetFileMode then returns to 0,
// not to 2.
void SetFileModeTo(int32_t mode) {
    gSavedFileMode = gFileMode;
    gFileMode = mode;
    ClearIOResult();
}
} // namespace

void SetFileModeForReading() {
    SetFileModeTo(fmReadOnlyMode);
}
void SetFileModeForWriting() {
    SetFileModeTo(fmWriteOnlyMode);
}
void SetFileModeForReadingAndWriting() {
    SetFileModeTo(fmReadWriteMode);
}
void ResetFileMode() {
    gFileMode = gSavedFileMode;
}

// Empty Str becomes ASlash itself. An empty ASlash changes nothing, because every text ends with
// the empty text.
QString AddSlash(const QString& Str, const QString& ASlash) {
    return Str.endsWith(ASlash) ? Str : Str + ASlash;
}

QString AddAnySlash(const QString& Str) {
    return Str.endsWith(u'\\') || Str.endsWith(u'/') ? Str : Str + u'/';
}

QString RemoveSlash(const QString& Str, const QString& ASlash) {
    // The emptiness test is needed because endsWith is true for an empty ASlash, and a real
    // character of Str would then be cut off.
    return !ASlash.isEmpty() && Str.endsWith(ASlash) ? Str.left(Str.size() - 1) : Str;
}

QString AddStartSlash(const QString& Str, const QString& ASlash) {
    // Empty text stays empty here, unlike in AddSlash, so a missing path does not turn into a
    // root.
    if (Str.isEmpty() || Str.startsWith(ASlash)) return Str;
    return ASlash + Str;
}

QString RemoveStartSlash(const QString& Str) {
    return Str.startsWith(u'\\') || Str.startsWith(u'/') ? Str.mid(1) : Str;
}

QString AddPathSeparator(const QString& Path) {
    // AddAnySlash alone would turn an empty path into "/", and a name appended to it would then be
    // looked for in the root folder.
    return Path.isEmpty() ? Path : AddAnySlash(Path);
}

// Takes at most one "\" from each end. The second test looks at the already shortened text, so a
// lone "\" becomes empty and is not cut twice.
QString RemoveBackSlashFromFrontAndBack(const QString& S) {
    QString result = S;
    if (result.startsWith(u'\\')) result.remove(0, 1);
    if (result.endsWith(u'\\')) result.chop(1);
    return result;
}

QString AddBackSlashToFrontAndBack(const QString& S) {
    if (S.isEmpty()) return QStringLiteral("\\");
    // Stripping first avoids doubled separators: "a", "\a" and "a\" all give "\a\".
    return u'\\' + RemoveBackSlashFromFrontAndBack(S) + u'\\';
}

QString GetUnixFileName(const QString& FileName) {
    return QString(FileName).replace(u'\\', u'/');
}
QString GetWindowsFileName(const QString& FileName) {
    return QString(FileName).replace(u'/', u'\\');
}
QString GetShortUnixFileName(const QString& FileName) {
    return GetUnixFileName(GetShortFileName(FileName));
}

bool HasExtension(const QString& Name, int32_t& DotPos) {
    DotPos = 0;
    // The scan stops at the first separator from the end, so a dot in a folder name does not
    // count: "x.tar.gz" gives position 6, "v1.2/readme" gives false. A leading dot counts as well,
    // so ".profile" gives position 1.
    for (qsizetype i = Name.size() - 1; i >= 0; --i) {
        const QChar c = Name[i];
        if (c == u'.') {
            DotPos = static_cast<int32_t>(i + 1);
            return true;
        }
        if (c == u':' || c == u'\\' || c == u'/') return false;
    }
    return false;
}

uint8_t GetFileMode(const QString& FName, int32_t& Attr) {
    struct stat st {};
    // stat follows symbolic links, so the bits are those of the target. They hold the file type as
    // well as the permissions.
    if (::stat(QFile::encodeName(FName).constData(), &st) != 0) {
        Attr = 0;
        return 1;
    }
    Attr = static_cast<int32_t>(st.st_mode);
    return 0;
}

QString GetFullFileName(const QString& Path) {
    if (Path.isEmpty()) return QString();
    return QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
}

QString GetShortFileName(const QString& FileName) {
    return FileName;
}
QString ToShortPath(const QString& AFileName) {
    return AFileName;
}
QString ToLongPath(const QString& AFileName) {
    return AFileName;
}

// Rebuilds the path part by part, each looked up in the folder built so far. With /home/doc.txt on
// disk, "\Home\DOC.TXT" grows as "/", "/home/" and "/home/doc.txt". Success gives "/" separators;
// failure returns the argument with its own separators.
QString GetLongFileNameThatExists(const QString& FileName) {
    const QString path = GetUnixFileName(FileName);
    if (path.isEmpty()) return FileName;
    const QStringList parts = path.split(u'/');
    QString built = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Empty parts come from a leading, doubled or trailing "/". Skipping them folds "a//b"
        // into "a/b", while the "/" added after "a" keeps the trailing one of "a/".
        if (part.isEmpty()) continue;
        const QDir dir(built.isEmpty() ? QStringLiteral(".") : built);
        QString stored;
        if (part == u"." || part == u"..")
            stored = part;
        else if (QFileInfo::exists(dir.filePath(part)))
            stored = part;
        else
            for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    stored = entry;
                    break;
                }
        if (stored.isEmpty()) return FileName;
        built += stored;
        if (i + 1 < parts.size()) built += u'/';
    }
    return built;
}

bool FindOrCreateFolder(const QString& AFolderPath) {
    if (AFolderPath.isEmpty()) return false;
    // The result of mkpath is not consulted; the folder test that follows decides. A folder that
    // was already there succeeds, and a plain file of that name fails.
    QDir().mkpath(AFolderPath);
    return QFileInfo(AFolderPath).isDir();
}

namespace {
QStorageInfo DriveInfo(int32_t Drive) {
    // A default-built QStorageInfo is not valid, which the callers turn into -1 and DiskText into
    // empty text.
    if (Drive != 0) return QStorageInfo();
    return QStorageInfo(QDir::currentPath());
}

QString DiskText(double bytes) {
    if (bytes < 0) return QString();
    // ConvertDiskSizeToString takes a 32-bit number, so sizes up to 2147483647 go there and larger
    // ones are written here in units of 1024 cubed: 5368709120 bytes give "5.00 GB".
    if (bytes <= INT32_MAX) return ConvertDiskSizeToString(static_cast<int32_t>(bytes));
    return QString::number(bytes / (1024.0 * 1024.0 * 1024.0), 'f', 2) + QStringLiteral(" GB");
}

QString OnDrive() {
    const QString current = QDir::currentPath();
    // Adds a drive only when the current folder starts with a letter and a colon: "C:/work" gives
    // " on C:", while a path starting with "/" adds nothing.
    if (current.size() >= 2 && current[1] == u':' && current[0].isLetter())
        return QStringLiteral(" on ") + current.left(2);
    return QString();
}
} // namespace

double GetDiskFree(int32_t Drive) {
    const QStorageInfo info = DriveInfo(Drive);
    // Counts the bytes available to the current user, which can be fewer than those free on the
    // file system.
    return info.isValid() ? static_cast<double>(info.bytesAvailable()) : -1.0;
}

QString GetFreeDiskSpaceString(int32_t DiskNumber) {
    return DiskText(GetDiskFree(DiskNumber)) + OnDrive();
}

QString GetDiskSizeString(int32_t DiskNumber) {
    const QStorageInfo info = DriveInfo(DiskNumber);
    return DiskText(info.isValid() ? static_cast<double>(info.bytesTotal()) : -1.0) + OnDrive();
}

bool RunSystemCommand(const QString& S) {
    // Quotes group words: edit "my file.txt" gives the program edit and one argument, my file.txt.
    // With no shell in between, characters such as "*", "|" and "$" reach the program as plain
    // text.
    QStringList arguments = QProcess::splitCommand(S);
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    // True says that the program was started; its later exit code is not seen.
    return QProcess::startDetached(program, arguments);
}

bool RunSystemCommandInSystemDirectory(const QString& S) {
    // Linux keeps no programs in a system folder of the product's platform.
    Q_UNUSED(S);
    return false;
}

bool LowLevelRunTextEditorWithFile(const QString& S) {
    // A file goes by its full path, which xdg-open never reads as an option; a URL as it is.
    const bool url = S.isEmpty() || S.contains(QLatin1String("://"));
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url ? S : QFileInfo(S).absoluteFilePath()});
}

bool OpenFolder(const QString& Path, QWidget*) {
    // fromLocalFile treats the text as a path, so a "#" or "?" in a folder name is not read as URL
    // syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
}

namespace {

bool IsWanted(const QString& path, bool folder) {
    const QFileInfo info(path);
    return folder ? info.isDir() : info.isFile();
}

// Tries the path as written first, then repairs it from left to right. At each missing component
// the first entry equal but for case is taken and the walk does not go back, so with both "Data"
// and "DATA" present for "data" the rest is sought in the first one listed.
QString FindIgnoringCase(const QString& path, bool folder) {
    const QString unixPath = QString(path).replace(u'\\', u'/');
    if (unixPath.isEmpty()) return QString();
    if (IsWanted(unixPath, folder)) return unixPath;
    // Walk the components; a component that is not there as written is looked up among
    // the folder's entries ignoring case.
    const bool absolute = unixPath.startsWith(u'/');
    const QStringList parts = unixPath.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = current == QStringLiteral("/") ? u'/' + part : current + u'/' + part;
        // "." and ".." are exempt because the listing below leaves them out; they are carried over
        // as written.
        if (part != QStringLiteral(".") && part != QStringLiteral("..") && !QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                                QDir::System | QDir::NoDotAndDotDot);
            next.clear();
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current == QStringLiteral("/") ? u'/' + entry : current + u'/' + entry;
                    break;
                }
            }
            if (next.isEmpty()) return QString();
        }
        current = next;
    }
    // The walk only proves that something exists at the path; a folder where a file was wanted, or
    // the reverse, is rejected here.
    if (!IsWanted(current, folder)) return QString();
    // A relative walk starts at ".", so its result carries a "./" that the caller did not write:
    // "Docs/A.txt" found as "./docs/a.txt" is returned as "docs/a.txt". It is kept when the caller
    // wrote it.
    return absolute || unixPath.startsWith(QStringLiteral("./")) ? current : current.mid(2);
}

} // namespace

QString FindFileIgnoringCase(const QString& path) {
    return FindIgnoringCase(path, false);
}

QString FindFolderIgnoringCase(const QString& path) {
    return FindIgnoringCase(path, true);
}

// ---- finding files in well-known places ----

namespace {

// Counts QString's 16-bit units, not bytes on disk. GetMacroDescription applies the same limit to
// the lines it reads.
constexpr int cShortPathLength = 255;

QString ShortPath(const QString& Path) {
    return Path.left(cShortPathLength);
}

bool IsExistingFile(const QString& Path) {
    return !Path.isEmpty() && QFileInfo(Path).isFile();
}

// The existing file at Path, exactly or without regard to case; empty when none.
QString ExistingPath(const QString& Path) {
    if (Path.isEmpty()) return QString();
    // The exact name wins and spares the folder listings of the slower search.
    if (IsExistingFile(Path)) return Path;
    const QString found = FindFileIgnoringCase(Path);
    return IsExistingFile(found) ? found : QString();
}

QString BareFileName(const QString& Name) {
    return GetUnixFileName(Name).section(u'/', -1);
}

QString InFolder(const QString& Folder, const QString& Name) {
    // Either part missing gives no candidate at all. Returning Name alone would make it a relative
    // path and bring the current folder into the search.
    return Folder.isEmpty() || Name.isEmpty() ? QString() : AddPathSeparator(Folder) + Name;
}

QStringList& SystemSearchFoldersOverride() {
    // An empty list means that no override is set, so an override cannot express "search no
    // folders".
    static QStringList folders;
    return folders;
}

// In place of the Windows folder and its system folder: the XDG data folders and the
// share folder of the installation (the program's folder's parent).
QStringList SystemSearchFolders() {
    if (!SystemSearchFoldersOverride().isEmpty()) return SystemSearchFoldersOverride();
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders << QDir::cleanPath(ProgramFolder() + QStringLiteral("/../share"));
    return folders;
}

QString ApplicationDataFolder() {
    return SpecialFolder_VarnoxApplicationData();
}

} // namespace

QString CurrentModuleName() {
    return GetServerFileName();
}

QString ConvertPartialPathToExeFileName(const QString& Name) {
    const QString module = CurrentModuleName();
    if (module.isEmpty()) return Name;
    return ShortPath(AddPathSeparator(QFileInfo(module).path()) + GetUnixFileName(Name));
}

QString ConvertFileNameToExeSystemFileName(const QString& Name) {
    return ShortPath(AddPathSeparator(ProgramFolder()) + QStringLiteral("System/") + GetUnixFileName(Name));
}

bool ExistAnyWhere(QString& Name) {
    // The search works on a shortened copy with "/" separators; Name itself is written only on
    // success.
    const QString name = ShortPath(GetUnixFileName(Name));
    if (name.isEmpty()) return false;
    const QString fileName = BareFileName(name);
    QStringList candidates;
    // A relative name is never taken as it stands: it would name a file of the current folder.
    if (QFileInfo(name).isAbsolute()) candidates << name;
    if (!QFileInfo(name).isAbsolute()) {
        // The order of the list is the order of preference. These three keep the folder part of a
        // relative name, so "sub/x.ini" is sought as sub/x.ini below each folder.
        candidates << InFolder(ProgramFolder(), name) << ConvertFileNameToExeSystemFileName(name)
                   << ConvertPartialPathToExeFileName(name);
    }
    // From here on only the file name is used, so a full path whose file has gone can still be
    // found by name.
    candidates << InFolder(ApplicationDataFolder(), fileName);
    for (const QString& folder : SystemSearchFolders())
        candidates << InFolder(folder, fileName);
    for (const QString& candidate : candidates) {
        const QString found = ExistingPath(candidate);
        if (!found.isEmpty()) {
            Name = found;
            return true;
        }
    }
    // The search path, folder by folder; empty entries (the current folder) are skipped.
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        // A relative entry such as "." would depend on the current folder, which this search
        // leaves out.
        if (!QFileInfo(folder).isAbsolute()) continue;
        const QString found = ExistingPath(InFolder(folder, name));
        if (!found.isEmpty()) {
            Name = found;
            return true;
        }
    }
    return false;
}

bool ExistAnyWhereAsTemplate(QString& Name) {
    // Unlike ExistAnyWhere, this lookup needs the exact case, here and in the folders below. A
    // full path that does not exist is not a failure yet: its file name is still tried in the
    // template folders.
    if (QFileInfo(Name).isAbsolute() && IsExistingFile(Name)) return true;
    const QString fileName = BareFileName(Name);
    if (fileName.isEmpty()) return false;
    for (const QString& folder :
         {SpecialFolder_DesignTemplates(), SpecialFolder_VarnoxSystemTemplates(),
          SpecialFolder_TemplatesForAllUsers(), SpecialFolder_CommonDocumnetTemplates()}) {
        const QString candidate = InFolder(folder, fileName);
        if (IsExistingFile(candidate)) {
            Name = candidate;
            return true;
        }
    }
    return false;
}

bool FindFileAnyWhere(QString& Name) {
    if (ExistAnyWhere(Name)) return true;
    // The failed first call left Name untouched, so its folder part is still there to strip.
    // "sub/x.ini", first sought below the program's folder as sub/x.ini, is now sought there as
    // x.ini.
    Name = BareFileName(Name);
    return ExistAnyWhere(Name);
}

bool ValidFileName(const QString& Name, bool PathCharactersAllowed, bool SpecialCharactersAllowed) {
    if (Name.isEmpty()) return false;
    // "/" is refused whatever the flags say; PathCharactersAllowed admits ":" and "\" alone.
    QString forbidden = QStringLiteral("\"*/<>?|");
    if (!PathCharactersAllowed) forbidden += QStringLiteral(":\\");
    if (!SpecialCharactersAllowed) forbidden += QStringLiteral(" '+;=[]");
    for (const QChar c : Name)
        if (forbidden.contains(c)) return false;
    return true;
}

bool ValidDosFileName(const QString& Name) {
    const QString name = Name.trimmed();
    // The search runs on a copy, since ExistAnyWhere would replace the name with the path it
    // found.
    QString found = name;
    if (ExistAnyWhere(found)) return true;
    if (name.isEmpty()) return false;
    for (const QChar c : name)
        if (QStringLiteral("*?\"/;|,= ").contains(c)) return false;
    // Dots are counted over the whole name, folders included: "v1.2\a.txt" has two and is refused.
    if (name.count(u'.') > 1) return false;
    // The folder part must exist; it is looked at, never made the current folder.
    const qsizetype slash = name.lastIndexOf(u'\\');
    if (slash >= 0) {
        QString folder = name.left(slash + 1);
        // The closing "\" is cut from "\a\" but kept for "\" and "C:\", where it is what makes the
        // text a root folder.
        if (folder.size() > 1 && !folder.endsWith(QLatin1String(":\\"))) folder.chop(1);
        if (!QFileInfo(GetUnixFileName(folder)).isDir()) return false;
    }
    // Without a "\" slash is -1 and the whole name is tested; a name that ends in "\" has no file
    // part and fails.
    return !name.mid(slash + 1).isEmpty();
}

QString GetMacroDescription(const QString& FileName) {
    QString path = FileName;
    if (!ExistAnyWhere(path)) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).left(cShortPathLength);
        // The order decides when a line holds both keywords: "$SUMMARY" wins wherever it stands in
        // the line.
        for (const QString& keyword : {QStringLiteral("$SUMMARY"), QStringLiteral("$Description")}) {
            const qsizetype at = line.indexOf(keyword, 0, Qt::CaseInsensitive);
            if (at < 0) continue;
            // For "{$SUMMARY Draws a box}" the keyword is at 1 and 8 long, so the text from 10 on,
            // "Draws a box}", is taken and then loses its brace. The first line with a keyword
            // ends the search even if its description is empty.
            QString description = line.mid(at + keyword.size() + 1).trimmed();
            if (description.endsWith(u'}')) {
                description.chop(1);
                description = description.trimmed();
            }
            return description;
        }
    }
    return QString();
}

void GetAllFilePathsMatchingMask(TStringList& List, const QString& Folder, const QString& Mask,
                                 bool IntoSubFolders) {
    // QDir reads an empty path as the current folder, so without this test that folder would be
    // listed.
    if (Folder.isEmpty()) return;
    const QString folder = AddPathSeparator(GetUnixFileName(Folder));
    const QDir dir(folder);
    // Unsorted: the order the file system lists them in.
    for (const QString& name :
         dir.entryList({Mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        List.Add(folder + name);
    if (!IntoSubFolders) return;
    // Mask is not applied to the subfolders: with "*.txt" a folder named "notes" must still be
    // entered.
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (!name.startsWith(u'.')) GetAllFilePathsMatchingMask(List, folder + name, Mask, true);
}

namespace file_util_testing {
QStringList SetSystemSearchFolders(const QStringList& Folders) {
    // Handing back the earlier list lets a test put it in place again when it is done.
    return std::exchange(SystemSearchFoldersOverride(), Folders);
}
} // namespace file_util_testing
