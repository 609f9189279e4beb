// The control methods scripts call on live controls: the flat frame colours of a button,
// the page control's page search, active page and tab scrolling, a sheet's show and hide
// handlers, the speed button's glyph, group and appearance steps, and the double
// rectangle's connection handler.
#include <gtest/gtest.h>

#include <QPointer>

#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/containers/XPDoubleRect.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "rtl/scriptbindings/tests/ControlTestSupport.h"
#include "rtl/scriptforms/XPReg.h"

namespace control_methods_test {

// The controls a script gets from First and Second, with the classes their objects take.
QPointer<QObject> gFirst, gSecond;
TClass gFirstClass = nullptr, gSecondClass = nullptr;
TScriptValue First() {
    return script_bindings::ControlToVariant(gFirst.data(), gFirstClass);
}
TScriptValue Second() {
    return script_bindings::ControlToVariant(gSecond.data(), gSecondClass);
}

class ControlMethodsBindings : public ::testing::Test {
protected:
    void SetUp() override {
        control_test_support::RegisterControlScripting(
            {{"FirstControl", ScriptRoutine(&First)}, {"SecondControl", ScriptRoutine(&Second)}});
        // Free and the other component methods scripts call on a control, as the program has them.
        RegisterScriptUnitClasses();
    }
    void TearDown() override { gFirst = gSecond = nullptr; }
    static void Give(QObject* first, TClass firstClass, QObject* second = nullptr,
                     TClass secondClass = nullptr) {
        gFirst = first;
        gFirstClass = firstClass;
        gSecond = second;
        gSecondClass = secondClass;
    }
    static TScriptRun Run(const QString& body) {
        return RunScript(u"var C, D, P; begin C := FirstControl; D := SecondControl; "_qs + body +
                         u" end."_qs);
    }
};

TEST_F(ControlMethodsBindings, SetFrameButtonColorsGivesTheFlatFrameScheme) {
    TXPButton button, expected;
    expected.ApplySystemColors();
    Give(&button, &TXPButton_Class, &expected, &TXPButton_Class);
    button.FrameColor = button.Color = button.HotColor = 0x123456;
    const TScriptRun run = Run(u"SetFrameButtonColors(C);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(button.FrameColor, expected.FrameColor);
    EXPECT_EQ(button.Color, expected.Color);
    EXPECT_EQ(button.HotColor, expected.HotColor);
    EXPECT_EQ(button.HotFrameColor, expected.HotFrameColor);
    EXPECT_EQ(button.DownColor, expected.DownColor);
    EXPECT_EQ(button.PressedColor, expected.PressedColor);
    // Anything but a button is refused.
    EXPECT_EQ(binding_test_support::ErrorMessage(Run(u"SetFrameButtonColors(nil);"_qs)),
              u"SetFrameButtonColors needs a button"_qs);
}

TEST_F(ControlMethodsBindings, PageSearchActivePageTabScrollingAndTheSheetsHandlers) {
    TWinXPPageControl pages;
    for (const char* caption : {"one", "two", "three"})
        pages.AddPage(QString::fromLatin1(caption));
    pages.Pages(1)->SetTabVisible(false);
    int shown = 0, hidden = 0;
    pages.Pages(2)->OnShow = [&] { ++shown; };
    pages.Pages(2)->OnHide = [&] { ++hidden; };
    Give(&pages, &TWinXPPageControl_Class);
    const TScriptRun run = Run(uR"(
Write(C.FindNextPage(nil, True, True).TabIndex, ' ');
Write(C.FindNextPage(C.Pages[0], True, True) = C.Pages[2], ' ');
Write(C.FindNextPage(C.Pages[0], True, False) = C.Pages[1], ' ');
Write(C.FindNextPage(C.Pages[0], False, True) = C.Pages[2], ' ');
C.ScrollTabs(3); C.ScrollTabs(-3);
C.UpdateActivePage;
Write(C.ActivePageIndex);
C.Pages[2].DoShow; C.Pages[2].DoHide; C.Pages[2].DoShow;)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"0 True True True 0"_qs);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 1);
    // A page control with no pages finds none; a value that is no sheet is refused.
    TWinXPPageControl empty;
    Give(&empty, &TWinXPPageControl_Class);
    EXPECT_EQ(Run(u"Write(C.FindNextPage(nil, True, True) = nil);"_qs).Output, u"True"_qs);
    EXPECT_EQ(binding_test_support::ErrorMessage(Run(u"C.FindNextPage(5, True, True);"_qs)),
              u"A tab sheet is expected"_qs);
}

TEST_F(ControlMethodsBindings, UpdateActivePageShowsTheSelectedTabsPage) {
    TWinXPPageControl pages;
    pages.AddPage(u"one"_qs);
    pages.AddPage(u"two"_qs);
    pages.SetActivePageIndex(1);
    // Behind the selection's back the active page goes.
    pages.CallSetActiveTabIndex(-1);
    ASSERT_EQ(pages.ActivePage(), nullptr);
    Give(&pages, &TWinXPPageControl_Class);
    EXPECT_EQ(Run(u"C.UpdateActivePage;"_qs).Error, QString());
    EXPECT_EQ(pages.ActivePage(), pages.Pages(1));
}

TEST_F(ControlMethodsBindings, SpeedButtonGlyphGroupAndAppearance) {
    QWidget parent;
    auto* first = new TXPSpeedButton(&parent);
    auto* second = new TXPSpeedButton(&parent);
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    // Both down while loading, as a stored form may say.
    first->Loading = second->Loading = true;
    first->SetDown(true);
    second->SetDown(true);
    first->Loading = second->Loading = false;
    Give(first, &TXPSpeedButton_Class, second, &TXPSpeedButton_Class);
    TScriptRun run = Run(u"C.UpdateExclusive; Write(C.GetEllipsisPosition); C.AppearanceChanged(acSize);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"0"_qs);
    EXPECT_TRUE(first->Down());
    EXPECT_FALSE(second->Down());
    EXPECT_EQ(binding_test_support::ErrorMessage(Run(u"C.AppearanceChanged(4);"_qs)),
              u"Invalid appearance change 4"_qs);
    // A glyph three times as wide as high shows three states again once it is told changed.
    first->SetGlyph(QImage(48, 16, QImage::Format_ARGB32));
    first->SetNumGlyphs(1);
    run = Run(u"C.GlyphChanged(D); C.GlyphChanged(nil);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(first->NumGlyphs(), 3);
}

TEST_F(ControlMethodsBindings, DoConnectionChangeRunsTheHandler) {
    TXPDoubleRect rect;
    int changes = 0;
    // Taken as a component, the control's event fires its script event; the handler set
    // afterwards stands for that.
    Give(&rect, &TXPDoubleRect_Class);
    ScriptableOf(&rect, &TXPDoubleRect_Class);
    rect.OnConnectionChange = [&] { ++changes; };
    EXPECT_EQ(Run(u"C.DoConnectionChange; C.DoConnectionChange;"_qs).Error, QString());
    EXPECT_EQ(changes, 2);
}

// The instruments' parts and steps: what each takes, and what it refuses.
TEST_F(ControlMethodsBindings, InstrumentPartsTakeTheirOwnKindAndRefuseTheRest) {
    TInstrumentBackgroundPanel plate;
    auto* onPlate = new TInstrumentCheckBox(&plate);
    TInstrumentCheckBox offPlate;
    TInstrumentGauge gauge;
    TInstrumentGraph graph;
    TInstrumentLEDDigits digits;
    TInstrumentProgressBar bar;
    const auto cls = [](const char* name) { return InstrumentControlClass(QString::fromLatin1(name)); };
    struct TCase {
        QWidget* First;
        const char* FirstClass;
        const char16_t* Body;
        const char16_t* Output;
        const char16_t* Error;
    };
    const TCase cases[] = {
        {onPlate, "TInstrumentCheckBox", u"C.PaintOnPanel(D); Write('painted');", u"painted", u""},
        {&offPlate, "TInstrumentCheckBox", u"C.PaintOnPanel(D);", u"",
         u"PaintOnPanel needs the background panel the control lies on"},
        // A base set of ticks gives its own fields and leaves the gauge's step.
        {&gauge, "TInstrumentGauge",
         u"P := TInstrumentTicks.Create(C); P.Length := 3; D := C.SmallTicks.Step; C.SmallTicks := P; "
         u"Write(C.SmallTicks.Length, ' ', C.SmallTicks.Step = D);",
         u"3 True", u""},
        {&graph, "TInstrumentGraph", u"P := TInstrumentTicks.Create(C);", u"",
         u"The owner must be an instrument gauge or slider"},
        {&graph, "TInstrumentGraph", u"C.Polling.Interval := 0;", u"",
         u"A polling interval of at least 1 ms is expected, not 0"},
        {&graph, "TInstrumentGraph", u"P := TGraphThreshold.Create(C); C.Polling := P;", u"",
         u"A TGraphPolling is expected"},
        // A list made for the graph keeps its values to itself until it is given to it.
        {&graph, "TInstrumentGraph",
         u"P := TGraphSignals.Create(C); D := P.Add; D.Value := 3; Write(D.Value, ' ', C.Signals[0].Value, ' "
         u"'); "
         u"C.Signals := P; Write(C.Signals[0].Value);",
         u"3 0 3", u""},
        {&graph, "TInstrumentGraph", u"P := TGraphSignals.Create(C); P.Add; P.Add; C.Signals := P;", u"",
         u"A single graph takes a list of one signal, not 2"},
        {&graph, "TInstrumentGraph", u"P := TGraphSignals.Create(nil);", u"",
         u"The owner of a signal list must be an instrument graph"},
        // The bar's block metrics, its own or one made for it and given to it.
        {&bar, "TInstrumentProgressBar",
         u"C.Metrics.BlockGap := 5; P := TProgressBarMetrics.Create(C); P.BlockSize := 9; "
         u"Write(C.Metrics.BlockGap, ' ', C.Metrics.BlockSize, ' '); C.Metrics := P; "
         u"Write(C.Metrics.BlockGap, ' ', C.Metrics.BlockSize);",
         u"5 6 2 9", u""},
        {&bar, "TInstrumentProgressBar", u"C.Metrics.BlockSize := 0;", u"",
         u"A block size of 1 or more is expected, not 0"},
        {&digits, "TInstrumentLEDDigits",
         u"P := GetEllipsisGlyph; C.PaintDigit(P.Canvas, Rect(0, 0, 8, 13), 256);", u"",
         u"Invalid cell code 256"},
        {&digits, "TInstrumentLEDDigits",
         u"P := GetEllipsisGlyph; C.PaintDigits(P.Canvas, nil); Write('nothing');", u"nothing", u""},
        // A colour stop keeps its gradient alive, and knows when it is gone.
        {&graph, "TInstrumentGraph",
         u"P := TXPGradient.Create(nil); P.InsertColorStop(40, 0); D := P.Items[0]; P := nil; "
         u"Write(D.Position);",
         u"40", u""},
        {&graph, "TInstrumentGraph",
         u"P := TXPGradient.Create(nil); P.InsertColorStop(10, 0); D := P.Items[0]; P.RemoveColorStop(10); "
         u"Write(D.Position);",
         u"", u"The colour stop is gone"},
        {&graph, "TInstrumentGraph", u"P := TXPGradient.Create(nil); Write(P.Items[0]);", u"",
         u"List index out of bounds (0)"},
        {&graph, "TInstrumentGraph",
         u"P := TXPGradient.Create(nil); P.InsertColorStop(10, 0); P.Items[0].Position := 101;", u"",
         u"A position of 0 to 100 is expected, not 101"},
        // The bar's own gradients are gradients like a script's: they take another's stops,
        // add, find and delete their own.
        {&bar, "TInstrumentProgressBar",
         u"P := TXPGradient.Create(nil); P.InsertColorStop(20, 255); C.InactiveColors.Assign(P); "
         u"C.InactiveColors.Add.Position := 90; C.ActiveColors.Assign(C.InactiveColors); "
         u"Write(C.ActiveColors.Count, ' ', C.ActiveColors.FindColorStopIndex(50), ' ', "
         u"C.ActiveColors.Items[0].Color, ' '); C.ActiveColors.Delete(0); C.ActiveColors.Delete(5); "
         u"Write(C.ActiveColors.Items[0].Position, ' ', C.InactiveColors.Count, ' ', P.Count);",
         u"2 1 255 90 2 1", u""},
        {&bar, "TInstrumentProgressBar", u"C.ActiveColors.Assign(C.Metrics);", u"", u"A TXPGradient is expected"},
        // Given a gradient, the bar takes its stops; a bar colour brings it back to three stops
        // at 0, 50 and 100, and a scheme recolours both gradients.
        {&bar, "TInstrumentProgressBar",
         u"P := TXPGradient.Create(nil); P.InsertColorStop(30, 255); C.ActiveColors := P; "
         u"Write(C.ActiveColors.Count, ' ', C.ActiveColors.Items[0].Position, ' '); C.BarColor := 65280; "
         u"Write(C.ActiveColors.Count, ' ', C.ActiveColors.Items[0].Position, ' ', C.BarColor, ' '); "
         u"C.ColorScheme := lcsRed; Write(C.ColorScheme, ' ', C.BarEndColor, ' ', C.BarInactiveColor);",
         u"1 30 3 0 65280 0 255 128", u""},
        {&bar, "TInstrumentProgressBar", u"C.ActiveColors := C.Metrics;", u"", u"A TXPGradient is expected"},
        {&bar, "TInstrumentProgressBar",
         u"D := C.Height; C.Orientation := pbHorizontal; Write(C.Width = D, ' ', C.Orientation); "
         u"C.Options := [pboGradient, pboSmooth]; Write(' ', C.Options); C.Options := 32;",
         u"True 0 6", u"Invalid progress bar options 32"},
    };
    // Parts made for a control answer only while it lives.
    QPointer<TInstrumentGauge> doomed = new TInstrumentGauge;
    Give(doomed, cls("TInstrumentGauge"));
    const TScriptRun gone =
        Run(u"P := TInstrumentTicks.Create(C); D := TGaugeNeedle.Create(C); C.Free; "
            u"try P.Length := 3; except Write(Pos('The control is gone', ExceptionMessage) > 0); end; "
            u"D.Kind := 1;"_qs);
    EXPECT_EQ(gone.Output, u"True"_qs);
    EXPECT_EQ(binding_test_support::ErrorMessage(gone), u"The control is gone"_qs);
    delete doomed.data();
    // So does a control's own gradient, and a stop of it.
    QPointer<TInstrumentProgressBar> doomedBar = new TInstrumentProgressBar;
    Give(doomedBar, cls("TInstrumentProgressBar"));
    const TScriptRun barGone =
        Run(u"C.ActiveColors.InsertColorStop(10, 0); P := C.ActiveColors; D := P.Items[0]; C.Free; "
            u"D.Position := 3;"_qs);
    EXPECT_EQ(binding_test_support::ErrorMessage(barGone), u"The control of the gradient is gone"_qs);
    delete doomedBar.data();
    for (const TCase& c : cases) {
        Give(c.First, cls(c.FirstClass), &plate, cls("TInstrumentBackgroundPanel"));
        const TScriptRun run = Run(QString::fromUtf16(c.Body));
        const std::string body = QString::fromUtf16(c.Body).toStdString();
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << body;
        EXPECT_EQ(binding_test_support::ErrorMessage(run), QString::fromUtf16(c.Error)) << body;
    }
}

} // namespace control_methods_test
