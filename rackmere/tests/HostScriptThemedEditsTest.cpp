// The themed edits, spin edits and scroll bar of a script form in the host's client: what the
// form file sets on them is read back by the unit's script, which then edits, steps and
// scrolls them through their published properties and calls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/containers/XPStriped.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/edits/XPExtCombo.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

// The script form of that caption, read by the run.
QWidget* FormOf(const QString& ACaption) {
    QWidget* form = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle() == ACaption) form = window;
    return form;
}

// A picture of the form for a person to look at.
void Picture(const QString& ACaption, const QString& AName) {
    QWidget* form = FormOf(ACaption);
    ASSERT_TRUE(form) << ACaption.toStdString();
    SaveScreenshot(*form, AName);
}

const char* const cForm = R"(object EditsForm: TEditsForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Edits'
  object E: TXPEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    MaxLength = 6
    AutoSelect = False
    BorderStyle = bsNone
    CharCase = ecUpperCase
    NumberType = ntUnsignedInt
    NumberRadix = rdxHexadecimal
    NumberPrecision = 2
  end
  object N: TXPEdit
    Left = 140
    Top = 8
    Width = 120
    Height = 21
    Text = 'FF'
    NumberType = ntUnsignedInt
    NumberRadix = rdxHexadecimal
  end
  object P: TXPEdit
    Left = 8
    Top = 36
    Width = 120
    Height = 21
    PasswordChar = '*'
    HotTrack = True
  end
  object S: TXPSpinEdit
    Left = 8
    Top = 64
    Width = 120
    Height = 21
    MinValue = 5
    MaxValue = 10
    Increment = 2
    EditorEnabled = False
    Transparent = True
  end
  object W: TXPWideSpinEdit
    Left = 8
    Top = 92
    Width = 120
    Height = 21
    MinValue = -5000000000
    MaxValue = 5000000000
    Increment = 3000000000
  end
  object B: TXPButtonEdit
    Left = 8
    Top = 120
    Width = 120
    Height = 21
    ShowButton = False
  end
  object SB: TXPScrollBar
    Left = 200
    Top = 8
    Width = 17
    Height = 200
    Kind = sbVertical
    Min = 10
    Max = 100
    PageSize = 10
    SmallChange = 3
    LargeChange = 20
    OnScroll = EditsFormSBScroll
  end
end
)";

const char* const cUnit = R"(procedure EditsFormSBScroll(Sender, ScrollCode, var ScrollPos);
begin
  if ScrollCode = scLineDown then ScrollPos := ScrollPos + 1;
end;

procedure Main;
var R, K;
begin
  try
  R := 'edit ' + IntToStr(EditsForm.E.MaxLength) + ' ' + BoolToStr(EditsForm.E.AutoSelect, True) + ' ' +
       IntToStr(EditsForm.E.BorderStyle) + ' ' + IntToStr(EditsForm.E.CharCase) + ' ' +
       IntToStr(EditsForm.E.NumberType) + ' ' + IntToStr(EditsForm.E.NumberRadix) + ' ' +
       IntToStr(EditsForm.E.NumberPrecision);
  EditsForm.E.NumberValue := 255;
  R := R + ' ff ' + EditsForm.E.Text;
  EditsForm.E.Text := '1234567';
  R := R + ' whole ' + EditsForm.E.Text + ' ' + BoolToStr(EditsForm.E.CanUndo, True);
  EditsForm.E.SelStart := 1;
  EditsForm.E.SelLength := 2;
  R := R + ' sel ' + EditsForm.E.SelText;
  EditsForm.E.SelText := 'az';
  R := R + ' typed ' + EditsForm.E.Text + ' ' + BoolToStr(EditsForm.E.CanUndo, True);
  EditsForm.E.Undo;
  R := R + ' undone ' + EditsForm.E.Text;
  EditsForm.E.MaxLength := 3;
  R := R + ' limit ' + IntToStr(EditsForm.E.MaxLength) + ' ' + EditsForm.E.Text;
  R := R + ' read ' + EditsForm.N.Text + ' ' + FloatToStr(EditsForm.N.NumberValue);
  R := R + #10 + 'password ' + EditsForm.P.PasswordChar + ' ' + BoolToStr(EditsForm.P.HotTrack, True);
  EditsForm.P.PasswordChar := '';
  R := R + ' [' + EditsForm.P.PasswordChar + ']';
  R := R + #10 + 'spin ' + IntToStr(EditsForm.S.Value) + ' ' + IntToStr(EditsForm.S.MinValue) + ' ' +
       IntToStr(EditsForm.S.Increment) + ' ' + BoolToStr(EditsForm.S.EditorEnabled, True) + ' ' +
       BoolToStr(EditsForm.S.Button.Visible, True);
  EditsForm.S.InternalIncrementValue;
  R := R + ' up ' + IntToStr(EditsForm.S.Value);
  EditsForm.S.Button.UpClick;
  EditsForm.S.Button.UpClick;
  EditsForm.S.Button.UpClick;
  R := R + ' top ' + IntToStr(EditsForm.S.Value);
  EditsForm.S.Transparent := False;
  R := R + ' shown ' + BoolToStr(EditsForm.S.Button.Visible, True);
  EditsForm.S.EditorEnabled := True;
  R := R + ' chars ' + BoolToStr(EditsForm.S.IsValidChar('.'), True) + BoolToStr(EditsForm.S.IsValidChar('7'), True) +
       BoolToStr(EditsForm.S.IsValidChar('a'), True);
  EditsForm.W.InternalIncrementValue;
  EditsForm.W.InternalIncrementValue;
  R := R + #10 + 'wide ' + IntToStr(EditsForm.W.Value) + ' ' + IntToStr(EditsForm.W.MinValue);
  R := R + #10 + 'button ' + BoolToStr(EditsForm.B.ShowButton, True) + ' ' + BoolToStr(EditsForm.B.Button.Visible, True);
  EditsForm.B.ShowButton := True;
  R := R + ' ' + BoolToStr(EditsForm.B.Button.Visible, True);
  R := R + #10 + 'bar ' + IntToStr(EditsForm.SB.Kind) + ' ' + IntToStr(EditsForm.SB.Min) + ' ' +
       IntToStr(EditsForm.SB.PageSize) + ' ' + IntToStr(EditsForm.SB.SmallChange) + ' ' +
       IntToStr(EditsForm.SB.LargeChange) + ' ' + IntToStr(EditsForm.SB.Position);
  EditsForm.SB.Position := 500;
  R := R + ' end ' + IntToStr(EditsForm.SB.Position);
  try
    EditsForm.SB.SmallChange := 0;
  except
    R := R + ' refused';
  end;
  EditsForm.SB.Position := 40;
  EditsForm.SB.Scroll(scLineDown);
  R := R + ' line ' + IntToStr(EditsForm.SB.Position);
  EditsForm.SB.Scroll(scPageUp);
  R := R + ' page ' + IntToStr(EditsForm.SB.Position);
  // With the position chosen: OnScroll moves it on, the bar takes what it can.
  K := 60;
  EditsForm.SB.Scroll(scLineDown, K);
  R := R + ' chosen ' + IntToStr(K) + ' ' + IntToStr(EditsForm.SB.Position);
  K := 500;
  EditsForm.SB.Scroll(scTrack, K);
  R := R + ' ' + IntToStr(K);
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'edits');
end;
)";

} // namespace

// The form file's settings reach the controls and come back to the script; the number edit
// shows its value in hexadecimal within its length, a transparent spin edit keeps its
// buttons hidden until it is made opaque, stepping stops at the limit, and a scroll bar's
// position stops at its largest one; its OnScroll handler may change where a scroll code
// takes it.
TEST(HostScriptThemedEdits, AFormSetsTheEditsAndAScriptEditsStepsAndScrollsThem) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed edits"_qs, u"Edits"_qs, QString::fromUtf8(cForm), QString::fromUtf8(cUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    const QStringList lines = shown[0].split(u'\n');
    ASSERT_EQ(lines.size(), 6) << shown[0].toStdString();
    // The hexadecimal edit keeps digits only, in capitals; its limit of six cuts what is
    // inserted, never a text set whole or the text a new limit finds. Setting the text
    // clears the undo and typing arms it again. A text read before the number settings
    // stays as the form file has it.
    EXPECT_EQ(lines[0].toStdString(), "edit 6 False 0 1 1 3 2 ff FF whole 1234567 False sel 23 typed 1A4567 "
                                      "True undone 1234567 limit 3 1234567 "
                                      "read FF 255");
    EXPECT_EQ(lines[1].toStdString(), "password * True []");
    // The text "0" reads as 0 until stepped: 0 + 2 is brought up to 5, then 7, 9 and the
    // limit 10.
    EXPECT_EQ(lines[2].toStdString(), "spin 0 5 2 False False up 5 top 10 shown True chars TrueTrueFalse");
    // 3000000000, past the 32-bit range, then the limit.
    EXPECT_EQ(lines[3].toStdString(), "wide 5000000000 -5000000000");
    EXPECT_EQ(lines[4].toStdString(), "button False False True");
    // Max 100 and PageSize 10 end the positions at 91; a step of 0 is refused.
    EXPECT_EQ(lines[5].toStdString(), "bar 1 10 10 3 20 10 end 91 refused line 44 page 24 chosen 61 61 91");
    Picture(u"Edits"_qs, u"script-form-themed-edits"_qs);
}

namespace {

const char* const cSettingsForm = R"(object SetForm: TSetForm
  Left = 0
  Top = 0
  Width = 600
  Height = 400
  Caption = 'Settings'
  object L: TXPListBox
    Left = 8
    Top = 8
    Width = 150
    Height = 100
    Sorted = True
    MultiSelect = True
    ExtendedSelect = False
    UseCheckBoxes = True
    AllowGrayed = True
    Columns = 2
    ItemHeight = 20
    ScrollBars = pssVertical
    Style = lbOwnerDrawFixed
    BorderStyle = bsNone
    AutoCompleteDelay = 900
    SmoothDraw = True
    OnClickCheck = SetFormLClickCheck
    Items.Strings = (
      'beta'
      'alpha')
  end
  object SP: TXPSpeedButton
    Left = 170
    Top = 8
    Width = 80
    Height = 23
    GroupIndex = 3
    AllowAllUp = True
    Down = True
    Flat = True
    Kind = xskFading
    Layout = blGlyphTop
    Margin = 2
    Spacing = 6
    Style = xssDropDown
    NumGlyphs = 2
  end
  object SQ: TXPSpeedButton
    Left = 260
    Top = 8
    Width = 24
    Height = 24
    Style = xssDropDown
    Transparent = False
  end
  object T: TWinXPTabControl
    Left = 170
    Top = 40
    Width = 200
    Height = 100
    TabPosition = tpBottom
    PassFocusOnChange = True
  end
  object C: TXPCheckBoxesControl
    Left = 8
    Top = 150
    Width = 200
    Height = 60
    EqualColumns = False
    HorizontalGap = 12
    VerticalGap = 3
    Alignment = taLeftJustify
  end
  object U: TXPURLLabel
    Left = 8
    Top = 220
    Width = 200
    Height = 20
    Alignment = taCenter
    Layout = tlBottom
    WordWrap = True
    OpenInInternetExplorer = True
  end
  object FN: TXPFileNameEdit
    Left = 220
    Top = 150
    Width = 200
    Height = 21
    Filter = 'Text|*.txt'
    Title = 'Pick'
    FilterIndex = 2
    DefaultExt = 'txt'
    UseSaveDialog = True
    AcceptFiles = True
    OnButtonClick = SetFormFNButtonClick
  end
  object H: TXPHistoryEdit
    Left = 220
    Top = 180
    Width = 200
    Height = 21
    DropDownCount = 4
    MaxLength = 9
    AddToHistoryOnExit = False
    AutoComplete = False
    AutoDropWidth = False
    ShowButton2 = True
    AutoCompleteDelay = 750
    Items.Strings = (
      'one'
      'two')
  end
  object PG: TWinXPPageControl
    Left = 300
    Top = 220
    Width = 200
    Height = 120
    ActivePage = Sheet2
    Images = Pictures
    OnChange = SetFormPGChange
    object Sheet1: TWinXPTabSheet
      Caption = 'First'
    end
    object Sheet2: TWinXPTabSheet
      Caption = 'Second'
    end
  end
  object SB: TXPSplitButton
    Left = 8
    Top = 260
    Width = 100
    Height = 25
    Caption = 'Split'
    PopupControl = C
    AutoAddCloseButton = False
    OnAfterHidePopup = SetFormSBAfterHidePopup
  end
  object Pictures: TXPImageList
  end
  object SPL: TXPSplitter
    Left = 430
    Top = 8
    Width = 5
    Height = 100
    DrawNotch = True
    UseDefaultColor = False
  end
end
)";

const char* const cSettingsUnit = R"(var Events;

function B(V); begin if V then Result := 'T' else Result := 'F'; end;

procedure SetFormLClickCheck(Sender); begin Events := Events + ' check'; end;
procedure SetFormPGChange(Sender); begin Events := Events + ' page'; end;
procedure SetFormSBAfterHidePopup(Sender); begin Events := Events + ' hidden'; end;
procedure SetFormFNButtonClick(Sender); begin Events := Events + ' browse ' + Sender.Name; end;

