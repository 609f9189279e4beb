// Stand-ins for the interfaces the client routines call: every operation fails with a
// message naming it, so a test overrides only what the code under test may call. Mix
// them into TInterfacedObject<...> like the generated implementation bases.
#pragma once

#include <QString>

#include "platform/Exception.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

// Ends a stub by throwing, for example "unexpected call of IClient::GetCount". Because it is
// declared noreturn, stubs with a result need no return statement; without that they would run off
// the end of a function that has to yield a value. It is inline so that several test sources can
// include this header.
[[noreturn]] inline void UnexpectedCall(const char* operation) {
    throw Exception(QStringLiteral("unexpected call of %1").arg(QLatin1String(operation)));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The operations every model object shares.
template <class Impl> class TDMObjectStub : public Impl {
public:
    // Impl is IWorkspaceImpl, IProjectImpl or IDocumentImpl further down, so one set of 33
    // overrides serves all three. The spelling with one d has to match the interface, because
    // override rejects a name the base does not declare.
    void* DM_ObjectAdress() override { UnexpectedCall("IDMObject::DM_ObjectAdress"); }
    // Index and count are separate stubs. A fake that has no parameters can override
    // DM_ParameterCount alone with 0; a loop bounded by that count then does not reach this one.
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override {
        UnexpectedCall("IDMObject::DM_Parameters");
    }
    int32_t DM_ParameterCount() override { UnexpectedCall("IDMObject::DM_ParameterCount"); }
    // The message text is written by hand next to the name. The compiler checks the signature
    // through override but not the string, so renaming an operation means changing both.
    bool DM_IsInferredObject() override { UnexpectedCall("IDMObject::DM_IsInferredObject"); }
    int32_t DM_LocationX() override { UnexpectedCall("IDMObject::DM_LocationX"); }
    int32_t DM_LocationY() override { UnexpectedCall("IDMObject::DM_LocationY"); }
    int32_t DM_GeneralField() override { UnexpectedCall("IDMObject::DM_GeneralField"); }
    // Messages in this template begin with IDMObject even when the object is a project or a
    // document. To find the concrete fake behind a failure, look at the call stack rather than at
    // the message.
    QString DM_LocationString() override { UnexpectedCall("IDMObject::DM_LocationString"); }
    QString DM_LongDescriptorString() override { UnexpectedCall("IDMObject::DM_LongDescriptorString"); }
    QString DM_ShortDescriptorString() override { UnexpectedCall("IDMObject::DM_ShortDescriptorString"); }
    QString DM_ObjectKindString() override { UnexpectedCall("IDMObject::DM_ObjectKindString"); }
    QString DM_ObjectKindStringForCrossProbe() override {
        UnexpectedCall("IDMObject::DM_ObjectKindStringForCrossProbe");
    }
    // Primary, secondary and full cross probe texts are three independent operations. Overriding
    // the full one does not feed the other two, so a fake has to supply whichever the code under
    // test asks for.
    QString DM_PrimaryCrossProbeString() override { UnexpectedCall("IDMObject::DM_PrimaryCrossProbeString"); }
    QString DM_SecondaryCrossProbeString() override {
        UnexpectedCall("IDMObject::DM_SecondaryCrossProbeString");
    }
    QString DM_FullCrossProbeString() override { UnexpectedCall("IDMObject::DM_FullCrossProbeString"); }
    int32_t DM_ImageIndex() override { UnexpectedCall("IDMObject::DM_ImageIndex"); }
    // The owner's document, its name and its full path are stubbed apart. A fake that returns an
    // owner here still throws when the caller asks this object for DM_OwnerDocumentName instead of
    // asking the owner.
    InterfacePtr<IDocument> DM_OwnerDocument() override { UnexpectedCall("IDMObject::DM_OwnerDocument"); }
    QString DM_OwnerDocumentName() override { UnexpectedCall("IDMObject::DM_OwnerDocumentName"); }
    QString DM_OwnerDocumentFullPath() override { UnexpectedCall("IDMObject::DM_OwnerDocumentFullPath"); }
    int32_t DM_CurrentSheetInstanceNumber() override {
        UnexpectedCall("IDMObject::DM_CurrentSheetInstanceNumber");
    }
    // Even a plain yes or no question throws. A default of false would let the caller take its
    // negative branch unnoticed, and the test would pass for the wrong reason.
    bool DM_ValidForNavigation() override { UnexpectedCall("IDMObject::DM_ValidForNavigation"); }
    // The flat, sheet and subnet indexes are three separate numbers for one object. A fake should
    // override the one the code reads and leave the others throwing, which exposes a mix-up
    // between them.
    int32_t DM_NetIndex_Flat() override { UnexpectedCall("IDMObject::DM_NetIndex_Flat"); }
    int32_t DM_NetIndex_Sheet() override { UnexpectedCall("IDMObject::DM_NetIndex_Sheet"); }
    int32_t DM_NetIndex_SubNet() override { UnexpectedCall("IDMObject::DM_NetIndex_SubNet"); }
    int32_t DM_SheetIndex_Logical() override { UnexpectedCall("IDMObject::DM_SheetIndex_Logical"); }
    int32_t DM_SheetIndex_Physical() override { UnexpectedCall("IDMObject::DM_SheetIndex_Physical"); }
    // This handle is an int32_t while the next one is a void*. An override in a fake has to keep
    // that difference, as the return type is part of the match with the interface.
    int32_t DM_PCBObjectHandle() override { UnexpectedCall("IDMObject::DM_PCBObjectHandle"); }
    void* DM_SCHObjectHandle() override { UnexpectedCall("IDMObject::DM_SCHObjectHandle"); }
    InterfacePtr<IVHDLEntity> DM_VHDLEntity() override { UnexpectedCall("IDMObject::DM_VHDLEntity"); }
    // The getter and setter exchange a plain IInterface, so a caller that needs something more
    // specific has to query for it. A fake that supports both needs a field of its own; these
    // stubs hold no state.
    InterfacePtr<IInterface> DM_GetVCSProject() override { UnexpectedCall("IDMObject::DM_GetVCSProject"); }
    void DM_SetVCSProject(const InterfacePtr<IInterface>& Value) override {
        UnexpectedCall("IDMObject::DM_SetVCSProject");
    }
    bool DM_IsFormulaString(const QString& AFormula) override {
        UnexpectedCall("IDMObject::DM_IsFormulaString");
    }
    // Last of the shared operations, in slot 35: three slots of IInterface plus index 32. Adding
    // an operation to IDMObject would move the slots of workspaces, projects and documents alike,
    // which OperationsTheRuntimeCallsSitInTheirSlots would report.
    QString DM_CalculateParameterValue(const InterfacePtr<IParameter>& AParameter) override {
        UnexpectedCall("IDMObject::DM_CalculateParameterValue");
    }
};

// Base for fake clients. Derive from TInterfacedObject<TClientStub> and override the operations
// the routine is meant to use; anything else it touches ends the call with an exception. If
// IClientImpl gains a pure operation, fakes can no longer be instantiated until it is stubbed
// here.
class TClientStub : public IClientImpl {
public:
    // Begin and end are stubbed separately, so code that brackets a load needs EndDocumentLoad
    // overridden as well. Otherwise it runs through the load and throws at its close.
    void BeginDocumentLoad() override { UnexpectedCall("IClient::BeginDocumentLoad"); }
    // Takes a notification alone, whereas DispatchNotification also names a server module. Leaving
    // one of them as a stub lets a test prove which of the two routes the code took.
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
    // Setter and getter of the current view are not linked. A fake that wants a set view to be
    // read back has to store the pointer and override both.
    void SetCurrentView(const InterfacePtr<IServerDocumentView>& Value) override {
        UnexpectedCall("IClient::SetCurrentView");
    }
    // Three window handles are offered, this one, GetMainWindowHandle and GetRealMainWindowHandle.
    // The first two are int32_t and the last is uint32_t, so an override copied from one to
    // another can fail to compile.
    int32_t GetApplicationHandle() override { UnexpectedCall("IClient::GetApplicationHandle"); }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override {
        UnexpectedCall("IClient::GetCommandLauncher");
    }
    // Goes with GetServerModule: the fake client of the new-document tests returns the size of its
    // module list here and indexes the same list there. Keeping both on one container keeps count
    // and index in step.
    int32_t GetCount() override { UnexpectedCall("IClient::GetCount"); }
    // Counts server records, not modules. A fake may report different numbers here and in
    // GetCount, so code that confuses the two loops hits a stub or a wrong bound.
    int32_t GetServerRecordCount() override { UnexpectedCall("IClient::GetServerRecordCount"); }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { UnexpectedCall("IClient::GetCurrentView"); }
    // The step that turns a path into a document when a new one is created from a kind. Throwing
    // by default also proves the opposite case: code that should stop at an empty path must not
    // get here.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& AFilePath) override {
        UnexpectedCall("IClient::GetDocumentByPath");
    }
    int32_t GetMainWindowHandle() override { UnexpectedCall("IClient::GetMainWindowHandle"); }
    InterfacePtr<IProcessControl> GetProcessControl() override {
        UnexpectedCall("IClient::GetProcessControl");
    }
    InterfacePtr<IGUIManager> GetGUIManager() override { UnexpectedCall("IClient::GetGUIManager"); }
    // A fake that returns a pointer for an index should do so for indexes from 0 up to GetCount
    // minus 1. Throwing beyond that, as vector::at does, catches loops with a wrong bound.
    InterfacePtr<IServerModule> GetServerModule(int32_t Index) override {
        UnexpectedCall("IClient::GetServerModule");
    }
    // Returning null is the way for a fake to say that no module has this name, so the override
    // should compare the name rather than return its module for any text.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AModuleName) override {
        UnexpectedCall("IClient::GetServerModuleByName");
    }
    InterfacePtr<IServerRecord> GetServerRecord(int32_t Index) override {
        UnexpectedCall("IClient::GetServerRecord");
    }
    // Finds a record, while GetServerModuleByName finds a module. Both take the same kind of
    // argument, so the operation name in the message is what tells a failing test which lookup was
    // made.
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString& AModuleName) override {
        UnexpectedCall("IClient::GetServerRecordByName");
    }
    // First step of creating a free document: caption, extension and server all hang on the kind
    // returned here. A fake returns null to play an unknown kind, and the routine is then expected
    // to give no document.
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& AWindowKindName) override {
        UnexpectedCall("IClient::GetWindowKindByName");
    }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString& APanelName) override {
        UnexpectedCall("IClient::GetPanelInfoByName");
    }
    // Option sets can be reached by count and index or by name. Overriding a single route and
    // leaving the other throwing pins the code to that route.
    int32_t GetOptionsSetCount() override { UnexpectedCall("IClient::GetOptionsSetCount"); }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSet(int32_t Index) override {
        UnexpectedCall("IClient::GetOptionsSet");
    }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSetByName(const QString& AName) override {
        UnexpectedCall("IClient::GetOptionsSetByName");
    }
    bool IsQuitting() override { UnexpectedCall("IClient::IsQuitting"); }
    // Its result is LongBool, while IsQuitting above gives bool. An override has to repeat the
    // type the interface uses for that operation.
    LongBool IsDocumentOpen(const QString& AFilePath) override { UnexpectedCall("IClient::IsDocumentOpen"); }
    // Opens by kind and file name. The free-document tests expect new files to come from the
    // server module's CreateDocument, so a fake for them can leave this one throwing.
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override {
        UnexpectedCall("IClient::OpenDocument");
    }
    // A fake should record the module name before it returns, as the free-document tests compare
    // the list of started servers with exactly one entry. Returning true without a record would
    // hide a missing or repeated start.
    bool StartServer(const QString& AModuleName) override { UnexpectedCall("IClient::StartServer"); }
    // Two independent inputs arrive here, the name and whether to unload the library. A fake that
    // records the name alone cannot tell a plain stop from an unload.
    bool StopServer(const QString& AModuleName, bool UnloadDLL) override {
        UnexpectedCall("IClient::StopServer");
    }
    // Near twin of GetDocumentKindFromDocumentFileName further down, which takes an extra flag for
    // text files. They are separate operations with separate messages, so overriding one does not
    // cover callers of the other.
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        UnexpectedCall("IClient::GetDocumentKindFromDocumentPath");
    }
    QString GetDefaultExtensionForDocumentKind(const QString& DocumentKind) override {
        UnexpectedCall("IClient::GetDefaultExtensionForDocumentKind");
    }
    // Views are added here and taken away through RemoveServerView. A fake that checks both needs
    // its own list, and should compare by pointer since it receives interface pointers, not names.
    void AddServerView(const InterfacePtr<IServerView>& AView) override {
        UnexpectedCall("IClient::AddServerView");
    }
    InterfacePtr<IServerView> GetServerViewFromName(const QString& ViewName) override {
        UnexpectedCall("IClient::GetServerViewFromName");
    }
    // Free-document creation reaches this when the caller asked for the document to be shown. If
    // the test passes false, leaving the stub in place turns an unwanted show into a failure by
    // itself.
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::ShowDocument");
    }
    // Separate from ShowDocument, so a test can tell whether the code asked for focus. Overriding
    // both with the same body would lose that distinction.
    void ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::ShowDocumentDontFocus");
    }
    void HideDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IClient::HideDocument");
    }
    // The type arrives as text and the result may be null, so a fake can play the state in which
    // no such document was active by returning nullptr for it.
    InterfacePtr<IServerDocument> LastActiveDocumentOfType(const QString& AType) override {
        UnexpectedCall("IClient::LastActiveDocumentOfType");
    }
    // Code that pairs this with EndDisableInterface needs both overrides. If the end is called
    // from a destructor, the stub's exception would lead to std::terminate, because destructors
    // are noexcept by default.
    void BeginDisableInterface() override { UnexpectedCall("IClient::BeginDisableInterface"); }
    void EndDisableInterface() override { UnexpectedCall("IClient::EndDisableInterface"); }
    // The recovery save pair and InRecoverySave are three unconnected stubs. A fake that wants the
    // query to answer true between begin and end has to keep that flag itself.
    void BeginRecoverySave() override { UnexpectedCall("IClient::BeginRecoverySave"); }
    void EndRecoverySave() override { UnexpectedCall("IClient::EndRecoverySave"); }
    LongBool InRecoverySave() override { UnexpectedCall("IClient::InRecoverySave"); }
    QString GetServerNameByPLID(const QString& APLID) override {
        UnexpectedCall("IClient::GetServerNameByPLID");
    }
    // The answer comes back through six reference parameters. The stub throws before it writes to
    // them, so they keep the caller's values; an override should set all six, as the void result
    // cannot signal a partial answer.
    void QuerySystemFont(TFontQueryMode QueryMode, bool& AUseSysFont, QString& AFontName, int32_t& AFontSize,
                         TFontStyles& AFontStyle, TColor& AFontColor, TFontCharset& AFontCharset) override {
        UnexpectedCall("IClient::QuerySystemFont");
    }
    InterfacePtr<INavigationSystem> GetNavigationSystem() override {
        UnexpectedCall("IClient::GetNavigationSystem");
    }
    // The fake receives the same handler pointer here and on unregistering, so a stored list can
    // be checked for being empty at the end. Holding it in an InterfacePtr keeps the handler alive
    // meanwhile.
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        UnexpectedCall("IClient::RegisterNotificationHandler");
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        UnexpectedCall("IClient::UnregisterNotificationHandler");
    }
    // The module stub has an operation of the same name. The prefix in the message, IClient or
    // IServerModule, shows which of the two objects was idled.
    void ApplicationIdle() override { UnexpectedCall("IClient::ApplicationIdle"); }
    uint32_t GetRealMainWindowHandle() override { UnexpectedCall("IClient::GetRealMainWindowHandle"); }
    InterfacePtr<ITimerManager> GetTimerManager() override { UnexpectedCall("IClient::GetTimerManager"); }
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override {
        UnexpectedCall("IClient::RemoveServerView");
    }
    InterfacePtr<IOptionsManager> GetOptionsManager() override {
        UnexpectedCall("IClient::GetOptionsManager");
    }
    // Code that first asks whether the client is ready stops here before it reaches a deeper
    // operation. Override this with a nonzero value to let it go on, or with 0 to test its early
    // exit.
    LongBool IsInitialized() override { UnexpectedCall("IClient::IsInitialized"); }
    QString GetDocumentKindFromDocumentFileName(const QString& Path, bool CheckForTextFiles) override {
        UnexpectedCall("IClient::GetDocumentKindFromDocumentFileName");
    }
    // If the code under test reports its own failures through the client, this stub throws from
    // within that report and its message replaces the original one. Override it to collect the
    // text when a failure is what the test is about.
    void HandleException(const QString& AMessage) override { UnexpectedCall("IClient::HandleException"); }
    // Takes two names, the file to read and the new name, both as QString. Swapping them still
    // compiles, so a fake should record them separately.
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& AKind, const QString& AFileName,
                                                  const QString& ANewName, bool ReuseExisting) override {
        UnexpectedCall("IClient::OpenNewDocument");
    }
    // Differs from OpenDocument by the flag for the tree. The module stub has a matching
    // CreateDocumentShowOrHide, which also receives kind, file name and that flag.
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
    // A feature switch that throws by default forces the test to state which setting it assumes,
    // instead of running silently with the feature off.
    bool GetState_AccessFeaturesInDevelopment() override {
        UnexpectedCall("IClient::GetState_AccessFeaturesInDevelopment");
    }
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override {
        UnexpectedCall("IClient::GetJKWVarnoxPortal");
    }
    // The preview manager and the preview hint are fetched through separate operations and have
    // different types. A fake that supplies the manager gives no hint along with it.
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override {
        UnexpectedCall("IClient::GetDocumentPreviewManager");
    }
    InterfacePtr<IDocumentPreviewHint> GetDocumentPreviewHint() override {
        UnexpectedCall("IClient::GetDocumentPreviewHint");
    }
    // The record stub has a GetVersion too. Read the prefix to see whether the client's or a
    // server record's version was asked for.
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

