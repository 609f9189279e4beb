// The schematic reader on sheets of the fake editor described in JSON: which nets, items
// and parts each sheet gives, what the reader writes back into the editor's objects, and
// a long run of sheets through the one shared reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/documents/tests/SchematicSheetFixture.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"

namespace reader_sch_test {

// One row of the table: Objects are the JSON objects of a sheet and Nets the text NetsText must
// give for it. In that text | parts the nets and a space parts the items of one net, so "R1-1|R1-2
// R2-1|R2-2" is three nets, the middle one holding two pins. The marks >, $ and ! stand before
// ports, power objects and no-ERC marks.
struct TReaderCase {
    const char* Name;
    QStringList Objects;
    const char* Nets;
    // Expected count by violation kind. Kinds that are not listed go unchecked, so a row that must
    // prove the absence of a violation has to list its kind with 0; an empty map checks nets
    // alone.
    std::map<int32_t, int32_t> Violations;
};

// A failing case prints by its name.
inline void PrintTo(const TReaderCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// R1 pin 2's hot spot is (120, 0), R2 pin 1's (280, 0).
const QString cR1 = Resistor("R1", 100, 0);
// The inner pins leave a gap from x = 120 to x = 280, so a wire from [120, 0] to [280, 0] joins
// R1-2 and R2-1 while the outer pins R1-1 and R2-2 stay nets of their own. Many of the expected
// texts below build on these three nets.
const QString cR2 = Resistor("R2", 300, 0);

// The rows use cR1 and cR2 while they are being initialised, so those two must stay above the
// table. Positions carry the meaning of a row: the vertical port sits at y = 130 with width -30,
// so its far end is at 130 - 30 = 100, just where the wire ends. In the D[0..3] row the label on a
// wire gives the four element nets D0 to D3 and the ranged net itself, while the pin R1-2 joins
// none of them.
const TReaderCase cReaderCases[] = {
    {"a one-vertex wire and a zero-length segment make no line",
     {cR1, cR2, R"({"kind": "wire", "vertices": [[500, 500]]})",
      R"({"kind": "wire", "vertices": [[120, 0], [120, 0], [280, 0]]})"},
     "R1-1|R1-2 R2-1|R2-2",
     {{eError_UnconnectedWire, 0}}},
    {"a blank label makes nothing",
     {cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})",
      R"({"kind": "label", "text": "   ", "at": [200, 0]})"},
     "R1-1|R1-2 R2-1|R2-2",
     {}},
    {"labels of one name join two wires, blind to case",
     {cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [150, 0]]})",
      R"({"kind": "wire", "vertices": [[250, 0], [280, 0]]})",
      R"({"kind": "label", "text": "clk", "at": [140, 0]})",
      R"({"kind": "label", "text": "CLK", "at": [260, 0]})"},
     "CLK CLK R1-2 R2-1|R1-1|R2-2",
     {}},
    {"cross-sheet connectors of one name join their wires",
     {cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [150, 0]]})",
      R"({"kind": "wire", "vertices": [[250, 0], [280, 0]]})",
      R"({"kind": "crosssheet", "text": "x", "at": [150, 0]})",
      R"({"kind": "crosssheet", "text": "X", "at": [250, 0]})"},
     "R1-1|R1-2 R2-1 X X|R2-2",
     {}},
    {"a label whose name holds .. on a wire is a mismatched bus and wire",
     {cR1, R"({"kind": "wire", "vertices": [[120, 0], [200, 0]]})",
      R"({"kind": "label", "text": "D[0..3]", "at": [150, 0]})"},
     "D0|D1|D2|D3|D[0..3]|R1-1|R1-2",
     {{eError_MismatchedBusAndWire, 1}}},
    {"a vertical port reaches its wire at its far end",
     {cR1, R"({"kind": "wire", "vertices": [[120, 0], [120, 100]]})",
      R"({"kind": "port", "id": "P", "text": "OUT", "at": [120, 130], "width": -30, "style": 5})"},
     ">OUT R1-2|R1-1",
     {}},
    {"a junction joins crossing wires, a no-ERC mark joins its net",
     {cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})",
      R"({"kind": "wire", "vertices": [[200, -50], [200, 50]]})", R"({"kind": "junction", "at": [200, 0]})",
      R"({"kind": "noerc", "at": [200, 50]})"},
     "! R1-2 R2-1|R1-1|R2-2",
     {}},
    {"a harness port on the inferred line of a port on a wire is no harness item on a wire",
     {cR1, R"({"kind": "wire", "vertices": [[120, 0], [200, 0]]})",
      R"({"kind": "port", "text": "P", "at": [200, 0], "width": 40, "style": 2})",
      R"({"kind": "port", "text": "H", "at": [220, 0], "width": 0, "style": 2, "harnessType": "Bundle"})"},
     ">H|>P R1-2|R1-1",
     {{eError_HarnessItemOnWireNet, 0}}},
    {"a component of one hidden power pin is a power object",
     {cR1, R"({"kind": "wire", "vertices": [[120, 0], [200, 0]]})",
      R"({"kind": "component", "designator": "#PWR1", "at": [200, 0], "bounds": [200, 0, 200, 0],
         "pins": [{"designator": "VCC", "at": [200, 0], "electrical": 7, "hidden": true}]})"},
     "$VCC R1-2|R1-1",
     {}},
    {"two hidden power pins make a part whose pins join their hidden nets",
     {R"({"kind": "component", "designator": "U1", "at": [0, 0], "bounds": [0, 0, 0, 0], "pins": [
          {"designator": "7", "at": [0, 0], "electrical": 7, "hidden": true, "hiddenNet": "GND"},
          {"designator": "14", "at": [0, 10], "electrical": 7, "hidden": true, "hiddenNet": "VCC"}]})"},
     "$GND U1-7|$VCC U1-14",
     {{eError_AddingHiddenNet, 2}}},
    {"a port component's input pin is an output port keeping its case",
     {R"({"kind": "component", "designator": "X1", "at": [0, 0], "bounds": [0, 0, 0, 0],
         "parameters": {"portcomponent": ""},
         "pins": [{"designator": "dIn", "name": "p", "at": [0, 0], "electrical": 0}]})",
      R"({"kind": "wire", "vertices": [[0, 0], [50, 0]]})",
      R"({"kind": "label", "text": "N", "at": [25, 0]})"},
     ">dIn N",
     {}},
    {"the other part's pins connect nothing",
     {R"({"kind": "component", "designator": "U2", "at": [0, 0], "bounds": [0, 0, 0, 0], "parts": 2,
         "currentPart": 1, "pins": [
           {"designator": "1", "at": [0, 0], "part": 1},
           {"designator": "5", "at": [0, 0], "part": 2}]})"},
     "U2-1",
     {}},
};

// Joins the sheet fixture with the table row, so a parameterised test can use Read, Count and
// Project as the plain tests do.
class ReaderCases : public SchematicReader, public testing::WithParamInterface<TReaderCase> {};

// The levels are raised before the read, so they are in force while the reader reports. An
// expected count of 0 then speaks about the sheet and does not depend on the project's default
// level for that kind.
TEST_P(ReaderCases, NetsAndViolations) {
    const TReaderCase& c = GetParam();
    for (int32_t kind : {eError_UnconnectedWire, eError_MismatchedBusAndWire, eError_HarnessItemOnWireNet,
                         eError_AddingHiddenNet})
        Project->ErrorLevels[size_t(kind)] = eErrorLevelError;
    TDocumentSCH& document = Read(Objects(c.Objects));
    // The comparison is on the whole text, so an extra net or a stray item fails it as well as a
    // missing one. The expected texts list nets and items in character order, where > and $ come
    // before letters; a new row has to follow that order.
    EXPECT_EQ(NetsText(document), QLatin1String(c.Nets)) << c.Name;
    for (const auto& [kind, count] : c.Violations)
        EXPECT_EQ(Count(kind), count) << c.Name << ", violation kind " << kind;
    // Every item of a net names it.
    for (int32_t i = 0; i < document.Nets.GetCount(); ++i)
        for (TNetItem* item : static_cast<TNet*>(document.Nets.GetItem(i))->AllNetItems)
            EXPECT_EQ(item->OwnerNetLogical, document.Nets.GetItem(i)) << c.Name;
}

// GoogleTest allows just letters, digits and underscores in test names, and the row names are
// sentences, so the index makes the name: Case0, Case1 and so on. A row inserted in the middle
// renumbers those after it; the row's own name still shows through PrintTo.
INSTANTIATE_TEST_SUITE_P(SmallSheets, ReaderCases, testing::ValuesIn(cReaderCases),
                         [](const testing::TestParamInfo<TReaderCase>& Info) {
                             return "Case" + std::to_string(Info.index);
                         });

