// The client core with in-process modules: dispatch order, handlers, server start and
// stop, documents, the process launcher and the idle pass.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "testing/HostTestSupport.h"

using namespace hosttest;

namespace {

// Runs a real client with recording modules and handlers that write what they receive as text
// lines into one shared event list. A test starts modules, acts through the client's interfaces
// and compares the lines, so order is checked as well as content; failures and server starts are
// read from the captured log in the same way. Posted processes move only when an idle pass runs,
// either called directly or by the event loop. The last tests compare document lookup by path with
// the documents that are really open after each change.
InterfacePtr<INotification> ViewNotification(int32_t code) {
    return InterfacePtr<IViewNotification>(new TViewNotification(code));
}

// Matches the part anywhere in a line, with regard to case, and keeps the order, so results can be
// compared as sequences.
QStringList Filter(const QStringList& lines, const QString& part) {
    QStringList result;
    for (const QString& line : lines)
        if (line.contains(part)) result << line;
    return result;
}

// GoogleTest builds a new fixture for each test, so modules, events and log lines do not carry
// over.
class ClientCore : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_unique<TTestClient>(events);
        // Only names listed here can be started; StartServer answers false for others. Tests
        // replace or extend the list before they start anything.
        client->KnownModules = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    }
    void StartBoth() {
        ASSERT_TRUE(client->StartServer(QStringLiteral("Alpha")));
        ASSERT_TRUE(client->StartServer(QStringLiteral("Beta")));
        // Starting modules sends notices of its own. They are dropped here so that a test sees
        // just the events it causes.
        events.Lines.clear();
    }
    // Documents of every kind but a few are served by "ATLASDESK".
    void StartWithWorkspace() {
        // Replaces the list from SetUp, so Alpha cannot be started in tests that use this helper.
        client->KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("Beta")};
        ASSERT_TRUE(client->StartServer(QStringLiteral("Atlasdesk")));
        ASSERT_TRUE(client->StartServer(QStringLiteral("Beta")));
        events.Lines.clear();
    }
    IClient& Intf() { return *client->ClientInterface().Get(); }
    IProcessLauncher& Launcher() { return *client->ProcessLauncher().Get(); }

    // Declared before the client and therefore destroyed after it: modules still write events and
    // log lines while the client shuts down.
    TEvents events;
    TLogCapture log;
    std::unique_ptr<TTestClient> client;
};

} // namespace

TEST_F(ClientCore, BroadcastReachesModulesInStartOrderThenHandlersLastRegisteredFirst) {
    StartBoth();
    InterfacePtr<TRecordingHandler> unusedGuard;
    InterfacePtr<INotificationHandler> a(new TRecordingHandler(events, QStringLiteral("A")));
    InterfacePtr<INotificationHandler> b(new TRecordingHandler(events, QStringLiteral("B")));
    Intf().RegisterNotificationHandler(a);
    Intf().RegisterNotificationHandler(b);
    Intf().BroadcastNotification(ViewNotification(42));
    // Modules hear the notice in the order they were started; after them the handlers, with B
    // before A because B was registered later.
    EXPECT_EQ(events.Lines, QStringList({"Alpha view 42", "Beta view 42", "B view 42", "A view 42"}));

    events.Lines.clear();
    // A dispatch to one module goes to that module alone, so neither Alpha nor the handlers
    // appear. The module name is found without regard to case.
    Intf().DispatchNotification(client->GetServerModuleByName(QStringLiteral("beta")), ViewNotification(5));
    EXPECT_EQ(events.Lines, QStringList({"Beta view 5"}));
    Intf().UnregisterNotificationHandler(a);
    Intf().UnregisterNotificationHandler(b);
}

