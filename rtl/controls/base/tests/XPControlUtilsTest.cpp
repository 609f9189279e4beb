/*
 * Covers button layout, images recoloured from the system palette, the search for image resources,
 * and the choice of the visual style. Much of this is state shared by the whole process: the
 * application palette, the list of resource modules and the current style. Tests that change it
 * put it back before they end, because later tests start from whatever they leave. The palette
 * tests change the palette and check straight afterwards, so the watcher must react within that
 * call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStringList>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/util/RT_Colors.h"
#include "testing/TestSupport.h"

namespace {

TEST(XPControlUtils, GlyphAndCaptionLayoutTable) {
    const QSize glyph(16, 16), text(40, 14);
    // A Margin of -1 centres the pair, and a Spacing of -1 lets the gap be worked out. First row:
    // 16 + 4 + 40 = 60 of 100 pixels, so the glyph starts at 20 and the text at 40. Third row: the
    // spare 44 pixels are split in three, 14 each, giving 14 and 44. Fourth row: after the margin
    // of 5 and the glyph, 39 are spare, half of that is 19, and the text starts at 5 + 16 + 19 =
    // 40.
    const struct {
        QRect Client;
        QSize Glyph, Text;
        TButtonLayout Layout;
        int Margin, Spacing;
        QPoint GlyphPos, TextPos;
    } cases[] = {
        {QRect(0, 0, 100, 30), glyph, text, blGlyphLeft, -1, 4, {20, 7}, {40, 8}}, // the pair centred
        {QRect(0, 0, 100, 30), glyph, text, blGlyphRight, -1, 4, {64, 7}, {20, 8}},
        {QRect(0, 0, 100, 30), glyph, text, blGlyphLeft, -1, -1, {14, 7}, {44, 8}},  // room shared in three
        {QRect(0, 0, 100, 30), glyph, text, blGlyphLeft, 5, -1, {5, 7}, {40, 8}},    // spacing takes the rest
        {QRect(10, 20, 60, 80), glyph, text, blGlyphTop, -1, 4, {32, 43}, {20, 63}}, // moved by the client
        {QRect(0, 0, 60, 80), glyph, text, blGlyphBottom, 2, 3, {22, 62}, {10, 45}},
        {QRect(0, 0, 100, 30), glyph, QSize(0, 0), blGlyphLeft, -1, 4, {42, 7}, {58, 15}}, // no caption, no
                                                                                           // spacing
    };
    for (const auto& c : cases) {
        const TGlyphCaptionLayout l =
            CalcGlyphAndCaptionLayout(c.Client, c.Glyph, c.Text, c.Layout, c.Margin, c.Spacing);
        EXPECT_EQ(l.GlyphPos, c.GlyphPos) << c.Layout << " " << c.Margin << " " << c.Spacing;
        // The text rectangle keeps the measured size, even when it is empty. Only its position is
        // calculated.
        EXPECT_EQ(l.TextBounds, QRect(c.TextPos, c.Text)) << c.Layout << " " << c.Margin << " " << c.Spacing;
    }
}

TEST(XPControlUtils, SystemColoredImageTakesTheSystemsColours) {
    const QImage pattern = LoadSystemColoredImage("STDSCROLLPATTERN");
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    // Squares alternate between the highlight and the face colour, so neighbours (0, 0) and (1, 0)
    // show both.
    EXPECT_EQ(pattern.pixel(0, 0), ColorToQColor(ColorToRGB(clBtnHighlight)).rgb());
    EXPECT_EQ(pattern.pixel(1, 0), ColorToQColor(ColorToRGB(clBtnFace)).rgb());
    EXPECT_EQ(pattern.pixel(1, 1), pattern.pixel(0, 0)) << "a checker";
}

} // namespace

TEST(XPControlUtils, TheWatcherFollowsTheDesktopsColourChanges) {
    WatchSystemColors();
    WatchSystemColors(); // once
    // The counter runs for the whole process and earlier tests may have moved it, so only
    // differences are compared. A second watcher from the repeated call above would show here as a
    // step of 2.
    const int32_t before = SystemColorChanges();
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(10, 120, 30));
    QApplication::setPalette(changed);
    EXPECT_EQ(SystemColorChanges(), before + 1);
    // The system colours the classic palette holds are the desktop's new ones.
    EXPECT_EQ(ColorToQColor(ColorToRGB(clBtnFace)), QColor(10, 120, 30));
    // Restoring the palette is a change as well and is counted like the first one.
    QApplication::setPalette(original);
    EXPECT_EQ(SystemColorChanges(), before + 2);
}

TEST(XPControlUtils, ResourceModulesAreSearchedInOrderForAnImageByName) {
    // A module's own folder of images, holding one name of the library's and one of its own.
    const QString folder = testing_support::MakeTempDir(QStringLiteral("images")) + u'/';
    // The bytes of a real image, taken before the folder is registered, serve as content for the
    // module's own name. The file that reuses the library's name gets different content, so the
    // two could not be mistaken for each other.
    const QByteArray own = ReadControlResource(QStringLiteral("STDSCROLLPATTERN"));
    testing_support::WriteFile(folder + QStringLiteral("STDSCROLLPATTERN"), QByteArray("not the library's"));
    testing_support::WriteFile(folder + QStringLiteral("MODULEGLYPH"), own);
    RegisterResourceModule(folder);
    RegisterResourceModule(folder); // once
    // The built-in module stays first and the folder appears once despite two registrations. This
    // order decides which module answers for a name that both hold.
    EXPECT_EQ(GetResourceModules(), (QStringList{QStringLiteral(":/controls/"), folder}));
    const struct {
        const char* Name;
        QString Module;
    } cases[] = {
        {"STDSCROLLPATTERN", QStringLiteral(":/controls/")}, // the library's own comes first
        {"MODULEGLYPH", folder},                             // only the module holds it
        {"NOSUCHIMAGE", QString()},
        {"../controls/STDSCROLLPATTERN", QString()}, // a name, never a path
        {"", QString()},
    };
    // A name that is not found gives an empty string. The one with "../" must fail as well,
    // although the library does hold an image called STDSCROLLPATTERN.
    for (const auto& c : cases)
        EXPECT_EQ(FindResourceModule(QLatin1String(c.Name)), c.Module) << c.Name;
    EXPECT_EQ(ReadControlResource(QStringLiteral("MODULEGLYPH")), own);
    // Takes the folder out of the shared list again. The name it alone supplied then raises an
    // exception when read, instead of returning empty data.
    UnregisterResourceModule(folder);
    EXPECT_EQ(GetResourceModules(), QStringList{QStringLiteral(":/controls/")});
    EXPECT_THROW(ReadControlResource(QStringLiteral("MODULEGLYPH")), EResNotFound);
}

TEST(XPControlUtils, TheWatcherLoadsTheSystemColoredImagesAgainByName) {
    WatchSystemColors();
    // The reference is kept across the palette changes on purpose. Reloading has to refill the
    // same entry, so that holders of the reference see the new colours without asking again.
    const QImage& pattern = CreateSystemColoredImage(QStringLiteral("STDSCROLLPATTERN"));
    EXPECT_EQ(&CreateSystemColoredImage(QStringLiteral("STDSCROLLPATTERN")), &pattern)
        << "one entry per name";
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(200, 40, 40));
    QApplication::setPalette(changed);
    // The face squares of the checker take the desktop's new face colour.
    EXPECT_EQ(pattern.pixel(1, 0), QColor(200, 40, 40).rgb());
    QApplication::setPalette(original);
    EXPECT_EQ(pattern.pixel(1, 0), ColorToQColor(ColorToRGB(clBtnFace)).rgb());
}

TEST(XPControlUtils, TheLookFollowsTheThemeTheSwitchAndTheSystem) {
    const struct {
        bool Themes, Switch, XPOrLater;
        TXPVisualStyle Look;
    } cases[] = {
        {true, false, true, vsThemed},  {true, true, false, vsThemed}, // a theme whatever the switch
        {false, true, true, vsClassic},                                // XP or later, themes off
        {false, true, false, vsXP},     {false, false, false, vsClassic},
    };
    // The decision takes its three conditions as arguments, so combinations that the running
    // system cannot offer are tested too. Themes win over the rest, and the switch gives the XP
    // look only when the system is older than XP.
    for (const auto& c : cases)
        EXPECT_EQ(VisualStyleFor(c.Themes, c.Switch, c.XPOrLater), c.Look)
            << c.Themes << c.Switch << c.XPOrLater;

    // The style is shared state, so it is saved here and put back at the end. By the table above,
    // the vsClassic and vsXP expected below hold only where no theme is active, since a theme
    // would ignore the switch.
    const TXPVisualStyle before = GetCurrentVisualStyle();
    SetXPLookSwitch(false);
    EXPECT_EQ(GetCurrentVisualStyle(), vsClassic);
    EXPECT_EQ(XPColors.BtnFaceColor, clBtnFace) << "the system's colours with the classic look";
    SetXPLookSwitch(true);
    EXPECT_EQ(GetCurrentVisualStyle(), vsXP);
    // A default-constructed palette holds the colours of the XP look, so the shared colours must
    // return to its values.
    EXPECT_EQ(XPColors.BtnFaceColor, TXPPalette{}.BtnFaceColor);
    SetCurrentVisualStyle(before);
    // Brings the shared colours back in line with the restored style.
    UpdateXPColors();
}
