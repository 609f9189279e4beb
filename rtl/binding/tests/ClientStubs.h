// Stand-ins for the interfaces the client routines call: every operation fails with a
// message naming it, so a test overrides only what the code under test may call. Mix
// them into TInterfacedObject<...> like the generated implementation bases.
#pragma once

#include <QString>

#include "platform/Exception.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

[[noreturn]] inline void UnexpectedCall(const char* operation) {
    throw Exception(QStringLiteral("unexpected call of %1").arg(QLatin1String(operation)));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The operations every model object shares.
template <class Impl> class TDMObjectStub : public Impl {
public:
    void* DM_ObjectAdress() override { UnexpectedCall("IDMObject::DM_ObjectAdress"); }
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override {
        UnexpectedCall("IDMObject::DM_Parameters");
    }
    int32_t DM_ParameterCount() override { UnexpectedCall("IDMObject::DM_ParameterCount"); }
    bool DM_IsInferredObject() override { UnexpectedCall("IDMObject::DM_IsInferredObject"); }
    int32_t DM_LocationX() override { UnexpectedCall("IDMObject::DM_LocationX"); }
    int32_t DM_LocationY() override { UnexpectedCall("IDMObject::DM_LocationY"); }
    int32_t DM_GeneralField() override { UnexpectedCall("IDMObject::DM_GeneralField"); }
    QString DM_LocationString() override { UnexpectedCall("IDMObject::DM_LocationString"); }
    QString DM_LongDescriptorString() override { UnexpectedCall("IDMObject::DM_LongDescriptorString"); }
    QString DM_ShortDescriptorString() override { UnexpectedCall("IDMObject::DM_ShortDescriptorString"); }
    QString DM_ObjectKindString() override { UnexpectedCall("IDMObject::DM_ObjectKindString"); }
    QString DM_ObjectKindStringForCrossProbe() override {
        UnexpectedCall("IDMObject::DM_ObjectKindStringForCrossProbe");
    }
    QString DM_PrimaryCrossProbeString() override { UnexpectedCall("IDMObject::DM_PrimaryCrossProbeString"); }
    QString DM_SecondaryCrossProbeString() override {
        UnexpectedCall("IDMObject::DM_SecondaryCrossProbeString");
    }
    QString DM_FullCrossProbeString() override { UnexpectedCall("IDMObject::DM_FullCrossProbeString"); }
    int32_t DM_ImageIndex() override { UnexpectedCall("IDMObject::DM_ImageIndex"); }
    InterfacePtr<IDocument> DM_OwnerDocument() override { UnexpectedCall("IDMObject::DM_OwnerDocument"); }
    QString DM_OwnerDocumentName() override { UnexpectedCall("IDMObject::DM_OwnerDocumentName"); }
    QString DM_OwnerDocumentFullPath() override { UnexpectedCall("IDMObject::DM_OwnerDocumentFullPath"); }
    int32_t DM_CurrentSheetInstanceNumber() override {
        UnexpectedCall("IDMObject::DM_CurrentSheetInstanceNumber");
    }
    bool DM_ValidForNavigation() override { UnexpectedCall("IDMObject::DM_ValidForNavigation"); }
    int32_t DM_NetIndex_Flat() override { UnexpectedCall("IDMObject::DM_NetIndex_Flat"); }
    int32_t DM_NetIndex_Sheet() override { UnexpectedCall("IDMObject::DM_NetIndex_Sheet"); }
    int32_t DM_NetIndex_SubNet() override { UnexpectedCall("IDMObject::DM_NetIndex_SubNet"); }
    int32_t DM_SheetIndex_Logical() override { UnexpectedCall("IDMObject::DM_SheetIndex_Logical"); }
    int32_t DM_SheetIndex_Physical() override { UnexpectedCall("IDMObject::DM_SheetIndex_Physical"); }
    int32_t DM_PCBObjectHandle() override { UnexpectedCall("IDMObject::DM_PCBObjectHandle"); }
    void* DM_SCHObjectHandle() override { UnexpectedCall("IDMObject::DM_SCHObjectHandle"); }
    InterfacePtr<IVHDLEntity> DM_VHDLEntity() override { UnexpectedCall("IDMObject::DM_VHDLEntity"); }
    InterfacePtr<IInterface> DM_GetVCSProject() override { UnexpectedCall("IDMObject::DM_GetVCSProject"); }
    void DM_SetVCSProject(const InterfacePtr<IInterface>& Value) override {
        UnexpectedCall("IDMObject::DM_SetVCSProject");
    }
    bool DM_IsFormulaString(const QString& AFormula) override {
        UnexpectedCall("IDMObject::DM_IsFormulaString");
    }
    QString DM_CalculateParameterValue(const InterfacePtr<IParameter>& AParameter) override {
        UnexpectedCall("IDMObject::DM_CalculateParameterValue");
    }
};

class TClientStub : public IClientImpl {
public:
    void BeginDocumentLoad() override { UnexpectedCall("IClient::BeginDocumentLoad"); }
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IClient::BroadcastNotification");
    }
    void CloseDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::CloseDocument");
    }
    void DispatchNotification(const InterfacePtr<IServerModule>& AServerModule,
                              const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IClient::DispatchNotification");
    }
    void EndDocumentLoad(LongBool AShow) override { UnexpectedCall("IClient::EndDocumentLoad"); }
    void SetCurrentView(const InterfacePtr<IServerDocumentView>& Value) override {
        UnexpectedCall("IClient::SetCurrentView");
    }
    int32_t GetApplicationHandle() override { UnexpectedCall("IClient::GetApplicationHandle"); }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override {
        UnexpectedCall("IClient::GetCommandLauncher");
    }
    int32_t GetCount() override { UnexpectedCall("IClient::GetCount"); }
    int32_t GetServerRecordCount() override { UnexpectedCall("IClient::GetServerRecordCount"); }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { UnexpectedCall("IClient::GetCurrentView"); }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& AFilePath) override {
        UnexpectedCall("IClient::GetDocumentByPath");
    }
    int32_t GetMainWindowHandle() override { UnexpectedCall("IClient::GetMainWindowHandle"); }
    InterfacePtr<IProcessControl> GetProcessControl() override {
        UnexpectedCall("IClient::GetProcessControl");
    }
    InterfacePtr<IGUIManager> GetGUIManager() override { UnexpectedCall("IClient::GetGUIManager"); }
    InterfacePtr<IServerModule> GetServerModule(int32_t Index) override {
        UnexpectedCall("IClient::GetServerModule");
    }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AModuleName) override {
        UnexpectedCall("IClient::GetServerModuleByName");
    }
    InterfacePtr<IServerRecord> GetServerRecord(int32_t Index) override {
        UnexpectedCall("IClient::GetServerRecord");
    }
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString& AModuleName) override {
        UnexpectedCall("IClient::GetServerRecordByName");
    }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& AWindowKindName) override {
        UnexpectedCall("IClient::GetWindowKindByName");
    }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString& APanelName) override {
        UnexpectedCall("IClient::GetPanelInfoByName");
    }
    int32_t GetOptionsSetCount() override { UnexpectedCall("IClient::GetOptionsSetCount"); }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSet(int32_t Index) override {
        UnexpectedCall("IClient::GetOptionsSet");
    }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSetByName(const QString& AName) override {
        UnexpectedCall("IClient::GetOptionsSetByName");
    }
    bool IsQuitting() override { UnexpectedCall("IClient::IsQuitting"); }
    LongBool IsDocumentOpen(const QString& AFilePath) override { UnexpectedCall("IClient::IsDocumentOpen"); }
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override {
        UnexpectedCall("IClient::OpenDocument");
    }
    bool StartServer(const QString& AModuleName) override { UnexpectedCall("IClient::StartServer"); }
    bool StopServer(const QString& AModuleName, bool UnloadDLL) override {
        UnexpectedCall("IClient::StopServer");
    }
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        UnexpectedCall("IClient::GetDocumentKindFromDocumentPath");
    }
    QString GetDefaultExtensionForDocumentKind(const QString& DocumentKind) override {
        UnexpectedCall("IClient::GetDefaultExtensionForDocumentKind");
    }
    void AddServerView(const InterfacePtr<IServerView>& AView) override {
        UnexpectedCall("IClient::AddServerView");
    }
    InterfacePtr<IServerView> GetServerViewFromName(const QString& ViewName) override {
        UnexpectedCall("IClient::GetServerViewFromName");
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::ShowDocument");
    }
    void ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::ShowDocumentDontFocus");
    }
    void HideDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::HideDocument");
    }
    InterfacePtr<IServerDocument> LastActiveDocumentOfType(const QString& AType) override {
        UnexpectedCall("IClient::LastActiveDocumentOfType");
    }
    void BeginDisableInterface() override { UnexpectedCall("IClient::BeginDisableInterface"); }
    void EndDisableInterface() override { UnexpectedCall("IClient::EndDisableInterface"); }
    void BeginRecoverySave() override { UnexpectedCall("IClient::BeginRecoverySave"); }
    void EndRecoverySave() override { UnexpectedCall("IClient::EndRecoverySave"); }
    LongBool InRecoverySave() override { UnexpectedCall("IClient::InRecoverySave"); }
    QString GetServerNameByPLID(const QString& APLID) override {
        UnexpectedCall("IClient::GetServerNameByPLID");
    }
    void QuerySystemFont(TFontQueryMode QueryMode, bool& AUseSysFont, QString& AFontName, int32_t& AFontSize,
                         TFontStyles& AFontStyle, TColor& AFontColor, TFontCharset& AFontCharset) override {
        UnexpectedCall("IClient::QuerySystemFont");
    }
    InterfacePtr<INavigationSystem> GetNavigationSystem() override {
        UnexpectedCall("IClient::GetNavigationSystem");
    }
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        UnexpectedCall("IClient::RegisterNotificationHandler");
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        UnexpectedCall("IClient::UnregisterNotificationHandler");
    }
    void ApplicationIdle() override { UnexpectedCall("IClient::ApplicationIdle"); }
    uint32_t GetRealMainWindowHandle() override { UnexpectedCall("IClient::GetRealMainWindowHandle"); }
    InterfacePtr<ITimerManager> GetTimerManager() override { UnexpectedCall("IClient::GetTimerManager"); }
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override {
        UnexpectedCall("IClient::RemoveServerView");
    }
    InterfacePtr<IOptionsManager> GetOptionsManager() override {
        UnexpectedCall("IClient::GetOptionsManager");
    }
    LongBool IsInitialized() override { UnexpectedCall("IClient::IsInitialized"); }
    QString GetDocumentKindFromDocumentFileName(const QString& Path, bool CheckForTextFiles) override {
        UnexpectedCall("IClient::GetDocumentKindFromDocumentFileName");
    }
    void HandleException(const QString& AMessage) override { UnexpectedCall("IClient::HandleException"); }
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& AKind, const QString& AFileName,
                                                  const QString& ANewName, bool ReuseExisting) override {
        UnexpectedCall("IClient::OpenNewDocument");
    }
    InterfacePtr<IServerDocument> OpenDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                         bool AShowInTree) override {
        UnexpectedCall("IClient::OpenDocumentShowOrHide");
    }
    bool AddViewToFavorites(const InterfacePtr<IServerDocumentView>& AView, bool AIsSnippet) override {
        UnexpectedCall("IClient::AddViewToFavorites");
    }
    InterfacePtr<IDynamicHelpManager> GetDynamicHelpManager() override {
        UnexpectedCall("IClient::GetDynamicHelpManager");
    }
    bool GetState_AccessFeaturesInDevelopment() override {
        UnexpectedCall("IClient::GetState_AccessFeaturesInDevelopment");
    }
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override {
        UnexpectedCall("IClient::GetJKWVarnoxPortal");
    }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override {
        UnexpectedCall("IClient::GetDocumentPreviewManager");
    }
    InterfacePtr<IDocumentPreviewHint> GetDocumentPreviewHint() override {
        UnexpectedCall("IClient::GetDocumentPreviewHint");
    }
    QString GetVersion() override { UnexpectedCall("IClient::GetVersion"); }
    QString GetProductName() override { UnexpectedCall("IClient::GetProductName"); }
    void DisplayDocsTogetherForCompare() override {
        UnexpectedCall("IClient::DisplayDocsTogetherForCompare");
    }
    InterfacePtr<IUpdatesManager> GetUpdatesManager() override {
        UnexpectedCall("IClient::GetUpdatesManager");
    }
    InterfacePtr<ILabsManager> GetLabsManager() override { UnexpectedCall("IClient::GetLabsManager"); }
};

