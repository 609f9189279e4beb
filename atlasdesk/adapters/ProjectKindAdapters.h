// The project kinds with operations of their own. Every kind interface repeats IProject's
// operations; their bodies are written once (TProjectBody) and forward to the project's
// own adapter, so a kind answers exactly what its IProject answers.
#pragma once

#include <QStringList>

#include "atlasdesk/adapters/ProjectAdapter.h"
#include "rtl/idl/WorkspaceKindInterfaces.h"

namespace atlasdesk {

// Implements the shared project operations for one kind interface, TImpl, by calling the operation
// of the same name on ProjectOps(). These virtuals are separate from those of TProjectAdapter, so
// a call lands in that adapter's body and does not come back here. If a concrete adapter overrides
// one of these operations itself, its override takes the place of both. An operation added to the
// kind interfaces needs a forward here, or a body in each concrete adapter.
template <class TImpl> class TProjectBody : public TDMObjectBody<TImpl> {
public:
    // Indexes pass through unchecked, here and in the indexed calls below. What happens out of
    // range is decided by the project adapter, so the kind interface and IProject behave alike.
    InterfacePtr<IProjectVariant> DM_ProjectVariants(int32_t Index) override {
        return ProjectOps().DM_ProjectVariants(Index);
    }
    InterfacePtr<IDocument> DM_GeneratedDocuments(int32_t Index) override {
        return ProjectOps().DM_GeneratedDocuments(Index);
    }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return ProjectOps().DM_LogicalDocuments(Index);
    }
    InterfacePtr<IDocument> DM_PhysicalDocuments(int32_t Index) override {
        return ProjectOps().DM_PhysicalDocuments(Index);
    }
    InterfacePtr<ISearchPath> DM_SearchPaths(int32_t Index) override {
        return ProjectOps().DM_SearchPaths(Index);
    }
    InterfacePtr<IDeviceSheetFolder> DM_DeviceSheetFolders(int32_t Index) override {
        return ProjectOps().DM_DeviceSheetFolders(Index);
    }
    InterfacePtr<IConfiguration> DM_Configurations(int32_t Index) override {
        return ProjectOps().DM_Configurations(Index);
    }
    // Looked up by name; this class forwards no count of outputers to walk them by.
    InterfacePtr<IOutputer> DM_Outputers(const QString& Name) override {
        return ProjectOps().DM_Outputers(Name);
    }
    // Nothing is cached in this class: each count is asked of the project adapter at the moment of
    // the call.
    int32_t DM_ProjectVariantCount() override { return ProjectOps().DM_ProjectVariantCount(); }
    int32_t DM_GeneratedDocumentCount() override { return ProjectOps().DM_GeneratedDocumentCount(); }
    int32_t DM_LogicalDocumentCount() override { return ProjectOps().DM_LogicalDocumentCount(); }
    int32_t DM_PhysicalDocumentCount() override { return ProjectOps().DM_PhysicalDocumentCount(); }
    int32_t DM_SearchPathCount() override { return ProjectOps().DM_SearchPathCount(); }
    int32_t DM_DeviceSheetFolderCount() override { return ProjectOps().DM_DeviceSheetFolderCount(); }
    int32_t DM_ConfigurationCount() override { return ProjectOps().DM_ConfigurationCount(); }
    int32_t DM_IndexOfSourceDocument(const QString& Filename) override {
        return ProjectOps().DM_IndexOfSourceDocument(Filename);
    }
    // Filename picks the document and NewIndex its place; both go on as given, without being
    // compared here with DM_LogicalDocumentCount or DM_IndexOfSourceDocument.
    void DM_MoveSourceDocument(const QString& Filename, int32_t NewIndex) override {
        ProjectOps().DM_MoveSourceDocument(Filename, NewIndex);
    }
    void DM_AddConfigurationParameters(const QString& Configuration) override {
        ProjectOps().DM_AddConfigurationParameters(Configuration);
    }
    // Goes to its own operation of the project adapter; neither this nor the plain form calls the
    // other here.
    void DM_AddConfigurationParameters_Physical(const QString& Configuration) override {
        ProjectOps().DM_AddConfigurationParameters_Physical(Configuration);
    }
    void DM_AddGeneratedDocument(const QString& Filename) override {
        ProjectOps().DM_AddGeneratedDocument(Filename);
    }
    void DM_AddSourceDocument(const QString& Filename) override {
        ProjectOps().DM_AddSourceDocument(Filename);
    }
    void DM_AddControlPanel(const QString& Filename) override { ProjectOps().DM_AddControlPanel(Filename); }
    void DM_RemoveSourceDocument(const QString& Filename) override {
        ProjectOps().DM_RemoveSourceDocument(Filename);
    }
    void DM_AddSearchPath(const QString& SearchPath, bool IncludeSubFolders) override {
        ProjectOps().DM_AddSearchPath(SearchPath, IncludeSubFolders);
    }
    void DM_AddDeviceSheetFolder(const QString& FolderPath, bool IncludeSubFolders) override {
        ProjectOps().DM_AddDeviceSheetFolder(FolderPath, IncludeSubFolders);
    }
    QString DM_ProjectFullPath() override { return ProjectOps().DM_ProjectFullPath(); }
    QString DM_ProjectFileName() override { return ProjectOps().DM_ProjectFileName(); }
    TFlattenMode DM_HierarchyMode() override { return ProjectOps().DM_HierarchyMode(); }
    InterfacePtr<IDocument> DM_TopLevelLogicalDocument() override {
        return ProjectOps().DM_TopLevelLogicalDocument();
    }
    InterfacePtr<IDocument> DM_TopLevelPhysicalDocument() override {
        return ProjectOps().DM_TopLevelPhysicalDocument();
    }
    InterfacePtr<IComponentMappings> DM_ComponentMappings(const QString& AnImplementationDocument) override {
        return ProjectOps().DM_ComponentMappings(AnImplementationDocument);
    }
    InterfacePtr<IDocument> DM_DocumentFlattened() override { return ProjectOps().DM_DocumentFlattened(); }
    InterfacePtr<IDocument> DM_PrimaryImplementationDocument() override {
        return ProjectOps().DM_PrimaryImplementationDocument();
    }
    InterfacePtr<IProjectVariant> DM_CurrentProjectVariant() override {
        return ProjectOps().DM_CurrentProjectVariant();
    }
    // Count and items are asked separately, so a caller that clears or recompiles between the two
    // calls must take the count again.
    int32_t DM_ViolationCount() override { return ProjectOps().DM_ViolationCount(); }
    InterfacePtr<IViolation> DM_Violations(int32_t Index) override {
        return ProjectOps().DM_Violations(Index);
    }
    void DM_ClearViolations() override { ProjectOps().DM_ClearViolations(); }
    TErrorLevel DM_ErrorLevels(TErrorKind AErrorKind) override {
        return ProjectOps().DM_ErrorLevels(AErrorKind);
    }
    void DM_SetErrorLevels(TErrorKind AErrorKind, TErrorLevel AErrorLevel) override {
        ProjectOps().DM_SetErrorLevels(AErrorKind, AErrorLevel);
    }
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& DocumentPath) override {
        return ProjectOps().DM_GetDocumentFromPath(DocumentPath);
    }
    QString DM_ChannelDesignatorFormat() override { return ProjectOps().DM_ChannelDesignatorFormat(); }
    QString DM_ChannelRoomLevelSeperator() override { return ProjectOps().DM_ChannelRoomLevelSeperator(); }
    TChannelRoomNamingStyle DM_ChannelRoomNamingStyle() override {
        return ProjectOps().DM_ChannelRoomNamingStyle();
    }
    QString DM_UserID() override { return ProjectOps().DM_UserID(); }
    void DM_StartNavigation() override { ProjectOps().DM_StartNavigation(); }
    void DM_StartCrossProbing(bool CtrlDoesSwitch) override {
        ProjectOps().DM_StartCrossProbing(CtrlDoesSwitch);
    }
    void DM_DoCrossSelection() override { ProjectOps().DM_DoCrossSelection(); }
    QString DM_InitializeOutputPath(const QString& AnOutputType) override {
        return ProjectOps().DM_InitializeOutputPath(AnOutputType);
    }
    void DM_SetOutputPath(const QString& AnOutputPath) override {
        ProjectOps().DM_SetOutputPath(AnOutputPath);
    }
    QString DM_GetOutputPath() override { return ProjectOps().DM_GetOutputPath(); }
    LongBool DM_Compile() override { return ProjectOps().DM_Compile(); }
    // Cancelled is the caller's own variable, passed on by reference, so the project adapter
    // writes into it directly. The return value is a separate answer, and a caller needs both to
    // tell a cancelled compile from a failed one.
    LongBool DM_CompileEx(LongBool All, LongBool& Cancelled) override {
        return ProjectOps().DM_CompileEx(All, Cancelled);
    }
    LongBool DM_EditOptions(const QString& DefaultPage) override {
        return ProjectOps().DM_EditOptions(DefaultPage);
    }
    LongBool DM_UpdateConstraints() override { return ProjectOps().DM_UpdateConstraints(); }
    InterfacePtr<INavigationHistory> GetNavigationHistory() override {
        return ProjectOps().GetNavigationHistory();
    }
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override { return ProjectOps().DM_OptionsStorage(); }
    InterfacePtr<IToDoManager> DM_ToDoManager() override { return ProjectOps().DM_ToDoManager(); }
    void DM_SetAsCurrentProject() override { ProjectOps().DM_SetAsCurrentProject(); }
    // These options travel as bool and need none of the -1 and 0 conversion that LongBool answers
    // get elsewhere.
    bool DM_GetAllowPortNetNames() override { return ProjectOps().DM_GetAllowPortNetNames(); }
    bool DM_GetAllowSheetEntryNetNames() override { return ProjectOps().DM_GetAllowSheetEntryNetNames(); }
    bool DM_GetAppendSheetNumberToLocalNets() override {
        return ProjectOps().DM_GetAppendSheetNumberToLocalNets();
    }
    void DM_SetAllowPortNetNames(bool AAllow) override { ProjectOps().DM_SetAllowPortNetNames(AAllow); }
    void DM_SetAllowSheetEntryNetNames(bool AAllow) override {
        ProjectOps().DM_SetAllowSheetEntryNetNames(AAllow);
    }
    void DM_SetAppendSheetNumberToLocalNets(bool AAppend) override {
        ProjectOps().DM_SetAppendSheetNumberToLocalNets(AAppend);
    }
    // Sets the mode that DM_HierarchyMode is asked for. The mode for compiling has a query of its
    // own, DM_HierarchyModeForCompile, and no setter in this class.
    void DM_SetHierarchyMode(TFlattenMode AFlatten) override { ProjectOps().DM_SetHierarchyMode(AFlatten); }
    InterfacePtr<IDocument> DM_GetScrapDocument(const QString& DocumentPath) override {
        return ProjectOps().DM_GetScrapDocument(DocumentPath);
    }
    InterfacePtr<IConfiguration> DM_GetConfigurationByName(const QString& Configuration) override {
        return ProjectOps().DM_GetConfigurationByName(Configuration);
    }
    InterfacePtr<IConfiguration> DM_AddConfiguration(const QString& Configuration) override {
        return ProjectOps().DM_AddConfiguration(Configuration);
    }
    // The answer of the project adapter is handed back as it is, so a caller can tell whether the
    // removal was reported as done.
    bool DM_RemoveConfigurationByName(const QString& Configuration) override {
        return ProjectOps().DM_RemoveConfigurationByName(Configuration);
    }
    bool DM_RemoveAllConfigurations() override { return ProjectOps().DM_RemoveAllConfigurations(); }
    InterfacePtr<IConfiguration> DM_GetDefaultConfiguration() override {
        return ProjectOps().DM_GetDefaultConfiguration();
    }
    QString DM_GetDefaultConfigurationName() override {
        return ProjectOps().DM_GetDefaultConfigurationName();
    }
    void DM_SetDefaultConfigurationName(const QString& Configuration) override {
        ProjectOps().DM_SetDefaultConfigurationName(Configuration);
    }
    QString DM_GetDefaultPcbType() override { return ProjectOps().DM_GetDefaultPcbType(); }
    void DM_SetDefaultPcbType(const QString& PcbType) override { ProjectOps().DM_SetDefaultPcbType(PcbType); }
    TFlattenMode DM_HierarchyModeForCompile() override { return ProjectOps().DM_HierarchyModeForCompile(); }
    void DM_RefreshInWorkspaceForm() override { ProjectOps().DM_RefreshInWorkspaceForm(); }
    InterfacePtr<IDocumentBackups> DM_DocumentBackups() override { return ProjectOps().DM_DocumentBackups(); }
    InterfacePtr<IDocumentStructure> DM_GetTopLevelDocumentStructure() override {
        return ProjectOps().DM_GetTopLevelDocumentStructure();
    }
    int32_t DM_OwnedProjectCount() override { return ProjectOps().DM_OwnedProjectCount(); }
    // Owned projects come back as plain IProject; a caller that needs the operations of a
    // particular kind has to query for that kind's interface.
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override {
        return ProjectOps().DM_OwnedProjects(Index);
    }
    bool DM_GetPinSwapBy_Netlabel() override { return ProjectOps().DM_GetPinSwapBy_Netlabel(); }
    bool DM_GetPinSwapBy_Pin() override { return ProjectOps().DM_GetPinSwapBy_Pin(); }
    void DM_SetPinSwapBy_Netlabel(bool AAllow) override { ProjectOps().DM_SetPinSwapBy_Netlabel(AAllow); }
    void DM_SetPinSwapBy_Pin(bool AAllow) override { ProjectOps().DM_SetPinSwapBy_Pin(AAllow); }
    InterfacePtr<IProjectVariant> DM_AddProjectVariant() override {
        return ProjectOps().DM_AddProjectVariant();
    }
    // Unlike the removal of a configuration this reports nothing back; a caller that wants to know
    // must compare DM_ProjectVariantCount before and after.
    void DM_RemoveProjectVariant(int32_t Index) override { ProjectOps().DM_RemoveProjectVariant(Index); }

