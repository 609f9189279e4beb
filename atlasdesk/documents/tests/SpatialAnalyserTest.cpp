// The spatial index (buckets, tolerance, the point and segment tests, splitting) and the
// spatial analyser on small sheets: which objects end in one net and which violations
// each sheet gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "atlasdesk/documents/SpatialAnalyser.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Violations.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;
using testing_support::TDesignBuilder;

namespace {

// Restores the process-wide tolerance whatever a test set.
struct TToleranceScope {
    // The tolerance is shared by the whole process, so a test that changes it has to hold one of
    // these; otherwise later tests would run with what it left behind.
    explicit TToleranceScope(int32_t Index) { SetSpatialToleranceIndex(Index); }
    // Goes back to index 0, not to the value found at the start, so an outer scope with another
    // index would lose its setting when an inner one ends.
    ~TToleranceScope() { SetSpatialToleranceIndex(0); }
};

TEST(SpatialIndex, ToleranceByUnitSystem) {
    {
        TToleranceScope imperial(0);
        EXPECT_EQ(SpatialTolerance(), 0);
        EXPECT_TRUE(PointsMatch({10, 10}, {10, 10}));
        EXPECT_FALSE(PointsMatch({10, 10}, {11, 10}));
    }
    TToleranceScope metric(1);
    EXPECT_EQ(SpatialTolerance(), 20000);
    // Each axis is compared on its own and the limit is included: this point is about 28284 away
    // in a straight line, yet it matches because neither axis is off by more than 20000. One unit
    // more on a single axis is enough to fail.
    EXPECT_TRUE(PointsMatch({0, 0}, {20000, -20000}));
    EXPECT_FALSE(PointsMatch({0, 0}, {20001, 0}));
}

TEST(SpatialIndex, BucketEdges) {
    // A bucket is 100000 wide, so 650000000 / 100000 = 6500 is the last one. Larger values are
    // held at 6500 and negative ones at 0; 99999 is still in bucket 0 and 100000 is the first
    // value of bucket 1.
    EXPECT_EQ(SpatialBucketIndex(650000000), 6500);
    EXPECT_EQ(SpatialBucketIndex(2000000000), 6500);
    EXPECT_EQ(SpatialBucketIndex(-1), 0);
    EXPECT_EQ(SpatialBucketIndex(99999), 0);
    EXPECT_EQ(SpatialBucketIndex(100000), 1);
    THorizontalVertical index(true);
    // The items live on the stack, and the index only refers to them.
    TNetItem far(nullptr, eIdPin), negative(nullptr, eIdPin), edge(nullptr, eIdPin);
    index.AddItem(650000001, &far);
    index.AddItem(-5, &negative);
    index.AddItem(650000000, &edge);
    // Adding clamps into the end buckets; looking up finds nothing outside 0 .. 650000000.
    EXPECT_EQ(index.Bucket(6500)->Count(), 2);
    // Bucket 6500 received the values 650000000 and 650000001, and bucket 0 the value -5. An item
    // can thus sit in a bucket while a lookup with its own coordinate finds nothing.
    EXPECT_EQ(index.Bucket(0)->Count(), 1);
    EXPECT_EQ(index.Lookup(650000000), index.Bucket(6500));
    EXPECT_EQ(index.Lookup(650000001), nullptr);
    EXPECT_EQ(index.Lookup(-1), nullptr);
}

TEST(SpatialIndex, DistancesAndHits) {
    // A 3-4-5 triangle gives the true distance. For the far point the result is 32000 and not
    // 100000, so large distances are cut off and must not be read as lengths.
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3000, 4000}), 5000);
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {100000, 0}), 32000);
    EXPECT_DOUBLE_EQ(SegmentDistance({50, 7}, {0, 0}, {100, 0}), 7);
    // The foot of the perpendicular would fall beyond the end at (0, 0), so the distance to that
    // end counts: the root of 900 + 1600 is 50. The segment is given from right to left, which
    // makes no difference.
    EXPECT_DOUBLE_EQ(SegmentDistance({-30, 40}, {100, 0}, {0, 0}), 50);
    EXPECT_NEAR(SegmentDistance({0, 100}, {0, 0}, {100, 100}), 70.7107, 1e-3);
    // The box is open: with no tolerance straight segments are never hit.
    EXPECT_FALSE(SegmentHit({50, 0}, {0, 0}, {100, 0}, 0));
    // On a slanted segment the point lies strictly inside the box and exactly on the line, so it
    // is hit even without a tolerance. The next point is 2 above the line, about 1.41 away from
    // it, and so misses with a tolerance of 1.
    EXPECT_TRUE(SegmentHit({50, 50}, {0, 0}, {100, 100}, 0));
    EXPECT_FALSE(SegmentHit({50, 52}, {0, 0}, {100, 100}, 1));
}

