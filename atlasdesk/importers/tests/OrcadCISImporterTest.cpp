// The OrCAD CIS import wizard on an SQLite part database and configurations the tests
// write: the libraries it lists from folders and from the Cadence set-up, the tables and
// field mappings of the library it makes (read back by python3's configparser), the
// conversion through the importer manager's "Orcad" importer, and the failures that close
// the document the step made.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/bom/Workbook.h"
#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/importers/ExcelPartDatabase.h"
#include "atlasdesk/importers/ImporterControllers.h"
#include "atlasdesk/importers/OrcadCisDBC.h"
#include "atlasdesk/importers/OrcadCISImporter.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "testing/BroadcastingClient.h"
#include "testing/DbcWriter.h"
#include "testing/DialogAnswers.h"
#include "testing/IniReadBack.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dbc_testing;

namespace {

// The "Orcad" importer: a schematic library becomes "<name>_Library.SchLib", a footprint
// library "<name>.PcbLib"; a library named "broken*" fails.
class TOrcadImporter : public TInterfacedObject<ILibraryImporterStub> {
public:
    // The call is noted before the outcome is known, so failing libraries appear in Imported too.
    // An empty result means success; other text is the reason, which the wizard shows to the user.
    QString ImportLibrary(const QString& Source, const QString& Folder) override {
        Imported << Source + QStringLiteral(" -> ") + Folder;
        const QFileInfo info(Source);
        if (info.fileName().startsWith(QLatin1String("broken")))
            return QStringLiteral("cannot read ") + Source;
        const bool schematic = info.suffix().compare(QLatin1String("olb"), Qt::CaseInsensitive) == 0;
        // Folder and base name are joined without a separator, so Folder has to end in a slash.
        // "libs/Discrete.olb" with the folder "/x/Libraries/" gives
        // "/x/Libraries/Discrete_Library.SchLib".
        testing_support::WriteFile(
            Folder + info.completeBaseName() +
                (schematic ? QStringLiteral("_Library.SchLib") : QStringLiteral(".PcbLib")),
            "converted");
        return QString();
    }
    QStringList Imported;
};

// One object serves both as the module the client returns by name and as the manager asked for
// importers, so the wizard gets from the first interface to the second. The importer is found
// under the exact name "Orcad" only; another name gives null.
class TImporterManager : public TInterfacedObject<IServerModuleStub, IImporterManager_ServerInterfaceStub> {
public:
    InterfacePtr<IInterface> GetImporterByName(const QString& Name) override {
        return Name == QLatin1String("Orcad")
                   ? InterfacePtr<IInterface>(static_cast<ILibraryImporter*>(Importer.Get()))
                   : nullptr;
    }
    InterfacePtr<TOrcadImporter> Importer{new TOrcadImporter};
};

// Makes database library documents, shows and closes them, and serves the importer manager
// when it is started.
class TImportClient : public testing_support::TBroadcastingClient {
public:
    // The list keeps a reference to each document it makes, so a document stays alive until
    // CloseDocument or the test removes it. Made notes kind and path in one string, as in
    // "DATABASELIB /x/Parts.DBLib".
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& Kind, const QString& FileName,
                                                  const QString&, bool) override {
        Made << Kind + u' ' + FileName;
        Documents.push_back(TServerDocument::Make<TDatabaseLibDocument>(nullptr, FileName, Kind));
        return Documents.back();
    }
    int32_t GetMainWindowHandle() override { return 0; }
    void ShowDocument(const InterfacePtr<IServerDocument>& D) override { Shown << D->GetFileName(); }
    // The name is noted before the erase, which gives up the reference this client holds.
    void CloseDocument(const InterfacePtr<IServerDocument>& D) override {
        Closed << D->GetFileName();
        std::erase(Documents, D);
    }
    // The manager is handed out only after StartServer has been called for it, so a caller that
    // gets null has to start the server and ask again. Asked also keeps the names that were
    // refused, which lets a test show that the importer was never looked for.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& Name) override {
        Asked << Name;
        return Started && Name == QLatin1String("ImporterManager")
                   ? InterfacePtr<IServerModule>(Manager.Get())
                   : nullptr;
    }
    // Once set, Started stays set; a later call with another name returns false but does not stop
    // the manager. With ImporterInstalled off, nothing starts and the lookup above keeps returning
    // null.
    bool StartServer(const QString& Name) override {
        if (!ImporterInstalled) return false;
        Started = Started || Name == QLatin1String("ImporterManager");
        return Name == QLatin1String("ImporterManager");
    }
    QStringList Made, Shown, Closed, Asked;
    std::vector<InterfacePtr<IServerDocument>> Documents;
    InterfacePtr<TImporterManager> Manager{new TImporterManager};
    bool Started = false;
    bool ImporterInstalled = true;
};

