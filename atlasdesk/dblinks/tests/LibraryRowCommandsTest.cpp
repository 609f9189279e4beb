// The commands a database library runs on the current row of its table browser: the row's
// symbol, footprints and key read, the symbol and footprint libraries found through the
// library module, components edited, added and deleted (read back by sqlite3), their
// states; the workspace's document processes reaching them; columns added to a table.
#include <QFileInfo>
#include <QMenu>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include "atlasdesk/dblinks/DatabaseLinkForm.h"
#include "atlasdesk/dblinks/TableBrowser.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/util/Rt_Param.h"
#include "testing/BroadcastingClient.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

class LibraryRows : public PartsLibraryTest {
protected:
    void SetUp() override {
        OpenPartsLibrary(QStringLiteral("SQLite"));
        if (HasFatalFailure()) return;
        FBrowser = UseTableBrowser();
    }
    // The Parts table's browser shown with the row of the key current.
    void ShowRow(const char* Key) {
        FBrowser->FocusTable(QStringLiteral("Parts"));
        FBrowser->ShowDataBrowser(true);
        ASSERT_TRUE(FBrowser->Model()) << FBrowser->LastError().toStdString();
        const int row = FBrowser->FindRow(QString::fromUtf8(Key));
        ASSERT_GE(row, 0) << Key;
        FBrowser->SetCurrentRow(row);
    }
    struct TState {
        bool Enabled;
        QString Caption;
    };
    TState StateOf(const char* Process, const QString& Parameters) {
        TProcessState state;
        Lib().Processes().State(QString::fromLatin1(Process), Parameters, state);
        return {state.Enabled && state.Visible, state.Caption};
    }
    void Run(const char* Process, const QString& Parameters) {
        TProcessCall call(QString::fromLatin1(Process), Parameters, 0);
        Lib().Processes().Run(QString::fromLatin1(Process), call);
    }

    TTableBrowserSeam* FBrowser = nullptr;
};

// A library opened with its editor window.
class DatabaseLibraryWindow : public PartsLibraryTest {
protected:
    void SetUp() override { OpenPartsLibrary(); }
};

} // namespace

TEST_F(LibraryRows, TheCurrentRowGivesItsSymbolFootprintAndKey) {
    QString reference, path, key;
    // Nothing is focused yet.
    EXPECT_FALSE(Lib().ReadSymbolOfRow(Index("Parts"), reference, path));
    EXPECT_FALSE(Lib().ReadKeyOfRow(key));
    ShowRow("10K");
    EXPECT_TRUE(Lib().ReadSymbolOfRow(Index("Parts"), reference, path));
    EXPECT_EQ(reference, QStringLiteral("RES"));
    EXPECT_EQ(path, QStringLiteral("Resistors.SchLib"));
    // Another table's index is not the focused table's.
    EXPECT_FALSE(Lib().ReadSymbolOfRow(Index("Resistors"), reference, path));
    EXPECT_TRUE(Lib().ReadFootprintOfRow(Index("Parts"), 1, path, reference));
    EXPECT_EQ(reference, QStringLiteral("RES0805"));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(Lib().ReadFootprintOfRow(Index("Parts"), 2, path, reference));
    EXPECT_TRUE(Lib().ReadKeyOfRow(key));
    EXPECT_EQ(key, QStringLiteral("10K"));
}

