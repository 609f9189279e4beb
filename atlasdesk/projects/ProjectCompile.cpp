// The project's compile driver: the document request, notifications 7 and 6 around the
// compile, the schematic editor's junction-convert settings, the whole-project phases and
// the single-document compile. Every bracket the compile opens (update hold, compile,
// ownership warnings, structure collecting, cursor, editor settings, notifications) is an
// object whose destructor closes it, so a cancel or a failing reader leaves the project
// idle and the next compile runs as the first did.
#include <algorithm>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/CompileOutput.h"
#include "atlasdesk/projects/DocumentStructure.h"
#include "atlasdesk/projects/KorvoBuilder.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCompileServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/DateTime.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/AtlasdeskDocumentInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace project_compile {

ICompileDifferences* GDifferences = nullptr;
ICompileAnnotation* GAnnotation = nullptr;
ICompileFpgaPcbLists* GFpgaPcbLists = nullptr;
// One flag serves every compile. It stays set until ClearCompileCancel, so each compile has to
// clear it before its first check.
bool GCancelRequested = false;

constexpr int32_t cDocumentCompileStart = 7;
constexpr int32_t cDocumentCompileEnd = 6;

// A mouse press anywhere while a compile runs cancels it.
class TCancelWatch : public QObject {
public:
    // Installed on the application object, the filter sees events on their way to any widget, not
    // just those of one window.
    TCancelWatch() {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }
    // The application is looked up again instead of being remembered, because it may no longer
    // exist when the watch ends.
    ~TCancelWatch() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::MouseButtonPress) GCancelRequested = true;
        // The base class answers false, so the press that cancels the compile is still delivered
        // to the widget under it.
        return QObject::eventFilter(Watched, Event);
    }
};

void Broadcast(const InterfacePtr<IClient>& Client, int32_t Code,
               const InterfacePtr<IServerDocument>& Document) {
    // Without a client there is nobody to tell, and the compile goes on without notifications.
    if (Client)
        Client->BroadcastNotification(InterfacePtr<INotification>(new TDocumentNotification(Code, Document)));
}

// Every module is asked whether the project's document may be compiled; one answer other
// than 0 refuses.
bool DocumentRequestGranted(const InterfacePtr<IClient>& Client,
                            const InterfacePtr<IServerDocument>& Document) {
    // Without a client no module can object, so the request counts as granted.
    if (!Client) return true;
    // The request object is kept here while it is broadcast as a notification. Both pointers name
    // the same object, so what the modules answer can be read from it afterwards.
    InterfacePtr<IDocumentRequest> request(new TDocumentRequest(0, 0, Document));
    Client->BroadcastNotification(InterfacePtr<INotification>(request.Get()));
    return request->GetRequestResult() == 0;
}

// The editor's batch mode and dialog switch while the compile runs, given back after it.
class TJunctionSettingsHold {
public:
    explicit TJunctionSettingsHold(const InterfacePtr<IClient>& Client) {
        // The schematic server is started before SchServer is asked for it. If it still is not
        // there, FSettings stays null and the destructor has nothing to give back.
        if (Client) Client->StartServer(QStringLiteral("SCH"));
        InterfacePtr<ISch_ServerInterface> server = SchServer();
        if (!server) return;
        FSettings = server->GetState_JunctionConvertSettings();
        if (!FSettings) return;
        // The old values are read before either setter runs, since they are what the destructor
        // restores.
        FBatchMode = FSettings->GetBatchMode();
        FShowDialog = FSettings->GetShowDialog();
        FSettings->SetBatchMode(true);
        FSettings->SetShowDialog(true);
    }
    ~TJunctionSettingsHold() {
        if (!FSettings) return;
        // The destructor can run while a cancel's EAbort is already unwinding the compile. A
        // second exception leaving it would end the program, so a failure to restore is only
        // logged.
        try {
            FSettings->SetShowDialog(FShowDialog);
            FSettings->SetBatchMode(FBatchMode);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("The editor's settings could not be restored:")
                                 << e.what();
        }
    }
    // A copy would restore the settings twice, the second time perhaps over newer values.
    TJunctionSettingsHold(const TJunctionSettingsHold&) = delete;
    TJunctionSettingsHold& operator=(const TJunctionSettingsHold&) = delete;

private:
    InterfacePtr<ISch_JunctionConvertSettings> FSettings;
    bool FBatchMode = false;
    bool FShowDialog = false;
};