// Each test gets its own folder, database and client, and drives the wizard through its widgets
// and page methods instead of running it as a dialog.
class OrcadCISImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The wizard fills its fields from CDSROOT when it is constructed, so a value from the
        // machine running the tests would change the lists and paths expected here.
        qunsetenv("CDSROOT");
        FFolder = testing_support::MakeTempDir(QStringLiteral("cis"));
        // The file is named .mdb but holds an SQLite database, so the tests need no Access driver.
        // The plain text file of the same extension further down is the one that must fail to
        // connect.
        FDatabase = FFolder + QStringLiteral("/Parts.mdb");
        dblinks_testing::MakeSqliteDatabase(
            FDatabase, {"CREATE TABLE Resistors (PartNo TEXT, Value TEXT, Symbol TEXT, Footprint TEXT, "
                        "Description TEXT)",
                        "CREATE TABLE Capacitors (Manufacturer TEXT, MPN TEXT, Value TEXT)",
                        "CREATE TABLE Unused (X TEXT)"});
        SetClient(FClient.Get());
    }
    // The client is taken away while FClient still exists, so nothing global refers to it once the
    // fixture is gone.
    void TearDown() override { SetClient(nullptr); }

    // Resistors keyed by one field, Capacitors by two, and a table the database lacks.
    static TConfig Config() {
        // The spelling differs from the database on purpose: "resistors" and "VALUE" have to find
        // the table Resistors and its column Value, so names are matched without regard to case.
        TConfig c;
        c.TransferBlank = 0;
        // In each field the second text is the database column and the flag marks a key. The last
        // number picks a special parameter: 3 on Symbol becomes "[Orcad Library]" and 4 on
        // Footprint "[Orcad Footprint]", while the fields with 0 get ordinary names.
        c.Tables = {
            {QStringLiteral("resistors"),
             {{QStringLiteral("Part Number"), QStringLiteral("PartNo"), QString(), true, 0},
              {QString(), QStringLiteral("VALUE"), QStringLiteral("Value"), false, 0},
              {QStringLiteral("Part Reference"), QStringLiteral("Symbol"), QString(), false, 3},
              {QString(), QStringLiteral("Footprint"), QString(), false, 4},
              {QString(), QStringLiteral("Description"), QString(), false, 0}},
             true,
             QStringLiteral("Resistors of the old layout"),
             QString()},
            {QStringLiteral("Capacitors"),
             {{QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer"), QString(), true, 0},
              {QStringLiteral("Manufacturer Part Number"), QStringLiteral("MPN"), QString(), true, 0},
              {QStringLiteral("Value"), QStringLiteral("Value"), QString(), false, 0}},
             false,
             QString(),
             QStringLiteral("caps")},
            {QStringLiteral("Missing"),
             {{QStringLiteral("A"), QStringLiteral("A"), QString(), true, 0}},
             false,
             QString(),
             QString()},
        };
        return c;
    }
    QString WriteConfig(const TConfig& C) {
        return testing_support::WriteFile(FFolder + QStringLiteral("/Setup.DBC"), WriteDbc(C));
    }
    // The content is a dummy, since listing goes by file name and the importer double looks at the
    // name alone. The full path comes back, ready to compare with the rows.
    QString Library(const char* Path) {
        return testing_support::WriteFile(FFolder + QLatin1Char('/') + QLatin1String(Path), "orcad");
    }
    // Column 0 holds the source library and column 1 the file it is to become; the rows come in
    // the order of the grid, so comparisons check the order as well.
    static QStringList Rows(const TOrcadCISImporterForm& Form, int Column) {
        QStringList rows;
        for (int i = 0; i < Form.Grid_Libraries->topLevelItemCount(); ++i)
            rows << Form.Grid_Libraries->topLevelItem(i)->text(Column);
        return rows;
    }
    // From the start page to the libraries page with the database, configuration and library.
    void ToLibraries(TOrcadCISImporterForm& Form, const QString& Config) {
        // The form has to be made with its start page, or this first step would already leave the
        // database page. A failed ASSERT returns from this helper only and the calling test runs
        // on, so tests check the page again after their own next step.
        Form.GoNext();
        ASSERT_EQ(Form.Page(), TOrcadCISImporterForm::eSheet_Database);
        EXPECT_FALSE(Form.Button_Next->isEnabled()) << "no database yet";
        // The path is taken from FDatabase at this moment, so a test can point the member at
        // another file before calling.
        Form.Edit_Database->setText(FDatabase);
        Form.GoNext();
        ASSERT_EQ(Form.Page(), TOrcadCISImporterForm::eSheet_Config);
        Form.Edit_ConfigFile->setText(Config);
        // The extension is wrong on purpose: leaving the page has to turn Parts.txt into
        // Parts.DBLib and to propose the folder Libraries beside it, with the closing slash that
        // the importer's Folder needs.
        Form.Edit_DatabaseLibrary->setText(FFolder + QStringLiteral("/Parts.txt"));
        Form.GoNext();
        ASSERT_EQ(Form.Page(), TOrcadCISImporterForm::eSheet_Project);
        EXPECT_EQ(Form.Edit_DatabaseLibrary->text(), FFolder + QStringLiteral("/Parts.DBLib"));
        EXPECT_EQ(Form.Edit_LibraryTarget->text(), FFolder + QStringLiteral("/Libraries/"));
    }
    // The sections of the saved library as configparser reads them: "<section>.<key>=<value>".
    static QStringList ReadBack(const QString& Path, const QStringList& Keys) {
        return testing_support::IniValuesByPython(Path, Keys);
    }

    QString FFolder, FDatabase;
    InterfacePtr<TImportClient> FClient{new TImportClient};
};

} // namespace