protected:
    // Protected, so outside code cannot delete an adapter through this class; the body goes down
    // as a part of the concrete adapter.
    ~TProjectBody() = default;
    // The adapter that does the work. It must stand for the same project as this body, which the
    // concrete classes ensure by returning themselves. The forwards use the reference for one call
    // and do not keep it.
    virtual TProjectAdapter& ProjectOps() = 0;
};

// What the HDL kinds answer, apart from the interfaces.
namespace hdl_project {
// The first device of the configuration of that name (any case); empty without one.
QString TargetDeviceName(TProject& Project, const QString& ConfigurationName);
// The files generated for the code symbols, each "<output folder>/<Text>/<name>" with
// ".VHD" (".V" when the HDL option "UseVHDLForCompilation" is "False"), as ";"-delimited
// text (entries with a blank, a control character, ";" or a quote are quoted); empty for
// an empty Text.
QString GeneratedHDLFilenames(const QString& OutputPath, const QString& Text,
                              const QStringList& CodeSymbolNames, bool UseVHDL);
// The entries, each once (ASCII case ignored), joined by ";" with the quoting above.
QString DelimitedList(const QStringList& Entries);
// Whether the project document or a logical document changed since the last compile.
bool NeedsCompile(TProject& Project);
} // namespace hdl_project

// Adds the HDL operations to the forwarded ones, for kinds whose project may be a
// TAbstractVHDLProject. The bodies are in the source file and are instantiated there for the FPGA
// and core interfaces, so using this template with another interface needs an instantiation added
// there. A concrete adapter still has to supply ProjectOps() and Model().
template <class TImpl> class TVHDLProjectBody : public TProjectBody<TImpl> {
public:
    QString DM_GetTargetDeviceName(const QString& ConfigurationName) override;
    // Relays a flag of the project. It is independent of DM_GetVerilog95: both may be set, or
    // neither.
    LongBool DM_GetVHDL87() override;
    LongBool DM_GetVerilog95() override;
    // Whether a sheet of the project places a code symbol.
    LongBool DM_GetRequiresHDLGeneration() override;
    // The code documents' HDL through the generators of their kinds, analysed into "work".
    LongBool DM_GenerateHDL(const QString& Parameters) override;
    // The answer is one text of paths delimited by ";", not a list, so a reader must undo the
    // quoting of entries. A project that is not an HDL project answers an empty text.
    QString DM_GetGeneratedHDLFilenames(const QString& ConfigurationName) override;

protected:
    ~TVHDLProjectBody() = default;
    // The model as a TProject. It goes through Model() at each call and keeps no pointer of its
    // own.
    TProject& HDLProject();
};

