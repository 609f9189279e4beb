// A script form's splitter bar, history edit, file edits, up-down buttons and labels with
// focus controls, in DelphiScript, VBScript and JScript: the form file's settings read back,
// a dragged bar resizing the control on its side within its limits and the script's own,
// the accelerators focusing their controls, dropped files and the edit's button telling the
// unit, and the history the edit keeps when its form closes with OK, there again next run.
#include <gtest/gtest.h>

#include <memory>

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/containers/XPStatus.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

using namespace script_host;

namespace {

// Runs script forms in three languages and checks them from both sides. Each test pairs a function
// that makes the form's text with three unit texts and hands them to TThreeLanguageRun; the
// script's Main gathers what it reads into one line for ShowInfo, and that line is compared here.
// Script event handlers report through the form's Log label instead, which TakeLog reads and
// empties between steps. The first test's form is modal, so its C++ side must be registered before
// RunMain; the second test works on the form after Main has ended, and the third compares text
// alone. Form, unit and script must agree on names such as BarsPasForm, BarCanResize and Log.
QString FormOf(const QString& AModule) {
    // The one arg call fills in every %1, the registry key's too: for BarsPas it is
    // Bars\BarsPasHistory. Each language therefore keeps its own history, and the list one module
    // stores does not show up in the next module's first run.
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 560
  Height = 300
  Caption = '%1'
  object Side: TXPExtPanel
    Left = 0
    Top = 0
    Width = 120
    Align = alLeft
  end
  object Bar: TXPSplitter
    Left = 120
    Top = 0
    Width = 7
    Align = alLeft
    MinSize = 40
    Beveled = True
    DrawNotch = True
    Transparent = False
    AutoSnap = False
    ResizeStyle = rsUpdate
    OnCanResize = BarCanResize
    OnMoved = BarMoved
  end
  object Body: TXPExtPanel
    Align = alClient
    object H: TXPHistoryEdit
      Left = 8
      Top = 8
      Width = 200
      Height = 21
      RegKey = 'Bars\%1History'
      OnButtonClick = HButtonClick
    end
    object FileLabel: TXPURLLabel
      Left = 8
      Top = 40
      Width = 40
      Height = 16
      Caption = '&File'
      FocusControl = FN
    end
    object FN: TXPFileNameEdit
      Left = 60
      Top = 40
      Width = 200
      Height = 21
      AcceptFiles = True
      Options = [ofAllowMultiSelect, ofOverwritePrompt]
      OnDropFiles = FNDropFiles
    end
    object DirLink: TXPHotLink
      Left = 8
      Top = 70
      Width = 40
      Height = 16
      Caption = '&Dir'
      FocusControl = DE
    end
    object DE: TXPDirectoryEdit
      Left = 60
      Top = 70
      Width = 200
      Height = 21
    end
    object Spin: TXPUpDown
      Left = 8
      Top = 100
      Kind = udkVertical
      Flat = True
    end
    object Log: TXPLabel
      Left = 8
      Top = 150
      Width = 380
      Height = 40
      AutoSize = False
      WordWrap = True
    end
    object OK: TWinXPButton
      Left = 300
      Top = 200
      Width = 75
      Height = 25
      Caption = 'OK'
      ModalResult = mrOk
    end
  end
end
)")
        .arg(AModule);
}

// R is built before ShowModal, so its history count is what the edit holds before anything is
// typed, and only the closing result is added afterwards. B writes a Boolean as one letter: "bar
// 40TF2" is MinSize 40, Beveled true, AutoSnap false and ResizeStyle 2. NewSize is a var
// parameter, so the cap of 200 goes back to the splitter.
const char* const cPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure Note(S);
begin
  BarsPasForm.Log.Caption := BarsPasForm.Log.Caption + S + ';';
end;

procedure BarCanResize(Sender; var NewSize; var Accept);
begin
  if NewSize > 200 then NewSize := 200;
end;

procedure BarMoved(Sender);
begin
  Note('moved ' + IntToStr(BarsPasForm.Side.Width));
end;

procedure HButtonClick(Sender);
begin
  Note('button ' + Sender.Name);
end;

procedure FNDropFiles(Sender);
begin
  Note('drop ' + Sender.Name);
end;

