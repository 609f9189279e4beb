#include "rtl/files/Rt_FileUtil.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include "rtl/binding/Rt_VFSAPI.h"
#include "platform/StringList.h"
#include "rtl/util/RT_Numbers.h"

namespace {
int32_t gFileMode = fmReadWriteMode;
int32_t gSavedFileMode = fmReadWriteMode;
int32_t gIOResult = 0;

void ModuleAnchor() {}

QString NewTempFile(const QString& templateName) {
    QTemporaryFile file(templateName);
    file.setAutoRemove(false);
    if (!file.open()) return QString();
    return file.fileName();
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
    return NewTempFile(QDir::currentPath() + QStringLiteral("/XXXXXX.tmp"));
}

QString GetEnvVar(const QString& VarName) {
    return qEnvironmentVariable(VarName.toLocal8Bit().constData());
}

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

QString ExpandFile(const QString& S) {
    return QDir::cleanPath(QFileInfo(S).absoluteFilePath());
}

void ReadTextFromFile(const QString& Path, TStringList& TextLines) {
    QByteArray bytes;
    if (VFS_IsVFSFileName(Path)) {
        TVFS_Stream stream(Path, 0);
        if (!stream.Handle()) return;
        char chunk[4096];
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
    return std::exchange(gIOResult, 0);
}
int32_t ResetIOChecker() {
    return ClearIOResult();
}

namespace {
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

QString AddSlash(const QString& Str, const QString& ASlash) {
    return Str.endsWith(ASlash) ? Str : Str + ASlash;
}

QString AddAnySlash(const QString& Str) {
    return Str.endsWith(u'\\') || Str.endsWith(u'/') ? Str : Str + u'/';
}

QString RemoveSlash(const QString& Str, const QString& ASlash) {
    return !ASlash.isEmpty() && Str.endsWith(ASlash) ? Str.left(Str.size() - 1) : Str;
}

QString AddStartSlash(const QString& Str, const QString& ASlash) {
    if (Str.isEmpty() || Str.startsWith(ASlash)) return Str;
    return ASlash + Str;
}

QString RemoveStartSlash(const QString& Str) {
    return Str.startsWith(u'\\') || Str.startsWith(u'/') ? Str.mid(1) : Str;
}

QString AddPathSeparator(const QString& Path) {
    return Path.isEmpty() ? Path : AddAnySlash(Path);
}

QString RemoveBackSlashFromFrontAndBack(const QString& S) {
    QString result = S;
    if (result.startsWith(u'\\')) result.remove(0, 1);
    if (result.endsWith(u'\\')) result.chop(1);
    return result;
}

QString AddBackSlashToFrontAndBack(const QString& S) {
    if (S.isEmpty()) return QStringLiteral("\\");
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

QString GetLongFileNameThatExists(const QString& FileName) {
    const QString path = GetUnixFileName(FileName);
    if (path.isEmpty()) return FileName;
    const QStringList parts = path.split(u'/');
    QString built = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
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
    QDir().mkpath(AFolderPath);
    return QFileInfo(AFolderPath).isDir();
}

namespace {
QStorageInfo DriveInfo(int32_t Drive) {
    if (Drive != 0) return QStorageInfo();
    return QStorageInfo(QDir::currentPath());
}

QString DiskText(double bytes) {
    if (bytes < 0) return QString();
    if (bytes <= INT32_MAX) return ConvertDiskSizeToString(static_cast<int32_t>(bytes));
    return QString::number(bytes / (1024.0 * 1024.0 * 1024.0), 'f', 2) + QStringLiteral(" GB");
}

QString OnDrive() {
    const QString current = QDir::currentPath();
    if (current.size() >= 2 && current[1] == u':' && current[0].isLetter())
        return QStringLiteral(" on ") + current.left(2);
    return QString();
}
} // namespace

double GetDiskFree(int32_t Drive) {
    const QStorageInfo info = DriveInfo(Drive);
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
    QStringList arguments = QProcess::splitCommand(S);
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

bool RunSystemCommandInSystemDirectory(const QString& S) {
    // Linux keeps no programs in a system folder of the product's platform.
    Q_UNUSED(S);
    return false;
}

bool LowLevelRunTextEditorWithFile(const QString& S) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {S});
}

bool OpenFolder(const QString& Path, QWidget*) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
}

QString FindFileIgnoringCase(const QString& path) {
    const QString unixPath = QString(path).replace(u'\\', u'/');
    if (unixPath.isEmpty()) return QString();
    if (QFileInfo(unixPath).isFile()) return unixPath;
    // Walk the components; a component that is not there as written is looked up among
    // the folder's entries ignoring case.
    const bool absolute = unixPath.startsWith(u'/');
    const QStringList parts = unixPath.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = current == QStringLiteral("/") ? u'/' + part : current + u'/' + part;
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
    if (!QFileInfo(current).isFile()) return QString();
    return absolute || unixPath.startsWith(QStringLiteral("./")) ? current : current.mid(2);
}