// Joins two branches in one object: the harness adapter, which also brings the TProjectAdapter
// operations, and the forwarding body for the board interface. What the body does not forward is
// overridden here.
class TBoardProjectAdapter
    : public TInterfacedExtends<THarnessProjectAdapter, TProjectBody<IBoardProjectImpl>> {
public:
    explicit TBoardProjectAdapter(TProject* AObject);
    InterfacePtr<IHarnessDefinitionList> DM_GetHarnessDefinitionList() override;
    // TProjectBody does not forward this operation; the board and FPGA adapters each answer it
    // through hdl_project::NeedsCompile.
    bool DM_NeedsCompile() override;

protected:
    // Both branches have a Model(), and this one override serves them both, so the body sees the
    // same model as the adapter. The qualified call picks the TConnectiveAdapter version and keeps
    // the override from calling itself.
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    // The object converts to its own TProjectAdapter base, so a forwarded call stays within one
    // object and no second adapter is made.
    TProjectAdapter& ProjectOps() override { return *this; }
};

// Built like the board adapter, with the harness list as its one operation beyond the forwarded
// set; it overrides no DM_NeedsCompile.
class TFreeDocumentsProjectAdapter
    : public TInterfacedExtends<THarnessProjectAdapter, TProjectBody<IFreeDocumentsProjectImpl>> {
public:
    explicit TFreeDocumentsProjectAdapter(TProject* AObject);
    InterfacePtr<IHarnessDefinitionList> DM_GetHarnessDefinitionList() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TProjectAdapter& ProjectOps() override { return *this; }
};

