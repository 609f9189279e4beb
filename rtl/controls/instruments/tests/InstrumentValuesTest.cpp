// The value widgets: digit panels, gauges, track bars and knobs, graphs, progress bars and
// the list box.
#include <vector>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentSliders.h"

namespace {

// Cells run from the highest bit to the lowest, with the separator as a cell of its own between
// the groups of four: 5 is 0000 and 0101.
TEST(InstrumentDigitPanels, LedsPanelShowsBitsInTwoGroups) {
    TInstrumentLEDsPanel leds;
    leds.SetValue(5);
    EXPECT_EQ(leds.Cells(), (std::vector<uint8_t>{0, 0, 0, 0, dcGroupSeparator, 0, 1, 0, 1}));
    // Sized to the cells: eight glyphs, one group gap, margins and border.
    EXPECT_EQ(leds.width(), 8 * leds.GetDigitWidth() + 7 * 0 + (8 - 0) + 2 * 2 + 2);
    leds.SetMinValue(10);
    leds.SetMaxValue(20);
    // Narrowing the range corrects the stored value without another SetValue: 5 is below the new
    // minimum and reads 10.
    EXPECT_EQ(leds.Value(), 10u);
    // The value is unsigned. Read as a signed number this pattern would be -1 and end at the
    // minimum instead of the maximum.
    leds.SetValue(0xFFFFFFFF);
    EXPECT_EQ(leds.Value(), 20u);
}

TEST(InstrumentDigitPanels, NumericPanelSettingsAndClamping) {
    TInstrumentNumericPanel panel;
    panel.SetRadix(rdxHexadecimal);
    panel.SetValue(255);
    // The size is asserted first because indexing an empty vector is undefined. 255 is FF, so the
    // last cell is 15; the first cell is a plain 0, so unused places in front carry zeros here,
    // not blanks.
    ASSERT_GE(panel.Cells().size(), 2u);
    EXPECT_EQ(panel.Cells()[panel.Cells().size() - 1], 15);
    EXPECT_EQ(panel.Cells()[0], 0);
    // Setting a precision switches the panel to decimal floating point, since fractions do not go
    // with a hexadecimal radix. The value itself survives the switch.
    panel.SetPrecision(2);
    EXPECT_EQ(panel.Radix(), rdxDecimal);
    EXPECT_EQ(panel.NumberType(), ntFloat);
    EXPECT_DOUBLE_EQ(panel.Value(), 255);
    // With the limits reversed, the maximum wins: 7.5 is raised to 10 and then lowered to 5. The
    // gauge settles the same conflict the other way.
    panel.SetMinValue(10);
    panel.SetMaxValue(5);
    panel.SetValue(7.5);
    EXPECT_DOUBLE_EQ(panel.Value(), 5);
}

TEST(InstrumentDigitPanels, ClickOnTheRightmostDigitReportsIndexZero) {
    TInstrumentNumericPanel panel;
    panel.SetNumberType(ntFloat);
    panel.SetPrecision(1);
    panel.SetValue(-3.5);
    panel.show();
    std::vector<int> clicked;
    // The handler records each reported index in order, so a click that reports nothing leaves no
    // trace and the final comparison also proves the absence of extra calls.
    panel.OnDigitClick = [&](int index, Qt::MouseButton) { clicked.push_back(index); };
    const int w = panel.GetDigitWidth();
    const int y = panel.height() / 2;
    // Positions holds the left edge of each cell; half a digit width is added to land inside the
    // glyph, not on its border.
    auto click = [&](size_t cell) {
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(panel.Positions()[cell] + w / 2, y));
    };
    click(panel.Cells().size() - 1);
    click(panel.Cells().size() - 2); // the point
    click(0);
    // Three clicks give one report. Indexes count digits from the right, and neither the point nor
    // the leftmost cell of -3.5 counts as a digit.
    EXPECT_EQ(clicked, std::vector<int>{0});
}

