// EDIF netlists as the EDIF document reads them: the top cell's ports, a part per instance
// with its pins and properties, nets joined by the bus labels, the bus names, files the
// parser rejects, and a board project compiling an EDIF netlist into its flattened design.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentEDIF.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/NetListText.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// A library cell REG (a bus input D(7:0) and a clock) and a top cell with the instances and
// nets given, its ports first.
QByteArray Design(const QByteArray& TopPorts, const QByteArray& Contents) {
    // Puts both arguments into the text unchanged, so their parentheses have to balance. The four
    // closing ones after the contents end the contents, view, cell and library. The last line
    // names top as the design's root, which is why REG is only a library cell and its ports aren't
    // the document's.
    return "(edif design (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n"
           " (library lib (edifLevel 0) (technology (numberDefinition))\n"
           "  (cell REG (cellType GENERIC) (view netlist (viewType NETLIST)\n"
           "   (interface (port (array (rename D \"D(7:0)\") 8) (direction INPUT))\n"
           "              (port CLK (direction INPUT)) (port Q (direction OUTPUT)))))\n"
           "  (cell top (cellType GENERIC) (view netlist (viewType NETLIST)\n"
           "   (interface " +
           TopPorts +
           ")\n"
           "   (contents\n" +
           Contents +
           "))))\n"
           " (design design (cellRef top (libraryRef lib))))\n";
}

QString ItemText(const TNetItem& Item) {
    // A pin reads as "U1-D4", its part's designator and its own id. The part is tested first
    // because the text is built from it.
    if (Item.ObjectId == eIdPin && Item.Part) return Item.Part->LogicalDesignator + u'-' + Item.Id;
    if (Item.ObjectId == eIdPort) return QStringLiteral("port ") + Item.Id;
    return QStringLiteral("label ") + Item.Id;
}

// The items of every net that has any, each net's sorted and joined by blanks, the nets
// sorted.
QStringList NetTexts(const TSourceDocument& Document) {
    // Sorting inside the nets and then over them makes the result independent of the order in
    // which items were joined, so tests can compare whole texts.
    QStringList nets;
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
        const auto* net = static_cast<const TNet*>(Document.Nets.GetItem(i));
        QStringList items;
        for (const TNetItem* item : net->AllNetItems)
            items << ItemText(*item);
        items.sort();
        // Nets without items are left out; they would appear as empty strings at the front of the
        // sorted list.
        if (!items.isEmpty()) nets << items.join(u' ');
    }
    nets.sort();
    return nets;
}

using testing_support::PartNamed;

class EdifDocument : public ::testing::Test {
protected:
    // Stops the output to the messages only. The manager still stores the violations, and Messages
    // reads them from there.
    EdifDocument() { Project.ViolationManager()->ReportToMessages = false; }
    // The violations are cleared while the documents they were reported on still exist. The
    // documents go next, before the project that was told about them.
    ~EdifDocument() override {
        Project.ViolationManager()->ClearViolations();
        Documents.clear();
    }

    // Writes the file, makes its document through the class table and reads it.
    TSourceDocument& Read(const QString& Name, const QByteArray& Text) {
        const QString path = testing_support::WriteFile(Folder + u'/' + Name, Text);
        Documents.push_back(CreateDocumentOfKind(eIdDocumentEDIF, &Project, path));
        // Refers to the document itself and not to the vector's slot, so it stays valid when a
        // later Read makes the vector grow.
        TSourceDocument& document = *Documents.back();
        // The project gets a plain pointer, while Documents keeps the ownership.
        Project.AddLogicalDocument(&document);
        // ReadModel is called directly here, so the clearing that has to come before it is done by
        // hand.
        document.ClearModel();
        document.ReadModel();
        return document;
    }
    // The same, compiled.
    TSourceDocument& Compile(const QString& Name, const QByteArray& Text) {
        // Reading and compiling are separate so that a test can look at values the compile would
        // change, such as the channel offset.
        TSourceDocument& document = Read(Name, Text);
        document.CompileModel();
        return document;
    }
    // Gives the detail text of every violation held, so an empty list means that neither reading
    // nor compiling reported anything.
    QStringList Messages() const {
        QStringList messages;
        for (int32_t i = 0; i < Project.ViolationManager()->GetCount(); ++i)
            messages << Project.ViolationManager()->GetViolation(i)->GetDetailString();
        return messages;
    }

    QString Folder = testing_support::MakeTempDir();
    TProject Project{eIdProjectBoardLevel};
    // Owns the documents. Declared after the project, so it would be destroyed before it even
    // without the explicit clearing.
    std::vector<std::unique_ptr<TSourceDocument>> Documents;
};

