// Database link and library documents over an SQLite database the test makes: the file
// read and written, the lookups of the library interfaces, values that try to escape their
// statements, matching of components, and validation against a changed database.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "atlasdesk/dblinks/MessageLogManager.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// Opens a database library over the parts database and checks the SQL it builds, the rows and
// components it matches, and how it follows changes to its database, project, name and connection.
// OpenPartsLibrary writes the database, then the library file naming it, then loads the document,
// so a fixture test starts connected with four tables in name order: BigParts, Parts, Releases,
// Resistors. Tests that need a changed database release FLibrary, alter the file and open FPath
// again. Matching runs on parts built in memory, and the last test uses plain link files without
// this fixture.
class DatabaseLibrary : public PartsLibraryTest {
protected:
    void SetUp() override { OpenPartsLibrary(); }
};

} // namespace

// The string follows the field maps of Parts. Value is visible because its map says
// VisibleOnAdd=True, the footprint becomes a model entry instead of a parameter, and Description
// and Tolerance, mapped to "[None]", leave no trace.
TEST_F(DatabaseLibrary, ThePlacementStringOfAKey) {
    EXPECT_EQ(
        Lib().GetParametersForComponent(Index("Parts"), QStringLiteral("R1K")),
        QStringLiteral("ParameterName0=Part Number|ParameterValue0=R1K|ParameterVisible0=False|"
                       "ParameterName1=Value|ParameterValue1=1k|ParameterVisible1=True|"
                       "ModelType0=PCBLIB|ModelName0=RES0603|PlacingFromDatabase=TRUE|DesignItemId=R1K"));
    // An unknown key and a table index past the end both give an empty string rather than an
    // error.
    EXPECT_TRUE(Lib().GetParametersForComponent(Index("Parts"), QStringLiteral("NOPE")).isEmpty());
    EXPECT_TRUE(Lib().GetParametersForComponent(7, QStringLiteral("R1K")).isEmpty());
    EXPECT_EQ(Lib().GetSchLibRefForComponent(Index("Parts"), QStringLiteral("10K")), QStringLiteral("RES"));
    EXPECT_EQ(Lib().GetSchLibPathForComponent(Index("Parts"), QStringLiteral("10K")),
              QStringLiteral("Resistors.SchLib"));
    // Model names compare without regard to case: the row holds RES0805.
    EXPECT_TRUE(Lib().HasModel(Index("Parts"), QStringLiteral("10K"), QStringLiteral("res0805"),
                               QStringLiteral("PCBLIB")));
    EXPECT_TRUE(Lib().HasDatafileEntity(Index("Parts"), QStringLiteral("SOT23"), QStringLiteral("PCBLIB")));
    // The text is looked up as one footprint name, quotes included. If its OR took effect, each
    // row would match and the result would be true.
    EXPECT_FALSE(Lib().HasDatafileEntity(Index("Parts"), QStringLiteral("SOT23' OR '1'='1"),
                                         QStringLiteral("PCBLIB")));
}

TEST_F(DatabaseLibrary, KeysOfEveryTypeFindTheirRowsAndOnlyThem) {
    // Pairs of ordinary and hostile keys for the text, integer and date key columns. A key that
    // broke out of its literal would match rows it does not name and turn an expected false into
    // true.
    const struct {
        const char* Table;
        const char* Key;
        bool Found;
    } keys[] = {
        {"Parts", "10K", true},
        {"Parts", "O'Brien", true},
        {"Parts", "a]b\"c`d", true},
        {"Parts", "1 OR 1=1", false},
        {"Parts", "x'; DROP TABLE Parts; --", false},
        {"Parts", "' OR '1'='1", false},
        {"Resistors", "10", true},
        {"Resistors", "10 OR 1=1", false},
        {"Releases", "2024-03-01", true},
        {"Releases", "2024-03-02", false},
    };
    for (const auto& k : keys)
        EXPECT_EQ(Lib().HasComponent(Index(k.Table), QString::fromUtf8(k.Key)), k.Found) << k.Key;
    // The literal follows the type of the key column: text is quoted with its apostrophe doubled,
    // an integer stands bare, and a date is quoted.
    EXPECT_EQ(Lib().GetWhereClause(Index("Parts"), QStringLiteral("O'Brien")),
              QStringLiteral("WHERE [Part Number] = 'O''Brien'"));
    EXPECT_EQ(Lib().GetWhereClause(Index("Resistors"), QStringLiteral("10")),
              QStringLiteral("WHERE [ID] = 10"));
    EXPECT_EQ(Lib().GetWhereClause(Index("Releases"), QStringLiteral("2024-03-01")),
              QStringLiteral("WHERE [Released] = '2024-03-01'"));
    EXPECT_TRUE(Lib().GetWhereClause(9, QStringLiteral("x")).isEmpty());
    // Nothing any key did changed the database.
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringLiteral("4"));
    // The keys are compared as well as counted, since an altered key would leave the count at 4.
    // The order is by character code: digits, capitals, then small letters.
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT [Part Number] FROM Parts ORDER BY 1")),
              QStringLiteral("10K\nO'Brien\nR1K\na]b\"c`d"));
}

