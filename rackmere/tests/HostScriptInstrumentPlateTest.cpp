// Instruments in a script form: the plate's routines and settings, the panels that take its
// style, the label, shape, edit and scroll bar on it, and a graph's pens and fills, as a form
// file sets them and the unit reads, changes and sees them drawn.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QTest>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

const char* const cForm = R"(object PlateForm: TPlateForm
  Left = 0
  Top = 0
  Width = 640
  Height = 240
  Caption = 'Plate'
  object P: TInstrumentBackgroundPanel
    Left = 0
    Top = 0
    Width = 640
    Height = 240
    JtagID = 5
    PortID = 2
    object Low: TInstrumentPanel
      Left = 20
      Top = 20
      Width = 100
      Height = 19
    end
    object Read: TInstrumentPanel
      Left = 240
      Top = 160
      Width = 100
      Height = 30
      DisplayStyle = dsBlue
    end
    object Face: TInstrumentPanel
      Left = 20
      Top = 50
      Width = 200
      Height = 100
      object L: TInstrumentLabel
        Left = 5
        Top = 5
        Width = 120
        Height = 14
        AutoSize = False
        Caption = 'Volts'
        Alignment = taRightJustify
        Layout = tlCenter
      end
      object H: TInstrumentScrollBar
        Left = 5
        Top = 30
        Width = 150
        Height = 17
        Max = 50
        PageSize = 10
        Position = 20
      end
    end
    object Round: TInstrumentShape
      Left = 260
      Top = 50
      Width = 100
      Height = 60
      Shape = stCircle
      Brush.Color = clYellow
      Pen.Width = 3
    end
    object V: TInstrumentScrollBar
      Left = 400
      Top = 40
      Width = 17
      Height = 150
      Kind = sbVertical
      LargeChange = 10
    end
    object E: TInstrumentEdit
      Left = 440
      Top = 50
      Width = 100
      Height = 21
      Text = 'edit'
      MaxLength = 6
    end
  end
end
)";

const char* const cUnit = R"(procedure Main;
var R;
begin
  try
  PlateForm.Show;
  R := 'label ' + PlateForm.L.Caption + ' ' + IntToStr(PlateForm.L.Alignment) + ' ' + IntToStr(PlateForm.L.Layout) +
       ' ' + BoolToStr(PlateForm.L.AutoSize, True);
  PlateForm.L.Caption := 'Amps';
  R := R + ' ' + PlateForm.L.Caption + ' title ' + PlateForm.P.Label_Title.Caption;
  R := R + #10 + 'plate ' + BoolToStr(GetParentInstrumentBackgroundPanel(PlateForm.L, False) = nil, True) + ' ' +
       BoolToStr(GetParentInstrumentBackgroundPanel(PlateForm.L, True) = PlateForm.P, True) + ' ' +
       BoolToStr(GetParentInstrumentPanel(PlateForm.L) = PlateForm.Face, True) + ' ' +
       IntToHex(GetPanelBackgroundColor(ipsMidGray), 6) + ' ' + IntToHex(GetButtonBaseColor(ipsMidGray), 6) + ' ' +
       IntToHex(GetLabelOnPanelFontColor(dsRedLed), 6);
  R := R + ' read ' + IntToStr(PlateForm.Read.DisplayStyle) + ' ' + BoolToStr(PlateForm.Read.ParentDisplayStyle, True);
  PlateForm.P.Style := ipsLightGray;
  R := R + ' light ' + IntToStr(PlateForm.Low.DisplayStyle) + ' ' + IntToStr(PlateForm.Face.DisplayStyle) + ' ' +
       IntToStr(PlateForm.Read.DisplayStyle) + ' ' + IntToHex(PlateForm.P.BackgroundColor, 6);
  PlateForm.Face.DisplayStyle := dsBlue;
  R := R + ' own ' + BoolToStr(PlateForm.Face.ParentDisplayStyle, True);
  R := R + #10 + 'shape ' + IntToStr(PlateForm.Round.Shape) + ' ' + IntToStr(PlateForm.Round.Radius) + ' ' +
       IntToHex(PlateForm.Round.Brush.Color, 6) + ' ' + IntToStr(PlateForm.Round.Pen.Width) + ' ' +
       IntToStr(PlateForm.Round.Brush.Style);
  R := R + #10 + 'bars ' + IntToStr(PlateForm.H.Kind) + ' ' + IntToStr(PlateForm.H.Max) + ' ' +
       IntToStr(PlateForm.H.Position) + ' ' + IntToStr(PlateForm.V.Kind) + ' ' + IntToStr(PlateForm.V.LargeChange);
  PlateForm.H.Position := 80;
  R := R + ' end ' + IntToStr(PlateForm.H.Position);
  PlateForm.E.Text := '12345678';
  R := R + #10 + 'edit ' + PlateForm.E.Text;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'plate');
