/*
 * Finds the programs of four FPGA vendors' tools and checks the installed versions against lists
 * of supported ones. The finders turn an environment variable, registry key or settings file into
 * a folder and let ExistingFile look there; an empty text means "not found" throughout, so
 * searches chain by testing isEmpty(). The version routines read a version text near a found
 * program or folder and look it up in a list from KorvoSystemFolder(). The Actel search shares one
 * registry object whose open key moves with each step, so the order of its calls matters.
 * ReadUserCodeGeneric stands apart and reads a device over JTAG.
 */
#include "rtl/korvo/RT_VendorTools.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace {

const QChar cSeparator = QLatin1Char('/');
// The leading "\" makes OpenKey start from the root key, whatever key is open at the time. Version
// and tool names are opened without it and so are looked up below the current key.
const QString cActelLiberoKey = QStringLiteral("\\Software\\Actel\\Libero");
const QString cActelDesignerKey = QStringLiteral("\\Software\\Actel\\Designer");

QString WithoutTrailingSeparator(QString path) {
    if (path.endsWith(cSeparator) || path.endsWith(QLatin1Char('\\'))) path.chop(1);
    return path;
}

QString WithTrailingSeparator(const QString& path) {
    return AddSlash(path, QStringLiteral("/"));
}

// Adds nothing after the name, so a name that ends in "/" keeps it: FindACTELAdminPath joins
// "adm/" to get its trailing separator.
QString Join(const QString& folder, const QString& name) {
    return WithTrailingSeparator(folder) + name;
}

// Linux programs have no extension: "bitgen.exe" and "bitgen" name the same program.
QString ProgramFileName(const QString& name) {
    const QString path = GetUnixFileName(name);
    const qsizetype slash = path.lastIndexOf(cSeparator);
    // The dot must stand after the first character of the file name. "bitgen.exe" has its dot at 6
    // and no slash (-1), and 6 > 0 cuts it to "bitgen"; in "tools.d/bitgen" the dot at 5 lies
    // before the slash at 7 and the name stays whole, as does a name that begins with its sole
    // dot.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.left(dot) : path;
}

// A folder of that name does not count, so a match can be taken for a program or a readable file.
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
    // The search without regard to case covers the last part of the path alone, so a name that
    // brings its own folders must match exactly.
    if (name.contains(cSeparator)) return QString();
    return FindFileIgnoringCase(exact);
}

// An unset variable gives an empty text, which the finders treat as "not installed".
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
    // Subkeys that compare equal replace each other, so the last one listed wins. Without subkeys
    // the result stays empty. The registry's open key is not changed here, so a caller can open
    // the answer directly below it.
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
    // Starts below 0 because a name without digits counts as version 0 and must still be chosen
    // when it is the sole file.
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

// The system's width is a parameter, not asked for here, so both search orders can be had on one
// machine. A 64-bit system falls back to the second folder when the first lacks the program; a
// 32-bit system does not look in Folder64 at all.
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