TEST_F(DatabaseLibrary, SelectsFiltersAndCounts) {
    // The user's "*" becomes the SQL wildcard "%". The blank at the end is part of the expected
    // text.
    EXPECT_EQ(Lib().GetCommandString(Index("Parts"), QStringLiteral("R*"), QString()),
              QStringLiteral("Select * From [Parts] WHERE [Library Ref] LIKE 'R%' "));
    EXPECT_EQ(Lib().GetCommandString(Index("Parts"), QStringLiteral("O'B*"), QString()),
              QStringLiteral("Select * From [Parts] WHERE [Library Ref] LIKE 'O''B%' "));
    // Index -1 asks for all tables at once. A union needs the same number of columns in every
    // select, so a table without a given column supplies null in its place.
    const QString unionSelect = Lib().GetCommandString(-1, QString(), QString());
    EXPECT_TRUE(unionSelect.startsWith(QStringLiteral("(Select [Part Number],")))
        << unionSelect.toStdString();
    EXPECT_TRUE(unionSelect.contains(QStringLiteral(" From [Parts] ) UNION ALL (Select null,")))
        << unionSelect.toStdString();
    // The union's first select is the view's, BigParts, listed before Parts: one row.
    QString error;
    // mid(1) drops the opening bracket and section cuts at the first closing one, which leaves the
    // first select alone. This works as long as no name in that select contains ")". One Parts row
    // has the footprint RES0805, hence the count of 1.
    EXPECT_EQ(Lib().GetItemCount(unionSelect.mid(1).section(QLatin1Char(')'), 0, 0), error), 1)
        << error.toStdString();

    // An integer column is compared with "=" and takes whole numbers only, so "12" gives a
    // condition and "12a" gives none.
    EXPECT_EQ(Lib().GetFilterText(Index("Resistors"), QStringLiteral("ID"), QStringLiteral("12")),
              QStringLiteral("[ID] = 12"));
    EXPECT_TRUE(
        Lib().GetFilterText(Index("Resistors"), QStringLiteral("ID"), QStringLiteral("12a")).isEmpty());
    // Several fields are separated by commas and joined with OR, each in the form its type needs:
    // the integer ID by equality, the text Value by LIKE.
    EXPECT_EQ(Lib().GetFilterText(Index("Resistors"), QStringLiteral("ID,Value"), QStringLiteral("1")),
              QStringLiteral("[ID] = 1 OR [Value] LIKE '%1%'"));
    // With no field named, the filter falls back to the library reference column.
    EXPECT_EQ(Lib().GetFilterText(Index("Parts"), QString(), QStringLiteral("x'y")),
              QStringLiteral("[Library Ref] LIKE '%x''y%'"));

    // The same error variable serves all the calls, so a successful count must leave it empty and
    // a failing one must fill it and return 0.
    EXPECT_EQ(Lib().GetItemCount(QStringLiteral("select * from Parts where Value = '1k'"), error), 1);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Lib().GetItemCount(QStringLiteral("select * from Parts; delete from Parts"), error), 0);
    EXPECT_EQ(error, QStringLiteral("Only one statement may be run."));
    EXPECT_EQ(Lib().GetItemCount(QStringLiteral("delete from Parts"), error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Lib().GetItemCount(QStringLiteral("select * from NoSuchTable"), error), 0);
    EXPECT_TRUE(error.contains(QLatin1String("NoSuchTable")));
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringLiteral("4"));

    // These checks look at the text alone: A and B are not in the database, yet the answer
    // concerns the number of tables and statements.
    EXPECT_EQ(Lib().ValidateSQLQuery(QStringLiteral("select * from A, B")),
              QStringLiteral("Only a single table may be selected from."));
    EXPECT_EQ(Lib().ValidateSQLQuery(QStringLiteral("select 1")),
              QStringLiteral("A table to select from must be specified."));
    EXPECT_EQ(Lib().ValidateSQLQuery(QStringLiteral("select * from A; drop table A")),
              QStringLiteral("Only one statement may be run."));
    EXPECT_TRUE(Lib().ValidateSQLQuery(QStringLiteral("SELECT * FROM Parts WHERE x = 1")).isEmpty());
    EXPECT_TRUE(
        Lib().IsValidSQLStatementForTable(QStringLiteral("parts"), QStringLiteral("SELECT * FROM PartsOld")));

    // Field 1 is Value. The values come back sorted, each in double quotes: 1k was inserted before
    // 10k but follows it here.
    EXPECT_EQ(Lib().GetCommaDelimitedFieldValues(Index("Parts"), 1),
              QStringLiteral("\"10k\",\"1k\",\"none\",\"odd\""));
    // A double quote inside a value is doubled.
    EXPECT_EQ(Lib().GetCommaDelimitedFieldValues(Index("Parts"), 0),
              QStringLiteral("\"10K\",\"O'Brien\",\"R1K\",\"a]b\"\"c`d\""));
    EXPECT_TRUE(Lib().GetCommaDelimitedFieldValues(5, 0).isEmpty());
}