TEST_F(LibraryRows, StatesNameTheRowAndFollowWhatTheDatabaseAllows) {
    const struct {
        const char* Process;
        const char* Parameters;
        bool Enabled;
        const char* Caption;
    } cases[] = {
        {"EditObject", "Object=Symbol", true, "Open Symbol RES"},
        {"EditObject", "Object=Footprint|Index=1", true, "Open Footprint RES0603"},
        {"EditObject", "Object=Footprint|Index=2", false, ""},
        {"EditObject", "Object=Footprint|Index=6", false, ""},
        {"EditObject", "Object=Component", true, "Edit Component R1K"},
        {"EditObject", "", false, ""},
        {"ChangeObject", "Object=Component", true, "Edit Component R1K"},
        {"ChangeObject", "Object=SupplierLinks", true, ""},
        {"InsertObject", "", true, ""},
        {"DeleteObject", "", true, "Delete Component R1K"},
    };
    // The field mappings shown: no row command.
    FBrowser->FocusTable(QStringLiteral("Parts"));
    for (const auto& c : cases)
        EXPECT_FALSE(StateOf(c.Process, QString::fromUtf8(c.Parameters)).Enabled)
            << c.Process << c.Parameters;
    ShowRow("R1K");
    for (const auto& c : cases) {
        const TState state = StateOf(c.Process, QString::fromUtf8(c.Parameters));
        EXPECT_EQ(state.Enabled, c.Enabled) << c.Process << " " << c.Parameters;
        if (c.Enabled) EXPECT_EQ(state.Caption, QString::fromUtf8(c.Caption)) << c.Process << c.Parameters;
    }
    // A database the library may not change offers no new, edit or delete component.
    Lib().LibraryDatabaseType = QStringLiteral("Microsoft SQL Server");
    EXPECT_TRUE(StateOf("EditObject", QStringLiteral("Object=Symbol")).Enabled);
    EXPECT_FALSE(StateOf("EditObject", QStringLiteral("Object=Component")).Enabled);
    EXPECT_FALSE(StateOf("InsertObject", QString()).Enabled);
    EXPECT_FALSE(StateOf("DeleteObject", QString()).Enabled);
}

TEST_F(LibraryRows, ComponentsAreEditedAddedAndDeletedInTheDatabase) {
    ShowRow("O'Brien");
    {
        // The dialog gets the row's fields and gives them back edited; the values are bound,
        // so the quote and the statement text in them stay values.
        TDialogHook previous = SetDialogHook([](TDialogRequest& Request) {
            EXPECT_EQ(Request.Caption, QStringLiteral("O'Brien"));
            EXPECT_TRUE(
                Request.Msg.startsWith(QStringLiteral("Part Number=O'Brien|Value=none|Footprint=SOT23|")))
                << Request.Msg.toStdString();
            SetState_ParameterInString(Request.Msg, QStringLiteral("Value"),
                                       QStringLiteral("x'; DROP TABLE Parts; --"));
            SetState_ParameterInString(Request.Msg, QStringLiteral("Tolerance"), QString());
            return int32_t(mrOk);
        });
        Run("ChangeObject", QStringLiteral("Object=Component"));
        SetDialogHook(previous);
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT Value, Tolerance IS NULL FROM Parts WHERE "
                                                    "[Part Number] = 'O''Brien'")),
              QStringLiteral("x'; DROP TABLE Parts; --|1"));
    {
        TDialogHook previous = SetDialogHook([](TDialogRequest& Request) {
            EXPECT_EQ(Request.Caption, QStringLiteral("New Component"));
            EXPECT_TRUE(Request.Msg.startsWith(QStringLiteral("Part Number=New Component|Value=")))
                << Request.Msg.toStdString();
            SetState_ParameterInString(Request.Msg, QStringLiteral("Value"), QStringLiteral("22k"));
            return int32_t(mrOk);
        });
        Run("InsertObject", QString());
        SetDialogHook(previous);
    }
    EXPECT_EQ(Sqlite3Read(FDatabase,
                          QStringLiteral("SELECT Value FROM Parts WHERE [Part Number] = 'New Component'")),
              QStringLiteral("22k"));
    // The new row is current: deleting asks about it; No keeps it, Yes deletes it.
    {
        testing_support::DialogAnswers no(mrNo);
        Run("DeleteObject", QString());
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Msg, QStringLiteral("Do you want to delete component New Component ?"));
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringLiteral("5"));
    {
        testing_support::DialogAnswers yes(mrYes);
        Run("DeleteObject", QString());
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT [Part Number] FROM Parts ORDER BY 1")),
              QStringLiteral("10K\nO'Brien\nR1K\na]b\"c`d"));
    // Cancel changes nothing.
    ShowRow("R1K");
    {
        testing_support::DialogAnswers cancel(mrCancel);
        Run("ChangeObject", QStringLiteral("Object=Component"));
    }
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT Value FROM Parts WHERE [Part Number] = 'R1K'")),
              QStringLiteral("1k"));
}