procedure Main;
var R;
begin
  Events := '';
  try
  R := 'list ' + SetForm.L.Items.Strings[0] + ' ' + B(SetForm.L.Sorted) + B(SetForm.L.MultiSelect) +
       B(SetForm.L.ExtendedSelect) + B(SetForm.L.UseCheckBoxes) + B(SetForm.L.AllowGrayed) + B(SetForm.L.SmoothDraw) + ' ' +
       IntToStr(SetForm.L.Columns) + ' ' + IntToStr(SetForm.L.ItemHeight) + ' ' + IntToStr(SetForm.L.ScrollBars) + ' ' +
       IntToStr(SetForm.L.Style) + ' ' + IntToStr(SetForm.L.BorderStyle) + ' ' + IntToStr(SetForm.L.AutoCompleteDelay);
  R := R + #10 + 'speed ' + IntToStr(SetForm.SP.GroupIndex) + ' ' + B(SetForm.SP.AllowAllUp) + B(SetForm.SP.Down) +
       B(SetForm.SP.Flat) + ' ' + IntToStr(SetForm.SP.Kind) + ' ' + IntToStr(SetForm.SP.Layout) + ' ' +
       IntToStr(SetForm.SP.Margin) + ' ' + IntToStr(SetForm.SP.Spacing) + ' ' + IntToStr(SetForm.SP.Style) + ' ' +
       IntToStr(SetForm.SP.NumGlyphs);
  R := R + ' sized ' + IntToStr(SetForm.SQ.Width) + ' ' + B(SetForm.SQ.Transparent) + B(SetForm.SP.Transparent);
  SetForm.SQ.Style := xssButton;
  SetForm.SQ.Style := xssDropDown;
  R := R + ' ' + IntToStr(SetForm.SQ.Width);
  SetForm.SP.Down := False;
  R := R + ' up ' + B(SetForm.SP.Down);
  R := R + #10 + 'tabs ' + IntToStr(SetForm.T.TabPosition) + ' ' + B(SetForm.T.PassFocusOnChange);
  R := R + #10 + 'checks ' + B(SetForm.C.EqualColumns) + ' ' + IntToStr(SetForm.C.HorizontalGap) + ' ' +
       IntToStr(SetForm.C.VerticalGap) + ' ' + IntToStr(SetForm.C.Alignment);
  SetForm.U.Caption := 'A longer link caption';
  SetForm.U.AutoSize := False;
  SetForm.U.Width := 20;
  R := R + #10 + 'auto ' + B(SetForm.U.AutoSize) + ' ' + IntToStr(SetForm.U.Width);
  SetForm.U.AutoSize := True;
  R := R + ' ' + B(SetForm.U.Width > 20);
  R := R + #10 + 'url ' + IntToStr(SetForm.U.Alignment) + ' ' + IntToStr(SetForm.U.Layout) + ' ' + B(SetForm.U.WordWrap) +
       B(SetForm.U.OpenInInternetExplorer);
  R := R + #10 + 'file ' + SetForm.FN.Filter + ' ' + SetForm.FN.Title + ' ' + SetForm.FN.DefaultExt + ' ' +
       IntToStr(SetForm.FN.FilterIndex) + ' ' +
       B(SetForm.FN.UseSaveDialog) + B(SetForm.FN.AcceptFiles);
  R := R + #10 + 'history ' + IntToStr(SetForm.H.Items.Count) + ' ' + IntToStr(SetForm.H.DropDownCount) + ' ' +
       IntToStr(SetForm.H.MaxLength) + ' ' + B(SetForm.H.AddToHistoryOnExit) + ' ' + B(SetForm.H.AutoComplete) +
       B(SetForm.H.AutoDropWidth) + B(SetForm.H.ShowButton2) + ' ' + IntToStr(SetForm.H.AutoCompleteDelay) + ' ' +
       IntToStr(SetForm.H.Style);
  R := R + #10 + 'splitter ' + B(SetForm.SPL.DrawNotch) + B(SetForm.SPL.Transparent) + B(SetForm.SPL.UseDefaultColor);
  R := R + #10 + 'pages ' + SetForm.PG.ActivePage.Caption + ' ' + SetForm.PG.Images.Name;
  SetForm.PG.ActivePage := SetForm.Sheet1;
  R := R + ' ' + IntToStr(SetForm.PG.ActivePageIndex) + ' popup ' + SetForm.SB.PopupControl.Name + ' ' +
       B(SetForm.SB.AutoAddCloseButton);
  try
    SetForm.PG.ActivePage := SetForm.C;
  except
    R := R + ' wrong kind refused';
  end;
  try
    SetForm.SP.NumGlyphs := 5;
  except
    R := R + ' glyphs refused';
  end;
  SetForm.L.Checked[0] := True;
  SetForm.SB.AfterHidePopup;
  SetForm.FN.ButtonClick;
  R := R + #10 + 'events' + Events;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'settings');
end;
)";

} // namespace

// What the form file stores on the list box, speed button, tab and page controls, check-box
// set, labels, extended edits, split button and splitter reaches each control and reads back
// in the script, the page control's active page and the split button's pop-up by name; a
// value outside its range or a component of the wrong kind is refused.
TEST(HostScriptThemedEdits, AFormFilesSettingsOfTheListsButtonsTabsAndLabelsReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed settings"_qs, u"Set"_qs, QString::fromUtf8(cSettingsForm),
                       QString::fromUtf8(cSettingsUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "list alpha TTFTTT 2 20 2 1 0 900\n"
                                      "speed 3 TTT 1 2 2 6 1 2 sized 24 FT 37 up F\n"
                                      "tabs 1 T\n"
                                      "checks F 12 3 0\n"
                                      "auto F 20 T\n"
                                      "url 2 2 TT\n"
                                      "file Text|*.txt Pick txt 2 TT\n"
                                      "history 2 4 9 F FFT 750 0\n"
                                      "splitter TTF\n"
                                      "pages Second Pictures 0 popup C F wrong kind refused glyphs refused\n"
                                      "events page check hidden browse FN");
    Picture(u"Settings"_qs, u"script-form-themed-settings"_qs);
}

// A form file holds the image combo box, the icon with its image data and the smooth label;
// icon data that is no icon is refused with its reason and the icon keeps its image.
TEST(HostScriptThemedEdits, AFormHoldsTheImageComboBoxTheIconAndTheSmoothLabel) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    // A 2 x 2 icon of 32-bit pixels, half-transparent red.
    const QString formText = QStringLiteral(R"(object PiecesForm: TPiecesForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = 'Pieces'
  object C: TXPImageComboBox
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    GapInside = 5
    GapOutside = 1
    ImageIndexes.Strings = (
      '2'
      '0')
    Options = [icbDrawImageInEditor, icbUseDefaultIndexes, icbNoGapForMissingImage]
    OnGetImageIndex = PiecesCGetImageIndex
  end
  object I: TXPIcon
    Left = 8
    Top = 40
    Data = {
      00000100010002020000010020004000000016000000280000000200000004000000010020000000000000
      000000000000000000000000000000000000000000FF800000FF800000FF800000FF800000000000000000}
  end
  object S: TXPSmoothLabel
    Left = 8
    Top = 60
    Width = 100
    Height = 16
    Caption = 'Smooth'
    EndEllipsis = True
  end
end
)");
    const QString unitText = QStringLiteral(R"(procedure PiecesCGetImageIndex(Sender, AnIndex, var ImageIndex);
begin
  if AnIndex = 1 then ImageIndex := 7;
end;

procedure Main;
var R;
begin
  R := 'combo ' + IntToStr(PiecesForm.C.GapInside) + ' ' + IntToStr(PiecesForm.C.GapOutside) + ' ' +
       PiecesForm.C.ImageIndexes.Strings[0] + ' ' + IntToStr(PiecesForm.C.Options);
  try
    PiecesForm.C.Options := 32;
  except
    R := R + ' bad options refused';
  end;
  R := R + ' icon ' + IntToStr(PiecesForm.I.ImageWidth) + ' ' + IntToStr(PiecesForm.I.Width) + ' ' +
       IntToStr(Length(PiecesForm.I.Data));
  try
    PiecesForm.I.Data := 'abc';
  except
    if Pos('Icon data of 3 bytes is too short', ExceptionMessage) > 0 then R := R + ' refused';
  end;
  R := R + ' kept ' + IntToStr(Length(PiecesForm.I.Data));
  R := R + ' label ' + PiecesForm.S.Caption + ' ' + BoolToStr(PiecesForm.S.EndEllipsis, True);
  ShowInfo(R, 'pieces');
end;
)");
    TFormScriptRun run(u"form pieces"_qs, u"Pieces"_qs, formText, unitText);
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(),
              "combo 5 1 2 26 bad options refused icon 2 2 86 refused kept 86 label Smooth True");
    // The image an item shows: its ImageIndexes line, the item's own index past them, and
    // what the script's OnGetImageIndex makes of it.
    QWidget* form = FormOf(u"Pieces"_qs);
    ASSERT_TRUE(form);
    auto* combo = form->findChild<TXPCustomImageComboBox*>(u"C"_qs);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->Options(), (TXPImageComboBoxOptions{icbDrawImageInEditor, icbUseDefaultIndexes,
                                                          icbNoGapForMissingImage}));
    EXPECT_EQ(combo->GetImageIndex(0), 2);
    EXPECT_EQ(combo->GetImageIndex(1), 7) << "the script's handler changes the second item's image";
    EXPECT_EQ(combo->GetImageIndex(2), 2);
}

namespace {

// The colour the form shows at a point of one of its controls.
QColor ShownAt(QWidget& AForm, const char* AName, QPoint AAt) {
    QWidget* control = AForm.findChild<QWidget*>(QString::fromLatin1(AName));
    if (!control) return QColor();
    const QPoint at = control->mapTo(&AForm, AAt);
    return AForm.grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

} // namespace

// The combo boxes' order, row height and transparency, the hot links' glyph and disabled
// look and the speed button's glyph strip, as a form file sets them: a sorted combo box lists
// its items in the order its two switches give, also items a script adds; the glyphs come
// from the form file's bitmap data, a script replaces them, and data that hold no bitmap are
// refused with the glyph kept.
TEST(HostScriptThemedEdits, AFormFilesComboOrderGlyphsAndLinkLooksReachTheControls) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString formText = QStringLiteral(R"(object OrderForm: TOrderForm
  Left = 0
  Top = 0
  Width = 360
  Height = 200
  Caption = 'Order'
  object H: TXPHistoryEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Sorted = True
    CaseSensitive = False
    ItemHeight = 20
    Transparent = True
    Items.Strings = (
      'x10'
      'X2'
      'b'
      'a')
  end
  object CB: TXPComboBox
    Left = 180
    Top = 8
    Width = 150
    Height = 21
    Items.Strings = (
      'b'
      'B'
      'a10'
      'a9')
    AlphaNumericSorting = False
    Sorted = True
  end
  object OD: TXPComboBox
    Left = 180
    Top = 100
    Width = 150
    Height = 21
    Style = csOwnerDrawFixed
    ItemHeight = 20
    Items.Strings = (
      'one'
      'two')
  end
  object HL: TXPHotLink
    Left = 8
    Top = 50
    Width = 150
    Height = 16
    Caption = 'Glyph link'
    SmoothDraw = True
    SunkenDisabled = False
    Glyph.Data = {
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF}
  end
  object FB: TXPButton
    Left = 200
    Top = 50
    Width = 60
    Height = 20
    Caption = 'Flat'
    HotBitmap.Data = {
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF}
  end
  object HD: TXPHotLink
    Left = 8
    Top = 74
    Width = 150
    Height = 16
    Caption = 'Sunken when disabled'
    Enabled = False
  end
  object SG: TXPSpeedButton
    Left = 180
    Top = 50
    Width = 60
    Height = 24
    Caption = 'Go'
    Glyph.Data = {
      B6010000424DB60100000000000036000000280000001000000008000000010018000000000080010000130B00
      00130B00000000000000000000FF00FFFF0000FF0000FF0000FF0000FF0000FF0000FF000000A00000A00000A0
      0000A00000A00000A00000A00000A000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF000000A00000A0
      0000A00000A00000A00000A00000A00000A000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF000000A0
      0000A00000A00000A00000A00000A00000A00000A000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      0000A00000A00000A00000A00000A00000A00000A00000A000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF000000A00000A00000A00000A00000A00000A00000A00000A000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF000000A00000A00000A00000A00000A00000A00000A00000A000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF000000A00000A00000A00000A00000A00000A00000A00000A000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF000000A00000A00000A00000A00000A00000A00000A00000A000}
  end
end
)");
    const QString unitText = QStringLiteral(R"(
function B(V); begin if V then Result := 'T' else Result := 'F'; end;

function Listed(Items);
var I;
begin
  Result := '';
  for I := 0 to Items.Count - 1 do Result := Result + ' ' + Items.Strings[I];
end;

procedure Main;
var R, G, D;
begin
  try
  D := OrderForm.SG.Glyph.Data;
  R := 'history' + Listed(OrderForm.H.Items) + ' ' + B(OrderForm.H.Sorted) + B(OrderForm.H.CaseSensitive) +
       B(OrderForm.H.AlphaNumericSorting) + B(OrderForm.H.Transparent) + ' ' + IntToStr(OrderForm.H.ItemHeight);
  R := R + #10 + 'combo' + Listed(OrderForm.CB.Items) + ' ' + B(OrderForm.CB.CaseSensitive) + B(OrderForm.CB.Transparent);
  OrderForm.CB.Items.Add('A');
  R := R + ' |' + Listed(OrderForm.CB.Items);
  OrderForm.CB.CaseSensitive := False;
  R := R + ' |' + Listed(OrderForm.CB.Items);
  OrderForm.CB.AlphaNumericSorting := True;
  R := R + ' |' + Listed(OrderForm.CB.Items);
  OrderForm.CB.Sorted := False;
  OrderForm.CB.Items.Add('0');
  R := R + ' |' + Listed(OrderForm.CB.Items);
  R := R + #10 + 'link ' + IntToStr(OrderForm.HL.Glyph.Width) + ' ' + IntToStr(OrderForm.HL.GetTextLeftOffset) + ' ' +
       B(OrderForm.HL.SmoothDraw) + B(OrderForm.HL.SunkenDisabled) + B(OrderForm.HD.SmoothDraw) + B(OrderForm.HD.SunkenDisabled) +
       ' ' + IntToStr(OrderForm.HD.GetTextLeftOffset) + ' ' + IntToStr(OrderForm.HL.HotFontStyle);
  OrderForm.HL.HotFontStyle := 3;
  R := R + ' ' + IntToStr(OrderForm.HL.HotFontStyle);
  R := R + #10 + 'speed ' + IntToStr(OrderForm.SG.Glyph.Width) + 'x' + IntToStr(OrderForm.SG.Glyph.Height) + ' ' +
       IntToStr(OrderForm.SG.NumGlyphs) + ' ' + IntToStr(Length(OrderForm.SG.Glyph.Data));
  G := TBitmap.Create;
  G.Width := 48;
  G.Height := 16;
  OrderForm.SG.Glyph := G;
  R := R + ' ' + IntToStr(OrderForm.SG.Glyph.Width) + ' ' + IntToStr(OrderForm.SG.NumGlyphs);
  OrderForm.SG.Glyph.Height := 12;
  R := R + ' ' + IntToStr(OrderForm.SG.Glyph.Height) + ' ' + IntToStr(OrderForm.SG.NumGlyphs);
  try
    OrderForm.SG.Glyph.Data := 'abcdefgh';
  except
    R := R + ' refused';
  end;
  R := R + ' kept ' + IntToStr(OrderForm.SG.Glyph.Width);
  // The stored picture read back in: the form file's two blue and green cells again.
  OrderForm.SG.Glyph.Data := D;
  R := R + ' back ' + IntToStr(OrderForm.SG.Glyph.Width) + ' ' + IntToStr(OrderForm.SG.NumGlyphs);
  R := R + #10 + 'flat ' + IntToStr(OrderForm.FB.HotBitmap.Width) + ' ' + IntToStr(OrderForm.FB.Bitmap.Width);
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'order');
end;
)");
    TFormScriptRun run(u"combo order and glyphs"_qs, u"Order"_qs, formText, unitText);
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(),
              // The runtime's text order: letters without case, numbers by value, ties as given.
              "history a b x10 X2 TFTT 20\n"
              "combo a10 a9 b B TF | A a10 a9 b B | A a10 a9 b B | A a9 a10 b B | A a9 a10 b B 0\n"
              "link 8 11 TFFT 0 0 3\n"
              "speed 16x8 2 442 48 3 12 4 refused kept 48 back 16 2\n"
              "flat 8 0");

    QWidget* form = FormOf(u"Order"_qs);
    ASSERT_TRUE(form);
    // The transparent history edit shows the form through its field; the opaque combo box
    // does not. The hot link's red glyph stands left of its caption.
    EXPECT_NE(ShownAt(*form, "H", QPoint(4, 10)), QColor(Qt::white));
    EXPECT_EQ(ShownAt(*form, "H", QPoint(4, 10)), ShownAt(*form, "HL", QPoint(140, 2)));
    EXPECT_EQ(ShownAt(*form, "HL", QPoint(4, 4)), QColor(Qt::red));
    EXPECT_NE(ShownAt(*form, "HL", QPoint(0, 7)), QColor(Qt::magenta))
        << "the glyph's key colour is left out";
    // The owner-drawn combo box drops down rows of its item height.
    auto* drawn = form->findChild<QComboBox*>(u"OD"_qs);
    ASSERT_TRUE(drawn);
    drawn->showPopup();
    QAbstractItemView* rows = nullptr;
    for (auto* view : drawn->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model()->rowCount() == 2) rows = view;
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->visualRect(rows->model()->index(0, 0)).height(), 20);
    drawn->hidePopup();
    Picture(u"Order"_qs, u"script-form-combo-order-and-glyphs"_qs);
}

