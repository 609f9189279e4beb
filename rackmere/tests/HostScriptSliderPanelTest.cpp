// The themed controls of a script form, driven by a script of each language in the host's
// client: the track bar clamps its position to a lowered Max (telling OnChange), keeps Max
// when Min passes it, turns to vertical by exchanging its width and height and keeps manual
// ticks in order; the caption-tab panel answers its hit test with and without its tab and is
// made by the script at run time; the list-style combo box refuses a text that is not an
// item; the check-box set batches nested updates; a status panel forgets the control freed
// inside it; a status bar's OnCreatePanelClass sees each panel made and refuses a class that
// is not a panel's; a button forgets its freed image list; the button set reports the user's
// clicks.
// The host's options are read and written from a VBScript and a JScript.
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/buttons/XPButtonSet.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "testing/ChildProcess.h"
#include "testing/ImagePixels.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

QString FormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 360
  Height = 220
  Caption = '%1'
  object Strip: TXPPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 20
    Caption = 'Tools'
    Hint = 'Tools|The tool strip'
    Cursor = crHandPoint
    HelpContext = 12
    CaptionPos = cpTop
    DrawLines = True
    Color = clYellow
    BevelOuter = bvNone
    BevelInner = bvLowered
    BorderWidth = 2
    Alignment = taLeftJustify
  end
  object Track: TXPTrackBar
    Left = 8
    Top = 40
    Width = 150
    Height = 45
    Max = 10
    Position = 8
    SelStart = 2
    SelEnd = 6
    TickStyle = tsManual
    OnChange = TrackChange
  end
  object Combo: TXPComboBox
    Left = 200
    Top = 40
    Width = 100
    Height = 21
    Items.Strings = (
      'alpha'
      'beta')
    Style = csDropDownList
  end
  object Boxes: TXPCheckBoxesControl
    Left = 60
    Top = 90
    Width = 180
    Height = 40
  end
  object Images1: TXPImageList
  end
  object Pic: TXPButtonEx
    Left = 200
    Top = 70
    Width = 100
    Height = 24
    Caption = 'Pic'
    Images = Images1
  end
  object Choices: TXPMultiButton
    Left = 200
    Top = 100
    Width = 100
    Height = 25
    Captions.Strings = (
      'One'
      'Two'
      'Three')
    OnButtonClick = ChoicesClick
  end
  object Counter: TXPEdit
    Left = 200
    Top = 130
    Width = 60
    Height = 21
    Text = '7'
  end
  object Roll: TXPScrollBox
    Left = 270
    Top = 130
    Width = 60
    Height = 30
    AutoScroll = False
    HorzScrollBar.Visible = False
    VertScrollBar.Range = 300
    BorderStyle = bsNone
    Color = clAqua
  end
  object Simple: TXStatusBar
    Align = alNone
    Left = 60
    Top = 150
    Width = 160
    Height = 18
    SimplePanel = True
    SimpleText = 'One text'
    SizeGrip = False
    Panels = <
      item
        Text = 'Hidden'
      end>
  end
  object Status: TXStatusBar
    Align = alNone
    Left = 0
    Top = 170
    Width = 352
    Height = 22
    OnCreatePanelClass = StatusPanelClass
    Panels = <
      item
        Text = 'Ready'
        Width = 120
      end
      item
        Text = 'Count'
        Width = 80
      end
      item
        Text = 'Right'
        Alignment = taRightJustify
        Bevel = pbRaised
      end>
  end
  object Painted: TXStatusBar
    Align = alNone
    Left = 230
    Top = 150
    Width = 120
    Height = 18
    SizeGrip = False
    OnDrawPanel = PaintedDraw
    Panels = <
      item
        Text = 'paint'
        Style = psOwnerDraw
        Width = 60
      end
      item
        Text = 'plain'
      end>
    AutoHint = True
    OnHint = PaintedHint
  end
  object Hinted: TXStatusBar
    Align = alNone
    Left = 230
    Top = 194
    Width = 120
    Height = 18
    SimplePanel = True
    AutoHint = True
    BorderWidth = 2
    OnResize = HintedResize
  end
end
)")
        .arg(AModule);
}

const char* const cPas = R"(var Changes, Asked, Wrong;

procedure StatusPanelClass(Sender, var PanelClass);
begin
  if PanelClass = TXStatusPanel then Asked := Asked + ' ' + Sender.Name else Asked := Asked + ' other';
  if Wrong then PanelClass := TXPPanel;
end;

procedure TrackChange(Sender);
begin
  Changes := Changes + 1;
end;

procedure ChoicesClick(Sender, Index);
begin
  SlidePasForm.Status.Panels[0].Text := SlidePasForm.Status.Panels[0].Text + IntToStr(Index);
end;

function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure PaintedHint(Sender);
begin
  Sender.Hint := 'hinted';
end;

procedure HintedResize(Sender);
begin
  Sender.Hint := 'resized ' + IntToStr(Sender.Width);
end;

procedure PaintedDraw(StatusBar, Panel, Rect);
begin
  if Panel.Text = 'paint' then
    StatusBar.Canvas.Brush.Color := clRed
  else
  begin
    StatusBar.Canvas.Brush.Color := clLime;
    SlidePasForm.Caption := 'drawn ' + IntToStr(Rect.Right - Rect.Left) + 'x' + IntToStr(Rect.Bottom - Rect.Top);
  end;
  StatusBar.Canvas.FillRect(Rect);
end;

