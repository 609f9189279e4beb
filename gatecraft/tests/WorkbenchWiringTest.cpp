// What the workbench hands on to the pieces around it: the board controllers' firmware
// update after scans, polls and preference changes, the processors' debugger panels that
// the driver module gives the JTAG library, and the cores of a project by designator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "gatecraft/firmware/Manage_FirmwareUpdates.h"
#include "gatecraft/tests/DesignFixture.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/DocumentInterfaces.h"

using namespace gatecraft;
using namespace gatecraft_testing;

TEST_F(KorvoWorkbenchOnSimBoards, FirmwareUpdatesFollowScansPollsAndPreferences) {
    Start(1);
    TFirmwareUpdateManager& updates = Workbench->FirmwareUpdates();
    QStringList offered;
    // The callback notes each id it is called with and returns true, so an empty list at the end
    // shows that the wizard was not called at all.
    updates.SetShowWizard([&](const QString& AId, uint32_t, bool&, TFirmwareVersion&) {
        offered << AId;
        return true;
    });
    // The provider list of the preferences reaches the update manager at each change.
    const QString provider = testing_support::MakeTempDir();
    Workbench->GetPreferences_Internal()->SetFirmwareProviderList(provider);
    // Joining the list with a bar and searching the text finds the folder wherever it stands among
    // the providers.
    EXPECT_TRUE(updates.FirmwareManager().GetProviderList().join(u'|').contains(provider));
    // The count is read before indexing starts. Read afterwards it could already include this
    // refresh, and the wait below would have no earlier value to compare with.
    const int32_t before = updates.FirmwareManager().RefreshCount();
    updates.StartFirmwareIndexing();
    WaitForRefresh(updates.FirmwareManager(), before);

    // Going live tells the system which firmware each board controller with a board id
    // runs; with an empty catalogue, neither the scan nor a poll offers an update.
    GoLive();
    // The expected lines are rebuilt from the boards in workbench order, one id=version entry
    // each, so the comparison below checks the order as well as the content. A board whose id is
    // empty adds no line.
    QStringList firmware;
    for (int32_t i = 0; i < Workbench->GetBoardDeviceCount(); ++i) {
        const InterfacePtr<IKorvoDevice> board = Workbench->GetBoardDevice(i)->GetKorvoDevice();
        if (const QString id = GetBoardUniqueId(board.Get()); !id.isEmpty())
            firmware << id + u'=' + FirmwareVersionToText(board->ReadUserCode());
    }
    EXPECT_EQ(Client->BoardFirmware, firmware);
    Poll();
    // Nothing pending, no timer running and no wizard call are checked separately, since an offer
    // could be queued or scheduled without having been shown yet.
    EXPECT_TRUE(updates.Pending().isEmpty());
    EXPECT_FALSE(updates.CheckTimer().isActive());
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(KorvoWorkbenchOnSimBoards, ProcessorsOnTheChainGetTheirDebuggerPanelsFromTheDriverModule) {
    Start(1);
    // The soft device is added before going live so that it is on the chain when the devices are
    // read below.
    const TAddedSoftDevices processor("COREMP7", 1);
    ASSERT_TRUE(processor.Added);
    GoLive();
    // The expected panel names come from the devices themselves: each soft device that supports
    // SPROC should have a panel named KorvoDebugger followed by its unique id.
    QStringList panels;
    for (int32_t i = 0; i < Workbench->GetSoftDeviceCount(); ++i) {
        const InterfacePtr<IKorvoDevice> device = Workbench->GetSoftDevice(i)->GetKorvoDevice();
        char sproc[] = "SPROC";
        if (device && device->Supports(sproc))
            panels << QStringLiteral("KorvoDebugger") + device->GetUniqueId();
    }
    // Without this check an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(panels.isEmpty()) << "the soft processor is on the chain";
    for (const QString& panel : panels)
        EXPECT_TRUE(Client->Views.contains(u'+' + panel)) << panel.toStdString();
    // While the chain is live the client's record holds additions only; an entry starting with a
    // minus would mean that a panel had already been taken away.
    for (const QString& view : Client->Views)
        EXPECT_TRUE(view.startsWith(u'+')) << view.toStdString();

    // Off line, the devices go back to the device manager and their panels with them.
    const QStringList added = Client->Views;
    // The names were copied before this call because going off line adds the removals to the same
    // list. Dropping the first character turns an entry such as +KorvoDebuggerX into the
    // -KorvoDebuggerX that is looked for.
    Workbench->Preferences()->SetLive(false);
    for (const QString& view : added)
        EXPECT_TRUE(Client->Views.contains(u'-' + view.mid(1))) << view.toStdString();
}

// ---------------------------------------------------------------------------------------
// Cores by designator

namespace {

using WorkbenchCores = DesignFixture;

} // namespace

TEST_F(WorkbenchCores, ChildCoresAreFoundInTheProcessorsOwnProject) {
    // The cores find their project by its file.
    const QString path = testing_support::WriteFile(InDesign("board.PrjFpg"), "x");
    AddProject(path, {});
    const QString other = testing_support::WriteFile(InDesign("other.PrjFpg"), "x");
    AddProject(other, {});
    // P1 names two children, but only one of them has a core here: mem1 matches MEM1 despite its
    // case, while GONE matches nothing.
    WriteStructure(path,
                   {CoreLine("P1", eKorvoCoreKind_Processor_OCDS, 1) + "|ChildCore=mem1|ChildCore2=GONE",
                    CoreLine("MEM1", eKorvoCoreKind_Memory_Program, 2)});
    // The second project uses the designator MEM1 as well, so a lookup that ignored the project
    // could return the wrong core and be caught below.
    WriteStructure(other, {CoreLine("MEM1", eKorvoCoreKind_Memory_Program, 0)});
    const InterfacePtr<IProjectLink> link = AddProjectLink(path);
    const InterfacePtr<IProjectLink> otherLink = AddProjectLink(other);
    const InterfacePtr<IProject> own = link->GetProject();
    const InterfacePtr<IProject> second = otherLink->GetProject();
    ASSERT_TRUE(own && second);

    // The mixed case is deliberate input: the structure spells it MEM1, and the lookup has to find
    // the same core object as the link does.
    const InterfacePtr<IKorvoCore> memory = Workbench->GetCoreFromDesignator("Mem1", own);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory, link->GetCoreFromDesignator("MEM1"));
    EXPECT_EQ(Workbench->GetCoreFromDesignator("MEM1", second), otherLink->GetCoreFromDesignator("MEM1"));
    EXPECT_NE(Workbench->GetCoreFromDesignator("MEM1", second), memory);
    EXPECT_FALSE(Workbench->GetCoreFromDesignator("P9", own));
    // A null project gives no core, even though both open projects have a MEM1.
    EXPECT_FALSE(Workbench->GetCoreFromDesignator("MEM1", nullptr));

    const InterfacePtr<IKorvoCore> processor = link->GetCoreFromDesignator("P1");
    ASSERT_TRUE(processor);
    ASSERT_EQ(processor->GetChildCoreCount(), 2);
    // Child indexes do not follow the parameter order: mem1 is ChildCore and GONE is ChildCore2,
    // yet GONE is child 0 and mem1 is child 1. The assertion fixes this before the two lookups
    // below rely on it.
    ASSERT_EQ(processor->GetChildCoreDesignator(0), "GONE");
    EXPECT_FALSE(processor->GetChildCore(0)) << "a designator without a core gives none";
    EXPECT_EQ(processor->GetChildCore(1), memory) << "the child comes from the processor's own project";

    // A project whose link went has no cores to give.
    Workbench->RemoveProjectLink(link);
    // The test still holds the project through own, so the empty answer comes from the missing
    // link and not from a project that has gone.
    EXPECT_FALSE(Workbench->GetCoreFromDesignator("MEM1", own));
}