// The answer is a phrase to be put into a longer message, so it has no capital or full stop. An
// unknown vendor gets a general phrase, not an empty text.
QString VendorToolFolderSetting(const QString& VendorName) {
    static const char* const cSettings[][2] = {
        {"Xilinx", "the environment variable XILINX (its programs in bin/lin64 or bin/lin)"},
        {"Altera", "the environment variable QUARTUS_ROOTDIR (its programs in linux64 or bin)"},
        {"Actel", "the \"Designer Path\" of the Libero key \\Software\\Actel\\Libero\\<version>"},
        {"Lattice", "the environment variable LSC_INI_PATH (the folder of its lsc_*.ini files)"}};
    for (const auto& setting : cSettings)
        if (VendorName.compare(QLatin1String(setting[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(setting[1]);
    return QStringLiteral("the vendor's tool folder");
}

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
    // Reached both without an installation and when the file is absent from it. The other finders
    // in this file stay silent and leave the message to their caller.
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
    // Done in the body because it needs FRegistry. It leaves the Libero key open when that exists;
    // the search methods therefore begin by opening their own base key.
    FLiberoVersion = GetLatestLiberoVersion();
}

// Defined here, where TRegistry is a complete type: the header merely declares it, and the
// unique_ptr needs the full class to delete it.
TActelInstallManager::~TActelInstallManager() = default;

QString TActelInstallManager::GetLatestLiberoVersion() {
    if (!FRegistry->OpenKey(cActelLiberoKey, false)) return QString();
    return NewestSubKey(*FRegistry);
}

// Works on the key the caller has open and, when a subkey matches, moves the registry down into
// it. A caller that still needs the earlier key must open it again, as FindToolUnderKey does.
QString TActelInstallManager::GetToolFolderFromSubKeys() {
    TStringList names;
    FRegistry->GetKeyNames(names);
    QString subKey;
    // The tool's own name is tried against all subkeys before "Designer" is, so the order of the
    // subkeys in the registry does not decide between the two.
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

// Reads from whatever key is open now and leaves it open, so two value names can be tried one
// after the other.
QString TActelInstallManager::GetToolFromPathValue(const QString& ValueName) {
    const QString folder = ReadPathValue(*FRegistry, ValueName);
    if (folder.isEmpty() || FToolName.isEmpty()) return QString();
    return ExistingFile(Join(folder, QStringLiteral("bin")), FToolName);
}

// Looks first at the folders of the tool subkeys, then at the path values of the version key
// itself. FLiberoVersion comes from the Libero key but is used below BaseKey too: with version
// "v9.1" the Designer search needs a key "\Software\Actel\Designer\v9.1" and finds nothing without
// it.
QString TActelInstallManager::FindToolUnderKey(const QString& BaseKey) {
    if (FToolName.isEmpty() || !FRegistry->OpenKey(BaseKey, false)) return QString();
    if (!FLiberoVersion.isEmpty() && FRegistry->OpenKey(FLiberoVersion, false)) {
        const QString found = ExistingFile(GetToolFolderFromSubKeys(), FToolName);
        if (!found.isEmpty()) return found;
    }
    // A full path from the root, because the step above may have left a tool's subkey open, where
    // a relative version name would not be found.
    const QString versionKey =
        FLiberoVersion.isEmpty() ? BaseKey : BaseKey + QLatin1Char('\\') + FLiberoVersion;
    if (!FRegistry->OpenKey(versionKey, false)) return QString();
    const QString fromDesignerPath = GetToolFromPathValue(QStringLiteral("Designer Path"));
    // "Path" is tried also when "Designer Path" exists but holds no such program in its "bin"
    // folder.
    return fromDesignerPath.isEmpty() ? GetToolFromPathValue(QStringLiteral("Path")) : fromDesignerPath;
}

// The last resort of FindExecutable: instead of trusting a registry folder for the tool itself, it
// uses the Designer folder to reach install.def and takes the tool folders written there.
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
        // The folder is the text between the first two single quotes, without them; when the
        // second is missing, the rest of the line is taken. Lines without a quote are skipped.
        QString folder = close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
        // Doubled backslashes become single ones before they are turned into "/", so each pair
        // gives one separator: '/opt\\actel\\bin' becomes /opt\actel\bin and then /opt/actel/bin.
        folder.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        folder = GetUnixFileName(folder);
        if (folder.isEmpty()) continue;
        const QString found = ExistingFile(folder, FToolName);
        // A listed folder without the program does not end the search; a later line may name the
        // one that has it.
        if (!found.isEmpty()) return found;
    }
    return QString();
}

// Each further place is searched just when the ones before gave nothing. The order matters when
// several installations exist: System folder, Libero key, Designer key, then install.def.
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
    // The Designer key is tried when the Libero key cannot be opened. The open key after this line
    // is the one whose newest version is taken.
    if (!registry.OpenKey(cActelLiberoKey, false) && !registry.OpenKey(cActelDesignerKey, false))
        return QString();
    const QString version = NewestSubKey(registry);
    if (version.isEmpty() || !registry.OpenKey(version, false)) return QString();

    QString candidate;
    // A "Designer Path" that is set decides alone, even if it has no "adm" folder. Without it,
    // "Path" is tried directly and then with a "Designer" folder below it.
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
    // The second candidate under "Path" has not been checked yet, so the test here covers all the
    // ways to this point.
    return FolderExists(candidate) ? candidate : QString();
}

double ExtractVersionFromLatticeIniFileName(const QString& FileName) {
    // Cuts the folders off first, since their digits would otherwise become the leading digits of
    // the version.
    const QString name = GetUnixFileName(FileName).section(cSeparator, -1);
    double sum = 0, weight = 1;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        // The first digit has weight 1 and each later one a tenth of the one before: lsc_7_2_1.ini
        // gives 7/1 + 2/10 + 1/100 = 7.21.
        sum += (c.unicode() - u'0') / weight;
        weight *= 10;
    }
    return sum;
}

