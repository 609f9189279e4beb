// The modification kinds' captions and passes against the table the ECO dialog and the
// execution rely on, and the change manager's order of modifications.
#include <gtest/gtest.h>

#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/model/Parts.h"
#include "testing/DesignBuilder.h"

namespace eco_kinds_test {

using namespace atlasdesk;

// One row of the expected table. A row's position in cKinds must equal the value of its Kind, so a
// new kind goes where its value puts it and not where its pass would.
struct TKindRow {
    TModificationKind Kind;
    const char* Caption;
    // Passes count from 1, and 0 stands for no pass.
    int32_t Pass;
};

// Every kind by value, with the caption shown for it and the pass it runs in.
const TKindRow cKinds[] = {
    {eModification_Unknown, "", 63},
    {eModification_RemoveNode, "Remove Pins From Nets", 1},
    {eModification_RemoveComponentClassMember, "Remove Component Class Members", 2},
    {eModification_RemoveNetClassMember, "Remove Net Class Members", 3},
    {eModification_RemoveChannelClassMember, "Remove Channel Class Members", 4},
    {eModification_RemoveRule, "Remove Rules", 5},
    {eModification_RemoveNet, "Remove Nets", 6},
    {eModification_RemoveComponent, "Remove Components", 7},
    {eModification_ChangeComponentFootPrint, "Change Component Footprints", 9},
    {eModification_ChangeComponentComment, "Change Component Comments", 10},
    {eModification_ChangeComponentDesignator, "Change Component Designators", 11},
    {eModification_ChangeComponentKind, "Change Component Type", 14},
    {eModification_AnnotateComponent, "Annotate Component", 15},
    {eModification_AddComponent, "Add Components", 16},
    {eModification_ChangeNetName, "Change Net Names", 18},
    {eModification_AddNet, "Add Nets", 19},
    {eModification_AddNode, "Add Pins To Nets", 17},
    {eModification_RemoveComponentClass, "Remove Component Classes", 20},
    {eModification_RemoveNetClass, "Remove Net Classes", 21},
    {eModification_RemoveDifferentialPair, "Remove Differential Pair", 22},
    {eModification_RemoveChannelClass, "Remove Channel Classes", 23},
    {eModification_ChangeComponentClassName, "Change Component Class Names", 24},
    {eModification_ChangeNetClassName, "Change Net Class Names", 25},
    {eModification_ChangeDifferentialPairPositiveNetName, "Change Differential Pair Positive Net Name", 26},
    {eModification_ChangeDifferentialPairNegativeNetName, "Change Differential Pair Negative Net Name", 27},
    {eModification_ChangeChannelClassName, "Change Channel Class Names", 28},
    {eModification_AddComponentClass, "Add Component Classes", 29},
    {eModification_AddNetClass, "Add Net Classes", 30},
    {eModification_AddDifferentialPair, "Add Differential Pair", 31},
    {eModification_AddChannelClass, "Add Channel Classes", 32},
    {eModification_AddComponentClassMember, "Add Component Class Members", 33},
    {eModification_AddNetClassMember, "Add Net Class Members", 34},
    {eModification_AddChannelClassMember, "Add Channel Class Members", 35},
    {eModification_RemoveRoom, "Remove Rooms", 36},
    {eModification_ChangeRoom, "Change Rooms", 37},
    {eModification_AddRoom, "Add Rooms", 38},
    {eModification_AddParameter, "Add Parameter", 50},
    {eModification_RemoveParameter, "Remove Parameter", 44},
    {eModification_ChangeParameterName, "Change Parameter Name", 46},
    {eModification_ChangeParameterValue, "Change Parameter Value", 45},
    {eModification_ChangeParameterType, "Change Parameter Type", 47},
    {eModification_AddRule, "Add Rules", 39},
    {eModification_ChangeRule, "Change Rules", 40},
    {eModification_FullPartUpdate, "Replace Part", 51},
    {eModification_UpdatePartSymbol, "Update Part Symbol", 53},
    {eModification_UpdateImplementationValues, "Update Model Values", 54},
    {eModification_AddImplementation, "Add Model", 55},
    {eModification_RemoveImplementation, "Remove Model", 56},
    {eModification_UpdateCurrentImplementation, "Update Current Model", 57},
    {eModification_ChangePinName, "Change Pin Names", 59},
    {eModification_ChangePinElectrical, "Change Pin Electrical", 60},
    {eModification_ChangePortElectrical, "Change Port Electrical", 61},
    {eModification_SwapPin, "Move Pins To Different Nets", 58},
    {eModification_ChangePinSwapId_Pin, "Change Pin Swap Id", 62},
    {eModification_AddConstraintGroup, "Add Constraint Group", 49},
    {eModification_RemoveConstraintGroup, "Remove Constraint Group", 48},
    {eModification_AddPort, "Add Port", 43},
    {eModification_RemovePort, "Remove Port", 41},
    {eModification_ChangePortName, "Change Port Name", 42},
    {eModification_ChangeComponentLibRef, "Change Component Design Item ID", 8},
    {eModification_ChangePin, "Update Pin-Part Swapping Information", 64},
    {eModification_ChangePhysicalFootPrint, "Change Physical Footprints", 65},
    {eModification_ChangeSubPartID, "Change Sub-Part ID", 66},
    {eModification_ChangeLibraryReference, "Change Part Design Item ID", 67},
    {eModification_AnnotatePhysicalComponent, "Annotate Physical Component", 68},
    {eModification_FullDeviceSheetUpdate, "Replace Device Sheet", 52},
    {eModification_ChangeComponentDescription, "Change Component Descriptions", 12},
    {eModification_ChangeComponentLibrary, "Change Component Libraries", 13},
};

TEST(ModificationKinds, EveryKindHasItsCaptionAndPassAndEveryPassItsKind) {
    // The number of kinds has to equal the number of passes, or the one-to-one check below could
    // not hold. The assertion ends the test before a longer table could index past the counters.
    ASSERT_EQ(std::size(cKinds), size_t(cEcoPassCount));
    // The extra element lets a pass index the vector directly; element 0 stays unused.
    std::vector<int32_t> seen(cEcoPassCount + 1, 0);
    for (size_t value = 0; value < std::size(cKinds); ++value) {
        const TKindRow& row = cKinds[value];
        SCOPED_TRACE(row.Caption);
        // This has to stop the test, because every later check of the row would compare the wrong
        // kind.
        ASSERT_EQ(int32_t(row.Kind), int32_t(value)) << "the table lists the kinds by value";
        EXPECT_EQ(ModificationKindCaption(row.Kind), QString::fromLatin1(row.Caption));
        // Value order and pass order differ. For example, eModification_AddNet has value 15 and
        // pass 19, while eModification_AddNode has value 16 and pass 17, so pins are added to nets
        // before the pass that adds nets.
        EXPECT_EQ(EcoPass(row.Kind), row.Pass);
        EXPECT_EQ(EcoKindOfPass(row.Pass), row.Kind) << "the inverse";
        // EcoOrder counts from 0 and passes from 1, so pass 17 is found at index 16.
        EXPECT_EQ(EcoOrder()[size_t(row.Pass - 1)], row.Kind);
        ++seen[size_t(row.Pass)];
    }
    // A pass given to two kinds would show 2 here and leave another pass at 0, so all ones prove
    // that kinds and passes match one to one.
    for (int32_t pass = 1; pass <= cEcoPassCount; ++pass)
        EXPECT_EQ(seen[size_t(pass)], 1) << "pass " << pass;
}

TEST(ModificationKinds, ValuesOutsideTheKindsHaveNoCaptionAndNoPass) {
    // Kinds run from 0 to 67, so -1 and 68 are the nearest values outside on either side.
    for (int32_t value : {-1, 68, 1000}) {
        EXPECT_EQ(ModificationKindCaption(value), QString()) << value;
        EXPECT_EQ(EcoPass(value), 0) << value;
    }
    // Passes run from 1 to 68. The result eModification_Unknown does not by itself mean a bad
    // pass, since pass 63 is in range and belongs to that very kind.
    for (int32_t pass : {0, 69, -3})
        EXPECT_EQ(EcoKindOfPass(pass), eModification_Unknown) << pass;
    // Only these two statuses count as errors. Code that lists or counts failed modifications
    // depends on NotChecked staying out of them.
    EXPECT_TRUE(IsErrorStatus(eModificationStatus_Invalid));
    EXPECT_TRUE(IsErrorStatus(eModificationStatus_Failed));
    for (uint8_t status : {0, 1, 2, 3, 5})
        EXPECT_FALSE(IsErrorStatus(status)) << int(status);
}

class ModificationOrder : public ::testing::Test {
protected:
    // Design has to come before Sheet, because Sheet is a reference initialised by a call on
    // Design.
    testing_support::TDesignBuilder Design;
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Main.SchDoc"));

