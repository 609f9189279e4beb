#include "rtl/files/Rt_SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <vector>

#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "platform/SettingsRoot.h"
#include "platform/StringList.h"

namespace {

const QString cDefaultLocation = QStringLiteral("Varnox2004");

// Cached per process: a location name as configured (it may name a nested path).
struct TLocationCache {
    bool known = false;
    QString name;
};
TLocationCache gApplication, gSecurity, gUpdates;

QString PrefFolderIni() {
    return SpecialFolder_VarnoxSystem() + QLatin1String("PrefFolder.ini");
}

QString LocationName(TLocationCache& cache, const QString& kind) {
    if (cache.known) return cache.name;
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(QStringLiteral("Software\\Varnox2004\\Preference Location")) &&
            reg.ValueExists(kind)) {
            cache.name = reg.ReadString(kind);
            cache.known = true;
        }
    } catch (const Exception&) {
        // An unreadable store holds no location.
    }
    if (!cache.known) {
        const TMemIniFile ini(PrefFolderIni());
        if (ini.ValueExists(QStringLiteral("Preference Location"), kind)) {
            cache.name = ini.ReadString(QStringLiteral("Preference Location"), kind, cDefaultLocation);
            cache.known = true;
        }
    }
    if (!cache.known) {
        cache.name = cDefaultLocation;
        cache.known = true;
    }
    return cache.name;
}

// The location as a folder suffix ("/" + name) and as a key suffix ("\" + name).
QString FolderSuffix(const QString& name) {
    return u'/' + QString(name).replace(u'\\', u'/');
}
QString KeySuffix(const QString& name) {
    return u'\\' + QString(name).replace(u'/', u'\\');
}

struct TPrevSettings {
    QString Name;
    QString Application;
    QString Security;
};
std::unique_ptr<std::vector<TPrevSettings>> gPrevious;

const std::vector<TPrevSettings>& PreviousLocations() {
    if (gPrevious) return *gPrevious;
    gPrevious = std::make_unique<std::vector<TPrevSettings>>();
    const TMemIniFile ini(PrefFolderIni());
    const QString section = QStringLiteral("Previous Locations");
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Name%1").arg(n), app = QStringLiteral("Application%1").arg(n),
                      sec = QStringLiteral("Security%1").arg(n);
        if (!ini.ValueExists(section, name) || !ini.ValueExists(section, app) ||
            !ini.ValueExists(section, sec))
            break;
        gPrevious->push_back({ini.ReadString(section, name, cDefaultLocation),
                              ini.ReadString(section, app, cDefaultLocation),
                              ini.ReadString(section, sec, cDefaultLocation)});
    }
    return *gPrevious;
}

const TPrevSettings* PreviousAt(int32_t Index) {
    const auto& list = PreviousLocations();
    if (Index < 0 || Index >= static_cast<int32_t>(list.size())) return nullptr;
    return &list[Index];
}

QString Standard(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}
// The data folders under the settings root always exist, as the desktop's own folders do.
QString UnderRoot(const char* folder) {
    const QString path = folder ? SettingsRoot() + u'/' + QLatin1String(folder) : SettingsRoot();
    if (!QFileInfo(path).isDir()) QDir().mkpath(path);
    return path;
}
QString UnderHome(const char* folder) {
    return QDir::homePath() + u'/' + QLatin1String(folder);
}

QString WithSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

// Data folders: created one level (the parent must exist) or with every missing parent.
QString CreatedOneLevel(const QString& path) {
    if (!QFileInfo(path).isDir()) QDir().mkdir(path);
    return path;
}
QString CreatedChain(const QString& path) {
    if (!QFileInfo(path).isDir()) QDir().mkpath(path);
    return path;
}

QString Program() {
    return WithSlash(ProgramFolder());
}
QString Library() {
    return SpecialFolder_VarnoxLibrary();
}

} // namespace

QString GetApplicationPreferenceLocation() {
    return FolderSuffix(LocationName(gApplication, u"Application"_qs));
}
QString GetSecurityPreferenceLocation() {
    return FolderSuffix(LocationName(gSecurity, u"Security"_qs));
}
QString GetUpdatesPreferenceLocation() {
    return FolderSuffix(LocationName(gUpdates, u"Updates"_qs));
}

