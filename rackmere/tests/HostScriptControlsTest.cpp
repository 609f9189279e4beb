// A script form in the running program that holds the themed container and button controls
// scripts drive: a button set whose clicks report the button's index, a check-box set the
// script fills in one batch, a status bar that takes a control of the form into a panel, a
// caption-tab panel, a double rectangle whose connection the user moves, a scroll box
// scrolled by the script, and a button made by the script at run time. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostScriptRunSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/buttons/XPButtonSet.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/containers/XPDoubleRect.h"
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_script_controls {

const char* const cControlsUnit = R"(var Log;

procedure Note(S);
begin
  Log := Log + S + ';';
  ControlsForm.Status.Panels[0].Text := Log;
end;

procedure ChoicesButtonClick(Sender, Index);
begin
  Note('click ' + IntToStr(Index));
end;

procedure LinkConnectionChange(Sender);
begin
  Note('link ' + IntToStr(ControlsForm.Link.Connection));
end;

procedure Main(AFileName);
var F, I, B, P;
begin
  AssignFile(F, AFileName);
  Rewrite(F);
  try
    ControlsForm.Show;
    with ControlsForm.Boxes do
    begin
      BeginUpdate;
      I := Items.Add;
      I.Caption := 'Alpha';
      I := Items.Add;
      I.Caption := 'Beta';
      I := Items.Add;
      I.Caption := 'Gamma';
      Writeln(F, 'batched=', Items.Count);
      EndUpdate;
      CBEnabled[1] := False;
      CBEnabled[7] := False;
      Items[0] := Items[2];
      Writeln(F, 'boxes=', Items.Count, ' ', Items[0].Caption, ' ', CBEnabled[1], ' ', CBEnabled[-1]);
      Items.Delete(2);
    end;
    P := ControlsForm.Status.Panels;
    P[1].InsideControl := ControlsForm.Counter;
    P[1].Width := 90;
    Writeln(F, 'status=', P.Count, ' ', P[1].InsideControl.Name, ' ', P[1].Width);
    with ControlsForm.Strip do
      Writeln(F, 'strip=', CaptionPos, ' ', IsPointOnCaptionText(20, 10), ' ', IsPointOnCaptionText(150, 10));
    ControlsForm.Box.Position := -30;
    Writeln(F, 'box=', ControlsForm.Box.Position, ' ', ControlsForm.Box.ScrollDelta);
    Writeln(F, 'link=', ControlsForm.Link.Connection, ' ', ControlsForm.Link.TopCaption);
    Writeln(F, 'pictured=', ControlsForm.Pictured.Images.Name, ' ', ControlsForm.Pictured.DarkBitmapIndex);
    with ControlsForm.Ticks do
    begin
      SetTick(5);
      SetTick(2);
      SetTick(5);
      Writeln(F, 'ticks=', TickStyle, ' ', Frequency);
    end;
    with ControlsForm.Picks do
    begin
      Items.Add('item3');
      Writeln(F, 'picks=', Items[0], ' ', Items[1], ' ', Items[2], ' ', Items[3]);
      AlphaNumericSorting := False;
      Style := csDropDownList;
      Text := 'ITEM2';
      I := ItemIndex;
      CaseSensitive := False;
      CaseSensitive := True;
      Text := 'ITEM2';
      Writeln(F, 'case=', I, ' ', ItemIndex, ' ', CaseSensitive);
    end;
    B := TBitmap.Create;
    B.Width := 12;
    B.Height := 10;
    ControlsForm.Flat.Bitmap := B;
    B.Free;
    Writeln(F, 'flat=', ControlsForm.Flat.Bitmap.Width, 'x', ControlsForm.Flat.Bitmap.Height);
    B := TXPButtonEx.Create(ControlsForm);
    B.Name := 'Made';
    B.Caption := 'Made at run time';
    B.Left := 200;
    B.Top := 150;
    B.Width := 120;
    B.Height := 24;
    Writeln(F, 'made=', ControlsForm.FindComponent('Made').Caption);
  except
    Writeln(F, 'error: ' + ExceptionMessage);
  end;
  CloseFile(F);
end;
)";