TEST_F(LibraryRows, ADatabaseThatRefusesAChangeIsReportedAndKeepsItsRows) {
    ShowRow("R1K");
    // A second key of the same text breaks the primary key.
    std::vector<TDialogRequest> errors;
    TDialogHook previous = SetDialogHook([&errors](TDialogRequest& Request) {
        if (Request.Caption == QStringLiteral("New Component")) {
            SetState_ParameterInString(Request.Msg, QStringLiteral("Part Number"), QStringLiteral("R1K"));
        } else {
            errors.push_back(Request);
        }
        return int32_t(mrOk);
    });
    Run("InsertObject", QString());
    SetDialogHook(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Msg.startsWith(QStringLiteral("Error inserting component: \r\n\r\n")))
        << errors[0].Msg.toStdString();
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringLiteral("4"));
}

TEST_F(LibraryRows, SymbolAndFootprintLibrariesOpenThroughTheWorkspace) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString symbols = testing_support::WriteFile(FFolder + QStringLiteral("/Resistors.SchLib"), "lib");
    const QString footprints = testing_support::WriteFile(FFolder + QStringLiteral("/Chip.PcbLib"), "lib");
    shelvane.SetLibraryData(QStringLiteral("answer|GetDatabaseModelFullLibPath|%1|Resistors.SchLib|RES||%2\n"
                                           "answer|GetDatabaseModelFullLibPath|%1||RES0603|PCBLIB|%3\n")
                                .arg(FPath, symbols, footprints)
                                .toUtf8()
                                .constData());
    EXPECT_EQ(Lib().FindModelFile(QStringLiteral("RES0603"), QString(), QStringLiteral(".pcblib")),
              footprints);
    EXPECT_TRUE(
        Lib().FindModelFile(QStringLiteral("RES0603"), QString(), QStringLiteral(".SchLib")).isEmpty());
    ShowRow("R1K");
    InterfacePtr<testing_support::TBroadcastingClient> client(new testing_support::TBroadcastingClient);
    SetClient(client.Get());
    Run("EditObject", QStringLiteral("Object=Symbol"));
    Run("EditObject", QStringLiteral("Object=Footprint|Index=1"));
    // A footprint the module does not find opens nothing, and the user is told which.
    ShowRow("10K");
    {
        testing_support::DialogAnswers answers(mrOk);
        Run("EditObject", QStringLiteral("Object=Footprint|Index=1"));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QLatin1String("The footprint ")) &&
                    answers.Asked[0].Msg.contains(QLatin1String("cannot be opened")))
            << answers.Asked[0].Msg.toStdString();
    }
    SetClient(nullptr);
    EXPECT_EQ(client->Sent, QStringList({QStringLiteral("Atlasdesk:OpenObject FileName=") + symbols,
                                         QStringLiteral("Atlasdesk:OpenObject FileName=") + footprints}));
}

TEST_F(LibraryRows, TheWorkspaceServiceHandsOutTheDocumentsProcesses) {
    InstallImportService();
    IImportService* service = ImportService();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->DatabaseLinkProcesses(FLibrary.Interface).Get(),
              static_cast<IDocumentProcesses*>(&Lib().Processes()));
    EXPECT_FALSE(service->DatabaseLinkProcesses(nullptr));
    RemoveImportService();
}