end;
)";


} // namespace

// The label prints the form file's text as aligned there and takes a new one; the panels
// follow the plate's style unless lower than 20 pixels or set by hand; the shape is the
// form file's circle (its corners show the plate), the bars and the edit keep their bases'
// settings and limits.
TEST(HostScriptInstrumentPlate, AFormFilesPlateLabelShapeBarsAndEditReachTheControls) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"instrument plate"_qs, u"Plate"_qs, QString::fromUtf8(cForm),
                       QString::fromUtf8(cUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    const QStringList lines = shown[0].split(u'\n');
    ASSERT_EQ(lines.size(), 5) << shown[0].toStdString();
    EXPECT_EQ(lines[0].toStdString(), "label Volts 1 1 False Amps title Instrument Title");
    // The plate of script forms starts dark gray, so the low panel kept the gray face it
    // took when placed; the tall one turns white with the light plate, and the one whose
    // blue face the form file gave keeps it, as the files the designer wrote rely on.
    EXPECT_EQ(lines[1].toStdString(), "plate True True True A59B9B 9D9393 0000FF read 6 False light 1 0 6 ADB2AD own False");
    EXPECT_EQ(lines[2].toStdString(), "shape 5 16 00FFFF 3 0");
    EXPECT_EQ(lines[3].toStdString(), "bars 0 50 20 1 10 end 41");
    EXPECT_EQ(lines[4].toStdString(), "edit 123456");
    QWidget* form = VisibleWindow(u"Plate"_qs);
    ASSERT_TRUE(form);
    auto* shape = form->findChild<QWidget*>(u"Round"_qs);
    ASSERT_TRUE(shape);
    const QImage picture = SaveScreenshot(*form, u"script-form-instrument-plate"_qs);
    const QPoint at = shape->mapTo(form, QPoint(0, 0));
    // A circle of diameter 60 in the middle of 100 x 60: its yellow brush inside (under the
    // plate's streaks), the plate at the sides.
    const QColor inside = picture.pixelColor(at + QPoint(50, 30));
    EXPECT_TRUE(inside.red() > 200 && inside.green() > 200 && inside.blue() < 80) << inside.name().toStdString();
    for (const QPoint side : {QPoint(5, 30), QPoint(95, 30)}) {
        const QColor plate = picture.pixelColor(at + side);
        EXPECT_LT(std::abs(plate.red() - plate.blue()), 40) << plate.name().toStdString();
    }
}

namespace {

const char* const cGraphForm = R"(object GraphForm: TGraphForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = 'Graph'
  object G: TInstrumentGraph
    Left = 8
    Top = 8
    Width = 204
    Height = 120
    Max = 10
    Polling.Enabled = False
    Grid.Visible = False
    LowThreshold.Enabled = True
    LowThreshold.Value = 3
    SignalForm.NormalFill.Style = bsSolid
    SignalForm.NormalFill.Color = clBlue
    SignalForm.LowFill.Style = bsSolid
    SignalForm.LowFill.Color = clRed
    SignalForm.NormalSignal.Width = 2
  end
end
)";

