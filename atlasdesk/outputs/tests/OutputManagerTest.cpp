// The output definition files as the output manager reads them: the cases of the
// definitions as one table, category and parameter lookups, the generator libraries (one
// without the export gives no generator; one named outside the definition's folder is
// never loaded) and the built-in bill-of-materials generator.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/outputs/OutputManager.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// A manager over one definition file written for the case.
struct TDefinitions {
    // Folder and Manager are initialised before this body runs, with Folder declared first. The
    // folder is read once, here, so a test that writes another definition afterwards has to pass
    // it to LoadDefinitionFile itself.
    explicit TDefinitions(const QByteArray& Text, const QString& Name = QStringLiteral("Case.OUT")) {
        testing_support::WriteFile(Folder + u'/' + Name, Text);
        Manager.LoadOutputDefinitions(Folder);
    }
    QString Folder = testing_support::MakeTempDir(QStringLiteral("definitions"));
    TOutputManager Manager;
};

// This text ends inside the generator section with a line break. A case can therefore append more
// generator keys, such as CanGenerateMetaPages, or go straight on with [Output1].
const QByteArray cGenerator = "[OutputGenerator]\nName=Gen\nDocumentKind=SCH\n";

} // namespace

TEST(OutputDefinitions, TheCasesOfADefinitionFile) {
    // A template file beside the program, found by its name when the stored path is gone.
    const QString templates = SpecialFolder_VarnoxDraftmere() + QStringLiteral("Templates/");
    // The process id in the name keeps test programs running at the same time from deleting each
    // other's file, and keeps the file apart from real templates in that folder.
    const QString templateName =
        QStringLiteral("Case Template %1.xlt").arg(QCoreApplication::applicationPid());
    QDir().mkpath(templates);
    testing_support::WriteFile(templates + templateName, "t");

    // Check is a std::function because the template case captures local variables, which a plain
    // function pointer could not hold. What appears only in the trace of a failure.
    struct TCase {
        const char* What;
        QByteArray Text;
        std::function<void(TOutputManager&)> Check;
    };
    const TCase cases[] = {
        {"SCH,SCHLIB gives two modules named alike",
         "[OutputGenerator]\nName=Prints\nDocumentKinds=SCH,SCHLIB\n[Output1]\nName=Sheet\nCategory="
         "Documentation\n",
         [](TOutputManager& M) {
             // Each document kind gets its own module with its own copy of the outputs, so 2 kinds
             // times 1 output gives 2 modules, 2 outputs and 2 entries in the Documentation
             // category.
             EXPECT_EQ(M.OutputModuleCount(), 2);
             ASSERT_TRUE(M.FindOutputModule("prints"));
             EXPECT_EQ(M.FindOutputModule("prints")->DocumentKind, "SCHLIB") << "the one added last";
             EXPECT_EQ(M.AllOutputs().size(), 2u);
             EXPECT_EQ(M.GetCategoryOutputCount(eOutputCategory_Documentation), 2);
         }},
        {"a gap in the Output numbers ends the list",
         cGenerator + "[Output1]\nName=A\n[Output2]\nName=B\n[Output4]\nName=D\n",
         [](TOutputManager& M) { EXPECT_EQ(M.AllOutputs().size(), 2u); }},
        {"only TRUE sets a flag",
         "[OutputGenerator]\nName=T\nDocumentKind=SCH\nCanRun=TRUE\nCanGenerateNetlist=1\nCanGenerateReport="
         "Yes\n",
         [](TOutputManager& M) {
             // Of the three values, TRUE sets its flag while 1 and Yes leave theirs off, so common
             // spellings of a true value are not accepted here.
             const TOutputModule* module = M.FindOutputModule("T");
             ASSERT_TRUE(module);
             EXPECT_TRUE(module->HasCapability(eOutputCanRun));
             EXPECT_FALSE(module->HasCapability(eOutputCanGenerateNetlist));
             EXPECT_FALSE(module->HasCapability(eOutputCanGenerateReport));
             EXPECT_FALSE(module->HasCapability(16)) << "no bit above 15";
         }},
        {"RequiresCompile: a Report by default, False clears, no keeps",
         cGenerator + "[Output1]\nName=R1\nCategory=Report\n[Output2]\nName=R2\nCategory=report\n"
                      "RequiresCompile=False\n[Output3]\nName=R3\nCategory=Report\nRequiresCompile=no\n"
                      "[Output4]\nName=P\nCategory=Documentation\n[Output5]\nName=Q\nCategory=Nothing\n"
                      "RequiresCompile=true\n",
         [](TOutputManager& M) {
             // R1 has no key and takes the Report default. R2 shows that the category is matched
             // in any letter case and that False overrides the default. R3's "no" is neither true
             // nor false, so the default stands. P is no Report and starts off, and Q falls back
             // to the Other category but is switched on by a lower-case "true".
             EXPECT_TRUE(M.FindPredefinedOutput("R1")->RequiresCompile);
             EXPECT_FALSE(M.FindPredefinedOutput("R2")->RequiresCompile);
             EXPECT_TRUE(M.FindPredefinedOutput("R3")->RequiresCompile);
             EXPECT_FALSE(M.FindPredefinedOutput("P")->RequiresCompile);
             EXPECT_TRUE(M.FindPredefinedOutput("Q")->RequiresCompile);
             EXPECT_EQ(M.FindPredefinedOutput("Q")->Category, eOutputCategory_Other);
         }},
        {"a missing template file is found in the templates folder",
         cGenerator + "[Output1]\nName=T\nTemplateFile=C:\\Gone\\" + templateName.toUtf8() +
             "\n[Output2]\nName=U\nTemplateFile=/gone/Nowhere.xlt\n",
         [&](TOutputManager& M) {
             // The stored path uses backslashes, and just the part after the last one is looked up
             // in the templates folder. The file named for U is not there either, so its stored
             // path stays unchanged.
             EXPECT_EQ(M.FindPredefinedOutput("T")->TemplateFile, templates + templateName)
                 << "beside the program, its case kept";
             EXPECT_EQ(M.FindPredefinedOutput("U")->TemplateFile, "/gone/Nowhere.xlt");
         }},
        {"category outputs count from 1 in name order",
         cGenerator + "[Output1]\nName=Zeta\nCategory=Report\n[Output2]\nName=alpha\nCategory=Report\n",
         [](TOutputManager& M) {
             // Index 0 is not the first entry but out of range, as is 3 with two outputs. The
             // order ignores letter case: a plain character comparison would put "Zeta" before
             // "alpha", because capitals sort before small letters.
             EXPECT_EQ(M.GetCategoryOutput(eOutputCategory_Report, 0), nullptr);
             EXPECT_EQ(M.GetCategoryOutput(eOutputCategory_Report, 1)->Name, "alpha");
             EXPECT_EQ(M.GetCategoryOutput(eOutputCategory_Report, 3), nullptr);
             EXPECT_EQ(FindPredefinedOutputFromParameters(M, "ObjectKind=Report|Kind=ZETA")->Name, "Zeta")
                 << "Kind without Index";
             EXPECT_EQ(FindPredefinedOutputFromParameters(M, "ObjectKind=Report|Index=2")->Name, "Zeta");
             // The name alone is not enough: Zeta exists, but as a Report, so asking for it as a
             // Netlist finds nothing.
             EXPECT_EQ(FindPredefinedOutputFromParameters(M, "ObjectKind=Netlist|Kind=Zeta"), nullptr);
         }},
        {"a report of two document kinds is found from parameters as a job file finds it",
         "[OutputGenerator]\nName=BOM\nDocumentKinds=SCH,PCB\n[Output1]\nName=Bill of Materials\n"
         "Category=Report\n[Output2]\nName=Audit\nCategory=Report\n",
         [](TOutputManager& M) {
             // With two copies of one name this lookup gives the first loaded, whereas
             // FindOutputModule in the first case gives the module added last.
             const TPredefinedOutput* byName = M.FindPredefinedOutput("Bill of Materials");
             ASSERT_TRUE(byName);
             EXPECT_EQ(byName->DocumentKind(), "SCH") << "the first loaded";
             // Every way a menu names it: by Kind, and by the Index of either copy (each output
             // is listed once per kind: Audit, Audit, Bill of Materials, Bill of Materials).
             for (const char* parameters :
                  {"ObjectKind=Report|Kind=bill of materials|DataSource=1", "ObjectKind=Report|Index=3",
                   "ObjectKind=Report|Index=4", "ObjectKind=Report|Index=9|Kind=Bill of Materials"}) {
                 SCOPED_TRACE(parameters);
                 // Pointers are compared, so Index=3 and Index=4 must lead to the very same
                 // definition, not to equal copies. Index=9 lies past the four entries, and there
                 // the Kind decides.
                 EXPECT_EQ(FindPredefinedOutputFromParameters(M, parameters), byName);
             }
             for (const char* parameters : {"ObjectKind=Report|Index=1", "ObjectKind=Report|Index=2"})
                 EXPECT_EQ(FindPredefinedOutputFromParameters(M, parameters), M.FindPredefinedOutput("Audit"))
                     << parameters;
             EXPECT_EQ(FindPredefinedOutputFromParameters(M, "ObjectKind=Netlist|Kind=Bill of Materials"),
                       nullptr);
         }},
        {"a file without the generator section adds nothing", "[Output1]\nName=Lost\n",
         [](TOutputManager& M) { EXPECT_EQ(M.OutputModuleCount(), 0); }},
        {"no document kind makes no module", "[OutputGenerator]\nName=None\n[Output1]\nName=Lost\n",
         [](TOutputManager& M) { EXPECT_EQ(M.OutputModuleCount(), 0); }},
    };
    // A new folder and manager for each case keep the definitions of one from being counted in the
    // next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TDefinitions definitions(c.Text);
        c.Check(definitions.Manager);
    }
    // An ASSERT that fails inside a Check returns from that lambda alone, so the loop goes on and
    // this removal is still reached.
    QFile::remove(templates + templateName);
}

