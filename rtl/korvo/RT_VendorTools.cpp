#include "rtl/korvo/RT_VendorTools.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/util/RT_Strings.h"

namespace {

const QChar cSeparator = QLatin1Char('/');
const QString cActelLiberoKey = QStringLiteral("\\Software\\Actel\\Libero");
const QString cActelDesignerKey = QStringLiteral("\\Software\\Actel\\Designer");

QString WithoutTrailingSeparator(QString path) {
    if (path.endsWith(cSeparator) || path.endsWith(QLatin1Char('\\'))) path.chop(1);
    return path;
}

QString WithTrailingSeparator(const QString& path) {
    return AddSlash(path, QStringLiteral("/"));
}

QString Join(const QString& folder, const QString& name) {
    return WithTrailingSeparator(folder) + name;
}

// Linux programs have no extension: "bitgen.exe" and "bitgen" name the same program.
QString ProgramFileName(const QString& name) {
    const QString path = GetUnixFileName(name);
    const qsizetype slash = path.lastIndexOf(cSeparator);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.left(dot) : path;
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The file name in folder, else the one file there whose name differs only in case: callers
// spell program names as the vendors' Windows tools do ("Quartus_Cpf"), while the
// Linux installations name them in their own case.
QString ExistingFile(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty()) return QString();
    const QString exact = Join(folder, name);
    if (FileExists(exact)) return exact;
    if (name.contains(cSeparator)) return QString();
    return FindFileIgnoringCase(exact);
}

QString EnvironmentRoot(const char* variable) {
    return WithoutTrailingSeparator(qEnvironmentVariable(variable));
}

// The lines of a text file; none when it cannot be read (a missing tool is no error).
bool ReadLines(const QString& fileName, TStringList& lines) {
    try {
        lines.LoadFromFile(fileName);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// A path value of the open key; a missing value, or one that is not text, is no path.
QString ReadPathValue(const TRegistry& registry, const QString& name) {
    try {
        return GetUnixFileName(registry.ReadString(name));
    } catch (const ERegistryException&) {
        return QString();
    }
}

// The newest of the open key's subkeys: version names compare by the value of their
// numbers, so "v10.1" follows "v9.2" although it sorts before it as text.
QString NewestSubKey(const TRegistry& registry) {
    TStringList names;
    registry.GetKeyNames(names);
    QString newest;
    for (int i = 0; i < names.Count(); ++i)
        if (newest.isEmpty() || SortedListBoxCompareCaseSensitive(names[i], newest) >= 0) newest = names[i];
    return newest;
}

// The lsc_*.ini file with the highest version in $LSC_INI_PATH; on equal versions the first
// by name stays chosen.
QString NewestLatticeIniFile() {
    const QString folder = qEnvironmentVariable("LSC_INI_PATH");
    if (folder.isEmpty()) return QString();
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("lsc_*.ini")}, QDir::Files | QDir::Readable,
                                            QDir::Name | QDir::IgnoreCase);
    QString best;
    double bestVersion = -1;
    for (const QString& file : files) {
        const double version = ExtractVersionFromLatticeIniFileName(file);
        if (version > bestVersion) {
            bestVersion = version;
            best = dir.filePath(file);
        }
    }
    return best;
}

} // namespace

namespace vendor_tools_detail {

QString FindInInstallFolders(const QString& Root, const QString& Folder64, const QString& Folder,
                             const QString& Name, bool Is64BitSystem) {
    const QString root = WithoutTrailingSeparator(Root);
    const QString file = ProgramFileName(Name);
    if (root.isEmpty() || file.isEmpty()) return QString();
    if (Is64BitSystem) {
        const QString found = ExistingFile(Join(root, Folder64), file);
        if (!found.isEmpty()) return found;
    }
    return ExistingFile(Join(root, Folder), file);
}

} // namespace vendor_tools_detail

QString FindXilinxExecutable(const QString& Name) {
    return vendor_tools_detail::FindInInstallFolders(EnvironmentRoot("XILINX"), QStringLiteral("bin/lin64"),
                                                     QStringLiteral("bin/lin"), Name, Under64bitOS());
}

QString FindXilinxSPICoreFile(const QString& SubFolder, const QString& FileName) {
    // Without an installation there is no data folder to look in, and the file is missing.
    const QString root = EnvironmentRoot("XILINX");
    if (!root.isEmpty() && !FileName.isEmpty()) {
        const QString found =
            ExistingFile(Join(Join(root, GetUnixFileName(SubFolder)), QStringLiteral("data")), FileName);
        if (!found.isEmpty()) return found;
    }
    ShowError(QStringLiteral("Failed To Find SPI Core File") + QStringLiteral("\n\n      ") + FileName,
              QStringLiteral("Error"));
    return QString();
}

QString FindAlteraExecutable(const QString& Name) {
    return vendor_tools_detail::FindInInstallFolders(EnvironmentRoot("QUARTUS_ROOTDIR"),
                                                     QStringLiteral("linux64"), QStringLiteral("bin"), Name,
                                                     Under64bitOS());
}

TActelInstallManager::TActelInstallManager(const QString& ToolName)
    : FRegistry(std::make_unique<TRegistry>(HKEY_LOCAL_MACHINE))
    , FToolName(ProgramFileName(ToolName)) {
    FLiberoVersion = GetLatestLiberoVersion();
}

TActelInstallManager::~TActelInstallManager() = default;

QString TActelInstallManager::GetLatestLiberoVersion() {
    if (!FRegistry->OpenKey(cActelLiberoKey, false)) return QString();
    return NewestSubKey(*FRegistry);
}

QString TActelInstallManager::GetToolFolderFromSubKeys() {
    TStringList names;
    FRegistry->GetKeyNames(names);
    QString subKey;
    for (const QString& wanted : {FToolName, QStringLiteral("Designer")}) {
        for (int i = 0; i < names.Count() && subKey.isEmpty(); ++i)
            if (StringsEqual(names[i], wanted)) subKey = names[i];
        if (!subKey.isEmpty()) break;
    }
    if (subKey.isEmpty() || !FRegistry->OpenKey(subKey, false)) return QString();
    // An empty value names no folder; it would make the program a name in the current folder.
    const QString folder = ReadPathValue(*FRegistry, QStringLiteral("Path"));
    return folder.isEmpty() ? QString() : WithTrailingSeparator(folder);
}

QString TActelInstallManager::GetToolFromPathValue(const QString& ValueName) {
    const QString folder = ReadPathValue(*FRegistry, ValueName);
    if (folder.isEmpty() || FToolName.isEmpty()) return QString();
    return ExistingFile(Join(folder, QStringLiteral("bin")), FToolName);
}

QString TActelInstallManager::FindToolUnderKey(const QString& BaseKey) {
    if (FToolName.isEmpty() || !FRegistry->OpenKey(BaseKey, false)) return QString();
    if (!FLiberoVersion.isEmpty() && FRegistry->OpenKey(FLiberoVersion, false)) {
        const QString found = ExistingFile(GetToolFolderFromSubKeys(), FToolName);
        if (!found.isEmpty()) return found;
    }
    const QString versionKey =
        FLiberoVersion.isEmpty() ? BaseKey : BaseKey + QLatin1Char('\\') + FLiberoVersion;
    if (!FRegistry->OpenKey(versionKey, false)) return QString();
    const QString fromDesignerPath = GetToolFromPathValue(QStringLiteral("Designer Path"));
    return fromDesignerPath.isEmpty() ? GetToolFromPathValue(QStringLiteral("Path")) : fromDesignerPath;
}

QString TActelInstallManager::FindToolFromInstallDef(const QString& BaseKey) {
    if (FToolName.isEmpty() || !FRegistry->OpenKey(BaseKey, false)) return QString();
    QString designerKey = BaseKey;
    if (!FLiberoVersion.isEmpty()) designerKey += QLatin1Char('\\') + FLiberoVersion;
    if (!FRegistry->OpenKey(designerKey + QStringLiteral("\\Designer"), false)) return QString();
    const QString designerFolder = ReadPathValue(*FRegistry, QStringLiteral("Path"));
    if (designerFolder.isEmpty()) return QString();

    const QString installDef = Join(designerFolder, QStringLiteral("../data/install.def"));
    TStringList lines;
    if (!FileExists(installDef) || !ReadLines(installDef, lines)) return QString();
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines[i];
        if (!line.contains(QLatin1String("IDE_SITE_DESIGNER_LOC"), Qt::CaseInsensitive) &&
            !line.contains(QLatin1String("IDE_SITE_SYNPLIFY_LOC"), Qt::CaseInsensitive))
            continue;
        const qsizetype open = line.indexOf(QLatin1Char('\''));
        if (open < 0) continue;
        const qsizetype close = line.indexOf(QLatin1Char('\''), open + 1);
        QString folder = close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
        folder.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        folder = GetUnixFileName(folder);
        if (folder.isEmpty()) continue;
        const QString found = ExistingFile(folder, FToolName);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString TActelInstallManager::FindExecutable() {
    if (FToolName.isEmpty()) return QString();
    // A copy beside the system's own files wins over any installation.
    QString result = ExistingFile(SpecialFolder_VarnoxSystem(), FToolName);
    if (result.isEmpty()) result = FindToolUnderKey(cActelLiberoKey);
    if (result.isEmpty()) result = FindToolUnderKey(cActelDesignerKey);
    if (result.isEmpty()) result = FindToolFromInstallDef(cActelLiberoKey);
    return result;
}

QString FindACTELExecutable(const QString& Name) {
    TActelInstallManager manager(Name);
    return manager.FindExecutable();
}

QString FindACTELAdminPath() {
    TRegistry registry(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(cActelLiberoKey, false) && !registry.OpenKey(cActelDesignerKey, false))
        return QString();
    const QString version = NewestSubKey(registry);
    if (version.isEmpty() || !registry.OpenKey(version, false)) return QString();

    QString candidate;
    const QString designerPath = ReadPathValue(registry, QStringLiteral("Designer Path"));
    if (!designerPath.isEmpty()) {
        candidate = Join(designerPath, QStringLiteral("adm/"));
    } else {
        const QString path = ReadPathValue(registry, QStringLiteral("Path"));
        if (!path.isEmpty()) {
            candidate = Join(path, QStringLiteral("adm/"));
            if (!FolderExists(candidate))
                candidate = Join(Join(path, QStringLiteral("Designer")), QStringLiteral("adm/"));
        }
    }
    return FolderExists(candidate) ? candidate : QString();
}

double ExtractVersionFromLatticeIniFileName(const QString& FileName) {
    const QString name = GetUnixFileName(FileName).section(cSeparator, -1);
    double sum = 0, weight = 1;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        sum += (c.unicode() - u'0') / weight;
        weight *= 10;
    }
    return sum;
}

QString GetLatticeIniValue(const QString& Key) {
    const QString iniFile = NewestLatticeIniFile();
    TStringList lines;
    if (Key.isEmpty() || !FileExists(iniFile) || !ReadLines(iniFile, lines)) return QString();
    const QString keyAndEquals = Key + QLatin1Char('=');
    for (int i = 0; i < lines.Count(); ++i) {
        const qsizetype at = lines[i].indexOf(keyAndEquals, 0, Qt::CaseInsensitive);
        if (at >= 0) return lines[i].mid(at + keyAndEquals.size());
    }
    return QString();
}

QString FindLatticeExecutable(const QString& Name) {
    const QString program = ProgramFileName(Name);
    if (program.isEmpty()) return QString();
    const struct {
        const char* Key;
        const char* SubFolder;
    } places[] = {{"FPGABinPath", ""}, {"Bin", ""}, {"ispVM", ""}, {"SynplifyPath", "bin"}};
    for (const auto& place : places) {
        const QString folder = GetUnixFileName(GetLatticeIniValue(QLatin1String(place.Key)));
        if (folder.isEmpty()) continue;
        const QString subFolder = QLatin1String(place.SubFolder);
        const QString found = ExistingFile(subFolder.isEmpty() ? folder : Join(folder, subFolder), program);
        if (!found.isEmpty()) return found;
    }
    return QString();
}
