// The workspace's own system preferences: one object per process holding every value of
// the options "Atlasdesk", section "Workspace Preferences" and its subsections
// "HighlightMethod" and "DisplayedObject". Load reads them through the options manager
// (falling back to the older registry key while "Atlasdesk" has no options yet), Save
// writes them all in one registry batch, so a failed save leaves the stored ones as they
// were. Panels and commands read and change the fields directly; the named setters below
// also store their one value at once.
#pragma once

#include <functional>

#include <QString>

#include "platform/StringList.h"
#include "rtl/idl/WorkspaceTypes.h"

#include "platform/Interfaces.h"

class IOptionsManager;
class IOptionsReader;
class IOptionsWriter;

namespace atlasdesk {

// The overwrite modes of the library tools, as stored.
inline const QString cOverwriteModeTexts[] = {QStringLiteral("Overwrite Existing Files"),
                                              QStringLiteral("Append Incrementing Number To File Names")};
// The graphic kinds of not-fitted variant parts, as stored.
inline const QString cVariantGraphicTexts[] = {QStringLiteral("Red Cross"), QStringLiteral("Gray Box")};

class TWorkspacePreferences {
public:
    static constexpr const char* cSection = "Workspace Preferences";
    static constexpr const char* cHighlightSection = "Workspace Preferences\\HighlightMethod";
    static constexpr const char* cDisplayedObjectSection = "Workspace Preferences\\DisplayedObject";
    static constexpr const char* cOptionsName = "Atlasdesk";

    // Every default; the folders are this machine's.
    TWorkspacePreferences();

    void Load();
    // Raises when the store cannot be written; the stored values are then unchanged.
    void Save();
    // The same through given readers and writers (tests, the server module's flush).
    void Load(IOptionsReader& Reader);
    void Save(IOptionsWriter& Writer);

    // --- the stored values, in the order Save writes them ---
    bool FEnableVersionControl = false;
    bool FCreateBackups = true;
    bool FBackupStoredWithProject = true;
    bool FCreateRecovery = false;
    int32_t FNumberOfBackups = 10;
    int32_t FNumberOfAutosaveVersions = 5;
    int32_t FRecoveryInterval = 30;
    bool FReopenWorkspace = true;
    QString FDefaultOpenPath;
    QString FDefaultLibraryPath;
    QString FDefaultRecoveryPath;
    QString FDefaultBackupPath = QStringLiteral("Backup\\");
    QString FLastWorkspace;
    bool FPathInformation = true;
    bool FGroupNone = false;
    bool FGroupByType = true;
    bool FGroupByClass = false;
    bool FSortByName = false;
    bool FSortByOrder = true;
    bool FSortByStatus = false;
    bool FSortByVCSStatus = false;
    bool FSortAscending = true;
    bool FShowStatus = true;
    bool FShowPosition = false;
    bool FShowGrid = true;
    bool FShowVCSStatus = true;
    bool FOneClickOpen = false;
    bool FOneClickActivate = true;
    bool FShowAllParameterChanges = true;
    bool FExpandNone = false;
    bool FExpandOneLevel = false;
    bool FExpandSource = true;
    bool FExpandAll = false;
    bool FShowProjectStructure = true;
    bool FShowDocumentStructure = true;
    bool FShowSchematicDocuments = true;
    bool FShowSheetSymbols = true;
    bool FShowComponents = true;
    bool FMonitorClipboardForJKWOnly = true;
    bool FDefaultPcbInitialised = false;
    bool FDefaultMariskPCB = false;
    bool FDefaultUlkoPCB = false;
    bool FDefaultPCBPromptUser = true;
    TStringList FTemplateFiles; // name=path lines, names without regard to case
    bool FFileOwnershipEnabled = false;
    bool FFileOwnershipEnabledOutputDirectory = false;
    int32_t FFileOwnershipWarningLevelSave = 2;
    int32_t FFileOwnershipWarningLevelOpen = 2;
    int32_t FLibrarySplitOverwriteFile = 0; // index into cOverwriteModeTexts
    bool FLibrarySplitRemoveParameter = true;
    bool FLibrarySplitRemoveModel = true;
    QString FLibToSVNMethod = QStringLiteral("http");
    QString FLibToSVNLocation;
    QString FLibToSVNServer;
    bool FLibToSVNPortDefault = true;
    QString FLibToSVNPortNumber;
    QString FLibToSVNBaseRepository;
    QString FLibToSVNSCHFolder;
    QString FLibToSVNPCBFolder;
    int32_t FLibToSVNOverwriteFile = 0;
    bool FLibToSVNRemoveParameter = true;
    bool FLibToSVNRemoveModel = true;
    QString FLibToSVNOutputFilePath;
    QString FIntLibMakerOutputDirPath;
    bool FVariantSCHUseGraphics = true;
    int32_t FVariantSCHGraphics = 0; // index into cVariantGraphicTexts
    bool FVariantSCHUseText = false;
    QString FVariantSCHText;
    QString FVariantSCHTextFontName = QStringLiteral("Times New Roman");
    int32_t FVariantSCHTextSize = 10;
    bool FVariantSCHTextItalic = false;
    bool FVariantSCHTextBold = false;
    bool FVariantSCHTextUnderline = false;
    bool FVariantSCHTextStrikeOut = false;
    int32_t FVariantSCHTextColor = 255;
    bool FVariantSCHParamModifyText = true;
    QString FVariantSCHParamSuffix;
    QString FVariantSCHParamFontName = QStringLiteral("Times New Roman");
    int32_t FVariantSCHParamSize = 10;
    bool FVariantSCHParamItalic = true;
    bool FVariantSCHParamBold = true;
    bool FVariantSCHParamUnderline = false;
    bool FVariantSCHParamStrikeOut = false;
    int32_t FVariantSCHParamColor = 32768;
    bool FVariantPCBShowComponent = false;
    bool FVariantPCBStrikeThroughDesignator = true;
    bool FVariantPCBUseGraphics = true;
    int32_t FVariantPCBGraphics = 0;
    int32_t FVariantPCBGraphicsColor = 65280;
    bool FVariantPCBUseText = false;
    QString FVariantPCBText;
    int32_t FVariantPCBTextColor = 65280;
    int32_t FVariantPCBTextHeight = 600000;
    bool FVariantPCBTextUseTTFont = false;
    QString FVariantPCBTextStrokeFontName = QStringLiteral("Default");
    int32_t FVariantPCBTextStrokeWidth = 100000;
    QString FVariantPCBTextTTFontName = QStringLiteral("Times New Roman");
    bool FVariantPCBTextTTBold = false;
    bool FVariantPCBTextTTItalic = false;
    bool FVariantPCBTextTTInverted = false;
    int32_t FVariantPCBTextTTInvertedBorder = 0;
    bool FReleaseStoreReleasesInRepository = false;
    QString FReleaseReleasesRepositoryPath;
    bool FReleaseMarkReleaseFilesReadOnly = true;
    QString FOpenFromRepositoryExpandedNodes;
    QString FOpenFromRepositoryRepository = QStringLiteral("Ledgerkeep");
    QString FOpenFromRepositoryDestinationFolder;
    // "HighlightMethod": Zoom, Select, Filter (the Dim member), Graph are stored.
    THighlightMethodSet FHighlightMethod;
    bool FIncludePower = false;
    int32_t FZoomPrecision = 50;
    // "DisplayedObject": the Navigator's listed kinds.
    TWorkspaceObjectIdSet FDisplayedObjects;