// The order of the members matters: the environment has to exist before the design, and the sheet
// is a reference into the design, so it can only be set after it.
struct SpatialSheet : testing::Test {
    testing_support::TModelTestEnvironment Env;
    TDesignBuilder Design;
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Main.SchDoc"));
};

TEST_F(SpatialSheet, BindingADocumentTakesTheToleranceOfItsUnitSystem) {
    // Binding the document changes the process-wide tolerance, and this scope puts it back at the
    // end whatever the checks do.
    TToleranceScope restore(0);
    InterfacePtr<fake_editors::TFakeSchDocument> editor(
        new fake_editors::TFakeSchDocument(QStringLiteral("Main")));
    editor->UnitSystem = sch::eMetric;
    Sheet.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_Document*>(editor.Get()));
    TSpatialAnalyser wire(QStringLiteral("Wire"));
    // The unit system is taken from the editor document behind the sheet at this moment, so the
    // handle must already be set. SetUnitSystem afterwards overrides what was taken.
    wire.SetDocument(&Sheet);
    EXPECT_EQ(SpatialTolerance(), 20000);
    wire.SetUnitSystem(0);
    EXPECT_EQ(SpatialTolerance(), 0);
    // The sheet belongs to the fixture and lives longer than this test, so it lets go of the fake
    // editor document here.
    Sheet.SCHObjectHandle = nullptr;
}

TEST_F(SpatialSheet, SplittingAtEndsAndAcrossTwoBuckets) {
    TToleranceScope metric(1);
    THorizontalVertical vertical(true);
    vertical.SetDocument(&Sheet);
    // X 90000 lies within the tolerance of bucket 1, so the line sits in buckets 0 and 1.
    TSpatialLine* line = vertical.AddVerticalLine({90000, 0}, {90000, 1000});
    ASSERT_NE(line, nullptr);
    // The ends differ by 1 in X, so this is no vertical line and nothing is stored. The tolerance
    // does not help here, although 1 is far below it.
    EXPECT_EQ(vertical.AddVerticalLine({0, 0}, {1, 5}), nullptr);
    EXPECT_EQ(vertical.Bucket(0)->Count(), 1);
    EXPECT_EQ(vertical.Bucket(1)->Count(), 1);
    vertical.SplitVerticalLinesAt({90000, 0});
    vertical.SplitVerticalLinesAt({90000, 1000});
    EXPECT_EQ(vertical.Bucket(0)->Count(), 1) << "a point on a line's end never splits it";
    // The point 400 is within 20000 of both ends and still splits the line, so only the exact end
    // coordinates stop a split. The second call finds 400 as an end of both halves and does
    // nothing, which is what keeps repeated cuts harmless.
    vertical.SplitVerticalLinesAt({90000, 400});
    vertical.SplitVerticalLinesAt({90000, 400});
    EXPECT_EQ(vertical.Bucket(0)->Count(), 2) << "split once, in both buckets";
    EXPECT_EQ(vertical.Bucket(1)->Count(), 2);
    // The old object is shortened to 0..400, and a new one for 400..1000 is added behind it.
    // Pointers to the old line stay valid but now mean the lower part only.
    EXPECT_EQ(line->HY, 400);
    auto* piece = static_cast<TSpatialLine*>(vertical.Bucket(0)->Member(1));
    EXPECT_EQ(piece->LY, 400);
    EXPECT_EQ(piece->HY, 1000);
    // Both buckets must hold the same new object. With a separate copy in each, later changes to
    // one would be missing in the other.
    EXPECT_EQ(vertical.Bucket(1)->Member(1), piece);
    EXPECT_EQ(vertical.FindVerticalLineAt({90000, 1000}), piece);
    // Y 500 lies on the piece but X is off by 1, so lines are looked up by their exact X even with
    // the metric tolerance set.
    EXPECT_EQ(vertical.FindVerticalLineAt({90001, 500}), nullptr);
}

