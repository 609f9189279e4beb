/*
 * Checks the scroll bar from its pure geometry up to painting, with mouse and key events sent
 * straight to the widget. Repetition runs on a fake clock handed to the bar, so a test fires each
 * tick by hand and reads the interval asked for. The scroll codes reported by the bar are
 * collected in order, which shows how each gesture ends. Tests that change the global look put the
 * XP look back through a guard object.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "rtl/controls/tests/FakeRepeatClock.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/util/RT_Colors.h"

namespace {

struct ScrollFixture {
    // The bar owns the clock through its unique_ptr, and this raw pointer is kept only to drive
    // it. Clock has to be declared before Bar, because members are initialised in declaration
    // order and Bar's initialiser reads it.
    FakeClock* Clock = new FakeClock;
    TXPScrollBar Bar{nullptr, std::unique_ptr<TRepeatClock>(Clock)};
    std::vector<TScrollCode> Codes;
    ScrollFixture() {
        Bar.resize(121, 17);
        // The handler captures this, so a fixture must stay where it was built and not be copied
        // or moved.
        Bar.OnScroll = [this](TScrollCode code, int&) { Codes.push_back(code); };
    }
};

TEST(XPScrollBar, GeometryTable) {
    // In a 121-pixel bar two 17-pixel arrows leave a track of 87. A page of 50 in a range of 100
    // gives 87 x 50 / 100 = 43.5, hence a thumb of 44; at the largest position it starts at 17 +
    // 87 - 44 = 60.
    const struct {
        TScrollBarKind Kind;
        int W, H, Min, Max, Position, Page;
        int Button, ThumbStart, ThumbLength;
    } cases[] = {
        {sbHorizontal, 121, 17, 0, 100, 0, 0, 17, 17, 17},  // thumb no thinner than the bar
        {sbHorizontal, 30, 17, 0, 100, 0, 0, 15, 15, 17},   // short bar: half-width arrows
        {sbHorizontal, 121, 17, 0, 99, 0, 50, 17, 17, 44},  // page of half the range
        {sbHorizontal, 121, 17, 0, 99, 50, 50, 17, 60, 44}, // at the largest position
        {sbVertical, 17, 200, 0, 100, 101, 0, 17, 166, 17},
    };
    for (const auto& c : cases) {
        const TScrollGeometry g = ScrollGeometry(c.Kind, c.W, c.H, c.Min, c.Max, c.Position, c.Page);
        EXPECT_EQ(g.ButtonSize, c.Button) << c.W << "x" << c.H;
        EXPECT_EQ(c.Kind == sbHorizontal ? g.Thumb.left() : g.Thumb.top(), c.ThumbStart) << c.Position;
        EXPECT_EQ(g.ThumbLength, c.ThumbLength) << c.Page;
    }
    // With these numbers the first arrow covers 0 to 16, the thumb 17 to 33 and the second arrow
    // 104 to 120, so 60 lies on the track behind the thumb.
    const TScrollGeometry g = ScrollGeometry(sbHorizontal, 121, 17, 0, 100, 0, 0);
    EXPECT_EQ(g.HitTest({3, 5}), spFirstArrow);
    EXPECT_EQ(g.HitTest({118, 5}), spSecondArrow);
    EXPECT_EQ(g.HitTest({20, 5}), spThumb);
    EXPECT_EQ(g.HitTest({60, 5}), spTrackAfter);
}

TEST(XPScrollBar, RangeAndParams) {
    TXPScrollBar bar;
    bar.SetPageSize(10);
    bar.SetPosition(1000);
    // The largest position is Max - PageSize + 1: 100 - 10 + 1 = 91, and 101 for a page of 0.
    EXPECT_EQ(bar.Position(), 91);
    bar.SetPageSize(0);
    bar.SetPosition(1000);
    EXPECT_EQ(bar.Position(), 101);
    bar.SetParams(5, 10, 2);
    EXPECT_EQ(bar.Position(), 101) << "max below min changes nothing";
    EXPECT_EQ(bar.Min(), 0);
}

TEST(XPScrollBar, ArrowRepeatsOnTheClockWhileHeldOnTheArrow) {
    ScrollFixture f;
    // x = 113 lies inside the second arrow. The press steps once, and the first wait of 200 is
    // longer than the later ones, so a short click does not repeat.
    QTest::mousePress(&f.Bar, Qt::LeftButton, {}, QPoint(113, 8));
    EXPECT_EQ(f.Bar.Position(), 1) << "one step at once";
    EXPECT_EQ(f.Clock->Interval, 200);
    f.Clock->Tick();
    EXPECT_EQ(f.Bar.Position(), 2);
    EXPECT_EQ(f.Clock->Interval, 30) << "then every 30 ms";
    f.Clock->Tick();
    EXPECT_EQ(f.Bar.Position(), 3);

    QTest::mouseMove(&f.Bar, QPoint(60, 8));
    EXPECT_FALSE(f.Clock->Active()) << "moving off the arrow stops the repetition";
    // A tick on the stopped clock must not move the bar.
    f.Clock->Tick();
    EXPECT_EQ(f.Bar.Position(), 3);
    QTest::mouseMove(&f.Bar, QPoint(113, 8));
    EXPECT_EQ(f.Bar.Position(), 4) << "moving back resumes it";
    EXPECT_TRUE(f.Clock->Active());

    QTest::mouseRelease(&f.Bar, Qt::LeftButton, {}, QPoint(113, 8));
    EXPECT_FALSE(f.Clock->Active());
    ASSERT_FALSE(f.Codes.empty());
    EXPECT_EQ(f.Codes.back(), scEndScroll);
}

TEST(XPScrollBar, ThumbDragAndKeys) {
    ScrollFixture f;
    QTest::mousePress(&f.Bar, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(f.Bar.PressedPart(), spThumb);
    QTest::mouseMove(&f.Bar, QPoint(60, 8));
    EXPECT_GT(f.Bar.Position(), 0);
    QTest::mouseRelease(&f.Bar, Qt::LeftButton, {}, QPoint(60, 8));
    // The size is asserted before the codes are indexed, since the checks below read the first and
    // the last two entries.
    ASSERT_GE(f.Codes.size(), 3u);
    EXPECT_EQ(f.Codes[0], scTrack);
    // Releasing the thumb reports the final position first and the end of the gesture last.
    EXPECT_EQ(f.Codes[f.Codes.size() - 2], scPosition);
    EXPECT_EQ(f.Codes.back(), scEndScroll);

    f.Codes.clear();
    QTest::keyClick(&f.Bar, Qt::Key_Home);
    EXPECT_EQ(f.Bar.Position(), 0);
    QTest::keyClick(&f.Bar, Qt::Key_End);
    EXPECT_EQ(f.Bar.Position(), 101);
    // Press and release are sent apart here because the step belongs to the press and scEndScroll
    // to the release.
    QTest::keyPress(&f.Bar, Qt::Key_Left);
    EXPECT_EQ(f.Bar.Position(), 100);
    QTest::keyRelease(&f.Bar, Qt::Key_Left);
    EXPECT_EQ(f.Codes.back(), scEndScroll);
}

TEST(XPScrollBar, EmbeddedBarGivesTheFocusToItsOwner) {
    QWidget owner;
    owner.setFocusPolicy(Qt::StrongFocus);
    auto* bar = new TXPScrollBar(&owner);
    bar->Embedded = true;
    owner.show();
    owner.activateWindow();
    // Qt gives keyboard focus only within an active window, so the test waits for activation
    // before it clicks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_TRUE(owner.hasFocus());
}

TEST(XPScrollBar, ClassicStaticEdgeHoldsThePartsInside) {
    // The destructor puts the XP look back on every way out of the test, including a failed
    // ASSERT, which returns early.
    struct LookGuard {
        ~LookGuard() { SetCurrentVisualStyle(vsXP); }
    } guard;
    SetCurrentVisualStyle(vsClassic);
    ScrollFixture f;
    EXPECT_TRUE(f.Bar.HasStaticEdge());
    const TScrollGeometry g = f.Bar.Geometry();
    // The edge takes one pixel on each side: 17 - 2 = 15 for an arrow, and the second one starts
    // at 121 - 1 - 15 = 105.
    EXPECT_EQ(g.FirstArrow, QRect(1, 1, 15, 15)) << "the parts lie inside the one-pixel edge";
    EXPECT_EQ(g.SecondArrow, QRect(105, 1, 15, 15));
    const QImage image = f.Bar.grab().toImage();
    EXPECT_EQ(image.pixel(0, 8), ColorToQColor(ColorToRGB(clBtnShadow)).rgb());
    EXPECT_EQ(image.pixel(120, 8), ColorToQColor(ColorToRGB(clBtnHighlight)).rgb());
    EXPECT_NE(image.pixel(40, 8), image.pixel(41, 8)) << "the classic track is a checker";
    // A click one pixel inside the right end hits the second arrow.
    QTest::mouseClick(&f.Bar, Qt::LeftButton, {}, QPoint(118, 8));
    EXPECT_EQ(f.Bar.Position(), 1);

    f.Bar.Embedded = true;
    EXPECT_FALSE(f.Bar.HasStaticEdge());
    // Without the edge the parts use the full 17 pixels again.
    EXPECT_EQ(f.Bar.Geometry().FirstArrow, QRect(0, 0, 17, 17));
    SetCurrentVisualStyle(vsXP);
    f.Bar.Embedded = false;
    EXPECT_FALSE(f.Bar.HasStaticEdge()) << "only the classic look has the edge";
}

TEST(XPScrollBar, AligningSwitchesTheKind) {
    QWidget parent;
    parent.resize(200, 100);
    // The parent is shown because Qt holds back resize events for hidden widgets, and the docked
    // bar follows those events.
    parent.show();
    auto* bar = new TXPScrollBar(&parent);
    bar->SetAlign(alLeft);
    EXPECT_EQ(bar->Kind(), sbVertical);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 121, 100)) << "the kind changes, the width is kept";
    parent.resize(200, 150);
    EXPECT_EQ(bar->height(), 150) << "the docked bar follows its parent";
    bar->SetAlign(alBottom);
    EXPECT_EQ(bar->Kind(), sbHorizontal);
    // QRect::bottom() is top + height - 1, hence 149 in a parent 150 high.
    EXPECT_EQ(bar->geometry().bottom(), 149);
    EXPECT_EQ(bar->width(), 200);
}

// A bar that draws its own parts and records what it was asked to draw.
class RecordingBar : public TXPScrollBar {
public:
    using TXPScrollBar::TXPScrollBar;
    std::vector<std::string> Calls;

protected:
    // Returning true sends painting to the overrides below even in the themed look.
    bool IsCustomDrawn() const override { return true; }
    // Each entry holds the part's name, its left edge and its state; arrows add the glyph offset.
    // Comparing the list checks both the values and the paint order.
    void DrawTrack(QPainter&, const QRect& Rect, int State) override {
        Calls.push_back("track " + std::to_string(Rect.left()) + " " + std::to_string(State));
    }
    void DrawArrowButton(QPainter&, const QRect& Rect, int State, bool First, int Offset) override {
        Calls.push_back(std::string(First ? "first " : "second ") + std::to_string(Rect.left()) + " " +
                        std::to_string(State) + " " + std::to_string(Offset));
    }
    void DrawThumb(QPainter&, const QRect& Rect, int State) override {
        Calls.push_back("thumb " + std::to_string(Rect.left()) + " " + std::to_string(State));
    }
};

TEST(XPScrollBar, CustomDrawnBarPaintsItsPartsInEveryLook) {
    struct LookGuard {
        ~LookGuard() { SetCurrentVisualStyle(vsXP); }
    } guard;
    SetCurrentVisualStyle(vsThemed);
    RecordingBar bar(nullptr, std::make_unique<FakeClock>());
    bar.resize(121, 17);
    bar.SetPageSize(10);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(110, 8));
    // Painted while the button is still down, since the pressed state would be gone after the
    // release.
    bar.grab();
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(110, 8));
    // The press has moved the bar to 1 of 91. The thumb has 87 - 17 = 70 free pixels, so it starts
    // at 17 + 70 / 91, rounded to 18, and the track behind it begins at 18 + 17 = 35.
    EXPECT_EQ(bar.Calls, (std::vector<std::string>{"track 17 0", "track 35 0", "thumb 18 0", "first 0 0 8",
                                                   "second 104 2 12"}))
        << "in this order, after the first step, the pressed arrow in state 2";
    bar.Calls.clear();
    bar.SetKind(sbVertical);
    bar.setEnabled(false);
    bar.grab();
    // The count is asserted first, as the lines below index the fourth and fifth entries.
    ASSERT_EQ(bar.Calls.size(), 5u);
    EXPECT_EQ(bar.Calls[3], "first 0 3 0");
    EXPECT_EQ(bar.Calls[4].substr(bar.Calls[4].size() - 4), " 3 4") << "vertical glyph offsets 0 and 4";
}

} // namespace
