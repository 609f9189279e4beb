/*
 * Carries out the calls other modules make on a project through its interface. They go through
 * P(), which fetches the TProject behind the adapter, and then read a field, call a project method
 * or hand the work to a helper. Model objects go out through InterfaceOf, so a lookup that finds
 * nothing becomes nil, while index checks differ by list: some raise, others answer nil. Calls
 * that receive sheet objects first trace them to the model part or parameter they draw, compiling
 * the project when none is found. The function at the end picks the adapter class for a project.
 */
#include "atlasdesk/adapters/ProjectAdapter.h"

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/AnnotationManager.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/adapters/ProjectItemAdapters.h"
#include "atlasdesk/adapters/ProjectKindAdapters.h"
#include "atlasdesk/documents/DocumentBackups.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/SourceDocument.h"
#include <QDir>

#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/projects/ComponentMappings.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/DocumentStructure.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/ProjectNavigation.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectServices.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/releases/Form_ReleaseDistributorWizard.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"

namespace atlasdesk {

namespace {

// Raises for an index outside the vector and names the accepted range: with 3 documents, index 3
// gives "Document index 3 is out of range (0 to 2)". For an empty vector the range reads 0 to -1.
TSourceDocument* At(const std::vector<TSourceDocument*>& Documents, int32_t Index) {
    if (Index < 0 || size_t(Index) >= Documents.size())
        throw Exception(QStringLiteral("Document index %1 is out of range (0 to %2)")
                            .arg(Index)
                            .arg(int(Documents.size()) - 1));
    return Documents[size_t(Index)];
}

// A list of the project's own objects that has never held one answers nil for any index;
// a filled one raises outside its range.
template <class T>
T* ModelListItem(int32_t Count, int32_t Index, T* (TProject::*Get)(int32_t) const, TProject& P) {
    // The empty test must precede the range test, or index 0 on an empty list would raise. With a
    // count of 3, index 2 is read and index 3 raises; with a count of 0, index 3 gives nil.
    if (Count == 0) return nullptr;
    if (Index < 0 || Index >= Count) ListIndexError(Index);
    return (P.*Get)(Index);
}

// The project-file documents, then the implicit ones; their index errors always raise.
TSourceDocument* LogicalAt(const TLogicalDocumentList& List, int32_t First, int32_t Count, int32_t Index) {
    // The check uses the caller's index within its own section, and First shifts it only
    // afterwards. With 5 project files and 2 implicit documents, device sheet 1 is list item 6,
    // and device sheet 2 raises as index 2, not 7.
    if (Index < 0 || Index >= Count) ListIndexError(Index);
    TSourceDocument* document = List.GetItem(First + Index);
    // An empty slot counts as an index error too, so callers need no null test of their own.
    if (!document) ListIndexError(Index);
    return document;
}

// The kind arrives as a number from the caller, and the setter uses it as an array index, so both
// error-level calls run this before they touch the project.
void CheckErrorKind(int32_t Kind) {
    if (Kind < 0 || Kind >= cErrorKindCount)
        throw Exception(
            QStringLiteral("Error kind %1 is out of range (0 to %2)").arg(Kind).arg(cErrorKindCount - 1));
}

// The same test for the indexes of ConnectionMatrix; callers run it once for each of the two
// codes.
void CheckConnectionCode(int32_t Code) {
    if (Code < 0 || Code >= cConnectionCodeCount)
        throw Exception(QStringLiteral("Connection code %1 is out of range (0 to %2)")
                            .arg(Code)
                            .arg(cConnectionCodeCount - 1));
}

// The project's to-do list as item texts. It keeps the project's adapter, so a list handed
// out after the project was freed fails rather than reach it.
class TToDoManagerAdapter : public TInterfacedObject<IToDoManagerImpl> {
public:
    // FOwner is a bare pointer, kept because M() needs the adapter class and not just IProject.
    // FHold takes the reference that keeps that adapter alive, so the two must name the same
    // object for as long as the list exists.
    explicit TToDoManagerAdapter(TProjectAdapter* AOwner)
        : FOwner(AOwner)
        , FHold(static_cast<IProject*>(AOwner)) {}
    LongBool AddItem(const QString& Text) override {
        auto item = std::make_unique<TToDoItem>();
        item->LoadFromText(Text);
        // Ownership of the item passes to the manager here, and the local pointer is empty
        // afterwards.
        M().AddItem(std::move(item));
        M().UpdateFrame();
        // The LongBool results here say true with -1 and false with 0.
        return -1;
    }
    LongBool RemoveItem(const QString& Text) override {
        // An item is recognised by its text form, so Text must equal ToText() exactly. Of several
        // equal items just the first goes. The return right after the delete also keeps the loop
        // from running on over a list that has changed.
        for (int32_t i = 0; i < M().GetCount(); ++i)
            if (M().GetItem(i)->ToText() == Text) {
                M().DeleteItem(M().GetItem(i));
                M().UpdateFrame();
                return -1;
            }
        return 0;
    }
    QString GetItem(int32_t Index) override {
        const TToDoItem* item = M().GetItem(Index);
        // A null item is turned into an index error before its text is read.
        if (!item) ListIndexError(Index);
        return item->ToText();
    }
    int32_t GetCount() override { return M().GetCount(); }
    void Clear() override {
        M().Clear();
        M().UpdateFrame();
    }

private:
    // Fetched anew for each use; a stored reference would dangle once the project is freed.
    TToDoManager& M() { return FOwner->AdaptedProject().ToDoManager(); }
    TProjectAdapter* FOwner;
    InterfacePtr<IProject> FHold;
};

} // namespace

TProjectAdapter::TProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

// The way to the project for the methods below. Fetch it per call and keep no reference between
// calls, because the adapter can outlive the project.
TProject& TProjectAdapter::P() {
    return static_cast<TProject&>(Model());
}

InterfacePtr<IProjectVariant> TProjectAdapter::DM_ProjectVariants(int32_t Index) {
    // A project that does not use its variant list answers nil for any index; once the list is in
    // use, an index outside it raises.
    if (!P().VariantListUsed()) return nullptr;
    if (Index < 0 || Index >= P().GetVariantCount()) ListIndexError(Index);
    return InterfaceOf<IProjectVariant>(P().GetVariant(Index));
}

InterfacePtr<IDocument> TProjectAdapter::DM_GeneratedDocuments(int32_t Index) {
    return InterfaceOf<IDocument>(At(P().GeneratedDocuments(), Index));
}

InterfacePtr<IDocument> TProjectAdapter::DM_LogicalDocuments(int32_t Index) {
    const TLogicalDocumentList& list = P().LogicalDocumentList();
    return InterfaceOf<IDocument>(LogicalAt(list, 0, list.GetCount(), Index));
}

InterfacePtr<IDocument> TProjectAdapter::DM_PhysicalDocuments(int32_t Index) {
    const std::vector<TSourceDocument*>& documents = P().PhysicalDocuments;
    // Out of range gives nil here, where the logical and generated document lists raise, so a
    // caller cannot rely on an exception to end a loop.
    if (Index < 0 || size_t(Index) >= documents.size()) return nullptr;
    return InterfaceOf<IDocument>(documents[size_t(Index)]);
}

InterfacePtr<ISearchPath> TProjectAdapter::DM_SearchPaths(int32_t Index) {
    return InterfaceOf<ISearchPath>(
        ModelListItem(P().GetSearchPathCount(), Index, &TProject::GetSearchPath, P()));
}

InterfacePtr<IDeviceSheetFolder> TProjectAdapter::DM_DeviceSheetFolders(int32_t Index) {
    return InterfaceOf<IDeviceSheetFolder>(
        ModelListItem(P().GetDeviceSheetFolderCount(), Index, &TProject::GetDeviceSheetFolder, P()));
}

InterfacePtr<IConfiguration> TProjectAdapter::DM_Configurations(int32_t Index) {
    return ConfigurationInterface(P(), P().GetConfiguration(Index));
}

InterfacePtr<IOutputer> TProjectAdapter::DM_Outputers(const QString& Name) {
    return InterfaceOf<IOutputer>(P().Outputs().FindOutputer(Name));
}

int32_t TProjectAdapter::DM_ProjectVariantCount() {
    return P().GetVariantCount();
}

int32_t TProjectAdapter::DM_GeneratedDocumentCount() {
    return int32_t(P().GeneratedDocuments().size());
}

int32_t TProjectAdapter::DM_LogicalDocumentCount() {
    return int32_t(P().LogicalDocuments().size());
}

int32_t TProjectAdapter::DM_PhysicalDocumentCount() {
    return int32_t(P().PhysicalDocuments.size());
}

int32_t TProjectAdapter::DM_SearchPathCount() {
    return P().GetSearchPathCount();
}

int32_t TProjectAdapter::DM_DeviceSheetFolderCount() {
    return P().GetDeviceSheetFolderCount();
}

int32_t TProjectAdapter::DM_ConfigurationCount() {
    return P().GetConfigurationCount();
}

// The position is the one in the whole logical list, the same list DM_LogicalDocuments reads, and
// not one within a section of it. An unknown path gives -1.
int32_t TProjectAdapter::DM_IndexOfSourceDocument(const QString& Filename) {
    TSourceDocument* document = P().FindDocumentByPath(Filename);
    return document ? P().LogicalDocumentList().IndexOf(document) : -1;
}

void TProjectAdapter::DM_MoveSourceDocument(const QString& Filename, int32_t NewIndex) {
    TSourceDocument* document = P().FindDocumentByPath(Filename);
    // An unknown path ends the call before NewIndex is looked at, so a bad index raises only for a
    // document that was found.
    if (!document) return;
    TLogicalDocumentList& list = P().LogicalDocumentList();
    // The target must lie in the project-file section at the front of the list: with 4 project
    // files, 0 to 3 are accepted and 4 raises even when implicit documents follow.
    if (NewIndex < 0 || NewIndex >= list.ProjectFileCount()) ListIndexError(NewIndex);
    list.MoveTo(document, NewIndex);
    // Reached only after the index was accepted, so a rejected one leaves the project unmarked and
    // the panel as it was.
    P().SetModified();
    P().RefreshInProjectsPanel();
}

void TProjectAdapter::DM_AddConfigurationParameters(const QString& Configuration) {
    P().ApplyConfiguration(Configuration, true);
}

void TProjectAdapter::DM_AddConfigurationParameters_Physical(const QString& Configuration) {
    // Differs from DM_AddConfigurationParameters only in the flag handed to ApplyConfiguration.
    P().ApplyConfiguration(Configuration, false);
}

void TProjectAdapter::DM_AddGeneratedDocument(const QString& Filename) {
    P().EnsureGeneratedDocument(Filename);
}

void TProjectAdapter::DM_AddSourceDocument(const QString& Filename) {
    P().EnsureSourceDocument(Filename);
}

void TProjectAdapter::DM_AddControlPanel(const QString& Filename) {
    // A path the project already knows is left alone, which prevents a second entry and keeps the
    // project from being marked as modified.
    if (P().FindDocumentByPath(Filename)) return;
    P().AddControlPanel(Filename);
    P().SetModified();
}

void TProjectAdapter::DM_RemoveSourceDocument(const QString& Filename) {
    // A path that matches no document is ignored without an error.
    if (TSourceDocument* document = P().FindDocumentByPath(Filename)) P().RemoveSourceDocument(document);
}

void TProjectAdapter::DM_AddSearchPath(const QString& SearchPath, bool IncludeSubFolders) {
    P().AddSearchPath(SearchPath, IncludeSubFolders);
}

void TProjectAdapter::DM_AddDeviceSheetFolder(const QString& FolderPath, bool IncludeSubFolders) {
    P().AddDeviceSheetFolder(FolderPath, IncludeSubFolders, false);
}

QString TProjectAdapter::DM_ProjectFullPath() {
    return P().GetFullPath();
}

QString TProjectAdapter::DM_ProjectFileName() {
    return P().GetProjectFileName();
}

TFlattenMode TProjectAdapter::DM_HierarchyMode() {
    return P().FlattenMode;
}

InterfacePtr<IDocument> TProjectAdapter::DM_TopLevelLogicalDocument() {
    return InterfaceOf<IDocument>(P().TopLevelLogicalDocument);
}

InterfacePtr<IDocument> TProjectAdapter::DM_TopLevelPhysicalDocument() {
    return InterfaceOf<IDocument>(P().TopLevelPhysicalDocument);
}

InterfacePtr<IComponentMappings>
TProjectAdapter::DM_ComponentMappings(const QString& AnImplementationDocument) {
    // The project keeps one mapping: new ones free the last, whose interfaces then fail.
    return InterfaceOf<IComponentMappings>(
        TProjectServices(P()).GetComponentMappings(AnImplementationDocument));
}

InterfacePtr<IDocument> TProjectAdapter::DM_DocumentFlattened() {
    return InterfaceOf<IDocument>(static_cast<TSourceDocument*>(P().FlattenedDocument()));
}

InterfacePtr<IDocument> TProjectAdapter::DM_PrimaryImplementationDocument() {
    return InterfaceOf<IDocument>(P().GetPrimaryImplementationDocument());
}

InterfacePtr<IProjectVariant> TProjectAdapter::DM_CurrentProjectVariant() {
    return InterfaceOf<IProjectVariant>(P().CurrentVariant());
}

int32_t TProjectAdapter::DM_ViolationCount() {
    // The manager may be absent, which counts as no violations.
    TViolationManager* violations = P().ViolationManager();
    return violations ? violations->GetCount() : 0;
}

InterfacePtr<IViolation> TProjectAdapter::DM_Violations(int32_t Index) {
    // The count test covers a missing manager too: the count is then 0, no index passes, and the
    // pointer below is not used.
    if (Index < 0 || Index >= DM_ViolationCount()) return nullptr;
    return InterfaceOf<IViolation>(P().ViolationManager()->GetViolation(Index));
}

void TProjectAdapter::DM_ClearViolations() {
    if (TViolationManager* violations = P().ViolationManager()) violations->ClearViolations();
}

TErrorLevel TProjectAdapter::DM_ErrorLevels(TErrorKind AErrorKind) {
    CheckErrorKind(AErrorKind);
    return P().ErrorLevel(AErrorKind);
}

void TProjectAdapter::DM_SetErrorLevels(TErrorKind AErrorKind, TErrorLevel AErrorLevel) {
    CheckErrorKind(AErrorKind);
    // The kind is a direct array index here, so the check has to come first.
    P().ErrorLevels[size_t(AErrorKind)] = AErrorLevel;
}

InterfacePtr<IDocument> TProjectAdapter::DM_GetDocumentFromPath(const QString& DocumentPath) {
    return InterfaceOf<IDocument>(P().FindDocumentByPath(DocumentPath));
}

QString TProjectAdapter::DM_ChannelDesignatorFormat() {
    return P().ChannelDesignatorFormatString;
}

QString TProjectAdapter::DM_ChannelRoomLevelSeperator() {
    return P().ChannelRoomLevelSeperator;
}

TChannelRoomNamingStyle TProjectAdapter::DM_ChannelRoomNamingStyle() {
    return P().ChannelRoomNamingStyle;
}

QString TProjectAdapter::DM_UserID() {
    return P().UserID;
}

void TProjectAdapter::DM_StartNavigation() {
    // The navigation helper exists for this one call, so nothing can be left in it for the next;
    // the two calls below work alike.
    TProjectNavigation(P()).StartNavigation();
}

void TProjectAdapter::DM_StartCrossProbing(bool JumpUnlessCtrl) {
    TProjectNavigation(P()).StartCrossProbing(JumpUnlessCtrl);
}

void TProjectAdapter::DM_DoCrossSelection() {
    TProjectNavigation(P()).DoCrossSelection();
}

QString TProjectAdapter::DM_InitializeOutputPath(const QString& AnOutputType) {
    return P().Outputs().PrepareOutputFolder(AnOutputType);
}

void TProjectAdapter::DM_SetOutputPath(const QString& AnOutputPath) {
    P().SetOutputPath(AnOutputPath);
}

QString TProjectAdapter::DM_GetOutputPath() {
    return P().GetOutputPath();
}

LongBool TProjectAdapter::DM_Compile() {
    return P().CompileAndReport() ? -1 : 0;
}

LongBool TProjectAdapter::DM_CompileEx(LongBool All, LongBool& Cancelled) {
    // Both flags are declared outside the try block so their values survive an abort: Cancelled
    // then reports whatever the flag held when the compile stopped.
    bool cancelled = false;
    bool result = false;
    try {
        // All selects mode 2 and its absence mode 3, which is also the mode CompiledObject uses
        // further down.
        result = P().Compile(All ? 2 : 3, nullptr, cancelled);
    } catch (const EAbort&) {
        // An abort counts as a failed compile, and the steps below still run, messages included.
        // Exceptions other than EAbort pass through, and then Cancelled is not written and no
        // messages are shown from here.
        result = false;
    }
    Cancelled = cancelled ? -1 : 0;
    P().ShowMessagesOnErrors();
    return result ? -1 : 0;
}

LongBool TProjectAdapter::DM_EditOptions(const QString& PageName) {
    return TProjectCommands(P()).EditOptions(PageName) ? -1 : 0;
}

LongBool TProjectAdapter::DM_UpdateConstraints() {
    return P().RefreshChangedConstraints() ? -1 : 0;
}

InterfacePtr<INavigationHistory> TProjectAdapter::GetNavigationHistory() {
    // The history is itself the interface object, so it is wrapped directly and needs no adapter
    // lookup; the options storage below is handed out the same way.
    return InterfacePtr<INavigationHistory>(&P().NavigationHistory());
}

InterfacePtr<IOptionsStorage> TProjectAdapter::DM_OptionsStorage() {
    return InterfacePtr<IOptionsStorage>(&P().OptionStorage());
}

InterfacePtr<IToDoManager> TProjectAdapter::DM_ToDoManager() {
    // The result is dropped on purpose: the call is here so that a request on a freed project
    // fails at once and not at the first use of the list.
    P();
    return InterfacePtr<IToDoManager>(new TToDoManagerAdapter(this));
}

void TProjectAdapter::DM_SetAsCurrentProject() {
    // Without a workspace there is no focus to set, and the call does nothing.
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->SetFocusedProject(&P());
}

bool TProjectAdapter::DM_GetAllowPortNetNames() {
    return P().AllowPortNetNames;
}

bool TProjectAdapter::DM_GetAllowSheetEntryNetNames() {
    return P().AllowSheetEntryNetNames;
}

bool TProjectAdapter::DM_GetAppendSheetNumberToLocalNets() {
    return P().AppendSheetNumberToLocalNets;
}

void TProjectAdapter::DM_SetAllowPortNetNames(bool AAllow) {
    P().AllowPortNetNames = AAllow;
}

void TProjectAdapter::DM_SetAllowSheetEntryNetNames(bool AAllow) {
    P().AllowSheetEntryNetNames = AAllow;
}

void TProjectAdapter::DM_SetAppendSheetNumberToLocalNets(bool AAppend) {
    P().AppendSheetNumberToLocalNets = AAppend;
}

void TProjectAdapter::DM_SetHierarchyMode(TFlattenMode AFlatten) {
    P().FlattenMode = AFlatten;
}

InterfacePtr<IDocument> TProjectAdapter::DM_GetScrapDocument(const QString& DocumentPath) {
    return InterfaceOf<IDocument>(P().GetScrapDocument(DocumentPath));
}

InterfacePtr<IConfiguration> TProjectAdapter::DM_GetConfigurationByName(const QString& Configuration) {
    return ConfigurationInterface(P(), P().FindConfigurationByName(Configuration));
}

InterfacePtr<IConfiguration> TProjectAdapter::DM_AddConfiguration(const QString& Configuration) {
    return ConfigurationInterface(P(), P().AddConfiguration(Configuration));
}

bool TProjectAdapter::DM_RemoveConfigurationByName(const QString& Configuration) {
    return P().RemoveConfigurationByName(Configuration);
}

bool TProjectAdapter::DM_RemoveAllConfigurations() {
    return P().RemoveAllConfigurations();
}

InterfacePtr<IConfiguration> TProjectAdapter::DM_GetDefaultConfiguration() {
    return ConfigurationInterface(P(), P().GetDefaultConfiguration());
}

QString TProjectAdapter::DM_GetDefaultConfigurationName() {
    return P().GetDefaultConfigurationName();
}

void TProjectAdapter::DM_SetDefaultConfigurationName(const QString& Configuration) {
    P().SetDefaultConfigurationName(Configuration);
}

QString TProjectAdapter::DM_GetDefaultPcbType() {
    // A board-level project answers from its own flag and never gives Prompt. Other kinds follow
    // the workspace preferences, where the first of the two tests wins, and Prompt is the answer
    // when neither holds.
    if (P().ObjectId == eIdProjectBoardLevel)
        return P().DefaultPcbUlko ? QStringLiteral("ULKOPCB") : QStringLiteral("PCB");
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    if (preferences.DefaultPcbIsMarisk()) return QStringLiteral("PCB");
    if (preferences.DefaultPcbIsUlko()) return QStringLiteral("ULKOPCB");
    return QStringLiteral("Prompt");
}

void TProjectAdapter::DM_SetDefaultPcbType(const QString& PcbType) {
    // Case does not matter: "ulkopcb" clears DefaultPcbMarisk and sets DefaultPcbUlko. The two
    // flags are written as a pair, so a recognised text leaves exactly one of them set. Other
    // text, Prompt included, changes neither.
    if (PcbType.compare(QLatin1String("PCB"), Qt::CaseInsensitive) == 0) {
        P().DefaultPcbMarisk = true;
        P().DefaultPcbUlko = false;
    } else if (PcbType.compare(QLatin1String("ULKOPCB"), Qt::CaseInsensitive) == 0) {
        P().DefaultPcbMarisk = false;
        P().DefaultPcbUlko = true;
    }
}

TFlattenMode TProjectAdapter::DM_HierarchyModeForCompile() {
    return P().GetHierarchyModeForCompile();
}

void TProjectAdapter::DM_RefreshInWorkspaceForm() {
    P().RefreshInProjectsPanel();
}

InterfacePtr<IDocumentBackups> TProjectAdapter::DM_DocumentBackups() {
    return TDocumentBackups::OfProject(P().GetFullPath());
}

InterfacePtr<IDocumentStructure> TProjectAdapter::DM_GetTopLevelDocumentStructure() {
    // Nil until a load or a compile has built one.
    return MakeDocumentStructureAdapter(&P(), GetDocumentStructure(&P()));
}

int32_t TProjectAdapter::DM_OwnedProjectCount() {
    return int32_t(P().OwnedProjects.size());
}

InterfacePtr<IProject> TProjectAdapter::DM_OwnedProjects(int32_t Index) {
    if (Index < 0 || Index >= P().OwnedProjects.size()) ListIndexError(Index);
    // Owned projects are kept as paths, so one can be listed without being open. Just the
    // workspace's open projects are searched, ignoring case, and nil means that the project is not
    // open or there is no workspace. A loop up to DM_OwnedProjectCount must therefore expect nil
    // entries.
    const QString& path = P().OwnedProjects[Index];
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        for (TProject* project : workspace->OpenProjects())
            if (project->GetFullPath().compare(path, Qt::CaseInsensitive) == 0)
                return InterfaceOf<IProject>(project);
    return nullptr;
}

bool TProjectAdapter::DM_GetPinSwapBy_Netlabel() {
    return P().PinSwapBy_Netlabel;
}

bool TProjectAdapter::DM_GetPinSwapBy_Pin() {
    return P().PinSwapBy_Pin;
}

void TProjectAdapter::DM_SetPinSwapBy_Netlabel(bool AAllow) {
    P().PinSwapBy_Netlabel = AAllow;
}

void TProjectAdapter::DM_SetPinSwapBy_Pin(bool AAllow) {
    P().PinSwapBy_Pin = AAllow;
}

InterfacePtr<IProjectVariant> TProjectAdapter::DM_AddProjectVariant() {
    TProjectVariant* variant = P().AddDefaultVariant();
    P().SetModified();
    return InterfaceOf<IProjectVariant>(variant);
}

// An index out of range is ignored and leaves the project unmarked, where DM_ProjectVariants
// raises for one once the variant list is in use.
void TProjectAdapter::DM_RemoveProjectVariant(int32_t Index) {
    // The variant taken out is freed with the project's current-variant mark, so nothing
    // is left that names it.
    if (Index >= 0 && Index < P().GetVariantCount()) {
        P().RemoveVariant(Index);
        P().SetModified();
    }
}

} // namespace atlasdesk