// ---------------------------------------------------------------------------------------
// The server module's preference pages

namespace {

// A host still starting: the module makes no workbench yet.
class TStartingClient : public TInterfacedObject<IClientStub> {
public:
    LongBool IsInitialized() override { return 0; }
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>&) override {}
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>&) override {}
    // Only Use is set; the other output arguments keep whatever the caller put in them.
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        Use = false;
    }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return FOptions; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    // Additions and removals go into one list, marked with a plus or a minus, so a test can check
    // their order as well as their names.
    void AddServerView(const InterfacePtr<IServerView>& AView) override {
        Views << u'+' + AView->GetViewName();
    }
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override {
        Views << u'-' + AView->GetViewName();
    }
    QStringList Views;

private:
    // The options manager is made with the client, so repeated calls get the same object.
    InterfacePtr<IOptionsManager> FOptions{new TOptionsManager};
};

} // namespace

// The host's start-up messages, as the modules hand them over.
static QStringList& StartupMessages() {
    // A local static is built on first use, so the list exists however early the first message
    // arrives.
    static QStringList messages;
    return messages;
}
// The test program defines this function itself, which lets the test read the messages that the
// module sends to its host.
RACKMERE_EXPORT void ClientAPI_AddStartupMessage(const char* S) {
    StartupMessages() << QString::fromUtf8(S);
}

