// The compiler options page: the project's stored options shown, changes applied back into
// them, the defaults on demand, and the states by option name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "editors/embedded/CompilerOptionsPage.h"
#include "editors/embedded/EmbeddedBuild.h"
#include "testing/FakeWorkspace.h"

using namespace kitwarden;

namespace {

QString Stored(IOptionsStorage& Storage, const char* Name) {
    return Storage.GetExternalParameterValue(QStringLiteral("CompilerOptions"), QLatin1String(Name),
                                             QStringLiteral("<none>"));
}

} // namespace

// One page goes through load, edit, Apply, access by option name and Defaults in that order; later
// checks depend on what the earlier steps stored.
TEST(CompilerOptionsPage, ShowsAppliesAndResetsTheProjectsOptions) {
    const InterfacePtr<testing_support::TFakeOptionsStorage> storage(
        new testing_support::TFakeOptionsStorage);
    storage->AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Optimization"),
                                  QStringLiteral("s"));
    storage->AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Defines"),
                                  QStringLiteral("LED=3;FAST"));
    // This family has no compiler kind, so FindTool raises before it searches any folder. The
    // label's text therefore does not depend on which compilers the testing machine has.
    const InterfacePtr<TCompilerOptionsPage> page(
        new TCompilerOptionsPage(*storage, QStringLiteral("Borvale 3000")));
    TCompilerOptionsForm& form = page->Page();
    EXPECT_TRUE(form.Label_Compiler->text().startsWith(QLatin1String("No compiler for MRW3000 is available")))
        << form.Label_Compiler->text().toStdString();
    EXPECT_EQ(form.Combo_Optimization->currentData().toString(), "s");
    // Stored lists are joined by ";" alone and shown with "; " between the entries.
    EXPECT_EQ(form.Edit_Defines->text(), "LED=3; FAST");
    // DebugInformation was not put into the storage, so the ticked box shows its default.
    EXPECT_TRUE(form.Check_DebugInformation->isChecked());

    form.Check_DebugInformation->setChecked(false);
    // Untidy on purpose: split at ";" this gives " inc ", " " and " /opt/x ". Apply trims the
    // entries and drops the blank one, which leaves "inc;/opt/x".
    form.Edit_IncludePaths->setText(QStringLiteral(" inc ; ; /opt/x "));
    EXPECT_EQ(Stored(*storage, "DebugInformation"), "<none>") << "nothing is written before Apply";
    EXPECT_TRUE(page->PerformAction(QStringLiteral("Apply")));
    EXPECT_EQ(Stored(*storage, "DebugInformation"), "False");
    EXPECT_EQ(Stored(*storage, "IncludePaths"), "inc;/opt/x");
    EXPECT_EQ(Stored(*storage, "Optimization"), "s");
    // Reading the options back through the build's own reader shows that the page writes a form
    // the build understands, with the two defines as separate entries.
    const TCompilerOptions applied = ReadCompilerOptions(*storage);
    EXPECT_EQ(applied.Defines, (QStringList{"LED=3", "FAST"}));
    EXPECT_FALSE(applied.DebugInformation);

    // The value comes first and the option's name second, while GetOptionState takes the name
    // alone.
    page->SetOptionState(QStringLiteral("3"), QStringLiteral("Optimization"));
    EXPECT_EQ(page->GetOptionState(QStringLiteral("Optimization")), "3");
    EXPECT_EQ(page->GetOptionState(QStringLiteral("DebugInformation")), "False");
    EXPECT_TRUE(page->GetOptionState(QStringLiteral("NoSuchOption")).isEmpty());
    EXPECT_TRUE(page->PerformAction(QStringLiteral("Defaults")));
    EXPECT_EQ(form.Combo_Optimization->currentData().toString(), "2");
    EXPECT_TRUE(form.Edit_Defines->text().isEmpty());
    // The stored "s" dates from Apply. It also shows that SetOptionState's "3" changed the form
    // and not the storage.
    EXPECT_EQ(Stored(*storage, "Optimization"), "s") << "the defaults are shown, not applied";
}

// A bad stored value must not stop the page from opening: the choice falls back to "2", and the
// label quotes the value found so that the user can see what was wrong.
TEST(CompilerOptionsPage, AStoredValueThatIsNoChoiceShowsTheDefaultsAndSaysWhy) {
    const InterfacePtr<testing_support::TFakeOptionsStorage> storage(
        new testing_support::TFakeOptionsStorage);
    storage->AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Optimization"),
                                  QStringLiteral("fast"));
    const InterfacePtr<TCompilerOptionsPage> page(
        new TCompilerOptionsPage(*storage, QStringLiteral("Borvale ARM")));
    EXPECT_EQ(page->Page().Combo_Optimization->currentData().toString(), "2");
    EXPECT_TRUE(page->Page().Label_Compiler->text().contains(QLatin1String("Optimization is \"fast\"")));
}

// An sdcc family's page offers sdcc's own choices, under its own option names.
TEST(CompilerOptionsPage, AnSdccFamilyOffersSdccsChoices) {
    const InterfacePtr<testing_support::TFakeOptionsStorage> storage(
        new testing_support::TFakeOptionsStorage);
    storage->AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Optimization"),
                                  QStringLiteral("s"));
    const InterfacePtr<TCompilerOptionsPage> page(
        new TCompilerOptionsPage(*storage, QStringLiteral("Borvale 8051")));
    // The stored values are shared by both compiler kinds and only their captions differ: "s" is
    // offered here as "For size (--opt-code-size)" and still selected by its data.
    TCompilerOptionsForm& form = page->Page();
    QStringList offered;
    for (int i = 0; i < form.Combo_Optimization->count(); ++i)
        offered << form.Combo_Optimization->itemText(i);
    EXPECT_EQ(offered,
              (QStringList{"Default", "For speed (--opt-code-speed)", "For size (--opt-code-size)"}));
    EXPECT_EQ(form.Combo_Optimization->currentData().toString(), "s");
    EXPECT_EQ(form.Check_DebugInformation->text(), "&Debug information (--debug)");
    EXPECT_FALSE(form.Check_AllWarnings->isEnabled());
    // The choices on the page and the arguments of the build have to agree: "s" becomes
    // --opt-code-size, and debug information, on by default, becomes --debug. No warnings option
    // appears, in line with the disabled box.
    EXPECT_EQ(CompilerOptionArguments(ReadCompilerOptions(*storage), QStringLiteral("/p"), true),
              (QStringList{"--opt-code-size", "--debug"}));
}