namespace atlasdesk {

// Writes the annotation file for the project's path and raises with the manager's own error text
// when that fails. The two record calls below go to the same manager, so make them first if their
// designators are to be in the file.
void TProjectAdapter::DM_DesignatorRecord_ECOEnd() {
    QString error;
    if (!P().AnnotationManager().WriteAnnotationFile(P().GetFullPath(), &error)) throw Exception(error);
}

void TProjectAdapter::DM_DesignatorRecord_ECOAnnotatePhysicalComponent(const InterfacePtr<IPart>& APart) {
    // Only a live part of this module is taken back; a foreign interface is never read.
    TPart* part = ModelObjectFromInterface<TPart>(APart.Get());
    if (!part) throw Exception(QStringLiteral("The part is not an object of this workspace"));
    P().AnnotationManager().RecordPartPhysicalDesignator(*part);
}

void TProjectAdapter::DM_DesignatorRecord_ECOChangeComponentDesignator(
    const InterfacePtr<IComponent>& AReferenceComponent, const InterfacePtr<IComponent>& ATargetComponent) {
    TFullComponent* source = ModelObjectFromInterface<TFullComponent>(AReferenceComponent.Get());
    TFullComponent* target = ModelObjectFromInterface<TFullComponent>(ATargetComponent.Get());
    // Both components must be found before anything is recorded, so a failure leaves the
    // annotation manager untouched. The reference component is passed as the source and the other
    // as the target; the order matters.
    if (!source || !target)
        throw Exception(QStringLiteral("The component is not an object of this workspace"));
    P().AnnotationManager().RecordComponentDesignator(*source, *target);
}

int32_t TProjectAdapter::DM_ProjectDocumentCount() {
    return P().LogicalDocumentList().ProjectFileCount();
}

// Reads the front section of the logical list, while DM_DeviceSheets reads the implicit documents
// behind it, counted from 0 again. DM_LogicalDocuments covers both with one running index.
InterfacePtr<IDocument> TProjectAdapter::DM_ProjectDocuments(int32_t Index) {
    const TLogicalDocumentList& list = P().LogicalDocumentList();
    return InterfaceOf<IDocument>(LogicalAt(list, 0, list.ProjectFileCount(), Index));
}

int32_t TProjectAdapter::DM_DeviceSheetCount() {
    return P().LogicalDocumentList().ImplicitCount();
}

InterfacePtr<IDocument> TProjectAdapter::DM_DeviceSheets(int32_t Index) {
    const TLogicalDocumentList& list = P().LogicalDocumentList();
    return InterfaceOf<IDocument>(LogicalAt(list, list.ProjectFileCount(), list.ImplicitCount(), Index));
}

QString TProjectAdapter::DM_InitializeLogFolderPath() {
    return P().Outputs().InitializeLogFolder();
}

void TProjectAdapter::DM_SetLogFolderPath(const QString& ALogFolderPath) {
    P().SetLogFolderPath(ALogFolderPath);
}

QString TProjectAdapter::DM_GetLogFolderPath() {
    return P().GetLogFolderPath();
}

TErrorLevel TProjectAdapter::DM_ErrorLevelsForConnections(TConnectionCode H, TConnectionCode V) {
    CheckConnectionCode(H);
    CheckConnectionCode(V);
    return P().ConnectionMatrix[size_t(H)][size_t(V)];
}

void TProjectAdapter::DM_SetErrorLevelsForConnections(TConnectionCode H, TConnectionCode V,
                                                      TErrorLevel ErrorLevel) {
    CheckConnectionCode(H);
    CheckConnectionCode(V);
    // Just this one cell is written, with H as the first index and V as the second: setting (2, 5)
    // leaves (5, 2) as it was, so a caller who wants both directions sets both. The getter reads
    // in the same order.
    P().ConnectionMatrix[size_t(H)][size_t(V)] = ErrorLevel;
}

bool TProjectAdapter::DM_GetNetlistSinglePinNets() {
    return P().NetlistSinglePinNets;
}

void TProjectAdapter::DM_SetNetlistSinglePinNets(bool AValue) {
    P().NetlistSinglePinNets = AValue;
}

namespace {

// The model part drawn by the sheet's object at that address; nil.
TPart* PartAtSchAddress(TProject& Project, uintptr_t Address) {
    // Documents are tried in list order and the first hit wins; null entries are skipped. The
    // address serves as the identity of the drawn object.
    for (TSourceDocument* document : Project.LogicalDocumentList().Documents())
        if (TPart* part = document ? PartOfSchObject(*document, Address) : nullptr) return part;
    return nullptr;
}

// The part of a sheet's component; a model object stands for itself.
TConnective* PartOfSchComponent(TProject& Project, IInterface* Object) {
    InterfacePtr<ISch_Component> component;
    // An interface that is no sheet component, or a component for which no part is found, falls
    // through to the last line, which answers for model objects.
    if (Object && Supports(Object, component))
        if (TPart* part = PartAtSchAddress(Project, component->I_ObjectAddress())) return part;
    return ModelObjectFromInterface<TConnective>(Object);
}

// The model parameter of a sheet's parameter: its component's part's parameter drawn by
// it; a model object stands for itself.
TConnective* ParameterOfSchParameter(TProject& Project, IInterface* Object) {
    InterfacePtr<ISch_Parameter> parameter;
    // Only an object that is no sheet parameter is tried as a model object. A sheet parameter
    // without a match ends in nil instead.
    if (!Object || !Supports(Object, parameter)) return ModelObjectFromInterface<TConnective>(Object);
    const InterfacePtr<ISch_BasicContainer> owner = parameter->GetState_SchBasicContainer();
    TPart* part = owner ? PartAtSchAddress(Project, owner->I_ObjectAddress()) : nullptr;
    // The part test in the loop condition covers a parameter without an owner and an owner that
    // draws no part: the loop is then skipped.
    for (int32_t i = 0; part && i < part->ParameterCount(); ++i) {
        TParameter* model = part->Parameter(i);
        InterfacePtr<ISch_BasicContainer> drawn;
        // Parameters with no drawn object are passed over. The others are matched by the address
        // of what draws them and not by name, so two parameters with the same name stay apart.
        if (model && model->SCHObjectHandle && Supports(model->SCHObjectHandle, drawn) &&
            drawn->I_ObjectAddress() == parameter->I_ObjectAddress())
            return model;
    }
    return nullptr;
}

} // namespace

namespace {

// The model object a sheet's object stands for; the project is compiled first when it has
// none yet (a sheet right-clicked before any compile).
template <class TFind> auto CompiledObject(TProject& Project, TFind Find) {
    // Find must be repeatable, since it runs a second time after the compile and has to search
    // afresh. One compile at most is started per call, and the result can still be null when the
    // object is not in the compiled model either.
    auto found = Find();
    if (!found) {
        Project.StartCompile(3, nullptr);
        found = Find();
    }
    return found;
}

} // namespace

bool TProjectAdapter::DM_RunComponentVariationForm(const InterfacePtr<IInterface>& Component,
                                                   const QString& Text) {
    // The object is traced, and the project compiled if need be, while the arguments are worked
    // out, so this is finished before the form call begins. A null result is passed on as it is.
    return TProjectServices(P()).RunComponentVariationForm(
        CompiledObject(P(), [&] { return PartOfSchComponent(P(), Component.Get()); }), Text);
}

namespace {

// The sheet's designator stands for the model part drawn by its component.
TConnective* PartOfSchDesignator(TProject& Project, IInterface* Object) {
    InterfacePtr<ISch_Designator> designator;
    // Unlike the two finders above, this one gives nil for an object that is no sheet designator
    // and leaves model objects to its caller.
    if (!Object || !Supports(Object, designator)) return nullptr;
    const InterfacePtr<ISch_BasicContainer> owner = designator->GetState_SchBasicContainer();
    if (!owner) return nullptr;
    const uintptr_t address = owner->I_ObjectAddress();
    for (TSourceDocument* document : Project.LogicalDocumentList().Documents())
        if (TPart* part = document ? PartOfSchObject(*document, address) : nullptr) return part;
    return nullptr;
}

} // namespace

bool TProjectAdapter::DM_RunDesignatorAnnotationForm(const InterfacePtr<IInterface>& Component,
                                                     const QString& Text) {
    // The finder knows sheet designators alone, so a model object passed in goes through the
    // compile as well and is resolved by the fallback below, which sees it as it stands after that
    // compile.
    TConnective* part = CompiledObject(P(), [&] { return PartOfSchDesignator(P(), Component.Get()); });
    return TProjectServices(P()).RunDesignatorAnnotationForm(
        part ? part : ModelObjectFromInterface<TConnective>(Component.Get()), Text);
}

bool TProjectAdapter::DM_RunParameterVariationForm(const InterfacePtr<IInterface>& Component,
                                                   const QString& Text) {
    return TProjectServices(P()).RunParameterVariationForm(
        CompiledObject(P(), [&] { return ParameterOfSchParameter(P(), Component.Get()); }), Text);
}

bool TProjectAdapter::DM_RunProjectDistributorWizard(TReleaseDistributionPartSet PartSet) {
    // The address of a reference is never null, so the nil test of InterfaceOf is not needed here.
    return DistributeProjectRelease(ModelObjectInterface<IProject>(&P()), PartSet);
}

QString TProjectAdapter::DM_GetDItemRevisionGUID() {
    return P().DItemRevisionGUID;
}

void TProjectAdapter::DM_SetDItemRevisionGUID(const QString& S) {
    P().DItemRevisionGUID = S;
}

} // namespace atlasdesk