procedure Main;
var R, T, P, S, C, X;
begin
  Changes := 0;
  R := '';
  try
    T := SlidePasForm.Track;
    T.Max := 5;
    R := 'max ' + IntToStr(T.Position) + ' ' + IntToStr(Changes);
    T.Min := 7;
    R := R + ' over ' + IntToStr(T.Position) + ' ' + IntToStr(Changes);
    T.Min := 0;
    T.Orientation := trVertical;
    R := R + ' turned ' + IntToStr(T.Width) + 'x' + IntToStr(T.Height);
    T.SetTick(4);
    T.SetTick(1);
    T.DoChange;
    T.SelEnd := 4;
    R := R + ' changes ' + IntToStr(Changes) + ' sel ' + IntToStr(T.SelStart) + '-' + IntToStr(T.SelEnd);
    S := SlidePasForm.Strip;
    R := R + ' tab ' + B(S.IsPointOnCaptionText(20, 10)) + B(S.IsPointOnCaptionText(4, 3)) +
         B(S.IsPointOnCaptionText(150, 10));
    S.ShowTab := False;
    R := R + ' plain ' + B(S.IsPointOnCaptionText(20, 10)) + B(S.IsPointOnCaptionText(4, 3)) +
         B(S.IsPointOnCaptionText(150, 10));
    S.ShowTab := True;
    R := R + ' cursor ' + IntToStr(S.Cursor) + ' ' + IntToStr(S.HelpContext);
    S.Cursor := crCross;
    P := TXPPanel.Create(SlidePasForm);
    P.Name := 'Made';
    P.Caption := 'Made';
    P.Left := 60;
    P.Top := 128;
    R := R + ' made ' + B(P.ShowTab) + B(P.DrawLines) + IntToStr(P.CaptionPos);
    P.CaptionPos := cpLeft;
    C := SlidePasForm.Combo;
    C.DropDownCount := 0;
    C.Text := 'beta';
    R := R + ' combo ' + IntToStr(C.DropDownCount) + ' ' + IntToStr(C.ItemIndex);
    C.Text := 'nope';
    R := R + ' ' + IntToStr(C.ItemIndex) + ' [' + C.Text + ']';
    X := SlidePasForm.Boxes;
    X.BeginUpdate;
    X.BeginUpdate;
    X.Items.Add.Caption := 'One';
    X.Items.Add.Caption := 'Two';
    X.EndUpdate;
    X.CBEnabled[-1] := True;
    X.CBEnabled[1] := False;
    R := R + ' boxes ' + IntToStr(X.Items.Count) + B(X.CBEnabled[-1]) + B(X.CBEnabled[0]) + B(X.CBEnabled[1]);
    X.EndUpdate;
    X := SlidePasForm.Status.Panels;
    X[1].InsideControl := SlidePasForm.Counter;
    R := R + ' inside ' + X[1].InsideControl.Name;
    SlidePasForm.Counter.Free;
    R := R + ' ' + B(X[1].InsideControl = nil);
    X[0].Text := '';
    SlidePasForm.Images1.Free;
    R := R + ' images ' + B(SlidePasForm.Pic.Images = nil) + ' border ' + IntToStr(SlidePasForm.Roll.BorderStyle);
    SlidePasForm.Roll.BorderStyle := bsSingle;
    SetFrameButtonColors(SlidePasForm.Pic);
    R := R + IntToStr(SlidePasForm.Roll.BorderStyle) + ' align ' + IntToStr(X[2].Alignment);
    X[2].Alignment := taCenter;
    SlidePasForm.Simple.SimpleText := SlidePasForm.Simple.SimpleText + ' only';
    R := R + ' simple ' + B(SlidePasForm.Simple.SimplePanel) + ' ' + SlidePasForm.Simple.SimpleText;
    X := SlidePasForm.Painted.Panels;
    R := R + ' style ' + IntToStr(X[0].Style) + IntToStr(X[1].Style);
    X[1].Style := psOwnerDraw;
    X := SlidePasForm.Hinted;
    R := R + ' hint ' + B(X.AutoHint) + B(X.UseSystemFont);
    X.Font.Size := 10;
    R := R + B(X.UseSystemFont) + IntToStr(X.BorderWidth);
    X := SlidePasForm.Status.Panels;
    Asked := '';
    X.Add.Text := 'Added';
    Wrong := True;
    try
      X.Add;
    except
      R := R + ' refused: ' + ExceptionMessage;
    end;
    Wrong := False;
    R := R + ' asked' + Asked + ' panels ' + IntToStr(X.Count);
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

const char* const cVbs = "Dim Changes, Asked, Wrong\r\n"
                         "Sub StatusPanelClass(Sender, PanelClass)\r\n"
                         "  If PanelClass Is TXStatusPanel Then Asked = Asked & \" \" & Sender.Name Else "
                         "Asked = Asked & \" other\"\r\n"
                         "  If Wrong Then Set PanelClass = TXPPanel\r\n"
                         "End Sub\r\n"
                         "Sub TrackChange(Sender)\r\n"
                         "  Changes = Changes + 1\r\n"
                         "End Sub\r\n"
                         "Sub ChoicesClick(Sender, Index)\r\n"
                         "  SlideVbsForm.Status.Panels.Items(0).Text = SlideVbsForm.Status.Panels.Items(0).Text & Index\r\n"
                         "End Sub\r\n"
                         "Function B(X)\r\n"
                         "  If X Then B = \"T\" Else B = \"F\"\r\n"
                         "End Function\r\n"
                         "Sub PaintedHint(Sender)\r\n"
                         "  Sender.Hint = \"hinted\"\r\n"
                         "End Sub\r\n"
                         "Sub HintedResize(Sender)\r\n"
                         "  Sender.Hint = \"resized \" & Sender.Width\r\n"
                         "End Sub\r\n"
                         "Sub PaintedDraw(StatusBar, Panel, Rect)\r\n"
                         "  If Panel.Text = \"paint\" Then\r\n"
                         "    StatusBar.Canvas.Brush.Color = clRed\r\n"
                         "  Else\r\n"
                         "    StatusBar.Canvas.Brush.Color = clLime\r\n"
                         "    SlideVbsForm.Caption = \"drawn \" & (Rect.Right - Rect.Left) & \"x\" & (Rect.Bottom - Rect.Top)\r\n"
                         "  End If\r\n"
                         "  StatusBar.Canvas.FillRect Rect\r\n"
                         "End Sub\r\n"
                         "Sub Main\r\n"
                         "  Changes = 0\r\n"
                         "  Set T = SlideVbsForm.Track\r\n"
                         "  T.Max = 5\r\n"
                         "  r = \"max \" & T.Position & \" \" & Changes\r\n"
                         "  T.Min = 7\r\n"
                         "  r = r & \" over \" & T.Position & \" \" & Changes\r\n"
                         "  T.Min = 0\r\n"
                         "  T.Orientation = trVertical\r\n"
                         "  r = r & \" turned \" & T.Width & \"x\" & T.Height\r\n"
                         "  T.SetTick 4\r\n"
                         "  T.SetTick 1\r\n"
                         "  T.DoChange\r\n"
                         "  T.SelEnd = 4\r\n"
                         "  r = r & \" changes \" & Changes & \" sel \" & T.SelStart & \"-\" & T.SelEnd\r\n"
                         "  Set S = SlideVbsForm.Strip\r\n"
                         "  r = r & \" tab \" & B(S.IsPointOnCaptionText(20, 10)) & B(S.IsPointOnCaptionText(4, 3)) & "
                         "B(S.IsPointOnCaptionText(150, 10))\r\n"
                         "  S.ShowTab = False\r\n"
                         "  r = r & \" plain \" & B(S.IsPointOnCaptionText(20, 10)) & B(S.IsPointOnCaptionText(4, 3)) & "
                         "B(S.IsPointOnCaptionText(150, 10))\r\n"
                         "  S.ShowTab = True\r\n"
                         "  r = r & \" cursor \" & S.Cursor & \" \" & S.HelpContext\r\n"
                         "  S.Cursor = crCross\r\n"
                         "  Set P = TXPPanel.Create(SlideVbsForm)\r\n"
                         "  P.Name = \"Made\"\r\n"
                         "  P.Caption = \"Made\"\r\n"
                         "  P.Left = 60\r\n"
                         "  P.Top = 128\r\n"
                         "  r = r & \" made \" & B(P.ShowTab) & B(P.DrawLines) & P.CaptionPos\r\n"
                         "  P.CaptionPos = cpLeft\r\n"
                         "  Set C = SlideVbsForm.Combo\r\n"
                         "  C.DropDownCount = 0\r\n"
                         "  C.Text = \"beta\"\r\n"
                         "  r = r & \" combo \" & C.DropDownCount & \" \" & C.ItemIndex\r\n"
                         "  C.Text = \"nope\"\r\n"
                         "  r = r & \" \" & C.ItemIndex & \" [\" & C.Text & \"]\"\r\n"
                         "  Set X = SlideVbsForm.Boxes\r\n"
                         "  X.BeginUpdate\r\n"
                         "  X.BeginUpdate\r\n"
                         "  X.Items.Add.Caption = \"One\"\r\n"
                         "  X.Items.Add.Caption = \"Two\"\r\n"
                         "  X.EndUpdate\r\n"
                         "  X.CBEnabled(-1) = True\r\n"
                         "  X.CBEnabled(1) = False\r\n"
                         "  r = r & \" boxes \" & X.Items.Count & B(X.CBEnabled(-1)) & B(X.CBEnabled(0)) & B(X.CBEnabled(1))\r\n"
                         "  X.EndUpdate\r\n"
                         "  Set X = SlideVbsForm.Status.Panels\r\n"
                         "  Set X.Items(1).InsideControl = SlideVbsForm.Counter\r\n"
                         "  r = r & \" inside \" & X.Items(1).InsideControl.Name\r\n"
                         "  SlideVbsForm.Counter.Free\r\n"
                         "  r = r & \" \" & B(X.Items(1).InsideControl Is Nothing)\r\n"
                         "  X.Items(0).Text = \"\"\r\n"
                         "  SlideVbsForm.Images1.Free\r\n"
                         "  r = r & \" images \" & B(SlideVbsForm.Pic.Images Is Nothing) & \" border \" & SlideVbsForm.Roll.BorderStyle\r\n"
                         "  SlideVbsForm.Roll.BorderStyle = bsSingle\r\n"
                         "  SetFrameButtonColors SlideVbsForm.Pic\r\n"
                         "  r = r & SlideVbsForm.Roll.BorderStyle & \" align \" & X.Items(2).Alignment\r\n"
                         "  X.Items(2).Alignment = taCenter\r\n"
                         "  SlideVbsForm.Simple.SimpleText = SlideVbsForm.Simple.SimpleText & \" only\"\r\n"
                         "  r = r & \" simple \" & B(SlideVbsForm.Simple.SimplePanel) & \" \" & SlideVbsForm.Simple.SimpleText\r\n"
                         "  Set X = SlideVbsForm.Painted.Panels\r\n"
                         "  r = r & \" style \" & X.Items(0).Style & X.Items(1).Style\r\n"
                         "  X.Items(1).Style = psOwnerDraw\r\n"
                         "  Set X = SlideVbsForm.Hinted\r\n"
                         "  r = r & \" hint \" & B(X.AutoHint) & B(X.UseSystemFont)\r\n"
                         "  X.Font.Size = 10\r\n"
                         "  r = r & B(X.UseSystemFont) & X.BorderWidth\r\n"
                         "  Set X = SlideVbsForm.Status.Panels\r\n"
                         "  Asked = \"\"\r\n"
                         "  X.Add.Text = \"Added\"\r\n"
                         "  Wrong = True\r\n"
                         "  On Error Resume Next\r\n"
                         "  X.Add\r\n"
                         "  If Err.Number <> 0 Then r = r & \" refused: \" & Err.Description\r\n"
                         "  On Error GoTo 0\r\n"
                         "  Wrong = False\r\n"
                         "  r = r & \" asked\" & Asked & \" panels \" & X.Count\r\n"
                         "  ShowInfo r, \"vbs\"\r\n"
                         "End Sub\r\n";

