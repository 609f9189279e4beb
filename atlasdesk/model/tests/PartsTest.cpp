// Parts and components: designators in their forms, the part and component checks ending
// as kept violations with their message lines, and the display-mode checker.
#include <gtest/gtest.h>

#include <string_view>

#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "platform/Modules.h"
#include <QStandardItem>

#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Builds small designs in memory, runs the part and component checks on them and compares what is
// reported. FDesign supplies the project, sheets, parts and components, and FEnvironment collects
// the message lines the checks write. Kept() reads the same reports back from the project's
// violation manager, so ExpectKeptAndLines() can hold the two records against each other. Both
// records grow over a test, so one that loops over several cases calls Reset() before each case.
// The member order matters: FSheet refers to a sheet made by FDesign, which must be constructed
// first.
class PartsFixture : public ::testing::Test {
protected:
    // The detail texts of the kept violations, in the manager's order.
    QStringList Kept() const {
        QStringList texts;
        TViolationManager& manager = *FDesign.Project().ViolationManager();
        for (int32_t i = 0; i < manager.GetCount(); ++i)
            texts << manager.GetViolation(i)->GetDetailString();
        return texts;
    }
    // Kept texts and message lines agree, line by line.
    void ExpectKeptAndLines(const QStringList& Texts) {
        // The kept texts are compared in the manager's own order, so a caller has to list its
        // expected texts in that order. The message lines are compared after sorting both sides,
        // which leaves the order of the lines free.
        EXPECT_EQ(Kept(), Texts);
        QStringList lines;
        // section() from field 1 on drops everything up to the first "|Text=" and keeps the rest,
        // so "X|Text=Un-Designated Part R?" becomes "Un-Designated Part R?". A line without that
        // mark becomes an empty text and still counts in the comparison.
        for (const QString& line : FEnvironment.Lines())
            lines << line.section(QStringLiteral("|Text="), 1);
        lines.sort();
        QStringList sorted = Texts;
        sorted.sort();
        EXPECT_EQ(lines, sorted);
    }
    // Both records have to be emptied together, since ExpectKeptAndLines() compares whole lists.
    // Sheets, parts and components built earlier stay in the design.
    void Reset() {
        FDesign.Project().ViolationManager()->ClearViolations();
        FEnvironment.ClearLines();
    }
    testing_support::TModelTestEnvironment FEnvironment;
    // Mutable because Kept() is const and still has to reach the violation manager through the
    // builder.
    mutable testing_support::TDesignBuilder FDesign;
    TSourceDocument& FSheet = FDesign.Sheet(QStringLiteral("Main.SchDoc"));
};