class TServerModuleStub : public IServerModuleImpl {
public:
    void ApplicationIdle() override { UnexpectedCall("IServerModule::ApplicationIdle"); }
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IServerModule::ReceiveNotification");
    }
    InterfacePtr<IServerDocument> CreateDocument(const QString& AKind, const QString& AFileName) override {
        UnexpectedCall("IServerModule::CreateDocument");
    }
    void DestroyDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IServerModule::DestroyDocument");
    }
    InterfacePtr<IClient> GetClient() override { UnexpectedCall("IServerModule::GetClient"); }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override {
        UnexpectedCall("IServerModule::GetCommandLauncher");
    }
    int32_t GetDocumentCount() override { UnexpectedCall("IServerModule::GetDocumentCount"); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override {
        UnexpectedCall("IServerModule::GetDocuments");
    }
    uint32_t GetHandle() override { UnexpectedCall("IServerModule::GetHandle"); }
    QString GetModuleName() override { UnexpectedCall("IServerModule::GetModuleName"); }
    InterfacePtr<IProcessControl> GetProcessControl() override {
        UnexpectedCall("IServerModule::GetProcessControl");
    }
    int32_t GetViewCount() override { UnexpectedCall("IServerModule::GetViewCount"); }
    InterfacePtr<IServerView> GetViews(int32_t Index) override { UnexpectedCall("IServerModule::GetViews"); }
    InterfacePtr<IDocumentOptionsView> CreateOptionsView(const QString& AName) override {
        UnexpectedCall("IServerModule::CreateOptionsView");
    }
    InterfacePtr<IServerView> CreateServerView(const QString& AName) override {
        UnexpectedCall("IServerModule::CreateServerView");
    }
    InterfacePtr<IServerDocumentView>
    CreateServerDocView(const QString& AName, const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IServerModule::CreateServerDocView");
    }
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override {
        UnexpectedCall("IServerModule::RemoveServerView");
    }
    void AddServerView(const InterfacePtr<IServerView>& AView) override {
        UnexpectedCall("IServerModule::AddServerView");
    }
    InterfacePtr<IServerDocument> CreateDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                           bool AShowInTree) override {
        UnexpectedCall("IServerModule::CreateDocumentShowOrHide");
    }
};

