// The bases every output generator is assembled from: the generator behind
// IOutputGenerator with its settings and preferences, the dialog bases, the page renderer
// that walks documents, page sets and tiles into recorded pages, and the output-file
// maker that names and places output files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPainter>
#include <QPicture>
#include <QString>

#include "platform/StringList.h"
#include "rtl/idl/OutputInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/output/Pcbclass.h"
#include "rtl/output/RT_Outputs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/script/DCMetaClass.h"
#include "rtl/util/RT_NameMap.h"
#include "rtl/util/Rt_Util.h"

class TOutputGenerator;
class TOutputSettings;
class TOutputPreferences;
class TOutputFileMaker;
class TOutputPropertiesForm;
class TOutputPreferencesForm;
class TOutputWizard;
class TPageRenderer;
class TGeneratedPage;
class QPagedPaintDevice;

// The script classes of the bases. An object answers its base's class unless a
// descendant names one of its own (whose parent is the base's), so scripts reach every
// generator through the base's methods, its overrides running for the virtual ones.
extern const TMetaClass TDocumentToPrint_Class;
extern const TMetaClass TGeneratedPage_Class;
extern const TMetaClass TOutputFileMaker_Class;
extern const TMetaClass TOutputGenerator_Class;
extern const TMetaClass TOutputPreferences_Class;
extern const TMetaClass TOutputPreferencesForm_Class;
extern const TMetaClass TOutputPropertiesForm_Class;
extern const TMetaClass TOutputSettings_Class;
extern const TMetaClass TOutputWizard_Class;
extern const TMetaClass TPageRenderer_Class;

// One document of a project as the renderer sees it.
struct TOutputDocument {
    InterfacePtr<IDocument> Document;
    QString FullPath;
    QString FileName;
    QString Kind;
    // Empty unless the document is a physical one.
    QString PhysicalInstancePath;
    std::function<bool()> IsLoaded;
    std::function<void()> Load;
};

// How a project's documents are reached: the logical, physical and generated documents
// asked for, in that order. Replaceable, so that a test can serve its own; the default
// serves the project's documents with their kinds, loading them through the workspace.
// A document of the workspace as the renderer sees it, loaded through the workspace.
TOutputDocument OutputDocumentFor(const InterfacePtr<IDocument>& Document);

using TProjectDocumentsSource = std::function<std::vector<TOutputDocument>(IProject* Project, bool Logical,
                                                                           bool Physical, bool Generated)>;
TProjectDocumentsSource SetProjectDocumentsSource(TProjectDocumentsSource Source);

// Where outputer errors and warnings go when no running release takes them into its
// journal; returns the previous receiver. The default shows them in the error and
// warning dialogs.
using TOutputerMessageHook = std::function<void(const QString& Message, bool IsError)>;
TOutputerMessageHook SetOutputerMessageHook(TOutputerMessageHook Hook);

using TSettingsFactory = std::unique_ptr<TOutputSettings> (*)(TOutputGenerator* Generator);
using TPreferencesFactory = std::unique_ptr<TOutputPreferences> (*)(TOutputGenerator* Generator);
using TFileMakerFactory = std::unique_ptr<TOutputFileMaker> (*)(TOutputSettings* Settings);
using TPropertiesFormFactory = std::unique_ptr<TOutputPropertiesForm> (*)(TOutputSettings* Settings);
using TPreferencesFormFactory = std::unique_ptr<TOutputPreferencesForm> (*)(TOutputPreferences* Preferences);
using TWizardFactory = std::unique_ptr<TOutputWizard> (*)(TOutputSettings* Settings, int32_t X, int32_t Y);
using TRendererFactory = std::unique_ptr<TPageRenderer> (*)(
    TOutputSettings* Settings, const QString& DocumentPath, TPageOptionsRecord& PageOptions,
    std::vector<std::unique_ptr<TGeneratedPage>>& Pages, TPageLayoutRecord& Layout,
    const TDocumentSelectionRecord& DocumentSelection, const TPrinterSetupRecord& PrinterSetup);

class TOutputSettings : public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputSettings_Class; }
    explicit TOutputSettings(TOutputGenerator* AGenerator);
    virtual ~TOutputSettings() = default;

    virtual void SetState_Default() {}
    // One line: the settings' own parameter text.
    virtual void Export_ToParameterSet(TStringList& ParameterSet);
    // Imports every line that holds a "Record" entry.
    virtual void Import_FromParameterSet(const TStringList& ParameterSet);
    virtual QString Export_ToParameters() { return QString(); }
    virtual void Import_FromParameters(const QString& Parameters) { (void)Parameters; }
    virtual void InitializeFromDefaultOutput() {}

    TOutputGenerator* Generator() const { return FGenerator; }
    QString DocumentPath() const;
    QString TargetFolder() const;
    QString PredefinedOutput() const;
    InterfacePtr<IProject> Project() const;
    void ShowError(const QString& S) const;
    void ShowWarning(const QString& S) const;

private:
    TOutputGenerator* FGenerator;
};

class TOutputPreferences : public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputPreferences_Class; }
    explicit TOutputPreferences(TOutputGenerator* AGenerator)
        : FGenerator(AGenerator) {}
    virtual ~TOutputPreferences() = default;

    virtual void SetState_Default() {}
    virtual void Export_ToIniFile() {}
    virtual void Import_FromIniFile() {}

    TOutputGenerator* Generator() const { return FGenerator; }

private:
    TOutputGenerator* FGenerator;
};

// Dialog bases: server dialogs of the host, run through ShowModal (which tests answer with
// the modal-form hook).
class TOutputDialogBase : public TServerDialog {
public:
    explicit TOutputDialogBase(QWidget* Owner = nullptr)
        : TServerDialog(Owner) {}
    // The output dialogs are not themselves output.
    bool DialogAllowsOutput() override { return false; }
};

class TOutputWizard : public TOutputDialogBase, public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputWizard_Class; }
    TOutputWizard(TOutputSettings* ASettings, int32_t AStartX, int32_t AStartY);
    virtual void SetState_Controls() {}
    virtual void GetState_Controls() {}
    void FormActivate();

    TOutputSettings* Settings;
    int32_t StartX;
    int32_t StartY;

protected:
    void showEvent(QShowEvent* Event) override;
};

class TOutputPropertiesForm : public TOutputDialogBase, public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputPropertiesForm_Class; }
    explicit TOutputPropertiesForm(TOutputSettings* ASettings)
        : Settings(ASettings) {}
    virtual void SetState_Controls() {}
    virtual void GetState_Controls() {}
    virtual bool PreProcess() { return true; }
    virtual bool PostProcess() { return true; }
    virtual QString DefaultHelpFile() { return QString(); }
    // Runs the generator's preferences dialog; raises when that fails.
    void RunPreferencesForm();

    TOutputSettings* Settings;
};

class TOutputPreferencesForm : public TOutputDialogBase, public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputPreferencesForm_Class; }
    explicit TOutputPreferencesForm(TOutputPreferences* APreferences)
        : Preferences(APreferences) {}
    virtual void SetState_Controls() {}
    virtual void GetState_Controls() {}
    virtual QString DefaultHelpFile() { return QString(); }

    TOutputPreferences* Preferences;
};

class TOutputGenerator : public TInterfacedObject<IOutputGeneratorImpl>, public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputGenerator_Class; }
    TOutputGenerator(TSettingsFactory ASettingsFactory, TPreferencesFactory APreferencesFactory,
                     TFileMakerFactory AFileMakerFactory, TPropertiesFormFactory APropertiesFormFactory,
                     TPreferencesFormFactory APreferencesFormFactory, TWizardFactory AWizardFactory,
                     TRendererFactory ARendererFactory, const QString& AName);
    ~TOutputGenerator() override;

    WordBool RunGenerator() override;
    WordBool RunPropertiesForm() override;
    WordBool RunPreferencesForm() override;
    TDialogResult RunWizard(int32_t X, int32_t Y) override;
    void ParameterTransferBegin() override;
    int32_t GetParameterCount() override;
    QString GetParameterValue(int32_t Index) override;
    void AddParameter(const QString& Value) override;
    void ClearParameters() override;
    void ParameterTransferEnd() override;
    QString GetName() override { return FName; }
    void Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData, const InterfacePtr<IProject>& AProject,
                    const QString& APredefinedOutput, const QString& ADocumentPath) override;
    void SetCancelCallbacks(TAllowCancelProc AAllowCancelProc,
                            TCheckCancelledProc ACheckCancelledProc) override;
    void SetOutputPath(const QString& ATargetFolder) override;
    void SetOutputMediumType(const QString& AOutputMediumType) override {
        FOutputMediumType = AOutputMediumType;
    }
    int32_t GeneratePages(TPageOptionsRecord& PageOptions, TPrinterSetupRecord& PrinterSetup,
                          TDocumentSelectionRecord& DocumentSelection, TPageLayoutRecord& Layout) override;
    uint32_t GetPageHandle(int32_t PageIndex) override;
    void SetPageOptionsToDefault(TPageOptionsRecord& PageOptions) override;
    void Notify_BeginGeneratingOutputFile(const QString& GeneratedFileName) override;
    void Notify_FinishGeneratingOutputFile(const QString& GeneratedFileName) override;
    void Notify_BeginPrintingDocument(const QString& FileName) override;
    void Notify_FinishPrintingDocument(const QString& FileName) override;
    QString GetDocumentPath() override { return FDocumentPath; }
    void SetDocumentPath(const QString& ADocumentPath) override;
    InterfacePtr<IProject> GetProject() override { return FProject; }
    void* GetBoard() override { return FBoard.get(); }
    void* GetOutputSettings() override { return FSettings.get(); }
    void CreateAndLoadPCB() override;
    int32_t GetBoardHandle() override { return FBoardHandle; }
    InterfacePtr<IGeneratedPage> GetPageInterface(int32_t APageIndex) override;
    QString GetExplicitTargetFileName() override { return FExplicitTargetFileName; }
    void SetExplicitTargetFileName(const QString& Value) override { FExplicitTargetFileName = Value; }
    WordBool GetOpenOutputs() override { return FOpenOutputs ? -1 : 0; }
    void SetOpenOutputs(WordBool Value) override { FOpenOutputs = Value != 0; }
    WordBool GetAddToProject() override { return FAddToProject ? -1 : 0; }
    void SetAddToProject(WordBool Value) override { FAddToProject = Value != 0; }
    WordBool GetPageMetafile(int32_t PageIndex, QPicture& Picture) override;

    void Notify(TOutputNotificationKind Kind, const QByteArray& Data);
    QString GetOutputMediumType() const { return FOutputMediumType; }
    void UnloadAndFreePCB();
    void Export_ToParameterSet(TStringList& ParameterSet);
    void Import_FromParameterSet(const TStringList& ParameterSet);
    void AllowGenerateCancel();
    bool CheckGenerateCancelled();

    QString TargetFolder() const { return FTargetFolder; }
    // The caller's number that Initialize handed in, passed back with each notification.
    int32_t UserData() const { return FUserData; }
    QString PredefinedOutput() const { return FPredefinedOutput; }
    TOutputSettings* Settings() const { return FSettings.get(); }
    TOutputPreferences* Preferences() const { return FPreferences.get(); }
    // The board of the document path while loaded, nil otherwise.
    TPcbBoard* Board() const { return FBoard.get(); }
    const std::vector<std::unique_ptr<TGeneratedPage>>& Pages() const { return FPages; }

private:
    void ClearPages();

    std::vector<std::unique_ptr<TGeneratedPage>> FPages;
    std::unique_ptr<TStringList> FParameterList;
    TOutputNotifyProc FNotifyProc = nullptr;
    int32_t FUserData = 0;
    TAllowCancelProc FAllowCancelProc = nullptr;
    TCheckCancelledProc FCheckCancelledProc = nullptr;
    InterfacePtr<IProject> FProject;
    QString FDocumentPath;
    QString FTargetFolder;
    QString FPredefinedOutput;
    std::unique_ptr<TPcbBoard> FBoard;
    int32_t FBoardHandle = 0;
    QString FName;
    std::unique_ptr<TOutputSettings> FSettings;
    std::unique_ptr<TOutputPreferences> FPreferences;
    QString FExplicitTargetFileName;
    bool FOpenOutputs = false;
    bool FAddToProject = true;
    QString FOutputMediumType;
    TSettingsFactory FSettingsFactory;
    TPreferencesFactory FPreferencesFactory;
    TFileMakerFactory FFileMakerFactory;
    TPropertiesFormFactory FPropertiesFormFactory;
    TPreferencesFormFactory FPreferencesFormFactory;
    TWizardFactory FWizardFactory;
    TRendererFactory FRendererFactory;
};