TEST_F(DatabaseLibrary, IndexesOutOfRangeGiveNothing) {
    // Starts as true so that the false below proves the call sets the flag even for a bad index.
    bool orcad = true;
    EXPECT_TRUE(Lib().GetLibraryRefFieldName(-1, orcad).isEmpty());
    EXPECT_FALSE(orcad);
    EXPECT_EQ(Lib().GetLibraryRefFieldName(Index("Parts"), orcad), QStringLiteral("Library Ref"));
    // Four tables have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_TRUE(Lib().GetTableNameAt(4).isEmpty());
    EXPECT_FALSE(Lib().TableEnabled(4));
    EXPECT_TRUE(Lib().GetFieldNameAt(Index("Parts"), 99).isEmpty());
    EXPECT_TRUE(Lib().GetParameterNameAt(-2, 0).isEmpty());
    EXPECT_EQ(Lib().GetFieldTypeAt(Index("Parts"), 99), 0);
    EXPECT_EQ(Lib().GetFieldTypeAt(Index("Resistors"), 0), 3);
    EXPECT_EQ(Lib().GetKeyFieldCount(4), 0);
    // Key numbers count from 1, and a table index of -1 is accepted here. The first table has a
    // single key, so asking it for key 2 gives an empty name.
    EXPECT_EQ(Lib().GetKeyField(true, -1, 1), QStringLiteral("Part Number"));
    EXPECT_TRUE(Lib().GetKeyField(true, 0, 2).isEmpty());
    // Table names are found without regard to case, while the key parameter test below does
    // distinguish case.
    EXPECT_EQ(Lib().GetTableIndex(QStringLiteral("resistors")), 3);
    EXPECT_EQ(Lib().GetTableIndex(QStringLiteral("none")), -1);
    EXPECT_TRUE(Lib().IsParameterDatabaseKey(Index("Parts"), QStringLiteral("Part Number")));
    EXPECT_FALSE(Lib().IsParameterDatabaseKey(Index("Parts"), QStringLiteral("part number")));
    EXPECT_EQ(Lib().LoadAllRecordsLimit(), 10000);
    // The library file leaves its database type empty and its connection string names the Jet
    // provider. The type is therefore Access, although the file behind it is SQLite.
    EXPECT_EQ(Lib().GetDatabaseType(), eDatabaseType_Access);
    // Without the browser's rows the supplier commands are off, leave Checked and the
    // caption as they were, and change nothing.
    InterfacePtr<ISupplierLinkDocument> suppliers;
    ASSERT_TRUE(Supports(InterfacePtr<IInterface>(FLibrary.Interface.Get()), suppliers));
    // All three start at -1, which is neither on nor off, so a flag the call leaves alone can be
    // told from one it sets to 0.
    LongBool enabled = -1, checked = -1, visible = -1;
    QString caption = QStringLiteral("kept");
    EXPECT_EQ(suppliers->Raw_GetState_AddSupplierParameters(nullptr, &enabled, &checked, &visible, &caption),
              0);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(checked, -1);
    EXPECT_EQ(caption, QStringLiteral("kept"));
    EXPECT_EQ(suppliers->Raw_AddSupplierLinks(nullptr), 0);
}

// ---------------------------------------------------------------------------------------
// Matching components

namespace {

// A part R1 with the given parameters, on a sheet that lives in the same object. Sheet must stay
// declared before Part: members are built in that order, and Part is given the address of Sheet.
struct TComponentOnSheet {
    TSourceDocument Sheet{nullptr, QStringLiteral("/design/Main.SchDoc")};
    TPart Part{&Sheet, QStringLiteral("R1")};
    TComponentOnSheet(std::initializer_list<std::pair<const char*, const char*>> Parameters) {
        for (const auto& [name, value] : Parameters)
            Part.AddParameter(QString::fromUtf8(name), QString::fromUtf8(value));
    }
};

} // namespace

