// The SVN database library converter against repositories made by svnadmin, through the
// Subversion provider's stand-in (which runs svn): the per-component files committed with
// the wizard's log message, the SVN database library read back by python's configparser and
// its new database by sqlite3, the database mode over an existing database library, and the
// failures that stop on the output page (a folder missing from the repository, a refused
// commit that keeps the working copies).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/libtools/Manage_LibToSVN.h"
#include "atlasdesk/libtools/tests/LibraryToolsFixture.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPWizard.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace libtools_testing;

namespace {

class LibToSVN : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = testing_support::MakeTempDir(QStringLiteral("libtosvn"));
        ASSERT_TRUE(FSvn.Provider) << "the provider's stand-in is built beside the tests";
    }
    // The options page filled for a "file" repository at Url; the document at Output.
    void FillOptions(TLibToSVNForm& Form, const QString& Url, const QString& Output) {
        Form.Combo_SVNMethod->setCurrentText(QStringLiteral("file"));
        Form.Edit_SVNLocation->setText(Url.mid(int(qstrlen("file://"))));
        Form.Edit_SVNSCHFolder->setText(QStringLiteral("/SCH"));
        Form.Edit_SVNPCBFolder->setText(QStringLiteral("/PCB"));
        Form.Check_RemoveParameter->setChecked(false);
        Form.Check_RemoveModel->setChecked(false);
        Form.Edit_OutputFilePath->setText(Output);
    }
    // From the library page through the analysis to the options, then the conversion.
    void Convert(TLibToSVNForm& Form, const QString& Url, const QString& Output) {
        Form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] { return Form.CurrentPage() == TLibToSVNForm::eSheet_Option; }));
        FillOptions(Form, Url, Output);
        ASSERT_TRUE(Form.Wizard()->Button(wbNext)->isEnabled());
        Form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] {
            return Form.CurrentPage() == TLibToSVNForm::eSheet_Finish || !Form.OutputError().isEmpty();
        }));
    }
    QString Svn(const QStringList& Arguments) { return RunProgram(QStringLiteral("svn"), Arguments); }

    TLibraryClient FClient;
    TStavewick FSvn;
    QString FFolder;
};

} // namespace

// Library mode: two schematic libraries of one name and a footprint library become the
// repository's per-component files, a new database beside the document (Lib.MDB taken
// already) with a table per schematic library, and the document pointing at both.
TEST_F(LibToSVN, LibrariesBecomeRepositoryFilesADatabaseAndTheDocument) {
    const QString url = MakeRepository(FFolder, {QStringLiteral("SCH"), QStringLiteral("PCB")});
    const QString first = WriteLibrary(FFolder + QStringLiteral("/a/Resistors.SchLib"),
                                       {QStringLiteral("Name=R1|Model=PCBLIB:0805|Model=SIM:RES|Model=PCBLIB:0603|"
                                                       "Model=PCBLIB:1206|Value=10k")});
    const QString second =
        WriteLibrary(FFolder + QStringLiteral("/b/Resistors.SchLib"), {QStringLiteral("Name=R2|Value=22k")});
    const QString footprints = WriteLibrary(FFolder + QStringLiteral("/Parts.PcbLib"),
                                            {QStringLiteral("Name=0805"), QStringLiteral("Name=0603")});
    const QString output = FFolder + QStringLiteral("/out/Lib.SVNDBLib");
    testing_support::WriteFile(FFolder + QStringLiteral("/out/Lib.MDB"), "taken");
    QString workFolder;
    {
        TLibToSVNForm form(FSvn.Provider);
        workFolder = form.Manager().WorkFolder;
        ASSERT_TRUE(QFileInfo(workFolder).isDir());
        form.GoNext();
        form.AddLibraries({first, second, footprints});
        ASSERT_EQ(form.Grid_Library->topLevelItemCount(), 2);
        Convert(form, url, output);
        ASSERT_EQ(form.CurrentPage(), TLibToSVNForm::eSheet_Finish) << form.OutputError().toStdString();
        EXPECT_EQ(FClient.Client->Shown, QStringList{output});
    }
    EXPECT_FALSE(QFileInfo::exists(workFolder)) << "the working copies go with the wizard";

    EXPECT_EQ(Svn({QStringLiteral("ls"), QStringLiteral("-R"), url}),
              QStringLiteral("PCB/\nPCB/0603.PcbLib\nPCB/0805.PcbLib\nSCH/\nSCH/R1.SchLib\nSCH/R2.SchLib"));
    const QString log = Svn({QStringLiteral("log"), QStringLiteral("-v"), url});
    EXPECT_EQ(log.count(QStringLiteral("SVN Database Library Wizard")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("A /SCH/R1.SchLib"))) << log.toStdString();

    const QString database = FFolder + QStringLiteral("/out/Lib_1.MDB");
    const QString ini = RunProgram(QStringLiteral("python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import configparser,sys\n"
                                            "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                                            "c.optionxform=str\nc.read(sys.argv[1])\n"
                                            "d=c['DatabaseLinks']\n"
                                            "print(d['SVNRepositoryURL']);print(d['LibrarySearchPath']);"
                                            "print(d['FileRepositoryIsRelative'])"),
                             output});
    EXPECT_EQ(ini.toStdString(), (url + u'\n' + url + QStringLiteral("/SCH;") + url + QStringLiteral("/PCB\n0")).toStdString());
    EXPECT_EQ(dblinks_testing::Sqlite3Read(database, QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                                    "type='table' ORDER BY name")),
              QStringLiteral("Resistors_SchLib\nResistors_SchLib2"));
    EXPECT_EQ(dblinks_testing::Sqlite3Read(
                  database, QStringLiteral("SELECT [Part Number], [Library Ref], [Footprint Ref], [Footprint Ref 2], "
                                           "[Footprint Ref 3], Value FROM Resistors_SchLib")),
              QStringLiteral("R1|R1|0805|0603|1206|10k"));
    EXPECT_EQ(dblinks_testing::Sqlite3Read(database, QStringLiteral("SELECT [Part Number], Value FROM Resistors_SchLib2")),
              QStringLiteral("R2|22k"));
}