// A document held for printing; LoadedHere when the renderer had to load it.
class TDocumentToPrint : public TScriptable {
public:
    TClass ScriptClass() const override { return &TDocumentToPrint_Class; }
    explicit TDocumentToPrint(const TOutputDocument& ADocument);

    TOutputDocument Document;
    bool LoadedHere = false;
};

class TPageRenderer : public TScriptable {
public:
    TClass ScriptClass() const override { return &TPageRenderer_Class; }
    TPageRenderer(TOutputSettings* ASettings, std::vector<std::unique_ptr<TGeneratedPage>>& APages,
                  TPageLayoutRecord& ALayout, const TDocumentSelectionRecord& ADocumentSelection,
                  const TPrinterSetupRecord& APrinterSetup, const TPageOptionsRecord& APageOptions,
                  const QString& ADocumentPath);
    virtual ~TPageRenderer();

    virtual void Run();
    virtual void SetupPageParameters() {}
    virtual bool PreProcessJob();
    virtual bool PostProcessJob();
    virtual bool PreProcessDocument(int32_t Index);
    virtual bool PostProcessDocument(int32_t Index);
    virtual bool PreProcessPageSet(int32_t Index) { return (void)Index, true; }
    virtual bool PostProcessPageSet(int32_t Index) { return (void)Index, true; }
    virtual bool PreProcessPage(int32_t X, int32_t Y) { return (void)X, (void)Y, true; }
    virtual bool PostProcessPage(int32_t X, int32_t Y) { return (void)X, (void)Y, true; }
    virtual void RenderPage(TGeneratedPage& GeneratedPage, int32_t TileX, int32_t TileY,
                            int32_t DocumentNumber, int32_t PageSetNumber, int32_t PageNumber,
                            int32_t TotalPages);
    virtual void GetPageDefaults(TPageOptionsRecord& APageOptions) { (void)APageOptions; }
    virtual QString ReturnDocumentKind() { return QString(); }
    virtual QString ReturnDocumentSortKey(const TOutputDocument& Document) { return Document.FileName; }

    TOutputGenerator* OutputGenerator() const;
    QString DocumentPath() const;
    InterfacePtr<IProject> Project() const;
    int32_t GetTotalPageCount() const;
    void LoadRequiredDocuments(const QString& DocumentKind);
    QString GetDocumentByIndex(int32_t Index) const;
    InterfacePtr<IDocument> GetDMDocumentByIndex(int32_t Index) const;
    void ShowError(const QString& S) const;

    TOutputSettings* Settings;
    TPageOptionsRecord PageOptions;
    TPrinterSetupRecord PrinterSetup;
    TDocumentSelectionRecord DocumentSelection;
    TPageLayoutRecord& Layout;
    std::vector<std::unique_ptr<TGeneratedPage>>& Pages;
    // Sorted by key ignoring case, equal keys kept (the one added last first).
    TNameMap<std::unique_ptr<TDocumentToPrint>, dupAccept> Documents;
    bool IncludeLogicalDocuments = true;
    bool IncludePhysicalDocuments = false;
    bool IncludeGeneratedDocuments = false;

protected:
    // Documents of the layout that the fixed record can describe.
    int32_t LayoutDocumentCount() const;
};

// One page recorded into a picture; the canvas exists until ClosePage.
class TGeneratedPage : public TNonRefCountedInterfacedObject<IGeneratedPageImpl>, public TScriptable {
public:
    TClass ScriptClass() const override { return &TGeneratedPage_Class; }
    explicit TGeneratedPage(TPageRenderer* APageRenderer);
    ~TGeneratedPage() override;

    void ClosePage();
    QPainter* Canvas() const { return FCanvas.get(); }
    const QPicture& Metafile() const { return FMetafile; }
    // The number GetPageHandle answers for this page, unique while the page lives.
    uint32_t Handle() const { return FHandle; }

