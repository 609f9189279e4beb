// The databases a project's bill of materials reads parameters from: the project's
// database-link document and the available database libraries, and which one matches a
// component.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/bom/BomModel.h"
#include "atlasdesk/bom/ExportToExcel.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeSchEditor.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ProjectCompileDesign.h"

namespace bom_database_test {

using namespace atlasdesk;

// The designator also serves as id and, after "ID", as unique id; the bounds are a single point at
// X. Extra goes in just before the closing brace, so it must be empty or start with a comma. It is
// filled in last, so a percent sign in it is not taken for a placeholder.
QString Resistor(const char* Designator, int X, const char* Extra) {
    return QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "ID%1",
        "at": [%2, 0], "bounds": [%2, 0, %2, 0] %3})j")
        .arg(QLatin1String(Designator))
        .arg(X)
        .arg(QLatin1String(Extra));
}

// A compiled project over one sheet, the parts database, a database library over it that
// the library module makes available, and database-link files over the same database
// whose second table's statement fails for a component with a "Stock Code".
class BomDatabases : public project_testing::ProjectTest {
protected:
    // Sets up files and fakes only; a test calls LoadProject itself, after choosing the documents
    // and whether the library is available.
    BomDatabases() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Client->DocumentKinds.insert(QStringLiteral("DBLINK"), QStringLiteral("DATABASELINK"));
        Env.Client->DocumentKinds.insert(QStringLiteral("DBLIB"), QStringLiteral("DATABASELIB"));
        // Opens the two database kinds from the files written below and gives null for any other
        // kind. One test replaces this function to make opening fail.
        Env.Client->MakeDocument = [](const QString& Kind,
                                      const QString& Path) -> InterfacePtr<IServerDocument> {
            if (Kind != QLatin1String("DATABASELINK") && Kind != QLatin1String("DATABASELIB")) return nullptr;
            auto opened =
                Kind == QLatin1String("DATABASELIB")
                    ? dblinks_testing::OpenLibrary(Path).Interface
                    : dblinks_testing::OpenDocument<TDatabaseLinkDocument>(Path, "DATABASELINK").Interface;
            return opened;
        };
        Database = Folder + QStringLiteral("/Parts.db");
        dblinks_testing::MakeSqliteDatabase(Database, dblinks_testing::PartsStatements());
        const QString library = dblinks_testing::PartsLibraryText(Database);
        LibraryPath = File(QStringLiteral("lib/Parts.DBLib"), library.toUtf8());
        // The link file starts as a copy of the library text. The replacement must match that text
        // exactly, line breaks included, since QString::replace leaves the text alone when it
        // finds nothing; the look-up for R2 would then no longer fail.
        QString link = library;
        link.replace(QStringLiteral("TableName=Resistors\nEnabled=True\nUserWhere=0\nUserWhereText=\n"),
                     QStringLiteral("TableName=Resistors\nEnabled=True\nUserWhere=1\n"
                                    "UserWhereText=[NoSuchColumn] = '{Stock Code}'\n"));
        // B has to be written before A, because the replacement made for A changes link in place
        // and would switch the parts table off in B too.
        File(QStringLiteral("bom/B.DBLink"), link.toUtf8());
        // The same link with its parts table off: it matches nothing here.
        File(QStringLiteral("bom/A.DBLink"), link.replace(QStringLiteral("TableName=Parts\nEnabled=True"),
                                                          QStringLiteral("TableName=Parts\nEnabled=False"))
                                                 .toUtf8());
        // Each resistor covers one route. R1 can be matched by its parameter only, and R2 is the
        // one with a "Stock Code", so its statement fails. R3 names the library and a key but has
        // no parameters. R4 names a library that is not there, yet has a parameter the link
        // document could match.
        compile_design::WriteText(
            Folder + QStringLiteral("/bom/Top.SchDoc"),
            compile_design::Sheet({
                Resistor("R1", 0, R"j(, "parameters": {"Part Number": "R1K"})j"),
                Resistor("R2", 100, R"j(, "parameters": {"Part Number": "10K", "Stock Code": "S2"})j"),
                Resistor("R3", 200, R"j(, "libraryIdentifier": "Parts.DBLib", "designItemId": "10K")j"),
                Resistor("R4", 300, R"j(, "libraryIdentifier": "Gone.DBLib", "designItemId": "ZZZ",
                    "parameters": {"Part Number": "R1K"})j"),
            }));
    }
    // The body runs before the members and the base class are destroyed, so the project and the
    // client can still be used here. A test may end without a project, hence the check.
    ~BomDatabases() override {
        if (Project) Project->ViolationManager()->ClearViolations();
        Env.Client->ModuleDocuments.clear();
        Env.Client->MakeDocument = nullptr;
    }
    // Takes file names separated by spaces, relative to the project file in the bom folder, and
    // numbers their sections from 1: "Top.SchDoc B.DBLink" gives Document1 and Document2. The
    // project is compiled at once, because Part looks in the flattened document.
    void LoadProject(const char* Documents) {
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\n");
        int n = 0;
        for (const QString& name : QString::fromLatin1(Documents).split(u' ', Qt::SkipEmptyParts))
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        const QString path = Folder + QStringLiteral("/bom/Bom.PrjPcb");
        compile_design::WriteText(path, text);
        Project = Load(path);
        ASSERT_TRUE(Project->CompileAndReport());
    }
    // Only the library at LibraryPath gets an "available" line. Gone.DBLib appears in a component
    // line with a path, but is neither available nor written to disk, which is the case R4 needs.
    void MakeLibraryAvailable() {
        Shelvane.SetLibraryData(QStringLiteral("available|%1\n"
                                               "component|%1||%1|||\n"
                                               "component|Parts.DBLib|10K|%1|||Parts\n"
                                               "component|Gone.DBLib|ZZZ|%2/Gone.DBLib|||Parts\n")
                                    .arg(LibraryPath, Folder)
                                    .toUtf8()
                                    .constData());
    }
    // Searches the flattened document by physical designator and gives null when there is no such
    // document or no such part. The pointer leads into the project's model, so it must not be used
    // after the project is reset.
    TPart* Part(const char* Designator) {
        const InterfacePtr<IDocument> flattened =
            ModelObjectInterface<IDocument>(Project->FlattenedDocument());
        for (int32_t i = 0; flattened && i < flattened->DM_ComponentCount(); ++i)
            if (InterfacePtr<IComponent> c = flattened->DM_Components(i);
                c->DM_PhysicalDesignator() == QLatin1String(Designator))
                return ModelObjectFromInterface<TPart>(c.Get());
        return nullptr;
    }
    // The table link that matches the part and the part's "Value" there; "-" for none.
    QString Match(TDatabaseUpdateManager& Manager, const char* Designator) {
        TPart* part = Part(Designator);
        // A missing part gets a text of its own, so a broken fixture cannot pass for a part
        // without a match.
        if (!part) return QStringLiteral("no part");
        bool error = false;
        TTableLink* table = Manager.FindTableLink(*part, nullptr, error);
        if (!table) return QStringLiteral("-");
        const TFieldLink* value = table->FindFieldLink(QStringLiteral("Value"));
        // Joins table and value, as in "Parts:1k". A table without a "Value" link would give
        // "Parts:", which is still different from "-".
        return table->TableName + u':' + (value ? value->CurrentValue : QString());
    }

    // Declared before Project and so destroyed after it: the project goes while the fake library
    // module is still loaded.
    testing_support::TLoadedShelvane Shelvane;
    QString Database, LibraryPath;
    std::unique_ptr<TProject> Project;
};