    // Builds a component from a single part. The designator is also set as the part's logical
    // designator, and the tests expect it at the start of the details text, as in "R10 to
    // Main.SchDoc".
    TFullComponent& Component(const QString& Designator) {
        TPart& part = Design.Part(Sheet, Designator);
        part.LogicalDesignator = Designator;
        return Design.Component(Sheet, {&part});
    }
};

TEST_F(ModificationOrder, ByPassThenByDetailsInNaturalOrder) {
    // The two designators are chosen to fail under simpler comparisons. By character code "R10"
    // comes before "r2", and ignoring case it still does, as "1" sorts before "2". Only reading
    // the digits as the numbers 10 and 2 puts r2 first.
    TFullComponent& r10 = Component(QStringLiteral("R10"));
    TFullComponent& r2 = Component(QStringLiteral("r2"));
    TModification_AddObject add10(&Sheet, &r10);
    TModification_AddObject add2(&Sheet, &r2);
    EXPECT_EQ(add10.Kind(), eModification_AddComponent);
    EXPECT_EQ(add10.Details(), "R10 to Main.SchDoc");
    EXPECT_LT(CompareModifications(&add2, &add10), 0) << "R2 before R10, without case";
    EXPECT_GT(CompareModifications(&add10, &add2), 0);
    EXPECT_EQ(CompareModifications(&add2, &add2), 0);

    // A removal runs before any addition, whatever its text.
    TModification_RemoveObject remove(&Sheet, &r10);
    // The removal concerns R10, whose text sorts after r2, yet it comes first: its pass is 7 and
    // that of the addition 16. The details count only between equal passes.
    EXPECT_LT(CompareModifications(&remove, &add2), 0);
    // An object of a kind that has no change of its own runs in pass 63.
    TNetItem& pin = Design.Pin(Sheet, QStringLiteral("R2-1"), eElectricPassive);
    // Adding a lone pin has no modification kind, so the kind falls back to Unknown with an empty
    // caption instead of being refused by the constructor.
    TModification_AddObject odd(&Sheet, &pin);
    EXPECT_EQ(odd.Kind(), eModification_Unknown);
    EXPECT_EQ(odd.GetObjectKindString(), QString());
    EXPECT_EQ(EcoPass(odd.Kind()), 63);
    // Pass 63 lies far behind pass 16 of the added components, so such a modification runs after
    // them.
    EXPECT_GT(CompareModifications(&odd, &add10), 0);

    // A null on either side compares as equal to anything. That keeps the comparison from reading
    // through the pointer, but it gives a null entry no defined place in a sorted list.
    EXPECT_EQ(CompareModifications(nullptr, &add2), 0);
    EXPECT_EQ(CompareModifications(&add2, nullptr), 0);
}

TEST_F(ModificationOrder, ANewModificationIsUncheckedEnabledAndWantedByTheProjectsLevel) {
    TFullComponent& r1 = Component(QStringLiteral("R1"));
    // The modification is built directly and not through a manager, so nothing filters it by
    // level; IsWanted only answers the question when asked.
    TModification_AddObject add(&Sheet, &r1);
    EXPECT_EQ(add.Status, eModificationStatus_NotChecked);
    EXPECT_TRUE(add.Enabled);
    EXPECT_TRUE(add.Message.isEmpty());
    EXPECT_EQ(add.GridNode, nullptr);
    EXPECT_EQ(add.ObjectId, eIdModification);
    EXPECT_EQ(add.ProjectOf(), &Design.Project());
    EXPECT_TRUE(add.IsWanted()) << "levels are 1 by default";
    // Only level 1 means wanted: 2 is refused just like 0. The level is changed after the
    // modification was built, so it is read at each call and not stored.
    for (uint8_t level : {0, 2}) {
        Design.Project().ModificationLevels[eModification_AddComponent] = level;
        EXPECT_FALSE(add.IsWanted()) << int(level);
    }

    // Without a project every kind is wanted.
    TSourceDocument loose(nullptr, QStringLiteral("/design/Loose.SchDoc"));
    // The component still belongs to a sheet with a project, but the target document has none.
    // ProjectOf therefore follows the target document and not the object being changed.
    TModification_AddObject free(&loose, &r1);
    EXPECT_EQ(free.ProjectOf(), nullptr);
    EXPECT_TRUE(free.IsWanted());
}

} // namespace eco_kinds_test