// What a form file sets on the graphic instruments' backgrounds and margins reaches them and
// reads back as their bits; a script changes both, a margin below 1 is refused and the plain
// background, which has no content, has no margin. An owner-drawn combo box's rows are
// painted by the script's OnDrawItem on the combo box's canvas, the selected row (odSelected
// in its state) in its own colour, a pixel set and read on the row itself; an owner-drawn
// list box's rows are painted by the same handler.
TEST(HostScriptThemedEdits, AFormFilesInstrumentBackgroundsAndScriptDrawnComboRowsReachTheControls) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString formText = QStringLiteral(R"(object DrawnForm: TDrawnForm
  Left = 0
  Top = 0
  Width = 360
  Height = 220
  Caption = 'Drawn'
  object P: TInstrumentProgressBar
    Left = 8
    Top = 8
    Width = 30
    Height = 120
    BackgroundOptions = [iboDrawBorder]
    Margin = 5
  end
  object G: TInstrumentGauge
    Left = 50
    Top = 8
    Width = 100
    Height = 100
  end
  object BG: TInstrumentBackground
    Left = 50
    Top = 120
    Width = 60
    Height = 40
    BackgroundOptions = []
  end
  object OD: TXPComboBox
    Left = 180
    Top = 8
    Width = 150
    Height = 21
    Style = csOwnerDrawFixed
    ItemHeight = 20
    OnDrawItem = DrawnFormODDrawItem
    Items.Strings = (
      'red'
      'green'
      'blue')
  end
  object ODL: TXPListBox
    Left = 180
    Top = 40
    Width = 150
    Height = 70
    Style = lbOwnerDrawFixed
    ItemHeight = 20
    OnDrawItem = DrawnFormODDrawItem
    Items.Strings = (
      'red'
      'green'
      'blue')
  end
end
)");
    const QString unitText = QStringLiteral(R"(
procedure DrawnFormODDrawItem(Control, Index, Rect, State);
begin
  if InSet(odSelected, State) then
    Control.Canvas.Brush.Color := clYellow
  else if Index = 0 then
    Control.Canvas.Brush.Color := clRed
  else if Index = 1 then
    Control.Canvas.Brush.Color := clLime
  else
    Control.Canvas.Brush.Color := clBlue;
  Control.Canvas.FillRect(Rect);
  Control.Canvas.TextOut(Rect.Left + 4, Rect.Top + 3, Control.Items.Strings[Index]);
  if Index = 2 then
  begin
    Control.Canvas.Pixels[Rect.Right - 5, Rect.Top + 10] := clBlack;
    DrawnForm.Caption := 'pixel ' + IntToStr(Control.Canvas.Pixels[Rect.Right - 5, Rect.Top + 10]) + ' ' +
      IntToStr(Control.Canvas.Pixels[Rect.Right - 5, Rect.Top + 11]);
  end;
end;

procedure Main;
var R;
begin
  try
  R := 'bar ' + IntToStr(DrawnForm.P.BackgroundOptions) + ' ' + IntToStr(DrawnForm.P.Margin) +
       ' gauge ' + IntToStr(DrawnForm.G.BackgroundOptions) + ' ' + IntToStr(DrawnForm.G.Margin) +
       ' plain ' + IntToStr(DrawnForm.BG.BackgroundOptions);
  DrawnForm.P.BackgroundOptions := [iboDrawBackground, iboNoise];
  DrawnForm.P.Margin := 1;
  R := R + ' set ' + IntToStr(DrawnForm.P.BackgroundOptions) + ' ' + IntToStr(DrawnForm.P.Margin);
  try
    DrawnForm.P.Margin := 0;
  except
    R := R + ' refused';
  end;
  try
    DrawnForm.P.BackgroundOptions := 8;
  except
    R := R + ' refused';
  end;
  try
    R := R + ' ' + IntToStr(DrawnForm.BG.Margin);
  except
    R := R + ' no margin';
  end;
  R := R + ' kept ' + IntToStr(DrawnForm.P.BackgroundOptions) + ' ' + IntToStr(DrawnForm.P.Margin);
  DrawnForm.OD.ItemIndex := 1;
  DrawnForm.ODL.ItemIndex := 1;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'drawn');
end;
)");
    TFormScriptRun run(u"backgrounds and drawn rows"_qs, u"Drawn"_qs, formText, unitText);
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(),
              "bar 2 5 gauge 7 2 plain 0 set 5 1 refused refused no margin kept 5 1");

    QWidget* form = FormOf(u"Drawn"_qs);
    ASSERT_TRUE(form);
    auto* combo = form->findChild<QComboBox*>(u"OD"_qs);
    ASSERT_TRUE(combo);
    combo->showPopup();
    QAbstractItemView* rows = nullptr;
    for (auto* view : combo->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model()->rowCount() == 3) rows = view;
    ASSERT_TRUE(rows);
    // Each row is what the handler filled: red, the selected one yellow, blue; its text in
    // the row's left part leaves the right end plain. The pixel the handler set is in the
    // last row, and reading the row's pixels gives what the handler drew there; the combo
    // box's own canvas is left alone.
    const QImage list = rows->viewport()->grab().toImage();
    EXPECT_EQ(form->windowTitle().toStdString(), "pixel 0 16711680");
    EXPECT_FALSE(combo->findChild<QWidget*>(u"ScriptCanvasLayer"_qs));
    const auto at = [&](int row, int fromTop) {
        const QRect r = rows->visualRect(rows->model()->index(row, 0));
        EXPECT_EQ(r.height(), 20);
        return list.pixelColor(r.right() - 4, r.top() + fromTop);
    };
    for (int edge : {1, 18}) {
        EXPECT_EQ(at(0, edge), QColor(Qt::red));
        EXPECT_EQ(at(1, edge), QColor(Qt::yellow));
        EXPECT_EQ(at(2, edge), QColor(Qt::blue));
    }
    EXPECT_EQ(at(2, 10), QColor(Qt::black));
    SaveScreenshot(*rows, u"script-form-combo-drawn-rows"_qs);
    combo->hidePopup();
    SaveScreenshot(*form, u"script-form-instrument-backgrounds"_qs);

    // The owner-drawn list box's rows come from the same handler.
    auto* listBox = form->findChild<QAbstractItemView*>(u"ODL"_qs);
    ASSERT_TRUE(listBox);
    const QImage listRows = listBox->viewport()->grab().toImage();
    const auto listAt = [&](int row) {
        const QRect r = listBox->visualRect(listBox->model()->index(row, 0));
        return listRows.pixelColor(r.right() - 4, r.top() + 1);
    };
    EXPECT_EQ(listAt(0), QColor(Qt::red));
    EXPECT_EQ(listAt(1), QColor(Qt::yellow)) << "the current row is drawn selected";
    EXPECT_EQ(listAt(2), QColor(Qt::blue));
}

// A form file's pop-up menu, with a separator, a checked, a disabled and a nested item, is
// the speed button's drop-down menu by name (named before the menu is read); the script
// reads the items back, adds one it makes and is refused a drop-down menu of the wrong kind.
// The button's drop-down part opens the menu, and the picked item runs the script's handler.
TEST(HostScriptThemedEdits, ASpeedButtonsDropDownMenuFromTheFormFileRunsTheScriptsHandler) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString formText = QStringLiteral(R"(object MenuForm: TMenuForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = 'Menus'
  object Drop: TXPSpeedButton
    Left = 8
    Top = 8
    Width = 80
    Height = 24
    Caption = 'Pick'
    Style = xssDropDown
    DropdownMenu = Choices
    PopupMenu = Choices
    OnClick = MenuFormDropClick
  end
  object Choices: TPopupMenu
    Left = 200
    Top = 8
    object First: TMenuItem
      Caption = 'First'
      OnClick = MenuFormItemClick
    end
    object Line: TMenuItem
      Caption = '-'
    end
    object Second: TMenuItem
      Caption = 'Second'
      Checked = True
      OnClick = MenuFormItemClick
    end
    object Off: TMenuItem
      Caption = 'Off'
      Enabled = False
    end
    object More: TMenuItem
      Caption = 'More'
      object Deeper: TMenuItem
        Caption = 'Deeper'
      end
    end
  end
end
)");
    const QString unitText = QStringLiteral(R"(
function B(V); begin if V then Result := 'T' else Result := 'F'; end;

// A handler's box runs events while the run that made the form has ended.
procedure MenuFormDropClick(Sender);
begin
  ShowInfo('clicked', 'menus');
end;

procedure MenuFormItemClick(Sender);
var R;
begin
  R := 'picked ' + Sender.Name;
  if Sender.Checked then R := R + ' checked';
  MenuForm.Drop.Caption := R;
  ShowInfo(R, 'menus');
end;

procedure Main;
var R, I, N;
begin
  try
  R := MenuForm.Drop.DropdownMenu.Name + ' ' + IntToStr(MenuForm.Choices.Items.Count);
  for I := 0 to MenuForm.Choices.Items.Count - 1 do
    R := R + ' ' + MenuForm.Choices.Items[I].Caption;
  R := R + ' ' + B(MenuForm.Second.Checked) + B(MenuForm.First.Checked) + B(MenuForm.Off.Enabled) + ' ' +
       IntToStr(MenuForm.More.Count) + ' ' + MenuForm.More.Items[0].Caption;
  N := TMenuItem.Create(MenuForm);
  N.Caption := 'Made';
  MenuForm.More.Add(N);
  R := R + ' ' + IntToStr(MenuForm.More.Count) + ' ' + MenuForm.More.Items[1].Caption;
  try
    MenuForm.Drop.DropdownMenu := MenuForm.First;
  except
    R := R + ' wrong kind refused';
  end;
  try
    MenuForm.More.Add(MenuForm.More);
  except
    R := R + ' self refused';
  end;
  R := R + ' pop-up ' + MenuForm.Drop.PopupMenu.Name;
  try
    MenuForm.Drop.PopupMenu := MenuForm.Drop;
  except
    R := R + ' refused';
  end;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'menus');
end;
)");
    TFormScriptRun run(u"speed button menu"_qs, u"Menus"_qs, formText, unitText);
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(),
              "Choices 5 First - Second Off More TFF 1 Deeper 2 Made wrong kind refused self refused pop-up "
              "Choices "
              "refused");

    QWidget* form = FormOf(u"Menus"_qs);
    ASSERT_TRUE(form);
    auto* button = form->findChild<QWidget*>(u"Drop"_qs);
    ASSERT_TRUE(button);
    QMenu* menu = nullptr;
    for (QMenu* m : form->findChildren<QMenu*>())
        if (m->objectName() == u"Choices"_qs) menu = m;
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isVisible()) << "the menu opens only when asked";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(), "clicked");
    // The drop-down part is the button's right end.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[3]->isEnabled());
    ASSERT_TRUE(actions[4]->menu());
    EXPECT_EQ(actions[4]->menu()->actions().size(), 2);
    SaveScreenshot(*menu, u"script-form-speed-button-drop-down-menu"_qs);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[2]).center());
    auto* shown = qobject_cast<QAbstractButton*>(button);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text().toStdString(), "picked Second checked") << "a click keeps the mark";
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(), "picked Second checked");
    // The same menu is the button's pop-up menu: a right click opens it where it was asked.
    const QPoint at(10, button->height() / 2);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &rightClick);
    EXPECT_TRUE(menu->isVisible()) << "the pop-up menu opens on a right click";
    menu->hide();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(actions[2]->isChecked());
}

namespace {

const char* const cLinksForm = R"(object LinksForm: TLinksForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Links'
  object L: TXPLabel
    Left = 8
    Top = 8
    Caption = 'Go home'
    LinkAddress = 'start page'
    GlyphLayout = xglRight
    SunkenDisabled = False
    Alignment = taCenter
    Layout = tlCenter
    EllipsisPosition = epEndEllipsis
    ShowAccelChar = False
    HotTrack.TrackFontColor = True
    HotTrack.HotFontColor = clRed
    HotTrack.TrackFontStyle = True
    HotTrack.HotFontStyle = [fsBold, fsUnderline]
    HotTrack.TrackCursor = True
    HotTrack.HotCursor = crHandPoint
    Glyph.Data = {
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF}
    OnClick = LinksFormLClick
    OnMouseEnter = LinksFormLMouseEnter
    OnMouseLeave = LinksFormLMouseLeave
  end
  object V: TXPLabel
    Left = 200
    Top = 8
    Width = 80
    Height = 20
    AutoSize = False
    Caption = 'Down'
    Orientation = xtoVertical
  end
  object G: TXPGraphicButton
    Left = 8
    Top = 60
    Width = 24
    Height = 24
    ShiftOnPress = False
    Glyph.Data = {
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF}
  end
  object FB: TXPButton
    Left = 40
    Top = 60
    Width = 60
    Height = 22
    Caption = 'System'
    CanBeDown = True
  end
  object FL: TXPLabel
    Left = 110
    Top = 64
    Width = 40
    Height = 16
    Caption = '&Find'
    FocusControl = FE
  end
  object FE: TXPEdit
    Left = 150
    Top = 60
    Width = 80
    Height = 21
  end
  object PG: TWinXPPageControl
    Left = 8
    Top = 100
    Width = 300
    Height = 120
    OnChanging = LinksFormPGChanging
    object S1: TWinXPTabSheet
      Caption = 'One'
      OnHide = LinksFormS1Hide
    end
    object S2: TWinXPTabSheet
      Caption = '&Two'
      ImageIndex = 0
      OnShow = LinksFormS2Show
    end
    object S3: TWinXPTabSheet
      Caption = 'The third and longest'
      TabVisible = False
    end
  end
end
)";

const char* const cLinksUnit = R"(var Events, Veto;

function B(V); begin if V then Result := 'T' else Result := 'F'; end;

// The label's events after Main are told in the form's caption.
procedure LinksFormLClick(Sender); begin LinksForm.Caption := LinksForm.Caption + ' click'; end;
procedure LinksFormLMouseEnter(Sender); begin LinksForm.Caption := LinksForm.Caption + ' enter'; end;
procedure LinksFormLMouseLeave(Sender); begin LinksForm.Caption := LinksForm.Caption + ' leave'; end;
procedure LinksFormPGChanging(Sender; var AllowChange);
begin
  Events := Events + ' changing';
  AllowChange := not Veto;
end;
procedure LinksFormS1Hide(Sender); begin Events := Events + ' hide1'; end;
procedure LinksFormS2Show(Sender); begin Events := Events + ' show2'; end;

procedure Main;
var R, H;
begin
  Events := '';
  Veto := True;
  try
  LinksForm.Show;
  LinksForm.Caption := 'Links';
  Events := Events + ' [' + B(LinksForm.S1.Visible) + B(LinksForm.S2.Visible) + B(LinksForm.S3.Visible) + ']';
  R := 'label ' + LinksForm.L.LinkAddress + ' ' + IntToStr(LinksForm.L.GlyphLayout) + ' ' +
       B(LinksForm.L.SunkenDisabled) + ' ' + IntToStr(LinksForm.L.Alignment) + IntToStr(LinksForm.L.Layout) +
       IntToStr(LinksForm.L.EllipsisPosition) + ' ' + B(LinksForm.L.ShowAccelChar) + ' ' +
       IntToStr(LinksForm.L.Glyph.Width);
  H := LinksForm.L.HotTrack;
  R := R + ' hot ' + B(H.TrackFontColor) + IntToStr(H.HotFontColor) + B(H.TrackFontStyle) +
       IntToStr(H.HotFontStyle) + B(H.TrackCursor) + IntToStr(H.HotCursor);
  try
    H.HotCursor := 12345;
  except
    R := R + ' cursor refused';
  end;
  LinksForm.L.UnicodeText := 'Wide';
  R := R + ' ' + LinksForm.L.Caption;
  LinksForm.L.Caption := 'Go home';
  R := R + ' ' + LinksForm.L.UnicodeText;
  R := R + #10 + 'vertical ' + IntToStr(LinksForm.V.Width) + 'x' + IntToStr(LinksForm.V.Height);
  LinksForm.V.Orientation := xtoVerticalClockwise;
  R := R + ' ' + IntToStr(LinksForm.V.Width) + 'x' + IntToStr(LinksForm.V.Height);
  LinksForm.V.Orientation := xtoDefault;
  R := R + ' ' + IntToStr(LinksForm.V.Width) + 'x' + IntToStr(LinksForm.V.Height);
  try
    LinksForm.V.Orientation := 3;
  except
    R := R + ' refused';
  end;
  LinksForm.L.FollowLink;
  LinksForm.L.LinkAddress := '';
  LinksForm.L.FollowLink;
  R := R + #10 + 'graphic ' + B(LinksForm.G.ShiftOnPress) + ' ' + IntToStr(LinksForm.G.Glyph.Width);
  R := R + ' flat ' + B(LinksForm.FB.DownColor = LinksForm.FB.PressedColor);
  LinksForm.FB.ApplySystemColors;
  R := R + B(LinksForm.FB.DownColor = LinksForm.FB.PressedColor) + B(LinksForm.FB.FrameColor = clWindowFrame);
  R := R + #10 + 'pages ' + IntToStr(LinksForm.PG.ActivePageIndex) + ' ' + IntToStr(LinksForm.S2.ImageIndex) + ' ' +
       B(LinksForm.S3.TabVisible) + ' ' + IntToStr(LinksForm.S3.TabIndex) + ' ' + IntToStr(LinksForm.S3.PageIndex);
  LinksForm.PG.ActivePage := LinksForm.S2;
  R := R + ' vetoed ' + IntToStr(LinksForm.PG.ActivePageIndex);
  Veto := False;
  LinksForm.PG.ActivePage := LinksForm.S2;
  R := R + ' moved ' + IntToStr(LinksForm.PG.ActivePageIndex) + IntToStr(LinksForm.PG.TabIndex);
  LinksForm.PG.ActivePageIndex := 0;
  R := R + ' index ' + IntToStr(LinksForm.PG.ActivePageIndex) + IntToStr(LinksForm.PG.TabIndex);
  LinksForm.S3.TabVisible := True;
  LinksForm.S3.PageIndex := 0;
  R := R + ' third ' + IntToStr(LinksForm.S3.TabIndex) + IntToStr(LinksForm.S1.PageIndex);
  // A one-letter tab keeps the strip's narrowest width; a sheet's image index means nothing
  // without the control's image list.
  LinksForm.S1.Caption := 'I';
  H := LinksForm.PG.TabRect(LinksForm.S1.PageIndex);
  R := R + ' narrow ' + IntToStr(H.Right - H.Left) + ' use ' + B(LinksForm.PG.IsTabUseImage(LinksForm.S2.PageIndex)) +
       B(LinksForm.PG.IsTabUseImage(7));
  // A sheet goes only into a page control; refused, it stays where it was.
  try
    LinksForm.S1.PageControl := LinksForm.FB;
  except
    R := R + ' [' + StringReplace(ExceptionMessage, #13#10, ' ', [rfReplaceAll]) + ']';
  end;
  R := R + ' ' + IntToStr(LinksForm.PG.PageCount) + IntToStr(LinksForm.S1.PageIndex);
  R := R + ' focus ' + LinksForm.FL.FocusControl.Name;
  LinksForm.L.FocusControl := LinksForm.FE;
  R := R + ' ' + LinksForm.L.FocusControl.Name;
  LinksForm.L.FocusControl := nil;
  R := R + B(LinksForm.L.FocusControl = nil);
  R := R + #10 + 'events' + Events + ' caption ' + LinksForm.Caption;
  LinksForm.Caption := 'Links';
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'links');
end;
)";

} // namespace

// What a form file sets on the themed label (link, glyph, layout, hot tracking), the
// window-less button and the tab sheets reads back in the script; the label's hot tracking
// changes its colour, font and cursor while the mouse is over it and gives them back when it
// leaves, its mouse and click events reach the script, FollowLink of a custom link clicks it
// once and an empty address does nothing; the page control's OnChanging can keep its page.
TEST(HostScriptThemedEdits, AFormFilesLabelsLinksButtonsAndSheetsReachTheScript) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed links"_qs, u"Links"_qs, QString::fromUtf8(cLinksForm),
                       QString::fromUtf8(cLinksUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    // The vertical label stands 20 wide once read; the sheets other than the first stay
    // hidden when the form shows; a vetoed change keeps the page, and a page chosen by index
    // moves the tab with it. FollowLink of the custom link with its address clicks it once;
    // without an address it does nothing.
    EXPECT_EQ(shown[0].toStdString(),
              "label start page 1 F 212 F 8 hot T255T5T-21 cursor refused Wide Go home\n"
              "vertical 20x80 20x80 80x20 refused\n"
              "graphic F 8 flat FTF\n"
              "pages 0 0 F -1 2 vetoed 0 moved 11 index 00 third 01 narrow 42 use TF "
              "[ETabSheetError TWinXPTabSheet can be inserted only in TWinXPPageControl.] 31 focus FE FET\n"
              "events [TFF] changing changing show2 hide1 changing hide1 caption Links click");

    QWidget* form = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle().startsWith(u"Links"_qs)) form = window;
    ASSERT_TRUE(form);
    // The pointer goes off the form, so that only the events sent below reach the label.
    // Whatever the pointer did while the form was shown ends with a leave.
    QCursor::setPos(form->mapToGlobal(QPoint(form->width() + 50, form->height() + 50)));
    QWidget* label = form->findChild<QWidget*>(u"L"_qs);
    ASSERT_TRUE(label);
    QEvent away(QEvent::Leave);
    QApplication::sendEvent(label, &away);
    form->setWindowTitle(u"Links"_qs);
    const QColor normalColor = label->palette().color(QPalette::WindowText);
    const QFont normalFont = label->font();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(label->font().bold() && label->font().underline() && !label->font().italic());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    SaveScreenshot(*form, u"script-form-label-hot"_qs);
    // A second enter without a leave keeps the values the leave gives back.
    QApplication::sendEvent(label, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), normalColor);
    EXPECT_EQ(label->font(), normalFont);
    EXPECT_NE(label->cursor().shape(), Qt::PointingHandCursor);
    // A custom link's click is one OnClick.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(form->windowTitle().toStdString(), "Links enter enter leave click");
    // A disabled label stays as it is under the mouse; one disabled while hot gets its normal
    // look back when the mouse leaves.
    label->setEnabled(false);
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), normalColor);
    QApplication::sendEvent(label, &leave);
    label->setEnabled(true);
    QApplication::sendEvent(label, &enter);
    label->setEnabled(false);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), normalColor);
    EXPECT_EQ(label->font(), normalFont);
    label->setEnabled(true);
    // A button that can be down toggles on each release of the left button.
    auto* flat = dynamic_cast<TXPButton*>(form->findChild<QWidget*>(u"FB"_qs));
    ASSERT_TRUE(flat);
    EXPECT_FALSE(flat->Down());
    QTest::mouseClick(flat, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(flat->Down());
    QTest::mouseClick(flat, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(flat->Down());

    // A tab is its caption plus 12 pixels; the caption's mnemonic picks the tab and its page.
    auto* pages = dynamic_cast<TWinXPPageControl*>(form->findChild<QWidget*>(u"PG"_qs));
    ASSERT_TRUE(pages);
    QWidget* two = form->findChild<QWidget*>(u"S2"_qs);
    ASSERT_TRUE(two);
    // The pages stand third, first, second now.
    const int twoIndex = 2;
    ASSERT_EQ(pages->Bar()->tabText(twoIndex), u"&Two"_qs);
    ASSERT_EQ(pages->Bar()->tabText(0), u"The third and longest"_qs);
    const int textWidth = QFontMetrics(pages->Bar()->font()).horizontalAdvance(u"The third and longest"_qs);
    EXPECT_EQ(pages->Bar()->tabRect(0).width(), textWidth + 12);
    ASSERT_NE(pages->ActivePage(), two);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(pages->ActivePage(), two);
    EXPECT_EQ(pages->Bar()->currentIndex(), twoIndex);
    EXPECT_TRUE(two->isVisible());
    // The label's mnemonic gives the focus to its FocusControl; with ShowAccelChar off it
    // gives it to nobody.
    QWidget* find = form->findChild<QWidget*>(u"FE"_qs);
    ASSERT_TRUE(find);
    QTest::keyClick(form, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(find->hasFocus());
    flat->setFocus();
    dynamic_cast<TXPLabel*>(form->findChild<QWidget*>(u"FL"_qs))->ShowAccelChar = false;
    QTest::keyClick(form, Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(find->hasFocus());
}

namespace {

const char* const cSplitForm = R"(object SplitForm: TSplitForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Split'
  object SB1: TXPSplitButton
    Left = 8
    Top = 8
    Width = 100
    Height = 25
    Caption = 'Options'
    PopupControl = P
    DropDownMenu = M
    OnBeforeShowPopup = SplitFormBefore
    OnAfterHidePopup = SplitFormAfter
  end
  object SB2: TXPSplitButton
    Left = 8
    Top = 40
    Width = 100
    Height = 25
    Caption = 'Menu'
    DropDownMenu = M
    OnBeforeShowPopup = SplitFormBefore
    OnAfterHidePopup = SplitFormAfter
  end
  object SB3: TXPSplitButton
    Left = 8
    Top = 72
    Width = 100
    Height = 25
    Caption = 'Nothing'
    OnBeforeShowPopup = SplitFormBefore
    OnAfterHidePopup = SplitFormAfter
  end
  object SB4: TXPSplitButton
    Left = 8
    Top = 104
    Width = 100
    Height = 25
    Caption = 'Label'
    PopupControl = ED
    AutoAddCloseButton = False
    OnBeforeShowPopup = SplitFormBefore
    OnAfterHidePopup = SplitFormAfter
  end
  object ED: TXPEdit
    Left = 200
    Top = 60
    Width = 60
    OnEnter = SplitFormPEnter
    OnExit = SplitFormPExit
  end
  object P: TXPPanel
    Left = 200
    Top = 8
    Width = 60
    Height = 40
    Caption = 'Inside'
    OnEnter = SplitFormPEnter
    OnExit = SplitFormPExit
  end
  object M: TPopupMenu
    object One: TMenuItem
      Caption = 'One'
    end
  end
end
)";

const char* const cSplitUnit = R"(
// The split buttons' events after Main are told in the form's caption.
procedure SplitFormBefore(Sender); begin SplitForm.Caption := SplitForm.Caption + ' before ' + Sender.Name; end;
procedure SplitFormAfter(Sender); begin SplitForm.Caption := SplitForm.Caption + ' after ' + Sender.Name; end;
procedure SplitFormPEnter(Sender); begin SplitForm.Caption := SplitForm.Caption + ' enter ' + Sender.Name; end;
procedure SplitFormPExit(Sender); begin SplitForm.Caption := SplitForm.Caption + ' exit ' + Sender.Name; end;

procedure Main;
begin
  SplitForm.Show;
  ShowInfo(SplitForm.SB1.DropDownMenu.Name + ' ' + SplitForm.SB2.DropDownMenu.Name + ' ' +
           SplitForm.SB1.PopupControl.Name + ' ' + BoolToStr(SplitForm.P.Visible, True), 'split');
end;
)";

// A press on the arrow part, the button's own drop-down half.
void PressArrow(QWidget& AButton) {
    const QPoint arrow(AButton.width() - 8, AButton.height() / 2);
    QTest::mousePress(&AButton, Qt::LeftButton, {}, arrow);
    QTest::mouseRelease(&AButton, Qt::LeftButton, {}, arrow);
}

} // namespace

// The split button's arrow part, as a user presses it on a script form: with a pop-up
// control (which wins over the menu) the control drops down in a pop-up with its "&Close"
// button, which closes it; with only the form's menu the menu opens and its end closes the
// dropped state; with neither nothing opens and only the second press tells the script.
TEST(HostScriptThemedEdits, ASplitButtonsArrowDropsItsControlOrTheFormsMenu) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed split"_qs, u"Split"_qs, QString::fromUtf8(cSplitForm),
                       QString::fromUtf8(cSplitUnit));
    // The pop-up control waits hidden until the pop-up shows it.
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(), "M M P False");
    QWidget* form = FormOf(u"Split"_qs);
    ASSERT_TRUE(form);
    QWidget* control = form->findChild<QWidget*>(u"P"_qs);
    QWidget* withControl = form->findChild<QWidget*>(u"SB1"_qs);
    QWidget* withMenu = form->findChild<QWidget*>(u"SB2"_qs);
    QWidget* withNothing = form->findChild<QWidget*>(u"SB3"_qs);
    ASSERT_TRUE(control && withControl && withMenu && withNothing);

    PressArrow(*withControl);
    QTRY_VERIFY(control->isVisible());
    QWidget* popup = control->window();
    ASSERT_NE(popup, form);
    // 60 x 40 with the close band: 91 x 73 inside a one-pixel border, the button at (8, 40).
    EXPECT_EQ(popup->size(), QSize(93, 75));
    auto* close = popup->findChild<QAbstractButton*>(u"CloseButton"_qs);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text().toStdString(), "&Close");
    EXPECT_EQ(close->pos(), QPoint(9, 41));
    SaveScreenshot(*popup, u"script-form-split-popup"_qs);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!control->isVisible());
    EXPECT_EQ(control->window(), form);
    // The control hears its enter after the button's before, its exit before the after.
    EXPECT_EQ(form->windowTitle().toStdString(), "Split before SB1 enter P exit P after SB1");

    // Escape in the open pop-up closes it as the close button would.
    form->setWindowTitle(u"Split"_qs);
    PressArrow(*withControl);
    QTRY_VERIFY(control->isVisible());
    QTest::keyClick(control->window(), Qt::Key_Escape);
    QTRY_VERIFY(!control->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "Split before SB1 enter P exit P after SB1");

    form->setWindowTitle(u"Split"_qs);
    PressArrow(*withMenu);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    EXPECT_EQ(menu->actions().value(0) ? menu->actions()[0]->text().toStdString() : "", "One");
    menu->close();
    QTRY_COMPARE(form->windowTitle(), u"Split before SB2 after SB2"_qs);

    form->setWindowTitle(u"Split"_qs);
    PressArrow(*withNothing);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->windowTitle().toStdString(), "Split");
    PressArrow(*withNothing);
    QTRY_COMPARE(form->windowTitle(), u"Split after SB3"_qs);

    // A control that takes the focus in the pop-up hears its enter and exit from its focus,
    // once each; without the close button the pop-up is the control's size, and Escape still
    // closes it.
    QWidget* note = form->findChild<QWidget*>(u"ED"_qs);
    QWidget* withLabel = form->findChild<QWidget*>(u"SB4"_qs);
    ASSERT_TRUE(note && withLabel);
    form->setWindowTitle(u"Split"_qs);
    PressArrow(*withLabel);
    QTRY_VERIFY(note->isVisible());
    EXPECT_EQ(note->window()->size(), note->size() + QSize(2, 2));
    EXPECT_TRUE(note->hasFocus());
    QTest::keyClick(note->window(), Qt::Key_Escape);
    QTRY_VERIFY(!note->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "Split before SB4 enter ED exit ED after SB4");
}