const char* const cJs = R"(var Changes = 0, Asked = '';

// JScript writes no var parameter back: the handler can only look at the class.
function StatusPanelClass(Sender, PanelClass) {
  Asked += PanelClass == TXStatusPanel ? ' ' + Sender.Name : ' other';
}

function TrackChange(Sender) {
  Changes++;
}

function ChoicesClick(Sender, Index) {
  SlideJsForm.Status.Panels.Items(0).Text = SlideJsForm.Status.Panels.Items(0).Text + Index;
}

function B(X) {
  return X ? 'T' : 'F';
}

function PaintedHint(Sender) {
  Sender.Hint = 'hinted';
}

function HintedResize(Sender) {
  Sender.Hint = 'resized ' + Sender.Width;
}

function PaintedDraw(StatusBar, Panel, Rect) {
  if (Panel.Text == 'paint')
    StatusBar.Canvas.Brush.Color = clRed;
  else {
    StatusBar.Canvas.Brush.Color = clLime;
    SlideJsForm.Caption = 'drawn ' + (Rect.Right - Rect.Left) + 'x' + (Rect.Bottom - Rect.Top);
  }
  StatusBar.Canvas.FillRect(Rect);
}

function Main() {
  var r = '';
  try {
    var T = SlideJsForm.Track;
    T.Max = 5;
    r = 'max ' + T.Position + ' ' + Changes;
    T.Min = 7;
    r += ' over ' + T.Position + ' ' + Changes;
    T.Min = 0;
    T.Orientation = trVertical;
    r += ' turned ' + T.Width + 'x' + T.Height;
    T.SetTick(4);
    T.SetTick(1);
    T.DoChange();
    T.SelEnd = 4;
    r += ' changes ' + Changes + ' sel ' + T.SelStart + '-' + T.SelEnd;
    var S = SlideJsForm.Strip;
    r += ' tab ' + B(S.IsPointOnCaptionText(20, 10)) + B(S.IsPointOnCaptionText(4, 3)) +
         B(S.IsPointOnCaptionText(150, 10));
    S.ShowTab = false;
    r += ' plain ' + B(S.IsPointOnCaptionText(20, 10)) + B(S.IsPointOnCaptionText(4, 3)) +
         B(S.IsPointOnCaptionText(150, 10));
    S.ShowTab = true;
    r += ' cursor ' + S.Cursor + ' ' + S.HelpContext;
    S.Cursor = crCross;
    var P = TXPPanel.Create(SlideJsForm);
    P.Name = 'Made';
    P.Caption = 'Made';
    P.Left = 60;
    P.Top = 128;
    r += ' made ' + B(P.ShowTab) + B(P.DrawLines) + P.CaptionPos;
    P.CaptionPos = cpLeft;
    var C = SlideJsForm.Combo;
    C.DropDownCount = 0;
    C.Text = 'beta';
    r += ' combo ' + C.DropDownCount + ' ' + C.ItemIndex;
    C.Text = 'nope';
    r += ' ' + C.ItemIndex + ' [' + C.Text + ']';
    var X = SlideJsForm.Boxes;
    X.BeginUpdate();
    X.BeginUpdate();
    X.Items.Add().Caption = 'One';
    X.Items.Add().Caption = 'Two';
    X.EndUpdate();
    // Script indexes are read calls here: the item's own Enabled writes.
    X.Items(1).Enabled = false;
    r += ' boxes ' + X.Items.Count + B(X.CBEnabled(-1)) + B(X.CBEnabled(0)) + B(X.CBEnabled(1));
    X.EndUpdate();
    X = SlideJsForm.Status.Panels;
    X.Items(1).InsideControl = SlideJsForm.Counter;
    r += ' inside ' + X.Items(1).InsideControl.Name;
    SlideJsForm.Counter.Free();
    r += ' ' + B(X.Items(1).InsideControl == null);
    X.Items(0).Text = '';
    SlideJsForm.Images1.Free();
    r += ' images ' + B(SlideJsForm.Pic.Images == null) + ' border ' + SlideJsForm.Roll.BorderStyle;
    SlideJsForm.Roll.BorderStyle = bsSingle;
    SetFrameButtonColors(SlideJsForm.Pic);
    r += SlideJsForm.Roll.BorderStyle + ' align ' + X.Items(2).Alignment;
    X.Items(2).Alignment = taCenter;
    SlideJsForm.Simple.SimpleText = SlideJsForm.Simple.SimpleText + ' only';
    r += ' simple ' + B(SlideJsForm.Simple.SimplePanel) + ' ' + SlideJsForm.Simple.SimpleText;
    X = SlideJsForm.Painted.Panels;
    r += ' style ' + X.Items(0).Style + X.Items(1).Style;
    X.Items(1).Style = psOwnerDraw;
    X = SlideJsForm.Hinted;
    r += ' hint ' + B(X.AutoHint) + B(X.UseSystemFont);
    X.Font.Size = 10;
    r += B(X.UseSystemFont) + X.BorderWidth;
    X = SlideJsForm.Status.Panels;
    X.Add().Text = 'Added';
    r += ' asked' + Asked + ' panels ' + X.Count;
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

} // namespace

// Position 8 falls to the lowered Max 5 with one OnChange; Min 7 above Max leaves it at 5
// without another; the 150 x 45 bar turns into 45 x 150; DoChange tells OnChange once more.
// The tab's hit polygon holds (20, 10) but not the corner (4, 3) outside its slanted side;
// without the tab the plain caption rectangle holds both; (150, 10) lies beside the caption
// either way. A panel the script makes has its tab, no lines and its caption on top. The
// list-style combo box takes "beta" as item 1 and refuses "nope" with an empty text. The
// status bars' owner-drawn panels are painted by the script's OnDrawPanel; a font set on a
// bar turns its UseSystemFont off.
TEST(HostScriptSliderPanel, AScriptOfEachLanguageDrivesTheTrackBarPanelAndComboOfItsForm) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script slider panel"_qs, u"Slide"_qs, cPas, cVbs, cJs, FormOf);
    const std::string common = "max 5 1 over 5 1 turned 45x150 changes 2 sel 2-4 tab TFF plain TTF cursor -21 12 made TF0 combo 1 1 -1 [] "
                             "boxes 2FTF inside Counter T images T border 01 align 1 simple T One text only style 10 hint TTF2";
    // The bar's OnCreatePanelClass sees TXStatusPanel for each panel a script adds; the class
    // a DelphiScript or VBScript handler gives back in its place is refused with the panel.
    const std::string refused = "OnCreatePanelClass of Status gave TXPPanel, not a TXStatusPanel class";
    const std::map<QString, std::string> tails{
        {u"SlidePas"_qs, " refused: Exception\r\n" + refused + " asked Status Status panels 4"},
        {u"SlideVbs"_qs, " refused: " + refused + " asked Status Status panels 4"},
        {u"SlideJs"_qs, " asked Status panels 4"}};
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, common + tails.at(module));
        ASSERT_TRUE(form);
        auto* track = form->findChild<TXPTrackBar*>(u"Track"_qs);
        auto* strip = form->findChild<TXPPanel*>(u"Strip"_qs);
        auto* made = form->findChild<TXPPanel*>(u"Made"_qs);
        ASSERT_TRUE(track && strip && made);
        EXPECT_EQ(track->Ticks(), (std::vector<int>{1, 4}));
        EXPECT_EQ(track->size(), QSize(45, 150));
        EXPECT_EQ(made->parentWidget(), form);
        EXPECT_EQ(made->CaptionPos(), cpLeft);
        EXPECT_EQ(strip->cursor().shape(), Qt::CrossCursor);
        // The four grey lines run beside the tab to three pixels before the right edge.
        const QImage face = strip->grab().toImage();
        for (int y : {5, 7, 9, 11})
            EXPECT_EQ(face.pixelColor(strip->width() - 4, y), QColor(0xA0, 0xA0, 0xA0)) << y;
        EXPECT_EQ(face.pixelColor(strip->width() - 4, 6), QColor(Qt::yellow)) << "the form file's face colour";
        // Three buttons over 100 pixels: 34, 33 and 33 wide. A press on the first released
        // on the third reports the third; a release beside every button reports nothing; a
        // double click on the second reports it twice.
        auto* choices = form->findChild<TXPMultiButton*>(u"Choices"_qs);
        auto* status = form->findChild<TXStatusBar*>(u"Status"_qs);
        ASSERT_TRUE(choices && status);
        EXPECT_EQ(choices->GetButtonRect(0), QRect(0, 0, 34, 25));
        EXPECT_EQ(choices->GetButtonRect(1), QRect(34, 0, 33, 25));
        EXPECT_EQ(choices->GetButtonRect(2), QRect(67, 0, 33, 25));
        QTest::mousePress(choices, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(choices, Qt::LeftButton, {}, QPoint(90, 10));
        QTest::mousePress(choices, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(choices, Qt::LeftButton, {}, QPoint(140, 10));
        // As the window system hands a widget a double click: press, release, double
        // click (in place of the second press), release.
        QTest::mouseClick(choices, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseDClick(choices, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseRelease(choices, Qt::LeftButton, {}, QPoint(50, 10));
        EXPECT_EQ(status->Panels(0)->Text().toStdString(), "211") << run.Boxes.Take().join(u'\n').toStdString();
        // The flat frame scheme the script gave the image button.
        auto* pic = form->findChild<TXPButtonEx*>(u"Pic"_qs);
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->FrameColor, DarkenColor(clBtnFace, 30));
        EXPECT_EQ(pic->HotColor, LightenColor(LightenColor(clBtnFace, 10), 10));
        // The panel the script emptied left its control's host in place, empty.
        ASSERT_TRUE(status->Panels(1)->Host());
        EXPECT_EQ(status->Panels(1)->InsideControl(), nullptr);
        EXPECT_EQ(status->Panels(2)->Alignment(), taCenter);
        EXPECT_EQ(status->Panels(2)->Bevel(), pbRaised);
        // The panel made while OnCreatePanelClass kept its class; the refused one was not made.
        ASSERT_EQ(status->PanelCount(), 4);
        EXPECT_EQ(status->Panels(3)->Text().toStdString(), "Added");
        auto* simple = form->findChild<TXStatusBar*>(u"Simple"_qs);
        ASSERT_TRUE(simple);
        EXPECT_FALSE(simple->SizeGrip());
        EXPECT_TRUE(status->SizeGrip());
        auto* roll = form->findChild<TXPScrollBox*>(u"Roll"_qs);
        ASSERT_TRUE(roll);
        EXPECT_EQ(roll->grab().toImage().pixelColor(roll->width() / 2, roll->height() / 2), QColor(Qt::cyan));
        // Both panels of the painted bar are the script's: the form file's owner-drawn one red,
        // the one the script turned owner-drawn green, each filled inside its bevel only.
        auto* painted = form->findChild<TXStatusBar*>(u"Painted"_qs);
        ASSERT_TRUE(painted);
        const QImage bar = painted->grab().toImage();
        for (int i : {0, 1}) {
            const QRect r = painted->PanelDrawRect(i);
            const QColor fill = i == 0 ? QColor(Qt::red) : QColor(Qt::green);
            EXPECT_EQ(bar.pixelColor(r.topLeft()), fill) << i;
            EXPECT_EQ(bar.pixelColor(r.bottomRight()), fill) << i;
            EXPECT_NE(bar.pixelColor(r.topLeft() - QPoint(1, 1)), fill) << i;
            EXPECT_NE(bar.pixelColor(r.bottomRight() + QPoint(1, 1)), fill) << i;
        }
        // Entering the strip shows its hint's long part on the hint bar; the painted bar's
        // OnHint runs instead of showing it. A resize of the hint bar runs its OnResize.
        auto* hinted = form->findChild<TXStatusBar*>(u"Hinted"_qs);
        ASSERT_TRUE(hinted);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), strip->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(strip, &enter);
        EXPECT_EQ(hinted->SimpleText().toStdString(), "The tool strip");
        EXPECT_EQ(painted->toolTip().toStdString(), "hinted");
        EXPECT_EQ(painted->Panels(0)->Text().toStdString(), "paint");
        hinted->resize(110, 18);
        EXPECT_EQ(hinted->toolTip().toStdString(), "resized 110");
        const QRect last = painted->PanelDrawRect(1);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("drawn %1x%2").arg(last.width()).arg(last.height()));
        SaveScreenshot(*form, u"script-form-slider-panel-"_qs + module.mid(5).toLower());
    }
}