TEST_F(LibraryRows, AnAddedColumnGetsItsFieldLinkAndTheBrowserItsRowsAgain) {
    ShowRow("R1K");
    TTableLink& parts = Table("Parts");
    Lib().SetModified(0);
    TFieldLink* link = parts.AddColumn(QStringLiteral("Supplier 1"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->FieldName, QStringLiteral("Supplier 1"));
    EXPECT_TRUE(Lib().GetModified());
    ASSERT_TRUE(FBrowser->Model());
    EXPECT_GE(FBrowser->Model()->record().indexOf(QStringLiteral("Supplier 1")), 0);
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Parts') WHERE "
                                                    "name = 'Supplier 1'")),
              QStringLiteral("1"));
    // A column the table has already: the database's error is shown, the link answered.
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_EQ(parts.AddColumn(QStringLiteral("Supplier 1")), link);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.contains(QLatin1String("duplicate column")))
        << answers.Asked[0].Msg.toStdString();
    // A name with the closing quote inside cannot end the quoting: SQLite's brackets take
    // no "]" at all, so the statement is refused and the table keeps its columns.
    EXPECT_FALSE(parts.AddColumn(QStringLiteral("odd] TEXT, x")));
    EXPECT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(Sqlite3Read(FDatabase,
                          QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('Parts')")),
              QStringLiteral(
                  "Part Number,Value,Footprint,Description,Library Ref,Library Path,Tolerance,Supplier 1"));
}

// The field-link clipboard: Copy keeps the selected links' settings, Paste gives them to
// the links of the same columns in the focused table, Cut copies and returns the selected
// links to their defaults, Clear only returns them; an action compares ignoring case and an
// unknown one copies.
TEST_F(LibraryRows, TheFieldLinkClipboardCopiesPastesCutsAndClears) {
    DatabaseLinkClipboard().clear();
    FBrowser->FocusTable(QStringLiteral("Parts"));
    TTableLink& parts = Table("Parts");
    TFieldLink& value = *parts.FindFieldLink(QStringLiteral("Value"));
    TFieldLink& tolerance = *parts.FindFieldLink(QStringLiteral("Tolerance"));
    EXPECT_FALSE(StateOf("ClipboardAction", QStringLiteral("Action=Copy")).Enabled);
    EXPECT_FALSE(StateOf("ClipboardAction", QStringLiteral("Action=Paste")).Enabled);
    FBrowser->SelectFieldRows({QStringLiteral("Value")});
    EXPECT_TRUE(StateOf("ClipboardAction", QStringLiteral("Action=Cut")).Enabled);
    Run("ClipboardAction", QStringLiteral("Action=Unknown"));
    ASSERT_EQ(DatabaseLinkClipboard().size(), 1u);
    EXPECT_TRUE(StateOf("ClipboardAction", QStringLiteral("Action=Paste")).Enabled);

    // Pasted in lower case: the column's link takes the copied settings.
    value.ParameterName = QStringLiteral("Other");
    value.AddMode = 0;
    value.VisibleOnAdd = false;
    Lib().SetModified(0);
    Run("ClipboardAction", QStringLiteral("Action=paste"));
    EXPECT_EQ(value.ParameterName, QStringLiteral("Value"));
    EXPECT_EQ(value.AddMode, 2);
    EXPECT_TRUE(value.VisibleOnAdd);
    EXPECT_TRUE(Lib().GetModified());

    // Cut: copies, then the selected links are as the editor makes them.
    tolerance.ParameterName = QStringLiteral("Tol");
    tolerance.UpdateMode = 1;
    FBrowser->SelectFieldRows({QStringLiteral("Tolerance")});
    Run("ClipboardAction", QStringLiteral("Action=Cut"));
    EXPECT_EQ(tolerance.ParameterName, QStringLiteral("Tolerance"));
    EXPECT_EQ(tolerance.UpdateMode, 0);
    ASSERT_EQ(DatabaseLinkClipboard().size(), 1u);
    EXPECT_EQ(DatabaseLinkClipboard()[0].ParameterName, QStringLiteral("Tol"));
    Run("ClipboardAction", QStringLiteral("Action=Paste"));
    EXPECT_EQ(tolerance.ParameterName, QStringLiteral("Tol"));
    EXPECT_EQ(tolerance.UpdateMode, 1);
    // Clear: the selected link back to its default, the clipboard kept.
    Run("ClipboardAction", QStringLiteral("Action=Clear"));
    EXPECT_EQ(tolerance.ParameterName, QStringLiteral("Tolerance"));
    EXPECT_EQ(DatabaseLinkClipboard().size(), 1u);
    DatabaseLinkClipboard().clear();
}

