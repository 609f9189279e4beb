// The integrated library translator: libraries added once by path and refused by a file
// name already listed, an existing database refused as a new one, and the translation of
// libraries through the library module into tables read back by sqlite3, stopping at the
// first library that fails with the earlier ones kept.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "atlasdesk/dblinks/IntLibToDBLibTranslator.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

class IntLibTranslator : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = testing_support::MakeTempDir(QStringLiteral("translate"));
        FLibrary = OpenLibrary(FFolder + QStringLiteral("/New.DBLib"));
        ASSERT_TRUE(FLibrary.Document);
    }
    // An integrated library as the library module's stand-in reads it: a component a line.
    QString IntLib(const char* Name, const QString& Lines) {
        return testing_support::WriteFile(FFolder + QStringLiteral("/src/") + QLatin1String(Name),
                                          Lines.toUtf8());
    }
    QStringList Rows(const TIntLibToDBLibTranslatorForm& Form) {
        QStringList rows;
        for (int i = 0; i < Form.Grid_Libraries->topLevelItemCount(); ++i)
            rows << Form.Grid_Libraries->topLevelItem(i)->text(0);
        return rows;
    }
    // Through the pages to the translation, with the database, the library and the sources.
    void RunTo(TIntLibToDBLibTranslatorForm& Form, const QStringList& Sources) {
        Form.Edit_Database->setText(FFolder + QStringLiteral("/Parts.mdb"));
        Form.GoNext();
        ASSERT_EQ(Form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Config);
        Form.Edit_DatabaseLibrary->setText(FFolder + QStringLiteral("/Parts.DBLib"));
        Form.GoNext();
        ASSERT_EQ(Form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Project);
        EXPECT_EQ(Form.Edit_LibraryTarget->text(), FFolder + QStringLiteral("/Libraries/"));
        Form.AddLibraries(Sources);
        Form.GoNext();
    }

    QString FFolder;
    TOpened<TDatabaseLibDocument> FLibrary;
};

} // namespace

TEST_F(IntLibTranslator, LibrariesAreAddedOnceAndOneFileNameOnce) {
    TIntLibToDBLibTranslatorForm form(*FLibrary.Document);
    EXPECT_TRUE(form.Radio_NewDatabase->isChecked());
    EXPECT_TRUE(form.Edit_DatabaseLibrary->text().isEmpty()) << "a document never saved names no file";
    {
        testing_support::DialogAnswers ok(mrOk);
        form.AddLibraries({"/a/Res.IntLib", "/a/res.intlib"});
        EXPECT_TRUE(ok.Asked.empty()) << "the same path is skipped silently";
        form.AddLibraries({"/b/Res.IntLib", "/c/Cap, Big.IntLib", "/d/Cap, Big.IntLib"});
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(
            ok.Asked[0].Msg,
            QStringLiteral("The following libraries are already in the list to be translated: \r\n\r\n"
                           "Res.IntLib,\"Cap, Big.IntLib\"\r\n\r\nTable Names are determined by the library "
                           "name and so duplicate library names are not supported.\r\nThese libraries have "
                           "not been added to the list."));
    }
    EXPECT_EQ(Rows(form), QStringList({"/a/Res.IntLib", "/c/Cap, Big.IntLib"}));
    form.Grid_Libraries->topLevelItem(0)->setSelected(true);
    form.Button_RemoveClick();
    EXPECT_EQ(Rows(form), QStringList({"/c/Cap, Big.IntLib"}));
    form.Button_ClearClick();
    EXPECT_TRUE(Rows(form).isEmpty());
}

// A database that is there is no new one: the wizard stays on its page until the existing
// database is chosen.
TEST_F(IntLibTranslator, AnExistingDatabaseIsNoNewOne) {
    const QString database = testing_support::WriteFile(FFolder + QStringLiteral("/Old.mdb"), QByteArray());
    TIntLibToDBLibTranslatorForm form(*FLibrary.Document);
    form.Edit_Database->setText(database);
    testing_support::DialogAnswers ok(mrOk);
    form.GoNext();
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg,
              QLatin1Char('\'') + database +
                  QStringLiteral("' is an existing database.\r\n\r\nPlease select the Existing "
                                 "Database radio button or choose a different database location."));
    EXPECT_EQ(form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Database);
    form.Radio_ExistingDatabase->setChecked(true);
    form.GoNext();
    EXPECT_EQ(form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Config);
}

