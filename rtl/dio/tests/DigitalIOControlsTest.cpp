/*
 * Checks how the instrument controls take range, digits and captions from the signal link they are
 * joined to, and how values travel between controls and signals. An input value moves from a fake
 * signal through its link to the control when Poll runs, while a change made on an output control
 * reaches the fake signal without a poll. The PropertiesLinked flag ties the first half together:
 * joining a link sets the format, a format setter called by hand clears the flag, and loading
 * restores it from the stored form.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "rtl/dio/DigitalIOControls.h"
#include "rtl/dio/tests/DIOTestFakes.h"
#include "testing/TestSupport.h"

namespace {

using namespace dio_testing;
namespace dio = DigitalIOControls;

// The shared form, with BUS[31..0] on U1 besides and the switches at 0x5.
class DIOControls : public TSignalFormTest {
protected:
    // The base constructor has already built U1, U2 and their signals, so this body can extend U1
    // and overwrite the switches' initial 0xF. With 0x5 a control that shows the real value
    // differs from one that shows its maximum of 15.
    DIOControls() {
        Bus = U1->AddSignal(u"BUS[31..0]"_qs, 32, 0);
        Switches->Value = 0x5;
    }
    // Not counted: U1's signal list holds the reference, so the pointer is good as long as the
    // instrument lives.
    TFakeSignal* Bus = nullptr;
};

// Decimal digits are those of the largest value: 12 bits reach 4095, so 4 digits, and 27 bits
// reach 134217727, so 9. Hexadecimal takes one digit per 4 bits and octal one per 3. Binary takes
// one per bit, except that 32 bits turn into 8 hexadecimal digits when the radix may change; 31
// bits stay binary.
TEST(DigitFitting, DigitsAndGroupsForALinkWidth) {
    struct TCase {
        int Width;
        TRadix Radix;
        bool AllowRadixChange;
        // In order: the radix after fitting, the number of digits, and the digits in a group.
        dio::TDigitFit Expected;
    } cases[] = {
        {8, rdxHexadecimal, true, {rdxHexadecimal, 2, 2}}, {16, rdxBinary, true, {rdxBinary, 16, 4}},
        {12, rdxDecimal, true, {rdxDecimal, 4, 4}},        {27, rdxDecimal, true, {rdxDecimal, 9, 3}},
        {10, rdxBinary, true, {rdxBinary, 10, 10}},        {32, rdxBinary, true, {rdxHexadecimal, 8, 4}},
        {32, rdxBinary, false, {rdxBinary, 32, 8}},        {31, rdxBinary, true, {rdxBinary, 31, 31}},
        {32, rdxDecimal, true, {rdxDecimal, 10, 3}},       {9, rdxOctal, true, {rdxOctal, 3, 3}},
        {1, rdxDecimal, true, {rdxDecimal, 1, 1}},
    };
    for (const TCase& c : cases) {
        const dio::TDigitFit fit = dio::FitSignalDigits(c.Width, c.Radix, c.AllowRadixChange);
        EXPECT_EQ(fit, c.Expected) << c.Width << " bits, radix " << c.Radix << " gives radix " << fit.Radix
                                   << ", " << fit.Digits << " digits in groups of " << fit.DigitsInGroup;
    }
}

TEST_F(DIOControls, RangeFollowsTheLinkUntilSetByHand) {
    auto* nibble = NewLink<TInputIOSignalLink>(u"U2:SW[3..0]"_qs);
    auto* byte = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    dio::TInstrumentGauge gauge(&Form);
    gauge.SetSignalLink(nibble);
    // Four bits give 2^4 - 1 = 15.
    EXPECT_EQ(gauge.Max(), 15.0);
    EXPECT_EQ(gauge.Min(), 0.0);
    EXPECT_TRUE(gauge.PropertiesLinked());
    EXPECT_TRUE(gauge.StoredProperties().isEmpty());

    // Outside loading, a setter called by hand clears the flag, and from here on the range belongs
    // to the gauge.
    gauge.SetMax(10);
    EXPECT_FALSE(gauge.PropertiesLinked());
    gauge.SetSignalLink(nibble); // the same link again keeps the hand-set range
    EXPECT_EQ(gauge.Max(), 10.0);
    nibble->SetCompoundSignalName(u"U2:SW[2..0]"_qs); // nor does a new structure reset it
    EXPECT_EQ(gauge.Max(), 10.0);

    // Saved and loaded: the cleared flag travels with the form and keeps the range.
    const QList<std::pair<QString, QVariant>> stored = gauge.StoredProperties();
    // The flag is stored only once it is cleared; while the gauge was still linked the list was
    // empty.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].first, u"SignalLinkPropertiesLinked"_qs);
    EXPECT_EQ(stored[0].second, QVariant(false));
    for (const bool readStored : {true, false}) {
        dio::TInstrumentGauge loaded(&Form);
        // BeginLoading must come before SetMax. During loading the setter leaves the flag alone,
        // so in the second pass, which reads no stored flag, it is still set when the link is
        // joined and the link's range replaces 10.
        loaded.BeginLoading();
        loaded.SetMax(10); // the form's own properties, then the link
        if (readStored) {
            for (const auto& [name, value] : stored)
                EXPECT_TRUE(loaded.ReadStoredProperty(name, value, &Form));
        }
        loaded.SetSignalLink(nibble);
        loaded.Loaded();
        // Without the stored flag the range comes from the link (now 3 bits wide).
        EXPECT_EQ(loaded.Max(), readStored ? 10.0 : 7.0) << "stored flag read: " << readStored;
        EXPECT_EQ(loaded.PropertiesLinked(), !readStored);
    }

    // A different link sets the flag again and discards the hand-set 10: eight bits give 255.
    gauge.SetSignalLink(byte); // another link takes its range again
    EXPECT_EQ(gauge.Max(), 255.0);
    EXPECT_TRUE(gauge.PropertiesLinked());
}

TEST_F(DIOControls, DigitPanelsFitTheirLink) {
    auto* bus = NewLink<TInputIOSignalLink>(u"U1:BUS[31..0]"_qs);
    auto* leds = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    dio::TInstrumentLEDDigits digits(&Form);
    // The radix is set before the link because the fit starts from it, and because setting it
    // afterwards would clear the flag. Here the fit turns 32 binary digits into 8 hexadecimal
    // ones.
    digits.SetRadix(rdxBinary);
    digits.SetSignalLink(bus);
    EXPECT_EQ(digits.Radix(), rdxHexadecimal);
    EXPECT_EQ(digits.Digits(), 8);
    EXPECT_EQ(digits.DigitsInGroup(), 4);
    EXPECT_EQ(digits.NumberType(), ntUnsignedInt);
    EXPECT_EQ(digits.MaxValue(), 4294967295.0);
    EXPECT_TRUE(digits.PropertiesLinked());

    // The LEDs panel keeps binary: one LED per bit.
    dio::TInstrumentLEDsPanel panel(&Form);
    panel.SetSignalLink(bus);
    EXPECT_EQ(panel.Radix(), rdxBinary);
    EXPECT_EQ(panel.Digits(), 32);
    EXPECT_EQ(panel.DigitsInGroup(), 8);
    EXPECT_EQ(panel.MaxValue(), 0xFFFFFFFFu);

    // Every format setter clears the flag, outside loading.
    using TSetter = std::function<void(dio::TInstrumentNumericPanel&)>;
    // A new format setter that should detach the panel from its link belongs in this list; each
    // entry gets a fresh panel below.
    const TSetter setters[] = {
        [](auto& p) { p.SetDigits(3); },
        [](auto& p) { p.SetDigitsInGroup(1); },
        [](auto& p) { p.SetRadix(rdxOctal); },
        [](auto& p) { p.SetPrecision(2); },
        [](auto& p) { p.SetMaxValue(100); },
        [](auto& p) { p.SetMinValue(1); },
        [](auto& p) { p.SetNumberType(ntSignedInt); },
    };
    for (const TSetter& set : setters) {
        dio::TInstrumentNumericPanel numeric(&Form);
        numeric.SetRadix(rdxHexadecimal);
        numeric.SetSignalLink(leds);
        EXPECT_EQ(numeric.Digits(), 2);
        set(numeric);
        EXPECT_FALSE(numeric.PropertiesLinked());
        // Loading is begun and left open, so the same setter now runs in loading mode. The flag is
        // first put back to true, since the call above cleared it; it must then survive the
        // setter.
        numeric.BeginLoading();
        numeric.ReadStoredProperty(u"SignalLinkPropertiesLinked"_qs, true, nullptr);
        set(numeric);
        EXPECT_TRUE(numeric.PropertiesLinked());
    }

    dio::TInstrumentEdit edit(&Form);
    edit.SetSignalLink(leds);
    EXPECT_EQ(edit.NumberType(), ntUnsignedInt);
    edit.SetNumberRadix(rdxDecimal);
    EXPECT_FALSE(edit.PropertiesLinked());
}

TEST_F(DIOControls, RadioGroupItemsFollowTheLinkRange) {
    auto* link = NewLink<TOutputIOSignalLink>(u"U1:LEDS[3..1]"_qs);
    dio::TInstrumentRadioGroup group(&Form);
    group.SetSignalLink(link);
    // One button per bit, lowest bit first, although the structure names the range from high to
    // low.
    EXPECT_EQ(group.Items(), (QStringList{u"U1:LEDS[1]"_qs, u"U1:LEDS[2]"_qs, u"U1:LEDS[3]"_qs}));
    EXPECT_EQ(group.ButtonCount(), 3);

    // The handler receives the bit number within the signal, not the button's index: after the
    // change to LEDS[4..3], bit 3 is the first button. Text it leaves alone keeps the default
    // caption, as bit 4 shows.
    group.OnGetItemCaption = [](QObject*, int32_t ABit, QString& AText) {
        if (ABit == 3) AText = u"Power"_qs;
    };
    link->SetCompoundSignalName(u"U1:LEDS[4..3]"_qs);
    EXPECT_EQ(group.Items(), (QStringList{u"Power"_qs, u"U1:LEDS[4]"_qs}));

    group.SetSignalLink(nullptr);
    EXPECT_EQ(group.ButtonCount(), 0);
}

TEST_F(DIOControls, MultiGraphJoinsEachLinkOnce) {
    auto* leds = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    auto* switches = NewLink<TInputIOSignalLink>(u"U2:SW[3..0]"_qs);
    dio::TInstrumentMultiGraph graph(&Form);
    graph.SetPollingEnabled(false);
    std::vector<dio::TInstrumentGraphSignal*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(static_cast<dio::TInstrumentGraphSignal*>(graph.Signals().Add()));
        items.back()->SetSignalLink(leds);
    }
    auto* other = static_cast<dio::TInstrumentGraphSignal*>(graph.Signals().Add());
    // The cast matters: QVariant takes its type from the pointer's static type, and the property
    // is written here as a pointer to the base link class.
    other->setProperty("SignalLink", QVariant::fromValue(static_cast<TIOSignalLink*>(switches)));
    EXPECT_EQ(other->SignalLink(), switches);
    // The graph registers with the link once and counts its items' uses itself: three items, one
    // control.
    EXPECT_EQ(leds->ControlCount(), 1);
    EXPECT_EQ(graph.LinkUseCount(leds), 3);

    // The links push their values into the items that name them.
    Poll();
    for (auto* item : items)
        EXPECT_EQ(item->GetSignalValue(), 0xACu);
    EXPECT_EQ(other->GetSignalValue(), 0x5u);

    items[0]->SetSignalLink(nullptr);
    items[1]->SetSignalLink(nullptr);
    // One item still names the link, so the graph must stay joined; only the last release takes
    // the count to 0.
    EXPECT_EQ(leds->ControlCount(), 1);
    items[2]->SetSignalLink(nullptr);
    EXPECT_EQ(leds->ControlCount(), 0);
    EXPECT_EQ(graph.LinkUseCount(leds), 0);

    // A deleted item leaves its link too.
    graph.Signals().Delete(3);
    EXPECT_EQ(switches->ControlCount(), 0);
}

TEST_F(DIOControls, FreeingALinkClearsEveryUser) {
    auto* link = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    dio::TInstrumentGauge gauge(&Form);
    dio::TInstrumentRadioGroup group(&Form);
    dio::TInstrumentMultiGraph graph(&Form);
    auto* item = static_cast<dio::TInstrumentGraphSignal*>(graph.Signals().Add());
    gauge.SetSignalLink(link);
    group.SetSignalLink(link);
    item->SetSignalLink(link);
    // The gauge, the group, and the graph on behalf of its item.
    EXPECT_EQ(link->ControlCount(), 3);
    // The form is the link's parent, but a deleted QObject takes itself off its parent's list, so
    // the form does not delete it again.
    delete link;
    EXPECT_EQ(gauge.SignalLink(), nullptr);
    EXPECT_EQ(group.SignalLink(), nullptr);
    EXPECT_EQ(item->SignalLink(), nullptr);
    EXPECT_EQ(graph.LinkUseCount(link), 0);
    item->SetSignalLink(nullptr); // nothing left to release
}

TEST_F(DIOControls, ControlsShowInputsAndDriveOutputs) {
    auto* input = NewLink<TInputIOSignalLink>(u"U2:SW[3..0]"_qs);
    auto* output = NewLink<TOutputIOSignalLink>(u"U1:LEDS[7..4]"_qs);
    dio::TInstrumentLEDDigits display(&Form);
    display.SetSignalLink(input);
    dio::TInstrumentKnob knob(&Form);
    knob.SetSignalLink(output);
    dio::TInstrumentCheckBox check(&Form);
    auto* bit = NewLink<TOutputIOSignalLink>(u"U1:LEDS[0]"_qs);
    check.SetSignalLink(bit);
    Manager->Loaded();
    EXPECT_EQ(knob.MaxValue(), 15.0);

    Poll();
    EXPECT_EQ(display.GetSignalValue(), 0x5u);
    Switches->Value = 0x9;
    Poll();
    EXPECT_EQ(display.GetSignalValue(), 0x9u);

    knob.SetValue(3); // as a drag would
    // Only the link's bits 7..4 change: 0xAC becomes 0x3C, with the low nibble C kept.
    EXPECT_EQ(Leds->Value, 0x3Cu);
    // The click turns bit 0 on, so 0x3C becomes 0x3D and the knob's nibble stays.
    check.Click();
    EXPECT_EQ(Leds->Value, 0x3Du);

    // A control that goes leaves its link.
    {
        dio::TInstrumentGlyphButton button(&Form);
        button.SetSignalLink(bit);
        // The check box and the button share this link; the button's destructor must take it off
        // again at the end of the block.
        EXPECT_EQ(bit->ControlCount(), 2);
    }
    EXPECT_EQ(bit->ControlCount(), 1);
}

TEST_F(DIOControls, LegacySignalNamesGoToTheHandler) {
    dio::TInstrumentGauge gauge(&Form);
    EXPECT_TRUE(gauge.ReadStoredProperty(u"SignalName"_qs, u"U1:LEDS"_qs, &Form)); // no handler: dropped
    std::vector<QString> seen;
    // The handler is global and captures this test's locals by reference, so it has to be reset
    // before the test ends.
    dio::SetLegacySignalNameHandler([&](QObject* AOwner, QObject* AControl, const QString& AText) {
        EXPECT_EQ(AOwner, &Form);
        EXPECT_EQ(AControl, &gauge);
        seen.push_back(AText);
    });
    gauge.ReadStoredProperty(u"SignalName"_qs, u"U1:LEDS"_qs, &Form);
    gauge.ReadStoredProperty(u"SignalName"_qs, QString(), &Form);
    // False tells the caller that the name is not one this method handles.
    EXPECT_FALSE(gauge.ReadStoredProperty(u"Max"_qs, 3, &Form));
    dio::SetLegacySignalNameHandler(nullptr);
    EXPECT_EQ(seen, std::vector<QString>{u"U1:LEDS"_qs});
}

TEST(DIOControlsRegistration, PaletteAndBackgroundPanel) {
    const QStringList& palette = dio::InstrumentControlsPaletteClasses();
    EXPECT_EQ(palette.size(), 25);
    EXPECT_EQ(palette.first(), u"TSignalLinkManager"_qs);
    EXPECT_EQ(palette.last(), u"TInstrumentTrackBar"_qs);
    // removeDuplicates returns how many entries it removed, so 0 means no class is listed twice.
    // It works on a copy because the palette is const.
    EXPECT_EQ(QStringList(palette).removeDuplicates(), 0);

    QWidget form;
    form.resize(300, 200);
    dio::TInstrumentBackgroundPanel panel(&form);
    // Qt holds back resize events for a hidden widget, so the form is shown before the second
    // resize is checked.
    form.show();
    EXPECT_EQ(panel.geometry(), form.rect());
    EXPECT_FALSE(panel.ShowTitle() || panel.ShowJTAG() || panel.ShowCoreName());
    EXPECT_EQ(panel.Style(), ipsDarkGray);
    form.resize(400, 250);
    EXPECT_EQ(panel.geometry(), form.rect());
}

TEST_F(DIOControls, Screenshot) {
    Form.resize(720, 300);
    // The controls below are children of the plate and the plate of the form, so none is deleted
    // here. The form is declared after the scope in the fixture and is therefore destroyed first,
    // while the fake client and workbench still exist.
    auto* plate = new dio::TInstrumentBackgroundPanel(&Form);
    auto* leds = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    auto* bus = NewLink<TInputIOSignalLink>(u"U1:BUS[31..0]"_qs);
    auto* switches = NewLink<TOutputIOSignalLink>(u"U2:SW[3..0]"_qs);
    auto place = [&](auto* AControl, int X, int Y) {
        AControl->move(X, Y);
        return AControl;
    };
    auto* ledPanel = place(new dio::TInstrumentLEDsPanel(plate), 16, 16);
    ledPanel->SetSignalLink(leds);
    auto* digits = place(new dio::TInstrumentLEDDigits(plate), 16, 60);
    digits->SetSignalLink(bus);
    auto* numeric = place(new dio::TInstrumentNumericPanel(plate), 16, 110);
    numeric->SetRadix(rdxDecimal);
    numeric->SetSignalLink(leds);
    auto* gauge = place(new dio::TInstrumentGauge(plate), 300, 16);
    gauge->SetRadius(70);
    gauge->SetSignalLink(switches);
    auto* knob = place(new dio::TInstrumentKnob(plate), 300, 180);
    knob->SetSignalLink(switches);
    auto* group = place(new dio::TInstrumentRadioGroup(plate), 16, 160);
    group->resize(130, 80);
    group->SetSignalLink(switches);
    auto* bit0 = NewLink<TOutputIOSignalLink>(u"U1:LEDS[0]"_qs);
    auto* check = place(new dio::TInstrumentCheckBox(plate), 160, 170);
    check->setText(u"LED 0"_qs);
    check->SetSignalLink(bit0);
    auto* lamp = place(new dio::TInstrumentGlyphButton(plate), 160, 200);
    lamp->resize(80, 30);
    lamp->setText(u"LED 0"_qs);
    lamp->SetIsLED(true);
    lamp->SetSignalLink(bit0);
    auto* edit = place(new dio::TInstrumentEdit(plate), 160, 112);
    edit->SetSignalLink(leds);
    auto* graph = place(new dio::TInstrumentMultiGraph(plate), 560, 16);
    graph->resize(140, 100);
    graph->SetPollingEnabled(false);
    graph->SetMax(255);
    // The casts give the list one element type; the two links are of different classes.
    for (TIOSignalLink* link : {static_cast<TIOSignalLink*>(leds), static_cast<TIOSignalLink*>(switches)})
        static_cast<dio::TInstrumentGraphSignal*>(graph->Signals().Add())->SetSignalLink(link);
    auto* track = place(new dio::TInstrumentTrackBar(plate), 560, 130);
    track->resize(60, 160);
    track->SetSignalLink(switches);
    auto* bar = place(new dio::TInstrumentProgressBar(plate), 510, 16);
    bar->resize(30, 160);
    bar->SetSignalLink(switches);
    Manager->Loaded();
    Bus->Value = 0x89ABCDEF;
    // Several polls give the graph a changing signal to draw. The last value, 0xAC, is the one the
    // checks below expect, and its bit 0 is clear, so the click that follows turns it on.
    for (uint32_t value : {0x10u, 0x60u, 0xC0u, 0x30u, 0xACu}) {
        Leds->Value = value;
        Poll();
    }
    switches->SetValue(0xB);
    check->Click();
    Form.show();
    plate->UpdateBackgroundImage();
    const QString path = QDir(testing_support::ScreenshotsDir()).filePath(u"DIOControls.png"_qs);
    // Saving a pixmap does not create missing directories.
    QDir().mkpath(testing_support::ScreenshotsDir());
    ASSERT_TRUE(Form.grab().save(path));
    // No poll follows the click, so the input controls still show 0xAC although bit 0 has been
    // driven to 1. The controls on the output links already hold the new values.
    EXPECT_EQ(ledPanel->GetSignalValue(), 0xACu);
    EXPECT_EQ(digits->GetSignalValue(), 0x89ABCDEFu);
    EXPECT_EQ(gauge->GetSignalValue(), 0xBu);
    EXPECT_EQ(edit->text(), u"AC"_qs);
    EXPECT_EQ(lamp->GetSignalValue(), 1u); // the check box drove the bit
    EXPECT_EQ(track->GetSignalValue(), 0xBu);
}

} // namespace