TEST_F(LibraryRows, DefaultParametersFillTheEmptyOnesAndDropAKeyInWhereMode) {
    FBrowser->FocusTable(QStringLiteral("Parts"));
    TTableLink& parts = Table("Parts");
    parts.FindFieldLink(QStringLiteral("Description"))->ParameterName.clear();
    Run("AssignDefaultParameters", QString());
    EXPECT_EQ(parts.FindFieldLink(QStringLiteral("Description"))->ParameterName,
              QStringLiteral("Description"));
    EXPECT_EQ(parts.GetKeyFieldName(), QStringLiteral("Part Number"));
    parts.SetUserWhere(true);
    Run("AssignDefaultParameters", QString());
    const TFieldLink* key = parts.FindFieldLink(QStringLiteral("Part Number"));
    EXPECT_EQ(key->FieldType, eFieldLink_Normal);
    EXPECT_EQ(key->ParameterName, QStringLiteral("Part Number"));
    EXPECT_FALSE(parts.GetKeyFieldLink());
}

// An export writes a new SQLite database named by the caller: safe table and column names,
// every value bound, a failure of a CREATE or ALTER accepted only when what it was to make
// is there; without a started export every operation fails with a message.
TEST_F(LibraryRows, AnExportWritesANewDatabaseWithBoundValues) {
    EXPECT_EQ(Lib().ExportNewRecordFromIntLib(QStringLiteral("T"), QStringLiteral("Part Number=X")),
              QString::fromLatin1(cNoExportText));
    const QString target = FFolder + QStringLiteral("/Export.db");
    Lib().InitialiseExportToDatabase(target);
    EXPECT_EQ(Lib().LibraryDatabaseType, QStringLiteral("SQLite"));
    EXPECT_EQ(Lib().GetConnectionString(), QStringLiteral("Provider=SQLite;Data Source=") + target);
    EXPECT_TRUE(Lib().InitialiseExportFromIntLib(QStringLiteral("Value.Tol")).isEmpty());
    // Made again: the table is there, so the failure is no error.
    EXPECT_TRUE(Lib().InitialiseExportFromIntLib(QStringLiteral("Value.Tol")).isEmpty());
    EXPECT_TRUE(
        Lib()
            .ExportNewRecordFromIntLib(QStringLiteral("Value.Tol"),
                                       QStringLiteral("Part Number=O'Brien|Library Ref=RES|A.B=x'); DROP "
                                                      "TABLE Value_Tol; --|Value=1 OR 1=1"))
            .isEmpty());
    EXPECT_TRUE(Lib()
                    .ExportNewRecordFromIntLib(QStringLiteral("Value.Tol"),
                                               QStringLiteral("Part Number=R2|A.B=second"))
                    .isEmpty());
    EXPECT_EQ(
        Sqlite3Read(target, QStringLiteral("SELECT [Part Number], [A_B], Value FROM Value_Tol ORDER BY 1")),
        QStringLiteral("O'Brien|x'); DROP TABLE Value_Tol; --|1 OR 1=1\nR2|second|"));
    // A second row of the same key: the out text names the statement and the error.
    const QString duplicate =
        Lib().ExportNewRecordFromIntLib(QStringLiteral("Value.Tol"), QStringLiteral("Part Number=R2"));
    EXPECT_TRUE(duplicate.startsWith(
        QStringLiteral("Error executing 'INSERT INTO [Value_Tol] ([Part Number]) VALUES (?)'\r\n\r\n")))
        << duplicate.toStdString();
    testing_support::DialogAnswers answers(mrOk);
    Lib().CreateTableInDatabase(QStringLiteral("Keys"), QStringLiteral("Key Name"));
    EXPECT_TRUE(answers.Asked.empty());
    // A key name that would end SQLite's brackets: refused, and said so.
    Lib().CreateTableInDatabase(QStringLiteral("Keys2"), QStringLiteral("Key] TEXT, x"));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral("Error executing")))
        << answers.Asked[0].Msg.toStdString();
    EXPECT_EQ(Sqlite3Read(target, QStringLiteral(
                                      "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                      "WHERE type = 'table' ORDER BY name)")),
              QStringLiteral("Keys,Value_Tol"));
    Lib().FinaliseExportFromDatabase();
    EXPECT_EQ(Lib().InitialiseExportFromIntLib(QStringLiteral("Other")), QString::fromLatin1(cNoExportText));
    EXPECT_EQ(Sqlite3Read(target, QStringLiteral("SELECT COUNT(*) FROM Value_Tol")), QStringLiteral("2"));
}

