/*
 * Exercises the panel, the scroll box and the button classes as live widgets, mostly by sending Qt
 * mouse or enter events and then reading state or grabbed pixels. The scroll test swaps the timer
 * for a hand-driven clock, so repeated scrolling runs tick by tick without waiting. The glyph and
 * colour tests compare exact channel values. Many steps build on the state left by earlier ones,
 * so the order of statements within a test matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>

#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/util/RT_ImageList.h"

#include <QTest>

namespace {

TEST(XPPanel, CaptionTabHitTest) {
    TXPPanel panel;
    panel.resize(200, 17);
    panel.SetCaption("Caption");
    // The width is measured with the panel's own font, so the expected edges do not depend on
    // which font is installed.
    const int w = QFontMetrics(panel.font()).horizontalAdvance("Caption");
    EXPECT_EQ(panel.CaptionShape().boundingRect().left(), 2);
    EXPECT_EQ(panel.CaptionShape().boundingRect().right(), w + 24);
    // This is the middle of the tab: (2 + w + 24) / 2 = w / 2 + 13.
    EXPECT_TRUE(panel.IsPointOnCaptionText(w / 2 + 13, 10));
    EXPECT_FALSE(panel.IsPointOnCaptionText(w + 40, 10));
    EXPECT_FALSE(panel.IsPointOnCaptionText(3, 3)) << "the slanted end of the tab";

    panel.SetShowTab(false);
    EXPECT_TRUE(panel.IsPointOnCaptionText(w, 5));
    EXPECT_FALSE(panel.IsPointOnCaptionText(w + 10, 5));

    // With the caption at the right the tab runs down the panel, so width and height swap and the
    // same offsets are tested along y.
    panel.resize(17, 200);
    panel.SetCaptionPos(cpRight);
    panel.SetShowTab(true);
    EXPECT_TRUE(panel.IsPointOnCaptionText(8, w / 2 + 13));
    EXPECT_FALSE(panel.IsPointOnCaptionText(8, w + 40));
}

} // namespace

namespace {

// Clock that records what the box asks for instead of timing anything. Nothing in it calls OnTick;
// the test does that, and looks at Running first because a stopped timer would not fire.
class ButtonRepeatClock : public TRepeatClock {
public:
    void Start(int IntervalMs) override { Interval = IntervalMs, Running = true; }
    void SetInterval(int IntervalMs) override { Interval = IntervalMs; }
    void Stop() override { Running = false; }
    bool Active() const override { return Running; }
    int Interval = 0;
    bool Running = false;
};

TEST(XPScrollBox, HoveringTheArrowsScrollsUntilTheEnd) {
    // The box takes ownership through the unique_ptr, so this raw pointer may be used only while
    // the box lives.
    auto* clock = new ButtonRepeatClock;
    TXPScrollBox box(nullptr, std::unique_ptr<TRepeatClock>(clock));
    box.resize(100, 60);
    box.show();
    auto* tall = new QWidget(box.Contents());
    tall->setGeometry(0, 0, 80, 80);
    tall->show();
    box.UpdateScrollButtons();
    EXPECT_FALSE(box.UpButton()->isVisibleTo(&box));
    EXPECT_TRUE(box.DownButton()->isVisibleTo(&box)) << "80 high contents in a 56 high box";

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(box.DownButton(), &enter);
    EXPECT_TRUE(clock->Running);
    EXPECT_EQ(clock->Interval, 20);
    box.ScrollDelta = 5;
    // 80 - 56 leaves 24 pixels to scroll. At 5 a tick the position goes -5, -10, -15, -20, -25,
    // and the fifth step is the first to cover the 24, so the end may be passed by part of a step.
    // The limit of 10 ends the loop even if the clock keeps running.
    for (int i = 0; i < 10 && clock->Running; ++i)
        clock->OnTick();
    EXPECT_EQ(box.Position(), -25) << "stops once the bottom shows";
    EXPECT_EQ(tall->y(), -25);
    EXPECT_FALSE(clock->Running);
    EXPECT_TRUE(box.UpButton()->isVisibleTo(&box));

    box.SetEnableScrollButtons(false);
    EXPECT_FALSE(box.UpButton()->isVisibleTo(&box));
    box.Reset();
    EXPECT_EQ(box.Position(), 0);
    EXPECT_EQ(tall->y(), -25) << "Reset leaves the children where they are";
}

} // namespace

namespace {

TEST(XPButton, DisabledGlyphGreys) {
    QImage glyph(4, 1, QImage::Format_RGB32);
    glyph.setPixel(0, 0, qRgb(255, 0, 255)); // the key colour
    glyph.setPixel(1, 0, qRgb(0, 0, 0));
    glyph.setPixel(2, 0, qRgb(100, 100, 100));
    glyph.setPixel(3, 0, qRgb(220, 220, 220));
    const QImage disabled = MakeDisabledGlyph(glyph);
    EXPECT_EQ(disabled.pixel(0, 0), qRgb(255, 0, 255)) << "the key colour stays transparent";
    // Darker greys are lifted: 0 to 150 and 100 to 175 both fit 150 + v / 4, which meets the
    // unchanged range at exactly 200.
    EXPECT_EQ(qRed(disabled.pixel(1, 0)), 150);
    EXPECT_EQ(qRed(disabled.pixel(2, 0)), 175);
    EXPECT_EQ(qRed(disabled.pixel(3, 0)), 220) << "200 or more stays";
}

TEST(XPButton, ToggleBitmapsAndStates) {
    TXPButton button;
    button.setText("Run");
    button.CanBeDown = true;
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // A click inside both toggles Down and emits clicked; the press and release that follow
    // separate the two effects.
    QTest::mouseClick(&button, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(button.State(), xbsPressed);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {200, 10});
    EXPECT_FALSE(button.Down()) << "a release outside still toggles";
    EXPECT_EQ(clicks, 1) << "but is no click";

    QImage dark(8, 8, QImage::Format_RGB32), light(8, 8, QImage::Format_RGB32),
        plain(8, 8, QImage::Format_RGB32);
    dark.fill(Qt::red);
    light.fill(Qt::green);
    plain.fill(Qt::blue);
    button.Bitmap = plain;
    button.DarkBitmap = dark;
    button.LightBitmap = light;
    // The brightness of Color picks the image: black takes DarkBitmap, white LightBitmap, and a
    // middle grey leaves the plain Bitmap.
    button.Color = 0x00000000;
    EXPECT_EQ(button.ChosenBitmap(), dark);
    button.Color = 0x00FFFFFF;
    EXPECT_EQ(button.ChosenBitmap(), light);
    button.Color = 0x00808080;
    EXPECT_EQ(button.ChosenBitmap(), plain);
}

} // namespace

namespace {

TEST(XPButtonEx, ImageIndexByStateAndFace) {
    auto images = std::make_unique<TImageList>(nullptr, 8, 8);
    for (int i = 0; i < 4; ++i)
        images->Add(QImage(8, 8, QImage::Format_RGB32));
    TXPButtonEx button;
    button.setText("Go");
    button.BitmapIndex = 0;
    button.HotBitmapIndex = 1;
    button.DarkBitmapIndex = 2;
    button.DownBitmapIndex = 9; // outside the list
    EXPECT_FALSE(button.IsValidImageIndex(0)) << "no list yet";
    // The indexes were assigned before any list existed, so validity is judged when an index is
    // used: 0 was refused a moment ago and is accepted now.
    button.SetImages(images.get());
    EXPECT_EQ(button.GetImageIndex(), 0);
    button.SetState(xbsHot);
    EXPECT_EQ(button.GetImageIndex(), 1);
    button.SetState(xbsNormal);
    // Index 9 does not exist in a list of four, so the choice moves on to the face. Color = 0
    // makes that dark, which gives 2 rather than the plain 0.
    button.SetDown(true);
    button.Color = 0;
    EXPECT_EQ(button.GetImageIndex(), 2) << "an invalid down index falls back to the dark face's";
    button.grab();
    // The button does not own the list. It is freed after a paint has used it, so a pointer kept
    // from that paint would dangle.
    images.reset();
    EXPECT_EQ(button.Images(), nullptr) << "a freed list is forgotten";
    EXPECT_FALSE(button.IsValidImageIndex(0));
}

} // namespace

namespace {

TEST(XPButton, ApplySystemColorsDerivesEveryColourFromTheButtonFace) {
    TXPButton button;
    button.ApplySystemColors();
    const TColor face = ColorToRGB(clBtnFace);
    // Works out the expected shift per channel, red in the low byte and blue in the third. Each
    // result is held within 0 to 255 so that it cannot spill into its neighbour.
    const auto channelwise = [](TColor c, int d) {
        const auto f = [d](int v) { return std::clamp(v + d, 0, 255); };
        return TColor(f(GetRValue(c)) | f(GetGValue(c)) << 8 | f(GetBValue(c)) << 16);
    };
    EXPECT_EQ(ColorToRGB(button.Color), channelwise(face, 10));
    EXPECT_EQ(ColorToRGB(button.HotColor), channelwise(face, 20));
    EXPECT_EQ(ColorToRGB(button.FrameColor), channelwise(face, -30));
    EXPECT_EQ(ColorToRGB(button.HotFrameColor), channelwise(face, -45));
    // Compared without ColorToRGB: these properties must hold the symbolic system colour itself,
    // not a resolved copy.
    EXPECT_EQ(button.DownColor, clBtnFace);
    EXPECT_EQ(button.PressedColor, clBtnFace);
    EXPECT_EQ(QColorToColor(button.palette().color(QPalette::ButtonText)), ColorToRGB(0xFF000015));
    // The ends of the channel range.
    EXPECT_EQ(LightenColor(0xF5F6F4, 10), 0xFFFFFEu) << "244 + 10 is 254; 245 + 10 would pass it: 255";
    // From the high byte down: 10 - 10 = 0, 11 - 10 = 1 and 30 - 10 = 20, which is 0x14.
    EXPECT_EQ(DarkenColor(0x0A0B1E, 10), 0x000114u) << "a channel not above the amount is 0";
}

TEST(XPGraphicButton, CaptionOrGlyphShiftWhileHeldAndClickOnRelease) {
    QWidget form;
    auto* button = new TXPGraphicButton(&form);
    button->resize(40, 24);
    button->SetColor(clWhite);
    QImage glyph(6, 6, QImage::Format_ARGB32);
    glyph.fill(Qt::black);
    glyph.setPixelColor(0, 0, Qt::magenta); // the top-left pixel is the glyph's clear colour
    button->SetGlyph(glyph);
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    form.show();
    const QImage up = button->grab().toImage();
    // A 6 x 6 glyph centred in 40 x 24 starts at x = (40 - 6) / 2 = 17 and y = (24 - 6) / 2 = 9.
    // Its clear corner there lets the white face through, and the next pixel diagonally is black.
    EXPECT_EQ(up.pixelColor(18, 10), QColor(Qt::black));
    EXPECT_EQ(up.pixelColor(17, 9), QColor(Qt::white));
    EXPECT_EQ(up.pixelColor(0, 0), QColor(Qt::white));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->Pressed());
    const QImage held = button->grab().toImage();
    EXPECT_EQ(held.pixelColor(18, 10), QColor(Qt::white)) << "the glyph moved one pixel right and down";
    EXPECT_EQ(held.pixelColor(19, 11), QColor(Qt::black));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(clicks, 1) << "released outside: no click";
    button->SetShiftOnPress(false);
    button->SetCaption("Go");
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    const QImage caption = button->grab().toImage();
    // Columns 4 to 13 end before the glyph's first column, 17, so dark pixels here can only come
    // from a caption.
    const auto inkLeftOfTheGlyph = [](const QImage& Picture) {
        for (int x = 4; x < 14; ++x)
            for (int y = 0; y < Picture.height(); ++y)
                if (Picture.pixelColor(x, y).lightness() < 128) return true;
        return false;
    };
    EXPECT_FALSE(inkLeftOfTheGlyph(up));
    EXPECT_TRUE(inkLeftOfTheGlyph(caption)) << "a caption replaces the glyph, 4 pixels from the left";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace
