/*
 * Checks how the instrument controls show a 32-bit signal value and turn clicks back into one. The
 * tests write through SetSignalValue, the SignalValue property or simulated clicks, then read the
 * value back and count OnUserChange with a QSignalSpy. The click rules are first checked as plain
 * functions in tables, then on real panels through ClickDigit. Whether a write by the program
 * raises OnUserChange differs by control, so an expectation that holds for one need not hold for
 * another. The controls are widgets, so a QApplication has to exist before these tests run.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "rtl/dio/BaseDIOControls.h"

namespace {

// The abstract group with items of its own, counting how often they are rebuilt.
class TTestRadioGroup : public TBaseDIORadioGroup {
public:
    using TBaseDIORadioGroup::TBaseDIORadioGroup;
    // Passes each default caption by reference, so that an OnGetItemCaption handler can replace
    // it; a bit the handler leaves alone keeps "B0", "B1" or "B2".
    void RebuildItems() override {
        ++Rebuilt;
        QStringList items;
        for (int bit = 0; bit < 3; ++bit) {
            QString caption = u"B"_qs + QString::number(bit);
            GetItemCaption(bit, caption);
            items << caption;
        }
        SetItems(items);
    }
    // Grows by one per rebuild; tests compare it with an earlier reading rather than with a fixed
    // total.
    int Rebuilt = 0;
};

// A mouse click on digit ADigit (0 the rightmost) of a digit panel.
void ClickDigit(TCustomInstrumentDigitsPanel& APanel, int ADigit, Qt::MouseButton AButton) {
    APanel.resize(APanel.size()); // lays the cells out
    const std::vector<uint8_t>& cells = APanel.Cells();
    int digit = -1;
    // Walks from the last cell back because digit 0 is the rightmost. The decrement sits in the
    // condition, so the unsigned index ends cleanly at 0 and an empty panel goes straight to the
    // failure below.
    for (size_t i = cells.size(); i-- > 0;) {
        // Cells of 16 and above hold no digit and are not counted, so ADigit counts digits and not
        // cell positions.
        if (cells[i] >= 16) continue;
        if (++digit != ADigit) continue;
        const TRect content = APanel.ContentRect();
        // Aims at the middle of the cell, away from its borders, where rounding could hit a
        // neighbour.
        const QPoint at(APanel.Positions()[i] + APanel.GetDigitWidth() / 2,
                        (content.Top + content.Bottom) / 2);
        QTest::mouseClick(&APanel, AButton, {}, at);
        return;
    }
    // FAIL returns from this helper only; the calling test goes on, so its later expectations may
    // fail as well.
    FAIL() << "no digit " << ADigit;
}

// A control without the interface gives false for both questions, so a row needs at least one
// expected true to show that the interface is there.
bool Answers(QObject& AControl, bool AInput) {
    ISignalControl* control = qobject_cast<ISignalControl*>(&AControl);
    return control && (AInput ? control->IsInputControl() : control->IsOutputControl()) != 0;
}

// The halves show the tie rule: 2.5 goes down to 2 and 3.5 up to 4, both even. Negative and large
// values keep their low 32 bits, so -1 reads 0xFFFFFFFF and 2^32 + 7 reads 7, while 1e300, far
// beyond any 64-bit integer, is expected as all ones.
TEST(BaseDIOControls, SignalValueRoundsHalfToEvenAsUnsigned) {
    struct TCase {
        double Value;
        uint32_t Expected;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1, 0xFFFFFFFFu}, {4294967296.0 + 7, 7}, {1e300, 0xFFFFFFFFu}};
    for (const TCase& c : cases)
        EXPECT_EQ(RoundSignalValue(c.Value), c.Expected) << c.Value;

    TBaseDIOGauge gauge;
    // The gauge keeps the fraction in its position; rounding shows only when the signal value is
    // read, and has to agree with RoundSignalValue.
    for (double position : {2.5, 3.5}) {
        gauge.SetPosition(position);
        EXPECT_EQ(gauge.property("SignalValue").toUInt(), RoundSignalValue(position));
    }
    gauge.setProperty("SignalValue", 42u);
    EXPECT_EQ(gauge.Position(), 42.0);
}

TEST(BaseDIOControls, InputAndOutputAnswers) {
    TBaseDIOCheckBox check;
    // ReadOnly, setReadOnly and LEDClickAction are set here so that the expected answers do not
    // depend on the defaults of these controls.
    check.ReadOnly = true;
    TBaseDIOEdit edit;
    edit.setReadOnly(false);
    TBaseDIOKnob knob;
    TBaseDIOTrackBar track;
    TBaseDIOGauge gauge;
    TBaseDIOProgressBar bar;
    TBaseDIOLEDDigits digits;
    TBaseDIOLEDsPanel leds;
    TBaseDIOGlyphButton glyph;
    TTestRadioGroup group;
    group.LEDClickAction = lcaNone;
    struct TCase {
        QObject* Control;
        bool Input;
        bool Output;
    } cases[] = {{&check, true, false}, {&edit, false, true}, {&knob, false, true},  {&track, false, true},
                 {&gauge, true, false}, {&bar, true, false},  {&digits, true, true}, {&leds, true, true},
                 {&glyph, false, true}, {&group, true, false}};
    // Both questions are asked of each control since the answers are independent: the digits and
    // the LED panel say yes to both.
    for (const TCase& c : cases) {
        EXPECT_EQ(Answers(*c.Control, true), c.Input) << c.Control->metaObject()->className();
        EXPECT_EQ(Answers(*c.Control, false), c.Output) << c.Control->metaObject()->className();
    }
    // The interface is also answered through the control's own interface support (the
    // signal control's: the instrument's paint and style interfaces are looked up apart).
    ISignalControl* viaQuery = nullptr;
    EXPECT_EQ(static_cast<ISignalControl&>(check).QueryInterface(ISignalControl::IID,
                                                                 reinterpret_cast<void**>(&viaQuery)),
              S_OK);
    // The address must be that of the ISignalControl part, which may differ from the address of
    // the check box itself under multiple inheritance.
    EXPECT_EQ(viaQuery, static_cast<ISignalControl*>(&check));
}

TEST(BaseDIOControls, RadioGroupShowsOneBitPerButton) {
    TTestRadioGroup group;
    // Installed before RebuildItems because captions are asked for during a rebuild; only bit 2 is
    // renamed.
    group.OnGetItemCaption = [](QObject*, int32_t ABit, QString& AText) {
        if (ABit == 2) AText = u"Top"_qs;
    };
    group.RebuildItems();
    ASSERT_EQ(group.ButtonCount(), 3);
    EXPECT_EQ(group.Items().last(), u"Top"_qs);

    QSignalSpy userChanges(&group, &TBaseDIORadioGroup::OnUserChange);
    group.SetSignalValue(6 | 0x80); // bits above the buttons are ignored
    // Bit n drives button n: 6 is binary 110, so button 0 is off and buttons 1 and 2 are on. A
    // program write can check several buttons at once, unlike a click.
    EXPECT_FALSE(group.Button(0)->Checked());
    EXPECT_TRUE(group.Button(1)->Checked());
    EXPECT_TRUE(group.Button(2)->Checked());
    EXPECT_EQ(group.GetSignalValue(), 6u);
    EXPECT_EQ(userChanges.count(), 0); // written by the program, not by the user

    // A click on button 0 of a radio-button group selects it alone: a user change.
    group.Button(0)->Click();
    EXPECT_EQ(group.GetSignalValue(), 1u);
    EXPECT_EQ(userChanges.count(), 1);

    // Hooking OnUserChange builds the items again; a failing rebuild is a failure status.
    const int rebuilt = group.Rebuilt;
    // Making the connection is enough to rebuild; the signal is not emitted here. The count was
    // read after the spy and the explicit rebuild, so those do not disturb the difference.
    QObject::connect(&group, &TBaseDIORadioGroup::OnUserChange, &group, [] {});
    EXPECT_EQ(group.Rebuilt, rebuilt + 1);
    EXPECT_EQ(group.Raw_ApplySignalLinkRange(), S_OK);
    EXPECT_EQ(group.Rebuilt, rebuilt + 2);
}

TEST(BaseDIOControls, ChecksReportClicksButNotProgramChanges) {
    TBaseDIOCheckBox check;
    QSignalSpy checkChanges(&check, &TBaseDIOCheckBox::OnUserChange);
    // Any nonzero value checks the box, but it reads back as 1, so the 5 is not kept.
    check.SetSignalValue(5);
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(check.GetSignalValue(), 1u);
    EXPECT_EQ(checkChanges.count(), 0);
    check.Click();
    EXPECT_EQ(check.GetSignalValue(), 0u);
    EXPECT_EQ(checkChanges.count(), 1);
    check.ReadOnly = true;
    // With ReadOnly set the click raises no further report, so the count stays at the one from the
    // click before.
    check.Click();
    EXPECT_EQ(checkChanges.count(), 1);

    TBaseDIOGlyphButton glyph;
    QSignalSpy glyphChanges(&glyph, &TBaseDIOGlyphButton::OnUserChange);
    glyph.SetSignalValue(1); // not an LED: ignored
    EXPECT_EQ(glyph.GetSignalValue(), 0u);
    EXPECT_FALSE(glyph.Backlight());
    EXPECT_EQ(glyphChanges.count(), 0);
    glyph.SetIsLED(true);
    // Unlike the check box above, the glyph button in its LED role raises OnUserChange for a write
    // by the program too.
    glyph.SetSignalValue(1);
    EXPECT_EQ(glyph.GetSignalValue(), 1u);
    EXPECT_EQ(glyphChanges.count(), 1);
}

// A left click steps the digit up and a right click down, within its radix and without carry: at
// digit 1 of 0x0F left gives 0x1F and right wraps 0 to F, giving 0xFF, while left on digit 0 wraps
// F to 0 and leaves digit 1 alone. The middle button gives an empty optional, which is different
// from a value that stays the same.
TEST(BaseDIOControls, DigitClickSteps) {
    struct TCase {
        uint32_t Value;
        TRadix Radix;
        int Digit;
        Qt::MouseButton Button;
        std::optional<uint32_t> Expected;
    } cases[] = {
        {0x0F, rdxHexadecimal, 1, Qt::LeftButton, 0x1F}, {0x0F, rdxHexadecimal, 1, Qt::RightButton, 0xFF},
        {0x0F, rdxHexadecimal, 0, Qt::LeftButton, 0x00}, {7, rdxOctal, 0, Qt::LeftButton, 0},
        {0, rdxDecimal, 0, Qt::RightButton, 9},          {0b10, rdxBinary, 1, Qt::LeftButton, 0b00},
        {0x10, rdxHexadecimal, 1, Qt::MiddleButton, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SteppedDigitValue(c.Value, c.Radix, c.Digit, c.Button), c.Expected)
            << c.Value << " digit " << c.Digit << " button " << c.Button;

    TBaseDIOLEDDigits digits;
    EXPECT_FALSE(digits.UseDefaultDigitClick);
    digits.SetRadix(rdxHexadecimal);
    // Set before the spy exists, so only clicks are counted. Digit 1 is a leading zero here and
    // must be shown as a digit cell for ClickDigit to find it.
    digits.SetValue(0x0F);
    int digitClicks = 0;
    digits.OnDigitClick = [&](int, Qt::MouseButton) { ++digitClicks; };
    QSignalSpy userChanges(&digits, &TBaseDIOLEDDigits::OnUserChange);
    auto click = [&](int ADigit, Qt::MouseButton AButton) { ClickDigit(digits, ADigit, AButton); };
    click(1, Qt::LeftButton); // without the default: only the widget's own handling
    EXPECT_EQ(digits.GetSignalValue(), 0x0Fu);
    EXPECT_EQ(digitClicks, 1);
    EXPECT_EQ(userChanges.count(), 0);
    digits.UseDefaultDigitClick = true;
    // OnDigitClick still runs when the default step is on; the step adds the new value and one
    // OnUserChange.
    click(1, Qt::LeftButton);
    EXPECT_EQ(digits.GetSignalValue(), 0x1Fu);
    EXPECT_EQ(digitClicks, 2);
    EXPECT_EQ(userChanges.count(), 1);
    click(1, Qt::MiddleButton); // nothing at all
    EXPECT_EQ(digits.GetSignalValue(), 0x1Fu);
    EXPECT_EQ(digitClicks, 2);
}

// Starting from 0x5 with LED 4, a left radio click leaves that bit alone set (0x10), while a
// toggle flips it and keeps the rest (0x15).
TEST(BaseDIOControls, LEDClickActions) {
    struct TCase {
        TLEDClickAction Action;
        Qt::MouseButton Button;
        uint32_t Expected;
    } cases[] = {
        {lcaRadioButton, Qt::RightButton, 0x5}, {lcaRadioButton, Qt::LeftButton, 0x10},
        {lcaToggle, Qt::LeftButton, 0x15},      {lcaToggle, Qt::RightButton, 0x15},
        {lcaToggle, Qt::MiddleButton, 0x5},     {lcaNone, Qt::LeftButton, 0x5},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LEDClickValue(0x5, c.Action, 4, c.Button), c.Expected) << c.Action << " " << c.Button;
    // Index 32 lies past the last bit and must leave the value as it is; shifting a 32-bit value
    // by 32 is undefined in C++.
    EXPECT_EQ(LEDClickValue(0x5, lcaToggle, 32, Qt::LeftButton), 0x5u);

    TBaseDIOLEDsPanel leds;
    EXPECT_EQ(leds.LEDClickAction, lcaNone);
    leds.LEDClickAction = lcaToggle;
    leds.SetSignalValue(0x5);
    int digitClicks = 0;
    leds.OnDigitClick = [&](int, Qt::MouseButton) { ++digitClicks; };
    QSignalSpy userChanges(&leds, &TBaseDIOLEDsPanel::OnUserChange);
    // Digit 1 stands for bit 1, so toggling it turns 0x5 (101) into 0x7 (111).
    ClickDigit(leds, 1, Qt::LeftButton);
    EXPECT_EQ(leds.GetSignalValue(), 0x7u);
    EXPECT_EQ(digitClicks, 1);
    EXPECT_EQ(userChanges.count(), 1);
}

TEST(BaseDIOControls, ValueControlsReportChangesAfterTheirOwnHandlers) {
    TBaseDIOEdit edit;
    EXPECT_EQ(edit.NumberRadix(), rdxHexadecimal);
    edit.SetNumberType(ntUnsignedInt);
    std::vector<QString> order;
    // Both handlers append to one list, and the connection below has no context object, so it is
    // called directly; the list therefore holds the true calling order.
    edit.OnChange = [&] { order.push_back(u"OnChange"_qs); };
    QObject::connect(&edit, &TBaseDIOEdit::OnUserChange, [&] { order.push_back(u"OnUserChange"_qs); });
    // The edit reports OnUserChange for this program write as well, after its own OnChange.
    edit.SetSignalValue(0xAB);
    EXPECT_EQ(edit.text(), u"AB"_qs);
    EXPECT_EQ(edit.GetSignalValue(), 0xABu);
    EXPECT_EQ(order, (std::vector<QString>{u"OnChange"_qs, u"OnUserChange"_qs}));

    // A change handler that writes the track bar again while a write runs is dropped.
    TBaseDIOTrackBar track;
    // Widens the range so that 300 can be held and is not confused with a limit.
    track.SetMaxValue(1000);
    QObject::connect(&track, &TBaseDIOTrackBar::OnUserChange, [&] { track.SetSignalValue(7); });
    track.SetSignalValue(300);
    EXPECT_EQ(track.GetSignalValue(), 300u);
    // Outside a write the same handler's write goes through.
    track.SetValue(5);
    EXPECT_EQ(track.GetSignalValue(), 7u);
}

// Old "BigTicks" names are applied to the large ticks from their text values. The three outcomes
// differ: true when applied, false for a name that is not known, and an exception for a known name
// whose text does not convert, with the old value kept.
TEST(BaseDIOControls, LegacyTickProperties) {
    TBaseDIOGauge gauge;
    TInstrumentTicksFloat& ticks = gauge.LargeTicks();
    struct TCase {
        const char* Name;
        const char* Value;
    } cases[] = {{"BigTicks.Color", "clRed"},
                 {"BigTicks.Length", "9"},
                 {"BigTicks.Width", "3"},
                 {"BigTicks.Visible", "False"},
                 {"BigTicks.Step", "12.5"}};
    for (const TCase& c : cases)
        EXPECT_TRUE(ReadLegacyTickProperty(ticks, QString::fromLatin1(c.Name), QString::fromLatin1(c.Value)))
            << c.Name;
    // TColor holds red in its lowest byte, so clRed is 0x0000FF and not 0xFF0000.
    EXPECT_EQ(ticks.Color(), TColor(0x0000FF));
    EXPECT_EQ(ticks.Length(), 9);
    EXPECT_EQ(ticks.Width(), 3);
    EXPECT_FALSE(ticks.Visible());
    EXPECT_EQ(ticks.Step(), 12.5);
    EXPECT_FALSE(ReadLegacyTickProperty(ticks, u"BigTicks.Font"_qs, u"1"_qs));
    EXPECT_THROW(ReadLegacyTickProperty(ticks, u"BigTicks.Length"_qs, u"long"_qs), EConvertError);
    EXPECT_EQ(ticks.Length(), 9);
}

TEST(BaseDIOControls, MultiGraphListsItsSignals) {
    TBaseDIOMultiGraph graph;
    EXPECT_EQ(graph.size(), QSize(100, 50));
    EXPECT_EQ(graph.Signals().Count(), 0);
    std::vector<TBaseDIOGraphSignal*> added;
    graph.Signals().OnAdded = [&](TBaseDIOGraphSignal* AItem) { added.push_back(AItem); };
    TBaseDIOGraphSignal* first = graph.Signals().Add();
    TBaseDIOGraphSignal* second = graph.Signals().Add();
    EXPECT_EQ(added, (std::vector<TBaseDIOGraphSignal*>{first, second}));
    EXPECT_EQ(graph.GetGraphSignals(), (QObjectList{first, second}));
    // Both calls answer 1, so interface references do not count towards the life of an item.
    EXPECT_EQ(first->_AddRef(), 1);
    EXPECT_EQ(first->_Release(), 1);
    second->setProperty("SignalValue", 3u);
    EXPECT_EQ(second->GetSignalValue(), 3u);
    // After this `first` must not be used again; `second` moves to index 0, which makes index 1
    // out of range below.
    graph.Signals().Delete(0);
    EXPECT_EQ(graph.GetGraphSignals(), (QObjectList{second}));
    EXPECT_THROW(graph.Signals().Delete(1), EListError);
    IGraphSignalList* list = qobject_cast<IGraphSignalList*>(&graph);
    ASSERT_NE(list, nullptr);
}

} // namespace