TEST(InstrumentDigitPanels, LedDigitsSchemeTurnsCustomOnAColourChange) {
    TInstrumentLEDDigits digits;
    EXPECT_EQ(digits.ColorScheme(), lcsGreen);
    EXPECT_EQ(digits.Color(), cLEDBackgroundColors[lcsGreen]);
    digits.SetColorScheme(lcsRed);
    // Colours keep red in the lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(digits.ActiveColor(), TColor(0x0000FF));
    // Changing one colour by hand makes the scheme custom but leaves the other colours of the
    // former scheme in place.
    digits.SetColor(0x101010);
    EXPECT_EQ(digits.ColorScheme(), lcsCustom);
    EXPECT_EQ(digits.ActiveColor(), TColor(0x0000FF));
    // The fourth flag is the middle bar: it alone is lit for the minus sign, and a blank lights
    // nothing.
    EXPECT_EQ(SevenSegmentsOf(8), (TSevenSegments{true, true, true, true, true, true, true}));
    EXPECT_EQ(SevenSegmentsOf(dcMinusSign), (TSevenSegments{false, false, false, true, false, false, false}));
    EXPECT_EQ(SevenSegmentsOf(dcBlank), TSevenSegments{});
    // Right-justified: the last digit ends StartSpace inside the content.
    digits.SetAutoSize(false);
    digits.resize(200, digits.height());
    digits.SetAlignment(taRightJustify);
    EXPECT_EQ(digits.Positions().back() + digits.GetDigitWidth(),
              digits.ContentRect().Right - digits.Metrics().StartSpace());
}

TEST(InstrumentGauge, DefaultScaleAndPositionLimits) {
    TInstrumentGauge gauge;
    // The second argument is the step of the next coarser ticks, whose places are left out so that
    // no tick is drawn twice: medium ticks at 25 skip 0, 50 and 100.
    EXPECT_EQ(gauge.TickValues(gauge.LargeTicks(), 0), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(gauge.TickValues(gauge.MediumTicks(), 50), (std::vector<double>{25, 75}));
    // A step of 5 gives this count: 21 places from 0 to 100, less the five that are multiples of
    // 25.
    EXPECT_EQ(gauge.TickValues(gauge.SmallTicks(), 25).size(), 16u);
    // The untouched gauge points straight up, halfway along its scale.
    EXPECT_DOUBLE_EQ(gauge.ValueToAngle(gauge.Position()), -90);
    gauge.SetPosition(150);
    EXPECT_DOUBLE_EQ(gauge.Position(), 100);
    // With the limits reversed the minimum wins here: 7 is lowered to 5 and then raised to 10.
    gauge.SetMin(10);
    gauge.SetMax(5);
    gauge.SetPosition(7);
    EXPECT_DOUBLE_EQ(gauge.Position(), 10);
    TInstrumentGauge partial;
    // In partial mode the ticks stop at the position: at 30 the large tick at 0 remains, and those
    // at 50 and 100 are left out.
    partial.SetDrawMode(gdmPartial);
    partial.SetPosition(30);
    EXPECT_EQ(partial.TickValues(partial.LargeTicks(), 0), (std::vector<double>{0}));
    // A step of zero must give no ticks at all; counting up by zero would never reach the maximum.
    partial.LargeTicks().SetStep(0);
    EXPECT_TRUE(partial.TickValues(partial.LargeTicks(), 0).empty());
}

TEST(InstrumentGauge, SizesItselfToTheScale) {
    TInstrumentGauge gauge;
    // The size is copied before the angles change, because the setters resize the gauge at once,
    // even though it is never shown.
    const QSize quarter = gauge.size();
    gauge.SetStartAngle(225);
    gauge.SetEndAngle(315);
    // The wider sweep carries both ends of the scale below the centre, which costs height.
    EXPECT_GT(gauge.height(), quarter.height());
    EXPECT_GE(gauge.width(), 2 * gauge.Radius());
}

TEST(InstrumentSliders, TrackBarDefaultsAndDragging) {
    TInstrumentTrackBar bar;
    EXPECT_EQ(bar.size(), QSize(19, 100));
    bar.show();
    int changes = 0;
    // The counter is connected before SetValue, so changes made by code and by the mouse go into
    // the same total. The check below is a lower bound and leaves open how many steps a drag
    // reports.
    bar.OnChange = [&] { ++changes; };
    bar.SetValue(50);
    // The press has to land on the handle, so its row is computed from the value instead of being
    // written as a number.
    const int y = static_cast<int>(std::lround(bar.ValueToPixel(50)));
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(9, y));
    // In a move event no button has changed, so the button is NoButton and the held one is given
    // in the buttons field, which is how a drag differs from hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(9, y - 20), bar.mapToGlobal(QPointF(9, y - 20)), Qt::NoButton,
                     Qt::LeftButton, {});
    // Delivery is immediate: the handler has finished before the release is sent, and the event
    // may live on the stack.
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(9, y - 20));
    EXPECT_GT(bar.Value(), 50);
    EXPECT_GE(changes, 2);
    bar.SetHorizontal(true);
    EXPECT_EQ(bar.size(), QSize(100, 19));
}

