// The Release Distribution Wizard offscreen over the release tests' workspace and the
// life-cycle manager's recording store: the sign-in state from the client's portal and its
// notifications, the pages a release without items skips, each phase run once with a
// refused commit keeping the page, the ticks, and the stored settings with the protected
// values in the keyring only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "atlasdesk/outputs/AmazonStorage.h"
#include "atlasdesk/releases/Form_ReleaseDistributorWizard.h"
#include "atlasdesk/releases/ReleaseDistributorUpload.h"
#include "atlasdesk/releases/tests/DistributionTestSupport.h"
#include "platform/SecretStore.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/options/OptionsManager.h"
#include "testing/ChildProcess.h"
#include "testing/DialogAnswers.h"
#include "testing/FilesHolding.h"
#include "testing/LocalStorageServer.h"
#include "testing/LocalUploadServers.h"
#include "testing/PrivateKeyring.h"
#include "testing/RecordingHostServices.h"
#include "testing/Screenshot.h"

namespace release_testing {

namespace {

// The release tests' client with a portal connection and the program's options manager.
class TDistributionClient : public TReleaseClient {
public:
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override { return Portal; }
    // Wraps the code in a portal notification, asks it for its INotification side and hands that
    // to the registered handlers. In these tests 0 follows a sign-in, 1 follows a sign-out and 3
    // is a code the wizard ignores.
    void Notify(int32_t Code) {
        const InterfacePtr<IVarnoxPortalNotification> portal(new TVarnoxPortalNotification(Code, "Rackmere"));
        InterfacePtr<INotification> notification;
        Supports(portal, notification);
        // Runs over a copy of the list, so a handler that adds or removes handlers while it is
        // called does not upset the loop.
        for (const auto& handler : std::vector<InterfacePtr<INotificationHandler>>(Handlers))
            handler->HandleNotification(notification);
    }
    // Must stay declared before Portal, whose initializer uses it: members are built in the order
    // of their declaration.
    testing_support::TServiceEvents Events;
    InterfacePtr<testing_support::TRecordingPortal> Portal{new testing_support::TRecordingPortal(Events)};
};

// Puts a client with a portal and real options in place of the release tests' client for the
// length of a test. The wizards opened in one test share its options manager, so what one stores
// the next can read back.
class DistributionWizard : public LedgerkeepDistribution {
protected:
    DistributionWizard() {
        // The document kinds are taken over from the release tests' client, so the project's
        // documents are known to this client too.
        Signed->DocumentKinds = Client->DocumentKinds;
        Signed->Options = InterfacePtr<IOptionsManager>(new TOptionsManager);
        SetClient(Signed.Get());
    }
    // The release tests' client again for the workspace's own teardown.
    ~DistributionWizard() override { SetClient(Client.Get()); }
    std::unique_ptr<TReleaseDistributorWizardForm> Open(bool AtMethod = false) {
        // The entries are handed over here, so a test fills EntryList before it calls Open.
        auto form = std::make_unique<TReleaseDistributorWizardForm>(ProjectInterface, Entries());
        if (AtMethod) form->StartAtMethodPage();
        form->resize(700, 540);
        form->show();
        return form;
    }
    // Signed in, the workspace "Boards", new products in "Products" and "Blanks".
    void Answer(TReleaseDistributorWizardForm& Form) {
        // The state is set before the notification, because the notification is what makes the
        // form look at the portal again.
        Signed->Portal->SignedIn = true;
        Signed->Notify(0);
        // These three choices give the GUIDs "W-BOARDS", "CAT-PRODUCTS" and "CAT-BLANKS", which is
        // what the method page needs before Next is enabled for Ledgerkeep.
        Form.findChild<QComboBox*>("ComboBox_Workspace")->setCurrentText("Boards");
        Form.findChild<QComboBox*>("ComboBox_AssembledCategory")->setCurrentText("Products");
        Form.findChild<QComboBox*>("ComboBox_BlankCategory")->setCurrentText("Blanks");
    }
    static bool NextEnabled(TReleaseDistributorWizardForm& Form) {
        return Form.Wizard()->Button(wbNext)->isEnabled();
    }
    // Holds the client for the fixture's whole life. The destructor's body runs before members are
    // released, so the other client is back in place by the time this one goes.
    InterfacePtr<TDistributionClient> Signed{new TDistributionClient};
};

// The settings files that hold the text.
QStringList SettingsFilesHolding(const QString& Text) {
    // Compares the UTF-8 bytes of the text with the files below the test's settings folder; an
    // empty list means the text was written to none of them.
    return testing_support::FilesHolding(testing_support::TestSettingsRoot(), Text.toUtf8());
}

} // namespace

// Follows one form through its states: signed out, signing in, signed in without products,
// complete, an unknown item, a chosen item, signed out again, and last a destination that needs no
// portal. The steps build on each other, so their order matters.
TEST_F(DistributionWizard, TheMethodPageFollowsTheSignInAndTheStore) {
    // The fixture's store must be up; without it the rest of the test would mean nothing.
    ASSERT_TRUE(Manager);
    auto form = Open(true);
    EXPECT_EQ(form->windowTitle(), "Release Distribution Wizard");
    EXPECT_EQ(form->Wizard()->CurrentPage(), TReleaseDistributorWizardForm::ePage_Method);
    EXPECT_EQ(form->Wizard()->CaptionText(), "Choose a distribution method");
    EXPECT_EQ(form->DestinationList()->currentText(), "Ledgerkeep");
    EXPECT_EQ(form->SignInLabel()->text(), "You are not signed in.");
    EXPECT_TRUE(form->SignInButton()->isEnabled());
    EXPECT_TRUE(form->LedgerkeepPanel()->isHidden());
    EXPECT_FALSE(NextEnabled(*form));
    EXPECT_TRUE(form->LedgerkeepDistributor());

    // The click only starts the login. Until a notification comes, the label shows the waiting
    // text and the button stays disabled, so a second click can't start another login.
    form->SignInButton()->click();
    EXPECT_EQ(form->SignInLabel()->text(), "Signing in ...");
    EXPECT_FALSE(form->SignInButton()->isEnabled());
    // Compared with a whole list, so it also fails if the click logged in twice.
    EXPECT_EQ(Signed->Events.filter("Portal Login"), QStringList{"Portal Login '' '' 0"});
    // The outcome arrives as a portal notification.
    Signed->Portal->SignedIn = true;
    Signed->Notify(0);
    EXPECT_EQ(form->SignInLabel()->text(), "You are signed in as Ada Lovelace.");
    EXPECT_FALSE(form->LedgerkeepPanel()->isHidden());
    EXPECT_FALSE(form->SignInButton()->isEnabled());
    auto* workspaces = form->findChild<QComboBox*>("ComboBox_Workspace");
    QStringList names;
    for (int i = 0; i < workspaces->count(); ++i)
        names << workspaces->itemText(i);
    EXPECT_EQ(names, (QStringList{"Boards", "Lib"}));
    EXPECT_FALSE(NextEnabled(*form)) << "no products yet";
    Answer(*form);
    EXPECT_EQ(form->WorkspaceGUID, "W-BOARDS");
    EXPECT_EQ(form->AssembledProductGUID, "CAT-PRODUCTS");
    EXPECT_EQ(form->BlankBoardGUID, "CAT-BLANKS");
    EXPECT_TRUE(NextEnabled(*form));
    // An existing revision by its item id; an unknown one leaves its GUID empty.
    form->findChild<QRadioButton*>("RadioButton_BlankExisting")->click();
    // With an existing revision chosen, the category for a new blank board no longer applies, so
    // its box is disabled.
    EXPECT_FALSE(form->findChild<QComboBox*>("ComboBox_BlankCategory")->isEnabled());
    form->findChild<QComboBox*>("ComboBox_BlankItemId")->setCurrentText("NO-SUCH-ITEM");
    EXPECT_EQ(form->BlankBoardGUID, "");
    EXPECT_FALSE(NextEnabled(*form));
    // The store's answer is prepared before the click that asks for it. The form then keeps the
    // revision's GUID but shows the item id that belongs to it.
    Store.SetChoice("REV-ITEM-A");
    form->findChild<TXPBitBtn*>("Button_BlankChoose")->click();
    EXPECT_EQ(form->BlankBoardGUID, "REV-ITEM-A");
    EXPECT_EQ(form->findChild<QComboBox*>("ComboBox_BlankItemId")->currentText(), "ITEM-A-1");
    EXPECT_TRUE(NextEnabled(*form));
    SaveScreenshot(*form, "release-distribution-method");

    // Signed out: the panel goes; a notification of another code changes nothing.
    Signed->Portal->SignedIn = false;
    // The portal already says signed out, yet the panel stays: the form does not look at the state
    // for this code. Code 1 below makes it do so.
    Signed->Notify(3);
    EXPECT_FALSE(form->LedgerkeepPanel()->isHidden());
    Signed->Notify(1);
    EXPECT_TRUE(form->LedgerkeepPanel()->isHidden());
    EXPECT_FALSE(NextEnabled(*form));

    // An upload destination needs no sign-in.
    form->DestinationList()->setCurrentText("FTP");
    // The form is still signed out here, so Next is enabled by the change of destination alone.
    EXPECT_TRUE(form->UploadDistributor());
    EXPECT_TRUE(NextEnabled(*form));
}

// Walks the pages from the first to the last, leaves one sheet out, lets the first commit fail,
// goes back and forth and then completes. The store's list of commits proves what was sent and how
// often.
TEST_F(DistributionWizard, EachPhaseRunsOnceAndARefusedCommitKeepsThePage) {
    ASSERT_TRUE(Manager);
    FullRelease();
    // Opened on the first page, unlike most of the other tests, so the page that picks what to
    // distribute is passed through as well.
    auto form = Open();
    TXPWizard& pages = *form->Wizard();
    EXPECT_EQ(pages.CaptionText(), "What to distribute");
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Method);
    Answer(*form);
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Sources);
    EXPECT_EQ(form->SourcesGrid()->TopCount(), 3) << "sources, assembly and fabrication groups";
    SaveScreenshot(*form, "release-distribution-sources");
    // A press on a sheet's tick leaves it out of what is sent.
    TXPTreeList& grid = *form->SourcesGrid();
    // Found by its caption, so the test does not depend on the order of the three groups.
    TdxTreeListNode* sources = nullptr;
    for (int i = 0; i < grid.TopCount(); ++i)
        if (grid.Values(grid.TopNodes(i), 0) == "Source Documents") sources = grid.TopNodes(i);
    ASSERT_NE(sources, nullptr);
    // Two levels below the group is the sheet whose children are searched; B.SchDoc is one of
    // them.
    TdxTreeListNode* top = grid.Child(grid.Child(sources, 0), 0);
    TdxTreeListNode* b = nullptr;
    for (int i = 0; i < grid.ChildCount(top); ++i)
        if (grid.Values(grid.Child(top, i), 0) == "B.SchDoc") b = grid.Child(top, i);
    ASSERT_NE(b, nullptr);
    const QModelIndex index = grid.IndexOf(b, 0);
    // The click goes to a point in the viewport, so the row has to be scrolled into view before
    // its tick's rectangle is taken.
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      TReleaseDistributorWizardForm::TickRect(grid, index).center());
    // The sheet itself is unticked, and its parent turns grey because it now has a child that is
    // left out.
    EXPECT_EQ(NodeTick(b), eTick_Unticked);
    EXPECT_EQ(NodeTick(top), eTick_Grey);
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom);
    EXPECT_EQ(form->BomGrid()->TopCount(), 3);

    // Empties the record, so that index 0 below is the first commit made from the BOM page.
    Store.ForgetCommits();
    // First attempt: the source commit refused; the page stays, with the reason.
    {
        testing_support::DialogAnswers answers(mrOk);
        // Refuses one commit. The source commit comes first and uses this up, so the later attempt
        // goes through.
        Store.FailCommits(1);
        pages.GoNext();
        EXPECT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom);
        // A single message: after the refused source commit the second phase is not tried, or it
        // would add a commit or a message of its own.
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains("Importing Source Documents"))
            << answers.Asked[0].Msg.toStdString();
        // Both buttons must work again after the failure, otherwise the user could neither retry
        // nor change anything.
        EXPECT_TRUE(pages.Button(wbNext)->isEnabled());
        EXPECT_TRUE(pages.Button(wbBack)->isEnabled());
        EXPECT_FALSE(form->SourcePhaseDone);
    }
    // Back and forth collects again and sends nothing.
    {
        // The refused commit is already in the record, so this compares with the count before the
        // moves and not with zero.
        const int before = Store.Commits().size();
        pages.GoBack();
        pages.GoNext();
        ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom);
        EXPECT_EQ(Store.Commits().size(), before) << "collecting sends nothing";
    }
    // This is 1, the refused commit. The successful run adds two, so the record holds three: 0 the
    // refused one, 1 the sources, 2 the bill of materials. The size is asserted because these
    // indexes are read next.
    const int failedBefore = Store.Commits().size();
    pages.GoNext();
    EXPECT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Complete);
    EXPECT_TRUE(form->SourcePhaseDone);
    EXPECT_TRUE(form->BomPhaseDone);
    const QStringList commits = Store.Commits();
    ASSERT_EQ(commits.size(), failedBefore + 2);
    EXPECT_TRUE(commits[0].endsWith("\nfailed"));
    EXPECT_TRUE(commits[1].startsWith("commit Importing Source Documents"));
    // The tick was cleared before the failure and before going back, so this also shows that
    // collecting again keeps the user's choice.
    EXPECT_FALSE(commits[1].contains("B.SchDoc")) << "left out by its tick";
    EXPECT_TRUE(commits[2].startsWith("commit Importing Bill of Materials"));
    EXPECT_EQ(pages.CaptionText(), "Distribution complete");
    // After the last page the release has been sent, so Finish is the one way out and neither
    // going back nor cancelling is offered.
    EXPECT_TRUE(pages.Button(wbFinish)->isEnabled());
    EXPECT_FALSE(pages.Button(wbCancel)->isEnabled());
    EXPECT_FALSE(pages.Button(wbBack)->isEnabled());
    EXPECT_FALSE(pages.Button(wbNext)->isEnabled());
}