// Covers the main path: from instances, ports and nets in the text to parts, pins and joined nets
// in the compiled document. REG's ports appear once for each instance, so U1 and U2 must get pins
// of their own.
TEST_F(EdifDocument, InstancesPortsAndNetsJoinedByTheirBusLabels) {
    TSourceDocument& document = Compile(
        "small.edf",
        Design(
            "(port A (direction INPUT)) (port UNUSED (direction OUTPUT))"
            " (port (array (rename Q \"Q(1:0)\") 2) (direction OUTPUT)) (port CLK (direction INPUT))",
            "(instance U1 (viewRef netlist (cellRef REG))\n"
            "  (property ChannelOffset (string \"abc\")) (property Footprint (string \"SO8\"))\n"
            "  (property Comment (string \"reg8\")) (property Vendor (string \"acme\")))\n"
            "(instance U2 (viewRef netlist (cellRef REG)) (property ChannelOffset (string \"3\")))\n"
            "(net n4 (joined (portRef A) (portRef (member D 3) (instanceRef U1))))\n"
            "(net clk (joined (portRef CLK) (portRef CLK (instanceRef U1)) (portRef CLK (instanceRef U2))))\n"
            "(net q0 (joined (portRef (member Q 1)) (portRef Q (instanceRef U2))))\n"));
    EXPECT_EQ(Messages(), QStringList());
    // The kind and the class are checked separately: the class table has to give a TDocumentEDIF
    // for the kind eIdDocumentEDIF.
    ASSERT_EQ(document.ObjectId, eIdDocumentEDIF);
    EXPECT_TRUE(dynamic_cast<TDocumentEDIF*>(&document));

    const QStringList nets = NetTexts(document);
    // bit 3 of U1's D(7:0) is D4, joined to port A through the label PinNet_U1_D4 alone;
    // U2's D4 stays apart from it
    EXPECT_TRUE(nets.contains("U1-D4 port A")) << nets.join('\n').toStdString();
    // No net in the text mentions this pin, yet it has a net of its own: the unused bits of a bus
    // pin are kept as single nets.
    EXPECT_TRUE(nets.contains("U2-D4")) << nets.join('\n').toStdString();
    EXPECT_TRUE(nets.contains("U1-CLK U2-CLK port CLK")) << nets.join('\n').toStdString();
    // member 1 of Q(1:0) is Q0
    EXPECT_TRUE(nets.contains("U2-Q port Q0")) << nets.join('\n').toStdString();
    // Goes through all nets for what must not be there: the unreferenced port and the labels that
    // served only to join bus bits.
    for (const QString& net : nets) {
        EXPECT_FALSE(net.contains("UNUSED")) << "an unreferenced port is on no net";
        EXPECT_FALSE(net.contains("label")) << "the labels left the nets: " << net.toStdString();
    }
    // The unreferenced port is missing from the document's list of ports too, not just from the
    // nets.
    for (int32_t i = 0; i < document.Ports.GetCount(); ++i)
        EXPECT_NE(static_cast<TNetItem*>(document.Ports.GetItem(i))->Id, "UNUSED");

    TPart* u1 = PartNamed(document, "U1");
    TPart* u2 = PartNamed(document, "U2");
    ASSERT_TRUE(u1 && u2);
    EXPECT_EQ(u1->Comment, "reg8");
    EXPECT_EQ(u2->Comment, "REG") << "the cell's name without a comment";
    EXPECT_EQ(u1->DesignItemID, "REG");
    // Footprint and Comment go to the part's own values, while a property like Vendor becomes a
    // parameter of the part.
    EXPECT_EQ(u1->GetFootprint(), "SO8");
    ASSERT_NE(u1->FindParameter("Vendor"), nullptr);
    EXPECT_EQ(u1->FindParameter("Vendor")->Value, "acme");
}

TEST_F(EdifDocument, TheChannelOffsetIsReadAsANumberOrMinusOne) {
    // read, not compiled: the compile numbers the channels afresh
    TSourceDocument& document = Read(
        "offsets.edf",
        Design("",
               "(instance U1 (viewRef netlist (cellRef REG)) (property ChannelOffset (string \"abc\")))\n"
               "(instance U2 (viewRef netlist (cellRef REG)) (property channeloffset (string \"3\")))\n"));
    ASSERT_TRUE(PartNamed(document, "U1") && PartNamed(document, "U2"));
    // The text can't be converted, and the part gets -1 instead of 0, so a bad value can't be
    // taken for an offset of zero.
    EXPECT_EQ(PartNamed(document, "U1")->ChannelOffset, -1) << "\"abc\" is no number";
    EXPECT_EQ(PartNamed(document, "U2")->ChannelOffset, 3) << "the name in any case";
}

