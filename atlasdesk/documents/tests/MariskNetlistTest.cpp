// Marisk netlists written by the test in each dialect: how nodes name pins, pin types,
// footprints, net-attribute rules, the lines a lenient read passes over (each a warning
// with file and line) and files too short to be netlists.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/documents/ReaderMariskNetlist.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/NetListText.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The unique id path is written for the 3.0 dialect alone, so tests of the other dialects may
// leave it out and it stays empty.
struct TComponent {
    QString Designator, Footprint, PartType, UniqueIdPath;
};

// Nodes are whole lines of the file, written as given. A test can therefore pass malformed or
// empty ones.
struct TNetBlock {
    QString Name;
    QStringList Nodes;
};

// The text of a netlist in the dialect: its header, the component blocks, the net blocks.
QString MariskText(uint8_t Dialect, const std::vector<TComponent>& Components,
                   const std::vector<TNetBlock>& Nets, const QString& Tail = {}) {
    QStringList lines;
    // The plain and comma dialects get no header, which leaves the reader to tell them apart by
    // their nodes.
    if (Dialect == eMariskDialect_V20) lines << "MARISK NETLIST 2.0";
    if (Dialect == eMariskDialect_V30) lines << "MARISK NETLIST 3.0";
    for (const TComponent& c : Components) {
        lines << "[";
        // The 2.0 dialect writes a key line before each value, so its component block takes 8
        // lines, against 5 in the plain and comma dialects and 6 in 3.0. The line numbers expected
        // by the tests rest on these sizes.
        if (Dialect == eMariskDialect_V20) {
            lines << "Designator" << c.Designator << "Footprint" << c.Footprint << "PartType" << c.PartType;
        } else {
            if (Dialect == eMariskDialect_V30) lines << c.UniqueIdPath;
            lines << c.Designator << c.Footprint << c.PartType;
        }
        lines << "]";
    }
    for (const TNetBlock& n : Nets)
        lines << "(" << n.Name << n.Nodes << ")";
    // Tail follows the last line break, so it starts on a line of its own; the attribute block
    // tests hand in their braces this way.
    return lines.join("\r\n") + "\r\n" + Tail;
}

// Indexed by the dialect constant, so the order here has to follow the constants' values.
const char* const cDialectNames[] = {"plain", "2.0", "3.0", "comma"};

// Each test writes a netlist to a temporary folder, reads it through the document class of the
// kind and then looks at the model, the logged warnings and the recorded dialogs.
class MariskNetlist : public ::testing::Test {
protected:
    ~MariskNetlist() override {
        if (Document) Document->ClearModel();
    }
    // The document of a file holding Text, read.
    TSourceDocument& Read(const QString& Text, const QString& Name = QStringLiteral("Board.NET")) {
        // The model of the previous document is cleared before that document is replaced, just as
        // the destructor does for the last one. The reference returned by an earlier call is
        // therefore dead after the next one.
        if (Document) Document->ClearModel();
        const QString path = testing_support::WriteFile(Folder + u'/' + Name, Text.toUtf8());
        Document = CreateDocumentOfKind(eIdDocumentMariskNetlist, nullptr, path);
        Document->ReadModel();
        return *Document;
    }
    TPart* Part(int32_t I) const { return static_cast<TPart*>(Document->Parts.GetItem(I)); }
    // The part of the designator (and part type, when given); nil when none.
    TPart* PartNamed(const QString& Designator, const QString& PartType = {}) const {
        // The comparison is exact in letter case and the first match wins, so U1 and u1 can be
        // told apart here although the reader treats them as one designator.
        for (int32_t i = 0; i < Document->Parts.GetCount(); ++i)
            if (Part(i)->LogicalDesignator == Designator &&
                (PartType.isEmpty() || Part(i)->Comment == PartType))
                return Part(i);
        return nullptr;
    }
    TNet* Net(int32_t I) const { return static_cast<TNet*>(Document->Nets.GetItem(I)); }
    TLogicalRule* Rule(int32_t I) const { return static_cast<TLogicalRule*>(Document->Rules.GetItem(I)); }
    // The log grows over all reads of a test. A test that counts warnings per case has to call
    // Env.ClearLines between them.
    QStringList Warnings() const { return Env.Lines().filter(QStringLiteral("Class=[Warning]")); }

