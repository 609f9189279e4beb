// The account settings and their page: the password only in the keyring (an older
// scrambled value moved there once and erased), "ForceManualLogin", the connection choice,
// https addresses that forget the password when they change, a user name's case change,
// the defaults stored at once; and a round trip through a real keyring on a private
// session bus that the test starts.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "atlasdesk/bom/ExchangeRatesFile.h"
#include "atlasdesk/preferences/AccountSettings.h"
#include "atlasdesk/preferences/Form_VarnoxPortalPreferences.h"
#include "platform/SecretStore.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/util/RT_TextScrambler.h"
#include "testing/ChildProcess.h"
#include "testing/DialogAnswers.h"
#include "testing/PrivateKeyring.h"
#include "testing/QuietClient.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

QString Stored(const QString& Section, const QString& Key) {
    return TOptionsManager().GetOptionsReader("VarnoxPortal", QString())->ReadString(Section, Key, "<none>");
}

// The default for a missing key is -1, which counts as true. A false result therefore proves that
// a false was really written, not merely that the key is absent.
bool StoredFlag(const QString& Key) {
    return TOptionsManager().GetOptionsReader("VarnoxPortal", QString())->ReadBoolean("Account", Key, -1) !=
           0;
}

// Plants a value directly in the options, so a test can start from a state that the account
// settings functions would not write themselves.
void Store(const QString& Section, const QString& Key, const QString& Value) {
    TOptionsManager().GetOptionsWriter("VarnoxPortal")->WriteString(Section, Key, Value);
}

// A portal that reports a session as open and counts the sign-outs, so a test can tell whether
// applying the page ended the session.
class TPortal : public TInterfacedObject<IJKWVarnoxPortalStub> {
public:
    bool LoggedIn() override { return true; }
    bool Logout() override {
        ++Logouts;
        return true;
    }
    int Logouts = 0;
};

class TPortalClient : public testing_support::TQuietClient {
public:
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override { return Portal; }
    // A test may set this to null to play a client whose portal module is absent.
    InterfacePtr<TPortal> Portal{new TPortal};
};

// The form and the options page wrapped round it, as a dialog would use them: SetStateControls
// fills the form from the settings, GetStateControls applies it. Form has to be declared before
// Page, because Page's initialiser uses it.
struct TPage {
    TVarnoxPortalPreferencesForm* Form = new TVarnoxPortalPreferencesForm(nullptr);
    InterfacePtr<IOptionsPage> Page{new TOptionsPage(Form)};
};

// Any file below the settings root that holds Text.
QStringList FilesHolding(const QByteArray& Text) {
    QStringList files;
    // Hidden files are searched too, so a value that leaked into a dot file or a subfolder is also
    // found.
    QDirIterator it(qEnvironmentVariable("RACKMERE_SETTINGS_ROOT"), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Compares raw bytes, so the caller has to pass the text in the encoding it would have on
        // disk.
        if (testing_support::ReadFile(file).contains(Text)) files << file;
    }
    return files;
}

} // namespace

TEST(TextScrambler, RoundTripsAndRefusesWhatItDidNotWrite) {
    for (const QString text : {QString(), QString("secret"), QString("Grüße, 12345 !")}) {
        const QString hex = ScrambleText(text);
        // Two hex digits stand for each UTF-8 byte, not each character: "secret" gives 12 digits,
        // while the 14 characters of "Grüße, 12345 !" take 16 bytes and give 32.
        EXPECT_EQ(hex.size(), text.toUtf8().size() * 2);
        EXPECT_EQ(hex, hex.toUpper());
        EXPECT_EQ(UnscrambleText(hex), text);
    }
    // The same letter twice must give two different pairs of digits, so the key has to advance
    // with the position.
    EXPECT_NE(ScrambleText("aa").left(2), ScrambleText("aa").mid(2, 2)) << "the key runs on";
    // An odd number of digits and characters that are not hex digits both give no value, rather
    // than a partly decoded text.
    EXPECT_FALSE(UnscrambleText("ABC"));
    EXPECT_FALSE(UnscrambleText("ZZ"));
}

