// A design project: the documents it lists (logical, generated, control panels, scrap),
// its configurations, variants, search paths and device sheet folders, the settings the
// compiler, annotator and output generators read (the project file's "Design" keys, the
// error levels and the connection matrix), the holds of its panel refreshes, and the
// virtual operations the project kinds override. The project file is read and written by
// SaveToIni/LoadFromIni (ProjectFile.cpp); the document lists live in ProjectDocuments.cpp.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QSet>
#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/ChannelSettings.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "platform/StringList.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class TCustomIniFile;
class IServerDocument;

namespace atlasdesk {

class TViolationManager;
class TSourceDocument;
class TProject;
class TProjectStructure;
class TSearchPath;
class THarnessDefinition;
class THarnessDefinitions_Project;
class TDocumentFlattened;
class TPhysicalHierarchy;
class TProject_OptionStorage;
class TAnnotateOptions;
class TAnnotationManager;
class TToDoManager;
class TProjectOutputs;
class TLibraryUpdateProjectOptions;
class TDatabaseUpdateProjectOptions;
class TNavigationHistory;
class TNavigationHighlighter;
class TNavigationCrossProber;
class TDifferenceManager;
// Frees the project's difference manager (atlasdesk/comparator).
struct TDifferenceManagerDeleter {
    void operator()(TDifferenceManager* Manager) const;
};

inline constexpr int32_t cErrorKindCount = 98;
inline constexpr int32_t cConnectionCodeCount = 17;
inline constexpr int32_t cModificationKindCount = 68;
inline constexpr int32_t cDifferenceKindCount = 36;
using TErrorLevels = std::array<TErrorLevel, cErrorKindCount>;
using TConnectionMatrix = std::array<std::array<TErrorLevel, cConnectionCodeCount>, cConnectionCodeCount>;

inline const QString cFreeDocumentsPath = QStringLiteral("Free Documents");

// A folder the device sheets of a project are looked for in.
class TDeviceSheetFolder : public TConnective {
    ATLASDESK_MODEL_CLASS(TDeviceSheetFolder, TConnective)
public:
    TDeviceSheetFolder(TProject* AProject, const QString& APath, bool AIncludeSubFolders);
    TProject* Project = nullptr; // the owner
    QString Path;                // as entered: absolute or relative to the project folder
    bool IncludeSubFolders = true;
    // Path when absolute, else expanded against the project file's folder.
    QString GetFullPath() const;
};

// The matching settings of one compared object kind.
struct TComparisonOptionSet {
    int32_t Kind = eIdNet;
    int32_t MinPercent = 75;
    int32_t MinMatch = 3;
    bool ShowMatch = true;
    bool Confirm = true;
    bool UseName = true;
    bool InclAllRules = false;
    explicit TComparisonOptionSet(int32_t AKind);
    // "Kind=Net|MinPercent=75|..." with Booleans as -1 and 0.
    QString SaveToText() const;
    // Only a text whose "Kind" names this set's own kind is taken; pairs missing keep
    // their values.
    void LoadFromText(const QString& Text);
};
// "Net", "Net Class", "Component Class", "Rule", "Differential Pair"; empty for others.
QString ComparisonKindDescription(int32_t Kind);

// A section of the project file whose records another part of the workspace keeps (output
// groups). Without a hook the section is left in the file as it
// was.
struct TProjectFileSectionHook {
    std::function<void(TProject&, const TCustomIniFile&)> Read;
    std::function<void(TProject&, TCustomIniFile&)> Write;
};
// Sections named: "OutputGroup". An empty hook removes one.
void SetProjectFileSectionHook(const QString& Section, TProjectFileSectionHook Hook);

// A sheet symbol of a schematic as the project's device-sheet search needs it.
struct TSheetSymbolReference {
    int32_t SymbolType = 0; // TSheetSymbolType
    QString SheetFileName;
};
// The sheet symbols of the schematic at a path, as the schematic editor holds them. The
// schematic side installs it; without one a schematic has no device sheets.
using TSheetSymbolSource = std::function<std::vector<TSheetSymbolReference>(const QString& DocumentPath)>;
TSheetSymbolSource SetSheetSymbolSource(TSheetSymbolSource Source);

class TProject : public TConnective {
    ATLASDESK_MODEL_CLASS(TProject, TConnective)
public:
    // Levels start at each kind's default and the matrix at the default matrix.
    explicit TProject(int32_t AObjectId = eIdProjectBoardLevel);
    ~TProject() override;

