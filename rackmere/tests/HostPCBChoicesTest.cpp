// A board's interactive choices and view in the running program: a script asks the user for a
// location, a rectangle and an object by clicks in the board's view (Escape cancels and the
// routine answers False or nil), for one of several objects under a point in a list, and
// for the object of the last click; it zooms and repaints the view, keeps the visible grids'
// factors, is told why a device context cannot be drawn into, and changes a track the file
// holds, which the save writes back and KiCad's pcbnew reads. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QTransform>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// Two tracks 10 mm apart (the file's Y grows downwards, the editor's upwards) and a via at
// the end of a third one.
const char* const cChoicesBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (44 "Edge.Cuts" user))
  (net 0 "") (net 1 "VCC") (net 2 "SIG")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 1) (tstamp 11111111-2222-3333-4444-555555555555))
  (segment (start 10 20) (end 20 20) (width 0.25) (layer "F.Cu") (net 2))
  (segment (start 30 10) (end 30 16) (width 0.25) (layer "F.Cu") (net 1))
  (via (at 30 10) (size 0.8) (drill 0.4) (layers "F.Cu" "B.Cu") (net 1))
)
)";

const char* const cChoicesScript = R"(procedure Act(Board, O, What);
begin
  if What = 'factor' then Board.VisibleGridMultFactor := 0;
  if What = 'dc' then Board.ReDrawToDC(65537, 0, 0, MkSet(eTopLayer));
  if What = 'edge' then O.Layer := eMechanical1;
  if What = 'via' then O.Size := MMsToCoord(2);
end;

function Mm(C);
begin
  Result := FloatToStr(Round(CoordToMMs(C) * 100) / 100);
end;

function Nm(O);
begin
  if O = nil then Result := 'nil' else Result := O.Descriptor;
end;

procedure Main;
var F, Board, X, Y, X2, Y2, O, It, Track, Via, R, L;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  if Board.ChooseLocation(X, Y, 'Choose a location') then
    Writeln(F, 'location ', Mm(X), ' ', Mm(Y), ' cursor ', Mm(Board.XCursor), ' ', Mm(Board.YCursor));
  Writeln(F, 'escape ', Board.ChooseLocation(X, Y, 'Cancel this'));
  if Board.ChooseRectangleByCorners('First corner', 'Second corner', X, Y, X2, Y2) then
    Writeln(F, 'rectangle ', Mm(X), ' ', Mm(Y), ' ', Mm(X2), ' ', Mm(Y2));
  Writeln(F, 'escape ', Board.ChooseRectangleByCorners('First corner', 'Cancel the second', X, Y, X2, Y2));
  Writeln(F, 'cursor ', Nm(Board.GetObjectAtCursor(MkSet(eTrackObject), MkSet(eTopLayer), 'Choose a track')));
  Writeln(F, 'last ', Nm(Board.GetLastClickedObject(MkSet(eTrackObject, eViaObject), eEditAction_Select)));
  Writeln(F, 'escape ', Nm(Board.GetObjectAtCursor(MkSet(eTrackObject), MkSet(eTopLayer), 'Cancel the object')));
  Writeln(F, 'one ', Nm(Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(15), MMsToCoord(-20),
          MkSet(eTrackObject, eViaObject), MkSet(eTopLayer), eEditAction_Select)));
  Writeln(F, 'asked ', Nm(Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(30), MMsToCoord(-10),
          MkSet(eTrackObject, eViaObject), MkSet(eTopLayer), eEditAction_Select)));
  Writeln(F, 'declined ', Nm(Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(30), MMsToCoord(-10),
          MkSet(eTrackObject, eViaObject), MkSet(eTopLayer), eEditAction_Select)));
  O := Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(30), MMsToCoord(-10), MkSet(eViaObject), MkSet(eTopLayer),
         eEditAction_Select);
  Board.HidePCBObject(O);
  Writeln(F, 'hidden ', Nm(Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(30), MMsToCoord(-10),
          MkSet(eTrackObject, eViaObject), MkSet(eTopLayer), eEditAction_Select)));
  Board.ShowPCBObject(O);
  Board.InvertPCBObject(O);
  Board.InvertPCBObject(O);
  Writeln(F, 'none ', Nm(Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(50), MMsToCoord(-50),
          MkSet(eTrackObject, eViaObject), MkSet(eTopLayer), eEditAction_Select)));
  Writeln(F, 'factors ', Board.VisibleGridMultFactor, ' ', Board.BigVisibleGridMultFactor);
  Board.VisibleGridMultFactor := 5;
  Board.BigVisibleGridMultFactor := 50;
  Writeln(F, 'factors ', Board.VisibleGridMultFactor, ' ', Board.BigVisibleGridMultFactor);
  Attempt(F, Board, nil, 'factor');
  Attempt(F, Board, nil, 'dc');
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eTrackObject));
  Track := It.FirstPCBObject;
  while Track.Net.Name <> 'VCC' do Track := It.NextPCBObject;
  It.AddFilter_ObjectSet(MkSet(eViaObject));
  Via := It.FirstPCBObject;
  Board.BoardIterator_Destroy(It);
  Track.X2 := MMsToCoord(25);
  Track.Y1 := MMsToCoord(-12);
  Track.Width := MMsToCoord(0.3);
  Track.Layer := eBottomLayer;
  Attempt(F, Board, Track, 'edge');
  Attempt(F, Board, Via, 'via');
  Board.ViewManager_GraphicallyInvalidatePrimitive(Track);
  Board.GraphicalView_ZoomOnRect(MMsToCoord(20), MMsToCoord(-13), MMsToCoord(26), MMsToCoord(-9));
  Board.ViewManager_FullUpdate;
  Board.ViewManager_UpdateLayerTabs;
  Board.Navigate_RedrawChangedObjectsInBoard;
  Board.GraphicalView_ZoomRedraw;
  R := Board.WindowBoundingRectangle;
  Writeln(F, 'window ', (R.Left <= MMsToCoord(20)) and (R.Right >= MMsToCoord(26)) and (R.Right < MMsToCoord(40)) and
          (R.Bottom <= MMsToCoord(-13)) and (R.Top >= MMsToCoord(-9)));
  L := TV7_Layer;
  L.ID := eBottomLayer;
  Board.LayerIsDisplayed[L] := False;
  Writeln(F, 'shown ', Board.LayerIsDisplayed[L]);
  Board.LayerIsDisplayed[L] := True;
  Writeln(F, 'shown ', Board.LayerIsDisplayed[L]);
  Writeln(F, 'used ', Board.LayerIsUsed[L]);
  L.ID := eMechanical1;
  Writeln(F, 'used ', Board.LayerIsUsed[L]);
  Writeln(F, 'track ', Nm(Track), ' ', Mm(Track.X1), ' ', Mm(Track.Y1), ' ', Mm(Track.X2), ' ', Mm(Track.Width));
  ResetParameters;
  AddStringParameter('ObjectKind', 'DocumentList');
  AddStringParameter('Document1', '%2');
  RunProcess('Atlasdesk:SaveObject');
  CloseFile(F);
