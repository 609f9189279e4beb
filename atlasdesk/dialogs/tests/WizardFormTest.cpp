// The wizard framework: the buttons' states page by page, answers kept when going back and
// forth and from one run to the next, a key added twice refused, and the generator running
// only after "&Finish".
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/WizardForm.h"
#include "rtl/binding/Rt_Dialogs.h"

using namespace atlasdesk;

namespace {

// A page with one text; it can go on when the text is not empty.
class TTextPage : public TPersistentPage {
public:
    // Every change of the text makes the wizard refresh itself, which is how its title and buttons
    // follow the typing. The page can exist without a wizard, hence the check before the call.
    TTextPage() {
        setWindowTitle(QStringLiteral("Text"));
        Edit = new QLineEdit(this);
        Edit->setObjectName(QStringLiteral("Edit"));
        (new QVBoxLayout(this))->addWidget(Edit);
        connect(Edit, &QLineEdit::textChanged, this, [this] {
            if (Wizard()) Wizard()->UpdateCaption();
        });
    }
    // Puts key and text into the title, so a stale caption is noticed: page 000 with "one" reads
    // "Text 000 [one]".
    QString GetCaption() override { return windowTitle() + u' ' + Key() + u" ["_qs + Edit->text() + u']'; }
    bool CanGoNext() override { return !Edit->text().isEmpty(); }
    // Each page reads and writes a section named after its key, such as Page000. Two pages of the
    // same class therefore do not overwrite each other, and a missing entry gives an empty text.
    void LoadFromIni(TMemIniFile& Ini) override {
        Edit->setText(Ini.ReadString(u"Page"_qs + Key(), u"Text"_qs, {}));
    }
    void SaveToIni(TMemIniFile& Ini) override {
        Ini.WriteString(u"Page"_qs + Key(), u"Text"_qs, Edit->text());
    }
    QLineEdit* Edit;
};

class TTwoPageWizard : public TPersistentWizard {
public:
    TTwoPageWizard()
        : TPersistentWizard(QStringLiteral("TTwoPageWizard")) {}
    // The gap between the keys leaves room for a test to insert "002" between the two pages.
    void RegisterPages() override {
        AddPage(QStringLiteral("000"), [] { return new TTextPage; });
        AddPage(QStringLiteral("004"), [] { return new TTextPage; });
    }
};

// Reads the answers from the stored settings rather than from the pages, so it also shows that
// they were saved before generation. Texts stays empty as long as Generate is not called.
class TRecordingGenerator : public TPersistentGenerator {
public:
    bool Generate() override {
        Texts << Ini().ReadString(u"Page000"_qs, u"Text"_qs, {})
              << Ini().ReadString(u"Page004"_qs, u"Text"_qs, {});
        return true;
    }
    QStringList Texts;
};

class WizardFramework : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder belongs to the fixture object, which is new for each test. Two runs
        // within one test share their stored answers, while separate tests do not.
        ASSERT_TRUE(Settings.isValid());
        qputenv("RACKMERE_SETTINGS_ROOT", Settings.path().toUtf8());
    }
    void TearDown() override {
        qunsetenv("RACKMERE_SETTINGS_ROOT");
        SetModalFormHook(nullptr);
    }
    // Gives null when there is no current page or it is of another class.
    static TTextPage* Page(TWizardForm& Wizard) { return dynamic_cast<TTextPage*>(Wizard.CurrentPage()); }
    // Runs the wizard with the hook answering it; the result is the wizard's own.
    bool Run(TGenerator* Generator, const std::function<void(TWizardForm&)>& User) {
        // The result comes from the buttons that User clicks, not from a fixed answer. The earlier
        // hook goes back before Run returns, so runs can follow one another.
        TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            auto& wizard = dynamic_cast<TWizardForm&>(Form);
            User(wizard);
            return wizard.result();
        });
        // The wizard is built anew for each run, so answers seen again in a second run come from
        // the settings and not from surviving pages.
        const bool ok = ExecuteWizard([] { return new TTwoPageWizard; }, Generator);
        SetModalFormHook(previous);
        return ok;
    }
    QTemporaryDir Settings;
};

struct TButtons {
    bool BackEnabled;
    QString Next;
    bool NextEnabled;
};

// Checks all three states together, since the caption of the button changes along with its
// availability; Where names the step that failed.
void ExpectButtons(TWizardForm& Wizard, const TButtons& Expected, const char* Where) {
    EXPECT_EQ(Wizard.Button_Back->isEnabled(), Expected.BackEnabled) << Where;
    EXPECT_EQ(Wizard.Button_Next->text(), Expected.Next) << Where;
    EXPECT_EQ(Wizard.Button_Next->isEnabled(), Expected.NextEnabled) << Where;
}

} // namespace

