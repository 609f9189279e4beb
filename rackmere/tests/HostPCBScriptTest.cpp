// A script run by the host's scripting plug-in reaches the PCB units of the plug-in's own
// copy of the bindings: the layer model's sets and records, the layer procedures, the PCB
// name tables, the editor's constants and records, and the general routines; and it cannot
// stop the plug-in that runs it.
#include <gtest/gtest.h>

#include "rackmere/tests/HostScriptRunSupport.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

TEST(HostPCBScript, ScriptReachesThePCBUnitsAndCannotStopItsOwnPlugin) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"));
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb script"));
    const QString out = dir + QStringLiteral("/out.txt");
    testing_support::WriteFile(dir + QStringLiteral("/Board.PcbDoc"), "board");
    const QString script =
        testing_support::WriteFile(dir + QStringLiteral("/Pcb.pas"), QStringLiteral(R"(procedure Main;
var F, L, S, M, I, N;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  L := TV7_Layer;
  L.ID := 32;
  S := LayerSetUtils.EmptySet;
  S.Include(L);
  Writeln(F, 'layers ', S.Contains(L), ' ', S.Include(nil) = nil, ' ', LayerUtils.ToString(L), ' ',
          cLayerStrings(32), ' ', kDielectricTypeStrings(2));
  Writeln(F, 'area ', SqrCoordToUnitString(1550003100, eMetric), ' ', Obj2Int(S) = Obj2Int(S));
  Writeln(F, 'model ', V6_MultiLayers, ' ', cLastRule, ' ', Length(cDir_NONE), ' ', eRule_HoleToHoleClearance, ' ',
          TPadCache.Planes = nil, ' ', TCoordRect.x1);
  M := LayerSetUtils.EmptySet;
  M.Include(LayerUtils.FirstLayerInRange(eMechanicalLayers, M));
  I := ILayer.LayerIterator_PossibleHalcyon09Layers;
  N := 0;
  while I.Next do N := N + 1;
  Writeln(F, 'utils ', Obj2Int(PCBFactory) = Obj2Int(PCBFactory), ' ', Obj2Int(LayerSet) = Obj2Int(LayerSetUtils), ' ',
          LayerSetUtils.Equal(PCBFactory.AllLayers, LayerSet.AllLayers), ' ',
          LayerSetUtils.AreDisjoint(LayerSetUtils.SignalLayers, LayerSetUtils.MechanicalLayers), ' ',
          LayerSetUtils.NonEditableLayers.IsFinite, ' ', LayerUtils.ToString(LayerUtils.FirstLayerInRange(eMechanicalLayers, M)), ' ',
          LayerUtils.FirstLayerInRange(eV7_TopOverlay, M).ID, ' ', N);
  try
    LayerSetUtils.AllLayers.LayerIterator;
  except
    Writeln(F, 'error ', ExceptionMessage);
  end;
  Writeln(F, 'copy ', CopyFile('%2/Board.PcbDoc', '%2/Board.PcbDoc', True), ' ',
          CopyFile('%2/Board.PcbDoc', '%2/Copy.PcbDoc', True));
  try
    Client.StopServer('Quillrun', True);
  except
    Writeln(F, 'error ', ExceptionMessage);
  end;
  CloseFile(F);
end;
)")
                                                                         .arg(out, dir)
                                                                         .toUtf8());
    const QStringList lines = host_scripts::RunMainAndReadLines(script, out);
    ASSERT_EQ(lines.size(), 9) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("layers True True Bottom Layer BottomLayer Prepreg"));
    EXPECT_EQ(lines[1], QStringLiteral("area 0.01 sq. mm True"));
    // The editor's constants and records: a set stored from element 56, the last rule kind,
    // the empty direction set of 32 bytes, a pad cache without a plane set.
    EXPECT_EQ(lines[2], QStringLiteral("model 262145 58 32 52 True 0"));
    // The layer services: one of each, a layer free in a range, the 102 possible layers.
    EXPECT_EQ(lines[3], QStringLiteral("utils True True True True True Mechanical Layer 2 0 102"));
    // An exception's message is its class's name and its text, a line each.
    EXPECT_EQ(lines[4], QStringLiteral("error EPCB_LayerSetException"));
    EXPECT_EQ(lines[5], QStringLiteral("Iterating an infinite layer set"));
    EXPECT_EQ(lines[6], QStringLiteral("copy False True"));
    EXPECT_EQ(testing_support::ReadFile(dir + QStringLiteral("/Copy.PcbDoc")), QByteArray("board"));
    EXPECT_EQ(lines[8],
              QStringLiteral("StopServer: Quillrun runs this script and cannot be stopped from it"));
}

