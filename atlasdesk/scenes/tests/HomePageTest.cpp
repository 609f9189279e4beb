// The home page against recording host services: the account area by connection choice and
// portal state, the recent rows from the workspace's real "OpenObject" state, the updates
// list, the lab rows, and a page that stops listening once the program shuts down.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/preferences/AccountSettings.h"
#include "atlasdesk/scenes/Form_HomePage.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "atlasdesk/scenes/WebBrowserFrame.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "testing/LocalHttpServer.h"
#include "testing/PagesClient.h"
#include "testing/TestSupport.h"

namespace home_page_test {

using namespace atlasdesk;
using testing_support::TRecordingLabsManager;
using testing_support::TRecordingPortal;
using testing_support::TRecordingUpdatesManager;

// Shows real home page forms against a recording client and compares their labels, tree rows and
// links with the calls and dialogs that the page causes. The recorders for portal, updates and
// labs and the dialog hook write into one shared list, so tests that check the list clear it
// before the action they check. Tests set the recorders' state, then show a page, then send it
// clicks, timer ticks or broadcast notifications by hand. The client and the hook are global, so
// they are put in place before each test and taken away after it.
class THomePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launcher belongs to the fixture and the client gets only its address. It is declared
        // before the client member, so it is destroyed after the fixture has let go of the client.
        RegisterAtlasdeskProcesses(FLauncher);
        FClient->Launcher = &FLauncher;
        // The client holds the recorders through interface pointers, while the fixture keeps the
        // plain pointers to change their state. Such a pointer is good only as long as something
        // still holds the recorder, which matters to tests that set one of these client members to
        // null.
        FClient->Portal = InterfacePtr<IJKWVarnoxPortal>(FPortal);
        FClient->UpdatesManager = InterfacePtr<IUpdatesManager>(FUpdates);
        FClient->LabsManager = InterfacePtr<ILabsManager>(FLabs);
        SetClient(FClient.Get());
        // Dialogs are answered with OK at once, so a test never waits for a user. Each leaves one
        // entry of caption, colon and message, such as "Information: Lab feature can only be...".
        FPreviousHook = SetDialogHook([this](TDialogRequest& Request) {
            Events << Request.Caption + ": " + Request.Msg;
            return int32_t(mrOk);
        });
        FServer.Answer("/designer", 200,
                       "<html><head><title>Portal</title></head><body>Portal</body></html>");
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        SetDialogHook(FPreviousHook);
        SetClient(nullptr);
    }
    // A shown page whose signed-in page is the local server's.
    std::unique_ptr<THomePageForm> ShowPage() {
        // The address of the local server is set before the page is shown, so that a page for a
        // signed-in user is fetched from there and not from the network.
        auto page = std::make_unique<THomePageForm>();
        page->SetRemoteHomePageAddress(FServer.Url("/designer"));
        page->show();
        return page;
    }
    static QString CentrePage(THomePageForm& Page) {
        // Waits up to ten seconds while events are processed. A timeout is recorded as a failure,
        // yet the address is still returned: gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Page.WebBrowserFrame()->WebBrowser()->Busy(); }, 10000));
        return Page.WebBrowserFrame()->WebBrowser()->LocationURL();
    }
    static QStringList Rows(QTreeWidget* List) {
        // Only the first column of the top level is read. Rows below a heading, such as the recent
        // documents, do not appear in the result.
        QStringList rows;
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            rows << List->topLevelItem(i)->text(0);
        return rows;
    }
    template <class I> void Broadcast(I* Notification) {
        // Callers pass a newly made object and keep no pointer to it. This reference holds it
        // until the broadcast has returned, whatever the handlers do with theirs.
        const InterfacePtr<I> held(Notification);
        FClient->BroadcastNotification(InterfacePtr<INotification>(static_cast<INotification*>(held.Get())));
    }

    // Must stay the first member: the recorders below are built with a reference to it and may
    // write to it until the client releases them, and members are destroyed in reverse order.
    QStringList Events;
    TCommandLauncher FLauncher;
    InterfacePtr<testing_support::TPagesClient> FClient{new testing_support::TPagesClient};
    TRecordingPortal* FPortal = new TRecordingPortal(Events);
    TRecordingUpdatesManager* FUpdates = new TRecordingUpdatesManager(Events);
    TRecordingLabsManager* FLabs = new TRecordingLabsManager(Events);
    testing_support::TLocalHttpServer FServer;
    TDialogHook FPreviousHook;
};

