#include "rtl/output/Rt_AbstractOutput.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

const TMetaClass TDocumentToPrint_Class("TDocumentToPrint", nullptr);
const TMetaClass TGeneratedPage_Class("TGeneratedPage", nullptr);
const TMetaClass TOutputFileMaker_Class("TOutputFileMaker", nullptr);
const TMetaClass TOutputGenerator_Class("TOutputGenerator", nullptr);
const TMetaClass TOutputPreferences_Class("TOutputPreferences", nullptr);
const TMetaClass TOutputPreferencesForm_Class("TOutputPreferencesForm", nullptr);
const TMetaClass TOutputPropertiesForm_Class("TOutputPropertiesForm", nullptr);
const TMetaClass TOutputSettings_Class("TOutputSettings", nullptr);
const TMetaClass TOutputWizard_Class("TOutputWizard", nullptr);
const TMetaClass TPageRenderer_Class("TPageRenderer", nullptr);

namespace {

constexpr int cShortTextLength = 255;

QString ShortText(const QString& S) {
    return S.left(cShortTextLength);
}

QString WithSeparator(const QString& Folder) {
    return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

void CheckCallback(HRESULT Status) {
    if (Failed(Status)) throw ESafecallException(Status);
}

TOutputDocument OutputDocumentOf(const InterfacePtr<IDocument>& Document) {
    TOutputDocument d;
    d.Document = Document;
    d.FullPath = Document->DM_FullPath();
    d.FileName = Document->DM_FileName();
    d.Kind = Document->DM_DocumentKind();
    if (Document->DM_IsPhysicalDocument()) d.PhysicalInstancePath = Document->DM_PhysicalInstancePath();
    d.IsLoaded = [Document] { return Document->DM_DocumentIsLoaded(); };
    d.Load = [Document] {
        // A document that cannot be loaded cannot be printed: the job fails with it.
        if (!Document->DM_LoadDocument())
            throw Exception(
                QStringLiteral("The document \"%1\" could not be loaded").arg(Document->DM_FullPath()));
    };
    return d;
}

void AddDocuments(std::vector<TOutputDocument>& Result, int32_t Count,
                  const std::function<InterfacePtr<IDocument>(int32_t)>& DocumentAt) {
    for (int32_t i = 0; i < Count; ++i)
        if (const InterfacePtr<IDocument> document = DocumentAt(i))
            Result.push_back(OutputDocumentOf(document));
}

std::vector<TOutputDocument> ProjectDocumentsOf(IProject* Project, bool Logical, bool Physical,
                                                bool Generated) {
    std::vector<TOutputDocument> result;
    if (!Project) return result;
    if (Logical)
        AddDocuments(result, Project->DM_LogicalDocumentCount(),
                     [Project](int32_t i) { return Project->DM_LogicalDocuments(i); });
    if (Physical)
        AddDocuments(result, Project->DM_PhysicalDocumentCount(),
                     [Project](int32_t i) { return Project->DM_PhysicalDocuments(i); });
    if (Generated)
        AddDocuments(result, Project->DM_GeneratedDocumentCount(),
                     [Project](int32_t i) { return Project->DM_GeneratedDocuments(i); });
    return result;
}

TProjectDocumentsSource& DocumentsSource() {
    static TProjectDocumentsSource source = ProjectDocumentsOf;
    return source;
}

TOutputerMessageHook& MessageHook() {
    static TOutputerMessageHook hook = [](const QString& Message, bool IsError) {
        if (IsError)
            ShowError(Message);
        else
            ShowWarning(Message);
    };
    return hook;
}

// Errors and warnings of a running release go to its journal.
bool LoggedInReleaseJournal(const QString& Message) {
    const InterfacePtr<IReleaseManager> releases = GetReleaseManager();
    if (!releases || !releases->IsReleaseRunning()) return false;
    releases->Log_OutputerMessage(Message);
    return true;
}

void SetStatusBar(int32_t Index, const QString& S) {
    InterfacePtr<IClient> client = Client();
    if (!client) return;
    if (InterfacePtr<IGUIManager> gui = client->GetGUIManager()) gui->StatusBar_SetState(Index, S);
}

// Pages by handle: numbers that travel are looked up, never turned into pointers.
std::map<uint32_t, TGeneratedPage*>& LivePages() {
    static std::map<uint32_t, TGeneratedPage*> pages;
    return pages;
}

uint32_t NextPageHandle() {
    static uint32_t next = 0;
    do {
        ++next;
    } while (next == 0 || LivePages().count(next));
    return next;
}

InterfacePtr<IOutputGenerator> CurrentOutputGenerator() {
    InterfacePtr<IOutputGenerator> generator;
    if (InterfacePtr<IInterface> current = ClientAPI_GetCurrentOutputGenerator())
        Supports(current.Get(), generator);
    return generator;
}

} // namespace

TOutputDocument OutputDocumentFor(const InterfacePtr<IDocument>& Document) {
    return OutputDocumentOf(Document);
}

TProjectDocumentsSource SetProjectDocumentsSource(TProjectDocumentsSource Source) {
    TProjectDocumentsSource previous = DocumentsSource();
    DocumentsSource() = Source ? std::move(Source) : TProjectDocumentsSource(ProjectDocumentsOf);
    return previous;
}

TOutputerMessageHook SetOutputerMessageHook(TOutputerMessageHook Hook) {
    TOutputerMessageHook previous = MessageHook();
    if (Hook) MessageHook() = std::move(Hook);
    return previous;
}

// ---------------------------------------------------------------------------------------
// Settings and dialogs

TOutputSettings::TOutputSettings(TOutputGenerator* AGenerator)
    : FGenerator(AGenerator) {}

void TOutputSettings::Export_ToParameterSet(TStringList& ParameterSet) {
    ParameterSet.Clear();
    // The text of one settings object fits the export buffer of 131072 characters.
    ParameterSet.Add(Export_ToParameters().left(131072));
}

void TOutputSettings::Import_FromParameterSet(const TStringList& ParameterSet) {
    for (int i = 0; i < ParameterSet.Count(); ++i) {
        const QByteArray line = ParameterSet[i].left(65535).toUtf8();
        QString record;
        if (GetState_ParameterValue(line.constData(), QStringLiteral("Record"), record))
            Import_FromParameters(QString::fromUtf8(line));
    }
}

QString TOutputSettings::DocumentPath() const {
    return FGenerator->GetDocumentPath();
}
QString TOutputSettings::TargetFolder() const {
    return FGenerator->TargetFolder();
}
QString TOutputSettings::PredefinedOutput() const {
    return FGenerator->PredefinedOutput();
}
InterfacePtr<IProject> TOutputSettings::Project() const {
    return FGenerator->GetProject();
}
void TOutputSettings::ShowError(const QString& S) const {
    Log_OutputerError(S);
}
void TOutputSettings::ShowWarning(const QString& S) const {
    Log_OutputerWarning(S);
}

TOutputWizard::TOutputWizard(TOutputSettings* ASettings, int32_t AStartX, int32_t AStartY)
    : Settings(ASettings)
    , StartX(AStartX)
    , StartY(AStartY) {}

void TOutputWizard::FormActivate() {
    move(StartX, StartY);
}

void TOutputWizard::showEvent(QShowEvent* Event) {
    TOutputDialogBase::showEvent(Event);
    FormActivate();
}

void TOutputPropertiesForm::RunPreferencesForm() {
    if (!Settings || !Settings->Generator()) return;
    WordBool result = 0;
    SafecallCheck(Settings->Generator()->Raw_RunPreferencesForm(&result));
}

// ---------------------------------------------------------------------------------------
// TOutputGenerator

TOutputGenerator::TOutputGenerator(TSettingsFactory ASettingsFactory, TPreferencesFactory APreferencesFactory,
                                   TFileMakerFactory AFileMakerFactory,
                                   TPropertiesFormFactory APropertiesFormFactory,
                                   TPreferencesFormFactory APreferencesFormFactory,
                                   TWizardFactory AWizardFactory, TRendererFactory ARendererFactory,
                                   const QString& AName)
    : FName(AName)
    , FSettingsFactory(ASettingsFactory)
    , FPreferencesFactory(APreferencesFactory)
    , FFileMakerFactory(AFileMakerFactory)
    , FPropertiesFormFactory(APropertiesFormFactory)
    , FPreferencesFormFactory(APreferencesFormFactory)
    , FWizardFactory(AWizardFactory)
    , FRendererFactory(ARendererFactory) {
    ClientAPI_SetCurrentOutputGenerator(static_cast<IOutputGenerator*>(this));
}

TOutputGenerator::~TOutputGenerator() {
    ClientAPI_SetCurrentOutputGenerator(nullptr);
    FSettings.reset();
    FPreferences.reset();
    UnloadAndFreePCB();
    ClearPages();
}

void TOutputGenerator::ClearPages() {
    // Pages of an earlier run go with it; GetPageHandle numbers of those pages no longer
    // find anything.
    FPages.clear();
}

WordBool TOutputGenerator::RunGenerator() {
    if (!FFileMakerFactory) return 0;
    std::unique_ptr<TOutputFileMaker> maker = FFileMakerFactory(FSettings.get());
    if (!maker) return 0;
    maker->OutputMediumType = ShortText(FOutputMediumType);
    maker->Generate();
    return maker->OutputStatus ? -1 : 0;
}

WordBool TOutputGenerator::RunPropertiesForm() {
    if (!FPropertiesFormFactory) return 0;
    std::unique_ptr<TOutputPropertiesForm> form = FPropertiesFormFactory(FSettings.get());
    if (!form || !form->PreProcess()) return 0;
    form->SetState_Controls();
    const bool ok = form->ShowModal() == QDialog::Accepted;
    if (ok && form->PostProcess()) form->GetState_Controls();
    return ok ? -1 : 0;
}

WordBool TOutputGenerator::RunPreferencesForm() {
    if (!FPreferencesFormFactory) return 0;
    std::unique_ptr<TOutputPreferencesForm> form = FPreferencesFormFactory(FPreferences.get());
    if (!form) return 0;
    form->SetState_Controls();
    const bool ok = form->ShowModal() == QDialog::Accepted;
    if (ok) form->GetState_Controls();
    return ok ? -1 : 0;
}

// The dialog's No button, which steps back in a wizard.
constexpr int cModalResultNo = 7;

TDialogResult TOutputGenerator::RunWizard(int32_t X, int32_t Y) {
    if (!FWizardFactory) return eDialogResultCancel;
    std::unique_ptr<TOutputWizard> wizard = FWizardFactory(FSettings.get(), X, Y);
    if (!wizard) return eDialogResultCancel;
    wizard->SetState_Controls();
    wizard->setWindowTitle(GetName() + QStringLiteral(" Output [") + QFileInfo(FDocumentPath).fileName() +
                           QStringLiteral("]"));
    const int result = wizard->ShowModal();
    if (result == QDialog::Accepted) {
        wizard->GetState_Controls();
        return eDialogResultOK;
    }
    if (result == cModalResultNo) {
        wizard->GetState_Controls();
        return eDialogResultBack;
    }
    return eDialogResultCancel;
}

void TOutputGenerator::ParameterTransferBegin() {
    FParameterList = std::make_unique<TStringList>();
    Export_ToParameterSet(*FParameterList);
}

int32_t TOutputGenerator::GetParameterCount() {
    return FParameterList ? FParameterList->Count() : 0;
}

QString TOutputGenerator::GetParameterValue(int32_t Index) {
    if (!FParameterList) return QString();
    return FParameterList->Get(Index);
}

void TOutputGenerator::AddParameter(const QString& Value) {
    if (!FParameterList) FParameterList = std::make_unique<TStringList>();
    FParameterList->Add(Value);
}

void TOutputGenerator::ClearParameters() {
    if (FParameterList) FParameterList->Clear();
}

void TOutputGenerator::ParameterTransferEnd() {
    if (!FParameterList) return;
    std::unique_ptr<TStringList> list = std::move(FParameterList);
    Import_FromParameterSet(*list);
}

void TOutputGenerator::Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData,
                                  const InterfacePtr<IProject>& AProject, const QString& APredefinedOutput,
                                  const QString& ADocumentPath) {
    FNotifyProc = ANotifyProc;
    FProject = AProject;
    FDocumentPath = ShortText(ADocumentPath);
    FPredefinedOutput = ShortText(APredefinedOutput);
    FUserData = AUserData;
    BindPcbEditorApi();
    CreateAndLoadPCB();
    FSettings = FSettingsFactory ? FSettingsFactory(this) : nullptr;
    if (!FSettings) FSettings = std::make_unique<TOutputSettings>(this);
    FSettings->SetState_Default();
    FPreferences = FPreferencesFactory ? FPreferencesFactory(this) : nullptr;
    if (!FPreferences) FPreferences = std::make_unique<TOutputPreferences>(this);
    FPreferences->SetState_Default();
    FSettings->InitializeFromDefaultOutput();
}