// The PCB unit's small text routines, as a script reaches them: kind names and characters to and
// from their codes; the model records a script hands the library module; and the bus
// interrupts' export settings and the schematic's kind names.
TEST(HostPCBScript, ScriptNamesObjectKindsCodesCharactersAndFillsModelRecords) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"));
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb texts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString script =
        testing_support::WriteFile(dir + QStringLiteral("/Texts.pas"), QStringLiteral(R"(procedure Main;
var F, M, D, B, K, A;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, GetStateString_PcbObjectId(0), '|', GetStateString_PcbObjectId(26), '|', GetStateString_PcbObjectId(27), '|');
  Writeln(F, ConvertWideString2EncodedText('AB'), '|', ConvertEncodedText2WideString('65, 66'), '|',
          ConvertEncodedText2WideString('65,66'), '|', ConvertWideString2EncodedText(''), '|');
  try
    ConvertEncodedText2WideString('65,6x');
    Writeln(F, 'no error');
  except
    Writeln(F, 'error ', ExceptionMessage);
  end;
  M := TServerModel.Create('Model', True, False);
  M.AddPort('A');
  M.AddPort('B');
  D := TModelDatafile.Create('/lib/x.mdl');
  D.AddEntity('E1');
  Writeln(F, M.Name, '|', M.PortCount, '|', M.PortName(1), '|', M.CheckSchPins, '|', M.CheckModelPins, '|',
          D.FullPath, '|', D.EntityCount, '|', D.EntityName(0));
  try
    M.PortName(2);
    Writeln(F, 'no error');
  except
    Writeln(F, 'port error');
  end;
  B := TCorvaneExportedInterruptsBuilder.Create('');
  Writeln(F, B.GetEncodedString, '|', B.GetMask_Control);
  B.InterruptExportType[0] := 1;
  B.InterruptKind[0] := 1;
  B.InterruptPolarity[0] := 1;
  B.InterruptKind[1] := 1;
  B.InterruptPolarity[1] := 1;
  Writeln(F, B.GetEncodedString, '|', B.GetMask_Control, '|', B.GetMask_EdgeKinds, '|', B.GetMask_LevelKinds, '|',
          CorvaneComponentKindToString(StringToCorvaneComponentKind('arbiter')), '|',
          CorvaneComponentKindToString(StringToCorvaneComponentKind('none')), '|',
          CorvaneComponentInterfaceTypeToString(StringToCorvaneComponentInterfaceType('signal harnesses')));
  B.Free;
  StringToObjectKinds('pin,  Port ,Wire', K);
  Writeln(F, ObjectKindsToString(K, True), '|', ObjectKindsToString(MkSet(ePin, eWire, eBus), True), '|',
          ObjectKindsToString(MkSet(ePin, eWire, eBus), False), '|', ObjectKindsToString(MkSet(eLine, ePolyline), False));
  Writeln(F, Layer2String(33), '|', Layer2String(2), '|', String2Layer('Mid Layer 30'), '|', String2Layer('keep out layer'), '|',
          LayerTypeToPlot(55), '|', LayerTypeToPlot(73), '|', PlotTypeToLayer(100), '|', PlotTypeToLayer(74));
  try
    String2Layer('Mechanical Layer 17');
    Writeln(F, 'no error');
  except
    Writeln(F, 'error ', ExceptionMessage);
  end;
  A := 725;
  NormalizeAngle(A);
  Writeln(F, A, '|',
          DistanceToFormattedString(254000, '10 (mil)', eAutomaticUnit, 2, '', '', eMetric, 0, False), '|',
          ShapeToString(9), '|', StringToShape('roundrect'), '|', UnitToString(eMetric));
  CloseFile(F);
end;
)")
                                                                         .arg(out)
                                                                         .toUtf8());
    const QStringList lines = host_scripts::RunMainAndReadLines(script, out);
    ASSERT_EQ(lines.size(), 13) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("No|BoardOutline||"));
    EXPECT_EQ(lines[1], QStringLiteral("65,66|AB|AB||"));
    // An item that is no number fails the conversion; the message is the class, then its text.
    EXPECT_EQ(lines[2], QStringLiteral("error EConvertError"));
    EXPECT_EQ(lines[4], QStringLiteral("Model|2|B|True|False|/lib/x.mdl|1|E1"));
    EXPECT_EQ(lines[5], QStringLiteral("port error"));
    // Interrupt 1 is edge and positive but not exported, so it is in no mask.
    EXPECT_EQ(lines[6], QStringLiteral("0000000000000000,00000000,00000000|0"));
    EXPECT_EQ(lines[7],
              QStringLiteral("0000000000000001,00000003,00000003|1|1|0|Arbiter|Processor|Signal Harnesses"));
    // The kind names a script reaches are the schematic's: the item " Port " keeps its blank
    // before the comma and so names no kind; Line stands for both kinds of that name once.
    EXPECT_EQ(lines[8], QStringLiteral("Pins, Wires|Buses, Pins, Wires|Bus, Pin, Wire|Line"));
    // The older layer enumeration's names and plot layers; a layer it cannot hold is refused.
    EXPECT_EQ(lines[9], QStringLiteral("Top Overlay|Mid Layer 1|31|56|72|107|73|57"));
    EXPECT_EQ(lines[10], QStringLiteral("error EPCBAssertion")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[11].startsWith(QLatin1String("TV7_Layer.Implicit(Mechanical Layer 17)")))
        << lines[11].toStdString();
    // The PCB units' angles, dimension texts and names (the names the schematic unit shares,
    // such as CoordUnitToString, reach the schematic's routines in a script).
    EXPECT_EQ(lines[12].toStdString(), "5|0.65 (mm)|Rounded Rectangular|7|Metric (mm)");
}