TEST_F(THomePageTest, SignInStateFollowsTheConnectChoiceAndThePortal) {
    // The connection choice outranks the portal. In the fourth row the portal reports a signed-in
    // user, but with eDoNotConnect the caption is "Disconnected", both links are disabled and the
    // local page is shown.
    struct TCase {
        TConnectChoice Choice;
        bool SignedIn, SigningIn;
        const char* Caption;
        const char* SignInLink;
        bool SignInEnabled, ForgottenEnabled;
        bool RemotePage;
    } const cases[] = {
        {eConnect, false, false, "Not signed in", "Sign In", true, true, false},
        {eConnect, true, false, "Ada Lovelace is signed in.", "Sign Out", true, false, true},
        {eConnect, false, true, "Signing in...", "Sign In", false, false, false},
        {eDoNotConnect, true, false, "Disconnected", "Sign In", false, false, false},
        {eConnectTemporarily, false, false, "Disconnected", "Sign In", false, false, false},
    };
    for (const TCase& c : cases) {
        // Choice and portal state are set before the page is made, and every case gets a page of
        // its own, so nothing carries over from the page of the case before.
        SetConnectChoice(c.Choice);
        FPortal->SignedIn = c.SignedIn;
        FPortal->SigningIn = c.SigningIn;
        const auto page = ShowPage();
        auto* signIn = page->findChild<THomePageLink*>("Label_SignIn");
        auto* forgotten = page->findChild<THomePageLink*>("Label_ForgottenPassword");
        // Ends the test when a link is not found under its object name, since both pointers are
        // used below.
        ASSERT_TRUE(signIn && forgotten);
        EXPECT_EQ(page->findChild<QLabel*>("Label_TopCaption")->text().toStdString(), c.Caption) << c.Caption;
        EXPECT_TRUE(signIn->text().contains(QLatin1String(c.SignInLink))) << c.Caption;
        EXPECT_EQ(signIn->isEnabled(), c.SignInEnabled) << c.Caption;
        EXPECT_EQ(forgotten->isEnabled(), c.ForgottenEnabled) << c.Caption;
        // The centre page is left unchecked while a sign-in is under way. Of the other rows only
        // the second, signed in with eConnect, expects the server's page; the rest expect the
        // page's own local file as a file URL.
        if (!c.SigningIn) {
            EXPECT_EQ(CentrePage(*page), c.RemotePage
                                             ? FServer.Url("/designer")
                                             : QUrl::fromLocalFile(page->LocalHomePageFile()).toString())
                << c.Caption;
        }
    }

    // A portal notification of another kind re-writes the caption for the state kept and
    // leaves the links; signing in from the link asks the portal with the stored account.
    SetConnectChoice(eConnect);
    FPortal->SignedIn = false;
    const auto page = ShowPage();
    auto* signIn = page->findChild<THomePageLink*>("Label_SignIn");
    Broadcast<IVarnoxPortalNotification>(new TVarnoxPortalNotification(4, QString()));
    EXPECT_EQ(page->findChild<QLabel*>("Label_TopCaption")->text(), "Not signed in");
    EXPECT_TRUE(signIn->isEnabled());
    // Unlike code 4 above, code 2 changes the caption although the portal's state is the same as
    // before.
    Broadcast<IVarnoxPortalNotification>(new TVarnoxPortalNotification(2, QString()));
    EXPECT_EQ(page->findChild<QLabel*>("Label_TopCaption")->text(), "ada could not be signed in.");
    Events.clear();
    signIn->Click();
    // The list must match as a whole, so the click makes one login request and raises no dialog.
    // The caption checked next changes without the test broadcasting anything.
    EXPECT_EQ(Events, QStringList({"Portal Login '' '' 0"}));
    EXPECT_EQ(page->findChild<QLabel*>("Label_TopCaption")->text(), "Signing in...");
}