QString GetInstalledUpdatesKey() {
    const TMemIniFile ini(PrefFolderIni());
    QString name = ini.ReadString(QStringLiteral("Preference Location"), QStringLiteral("InstalledUpdates"),
                                  QStringLiteral("VarnoxDesignerHalcyon08"));
    while (name.startsWith(u'\\'))
        name.remove(0, 1);
    return QStringLiteral("\\Software\\") + name;
}

QString SpecialKey_SoftwareVarnoxApp() {
    return QStringLiteral("Software") + KeySuffix(LocationName(gApplication, u"Application"_qs));
}
QString SpecialKey_SoftwareVarnoxAppJKW() {
    return SpecialKey_SoftwareVarnoxApp() + QStringLiteral("\\Draftmere");
}

int32_t GetPrevSettings_Count() {
    return static_cast<int32_t>(PreviousLocations().size());
}

QString GetPrevSettings_Name(int32_t Index) {
    const TPrevSettings* p = PreviousAt(Index);
    return p ? p->Name : QString();
}

QString GetPrevSettings_SpecialKey_SoftwareVarnoxApp(int32_t Index) {
    const TPrevSettings* p = PreviousAt(Index);
    return p ? QStringLiteral("Software") + KeySuffix(p->Application) : QString();
}

QString GetPrevSettings_SpecialKey_SoftwareVarnoxAppJKW(int32_t Index) {
    const QString key = GetPrevSettings_SpecialKey_SoftwareVarnoxApp(Index);
    return key.isEmpty() ? key : key + QStringLiteral("\\Draftmere");
}

QString GetPrevSettings_SpecialFolder_VarnoxApplicationData(int32_t Index) {
    const TPrevSettings* p = PreviousAt(Index);
    return p ? SpecialFolder_ApplicationData() + FolderSuffix(p->Application) : QString();
}