TEST_F(DatabaseLibrary, ComponentsMatchByParametersAndTheLaterTableWins) {
    // A second table that matches the same component: found by the same parameter.
    Table("Resistors").SetUserWhere(true);
    // The braces are filled from the component's parameters, so this becomes [Value] = '10R' OR
    // [ID] = 10. Both halves name the same row of Resistors.
    Table("Resistors").SetWhereText(QStringLiteral("[Value] = '{Value}' OR [ID] = 10"));
    TComponentOnSheet both({{"Part Number", "R1K"}, {"Value", "10R"}});
    TMessageLogManager log(true);
    bool stop = false;
    // The search does not end at the first match. Parts, at index 1, matches R1K, then Resistors,
    // at index 3, matches too and is the one returned.
    EXPECT_EQ(Lib().FindTableForComponent(both.Part, stop, &log), &Table("Resistors"));
    EXPECT_FALSE(stop);
    // Parts lost to the later table, but its field links still hold the values of the row it
    // matched.
    EXPECT_EQ(Table("Parts").FindFieldLink(QStringLiteral("Value"))->CurrentValue, QStringLiteral("1k"));
    // Each table's lookup is logged after the library's file name, the view's first.
    const QStringList lines = log.Log()->Text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), FPath);
    EXPECT_EQ(lines.value(1), QStringLiteral("Select * From [BigParts] Where [Part Number] = 'R1K'"));
    EXPECT_EQ(lines.value(2), QStringLiteral("Rows Returned: 0"));
    const qsizetype parts =
        lines.indexOf(QStringLiteral("Select * From [Parts] Where [Part Number] = 'R1K'"));
    // Asserted, not merely expected, because the next check reads the line before this one.
    ASSERT_GT(parts, 0) << log.Log()->Text().toStdString();
    EXPECT_EQ(lines.value(parts - 1), FPath);
    EXPECT_EQ(lines.value(parts + 1), QStringLiteral("Rows Returned: 1"));
    EXPECT_TRUE(
        lines.value(parts + 2).startsWith(QStringLiteral("Part Number: R1K, Value: 1k, Footprint: RES0603")));

    TComponentOnSheet none({{"Part Number", "R2K"}});
    EXPECT_EQ(Lib().FindTableForComponent(none.Part, stop, nullptr), nullptr);
    // A component without the key parameter, or with it empty, matches no table.
    TComponentOnSheet empty({{"Part Number", ""}});
    EXPECT_EQ(Lib().FindTableForComponent(empty.Part, stop, nullptr), nullptr);
    TComponentOnSheet lacking({{"Other", "R1K"}});
    EXPECT_EQ(Lib().FindTableForComponent(lacking.Part, stop, nullptr), nullptr);
    // A disabled table is passed over, so the same component still finds Resistors.
    Table("Parts").Enabled = false;
    EXPECT_EQ(Lib().FindTableForComponent(both.Part, stop, nullptr), &Table("Resistors"));
    // A table without a key field, its where mode off, has no clause and matches nothing.
    TTableLink* keyless = Lib().AddTableLink(QString(), QStringLiteral("Parts"));
    keyless->Enabled = true;
    keyless->AddFieldLink(QStringLiteral("Value"))->ParameterName = QStringLiteral("Value");
    EXPECT_TRUE(keyless->GetWhereTemplate().isEmpty());
    TMatchContext context;
    context.Component = &both.Part;
    EXPECT_FALSE(Lib().MatchComponent(*keyless, false, context));
    EXPECT_FALSE(Lib().MatchComponent(*keyless, true, context));
    // An empty LastSql shows that no statement was built, instead of one that ran and returned no
    // rows.
    EXPECT_TRUE(context.LastSql.isEmpty());
}

TEST_F(DatabaseLibrary, TheLibraryModuleNamesTheTableOfAComponent) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    shelvane.SetLibraryData("component|Parts.DBLib|10K|Parts.DBLib|||Parts\n");
    // The parameter names R1K while the design item set below is 10K, so the Value read afterwards
    // tells which of them found the row: 1k or 10k.
    TComponentOnSheet placed({{"Part Number", "R1K"}});
    placed.Part.LibraryIdentifier = QStringLiteral("Parts.DBLib");
    placed.Part.DesignItemID = QStringLiteral("10K");
    bool stop = false;
    // By the stored key, not by the parameter that names another row.
    EXPECT_EQ(Lib().FindTableForComponent(placed.Part, stop, nullptr), &Table("Parts"));
    EXPECT_EQ(Table("Parts").FindFieldLink(QStringLiteral("Value"))->CurrentValue, QStringLiteral("10k"));
    // No row has the key 99K. The parameter still says R1K, which would find a row, so a null
    // result shows there is no fallback from the stored key to the parameters.
    placed.Part.DesignItemID = QStringLiteral("99K");
    shelvane.SetLibraryData("component|Parts.DBLib|99K|Parts.DBLib|||Parts\n");
    EXPECT_EQ(Lib().FindTableForComponent(placed.Part, stop, nullptr), nullptr);
}

