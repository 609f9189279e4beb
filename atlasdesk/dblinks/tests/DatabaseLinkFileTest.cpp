// Link and library files: the reading rules as a table of file texts, files written read
// back by another INI reader (python3's configparser), the password kept out of the file,
// and the update run's message log against its expected text.
#include <QProcess>

#include "atlasdesk/dblinks/MessageLogManager.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "platform/IniFiles.h"
#include "platform/SecretStore.h"
#include "testing/ChildProcess.h"
#include "testing/PrivateKeyring.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// Writes Body to a link file and loads it through the same call the document itself offers.
// Document is set to a plain pointer to the object that the returned InterfacePtr holds, so a
// caller has to keep the return value for as long as it uses Document.
InterfacePtr<IServerDocument> ReadLinks(const QString& Body, TDatabaseLinkDocument*& Document) {
    const QString path = WriteLinkFile(QStringLiteral("Read.DBLink"), Body);
    InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TDatabaseLinkDocument>(nullptr, path, QStringLiteral("DATABASELINK"));
    Document = TDatabaseLinkDocument::FromDocument(document.Get());
    Document->LoadLinksFromFile();
    return document;
}

// Ends inside the DatabaseLinks section, so text added after it can start with more keys of that
// section, as LastFocusedTable does below, or open a new one such as [Table1]. Version 1.1 keeps
// the cases that use it clear of the older-version rules.
const char cHeader[] = "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=DSN=x\n";