void TOutputGenerator::SetCancelCallbacks(TAllowCancelProc AAllowCancelProc,
                                          TCheckCancelledProc ACheckCancelledProc) {
    FAllowCancelProc = AAllowCancelProc;
    FCheckCancelledProc = ACheckCancelledProc;
}

void TOutputGenerator::SetOutputPath(const QString& ATargetFolder) {
    FTargetFolder = ShortText(ATargetFolder);
    if (!QFileInfo(FTargetFolder).isDir()) FTargetFolder = WithSeparator(QFileInfo(FDocumentPath).path());
}

int32_t TOutputGenerator::GeneratePages(TPageOptionsRecord& PageOptions, TPrinterSetupRecord& PrinterSetup,
                                        TDocumentSelectionRecord& DocumentSelection,
                                        TPageLayoutRecord& Layout) {
    if (!FRendererFactory) return 0;
    ClearPages();
    std::unique_ptr<TPageRenderer> renderer = FRendererFactory(
        FSettings.get(), FDocumentPath, PageOptions, FPages, Layout, DocumentSelection, PrinterSetup);
    if (!renderer) return 0;
    renderer->Run();
    return int32_t(FPages.size());
}

WordBool TOutputGenerator::GetPageMetafile(int32_t PageIndex, QPicture& Picture) {
    if (PageIndex < 0 || size_t(PageIndex) >= FPages.size()) return 0;
    Picture = FPages[size_t(PageIndex)]->Metafile();
    return -1;
}