QString GetLatticeIniValue(const QString& Key) {
    const QString iniFile = NewestLatticeIniFile();
    TStringList lines;
    if (Key.isEmpty() || !FileExists(iniFile) || !ReadLines(iniFile, lines)) return QString();
    // The "=" is part of the search text so that a key does not match a longer one that begins
    // with it: "Bin=" does not occur in "FPGABinPath=...".
    const QString keyAndEquals = Key + QLatin1Char('=');
    for (int i = 0; i < lines.Count(); ++i) {
        const qsizetype at = lines[i].indexOf(keyAndEquals, 0, Qt::CaseInsensitive);
        // The rest of the line is returned as it stands, blanks included; the first matching line
        // wins even if its value is empty.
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
    // The order of the table is the order of preference. A key without a value, or a folder
    // without the program, passes the search on to the next entry.
    for (const auto& place : places) {
        const QString folder = GetUnixFileName(GetLatticeIniValue(QLatin1String(place.Key)));
        if (folder.isEmpty()) continue;
        const QString subFolder = QLatin1String(place.SubFolder);
        const QString found = ExistingFile(subFolder.isEmpty() ? folder : Join(folder, subFolder), program);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

// ---- installed tools and their versions ----

namespace {

// A static inside a function exists from its first use on, so it is ready even if another file's
// start-up code asks for the folder.
QString& KorvoSystemFolderOverride() {
    static QString folder;
    return folder;
}

// The lines of a versions list; a missing list raises the file-open error.
TStringList VersionsList(const char* FileName) {
    TStringList lines;
    // Not read through ReadLines, which would hide the error: a missing list must not look like an
    // unsupported version.
    lines.LoadFromFile(Join(KorvoSystemFolder(), QLatin1String(FileName)));
    return lines;
}

bool Listed(const TStringList& List, const QString& Version) {
    for (int i = 0; i < List.Count(); ++i)
        if (StringsEqual(List[i], Version)) return true;
    return false;
}

// The folder Levels above the file's folder.
QString FolderAbove(const QString& File, int Levels) {
    // Starts at the folder that holds the file, so Levels 0 gives that folder itself. For
    // <root>/linux64/quartus_cmd, one level gives <root>.
    QDir dir = QFileInfo(File).dir();
    for (int i = 0; i < Levels; ++i)
        dir.cdUp();
    return dir.path();
}

// A missing, unreadable or empty file gives an empty text, which the version checks take as "no
// version known" and answer with false.
QString FirstLine(const QString& FileName) {
    TStringList lines;
    if (!FileExists(FileName) || !ReadLines(FileName, lines) || lines.Count() == 0) return QString();
    return lines[0];
}

void WarnOnOutput(const QString& Text) {
    // The text goes through "%s" because a percent sign in it would otherwise be read as a format.
    // It is sent to the log and to the flow's output.
    qWarning("%s", qUtf8Printable(Text));
    ReportFlowInfo(Text);
}

} // namespace

QString KorvoSystemFolder() {
    return KorvoSystemFolderOverride().isEmpty() ? SpecialFolder_VarnoxSystem() : KorvoSystemFolderOverride();
}

namespace vendor_tools_testing {
QString SetKorvoSystemFolder(const QString& Folder) {
    return std::exchange(KorvoSystemFolderOverride(), Folder);
}
} // namespace vendor_tools_testing

QString XilinxToolsDescriptor() {
    return QStringLiteral("Xilinx ISE");
}
QString AlteraToolsDescriptor() {
    return QStringLiteral("Altera Quartus II");
}
QString ACTELToolsDescriptor() {
    return QStringLiteral("ACTEL LiberoIDE");
}
QString LatticeToolsDescriptor() {
    return QStringLiteral("Lattice ispLever");
}

// One program stands for the whole installation in this and the next three tests. Spellings such
// as "NGDBuild" also find a file in another case, through ExistingFile.
bool XilinxToolsPresent() {
    return !FindXilinxExecutable(QStringLiteral("NGDBuild")).isEmpty();
}
bool AlteraToolsPresent() {
    return !FindAlteraExecutable(QStringLiteral("Quartus_Cmd")).isEmpty();
}
bool ACTELToolsPresent() {
    return !FindACTELExecutable(QStringLiteral("designer")).isEmpty();
}
bool LatticeToolsPresent() {
    return !FindLatticeExecutable(QStringLiteral("NGDBuild")).isEmpty();
}

namespace vendor_tools_detail {

QStringList XilinxInstalledVersions() {
    const QString program = FindXilinxExecutable(QStringLiteral("NGDBuild"));
    if (program.isEmpty()) return {};
    TStringList lines;
    // The program lies in <root>/bin/lin64 or <root>/bin/lin, so two levels up is the
    // installation's root, where the file is expected.
    const QString fileSet = Join(FolderAbove(program, 2), QStringLiteral("fileset.txt"));
    if (!FileExists(fileSet) || !ReadLines(fileSet, lines)) return {};
    const QString key = QStringLiteral(" version=");
    QStringList versions;
    for (int i = 0; i < lines.Count(); ++i) {
        const qsizetype at = lines[i].indexOf(key);
        // The line's first "=" must be the one of " version=".
        if (at >= 0 && lines[i].indexOf(u'=') == at + key.size() - 1)
            versions << lines[i].mid(at + key.size());
    }
    return versions;
}

QString AlteraVersionFromReadmeLine(const QString& Line) {
    qsizetype at = Line.indexOf(QLatin1String("Version"));
    if (at < 0) at = Line.indexOf(QLatin1String("Release"));
    if (at < 0) return QString();
    // "Version" and "Release" both have 7 letters, so one offset serves for either. "Quartus II
    // Version 7.2 Full" leaves "7.2 Full" after trimming, and the cut at the blank gives "7.2".
    const QString rest = Line.mid(at + 7).trimmed();
    const qsizetype blank = rest.indexOf(u' ');
    return blank < 0 ? rest : rest.left(blank);
}

} // namespace vendor_tools_detail

bool XilinxToolsUpToDate(QString& CurrentVersion) {
    CurrentVersion.clear();
    const QStringList installed = vendor_tools_detail::XilinxInstalledVersions();
    // Returns before the list is loaded, so a machine without the tools gets false and no error
    // about a missing list.
    if (installed.isEmpty()) return false;
    const TStringList list = VersionsList("XilinxVersions.Txt");
    for (const QString& version : installed)
        if (Listed(list, version)) CurrentVersion = version;
    return !CurrentVersion.isEmpty();
}

bool AlteraToolsUpToDate(QString& CurrentVersion) {
    CurrentVersion.clear();
    const QString program = FindAlteraExecutable(QStringLiteral("Quartus_Cmd"));
    if (program.isEmpty()) return false;
    const QString version = vendor_tools_detail::AlteraVersionFromReadmeLine(
        FirstLine(Join(FolderAbove(program, 1), QStringLiteral("readme.txt"))));
    if (version.isEmpty()) return false;
    if (!Listed(VersionsList("AlteraVersions.Txt"), version)) return false;
    CurrentVersion = version;
    return true;
}

bool ACTELToolsUpToDate(QString& CurrentVersion) {
    CurrentVersion.clear();
    const QString admin = FindACTELAdminPath();
    if (admin.isEmpty()) return false;
    const QString version = FirstLine(Join(admin, QStringLiteral("verinfo")));
    if (version.isEmpty()) return false;
    if (!Listed(VersionsList("ACTELVersions.Txt"), version)) return false;
    CurrentVersion = version;
    return true;
}

bool LatticeToolsUpToDate(QString& CurrentVersion) {
    const QString folder = qEnvironmentVariable("LSC_INI_PATH");
    if (folder.isEmpty()) return false;
    // Without a matching file this stays -1, which equals no line of the list because
    // VersionTextToNumber gives no negative number.
    double newest = -1;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("lsc_*.ini")}, QDir::Files))
        newest = std::max(newest, ExtractVersionFromLatticeIniFileName(file));
    const TStringList list = VersionsList("LatticeVersions.Txt");
    // Fifteen significant digits keep the rounding of binary fractions out of the text: 7.21 is
    // written "7.21", which LatticeGetVersion can turn back into a number.
    CurrentVersion = QString::number(newest, 'g', 15);
    for (int i = 0; i < list.Count(); ++i)
        if (VersionTextToNumber(list[i]) == newest) return true;
    return false;
}

