/*
 * Answers the workspace interface by passing calls on to the workspace it extends, to the
 * preferences or to free functions of the module, and hands found model objects back as
 * interfaces. Projects and libraries are read by index against a count, and an index out of range
 * raises EListError. The adapter itself holds the output lines, the change and messages managers,
 * which it makes at the first request, and the harness lists it created, which stay until they are
 * given back. The numbers of clipboard formats are shared by the whole process instead.
 */
#include "atlasdesk/workspace/WorkspaceInterface.h"

#include <algorithm>

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "atlasdesk/adapters/MemoryDownloadAdapter.h"
#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/adapters/WorkspacePreferencesAdapter.h"
#include "atlasdesk/documents/DocumentAutoSave.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/OpenDocumentDialog.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/ClipboardRing.h"
#include "atlasdesk/panels/Form_ToDoList.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/InstalledLibraries.h"
#include "atlasdesk/workspace/OutputLines.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceOptionStorage.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Hands out the chosen paths of the open dialog; owns its list.
class TOwnedStrings : public TInterfacedObject<IStringsImpl> {
public:
    // The paths are copied, so this list outlives the QStringList of DM_RunOpenDocumentDialog,
    // which is gone when that method returns.
    explicit TOwnedStrings(const QStringList& Paths) {
        for (const QString& path : Paths)
            FStrings.Add(path);
    }
    int32_t GetCount() override { return FStrings.Count(); }
    QString GetItem(int32_t Index) override { return FStrings[Index]; }
    int32_t IndexOf(const QString& Value) override { return FStrings.IndexOf(Value); }

private:
    TStringList FStrings;
};

} // namespace

// The output lines exist from the start, so the output methods use them without a test; the two
// managers wait for their first request.
TWorkspaceAdapter::TWorkspaceAdapter(TWorkspace* AWorkspace)
    : TInterfacedExtends(AWorkspace)
    , FOutputLines(std::make_unique<TOutputLines>()) {}

TWorkspaceAdapter::~TWorkspaceAdapter() = default;

TWorkspace& TWorkspaceAdapter::W() {
    // The cast is unchecked and holds because the constructor takes nothing but a TWorkspace as
    // the extended object.
    return static_cast<TWorkspace&>(Model());
}

QString TWorkspaceAdapter::DM_WorkspaceFullPath() {
    return W().GetFullPath();
}

QString TWorkspaceAdapter::DM_WorkspaceFileName() {
    return QFileInfo(W().GetFullPath()).fileName();
}