TEST(GatecraftModulePages, TheRacksArePanelsAndTheFirmwareUpdatesPageIsMadeByName) {
    const HMODULE library = LoadLibrary(testing_support::SystemDir() + u"/Gatecraft.so"_qs);
    ASSERT_TRUE(library) << LastModuleError().toStdString();
    // GetProcAddress gives an untyped address, so the signature in this cast must match the
    // library's ServerFactory exactly; the compiler cannot check it.
    const auto factory =
        reinterpret_cast<HRESULT (*)(IClient*, IServerModule**)>(GetProcAddress(library, "ServerFactory"));
    ASSERT_TRUE(factory);
    {
        // Everything obtained from the library lives inside this block. Its references must be
        // released before FreeLibrary, because releasing them afterwards would run code that is no
        // longer loaded.
        const InterfacePtr<TStartingClient> client(new TStartingClient);
        InterfacePtr<IServerModule> module;
        ASSERT_EQ(factory(client.Get(), module.Put()), S_OK);
        // The three instrument racks are the module's panels, and the host's.
        const QStringList racks{u"KorvoInstrumentPanel"_qs, u"TessaplexDevicePanel"_qs,
                                u"PhysicalDevicePanel"_qs};
        // The count is asserted first because the loop below indexes three views.
        ASSERT_EQ(module->GetViewCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(module->GetViews(i)->GetViewName(), racks[i]);
            EXPECT_TRUE(module->GetViews(i)->GetIsPanel());
        }
        EXPECT_EQ(client->Views, (QStringList{u"+"_qs + racks[0], u"+"_qs + racks[1], u"+"_qs + racks[2]}));
        EXPECT_EQ(module->GetViews(0)->GetCaption(), "Instrument Rack - Soft Devices");
        module->ApplicationIdle(); // the racks tick with nothing shown
        {
            // The inner block releases the options, page and form references before the module
            // itself is let go further down.
            InterfacePtr<IServerOptions> options;
            ASSERT_TRUE(Supports(module, options));
            // The page is asked for in lower case; an unknown name gives null instead of a default
            // page.
            const InterfacePtr<IOptionsPage> page = options->CreateOptionsPageByName("firmwareupdates");
            ASSERT_TRUE(page);
            InterfacePtr<IExternalForm> form;
            ASSERT_TRUE(Supports(page, form));
            EXPECT_EQ(form->GetCaption(), "Firmware Update Options");
            EXPECT_FALSE(options->CreateOptionsPageByName("NoSuchPage"));
        }
        {
            // One devices view while it is open; a closed one is not handed out again.
            StartupMessages().clear();
            const InterfacePtr<IServerDocument> first =
                module->CreateDocumentShowOrHide(u"GATECRAFT"_qs, u"Devices.Gatecraft"_qs, false);
            ASSERT_TRUE(first);
            // A kind that differs only in case returns the document already open, and the single
            // start-up message confirms that no second view was built.
            EXPECT_EQ(module->CreateDocumentShowOrHide(u"gatecraft"_qs, u"Devices.Gatecraft"_qs, false),
                      first);
            EXPECT_EQ(StartupMessages(), QStringList{u"Creating Devices View"_qs})
                << "once, for the new view";
            module->DestroyDocument(first);
            // The variable first still holds the destroyed document, so a new one cannot sit at
            // the same address and the inequality below is meaningful.
            const InterfacePtr<IServerDocument> second =
                module->CreateDocumentShowOrHide(u"GATECRAFT"_qs, u"Devices.Gatecraft"_qs, false);
            ASSERT_TRUE(second);
            EXPECT_NE(second, first);
            module->DestroyDocument(second);
        }
        // The module is released while the client is still alive to record the removals. Entries 0
        // to 2 are the three additions, so mid(3) must hold exactly the three removals, in the
        // same order.
        module = nullptr;
        EXPECT_EQ(client->Views.mid(3),
                  (QStringList{u"-"_qs + racks[0], u"-"_qs + racks[1], u"-"_qs + racks[2]}))
            << "the module takes its panels back as it goes";
    }
    // Unloading comes last, after the block above has dropped its references.
    FreeLibrary(library);
}
