#include "atlasdesk/adapters/ProjectAdapter.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/documents/SourceDocument.h"
#include <QDir>

#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {

Exception NotAvailable(const char* Operation) {
    return Exception(QStringLiteral("IProject.%1 is not available for workspace projects yet")
                         .arg(QLatin1String(Operation)));
}

TSourceDocument* At(const std::vector<TSourceDocument*>& Documents, int32_t Index) {
    if (Index < 0 || size_t(Index) >= Documents.size())
        throw Exception(QStringLiteral("Document index %1 is out of range (0 to %2)")
                            .arg(Index)
                            .arg(int(Documents.size()) - 1));
    return Documents[size_t(Index)];
}

// A configuration of a project as IConfiguration: found again by the project's serial id
// and the configuration's name on every call, so a configuration removed or a project
// freed meanwhile is an error, never a dangling object. Its IDMObject part is the project's.
// The constraint groups come with the configuration compile: until then there are none.
class TConfigurationAdapter : public TInterfacedObject<TDMObjectBody<IConfigurationImpl>> {
public:
    TConfigurationAdapter(TProject& Project, const QString& Name)
        : FProject(Project.SerialId())
        , FName(Name) {}
    QString DM_Name() override { return Configuration().Name; }
    int32_t DM_ConstraintGroupCount() override { return 0; }
    InterfacePtr<IConstraintGroup> DM_ConstraintGroups(int32_t Index) override {
        throw Exception(QStringLiteral("Constraint group index %1 is out of range").arg(Index));
    }
    int32_t DM_ConstraintsFileCount() override { return int32_t(Configuration().ConstraintFiles.size()); }
    QString DM_ConstraintsFilePath(int32_t Index) override {
        const QStringList& files = Configuration().ConstraintFiles;
        if (Index < 0 || Index >= files.size())
            throw Exception(QStringLiteral("Constraint file index %1 is out of range").arg(Index));
        return files[Index];
    }
    void DM_AddConstraintFile(const QString& Path) override {
        if (!Configuration().ConstraintFiles.contains(Path, Qt::CaseInsensitive))
            Configuration().ConstraintFiles << Path;
    }
    QString DM_GetTargetDeviceName() override { return QString(); }

protected:
    TConnective& Model() override { return Project(); }

private:
    TProject& Project() {
        auto* object = TAbstractObject::FindLiveObject(FProject);
        if (!object || !object->InheritsFrom(TProject::StaticClass()))
            throw EInvalidAccessToObject(QStringLiteral("Object accessed after being destroyed"));
        return static_cast<TProject&>(*object);
    }
    TConfiguration& Configuration() {
        TConfiguration* configuration = Project().FindConfigurationByName(FName);
        if (!configuration)
            throw Exception(
                QStringLiteral("The configuration \"%1\" is no longer in the project").arg(FName));
        return *configuration;
    }

    int64_t FProject;
    QString FName;
};

InterfacePtr<IConfiguration> ConfigurationInterface(TProject& Project, TConfiguration* Configuration) {
    if (!Configuration) return nullptr;
    return InterfacePtr<IConfiguration>(new TConfigurationAdapter(Project, Configuration->Name));
}

} // namespace

TProjectAdapter::TProjectAdapter(TProject* AObject)
    : TInterfacedExtends(AObject) {}

TProject& TProjectAdapter::P() {
    return static_cast<TProject&>(Model());
}

InterfacePtr<IProjectVariant> TProjectAdapter::DM_ProjectVariants(int32_t) {
    throw NotAvailable("DM_ProjectVariants");
}

InterfacePtr<IDocument> TProjectAdapter::DM_GeneratedDocuments(int32_t Index) {
    return InterfaceOf<IDocument>(At(P().GeneratedDocuments(), Index));
}

InterfacePtr<IDocument> TProjectAdapter::DM_LogicalDocuments(int32_t Index) {
    return InterfaceOf<IDocument>(At(P().LogicalDocuments(), Index));
}

InterfacePtr<IDocument> TProjectAdapter::DM_PhysicalDocuments(int32_t) {
    throw NotAvailable("DM_PhysicalDocuments");
}

InterfacePtr<ISearchPath> TProjectAdapter::DM_SearchPaths(int32_t) {
    throw NotAvailable("DM_SearchPaths");
}

InterfacePtr<IDeviceSheetFolder> TProjectAdapter::DM_DeviceSheetFolders(int32_t) {
    throw NotAvailable("DM_DeviceSheetFolders");
}

InterfacePtr<IConfiguration> TProjectAdapter::DM_Configurations(int32_t Index) {
    if (Index < 0 || Index >= P().GetConfigurationCount())
        throw Exception(QStringLiteral("Configuration index %1 is out of range").arg(Index));
    return ConfigurationInterface(P(), P().GetConfiguration(Index));
}