QString GetSpecialFolderPath(int32_t CSIDL) {
    switch (CSIDL) {
    case 0:
        return Standard(QStandardPaths::DesktopLocation);
    case 2:
    case 11:
        return Standard(QStandardPaths::ApplicationsLocation);
    case 5:
        return Standard(QStandardPaths::DocumentsLocation);
    case 7:
        return UnderHome(".config/autostart");
    case 10:
        return Standard(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    case 13:
        return Standard(QStandardPaths::MusicLocation);
    case 16:
        return Standard(QStandardPaths::DesktopLocation);
    case 20:
        return Standard(QStandardPaths::FontsLocation);
    case 21:
        return UnderHome("Templates");
    case 26:
        return UnderRoot(nullptr);
    case 28:
        return UnderRoot("Local");
    case 32:
        return Standard(QStandardPaths::GenericCacheLocation);
    case 35:
        return UnderRoot("AllUsers");
    case 39:
        return Standard(QStandardPaths::PicturesLocation);
    case 40:
        return QDir::homePath();
    case 45:
        return UnderRoot("AllUsers/Templates");
    case 46:
        return UnderRoot("AllUsers/Documents");
    default:
        return QString(); // folders of the other platform that Linux lacks
    }
}

QString SpecialFolder_Desktop() {
    return GetSpecialFolderPath(0);
}
QString SpecialFolder_Internet() {
    return GetSpecialFolderPath(1);
}
QString SpecialFolder_Programs() {
    return GetSpecialFolderPath(2);
}
QString SpecialFolder_ControlPanel() {
    return GetSpecialFolderPath(3);
}
QString SpecialFolder_InstalledPrinters() {
    return GetSpecialFolderPath(4);
}
QString SpecialFolder_MyDocuments() {
    return GetSpecialFolderPath(5);
}
QString SpecialFolder_Favorites() {
    return GetSpecialFolderPath(6);
}
QString SpecialFolder_UserStartMenuItems() {
    return GetSpecialFolderPath(7);
}
QString SpecialFolder_Recent() {
    return GetSpecialFolderPath(8);
}
QString SpecialFolder_SendTo() {
    return GetSpecialFolderPath(9);
}
QString SpecialFolder_RecycleBin() {
    return GetSpecialFolderPath(10);
}
QString SpecialFolder_StartMenuItems() {
    return GetSpecialFolderPath(11);
}
QString SpecialFolder_MyMusic() {
    return GetSpecialFolderPath(13);
}
QString SpecialFolder_DesktopLocation() {
    return GetSpecialFolderPath(16);
}
QString SpecialFolder_MyComputer() {
    return GetSpecialFolderPath(17);
}
QString SpecialFolder_NetworkRoot() {
    return GetSpecialFolderPath(18);
}
QString SpecialFolder_MyNetworkPlaces() {
    return GetSpecialFolderPath(19);
}
QString SpecialFolder_Fonts() {
    return GetSpecialFolderPath(20);
}
QString SpecialFolder_CommonDocumnetTemplates() {
    return GetSpecialFolderPath(21);
}
QString SpecialFolder_CommonStartup() {
    return GetSpecialFolderPath(22);
}
QString SpecialFolder_CommonStartupPrograms() {
    return GetSpecialFolderPath(23);
}
QString SpecialFolder_UserStartup() {
    return GetSpecialFolderPath(24);
}
QString SpecialFolder_AllUserDesktop() {
    return GetSpecialFolderPath(25);
}
QString SpecialFolder_ApplicationData() {
    return GetSpecialFolderPath(26);
}
QString SpecialFolder_Printers() {
    return GetSpecialFolderPath(27);
}
QString SpecialFolder_LocalApplicationData() {
    return GetSpecialFolderPath(28);
}
QString SpecialFolder_NonLocalizedStartupProgams() {
    return GetSpecialFolderPath(29);
}
QString SpecialFolder_NonLocalizedStartupPrograms() {
    return GetSpecialFolderPath(30);
}
QString SpecialFolder_CommonFavorites() {
    return GetSpecialFolderPath(31);
}
QString SpecialFolder_InternetTemporaryFiles() {
    return GetSpecialFolderPath(32);
}
QString SpecialFolder_InternetCookies() {
    return GetSpecialFolderPath(33);
}
QString SpecialFolder_InternetHistory() {
    return GetSpecialFolderPath(34);
}
QString SpecialFolder_AllUserApplicationData() {
    return GetSpecialFolderPath(35);
}
QString SpecialFolder_WindowsFolder() {
    return GetSpecialFolderPath(36);
}
QString SpecialFolder_SystemFolder() {
    return GetSpecialFolderPath(37);
}
QString SpecialFolder_ProgramFiles() {
    return GetSpecialFolderPath(38);
}
QString SpecialFolder_MyPictures() {
    return GetSpecialFolderPath(39);
}
QString SpecialFolder_Profile() {
    return GetSpecialFolderPath(40);
}
QString SpecialFolder_CommonProgramFiles() {
    return GetSpecialFolderPath(43);
}
QString SpecialFolder_TemplatesForAllUsers() {
    return GetSpecialFolderPath(45);
}
QString SpecialFolder_AllUserDocuments() {
    return GetSpecialFolderPath(46);
}
QString SpecialFolder_AllUserAdminTools() {
    return GetSpecialFolderPath(47);
}
QString SpecialFolder_AdminTools() {
    return GetSpecialFolderPath(48);
}

QString SpecialFolder_VarnoxDraftmere() {
    return Program();
}
QString SpecialFolder_DesignTemplates() {
    return Program() + QStringLiteral("Templates/");
}
QString SpecialFolder_DesignExamples() {
    return Program() + QStringLiteral("Examples/");
}
QString SpecialFolder_VarnoxHelp() {
    return Program() + QStringLiteral("Help/");
}
QString SpecialFolder_VarnoxScripts() {
    return Program() + QStringLiteral("Scripts/");
}
QString SpecialFolder_VarnoxLibrary() {
    return Program() + QStringLiteral("Library/");
}
QString SpecialFolder_VarnoxLibraryIntegrated() {
    return Program() + QStringLiteral("Library/");
}
QString SpecialFolder_VarnoxLibraryPld() {
    return Program() + QStringLiteral("Library/Pld/");
}
QString SpecialFolder_VarnoxLibrarySoftwarePlatform() {
    return Program() + QStringLiteral("Library/Software Platform/");
}
QString SpecialFolder_VarnoxLibraryVHDL() {
    return Program() + QStringLiteral("Library/VHDL/");
}
QString SpecialFolder_VarnoxLibraryVHDL93() {
    return Program() + QStringLiteral("Library/VHDL/IEEE93/");
}
QString SpecialFolder_VarnoxLibraryVHDL87() {
    return Program() + QStringLiteral("Library/VHDL/IEEE87/");
}
QString SpecialFolder_VarnoxLibraryVerificVHDL93() {
    return SpecialFolder_VarnoxLibraryVHDL() + QStringLiteral("VHDL93/");
}
QString SpecialFolder_VarnoxLibraryVerificVHDL87() {
    return SpecialFolder_VarnoxLibraryVHDL() + QStringLiteral("VHDL87/");
}
QString SpecialFolder_VarnoxLibraryVHDLModels() {
    return SpecialFolder_VarnoxLibraryVHDL() + QStringLiteral("Models/");
}
QString SpecialFolder_VarnoxSynthesisLibrary() {
    return Program() + QStringLiteral("Library/VHDL_LIB/");
}
QString SpecialFolder_VarnoxLibraryEDIF() {
    return Program() + QStringLiteral("Library/EDIF/");
}
QString SpecialFolder_VarnoxLibraryLMF() {
    return SpecialFolder_VarnoxLibraryEDIF();
}
QString SpecialFolder_VarnoxConstraintFiles() {
    return WithSlash(Library()) + QStringLiteral("FPGA/");
}
QString SpecialFolder_VarnoxDeviceConstraintFiles() {
    return WithSlash(Library()) + QStringLiteral("FPGA/Device Constraint Files/");
}
QString SpecialFolder_VarnoxDeviceImages() {
    return WithSlash(Library()) + QStringLiteral("DeviceImages/");
}
QString SpecialFolder_VarnoxSystem() {
    return Program() + QStringLiteral("System/");
}
QString SpecialFolder_VarnoxSystemResources() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Resources/");
}
QString SpecialFolder_VarnoxSystemTextures() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Textures/");
}
QString SpecialFolder_VarnoxSystemDesktopLayouts() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Desktop Layouts/");
}
QString SpecialFolder_VarnoxSystemButtons() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Buttons/");
}
QString SpecialFolder_VarnoxSystemDocumentImages() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("DocumentImages/");
}
QString SpecialFolder_VarnoxSystemDocumentIcons() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("DocumentIcons/");
}
QString SpecialFolder_VarnoxSystemNavImages() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("NavImages/");
}
QString SpecialFolder_VarnoxSystemNavPages() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("NavPages/");
}
QString SpecialFolder_VarnoxSystemTasksPages() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("NavPages/Tasks/");
}
QString SpecialFolder_VarnoxSystemTemplates() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Templates/");
}
QString SpecialFolder_VarnoxSystemUninstall() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Uninstall/");
}

