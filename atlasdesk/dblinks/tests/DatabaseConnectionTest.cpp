// Connections opened by what the connection string names: SQLite files whatever provider
// the string claims, data link files, and ODBC driver strings through unixODBC with a
// driver list the test owns.
#include <dlfcn.h>

#include <QFile>
#include <QSqlDatabase>
#include <QStringEncoder>

#include "atlasdesk/dblinks/tests/DatabaseFixture.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// Opens TDatabaseConnection on connection strings of several forms and checks what it reads, what
// it refuses and what it reports. Before each test, SetUp makes a folder and fills an SQLite file
// there with the fixture's parts tables; the tests put that path into their strings or files. A
// test sets the string first and then opens, or goes straight to Columns or Select, which need no
// Open before them. The read-only test counts rows with the sqlite3 program, so its result does
// not depend on the connection being tested.
class DatabaseConnection_ : public ::testing::Test {
protected:
    // The path is built from the folder, so the folder comes first. A statement that fails inside
    // MakeSqliteDatabase is a fatal failure within SetUp, and GoogleTest then skips the test body.
    void SetUp() override {
        FFolder = testing_support::MakeTempDir(QStringLiteral("db"));
        FDatabase = FFolder + QStringLiteral("/Parts.db");
        MakeSqliteDatabase(FDatabase, PartsStatements());
    }
    // Counts by fetching the whole table, which is cheap for the fixture's few rows. The name goes
    // into the SQL unquoted, so it must be a plain identifier: "Part Number", with its blank,
    // would not work here.
    int Rows(TDatabaseConnection& connection, const QString& table) {
        return static_cast<int>(
            connection.Select({QStringLiteral("SELECT * FROM ") + table, {}}).Rows.size());
    }
    QString FFolder, FDatabase;
};

} // namespace

// The provider part is ignored when the file turns out to be SQLite: two of the strings name
// Access providers, yet the dialect must come out as SQLite. The path is found under Data Source,
// with or without quotes, and under DBQ.
TEST_F(DatabaseConnection_, AnSqliteFileOpensWhateverProviderItsStringNames) {
    for (const QString& text :
         {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False"),
          QStringLiteral("Provider=SQLite;Data Source=\"%1\""),
          QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;DBQ=%1")}) {
        TDatabaseConnection connection;
        connection.SetConnectionString(text.arg(FDatabase));
        ASSERT_TRUE(connection.Open()) << connection.LastError().toStdString();
        EXPECT_EQ(connection.Dialect().Kind(), TSqlDialect::eSqlDialect_SQLite);
        EXPECT_EQ(Rows(connection, QStringLiteral("Parts")), 4);
        // BigParts is a view, so this also requires Tables to list views beside the tables.
        EXPECT_TRUE(connection.Tables().contains(QStringLiteral("BigParts")));
        EXPECT_TRUE(connection.Writable());
    }
}

TEST_F(DatabaseConnection_, ColumnsCarryTheirTypesAndBadStringsSayWhy) {
    TDatabaseConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + FDatabase);
    std::vector<uint8_t> types;
    // Columns is called without Open, so the connection has to open itself from its string.
    for (const TSqlColumn& column : connection.Columns(QStringLiteral("Releases")))
        types.push_back(column.DataType);
    // The numbers follow the declared types in the order of CREATE TABLE: Released is DATE and
    // gives 9, Name and Library Ref are TEXT and give 1 each. The INTEGER column ID of Resistors
    // gives 3.
    EXPECT_EQ(types, (std::vector<uint8_t>{9, 1, 1}));
    EXPECT_EQ(connection.Columns(QStringLiteral("Resistors")).front().DataType, 3);

    // This file exists but holds plain text, which must be told apart from a file that is missing.
    const QString notDatabase =
        testing_support::WriteFile(FFolder + QStringLiteral("/notes.txt"), "just text");
    // Error is a fragment that the message has to contain, so the words around it may change. The
    // third entry carries a password but no data source, which makes it the one that exercises the
    // password check in the loop.
    const struct {
        QString Text;
        const char* Error;
    } bad[] = {
        {QStringLiteral("Provider=SQLite;Data Source=") + FFolder + QStringLiteral("/missing.db"),
         "does not exist"},
        {QStringLiteral("Provider=SQLite;Data Source=") + notDatabase,
         "neither an SQLite nor an Access database"},
        {QStringLiteral("Provider=SQLite;User ID=me;Password=secret"), "names no database"},
        {QStringLiteral("FILE NAME=") + FFolder + QStringLiteral("/missing.udl"), "cannot be read"},
    };
    for (const auto& b : bad) {
        // A new connection for each string, so that LastError cannot still hold the message of the
        // string before.
        TDatabaseConnection failing;
        failing.SetConnectionString(b.Text);
        EXPECT_FALSE(failing.Open());
        EXPECT_TRUE(failing.LastError().contains(QLatin1String(b.Error)))
            << failing.LastError().toStdString();
        // A password never shows in an error.
        EXPECT_FALSE(failing.LastError().contains(QLatin1String("secret")));
    }
}

