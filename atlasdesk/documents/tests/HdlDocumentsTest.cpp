// The HDL documents on the real analyser module: the binding's services and message report,
// the HDL reader's model objects (entities, nets, ports, port buses, parts and pins, labels),
// the two document classes and their physical children; and every service without the
// module. Sources are written by the tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/documents/ReaderVerific.h"
#include "atlasdesk/documents/tests/HdlPlacements.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "platform/Modules.h"
#include "rtl/idl/HdlAnalyserInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Every argument of every message added.
class TRecordingMessages : public TInterfacedObject<IMessagesManagerStub> {
public:
    void AddMessage(const QString& Class, const QString& Text, const QString& Source, const QString& Document,
                    const QString& Process, const QString& Parameters, int32_t Image, bool Replace) override {
        // The eight arguments become one line joined by "#", in the order of the parameters. Tests
        // compare the whole line or look for a field between its separators, as with "#72#".
        Lines << QStringList{Class,
                             Text,
                             Source,
                             Document,
                             Process,
                             Parameters,
                             QString::number(Image),
                             Replace ? QStringLiteral("replace") : QStringLiteral("add")}
                     .join(u'#');
    }
    // Clearing is ignored, so recorded lines stay until a test empties Lines itself.
    void ClearMessagesForDocument(const QString&) override {}
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() override { --Updates; }
    QStringList Lines;
    // The number of updates still open; 0 after a service returns means its BeginUpdate and
    // EndUpdate calls were paired.
    int Updates = 0;
};

// Gives each test the real analyser module, a workspace that records output, and an empty folder.
// Tests that need other conditions replace the module or the compiler after SetUp has run.
class HdlDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        // The module and the workspace are put in place before the reset, so that it works on the
        // chosen module and anything it reports goes to the recorder.
        hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
        FWorkspace->MessagesManager = FMessages;
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
        FFolder = testing_support::MakeTempDir();
        ResetHdlAnalyser();
    }
    void TearDown() override {
        // Both overrides are set through free functions and outlast the fixture object, so they
        // must be undone here or the next test in the same process would inherit them.
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        hdl_binding_testing::UseInstalledAnalyserModule();
    }

    // The file is closed when f goes out of scope, so the text is on disk before the caller uses
    // the path. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QString Write(const QString& Name, const QByteArray& Text) {
        const QString path = QDir(FFolder).filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        return path;
    }

    // The document read as a project would: analysed, elaborated, read, compiled.
    template <class TDoc> std::unique_ptr<TDoc> Read(const QString& Path) {
        auto document = std::make_unique<TDoc>(&FProject, Path);
        // BeforeReadModel must come first, since ReadModel takes its objects from the elaborated
        // design. CompileModel is not called here: the test that needs it first looks at the nets
        // as they were read.
        document->BeforeReadModel();
        document->ReadModel();
        return document;
    }

    // Returns the first net that matches by any of its three names, or null. The entity is not
    // compared, so a name used in two entities, such as d3 of leaf and of top, needs a search that
    // checks VHDLEntity too.
    static TNet* NetNamed(TSourceDocument& D, const QString& Name) {
        for (int32_t i = 0; i < D.Nets.GetCount(); ++i)
            if (auto* n = static_cast<TNet*>(D.Nets.GetItem(i));
                n->OverrideName == Name || n->CalculatedName == Name || NetKey(*n) == Name)
                return n;
        return nullptr;
    }
    // The name the reader gave the net (its first label's text, or the port's).
    static QString NetKey(TNet& N) {
        // Labels marked for removal come second, because they are only joining aids: d3 also
        // carries d_PortNet3 but must be known as d3. A net with only marked labels, such as a
        // port bus net, gives the first of those, and a net with no label gives an empty text.
        for (TNetItem* item : N.AllNetItems)
            if (item->ObjectId == eIdNetLabel && !item->RemovalMark) return item->Id;
        for (TNetItem* item : N.AllNetItems)
            if (item->ObjectId == eIdNetLabel) return item->Id;
        return QString();
    }
    static QStringList Items(TNet& N) {
        QStringList out;
        // The kind is tested before the removal mark, so a marked port or pin still shows as
        // "port" or "pin"; "aux" is left for other marked items.
        for (TNetItem* item : N.AllNetItems)
            out << (item->ObjectId == eIdPort  ? QStringLiteral("port ")
                    : item->ObjectId == eIdPin ? QStringLiteral("pin ")
                    : item->RemovalMark        ? QStringLiteral("aux ")
                                               : QStringLiteral("label ")) +
                       item->Id;
        return out;
    }

    // HDL documents belong to FPGA projects, whose buses are keyed by their items
    TProject FProject{eIdProjectFPGA};
    InterfacePtr<testing_support::TFakeWorkspace> FWorkspace{new testing_support::TFakeWorkspace};
    InterfacePtr<TRecordingMessages> FMessages{new TRecordingMessages};
    QString FFolder;
};

const char* const cTop = R"(module leaf(input [7:0] d, input c, output q);
endmodule
module top(input [7:0] d, input c, output q, output y);
  wire [3:0] s;
  wire [3:0] s1;
  leaf u1(.d(d), .c(c), .q(q));
  leaf u2(.d({s, s1}), .q(y));
  and g(y, c, q);
