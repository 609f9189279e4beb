// Tick and number settings, colour-stop gradients and the drawing routines.
#include <gtest/gtest.h>

#include <QPainter>

#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/instruments/InstrumentClasses.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"

namespace {

// Counts the two requests a settings object sends its owner, so a test can tell a change that
// alters the size from one that only needs repainting.
struct TCountingOwner : TNonRefCountedObject<IInstrumentSettingsOwner> {
    int Sizes = 0, Paints = 0;
    void AdjustSize() override { ++Sizes; }
    void Invalidate() override { ++Paints; }
};

TEST(InstrumentSettings, OnlyChangesReachTheOwner) {
    TCountingOwner owner;
    TInstrumentTicksFloat ticks(&owner);
    // These three calls set the values the object already has, so neither counter may move.
    ticks.SetVisible(true);
    ticks.SetColor(clBlack);
    ticks.SetStep(0);
    EXPECT_EQ(owner.Sizes + owner.Paints, 0);
    ticks.SetLength(5);
    EXPECT_EQ(owner.Sizes, 1);
    // A step changes what is drawn but not the space it takes: Sizes stays at 1, while the length
    // and step changes together bring Paints to 2.
    ticks.SetStep(2.5);
    EXPECT_EQ(owner.Sizes, 1);
    EXPECT_EQ(owner.Paints, 2);
    TInstrumentNumbersFloat numbers(&owner);
    // The step reports itself as stored only once it differs from its default.
    EXPECT_FALSE(numbers.IsStepStored());
    numbers.SetStep(50.5);
    EXPECT_TRUE(numbers.IsStepStored());
    TInstrumentNumbersInt ints(&owner);
    EXPECT_EQ(ints.Gap(), 4);
    EXPECT_TRUE(ints.Visible());
    TInstrumentTicksFloat copy(&owner);
    // Copies the length and the step alike, the step being the part that the derived class adds.
    copy.Assign(ticks);
    EXPECT_EQ(copy.Length(), 5);
    EXPECT_DOUBLE_EQ(copy.Step(), 2.5);
}

// Assign through the base class copies the step of the class the source and target share.
TEST(InstrumentSettings, AssignThroughTheBaseCopiesTheStep) {
    TCountingOwner owner;
    TInstrumentTicksInt ticks(&owner), tickCopy(&owner);
    ticks.SetStep(7);
    ticks.SetWidth(2);
    // The cast picks the base class signature, so the step of 7 arrives only if the copy looks at
    // the actual class of both objects.
    static_cast<TInstrumentTicks&>(tickCopy).Assign(ticks);
    EXPECT_EQ(tickCopy.Step(), 7);
    EXPECT_EQ(tickCopy.Width(), 2);
    TInstrumentNumbersInt numbers(&owner), numberCopy(&owner);
    numbers.SetStep(25);
    static_cast<TInstrumentNumbers&>(numberCopy).Assign(numbers);
    EXPECT_EQ(numberCopy.Step(), 25);
    // A base source leaves the step as it was.
    TInstrumentTicks base(&owner);
    base.SetLength(4);
    // The length still comes across as 4, so a source without a step is copied as far as it goes.
    tickCopy.Assign(base);
    EXPECT_EQ(tickCopy.Step(), 7);
    EXPECT_EQ(tickCopy.Length(), 4);
}

// Lists the positions in stored order, so one comparison checks the values and their sorting
// together.
std::vector<int> Positions(const TXPGradient& G) {
    std::vector<int> p;
    for (int i = 0; i < G.Count(); ++i)
        p.push_back(G.Stop(i).Position);
    return p;
}

TEST(InstrumentSettings, GradientStopsStayOrderedAndAnnounceChanges) {
    TXPGradient g;
    // With no stops, the place for a new one is index 0.
    EXPECT_EQ(g.FindColorStopIndex(10), 0);
    g.InsertColorStop(0, clBlack);
    g.InsertColorStop(50, clWhite);
    // The index is where a stop at that position would be inserted: 80 comes after 0 and 50, hence
    // 2.
    EXPECT_EQ(g.FindColorStopIndex(80), 2);
    int changes = 0;
    // Attached only now, so the first two insertions are not in the count checked below.
    g.OnChange = [&] { ++changes; };
    // A stop at 50 exists already, so it takes the new colour and the count stays at 2.
    g.InsertColorStop(50, clRed);
    EXPECT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Stop(1).Color, clRed);
    g.InsertColorStop(25, clRed);
    EXPECT_EQ(Positions(g), (std::vector<int>{0, 25, 50}));
    g.InsertColorStop(100, clBlue);
    EXPECT_EQ(g.FindColorStopIndex(60), 3);
    // There is no stop at exactly 30, so nothing is removed and no change is announced.
    g.RemoveColorStop(30);
    EXPECT_EQ(g.Count(), 4);
    g.RemoveColorStop(25);
    EXPECT_EQ(Positions(g), (std::vector<int>{0, 50, 100}));
    // Index 7 is past the end and is ignored without an announcement.
    g.Delete(7);
    // The four are the recolouring at 50, the insertions at 25 and 100, and the removal of 25.
    EXPECT_EQ(changes, 4);