// The phases are remembered separately. When the second one fails, the next attempt must not send
// the sources again.
TEST_F(DistributionWizard, AFailedSecondPhaseRetriesOnlyItself) {
    ASSERT_TRUE(Manager);
    FullRelease();
    auto form = Open(true);
    Answer(*form);
    TXPWizard& pages = *form->Wizard();
    // From the method page over the sources to the bill of materials, with nothing unticked.
    pages.GoNext();
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom);
    Store.ForgetCommits();
    // The blank board's category is not there any more: the second phase fails.
    form->BlankBoardGUID = "CAT-GONE";
    {
        // The answers last just for the failing attempt, whose message they close.
        testing_support::DialogAnswers answers(mrOk);
        pages.GoNext();
        EXPECT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith("The blank board is neither"));
    }
    // This pair of flags is the state the retry starts from: the first phase is skipped because it
    // is marked done.
    EXPECT_TRUE(form->SourcePhaseDone);
    EXPECT_FALSE(form->BomPhaseDone);
    // The form's field is set directly, with no trip back to the method page, so nothing is
    // collected anew between the attempts.
    form->BlankBoardGUID = "CAT-BLANKS";
    pages.GoNext();
    EXPECT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Complete);
    const QStringList commits = Store.Commits();
    // One commit from the failed attempt and one from the retry. A repeated source phase would
    // make it three, and the missing category is noticed before anything is committed for the
    // second phase.
    ASSERT_EQ(commits.size(), 2) << "the sources once, then the BOM";
    EXPECT_TRUE(commits[0].startsWith("commit Importing Source Documents"));
    EXPECT_TRUE(commits[1].startsWith("commit Importing Bill of Materials"));
}

