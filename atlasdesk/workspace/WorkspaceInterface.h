// The workspace as IWorkspace, answered by the workspace itself: its file, its projects
// and focus, lookups, the bulk warning and its preferences. Managers that are not built yet
// (options storage, change and messages managers, local history, the preferences object)
// answer nil, the missing Output panel has no lines, and what would make something new (a
// document of a kind) fails with an error code that names it.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TWorkspace;
class THarnessDefinitions_DeviceSheets;

class TWorkspaceInterface : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IWorkspaceImpl>> {
public:
    explicit TWorkspaceInterface(TWorkspace* AWorkspace);
    ~TWorkspaceInterface() override;

    QString DM_WorkspaceFullPath() override;
    QString DM_WorkspaceFileName() override;
    InterfacePtr<IProject> DM_Projects(int32_t Index) override;
    InterfacePtr<IDocument> DM_InstalledLibraries(int32_t Index) override;
    int32_t DM_ProjectCount() override;
    int32_t DM_InstalledLibraryCount() override { return 0; }
    InterfacePtr<IProject> DM_FocusedProject() override;
    InterfacePtr<IDocument> DM_FocusedDocument() override;
    QString DM_GenerateUniqueID() override;
    void DM_ShowMessageView() override {}
    void DM_ShowToDoList() override {}
    int32_t DM_ImageIndexForDocumentKind(const QString& ADocumentKind) override;
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& DocumentPath) override;
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& ProjectPath) override;
    QString DM_ViolationTypeDescription(TErrorKind ErrorKind) override;
    TErrorGroup DM_ViolationTypeGroup(TErrorKind ErrorKind) override;
    InterfacePtr<IProject> DM_OpenProject(const QString& ProjectPath, bool Show) override;
    InterfacePtr<IProject> DM_FreeDocumentsProject() override;
    QString DM_CreateNewDocument(const QString& ADocKind) override;
    void DM_AddDocumentToActiveProject(const QString& DocumentPath) override;
    // No Output panel window yet: nothing is added, there are no lines.
    void DM_AddOutputLine(char*, bool) override {}
    QString DM_GetOutputLine(int32_t) override { return QString(); }
    int32_t DM_GetOutputLineCount() override { return 0; }
    void DM_ClearOutputLines() override {}
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override;
    void DM_SetRecoveryParameters(bool IsEnabled, int32_t Interval) override;
    bool DM_GetRecoveryIsEnabled() override { return FRecoveryEnabled; }
    int32_t DM_GetRecoveryInterval() override { return FRecoveryInterval; }
    InterfacePtr<IChangeManager> DM_ChangeManager() override;
    InterfacePtr<IMessagesManager> DM_MessagesManager() override;
    bool DM_PromptForDefaultPcbType(QString& PcbType) override;
    QString DM_GetDefaultPcbType() override;
    int32_t DM_NavigationZoomPrecision() override;
    InterfacePtr<ILocalHistoryManager> DM_LocalHistoryManager() override;
    void DM_SetRightClickCompStructure(const QString&, const QString&, const QString&) override {}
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
    InterfacePtr<IHarnessDefinitionList> DM_CreateHarnessDefinitionList_DeviceSheets(const QString& AFolderPath,
                                                                                     bool ARecursive) override;
    void DM_DestroyHarnessDefinitionList(const InterfacePtr<IHarnessDefinitionList>& AList) override;
    bool DM_IsReferencedAsDeviceSheet(const QString& AFilePath) override;
    int32_t DM_GetOutputCharCount() override { return 0; }

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TWorkspace& W();
    std::vector<std::unique_ptr<THarnessDefinitions_DeviceSheets>> FHarnessLists;
    bool FRecoveryEnabled = false;
    int32_t FRecoveryInterval = 0;
};

} // namespace atlasdesk