TEST_F(DatabaseLibrary, AFailingStatementAsksWhetherToGoOnAndIsLogged) {
    Table("Parts").SetUserWhere(true);
    // The column does not exist, so the database rejects the statement itself; this is a different
    // path from a lookup that returns no rows.
    Table("Parts").SetWhereText(QStringLiteral("[NoSuchColumn] = '{Part Number}'"));
    TComponentOnSheet component({{"Part Number", "R1K"}});
    // Both answers end without a table, and what differs is stop: Cancel sets it, OK lets the
    // search go on. Each pass has its own log and its own record of questions.
    for (int32_t answer : {mrCancel, mrOk}) {
        testing_support::DialogAnswers answers(answer);
        TMessageLogManager log(true);
        bool stop = false;
        EXPECT_EQ(Lib().FindTableForComponent(component.Part, stop, &log), nullptr);
        EXPECT_EQ(stop, answer == mrCancel);
        ASSERT_FALSE(answers.Asked.empty());
        EXPECT_EQ(answers.Asked[0].Caption, QStringLiteral("Error while updating R1"));
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(
            QStringLiteral("Select * From [Parts] Where [NoSuchColumn] = 'R1K'")));
        // Cancel stops before the next tables.
        EXPECT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(log.Log()->Text().contains(QStringLiteral("**** Error for Part: R1 -> ")));
        // The time is passed in, so the report does not depend on the clock. BuildReport adds the
        // section that lists the failed parts by name.
        log.BuildReport(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        EXPECT_TRUE(log.Log()->Text().contains(QStringLiteral("Errors for Parts\n----------------\nR1\n")));
    }
}

// ---------------------------------------------------------------------------------------
// The document against its database

TEST_F(DatabaseLibrary, ALostTableIsDroppedAndSavingWritesTheRest) {
    // Releases the document before its database is changed, so the tables are altered while this
    // library no longer holds them open.
    FLibrary = {};
    // The helper opens the path it is given, so on an existing file it changes the tables already
    // there.
    MakeSqliteDatabase(FDatabase, {QStringLiteral("DROP TABLE Releases"),
                                   QStringLiteral("ALTER TABLE Parts DROP COLUMN Tolerance")});
    FLibrary = OpenLibrary(FPath);
    // Releases is gone; the view BigParts, Parts and Resistors stay.
    EXPECT_EQ(Lib().GetTableCount(), 3);
    EXPECT_EQ(Index("Releases"), -1);
    EXPECT_FALSE(Table("Parts").FindFieldLink(QStringLiteral("Tolerance")));
    // The entry of the dropped column is cut from the stored browser order "Part
    // Number0=80|Tolerance0=40|Value0=60", and the others keep their widths.
    EXPECT_EQ(Table("Parts").BrowserVisible, QStringLiteral("Part Number0=80|Value0=60"));
    EXPECT_TRUE(Lib().LinksChangedByValidation);
    EXPECT_EQ(Lib().Editor().SetupText, QString::fromLatin1(cDatabaseChangedText));
    // An empty name saves to the document's own path.
    ASSERT_TRUE(FLibrary.Interface->DoFileSave(QString()));
    const TMemIniFile saved(FPath);
    // Sections are numbered anew on saving: BigParts, Parts and Resistors become Table1 to Table3.
    // Table3 held Releases before, so a leftover section or an old number would show here.
    EXPECT_FALSE(saved.SectionExists(QStringLiteral("Table4")));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Table3"), QStringLiteral("TableName"), QString()),
              QStringLiteral("Resistors"));
}

TEST_F(DatabaseLibrary, AFailedOrWrongConnectionKeepsEveryLink) {
    FLibrary = {};
    // The database is moved away rather than damaged, so that loading fails because the file is
    // missing.
    QFile::rename(FDatabase, FDatabase + QStringLiteral(".moved"));
    FLibrary = OpenLibrary(FPath);
    EXPECT_FALSE(Lib().Connected());
    EXPECT_TRUE(Lib().ConnectionFailedAtLoad);
    // The three links come from the library file. The view BigParts is absent because it is
    // learned from the database, which could not be asked.
    EXPECT_EQ(Lib().GetTableCount(), 3);
    EXPECT_TRUE(Lib().Editor().SetupText.contains(QLatin1String("does not exist")));
    EXPECT_FALSE(Lib().HasComponent(Index("Parts"), QStringLiteral("R1K")));

    // A database without the linked tables would lose every one: nothing is removed, and
    // the panel says so; the database's own table is listed beside them.
    FLibrary = {};
    // The old file was moved, so this makes a new database at the same path with none of the
    // linked tables.
    MakeSqliteDatabase(FDatabase, {QStringLiteral("CREATE TABLE Other (x TEXT)")});
    FLibrary = OpenLibrary(FPath);
    EXPECT_TRUE(Lib().Connected());
    // Three links kept from the file plus the table Other found in the database.
    EXPECT_EQ(Lib().GetTableCount(), 4);
    EXPECT_GE(Index("Other"), 0);
    EXPECT_FALSE(Lib().LinksChangedByValidation);
    EXPECT_EQ(Lib().Editor().SetupText, QString::fromLatin1(cNothingValidatedText));
}