namespace {

const char* const cKeysForm = R"(object KeysForm: TKeysForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Keys'
  object E: TXPEdit
    Left = 8
    Top = 8
    OnChange = KeysFormChange
  end
  object H: TXPEdit
    Left = 8
    Top = 36
    NumberType = ntUnsignedInt
    NumberRadix = rdxHexadecimal
  end
  object F: TXPEdit
    Left = 8
    Top = 64
    MaxLength = 5
  end
  object PW: TXPEdit
    Left = 8
    Top = 92
    PasswordChar = '*'
  end
  object S: TXPSpinEdit
    Left = 200
    Top = 8
    MinValue = 5
    MaxValue = 10
    OnChange = KeysFormChange
  end
  object S2: TXPSpinEdit
    Left = 200
    Top = 36
    EditorEnabled = False
  end
  object S3: TXPSpinEdit
    Left = 200
    Top = 64
    ReadOnly = True
  end
end
)";

const char* const cKeysUnit = R"(
procedure KeysFormChange(Sender); begin KeysForm.Caption := KeysForm.Caption + ' change'; end;

procedure Main;
var R;
begin
  KeysForm.Show;
  R := IntToStr(KeysForm.E.Width) + 'x' + IntToStr(KeysForm.E.Height) + ' [' + KeysForm.E.Text + '] ' +
       BoolToStr(KeysForm.E.Modified, True) + ' ' + BoolToStr(KeysForm.E.CanUndo, True);
  KeysForm.H.NumberValue := 255;
  R := R + ' ' + KeysForm.H.Text;
  KeysForm.H.NumberType := ntFloat;
  R := R + ' ' + IntToStr(KeysForm.H.NumberRadix);
  KeysForm.H.NumberPrecision := 2;
  KeysForm.H.NumberValue := 3.14159;
  R := R + ' ' + KeysForm.H.Text;
  KeysForm.H.NumberRadix := rdxBinary;
  R := R + ' ' + IntToStr(KeysForm.H.NumberType) + ' ' + KeysForm.H.Text;
  KeysForm.H.NumberRadix := rdxHexadecimal;
  KeysForm.H.Text := '';
  ShowInfo(R, 'keys');
end;
)";

} // namespace

// The themed edits and spin edits of a script form as a user types into them.
TEST(HostScriptThemedEdits, TheEditsOfAScriptFormTakeTheKeysAUserTypes) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed keys"_qs, u"Keys"_qs, QString::fromUtf8(cKeysForm),
                       QString::fromUtf8(cKeysUnit));
    // A new edit is 121 x 21, empty, unmodified, with nothing to undo; the number settings
    // keep the value: hexadecimal FF, a float switches to decimal and shows two places, a
    // binary radix makes the type unsigned.
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(), "121x21 [] False False FF 2 3.14 1 11");
    QWidget* form = FormOf(u"Keys"_qs);
    ASSERT_TRUE(form);
    auto* e = form->findChild<QLineEdit*>(u"E"_qs);
    auto* h = form->findChild<QLineEdit*>(u"H"_qs);
    auto* f = form->findChild<QLineEdit*>(u"F"_qs);
    auto* pw = form->findChild<QLineEdit*>(u"PW"_qs);
    auto* s = form->findChild<QLineEdit*>(u"S"_qs);
    auto* s2 = form->findChild<QLineEdit*>(u"S2"_qs);
    auto* s3 = form->findChild<QLineEdit*>(u"S3"_qs);
    ASSERT_TRUE(e && h && f && pw && s && s2 && s3);
    std::string seen;
    form->activateWindow();
    QTRY_VERIFY(form->isActiveWindow());
    e->setFocus();
    QTest::keyClicks(e, u"abc"_qs);
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    seen += "undo [" + e->text().toStdString() + "] " + e->selectedText().toStdString();
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    seen += " redo [" + e->text().toStdString() + "] " + e->selectedText().toStdString();
    QTest::keyClick(e, Qt::Key_Home);
    form->setWindowTitle(u"Keys"_qs);
    QTest::keyClick(e, Qt::Key_Backspace);
    seen += " bs0 " + form->windowTitle().toStdString();
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_Delete);
    seen += " delend " + form->windowTitle().toStdString();
    QTest::keyClick(e, Qt::Key_Backspace, Qt::AltModifier);
    seen += " altbs [" + e->text().toStdString() + "]";
    h->setFocus();
    QTest::keyClicks(h, u"1fz"_qs);
    seen += " hex " + h->text().toStdString();
    f->setFocus();
    f->setText(u"1234"_qs);
    QApplication::clipboard()->setText(u"abc"_qs);
    f->end(false);
    QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
    seen += " max " + f->text().toStdString();
    pw->setFocus();
    pw->setText(u"secret"_qs);
    pw->selectAll();
    QApplication::clipboard()->setText(u"kept"_qs);
    QTest::keyClick(pw, Qt::Key_Insert, Qt::ControlModifier);
    seen += " pw " + QApplication::clipboard()->text().toStdString();
    s->setFocus();
    s->selectAll();
    form->setWindowTitle(u"Keys"_qs);
    QTest::keyClicks(s, u"3"_qs);
    seen += " spin " + s->text().toStdString() + form->windowTitle().toStdString();
    s2->setFocus();
    seen += "/" + s->text().toStdString();
    QTest::keyClicks(s2, u"7"_qs);
    QTest::keyClick(s2, Qt::Key_Backspace);
    QTest::keyClick(s2, Qt::Key_Up);
    QWheelEvent wheel(QPointF(5, 5), s2->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(s2, &wheel);
    seen += " locked " + s2->text().toStdString();
    s->setFocus();
    s->setText(u"7"_qs);
    s->end(false);
    QTest::keyClicks(s, u"a-"_qs);
    seen += " filter " + s->text().toStdString();
    s3->setFocus();
    QTest::keyClick(s3, Qt::Key_Up);
    seen += " ro " + s3->text().toStdString();
    // Ctrl+Z takes the typing back and then the undo; Backspace at the start changes nothing,
    // Delete at the end tells OnChange; Alt+Backspace undoes. The hexadecimal edit keeps its
    // digits, MaxLength keeps one pasted character, a masked text is never copied. A spin
    // edit keeps 3 below its limit until the focus leaves; one that takes no typing still
    // steps by key and wheel, a read-only one does not; a letter is refused, a sign taken.
    EXPECT_EQ(seen, "undo []  redo [abc] abc bs0 Keys delend Keys change altbs [] hex 1f max 1234a pw kept "
                    "spin 3Keys change/5 locked 2 filter 7- ro 0");
}

namespace {

const char* const cDefaultForm = R"(object DefaultForm: TDefaultForm
  Left = 0
  Top = 0
  Width = 300
  Height = 120
  Caption = 'Default'
  object E: TXPEdit
    Left = 8
    Top = 8
  end
  object B1: TXPButton
    Left = 8
    Top = 40
    Width = 80
    Height = 24
    Caption = 'Go'
    Default = True
    OnClick = DefaultFormClick
  end
  object B2: TXPButton
    Left = 100
    Top = 40
    Width = 80
    Height = 24
    Caption = 'Other'
    Cancel = True
    OnClick = DefaultFormClick
  end
end
)";

const char* const cDefaultUnit = R"(
procedure DefaultFormClick(Sender); begin DefaultForm.Caption := DefaultForm.Caption + ' ' + Sender.Name; end;

procedure Main;
begin
  DefaultForm.Show;
end;
)";

} // namespace

// Enter on a script form clicks its default flat button while no other flat button has the
// focus; a focused flat button answers Enter itself; Escape clicks the cancel button.
TEST(HostScriptThemedEdits, EnterAndEscapeOnAScriptFormClickItsDefaultAndCancelButtons) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed default"_qs, u"Default"_qs, QString::fromUtf8(cDefaultForm),
                       QString::fromUtf8(cDefaultUnit));
    QWidget* form = FormOf(u"Default"_qs);
    ASSERT_TRUE(form);
    form->activateWindow();
    QTRY_VERIFY(form->isActiveWindow());
    auto* edit = form->findChild<QWidget*>(u"E"_qs);
    auto* other = form->findChild<QWidget*>(u"B2"_qs);
    ASSERT_TRUE(edit && other);
    std::string seen;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    seen += form->windowTitle().toStdString() + " |";
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    seen += form->windowTitle().toStdString() + " |";
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    seen +=
        form->windowTitle().toStdString() + " | " + QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(seen, "Default B1 |Default B1 B2 |Default B1 B2 B2 | E");
}

namespace {

const char* const cInputForm = R"(object InputForm: TInputForm
  Left = 0
  Top = 0
  Width = 300
  Height = 240
  Caption = 'Input'
  object E: TXPEdit
    Left = 8
    Top = 8
    OnEnter = InputFormEnter
    OnExit = InputFormExit
    OnKeyDown = InputFormKeyDown
    OnKeyUp = InputFormKeyUp
  end
  object SB: TXPScrollBar
    Left = 200
    Top = 8
    Width = 17
    Height = 200
    Kind = sbVertical
    OnEnter = InputFormEnter
    OnMouseDown = InputFormMouseDown
    OnMouseUp = InputFormMouseUp
  end
  object HE: TXPHistoryEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    OnEnterHit = InputFormEnterHit
  end
end
)";

const char* const cInputUnit = R"(
procedure Note(S); begin InputForm.Caption := InputForm.Caption + ' ' + S; end;
procedure InputFormEnter(Sender); begin Note('enter ' + Sender.Name); end;
procedure InputFormExit(Sender); begin Note('exit ' + Sender.Name); end;
procedure InputFormKeyDown(Sender, var Key, Shift);
begin
  Note('down ' + IntToStr(Key) + ' ' + IntToStr(Shift));
  if Key = 88 then Key := 0;
end;
procedure InputFormKeyUp(Sender, var Key, Shift); begin Note('up ' + IntToStr(Key)); end;
procedure InputFormMouseDown(Sender, Button, Shift, X, Y);
begin
  Note('press ' + IntToStr(Button) + ' ' + BoolToStr(InSet(ssShift, Shift), True) + ' ' + IntToStr(X) + ',' +
       IntToStr(Y));
end;
procedure InputFormMouseUp(Sender, Button, Shift, X, Y); begin Note('release ' + Sender.Name); end;
procedure InputFormEnterHit(Sender); begin Note('hit ' + Sender.Text); end;

procedure Main;
begin
  InputForm.Show;
end;
)";

} // namespace

// The focus, key and mouse events of a form file's controls run the script's handlers: the
// edit tells its entering and leaving, each key down (with its virtual key code and shift
// state, Shift+A as 65 and 1) and up; a handler that sets Key to 0 keeps the key from the
// edit. The scroll bar tells a right-button press at its point and its release; Enter in a
// history edit runs its OnEnterHit.
TEST(HostScriptThemedEdits, AFormsControlsTellTheirFocusKeysAndMouseToTheScript) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"themed input"_qs, u"Input"_qs, QString::fromUtf8(cInputForm), QString::fromUtf8(cInputUnit));
    QWidget* form = FormOf(u"Input"_qs);
    ASSERT_TRUE(form);
    form->activateWindow();
    QTRY_VERIFY(form->isActiveWindow());
    auto* e = form->findChild<QLineEdit*>(u"E"_qs);
    auto* bar = form->findChild<QWidget*>(u"SB"_qs);
    ASSERT_TRUE(e && bar);
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    form->setWindowTitle(u"Input"_qs);
    QTest::keyClick(e, 'A', Qt::ShiftModifier);
    QTest::keyClick(e, Qt::Key_X);
    EXPECT_EQ(e->text().toStdString(), "A") << "the swallowed key types nothing";
    bar->setFocus();
    QTRY_VERIFY(bar->hasFocus());
    QTest::mousePress(bar, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 100));
    QTest::mouseRelease(bar, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 100));
    auto* history = form->findChild<QComboBox*>(u"HE"_qs);
    ASSERT_TRUE(history);
    history->setEditText(u"net1"_qs);
    QTest::keyClick(history, Qt::Key_Return);
    EXPECT_EQ(form->windowTitle().toStdString(),
              "Input down 65 1 up 65 down 88 0 up 88 exit E enter SB press 1 True 5,100 release SB hit net1");
    EXPECT_EQ(history->itemText(0), u"net1"_qs) << "Enter also puts the text at the top of the history";
}

namespace {

QString ValuesFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 420
  Height = 220
  Caption = '%1'
  object L: TXPListBox
    Left = 8
    Top = 8
    Width = 150
    Height = 100
    Items.Strings = (
      'a'
      'b'
      'c')
  end
  object C: TXPCheckBoxesControl
    Left = 170
    Top = 8
    Width = 200
    Height = 80
  end
  object RG: TXPRadioGroup
    Left = 170
    Top = 100
    Width = 200
    Height = 60
    Items.Strings = (
      'x'
      'y')
  end
  object HL: TXPHotLink
    Left = 8
    Top = 120
    Width = 150
    Height = 16
    Caption = 'link'
  end
  object T: TXPTransButton
    Left = 8
    Top = 140
    Width = 20
    Height = 20
  end
  object P: TXPExtPanel
    Left = 40
    Top = 140
    Width = 100
    Height = 30
  end
  object W: TxpWebBrowser
    Left = 150
    Top = 140
    Width = 100
    Height = 40
  end
  object SP: TXPStripedPanel
    Left = 260
    Top = 100
    Width = 150
    Height = 80
    Caption = 'Tools'
    OnExpandClick = %1FormSPExpandClick
  end
  object S: TXStatusBar
    Left = 0
    Top = 190
    Width = 400
    Height = 22
    Panels = <
      item
        Text = 'Ready'
        Width = 120
      end
      item
        Text = 'Two'
      end>
  end
end
)")
        .arg(AModule);
}

const char* const cValuesPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure ValPasFormSPExpandClick(Sender);
begin
  ValPasForm.SP.Caption := 'clicked';
end;

