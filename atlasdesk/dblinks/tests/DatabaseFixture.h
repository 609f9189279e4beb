// SQLite databases the database-link tests make for themselves, and the link and library
// documents over them.
#pragma once

#include <dlfcn.h>

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/TableBrowser.h"
#include "platform/Modules.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "testing/TestSupport.h"

namespace dblinks_testing {

// Runs the statements on a new SQLite file at Path.
inline void MakeSqliteDatabase(const QString& Path, const QStringList& Statements) {
    static int serial = 0;
    const QString name = QStringLiteral("fixture-%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(Path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const QString& statement : Statements)
            ASSERT_TRUE(query.exec(statement))
                << statement.toStdString() << ": " << query.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The parts database: a text key with "O'Brien", an integer key, a date key and a view.
inline QStringList PartsStatements() {
    return {
        "CREATE TABLE Parts ([Part Number] TEXT PRIMARY KEY, Value TEXT, Footprint TEXT, "
        "Description TEXT, [Library Ref] TEXT, [Library Path] TEXT, Tolerance TEXT)",
        "INSERT INTO Parts VALUES ('R1K', '1k', 'RES0603', 'Resistor 1k', 'RES', 'Resistors.SchLib', NULL)",
        "INSERT INTO Parts VALUES ('10K', '10k', 'RES0805', 'Resistor 10k', 'RES', 'Resistors.SchLib', '1%')",
        "INSERT INTO Parts VALUES ('O''Brien', 'none', 'SOT23', 'A name with a quote', 'Q', 'Other.SchLib', "
        "'')",
        "INSERT INTO Parts VALUES ('a]b\"c`d', 'odd', 'X', 'Quotes of every dialect', 'X', 'X.SchLib', '')",
        "CREATE TABLE Resistors (ID INTEGER PRIMARY KEY, Value TEXT, [Library Ref] TEXT)",
        "INSERT INTO Resistors VALUES (10, '10R', 'RES')",
        "INSERT INTO Resistors VALUES (20, '20R', 'RES')",
        "CREATE TABLE Releases (Released DATE, Name TEXT, [Library Ref] TEXT)",
        "INSERT INTO Releases VALUES ('2024-03-01', 'March', 'REL')",
        "CREATE VIEW BigParts AS SELECT * FROM Parts WHERE Footprint = 'RES0805'",
    };
}

// The rows of a table as the sqlite3 program reads them.
inline QString Sqlite3Read(const QString& Path, const QString& Statement) {
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {Path, Statement});
    if (!process.waitForFinished(20000)) return QStringLiteral("sqlite3 did not finish");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A link file of the given body, under the test's folder.
inline QString WriteLinkFile(const QString& Name, const QString& Body) {
    return testing_support::WriteFile(
        testing_support::MakeTempDir(QStringLiteral("links")) + QLatin1Char('/') + Name, Body.toUtf8());
}

template <class T> struct TOpened {
    InterfacePtr<IServerDocument> Interface;
    T* Document = nullptr;
};

// A document of the file, loaded as the factory's documents are.
template <class T> TOpened<T> OpenDocument(const QString& Path, const char* Kind) {
    TOpened<T> opened;
    opened.Interface = TServerDocument::Make<T>(nullptr, Path, QString::fromLatin1(Kind));
    opened.Document = static_cast<T*>(atlasdesk::TDatabaseLinkDocument::FromDocument(opened.Interface.Get()));
    opened.Interface->DoFileLoad();
    return opened;
}

inline TOpened<atlasdesk::TDatabaseLibDocument> OpenLibrary(const QString& Path) {
    return OpenDocument<atlasdesk::TDatabaseLibDocument>(Path, "DATABASELIB");
}

// A library over the parts database: Parts keyed by Part Number (Value added and visible,
// Footprint the footprint), Resistors keyed by its integer ID, Releases by its date.
inline QString PartsLibraryText(const QString& DatabasePath) {
    return QStringLiteral(
               "[OutputDatabaseLinkFile]\nVersion=1.1\n"
               "[DatabaseLinks]\nConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist "
               "Security "
               "Info=False\nLeftQuote=[\nRightQuote=]\nLibraryDatabaseType=\nDatabasePathRelative=0\n"
               "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
               "BrowserOrder_Visible=Part Number0=80|Tolerance0=40|Value0=60\n"
               "[Table2]\nSchemaName=\nTableName=Resistors\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
               "[Table3]\nSchemaName=\nTableName=Releases\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
               "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
               "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value|VisibleOnAdd=True|AddMode=2\n"
               "[FieldMap3]\nOptions=FieldName=Parts.Footprint|ParameterName=[Footprint Ref]\n"
               "[FieldMap4]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n"
               "[FieldMap5]\nOptions=FieldName=Parts.Library Path|ParameterName=[Library Path]\n"
               "[FieldMap6]\nOptions=FieldName=Parts.Description|ParameterName=[None]\n"
               "[FieldMap7]\nOptions=FieldName=Parts.Tolerance|ParameterName=[None]\n"
               "[FieldMap8]\nOptions=FieldName=Resistors.ID|FieldType=0|ParameterName=ID\n"
               "[FieldMap9]\nOptions=FieldName=Resistors.Library Ref|ParameterName=[Library Ref]\n"
               "[FieldMap10]\nOptions=FieldName=Releases.Released|FieldType=0|ParameterName=Released\n"
               "[FieldMap11]\nOptions=FieldName=Releases.Library Ref|ParameterName=[Library Ref]\n")
        .arg(DatabasePath);
}

// The SQLite ODBC driver, listed as "Test SQLite" in a driver list of the test's own, with
// the data source PartsDSN on Database (ODBCSYSINI and ODBCINI set; the caller unsets them).
// Empty when both drivers are there, else what is missing.
inline QString UseTestSqliteOdbcDriver(const QString& Database) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QStringLiteral("Qt's ODBC driver is not installed");
    QString driver;
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"})
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/libsqlite3odbc.so")))
            driver = QString::fromLatin1(folder) + QStringLiteral("/libsqlite3odbc.so");
    if (driver.isEmpty()) return QStringLiteral("the SQLite ODBC driver (libsqliteodbc) is not installed");
    // unixODBC's installer library keeps what it read of odbcinst.ini for the process's life,
    // and goes with Qt's ODBC plugin at exit: held here, its records stay reachable to the end
    // instead of counting as this process's leak.
    static void* const installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    (void)installer;
    // One driver list for the whole process: unixODBC reads it once, so a later test would
    // not find its drivers in a list of its own.
    static const QTemporaryDir folder;
    const QString odbc = folder.path();
    testing_support::WriteFile(odbc + QStringLiteral("/odbcinst.ini"),
                               QStringLiteral("[Test SQLite]\nDriver=%1\n").arg(driver).toUtf8());
    testing_support::WriteFile(
        odbc + QStringLiteral("/odbc.ini"),
        QStringLiteral("[PartsDSN]\nDriver=Test SQLite\nDatabase=%1\n").arg(Database).toUtf8());
    qputenv("ODBCSYSINI", odbc.toUtf8());
    qputenv("ODBCINI", (odbc + QStringLiteral("/odbc.ini")).toUtf8());
    return QString();
}

// A parts database and a library over it (of the database type given) in a folder of
// the test's own, opened as the factory opens it.
class PartsLibraryTest : public ::testing::Test {
protected:
    void OpenPartsLibrary(const QString& DatabaseType = QString()) {
        FFolder = testing_support::MakeTempDir(QStringLiteral("library"));
        FDatabase = FFolder + QStringLiteral("/Parts.db");
        MakeSqliteDatabase(FDatabase, PartsStatements());
        FPath = testing_support::WriteFile(FFolder + QStringLiteral("/Parts.DBLib"),
                                           PartsLibraryText(FDatabase)
                                               .replace(QStringLiteral("LibraryDatabaseType="),
                                                        QStringLiteral("LibraryDatabaseType=") + DatabaseType)
                                               .toUtf8());
        FLibrary = OpenLibrary(FPath);
        ASSERT_TRUE(FLibrary.Document);
        ASSERT_TRUE(Lib().Connected()) << Lib().Connection().LastError().toStdString();
    }
    atlasdesk::TDatabaseLibDocument& Lib() { return *FLibrary.Document; }
    // The library's editor without a window: its table browser's rows and current row.
    atlasdesk::TTableBrowserSeam* UseTableBrowser() {
        auto browser = std::make_unique<atlasdesk::TTableBrowserSeam>(Lib());
        atlasdesk::TTableBrowserSeam* seam = browser.get();
        Lib().SetEditor(std::move(browser));
        return seam;
    }
    // The index and the link of a table by name: tables are kept in the order of their
    // names, and the database's view BigParts is listed among them.
    int32_t Index(const char* Name) { return Lib().GetTableIndex(QString::fromLatin1(Name)); }
    atlasdesk::TTableLink& Table(const char* Name) {
        const int32_t index = Index(Name);
        EXPECT_GE(index, 0) << Name;
        return *Lib().TableLinks.at(size_t(index));
    }

    QString FFolder, FDatabase, FPath;
    TOpened<atlasdesk::TDatabaseLibDocument> FLibrary;
};

// The Subversion provider's stand-in and its version-control manager (tests/System/
// Stavewick.so), which run svn.
struct TStandInSvn {
    TStandInSvn() {
        HMODULE module = LoadLibrary(testing_support::TestsDir() + QStringLiteral("/System/Stavewick.so"));
        if (!module) return;
        if (auto factory = reinterpret_cast<void (*)(IVcsProvider**)>(GetProcAddress(module, "ProviderFactory"))) {
            InterfacePtr<IVcsProvider> provider;
            factory(provider.Put());
            Supports(provider, Provider);
        }
        if (auto make = reinterpret_cast<void (*)(IVcsManager**)>(GetProcAddress(module, "FakeStavewick_CreateVcsManager")))
            make(Manager.Put());
    }
    InterfacePtr<ISVNVcsProvider> Provider;
    InterfacePtr<IVcsManager> Manager;
};


} // namespace dblinks_testing
