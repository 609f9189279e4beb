// The editor window's setup: the tables the database lists becoming the document's links,
// the setup frame's settings turned into connection strings (data link files, database
// types, connection strings) with its connect button and paths, the window connecting
// through the frame, and the lookup section choosing the key or the user's clause.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/dblinks/DatabaseLinkForm.h"
#include "atlasdesk/dblinks/Form_EditConnection.h"
#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// A link document without tables over a database of its own.
struct TLinkOverDatabase {
    QString Folder, Database, Path;
    TOpened<TDatabaseLinkDocument> Link;

    TLinkOverDatabase(const QStringList& Statements, const QString& Keys = QString()) {
        Folder = testing_support::MakeTempDir(QStringLiteral("setup"));
        Database = Folder + QStringLiteral("/Parts.db");
        MakeSqliteDatabase(Database, Statements);
        Path = testing_support::WriteFile(
            Folder + QStringLiteral("/Parts.DBLink"),
            (QStringLiteral(
                 "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=Provider="
                 "SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n")
                 .arg(Database) +
             Keys)
                .toUtf8());
        Link = OpenDocument<TDatabaseLinkDocument>(Path, "DATABASELINK");
    }
    TDatabaseLinkDocument& Doc() { return *Link.Document; }
    TDatabaseLinkForm& Form() { return *dynamic_cast<TDatabaseLinkForm*>(Doc().EditorForm()); }
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Form().TableGrid->topLevelItemCount(); ++i)
            rows << Form().TableGrid->topLevelItem(i)->text(0);
        return rows;
    }
};

const QStringList cPartsAndOthers = {
    "CREATE TABLE Parts ([Part Number] TEXT, Value TEXT, Footprint TEXT)",
    "INSERT INTO Parts VALUES ('R1K', '1k', 'RES0603')",
    "CREATE TABLE TMPPRTS (x TEXT)",
    "CREATE TABLE alpha (y TEXT)",
    "CREATE VIEW PartsView AS SELECT * FROM Parts",
};

} // namespace

// Connecting lists the database's tables and views, leaving out TMPPRTS; each becomes an
// enabled link whose columns are proposed their own names, "Part Number" the key. The
// links are kept in the order of their names with letter case counting, the window's
// list whatever the case; with schema names the tables and views are "main." names.
TEST(DatabaseTableList, TheDatabasesTablesAndViewsBecomeLinks) {
    for (const bool schema : {false, true}) {
        TLinkOverDatabase link(cPartsAndOthers,
                               schema ? QStringLiteral("UseTableSchemaName=1\n") : QString());
        ASSERT_TRUE(link.Doc().Connected()) << link.Doc().Connection().LastError().toStdString();
        const QString prefix = schema ? QStringLiteral("main.") : QString();
        QStringList links;
        for (const auto& table : link.Doc().TableLinks) {
            links << link.Doc().QualifiedTableName(*table);
            EXPECT_TRUE(table->Enabled);
            EXPECT_TRUE(table->ExistsInDatabase);
        }
        EXPECT_EQ(links.join(u',').toStdString(),
                  (prefix + "Parts," + prefix + "PartsView," + prefix + "alpha").toStdString());
        EXPECT_EQ(link.Rows().join(u',').toStdString(),
                  (prefix + "alpha," + prefix + "Parts," + prefix + "PartsView").toStdString());
        TTableLink* view = link.Doc().FindTableLink(prefix + QStringLiteral("PartsView"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetKeyFieldName(), QStringLiteral("Part Number"));
        QStringList parameters;
        for (const auto& field : view->FieldLinks)
            parameters << field->ParameterName;
        EXPECT_EQ(parameters, QStringList({"Part Number", "Value", "Footprint"}));
        // The view's rows are read through its quoted, schema-qualified name.
        const std::optional<TSqlRows> rows = link.Doc().FindComponentRecord(*view, QStringLiteral("R1K"));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->Rows.size(), 1u);
    }
}