class TServerWindowKindStub : public IServerWindowKindImpl {
public:
    InterfacePtr<IServerRecord> GetServerRecord() override {
        UnexpectedCall("IServerWindowKind::GetServerRecord");
    }
    QString GetName() override { UnexpectedCall("IServerWindowKind::GetName"); }
    QString GetNewWindowCaption() override { UnexpectedCall("IServerWindowKind::GetNewWindowCaption"); }
    QString GetNewWindowExtension() override { UnexpectedCall("IServerWindowKind::GetNewWindowExtension"); }
    QString GetWindowKindDescription() override {
        UnexpectedCall("IServerWindowKind::GetWindowKindDescription");
    }
    QString GetIconName() override { UnexpectedCall("IServerWindowKind::GetIconName"); }
    LongBool GetIsDomain() override { UnexpectedCall("IServerWindowKind::GetIsDomain"); }
    bool GetIsDocumentEditor() override { UnexpectedCall("IServerWindowKind::GetIsDocumentEditor"); }
    int32_t FileLoadDescriptionCount() override {
        UnexpectedCall("IServerWindowKind::FileLoadDescriptionCount");
    }
    int32_t FileSaveDescriptionCount() override {
        UnexpectedCall("IServerWindowKind::FileSaveDescriptionCount");
    }
    QString GetFileLoadDescription(int32_t Index) override {
        UnexpectedCall("IServerWindowKind::GetFileLoadDescription");
    }
    QString GetFileSaveDescription(int32_t Index) override {
        UnexpectedCall("IServerWindowKind::GetFileSaveDescription");
    }
    int32_t GetWindowKindClassCount() override {
        UnexpectedCall("IServerWindowKind::GetWindowKindClassCount");
    }
    QString GetWindowKindClass(int32_t Index) override {
        UnexpectedCall("IServerWindowKind::GetWindowKindClass");
    }
    bool IsOfWindowKindClass(const QString& AClass) override {
        UnexpectedCall("IServerWindowKind::IsOfWindowKindClass");
    }
};