endmodule
)";

} // namespace

TEST_F(HdlDocuments, TheReaderMakesEntitiesNetsPortsAndParts) {
    auto doc = Read<TDocumentVerilog>(Write(QStringLiteral("top.v"), cTop));
    // The entities come in the order of the source, leaf at 0 and top at 1.
    ASSERT_EQ(doc->VHDLEntities.GetCount(), 2);
    auto* top = static_cast<TVHDLEntity*>(doc->VHDLEntities.GetItem(1));
    EXPECT_EQ(top->Name, QStringLiteral("top"));
    EXPECT_EQ(top->LocationY, 3);

    // bus bits keyed s3 and s1_3; the port bus d[7..0] on d_PortNet[7..0]
    TNet* s3 = NetNamed(*doc, QStringLiteral("s3"));
    // A name that ends in a digit gets an underscore before the bit number, while s gives plain
    // s3.
    TNet* s13 = NetNamed(*doc, QStringLiteral("s1_3"));
    ASSERT_TRUE(s3);
    ASSERT_TRUE(s13);
    TNet* dBus = nullptr;
    for (int32_t i = 0; i < doc->Nets.GetCount(); ++i) {
        // The entity has to be compared, because leaf has a port d[7..0] as well.
        auto* n = static_cast<TNet*>(doc->Nets.GetItem(i));
        if (n->VHDLEntity == top && Items(*n).contains(QStringLiteral("port d[7..0]"))) dBus = n;
    }
    ASSERT_TRUE(dBus);
    // The bus net holds the port and a marked label with a range. The bit nets carry marked labels
    // of the same base name, such as d_PortNet3, and that shared name is what the connectivity
    // steps later use to join them.
    EXPECT_EQ(Items(*dBus),
              QStringList({QStringLiteral("port d[7..0]"), QStringLiteral("aux d_PortNet[7..0]")}));
    // bit 3 of port d: its net d3 carries the label that joins it to the bus net's element
    TNet* d3 = nullptr;
    for (int32_t i = 0; i < doc->Nets.GetCount(); ++i) {
        auto* n = static_cast<TNet*>(doc->Nets.GetItem(i));
        if (n->VHDLEntity == top && NetKey(*n) == QLatin1String("d3")) d3 = n;
    }
    ASSERT_TRUE(d3);
    EXPECT_TRUE(Items(*d3).contains(QStringLiteral("aux d_PortNet3")));
    // u1's pin bus d[7..0] has a net of its own, and the instance's bit 3 joins it on d3
    EXPECT_TRUE(Items(*d3).contains(QStringLiteral("aux u1_d_PinNet3")));
    // In {s, s1} the leftmost bit is the highest: s3 to s0 land on d7 to d4, and s1_3 to s1_0 on
    // d3 to d0. So s3 meets bit 7 of the pin bus.
    EXPECT_TRUE(Items(*s3).contains(QStringLiteral("aux u2_d_PinNet7")));

    // parts: u1 and u2 (the gate has no part)
    QStringList parts;
    for (int32_t i = 0; i < doc->Parts.GetCount(); ++i) {
        auto* p = static_cast<TPart*>(doc->Parts.GetItem(i));
        QStringList pins;
        for (int32_t k = 0; k < p->Pins.GetCount(); ++k)
            pins << static_cast<TNetItem*>(p->Pins.GetItem(k))->Id;
        // Sorting the pins keeps the comparison free of the order in which they were made; the
        // order of the parts is still checked. The pin bus counts as one pin, so a leaf has three.
        pins.sort();
        parts << p->LogicalDesignator + u':' + p->DesignItemID + u':' + pins.join(u',');
        EXPECT_EQ(p->VHDLEntity, top);
    }
    EXPECT_EQ(parts,
              QStringList({QStringLiteral("u1:leaf:c,d[7..0],q"), QStringLiteral("u2:leaf:c,d[7..0],q")}));
    // u2's pin c matches no port reference: it stays on no net
    auto* u2 = static_cast<TPart*>(doc->Parts.GetItem(1));
    // The loop checks c and q only if it finds them; the comparison of parts above has already
    // shown that u2 has both.
    for (int32_t k = 0; k < u2->Pins.GetCount(); ++k) {
        auto* pin = static_cast<TNetItem*>(u2->Pins.GetItem(k));
        if (pin->Id == QLatin1String("c")) {
            EXPECT_EQ(pin->OwnerNetLogical, nullptr);
        }
        if (pin->Id == QLatin1String("q")) {
            EXPECT_NE(pin->OwnerNetLogical, nullptr);
        }
    }
    // one project-structure entry per child instance
    ASSERT_GE(FProject.ProjectStructure().GetCount(), 2);
    // The file name is stored without its folder.
    TProjectStructureItem* first = FProject.ProjectStructure().GetItem(0);
    EXPECT_EQ(first->GetKind(), QStringLiteral("SheetComp"));
    EXPECT_EQ(first->GetParameter(QStringLiteral("Designator")), QStringLiteral("u1"));
    EXPECT_EQ(first->GetParameter(QStringLiteral("FileName")), QStringLiteral("top.v"));

    // each instance's pin bus has a net of its own
    int pinBusNets = 0;
    // Only the marked labels tell the two pin bus nets apart, as both hold a pin named d[7..0].
    // The pin must sit on the same net as its label.
    for (int32_t i = 0; i < doc->Nets.GetCount(); ++i) {
        const QStringList items = Items(*static_cast<TNet*>(doc->Nets.GetItem(i)));
        if (items.contains(QStringLiteral("aux u1_d_PinNet[7..0]")) ||
            items.contains(QStringLiteral("aux u2_d_PinNet[7..0]"))) {
            EXPECT_TRUE(items.contains(QStringLiteral("pin d[7..0]")));
            ++pinBusNets;
        }
    }
    EXPECT_EQ(pinBusNets, 2);

    // the connectivity steps join bit 3 of port d (net d3) to its element of the bus net,
    // and leave the auxiliary labels off the nets
    doc->CompileModel();
    // d3 is the pointer found before the compile, so the net object itself has to survive while
    // its marked labels are taken off.
    EXPECT_FALSE(Items(*d3).contains(QStringLiteral("aux d_PortNet3")));
    bool joined = false;
    QStringList buses;
    for (int32_t i = 0; i < doc->Buses.GetCount(); ++i) {
        auto* bus = static_cast<TBus*>(doc->Buses.GetItem(i));
        buses << bus->BusName;
        // The bus takes the name of the label without its range: d_PortNet[7..0] becomes
        // d_PortNet, compared without regard to case. The bit net must appear among the wires of
        // that bus as the same object.
        if (bus->BusName.compare(QLatin1String("d_PortNet"), Qt::CaseInsensitive) == 0)
            joined = std::find(bus->Wires.begin(), bus->Wires.end(), d3) != bus->Wires.end();
    }
    EXPECT_TRUE(joined) << buses.join(u',').toStdString();
}

