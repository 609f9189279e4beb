// The board's view and change brackets in the running program: a script reads and sets the
// origin, cursor, unit and grids of open KiCad boards, and a save writes the moved origin into
// each file's setup, which KiCad's pcbnew reads back. Run in a child process, so that the
// host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace {

const char* const cViewBoardHead = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (general (thickness 1.6))
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (44 "Edge.Cuts" user))
)";
const char* const cViewBoardTail = R"(  (net 0 "")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 0))
)
)";

struct TViewOriginCase {
    const char* Name;
    const char* Setup;   // between the layers and the nets
    const char* Written; // the same after the save
    const char* Read;    // the origin the script reads first, in mm (Y up)
};

// A file with a grid origin gets its numbers changed; one without gets one in its setup, or
// a setup of its own; the placement origin stands in until then.
const TViewOriginCase cViewOrigins[] = {
    {"Grid", "  (setup\n    (aux_axis_origin 5 6)\n    (grid_origin 10 20)\n  )\n",
     "  (setup\n    (aux_axis_origin 5 6)\n    (grid_origin 12.5 30)\n  )\n", "10 -20"},
    {"Axis", "  (setup\n    (aux_axis_origin 5 6)\n  )\n",
     "  (setup\n    (aux_axis_origin 5 6)\n    (grid_origin 12.5 30)\n  )\n", "5 -6"},
    {"None", "", "  (setup\n    (grid_origin 12.5 30)\n  )\n", "0 0"},
};

QByteArray ViewBoardText(const char* ASetup) {
    return QByteArray(cViewBoardHead) + ASetup + cViewBoardTail;
}

// Each board's origin as read, then moved; the first board's unit and grids set and read
// back, and what the board refuses; every board saved.
const char* const cViewScript = R"(procedure Origin(F, Path);
var Board;
begin
  Board := PCBServer.GetPCBBoardByPath(Path);
  Write(F, 'origin ', CoordToMMs(Board.XOrigin), ' ', CoordToMMs(Board.YOrigin));
  Board.XOrigin := MMsToCoord(12.5);
  Board.YOrigin := MMsToCoord(-30);
  Writeln(F, ' -> ', CoordToMMs(Board.XOrigin), ' ', CoordToMMs(Board.YOrigin));
  ResetParameters;
  AddStringParameter('ObjectKind', 'DocumentList');
  AddStringParameter('Document1', Path);
  RunProcess('Atlasdesk:SaveObject');
end;

procedure Act(Board, O, What);
begin
  if What = 'grid' then Board.SnapGridSize := 0;
  if What = 'unit' then Board.DisplayUnit := 7;
  if What = 'origin' then Board.XOrigin := MMsToCoord(5200);
  if What = 'undo' then Board.DoUndo;
  if What = 'redo' then Board.DoRedo;
end;

procedure Main;
var F, Board;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  Writeln(F, 'start ', Board.DisplayUnit = eMetric, ' ', Board.SnapGridUnit = eMetric, ' ', CoordToMMs(Board.SnapGridSize), ' ',
          CoordToMMs(Board.VisibleGridSize), ' ', CoordToMMs(Board.BigVisibleGridSize), ' ', Board.DrawDotGrid);
  Board.NewUndo;
  Board.DisplayUnit := eImperial;
  Board.SnapGridUnit := eImperial;
  Board.VisibleGridUnit := eImperial;
  Board.BigVisibleGridUnit := eMetric;
  Board.SnapGridSize := MilsToCoord(5);
  Board.SnapGridSizeY := MilsToCoord(10);
  Board.VisibleGridSize := MilsToCoord(50);
  Board.BigVisibleGridSize := MilsToCoord(500);
  Board.TrackGridSize := MilsToCoord(2);
  Board.ViaGridSize := MilsToCoord(3);
  Board.ComponentGridSize := MilsToCoord(25);
  Board.ComponentGridSizeX := MilsToCoord(20);
  Board.DrawDotGrid := True;
  Board.XCursor := MilsToCoord(100);
  Board.YCursor := MilsToCoord(-200);
  Board.EndUndo;
  Writeln(F, 'units ', Board.DisplayUnit = eImperial, ' ', Board.SnapGridUnit = eImperial, ' ',
          Board.VisibleGridUnit = eImperial, ' ', Board.BigVisibleGridUnit = eMetric);
  Writeln(F, 'grids ', CoordToMils(Board.SnapGridSizeX), ' ', CoordToMils(Board.SnapGridSizeY), ' ',
          CoordToMils(Board.VisibleGridSize), ' ', CoordToMils(Board.BigVisibleGridSize), ' ',
          CoordToMils(Board.TrackGridSize), ' ', CoordToMils(Board.ViaGridSize), ' ',
          CoordToMils(Board.ComponentGridSizeX), ' ', CoordToMils(Board.ComponentGridSizeY), ' ',
          Board.DrawDotGrid);
  Writeln(F, 'cursor ', CoordToMils(Board.XCursor), ' ', CoordToMils(Board.YCursor));
  Attempt(F, Board, nil, 'grid');
  Attempt(F, Board, nil, 'unit');
  Attempt(F, Board, nil, 'origin');
  Attempt(F, Board, nil, 'undo');
  Attempt(F, Board, nil, 'redo');
  Board.ClearUndoRedo;
  Origin(F, '%2');
  Origin(F, '%3');
  Origin(F, '%4');
  Board := PCBServer.GetPCBBoardByPath('%2');
  Writeln(F, 'kept ', CoordToMils(Board.SnapGridSizeY), ' ', CoordToMils(Board.XCursor));
  CloseFile(F);