// The frame's stored settings as its controls show them and as the connection string they
// give back, or the reason there is none.
TEST(DatabaseSetupFrame, SettingsGiveTheirConnectionStringOrWhyNot) {
    const QString links = DataLinkFolder();
    ASSERT_TRUE(QDir().mkpath(links));
    testing_support::WriteFile(links + QStringLiteral("/Parts.udl"), QByteArray());
    int changes = 0;
    TFrameDatabaseLinkSetup frame(nullptr, [&changes](TFrameDatabaseLinkSetup&) { ++changes; });
    frame.AddDatabaseType(QStringLiteral("Microsoft Access"), QStringLiteral("Access (*.MDB)|*.MDB"));
    frame.AddDatabaseType(QStringLiteral("SQLite"), QStringLiteral("SQLite (*.db)|*.db"));
    EXPECT_EQ(frame.Combo_DataLinkFile->findText(QStringLiteral("Parts.udl")), 0);
    const struct {
        const char* Name;
        QString Connection, Path, Type;
        QRadioButton* Chosen;
        QString Shown, Built, Error;
    } cases[] = {
        {"a data link file of the data-link folder", "FILE NAME=" + links + "/Parts.udl", "", "",
         frame.Radio_DataLinkFile, "Parts.udl", "FILE NAME=" + links + "/Parts.udl", ""},
        {"a data link file elsewhere", "FILE NAME=/elsewhere/Other.udl", "", "", frame.Radio_DataLinkFile,
         "/elsewhere/Other.udl", "FILE NAME=/elsewhere/Other.udl", ""},
        {"an empty data link file", "FILE NAME=", "", "", frame.Radio_DataLinkFile, "", "",
         "A Datafile Link File must be specified."},
        {"a database type with its path", "Provider=SQLite;Data Source=/d/Parts.db", "/d/Parts.db", "sqlite",
         frame.Radio_DatabaseType, "/d/Parts.db", "Provider=SQLite;Data Source=/d/Parts.db", ""},
        {"a database type the frame does not know", "Provider=X", "/d/Parts.db", "Oracle",
         frame.Radio_DatabaseType, "/d/Parts.db", "Provider=X", "A Database Type must be selected."},
        {"a database type without a path", "Provider=SQLite", "", "SQLite", frame.Radio_DatabaseType, "",
         "Provider=SQLite", "A Database File Path must be specified."},
        {"a connection string", "Driver={SQLite3};Database=/d/Parts.db", "", "", frame.Radio_ConnectionString,
         "Driver={SQLite3};Database=/d/Parts.db", "Driver={SQLite3};Database=/d/Parts.db", ""},
        {"an empty connection string", "", "", "", frame.Radio_ConnectionString, "", "",
         "A Connection String must be specified."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        frame.LoadSettings(false, QStringLiteral("/d"), c.Connection, c.Path, c.Type);
        EXPECT_TRUE(c.Chosen->isChecked());
        const QString shown = c.Chosen == frame.Radio_DataLinkFile   ? frame.Combo_DataLinkFile->currentText()
                              : c.Chosen == frame.Radio_DatabaseType ? frame.Edit_Path->text()
                                                                     : frame.Edit_Connection->text();
        EXPECT_EQ(shown, c.Shown);
        // Only the chosen way's controls can be used.
        EXPECT_EQ(frame.Edit_Path->isEnabled(), c.Chosen == frame.Radio_DatabaseType);
        EXPECT_EQ(frame.Edit_Connection->isEnabled(), c.Chosen == frame.Radio_ConnectionString);
        EXPECT_EQ(frame.Combo_DataLinkFile->isEnabled(), c.Chosen == frame.Radio_DataLinkFile);
        QString error, built;
        frame.GetConnectionSettings(error, built);
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(built, c.Built);
        if (c.Type == QLatin1String("Oracle")) EXPECT_EQ(frame.Combo_Type->currentIndex(), -1);
    }
    EXPECT_EQ(changes, 0) << "loading reports no change";
}

// The connect button follows the connection and the changes since; typing in the
// connection string is a change only once the box is left; the relative box converts the
// path, whose colour tells whether the file is there.
TEST(DatabaseSetupFrame, TheConnectButtonChangesAndPaths) {
    int changes = 0;
    TFrameDatabaseLinkSetup frame(nullptr, [&changes](TFrameDatabaseLinkSetup&) { ++changes; });
    frame.AddDatabaseType(QStringLiteral("SQLite"), QStringLiteral("SQLite (*.db)|*.db"));
    frame.LoadSettings(false, QString(), QStringLiteral("DSN=parts"), QString(), QString());
    frame.SetConnectState(false);
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Connect"));
    EXPECT_TRUE(frame.Button_Connect->isEnabled());
    frame.SetConnectState(true);
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Connected"));
    EXPECT_FALSE(frame.Button_Connect->isEnabled());
    EXPECT_FALSE(frame.Button_Connect->font().bold());

    QTest::keyClick(frame.Edit_Connection, Qt::Key_Return);
    EXPECT_EQ(changes, 0) << "leaving the box without typing is no change";
    QTest::keyClicks(frame.Edit_Connection, QStringLiteral(";UID=me"));
    EXPECT_EQ(changes, 0) << "typing is no change until the box is left";
    QTest::keyClick(frame.Edit_Connection, Qt::Key_Return);
    EXPECT_EQ(changes, 1);
    frame.SetConnectState(true);
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Reconnect"));
    EXPECT_TRUE(frame.Button_Connect->isEnabled());
    EXPECT_TRUE(frame.Button_Connect->font().bold());
    frame.SetConnectState(true);
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Connected"));

    const QString folder = testing_support::MakeTempDir(QStringLiteral("frame"));
    testing_support::WriteFile(folder + QStringLiteral("/db/Parts.db"), QByteArray("x"));
    frame.LoadSettings(false, folder, QString(), folder + QStringLiteral("/db/Parts.db"),
                       QStringLiteral("SQLite"));
    const QColor present = frame.Edit_Path->palette().color(QPalette::Text);
    frame.Check_Relative->setChecked(true);
    frame.ChangeRelativePath(folder);
    EXPECT_EQ(frame.Edit_Path->text(), QStringLiteral("db/Parts.db"));
    EXPECT_EQ(changes, 2);
    frame.Check_Relative->setChecked(false);
    frame.ChangeRelativePath(folder);
    EXPECT_EQ(frame.Edit_Path->text(), folder + QStringLiteral("/db/Parts.db"));
    EXPECT_EQ(MakeDatabasePathAbsolute(QStringLiteral("..\\Parts.db"), folder + QStringLiteral("/db")),
              folder + QStringLiteral("/Parts.db"));
    EXPECT_FALSE(IsRelativeDatabasePath(QStringLiteral("C:\\Parts.mdb")));
    EXPECT_FALSE(IsRelativeDatabasePath(QStringLiteral("\\\\server\\Parts.mdb")));
    // A path typed and left is coloured and reported; a missing file is grey.
    frame.Edit_Path->clear();
    QTest::keyClicks(frame.Edit_Path, QStringLiteral("db/Missing.db"));
    frame.PathExit(folder);
    EXPECT_EQ(changes, 4);
    EXPECT_NE(frame.Edit_Path->palette().color(QPalette::Text), present);
    frame.PathExit(folder);
    EXPECT_EQ(changes, 4) << "an unedited path is no change";
}

// The window connects through its frame: incomplete settings are refused in an error box,
// a database type and path build the document's connection string, a connection lists the
// tables, and a failed one says why in the frame.
TEST(DatabaseSetupFrame, TheWindowConnectsThroughTheFrame) {
    TLinkOverDatabase link(cPartsAndOthers);
    TDatabaseLinkForm& form = link.Form();
    TFrameDatabaseLinkSetup& frame = *form.Frame;
    EXPECT_TRUE(frame.Radio_ConnectionString->isChecked());
    EXPECT_EQ(frame.Edit_Connection->text(), QStringLiteral("Provider=SQLite;Data Source=") + link.Database);
    EXPECT_TRUE(frame.Memo_Text->toPlainText().startsWith(QLatin1String("Use the Database Links document")));
    QStringList types;
    for (int i = 0; i < frame.Combo_Type->count(); ++i)
        types << frame.Combo_Type->itemText(i);
    EXPECT_EQ(types, QStringList({"Microsoft Access", "Microsoft Excel", "SQLite"}));

    EXPECT_EQ(frame.Combo_Type->currentIndex(), -1);
    frame.Radio_DatabaseType->click();
    EXPECT_TRUE(link.Doc().LibraryDatabaseType.isEmpty()) << link.Doc().LibraryDatabaseType.toStdString();
    {
        testing_support::DialogAnswers answers(mrOk);
        frame.Button_Connect->click();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("A Database Type must be selected."));
    }
    EXPECT_FALSE(link.Doc().Connected());
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Connect"));

    frame.Combo_Type->setCurrentIndex(frame.Combo_Type->findText(QStringLiteral("SQLite")));
    frame.Check_Relative->setChecked(true);
    QTest::keyClicks(frame.Edit_Path, QStringLiteral("Parts.db"));
    QTest::keyClick(frame.Edit_Path, Qt::Key_Return);
    EXPECT_EQ(link.Doc().LibraryDatabaseType, QStringLiteral("SQLite"));
    EXPECT_TRUE(link.Doc().DatabasePathRelative);
    EXPECT_EQ(link.Doc().ConnectionString, QStringLiteral("Provider=SQLite;Data Source=") + link.Database);
    EXPECT_EQ(frame.Edit_Connection->text(), link.Doc().ConnectionString);
    frame.Button_Connect->click();
    ASSERT_TRUE(link.Doc().Connected()) << frame.Label_Message->text().toStdString();
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Connected"));
    EXPECT_FALSE(frame.Button_Connect->isEnabled());
    EXPECT_EQ(link.Rows(), QStringList({"alpha", "Parts", "PartsView"}));
    EXPECT_NE(link.Link.Interface->GetModified(), 0);
    form.resize(1000, 520);
    SaveScreenshot(form, QStringLiteral("database-link-setup"));

    // A missing database: the frame says why, and the button offers to connect again.
    QTest::keyClicks(frame.Edit_Path, QStringLiteral("x"));
    QTest::keyClick(frame.Edit_Path, Qt::Key_Return);
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Reconnect"));
    EXPECT_TRUE(frame.Button_Connect->font().bold());
    frame.Button_Connect->click();
    EXPECT_FALSE(link.Doc().Connected());
    EXPECT_FALSE(frame.Label_Message->text().isEmpty());
    EXPECT_EQ(frame.Button_Connect->text(), QStringLiteral("&Connect"));
}