// A repository without the symbols folder: the checkout fails and the wizard stays on its
// output page with svn's reason; nothing is committed.
TEST_F(LibToSVN, AFailedCheckoutStaysOnTheOutputPage) {
    const QString url = MakeRepository(FFolder, {QStringLiteral("PCB")});
    const QString library = WriteLibrary(FFolder + QStringLiteral("/R.SchLib"), {QStringLiteral("Name=R1")});
    TLibToSVNForm form(FSvn.Provider);
    form.GoNext();
    form.AddLibraries({library});
    Convert(form, url, FFolder + QStringLiteral("/Lib.SVNDBLib"));
    EXPECT_EQ(form.CurrentPage(), TLibToSVNForm::eSheet_Output);
    EXPECT_TRUE(form.OutputError().startsWith(QStringLiteral("The repository folder '") + url +
                                              QStringLiteral("/SCH' could not be checked out")))
        << form.OutputError().toStdString();
    EXPECT_EQ(form.Label_OutputError->text(), form.OutputError());
    EXPECT_TRUE(form.Wizard()->Button(wbCancel)->isEnabled());
    EXPECT_FALSE(form.Wizard()->Button(wbFinish)->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(FFolder + QStringLiteral("/Lib.SVNDBLib")));
}

// The repository refuses the commit: the message names the working copies, which stay.
TEST_F(LibToSVN, ARefusedCommitKeepsTheWorkingCopies) {
    const QString url = MakeRepository(FFolder, {QStringLiteral("SCH"), QStringLiteral("PCB")});
    const QString hook = testing_support::WriteFile(FFolder + QStringLiteral("/repo/hooks/pre-commit"),
                                                    "#!/bin/sh\necho 'commits are closed' >&2\nexit 1\n");
    QFile::setPermissions(hook, QFile::permissions(hook) | QFileDevice::ExeOwner);
    const QString library = WriteLibrary(FFolder + QStringLiteral("/R.SchLib"), {QStringLiteral("Name=R1")});
    QString workFolder;
    {
        TLibToSVNForm form(FSvn.Provider);
        workFolder = form.Manager().WorkFolder;
        form.GoNext();
        form.AddLibraries({library});
        Convert(form, url, FFolder + QStringLiteral("/Lib.SVNDBLib"));
        EXPECT_EQ(form.CurrentPage(), TLibToSVNForm::eSheet_Output);
        EXPECT_TRUE(form.OutputError().contains(QStringLiteral("commits are closed"))) << form.OutputError().toStdString();
        EXPECT_TRUE(form.OutputError().contains(workFolder + QStringLiteral("/SVNSCH"))) << form.OutputError().toStdString();
        form.show();
        SaveScreenshot(form, QStringLiteral("library-to-svn-failed-commit"));
    }
    EXPECT_TRUE(QFileInfo::exists(workFolder + QStringLiteral("/SVNSCH/R1.SchLib")));
    QDir(workFolder).removeRecursively();
}