// Each row loads a fresh project and asks for three parts. The third and fourth rows differ only
// in the library's availability: R3 goes from "-" to "Parts:10k", because its stored key can now
// be looked up, and R4 goes from "Parts:1k" to "-", because its library is now known to be
// elsewhere and the link document is no longer asked.
TEST_F(BomDatabases, TheManagerAsksTheLibraryAPartCameFromElseTheProjectsLink) {
    ASSERT_TRUE(Shelvane.Loaded());
    struct {
        const char* Documents;
        bool Available;
        bool Has;
        const char* Link;
        const char* R1;
        const char* R3;
        const char* R4;
    } const cases[] = {
        // Neither source: nothing matches.
        {"Top.SchDoc", false, false, "", "-", "-", "-"},
        // Two link documents: the one whose file name sorts first is the one asked.
        {"Top.SchDoc B.DBLink A.DBLink", false, true, "A.DBLink", "-", "-", "-"},
        // Without the library module's information every part goes to the link document.
        {"Top.SchDoc B.DBLink", false, true, "B.DBLink", "Parts:1k", "-", "Parts:1k"},
        // The database library: a part placed from it is matched there by its stored key; a
        // part from a library neither open nor available finds nothing, though the link
        // document would match it by its parameters.
        {"Top.SchDoc B.DBLink", true, true, "B.DBLink", "Parts:1k", "Parts:10k", "-"},
        {"Top.SchDoc", true, true, "", "-", "Parts:10k", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Documents + std::string(c.Available ? " with the library" : ""));
        // The fake module keeps its data from one row to the next, so a row without the library
        // has to empty it explicitly.
        if (c.Available)
            MakeLibraryAvailable();
        else
            Shelvane.SetLibraryData("");
        LoadProject(c.Documents);
        TDatabaseUpdateManager manager(Project.get());
        // Either source is enough: the last row has no link document and still counts as having
        // databases.
        EXPECT_EQ(manager.HasDatabases(), c.Has);
        // LinkDocument may be null; that is compared as an empty name, as in the rows with no link
        // file.
        EXPECT_EQ(manager.LinkDocument() ? QFileInfo(manager.LinkDocument()->GetFileName()).fileName()
                                         : QString(),
                  QString::fromLatin1(c.Link));
        EXPECT_EQ(manager.Libraries().size(), c.Available ? 1u : 0u);
        EXPECT_EQ(Match(manager, "R1"), QString::fromLatin1(c.R1));
        EXPECT_EQ(Match(manager, "R3"), QString::fromLatin1(c.R3));
        EXPECT_EQ(Match(manager, "R4"), QString::fromLatin1(c.R4));
        // Violations are cleared while the project still exists, and the opened documents are
        // dropped last, so the next row opens its link files anew.
        Project->ViolationManager()->ClearViolations();
        Project.reset();
        Env.Client->ModuleDocuments.clear();
    }
}