TEST_F(ClientCore, HandlersChangingTheListDuringADispatchAreNeitherSkippedNorRepeated) {
    // The raw pointers give access to OnNotification, which the interface pointers do not offer;
    // the interface pointers keep the objects alive.
    auto* rawA = new TRecordingHandler(events, QStringLiteral("A"));
    auto* rawB = new TRecordingHandler(events, QStringLiteral("B"));
    auto* rawC = new TRecordingHandler(events, QStringLiteral("C"));
    InterfacePtr<INotificationHandler> a(rawA), b(rawB), c(rawC);
    InterfacePtr<INotificationHandler> late(new TRecordingHandler(events, QStringLiteral("Late")));
    Intf().RegisterNotificationHandler(a);
    Intf().RegisterNotificationHandler(b);
    Intf().RegisterNotificationHandler(c);
    // C, heard first, removes B (not yet called) and registers Late; A removes itself.
    rawC->OnNotification = [&] {
        Intf().UnregisterNotificationHandler(b);
        Intf().RegisterNotificationHandler(late);
        // C makes its changes once. Otherwise the second broadcast would register Late again.
        rawC->OnNotification = nullptr;
    };
    rawA->OnNotification = [&] { Intf().UnregisterNotificationHandler(a); };
    Intf().BroadcastNotification(ViewNotification(1));
    // B is gone before its turn and must not be called. Late joined during the dispatch and waits
    // for the next one, and A is still reached although the list changed ahead of it.
    EXPECT_EQ(events.Lines, QStringList({"C view 1", "A view 1"}));

    events.Lines.clear();
    Intf().BroadcastNotification(ViewNotification(2));
    // Late is now the newest handler and comes first; A removed itself in the first broadcast,
    // after it had been called.
    EXPECT_EQ(events.Lines, QStringList({"Late view 2", "C view 2"}));
    Intf().UnregisterNotificationHandler(late);
    Intf().UnregisterNotificationHandler(c);
    // Only Late and C were unregistered here, so a count of zero confirms that the removals made
    // during the dispatch took effect.
    EXPECT_EQ(client->NotificationHandlerCount(), 0);
}

TEST_F(ClientCore, AFailingReceiverStopsTheDispatchAndFailsTheOperation) {
    StartBoth();
    client->Module(QStringLiteral("Alpha"))->FailNotifications = true;
    // The Raw_ form returns the result code, so the failure can be compared directly. Beta comes
    // after Alpha and hears nothing.
    EXPECT_EQ(client->ClientInterface()->Raw_BroadcastNotification(ViewNotification(3).Get()), E_UNEXPECTED);
    EXPECT_EQ(events.Lines, QStringList({"Alpha view 3"}));
    EXPECT_EQ(Filter(log.Lines, QStringLiteral("Alpha failed to receive")).size(), 1);
    // The client sends notices to its modules again while it shuts down, so the failure is
    // switched off before the fixture is torn down.
    client->Module(QStringLiteral("Alpha"))->FailNotifications = false;
}

TEST_F(ClientCore, StartServerAnnouncesEachModuleOnceAndRefusesAStartInProgress) {
    client->KnownModules << QStringLiteral("Gamma");
    ASSERT_TRUE(client->StartServer(QStringLiteral("Alpha")));
    // Gamma's factory asks for Gamma again (false) and for Beta (nests normally).
    bool innerGamma = true, innerBeta = false;
    // Called while a module is being created, which puts the inner calls in the middle of Gamma's
    // start. The check on the name keeps Beta's own creation from starting anything further.
    client->OnCreate = [&](const QString& name) {
        if (name != QStringLiteral("Gamma")) return;
        innerGamma = client->StartServer(QStringLiteral("Gamma"));
        innerBeta = client->StartServer(QStringLiteral("Beta"));
    };
    EXPECT_TRUE(client->StartServer(QStringLiteral("Gamma")));
    EXPECT_FALSE(innerGamma);
    EXPECT_TRUE(innerBeta);
    // A running module counts as started, whatever the case of the name. Alpha is still announced
    // just once, as the next checks show.
    EXPECT_TRUE(client->StartServer(QStringLiteral("ALPHA")));
    EXPECT_FALSE(client->StartServer(QStringLiteral("Unknown")));
    EXPECT_EQ(Filter(events.Lines, QStringLiteral("module 0 Alpha")).size(), 1);
    EXPECT_EQ(Filter(log.Lines, QStringLiteral("> SUCCEEDED To Start Server DLL: ")),
              QStringList({"> SUCCEEDED To Start Server DLL: Alpha", "> SUCCEEDED To Start Server DLL: Beta",
                           "> SUCCEEDED To Start Server DLL: Gamma"}));
    // Beta started inside Gamma's factory, so it runs before Gamma.
    EXPECT_EQ(client->GetServerModule(1)->GetModuleName(), QStringLiteral("Beta"));
    EXPECT_EQ(client->GetCount(), 3);
}