    TXPGradient unsorted;
    // Add appends without looking at the position, which is how a list can come to be out of
    // order.
    unsorted.Add(100, clRed);
    unsorted.Add(0, clBlack);
    unsorted.Add(50, clWhite);
    int moves = 0;
    unsorted.OnChange = [&] { ++moves; };
    unsorted.SortColorStops();
    EXPECT_EQ(Positions(unsorted), (std::vector<int>{0, 50, 100}));
    // Only a minimum is checked, because the number of announcements depends on how the sort moves
    // the stops.
    EXPECT_GE(moves, 1);
}

TEST(InstrumentDrawing, PanelFaceBevelBySize) {
    // A 29-pixel panel gets the small bevel drawn one pixel outside it; 31 the large one.
    for (const int w : {29, 31}) {
        // The panel starts at 10 in a 60 by 60 image, which leaves room on all sides for a bevel
        // drawn outside it. The grey fill of 200 is the base for the expected values.
        QImage image = NewInstrumentBitmap(QSize(60, 60), 1);
        image.fill(qRgb(200, 200, 200));
        TPixelCanvas canvas(image);
        DrawInstrumentPanelFace(canvas, {10, 10, 10 + w, 10 + w}, false, false, dsWhite,
                                [](int) { return 0; });
        const bool small = w < 30;
        // Outside the top-left corner: the small bevel's edge line, the large one's shadow.
        EXPECT_EQ(qRed(image.pixel(9, 20)) < 200, true) << w;
        // Column 9 is the one just left of the panel. From grey 200 the small bevel gives 201 x
        // 0.55 - 1 = 109.55, rounded to 110, and the large one 201 x 0.45 - 1 = 89.45, rounded to
        // 89.
        EXPECT_EQ(qRed(image.pixel(9, 20)),
                  small ? std::lround((200 + 1) * 0.55 - 1) : std::lround((200 + 1) * 0.45 - 1));
        // Inside, the face runs from white at the top-left.
        EXPECT_GT(qRed(image.pixel(20, 20)), 200);
    }
}

TEST(InstrumentDrawing, PixelLayersStayPixelExactAtTwiceTheDensity) {
    // At 2x every logical pixel of a bevel covers a 2 x 2 block of device pixels.
    QImage image = NewInstrumentBitmap(QSize(40, 40), 2);
    EXPECT_EQ(image.size(), QSize(80, 80));
    image.fill(qRgb(200, 200, 200));
    TPixelCanvas canvas(image);
    // The canvas measures in logical pixels, 40 across, although the image behind it is 80 wide.
    EXPECT_EQ(canvas.Width(), 40);
    // Halves logical row 10, which covers device rows 20 and 21, so 200 becomes 100 there. Rows 19
    // and 22 must keep 200, or the scaling has spilled over the block.
    ScaleBitmapRow(canvas, 0, 39, 10, 0.5);
    for (int dy : {20, 21})
        EXPECT_EQ(qRed(image.pixel(7, dy)), 100) << dy;
    EXPECT_EQ(qRed(image.pixel(7, 19)), 200);
    EXPECT_EQ(qRed(image.pixel(7, 22)), 200);
}