// Libraries of a folder: .olb and .LLB in any case, local-history copies left out, the same
// folder twice listed once; the targets follow the destination folder.
TEST_F(OrcadCISImport, LibrariesOfAFolderWithTheirTargets) {
    Library("libs/Discrete.olb");
    Library("libs/Connectors.OLB");
    Library("libs/Footprints.LLB");
    // A local-history copy: it ends in .olb like a real library, so the extension alone would let
    // it through.
    Library("libs/Discrete.~(3).olb");
    Library("libs/notes.txt");
    Library("libs/deeper/Deep.olb");
    // The first argument is the configuration file handed in, here none, and the second says
    // whether the wizard has its start page.
    TOrcadCISImporterForm form(QString(), true);
    EXPECT_TRUE(Rows(form, 0).isEmpty()) << "without CDSROOT the list starts empty";
    EXPECT_EQ(form.Edit_CaptureIni->text(), "<Cadence Root Dir>/tools/capture/CAPTURE.INI");
    EXPECT_FALSE(form.Button_Back->isEnabled());
    EXPECT_FALSE(form.Button_Finish->isEnabled());
    EXPECT_TRUE(form.Button_Next->isEnabled());
    // The folder is given without a closing slash, and the targets below still read
    // "/out/Connectors.SchLib".
    form.Edit_LibraryTarget->setText(QStringLiteral("/out"));
    int answered = 0;
    {
        // The hook answers the folder dialog in place of a user. It finds the two widgets by
        // object name, so renaming them in the dialog has to be followed here.
        testing_support::TModalHook hook([&](TFormWithHelp& dialog) {
            ++answered;
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Path"))
                ->setText(FFolder + QStringLiteral("/libs"));
            dialog.findChild<QComboBox*>(QStringLiteral("ComboBox_Filter"))
                ->setCurrentIndex(eOrcadLibrary_Any);
            return int32_t(mrOk);
        });
        form.Button_AddClick();
        // The same folder again: the dialog does open a second time, as the count of 2 shows, but
        // the list keeps three rows and not six.
        form.Button_AddClick();
    }
    EXPECT_EQ(answered, 2);
    const QString libs = FFolder + QStringLiteral("/libs/");
    // The rows come in name order, although Discrete was written first. Deep.olb is absent because
    // the dialog was answered without asking for sub-folders.
    EXPECT_EQ(Rows(form, 0),
              QStringList({libs + "Connectors.OLB", libs + "Discrete.olb", libs + "Footprints.LLB"}));
    // The kind of library decides the target: .olb becomes .SchLib and .LLB becomes .PcbLib, each
    // under its own base name.
    EXPECT_EQ(Rows(form, 1),
              QStringList({"/out/Connectors.SchLib", "/out/Discrete.SchLib", "/out/Footprints.PcbLib"}));
    EXPECT_TRUE(form.Button_ClearLibraries->isEnabled());

    // This time the folder carries a closing slash and the dialog's answer did not, yet the
    // libraries already listed must be recognised. Only the one in the sub-folder is new, so three
    // rows become four.
    form.ScanFolder(libs, true, eOrcadLibrary_Schematic, true);
    EXPECT_EQ(Rows(form, 0).size(), 4) << "the sub-folder's library joins";
    EXPECT_EQ(Rows(form, 0).last(), libs + "deeper/Deep.olb");
    // Remove depends on the selection and Clear on there being rows. Taking the selected row away
    // leaves nothing selected, so Remove goes off with three rows still listed; Clear goes off
    // only when the list is empty.
    form.Grid_Libraries->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(form.Button_RemoveLibrary->isEnabled());
    form.Button_RemoveClick();
    EXPECT_EQ(Rows(form, 0).size(), 3);
    EXPECT_FALSE(form.Button_RemoveLibrary->isEnabled());
    form.Button_ClearClick();
    EXPECT_TRUE(Rows(form, 0).isEmpty());
    EXPECT_FALSE(form.Button_ClearLibraries->isEnabled());
}