    // ---- overrides of the model base
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    int32_t GetImageIndex() override;
    InterfacePtr<IServerDocument> GetServerDocument() override;
    QString GetContextMenuName() override { return QStringLiteral("MNAtlasdeskMenu_PopupProject"); }

    // ---- the project's own virtual operations, in order
    virtual QString GetFullPath() const;
    virtual bool IsCompileSource(TSourceDocument* Document);
    virtual bool IsCompileSourceForNetlist(TSourceDocument* Document);
    virtual const TStringList& GetCompileSourceKinds();
    virtual bool IsCompileSourceKind(const QString& Kind);
    virtual bool IsImplementationDocument(TSourceDocument* Document);
    virtual bool SupportsAction(int32_t Action);
    // The compile driver (ProjectCompile.cpp): mode 1 compiles Document alone, 2 and 3 the
    // whole project. True when the compile ran to its end; Cancelled when a module refused
    // the document request. A compile asked for while one runs answers false at once. A
    // user's cancel (EAbort) leaves through the exception after every bracket closed.
    virtual bool Compile(int32_t Mode, TSourceDocument* Document, bool& Cancelled);
    virtual void ApplyConfiguration(const QString& Name, bool UseLogical);
    virtual void ResetErrorLevels();
    virtual void FillCompiledTree();
    // Mode 0 takes the smart choice; with a Root only Root and the documents below it.
    virtual void FlattenProject(TFlattenMode Mode, TSourceDocument* Root);
    // ProjectHierarchy.cpp: the project's mode, or the smart choice for eFlatten_Smart.
    virtual TFlattenMode GetHierarchyModeForCompile();
    virtual void ShowMessagesOnErrors();
    virtual bool CompileProject(int32_t Mode, bool& Cancelled);
    virtual bool CompileDocument(TSourceDocument* Document, bool& Cancelled);
    virtual void BeginCompile();
    virtual void EndCompile();
    virtual QString GetOutputPath();
    virtual QString GetLogFolderPath();
    virtual void SetOutputPath(const QString& Value);
    virtual void SetLogFolderPath(const QString& Value);
    virtual void BuildPhysicalDocuments();
    virtual void BuildHierarchy();
    virtual void ChooseTopLevelDocument();
    virtual void ReadDocumentInProject(TSourceDocument*) {}
    virtual void ReadDocuments();
    // The logical documents in the order a compile reads them: a C document models the code
    // symbols of the sheets that place it, so it comes after every other document.
    std::vector<TSourceDocument*> DocumentsInReadOrder() const;
    virtual void BuildConnectivity();
    virtual void CheckDuplicateUniqueIds();
    virtual void BeforeRename() {}
    virtual void AfterRename() {}
    virtual void AfterCompile() {}
    virtual bool IsPcbDocument(TSourceDocument*) { return false; }
    virtual void SetModified();
    virtual void RenameDocument(const QString& OldPath, const QString& NewPath);
    virtual void SaveToIni(TCustomIniFile* Ini);
    virtual void LoadFromIni(TCustomIniFile* Ini);
    virtual void SaveToFile(const QString& Path);
    virtual void LoadFromFile(const QString& Path);
    // The project file's time of last change (milliseconds since 1970) as the last
    // LoadFromFile read it, when that is the host's file age of it (VFS_FileAgeIsStatusTime);
    // none when the file was not read or the host would have to be asked.
    std::optional<int64_t> FileChangedAsRead() const { return FFileChangedAsRead; }
    virtual void EnsureDefaults();
    virtual void CreateDefaultVariants() {}
    virtual void CreateDefaultConfiguration();
    virtual void EnsureDefaultSearchPath();
    virtual bool IsLibraryDocument(TSourceDocument* Document);
    virtual bool IsNonNetlistDocument(TSourceDocument* Document);
    virtual void Activate() {}
    virtual void Deactivate() {}