TEST(InstrumentSliders, ValueHintFollowsTheDrag) {
    TInstrumentTrackBar bar;
    bar.ShowToolTip = ptTop;
    // The handler receives the text already formatted and may extend it, so "40" becomes "40 V".
    bar.OnGetHintText = [](QString& text, double) { text += QStringLiteral(" V"); };
    bar.show();
    bar.SetValue(40);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(9, 40));
    // Asserted, not just expected, because the following lines dereference the pointer.
    ASSERT_NE(bar.HintWindow(), nullptr);
    EXPECT_TRUE(bar.HintWindow()->isVisible());
    // Pressing alone does not move the value: the hint still shows 40.
    EXPECT_EQ(bar.HintWindow()->text(), "40 V");
    const QRect handle = bar.GetToolTipReferenceRect();
    // The bottom of the hint ends 4 pixels above the handle, the gap ValueHintOrigin keeps for
    // ptTop. Both sides are in screen coordinates, since the hint is placed on the screen and not
    // inside the bar.
    EXPECT_EQ(bar.HintWindow()->pos().y() + bar.HintWindow()->height() + 4,
              bar.mapToGlobal(handle.topLeft()).y());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(9, 40));
    // The window is hidden on release but still exists, so the pointer stays usable.
    EXPECT_FALSE(bar.HintWindow()->isVisible());
}

TEST(InstrumentSliders, KnobLookFollowsStyleAndSize) {
    TInstrumentKnob knob;
    EXPECT_EQ(knob.size(), QSize(48, 48));
    EXPECT_EQ(knob.FrameIndex(), 0);
    knob.SetValue(100);
    EXPECT_EQ(knob.FrameIndex(), 62);
    knob.SetHandleSize(isSmall);
    EXPECT_EQ(knob.size(), QSize(24, 24));
    EXPECT_EQ(knob.TickStartRadius(), 15);
    knob.SetHandleSize(isLarge);
    // Once a side length is set explicitly, it takes precedence and a change of handle size no
    // longer alters the width.
    knob.SetSideLength(60);
    knob.SetHandleSize(isSmall);
    EXPECT_EQ(knob.width(), 60);
    knob.SetValue(0);
    knob.show();
    QTest::mousePress(&knob, Qt::LeftButton, {}, QPoint(30, 60));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 10), knob.mapToGlobal(QPointF(30, 10)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&knob, &move);
    QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(30, 10));
    // Dragging from row 60 up to row 10 is 50 pixels, which is 50 units from the starting value 0.
    EXPECT_DOUBLE_EQ(knob.Value(), 50);
}

class GraphTest : public ::testing::Test {
protected:
    // Without a border, (204 - 4) / 2 gives a plot of exactly 100 samples, the number the
    // scrolling test relies on. Each test gets a fresh graph.
    void SetUp() override {
        graph.resize(204, 100);
        graph.SetBackgroundOptions({iboDrawBackground});
    }
    TInstrumentGraph graph;
};