uint32_t TOutputGenerator::GetPageHandle(int32_t PageIndex) {
    if (PageIndex < 0 || PageIndex >= int32_t(FPages.size())) return 0;
    return FPages[size_t(PageIndex)]->Handle();
}

void TOutputGenerator::SetPageOptionsToDefault(TPageOptionsRecord& PageOptions) {
    if (!FRendererFactory) return;
    ClearPages();
    auto layout = std::make_unique<TPageLayoutRecord>();
    TDocumentSelectionRecord selection;
    TPrinterSetupRecord printerSetup;
    std::unique_ptr<TPageRenderer> renderer = FRendererFactory(FSettings.get(), FDocumentPath, PageOptions,
                                                               FPages, *layout, selection, printerSetup);
    if (renderer) renderer->GetPageDefaults(PageOptions);
}

void TOutputGenerator::Notify(TOutputNotificationKind Kind, const QByteArray& Data) {
    if (FNotifyProc) CheckCallback(FNotifyProc(FUserData, Kind, Data.constData()));
}

void TOutputGenerator::Notify_BeginGeneratingOutputFile(const QString& GeneratedFileName) {
    Notify(eNotifyStartedGeneratingFile, GeneratedFileName.toUtf8());
}

void TOutputGenerator::Notify_FinishGeneratingOutputFile(const QString& GeneratedFileName) {
    Notify(eNotifyFinishedGeneratingFile, GeneratedFileName.toUtf8());
}