// Base for fake server modules. The new-document tests need three of these operations, creation,
// document count and indexed access, and back them with a single list so that a new document is
// counted at once.
class TServerModuleStub : public IServerModuleImpl {
public:
    void ApplicationIdle() override { UnexpectedCall("IServerModule::ApplicationIdle"); }
    // Receives what a client sends out. The pointer is an INotification, so a fake that cares
    // about the sort of event has to query it for the specific interface, or compare the code.
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IServerModule::ReceiveNotification");
    }
    // A fake returns null to play a server that refuses the file, and callers are expected to pass
    // that on as no document. Log the request before refusing if the test wants to see refused
    // attempts.
    InterfacePtr<IServerDocument> CreateDocument(const QString& AKind, const QString& AFileName) override {
        UnexpectedCall("IServerModule::CreateDocument");
    }
    // Takes the document to remove by pointer. A fake that lists its documents must drop its own
    // reference as well, or the object stays alive and the count stays too high.
    void DestroyDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        UnexpectedCall("IServerModule::DestroyDocument");
    }
    InterfacePtr<IClient> GetClient() override { UnexpectedCall("IServerModule::GetClient"); }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override {
        UnexpectedCall("IServerModule::GetCommandLauncher");
    }
    // The search for a free name reads this for module after module. Returning 0 is enough for a
    // module without documents, since no index is valid then and GetDocuments can stay a stub.
    int32_t GetDocumentCount() override { UnexpectedCall("IServerModule::GetDocumentCount"); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override {
        UnexpectedCall("IServerModule::GetDocuments");
    }
    // Declared as uint32_t, unlike the int32_t application handle of the client. An override that
    // returns the wrong one of the two does not compile.
    uint32_t GetHandle() override { UnexpectedCall("IServerModule::GetHandle"); }
    QString GetModuleName() override { UnexpectedCall("IServerModule::GetModuleName"); }
    InterfacePtr<IProcessControl> GetProcessControl() override {
        UnexpectedCall("IServerModule::GetProcessControl");
    }
    // Views and documents have separate counts. A module fake with documents and no views still
    // needs an override returning 0 here if the code walks the views.
    int32_t GetViewCount() override { UnexpectedCall("IServerModule::GetViewCount"); }
    InterfacePtr<IServerView> GetViews(int32_t Index) override { UnexpectedCall("IServerModule::GetViews"); }
    // Three creators take a view name: this one, CreateServerView and CreateServerDocView. They
    // differ in what they return, and the last also receives the document the view is for.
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
    // Carries the extra flag for the tree and does not forward to CreateDocument. A fake that
    // accepts both has to route them to shared code itself, or just one of them adds to its list.
    InterfacePtr<IServerDocument> CreateDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                           bool AShowInTree) override {
        UnexpectedCall("IServerModule::CreateDocumentShowOrHide");
    }
};