// Letters count in base 26 without a zero: 26 is Z, 27 is 1*26+1 and so AA, 702 is 26*26+26 and so
// ZZ, 703 starts AAA. A suffix appears only when MaxPartCount is above 1, which is why id 3 of 1
// stays "U1". Ids 0 and -1 have no letters, yet the colon form still prints them. An assigned
// designator replaces the logical one, and the long form adds the logical one in brackets.
TEST_F(PartsFixture, DesignatorsInLetterAndColonForms) {
    const struct {
        const char* Logical;
        const char* Assigned;
        int32_t PartId, MaxPartCount;
        const char *Full, *Letters, *Colon, *Long;
    } cases[] = {
        {"U1", "", 3, 1, "U1", "U1", "U1", "U1"},
        {"U1", "", 0, 2, "U1", "U1", "U1:0", "U1"},
        {"U1", "", -1, 2, "U1", "U1", "U1:-1", "U1"},
        {"U1", "", 2, 2, "U1B", "U1B", "U1:2", "U1B"},
        {"J", "", 26, 30, "JZ", "JZ", "J:26", "JZ"},
        {"J", "", 27, 30, "JAA", "JAA", "J:27", "JAA"},
        {"J", "", 702, 703, "JZZ", "JZZ", "J:702", "JZZ"},
        {"J", "", 703, 703, "JAAA", "JAAA", "J:703", "JAAA"},
        {"R1", "R7", 1, 1, "R7", "R7", "R7", "R7 (R1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Full);
        TPart part(&FSheet, QLatin1String(c.Logical));
        part.AssignedDesignator = QLatin1String(c.Assigned);
        part.PartID = c.PartId;
        part.MaxPartCount = c.MaxPartCount;
        // From the second row on, this runs with the naming method left at 1 by the row before, so
        // the letter form expected here also shows that this designator does not follow the
        // preference.
        EXPECT_EQ(part.GetFullPhysicalDesignator(), QLatin1String(c.Full));
        EXPECT_EQ(part.GetLongDescriptor(), QLatin1String(c.Long));
        FEnvironment.Sch->Preferences->MultiPartNamingMethod = 0;
        EXPECT_EQ(part.GetFullPhysicalDesignatorForDisplay(), QLatin1String(c.Letters));
        FEnvironment.Sch->Preferences->MultiPartNamingMethod = 1;
        EXPECT_EQ(part.GetFullPhysicalDesignatorForDisplay(), QLatin1String(c.Colon));
        // Only the leading characters are compared, as many as the logical designator has;
        // whatever suffix follows is left open.
        EXPECT_EQ(part.GetFullLogicalDesignatorForDisplay().left(int(strlen(c.Logical))),
                  QLatin1String(c.Logical));
    }
    // Without the editor the letter form stays.
    SetClient(nullptr);
    TPart part(&FSheet, QStringLiteral("U1"));
    part.PartID = 2;
    part.MaxPartCount = 2;
    // The naming method is still 1 from the last row of the table, so "U1B" instead of "U1:2"
    // shows that the preference plays no part once the client is gone.
    EXPECT_EQ(part.GetFullPhysicalDesignatorForDisplay(), QStringLiteral("U1B"));
    EXPECT_EQ(TPart::GetPartIdSuffix(-4, false), QStringLiteral("-4"));
    // Path and name are joined by one backslash, and each reads "$$$" on a new part. With both
    // cleared, the path goes together with its backslash while the name still reads "$$$",
    // although HasUniqueIdName() then answers false. A caller can't tell from GetUniqueId() alone
    // whether a name was set.
    EXPECT_EQ(part.GetUniqueId(), QStringLiteral("$$$\\$$$"));
    part.UniqueIdName.clear();
    part.UniqueIdPath.clear();
    EXPECT_EQ(part.GetUniqueId(), QStringLiteral("$$$"));
    EXPECT_FALSE(part.HasUniqueIdName());
}

// A designator that is empty or ends in "?" is reported, and "R1" is not. "J?" would be reported
// like "R?" but for the parameter that marks the part as a JTAG connector, so the parameter has to
// be added before the check runs.
TEST_F(PartsFixture, UndesignatedPartsExceptJtagConnectors) {
    for (const char* designator : {"R?", "", "R1"})
        FDesign.Part(FSheet, QLatin1String(designator)).CheckDesignator();
    TPart& connector = FDesign.Part(FSheet, QStringLiteral("J?"));
    connector.AddParameter(QStringLiteral("KORVO_JTAG_CONNECTOR"), QStringLiteral("true"));
    connector.CheckDesignator();
    // "R?" was checked before the empty designator, yet the empty one comes first here: the
    // manager's order is not the order of reporting. The blank at the end of the first text is
    // where the empty designator stands.
    ExpectKeptAndLines({QStringLiteral("Un-Designated Part "), QStringLiteral("Un-Designated Part R?")});
}

// Two parts of id 2 in a component of two parts are duplicate sub-parts. Two parts of id 1 with a
// MaxPartCount of 1 are separate components sharing a designator, and get the other text.
// MaxPartCount thus selects the message, and the locations in it come in the order the parts were
// given.
TEST_F(PartsFixture, SubPartsOfOneIdAgainstPartsOfOneDesignator) {
    TPart& a = FDesign.SubPart(FSheet, QStringLiteral("U1"), 2, 2);
    TPart& b = FDesign.SubPart(FSheet, QStringLiteral("U1"), 2, 2);
    a.LocationX = 10, a.LocationY = 20, b.LocationX = 30, b.LocationY = 40;
    FDesign.Component(FSheet, {&a, &b}).BuildPinsFromSubParts();
    TPart& r = FDesign.SubPart(FSheet, QStringLiteral("R1"), 1, 1);
    TPart& s = FDesign.SubPart(FSheet, QStringLiteral("R1"), 1, 1);
    r.LocationX = 1, r.LocationY = 2, s.LocationX = 3, s.LocationY = 4;
    FDesign.Component(FSheet, {&r, &s}).BuildPinsFromSubParts();
    TPart& j1 = FDesign.SubPart(FSheet, QStringLiteral("J1"), 1, 1);
    TPart& j2 = FDesign.SubPart(FSheet, QStringLiteral("J1"), 1, 1);
    // The J1 pair is set up like the R1 pair, with one designator and one id, but its DesignItemID
    // is "JB" and no text is expected for it.
    j1.DesignItemID = j2.DesignItemID = QStringLiteral("JB");
    FDesign.Component(FSheet, {&j1, &j2}).BuildPinsFromSubParts();
    ExpectKeptAndLines({QStringLiteral("Component Component U1 has duplicate sub-parts  at 10,20 and 30,40"),
                        QStringLiteral("Duplicate Component Designators R1 at 1,2 and 3,4")});
}

// One symbol carries the pins of both parts of U1, but only part 1 is placed. Its component still
// gets all four pins, 1 and 2 of part 1 and 3 and 4 of part 2. Whether the missing part 2 is
// reported depends on the document kind alone: the flattened sheet gives one text, the plain one
// none.
TEST_F(PartsFixture, PinsOfUnplacedPartsJoinAndAreReportedWhenFlattened) {
    for (const bool flattened : {false, true}) {
        SCOPED_TRACE(flattened);
        Reset();
        TSourceDocument& sheet =
            FDesign.Sheet(flattened ? QStringLiteral("Flat.SchDoc") : QStringLiteral("A.SchDoc"));
        if (flattened) sheet.ObjectId = eIdDocumentFlattened;
        TPart& placed = FDesign.SubPart(sheet, QStringLiteral("U1"), 1, 2);
        for (const char* id : {"1", "2"})
            FDesign.SymbolPin(placed, QLatin1String(id), 1);
        for (const char* id : {"3", "4"})
            FDesign.SymbolPin(placed, QLatin1String(id), 2);
        // Fills the part's Pins from the list of its drawn mode. The tests that give a component
        // pins do this before BuildPinsFromSubParts(), and new ones should keep that order.
        placed.RebuildPinsForDisplayMode();
        TFullComponent& component = FDesign.Component(sheet, {&placed});
        component.Comment = QStringLiteral("74HC00");
        component.BuildPinsFromSubParts();
        EXPECT_EQ(component.Pins.GetCount(), 4);
        EXPECT_EQ(component.MaxPartCount, 2);
        ExpectKeptAndLines(flattened
                               ? QStringList{QStringLiteral("Component U1 74HC00 has unused sub-part (2)")}
                               : QStringList{});
    }
}

TEST_F(PartsFixture, AnyPartIdHasItsEntry) {
    // Ids far outside the usual range: each keeps its pins, and two of one id still clash.
    TPart& high = FDesign.SubPart(FSheet, QStringLiteral("U2"), 5000, 1);
    TPart& negative = FDesign.SubPart(FSheet, QStringLiteral("U2"), -3, 1);
    FDesign.SymbolPin(high, QStringLiteral("1"), 5000);
    FDesign.SymbolPin(negative, QStringLiteral("2"), -3);
    high.RebuildPinsForDisplayMode();
    negative.RebuildPinsForDisplayMode();
    // Clashes with the first part on id 5000 but carries no pins, so the component keeps a pin
    // count of 2 while exactly one violation is kept.
    TPart& again = FDesign.SubPart(FSheet, QStringLiteral("U2"), 5000, 1);
    TFullComponent& component = FDesign.Component(FSheet, {&high, &negative, &again});
    component.BuildPinsFromSubParts();
    EXPECT_EQ(component.Pins.GetCount(), 2);
    EXPECT_EQ(Kept().size(), 1);
}

// Pin 7 is on both sub-parts. Outside a library, one shared net merges the two into one pin
// silently. Otherwise both stay and the hidden flags choose the text: both hidden, one hidden, or
// none. The library row has the pins on one net and visible, yet keeps two pins and reports them
// as duplicates, so the document kind is decided ahead of the net.
TEST_F(PartsFixture, SharedPinsMergeOnOneNetAndAreReportedByTheirHiddenFlags) {
    const struct {
        const char* Name;
        bool SameNet, HiddenA, HiddenB, Library;
        int32_t Pins;
        const char* Text; // nullptr: merged, nothing reported
    } cases[] = {
        {"one net merges", true, true, true, false, 1, nullptr},
        {"both hidden", false, true, true, false, 2,
         "Mismatched hidden pin connections Pin U1-7 and Pin U1-7"},
        {"one hidden", false, true, false, false, 2,
         "Pin is visible in one sub-part and hidden in another sub-part"},
        {"none hidden", false, false, false, false, 2, "Duplicate pins in component Pin U1-7 and Pin U1-7"},
        {"a library always reports", true, false, false, true, 2,
         "Duplicate pins in component Pin U1-7 and Pin U1-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // Each row gets a sheet of its own, since the library row changes the sheet's ObjectId and
        // that must not carry over to other rows.
        TSourceDocument& sheet = FDesign.Sheet(QLatin1String(c.Name) + QStringLiteral(".SchDoc"));
        if (c.Library) sheet.ObjectId = eIdDocumentSCHLIB;
        TPart& a = FDesign.SubPart(sheet, QStringLiteral("U1"), 1, 2);
        TPart& b = FDesign.SubPart(sheet, QStringLiteral("U1"), 2, 2);
        TNetItem& pinA = FDesign.SymbolPin(a, QStringLiteral("7"), 1);
        TNetItem& pinB = FDesign.SymbolPin(b, QStringLiteral("7"), 2);
        pinA.IsHidden = c.HiddenA;
        pinB.IsHidden = c.HiddenB;
        TNet vcc(&sheet, QStringLiteral("VCC")), gnd(&sheet, QStringLiteral("GND"));
        // The pins must be on their nets before BuildPinsFromSubParts() runs, because sharing a
        // net is what decides between merging and reporting.
        vcc.AddNetItem(&pinA);
        (c.SameNet ? vcc : gnd).AddNetItem(&pinB);
        a.RebuildPinsForDisplayMode();
        b.RebuildPinsForDisplayMode();
        TFullComponent& component = FDesign.Component(sheet, {&a, &b});
        component.BuildPinsFromSubParts();
        EXPECT_EQ(component.Pins.GetCount(), c.Pins);
        // Merging has to take the dropped pin off the net as well. If it stayed, the net would
        // list two items, one of them no longer in the component.
        if (c.Pins == 1) {
            // The pin that stays is the one left in the component.
            EXPECT_EQ(vcc.AllNetItems,
                      std::vector<TNetItem*>{static_cast<TNetItem*>(component.Pins.GetItem(0))});
        }
        ExpectKeptAndLines(c.Text ? QStringList{QLatin1String(c.Text)} : QStringList{});
        // Clears the violations while this row's two nets still exist; the Reset() of the next row
        // comes only after they are destroyed.
        FDesign.Project().ViolationManager()->ClearViolations();
    }
}

// Mode 0 is called Normal and mode n Alternate n. With two modes, a pin found in one of them is
// extra there. With three, a pin in modes 0 and 2 is missing in mode 1, but a pin in modes 1 and 2
// gives no text about mode 0. The same pin in modes 0 and 255 versus 255 alone is not reported
// either. Equal pins within a mode count as duplicates only when the part has a second mode.
TEST_F(PartsFixture, DisplayModes) {
    struct TPin {
        const char* Id;
        // A mode may be repeated, and each entry makes one pin: {0, 0, 1} puts two equal pins in
        // mode 0 and one in mode 1.
        std::vector<uint8_t> Modes;
    };
    const struct {
        const char* Name;
        std::vector<TPin> Pins;
        QStringList Texts;
    } cases[] = {
        {"one mode, two equal pins", {{"1", {0}}, {"1", {0}}}, {}},
        {"two modes alike", {{"1", {0, 1}}, {"2", {0, 1}}}, {}},
        {"a pin only in mode 1", {{"1", {0, 1}}, {"2", {1}}}, {"Extra Pin U1-2 in Alternate 1 of part U1"}},
        {"a pin only in mode 0", {{"1", {0, 1}}, {"2", {0}}}, {"Extra Pin U1-2 in Normal of part U1"}},
        {"modes 0 and 2 of three",
         {{"1", {0, 1, 2}}, {"2", {0, 2}}},
         {"Missing Pin U1-2 in Alternate 1 of part U1"}},
        {"modes 1 and 2 of three", {{"1", {0, 1, 2}}, {"2", {1, 2}}}, {}},
        {"a pin of mode 255 alone", {{"1", {0, 255}}, {"2", {255}}}, {}},
        {"two equal pins with two modes",
         {{"1", {0, 0, 1}}},
         {"Duplicate pins in component Pin U1-1 and Pin U1-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        TPart& part = FDesign.SubPart(FSheet, QStringLiteral("U1"), 1, 1);
        for (const TPin& pin : c.Pins)
            for (uint8_t mode : pin.Modes)
                FDesign.SymbolPin(part, QLatin1String(pin.Id), 1, mode);
        part.CheckDisplayModePins();
        part.CheckDuplicatePinsInDisplayModes();
        QStringList kept = Kept();
        kept.sort();
        EXPECT_EQ(kept, c.Texts);
    }
}

TEST_F(PartsFixture, GatheringModelsAndParametersAndPublishingSystemParameters) {
    // Set ahead of GatherParameters(), whose check is expected to end as a kept violation at this
    // level.
    FDesign.Project().ErrorLevels[eError_SameParameterWithDifferentValues] = eErrorLevelWarning;
    TPart& a = FDesign.SubPart(FSheet, QStringLiteral("U1"), 1, 2);
    TPart& b = FDesign.SubPart(FSheet, QStringLiteral("U1"), 2, 2);
    a.AddImplementationFromValues(QStringLiteral("Footprint"), QStringLiteral("SO14"),
                                  QStringLiteral("PCBLIB"), {}, false);
    a.AddImplementationFromValues(QStringLiteral("Footprint"), QStringLiteral("DIP14"),
                                  QStringLiteral("pcblib"), {}, true);
    b.AddImplementationFromValues(QStringLiteral("Sub-Project"), QStringLiteral("Sub.PrjPcb"),
                                  QStringLiteral("SCH"), {}, true);
    a.AddParameter(QStringLiteral("Value"), QStringLiteral("74HC00"));
    b.AddParameter(QStringLiteral("Value"), QStringLiteral("74HC02"));
    // The last argument of AddImplementationFromValues() marks the current model, so DIP14 wins
    // over SO14 although it was added second. Its type was given as "pcblib", so types match
    // without regard to case; the lookup of "so14" below shows the same for model names.
    EXPECT_EQ(a.GetFootprint(), QStringLiteral("DIP14"));
    EXPECT_EQ(a.FindImplementation(QStringLiteral("PCBLIB"), QStringLiteral("so14"))->ModelName,
              QStringLiteral("SO14"));
    TFullComponent& component = FDesign.Component(FSheet, {&a, &b});
    component.GatherImplementations();
    component.GatherParameters();
    // Two models from the first part and one from the second. The sub-project comes from the
    // second part's model, so it is found through the component, whichever part holds it.
    EXPECT_EQ(component.Implementations.GetCount(), 3);
    EXPECT_EQ(component.GetSubProject(), QStringLiteral("Sub.PrjPcb"));
    EXPECT_EQ(Kept(), (QStringList{QStringLiteral(
                          "Same parameter contains different values Component U1 74HC02 and 74HC00")}))
        << "the component checks what it gathered";

    a.Comment = QStringLiteral("NAND");
    a.DesignItemID = QStringLiteral("74HC00");
    a.SourceLibraryName = QStringLiteral("Logic.SchLib");
    a.ComponentKind = 3;
    // Added in lower case and before AddSystemParameters(), to show that an existing parameter
    // wins: the lookup of "Comment" below expects "kept" and not the part's own "NAND", and the
    // parameter is marked as a system one all the same.
    a.AddParameter(QStringLiteral("comment"), QStringLiteral("kept"));
    a.AddSystemParameters(false);
    const struct {
        const char* Name;
        const char* Value;
        bool Synchronise;
    } published[] = {{"Comment", "kept", true},
                     {"Description", "", true},
                     {"Library Reference", "74HC00", true},
                     {"Library Name", "Logic.SchLib", false},
                     {"Component Kind", "Net Tie (In BOM)", true}};
    for (const auto& p : published) {
        TParameter* parameter = a.FindParameter(QLatin1String(p.Name));
        ASSERT_NE(parameter, nullptr) << p.Name;
        EXPECT_EQ(parameter->Value, QLatin1String(p.Value)) << p.Name;
        EXPECT_TRUE(parameter->IsSystem) << p.Name;
        EXPECT_EQ(parameter->AllowLibrarySynchronize, p.Synchronise) << p.Name;
        EXPECT_EQ(parameter->OriginalOwner, &a) << p.Name;
    }
    EXPECT_EQ(a.FindParameter(QStringLiteral("Database Table Name")), nullptr);
    b.AddSystemParameters(true);
    EXPECT_EQ(b.FindParameter(QStringLiteral("Library Name")), nullptr);
}

// The part draws mode 1, which holds two of its three pins, so the copy's Pins has two entries
// while both mode lists come along. The copied pins and models must be new objects that point to
// the copy and its document; a pointer left on the source would tie the copy to the source's
// lifetime.
TEST_F(PartsFixture, ACloneHasItsOwnPinsAndModels) {
    TPart& part = FDesign.SubPart(FSheet, QStringLiteral("U3"), 1, 1);
    part.DisplayMode = 1;
    FDesign.SymbolPin(part, QStringLiteral("1"), 1, 0);
    FDesign.SymbolPin(part, QStringLiteral("1"), 1, 1);
    FDesign.SymbolPin(part, QStringLiteral("2"), 1, 1);
    part.RebuildPinsForDisplayMode();
    part.AddImplementationFromValues({}, QStringLiteral("DIP8"), QStringLiteral("PCBLIB"), {}, true);
    TSourceDocument& other = FDesign.Sheet(QStringLiteral("Other.SchDoc"));
    std::unique_ptr<TPart> copy = part.Clone(&other);
    EXPECT_EQ(copy->Pins.GetCount(), 2);
    EXPECT_EQ(copy->PinListsByDisplayMode.Count(), 2);
    auto* pin = static_cast<TNetItem*>(copy->Pins.GetItem(0));
    EXPECT_EQ(pin->Part, copy.get());
    EXPECT_EQ(pin->OwnerDocument, &other);
    EXPECT_NE(pin, part.Pins.GetItem(0));
    ASSERT_EQ(copy->Implementations.GetCount(), 1);
    EXPECT_EQ(copy->Implementation(0)->Part, copy.get());
    EXPECT_EQ(copy->GetFootprint(), QStringLiteral("DIP8"));
}

// A part's pins are those of its drawn mode in the order adding them one by one to its
// sorted list gives (equal pins each in front of those before it), also from a mode list
// out of order; so are a copy's, whose mode list is its source's added one by one, and a
// later copy told that the pins keep their order appends them.
TEST_F(PartsFixture, PinsOfTheDrawnModeTakeTheOrderOfAddingThemOneByOne) {
    // Equal pins are told apart by their locations.
    const auto locations = [](const TConnectiveList& List) {
        std::vector<int32_t> result;
        for (int32_t i = 0; i < List.GetCount(); ++i)
            result.push_back(static_cast<TNetItem*>(List.GetItem(i))->LocationX);
        return result;
    };
    // Builds the expected order independently, by feeding a list's pins singly into a fresh list
    // sorted by ComparePinOrder.
    const auto addedOneByOne = [&](const TConnectiveList& Mode) {
        TConnectiveList list(&FSheet, ComparePinOrder, 1, 16, 16);
        for (int32_t i = 0; i < Mode.GetCount(); ++i)
            list.Add(Mode.GetItem(i));
        return locations(list);
    };
    TSourceDocument& other = FDesign.Sheet(QStringLiteral("Other.SchDoc"));
    // The first design has equal pins, the second none. With locations 1 to 7, adding 2, 1, 1, 3,
    // 1, 2, 10 singly gives 5, 3, 2, 6, 1, 4, 7. Adding that result again turns each group of
    // equal pins round and gives 2, 3, 5, 1, 6, 4, 7. A copy of such a part therefore doesn't keep
    // the source's order, whereas 1, 2, 3, 10 comes out unchanged.
    const std::vector<std::vector<const char*>> designs = {{"2", "1", "1", "3", "1", "2", "10"},
                                                           {"1", "2", "3", "10"}};
    for (const std::vector<const char*>& ids : designs) {
        TPart& part = FDesign.SubPart(FSheet, QStringLiteral("U5"), 1, 1);
        int32_t location = 0;
        for (const char* id : ids)
            FDesign.SymbolPin(part, QLatin1String(id)).LocationX = ++location;
        // Held by reference, so it also shows the pin appended in the second pass; the count
        // compared after the rebuild relies on that.
        const TConnectiveList& mode = *part.PinListsByDisplayMode.GetList(0);
        for (const bool outOfOrder : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << ids.size() << " pins, " << (outOfOrder ? "one out of order" : "sorted"));
            if (outOfOrder) {
                auto early = std::make_unique<TNetItem>(&FSheet, eIdPin, QStringLiteral("0"));
                early->LocationX = ++location;
                // AppendPin() puts the pin last without sorting, though "0" belongs before the
                // other ids. The test gives up ownership with release().
                part.PinListsByDisplayMode.AppendPin(early.release());
            }
            part.RebuildPinsForDisplayMode();
            ASSERT_EQ(part.Pins.GetCount(), mode.GetCount());
            EXPECT_EQ(locations(part.Pins), addedOneByOne(mode));
            // Goes in as false, so the clone adds its pins singly, and comes back telling whether
            // the copy's mode list has the source's order. Passed on as true, it lets the next
            // clone append instead.
            bool inOrder = false;
            std::unique_ptr<TPart> copy = part.Clone(&other, inOrder);
            const TConnectiveList& copyMode = *copy->PinListsByDisplayMode.GetList(0);
            EXPECT_EQ(locations(copyMode), addedOneByOne(mode));
            EXPECT_EQ(locations(copy->Pins), addedOneByOne(copyMode));
            EXPECT_EQ(inOrder, locations(copyMode) == locations(mode));
            // Appending is right only when the order was kept, so the second clone is made just
            // for the design without equal pins, before the "0" is appended.
            if (!inOrder) continue;
            std::unique_ptr<TPart> again = part.Clone(&other, inOrder);
            EXPECT_EQ(locations(*again->PinListsByDisplayMode.GetList(0)), locations(mode));
            EXPECT_EQ(locations(again->Pins), locations(copy->Pins));
        }
    }
}

TEST_F(PartsFixture, PinListsAreMadeOnlyForTheDisplayModesDrawn) {
    TPart& part = FDesign.SubPart(FSheet, QStringLiteral("U4"), 1, 1);
    // Modes out of order, the highest one included.
    FDesign.SymbolPin(part, QStringLiteral("1"), 1, 255);
    FDesign.SymbolPin(part, QStringLiteral("2"), 1, 0);
    FDesign.SymbolPin(part, QStringLiteral("1"), 1, 7);
    FDesign.SymbolPin(part, QStringLiteral("1"), 1, 0);
    const TPinListsArray& lists = part.PinListsByDisplayMode;
    // Four pins over modes 255, 0, 7 and 0 make three lists. A mode without pins has a null list,
    // so code that walks modes by number must test for null, as the lookups of 1 and 254 show.
    EXPECT_EQ(lists.Count(), 3);
    for (const auto& [mode, count] : {std::pair{0, 2}, {7, 1}, {255, 1}}) {
        ASSERT_NE(lists.GetList(uint8_t(mode)), nullptr) << mode;
        EXPECT_EQ(lists.GetList(uint8_t(mode))->GetCount(), count) << mode;
    }
    EXPECT_EQ(lists.GetList(1), nullptr);
    EXPECT_EQ(lists.GetList(254), nullptr);
    part.DisplayMode = 255;
    // Pins is rebuilt after the mode changes, and then holds the single pin of mode 255 and
    // neither of the two from mode 0.
    part.RebuildPinsForDisplayMode();
    ASSERT_EQ(part.Pins.GetCount(), 1);
    EXPECT_EQ(static_cast<TNetItem*>(part.Pins.GetItem(0))->DisplayMode, 255);
}

// Pins order by their texts as the model compares texts (the natural order, ASCII case
// ignored): numbers by value, leading zeros and blanks, letters and digits of other
// scripts, texts too long for any integer.
TEST_F(PartsFixture, PinsOrderByTheirTextsInTheModelsNaturalOrder) {
    // "|" between them; the empty text too.
    QStringList texts = QStringLiteral("1|2|9|10|11|100|0|00|05|5|007|7|1A|1a|A1|A10|A2| 1|12 ||"
                                       "99999999999999999999|100000000000000000000")
                            .split(u'|');
    // U+0663 is the Arabic-Indic digit three, a digit outside ASCII. The two longest numbers in
    // the list above exceed 64 bits, so a comparison that parses integers would fail on them.
    texts << QString(QChar(0x0663));
    // The two comparisons may return values of different size for the same order, so only their
    // signs are compared.
    const auto sign = [](int Value) { return (Value > 0) - (Value < 0); };
    // Each text meets every other in both directions and also itself, so a wrong answer for equal
    // texts or for swapped arguments shows up too.
    for (const char* field : {"Id", "PinNumber", "PinName"})
        for (const QString& a : texts)
            for (const QString& b : texts) {
                // Both pins are made anew for each pair with the same texts, so the one field set
                // below is all that can decide the order.
                TNetItem pinA(&FSheet, eIdPin, QStringLiteral("P")),
                    pinB(&FSheet, eIdPin, QStringLiteral("P"));
                for (auto [pin, text] : {std::pair{&pinA, &a}, std::pair{&pinB, &b}}) {
                    // The string_view makes this compare characters; two plain const char pointers
                    // would be compared by address.
                    QString& target = field == std::string_view("Id")          ? pin->Id
                                      : field == std::string_view("PinNumber") ? pin->PinNumber
                                                                               : pin->PinName;
                    target = *text;
                }
                EXPECT_EQ(sign(ComparePinOrder(&pinA, &pinB)), sign(CompareStrings(a, b)))
                    << field << " \"" << a.toStdString() << "\" \"" << b.toStdString() << "\"";
            }
}

// The node's children, captions joined by "|".
QString Children(TdxTreeListNode* Node) {
    QStringList captions;
    for (int row = 0; row < Node->rowCount(); ++row)
        captions << Node->child(row)->text();
    return captions.join(u'|');
}

TEST_F(PartsFixture, PinsInTheTreeFollowTheNavigationPreferenceInAProject) {
    TSourceDocument& sheet = FDesign.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = FDesign.Part(sheet, QStringLiteral("U1"));
    FDesign.SymbolPin(part, QStringLiteral("1"));
    FDesign.SymbolPin(part, QStringLiteral("2"));
    part.RebuildPinsForDisplayMode();
    TFullComponent& component = FDesign.Component(sheet, {&part});
    component.BuildPinsFromSubParts();
    // A sheet with no project, to which the navigation preference doesn't apply.
    TSourceDocument loose(nullptr, QStringLiteral("/loose/Sheet.SchDoc"));
    TPart free(&loose, QStringLiteral("U9"));
    auto loosePin = std::make_unique<TNetItem>(&loose, eIdPin, QStringLiteral("1"));
    loosePin->PartID = 1;
    free.AddPin(std::move(loosePin));
    free.RebuildPinsForDisplayMode();

    const auto pinRows = [&](TPart& Part) {
        TXPTreeList tree;
        tree.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
        // The node belongs to the tree, so its rows are counted before the local tree is destroyed
        // on return. Each call starts from a new tree, so rows never add up between calls.
        return Part.AddToTree(&tree, nullptr)->rowCount();
    };
    EXPECT_EQ(pinRows(part), 2);
    EXPECT_EQ(pinRows(component), 2);
    // The options are shared beyond this test. The destructor sets Pins back to true however the
    // test is left, so a failure here can't hide pins from later tests.
    struct TRestore {
        ~TRestore() { NavigationOptions().Pins = true; }
    } restore;
    NavigationOptions().Pins = false;
    EXPECT_EQ(pinRows(part), 0);
    EXPECT_EQ(pinRows(component), 0);
    EXPECT_EQ(pinRows(free), 1) << "a document of no project shows its pins";
    // Models still show; only the pins go.
    FDesign.Model(part, QStringLiteral("DIP8:PCBLIB"));
    {
        TXPTreeList tree;
        tree.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
        // Pins are still switched off here, so the model's caption is the only child left.
        EXPECT_EQ(Children(part.AddToTree(&tree, nullptr)), QStringLiteral("U1 DIP8:PCBLIB"));
    }
}

} // namespace

namespace {

// A part's models published as parameters of the model types the loaded library module
// lists; nothing of them without the module.
TEST(PartsWithLibraryModule, ModelTypesBecomeSystemParameters) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TPart part(&sheet, QStringLiteral("U1"));
    part.AddImplementationFromValues({}, QStringLiteral("SO14"), QStringLiteral("PCBLIB"), {}, false);
    part.AddImplementationFromValues({}, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), {}, true);
    part.AddSystemParameters(false);
    // The part has a current footprint model, but without the module no model type is known, so no
    // parameter is made from it.
    EXPECT_EQ(part.FindParameter(QStringLiteral("Footprint")), nullptr);

    HMODULE module = LoadLibrary(testing_support::FakeModule(QStringLiteral("Shelvane")));
    ASSERT_NE(module, nullptr);
    {
        // The parts go before the module: texts it handed out may live in it.
        TPart other(&sheet, QStringLiteral("U2"));
        other.AddImplementationFromValues({}, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), {}, true);
        other.AddSystemParameters(false);
        TPart bare(&sheet, QStringLiteral("U3"));
        bare.AddSystemParameters(false);
        TParameter* footprint = other.FindParameter(QStringLiteral("Footprint"));
        // A plain EXPECT with an if, because a failing ASSERT would return from the test at once
        // and skip FreeLibrary() below.
        EXPECT_NE(footprint, nullptr);
        if (footprint) {
            EXPECT_EQ(footprint->Value, QStringLiteral("DIP14"));
            EXPECT_TRUE(footprint->IsSystem);
            EXPECT_FALSE(footprint->AllowLibrarySynchronize);
        }
        // A part without models still gets the parameter, with an empty value. Callers thus have
        // to tell a null parameter, meaning no module, from an empty one, meaning no current
        // model.
        TParameter* none = bare.FindParameter(QStringLiteral("Footprint"));
        EXPECT_TRUE(none && none->Value.isEmpty()) << "no current model";
    }
    FreeLibrary(module);
}

} // namespace