// Writes the status bar panel that EndCompile empties again.
void ShowCompilingStatus(const TSourceDocument& Document) {
    SetStatusBarState(cStatusBar_Panel3,
                      QStringLiteral("Compiling ") + Document.FileName() + QStringLiteral("..."));
}

bool IsKind(TSourceDocument* Document, int32_t Kind) {
    return Document && Document->ObjectId == Kind;
}

// The compile steps of one document as the single-document compile runs them.
void CompileOneDocument(TProject& Project, TSourceDocument& Document) {
    // The order matters: the model is read, then compiled, then its nets are numbered, and the
    // checks come last because they judge the finished nets. A cancel between reading and
    // compiling leaves by EAbort.
    Document.ReadModel();
    CheckCompileInterrupted();
    Document.CompileModel();
    // A document compiled alone numbers its nets from 0. In a whole-project compile
    // TProject::NumberNets hands one counter through all documents instead.
    int32_t counter = 0;
    Document.NumberNets(counter);
    Document.CheckSinglePinNets();
    Document.CheckDrivingSources();
    // FPGA and core projects skip the unique id check, and only board-level projects get the two
    // net checks below.
    const bool fpgaOrCore = Project.ObjectId == eIdProjectFPGA || Project.ObjectId == eIdProjectCore;
    if (!fpgaOrCore) Document.CheckDuplicateUniqueIds();
    if (Project.ObjectId == eIdProjectBoardLevel) {
        Document.CheckDuplicateNets();
        Document.CheckDifferentialPairs();
    }
}

} // namespace project_compile

using namespace project_compile;

// The project's compile-source kinds, asked once for the whole compile.
class TCompileSourceKindsHold {
public:
    explicit TCompileSourceKindsHold(TProject& AProject)
        : FProject(AProject) {
        // Any list held from before is dropped first, and the new one is stored only once it is
        // completely copied.
        FProject.FCompileSourceKindsHeld.reset();
        const TStringList& kinds = FProject.GetCompileSourceKinds();
        QStringList held;
        for (int i = 0; i < kinds.Count(); ++i)
            held << kinds[i];
        FProject.FCompileSourceKindsHeld = held;
    }
    // Also runs when a phase throws, so a cancelled compile does not leave its list of kinds to
    // the next one.
    ~TCompileSourceKindsHold() { FProject.FCompileSourceKindsHeld.reset(); }
    TCompileSourceKindsHold(const TCompileSourceKindsHold&) = delete;
    TCompileSourceKindsHold& operator=(const TCompileSourceKindsHold&) = delete;

private:
    TProject& FProject;
};

// ---------------------------------------------------------------- services and cancel

ICompileDifferences* SetCompileDifferences(ICompileDifferences* Service) {
    // Answers the earlier service, so that a caller who installs one for a while can put the old
    // one back. Null uninstalls.
    return std::exchange(GDifferences, Service);
}
ICompileAnnotation* SetCompileAnnotation(ICompileAnnotation* Service) {
    return std::exchange(GAnnotation, Service);
}
ICompileFpgaPcbLists* SetCompileFpgaPcbLists(ICompileFpgaPcbLists* Service) {
    return std::exchange(GFpgaPcbLists, Service);
}
ICompileDifferences* CompileDifferences() {
    return GDifferences;
}
ICompileAnnotation* CompileAnnotation() {
    return GAnnotation;
}
ICompileFpgaPcbLists* CompileFpgaPcbLists() {
    return GFpgaPcbLists;
}

void RequestCompileCancel() {
    GCancelRequested = true;
}

void ClearCompileCancel() {
    GCancelRequested = false;
}

bool CompileInterrupted() {
    // A key seen down once is remembered in the flag. If Esc is pressed and released during one
    // phase's check, later checks still answer true although the key is up. When the flag is
    // already set, the keyboard is not asked.
    if (!GCancelRequested && EscKeyDown()) GCancelRequested = true;
    return GCancelRequested;
}

void CheckCompileInterrupted() {
    // Raising EAbort lets a check deep inside a phase end the whole compile, since the brackets on
    // the way out do the closing.
    if (CompileInterrupted()) throw EAbort();
}