TEST_F(HdlDocuments, ANetlistOnAnInstantiationCycleIsNotReadNorAreItsInstances) {
    // The module loop contains itself, so it is not read. The module top is sound and is read, but
    // its instance u views loop, so it makes neither a part nor a project-structure entry.
    auto doc = Read<TDocumentVerilog>(Write(QStringLiteral("cycle.v"),
                                            "module loop(input a);\n  loop again(.a(a));\nendmodule\n"
                                            "module top(input a);\n  loop u(.a(a));\nendmodule\n"));
    ASSERT_EQ(doc->VHDLEntities.GetCount(), 1);
    EXPECT_EQ(static_cast<TVHDLEntity*>(doc->VHDLEntities.GetItem(0))->Name, QStringLiteral("top"));
    EXPECT_EQ(doc->Parts.GetCount(), 0);
    EXPECT_EQ(FProject.ProjectStructure().GetCount(), 0);
    // The netlist of loop can be reached as a unit and through u, yet it is reported once.
    ASSERT_EQ(FMessages->Lines.size(), 1);
    EXPECT_TRUE(FMessages->Lines.first().contains(
        QStringLiteral("'loop' instantiates itself through instance 'again'")));
}

TEST_F(HdlDocuments, OnlyTheInstallationsSystemFolderIsLookedIn) {
    // a module of that name in the current folder is never loaded
    const QString planted = QDir(FFolder).filePath(QStringLiteral("HdlAnalyser.so"));
    // A real copy of the module is planted, so a load from the current folder would succeed if
    // that folder were searched.
    ASSERT_TRUE(QFile::copy(QStringLiteral(HDL_ANALYSER_MODULE), planted));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(FFolder);
    hdl_binding_testing::UseInstalledAnalyserModule();
    // The installation's module (the tests' System folder holds one) may answer; the planted
    // one is not loaded.
    (void)GetHdlCompiler();
    // The call above forces a load attempt; its answer depends on the installation and is ignored.
    // What counts is that no module is loaded from the planted path.
    EXPECT_FALSE(GetModuleHandle(planted));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(previous);
}

TEST_F(HdlDocuments, UnitsOfAnotherDocumentAreNotRead) {
    const QString lib =
        Write(QStringLiteral("lib.vhd"),
              "entity leaf is port (a : in bit); end;\narchitecture x of leaf is begin end;\n");
    const QString top =
        Write(QStringLiteral("use.vhd"), "entity user is port (a : in bit); end;\narchitecture x of user is\n"
                                         "begin\n  u : entity work.leaf port map (a);\nend;\n");
    ResetHdlAnalyser();
    // The entity leaf is analysed first, because the architecture in use.vhd names work.leaf
    // directly and needs it in the library.
    ASSERT_TRUE(AnalyzeVhdlFile(lib, QStringLiteral("work"), false, true));
    ASSERT_TRUE(AnalyzeVhdlFile(top, QStringLiteral("work"), false, true));
    ASSERT_TRUE(ElaborateWorkForDocument(top, true));
    TDocumentVHDL doc(&FProject, top);
    // Analysis and elaboration were done by hand above, so ReadModel is called without
    // BeforeReadModel.
    doc.ReadModel();
    // The library now holds leaf and user, but only the unit whose source is this document's file
    // becomes an entity. The other still serves as the design item of the part u, named without
    // its architecture.
    ASSERT_EQ(doc.VHDLEntities.GetCount(), 1);
    EXPECT_EQ(static_cast<TVHDLEntity*>(doc.VHDLEntities.GetItem(0))->AlternateName,
              QStringLiteral("user(x)"));
    ASSERT_EQ(doc.Parts.GetCount(), 1);
    EXPECT_EQ(static_cast<TPart*>(doc.Parts.GetItem(0))->DesignItemID, QStringLiteral("leaf"));
}