// Without the portal module the account links say which module is missing and what it would
// do, and the page stays signed out instead of waiting for a sign-in that never comes.
TEST_F(THomePageTest, WithoutThePortalModuleTheAccountLinksSayWhatIsMissing) {
    // Has to come before the page is made. The client may have held the last reference to the
    // recorder, so FPortal is not used again in this test.
    FClient->Portal = nullptr;
    SetConnectChoice(eConnect);
    const auto page = ShowPage();
    Events.clear();
    page->findChild<THomePageLink*>("Label_SignIn")->Click();
    page->findChild<THomePageLink*>("Label_ForgottenPassword")->Click();
    // The account's records (its "more...") come from the portal cache too.
    page->findChild<THomePageLink*>("Label_MyAccountMore")->Click();
    // Three clicks give three dialogs, one each and in click order. The count is asserted because
    // the entries are read by index below.
    ASSERT_EQ(Events.size(), 3) << Events.join(u'\n').toStdString();
    // Compares only the end, because the hook puts the dialog's caption in front of the message.
    // The literal texts below also pin the wording, which a comparison with AbsentModuleMessage
    // alone would not.
    EXPECT_TRUE(Events[0].endsWith(
        AbsentModuleMessage(QStringLiteral("VarnoxPortalCache"), QStringLiteral("Signing in to the portal"))))
        << Events[0].toStdString();
    EXPECT_TRUE(Events[0].contains("needs the module VarnoxPortalCache")) << Events[0].toStdString();
    EXPECT_TRUE(Events[1].contains("Resetting the portal password needs the module VarnoxPortalCache"))
        << Events[1].toStdString();
    EXPECT_TRUE(
        Events[2].contains("Showing your portal account's records needs the module VarnoxPortalCache"))
        << Events[2].toStdString();
    EXPECT_EQ(page->findChild<QLabel*>("Label_TopCaption")->text(), "Not signed in");
}