// The Cadence set-up: CAPTURE.INI's configuration file and library folders, and the layout
// tool's footprint folder.
TEST_F(OrcadCISImport, TheCadenceSetUpFillsTheFields) {
    const QString root = FFolder + QStringLiteral("/cds");
    Library("cds/lib1/A.olb");
    Library("cds/lib2/B.OLB");
    // A footprint library inside a folder of schematic libraries: it must not be listed, since
    // footprints are taken from the layout tool's own folder.
    Library("cds/lib2/NotASchematic.llb");
    Library("cds/tools/layout_plus/library/F.llb");
    // The entries cover the awkward forms: Dir0 is written with a backslash, Dir2 is missing from
    // the numbering, and Dir3 names a folder that does not exist and so adds nothing. Paths come
    // out with forward slashes, so C:\cis\Setup.DBC is shown as C:/cis/Setup.DBC.
    testing_support::WriteFile(
        root + QStringLiteral("/tools/capture/CAPTURE.INI"),
        QStringLiteral("[Part Management]\nConfiguration File=C:\\cis\\Setup.DBC\n"
                       "[Part Library Directories]\nDir0=%1\\lib1\nDir1=%1/lib2\nDir3=%1/lib3\n")
            .arg(root)
            .toUtf8());
    // The variable has to be set before the form is constructed, which is when the set-up is read.
    // It belongs to the whole process, so it is removed directly afterwards; the fields keep what
    // they were given.
    qputenv("CDSROOT", root.toUtf8());
    TOrcadCISImporterForm form(QString(), false);
    qunsetenv("CDSROOT");
    EXPECT_EQ(form.Edit_CaptureIni->text(), root + "/tools/capture/CAPTURE.INI");
    EXPECT_EQ(form.Edit_ConfigFile->text(), "C:/cis/Setup.DBC");
    EXPECT_EQ(Rows(form, 0), QStringList({root + "/lib1/A.olb", root + "/lib2/B.OLB",
                                          root + "/tools/layout_plus/library/F.llb"}));
    // Without its start page the wizard opens on the database page, and Back stays off there.
    EXPECT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Database);
    EXPECT_FALSE(form.Button_Back->isEnabled());
    // Called directly, past the disabled button: the method itself has to stay on the first page
    // as well.
    form.GoBack();
    EXPECT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Database);

    qputenv("CDSROOT", root.toUtf8());
    // CDSROOT is set again so that CAPTURE.INI offers its own configuration file and the two
    // really compete for the field.
    TOrcadCISImporterForm handed(QStringLiteral("/given/One.DBC"), true);
    qunsetenv("CDSROOT");
    EXPECT_EQ(handed.Edit_ConfigFile->text(), "/given/One.DBC") << "the caller's file comes first";
}