TEST_F(ClientCore, StopServerReleasesOnlyAModuleNobodyElseHolds) {
    StartBoth();
    EXPECT_FALSE(client->StopServer(QStringLiteral("Nobody"), false));
    {
        // This extra reference is what makes the stop fail. It ends with the block, and the same
        // call then succeeds.
        const InterfacePtr<IServerModule> held = client->GetServerModuleByName(QStringLiteral("Alpha"));
        EXPECT_FALSE(client->StopServer(QStringLiteral("Alpha"), false));
    }
    EXPECT_TRUE(client->StopServer(QStringLiteral("Alpha"), false));
    EXPECT_EQ(client->GetCount(), 1);
    EXPECT_TRUE(events.Lines.contains(QStringLiteral("Alpha destroyed")));
    // Two lines for three attempts: stopping a module that is not running logs nothing.
    EXPECT_EQ(
        Filter(log.Lines, QStringLiteral("< ")),
        QStringList({"< FAILED To Shutdown Server DLL: Alpha", "< Should succeed to shutdown DLL: Alpha"}));
}

TEST_F(ClientCore, ExitStopsServersInReverseOrderClosesDocumentsAndReportsHandlers) {
    StartWithWorkspace();
    ASSERT_TRUE(client->OpenDocument(QStringLiteral("Text"), QStringLiteral("/tmp/a.txt")));
    InterfacePtr<INotificationHandler> leaked(new TRecordingHandler(events, QStringLiteral("H")));
    // Left registered on purpose, so that the client finds one handler on exit and reports it.
    Intf().RegisterNotificationHandler(leaked);
    events.Lines.clear();
    // Both lists are emptied right before the client goes, so everything checked below comes from
    // its shutdown.
    log.Lines.clear();
    client.reset();

    const QStringList documentEvents = Filter(events.Lines, QStringLiteral("a.txt"));
    // The first document notice reaches both modules and then the handler before the next one
    // begins, the same order as in any broadcast.
    EXPECT_EQ(documentEvents.mid(0, 4),
              QStringList({"Atlasdesk document 8 /tmp/a.txt", "Beta document 8 /tmp/a.txt",
                           "H document 8 /tmp/a.txt", "Atlasdesk document 2 /tmp/a.txt"}));
    EXPECT_TRUE(documentEvents.contains(QStringLiteral("Atlasdesk document 19 /tmp/a.txt")));
    // The document's last notice has to reach its module while that module still exists. The
    // modules themselves go in reverse order of their start, Beta before Atlasdesk.
    EXPECT_LT(events.Lines.indexOf(QStringLiteral("Atlasdesk document 19 /tmp/a.txt")),
              events.Lines.indexOf(QStringLiteral("Atlasdesk destroyed")));
    EXPECT_LT(events.Lines.indexOf(QStringLiteral("Beta destroyed")),
              events.Lines.indexOf(QStringLiteral("Atlasdesk destroyed")));
    EXPECT_EQ(events.Lines.first(), QStringLiteral("Atlasdesk view 7"));
    // The shutdown lines for both modules come before the first unload line, and each group runs
    // in reverse start order. The count of handlers comes last.
    EXPECT_EQ(Filter(log.Lines, QStringLiteral("< ")),
              QStringList({"< Should succeed to shutdown DLL: Beta",
                           "< Should succeed to shutdown DLL: Atlasdesk", "< Unload Server: Beta",
                           "< Unload Server: Atlasdesk", "< Uncleared Notification Handlers: 1"}));
}