// ---------------------------------------------------------------- the driver

bool TProject::StartCompile(int32_t Mode, TSourceDocument* Document) {
    // The caller learns only true or false from here: whether a module refused the compile is
    // dropped with this local. A user's cancel still leaves as EAbort.
    bool cancelled = false;
    return Compile(Mode, Document, cancelled);
}

// Mode 1 compiles the one given document, and any other mode the whole project. Cancelled becomes
// true only when a module refuses the request below. The user's own cancel does not set it but
// leaves as EAbort, so callers have to handle both.
bool TProject::Compile(int32_t Mode, TSourceDocument* Document, bool& Cancelled) {
    Cancelled = false;
    // While updates of the project are held nothing is compiled: the answer is false with
    // Cancelled false, before any request or notification goes out.
    if (UpdateHoldCount > 0) return false;
    BeginUpdate();
    TBracket update([this] { EndUpdate(); });

    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> projectDocument = GetServerDocument();
    if (!DocumentRequestGranted(client, projectDocument)) {
        Cancelled = true;
        return false;
    }
    // The notifications carry the project's document, except for a single document that is open in
    // the client, which is then named itself. Start and end use the same pointer, so listeners can
    // pair them.
    InterfacePtr<IServerDocument> notified = projectDocument;
    if (Mode == 1 && Document && client)
        if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(Document->FullPath()))
            notified = open;

    // The objects from here on close in reverse order: the cancel watch, the cursor, the end
    // notification, the editor settings, and last the update hold. Listeners to the end
    // notification therefore still find the editor's batch mode on and the updates held.
    TJunctionSettingsHold settings(client);
    Broadcast(client, cDocumentCompileStart, notified);
    TBracket ended([&] { Broadcast(client, cDocumentCompileEnd, notified); });
    InitProcess();
    TBracket cursor([] { ResetProcess(); });
    // Cleared before the watch starts, so that a cancel left over from an earlier compile does not
    // stop this one at its first check.
    ClearCompileCancel();
    TCancelWatch cancelWatch;

    // Everything derived from the last compile goes before the new one starts, so a compile that
    // is cancelled leaves no old results looking like its own.
    ForgetDifferences();
    ClearCompileResults();
    if (ICompileDifferences* differences = CompileDifferences()) differences->ClearDifferences();
    const bool result = Mode == 1 ? CompileDocument(Document, Cancelled) : CompileProject(Mode, Cancelled);
    // A whole-project compile tells the editors at the end of ReadDocuments. The single-document
    // path does not pass through there, so it is done here.
    if (Mode == 1) NotifyEditorsAfterRead();
    return result;
}

// Free documents have no project to compile as a whole, so only mode 1 is accepted, and only for a
// document the client has open.
bool TFreeDocumentsProject::Compile(int32_t Mode, TSourceDocument* Document, bool& Cancelled) {
    Cancelled = false;
    if (Mode != 1 || !Document) return false;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> open =
        client ? client->GetDocumentByPath(Document->FullPath()) : nullptr;
    if (!open) return false;
    InitProcess();
    TBracket cursor([] { ResetProcess(); });
    TJunctionSettingsHold settings(client);
    Broadcast(client, cDocumentCompileStart, open);
    // This closes first, then the editor settings are restored, and the cursor comes last.
    TBracket ended([&] { Broadcast(client, cDocumentCompileEnd, open); });
    ClearCompileCancel();
    return CompileDocument(Document, Cancelled);
}

// Answers true whenever it returns at all, since failures and cancels leave as exceptions. The
// annotation file and the implicit documents are dealt with before BeginCompile, and so before
// CompileWholeProject takes its list of documents.
bool TProject::CompileProject(int32_t Mode, bool& Cancelled) {
    Cancelled = false;
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (workspace) workspace->FileOwnershipBulkWarnStart();
    TBracket ownership([workspace] {
        if (workspace) workspace->FileOwnershipBulkWarnEnd(eFileOwnershipWarningLevel_Dialog);
    });
    TProjectStructure& structure = ProjectStructure();
    // Set before BeginCompile, which clears the old structure only while collecting, and still set
    // when EndCompile runs after a success, which is what makes it rebuild and save the structure.
    structure.Collecting = true;
    TBracket collecting([&structure] { structure.Collecting = false; });

    if (ICompileAnnotation* annotation = CompileAnnotation()) annotation->ReadAnnotationFile(*this);
    RefreshImplicitDocuments(true);
    {
        // The inner block makes EndCompile run before Collecting is switched off below. On an
        // exception the handler switches it off first, and EndCompile then returns early.
        BeginCompile();
        TBracket compile([this] { EndCompile(); });
        bool result = false;
        try {
            CompileWholeProject(Mode, Cancelled, result);
        } catch (...) {
            // A compile that did not end writes no structure file.
            structure.Collecting = false;
            throw;
        }
    }
    structure.Collecting = false;
    // Reached only after a compile that ran to its end, so a cancelled one keeps the earlier time.
    LastCompileTime = TDateTime::Now().Value;
    return true;
}