// Each library becomes a table of its components and its extracted library file; the
// document takes the database, its tables, the folder and its new file name, unsaved.
TEST_F(IntLibTranslator, LibrariesBecomeTablesOfTheDatabase) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString res = IntLib("Res.IntLib", QStringLiteral("Part Number=R1K|Value=1k|Library Ref=RES\n"
                                                            "Part Number=R2K|Value=2k|Library Ref=RES\n"));
    const QString cap =
        IntLib("Cap.IntLib", QStringLiteral("Part Number=C1N|Value.Tol=1n 5%|Library Ref=CAP\n"));
    TIntLibToDBLibTranslatorForm form(*FLibrary.Document);
    RunTo(form, {res, cap});
    ASSERT_EQ(form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Finish);
    EXPECT_TRUE(form.Button_Finish->isEnabled());
    const QString database = FFolder + QStringLiteral("/Parts.mdb");
    EXPECT_EQ(Sqlite3Read(database,
                          QStringLiteral("SELECT [Part Number], Value, [Library Path] FROM Res ORDER BY 1")),
              QStringLiteral("R1K|1k|Libraries/Res.SchLib\nR2K|2k|Libraries/Res.SchLib"));
    EXPECT_EQ(Sqlite3Read(database, QStringLiteral("SELECT [Part Number], Value_Tol FROM Cap")),
              QStringLiteral("C1N|1n 5%"));
    EXPECT_TRUE(QFileInfo::exists(FFolder + QStringLiteral("/Libraries/Cap.SchLib")));
    TDatabaseLibDocument& library = *form.Document();
    EXPECT_EQ(&library, FLibrary.Document) << "a document never saved is the one translated into";
    EXPECT_EQ(library.GetFileName(), FFolder + QStringLiteral("/Parts.DBLib"));
    EXPECT_FALSE(QFileInfo::exists(FFolder + QStringLiteral("/Parts.DBLib")))
        << "the translator saves nothing";
    EXPECT_TRUE(library.Connected());
    EXPECT_GE(library.GetTableIndex(QStringLiteral("Res")), 0);
    EXPECT_TRUE(library.HasComponent(library.GetTableIndex(QStringLiteral("Res")), QStringLiteral("R2K")));
    EXPECT_TRUE(library.LibrarySearchPath.contains(FFolder + QStringLiteral("/Libraries")))
        << library.LibrarySearchPath.toStdString();
    EXPECT_NE(FLibrary.Interface->GetModified(), 0);
}

// The second of three libraries fails: the first one's table stays, the third is not
// translated, and the wizard says why on its output page.
TEST_F(IntLibTranslator, AFailingLibraryStopsTheTranslationAndKeepsTheEarlierOnes) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString res = IntLib("Res.IntLib", QStringLiteral("Part Number=R1K|Library Ref=RES\n"));
    const QString bad = IntLib("Bad.IntLib", QStringLiteral("fail\n"));
    const QString cap = IntLib("Cap.IntLib", QStringLiteral("Part Number=C1N|Library Ref=CAP\n"));
    TIntLibToDBLibTranslatorForm form(*FLibrary.Document);
    testing_support::DialogAnswers ok(mrOk);
    RunTo(form, {res, bad, cap});
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(ok.Asked[0].Msg,
              QStringLiteral("An error was encountered exporting '") + bad +
                  QStringLiteral("':\r\n\r\nthe library is damaged\r\n\r\nThe export has been "
                                 "aborted."));
    EXPECT_EQ(form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Output);
    EXPECT_TRUE(form.Button_Back->isEnabled() && form.Button_Cancel->isEnabled());
    const QString database = FFolder + QStringLiteral("/Parts.mdb");
    EXPECT_EQ(Sqlite3Read(database, QStringLiteral(
                                        "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'")),
              QStringLiteral("Res,Bad"));
    EXPECT_EQ(Sqlite3Read(database, QStringLiteral("SELECT [Part Number] FROM Res")), QStringLiteral("R1K"));
}

// A database that cannot be made (its folder is a file) is reported at once with its path,
// before any library is extracted.
TEST_F(IntLibTranslator, ADatabaseThatCannotBeMadeIsReportedAtOnce) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString res = IntLib("Res.IntLib", QStringLiteral("Part Number=R1K|Library Ref=RES\n"));
    testing_support::WriteFile(FFolder + QStringLiteral("/blocked"), "a file, not a folder");
    const QString database = FFolder + QStringLiteral("/blocked/Parts.mdb");
    TIntLibToDBLibTranslatorForm form(*FLibrary.Document);
    testing_support::DialogAnswers ok(mrOk);
    form.Edit_Database->setText(database);
    form.GoNext();
    form.Edit_DatabaseLibrary->setText(FFolder + QStringLiteral("/Parts.DBLib"));
    form.GoNext();
    form.AddLibraries({res});
    form.GoNext();
    ASSERT_FALSE(ok.Asked.empty());
    EXPECT_EQ(ok.Asked.back().Msg,
              QStringLiteral("The database '") + database + QStringLiteral("' could not be made or opened."));
    EXPECT_EQ(form.Page(), TIntLibToDBLibTranslatorForm::eSheet_Output);
    EXPECT_TRUE(shelvane.ExtractedLibraries().isEmpty()) << "nothing is extracted for a database not there";
}