procedure Main;
var R, I, A, A2, K;
begin
  R := '';
  try
    R := IntToStr(DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY) + ' ' + IntToStr(DOCHOSTUIDBLCLK_SHOWCODE) + ' ' +
         IntToStr(CDefOpenOptions) + ' ' + IntToStr(xbsMenuDropped) + ' ' + IntToStr(SBButtonRepeatInterval);
    I := TDocHostUIInfo;
    R := R + ' info ' + IntToStr(I.cbSize) + IntToStr(I.dwFlags) + IntToStr(I.dwDoubleClick);
    A := ValPasForm.L.ItemRect(1);
    A2 := ValPasForm.L.ItemRect(1);
    A.Left := A.Left + 50;
    R := R + ' rect ' + IntToStr(A.Left - A2.Left) + B(A.Top = A2.Top);
    ValPasForm.L.ItemIndex := 2;
    R := R + ' at ' + IntToStr(ValPasForm.L.ItemAtPos(nil, True)) + IntToStr(ValPasForm.L.ItemIndex);
    K := ValPasForm.C;
    K.Items.Add;
    K.Items.Add;
    K.Items.Add;
    K.Items[1].Caption := 'one';
    K.Checked[2] := True;
    R := R + ' checks ' + B(K.Checked[2]) + B(K.Checked[1]) + ' ' + K.Items[1].Caption;
    ValPasForm.HL.HotFontStyle := 1;
    R := R + ' hot ' + IntToStr(ValPasForm.HL.HotFontStyle);
    try
      ValPasForm.RG.Buttons[0] := ValPasForm.RG.Buttons[1];
      R := R + ' assigned';
    except
      R := R + ' refused';
    end;
    R := R + ' ' + ValPasForm.RG.Buttons[0].Caption;
    ValPasForm.T.UpdateGlyph(cXPPanelExpandBtn);
    R := R + ' trans ' + IntToStr(ValPasForm.T.Width) + 'x' + IntToStr(ValPasForm.T.Height);
    K := 5;
    R := R + ' web ' + IntToStr(ValPasForm.W.GetExternal(K)) + B(K = nil);
    K := 5;
    R := R + ' ' + IntToStr(ValPasForm.W.GetDropTarget(nil, K)) + B(K = nil);
    K := 5;
    R := R + ' ' + IntToStr(ValPasForm.W.FilterDataObject(nil, K)) + B(K = nil);
    ValPasForm.P.BeginUpdate;
    ValPasForm.P.BeginUpdate;
    ValPasForm.P.EndUpdate;
    I := ValPasForm.S.Panels[0];
    I.Text := 'Busy';
    I.UpdatePanel;
    A := I.Panel;
    R := R + ' panel ' + IntToStr(A.Width) + ' ' + IntToStr(A.Height) + B(I.Panel = A);
    K := ValPasForm.SP;
    R := R + ' fold ' + B(K.Expanded);
    K.Expanded := False;
    R := R + B(K.Expanded) + B(K.Height < 40);
    K.SetExpanded(True);
    R := R + B(K.GetExpanded) + IntToStr(K.Height);
    try
      R := R + B(ValPasForm.P.Expanded);
    except
      R := R + ' none';
    end;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

const char* const cValuesVbs =
    "Function B(x)\r\n  If x Then B = \"T\" Else B = \"F\"\r\nEnd Function\r\n"
    "Sub ValVbsFormSPExpandClick(Sender)\r\n  ValVbsForm.SP.Caption = \"clicked\"\r\nEnd Sub\r\n"
    "Sub Main\r\n"
    "  r = DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY & \" \" & DOCHOSTUIDBLCLK_SHOWCODE & \" \" & "
    "CDefOpenOptions & \" \" & xbsMenuDropped & \" \" & SBButtonRepeatInterval\r\n"
    "  Set I = TDocHostUIInfo\r\n"
    "  r = r & \" info \" & I.cbSize & I.dwFlags & I.dwDoubleClick\r\n"
    "  Set A = ValVbsForm.L.ItemRect(1)\r\n"
    "  Set A2 = ValVbsForm.L.ItemRect(1)\r\n"
    "  A.Left = A.Left + 50\r\n"
    "  r = r & \" rect \" & (A.Left - A2.Left) & B(A.Top = A2.Top)\r\n"
    "  ValVbsForm.L.ItemIndex = 2\r\n"
    "  r = r & \" at \" & ValVbsForm.L.ItemAtPos(Nothing, True) & ValVbsForm.L.ItemIndex\r\n"
    "  Set K = ValVbsForm.C\r\n"
    "  K.Items.Add\r\n  K.Items.Add\r\n  K.Items.Add\r\n"
    "  K.Items(1).Caption = \"one\"\r\n"
    "  K.Checked(2) = True\r\n"
    "  r = r & \" checks \" & B(K.Checked(2)) & B(K.Checked(1)) & \" \" & K.Items(1).Caption\r\n"
    "  ValVbsForm.HL.HotFontStyle = 1\r\n"
    "  r = r & \" hot \" & ValVbsForm.HL.HotFontStyle\r\n"
    "  On Error Resume Next\r\n"
    "  Set ValVbsForm.RG.Buttons(0) = ValVbsForm.RG.Buttons(1)\r\n"
    "  If Err.Number <> 0 Then r = r & \" refused\" Else r = r & \" assigned\"\r\n"
    "  On Error GoTo 0\r\n"
    "  r = r & \" \" & ValVbsForm.RG.Buttons(0).Caption\r\n"
    "  ValVbsForm.T.UpdateGlyph cXPPanelExpandBtn\r\n"
    "  r = r & \" trans \" & ValVbsForm.T.Width & \"x\" & ValVbsForm.T.Height\r\n"
    "  K = 5\r\n  r = r & \" web \" & ValVbsForm.W.GetExternal(K) & B(IsNull(K) Or IsEmpty(K) Or "
    "IsObject(K))\r\n"
    "  K = 5\r\n  r = r & \" \" & ValVbsForm.W.GetDropTarget(Nothing, K) & B(IsNull(K) Or IsEmpty(K) Or "
    "IsObject(K))\r\n"
    "  K = 5\r\n  r = r & \" \" & ValVbsForm.W.FilterDataObject(Nothing, K) & B(IsNull(K) Or IsEmpty(K) Or "
    "IsObject(K))\r\n"
    "  ValVbsForm.P.BeginUpdate\r\n  ValVbsForm.P.BeginUpdate\r\n  ValVbsForm.P.EndUpdate\r\n"
    "  Set I = ValVbsForm.S.Panels(0)\r\n  I.Text = \"Busy\"\r\n  I.UpdatePanel\r\n"
    "  Set A = I.Panel\r\n"
    "  r = r & \" panel \" & A.Width & \" \" & A.Height & B(I.Panel Is A)\r\n"
    "  Set K = ValVbsForm.SP\r\n  r = r & \" fold \" & B(K.Expanded)\r\n  K.Expanded = False\r\n"
    "  r = r & B(K.Expanded) & B(K.Height < 40)\r\n  K.SetExpanded True\r\n  r = r & B(K.GetExpanded) & K.Height\r\n"
    "  On Error Resume Next\r\n  r = r & B(ValVbsForm.P.Expanded)\r\n  If Err.Number <> 0 Then r = r & \" none\"\r\n"
    "  On Error GoTo 0\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cValuesJs = R"(function B(x) { return x ? 'T' : 'F'; }
function ValJsFormSPExpandClick(Sender) { ValJsForm.SP.Caption = 'clicked'; }
function Main() {
  var r = '';
  try {
    r = DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY + ' ' + DOCHOSTUIDBLCLK_SHOWCODE + ' ' + CDefOpenOptions +
        ' ' + xbsMenuDropped + ' ' + SBButtonRepeatInterval;
    var I = TDocHostUIInfo();
    r += ' info ' + I.cbSize + I.dwFlags + I.dwDoubleClick;
    var A = ValJsForm.L.ItemRect(1);
    var A2 = ValJsForm.L.ItemRect(1);
    A.Left = A.Left + 50;
    r += ' rect ' + (A.Left - A2.Left) + B(A.Top == A2.Top);
    ValJsForm.L.ItemIndex = 2;
    r += ' at ' + ValJsForm.L.ItemAtPos(null, true) + ValJsForm.L.ItemIndex;
    var K = ValJsForm.C;
    K.Items.Add();
    K.Items.Add();
    K.Items.Add();
    K.Items(1).Caption = 'one';
    K.Items(2).Checked = true;
    r += ' checks ' + B(K.Checked(2)) + B(K.Checked(1)) + ' ' + K.Items(1).Caption;
    ValJsForm.HL.HotFontStyle = 1;
    r += ' hot ' + ValJsForm.HL.HotFontStyle;
    try { ValJsForm.RG.Buttons = ValJsForm.RG.Buttons(1); r += ' assigned'; } catch (e) { r += ' refused'; }
    r += ' ' + ValJsForm.RG.Buttons(0).Caption;
    ValJsForm.T.UpdateGlyph(cXPPanelExpandBtn);
    r += ' trans ' + ValJsForm.T.Width + 'x' + ValJsForm.T.Height;
    // A JScript variable is passed by value: the answers are the codes, the variable stays.
    var K = 5;
    r += ' web ' + ValJsForm.W.GetExternal(K) + B(K == 5) + ' ' + ValJsForm.W.GetDropTarget(null, K) +
         B(K == 5) + ' ' + ValJsForm.W.FilterDataObject(null, K) + B(K == 5);
    ValJsForm.P.BeginUpdate();
    ValJsForm.P.BeginUpdate();
    ValJsForm.P.EndUpdate();
    var S = ValJsForm.S.Panels(0);
    S.Text = 'Busy';
    S.UpdatePanel();
    var P = S.Panel;
    // Each reading of a host object is a new JScript object: the panel is told by its place.
    r += ' panel ' + P.Width + ' ' + P.Height + B(S.Panel.Left == P.Left);
    var F = ValJsForm.SP;
    r += ' fold ' + B(F.Expanded);
    F.Expanded = false;
    r += B(F.Expanded) + B(F.Height < 40);
    F.SetExpanded(true);
    r += B(F.GetExpanded()) + F.Height;
    try { r += B(ValJsForm.P.Expanded); } catch (e) { r += ' none'; }
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

} // namespace

// The values and objects the themed control units hand a script, read in each language:
// the browser host and open-option constants, a browser host record made by name (all
// zero), two rectangles of one list item that are two objects, a nil point that finds no
// item and leaves the selection, a check box set filled and ticked by index with its
// collection indexed as its default property, a hot link's font style, and a radio group
// whose buttons cannot be replaced.
TEST(HostScriptThemedEdits, EachLanguageReadsTheControlUnitsConstantsRecordsAndIndexedProperties) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script values"_qs, u"Val"_qs, cValuesPas, cValuesVbs, cValuesJs, ValuesFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        // The window-less button's glyph strip holds its two faces side by side; the browser
        // has no external object or drop target (E_FAIL) and filters nothing (S_FALSE); the
        // status panel's own control fills its panel inside the bar's frame; the striped
        // panel folds to its header and back through its collapse interface, which the
        // extended panel does not have.
        QWidget* form =
            run.RunMainForForm(module,
                               "512 2 525060 3 30 info 000 rect 50T at 02 checks TF one hot 1 refused x"
                               " trans 32x16 web -2147467259T -2147467259T 1T panel 118 18T"
                               " fold TFTT80 none",
                               false);
        ASSERT_NE(form, nullptr);
        // Two BeginUpdate and one EndUpdate: the panel still holds its painting.
        auto* panel = form->findChild<TXPExtPanel*>(u"P"_qs);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->Updating());
        EXPECT_FALSE(panel->updatesEnabled());
        panel->EndUpdate();
        panel->EndUpdate();
        EXPECT_TRUE(panel->updatesEnabled()) << "an EndUpdate too many does nothing";
        auto* bar = form->findChild<TXStatusBar*>(u"S"_qs);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->Panels(0)->Host(), nullptr);
        EXPECT_EQ(bar->Panels(0)->Host()->text(), u" Busy"_qs);
        EXPECT_EQ(bar->Panels(1)->Host(), nullptr) << "only the panel asked for gets a control";
        // The header's expand button tells the script, which renames the panel.
        auto* striped = form->findChild<TXPStripedPanel*>(u"SP"_qs);
        ASSERT_NE(striped, nullptr);
        striped->ExpandButton()->click();
        EXPECT_EQ(striped->Caption(), u"clicked"_qs);
    }
}

namespace {

const char* const cGlyphButtonsForm = R"(object KindsForm: TKindsForm
  Left = 0
  Top = 0
  Width = 340
  Height = 120
  Caption = 'Kinds'
  object Ok: TXPBitBtn
    Left = 8
    Top = 8
    Width = 90
    Height = 28
    Caption = 'Apply'
    Kind = bkOK
  end
  object Office: TXPBitBtn
    Left = 110
    Top = 8
    Width = 90
    Height = 28
    Caption = 'Office'
    Glyph.Data = {
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF}
    Style = xpbsOffice
    Color = clYellow
    FrameColor = clRed
    Cancel = True
    ModalResult = 6
    Layout = blGlyphTop
    Margin = 2
    Spacing = 7
  end
  object Shut: TXPBitBtn
    Left = 212
    Top = 8
    Width = 90
    Height = 28
    Kind = bkClose
  end
  object Box: TXPCheckBox
    Left = 8
    Top = 50
    Width = 90
    Height = 17
    Caption = 'Box'
    Alignment = taLeftJustify
    DrawFocusRect = False
  end
  object R1: TXPRadioButton
    Left = 110
    Top = 50
    Width = 60
    Height = 17
    Caption = 'One'
    Checked = True
  end
  object R2: TXPRadioButton
    Left = 180
    Top = 50
    Width = 60
    Height = 17
    Caption = 'Two'
    GroupIndex = 2
  end
  object Bar: TXPProgressBar
    Left = 300
    Top = 40
    Width = 20
    Height = 60
    Orientation = pbVertical
    Smooth = True
    Position = 30
  end
  object Shade: TXPExtPanel
    Left = 8
    Top = 80
    Width = 200
    Height = 30
    Kind = epkGradient
    GradientStyle = gsLeftToRight
    BeginColor = clRed
    EndColor = clBlue
  end
end
)";

const char* const cGlyphButtonsUnit = R"(
procedure Main;
var R;
begin
  KindsForm.Show;
  R := 'ok ' + KindsForm.Ok.Caption + ' ' + IntToStr(KindsForm.Ok.Kind) + ' ' + BoolToStr(KindsForm.Ok.Default, True) +
       ' ' + IntToStr(KindsForm.Ok.ModalResult) + ' ' + IntToStr(KindsForm.Ok.NumGlyphs);
  R := R + ' office ' + IntToStr(KindsForm.Office.Glyph.Width) + ' ' + IntToStr(KindsForm.Office.Style) + ' ' + IntToHex(KindsForm.Office.Color, 6) + ' ' +
       IntToHex(KindsForm.Office.FrameColor, 6) + ' ' + IntToHex(KindsForm.Office.HotColor, 6) + ' ' +
       BoolToStr(KindsForm.Office.Cancel, True) + ' ' + IntToStr(KindsForm.Office.ModalResult) + ' ' +
       IntToStr(KindsForm.Office.Kind) + ' ' + IntToStr(KindsForm.Office.Layout) + ' ' +
       IntToStr(KindsForm.Office.Margin) + ' ' + IntToStr(KindsForm.Office.Spacing);
  R := R + ' shut ' + KindsForm.Shut.Caption + ' ' + IntToStr(KindsForm.Shut.Kind);
  KindsForm.R2.Checked := True;
  R := R + ' checks ' + IntToStr(KindsForm.Box.Alignment) + ' ' + BoolToStr(KindsForm.Box.DrawFocusRect, True) + ' ' +
       IntToStr(KindsForm.R2.GroupIndex) + ' ' + BoolToStr(KindsForm.R1.Checked, True);
  KindsForm.R2.GroupIndex := 0;
  KindsForm.R2.Checked := False;
  KindsForm.R2.Checked := True;
  R := R + ' ' + BoolToStr(KindsForm.R1.Checked, True);
  R := R + ' bar ' + IntToStr(KindsForm.Bar.Orientation) + ' ' + BoolToStr(KindsForm.Bar.Smooth, True) + ' ' +
       IntToStr(KindsForm.Bar.Width) + 'x' + IntToStr(KindsForm.Bar.Height);
  R := R + ' shade ' + IntToStr(KindsForm.Shade.GradientStyle) + ' ' + IntToHex(KindsForm.Shade.BeginColor, 6);
  KindsForm.Office.Margin := -5;
  R := R + ' margin ' + IntToStr(KindsForm.Office.Margin);
  KindsForm.Ok.ModalResult := 0;
  R := R + ' custom ' + IntToStr(KindsForm.Ok.Kind);
  try
    KindsForm.Ok.Kind := 12;
  except
    R := R + ' refused';
  end;
  ShowInfo(R, 'kinds');