const char* const cGraphUnit = R"(procedure Main;
var R, I, Made;
begin
  try
  GraphForm.Show;
  for I := 1 to 100 do
    if I mod 20 < 10 then GraphForm.G.Value := 8 else GraphForm.G.Value := 1;
  R := 'fills ' + IntToHex(GraphForm.G.SignalForm.NormalFill.Color, 6) + ' ' +
       IntToStr(GraphForm.G.SignalForm.NormalFill.Style) + ' ' + IntToStr(GraphForm.G.SignalForm.HighFill.Style) +
       ' pens ' + IntToHex(GraphForm.G.SignalForm.NormalSignal.Color, 6) + ' ' +
       IntToStr(GraphForm.G.SignalForm.NormalSignal.Width) + ' ' + IntToHex(GraphForm.G.Grid.Pen.Color, 6) + ' ' +
       IntToStr(GraphForm.G.LowThreshold.Pen.Style);
  GraphForm.G.LowThreshold.Pen.Color := clYellow;
  R := R + ' line ' + IntToHex(GraphForm.G.LowThreshold.Pen.Color, 6);
  try
    GraphForm.G.SignalForm.LowFill.Style := 99;
  except
    R := R + ' refused ' + IntToStr(GraphForm.G.SignalForm.LowFill.Style);
  end;
  try
    GraphForm.G.Signals.Add;
  except
    R := R + ' one ' + IntToStr(GraphForm.G.Signals.Count);
  end;
  Made := TGraphThreshold.Create(GraphForm.G);
  try
    R := R + ' ' + IntToStr(Made.Pen.Width);
  except
    R := R + ' made: ' + ExceptionMessage;
  end;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'graph');
end;
)";

} // namespace

// The form file fills the normal zone blue and the low zone red under a trace that dips
// below the low threshold; the script reads the pens and fills back, recolours the threshold
// line, and a style out of range, a second signal of a single graph or the pen of a threshold
// no graph draws is refused.
TEST(HostScriptInstrumentPlate, AGraphsPensAndFillsFromTheFormFileColourItsZones) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"instrument graph"_qs, u"Graph"_qs, QString::fromUtf8(cGraphForm),
                       QString::fromUtf8(cGraphUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "fills FF0000 0 1 pens 00FF00 2 008000 2 line 00FFFF refused 0 one 1 made: "
                                      "Exception\r\nThe threshold has no pen until its graph draws it");
    QWidget* form = VisibleWindow(u"Graph"_qs);
    ASSERT_TRUE(form);
    auto* graph = form->findChild<QWidget*>(u"G"_qs);
    ASSERT_TRUE(graph);
    const QImage picture = SaveScreenshot(*graph, u"script-form-instrument-graph"_qs);
    int blue = 0, red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
            red += c.red() > 200 && c.blue() < 60 && c.green() < 60;
        }
    EXPECT_GE(blue, 500) << "the normal zone is filled";
    EXPECT_GE(red, 100) << "the low zone is filled";
}

namespace {

const char* const cDigitsForm = R"(object DigitsForm: TDigitsForm
  Left = 0
  Top = 0
  Width = 340
  Height = 320
  Caption = 'Digits'
  object Leds: TInstrumentLEDsPanel
    Left = 10
    Top = 10
    Width = 280
    Height = 40
    OnDigitClick = DigitsFormDigitClick
  end
  object T: TInstrumentTrackBar
    Left = 10
    Top = 60
    Width = 200
    OnGetHintText = DigitsFormHint
    OnGetScaleLabel = DigitsFormSideLabel
  end
  object K: TInstrumentKnob
    Left = 220
    Top = 60
    OnGetScaleLabel = DigitsFormSideLabel
  end
  object G: TInstrumentGauge
    Left = 10
    Top = 150
    Width = 150
    Height = 150
    OnGetScaleLabel = DigitsFormLabel
  end
  object List: TInstrumentListBox
    Left = 180
    Top = 150
    Width = 120
    Height = 60
    ItemHeight = 20
    UseCheckBoxes = True
    Items.Strings = (
      'one'
      'two')
    OnClickCheck = DigitsFormCheck
  end
end
)";

const char* const cDigitsUnit = R"(
procedure DigitsFormDigitClick(Sender, ADigitIndex, AButton);
begin
  DigitsForm.Caption := DigitsForm.Caption + ' ' + Sender.Name + IntToStr(ADigitIndex) + ':' + IntToStr(AButton);
end;

procedure DigitsFormHint(Sender; var AText; AValue);
begin
  AText := Sender.Name + ' hint ' + AText + ' of ' + FloatToStr(AValue);
end;

procedure DigitsFormSideLabel(Sender; var AText; AValue; ASide);
begin
  AText := Sender.Name + IntToStr(ASide) + '=' + FloatToStr(AValue);
end;

procedure DigitsFormCheck(Sender);
begin
  DigitsForm.Caption := DigitsForm.Caption + ' check ' + IntToStr(Sender.State[0]) + IntToStr(Sender.State[1]);