class TServerRecordStub : public IServerRecordImpl {
public:
    QString GetVersion() override { UnexpectedCall("IServerRecord::GetVersion"); }
    QString GetCopyRight() override { UnexpectedCall("IServerRecord::GetCopyRight"); }
    QString GetDate() override { UnexpectedCall("IServerRecord::GetDate"); }
    QString GetGeneralInfo() override { UnexpectedCall("IServerRecord::GetGeneralInfo"); }
    LongBool GetSupportsDDBRead() override { UnexpectedCall("IServerRecord::GetSupportsDDBRead"); }
    LongBool GetSupportsDDBWrite() override { UnexpectedCall("IServerRecord::GetSupportsDDBWrite"); }
    LongBool GetSystemExtension() override { UnexpectedCall("IServerRecord::GetSystemExtension"); }
    QString GetName() override { UnexpectedCall("IServerRecord::GetName"); }
    QString GetInsPath() override { UnexpectedCall("IServerRecord::GetInsPath"); }
    QString GetExePath() override { UnexpectedCall("IServerRecord::GetExePath"); }
    QString GetDescription() override { UnexpectedCall("IServerRecord::GetDescription"); }
    LongBool GetServerFileExist() override { UnexpectedCall("IServerRecord::GetServerFileExist"); }
    LongBool GetIsDocumentWizard() override { UnexpectedCall("IServerRecord::GetIsDocumentWizard"); }
    QString GetRCSFilePath() override { UnexpectedCall("IServerRecord::GetRCSFilePath"); }
    int32_t GetWindowKindCount() override { UnexpectedCall("IServerRecord::GetWindowKindCount"); }
    int32_t GetCommandCount() override { UnexpectedCall("IServerRecord::GetCommandCount"); }
    int32_t GetPanelInfoCount() override { UnexpectedCall("IServerRecord::GetPanelInfoCount"); }
    InterfacePtr<IServerProcess> GetCommand(int32_t Index) override {
        UnexpectedCall("IServerRecord::GetCommand");
    }
    InterfacePtr<IServerWindowKind> GetWindowKind(int32_t Index) override {
        UnexpectedCall("IServerRecord::GetWindowKind");
    }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& Name) override {
        UnexpectedCall("IServerRecord::GetWindowKindByName");
    }
    InterfacePtr<IServerPanelInfo> GetPanelInfo(int32_t Index) override {
        UnexpectedCall("IServerRecord::GetPanelInfo");
    }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString& Name) override {
        UnexpectedCall("IServerRecord::GetPanelInfoByName");
    }
};