procedure Main;
var F, R;
begin
  F := BarsPasForm;
  R := 'spin ' + IntToStr(F.Spin.Kind) + B(F.Spin.Flat) + ' ' + IntToStr(F.Spin.Width) + 'x' +
       IntToStr(F.Spin.Height) + ' bar ' + IntToStr(F.Bar.MinSize) + B(F.Bar.Beveled) + B(F.Bar.AutoSnap) +
       IntToStr(F.Bar.ResizeStyle) + ' key ' + F.H.RegKey + ' open ' + IntToStr(F.FN.Options) +
       ' focus ' + F.FileLabel.FocusControl.Name + ' ' + F.DirLink.FocusControl.Name + B(F.DirLink.ShowAccelChar) +
       ' history ' + IntToStr(F.H.Items.Count);
  R := R + ' closed ' + IntToStr(F.ShowModal);
  ShowInfo(R, 'pas');
end;
)";

// The same unit in VBScript, where parameters are by reference unless marked ByVal: assigning
// NewSize in BarCanResize changes the caller's value just as the Pascal var parameter does.
const char* const cVbs =
    "Function B(X)\r\n"
    "  If X Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Sub Note(S)\r\n"
    "  BarsVbsForm.Log.Caption = BarsVbsForm.Log.Caption & S & \";\"\r\n"
    "End Sub\r\n"
    "Sub BarCanResize(Sender, NewSize, Accept)\r\n"
    "  If NewSize > 200 Then NewSize = 200\r\n"
    "End Sub\r\n"
    "Sub BarMoved(Sender)\r\n"
    "  Note \"moved \" & BarsVbsForm.Side.Width\r\n"
    "End Sub\r\n"
    "Sub HButtonClick(Sender)\r\n"
    "  Note \"button \" & Sender.Name\r\n"
    "End Sub\r\n"
    "Sub FNDropFiles(Sender)\r\n"
    "  Note \"drop \" & Sender.Name\r\n"
    "End Sub\r\n"
    "Sub Main\r\n"
    "  Set F = BarsVbsForm\r\n"
    "  R = \"spin \" & F.Spin.Kind & B(F.Spin.Flat) & \" \" & F.Spin.Width & \"x\" & F.Spin.Height & _\r\n"
    "      \" bar \" & F.Bar.MinSize & B(F.Bar.Beveled) & B(F.Bar.AutoSnap) & F.Bar.ResizeStyle & _\r\n"
    "      \" key \" & F.H.RegKey & \" open \" & F.FN.Options & \" focus \" & F.FileLabel.FocusControl.Name & _\r\n"
    "      \" \" & F.DirLink.FocusControl.Name & B(F.DirLink.ShowAccelChar) & \" history \" & F.H.Items.Count\r\n"
    "  R = R & \" closed \" & F.ShowModal\r\n"
    "  ShowInfo R, \"vbs\"\r\n"
    "End Sub\r\n";

// The same unit in JScript, where arguments are passed by value: setting NewSize changes only the
// function's own copy, so the splitter never sees the cap of 200. The handler is kept the same as
// the others to show this difference.
const char* const cJs = R"(function B(X) {
  return X ? 'T' : 'F';
}

function Note(S) {
  BarsJsForm.Log.Caption = BarsJsForm.Log.Caption + S + ';';
}

function BarCanResize(Sender, NewSize, Accept) {
  if (NewSize > 200) NewSize = 200;
}

function BarMoved(Sender) {
  Note('moved ' + BarsJsForm.Side.Width);
}

function HButtonClick(Sender) {
  Note('button ' + Sender.Name);
}

function FNDropFiles(Sender) {
  Note('drop ' + Sender.Name);
}

function Main() {
  var F = BarsJsForm;
  var R = 'spin ' + F.Spin.Kind + B(F.Spin.Flat) + ' ' + F.Spin.Width + 'x' + F.Spin.Height +
          ' bar ' + F.Bar.MinSize + B(F.Bar.Beveled) + B(F.Bar.AutoSnap) + F.Bar.ResizeStyle +
          ' key ' + F.H.RegKey + ' open ' + F.FN.Options + ' focus ' + F.FileLabel.FocusControl.Name +
          ' ' + F.DirLink.FocusControl.Name + B(F.DirLink.ShowAccelChar) + ' history ' + F.H.Items.Count;
  R = R + ' closed ' + F.ShowModal();
  ShowInfo(R, 'js');
}
)";

// Reads the label and empties it in one go, so that each entry holds only what the handlers wrote
// since the previous call. An empty entry then proves that no handler wrote anything.
QString TakeLog(TXPLabel* ALog) {
  const QString text = ALog->Caption();
  ALog->SetCaption(QString());
  return text;
}