TEST(OutputDefinitions, ParameterStringsAndImages) {
    // A missing ObjectKind gives the Other category. A missing or non-numeric Index gives -1,
    // which cannot be mistaken for an entry, as those count from 1.
    EXPECT_EQ(GetOutputCategoryParameter("ObjectKind=fabrication"), eOutputCategory_Fabrication);
    EXPECT_EQ(GetOutputCategoryParameter("Index=1"), eOutputCategory_Other);
    EXPECT_EQ(GetOutputIndexParameter("Index=12"), 12);
    EXPECT_EQ(GetOutputIndexParameter("Index=x"), -1);
    EXPECT_EQ(GetOutputIndexParameter(""), -1);
    // Both definitions have the same capability and differ in their outputs: one Report here, two
    // without a category below. The image therefore depends on the outputs as well as on the
    // capability.
    TDefinitions report(cGenerator + "CanGenerateMetaPages=True\n[Output1]\nName=Only\nCategory=Report\n");
    EXPECT_EQ(report.Manager.GetOutputModule(0)->ImageIndex(), 60) << "one Report output";
    TDefinitions pages(cGenerator + "CanGenerateMetaPages=True\n[Output1]\nName=A\n[Output2]\nName=B\n");
    EXPECT_EQ(pages.Manager.GetOutputModule(0)->ImageIndex(), 49);
    // The kind is matched in any letter case, and of the two outputs for SCH the first one listed
    // is taken.
    EXPECT_EQ(pages.Manager.FindOutputForDocumentKind("sch")->Name, "A");
    // Modules count from 0, unlike category outputs, so with one module index 1 is already past
    // the end.
    EXPECT_EQ(report.Manager.GetOutputModule(1), nullptr);
}