end;
)";

} // namespace

TEST(HostPCBBoardViewChild, DISABLED_AScriptSetsTheBoardsViewAndASaveWritesItsOrigin) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb board view"));
    QStringList boards;
    for (const TViewOriginCase& c : cViewOrigins)
        boards << testing_support::WriteFile(dir + QStringLiteral("/%1.kicad_pcb").arg(QLatin1String(c.Name)),
                                             ViewBoardText(c.Setup));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString script = testing_support::WriteFile(
        dir + QStringLiteral("/View.pas"), QString::fromLatin1(host_driver::WithAttempt(cViewScript))
                                               .arg(out, boards[0], boards[1], boards[2])
                                               .toUtf8());
    QStringList lines;
    QStringList shown;
    {
        host_driver::TWorkspaceHost host(boards);
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        shown = dialogs.Shown;
    }
    lines = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    const QString why = shown.join(u'\n');
    const QString refused =
        QStringLiteral("refused: EScriptStatusError\nCall failed with status 0x8000FFFF: ");
    ASSERT_EQ(lines.size(), 16) << lines.join(u'\n').toStdString();
    const QString expected =
        QStringLiteral("start True True 0.25 1 10 False\n"
                       "units True True True True\n"
                       "grids 5 10 50 500 2 3 20 25 True\n"
                       "cursor 100 -200\n") +
        QStringLiteral("grid ") + refused +
        QStringLiteral("The snap grid of 0 is no step of a board's grid (more than 0, at most 1 m)\nunit ") +
        refused + QStringLiteral("No unit 7 for the board's display unit (eMetric or eImperial)\norigin ") +
        refused + QStringLiteral("The origin 5200 mm lies beyond the 5 m a board file holds\n") +
        // The grids and units are the view's, not changes of the board: its history has
        // nothing to step through, and the view's settings stay.
        QStringLiteral("undo taken\nredo taken");
    EXPECT_EQ(lines.mid(0, 12).join(u'\n').toStdString(), expected.toStdString()) << why.toStdString();
    for (size_t i = 0; i < std::size(cViewOrigins); ++i) {
        SCOPED_TRACE(cViewOrigins[i].Name);
        EXPECT_EQ(lines[12 + int(i)],
                  QStringLiteral("origin %1 -> 12.5 -30").arg(QLatin1String(cViewOrigins[i].Read)));
        // Only the origin changed in the file.
        EXPECT_EQ(testing_support::ReadFile(boards[int(i)]).toStdString(),
                  ViewBoardText(cViewOrigins[i].Written).toStdString());
        // KiCad's own reader finds it there (its Y down).
        QString read, errors;
        const int status = host_driver::RunPcbnewScript(
            "pcbnew_board_state.py", {boards[int(i)], QStringLiteral("--origin")}, read, errors);
        if (status == 3) continue;
        EXPECT_EQ(status, 0) << errors.toStdString();
        EXPECT_EQ(read.trimmed().toStdString(), "grid_origin 12.5 30") << errors.toStdString();
    }
    // The view stays with a board saved and read again.
    EXPECT_EQ(lines[15].toStdString(), "kept 10 100");
    EXPECT_TRUE(shown.isEmpty()) << why.toStdString();
}

TEST(HostPCBBoardViewRun, AScriptSetsTheBoardsViewInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostPCBBoardViewChild.DISABLED_AScriptSetsTheBoardsViewAndASaveWritesItsOrigin"_qs, QString());
}