// Numbers are given per supply and blind to case: GNDBUS and gndbus become GND1 and GND2, and
// VCCBUS starts again at VCC1. The range written on the sheet does not show in the id, which reads
// [..] for all three.
TEST_F(SchematicReader, PowerBusesTakeNumberedLabelsThatRestartWithEachRead) {
    const QString sheet = Objects({R"({"kind": "power", "text": "GNDBUS[0..3]", "at": [0, 0]})",
                                   R"({"kind": "power", "text": "gndbus[1..2]", "at": [0, 100]})",
                                   R"({"kind": "power", "text": "VCCBUS[]", "at": [0, 200]})"});
    // Reading the same sheet twice checks the restart: a counter kept between reads would give
    // GND3 and VCC2 in the second round, and the lookups by id would find nothing.
    for (int round = 0; round < 2; ++round) {
        TDocumentSCH& document = Read(sheet);
        for (const char* id : {"GND1_BUS[..]", "GND2_BUS[..]", "VCC1_BUS[..]"}) {
            TNetItem* label = FindItem(document, eIdNetLabel, QLatin1String(id));
            ASSERT_NE(label, nullptr) << id << ", read " << round;
            ASSERT_NE(label->FindParameter(QStringLiteral("ConstantExpression")), nullptr);
            // The first three characters of the id are the supply, so GND2_BUS[..] must carry the
            // constant GND and VCC1_BUS[..] the constant VCC.
            EXPECT_EQ(label->FindParameter(QStringLiteral("ConstantExpression"))->Value.trimmed(),
                      QLatin1String(id).left(3));
        }
        // The labels replace the power objects; none of the three may remain beside its label.
        EXPECT_EQ(FindItem(document, eIdPowerObject), nullptr);
    }
}

// Sheet makes the document without reading it, which leaves ReadPartsOnly as the one read here.
// Its parts go into SecondaryParts, and the empty Parts, Nets and label lookup show that the
// ordinary model stays untouched.
TEST_F(SchematicReader, OnlyPartsAreReadWhenAskedForPartsOnly) {
    TDocumentSCH& document = Sheet(Objects({cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})",
                                            R"({"kind": "label", "text": "N", "at": [200, 0]})"}));
    document.ReadPartsOnly();
    EXPECT_EQ(document.SecondaryParts.GetCount(), 2);
    EXPECT_EQ(document.Parts.GetCount(), 0);
    EXPECT_EQ(document.Nets.GetCount(), 0);
    EXPECT_EQ(FindItem(document, eIdNetLabel), nullptr);
}

// The component stands at [40, 40] but its part must not: the location comes from the box. Both
// sums are odd so that the rounding shows: x is (-3 + 10) / 2 = 3.5, taken as 3, and y is (10 +
// 21) / 2 = 15.5, taken as 15.
TEST_F(SchematicReader, PartsTakeTheirFieldsAndTheCentreOfTheirBox) {
    TDocumentSCH& document = Read(Objects({QStringLiteral(
        R"({"kind": "component", "designator": "U7", "comment": "74HC00", "at": [40, 40],
            "bounds": [-3, 10, 10, 21], "designItemId": "NAND", "uniqueId": "ABCD",
            "parameters": {"Value": "x"}, "pins": [{"designator": "", "name": "Y", "at": [0, 0]}]})")}));
    ASSERT_EQ(document.Parts.GetCount(), 1);
    TPart& part = *PartAt(document, 0);
    EXPECT_EQ(part.LogicalDesignator, QStringLiteral("U7"));
    EXPECT_EQ(part.Comment, QStringLiteral("74HC00"));
    EXPECT_EQ(part.DesignItemID, QStringLiteral("NAND"));
    EXPECT_EQ(part.LocationX, 3) << "(-3 + 10) halved toward minus infinity";
    EXPECT_EQ(part.LocationY, 15);
    ASSERT_NE(part.FindParameter(QStringLiteral("Value")), nullptr);
    ASSERT_EQ(part.Pins.GetCount(), 1);
    EXPECT_EQ(static_cast<TNetItem*>(part.Pins.GetItem(0))->Id, QStringLiteral("Y"))
        << "a pin without a designator takes its name";
}

// Three components give two parts. U1 carries a project and a configuration through to its part,
// U2 names "*" and ends with an empty sub-project, and LOGO, whose componentKind is 2, is dropped.
// The parts are looked up by index, so the test also relies on them keeping the order of the
// sheet.
TEST_F(SchematicReader, AComponentNamingASubProjectGetsItsModelAndGraphicalOnesAreSkipped) {
    TDocumentSCH& document = Read(Objects(
        {QStringLiteral(
             R"({"kind": "component", "designator": "U1", "at": [0, 0], "subProject": "Child.PrjPcb",
            "configuration": "Board", "pins": []})"),
         QStringLiteral(
             R"({"kind": "component", "designator": "U2", "at": [0, 0], "subProject": "*", "pins": []})"),
         QStringLiteral(
             R"({"kind": "component", "designator": "LOGO", "at": [0, 0], "componentKind": 2, "pins": []})")}));
    ASSERT_EQ(document.Parts.GetCount(), 2) << "a graphical component makes no part";
    TPart& u1 = *PartAt(document, 0);
    EXPECT_EQ(u1.GetSubProject(), QStringLiteral("Child.PrjPcb"));
    EXPECT_EQ(u1.GetSubProjectConfiguration(), QStringLiteral("Board"));
    EXPECT_EQ(PartAt(document, 1)->GetSubProject(), QString()) << "\"*\" names none";
}

// The first component differs from the power-object row of the table above in showHiddenPins: with
// it set, the single hidden power pin no longer turns the component into a power object, and a
// part is made instead.
TEST_F(SchematicReader, ComponentsShowingHiddenPinsArePartsAndOtherPartsPinsStayInferred) {
    TDocumentSCH& document = Read(
        Objects({QStringLiteral(
                     R"({"kind": "component", "designator": "#PWR2", "at": [0, 0], "bounds": [0, 0, 0, 0],
            "showHiddenPins": true, "pins": [{"designator": "VCC", "at": [0, 0], "electrical": 7, "hidden": true}]})"),
                 QStringLiteral(
                     R"({"kind": "component", "designator": "U2", "at": [500, 0], "bounds": [500, 0, 500, 0],
            "parts": 2, "currentPart": 1, "pins": [{"designator": "1", "at": [500, 0], "part": 1},
            {"designator": "5", "at": [600, 0], "part": 2}]})")}));
    ASSERT_EQ(document.Parts.GetCount(), 2);
    EXPECT_EQ(FindItem(document, eIdPowerObject), nullptr);
    // The part is picked by its designator, so the test does not depend on the order of the two
    // parts.
    TPart* u2 = PartAt(document, 0)->LogicalDesignator == QLatin1String("U2") ? PartAt(document, 0)
                                                                              : PartAt(document, 1);
    // Pin 5 belongs to part 2 while part 1 is placed. It is kept in the part but marked Inferred
    // and given no net, which tells it from pin 1 of the placed part.
    TNetItem* other = PinOf(*u2, QStringLiteral("5"));
    ASSERT_NE(other, nullptr) << "the other part's pin stays in the part's lists";
    EXPECT_TRUE(other->Inferred);
    EXPECT_EQ(other->OwnerNetLogical, nullptr);
    EXPECT_FALSE(PinOf(*u2, QStringLiteral("1"))->Inferred);
}

// Three joiners with the same designator JB? cover three inputs: a range for one side and plain
// text for the other, ranges for both, and empty values. The parameter IndexA renames pin A and
// IndexB renames pin B.
TEST_F(SchematicReader, BusJoinersAreNumberedAndTakeTheirRanges) {
    // The two-string arg fills %1 and %2 in one step, and the following arg(X) then replaces the
    // lowest marker left, which is %3 in all its places. The box has no extent, so the centre of
    // the part equals X and can be used to find it again.
    const auto joiner = [](const char* IndexA, const char* IndexB, int X) {
        return QStringLiteral(
                   R"({"kind": "component", "designator": "JB?", "designItemId": "jb", "at": [%3, 0],
            "bounds": [%3, 0, %3, 0], "parameters": {"IndexA": "%1", "IndexB": "%2"}, "pins": [
              {"designator": "A[0..0]", "at": [%3, 0]}, {"designator": "B[0..0]", "at": [%3, 50]}]})")
            .arg(QLatin1String(IndexA), QLatin1String(IndexB))
            .arg(X);
    };
    TDocumentSCH& document = Read(
        Objects({joiner("[7..0]", "no range", 0), joiner("[3..1]", "[0..0]", 1000), joiner("", "", 2000)}));
    ASSERT_EQ(document.Parts.GetCount(), 3);
    QStringList designators;
    for (int32_t i = 0; i < 3; ++i)
        designators << PartAt(document, i)->LogicalDesignator;
    // Sorted because the test fixes which numbers are handed out, one to three without gaps, and
    // not which joiner gets which.
    designators.sort();
    EXPECT_EQ(designators.join(u' '), QStringLiteral("JB_C1 JB_C2 JB_C3"));
    TPart* first = nullptr;
    TPart* second = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        TPart* part = PartAt(document, i);
        if (part->LocationX == 0) first = part;
        if (part->LocationX == 1000) second = part;
    }
    // The designators were replaced by the reader, so the joiners are told apart by location: 0 is
    // the one with a range for A alone, 1000 the one with ranges for both sides.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(PinOf(*second, QStringLiteral("A[3..1]")), nullptr);
    EXPECT_NE(PinOf(*second, QStringLiteral("B[0..0]")), nullptr);
    // The range [7..0] replaces the [0..0] of the drawn pin, and the name and the number of the
    // pin change together with its id.
    TNetItem* a = PinOf(*first, QStringLiteral("A[7..0]"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->PinName, QStringLiteral("A[7..0]"));
    EXPECT_EQ(a->PinNumber, QStringLiteral("A[7..0]"));
    EXPECT_NE(a->FindParameter(QStringLiteral("IndexA")), nullptr);
    TNetItem* b = PinOf(*first, QStringLiteral("B[0..0]"));
    ASSERT_NE(b, nullptr) << "a value without both numbers leaves the pin";
    EXPECT_NE(b->FindParameter(QStringLiteral("IndexB")), nullptr) << "but still copies the parameter";
}

// The sheet mixes objects inside and outside one mask with connected and unconnected ports. The
// checks read the record the fake editor keeps of what was written to its objects, not the model
// of the document.
TEST_F(SchematicReader, WhatTheReadWritesBackIntoTheSheet) {
    Read(Objects(
        {cR1, cR2,
         // Two segments: the second lies inside the mask.
         R"({"kind": "wire", "id": "W", "vertices": [[120, 0], [200, 0], [200, 50], [200, 300]]})",
         R"({"kind": "wire", "id": "X", "vertices": [[200, 0], [280, 0]]})",
         R"({"kind": "mask", "bounds": [150, 20, 400, 500]})",
         R"({"kind": "label", "id": "Hidden", "text": "Q", "at": [250, 100], "bounds": [245, 95, 255, 105]})",
         R"({"kind": "junction", "at": [200, 0]})", R"({"kind": "junction", "at": [120, 0]})",
         R"({"kind": "port", "id": "P", "text": "P", "at": [280, 0], "width": 30, "style": 2})",
         R"({"kind": "port", "id": "Q", "text": "Q", "at": [900, 900], "width": 30, "style": 2})"}));
    const QStringList& record = Editor->WriteBacks;
    EXPECT_TRUE(record.contains(QStringLiteral("masked Hidden")));
    // Segments count from 1. Segment 3 runs from (200, 50) to (200, 300), wholly inside the mask
    // of 150 to 400 by 20 to 500; segment 2 starts at y = 0, outside it, and must not be written
    // back. Comparing with a list of one entry proves both.
    EXPECT_EQ(record.filter(QStringLiteral("masked W")), QStringList{QStringLiteral("masked W segment 3")});
    // P sits at (280, 0), the end of wire X, and is written as connected. Q at (900, 900) touches
    // nothing, and its 0 is written as well: an unconnected port is told so and not passed over.
    EXPECT_TRUE(record.contains(QStringLiteral("connected P 1"))) << record.join(u'\n').toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("connected Q 0")));
    // List equality minds the order, so the junctions must be written back in the order in which
    // the sheet holds them.
    EXPECT_EQ(
        record.filter(QStringLiteral("manual junction")),
        QStringList({QStringLiteral("manual junction 200,0"), QStringLiteral("manual junction 120,0")}));
    // The connection points the wire analyser reported are the editor's now.
    EXPECT_NE(Editor->WireConnections->GetConnectionAt(sch::TLocation{200, 0}), nullptr);
    EXPECT_GE(Editor->WireConnections->Resets, 1);
}

// The directive at (200, 0) and the label IN at (210, 0) lie on the same wire, so they share a
// net. NetClass moves from the directive to that net, and the parameter with the empty value gives
// the one violation.
TEST_F(SchematicReader, DirectivesHandTheirParametersToTheirNetAndBlanketsGatherWhatTheyCover) {
    Project->ErrorLevels[size_t(eError_NetParameterInvalidValue)] = eErrorLevelError;
    TDocumentSCH& document = Read(Objects(
        {cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})",
         R"({"kind": "parameterset", "at": [200, 0], "parameters": {"NetClass": "Fast", "Empty": ""}})",
         R"({"kind": "blanket", "bounds": [150, -50, 250, 50]})",
         R"({"kind": "label", "text": "IN", "at": [210, 0]})",
         R"({"kind": "wire", "vertices": [[160, 20], [240, 20]]})"}));
    EXPECT_EQ(Count(eError_NetParameterInvalidValue), 1);
    // The label serves to find the net: its owner is the net the directive's parameters have to
    // reach.
    TNet* net = FindItem(document, eIdNetLabel, QStringLiteral("IN"))->OwnerNetLogical;
    ASSERT_NE(net, nullptr);
    ASSERT_NE(net->FindParameter(QStringLiteral("NetClass")), nullptr);
    EXPECT_EQ(net->FindParameter(QStringLiteral("NetClass"))->Value, QStringLiteral("Fast"));
    TNetItem* directive = FindItem(document, eIdDirective);
    ASSERT_NE(directive, nullptr);
    EXPECT_EQ(directive->OwnerNetLogical, net);
    // The parameters are moved and not copied. Were they left on the directive as well, the net
    // and the directive would both carry NetClass.
    EXPECT_EQ(directive->ParameterCount(), 0) << "its parameters are the net's now";
    ASSERT_EQ(document.Blankets.GetCount(), 1);
    auto* blanket = static_cast<TSpatialBlanket*>(document.Blankets.GetItem(0));
    // The blanket spans x from 150 to 250. The wire from 160 to 240 fits inside; the one from 120
    // to 280 sticks out at both ends and does not count as a covered line, though items placed on
    // it can lie inside.
    EXPECT_EQ(blanket->WireLines.GetCount(), 1) << "only the wire wholly inside";
    EXPECT_EQ(blanket->WireItems.GetCount(), 1);
}

// The same kind of label is put on a harness and on a wire. The first gets its harness flag
// written as 1; for the second no write at all may be recorded, not even a 0.
TEST_F(SchematicReader, HarnessFlagsFollowTheItemsLevel) {
    Read(Objects({R"({"kind": "harness", "vertices": [[0, 0], [100, 0]]})",
                  R"({"kind": "label", "id": "OnHarness", "text": "H", "at": [50, 0]})",
                  R"({"kind": "wire", "vertices": [[0, 100], [100, 100]]})",
                  R"({"kind": "label", "id": "OnWire", "text": "W", "at": [50, 100]})"}));
    EXPECT_TRUE(Editor->WriteBacks.contains(QStringLiteral("harness OnHarness 1")))
        << Editor->WriteBacks.join(u'\n').toStdString();
    EXPECT_FALSE(Editor->WriteBacks.filter(QStringLiteral("OnWire")).size() > 0)
        << "a wire-level item not flagged stays as it is";
}

// Runs the steps of a full compile one by one in their order, with the harness definitions loaded
// before the read and saved and checked after it, and the compile last. The port of width 0 sits
// on R1-2 and so shows up in the joined net.
TEST_F(SchematicReader, TheSheetCompilesAloneThroughTheDocumentsSteps) {
    TDocumentSCH& document = Sheet(Objects(
        {cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})",
         R"({"kind": "port", "text": "IO", "at": [120, 0], "width": 0, "style": 2, "io": "bidirectional"})"}));
    document.ClearModel();
    document.LoadHarnessDefinitions();
    document.ReadModel();
    document.SaveHarnessDefinitions();
    document.CheckHarnessDefinitions();
    document.CompileModel();
    EXPECT_EQ(document.Ports.GetCount(), 1);
    EXPECT_EQ(NetsText(document), QStringLiteral(">IO R1-2 R2-1|R1-1|R2-2"));
    // A second read replaces the first.
    document.ClearModel();
    document.ReadModel();
    // R1-1, the joined net and R2-2 make three. Nets left over from the first read would raise the
    // count, so this shows that ClearModel followed by ReadModel starts afresh.
    EXPECT_EQ(document.Nets.GetCount(), 3);
}