// Drags the bar by DX pixels along the form and lets it go.
void DragBar(QWidget* ABar, int ADx) {
    // The bar is 7 pixels wide, so x = 3 is its middle column.
    const QPoint from(3, 50);
    QTest::mousePress(ABar, Qt::LeftButton, {}, from);
    // The bar itself moves as the control before it grows: every step is measured from
    // where the bar was pressed, in the form's coordinates.
    QWidget* form = ABar->window();
    // The start is taken in the form's coordinates once, before any move, because the bar's own
    // coordinates shift along with it.
    const QPoint start = ABar->mapTo(form, from);
    // Two moves, half way and then all the way: a drag of 60 passes through 30 and 60.
    for (int step = 1; step <= 2; ++step) {
        const QPoint at = start + QPoint(ADx * step / 2, 0);
        // The local position is worked out anew for each step, since the bar may have moved after
        // the last one; a fixed local point would add the bar's own shift to the distance dragged.
        // A move event names no button as its cause but lists the left one as held.
        QMouseEvent move(QEvent::MouseMove, ABar->mapFrom(form, at), form->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ABar, &move);
    }
    // The release repeats the last move's point, so letting go asks for no further change of size.
    const QPoint end = start + QPoint(ADx, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, ABar->mapFrom(form, end), form->mapToGlobal(end),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ABar, &release);
}

} // namespace