// No library rows: the library is made and set up without the importer; one key field
// stays the key named after itself, two become a where clause; tables without a link are
// left out and tables without a configuration disabled; Finish shows the library unsaved.
TEST_F(OrcadCISImport, TheLibraryFollowsTheConfiguration) {
    const QString config = WriteConfig(Config());
    TOrcadCISImporterForm form(QString(), true);
    ToLibraries(form, config);
    // The destination folder matters only for rows to convert, so an empty list must not hold the
    // user up here.
    EXPECT_TRUE(form.Button_Next->isEnabled()) << "no rows need no folder";
    form.GoNext();
    ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Finish);
    SaveScreenshot(form, QStringLiteral("orcad-cis-finish"));
    EXPECT_TRUE(form.Button_Finish->isEnabled() && !form.Button_Back->isEnabled() &&
                !form.Button_Next->isEnabled());
    EXPECT_FALSE(FClient->Asked.contains(QStringLiteral("ImporterManager"))) << "no rows, no importer";
    EXPECT_EQ(FClient->Made, QStringList({"DATABASELIB " + FFolder + "/Parts.DBLib"}));
    EXPECT_FALSE(form.CheckBox_TransferBlankProperties->isChecked());
    EXPECT_EQ(form.Group_DataSource->title(), "Parts");
    EXPECT_EQ(form.ComboBox_MultiValueDelimiter->currentText(), ",");

    TDatabaseLibDocument* library = form.Document();
    ASSERT_TRUE(library);
    // The modes follow TransferBlank: 0 in this configuration gives 3 for adding and 2 for
    // removing, while 1 gives 2 and 1, as the conversion test expects.
    EXPECT_EQ(library->AddMode, 3);
    EXPECT_EQ(library->RemoveMode, 2);
    TTableLink* resistors = library->FindTableLink(QStringLiteral("Resistors"));
    TTableLink* capacitors = library->FindTableLink(QStringLiteral("Capacitors"));
    TTableLink* unused = library->FindTableLink(QStringLiteral("Unused"));
    ASSERT_TRUE(resistors && capacitors && unused);
    EXPECT_TRUE(resistors->Enabled && capacitors->Enabled);
    EXPECT_FALSE(unused->Enabled);
    // PartNo is the only key, so its link becomes the lookup key, and its parameter is the column
    // name, not the "Part Number" the configuration calls it. Symbol and Footprint get the
    // bracketed names from their numbers 3 and 4.
    const struct {
        const char* Column;
        uint8_t Type;
        const char* Parameter;
    } fields[] = {
        {"PartNo", eFieldLink_LookupKey, "PartNo"},
        {"Value", eFieldLink_Normal, "Value"},
        {"Symbol", eFieldLink_Normal, "[Orcad Library]"},
        {"Footprint", eFieldLink_Normal, "[Orcad Footprint]"},
        {"Description", eFieldLink_Normal, "Description"},
    };
    for (const auto& f : fields) {
        const TFieldLink* link = resistors->FindFieldLink(QLatin1String(f.Column));
        ASSERT_TRUE(link) << f.Column;
        EXPECT_EQ(link->FieldType, f.Type) << f.Column;
        EXPECT_EQ(link->ParameterName, QLatin1String(f.Parameter)) << f.Column;
    }
    EXPECT_FALSE(resistors->UserWhere);
    EXPECT_EQ(resistors->UserWhereText, "");
    EXPECT_TRUE(capacitors->UserWhere);
    // Each key column gives one comparison, joined by AND: the column is quoted the way the
    // library quotes names, and the braces hold the configuration's name for the field. MPN, known
    // there as "Manufacturer Part Number", is therefore compared with {Manufacturer Part Number}.
    const QString where = library->QuoteFieldName(QStringLiteral("Manufacturer")) + " = {Manufacturer} AND " +
                          library->QuoteFieldName(QStringLiteral("MPN")) + " = {Manufacturer Part Number}";
    EXPECT_EQ(capacitors->UserWhereText, where);
    // The where clause takes the place of the key: with two key fields neither link may remain a
    // lookup key, or the table would have two ways of finding a part.
    EXPECT_EQ(capacitors->GetKeyFieldLink(), nullptr) << "no key field is left";

    // Finish accepts the dialog and shows the document, which stays marked as modified because its
    // links exist only in memory until someone saves them.
    form.FinishClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(FClient->Shown, QStringList({FFolder + "/Parts.DBLib"}));
    EXPECT_EQ(library->GetFileName(), FFolder + "/Parts.DBLib");
    EXPECT_NE(library->GetModified(), 0);
    EXPECT_FALSE(QFileInfo::exists(FFolder + "/Parts.DBLib")) << "the wizard saves nothing";
    EXPECT_TRUE(library->LibrarySearchPath.contains(FFolder + "/Libraries"))
        << library->LibrarySearchPath.toStdString();

    // The test saves the library itself, as the wizard does not, and has another program's parser
    // read it back, so the check does not rest on the code that wrote the file.
    library->SaveLinksToFile();
    const QStringList saved = ReadBack(FFolder + "/Parts.DBLib", {"TableName", "Enabled", "UserWhere",
                                                                  "UserWhereText", "AddMode", "RemoveMode"});
    // The sections are numbered by table name and not in the configuration's order, so Capacitors
    // is Table1 although resistors are configured first. Enabled is written as True or False, but
    // UserWhere as 1 or 0.
    for (const char* line : {"Table1.TableName=Capacitors", "Table1.Enabled=True", "Table1.UserWhere=1",
                             "Table2.TableName=Resistors", "Table2.Enabled=True", "Table2.UserWhere=0",
                             "Table3.TableName=Unused", "Table3.Enabled=False"})
        EXPECT_TRUE(saved.contains(QLatin1String(line))) << line << "\n" << saved.join('\n').toStdString();
    EXPECT_TRUE(saved.contains("Table1.UserWhereText=" + where)) << saved.join('\n').toStdString();
}