// Runs the phases in a fixed order, each on what the one before left: settle documents and
// definitions, read, build the hierarchy and physical documents, compile the models, then flatten
// and check. The cancel checks stand between phases, where EAbort can leave without a phase half
// done.
void TProject::CompileWholeProject(int32_t Mode, bool& Cancelled, bool& Result) {
    Cancelled = false;
    TCompileSourceKindsHold kinds(*this);
    // This is a copy, so the link steps before and after the connectivity phase work on the same
    // documents even if the project's list changes.
    const std::vector<TSourceDocument*> working = LogicalDocuments();
    // The marks fix what this compile covers: a document that joins the project after this point
    // is not marked, and ReadDocuments and BuildConnectivity pass it over.
    MarkDocumentsForCompile();
    RefreshChangedConstraints();
    CheckConfigurations();
    RefreshHarnessDefinitions();
    CheckCompileInterrupted();

    ReadDocuments();
    CheckHarnessDefinitionConflicts();
    CheckCompileInterrupted();
    BuildHierarchy();
    BuildKorvoJtagChain(*this);
    CheckCompileInterrupted();
    // Without a top-level document there are no physical documents to build and nothing to
    // flatten. The logical documents are still read and compiled, so their own violations can be
    // found.
    if (TopLevelLogicalDocument) {
        BuildPhysicalDocuments();
        LinkMultiChildSymbols(working);
        LinkMultiChildSymbols(PhysicalDocuments);
        LinkSheetEntriesToPorts(working);
        LinkSheetEntriesToPorts(PhysicalDocuments);
        NumberNets();
    }
    CheckCompileInterrupted();
    BuildConnectivity();
    if (TopLevelLogicalDocument) {
        // The links were made once before the models were compiled; they are made again here over
        // the models as CompileModel left them.
        LinkMultiChildSymbols(working);
        LinkMultiChildSymbols(PhysicalDocuments);
        LinkSheetEntriesToPorts(working);
        LinkSheetEntriesToPorts(PhysicalDocuments);
        CheckDuplicateUniqueIds();
        if (GetHierarchyModeForCompile() == eFlatten_Hierarchical) CheckUnlinkedPortsAndEntries();
    }
    NameChannelNets();
    // BuildConnectivity was the last phase to ask for the marks. After a cancel they stay, which
    // does no harm because MarkDocumentsForCompile empties the set first.
    ClearCompileMarks();
    CheckCompileInterrupted();
    if (TopLevelLogicalDocument) {
        FlattenProject(FlattenMode, nullptr);
        // The net checks that CompileOneDocument makes on a single document are made here on the
        // flattened one, so they judge the nets of the project as a whole and not sheet by sheet.
        if (TDocumentFlattened* flattened = FlattenedDocument()) {
            flattened->CheckSinglePinNets();
            flattened->CheckDrivingSources();
            if (ObjectId == eIdProjectBoardLevel) {
                flattened->CheckDuplicateNets();
                flattened->CheckDifferentialPairs();
            }
        }
        if (ICompileFpgaPcbLists* lists = CompileFpgaPcbLists()) {
            lists->CollectPCBProjectFPGAComponents(*this);
            lists->CollectFPGAProjectCoreItems(*this);
        }
    }
    (void)Mode;
    AfterCompile();
    FillCompiledTree();
    Result = true;
}

