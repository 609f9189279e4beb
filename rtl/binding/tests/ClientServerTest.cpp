/*
 * Checks the notification classes, the soft design lists, the text conversions for document bar
 * grouping and the lookup of the scene manager. Notification objects are built directly and
 * queried through their interfaces, first for which interfaces they answer and then for the values
 * they carry. The scene manager test differs in that it loads a fake module into the process, so
 * it depends on nothing having loaded that module before and unloads it at the end.
 */
#include <gtest/gtest.h>

#include "rtl/binding/ClientServer.h"
#include "platform/Modules.h"
#include "testing/TestSupport.h"

namespace {

// Asks an object for every notification interface and lists those it answers.
QStringList AnsweredNotificationInterfaces(IInterface* obj) {
    struct Entry {
        const char* name;
        TGUID iid;
    };
    // The answer list follows the order of this table. INotification stands first, so a document
    // notification yields INotification, then IDocumentNotification, and the expected lists must
    // be built in that order.
    static const Entry entries[] = {
        {"INotification", INotification::IID},
        {"IDocumentNotification", IDocumentNotification::IID},
        {"IViewNotification", IViewNotification::IID},
        {"IDocumentFormNotification", IDocumentFormNotification::IID},
        {"IModuleNotification", IModuleNotification::IID},
        {"ISystemNotification", ISystemNotification::IID},
        {"IVarnoxPortalNotification", IVarnoxPortalNotification::IID},
        {"IMessagesNotification", IMessagesNotification::IID},
        {"IDragDropNotification", IDragDropNotification::IID},
        {"IVCSNotification", IVCSNotification::IID},
        {"IDocumentRequest", IDocumentRequest::IID},
        {"IFastCrossSelectNotification", IFastCrossSelectNotification::IID},
        {"ISoftDesignNotification", ISoftDesignNotification::IID},
        {"INotificationHandler", INotificationHandler::IID},
    };
    QStringList answered;
    for (const Entry& e : entries) {
        // Receives the interface as an untyped pointer, because the IID varies from entry to
        // entry.
        void* p = nullptr;
        if (Supports(obj, e.iid, &p)) {
            answered << QLatin1String(e.name);
            // A successful query hands over a reference of its own. Without this release every
            // probed object would outlive its test.
            static_cast<IInterface*>(p)->_Release();
        }
    }
    return answered;
}

template <class T> IInterface* AsUnknown(const InterfacePtr<T>& p) {
    return p.Get();
}

} // namespace

TEST(Notifications, EachClassAnswersItsOwnInterfaceAndINotificationOnly) {
    // own is null for the plain base class, which should answer INotification and nothing else
    // from the table.
    struct Case {
        InterfacePtr<INotification> obj;
        const char* own;
    };
    // Built with a null document: which interfaces it answers does not depend on one being
    // attached.
    const InterfacePtr<IDocumentNotification> doc(new TDocumentNotification(cDocumentSaved, nullptr));
    // Objects are stored through their common base interface, so the probe begins at INotification
    // and must reach the more specific interface by query.
    const Case cases[] = {
        {InterfacePtr<INotification>(new TNotificationWithCode(5)), nullptr},
        {InterfacePtr<IViewNotification>(new TViewNotification(cPanelsChanged)), "IViewNotification"},
        {InterfacePtr<IDocumentFormNotification>(new TDocumentFormNotification(0)),
         "IDocumentFormNotification"},
        {InterfacePtr<ISystemNotification>(new TSystemNotification(1)), "ISystemNotification"},
        {InterfacePtr<IMessagesNotification>(new TMessagesNotification(2)), "IMessagesNotification"},
        {InterfacePtr<IModuleNotification>(new TModuleNotification(u"Atlasdesk"_qs, 0)),
         "IModuleNotification"},
        {InterfacePtr<IVarnoxPortalNotification>(new TVarnoxPortalNotification(0, u"App"_qs)),
         "IVarnoxPortalNotification"},
        {InterfacePtr<IDragDropNotification>(new TDragDropNotification(1, nullptr)), "IDragDropNotification"},
        {InterfacePtr<IVCSNotification>(new TVCSNotification(1, u"a.txt"_qs)), "IVCSNotification"},
        {InterfacePtr<IDocumentRequest>(new TDocumentRequest(1, 1, nullptr)), "IDocumentRequest"},
        {TFastCrossSelectNotification::CreateBatch(cBatchFastCrossSelectBegin, u"SCH"_qs),
         "IFastCrossSelectNotification"},
        {InterfacePtr<ISoftDesignNotification>(new TSoftDesignNotification(1)), "ISoftDesignNotification"},
        {doc, "IDocumentNotification"},
    };
    for (const Case& c : cases) {
        // The whole list is compared, so an extra interface fails the case just as a missing one
        // does. INotificationHandler is in the probe table although no case expects it.
        QStringList expected{u"INotification"_qs};
        if (c.own) expected << QLatin1String(c.own);
        EXPECT_EQ(AnsweredNotificationInterfaces(c.obj.Get()), expected) << (c.own ? c.own : "base");
    }
}

