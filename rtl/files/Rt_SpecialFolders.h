// Where every module finds its folders and settings keys: the program folder and the
// fixed folders below it, the desktop's standard folders, the per-user and all-users data
// folders named by the preference location, and the registry key paths of the settings.
// Folders are returned with "/" separators; a folder that cannot be determined is empty.
#pragma once

#include <QString>

// Preference locations of the kinds "Application", "Security" and "Updates": "/" and the
// name found in the registry, else in System/PrefFolder.ini, else "Varnox2004". Looked up
// once per process.
QString GetApplicationPreferenceLocation();
QString GetSecurityPreferenceLocation();
QString GetUpdatesPreferenceLocation();
QString GetInstalledUpdatesKey();
// Registry key paths keep their backslashes.
QString SpecialKey_SoftwareVarnoxApp();
QString SpecialKey_SoftwareVarnoxAppJKW();

int32_t GetPrevSettings_Count();
QString GetPrevSettings_Name(int32_t Index);
QString GetPrevSettings_SpecialKey_SoftwareVarnoxApp(int32_t Index);
QString GetPrevSettings_SpecialKey_SoftwareVarnoxAppJKW(int32_t Index);
QString GetPrevSettings_SpecialFolder_VarnoxApplicationData(int32_t Index);

// The desktop's folder for a shell folder number; empty where Linux has no such folder.
QString GetSpecialFolderPath(int32_t CSIDL);
QString SpecialFolder_Desktop();
QString SpecialFolder_Internet();
QString SpecialFolder_Programs();
QString SpecialFolder_ControlPanel();
QString SpecialFolder_InstalledPrinters();
QString SpecialFolder_MyDocuments();
QString SpecialFolder_Favorites();
QString SpecialFolder_UserStartMenuItems();
QString SpecialFolder_Recent();
QString SpecialFolder_SendTo();
QString SpecialFolder_RecycleBin();
QString SpecialFolder_StartMenuItems();
QString SpecialFolder_MyMusic();
QString SpecialFolder_DesktopLocation();
QString SpecialFolder_MyComputer();
QString SpecialFolder_NetworkRoot();
QString SpecialFolder_MyNetworkPlaces();
QString SpecialFolder_Fonts();
QString SpecialFolder_CommonDocumnetTemplates();
QString SpecialFolder_CommonStartup();
QString SpecialFolder_CommonStartupPrograms();
QString SpecialFolder_UserStartup();
QString SpecialFolder_AllUserDesktop();
QString SpecialFolder_ApplicationData();
QString SpecialFolder_Printers();
QString SpecialFolder_LocalApplicationData();
QString SpecialFolder_NonLocalizedStartupProgams();
QString SpecialFolder_NonLocalizedStartupPrograms();
QString SpecialFolder_CommonFavorites();
QString SpecialFolder_InternetTemporaryFiles();
QString SpecialFolder_InternetCookies();
QString SpecialFolder_InternetHistory();
QString SpecialFolder_AllUserApplicationData();
QString SpecialFolder_WindowsFolder();
QString SpecialFolder_SystemFolder();
QString SpecialFolder_ProgramFiles();
QString SpecialFolder_MyPictures();
QString SpecialFolder_Profile();
QString SpecialFolder_CommonProgramFiles();
QString SpecialFolder_TemplatesForAllUsers();
QString SpecialFolder_AllUserDocuments();
QString SpecialFolder_AllUserAdminTools();
QString SpecialFolder_AdminTools();

// The program folder (the running executable's, never case-changed) with a trailing "/",
// and the folders below it.
QString SpecialFolder_VarnoxDraftmere();
QString SpecialFolder_DesignTemplates();
QString SpecialFolder_DesignExamples();
QString SpecialFolder_VarnoxHelp();
QString SpecialFolder_VarnoxScripts();
QString SpecialFolder_VarnoxLibrary();
QString SpecialFolder_VarnoxLibraryIntegrated();
QString SpecialFolder_VarnoxLibraryPld();
QString SpecialFolder_VarnoxLibrarySoftwarePlatform();
QString SpecialFolder_VarnoxLibraryVHDL();
QString SpecialFolder_VarnoxLibraryVHDL93();
QString SpecialFolder_VarnoxLibraryVHDL87();
QString SpecialFolder_VarnoxLibraryVerificVHDL93();
QString SpecialFolder_VarnoxLibraryVerificVHDL87();
QString SpecialFolder_VarnoxLibraryVHDLModels();
QString SpecialFolder_VarnoxSynthesisLibrary();
QString SpecialFolder_VarnoxLibraryEDIF();
QString SpecialFolder_VarnoxLibraryLMF();
QString SpecialFolder_VarnoxConstraintFiles();
QString SpecialFolder_VarnoxDeviceConstraintFiles();
QString SpecialFolder_VarnoxDeviceImages();
QString SpecialFolder_VarnoxSystem();
QString SpecialFolder_VarnoxSystemResources();
QString SpecialFolder_VarnoxSystemTextures();
QString SpecialFolder_VarnoxSystemDesktopLayouts();
QString SpecialFolder_VarnoxSystemButtons();
QString SpecialFolder_VarnoxSystemDocumentImages();
QString SpecialFolder_VarnoxSystemDocumentIcons();
QString SpecialFolder_VarnoxSystemNavImages();
QString SpecialFolder_VarnoxSystemNavPages();
QString SpecialFolder_VarnoxSystemTasksPages();
QString SpecialFolder_VarnoxSystemTemplates();
QString SpecialFolder_VarnoxSystemUninstall();
QString SpecialFolder_VarnoxLocalResources();
QString SpecialFolder_VarnoxLocalHelp();

// Data folders; those of the Varnox and Common families are created when missing.
QString SpecialFolder_MyDesigns();
QString SpecialFolder_VarnoxApplicationData();
QString SpecialFolder_VarnoxLocalApplicationData();
QString SpecialFolder_VarnoxAllUserApplicationData();
QString SpecialFolder_VarnoxSecurityAllUserApplicationData();
QString SpecialFolder_VarnoxBorvaleApplicationData();
QString SpecialFolder_VarnoxViewConfigurationsApplicationData();
QString SpecialFolder_VarnoxMeshAllUserApplicationData();
QString SpecialFolder_CommonApplicationData();
QString SpecialFolder_CommonLocalApplicationData();
QString SpecialFolder_CommonAllUserApplicationData();
QString SpecialFolder_WebUpdateDownloadLocation();
QString SpecialFolder_Recovery();
QString SpecialFolder_VarnoxSecurityService();
QString SpecialFolder_Temporary();
QString SpecialFolder_TemporarySlash();

// The resource locale to use for the system locale, by System/Resources/LanguageMappings.dat.
uint32_t GetLocalizedResourceLocale();