TEST_F(WizardFramework, ButtonsFollowThePageAndItsAnswer) {
    TRecordingGenerator generator;
    const bool ok = Run(&generator, [](TWizardForm& Wizard) {
        EXPECT_EQ(Wizard.CurrentPageIndex(), 0);
        // Row: where, page text, expected buttons.
        ExpectButtons(Wizard, {false, u"&Next>"_qs, false}, "first page, empty");
        Page(Wizard)->Edit->setText(u"one"_qs);
        ExpectButtons(Wizard, {false, u"&Next>"_qs, true}, "first page, answered");
        EXPECT_EQ(Wizard.Label_Title->text(), u"Text 000 [one]"_qs);
        Wizard.Button_Next->click();
        EXPECT_EQ(Wizard.CurrentPageKey(), u"004"_qs);
        // On the last page the button still reads "&Next>" while the text is empty, and turns into
        // "&Finish" only once the page is answered.
        ExpectButtons(Wizard, {true, u"&Next>"_qs, false}, "last page, empty");
        Page(Wizard)->Edit->setText(u"two"_qs);
        ExpectButtons(Wizard, {true, u"&Finish"_qs, true}, "last page, answered");
        // Back and forth: each page shows what it was left with.
        Wizard.Button_Back->click();
        EXPECT_EQ(Page(Wizard)->Edit->text(), u"one"_qs);
        Wizard.Button_Next->click();
        EXPECT_EQ(Page(Wizard)->Edit->text(), u"two"_qs);
        // The same button, now on its last page, finishes the wizard and lets the generator run.
        Wizard.Button_Next->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(generator.Texts, QStringList({u"one"_qs, u"two"_qs}));

    // The next run starts from these answers; cancelling generates nothing.
    TRecordingGenerator second;
    EXPECT_FALSE(Run(&second, [](TWizardForm& Wizard) {
        // Both pages open with the texts of the finished run. The cancel then makes Run return
        // false, and the second generator records nothing.
        EXPECT_EQ(Page(Wizard)->Edit->text(), u"one"_qs);
        Wizard.Button_Next->click();
        EXPECT_EQ(Page(Wizard)->Edit->text(), u"two"_qs);
        Wizard.Button_Cancel->click();
    }));
    EXPECT_TRUE(second.Texts.isEmpty());
}

TEST_F(WizardFramework, PagesAreKeyedAndAKeyAddedTwiceIsRefused) {
    TTwoPageWizard wizard;
    wizard.RegisterPages();
    EXPECT_THROW(wizard.AddPage(u"004"_qs, [] { return new TTextPage; }), std::invalid_argument);
    // Added last but listed between the others: pages are ordered by key and not by the order of
    // adding.
    wizard.AddPage(WizardPageKey(2), [] { return new TTextPage; });
    EXPECT_EQ(wizard.PageKeys(), QStringList({u"000"_qs, u"002"_qs, u"004"_qs}));
    wizard.RemovePage(u"004"_qs);
    // Removing a key that no page has is allowed and leaves the list as it was.
    wizard.RemovePage(u"999"_qs);
    EXPECT_EQ(wizard.PageKeys(), QStringList({u"000"_qs, u"002"_qs}));
    // Registering pages does not open one, so the index stays at -1 and both buttons are disabled
    // until the wizard runs.
    EXPECT_EQ(wizard.CurrentPageIndex(), -1);
    ExpectButtons(wizard, {false, u"&Next>"_qs, false}, "no page yet");
    // A wizard without pages does nothing on "&Next>".
    TWizardForm empty;
    empty.NextClick();
    EXPECT_EQ(empty.CurrentPageIndex(), -1);
    EXPECT_EQ(empty.result(), 0);
}

TEST(WizardGenerator, AFolderThatCannotBeMadeIsNamedWithTheReason) {
    QTemporaryDir dir;
    // An ordinary file stands where a folder is needed, so creating "file/sub" fails whatever
    // rights the account running the test has.
    QFile blocker(dir.filePath(u"file"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList shown;
    TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Msg;
        return mrOk;
    });
    // Creates the missing parents too and shows no message, which is why just one is expected
    // after both calls.
    EXPECT_TRUE(TWizardGenerator::ForceFolder(dir.filePath(u"a/b/c"_qs)));
    EXPECT_TRUE(QDir(dir.filePath(u"a/b/c"_qs)).exists());
    EXPECT_FALSE(TWizardGenerator::ForceFolder(dir.filePath(u"file/sub"_qs)));
    SetDialogHook(previous);
    ASSERT_EQ(shown.size(), 1);
    // Checks the path with the platform's separator and the start of the reason. The wording of
    // the reason is left open, as it comes from the system.
    EXPECT_TRUE(shown[0].contains(u"file"_qs + QDir::separator() + u"sub\": "_qs)) << shown[0].toStdString();
}