end;
)";

constexpr double cUnitsPerMm = 10000.0 * 1000.0 / 25.4;

QWidget* BoardView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("PcbBoardView") && widget->isVisible()) return widget;
    return nullptr;
}

// The view's pixel of a board point in mm (the editor's Y up), as the view draws it now.
QPoint Pixel(QWidget& View, double X, double Y) {
    const QTransform toView = View.property("BoardToView").value<QTransform>();
    return toView.map(QPointF(X * cUnitsPerMm, Y * cUnitsPerMm)).toPoint();
}

// Plays the user at the board's view: each choice, once it waits, answered by its prompt.
class TViewUser {
public:
    TViewUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(20);
    }
    QStringList Prompts;

private:
    void Click(QWidget& View, double X, double Y) {
        QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, Pixel(View, X, Y));
    }
    void Step() {
        QWidget* view = BoardView();
        if (!view || !view->property("Choosing").toBool()) return;
        const QString prompt = view->property("ChoicePrompt").toString();
        // One answer for each choice: the property goes false before the next begins.
        view->setProperty("Choosing", false);
        Prompts << prompt;
        if (prompt.startsWith(QLatin1String("Cancel"))) {
            QTest::keyClick(view, Qt::Key_Escape);
        } else if (prompt == QLatin1String("Choose a location")) {
            QTest::mouseMove(view, Pixel(*view, 15.1, -9.9));
            SaveScreenshot(*view, QStringLiteral("pcb_choose_location"));
            Click(*view, 15.1, -9.9);
        } else if (prompt == QLatin1String("First corner")) {
            Click(*view, 12, -8);
        } else if (prompt == QLatin1String("Second corner")) {
            QTest::mouseMove(view, Pixel(*view, 18, -22));
            SaveScreenshot(*view, QStringLiteral("pcb_choose_rectangle"));
            Click(*view, 18, -22);
        } else if (prompt == QLatin1String("Choose a track")) {
            Click(*view, 15, -20);
        }
    }
    QTimer FTimer;
};

} // namespace