TEST_F(THomePageTest, NineRecentRowsFromTheWorkspacesOpenObjectState) {
    const QString folder = testing_support::MakeTempDir();
    // Adds ten documents, Sheet0 to Sheet9, one more than the list shows. With the newest first,
    // row 0 is Sheet9 and row 8 is Sheet1, so Sheet0 is the one left out.
    for (int i = 0; i <= 9; ++i)
        AddRecentDocument(eRecentDocuments,
                          testing_support::WriteFile(folder + QStringLiteral("/Sheet%1.SchDoc").arg(i), "x"));
    AddRecentDocument(eRecentProjects, testing_support::WriteFile(folder + "/Board.PrjPcb", "x"));
    const auto page = ShowPage();
    auto* list = page->findChild<QTreeWidget*>("List_RecentItems");
    ASSERT_TRUE(list);
    // All three headings are there even when a group is empty, as "Workspaces" is here.
    EXPECT_EQ(Rows(list), QStringList({"Documents", "Projects", "Workspaces"}));
    QTreeWidgetItem* documents = list->topLevelItem(0);
    ASSERT_EQ(documents->childCount(), 9) << "a tenth is never asked for";
    EXPECT_EQ(documents->child(0)->text(0), "Sheet9.SchDoc") << "the newest first";
    EXPECT_EQ(documents->child(8)->text(0), "Sheet1.SchDoc");
    EXPECT_EQ(documents->child(0)->toolTip(0), folder + "/Sheet9.SchDoc");
    EXPECT_TRUE(documents->font(0).bold());
    ASSERT_EQ(list->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(list->topLevelItem(1)->child(0)->text(0), "Board.PrjPcb");
    EXPECT_EQ(list->topLevelItem(2)->childCount(), 0);

    FClient->Sent.clear();
    // Rows count from 0 but the command's Index counts from 1: child 1 is sent as Index=2 and
    // child 0 as Index=1. The third call is on a heading and sends nothing, so two commands are
    // expected from three calls.
    page->List_RecentItemsDblClick(documents->child(1));
    page->List_RecentItemsDblClick(list->topLevelItem(1)->child(0));
    page->List_RecentItemsDblClick(documents);
    EXPECT_EQ(FClient->Sent, QStringList({"Atlasdesk:OpenObject ObjectKind=RecentDocument|Index=2",
                                          "Atlasdesk:OpenObject ObjectKind=RecentProject|Index=1"}));

    // A document opened since marks the rows stale; the timer's next tick reads them again.
    Broadcast<IDocumentNotification>(new TDocumentNotification(1, InterfacePtr<IServerDocument>()));
    // The notification only sets the mark. The document added next is therefore picked up by the
    // same reading, at the tick.
    EXPECT_TRUE(page->RecentItemsStale());
    AddRecentDocument(eRecentDocuments, testing_support::WriteFile(folder + "/Newest.SchDoc", "x"));
    // Calls the timer's handler directly, so the test does not depend on the timer's interval.
    page->Timer_RefreshTimer();
    EXPECT_FALSE(page->RecentItemsStale());
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(0), "Newest.SchDoc");
}

TEST_F(THomePageTest, UpdatesListByPortalStateAndUpdateText) {
    // At most three updates are listed and a further one becomes "...": four lines give A, B, C
    // and "...", three lines give just the three. Line ends may be "\n" or "\r\n", and no carriage
    // return stays in the row. Without a manager the list stays empty, with no message row either.
    struct TCase {
        const char* Name;
        bool SignedIn, Manager;
        const char* Updates;
        QStringList Rows;
    } const cases[] = {
        {"four lines",
         true,
         true,
         "Update A\nUpdate B\r\nUpdate C\nUpdate D\n",
         {"Update A", "Update B", "Update C", "..."}},
        {"three lines", true, true, "Update A\nUpdate B\nUpdate C", {"Update A", "Update B", "Update C"}},
        {"none", true, true, "", {"Your system is up to date"}},
        {"no list", true, true, "\x01", {"List of updates is unavailable"}},
        {"not signed in", false, true, "Update A", {"List of updates is unavailable"}},
        {"no manager", true, false, "Update A", {}},
    };
    for (const TCase& c : cases) {
        FPortal->SignedIn = c.SignedIn;
        FUpdates->Updates = QLatin1String(c.Updates);
        // The row without a manager stands last on purpose of order: clearing the member may free
        // the recorder, and the line above writes through FUpdates for every row.
        FClient->UpdatesManager = c.Manager ? InterfacePtr<IUpdatesManager>(FUpdates) : nullptr;
        // Cleared before the page is made, because the request for the list is made while the page
        // is being created and shown.
        Events.clear();
        const auto page = ShowPage();
        // One request for each page if there is a manager, even in the row where nobody is signed
        // in.
        EXPECT_EQ(Events.count("Updates Retrieve"), c.Manager ? 1 : 0) << c.Name;
        // The list is checked only after this notification, which tells the page that the
        // retrieved text can be read.
        Broadcast<IViewNotification>(new TViewNotification(cAvailableUpdatesListRetrieved));
        EXPECT_EQ(Rows(page->findChild<QTreeWidget*>("List_Updates")), c.Rows) << c.Name;
    }
    // The last row has left the client without an updates manager, and the installed version is
    // shown all the same.
    EXPECT_EQ(ShowPage()->findChild<QLabel*>("Label_UpdatesInfo")->text(),
              "Rackmere 1.2.3 is currently installed.");
}