// A sheet in a few letters: W wire (x1 y1 x2 y2), J junction, P pin ("U1-1"), H hidden pin
// (id: its hidden net name), L net label, O power object, R port, E sheet entry.
struct TShape {
    char Kind;
    const char* Id;
    // The second point is read for wires only; all other shapes sit at the first.
    int32_t X1, Y1, X2 = 0, Y2 = 0;
};

struct TSheetCase {
    const char* Name;
    std::vector<TShape> Shapes;
    // The nets, each its items sorted ("-" for a net of wires alone), sorted, "|" between.
    const char* Nets;
    // The number expected for each violation kind. A kind that is not listed is still checked and
    // must not be reported at all.
    std::map<int32_t, int32_t> Violations;
    int32_t ProjectKind = eIdProjectBoardLevel;
};

// A failing case prints by its name.
inline void PrintTo(const TSheetCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

// A prefix shows what an item is at the end of the run and not what it was entered as: a power
// object turned into a label loses its "$". A pin with a part reads as in "U1-1", one without a
// part by its id alone.
QString ItemText(const TNetItem& Item) {
    switch (Item.ObjectId) {
    case eIdPin:
        return Item.Part ? Item.Part->LogicalDesignator + u'-' + Item.Id : Item.Id;
    case eIdPowerObject:
        return u'$' + Item.Id;
    case eIdPort:
        return u'>' + Item.Id;
    default:
        return Item.Id;
    }
}

QString NetsText(const std::vector<TNet*>& Nets) {
    QStringList nets;
    for (TNet* net : Nets) {
        QStringList items;
        for (TNetItem* item : net->AllNetItems)
            items << ItemText(*item);
        // Items are sorted within a net and nets among each other, so the order in which the
        // analyser finds them does not matter. Capitals sort before small letters, which is why
        // the joined labels read "CLK U-1 V-1 clk".
        items.sort();
        nets << (items.isEmpty() ? QStringLiteral("-") : items.join(u' '));
    }
    nets.sort();
    return nets.join(u'|');
}

// Runs the analyser's steps as the reader does for one sheet, with one wire analyser.
class TSheetRun {
public:
    TSheetRun(TDesignBuilder& Design, TSourceDocument& Sheet, const std::vector<TShape>& Shapes)
        : FDesign(Design)
        , FSheet(Sheet) {
        // The document is bound before any shape is entered, so the tolerance and the owner of the
        // coming nets are settled first.
        Wire.SetDocument(&Sheet);
        for (const TShape& shape : Shapes)
            Enter(shape);
    }

    // The order counts: line ends are collected before nets are built from them, items are linked
    // to nets once these exist, and hidden pins come after that, because they join finished nets
    // by name. The power object check is last and sees the nets in their final form; it is left
    // out for project kinds that keep the scope of power objects.
    void Connect(const QString& ProjectKind) {
        Wire.CollectLineEnds();
        Wire.BuildNets();
        Wire.CheckFloatingLabels();
        Wire.LinkItemsToNets();
        int32_t a = 0, b = 0;
        Wire.Finish(a, b);
        Wire.MergeHiddenNets();
        if (!ProjectKeepsPowerObjectScope(ProjectKind)) Wire.CheckPowerObjectScope();
    }

    TSpatialAnalyser Wire{QStringLiteral("Wire")};

private:
    void Enter(const TShape& Shape) {
        const QString id = QLatin1String(Shape.Id);
        switch (Shape.Kind) {
        case 'W':
            Wire.AddLine({Shape.X1, Shape.Y1}, {Shape.X2, Shape.Y2});
            break;
        case 'J':
            Wire.AddBreakPoint({Shape.X1, Shape.Y1});
            break;
        case 'P':
            Wire.AddPin(&FDesign.Pin(FSheet, id, eElectricPassive, Shape.X1, Shape.Y1));
            break;
        case 'H':
            // The pins get running names, H1-1, H2-1 and so on, since the letter's text is the
            // hidden net's name and not the pin's.
            Wire.AddHiddenPin(&FDesign.Pin(FSheet, QStringLiteral("H%1-1").arg(++FHidden), eElectricPower,
                                           Shape.X1, Shape.Y1),
                              id);
            break;
        default: {
            // Whatever letter is not named here or above ends up as a sheet entry, so a mistyped
            // shape gives no error.
            const int32_t kind = Shape.Kind == 'L'   ? eIdNetLabel
                                 : Shape.Kind == 'O' ? eIdPowerObject
                                 : Shape.Kind == 'R' ? eIdPort
                                                     : eIdSheetEntry;
            TNetItem& item = FDesign.Item(FSheet, kind, id, Shape.X1, Shape.Y1);
            Wire.AddNetItem(&item);
            // The reader cuts wires where power objects sit.
            if (kind == eIdPowerObject) Wire.AddBreakPoint({Shape.X1, Shape.Y1});
        }
        }
    }

    TDesignBuilder& FDesign;
    TSourceDocument& FSheet;
    int32_t FHidden = 0;
};

// Counts what the project's violation manager has kept, which is a separate record from the
// analyser's own ReportedCount.
int32_t CountKind(TProject& Project, int32_t Kind) {
    int32_t count = 0;
    for (int32_t i = 0; i < Project.ViolationManager()->GetCount(); ++i)
        if (Project.ViolationManager()->GetViolation(i)->ErrorKind == Kind) ++count;
    return count;
}

const int32_t cSheetKinds[] = {eError_UnconnectedWire,     eError_FloatingNetLabel,
                               eError_FloatingPowerObject, eError_AddingItemsFromHiddenNetToNet,
                               eError_AddingHiddenNet,     eError_PowerObjectScopeChange};

// The junction is a break point that cuts both wires at (100, 100), so four ends meet there;
// without it the crossing wires share no end. The port at x 150 is at no wire end and keeps a net
// of its own, while the label at 100 joins. In the hidden pin case the net takes the first pin's
// name with its trailing blank, hence the two spaces after "$vcc" in the expected text. The power
// object with a port appears as "GND" without "$" once it is a label.
const TSheetCase cSheetCases[] = {
    {"crossing wires stay apart",
     {{'W', "", 0, 100, 200, 100},
      {'W', "", 100, 0, 100, 200},
      {'P', "A-1", 0, 100},
      {'P', "A-2", 200, 100},
      {'P', "B-1", 100, 0},
      {'P', "B-2", 100, 200}},
     "A-1 A-2|B-1 B-2",
     {}},
    {"a junction joins the crossing",
     {{'W', "", 0, 100, 200, 100},
      {'W', "", 100, 0, 100, 200},
      {'J', "", 100, 100},
      {'P', "A-1", 0, 100},
      {'P', "A-2", 200, 100},
      {'P', "B-1", 100, 0},
      {'P', "B-2", 100, 200}},
     "A-1 A-2 B-1 B-2",
     {}},
    {"a wire ending on another (a T) joins it",
     {{'W', "", 0, 0, 200, 0}, {'W', "", 100, 0, 100, 100}, {'P', "A-1", 0, 0}, {'P', "B-1", 100, 100}},
     "A-1 B-1",
     {}},
    {"a pin in the middle of a wire",
     {{'W', "", 0, 0, 200, 0}, {'P', "U-1", 100, 0}, {'P', "U-2", 200, 0}},
     "U-1 U-2",
     {}},
    {"a label in the middle of a straight wire joins, a port does not",
     {{'W', "", 0, 0, 200, 0}, {'P', "U-1", 0, 0}, {'L', "N", 100, 0}, {'R', "Q", 150, 0}},
     ">Q|N U-1",
     {}},
    {"a label on a slanted wire does not join",
     {{'W', "", 0, 0, 200, 200}, {'P', "U-1", 0, 0}, {'L', "N", 100, 100}},
     "N|U-1",
     {{eError_FloatingNetLabel, 1}}},
    {"a lone wire group: one net, one violation",
     {{'W', "", 0, 0, 100, 0}, {'W', "", 100, 0, 100, 100}, {'W', "", 100, 100, 300, 300}},
     "-",
     {{eError_UnconnectedWire, 1}}},
    {"labels differing in case join",
     {{'W', "", 0, 0, 100, 0},
      {'P', "U-1", 0, 0},
      {'L', "clk", 50, 0},
      {'W', "", 0, 500, 100, 500},
      {'P', "V-1", 0, 500},
      {'L', "CLK", 50, 500}},
     "CLK U-1 V-1 clk",
     {}},
    {"a port and a label of one name stay apart",
     {{'W', "", 0, 0, 100, 0},
      {'P', "U-1", 0, 0},
      {'R', "X", 100, 0},
      {'W', "", 0, 500, 100, 500},
      {'P', "V-1", 0, 500},
      {'L', "X", 50, 500}},
     ">X U-1|V-1 X",
     {}},
    {"a lone power object floats", {{'O', "VCC", 0, 0}}, "$VCC", {{eError_FloatingPowerObject, 1}}},
    {"power objects joined only by wires float, one each",
     {{'O', "VCC", 0, 0}, {'O', "VCC", 100, 0}, {'W', "", 0, 0, 100, 0}},
     "$VCC $VCC",
     {{eError_FloatingPowerObject, 2}}},
    {"bus-range labels on a bus wire do not float",
     {{'W', "", 0, 0, 300, 0}, {'L', "D[0..7]", 100, 0}, {'L', "D[0..7]", 200, 0}},
     "D[0..7] D[0..7]",
     {}},
    {"bus-range labels with no wire float, one each",
     {{'L', "D[0..7]", 100, 0}, {'L', "D[0..7]", 100, 900}},
     "D[0..7] D[0..7]",
     {{eError_FloatingNetLabel, 2}}},
    {"hidden pins of one name blind to case and blanks join a net that names it",
     {{'H', "vcc ", 0, 900},
      {'H', " VCC", 100, 900},
      {'W', "", 0, 0, 100, 0},
      {'P', "U-1", 0, 0},
      {'L', "VCC", 50, 0}},
     "$vcc  H1-1 H2-1 U-1 VCC",
     {{eError_AddingItemsFromHiddenNetToNet, 1}}},
    {"a hidden net nothing absorbs becomes a net of its own",
     {{'H', "AGND", 0, 900}, {'W', "", 0, 0, 100, 0}, {'P', "U-1", 0, 0}, {'P', "U-2", 100, 0}},
     "$AGND H1-1|U-1 U-2",
     {{eError_AddingHiddenNet, 1}}},
    {"a power object on a net with a port becomes a label",
     {{'W', "", 0, 0, 100, 0}, {'O', "GND", 0, 0}, {'R', "P", 100, 0}, {'P', "U-1", 50, 0}},
     ">P GND U-1",
     {{eError_PowerObjectScopeChange, 1}}},
    {"in an FPGA project power objects with ports stay",
     {{'W', "", 0, 0, 100, 0}, {'O', "GND", 0, 0}, {'R', "P", 100, 0}, {'P', "U-1", 50, 0}},
     "$GND >P U-1",
     {},
     eIdProjectFPGA},
};

class SpatialSheetCases : public testing::TestWithParam<TSheetCase> {};

TEST_P(SpatialSheetCases, NetsAndViolations) {
    const TSheetCase& sheetCase = GetParam();
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design(sheetCase.ProjectKind);
    // Some kinds may be off by default, and then a missing violation would prove nothing; all the
    // checked kinds are raised to errors before the run.
    for (int32_t kind : cSheetKinds)
        design.Project().ErrorLevels[size_t(kind)] = eErrorLevelError;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TSheetRun run(design, sheet, sheetCase.Shapes);
    run.Connect(sheetCase.ProjectKind == eIdProjectFPGA ? QStringLiteral("FPGAPROJECT")
                                                        : QStringLiteral("PCBPROJECT"));
    EXPECT_EQ(NetsText(run.Wire.GraphicalNets), QLatin1String(sheetCase.Nets)) << sheetCase.Name;
    for (int32_t kind : cSheetKinds) {
        auto at = sheetCase.Violations.find(kind);
        const int32_t expected = at == sheetCase.Violations.end() ? 0 : at->second;
        // The exact number comes from the analyser's own count. For the project's violation list
        // the next check only asks whether there is any violation of the kind.
        EXPECT_EQ(run.Wire.ReportedCount(kind), expected) << sheetCase.Name << ", violation kind " << kind;
        EXPECT_EQ(CountKind(design.Project(), kind) > 0, expected > 0) << sheetCase.Name << ", kind " << kind;
    }
    // Every item knows its net, and the nets are numbered in order.
    for (size_t i = 0; i < run.Wire.GraphicalNets.size(); ++i)
        for (TNetItem* item : run.Wire.GraphicalNets[i]->AllNetItems)
            EXPECT_EQ(item->OwnerNetLogical, run.Wire.GraphicalNets[i]);
    // Passes the nets to the sheet, which keeps them from then on; nets that are not handed over
    // go when the analyser is reset.
    run.Wire.HandNetsToDocument();
}

INSTANTIATE_TEST_SUITE_P(SmallSheets, SpatialSheetCases, testing::ValuesIn(cSheetCases),
                         [](const testing::TestParamInfo<TSheetCase>& Info) {
                             // GoogleTest takes only letters, digits and underscores in the names
                             // of cases, and the names in the table contain blanks, so the index
                             // is used and the readable name is printed on failure.
                             return "Case" + std::to_string(Info.index);
                         });

TEST_F(SpatialSheet, ALongChainOfTouchingWiresIsOneNet) {
    TSheetRun run(Design, Sheet, {});
    constexpr int32_t count = 100000;
    Design.Project().ErrorLevels[size_t(eError_UnconnectedWire)] = eErrorLevelError;
    // A staircase, so the lines spread over the buckets of both axes.
    auto corner = [](int32_t K) { return TSpatialPoint{(K + 1) / 2 * 1000, K / 2 * 1000}; };
    // The corners run (0, 0), (1000, 0), (1000, 1000), (2000, 1000) and so on, each wire starting
    // where the one before it ends. The last corner is at 50000000 on both axes, well inside the
    // indexed range.
    for (int32_t i = 0; i < count; ++i)
        run.Wire.AddLine(corner(i), corner(i + 1));
    run.Connect(QStringLiteral("PCBPROJECT"));
    ASSERT_EQ(run.Wire.GraphicalNets.size(), 1u);
    // All wires are in the net, none lost and none split, since they touch at their ends only. No
    // pin is connected, so the whole chain gives one violation rather than one for each wire.
    EXPECT_EQ(run.Wire.GraphicalNets[0]->Lines.size(), size_t(count));
    EXPECT_EQ(CountKind(Design.Project(), eError_UnconnectedWire), 1);
    run.Wire.HandNetsToDocument();
}

TEST_F(SpatialSheet, VirtualLocationsConnectOnlyWhereTheyShareOne) {
    // Items at (0, -100000 k) all fall into bucket 0 of both axes; each pair shares one.
    TSheetRun run(Design, Sheet, {});
    constexpr int32_t pairs = 3000;
    for (int32_t i = 0; i < pairs; ++i) {
        // The smallest value is -100000 * 3000 = -300000000, which still fits the 32-bit
        // coordinate. Being negative, all of them are held at bucket 0, so the bucket alone cannot
        // tell the pairs apart.
        const int32_t y = -100000 * (i + 1);
        run.Wire.AddPin(&Design.Pin(Sheet, QStringLiteral("U%1-1").arg(i), eElectricPassive, 0, y));
        run.Wire.AddNetItem(&Design.Item(Sheet, eIdNetLabel, QStringLiteral("N%1").arg(i), 0, y));
    }
    // A real pin at the origin joins none of them.
    run.Wire.AddPin(&Design.Pin(Sheet, QStringLiteral("R1-1"), eElectricPassive, 0, 0));
    run.Connect(QStringLiteral("PCBPROJECT"));
    // One net for each pair and one for the pin at the origin. Together with the limit of two
    // items a net, this shows that sharing a bucket joins nothing; only equal coordinates do.
    ASSERT_EQ(run.Wire.GraphicalNets.size(), size_t(pairs + 1));
    for (TNet* net : run.Wire.GraphicalNets)
        EXPECT_LE(net->AllNetItems.size(), 2u);
    EXPECT_TRUE(run.Wire.HasObjectAt({0, -200000}));
    // The point lies between two pairs and in the same bucket as both, so the answer comes from
    // comparing coordinates and not from the bucket being filled.
    EXPECT_FALSE(run.Wire.HasObjectAt({0, -250000}));
    run.Wire.HandNetsToDocument();
}

TEST_F(SpatialSheet, ConnectionPointsAndQueries) {
    // Turns each callback into a line of text, so one comparison checks the points, their order
    // and the begin and end around them.
    struct TRecorder : TConnectionCollector {
        QStringList Calls;
        void AddPoint(int32_t X, int32_t Y) override { Calls << QStringLiteral("point %1,%2").arg(X).arg(Y); }
        void Begin() override { Calls << QStringLiteral("begin"); }
        void End() override { Calls << QStringLiteral("end"); }
        void AddLineEnd(int32_t X, int32_t Y, int32_t W) override {
            Calls << QStringLiteral("end %1,%2 %3").arg(X).arg(Y).arg(W);
        }
    } recorder;
    TSheetRun run(Design, Sheet,
                  {{'W', "", 0, 0, 0, 100}, {'P', "U-1", 0, 100}, {'L', "N", 0, 50}, {'O', "VCC", 0, 0}});
    run.Wire.CollectLineEnds();
    run.Wire.BuildNets();
    run.Wire.ReportConnectionPoints(recorder);
    // Both wire ends come first, with width 0, then the pin and the power object. The label at (0,
    // 50) adds no point, although HasObjectAt finds an object there. The last "end" without
    // numbers closes the report.
    EXPECT_EQ(recorder.Calls.join(u';'),
              QStringLiteral("begin;end 0,0 0;end 0,100 0;point 0,100;point 0,0;end"));
    EXPECT_NE(run.Wire.FindLineAt({0, 50}), nullptr);
    // The tolerance is 0 here, so one unit beside the wire is already a miss.
    EXPECT_EQ(run.Wire.FindLineAt({1, 50}), nullptr);
    EXPECT_TRUE(run.Wire.HasObjectAt({0, 50}));
    run.Wire.HandNetsToDocument();
}

} // namespace

