// Objects a script makes and takes away on an open KiCad board in the running program: tracks,
// vias and texts from PCBServer.PCBObjectFactory go onto the board, some of the file's come
// off, and the save writes just that into the file, which KiCad's pcbnew reads back. Run in a
// child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace {

// Used twice: it fills %1 in the board below, and with its width replaced it is the text expected
// after the save. It carries its own indent and line end, so that %1 can stand directly before the
// next segment.
const char* const cKeptTrack = "  (segment (start 10 10) (end 20 10) (width 0.5) (layer \"F.Cu\") (net 1) "
                               "(tstamp 11111111-1111-1111-1111-111111111111))\n";

// Holds two tracks and one text, which is the order the script's Nth calls rely on: track 1 is the
// VCC one from %1, track 2 the GND one. The tstamp starting 22222222 and the text "OLD" mark the
// items that must be gone after the save.
const char* const cEditedBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (general (thickness 1.6))
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (37 "F.SilkS" user) (44 "Edge.Cuts" user))
  (setup (pad_to_mask_clearance 0))
  (net 0 "")
  (net 1 "VCC")
  (net 2 "GND")
%1  (segment (start 10 20) (end 20 20) (width 0.25) (layer "F.Cu") (net 2) (tstamp 22222222-2222-2222-2222-222222222222))
  (gr_text "OLD" (at 5 5) (layer "F.SilkS") (tstamp 33333333-3333-3333-3333-333333333333)
    (effects (font (size 1 1) (thickness 0.15)))
  )
)
)";

// After the board walks of WithBoardWalks.
const char* const cEditScript = R"(procedure Act(Board, O, What);
begin
  if What = 'again' then Board.AddPCBObject(O);
  if What = 'width' then O.Width := MMsToCoord(1);
  if What = 'remove' then Board.RemovePCBObject(O);
end;

procedure Main;
var F, Board, Vcc, Gnd, Old, T, V, X, Gone;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  Vcc := Nth(Board, eTrackObject, 1);
  Gnd := Nth(Board, eTrackObject, 2);
  Old := Nth(Board, eTextObject, 1);
  T := PCBServer.PCBObjectFactory(eTrackObject, eNoDimension, eCreate_Default);
  T.X1 := MMsToCoord(30);
  T.Y1 := MMsToCoord(-10);
  T.X2 := MMsToCoord(40);
  T.Y2 := MMsToCoord(-10);
  T.Width := MMsToCoord(0.3);
  T.Layer := eBottomLayer;
  T.Net := Vcc.Net;
  Board.AddPCBObject(T);
  V := PCBServer.PCBObjectFactory(eViaObject, eNoDimension, eCreate_Default);
  V.x := MMsToCoord(40);
  V.y := MMsToCoord(-10);
  V.Size := MMsToCoord(0.6);
  V.HoleSize := MMsToCoord(0.3);
  V.Net := Vcc.Net;
  Board.AddPCBObject(V);
  X := PCBServer.PCBObjectFactory(eTextObject, eNoDimension, eCreate_Default);
  X.Text := 'NEW';
  X.MoveToXY(MMsToCoord(25), MMsToCoord(-30));
  X.Size := MMsToCoord(1.5);
  Board.AddPCBObject(X);
  // Changed after it went onto the board, before the save.
  T.Width := MMsToCoord(0.35);
  Gone := PCBServer.PCBObjectFactory(eTrackObject, eNoDimension, eCreate_Default);
  Board.AddPCBObject(Gone);
  Board.RemovePCBObject(Gone);
  Board.RemovePCBObject(Gnd);
  Board.RemovePCBObject(Old);
  Writeln(F, 'on board ', Count(Board, eTrackObject), ' ', Count(Board, eViaObject), ' ', Count(Board, eTextObject),
          ' ', T.Net.Name, ' ', CoordToMMs(T.Width));
  Attempt(F, Board, T, 'again');
  Attempt(F, Board, Vcc, 'width');
  Attempt(F, Board, Gnd, 'remove');
  CloseFile(F);
end;

procedure Save;
var F, Board;
begin
  AssignFile(F, '%1');
  Append(F);
  ResetParameters;
  AddStringParameter('ObjectKind', 'Document');
  RunProcess('Atlasdesk:SaveObject');
  Board := PCBServer.GetPCBBoardByPath('%2');
  Writeln(F, 'read again ', Count(Board, eTrackObject), ' ', Count(Board, eViaObject), ' ', Count(Board, eTextObject));
  CloseFile(F);
end;
)";

} // namespace