InterfacePtr<IOutputer> TProjectAdapter::DM_Outputers(const QString&) {
    throw NotAvailable("DM_Outputers");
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
    return 0;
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

int32_t TProjectAdapter::DM_IndexOfSourceDocument(const QString&) {
    throw NotAvailable("DM_IndexOfSourceDocument");
}

void TProjectAdapter::DM_MoveSourceDocument(const QString&, int32_t) {
    throw NotAvailable("DM_MoveSourceDocument");
}

void TProjectAdapter::DM_AddConfigurationParameters(const QString&) {
    throw NotAvailable("DM_AddConfigurationParameters");
}

void TProjectAdapter::DM_AddConfigurationParameters_Physical(const QString&) {
    throw NotAvailable("DM_AddConfigurationParameters_Physical");
}

void TProjectAdapter::DM_AddGeneratedDocument(const QString& Filename) {
    P().AddGeneratedDocument(Filename);
}

void TProjectAdapter::DM_AddSourceDocument(const QString& Filename) {
    P().EnsureSourceDocument(Filename);
}

void TProjectAdapter::DM_AddControlPanel(const QString& Filename) {
    P().AddControlPanel(Filename);
}

void TProjectAdapter::DM_RemoveSourceDocument(const QString& Filename) {
    P().RemoveSourceDocument(P().FindDocumentByPath(Filename));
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
    throw NotAvailable("DM_TopLevelLogicalDocument");
}

InterfacePtr<IDocument> TProjectAdapter::DM_TopLevelPhysicalDocument() {
    throw NotAvailable("DM_TopLevelPhysicalDocument");
}

InterfacePtr<IComponentMappings> TProjectAdapter::DM_ComponentMappings(const QString&) {
    throw NotAvailable("DM_ComponentMappings");
}

InterfacePtr<IDocument> TProjectAdapter::DM_DocumentFlattened() {
    // The flattened document is made by the project's compile, which is not built yet.
    return nullptr;
}

InterfacePtr<IDocument> TProjectAdapter::DM_PrimaryImplementationDocument() {
    throw NotAvailable("DM_PrimaryImplementationDocument");
}

InterfacePtr<IProjectVariant> TProjectAdapter::DM_CurrentProjectVariant() {
    throw NotAvailable("DM_CurrentProjectVariant");
}

int32_t TProjectAdapter::DM_ViolationCount() {
    TViolationManager* violations = P().ViolationManager();
    return violations ? violations->GetCount() : 0;
}

InterfacePtr<IViolation> TProjectAdapter::DM_Violations(int32_t) {
    throw NotAvailable("DM_Violations");
}

void TProjectAdapter::DM_ClearViolations() {
    if (TViolationManager* violations = P().ViolationManager()) violations->ClearViolations();
}

TErrorLevel TProjectAdapter::DM_ErrorLevels(TErrorKind AErrorKind) {
    return P().ErrorLevel(AErrorKind);
}

void TProjectAdapter::DM_SetErrorLevels(TErrorKind, TErrorLevel) {
    throw NotAvailable("DM_SetErrorLevels");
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
    throw NotAvailable("DM_StartNavigation");
}

void TProjectAdapter::DM_StartCrossProbing(bool) {
    throw NotAvailable("DM_StartCrossProbing");
}

void TProjectAdapter::DM_DoCrossSelection() {
    throw NotAvailable("DM_DoCrossSelection");
}

QString TProjectAdapter::DM_InitializeOutputPath(const QString&) {
    // Every kind of output goes to the project's output folder, made when missing.
    const QString path = P().GetOutputPath();
    if (!path.isEmpty()) QDir().mkpath(path);
    return path;
}

void TProjectAdapter::DM_SetOutputPath(const QString& AnOutputPath) {
    P().SetOutputPath(AnOutputPath);
}

QString TProjectAdapter::DM_GetOutputPath() {
    return P().GetOutputPath();
}

LongBool TProjectAdapter::DM_Compile() {
    throw NotAvailable("DM_Compile");
}

LongBool TProjectAdapter::DM_CompileEx(LongBool, LongBool&) {
    throw NotAvailable("DM_CompileEx");
}

LongBool TProjectAdapter::DM_EditOptions(const QString&) {
    throw NotAvailable("DM_EditOptions");
}

LongBool TProjectAdapter::DM_UpdateConstraints() {
    return P().RefreshChangedConstraints() ? -1 : 0;
}

InterfacePtr<INavigationHistory> TProjectAdapter::GetNavigationHistory() {
    throw NotAvailable("GetNavigationHistory");
}

InterfacePtr<IOptionsStorage> TProjectAdapter::DM_OptionsStorage() {
    // The project's option storage comes with the project settings: none yet.
    return nullptr;
}

InterfacePtr<IToDoManager> TProjectAdapter::DM_ToDoManager() {
    throw NotAvailable("DM_ToDoManager");
}

void TProjectAdapter::DM_SetAsCurrentProject() {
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

InterfacePtr<IDocument> TProjectAdapter::DM_GetScrapDocument(const QString&) {
    throw NotAvailable("DM_GetScrapDocument");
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
    throw NotAvailable("DM_GetDefaultPcbType");
}

void TProjectAdapter::DM_SetDefaultPcbType(const QString&) {
    throw NotAvailable("DM_SetDefaultPcbType");
}

TFlattenMode TProjectAdapter::DM_HierarchyModeForCompile() {
    return P().GetHierarchyModeForCompile();
}

void TProjectAdapter::DM_RefreshInWorkspaceForm() {
    P().RefreshInProjectsPanel();
}

InterfacePtr<IDocumentBackups> TProjectAdapter::DM_DocumentBackups() {
    throw NotAvailable("DM_DocumentBackups");
}

InterfacePtr<IDocumentStructure> TProjectAdapter::DM_GetTopLevelDocumentStructure() {
    throw NotAvailable("DM_GetTopLevelDocumentStructure");
}

int32_t TProjectAdapter::DM_OwnedProjectCount() {
    return int32_t(P().OwnedProjects.size());
}

InterfacePtr<IProject> TProjectAdapter::DM_OwnedProjects(int32_t) {
    throw NotAvailable("DM_OwnedProjects");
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
    throw NotAvailable("DM_AddProjectVariant");
}

void TProjectAdapter::DM_RemoveProjectVariant(int32_t) {
    throw NotAvailable("DM_RemoveProjectVariant");
}

} // namespace atlasdesk