namespace {

TEST(SpatialAnalyserReuse, FiftySheetsInARowWithResetBetween) {
    testing_support::TModelTestEnvironment env;
    TDesignBuilder design;
    // One analyser serves all the sheets, so anything that a reset leaves behind from one sheet
    // would change the nets of the next.
    TSpatialAnalyser wire(QStringLiteral("Wire"));
    for (int32_t i = 0; i < 50; ++i) {
        TSourceDocument& sheet = design.Sheet(QStringLiteral("S%1.SchDoc").arg(i));
        wire.SetDocument(&sheet);
        wire.AddLine({0, 0}, {100, 0});
        wire.AddPin(&design.Pin(sheet, QStringLiteral("U%1-1").arg(i), eElectricPassive, 0, 0));
        wire.AddNetItem(&design.Item(sheet, eIdNetLabel, QStringLiteral("N"), 50, 0));
        // Left unconnected and never handed over: freed with the sheet's reset.
        wire.AddLine({0, 500}, {100, 500});
        wire.CollectLineEnds();
        wire.BuildNets();
        int32_t a = 0, b = 0;
        wire.Finish(a, b);
        // One net holds the pin and the label, the other only the loose wire. More than two would
        // mean that something of an earlier sheet had stayed.
        ASSERT_EQ(wire.GraphicalNets.size(), 2u) << "sheet " << i;
        EXPECT_EQ(b, 2);
        // The order of the two nets is not relied on: the one without items is the loose wire, so
        // the other is the named net.
        TNet* named =
            wire.GraphicalNets[0]->AllNetItems.empty() ? wire.GraphicalNets[1] : wire.GraphicalNets[0];
        EXPECT_EQ(named->OwnerDocument, &sheet);
        // The pointer is taken before the reset because the net may be gone after it. The label
        // belongs to the sheet's side and outlives the net, so it can still be looked at below.
        TNetItem* label = named->AllNetItems.back();
        // Even sheets take their nets over, odd ones leave them with the analyser, so the reset
        // meets both situations in turn.
        if (i % 2 == 0) wire.HandNetsToDocument();
        wire.Reset();
        EXPECT_EQ(sheet.Nets.GetCount(), i % 2 == 0 ? 2 : 0);
        // An item of a net freed with the reset names no net.
        EXPECT_EQ(label->OwnerNetLogical != nullptr, i % 2 == 0);
    }
}

} // namespace