// The rows are converted by the "Orcad" importer into the destination folder, which is made;
// a schematic library takes its target's name, a failing one is reported with the others
// kept; transferring blank properties sets the adding and removing modes.
TEST_F(OrcadCISImport, LibrariesAreConvertedAndFailuresReportedTogether) {
    TConfig c = Config();
    c.TransferBlank = 1;
    const QString config = WriteConfig(c);
    const QString discrete = Library("libs/Discrete.olb");
    // The name makes the importer double fail. It also sorts first, so the libraries after it show
    // that a failure does not end the run.
    const QString broken = Library("libs/broken.olb");
    const QString footprints = Library("libs/Footprints.LLB");
    TOrcadCISImporterForm form(QString(), true);
    ToLibraries(form, config);
    form.ScanFolder(FFolder + QStringLiteral("/libs"), false, eOrcadLibrary_Any, false);
    // Message boxes are answered with OK and kept in Asked. This has to be in place before GoNext,
    // because the failures are reported within that step.
    testing_support::DialogAnswers ok(mrOk);
    form.GoNext();
    ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Finish);
    const QString target = FFolder + QStringLiteral("/Libraries/");
    EXPECT_EQ(
        FClient->Manager->Importer->Imported,
        QStringList({broken + " -> " + target, discrete + " -> " + target, footprints + " -> " + target}));
    // The importer writes Discrete_Library.SchLib while the row promises Discrete.SchLib, so the
    // wizard has to rename the result, leaving no file under the first name. Footprints.PcbLib
    // already matches its target.
    EXPECT_TRUE(QFileInfo::exists(target + "Discrete.SchLib"));
    EXPECT_FALSE(QFileInfo::exists(target + "Discrete_Library.SchLib"));
    EXPECT_TRUE(QFileInfo::exists(target + "Footprints.PcbLib"));
    // One box for the whole run, not one for each library: the reasons are gathered and follow the
    // general text after an empty line.
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Caption, "Error");
    EXPECT_EQ(
        ok.Asked[0].Msg,
        "One or more libraries could not be imported. The generated DBLib file can still be used but will "
        "display a blank symbol/blank models when the required libraries can't be found.\r\n\r\ncannot "
        "read " +
            broken);
    // The counter goes by libraries tried and not by those converted, so it reaches 3 of 3
    // although one failed.
    EXPECT_EQ(form.Label_StatusHeader->text(), "Importing Library 3 of 3");
    ASSERT_TRUE(form.Document());
    EXPECT_EQ(form.Document()->AddMode, 2);
    EXPECT_EQ(form.Document()->RemoveMode, 1);
    // The readable libraries converted, the other listed with its reason: a partial import.
    EXPECT_TRUE(form.Partial());
    // The page names the library by its file name alone; the full path at the end belongs to the
    // reason the importer returned.
    EXPECT_EQ(form.Label_Result->text().toStdString(),
              "The import is partial: 1 of 3 libraries were not converted.\nbroken.olb: cannot read " +
                  broken.toStdString());
}

// Without an OrCAD library importer every library is listed with the reason and the
// database library is still made; the import is partial.
TEST_F(OrcadCISImport, WithoutALibraryImporterTheLibrariesAreListedAndTheImportGoesOn) {
    // StartServer now returns false and Started stays off, so asking for the manager keeps giving
    // null and the wizard has no importer to call.
    FClient->ImporterInstalled = false;
    const QString config = WriteConfig(Config());
    Library("libs/Discrete.olb");
    Library("libs/Footprints.LLB");
    TOrcadCISImporterForm form(QString(), true);
    ToLibraries(form, config);
    form.ScanFolder(FFolder + QStringLiteral("/libs"), false, eOrcadLibrary_Any, false);
    testing_support::DialogAnswers ok(mrOk);
    form.GoNext();
    ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Finish) << "the import went on";
    ASSERT_TRUE(form.Document());
    ASSERT_EQ(form.NotConverted().size(), 2);
    for (const QString& line : form.NotConverted())
        EXPECT_TRUE(line.contains(QStringLiteral("no OrCAD library importer"))) << line.toStdString();
    EXPECT_TRUE(form.Label_Result->text().startsWith(
        QStringLiteral("The import is partial: 2 of 2 libraries were not converted.")))
        << form.Label_Result->text().toStdString();
    // The missing importer affects both libraries, but the user still gets a single box.
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_TRUE(ok.Asked[0].Msg.contains(QStringLiteral("Discrete.olb: OrCAD libraries cannot be read here")))
        << ok.Asked[0].Msg.toStdString();
}