// Database mode: the libraries the database library's records name are split once each,
// after the question about the database; the new document takes the library's connection
// and tables. No to the question goes back to the library page.
TEST_F(LibToSVN, ADatabaseLibraryKeepsItsDatabase) {
    const QString url = MakeRepository(FFolder, {QStringLiteral("SCH"), QStringLiteral("PCB")});
    WriteLibrary(FFolder + QStringLiteral("/Res.SchLib"), {QStringLiteral("Name=RES"), QStringLiteral("Name=RES2")});
    WriteLibrary(FFolder + QStringLiteral("/Res.PcbLib"), {QStringLiteral("Name=0805")});
    const QString database = FFolder + QStringLiteral("/parts.db");
    dblinks_testing::MakeSqliteDatabase(
        database, {"CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, [Library Ref] TEXT, [Library Path] TEXT, "
                   "[Footprint Ref] TEXT, [Footprint Path] TEXT)",
                   "INSERT INTO Parts VALUES ('R1', 'RES', 'Res.SchLib', '0805', 'Res.PcbLib')",
                   "INSERT INTO Parts VALUES ('R2', 'RES2', 'Res.SchLib', '0805', 'Res.PcbLib')"});
    const QString source = testing_support::WriteFile(
        FFolder + QStringLiteral("/Parts.DBLib"),
        QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                       "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n"
                       "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
                       "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
                       "[FieldMap2]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n"
                       "[FieldMap3]\nOptions=FieldName=Parts.Library Path|ParameterName=[Library Path]\n"
                       "[FieldMap4]\nOptions=FieldName=Parts.Footprint Ref|ParameterName=[Footprint Ref]\n"
                       "[FieldMap5]\nOptions=FieldName=Parts.Footprint Path|ParameterName=[Footprint Path]\n")
            .arg(database)
            .toUtf8());
    const QString output = FFolder + QStringLiteral("/svn/Parts.SVNDBLib");
    QDir().mkpath(FFolder + QStringLiteral("/svn"));
    TLibToSVNForm form(FSvn.Provider);
    form.GoNext();
    form.Radio_DocKindDBLib->setChecked(true);
    form.Edit_DBLibPath->setText(source);
    ASSERT_TRUE(form.Wizard()->Button(wbNext)->isEnabled());
    {
        testing_support::DialogAnswers no(mrNo);
        form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] { return !no.Asked.empty() && form.CurrentPage() != TLibToSVNForm::eSheet_Analyze; }));
        EXPECT_EQ(no.Asked[0].Msg, QStringLiteral("Backend Database may be altered.\r\nDo you wish to continue?."));
        EXPECT_EQ(form.CurrentPage(), TLibToSVNForm::eSheet_Library);
        EXPECT_TRUE(form.Manager().Libraries.empty()) << "the database library is taken again on the way forward";
    }
    testing_support::DialogAnswers yes(mrYes);
    fake_editors::TakeTextLibrarySplits();
    Convert(form, url, output);
    ASSERT_EQ(form.CurrentPage(), TLibToSVNForm::eSheet_Finish) << form.OutputError().toStdString();
    EXPECT_EQ(fake_editors::TakeTextLibrarySplits().size(), 3) << "RES, RES2 and 0805, each library split once";
    EXPECT_EQ(Svn({QStringLiteral("ls"), QStringLiteral("-R"), url}),
              QStringLiteral("PCB/\nPCB/0805.PcbLib\nSCH/\nSCH/RES.SchLib\nSCH/RES2.SchLib"));
    auto* made = dynamic_cast<TSVNDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(form.Manager().Document.Get()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetTableCount(), 1);
    EXPECT_EQ(made->GetTableNameAt(0), QStringLiteral("Parts"));
    EXPECT_TRUE(made->GetConnectionString().contains(database)) << made->GetConnectionString().toStdString();
    EXPECT_EQ(made->RepositoryURL, url);
}

