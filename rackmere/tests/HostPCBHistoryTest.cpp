// An open KiCad board's history, current layer, view settings and net analysis in the running
// program: a script's changes in a NewUndo/EndUndo bracket are one step, DoUndo and DoRedo step
// through them (and the view's Ctrl+Z, Ctrl+Y and its menu's Undo and Redo through the same
// history), the save writes what is left, which KiCad's pcbnew reads back; the user picks the
// current layer in the view (Page Down, the Current Layer menu) and the board's CurrentLayer
// follows, as does a script's 2D view configuration; the view's window is the board's, and a
// net's pieces go to the Messages panel. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_pcb_history {

// VCC's two tracks stand apart; GND has one; a text on the silk.
const char* const cHistoryBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (general (thickness 1.6))
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (37 "F.SilkS" user) (44 "Edge.Cuts" user))
  (setup (pad_to_mask_clearance 0))
  (net 0 "")
  (net 1 "VCC")
  (net 2 "GND")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 1) (tstamp 11111111-1111-1111-1111-111111111111))
  (segment (start 10 20) (end 20 20) (width 0.25) (layer "F.Cu") (net 2) (tstamp 22222222-2222-2222-2222-222222222222))
  (segment (start 40 10) (end 45 10) (width 0.25) (layer "F.Cu") (net 1) (tstamp 44444444-4444-4444-4444-444444444444))
  (gr_text "OLD" (at 5 5) (layer "F.SilkS") (tstamp 33333333-3333-3333-3333-333333333333)
    (effects (font (size 1 1) (thickness 0.15)))
  )
)
)";

// After the board walks of WithBoardWalks.
const char* const cHistoryScript = R"(function Mm(C);
begin
  Result := FloatToStr(Round(CoordToMMs(C) * 100) / 100);
end;

function State(Board, Vcc);
begin
  Result := IntToStr(Count(Board, eTrackObject)) + ' tracks ' + IntToStr(Count(Board, eTextObject)) + ' texts, VCC to ' +
            Mm(Vcc.X2) + ' width ' + Mm(Vcc.Width);
end;

procedure Act(Board, O, What);
begin
  if What = 'gone' then O.Width := MMsToCoord(1);
  if What = '3d' then Board.SetState_ViewConfigFromString('3D', 'CurrentLayer=F.Cu');
  if What = 'nolayer' then Board.SetState_ViewConfigFromString('2D', 'CurrentLayer=In5.Cu');
end;

procedure Main;
var F, Board, Vcc, Gnd, Old, T, Kind, Config, L;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  Vcc := Nth(Board, eTrackObject, 1);
  Gnd := Nth(Board, eTrackObject, 2);
  Old := Nth(Board, eTextObject, 1);
  Board.NewUndo;
  T := PCBServer.PCBObjectFactory(eTrackObject, eNoDimension, eCreate_Default);
  T.X1 := MMsToCoord(20);
  T.Y1 := MMsToCoord(-10);
  T.X2 := MMsToCoord(30);
  T.Y2 := MMsToCoord(-10);
  T.Width := MMsToCoord(0.3);
  T.Layer := eTopLayer;
  T.Net := Vcc.Net;
  Board.AddPCBObject(T);
  T.Width := MMsToCoord(0.35);
  Vcc.X2 := MMsToCoord(25);
  Board.EndUndo;
  Vcc.Width := MMsToCoord(1);
  Board.RemovePCBObject(Gnd);
  Writeln(F, 'changed ', State(Board, Vcc));
  Board.DoUndo;
  Writeln(F, 'undo ', State(Board, Vcc));
  Board.DoUndo;
  Writeln(F, 'undo ', State(Board, Vcc));
  Board.DoUndo;
  Writeln(F, 'undo ', State(Board, Vcc));
  Board.DoUndo;
  Writeln(F, 'nothing to undo ', State(Board, Vcc));
  Attempt(F, Board, T, 'gone');
  Board.DoRedo;
  Writeln(F, 'redo ', State(Board, Vcc), ' new ', Mm(T.Width));
  Board.DoRedo;
  Writeln(F, 'redo ', State(Board, Vcc));
  // A new step: the removal undone is no longer redone.
  Board.RemovePCBObject(Old);
  Board.DoRedo;
  Writeln(F, 'new step ', State(Board, Vcc));
  Board.AnalyzeNet(Vcc.Net);
  Board.AnalyzeNet(Gnd.Net);
  Writeln(F, 'layer ', Board.CurrentLayer = eTopLayer, ' ', Board.CurrentLayerV7.ID = eTopLayer);
  Board.GetState_ViewConfigAsString(Kind, Config);
  Writeln(F, 'config ', Kind, ' ', Config, ' 3D ', Board.GetState_ViewConfigIs3D);
  Board.SetState_ViewConfigFromString('2D', 'CurrentLayer=B.Cu|HiddenLayers=F.SilkS');
  Board.GetState_ViewConfigAsString(Kind, Config);
  L := TV7_Layer;
  L.ID := eTopOverlay;
  Writeln(F, 'config ', Kind, ' ', Config, ' ', Board.CurrentLayer = eBottomLayer, ' silk shown ', Board.LayerIsDisplayed[L]);
  Attempt(F, Board, nil, '3d');
  Attempt(F, Board, nil, 'nolayer');
  Board.SetState_ViewConfigFromString('2D', 'CurrentLayer=F.Cu|HiddenLayers=');
  Writeln(F, 'window ', Board.PCBWindow <> 0);
  CloseFile(F);