TEST_F(HdlDocuments, MessagesReachOutputLinesAndTheMessageListWithCrossProbeParameters) {
    const QString bad = Write(QStringLiteral("bad.vhd"), "entity e is\n  port (a : in bit)\nend e;\n");
    EXPECT_FALSE(
        AnalyzeVhdlFileForProject(bad, QStringLiteral("work"), QStringLiteral("/p/P.PrjFpg"), false, false));
    ASSERT_FALSE(FWorkspace->OutputLines.isEmpty());
    ASSERT_EQ(FMessages->Lines.size(), 1);
    QString expectedPath = bad;
    // The message carries the document's path with backslashes, while the project path is passed
    // on with its slashes unchanged.
    expectedPath.replace(u'/', u'\\');
    // The second field is the same text as the first output line, and the document field is the
    // bare file name. An error carries image 73 here; the warning further down carries 72.
    EXPECT_EQ(
        FMessages->Lines.first(),
        QStringList({QStringLiteral("[Error]"), FWorkspace->OutputLines.first(), QStringLiteral("Compiler"),
                     QStringLiteral("bad.vhd"), QStringLiteral("Pennant:CrossProbe"),
                     QStringLiteral("FullDocumentPath=%1|LineStart=3|LineEnd=3|ColumnStart=1|ColumnEnd=3|"
                                    "CrossProbeSch=True|ProjectPath=/p/P.PrjFpg")
                         .arg(expectedPath),
                     QStringLiteral("73"), QStringLiteral("add")})
            .join(u'#'));
    EXPECT_EQ(FMessages->Updates, 0);
    // a quiet analysis reports nothing; a note goes to the output lines only
    FWorkspace->OutputLines.clear();
    FMessages->Lines.clear();
    // The last argument asks for quiet: the analysis still fails and answers false, but writes
    // nothing.
    EXPECT_FALSE(AnalyzeVhdlFile(bad, QStringLiteral("work"), false, true));
    EXPECT_TRUE(FWorkspace->OutputLines.isEmpty());
    ResetHdlAnalyser();
    const QString two =
        Write(QStringLiteral("two.vhd"),
              "entity e is end;\narchitecture a of e is begin end;\narchitecture b of e is begin end;\n");
    // The entity e has two architectures, and elaboration takes b, the one analysed last. The list
    // compared below holds just that note, so the analysis itself must add no output line even
    // though it is not quiet.
    ASSERT_TRUE(AnalyzeVhdlFile(two, QStringLiteral("work"), false, false));
    ASSERT_TRUE(ElaborateWorkForDocument(two, false));
    EXPECT_EQ(FWorkspace->OutputLines,
              QStringList{QStringLiteral("entity 'e' is elaborated with its latest architecture 'b'")});
    EXPECT_TRUE(FMessages->Lines.isEmpty());
    // with a document filter, warnings of another document are dropped
    ResetHdlAnalyser();
    const QString warn =
        Write(QStringLiteral("warn.v"), "module m(input a); undeclared u(.x(a)); endmodule\n");
    // The module named undeclared exists nowhere, which is worth a warning at elaboration. The
    // analysis is quiet, so what is recorded later comes from the elaboration.
    ASSERT_TRUE(AnalyzeVerilogFile(warn, QStringLiteral("work"), false, true));
    FMessages->Lines.clear();
    // Elaboration still succeeds for a document that has no units; the filter drops the warning
    // because it belongs to warn.v.
    EXPECT_TRUE(ElaborateWorkForDocument(QStringLiteral("/elsewhere/other.v"), false));
    EXPECT_TRUE(FMessages->Lines.isEmpty());
    // The file is analysed again so that the second elaboration has a fresh unit to work on, this
    // time with its own path as the filter.
    ASSERT_TRUE(AnalyzeVerilogFile(warn, QStringLiteral("work"), false, true));
    EXPECT_TRUE(ElaborateWorkForDocument(warn, false));
    ASSERT_EQ(FMessages->Lines.size(), 1);
    EXPECT_TRUE(FMessages->Lines.first().startsWith(QStringLiteral("[Warning]#")));
    EXPECT_TRUE(FMessages->Lines.first().contains(QStringLiteral("#72#")));
}

TEST_F(HdlDocuments, TheTwoKindsAreDifferentClassesAndCopiesKeepTheirClass) {
    const QString path = QDir(FFolder).filePath(QStringLiteral("x.vhd"));
    // The file is never written, so creating a document does not need it. Both kinds get the same
    // path, which shows that the kind asked for decides the class, not the extension.
    std::unique_ptr<TSourceDocument> vhdl = CreateDocumentOfKind(eIdDocumentVHDL, &FProject, path);
    std::unique_ptr<TSourceDocument> verilog = CreateDocumentOfKind(eIdDocumentVERILOG, &FProject, path);
    EXPECT_EQ(vhdl->ObjectId, 18);
    EXPECT_EQ(verilog->ObjectId, 19);
    EXPECT_NE(dynamic_cast<TDocumentVHDL*>(vhdl.get()), nullptr);
    // CreateSameKind returns an owning pointer that lives to the end of the statement, long enough
    // for the cast to be checked. The copy must be of the derived class, not a plain source
    // document.
    EXPECT_NE(dynamic_cast<TDocumentVerilog*>(verilog->CreateSameKind().get()), nullptr);
    EXPECT_EQ(verilog->CreateSameKind()->FullPath(), path);
}