TEST(OutputDefinitions, GeneratorLibraries) {
    // The recording generator beside its definition, and a library without the export.
    TDefinitions definitions(
        "[OutputGenerator]\nName=Rec\nModule=OutputGen.so\nDocumentKind=SCH\n[Output1]\nName=R\n");
    // The definition of Rec was loaded by the constructor above, before this library was in the
    // folder. Loading a definition does not need the library, but GetOutputGenerator does.
    QFile::copy(testing_support::FakeModule("OutputGen"), definitions.Folder + "/OutputGen.so");
    QFile::copy(testing_support::FakeModule("NoFactory"), definitions.Folder + "/Plain.so");
    definitions.Manager.LoadDefinitionFile(
        testing_support::WriteFile(definitions.Folder + "/Plain.def",
                                   "[OutputGenerator]\nName=Plain\nModule=Plain.so\nDocumentKind=SCH\n"));
    // The paths leave the folder by a parent step, by an absolute path and by backslashes. The
    // last goes into sub, back to the folder, and then up to its parent, so backslashes must count
    // as separators when the path is judged.
    for (const char* outside : {"../OutputGen.so", "/usr/lib/OutputGen.so", "sub\\..\\..\\OutputGen.so"})
        definitions.Manager.LoadDefinitionFile(testing_support::WriteFile(
            definitions.Folder + "/Outside.def",
            QByteArray("[OutputGenerator]\nName=Outside\nDocumentKind=SCH\nModule=") + outside + "\n"));
    // Neither BOM nor Nothing names a Module. The two differ by name, which decides whether the
    // built-in generator is used.
    definitions.Manager.LoadDefinitionFile(testing_support::WriteFile(
        definitions.Folder + "/Bom.def", "[OutputGenerator]\nName=BOM\nDocumentKind=SCH\n"));
    definitions.Manager.LoadDefinitionFile(testing_support::WriteFile(
        definitions.Folder + "/None.def", "[OutputGenerator]\nName=Nothing\nDocumentKind=SCH\n"));

    TOutputManager& manager = definitions.Manager;
    // The bare library name in the definition has been joined to the definition's own folder.
    EXPECT_EQ(manager.FindOutputModule("Rec")->ModulePath, definitions.Folder + "/OutputGen.so");
    EXPECT_TRUE(manager.GetOutputGenerator("Rec", nullptr));
    EXPECT_FALSE(manager.GetOutputGenerator("Plain", nullptr)) << "no GetOutputGenerator export";
    // Refusing the library empties ModulePath but keeps the module, so the definition can still be
    // found by name, though it gives no generator.
    EXPECT_EQ(manager.FindOutputModule("Outside")->ModulePath, "")
        << "a library outside the folder is refused";
    EXPECT_FALSE(manager.GetOutputGenerator("Outside", nullptr));
    EXPECT_FALSE(manager.GetOutputGenerator("Unknown", nullptr));

    int made = 0;
    // The factory counts its calls and returns an empty pointer, so no real generator is needed.
    // It captures a local variable by reference, which is why the previous factory has to be put
    // back before the test ends.
    const TBomGeneratorFactory previous = SetBomGeneratorFactory([&](TOutputConfiguration*) {
        ++made;
        return InterfacePtr<IOutputGenerator>();
    });
    // Asking for "bom" reaches the factory although the definition says BOM, and "Nothing" does
    // not reach it, which leaves the count at 1.
    manager.GetOutputGenerator("bom", nullptr);
    manager.GetOutputGenerator("Nothing", nullptr);
    EXPECT_EQ(made, 1) << "only BOM has the built-in generator";
    SetBomGeneratorFactory(previous);

    // A failure inside the export comes out as an Exception, while a missing export gives just an
    // empty pointer. The variable is removed afterwards because the environment is shared by the
    // whole process.
    qputenv("RACKMERE_FAKE_OUTPUTGEN_REFUSE", "1");
    EXPECT_THROW(manager.GetOutputGenerator("Rec", nullptr), Exception) << "a failure of the export";
    qunsetenv("RACKMERE_FAKE_OUTPUTGEN_REFUSE");
}

