// The connection dialog's values shown and taken (data link files in and out of the
// data-link folder, the emptied file box, the hidden connection page), "Build..." from
// unixODBC's list, and the lookup-error dialog's answers.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "atlasdesk/dblinks/Form_DatabaseLookupError.h"
#include "atlasdesk/dblinks/Form_EditConnection.h"
#include "atlasdesk/dblinks/SupplierColumns.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Drives the connection dialog and the lookup-error dialog without a user, and checks how supplier
// column names and link numbers convert into each other. Settings go into the form through
// ShowValues, the tests edit its widgets directly, and TakeValues returns new settings built from
// the widgets and the previous settings passed to it. The helper here varies the connection string
// alone and keeps the quotes, column type and flags fixed. Where a dialog would wait for a user, a
// DialogAnswers object in scope gives the answer and records what was asked.
TConnectionSettings Settings(const QString& ConnectionString) {
    return {ConnectionString,
            QStringLiteral("["),
            QStringLiteral("]"),
            QStringLiteral("VARCHAR(255)"),
            false,
            true};
}

} // namespace

// Each block builds its own forms, so edits made in one cannot reach the next. The blocks cover a
// link file in the data-link folder, strings that are not in that folder or not recognised as a
// link file, and the form with its connection page hidden.
TEST(DatabaseDialogs, TheConnectionDialogShowsAndTakesItsValues) {
    // mkpath also succeeds when the folder is already there, so the test can run again on the same
    // machine.
    QDir().mkpath(DataLinkFolder());
    testing_support::WriteFile(DataLinkFolder() + QStringLiteral("/Parts.udl"), "[oledb]\n");
    const QString inFolder = QStringLiteral("FILE NAME=") + DataLinkFolder() + QStringLiteral("/Parts.udl");
    {
        TEditConnectionForm form;
        form.ShowValues(Settings(inFolder), false);
        // A file within the data-link folder is shown by its bare name: the "FILE NAME=" prefix
        // and the folder are both taken off.
        EXPECT_EQ(form.DataLinkFile->currentText(), QStringLiteral("Parts.udl"));
        EXPECT_TRUE(form.UseDataLinkFile->isChecked());
        EXPECT_FALSE(form.ConnectionString->isEnabled());
        EXPECT_EQ(form.PageControl->currentWidget(), form.Tab_Advanced);
        // OK without changes writes the same full path back.
        EXPECT_EQ(form.TakeValues(Settings(inFolder)).ConnectionString, inFolder);
        // Emptied, the file box keeps the previous string.
        form.DataLinkFile->setEditText(QString());
        EXPECT_EQ(form.TakeValues(Settings(inFolder)).ConnectionString, inFolder);
        // A bare name gets the prefix and the data-link folder put back. Other.udl was never
        // written, so the name is accepted without the file being there.
        form.DataLinkFile->setEditText(QStringLiteral("Other.udl"));
        EXPECT_EQ(form.TakeValues(Settings(inFolder)).ConnectionString,
                  QStringLiteral("FILE NAME=") + DataLinkFolder() + QStringLiteral("/Other.udl"));
        form.show();
        const QImage shot = SaveScreenshot(form, QStringLiteral("dblink-connection-dialog"));
        // A width above 200 shows that the form was laid out and drawn, not that its picture is
        // right.
        EXPECT_GT(shot.width(), 200);
    }
    {
        // A data link file elsewhere shows its whole path; file name= in lower case is a
        // plain connection string.
        TEditConnectionForm form;
        form.ShowValues(Settings(QStringLiteral("FILE NAME=/elsewhere/x.udl")), false);
        EXPECT_EQ(form.DataLinkFile->currentText(), QStringLiteral("/elsewhere/x.udl"));
        TEditConnectionForm lower;
        lower.ShowValues(Settings(QStringLiteral("file name=/elsewhere/x.udl")), false);
        EXPECT_TRUE(lower.UseConnectionString->isChecked());
        EXPECT_EQ(lower.ConnectionString->text(), QStringLiteral("file name=/elsewhere/x.udl"));
    }
    {
        // Only the SQL options: the connection string comes back unchanged.
        TEditConnectionForm form;
        form.ShowValues(Settings(QStringLiteral("DSN=Parts")), true);
        // With true as the second argument a single page is left, the one with the SQL options.
        EXPECT_EQ(form.PageControl->count(), 1);
        // The box can still be changed from code although its page is hidden. TakeValues must
        // ignore it and return the string of the settings passed in, while the new left quote is
        // taken over.
        form.ConnectionString->setText(QStringLiteral("changed"));
        form.Edit_LeftQuote->setText(QStringLiteral("\""));
        const TConnectionSettings taken = form.TakeValues(Settings(QStringLiteral("DSN=Parts")));
        EXPECT_EQ(taken.ConnectionString, QStringLiteral("DSN=Parts"));
        EXPECT_EQ(taken.LeftQuote, QStringLiteral("\""));
    }
}