TEST_F(GraphTest, SamplesScrollOnceThePlotIsFull) {
    graph.SetPollingEnabled(false);
    EXPECT_FALSE(graph.TimerActive());
    EXPECT_EQ(graph.MaxSamples(), 100);
    // A new graph already holds one sample of 0, so 99 more fill the plot without scrolling it.
    for (int i = 1; i < 100; ++i)
        graph.SetValue(i);
    EXPECT_EQ(graph.Signal(0).Samples().size(), 100u);
    EXPECT_EQ(graph.GridPhase(), 0);
    graph.SetValue(100);
    EXPECT_EQ(graph.Signal(0).Samples().size(), 100u);
    // The initial 0 has left. The grid moves 2 pixels with it, the width of one sample, so that it
    // travels with the curve.
    EXPECT_EQ(graph.Signal(0).Samples().front(), 1);
    EXPECT_EQ(graph.GridPhase(), 2);
}

TEST_F(GraphTest, PollingRepeatsTheLastValueAndTakesPendingOnes) {
    EXPECT_TRUE(graph.TimerActive());
    // While polling is on, SetValue only leaves the value pending; the next tick turns it into a
    // sample. Ticks are called directly, so the test does not wait for the timer.
    graph.SetValue(42);
    EXPECT_EQ(graph.Signal(0).Samples().size(), 1u);
    graph.PollTick();
    graph.PollTick();
    EXPECT_EQ(graph.Signal(0).Samples(), (std::vector<double>{0, 42, 42}));
    // The handler is given the last value, here 42, and may change it before it is stored.
    graph.OnGetValue = [](double& v) { v += 1; };
    graph.PollTick();
    EXPECT_EQ(graph.Signal(0).Samples().back(), 43);
}

TEST_F(GraphTest, ABatchTrimsAllSignalsOnce) {
    TInstrumentMultiGraph multi;
    multi.resize(24, 50); // (24 - 4 - 2) div 2 = 9 samples
    multi.SetPollingEnabled(false);
    multi.AddSignal();
    // Between Begin and End the signals grow past the plot width: the initial sample and 12 new
    // ones make 13. Trimming waits for EndSetValues, so the two calls belong together.
    multi.BeginSetValues();
    for (int i = 0; i < 12; ++i) {
        multi.Signal(0).SetValue(i);
        multi.Signal(1).SetValue(-i);
    }
    EXPECT_EQ(multi.Signal(0).Samples().size(), 13u);
    multi.EndSetValues();
    EXPECT_EQ(multi.Signal(0).Samples().size(), 9u);
    EXPECT_EQ(multi.Signal(1).Samples().size(), 9u);
    EXPECT_EQ(multi.Signal(1).Samples().back(), -11);
    // 13 - 9 = 4 samples left each signal, and the grid moves by 4 * 2 pixels once, not once for
    // each signal.
    EXPECT_EQ(multi.GridPhase(), 2 * 4);
}

TEST(InstrumentProgressBar, RangeColoursAndOrientation) {
    TInstrumentProgressBar bar;
    EXPECT_EQ(bar.size(), QSize(30, 120));
    bar.SetPosition(150);
    EXPECT_DOUBLE_EQ(bar.Position(), 100);
    // The position was cut to 100 when it was set, so a larger maximum does not bring the 150
    // back.
    bar.SetMax(200);
    EXPECT_DOUBLE_EQ(bar.Position(), 100);
    bar.ActiveColors().Add(70, clBlue);
    bar.ActiveColors().Add(90, clBlue);
    bar.SetBarColor(clBlue);
    // The two added stops make three in total, and the one at 100 comes last.
    EXPECT_EQ(bar.ActiveColors().Count(), 3);
    EXPECT_EQ(bar.ActiveColors().Stop(2).Position, 100);
    EXPECT_EQ(bar.DarkenedColors().Stop(0).Color, ScaleColor100(clBlue, 0.5));
    bar.SetColorScheme(lcsGreen);
    EXPECT_EQ(bar.BarColor(), TColor(0x00FF00));
    EXPECT_EQ(bar.BarInactiveColor(), TColor(0x008000));
    EXPECT_EQ(bar.Color(), TColor(0x002000));
    // After a scheme is applied its colours are in place, but the property reads lcsCustom, so it
    // cannot be used to find out which scheme was chosen.
    EXPECT_EQ(bar.ColorScheme(), lcsCustom);
    bar.SetOrientation(pbHorizontal);
    EXPECT_EQ(bar.size(), QSize(120, 30));
}

