// The plate and its containers, labels, LED check boxes, radio groups and buttons.
#include <gtest/gtest.h>

#include <QTest>

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace {

TEST(InstrumentPlate, StyleTables) {
    EXPECT_EQ(GetPanelBackgroundColor(ipsMidGray), TColor(0xA59B9B));
    EXPECT_EQ(GetPanelDisplayStyle(ipsLightGray), dsWhite);
    EXPECT_EQ(GetPanelDisplayStyle(ipsGreen), dsBronze);
    EXPECT_NE(GetButtonBaseColor(ipsBlue), GetButtonBaseColor(ipsMidGray));
    // A style outside the enum falls back to the colour of ipsMidGray.
    EXPECT_EQ(GetPanelBackgroundColor(static_cast<TInstrumentPanelStyle>(99)), TColor(0xA59B9B));
    EXPECT_EQ(GetLabelOnPanelFontColor(dsBlue), TColor(0x503200));
    // A negative second argument leaves the address alone; otherwise it comes first, so 5 and 2
    // give "2/5".
    EXPECT_EQ(JtagAddressText(5, -1), "5");
    EXPECT_EQ(JtagAddressText(5, 2), "2/5");
}

TEST(InstrumentPlate, ContainersAreFoundWithAndWithoutLookingThrough) {
    TInstrumentBackgroundPanel plate;
    auto* panel = new TInstrumentPanel(&plate);
    auto* inner = new TInstrumentLabel(panel);
    auto* direct = new TInstrumentLabel(&plate);
    // The label's direct parent is the panel, not the plate. Without looking through, the search
    // ends there with null; with it, the search goes on to the plate.
    EXPECT_EQ(GetParentInstrumentBackgroundPanel(inner, false), nullptr);
    EXPECT_EQ(GetParentInstrumentBackgroundPanel(inner, true), &plate);
    EXPECT_EQ(GetParentInstrumentBackgroundPanel(direct, false), &plate);
    EXPECT_EQ(GetParentInstrumentPanel(inner), panel);
    EXPECT_EQ(GetParentInstrumentBackgroundPanel(nullptr, true), nullptr);
}

TEST(InstrumentPlate, PanelsFollowThePlateUnlessLowOrSetByHand) {
    TInstrumentBackgroundPanel plate;
    auto* low = new TInstrumentPanel(&plate);
    // 19 and 20 pixels are the two sides of the height limit: under the same plate style the lower
    // panel turns cream and the taller one takes the plate's own display style.
    low->resize(100, 19);
    auto* tall = new TInstrumentPanel(&plate);
    tall->resize(100, 20);
    plate.SetStyle(ipsLightGray);
    EXPECT_EQ(low->DisplayStyle(), dsCream);
    EXPECT_EQ(tall->DisplayStyle(), dsWhite);
    // A style set by hand clears ParentDisplayStyle, so the next change of plate style passes this
    // panel by.
    tall->SetDisplayStyle(dsRed);
    EXPECT_FALSE(tall->ParentDisplayStyle());
    plate.SetStyle(ipsMidGray);
    EXPECT_EQ(tall->DisplayStyle(), dsRed);
    auto* loaded = new TInstrumentPanel(&plate);
    // While Loading is set, the setter leaves ParentDisplayStyle on, so a stored style does not
    // cut the panel off from its plate.
    loaded->Loading = true;
    loaded->SetDisplayStyle(dsBlue);
    EXPECT_TRUE(loaded->ParentDisplayStyle());
}

TEST(InstrumentPlate, TitleAreaFollowsItsSettings) {
    TInstrumentBackgroundPanel plate;
    plate.SetJtagID(3);
    plate.SetPortID(1);
    EXPECT_EQ(plate.JtagValueLabel()->text(), "1/3");
    plate.SetShowCoreName(false);
    // The plate is never shown, so isVisible would be false for every child; isHidden tells which
    // were hidden explicitly.
    EXPECT_TRUE(plate.CorePanel()->isHidden());
    EXPECT_TRUE(plate.CoreCaption()->isHidden());
    EXPECT_TRUE(plate.PrimaryIndicator()->isHidden());
    // The indicator is still hidden here, yet its state and the core name's font and colour follow
    // the setting.
    plate.SetPrimary(true);
    EXPECT_TRUE(plate.PrimaryIndicator()->Checked());
    EXPECT_TRUE(plate.CoreNameLabel()->font().bold());
    EXPECT_EQ(QColorToColor(plate.CoreNameLabel()->palette().color(QPalette::WindowText)), TColor(0x1018FF));
}

TEST(InstrumentPlate, WidgetsPrintIntoThePlateAndTextChangesReRenderIt) {
    TInstrumentBackgroundPanel plate;
    auto* label = new TInstrumentLabel(&plate);
    label->move(100, 30);
    label->setText(QStringLiteral("VOLTS"));
    // Called for its effect: it brings the image up to date, which the next checks rely on.
    plate.Bitmap();
    EXPECT_TRUE(plate.ImageValid());
    const int printed = plate.RenderCount();
    EXPECT_GT(printed, 0);
    // A deep copy keeps the first rendering's pixels for the comparison after the plate is
    // rendered again.
    const QImage first = plate.Bitmap().copy();
    plate.UpdateBackgroundImage();
    EXPECT_EQ(plate.Bitmap(), first); // a re-rendered plate keeps its streaks and grain
    label->setText(QStringLiteral("AMPS"));
    // The text change only marks the image as stale; the next Bitmap call is what asks for a new
    // one.
    EXPECT_FALSE(plate.ImageValid());
    // The plate is fully opaque after its metal streaks.
    EXPECT_EQ(qAlpha(plate.Bitmap().pixel(5, 25)), 255);
}

TEST(InstrumentLabel, ColourFollowsThePanelAndDisabledGrowsByOne) {
    TInstrumentPanel panel;
    panel.resize(100, 40);
    panel.SetDisplayStyle(dsBlue);
    auto* label = new TInstrumentLabel(&panel);
    label->setText(QStringLiteral("GAIN"));
    EXPECT_EQ(label->FontColor(), TColor(0x503200));
    panel.SetDisplayStyle(dsRedLed);
    EXPECT_EQ(label->FontColor(), TColor(0x0000FF));
    // Taken after the last text change, so the one pixel each way can come only from disabling the
    // label.
    const QSize enabled = label->size();
    label->setEnabled(false);
    EXPECT_EQ(label->size(), enabled + QSize(1, 1));
}

TEST(InstrumentLabel, CaptionTintsThePlateColour) {
    TInstrumentBackgroundPanel plate;
    auto* caption = new TInstrumentCaption(&plate);
    plate.SetStyle(ipsDarkGray);
    // On the dark plate the colour is scaled twice, by 1.2 and then 1.1; on the light one below
    // only the 1.1 step applies.
    EXPECT_EQ(caption->CaptionTextColor(),
              ScaleColor100(ScaleColor100(GetPanelBackgroundColor(ipsDarkGray), 1.2), 1.1));
    plate.SetStyle(ipsLightGray);
    EXPECT_EQ(caption->CaptionTextColor(), ScaleColor100(GetPanelBackgroundColor(ipsLightGray), 1.1));
}

TEST(InstrumentChecks, CheckBoxClicksAndReentrancy) {
    TInstrumentCheckBox box;
    box.show();
    int clicks = 0;
    box.OnClick = [&] {
        ++clicks;
        box.SetChecked(!box.Checked()); // ignored while the change runs
    };
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    // The handler tried to uncheck the box from inside the change. A box still checked after one
    // click shows that the nested call neither took effect nor fired the handler again.
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
    box.ReadOnly = true;
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(box.Checked());
}

TEST(InstrumentChecks, RadioButtonsClearTheirGroupOnly) {
    QWidget parent;
    auto* a = new TInstrumentRadioButton(&parent);
    auto* b = new TInstrumentRadioButton(&parent);
    auto* c = new TInstrumentRadioButton(&parent);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    c->SetGroupIndex(2);
    // The button of group 2 is checked first, so a click in group 1 that cleared all siblings
    // would be caught.
    c->SetChecked(true);
    a->Click();
    b->Click();
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked());
    // Clicking a checked radio button leaves it on; only another button of its group turns it off.
    b->Click();
    EXPECT_TRUE(b->Checked());
    a->ReadOnly = true;
    a->Click();
    EXPECT_FALSE(a->Checked());
}