// The lambda below does the user's part while the script waits in ShowModal; it only collects
// results, and the comparisons follow once RunMain has returned. Each module is then run a second
// time to see whether the history was stored.
TEST(HostScriptBarsAndHistory, ABarResizesItsSideAndTheHistoryEditKeepsWhatAnOkFormTyped) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script bars history"_qs, u"Bars"_qs, cPas, cVbs, cJs, FormOf);
    const QString dropped = testing_support::MakeTempDir(u"dropped"_qs) + u"/one.txt"_qs;
    Write(dropped, u"x"_qs);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        // Only JScript cannot hand a changed NewSize back, so its second drag ends at another
        // width.
        const bool writesBack = !module.endsWith(u"Js"_qs);
        QStringList log;
        QStringList items;
        QWidget* focusedByFile = nullptr;
        QWidget* focusedByDir = nullptr;
        // Starts as true, the opposite of what is expected, so that the check below fails if the
        // lambda never gets as far as setting it. The other results likewise start at values that
        // do not pass.
        bool listOpened = true;
        int sideAfterEscape = 0;
        // Has to exist before RunMain, which does not return until the modal form closes. The
        // lambda writes to the locals above by reference, so they must outlive it; an ASSERT
        // inside it leaves the lambda only, not the test.
        auto useForm = std::make_unique<testing_support::TWhenWindowShows>(
            [&](QWidget& Window) { return Window.windowTitle() == module; },
            [&](QWidget& Window) {
                Window.resize(560, 300);
                auto* bar = Window.findChild<QWidget*>(u"Bar"_qs);
                auto* side = Window.findChild<QWidget*>(u"Side"_qs);
                auto* history = Window.findChild<TXPHistoryEdit*>(u"H"_qs);
                auto* fileName = Window.findChild<QWidget*>(u"FN"_qs);
                auto* logLabel = Window.findChild<TXPLabel*>(u"Log"_qs);
                ASSERT_TRUE(bar && side && history && fileName && logLabel);
                // The bar stands right of the panel it resizes: 60 more, then past the
                // script's limit of 200, then below MinSize (no snapping: it stops at 40).
                DragBar(bar, 60);
                log << TakeLog(logLabel);
                // The panel is 180 wide now, so 150 more asks for 330: the Pascal and VBScript
                // handlers cut that to 200, while under JScript it stays 330.
                DragBar(bar, 150);
                log << TakeLog(logLabel);
                // From 200 or 330, going back 400 asks for -200 or -70. Both end at MinSize, so
                // from here on the three languages have the same width of 40 again.
                DragBar(bar, -400);
                log << TakeLog(logLabel);
                // Escape during a drag puts the size back.
                QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(3, 50));
                // The bar has not moved since the press, so its own coordinates will do here: from
                // x = 3 to 53 is 50 pixels, which would make the panel 90 wide.
                QMouseEvent move(QEvent::MouseMove, QPointF(53, 50), bar->mapToGlobal(QPointF(53, 50)),
                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(bar, &move);
                QTest::keyClick(bar, Qt::Key_Escape);
                sideAfterEscape = side->width();
                // Expected to be empty: a cancelled drag does not fire OnMoved. This is the gap
                // between the two bars after "moved 40;" in the joined log.
                log << TakeLog(logLabel);

                // Accelerators and QApplication::focusWidget work on the active window, so the
                // form must be active before the keys are sent.
                Window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
                QTest::keyClick(&Window, Qt::Key_F, Qt::AltModifier);
                // Only the pointer is kept here; its object name is read after RunMain, so the
                // form must still exist after its modal loop has ended.
                focusedByFile = QApplication::focusWidget();
                QTest::keyClick(&Window, Qt::Key_D, Qt::AltModifier);
                focusedByDir = QApplication::focusWidget();

                // Files dropped on the file-name edit; a press on the history edit's button.
                QMimeData files;
                files.setUrls({QUrl::fromLocalFile(dropped)});
                // The enter event goes first, as in a real drag, where a widget gets the chance to
                // accept the data before the drop arrives. Both events use the same QMimeData,
                // which stays alive on the stack until they are handled.
                QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(fileName, &enter);
                QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(fileName, &drop);
                // Five pixels from the right edge, where the edit's button is, and not in the text
                // part.
                QTest::mouseClick(history, Qt::LeftButton, {}, QPoint(history->width() - 5, 10));
                listOpened = history->view()->isVisible();
                // Takes two handlers' notes in one entry, so their order counts too: "drop
                // FN;button H;".
                log << TakeLog(logLabel);

                // Typed, Enter, typed again: the OK that closes the form adds the last text.
                history->lineEdit()->setFocus();
                QTest::keyClicks(history->lineEdit(), u"abc"_qs);
                // Enter puts "abc" into the history while the form stays open.
                QTest::keyClick(history->lineEdit(), Qt::Key_Return);
                // Without clearing, the next keys would add to the text and the second entry would
                // be "abcxyz".
                history->lineEdit()->clear();
                QTest::keyClicks(history->lineEdit(), u"xyz"_qs);
                // mid(4) cuts off "Bars", so BarsPas gives a name ending in "pas".
                SaveScreenshot(Window, u"script-form-bars-history-"_qs + module.mid(4).toLower());
                Window.findChild<QAbstractButton*>(u"OK"_qs)->click();
                // Read straight after the click, which has already stored the last text. The
                // newest entry comes first, so "abc" and then "xyz" give "xyz,abc".
                items = history->Items();
            });
        const QStringList shown = run.RunMain(module);
        // Exactly one showing: with none, the results above would still hold their starting
        // values.
        ASSERT_EQ(useForm->Shown, 1);
        // The watcher must go before the second run, whose form has the same title; otherwise it
        // would repeat the drags and the typing there and change the stored history.
        useForm.reset();
        // Kind and Flat size the buttons 16 x 32; the set of open options reads as its bits
        // (ofOverwritePrompt 1, ofAllowMultiSelect 6).
        EXPECT_EQ(shown.join(u'\n').toStdString(),
                  "spin 1T 16x32 bar 40TF2 key Bars\\" + module.toStdString() + "History open 66 focus FN DET "
                  "history 0 closed 1");
        // Five entries, one for each TakeLog call. Only the second differs between languages, and
        // the fourth is empty.
        EXPECT_EQ(log.join(u'|').toStdString(),
                  std::string("moved 180;|") + (writesBack ? "moved 200;" : "moved 330;") + "|moved 40;||drop FN;button H;");
        EXPECT_EQ(sideAfterEscape, 40);
        EXPECT_FALSE(listOpened) << "OnButtonClick takes the button's press";
        EXPECT_EQ(focusedByFile ? focusedByFile->objectName() : QString(), u"FN"_qs);
        EXPECT_EQ(focusedByDir ? focusedByDir->objectName() : QString(), u"DE"_qs);
        EXPECT_EQ(items.join(u',').toStdString(), "xyz,abc");

        // The next run's form reads the list back from where the edit kept it.
        QStringList again;
        // This watcher only reads the list and presses OK. It types nothing, so what it finds was
        // stored by the first run.
        testing_support::TWhenWindowShows closeForm([&](QWidget& Window) { return Window.windowTitle() == module; },
                                                    [&](QWidget& Window) {
                                                        auto* history = Window.findChild<TXPHistoryEdit*>(u"H"_qs);
                                                        if (history) again = history->Items();
                                                        Window.findChild<QAbstractButton*>(u"OK"_qs)->click();
                                                    });
        const QStringList second = run.RunMain(module);
        // Main counts the items before it shows the form, so "history 2" means that the list was
        // loaded by then, not when the form opened.
        EXPECT_TRUE(second.join(u'\n').contains(u" history 2 closed 1"_qs)) << second.join(u'\n').toStdString();
        EXPECT_EQ(again.join(u',').toStdString(), "xyz,abc");
    }
}