TEST(InstrumentProgressBar, BlocksStartAtTheBottom) {
    // A 114-pixel column half full: blocks of 6 with gaps of 2 while their centres are in
    // the lower 57 pixels.
    const QRect r(3, 3, 24, 114);
    const QRect filled = ProgressFilledRect(r, 0.5, true);
    EXPECT_EQ(filled.height(), 57);
    const auto blocks = ProgressBlocks(r, filled, 6, 2, true);
    // Block centres lie 3, 11, 19 and so on above the bottom edge. The seventh is at 51, inside
    // the 57 pixels; an eighth would be at 59.
    ASSERT_EQ(blocks.size(), 7u);
    EXPECT_EQ(blocks.front().bottom(), r.bottom());
    EXPECT_EQ(blocks[1].bottom(), r.bottom() - 8);
    EXPECT_TRUE(ProgressBlocks(r, ProgressFilledRect(r, 0, true), 6, 2, true).empty());
}

// The overrides count and do not call the base, so nothing is really resized. Calls made while the
// base class is being constructed cannot reach them, which is why both counters start from zero.
struct TCountingBackground : TInstrumentBackground {
    int Sizes = 0, Margins = 0;
    void AdjustSize() override { ++Sizes; }
    void MarginChanged() override { ++Margins; }
};

TEST(InstrumentBaseControls, OptionAndMarginChangesReachOnlyWhatTheyAffect) {
    TCountingBackground control;
    control.SetBackgroundOptions({iboDrawBackground, iboDrawBorder});
    EXPECT_EQ(control.Sizes, 0); // only the noise went
    control.SetBackgroundOptions({iboDrawBackground});
    EXPECT_EQ(control.Sizes, 1); // the border changes the size
    // Setting the margin already in force is no change and reaches neither hook; 5 then reaches
    // both.
    control.SetMargin(2);
    EXPECT_EQ(control.Margins, 0);
    control.SetMargin(5);
    EXPECT_EQ(control.Margins, 1);
    EXPECT_EQ(control.Sizes, 2);
}

TEST(InstrumentBaseControls, AnEmptyInteriorShowsItsScreen) {
    TInstrumentBackground screen;
    screen.SetColor(0x402010);
    // Noise is left out of the options because it would alter the sampled pixels.
    screen.SetBackgroundOptions({iboDrawBackground, iboDrawBorder});
    screen.resize(40, 30);
    const QImage shot = screen.grab().toImage();
    // The three colour bytes differ, so a mix-up of red and blue on the way to the screen would
    // show here.
    EXPECT_EQ(QColorToColor(shot.pixelColor(20, 15)), TColor(0x402010));
    // The frame darkens what lies behind the control's edge.
    EXPECT_LT(qGray(shot.pixel(0, 15)), qGray(screen.palette().color(QPalette::Window).rgb()) / 2);
}