// The ways of adding: a database library by "&Add" is refused with a warning; a path twice
// once; and the "file" method leaves the repository path and the port out of the address.
TEST_F(LibToSVN, AddingAndTheAddressFollowTheirRules) {
    const QString library = WriteLibrary(FFolder + QStringLiteral("/R.SchLib"), {QStringLiteral("Name=R1")});
    const QString dblib = testing_support::WriteFile(FFolder + QStringLiteral("/X.DBLib"), "[DatabaseLinks]\n");
    TLibToSVNForm form(FSvn.Provider);
    form.GoNext();
    {
        testing_support::DialogAnswers ok(mrOk);
        form.AddLibraries({library, library, dblib, FFolder + QStringLiteral("/missing.SchLib")});
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(ok.Asked[0].Msg, QStringLiteral("File Not Allowed"));
        EXPECT_EQ(ok.Asked[0].Caption, QStringLiteral("SVN Database Library Conversion Wizard"));
    }
    EXPECT_EQ(form.Manager().Libraries.size(), 1u);
    TLibToSVNOption& options = form.Manager().Options;
    options.SVNMethod = QStringLiteral("file");
    options.SVNLocation = QStringLiteral("/srv/repo");
    options.SVNBaseRepository = QStringLiteral("ignored");
    options.SVNPortDefault = false;
    options.SVNPortNumber = QStringLiteral("3690");
    EXPECT_EQ(form.Manager().MakeAddress()->GetURL(), QStringLiteral("file:///srv/repo"));
    options.SVNMethod = QStringLiteral("svn");
    options.SVNServer = QStringLiteral("host");
    EXPECT_EQ(form.Manager().MakeAddress()->GetURL(), QStringLiteral("svn://host:3690/ignored"));

    // The repository browser fills the folder field with the path the user picks.
    form.Combo_SVNMethod->setCurrentText(QStringLiteral("svn"));
    form.Edit_SVNServer->setText(QStringLiteral("host"));
    form.Edit_SVNBaseRepository->setText(QStringLiteral("libs"));
    FSvn.AnswerBrowse("/SCH");
    form.BrowseRepositoryFolder(form.Edit_SVNSCHFolder);
    EXPECT_EQ(form.Edit_SVNSCHFolder->text(), QStringLiteral("/SCH"));
    EXPECT_EQ(FSvn.BrowseCalls(), QStringList{QStringLiteral("svn://host/libs")});
    form.GoNext();
    ASSERT_TRUE(RunEventsUntil([&] { return form.CurrentPage() == TLibToSVNForm::eSheet_Option; }));
    form.show();
    SaveScreenshot(form, QStringLiteral("library-to-svn-options"));
}

// An integrated library: its sources extracted by the library module into the work folder
// and split from there, its components (installed for the while) a table of their own with
// their footprints numbered and their parameters.
TEST_F(LibToSVN, AnIntegratedLibrarysSourcesAreSplitAndItsComponentsExported) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString url = MakeRepository(FFolder, {QStringLiteral("SCH"), QStringLiteral("PCB")});
    const QString intlib = testing_support::WriteFile(FFolder + QStringLiteral("/Res.IntLib"), "integrated");
    shelvane.SetLibraryData(QStringLiteral("component|%1|R9||0402||\n"
                                           "model|%1|R9|SIM|RES\n"
                                           "model|%1|R9|PCBLIB|0201\n"
                                           "parameter|%1|R9|Value|9k\n")
                                .arg(intlib)
                                .toUtf8()
                                .constData());
    const QString output = FFolder + QStringLiteral("/Lib.SVNDBLib");
    TLibToSVNForm form(FSvn.Provider);
    form.GoNext();
    form.AddLibraries({intlib});
    ASSERT_EQ(form.Manager().Libraries.size(), 1u);
    Convert(form, url, output);
    ASSERT_EQ(form.CurrentPage(), TLibToSVNForm::eSheet_Finish) << form.OutputError().toStdString();
    EXPECT_EQ(Svn({QStringLiteral("ls"), QStringLiteral("-R"), url}),
              QStringLiteral("PCB/\nPCB/0402.PcbLib\nSCH/\nSCH/R9.SchLib"));
    EXPECT_EQ(dblinks_testing::Sqlite3Read(FFolder + QStringLiteral("/Lib.MDB"),
                                           QStringLiteral("SELECT [Part Number], [Footprint Ref], [Footprint Ref 2], "
                                                          "Value FROM Res_IntLib")),
              QStringLiteral("R9|0402|0201|9k"));
    // The document's path leaves the installed libraries first; the integrated library is
    // installed for the export only.
    EXPECT_EQ(shelvane.InstallCalls(), QStringList({QStringLiteral("Uninstall ") + output, QStringLiteral("Install ") + intlib,
                                                    QStringLiteral("Uninstall ") + intlib}))
        << shelvane.InstallCalls().join(u'|').toStdString();
}
