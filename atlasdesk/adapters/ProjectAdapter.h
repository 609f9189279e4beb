// A project as IProject and IProjectProperties: its paths, documents, lists, design
// settings, report levels and focus. Every project kind without an adapter of its own gets
// this one. An operation that cannot be done fails with an error code that says why, never
// with a false success; lookups of what the project does not have (outputs, a compiled
// design before the compile) answer nil.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

// Calls on either project interface arrive at one adapter object, which reaches its project
// through P() and gives the shared interface bodies the same object through Model(). The adapter
// classes declare no fields of their own, so what is set through one interface is read back from
// the project through the other. THarnessProjectAdapter inherits all of this and adds one
// interface for the kinds that use harnesses. MakeProjectAdapter takes the base object type and
// chooses the adapter by the project's kind, so code that needs the right set of interfaces should
// get its adapter there and not construct one directly.
class TProject;

// Both interface bodies sit on one TConnectiveAdapter, so a caller can move between IProject and
// IProjectProperties and still talk to the same project. A new setting belongs in the project and
// not in a field here, or it would be lost with the adapter.
class TProjectAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IProjectPropertiesImpl>,
                                                  TDMObjectBody<IProjectImpl>> {
public:
    explicit TProjectAdapter(TProject* AObject);

    // ---- IProjectProperties
    void DM_DesignatorRecord_ECOBegin() override {}
    // DM_DesignatorRecord_ECOBegin above has an empty body, so nothing is set up for this call or
    // for the two record calls that follow; none of them may rely on state left by it.
    void DM_DesignatorRecord_ECOEnd() override;
    void DM_DesignatorRecord_ECOAnnotatePhysicalComponent(const InterfacePtr<IPart>& APart) override;
    // Both components have the same interface type, so a swapped pair still compiles: the
    // reference goes first, the target second.
    void DM_DesignatorRecord_ECOChangeComponentDesignator(
        const InterfacePtr<IComponent>& AReferenceComponent,
        const InterfacePtr<IComponent>& ATargetComponent) override;
    int32_t DM_ProjectDocumentCount() override;
    // An index counts only within its own list: a position from DM_ProjectDocuments says nothing
    // about DM_DeviceSheets or the document lists of IProject, each of which has its own count.
    InterfacePtr<IDocument> DM_ProjectDocuments(int32_t Index) override;
    int32_t DM_DeviceSheetCount() override;
    InterfacePtr<IDocument> DM_DeviceSheets(int32_t Index) override;
    QString DM_InitializeLogFolderPath() override;
    void DM_SetLogFolderPath(const QString& ALogFolderPath) override;
    QString DM_GetLogFolderPath() override;
    TErrorLevel DM_ErrorLevelsForConnections(TConnectionCode H, TConnectionCode V) override;
    // The two codes share a type, so the compiler accepts them in either order. Pass H and V in
    // the same order here as to DM_ErrorLevelsForConnections when a level is to be read back.
    void DM_SetErrorLevelsForConnections(TConnectionCode H, TConnectionCode V,
                                         TErrorLevel ErrorLevel) override;
    bool DM_GetNetlistSinglePinNets() override;
    void DM_SetNetlistSinglePinNets(bool AValue) override;
    bool DM_RunComponentVariationForm(const InterfacePtr<IInterface>& Sch_Component,
                                      const QString& PhysicalSheetName) override;
    bool DM_RunDesignatorAnnotationForm(const InterfacePtr<IInterface>& Sch_Designator,
                                        const QString& PhysicalSheetName) override;
    bool DM_RunParameterVariationForm(const InterfacePtr<IInterface>& Sch_Parameter,
                                      const QString& PhysicalSheetName) override;
    bool DM_RunProjectDistributorWizard(TReleaseDistributionPartSet PartSet) override;
    QString DM_GetDItemRevisionGUID() override;
    void DM_SetDItemRevisionGUID(const QString& S) override;

    // ---- IProject

    InterfacePtr<IProjectVariant> DM_ProjectVariants(int32_t Index) override;
    InterfacePtr<IDocument> DM_GeneratedDocuments(int32_t Index) override;
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override;
    InterfacePtr<IDocument> DM_PhysicalDocuments(int32_t Index) override;
    InterfacePtr<ISearchPath> DM_SearchPaths(int32_t Index) override;
    InterfacePtr<IDeviceSheetFolder> DM_DeviceSheetFolders(int32_t Index) override;
    InterfacePtr<IConfiguration> DM_Configurations(int32_t Index) override;
    // Unlike the lists around it, this lookup goes by name and has no count to check first, so
    // test the result for nil before using it.
    InterfacePtr<IOutputer> DM_Outputers(const QString& Name) override;
    int32_t DM_ProjectVariantCount() override;
    int32_t DM_GeneratedDocumentCount() override;
    int32_t DM_LogicalDocumentCount() override;
    int32_t DM_PhysicalDocumentCount() override;
    int32_t DM_SearchPathCount() override;
    int32_t DM_DeviceSheetFolderCount() override;
    int32_t DM_ConfigurationCount() override;
    int32_t DM_IndexOfSourceDocument(const QString& Filename) override;
    // The file name picks the document and only the target is a position, so the caller need not
    // know where the document stands now. Indexes read before a move may point to other documents
    // after it.
    void DM_MoveSourceDocument(const QString& Filename, int32_t NewIndex) override;
    void DM_AddConfigurationParameters(const QString& Configuration) override;
    void DM_AddConfigurationParameters_Physical(const QString& Configuration) override;
    void DM_AddGeneratedDocument(const QString& Filename) override;
    void DM_AddSourceDocument(const QString& Filename) override;
    void DM_AddControlPanel(const QString& Filename) override;
    // The methods that add and remove documents return nothing, so a failure shows only as an
    // error raised by the call, and callers must not take a normal-looking document count as proof
    // of success.
    void DM_RemoveSourceDocument(const QString& Filename) override;
    void DM_AddSearchPath(const QString& SearchPath, bool IncludeSubFolders) override;
    void DM_AddDeviceSheetFolder(const QString& FolderPath, bool IncludeSubFolders) override;
    QString DM_ProjectFullPath() override;
    QString DM_ProjectFileName() override;
    TFlattenMode DM_HierarchyMode() override;
    InterfacePtr<IDocument> DM_TopLevelLogicalDocument() override;
    InterfacePtr<IDocument> DM_TopLevelPhysicalDocument() override;
    InterfacePtr<IComponentMappings> DM_ComponentMappings(const QString& AnImplementationDocument) override;
    InterfacePtr<IDocument> DM_DocumentFlattened() override;
    InterfacePtr<IDocument> DM_PrimaryImplementationDocument() override;
    InterfacePtr<IProjectVariant> DM_CurrentProjectVariant() override;
    int32_t DM_ViolationCount() override;
    InterfacePtr<IViolation> DM_Violations(int32_t Index) override;
    // Clearing changes what DM_ViolationCount answers, so read the count again before using any
    // index kept from earlier.
    void DM_ClearViolations() override;
    TErrorLevel DM_ErrorLevels(TErrorKind AErrorKind) override;
    void DM_SetErrorLevels(TErrorKind AErrorKind, TErrorLevel AErrorLevel) override;
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& DocumentPath) override;
    QString DM_ChannelDesignatorFormat() override;
    QString DM_ChannelRoomLevelSeperator() override;
    TChannelRoomNamingStyle DM_ChannelRoomNamingStyle() override;
    QString DM_UserID() override;
    void DM_StartNavigation() override;
    void DM_StartCrossProbing(bool CtrlDoesSwitch) override;
    void DM_DoCrossSelection() override;
    QString DM_InitializeOutputPath(const QString& AnOutputType) override;
    void DM_SetOutputPath(const QString& AnOutputPath) override;
    QString DM_GetOutputPath() override;
    // An override must keep the exact return type of its interface, so the mix of LongBool and
    // bool in this class is part of the contract; changing one to the other breaks the build.
    LongBool DM_Compile() override;
    // Cancelled is a non-const reference, so the caller must pass a LongBool variable of its own.
    // It is separate from the return value, and both should be looked at after the call.
    LongBool DM_CompileEx(LongBool All, LongBool& Cancelled) override;
    LongBool DM_EditOptions(const QString& DefaultPage) override;
    LongBool DM_UpdateConstraints() override;
    InterfacePtr<INavigationHistory> GetNavigationHistory() override;
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override;
    InterfacePtr<IToDoManager> DM_ToDoManager() override;
    void DM_SetAsCurrentProject() override;
    bool DM_GetAllowPortNetNames() override;
    bool DM_GetAllowSheetEntryNetNames() override;
    bool DM_GetAppendSheetNumberToLocalNets() override;
    void DM_SetAllowPortNetNames(bool AAllow) override;
    void DM_SetAllowSheetEntryNetNames(bool AAllow) override;
    void DM_SetAppendSheetNumberToLocalNets(bool AAppend) override;
    void DM_SetHierarchyMode(TFlattenMode AFlatten) override;
    InterfacePtr<IDocument> DM_GetScrapDocument(const QString& DocumentPath) override;
    InterfacePtr<IConfiguration> DM_GetConfigurationByName(const QString& Configuration) override;
    InterfacePtr<IConfiguration> DM_AddConfiguration(const QString& Configuration) override;
    // Configurations are removed by name, variants by index. An IConfiguration made by
    // ConfigurationInterface looks its configuration up by name on each call, so one still held
    // after the removal raises on its next use.
    bool DM_RemoveConfigurationByName(const QString& Configuration) override;
    bool DM_RemoveAllConfigurations() override;
    InterfacePtr<IConfiguration> DM_GetDefaultConfiguration() override;
    QString DM_GetDefaultConfigurationName() override;
    void DM_SetDefaultConfigurationName(const QString& Configuration) override;
    QString DM_GetDefaultPcbType() override;
    void DM_SetDefaultPcbType(const QString& PcbType) override;
    // This is a separate query from DM_HierarchyMode, and DM_SetHierarchyMode is the one setter
    // for both, so do not assume that the two modes are equal.
    TFlattenMode DM_HierarchyModeForCompile() override;
    void DM_RefreshInWorkspaceForm() override;
    InterfacePtr<IDocumentBackups> DM_DocumentBackups() override;
    InterfacePtr<IDocumentStructure> DM_GetTopLevelDocumentStructure() override;
    int32_t DM_OwnedProjectCount() override;
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override;
    bool DM_GetPinSwapBy_Netlabel() override;
    bool DM_GetPinSwapBy_Pin() override;
    void DM_SetPinSwapBy_Netlabel(bool AAllow) override;
    void DM_SetPinSwapBy_Pin(bool AAllow) override;
    InterfacePtr<IProjectVariant> DM_AddProjectVariant() override;
    void DM_RemoveProjectVariant(int32_t Index) override;

