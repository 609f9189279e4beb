// The interfaces of parts, components, models, sheet symbols, nets, buses and net items.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace {

// The Raw_ methods return a signed result code. The tests cast it to uint32_t before comparing,
// because this value has its top bit set and does not fit a positive int32_t.
constexpr uint32_t cFailure = 0x8000FFFFu;

// The interfaces read through to the model object. The test keeps changing the part and the
// component after asking for their interfaces, and an id or designator is looked up when it is
// asked for.
TEST(ModelAdapters, UniqueIdsOfAPartAndAComponent) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = design.SubPart(sheet, QStringLiteral("U1"), 1, 1);
    part.SymbolReference = QStringLiteral("NAND2");
    part.DesignItemID = QStringLiteral("74HC00");
    InterfacePtr<IPart> ipart = ModelObjectInterface<IPart>(&part);
    ASSERT_TRUE(ipart);
    // At this point the test has set neither UniqueIdPath nor UniqueIdName on the part, and this
    // fixed text is the answer expected in that state.
    EXPECT_EQ(ipart->DM_UniqueId(), QStringLiteral("$$$"));
    // ModelObjectInterface answers an empty pointer when the object cannot serve the requested
    // type, so callers test the result instead of catching an error.
    EXPECT_FALSE(ModelObjectInterface<IComponent>(&part)) << "a part is no component";
    EXPECT_TRUE(ipart->DM_AssignedDesignator().isEmpty());
    EXPECT_TRUE(ipart->DM_CalculatedDesignator().isEmpty());
    EXPECT_EQ(ipart->DM_PhysicalDesignator(), QStringLiteral("U1"));
    EXPECT_EQ(ipart->DM_LibraryReference(), QStringLiteral("NAND2"));
    EXPECT_EQ(ModelObjectInterface<IPartProperties>(&part)->DM_DesignItemID(), QStringLiteral("74HC00"));

    part.UniqueIdPath = QStringLiteral("\\SHEET1");
    part.UniqueIdName = QStringLiteral("PARTA");
    TPart& second = design.SubPart(sheet, QStringLiteral("U1"), 2, 2);
    // The component's id joins two sources: the path comes from a sub-part and the last piece from
    // the component. With part.UniqueIdPath "\SHEET1" and component.UniqueIdName "COMP" the answer
    // is "\SHEET1\COMP". The sub-part's own name "PARTA" does not appear in it.
    TFullComponent& component = design.Component(sheet, {&part, &second});
    component.UniqueIdName = QStringLiteral("COMP");
    InterfacePtr<IComponent> icomponent = ModelObjectInterface<IComponent>(&component);
    ASSERT_TRUE(icomponent);
    EXPECT_EQ(icomponent->DM_UniqueId(), QStringLiteral("\\SHEET1\\COMP"));
    // A component also answers IPart, though a part does not answer IComponent. A caller holding
    // an IPart may therefore have a whole component behind it and get the component's id.
    InterfacePtr<IPart> asPart = ModelObjectInterface<IPart>(&component);
    EXPECT_EQ(asPart->DM_UniqueId(), QStringLiteral("\\SHEET1\\COMP")) << "through IPart as well";
    EXPECT_EQ(icomponent->DM_UniqueIdName(), QStringLiteral("COMP"));
    EXPECT_EQ(icomponent->DM_SubPartCount(), 2);
    // List indexes start at zero, so index 1 is the sub-part added second, whose part id is 2.
    EXPECT_EQ(icomponent->DM_SubParts(1)->DM_PartID(), 2);
    // One call on the component reaches its sub-parts: both get the assigned designator and a
    // designator record, and both stay unlocked.
    icomponent->DM_IncrementallyUpdatePhysicalDesignators(1, 0, QStringLiteral("U7"));
    for (TPart* sub : {&part, &second}) {
        EXPECT_EQ(sub->AssignedDesignator, QStringLiteral("U7"));
        EXPECT_TRUE(sub->HasDesignatorRecord);
        EXPECT_FALSE(sub->DesignatorLocked);
    }
    IPart* out = nullptr;
    // With two sub-parts the valid indexes are 0 and 1. The Raw_ form is used because it hands
    // back the result code, which can then be compared.
    EXPECT_EQ(static_cast<uint32_t>(icomponent->Raw_DM_SubParts(5, &out)), cFailure)
        << "outside a filled list";
    EXPECT_EQ(ipart->Raw_DM_AddConfigurationParameters(), S_OK) << "no sub-project: nothing to add";
}