// What python3's configparser reads of a file, as "section.key=value" lines in file order.
QStringList ReadByConfigParser(const QString& Path) {
    // The options make this reader take values literally: with interpolation off a % in a value is
    // plain text, optionxform=str keeps the case of keys, and strict=True turns a repeated section
    // or key into an error. The path travels as its own argument, so no shell quoting is involved.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None,strict=True)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1],encoding='utf-8')\n"
                                 "for s in c.sections():\n"
                                 "  for k,v in c.items(s): print(s+'.'+k+'='+v)\n"),
                  Path});
    // A reader that fails, or does not finish within 20 seconds, yields one line holding its error
    // text. That line matches none of the expected entries, so the comparisons fail and can show
    // the cause.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return {QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(DatabaseLinkFile, ReadingRules) {
    // Each row is a file text and the check to run on the document loaded from it. Body is a
    // QString because several rows are put together from cHeader and further sections.
    const struct {
        const char* Name;
        QString Body;
        std::function<void(TDatabaseLinkDocument&)> Check;
    } cases[] = {
        {"1.0 without DatabasePathRelative reads as 0.9",
         "[OutputDatabaseLinkFile]\nVersion=1.0\n[DatabaseLinks]\nConnectionString=DSN=x\n",
         [](TDatabaseLinkDocument& d) { EXPECT_EQ(d.Version, QStringLiteral("0.9")); }},
        {"1.0 with DatabasePathRelative=0 stays 1.0",
         "[OutputDatabaseLinkFile]\nVersion=1.0\n[DatabaseLinks]\nDatabasePathRelative=0\n",
         [](TDatabaseLinkDocument& d) { EXPECT_EQ(d.Version, QStringLiteral("1.0")); }},
        {"no version section: no tables",
         "[DatabaseLinks]\nConnectionString=DSN=x\n[Table1]\nTableName=Parts\nEnabled=True\n"
         "[FieldMap1]\nOptions=FieldName=Parts.A|ParameterName=B\n",
         [](TDatabaseLinkDocument& d) {
             // Without a version entry the version reads as 0.0 and table reading does not take
             // place, although the text has an enabled Table1 with a field map.
             EXPECT_EQ(d.Version, QStringLiteral("0.0"));
             EXPECT_TRUE(d.TableLinks.empty());
         }},
        {"true in lower case: disabled table, visible field",
         QString::fromLatin1(cHeader) + "[Table1]\nTableName=Parts\nEnabled=true\n[FieldMap1]\nOptions="
                                        "FieldName=Parts.A|VisibleOnAdd=true\n",
         [](TDatabaseLinkDocument& d) {
             // The size is asserted before indexing, since an element access on an empty list
             // would crash the run instead of failing this row.
             ASSERT_EQ(d.TableLinks.size(), 1u);
             // The same lower-case word gives two results: a table's Enabled does not accept
             // "true", while VisibleOnAdd in a field's options does. Sharing one boolean parser
             // between the two would change how existing files read.
             EXPECT_FALSE(d.TableLinks[0]->Enabled);
             ASSERT_EQ(d.TableLinks[0]->FieldLinks.size(), 1u);
             EXPECT_TRUE(d.TableLinks[0]->FieldLinks[0]->VisibleOnAdd);
         }},
        {"tables up to the first gap",
         QString::fromLatin1(cHeader) + "[Table1]\nTableName=A\n[Table3]\nTableName=C\n",
         [](TDatabaseLinkDocument& d) { EXPECT_EQ(d.TableLinks.size(), 1u); }},
        {"field type 7 reads as 1, a bad mode keeps 0, unknown tables and names without a dot are skipped",
         QString::fromLatin1(cHeader) +
             "[Table1]\nTableName=Parts\n[FieldMap1]\nOptions=FieldName=Parts.A|FieldType=7|AddMode=x|"
             "UpdateMode=2\n"
             "[FieldMap2]\nOptions=FieldName=Other.B\n[FieldMap3]\nOptions=FieldName=NoDot\n"
             "[FieldMap4]\nOptions=ParameterName=C\n",
         [](TDatabaseLinkDocument& d) {
             // Of the four field maps one survives. Other.B names a table that was not read, NoDot
             // has no table part, and the fourth has no FieldName at all.
             ASSERT_EQ(d.TableLinks[0]->FieldLinks.size(), 1u);
             const TFieldLink& link = *d.TableLinks[0]->FieldLinks[0];
             // An unusable option falls back by itself and leaves its neighbours alone:
             // FieldType=7 becomes 1, AddMode=x becomes 0, and UpdateMode=2 from the same line is
             // kept.
             EXPECT_EQ(link.FieldType, 1);
             EXPECT_EQ(link.AddMode, 0);
             EXPECT_EQ(link.UpdateMode, 2);
         }},
        {"missing keys take their defaults",
         "[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=DSN=x\n"
         "[Table1]\nTableName=Parts\nUserWhere=1\n[FieldMap1]\nOptions=FieldName=Parts.Key|FieldType=0|"
         "ParameterName=Key\n",
         [](TDatabaseLinkDocument& d) {
             // These are the document's own modes, 3, 1 and 2 when their keys are absent. A field
             // link's modes are separate values; the previous case shows its AddMode falling back
             // to 0.
             EXPECT_EQ(d.AddMode, 3);
             EXPECT_EQ(d.RemoveMode, 1);
             EXPECT_EQ(d.UpdateMode, 2);
             EXPECT_TRUE(d.QuoteTableNames);
             EXPECT_FALSE(d.UseTableSchemaName);
             EXPECT_EQ(d.DefaultColumnType, QStringLiteral("VARCHAR(255)"));
             EXPECT_EQ(d.LeftQuote, QStringLiteral("\""));
             // UserWhere=1 is honoured even though UserWhereText is missing, so code that uses the
             // flag has to cope with an empty condition.
             EXPECT_TRUE(d.TableLinks[0]->UserWhere);
             EXPECT_TRUE(d.TableLinks[0]->UserWhereText.isEmpty());
         }},
        {"a last focused table that was not read is cleared",
         QString::fromLatin1(cHeader) + "LastFocusedTable=Gone\n[Table1]\nTableName=Parts\n",
         [](TDatabaseLinkDocument& d) { EXPECT_TRUE(d.LastFocusedTable.isEmpty()); }},
        {"names are cut to 255 characters",
         QString::fromLatin1(cHeader) + "[Table1]\nTableName=" + QString(300, u'x') + "\n",
         [](TDatabaseLinkDocument& d) { EXPECT_EQ(d.TableLinks[0]->TableName.size(), 255); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDatabaseLinkDocument* document = nullptr;
        // Holds the document until the check below has run.
        const InterfacePtr<IServerDocument> held = ReadLinks(c.Body, document);
        // A fatal assertion inside a check returns from that lambda alone, so the remaining rows
        // still run.
        c.Check(*document);
    }
}

TEST(DatabaseLinkFile, WrittenFilesReadBackHereAndByAnotherReader) {
    TDatabaseLinkDocument* document = nullptr;
    InterfacePtr<IServerDocument> held = ReadLinks(QString::fromLatin1(cHeader), document);
    document->ConnectionString = QStringLiteral("Provider=SQLite;Data Source=parts.db");
    // A dot in the table name makes the joined field name ambiguous. Parts.2024.Col.With.Dots
    // split at the first dot gives table Parts, and split at the last gives column Dots; both are
    // wrong.
    TTableLink* dotted = document->AddTableLink(QString(), QStringLiteral("Parts.2024"));
    dotted->Enabled = true;
    dotted->SetUserWhere(true);
    // Brackets, equals signs, quotes and a percent sign all mean something to one INI reader or
    // another, so this text shows whether a value survives unchanged.
    dotted->SetWhereText(QStringLiteral("[Name] = '{Name}' AND [Pct] LIKE '50%'"));
    TFieldLink* key = dotted->AddFieldLink(QStringLiteral("Name"));
    // The parameter equals the column here too, but the field type is not the default, so this
    // link is written and takes the number FieldMap1.
    key->FieldType = eFieldLink_LookupKey;
    key->ParameterName = QStringLiteral("Name");
    // A default link (parameter = column, every option at its default) is not written.
    dotted->AddFieldLink(QStringLiteral("Value"))->ParameterName = QStringLiteral("Value");
    TFieldLink* visible = dotted->AddFieldLink(QStringLiteral("Col.With.Dots"));
    visible->ParameterName = QStringLiteral("Dots");
    visible->VisibleOnAdd = true;
    visible->AddMode = 2;
    // The later steps read the file this writes, so a failed save ends the test here.
    ASSERT_TRUE(held->DoFileSave(QString()));

    const QStringList read = ReadByConfigParser(document->GetFileName());
    // Comparing the first three lines as a list also fixes their order: the version section comes
    // first, then the connection string, then the modes. AddMode=3 shows that a default of the
    // document is written out, unlike a default field link.
    EXPECT_EQ(read.mid(0, 3),
              (QStringList{"OutputDatabaseLinkFile.Version=1.1",
                           "DatabaseLinks.ConnectionString=Provider=SQLite;Data Source=parts.db",
                           "DatabaseLinks.AddMode=3"}));
    EXPECT_TRUE(read.contains(QStringLiteral("Table1.TableName=Parts.2024")));
    EXPECT_TRUE(read.contains(QStringLiteral("Table1.Enabled=True")));
    EXPECT_TRUE(read.contains(QStringLiteral("Table1.UserWhereText=[Name] = '{Name}' AND [Pct] LIKE '50%'")));
    // TableNameOnly and FieldNameOnly carry the two halves separately, which settles where the
    // dotted name divides. The number is 2 because the unwritten Value link does not use one up.
    EXPECT_TRUE(read.contains(QStringLiteral(
        "FieldMap2.Options=FieldName=Parts.2024.Col.With.Dots|TableNameOnly=Parts.2024|FieldNameOnly=Col."
        "With.Dots|"
        "FieldType=1|ParameterName=Dots|VisibleOnAdd=True|AddMode=2|RemoveMode=0|UpdateMode=0")))
        << read.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(read.join(QLatin1Char('\n')).contains(QStringLiteral("FieldMap3")));

    TDatabaseLinkDocument* again = nullptr;
    // Goes through a new document, so nothing can come from the state of the one that saved.
    const InterfacePtr<IServerDocument> reread =
        ReadLinks(QString::fromUtf8(testing_support::ReadFile(document->GetFileName())), again);
    ASSERT_EQ(again->TableLinks.size(), 1u);
    EXPECT_EQ(again->TableLinks[0]->TableName, QStringLiteral("Parts.2024"));
    // Three links were added and two come back; the default one leaves no trace in the file.
    ASSERT_EQ(again->TableLinks[0]->FieldLinks.size(), 2u);
    EXPECT_EQ(again->TableLinks[0]->FieldLinks[1]->FieldName, QStringLiteral("Col.With.Dots"));
    EXPECT_EQ(again->TableLinks[0]->GetWhereTemplate(), dotted->GetWhereTemplate());
}

TEST(DatabaseLinkFile, ALibraryWritesItsKeysAndItsSaveWarning) {
    const QString path = WriteLinkFile(QStringLiteral("Parts.DBLib"), QString());
    TOpened<TDatabaseLibDocument> library = OpenLibrary(path);
    TDatabaseLibDocument& lib = *library.Document;
    // Semicolons and single quotes can start a comment or wrap a value in some INI dialects; the
    // checks after the save expect both to come through as plain text.
    lib.LibrarySearchPath = QStringLiteral("Symbols;'Foot prints'");
    lib.OrcadMultiValueDelimiter = u';';
    lib.AddTableLink(QString(), QStringLiteral("A"))->Enabled = true;
    lib.AddTableLink(QString(), QStringLiteral("B"))->Enabled = true;
    // Both tables are enabled and neither has a link to the library reference, so they are listed
    // together, joined by a comma without a space.
    EXPECT_TRUE(lib.SaveWarning().startsWith(QStringLiteral(
        "The following tables do not have the Library Ref field designated:\r\n\r\nA,B\r\n\r\n")));
    // The parameter name with its brackets is what marks the field. With B settled only A remains,
    // and the wording changes to the singular.
    lib.TableLinks[1]->AddFieldLink(QStringLiteral("Ref"))->ParameterName = QStringLiteral("[Library Ref]");
    EXPECT_TRUE(lib.SaveWarning().startsWith(QStringLiteral("The following table does not")));
    // A disabled table is left out of the check, so A no longer counts although it still lacks the
    // field.
    lib.TableLinks[0]->Enabled = false;
    EXPECT_TRUE(lib.SaveWarning().isEmpty());
    lib.SaveLinksToFile();
    const QStringList read = ReadByConfigParser(path);
    EXPECT_TRUE(read.contains(QStringLiteral("DatabaseLinks.LibrarySearchPath=Symbols;'Foot prints'")));
    EXPECT_TRUE(read.contains(QStringLiteral("DatabaseLinks.OrcadMultiValueDelimiter=;")));
    EXPECT_TRUE(read.contains(QStringLiteral("DatabaseLinks.SearchSubDirectories=0")));
    // A library's left quote is a bracket, where a link document without the key reads a double
    // quote.
    EXPECT_TRUE(read.contains(QStringLiteral("DatabaseLinks.LeftQuote=[")));
    // Field maps are numbered through the file and not by table: A has no links, so B's link
    // becomes FieldMap1.
    EXPECT_TRUE(
        read.contains(QStringLiteral("FieldMap1.Options=FieldName=B.Ref|TableNameOnly=B|FieldNameOnly=Ref|"
                                     "FieldType=1|ParameterName=[Library Ref]|VisibleOnAdd=False|AddMode=0|"
                                     "RemoveMode=0|UpdateMode=0")));
}

// Without a keyring the password cannot be kept: the file is not written rather than
// holding it in the clear; a file that holds one from before still reads and connects.
TEST(DatabaseLinkFile, APasswordNeverGoesToTheFile) {
    const QString old =
        WriteLinkFile(QStringLiteral("Old.DBLink"),
                      QString::fromLatin1("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                                          "ConnectionString=DSN=Parts;UID=me;PWD=s3cret\n"));
    TDatabaseLinkDocument* document = nullptr;
    InterfacePtr<IServerDocument> held =
        TServerDocument::Make<TDatabaseLinkDocument>(nullptr, old, QStringLiteral("DATABASELINK"));
    document = TDatabaseLinkDocument::FromDocument(held.Get());
    document->LoadLinksFromFile();
    // Loading leaves the password in ConnectionString; it is separated at the save.
    EXPECT_EQ(document->ConnectionString, QStringLiteral("DSN=Parts;UID=me;PWD=s3cret"));
    QString rest, password;
    // The password part keeps its PWD= key, so joining rest and password with a semicolon gives
    // the full string again. The rest also serves as the lookup key in the keyring, which means
    // that editing the connection string changes the entry it refers to.
    SplitConnectionPassword(document->ConnectionString, rest, password);
    EXPECT_EQ(rest, QStringLiteral("DSN=Parts;UID=me"));
    EXPECT_EQ(password, QStringLiteral("PWD=s3cret"));
    // Taken before the save, so that a refused save can be shown to leave the bytes as they were.
    const QByteArray before = testing_support::ReadFile(old);
    if (SecretStore::Available()) {
        document->SaveLinksToFile();
        EXPECT_FALSE(testing_support::ReadFile(old).contains("s3cret"));
        EXPECT_EQ(SecretStore::Lookup(TDatabaseLinkDocument::PasswordService(), rest).value_or(QString()),
                  password);
        // This test sets up no keyring of its own, so the entry it stored is removed from the one
        // in use.
        SecretStore::Clear(TDatabaseLinkDocument::PasswordService(), rest);
    } else {
        try {
            document->SaveLinksToFile();
            ADD_FAILURE() << "the save went on without a keyring";
        } catch (const EFileError& e) {
            // The error has to name the keyring as the cause without repeating the password it
            // could not store.
            EXPECT_TRUE(e.Message().contains(QLatin1String("keyring"))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QLatin1String("s3cret")));
        }
        EXPECT_EQ(testing_support::ReadFile(old), before);
    }
}

// With a keyring of the test's own: the password goes there, the file keeps the rest, and
// the document read from that file connects with the password again.
TEST(DatabaseLinkFile, APasswordGoesToTheKeyringAndComesBackFromIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QStringLiteral("libsecret-1.so.0"));
    // Made before the first save and kept to the end of the test, because both the save and the
    // later lookup need it. A non-empty Reason means it could not be set up, and the test is
    // skipped.
    testing_support::TPrivateKeyring keyring;
    if (!keyring.Reason.isEmpty()) GTEST_SKIP() << keyring.Reason.toStdString();
    TDatabaseLinkDocument* document = nullptr;
    InterfacePtr<IServerDocument> held =
        ReadLinks(QString::fromLatin1("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]"
                                      "\nConnectionString=DSN=Parts;UID=me;PWD=s3cret\n"),
                  document);
    document->SaveLinksToFile();
    const QByteArray saved = testing_support::ReadFile(document->GetFileName());
    EXPECT_FALSE(saved.contains("s3cret")) << saved.toStdString();
    // The line break directly after UID=me proves that no empty PWD= key or trailing semicolon is
    // left behind.
    EXPECT_TRUE(saved.contains("ConnectionString=DSN=Parts;UID=me\n")) << saved.toStdString();
    TDatabaseLinkDocument* again = nullptr;
    const InterfacePtr<IServerDocument> reread = ReadLinks(QString::fromUtf8(saved), again);
    EXPECT_EQ(again->ConnectionString, QStringLiteral("DSN=Parts;UID=me"));
    // ConnectionString stays as the file has it; the password is fetched with that string as the
    // key and joined on by this call, so code that shows or saves ConnectionString does not get
    // it.
    EXPECT_EQ(again->ConnectionStringWithPassword(), QStringLiteral("DSN=Parts;UID=me;PWD=s3cret"));
    SecretStore::Clear(TDatabaseLinkDocument::PasswordService(), QStringLiteral("DSN=Parts;UID=me"));
}

TEST(DatabaseMessages, TheReportOfARun) {
    TMessageLogManager log(true);
    // The second argument is the underline character, repeated to the title's length: "Part: R1"
    // has 8 characters and gets 8 dashes.
    log.AddTitle(QStringLiteral("Queries for Sheet: Main.SchDoc"), u'=');
    log.AddEmptyLine();
    log.AddTitle(QStringLiteral("Part: R1"), u'-');
    log.AddLine(QStringLiteral("Rows Returned: 0"));
    // Holds 19 characters, so a one-letter prefix makes names of 20. Three of them with separators
    // come to 64 characters, more than the 60 stars of the banner, and still stay on one line in
    // the report.
    const QString twenty = QStringLiteral("A234567890123456789");
    for (const char* prefix : {"A", "B", "C"})
        log.AddFailedMatch(QLatin1String(prefix) + twenty);
    // Repeats the first name; the expected text lists it once.
    log.AddFailedMatch(QStringLiteral("A") + twenty);
    // The time is passed in, which makes the report repeatable. The banner, the summary and the
    // two match lists are placed ahead of the lines logged earlier.
    log.BuildReport(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    // The stamp is built with the default locale, so the expected text follows the regional
    // settings of the machine that runs the test.
    const QLocale locale;
    const QString stamp = locale.toString(QDate(2025, 1, 2), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(QTime(3, 4, 5), QLocale::LongFormat);
    const QString stars = QString(60, u'*');
    EXPECT_EQ(log.Log()->Text(),
              stars + "\n       Database Update Report " + stamp + "\n" + stars +
                  "\n\nSummary\n=======\n\nFailed to Match\n---------------\n"
                  "AA234567890123456789, BA234567890123456789, CA234567890123456789\n\n"
                  "Found Matches\n-------------\nNONE\n\n"
                  "Queries for Sheet: Main.SchDoc\n==============================\n\nPart: "
                  "R1\n--------\nRows Returned: 0\n");

    TMessageLogManager cancelled(true);
    // The text goes directly under the Summary heading, where the first report has a blank line.
    // An empty match list prints NONE.
    cancelled.SetSummary(QStringLiteral("USER CANCELLED"));
    cancelled.AddFoundMatch(QStringLiteral("U1"));
    cancelled.BuildReport(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(cancelled.Log()->Text().contains(QStringLiteral(
        "Summary\n=======\nUSER CANCELLED\n\nFailed to Match\n---------------\nNONE\n\nFound Matches\n"
        "-------------\nU1\n\n")));

    // A log made with false accepts the same calls and never creates a text, so callers need no
    // test of their own before logging but must expect null from Log().
    TMessageLogManager off(false);
    off.AddLine(QStringLiteral("x"));
    off.AddFailedMatch(QStringLiteral("R1"));
    off.BuildReport(QDateTime::currentDateTime());
    EXPECT_EQ(off.Log(), nullptr);
}

TEST(DatabaseMessages, TheReportIsSavedBesideTheProjectAndBecomesItsDocument) {
    TProject project;
    project.FullPath =
        testing_support::MakeTempDir(QStringLiteral("project")) + QStringLiteral("/Board.PrjPcb");
    TMessageLogManager log(true);
    log.AddFailedMatch(QStringLiteral("R1"));
    // No BuildReport call comes first, yet the saved file has the match lists, so SaveReport
    // produces the report itself.
    ASSERT_TRUE(log.SaveReport(project));
    const QString path =
        QFileInfo(project.FullPath).absolutePath() + QStringLiteral("/Database Messages.txt");
    // Carriage returns are dropped so that the comparison does not depend on the line endings in
    // the file.
    const QString saved = QString::fromUtf8(testing_support::ReadFile(path)).remove(QLatin1Char('\r'));
    EXPECT_TRUE(saved.contains(QStringLiteral("Failed to Match\n---------------\nR1\n")))
        << saved.toStdString();
    // Saving also adds the report to the project's documents, under the path it was written to.
    EXPECT_TRUE(project.FindDocumentByPath(path));
    TMessageLogManager off(false);
    // With logging off, the false return tells the caller that no report was saved.
    EXPECT_FALSE(off.SaveReport(project));
}