// Compiles one document without hierarchy, physical documents or flattening. A null document is
// reported to the user and answered with false before BeginCompile, so nothing needs closing.
bool TProject::CompileDocument(TSourceDocument* Document, bool& Cancelled) {
    Cancelled = false;
    if (!Document) {
        ShowError(QStringLiteral("No Document Specified"), QStringLiteral("Error"));
        return false;
    }
    BeginCompile();
    TBracket compile([this] { EndCompile(); });
    // The constraints are brought up to date before the configurations are checked against them,
    // as in the whole-project compile.
    RefreshChangedConstraints();
    CheckConfigurations();
    ShowCompilingStatus(*Document);
    // The old model is emptied before anything reads into it.
    Document->ClearModel();
    if (ObjectId == eIdProjectFPGA || ObjectId == eIdProjectCore)
        ReadDocumentInProject(Document);
    else if (IsFreeDocumentsProject())
        // No project analyses an HDL file outside the projects: it is analysed on its own.
        Document->BeforeReadModel();
    RefreshHarnessDefinitions();
    CompileOneDocument(*this, *Document);
    // The list is replaced, not extended: after a single-document compile it names that document
    // alone.
    CompiledDocuments = {Document};
    // Only a document that compiled to its end gets here; a cancel or a failed read skips it.
    Document->UpdateDateModified();
    return true;
}

void TProject::BeginCompile() {
    Compiling = true;
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->SetFocusedProject(this);
    // Only a whole-project compile collects. A single-document compile finds the flag off and
    // leaves the project's structure as it was.
    if (ProjectStructure().Collecting) ProjectStructure().Clear();
    ClearViolationsUnlessFlowRunning();
    ResetDocumentRelations();
    // The flattened document belongs to the previous compile and would not match the models about
    // to be read.
    FFlattened.reset();
}

// Runs from a bracket's destructor, after success and failure alike, so the status bar and the
// Compiling flag are reset before any early return.
void TProject::EndCompile() {
    SetStatusBarState(cStatusBar_Panel3, QString());
    Compiling = false;
    if (!ProjectStructure().Collecting) return;
    RebuildDocumentStructure(*this);
    // The structure has been rebuilt in memory by now. It is written only for a real project that
    // is open as a document and whose file nobody else has locked.
    if (IsFreeDocumentsProject() || !ServerDocument) return;
    QString computer, user;
    if (!IsFileLockedByOther(GetFullPath(), computer, user)) ProjectStructure().Save();
}

// Both modes used here, 2 and 3, compile the whole project. A cancel is turned into false, while
// any other exception passes on to the caller and the messages are then not shown.
bool TProject::CompileAndReportEx(bool Full) {
    // BeginCompile clears the violations too, but a compile that is refused never gets that far.
    // Without this, old errors would open the messages panel below.
    ClearViolationsUnlessFlowRunning();
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->SetFocusedProject(this);
    bool cancelled = false;
    bool result = false;
    try {
        result = Compile(Full ? 2 : 3, nullptr, cancelled);
    } catch (const EAbort&) {
        // The user's cancel: the compile's brackets are closed, nothing more to say.
        result = false;
    }
    ShowMessagesOnErrors();
    return result;
}

void TProject::ShowMessagesOnErrors() {
    // While a flow runs the panel stays closed, however many errors there are.
    if (!HasErrors() || FlowRunning) return;
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->ShowMessagesPanel(this);
}

bool TProject::HasErrors() const {
    // Levels above error count as well, and the first hit ends the search.
    for (int32_t i = 0; i < FViolationManager->GetCount(); ++i)
        if (TViolation* violation = FViolationManager->GetViolation(i))
            if (violation->ErrorLevel >= eErrorLevelError) return true;
    return false;
}

void TProject::ClearViolationsUnlessFlowRunning() {
    // The steps of a running flow add to one list, so a later step does not wipe out what an
    // earlier one found.
    if (!FlowRunning) FViolationManager->ClearViolations();
}

// The lists cleared here hold plain pointers to documents of the last compile, so they are emptied
// together with the physical documents that are released.
void TProject::ClearCompileResults() {
    ReleasePhysicalDocuments();
    TopLevelLogicalDocument = nullptr;
    CompiledDocuments.clear();
}

// ---------------------------------------------------------------- phases

void TProject::MarkDocumentsForCompile() {
    FCompileMarks.clear();
    for (TSourceDocument* document : LogicalDocuments())
        FCompileMarks.insert(document->SerialId());
}