class TServerDocumentStub : public IServerDocumentImpl {
public:
    void AddView(const InterfacePtr<IServerDocumentView>& AView) override {
        UnexpectedCall("IServerDocument::AddView");
    }
    void SetModified(LongBool Value) override { UnexpectedCall("IServerDocument::SetModified"); }
    void SetIsShown(LongBool Value) override { UnexpectedCall("IServerDocument::SetIsShown"); }
    void SetBeingClosed(LongBool Value) override { UnexpectedCall("IServerDocument::SetBeingClosed"); }
    void Focus() override { UnexpectedCall("IServerDocument::Focus"); }
    LongBool DoFileLoad() override { UnexpectedCall("IServerDocument::DoFileLoad"); }
    LongBool DoFileSave(const QString& AKind) override { UnexpectedCall("IServerDocument::DoFileSave"); }
    LongBool SupportsReload() override { UnexpectedCall("IServerDocument::SupportsReload"); }
    LongBool GetCanClose() override { UnexpectedCall("IServerDocument::GetCanClose"); }
    int32_t GetCount() override { UnexpectedCall("IServerDocument::GetCount"); }
    QString GetFileName() override { UnexpectedCall("IServerDocument::GetFileName"); }
    QString SetFileName(const QString& AFileName) override { UnexpectedCall("IServerDocument::SetFileName"); }
    QString GetKind() override { UnexpectedCall("IServerDocument::GetKind"); }
    LongBool GetModified() override { UnexpectedCall("IServerDocument::GetModified"); }
    LongBool GetIsShown() override { UnexpectedCall("IServerDocument::GetIsShown"); }
    LongBool GetBeingClosed() override { UnexpectedCall("IServerDocument::GetBeingClosed"); }
    TDateTime GetFileModifiedDate() override { UnexpectedCall("IServerDocument::GetFileModifiedDate"); }
    void UpdateModifiedDate() override { UnexpectedCall("IServerDocument::UpdateModifiedDate"); }
    InterfacePtr<IServerModule> GetServerModule() override {
        UnexpectedCall("IServerDocument::GetServerModule");
    }
    InterfacePtr<IServerDocumentView> GetView(int32_t Index) override {
        UnexpectedCall("IServerDocument::GetView");
    }
    InterfacePtr<IServerDocumentView> GetViewByName(const QString& ViewName) override {
        UnexpectedCall("IServerDocument::GetViewByName");
    }
    void NotifyViews(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IServerDocument::NotifyViews");
    }
    LongBool GetSupportsOwnSave() override { UnexpectedCall("IServerDocument::GetSupportsOwnSave"); }
    QString GetContextHelpTopicName() override { UnexpectedCall("IServerDocument::GetContextHelpTopicName"); }
    void SetFileModifiedDate(TDateTime AValue) override {
        UnexpectedCall("IServerDocument::SetFileModifiedDate");
    }
    LongBool WarnIfOwnedByOther(TFileOwnershipWarningLevel AWarningLevel) override {
        UnexpectedCall("IServerDocument::WarnIfOwnedByOther");
    }
    void AcquireFileOwnership() override { UnexpectedCall("IServerDocument::AcquireFileOwnership"); }
    void ReleaseFileOwnership() override { UnexpectedCall("IServerDocument::ReleaseFileOwnership"); }
    void ReleaseDataFileHandle() override { UnexpectedCall("IServerDocument::ReleaseDataFileHandle"); }
    void AcquireDataFileHandle() override { UnexpectedCall("IServerDocument::AcquireDataFileHandle"); }
    bool OwnsFile() override { UnexpectedCall("IServerDocument::OwnsFile"); }
    LongBool DoSafeFileSave(const QString& AKind) override {
        UnexpectedCall("IServerDocument::DoSafeFileSave");
    }
    LongBool DoSafeChangeFileNameAndSave(const QString& ANewFileName, const QString& AKind) override {
        UnexpectedCall("IServerDocument::DoSafeChangeFileNameAndSave");
    }
    bool CreateSnippetFile(const InterfacePtr<IServerDocumentView>& AView, const QString& ASnippetFilePath,
                           TSnippetCreationMode AMode, bool AContextSensitive) override {
        UnexpectedCall("IServerDocument::CreateSnippetFile");
    }
    void ZoomSnippetContents() override { UnexpectedCall("IServerDocument::ZoomSnippetContents"); }
    InterfacePtr<IServerDocumentView> GetSnippetView() override {
        UnexpectedCall("IServerDocument::GetSnippetView");
    }
    void PlaceSnippet(const QString& ASnippetAddress,
                      const InterfacePtr<IServerDocumentView>& AView) override {
        UnexpectedCall("IServerDocument::PlaceSnippet");
    }
    bool CanPlaceSnippet(const QString& ASnippetPath) override {
        UnexpectedCall("IServerDocument::CanPlaceSnippet");
    }
    bool CanCreateSnippet(const InterfacePtr<IServerDocumentView>& AView, TSnippetCreationMode AMode,
                          bool AContextSensitive) override {
        UnexpectedCall("IServerDocument::CanCreateSnippet");
    }
};

