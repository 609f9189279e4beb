// A client for unit tests of one module's units: no other modules, windows or services,
// every notification and font query taken without a word; a test overrides what its units
// ask of the client. Whatever else is asked is an unexpected call, as with every stub.
#pragma once

#include "rtl/idl/ClientServerInterfacesStubs.h"

namespace testing_support {

class TQuietClient : public TInterfacedObject<IClientStub> {
public:
    void BroadcastNotification(const InterfacePtr<INotification>&) override {}
    void QuerySystemFont(TFontQueryMode, bool&, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {}
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return nullptr; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    LongBool IsDocumentOpen(const QString&) override { return 0; }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    LongBool InRecoverySave() override { return 0; }
    bool StartServer(const QString&) override { return false; }
    int32_t GetApplicationHandle() override { return 0; }
    int32_t GetMainWindowHandle() override { return 0; }
    uint32_t GetRealMainWindowHandle() override { return 0; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString&) override { return nullptr; }
    bool IsQuitting() override { return false; }
    InterfacePtr<INavigationSystem> GetNavigationSystem() override { return nullptr; }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerView> GetServerViewFromName(const QString&) override { return nullptr; }
};

} // namespace testing_support