TEST_F(HdlDocuments, InstancesAndSheetSymbolsGetPhysicalChildren) {
    const QString path = Write(QStringLiteral("cpu.vhd"), cCpuPlacements);
    auto doc = Read<TDocumentVHDL>(path);
    ASSERT_EQ(doc->VHDLEntities.GetCount(), 3);

    // the sheet symbol U_CPU of "3V3 Top.SchDoc" whose child is this document
    TSourceDocument sheet(&FProject, QDir(FFolder).filePath(QStringLiteral("3V3 Top.SchDoc")));
    TSheetSymbol symbol(&sheet, QStringLiteral("U_CPU"));
    symbol.UniqueId = QStringLiteral("ABCDEFGH");
    // The child is a physical document made for one placement: it points back to the logical
    // document, takes the symbol's unique id and name, and holds only the entity cpu out of the
    // three that were read.
    std::unique_ptr<TSourceDocument> first = doc->CreateChildForSheetSymbol(&sheet, &symbol);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsPhysical);
    EXPECT_EQ(first->LogicalDocument, doc.get());
    EXPECT_EQ(first->PhysicalDocumentParent, &sheet);
    EXPECT_EQ(first->PhysicalInstanceUniqueId, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(first->PhysicalInstanceName, QStringLiteral("U_CPU"));
    EXPECT_EQ(first->InstanceNumber, 1);
    ASSERT_EQ(first->VHDLEntities.GetCount(), 1);
    EXPECT_EQ(static_cast<TVHDLEntity*>(first->VHDLEntities.GetItem(0))->Name, QStringLiteral("cpu"));
    // Asking again for the same symbol makes another child instead of returning the first. The
    // logical document counts them, and the count gives each its instance number.
    std::unique_ptr<TSourceDocument> second = doc->CreateChildForSheetSymbol(&sheet, &symbol);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->InstanceNumber, 2);
    EXPECT_EQ(doc->PhysicalDocumentCount, 2);
    // no unit for the symbol: no child, nothing counted
    TSheetSymbol missing(&sheet, QStringLiteral("U_GPU"));
    EXPECT_FALSE(doc->CreateChildForSheetSymbol(&sheet, &missing));
    TSourceDocument other(&FProject, QDir(FFolder).filePath(QStringLiteral("Other.SchDoc")));
    // The symbol's name alone is not enough: the same symbol asked for on another sheet finds no
    // unit. The count checked next shows that a failed request uses up no instance number.
    EXPECT_FALSE(doc->CreateChildForSheetSymbol(&other, &symbol));
    EXPECT_EQ(doc->PhysicalDocumentCount, 2);

    // the physical cpu's parts: U_ALU gets a child, the primitive none
    auto* cpu = static_cast<TDocumentAbstractHDL*>(first.get());
    std::vector<TSourceDocument*> list;
    std::vector<std::unique_ptr<TSourceDocument>> made;
    // The document adds itself to the list first and then its children. The list holds plain
    // pointers while the vector made owns the new documents, so list[1] is valid only as long as
    // made is.
    cpu->InstantiateChildren(list, made);
    ASSERT_EQ(list.size(), size_t(2));
    EXPECT_EQ(list[0], cpu);
    EXPECT_EQ(list[1]->PhysicalInstanceName, QStringLiteral("U_ALU"));
    EXPECT_EQ(list[1]->PhysicalDocumentParent,
              static_cast<TVHDLEntity*>(cpu->VHDLEntities.GetItem(0))->OwnerDocument);
    EXPECT_EQ(cpu->ChildDocuments.GetCount(), 1);
    for (int32_t i = 0; i < cpu->Parts.GetCount(); ++i) {
        // The part that got a child points to it, and a part without one keeps a null pointer, so
        // the check covers both outcomes.
        auto* part = static_cast<TPart*>(cpu->Parts.GetItem(i));
        EXPECT_EQ(part->ChildProjectSheet,
                  part->LogicalDesignator == QLatin1String("U_ALU") ? list[1] : nullptr)
            << part->LogicalDesignator.toStdString();
    }
    // a document with no parts adds only itself
    std::vector<TSourceDocument*> leafList;
    // The same owning vector is passed again, so it must not be emptied before: the document being
    // called is owned by it.
    static_cast<TDocumentAbstractHDL*>(list[1])->InstantiateChildren(leafList, made);
    EXPECT_EQ(leafList.size(), size_t(1));
}