namespace {

// Go is linked to two buttons that differ on purpose: SB leaves caption, hint and group to the
// action, while Own has its own GroupIndex and OnClick. Third starts with no action and gets Go
// when Link is clicked. Off is disabled and linked to the status bar, whose Enabled shows whether
// it follows. Pics starts empty, so SB is linked while there is no picture to take.
QString ActionFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 400
  Height = 200
  Caption = '%1'
  object Pics: TXPImageList
    Left = 340
    Top = 8
  end
  object Actions: TActionList
    Left = 300
    Top = 8
    Images = Pics
    object Go: TAction
      Caption = 'Go'
      Hint = 'Run it'
      GroupIndex = 1
      AutoCheck = True
      ImageIndex = 0
      OnExecute = GoExecute
    end
    object Off: TAction
      Caption = 'Off'
      Enabled = False
    end
  end
  object SB: TXPSpeedButton
    Left = 8
    Top = 8
    Width = 60
    Height = 24
    AllowAllUp = True
    Action = Go
  end
  object Own: TXPSpeedButton
    Left = 80
    Top = 8
    Width = 60
    Height = 24
    GroupIndex = 2
    Action = Go
    OnClick = OwnClick
  end
  object Third: TXPSpeedButton
    Left = 150
    Top = 8
    Width = 60
    Height = 24
  end
  object Link: TWinXPButton
    Left = 220
    Top = 8
    Width = 60
    Height = 24
    Caption = 'Link'
    OnClick = LinkClick
  end
  object Status: TXStatusBar
    Action = Off
    BiDiMode = bdRightToLeft
    Panels = <
      item
        Text = 'first'
        Width = 80
      end
      item
        Text = 'own'
        Width = 80
        BiDiMode = bdLeftToRight
      end>
  end
  object Log: TXPLabel
    Left = 8
    Top = 60
    Width = 380
    Height = 40
    AutoSize = False
  end
end
)")
        .arg(AModule);
}

// Main's text is built in four steps. As loaded: "Go Run it 1 Go F". After renaming Go and
// enabling Off: "Went Went T". With Own unlinked, renaming Go to "Gone" leaves its caption alone
// and Execute latches SB: "Mine T T". After unchecking Go and linking Own again: "F Gone". The log
// is emptied last, so that nothing written during Execute mixes with the clicks made later from
// C++.
const char* const cActPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure GoExecute(Sender);
begin
  ActPasForm.Log.Caption := ActPasForm.Log.Caption + 'go ' + Sender.Name + ' ' + B(Sender.Checked) + ';';
end;

procedure OwnClick(Sender);
begin
  ActPasForm.Log.Caption := ActPasForm.Log.Caption + 'own;';
end;

procedure LinkClick(Sender);
begin
  ActPasForm.Third.Action := ActPasForm.Go;
end;

procedure Main;
var F, R;
begin
  F := ActPasForm;
  R := F.SB.Caption + ' ' + F.SB.Hint + ' ' + IntToStr(F.SB.GroupIndex) + ' ' + F.SB.Action.Name + ' ' +
       B(F.Status.Enabled);
  F.Go.Caption := 'Went';
  F.Off.Enabled := True;
  R := R + ' ' + F.SB.Caption + ' ' + F.Own.Caption + ' ' + B(F.Status.Enabled);
  F.Own.Action := nil;
  F.Own.Caption := 'Mine';
  F.Go.Caption := 'Gone';
  R := R + ' ' + F.Own.Caption + ' ' + B(F.Go.Execute) + ' ' + B(F.SB.Down);
  F.Go.Checked := False;
  F.Own.Action := F.Go;
  R := R + ' ' + B(F.SB.Down) + ' ' + F.Own.Caption;
  F.Log.Caption := '';
  ShowInfo(R, 'pas');
end;
)";