TEST(HostPCBChoicesChild, DISABLED_AScriptAsksTheUserOnTheBoardsView) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb choices"));
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Choices.kicad_pcb"), cChoicesBoard);
    QStringList shown;
    TViewUser user;
    // The list of the objects under a point: the via first time, none the second.
    int asked = 0;
    QStringList listed;
    host_driver::TModalWindowUser chooser("PcbChooseObjectForm", [&](QWidget& AWindow) {
        auto* list = AWindow.findChild<QListWidget*>(QStringLiteral("ObjectList"));
        for (int i = 0; list && i < list->count(); ++i)
            listed << list->item(i)->text();
        if (++asked > 1) return host_driver::PressLater(AWindow, "Button_Cancel");
        const QList<QListWidgetItem*> via = list->findItems(QStringLiteral("Via"), Qt::MatchStartsWith);
        if (!via.isEmpty()) list->setCurrentItem(via.first());
        return host_driver::PressLater(AWindow, "Button_OK");
    });
    QWidget* view = nullptr;
    double zoom = 0;
    {
        const QString out = dir + QStringLiteral("/out.txt");
        const QString script = testing_support::WriteFile(
            dir + QStringLiteral("/Main.pas"),
            QString::fromLatin1(host_driver::WithAttempt(cChoicesScript)).arg(out, board).toUtf8());
        host_driver::TWorkspaceHost host({board});
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        shown = dialogs.Shown;
        view = BoardView();
        ASSERT_NE(view, nullptr);
        zoom = view->property("Zoom").toDouble();
        SaveScreenshot(*view, QStringLiteral("pcb_script_zoomed_on_changed_track"));
        QStringList lines = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.trimmed();
        const QString refused = QStringLiteral(" refused: EScriptStatusError\nCall failed with status 0x8000FFFF: ");
        EXPECT_EQ(lines.join(u'\n').toStdString(),
                  (QStringList{
                       // Snapped to the 0.25 mm grid; the board's cursor goes there.
                       u"location 15 -10 cursor 15 -10"_qs,
                       u"escape False"_qs,
                       u"rectangle 12 -8 18 -22"_qs,
                       u"escape False"_qs,
                       u"cursor Track (SIG) on F.Cu"_qs,
                       // The click that chose it.
                       u"last Track (SIG) on F.Cu"_qs,
                       u"escape nil"_qs,
                       u"one Track (SIG) on F.Cu"_qs,
                       u"asked Via (VCC)"_qs,
                       u"declined nil"_qs,
                       // A hidden via is not chosen: the track alone lies there.
                       u"hidden Track (VCC) on F.Cu"_qs,
                       u"none nil"_qs,
                       u"factors 4 40"_qs,
                       u"factors 5 50"_qs,
                       u"factor"_qs + refused + u"0 is no factor of the visible grid (more than 0, at most 1000)"_qs,
                       u"dc"_qs + refused +
                           u"ReDrawToDC: 65537 is no device context: this program gives out none (a "
                           u"script's canvases draw through their own methods and have no handle), so a "
                           u"board cannot be drawn into one"_qs,
                       u"edge"_qs + refused + u"Track (VCC) on B.Cu is a track of the file: it stays on a copper layer"_qs,
                       u"via"_qs + refused +
                           u"Via (VCC) stands in the board's file: a script changes only the file's tracks "
                           u"and the objects it made and has not saved (remove this one and add a new one)"_qs,
                       // The view shows the zoomed-on rectangle and a little around it.
                       u"window True"_qs,
                       u"shown False"_qs,
                       u"shown True"_qs,
                       u"used True"_qs,
                       u"used False"_qs,
                       u"track Track (VCC) on B.Cu 10 -12 25 0.3"_qs,
                   }
                       .join(u'\n'))
                      .toStdString());
        EXPECT_EQ(user.Prompts.join(u'|').toStdString(),
                  "Choose a location|Cancel this|First corner|Second corner|First corner|Cancel the second|"
                  "Choose a track|Cancel the object");
        // The via and the track ending on it, the smaller first.
        EXPECT_EQ(listed.join(u'|').toStdString(),
                  "Via (VCC)|Track (VCC) on F.Cu|Via (VCC)|Track (VCC) on F.Cu");
    }
    // The changed segment written in its place, its timestamp kept; the rest as it was.
    const QByteArray written = testing_support::ReadFile(board);
    QByteArray expected(cChoicesBoard);
    expected.replace("(segment (start 10 10) (end 20 10) (width 0.5) (layer \"F.Cu\")",
                     "(segment (start 10 12) (end 25 10) (width 0.3) (layer \"B.Cu\")");
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    QString read, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_board_state.py", {board, QStringLiteral("--drawn")},
                                                    read, errors);
    if (status != 3) {
        EXPECT_EQ(status, 0) << errors.toStdString();
        EXPECT_EQ(read.toStdString(), "track SIG 10 20 20 20 0.25 F.Cu\n"
                                      "track VCC 10 12 25 10 0.3 B.Cu\n"
                                      "track VCC 30 10 30 16 0.25 F.Cu\n"
                                      "via VCC 30 10 0.8 0.4 F.Cu B.Cu")
            << written.toStdString();
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    EXPECT_GT(zoom, 1.0);
}