// The read itself does the move: after one GetAccountPassword the text has been returned and the
// options hold an empty string. The last check looks for the scrambled form in the whole settings
// folder, so a copy left in another file would fail it too.
TEST(AccountSettings, AnOlderScrambledPasswordIsReadOnceAndErasedFromTheOptions) {
    Store("Account", "Password", ScrambleText("old secret"));
    EXPECT_EQ(GetAccountPassword(), "old secret");
    EXPECT_EQ(Stored("Account", "Password"), "") << "erased from the options";
    EXPECT_TRUE(FilesHolding(ScrambleText("old secret").toLatin1()).isEmpty());
}

TEST(AccountSettings, AddressesMustBeHttpsAndAChangedOneForgetsThePassword) {
    // The cases are a wrong scheme, twice, a missing scheme, and the right scheme with no host
    // after it.
    for (const char* bad : {"http://accounts.example.com", "ftp://x", "accounts.example.com", "https://"})
        EXPECT_THROW(SetAccountServerAddress(0, bad), Exception) << bad;
    // A refused address leaves the setting as it was, here still at its default.
    EXPECT_EQ(GetAccountServerAddress(0), GetDefaultAccountServerAddress(0));
    EXPECT_TRUE(GetDefaultAccountServerAddress(0).startsWith("https://"));
    // Valid indexes run from 0 to 2. Past the end the default is an empty string, while reading
    // the setting itself throws.
    EXPECT_EQ(GetDefaultAccountServerAddress(3), "");
    EXPECT_THROW(GetAccountServerAddress(3), Exception);
    // Turned on first, so that the false read below can only come from the change of address.
    SetRememberPassword(true);
    SetAccountServerAddress(1, "https://accounts.example.com/portal");
    EXPECT_EQ(GetAccountServerAddress(1), "https://accounts.example.com/portal");
    EXPECT_FALSE(StoredFlag("RememberPassword")) << "the password is forgotten";
}

// Loads the page from options planted by hand, applies it unchanged, then switches to no
// connection and applies again.
TEST(AccountSettingsPage, ForcedManualLoginConnectTemporarilyAndAnEmptyPassword) {
    // Both flags are set to show which one wins: forced manual login leaves the sign-in check box
    // clear although SigninAtStartup is stored as true.
    TOptionsManager().GetOptionsWriter("VarnoxPortal")->WriteBoolean("Account", "ForceManualLogin", -1);
    TOptionsManager().GetOptionsWriter("VarnoxPortal")->WriteBoolean("Account", "SigninAtStartup", -1);
    // The stored word is in lower case and names a choice that the page shows as plain Connect.
    // Applying the page then writes the choice back as "Connect".
    Store("General", "ConnectWithVarnox", "connecttemporarily");
    TPage page;
    page.Page->SetStateControls();
    EXPECT_EQ(page.Form->Edit_Password->text(), "");
    EXPECT_FALSE(page.Form->CheckBox_SigninAtStartup->Checked());
    EXPECT_TRUE(page.Form->RBtn_Connect->Checked());
    EXPECT_TRUE(page.Form->Edit_UserName->isEnabled());
    // Filling the controls must not count as an edit, or the page would appear changed as soon as
    // it is opened.
    EXPECT_FALSE(page.Page->GetModified());
    page.Page->GetStateControls();
    EXPECT_EQ(Stored("General", "ConnectWithVarnox"), "Connect");
    EXPECT_FALSE(StoredFlag("RememberPassword"));
    // Here the key must be absent altogether; an empty string would mean that something had
    // written it.
    EXPECT_EQ(Stored("Account", "Password"), "<none>") << "the options never get a password";

    // The fields follow the radio button at once, before anything is applied.
    page.Form->RBtn_DoNotConnect->SetChecked(true);
    EXPECT_FALSE(page.Form->Edit_UserName->isEnabled());
    EXPECT_FALSE(page.Form->Edit_PortalAddress1->isEnabled());
    page.Page->GetStateControls();
    EXPECT_EQ(GetConnectChoice(), eDoNotConnect);
}

