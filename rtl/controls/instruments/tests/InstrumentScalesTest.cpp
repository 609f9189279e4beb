// The pure mappings behind the scales: slider snapping and value hints, track and knob
// positions, gauge needle angles and sizes, graph rows, zones and threshold crossings.
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentSliders.h"

namespace {

// Snapping is tested together with clamping, on a grid that starts at Min, not at zero. The row
// 3.7 in 1..10 by 2 tells the two apart: (3.7 - 1) / 2 = 1.35 rounds to 1 step, so 1 + 2 = 3,
// while a grid from zero would give 4.
TEST(SliderScale, SnappingAsTable) {
    const struct {
        double V, Min, Max;
        bool Discrete;
        double Increment, Expected;
    } cases[] = {
        {6, 0, 10, true, 2.5, 5},    {6.3, 0, 10, true, 2.5, 7.5},  {-3, 0, 10, true, 2.5, 0},
        {12, 0, 10, true, 2.5, 10},  {6.3, 0, 10, false, 2.5, 6.3}, {3.7, 1, 10, true, 2, 3},
        {15, 20, 10, true, 2.5, 15}, // reversed range: stored as given
        {6.3, 0, 10, true, 0, 6.3},  // no increment: no snapping
        {6.3, 0, 10, true, -1, 6.3},
    };
    // In the plain 0..10 rows, 6 / 2.5 = 2.4 rounds down to two steps, 5, and 6.3 / 2.5 = 2.52
    // rounds up to three, 7.5. Values outside the range end on the nearer limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.V << " in " << c.Min << ".." << c.Max << " by " << c.Increment);
        EXPECT_DOUBLE_EQ(ClampSliderValue(c.V, c.Min, c.Max, c.Discrete, c.Increment), c.Expected);
    }
}

TEST(SliderScale, ValueHintTextAndPlacement) {
    // Hint texts use plain decimals without an exponent, without trailing zeros and without
    // rounding noise: 0.1 + 0.2 is slightly more than 0.3 as a double and must still read "0.3". A
    // tiny negative value rounds to "0", with no minus sign left over.
    const struct {
        double V;
        const char* Text;
    } texts[] = {{0.1 + 0.2, "0.3"},           {2.0, "2"}, {2.5, "2.5"}, {-0.0000004, "0"}, {-7.25, "-7.25"},
                 {1234567.125, "1234567.125"}, {1e-7, "0"}};
    for (const auto& t : texts)
        EXPECT_EQ(SliderValueToText(t.V), t.Text) << t.V;
    // The hint is wider and taller than the handle, so centring moves it outwards on the free
    // axis: x = 100 + (20 - 40) / 2 = 90 above and below, y = 50 + (10 - 16) / 2 = 47 at the
    // sides. The gap of 4 pixels applies above the handle; on the other three sides hint and
    // handle touch.
    const QRect handle(100, 50, 20, 10);
    const QSize hint(40, 16);
    EXPECT_EQ(ValueHintOrigin(ptTop, handle, hint), QPoint(90, 50 - 16 - 4));
    EXPECT_EQ(ValueHintOrigin(ptBottom, handle, hint), QPoint(90, 60));
    EXPECT_EQ(ValueHintOrigin(ptLeft, handle, hint), QPoint(60, 47));
    EXPECT_EQ(ValueHintOrigin(ptRight, handle, hint), QPoint(120, 47));
}