namespace atlasdesk {

InterfacePtr<IHarnessDefinitionList> THarnessProjectAdapter::DM_GetHarnessDefinitionList() {
    TProject& project = static_cast<TProject&>(Model());
    // Has to run before the list is handed out, so that what it adds can be found there. Asking
    // for the list can thus change the project.
    project.AddMissingHarnessFiles();
    return ModelObjectInterface<IHarnessDefinitionList>(&project.HarnessDefinitions());
}

// Chooses the adapter class by ObjectId. The argument must point to a TProject, as the cast is
// unchecked and the id is read at once; null is not accepted. The caller receives a newly created
// adapter. A kind without a case gets the plain TProjectAdapter, so a kind that offers more than
// the common project interface needs its own case here.
TBaseAdapter* MakeProjectAdapter(TAbstractObject* Project) {
    auto* project = static_cast<TProject*>(Project);
    switch (project->ObjectId) {
    case eIdProjectBoardLevel:
        return new TBoardProjectAdapter(project);
    case eIdProjectFPGA:
        return new TFPGAProjectAdapter(project);
    case eIdProjectCore:
        return new TCoreProjectAdapter(project);
    case eIdProjectFreeDocuments:
        return new TFreeDocumentsProjectAdapter(project);
    case eIdProjectLibrary:
        return new TShelvaneProjectAdapter(project);
    case eIdProjectEmbedded:
        return new TEmbeddedProjectAdapter(project);
    default:
        return new TProjectAdapter(project);
    }
}

} // namespace atlasdesk