TEST_F(SchematicReader, TheSheetsUnitSystemSetsTheConnectionTolerance) {
    // The tolerance is the process's: the next sheet sets its own, other tests expect none.
    struct TRestore {
        // Done in a destructor so that the shared tolerance is put back on an early exit too;
        // otherwise the tests that run later in this process would join points that lie apart.
        ~TRestore() { SetSpatialToleranceIndex(0); }
    } restore;
    for (const char* units : {"imperial", "metric"}) {
        // The whole sheet is written out here because the unit system stands beside the objects.
        // Both arguments go in with one arg call, so the JSON of cR1 is not searched for place
        // markers. The wire starts at x = 10120, which is 10000 past R1-2 at 120.
        TDocumentSCH& document = Read(QStringLiteral(R"({"unitSystem": "%1", "objects": [%2,
            {"kind": "wire", "vertices": [[10120, 0], [90000, 0]]}]})")
                                          .arg(QLatin1String(units), cR1));
        // Within the metric tolerance a pin 10000 from the wire's end reaches it, and the
        // resistor's two pins 40 apart touch.
        EXPECT_EQ(NetsText(document),
                  units[0] == 'm' ? QStringLiteral("R1-1 R1-2") : QStringLiteral("-|R1-1|R1-2"))
            << units;
    }
}

// Joins the first-column texts of the direct children. A null node gives an empty text like a node
// without children, so an expected empty text does not tell the two apart.
QString ChildCaptions(TdxTreeListNode* Node) {
    QStringList captions;
    for (int row = 0; Node && row < Node->rowCount(); ++row)
        captions << Node->child(row)->text();
    return captions.join(u'|');
}

// ReadModel leaves the shared reader reset, with nothing in it to show. The test therefore
// attaches the document and reads through the reader itself, and fills the trees while the result
// is still there.
TEST_F(SchematicReader, TheReadersTreeShowsItsPartsAndEachAnalysersNets) {
    TDocumentSCH& document =
        Sheet(Objects({cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})"}));
    TReaderSCH& reader = TReaderSCH::Shared();
    // Resets the shared reader however the test ends, so that it does not go on pointing at a
    // document that is about to be destroyed.
    struct TReset {
        ~TReset() { TReaderSCH::Shared().Reset(); }
    } reset;
    reader.AttachDocument(&document);
    reader.ReadDocument(false);
    TXPTreeList tree;
    tree.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    reader.AddToTree(&tree, nullptr);
    QStringList top;
    for (int i = 0; i < tree.TopCount(); ++i)
        top << tree.TopNodes(i)->text();
    EXPECT_EQ(top.join(u'|'), QStringLiteral("Parts|Wire|Bus"));
    EXPECT_EQ(ChildCaptions(tree.TopNodes(1)), QStringLiteral("Graphical Nets"));
    // One row for each net of the wire analyser: R1-1, the joined pair and R2-2.
    EXPECT_EQ(tree.TopNodes(1)->child(0)->rowCount(), 3);
    EXPECT_EQ(ChildCaptions(tree.TopNodes(2)), QString()) << "an analyser without nets has no groups";
    TXPTreeList rows;
    rows.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    rows.CreateColumn(QStringLiteral("Value"), QStringLiteral("Value"));
    // The analyser adds its rows before the reader does, and the expected text follows that order:
    // two net counts first, then the parts and the sheet symbols.
    reader.WireAnalyser.AddPropertiesToTree(&rows);
    reader.AddPropertiesToTree(&rows);
    QStringList pairs;
    // The node stands for the first column. The value lies in column 1 of the same top-level row
    // and has to be fetched through the model.
    for (int i = 0; i < rows.TopCount(); ++i)
        pairs << rows.TopNodes(i)->text() + u'=' + rows.Model()->item(i, 1)->text();
    EXPECT_EQ(pairs.join(u' '), QStringLiteral("Graphical Net Count=3 Hidden Net Count=0 Part Count=2 "
                                               "Sheet Symbol Count=0"));
}

// Records the status-bar texts, by pane.
class TStatusBar : public TInterfacedObject<IGUIManagerStub> {
public:
    // Pane and text go into one string, so a test can check both with a single comparison: text
    // for pane 3 is recorded as "3 ..." followed by what was shown.
    void StatusBar_SetState(int32_t Index, const QString& S) override {
        Texts << QString::number(Index) + u' ' + S;
    }
    QStringList Texts;
};

// The client's pointer is cleared before the check, so a failure does not leave the recorder
// installed. The local pointer keeps the recorder alive for reading its texts. The comparison with
// a list of one also rules out further texts during the read.
TEST_F(SchematicReader, TheStatusBarNamesTheSheetBeingCompiled) {
    InterfacePtr<TStatusBar> statusBar(new TStatusBar);
    Env.Client->GUIManager = InterfacePtr<IGUIManager>(statusBar.Get());
    Read(Objects({cR1}));
    Env.Client->GUIManager = nullptr;
    EXPECT_EQ(statusBar->Texts, QStringList{QStringLiteral("3 Compiling Main.SchDoc...")});
}

// The object id is what makes this document a bus drawing, so it is set before the read.
// HasSignalModel already holds at that point, before anything is compiled, while the signal
// manager is looked for after CompileModel.
TEST_F(SchematicReader, BusDrawingsCompileToSignalsLikeSheets) {
    TDocumentSCH& document =
        Sheet(Objects({cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})"}),
              QStringLiteral("Bus.SchDoc"));
    document.ObjectId = eIdDocumentCorvane;
    EXPECT_TRUE(document.HasSignalModel());
    document.ReadModel();
    document.CompileModel();
    EXPECT_TRUE(document.HasSignalManager()) << "the compile built the signal model";
}

// Expected are the three nets of the joined resistors and one for the lone wire at y = 500, four
// in all, although that wire has no item on it. Afterwards the document must hold no handle to the
// editor's sheet, and a path without a sheet gives 0 and no exception.
TEST_F(SchematicReader, SpatialAnalysisCountsTheWireNets) {
    TDocumentSCH& document = Sheet(Objects({cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})",
                                            R"({"kind": "wire", "vertices": [[0, 500], [50, 500]]})"}));
    EXPECT_EQ(document.SpatialAnalysis(), 4);
    EXPECT_EQ(document.SCHObjectHandle, nullptr);
    TDocumentSCH missing(Project.get(), QStringLiteral("/design/Missing.SchDoc"));
    EXPECT_EQ(missing.SpatialAnalysis(), 0);
}

// The two causes are kept apart: the missing sheet is read while the editor is still served, and
// the editor is then taken away for a sheet that does exist. In both cases the read returns
// quietly with an empty model.
TEST_F(SchematicReader, WithoutTheEditorOrTheSheetNothingIsRead) {
    TDocumentSCH missing(Project.get(), QStringLiteral("/design/Missing.SchDoc"));
    missing.ReadModel();
    EXPECT_EQ(missing.Nets.GetCount(), 0);
    EXPECT_EQ(missing.Parts.GetCount(), 0);
    Env.Client->Serve(QStringLiteral("SCH"), nullptr);
    TDocumentSCH& sheet = Sheet(Objects({cR1}));
    sheet.ReadModel();
    EXPECT_EQ(sheet.Parts.GetCount(), 0) << "no editor, no read";
}

// Fails when asked to show the connection points, after the nets were built.
class TFailingConnections : public fake_editors::TFakeSchConnections {
public:
    // Throwing at this late step means the reader already holds parts and nets, which is what
    // makes the clean-up afterwards worth checking.
    void ResetAllConnections() override { throw Exception(QStringLiteral("The editor failed")); }
};

// The exception must reach the caller of ReadModel and still leave the shared reader detached and
// the document empty. A working connection object is then put in and the same document read again,
// which shows that nothing of the failed read stays behind in either.
TEST_F(SchematicReader, AnEditorFailurePassesOnAndLeavesNothingHalfRead) {
    TDocumentSCH& document =
        Sheet(Objects({cR1, cR2, R"({"kind": "wire", "vertices": [[120, 0], [280, 0]]})"}));
    Editor->WireConnections = InterfacePtr<fake_editors::TFakeSchConnections>(new TFailingConnections);
    EXPECT_THROW(document.ReadModel(), Exception);
    EXPECT_EQ(TReaderSCH::Shared().Document, nullptr);
    EXPECT_EQ(document.Parts.GetCount(), 0) << "the parts went with the reader's reset";
    EXPECT_EQ(document.Nets.GetCount(), 0);
    // The reader serves the next sheet as ever.
    Editor->WireConnections =
        InterfacePtr<fake_editors::TFakeSchConnections>(new fake_editors::TFakeSchConnections);
    document.ClearModel();
    document.ReadModel();
    EXPECT_EQ(NetsText(document), QStringLiteral("R1-1|R1-2 R2-1|R2-2"));
}