void TOutputGenerator::Notify_BeginPrintingDocument(const QString& FileName) {
    Notify(eNotifyStartedPrintingDocument, FileName.toUtf8());
}

void TOutputGenerator::Notify_FinishPrintingDocument(const QString& FileName) {
    Notify(eNotifyFinishedPrintingDocument, FileName.toUtf8());
}

void TOutputGenerator::SetDocumentPath(const QString& ADocumentPath) {
    FDocumentPath = ShortText(ADocumentPath);
}

void TOutputGenerator::CreateAndLoadPCB() {
    UnloadAndFreePCB();
    // Without the PCB editor, or for a document that is not one of its open boards, the
    // generator works without a board.
    const TPcbHandle handle = PcbApi_GetBoardHandleFromFullFileName(FDocumentPath);
    if (handle == 0) return;
    auto board = std::make_unique<TPcbBoard>(handle);
    board->Query(1);
    FBoard = std::move(board);
    FBoardHandle = int32_t(handle);
}

void TOutputGenerator::UnloadAndFreePCB() {
    FBoard.reset();
    FBoardHandle = 0;
}

InterfacePtr<IGeneratedPage> TOutputGenerator::GetPageInterface(int32_t APageIndex) {
    if (APageIndex < 0 || APageIndex >= int32_t(FPages.size())) return nullptr;
    return InterfacePtr<IGeneratedPage>(FPages[size_t(APageIndex)].get());
}