TEST_F(THomePageTest, ALabClickWhileSignedOutKeepsTheManagersStateAndSaysWhy) {
    // Set before the page is made, which builds one row for each feature. State 1 gives a checked
    // box and state 0 an unchecked one.
    FLabs->Features = {{"fast-compile", "Faster compiles", 1}, {"dark-scenes", "Dark scenes", 0}};
    FPortal->SignedIn = false;
    const auto page = ShowPage();
    ASSERT_EQ(page->LabFeatures().size(), 2u);
    QCheckBox* first = page->LabFeatures()[0]->CheckBox;
    QCheckBox* second = page->LabFeatures()[1]->CheckBox;
    EXPECT_EQ(first->text(), "Faster compiles");
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());

    Events.clear();
    // A click flips the box first, so the page has to put it back: the first box goes from checked
    // to unchecked and must end checked again.
    first->click();
    EXPECT_TRUE(first->isChecked()) << "as the labs manager has it";
    second->click();
    EXPECT_FALSE(second->isChecked());
    // Two dialogs and no "Labs Set" entry: the manager was not asked to change anything. The
    // wording follows the direction of the click, deactivate for the checked box and activate for
    // the other.
    EXPECT_EQ(Events, QStringList({"Information: Lab feature can only be deactivated if you're signed in.",
                                   "Information: Lab feature can only be activated if you're signed in."}));

    // No notification goes with this change, and the very next click gets through, so the sign-in
    // state is looked up at the click and not remembered from when the page was made.
    FPortal->SignedIn = true;
    Events.clear();
    second->click();
    EXPECT_EQ(Events, QStringList({"Labs Set dark-scenes 1"}));
    EXPECT_EQ(FLabs->Features[1].State, 1);
}

TEST_F(THomePageTest, AfterTheShutDownNotificationTheNotificationsChangeNothing) {
    FPortal->SignedIn = false;
    const auto page = ShowPage();
    // Everything broadcast after this must leave the page as it is.
    Broadcast<IViewNotification>(new TViewNotification(cApplicationShutdownStarted));
    Broadcast<IVarnoxPortalNotification>(new TVarnoxPortalNotification(0, QString()));
    Broadcast<IViewNotification>(new TViewNotification(cAvailableUpdatesListRetrieved));
    EXPECT_EQ(page->findChild<QLabel*>("Label_TopCaption")->text(), "Not signed in");
    EXPECT_EQ(page->SignInState(), eHomeSignIn_NotSignedIn);
    Broadcast<IDocumentNotification>(new TDocumentNotification(2, InterfacePtr<IServerDocument>()));
    // In a running program a tick reads the rows again and clears the mark. Here the mark survives
    // the tick, which shows that the reading was skipped.
    page->Timer_RefreshTimer();
    EXPECT_TRUE(page->RecentItemsStale()) << "the rows are not read again";
}

// The scene manager makes the page for "JKW://Home" once the page has registered.
TEST_F(THomePageTest, HomeIsAScene) {
    // The provider is started before the page registers with it, and the end of the test undoes
    // both in reverse order.
    StartSceneProvider();
    RegisterHomePage();
    // Written in small letters while the page is registered as "Home", so the scene must be found
    // whatever the letter case.
    QString destination = "JKW://home";
    InterfacePtr<IExternalForm> view;
    EXPECT_NE(FClient->Navigation->NavigateTo(nullptr, destination, view), 0);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetCaption(), "Home");
    // Lets go of the view before the page is unregistered and the provider stopped.
    view.Reset();
    UnregisterHomePage();
    EXPECT_FALSE(SceneProviderObject()->CreatorOf("Home"));
    StopSceneProvider();
}

} // namespace home_page_test