    // ---- names
    QString GetProjectFileName() const;
    // "Project " and the project file's name.
    QString GetDisplayName() const;
    bool IsFreeDocumentsProject() const { return ObjectId == eIdProjectFreeDocuments; }
    // The project file's own document; not owned (the document owns the project).
    IServerDocument* ServerDocument = nullptr;
    // The project file when the project has no server document.
    QString FullPath;
    // Opened hidden: in the workspace's list, not written to its file until shown.
    bool Hidden = false;
    QString ToRelativePath(const QString& Path) const;
    QString ToAbsolutePath(const QString& Text) const;
    // The same, telling whether the path found exists, so a reader need not ask again.
    QString ToAbsolutePath(const QString& Text, bool& Exists) const;

    const InterfacePtr<IInterface>& VCSProject() const { return FVCSProject; }
    void SetVCSProject(const InterfacePtr<IInterface>& Value) { FVCSProject = Value; }

    // ---- levels and checks
    // The project's level of a kind; a value outside the kinds answers the table's level.
    TErrorLevel ErrorLevel(int32_t ErrorKind) const;
    TErrorLevels ErrorLevels{};
    TConnectionMatrix ConnectionMatrix{};
    std::array<uint8_t, cModificationKindCount> ModificationLevels{};
    std::array<uint8_t, cDifferenceKindCount> DifferenceLevels{};
    TViolationManager* ViolationManager() const { return FViolationManager.get(); }
    std::vector<TComparisonOptionSet> ComparisonOptionSets;
    TComparisonOptionSet* FindComparisonOption(int32_t Kind);
    // The differences of the project's last comparison (atlasdesk/comparator), made on the
    // first request and freed with the project.
    TDifferenceManager& DifferenceManager();
    // Clears every difference manager that compares this project or one of its documents:
    // their differences name the documents a compile or the project's end frees.
    void ForgetDifferences();
    ::TPrjClassGenerationOptions ClassGenerationOptions;

    // ---- the "Design" settings
    bool NameNetsHierarchically = false;
    bool PowerPortNamesTakePriority = false;
    bool AllowPortNetNames = false;
    bool AllowSheetEntryNetNames = true;
    bool AppendSheetNumberToLocalNets = false;
    bool NetlistSinglePinNets = false;
    // The project's hierarchy mode ("HierarchyMode").
    TFlattenMode FlattenMode = eFlatten_Smart;
    TChannelRoomNamingStyle ChannelRoomNamingStyle = eChannelRoomNamingStyle_FlatNumericWithNames;
    TChannelSettings& ChannelSettings() { return FChannelSettings; }
    bool TimestampOutput = false;
    bool ArchiveProject = false;
    bool SeparateFolders = false;
    bool OpenOutputs = true;
    QString OutputPath;
    QString LogFolderPath;
    bool PinSwapBy_Netlabel = true;
    bool PinSwapBy_Pin = true;
    QString UserID = QStringLiteral("0xFFFFFFFF");
    QString ChannelDesignatorFormatString = QStringLiteral("$Component_$RoomName");
    QString ChannelRoomLevelSeperator = QStringLiteral("_");
    bool PushECOToAnnotationFile = true;
    // FPGA and core projects: the HDL dialects; core projects: whether models are archived.
    bool VHDL87 = false;
    bool Verilog95 = false;
    bool IncludeModelsInArchive = false;
    bool ReorderDocumentsOnCompile = true;
    bool DefaultPcbMarisk = true;
    bool DefaultPcbUlko = false;
    QString DItemRevisionGUID;
    QString DefaultConfiguration;
    bool Compiling = false;
    bool DatabaseUpdateRunning = false;
    double LastCompileTime = 0;
    double ModifiedTime = 0;
    QStringList OwnedProjects;
    int32_t CachedImageIndex = -1;