TEST(HostPCBChoicesRun, AScriptAsksTheUserOnTheBoardsViewInTheRunningProgram) {
    host_driver::RunChildScenario(u"HostPCBChoicesChild.DISABLED_AScriptAsksTheUserOnTheBoardsView"_qs,
                                  QString());
}

namespace {

// A script waits for the user on the board's view (a click, then a choice in the list of the
// objects under a point); each time the user stops it instead.
const char* const cStoppedScript = R"(procedure Note(Text);
var F;
begin
  AssignFile(F, '%1');
  if FileExists('%1') then Append(F) else Rewrite(F);
  Writeln(F, Text);
  CloseFile(F);
end;

procedure Click;
var Board, X, Y;
begin
  Board := PCBServer.GetPCBBoardByPath('%2');
  Note('click asked');
  Board.ChooseLocation(X, Y, 'Wait for the stop');
  Note('click went on');
end;

procedure List;
var Board;
begin
  Board := PCBServer.GetPCBBoardByPath('%2');
  Note('list asked');
  Board.GetObjectAtXYAskUserIfAmbiguous(MMsToCoord(30), MMsToCoord(-10), MkSet(eTrackObject, eViaObject),
    MkSet(eTopLayer), eEditAction_Select);
  Note('list went on');
end;
)";

QWidget* ShownChooser() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("PcbChooseObjectForm") && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

TEST(HostPCBChoiceStopChild, DISABLED_AScriptStoppedWhileAChoiceWaitsEndsAtOnce) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb choice stop"));
    const QString board =
        testing_support::WriteFile(dir + QStringLiteral("/Choices.kicad_pcb"), cChoicesBoard);
    const QString out = dir + QStringLiteral("/out.txt");
    testing_support::WriteFile(dir + QStringLiteral("/Stopped.pas"),
                               QString::fromLatin1(cStoppedScript).arg(out, board).toUtf8());
    // Run from a script project, as the rack's stop ends a project's run.
    const QString project = host_driver::WriteScriptProject(dir + QStringLiteral("/Stopped.PrjScr"),
                                                            {QStringLiteral("Stopped.pas")});
    host_driver::TWorkspaceHost host({project, board});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    for (const char* procedure : {"Click", "List"}) {
        SCOPED_TRACE(procedure);
        bool offered = false, acted = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* view = BoardView();
            const bool waiting = view && (view->property("Choosing").toBool() || ShownChooser());
            if (!waiting || acted) return;
            acted = true;
            if (ShownChooser())
                SaveScreenshot(*ShownChooser(), QStringLiteral("pcb_choice_list_before_stop"));
            // The rack's "Stop Script", which it offers while the script runs.
            main->UpdateRunScriptAction();
            offered = main->ActionStopScript->isVisible();
            main->ActionStopScript->trigger();
        });
        user.start(20);
        host.Send(
            "Quillrun:RunScript",
            QStringLiteral("ProjectName=%1|ProcName=Stopped>%2").arg(project, QLatin1String(procedure)));
        user.stop();
        ASSERT_TRUE(acted) << "the script never waited for a choice";
        EXPECT_TRUE(offered);
        // The run came back to be stopped: nothing after the choice ran, the view chooses
        // nothing any more, the list is gone and the scripting system is idle.
        QWidget* view = BoardView();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->property("Choosing").toBool());
        EXPECT_EQ(ShownChooser(), nullptr);
        const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
        ASSERT_TRUE(quillrun);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return quillrun->GetDebugger()->GetState() == cDebuggerState_Idle; }, 5000));
    }
    SaveScreenshot(*BoardView(), QStringLiteral("pcb_choice_stopped"));
    EXPECT_EQ(testing_support::ReadFile(out).toStdString(), "click asked\nlist asked\n");
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostPCBChoiceStopRun, AScriptStoppedWhileAChoiceWaitsEndsAtOnceInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostPCBChoiceStopChild.DISABLED_AScriptStoppedWhileAChoiceWaitsEndsAtOnce"_qs, QString());
}