TEST_F(DatabaseLibrary, ModelFieldsOrcadEntriesSearchFoldersAndUniqueNames) {
    TTableLink* orcad = Lib().AddTableLink(QString(), QStringLiteral("Orcad"));
    orcad->AddFieldLink(QStringLiteral("Fp"))->ParameterName = QStringLiteral("[Orcad Footprint]");
    orcad->AddFieldLink(QStringLiteral("Fp3"))->ParameterName = QStringLiteral("[Footprint Ref 3]");
    orcad->AddFieldLink(QStringLiteral("Path3"))->ParameterName = QStringLiteral("[Footprint Path 3]");
    // AddTableLink puts the new link at the end and not in name order, so its index is the last
    // one.
    const int32_t index = Lib().GetTableCount() - 1;
    QString path, ref;
    bool isOrcad = false;
    // Model numbers count from 1. The first model takes its reference from the Orcad footprint
    // field and has no path field; the third takes both names from the parameters that end in 3.
    Lib().GetModelFieldNamesAt(1, index, QStringLiteral("PCBLIB"), path, ref, isOrcad);
    EXPECT_EQ(ref, QStringLiteral("Fp"));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(isOrcad);
    Lib().GetModelFieldNamesAt(3, index, QStringLiteral("PCBLIB"), path, ref, isOrcad);
    EXPECT_EQ(ref + QLatin1Char('|') + path, QStringLiteral("Fp3|Path3"));
    EXPECT_FALSE(isOrcad);
    // The variables still hold Fp3 and Path3, so a bad table index has to clear them.
    Lib().GetModelFieldNamesAt(1, 99, QStringLiteral("PCBLIB"), path, ref, isOrcad);
    EXPECT_TRUE(ref.isEmpty() && path.isEmpty());

    Lib().OrcadMultiValueDelimiter = u';';
    QString file, symbol;
    // Entries are split at the delimiter and counted from 0. Within one, the part before the
    // backslash becomes the library file with .SchLib added and the rest is the symbol: LIB1\RES
    // gives LIB1.SchLib and RES.
    Lib().GetOrcadLibraryEntry(QStringLiteral("LIB1\\RES;LIB2\\RES_ALT"), 0, file, symbol);
    EXPECT_EQ(file + QLatin1Char('|') + symbol, QStringLiteral("LIB1.SchLib|RES"));
    Lib().GetOrcadLibraryEntry(QStringLiteral("LIB1\\RES;LIB2\\RES_ALT"), 1, file, symbol);
    EXPECT_EQ(file + QLatin1Char('|') + symbol, QStringLiteral("LIB2.SchLib|RES_ALT"));
    Lib().GetOrcadLibraryEntry(QStringLiteral("PLAIN"), 0, file, symbol);
    EXPECT_EQ(file + QLatin1Char('|') + symbol, QStringLiteral("|PLAIN"));
    // There is no entry 2, so both results are emptied instead of keeping PLAIN from the call
    // before.
    Lib().GetOrcadLibraryEntry(QStringLiteral("PLAIN"), 2, file, symbol);
    EXPECT_TRUE(file.isEmpty() && symbol.isEmpty());

    // Five calls leave two folders. A path that differs in letter case, slashes, surrounding
    // blanks or quotes counts as the same folder, the blank inside a name is kept, and a bare "/"
    // adds nothing.
    Lib().LibrarySearchPath.clear();
    Lib().AddLibrarySearchFolder(QStringLiteral("/libs/Symbols"));
    Lib().AddLibrarySearchFolder(QStringLiteral("/LIBS/symbols\\"));
    Lib().AddLibrarySearchFolder(QStringLiteral(" /libs/Foot prints "));
    Lib().AddLibrarySearchFolder(QStringLiteral("'/libs/foot prints/'"));
    Lib().AddLibrarySearchFolder(QStringLiteral("/"));
    EXPECT_EQ(Lib().LibrarySearchPath, QStringLiteral("/libs/Symbols;/libs/Foot prints/"));

    EXPECT_EQ(Lib().UniqueTableName(QStringLiteral("Other")), QStringLiteral("Other"));
    Lib().AddTableLink(QString(), QStringLiteral("Parts2"));
    // The name "parts" is taken by Parts and "parts2" by Parts2, both without regard to case, so
    // the next free number is 3. The result keeps the caller's spelling.
    EXPECT_EQ(Lib().UniqueTableName(QStringLiteral("parts")), QStringLiteral("parts3"));
}

TEST_F(DatabaseLibrary, LibraryFilesAndKeysOfEveryRow) {
    TStringList symbols;
    // The caller's list does the sorting and drops repeats, so both settings come before the call.
    // Two rows name Resistors.SchLib and it appears once. The stored names are relative and come
    // back under the library's own folder.
    symbols.SetSorted(true);
    symbols.SetDuplicates(dupIgnore);
    Lib().GetSymbolLibraryPaths(symbols);
    EXPECT_EQ(symbols.Text(), FFolder + QStringLiteral("/Other.SchLib\n") + FFolder +
                                  QStringLiteral("/Resistors.SchLib\n") + FFolder +
                                  QStringLiteral("/X.SchLib\n"));
    TStringList keys;
    keys.SetSorted(true);
    Lib().GetKeyValues(Index("Resistors"), keys);
    EXPECT_EQ(keys.Text(), QStringLiteral("10\n20\n"));
    Table("Resistors").SetUserWhere(true);
    // With a condition on two fields a key consists of both values, joined by a separator, so the
    // row with ID 10 gives 10, the separator and 10R.
    Table("Resistors").SetWhereText(QStringLiteral("[ID] = {ID} AND [Value] = '{Value}'"));
    TStringList pairs;
    Lib().GetKeyValues(Index("Resistors"), pairs);
    EXPECT_EQ(pairs.Text(), QStringLiteral("10[[/\\]]10R\n20[[/\\]]20R\n"));
    TStringList none;
    Lib().GetKeyValues(7, none);
    EXPECT_EQ(none.Count(), 0);
}