// An Excel part database: its sheets copied into an SQLite database beside the library,
// which reads it; the configuration's tables ("<sheet>$") find their links there.
TEST_F(OrcadCISImport, AnExcelPartDatabaseIsReadThroughTheWorkbookLayer) {
    const QString workbook = FFolder + QStringLiteral("/Parts.xlsx");
    {
        TWorkbook book;
        TWorkbookSheet* resistors = book.AddSheet(QStringLiteral("Resistors"));
        const char* const rows[][3] = {
            {"PartNo", "Value", "Footprint"}, {"R-100", "100", "0603"}, {"R-1K", "1k", "0805"}};
        // Cells are counted from 1, hence the + 1 on both indexes. Row 1 takes the column names
        // and the two records follow in rows 2 and 3.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                resistors->SetText(r + 1, c + 1, QString::fromLatin1(rows[r][c]));
        book.AddSheet(QStringLiteral("Empty"));
        book.Save(workbook);
    }
    // Changed before ToLibraries, which types this path into the form. The SQLite file from SetUp
    // plays no part in this test.
    FDatabase = workbook;
    TConfig c;
    // The data source name is what sends the database through the workbook reader. The failure
    // test gives the same name with a file that is no workbook, and gets the reader's error
    // instead of a connection.
    c.DataSource = QStringLiteral("Excel Files");
    c.Tables = {{QStringLiteral("Resistors$"),
                 {{QStringLiteral("Part Number"), QStringLiteral("PartNo"), QString(), true, 0},
                  {QString(), QStringLiteral("Value"), QStringLiteral("Value"), false, 0},
                  {QString(), QStringLiteral("Footprint"), QString(), false, 4}},
                 false,
                 QString(),
                 QString()}};
    const QString config = WriteConfig(c);
    TOrcadCISImporterForm form(QString(), true);
    ToLibraries(form, config);
    testing_support::DialogAnswers ok(mrOk);
    form.GoNext();
    // If the step fails, the text of the box it showed is added to the test's output; without a
    // box an empty string stands in, so the first element is not read from an empty list.
    ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Finish)
        << (ok.Asked.empty() ? std::string() : ok.Asked[0].Msg.toStdString());
    const QString copy = FFolder + QStringLiteral("/Parts.sqlite");
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(form.Label_Result->text().contains(copy)) << form.Label_Result->text().toStdString();
    TDatabaseLibDocument* library = form.Document();
    ASSERT_TRUE(library);
    EXPECT_EQ(library->LibraryDatabaseType, "SQLite");
    TTableLink* link = library->FindTableLink(QStringLiteral("Resistors$"));
    ASSERT_TRUE(link) << "the sheet is a table of the copy";
    EXPECT_TRUE(link->Enabled);
    TFieldLink* footprint = link->FindFieldLink(QStringLiteral("Footprint"));
    ASSERT_TRUE(footprint);
    EXPECT_EQ(footprint->ParameterName, "[Orcad Footprint]");
    EXPECT_FALSE(library->FindTableLink(QStringLiteral("Empty$")))
        << "a sheet without a header row is no table";

    // The copy holds the sheet's records as texts.
    const QStringList tables = CopyExcelPartDatabase(workbook, FFolder + QStringLiteral("/Again.sqlite"));
    EXPECT_EQ(tables, QStringList{QStringLiteral("Resistors$")});
    // A workbook that does not exist is reported by an exception and not by an empty list of
    // tables.
    EXPECT_THROW(CopyExcelPartDatabase(FFolder + QStringLiteral("/None.xlsx"), copy), Exception);
}