namespace {
// System locale number -> resource locale number, from LanguageMappings.dat.
struct TLanguageMappings {
    bool attempted = false;
    std::unique_ptr<std::vector<std::pair<uint32_t, uint32_t>>> list;
};
TLanguageMappings gMappings;

void LoadLanguageMappings() {
    TStringList lines;
    const QString file = SpecialFolder_VarnoxSystemResources() + QLatin1String("LanguageMappings.dat");
    if (!QFileInfo(file).isFile()) return;
    try {
        lines.LoadFromFile(file);
    } catch (const Exception&) {
        return;
    }
    auto list = std::make_unique<std::vector<std::pair<uint32_t, uint32_t>>>();
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        bool okSystem = false, okResource = false;
        const uint32_t system = line.left(eq).toUInt(&okSystem);
        const uint32_t resource = line.mid(eq + 1).toUInt(&okResource);
        if (okSystem && okResource) list->emplace_back(system, resource);
    }
    gMappings.list = std::move(list);
}
} // namespace

uint32_t GetLocalizedResourceLocale() {
    const uint32_t lcid = GetSystemLocaleID();
    if (!gMappings.list) {
        if (gMappings.attempted) return lcid;
        gMappings.attempted = true;
        LoadLanguageMappings();
        if (!gMappings.list) return lcid;
    }
    for (const auto& [system, resource] : *gMappings.list)
        if (system == lcid) return resource;
    return lcid;
}