// The wire's text "D5 U1-3 U2-4" names the label and the two pins that were placed on the sheet
// just before, so the net ends up with three items.
TEST(ModelAdapters, NetsAndTheirItems) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    // The label D5 is this prefix followed by a number. The test sets the prefix before Analyse
    // and later expects the net to count as a bus element.
    sheet.BusPrefixes << QStringLiteral("D");
    design.Item(sheet, eIdNetLabel, QStringLiteral("D5"));
    design.Pin(sheet, QStringLiteral("U1-3"), eElectricOutput);
    design.Pin(sheet, QStringLiteral("U2-4"), eElectricInput);
    TNet& net = design.Wire(sheet, QStringLiteral("D5 U1-3 U2-4"));
    net.NetIndex_Flat = 12;
    // Analyse runs once the items are in place and before the first question about names or counts
    // is asked.
    net.Analyse();
    InterfacePtr<INet> inet = ModelObjectInterface<INet>(&net);
    ASSERT_TRUE(inet);
    // A single label names this net, so the plain, the calculated and the full name agree.
    for (const QString& name : {inet->DM_NetName(), inet->DM_CalculatedNetName(), inet->DM_FullNetName()})
        EXPECT_EQ(name, QStringLiteral("D5"));
    EXPECT_EQ(inet->DM_AutoNumber(), 12);
    EXPECT_EQ(inet->DM_NetNumber(), QStringLiteral("12"));
    // The three items split into two pins and one label: the pin count is 2, the non-pin count 1,
    // and of the pins just U1-3 is an output.
    EXPECT_EQ(inet->DM_PinCount(), 2);
    EXPECT_EQ(inet->DM_Pins(1)->DM_FullPinName(), QStringLiteral("U2-4"));
    EXPECT_EQ(inet->DM_CountOfElectricalType(eElectricOutput), 1);
    EXPECT_EQ(inet->DM_CountOfNonPinItems(), 1);
    EXPECT_EQ(inet->DM_PortCount(), 0);
    // A bare pointer is enough here. The calls that receive it are expected to fail, so there is
    // no reference to release afterwards.
    INetItem* none = nullptr;
    EXPECT_EQ(static_cast<uint32_t>(inet->Raw_DM_Ports(0, &none)), cFailure);
    EXPECT_TRUE(inet->DM_IsBusElement());
    EXPECT_EQ(inet->DM_HarnessType(), QString()) << "a wire net";
    net.HarnessType = QStringLiteral("USB");
    EXPECT_EQ(inet->DM_HarnessType(), QStringLiteral("USB"));
    TNetItem entry(&sheet, eIdSheetEntry, QStringLiteral("DP"));
    // The net stores the address of a local item and takes no copy, so the entry has to live as
    // long as it is listed.
    net.RemovedHarnessEntries.push_back(&entry);
    ASSERT_EQ(inet->DM_RemovedHarnessEntryCount(), 1);
    EXPECT_EQ(inet->DM_RemovedHarnessEntries(0)->DM_Id(), QStringLiteral("DP"));
    EXPECT_EQ(static_cast<uint32_t>(inet->Raw_DM_RemovedHarnessEntries(1, &none)), cFailure);
    // The design is declared before the entry and so outlives it. Emptying the list keeps the net
    // from holding a pointer to a destroyed local.
    net.RemovedHarnessEntries.clear();

    // A section's element nets, an index outside them failing.
    TNet& section = design.Wire(sheet, QStringLiteral(""));
    section.SubWires.Add(&net);
    InterfacePtr<INet> isection = ModelObjectInterface<INet>(&section);
    EXPECT_EQ(isection->DM_SubWireCount(), 1);
    EXPECT_EQ(isection->DM_SubWires(0)->DM_FullNetName(), QStringLiteral("D5"));
    INet* noWire = nullptr;
    EXPECT_EQ(static_cast<uint32_t>(isection->Raw_DM_SubWires(1, &noWire)), cFailure);
    // The element net has no sub-wires of its own, so even index 0 is outside its list.
    EXPECT_EQ(static_cast<uint32_t>(inet->Raw_DM_SubWires(0, &noWire)), cFailure);

    // A connector on a net of its own, handed out as ICrossSheet; a net label refuses it.
    TNet& crossing = design.Wire(sheet, QStringLiteral(""));
    TNetItem connector(&sheet, eIdCrossSheet, QStringLiteral("CLK"));
    crossing.AddNetItem(&connector);
    InterfacePtr<INet> icrossing = ModelObjectInterface<INet>(&crossing);
    EXPECT_EQ(icrossing->DM_CrossSheetConnectorCount(), 1);
    InterfacePtr<ICrossSheet> cross = icrossing->DM_CrossSheetConnectors(0);
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->DM_Id(), QStringLiteral("CLK"));
    // The same connector also answers the general INetItem, so ICrossSheet is an addition for this
    // kind of item and no replacement.
    EXPECT_TRUE(ModelObjectInterface<INetItem>(&connector));
    InterfacePtr<INetItem> label = inet->DM_NetLabels(0);
    ASSERT_TRUE(label);
    InterfacePtr<ICrossSheet> refused;
    EXPECT_FALSE(Supports(label, refused));

    // The text splits at the colon: the id stays "DATA:BIT", the short descriptor is "DATA" and
    // the signal type is "BIT". The item was never added to a net, so its net name and number read
    // "?" and its owner net is empty.
    TNetItem typed(&sheet, eIdPort, QStringLiteral("DATA:BIT"));
    InterfacePtr<INetItem> item = ModelObjectInterface<INetItem>(&typed);
    EXPECT_EQ(item->DM_Id(), QStringLiteral("DATA:BIT"));
    EXPECT_EQ(item->DM_ShortDescriptorString(), QStringLiteral("DATA"));
    EXPECT_EQ(item->DM_SignalType(), QStringLiteral("BIT"));
    EXPECT_EQ(item->DM_NetName(), QStringLiteral("?"));
    EXPECT_EQ(item->DM_NetNumber(), QStringLiteral("?"));
    EXPECT_FALSE(item->DM_OwnerNetLogical());
    // The pin named "U1-3" leads to a part with designator U1, the piece before the hyphen,
    // although the test creates no part itself.
    EXPECT_EQ(inet->DM_Pins(0)->DM_Part()->DM_PhysicalDesignator(), QStringLiteral("U1"));
}