TEST(InstrumentDrawing, LedFaceIsAGrainlessGradient) {
    QImage image = NewInstrumentBitmap(QSize(100, 14), 1);
    TPixelCanvas canvas(image);
    DrawInstrumentPanelFace(canvas, {0, 0, 100, 14}, false, true, dsRedLed);
    // Left of the first split the band is flat at 0.5; the right end reaches 1.3.
    EXPECT_EQ(RgbToColor(image.pixel(5, 10)), ScaleColor100(0x323264, 0.5));
    EXPECT_EQ(RgbToColor(image.pixel(99, 10)), ScaleColor100(0x323264, 1.3));
    // Two rows of the same column are equal, so the colour runs only from left to right and no
    // noise is added.
    EXPECT_EQ(image.pixel(50, 5), image.pixel(50, 9));
    // The single colour reported for this face is the one at its bright right end.
    EXPECT_EQ(PanelFaceColor(dsRedLed, true), ScaleColor100(0x323264, 1.3));
}

TEST(InstrumentDrawing, ButtonCaptionColoursAndGlow) {
    // The last two arguments of the call are the colours for the lighted-off and lighted-on
    // captions, here two values that are easy to recognise. A disabled button ignores the
    // lighted-on colour and falls back to grey, while backlight changes the normal caption,
    // disabled or not.
    const struct {
        TDrawInstrumentButtonFlags Flags;
        TDrawInstrumentButtonCaptionStyle Style;
        TColor Expected;
    } cases[] = {
        {{dibfDisabled}, dibcNormal, 0xAFAFAF},
        {{dibfDisabled, dibfBacklighted}, dibcNormal, 0x625B66},
        {{dibfDisabled, dibfBacklighted}, dibcLightedOn, 0xAFAFAF},
        {{}, dibcNormal, 0xFFFFFF},
        {{dibfBacklighted}, dibcNormal, 0x625B66},
        {{}, dibcLightedOff, 0x123456},
        {{}, dibcLightedOn, 0x654321},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonCaptionColor(c.Flags, c.Style, 0x123456, 0x654321), c.Expected);
    // The lowest intensity still leaves an alpha of 15, so a glow at 0 is faint but not absent.
    EXPECT_EQ(GlowAlpha(0), 15);
    EXPECT_EQ(GlowAlpha(10), 255);
}

TEST(InstrumentDrawing, GradientStopsPaintFlatEnds) {
    TXPGradient g;
    // Over a width of 100, position and pixel column coincide: columns up to 20 lie before the
    // first stop and those from 80 on after the last, so both ends must be plain colour.
    g.InsertColorStop(20, clRed);
    g.InsertColorStop(80, clBlue);
    QImage image(100, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    FillGradientStops(p, {0, 0, 100, 10}, g, true);
    // Ends painting before the pixels are read.
    p.end();
    EXPECT_EQ(RgbToColor(image.pixel(0, 5)), clRed);
    EXPECT_EQ(RgbToColor(image.pixel(19, 5)), clRed);
    EXPECT_EQ(RgbToColor(image.pixel(99, 5)), clBlue);
    EXPECT_EQ(RgbToColor(image.pixel(85, 5)), clBlue);
    const QRgb middle = image.pixel(50, 5);
    // Halfway between the stops both colours must be present. The exact mix is left open.
    EXPECT_GT(qRed(middle), 0);
    EXPECT_GT(qBlue(middle), 0);
}

TEST(InstrumentDrawing, InteriorFrameIsOpaqueWithBackgroundAndSeeThroughWithout) {
    QImage image = NewInstrumentBitmap(QSize(40, 30), 1);
    image.fill(qRgb(255, 255, 255));
    // The default options include noise, but the callback that returns 0 keeps it from changing
    // the colour, so the centre can be compared exactly.
    DrawInteriorFrame(image, {0, 0, 40, 30}, 0x203040, cDefaultInstrBkgndOptions, [](int) { return 0; });
    EXPECT_EQ(RgbToColor(image.pixel(20, 15)), TColor(0x203040));
    QImage through = NewInstrumentBitmap(QSize(40, 30), 1);
    through.fill(qRgb(255, 255, 255));
    // With the border alone, the white centre must survive while the left edge column gets darker.
    DrawInteriorFrame(through, {0, 0, 40, 30}, 0x203040, {iboDrawBorder}, [](int) { return 0; });
    EXPECT_EQ(through.pixel(20, 15), qRgb(255, 255, 255));
    EXPECT_LT(qRed(through.pixel(0, 15)), 255);
}

} // namespace
