// What a sheet's harnesses and hierarchy give its ports and sheet entries: the colours of
// their harnesses, directions found through bus sections and through the symbols placing
// a sheet and placed on it, the bus names the sheet registers, and the documents a masked
// sheet symbol takes out of the compile.
#include <gtest/gtest.h>

#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/HarnessExpansion.h"
#include "atlasdesk/documents/tests/SchematicSheetFixture.h"

namespace reader_sch_test {

namespace {

// A harness connector of the type "Pair", its harness from (50, 20) to (150, 20) drawn in
// the colour; entry A on a wire from an input pin.
QStringList PairHarness(int Colour) {
    // The pin starts at x -100 and is 10 long, so it meets the wire's first vertex at (-90, 10);
    // the wire's other vertex, (0, 10), is where entry A sits. The harness starts on the
    // connector's attachment point (50, 20), which leaves (150, 20) as the free end. No port is in
    // the list: callers append their own there.
    return {
        R"({"kind": "harnessconnector", "type": "Pair", "at": [0, 0], "attachment": [50, 20],
                "entries": [{"text": "A", "at": [0, 10]}]})",
        R"({"kind": "component", "designator": "U1", "at": [-100, 10], "bounds": [-100, 10, -100, 10],
                "pins": [{"designator": "1", "at": [-100, 10], "length": 10, "orientation": 0, "electrical": 0}]})",
        R"({"kind": "wire", "vertices": [[-90, 10], [0, 10]]})",
        QStringLiteral(R"({"kind": "harness", "id": "H", "vertices": [[50, 20], [150, 20]], "color": %1})")
            .arg(Colour)};
}

// Keeps the order of the write-backs and drops those of other kinds, so a case compares the
// harness colours alone.
QStringList Colours(const QStringList& WriteBacks) {
    return WriteBacks.filter(QStringLiteral("harness colour"));
}

} // namespace

