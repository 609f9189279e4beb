// The board's iterators and look-ups in the running program: a script walks the tracks of
// an area of a KiCad board with the spatial iterator the installed PCB editor hands out (and
// destroying it clears the script's variable), finds a component by its designator and its
// pad by number, asks whether a name is free for a net, a class or a rule, counts what is
// selected, reads a net's vias, pins and routed length, a via's layers, an arc's ends and
// the texts' styles and corners (a via has none), and walks the board's layers of each kind. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace {

// Two tracks 10 mm apart (the file's Y grows downwards, the editor's upwards), a half
// circle of 2 mm radius and a via on the first one's net, and a component far from them.
const char* const cAreasBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (44 "Edge.Cuts" user))
  (net 0 "") (net 1 "VCC") (net 2 "SIG")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 1))
  (segment (start 10 20) (end 20 20) (width 0.25) (layer "F.Cu") (net 2))
  (arc (start 20 10) (mid 22 12) (end 20 14) (width 0.25) (layer "F.Cu") (net 1))
  (via (at 30 10) (size 0.8) (drill 0.4) (layers "F.Cu" "B.Cu") (net 1))
  (gr_text "BOLD" (at 60 60) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.2) bold)))
  (gr_text "SLANT" (at 60 70) (layer "F.SilkS") (effects (font (size 1 1) (italic yes))))
  (footprint "lib:R_0603" (layer "F.Cu") (at 40 40)
    (fp_text reference "R1" (at 0 -1.5) (layer "F.SilkS") (effects (font (size 1 1))))
    (pad "1" smd rect (at -0.8 0) (size 0.8 0.9) (layers "F.Cu") (net 1 "VCC")))
)
)";

// Each area as corners in millimetres, the nets of the tracks found in it.
const char* const cAreasScript = R"(procedure Walk(F, Board, X1, Y1, X2, Y2);
var It, Track, Nets;
begin
  It := Board.SpatialIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eTrackObject));
  It.AddFilter_LayerSet(MkSet(eTopLayer));
  It.AddFilter_Area(MMsToCoord(X1), MMsToCoord(Y1), MMsToCoord(X2), MMsToCoord(Y2));
  Nets := '';
  Track := It.FirstPCBObject;
  while Track <> nil do
  begin
    Nets := Nets + ' ' + Track.Net.Name;
    Track := It.NextPCBObject;
  end;
  Board.SpatialIterator_Destroy(It);
  Writeln(F, 'area', Nets, ' gone ', It = nil);
end;

function Names(It);
var T;
begin
  T := '';
  while It.Next do T := T + It.LayerObject.Name + ';';
  Result := T;
end;