TEST_F(ClientCore, OpeningShowingAndClosingDocumentsSendTheirNotifications) {
    StartWithWorkspace();
    const InterfacePtr<IServerDocument> doc =
        client->OpenDocument(QStringLiteral("Text"), QStringLiteral("/x/B.txt"));
    ASSERT_TRUE(doc);
    // A path that differs only in case gives the document already open, not a second one, and the
    // opening notice is not sent again.
    EXPECT_EQ(client->OpenDocument(QStringLiteral("Text"), QStringLiteral("/x/b.TXT")).Get(), doc.Get());
    EXPECT_EQ(Filter(events.Lines, QStringLiteral("document 0")).size(), 2); // one per module, once
    EXPECT_FALSE(
        client->OpenDocument(QStringLiteral("Sch"), QStringLiteral("/x/s.SchDoc"))); // "SCH" is not mapped

    events.Lines.clear();
    Intf().ShowDocument(doc);
    Intf().HideDocument(doc);
    EXPECT_EQ(Filter(events.Lines, QStringLiteral("Atlasdesk")),
              QStringList({"Atlasdesk document 1 /x/B.txt", "Atlasdesk document 12 /x/B.txt"}));

    // Documents opened from here on belong to the load. Ending it with 0 closes them with the
    // usual notices: c.txt goes, while B.txt, opened earlier, stays open.
    client->BeginDocumentLoad();
    ASSERT_TRUE(client->OpenDocument(QStringLiteral("Text"), QStringLiteral("/x/c.txt")));
    events.Lines.clear();
    client->EndDocumentLoad(0);
    EXPECT_EQ(Filter(events.Lines, QStringLiteral("Atlasdesk document")),
              QStringList({"Atlasdesk document 8 /x/c.txt", "Atlasdesk document 2 /x/c.txt",
                           "Atlasdesk document 19 /x/c.txt"}));
    EXPECT_FALSE(client->IsDocumentOpen(QStringLiteral("/x/c.txt")));
    EXPECT_TRUE(client->IsDocumentOpen(QStringLiteral("/X/B.TXT")));
}

TEST_F(ClientCore, DocumentsAreFoundByTheirPathWithoutRegardToCase) {
    StartWithWorkspace();
    const QString folder = QStringLiteral("/x/Projects/Long Folder Name/");
    const char16_t* names[] = {u"A1.txt", u"A2.txt", u"Ärger.txt", u"P10.txt"};
    std::vector<InterfacePtr<IServerDocument>> open;
    // A document's index here equals that of its name above, and Document in the cases below
    // refers to it.
    for (const char16_t* name : names)
        open.push_back(client->OpenDocument(QStringLiteral("Text"), folder + QString::fromUtf16(name)));
    const struct {
        const char16_t* Path;
        // The misses are near ones: "P1.txt" is one digit short of "P10.txt", another path has a
        // blank at its end, one folder lacks its last letter, and one has an underscore where the
        // blank belongs and so the same length. The hits show that case is ignored for Ä too.
        int Document; // -1: none
    } cases[] = {
        {u"/x/Projects/Long Folder Name/A1.txt", 0},  {u"/X/projects/long folder name/a1.TXT", 0},
        {u"/x/Projects/Long Folder Name/A2.txt", 1},  {u"/x/projects/long folder name/ärger.TXT", 2},
        {u"/x/Projects/Long Folder Name/P1.txt", -1}, {u"/x/Projects/Long Folder Name/P10.txt ", -1},
        {u"/x/Projects/Long Folder Nam/P10.txt", -1}, {u"/x/Projects/Long_Folder Name/A1.txt", -1},
    };
    for (const auto& c : cases) {
        const InterfacePtr<IServerDocument> found = Intf().GetDocumentByPath(QString::fromUtf16(c.Path));
        EXPECT_EQ(found.Get(), c.Document < 0 ? nullptr : open[size_t(c.Document)].Get())
            << QString::fromUtf16(c.Path).toStdString();
    }
}