struct TColourCase {
    const char* Name;
    QStringList Objects;
    // The write-backs expected in full, as "harness colour", the object's id and the colour
    // number; an empty list means that no object may be given a colour.
    QStringList Colours;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type; without it a failing case would be printed as raw bytes.
inline void PrintTo(const TColourCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// SchematicReader is already a test fixture, so only the parameter interface is added to it;
// deriving from TestWithParam as well would bring in testing::Test a second time.
class HarnessColourCases : public SchematicReader, public testing::WithParamInterface<TColourCase> {};

// The second port starts at x 180 with a width of -30, so its far end is 180 - 30 = 150, the end
// of the harness. In the third case colours 255 and 65280 meet at (150, 20), and a single
// write-back with 255 is expected, not one for each harness. The wire of the last case has colour
// 7, which must not show up as a harness colour.
const TColourCase cHarnessColourCases[] = {
    {"a port at the end of a connector's harness",
     PairHarness(255)
         << R"({"kind": "port", "id": "P", "text": "P", "at": [150, 20], "width": 30, "style": 2})",
     {QStringLiteral("harness colour P 255")}},
    {"a port reaching the harness with its far end",
     PairHarness(4080)
         << R"({"kind": "port", "id": "P", "text": "P", "at": [180, 20], "width": -30, "style": 2})",
     {QStringLiteral("harness colour P 4080")}},
    {"a port where two harnesses meet takes the first one's colour only",
     PairHarness(255)
         << R"({"kind": "harness", "vertices": [[150, 20], [150, 90]], "color": 65280})"
         << R"({"kind": "port", "id": "P", "text": "P", "at": [150, 20], "width": 30, "style": 2})",
     {QStringLiteral("harness colour P 255")}},
    {"a typed sheet entry at the end of a free harness",
     {R"({"kind": "harness", "vertices": [[0, 20], [100, 20]], "color": 99})",
      Symbol(QStringLiteral("S"), QStringLiteral("Child.SchDoc"),
             QStringLiteral(R"({"text": "E", "id": "E", "at": [100, 20], "harnessType": "Pair"})"))},
     {QStringLiteral("harness colour E 99")}},
    {"a port on a wire has no harness colour",
     {R"({"kind": "wire", "vertices": [[0, 20], [100, 20]], "color": 7})",
      R"({"kind": "port", "id": "P", "text": "P", "at": [100, 20], "width": 30, "style": 2})"},
     {}},
};

// The definition of "Pair" is given its entry and moved into the project before the sheet is read,
// because the objects name that type and the read has to find it. After the move the local pointer
// is empty.
TEST_P(HarnessColourCases, PortsAndEntriesShowTheirHarnesssColour) {
    const TColourCase& c = GetParam();
    auto pair = std::make_unique<THarnessDefinition>(nullptr, QStringLiteral("Pair"));
    pair->Entries << QStringLiteral("A");
    Project->HarnessDefinitions().AddDefinition(std::move(pair));
    Read(Objects(c.Objects));
    // The comparison uses the filtered list, but a failure prints all write-backs, which shows
    // whether a colour was missing or went to another object.
    EXPECT_EQ(Colours(Editor->WriteBacks), c.Colours) << qPrintable(Editor->WriteBacks.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(SmallSheets, HarnessColourCases, testing::ValuesIn(cHarnessColourCases));

// ---- directions through bus sections

// Net items made by hand, each with an editor object of its own unless it shares one.
class HandNets : public testing::Test {
protected:
    // The document owns the item, and the plain pointer returned stays valid while more items are
    // added, since the vector moves only its unique pointers and not the items. Passing an editor
    // object makes the new item a further copy of the one that already carries it.
    TNetItem* Item(int32_t Kind, int32_t Electrical, bool Inferred, IInterface* Editor = nullptr) {
        auto made = std::make_unique<TNetItem>(&Document, Kind);
        made->Electrical = Electrical;
        made->Inferred = Inferred;
        // The mark is also kept in Editors, so each item made without an editor object gets one
        // that no other item shares by accident.
        if (!Editor) {
            Editors.emplace_back(new fake_editors::TFakeSchMark(22, QString()));
            Editor = static_cast<ISch_GraphicalObject*>(Editors.back().Get());
        }
        made->SCHObjectHandle = InterfacePtr<IInterface>(Editor);
        Document.OwnedNetItems.push_back(std::move(made));
        return Document.OwnedNetItems.back().get();
    }
    TNet* Net() {
        Nets.push_back(std::make_unique<TNet>(&Document));
        return Nets.back().get();
    }

    // Members are destroyed in reverse order: the nets go first, then the marks, and the document
    // with the items last, so no net outlives the items it lists.
    TSourceDocument Document{nullptr, QStringLiteral("/d/S.SchDoc")};
    std::vector<InterfacePtr<fake_editors::TFakeSchMark>> Editors;
    std::vector<std::unique_ptr<TNet>> Nets;
};

struct TSectionCase {
    const char* Name;
    std::vector<int32_t> Members; // the electrical type of the port's copy in each member; -1 none
    // The direction the section's own port must have after resolving; the copies in the members
    // are not checked.
    int32_t Resolved;
    // What ResolveBusNets must return; in the cases below it is false just where the port is left
    // passive.
    bool Result;
};

class BusSectionCases : public HandNets, public testing::WithParamInterface<TSectionCase> {};

// Input with input stays input, and input with output becomes I/O. With {-1, output} the first
// member holds no copy of the port and has no say, so output wins. With {passive, -1} nothing
// gives a direction, and the call answers false.
const TSectionCase cBusSectionCases[] = {
    {"members agreeing", {eElectricInput, eElectricInput}, eElectricInput, true},
    {"members differing give I/O", {eElectricInput, eElectricOutput}, eElectricIO, true},
    {"a member without the port leaves it to the others", {-1, eElectricOutput}, eElectricOutput, true},
    {"passive members leave it passive", {eElectricPassive, -1}, eElectricPassive, false},
};

inline void PrintTo(const TSectionCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// Builds one bus section with a member net for each number of the case and resolves the section
// alone; the members are reached through its SubWires and are not passed to the call.
TEST_P(BusSectionCases, AnInferredPortOfABusSectionTakesItsMembersDirection) {
    const TSectionCase& c = GetParam();
    TNet* section = Net();
    section->IsBusSection = true;
    // Nothing on the section itself gives the port a direction.
    TNetItem* port = Item(eIdPort, eElectricPassive, true);
    section->AddNetItem(port);
    for (int32_t electrical : c.Members) {
        TNet* member = Net();
        section->SubWires.Add(member);
        // The passive pin gives the member an item without giving it a direction, so what the
        // section's port learns can come from the port copies only.
        member->AddNetItem(Item(eIdPin, eElectricPassive, false));
        // The copy is tied to the section's port by the editor object they share. Neither item is
        // given an id here, so a match by name could not join them.
        if (electrical >= 0)
            member->AddNetItem(Item(eIdPort, electrical, false, port->SCHObjectHandle.Get()));
    }
    EXPECT_EQ(ResolveBusNets({section}), c.Result);
    EXPECT_EQ(port->Electrical, c.Resolved);
}

INSTANTIATE_TEST_SUITE_P(HandMade, BusSectionCases, testing::ValuesIn(cBusSectionCases));

TEST_F(HandNets, BusNetsResolvedOnTheirOwnNeedNoSections) {
    TNet* net = Net();
    net->AddNetItem(Item(eIdPin, eElectricOutput, false));
    // The entry starts as an output but is marked inferred, so its old value must not count. If it
    // did, the net would seem to have two outputs and the expected input could not come out.
    TNetItem* entry = Item(eIdSheetEntry, eElectricOutput, true);
    net->AddNetItem(entry);
    EXPECT_TRUE(ResolveBusNets({net}));
    EXPECT_EQ(entry->Electrical, eElectricInput) << "reset, then fed by the output pin";
}

// ---- directions across the hierarchy

// An FPGA project compiling its schematic sheets.
class TSheetsProject : public TProject {
public:
    TSheetsProject()
        : TProject(eIdProjectFPGA) {
        // Without this kind in the list the sheets below would not be among the project's compile
        // sources, and resolving them would answer false.
        FKinds.Add(QStringLiteral("SCH"));
    }
    const TStringList& GetCompileSourceKinds() override { return FKinds; }

private:
    TStringList FKinds;
};

class HierarchyDirections : public HandNets {
protected:
    // The fake client looks a document's kind up by the extension in capitals, so paths ending in
    // ".SchDoc" get the kind "SCH" that the project compiles.
    HierarchyDirections() { Env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH"); }
    TDocumentSCH& Sheet(const char* Name) {
        Sheets.push_back(
            std::make_unique<TDocumentSCH>(&Project, QStringLiteral("/d/") + QLatin1String(Name)));
        // The reference stays good when a later call makes the vector grow, because each sheet has
        // its own heap block; the tests hold the top sheet while they add the child.
        return *Sheets.back();
    }
    // A net of the sheet holding the items.
    static void NetOf(TDocumentSCH& Sheet, std::initializer_list<TNetItem*> Items) {
        auto net = std::make_unique<TNet>(&Sheet);
        for (TNetItem* item : Items)
            net->AddNetItem(item);
        // The net passes to the sheet here, unlike those made by Net(), which the fixture keeps.
        // Its items still belong to the fixture's document or to a sheet symbol.
        Sheet.Nets.Add(net.release());
    }
    static TNetItem* Named(TNetItem* Item, const char* Id) {
        Item->Id = QLatin1String(Id);
        return Item;
    }
    // A symbol on the parent placing the child.
    static TSheetSymbol& Place(TDocumentSCH& Parent, TDocumentSCH& Child) {
        // The link is made both ways: the symbol lists the child, and the child lists the symbol
        // as its parent. Directions travel both ways across it, up from a child's port and down
        // from a parent's entry, so leaving out either half would cut one of them.
        auto* symbol = new TSheetSymbol(&Parent, QStringLiteral("S"));
        Parent.SheetSymbols.Add(symbol);
        symbol->ChildSheets.Add(&Child);
        Child.ParentSheetSymbols.push_back(symbol);
        return *symbol;
    }
    static TNetItem* Entry(TSheetSymbol& Symbol, const char* Id, int32_t Electrical, bool Inferred) {
        auto made = std::make_unique<TNetItem>(Symbol.OwnerDocument, eIdSheetEntry);
        made->Id = QLatin1String(Id);
        made->Electrical = Electrical;
        made->Inferred = Inferred;
        // The symbol takes the entry over, and the pointer it gives back is what the tests put
        // into a net of the parent sheet.
        return Symbol.AddEntry(std::move(made));
    }

    // Declared ahead of the project and the sheets, so the environment is set up before they are
    // built and is still there while they are destroyed.
    testing_support::TModelTestEnvironment Env;
    TSheetsProject Project;
    std::vector<std::unique_ptr<TDocumentSCH>> Sheets;
};

TEST_F(HierarchyDirections, PortsAndEntriesLearnTheirDirectionsFromEachOther) {
    TDocumentSCH& top = Sheet("Top.SchDoc");
    TDocumentSCH& child = Sheet("Child.SchDoc");
    // The child's port A drives an input pin there; its port B has nothing to go by.
    TNetItem* portA = Named(Item(eIdPort, eElectricPassive, true), "A");
    TNetItem* portB = Named(Item(eIdPort, eElectricPassive, true), "b");
    // The input pin makes port A an input from within the child, and entry A above then copies it.
    // Port B is alone on its net and has to wait for the parent.
    NetOf(child, {portA, Item(eIdPin, eElectricInput, false)});
    NetOf(child, {portB});
    // On the top sheet entry A is open, entry B is an output.
    TSheetSymbol& symbol = Place(top, child);
    TNetItem* entryA = Entry(symbol, "A", eElectricPassive, true);
    // This entry is not inferred, so its output is given and can be handed down to port B.
    TNetItem* entryB = Entry(symbol, "B", eElectricOutput, false);
    NetOf(top, {entryA, Item(eIdPin, eElectricOutput, false)});
    NetOf(top, {entryB, Item(eIdPin, eElectricInput, false)});

    // A single call on the top sheet also resolves the child it places, which is why the child's
    // ports and its PortsResolved flag are checked without a call of their own.
    EXPECT_TRUE(ResolveDocumentDirections(&top));
    EXPECT_EQ(portA->Electrical, eElectricInput) << "from the child's own net";
    EXPECT_EQ(entryA->Electrical, eElectricInput) << "from the child's port";
    EXPECT_EQ(portB->Electrical, eElectricOutput) << "from the parent's entry, names blind to case";
    EXPECT_TRUE(top.PortsResolved);
    EXPECT_TRUE(child.PortsResolved);
    EXPECT_FALSE(ResolveDocumentDirections(&top)) << "resolved once";
    EXPECT_FALSE(ResolveDocumentDirections(&child));
}

TEST_F(HierarchyDirections, AChildLeftOpenIsResolvedAgainOnceItsParentIs) {
    TDocumentSCH& top = Sheet("Top.SchDoc");
    TDocumentSCH& child = Sheet("Child.SchDoc");
    // Nothing on the child says where its port goes; the parent's entry finds its way
    // from the top sheet's own net only after the child was looked at.
    TNetItem* port = Named(Item(eIdPort, eElectricPassive, true), "A");
    NetOf(child, {port});
    TNetItem* entry = Entry(Place(top, child), "A", eElectricPassive, true);
    // The output pin feeds the entry and makes it an input. The child's port was still open when
    // it was first looked at, so only another look at the child after this step can pass the input
    // down to it.
    NetOf(top, {entry, Item(eIdPin, eElectricOutput, false)});

    EXPECT_TRUE(ResolveDocumentDirections(&top));
    EXPECT_EQ(entry->Electrical, eElectricInput);
    EXPECT_EQ(port->Electrical, eElectricInput) << "the second pass takes the parent's entry";
    EXPECT_TRUE(child.PortsResolved);
}

TEST_F(HierarchyDirections, ASheetPlacingItselfEndsAndOnlyCompiledSchematicsAreProcessed) {
    TDocumentSCH& top = Sheet("Top.SchDoc");
    // Parent and child are the same sheet here, so following the symbol leads back to where it
    // began; the walk has to notice this and stop.
    NetOf(top, {Entry(Place(top, top), "A", eElectricPassive, true)});
    // True says that the sheet was processed, not that all was found: entry A has neither a pin
    // nor a port to learn from, so PortsResolved stays false.
    EXPECT_TRUE(ResolveDocumentDirections(&top));
    EXPECT_FALSE(top.PortsResolved);

    // A plain project, without the override that lists "SCH" as a compile source. It is declared
    // before the sheet that points to it, so it is destroyed after it.
    TProject board(eIdProjectBoardLevel);
    TDocumentSCH outside(&board, QStringLiteral("/d/Other.SchDoc"));
    EXPECT_FALSE(ResolveDocumentDirections(&outside)) << "not among the project's compile sources";
    EXPECT_FALSE(ResolveDocumentDirections(nullptr));
}

// ---- directions and names set by the read

class FPGASheets : public SchematicReader {
protected:
    FPGASheets()
        : SchematicReader(eIdProjectFPGA) {}
};

TEST_F(FPGASheets, TheReadResolvesTheSheetsOwnDirectionsAndSaysWhetherAllWereFound) {
    auto pair = std::make_unique<THarnessDefinition>(nullptr, QStringLiteral("Pair"));
    pair->Entries << QStringLiteral("A");
    Project->HarnessDefinitions().AddDefinition(std::move(pair));
    QStringList objects = PairHarness(0);
    objects << R"({"kind": "port", "id": "P", "text": "P", "at": [150, 20], "width": 30, "style": 2})";
    TDocumentSCH& resolved = Read(Objects(objects));
    // The port stands for the whole harness, so its net item is looked up by port and entry,
    // "P.A". The direction comes from the input pin of U1 by way of the wire, entry A and the
    // harness.
    TNetItem* copy = ItemOf(NetHolding(resolved, QStringLiteral("P.A")), QStringLiteral("P.A"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Electrical, eElectricInput);
    EXPECT_TRUE(resolved.PortsResolved);

    // A free harness's signal ends at the port alone: nothing tells its direction.
    TDocumentSCH& open = Read(Objects(
        {R"({"kind": "harness", "vertices": [[50, 20], [150, 20]]})",
         R"({"kind": "port", "text": "P", "at": [150, 20], "width": 30, "style": 2, "harnessType": "Pair"})"}));
    // The port names its harness type itself, so it still gets an item for entry A although the
    // sheet has no connector, but that item is alone in its net.
    EXPECT_EQ(NetsText(open), QStringLiteral(">P.A"));
    EXPECT_FALSE(open.PortsResolved);
}

TEST_F(SchematicReader, TheSheetRegistersTheBusNamesOfItsLabelsAndPorts) {
    TDocumentSCH& document =
        Read(Objects({R"({"kind": "bus", "vertices": [[0, 0], [200, 0]]})",
                      R"({"kind": "label", "text": "D[0..3]", "at": [50, 0]})",
                      R"({"kind": "port", "text": "ADDR[7..0]", "at": [200, 0], "width": 30, "style": 2})",
                      R"({"kind": "bus", "vertices": [[0, 100], [200, 100]]})",
                      R"({"kind": "label", "text": "X[A..B]", "at": [50, 100]})"}));
    // A sorted copy is compared, so the test does not depend on the order in which names are
    // registered. D and ADDR share the first bus; X sits on a bus of its own and is left out
    // because A..B is no range of numbers. The falling range 7..0 counts as well as the rising
    // one.
    QStringList prefixes = document.BusPrefixes;
    prefixes.sort();
    EXPECT_EQ(prefixes.join(u' '), QStringLiteral("ADDR D")) << "ranges of numbers only";
}

TEST_F(SchematicReader, AMaskedSheetSymbolMasksTheDocumentsItPlaces) {
    // Both documents are put into the project before the read, so the file names on the symbols
    // have something to be matched with.
    TSourceDocument* child = Project->GetOrAddLogicalDocument(QStringLiteral("/design/Child.SchDoc"));
    TSourceDocument* other = Project->GetOrAddLogicalDocument(QStringLiteral("/design/Other.SchDoc"));
    ASSERT_NE(child, nullptr);
    ASSERT_NE(other, nullptr);
    Read(Objects({R"({"kind": "mask", "bounds": [-50, -50, 300, 300]})",
                  Symbol(QStringLiteral("S"), QStringLiteral("child.schdoc")),
                  R"({"kind": "sheetsymbol", "text": "T", "file": "Other.SchDoc", "at": [1000, 1000],
                      "bounds": [900, 900, 1100, 1100]})"}));
    EXPECT_TRUE(Editor->WriteBacks.contains(QStringLiteral("masked sheetsymbol1")))
        << qPrintable(Editor->WriteBacks.join(u'\n'));
    // The symbol says "child.schdoc" while the project holds "Child.SchDoc". The second symbol, at
    // 900 to 1100, lies outside the mask, which ends at 300, so its document has to stay in the
    // compile.
    EXPECT_TRUE(child->Masked) << "file names compared blind to case";
    EXPECT_FALSE(other->Masked);
}

} // namespace reader_sch_test