// Action is assigned without Set, for an action as well as for Nothing, so the host must accept an
// object through a plain property assignment. Set is used only for the local F.
const char* const cActVbs =
    "Function B(X)\r\n"
    "  If X Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Sub GoExecute(Sender)\r\n"
    "  ActVbsForm.Log.Caption = ActVbsForm.Log.Caption & \"go \" & Sender.Name & \" \" & B(Sender.Checked) & \";\"\r\n"
    "End Sub\r\n"
    "Sub OwnClick(Sender)\r\n"
    "  ActVbsForm.Log.Caption = ActVbsForm.Log.Caption & \"own;\"\r\n"
    "End Sub\r\n"
    "Sub LinkClick(Sender)\r\n"
    "  ActVbsForm.Third.Action = ActVbsForm.Go\r\n"
    "End Sub\r\n"
    "Sub Main\r\n"
    "  Set F = ActVbsForm\r\n"
    "  R = F.SB.Caption & \" \" & F.SB.Hint & \" \" & F.SB.GroupIndex & \" \" & F.SB.Action.Name & \" \" & "
    "B(F.Status.Enabled)\r\n"
    "  F.Go.Caption = \"Went\"\r\n"
    "  F.Off.Enabled = True\r\n"
    "  R = R & \" \" & F.SB.Caption & \" \" & F.Own.Caption & \" \" & B(F.Status.Enabled)\r\n"
    "  F.Own.Action = Nothing\r\n"
    "  F.Own.Caption = \"Mine\"\r\n"
    "  F.Go.Caption = \"Gone\"\r\n"
    "  R = R & \" \" & F.Own.Caption & \" \" & B(F.Go.Execute) & \" \" & B(F.SB.Down)\r\n"
    "  F.Go.Checked = False\r\n"
    "  F.Own.Action = F.Go\r\n"
    "  R = R & \" \" & B(F.SB.Down) & \" \" & F.Own.Caption\r\n"
    "  F.Log.Caption = \"\"\r\n"
    "  ShowInfo R, \"vbs\"\r\n"
    "End Sub\r\n";

// Here null unlinks the action, and Execute is called with parentheses, which the Pascal and
// VBScript units leave out. The resulting text must be the same for all three.
const char* const cActJs = R"(function B(X) {
  return X ? 'T' : 'F';
}

function GoExecute(Sender) {
  ActJsForm.Log.Caption = ActJsForm.Log.Caption + 'go ' + Sender.Name + ' ' + B(Sender.Checked) + ';';
}

function OwnClick(Sender) {
  ActJsForm.Log.Caption = ActJsForm.Log.Caption + 'own;';
}

function LinkClick(Sender) {
  ActJsForm.Third.Action = ActJsForm.Go;
}

function Main() {
  var F = ActJsForm;
  var R = F.SB.Caption + ' ' + F.SB.Hint + ' ' + F.SB.GroupIndex + ' ' + F.SB.Action.Name + ' ' + B(F.Status.Enabled);
  F.Go.Caption = 'Went';
  F.Off.Enabled = true;
  R = R + ' ' + F.SB.Caption + ' ' + F.Own.Caption + ' ' + B(F.Status.Enabled);
  F.Own.Action = null;
  F.Own.Caption = 'Mine';
  F.Go.Caption = 'Gone';
  R = R + ' ' + F.Own.Caption + ' ' + B(F.Go.Execute()) + ' ' + B(F.SB.Down);
  F.Go.Checked = false;
  F.Own.Action = F.Go;
  R = R + ' ' + B(F.SB.Down) + ' ' + F.Own.Caption;
  F.Log.Caption = '';
  ShowInfo(R, 'js');
}
)";

} // namespace