// After a compile of its project the library offers the parameter names of the project's
// sheets, its own system names, and "[None]" or "<Choose Parameter>".
TEST_F(DatabaseLibrary, ACompiledProjectGivesTheParameterChoices) {
    testing_support::TModelTestEnvironment env;
    // Maps the file extensions to document kinds before any document is added to the project.
    env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH");
    env.Client->DocumentKinds[QStringLiteral("DBLIB")] = QStringLiteral("DATABASELIB");
    TProject project;
    project.FullPath = FFolder + QStringLiteral("/Board.PrjPcb");
    // The library finds its project through the workspace, so the project is opened there and the
    // library's own file is added to it below.
    OpenProjectInWorkspace(&project);
    TSourceDocument* sheet = project.AddSourceDocument(FFolder + QStringLiteral("/Board.SchDoc"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(project.AddSourceDocument(FPath));
    auto* part = new TPart(sheet, QStringLiteral("R1"));
    part->AddParameter(QStringLiteral("Tolerance"), QStringLiteral("1%"));
    part->AddParameter(QStringLiteral("Value"), QStringLiteral("1k"));
    sheet->Parts.Add(part);
    EXPECT_EQ(Lib().GetProject(), &project);
    // The notification is sent by hand in place of a compile, and the part must be on the sheet
    // before it. The parameter lists are checked after it.
    Lib().ReceiveNotification(
        InterfacePtr<INotification>(new TDocumentNotification(cDocumentCompiled, FLibrary.Interface)));
    EXPECT_TRUE(Lib().ParameterNamesWithNone.IndexOf(QStringLiteral("Tolerance")) >= 0);
    EXPECT_TRUE(Lib().ParameterNamesWithNone.IndexOf(QStringLiteral("[None]")) >= 0);
    EXPECT_TRUE(Lib().ParameterNamesWithNone.IndexOf(QStringLiteral("[Library Ref]")) >= 0);
    EXPECT_TRUE(Lib().ParameterNamesWithChoose.IndexOf(QStringLiteral("<Choose Parameter>")) >= 0);
    EXPECT_LT(Lib().ParameterNamesWithChoose.IndexOf(QStringLiteral("[None]")), 0);
    // The project is a local variable, so it is taken out of the workspace before it goes out of
    // scope; the library must then report no project.
    CloseProjectInWorkspace(&project);
    EXPECT_EQ(Lib().GetProject(), nullptr);
}

TEST_F(DatabaseLibrary, EditingTheConnectionReconnectsOrSaysItFailed) {
    {
        testing_support::DialogAnswers cancel(mrCancel);
        EXPECT_FALSE(Lib().EditConnection(false));
        EXPECT_TRUE(Lib().Connected()) << "Cancel reconnects";
    }
    {
        testing_support::DialogAnswers ok(mrOk);
        EXPECT_TRUE(Lib().EditConnection(false));
        EXPECT_TRUE(Lib().Connected());
        // One question means that the connection dialog appeared and no failure message followed
        // it.
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(ok.Asked[0].Caption, QStringLiteral("Database Connection"));
    }
    // With the file gone the same OK cannot reconnect, so two questions are recorded: the
    // connection dialog, then the failure message.
    QFile::rename(FDatabase, FDatabase + QStringLiteral(".moved"));
    testing_support::DialogAnswers ok(mrOk);
    EXPECT_FALSE(Lib().EditConnection(false));
    ASSERT_EQ(ok.Asked.size(), 2u);
    EXPECT_EQ(ok.Asked[1].Msg, QStringLiteral("Failed To Connect"));
    EXPECT_EQ(Lib().GetTableCount(), 4) << "a failed connection removes no link";
}

TEST_F(DatabaseLibrary, ANewLibraryTakesTheSettingsAndIsSetUpAsIfLoaded) {
    // Makes the source library use a path relative to its own folder, so copying the settings to
    // another folder has something to convert.
    Lib().DatabasePathRelative = true;
    Lib().LibraryDatabasePath = QStringLiteral("Parts.db");
    const QString other = testing_support::MakeTempDir(QStringLiteral("converted"));
    // No such file exists yet, so the document opens empty and without a connection.
    TOpened<TDatabaseLibDocument> made = OpenLibrary(other + QStringLiteral("/New.DBLib"));
    ASSERT_TRUE(made.Document);
    EXPECT_FALSE(made.Document->Connected());
    // The link is cloned for its new owner, so the two documents do not share one.
    made.Document->TableLinks.push_back(Table("Parts").CloneTableLink(made.Document));
    // The relative path is rewritten for the other document's folder. Copied as it stands,
    // "Parts.db" would point into the converted folder, where there is no database. The settings
    // have to be in place before SetUpNewDocument connects with them.
    TDatabaseLinkDocument::CopySettings(Lib(), *made.Document);
    EXPECT_EQ(QDir::cleanPath(QDir(other).absoluteFilePath(made.Document->LibraryDatabasePath)), FDatabase);
    made.Document->SetUpNewDocument(other + QStringLiteral("/Converted.DBLib"),
                                    QStringLiteral("/libs/Symbols"));
    EXPECT_TRUE(made.Document->Connected());
    // The document counts as modified after being set up, though it was not edited by a user.
    EXPECT_NE(made.Interface->GetModified(), 0);
    EXPECT_EQ(made.Interface->GetFileName(), other + QStringLiteral("/Converted.DBLib"));
    EXPECT_EQ(made.Document->LibrarySearchPath, QStringLiteral("/libs/Symbols"));
    EXPECT_TRUE(made.Document->HasComponent(made.Document->GetTableIndex(QStringLiteral("Parts")),
                                            QStringLiteral("R1K")));
}

TEST_F(DatabaseLibrary, ARenamedLibraryKeepsItsRelativeDatabase) {
    Lib().DatabasePathRelative = true;
    Lib().LibraryDatabasePath = QStringLiteral("db/Parts.db");
    const QString moved =
        testing_support::MakeTempDir(QStringLiteral("moved")) + QStringLiteral("/Parts.DBLib");
    // The document already has its new name when the notification arrives, so the old path travels
    // with the notification. Both are needed to work out the new relative path.
    FLibrary.Interface->SetFileName(moved);
    Lib().ReceiveNotification(
        TDocumentNotification::CreateForRename(cDocumentNameChanging, FLibrary.Interface, FPath));
    // The stored text changes but must still lead to the same place: db/Parts.db under the old
    // folder.
    EXPECT_EQ(
        QDir::cleanPath(QDir(QFileInfo(moved).absolutePath()).absoluteFilePath(Lib().LibraryDatabasePath)),
        QDir::cleanPath(FFolder + QStringLiteral("/db/Parts.db")));
    // Another document's rename changes nothing here.
    const QString before = Lib().LibraryDatabasePath;
    // This document is opened from FPath, the very name the library had before. The notification
    // must therefore be matched by its document, since the old path would fit both.
    TOpened<TDatabaseLibDocument> other = OpenLibrary(FPath);
    Lib().ReceiveNotification(
        TDocumentNotification::CreateForRename(cDocumentNameChanging, other.Interface, FPath));
    EXPECT_EQ(Lib().LibraryDatabasePath, before);
}

TEST(DatabaseLinkDocument, TheDatabaseTypeByItsConnectionString) {
    // Quotes holds the left and the right quote character as a pair. The second case is in small
    // letters because provider names match without regard to case. A bare DSN tells nothing about
    // the database behind it, so it gives the type Other with double quotes.
    const struct {
        const char* Text;
        TDatabaseType Type;
        const char* Quotes;
    } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", eDatabaseType_Access, "[]"},
        {"provider=microsoft.ace.oledb.12.0;Data Source=x.accdb", eDatabaseType_Access, "[]"},
        {"Driver={Microsoft Access Driver (*.mdb)};DBQ=x.mdb", eDatabaseType_Access, "[]"},
        {"Provider=SQLOLEDB;Data Source=server", eDatabaseType_SQLServer, "[]"},
        {"Driver={SQL Native Client};Server=s", eDatabaseType_SQLServer, "[]"},
        {"Driver={MySQL ODBC 8.0 Driver};Server=s", eDatabaseType_MySQL, "``"},
        {"Provider=OraOLEDB.Oracle;Data Source=o", eDatabaseType_Oracle, "\"\""},
        {"Provider=SQLite;Data Source=x.db", eDatabaseType_SQLite, "\"\""},
        {"DSN=Parts", eDatabaseType_Other, "\"\""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(DatabaseTypeOfConnectionString(text), c.Type) << c.Text;
        // The file sets no LeftQuote or RightQuote, so the quotes found after loading have to come
        // from the connection string.
        const QString path =
            WriteLinkFile(QStringLiteral("Type.DBLink"),
                          QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                                         "ConnectionString=%1\n")
                              .arg(text));
        InterfacePtr<IServerDocument> document =
            TServerDocument::Make<TDatabaseLinkDocument>(nullptr, path, QStringLiteral("DATABASELINK"));
        TDatabaseLinkDocument* links = TDatabaseLinkDocument::FromDocument(document.Get());
        links->LoadLinksFromFile();
        EXPECT_EQ(links->LeftQuote + links->RightQuote, QString::fromUtf8(c.Quotes)) << c.Text;
    }
}