TEST_F(HdlDocuments, WithoutTheModuleEveryServiceAnswersFalseAndReadsNothing) {
    // SetUp has already chosen the real module; this takes it away, so the three getters below
    // answer null and the services must cope with that.
    hdl_binding_testing::UseAnalyserModule(QString());
    const QString path = Write(QStringLiteral("top.v"), cTop);
    EXPECT_FALSE(GetHdlCompiler());
    EXPECT_FALSE(GetHdlLibrarySet());
    EXPECT_FALSE(GetHdlBrowser());
    EXPECT_FALSE(AnalyzeVerilogFile(path, QStringLiteral("work"), false, false));
    EXPECT_FALSE(AnalyzeVhdlFile(path, QStringLiteral("work"), false, false));
    EXPECT_FALSE(AnalyzeVhdlFileForProject(path, QStringLiteral("work"), QString(), false, false));
    EXPECT_FALSE(AnalyzeVerilogFileForProject(path, QStringLiteral("work"), FFolder, false, false));
    EXPECT_FALSE(TryAnalyzeVhdlFile(path, QStringLiteral("work"), false));
    EXPECT_FALSE(ElaborateWorkForDocument(path, false));
    EXPECT_FALSE(ElaborateWorkForProject(&FProject, false));
    EXPECT_FALSE(TReaderVerific::EntityAvailable(QStringLiteral("top"), QString()));
    // These two return nothing to check; the point is that they can be called without a module.
    ResetHdlAnalyser();
    ClearHdlMessages();
    // The document is still created and read, only with empty lists. The missing module is not
    // reported either, neither as an output line nor as a message.
    auto doc = Read<TDocumentVerilog>(path);
    EXPECT_EQ(doc->VHDLEntities.GetCount(), 0);
    EXPECT_EQ(doc->Nets.GetCount(), 0);
    EXPECT_TRUE(FWorkspace->OutputLines.isEmpty());
    EXPECT_TRUE(FMessages->Lines.isEmpty());
    // with the module: a missing file answers false without a call
    hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
    EXPECT_FALSE(AnalyzeVhdlFile(QDir(FFolder).filePath(QStringLiteral("none.vhd")), QStringLiteral("work"),
                                 false, false));
    EXPECT_TRUE(FWorkspace->OutputLines.isEmpty());
}

namespace {

// What the services hand the compiler.
class TRecordingCompiler : public TInterfacedObject<IHdlCompilerStub> {
public:
    int32_t AnalyzeVhdl(const QString& File, const QString& Library, int32_t Mode) override {
        // The file is recorded without its folder, which differs from run to run, followed by the
        // library and the mode. The 1 returned reaches the caller as true.
        Calls << QStringLiteral("vhdl %1 %2 %3").arg(QFileInfo(File).fileName(), Library).arg(Mode);
        return 1;
    }
    int32_t AnalyzeVerilog(const QString& File, const QString& Library, int32_t Mode) override {
        Calls << QStringLiteral("verilog %1 %2 %3").arg(QFileInfo(File).fileName(), Library).arg(Mode);
        return 1;
    }
    int32_t TryAnalyzeVhdl(const QString& File, const QString& Library, int32_t Mode) override {
        Calls << QStringLiteral("try %1 %2 %3").arg(QFileInfo(File).fileName(), Library).arg(Mode);
        // Zero makes the service answer false, which shows that the compiler's result is passed
        // through.
        return 0;
    }
    int32_t AddIncludePath(const QString& Folder) override {
        Calls << QStringLiteral("add ") + Folder;
        return 0;
    }
    int32_t RemoveIncludePath(const QString& Folder) override {
        Calls << QStringLiteral("remove ") + Folder;
        return 0;
    }
    // With no messages to fetch, the recorded calls hold only what the services do around an
    // analysis.
    int32_t GetMessageCount() override { return 0; }
    void ClearMessages() override { Calls << QStringLiteral("clear"); }
    QStringList Calls;
};

} // namespace

TEST_F(HdlDocuments, VhdlPassesTheModeFlagAndVerilogItsInverse) {
    InterfacePtr<TRecordingCompiler> compiler(new TRecordingCompiler);
    // The test keeps its own counted pointer, so Calls can still be read after the services have
    // used the compiler.
    hdl_binding_testing::UseCompiler(InterfacePtr<IHdlCompiler>(compiler.Get()));
    const QString vhd = Write(QStringLiteral("m.vhd"), "entity m is end;\n");
    const QString v = Write(QStringLiteral("m.v"), "module m; endmodule\n");
    // For VHDL the flag true arrives as 1 and false as 0; for the Verilog file analysed on its
    // own, true arrives as 0.
    EXPECT_TRUE(AnalyzeVhdlFile(vhd, QStringLiteral("work"), true, true));
    EXPECT_TRUE(AnalyzeVhdlFile(vhd, QStringLiteral("work"), false, true));
    EXPECT_TRUE(AnalyzeVerilogFile(v, QStringLiteral("work"), true, true));
    EXPECT_TRUE(AnalyzeVerilogFileForProject(v, QStringLiteral("work"), QStringLiteral("/inc"), true, false));
    EXPECT_FALSE(TryAnalyzeVhdlFile(vhd, QStringLiteral("lib"), true));
    // The whole sequence is compared because the order matters. A Verilog file on its own gets its
    // own folder as include path, the project call gets the folder it was given, and each path is
    // removed right after the analysis so that it cannot affect the next file. Every service ends
    // by clearing the messages.
    EXPECT_EQ(
        compiler->Calls,
        QStringList({QStringLiteral("vhdl m.vhd work 1"), QStringLiteral("clear"),
                     QStringLiteral("vhdl m.vhd work 0"), QStringLiteral("clear"),
                     QStringLiteral("add ") + FFolder, QStringLiteral("verilog m.v work 0"),
                     QStringLiteral("remove ") + FFolder, QStringLiteral("clear"), QStringLiteral("add /inc"),
                     QStringLiteral("verilog m.v work 1"), QStringLiteral("remove /inc"),
                     QStringLiteral("clear"), QStringLiteral("try m.vhd lib 1"), QStringLiteral("clear")}));
}