end;

procedure DigitsFormLabel(Sender; var AText; AValue);
begin
  AText := '<' + AText + '>';
end;

procedure Main;
var H, L, N, G;
begin
  DigitsForm.Show;
  H := '1.5';
  DigitsForm.T.DoGetHintText(1.5, H);
  L := '';
  DigitsForm.T.DoGetScaleLabel(2, isdRightOrBottom, L);
  N := '';
  DigitsForm.K.DoGetScaleLabel(3, isdLeftOrTop, N);
  G := '40';
  DigitsForm.G.DoGetScaleLabel(G, 40);
  ShowInfo(H + ' | ' + L + ' | ' + N + ' | ' + G, 'labels');
end;
)";

} // namespace

// The text events of the form file let the unit's handlers rewrite the track bar's hint and
// scale labels, the knob's and the gauge's labels.
TEST(HostScriptInstrumentPlate, TheFormFilesTextEventsRewriteHintsAndScaleLabels) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"instrument labels"_qs, u"Digits"_qs, QString::fromUtf8(cDigitsForm),
                       QString::fromUtf8(cDigitsUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "T hint 1.5 of 1.5 | T1=2 | K0=3 | <40>");
    QWidget* form = VisibleWindow(u"Digits"_qs);
    ASSERT_TRUE(form);
    SaveScreenshot(*form, u"script-form-instrument-scale-labels"_qs);
}

// The form file's OnDigitClick runs the unit's handler with the clicked digit, the rightmost
// 0, and the mouse button (mbLeft 0, mbRight 1); a list box's check box runs OnClickCheck.
TEST(HostScriptInstrumentPlate, AClickOnAPanelsDigitRunsTheFormFilesHandler) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"instrument digits"_qs, u"Digits"_qs, QString::fromUtf8(cDigitsForm),
                       QString::fromUtf8(cDigitsUnit));
    QWidget* form = VisibleWindow(u"Digits"_qs);
    ASSERT_TRUE(form);
    auto* leds = form->findChild<QWidget*>(u"Leds"_qs);
    ASSERT_TRUE(leds);
    // Left to right across the panel: each click that lands on a digit adds it once to the
    // caption; the same digit again is dropped here to keep one entry per digit.
    QStringList digits;
    int rightmost = -1;
    for (int x = 0; x < leds->width(); x += 2) {
        QTest::mouseClick(leds, Qt::LeftButton, {}, QPoint(x, leds->height() / 2));
        const QString added = form->windowTitle().mid(6).trimmed();
        if (!added.isEmpty() && (digits.isEmpty() || digits.last() != added)) digits << added;
        if (added == u"Leds0:0"_qs && rightmost < 0) rightmost = x;
        form->setWindowTitle(u"Digits"_qs);
    }
    EXPECT_EQ(digits.join(u' ').toStdString(), "Leds7:0 Leds6:0 Leds5:0 Leds4:0 Leds3:0 Leds2:0 Leds1:0 Leds0:0");
    ASSERT_GE(rightmost, 0);
    QTest::mouseClick(leds, Qt::RightButton, {}, QPoint(rightmost, leds->height() / 2));
    EXPECT_EQ(form->windowTitle().toStdString(), "Digits Leds0:1");

    // A click on the first row's check box runs OnClickCheck with that row checked.
    auto* list = form->findChild<QWidget*>(u"List"_qs);
    ASSERT_TRUE(list);
    form->setWindowTitle(u"Digits"_qs);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(form->windowTitle().toStdString(), "Digits check 10");
}

namespace {

const char* const cButtonsForm = R"(object ButtonsForm: TButtonsForm
  Left = 0
  Top = 0
  Width = 320
  Height = 120
  Caption = 'Buttons'
  object B: TInstrumentButton
    Left = 10
    Top = 10
    Width = 80
    Height = 30
    Caption = 'Run'
    AllowAllUp = True
    Backlight = True
    GroupIndex = 3
    Down = True
  end
  object GB: TInstrumentGlyphButton
    Left = 110
    Top = 10
    Width = 80
    Height = 30
    Caption = 'Lamp'
    Glyph.Data = {
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF}
    CaptionLEDStyle = ilsCustom
    BacklightColor = clLime
    CaptionGlowIntensity = 7
    IsLED = True
    OnClick = ButtonsClick
  end
  object CB: TInstrumentCheckBox
    Left = 10
    Top = 60
    Width = 100
    Height = 20
    Caption = 'Check'
    Checked = True
    Alignment = taLeftJustify
    GlyphStyle = icsGreen
    ReadOnly = True
    OnClick = ButtonsClick
  end
  object RB: TInstrumentRadioButton
    Left = 130
    Top = 60
    Width = 100
    Height = 20
    Caption = 'Radio'
    GroupIndex = 4
    OnClick = ButtonsClick
  end
  object RB2: TInstrumentRadioButton
    Left = 130
    Top = 85
    Width = 100
    Height = 20
    Caption = 'Other'
    GroupIndex = 4
    Checked = True
  end
end
)";