// Works in two script runs on one open board. Main edits the board and writes what it sees to
// out.txt; Save stores the document and appends to the same file. The checks then go from the
// script's own lines to the bytes of the board file and on to what pcbnew reads from it.
TEST(HostPCBAddObjectsChild, DISABLED_AScriptAddsAndRemovesObjectsAndTheSaveWritesThem) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb add objects"));
    const QString board = testing_support::WriteFile(
        dir + QStringLiteral("/Edits.kicad_pcb"), QString::fromLatin1(cEditedBoard).arg(cKeptTrack).toUtf8());
    const QString out = dir + QStringLiteral("/out.txt");
    // The helpers add the Nth, Count and Attempt routines that the script calls without declaring.
    // Passing both paths in one arg call fills %1 and %2 in a single pass, so a percent sign
    // inside a path is not taken for a marker.
    const QString script = testing_support::WriteFile(
        dir + QStringLiteral("/Edits.pas"),
        QString::fromLatin1(host_driver::WithAttempt(host_driver::WithBoardWalks(cEditScript).constData()))
            .arg(out, board)
            .toUtf8());
    QStringList shown;
    {
        host_driver::TWorkspaceHost host({board});
        host_driver::TShownDialogs dialogs;
        // Main and Save are sent separately so that the document's modified flag can be checked
        // between them.
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        // The workspace counts the board changed until the save, which asks before it closes.
        const InterfacePtr<IServerDocument> document = Client()->GetDocumentByPath(board);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->GetModified());
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Save").arg(script));
        EXPECT_FALSE(document->GetModified());
        // Copied out because the recorder ends with this block, while the checks below still print
        // what it caught.
        shown = dialogs.Shown;
    }
    // Skipping empty parts drops the piece after the last line end, which would otherwise add an
    // empty line to the comparison.
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    const QString why = shown.join(u'\n');
    // Follows the name of the attempted act, hence the leading space; the board's own message
    // comes right after the status, on the second line.
    const QString refused =
        QStringLiteral(" refused: EScriptStatusError\nCall failed with status 0x8000FFFF: ");
    // Tracks: 2 in the file, plus T and Gone, less Gone and Gnd, leaves 2. Texts: 1 plus NEW less
    // OLD leaves 1, and there is one via. The width is 0.35, not 0.3, because T was changed after
    // it was added. The counts are the same after the save, so the refused acts left nothing
    // behind.
    EXPECT_EQ(lines.join(u'\n'),
              QStringLiteral("on board 2 1 1 VCC 0.35\nagain") + refused +
                  QStringLiteral("Track (VCC) on B.Cu is on the board already\n"
                                 // A track of the file changes in its place at the save.
                                 "width taken\n"
                                 "remove") +
                  refused + QStringLiteral("The object is not on this board\nread again 2 1 1"))
        << why.toStdString();
    // The file's other items stay as they were, byte for byte; what went took its line.
    const QByteArray written = testing_support::ReadFile(board);
    // Joining the last net line to the track shows that the track kept its place as well as its
    // tstamp; only the width went from 0.5 to 1.
    EXPECT_TRUE(written.contains(QByteArray("  (net 2 \"GND\")\n") +
                                 QByteArray(cKeptTrack).replace("(width 0.5)", "(width 1)")))
        << written.toStdString();
    EXPECT_FALSE(written.contains("22222222") || written.contains("\"OLD\"")) << written.toStdString();
    // KiCad's own reader finds the board as the script left it (its Y down).
    QString read, errors;
    const int status = host_driver::RunPcbnewScript("pcbnew_board_state.py",
                                                    {board, QStringLiteral("--drawn")}, read, errors);
    // Skipping leaves the test here, so the file checks above have already run and a failure among
    // them still counts.
    if (status == 3) GTEST_SKIP() << "KiCad's pcbnew module is not here";
    EXPECT_EQ(status, 0) << errors.toStdString();
    // The script's Y of -10 is 10 here. The via's layers and the text's layer were never set by
    // the script, so these lines also pin what the factory gives a new object. The whole output is
    // compared, so the order of the items counts too.
    EXPECT_EQ(read.toStdString(), "text NEW 25 30 1.5 0 F.Silkscreen\n"
                                  "track VCC 10 10 20 10 1 F.Cu\n"
                                  "track VCC 30 10 40 10 0.35 B.Cu\n"
                                  "via VCC 40 10 0.6 0.3 F.Cu B.Cu")
        << written.toStdString();
    // The refusals belong in out.txt, where Attempt writes them; none may reach the user as a
    // dialog.
    EXPECT_TRUE(shown.isEmpty()) << why.toStdString();
}

TEST(HostPCBAddObjectsRun, AScriptAddsAndRemovesObjectsOfTheBoardInTheRunningProgram) {
    // Must be the full name of the child test above, or the scenario will not find it.
    host_driver::RunChildScenario(
        u"HostPCBAddObjectsChild.DISABLED_AScriptAddsAndRemovesObjectsAndTheSaveWritesThem"_qs, QString());
}