end;
)";

} // namespace

// A form file's glyph buttons keep its kinds, styles and colours: a kind read from the file
// keeps the caption the file gave, the office face paints the file's colours, a changed modal
// result makes the kind custom, and the Close button shuts the form when the user clicks it;
// a radio button of another group leaves the checked one of group 0 alone; a vertical bar
// keeps the file's size; a gradient panel paints the file's colours.
TEST(HostScriptThemedEdits, AFormFilesGlyphButtonKindsAndLooksReachTheScriptAndTheUser) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"glyph buttons"_qs, u"Kinds"_qs, QString::fromUtf8(cGlyphButtonsForm),
                       QString::fromUtf8(cGlyphButtonsUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "ok Apply 1 True 1 2 office 8 0 00FFFF 0000FF D2BDB6 True 6 0 2 2 7 "
                                      "shut &Close 6 checks 0 False 2 True False bar 1 True 20x60 shade 0 0000FF margin 2 custom 0 refused");
    QWidget* form = FormOf(u"Kinds"_qs);
    ASSERT_TRUE(form);
    auto* office = form->findChild<QWidget*>(u"Office"_qs);
    auto* shut = form->findChild<QWidget*>(u"Shut"_qs);
    ASSERT_TRUE(office && shut);
    const QImage picture = SaveScreenshot(*form, u"script-form-glyph-buttons"_qs);
    const QPoint at = office->mapTo(form, QPoint(0, 0));
    // The office face: the file's red frame, its yellow fill inside.
    const QColor frame = picture.pixelColor(at + QPoint(0, 14));
    const QColor fill = picture.pixelColor(at + QPoint(4, 4));
    EXPECT_TRUE(frame.red() > 200 && frame.green() < 60 && frame.blue() < 60) << frame.name().toStdString();
    EXPECT_TRUE(fill.red() > 200 && fill.green() > 200 && fill.blue() < 60) << fill.name().toStdString();
    // The glyph's red shows; its bottom-left colour (magenta) is left out.
    int red = 0, magenta = 0;
    for (int y = 0; y < office->height(); ++y)
        for (int x = 0; x < office->width(); ++x) {
            const QColor c = picture.pixelColor(at + QPoint(x, y));
            if (c == QColor(Qt::red)) ++red;
            if (c == QColor(Qt::magenta)) ++magenta;
        }
    EXPECT_GT(red, 40);
    EXPECT_EQ(magenta, 0);
    // The gradient panel runs from the file's red at the left to its blue at the right.
    auto* shade = form->findChild<QWidget*>(u"Shade"_qs);
    ASSERT_TRUE(shade);
    const QPoint from = shade->mapTo(form, QPoint(0, 0));
    const QColor left = picture.pixelColor(from + QPoint(3, 15)), right = picture.pixelColor(from + QPoint(196, 15));
    EXPECT_TRUE(left.red() > 200 && left.blue() < 60) << left.name().toStdString();
    EXPECT_TRUE(right.blue() > 200 && right.red() < 60) << right.name().toStdString();
    QTest::mouseClick(shut, Qt::LeftButton);
    QTRY_VERIFY(!form->isVisible());
}

namespace {

// A red 8 x 8 picture whose top-left pixel (magenta) is the colour the button leaves out and
// whose bottom-left pixel is blue.
const char* const cRedPicture = R"(
      F6000000424DF600000000000000360000002800000008000000080000000100180000000000C000
      0000130B0000130B00000000000000000000FF00000000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF
      0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF00
      00FF0000FF0000FF0000FF0000FF0000FF0000FF0000FF0000FFFF00FF0000FF0000FF0000FF0000
      FF0000FF0000FF0000FF)";

// A flat button of that face colour holding the red picture as DarkBitmap or LightBitmap.
QString FlatButton(const char* AName, int ATop, const char* AColor, const char* APicture) {
    return QStringLiteral("  object %1: TXPButton\n    Left = 8\n    Top = %2\n    Width = 80\n    Height = 24\n"
                          "    Caption = 'Face'\n    Color = %3\n    OnMouseHover = FacesFormHover\n"
                          "    %4.Data = {%5}\n  end\n")
        .arg(QLatin1String(AName))
        .arg(ATop)
        .arg(QLatin1String(AColor), QLatin1String(APicture), QLatin1String(cRedPicture));
}

} // namespace

// A flat button without a picture of its state shows its dark picture on a dark face and its
// light picture on a light one, and neither on a face between; the pointer's coming and
// going reach the script's OnMouseHover with the state.
TEST(HostScriptThemedEdits, AFlatButtonShowsThePictureOfItsFaceAndTellsItsHover) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString form = u"object FacesForm: TFacesForm\n  Left = 0\n  Top = 0\n  Width = 200\n  Height = 120\n"
                         u"  Caption = 'Faces'\n"_qs +
                         FlatButton("Dark", 8, "clBlack", "DarkBitmap") +
                         FlatButton("Light", 40, "clWhite", "LightBitmap") +
                         FlatButton("Grey", 72, "$808080", "LightBitmap") + u"end\n"_qs;
    const char* unit = R"(
procedure FacesFormHover(Sender; State);
begin
  FacesForm.Caption := FacesForm.Caption + ' ' + Sender.Name + IntToStr(State);
end;

procedure Main;
begin
  FacesForm.Show;
  ShowInfo(IntToStr(FacesForm.Dark.DarkBitmap.Width) + ' ' + IntToStr(msEntered) + IntToStr(msLeaved), 'faces');
end;
)";
    TFormScriptRun run(u"themed faces"_qs, u"Faces"_qs, form, QString::fromUtf8(unit));
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(), "8 01");
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowTitle().startsWith(u"Faces"_qs)) shown = window;
    ASSERT_TRUE(shown);

    const QImage picture = SaveScreenshot(*shown, u"script-form-flat-faces"_qs);
    // The picture stands centred in a band from x = 3 of the button: here at (3, 8) to (10, 15).
    for (const char* name : {"Dark", "Light", "Grey"}) {
        QWidget* button = shown->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(button);
        const QColor at = picture.pixelColor(button->mapTo(shown, QPoint(1 + 3 + 4, button->height() / 2)));
        const bool red = at.red() > 200 && at.green() < 60 && at.blue() < 60;
        EXPECT_EQ(red, QLatin1String(name) != QLatin1String("Grey")) << name << " " << at.name().toStdString();
        // The picture's bottom-left pixel keeps its colour: only the top-left one is left out.
        if (!red) continue;
        const QColor corner = picture.pixelColor(button->mapTo(shown, QPoint(3, 15)));
        EXPECT_EQ(corner, QColor(Qt::blue)) << name << " " << corner.name().toStdString();
        EXPECT_NE(picture.pixelColor(button->mapTo(shown, QPoint(3, 8))), QColor(Qt::magenta)) << name;
    }
    QWidget* dark = shown->findChild<QWidget*>(u"Dark"_qs);
    shown->setWindowTitle(u"Faces"_qs);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), dark->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(dark, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dark, &leave);
    EXPECT_EQ(shown->windowTitle().toStdString(), "Faces Dark0 Dark1");
}

namespace {

const char* const cComboEditForm = R"(object ComboEditForm: TComboEditForm
  Left = 0
  Top = 0
  Width = 300
  Height = 120
  Caption = 'ComboEdit'
  object CE: TXPComboBox
    Left = 8
    Top = 8
    Width = 120
    Height = 30
    AutoSelect = False
    AutoSize = False
    BorderStyle = bsNone
    CharCase = ecUpperCase
    HideSelection = False
    HotTrack = True
    Transparent = True
    OEMConvert = True
    ShowButton = False
    ImeMode = imDisable
    ImeName = 'Pinyin'
    Ctl3D = False
    MaxLength = 8
    Items.Strings = (
      'alpha'
      'Beta'
      'gamma')
  end
  object CD: TXPComboBox
    Left = 150
    Top = 8
    Width = 120
    Height = 21
    Items.Strings = (
      'alpha'
      'Beta'
      'gamma')
  end
end
)";

const char* const cComboEditUnit = R"(function B(V);
begin
  if V then Result := 'T' else Result := 'F';
end;

function Settings(C);
begin
  Result := B(C.AutoSelect) + B(C.AutoSize) + IntToStr(C.BorderStyle) + IntToStr(C.CharCase) +
    B(C.HideSelection) + B(C.HotTrack) + B(C.OEMConvert) + B(C.ShowButton) + IntToStr(C.ImeMode) +
    '[' + C.ImeName + ']' + B(C.Ctl3D) + IntToStr(C.MaxLength);
end;

procedure Main;
var R;
begin
  ComboEditForm.Show;
  R := Settings(ComboEditForm.CE) + ' ' + Settings(ComboEditForm.CD) + ' [' + ComboEditForm.CD.Text + ']' +
    IntToStr(ComboEditForm.CD.ItemIndex);
  ComboEditForm.CE.Text := 'beta';
  R := R + ' ' + ComboEditForm.CE.Text + IntToStr(ComboEditForm.CE.ItemIndex);
  ComboEditForm.CD.Text := 'BETA';
  R := R + ' ' + ComboEditForm.CD.Text + IntToStr(ComboEditForm.CD.ItemIndex);
  ComboEditForm.CD.Text := 'delta';
  R := R + ' ' + ComboEditForm.CD.Text + IntToStr(ComboEditForm.CD.ItemIndex);
  ComboEditForm.CD.ItemIndex := 10;
  R := R + ' ' + ComboEditForm.CD.Text + IntToStr(ComboEditForm.CD.ItemIndex);
  ComboEditForm.CD.ItemIndex := -5;
  R := R + ' [' + ComboEditForm.CD.Text + ']' + IntToStr(ComboEditForm.CD.ItemIndex);
  ComboEditForm.CD.ItemIndex := 0;
  ComboEditForm.CD.SelectAll;
  ComboEditForm.CD.PasteFromClipboard;
  R := R + ' ' + ComboEditForm.CD.Text + IntToStr(ComboEditForm.CD.ItemIndex);
  ComboEditForm.CD.Clear;
  R := R + ' [' + ComboEditForm.CD.Text + ']' + IntToStr(ComboEditForm.CD.Items.Count);
  ComboEditForm.CD.Items.Text := 'alpha'#13#10'Beta'#13#10'gamma';
  try
    ComboEditForm.CD.CharCase := 3;
  except
    R := R + ' ' + ExceptionMessage;
  end;
  ShowInfo(R);
end;
)";

} // namespace

// The themed combo box publishes the edit's settings: a form file sets them and the script
// reads them back (the other combo box its defaults); a set text chooses the item it names,
// ignoring case, and stays as set; an index past the items takes the last; a paste leaves no
// item chosen and Clear empties the items. The user's typing takes the letter case, the
// keyboard's focus selects the text only with AutoSelect, the unfocused selection shows only
// without HideSelection, a transparent hot-tracking box underlines its text under the mouse,
// and without its button nothing is drawn there.
TEST(HostScriptThemedEdits, TheComboBoxTakesTheEditsSettingsFromTheFormFileAndTheScript) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    QApplication::clipboard()->setText(u"pasted"_qs);
    TFormScriptRun run(u"themed combo edit"_qs, u"ComboEdit"_qs, QString::fromUtf8(cComboEditForm),
                       QString::fromUtf8(cComboEditUnit));
    EXPECT_EQ(run.Boxes.Take().join(u'|').toStdString(),
              "FF01FTTF0[Pinyin]F8 TT10TFFT3[]T0 []-1 BETA1 BETA1 delta-1 gamma2 []-1 pasted-1 []0 Exception\r\nInvalid char case 3");
    QWidget* form = FormOf(u"ComboEdit"_qs);
    ASSERT_TRUE(form);
    auto* ce = form->findChild<TXPComboBox*>(u"CE"_qs);
    auto* cd = form->findChild<TXPComboBox*>(u"CD"_qs);
    ASSERT_TRUE(ce && cd && ce->lineEdit() && cd->lineEdit());
    EXPECT_FALSE(ce->hasFrame());
    EXPECT_TRUE(cd->hasFrame());
    EXPECT_EQ(ce->height(), 30);
    EXPECT_EQ(ce->lineEdit()->maxLength(), 8);
    EXPECT_FALSE(ce->testAttribute(Qt::WA_InputMethodEnabled));

    form->activateWindow();
    QTRY_VERIFY(form->isActiveWindow());
    ce->lineEdit()->clear();
    ce->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ce->lineEdit(), u"dx"_qs);
    EXPECT_EQ(ce->currentText().toStdString(), "DX");
    cd->SetText(u"alpha"_qs);
    ce->setFocus(Qt::TabFocusReason);
    cd->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(cd->lineEdit()->selectedText().toStdString(), "alpha") << "AutoSelect on the keyboard's focus";
    ce->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ce->lineEdit()->selectedText().toStdString(), "") << "no AutoSelect";
    const QPalette hidden = cd->lineEdit()->palette();
    EXPECT_EQ(hidden.color(QPalette::Inactive, QPalette::Highlight), hidden.color(QPalette::Inactive, QPalette::Base));
    const QPalette shown = ce->lineEdit()->palette();
    EXPECT_NE(shown.color(QPalette::Inactive, QPalette::Highlight), shown.color(QPalette::Inactive, QPalette::Base));

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), ce->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(ce, &enter);
    EXPECT_TRUE(ce->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ce, &leave);
    EXPECT_FALSE(ce->font().underline());
    QApplication::sendEvent(cd, &enter);
    EXPECT_FALSE(cd->font().underline()) << "not transparent, not hot-tracking";
    QApplication::sendEvent(cd, &leave);

    // The user types into CD: the prefix completes to its item with the rest selected,
    // Backspace takes the rest away; Alt+Down opens the list of the three items under the
    // box and Escape closes it, leaving the text.
    cd->setFocus(Qt::TabFocusReason);
    cd->lineEdit()->clear();
    QTest::keyClicks(cd, u"ga"_qs);
    EXPECT_EQ(cd->currentText().toStdString(), "gamma");
    EXPECT_EQ(cd->lineEdit()->selectedText().toStdString(), "mma");
    EXPECT_EQ(cd->ItemIndex(), 2);
    QTest::keyClick(cd, Qt::Key_Backspace);
    EXPECT_EQ(cd->currentText().toStdString(), "ga");
    EXPECT_EQ(cd->ItemIndex(), -1);
    QTest::keyClick(cd, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(cd->DroppedDown());
    EXPECT_TRUE(cd->ListBox()->isVisible());
    EXPECT_EQ(cd->PopupRows(), 3);
    EXPECT_EQ(cd->ListBox()->mapToGlobal(QPoint(0, 0)).y(), cd->mapToGlobal(QPoint(0, cd->height())).y());
    QTest::keyClick(cd->ListBox(), Qt::Key_Escape);
    EXPECT_FALSE(cd->DroppedDown());
    EXPECT_EQ(cd->currentText().toStdString(), "ga");

    // The drop-down button: drawn on CD, and CE's place for it is the field (a transparent
    // field shows the form's face).
    const QImage picture = SaveScreenshot(*form, u"script-form-combo-edit-settings"_qs);
    const QPoint button(ce->width() - 6, ce->height() / 2);
    const QColor ceButton = picture.pixelColor(ce->mapTo(form, button));
    const QColor formFace = picture.pixelColor(QPoint(140, 60));
    EXPECT_EQ(ceButton, formFace) << ceButton.name().toStdString();
    const QColor cdButton = picture.pixelColor(cd->mapTo(form, QPoint(cd->width() - 6, cd->height() / 2)));
    EXPECT_NE(cdButton, picture.pixelColor(cd->mapTo(form, QPoint(20, cd->height() / 2))));
}