const char* const cButtonsUnit = R"(
procedure ButtonsClick(Sender);
begin
  ButtonsForm.Caption := ButtonsForm.Caption + ' ' + Sender.Name;
end;

procedure Main;
var R;
begin
  ButtonsForm.Show;
  R := 'button ' + BoolToStr(ButtonsForm.B.AllowAllUp, True) + ' ' + BoolToStr(ButtonsForm.B.Backlight, True) + ' ' +
       IntToStr(ButtonsForm.B.GroupIndex) + ' ' + BoolToStr(ButtonsForm.B.Down, True);
  R := R + ' glyph ' + IntToStr(ButtonsForm.GB.CaptionLEDStyle) + ' ' + IntToHex(ButtonsForm.GB.BacklightColor, 6) + ' ' +
       IntToStr(ButtonsForm.GB.CaptionGlowIntensity) + ' ' + BoolToStr(ButtonsForm.GB.IsLED, True) + ' ' +
       IntToStr(ButtonsForm.GB.NumGlyphs) + ' ' + IntToStr(ButtonsForm.GB.Glyph.Width);
  R := R + ' checks ' + BoolToStr(ButtonsForm.CB.Checked, True) + ' ' + BoolToStr(ButtonsForm.RB.Checked, True) + ' ' +
       IntToStr(ButtonsForm.CB.Alignment) + ' ' + IntToStr(ButtonsForm.CB.GlyphStyle) + ' ' +
       BoolToStr(ButtonsForm.CB.ReadOnly, True) + ' ' + IntToStr(ButtonsForm.RB.GroupIndex);
  ShowInfo(R, 'buttons');
end;
)";

} // namespace

// The instrument buttons and checks take the form file's settings and give them to the unit,
// and the user's clicks work them.
TEST(HostScriptInstrumentPlate, AFormFilesInstrumentButtonsAndChecksReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"instrument buttons"_qs, u"Buttons"_qs, QString::fromUtf8(cButtonsForm),
                       QString::fromUtf8(cButtonsUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "button True True 3 True glyph 0 00FF00 7 True 1 8 checks True False 0 2 True 4");
    QWidget* form = VisibleWindow(u"Buttons"_qs);
    ASSERT_TRUE(form);
    SaveScreenshot(*form, u"script-form-instrument-buttons"_qs);
    // The LED button's click switches its caption's light and back, each click running
    // OnClick; the read-only check box keeps its state; the radio button checks itself and
    // unchecks the other of its group.
    auto* led = form->findChild<TCustomInstrumentGlyphButton*>(u"GB"_qs);
    auto* check = form->findChild<TCustomInstrumentCheckBox*>(u"CB"_qs);
    auto* radio = form->findChild<TCustomInstrumentCheckBox*>(u"RB"_qs);
    auto* other = form->findChild<TCustomInstrumentCheckBox*>(u"RB2"_qs);
    ASSERT_TRUE(led && check && radio && other);
    const bool lit = led->Backlight();
    QTest::mouseClick(led, Qt::LeftButton);
    EXPECT_NE(led->Backlight(), lit);
    QTest::mouseClick(led, Qt::LeftButton);
    EXPECT_EQ(led->Backlight(), lit);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->Checked());
    ASSERT_TRUE(other->Checked());
    QTest::mouseClick(radio, Qt::LeftButton);
    EXPECT_TRUE(radio->Checked());
    EXPECT_FALSE(other->Checked());
    EXPECT_EQ(form->windowTitle().toStdString(), "Buttons GB GB RB");
}