// The lookup section of the focused table: a chosen column becomes the key with its own
// name as parameter and the former key a Normal field mapped to its own column; "Where"
// starts from the generated clause and gives the key up; typing the clause keeps it.
TEST(DatabaseLookupSection, TheKeyColumnAndTheUsersClause) {
    TLinkOverDatabase link(cPartsAndOthers);
    TDatabaseLinkForm& form = link.Form();
    TFrameDatabaseLinkSetup& frame = *form.Frame;
    form.SelectTable(QStringLiteral("Parts"), false);
    TTableLink& parts = *link.Doc().FindTableLink(QStringLiteral("Parts"));
    QStringList columns;
    for (int i = 0; i < frame.Edit_LookupColumn->count(); ++i)
        columns << frame.Edit_LookupColumn->itemText(i);
    EXPECT_EQ(columns, QStringList({"<Choose Field>", "Part Number", "Value", "Footprint"}));
    EXPECT_EQ(frame.Edit_LookupColumn->currentText(), QStringLiteral("Part Number"));
    EXPECT_EQ(frame.Edit_LookupParameter->currentText(), QStringLiteral("Part Number"));
    EXPECT_TRUE(frame.Radio_BasicLookup->isChecked());
    EXPECT_FALSE(frame.Edit_Where->isEnabled());

    frame.Edit_LookupColumn->setCurrentIndex(frame.Edit_LookupColumn->findText(QStringLiteral("Value")));
    form.Edit_LookupColumnChange();
    EXPECT_EQ(parts.GetKeyFieldName(), QStringLiteral("Value"));
    EXPECT_EQ(parts.GetKeyParameterName(), QStringLiteral("Value"));
    const TFieldLink& former = *parts.FindFieldLink(QStringLiteral("Part Number"));
    EXPECT_EQ(former.FieldType, eFieldLink_Normal);
    EXPECT_EQ(former.ParameterName, QStringLiteral("Part Number"));
    EXPECT_EQ(frame.Edit_Where->text(), QStringLiteral("[Value] = '{Value}'"));
    frame.Edit_LookupParameter->setEditText(QStringLiteral("Comment"));
    EXPECT_EQ(parts.GetKeyParameterName(), QStringLiteral("Comment"));
    EXPECT_EQ(frame.Edit_Where->text(), QStringLiteral("[Value] = '{Comment}'"));
    frame.Edit_LookupParameter->setEditText(QStringLiteral("[None]"));
    EXPECT_TRUE(parts.GetKeyParameterName().isEmpty());
    form.Edit_LookupParameterExit();
    EXPECT_EQ(frame.Edit_LookupParameter->currentText(), QStringLiteral("<Choose Parameter>"));
    frame.Edit_LookupParameter->setEditText(QStringLiteral("Value"));

    frame.Radio_Where->click();
    EXPECT_TRUE(parts.UserWhere);
    EXPECT_EQ(parts.UserWhereText, QStringLiteral("[Value] = '{Value}'"));
    EXPECT_FALSE(parts.GetKeyFieldLink());
    EXPECT_EQ(parts.FindFieldLink(QStringLiteral("Value"))->ParameterName, QStringLiteral("Value"));
    EXPECT_TRUE(frame.Edit_Where->isEnabled());
    EXPECT_FALSE(frame.Edit_LookupColumn->isEnabled());
    frame.Edit_Where->clear();
    QTest::keyClicks(frame.Edit_Where, QStringLiteral("[Value] = '{Value}' OR 1"));
    EXPECT_EQ(parts.UserWhereText, QStringLiteral("[Value] = '{Value}' OR 1"));

    frame.Radio_BasicLookup->click();
    EXPECT_FALSE(parts.UserWhere);
    EXPECT_EQ(parts.GetKeyFieldName(), QStringLiteral("Value"));
    EXPECT_EQ(parts.GetKeyParameterName(), QStringLiteral("Value"));
    EXPECT_TRUE(frame.Edit_LookupColumn->isEnabled());
}