namespace {

const char* const cPointerForm = R"(object PointerForm: TPointerForm
  Width = 320
  Height = 200
  Caption = 'Pointer'
  object Names: TXPListBox
    Left = 8
    Top = 8
    Width = 120
    Height = 80
    Items.Strings = (
      'one'
      'two')
    OnDblClick = Seen
    OnMouseDown = Pressed
  end
  object Go: TXPButton
    Left = 140
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Go'
    Hint = 'Go on'
    OnMouseEnter = Seen
    OnMouseLeave = Seen
    OnDblClick = Seen
  end
  object Slide: TXPTrackBar
    Left = 140
    Top = 40
    Width = 150
    Height = 45
    OnKeyPress = Typed
  end
  object EditA: TXPEdit
    Left = 8
    Top = 130
    Width = 60
    Height = 21
    TabOrder = 2
  end
  object EditB: TXPEdit
    Left = 80
    Top = 130
    Width = 60
    Height = 21
    TabOrder = 0
  end
  object EditC: TXPEdit
    Left = 150
    Top = 130
    Width = 60
    Height = 21
    TabOrder = 1
  end
  object Tip: TXPLabel
    Left = 8
    Top = 100
    Caption = 'tip'
    Hint = 'The tip'
    ShowHint = True
    OnMouseEnter = Seen
  end
end
)";

