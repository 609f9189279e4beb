#include <gtest/gtest.h>

#include <QStringList>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

namespace {

// Fails every operation, having written to its outputs first, so a test can see that the
// status-code form clears them again.
class TFailingOptionsReader : public TInterfacedObject<IOptionsReaderImpl> {
public:
    LongBool ReadBoolean(const QString&, const QString&, LongBool) override { throw Exception("no bool"); }
    double ReadDouble(const QString&, const QString&, double) override {
        throw std::runtime_error("no double");
    }
    int32_t ReadInteger(const QString&, const QString&, int32_t) override { throw 42; }
    QString ReadString(const QString&, const QString&, const QString& d) override { return d; }
    QString ReadSection(const QString&) override { throw Exception("no section"); }
    LongBool SectionExists(const QString&) override { return 1; }
    LongBool ValueExists(const QString&, const QString&) override { return 0; }
};

class TTranslator : public TInterfacedObject<ITranslationManagerImpl> {
public:
    bool fail = false;
    LongBool GetTranslatedProperty(const QString& c, const QString& p, QString& out) override {
        out = c + u'.' + p;
        if (fail) throw Exception("untranslated");
        return 1;
    }
    void SetComponentToTranslate(const QString&) override {}
    LongBool HasTranslationData() override { return 1; }
};

class TTimerHandler : public TInterfacedObject<ITimerHandlerImpl> {
public:
    void HandleTimerEvent(uint32_t) override {}
};

class TTimerManager : public TInterfacedObject<ITimerManagerImpl> {
public:
    InterfacePtr<ITimerHandler> last;
    uint32_t AddHandler(const InterfacePtr<ITimerHandler>& h, int32_t, bool) override {
        last = h;
        return 7;
    }
    void RemoveHandler(uint32_t) override {}
    bool GetHandlerEnabled(uint32_t) override { return true; }
    void SetHandlerEnabled(uint32_t, bool) override {}
    void SetGlobalEnabled(bool) override {}
};

} // namespace

TEST(InterfaceContract, FailingImplementationReturnsUnexpectedAndClearsOutputs) {
    InterfacePtr<IOptionsReader> reader(new TFailingOptionsReader);
    int32_t i = 99;
    double d = 1.5;
    QString s = QStringLiteral("stale");
    LongBool b = 1;
    EXPECT_EQ(reader->Raw_ReadBoolean(u"S"_qs, u"V"_qs, 1, &b), E_UNEXPECTED);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(reader->Raw_ReadDouble(u"S"_qs, u"V"_qs, 2.0, &d), E_UNEXPECTED);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(reader->Raw_ReadInteger(u"S"_qs, u"V"_qs, 3, &i), E_UNEXPECTED);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(reader->Raw_ReadSection(u"S"_qs, &s), E_UNEXPECTED);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(reader->Raw_ReadString(u"S"_qs, u"V"_qs, u"dflt"_qs, nullptr), E_POINTER);
}

TEST(InterfaceContract, CallerWrapperRaisesOnFailureAndPassesResultsOtherwise) {
    InterfacePtr<IOptionsReader> reader(new TFailingOptionsReader);
    EXPECT_EQ(reader->ReadString(u"S"_qs, u"V"_qs, u"dflt"_qs), u"dflt"_qs);
    EXPECT_EQ(reader->SectionExists(u"S"_qs), 1);
    try {
        reader->ReadSection(u"S"_qs);
        FAIL() << "no exception";
    } catch (const ESafecallException& e) {
        EXPECT_EQ(e.Status(), E_UNEXPECTED);
    }
}

TEST(InterfaceContract, OutParameterIsClearedOnFailureAndFilledOnSuccess) {
    auto* impl = new TTranslator;
    InterfacePtr<ITranslationManager> t(impl);
    QString out;
    EXPECT_EQ(t->GetTranslatedProperty(u"Form"_qs, u"Caption"_qs, out), 1);
    EXPECT_EQ(out, u"Form.Caption"_qs);
    impl->fail = true;
    EXPECT_EQ(t->Raw_GetTranslatedProperty(u"Form"_qs, u"Caption"_qs, &out, nullptr), E_POINTER);
    LongBool r = 1;
    EXPECT_EQ(t->Raw_GetTranslatedProperty(u"Form"_qs, u"Caption"_qs, &out, &r), E_UNEXPECTED);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(r, 0);
}