TEST(ProcessNames, SplitAtTheFirstColon) {
    // Without a colon the whole text is the process and the server becomes "All". A leading colon
    // gives an empty server instead, and a second colon stays in the process name.
    const struct {
        const char* text;
        const char* server;
        const char* process;
    } cases[] = {{"Gatecraft:DeviceAction", "Gatecraft", "DeviceAction"},
                 {"Atlasdesk:Open:Object", "Atlasdesk", "Open:Object"},
                 {"NoColon", "All", "NoColon"},
                 {":Orphan", "", "Orphan"}};
    for (const auto& c : cases) {
        QString server, process;
        rackmere::TClient::SplitProcessName(QString::fromUtf8(c.text), server, process);
        EXPECT_EQ(server, QString::fromUtf8(c.server)) << c.text;
        EXPECT_EQ(process, QString::fromUtf8(c.process)) << c.text;
    }
}

TEST_F(ClientCore, SendMessageRunsTheProcessAndBringsTheAnswerBackInTheSameBuffer) {
    client->KnownModules = {QStringLiteral("Beta")};
    QByteArray process("Beta:Echo");
    // The answer is written over the parameters, so the buffer has to be larger than the text
    // sent: 8 characters go in and 22 come back.
    QByteArray buffer(256, '\0');
    qstrcpy(buffer.data(), "Value=42");
    Launcher().SendMessage(process.data(), buffer.data(), buffer.size(), nullptr); // starts Beta on demand
    EXPECT_STREQ(buffer.constData(), "Value=42|Reply=Beta:42");
    // Back at zero after the call, so the module does not count as still running a process. The
    // same is checked further down after a failed one.
    EXPECT_EQ(client->Module(QStringLiteral("Beta"))->ProcessControl()->GetProcessDepth(), 0);

    // Answers that do not fit are refused, not written past the buffer.
    QByteArray small("Value=42");
    // The size passed is 9, just enough for the 8 characters and the terminator, while the answer
    // needs 23. The raw call still returns S_OK: a failing process is reported in the log, not to
    // the sender.
    EXPECT_EQ(
        client->ProcessLauncher()->Raw_SendMessage(process.data(), small.data(), small.size() + 1, nullptr),
        S_OK);
    EXPECT_EQ(small, QByteArray("Value=42"));
    EXPECT_EQ(Filter(log.Lines, QStringLiteral("Exception Occurred In \rEcho")).size(), 1);

    // Nothing to run is no failure; a process its module lacks tells the user so.
    QStringList shown;
    // Takes the place of the real dialog, which would wait for a user, and answers as if OK had
    // been pressed.
    const TDialogHook previous = SetDialogHook([&shown](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    // Each text fails at a different point: no colon, the client as server, a module that cannot
    // be started, a process the module lacks, and an empty server name. Only "Beta:Unknown"
    // reaches a module, so only one message is shown. The size 4 covers "A=1" and its terminator.
    for (const char* text : {"NoColon", "Client:RunCommonDialog", "Nowhere:Echo", "Beta:Unknown", ":Echo"}) {
        QByteArray p(text), parameters("A=1");
        EXPECT_EQ(client->ProcessLauncher()->Raw_SendMessage(p.data(), parameters.data(), 4, nullptr), S_OK)
            << text;
        EXPECT_EQ(parameters, QByteArray("A=1")) << text;
    }
    // The hook refers to the local list, so it must not stay installed after this test.
    SetDialogHook(previous);
    EXPECT_EQ(shown, QStringList{
                         rackmere::UnknownProcessMessage(QStringLiteral("Beta"), QStringLiteral("Unknown"))});
    QByteArray fail("Beta:Fail"), parameters("A=1");
    Launcher().SendMessage(fail.data(), parameters.data(), 4, nullptr);
    EXPECT_EQ(Filter(log.Lines, QStringLiteral("Exception Occurred In \rFail")).size(), 1);
    EXPECT_EQ(client->Module(QStringLiteral("Beta"))->ProcessControl()->GetProcessDepth(), 0);
}

TEST_F(ClientCore, ABufferWithoutATerminatorWithinItsSizeFailsTheProcessUnread) {
    client->KnownModules = {QStringLiteral("Beta")};
    QByteArray process("Beta:Echo"), parameters("Value=42");
    // The size 4 covers just "Valu", with no terminator among those bytes. The text must not be
    // read further, although more of it follows in memory.
    EXPECT_EQ(client->ProcessLauncher()->Raw_SendMessage(process.data(), parameters.data(), 4, nullptr),
              S_OK);
    EXPECT_EQ(parameters, QByteArray("Value=42"));
    // Echo would have recorded this line; its absence shows that the process did not run with a
    // cut or overlong value.
    EXPECT_FALSE(events.Lines.contains(QStringLiteral("Beta Echo 42")));
    EXPECT_EQ(Filter(log.Lines, QStringLiteral("Exception Occurred In \rEcho")).size(), 1);
    EXPECT_EQ(client->Module(QStringLiteral("Beta"))->ProcessControl()->GetProcessDepth(), 0);
}

TEST_F(ClientCore, PostedProcessesRunOnePerIdlePassBeforeTheModulesIdleWorkAndTheKorvoTick) {
    StartBoth();
    InterfacePtr<TRecordingHandler> none;
    auto* korvo = new TRecordingHandler(events, QStringLiteral("H"));
    InterfacePtr<INotificationHandler> handler(korvo);
    Intf().RegisterNotificationHandler(handler);
    QByteArray first("Alpha:PostAnother"), second("Beta:Echo"), dropped("Nowhere:Echo"),
        parameters("Value=1");
    // The order of posting is Echo, PostAnother, then one for a module that does not exist. The
    // size 8 is "Value=1" with its terminator.
    Launcher().PostMessage(second.data(), parameters.data(), 8, nullptr);
    Launcher().PostMessage(first.data(), parameters.data(), 8, nullptr);
    Launcher().PostMessage(dropped.data(), parameters.data(), 8, nullptr);
    // Posting only queues; nothing has run yet.
    EXPECT_TRUE(events.Lines.isEmpty());

    // The first pass runs Echo and the second PostAnother, which posts a further Echo behind the
    // entry already waiting. The third pass is used up by the entry for Nowhere and shows only
    // idle work, so "Echo later" comes in the fourth.
    for (int pass = 0; pass < 4; ++pass)
        client->HandleApplicationIdle();
    EXPECT_EQ(
        events.Lines,
        QStringList(
            {"Beta Echo 1",       "Alpha idle", "Beta idle",   "Alpha other", "Beta other", "H other",
             "Alpha PostAnother", "Alpha idle", "Beta idle",   "Alpha other", "Beta other", "H other",
             "Alpha idle",        "Beta idle",  "Alpha other", "Beta other",  "H other", //
             "Alpha Echo later",  "Alpha idle", "Beta idle",   "Alpha other", "Beta other", "H other"}));
    EXPECT_EQ(client->PostedMessageCount(), 0);
    Intf().UnregisterNotificationHandler(handler);
}

TEST_F(ClientCore, GetCommandStateAsksTheRunningModuleOnlyAndNeverStartsOne) {
    client->KnownModules << QStringLiteral("Gamma");
    ASSERT_TRUE(client->StartServer(QStringLiteral("Alpha")));
    // The starting values are the opposite of the expected ones, so each flag shows that it was
    // really written. True is -1 in a LongBool.
    LongBool enabled = 0, checked = -1, visible = 0;
    char caption[32] = "keep", image[32] = "x.bmp";
    QByteArray process("Gamma:Echo");
    Launcher().GetCommandState(process.data(), nullptr, nullptr, enabled, checked, visible, caption, image);
    EXPECT_EQ(enabled, -1);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(visible, -1);
    // For a module that is not running the caption is left alone and the image name is cleared.
    EXPECT_STREQ(caption, "keep");
    EXPECT_STREQ(image, "");
    // Gamma could have been started, as it is a known module. The count shows that asking for its
    // state did not do so.
    EXPECT_EQ(client->GetCount(), 1);

    QByteArray echo("alpha:echo");
    Launcher().GetCommandState(echo.data(), nullptr, nullptr, enabled, checked, visible, caption, image);
    EXPECT_EQ(enabled, -1);
    EXPECT_STREQ(caption, ""); // the module's launcher clears it
}

TEST_F(ClientCore, HostServicesAnswerAsTheHostDoes) {
    // Each call makes a new manager. Both temporaries live until the comparison is over, so the
    // addresses cannot match by reuse of memory. The navigation system and the timer manager below
    // are the same object on both calls.
    EXPECT_NE(client->GetGUIManager().Get(), client->GetGUIManager().Get());
    EXPECT_FALSE(client->GetServerRecordByName(QStringLiteral("Atlasdesk")));
    // The client has a record of its own, found without regard to case and named "Client" whatever
    // spelling was asked for.
    const InterfacePtr<IServerRecord> record = client->GetServerRecordByName(QStringLiteral("client"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetName(), QStringLiteral("Client"));
    EXPECT_EQ(record->GetDescription(), QStringLiteral("Command line Client"));
    EXPECT_TRUE(record->GetVersion().startsWith(QStringLiteral("Version ")));
    EXPECT_EQ(client->GetNavigationSystem().Get(), client->GetNavigationSystem().Get());
    EXPECT_EQ(client->GetTimerManager().Get(), client->GetTimerManager().Get());
    EXPECT_TRUE(client->GetOptionsManager());
    EXPECT_TRUE(client->IsInitialized());
    EXPECT_FALSE(client->IsQuitting());
    // The missing result pointer is reported before the index, which is out of range in both
    // calls. Only with a pointer does the bad index give E_UNEXPECTED.
    EXPECT_EQ(client->ClientInterface()->Raw_GetServerModule(5, nullptr), E_POINTER);
    IServerModule* none = nullptr;
    EXPECT_EQ(client->ClientInterface()->Raw_GetServerModule(5, &none), E_UNEXPECTED);
    InterfacePtr<ICommandLineClient> commandLine;
    EXPECT_TRUE(Supports(client->ClientInterface(), commandLine));
}

TEST_F(ClientCore, TheEventLoopRunsTheIdlePassWhenItIsAboutToWait) {
    client->KnownModules = {QStringLiteral("Beta")};
    QByteArray process("Beta:Echo"), parameters("Value=idle");
    // Nothing in this test calls HandleApplicationIdle; the posted process can run only if the
    // event loop triggers the pass by itself.
    Launcher().PostMessage(process.data(), parameters.data(), parameters.size() + 1, nullptr);
    // The loop waits between two looks, so it comes to wait (a loop that is never idle, its
    // timer due at once on a busy machine, would never run the pass); it ends once the pass
    // has run, or fails after half a minute.
    QEventLoop loop;
    QTimer look, deadline;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (events.Lines.contains(QStringLiteral("Beta Echo idle"))) loop.quit();
    });
    // Both timers end the loop in the same way, so the check after exec tells whether the process
    // ran or the time was up.
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start(10);
    deadline.start(30000);
    loop.exec();
    EXPECT_TRUE(events.Lines.contains(QStringLiteral("Beta Echo idle")));
    EXPECT_EQ(client->PostedMessageCount(), 0);
}

namespace clientcore_index {

// The lookup answers what a walk over every module would, however the lists change between
// two lookups: documents opened through the client or by a module itself, closed, one closed
// and another opened (the same count), renamed with the notice, a module started later.
TEST_F(ClientCore, DocumentLookupFollowsEveryChangeOfTheOpenDocuments) {
    StartWithWorkspace();
    const auto open = [&](const QString& Path) { return client->OpenDocument(QStringLiteral("Text"), Path); };
    // Returns a bare pointer for comparison only. The documents stay alive through the interface
    // pointers held by the test, so an address cannot be reused by a later document.
    const auto found = [&](const QString& Path) { return Intf().GetDocumentByPath(Path).Get(); };
    const InterfacePtr<IServerDocument> a = open(QStringLiteral("/w/A.txt"));
    const InterfacePtr<IServerDocument> b = open(QStringLiteral("/w/B.txt"));
    EXPECT_EQ(found(QStringLiteral("/W/a.TXT")), a.Get());
    EXPECT_EQ(found(QStringLiteral("/w/B.txt")), b.Get());
    EXPECT_EQ(found(QStringLiteral("/w/C.txt")), nullptr);

    // Opened by the module without the client: the lookup still sees it.
    const InterfacePtr<IServerModule> atlasdesk = client->GetServerModuleByName(QStringLiteral("Atlasdesk"));
    const InterfacePtr<IServerDocument> c =
        atlasdesk->CreateDocument(QStringLiteral("Text"), QStringLiteral("/w/C.txt"));
    EXPECT_EQ(found(QStringLiteral("/w/C.txt")), c.Get());

    // The last one closed and another opened: the count is as it was.
    Intf().CloseDocument(c);
    const InterfacePtr<IServerDocument> d = open(QStringLiteral("/w/D.txt"));
    EXPECT_EQ(found(QStringLiteral("/w/C.txt")), nullptr);
    EXPECT_EQ(found(QStringLiteral("/w/D.txt")), d.Get());

    // One in the middle closed: the later ones moved up.
    Intf().CloseDocument(b);
    EXPECT_EQ(found(QStringLiteral("/w/B.txt")), nullptr);
    EXPECT_EQ(found(QStringLiteral("/w/D.txt")), d.Get());

    // Renamed with the notice the documents send.
    const QString old = a->SetFileName(QStringLiteral("/w/E.txt"));
    Intf().BroadcastNotification(TDocumentNotification::CreateForRename(cDocumentNameChanging, a, old));
    EXPECT_EQ(found(QStringLiteral("/w/A.txt")), nullptr);
    EXPECT_EQ(found(QStringLiteral("/w/E.txt")), a.Get());

    // Renamed without a notice, as a save's temporary name is: the old name is no longer found.
    a->SetFileName(QStringLiteral("/w/E.txt.$$$"));
    EXPECT_EQ(found(QStringLiteral("/w/E.txt")), nullptr);
    a->SetFileName(QStringLiteral("/w/E.txt"));
    EXPECT_EQ(found(QStringLiteral("/w/E.txt")), a.Get());

    // The same file open in two modules: the earlier module's document, as the walk finds it.
    const InterfacePtr<IServerModule> beta = client->GetServerModuleByName(QStringLiteral("Beta"));
    // Created through the module because opening the path through the client would return the
    // document that is already open. Atlasdesk was started first, so its document hides this one
    // until it is closed.
    const InterfacePtr<IServerDocument> inBeta =
        beta->CreateDocument(QStringLiteral("Text"), QStringLiteral("/w/D.txt"));
    EXPECT_EQ(found(QStringLiteral("/w/D.txt")), d.Get());
    Intf().CloseDocument(d);
    EXPECT_EQ(found(QStringLiteral("/w/D.txt")), inBeta.Get());
    Intf().CloseDocument(inBeta);
    Intf().CloseDocument(a);
    EXPECT_EQ(found(QStringLiteral("/w/E.txt")), nullptr);
}

// Closing takes the documents out of the lookup one at a time: whichever is closed, every
// other one is still found at its new place, and the closed one is not.
TEST_F(ClientCore, DocumentLookupFollowsDocumentsClosedOneByOne) {
    StartWithWorkspace();
    std::vector<QString> paths;
    std::vector<InterfacePtr<IServerDocument>> open;
    for (int n = 0; n < 8; ++n) {
        // One argument fills both places: for 3 the path is "/w/Projects/P3/P3.PrjFpg".
        paths.push_back(QStringLiteral("/w/Projects/P%1/P%1.PrjFpg").arg(n));
        open.push_back(client->OpenDocument(QStringLiteral("Text"), paths.back()));
    }
    // After 0 is closed, document 3 has moved from place 3 to place 2, and after 3 is closed,
    // document 7 stands at place 5. Remembered places have to follow each of these moves.
    for (const int closed : {0, 3, 7, 1, 6, 2, 4, 5}) { // first, middle, last, ...
        Intf().CloseDocument(open[size_t(closed)]);
        // The emptied entry makes null the expected answer for the closed path in the loop below,
        // so open and closed documents share one check.
        open[size_t(closed)] = nullptr;
        for (size_t n = 0; n < open.size(); ++n)
            EXPECT_EQ(Intf().GetDocumentByPath(paths[n].toUpper()).Get(), open[n].Get())
                << "after closing " << closed << ": " << paths[n].toStdString();
    }
}

} // namespace clientcore_index