const char* const cPointerUnit = R"(var Log;

procedure Seen(Sender);
begin
  Log := Log + ' ' + Sender.Name;
  PointerForm.Caption := Log;
end;

procedure Pressed(Sender, Button, Shift, X, Y);
begin
  Log := Log + ' down ' + IntToStr(X) + ',' + IntToStr(Y);
  PointerForm.Caption := Log;
end;

procedure Typed(Sender, var Key);
begin
  Log := Log + ' key ' + Key;
  if Key = 'x' then Key := #0;
  PointerForm.Caption := Log;
end;

procedure Main;
begin
  Log := 'log';
  ShowInfo('ready', 'pointer');
end;
)";

} // namespace

// Every control of a script form has OnDblClick, OnMouseEnter, OnMouseLeave and OnKeyPress, as
// form files name them: a double click on a list's rows (its viewport) and on a button, the
// mouse entering and leaving a button, a key typed on a track bar (a handler may swallow it).
// A label, which fires its own enter, fires it once; the list's press reaches OnMouseDown at
// the list's own coordinates. A hint shows only where ShowHint (or the container's, through
// ParentShowHint) says so, and Tab goes through the controls by their TabOrder.
TEST(HostScriptSliderPanel, EveryControlTakesDoubleClicksTheMouseEnteringAndLeavingAndKeysTyped) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"script pointer events"_qs, u"Pointer"_qs, QString::fromUtf8(cPointerForm),
                       QString::fromUtf8(cPointerUnit));
    QWidget* form = run.ShownForm(u"Pointer"_qs, "ready");
    ASSERT_TRUE(form);
    auto* names = form->findChild<QAbstractScrollArea*>(u"Names"_qs);
    auto* go = form->findChild<QWidget*>(u"Go"_qs);
    auto* slide = form->findChild<QWidget*>(u"Slide"_qs);
    auto* tip = form->findChild<QWidget*>(u"Tip"_qs);
    ASSERT_TRUE(names && go && slide && tip);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseDClick(go, Qt::LeftButton, {}, QPoint(10, 5));
    for (QWidget* w : {go, tip}) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
    // Only the label that asks for it shows its hint; the button's stays back, as its form
    // shows none.
    for (QWidget* w : {go, tip}) {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(),
                  w == tip ? "The tip" : "")
            << w->objectName().toStdString();
        QToolTip::hideText();
    }
    // Tab goes through the edits by their TabOrder, not the order the form file made them.
    auto* a = form->findChild<QWidget*>(u"EditA"_qs);
    auto* b = form->findChild<QWidget*>(u"EditB"_qs);
    auto* c = form->findChild<QWidget*>(u"EditC"_qs);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->nextInFocusChain(), c);
    EXPECT_EQ(c->nextInFocusChain(), a);
    QTest::keyClick(slide, Qt::Key_A);
    QTest::keyClick(slide, Qt::Key_X);
    const QPoint at = names->viewport()->mapTo(names, QPoint(10, 5));
    EXPECT_EQ(form->windowTitle().toStdString(),
              QStringLiteral("log down %1,%2 Names Go Go Go Tip key a key x").arg(at.x()).arg(at.y()).toStdString());
    form->close();
}

namespace {

const char* const cLaidOutForm = R"(object LaidForm: TLaidForm
  Width = 300
  Height = 200
  Caption = 'Laid'
  object Head: TXPPanel
    Left = 0
    Top = 0
    Width = 100
    Height = 30
    Align = alTop
  end
  object Foot: TXStatusBar
    Left = 0
    Top = 150
    Width = 100
    Height = 20
    Align = alBottom
  end
  object Side: TXPPanel
    Left = 0
    Top = 40
    Width = 50
    Height = 40
    Align = alLeft
  end
  object Body: TXPPanel
    Left = 60
    Top = 40
    Width = 40
    Height = 40
    Align = alClient
    object Corner: TXPButton
      Left = 100
      Top = 60
      Width = 60
      Height = 25
      Anchors = [akRight, akBottom]
    end
    object Wide: TXPEdit
      Left = 10
      Top = 10
      Width = 100
      Height = 21
      Anchors = [akLeft, akTop, akRight]
    end
  end
end
)";

const char* const cLaidOutUnit = R"(procedure Main;
begin
  ShowInfo(IntToStr(LaidForm.Head.Align) + ' ' + IntToStr(LaidForm.Body.Align), 'laid');
end;
)";

} // namespace