// The link file exists and is added to the project, so only the project's kind can keep it from
// being used. The empty list of opened documents shows that the manager did not even try.
TEST_F(BomDatabases, TheFreeDocumentsProjectHasNoLinkDocument) {
    auto free = CreateProjectOfKind(eIdProjectFreeDocuments);
    free->AddLogicalDocument(free->CreateLogicalDocument(Folder + QStringLiteral("/bom/B.DBLink"), 0, false));
    TDatabaseUpdateManager manager(free.get());
    EXPECT_FALSE(manager.HasDatabases());
    EXPECT_TRUE(Env.Client->Opened.isEmpty());
}

TEST_F(BomDatabases, ALinkFileThatCannotBeOpenedIsReported) {
    struct {
        // An empty kind makes opening throw; any other text is the kind of the document that is
        // opened, here one that is no database link.
        const char* Kind;
        const char* Message;
    } const cases[] = {
        {"", "Cannot Open Database Links File\r\rB.DBLink"},
        {"OTHER", "Document is not a valid Database Links File\r\rB.DBLink"},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromLatin1(c.Kind);
        // The kind is captured by value, because the client keeps this function after the loop
        // pass that made it.
        Env.Client->MakeDocument = [kind](const QString&,
                                          const QString& Path) -> InterfacePtr<IServerDocument> {
            if (kind.isEmpty()) throw Exception(QStringLiteral("no such document"));
            return InterfacePtr<IServerDocument>(new fake_editors::TFakeServerDocument(Path, kind));
        };
        LoadProject("Top.SchDoc B.DBLink");
        // Must stand before the manager, whose constructor opens the link file and shows the
        // message. The project is loaded earlier, so only the manager's messages are counted.
        testing_support::DialogAnswers answers(mrOk);
        TDatabaseUpdateManager manager(Project.get());
        EXPECT_FALSE(manager.HasDatabases());
        // An ASSERT, because the next line reads the first entry.
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, QString::fromLatin1(c.Message));
        Project->ViolationManager()->ClearViolations();
        Project.reset();
    }
}

// The bill of materials reads each component's database values from what the manager
// matches, in designator order, and stops where the user cancels a failed look-up.
TEST_F(BomDatabases, TheBillOfMaterialsReadsValuesUntilALookupIsCancelled) {
    MakeLibraryAvailable();
    LoadProject("Top.SchDoc B.DBLink");
    // Both passes share the project but build their own manager and model, so values from the
    // cancelled pass cannot reach the other.
    for (int32_t answer : {mrCancel, mrOk}) {
        SCOPED_TRACE(answer == mrCancel ? "cancelled" : "gone on");
        TDatabaseUpdateManager manager(Project.get());
        TBomModel model;
        // Set before the components are collected and the database is read.
        model.IncludeParametersFromDatabase = true;
        model.CollectBomComponents(ModelObjectInterface<IDocument>(Project->FlattenedDocument()).Get());
        testing_support::DialogAnswers answers(answer);
        model.ReadBomDatabaseParameters(manager);
        // Exactly one question in either pass: Cancel ends the reading at R2, and after OK no
        // further component fails.
        ASSERT_EQ(answers.Asked.size(), 1u) << "R2's statement fails";
        EXPECT_EQ(answers.Asked[0].Caption, QStringLiteral("Error while updating R2"));
        QStringList values;
        for (const auto& component : model.Components()) {
            // Null means that the database gave no such value. After Cancel this holds for R2 and
            // those behind it, while R1 keeps the 1k read earlier. After OK, R2 still ends with
            // 10k despite the failed statement, and only R4 stays without a value.
            const TParameter* value = component->FindDatabaseValue(QStringLiteral("Value"));
            values << component->Designator() + u'=' + (value ? value->Value : QStringLiteral("-"));
        }
        EXPECT_EQ(values.join(u' '),
                  answer == mrCancel ? "R1=1k R2=- R3=- R4=-" : "R1=1k R2=10k R3=10k R4=-");
        // The columns are built before a value is asked for by column name. The first component is
        // R1, read before the failure, so 1k is right in both passes.
        model.BuildBomColumns();
        EXPECT_EQ(model.GetBomComponentValue(model.Components().front().get(), QStringLiteral("Value"), true)
                      ->Value,
                  "1k");
    }
}

} // namespace bom_database_test