double VersionTextToNumber(const QString& Text) {
    // The first digit's weight: 10^(the dot's 1-based position - 2), or 10^(length - 1)
    // without a dot.
    const qsizetype dot = Text.indexOf(u'.');
    // For "10.2" the dot is at index 2, so the scale starts at 10: 1*10 + 0*1 + 2*0.1 = 10.2. For
    // ".5" it starts at 0.1 and gives 0.5.
    double scale = std::pow(10.0, double(dot < 0 ? Text.size() - 1 : dot - 1));
    double sum = 0;
    for (const QChar c : Text) {
        // Skipped before the scale is lowered, so the dot itself does not use up a decimal place.
        if (c < u'0' || c > u'9') continue;
        sum += (c.unicode() - u'0') * scale;
        scale /= 10;
    }
    return sum;
}

namespace {
double XilinxVersionNumber(QString Version) {
    // Drops the letter of versions such as "10.1i", which would make the conversion to a number
    // fail.
    if (Version.endsWith(u'i', Qt::CaseInsensitive)) Version.chop(1);
    if (Version.isEmpty()) return 6.1;
    bool ok = false;
    const double value = Version.trimmed().toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("\"%1\" is not a valid floating point value").arg(Version));
    return value;
}
} // namespace

double XilinxGetVersion() {
    QString version;
    if (XilinxToolsUpToDate(version)) return XilinxVersionNumber(version);
    const QStringList installed = vendor_tools_detail::XilinxInstalledVersions();
    // A very large number, so that comparisons of the form "at least version x" succeed when
    // nothing is installed.
    if (installed.isEmpty()) return 100000000.0;
    // An unlisted version is what is installed: taking it for the newest would pick command
    // forms it may not know.
    try {
        // Converted before the warning is given: a text that is no number throws here and ends in
        // the large default without a message about it being used.
        const double value = XilinxVersionNumber(installed.last());
        WarnOnOutput(
            QStringLiteral("Warning: %1 version %2 is not a supported version; it is used as installed")
                .arg(XilinxToolsDescriptor(), installed.last()));
        return value;
    } catch (const EConvertError&) {
        return 100000000.0;
    }
}

double LatticeGetVersion() {
    QString version;
    return LatticeToolsUpToDate(version) ? VersionTextToNumber(version) : 100000000.0;
}

// The instruction register must be loaded before the data register is read, because the
// instruction selects what the 32 shifted bits come from. Both calls take JTagIndex to address the
// same device in the chain.
uint32_t ReadUserCodeGeneric(IJTagChannel* JtagChannel, int32_t JTagIndex, uint32_t UserCodeInstruction) {
    if (!JtagChannel) return 0xFFFFFFFFu;
    JtagChannel->OpenChannel();
    uint32_t result = 0;
    try {
        JtagChannel->ForceToState(RUN_TEST_IDLE);
        JtagChannel->LoadIR_In(UserCodeInstruction, JTagIndex);
        result = JtagChannel->LoadDR_InOut(0, 32, JTagIndex);
    } catch (...) {
        // An error between opening and closing must not leave the channel open; it is closed here
        // and the error passed on to the caller unchanged.
        JtagChannel->CloseChannel();
        throw;
    }
    JtagChannel->CloseChannel();
    return result;
}