// The aligned controls of a form fill its client area from its edges (top, bottom, left,
// then the rest), and follow it when the form is resized; a control anchored to the right
// and bottom keeps its distances to them, one anchored left and right stretches.
TEST(HostScriptSliderPanel, AlignedControlsFillTheFormAndAnchoredOnesFollowItsEdges) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"script align"_qs, u"Laid"_qs, QString::fromUtf8(cLaidOutForm),
                       QString::fromUtf8(cLaidOutUnit));
    QWidget* form = run.ShownForm(u"Laid"_qs, "1 5");
    ASSERT_TRUE(form);
    const auto at = [&](const char* name) {
        QWidget* w = form->findChild<QWidget*>(QLatin1String(name));
        return w ? w->geometry() : QRect();
    };
    const QSize client = form->size();
    EXPECT_EQ(at("Head"), QRect(0, 0, client.width(), 30));
    EXPECT_EQ(at("Foot"), QRect(0, client.height() - 20, client.width(), 20));
    EXPECT_EQ(at("Side"), QRect(0, 30, 50, client.height() - 50));
    EXPECT_EQ(at("Body"), QRect(50, 30, client.width() - 50, client.height() - 50));
    const QRect corner = at("Corner"), wide = at("Wide");
    form->resize(client + QSize(100, 60));
    EXPECT_EQ(at("Foot"), QRect(0, client.height() + 40, client.width() + 100, 20));
    EXPECT_EQ(at("Body"), QRect(50, 30, client.width() + 50, client.height() + 10));
    EXPECT_EQ(at("Corner"), corner.translated(100, 60));
    EXPECT_EQ(at("Wide"), wide.adjusted(0, 0, 100, 0));
    SaveScreenshot(*form, u"script-form-aligned"_qs);
    form->close();
}

namespace {

const char* const cOptionsVbs =
    "Function B(X)\r\n"
    "  If X Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Sub Main\r\n"
    "  Set M = Client.GetOptionsManager\r\n"
    "  Set W = M.GetOptionsWriter(\"SampledOptionsVbs\")\r\n"
    "  W.WriteBoolean \"S\", \"On\", True\r\n"
    "  W.WriteDouble \"S\", \"Ratio\", 2.5\r\n"
    "  W.WriteInteger \"S\", \"Count\", 7\r\n"
    "  W.WriteString \"S\", \"Word\", \"yes\"\r\n"
    "  W.WriteString \"S\", \"Caps\", \"TRUE\"\r\n"
    "  Set Rd = M.GetOptionsReader(\"SampledOptionsVbs\", \"\")\r\n"
    "  r = B(Rd.ReadBoolean(\"S\", \"On\", False)) & B(Rd.ReadBoolean(\"S\", \"Word\", True)) & "
    "B(Rd.ReadBoolean(\"S\", \"Caps\", False)) & \" \" & Rd.ReadDouble(\"S\", \"Ratio\", 0) & \" \" & "
    "Rd.ReadInteger(\"S\", \"Count\", 0) & \" \" & B(Rd.ValueExists(\"S\", \"Word\")) & B(Rd.ValueExists(\"S\", \"None\")) & "
    "B(Rd.SectionExists(\"S\")) & B(M.OptionsExist(\"SampledOptionsVbs\", \"\")) & "
    "B(M.OptionsExist(\"SampledNoneVbs\", \"#Software\\Sampled\"))\r\n"
    "  r = r & \" [\" & Replace(Rd.ReadSection(\"S\"), vbCrLf, \",\") & \"]\"\r\n"
    "  W.EraseSection \"S\"\r\n"
    "  Set Rd = M.GetOptionsReader(\"SampledOptionsVbs\", \"\")\r\n"
    "  r = r & \" \" & B(Rd.SectionExists(\"S\"))\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cOptionsJs = R"(function B(X) {
  return X ? 'T' : 'F';
}

function Main() {
  var r = '';
  try {
    var M = Client().GetOptionsManager();
    var W = M.GetOptionsWriter('SampledOptionsJs');
    W.WriteBoolean('S', 'On', true);
    W.WriteDouble('S', 'Ratio', 2.5);
    W.WriteInteger('S', 'Count', 7);
    W.WriteString('S', 'Word', 'yes');
    W.WriteString('S', 'Caps', 'TRUE');
    var R = M.GetOptionsReader('SampledOptionsJs', '');
    r = B(R.ReadBoolean('S', 'On', false)) + B(R.ReadBoolean('S', 'Word', true)) +
        B(R.ReadBoolean('S', 'Caps', false)) + ' ' + R.ReadDouble('S', 'Ratio', 0) + ' ' +
        R.ReadInteger('S', 'Count', 0) + ' ' + B(R.ValueExists('S', 'Word')) + B(R.ValueExists('S', 'None')) +
        B(R.SectionExists('S')) + B(M.OptionsExist('SampledOptionsJs', '')) +
        B(M.OptionsExist('SampledNoneJs', '#Software\\Sampled'));
    r += ' [' + R.ReadSection('S').split('\r\n').join(',') + ']';
    W.EraseSection('S');
    R = M.GetOptionsReader('SampledOptionsJs', '');
    r += ' ' + B(R.SectionExists('S'));
    // A group with no settings yet reads its older ini file: hexadecimal numbers, a section
    // without keys counts as missing, and the file counts as options.
    var O = M.GetOptionsReader('SampledNoneJs', OLD_INI);
    r += ' ini ' + O.ReadInteger('A', 'Hex', 1) + ',' + O.ReadInteger('A', 'Dollar', 1) + ',' + O.ReadString('A', 'S', '?') +
         ',' + O.ReadDouble('A', 'F', 0) + ',' + B(O.ReadBoolean('A', 'Y', false)) + B(O.SectionExists('Empty')) +
         B(O.SectionExists('A')) + B(M.OptionsExist('SampledNoneJs', OLD_INI));
    // A double read from a value stored as text fails rather than reading as the default.
    W.WriteString('T', 'D', 'text');
    try {
      R.ReadDouble('T', 'D', 1.5);
      r += ' double read';
    } catch (e) {
      r += ' double ' + B(e.message.indexOf('0x8000FFFF') >= 0);
    }
    W.EraseSection('T');
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

} // namespace

// A VBScript and a JScript of a script project reach the host's options through Client:
// a Boolean written reads back; "yes" gives the default and "TRUE" reads as true; the
// double, the integer and the section's key names come back; a group with a "#" location
// and no settings has no options (no file of that name); an erased section is gone. A group
// without settings reads its older ini file, and a double stored as text fails to read.
TEST(HostScriptSliderPanel, AVBScriptAndAJScriptReadAndWriteTheHostsOptions) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("script options"));
    const QString vbs = Write(dir + QStringLiteral("/OptVbs.vbs"), QString::fromUtf8(cOptionsVbs));
    const QString ini = Write(dir + QStringLiteral("/old.ini"),
                              u"[A]\r\nHex=0x10\r\nDollar=$11\r\nS=str\r\nF=2.5\r\nY=yes\r\n[Empty]\r\n"_qs);
    const QString js = Write(dir + QStringLiteral("/OptJs.js"),
                             QString::fromUtf8(cOptionsJs).replace(u"OLD_INI"_qs, u'\'' + ini + u'\''));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Options.prjscr"), {vbs, js});
    for (const char* module : {"OptVbs", "OptJs"}) {
        SCOPED_TRACE(module);
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(QLatin1String(module)));
        const QStringList shown = boxes.Take();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        const std::string ini = module == std::string("OptJs") ? " ini 16,17,str,2.5,FFTT double T" : "";
        EXPECT_EQ(shown[0].toStdString(), "TTT 2.5 7 TFTTF [On,Ratio,Count,Word,Caps,] F" + ini);
    }
}