procedure Main;
var F, Board, It, Net;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  Walk(F, Board, 9, -11, 21, -9);
  Walk(F, Board, 21, -19, 9, -21);
  Walk(F, Board, 0, 0, 30, -30);
  Walk(F, Board, 40, 40, 50, 50);
  Writeln(F, 'ref ', Board.GetPcbComponentByRefDes('r1').SourceDesignator, ' ',
          Board.GetPcbComponentByRefDes('R9') = nil);
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eNetObject));
  Net := It.FirstPCBObject;
  while Net.Name <> 'VCC' do Net := It.NextPCBObject;
  Board.BoardIterator_Destroy(It);
  Writeln(F, 'selected ', Board.SelectecObjectCount);
  PCBServer.PreProcess;
  PCBServer.SendMessageToRobots(Net.I_ObjectAddress, c_Broadcast, PCBM_BeginModify, c_NoEventData);
  Net.Selected := True;
  PCBServer.SendMessageToRobots(Net.I_ObjectAddress, c_Broadcast, PCBM_EndModify, c_NoEventData);
  PCBServer.PostProcess;
  Writeln(F, 'selected ', Board.SelectecObjectCount, ' ', Board.SelectecObject[0].Name, ' ',
          Board.SelectecObject[1] = nil);
  Writeln(F, 'unique ', Board.NetNameIsUnique(Net, 'VCC'), ' ', Board.NetNameIsUnique(Net, 'sig'), ' ',
          Board.NetNameIsUnique(nil, 'vcc'), ' ', Board.NetNameIsUnique(nil, 'NEW'), ' ',
          Board.ClassNameIsUnique(nil, 'Power'), ' ', Board.RuleNameUnique(nil, 'Wide'));
  Writeln(F, 'net ', Net.ViaCount, ' ', Net.PinCount, ' ', Round(CoordToMMs(Net.RoutedLength) * 1000), ' pad ',
          Board.GetPcbComponentByRefDes('R1').Getstate_PadByName('1').Net.Name, ' ',
          Board.GetPcbComponentByRefDes('R1').Getstate_PadByName('9') = nil);
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eViaObject));
  Net := It.FirstPCBObject;
  Writeln(F, 'via ', Net.LowLayer.ID = eTopLayer, ' ', Net.HighLayer.ID = eBottomLayer, ' ', Net.StartLayer.Name, ' ',
          Net.StopLayer.Name);
  It.AddFilter_ObjectSet(MkSet(eArcObject));
  Net := It.FirstPCBObject;
  // A track is neither a text nor a fill: no corners.
  Writeln(F, 'not a fill ', GetFillBLX(Net.I_ObjectAddress, 10), ' ', GetFillTRY(Net.I_ObjectAddress, 10));
  Writeln(F, 'arc ', Round(CoordToMMs(Net.StartX)), ' ', Round(CoordToMMs(Net.StartY)), ' ',
          Round(CoordToMMs(Net.EndX)), ' ', Round(CoordToMMs(Net.EndY)));
  It.AddFilter_ObjectSet(MkSet(eTextObject));
  Net := It.FirstPCBObject;
  while Net <> nil do
  begin
    Writeln(F, 'text ', Net.Text, ' ', Net.Bold, ' ', Net.Italic, ' ', Net.UseTTFonts);
    // The unrotated text's corners, grown by 10 on each side.
    if Net.Rotation = 0 then
      Writeln(F, 'corners ', GetFillBLX(Net.I_ObjectAddress, 10) = Net.X1Location - 10, ' ',
              GetFillBLY(Net.I_ObjectAddress, 10) = Net.Y1Location - 10, ' ',
              GetFillTRX(Net.I_ObjectAddress, 10) = Net.X2Location + 10, ' ',
              GetFillTRY(Net.I_ObjectAddress, 10) = Net.Y2Location + 10, ' ', Net.X2Location > Net.X1Location);
    Net := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  Writeln(F, 'destroyed ', It = nil, ' tracks ', Board.GetPrimitiveCount(MkSet(eTrackObject), V6_AllLayers, eProcessAll));
  It := Board.LayerIterator;
  It.AddFilter_ElectricalLayers;
  Writeln(F, 'layers ', Names(Board.LayerIterator), ' signal ', Names(Board.SignalLayerIterator), ' mech ',
          Names(Board.MechanicalLayerIterator), ' planes ', Names(Board.InternalPlaneLayerIterator), ' both ',
          Names(It.AddFilter_MechanicalLayers), ' first ', It.First, ' ', Board.ElectricalLayerIterator.First);
  CloseFile(F);
end;
)";

} // namespace

TEST(HostPCBIteratorsChild, DISABLED_AScriptWalksAnAreaAndLooksUpNamesOnTheBoard) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb iterators"));
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Areas.kicad_pcb"), cAreasBoard);
    QStringList shown;
    const QStringList lines = host_driver::RunScriptOnDocuments(dir, {board}, cAreasScript, shown);
    // Corners in either order; an area with nothing in it walks nothing.
    EXPECT_EQ(lines.join(u'\n').toStdString(),
              QStringList({
                              u"area VCC gone True"_qs,
                              u"area SIG gone True"_qs,
                              u"area VCC SIG gone True"_qs,
                              u"area gone True"_qs,
                              u"ref R1 True"_qs,
                              u"selected 0"_qs,
                              u"selected 1 VCC True"_qs,
                              u"unique True False False True True True"_qs,
                              u"net 1 1 16283 pad VCC True"_qs,
                              u"via True True F.Cu B.Cu"_qs,
                              u"not a fill 0 0"_qs,
                              u"arc 20 -14 20 -10"_qs,
                              u"text BOLD True False False"_qs,
                              u"corners True True True True True"_qs,
                              u"text SLANT False True False"_qs,
                              u"corners True True True True True"_qs,
                              u"text R1 False False False"_qs,
                              u"corners True True True True True"_qs,
                              u"destroyed True tracks 2"_qs,
                              u"layers F.Cu;B.Cu;Edge.Cuts; signal F.Cu;B.Cu; mech "
                              u"Edge.Cuts; planes  both  first False True"_qs,
                          })
                  .join(u'\n')
                  .toStdString())
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostPCBIteratorsRun, AScriptWalksAnAreaAndLooksUpNamesInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostPCBIteratorsChild.DISABLED_AScriptWalksAnAreaAndLooksUpNamesOnTheBoard"_qs, QString());
}