// Describes one kind of window. For a free document three answers matter: the server record, which
// leads to the module, and the caption and extension, which make up the name.
class TServerWindowKindStub : public IServerWindowKindImpl {
public:
    InterfacePtr<IServerRecord> GetServerRecord() override {
        UnexpectedCall("IServerWindowKind::GetServerRecord");
    }
    QString GetName() override { UnexpectedCall("IServerWindowKind::GetName"); }
    // Joined with a number and the extension below. With Doc and txt the third candidate is
    // Doc3.txt, so the extension is given without its dot.
    QString GetNewWindowCaption() override { UnexpectedCall("IServerWindowKind::GetNewWindowCaption"); }
    QString GetNewWindowExtension() override { UnexpectedCall("IServerWindowKind::GetNewWindowExtension"); }
    QString GetWindowKindDescription() override {
        UnexpectedCall("IServerWindowKind::GetWindowKindDescription");
    }
    QString GetIconName() override { UnexpectedCall("IServerWindowKind::GetIconName"); }
    // LongBool here and bool in the next operation, although both answer a yes or no question.
    // Copy the type from the operation being overridden, not from its neighbour.
    LongBool GetIsDomain() override { UnexpectedCall("IServerWindowKind::GetIsDomain"); }
    bool GetIsDocumentEditor() override { UnexpectedCall("IServerWindowKind::GetIsDocumentEditor"); }
    // Load and save descriptions have separate counts and separate index operations. A fake with
    // load entries alone should still return 0 for the save count if the code walks both.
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
    // The classes can be walked by count and index or tested by name through IsOfWindowKindClass.
    // These routes are independent here, so a fake offering both has to keep their answers
    // consistent.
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

// Describes a server rather than being one. The new-document tests override GetName alone: that
// name is passed to the client to start and then find the module.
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
    // Code that checks for the file before using the paths above stops here first. The override
    // can answer without a real file on disk, since nothing in the stub touches the file system.
    LongBool GetServerFileExist() override { UnexpectedCall("IServerRecord::GetServerFileExist"); }
    LongBool GetIsDocumentWizard() override { UnexpectedCall("IServerRecord::GetIsDocumentWizard"); }
    QString GetRCSFilePath() override { UnexpectedCall("IServerRecord::GetRCSFilePath"); }
    // Window kinds, commands and panels are counted one by one. Each count belongs to the index
    // operation of its own group, so 2 commands say nothing about how many panels may be asked
    // for.
    int32_t GetWindowKindCount() override { UnexpectedCall("IServerRecord::GetWindowKindCount"); }
    int32_t GetCommandCount() override { UnexpectedCall("IServerRecord::GetCommandCount"); }
    int32_t GetPanelInfoCount() override { UnexpectedCall("IServerRecord::GetPanelInfoCount"); }
    InterfacePtr<IServerProcess> GetCommand(int32_t Index) override {
        UnexpectedCall("IServerRecord::GetCommand");
    }
    InterfacePtr<IServerWindowKind> GetWindowKind(int32_t Index) override {
        UnexpectedCall("IServerRecord::GetWindowKind");
    }
    // The client offers a lookup of the same name. A message beginning with IServerRecord means
    // the code searched within one server instead of asking the client.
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

// Base for fake documents. The new-document tests override the file name and the load and nothing
// more, so other access to a new document would surface as an exception.
class TServerDocumentStub : public IServerDocumentImpl {
public:
    void AddView(const InterfacePtr<IServerDocumentView>& AView) override {
        UnexpectedCall("IServerDocument::AddView");
    }
    // SetModified and GetModified share no field. A fake that wants the value to stick must store
    // it and override both; otherwise a write succeeds and the following read throws.
    void SetModified(LongBool Value) override { UnexpectedCall("IServerDocument::SetModified"); }
    void SetIsShown(LongBool Value) override { UnexpectedCall("IServerDocument::SetIsShown"); }
    void SetBeingClosed(LongBool Value) override { UnexpectedCall("IServerDocument::SetBeingClosed"); }
    void Focus() override { UnexpectedCall("IServerDocument::Focus"); }
    // Free-document creation loads the new document exactly once and continues even when 0 comes
    // back. Counting the calls in the override is therefore more telling than the value it
    // returns.
    LongBool DoFileLoad() override { UnexpectedCall("IServerDocument::DoFileLoad"); }
    LongBool DoFileSave(const QString& AKind) override { UnexpectedCall("IServerDocument::DoFileSave"); }
    LongBool SupportsReload() override { UnexpectedCall("IServerDocument::SupportsReload"); }
    LongBool GetCanClose() override { UnexpectedCall("IServerDocument::GetCanClose"); }
    int32_t GetCount() override { UnexpectedCall("IServerDocument::GetCount"); }
    QString GetFileName() override { UnexpectedCall("IServerDocument::GetFileName"); }
    // Returns a QString although it is a setter, so an override has to produce a result. Callers
    // may go on with the returned name, which need not equal the one passed in.
    QString SetFileName(const QString& AFileName) override { UnexpectedCall("IServerDocument::SetFileName"); }
    QString GetKind() override { UnexpectedCall("IServerDocument::GetKind"); }
    LongBool GetModified() override { UnexpectedCall("IServerDocument::GetModified"); }
    LongBool GetIsShown() override { UnexpectedCall("IServerDocument::GetIsShown"); }
    LongBool GetBeingClosed() override { UnexpectedCall("IServerDocument::GetBeingClosed"); }
    // The date is read here, written by SetFileModifiedDate and refreshed by UpdateModifiedDate. A
    // fake without a clock can return a constant, which also keeps the test repeatable.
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
    // The document passes a notification on to its views. A fake holding views has to forward it
    // itself, since AddView above stores nothing.
    void NotifyViews(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IServerDocument::NotifyViews");
    }
    LongBool GetSupportsOwnSave() override { UnexpectedCall("IServerDocument::GetSupportsOwnSave"); }
    QString GetContextHelpTopicName() override { UnexpectedCall("IServerDocument::GetContextHelpTopicName"); }
    void SetFileModifiedDate(TDateTime AValue) override {
        UnexpectedCall("IServerDocument::SetFileModifiedDate");
    }
    // The only ownership operation here that takes a warning level. A fake should record the level
    // together with its answer, as the LongBool alone does not show how strict the request was.
    LongBool WarnIfOwnedByOther(TFileOwnershipWarningLevel AWarningLevel) override {
        UnexpectedCall("IServerDocument::WarnIfOwnedByOther");
    }
    // File ownership and the data file handle are acquired and released by separate pairs. A
    // counter per pair, raised on acquire and lowered on release, should be back at 0 when the
    // code is done.
    void AcquireFileOwnership() override { UnexpectedCall("IServerDocument::AcquireFileOwnership"); }
    void ReleaseFileOwnership() override { UnexpectedCall("IServerDocument::ReleaseFileOwnership"); }
    void ReleaseDataFileHandle() override { UnexpectedCall("IServerDocument::ReleaseDataFileHandle"); }
    void AcquireDataFileHandle() override { UnexpectedCall("IServerDocument::AcquireDataFileHandle"); }
    bool OwnsFile() override { UnexpectedCall("IServerDocument::OwnsFile"); }
    // Saving is spread over DoFileSave, this operation and the variant that also changes the name.
    // They do not call one another here, so the stub that throws names the exact save route taken.
    LongBool DoSafeFileSave(const QString& AKind) override {
        UnexpectedCall("IServerDocument::DoSafeFileSave");
    }
    LongBool DoSafeChangeFileNameAndSave(const QString& ANewFileName, const QString& AKind) override {
        UnexpectedCall("IServerDocument::DoSafeChangeFileNameAndSave");
    }
    // Asks for view, path, mode and context flag, while CanCreateSnippet takes the same values
    // without the path. Code that checks before creating therefore needs two overrides.
    bool CreateSnippetFile(const InterfacePtr<IServerDocumentView>& AView, const QString& ASnippetFilePath,
                           TSnippetCreationMode AMode, bool AContextSensitive) override {
        UnexpectedCall("IServerDocument::CreateSnippetFile");
    }
    void ZoomSnippetContents() override { UnexpectedCall("IServerDocument::ZoomSnippetContents"); }
    InterfacePtr<IServerDocumentView> GetSnippetView() override {
        UnexpectedCall("IServerDocument::GetSnippetView");
    }
    // The first argument is called an address here and a path in CanPlaceSnippet. A fake should
    // not assume that both receive the same text.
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

// Base for fake document views without a real window. Showing, hiding and focusing throw as well,
// so a test runs without a display unless the fake itself creates something visible.
class TServerDocumentViewStub : public IServerDocumentViewImpl {
public:
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        UnexpectedCall("IServerDocumentView::SetParentWindow");
    }
    // Creation and destruction of the parent window arrive as two calls, apart from
    // SetParentWindow. Recording all three in one list lets a test check their order.
    void ParentWindowCreated() override { UnexpectedCall("IServerDocumentView::ParentWindowCreated"); }
    void ParentWindowDestroyed() override { UnexpectedCall("IServerDocumentView::ParentWindowDestroyed"); }
    // Four results leave through references. The stub throws before writing, and an override
    // should fill all of them, because the caller has no other sign that one was left out.
    void GetBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override {
        UnexpectedCall("IServerDocumentView::GetBounds");
    }
    QString GetCaption() override { UnexpectedCall("IServerDocumentView::GetCaption"); }
    // The return type is HWND, unlike the integer handles of client and module. Returning nullptr
    // is the natural answer for a fake that has no window.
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
    // Saving a view's state and restoring it through SetViewState are independent stubs. To test a
    // round trip, keep the string in the fake and return the same text from here.
    QString GetViewState() override { UnexpectedCall("IServerDocumentView::GetViewState"); }
    void SetViewState(const QString& Astate) override { UnexpectedCall("IServerDocumentView::SetViewState"); }
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override {
        UnexpectedCall("IServerDocumentView::ReceiveNotification");
    }
    // The favourites state has its own getter and setter beside the ordinary view state. The
    // getter also takes a flag, so one shared override cannot serve both.
    QString GetFavoritesViewState(LongBool AAddFavoriteView) override {
        UnexpectedCall("IServerDocumentView::GetFavoritesViewState");
    }
    void SetFavoritesViewState(const QString& Astate) override {
        UnexpectedCall("IServerDocumentView::SetFavoritesViewState");
    }
    // If the fake document holds the view and the view holds the document in an InterfacePtr, the
    // two keep each other alive. A raw back pointer in the view avoids that cycle as long as the
    // document lives longer.
    InterfacePtr<IServerDocument> GetOwnerDocument() override {
        UnexpectedCall("IServerDocumentView::GetOwnerDocument");
    }
    void PerformAutoZoom() override { UnexpectedCall("IServerDocumentView::PerformAutoZoom"); }
    void UpdateStatusBar() override { UnexpectedCall("IServerDocumentView::UpdateStatusBar"); }
};

// Workspace operations on top of the 33 shared ones. The interface fixes the slot numbers, not the
// order of these overrides, so moving a stub within this class changes nothing for callers.
class TWorkspaceStub : public TDMObjectStub<IWorkspaceImpl> {
public:
    QString DM_WorkspaceFullPath() override { UnexpectedCall("IWorkspace::DM_WorkspaceFullPath"); }
    QString DM_WorkspaceFileName() override { UnexpectedCall("IWorkspace::DM_WorkspaceFileName"); }
    // Loaded projects are reached by index, with DM_ProjectCount giving the bound. The project for
    // free documents has an operation of its own, so a fake can offer it without listing it here.
    InterfacePtr<IProject> DM_Projects(int32_t Index) override { UnexpectedCall("IWorkspace::DM_Projects"); }
    InterfacePtr<IDocument> DM_InstalledLibraries(int32_t Index) override {
        UnexpectedCall("IWorkspace::DM_InstalledLibraries");
    }
    int32_t DM_ProjectCount() override { UnexpectedCall("IWorkspace::DM_ProjectCount"); }
    int32_t DM_InstalledLibraryCount() override { UnexpectedCall("IWorkspace::DM_InstalledLibraryCount"); }
    // The focused project and the focused document are asked for separately. Returning null from
    // one plays the state in which nothing has the focus, while the other can still throw if it is
    // not expected to be used.
    InterfacePtr<IProject> DM_FocusedProject() override { UnexpectedCall("IWorkspace::DM_FocusedProject"); }
    InterfacePtr<IDocument> DM_FocusedDocument() override {
        UnexpectedCall("IWorkspace::DM_FocusedDocument");
    }
    // A fake should return a different text per call, for example from a counter, if the code
    // under test uses the ids as keys. A constant would make the second entry collide with the
    // first.
    QString DM_GenerateUniqueID() override { UnexpectedCall("IWorkspace::DM_GenerateUniqueID"); }
    void DM_ShowMessageView() override { UnexpectedCall("IWorkspace::DM_ShowMessageView"); }
    void DM_ShowToDoList() override { UnexpectedCall("IWorkspace::DM_ShowToDoList"); }
    int32_t DM_ImageIndexForDocumentKind(const QString& ADocumentKind) override {
        UnexpectedCall("IWorkspace::DM_ImageIndexForDocumentKind");
    }
    // Projects offer an operation of the same name. The prefix tells whether the code searched the
    // whole workspace or a single project.
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& DocumentPath) override {
        UnexpectedCall("IWorkspace::DM_GetDocumentFromPath");
    }
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& ProjectPath) override {
        UnexpectedCall("IWorkspace::DM_GetProjectFromPath");
    }
    // Description and group are looked up by the same TErrorKind but return different types, a
    // text and a TErrorGroup. Code that prints a violation may need both overrides.
    QString DM_ViolationTypeDescription(TErrorKind ErrorKind) override {
        UnexpectedCall("IWorkspace::DM_ViolationTypeDescription");
    }
    TErrorGroup DM_ViolationTypeGroup(TErrorKind ErrorKind) override {
        UnexpectedCall("IWorkspace::DM_ViolationTypeGroup");
    }
    InterfacePtr<IProject> DM_OpenProject(const QString& ProjectPath, bool Show) override {
        UnexpectedCall("IWorkspace::DM_OpenProject");
    }
    // Slot 53: 3 for IInterface, 33 shared operations, and 17 workspace operations in front of it.
    // Naming a free document reads this project's logical documents as well as the open ones, so a
    // fake should return a project even if that project is empty.
    InterfacePtr<IProject> DM_FreeDocumentsProject() override {
        UnexpectedCall("IWorkspace::DM_FreeDocumentsProject");
    }
    // Slot 54, directly after the free documents project. An empty result means no document was
    // made, and the calling routine is expected to stop there without asking the client.
    QString DM_CreateNewDocument(const QString& ADocKind) override {
        UnexpectedCall("IWorkspace::DM_CreateNewDocument");
    }
    void DM_AddDocumentToActiveProject(const QString& DocumentPath) override {
        UnexpectedCall("IWorkspace::DM_AddDocumentToActiveProject");
    }
    // Takes a plain char pointer where its neighbours take a QString. A fake that keeps the line
    // should copy the text, because the pointer carries no promise about how long the buffer
    // lives. ReplaceLast decides between overwriting the last line and appending.
    void DM_AddOutputLine(char* Line, bool ReplaceLast) override {
        UnexpectedCall("IWorkspace::DM_AddOutputLine");
    }
    // Reads lines that DM_AddOutputLine wrote, with DM_GetOutputLineCount as the bound. With three
    // lines, 0 to 2 are the valid indexes, and after DM_ClearOutputLines none is.
    QString DM_GetOutputLine(int32_t Index) override { UnexpectedCall("IWorkspace::DM_GetOutputLine"); }
    int32_t DM_GetOutputLineCount() override { UnexpectedCall("IWorkspace::DM_GetOutputLineCount"); }
    void DM_ClearOutputLines() override { UnexpectedCall("IWorkspace::DM_ClearOutputLines"); }
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override {
        UnexpectedCall("IWorkspace::DM_OptionsStorage");
    }
    // Sets both recovery values in one call, but they are read back through two operations. A fake
    // that supports the round trip needs two fields and three overrides.
    void DM_SetRecoveryParameters(bool IsEnabled, int32_t Interval) override {
        UnexpectedCall("IWorkspace::DM_SetRecoveryParameters");
    }
    bool DM_GetRecoveryIsEnabled() override { UnexpectedCall("IWorkspace::DM_GetRecoveryIsEnabled"); }
    int32_t DM_GetRecoveryInterval() override { UnexpectedCall("IWorkspace::DM_GetRecoveryInterval"); }
    InterfacePtr<IChangeManager> DM_ChangeManager() override {
        UnexpectedCall("IWorkspace::DM_ChangeManager");
    }
    InterfacePtr<IMessagesManager> DM_MessagesManager() override {
        UnexpectedCall("IWorkspace::DM_MessagesManager");
    }
    // Has two outputs: the bool result and the type written through the reference. The stub leaves
    // the reference untouched, so an override playing a cancelled prompt can do the same and
    // return false.
    bool DM_PromptForDefaultPcbType(QString& PcbType) override {
        UnexpectedCall("IWorkspace::DM_PromptForDefaultPcbType");
    }
    QString DM_GetDefaultPcbType() override { UnexpectedCall("IWorkspace::DM_GetDefaultPcbType"); }
    int32_t DM_NavigationZoomPrecision() override {
        UnexpectedCall("IWorkspace::DM_NavigationZoomPrecision");
    }
    InterfacePtr<ILocalHistoryManager> DM_LocalHistoryManager() override {
        UnexpectedCall("IWorkspace::DM_LocalHistoryManager");
    }
    void DM_SetRightClickCompStructure(const QString& AProjectPath, const QString& ALibReference,
                                       const QString& AUniqueId) override {
        UnexpectedCall("IWorkspace::DM_SetRightClickCompStructure");
    }
    InterfacePtr<IWorkspacePreferences> DM_Preferences() override {
        UnexpectedCall("IWorkspace::DM_Preferences");
    }
    // Start, register and end form a sequence, and the warning level arrives with the end. A fake
    // can collect the registered file names in between and compare them once the end is called.
    void DM_FileOwnership_BulkWarnStart() override {
        UnexpectedCall("IWorkspace::DM_FileOwnership_BulkWarnStart");
    }
    void DM_FileOwnership_BulkWarnEnd(TFileOwnershipWarningLevel AWarningLevel) override {
        UnexpectedCall("IWorkspace::DM_FileOwnership_BulkWarnEnd");
    }
    bool DM_FileOwnership_BulkWarnRegister(const QString& AFileName) override {
        UnexpectedCall("IWorkspace::DM_FileOwnership_BulkWarnRegister");
    }
    // Loads a project by path as DM_OpenProject does, but has no show flag. Leaving one of the two
    // as a stub proves which way the code brought the project in.
    InterfacePtr<IProject> DM_LoadProjectHidden(const QString& ProjectPath) override {
        UnexpectedCall("IWorkspace::DM_LoadProjectHidden");
    }
    // Replaces a modal dialog that would otherwise halt an automated run. The choice returns
    // through Path and DocumentPaths, so an override that reports success should fill those the
    // caller reads.
    LongBool DM_RunOpenDocumentDialog(const QString& Caption, LongBool AllowMultiSelect, QString& Path,
                                      TFilterKind FilterKind, int32_t FilterIndex,
                                      InterfacePtr<IStrings>& DocumentPaths) override {
        UnexpectedCall("IWorkspace::DM_RunOpenDocumentDialog");
    }
    void DM_SetNavigationZoomPrecision(int32_t ZoomPrecision) override {
        UnexpectedCall("IWorkspace::DM_SetNavigationZoomPrecision");
    }
    InterfacePtr<IHarnessDefinitionList>
    DM_CreateHarnessDefinitionList_DeviceSheets(const QString& AFolderPath, bool ARecursive) override {
        UnexpectedCall("IWorkspace::DM_CreateHarnessDefinitionList_DeviceSheets");
    }
    // Counterpart of the creating operation above. Counting creations and destructions in a fake
    // shows whether the code gives back each list it asked for.
    void DM_DestroyHarnessDefinitionList(
        const InterfacePtr<IHarnessDefinitionList>& AHarnessDefinitionList) override {
        UnexpectedCall("IWorkspace::DM_DestroyHarnessDefinitionList");
    }
    bool DM_IsReferencedAsDeviceSheet(const QString& AFilePath) override {
        UnexpectedCall("IWorkspace::DM_IsReferencedAsDeviceSheet");
    }
    int32_t DM_GetOutputCharCount() override { UnexpectedCall("IWorkspace::DM_GetOutputCharCount"); }
};

