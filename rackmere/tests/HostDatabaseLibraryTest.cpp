// A database library given to the running program on its command line: the workspace
// module opens it connected to its SQLite database, answers lookups through the library
// interfaces, and saves it so that another INI reader reads it back.
#include <gtest/gtest.h>

#include <QProcess>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/TestSupport.h"

namespace {

QString RunProgram(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000)) return QStringLiteral("did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

} // namespace

TEST(HostDatabaseLibraryChild, DISABLED_ALibraryOnTheCommandLineOpensConnectedToItsDatabase) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("dblib"));
    const QString database = folder + QStringLiteral("/Parts.db");
    ASSERT_EQ(
        RunProgram(QStringLiteral("sqlite3"),
                   {database,
                    QStringLiteral("CREATE TABLE Parts ([Part Number] TEXT, Value TEXT, Footprint TEXT, "
                                   "[Library Ref] TEXT); INSERT INTO Parts VALUES ('R1K', '1k', 'RES0603', "
                                   "'RES'); INSERT INTO Parts VALUES ('O''Brien', 'q', 'SOT23', 'Q');")}),
        QString());
    const QString library = testing_support::WriteFile(
        folder + QStringLiteral("/Parts.DBLib"),
        QStringLiteral(
            "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
            "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n"
            "[Table1]\nSchemaName=\nTableName=Parts\nEnabled=True\nUserWhere=0\nUserWhereText=\n"
            "[FieldMap1]\nOptions=FieldName=Parts.Part Number|FieldType=0|ParameterName=Part Number\n"
            "[FieldMap2]\nOptions=FieldName=Parts.Value|ParameterName=Value|VisibleOnAdd=True|AddMode=2\n"
            "[FieldMap3]\nOptions=FieldName=Parts.Footprint|ParameterName=[Footprint Ref]\n"
            "[FieldMap4]\nOptions=FieldName=Parts.Library Ref|ParameterName=[Library Ref]\n")
            .arg(database)
            .toUtf8());
    {
        host_driver::TWorkspaceHost host({library});
        const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(library);
        ASSERT_TRUE(document) << "the library did not open";
        EXPECT_EQ(document->GetKind(), QStringLiteral("DATABASELIB"));
        InterfacePtr<IDatabaseLibDocument> lib;
        InterfacePtr<IDataBaseLibCommands> commands;
        ASSERT_TRUE(Supports(InterfacePtr<IInterface>(document.Get()), lib));
        ASSERT_TRUE(Supports(InterfacePtr<IInterface>(document.Get()), commands));
        EXPECT_EQ(lib->GetTableCount(), 1);
        EXPECT_EQ(
            lib->GetParametersForComponent(0, QStringLiteral("R1K")),
            QStringLiteral("ParameterName0=Part Number|ParameterValue0=R1K|ParameterVisible0=False|"
                           "ParameterName1=Value|ParameterValue1=1k|ParameterVisible1=True|"
                           "ModelType0=PCBLIB|ModelName0=RES0603|PlacingFromDatabase=TRUE|DesignItemId=R1K"));
        EXPECT_TRUE(commands->HasComponent(0, QStringLiteral("O'Brien")));
        EXPECT_FALSE(commands->HasComponent(0, QStringLiteral("x' OR '1'='1")));
        EXPECT_EQ(commands->GetDatabaseType(), eDatabaseType_SQLite);
        EXPECT_TRUE(document->DoFileSave(QString()));
    }
    // The saved file, read by python3's configparser: the table and the column the
    // library read from the database (Value is mapped, so it is written).
    const QString read = RunProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
             "c.read(sys.argv[1])\nprint(c['OutputDatabaseLinkFile']['Version'])\n"
             "print(c['Table1']['TableName'], c['Table1']['Enabled'])\nprint(c['FieldMap2']['Options'])\n"),
         library});
    EXPECT_EQ(read,
              QStringLiteral("1.1\nParts True\nFieldName=Parts.Value|TableNameOnly=Parts|FieldNameOnly=Value|"
                             "FieldType=1|ParameterName=Value|VisibleOnAdd=True|AddMode=2|RemoveMode=0|"
                             "UpdateMode=0"));
    EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT COUNT(*) FROM Parts")}),
              QStringLiteral("2"));
}

TEST(HostDatabaseLibraryRun, ADatabaseLibraryOpensConnectedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDatabaseLibraryChild.DISABLED_ALibraryOnTheCommandLineOpensConnectedToItsDatabase"),
        QString());
}
