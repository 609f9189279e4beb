/*
 * Checks the track bar's rounding, pixel mapping, tick marks and input handling. Positions and
 * pixels are converted both ways, and the mouse tests aim at points computed from those same
 * conversions. Paging under a held button runs on a local fake clock whose ticks the test fires
 * itself.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPTrack.h"

namespace {

// Records the last interval and whether the clock runs. Tick calls the handler even after Stop, so
// a test can also fire ticks the bar should ignore.
class FakeClock : public TRepeatClock {
public:
    void Start(int IntervalMs) override { Interval = IntervalMs, Running = true; }
    void SetInterval(int IntervalMs) override { Interval = IntervalMs; }
    void Stop() override { Running = false; }
    bool Active() const override { return Running; }
    void Tick() { OnTick(); }
    int Interval = 0;
    bool Running = false;
};

TEST(XPTrackBar, GeometryAndRounding) {
    const struct {
        int64_t N, D;
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        int Want;
    } rounding[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {10, 4, 2}, {14, 4, 4}, {1, 3, 0}};
    for (const auto& c : rounding)
        EXPECT_EQ(RoundDivEven(c.N, c.D), c.Want) << c.N << "/" << c.D;

    SetCurrentVisualStyle(vsXP);
    TXPTrackBar bar;
    EXPECT_EQ(bar.TrackLength(), 136);
    EXPECT_EQ(bar.ThumbSize(), 11) << "20 div 2 is even: one more outside the classic look";
    SetCurrentVisualStyle(vsClassic);
    EXPECT_EQ(bar.ThumbSize(), 9);
    SetCurrentVisualStyle(vsXP);
    // Seven pixels stay free on each side of the default width: 150 - 14 = 136, which is columns 7
    // to 142.
    EXPECT_EQ(bar.ChannelRect(), QRect(QPoint(7, 3), QPoint(142, 17)));
    bar.SetPosition(5);
    EXPECT_EQ(bar.PositionToPixel(5), 62) << "(136 - 11) x 5 / 10 = 62.5, to the even 62";
    EXPECT_EQ(bar.ThumbRect(), QRect(69, 1, 11, 20));
    // The mouse point is the thumb's centre: the margin of 7, half of the 11-pixel thumb, then the
    // offset 62.
    EXPECT_EQ(bar.PixelToPosition({7 + 5 + 62, 0}), 5);
    bar.SetPosition(99);
    EXPECT_EQ(bar.Position(), 10);
    bar.SetMin(20);
    EXPECT_EQ(bar.Position(), 10) << "Max wins when Min is above it";

    bar.SetOrientation(trVertical);
    EXPECT_EQ(bar.size(), QSize(45, 150));
}

TEST(XPTrackBar, ManualTicksStaySorted) {
    TXPTrackBar bar;
    bar.TickStyle = tsManual;
    for (int tick : {7, 2, 5})
        bar.SetTick(tick);
    EXPECT_EQ(bar.Ticks(), std::vector<int>({2, 5, 7}));
    const std::vector<int> pixels = bar.TickPixels();
    ASSERT_EQ(pixels.size(), 5u) << "first, the three, last";
    // A tick sits under the thumb's centre, so half the thumb and the margin are added to the
    // thumb offset.
    EXPECT_EQ(pixels[1], bar.PositionToPixel(2) + bar.ThumbSize() / 2 + 7);
    EXPECT_TRUE(std::is_sorted(pixels.begin(), pixels.end()));
    bar.TickStyle = tsAuto;
    EXPECT_EQ(bar.TickPixels().size(), 11u) << "Max - Min = 10 at frequency 1: nine between";
}

TEST(XPTrackBar, KeysWheelAndPagingTowardsTheCursor) {
    // The bar takes ownership; the raw pointer stays valid only as long as the bar lives.
    auto* clock = new FakeClock;
    TXPTrackBar bar(nullptr, std::unique_ptr<TRepeatClock>(clock));
    bar.SetMax(100);
    bar.PageSize = 10;
    int changes = 0;
    bar.OnChange = [&] { ++changes; };
    bar.show();
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_End);
    EXPECT_EQ(bar.Position(), 100);
    QTest::keyClick(&bar, Qt::Key_PageUp);
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_EQ(bar.Position(), 89);
    QTest::keyClick(&bar, Qt::Key_Home);
    // The four keys gave 100, 90, 89 and 0, and each change was reported once.
    EXPECT_EQ(changes, 4);

    // A press right of the thumb pages up at once, then on every tick until the thumb
    // reaches the cursor.
    const QPoint target(7 + bar.ThumbSize() / 2 + bar.PositionToPixel(35), 10);
    QTest::mousePress(&bar, Qt::LeftButton, {}, target);
    EXPECT_EQ(bar.Position(), 10);
    EXPECT_TRUE(clock->Running);
    EXPECT_EQ(clock->Interval, 500);
    // Three ticks go from 10 to 40, past the cursor at 35, and the other seven must change
    // nothing.
    for (int i = 0; i < 10; ++i)
        clock->Tick();
    EXPECT_EQ(bar.Position(), 40) << "stops at the first step past the cursor";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, target);
    EXPECT_FALSE(clock->Running);

    // Dragging the thumb follows the mouse.
    QTest::mousePress(&bar, Qt::LeftButton, {}, bar.ThumbRect().center());
    EXPECT_TRUE(bar.Dragging());
    // Aims the thumb's centre at position 70, having grabbed the thumb at its centre.
    QTest::mouseMove(&bar, {7 + bar.ThumbSize() / 2 + bar.PositionToPixel(70), 10});
    EXPECT_EQ(bar.Position(), 70);
    QTest::mouseRelease(&bar, Qt::LeftButton);
    EXPECT_FALSE(bar.Dragging());
}

} // namespace