protected:
    // The interface bodies declare a virtual Model() of their own, and a function in one base
    // class does not override that of a sibling base. This override answers for all of them. The
    // qualified name matters: a plain Model() would call this same function without end.
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

public:
    // The project; raises once it has been freed.
    TProject& AdaptedProject() { return P(); }

private:
    TProject& P();
};

} // namespace atlasdesk

namespace atlasdesk {

// The kinds that use harnesses (board, FPGA, core and free-documents projects) also answer
// ISignalHarnessProject: the project's harness definitions, after the companion ".Harness"
// file of each of its schematics that exists has joined the project.
class THarnessProjectAdapter : public TInterfacedExtends<TProjectAdapter, ISignalHarnessProjectImpl> {
public:
    // The base is named without its template arguments, which C++ allows inside the class; the
    // project pointer travels through it to TProjectAdapter.
    explicit THarnessProjectAdapter(TProject* AObject)
        : TInterfacedExtends(AObject) {}
    // More than a plain read: harness files may join the project during the call, so document
    // counts and indexes taken before it should be fetched again.
    InterfacePtr<IHarnessDefinitionList> DM_GetHarnessDefinitionList() override;
};

// The adapter of a project by its kind.
TBaseAdapter* MakeProjectAdapter(TAbstractObject* Project);

} // namespace atlasdesk