TEST_F(LibraryRows, DocumentOptionsOfferWhatTheDocumentAndItsBrowserHave) {
    const auto visible = [this](const char* Parameters) {
        TProcessState state;
        state.Visible = true;
        Lib().Processes().State(QStringLiteral("DocumentOptions"), QString::fromLatin1(Parameters), state);
        return state.Visible;
    };
    EXPECT_TRUE(visible(""));
    EXPECT_TRUE(visible("Mode=EditConnection"));
    EXPECT_TRUE(visible("Mode=ImportFromIntLib"));
    EXPECT_FALSE(visible("Mode=ColumnVisibility"));
    ShowRow("R1K");
    EXPECT_TRUE(visible("Mode=columnvisibility"));
    // The connection dialog cancelled: nothing changes.
    testing_support::DialogAnswers cancel(mrCancel);
    Lib().SetModified(0);
    Run("DocumentOptions", QStringLiteral("Mode=EditConnection"));
    EXPECT_FALSE(Lib().GetModified());
    EXPECT_TRUE(Lib().Connected());
}

// New columns of a linked table: the library proposes its system fields for them and a
// new "Part Number" becomes the key; a file of version 0.9 leaves them unmapped.
TEST(LibraryColumns, NewColumnsAreProposedTheirFieldsAndPartNumberTheKey) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("columns"));
    const QString database = folder + QStringLiteral("/Symbols.db");
    MakeSqliteDatabase(database,
                       {"CREATE TABLE Symbols ([Part Number] TEXT, [Footprint Ref] TEXT, [Library Ref] "
                        "TEXT, [Schematic Part] TEXT, Footprint TEXT, [Layout PCB Footprint] TEXT)"});
    for (const char* version : {"1.1", "0.9"}) {
        const QString path = testing_support::WriteFile(
            folder + QStringLiteral("/Symbols.DBLib"),
            QStringLiteral(
                "[OutputDatabaseLinkFile]\nVersion=%1\n[DatabaseLinks]\nConnectionString=Provider=SQLite;"
                "Data Source=%2\nLeftQuote=[\nRightQuote=]\n[Table1]\nSchemaName=\nTableName=Symbols\n"
                "Enabled=True\nUserWhere=0\nUserWhereText=\n")
                .arg(QLatin1String(version), database)
                .toUtf8());
        TOpened<TDatabaseLibDocument> library = OpenLibrary(path);
        ASSERT_TRUE(library.Document->Connected());
        const TTableLink& table = *library.Document->TableLinks[0];
        QStringList parameters;
        for (const auto& link : table.FieldLinks)
            parameters << link->ParameterName;
        if (QLatin1String(version) == QLatin1String("1.1")) {
            EXPECT_EQ(parameters, QStringList({"Part Number", "[Footprint Ref]", "[Library Ref]",
                                               "[Orcad Library]", "Footprint", "[Orcad Footprint]"}));
            EXPECT_EQ(table.GetKeyFieldName(), QStringLiteral("Part Number"));
        } else {
            EXPECT_EQ(parameters, QStringList({"", "", "", "", "", ""}));
            EXPECT_FALSE(table.GetKeyFieldLink());
        }
    }
}