end;

procedure Later;
var F, Board, Vcc;
begin
  AssignFile(F, '%1');
  Append(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  Vcc := Nth(Board, eTrackObject, 1);
  Writeln(F, 'after the view ', State(Board, Vcc));
  Writeln(F, 'layer ', Board.CurrentLayer = eMechanical1);
  Board.XOrigin := MMsToCoord(5);
  Board.ClearUndoRedo;
  Board.DoUndo;
  Writeln(F, 'cleared ', Mm(Board.XOrigin));
  ResetParameters;
  AddStringParameter('ObjectKind', 'DocumentList');
  AddStringParameter('Document1', '%2');
  RunProcess('Atlasdesk:SaveObject');
  // The save read the written file again: a new board.
  Board := PCBServer.GetPCBBoardByPath('%2');
  Writeln(F, 'saved ', State(Board, Nth(Board, eTrackObject, 1)));
  CloseFile(F);
end;
)";

// Looks through every widget rather than the windows alone, because the view sits inside the main
// window. Returns the first visible match, or null when no board is shown, so callers check the
// result before they use it. With two boards visible at once, which of them comes back would
// depend on Qt's order; the test here opens one.
QWidget* BoardView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("PcbBoardView") && widget->isVisible()) return widget;
    return nullptr;
}

// The view's pop-up menu as a right click opens it (shown, not waited on).
QMenu* ViewMenu(QWidget& AView) {
    // The event lives on the stack: sendEvent delivers it synchronously and does not take
    // ownership. Both positions name the view's centre, once in the view's own coordinates and
    // once on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, AView.rect().center(),
                            AView.mapToGlobal(AView.rect().center()));
    QApplication::sendEvent(&AView, &event);
    // A pop-up menu is a window of its own, so it is found among the top-level widgets and not
    // below the view. The visibility test passes over a menu that was closed earlier but still
    // exists.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("Menu_Layers") && window->isVisible())
            return qobject_cast<QMenu*>(window);
    return nullptr;
}

// Gives the panel's messages that contain the text, in the panel's order, each with its class in
// front, as in "[Info] Net GND: ...". The match is case-sensitive.
QStringList MessagesContaining(const QString& AText) {
    QStringList said;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    // A missing workspace or messages manager leaves the pointer null, which ends the loop before
    // its first pass and gives an empty list. An item that comes back null is passed over.
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i)
        if (const InterfacePtr<IMessageItem> item = messages->Messages(i);
            item && item->GetText().contains(AText))
            said << item->GetMsgClass() + u' ' + item->GetText();
    return said;
}

// The lines written, trimmed, an object's handle as "#".
QStringList Lines(const QString& APath) {
    // An object's handle is a number the test cannot know beforehand, so "object 123 is" becomes
    // "object # is" and the line can be compared with a fixed text. Being static, the pattern is
    // compiled once.
    static const QRegularExpression handle(QStringLiteral("object \\d+ is"));
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(APath)).split(u'\n', Qt::SkipEmptyParts);
    // Trimming also takes off a carriage return left at a line's end by the split at the newline.
    for (QString& line : lines)
        line = line.trimmed().replace(handle, QStringLiteral("object # is"));
    return lines;
}

