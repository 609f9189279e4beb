/*
 * Tests a panel that can be drawn in several kinds, such as simple, gradient, bitmap and waves.
 * The wave shading is checked as a plain function, and colours, margins and masks through getters
 * and grabbed images. A subclass counts paint events to show which setters cause a repaint in
 * which kind. The last test compares grabbed images to show what the drawing mode and a paint
 * handler change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include <QApplication>
#include <QPainter>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPPanels.h"

namespace {

TEST(XPPanel, WaveLightnessTable) {
    // At position 0 the sine runs at minus half the count. For 40 steps that is sin(-20) x 3 =
    // -2.74, rounded to -3, so 200 becomes 197; for one step 198.56 rounds to 199.
    const struct {
        int L, I, N, Want;
    } cases[] = {
        {200, 0, 1, 199}, // sin(-0.5) x 3 = -1.44
        {200, 0, 40, 200 + int(std::nearbyint(std::sin(-20.0) * 3))},
        {10, 39, 40, 0}, // kept to 0
        {255, 20, 40, 245},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveLightness(uint8_t(c.L), c.I, c.N), c.Want) << c.I << "/" << c.N;
}

TEST(XPPanel, ColoursMarginsAndLooks) {
    // The style and the colour table are shared by the whole process, so they are set here instead
    // of relying on what an earlier test left behind.
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();
    TXPExtPanel panel;
    EXPECT_EQ(panel.size(), QSize(185, 41));
    EXPECT_EQ(panel.Color(), XPColors.BtnFaceColor);
    panel.SetColor(0x123456);
    EXPECT_FALSE(panel.UseDefaultColor()) << "a colour set in code sticks";
    panel.SetUseDefaultColor(true);
    EXPECT_EQ(panel.Color(), XPColors.BtnFaceColor);

    EXPECT_EQ(panel.contentsMargins().left(), 3);
    panel.SetBorderWidth(2);
    panel.SetKind(epkMSMoney);
    // 67 + 2 = 69, the border being the 2 set above.
    EXPECT_EQ(panel.contentsMargins().left(), 69) << "children start 67 pixels in plus the border";
    EXPECT_FALSE(panel.mask().isEmpty()) << "the card has rounded corners";
    panel.SetKind(epkSimple);
    EXPECT_TRUE(panel.mask().isEmpty());

    // An equal begin and end colour paints a uniform 4-pixel shadow band.
    panel.SetKind(epkGradient);
    // These are plain fields, so no repaint is requested; grab() draws the panel afresh and picks
    // them up anyway.
    panel.BeginColor = panel.EndColor = 0x204060;
    const QImage image = panel.grab().toImage();
    // The panel's colours keep red in the lowest byte, so 0x204060 is red 0x60, green 0x40, blue
    // 0x20. The mask drops the alpha byte from both sides.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(image.pixel(10, y) & 0xFFFFFF, qRgb(0x60, 0x40, 0x20) & 0xFFFFFF) << y;

    panel.SetKind(epkBitmap);
    panel.Transparent = false;
    const QImage plain = panel.grab().toImage();
    EXPECT_EQ(plain.pixel(50, 20), ColorToQColor(XPColors.BtnFaceColor).rgb())
        << "an empty bitmap paints a plain fill";
}

} // namespace

namespace {

// Counts the paints a panel gets.
class CountingPanel : public TXPExtPanel {
public:
    int Paints = 0;
    // Repaints are queued and may be merged, so the event loop has to run before the count means
    // anything. Reading also resets it, which keeps the cases apart.
    int Take() {
        QApplication::processEvents();
        return std::exchange(Paints, 0);
    }
    // What the overridden getter reports, so a test can choose the drawing mode directly; it
    // starts empty.
    TSet<TXPDrawingMode> Mode;
    TSet<TXPDrawingMode> GetDrawingMode() const override { return Mode; }

protected:
    void paintEvent(QPaintEvent* Event) override {
        ++Paints;
        TXPExtPanel::paintEvent(Event);
    }
};

TEST(XPPanel, SettersRepaintOnlyWhenTheKindShowsTheChange) {
    CountingPanel panel;
    panel.resize(200, 60);
    panel.show();
    panel.Take();
    // All cases share one panel, so their order counts: the repeated begin colour is a non-change
    // because the row before it set the same value, and show left can be switched on because an
    // earlier row switched it off.
    const struct {
        TXPExtPanelKind Kind;
        const char* Name;
        std::function<void()> Change;
        bool Repaints;
    } cases[] = {
        {epkGradient, "begin colour", [&] { panel.SetBeginColor(clRed); }, true},
        {epkGradient, "the same begin colour", [&] { panel.SetBeginColor(clRed); }, false},
        {epkSimple, "begin colour of a simple panel", [&] { panel.SetBeginColor(clBlue); }, false},
        {epkSimple, "border colour", [&] { panel.SetBorderColor(clRed); }, true},
        {epkSimple, "show left", [&] { panel.SetShowLeft(false); }, true},
        {epkBitmap, "show left of a bitmap panel", [&] { panel.SetShowLeft(true); }, false},
        {epkBitmap, "stretch", [&] { panel.SetStretch(true); }, true},
        {epkBitmap, "bitmap", [&] { panel.SetBitmap(QImage(4, 4, QImage::Format_RGB32)); }, true},
        {epkMSMoney, "caption", [&] { panel.SetCaption("Boards"); }, true},
        {epkWavy, "caption of waves", [&] { panel.SetCaption("Cables"); }, false},
        {epkWavy, "show top", [&] { panel.SetShowTop(false); }, true},
        {epkWavy, "transparent", [&] { panel.SetTransparent(false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        panel.SetKind(c.Kind);
        // Uses up the paint caused by the change of kind, so what is counted next comes from the
        // setter alone.
        panel.Take();
        c.Change();
        // Compares whether a paint came, not how many, since the system may deliver more than one.
        EXPECT_EQ(panel.Take() > 0, c.Repaints);
    }
}

TEST(XPPanel, OnPaintReplacesTheDrawingAndTheDrawingModeLeavesOutTheCaption) {
    CountingPanel panel;
    panel.resize(240, 80);
    panel.SetKind(epkMSMoney);
    panel.SetColor(0xC08040);
    panel.SetCaption("Board settings");
    panel.show();
    // Taken with the empty mode as the reference; the next image differs from it in the mode
    // alone.
    const QImage withCaption = panel.grab().toImage();
    panel.Mode = {xdmBackground};
    const QImage withoutCaption = panel.grab().toImage();
    // Only the caption's place differs: the waves stay.
    EXPECT_NE(withCaption.copy(67, 7, 120, 16), withoutCaption.copy(67, 7, 120, 16));
    EXPECT_EQ(withCaption.copy(0, 40, 60, 40), withoutCaption.copy(0, 40, 60, 40));
    bool called = false;
    panel.OnPaint = [&](QPainter& Canvas) {
        called = true;
        Canvas.fillRect(QRect(0, 0, 240, 80), Qt::magenta);
    };
    const QImage own = panel.grab().toImage();
    EXPECT_TRUE(called);
    // The point lies inside the filled area, so magenta there shows that nothing was drawn over
    // the handler's work.
    EXPECT_EQ(own.pixelColor(100, 40), QColor(Qt::magenta));
}

} // namespace