TEST(InterfaceContract, FailureHookSeesTheMessage) {
    static QString seen;
    const auto previous = SetSafecallExceptionHook([](const QString& m) { seen = m; });
    InterfacePtr<IOptionsReader> reader(new TFailingOptionsReader);
    LongBool b;
    reader->Raw_ReadBoolean(u"S"_qs, u"V"_qs, 1, &b);
    SetSafecallExceptionHook(previous);
    EXPECT_EQ(seen, u"no bool"_qs);
}

TEST(InterfaceContract, InterfaceArgumentsKeepTheirReferenceCount) {
    InterfacePtr<ITimerManager> manager(new TTimerManager);
    auto* handler = new TTimerHandler;
    InterfacePtr<ITimerHandler> h(handler);
    EXPECT_EQ(manager->AddHandler(h, 100, true), 7u);
    EXPECT_EQ(handler->RefCount(), 2); // ours and the manager's
    manager.Reset();
    EXPECT_EQ(handler->RefCount(), 1);
}

TEST(InterfaceContract, ClientOperationsAreInTheirFixedOrder) {
    const QStringList expected = {"BeginDocumentLoad",
                                  "BroadcastNotification",
                                  "CloseDocument",
                                  "DispatchNotification",
                                  "EndDocumentLoad",
                                  "SetCurrentView",
                                  "GetApplicationHandle",
                                  "GetCommandLauncher",
                                  "GetCount",
                                  "GetServerRecordCount",
                                  "GetCurrentView",
                                  "GetDocumentByPath",
                                  "GetMainWindowHandle",
                                  "GetProcessControl",
                                  "GetGUIManager",
                                  "GetServerModule",
                                  "GetServerModuleByName",
                                  "GetServerRecord",
                                  "GetServerRecordByName",
                                  "GetWindowKindByName",
                                  "GetPanelInfoByName",
                                  "GetOptionsSetCount",
                                  "GetOptionsSet",
                                  "GetOptionsSetByName",
                                  "IsQuitting",
                                  "IsDocumentOpen",
                                  "OpenDocument",
                                  "StartServer",
                                  "StopServer",
                                  "GetDocumentKindFromDocumentPath",
                                  "GetDefaultExtensionForDocumentKind",
                                  "AddServerView",
                                  "GetServerViewFromName",
                                  "ShowDocument",
                                  "ShowDocumentDontFocus",
                                  "HideDocument",
                                  "LastActiveDocumentOfType",
                                  "BeginDisableInterface",
                                  "EndDisableInterface",
                                  "BeginRecoverySave",
                                  "EndRecoverySave",
                                  "InRecoverySave",
                                  "GetServerNameByPLID",
                                  "QuerySystemFont",
                                  "GetNavigationSystem",
                                  "RegisterNotificationHandler",
                                  "UnregisterNotificationHandler",
                                  "ApplicationIdle",
                                  "GetRealMainWindowHandle",
                                  "GetTimerManager",
                                  "RemoveServerView",
                                  "GetOptionsManager",
                                  "IsInitialized",
                                  "GetDocumentKindFromDocumentFileName",
                                  "HandleException",
                                  "OpenNewDocument",
                                  "OpenDocumentShowOrHide",
                                  "AddViewToFavorites",
                                  "GetDynamicHelpManager",
                                  "GetState_AccessFeaturesInDevelopment",
                                  "GetJKWVarnoxPortal",
                                  "GetDocumentPreviewManager",
                                  "GetDocumentPreviewHint",
                                  "GetVersion",
                                  "GetProductName",
                                  "DisplayDocsTogetherForCompare",
                                  "GetUpdatesManager",
                                  "GetLabsManager"};
    QStringList actual;
    for (const char* name : IClient::OperationNames)
        actual << QString::fromLatin1(name);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(IClient::IID, TGUID::Parse("{4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE}"));
}

TEST(InterfaceContract, DerivedInterfacesContinueTheirParentsAndKeepUnnamedSlots) {
    static_assert(std::is_base_of_v<IExternalForm, IServerDocumentView>);
    static_assert(std::is_base_of_v<INavigationProvider, ISceneManager>);
    EXPECT_EQ(ISceneManager::OperationCount, 2);
    EXPECT_EQ(ILabsManager::OperationCount, 4);
    EXPECT_EQ(std::string(IBackForwardNavigator::OperationNames[5]), "Reserved3");
    EXPECT_EQ(std::string(IBackForwardNavigator::OperationNames[6]), "GetForwardHistoryCount");
}
