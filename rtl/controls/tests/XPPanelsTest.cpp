/*
 * Checks the panel's wave shading as plain numbers, then takes one panel through its kinds and
 * reads back margins, mask and painted pixels. The second test keeps the same panel throughout, so
 * each step builds on the settings before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/controls/XPControlUtils.h"
#include "rtl/controls/XPPanels.h"

namespace {

TEST(XPPanel, WaveLightnessTable) {
    // The first row rounds -1.44 to -1, so 200 becomes 199.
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
    // The border of 2 set just before counts here: 67 + 2 = 69.
    panel.SetKind(epkMSMoney);
    EXPECT_EQ(panel.contentsMargins().left(), 69) << "children start 67 pixels in plus the border";
    EXPECT_FALSE(panel.mask().isEmpty()) << "the card has rounded corners";
    panel.SetKind(epkSimple);
    EXPECT_TRUE(panel.mask().isEmpty());

    // An equal begin and end colour paints a uniform 4-pixel shadow band.
    panel.SetKind(epkGradient);
    // A TColor keeps red in its lowest byte: 0x204060 is red 0x60, green 0x40 and blue 0x20, which
    // is why qRgb below has them the other way round.
    panel.BeginColor = panel.EndColor = 0x204060;
    const QImage image = panel.grab().toImage();
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(image.pixel(10, y) & 0xFFFFFF, qRgb(0x60, 0x40, 0x20) & 0xFFFFFF) << y;

    panel.SetKind(epkBitmap);
    panel.Transparent = false;
    const QImage plain = panel.grab().toImage();
    EXPECT_EQ(plain.pixel(50, 20), ColorToQColor(XPColors.BtnFaceColor).rgb())
        << "an empty bitmap paints a plain fill";
}

} // namespace