// With no instance, the net has nothing but the two ports to join, and it must still be built. An
// empty list of parts is no error here.
TEST_F(EdifDocument, ATopCellWithoutInstancesYieldsPortsAndNetsOnly) {
    TSourceDocument& document =
        Compile("ports.edf", Design("(port A (direction INPUT)) (port B (direction OUTPUT))",
                                    "(net ab (joined (portRef A) (portRef B)))\n"));
    EXPECT_EQ(document.Parts.GetCount(), 0);
    EXPECT_EQ(NetTexts(document), QStringList{"port A port B"});
    EXPECT_EQ(document.Ports.GetCount(), 2);
}

TEST_F(EdifDocument, AFileTheParserRejectsIsEmptyAndAnErrorOnTheDocument) {
    // The text breaks off with open parentheses. Reading must not throw; the failure is left
    // behind as a violation and the model stays empty.
    TSourceDocument& document = Compile("broken.edf", "(edif broken (edifVersion 2 0 0) (library");
    EXPECT_EQ(document.Nets.GetCount(), 0);
    EXPECT_EQ(document.Parts.GetCount(), 0);
    const QStringList messages = Messages();
    // Exactly one report, and the count is asserted because the next lines use the first entry.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("broken.edf")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Error")) << messages[0].toStdString();
    EXPECT_TRUE(Project.HasErrors()) << "the compile shows the failure";
}