TEST(InstrumentExtControls, ShapesAndInterior) {
    // The circle takes the shorter side, 60, and is centred in the longer one: (100 - 60) / 2 =
    // 20.
    EXPECT_EQ(InstrumentShapeRect(stCircle, QRect(0, 0, 100, 60), 1), QRect(20, 0, 60, 60));
    EXPECT_EQ(InstrumentShapeRect(stRectangle, QRect(0, 0, 100, 60), 1), QRect(0, 0, 100, 60));
    TInstrumentBackground background;
    background.resize(40, -5);
    EXPECT_EQ(background.height(), 0);
    background.SetMargin(5);
    EXPECT_EQ(background.Margin(), 5);
    // The content starts after the margin of 5 and one pixel of border.
    EXPECT_EQ(background.ContentRect().Left, 6);
}

TEST(InstrumentListBox, FollowsThePlateAndTogglesChecks) {
    TInstrumentBackgroundPanel plate;
    // The plate is the parent and deletes the list, so no delete follows.
    auto* list = new TInstrumentListBox(&plate);
    EXPECT_EQ(list->DisplayStyle(), dsCream); // the default mid-grey plate
    plate.SetStyle(ipsLightGray);
    EXPECT_EQ(list->DisplayStyle(), dsWhite);
    list->SetUseCheckBoxes(true);
    list->SetCheckStyle(icsRectBlue);
    EXPECT_GE(list->RowHeight(), 8);
    EXPECT_EQ(list->CheckAreaWidth(), 16);
    list->SetItems({"a", "b", "c"});
    plate.show();
    const QRect items = list->ItemsClientRect();
    // Three pixels from the left is inside the 16-pixel check area, so this click toggles row 1;
    // at 40 pixels the next click is past it and selects row 0.
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(items.left() + 3, items.top() + list->RowHeight() + 2));
    EXPECT_TRUE(list->Checked(1));
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(items.left() + 40, items.top() + 2));
    EXPECT_EQ(list->ItemIndex(), 0);
}

// Clicks on a check box step its state (through grayed with AllowGrayed); clicks on rows
// toggle each row's selection with MultiSelect but not ExtendedSelect, and move the one
// selection without MultiSelect.
TEST(InstrumentListBox, ClicksStepStatesAndSelectRows) {
    TInstrumentBackgroundPanel plate;
    auto* list = new TInstrumentListBox(&plate);
    list->SetUseCheckBoxes(true);
    list->SetItems({"a", "b", "c"});
    plate.show();
    // Read after show, when the layout has settled, because both click helpers build on this
    // rectangle.
    const QRect items = list->ItemsClientRect();
    const auto clickCheck = [&] {
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(items.left() + 3, items.top() + 2));
    };
    const auto clickRow = [&](int row) {
        QTest::mouseClick(list, Qt::LeftButton, {},
                          QPoint(items.left() + 40, items.top() + row * list->RowHeight() + 2));
    };
    struct TStep {
        bool AllowGrayed;
        std::vector<TCheckBoxState> States; // after each click
    };
    // The second run starts from the checked state the first one leaves behind, so the order of
    // the runs matters. With AllowGrayed the cycle is checked, grayed, unchecked, checked.
    for (const TStep& step : {TStep{false, {cbChecked, cbUnchecked, cbChecked}},
                              TStep{true, {cbGrayed, cbUnchecked, cbChecked, cbGrayed}}}) {
        list->SetAllowGrayed(step.AllowGrayed);
        for (TCheckBoxState expected : step.States) {
            clickCheck();
            EXPECT_EQ(list->State(0), expected) << step.AllowGrayed;
        }
    }
    // A grayed item is not checked.
    list->SetState(0, cbGrayed);
    EXPECT_FALSE(list->Checked(0));

    list->SetMultiSelect(true);
    list->SetExtendedSelect(false);
    clickRow(0);
    clickRow(2);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_FALSE(list->Selected(1));
    clickRow(0);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_FALSE(list->Selected(0));
    // Without MultiSelect the row at ItemIndex is the selection.
    list->SetMultiSelect(false);
    EXPECT_EQ(list->SelCount(), 1);
    clickRow(1);
    EXPECT_TRUE(list->Selected(1));
    // Row 2 was still selected from the multiple selection; the click on row 1 clears it.
    EXPECT_FALSE(list->Selected(2));
}

} // namespace