TEST(SliderScale, TrackPixelsPutTheMaximumAtTheTop) {
    // Large handle: 9 pixels before the first position, 11 after the last.
    EXPECT_DOUBLE_EQ(TrackValueToPixel(100, 0, 100, 100, isLarge, false), 9);
    // Of the 100 pixels, 9 + 11 are reserved for the handle, which leaves 80 of travel. The
    // minimum therefore sits at 9 + 80 = 89 on a vertical track, and at 9 when the last argument
    // makes it horizontal.
    EXPECT_DOUBLE_EQ(TrackValueToPixel(0, 0, 100, 100, isLarge, false), 89);
    EXPECT_DOUBLE_EQ(TrackValueToPixel(0, 0, 100, 100, isLarge, true), 9);
    // A small handle reserves 5 + 6 pixels, so a length of 106 leaves 95 of travel and the middle
    // lies 47.5 after the offset.
    EXPECT_DOUBLE_EQ(TrackValueToPixel(50, 0, 100, 106, isSmall, true), 5 + 47.5);
    // An empty range has no scale to divide by and gives 0, without the handle offset.
    EXPECT_DOUBLE_EQ(TrackValueToPixel(50, 10, 10, 100, isLarge, true), 0);
    // Mouse and drawing must be inverses, or the handle would jump when grabbed. Pixel 30 stands
    // for (89 - 30) / 80 * 100 = 73.75 and has to map back to 30; the tolerance covers
    // floating-point rounding.
    for (int pixel : {9, 30, 89})
        EXPECT_NEAR(TrackValueToPixel(TrackPositionFromMouse(pixel, 0, 100, 100, isLarge, false), 0, 100, 100,
                                      isLarge, false),
                    pixel, 1e-9);
}

TEST(KnobScale, AnglesFramesAndDragAsTable) {
    const struct {
        double V, Angle;
        int Frame;
    } cases[] = {{0, 120, 0}, {25, 195, 16}, {50, 270, 32}, {75, 345, 47}, {100, 420, 62}, {150, 570, 62}};
    // The angle is 120 + 300 * fraction and is not limited, so 150 gives 570. The frame is 63 *
    // fraction, rounded and capped at the last index: 25 gives 15.75, so 16, and 100 gives 63, so
    // 62.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(KnobValueToAngle(c.V, 0, 100), c.Angle) << c.V;
        EXPECT_EQ(KnobFrameIndex(c.V, 0, 100, 63), c.Frame) << c.V;
    }
    // An empty range falls back to the start angle and the first frame.
    EXPECT_DOUBLE_EQ(KnobValueToAngle(5, 5, 5), 120);
    EXPECT_EQ(KnobFrameIndex(5, 5, 5, 63), 0);
    std::vector<double> ticks;
    for (double v = 0; v <= 100; v += 25)
        ticks.push_back(*KnobTickAngle(v, 0, 100, 25));
    EXPECT_EQ(ticks, (std::vector<double>{120, 195, 270, 345, 420}));
    // A step wider than the range, or a step of zero, yields no angle even for a tick at the
    // minimum, so callers must test the optional before they read it.
    EXPECT_FALSE(KnobTickAngle(0, 0, 10, 40).has_value());
    EXPECT_FALSE(KnobTickAngle(0, 0, 10, 0).has_value());
    // Fifty pixels up on the default range and sensitivity: fifty units.
    EXPECT_DOUBLE_EQ(KnobPositionFromMouse(40, 0, 100, isLarge, 100) -
                         KnobPositionFromMouse(90, 0, 100, isLarge, 100),
                     50);
    // A sensitivity of zero must not turn into an infinite or undefined position, which would then
    // be stored as the knob's value.
    EXPECT_TRUE(std::isfinite(KnobPositionFromMouse(40, 0, 100, isLarge, 0)));
    EXPECT_EQ(KnobSideLength(iksX80B, isSmall), 26);
    EXPECT_EQ(KnobSideLength(iksX80B, isLarge), 26);
    EXPECT_EQ(KnobTickStartRadius(iksStandard, isSmall), 15);
}