// Two script runs share one board and one history: Main makes and undoes changes, the user then
// works on the same history in the view, and Later reports the result and saves it. The written
// file is read only after the host is gone. The DISABLED_ prefix keeps googletest from running
// this in an ordinary run; the test at the end starts it by name.
TEST(HostPCBHistoryChild, DISABLED_AScriptsChangesAreUndoneAndRedoneOnTheBoardAndItsView) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb history"));
    const QString board =
        testing_support::WriteFile(dir + QStringLiteral("/History.kicad_pcb"), cHistoryBoard);
    const QString out = dir + QStringLiteral("/out.txt");
    // The helpers wrap the script first and the paths go in last, so a %1 or %2 anywhere in the
    // joined text is filled. The two-argument arg() replaces both in one pass, so a path that
    // itself contains "%2" stays intact. The pointer from constData() is valid because the
    // temporary it belongs to lives until the whole expression ends.
    const QString script = testing_support::WriteFile(
        dir + QStringLiteral("/History.pas"),
        QString::fromLatin1(host_driver::WithAttempt(host_driver::WithBoardWalks(cHistoryScript).constData()))
            .arg(out, board)
            .toUtf8());
    // Declared outside the block because the dialogs' recorder ends with it; the list is copied
    // out just before.
    QStringList shown;
    {
        host_driver::TWorkspaceHost host({board});
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        // This pointer is used again after Later has saved, so the view widget has to outlive the
        // board being read again.
        QWidget* view = BoardView();
        ASSERT_NE(view, nullptr);
        // Main analyzes the nets after its redo steps, with four tracks on the board. VCC's first
        // track then runs from 10 to 25 and the new one from 20 to 30 at the same height, so they
        // overlap and form piece 1; the track from 40 to 45 touches neither and is piece 2.
        EXPECT_EQ(MessagesContaining(u"Net "_qs).join(u'\n').toStdString(),
                  "[Warning] Net VCC: 0 pad(s), 3 track(s), 0 via(s), 0 zone(s): in 2 pieces not joined "
                  "(1: Track (VCC) on F.Cu, Track (VCC) on F.Cu; 2: Track (VCC) on F.Cu)\n"
                  "[Info] Net GND: 0 pad(s), 1 track(s), 0 via(s), 0 zone(s): all connected");
        // The user steps back through the view (the removed text comes back), forward by its
        // menu, and back again.
        view->activateWindow();
        // Qt matches shortcuts against the active window and the focus widget, so both are set
        // before the first key.
        view->setFocus();
        // Main's last history step is the removal of the text. The view configurations it set
        // afterwards are no steps, or this key would take back one of them instead.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QMenu* menu = ViewMenu(*view);
        ASSERT_NE(menu, nullptr);
        QAction* undo = menu->findChild<QAction*>(QStringLiteral("Action_Undo"));
        QAction* redo = menu->findChild<QAction*>(QStringLiteral("Action_Redo"));
        ASSERT_TRUE(undo && redo);
        // Undo still has the width change and the bracket before it; Redo has the removal that was
        // just undone.
        EXPECT_TRUE(undo->isEnabled());
        EXPECT_TRUE(redo->isEnabled());
        redo->trigger();
        menu->close();
        // If the menu's Redo had done nothing, this key would undo the width change instead, and
        // Later would report width 0.5 rather than 1.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        // The current layer: Page Down steps to the next layer, whose tab the view shows; the
        // menu picks another.
        QTest::keyClick(view, Qt::Key_PageDown);
        // Main left F.Cu as the current layer, so one step down the file's layers reaches B.Cu.
        EXPECT_EQ(view->property("CurrentLayer").toString().toStdString(), "B.Cu");
        SaveScreenshot(*view, QStringLiteral("pcb_current_layer_tab"));
        menu = ViewMenu(*view);
        ASSERT_NE(menu, nullptr);
        // The action's name ends in the layer's name as the board file spells it. Later sees this
        // choice as eMechanical1.
        QAction* edge = menu->findChild<QAction*>(QStringLiteral("CurrentLayer_Edge.Cuts"));
        ASSERT_NE(edge, nullptr);
        edge->trigger();
        menu->close();
        EXPECT_EQ(view->property("CurrentLayer").toString().toStdString(), "Edge.Cuts");
        // Runs after the user's steps, since it clears the history and saves. It appends to the
        // file that Main closed and finds the board again by its path.
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Later").arg(script));
        SaveScreenshot(*view, QStringLiteral("pcb_history_saved"));
        shown = dialogs.Shown;
    }
    // The text holds a line break, so each refusal takes two lines in the output; splitting and
    // joining at the newline leaves that unchanged.
    const QString refused =
        QStringLiteral(" refused: EScriptStatusError\nCall failed with status 0x8000FFFF: ");
    // The counts follow the history: three tracks of the file, plus the new one, less GND's give
    // 3; the first undo brings GND's back, giving 4; the third takes the bracket away, giving 3.
    // The width 0.35 was set after the track was added but inside the bracket, so the redo returns
    // the track with it, and the script's old variable works again.
    EXPECT_EQ(Lines(out).join(u'\n').toStdString(),
              (QStringList{
                   u"changed 3 tracks 1 texts, VCC to 25 width 1"_qs,
                   u"undo 4 tracks 1 texts, VCC to 25 width 1"_qs,
                   u"undo 4 tracks 1 texts, VCC to 25 width 0.5"_qs,
                   // The bracket's changes went together: the new track and the file's end.
                   u"undo 3 tracks 1 texts, VCC to 20 width 0.5"_qs,
                   u"nothing to undo 3 tracks 1 texts, VCC to 20 width 0.5"_qs,
                   u"gone"_qs + refused + u"the PCB object # is no longer on its board"_qs,
                   u"redo 4 tracks 1 texts, VCC to 25 width 0.5 new 0.35"_qs,
                   u"redo 4 tracks 1 texts, VCC to 25 width 1"_qs,
                   u"new step 4 tracks 0 texts, VCC to 25 width 1"_qs,
                   u"layer True True"_qs,
                   u"config 2D CurrentLayer=F.Cu 3D False"_qs,
                   u"config 2D CurrentLayer=B.Cu|HiddenLayers=F.SilkS True silk shown False"_qs,
                   u"3d"_qs + refused +
                       u"SetState_ViewConfigFromString: this program draws a board flat and has no 3D view "
                       u"to configure (KiCad's 3D viewer is not part of it); give a 2D configuration"_qs,
                   u"nolayer"_qs + refused + u"The board History.kicad_pcb has no layer \"In5.Cu\""_qs,
                   u"window True"_qs,
                   u"after the view 4 tracks 1 texts, VCC to 25 width 1"_qs,
                   u"layer True"_qs,
                   // What was cleared is not undone.
                   u"cleared 5"_qs,
                   u"saved 4 tracks 1 texts, VCC to 25 width 1"_qs,
               }
                   .join(u'\n'))
                  .toStdString());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    // KiCad's own reader finds the board as the history left it (its Y down).
    QString read, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_board_state.py",
                                                    {board, QStringLiteral("--drawn")}, read, errors);
    // Skipping leaves the test here, so the origin is not checked either; a failure recorded above
    // still counts.
    if (status == 3) GTEST_SKIP() << "KiCad's pcbnew module is not here";
    EXPECT_EQ(status, 0) << errors.toStdString();
    // GND's track is present because its removal was undone and then dropped from the redo steps
    // by the text's removal. The silk layer appears under pcbnew's name for it, not the file's
    // "F.SilkS".
    EXPECT_EQ(read.toStdString(), "text OLD 5 5 1 0 F.Silkscreen\n"
                                  "track GND 10 20 20 20 0.25 F.Cu\n"
                                  "track VCC 10 10 25 10 1 F.Cu\n"
                                  "track VCC 20 10 30 10 0.35 F.Cu\n"
                                  "track VCC 40 10 45 10 0.25 F.Cu")
        << testing_support::ReadFile(board).toStdString();
    QString origin;
    ASSERT_EQ(host_driver::RunPcbnewScript("pcbnew_board_state.py", {board, QStringLiteral("--origin")},
                                           origin, errors),
              0);
    // The board began without a grid origin. Later set X to 5 and cleared the history before
    // calling DoUndo, so the 5 must reach the file, while Y stays 0.
    EXPECT_EQ(origin.trimmed().toStdString(), "grid_origin 5 0");
}

TEST(HostPCBHistoryRun, AScriptsChangesAreUndoneAndRedoneInTheRunningProgram) {
    // The name has to match the suite and test above exactly, prefix included; rename them
    // together.
    host_driver::RunChildScenario(
        u"HostPCBHistoryChild.DISABLED_AScriptsChangesAreUndoneAndRedoneOnTheBoardAndItsView"_qs, QString());
}

} // namespace host_pcb_history