const char* const cForm = R"(object ControlsForm: TControlsForm
  Left = 80
  Top = 80
  Width = 360
  Height = 300
  Caption = 'Script controls'
  FormKind = fkNormal
  object Choices: TXPMultiButton
    Left = 8
    Top = 8
    Width = 150
    Height = 25
    Captions.Strings = (
      'One'
      'Two'
      'Three')
    OnButtonClick = ChoicesButtonClick
  end
  object Boxes: TXPCheckBoxesControl
    Left = 8
    Top = 40
    Width = 180
    Height = 50
  end
  object Strip: TXPPanel
    Left = 200
    Top = 8
    Width = 150
    Height = 20
    Caption = 'Tools'
    CaptionPos = cpTop
  end
  object Link: TXPDoubleRect
    Left = 200
    Top = 40
    Width = 100
    Height = 100
    Connection = drcRight2Left
    TopCaption = 'Source'
    BottomCaption = 'Sink'
    OnConnectionChange = LinkConnectionChange
  end
  object Box: TXPScrollBox
    Left = 8
    Top = 100
    Width = 180
    Height = 60
    ScrollDelta = 2
    object Tall: TXPButtonEx
      Left = 8
      Top = 70
      Width = 100
      Height = 24
      Caption = 'Below'
    end
  end
  object Images1: TXPImageList
  end
  object Pictured: TXPButtonEx
    Left = 8
    Top = 170
    Width = 120
    Height = 24
    Caption = 'Pictured'
    Images = Images1
    DarkBitmapIndex = 3
  end
  object Ticks: TXPTrackBar
    Left = 200
    Top = 180
    Width = 150
    Height = 45
    Max = 6
    TickStyle = tsManual
  end
  object Flat: TXPButton
    Left = 140
    Top = 170
    Width = 50
    Height = 24
    Caption = 'Flat'
  end
  object Picks: TXPComboBox
    Left = 8
    Top = 205
    Width = 80
    Height = 21
    Items.Strings = (
      'item10'
      'item2'
      'item1')
    Sorted = True
  end
  object Counter: TXPEdit
    Left = 200
    Top = 150
    Width = 60
    Height = 21
    Text = '42'
  end
  object Note: TXPLabel
    Left = 8
    Top = 200
    Width = 60
    Height = 16
    Caption = 'note'
  end
  object Status: TXStatusBar
    Left = 0
    Top = 240
    Width = 352
    Height = 22
    Panels = <
      item
        Text = 'Ready'
        Width = 120
      end
      item
        Text = 'Count'
        Width = 60
      end
      item
        Width = 60
        InsideControl = Note
      end>
  end
end
)";

} // namespace host_script_controls

using namespace host_script_controls;