namespace {

// Settings a form file gives the controls beside their own: the edits' 3-D frame and input
// method, a panel that sizes itself to its controls, the terminal's options as a set, the
// plate (filling the form, under the others) with its caption place, kind and paint handler,
// the LED button, and resize handlers.
QString SettingsFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 640
  Height = 400
  Caption = '%1'
  object P: TInstrumentBackgroundPanel
    Alignment = taLeftJustify
    Kind = epkBitmap
    OnPaint = PlatePaint
  end
  object E: TXPEdit
    Left = 8
    Top = 8
    Width = 100
    Height = 21
    Ctl3D = False
    ParentCtl3D = False
    ImeMode = imDisable
    ImeName = 'Keyboard'
  end
  object IE: TInstrumentEdit
    Left = 8
    Top = 40
    Width = 100
    Height = 21
  end
  object Box: TInstrumentPanel
    Left = 8
    Top = 70
    Width = 300
    Height = 200
    AutoSize = True
    Padding.Right = 4
    Padding.Bottom = 2
    object Inner: TInstrumentLabel
      Left = 10
      Top = 5
      Width = 50
      Height = 14
    end
  end
  object T: TInstrumentTerminal
    Left = 320
    Top = 8
    Width = 300
    Height = 150
    Options = []
  end
  object Led: TInstrumentLEDButton
    Left = 320
    Top = 170
    Width = 40
    Height = 24
  end
  object Rect: TXPDoubleRect
    Left = 400
    Top = 170
    Width = 100
    Height = 100
    OnResize = RectResize
  end
end
)")
        .arg(AModule);
}

const char* const cSettingsPas = R"(var Resized;
function B(X): String;
begin
  if X then Result := 'T' else Result := 'F';
end;
procedure RectResize(Sender);
begin
  Resized := Resized + 1;
end;
procedure PlatePaint(Sender);
begin
  Sender.Canvas.Pen.Color := clRed;
  Sender.Canvas.Brush.Color := clRed;
  Sender.Canvas.Rectangle(600, 350, 620, 370);
end;
procedure Main;
var F, R, L;
begin
  F := SetsPasForm;
  F.Show;
  Resized := 0;
  R := 'edit ' + B(F.E.Ctl3D) + B(F.E.ParentCtl3D) + B(F.IE.Ctl3D) + B(F.IE.ParentCtl3D) + ' ' + IntToStr(F.E.ImeMode) +
       ' ' + F.E.ImeName + ' ' + IntToStr(F.IE.ImeMode);
  F.IE.Ctl3D := False;
  R := R + ' ' + B(F.IE.ParentCtl3D) + ' box ' + IntToStr(F.Box.Width) + ' ' + IntToStr(F.Box.Height) + ' ' + B(F.Box.AutoSize);
  F.Inner.Left := 100;
  R := R + ' ' + IntToStr(F.Box.Width);
  L := TStringList.Create;
  F.T.PutChar('x', True);
  F.T.GetLines(L);
  R := R + ' term ' + IntToStr(F.T.Options) + ' ' + IntToStr(L.Count);
  R := R + ' plate ' + IntToStr(F.P.Alignment) + ' ' + IntToStr(F.P.Kind);
  F.Rect.Width := 120;
  F.Rect.Height := 90;
  R := R + ' resized ' + IntToStr(Resized);
  ShowInfo(R, 'sets');
end;
)";