// The editor window of a library: its table list with the enable flags and their pop-up
// commands, the field mappings of the focused table and its rows on the browser tab.
TEST_F(DatabaseLibraryWindow, TheTableListsPopUpSetsTheEnableFlags) {
    auto* form = dynamic_cast<TDatabaseLinkForm*>(Lib().EditorForm());
    ASSERT_TRUE(form);
    form->Rebuild();
    // The tables and the view by name; the focused table stays focused by its name.
    QStringList rows;
    for (int i = 0; i < form->TableGrid->topLevelItemCount(); ++i)
        rows << form->TableGrid->topLevelItem(i)->text(0);
    ASSERT_EQ(rows, QStringList({"BigParts", "Parts", "Releases", "Resistors"}));
    ASSERT_TRUE(form->TableGrid->currentItem());
    EXPECT_EQ(form->TableGrid->currentItem()->text(0), Lib().Editor().FocusedTable());
    form->TableGrid->setCurrentItem(form->TableGrid->topLevelItem(int(rows.indexOf("Parts"))));
    EXPECT_EQ(form->FieldGrid->TopCount(), 7);
    Lib().SetModified(0);
    form->SetTablesEnabled(false, false);
    for (const auto& table : Lib().TableLinks)
        EXPECT_FALSE(table->Enabled);
    EXPECT_TRUE(Lib().GetModified());
    form->TableGrid->clearSelection();
    QTreeWidgetItem* resistors = form->TableGrid->topLevelItem(int(rows.indexOf("Resistors")));
    resistors->setSelected(true);
    form->SetTablesEnabled(true, true);
    EXPECT_FALSE(Table("Parts").Enabled);
    EXPECT_TRUE(Table("Resistors").Enabled);
    EXPECT_EQ(resistors->text(1), QStringLiteral("True"));
    QStringList captions;
    for (const QAction* action : form->TableGridPopupMenu->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"Enable All Tables", "Disable All Tables", "Enable Selected Tables",
                                     "Disable Selected Tables"}));
    form->TableGrid->setCurrentItem(form->TableGrid->topLevelItem(int(rows.indexOf("Parts"))));
    form->MainTabs->setCurrentIndex(1);
    ASSERT_TRUE(form->BrowserGrid->model());
    EXPECT_EQ(form->BrowserGrid->model()->rowCount(), 4);
    form->resize(900, 400);
    SaveScreenshot(*form, QStringLiteral("database-library-window"));
    // The browser's stored layout shows exactly its columns; the grid's text gives it back.
    ApplyBrowserVisibleColumns(*form->BrowserGrid, Table("Parts").BrowserVisible);
    EXPECT_EQ(BrowserVisibleColumnsText(*form->BrowserGrid),
              QStringLiteral("Part Number0=80|Tolerance0=40|Value0=60"));
    ApplyBrowserVisibleColumns(*form->BrowserGrid, QStringLiteral("Nothing0=10"));
    EXPECT_EQ(BrowserVisibleColumnsText(*form->BrowserGrid),
              QStringLiteral("Part Number0=80|Tolerance0=40|Value0=60"));
}
