/*
 * Drives TXPSpeedButton with Qt mouse, enter and leave events and checks its latch, its drop-down
 * part, its paint states and its fade. Some tests read the state getters, others grab the button
 * and compare pixels. Buttons with the same group index on one form raise one another. For the
 * fade the button is handed a fake clock, so one tick is one step and nothing waits for real time.
 * PlainKey overrides protected hooks to show what a descendant can replace.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QTest>

#include "rtl/controls/tests/FakeRepeatClock.h"
#include "rtl/controls/buttons/XPSpeedButton.h"

namespace {

TEST(XPSpeedButton, GroupsLatchAndAllowAllUp) {
    QWidget form;
    auto* a = new TXPSpeedButton(&form);
    auto* b = new TXPSpeedButton(&form);
    b->move(30, 0);
    for (auto* button : {a, b})
        button->SetGroupIndex(1);
    int clicks = 0;
    a->OnClick = [&] { ++clicks; };
    form.show();

    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    // OnClick still fires for a button that is already down, although the latch does not move;
    // hence two clicks below.
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down()) << "without AllowAllUp a down button stays down";
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down()) << "another button of the group raises the first";
    // With AllowAllUp a click on the down button raises it and leaves the whole group up.
    b->SetAllowAllUp(true);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(b->Down());

    TXPSpeedButton loose;
    loose.SetDown(true);
    EXPECT_FALSE(loose.Down()) << "outside a group a button is always up";

    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(clicks, 2) << "a release outside fires no click";
}

TEST(XPSpeedButton, DropDownPartAndGlyphs) {
    TXPSpeedButton button;
    button.resize(24, 24);
    button.SetStyle(xssDropDown);
    // The drop-down part adds 13 pixels: 24 + 13 = 37. So x = 30 below hits that part and x = 8
    // the button part.
    EXPECT_EQ(button.width(), 37);
    int clicks = 0, drops = 0;
    button.OnClick = [&] { ++clicks; };
    button.OnDropDown = [&] { ++drops; };
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 0) << "the drop-down part fires no click";
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(clicks, 1);
    // Leaving the drop-down style takes the 13 pixels off again.
    button.SetStyle(xssButton);
    EXPECT_EQ(button.width(), 24);

    TXPSpeedButton wide;
    wide.resize(40, 22);
    wide.SetStyle(xssDropDown);
    EXPECT_EQ(wide.width(), 40) << "a button already wider than high keeps its width";
    TXPSpeedButton loaded;
    loaded.resize(24, 24);
    // While Loading is set the style change must not widen the button, or a stored width that
    // already includes the drop-down part would grow.
    loaded.Loading = true;
    loaded.SetStyle(xssDropDown);
    EXPECT_EQ(loaded.width(), 24) << "a loaded size is kept";
    button.SetMargin(-5);
    EXPECT_EQ(button.Margin(), -1);

    // The glyph count comes from square cells side by side: 64 / 16 = 4. For the next image 40 /
    // 16 leaves 8 over, so the count of 4 stands.
    button.SetGlyph(QImage(64, 16, QImage::Format_RGB32));
    EXPECT_EQ(button.NumGlyphs(), 4);
    button.SetGlyph(QImage(40, 16, QImage::Format_RGB32));
    EXPECT_EQ(button.NumGlyphs(), 4) << "a width that is no multiple of the height changes nothing";
}

TEST(XPSpeedButton, OpenMenuPressesTheDropDownPart) {
    TXPSpeedButton button;
    button.resize(24, 24);
    button.SetStyle(xssDropDown);
    QMenu menu;
    menu.addAction("Item");
    button.DropdownMenu = &menu;
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(button.MenuShowing());
    EXPECT_EQ(button.DropDownPaintState(), cBtnStatePressed);
    EXPECT_EQ(button.PaintState(), cBtnStateHot) << "the button part stays as it was";
    menu.hide();
    EXPECT_FALSE(button.MenuShowing());
    EXPECT_EQ(clicks, 0);

    auto* gone = new QMenu;
    button.DropdownMenu = gone;
    // The menu dies while still assigned, so the button has to notice it; a plain pointer would
    // dangle at the next click.
    delete gone;
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_FALSE(button.MenuShowing()) << "a destroyed menu is not shown";
}

TEST(XPSpeedButton, PaintStatesPickTheFaceCells) {
    QWidget form;
    auto* button = new TXPSpeedButton(&form);
    auto* other = new TXPSpeedButton(&form);
    EXPECT_EQ(button->PaintState(), cBtnStateHot) << "a raised button at rest shows the hot face";
    button->SetFlat(true);
    EXPECT_EQ(button->PaintState(), cBtnStateNormal);
    const QImage flat = button->grab().toImage();
    button->SetFlat(false);
    const QImage raised = button->grab().toImage();
    EXPECT_NE(flat.pixel(2, 12), raised.pixel(2, 12)) << "only the raised button has a face";
    // setDown is Qt's own held state and SetDown, used below, is the group latch. They differ only
    // in case, yet the first paints as pressed and the second as checked.
    button->setDown(true);
    EXPECT_EQ(button->PaintState(), cBtnStatePressed);
    button->setDown(false);
    // The group has to be set before SetDown(true), which has no effect on a button outside a
    // group.
    button->SetGroupIndex(1);
    other->SetGroupIndex(1);
    button->SetDown(true);
    EXPECT_EQ(button->PaintState(), cBtnStateChecked);
    // The latch is still set here, so this also shows that disabled takes precedence over checked.
    button->setEnabled(false);
    EXPECT_EQ(button->PaintState(), cBtnStateDisabled);
}

// A button that does not latch and paints its own caption.
class PlainKey : public TXPSpeedButton {
public:
    using TXPSpeedButton::TXPSpeedButton;
    int Clicks = 0;
    QStringList Captions;
    // Opens the protected GetImageState to the test.
    int ImageState() const { return GetImageState(); }

protected:
    // Keeps a click from latching the key; SetDown can still latch it, as the test below relies
    // on.
    bool PushOnClick() const override { return false; }
    void VCLClick() override { ++Clicks; }
    void RedrawCaption(QPainter&, const QRect&, const QString& Caption, TColor) override {
        Captions << Caption;
    }
};

TEST(XPSpeedButton, DescendantsTakeOverClicksAndPainting) {
    QWidget form;
    auto* key = new PlainKey(&form);
    key->SetGroupIndex(1);
    key->setText("Key");
    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(key->Clicks, 1);
    EXPECT_FALSE(key->Down()) << "without PushOnClick the button does not latch";
    key->grab();
    EXPECT_EQ(key->Captions, QStringList{"Key"});

    // 64 / 16 gives four cells. A raised key uses cell 0, a latched one 3 and a disabled one 1,
    // even when it is latched too. Once the count is cut to one, cell 1 no longer exists.
    key->SetGlyph(QImage(64, 16, QImage::Format_ARGB32));
    EXPECT_EQ(key->ImageState(), 0);
    key->SetDown(true);
    EXPECT_EQ(key->ImageState(), 3) << "the latched cell";
    key->setEnabled(false);
    EXPECT_EQ(key->ImageState(), 1);
    key->SetNumGlyphs(1);
    EXPECT_EQ(key->ImageState(), 0) << "a missing cell falls back to the first";
}

TEST(XPSpeedButton, FadeColorTable) {
    // Results are rounded to whole values: 128 * 0.9 = 115.2 gives 115, 128 * 1.1 = 140.8 gives
    // 141 and 128 * 1.3 = 166.4 gives 166. The inputs are all greys, so one number describes all
    // three channels of the result.
    const struct {
        TColor Color;
        int Direction, Step, Strength;
        int Lightness;
    } cases[] = {
        {0x808080, 0, 0, 1, 115},                           // at rest: 90 %
        {0x808080, 1, 0, 1, 115},                           // a fade in starts at 90 %
        {0x808080, 1, 4, 1, 128},                           // halfway
        {0x808080, 1, 8, 1, 141},                           // and ends at 110 %
        {0x808080, 2, 0, 1, 141},                           // a fade out runs back
        {0x808080, 2, 8, 1, 115}, {0x808080, 1, 8, 3, 166}, // strength 3: 130 %
        {0xFFFFFF, 1, 8, 1, 255},                           // limited to white
        {0x000000, 1, 8, 5, 0},
    };
    for (const auto& c : cases) {
        const TColor faded = FadeColor(c.Color, c.Direction, c.Step, c.Strength);
        EXPECT_EQ(faded, TColor(c.Lightness * 0x010101))
            << std::hex << c.Color << std::dec << " dir " << c.Direction << " step " << c.Step;
    }
}

TEST(XPSpeedButton, FadingKindBrightensOverEightTicks) {
    // The button owns the clock; this pointer only lets the test tick it and look at it while the
    // button lives.
    auto* clock = new FakeClock;
    TXPSpeedButton button(nullptr, std::unique_ptr<TRepeatClock>(clock));
    button.resize(24, 24);
    QImage glyph(8, 8, QImage::Format_ARGB32);
    glyph.fill(qRgb(128, 128, 128));
    button.SetGlyph(glyph);
    button.show();
    // Enter and leave go straight to the button, so hovering does not depend on where the real
    // pointer is.
    auto enter = [&] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &event);
    };
    auto leave = [&] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &event);
    };
    // The 8 x 8 glyph centred in 24 x 24 covers 8 to 15 both ways, so pixel (12, 12) lies inside
    // it.
    auto glyphGrey = [&] { return qRed(button.grab().toImage().pixel(12, 12)); };

    enter();
    EXPECT_FALSE(clock->Running) << "the standard kind does not fade";
    EXPECT_EQ(glyphGrey(), 128);
    leave();

    button.SetKind(xskFading);
    EXPECT_EQ(glyphGrey(), 115) << "at rest the fading kind shows 90 % lightness";
    enter();
    ASSERT_TRUE(clock->Running);
    EXPECT_EQ(clock->Interval, 20);
    EXPECT_EQ(button.FadeDirection(), 1);
    // Running is checked before each tick, so the clock may not stop early; after the eighth it
    // must have stopped by itself.
    for (int tick = 1; tick <= 8; ++tick) {
        EXPECT_TRUE(clock->Running) << tick;
        clock->Tick();
        EXPECT_EQ(button.FadeStep(), tick);
    }
    EXPECT_FALSE(clock->Running) << "the fade ends at step 8";
    EXPECT_EQ(glyphGrey(), 141);
    // 0x80 is 128, and 110 % of it rounds to 141, or 0x8D, the same value the glyph shows.
    EXPECT_EQ(button.ShownColor(0x808080), 0x8D8D8Du) << "the caption fades with the glyph";

    leave();
    EXPECT_EQ(button.FadeDirection(), 2);
    // Two of eight ticks leave the fade out unfinished, so disabling meets a running clock.
    clock->Tick();
    clock->Tick();
    button.setEnabled(false);
    EXPECT_FALSE(clock->Running) << "disabling stops the fade";
    EXPECT_EQ(button.FadeDirection(), 0);
    enter();
    EXPECT_FALSE(clock->Running) << "a disabled button does not fade";

    // The hot state refreshed after a release repaints but starts no fade.
    auto* quiet = new FakeClock;
    TXPSpeedButton other(nullptr, std::unique_ptr<TRepeatClock>(quiet));
    other.SetKind(xskFading);
    other.show();
    QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(quiet->Running);
}

} // namespace