TEST(ModelAdapters, BusesAndSheetSymbols) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TSourceDocument child(nullptr, QStringLiteral("/design/Child.SchDoc"));
    TBus bus(&sheet);
    bus.BusName = QStringLiteral("D");
    // The range is held twice, as text and as numbers. The test fills both by hand, and the bus
    // then reports a range defined by value.
    bus.BusRange1 = QStringLiteral("0");
    bus.BusRange2 = QStringLiteral("15");
    bus.BusRangeValue1 = 0;
    bus.BusRangeValue2 = 15;
    TNet section(&sheet, QStringLiteral("D[0..15]"));
    bus.Sections.push_back(&section);
    InterfacePtr<IBus> ibus = ModelObjectInterface<IBus>(&bus);
    ASSERT_TRUE(ibus);
    EXPECT_EQ(ibus->DM_FullBusName(), bus.GetFullBusName());
    EXPECT_EQ(ibus->DM_SectionCount(), 1);
    EXPECT_EQ(ibus->DM_Sections(0)->DM_FullNetName(), QStringLiteral("D[0..15]"));
    EXPECT_TRUE(ibus->DM_RangeDefinedByValue());

    TSheetSymbol symbol(&sheet, QStringLiteral("S1"));
    // The file name text is handed back unsplit, semicolon included. The child sheets are a
    // separate list, so two names here still give a child count of 1.
    symbol.SheetFileName = QStringLiteral("Child.SchDoc;Other.SchDoc");
    symbol.ChildSheets.Add(&child);
    // The symbol takes ownership of the entry. The entry is built without mention of the symbol,
    // yet later answers "S1" as its parent.
    symbol.AddEntry(std::make_unique<TSheetEntry>(&sheet, QStringLiteral("IN")));
    InterfacePtr<ISheetSymbol> isymbol = ModelObjectInterface<ISheetSymbol>(&symbol);
    ASSERT_TRUE(isymbol);
    EXPECT_EQ(isymbol->DM_SheetSymbolFileName(), QStringLiteral("Child.SchDoc;Other.SchDoc"));
    EXPECT_EQ(isymbol->DM_SheetEntryCount(), 1);
    EXPECT_EQ(isymbol->DM_SheetEntries(0)->DM_ParentSheetSymbolName(), QStringLiteral("S1"));
    EXPECT_EQ(isymbol->DM_ChildSheetCount(), 1);
    // With one child the indexes -1 and 1 lie just outside both ends. This method answers them
    // with success and a null output, unlike the list getters above that fail.
    for (int32_t index : {-1, 1}) {
        // The pointer starts as a non-null value of the wrong type, so finding null afterwards
        // proves that the call wrote to it. It is never dereferenced.
        IDocument* out = reinterpret_cast<IDocument*>(&symbol);
        EXPECT_EQ(isymbol->Raw_DM_ChildSheet(index, &out), 0) << index;
        EXPECT_EQ(out, nullptr) << index;
    }
}

TEST(ModelAdapters, DatafileSettersIgnoreABadIndexWhileGettersFail) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TPart part(&sheet, QStringLiteral("U1"));
    // The part owns the implementation and hands back a plain pointer, which is valid until the
    // part's list is freed further down.
    TComponentImplementation* model =
        part.AddImplementationFromValues({}, QStringLiteral("DIP8"), QStringLiteral("PCBLIB"), {}, true);
    model->DatafileLinks.push_back(
        {QStringLiteral("DIP8"), QStringLiteral("Packages.PcbLib"), QStringLiteral("PCBLIB")});
    InterfacePtr<IComponentImplementation> imodel = ModelObjectInterface<IComponentImplementation>(model);
    ASSERT_TRUE(imodel);
    // Growing from one link to three keeps the first location and adds blank entries at indexes 1
    // and 2.
    imodel->DM_SetDatafileCount(3);
    EXPECT_EQ(imodel->DM_DatafileCount(), 3);
    EXPECT_EQ(imodel->DM_DatafileLocation(0), QStringLiteral("Packages.PcbLib"));
    EXPECT_TRUE(imodel->DM_DatafileLocation(2).isEmpty());
    // With three links, 5 and -1 are both out of range. The setter reports success for them, so a
    // caller cannot tell from the result that nothing was stored.
    EXPECT_EQ(imodel->Raw_DM_SetDatafileLocation(5, QStringLiteral("x")), 0);
    EXPECT_EQ(imodel->Raw_DM_SetDatafileLocation(-1, QStringLiteral("x")), 0);
    QString text = QStringLiteral("stale");
    // The getter fails for the same index and also empties the text, so a caller that ignores the
    // result does not go on with "stale".
    EXPECT_EQ(static_cast<uint32_t>(imodel->Raw_DM_DatafileLocation(5, &text)), cFailure);
    EXPECT_TRUE(text.isEmpty());
    imodel->DM_SetDatafileLocation(1, QStringLiteral("Other.PcbLib"));
    EXPECT_EQ(model->DatafileLinks[1].Location, QStringLiteral("Other.PcbLib"));
    imodel->DM_SetDatafileCount(0);
    EXPECT_EQ(imodel->DM_DatafileCount(), 0);
    // The same setting is read back under another name: using the component library shows up as
    // locked data links.
    imodel->DM_SetUseComponentLibrary(true);
    EXPECT_TRUE(imodel->DM_DatalinksLocked());
    EXPECT_EQ(imodel->DM_Part()->DM_LogicalDesignator(), QStringLiteral("U1"));

    // Freed with its part: every result-code method fails.
    InterfacePtr<IPart> ipart = ModelObjectInterface<IPart>(&part);
    // From here the model pointer dangles and must not be used. The interface is still held, and
    // it answers with a failure instead of reading freed memory.
    part.Implementations.FreeAndClear();
    // The value 7 is a marker: unlike the text output above, a number is left as it was when the
    // call fails.
    int32_t count = 7;
    EXPECT_EQ(static_cast<uint32_t>(imodel->Raw_DM_DatafileCount(&count)), cFailure);
    EXPECT_EQ(count, 7) << "scalar outputs untouched";
    EXPECT_EQ(ipart->DM_ImplementationCount(), 0);
}

} // namespace