namespace {

// A design database of the test's own, for what the real analyser never gives (two units
// of one entity name, flags set by hand).
class TFakeLineFile : public TInterfacedObject<IHdlLineFileStub> {
public:
    TFakeLineFile(QString AFile, int32_t ALine)
        : FFile(std::move(AFile))
        , FLine(ALine) {}
    QString FileName() override { return FFile; }
    int32_t ColumnStart() override { return 1; }
    int32_t ColumnEnd() override { return 1; }
    int32_t LineStart() override { return FLine; }
    int32_t LineEnd() override { return FLine; }

private:
    QString FFile;
    int32_t FLine;
};

class TFakeIterator : public TInterfacedObject<IHdlIteratorStub> {
public:
    explicit TFakeIterator(std::vector<InterfacePtr<IInterface>> AItems)
        : FItems(std::move(AItems)) {}
    InterfacePtr<IInterface> First() override {
        FNext = 0;
        return Next();
    }
    // Past the last item the position stays put, so further calls keep returning null. An empty
    // list gives null from First at once, which is how the empty port and net lists end.
    InterfacePtr<IInterface> Next() override { return FNext < FItems.size() ? FItems[FNext++] : nullptr; }

private:
    std::vector<InterfacePtr<IInterface>> FItems;
    size_t FNext = 0;
};

class TFakeUnit;

class TFakeNetlist : public TInterfacedObject<IHdlNetlistStub> {
public:
    InterfacePtr<IHdlLineFile> LineFile() override { return Where; }
    InterfacePtr<IHdlUnit> Unit() override;
    // No ports and no nets: the tests built on these fakes look only at entities and parts.
    InterfacePtr<IHdlIterator> Ports() override { return InterfacePtr<IHdlIterator>(new TFakeIterator({})); }
    InterfacePtr<IHdlIterator> Nets() override { return InterfacePtr<IHdlIterator>(new TFakeIterator({})); }
    InterfacePtr<IHdlIterator> Instances() override {
        return InterfacePtr<IHdlIterator>(new TFakeIterator(InstanceList));
    }
    int32_t Flag() override { return FlagValue; }
    InterfacePtr<IHdlLineFile> Where;
    // A plain pointer, because a counted one would form a cycle with the unit's pointer to its
    // netlist, and neither would ever be freed.
    IHdlUnit* Owner = nullptr; // the unit holds the netlist
    std::vector<InterfacePtr<IInterface>> InstanceList;
    int32_t FlagValue = 0;
};

class TFakeUnit : public TInterfacedObject<IHdlUnitStub> {
public:
    TFakeUnit(QString AName, const QString& File, int32_t Line, int32_t NetlistFlag)
        : Netlist_(new TFakeNetlist)
        , FName(std::move(AName))
        , FWhere(new TFakeLineFile(File, Line)) {
        // The netlist gets the unit's own place in the source, and a plain pointer back to it that
        // takes no reference to an object still being built.
        Netlist_->Where = FWhere;
        Netlist_->Owner = this;
        Netlist_->FlagValue = NetlistFlag;
    }
    QString Name() override { return FName; }
    InterfacePtr<IHdlLineFile> LineFile() override { return FWhere; }
    InterfacePtr<IHdlNetlist> Netlist() override { return InterfacePtr<IHdlNetlist>(Netlist_.Get()); }
    InterfacePtr<TFakeNetlist> Netlist_;

private:
    QString FName;
    InterfacePtr<IHdlLineFile> FWhere;
};

InterfacePtr<IHdlUnit> TFakeNetlist::Unit() {
    // The plain pointer is wrapped in a counted one here, so the caller holds a reference of its
    // own.
    return Owner;
}

class TFakeInstance : public TInterfacedObject<IHdlInstanceStub> {
public:
    TFakeInstance(QString AName, TFakeUnit* AView, int32_t AFlag)
        : FName(std::move(AName))
        , FView(AView)
        , FFlag(AFlag) {}
    QString Name() override { return FName; }
    // An instance reports the place of the unit it views, not a place of its own.
    InterfacePtr<IHdlLineFile> LineFile() override { return FView->LineFile(); }
    InterfacePtr<IHdlNetlist> View() override { return FView->Netlist(); }
    InterfacePtr<IHdlIterator> PortRefs() override {
        return InterfacePtr<IHdlIterator>(new TFakeIterator({}));
    }
    int32_t Flag() override { return FFlag; }

private:
    QString FName;
    // The unit must therefore be in the library before the instance is used, and stay there as
    // long as the instance is.
    TFakeUnit* FView; // the library holds the units
    int32_t FFlag;
};

class TFakeLibrary : public TInterfacedObject<IHdlLibraryStub> {
public:
    InterfacePtr<IHdlIterator> GetUnits() override {
        // Units are handed out in the order they were added, which is what makes one of two units
        // with the same entity name the first.
        std::vector<InterfacePtr<IInterface>> items(Units.begin(), Units.end());
        return InterfacePtr<IHdlIterator>(new TFakeIterator(items));
    }
    std::vector<InterfacePtr<IInterface>> Units;
};

class TFakeLibrarySet : public TInterfacedObject<IHdlLibrarySetStub> {
public:
    InterfacePtr<IHdlLibrary> GetLibrary(const QString& Name) override {
        return Name == QLatin1String("work") ? InterfacePtr<IHdlLibrary>(Work.Get()) : nullptr;
    }
    void ClearAll() override {}
    InterfacePtr<TFakeLibrary> Work{new TFakeLibrary};
};

} // namespace