namespace {

// Each handler writes what it heard into a label, so that the clicks a user makes after the
// unit's Main has run are read there.
const char* const cClicksForm = R"(object ClicksForm: TClicksForm
  Left = 0
  Top = 0
  Width = 320
  Height = 180
  Caption = 'Clicks'
  object Heard: TLabel
    Left = 8
    Top = 100
    Width = 300
    Height = 17
    Caption = ''
  end
  object Tri: TXPCheckBox
    Left = 8
    Top = 8
    Width = 90
    Height = 17
    Caption = 'Tri'
    AllowGrayed = True
    State = cbChecked
    OnClick = TriClick
  end
  object Edit: TXPEdit
    Left = 8
    Top = 40
    Width = 90
    Height = 21
  end
  object One: TXPRadioButton
    Left = 110
    Top = 8
    Width = 60
    Height = 17
    Caption = 'One'
    Checked = True
    OnClick = OneClick
  end
  object Two: TXPRadioButton
    Left = 110
    Top = 40
    Width = 60
    Height = 17
    Caption = 'Two'
    OnClick = TwoClick
  end
  object Push: TXPBitBtn
    Left = 200
    Top = 8
    Width = 90
    Height = 28
    Caption = 'Push'
    OnClick = PushClick
  end
  object Holder: TXPExtPanel
    Left = 200
    Top = 40
    Width = 110
    Height = 50
    HelpContext = 7
    object Helper: TXPBitBtn
      Left = 4
      Top = 10
      Width = 90
      Height = 28
      Kind = bkHelp
      OnClick = PushClick
    end
  end
  object Plain: TXPBitBtn
    Left = 110
    Top = 70
    Width = 80
    Height = 28
    Kind = bkHelp
    OnClick = PushClick
  end
  object Shut: TXPBitBtn
    Left = 8
    Top = 120
    Width = 80
    Height = 24
    Kind = bkClose
    OnClick = PushClick
  end
end
)";

const char* const cClicksUnit = R"(
procedure TriClick(Sender);
begin
  ClicksForm.Heard.Caption := ClicksForm.Heard.Caption + ' tri' + IntToStr(ClicksForm.Tri.State);
end;
procedure OneClick(Sender);
begin
  ClicksForm.Heard.Caption := ClicksForm.Heard.Caption + ' one';
end;
procedure TwoClick(Sender);
begin
  ClicksForm.Heard.Caption := ClicksForm.Heard.Caption + ' two';
end;
procedure PushClick(Sender);
begin
  ClicksForm.Heard.Caption := ClicksForm.Heard.Caption + ' push';
end;
procedure Main;
var R;
begin
  R := 'loaded [' + ClicksForm.Heard.Caption + '] ' + IntToStr(ClicksForm.Tri.State) + ' ' +
       BoolToStr(ClicksForm.One.Checked, True) + ' ' + BoolToStr(ClicksForm.One.TabStop, True) + ' ' +
       BoolToStr(ClicksForm.Two.TabStop, True);
  ClicksForm.Tri.Checked := False;
  ClicksForm.Two.Checked := True;
  R := R + ' set [' + ClicksForm.Heard.Caption + '] ' + BoolToStr(ClicksForm.One.Checked, True);
  ClicksForm.Heard.Caption := '';
  ClicksForm.Show;
  ShowInfo(R, 'clicks');
end;
)";

} // namespace

// Read from the form file, a checked box and a checked radio button tell nothing; a checked
// radio button is a tab stop, the other not. Set by the script, the box and the radio button
// each tell their click once, and the other radio button of the group is cleared. The user's
// clicks cycle the three-state box through grayed and checked, each told once; a mouse press
// on a radio button checks it before the release and tells its click once (a click on a
// checked one tells nothing), and the keyboard's focus reaching a radio button checks it too.
// The push button clicks on a release inside only, and on Space unless another key came; a
// Help button shows the help context its panel gives (and says why there is no topic); a
// Close button closes the form without a click.
TEST(HostScriptThemedEdits, ButtonsChecksAndRadioButtonsTellTheClicksOfTheScriptAndTheUser) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TFormScriptRun run(u"check clicks"_qs, u"Clicks"_qs, QString::fromUtf8(cClicksForm),
                       QString::fromUtf8(cClicksUnit));
    const QStringList shown = run.Boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0].toStdString(), "loaded [] 1 True True False set [ tri0 two] False");
    QWidget* form = FormOf(u"Clicks"_qs);
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    auto* heard = form->findChild<QLabel*>(u"Heard"_qs);
    auto* tri = form->findChild<QAbstractButton*>(u"Tri"_qs);
    auto* one = form->findChild<QAbstractButton*>(u"One"_qs);
    auto* two = form->findChild<QAbstractButton*>(u"Two"_qs);
    auto* edit = form->findChild<QWidget*>(u"Edit"_qs);
    ASSERT_TRUE(heard && tri && one && two && edit);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(tri, Qt::LeftButton);
    EXPECT_EQ(heard->text(), u" tri2 tri1 tri0"_qs);

    heard->setText(QString());
    QTest::mousePress(one, Qt::LeftButton);
    EXPECT_TRUE(one->isChecked()) << "checked on the press";
    EXPECT_FALSE(two->isChecked());
    EXPECT_EQ(heard->text(), u" one"_qs);
    QTest::mouseRelease(one, Qt::LeftButton);
    QTest::mouseClick(one, Qt::LeftButton);
    EXPECT_EQ(heard->text(), u" one"_qs) << "a checked button's click tells nothing more";

    // The keyboard's focus reaching a radio button (as the tab key brings it) checks it.
    heard->setText(QString());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    two->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return two->hasFocus(); }));
    EXPECT_TRUE(two->isChecked() && !one->isChecked());
    EXPECT_EQ(heard->text(), u" two"_qs);

    // The push button: a press takes the focus and draws it down; dragged out it is drawn up
    // and a release there clicks nothing; dragged back a release clicks once. Held Space
    // draws it down and its release clicks; another key meanwhile lets it up unclicked.
    auto* push = form->findChild<QAbstractButton*>(u"Push"_qs);
    ASSERT_TRUE(push);
    heard->setText(QString());
    const QPoint inside(20, 14), outside(200, 14);
    QTest::mousePress(push, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(push->hasFocus() && push->isDown());
    QTest::mouseMove(push, outside);
    EXPECT_FALSE(push->isDown()) << "drawn up outside";
    QTest::mouseRelease(push, Qt::LeftButton, {}, outside);
    EXPECT_EQ(heard->text(), QString());
    QTest::mousePress(push, Qt::LeftButton, {}, inside);
    QTest::mouseMove(push, outside);
    QTest::mouseMove(push, inside);
    EXPECT_TRUE(push->isDown()) << "drawn down again inside";
    QTest::mouseRelease(push, Qt::LeftButton, {}, inside);
    EXPECT_EQ(heard->text(), u" push"_qs);
    QTest::keyPress(push, Qt::Key_Space);
    EXPECT_TRUE(push->isDown());
    QTest::keyRelease(push, Qt::Key_Space);
    EXPECT_EQ(heard->text(), u" push push"_qs);
    QTest::keyPress(push, Qt::Key_Space);
    QTest::keyClick(push, Qt::Key_A);
    EXPECT_FALSE(push->isDown()) << "another key lets it up";
    QTest::keyRelease(push, Qt::Key_Space);
    EXPECT_EQ(heard->text(), u" push push"_qs);

    // A Help button shows the help context of the panel that holds it, saying that script
    // forms have no help file here, and clicks nothing; one without a context clicks.
    heard->setText(QString());
    auto* helper = form->findChild<QAbstractButton*>(u"Helper"_qs);
    auto* plain = form->findChild<QAbstractButton*>(u"Plain"_qs);
    ASSERT_TRUE(helper && plain);
    EXPECT_EQ(helper->text(), u"&Help"_qs);
    QTest::mouseClick(helper, Qt::LeftButton);
    const QStringList help = run.Boxes.Take();
    ASSERT_EQ(help.size(), 1) << help.join(u'\n').toStdString();
    EXPECT_TRUE(help[0].contains(u"Help context 7 of Holder"_qs)) << help[0].toStdString();
    EXPECT_TRUE(help[0].contains(u"no help file"_qs)) << help[0].toStdString();
    EXPECT_EQ(heard->text(), QString());
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_TRUE(run.Boxes.Take().isEmpty());
    EXPECT_EQ(heard->text(), u" push"_qs);
    SaveScreenshot(*form, u"script-form-check-clicks"_qs);

    // A Close button closes its form and clicks nothing.
    auto* shut = form->findChild<QAbstractButton*>(u"Shut"_qs);
    ASSERT_TRUE(shut);
    QTest::mouseClick(shut, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(heard->text(), u" push"_qs);
}

namespace {

QString ActionFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 300
  Height = 160
  Caption = '%1'
  object IL: TXPImageList
  end
  object AL: TActionList
    Images = IL
    object GoAction: TAction
      Caption = '&Go'
      Hint = 'Go there'
      ImageIndex = 0
      OnExecute = GoExecute
    end
  end
  object L: TXPLabel
    Left = 8
    Top = 8
    Width = 80
    Height = 20
    Action = GoAction
  end
  object Own: TXPLabel
    Left = 8
    Top = 40
    Width = 80
    Height = 20
    Action = GoAction
    OnClick = OwnClick
  end
  object Pic: TXPButton
    Left = 120
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Pic'
    OnClick = PicClick
  end
end
)")
        .arg(AModule);
}

const char* const cActionPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure GoExecute(Sender);
begin
  ShowInfo('executed ' + Sender.Name, 'pas');
end;

procedure OwnClick(Sender);
begin
  ShowInfo('own click', 'pas');
end;

procedure PicClick(Sender);
begin
  ActPasForm.AL.Images := ActPasForm.IL;
end;

procedure Main;
var F, R;
begin
  F := ActPasForm;
  R := F.L.Caption + ' ' + F.L.Action.Name + ' ' + F.AL.Images.Name;
  F.GoAction.Enabled := False;
  R := R + ' ' + B(F.L.Enabled) + B(F.GoAction.Execute);
  F.GoAction.Enabled := True;
  F.GoAction.Caption := 'G&o on';
  R := R + ' ' + F.Own.Caption;
  ShowInfo(R, 'pas');
end;
)";

const char* const cActionVbs =
    "Function B(x)\r\n  If x Then B = \"T\" Else B = \"F\"\r\nEnd Function\r\n"
    "Sub GoExecute(Sender)\r\n  ShowInfo \"executed \" & Sender.Name, \"vbs\"\r\nEnd Sub\r\n"
    "Sub OwnClick(Sender)\r\n  ShowInfo \"own click\", \"vbs\"\r\nEnd Sub\r\n"
    "Sub PicClick(Sender)\r\n  Set ActVbsForm.AL.Images = ActVbsForm.IL\r\nEnd Sub\r\n"
    "Sub Main\r\n"
    "  Set F = ActVbsForm\r\n"
    "  r = F.L.Caption & \" \" & F.L.Action.Name & \" \" & F.AL.Images.Name\r\n"
    "  F.GoAction.Enabled = False\r\n"
    "  r = r & \" \" & B(F.L.Enabled) & B(F.GoAction.Execute)\r\n"
    "  F.GoAction.Enabled = True\r\n"
    "  F.GoAction.Caption = \"G&o on\"\r\n"
    "  r = r & \" \" & F.Own.Caption\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cActionJs = R"(function B(x) { return x ? 'T' : 'F'; }
function GoExecute(Sender) { ShowInfo('executed ' + Sender.Name, 'js'); }
function OwnClick(Sender) { ShowInfo('own click', 'js'); }
function PicClick(Sender) { ActJsForm.AL.Images = ActJsForm.IL; }
function Main() {
  var F = ActJsForm;
  var r = F.L.Caption + ' ' + F.L.Action.Name + ' ' + F.AL.Images.Name;
  F.GoAction.Enabled = false;
  r += ' ' + B(F.L.Enabled) + B(F.GoAction.Execute());
  F.GoAction.Enabled = true;
  F.GoAction.Caption = 'G&o on';
  r += ' ' + F.Own.Caption;
  ShowInfo(r, 'js');
}
)";

} // namespace

// A script form's action list and its action, which themed labels show: a label takes the
// action's caption, enabled state and hint and follows their changes; a disabled action does
// not execute; a click on a label without an OnClick of its own executes the action, one
// with it runs only its own; the action's image of the list's images becomes the glyph.
TEST(HostScriptThemedEdits, ALabelShowsAndRunsItsActionInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script actions"_qs, u"Act"_qs, cActionPas, cActionVbs, cActionJs, ActionFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, "&Go GoAction IL FF G&o on");
        ASSERT_TRUE(form);
        auto* label = dynamic_cast<TXPLabel*>(form->findChild<QWidget*>(u"L"_qs));
        auto* own = dynamic_cast<TXPLabel*>(form->findChild<QWidget*>(u"Own"_qs));
        auto* images = dynamic_cast<TXPImageList*>(form->findChild<QObject*>(u"IL"_qs));
        auto* pic = form->findChild<QWidget*>(u"Pic"_qs);
        ASSERT_TRUE(label && own && pic);
        ASSERT_TRUE(images);
        EXPECT_EQ(label->Caption().toStdString(), "G&o on");
        EXPECT_TRUE(label->isEnabled());
        EXPECT_EQ(label->toolTip().toStdString(), "Go there");
        EXPECT_TRUE(label->Glyph().isNull()) << "the list has no image 0 yet";
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(run.Boxes.Take().join(u'\n').toStdString(), "executed GoAction");
        QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(run.Boxes.Take().join(u'\n').toStdString(), "own click");
        // With a red image in the list, the list given again hands it to the action and its labels.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        images->Add(red);
        QTest::mouseClick(pic, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(label->Glyph().size(), QSize(16, 16));
        EXPECT_EQ(label->Glyph().pixelColor(8, 8), QColor(Qt::red));
        EXPECT_GE(label->MeasureSize().width(), 16 + 3);
    }
}