TEST(AccountSettingsPage, OnlyAnotherNameSignsOutAndDefaultsAreStoredAtOnce) {
    InterfacePtr<TPortalClient> client(new TPortalClient);
    SetClient(client.Get());
    SetAccountUserName("Alice");
    {
        // The page lives in its own block so that it is gone before the client it may call is
        // taken away below.
        TPage page;
        page.Page->SetStateControls();
        // Answers message boxes with OK and records them, so the test neither blocks nor misses a
        // question.
        testing_support::DialogAnswers answers(mrOk);
        page.Form->Edit_UserName->setEditText("ALICE");
        EXPECT_TRUE(page.Page->GetModified());
        page.Page->GetStateControls();
        // Names are compared without regard to case when deciding on the sign-out, yet the new
        // spelling is still stored.
        EXPECT_EQ(client->Portal->Logouts, 0) << "a change of case is the same user";
        EXPECT_EQ(GetAccountUserName(), "ALICE");
        page.Form->Edit_UserName->setEditText("Bob");
        page.Page->GetStateControls();
        EXPECT_EQ(client->Portal->Logouts, 1);
        // A single box for both applies: the switch to Bob asked, and the change of case did not.
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, "You will be signed out of your current session.");

        page.Form->Edit_PortalAddress1->setEditText("http://plain.example.com");
        EXPECT_THROW(page.Page->GetStateControls(), std::exception) << "no plain http server";
        // Moves the third address away from its default, so the check after the block can see that
        // SetDefaultState alone put it back. GetStateControls is deliberately not called after it.
        SetAccountServerAddress(2, "https://elsewhere.example.com/portal");
        page.Page->SetDefaultState(); // the dialog is then cancelled: nothing applied
        page.Form->show();
        SaveScreenshot(*page.Form, "prefs-account");
    }
    EXPECT_EQ(GetAccountServerAddress(2), GetDefaultAccountServerAddress(2))
        << "stored by the defaults button";
    SetClient(nullptr);
}

using testing_support::TPrivateKeyring;

TEST(AccountKeyring, ThePasswordRoundTripsThroughTheKeyringAndNeverReachesTheOptions) {
    // The library keeps its first bus for the whole process.
    RUN_IN_CHILD_PROCESS_IF_LOADED(QStringLiteral("libsecret-1.so.0"));
    TPrivateKeyring keyring;
    // Reason holds why the private keyring could not be started. The test is then skipped, since
    // the machine lacks something and the code is not at fault.
    if (!keyring.Reason.isEmpty()) GTEST_SKIP() << keyring.Reason.toStdString();
    const QByteArray secret = "S3cret-Pa55word";
    {
        // The first page is destroyed before the checks, so what they find has to come from
        // storage and not from a live form.
        TPage page;
        page.Page->SetStateControls();
        EXPECT_EQ(page.Form->Label_PasswordNotRemembered->Caption(), "");
        page.Form->Edit_Password->setText(QString::fromLatin1(secret));
        page.Page->GetStateControls();
    }
    EXPECT_EQ(SecretStore::Lookup("Varnox Account", "Password"), QString::fromLatin1(secret));
    EXPECT_TRUE(StoredFlag("RememberPassword"));
    // The password must not be readable in any settings file; the options get only the flag that
    // it is remembered.
    EXPECT_TRUE(FilesHolding(secret).isEmpty()) << FilesHolding(secret).join(", ").toStdString();
    TPage again;
    again.Page->SetStateControls();
    // A new form shows the password, which proves the load path as well as the store path.
    EXPECT_EQ(again.Form->Edit_Password->text(), QString::fromLatin1(secret));
    // Another server does not get the password.
    SetAccountServerAddress(0, "https://other.example.com/portal");
    // The entry is removed, not blanked: Lookup gives nullopt, whereas a stored empty password
    // would give an empty string.
    EXPECT_EQ(SecretStore::Lookup("Varnox Account", "Password"), std::nullopt);
}