    void GetPageLayout(TPageLayoutEntry& Value) override { Value = LayoutEntry; }
    void GetPageText(QString& Value) override { Value = PageText; }
    void GetPageRect(TRect& Value) override { Value = PageRect; }
    void GetPageOptions(TPageOptionsRecord& Value) override { Value = PageOptions; }
    void GetExtentX(int32_t& Value) override { Value = ExtentX; }
    void GetExtentY(int32_t& Value) override { Value = ExtentY; }
    void GetTileRect(TRect& Value) override { Value = TileRect; }
    void GetPageValue(int64_t& Value) override { Value = PageValue; }

    TPageRenderer* Renderer;
    TPageLayoutEntry LayoutEntry;
    QString PageText;
    TRect PageRect{};
    TPageOptionsRecord PageOptions;
    int32_t ExtentX = 0;
    int32_t ExtentY = 0;
    TRect TileRect{};
    int64_t PageValue = 0;

private:
    QPicture FMetafile;
    std::unique_ptr<QPainter> FCanvas;
    uint32_t FHandle;
};

// The live page a handle from GetPageHandle stands for, or nullptr.
TGeneratedPage* GeneratedPageFromHandle(uint32_t Handle);

class TOutputFileMaker : public TScriptable {
public:
    TClass ScriptClass() const override { return &TOutputFileMaker_Class; }
    explicit TOutputFileMaker(TOutputSettings* AOutputSettings);
    virtual ~TOutputFileMaker() = default;

    // Writes the files and sets OutputStatus.
    virtual void Generate() = 0;

    QString GetFolderPath() const { return FolderPath; }
    void SetFolderPath(const QString& ADirectory) { FolderPath = ADirectory; }
    bool GetOutputStatus() const { return OutputStatus; }
    void SetOutputStatus(bool Status) { OutputStatus = Status; }

    QString MakeOutputFilename(const QString& FileName, const QString& Extension) const;
    QString MakeOutputFilenameFromExtension(const QString& Extension) const;
    QString MakeOutputFilenameFromName(const QString& S) const;
    // Prefix and the board's file name, cut so that the name with its extension has at
    // most 50 characters, in the target folder.
    QString MakeAddressForOutputFile(const QString& Prefix, const QString& Extension,
                                     const QString& EditorKind) const;
    bool PrepareOutputFolder(const QString& FolderName, QString& OutputFolderAddress) const;
    bool PrepareSubFolder(const QString& FolderAddress, const QString& SubFolderName,
                          QString& PreparedSubFolderAddress) const;

    QString DocumentPath() const;
    QString TargetFolder() const;
    QString PredefinedOutput() const;
    InterfacePtr<IProject> Project() const;
    TPcbBoard* Board() const;
    QString ExplicitTargetFileName() const;
    bool OpenOutputs() const;
    bool AddToProject() const;
    void Notify_BeginGeneratingOutputFile(const QString& GeneratedFileName) const;
    void Notify_FinishGeneratingOutputFile(const QString& GeneratedFileName) const;
    void AllowGenerateCancel() const;
    bool CheckGenerateCancelled() const;
    void ShowError(const QString& S) const;

    QString OutputMediumType = QStringLiteral("None");
    // The file a descendant writes, once it has named it.
    QString TargetFilename;
    bool OutputStatus = true;
    QString FolderPath;
    TOutputSettings* Settings;
};

// Routines for any code that produces output.
void Notify_BeginGeneratingOutputFile(const QString& GeneratedFileName);
void Notify_FinishGeneratingOutputFile(const QString& GeneratedFileName);
void SetStatus1(const QString& S);
void SetStatus2(const QString& S);
void Log_OutputerError(const QString& S);
void Log_OutputerWarning(const QString& S);
QString GetSchUniqueKey(const TOutputDocument& ADocument);

// Plays the pages of the generator's last page generation onto a paged device (a printer
// or a PDF writer), one device page per generated page, each scaled to fit the page and
// centred. Answers the number of pages played.
int32_t PrintGeneratedPages(IOutputGenerator& Generator, QPagedPaintDevice& Device);