const char* const cSettingsVbs = "Dim Resized\r\n"
                                 "Function B(X)\r\n"
                                 "  If X Then B = \"T\" Else B = \"F\"\r\n"
                                 "End Function\r\n"
                                 "Sub RectResize(Sender)\r\n"
                                 "  Resized = Resized + 1\r\n"
                                 "End Sub\r\n"
                                 "Sub PlatePaint(Sender)\r\n"
                                 "  Sender.Canvas.Pen.Color = clRed\r\n"
                                 "  Sender.Canvas.Brush.Color = clRed\r\n"
                                 "  Sender.Canvas.Rectangle 600, 350, 620, 370\r\n"
                                 "End Sub\r\n"
                                 "Sub Main\r\n"
                                 "  Set F = SetsVbsForm\r\n"
                                 "  F.Show\r\n"
                                 "  Resized = 0\r\n"
                                 "  r = \"edit \" & B(F.E.Ctl3D) & B(F.E.ParentCtl3D) & B(F.IE.Ctl3D) & "
                                 "B(F.IE.ParentCtl3D) & \" \" & F.E.ImeMode & "
                                 "\" \" & F.E.ImeName & \" \" & F.IE.ImeMode\r\n"
                                 "  F.IE.Ctl3D = False\r\n"
                                 "  r = r & \" \" & B(F.IE.ParentCtl3D) & \" box \" & F.Box.Width & \" \" & "
                                 "F.Box.Height & \" \" & B(F.Box.AutoSize)\r\n"
                                 "  F.Inner.Left = 100\r\n"
                                 "  r = r & \" \" & F.Box.Width\r\n"
                                 "  Set L = TStringList.Create\r\n"
                                 "  F.T.PutChar \"x\", True\r\n"
                                 "  F.T.GetLines L\r\n"
                                 "  r = r & \" term \" & F.T.Options & \" \" & L.Count\r\n"
                                 "  r = r & \" plate \" & F.P.Alignment & \" \" & F.P.Kind\r\n"
                                 "  F.Rect.Width = 120\r\n"
                                 "  F.Rect.Height = 90\r\n"
                                 "  r = r & \" resized \" & Resized\r\n"
                                 "  ShowInfo r, \"sets\"\r\n"
                                 "End Sub\r\n";

const char* const cSettingsJs = R"(var Resized = 0;
function B(X) {
  return X ? 'T' : 'F';
}
function RectResize(Sender) {
  Resized = Resized + 1;
}
function PlatePaint(Sender) {
  Sender.Canvas.Pen.Color = clRed;
  Sender.Canvas.Brush.Color = clRed;
  Sender.Canvas.Rectangle(600, 350, 620, 370);
}
function Main() {
  var F = SetsJsForm;
  F.Show();
  Resized = 0;
  var r = 'edit ' + B(F.E.Ctl3D) + B(F.E.ParentCtl3D) + B(F.IE.Ctl3D) + B(F.IE.ParentCtl3D) + ' ' + F.E.ImeMode + ' ' +
          F.E.ImeName + ' ' + F.IE.ImeMode;
  F.IE.Ctl3D = false;
  r = r + ' ' + B(F.IE.ParentCtl3D) + ' box ' + F.Box.Width + ' ' + F.Box.Height + ' ' + B(F.Box.AutoSize);
  F.Inner.Left = 100;
  r = r + ' ' + F.Box.Width;
  var L = TStringList.Create();
  F.T.PutChar('x', true);
  F.T.GetLines(L);
  r = r + ' term ' + F.T.Options + ' ' + L.Count;
  r = r + ' plate ' + F.P.Alignment + ' ' + F.P.Kind;
  F.Rect.Width = 120;
  F.Rect.Height = 90;
  r = r + ' resized ' + Resized;
  ShowInfo(r, 'sets');
}
)";

} // namespace

// What a form file sets on the controls beside their own settings loads and works in each
// language: an edit with its own 3-D frame stops following its container and keeps input
// methods away when ImeMode says imDisable; a panel with AutoSize fits its controls and
// follows one that moves; a terminal stored without echo sends a typed character without
// showing it; the plate keeps its caption place and kind; the LED button is the glyph button
// under its second name; a resize handler hears each change of size, and the plate's paint
// handler draws on its canvas over the drawn plate.
TEST(HostScriptInstrumentPlate, FormFileSettingsBesideTheControlsOwnLoadAndWork) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"form file settings"_qs, u"Sets"_qs, cSettingsPas, cSettingsVbs, cSettingsJs,
                          SettingsFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(
            module, "edit FFTT 0 Keyboard 3 F box 64 21 T 154 term 0 0 plate 0 1 resized 2");
        ASSERT_TRUE(form);
        auto* edit = form->findChild<QWidget*>(u"E"_qs);
        auto* instrumentEdit = form->findChild<QWidget*>(u"IE"_qs);
        ASSERT_TRUE(edit && instrumentEdit);
        EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(instrumentEdit->testAttribute(Qt::WA_InputMethodEnabled));
        auto* led = form->findChild<QWidget*>(u"Led"_qs);
        ASSERT_TRUE(led);
        EXPECT_TRUE(led->inherits("DigitalIOControls::TInstrumentGlyphButton"))
            << led->metaObject()->className();
        // The plate's handler draws over the drawn plate.
        auto* plate = form->findChild<QWidget*>(u"P"_qs);
        ASSERT_TRUE(plate);
        const QImage drawn = plate->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(610, 360), QColor(Qt::red));
        EXPECT_NE(drawn.pixelColor(590, 340), QColor(Qt::red));
        if (module.endsWith(u"Pas"_qs)) SaveScreenshot(*form, u"script-form-settings-beside-the-controls"_qs);
        // The form the unit showed ends its run when it closes.
        form->close();
    }
}