// Checks that the shared reader carries nothing from one sheet to the next: the sheets grow by one
// resistor each time, so nets or parts left from an earlier sheet would upset the exact counts.
// Here the sheets come from files on disk.
TEST_F(SchematicReader, FiftySheetFilesInARowThroughTheSharedReader) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    fake_editors::InstallSheetFiles(*Env.Sch);
    for (int32_t i = 0; i < 50; ++i) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("S%1.SchDoc").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sheet i: a chain of i + 2 resistors, and one lone wire.
        QStringList objects;
        // Resistor k stands at x = 200k with its pins 20 to either side. The wire before it runs
        // from 200(k - 1) + 20 to 200k - 20, so for k = 1 from 20 to 180, the second pin of R1 to
        // the first of R2. The first resistor has no wire before it.
        for (int32_t k = 0; k < i + 2; ++k) {
            // The pointer from qPrintable is valid until the end of this statement, so Resistor
            // has to be called within it.
            objects << Resistor(qPrintable(QStringLiteral("R%1").arg(k + 1)), 200 * k, 0);
            if (k > 0)
                objects << QStringLiteral(R"({"kind": "wire", "vertices": [[%1, 0], [%2, 0]]})")
                               .arg(200 * (k - 1) + 20)
                               .arg(200 * k - 20);
        }
        objects << QStringLiteral(R"({"kind": "wire", "vertices": [[0, 900], [10, 900]]})");
        file.write(Objects(objects).toUtf8());
        // Closing writes out what is still buffered; the read that follows must find the complete
        // file.
        file.close();
        auto document = std::make_unique<TDocumentSCH>(Project.get(), path);
        document->ReadModel();
        // i + 1 joined pairs, the two open ends, the lone wire.
        EXPECT_EQ(document->Nets.GetCount(), i + 4) << "sheet " << i;
        // For sheet 0 the counts are 2 parts and 4 nets: one joined pair, two open ends and the
        // lone wire. Sheet 49 has 51 parts and 53 nets.
        EXPECT_EQ(document->Parts.GetCount(), i + 2);
        EXPECT_EQ(TReaderSCH::Shared().Document, nullptr) << "reset after each read";
        // Every other document goes at once, the rest with the fixture.
        if (i % 2) Documents.push_back(std::move(document));
    }
}

// Writes each symbol as designator:channel index:unique id, as in CH2:2:2U. The symbols keep the
// order of the document and are not sorted, so the expected texts also fix the order of the
// channels.
QString SymbolsText(const TSourceDocument& Document) {
    QStringList symbols;
    for (int32_t i = 0; i < Document.SheetSymbols.GetCount(); ++i) {
        auto* symbol = static_cast<TSheetSymbol*>(Document.SheetSymbols.GetItem(i));
        symbols << QStringLiteral("%1:%2:%3")
                       .arg(symbol->LogicalDesignator)
                       .arg(symbol->ChannelIndex)
                       .arg(symbol->UniqueId);
    }
    return symbols.join(u' ');
}

struct TRepeatCase {
    const char* Designator;
    const char* Symbols;
    // How many items the project structure must hold after the read. It is listed apart from the
    // symbols because the two differ: a symbol can be read and yet add no item.
    int32_t StructureItems;
};

inline void PrintTo(const TRepeatCase& Case, std::ostream* Stream) {
    *Stream << Case.Designator;
}

// Takes the sheet fixture together with one row of the repeat table.
class RepeatCases : public SchematicReader, public testing::WithParamInterface<TRepeatCase> {};

// The unique id U gets the channel index in front. With Repeat(CH, 2, 3) the first symbol, CH2,
// has index 1 and CH3 has index 3. The backward range 3 to 2 leaves one symbol, CH3, and no
// structure item. A start of 0 or an end of 5000 is not expanded: the symbol keeps its whole text
// as designator, index 0 and the plain id.
const TRepeatCase cRepeatCases[] = {
    {"Repeat(CH, 1, 3)", "CH1:1:1U CH2:2:2U CH3:3:3U", 3},
    {" rePEAT ( CH , 1 ,3 ) ", "CH1:1:1U CH2:2:2U CH3:3:3U", 3},
    {"Repeat(CH, 2, 3)", "CH2:1:1U CH3:3:3U", 2},
    {"Repeat(CH, 3, 2)", "CH3:1:1U", 0},
    {"Repeat(CH, 0, 3)", "Repeat(CH, 0, 3):0:U", 0},
    {"Repeat(CH, 1, 5000)", "Repeat(CH, 1, 5000):0:U", 0},
    {"Plain", "Plain:0:U", 1},
};

TEST_P(RepeatCases, ChannelsOfARepeatedSymbol) {
    const TRepeatCase& c = GetParam();
    TDocumentSCH& document = Read(Objects({Symbol(QLatin1String(c.Designator))}));
    EXPECT_EQ(SymbolsText(document), QLatin1String(c.Symbols));
    // Every structure item keeps the designator as drawn, with the blanks at its ends trimmed but
    // those inside and the letter case left alone. The channels of one repeated symbol thus share
    // one SchDesignator.
    EXPECT_EQ(Project->ProjectStructure().GetCount(), c.StructureItems);
    for (int32_t i = 0; i < Project->ProjectStructure().GetCount(); ++i)
        EXPECT_EQ(Project->ProjectStructure().GetItem(i)->GetParameter(QStringLiteral("SchDesignator")),
                  QString(QLatin1String(c.Designator)).trimmed());
}

INSTANTIATE_TEST_SUITE_P(SmallSheets, RepeatCases, testing::ValuesIn(cRepeatCases));