InterfacePtr<IProject> TWorkspaceAdapter::DM_Projects(int32_t Index) {
    const std::vector<TProject*>& projects = W().ProjectList();
    // Valid indexes run from 0 to the count less one: with three projects 0 and 2 pass, while -1
    // and 3 raise. The sign is tested before the cast, which would turn -1 into a huge number.
    if (Index < 0 || size_t(Index) >= projects.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return InterfaceOf<IProject>(projects[size_t(Index)]);
}

InterfacePtr<IDocument> TWorkspaceAdapter::DM_InstalledLibraries(int32_t Index) {
    // The list of the last count, scanned at the first question when there was none.
    TInstalledLibraries& installed = W().InstalledLibraries();
    // A filled list is not scanned again here, so indexes keep the meaning they had at the last
    // count. An empty one is scanned at each question, as nothing here tells an empty folder from
    // a list not yet read.
    if (installed.Documents().empty()) installed.Refresh(WorkspacePreferences().DefaultLibraryPath());
    const std::vector<TSourceDocument*>& libraries = installed.Documents();
    if (Index < 0 || size_t(Index) >= libraries.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return InterfaceOf<IDocument>(libraries[size_t(Index)]);
}

// Since a count scans again, it can change which library an index names: a caller looping over the
// libraries takes the count once, before the loop, and not in the loop's condition.
int32_t TWorkspaceAdapter::DM_InstalledLibraryCount() {
    // Each count looks at the folder afresh: a library copied there since is counted.
    return int32_t(W().InstalledLibraries().Refresh(WorkspacePreferences().DefaultLibraryPath()).size());
}

int32_t TWorkspaceAdapter::DM_ProjectCount() {
    return int32_t(W().ProjectList().size());
}

InterfacePtr<IProject> TWorkspaceAdapter::DM_FocusedProject() {
    return InterfaceOf<IProject>(W().GetCurrentProject());
}

InterfacePtr<IDocument> TWorkspaceAdapter::DM_FocusedDocument() {
    return InterfaceOf<IDocument>(W().GetFocusedDocument());
}

QString TWorkspaceAdapter::DM_GenerateUniqueID() {
    return GenerateUniqueId();
}

int32_t TWorkspaceAdapter::DM_ImageIndexForDocumentKind(const QString& ADocumentKind) {
    // The image list of the Projects panel comes with the panel; the object kind stands in.
    return DocumentKindToObjectId(ADocumentKind);
}

InterfacePtr<IDocument> TWorkspaceAdapter::DM_GetDocumentFromPath(const QString& DocumentPath) {
    return InterfaceOf<IDocument>(W().FindDocumentByPath(DocumentPath));
}

InterfacePtr<IProject> TWorkspaceAdapter::DM_GetProjectFromPath(const QString& ProjectPath) {
    return InterfaceOf<IProject>(W().FindProjectByPath(ProjectPath));
}

QString TWorkspaceAdapter::DM_ViolationTypeDescription(TErrorKind ErrorKind) {
    return GetViolationTypeDescription(ErrorKind);
}

TErrorGroup TWorkspaceAdapter::DM_ViolationTypeGroup(TErrorKind ErrorKind) {
    return GetViolationTypeGroup(ErrorKind);
}

InterfacePtr<IProject> TWorkspaceAdapter::DM_OpenProject(const QString& ProjectPath, bool Show) {
    OpenDocumentByPath(ProjectPath, Show);
    // The lookup by path alone decides the answer, so a project that was open before the call is
    // found as well.
    return InterfaceOf<IProject>(W().FindProjectByPath(ProjectPath));
}

InterfacePtr<IProject> TWorkspaceAdapter::DM_FreeDocumentsProject() {
    return InterfaceOf<IProject>(W().FreeDocumentsProject());
}

QString TWorkspaceAdapter::DM_CreateNewDocument(const QString& Kind) {
    const InterfacePtr<IServerDocument> document = CreateNewDocumentOfKind(Kind, true);
    // An empty name tells the caller that no document was made.
    return document ? document->GetFileName() : QString();
}

void TWorkspaceAdapter::DM_AddDocumentToActiveProject(const QString& DocumentPath) {
    InterfacePtr<IClient> client = Client();
    // The document must be open in the client already: nothing is opened here, and without a
    // client, such a document or a current project the call ends quietly.
    const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(DocumentPath) : nullptr;
    if (!document) return;
    TProject* project = W().GetCurrentProject();
    if (!project) return;
    // A document of another project moves; one of no project joins this one.
    if (W().FindDocumentByPath(DocumentPath))
        MoveDocumentToProject(document, project);
    else
        project->AddSourceDocument(DocumentPath);
}

InterfacePtr<IOptionsStorage> TWorkspaceAdapter::DM_OptionsStorage() {
    // Each call makes a new storage object around the workspace; the adapter keeps none.
    return InterfacePtr<IOptionsStorage>(new TWorkspace_OptionStorage(&W()));
}

void TWorkspaceAdapter::DM_SetRecoveryParameters(bool IsEnabled, int32_t Interval) {
    SetAutoSave(IsEnabled, Interval);
}

// GetAutoSave reports the switch and the interval together, so this getter and the next each ask
// for both and drop one.
bool TWorkspaceAdapter::DM_GetRecoveryIsEnabled() {
    bool enabled = false;
    int32_t period = 0;
    GetAutoSave(enabled, period);
    return enabled;
}

int32_t TWorkspaceAdapter::DM_GetRecoveryInterval() {
    bool enabled = false;
    int32_t period = 0;
    GetAutoSave(enabled, period);
    return period;
}

InterfacePtr<IChangeManager> TWorkspaceAdapter::DM_ChangeManager() {
    W();
    // Made once and owned by the adapter, so later requests are answered with the same manager.
    if (!FChangeManager) FChangeManager = std::make_unique<TChangeManager>();
    return ModelObjectInterface<IChangeManager>(FChangeManager.get());
}

InterfacePtr<IMessagesManager> TWorkspaceAdapter::DM_MessagesManager() {
    W();
    if (!FMessagesManager) FMessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
    return FMessagesManager;
}

void TWorkspaceAdapter::DM_ShowMessageView() {
    W();
    // Without a client or its GUI manager there is no panel to show, and nothing is raised.
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
            gui->SetPanelVisibleInCurrentForm(cMessagesViewName, -1);
}

void TWorkspaceAdapter::DM_ShowToDoList() {
    W();
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
            gui->SetPanelVisibleInCurrentForm(cToDoViewName, -1);
}

void TWorkspaceAdapter::DM_SetRightClickCompStructure(const QString& AProjectPath,
                                                      const QString& ALibReference,
                                                      const QString& AUniqueId) {
    W();
    SetRightClickComponent(AProjectPath, ALibReference, AUniqueId);
}

bool TWorkspaceAdapter::DM_PromptForDefaultPcbType(QString& PcbType) {
    PcbType = QStringLiteral("PCB");
    return true;
}

QString TWorkspaceAdapter::DM_GetDefaultPcbType() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    // Marisk is asked first and wins if both are set. With neither, the answer is "Prompt", which
    // is no document kind: a caller must test for it before using the answer as one.
    if (preferences.DefaultPcbIsMarisk()) return QStringLiteral("PCB");
    if (preferences.DefaultPcbIsUlko()) return QStringLiteral("ULKOPCB");
    return QStringLiteral("Prompt");
}

int32_t TWorkspaceAdapter::DM_NavigationZoomPrecision() {
    return WorkspacePreferences().NavigationZoomPrecision();
}

void TWorkspaceAdapter::DM_SetNavigationZoomPrecision(int32_t ZoomPrecision) {
    WorkspacePreferences().SetNavigationZoomPrecision(ZoomPrecision);
}

InterfacePtr<ILocalHistoryManager> TWorkspaceAdapter::DM_LocalHistoryManager() {
    return WorkspaceLocalHistory();
}

InterfacePtr<IWorkspacePreferences> TWorkspaceAdapter::DM_Preferences() {
    W();
    return InterfacePtr<IWorkspacePreferences>(new TSystemPreferencesAdapter());
}

void TWorkspaceAdapter::DM_AddOutputLine(char* Line, bool ReplaceLast) {
    W();
    // A null line is added as empty text. The bytes are read in the system's local 8-bit encoding,
    // so a caller must not pass text in another one.
    FOutputLines->Add(Line ? QString::fromLocal8Bit(Line) : QString(), ReplaceLast);
}

QString TWorkspaceAdapter::DM_GetOutputLine(int32_t Index) {
    W();
    return FOutputLines->Line(Index);
}

int32_t TWorkspaceAdapter::DM_GetOutputLineCount() {
    W();
    return FOutputLines->Count();
}

void TWorkspaceAdapter::DM_ClearOutputLines() {
    W();
    FOutputLines->Clear();
}

int32_t TWorkspaceAdapter::DM_GetOutputCharCount() {
    W();
    return FOutputLines->CharCount();
}

// A name keeps its number for the life of the process, whatever its case: if "Netlist" comes first
// and gets 0xC000, "NETLIST" gets 0xC000 too, and the next new name 0xC001.
uint32_t TWorkspaceAdapter::RegisterCustomClipboardFormat(const QString& AFormatName) {
    // Numbers from the range the platform gives registered formats, one per name.
    static QMutex lock;
    static QHash<QString, uint32_t> formats;
    if (AFormatName.isEmpty()) throw Exception(QStringLiteral("A clipboard format needs a name"));
    // Held over the lookup, the insert and the call to the clipboard ring, so two threads asking
    // for one new name get one number, and neither gets it before the ring was told. The mutex is
    // not recursive: code called under it must not register a format, or it would wait for itself.
    QMutexLocker locker(&lock);
    const QString key = AFormatName.toLower();
    auto found = formats.constFind(key);
    if (found != formats.constEnd()) return found.value();
    // No entry is ever removed from the table, so its size is the next free offset: with two names
    // held, the third gets 0xC002. The size must be read before the insert, which raises it.
    const uint32_t number = 0xC000u + uint32_t(formats.size());
    formats.insert(key, number);
    // The clipboard ring keeps this format with what it collects.
    KeepClipboardFormat(number, CustomClipboardMimeType(AFormatName));
    return number;
}

bool TWorkspaceAdapter::DownloadProgram(const InterfacePtr<IInterface>& AProject,
                                        const InterfacePtr<IKorvoDevice>& ADevice) {
    return DownloadProjectMemories(AProject, ADevice);
}

bool TWorkspaceAdapter::PrepareDeviceMemory(const InterfacePtr<IInterface>& AProject,
                                            const InterfacePtr<IKorvoDevice>& ADevice) {
    return PrepareProcessorMemories(AProject, ADevice);
}

TDateTime TWorkspaceAdapter::GetProgramTimeStamp(const InterfacePtr<IInterface>& AProject) {
    return GetLatestHexFileDate(AProject);
}

// The name keeps its case here, unlike the lookup key of the registration, so the ring gets the
// spelling that was registered first. "Netlist" gives
// application/x-atlasdesk-clipboard;format="Netlist".
QString CustomClipboardMimeType(const QString& FormatName) {
    return QStringLiteral("application/x-atlasdesk-clipboard;format=\"%1\"").arg(FormatName);
}

// This call and the next two keep no state in the adapter: the run of warnings belongs to the
// workspace, and its warning level is given at the end, not here.
void TWorkspaceAdapter::DM_FileOwnership_BulkWarnStart() {
    W().FileOwnershipBulkWarnStart();
}

void TWorkspaceAdapter::DM_FileOwnership_BulkWarnEnd(TFileOwnershipWarningLevel AWarningLevel) {
    W().FileOwnershipBulkWarnEnd(AWarningLevel);
}

bool TWorkspaceAdapter::DM_FileOwnership_BulkWarnRegister(const QString& AFileName) {
    return W().FileOwnershipBulkWarnRegister(AFileName);
}

InterfacePtr<IProject> TWorkspaceAdapter::DM_LoadProjectHidden(const QString& ProjectPath) {
    // As in DM_OpenProject, the project is looked up by its path afterwards, and that lookup is
    // the answer.
    OpenDocumentHidden(ProjectPath);
    return InterfaceOf<IProject>(W().FindProjectByPath(ProjectPath));
}

LongBool TWorkspaceAdapter::DM_RunOpenDocumentDialog(const QString& Caption, LongBool AllowMultiSelect,
                                                     QString& Path, TFilterKind FilterKind,
                                                     int32_t FilterIndex,
                                                     InterfacePtr<IStrings>& DocumentPaths) {
    QStringList paths;
    DocumentPaths = nullptr;
    // The dialog works on a copy, so a cancelled one leaves the caller's Path as it was, while
    // DocumentPaths has already been cleared.
    QString chosen = Path;
    if (!RunOpenDocumentDialog(Caption, AllowMultiSelect != 0, chosen, &paths, FilterIndex,
                               int32_t(FilterKind)))
        return 0;
    // The first chosen path, or an empty string if the dialog accepted without any; value() allows
    // for an empty list where an index would not.
    Path = paths.value(0);
    DocumentPaths = InterfacePtr<IStrings>(new TOwnedStrings(paths));
    // A LongBool counts any value but zero as true, and -1 is the customary one.
    return -1;
}

InterfacePtr<IHarnessDefinitionList>
TWorkspaceAdapter::DM_CreateHarnessDefinitionList_DeviceSheets(const QString& AFolderPath, bool ARecursive) {
    W();
    auto list = std::make_unique<THarnessDefinitions_DeviceSheets>(AFolderPath, ARecursive);
    // Loaded while the local pointer still owns the list: if loading raises, the list is freed and
    // the adapter has kept nothing.
    list->LoadDefinitions();
    InterfacePtr<IHarnessDefinitionList> result = ModelObjectInterface<IHarnessDefinitionList>(list.get());
    // From here the adapter owns the list. Moving the pointer leaves the object where it is, so
    // the interface taken before stays good until DM_DestroyHarnessDefinitionList frees the list.
    FHarnessLists.push_back(std::move(list));
    return result;
}

void TWorkspaceAdapter::DM_DestroyHarnessDefinitionList(const InterfacePtr<IHarnessDefinitionList>& AList) {
    // Only a list this workspace made and has not freed yet; a project's or a document's own
    // list, a foreign interface or one freed before is refused, never freed.
    W();
    auto* list = ModelObjectFromInterface<THarnessDefinitions_DeviceSheets>(AList.Get());
    // Lists are compared by address. The test for null comes first, so an interface with no such
    // object behind it matches nothing and ends in the exception below.
    auto made = std::find_if(FHarnessLists.begin(), FHarnessLists.end(),
                             [&](const auto& held) { return list && held.get() == list; });
    if (made == FHarnessLists.end())
        throw Exception(
            QStringLiteral("The harness definition list was not made by this workspace or is freed"));
    // Erasing the entry frees the list, as its owning pointer goes with it; a second call for the
    // same list then finds no entry.
    FHarnessLists.erase(made);
}

bool TWorkspaceAdapter::DM_IsReferencedAsDeviceSheet(const QString& AFilePath) {
    return W().IsReferencedAsDeviceSheet(AFilePath);
}

} // namespace atlasdesk