TEST_F(EdifDocument, TheParsersBusFixtureReadsItsTopCell) {
    // The folder comes from a macro set by the build, so the test doesn't depend on the directory
    // it is started in.
    QFile fixture(QStringLiteral(EDIF_FIXTURES_DIR "/bus_netlist.edf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    TSourceDocument& document = Compile("bus_netlist.edf", fixture.readAll());
    EXPECT_EQ(Messages(), QStringList());
    ASSERT_EQ(document.Parts.GetCount(), 1);
    TPart* core = PartNamed(document, "core");
    ASSERT_TRUE(core);
    // The angle brackets stay as they are: a cell's name isn't turned into a bus name the way
    // "D<0:7>" is.
    EXPECT_EQ(core->DesignItemID, "mux<core>");
    const QStringList nets = NetTexts(document);
    EXPECT_TRUE(nets.contains("core-sel port s")) << nets.join('\n').toStdString();
    EXPECT_TRUE(nets.contains("core-12 port y")) << nets.join('\n').toStdString();
}

struct TNameCase {
    const char* Name;
    const char* Bus;
};

TEST(EdifNames, BusNamesInTheirThreeBracketForms) {
    // A range in any of the brackets becomes "[first..last]" with the order of its bounds kept, so
    // 7:0 and 0:7 stay different. A single index is joined to the name, as in D3. A name without
    // brackets is unchanged, and bounds need not be numbers.
    const TNameCase cases[] = {{"D(7:0)", "D[7..0]"}, {"D<0:7>", "D[0..7]"}, {"D[3]", "D3"},
                               {"D(3)", "D3"},        {"CLK", "CLK"},        {"A(x:y)", "A[x..y]"}};
    for (const TNameCase& c : cases)
        EXPECT_EQ(EdifBusName(c.Name), c.Bus) << c.Name;
}

TEST(EdifNames, BitNamesCountFromTheFirstBound) {
    TSourceDocument document(nullptr, QString());
    // The index counts from the first bound towards the second: in D[7..0] index 3 is 7 - 3 = 4,
    // in D[0..7] it is 0 + 3 = 3. An index of -1 keeps the whole bus, and a name that is no bus
    // ignores the index.
    for (const auto& [id, index, bit] : std::vector<std::tuple<QString, int32_t, QString>>{
             {"D[7..0]", 3, "D4"}, {"D[0..7]", 3, "D3"}, {"D[7..0]", -1, "D[7..0]"}, {"CLK", 2, "CLK"}}) {
        TNetItem item(&document, eIdPin);
        item.Setup(0, 0, QString(), id, QString(), eElectricPassive, true);
        // Has to follow Setup, which supplies the id that is analysed, and come before
        // EdifBitName, which is given the analysed item.
        item.AnalyseBus();
        EXPECT_EQ(EdifBitName(item, index), bit) << id.toStdString() << " " << index;
    }
}

// A board project without a schematic compiles its EDIF netlist: the parts, pins and nets
// are in the flattened design; a netlist the parser rejects is an error of the compile.
class EdifBoardProject : public project_testing::ProjectTest {
protected:
    // Ties the extension to the kind, so that loading the project turns the entry Net.edf into an
    // EDIF document.
    EdifBoardProject() { Env.Client->DocumentKinds["EDF"] = "EDIF"; }
    ~EdifBoardProject() override {
        // The project is null if a test ended before CompileWith had loaded one. Otherwise it is
        // released here, while the workspace and the fixture's environment still exist.
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
    }
    TDocumentFlattened* CompileWith(const QByteArray& Netlist) {
        // Written before the project file is loaded, because the project refers to it by this
        // relative name.
        File("Net.edf", Netlist);
        Project =
            Load(File("P.PrjPcb", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Net.edf\r\n"));
        bool cancelled = false;
        // The compile returns true for a rejected netlist as well. Such a failure shows in
        // HasErrors, so a test must ask there and not rely on this result.
        EXPECT_TRUE(Project->Compile(2, nullptr, cancelled));
        return Project->FlattenedDocument();
    }

    QStringList Messages() const {
        QStringList messages;
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            messages << Project->ViolationManager()->GetViolation(i)->GetDetailString();
        return messages;
    }

    // Declared before the project, so the workspace exists for as long as the project does.
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<TProject> Project;
};

// The project holds nothing but the netlist, so all parts and nets of the flattened design must
// come from it.
TEST_F(EdifBoardProject, TheNetlistsPartsPinsAndNetsAreInTheFlattenedDesign) {
    TDocumentFlattened* flattened = CompileWith(
        Design("(port A (direction INPUT))",
               "(instance U1 (viewRef netlist (cellRef REG)))\n"
               "(instance U2 (viewRef netlist (cellRef REG)))\n"
               "(net clk (joined (portRef CLK (instanceRef U1)) (portRef CLK (instanceRef U2))))\n"
               "(net d (joined (portRef A) (portRef (member D 0) (instanceRef U2))))\n"));
    ASSERT_EQ(Project->LogicalDocuments().size(), 1u);
    EXPECT_EQ(Project->LogicalDocuments()[0]->ObjectId, eIdDocumentEDIF);
    ASSERT_NE(flattened, nullptr);
    // the design's own findings (floating inputs ...) are reported, the file is read
    EXPECT_EQ(Messages().filter("could not be read"), QStringList());
    QStringList parts;
    for (int32_t i = 0; i < flattened->Parts.GetCount(); ++i)
        parts << static_cast<TPart*>(flattened->Parts.GetItem(i))->LogicalDesignator;
    parts.sort();
    EXPECT_EQ(parts, QStringList({"U1", "U2"}));
    const QStringList nets = NetTexts(*flattened);
    EXPECT_TRUE(nets.contains("U1-CLK U2-CLK")) << nets.join('\n').toStdString();
    // Member 0 of D(7:0) is its first bound, 7 - 0 = 7, so port A must be joined to D7 and not to
    // D0.
    EXPECT_TRUE(nets.contains("U2-D7 port A")) << nets.join('\n').toStdString();
}

TEST_F(EdifBoardProject, ARejectedNetlistIsAnErrorOfTheCompile) {
    CompileWith("(edif broken (edifVersion 2 0 0)");
    // The failure has to reach the project from the document, and the document must contribute no
    // nets.
    EXPECT_TRUE(Project->HasErrors());
    for (TSourceDocument* document : Project->LogicalDocuments())
        EXPECT_EQ(document->Nets.GetCount(), 0);
}

} // namespace

// A real netlist reads to the same ports however its writer ends its lines: LF, CR LF, CR
// alone, or all of it on one line without an end.
TEST_F(EdifDocument, ANetlistsPortsDoNotDependOnItsLineEnds) {
    QFile fixture(QStringLiteral(EDIF_FIXTURES_DIR "/yosys/counter_par.edf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray text = fixture.readAll();
    // Joins the sorted names into one string, so that a failed comparison prints the whole list.
    const auto ports = [](const TSourceDocument& Document) {
        QStringList names;
        for (int32_t i = 0; i < Document.Ports.GetCount(); ++i)
            names << static_cast<TNetItem*>(Document.Ports.GetItem(i))->Id;
        names.sort();
        return names.join(u' ').toStdString();
    };
    // The variants are made from the same bytes, so only the line ends differ between the first
    // three cases.
    QByteArray crlf = text, cr = text;
    crlf.replace("\n", "\r\n");
    cr.replace('\n', '\r');
    // For the last case, simplified turns each run of white space into one blank and trims both
    // ends, which leaves a single line without a line end.
    const std::pair<const char*, QByteArray> cases[] = {
        {"lf.edf", text}, {"crlf.edf", crlf}, {"cr.edf", cr}, {"one_line.edf", text.simplified()}};
    for (const auto& [name, bytes] : cases) {
        // The loop runs the same checks for all files; the trace adds the file's name to a
        // failure.
        SCOPED_TRACE(name);
        // Each case adds a document to the same project, and the violations aren't cleared in
        // between, so a report from one case also fails the ones after it.
        TSourceDocument& document = Compile(QString::fromLatin1(name), bytes);
        EXPECT_EQ(Messages(), QStringList());
        // The bus and its bits.
        EXPECT_EQ(ports(document), "Q0 Q1 Q2 Q3 clk en q[3..0] rst");
    }
}