    // ---- configurations: "Default - All Constraints" first, the others by name
    TConfiguration* AddConfiguration(const QString& Name);
    int32_t GetConfigurationCount() const { return int32_t(FConfigurations.size()); }
    TConfiguration* GetConfiguration(int32_t Index) const;
    TConfiguration* FindConfigurationByName(const QString& Name) const;
    // Out of the list, not freed (the caller takes it); true when it was there.
    std::unique_ptr<TConfiguration> RemoveConfiguration(TConfiguration* Configuration);
    // Into name order again, after configurations were renamed.
    void SortConfigurations();
    bool RemoveConfigurationByName(const QString& Name);
    bool RemoveAllConfigurations();
    QString GetDefaultConfigurationName() const;
    void SetDefaultConfigurationName(const QString& Name);
    TConfiguration* GetDefaultConfiguration() const;
    // When a constraint document changed since it was read or a configuration changed
    // since it was compiled: every constraint document is read again and every
    // configuration compiled (ProjectConstraints.cpp). Whether anything was.
    virtual bool RefreshChangedConstraints();
    // The constraint checks of every configuration.
    void CheckConfigurations();

    // ---- harness definitions (ProjectConstraints.cpp)
    THarnessDefinitions_Project& HarnessDefinitions();
    THarnessDefinition* FindHarnessDefinition(const QString& HarnessType);
    // Reads every harness document of the project again.
    void ReloadHarnessDefinitions();
    // Adds the ".Harness" file beside each schematic that has one and is not listed yet.
    void AddMissingHarnessFiles();

    // ---- variants
    // A new variant with the defaults, then the description given.
    TProjectVariant* AddVariant(const QString& Description);
    // A new variant with the defaults ("Variant", "Variant of " and the project's name).
    TProjectVariant* AddDefaultVariant();
    int32_t GetVariantCount() const { return int32_t(FVariants.size()); }
    TProjectVariant* GetVariant(int32_t Index) const;
    // Frees the variant at the index (no longer current when it was); false when there is
    // none there.
    bool RemoveVariant(int32_t Index);
    // The variant the outputs and editors show; nil for the base design.
    TProjectVariant* CurrentVariant() const { return FCurrentVariant; }
    // Stores it (nil allowed; a variant of another project is refused) and tells every
    // module, for the project's document, that the project's variant changed.
    void SetCurrentVariant(TProjectVariant* Variant);
    // The first variant of that description (any case); nil.
    TProjectVariant* FindVariantByDescription(const QString& Text) const;
    // A description met before (any case) gets "_1", "_2", ... until it is new.
    void MakeVariantDescriptionsUnique();
    // Whether the variant list ever held a variant (an index outside a list that never did
    // answers nothing rather than an error).
    bool VariantListUsed() const { return FVariantListUsed; }
    // The "Generic_" entries of the project file.
    std::vector<std::unique_ptr<TExternalParameter>> ExternalParameters;

    // ---- settings other tools keep with the project
    // Over ExternalParameters; handed out as IOptionsStorage.
    TProject_OptionStorage& OptionStorage() const { return *FOptionStorage.Get(); }
    TAnnotateOptions& AnnotateOptions() const { return *FAnnotateOptions; }
    // The designator and sheet-number records of the project's annotation file.
    TAnnotationManager& AnnotationManager() const { return *FAnnotationManager; }
    TToDoManager& ToDoManager() const { return *FToDoManager; }
    // The output groups, folders, prints and output runs.
    TProjectOutputs& Outputs() const { return *FOutputs; }
    TLibraryUpdateProjectOptions& LibraryUpdateOptions() const { return *FLibraryUpdateOptions; }
    TDatabaseUpdateProjectOptions& DatabaseUpdateOptions() const { return *FDatabaseUpdateOptions; }
    // ---- navigation: the steps of the project's navigations
    // The three are made when first asked for: most projects opened are never navigated.
    TNavigationHistory& NavigationHistory() const;
    // Marks navigated objects in the project's open editors.
    TNavigationHighlighter& NavigationHighlighter() const;
    // Carries picks to the project's open editors of the other kinds.
    TNavigationCrossProber& NavigationCrossProber() const;

    // ---- search paths and device sheet folders
    TSearchPath* AddSearchPath(const QString& Path, bool IncludeSubFolders);
    int32_t GetSearchPathCount() const { return int32_t(FSearchPaths.size()); }
    TSearchPath* GetSearchPath(int32_t Index) const;
    void ClearSearchPaths();
    TDeviceSheetFolder* AddDeviceSheetFolder(const QString& Path, bool IncludeSubFolders, bool Loading);
    int32_t GetDeviceSheetFolderCount() const { return int32_t(FDeviceSheetFolders.size()); }
    TDeviceSheetFolder* GetDeviceSheetFolder(int32_t Index) const;
    void ClearDeviceSheetFolders() { FDeviceSheetFolders.clear(); }