// A page with nothing on it to review is passed over. From the method page one step leads to the
// next page that has items, or through both phases to the last page if none has.
TEST_F(DistributionWizard, AReleaseWithoutItemsSkipsTheReviewPages) {
    ASSERT_TRUE(Manager);
    struct TCase {
        const char* Name;
        std::vector<std::pair<QString, QStringList>> Entries;
        int Reached;
    } cases[] = {
        {"nothing to review: straight to distributing",
         {{"Release", {}}, {"Output Job", {"Out/Job.log"}}},
         TReleaseDistributorWizardForm::ePage_Complete},
        {"only a bill of materials",
         {{"BOM", {"Out/BOM/Board.csv"}}},
         TReleaseDistributorWizardForm::ePage_Bom},
    };
    // Written once for both cases; it takes part only when a case lists it in a BOM entry.
    BomFile("Out/BOM/Board.csv", "R1,RES-10K,Resistor\n");
    for (const TCase& c : cases) {
        // The entries are rebuilt before the form is opened, since the form receives them in its
        // constructor.
        EntryList.clear();
        for (const auto& [type, files] : c.Entries)
            Entry(type, files);
        Store.ForgetCommits();
        auto form = Open(true);
        Answer(*form);
        form->Wizard()->GoNext();
        // In the first case one step goes from the method page past the sources and the BOM to the
        // end. In the second the sources page is skipped and the wizard stops at the BOM, with
        // nothing sent yet.
        EXPECT_EQ(form->Wizard()->CurrentPage(), c.Reached) << c.Name;
        if (c.Reached == TReleaseDistributorWizardForm::ePage_Complete) {
            EXPECT_TRUE(Store.Commits().isEmpty()) << "nothing to send, nothing committed";
        }
    }
}