namespace {

// A class can list members by name without member objects. DM_MemberCount counts objects while
// DM_Members indexes names, so a loop bounded by the count would skip both names here.
TEST(ModelAdapters, ClassMemberNamesAgainstTheMemberCount) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TLogicalClass byName(&sheet);
    byName.Name = QStringLiteral("Power");
    byName.AddMember(QStringLiteral("VCC"), nullptr);
    byName.AddMember(QStringLiteral("GND"), nullptr);
    InterfacePtr<IObjectClass> named = ModelObjectInterface<IObjectClass>(&byName);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->DM_Name(), QStringLiteral("Power"));
    EXPECT_EQ(named->DM_MemberCount(), 0) << "counted by member objects";
    EXPECT_EQ(named->DM_Members(1), QStringLiteral("GND"));
    QString text = QStringLiteral("stale");
    // The limit for names is the number of names, so index 2 fails after VCC at 0 and GND at 1.
    EXPECT_EQ(static_cast<uint32_t>(named->Raw_DM_Members(2, &text)), cFailure);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(ModelObjectInterface<IDifferentialPair>(&byName));

    TNet positive(&sheet, QStringLiteral("CLK_P")), negative(&sheet, QStringLiteral("CLK_N"));
    TDifferentialPair pair(&sheet);
    pair.Name = QStringLiteral("CLK");
    // The negative net is added first on purpose for the check at the end: member 0 is still
    // CLK_P, so the order does not follow the order of adding.
    pair.AddNet(&negative, nullptr, eDiffPairNegative);
    pair.AddNet(&positive, nullptr, eDiffPairPositive);
    // Resolve is called after both nets are in the pair and before its members are read.
    pair.Resolve();
    InterfacePtr<IDifferentialPair> ipair = ModelObjectInterface<IDifferentialPair>(&pair);
    ASSERT_TRUE(ipair);
    // A differential pair also answers IObjectClass, while the plain class above is refused as
    // IDifferentialPair.
    InterfacePtr<IObjectClass> asClass = ModelObjectInterface<IObjectClass>(&pair);
    EXPECT_EQ(asClass->DM_Name(), ipair->DM_Name());
    EXPECT_EQ(ipair->DM_MemberCount(), 2);
    EXPECT_EQ(ipair->DM_Members(0), QStringLiteral("CLK_P"));
}

} // namespace