void TOutputGenerator::Export_ToParameterSet(TStringList& ParameterSet) {
    if (FSettings) FSettings->Export_ToParameterSet(ParameterSet);
}

void TOutputGenerator::Import_FromParameterSet(const TStringList& ParameterSet) {
    if (FSettings) FSettings->Import_FromParameterSet(ParameterSet);
}

void TOutputGenerator::AllowGenerateCancel() {
    if (FAllowCancelProc) CheckCallback(FAllowCancelProc());
}

bool TOutputGenerator::CheckGenerateCancelled() {
    if (!FCheckCancelledProc) return false;
    bool cancelled = false;
    CheckCallback(FCheckCancelledProc(&cancelled));
    return cancelled;
}

// ---------------------------------------------------------------------------------------
// Page rendering

TDocumentToPrint::TDocumentToPrint(const TOutputDocument& ADocument)
    : Document(ADocument) {
    if (Document.IsLoaded && !Document.IsLoaded()) {
        LoadedHere = true;
        SetStatusBar(1, QStringLiteral("Background Loading ") + Document.FileName);
        if (Document.Load) Document.Load();
        SetStatusBar(0, QString());
    }
}

TPageRenderer::TPageRenderer(TOutputSettings* ASettings, std::vector<std::unique_ptr<TGeneratedPage>>& APages,
                             TPageLayoutRecord& ALayout, const TDocumentSelectionRecord& ADocumentSelection,
                             const TPrinterSetupRecord& APrinterSetup, const TPageOptionsRecord& APageOptions,
                             const QString& ADocumentPath)
    : Settings(ASettings)
    , PageOptions(APageOptions)
    , PrinterSetup(APrinterSetup)
    , DocumentSelection(ADocumentSelection)
    , Layout(ALayout)
    , Pages(APages) {
    // Only the first 41 bytes of the selection belong to the renderer.
    DocumentSelection.Bytes[41] = 0;
    if (TOutputGenerator* generator = OutputGenerator()) generator->SetDocumentPath(ADocumentPath);
}

TPageRenderer::~TPageRenderer() {
    // Pages outlive the renderer that made them (the generator keeps them): they forget it.
    for (auto& [handle, page] : LivePages())
        if (page->Renderer == this) page->Renderer = nullptr;
}

TOutputGenerator* TPageRenderer::OutputGenerator() const {
    return Settings ? Settings->Generator() : nullptr;
}

QString TPageRenderer::DocumentPath() const {
    TOutputGenerator* generator = OutputGenerator();
    return generator ? generator->GetDocumentPath() : QString();
}