TEST(Notifications, CarryTheirCodeAndFields) {
    InterfacePtr<IModuleNotification> module(new TModuleNotification(u"Atlasdesk"_qs, cModuleLoaded));
    EXPECT_EQ(module->GetModuleName(), u"Atlasdesk"_qs);
    // Ties cModuleLoaded to the number 0, so renumbering the constant breaks this check.
    EXPECT_EQ(module->GetCode(), 0);

    InterfacePtr<IVCSNotification> vcs(new TVCSNotification(cDocumentsCommited, u"a.txt"_qs));
    EXPECT_EQ(vcs->GetFileNames(), u"a.txt"_qs);
    // The two-argument constructor leaves the revision empty; CreateForStatusChanged below is the
    // route that fills it.
    EXPECT_TRUE(vcs->GetVcsRevisionString().isEmpty());
    EXPECT_EQ(TVCSNotification::CreateForStatusChanged(cVCSStatusChanged, u"b"_qs, u"r12"_qs)
                  ->GetVcsRevisionString(),
              u"r12"_qs);

    // Nine arguments, several of them neighbouring strings, are easy to swap. Distinct values such
    // as U1 and id7 reveal a mix-up between the getters.
    InterfacePtr<IFastCrossSelectNotification> cross(
        new TFastCrossSelectNotification(cFastCrossSelect, u"Part"_qs, u"U1"_qs, u"SCH"_qs, true, u"A=1"_qs,
                                         eLibIdentifierKind_FullPath, u"lib"_qs, u"id7"_qs));
    EXPECT_EQ(cross->GetCode(), 300);
    EXPECT_EQ(cross->GetState_ObjectDesignator(), u"U1"_qs);
    EXPECT_TRUE(cross->GetState_SelectionState());
    EXPECT_EQ(cross->GetState_LibIdentifierKind(), eLibIdentifierKind_FullPath);
    EXPECT_EQ(cross->GetState_DesignItemId(), u"id7"_qs);
    // A batch marker carries just its code and source kind. The per-object fields stay at their
    // defaults, empty text and false, as the checks below show.
    auto batch = TFastCrossSelectNotification::CreateBatch(cBatchFastCrossSelectEnd, u"PCB"_qs);
    EXPECT_EQ(batch->GetCode(), 320);
    EXPECT_EQ(batch->GetState_SourceKind(), u"PCB"_qs);
    EXPECT_TRUE(batch->GetState_ObjectType().isEmpty());
    EXPECT_FALSE(batch->GetState_SelectionState());

    // The third argument is the old name, not a revision, so the revision has to stay empty.
    auto renamed = TDocumentNotification::CreateForRename(cDocumentNameChanging, nullptr, u"old.SchDoc"_qs);
    EXPECT_EQ(renamed->GetOldFileName(), u"old.SchDoc"_qs);
    EXPECT_TRUE(renamed->GetVcsRevisionString().isEmpty());
    EXPECT_EQ(renamed->GetServerDocument(), nullptr);
}