// The entry Repeat(D) stands for one signal per channel, so the single drawn wire D becomes the
// nets D1, D2 and D3, each with the entry of its channel. CLK is a plain entry, and the entries of
// all three channels meet on one net.
TEST_F(SchematicReader, ARepeatedEntryGivesEachChannelACopyOfItsNet) {
    // The raw string needs its own delimiter j, because the text Repeat(D) followed by a quote
    // would end a plain raw string.
    TDocumentSCH& document =
        Read(Objects({Symbol(QStringLiteral("Repeat(CH,1,3)"), QStringLiteral("Child.SchDoc"),
                             QString::fromUtf8(R"j({"text": "Repeat(D)", "at": [100, 120], "io": "output"},
                                   {"text": "CLK", "at": [100, 150], "io": "input"})j")),
                      R"({"kind": "wire", "vertices": [[100, 120], [200, 120]]})",
                      R"({"kind": "label", "text": "D", "at": [150, 120]})",
                      R"({"kind": "wire", "vertices": [[100, 150], [200, 150]]})",
                      R"({"kind": "label", "text": "CLK", "at": [150, 150]})"}));
    EXPECT_EQ(NetsText(document), QStringLiteral("CH1.CLK CH2.CLK CH3.CLK CLK|CH1.D D1|CH2.D D2|CH3.D D3"));
    auto* second = static_cast<TSheetSymbol*>(document.SheetSymbols.GetItem(1));
    ASSERT_EQ(second->GetSheetEntryCount(), 2);
    // The entries of a copied symbol must point at the copy. Pointing at the symbol they were
    // copied from, all the channels would claim the same parent.
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(second->Entry(i)->SheetSymbol, second);
    EXPECT_EQ(second->ReaderValue, 1) << "a repeated copy";
    EXPECT_EQ(second->ChannelPrefix, QStringLiteral("CH"));
}

TEST_F(SchematicReader, SheetSymbolsTakeTheirFilesEntitiesAndEntriesCase) {
    // Tells the client which document kind the extension VHD has. The first symbol refers to such
    // a file, the second to a schematic sheet.
    Env.Client->DocumentKinds.insert(QStringLiteral("VHD"), QStringLiteral("VHDL"));
    TDocumentSCH& document = Read(
        Objects({Symbol(QStringLiteral("Code"), QStringLiteral("Child.vhd"),
                        QString::fromUtf8(R"({"text": "clk", "at": [100, 120], "io": "input"})"),
                        QString::fromUtf8(R"(, "parameters": {"VHDLEntity": "top_e"})")),
                 Symbol(QStringLiteral("Sheet"), QStringLiteral("Sub/Child.SchDoc"),
                        QString::fromUtf8(R"({"text": "clk", "at": [100, 120], "io": "bidirectional"})"))}));
    ASSERT_EQ(document.SheetSymbols.GetCount(), 2);
    auto* code = static_cast<TSheetSymbol*>(document.SheetSymbols.GetItem(0));
    auto* sheet = static_cast<TSheetSymbol*>(document.SheetSymbols.GetItem(1));
    // The entity comes from the VHDLEntity parameter where the symbol has one. The other symbol
    // has none and takes the file name without folder and extension, so Sub/Child.SchDoc gives
    // Child.
    EXPECT_EQ(code->EntityName, QStringLiteral("top_e"));
    EXPECT_EQ(code->Entry(0)->Id, QStringLiteral("clk"));
    EXPECT_EQ(code->Entry(0)->Electrical, eElectricInput);
    EXPECT_EQ(code->Entry(0)->ParentId, QStringLiteral("Child.vhd"));
    EXPECT_EQ(sheet->EntityName, QStringLiteral("Child"));
    // Both entries are drawn as clk. The one leading to a schematic becomes upper case, while the
    // one leading to the VHDL file keeps the case it was written in.
    EXPECT_EQ(sheet->Entry(0)->Id, QStringLiteral("CLK"));
    EXPECT_EQ(sheet->Entry(0)->Electrical, eElectricIO);
    ASSERT_EQ(Project->ProjectStructure().GetCount(), 2);
    // The first structure item belongs to the first symbol. It ties the sheet it is drawn on,
    // Main.SchDoc, to the file it names, Child.vhd.
    const TProjectStructureItem* item = Project->ProjectStructure().GetItem(0);
    EXPECT_EQ(item->GetKind(), QStringLiteral("SheetSymbol"));
    EXPECT_EQ(item->GetParameter(QStringLiteral("SourceDocument")), QStringLiteral("Main.SchDoc"));
    EXPECT_EQ(item->GetParameter(QStringLiteral("Designator")), QStringLiteral("Code"));
    EXPECT_EQ(item->GetParameter(QStringLiteral("FileName")), QStringLiteral("Child.vhd"));
    EXPECT_EQ(item->GetParameter(QStringLiteral("SymbolType")), QStringLiteral("Normal"));
}

// The mask covers 90 to 110 by 110 to 130. E1 with its box of 95 to 105 by 115 to 125 lies inside,
// and E2 at y = 150 outside. The symbol itself is still read, with E2 as its one entry, and the
// masking of E1 is written back to the editor.
TEST_F(SchematicReader, AMaskedSheetEntryIsFlaggedAndLeftOut) {
    TDocumentSCH& document = Read(
        Objects({R"({"kind": "mask", "bounds": [90, 110, 110, 130]})",
                 Symbol(QStringLiteral("S"), QStringLiteral("Child.SchDoc"),
                        QString::fromUtf8(
                            R"({"id": "E1", "text": "A", "at": [100, 120], "bounds": [95, 115, 105, 125]},
                                  {"id": "E2", "text": "B", "at": [100, 150]})"))}));
    ASSERT_EQ(document.SheetSymbols.GetCount(), 1);
    auto* symbol = static_cast<TSheetSymbol*>(document.SheetSymbols.GetItem(0));
    ASSERT_EQ(symbol->GetSheetEntryCount(), 1);
    EXPECT_EQ(symbol->Entry(0)->Id, QStringLiteral("B"));
    EXPECT_TRUE(Editor->WriteBacks.contains(QStringLiteral("masked E1")));
}

// Two connectors in one string, ready to go in as one element of an object list. The first has a
// type name the reader reports. In the second the entry ID sits at (50, 20), the very point where
// the harness attaches.
const char* const cHarnessConnectors = R"(
    {"kind": "harnessconnector", "type": "Bad.Type", "at": [0, 500], "attachment": [0, 520]},
    {"kind": "harnessconnector", "type": "USB", "at": [0, 0], "attachment": [50, 20],
     "entries": [{"text": "DP", "at": [0, 10]}, {"text": "DM", "at": [0, 20], "harnessType": "Diff"},
                 {"text": "ID", "at": [50, 20]}]})";

// ScrapCompiling is set before the read because the read is what builds the definitions; the test
// after this one reads the same connectors without it and finds no definition.
TEST_F(SchematicReader, HarnessConnectorsWithTheirEntriesAndDefinitions) {
    TDocumentSCH& document = Sheet(Objects({QLatin1String(cHarnessConnectors)}));
    document.ScrapCompiling = true;
    document.ReadModel();
    ASSERT_EQ(document.HarnessConnectors.GetCount(), 2) << "a bad type still reads";
    THarnessDefinition* usb = document.HarnessDefinitions().FindDefinition(QStringLiteral("USB"));
    ASSERT_NE(usb, nullptr);
    // The entry where the harness attaches takes the connector's type.
    EXPECT_EQ(usb->Entries.join(u' '), QStringLiteral("{DM:Diff} DP {ID:USB}"));
    std::vector<THarnessConnectorInstance*> instances;
    document.GetHarnessInstancesOfType(instances, QStringLiteral("USB"));
    ASSERT_EQ(instances.size(), 1u);
    // The connector's own entry has no name, and the braces in its parent id mark a harness type.
    // Code that walks the drawn entries has to begin after index 0.
    EXPECT_EQ(instances[0]->Entry(0)->Id, QString()) << "the connector's own entry first";
    EXPECT_EQ(instances[0]->Entry(0)->ParentId, QStringLiteral("{USB}"));
}

// The connectors are still read when the sheet is compiled as part of a project; what is left out
// is the definition made from them. The bad type name costs a report but not the connector.
TEST_F(SchematicReader, HarnessDefinitionsAreBuiltOnlyWhenTheSheetCompilesAloneAndBadTypesReported) {
    TDocumentSCH& document = Read(Objects({QLatin1String(cHarnessConnectors)}));
    EXPECT_EQ(document.HarnessDefinitions().FindDefinition(QStringLiteral("USB")), nullptr);
    EXPECT_EQ(document.HarnessConnectors.GetCount(), 2);
    EXPECT_EQ(Count(eError_HarnessConnectorNameSyntax), 1) << "the bad type, reported";
}

// The pins reach the entries A and B of the connector, and the harness leads from its attachment
// at (50, 20) to the port at (150, 20). The port P is thereby replaced by P.A and P.B, one in the
// net of each pin, which is why no net holds a plain >P.
TEST_F(SchematicReader, AHarnessFromAConnectorToAPortGivesThePortOnePerSignalWithItsDirection) {
    TDocumentSCH& document = Read(Objects(
        {R"({"kind": "harnessconnector", "type": "Pair", "at": [0, 0], "attachment": [50, 20],
             "entries": [{"text": "A", "at": [0, 10]}, {"text": "B", "at": [0, 20]}]})",
         DrivingPin("U1", -100, 10, eElectricInput), R"({"kind": "wire", "vertices": [[-90, 10], [0, 10]]})",
         DrivingPin("U2", -100, 20, eElectricOutput), R"({"kind": "wire", "vertices": [[-90, 20], [0, 20]]})",
         R"({"kind": "harness", "vertices": [[50, 20], [150, 20]]})",
         R"({"kind": "port", "id": "P", "text": "P", "at": [150, 20], "width": 30, "style": 2})"}));
    EXPECT_EQ(NetsText(document), QStringLiteral(">P.A U1-1|>P.B U2-1"));
    TNet* a = NetHolding(document, QStringLiteral("P.A"));
    ASSERT_NE(a, nullptr);
    // The port is drawn without a direction. Each of its signals takes one from the single pin in
    // its net: input for U1 and output for U2. Inferred marks them as made by the reader and not
    // drawn.
    EXPECT_EQ(ItemOf(a, QStringLiteral("P.A"))->Electrical, eElectricInput);
    EXPECT_TRUE(ItemOf(a, QStringLiteral("P.A"))->Inferred);
    EXPECT_EQ(ItemOf(NetHolding(document, QStringLiteral("P.B")), QStringLiteral("P.B"))->Electrical,
              eElectricOutput);
    EXPECT_TRUE(std::any_of(a->Lines.begin(), a->Lines.end(), [](const TSpatialLine* Line) {
        return Line->InferredFromHarness;
    })) << "the harness's lines copied into the signal's net";
    ASSERT_EQ(document.HarnessNets.GetCount(), 1) << "the harness net itself, expanded";
    QStringList removed;
    for (int32_t n = 0; n < document.Nets.GetCount(); ++n)
        for (const TNetItem* entry : static_cast<TNet*>(document.Nets.GetItem(n))->RemovedHarnessEntries)
            removed << entry->ParentId + u'/' + entry->Id;
    // The type is in upper case within the parent id, {PAIR}, while the type written back to the
    // port keeps the spelling Pair of the sheet.
    EXPECT_EQ(removed.join(u' '), QStringLiteral("{PAIR}/A {PAIR}/B"))
        << "the connector's entries, taken out of their nets";
    EXPECT_TRUE(Editor->WriteBacks.contains(QStringLiteral("harness type P Pair")));
}

// A row for a harness that has a port but no connector, so its signals can come from nowhere but
// the definitions given to the project.
struct THarnessCase {
    const char* Name;
    QStringList Definitions; // "Type=entry,entry"
    // The harness type given to the port; an empty text stands for a port without one.
    const char* PortType;
    const char* Nets;
    std::map<int32_t, int32_t> Violations;
};

inline void PrintTo(const THarnessCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// Runs the harness rows on the same sheet fixture as the other tests.
class FreeHarnessCases : public SchematicReader, public testing::WithParamInterface<THarnessCase> {};

// A name before the braces goes into the path and a bare {B} adds none: CTRL.{T2} gives P.CTRL.RD,
// and B's signal Y gives P.Y. In the longer cycle C is reached both through B and from A directly,
// so P.Z is made twice and the two ports share one net. Expansion stops where A would come round
// again, with one report for the whole cycle.
const THarnessCase cFreeHarnessCases[] = {
    {"signals and a nested harness, one of the definition's own type skipped",
     {QStringLiteral("Bus=D0,D1,CTRL.{T2},{Bus}"), QStringLiteral("T2=RD,WR")},
     "Bus",
     ">P.CTRL.RD|>P.CTRL.WR|>P.D0|>P.D1",
     {}},
    {"definitions naming each other stop at the first repeat",
     {QStringLiteral("A=X,{B}"), QStringLiteral("B=Y,{A}")},
     "A",
     ">P.X|>P.Y",
     {{eError_HarnessDefinitionConflict, 1}}},
    {"a longer cycle is reported once",
     {QStringLiteral("A=X,{B},{C}"), QStringLiteral("B=Y,{C}"), QStringLiteral("C=Z,{A}")},
     "A",
     ">P.X|>P.Y|>P.Z >P.Z",
     {{eError_HarnessDefinitionConflict, 1}}},
    {"a ranged signal makes a bus net",
     {QStringLiteral("Wide=D[0..1]")},
     "Wide",
     ">P.D0|>P.D1|>P.D[0..1]",
     {}},
    {"an unknown type is reported and the harness stays a net of its own",
     {},
     "None",
     ">P",
     {{eError_UnknownHarnessDefinitionName, 1}}},
    {"a harness without a type is reported once", {}, "", ">P", {{eError_HarnessNetMissingHarnessType, 1}}},
};

TEST_P(FreeHarnessCases, ExpandedByTheProjectsDefinitions) {
    const THarnessCase& c = GetParam();
    // Splits "Type=entry,entry" at the first equals sign and then at the commas. The definitions
    // must be in the project before the read, since that is when the harness is expanded.
    for (const QString& line : c.Definitions) {
        const QString type = line.section(u'=', 0, 0);
        auto definition = std::make_unique<THarnessDefinition>(nullptr, type);
        for (const QString& entry : line.section(u'=', 1).split(u','))
            definition->Entries << entry;
        Project->HarnessDefinitions().AddDefinition(std::move(definition));
    }
    TDocumentSCH& document = Read(Objects(
        {R"({"kind": "harness", "vertices": [[50, 20], [150, 20]]})",
         QStringLiteral(
             R"({"kind": "port", "text": "P", "at": [150, 20], "width": 30, "style": 2, "harnessType": "%1"})")
             .arg(QLatin1String(c.PortType))}));
    EXPECT_EQ(NetsText(document), QLatin1String(c.Nets));
    for (const auto& [kind, count] : c.Violations)
        EXPECT_EQ(Count(kind), count) << "kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(SmallSheets, FreeHarnessCases, testing::ValuesIn(cFreeHarnessCases));

// Calls ResolveNets on nets built by hand. Inferred items are the candidates whose direction is
// wanted, and the others supply the evidence. The flag makes candidates lose the direction they
// have before the search.
TEST(HarnessDirections, ResolveNetsFindsADirectionOnlyWhereTheOthersGiveOne) {
    TSourceDocument document(nullptr, QStringLiteral("/d/S.SchDoc"));
    // The document owns the items and the nets get plain pointers. Each item is held by its own
    // unique_ptr, so its address stays good as more are added.
    const auto item = [&](int32_t Kind, int32_t Electrical, bool Inferred) {
        auto made = std::make_unique<TNetItem>(&document, Kind);
        made->Electrical = Electrical;
        made->Inferred = Inferred;
        document.OwnedNetItems.push_back(std::move(made));
        return document.OwnedNetItems.back().get();
    };
    TNet one(&document), two(&document), none(&document);
    one.AddNetItem(item(eIdPin, eElectricInput, false));
    TNetItem* port = item(eIdPort, eElectricPassive, true);
    one.AddNetItem(port);
    EXPECT_TRUE(ResolveNets({&one}, false));
    EXPECT_EQ(port->Electrical, eElectricInput) << "one candidate before inputs only";
    two.AddNetItem(item(eIdPin, eElectricInput, false));
    two.AddNetItem(item(eIdPort, eElectricPassive, true));
    two.AddNetItem(item(eIdPort, eElectricPassive, true));
    EXPECT_FALSE(ResolveNets({&two}, false)) << "two candidates before inputs only";
    // The candidate is an output on entry. With the flag set it is first put back to passive, and
    // as no other item gives a direction the call returns false and leaves it passive.
    none.AddNetItem(item(eIdSheetEntry, eElectricOutput, true));
    EXPECT_FALSE(ResolveNets({&none}, true)) << "a reset candidate with nothing else";
    EXPECT_EQ(none.AllNetItems.front()->Electrical, eElectricPassive);
}
// One bus drawing and what its links must give. Pins lists the components as "name: pins", parted
// by |; a name with nothing after the colon is a component that got no pins.
struct TBusLinkCase {
    const char* Name;
    QStringList Objects;
    const char* Pins;
    std::map<int32_t, int32_t> Violations;
};

inline void PrintTo(const TBusLinkCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// Gives each bus row the fixture, whose ReadBusDrawing reads the objects as a bus drawing.
class BusLinkCases : public SchematicReader, public testing::WithParamInterface<TBusLinkCase> {};

// The fourth field of a port text is its address width: 24 gives ADR_O[23..0], and 1 gives ADR_O
// without a range. Interconnects and arbiters here have 0 and take the width from the other end;
// the arbiter takes 16 from the memory, so its processor side reads s0_ADR_I[15..0] while the CPU
// keeps [7..0]. On an interconnect the letter turns round, s2 giving pins named m2_. A width
// mismatch leaves both ends without pins, whereas the forbidden link of two masters is still
// wired.
const TBusLinkCase cBusLinkCases[] = {
    {"a processor's master on an interconnect's slave numbered 2",
     {BusComponent("CPU", 0, "m0 1 0 24 0 sio"), BusComponent("BUS", 2, "s2 2 2 0 0 -"),
      BusLink("BUS.s2", "CPU.m0")},
     "BUS: m2_ACK_O m2_ADR_I[23..0] m2_CYC_I m2_DAT_I[31..0] m2_DAT_O[31..0] m2_SEL_I[3..0] m2_STB_I m2_WE_I|"
     "CPU: ACK_I ADR_O[23..0] CYC_O DAT_I[31..0] DAT_O[31..0] SEL_O[3..0] STB_O WE_O",
     {{eError_CorvaneLinkForbidden, 0}}},
    {"a slave without output data or select lines, on an interconnect's master",
     {BusComponent("BUS", 2, "m1 1 1 0 0 -"), BusComponent("PER", 3, "s0 2 0 8 0 i"),
      BusLink("PER.s0", "BUS.m1")},
     "BUS: s1_ACK_I s1_ADR_O[7..0] s1_CYC_O s1_DAT_I[31..0] s1_DAT_O[31..0] s1_SEL_O[3..0] s1_STB_O s1_WE_O|"
     "PER: ACK_O ADR_I[7..0] CYC_I DAT_I[31..0] STB_I WE_I",
     {}},
    {"8 data bits and a 1-bit address",
     {BusComponent("CPU", 0, "m0 1 0 1 2 sio"), BusComponent("MEM", 4, "s0 2 0 1 2 sio"),
      BusLink("MEM.s0", "CPU.m0")},
     "CPU: ACK_I ADR_O CYC_O DAT_I[7..0] DAT_O[7..0] SEL_O[3..0] STB_O WE_O|"
     "MEM: ACK_O ADR_I CYC_I DAT_I[7..0] DAT_O[7..0] SEL_I[3..0] STB_I WE_I",
     {}},
    {"two masters linked are forbidden and still wired",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("DMA", 0, "m0 1 0 8 0 sio"),
      BusLink("CPU.m0", "DMA.m0")},
     "CPU: ACK_I ADR_O[7..0] CYC_O DAT_I[31..0] DAT_O[31..0] SEL_O[3..0] STB_O WE_O|"
     "DMA: ACK_O ADR_I[7..0] CYC_I DAT_I[31..0] DAT_O[31..0] SEL_I[3..0] STB_I WE_I",
     {{eError_CorvaneLinkForbidden, 1}}},
    {"an arbiter between a processor and a wider memory",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("ARB", 1, "s0 2 0 0 0 -; m1 1 1 0 0 -"),
      BusComponent("MEM", 4, "s0 2 0 16 0 sio"), BusLink("ARB.s0", "CPU.m0"), BusLink("MEM.s0", "ARB.m1")},
     "ARB: m1_ACK_I m1_ADR_O[15..0] m1_CYC_O m1_DAT_I[31..0] m1_DAT_O[31..0] m1_SEL_O[3..0] m1_STB_O m1_WE_O "
     "s0_ACK_O s0_ADR_I[15..0] s0_CYC_I s0_DAT_I[31..0] s0_DAT_O[31..0] s0_SEL_I[3..0] s0_STB_I s0_WE_I|"
     "CPU: ACK_I ADR_O[7..0] CYC_O DAT_I[31..0] DAT_O[31..0] SEL_O[3..0] STB_O WE_O|"
     "MEM: ACK_O ADR_I[15..0] CYC_I DAT_I[31..0] DAT_O[31..0] SEL_I[3..0] STB_I WE_I",
     {{eError_CorvaneLinkForbidden, 0}}},
    {"a terminator takes the flags of the end it closes",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("TRM", 6, "s0 2 0 8 0 -"),
      BusLink("TRM.s0", "CPU.m0")},
     "CPU: ACK_I ADR_O[7..0] CYC_O DAT_I[31..0] DAT_O[31..0] SEL_O[3..0] STB_O WE_O|"
     "TRM: ACK_O ADR_I[7..0] CYC_I DAT_I[31..0] DAT_O[31..0] SEL_I[3..0] STB_I WE_I",
     {}},
    {"a connector of another address width is a mismatch",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("CON", 5, "s0 2 0 4 0 -"),
      BusLink("CON.s0", "CPU.m0")},
     "CON: |CPU: ",
     {{eError_CorvaneLinkMismatchingPorts, 1}}},
    {"a memory wider than its processor is a mismatch and not wired",
     {BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("MEM", 4, "s0 2 0 16 0 sio"),
      BusLink("MEM.s0", "CPU.m0")},
     "CPU: |MEM: ",
     {{eError_CorvaneLinkMismatchingPorts, 1}}},
};

TEST_P(BusLinkCases, EachLinkGivesBothSidesTheirBusSignals) {
    const TBusLinkCase& c = GetParam();
    TDocumentSCH& document = ReadBusDrawing(c.Objects);
    EXPECT_EQ(PinsText(document), QLatin1String(c.Pins));
    for (const auto& [kind, count] : c.Violations)
        EXPECT_EQ(Count(kind), count) << "kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(SmallSheets, BusLinkCases, testing::ValuesIn(cBusLinkCases));

// The nets are named after both ends of the link, as in BUS_M1_S0_PER, with the signal added. The
// name appears twice in a net because each end has a label of its own, and it is these equal
// labels that join the two pins.
TEST_F(SchematicReader, LinkedBusPinsMeetOnNetsOfTheLinksNameAndMissingDataGoesToGround) {
    TDocumentSCH& document =
        ReadBusDrawing({BusComponent("BUS", 2, "m1 1 1 0 0 -"), BusComponent("PER", 3, "s0 2 0 8 0 i"),
                        BusLink("PER.s0", "BUS.m1")});
    const QString nets = NetsText(document);
    EXPECT_TRUE(nets.split(u'|').contains(
        QStringLiteral("BUS-s1_STB_O BUS_M1_S0_PER_STB BUS_M1_S0_PER_STB PER-STB_I")))
        << qPrintable(nets);
    // PER has no DAT_O pin, so the net holds the pin of BUS, the two labels and the ground bus
    // GND1_BUS over the same range, 31 to 0.
    EXPECT_TRUE(nets.split(u'|').contains(QStringLiteral(
        "BUS-s1_DAT_I[31..0] BUS_M1_S0_PER_DATOI[31..0] BUS_M1_S0_PER_DATOI[31..0] GND1_BUS[31..0]")))
        << "the slave gives no data: the master's input is tied to ground";
    EXPECT_TRUE(nets.split(u'|').contains(
        QStringLiteral("BUS-S1_ADR_O7 BUS_M1_S0_PER_ADR7 BUS_M1_S0_PER_ADR7 PER-ADR_I7")))
        << "ranged signals split into their elements";
}

// The arbiter takes 16 address bits from the memory, but the processor drives 8. Bits 15 to 8 of
// the link between CPU and ARB have no driver there, so just that part of the range is joined to
// GND1_BUS.
TEST_F(SchematicReader, AnArbitersWiderAddressTiesTheProcessorsUpperBitsToGround) {
    TDocumentSCH& document = ReadBusDrawing({BusComponent("CPU", 0, "m0 1 0 8 0 sio"),
                                             BusComponent("ARB", 1, "s0 2 0 0 0 -; m1 1 1 0 0 -"),
                                             BusComponent("MEM", 4, "s0 2 0 16 0 sio"),
                                             BusLink("ARB.s0", "CPU.m0"), BusLink("MEM.s0", "ARB.m1")});
    const QStringList nets = NetsText(document).split(u'|');
    EXPECT_TRUE(nets.contains(QStringLiteral("CPU_M0_S0_ARB_ADR[15..8] GND1_BUS[15..8]")))
        << qPrintable(nets.join(u'|'));
}

// P1 and P2 name no clock net and fall back on the default of the open bus document, while P3 asks
// for FAST. All three share the default reset. A net holds one label per pin but a single port,
// however many components meet on it.
TEST_F(SchematicReader, ResetAndClockPinsMeetOnTheirNetsWithOnePortEach) {
    // The default net names are read from the open server document, so it has to be registered
    // with the client before the drawing is read. The client's list takes over ownership of the
    // raw pointer.
    auto* open = new fake_editors::TFakeBusServerDocument(QStringLiteral("/design/Bus.BusDoc"),
                                                          QStringLiteral("CORVANE"));
    open->DefaultReset = QStringLiteral("RST");
    open->DefaultClock = QStringLiteral("CLK");
    Env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(open));
    // Each pin at a point of its own below the sheet, as the editor places them.
    const auto component = [](const char* Designator, const char* ClockNet, int Y) {
        QString component = BusComponent(Designator, 3, "s0 2 0 8 0 sio");
        // Cuts off the closing brace of the component's JSON so that the reset and clock pins can
        // be added as further members; the appended text closes the object again.
        component.chop(1);
        const QString net =
            *ClockNet ? QStringLiteral(R"(, "parameters": {"Net": "%1"})").arg(QLatin1String(ClockNet))
                      : QString();
        return component + QStringLiteral(R"(, "resetPins": [{"designator": "RST_I", "at": [0, %1]}],
            "clockPins": [{"designator": "CLK_I", "at": [0, %2]%3}]})")
                               .arg(Y)
                               .arg(Y - 100000)
                               .arg(net);
    };
    // The components are 200000 apart and each clock pin is 100000 below its reset pin, so no two
    // pins share a point. Pins that touched would be joined by position and hide a fault in the
    // joining by name.
    TDocumentSCH& document = ReadBusDrawing(
        {component("P1", "", -9000000), component("P2", "", -9200000), component("P3", "FAST", -9400000)});
    const QStringList nets = NetsText(document).split(u'|');
    EXPECT_TRUE(nets.contains(QStringLiteral(">CLK CLK CLK P1-CLK_I P2-CLK_I")))
        << qPrintable(nets.join(u'|'));
    EXPECT_TRUE(nets.contains(QStringLiteral(">RST P1-RST_I P2-RST_I P3-RST_I RST RST RST")))
        << qPrintable(nets.join(u'|'));
    EXPECT_TRUE(nets.contains(QStringLiteral(">FAST FAST P3-CLK_I"))) << qPrintable(nets.join(u'|'));
}