TEST_F(DatabaseConnection_, ADataLinkFileNamesTheDatabase) {
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False\r\n")
            .arg(FDatabase);
    // QStringEncoder writes no byte order mark unless told to, so the two bytes FF FE are put in
    // front by hand.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray bytes = QByteArray("\xFF\xFE") + QByteArray(utf16(text));
    const QString udl = testing_support::WriteFile(FFolder + QStringLiteral("/Parts.udl"), bytes);
    TDatabaseConnection connection;
    connection.SetConnectionString(QStringLiteral("FILE NAME=") + udl);
    ASSERT_TRUE(connection.Open()) << connection.LastError().toStdString();
    EXPECT_EQ(Rows(connection, QStringLiteral("Parts")), 4);

    // Without its byte order mark, and with a stray half of a surrogate pair in the comment,
    // the file still splits into lines: the init string is its own line only.
    QByteArray odd = QByteArray(utf16(QStringLiteral("[oledb]\r\n; x")));
    // The length 2 is given because the first byte is zero and would end a C string at once. In
    // little-endian order the bytes are D800, a high surrogate followed by a carriage return
    // instead of its low half. The line "b=c" after the init string must not be joined to it.
    odd += QByteArray("\x00\xD8", 2) + QByteArray(utf16(QStringLiteral("\r\nProvider=SQLite;Data Source=a\r\nb=c\n")));
    const QString stray = testing_support::WriteFile(FFolder + QStringLiteral("/Stray.udl"), odd);
    EXPECT_EQ(ReadDataLinkFile(stray), QStringLiteral("Provider=SQLite;Data Source=a"));
}

TEST_F(DatabaseConnection_, ReadOnlyConnectionsAndSelectsRefuseWrites) {
    TDatabaseConnection connection;
    // Read-only is set before Open, so the connection is opened in that mode.
    connection.SetReadOnly(true);
    connection.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + FDatabase);
    ASSERT_TRUE(connection.Open());
    EXPECT_FALSE(connection.Writable());
    EXPECT_THROW(connection.Execute({QStringLiteral("DELETE FROM Parts"), {}}), EDatabaseError);
    // The text begins with a harmless SELECT, so a check of the first word alone would let the
    // DELETE through. Select has to refuse the text as a whole.
    EXPECT_THROW(connection.Select({QStringLiteral("SELECT 1; DELETE FROM Parts"), {}}), EDatabaseError);
    EXPECT_EQ(Sqlite3Read(FDatabase, QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringLiteral("4"));
}

// The key is bound to the "?" and never becomes part of the SQL text. The same text can therefore
// serve all three selects from one prepared statement, and the value with quotes and OR is
// compared as an ordinary key that no row has.
TEST_F(DatabaseConnection_, StatementsArePreparedOnceAndRunWithNewValues) {
    TDatabaseConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + FDatabase);
    const QString text = QStringLiteral("SELECT Value FROM Parts WHERE [Part Number] = ?");
    EXPECT_EQ(connection.Select({text, {QStringLiteral("R1K")}}).Rows.at(0).at(0).toString(),
              QStringLiteral("1k"));
    EXPECT_EQ(connection.Select({text, {QStringLiteral("10K")}}).Rows.at(0).at(0).toString(),
              QStringLiteral("10k"));
    EXPECT_TRUE(connection.Select({text, {QStringLiteral("1' OR '1'='1")}}).Rows.empty());
    // Three selects with equal text leave one prepared statement; a count of 3 would mean the text
    // was prepared again for each value.
    EXPECT_EQ(connection.PreparedCount(), 1);
}

// The SQLite ODBC driver, listed in a driver list of the test's own.
TEST_F(DatabaseConnection_, DriverStringsGoToUnixOdbcUnchanged) {
    // The helper returns before it sets its environment variables when a driver is missing, so the
    // skip leaves nothing to undo.
    const QString missing = UseTestSqliteOdbcDriver(FDatabase);
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    // The first string names driver and file itself. The second names just a data source, whose
    // entry in the helper's odbc.ini supplies both.
    for (const QString& text : {QStringLiteral("Driver={Test SQLite};Database=%1;").arg(FDatabase),
                                QStringLiteral("DSN=PartsDSN;")}) {
        TDatabaseConnection connection;
        connection.SetConnectionString(text);
        ASSERT_TRUE(connection.Open()) << connection.LastError().toStdString();
        // A driver's name tells its dialect; a data source name does not.
        EXPECT_EQ(connection.Dialect().Kind(), text.startsWith(QLatin1String("DSN"))
                                                   ? TSqlDialect::eSqlDialect_ODBC
                                                   : TSqlDialect::eSqlDialect_SQLite);
        // The column is quoted with double quotes because the statement runs under both dialects.
        // The apostrophe in the key needs no doubling, as the key is bound.
        const TSqlRows rows =
            connection.Select({QStringLiteral("SELECT Value FROM Parts WHERE \"Part Number\" = ?"),
                               {QStringLiteral("O'Brien")}});
        ASSERT_EQ(rows.Rows.size(), 1u);
        EXPECT_EQ(rows.Rows[0][0].toString(), QStringLiteral("none"));
    }
    // Environment variables belong to the process, so left set they would still point later tests
    // at this list.
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
}