TEST(AccountKeyring, WithoutAKeyringThePageSaysThePasswordIsNotRemembered) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QStringLiteral("libsecret-1.so.0"));
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Clearing the address is not enough, as a D-Bus client then falls back to the socket named
    // bus in XDG_RUNTIME_DIR. That variable is pointed at an empty folder too, so the user's real
    // keyring cannot be reached.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", testing_support::MakeTempDir("no-bus").toLocal8Bit());
    {
        TPage page;
        page.Page->SetStateControls();
        // The page gives its notice on loading, before a password has been typed.
        EXPECT_TRUE(page.Form->Label_PasswordNotRemembered->Caption().contains("not remembered"));
        page.Form->Edit_Password->setText("typed");
        testing_support::DialogAnswers answers(mrOk);
        page.Page->GetStateControls();
        // Applying a typed password without a keyring tells the user once, stores the remember
        // flag as false and leaves the password in no settings file.
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains("not remembered"));
        EXPECT_FALSE(StoredFlag("RememberPassword"));
        EXPECT_TRUE(FilesHolding("typed").isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    // Restored only if it had a value, so a variable that was unset does not come back as an empty
    // one.
    if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

// The exchange rates file of the page: stored as typed, and a file that cannot be used is
// said at once.
TEST(AccountSettingsPage, TheExchangeRatesFileIsStoredAndABadOneSaidAtOnce) {
    const QString folder = testing_support::MakeTempDir();
    // The rate is the word "one" and not a number, so the message must name this file and its
    // first line.
    const QString bad =
        testing_support::WriteFile(folder + QStringLiteral("/rates.csv"), "EUR,one,2026-12-01\n");
    TPage page;
    page.Page->SetStateControls();
    EXPECT_EQ(page.Form->Edit_ExchangeRatesFile->text(), "");
    page.Form->Edit_ExchangeRatesFile->SetText(bad);
    {
        testing_support::DialogAnswers boxes(mrOk);
        page.Page->GetStateControls();
        QStringList said;
        for (const TDialogRequest& box : boxes.Asked)
            said << box.Msg;
        // All messages are joined before the search, because boxes about other matters may come up
        // in the same apply.
        EXPECT_TRUE(said.join(u'\n').contains(bad + QStringLiteral(", line 1")))
            << said.join(u'\n').toStdString();
    }
    EXPECT_EQ(GetExchangeRatesFile(), bad) << "kept as typed";
    const QString good = testing_support::WriteFile(folder + QStringLiteral("/good.xml"),
                                                    "<ExchangeRates><Rate Currency=\"EUR\" Rate=\"1\" "
                                                    "Date=\"2026-12-01\"/></ExchangeRates>");
    // A second page proves that the path was read back from the settings, even though the file was
    // unusable.
    TPage again;
    again.Page->SetStateControls();
    EXPECT_EQ(again.Form->Edit_ExchangeRatesFile->text(), bad);
    again.Form->Edit_ExchangeRatesFile->SetText(good);
    testing_support::DialogAnswers boxes(mrOk);
    again.Page->GetStateControls();
    // Other boxes may still appear, so the check is only that none of them names the good file.
    for (const TDialogRequest& box : boxes.Asked)
        EXPECT_FALSE(box.Msg.contains(good)) << box.Msg.toStdString();
    EXPECT_EQ(GetExchangeRatesFile(), good);
}

// Without the portal's module the page says that nothing of it reaches the portal, and what
// stands in for its rates; with it, nothing is said.
TEST(AccountSettingsPage, WithoutThePortalModuleThePageSaysSo) {
    struct TCase {
        bool Portal;
        const char* Said;
    };
    const TCase cases[] = {
        {true, ""},
        {false, "Signing in to the portal needs the module VarnoxPortalCache"},
    };
    // Each case installs its own client and removes it after the page is gone, so nothing carries
    // over to the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Portal ? "with the portal" : "without it");
        InterfacePtr<TPortalClient> client(new TPortalClient);
        if (!c.Portal) client->Portal = nullptr;
        SetClient(client.Get());
        {
            TPage page;
            page.Page->SetStateControls();
            // isVisible is false for a child of a hidden window, so the form must be shown before
            // the label can be checked.
            page.Form->show();
            const QLabel* said = page.Form->Label_PortalAbsent;
            EXPECT_EQ(said->isVisible(), !c.Portal);
            // Compares only as many characters as Said has, so the rest of the sentence may be
            // reworded.
            EXPECT_EQ(said->text().left(qsizetype(qstrlen(c.Said))).toStdString(), c.Said);
            if (!c.Portal) {
                EXPECT_TRUE(said->text().contains(QLatin1String("exchange rates file")));
                SaveScreenshot(*page.Form, "prefs-account-without-portal");
            }
        }
        SetClient(nullptr);
    }
}