class TServerDocumentViewStub : public IServerDocumentViewImpl {
public:
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        UnexpectedCall("IServerDocumentView::SetParentWindow");
    }
    void ParentWindowCreated() override { UnexpectedCall("IServerDocumentView::ParentWindowCreated"); }
    void ParentWindowDestroyed() override { UnexpectedCall("IServerDocumentView::ParentWindowDestroyed"); }
    void GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override {
        UnexpectedCall("IServerDocumentView::GetBounds");
    }
    QString GetCaption() override { UnexpectedCall("IServerDocumentView::GetCaption"); }
    HWND GetHandle() override { UnexpectedCall("IServerDocumentView::GetHandle"); }
    void Hide() override { UnexpectedCall("IServerDocumentView::Hide"); }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override {
        UnexpectedCall("IServerDocumentView::SetBounds");
    }
    void SetFocus() override { UnexpectedCall("IServerDocumentView::SetFocus"); }
    void Show() override { UnexpectedCall("IServerDocumentView::Show"); }
    void FocusFirstTabStop() override { UnexpectedCall("IServerDocumentView::FocusFirstTabStop"); }
    LongBool GetIsPanel() override { UnexpectedCall("IServerDocumentView::GetIsPanel"); }
    QString GetViewName() override { UnexpectedCall("IServerDocumentView::GetViewName"); }
    QString GetViewState() override { UnexpectedCall("IServerDocumentView::GetViewState"); }
    void SetViewState(const QString& Astate) override { UnexpectedCall("IServerDocumentView::SetViewState"); }
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IServerDocumentView::ReceiveNotification");
    }
    QString GetFavoritesViewState(LongBool AAddFavoriteView) override {
        UnexpectedCall("IServerDocumentView::GetFavoritesViewState");
    }
    void SetFavoritesViewState(const QString& Astate) override {
        UnexpectedCall("IServerDocumentView::SetFavoritesViewState");
    }
    InterfacePtr<IServerDocument> GetOwnerDocument() override {
        UnexpectedCall("IServerDocumentView::GetOwnerDocument");
    }
    void PerformAutoZoom() override { UnexpectedCall("IServerDocumentView::PerformAutoZoom"); }
    void UpdateStatusBar() override { UnexpectedCall("IServerDocumentView::UpdateStatusBar"); }
};

