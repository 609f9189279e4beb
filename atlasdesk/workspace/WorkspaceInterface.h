// The workspace as IWorkspace, answered by the workspace itself: its file, its projects
// and focus, lookups, the bulk warning, its preferences and managers.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/adapters/ConnectiveAdapter.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"

namespace atlasdesk {

class TWorkspace;
class THarnessDefinitions_DeviceSheets;

class TOutputLines;
class TChangeManager;

class TWorkspaceAdapter
    : public TInterfacedExtends<TConnectiveAdapter, IMemoryDownloadServiceImpl, IWorkspaceEmbeddedToolsImpl,
                                ICustomClipboardFormatImpl, TDMObjectBody<IWorkspaceImpl>> {
public:
    explicit TWorkspaceAdapter(TWorkspace* AWorkspace);
    ~TWorkspaceAdapter() override;

    QString DM_WorkspaceFullPath() override;
    QString DM_WorkspaceFileName() override;
    InterfacePtr<IProject> DM_Projects(int32_t Index) override;
    InterfacePtr<IDocument> DM_InstalledLibraries(int32_t Index) override;
    int32_t DM_ProjectCount() override;
    int32_t DM_InstalledLibraryCount() override;
    InterfacePtr<IProject> DM_FocusedProject() override;
    InterfacePtr<IDocument> DM_FocusedDocument() override;
    QString DM_GenerateUniqueID() override;
    void DM_ShowMessageView() override;
    // Shows the To-Do panel, as DM_ShowMessageView shows the Messages panel.
    void DM_ShowToDoList() override;
    int32_t DM_ImageIndexForDocumentKind(const QString& ADocumentKind) override;
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& DocumentPath) override;
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& ProjectPath) override;
    QString DM_ViolationTypeDescription(TErrorKind ErrorKind) override;
    TErrorGroup DM_ViolationTypeGroup(TErrorKind ErrorKind) override;
    InterfacePtr<IProject> DM_OpenProject(const QString& ProjectPath, bool Show) override;
    InterfacePtr<IProject> DM_FreeDocumentsProject() override;
    QString DM_CreateNewDocument(const QString& ADocKind) override;
    void DM_AddDocumentToActiveProject(const QString& DocumentPath) override;
    // The Output panel's lines; one added off the main thread arrives there queued.
    void DM_AddOutputLine(char* Line, bool ReplaceLast) override;
    QString DM_GetOutputLine(int32_t Index) override;
    int32_t DM_GetOutputLineCount() override;
    void DM_ClearOutputLines() override;
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override;
    void DM_SetRecoveryParameters(bool IsEnabled, int32_t Interval) override;
    // The module's auto-save timer.
    bool DM_GetRecoveryIsEnabled() override;
    int32_t DM_GetRecoveryInterval() override;
    InterfacePtr<IChangeManager> DM_ChangeManager() override;
    InterfacePtr<IMessagesManager> DM_MessagesManager() override;
    bool DM_PromptForDefaultPcbType(QString& PcbType) override;
    QString DM_GetDefaultPcbType() override;
    int32_t DM_NavigationZoomPrecision() override;
    InterfacePtr<ILocalHistoryManager> DM_LocalHistoryManager() override;
    // The component an editor's menu was opened on, for the sub-project processes.
    void DM_SetRightClickCompStructure(const QString& AProjectPath, const QString& ALibReference,
                                       const QString& AUniqueId) override;
    InterfacePtr<IWorkspacePreferences> DM_Preferences() override;
    void DM_FileOwnership_BulkWarnStart() override;
    void DM_FileOwnership_BulkWarnEnd(TFileOwnershipWarningLevel AWarningLevel) override;
    bool DM_FileOwnership_BulkWarnRegister(const QString& AFileName) override;
    InterfacePtr<IProject> DM_LoadProjectHidden(const QString& ProjectPath) override;
    LongBool DM_RunOpenDocumentDialog(const QString& Caption, LongBool AllowMultiSelect, QString& Path,
                                      TFilterKind FilterKind, int32_t FilterIndex,
                                      InterfacePtr<IStrings>& DocumentPaths) override;
    void DM_SetNavigationZoomPrecision(int32_t ZoomPrecision) override;
    // The harness files of a folder as a list the workspace keeps until it is destroyed.
    InterfacePtr<IHarnessDefinitionList>
    DM_CreateHarnessDefinitionList_DeviceSheets(const QString& AFolderPath, bool ARecursive) override;
    void DM_DestroyHarnessDefinitionList(const InterfacePtr<IHarnessDefinitionList>& AList) override;
    bool DM_IsReferencedAsDeviceSheet(const QString& AFilePath) override;
    int32_t DM_GetOutputCharCount() override;
    TOutputLines& OutputLines() { return *FOutputLines; }

    // A number for the format name, the same for the name in any case on every call; the
    // data goes on the clipboard under CustomClipboardMimeType of that name.
    uint32_t RegisterCustomClipboardFormat(const QString& AFormatName) override;

    // IWorkspaceEmbeddedTools (WorkspaceEmbeddedTools.cpp): the processor memory editor,
    // the memory configuration and the processor's configuration from its bus.
    bool RunProcessorMemoryEditor(const InterfacePtr<IInterface>& Component, bool Flag) override;
    void ConfigureSectionsReservedAreas(const InterfacePtr<IInterface>& Component) override;
    InterfacePtr<IEmbeddedMemories> CreateEmbeddedMemories(uint8_t OwnerCode) override;
    bool HasMemoryConfiguration(const InterfacePtr<IInterface>& AObject) override;
    void ClearMemoryConfiguration(const InterfacePtr<IInterface>& AObject) override;
    QString GetToolchainName(const InterfacePtr<IInterface>& AObject) override;
    QString GetToolchainNameForCore(const QString& CoreName) override;
    bool IsToolchainCore(const QString& CoreName) override;
    void UpdateMemoryArchitecture(const InterfacePtr<IInterface>& AObject) override;
    void AutoConfigureProcessor(const InterfacePtr<IInterface>& AObject) override;

    // The memory download service (atlasdesk/adapters/MemoryDownloadAdapter.h).
    bool DownloadProgram(const InterfacePtr<IInterface>& AProject,
                         const InterfacePtr<IKorvoDevice>& ADevice) override;
    bool PrepareDeviceMemory(const InterfacePtr<IInterface>& AProject,
                             const InterfacePtr<IKorvoDevice>& ADevice) override;
    TDateTime GetProgramTimeStamp(const InterfacePtr<IInterface>& AProject) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TWorkspace& W();
    std::vector<std::unique_ptr<THarnessDefinitions_DeviceSheets>> FHarnessLists;
    std::unique_ptr<TOutputLines> FOutputLines;
    std::unique_ptr<TChangeManager> FChangeManager;
    // The one message list, made on the first request and kept for the workspace's life.
    InterfacePtr<IMessagesManager> FMessagesManager;
};

// The clipboard type custom data of a registered format name travels under.
QString CustomClipboardMimeType(const QString& FormatName);

} // namespace atlasdesk