TEST_F(HdlDocuments, OnlyTheFirstUnitOfAnEntityNameAndOnlyUnflaggedNetlistsAreRead) {
    const QString path = QDir(FFolder).filePath(QStringLiteral("fake.vhd"));
    InterfacePtr<TFakeLibrarySet> set(new TFakeLibrarySet);
    // e(a) and e(b) share the entity name e, so only the first is read. The third unit is left out
    // because its netlist's flag is 1, and leaf because it belongs to other.vhd. That leaves one
    // entity for this document.
    auto* first = new TFakeUnit(QStringLiteral("e(a)"), path, 1, 0);
    auto* second = new TFakeUnit(QStringLiteral("e(b)"), path, 5, 0);
    auto* flagged = new TFakeUnit(QStringLiteral("flagged"), path, 9, 1);
    auto* leaf =
        new TFakeUnit(QStringLiteral("leaf(x)"), QDir(FFolder).filePath(QStringLiteral("other.vhd")), 1, 0);
    // From here the library holds the units, so the plain pointers above stay valid for the rest
    // of the test.
    for (TFakeUnit* u : {first, second, flagged, leaf})
        set->Work->Units.push_back(InterfacePtr<IInterface>(static_cast<IHdlUnit*>(u)));
    // The two flags work in opposite ways: a netlist is read when its flag is 0, but an instance
    // makes a part when its flag is not 0. So U0 is dropped and U1 kept.
    first->Netlist_->InstanceList = {InterfacePtr<IInterface>(static_cast<IHdlInstance*>(
                                         new TFakeInstance(QStringLiteral("U0"), leaf, 0))),
                                     InterfacePtr<IInterface>(static_cast<IHdlInstance*>(
                                         new TFakeInstance(QStringLiteral("U1"), leaf, 1)))};
    // There is no compiler, only the library set, so the test calls ReadModel directly and skips
    // the analysis step.
    hdl_binding_testing::UseCompiler(nullptr, InterfacePtr<IHdlLibrarySet>(set.Get()));
    TDocumentVHDL doc(&FProject, path);
    doc.ReadModel();
    ASSERT_EQ(doc.VHDLEntities.GetCount(), 1);
    EXPECT_EQ(static_cast<TVHDLEntity*>(doc.VHDLEntities.GetItem(0))->AlternateName, QStringLiteral("e(a)"));
    // the instance whose flag is 0 makes no part
    ASSERT_EQ(doc.Parts.GetCount(), 1);
    EXPECT_EQ(static_cast<TPart*>(doc.Parts.GetItem(0))->LogicalDesignator, QStringLiteral("U1"));
    EXPECT_EQ(static_cast<TPart*>(doc.Parts.GetItem(0))->DesignItemID, QStringLiteral("leaf"));
}

TEST_F(HdlDocuments, EveryBitOfTheWidestPortBusIsReadAsANetOfItsOwnInTime) {
    // The analyser keeps 65536 bits of a bus; the reader commits the entity's nets by
    // address, so that so many nets take a moment and not the square of their number.
    QElapsedTimer clock;
    // The clock starts before the source is written, so the limit covers writing, analysis,
    // elaboration and reading together.
    clock.start();
    auto doc = Read<TDocumentVerilog>(
        Write(QStringLiteral("wide.v"), "module wide(input [65535:0] a, output y);\n  assign y = a[0];\nendmodule\n"));
    const qint64 elapsed = clock.elapsed();
    int bitNets = 0;
    for (int32_t i = 0; i < doc->Nets.GetCount(); ++i) {
        const QString key = NetKey(*static_cast<TNet*>(doc->Nets.GetItem(i)));
        bool number = false;
        // toInt gives 0 for text that is not a number, so the sign test alone would let names such
        // as a_PortNet[65535..0] through. The flag it sets is therefore read after the call, and
        // only keys from a0 to a65535 count.
        if (key.startsWith(u'a') && key.mid(1).toInt(&number) >= 0 && number) ++bitNets;
    }
    EXPECT_EQ(bitNets, 65536);
    // The limit is wide enough for slow machines. Comparing every net with every other would take
    // about 4.3 billion steps for 65536 nets.
    EXPECT_LT(elapsed, 30000) << "the read took " << elapsed << " ms";
}
