// A board project without schematics whose sources are a Marisk and an Ulko netlist (the
// latter read through the fake board loader of tests/System): the whole-project compile
// reads both and flattens them, their parts, pins and nets in the flattened design.
#include <gtest/gtest.h>

#include "atlasdesk/documents/ReaderMariskNetlist.h"
#include "atlasdesk/documents/ReaderUlkoNetlist.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/NetListText.h"

using namespace atlasdesk;

namespace {

// Sets up what a netlist project needs beyond the common fixture: a document kind for the
// extension and a running loader module.
class NetlistProjectCompile : public project_testing::ProjectTest {
protected:
    NetlistProjectCompile() {
        // Both netlists of the test end in .NET, so the extension alone cannot tell them apart. It
        // stands for the Marisk kind here, and the loader has to claim the other file.
        Env.Client->DocumentKinds[QStringLiteral("NET")] = QStringLiteral("MARISKNETLIST");
        Loader = project_testing::StartSystemModule(QStringLiteral("LoadULKOPCB.so"), Env.Client.Get());
        Env.Client->ServeWhenStarted(QStringLiteral("LoadULKOPCB"), Loader.Get());
    }
    ~NetlistProjectCompile() override {
        // The project is released here, before the members are destroyed, so the workspace and the
        // loader outlive it.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
    }

    // Declared first and therefore destroyed last of the three members.
    InterfacePtr<IServerModule> Loader;
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
};

} // namespace

TEST_F(NetlistProjectCompile, TheNetlistsOfABoardProjectAreCompiledIntoTheFlattenedDesign) {
    File(QStringLiteral("Board.NET"),
         "MARISK NETLIST 2.0\r\n"
         "[\r\nDesignator\r\nU1\r\nFootprint\r\nDIP8\r\nPartType\r\nNE555\r\n]\r\n"
         "[\r\nDesignator\r\nR1\r\nFootprint\r\n0805\r\nPartType\r\n10k\r\n]\r\n"
         "(\r\nVCC\r\nU1-8 POWER\r\nR1-1\r\n)\r\n"
         "(\r\nTRIG\r\nU1-2 INPUT\r\nR1-2\r\nX7-1\r\n)\r\n"
         "(\r\nOUT\r\nU1-3 OUTPUT\r\n)\r\n");
    // The fake loader takes its netlist as JSON. EMIT joins two pins of the same part, so a net
    // within one component is covered too.
    File(QStringLiteral("Power.NET"), R"({
        "components": [{"line": 1, "designator": "Q1", "libraryReference": "BC547", "partType": "BC547"}],
        "nets": [{"line": 3, "name": "BASE", "nodes": [{"line": 4, "designator": "Q1", "pin": "B"}]},
                 {"line": 5, "name": "EMIT", "nodes": [{"line": 6, "designator": "Q1", "pin": "E"},
                                                       {"line": 7, "designator": "Q1", "pin": "C"}]}]})");
    Project = Load(File(QStringLiteral("Board.PrjPcb"), "[Design]\r\nVersion=1.0\r\n"
                                                        "[Document1]\r\nDocumentPath=Board.NET\r\n"
                                                        "[Document2]\r\nDocumentPath=Power.NET\r\n"));
    Workspace.Opened = {Project.get()};
    TSourceDocument* netlist = Project->FindDocumentByPath(Folder + QStringLiteral("/Board.NET"));
    // The cast gives null both for a document that was not found and for one of another class, so
    // this one check covers the two.
    ASSERT_NE(dynamic_cast<TDocumentMariskNetlist*>(netlist), nullptr)
        << "the netlist has its document class";
    EXPECT_TRUE(Project->IsCompileSource(netlist))
        << "a board project without schematics compiles its netlists";
    TSourceDocument* ulko = Project->FindDocumentByPath(Folder + QStringLiteral("/Power.NET"));
    ASSERT_NE(dynamic_cast<TDocumentULKONetlist*>(ulko), nullptr)
        << "the loader knows the file as its netlist";
    EXPECT_TRUE(Project->IsCompileSource(ulko));

    bool cancelled = false;
    // Asserted, since the flattened document read below is the outcome of this compile.
    ASSERT_TRUE(Project->Compile(2, nullptr, cancelled));
    EXPECT_FALSE(cancelled);
    TDocumentFlattened* flattened = Project->FlattenedDocument();
    ASSERT_NE(flattened, nullptr);
    // Nets are parted by "|" and their pins by a space. TRIG shows up as "R1-2 U1-2": the pin of
    // the unknown X7 is dropped and the rest of the net is kept.
    EXPECT_EQ(testing_support::NetListText(*flattened),
              QStringLiteral("Q1-B|Q1-C Q1-E|R1-1 U1-8|R1-2 U1-2|U1-3"));
    QStringList nets;
    for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i)
        nets << static_cast<TNet*>(flattened->Nets.GetItem(i))->GetFullNetName();
    // Sorted, so the check does not depend on the order in which the two netlists were flattened.
    nets.sort();
    EXPECT_EQ(nets, (QStringList{"BASE", "EMIT", "OUT", "TRIG", "VCC"})) << "the netlist names its nets";
    QStringList parts;
    for (int32_t i = 0; i < flattened->Parts.GetCount(); ++i)
        parts << static_cast<TPart*>(flattened->Parts.GetItem(i))->GetPhysicalDesignator();
    parts.sort();
    // X7 is absent here as well: being named in a net does not create a part.
    EXPECT_EQ(parts, (QStringList{"Q1", "R1", "U1"}));
    EXPECT_GE(flattened->Components.GetCount(), 3);
    const QStringList warnings = Env.Lines().filter(QStringLiteral("Class=[Warning]"));
    EXPECT_TRUE(warnings.filter(QStringLiteral("Unique Identifiers")).isEmpty())
        << "components without ids are no duplicates: " << warnings.join(u'\n').toStdString();
    // Exactly one warning may mention the pin, and the assertion also guards the call of first()
    // below, which needs a list that is not empty.
    ASSERT_EQ(warnings.filter(QStringLiteral("X7-1")).size(), 1) << Env.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(
        warnings.filter(QStringLiteral("X7-1")).first().contains(QStringLiteral("(Board.NET line 27)")))
        << warnings.join(u'\n').toStdString();
}