TEST(HostScriptControlsChild, DISABLED_AScriptFormsControlsAnswerTheScriptAndTheUser) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scriptcontrols"));
    testing_support::WriteFile(dir + QStringLiteral("/Controls.pas"), cControlsUnit);
    testing_support::WriteFile(dir + QStringLiteral("/Controls.dfm"), cForm);
    const QString project = dir + QStringLiteral("/Controls.PrjScr");
    testing_support::WriteFile(project,
                               "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Controls.pas\r\n");
    const QString out = dir + QStringLiteral("/report.txt");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;

    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Controls>Main|Param1=") + out);
    QWidget* form = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == QStringLiteral("Script controls"))
                    form = window;
            return form && host_scripts::ReadScriptLines(out).size() >= 12;
        },
        30000))
        << dialogs.Shown.join(u'\n').toStdString()
        << host_scripts::ReadScriptLines(out).join(u'\n').toStdString();
    EXPECT_EQ(host_scripts::ReadScriptLines(out).join(u'\n').toStdString(), "batched=3\n"
                                                                            "boxes=3 Gamma False False\n"
                                                                            "status=3 Counter 90\n"
                                                                            "strip=0 True False\n"
                                                                            "box=-30 2\n"
                                                                            "link=2 Source\n"
                                                                            "pictured=Images1 3\n"
                                                                            "ticks=2 1\n"
                                                                            "picks=item1 item2 item3 item10\n"
                                                                            "case=2 -1 True\n"
                                                                            "flat=12x10\n"
                                                                            "made=Made at run time");

    // The batch was laid out once it ended; the deleted box is gone from the form.
    auto* boxes = form->findChild<TXPCheckBoxesControl*>(QStringLiteral("Boxes"));
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->Count(), 2);
    EXPECT_EQ(boxes->Items(0)->Caption(), QStringLiteral("Gamma"));
    EXPECT_FALSE(boxes->CBEnabled(1));

    // The edit sits in the second panel's host, one pixel inside the panel, with the
    // panel's text behind it.
    auto* status = form->findChild<TXStatusBar*>(QStringLiteral("Status"));
    auto* counter = form->findChild<TXPEdit*>(QStringLiteral("Counter"));
    ASSERT_TRUE(status && counter);
    QLabel* host1 = status->Panels(1)->Host();
    ASSERT_TRUE(host1);
    EXPECT_EQ(counter->parentWidget(), host1);
    EXPECT_EQ(host1->geometry(), status->PanelRect(1).adjusted(1, 1, -1, -1));
    EXPECT_EQ(host1->text(), QStringLiteral(" Count"));

    // The label the form file put into the third panel stands in that panel's host.
    auto* note = form->findChild<QWidget*>(QStringLiteral("Note"));
    ASSERT_TRUE(note && status->Panels(2)->Host());
    EXPECT_EQ(note->parentWidget(), status->Panels(2)->Host());
    EXPECT_EQ(status->Panels(0)->Width(), 120);

    // The scroll box holds the button of its form file in its contents, scrolled up by the
    // script; it offers the way back, and further down while the button is not all in view.
    auto* box = form->findChild<TXPScrollBox*>(QStringLiteral("Box"));
    auto* tall = form->findChild<TXPButtonEx*>(QStringLiteral("Tall"));
    ASSERT_TRUE(box && tall);
    EXPECT_EQ(tall->parentWidget(), box->Contents());
    EXPECT_EQ(tall->y(), 40);
    EXPECT_TRUE(box->UpButton()->isVisible());
    EXPECT_TRUE(box->DownButton()->isVisible());

    // The manual ticks stand in order, duplicates kept, drawn with the manual tick style.
    auto* ticks = form->findChild<TXPTrackBar*>(QStringLiteral("Ticks"));
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->Ticks(), (std::vector<int>{2, 5, 5}));
    EXPECT_EQ(ticks->TickStyle, tsManual);

    // The sorted combo box in plain text order once the script turned alpha-numeric order off.
    auto* picks = form->findChild<TXPComboBox*>(QStringLiteral("Picks"));
    ASSERT_TRUE(picks);
    EXPECT_EQ(picks->Items().join(u' '), QStringLiteral("item1 item10 item2 item3"));

    // The flat button holds a copy of the script's bitmap, which the script freed.
    auto* flat = form->findChild<TXPButton*>(QStringLiteral("Flat"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->Bitmap.size(), QSize(12, 10));

    // The button the script made stands on the form.
    auto* made = form->findChild<TXPButtonEx*>(QStringLiteral("Made"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentWidget(), form);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->geometry(), QRect(200, 150, 120, 24));

    // The user presses the third button of the set, then double-clicks the upper box of the
    // double rectangle: each runs its procedure with what happened.
    auto* choices = form->findChild<TXPMultiButton*>(QStringLiteral("Choices"));
    auto* link = form->findChild<TXPDoubleRect*>(QStringLiteral("Link"));
    ASSERT_TRUE(choices && link);
    QTest::mouseClick(choices, Qt::LeftButton, {}, QPoint(choices->GetButtonRect(2).center()));
    QTest::mouseDClick(link, Qt::LeftButton, {}, link->UpperBox().center());
    EXPECT_EQ(link->Connection(), drcLeft2Left);
    EXPECT_EQ(status->Panels(0)->Text(), QStringLiteral("click 2;link 0;"));

    QApplication::processEvents();
    SaveScreenshot(*form, QStringLiteral("script-form-container-controls"));
    form->close();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostScriptControlsRun, ScriptFormsContainerAndButtonControlsWorkInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostScriptControlsChild.DISABLED_AScriptFormsControlsAnswerTheScriptAndTheUser"),
        QString());
}
