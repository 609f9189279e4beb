// "Database Link Options": the default actions of a link document alone, a library's
// delimiter and search paths (relative and absolute, moved and removed), OK storing and
// Cancel keeping the document as it was, reached through the document options process.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/dblinks/Form_DatabaseLinkOptions.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

class LinkOptions : public PartsLibraryTest {
protected:
    void SetUp() override { OpenPartsLibrary(); }
    QStringList Paths(const TDatabaseLinksOptionsForm& Form) {
        QStringList paths;
        for (int i = 0; i < Form.Grid_SearchPaths->topLevelItemCount(); ++i)
            paths << Form.Grid_SearchPaths->topLevelItem(i)->text(0);
        return paths;
    }
};

} // namespace

TEST(DatabaseLinkOptions, ALinkDocumentHasOnlyTheDefaultActions) {
    const QString path =
        WriteLinkFile(QStringLiteral("Only.DBLink"),
                      QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                                     "AddMode=2\nRemoveMode=2\nUpdateMode=1\n"));
    TOpened<TDatabaseLinkDocument> link = OpenDocument<TDatabaseLinkDocument>(path, "DATABASELINK");
    TDatabaseLinksOptionsForm form(*link.Document);
    form.Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Database Link Options"));
    EXPECT_FALSE(form.Tab_SearchPaths->TabVisible());
    EXPECT_TRUE(form.Group_Orcad->isHidden());
    EXPECT_EQ(form.Combo_AddMode->currentText(), QStringLiteral("Add"));
    EXPECT_EQ(form.Combo_RemoveMode->currentText(), QStringLiteral("Remove only if blank in database"));
    EXPECT_EQ(form.Combo_UpdateMode->currentText(), QStringLiteral("Do not update"));
    form.Combo_AddMode->setCurrentIndex(2);
    form.Store();
    EXPECT_EQ(link.Document->AddMode, 3);
}

// Adding "Lib" as relative keeps it; the document's own sub-folder given by its full path
// is stored relative; a path typed without the box stays absolute; rows move and go.
TEST_F(LinkOptions, SearchPathsAreAddedRelativeOrAbsoluteMovedAndRemoved) {
    Lib().LibrarySearchPath = QStringLiteral("Old; /nowhere ");
    TDatabaseLinksOptionsForm form(Lib());
    form.Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Database Library Options"));
    EXPECT_EQ(Paths(form), QStringList({"Old", "/nowhere"}));
    EXPECT_TRUE(form.Label_DefaultActions->text().endsWith(
        QLatin1String("The \"Add to design\" rule is also applied when placing from a Database Library.")));
    EXPECT_FALSE(form.Button_Add->isEnabled());
    form.Check_Relative->setChecked(true);
    QTest::keyClicks(form.Edit_Path, QStringLiteral("Lib"));
    form.Button_Add->click();
    QTest::keyClicks(form.Edit_Path, FFolder + QStringLiteral("/Symbols"));
    form.Button_Add->click();
    form.Check_Relative->setChecked(false);
    QTest::keyClicks(form.Edit_Path, QStringLiteral("/abs/Models"));
    form.Button_Add->click();
    EXPECT_EQ(Paths(form), QStringList({"Old", "/nowhere", "Lib", "Symbols", "/abs/Models"}));
    form.Grid_SearchPaths->setCurrentItem(form.Grid_SearchPaths->topLevelItem(4));
    EXPECT_EQ(form.Edit_Path->text(), QStringLiteral("/abs/Models"));
    EXPECT_FALSE(form.Button_MoveDown->isEnabled());
    form.Button_MoveUp->click();
    form.Grid_SearchPaths->setCurrentItem(form.Grid_SearchPaths->topLevelItem(1));
    form.Button_Remove->click();
    EXPECT_EQ(Paths(form), QStringList({"Old", "Lib", "/abs/Models", "Symbols"}));
    // The folder browser starts at the document's folder; its folder goes into the field.
    {
        QStringList started;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            started << Request.Msg;
            Request.Msg = FFolder + QStringLiteral("/Footprints");
            return int32_t(mrOk);
        });
        form.Edit_Path->clear();
        form.Button_Browse->click();
        SetDialogHook(previous);
        EXPECT_EQ(started, QStringList{FFolder});
        EXPECT_EQ(form.Edit_Path->text(), FFolder + QStringLiteral("/Footprints"));
        EXPECT_TRUE(form.Button_Add->isEnabled());
    }
    form.Combo_Delimiter->setCurrentText(QStringLiteral("|"));
    form.Check_SearchSubDirectories->setChecked(true);
    SaveScreenshot(form, QStringLiteral("database-link-options"));
    form.Store();
    EXPECT_EQ(Lib().LibrarySearchPath, QStringLiteral("Old;Lib;/abs/Models;Symbols"));
    EXPECT_TRUE(Lib().SearchSubDirectories);
    EXPECT_EQ(Lib().OrcadMultiValueDelimiter, QChar(u'|'));
}

// The document options process without a mode runs the dialog: OK marks the document
// modified, Cancel leaves it as it was.
TEST_F(LinkOptions, TheProcessRunsTheDialogAndCancelChangesNothing) {
    Lib().SetModified(0);
    TProcessCall call(QStringLiteral("DocumentOptions"), QString(), 0);
    {
        testing_support::DialogAnswers cancel(mrCancel);
        Lib().Processes().Run(QStringLiteral("DocumentOptions"), call);
        ASSERT_EQ(cancel.Asked.size(), 1u);
        EXPECT_EQ(cancel.Asked[0].Caption, QStringLiteral("Database Library Options"));
    }
    EXPECT_EQ(Lib().GetModified(), 0);
    Lib().AddMode = 0;
    testing_support::DialogAnswers ok(mrOk);
    Lib().Processes().Run(QStringLiteral("DocumentOptions"), call);
    EXPECT_NE(Lib().GetModified(), 0);
    EXPECT_EQ(Lib().AddMode, 1) << "a mode the dialog does not list is shown as its first";
}