TEST(DatabaseDialogs, BuildOffersUnixOdbcsDriversAndTheLookupErrorAnswers) {
    TEditConnectionForm form;
    form.ShowValues(Settings(QStringLiteral("DSN=Old")), false);
    const QStringList choices = OdbcConnectionChoices();
    if (choices.isEmpty()) GTEST_SKIP() << "unixODBC lists no drivers here";
    {
        // The hook lasts as long as this object, hence the block: the next one starts with its own
        // answer and an empty Asked.
        testing_support::DialogAnswers answers(mrOk);
        form.Button_Build->click();
        // The hook answered with what it was offered: the whole list.
        ASSERT_EQ(answers.Asked.size(), 1u);
        // The offered list arrives as one message with a choice per line, in the order
        // OdbcConnectionChoices gives.
        EXPECT_EQ(answers.Asked[0].Msg.split(QLatin1Char('\n')), choices);
        EXPECT_TRUE(choices.front().startsWith(QStringLiteral("Driver={")));
    }
    {
        // The function returns true when the user wants to stop, so Cancel gives true here and OK
        // gives false further down.
        testing_support::DialogAnswers cancel(mrCancel);
        EXPECT_TRUE(
            ShowDatabaseLookupError(QStringLiteral("R1"), QStringLiteral("Select 1"), QStringLiteral("bad")));
        EXPECT_EQ(cancel.Asked.at(0).Caption, QStringLiteral("Error while updating R1"));
    }
    testing_support::DialogAnswers go(mrOk);
    EXPECT_FALSE(
        ShowDatabaseLookupError(QStringLiteral("R1"), QStringLiteral("Select 1"), QStringLiteral("bad")));
    // Built directly instead of through ShowDatabaseLookupError, so that its label can be read and
    // the form shown without waiting for an answer.
    TDatabaseLookupErrorForm lookup(QStringLiteral("R1"),
                                    QStringLiteral("Select * From [Parts] Where x = 'y'"),
                                    QStringLiteral("no such column: x"));
    EXPECT_EQ(lookup.Label1->text(),
              QStringLiteral("There was an error while updating R1. The following SQL statement:"));
    lookup.show();
    SaveScreenshot(lookup, QStringLiteral("dblink-lookup-error"));
}

// Indexes count from 0 and the numbers in the names from 1, so index 2 is "Supplier 3" and back.
// Index -1 stands apart and gives a fixed name without a number.
TEST(SupplierColumns, NamesAndTheLinkNumbersTheyCarry) {
    EXPECT_EQ(SupplierColumnName(2), QStringLiteral("Supplier 3"));
    EXPECT_EQ(SupplierUnitPriceColumnName(-1), QStringLiteral("DigiKey Unit Price"));
    EXPECT_EQ(SupplierCurrencyColumnName(0), QStringLiteral("Supplier Currency 1"));
    EXPECT_EQ(SupplierColumnIndex(QStringLiteral("Supplier 3")), 2);
    EXPECT_EQ(SupplierColumnIndex(QStringLiteral("supplier 3")), 2);
    // Each lookup accepts its own kind of name: a part number column is no supplier column,
    // although both begin with "Supplier" and end in 3.
    EXPECT_EQ(SupplierColumnIndex(QStringLiteral("Supplier Part Number 3")), -1);
    EXPECT_EQ(SupplierPartNumberColumnIndex(QStringLiteral("Supplier Part Number 3")), 2);
    // Numbers in names start at 1, so "Supplier 0" must give a negative index like a name that
    // does not match.
    EXPECT_LT(SupplierLinkIndexOfParameter(QStringLiteral("Supplier 0")), 0);
    // An empty parameter name belongs to no link, whichever link number is asked for.
    for (int32_t n : {-1, 0, 3})
        EXPECT_FALSE(IsSupplierLinkParameter(n, QString()));
    EXPECT_TRUE(IsSupplierLinkParameter(1, QStringLiteral("Supplier Part Number 2")));
}