// An output added to a job from the editor's menus is named after its definition's
// description, so each installed definition describes itself as its menu entry reads
// ("Bill of Materials" adds "Bill of Materials", not a sentence that names its file).
TEST(OutputDefinitions, InstalledOutputsAreDescribedAsTheirMenuEntriesRead) {
    const QString system = testing_support::SystemDir();
    TOutputManager manager;
    manager.LoadOutputDefinitions(system);
    bool bom = false;
    for (const QFileInfo& menu :
         QDir(system + "/Menus").entryInfoList({QStringLiteral("MNJobManager_Insert*.txt")}, QDir::Files)) {
        for (const QString& line :
             QString::fromUtf8(testing_support::ReadFile(menu.filePath())).split(u'\n')) {
            const QStringList fields = line.split(QStringLiteral(", "));
            // In a menu line the first field is the caption and the third holds the parameters.
            // Comment lines, lines with fewer than three fields, entries without DataSource=1 and
            // entries marked Missing= are passed over. The size is tested before fields[2] is
            // read, and that order must stay.
            if (line.startsWith(u'#') || fields.size() < 3 ||
                !fields[2].contains(QLatin1String("DataSource=1")) ||
                fields[2].contains(QLatin1String("Missing=")))
                continue;
            // The leading bar keeps ObjectKind= from matching. In "ObjectKind=Report|Kind=Bill of
            // Materials|DataSource=1" the match is at 17, and 6 characters later the value starts,
            // which section() ends at the next bar: "Bill of Materials".
            const qsizetype kind = fields[2].indexOf(QLatin1String("|Kind="));
            if (kind < 0) continue;
            const QString name = fields[2].mid(kind + 6).section(u'|', 0, 0);
            const TPredefinedOutput* output = manager.FindPredefinedOutput(name);
            if (!output) continue; // a module this build did not install
            EXPECT_EQ(output->Description, fields[0])
                << menu.fileName().toStdString() << ": " << name.toStdString();
            // Without this flag the test would pass when no menu file was found or when each entry
            // was skipped.
            bom = bom || name == QLatin1String("Bill of Materials");
        }
    }
    EXPECT_TRUE(bom) << "the workspace's own bill of materials is installed in " << system.toStdString();
}