namespace {

QString CheckSetFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 360
  Height = 160
  Caption = '%1'
  object Set1: TXPCheckBoxesControl
    Left = 8
    Top = 8
    Width = 320
    Height = 60
    CheckBoxes = <
      item
        Caption = 'One'
        Checked = True
      end
      item
        Caption = 'Two'
        Enabled = False
        OnClick = BoxClick
      end
      item
        Caption = 'Three'
        Visible = False
      end
      item
        Caption = 'Four'
      end>
  end
  object Empty1: TXPButton
    Left = 8
    Top = 80
    Width = 75
    Height = 25
    Caption = 'Empty'
    OnClick = EmptyClick
  end
end
)")
        .arg(AModule);
}

const char* const cCheckSetPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure BoxClick(Sender);
begin
  ShowInfo('clicked ' + Sender.Caption, 'pas');
end;

procedure Main;
var S, R, M;
begin
  S := SetPasForm.Set1;
  R := IntToStr(S.CheckBoxes.Count) + B(S.CheckBoxes.Items[0].Checked) + B(S.CheckBoxes.Items[1].Enabled) +
       B(S.CheckBoxes.Items[2].Visible) + IntToStr(S.CheckBoxes.Items[3].Index);
  M := S.CheckBoxes.Items[3];
  M.Index := 0;
  R := R + ' moved ' + S.CheckBoxes.Items[0].Caption + IntToStr(M.Index) + M.Caption;
  M.Index := 9;
  R := R + IntToStr(M.Index) + ' ';
  M.Index := 0;
  S.CheckBoxes.Items[2].Enabled := True;
  S.CheckBoxes.Items[3].Assign(S.CheckBoxes.Items[1]);
  R := R + S.CheckBoxes.Items[3].Caption + B(S.CheckBoxes.Items[3].Checked);
  S.CheckBoxes.Items[3].Caption := 'Three';
  S.CheckBoxes.Items[3].Visible := False;
  ShowInfo(R, 'pas');
end;

procedure EmptyClick(Sender);
begin
  SetPasForm.Set1.CheckBoxes.Clear;
  ShowInfo('count ' + IntToStr(SetPasForm.Set1.CheckBoxes.Count), 'pas');
end;
)";

const char* const cCheckSetVbs =
    "Function B(x)\r\n  If x Then B = \"T\" Else B = \"F\"\r\nEnd Function\r\n"
    "Sub BoxClick(Sender)\r\n  ShowInfo \"clicked \" & Sender.Caption, \"vbs\"\r\nEnd Sub\r\n"
    "Sub Main\r\n"
    "  Set S = SetVbsForm.Set1\r\n"
    "  r = S.CheckBoxes.Count & B(S.CheckBoxes.Items(0).Checked) & B(S.CheckBoxes.Items(1).Enabled) & "
    "B(S.CheckBoxes.Items(2).Visible) & S.CheckBoxes.Items(3).Index\r\n"
    "  Set M = S.CheckBoxes.Items(3)\r\n"
    "  M.Index = 0\r\n"
    "  r = r & \" moved \" & S.CheckBoxes.Items(0).Caption & M.Index & M.Caption\r\n"
    "  M.Index = 9\r\n"
    "  r = r & M.Index & \" \"\r\n"
    "  M.Index = 0\r\n"
    "  S.CheckBoxes.Items(2).Enabled = True\r\n"
    "  S.CheckBoxes.Items(3).Assign S.CheckBoxes.Items(1)\r\n"
    "  r = r & S.CheckBoxes.Items(3).Caption & B(S.CheckBoxes.Items(3).Checked)\r\n"
    "  S.CheckBoxes.Items(3).Caption = \"Three\"\r\n"
    "  S.CheckBoxes.Items(3).Visible = False\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n"
    "Sub EmptyClick(Sender)\r\n"
    "  SetVbsForm.Set1.CheckBoxes.Clear\r\n"
    "  ShowInfo \"count \" & SetVbsForm.Set1.CheckBoxes.Count, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cCheckSetJs = R"(function B(x) { return x ? 'T' : 'F'; }
function BoxClick(Sender) { ShowInfo('clicked ' + Sender.Caption, 'js'); }
function Main() {
  var S = SetJsForm.Set1;
  var r = '' + S.CheckBoxes.Count + B(S.CheckBoxes.Items(0).Checked) + B(S.CheckBoxes.Items(1).Enabled) +
          B(S.CheckBoxes.Items(2).Visible) + S.CheckBoxes.Items(3).Index;
  var M = S.CheckBoxes.Items(3);
  M.Index = 0;
  r += ' moved ' + S.CheckBoxes.Items(0).Caption + M.Index + M.Caption;
  M.Index = 9;
  r += M.Index + ' ';
  M.Index = 0;
  S.CheckBoxes.Items(2).Enabled = true;
  S.CheckBoxes.Items(3).Assign(S.CheckBoxes.Items(1));
  r += S.CheckBoxes.Items(3).Caption + B(S.CheckBoxes.Items(3).Checked);
  S.CheckBoxes.Items(3).Caption = 'Three';
  S.CheckBoxes.Items(3).Visible = false;
  ShowInfo(r, 'js');
}
function EmptyClick(Sender) {
  SetJsForm.Set1.CheckBoxes.Clear();
  ShowInfo('count ' + SetJsForm.Set1.CheckBoxes.Count, 'js');
}
)";

} // namespace

// The items of a script form's check-box set, as its form file and a script of each
// language give them: a hidden item takes no column, an item's click runs the handler the
// form file names (the check box as Sender), an item moved by its Index stays the same
// object (clamped to the last place), Assign copies the caption and the check, and Clear
// empties the set.
TEST(HostScriptSliderPanel, ACheckBoxSetsItemsHideClickMoveAndClearInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script check set"_qs, u"Set"_qs, cCheckSetPas, cCheckSetVbs, cCheckSetJs, CheckSetFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, "4TFF3 moved Four0Four3 OneT");
        ASSERT_TRUE(form);
        auto* set = form->findChild<TXPCheckBoxesControl*>(u"Set1"_qs);
        ASSERT_TRUE(set && set->Count() == 4);
        // Four, One, Two stand side by side in equal columns; Three (hidden) takes none.
        std::vector<TXPCheckBox*> shown;
        for (int i = 0; i < set->Count(); ++i)
            if (set->Items(i)->CheckBox()->isVisible()) shown.push_back(set->Items(i)->CheckBox());
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0]->text().toStdString(), "Four");
        EXPECT_EQ(shown[0]->x(), 0);
        EXPECT_EQ(shown[1]->x() - shown[0]->x(), shown[2]->x() - shown[1]->x());
        EXPECT_EQ(shown[2]->text().toStdString(), "Two");
        QTest::mouseClick(shown[2], Qt::LeftButton, {}, QPoint(6, shown[2]->height() / 2));
        EXPECT_EQ(run.Boxes.Take().join(u'\n').toStdString(), "clicked Two");
        EXPECT_TRUE(set->Checked(2));
        auto* empty = form->findChild<QAbstractButton*>(u"Empty1"_qs);
        ASSERT_TRUE(empty);
        QTest::mouseClick(empty, Qt::LeftButton);
        EXPECT_EQ(run.Boxes.Take().join(u'\n').toStdString(), "count 0");
        EXPECT_TRUE(set->findChildren<TXPCheckBox*>().isEmpty());
    }
}