// Needle angles grow clockwise on the screen, so -90 points up and 90 down, while the start and
// end settings have the opposite sign. From 135 to 45 clockwise the needle goes from -135 over the
// top to -45; counter-clockwise it goes from 225 down through 90 to -45.
TEST(GaugeScale, NeedleAnglesAsTable) {
    const struct {
        int Start, End;
        bool Clockwise;
        double Min, Max, V, Angle;
    } cases[] = {
        {135, 45, true, 0, 100, 0, -135},  {135, 45, true, 0, 100, 50, -90},
        {135, 45, true, 0, 100, 100, -45}, {135, 45, false, 0, 100, 0, 225},
        {135, 45, false, 0, 100, 50, 90},  {135, 45, false, 0, 100, 100, -45},
        {225, 315, true, 0, 100, 0, -225}, {225, 315, true, 0, 100, 50, -90},
        {225, 315, true, 0, 100, 100, 45}, {90, 90, true, 0, 100, 50, 90},
        {135, 45, true, 5, 5, 5, -135},    {135, 45, true, 10, 20, 15, -90},
    };
    // Equal start and end angles mean a full turn, not an empty scale: from -90, half of 360 leads
    // to 90. An empty value range leaves the needle at the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Start << "/" << c.End << (c.Clockwise ? " cw " : " ccw ") << c.V);
        // The direction goes into both calls and has to be the same in each, since the sweep alone
        // is not all that GaugeValueToAngle is given.
        const TGaugeSweep sweep = GaugeSweep(c.Start, c.End, c.Clockwise);
        EXPECT_DOUBLE_EQ(GaugeValueToAngle(c.V, c.Min, c.Max, sweep, c.Clockwise), c.Angle);
    }
    // The axis angles passed here run from 0 to 360, so the test has to match whole turns: 270 is
    // the same direction as -90, the middle of this sweep.
    const TGaugeSweep top = GaugeSweep(135, 45, true);
    EXPECT_TRUE(GaugeSweepHolds(top, 270));
    EXPECT_FALSE(GaugeSweepHolds(top, 0));
    EXPECT_FALSE(GaugeSweepHolds(top, 90));
    // This sweep covers 270 degrees, from lower left over the top to lower right. It passes left,
    // up and right and leaves out 90, straight down.
    const TGaugeSweep open = GaugeSweep(225, 315, true);
    for (double axis : {0.0, 180.0, 270.0})
        EXPECT_TRUE(GaugeSweepHolds(open, axis)) << axis;
    EXPECT_FALSE(GaugeSweepHolds(open, 90));
}

TEST(GaugeScale, SizeHoldsTheScaleAndItsLabels) {
    TGaugeGeometryInput in;
    in.Radius = 100;
    in.Sweep = GaugeSweep(225, 315, true);
    in.TickLength = 20;
    in.TickWidth = 3;
    in.Margin = 2;
    in.Border = true;
    const TGaugeGeometry open = CalcGaugeGeometry(in);
    // Left, top and right extremes of the circle plus ticks, margin and border.
    EXPECT_EQ(open.Size.width(), 2 * (100 + 20 + 3 + 3));
    EXPECT_EQ(open.Center, QPoint(126, 126));
    // The same input is reused with one setting changed at a time, so each difference in size
    // comes from that setting.
    in.Sweep = GaugeSweep(135, 45, true);
    const TGaugeGeometry quarter = CalcGaugeGeometry(in);
    EXPECT_LT(quarter.Size.height(), quarter.Size.width());
    in.NumbersVisible = true;
    in.FontHeight = 11;
    in.NumbersGap = 4;
    const TGaugeGeometry labelled = CalcGaugeGeometry(in);
    EXPECT_GT(labelled.Size.height(), quarter.Size.height());
    // The labels need their extra room above the centre: the centre moves down by exactly the
    // height that is added.
    EXPECT_EQ(labelled.Center.y() - quarter.Center.y(), labelled.Size.height() - quarter.Size.height());
}

TEST(GaugeScale, LabelPlacementByOctant) {
    // Octants are 45 degrees wide and centred on multiples of 45, with negative angles brought
    // into 0..360 first. 23 / 45 is just over one half and rounds to 1; -135 becomes 225, octant
    // 5.
    EXPECT_EQ(ScaleOctant(0), 0);
    EXPECT_EQ(ScaleOctant(-90), 6);
    EXPECT_EQ(ScaleOctant(-135), 5);
    EXPECT_EQ(ScaleOctant(23), 1);
    // Above the centre (octant 6) a label sits centred on the anchor, bottom on it.
    const TLabelPlacement up = ScaleLabelPlacement(-90, false);
    EXPECT_EQ(PlaceLabel({50, 20}, {10, 8}, up), QRect(45, 12, 10, 8));
    // To the left of the centre, the label's right edge touches the anchor and its middle is level
    // with it: x = 50 - 10, y = 20 - 8 / 2.
    const TLabelPlacement left = ScaleLabelPlacement(180, false);
    EXPECT_EQ(PlaceLabel({50, 20}, {10, 8}, left), QRect(40, 16, 10, 8));
    EXPECT_EQ(GaugeValueText(50), "50");
    EXPECT_EQ(GaugeValueText(0.5), "0.5");
    EXPECT_EQ(GaugeValueText(2.0000000000001), "2");
    EXPECT_TRUE(IsMultipleOf(75, 25));
    EXPECT_FALSE(IsMultipleOf(70, 25));
}