// Cancel stores the settings as well, whatever page it is pressed on. The first form is gone
// before the second opens, so the values can come only from the store.
TEST_F(DistributionWizard, CancelOnTheFirstPageWritesTheSettingsReadBackByTheNextWizard) {
    {
        auto form = Open();
        // One value of each sort is changed: a tick, a text and the destination.
        form->findChild<QCheckBox*>("CheckBox_BillOfMaterials")->setChecked(false);
        form->findChild<QLineEdit*>("Edit_FTPServerName")->setText("ftp.example.test");
        form->DestinationList()->setCurrentText("WebDAV");
        form->Wizard()->Button(wbCancel)->click();
        EXPECT_EQ(form->result(), mrCancel);
    }
    auto again = Open();
    EXPECT_FALSE(again->findChild<QCheckBox*>("CheckBox_BillOfMaterials")->isChecked());
    // A box that was not touched stays ticked, so the ticks are stored one by one and not as a
    // whole.
    EXPECT_TRUE(again->findChild<QCheckBox*>("CheckBox_SourceDocuments")->isChecked());
    EXPECT_EQ(again->findChild<QLineEdit*>("Edit_FTPServerName")->text(), "ftp.example.test");
    EXPECT_EQ(again->DestinationList()->currentText(), "WebDAV");
    // Shows that the search finds a value that was stored. Without this the empty result for the
    // password below could also mean that the wrong folder was searched.
    EXPECT_FALSE(SettingsFilesHolding("ftp.example.test").isEmpty());
    // Without a keyring a protected value is not remembered, never written out, and the
    // user is told.
    if (SecretStore::Available()) GTEST_SKIP() << "a keyring answers here";
    // Needs the form that is still open, whose Cancel now has a protected value to store and no
    // keyring to put it in.
    again->findChild<QLineEdit*>("Edit_FTPPassword")->setText("Ftp-Pass-Unkept");
    testing_support::DialogAnswers answers(mrOk);
    again->Wizard()->Button(wbCancel)->click();
    // One message for the one protected value that was typed in; the empty ones are not reported.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.contains("FTPPassword is not remembered"))
        << answers.Asked[0].Msg.toStdString();
    EXPECT_TRUE(SettingsFilesHolding("Ftp-Pass-Unkept").isEmpty());
}