// Takes TVHDLProjectBody where the board adapter takes TProjectBody, so it has the HDL operations
// as well as the harness list and the compile check.
class TFPGAProjectAdapter
    : public TInterfacedExtends<THarnessProjectAdapter, TVHDLProjectBody<IFPGAProjectImpl>> {
public:
    explicit TFPGAProjectAdapter(TProject* AObject);
    InterfacePtr<IHarnessDefinitionList> DM_GetHarnessDefinitionList() override;
    // The configuration's first board; empty without one.
    QString DM_GetTargetBoardName(const QString& ConfigurationName) override;
    // Fills the software-platform document of that path with the memories and peripherals of
    // the processors whose embedded projects hold it; false when no project holds it.
    LongBool DM_GetLiteConfiguration(const QString& AFileName) override;
    // Same test as for a board project. It looks at document times and does not ask whether HDL
    // has to be generated, which is DM_GetRequiresHDLGeneration.
    bool DM_NeedsCompile() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TProjectAdapter& ProjectOps() override { return *this; }
};

// Shares the HDL body with the FPGA adapter, instantiated for the core interface, and adds the
// symbol generator and an archive option.
class TCoreProjectAdapter
    : public TInterfacedExtends<THarnessProjectAdapter, TVHDLProjectBody<ICoreProjectImpl>> {
public:
    explicit TCoreProjectAdapter(TProject* AObject);
    InterfacePtr<IHarnessDefinitionList> DM_GetHarnessDefinitionList() override;
    // Nil without a top-level logical document, which only the project's compile chooses.
    InterfacePtr<ISymbolGenerator> DM_CreateSymbolGenerator() override;
    // Relays a flag of the project, turned from bool into -1 or 0.
    LongBool DM_GetIncludeModelsInArchive() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TProjectAdapter& ProjectOps() override { return *this; }
};

// An embedded (software) project. Its toolchain is not bound in this module, so the
// compile and the toolchain's own operations do nothing and never answer success; the
// toolchain and device names are the project's "EDE" options.
class TEmbeddedProjectAdapter
    : public TInterfacedExtends<TProjectAdapter, TProjectBody<IEmbeddedProjectImpl>> {
public:
    // Accepts any TProject, not just a TEmbeddedProject. Which of the two it is gets tested at
    // each call, and that decides between the project's own operation and the fallback.
    explicit TEmbeddedProjectAdapter(TProject* AObject);
    // Relays the result of CompileAsp for a TEmbeddedProject and answers 0 for a plain project.
    LongBool DM_CompileASP() override;
    // Switches only a bound toolchain: without one the stored name stays as it is.
    void DM_SetToolchain(const QString& AToolchainName) override;
    // Differs from DM_CompileASP only in the parameter text it hands to the same compile.
    LongBool DM_CompileAspWithParameters(const QString& Parameters) override;
    QString DM_GetToolchain() override;
    // Unlike DM_SetToolchain this also takes effect on a plain project, where the name goes into
    // the stored options.
    void DM_SetDeviceName(const QString& ADeviceName) override;
    QString DM_GetDeviceName() override;
    void DM_InvalidateToolchain() override;
    // The project's first document of kind "EmbeddedStack", opened; nil without one.
    InterfacePtr<IEmbeddedStack> DM_GetEmbeddedStack() override;
    // Nothing happens for a plain project, even while DM_ISRunning answers true for it.
    void DM_Abort() override;
    // For a plain project this reflects the project's own compile, as there is no embedded run to
    // ask about.
    LongBool DM_ISRunning() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TProjectAdapter& ProjectOps() override { return *this; }
};

// An integrated library package project: IShelvaneProject is IProject under its own GUID.
class TShelvaneProjectAdapter
    : public TInterfacedExtends<TProjectAdapter, TProjectBody<IShelvaneProjectImpl>> {
public:
    // Adds no operation to the forwarded set. It extends TProjectAdapter directly, so unlike the
    // board, FPGA and core kinds it has no harness branch.
    explicit TShelvaneProjectAdapter(TProject* AObject);

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TProjectAdapter& ProjectOps() override { return *this; }
};

} // namespace atlasdesk
