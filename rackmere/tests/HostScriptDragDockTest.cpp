// Dragging, docking, size limits and context pop-ups of script-form controls, in
// DelphiScript, VBScript and JScript: a themed button dragged onto an instrument list box,
// an instrument panel docked into one dock site and then another, a label whose
// OnMouseDown begins a drag that Escape cancels, and the unit's handlers hearing each step.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

// Builds the form text for one module. QString::arg replaces each %1 with AModule, so the object
// becomes DragPasForm for the module DragPas, which is the name that module's unit uses to reach
// its controls, and the caption becomes the window title the test searches for. The handler names
// on the right of the On... lines must exist in all three units. Positions and sizes here are
// load-bearing: the test's mouse points, expected geometry and expected constraint results are all
// worked out from them.
QString FormOf(const QString& AModule) {
    // Dock2 has no handlers at all, and Handle and Log have no OnDragOver; the test uses these
    // gaps to see the default answers. Handle shares SourceStartDrag and SourceEndDrag with the
    // button, so the log tells the two apart by Sender.Name.
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Constraints.MinWidth = 400
  Width = 520
  Height = 360
  Caption = '%1'
  object Source: TXPButton
    Left = 10
    Top = 10
    Width = 90
    Height = 30
    Caption = 'Drag me'
    DragMode = dmAutomatic
    DragCursor = crMultiDrag
    Constraints.MinWidth = 60
    Constraints.MaxWidth = 120
    Constraints.MaxHeight = 40
    PopupMenu = Menu
    OnStartDrag = SourceStartDrag
    OnEndDrag = SourceEndDrag
    OnContextPopup = SourceContextPopup
  end
  object Names: TInstrumentListBox
    Left = 10
    Top = 60
    Width = 150
    Height = 80
    Items.Strings = (
      'Alpha'
      'Beta')
    PopupMenu = Menu
    OnDragOver = NamesDragOver
    OnDragDrop = NamesDragDrop
    OnMouseActivate = NamesMouseActivate
  end
  object Dock: TInstrumentPanel
    Left = 200
    Top = 10
    Width = 200
    Height = 150
    DockSite = True
    UseDockManager = True
    OnDockOver = DockDockOver
    OnDockDrop = DockDockDrop
    OnUnDock = DockUnDock
    OnCanResize = DockCanResize
    OnConstrainedResize = DockConstrainedResize
  end
  object Dock2: TInstrumentSilkScreen
    Left = 420
    Top = 10
    Width = 90
    Height = 150
    DockSite = True
  end
  object Floater: TInstrumentPanel
    Left = 10
    Top = 160
    Width = 60
    Height = 40
    DragKind = dkDock
    DragMode = dmAutomatic
    OnStartDock = FloaterStartDock
    OnEndDock = FloaterEndDock
  end
  object Handle: TXPLabel
    Left = 100
    Top = 170
    Width = 80
    Height = 20
    Caption = 'Handle'
    OnMouseDown = HandleMouseDown
    OnEndDrag = SourceEndDrag
    OnStartDrag = SourceStartDrag
  end
  object Log: TXPLabel
    Left = 10
    Top = 210
    Width = 500
    Height = 40
    WordWrap = True
  end
  object Holder: TXPExtPanel
    Left = 10
    Top = 260
    Width = 300
    Height = 90
    Padding.Left = 4
    Padding.Top = 3
    Padding.Right = 2
    Padding.Bottom = 1
    OnAlignPosition = HolderAlignPosition
    object Bar: TXPLabel
      AutoSize = False
      Height = 20
      Align = alTop
      Caption = 'Bar'
    end
    object Side: TXPButton
      Width = 50
      Align = alLeft
      Caption = 'Side'
    end
    object Fill: TInstrumentPanel
      Align = alClient
    end
    object Odd: TXPLabel
      AutoSize = False
      Left = 0
      Top = 0
      Width = 10
      Height = 10
      Align = alCustom
      Caption = 'Odd'
    end
  end
  object Menu: TPopupMenu
    Left = 480
    Top = 200
    object Hello: TMenuItem
      Caption = 'Hello'
    end
  end
end
)")
        .arg(AModule);
}

// The DelphiScript unit. The drag, dock, pop-up and mouse handlers report through Note, which
// appends one entry and a semicolon to the Log label, so the label holds the calls in order. The
// resize and align handlers write no note, so layout leaves the log alone. The X limits decide the
// test's points: the list box accepts from 75 and ends the drag from 140, eats presses below 20,
// and the dock site accepts from 30. Main collects its readings in R, and on an exception shows R
// as far as it got, which tells the step that failed.
const char* const cPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

procedure Note(S);
begin
  DragPasForm.Log.Caption := DragPasForm.Log.Caption + S + ';';
end;