InterfacePtr<IProject> TPageRenderer::Project() const {
    TOutputGenerator* generator = OutputGenerator();
    return generator ? generator->GetProject() : nullptr;
}

int32_t TPageRenderer::LayoutDocumentCount() const {
    return std::clamp(Layout.DocumentCount, 0, cMaxLayoutDocuments);
}

int32_t TPageRenderer::GetTotalPageCount() const {
    int64_t total = 0;
    for (int32_t i = 0; i < LayoutDocumentCount(); ++i)
        total += int64_t(std::max(0, Layout.Entries[i].TilesX())) * std::max(0, Layout.Entries[i].TilesY()) *
                 std::max(0, Layout.PageSetCount);
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

void TPageRenderer::Run() {
    SetStatusBar(-3, QString());
    if (PreProcessJob()) {
        const int32_t totalPages = GetTotalPageCount();
        int32_t pageNumber = 1;
        for (int32_t i = 0; i < LayoutDocumentCount(); ++i) {
            const TPageLayoutEntry& entry = Layout.Entries[i];
            PreProcessDocument(i);
            for (int32_t j = 0; j < Layout.PageSetCount; ++j) {
                PreProcessPageSet(j);
                for (int32_t y = entry.TilesY() - 1; y >= 0; --y) {
                    for (int32_t x = 0; x < entry.TilesX(); ++x) {
                        Pages.push_back(std::make_unique<TGeneratedPage>(this));
                        TGeneratedPage& page = *Pages.back();
                        PreProcessPage(x, y);
                        RenderPage(page, x, y, i, j, pageNumber, totalPages);
                        PostProcessPage(x, y);
                        page.LayoutEntry = entry;
                        page.PageOptions = PageOptions;
                        ++pageNumber;
                    }
                }
                PostProcessPageSet(j);
            }
            PostProcessDocument(i);
        }
        for (auto& page : Pages)
            page->ClosePage();
        PostProcessJob();
    }
    SetStatusBar(-4, QString());
}

bool TPageRenderer::PreProcessJob() {
    const QString kind = ReturnDocumentKind();
    if (kind.isEmpty()) return false;
    LoadRequiredDocuments(kind);
    Layout.PageSetCount = 1;
    // The fixed record describes at most cMaxLayoutDocuments documents.
    Layout.DocumentCount = std::min(Documents.Count(), cMaxLayoutDocuments);
    return Layout.DocumentCount > 0;
}

bool TPageRenderer::PostProcessJob() {
    Documents.Clear();
    return true;
}

bool TPageRenderer::PreProcessDocument(int32_t Index) {
    if (TOutputGenerator* generator = OutputGenerator()) {
        generator->SetDocumentPath(GetDocumentByIndex(Index));
        generator->Notify_BeginPrintingDocument(generator->GetDocumentPath());
    }
    return true;
}

bool TPageRenderer::PostProcessDocument(int32_t Index) {
    (void)Index;
    if (TOutputGenerator* generator = OutputGenerator())
        generator->Notify_FinishPrintingDocument(generator->GetDocumentPath());
    return true;
}

void TPageRenderer::RenderPage(TGeneratedPage&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void TPageRenderer::LoadRequiredDocuments(const QString& DocumentKind) {
    Documents.Clear();
    InterfacePtr<IProject> project = Project();
    const std::vector<TOutputDocument> documents = DocumentsSource()(
        project.Get(), IncludeLogicalDocuments, IncludePhysicalDocuments, IncludeGeneratedDocuments);
    const QString documentPath = DocumentPath();
    for (const TOutputDocument& document : documents) {
        if (document.Kind.compare(DocumentKind, Qt::CaseInsensitive) != 0) continue;
        if (DocumentSelection.CurrentDocumentOnly() &&
            document.FullPath.compare(documentPath, Qt::CaseInsensitive) != 0)
            continue;
        Documents.Add(ReturnDocumentSortKey(document), std::make_unique<TDocumentToPrint>(document));
    }
}

QString TPageRenderer::GetDocumentByIndex(int32_t Index) const {
    if (Index < 0 || Index >= Documents.Count()) return QString();
    return Documents.Entry(Index).Value->Document.FullPath;
}

InterfacePtr<IDocument> TPageRenderer::GetDMDocumentByIndex(int32_t Index) const {
    if (Index < 0 || Index >= Documents.Count()) return nullptr;
    return Documents.Entry(Index).Value->Document.Document;
}

void TPageRenderer::ShowError(const QString& S) const {
    Log_OutputerError(S);
}

TGeneratedPage::TGeneratedPage(TPageRenderer* APageRenderer)
    : Renderer(APageRenderer)
    , FHandle(NextPageHandle()) {
    LivePages()[FHandle] = this;
    if (Renderer && Renderer->PageOptions.SetSize())
        FMetafile.setBoundingRect(QRect(0, 0, Renderer->PageOptions.Width(), Renderer->PageOptions.Height()));
    FCanvas = std::make_unique<QPainter>(&FMetafile);
}

TGeneratedPage::~TGeneratedPage() {
    ClosePage();
    LivePages().erase(FHandle);
}

void TGeneratedPage::ClosePage() {
    if (!FCanvas) return;
    FCanvas->end();
    FCanvas.reset();
}

TGeneratedPage* GeneratedPageFromHandle(uint32_t Handle) {
    auto it = LivePages().find(Handle);
    return it == LivePages().end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------
// TOutputFileMaker

TOutputFileMaker::TOutputFileMaker(TOutputSettings* AOutputSettings)
    : FolderPath(AOutputSettings ? AOutputSettings->TargetFolder() : QString())
    , Settings(AOutputSettings) {}

QString TOutputFileMaker::MakeOutputFilename(const QString& FileName, const QString& Extension) const {
    QString extension = Extension;
    if (!extension.isEmpty() && !extension.contains(u'.')) extension.prepend(u'.');
    const QString source = FileName.isEmpty() ? DocumentPath() : FileName;
    const QFileInfo info(source);
    const QString name = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return WithSeparator(TargetFolder()) + name + extension;
}

QString TOutputFileMaker::MakeOutputFilenameFromExtension(const QString& Extension) const {
    return MakeOutputFilename(DocumentPath(), Extension);
}

QString TOutputFileMaker::MakeOutputFilenameFromName(const QString& S) const {
    return WithSeparator(FolderPath) + QFileInfo(S).fileName();
}

QString TOutputFileMaker::MakeAddressForOutputFile(const QString& Prefix, const QString& Extension,
                                                   const QString& EditorKind) const {
    (void)EditorKind;
    // The board's own file name; without a board, the document's.
    const TPcbBoard* board = Board();
    const QString boardName = QFileInfo(board ? board->FileName() : DocumentPath()).completeBaseName();
    const QString name =
        (Prefix + boardName).left(std::max<int>(0, 49 - int(Extension.size()))) + u'.' + Extension;
    return WithSeparator(TargetFolder()) + name;
}

bool TOutputFileMaker::PrepareOutputFolder(const QString& FolderName, QString& OutputFolderAddress) const {
    QString prepared;
    if (!PrepareSubFolder(FolderPath, FolderName, prepared)) return false;
    OutputFolderAddress = prepared;
    return true;
}

bool TOutputFileMaker::PrepareSubFolder(const QString& FolderAddress, const QString& SubFolderName,
                                        QString& PreparedSubFolderAddress) const {
    const QString folder = ShortText(WithSeparator(FolderAddress) + SubFolderName);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return false;
    PreparedSubFolderAddress = folder;
    return true;
}

QString TOutputFileMaker::DocumentPath() const {
    return Settings ? Settings->DocumentPath() : QString();
}
QString TOutputFileMaker::TargetFolder() const {
    return Settings ? Settings->TargetFolder() : QString();
}
QString TOutputFileMaker::PredefinedOutput() const {
    return Settings ? Settings->PredefinedOutput() : QString();
}
InterfacePtr<IProject> TOutputFileMaker::Project() const {
    return Settings ? Settings->Project() : nullptr;
}
TPcbBoard* TOutputFileMaker::Board() const {
    return Settings ? Settings->Generator()->Board() : nullptr;
}
QString TOutputFileMaker::ExplicitTargetFileName() const {
    return Settings ? Settings->Generator()->GetExplicitTargetFileName() : QString();
}
bool TOutputFileMaker::OpenOutputs() const {
    return Settings && Settings->Generator()->GetOpenOutputs() != 0;
}
bool TOutputFileMaker::AddToProject() const {
    return Settings && Settings->Generator()->GetAddToProject() != 0;
}
void TOutputFileMaker::Notify_BeginGeneratingOutputFile(const QString& GeneratedFileName) const {
    if (Settings) Settings->Generator()->Notify_BeginGeneratingOutputFile(GeneratedFileName);
}
void TOutputFileMaker::Notify_FinishGeneratingOutputFile(const QString& GeneratedFileName) const {
    if (Settings) Settings->Generator()->Notify_FinishGeneratingOutputFile(GeneratedFileName);
}
void TOutputFileMaker::AllowGenerateCancel() const {
    if (Settings) Settings->Generator()->AllowGenerateCancel();
}
bool TOutputFileMaker::CheckGenerateCancelled() const {
    return Settings && Settings->Generator()->CheckGenerateCancelled();
}
void TOutputFileMaker::ShowError(const QString& S) const {
    Log_OutputerError(S);
}

// ---------------------------------------------------------------------------------------
// Routines

void Notify_BeginGeneratingOutputFile(const QString& GeneratedFileName) {
    if (InterfacePtr<IOutputGenerator> generator = CurrentOutputGenerator())
        generator->Notify_BeginGeneratingOutputFile(GeneratedFileName);
}

void Notify_FinishGeneratingOutputFile(const QString& GeneratedFileName) {
    if (InterfacePtr<IOutputGenerator> generator = CurrentOutputGenerator())
        generator->Notify_FinishGeneratingOutputFile(GeneratedFileName);
}

void SetStatus1(const QString& S) {
    SetStatusBar(0, S);
}
void SetStatus2(const QString& S) {
    SetStatusBar(1, S);
}

void Log_OutputerError(const QString& S) {
    if (!LoggedInReleaseJournal(S)) MessageHook()(S, true);
}
void Log_OutputerWarning(const QString& S) {
    if (!LoggedInReleaseJournal(S)) MessageHook()(S, false);
}

QString GetSchUniqueKey(const TOutputDocument& ADocument) {
    if (ADocument.PhysicalInstancePath.isEmpty()) return ADocument.FullPath;
    return ADocument.FullPath + u'?' + ADocument.PhysicalInstancePath;
}

int32_t PrintGeneratedPages(IOutputGenerator& Generator, QPagedPaintDevice& Device) {
    QPainter painter;
    int32_t printed = 0;
    for (int32_t i = 0;; ++i) {
        const TGeneratedPage* page = GeneratedPageFromHandle(Generator.GetPageHandle(i));
        if (!page) break;
        if (printed == 0) {
            if (!painter.begin(&Device))
                throw Exception(QStringLiteral("The printer or file cannot be written"));
        } else if (!Device.newPage()) {
            throw Exception(QStringLiteral("Page %1 cannot be started").arg(printed + 1));
        }
        QPicture recording = page->Metafile(); // playing is not const; the copy shares the data
        const QRect source = recording.boundingRect();
        const QRect target = painter.viewport();
        painter.save();
        if (!source.isEmpty()) {
            const double scale =
                std::min(double(target.width()) / source.width(), double(target.height()) / source.height());
            painter.translate(target.center());
            painter.scale(scale, scale);
            painter.translate(-source.center());
            // Playing scales a recording by the device's resolution over its own; the
            // page is fitted already.
            painter.scale(double(recording.logicalDpiX()) / Device.logicalDpiX(),
                          double(recording.logicalDpiY()) / Device.logicalDpiY());
        }
        recording.play(&painter);
        painter.restore();
        ++printed;
    }
    if (painter.isActive()) painter.end();
    return printed;
}