void TProject::ClearCompileMarks() {
    FCompileMarks.clear();
}

bool TProject::IsMarkedForCompile(const TSourceDocument* Document) const {
    return Document && FCompileMarks.contains(Document->SerialId());
}

void TProject::RefreshHarnessDefinitions() {
    // Missing files are added first so that the reload that follows can take in their definitions.
    AddMissingHarnessFiles();
    ReloadHarnessDefinitions();
}

// Answers whether at least one schematic was refreshed. Other kinds of document, and schematics
// that cannot be loaded, are passed over.
bool TProject::NotifyHarnessDefinitionsChanged() {
    bool any = false;
    for (TSourceDocument* document : LogicalDocuments()) {
        auto* sheet = dynamic_cast<TDocumentSCH*>(document);
        if (!sheet || !sheet->LoadDocument()) continue;
        sheet->RefreshHarnessDefinitions();
        any = true;
    }
    return any;
}

std::vector<TSourceDocument*> TProject::DocumentsInReadOrder() const {
    std::vector<TSourceDocument*> documents = LogicalDocuments();
    // C documents move behind all others, and within both groups the project's order is kept: C1,
    // S1, C2, S2 is read as S1, S2, C1, C2. Only this copy is reordered.
    std::stable_partition(documents.begin(), documents.end(),
                          [](const TSourceDocument* Document) { return Document->ObjectId != eIdDocumentC; });
    return documents;
}

void TProject::ReadDocuments() {
    // The list grows as documents are read, so after a cancel it names just those whose reading
    // was finished.
    CompiledDocuments.clear();
    for (TSourceDocument* document : DocumentsInReadOrder()) {
        if (!IsCompileSource(document) || !IsMarkedForCompile(document)) continue;
        ShowCompilingStatus(*document);
        document->ClearModel();
        document->ReadModel();
        CompiledDocuments.push_back(document);
        // Checked after each document, so a cancel waits at most for the one being read. It also
        // skips telling the editors.
        CheckCompileInterrupted();
    }
    NotifyEditorsAfterRead();
}

// Reaches only documents that are open in the client and whose object supports the physical view
// interface. The others have nothing on screen to refresh.
void TProject::NotifyEditorsAfterRead() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    for (TSourceDocument* document : LogicalDocuments()) {
        const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(document->FullPath());
        InterfacePtr<IPhysicalInstanceEditor> editor;
        // What the editor makes of the compile is its own concern, and so is its status.
        if (open && Supports(open, editor)) (void)editor->Raw_RefreshPhysicalViews();
    }
}

void TProject::CheckHarnessDefinitionConflicts() {
    THarnessDefinitions_Project& definitions = HarnessDefinitions();
    for (int32_t i = 0; i < definitions.GetCount(); ++i) {
        THarnessDefinition* first = definitions.GetDefinition(i);
        if (!first) continue;
        // Gathers the definitions of one name from the project and from every schematic. The same
        // object can arrive by several ways, so the pointers are sorted and made unique before
        // they are counted.
        std::vector<THarnessDefinition*> collected;
        definitions.CollectDefinitions(collected, first->HarnessType);
        for (TSourceDocument* document : LogicalDocuments())
            if (auto* sheet = dynamic_cast<TDocumentSCH*>(document))
                sheet->HarnessDefinitions().CollectDefinitions(collected, first->HarnessType);
        std::sort(collected.begin(), collected.end());
        collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
        // A sheet's definitions are also its companion file's, read into the project's: only
        // definitions of the name that differ conflict.
        QSet<QString> contents;
        // Entries are compared as one upper-case text, so a,b and A,B are the same while A,B and
        // B,A differ, because order counts. Three definitions with A,B, a,b and A,C give two texts
        // and therefore a conflict.
        for (THarnessDefinition* definition : collected)
            contents.insert(definition->Entries.join(u',').toUpper());
        if (collected.size() < 2 || contents.size() < 2) continue;
        TViolationValues values;
        // The first definition found is the one the violation keeps, and every other one of the
        // name is listed as related, including those with equal entries.
        values.Kept.push_back(first);
        for (THarnessDefinition* definition : collected)
            if (definition != first) values.Related.push_back(definition);
        SubmitViolationOfClass(QStringLiteral("TViolation_ConflictingHarnessDefinitions"),
                               first->OwnerDocument, values);
        // One message per name: the other definitions of it are in this one.
        while (i + 1 < definitions.GetCount() && definitions.GetDefinition(i + 1) &&
               definitions.GetDefinition(i + 1)->HarnessType.compare(first->HarnessType,
                                                                     Qt::CaseInsensitive) == 0)
            ++i;
    }
}