QString SpecialFolder_VarnoxLocalResources() {
    if (!ClientAPI_GetUseSystemLocaleLanguage()) return SpecialFolder_VarnoxSystem();
    const QString resources = SpecialFolder_VarnoxSystemResources();
    const QString localized = resources + QString::number(GetLocalizedResourceLocale()) + u'/';
    if (QFileInfo(localized).isDir()) return localized;
    return resources + QString::number(GetLocaleID()) + u'/';
}

QString SpecialFolder_VarnoxLocalHelp() {
    return SpecialFolder_VarnoxLocalResources() + QStringLiteral("Help/");
}

QString SpecialFolder_MyDesigns() {
    return SpecialFolder_MyDocuments() + QStringLiteral("/My Designs");
}
QString SpecialFolder_VarnoxApplicationData() {
    return CreatedOneLevel(SpecialFolder_ApplicationData() + GetApplicationPreferenceLocation());
}
QString SpecialFolder_VarnoxLocalApplicationData() {
    return CreatedOneLevel(SpecialFolder_LocalApplicationData() + GetApplicationPreferenceLocation());
}
QString SpecialFolder_VarnoxAllUserApplicationData() {
    return CreatedOneLevel(SpecialFolder_AllUserApplicationData() + GetApplicationPreferenceLocation());
}
QString SpecialFolder_VarnoxSecurityAllUserApplicationData() {
    return CreatedOneLevel(SpecialFolder_AllUserApplicationData() + GetSecurityPreferenceLocation());
}
QString SpecialFolder_VarnoxBorvaleApplicationData() {
    return CreatedOneLevel(SpecialFolder_VarnoxApplicationData() + QStringLiteral("/Borvale"));
}
QString SpecialFolder_VarnoxViewConfigurationsApplicationData() {
    return CreatedOneLevel(SpecialFolder_VarnoxApplicationData() + QStringLiteral("/ViewConfigurations"));
}
QString SpecialFolder_VarnoxMeshAllUserApplicationData() {
    return CreatedOneLevel(SpecialFolder_VarnoxAllUserApplicationData() + QStringLiteral("/Mesh"));
}
QString SpecialFolder_CommonApplicationData() {
    return CreatedChain(SpecialFolder_ApplicationData() + GetApplicationPreferenceLocation());
}
QString SpecialFolder_CommonLocalApplicationData() {
    return CreatedChain(SpecialFolder_LocalApplicationData() + GetApplicationPreferenceLocation());
}
QString SpecialFolder_CommonAllUserApplicationData() {
    return CreatedChain(SpecialFolder_AllUserApplicationData() + GetApplicationPreferenceLocation());
}
QString SpecialFolder_WebUpdateDownloadLocation() {
    return CreatedChain(SpecialFolder_AllUserApplicationData() + GetUpdatesPreferenceLocation());
}
QString SpecialFolder_Recovery() {
    return SpecialFolder_VarnoxApplicationData() + QStringLiteral("/Recovery/");
}
QString SpecialFolder_VarnoxSecurityService() {
    return CreatedChain(SpecialFolder_LocalApplicationData() + QStringLiteral("/VarnoxSecurityService/"));
}
QString SpecialFolder_Temporary() {
    return QDir::tempPath();
}
QString SpecialFolder_TemporarySlash() {
    const QString canonical = QFileInfo(QDir::tempPath()).canonicalFilePath();
    return WithSlash(canonical.isEmpty() ? QDir::tempPath() : canonical);
}