procedure SourceStartDrag(Sender; var DragObject);
begin
  Note('start ' + Sender.Name);
end;

procedure SourceEndDrag(Sender, Target, X, Y);
begin
  if Target = nil then Note('end ' + Sender.Name + ' nil')
  else Note('end ' + Sender.Name + ' ' + Target.Name + ' ' + IntToStr(X) + ' ' + IntToStr(Y));
end;

procedure NamesDragOver(Sender, Source, X, Y, State; var Accept);
begin
  Accept := X >= 75;
  Note('over ' + Sender.Name + ' ' + Source.Name + ' ' + IntToStr(State) + ' ' + B(Accept));
  if X >= 140 then Source.EndDrag(True);
end;

procedure NamesDragDrop(Sender, Source, X, Y);
begin
  Note('drop ' + Sender.Name + ' ' + Source.Name + ' ' + IntToStr(X) + ' ' + IntToStr(Y));
end;

procedure NamesMouseActivate(Sender, Button, Shift, X, Y, HitTest; var MouseActivate);
begin
  if X < 20 then MouseActivate := maActivateAndEat;
  Note('activate ' + IntToStr(Button) + ' ' + IntToStr(X));
end;

procedure SourceContextPopup(Sender, MousePos; var Handled);
begin
  Handled := True;
  Note('popup ' + IntToStr(MousePos.X) + ' ' + IntToStr(MousePos.Y));
end;

procedure FloaterStartDock(Sender; var DragObject);
begin
  Note('startdock ' + Sender.Name);
end;

procedure FloaterEndDock(Sender, Target, X, Y);
begin
  if Target = nil then Note('enddock nil')
  else Note('enddock ' + Sender.Name + ' ' + Target.Name + ' ' + IntToStr(X) + ' ' + IntToStr(Y));
end;

procedure DockDockOver(Sender, Source, X, Y, State; var Accept);
begin
  Accept := X >= 30;
  Note('dockover ' + Source.Control.Name + ' ' + IntToStr(State) + ' ' + B(Accept));
end;

procedure DockDockDrop(Sender, Source, X, Y);
begin
  Note('dockdrop ' + Source.Control.Name + ' ' + IntToStr(X) + ' ' + IntToStr(Y));
end;

procedure DockUnDock(Sender, Client, NewTarget; var Allow);
begin
  Note('undock ' + Client.Name + ' ' + NewTarget.Name);
end;

procedure DockCanResize(Sender; var NewWidth, NewHeight; var Resize);
begin
  if NewWidth < 100 then Resize := False;
end;

procedure DockConstrainedResize(Sender; var MinWidth, MinHeight, MaxWidth, MaxHeight);
begin
  MaxHeight := 180;
end;

procedure HolderAlignPosition(Sender, Control; var NewLeft, NewTop, NewWidth, NewHeight; var AlignRect; AlignInfo);
begin
  NewLeft := AlignRect.Right - 40;
  NewTop := AlignRect.Top;
  NewWidth := 40;
  NewHeight := 20;
end;

procedure HandleMouseDown(Sender, Button, Shift, X, Y);
begin
  Sender.BeginDrag(True, 10);
  Note('begun ' + B(Sender.Dragging));
end;

procedure Main;
var F, R;
begin
  F := DragPasForm;
  R := '';
  try
    R := 'mode ' + IntToStr(F.Source.DragMode) + ' ' + IntToStr(F.Floater.DragKind) + ' ' +
         IntToStr(F.Source.DragCursor) + ' ' + IntToStr(F.Names.DragCursor) + ' cons ' +
         IntToStr(F.Source.Constraints.MinWidth) + ' ' + IntToStr(F.Source.Constraints.MaxWidth) + ' ' +
         IntToStr(F.Source.Constraints.MaxHeight) + ' ' + IntToStr(F.Source.Constraints.MinHeight) +
         ' dock ' + B(F.Dock.DockSite) + B(F.Dock.UseDockManager) + B(F.Names.DockSite) +
         ' tab ' + B(F.Source.TabStop) + B(F.Names.TabStop) + B(F.Dock.TabStop) + B(F.Log.TabStop) + ' size';
    F.Source.Width := 300;
    R := R + ' ' + IntToStr(F.Source.Width);
    F.Source.Width := 10;
    R := R + ' ' + IntToStr(F.Source.Width);
    F.Source.Height := 90;
    R := R + ' ' + IntToStr(F.Source.Height);
    F.Source.Width := 90;
    F.Source.Height := 30;
    F.Dock.Width := 50;
    R := R + ' ' + IntToStr(F.Dock.Width);
    F.Dock.Height := 300;
    R := R + ' ' + IntToStr(F.Dock.Height);
    F.Dock.Width := 200;
    F.Dock.Height := 150;
    F.ClientWidth := 100;
    R := R + ' ' + IntToStr(F.ClientWidth) + ' dragging ' + B(F.Source.Dragging);
    F.Holder.Width := 320;
    R := R + ' fill ' + IntToStr(F.Fill.Width) + ' ' + IntToStr(F.Holder.Padding.Left) + ' ' + IntToStr(F.Side.Align);
    try
      F.Source.DragCursor := 999;
      R := R + ' cursor taken';
    except
      R := R + ' cursor refused';
    end;
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

// The same unit in VBScript; its entries must match the DelphiScript ones character for character,
// since one expected string serves all languages. Parameters are by reference unless marked ByVal,
// so assigning Accept, Handled or NewLeft reaches the caller. On Error Resume Next covers just the
// DragCursor assignment, and On Error GoTo 0 ends it before ShowInfo, so an earlier failure in
// Main is not swallowed.
const char* const cVbs =
    "Function B(X)\r\n"
    "  If X Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Sub Note(S)\r\n"
    "  DragVbsForm.Log.Caption = DragVbsForm.Log.Caption & S & \";\"\r\n"
    "End Sub\r\n"
    "Sub SourceStartDrag(Sender, DragObject)\r\n"
    "  Note \"start \" & Sender.Name\r\n"
    "End Sub\r\n"
    "Sub SourceEndDrag(Sender, Target, X, Y)\r\n"
    "  If Target Is Nothing Then\r\n"
    "    Note \"end \" & Sender.Name & \" nil\"\r\n"
    "  Else\r\n"
    "    Note \"end \" & Sender.Name & \" \" & Target.Name & \" \" & X & \" \" & Y\r\n"
    "  End If\r\n"
    "End Sub\r\n"
    "Sub NamesDragOver(Sender, Source, X, Y, State, Accept)\r\n"
    "  Accept = X >= 75\r\n"
    "  Note \"over \" & Sender.Name & \" \" & Source.Name & \" \" & State & \" \" & B(Accept)\r\n"
    "  If X >= 140 Then Source.EndDrag True\r\n"
    "End Sub\r\n"
    "Sub NamesDragDrop(Sender, Source, X, Y)\r\n"
    "  Note \"drop \" & Sender.Name & \" \" & Source.Name & \" \" & X & \" \" & Y\r\n"
    "End Sub\r\n"
    "Sub NamesMouseActivate(Sender, Button, Shift, X, Y, HitTest, MouseActivate)\r\n"
    "  If X < 20 Then MouseActivate = maActivateAndEat\r\n"
    "  Note \"activate \" & Button & \" \" & X\r\n"
    "End Sub\r\n"
    "Sub SourceContextPopup(Sender, MousePos, Handled)\r\n"
    "  Handled = True\r\n"
    "  Note \"popup \" & MousePos.X & \" \" & MousePos.Y\r\n"
    "End Sub\r\n"
    "Sub FloaterStartDock(Sender, DragObject)\r\n"
    "  Note \"startdock \" & Sender.Name\r\n"
    "End Sub\r\n"
    "Sub FloaterEndDock(Sender, Target, X, Y)\r\n"
    "  If Target Is Nothing Then\r\n"
    "    Note \"enddock nil\"\r\n"
    "  Else\r\n"
    "    Note \"enddock \" & Sender.Name & \" \" & Target.Name & \" \" & X & \" \" & Y\r\n"
    "  End If\r\n"
    "End Sub\r\n"
    "Sub DockDockOver(Sender, Source, X, Y, State, Accept)\r\n"
    "  Accept = X >= 30\r\n"
    "  Note \"dockover \" & Source.Control.Name & \" \" & State & \" \" & B(Accept)\r\n"
    "End Sub\r\n"
    "Sub DockDockDrop(Sender, Source, X, Y)\r\n"
    "  Note \"dockdrop \" & Source.Control.Name & \" \" & X & \" \" & Y\r\n"
    "End Sub\r\n"
    "Sub DockUnDock(Sender, Client, NewTarget, Allow)\r\n"
    "  Note \"undock \" & Client.Name & \" \" & NewTarget.Name\r\n"
    "End Sub\r\n"
    "Sub DockCanResize(Sender, NewWidth, NewHeight, Resize)\r\n"
    "  If NewWidth < 100 Then Resize = False\r\n"
    "End Sub\r\n"
    "Sub DockConstrainedResize(Sender, MinWidth, MinHeight, MaxWidth, MaxHeight)\r\n"
    "  MaxHeight = 180\r\n"
    "End Sub\r\n"
    "Sub HolderAlignPosition(Sender, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect, AlignInfo)\r\n"
    "  NewLeft = AlignRect.Right - 40\r\n"
    "  NewTop = AlignRect.Top\r\n"
    "  NewWidth = 40\r\n"
    "  NewHeight = 20\r\n"
    "End Sub\r\n"
    "Sub HandleMouseDown(Sender, Button, Shift, X, Y)\r\n"
    "  Sender.BeginDrag True, 10\r\n"
    "  Note \"begun \" & B(Sender.Dragging)\r\n"
    "End Sub\r\n"
    "Sub Main\r\n"
    "  Set F = DragVbsForm\r\n"
    "  r = \"mode \" & F.Source.DragMode & \" \" & F.Floater.DragKind & \" \" & F.Source.DragCursor & \" \" "
    "& "
    "F.Names.DragCursor & \" cons \" & F.Source.Constraints.MinWidth & \" \" & F.Source.Constraints.MaxWidth "
    "& "
    "\" \" & F.Source.Constraints.MaxHeight & \" \" & F.Source.Constraints.MinHeight & \" dock \" & "
    "B(F.Dock.DockSite) & B(F.Dock.UseDockManager) & B(F.Names.DockSite) & \" tab \" & B(F.Source.TabStop) & "
    "B(F.Names.TabStop) & B(F.Dock.TabStop) & B(F.Log.TabStop) & \" size\"\r\n"
    "  F.Source.Width = 300\r\n"
    "  r = r & \" \" & F.Source.Width\r\n"
    "  F.Source.Width = 10\r\n"
    "  r = r & \" \" & F.Source.Width\r\n"
    "  F.Source.Height = 90\r\n"
    "  r = r & \" \" & F.Source.Height\r\n"
    "  F.Source.Width = 90\r\n"
    "  F.Source.Height = 30\r\n"
    "  F.Dock.Width = 50\r\n"
    "  r = r & \" \" & F.Dock.Width\r\n"
    "  F.Dock.Height = 300\r\n"
    "  r = r & \" \" & F.Dock.Height\r\n"
    "  F.Dock.Width = 200\r\n"
    "  F.Dock.Height = 150\r\n"
    "  F.ClientWidth = 100\r\n"
    "  r = r & \" \" & F.ClientWidth & \" dragging \" & B(F.Source.Dragging)\r\n"
    "  F.Holder.Width = 320\r\n"
    "  r = r & \" fill \" & F.Fill.Width & \" \" & F.Holder.Padding.Left & \" \" & F.Side.Align\r\n"
    "  On Error Resume Next\r\n"
    "  F.Source.DragCursor = 999\r\n"
    "  If Err.Number <> 0 Then r = r & \" cursor refused\" Else r = r & \" cursor taken\"\r\n"
    "  On Error GoTo 0\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

// The same unit in JScript, where an argument is passed by value: assigning Accept, Handled or
// MaxHeight changes the handler's own copy and nothing else. Note still logs that local copy, so a
// refused drag reads F in the log although the caller never learns of the refusal. Dragging is
// written with parentheses because a bare method name in this language does not call it.
const char* const cJs = R"(function B(X) {
  return X ? 'T' : 'F';
}

function Note(S) {
  DragJsForm.Log.Caption = DragJsForm.Log.Caption + S + ';';
}

function SourceStartDrag(Sender, DragObject) {
  Note('start ' + Sender.Name);
}

function SourceEndDrag(Sender, Target, X, Y) {
  if (Target == null) Note('end ' + Sender.Name + ' nil');
  else Note('end ' + Sender.Name + ' ' + Target.Name + ' ' + X + ' ' + Y);
}

function NamesDragOver(Sender, Source, X, Y, State, Accept) {
  Accept = X >= 75;
  Note('over ' + Sender.Name + ' ' + Source.Name + ' ' + State + ' ' + B(Accept));
  if (X >= 140) Source.EndDrag(true);
}

function NamesDragDrop(Sender, Source, X, Y) {
  Note('drop ' + Sender.Name + ' ' + Source.Name + ' ' + X + ' ' + Y);
}

function NamesMouseActivate(Sender, Button, Shift, X, Y, HitTest, MouseActivate) {
  if (X < 20) MouseActivate = maActivateAndEat;
  Note('activate ' + Button + ' ' + X);
}

function SourceContextPopup(Sender, MousePos, Handled) {
  Handled = true;
  Note('popup ' + MousePos.X + ' ' + MousePos.Y);
}

function FloaterStartDock(Sender, DragObject) {
  Note('startdock ' + Sender.Name);
}

function FloaterEndDock(Sender, Target, X, Y) {
  if (Target == null) Note('enddock nil');
  else Note('enddock ' + Sender.Name + ' ' + Target.Name + ' ' + X + ' ' + Y);
}

function DockDockOver(Sender, Source, X, Y, State, Accept) {
  Accept = X >= 30;
  Note('dockover ' + Source.Control.Name + ' ' + State + ' ' + B(Accept));
}

function DockDockDrop(Sender, Source, X, Y) {
  Note('dockdrop ' + Source.Control.Name + ' ' + X + ' ' + Y);
}

