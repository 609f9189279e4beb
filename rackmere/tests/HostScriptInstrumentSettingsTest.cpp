// The looks and formats of the instrument controls as a script form's file gives them, in
// DelphiScript, VBScript and JScript: the knob's colour, size and drag feel, the track bar's
// handle and numbers, the gauge's sweep and highlight, the digit panels' layout, number
// format and colours, the radio group's items, a graph's polled values and the label's
// hot-key switch and the font colours they paint in, each read back and changed by the unit
// and seen in the running program.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

QString FormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 600
  Height = 330
  Caption = '%1'
  object K: TInstrumentKnob
    Left = 10
    Top = 80
    KnobColor = ikcRed
    KnobSize = isMedium
    Sensitivity = 50
    ShowToolTip = ptTop
    ScaleVisible = True
    Increment = 10
  end
  object K2: TInstrumentKnob
    Left = 60
    Top = 10
    Style = iksX80B
  end
  object T: TInstrumentTrackBar
    Left = 130
    Top = 10
    Width = 150
    Height = 40
    Horizontal = True
    HandleSize = isSmall
    AutoSize = False
    ShowToolTip = ptBottom
    Numbers.Visible = True
    Numbers.Sides = [isdLeftOrTop]
    Numbers.VerticalText = True
  end
  object G: TInstrumentGauge
    Left = 300
    Top = 10
    Width = 150
    Height = 120
    AutoSize = False
    Options = [goClockwise, goInnerScale]
    DrawMode = gdmHighlighted
    InactiveColor = clRed
    Position = 30
    LargeTicks.DrawBaseLine = True
    Needle.Options = [gnoMarkCenter]
    OnClick = ControlClick
  end
  object L: TInstrumentLEDsPanel
    Left = 10
    Top = 150
    Alignment = taRightJustify
    CreamBackground = False
    Options = [dpoGroupDigits]
    Style = icsGreen
    Value = 5
  end
  object N: TInstrumentNumericPanel
    Left = 10
    Top = 190
    NumberType = ntFloat
    Precision = 2
    Digits = 6
    Options = [dpoLeadingZeros]
    Value = -12.5
    GroupSeparator = ':'
  end
  object E: TInstrumentLEDDigits
    Left = 10
    Top = 230
    NumberType = ntSignedInt
    Digits = 4
    Options = []
    Value = -5
    ColorScheme = lcsRed
  end
  object R: TInstrumentRadioGroup
    Left = 300
    Top = 150
    Width = 150
    Height = 80
    GlyphStyle = icsGreen
    OnClick = ControlClick
    ItemIndex = 1
    Items.Strings = (
      'one'
      'two'
      'three')
  end
  object Graph: TInstrumentGraph
    Left = 300
    Top = 240
    Width = 204
    Height = 60
    Polling.Interval = 10
    OnGetValue = GraphGet
  end
  object MG: TInstrumentMultiGraph
    Left = 520
    Top = 150
    Width = 70
    Height = 150
    Polling.Interval = 10
    Signals = <
      item
        NormalSignal.Color = clRed
      end
      item
        RelativeFill = True
        NormalFill.Style = bsSolid
      end>
    OnGetValue = MultiGet
  end
  object Bar: TInstrumentProgressBar
    Left = 470
    Top = 10
    Width = 20
    Height = 120
    ColorScheme = lcsGreen
    Position = 70
  end
  object List: TInstrumentListBox
    Left = 10
    Top = 270
    Width = 110
    Height = 40
    Font.Color = clRed
    Items.Strings = (
      'red')
  end
  object Lab: TInstrumentLabel
    Left = 150
    Top = 150
    Caption = 'A&&B'
    ShowAccelChar = False
    Font.Color = clRed
  end
  object P: TInstrumentPanel
    Left = 130
    Top = 190
    Width = 150
    Height = 40
    DisplayStyle = dsBlue
    object PL: TInstrumentLabel
      Left = 5
      Top = 5
      Caption = 'on blue'
    end
  end
  object GB: TInstrumentGlyphButton
    Left = 130
    Top = 240
    Width = 60
    Height = 25
    Caption = 'LED'
    CaptionLEDStyle = ilsRed
  end
end
)")
        .arg(AModule);
}

// Each unit reads the settings back, changes the knob's size after its side was set, recolours
// the LED display and clamps the radio group's index; its poll handler answers 42 and
// says so in the label.
const char* const cPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure GraphGet(Sender; var AValue);
begin
  AValue := 42;
  SettingsPasForm.Lab.Caption := 'polled';
end;

procedure ControlClick(Sender);
begin
  SettingsPasForm.Caption := SettingsPasForm.Caption + ' clicked ' + Sender.Name;
end;

procedure MultiGet(Sender; var AValue; AIndex);
begin
  AValue := 10 * (AIndex + 1);
end;

procedure Main;
var F, R;
begin
  F := SettingsPasForm;
  R := 'knob ' + IntToStr(F.K.KnobColor) + ' ' + IntToStr(F.K.KnobSize) + ' ' + IntToStr(F.K.Sensitivity) + ' ' +
       IntToStr(F.K.ShowToolTip) + ' ' + B(F.K.ScaleVisible) + ' ' + FloatToStr(F.K.Increment) + ' ' +
       IntToStr(F.K.Width) + ' ' + IntToStr(F.K.TickStartRadius) + ' ' + IntToStr(F.K2.Style) + ' ' + IntToStr(F.K2.Width);
  F.K2.Style := iksStandard;
  F.K2.SideLength := 60;
  F.K2.KnobSize := isSmall;
  R := R + ' ' + IntToStr(F.K2.Width) + ' ' + IntToStr(F.K2.TickStartRadius);
  R := R + ' | track ' + IntToStr(F.T.Width) + 'x' + IntToStr(F.T.Height) + ' ' + IntToStr(F.T.HandleSize) + ' ' +
       B(F.T.Horizontal) + ' ' + IntToStr(F.T.Numbers.Sides) + ' ' + B(F.T.Numbers.VerticalText) + ' ' +
       IntToStr(F.T.ShowToolTip);
  R := R + ' | gauge ' + IntToStr(F.G.Options) + ' ' + IntToStr(F.G.DrawMode) + ' ' + IntToHex(F.G.InactiveColor, 6) + ' ' +
       B(F.G.LargeTicks.DrawBaseLine) + ' ' + IntToStr(F.G.Needle.Options) + ' ' + IntToStr(F.G.Width) + 'x' +
       IntToStr(F.G.Height);
  R := R + ' | leds ' + IntToStr(F.L.Alignment) + ' ' + B(F.L.CreamBackground) + ' ' + IntToStr(F.L.Options) + ' ' +
       IntToStr(F.L.Style);
  R := R + ' | numeric ' + IntToStr(F.N.NumberType) + ' ' + IntToStr(F.N.Precision) + ' ' + FloatToStr(F.N.Value) + ' ' +
       F.N.GroupSeparator;
  R := R + ' | digits ' + IntToStr(F.E.ColorScheme) + ' ' + IntToHex(F.E.ActiveColor, 6) + ' ' + IntToHex(F.E.Color, 6);
  F.E.Color := clBlack;
  R := R + ' ' + IntToStr(F.E.ColorScheme) + ' ' + IntToHex(F.E.ActiveColor, 6);
  R := R + ' | group ' + IntToStr(F.R.ItemIndex) + ' ' + F.R.Items.Strings[2] + ' ' + IntToStr(F.R.GlyphStyle);
  F.R.ItemIndex := 5;
  R := R + ' ' + IntToStr(F.R.ItemIndex);
  F.R.ItemIndex := -5;
  R := R + ' ' + IntToStr(F.R.ItemIndex);
  F.R.ItemIndex := 1;
  R := R + ' | label ' + B(F.Lab.ShowAccelChar);
  R := R + ' | fonts ' + IntToHex(F.Lab.Font.Color, 6) + ' ' + IntToHex(F.PL.Font.Color, 6) + ' ' +
       IntToStr(F.GB.CaptionLEDStyle) + ' ' + IntToHex(F.GB.Font.Color, 6);
  F.GB.Font.Color := clBlue;
  R := R + ' ' + IntToStr(F.GB.CaptionLEDStyle);
  R := R + ' | colours ' + IntToHex(F.Bar.Color, 6) + ' ' + IntToStr(F.Bar.ColorScheme) + ' ' +
       IntToHex(F.List.Font.Color, 6);
  R := R + ' | signals ' + IntToStr(F.MG.Signals.Count) + ' ' + IntToHex(F.MG.Signals.Items[0].NormalSignal.Color, 6) +
       ' ' + B(F.MG.Signals.Items[1].RelativeFill) + ' ' + IntToStr(F.MG.Signals.Items[1].NormalFill.Style);
  F.Show;
  ShowInfo(R, 'settings');
end;
)";

const char* const cVbs =
    "Function B(X)\r\n"
    "  If X Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Function H(X)\r\n"
    "  H = Right(\"00000\" & Hex(X), 6)\r\n"
    "End Function\r\n"
    "Sub GraphGet(Sender, AValue)\r\n"
    "  AValue = 42\r\n"
    "  SettingsVbsForm.Lab.Caption = \"polled\"\r\n"
    "End Sub\r\n"
    "Sub ControlClick(Sender)\r\n"
    "  SettingsVbsForm.Caption = SettingsVbsForm.Caption & \" clicked \" & Sender.Name\r\n"
    "End Sub\r\n"
    "Sub MultiGet(Sender, AValue, AIndex)\r\n"
    "  AValue = 10 * (AIndex + 1)\r\n"
    "End Sub\r\n"
    "Sub Main\r\n"
    "  Set F = SettingsVbsForm\r\n"
    "  r = \"knob \" & F.K.KnobColor & \" \" & F.K.KnobSize & \" \" & F.K.Sensitivity & \" \" & "
    "F.K.ShowToolTip & "
    "\" \" & B(F.K.ScaleVisible) & \" \" & F.K.Increment & \" \" & F.K.Width & \" \" & F.K.TickStartRadius & "
    "\" \" & "
    "F.K2.Style & \" \" & F.K2.Width\r\n"
    "  F.K2.Style = iksStandard\r\n"
    "  F.K2.SideLength = 60\r\n"
    "  F.K2.KnobSize = isSmall\r\n"
    "  r = r & \" \" & F.K2.Width & \" \" & F.K2.TickStartRadius\r\n"
    "  r = r & \" | track \" & F.T.Width & \"x\" & F.T.Height & \" \" & F.T.HandleSize & \" \" & "
    "B(F.T.Horizontal) & "
    "\" \" & F.T.Numbers.Sides & \" \" & B(F.T.Numbers.VerticalText) & \" \" & F.T.ShowToolTip\r\n"
    "  r = r & \" | gauge \" & F.G.Options & \" \" & F.G.DrawMode & \" \" & H(F.G.InactiveColor) & \" \" & "
    "B(F.G.LargeTicks.DrawBaseLine) & \" \" & F.G.Needle.Options & \" \" & F.G.Width & \"x\" & F.G.Height\r\n"
    "  r = r & \" | leds \" & F.L.Alignment & \" \" & B(F.L.CreamBackground) & \" \" & F.L.Options & \" \" & "
    "F.L.Style\r\n"
    "  r = r & \" | numeric \" & F.N.NumberType & \" \" & F.N.Precision & \" \" & F.N.Value & \" \" & "
    "F.N.GroupSeparator\r\n"
    "  r = r & \" | digits \" & F.E.ColorScheme & \" \" & H(F.E.ActiveColor) & \" \" & H(F.E.Color)\r\n"
    "  F.E.Color = clBlack\r\n"
    "  r = r & \" \" & F.E.ColorScheme & \" \" & H(F.E.ActiveColor)\r\n"
    "  r = r & \" | group \" & F.R.ItemIndex & \" \" & F.R.Items.Strings(2) & \" \" & F.R.GlyphStyle\r\n"
    "  F.R.ItemIndex = 5\r\n"
    "  r = r & \" \" & F.R.ItemIndex\r\n"
    "  F.R.ItemIndex = -5\r\n"
    "  r = r & \" \" & F.R.ItemIndex\r\n"
    "  F.R.ItemIndex = 1\r\n"
    "  r = r & \" | label \" & B(F.Lab.ShowAccelChar)\r\n"
    "  r = r & \" | fonts \" & H(F.Lab.Font.Color) & \" \" & H(F.PL.Font.Color) & \" \" & "
    "F.GB.CaptionLEDStyle & "
    "\" \" & H(F.GB.Font.Color)\r\n"
    "  F.GB.Font.Color = clBlue\r\n"
    "  r = r & \" \" & F.GB.CaptionLEDStyle\r\n"
    "  r = r & \" | colours \" & H(F.Bar.Color) & \" \" & F.Bar.ColorScheme & \" \" & "
    "H(F.List.Font.Color)\r\n"
    "  r = r & \" | signals \" & F.MG.Signals.Count & \" \" & H(F.MG.Signals.Items(0).NormalSignal.Color) & "
    "\" \" & "
    "B(F.MG.Signals.Items(1).RelativeFill) & \" \" & F.MG.Signals.Items(1).NormalFill.Style\r\n"
    "  F.Show\r\n"
    "  ShowInfo r, \"settings\"\r\n"
    "End Sub\r\n";

// JScript passes the poll's value by value: its handler only reports that it ran.
const char* const cJs = R"(function B(X) {
  return X ? 'T' : 'F';
}

function H(X) {
  return ('00000' + X.toString(16).toUpperCase()).slice(-6);
}

function GraphGet(Sender, AValue) {
  SettingsJsForm.Lab.Caption = 'polled';
}

function ControlClick(Sender) {
  SettingsJsForm.Caption = SettingsJsForm.Caption + ' clicked ' + Sender.Name;
}

function MultiGet(Sender, AValue, AIndex) {
}

function Main() {
  var F = SettingsJsForm;
  var r = 'knob ' + F.K.KnobColor + ' ' + F.K.KnobSize + ' ' + F.K.Sensitivity + ' ' + F.K.ShowToolTip + ' ' +
          B(F.K.ScaleVisible) + ' ' + F.K.Increment + ' ' + F.K.Width + ' ' + F.K.TickStartRadius + ' ' + F.K2.Style +
          ' ' + F.K2.Width;
  F.K2.Style = iksStandard;
  F.K2.SideLength = 60;
  F.K2.KnobSize = isSmall;
  r += ' ' + F.K2.Width + ' ' + F.K2.TickStartRadius;
  r += ' | track ' + F.T.Width + 'x' + F.T.Height + ' ' + F.T.HandleSize + ' ' + B(F.T.Horizontal) + ' ' +
       F.T.Numbers.Sides + ' ' + B(F.T.Numbers.VerticalText) + ' ' + F.T.ShowToolTip;
  r += ' | gauge ' + F.G.Options + ' ' + F.G.DrawMode + ' ' + H(F.G.InactiveColor) + ' ' +
       B(F.G.LargeTicks.DrawBaseLine) + ' ' + F.G.Needle.Options + ' ' + F.G.Width + 'x' + F.G.Height;
  r += ' | leds ' + F.L.Alignment + ' ' + B(F.L.CreamBackground) + ' ' + F.L.Options + ' ' + F.L.Style;
  r += ' | numeric ' + F.N.NumberType + ' ' + F.N.Precision + ' ' + F.N.Value + ' ' + F.N.GroupSeparator;
  r += ' | digits ' + F.E.ColorScheme + ' ' + H(F.E.ActiveColor) + ' ' + H(F.E.Color);
  F.E.Color = clBlack;
  r += ' ' + F.E.ColorScheme + ' ' + H(F.E.ActiveColor);
  r += ' | group ' + F.R.ItemIndex + ' ' + F.R.Items.Strings(2) + ' ' + F.R.GlyphStyle;
  F.R.ItemIndex = 5;
  r += ' ' + F.R.ItemIndex;
  F.R.ItemIndex = -5;
  r += ' ' + F.R.ItemIndex;
  F.R.ItemIndex = 1;
  r += ' | label ' + B(F.Lab.ShowAccelChar);
  r += ' | fonts ' + H(F.Lab.Font.Color) + ' ' + H(F.PL.Font.Color) + ' ' + F.GB.CaptionLEDStyle + ' ' +
       H(F.GB.Font.Color);
  F.GB.Font.Color = clBlue;
  r += ' ' + F.GB.CaptionLEDStyle;
  r += ' | colours ' + H(F.Bar.Color) + ' ' + F.Bar.ColorScheme + ' ' + H(F.List.Font.Color);
  r += ' | signals ' + F.MG.Signals.Count + ' ' + H(F.MG.Signals.Items(0).NormalSignal.Color) + ' ' +
       B(F.MG.Signals.Items(1).RelativeFill) + ' ' + F.MG.Signals.Items(1).NormalFill.Style;
  F.Show();
  ShowInfo(r, 'settings');
}
)";

} // namespace

// Every setting of the form file reaches its control: a medium knob is 32 pixels with its
// ticks from radius 19, one whose side was set keeps it when made small; a horizontal track bar
// keeps the size the file gives (not turned round while read, not resized without AutoSize);
// the gauge's set options and highlight, the digit panels' alignment, options, glyphs, number
// format and scheme (a colour set by the unit turns the scheme custom and keeps the segments
// red); the radio group's index, written before its items, checks the second item and clamps
// when set out of range; the graph's poll runs the unit's OnGetValue, whose value is drawn. The
// font colour of the file is the label's paint; a label on a blue panel reads the panel's
// $503200; a font colour a script gives an ilsRed glyph button turns its LED style custom. A
// multi graph's signals take their pens and fills from the file's items and the poll's value
// of each from the unit's OnGetValue with the signal's index. A click on the gauge runs its
// OnClick, one on the radio group's first button selects it and runs the group's; dragging
// the knob up turns it by its Sensitivity and shows its value's hint above it.
TEST(HostScriptInstrumentSettings, AFormFilesLooksAndFormatsReachTheInstrumentsInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script instrument settings"_qs, u"Settings"_qs, cPas, cVbs, cJs, FormOf);
    const std::string expected = "knob 3 1 50 1 T 10 32 19 3 26 60 15"
                                 " | track 150x40 0 T 1 T 3"
                                 " | gauge 3 1 0000FF T 1 150x120"
                                 " | leds 1 F 2 2"
                                 " | numeric 3 2 -12.5 :"
                                 " | digits 1 0000FF 000020 0 0000FF"
                                 " | group 1 three 2 2 -1"
                                 " | label F"
                                 " | fonts 0000FF 503200 2 000046 0"
                                 " | colours 002000 0 0000FF"
                                 " | signals 2 0000FF T 0";
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, expected);
        ASSERT_TRUE(form);
        auto* group = form->findChild<TCustomInstrumentRadioGroup*>(u"R"_qs);
        auto* graph = form->findChild<TInstrumentGraph*>(u"Graph"_qs);
        auto* gauge = form->findChild<TCustomInstrumentGauge*>(u"G"_qs);
        auto* label = form->findChild<TCustomInstrumentLabel*>(u"Lab"_qs);
        ASSERT_TRUE(group && graph && gauge && label);
        ASSERT_EQ(group->ButtonCount(), 3);
        EXPECT_TRUE(group->Button(1)->Checked());
        EXPECT_FALSE(group->Button(0)->Checked() || group->Button(2)->Checked());
        EXPECT_TRUE(gauge->LargeTicks().Visible());
        // Dragging the knob up by 25 pixels of its Sensitivity 50 crosses half its range, the
        // value's hint standing 4 pixels above the knob while the mouse is held.
        auto* knob = form->findChild<TCustomInstrumentKnob*>(u"K"_qs);
        ASSERT_TRUE(knob);
        ASSERT_EQ(knob->Value(), 0.0);
        QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(16, 16));
        QMouseEvent move(QEvent::MouseMove, QPointF(16, -9), knob->mapToGlobal(QPointF(16, -9)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(knob, &move);
        EXPECT_EQ(knob->Value(), 50.0);
        ASSERT_TRUE(knob->HintWindow() && knob->HintWindow()->isVisible());
        EXPECT_EQ(knob->HintWindow()->text(), u"50"_qs);
        // Where the hint window was placed (a window frame the platform may add aside).
        EXPECT_EQ(knob->HintWindow()->y() + knob->HintWindow()->height(),
                  knob->mapToGlobal(knob->GetToolTipReferenceRect().topLeft()).y() - 4);
        QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(16, -9));
        EXPECT_FALSE(knob->HintWindow()->isVisible());
        QTest::mouseClick(gauge, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(form->windowTitle(), module + u" clicked G"_qs);
        // A click on the group's first button selects it and runs the group's OnClick.
        QTest::mouseClick(group->Button(0), Qt::LeftButton, {}, QPoint(4, group->Button(0)->height() / 2));
        EXPECT_EQ(group->ItemIndex(), 0);
        EXPECT_FALSE(group->Button(1)->Checked());
        EXPECT_EQ(form->windowTitle(), module + u" clicked G clicked R"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), u"polled"_qs, cTimeout);
        if (!module.endsWith(u"Js"_qs)) {
            QTRY_COMPARE_WITH_TIMEOUT(graph->Value(), 42.0, cTimeout);
            auto* multi = form->findChild<TInstrumentMultiGraph*>(u"MG"_qs);
            ASSERT_TRUE(multi);
            QTRY_VERIFY_WITH_TIMEOUT(multi->Signal(0).Value() == 10.0 && multi->Signal(1).Value() == 20.0,
                                     cTimeout);
        }
        const QImage picture =
            SaveScreenshot(*form, u"script-form-instrument-settings-"_qs + module.mid(8).toLower());
        // Whether the picture shows a pixel of the colour somewhere on the control.
        const auto shows = [&](const QString& AName, const std::function<bool(const QColor&)>& AColour) {
            auto* control = form->findChild<QWidget*>(AName);
            if (!control) return false;
            const QPoint at = control->mapTo(form, QPoint(0, 0));
            for (int y = 0; y < control->height(); ++y)
                for (int x = 0; x < control->width(); ++x)
                    if (AColour(picture.pixelColor(at + QPoint(x, y)))) return true;
            return false;
        };
        const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
        // The gauge highlights the scale above Position 30 in its InactiveColor; the list's
        // text is the file's red; the bar's scheme paints its background dark green.
        EXPECT_TRUE(shows(u"G"_qs, red));
        EXPECT_TRUE(shows(u"List"_qs, red));
        EXPECT_TRUE(shows(u"Bar"_qs, [](const QColor& c) { return c == QColor(0, 0x20, 0); }));
        form->close();
    }
}