// Base for fake projects. The new-document tests get by with two operations, the count of logical
// documents and access by index; their names are then read through the documents themselves.
class TProjectStub : public TDMObjectStub<IProjectImpl> {
public:
    InterfacePtr<IProjectVariant> DM_ProjectVariants(int32_t Index) override {
        UnexpectedCall("IProject::DM_ProjectVariants");
    }
    InterfacePtr<IDocument> DM_GeneratedDocuments(int32_t Index) override {
        UnexpectedCall("IProject::DM_GeneratedDocuments");
    }
    // Slot 38, which is 36 plus the two operations in front of it. A caller should stay below
    // DM_LogicalDocumentCount, so a fake that throws beyond its list exposes a loop that runs too
    // far.
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        UnexpectedCall("IProject::DM_LogicalDocuments");
    }
    InterfacePtr<IDocument> DM_PhysicalDocuments(int32_t Index) override {
        UnexpectedCall("IProject::DM_PhysicalDocuments");
    }
    InterfacePtr<ISearchPath> DM_SearchPaths(int32_t Index) override {
        UnexpectedCall("IProject::DM_SearchPaths");
    }
    InterfacePtr<IDeviceSheetFolder> DM_DeviceSheetFolders(int32_t Index) override {
        UnexpectedCall("IProject::DM_DeviceSheetFolders");
    }
    InterfacePtr<IConfiguration> DM_Configurations(int32_t Index) override {
        UnexpectedCall("IProject::DM_Configurations");
    }
    // Looked up by name although it stands among indexed operations, and it has no count beside
    // it. A fake has to compare the text itself.
    InterfacePtr<IOutputer> DM_Outputers(const QString& Name) override {
        UnexpectedCall("IProject::DM_Outputers");
    }
    int32_t DM_ProjectVariantCount() override { UnexpectedCall("IProject::DM_ProjectVariantCount"); }
    int32_t DM_GeneratedDocumentCount() override { UnexpectedCall("IProject::DM_GeneratedDocumentCount"); }
    // Slot 46, not directly behind DM_LogicalDocuments: the indexed operations come first and
    // their counts follow as a group. A project without documents returns 0 here.
    int32_t DM_LogicalDocumentCount() override { UnexpectedCall("IProject::DM_LogicalDocumentCount"); }
    int32_t DM_PhysicalDocumentCount() override { UnexpectedCall("IProject::DM_PhysicalDocumentCount"); }
    int32_t DM_SearchPathCount() override { UnexpectedCall("IProject::DM_SearchPathCount"); }
    int32_t DM_DeviceSheetFolderCount() override { UnexpectedCall("IProject::DM_DeviceSheetFolderCount"); }
    int32_t DM_ConfigurationCount() override { UnexpectedCall("IProject::DM_ConfigurationCount"); }
    // Gives a position for a file name, which DM_MoveSourceDocument can then take as its target. A
    // fake needs a value for names it does not have, and -1 cannot be mistaken for a valid
    // position.
    int32_t DM_IndexOfSourceDocument(const QString& Filename) override {
        UnexpectedCall("IProject::DM_IndexOfSourceDocument");
    }
    void DM_MoveSourceDocument(const QString& Filename, int32_t NewIndex) override {
        UnexpectedCall("IProject::DM_MoveSourceDocument");
    }
    // The physical variant below takes the same argument. As both return nothing, a fake that
    // ignores the call gives no hint which was used, so record the configuration name per
    // operation.
    void DM_AddConfigurationParameters(const QString& Configuration) override {
        UnexpectedCall("IProject::DM_AddConfigurationParameters");
    }
    void DM_AddConfigurationParameters_Physical(const QString& Configuration) override {
        UnexpectedCall("IProject::DM_AddConfigurationParameters_Physical");
    }
    void DM_AddGeneratedDocument(const QString& Filename) override {
        UnexpectedCall("IProject::DM_AddGeneratedDocument");
    }
    void DM_AddSourceDocument(const QString& Filename) override {
        UnexpectedCall("IProject::DM_AddSourceDocument");
    }
    void DM_AddControlPanel(const QString& Filename) override {
        UnexpectedCall("IProject::DM_AddControlPanel");
    }
    void DM_RemoveSourceDocument(const QString& Filename) override {
        UnexpectedCall("IProject::DM_RemoveSourceDocument");
    }
    // The flag for subfolders is part of the request. Two calls with one path and different flags
    // are different entries, and a fake that records the path alone would report them as
    // duplicates.
    void DM_AddSearchPath(const QString& SearchPath, bool IncludeSubFolders) override {
        UnexpectedCall("IProject::DM_AddSearchPath");
    }
    void DM_AddDeviceSheetFolder(const QString& FolderPath, bool IncludeSubFolders) override {
        UnexpectedCall("IProject::DM_AddDeviceSheetFolder");
    }
    // Slots 61 and 62 hold the full path and the file name. They are independent stubs, so a fake
    // should derive one from the other to keep them from contradicting each other.
    QString DM_ProjectFullPath() override { UnexpectedCall("IProject::DM_ProjectFullPath"); }
    QString DM_ProjectFileName() override { UnexpectedCall("IProject::DM_ProjectFileName"); }
    // Both project modes return TFlattenMode, this one and DM_HierarchyModeForCompile. Giving them
    // different values in a fake shows which of the two the code follows.
    TFlattenMode DM_HierarchyMode() override { UnexpectedCall("IProject::DM_HierarchyMode"); }
    InterfacePtr<IDocument> DM_TopLevelLogicalDocument() override {
        UnexpectedCall("IProject::DM_TopLevelLogicalDocument");
    }
    InterfacePtr<IDocument> DM_TopLevelPhysicalDocument() override {
        UnexpectedCall("IProject::DM_TopLevelPhysicalDocument");
    }
    InterfacePtr<IComponentMappings> DM_ComponentMappings(const QString& AnImplementationDocument) override {
        UnexpectedCall("IProject::DM_ComponentMappings");
    }
    // The flattened document is asked for apart from DM_Compile, and nothing here makes one depend
    // on the other. A test about compile order has to record both calls.
    InterfacePtr<IDocument> DM_DocumentFlattened() override {
        UnexpectedCall("IProject::DM_DocumentFlattened");
    }
    InterfacePtr<IDocument> DM_PrimaryImplementationDocument() override {
        UnexpectedCall("IProject::DM_PrimaryImplementationDocument");
    }
    InterfacePtr<IProjectVariant> DM_CurrentProjectVariant() override {
        UnexpectedCall("IProject::DM_CurrentProjectVariant");
    }
    int32_t DM_ViolationCount() override { UnexpectedCall("IProject::DM_ViolationCount"); }
    InterfacePtr<IViolation> DM_Violations(int32_t Index) override {
        UnexpectedCall("IProject::DM_Violations");
    }
    // Clears what DM_ViolationCount and DM_Violations report. A fake that lists violations must
    // empty its list here, otherwise the count stays where it was.
    void DM_ClearViolations() override { UnexpectedCall("IProject::DM_ClearViolations"); }
    // Read and write of the level for one error kind. A map keyed by TErrorKind in the fake is
    // enough for a round trip, with a fixed level for kinds that were not set.
    TErrorLevel DM_ErrorLevels(TErrorKind AErrorKind) override { UnexpectedCall("IProject::DM_ErrorLevels"); }
    void DM_SetErrorLevels(TErrorKind AErrorKind, TErrorLevel AErrorLevel) override {
        UnexpectedCall("IProject::DM_SetErrorLevels");
    }
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& DocumentPath) override {
        UnexpectedCall("IProject::DM_GetDocumentFromPath");
    }
    QString DM_ChannelDesignatorFormat() override { UnexpectedCall("IProject::DM_ChannelDesignatorFormat"); }
    QString DM_ChannelRoomLevelSeperator() override {
        UnexpectedCall("IProject::DM_ChannelRoomLevelSeperator");
    }
    TChannelRoomNamingStyle DM_ChannelRoomNamingStyle() override {
        UnexpectedCall("IProject::DM_ChannelRoomNamingStyle");
    }
    QString DM_UserID() override { UnexpectedCall("IProject::DM_UserID"); }
    void DM_StartNavigation() override { UnexpectedCall("IProject::DM_StartNavigation"); }
    void DM_StartCrossProbing(bool CtrlDoesSwitch) override {
        UnexpectedCall("IProject::DM_StartCrossProbing");
    }
    void DM_DoCrossSelection() override { UnexpectedCall("IProject::DM_DoCrossSelection"); }
    // Slot 83, the highest project slot the slot test checks: 36 plus 47 operations in front of
    // it. It returns a path, while DM_SetOutputPath and DM_GetOutputPath store and read one.
    QString DM_InitializeOutputPath(const QString& AnOutputType) override {
        UnexpectedCall("IProject::DM_InitializeOutputPath");
    }
    void DM_SetOutputPath(const QString& AnOutputPath) override {
        UnexpectedCall("IProject::DM_SetOutputPath");
    }
    QString DM_GetOutputPath() override { UnexpectedCall("IProject::DM_GetOutputPath"); }
    LongBool DM_Compile() override { UnexpectedCall("IProject::DM_Compile"); }
    // Besides its result it reports through Cancelled. The two are separate, so an override should
    // set the reference in all its branches; otherwise the caller reads whatever it held before
    // the call.
    LongBool DM_CompileEx(LongBool All, LongBool& Cancelled) override {
        UnexpectedCall("IProject::DM_CompileEx");
    }
    LongBool DM_EditOptions(const QString& DefaultPage) override {
        UnexpectedCall("IProject::DM_EditOptions");
    }
    LongBool DM_UpdateConstraints() override { UnexpectedCall("IProject::DM_UpdateConstraints"); }
    InterfacePtr<INavigationHistory> GetNavigationHistory() override {
        UnexpectedCall("IProject::GetNavigationHistory");
    }
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override {
        UnexpectedCall("IProject::DM_OptionsStorage");
    }
    InterfacePtr<IToDoManager> DM_ToDoManager() override { UnexpectedCall("IProject::DM_ToDoManager"); }
    void DM_SetAsCurrentProject() override { UnexpectedCall("IProject::DM_SetAsCurrentProject"); }
    // Three net naming options follow as getters first and setters after. They are unrelated
    // stubs, so a fake that lets the code change an option has to store that option itself.
    bool DM_GetAllowPortNetNames() override { UnexpectedCall("IProject::DM_GetAllowPortNetNames"); }
    bool DM_GetAllowSheetEntryNetNames() override {
        UnexpectedCall("IProject::DM_GetAllowSheetEntryNetNames");
    }
    bool DM_GetAppendSheetNumberToLocalNets() override {
        UnexpectedCall("IProject::DM_GetAppendSheetNumberToLocalNets");
    }
    void DM_SetAllowPortNetNames(bool AAllow) override {
        UnexpectedCall("IProject::DM_SetAllowPortNetNames");
    }
    void DM_SetAllowSheetEntryNetNames(bool AAllow) override {
        UnexpectedCall("IProject::DM_SetAllowSheetEntryNetNames");
    }
    void DM_SetAppendSheetNumberToLocalNets(bool AAppend) override {
        UnexpectedCall("IProject::DM_SetAppendSheetNumberToLocalNets");
    }
    void DM_SetHierarchyMode(TFlattenMode AFlatten) override {
        UnexpectedCall("IProject::DM_SetHierarchyMode");
    }
    InterfacePtr<IDocument> DM_GetScrapDocument(const QString& DocumentPath) override {
        UnexpectedCall("IProject::DM_GetScrapDocument");
    }
    // Returning null lets a fake play a configuration that does not exist, which is how code that
    // adds one on demand can be led on to DM_AddConfiguration.
    InterfacePtr<IConfiguration> DM_GetConfigurationByName(const QString& Configuration) override {
        UnexpectedCall("IProject::DM_GetConfigurationByName");
    }
    InterfacePtr<IConfiguration> DM_AddConfiguration(const QString& Configuration) override {
        UnexpectedCall("IProject::DM_AddConfiguration");
    }
    bool DM_RemoveConfigurationByName(const QString& Configuration) override {
        UnexpectedCall("IProject::DM_RemoveConfigurationByName");
    }
    // Returns a bool although it takes no argument, so an override has to decide what an already
    // empty list reports.
    bool DM_RemoveAllConfigurations() override { UnexpectedCall("IProject::DM_RemoveAllConfigurations"); }
    InterfacePtr<IConfiguration> DM_GetDefaultConfiguration() override {
        UnexpectedCall("IProject::DM_GetDefaultConfiguration");
    }
    // The default configuration can be had as an object or as a name. A fake that changes the name
    // through the setter must also change the object, or the two answers drift apart.
    QString DM_GetDefaultConfigurationName() override {
        UnexpectedCall("IProject::DM_GetDefaultConfigurationName");
    }
    void DM_SetDefaultConfigurationName(const QString& Configuration) override {
        UnexpectedCall("IProject::DM_SetDefaultConfigurationName");
    }
    QString DM_GetDefaultPcbType() override { UnexpectedCall("IProject::DM_GetDefaultPcbType"); }
    void DM_SetDefaultPcbType(const QString& PcbType) override {
        UnexpectedCall("IProject::DM_SetDefaultPcbType");
    }
    TFlattenMode DM_HierarchyModeForCompile() override {
        UnexpectedCall("IProject::DM_HierarchyModeForCompile");
    }
    void DM_RefreshInWorkspaceForm() override { UnexpectedCall("IProject::DM_RefreshInWorkspaceForm"); }
    InterfacePtr<IDocumentBackups> DM_DocumentBackups() override {
        UnexpectedCall("IProject::DM_DocumentBackups");
    }
    InterfacePtr<IDocumentStructure> DM_GetTopLevelDocumentStructure() override {
        UnexpectedCall("IProject::DM_GetTopLevelDocumentStructure");
    }
    // Projects can own other projects. A fake for code that descends recursively should return 0
    // at the lowest level, since a project that lists itself would make the descent endless.
    int32_t DM_OwnedProjectCount() override { UnexpectedCall("IProject::DM_OwnedProjectCount"); }
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override {
        UnexpectedCall("IProject::DM_OwnedProjects");
    }
    bool DM_GetPinSwapBy_Netlabel() override { UnexpectedCall("IProject::DM_GetPinSwapBy_Netlabel"); }
    bool DM_GetPinSwapBy_Pin() override { UnexpectedCall("IProject::DM_GetPinSwapBy_Pin"); }
    void DM_SetPinSwapBy_Netlabel(bool AAllow) override {
        UnexpectedCall("IProject::DM_SetPinSwapBy_Netlabel");
    }
    void DM_SetPinSwapBy_Pin(bool AAllow) override { UnexpectedCall("IProject::DM_SetPinSwapBy_Pin"); }
    // Creates and returns a variant without taking any argument, while removal goes by index.
    // After removing index 0 the later variants move down by one in a list-backed fake, so code
    // that removes several should start at the end.
    InterfacePtr<IProjectVariant> DM_AddProjectVariant() override {
        UnexpectedCall("IProject::DM_AddProjectVariant");
    }
    void DM_RemoveProjectVariant(int32_t Index) override {
        UnexpectedCall("IProject::DM_RemoveProjectVariant");
    }
};