// A failed step says why, closes the document it made and leaves Back and Cancel, so the
// step can run again after a change: a database that does not connect, an Excel data
// source, a configuration cut short.
TEST_F(OrcadCISImport, AFailedStepClosesItsDocumentAndCanRunAgain) {
    TConfig excel = Config();
    excel.DataSource = QStringLiteral("Excel Files");
    QByteArray cut = WriteDbc(Config());
    // Forty bytes remain, and the expected message names position 40, the point where the data
    // runs out. The two numbers have to change together.
    cut.truncate(40);
    // Message is only the beginning of the expected text, since the Excel error goes on with a
    // cause of its own. GoodDatabase false swaps in the plain text file after the usual steps.
    const struct {
        const char* Name;
        QByteArray Config;
        bool GoodDatabase;
        QString Message;
    } cases[] = {
        {"no database", WriteDbc(Config()), false,
         "Failed to connect to the specified database. Please check your configuration."},
        {"excel, the database no workbook", WriteDbc(excel), true,
         "The Excel part database " + FDatabase + " cannot be read: "},
        {"cut", cut, true, "Error reading file at position: 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The client is shared by the cases, so its records are emptied; otherwise the names from
        // an earlier round would be compared as well.
        FClient->Made.clear();
        FClient->Closed.clear();
        const QString config = testing_support::WriteFile(FFolder + QStringLiteral("/Case.DBC"), c.Config);
        const QString notADatabase =
            testing_support::WriteFile(FFolder + QStringLiteral("/Text.mdb"), "plain text");
        TOrcadCISImporterForm form(QString(), true);
        ToLibraries(form, config);
        // ToLibraries has already entered the good database, so this case walks back two pages,
        // from the project page to the database page, puts in the text file and returns the same
        // way.
        if (!c.GoodDatabase) {
            form.GoBack();
            form.GoBack();
            ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Database);
            form.Edit_Database->setText(notADatabase);
            form.GoNext();
            form.GoNext();
        }
        // Made anew in each round, so the count of one box below applies to this case alone.
        testing_support::DialogAnswers ok(mrOk);
        form.GoNext();
        ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Output);
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(ok.Asked[0].Caption, "Error");
        EXPECT_TRUE(ok.Asked[0].Msg.startsWith(c.Message)) << ok.Asked[0].Msg.toStdString();
        // Made holds kind and path but Closed only the path, so the kind is cut off before
        // comparing. The check also holds for a step that failed before making a document, as both
        // lists are then empty.
        QStringList made = FClient->Made;
        made.replaceInStrings(QStringLiteral("DATABASELIB "), QString());
        EXPECT_EQ(FClient->Closed, made) << "the document made is closed again";
        EXPECT_TRUE(FClient->Documents.empty());
        // The form must drop its pointer together with the client, or Document() would hand out a
        // document that is already closed.
        EXPECT_EQ(form.Document(), nullptr);
        EXPECT_TRUE(form.Button_Back->isEnabled() && form.Button_Cancel->isEnabled());
        EXPECT_FALSE(form.Button_Next->isEnabled() || form.Button_Finish->isEnabled());

        // Mended and entered again: the step runs whole once more.
        testing_support::WriteFile(config, WriteDbc(Config()));
        form.GoBack();
        ASSERT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Project);
        if (!c.GoodDatabase) {
            form.GoBack();
            form.GoBack();
            form.Edit_Database->setText(FDatabase);
            form.GoNext();
            form.GoNext();
        }
        form.GoNext();
        EXPECT_EQ(form.Page(), TOrcadCISImporterForm::eSheet_Finish);
        // Exactly one: the repeated step made a new document, and nothing is left from the failed
        // attempt.
        EXPECT_EQ(FClient->Documents.size(), 1u);
        // Finish is not pressed here, so the document is still held; it is let go so that the next
        // case can expect an empty list after its failure.
        FClient->Documents.clear();
    }
}

// The OrCAD CIS importer controller runs the wizard: on the file it is handed from the
// database page, and from the start page its caller chooses; the service's entry from the
// start page.
TEST_F(OrcadCISImport, TheControllerAndTheServiceRunTheWizard) {
    QStringList seen;
    // Called where the wizard would be shown modally. The cast relies on the controller opening no
    // other form in this test; page and configuration file are noted, and cancelling ends the
    // wizard before it does any work.
    testing_support::TModalHook hook([&](TFormWithHelp& Form) {
        auto& wizard = static_cast<TOrcadCISImporterForm&>(Form);
        seen << QStringLiteral("%1 %2").arg(wizard.Page()).arg(wizard.Edit_ConfigFile->text());
        return int32_t(mrCancel);
    });
    const InterfacePtr<IImporterController> controller = OrcadCISImporterController();
    // Setup.DBC is not written in this test, so the controller has to go by the name and leave
    // reading to the wizard.
    controller->ImportFile(FFolder + QStringLiteral("/Setup.DBC"));
    // Not a file of its kind: no wizard opens, which is why four calls leave only three entries in
    // seen.
    controller->ImportFile(FFolder + QStringLiteral("/board.PcbDoc"));
    controller->RunImportWizard(true, 0, 0, 640, 460);
    controller->RunImportWizard(false, 0, 0, 640, 460);
    int32_t width = 0, height = 0;
    controller->GetWizardMinimumSize(width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // Page 1 is the database page and page 0 the start page. ImportFile opens on 1 with its file,
    // and RunImportWizard on 0 for true and 1 for false; both leave the file empty, so those
    // entries end in a space.
    EXPECT_EQ(seen, QStringList({"1 " + FFolder + "/Setup.DBC", "0 ", "1 "}));
}