// The link is given as MEM.s0 to CPU.m0, yet the text names the master first. With exactly one
// violation in the manager, index 0 must be this one.
TEST_F(SchematicReader, ALinkReportNamesBothPorts) {
    ReadBusDrawing({BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("MEM", 4, "s0 2 0 16 0 sio"),
                    BusLink("MEM.s0", "CPU.m0")});
    ASSERT_EQ(Project->ViolationManager()->GetCount(), 1);
    EXPECT_EQ(Project->ViolationManager()->GetViolation(0)->GetDetailString(),
              QStringLiteral("Address/data width of CPU.m0 doesn't match address/data width of MEM.s0"));
}

// The link concerns two interconnects, and a report made once from each side would count 2.
TEST_F(SchematicReader, TwoInterconnectsLinkedToEachOtherAreReportedOnce) {
    ReadBusDrawing({BusComponent("BUS1", 2, "m0 1 0 8 0 sio"), BusComponent("BUS2", 2, "s0 2 0 8 0 sio"),
                    BusLink("BUS2.s0", "BUS1.m0")});
    EXPECT_EQ(Count(eError_CorvaneCascadedInterconnects), 1);
}

// The objects are a valid pair that would be wired in a bus drawing. Read through the ordinary
// Read they give neither parts nor nets, so the kind of the document decides and not the objects
// on it.
TEST_F(SchematicReader, BusComponentsOfADocumentOfAnotherKindAreNotWired) {
    TDocumentSCH& document =
        Read(Objects({BusComponent("CPU", 0, "m0 1 0 8 0 sio"), BusComponent("MEM", 4, "s0 2 0 8 0 sio"),
                      BusLink("MEM.s0", "CPU.m0")}));
    EXPECT_EQ(document.Parts.GetCount(), 0);
    EXPECT_EQ(document.Nets.GetCount(), 0);
}
} // namespace reader_sch_test