// An action gives its controls its caption, hint, group and switches and follows its own
// changes; a click on a control without OnClick runs the action (its AutoCheck latching the
// button of its group), one with OnClick runs only that.
TEST(HostScriptBarsAndHistory, AnActionGivesItsButtonsTheirCaptionAndCheckAndRunsOnTheirClick) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    // Every module is compared with the same expected text, so a difference between the languages
    // shows up as a failure of the one named in the trace.
    TThreeLanguageRun run(u"script actions"_qs, u"Act"_qs, cActPas, cActVbs, cActJs, ActionFormOf);
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        // Executing the checked-by-AutoCheck action latches the group's button; unchecked,
        // it comes up again, and a control linked anew takes the action's caption.
        QWidget* form = run.RunMainForForm(module, "Go Run it 1 Go F Went Went T Mine T T F Gone");
        // The form stays open after Main, so the rest of the loop works on it directly, starting
        // from the state Main left: Go is unchecked, named "Gone" and linked to both SB and Own.
        ASSERT_TRUE(form);
        auto* button = form->findChild<TXPSpeedButton*>(u"SB"_qs);
        auto* own = form->findChild<QAbstractButton*>(u"Own"_qs);
        auto* log = form->findChild<TXPLabel*>(u"Log"_qs);
        ASSERT_TRUE(button && own && log);
        QTest::mouseClick(button, Qt::LeftButton);
        // Go was unchecked, and AutoCheck switches it before GoExecute runs, so the handler
        // already sees Checked as true and logs "T".
        EXPECT_EQ(TakeLog(log).toStdString(), "go Go T;");
        EXPECT_TRUE(button->Down()) << "the checked action holds its button down";
        // Own is linked to Go as well, yet its OnClick replaces the action: an additional "go" in
        // the log would mean that both had run.
        QTest::mouseClick(own, Qt::LeftButton);
        EXPECT_EQ(TakeLog(log).toStdString(), "own;");
        // A button without a glyph linked once the action list has a picture takes the
        // action's picture.
        // The list's class lives in the program's module as well as here: it is named, not cast.
        auto* pictures = static_cast<TImageList*>(form->findChild<QObject*>(u"Pics"_qs));
        auto* third = form->findChild<TXPSpeedButton*>(u"Third"_qs);
        ASSERT_TRUE(pictures && third);
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // Added only now, so that SB and Third differ in one thing: whether the list had image 0
        // at the moment they were linked.
        pictures->Add(red);
        // Runs the script's LinkClick, which gives Third its action; the caption and picture
        // checked next come from that assignment.
        form->findChild<QAbstractButton*>(u"Link"_qs)->click();
        EXPECT_EQ(third->text().toStdString(), "Gone");
        // An ASSERT, because the next line reads a pixel at (8, 8), which a null image does not
        // have.
        ASSERT_FALSE(third->Glyph().isNull());
        EXPECT_EQ(third->Glyph().pixelColor(8, 8), QColor(Qt::red));
        EXPECT_TRUE(button->Glyph().isNull()) << "linked before the list had a picture";
        // The right-to-left bar stands at the form's bottom, its first panel at the right end
        // with its text on the right; the second panel keeps its own left-to-right mode.
        auto* status = form->findChild<TXStatusBar*>(u"Status"_qs);
        ASSERT_TRUE(status);
        // QRect's bottom and right are the last pixel inside, hence height - 1 here and width - 1
        // for the panel.
        EXPECT_EQ(status->geometry().bottom(), form->height() - 1);
        EXPECT_EQ(status->PanelRect(0).right(), status->width() - 1);
        EXPECT_EQ(status->Panels(0)->ShownAlignment(), taRightJustify);
        // Setting BiDiMode in the form text of the second panel detaches it from the bar's mode;
        // the first panel sets none and follows the bar.
        EXPECT_FALSE(status->Panels(1)->ParentBiDiMode());
        EXPECT_EQ(status->Panels(1)->ShownAlignment(), taLeftJustify);
        SaveScreenshot(*form, u"script-form-action-"_qs + module.mid(3).toLower());
    }
}

namespace {

// Neither control sets more than its place, so the list starts unsorted with single selection, and
// the scroll bar starts without a page size; the Pascal unit relies on these defaults.
QString ListFormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = '%1'
  object L: TXPListBox
    Left = 8
    Top = 8
    Width = 150
    Height = 150
  end
  object Scroll: TXPScrollBar
    Left = 170
    Top = 8
    Width = 100
    Height = 17
  end
end
)")
        .arg(AModule);
}