// Covers both ways into the keyring: two values typed in by the user, and one that an older
// settings file held in clear and that nobody edits here.
TEST_F(DistributionWizard, ProtectedValuesLiveInTheKeyringAndAClearOneMovesThere) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QStringLiteral("libsecret-1.so.0"));
    // Declared before the forms, so it is there while both wizards store and look up their values.
    testing_support::TPrivateKeyring keyring;
    if (!keyring.Reason.isEmpty()) GTEST_SKIP() << keyring.Reason.toStdString();
    // An older file's password in clear.
    {
        // The block releases the writer before the wizard opens and reads the same section.
        const InterfacePtr<IOptionsWriter> writer = Signed->Options->GetOptionsWriter("Atlasdesk");
        writer->WriteString("ReleaseDistributorWizard", "WebDAVPassword", "Dav-Clear-Pass-5");
    }
    {
        auto form = Open();
        // The clear value is still accepted when it is read; it moves when the settings are next
        // stored.
        EXPECT_EQ(form->findChild<QLineEdit*>("Edit_WebDAVPassword")->text(), "Dav-Clear-Pass-5");
        form->findChild<QLineEdit*>("Edit_AmazonS3SecretKey")->setText("S3-Secret-Key-31");
        form->findChild<QLineEdit*>("Edit_FTPPassword")->setText("Ftp-Pass-77");
        testing_support::DialogAnswers answers(mrOk);
        form->Wizard()->Button(wbCancel)->click();
        EXPECT_TRUE(answers.Asked.empty()) << "every value kept";
    }
    // The third value was in a settings file at the start of the test, so its absence shows that
    // the clear copy was removed and not just that a new one was added.
    for (const char* secret : {"S3-Secret-Key-31", "Ftp-Pass-77", "Dav-Clear-Pass-5"})
        EXPECT_TRUE(SettingsFilesHolding(secret).isEmpty()) << secret;
    // Asks the keyring directly, under the option's own name. A missing entry becomes an empty
    // text and fails the comparison.
    EXPECT_EQ(SecretStore::Lookup(cDistributorSecretService, "FTPPassword").value_or(""), "Ftp-Pass-77");
    auto again = Open();
    EXPECT_EQ(again->findChild<QLineEdit*>("Edit_AmazonS3SecretKey")->text(), "S3-Secret-Key-31");
    EXPECT_EQ(again->findChild<QLineEdit*>("Edit_FTPPassword")->text(), "Ftp-Pass-77");
    EXPECT_EQ(again->findChild<QLineEdit*>("Edit_WebDAVPassword")->text(), "Dav-Clear-Pass-5");
    // The value read back is filled into the edit but shown masked.
    EXPECT_EQ(again->findChild<QLineEdit*>("Edit_WebDAVPassword")->echoMode(), QLineEdit::Password);
}