namespace {

const char* const cSliderForm = R"(object SliderForm: TSliderForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Sliders'
  object Knob: TInstrumentKnob
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    OnGetScaleLabel = KnobLabel
  end
  object Track: TInstrumentTrackBar
    Left = 100
    Top = 0
    Width = 200
    Height = 60
    OnGetHintText = TrackHint
  end
end
)";

const char* const cSliderUnit = R"(procedure TrackHint(Sender, var AText, AValue);
begin
  AText := AText + ' at ' + FloatToStr(AValue);
end;

procedure KnobLabel(Sender, var AText, AValue, ASide);
begin
  AText := 'side ' + IntToStr(ASide) + ': ' + FloatToStr(AValue);
end;

procedure Main;
var R, S, L, O;
begin
  R := '';
  SliderForm.Show;
  try
    SliderForm.Knob.SetMaxValue(50);
    SliderForm.Knob.SetMinValue(10);
    L := SliderForm.Knob.GetToolTipReferenceRect;
    R := R + 'range ' + FloatToStr(SliderForm.Knob.MinValue) + '-' + FloatToStr(SliderForm.Knob.MaxValue) + ' tip ' + IntToStr(L.Right - L.Left) + #10;
    S := 'value';
    SliderForm.Track.DoGetHintText(5, S);
    R := R + 'hint ' + S;
    S := '';
    SliderForm.Knob.DoGetScaleLabel(20, isdRightOrBottom, S);
    R := R + ' | label ' + S + #10;
    SliderForm.Track.SetHandleSize(isLarge);
    SliderForm.Track.Changed;
    O := SliderForm.Track.GetPositionFromMouse(10, 30);
    R := R + 'mouse ' + BoolToStr(SliderForm.Track.GetPositionFromMouse(10, 5) > SliderForm.Track.GetPositionFromMouse(10, 55), True) + ' ' + BoolToStr((O > 40) and (O < 60), True) + #10;
    S := TBitmap.Create;
    S.Width := 100;
    S.Height := 50;
    SliderForm.Track.DrawSlot(S.Canvas, 0, 0);
    SliderForm.Knob.DrawNumber(S.Canvas, 0, 0, 5, '5');
    O := TInstrumentKnob.Create(SliderForm);
    O.Name := 'MadeKnob';
    O.Left := 200;
    O.Top := 100;
    O.SetMaxValue(20);
    L := TInstrumentTrackBar.Create(SliderForm);
    L.Name := 'MadeTrack';
    R := R + 'made ' + SliderForm.FindComponent('MadeKnob').Name + ' ' + FloatToStr(O.MaxValue) + ' ' + SliderForm.FindComponent('MadeTrack').Name;
  except
    R := R + 'error: ' + ExceptionMessage;
  end;
  ShowInfo(R, 'Sliders');
end;
)";

} // namespace

// A script drives the knob and track bar of its form: their range setters, the tool-tip
// rectangle as a record, the hint and scale-label texts its handlers write back through
// the var text, the value under the mouse (the vertical bar's top the high end), drawing on a bitmap's
// canvas, and knobs and track bars it makes itself on the form.
TEST(HostScriptInstrumentPlate, AScriptDrivesAndMakesTheKnobsAndTrackBarsOfItsForm) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"instrument sliders"_qs, u"Slider"_qs, QString::fromUtf8(cSliderForm),
                       QString::fromUtf8(cSliderUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "range 10-50 tip 48\nhint value at 5 | label side 1: 20\nmouse True True\nmade MadeKnob 20 MadeTrack");
    QWidget* form = VisibleWindow(u"Sliders"_qs);
    ASSERT_TRUE(form);
    QWidget* made = form->findChild<QWidget*>(u"MadeKnob"_qs);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentWidget(), form);
}