// The list's lines changed one at a time, sorted alpha-numerically, and its indexed
// accessors and selection calls at and past its ends.
const char* const cListPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure Main;
var L, R;
begin
  L := ListPasForm.L;
  L.Items.Add('b');
  R := 'first ' + IntToStr(L.ItemIndex);
  L.Items.Clear;
  L.Sorted := True;
  L.Items.CommaText := 'item10,item9,Item1,x2,x10,007,7," b",a,abc1,abc';
  R := R + ' sorted ' + L.Items.CommaText + ' find ' + IntToStr(L.Items.IndexOf('ITEM9'));
  R := R + ' out ' + B(L.Selected[99]) + B(L.Checked[99]) + IntToStr(L.State[99]) + IntToStr(L.SelCount) + ' ' +
       IntToStr(L.ItemRect(99).Right);
  L.Selected[99] := True;
  L.ItemIndex := L.Items.Count - 1;
  L.Items.Delete(L.Items.Count - 1);
  R := R + ' last ' + IntToStr(L.ItemIndex) + ' ' + IntToStr(L.Items.Count);
  L.ClearSelection;
  L.SelectAll;
  R := R + ' single ' + IntToStr(L.ItemIndex) + ' ' + IntToStr(L.SelCount);
  L.MultiSelect := True;
  L.SelectAll;
  R := R + ' multi ' + IntToStr(L.SelCount);
  L.ClearSelection;
  R := R + ' ' + IntToStr(L.SelCount);
  // Without a page the positions run to Max + 1; aligned left the bar stands upright.
  ListPasForm.Scroll.Position := 500;
  R := R + ' scroll ' + IntToStr(ListPasForm.Scroll.Position);
  ListPasForm.Scroll.Align := alLeft;
  R := R + ' ' + IntToStr(ListPasForm.Scroll.Kind);
  ListPasForm.Scroll.Align := alBottom;
  R := R + IntToStr(ListPasForm.Scroll.Kind);
  ShowInfo(R, 'pas');
end;
)";

// Edits an unsorted list step by step: one,two,three four; with "half" at 1, one,half,two,three
// four; 0 and 3 exchanged, three four,half,two,one; 0 moved to 1, half,three four,two,one; 2
// deleted, half,three four,one. The deleted line was "two", so searching for "TWO" gives -1, and
// three lines are left.
const char* const cListVbs =
    "Sub Main\r\n"
    "  Set L = ListVbsForm.L\r\n"
    "  L.Items.CommaText = \"one,two,\"\"three four\"\"\"\r\n"
    "  L.Items.Insert 1, \"half\"\r\n"
    "  L.Items.Exchange 0, 3\r\n"
    "  L.Items.Move 0, 1\r\n"
    "  L.Items.Delete 2\r\n"
    "  ShowInfo L.Items.CommaText & \" \" & L.Items.IndexOf(\"TWO\") & \" \" & L.Items.Count, \"vbs\"\r\n"
    "End Sub\r\n";

// The same edits as in the VBScript unit, so both must give the same text. The line with a space
// has to be quoted in CommaText, or it would be split in two.
const char* const cListJs = R"(function Main() {
  var L = ListJsForm.L;
  L.Items.CommaText = 'one,two,"three four"';
  L.Items.Insert(1, 'half');
  L.Items.Exchange(0, 3);
  L.Items.Move(0, 1);
  L.Items.Delete(2);
  ShowInfo(L.Items.CommaText + ' ' + L.Items.IndexOf('TWO') + ' ' + L.Items.Count, 'js');
}
)";

} // namespace

// In the Pascal result, "find 7" is item9, found whatever its case. Index 99 reads as false, false
// and 0 with an empty rectangle, and writing Selected there changes nothing. SelCount is -1 as
// long as only one line can be selected, so SelectAll leaves "single -1 -1"; with MultiSelect it
// counts 10, then 0 once cleared. The final "10" is two values: Kind 1 when aligned left and 0
// when aligned to the bottom.
TEST(HostScriptBarsAndHistory, AListBoxsLinesChangeOneAtATimeAndItsAccessorsIgnoreIndexesPastItsEnds) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    TThreeLanguageRun run(u"script list lines"_qs, u"List"_qs, cListPas, cListVbs, cListJs, ListFormOf);
    // The first line added becomes the current one; the alpha-numeric order puts "007"
    // before "7", " b" after "a" and "x2" before "x10"; the deleted last line leaves the new
    // last one current.
    EXPECT_EQ(run.RunMain(u"ListPas"_qs).join(u'\n').toStdString(),
              "first 0 sorted 007,7,a,abc,abc1,\" b\",Item1,item9,item10,x2,x10 find 7 out FF0-1 0 last 9 10 "
              "single -1 -1 multi 10 0 scroll 101 10");
    // one,two,"three four": "half" inserted second, the ends exchanged, the first moved
    // second and the third deleted.
    for (const QString& module : {u"ListVbs"_qs, u"ListJs"_qs})
        EXPECT_EQ(run.RunMain(module).join(u'\n').toStdString(), "half,\"three four\",one -1 3") << module.toStdString();
}