// The FTP destination typed in on the method page, and everything ticked as it comes.
void AnswerFtp(TReleaseDistributorWizardForm& Form, const testing_support::TLocalFtpServer& Server,
               const QString& Password) {
    // The edits keep the server's real name and user, so the password passed in decides whether
    // the login succeeds.
    Form.DestinationList()->setCurrentText("FTP");
    Form.findChild<QLineEdit*>("Edit_FTPServerName")->setText(Server.ServerName());
    Form.findChild<QLineEdit*>("Edit_FTPUserName")->setText(Server.UserName);
    Form.findChild<QLineEdit*>("Edit_FTPPassword")->setText(Password);
    Form.findChild<QLineEdit*>("Edit_FTPOutputDirectory")->setText("releases");
}

// Runs the whole wizard against a real FTP server: a refused login first, then the same form with
// the right password, down to the texts of the last page.
TEST_F(DistributionWizard, TheFtpDestinationReceivesTheReleaseAndARefusedLoginKeepsThePage) {
    testing_support::TLocalFtpServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    FullRelease();
    // The outputs need content before the form is opened, so that the received bytes can be
    // compared. The BOM entry is left out because its rows are parsed.
    for (const auto& entry : EntryList)
        if (entry->FType != "BOM")
            for (const QString& path : entry->FGeneratedDocuments)
                testing_support::WriteFile(path, "bytes of " + QFileInfo(path).fileName().toUtf8());
    auto form = Open(true);
    AnswerFtp(*form, server, "wrong");
    TXPWizard& pages = *form->Wizard();
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Sources);
    EXPECT_EQ(form->SourcesGrid()->TopCount(), 3);
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom);
    {
        testing_support::DialogAnswers answers(mrOk);
        pages.GoNext();
        // Collecting and reviewing need no connection, so the wrong password is noticed only when
        // the first phase starts to send.
        EXPECT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Bom) << "the page is kept";
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith("Unable to connect to server: "))
            << answers.Asked[0].Msg.toStdString();
        EXPECT_TRUE(pages.Button(wbNext)->isEnabled());
        EXPECT_FALSE(form->SourcePhaseDone);
    }
    // The refused attempt must not even have created the project's folder on the server.
    EXPECT_FALSE(QFileInfo::exists(server.Root + "/releases/Board"));
    // The password mended on the method page, the same release again.
    pages.GoBack();
    // Two steps, over the sources page to the method page, where the password can be changed.
    pages.GoBack();
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Method);
    form->findChild<QLineEdit*>("Edit_FTPPassword")->setText(server.Password_);
    pages.GoNext();
    pages.GoNext();
    // The progress below the pages while the files go, seen once the first has arrived (the
    // wizard looks at the count between its repaints, so on a busy machine it may see two at once).
    ASSERT_TRUE(form->UploadDistributor());
    // The wizard's own handler is kept and called from the new one, so the label goes on being
    // updated as it is without the test.
    const auto showProgress = form->UploadDistributor()->OnProgress;
    QString progress;
    form->UploadDistributor()->OnProgress = [&](int32_t Done, int32_t Count, const QString& Name) {
        // Called first, because the label read below is filled by this handler.
        showProgress(Done, Count, Name);
        // Reports before the first finished file are passed over, and after one text has been
        // caught the later ones are ignored, so progress holds a single text from the first phase.
        if (Done < 1 || !progress.isEmpty()) return;
        progress = form->findChild<QLabel*>("Label_Progress")->text();
        SaveScreenshot(*form, "release-distribution-ftp-progress");
    };
    {
        testing_support::DialogAnswers answers(mrOk);
        pages.GoNext();
        // The text after << is evaluated only when the check fails, and then there is a first
        // question to read.
        EXPECT_TRUE(answers.Asked.empty()) << answers.Asked[0].Msg.toStdString();
    }
    ASSERT_EQ(pages.CurrentPage(), TReleaseDistributorWizardForm::ePage_Complete);
    EXPECT_TRUE(form->SourcePhaseDone && form->BomPhaseDone);
    // No named release was added to the entries, so the release's folder is "Working" here.
    const QString folder = server.Root + "/releases/Board/Working/";
    EXPECT_EQ(testing_support::ReadFile(folder + "Source/Sub/Deep/C.SchDoc"),
              testing_support::ReadFile(Folder + "/Board/Sub/Deep/C.SchDoc"));
    EXPECT_EQ(testing_support::ReadFile(folder + "Fabrication/Board.GTL"), "bytes of Board.GTL");
    EXPECT_TRUE(
        testing_support::ReadFile(folder + "BOM/Bill of Materials.csv").contains("C1,CAP-100N,Capacitor"));
    // Seven sources, three assembly files, one bill of materials and two fabrication files make
    // 13.
    EXPECT_EQ(form->SentList()->count(), 13);
    EXPECT_EQ(
        form->findChild<QLabel*>("Label_Sent")->text(),
        QStringLiteral("13 files were sent to ftp://%1/releases/Board/Working/").arg(server.ServerName()));
    // The first phase sends the sources and the assembly files, 7 + 3 = 10, so the count shown is
    // that of the phase and not the 13 of the release. The number done is left open, as the
    // comment above the handler explains.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Sending \\S.* \\((\\d+) of 10\\)$")).match(progress).hasMatch())
        << "the first phase's files: " << progress.toStdString();
    EXPECT_TRUE(form->findChild<QWidget*>("Panel_Progress")->isHidden());
    SaveScreenshot(*form, "release-distribution-ftp");
    // Without a keyring here the password is not remembered, and the user is told.
    testing_support::DialogAnswers unkept(mrOk);
    // The number of messages is not checked, since it depends on whether a keyring answers on this
    // machine.
    form->Wizard()->Button(wbFinish)->click();
    EXPECT_EQ(form->result(), mrOk);
}