// Base for fake model documents, distinct from the server documents above: this one is part of a
// project, the other is opened by a server. The new-document tests override the file name alone.
class TDocumentStub : public TDMObjectStub<IDocumentImpl> {
public:
    QString DM_FullPath() override { UnexpectedCall("IDocument::DM_FullPath"); }
    // Slot 37, right after the full path in slot 36. The search for a free name compares this text
    // ignoring case, so doc2.txt in a project blocks Doc2.txt.
    QString DM_FileName() override { UnexpectedCall("IDocument::DM_FileName"); }
    // A fake that answers false here leads the code on to DM_LoadDocument, which then needs an
    // override as well. Answering true keeps that one as a guard against needless loads.
    bool DM_DocumentIsLoaded() override { UnexpectedCall("IDocument::DM_DocumentIsLoaded"); }
    bool DM_LoadDocument() override { UnexpectedCall("IDocument::DM_LoadDocument"); }
    QString DM_DocumentKind() override { UnexpectedCall("IDocument::DM_DocumentKind"); }
    bool DM_IsPrimaryImplementationDocument() override {
        UnexpectedCall("IDocument::DM_IsPrimaryImplementationDocument");
    }
    // Leads from a physical document back to a logical one. A fake that returns itself should do
    // so through a counted pointer to an object already owned by one, not from a constructor.
    InterfacePtr<IDocument> DM_LogicalDocument() override { UnexpectedCall("IDocument::DM_LogicalDocument"); }
    InterfacePtr<IProject> DM_Project() override { UnexpectedCall("IDocument::DM_Project"); }
    bool DM_IsPhysicalDocument() override { UnexpectedCall("IDocument::DM_IsPhysicalDocument"); }
    QString DM_PhysicalInstancePath() override { UnexpectedCall("IDocument::DM_PhysicalInstancePath"); }
    QString DM_PhysicalInstanceName() override { UnexpectedCall("IDocument::DM_PhysicalInstanceName"); }
    QString DM_PhysicalRoomName() override { UnexpectedCall("IDocument::DM_PhysicalRoomName"); }
    InterfacePtr<IDocument> DM_PhysicalDocumentParent() override {
        UnexpectedCall("IDocument::DM_PhysicalDocumentParent");
    }
    // The project stub has a count of the same name. Code that goes from project to document can
    // call either, and the prefix in the message tells them apart.
    int32_t DM_PhysicalDocumentCount() override { UnexpectedCall("IDocument::DM_PhysicalDocumentCount"); }
    int32_t DM_CurrentInstanceNumber() override { UnexpectedCall("IDocument::DM_CurrentInstanceNumber"); }
    int32_t DM_ChannelIndex() override { UnexpectedCall("IDocument::DM_ChannelIndex"); }
    QString DM_ChannelPrefix() override { UnexpectedCall("IDocument::DM_ChannelPrefix"); }
    TChannelRoomNamingStyle DM_ChannelRoomNamingStyle() override {
        UnexpectedCall("IDocument::DM_ChannelRoomNamingStyle");
    }
    // Children and parents are walked through separate pairs of index and count. In a small fake
    // tree, give the root a parent count of 0 and the leaves a child count of 0 so that walks in
    // both directions end.
    InterfacePtr<IDocument> DM_ChildDocuments(int32_t Index) override {
        UnexpectedCall("IDocument::DM_ChildDocuments");
    }
    InterfacePtr<IDocument> DM_ParentDocuments(int32_t Index) override {
        UnexpectedCall("IDocument::DM_ParentDocuments");
    }
    InterfacePtr<ISheetSymbol> DM_ParentSheetSymbols(int32_t Index) override {
        UnexpectedCall("IDocument::DM_ParentSheetSymbols");
    }
    InterfacePtr<INetItem> DM_Ports(int32_t Index) override { UnexpectedCall("IDocument::DM_Ports"); }
    InterfacePtr<ICrossSheet> DM_CrossSheetConnectors(int32_t Index) override {
        UnexpectedCall("IDocument::DM_CrossSheetConnectors");
    }
    // All components and unique components are two lists with their own counts. The unique count
    // must not be used to bound this index operation, and a fake with different sizes shows such a
    // mistake.
    InterfacePtr<IComponent> DM_Components(int32_t Index) override {
        UnexpectedCall("IDocument::DM_Components");
    }
    InterfacePtr<IComponent> DM_UniqueComponents(int32_t Index) override {
        UnexpectedCall("IDocument::DM_UniqueComponents");
    }
    InterfacePtr<IBus> DM_Buses(int32_t Index) override { UnexpectedCall("IDocument::DM_Buses"); }
    InterfacePtr<IPart> DM_UniqueParts(int32_t Index) override {
        UnexpectedCall("IDocument::DM_UniqueParts");
    }
    InterfacePtr<IPart> DM_Parts(int32_t Index) override { UnexpectedCall("IDocument::DM_Parts"); }
    InterfacePtr<ISheetSymbol> DM_SheetSymbols(int32_t Index) override {
        UnexpectedCall("IDocument::DM_SheetSymbols");
    }
    InterfacePtr<INet> DM_Nets(int32_t Index) override { UnexpectedCall("IDocument::DM_Nets"); }
    InterfacePtr<ITextFrame> DM_TextFrames(int32_t Index) override {
        UnexpectedCall("IDocument::DM_TextFrames");
    }
    InterfacePtr<IRule> DM_Rules(int32_t Index) override { UnexpectedCall("IDocument::DM_Rules"); }
    InterfacePtr<IChannelClass> DM_ChannelClasses(int32_t Index) override {
        UnexpectedCall("IDocument::DM_ChannelClasses");
    }
    InterfacePtr<IComponentClass> DM_ComponentClasses(int32_t Index) override {
        UnexpectedCall("IDocument::DM_ComponentClasses");
    }
    InterfacePtr<INetClass> DM_NetClasses(int32_t Index) override {
        UnexpectedCall("IDocument::DM_NetClasses");
    }
    InterfacePtr<IDifferentialPair> DM_DifferentialPairs(int32_t Index) override {
        UnexpectedCall("IDocument::DM_DifferentialPairs");
    }
    InterfacePtr<IRoom> DM_Rooms(int32_t Index) override { UnexpectedCall("IDocument::DM_Rooms"); }
    InterfacePtr<IVHDLEntity> DM_VHDLEntities(int32_t Index) override {
        UnexpectedCall("IDocument::DM_VHDLEntities");
    }
    InterfacePtr<IConstraintGroup> DM_ConstraintGroups(int32_t Index) override {
        UnexpectedCall("IDocument::DM_ConstraintGroups");
    }
    // The counts follow in one block after the indexed operations. When adding a list to a fake,
    // override the pair together; a count without its accessor throws at the first element.
    int32_t DM_ChildDocumentCount() override { UnexpectedCall("IDocument::DM_ChildDocumentCount"); }
    int32_t DM_ParentDocumentCount() override { UnexpectedCall("IDocument::DM_ParentDocumentCount"); }
    int32_t DM_ParentSheetSymbolCount() override { UnexpectedCall("IDocument::DM_ParentSheetSymbolCount"); }
    int32_t DM_PortCount() override { UnexpectedCall("IDocument::DM_PortCount"); }
    int32_t DM_CrossSheetConnectorCount() override {
        UnexpectedCall("IDocument::DM_CrossSheetConnectorCount");
    }
    int32_t DM_ComponentCount() override { UnexpectedCall("IDocument::DM_ComponentCount"); }
    int32_t DM_UniqueComponentCount() override { UnexpectedCall("IDocument::DM_UniqueComponentCount"); }
    int32_t DM_BusCount() override { UnexpectedCall("IDocument::DM_BusCount"); }
    int32_t DM_UniquePartCount() override { UnexpectedCall("IDocument::DM_UniquePartCount"); }
    int32_t DM_PartCount() override { UnexpectedCall("IDocument::DM_PartCount"); }
    int32_t DM_SheetSymbolCount() override { UnexpectedCall("IDocument::DM_SheetSymbolCount"); }
    int32_t DM_NetCount() override { UnexpectedCall("IDocument::DM_NetCount"); }
    int32_t DM_TextFrameCount() override { UnexpectedCall("IDocument::DM_TextFrameCount"); }
    int32_t DM_RuleCount() override { UnexpectedCall("IDocument::DM_RuleCount"); }
    int32_t DM_ChannelClassCount() override { UnexpectedCall("IDocument::DM_ChannelClassCount"); }
    int32_t DM_ComponentClassCount() override { UnexpectedCall("IDocument::DM_ComponentClassCount"); }
    int32_t DM_NetClassCount() override { UnexpectedCall("IDocument::DM_NetClassCount"); }
    int32_t DM_DifferentialPairCount() override { UnexpectedCall("IDocument::DM_DifferentialPairCount"); }
    int32_t DM_RoomCount() override { UnexpectedCall("IDocument::DM_RoomCount"); }
    int32_t DM_VHDLEntityCount() override { UnexpectedCall("IDocument::DM_VHDLEntityCount"); }
    int32_t DM_ConstraintGroupCount() override { UnexpectedCall("IDocument::DM_ConstraintGroupCount"); }
    QString DM_ModelKind() override { UnexpectedCall("IDocument::DM_ModelKind"); }
    int32_t DM_IndentLevel() override { UnexpectedCall("IDocument::DM_IndentLevel"); }
    void DM_UpdateDateModified() override { UnexpectedCall("IDocument::DM_UpdateDateModified"); }
    // Both document and project can be compiled, and a document has two scrap variants besides.
    // The message names the one that was called, so an unexpected full compile is easy to spot.
    LongBool DM_Compile() override { UnexpectedCall("IDocument::DM_Compile"); }
    LongBool DM_ScrapCompile(bool ForceCompile) override { UnexpectedCall("IDocument::DM_ScrapCompile"); }
    // Creates a violation and returns it, so a caller may go on to use the result at once. A fake
    // that returns null must be sure the code under test checks for it.
    InterfacePtr<IViolation> DM_CreateViolation(TErrorKind AErrorKind, const QString& AErrorString) override {
        UnexpectedCall("IDocument::DM_CreateViolation");
    }
    bool DM_DocumentIsTextual() override { UnexpectedCall("IDocument::DM_DocumentIsTextual"); }
    InterfacePtr<ISignalManager> DM_SignalManager() override {
        UnexpectedCall("IDocument::DM_SignalManager");
    }
    int32_t DM_SpatialAnalysisForTest() override { UnexpectedCall("IDocument::DM_SpatialAnalysisForTest"); }
    InterfacePtr<INet> DM_HarnessNets(int32_t Index) override { UnexpectedCall("IDocument::DM_HarnessNets"); }
    int32_t DM_HarnessNetCount() override { UnexpectedCall("IDocument::DM_HarnessNetCount"); }
    InterfacePtr<ISheetSymbol> DM_HarnessConnectors(int32_t Index) override {
        UnexpectedCall("IDocument::DM_HarnessConnectors");
    }
    int32_t DM_HarnessConnectorCount() override { UnexpectedCall("IDocument::DM_HarnessConnectorCount"); }
    // Adds an options text to what DM_ScrapCompile takes. Neither forwards to the other, so a fake
    // that accepts both forms has to share the work itself.
    LongBool DM_ScrapCompileWithOptions(bool ForceCompile, const QString& AOptions) override {
        UnexpectedCall("IDocument::DM_ScrapCompileWithOptions");
    }
    // The revision is exchanged as plain text, with no check of its format in either direction. A
    // fake that supports reading back what was set needs a QString field and both overrides.
    QString DM_GetDItemRevisionGUID() override { UnexpectedCall("IDocument::DM_GetDItemRevisionGUID"); }
    void DM_SetDItemRevisionGUID(const QString& S) override {
        UnexpectedCall("IDocument::DM_SetDItemRevisionGUID");
    }
    InterfacePtr<IBlanket> DM_Blankets(int32_t Index) override { UnexpectedCall("IDocument::DM_Blankets"); }
    int32_t DM_BlanketCount() override { UnexpectedCall("IDocument::DM_BlanketCount"); }
};

#pragma GCC diagnostic pop