TEST(GraphScale, RowsZonesAndCrossingsAsTable) {
    // Both margins, and two more pixels with a border, come off the width before it is divided by
    // the sample step: (204 - 4) / 2 and (206 - 4 - 2) / 2 both give 100.
    EXPECT_EQ(GraphMaxSamples(204, 2, false, 2), 100);
    EXPECT_EQ(GraphMaxSamples(206, 2, true, 2), 100);
    EXPECT_EQ(GraphMaxSamples(6, 2, false, 2), 1);
    // A plot from row 0 to 101 (exclusive): 0 at the bottom row, 100 at the top.
    EXPECT_EQ(GraphValueToY(0, 0, 100, 0, 101), 100);
    EXPECT_EQ(GraphValueToY(100, 0, 100, 0, 101), 0);
    EXPECT_EQ(GraphValueToY(500, 0, 100, 0, 101), 0);
    EXPECT_EQ(GraphValueToY(-500, 0, 100, 0, 101), 100);
    // An empty range draws on the bottom row whatever the value is.
    EXPECT_EQ(GraphValueToY(42, 7, 7, 0, 101), 100);
    const TGraphThresholds t{true, 20, true, 80};
    EXPECT_EQ(GraphSignalZone(90, t), gzHigh);
    // A value on the threshold is still normal; the zone changes beyond it. A disabled threshold
    // is ignored even though its number stays set.
    EXPECT_EQ(GraphSignalZone(80, t), gzNormal);
    EXPECT_EQ(GraphSignalZone(10, t), gzLow);
    EXPECT_EQ(GraphSignalZone(10, TGraphThresholds{false, 20, true, 80}), gzNormal);

    // Rows count downwards, so the low threshold is row 80 and the high one row 20.
    const int low = GraphValueToY(20, 0, 100, 0, 101), high = GraphValueToY(80, 0, 100, 0, 101);
    const QPoint a(0, GraphValueToY(70, 0, 100, 0, 101)), b(2, GraphValueToY(90, 0, 100, 0, 101));
    // 70 to 90 across the high threshold at 80: normal up to the crossing, high beyond.
    EXPECT_EQ(GraphSegmentPieces(a, gzNormal, b, gzHigh, low, high),
              (std::vector<TGraphPiece>{{a, QPoint(1, high), gzNormal}, {QPoint(1, high), b, gzHigh}}));
    // 10 to 90: low, normal and high parts.
    const QPoint c(0, GraphValueToY(10, 0, 100, 0, 101)), d(8, GraphValueToY(90, 0, 100, 0, 101));
    // The line climbs 80 rows over 8 pixels, from row 90 to row 10. It meets row 80 after 10 rows,
    // at x = 1, and row 20 after 70 rows, at x = 7.
    const auto three = GraphSegmentPieces(c, gzLow, d, gzHigh, low, high);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].To, QPoint(1, low));
    EXPECT_EQ(three[1].Zone, gzNormal);
    EXPECT_EQ(three[2].From, QPoint(7, high));
    // Same zone: one piece; neighbouring zones on one row: one normal piece.
    EXPECT_EQ(GraphSegmentPieces(a, gzNormal, b, gzNormal, low, high).size(), 1u);
    // A flat segment has no crossing to compute, and dividing by its height of zero must be
    // avoided.
    EXPECT_EQ(GraphSegmentPieces(QPoint(0, 5), gzHigh, QPoint(2, 5), gzNormal, low, high),
              (std::vector<TGraphPiece>{{QPoint(0, 5), QPoint(2, 5), gzNormal}}));
}

} // namespace