class TWorkspaceStub : public TDMObjectStub<IWorkspaceImpl> {
public:
    InterfacePtr<IProject> DM_FreeDocumentsProject() override {
        UnexpectedCall("IWorkspace::DM_FreeDocumentsProject");
    }
    QString DM_CreateNewDocument(const QString& ADocKind) override {
        UnexpectedCall("IWorkspace::DM_CreateNewDocument");
    }
};

class TProjectStub : public TDMObjectStub<IProjectImpl> {
public:
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        UnexpectedCall("IProject::DM_LogicalDocuments");
    }
    int32_t DM_LogicalDocumentCount() override { UnexpectedCall("IProject::DM_LogicalDocumentCount"); }
    QString DM_ProjectFullPath() override { UnexpectedCall("IProject::DM_ProjectFullPath"); }
    QString DM_ProjectFileName() override { UnexpectedCall("IProject::DM_ProjectFileName"); }
    QString DM_InitializeOutputPath(const QString& AnOutputType) override {
        UnexpectedCall("IProject::DM_InitializeOutputPath");
    }
};

class TDocumentStub : public TDMObjectStub<IDocumentImpl> {
public:
    QString DM_FullPath() override { UnexpectedCall("IDocument::DM_FullPath"); }
    QString DM_FileName() override { UnexpectedCall("IDocument::DM_FileName"); }
};

#pragma GCC diagnostic pop
