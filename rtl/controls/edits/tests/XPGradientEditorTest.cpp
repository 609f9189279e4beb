/*
 * Tests how stop positions map to pixels, how the gradient editor form changes its working copy,
 * and that this copy reaches the caller only through OK. The form is driven by direct calls and
 * widget input. For the dialog function a replaceable runner takes the place of the modal loop, so
 * that a test can press the buttons itself.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "rtl/controls/edits/XPGradientEditor.h"
#include "rtl/controls/base/XPImages.h"

namespace {

TEST(GradientEditor, PositionsAndPixels) {
    // Positions 0 to 100 span x 21 to 421, so one step is 4 pixels wide and a position survives
    // the way to pixels and back.
    EXPECT_EQ(GradientPositionToX(0, 24, 406), 21) << "tip at 26";
    EXPECT_EQ(GradientPositionToX(100, 24, 406), 421);
    EXPECT_EQ(GradientPositionToX(50, 24, 406) - GradientPositionToX(49, 24, 406), 4);
    for (int p : {0, 1, 37, 99, 100})
        EXPECT_EQ(GradientXToPosition(GradientPositionToX(p, 24, 406), 24, 406), p) << p;
    EXPECT_EQ(GradientXToPosition(-500, 24, 406), 0);
    EXPECT_EQ(GradientXToPosition(5000, 24, 406), 100);
}

class GradientEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Red sits in the low byte of a colour, so the gradient runs from red at 20 to blue at 80.
        gradient.InsertColorStop(20, 0x000000FF);
        gradient.InsertColorStop(80, 0x00FF0000);
        form.LoadGradient(gradient);
        form.show();
    }
    // Gives an x that AddStopAt turns back into the same position; it lies 6 pixels right of the x
    // used for a handle there.
    int HintX(int position) { return GradientPositionToX(position, 24, 406) + 6; }
    TGradientStops gradient;
    TGradientEditorForm form;
};

TEST_F(GradientEditorTest, NewStopsTakeTheirNeighboursColours) {
    EXPECT_EQ(form.SelectedHandle(), nullptr);
    EXPECT_FALSE(form.Button_Delete->isEnabled());
    form.AddStopAt(HintX(5));
    EXPECT_EQ(form.Working().Stops()[0], (TGradientColorStop{5, 0x000000FF}))
        << "left of the first: its colour";
    form.AddStopAt(HintX(95));
    EXPECT_EQ(form.Working().Stops().back(), (TGradientColorStop{95, 0x00FF0000}));
    // The stops are now 5, 20, 80 and 95, so the new one lands at index 2, between the two
    // original colours.
    form.AddStopAt(HintX(50));
    const TGradientColorStop middle = form.Working().Stops()[2];
    EXPECT_EQ(middle.Position, 50);
    EXPECT_EQ(middle.Color, BlendColors(0x000000FF, 0x00FF0000, 0.5)) << "halfway between red and blue";
    ASSERT_NE(form.SelectedHandle(), nullptr);
    EXPECT_EQ(form.SelectedHandle()->StopPosition, 50) << "a new stop is selected";
    EXPECT_EQ(form.Handles().size(), 5u);
}

TEST_F(GradientEditorTest, LocationIsClampedAndDeleteRemoves) {
    form.SelectHandle(form.Handles()[0]);
    // The stop at 20 is clamped to 100 and so moves behind the one at 80. The selection goes with
    // it, which is why the next text brings the same stop to the front at 0.
    form.Edit_Location->setText("250");
    EXPECT_EQ(form.Working().Stops().back().Position, 100);
    form.Edit_Location->setText("-5");
    EXPECT_EQ(form.Working().Stops().front().Position, 0);
    form.Edit_Location->setText("abc");
    EXPECT_EQ(form.Working().Stops().front().Position, 0) << "a text that is no number keeps the stop";
    form.Button_Delete->click();
    EXPECT_EQ(form.Working().Count(), 1);
    EXPECT_EQ(form.SelectedHandle(), nullptr);
}

TEST_F(GradientEditorTest, DraggingAwayDeletesAndComingBackKeeps) {
    TColorStopHandle* handle = form.Handles()[1];
    form.BeginDrag(handle);
    // With false as the last argument the pointer counts as away from the strip: the handle is
    // parked at y -1000, but its stop goes only on release.
    form.DragHandle(handle, GradientPositionToX(60, 24, 406), false);
    EXPECT_EQ(handle->y(), -1000);
    form.DragHandle(handle, GradientPositionToX(60, 24, 406), true);
    form.DropHandle(handle);
    EXPECT_EQ(form.Working().Stops()[1], (TGradientColorStop{60, 0x00FF0000}))
        << "brought back before release";

    handle = form.Handles()[0];
    form.BeginDrag(handle);
    form.DragHandle(handle, 100, false);
    form.DropHandle(handle);
    EXPECT_EQ(form.Working().Count(), 1) << "released away from the strip: deleted";
}

TEST(GradientEditorDialog, OnlyOkWritesBack) {
    TGradientStops gradient;
    gradient.InsertColorStop(10, 0x00123456);
    const TGradientStops before = gradient;
    GradientEditorRunner = [](TGradientEditorForm& form) {
        form.DeleteSelected();
        form.SelectHandle(form.Handles()[0]);
        form.DeleteSelected();
        EXPECT_FALSE(form.Edit_Location->isEnabled()) << "an empty gradient disables the stop controls";
        form.Button_Cancel->click();
        return form.result();
    };
    EXPECT_FALSE(EditGradient(gradient));
    EXPECT_EQ(gradient, before);
    GradientEditorRunner = [](TGradientEditorForm& form) {
        form.AddStopAt(GradientPositionToX(90, 24, 406) + 6);
        form.Button_OK->click();
        return form.result();
    };
    EXPECT_TRUE(EditGradient(gradient));
    EXPECT_EQ(gradient.Count(), 2);
    // The runner is global, so it is set back to the modal loop for whatever runs later in the
    // process.
    GradientEditorRunner = [](TGradientEditorForm& form) { return form.exec(); };
}

} // namespace