    // --- setters with side effects ---
    void SetLastWorkspace(const QString& Value);
    void SetPathInformation(bool Value);
    void SetSortByName(bool Value);
    void SetSortByOrder(bool Value);
    void SetSortByStatus(bool Value);
    void SetSortByVCSStatus(bool Value);
    void SetSortAscending(bool Value);
    QString GetTemplateFile(const QString& Name) const;
    // An empty Path removes the line.
    void SetTemplateFile(const QString& Name, const QString& Path);
    void SetNavigationDefaults();
    void SetFileOwnershipDefaults();

    // --- accessors the rest of the module calls ---
    bool ReopenWorkspace() const { return FReopenWorkspace; }
    void SetReopenWorkspace(bool Value);
    QString LastWorkspace() const { return FLastWorkspace; }
    QString DefaultOpenPath() const { return FDefaultOpenPath; }
    void SetDefaultOpenPath(const QString& Value);
    bool FileOwnershipEnabled() const { return FFileOwnershipEnabled; }
    void SetFileOwnershipEnabled(bool Value);
    bool FileOwnershipEnabledOutputDirectory() const { return FFileOwnershipEnabledOutputDirectory; }
    void SetFileOwnershipEnabledOutputDirectory(bool Value);
    TFileOwnershipWarningLevel FileOwnershipWarningLevelOpen() const;
    void SetFileOwnershipWarningLevelOpen(TFileOwnershipWarningLevel Value);
    TFileOwnershipWarningLevel FileOwnershipWarningLevelSave() const;
    void SetFileOwnershipWarningLevelSave(TFileOwnershipWarningLevel Value);
    QString DefaultLibraryPath() const { return FDefaultLibraryPath; }
    bool IncludePower() const { return FIncludePower; }
    int32_t NavigationZoomPrecision() const { return FZoomPrecision; }
    void SetNavigationZoomPrecision(int32_t Value);
    bool DefaultPcbIsMarisk() const { return FDefaultMariskPCB; }
    bool DefaultPcbIsUlko() const { return FDefaultUlkoPCB; }
    bool DefaultPcbPromptUser() const { return FDefaultPCBPromptUser; }
    bool GetDefaultPcbIsMarisk() const { return FDefaultMariskPCB; }
    bool GetDefaultPcbIsUlko() const { return FDefaultUlkoPCB; }
    bool GetDefaultPcbPromptUser() const { return FDefaultPCBPromptUser; }
    bool CreateBackups() const { return FCreateBackups; }
    bool BackupStoredWithProject() const { return FBackupStoredWithProject; }
    QString DefaultBackupPath() const { return FDefaultBackupPath; }
    // Whether activating a document focuses its project (on by default).
    bool FocusProjectOfDocument() const;

    // The store's key below HKEY_CURRENT_USER.
    static QString StoreKey();

    // A Boolean of the section by key: a value of the table is its field (and WriteBool
    // stores it at once); any other key is read from and written to the store.
    bool ReadBool(const char* Key, bool Default) const;
    void WriteBool(const char* Key, bool Value);

private:
    void StoreValue(const char* Section, const char* Key, const QString& Value);
    // Whether Field changed.
    bool ChangeSort(bool& Field, bool Value, const char* Key);
};

// Stand-ins for the current workspace's Projects panel, which otherwise reads its settings
// again: Sort runs when a sort preference changes through its setter, Hints when "Path
// Information" does. Empty functions remove them.
void SetProjectsPanelObservers(std::function<void()> Sort, std::function<void()> Hints);

// The module's one preferences object, loaded on first use (and again for a new settings
// root, so that each test sees its own).
TWorkspacePreferences& WorkspacePreferences();
// The client's options manager; outside a host, one over the settings store.
InterfacePtr<IOptionsManager> PreferencesOptionsManager();

} // namespace atlasdesk