namespace {

QString TrackKeysFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 300
  Height = 120
  Caption = '%1'
  object Bar: TXPTrackBar
    Left = 8
    Top = 8
    Width = 150
    Height = 45
    Max = 20
    Position = 10
    PageSize = 4
    LineSize = 1
    PositionToolTip = ptTop
    OnKeyDown = BarKeyDown
    OnKeyUp = BarKeyUp
  end
end
)")
        .arg(AModule);
}

const char* const cTrackKeysPas = R"(procedure BarKeyDown(Sender; var Key; Shift);
begin
  Sender.Owner.Caption := Sender.Owner.Caption + ' d' + IntToStr(Key);
end;

procedure BarKeyUp(Sender; var Key; Shift);
begin
  Sender.Owner.Caption := Sender.Owner.Caption + ' u' + IntToStr(Key);
end;

procedure Main;
begin
  ShowInfo(IntToStr(KeysPasForm.Bar.Position), 'pas');
end;
)";

const char* const cTrackKeysVbs =
    "Sub BarKeyDown(Sender, Key, Shift)\r\n  Sender.Owner.Caption = Sender.Owner.Caption & \" d\" & Key\r\nEnd Sub\r\n"
    "Sub BarKeyUp(Sender, Key, Shift)\r\n  Sender.Owner.Caption = Sender.Owner.Caption & \" u\" & Key\r\nEnd Sub\r\n"
    "Sub Main\r\n  ShowInfo KeysVbsForm.Bar.Position, \"vbs\"\r\nEnd Sub\r\n";

const char* const cTrackKeysJs = R"(function BarKeyDown(Sender, Key, Shift) { Sender.Owner.Caption = Sender.Owner.Caption + ' d' + Key; }
function BarKeyUp(Sender, Key, Shift) { Sender.Owner.Caption = Sender.Owner.Caption + ' u' + Key; }
function Main() { ShowInfo('' + KeysJsForm.Bar.Position, 'js'); }
)";

} // namespace

// A script form's track bar as a user moves it: Page Down, Up, End and Home step it by
// PageSize, LineSize and to its ends, and the script's OnKeyDown never hears them (the bar
// takes them) while OnKeyUp does; another key reaches both. The wheel steps by LineSize,
// with Shift by PageSize; a press on the channel right of the thumb pages towards it at once;
// dragging the thumb shows the position in its tip.
TEST(HostScriptSliderPanel, ATrackBarTakesItsKeysWheelAndChannelPressesInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script track keys"_qs, u"Keys"_qs, cTrackKeysPas, cTrackKeysVbs, cTrackKeysJs,
                          TrackKeysFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, "10");
        ASSERT_TRUE(form);
        auto* bar = form->findChild<TXPTrackBar*>(u"Bar"_qs);
        ASSERT_TRUE(bar);
        form->setWindowTitle(QString());
        std::vector<int> seen;
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_Right}) {
            QTest::keyClick(bar, key);
            seen.push_back(bar->Position());
        }
        EXPECT_EQ(seen, (std::vector<int>{14, 13, 20, 0, 1}));
        QTest::keyClick(bar, Qt::Key_A);
        // Virtual key codes: Next 34, Up 38, End 35, Home 36, Right 39, A 65.
        EXPECT_EQ(form->windowTitle().toStdString(), " u34 u38 u35 u36 u39 d65 u65");
        const QPointF at(bar->ThumbRect().center());
        QWheelEvent down(at, bar->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &down);
        EXPECT_EQ(bar->Position(), 2);
        QWheelEvent shiftUp(at, bar->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::ShiftModifier,
                            Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &shiftUp);
        EXPECT_EQ(bar->Position(), 0);
        const QPoint channel(bar->ChannelRect().right() - 2, bar->ChannelRect().center().y());
        QTest::mousePress(bar, Qt::LeftButton, {}, channel);
        EXPECT_EQ(bar->Position(), 4);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, channel);
        EXPECT_EQ(bar->Position(), 4);
        // Dragging the thumb to the channel's end takes the bar to Max, the tip telling the
        // position.
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->ThumbRect().center());
        const QPointF end(bar->ChannelRect().right() + 10, bar->ChannelRect().center().y());
        QMouseEvent drag(QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
        EXPECT_EQ(bar->Position(), 20);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdString(), "20");
        QTest::mouseRelease(bar, Qt::LeftButton, {}, end.toPoint());
        EXPECT_EQ(bar->Position(), 20);
    }
}

namespace {

const char* const cStandForm = R"(object StandForm: TStandForm
  Width = 320
  Height = 200
  Caption = 'Stand'
  object Box: TPanel
    Left = 10
    Top = 10
    Width = 140
    Height = 100
    object Go: TButton
      Left = 8
      Top = 8
      Width = 60
      Height = 24
      Caption = 'Go'
    end
  end
  object Other: TPanel
    Left = 160
    Top = 10
    Width = 140
    Height = 100
  end
  object Warm: TLabel
    Left = 10
    Top = 130
    Width = 120
    Height = 30
    Caption = 'WWWWWW'
    Font.Color = clRed
  end
end
)";

const char* const cStandUnit = R"(procedure Main;
var S;
begin
  S := StandForm.Go.Parent.Name;
  StandForm.Go.Parent := StandForm.Other;
  S := S + ' ' + StandForm.Go.Parent.Name + ' ' + IntToStr(StandForm.Go.Left);
  try StandForm.Go.Parent := nil; except S := S + ' | ' + ExceptionMessage; end;
  try StandForm.Other.Parent := StandForm.Go; except S := S + ' | ' + ExceptionMessage; end;
  StandForm.Warm.Font.Color := clBlue;
  S := S + ' | ' + IntToStr(StandForm.Warm.Font.Color);
  ShowInfo(S, 'stand');
end;
)";

} // namespace

// A control's Parent is the holder it stands on; set, the control moves onto another holder
// with its place, and a holder that would stand on itself or on nothing is refused. A
// control's font colour is the colour its text is painted in.
TEST(HostScriptSliderPanel, AControlMovesToAnotherParentAndPaintsItsTextInItsFontsColour) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"script parent"_qs, u"Stand"_qs, QString::fromUtf8(cStandForm),
                       QString::fromUtf8(cStandUnit));
    QWidget* form = run.ShownForm(
        u"Stand"_qs,
        "Box Other 8 | Exception\r\nParent: a control of a script form stays on the form; hide it with "
        "Visible := False | Exception\r\nParent: a control cannot stand on itself or on one of its own | 16711680");
    ASSERT_TRUE(form);
    QWidget* go = form->findChild<QWidget*>(u"Go"_qs);
    QWidget* other = form->findChild<QWidget*>(u"Other"_qs);
    QWidget* warm = form->findChild<QWidget*>(u"Warm"_qs);
    ASSERT_TRUE(go && other && warm);
    EXPECT_EQ(go->parentWidget(), other);
    EXPECT_TRUE(go->isVisible());
    EXPECT_EQ(go->pos(), QPoint(8, 8));
    const QImage text = warm->grab().toImage();
    EXPECT_GT(testing_support::PixelsNear(text, QColor(0, 0, 255)), 10) << "the text is painted blue";
    EXPECT_EQ(testing_support::PixelsNear(text, QColor(255, 0, 0)), 0) << "no red is left";
    SaveScreenshot(*form, u"script-form-parent-and-font-colour"_qs);
    form->close();
}