    testing_support::TModelTestEnvironment Env;
    // Answers message dialogs with OK and records them in Asked, which is how the tests see errors
    // reported to the user.
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder = testing_support::MakeTempDir();
    // Declared last and so destroyed first, while the environment above it still exists.
    std::unique_ptr<TSourceDocument> Document;
};

} // namespace

TEST_F(MariskNetlist, TheDocumentClassOfTheKindReadsTheNetlist) {
    Read(MariskText(eMariskDialect_Plain, {{"R1", "0805", "RES"}}, {{"N1", {"R1-1"}}}));
    EXPECT_NE(dynamic_cast<TDocumentMariskNetlist*>(Document.get()), nullptr);
    EXPECT_EQ(Document->ObjectId, eIdDocumentMariskNetlist);
    EXPECT_NE(dynamic_cast<TDocumentMariskNetlist*>(Document->CreateSameKind().get()), nullptr);
    ASSERT_NE(Document->FindParameter(QStringLiteral("SheetFullPath")), nullptr);
    EXPECT_EQ(Document->FindParameter(QStringLiteral("FileName"))->Value, QStringLiteral("Board.NET"));
}

// Each dialect names pin 1 of U1 by its own separator; u1-a and U1-A are one pin, named as
// first written.
TEST_F(MariskNetlist, NodesNamePinsByTheSeparatorsOfTheirDialect) {
    struct TCase {
        uint8_t Dialect;
        QStringList Nodes;   // of net N1, beside R1's pin
        QStringList Letters; // of net N2
        int Skipped;         // nodes without the dialect's separator
    };
    // With a header, 2.0 and 3.0 take both separators and skip nothing. Without one, the plain
    // dialect passes over "U1,1" and the comma dialect over "U1-1".
    const TCase cases[] = {
        {eMariskDialect_Plain, {"U1-1", "U1,1"}, {"u1-a", "U1-A"}, 1},
        {eMariskDialect_V20, {"U1-1", "U1,1"}, {"u1-a", "U1,A"}, 0},
        {eMariskDialect_V30, {"U1,1", "U1-1"}, {"u1,a", "U1-A"}, 0},
        {eMariskDialect_Comma, {"U1,1", "U1-1"}, {"u1,a", "U1,A"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(cDialectNames[c.Dialect]);
        // Drops the warnings of the case before, so that the count below belongs to this dialect
        // alone.
        Env.ClearLines();
        // R1's node comes first in the file and has one separator, so in the two dialects without
        // a header it is the node that decides the dialect. It must be written in the dialect's
        // own way.
        const QString r1 = c.Dialect == eMariskDialect_Comma ? "R1,2" : "R1-2";
        Read(MariskText(c.Dialect,
                        {{"U1", "DIP14", "7400", "\\TOP\\U1ID"}, {"R1", "0805", "RES", "\\TOP\\R1ID"}},
                        {{"N1", QStringList{r1} + c.Nodes}, {"N2", c.Letters}}));
        // N1 joins R1's pin 2 and U1's pin 1, whichever separator was used. N2 shows one item,
        // since its two nodes name the same pin and the first spelling stays.
        EXPECT_EQ(testing_support::NetListText(*Document), QStringLiteral("R1-2 U1-1|U1-a"));
        ASSERT_EQ(Document->Parts.GetCount(), 2);
        ASSERT_NE(PartNamed("U1"), nullptr);
        EXPECT_EQ(PartNamed("U1")->Pins.GetCount(), 2) << "1 and a";
        ASSERT_EQ(Warnings().size(), c.Skipped) << Env.Lines().join(u'\n').toStdString();
        if (c.Skipped) {
            EXPECT_TRUE(Warnings().first().contains(QStringLiteral("(Board.NET line 15)")))
                << Warnings().first().toStdString();
        }
    }
}

// A part of many pins finds each again whatever the letter case, before and after it has
// more pins than its short list holds.
TEST_F(MariskNetlist, APartOfManyPinsFindsEachPinAgain) {
    QStringList first, again;
    for (int pin = 1; pin <= 40; ++pin) {
        first << QStringLiteral("U1-P%1").arg(pin);
        again << QStringLiteral("u1-p%1").arg(pin);
    }
    // Net A creates pins 1 to 10, B names those ten again in lower case and adds the other thirty,
    // and C names all forty in lower case. Pins are thus looked up again both when the part has
    // ten and when it has forty.
    Read(MariskText(eMariskDialect_Plain, {{"U1", "BGA", "FPGA"}},
                    {{"A", first.mid(0, 10)}, {"B", again.mid(0, 10) + first.mid(10)}, {"C", again}}));
    ASSERT_EQ(Document->Nets.GetCount(), 3);
    // A lookup that missed because of letter case would create a second pin and raise this above
    // 40.
    EXPECT_EQ(PartNamed("U1")->Pins.GetCount(), 40);
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(Net(n)->AllNetItems.size(), n == 0 ? 10u : 40u) << n;
    // a node already in a net joins it once, the pin named as first written
    EXPECT_EQ(static_cast<TNetItem*>(Net(2)->AllNetItems.back())->Id.left(1), QStringLiteral("P"));
    EXPECT_TRUE(Warnings().empty());
}

// A netlist longer than the blocks it is read in: every node finds its part whatever the
// letter case, and the lines count on across the blocks.
TEST_F(MariskNetlist, ANetlistOfManyBlocksReadsWhole) {
    constexpr int cParts = 3000;
    std::vector<TComponent> components;
    std::vector<TNetBlock> nets;
    for (int i = 1; i <= cParts; ++i) {
        // Each net writes its part once as u and once as U, so both spellings have to reach the
        // same component.
        components.push_back({QStringLiteral("U%1").arg(i), "SO8", "LM358"});
        nets.push_back(
            {QStringLiteral("N%1").arg(i), {QStringLiteral("u%1-1").arg(i), QStringLiteral("U%1-a").arg(i)}});
    }
    const QString text = MariskText(eMariskDialect_Plain, components, nets);
    // Guards the purpose of the test: should the block size grow, a text that no longer spans more
    // than two blocks fails here instead of passing without crossing a boundary.
    ASSERT_GT(text.size(), 2 * TDocumentFileLines::cBlockSize);
    Read(text);
    ASSERT_EQ(Document->Parts.GetCount(), cParts);
    ASSERT_EQ(Document->Nets.GetCount(), cParts);
    for (int32_t n = 0; n < cParts; ++n) {
        const TNet* net = Net(n);
        // The number is taken from the net's own name, N12 giving 12, so the checks do not depend
        // on the order of the nets.
        const int k = net->OverrideName.Text().mid(1).toInt();
        ASSERT_EQ(net->AllNetItems.size(), 2u) << n;
        // Components fill 5 lines each, 15000 in all, and so does each net, whose name is on its
        // second line. N1 is expected at 15002 and N3000 at 29997; a line lost or counted twice at
        // a block boundary would shift all later ones.
        EXPECT_EQ(net->LocationY, 5 * cParts + 5 * (k - 1) + 2) << "the name's line";
        for (const TNetItem* item : net->AllNetItems) {
            ASSERT_NE(item->Part, nullptr);
            EXPECT_EQ(item->Part->LogicalDesignator, QStringLiteral("U%1").arg(k));
            EXPECT_EQ(item->Part->GetFootprint(), QStringLiteral("SO8"));
        }
        EXPECT_EQ(net->AllNetItems[0]->Id, QStringLiteral("1"));
        EXPECT_EQ(net->AllNetItems[1]->Id, QStringLiteral("a"));
        // The first node is on the line after the name and the second on the one after that.
        EXPECT_EQ(net->AllNetItems[1]->LocationY, net->LocationY + 2);
    }
    EXPECT_TRUE(Warnings().empty());
}

// Calls the choice of dialect directly on a list of lines, without a file or a document. A header
// wins over what the nodes say; failing that the nodes decide, and plain is the answer when none
// of them does.
TEST_F(MariskNetlist, TheDialectIsTheHeaderOrTheFirstNodeWithExactlyOneSeparator) {
    struct TCase {
        const char* Text;
        uint8_t Dialect;
    };
    // In the fourth row the name N-1 does not count, "U1-1,2" holds both separators and decides
    // nothing, and "U1,2" settles on comma. In the third the lower-case header is not recognised,
    // so the comma of its node decides.
    const TCase cases[] = {
        {"MARISK NETLIST 2.0\n(\nN\nU1,1\n)", eMariskDialect_V20},
        {"MARISK NETLIST 3.0\n(\nN\nU1-1\n)", eMariskDialect_V30},
        {"marisk netlist 2.0\n(\nN\nU1,1\n)", eMariskDialect_Comma}, // the header's case counts
        {"(\nN-1\nU1-1,2\nU1,2\n)", eMariskDialect_Comma},           // the name line and mixed nodes pass
        {"(\nN,1\nU1-2\n)", eMariskDialect_Plain},
        {"(\nN\nU1\n)\n", eMariskDialect_Plain}, // no decisive node
    };
    for (const TCase& c : cases) {
        TStringList lines;
        lines.SetText(QString::fromLatin1(c.Text));
        EXPECT_EQ(TReader_MariskNetlist::ChooseDialect(lines), c.Dialect) << c.Text;
    }
}

// Checks which line of a component block fills which field, first in 3.0, where the place of a
// line counts, then in 2.0, where the key before it does.
TEST_F(MariskNetlist, ComponentsTakeTheirFieldsFootprintsAndLocations) {
    Read(MariskText(eMariskDialect_V30,
                    {{" U1 ", "DIP14", " 7400 ", "\\SHEET\\A1B2"}, {"R1", "*", "RES", "R1ID"}},
                    {{"N1", {"U1-1", "R1-1"}}}));
    ASSERT_EQ(Document->Parts.GetCount(), 2);
    TPart* u1 = PartNamed("U1");
    TPart* r1 = PartNamed("R1");
    ASSERT_TRUE(u1 && r1);
    EXPECT_EQ(u1->LogicalDesignator, QStringLiteral("U1"));
    // The part type fills three fields alike, with the blanks around it trimmed as they are for
    // the designator.
    EXPECT_EQ(u1->DesignItemID, QStringLiteral("7400"));
    EXPECT_EQ(u1->LibraryIdentifier, QStringLiteral("7400"));
    EXPECT_EQ(u1->Comment, QStringLiteral("7400"));
    // The id is split at its last backslash: "\SHEET\A1B2" gives the name A1B2 and the path
    // \SHEET. R1ID has no backslash, so it is all name and its path stays empty.
    EXPECT_EQ(u1->UniqueIdName, QStringLiteral("A1B2"));
    EXPECT_EQ(u1->UniqueIdPath, QStringLiteral("\\SHEET"));
    EXPECT_EQ(u1->LocationX, 1);
    EXPECT_EQ(u1->LocationY, 4) << "the designator's line";
    ASSERT_EQ(u1->Implementations.GetCount(), 1);
    auto* footprint = static_cast<TComponentImplementation*>(u1->Implementations.GetItem(0));
    EXPECT_EQ(footprint->ModelType, QStringLiteral("PCBLIB"));
    EXPECT_EQ(footprint->ModelName, QStringLiteral("DIP14"));
    EXPECT_TRUE(footprint->IsCurrent);
    EXPECT_EQ(r1->Implementations.GetCount(), 0) << "footprint * is none";
    EXPECT_EQ(r1->UniqueIdName, QStringLiteral("R1ID"));
    EXPECT_EQ(r1->UniqueIdPath, QString());
    ASSERT_EQ(Document->Nets.GetCount(), 1);
    EXPECT_EQ(Net(0)->LocationY, 15) << "the net name's line";
    EXPECT_EQ(static_cast<TNetItem*>(u1->Pins.GetItem(0))->LocationY, 16) << "the node's line";

    // The 2.0 block reads its pairs in any order and passes over other lines.
    Read("MARISK NETLIST "
         "2.0\n[\nPartType\nLM358\nValue\n1k\nfootprint\nSO8\nDESIGNATOR\nU7\n]\n(\nN\nU7-3\n)\n");
    // The keys "footprint" and "DESIGNATOR" count whatever their letter case, while Value and its
    // 1k leave no trace in the fields checked here.
    ASSERT_EQ(Document->Parts.GetCount(), 1);
    EXPECT_EQ(Part(0)->LogicalDesignator, QStringLiteral("U7"));
    EXPECT_EQ(Part(0)->Comment, QStringLiteral("LM358"));
    EXPECT_EQ(Part(0)->GetFootprint(), QStringLiteral("SO8"));
    EXPECT_EQ(Part(0)->LocationY, 10) << "the designator's value line";
}

TEST_F(MariskNetlist, PinTypesOfTheV20DialectComeFromTheTypeColumn) {
    struct TCase {
        const char* Node;
        int32_t Electrical;
    };
    // The type is matched regardless of letter case, and the open collector row has the spelling
    // the reader must accept. No type, UNSPECIFIED and a text that matches no type all end as
    // passive; so does INPUT when more words follow it.
    const TCase cases[] = {
        {"U3-7          OPEN COLLECTER", eElectricOpenCollector},
        {"U3-7   INPUT", eElectricInput},
        {"U3-7   output", eElectricOutput},
        {"U3-7   BIDIRECTIONAL IO", eElectricIO},
        {"U3-7   HIZ", eElectricHiZ},
        {"U3-7   OPEN EMITTER", eElectricOpenEmitter},
        {"U3-7   POWER", eElectricPower},
        {"U3-7   UNSPECIFIED", eElectricPassive},
        {"U3-7", eElectricPassive},
        {"U3-IO  X", eElectricPassive}, // the node's own text is no type
        {"U3-7   INPUT PADDING TO THE LEFT OF SIXTEEN", eElectricPassive},
    };
    for (const TCase& c : cases) {
        Read(MariskText(eMariskDialect_V20, {{"U3", "DIP8", "555"}}, {{"N", {c.Node}}}));
        ASSERT_EQ(Part(0)->Pins.GetCount(), 1) << c.Node;
        EXPECT_EQ(static_cast<TNetItem*>(Part(0)->Pins.GetItem(0))->Electrical, c.Electrical) << c.Node;
    }
    // Other dialects have no type column: the node holds no blank.
    Read(MariskText(eMariskDialect_Plain, {{"U3", "DIP8", "555"}}, {{"N", {"U3-7   INPUT"}}}));
    ASSERT_EQ(Part(0)->Pins.GetCount(), 1);
    EXPECT_EQ(static_cast<TNetItem*>(Part(0)->Pins.GetItem(0))->Electrical, eElectricPassive);
}

// Each case puts one attribute block behind the same small netlist and compares the rules it makes
// as text, so that missing, extra and wrong rules show in a single list.
TEST_F(MariskNetlist, NetAttributeBlocksOfTheV20DialectMakeRulesOfTheNet) {
    struct TCase {
        const char* Name;
        QString Block;
        QStringList Rules; // kind:values
    };
    const auto text = [](const QString& Block) {
        return MariskText(eMariskDialect_V20, {{"U1", "DIP8", "555"}}, {{"CLK", {"U1-1"}}},
                          "{\r\nCLK\r\n" + Block + "\r\n}\r\n");
    };
    // Topology and priority rules appear in each case, with 0 when the block does not set them.
    // Width, via and layer rules need a usable value: "wide", -3 and a power plane make none. The
    // via hole is derived from the via size, 25 giving 15 and 7 giving 4.
    const TCase cases[] = {
        {"track alone", "TRACK  10", {"width 10", "topology 0", "priority 0"}},
        {"via", "VIA = 25", {"via 25 15", "topology 0", "priority 0"}},
        {"all keys",
         "TRACK = 12\r\nNET TOPOLOGY = DAISY CHAIN\r\nROUTING PRIORITY = HIGH\r\nLAYER = MID LAYER 2\r\nVIA "
         "= 7",
         {"width 12", "via 7 4", "topology 3", "priority 2", "layer 3"}},
        {"values that are no numbers",
         "TRACK = wide\r\nVIA = -3\r\nLAYER = POWER PLANE 1",
         {"topology 0", "priority 0"}},
        {"bottom layer", "LAYER = BOTTOM LAYER", {"topology 0", "priority 0", "layer 32"}},
    };
    for (const TCase& c : cases) {
        Read(text(c.Block));
        QStringList rules;
        for (int32_t i = 0; i < Document->Rules.GetCount(); ++i) {
            TLogicalRule* r = Rule(i);
            EXPECT_EQ(r->Scope1Expression, QStringLiteral("InNet('CLK')")) << c.Name;
            EXPECT_EQ(r->Scope2Expression, QStringLiteral("All")) << c.Name;
            switch (r->RuleKind) {
            case eRule_MaxMinWidth:
                // The block states one width, so minimum, maximum and preferred must agree; a
                // single number can then stand for the rule in the text.
                EXPECT_EQ(r->MinWidth, r->MaxWidth);
                EXPECT_EQ(r->PreferedWidth, r->MaxWidth);
                rules << QStringLiteral("width %1").arg(r->MaxWidth);
                break;
            case eRule_RoutingViaStyle:
                EXPECT_EQ(r->MinViaWidth, r->ViaWidth);
                EXPECT_EQ(r->MaxViaWidth, r->ViaWidth);
                EXPECT_EQ(r->MinViaHole, r->ViaHole);
                EXPECT_EQ(r->MaxViaHole, r->ViaHole);
                EXPECT_EQ(r->ViaStyle, 0);
                rules << QStringLiteral("via %1 %2").arg(r->ViaWidth).arg(r->ViaHole);
                break;
            case eRule_RoutingTopology:
                rules << QStringLiteral("topology %1").arg(r->Topology);
                break;
            case eRule_RoutingPriority:
                rules << QStringLiteral("priority %1").arg(r->Priority);
                break;
            case eRule_RoutingLayers:
                // Walks all 32 layers, so a rule that allows more than the expected one adds
                // further rows and fails the comparison.
                for (int32_t layer = 1; layer <= 32; ++layer)
                    if (r->RoutingLayer(layer)) rules << QStringLiteral("layer %1").arg(layer);
                break;
            default:
                // A rule of another kind becomes a row that no case expects, instead of passing
                // unnoticed.
                rules << QStringLiteral("kind %1").arg(r->RuleKind);
            }
        }
        // Both lists are sorted because the order in which the rules are made is not part of the
        // test.
        rules.sort();
        QStringList expected = c.Rules;
        expected.sort();
        EXPECT_EQ(rules, expected) << c.Name;
        // The net named in the braces is the one already read; the block must not add a second
        // CLK.
        EXPECT_EQ(Document->Nets.GetCount(), 1) << c.Name;
    }
    // The block means nothing in the other dialects.
    Read(MariskText(eMariskDialect_Plain, {{"U1", "DIP8", "555"}}, {{"CLK", {"U1-1"}}},
                    "{\r\nCLK\r\nTRACK = 5\r\n}\r\n"));
    EXPECT_EQ(Document->Rules.GetCount(), 0);
}

TEST_F(MariskNetlist, AttributeValuesStartTwoCharactersAfterTheKey) {
    const QString block = QStringLiteral("TRACK = 12\r\nVIA\r\nLAYERTOP LAYER");
    // After TRACK the blank and the equals sign are skipped, which leaves " 12" with its leading
    // blank. VIA has nothing after it on its line and gives an empty value rather than running
    // into the next line. In "LAYERTOP LAYER" the two skipped characters are T and O.
    EXPECT_EQ(TReader_MariskNetlist::AttributeValue(block, QStringLiteral("TRACK")), QStringLiteral(" 12"));
    EXPECT_EQ(TReader_MariskNetlist::AttributeValue(block, QStringLiteral("VIA")), QString());
    EXPECT_EQ(TReader_MariskNetlist::AttributeValue(block, QStringLiteral("LAYER")),
              QStringLiteral("P LAYER"));
    // Keys of attributes are matched in their exact letter case, unlike the keys of a 2.0
    // component block.
    EXPECT_EQ(TReader_MariskNetlist::AttributeValue(block, QStringLiteral("track")), QString());
}

// Nodes the lenient read passes over are warnings with file and line; a net left without
// items is dropped; empty node lines are no nodes.
TEST_F(MariskNetlist, SkippedNodesAreWarningsWithFileAndLine) {
    // N1 holds one node of each faulty sort: an unknown component, no separator, an empty line and
    // no pin. N2 is sound but names its node twice.
    Read(MariskText(eMariskDialect_Plain, {{"U1", "DIP8", "555"}},
                    {{"N1", {"X9-1", "U1", "", "U1-"}}, {"N2", {"U1-2", "U1-2"}}}));
    EXPECT_EQ(testing_support::NetListText(*Document), QStringLiteral("U1-2"));
    ASSERT_EQ(Document->Nets.GetCount(), 1) << "N1 kept nothing";
    EXPECT_EQ(Net(0)->GetFullNetName(), QStringLiteral("N2"));
    EXPECT_EQ(Net(0)->AllNetItems.size(), 1u) << "a node twice in a net joins it once";
    const QStringList warnings = Warnings();
    ASSERT_EQ(warnings.size(), 3) << Env.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("\"X9-1\" of net \"N1\" names no component \"X9\"")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("(Board.NET line 8)"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("\"U1\" of net \"N1\" has no pin separator")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("line 9")));
    EXPECT_TRUE(warnings[2].contains(QStringLiteral("\"U1-\" of net \"N1\" names no pin")));
    EXPECT_TRUE(warnings[2].contains(QStringLiteral("line 11")));
    // Passing over nodes goes to the log alone; no dialog is shown for it.
    EXPECT_TRUE(Answers.Asked.empty());
}

// Designators are matched without regard to letter case and the last component wins, so node
// "U1-1" gives its pin to u1 and leaves the earlier U1 without one.
TEST_F(MariskNetlist, ALaterComponentOfADesignatorTakesOverItsNodes) {
    Read(MariskText(eMariskDialect_Plain, {{"U1", "DIP8", "555"}, {"u1", "SO8", "556"}}, {{"N", {"U1-1"}}}));
    ASSERT_EQ(Document->Parts.GetCount(), 2) << "both parts stay";
    ASSERT_TRUE(PartNamed("U1", "555") && PartNamed("u1", "556"));
    EXPECT_EQ(PartNamed("U1", "555")->Pins.GetCount(), 0);
    EXPECT_EQ(PartNamed("u1", "556")->Pins.GetCount(), 1);
}

TEST_F(MariskNetlist, AFileOfFewerThanTwoLinesIsNoNetlist) {
    // The last text shows that a line break at the end does not make a second line: a header alone
    // is still too short.
    for (const char* text : {"", "[", "MARISK NETLIST 2.0\n"}) {
        // Each read must raise exactly one dialog, so those of the case before are dropped first.
        Answers.Asked.clear();
        Read(QString::fromLatin1(text));
        ASSERT_EQ(Answers.Asked.size(), 1u) << text;
        EXPECT_EQ(Answers.Asked[0].Msg, QStringLiteral("Invalid Netlist File"));
        EXPECT_EQ(Document->Parts.GetCount(), 0);
        EXPECT_EQ(Document->Nets.GetCount(), 0);
    }
    // A file that cannot be read is an error too, never an empty success.
    Answers.Asked.clear();
    // The document is created by hand because Read would write the file first, and here it must
    // not exist.
    Document =
        CreateDocumentOfKind(eIdDocumentMariskNetlist, nullptr, Folder + QStringLiteral("/Missing.NET"));
    Document->ReadModel();
    ASSERT_EQ(Answers.Asked.size(), 1u);
    // The message has to name the file, which sets this error apart from the one for a file that
    // is too short.
    EXPECT_TRUE(Answers.Asked[0].Msg.contains(QStringLiteral("Missing.NET")));
}