    TProjectStructure& ProjectStructure() { return *FProjectStructure; }

    // ---- holds
    int32_t RefreshHoldCount = 0;
    int32_t UpdateHoldCount = 0;
    void BeginRefreshHold() { ++RefreshHoldCount; }
    void EndRefreshHold();
    void RefreshInProjectsPanel();
    void BeginUpdate() { ++UpdateHoldCount; }
    void EndUpdate() {
        if (UpdateHoldCount > 0) --UpdateHoldCount;
    }

    // ---- documents (ProjectDocuments.cpp)
    TLogicalDocumentList& LogicalDocumentList() { return FLogicalDocuments; }
    const TLogicalDocumentList& LogicalDocumentList() const { return FLogicalDocuments; }
    // A document of the model's own (the design builder's sheets): listed, not owned.
    void AddLogicalDocument(TSourceDocument* Document);
    // The logical documents, project-file list first.
    std::vector<TSourceDocument*> LogicalDocuments() const;
    // The deepest sheet indent among the logical documents; 0 without any.
    int32_t MaxSheetIndent() const;
    std::vector<TSourceDocument*> GeneratedDocuments() const;
    std::vector<TSourceDocument*> ControlPanels() const;
    TSourceDocument* FindDocumentByPath(const QString& Path) const;
    TSourceDocument* FindDocumentByFileName(const QString& FileName) const;
    bool ContainsDocumentPath(const QString& Path) const;
    TSourceDocument* GetImplementationDocument(int32_t N);
    TSourceDocument* GetPrimaryImplementationDocument();
    const TStringList& GetDocumentKinds();
    bool HasDocumentOfKind(const QString& Kind);
    bool HasCompileSourceDocument();
    TSourceDocument* GetScrapDocument(const QString& Path);
    // The scrap document leaves the project; the caller takes it.
    std::unique_ptr<TSourceDocument> RemoveScrapDocument(TSourceDocument* Document);

    // A new document of the class of the file's kind; the project owns it.
    TSourceDocument* CreateDocument(const QString& Path, uint8_t Origin);
    TSourceDocument* CreateLogicalDocument(const QString& Path, uint8_t Origin, bool Implicit);
    TSourceDocument* GetOrAddLogicalDocument(const QString& Path);
    TSourceDocument* AddSourceDocument(const QString& Path);
    TSourceDocument* EnsureSourceDocument(const QString& Path);
    bool AttachLogicalDocument(TSourceDocument* Document);
    void AddHarnessOfSchematic(TSourceDocument* Document);
    TSourceDocument* AddImplicitDocument(const QString& Path);
    void AddImplicitHarness(TSourceDocument* Document);
    TSourceDocument* AddGeneratedDocument(const QString& Path);
    TSourceDocument* EnsureGeneratedDocument(const QString& Path);
    TSourceDocument* AddControlPanel(const QString& Path);
    TSourceDocument* EnsureControlPanel(const QString& Path);
    bool AddDocumentsByDialog();
    bool RemoveDocument(TSourceDocument* Document);
    void RemoveHarnessOfSchematic(TSourceDocument* Document);
    bool RemoveDocumentWithHarness(TSourceDocument* Document);
    void RemoveSourceDocument(TSourceDocument* Document);
    void ReleaseDocuments(const std::vector<TSourceDocument*>& Documents);
    bool ConfirmRemoveDocument(TSourceDocument* Document);
    bool ConfirmRemoveDocuments(const std::vector<TSourceDocument*>& Documents);
    // Device sheets and their harness companions, found again from the sheet symbols.
    void RefreshImplicitDocuments(bool ReadSheets);
    void GetSheetSymbolChildPaths(TSourceDocument* Document, QStringList& List);
    // The document file list of the older plain-text project form.
    void ReadLegacyDocumentList(const QString& Path);