// Each button must report on what the edits hold at that moment, without leaving the method page
// and without storing anything first.
TEST_F(DistributionWizard, TestConnectionTellsTheOutcomeWithTheEditsValues) {
    testing_support::TLocalFtpServer ftp;
    ASSERT_TRUE(ftp.Running());
    testing_support::TLocalWebDavServer dav;
    ASSERT_TRUE(dav.Running());
    testing_support::InstallLoftcasterModule();
    testing_support::TLocalStorageServer storage("AKID", "the-secret");
    // Set before the first click on the storage's test, so that the request goes to the local
    // server.
    SetStorageEndpoint(storage.Endpoint());
    // Edits lists just what changes from the case before. The form is shared, so the second case
    // keeps the first one's server and user and fails on the password alone; the third empties the
    // server name. Reordering the cases would change what they test.
    struct TCase {
        const char* Destination;
        std::vector<std::pair<const char*, QString>> Edits;
        const char* Button;
        const char* Outcome;
    } cases[] = {
        {"FTP",
         {{"Edit_FTPServerName", ftp.ServerName()},
          {"Edit_FTPUserName", ftp.UserName},
          {"Edit_FTPPassword", "secret"}},
         "Button_FTPTest",
         "succeeded"},
        {"FTP", {{"Edit_FTPPassword", "wrong"}}, "Button_FTPTest", "failed: "},
        {"FTP", {{"Edit_FTPServerName", ""}}, "Button_FTPTest", "failed: No server name is set"},
        {"WebDAV",
         {{"Edit_WebDAVURL", dav.Url("/")},
          {"Edit_WebDAVUserName", "publisher"},
          {"Edit_WebDAVPassword", "secret"}},
         "Button_WebDAVTest",
         "succeeded"},
        {"WebDAV", {{"Edit_WebDAVPassword", "wrong"}}, "Button_WebDAVTest", "failed: The server refused"},
        {"Amazon S3",
         {{"Edit_AmazonS3AccessKey", "AKID"},
          {"Edit_AmazonS3SecretKey", "the-secret"},
          {"Edit_AmazonS3Bucket", "bucket"}},
         "Button_AmazonS3Test",
         "succeeded"},
        {"Amazon S3", {{"Edit_AmazonS3SecretKey", "wrong"}}, "Button_AmazonS3Test", "failed: "},
    };
    // One form for the whole table, which is what lets the values carry over from case to case.
    auto form = Open(true);
    for (const TCase& c : cases) {
        form->DestinationList()->setCurrentText(c.Destination);
        for (const auto& [edit, value] : c.Edits)
            form->findChild<QLineEdit*>(QLatin1String(edit))->setText(value);
        // New for each case, so that exactly one message is expected each time, be it success or
        // failure.
        testing_support::DialogAnswers answers(mrOk);
        form->findChild<TXPBitBtn*>(QLatin1String(c.Button))->click();
        ASSERT_EQ(answers.Asked.size(), 1u) << c.Destination << " " << c.Outcome;
        // The opening is the same for both outcomes; the case's own text then tells them apart
        // and, for some failures, checks the reason too.
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith("The connection to "))
            << answers.Asked[0].Msg.toStdString();
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QLatin1String(c.Outcome)))
            << answers.Asked[0].Msg.toStdString();
    }
    // One of the storage cases succeeds, so this also covers anything its test may have written
    // and had to remove again.
    EXPECT_TRUE(storage.ObjectsCopy().empty()) << "the storage's test leaves nothing behind";
}

} // namespace release_testing