function DockUnDock(Sender, Client, NewTarget, Allow) {
  Note('undock ' + Client.Name + ' ' + NewTarget.Name);
}

function DockCanResize(Sender, NewWidth, NewHeight, Resize) {
  if (NewWidth < 100) Resize = false;
}

function DockConstrainedResize(Sender, MinWidth, MinHeight, MaxWidth, MaxHeight) {
  MaxHeight = 180;
}

function HolderAlignPosition(Sender, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect, AlignInfo) {
  NewLeft = AlignRect.Right - 40;
  NewTop = AlignRect.Top;
  NewWidth = 40;
  NewHeight = 20;
}

function HandleMouseDown(Sender, Button, Shift, X, Y) {
  Sender.BeginDrag(true, 10);
  Note('begun ' + B(Sender.Dragging()));
}

function Main() {
  var F = DragJsForm;
  var r = '';
  try {
    r = 'mode ' + F.Source.DragMode + ' ' + F.Floater.DragKind + ' ' + F.Source.DragCursor + ' ' + F.Names.DragCursor +
        ' cons ' + F.Source.Constraints.MinWidth + ' ' + F.Source.Constraints.MaxWidth + ' ' +
        F.Source.Constraints.MaxHeight + ' ' + F.Source.Constraints.MinHeight + ' dock ' + B(F.Dock.DockSite) +
        B(F.Dock.UseDockManager) + B(F.Names.DockSite) + ' tab ' + B(F.Source.TabStop) + B(F.Names.TabStop) +
        B(F.Dock.TabStop) + B(F.Log.TabStop) + ' size';
    F.Source.Width = 300;
    r += ' ' + F.Source.Width;
    F.Source.Width = 10;
    r += ' ' + F.Source.Width;
    F.Source.Height = 90;
    r += ' ' + F.Source.Height;
    F.Source.Width = 90;
    F.Source.Height = 30;
    F.Dock.Width = 50;
    r += ' ' + F.Dock.Width;
    F.Dock.Height = 300;
    r += ' ' + F.Dock.Height;
    F.Dock.Width = 200;
    F.Dock.Height = 150;
    F.ClientWidth = 100;
    r += ' ' + F.ClientWidth + ' dragging ' + B(F.Source.Dragging());
    F.Holder.Width = 320;
    r += ' fill ' + F.Fill.Width + ' ' + F.Holder.Padding.Left + ' ' + F.Side.Align;
    try {
      F.Source.DragCursor = 999;
      r += ' cursor taken';
    } catch (e) {
      r += ' cursor refused';
    }
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

// The point AAt of AOver in the coordinates of AFrom, which holds the mouse while its button
// is down.
QPoint At(QWidget* AFrom, QWidget* AOver, QPoint AAt) {
    // Goes through global coordinates, so the two widgets need not share a parent, and it still
    // holds after the floater has moved into a dock site. With the button at (10, 10) and the list
    // box at (10, 60) on the form, the list box's point (20, 40) is (30, 100) on the form and (20,
    // 90) for the button. The result may lie outside AFrom, as it does here for a button 30 high.
    return AFrom->mapFromGlobal(AOver->mapToGlobal(AAt));
}

// The shape of the application's override cursor, which is where a running drag shows its answer.
// With no override it gives BlankCursor, a shape no check in the test expects, so a drag that
// never started fails the comparison instead of dereferencing null.
Qt::CursorShape DragCursor() {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
}

// Takes what the unit's handlers wrote into the form's log.
QString TakeLog(TXPLabel* ALog) {
    // Reading also empties the label, so each comparison sees just the entries since the last
    // call. A step that skips this would leave its entries at the front of the next step's text.
    const QString text = ALog->Caption();
    ALog->SetCaption(QString());
    return text;
}

} // namespace

// Each unit reads the form file's drag, dock, constraint and tab-stop settings back, and its
// resizes meet the constraints: the button stays between 60 and 120 wide and at most 40
// high, the dock site's OnCanResize refuses a width below 100 and its OnConstrainedResize
// caps the height at 180 (JScript writes no var parameter back, so there neither holds), and
// the form keeps its minimum width of 400 against a script and against the window's resize.
// The button with DragMode dmAutomatic starts a drag once the mouse moves: the list box
// refuses it on its left part (the no-drop cursor) and takes it on the right (the button's
// DragCursor), takes the drop with the source and the point, and the button hears where it
// ended; the list box's handler may end the drag itself with EndDrag(True). The panel with DragKind dkDock
// docks into the dock site that accepts it and then into the other one, the first site hearing it leave. A
// label's OnMouseDown begins a drag that Escape cancels. A right click on the button, whose OnContextPopup
// handles it, shows no pop-up menu; one on the list box shows it. The list box's OnMouseActivate eats the
// presses it answers with maActivateAndEat.
TEST(HostScriptDragDock, DragsDocksConstraintsAndPopupsReachTheUnitInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    // The sources go in the order DelphiScript, VBScript, JScript, and FormOf is handed over as a
    // function because each module needs a form text with its own name in it.
    TThreeLanguageRun run(u"script drag dock"_qs, u"Drag"_qs, cPas, cVbs, cJs, FormOf);
    for (const QString& module : run.Modules) {
        // Names the module in every failure below. The ASSERT checks return from the whole test,
        // so a failed one also leaves the remaining languages unrun.
        SCOPED_TRACE(module.toStdString());
        // Tells whether assignments to var parameters reach the caller, judged by the module
        // name's ending. Each expectation that depends on a handler's answer branches on it;
        // expectations on the log text do not, since the handlers log the value they assigned.
        const bool writesBack = !module.endsWith(u"Js"_qs);
        const QStringList shown = run.RunMain(module);
        // Main ends in a single ShowInfo, and shown[0] is read below, so an empty list has to stop
        // the test here.
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        QWidget* form = WindowTitled(module);
        ASSERT_TRUE(form);
        // Main has already widened the holder to 320, so the width measured from it below matches
        // the moment at which the script read Fill.Width.
        auto* holder = form->findChild<QWidget*>(u"Holder"_qs);
        ASSERT_TRUE(holder);
        // The client area less the padding's 4 and 2 and the 50 of the left strip.
        const int fill = holder->contentsRect().width() - 6 - 50;
        // Read in the order Main appends. Modes 1 and 1 are dmAutomatic and dkDock, -16 is
        // crMultiDrag and -12 the default crDrag; the last constraint is 0 because the form file
        // sets no MinHeight. The button's widths 300 and 10 become 120 and 60, and its height 90
        // becomes 40. The dock site asked for width 50 stays at 200, and asked for height 300
        // stops at 180; in JScript both requests go through. A client width of 100 ends at 400.
        // After the fill width come Padding.Left and alLeft as 3.
        EXPECT_EQ(shown[0].toStdString(),
                  std::string("mode 1 1 -16 -12 cons 60 120 40 0 dock TTF tab TTFF size 120 60 40 ") +
                      (writesBack ? "200 180" : "50 300") + " 400 dragging F" + " fill " +
                      std::to_string(fill) + " 4 3 cursor refused");
        form->show();
        // Main tried the limit from the script through ClientWidth; this tries it through Qt's own
        // resize on the shown window.
        form->resize(200, 360);
        EXPECT_EQ(form->width(), 400) << "the form's minimum width holds against the window's resize";
        // Back to the form file's width, since the form is 400 wide at this point and Dock2 lies
        // from 420 to 510, outside it. The drag onto Dock2 further down needs it inside the
        // window.
        form->resize(520, 360);
        // The lookups go by object name, so they depend on the names in the form text. Main has
        // set the button back to 90 by 30 and the dock site to 200 by 150, in JScript too, so the
        // points used below fall where the form file puts them.
        auto* source = form->findChild<QWidget*>(u"Source"_qs);
        auto* names = form->findChild<QWidget*>(u"Names"_qs);
        auto* dock = form->findChild<QWidget*>(u"Dock"_qs);
        auto* dock2 = form->findChild<QWidget*>(u"Dock2"_qs);
        auto* floater = form->findChild<QWidget*>(u"Floater"_qs);
        auto* handle = form->findChild<QWidget*>(u"Handle"_qs);
        auto* log = form->findChild<TXPLabel*>(u"Log"_qs);
        auto* menu = form->findChild<QMenu*>(u"Menu"_qs);
        // One check for all of them before the first event is sent, as the steps below use these
        // pointers without testing them.
        ASSERT_TRUE(source && names && dock && dock2 && floater && handle && log && menu);
        // Drops anything logged so far, so that the first drag starts from an empty log.
        TakeLog(log);

        // The holder's aligned controls, inside its padding: the top strip, the left strip,
        // the rest, and the custom one where the holder's OnAlignPosition put it.
        const QRect area = holder->contentsRect().adjusted(4, 3, -2, -1);
        // A missing control gives a null rectangle, which fails the comparison instead of
        // crashing.
        const auto geometry = [form](const char* AName) {
            auto* w = form->findChild<QWidget*>(QLatin1String(AName));
            return w ? w->geometry() : QRect();
        };
        // The order of alignment shows in the numbers. If the holder's contents rectangle is its
        // whole 320 by 90, area is 314 by 86 at (4, 3): the top strip takes 20 of the height
        // across the full width, the left strip takes 50 of what is below it, at (4, 23) and 66
        // high, and the client control gets the remaining 264 by 66 at (54, 23).
        EXPECT_EQ(geometry("Bar"), QRect(area.left(), area.top(), area.width(), 20));
        EXPECT_EQ(geometry("Side"), QRect(area.left(), area.top() + 20, 50, area.height() - 20));
        EXPECT_EQ(geometry("Fill"),
                  QRect(area.left() + 50, area.top() + 20, area.width() - 50, area.height() - 20));
        // The handler gets the rectangle left under the top strip, hence the 20 added to the top.
        // QRect::right() is the last column inside, one less than the edge the script sees as
        // AlignRect.Right, so 1 is added before the 40 is taken off: with area from 4 to 317 the
        // left is 278. In JScript the assignments are lost and the control keeps the 0, 0, 10, 10
        // of the form file.
        EXPECT_EQ(geometry("Odd"),
                  writesBack ? QRect(area.right() + 1 - 40, area.top() + 20, 40, 20) : QRect(0, 0, 10, 10));

        // A drag from the button onto the list box.
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
        // Two pixels each way from the press; the button must still count this as a click in the
        // making.
        QTest::mouseMove(source, QPoint(12, 12));
        EXPECT_EQ(TakeLog(log).toStdString(), "") << "within the threshold no drag starts";
        // The moves go to the button, which holds the mouse while pressed, and name a point over
        // the list box. X is 20, below the 75 that NamesDragOver asks for, so the drag is refused;
        // JScript's refusal never gets back, so there the cursor is already the accepting one.
        QTest::mouseMove(source, At(source, names, QPoint(20, 40)));
        EXPECT_EQ(DragCursor(), writesBack ? Qt::ForbiddenCursor : Qt::DragCopyCursor);
        QTest::mouseMove(source, At(source, names, QPoint(120, 40)));
        EXPECT_EQ(DragCursor(), Qt::DragCopyCursor) << "the button's DragCursor, crMultiDrag";
        // Taking off the four letters of Drag leaves the language: DragPas gives the suffix pas.
        SaveScreenshot(*form, u"script-form-drag-"_qs + module.mid(4).toLower());
        // Released at the point last moved to, where X is 120: above 75, so the drop is taken, and
        // below 140, so the handler has not ended the drag by itself.
        QTest::mouseRelease(source, Qt::LeftButton, {}, At(source, names, QPoint(120, 40)));
        // The number after the source is the drag state: 0 for the first call over this target, 2
        // for a later move. The drop is reported before the end, and both carry the point in the
        // list box's coordinates.
        EXPECT_EQ(TakeLog(log).toStdString(), "start Source;over Names Source 0 F;over Names Source 2 T;"
                                              "drop Names Source 120 40;end Source Names 120 40;");
        // The override must be gone after each drag; a leftover one would be what DragCursor()
        // reads in the next step.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The target's handler ends the drag with a drop where it last accepted it.
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
        // X is 120, so the first call over the list box accepts without ending anything.
        QTest::mouseMove(source, At(source, names, QPoint(120, 40)));
        // X is 145, past the 140 at which the handler calls EndDrag(True). It notes the call
        // first, so the over entry stands before the drop in the log.
        QTest::mouseMove(source, At(source, names, QPoint(145, 40)));
        // Checked while the button is still down: the drag has to be over before the release
        // comes.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The release finds no drag to finish. The log below holds one drop and one end, so a
        // second drop caused by it would show.
        QTest::mouseRelease(source, Qt::LeftButton, {}, At(source, names, QPoint(145, 40)));
        EXPECT_EQ(TakeLog(log).toStdString(), "start Source;over Names Source 0 T;over Names Source 2 T;"
                                              "drop Names Source 145 40;end Source Names 145 40;");

        // A drag released over a control that takes nothing ends without a drop.
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
        // The label has no OnDragOver, so the log gets no over entry, and the end handler is
        // called with no target, which it writes as nil.
        QTest::mouseMove(source, At(source, handle, QPoint(5, 5)));
        EXPECT_EQ(DragCursor(), Qt::ForbiddenCursor) << "a control without OnDragOver takes nothing";
        QTest::mouseRelease(source, Qt::LeftButton, {}, At(source, handle, QPoint(5, 5)));
        EXPECT_EQ(TakeLog(log).toStdString(), "start Source;end Source nil;");

        // Docking into the first site, refused near its left edge.
        QTest::mousePress(floater, Qt::LeftButton, {}, QPoint(5, 5));
        // X is 10, below the 30 that DockDockOver asks for. As with the list box, JScript's
        // refusal does not come back and the cursor shows the site as accepting.
        QTest::mouseMove(floater, At(floater, dock, QPoint(10, 20)));
        EXPECT_EQ(DragCursor(), writesBack ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
        QTest::mouseMove(floater, At(floater, dock, QPoint(60, 50)));
        EXPECT_EQ(DragCursor(), Qt::DragMoveCursor) << "crDrag, the default DragCursor";
        // X is 60, so the dock site has accepted and the release docks the panel there.
        QTest::mouseRelease(floater, Qt::LeftButton, {}, At(floater, dock, QPoint(60, 50)));
        EXPECT_EQ(TakeLog(log).toStdString(), "startdock Floater;dockover Floater 0 F;dockover Floater 2 T;"
                                              "dockdrop Floater 60 50;enddock Floater Dock 60 50;");
        // Docking makes the panel a child of the site and puts its top left corner at the drop
        // point itself; the (5, 5) at which it was pressed is not taken off.
        EXPECT_EQ(floater->parentWidget(), dock);
        EXPECT_EQ(floater->pos(), QPoint(60, 50));
        // ... and on into the second, which has no handlers and takes it.
        QTest::mousePress(floater, Qt::LeftButton, {}, QPoint(5, 5));
        // Starts from inside the first site. The point is worked out anew from the panel's present
        // place, because its parent has changed since the last drag.
        QTest::mouseMove(floater, At(floater, dock2, QPoint(20, 60)));
        QTest::mouseRelease(floater, Qt::LeftButton, {}, At(floater, dock2, QPoint(20, 60)));
        // The undock entry comes from the first site's OnUnDock, with the second as the new
        // target. Dock2 has no dock handlers, so there is no dockover or dockdrop entry, and yet
        // it accepts, unlike a control without OnDragOver, which refuses a drag.
        EXPECT_EQ(TakeLog(log).toStdString(),
                  "startdock Floater;undock Floater Dock2;enddock Floater Dock2 20 60;");
        EXPECT_EQ(floater->parentWidget(), dock2);
        EXPECT_EQ(floater->pos(), QPoint(20, 60));
        SaveScreenshot(*form, u"script-form-docked-"_qs + module.mid(4).toLower());

        // BeginDrag from OnMouseDown starts at once; Escape cancels it.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
        // The key goes to the form, not to the label that began the drag, so the cancel must work
        // wherever the key arrives.
        QTest::keyClick(form, Qt::Key_Escape);
        // The log must hold a single end entry, so the release after the cancel may not end the
        // drag again.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
        // The start entry precedes begun because OnStartDrag runs inside the BeginDrag call. The
        // True passed there starts the drag without waiting for the distance of 10, and Dragging
        // already answers true on the next line of the handler.
        EXPECT_EQ(TakeLog(log).toStdString(), "start Handle;begun T;end Handle nil;");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // Right clicks: the button's handler keeps the pop-up menu closed, the list box shows it.
        for (QWidget* control : {source, names}) {
            // QTest::mouseClick on a widget sends the press and the release but no context menu
            // event, so that one is built and sent by hand at the same point.
            QTest::mouseClick(control, Qt::RightButton, {}, QPoint(5, 6));
            QContextMenuEvent popup(QContextMenuEvent::Mouse, QPoint(5, 6),
                                    control->mapToGlobal(QPoint(5, 6)));
            QApplication::sendEvent(control, &popup);
            // The button's handler sets Handled, which keeps the menu closed; in JScript that
            // setting is lost, so the menu opens over the button as well.
            EXPECT_EQ(menu->isVisible(), control == names || !writesBack)
                << control->objectName().toStdString();
            // Without this a menu left open by the button's turn in JScript would make the list
            // box's check pass by itself.
            menu->hide();
        }
        // The button has no OnMouseActivate and the list box no OnContextPopup, so each gives one
        // entry. The 1 is the right mouse button; X is 5, so the list box also answers this press
        // with maActivateAndEat, and its menu still opens.
        EXPECT_EQ(TakeLog(log).toStdString(), "popup 5 6;activate 1 5;");

        // The list box's OnMouseActivate eats a press near its left edge: the row stays unpicked.
        auto* list = dynamic_cast<TInstrumentListBox*>(names);
        ASSERT_TRUE(list);
        // The middle of the second row, Beta, taken from the control because the row height is not
        // fixed in the form file.
        const int row = list->ItemRect(1).center().y();
        // X is 10, below the handler's 20, so the press is eaten and nothing is selected; in
        // JScript the answer is lost and the row is picked at once.
        QTest::mouseClick(names, Qt::LeftButton, {}, QPoint(10, row));
        EXPECT_EQ(list->ItemIndex(), writesBack ? -1 : 1);
        // X is 60, so the same row is now picked. In JScript it was picked already, and the check
        // shows that it stays so.
        QTest::mouseClick(names, Qt::LeftButton, {}, QPoint(60, row));
        EXPECT_EQ(list->ItemIndex(), 1);
        // Both presses reach the handler, the eaten one too; the 0 is the left mouse button.
        EXPECT_EQ(TakeLog(log).toStdString(), "activate 0 10;activate 0 60;");
    }
}