TEST(InstrumentChecks, RadioGroupIndexAndClickActions) {
    TInstrumentRadioGroup group;
    group.resize(150, 100);
    group.SetItems({"a", "b", "c"});
    // The index is clamped to the items: 5 becomes 2 with three items, and any lower bound overrun
    // such as -5 becomes -1, where no button is checked.
    group.SetItemIndex(5);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Button(2)->Checked());
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Button(2)->Checked());
    group.SetItemIndex(2);
    // One item fewer pulls the current index from 2 to 1, the new last item.
    group.SetItems({"a", "b"});
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(group.ButtonCount(), 2);

    int changes = 0;
    group.OnChanged = [&] { ++changes; };
    group.Button(0)->Click();
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_FALSE(group.Button(1)->Checked());
    EXPECT_EQ(changes, 1);
    // With lcaToggle each button flips on its own, so two can be lit at once, and ItemIndex names
    // the one clicked.
    group.LEDClickAction = lcaToggle;
    group.Button(1)->Click();
    EXPECT_TRUE(group.Button(0)->Checked());
    EXPECT_TRUE(group.Button(1)->Checked());
    EXPECT_EQ(group.ItemIndex(), 1);
    group.Button(1)->Click();
    EXPECT_FALSE(group.Button(1)->Checked());
    group.LEDClickAction = lcaNone;
    group.Button(1)->Click();
    EXPECT_FALSE(group.Button(1)->Checked());
}

TEST(InstrumentChecks, ButtonGlyphsFollowThePlate) {
    const QImage& grey = GetInstrumentCheckBitmap(icsButton, ipsMidGray);
    const QImage& blue = GetInstrumentCheckBitmap(icsButton, ipsBlue);
    EXPECT_EQ(grey.size(), QSize(34, 17));
    EXPECT_NE(grey, blue);
    // The addresses are compared, not the pixels: the red lamp is one shared image for both
    // plates, while the button glyph above has different pictures per plate.
    EXPECT_EQ(&GetInstrumentCheckBitmap(icsRed, ipsMidGray), &GetInstrumentCheckBitmap(icsRed, ipsBlue));
    EXPECT_EQ(GetInstrumentCheckBitmap(icsRectBlue, ipsMidGray, 2).size(), QSize(64, 16));
}

TEST(InstrumentButton, FacesAreBuiltOnChangesNotOnPresses) {
    TInstrumentBackgroundPanel plate; // outlives the button it adopts below
    TInstrumentButton button;
    button.resize(0, 0);
    // A button without an area has a null face.
    EXPECT_TRUE(button.Face(0).isNull());
    button.resize(50, 22);
    button.show();
    // Read after the resize and the show, so the difference below counts the text change alone.
    const int builds = button.FaceBuilds();
    button.setText(QStringLiteral("RUN"));
    EXPECT_EQ(button.FaceBuilds(), builds + 1);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // Face 0 is shown at rest, 1 while pressed and 2 with the backlight on; pressing only switches
    // between finished faces.
    EXPECT_EQ(button.ShownFace(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.ShownFace(), 0);
    EXPECT_EQ(button.FaceBuilds(), builds + 1);
    button.SetBacklight(true);
    EXPECT_EQ(button.ShownFace(), 2);

    plate.SetStyle(ipsBlue);
    const int rebuilt = button.FaceBuilds();
    // The new parent's style must reach the button and rebuild its faces. A plate destroyed first
    // would delete this child, which lives on the stack, hence the order of the declarations.
    button.setParent(&plate);
    EXPECT_EQ(button.Color(), GetButtonBaseColor(ipsBlue));
    EXPECT_GT(button.FaceBuilds(), rebuilt);
    button.setParent(nullptr);
}

TEST(InstrumentButton, LedButtonsToggleTheirLampOnClick) {
    TInstrumentGlyphButton button;
    button.resize(40, 20);
    button.show();
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // As an LED button each click flips the backlight and still reports through OnClick, so two
    // clicks bring the lamp back to off.
    button.SetIsLED(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.Backlight());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.Backlight());
    EXPECT_EQ(clicks, 2);
    button.SetIsLED(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.Backlight());

    button.SetCaptionLEDStyle(ilsRed);
    EXPECT_EQ(button.FontColor(), TColor(0x000046));
    EXPECT_EQ(button.CaptionGlowIntensity(), 7);
    // A font colour set by hand no longer matches the red preset, so the style turns to ilsCustom.
    button.SetCaptionFontColor(0x123456);
    EXPECT_EQ(button.CaptionLEDStyle(), ilsCustom);
}

} // namespace
