// The C-to-hardware lists read from the embedded tools' text, and C sources parsed through
// the embedded editor's parser: an open document's text from a private file that is gone
// afterwards, whatever the parser did.
#include <QFile>

#include "atlasdesk/projects/ProjectCSources.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/CrossInfoInterfacesStubs.h"
#include "rtl/idl/DebuggerInterfacesStubs.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// The embedded editor's module: its parser records what it was given.
class TFakeTallowick : public fake_editors::TFakeModuleT<IEmbeddedParserStub> {
public:
    TFakeTallowick()
        : TFakeModuleT(QStringLiteral("Tallowick")) {}
    // The path and the text are recorded before the failure is raised, so a test can still ask
    // which file a failed parse was given. The text has to be read during the call, because a
    // temporary file no longer exists once ParseCDocument returns.
    InterfacePtr<IModuleInfo> GetModuleInfo(const QString& FileName) override {
        Parsed << FileName;
        TextSeen << QString::fromUtf8(testing_support::ReadFile(FileName));
        if (Fail) throw Exception(QStringLiteral("cannot parse"));
        return InterfacePtr<IModuleInfo>(new TInterfacedObject<IModuleInfoStub>);
    }
    // The two lists run in parallel: entry 1 of both belongs to the second parse.
    QStringList Parsed, TextSeen;
    bool Fail = false;
};

} // namespace

TEST(AspRoutines, RecordsBecomeRoutinesAndVariablesSortedByName) {
    TAspRoutineList routines;
    // Records are split at # and their fields at commas. The names are chosen to show that sorting
    // ignores case: alpha, Mid, zeta, where a plain character order would put Mid first.
    ParseAspRoutines("Routine=zeta,Module=m.c,Exported=TRUE,IsStatic=false#Routine=alpha,Module=m.c#"
                     "Routine=Mid,Module=n.c,Exported=True,IsStatic=True",
                     routines);
    ASSERT_EQ(routines.Count(), 3);
    EXPECT_EQ(routines.Routine(0)->Name, "alpha");
    EXPECT_FALSE(routines.Routine(0)->Exported) << "no \"Exported\": not exported";
    // Index counts exported routines in the order of the text, not of the sorted list: zeta gets
    // 0, Mid gets 1, and alpha, which is not exported, keeps -1.
    EXPECT_EQ(routines.Routine(0)->Index, -1);
    EXPECT_EQ(routines.Routine(1)->Name, "Mid");
    EXPECT_EQ(routines.Routine(1)->Index, 1) << "the second exported in the text";
    EXPECT_TRUE(routines.Routine(1)->IsStatic);
    EXPECT_EQ(routines.Routine(2)->Index, 0);
    EXPECT_EQ(routines.ExportedCount(), 2);
    // One past the last routine gives null rather than failing.
    EXPECT_EQ(routines.Routine(3), nullptr);

    TAspVariableList variables;
    ParseAspVariables("Variable=count,Module=m.c,IsStatic=True#Variable=buffer,Module=n.c", variables);
    ASSERT_EQ(variables.Count(), 2);
    EXPECT_EQ(variables.Variable(0)->Name, "buffer");
    EXPECT_TRUE(variables.Variable(1)->IsStatic);

    // The qualifier may stand anywhere in the declaration, but its case must match, and input__x
    // does not count because the underscores have to come first.
    for (const auto& [text, expected] : std::vector<std::pair<QString, bool>>{{"__input int x", true},
                                                                              {"int __output y", true},
                                                                              {"__Input x", false},
                                                                              {"int input__x", false},
                                                                              {"", false}})
        EXPECT_EQ(HasIoQualifier(text), expected) << text.toStdString();
}

TEST_F(ProjectTest, CDocumentsParseFromTheOpenTextOrTheFile) {
    // The kind and its default extension are registered first: the kind lets main.c count as a C
    // document where notes.txt does not, and the extension is what the temporary file's name must
    // end with.
    Env.Client->DocumentKinds["C"] = "C";
    Env.Client->DefaultExtensions["C"] = ".c";
    const QString source = File("main.c", "int on_disk;");
    const QString text = File("notes.txt", "words");
    EXPECT_FALSE(GetEmbeddedParser()) << "no editor module";
    EXPECT_FALSE(ParseCDocument(source));

    auto tallowick = InterfacePtr<TFakeTallowick>(new TFakeTallowick);
    Env.Client->Serve("Tallowick", tallowick.Get());
    ASSERT_TRUE(GetEmbeddedParser());
    EXPECT_FALSE(ParseCSourceFile(""));
    EXPECT_FALSE(ParseCDocument(text)) << "not a C document";

    // The document is not open yet, so the parser must get the original path and no temporary
    // copy.
    EXPECT_TRUE(ParseCDocument(source));
    EXPECT_EQ(tallowick->Parsed, QStringList{source}) << "not open: the file on disk";

    // Open: the editor's text, from a private file of the kind's extension.
    Env.Client->OpenDocument("C", source);
    // The replaced function is kept so that it can be put back at the end. The new one fills in
    // the text and returns true for whatever path it is asked about.
    const TOpenDocumentText previous =
        SetOpenDocumentText([](const QString&, QString& Text) { return (Text = "int edited;"), true; });
    EXPECT_TRUE(ParseCDocument(source));
    ASSERT_EQ(tallowick->Parsed.size(), 2);
    const QString temporary = tallowick->Parsed[1];
    EXPECT_NE(temporary, source);
    EXPECT_TRUE(temporary.endsWith(".c"));
    EXPECT_EQ(tallowick->TextSeen[1], "int edited;");
    EXPECT_FALSE(QFile::exists(temporary)) << "removed after the parse";

    tallowick->Fail = true;
    // The parser's exception reaches the caller, so the temporary file has to be removed on that
    // way out too.
    EXPECT_THROW(ParseCDocument(source), Exception);
    EXPECT_FALSE(QFile::exists(tallowick->Parsed.last())) << "removed when the parser fails too";
    // The text function is set through a free function and not through the fixture, so the test
    // puts the earlier one back itself.
    SetOpenDocumentText(previous);
    Env.Client->Serve("Tallowick", nullptr);
}