void TProject::BuildConnectivity() {
    // The documents are listed before any is compiled, so the loop below does not depend on the
    // project's lists while CompileModel runs. Logical documents come before physical ones.
    std::vector<TSourceDocument*> documents;
    for (TSourceDocument* document : LogicalDocuments())
        if (IsCompileSource(document) && IsMarkedForCompile(document)) documents.push_back(document);
    // A physical document has no mark of its own: it is compiled when the logical document it
    // stands for is a marked compile source.
    for (TSourceDocument* document : PhysicalDocuments)
        if (document->LogicalDocument && IsCompileSource(document->LogicalDocument) &&
            IsMarkedForCompile(document->LogicalDocument))
            documents.push_back(document);
    for (TSourceDocument* document : documents) {
        document->CompileModel();
        CheckCompileInterrupted();
    }
}

void TProject::NumberNets() {
    // One counter is handed on from document to document, so numbers do not start over on each
    // sheet. It goes back to 0 for the physical documents, whose nets are numbered as a separate
    // set.
    int32_t counter = 0;
    for (TSourceDocument* document : LogicalDocuments())
        document->NumberNets(counter);
    counter = 0;
    for (TSourceDocument* document : PhysicalDocuments)
        document->NumberNets(counter);
}

void TProject::CheckDuplicateUniqueIds() {
    // Parts and sheet symbols share one list, so a part and a symbol with the same id are
    // duplicates too. Ids are put in lower case, which makes AB1 and ab1 equal.
    std::vector<std::pair<QString, TConnective*>> ids;
    for (TSourceDocument* document : LogicalDocuments()) {
        for (int32_t i = 0; i < document->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(document->Parts.GetItem(i)))
                ids.emplace_back(part->GetUniqueId().toLower(), part);
        for (int32_t i = 0; i < document->SheetSymbols.GetCount(); ++i)
            if (auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(i)))
                if (!symbol->UniqueId.isEmpty()) ids.emplace_back(symbol->UniqueId.toLower(), symbol);
    }
    // Sorting brings equal ids next to each other, so comparing neighbours is enough. Three
    // objects with one id give two violations, second with first and third with second. The stable
    // sort keeps equal ids in document order.
    std::stable_sort(ids.begin(), ids.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    // "$$$" is a part without an id (a netlist's component): no two of them are duplicates.
    for (size_t i = 1; i < ids.size(); ++i)
        if (!ids[i].first.isEmpty() && ids[i].first != QLatin1String("$$$") &&
            ids[i - 1].first == ids[i].first)
            SubmitViolationOfClass(QStringLiteral("TViolation_DuplicateUniqueIDs"), TopLevelLogicalDocument,
                                   {{ids[i].second, ids[i - 1].second}, {}, {}, {}});
}

void TProject::FillCompiledTree() {
    // No compiled-documents tree is registered with the project: the Projects panel builds
    // its nodes from the results.
}

void TProject::StampDocumentIndexes() {
    // Writes into each net item the position of its document in the list: items on the third
    // logical document get a logical index of 2. Harness nets are included. The indexes hold only
    // while the lists keep their order.
    const auto stamp = [](const std::vector<TSourceDocument*>& Documents, bool Physical) {
        for (size_t d = 0; d < Documents.size(); ++d)
            for (TConnectiveList* list : {&Documents[d]->Nets, &Documents[d]->HarnessNets})
                for (int32_t n = 0; n < list->GetCount(); ++n)
                    if (auto* net = static_cast<TNet*>(list->GetItem(n)))
                        for (TNetItem* item : net->AllNetItems)
                            (Physical ? item->SheetIndex_Physical : item->SheetIndex_Logical) = int32_t(d);
    };
    // The two lists are counted separately and stamped into different fields, so the physical pass
    // does not overwrite the logical index.
    stamp(LogicalDocuments(), false);
    stamp(PhysicalDocuments, true);
}

} // namespace atlasdesk