TEST(Notifications, DocumentRequestKeepsTheLastAnswer) {
    // The second argument is the answer in force until a receiver writes another. Here it starts
    // at 1, becomes 0, and ends as 7.
    InterfacePtr<IDocumentRequest> request(new TDocumentRequest(cDocumentCanClose, 1, nullptr));
    EXPECT_EQ(request->GetRequestResult(), 1); // receivers that do not answer leave it
    request->SetRequestResult(0);
    request->SetRequestResult(7);
    EXPECT_EQ(request->GetRequestResult(), 7);
}

TEST(Notifications, SoftDesignListsKeepOrderAndRefuseBadIndexes) {
    InterfacePtr<ISoftDesignNotification> n(new TSoftDesignNotification(cSoftDesignTessaplexsChanged));
    n->AddBoardUniqueId(u"B1"_qs);
    n->AddBoardUniqueId(u"B2"_qs);
    // Goes to a list separate from the board ids, so index 0 is valid in both and the board count
    // stays at 2.
    n->AddFirmwareVersion(u"1.0"_qs);
    EXPECT_EQ(n->GetBoardUniqueIdCount(), 2);
    EXPECT_EQ(n->GetBoardUniqueIds(0), u"B1"_qs);
    EXPECT_EQ(n->GetBoardUniqueIds(1), u"B2"_qs);
    EXPECT_EQ(n->GetFirmwareVersions(0), u"1.0"_qs);
    // Two ids were added, so 0 and 1 are valid and 2 is the first index past the end. The typed
    // call reports this by throwing.
    EXPECT_THROW(n->GetBoardUniqueIds(2), ESafecallException);
    EXPECT_THROW(n->GetFirmwareVersions(-1), ESafecallException);
    // Starts with old text to prove that the raw call empties its output even when it fails. The
    // raw form returns the error as an HRESULT instead of throwing.
    QString out = u"stale"_qs;
    EXPECT_EQ(n->Raw_GetBoardUniqueIds(5, &out), E_UNEXPECTED);
    EXPECT_TRUE(out.isEmpty());
}

TEST(DocBarGrouping, TextsConvertBothWays) {
    // Accepts boolean texts as well as the named groupings, ignoring letter case. TRUE and 1 mean
    // grouping by kind; unknown text, including the number 2, falls back to no grouping.
    const struct {
        const char* text;
        TDocumentsBarGrouping expected;
    } cases[] = {
        {"TRUE", dbgByDocKind},
        {"1", dbgByDocKind},
        {"false", dbgNone},
        {"0", dbgNone},
        {"by project", dbgByProject},
        {"By Document Kind", dbgByDocKind},
        {"2", dbgNone},
        {"", dbgNone},
        {"None", dbgNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToDocBarGrouping(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Walks the enumerators by number and sends each through text and back, so a name that the
    // parser does not recognise fails here.
    for (int g = dbgNone; g <= dbgByProject; ++g)
        EXPECT_EQ(StringToDocBarGrouping(DocBarGroupingToString(TDocumentsBarGrouping(g))), g);
    EXPECT_EQ(WebUpdateCheckFrequencyToString(wucfEveryDay), u"Every day"_qs);
}

TEST(SceneManager, NoneUntilTheWorkspaceModuleIsLoadedThenFound) {
    // Holds only while the module is not loaded, so a test that left it in the process would fail
    // this line.
    EXPECT_EQ(GetSceneManager(), nullptr);
    HMODULE fake = LoadLibrary(testing_support::FakeModule(QStringLiteral("Atlasdesk")));
    ASSERT_NE(fake, nullptr) << LastModuleError().toStdString();
    {
        // The inner block makes the interface pointers release their objects before FreeLibrary.
        // Their code lives in the module, so a release after unloading would jump into unmapped
        // memory.
        InterfacePtr<ISceneManager> manager = GetSceneManager();
        ASSERT_NE(manager, nullptr);
        InterfacePtr<IExternalForm> target;
        EXPECT_EQ(manager->NavigateTo(u"p"_qs, u"t"_qs, u""_qs, nullptr, target), 1);
        InterfacePtr<INavigationProvider> provider;
        EXPECT_TRUE(Supports(manager, provider));
    }
    FreeLibrary(fake);
}
