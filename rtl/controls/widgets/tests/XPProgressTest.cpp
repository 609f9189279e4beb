/*
 * Checks the progress bar's block arithmetic, its position, step and orientation rules, and the
 * colour palette shared by the controls. The palette follows a global look, so that test switches
 * the look, refreshes the colours and puts the XP look back before going on.
 */
#include <gtest/gtest.h>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPProgress.h"

namespace {

// The filled length is divided by block plus gap and rounded up: 50 of 100 on 146 pixels fills 73,
// and 73 / 11 = 6.6 gives 7.
TEST(XPProgress, BlockCount) {
    const struct {
        int Position, Min, Max, Length, Block, Gap, Want;
    } cases[] = {
        {50, 0, 100, 146, 9, 2, 7},                                // the classic look of a 150 x 17 bar
        {0, 0, 100, 146, 9, 2, 0},  {100, 0, 100, 142, 10, 0, 15}, // full: the last block clipped
        {5, 5, 5, 100, 10, 0, 0},                                  // Min = Max: no blocks
        {1, 0, 100, 100, 10, 0, 1},                                // any progress shows a block
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressBlockCount(c.Position, c.Min, c.Max, c.Length, c.Block, c.Gap), c.Want)
            << c.Position;
}

TEST(XPProgress, PositionLimitsStepAndOrientation) {
    TXPProgressBar bar;
    EXPECT_EQ(bar.width(), 150);
    EXPECT_EQ(bar.Step(), 10);
    for (int i = 0; i < 10; ++i)
        bar.StepIt();
    EXPECT_EQ(bar.Position(), 100);
    // Ten steps of 10 have already reached 100, so the eleventh is cut off at Max.
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 100) << "beyond Max stores Max";
    bar.SetMin(0);
    bar.SetMax(0);
    bar.SetPosition(-40);
    EXPECT_EQ(bar.Position(), -40) << "with Min = Max = 0 any Position stays";

    bar.resize(150, 17);
    bar.SetOrientation(pbVertical);
    EXPECT_EQ(bar.size(), QSize(17, 150));
    // While Loading is set a change of orientation does not swap width and height, so a stored
    // size survives.
    bar.Loading = true;
    bar.SetOrientation(pbHorizontal);
    EXPECT_EQ(bar.size(), QSize(17, 150)) << "loading keeps the size";
}

TEST(XPPalette, LooksAndParentColour) {
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();
    EXPECT_EQ(XPColors.WindowColor, clWhite);
    EXPECT_EQ(XPColors.HighlightColor, 0xC56A31u);
    EXPECT_EQ(XPColors.ScrollBarSize, 17);
    SetCurrentVisualStyle(vsClassic);
    UpdateXPColors();
    EXPECT_EQ(XPColors.HighlightColor, clHighlight) << "the system colour itself, resolved at each use";
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();

    QWidget parent, orphan;
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, QColor(1, 2, 3));
    parent.setPalette(p);
    // The child has no palette of its own; the expected colour is the one set on its parent.
    QWidget child(&parent);
    EXPECT_EQ(GetParentBackgroundColor(&child), RGB(1, 2, 3));
    orphan.setPalette(p);
    EXPECT_EQ(GetParentBackgroundColor(&orphan), RGB(1, 2, 3)) << "no parent: the control's own colour";
}

} // namespace