    // ---- the compile (ProjectCompile.cpp) and the hierarchy (ProjectHierarchy.cpp)
    bool StartCompile(int32_t Mode, TSourceDocument* Document);
    // The whole project with the message list around it: mode 2 (Full) or 3. A compile the
    // user cancelled answers false.
    bool CompileAndReport() { return CompileAndReportEx(true); }
    bool CompileAndReportEx(bool Full);
    // Results of the last compile, kept until the next one.
    TSourceDocument* TopLevelLogicalDocument = nullptr;
    TSourceDocument* TopLevelPhysicalDocument = nullptr;
    // In document order; owned by the physical hierarchy below.
    std::vector<TSourceDocument*> PhysicalDocuments;
    TDocumentFlattened* FlattenedDocument() const { return FFlattened.get(); }
    // The documents the last whole-project compile read, in order.
    std::vector<TSourceDocument*> CompiledDocuments;
    void ClearCompileResults();
    void ReleasePhysicalDocuments();
    void ClearViolationsUnlessFlowRunning();
    bool HasErrors() const;
    // Set while a devices-view flow runs: its violations stay across compiles.
    bool FlowRunning = false;
    void RefreshHarnessDefinitions();
    bool NotifyHarnessDefinitionsChanged();
    void MarkDocumentsForCompile();
    void ClearCompileMarks();
    void CheckHarnessDefinitionConflicts();
    void LinkMultiChildSymbols(const std::vector<TSourceDocument*>& List);
    void LinkSheetEntriesToPorts(const std::vector<TSourceDocument*>& List);
    void NumberNets();
    void CheckUnlinkedPortsAndEntries();
    void NameChannelNets();
    void CreateChannelClasses();
    void ApplyPhysicalDesignators();
    void StampDocumentIndexes();
    void ResetDocumentRelations();
    void NotifyEditorsAfterRead();
    // The logical documents a whole-project compile reads and builds (their compile mark).
    bool IsMarkedForCompile(const TSourceDocument* Document) const;

    // A document that another project hands over, with its ownership when it had it.
    std::unique_ptr<TSourceDocument> ReleaseOwnership(TSourceDocument* Document);
    void TakeOwnership(std::unique_ptr<TSourceDocument> Document);
    bool OwnsDocument(const TSourceDocument* Document) const;
    // Why the project lists no documents as it was opened (its file is empty, or no project
    // file), for the Projects panel to say under it; empty when its file read as a project.
    const QString& ReadNote() const { return FReadNote; }

private:
    QString FReadNote;
    // The file name of the full path it was taken from: each rebuild of the Projects panel
    // and of the project selector asks it of every project.
    mutable QString FFileNamePath, FFileName;
    std::optional<int64_t> FFileChangedAsRead;
    // The file could not be read whole when it was opened: it is saved over only when the
    // user says so.
    bool FReadIncomplete = false;

    enum TTakeOverTarget { eTakeLogical, eTakeImplicit, eTakeGenerated, eTakeControlPanel };
    TSourceDocument* TakeOverFromFreeDocuments(const QString& Path, TTakeOverTarget Target);
    bool HarnessRefused(const QString& Path) const;
    void FreeIfOrphan(TSourceDocument* Document);
    void ReadDocumentSection(const TCustomIniFile& Ini, const QString& Section);
    void ReadVariantSection(const TCustomIniFile& Ini, int32_t N);
    void ReadConfigurationSection(const TCustomIniFile& Ini, int32_t N);
    void WriteNumberedFamilies(TCustomIniFile& Ini);

    std::vector<std::unique_ptr<TConfiguration>> FConfigurations;
    std::vector<std::unique_ptr<TProjectVariant>> FVariants;
    bool FVariantListUsed = false;
    TProjectVariant* FCurrentVariant = nullptr;
    std::vector<std::unique_ptr<TSearchPath>> FSearchPaths;
    std::vector<std::unique_ptr<TDeviceSheetFolder>> FDeviceSheetFolders;
    InterfacePtr<IInterface> FVCSProject;
    std::unique_ptr<TViolationManager> FViolationManager;
    std::unique_ptr<TProjectStructure> FProjectStructure;
    TLogicalDocumentList FLogicalDocuments;
    std::vector<int64_t> FGeneratedDocuments;
    std::vector<int64_t> FControlPanels;
    // Scrap documents by full path, exact text.
    std::map<QString, int64_t> FScrapDocuments;
    // The documents this project made or took over, by serial id.
    // By serial id: a project holds a few documents, each held with one allocation and no
    // table of buckets; the ids grow as documents are made, so they go in creation order.
    std::map<int64_t, std::unique_ptr<TSourceDocument>> FOwnedDocuments;
    TStringList FDocumentKinds;
    TStringList FCompileSourceKinds;
    TChannelSettings FChannelSettings;
    std::unique_ptr<THarnessDefinitions_Project> FHarnessDefinitions;
    std::unique_ptr<TPhysicalHierarchy> FPhysical;
    std::unique_ptr<TDocumentFlattened> FFlattened;
    // Serial ids of the documents with the compile mark.
    QSet<int64_t> FCompileMarks;
    // The compile-source kinds while a compile runs: asking them walks every document.
    std::optional<QStringList> FCompileSourceKindsHeld;
    friend class TCompileSourceKindsHold;
    void CompileWholeProject(int32_t Mode, bool& Cancelled, bool& Result);
    InterfacePtr<TProject_OptionStorage> FOptionStorage;
    std::unique_ptr<TAnnotateOptions> FAnnotateOptions;
    std::unique_ptr<TAnnotationManager> FAnnotationManager;
    std::unique_ptr<TToDoManager> FToDoManager;
    std::unique_ptr<TProjectOutputs> FOutputs;
    std::unique_ptr<TLibraryUpdateProjectOptions> FLibraryUpdateOptions;
    std::unique_ptr<TDatabaseUpdateProjectOptions> FDatabaseUpdateOptions;
    mutable std::unique_ptr<TNavigationHistory> FNavigationHistory;
    mutable std::unique_ptr<TNavigationHighlighter> FNavigationHighlighter;
    mutable std::unique_ptr<TNavigationCrossProber> FNavigationCrossProber;
    std::unique_ptr<TDifferenceManager, TDifferenceManagerDeleter> FDifferenceManager;
};

// A PCB project: schematics, or else netlists and EDIF, compile into the board.
class TBoardProject : public TProject {
    ATLASDESK_MODEL_CLASS(TBoardProject, TProject)
public:
    TBoardProject();
    const TStringList& GetCompileSourceKinds() override;
    bool IsCompileSourceKind(const QString& Kind) override;
    bool IsImplementationDocument(TSourceDocument* Document) override;
    bool IsPcbDocument(TSourceDocument* Document) override;
    bool SupportsAction(int32_t Action) override;

private:
    TStringList FKinds;
};

class TScriptProject : public TProject {
    ATLASDESK_MODEL_CLASS(TScriptProject, TProject)
public:
    TScriptProject();
    bool SupportsAction(int32_t Action) override;
};

// Documents opened outside any project: no file, nothing to read or write.
class TFreeDocumentsProject : public TProject {
    ATLASDESK_MODEL_CLASS(TFreeDocumentsProject, TProject)
public:
    TFreeDocumentsProject();
    QString GetFullPath() const override { return cFreeDocumentsPath; }
    // Only a document open in an editor compiles, alone: no document request, no hold.
    bool Compile(int32_t Mode, TSourceDocument* Document, bool& Cancelled) override;
    void SaveToIni(TCustomIniFile*) override {}
    void LoadFromIni(TCustomIniFile*) override {}
    void SaveToFile(const QString&) override {}
    void LoadFromFile(const QString&) override {}
    bool IsLibraryDocument(TSourceDocument*) override { return false; }
    bool SupportsAction(int32_t Action) override;
};

// The project of a kind (TBoardProject for 4, TFPGAProject for 5, TCoreProject for 6,
// TShelvane for 8, TScriptProject for 9, TFreeDocumentsProject for 10, a plain project of
// that kind otherwise).
std::unique_ptr<TProject> CreateProjectOfKind(int32_t ObjectKind);

// The projects the workspace has open. A project is entered by OpenProjectInWorkspace and
// leaves when it is closed or freed; nothing here opens a project.
void OpenProjectInWorkspace(TProject* Project);
void CloseProjectInWorkspace(TProject* Project);
// The open project of that full path (ignoring case; "\" read as "/"); nil when none.
TProject* FindProjectByPath(const QString& Path);
// The open projects, in the order they were opened.
std::vector<TProject*> ProjectsInWorkspace();

} // namespace atlasdesk
