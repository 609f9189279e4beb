// The design rules of a KiCad board in the running program: a script asks the installed PCB
// editor for the rule that governs each track (its net class's from the project file, else
// the default class's) and for a pair's clearance, lists the board's rules with an iterator,
// and makes free rules of any kind through PCBServer.PCBRuleFactory. Run in a child process, so that the
// host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostScriptEdges.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_pcb_rules {

// Two nets, a track on each; the project file puts VCC in the class "Power".
const char* const cBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (44 "Edge.Cuts" user))
  (net 0 "")
  (net 1 "VCC")
  (net 2 "SIG")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 1))
  (segment (start 10 20) (end 20 20) (width 0.25) (layer "F.Cu") (net 2))
)
)";

// VCC is listed under "Power" and SIG under no class, so SIG falls to "Default". The two classes
// share no value, so an answer taken from the wrong class shows at once: clearance 0.3 against
// 0.2, width 0.5 against 0.25. The board draws its tracks at just these widths, which is why the
// SIG track at 0.25 mm fails the Power width rule.
const char* const cProject = R"({
  "net_settings": {
    "classes": [
      {"name": "Default", "clearance": 0.2, "track_width": 0.25, "nets": []},
      {"name": "Power", "clearance": 0.3, "track_width": 0.5, "nets": ["VCC"]}
    ]
  }
}
)";

// '%1' stands for the file that takes the answers and '%2' for the board's path. The first track
// found (VCC) is kept in Other and the next one (SIG) in Second, and the scope, identifier and net
// checks after the loop depend on that order, so swapping the board's segments would turn those
// answers round. Each Writeln gives one line that the test compares by position, so a line added
// here needs its partner at the same place in the expected list.
const char* const cScript = R"(procedure Main;
var F, Board, It, Track, Rule, Other, Second, Made, L;
begin
  L := TV7_Layer;
  L.ID := 1;
  Other := nil;
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eTrackObject));
  Track := It.FirstPCBObject;
  while Track <> nil do
  begin
    Rule := Board.FindDominantRuleForObject(Track, eRule_Clearance);
    Writeln(F, Track.Net.Name, ' ', Rule.Name, ' ', Rule.Scope1Expression, ' ', CoordToMMs(Rule.Gap), ' ',
            Rule.Priority, ' ', Rule.GetState_RuleKind = eRule_Clearance);
    Rule := Board.FindDominantRuleForObject(Track, eRule_MaxMinWidth);
    Writeln(F, Track.Net.Name, ' ', Rule.Name, ' ', CoordToMMs(Rule.FavoredWidth[L]));
    if Other = nil then Other := Track else
    begin
      Second := Track;
      Writeln(F, 'pair ', Board.FindDominantRuleForObjectPair(Other, Track, eRule_Clearance).Name);
      // The rules' own checks: the tracks lie far apart; SIG is narrower than the power class.
      Writeln(F, 'checks ', Board.FindDominantRuleForObjectPair(Other, Track, eRule_Clearance).ActualCheck(Other, Track) = nil,
              ' ', Board.FindDominantRuleForObject(Other, eRule_MaxMinWidth).ActualCheck(Track, nil).Description);
    end;
    Track := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eRuleObject));
  Rule := It.FirstPCBObject;
  Made := '';
  while Rule <> nil do
  begin
    Made := Made + ' ' + Rule.Name;
    Rule := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  Writeln(F, 'rules', Made);
  Writeln(F, 'none ', Board.FindDominantRuleForObject(Other, eRule_AcuteAngle) = nil);
  // A KiCad board's plot settings are KiCad's: the editor says it keeps no options objects.
  try
    Board.GerberOptions;
    Writeln(F, 'options given');
  except
    Writeln(F, 'options ', Pos('Rules.kicad_pcb: the PCB editor keeps no Gerber options of a KiCad board', ExceptionMessage) > 0);
  end;
  try
    PCBServer.InteractiveRoutingOptions;
    Writeln(F, 'routing options given');
  except
    Writeln(F, 'routing ', Pos('routes no tracks interactively', ExceptionMessage) > 0);
  end;
  Made := PCBServer.PCBRuleFactory(eRule_Clearance);
  Made.Name := 'Made';
  Made.Gap := MMsToCoord(0.4);
  Writeln(F, 'made ', Made.Name, ' ', CoordToMMs(Made.Gap), ' ', Made.Scope1Expression, ' ', Made.DRCEnabled);
  Made := PCBServer.PCBRuleFactory(eRule_AcuteAngle);
  Writeln(F, 'kind ', Made.GetState_RuleKind = eRule_AcuteAngle, ' ', Made.GetState_ObjectID = eRuleObject);
  // Scopes: the power class's rule takes in the VCC track only; a pair of different nets
  // matches the default net scope, the same net twice does not; either track may stand in
  // either scope.
  Rule := Board.FindDominantRuleForObject(Other, eRule_Clearance);
  Writeln(F, 'scope ', Rule.Scope1Includes(Other), ' ', Rule.Scope1Includes(Second), ' ', Rule.Scope2Includes(Second), ' ',
          Rule.CheckUnaryScope(Second), ' ', Rule.NetScopeMatches(Other, Second), ' ', Rule.NetScopeMatches(Other, Other), ' ',
          Rule.CheckBinaryScope(Second, Other), ' ', Rule.ScopeKindIsValid(eScopeKindNetClass), ' ',
          Rule.ScopeKindIsValid(eScopeKindRegion));
  Made := PCBServer.PCBRuleFactory(eRule_Clearance);
  // A board's rule keeps its identifier from one ask to the next; two made rules differ.
  Writeln(F, 'ids ', Length(Rule.UniqueId), ' ', Rule.UniqueId = Board.FindDominantRuleForObject(Other, eRule_Clearance).UniqueId,
          ' ', Rule.UniqueId <> Board.FindDominantRuleForObject(Second, eRule_Clearance).UniqueId, ' ',
          Length(Made.UniqueId), ' ', Made.UniqueId <> PCBServer.PCBRuleFactory(eRule_Clearance).UniqueId);
  Made.Scope1Expression := 'InNet(''SIG'')';
  Writeln(F, 'net ', Made.Scope1Includes(Other), ' ', Made.Scope1Includes(Second), ' ', Made.Scope1Includes(nil));
  Made.Scope1Expression := 'OnLayer(''F.Cu'')';
  Made.Scope2Expression := 'A.NetName == ''VCC''';
  Made.NetScope := eNetScope_SameNetOnly;
  Writeln(F, 'layer ', Made.Scope1Includes(Second), ' ', Made.Scope2Includes(Other), ' ', Made.Scope2Includes(Second), ' ',
          Made.CheckBinaryScope(Other, Second), ' ', Made.CheckBinaryScope(Other, Other));
  Made.Scope1Expression := 'A.intersectsArea(''keepout'')';
  try
    Made.Scope1Includes(Other);
    Writeln(F, 'evaluated');
  except
    Writeln(F, 'unread ', Pos('The scope "A.intersectsArea', ExceptionMessage) > 0,
            ' ', Pos('" is not one this editor evaluates', ExceptionMessage) > 0);
  end;
  CloseFile(F);
end;
)";

// The board's custom rules beside its project file: conditions on the net's class and name,
// one this editor does not evaluate, a rule for every net, a clearance to the board's edge
// (listed, but no object's clearance to others) and a constraint kind it does not hand out.
const char* const cCustomRules = R"dru((version 1)
(rule "PowerWide" (condition "A.NetClass == 'Power'")
  (constraint clearance (min 0.6mm))
  (constraint track_width (min 0.8mm) (opt 1mm)))
(rule "SigByName" (condition "A.NetName == 'SIG'") (constraint clearance (min 14mil)))
(rule "Complex" (condition "A.intersectsArea('keepout')") (constraint clearance (min 2mm)))
(rule "Rings" (constraint annular_width (min 0.15mm)))
(rule "Edge" (constraint edge_clearance (min 0.5mm)))
(rule "Letters" (constraint text_height (min 1mm)))
)dru";

// Asks for three kinds of rule on each track, since custom rules cover the kinds unevenly: both
// tracks have a clearance rule of their own, VCC alone has a custom width, and "Rings" carries no
// condition and so covers both. Priority is printed to show where the winning rule stands among
// the others, and the closing walk shows which constraints became rules at all.
const char* const cCustomScript = R"(procedure Main;
var F, Board, It, Track, Rule, Made;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eTrackObject));
  Track := It.FirstPCBObject;
  while Track <> nil do
  begin
    Rule := Board.FindDominantRuleForObject(Track, eRule_Clearance);
    Writeln(F, Track.Net.Name, ' ', Rule.Name, ' ', CoordToMMs(Rule.Gap), ' ', Rule.Priority);
    Rule := Board.FindDominantRuleForObject(Track, eRule_MaxMinWidth);
    Writeln(F, Track.Net.Name, ' ', Rule.Name, ' ', Rule.Priority);
    Rule := Board.FindDominantRuleForObject(Track, eRule_MinimumAnnularRing);
    Writeln(F, Track.Net.Name, ' ', Rule.Name, ' ', CoordToMMs(Rule.Minimum), ' ', Rule.Scope1Expression);
    Track := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eRuleObject));
  Rule := It.FirstPCBObject;
  Made := '';
  while Rule <> nil do
  begin
    Made := Made + ' ' + Rule.Name;
    Rule := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  Writeln(F, 'rules', Made);
  CloseFile(F);
end;
)";

} // namespace host_pcb_rules

using namespace host_pcb_rules;

// The DISABLED_ prefix keeps GoogleTest from running this body in an ordinary run of the suite. It
// is meant to be started by the HostPCBRulesRun test that passes its full name to a child process.
TEST(HostPCBRulesChild, DISABLED_AScriptReadsTheBoardsNetClassRulesAndMakesRules) {
    // The output, the board and its companion files all live in this folder, so the scenario needs
    // nothing from the source tree.
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb rules"));
    // The file name matters twice: the project file has to share its base name, and the script
    // looks for "Rules.kicad_pcb:" at the head of the editor's message about Gerber options.
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pcb"), cBoard);
    // Has to be on disk before the script runs on the opened board, because the class "Power" and
    // its membership are written nowhere else; the board file itself names nets but no classes.
    testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pro"), cProject);
    // The board open in the program, as a user's script finds it.
    QStringList shown;
    // The script's own output comes back as lines, while shown collects what the program displayed
    // meanwhile. It is streamed into the failure text below because a script that stopped early
    // leaves its reason there and not in the lines.
    const QStringList lines = host_driver::RunScriptOnDocuments(dir, {board}, cScript, shown);
    // The number after the clearance is the priority, where 1 comes before 2: Power outranks
    // Default although the list of rules names Default first. The pair takes Clearance_Power, the
    // larger 0.3 mm, and its check gives nil because the tracks lie 10 mm apart. In the "layer"
    // line the net scope is set to the same net, so VCC with SIG gives False even though both
    // tracks meet the scope expressions or lie on F.Cu, and VCC with itself gives True.
    EXPECT_EQ(lines.join(u'\n').toStdString(),
              QStringList({
                              u"VCC Clearance_Power InNetClass('Power') 0.3 1 True"_qs,
                              u"VCC Width_Power 0.5"_qs,
                              u"SIG Clearance_Default All 0.2 2 True"_qs,
                              u"SIG Width_Default 0.25"_qs,
                              u"pair Clearance_Power"_qs,
                              u"checks True Track width (Width_Power min 0.5000 mm; actual 0.2500 mm)"_qs,
                              u"rules Clearance_Default Width_Default Clearance_Power Width_Power"_qs,
                              u"none True"_qs,
                              u"options True"_qs,
                              u"routing True"_qs,
                              u"made Made 0.4 All True"_qs,
                              u"kind True True"_qs,
                              u"scope True False True False True False True True False"_qs,
                              u"ids 8 True True 8 True"_qs,
                              u"net False True False"_qs,
                              u"layer True True False False True"_qs,
                              u"unread True True"_qs,
                          })
                  .join(u'\n')
                  .toStdString())
        << shown.join(u'\n').toStdString();
    // The lines can all be right while the program still put up a message, so an empty list is
    // asked for separately.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// The child's test is named here as plain text, suite and test together. The compiler does not tie
// the two, so renaming the disabled test means changing this string as well.
TEST(HostPCBRulesRun, AScriptReadsTheBoardsNetClassRulesInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostPCBRulesChild.DISABLED_AScriptReadsTheBoardsNetClassRulesAndMakesRules"_qs, QString());
}

// Uses the same board and project as the net class scenario, so that a difference in the answers
// comes from the custom rules file alone.
TEST(HostPCBRulesChild, DISABLED_AScriptReadsTheBoardsCustomRules) {
    // A folder of its own keeps this scenario's rules file away from the other scenarios, which
    // use the same board name without one.
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb custom rules"));
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pcb"), cBoard);
    // The classes are still needed: the condition A.NetClass == 'Power' can hold for VCC only
    // through this file, and SIG's width falls back to the Default class.
    testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pro"), cProject);
    // KiCad finds a board's custom rules by name, so the base name has to stay the same as the
    // board's. Like the project file, it is written before the board is opened.
    testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_dru"), cCustomRules);
    QStringList shown;
    // Priorities count backwards through the constraints that became rules: Edge 1, Rings 2,
    // Complex 3, SigByName 4, then PowerWide's width 5 and clearance 6. The classes come after
    // them, which puts Width_Default at 8. PowerWide is listed twice because it holds two
    // constraints, and "Letters" is absent. SigByName's 14 mil comes back as 14 * 0.0254 = 0.3556
    // mm.
    const QStringList lines = host_driver::RunScriptOnDocuments(dir, {board}, cCustomScript, shown);
    // The last rule whose condition holds wins over the earlier ones and the net classes; a
    // condition this editor cannot evaluate never holds, and an unknown kind gives no rule.
    EXPECT_EQ(
        lines.join(u'\n').toStdString(),
        QStringList(
            {
                u"VCC PowerWide 0.6 6"_qs,
                u"VCC PowerWide 5"_qs,
                u"VCC Rings 0.15 All"_qs,
                u"SIG SigByName 0.3556 4"_qs,
                u"SIG Width_Default 8"_qs,
                u"SIG Rings 0.15 All"_qs,
                u"rules PowerWide PowerWide SigByName Complex Rings Edge Clearance_Default Width_Default "
                u"Clearance_Power Width_Power"_qs,
            })
            .join(u'\n')
            .toStdString())
        << shown.join(u'\n').toStdString();
    // A condition that cannot be evaluated has to be passed over quietly: "Complex" must not bring
    // up a message while the dominant rules are looked up.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Runs apart from the net class scenario, so each child opens its own Rules.kicad_pcb and sees no
// rules left from the other.
TEST(HostPCBRulesRun, AScriptReadsTheBoardsCustomRulesInTheRunningProgram) {
    host_driver::RunChildScenario(u"HostPCBRulesChild.DISABLED_AScriptReadsTheBoardsCustomRules"_qs,
                                  QString());
}

namespace host_pcb_rules {

using host_script_edges::ExpectEdges;
using host_script_edges::TEdge;

// A property of a rule kind and a value unlike the one a new rule holds; Indexed: an array
// property, indexed by the layer L (the top layer's record).
struct TRuleProperty {
    // Spelled as the script writes it. For an indexed property in JScript it is also the tail of
    // the accessors' names, GetState_ and SetState_ followed by this text.
    const char* Name;
    // Pasted unquoted into the script's source, both in the assignment and in the comparison, so
    // it has to be an expression that Pascal, VBScript and JScript all read: a number or one of
    // the editor's constants. True and False are the exception, which InLanguage respells. A value
    // equal to a new rule's would let a setter that does nothing pass.
    const char* Value;
    // The default lets a plain property be given as a pair, {"Gap", "101"}, and an array property
    // as a triple ending in true.
    bool Indexed = false;
};
// One kind with the properties to try on it. The kind's constant is used both as the argument of
// PCBRuleFactory and as the name of the case in a failure.
struct TRuleKindCase {
    const char* Kind;
    // Written and read back in this order on a single rule. Numbers within a kind differ, as 104,
    // 105 and 106 do for the three widths, so that a getter answering from its neighbour's storage
    // is caught.
    std::vector<TRuleProperty> Properties;
};

// Every rule kind with values of its own, each of its plain and array properties.
const std::vector<TRuleKindCase> cRuleKinds = {
    {"eRule_Clearance", {{"Gap", "101"}}},
    {"eRule_ParallelSegment", {{"Gap", "102"}, {"Limit", "103"}}},
    {"eRule_MaxMinWidth",
     {{"MaxWidth", "104", true},
      {"MinWidth", "105", true},
      {"FavoredWidth", "106", true},
      {"ImpedanceDriven", "True"},
      {"MinImpedance", "40.5"},
      {"FavoredImpedance", "50.25"},
      {"MaxImpedance", "60.75"}}},
    {"eRule_MaxMinLength", {{"MaxLimit", "107"}, {"MinLimit", "108"}}},
    {"eRule_MatchedLengths",
     {{"Amplitude", "109"}, {"Gap", "110"}, {"Style", "eLengthenerStyle_Round"}, {"Tolerance", "111"}}},
    {"eRule_DaisyChainStubLength", {{"Limit", "112"}}},
    {"eRule_PowerPlaneConnectStyle",
     {{"PlaneConnectStyle", "eNoConnect"},
      {"ReliefExpansion", "113"},
      {"ReliefConductorWidth", "114"},
      {"ReliefEntries", "3"},
      {"ReliefAirGap", "115"}}},
    {"eRule_RoutingTopology", {{"Topology", "eNetTopology_Starburst"}}},
    {"eRule_RoutingPriority", {{"RoutingPriority", "7"}}},
    // A new rule routes on every signal layer.
    {"eRule_RoutingLayers", {{"RoutingLayers", "False", true}}},
    {"eRule_RoutingCornerStyle",
     {{"Style", "eCornerStyle_Round"}, {"MinSetBack", "116"}, {"MaxSetBack", "117"}}},
    {"eRule_RoutingViaStyle",
     {{"MinHoleWidth", "118"},
      {"MaxHoleWidth", "119"},
      {"PreferedHoleWidth", "120"},
      {"MinWidth", "121"},
      {"MaxWidth", "122"},
      {"PreferedWidth", "123"},
      {"ViaStyle", "eViaBlindBuriedAny"}}},
    {"eRule_PowerPlaneClearance", {{"Clearance", "124"}}},
    {"eRule_SolderMaskExpansion", {{"Expansion", "125"}}},
    {"eRule_PasteMaskExpansion", {{"Expansion", "-126"}}},
    {"eRule_ShortCircuit", {{"Allowed", "True"}}},
    {"eRule_BrokenNets", {{"HighlightPolygons", "True"}}},
    {"eRule_ViasUnderSMD", {{"Allowed", "True"}}},
    {"eRule_MaximumViaCount", {{"Limit", "9"}}},
    {"eRule_MinimumAnnularRing", {{"Minimum", "127"}}},
    {"eRule_PolygonConnectStyle",
     {{"ConnectStyle", "eDirectConnectToPlane"},
      {"ReliefConductorWidth", "128"},
      {"ReliefEntries", "2"},
      {"PolygonReliefAngle", "ePolygonReliefAngle_90"}}},
    {"eRule_AcuteAngle", {{"Minimum", "45.5"}}},
    {"eRule_ConfinementConstraint",
     {{"x", "129"},
      {"y", "130"},
      {"Kind", "eConfineOut"},
      {"ConstraintLayer", "eV6_BottomLayer"},
      {"PointCount", "4"}}},
    {"eRule_SMDToCorner", {{"Distance", "131"}}},
    {"eRule_ComponentClearance",
     {{"Gap", "132"}, {"VerticalGap", "133"}, {"CollisionCheckMode", "eComponentBodyCheck"}}},
    {"eRule_ComponentRotations", {{"AllowedRotations", "5"}}},
    {"eRule_SignalStimulus",
     {{"Kind", "ePeriodicPulse"},
      {"Level", "eHighLevel"},
      {"StartTime", "1.5"},
      {"StopTime", "2.5"},
      {"PeriodTime", "3.5"}}},
    {"eRule_Overshoot_FallingEdge", {{"Maximum", "0.25"}}},
    {"eRule_Overshoot_RisingEdge", {{"Maximum", "0.5"}}},
    {"eRule_Undershoot_FallingEdge", {{"Maximum", "0.75"}}},
    {"eRule_Undershoot_RisingEdge", {{"Maximum", "1.25"}}},
    {"eRule_MaxMinImpedance", {{"Minimum", "45.5"}, {"Maximum", "55.5"}}},
    {"eRule_SignalTopValue", {{"Minimum", "2.25"}}},
    {"eRule_SignalBaseValue", {{"Maximum", "0.125"}}},
    {"eRule_FlightTime_RisingEdge", {{"MaximumFlightTime", "1.75"}}},
    {"eRule_FlightTime_FallingEdge", {{"MaximumFlightTime", "2.75"}}},
    {"eRule_MaxSlope_RisingEdge", {{"MaxSlope", "3.25"}}},
    {"eRule_MaxSlope_FallingEdge", {{"MaxSlope", "4.25"}}},
    {"eRule_SupplyNets", {{"Voltage", "3.3"}}},
    // A board's hole sizes are absolute values until a script says otherwise.
    {"eRule_MaxMinHoleSize",
     {{"AbsoluteValues", "False"},
      {"MaxLimit", "134"},
      {"MinLimit", "135"},
      {"MaxPercent", "80.5"},
      {"MinPercent", "20.5"}}},
    {"eRule_TestPointStyle",
     {{"TestpointUnderComponent", "True"},
      {"MinSize", "136"},
      {"MaxSize", "137"},
      {"PreferedSize", "138"},
      {"MinHoleSize", "139"},
      {"MaxHoleSize", "140"},
      {"PreferedHoleSize", "141"},
      {"UseGrid", "True"},
      {"TestpointGrid", "142"},
      {"GridTolerance", "143"},
      {"MinSpacing", "144"},
      {"CompBodyClearance", "145"},
      {"BoardEdgeClearance", "146"}}},
    {"eRule_TestPointUsage", {{"Valid", "eRequireAtLeafs"}, {"AllowMultipleOnNet", "True"}}},
    {"eRule_SMDToPlane", {{"Distance", "147"}}},
    {"eRule_SMDNeckDown", {{"Percent", "62.5"}}},
    {"eRule_LayerPair", {{"EnforceLayerPairs", "True"}}},
    {"eRule_FanoutControl",
     {{"FanoutStyle", "eFanoutStyle_BGA"},
      {"FanoutDirection", "eFanoutDirection_Alternating"},
      {"BGAFanoutDirection", "eBGAFanoutDirection_SW"},
      {"BGAFanoutViaMode", "eBGAFanoutVia_Centered"},
      {"ViaGrid", "148"}}},
    {"eRule_MaxMinHeight", {{"MaxHeight", "149"}, {"MinHeight", "150"}, {"PreferedHeight", "151"}}},
    {"eRule_DifferentialPairsRouting",
     {{"MaxGap", "152", true},
      {"MinGap", "153", true},
      {"PreferedGap", "154", true},
      {"MaxUncoupledLength", "155"}}},
    {"eRule_HoleToHoleClearance", {{"Gap", "156"}, {"AllowStackedMicroVias", "True"}}},
    {"eRule_MinimumSolderMaskSliver", {{"MinSolderMaskSliver", "157"}}},
    {"eRule_SilkscreenOverComponentPads", {{"SilkToMaskGap", "158"}}},
    {"eRule_SilkToSilkClearance", {{"SilkToSilkClearance", "159"}}},
    {"eRule_NetAntennae", {{"NetAntennaeTolerance", "160"}}},
};

// Picks the syntax of the generated text. The switch in RuleKindEdges has no default branch, so a
// language added here needs a case there, an opening statement and, where its literals differ, a
// rule in InLanguage.
enum TLanguage { ePas, eVbs, eJs };

// JScript tells upper from lower case and knows the literals true and false, while Pascal and
// VBScript accept True and False as the table writes them.
QString InLanguage(TLanguage ALanguage, const char* AValue) {
    const QString v = QString::fromUtf8(AValue);
    // The test covers the whole left side of the conditional, && binding tighter than ?:. So
    // "True" becomes "true" for JScript, while "101" or "eNoConnect" passes through unchanged, the
    // case of a constant's name being significant there.
    return ALanguage == eJs && (v == u"True"_qs || v == u"False"_qs) ? v.toLower() : v;
}

// A case per kind: it makes a rule of the kind, writes each property and then reads them all
// back, so that two properties of one rule that shared a value would show. It shows each
// property that read what was written ("P<>read" for one that did not). JScript has no
// indexed property assignment: it calls the accessors. AKept holds the cases' texts.
std::vector<TEdge> RuleKindEdges(TLanguage ALanguage, std::vector<QByteArray>& AKept) {
    // Each kind adds two texts, its statements and its expected answer, so room for both is made
    // at once. The edges returned hold bare pointers into these arrays' characters: AKept has to
    // outlive them and its elements must not be edited afterwards. Growing the vector for another
    // language moves the QByteArray objects but not the character blocks they own, so edges made
    // by an earlier call stay good.
    AKept.reserve(AKept.size() + 2 * cRuleKinds.size());
    std::vector<TEdge> edges;
    for (const TRuleKindCase& c : cRuleKinds) {
        const QString kind = QLatin1String(c.Kind);
        // Every language starts with a new rule in O and a layer record in L with ID 1, the top
        // layer. L is made even for kinds without an array property, which keeps the opening the
        // same for all. VBScript needs Set to assign an object and a line break to end a
        // statement, and the JScript form calls PCBServer and TV7_Layer with parentheses.
        QString statements =
            ALanguage == ePas
                ? QStringLiteral("O := PCBServer.PCBRuleFactory(%1); L := TV7_Layer; L.ID := 1;")
            : ALanguage == eVbs
                ? QStringLiteral("Set O = PCBServer.PCBRuleFactory(%1)\nSet L = TV7_Layer\nL.ID = 1")
                : QStringLiteral("O = PCBServer().PCBRuleFactory(%1); L = TV7_Layer(); L.ID = 1;");
        // Filled in now, while the opening is the whole text. The pieces appended below carry
        // their own %1 to %3 and are filled before they are joined on.
        statements = statements.arg(kind);
        // Reads are gathered apart from the writes, so that no property is read until the last one
        // has been set. Reading each one straight after its own write would miss a later setter
        // that overwrites it.
        QString reads, shown;
        for (const TRuleProperty& p : c.Properties) {
            const QString v = InLanguage(ALanguage, p.Value), name = QLatin1String(p.Name);
            // The expected answer is the list of names, each led by a space, just as the scripts
            // build V. For eRule_ParallelSegment it is " Gap Limit".
            shown += u' ' + name;
            switch (ALanguage) {
            case ePas: {
                // The index goes into the script's expression but not into the reported name, so
                // the answer still matches the plain name in shown. For MaxWidth the write becomes
                // " O.MaxWidth[L] := 104;".
                const QString at = p.Indexed ? name + QStringLiteral("[L]") : name;
                statements += QStringLiteral(" O.%1 := %2;").arg(at, v);
                // A wrong value is reported with what was read, for example " Gap<>0", so the
                // failure shows which property went astray and how. VarToStr is used because the
                // properties are of several types. The arg call with three texts replaces them in
                // one pass, so nothing inserted is taken for a placeholder.
                reads += QStringLiteral(
                             " if O.%1 = %2 then V := V + ' %3' else V := V + ' %3<>' + VarToStr(O.%1);")
                             .arg(at, v, name);
                break;
            }
            case eVbs: {
                // VBScript writes an index in round brackets, so the same property becomes
                // O.MaxWidth(L).
                const QString at = p.Indexed ? name + QStringLiteral("(L)") : name;
                // The line break comes first because the opening ends without one, and VBScript
                // ends a statement at the end of its line.
                statements += QStringLiteral("\nO.%1 = %2").arg(at, v);
                // The If stands on one line and so needs no End If. The first = compares, being in
                // a condition, while V = assigns, and & turns the value read into text without a
                // conversion call.
                reads += QStringLiteral("\nIf O.%1 = %2 Then V = V & \" %3\" Else V = V & \" %3<>\" & O.%1")
                             .arg(at, v, name);
                break;
            }
            case eJs: {
                // An indexed read goes through the getter, as in O.GetState_MaxWidth(L); a plain
                // property is read by its name.
                const QString at = p.Indexed ? QStringLiteral("GetState_%1(L)").arg(name) : name;
                // The value is the accessor's second argument, after the layer:
                // O.SetState_MaxWidth(L, 104). The getter takes the same L, so both address one
                // entry.
                statements += p.Indexed ? QStringLiteral(" O.SetState_%1(L, %2);").arg(name, v)
                                        : QStringLiteral(" O.%1 = %2;").arg(name, v);
                // No brackets are needed: + binds tighter than ==, that tighter than ?:, and +=
                // comes last. V therefore grows by either the name alone or the name, "<>" and the
                // value read.
                reads += QStringLiteral(" V += O.%1 == %2 ? ' %3' : ' %3<>' + O.%1;").arg(at, v, name);
                break;
            }
            }
        }
        // Joins all writes before all reads, the order the check for shared values depends on.
        AKept.push_back((statements + reads).toUtf8());
        // The pointer is taken before the next text is pushed, while back() is still the script
        // and not the expected answer.
        const char* text = AKept.back().constData();
        AKept.push_back(shown.toUtf8());
        // The case's name points at a literal from the table, while its script and its answer
        // point into AKept, which is why the caller has to hold that vector until the cases have
        // run.
        edges.push_back({c.Kind, text, AKept.back().constData()});
    }
    return edges;
}

} // namespace host_pcb_rules

// Covers each entry of cRuleKinds three times, once per language, with the same values. A kind
// that passes in Pascal and fails in JScript points to the accessors or the binding and not to the
// rule's storage.
TEST(HostPCBRulesChild, DISABLED_EveryRuleKindHoldsWhatAScriptSetsInEachLanguage) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb rule kinds"));
    // The cases build their rules through PCBServer.PCBRuleFactory and never ask for the board's
    // own rules, so no project file is written. The board gives ExpectEdges a document to run on.
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pcb"), cBoard);
    // Declared ahead of the call and alive to the end of the test, since the edges passed below
    // point into it.
    std::vector<QByteArray> kept;
    // The language may order the three calls as it likes. That does no harm, as each one appends
    // its own texts to kept and takes its pointers from the element it has just added.
    ExpectEdges({board}, RuleKindEdges(ePas, kept), RuleKindEdges(eVbs, kept), RuleKindEdges(eJs, kept));
}

// The table is large, and one child runs it for all three languages, so the host is started once
// and not once per kind.
TEST(HostPCBRulesRun, EveryRuleKindHoldsWhatAScriptSetsInEachLanguage) {
    host_driver::RunChildScenario(
        u"HostPCBRulesChild.DISABLED_EveryRuleKindHoldsWhatAScriptSetsInEachLanguage"_qs, QString());
}

namespace host_pcb_rules {

// The record and set properties of the rules, their layer indexes and their methods. A read
// hands out a new record object each time; a changed field reaches the rule only when the
// record is written back.
const std::vector<TEdge> cRuleEdgesPas = {
    {"rect",
     "O := PCBServer.PCBRuleFactory(eRule_ConfinementConstraint); S := O.BoundingRect; S.left := 10; "
     "S.bottom := 20; S.right := 30; S.top := 40; V := IntToStr(O.BoundingRect.right); O.BoundingRect := S; "
     "S.right := 99; V := V + ' ' + IntToStr(O.BoundingRect.left) + ',' + IntToStr(O.BoundingRect.bottom) + "
     "',' + IntToStr(O.BoundingRect.right) + ',' + IntToStr(O.BoundingRect.top) + ' ' + "
     "BoolToStr(O.BoundingRect <> O.BoundingRect, True);",
     "0 10,20,30,40 True"},
    {"segments",
     "O := PCBServer.PCBRuleFactory(eRule_ConfinementConstraint); S := TPolySegment; S.Kind := 1; S.vx := 7; "
     "S.Angle1 := 1.5; O.Segments[2] := S; S.vx := 8; V := IntToStr(O.Segments[2].vx) + ' ' + "
     "FloatToStr(O.Segments[2].Angle1) + ' ' + IntToStr(O.Segments[2].Kind) + ' ' + "
     "IntToStr(O.Segments[1].vx) + ' ' + BoolToStr(O.Segments[2] <> O.Segments[2], True);",
     "7 1.5 1 0 True"},
    {"rotate",
     "O := PCBServer.PCBRuleFactory(eRule_ConfinementConstraint); O.x := 100; O.y := 0; S := O.BoundingRect; "
     "S.right := 100; S.top := 50; O.BoundingRect := S; O.RotateAroundXY(0, 0, 90); V := IntToStr(O.x) + ',' "
     "+ IntToStr(O.y) + ' ' + IntToStr(O.BoundingRect.left) + ',' + IntToStr(O.BoundingRect.bottom) + ',' + "
     "IntToStr(O.BoundingRect.right) + ',' + IntToStr(O.BoundingRect.top);",
     "0,100 -50,0,0,100"},
    {"origin",
     "O := PCBServer.PCBRuleFactory(eRule_TestPointStyle); F := O.GridOrigin; F.x := 5; F.y := 6; V := "
     "IntToStr(O.GridOrigin.x); O.GridOrigin := F; F.x := 9; V := V + ' ' + IntToStr(O.GridOrigin.x) + ',' + "
     "IntToStr(O.GridOrigin.y) + ' ' + BoolToStr(O.GridOrigin <> O.GridOrigin, True);",
     "0 5,6 True"},
    {"permitted",
     "O := PCBServer.PCBRuleFactory(eRule_PermittedLayers); V := BoolToStr(InSet(eV6_TopLayer, "
     "O.PermittedLayers), True); O.PermittedLayers := MkSet(eV6_TopLayer, eV6_BottomLayer, "
     "eV6_Mechanical16); V := V + ' ' + BoolToStr(InSet(eV6_TopLayer, O.PermittedLayers), True) + ' ' + "
     "BoolToStr(InSet(eV6_BottomLayer, O.PermittedLayers), True) + ' ' + BoolToStr(InSet(eV6_Mechanical16, "
     "O.PermittedLayers), True) + ' ' + BoolToStr(InSet(eV6_MidLayer1, O.PermittedLayers), True);",
     "False True True True False"},
    {"sides",
     "O := PCBServer.PCBRuleFactory(eRule_TestPointStyle); O.AllowedSide := MkSet(eAllowBottomSide); V := "
     "IntToStr(O.AllowedSide) + ' ' + BoolToStr(InSet(eAllowTopSide, O.AllowedSide), True) + ' ' + "
     "BoolToStr(InSet(eAllowBottomSide, O.AllowedSide), True);",
     "2 False True"},
    {"nilgap",
     "O := PCBServer.PCBRuleFactory(eRule_DifferentialPairsRouting); L := TV7_Layer; L.ID := 1; O.MaxGap[L] "
     ":= 5; O.MaxGap[nil] := 9; V := IntToStr(O.MaxGap[nil]) + ' ' + IntToStr(O.MaxGap[L]);",
     "0 5"},
    {"v6gap",
     "O := PCBServer.PCBRuleFactory(eRule_DifferentialPairsRouting); L := TV7_Layer; L.ID := 32; O.MinGap[L] "
     ":= 5; O.MinGap[eV6_TopLayer] := 6; V := IntToStr(O.MinGap[eV6_BottomLayer]) + ' ' + "
     "IntToStr(O.GetState_MinGap(L)) + ' ' + IntToStr(O.MinGap[eV6_TopLayer]) + ' ' + "
     "IntToStr(O.GetState_MinGap(eV6_MidLayer1));",
     "5 5 6 0"},
    {"uncoupled",
     "O := PCBServer.PCBRuleFactory(eRule_DifferentialPairsRouting); O.SetState_MaxUncoupledLength(12); V := "
     "IntToStr(O.MaxUncoupledLength);",
     "12"},
    {"nillayers",
     "O := PCBServer.PCBRuleFactory(eRule_RoutingLayers); L := TV7_Layer; L.ID := 1; M := TV7_Layer; M.ID := "
     "57; O.RoutingLayers[nil] := False; V := BoolToStr(O.RoutingLayers[nil], True) + ' ' + "
     "BoolToStr(O.RoutingLayers[L], True) + ' ' + BoolToStr(O.RoutingLayers[M], True);",
     "False True False"},
    {"reset",
     "O := PCBServer.PCBRuleFactory(eRule_RoutingLayers); L := TV7_Layer; L.ID := 1; O.RoutingLayers[L] := "
     "False; V := BoolToStr(O.RoutingLayers[L], True); O.ResetRoutingLayers; V := V + ' ' + "
     "BoolToStr(O.RoutingLayers[L], True);",
     "False True"},
    {"widths",
     "O := PCBServer.PCBRuleFactory(eRule_MaxMinWidth); L := TV7_Layer; L.ID := 1; M := TV7_Layer; M.ID := "
     "32; O.MinWidth[L] := 5; V := IntToStr(O.MinWidth[M]) + ' ' + IntToStr(O.MinWidth[nil]) + ' ' + "
     "IntToStr(O.MinWidth[L]);",
     "0 0 5"},
    {"holes", "O := PCBServer.PCBRuleFactory(eRule_MaxMinHoleSize); V := BoolToStr(O.AbsoluteValues, True);",
     "True"},
    {"plane",
     "O := PCBServer.PCBRuleFactory(eRule_SMDToPlane); V := BoolToStr(O.IsInternalPlaneNet(nil, nil), True);",
     "False"},
    {"stimulus",
     "O := PCBServer.PCBRuleFactory(eRule_SignalStimulus); O.Export_ToStmFile('%DIR%/pulse.stm');",
     "!EScriptStatusError Call failed with status 0x8000FFFF: Unnamed rule: no signal-integrity simulator is "
     "installed"},
    {"matched", "O := PCBServer.PCBRuleFactory(eRule_MatchedLengths); O.MatchLengthForNet(nil, nil);",
     "!EScriptStatusError Call failed with status 0x8000FFFF: Unnamed rule: the editor checks this kind of "
     "rule only in the board's design rule check"},
    {"plain", "O := PCBServer.PCBRuleFactory(eRule_LayerStack); V := O.Gap;", "!Undeclared identifier: Gap"},
    {"other", "O := PCBServer.PCBRuleFactory(eRule_ComponentClearance); V := O.Limit;",
     "!Undeclared identifier: Limit"},
    {"kind",
     "O := PCBServer.PCBRuleFactory(eRule_SilkToSilkClearance); O.SilkToSilkClearance := 7; O.Name := "
     "'Silk'; V := IntToStr(O.RuleKind) + ' ' + O.Name + ' ' + IntToStr(O.SilkToSilkClearance) + ' ' + "
     "O.Scope1Expression;",
     "55 Silk 7 All"},
};

// The same in VBScript, whose indexed properties take their index in brackets.
const std::vector<TEdge> cRuleEdgesVbs = {
    {"rect",
     "Set O = PCBServer.PCBRuleFactory(eRule_ConfinementConstraint)\nSet S = O.BoundingRect\nS.left = "
     "10\nS.bottom = 20\nS.right = 30\nS.top = 40\nV = O.BoundingRect.right\nO.BoundingRect = S\nS.right = "
     "99\nV = V & \" \" & O.BoundingRect.left & \",\" & O.BoundingRect.bottom & \",\" & O.BoundingRect.right "
     "& \",\" & O.BoundingRect.top & \" \" & (O.BoundingRect Is O.BoundingRect)",
     "0 10,20,30,40 False"},
    {"segments",
     "Set O = PCBServer.PCBRuleFactory(eRule_ConfinementConstraint)\nSet S = TPolySegment\nS.vx = "
     "7\nO.Segments(2) = S\nS.vx = 8\nV = O.Segments(2).vx & \" \" & O.Segments(1).vx",
     "7 0"},
    {"origin",
     "Set O = PCBServer.PCBRuleFactory(eRule_TestPointStyle)\nSet F = O.GridOrigin\nF.x = 5\nV = "
     "O.GridOrigin.x\nO.GridOrigin = F\nF.x = 9\nV = V & \" \" & O.GridOrigin.x",
     "0 5"},
    {"permitted",
     "Set O = PCBServer.PCBRuleFactory(eRule_PermittedLayers)\nO.PermittedLayers = MkSet(eV6_BottomLayer, "
     "eV6_Mechanical16)\nV = InSet(eV6_BottomLayer, O.PermittedLayers) & \" \" & InSet(eV6_Mechanical16, "
     "O.PermittedLayers) & \" \" & InSet(eV6_TopLayer, O.PermittedLayers)",
     "True True False"},
    {"sides",
     "Set O = PCBServer.PCBRuleFactory(eRule_TestPointStyle)\nO.AllowedSide = MkSet(eAllowTopSide, "
     "eAllowBottomSide)\nV = O.AllowedSide",
     "3"},
    {"nilgap",
     "Set O = PCBServer.PCBRuleFactory(eRule_DifferentialPairsRouting)\nSet L = TV7_Layer\nL.ID = "
     "1\nO.PreferedGap(L) = 5\nO.PreferedGap(Nothing) = 9\nV = O.PreferedGap(Nothing) & \" \" & "
     "O.PreferedGap(L) & \" \" & O.PreferedGap(eV6_TopLayer)",
     "0 5 5"},
    {"plain", "Set O = PCBServer.PCBRuleFactory(eRule_UnconnectedPin)\nV = O.Allowed",
     "!Object doesn't support this property or method"},
};

} // namespace host_pcb_rules

// Traces worth knowing: in "rect" the changed record leaves the rule at 0 until it is assigned
// back, and setting right to 99 afterwards does not reach the rule, which still reads 30. In
// "rotate" a quarter turn about the origin takes (100, 0) to (0, 100) and the rectangle 0,0,100,50
// to -50,0,0,100. Pascal's <> giving True and VBScript's Is giving False say the same thing: two
// reads hand out two objects.
TEST(HostPCBRulesChild, DISABLED_TheRulesRecordsSetsLayersAndMethodsAtTheirEdges) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb rule edges"));
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pcb"), cBoard);
    // The stimulus file would be written beside the board.
    std::vector<QByteArray> kept;
    // One text for each Pascal case. The vector stays in scope past ExpectEdges, because the
    // edited cases point into its arrays.
    kept.reserve(cRuleEdgesPas.size());
    // A copy is edited because the table is const and its statements are string literals, which
    // know nothing of a folder made at run time.
    std::vector<TEdge> pas = cRuleEdgesPas;
    for (TEdge& e : pas) {
        // The QByteArray takes its own copy of the literal before replacing, so the table is left
        // as it was. The "stimulus" case holds the marker; the other texts go through unchanged.
        kept.push_back(QByteArray(e.Statements).replace("%DIR%", dir.toUtf8()));
        e.Statements = kept.back().constData();
    }
    // The VBScript table holds no marker and is passed as it is. The empty list means that no
    // JScript cases are run here, whereas the rule kinds scenario does cover that language.
    ExpectEdges({board}, pas, cRuleEdgesVbs, {});
    // The "stimulus" case expects the export to be refused with an error. This checks the other
    // half, that the refusal left no file behind, and it looks at the very path put in place of
    // %DIR%.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/pulse.stm")));
}

// This child opens the small board again, in a process separate from the rule kinds scenario, so
// rules made there cannot affect the defaults these cases read.
TEST(HostPCBRulesRun, TheRulesRecordsSetsLayersAndMethodsAtTheirEdges) {
    host_driver::RunChildScenario(
        u"HostPCBRulesChild.DISABLED_TheRulesRecordsSetsLayersAndMethodsAtTheirEdges"_qs, QString());
}

namespace host_pcb_rules {

// Custom rules written beside a real board: the kinds KiCad's constraints give, on
// footprints, on the nets of one class and by one net's name, on one layer, and a condition
// this editor does not evaluate (an area), which never holds. The board's own setup gives
// the limits of the whole board (its project's minimums, its mask margin).
const char* const cRealBoardRules = R"dru((version 1)
(rule "Courtyards" (constraint courtyard_clearance (min 0.4mm)))
(rule "Silk" (constraint silk_clearance (min 0.15mm)))
(rule "HV pairs" (condition "A.NetClass == 'HV'")
  (constraint diff_pair_gap (min 0.2mm) (opt 0.25mm) (max 0.3mm))
  (constraint diff_pair_uncoupled (max 6mm)))
(rule "Keepout" (condition "A.insideArea('keepout')") (constraint disallow via footprint))
(rule "Bottom tracks" (layer "B.Cu") (constraint disallow track))
(rule "Board edge" (constraint edge_clearance (min 0.3mm)))
(rule "Vias" (constraint via_count (max 4)) (constraint via_diameter (min 0.45mm) (opt 0.6mm)))
(rule "Battery" (condition "A.NetName == '/BAT+'") (constraint length (max 80mm)) (constraint skew (max 0.5mm)))
(rule "Pours" (constraint zone_connection solid) (constraint thermal_spoke_width (min 0.3mm))
  (constraint min_resolved_spokes (min 2)))
)dru";

// The keepout, edge and class via lines are written during the walk, so they come before the
// "rules" line and follow the order of the rule list. L is the top layer (ID 1) and M the bottom
// (ID 32). T becomes the first track on /BAT+, with the net tested for nil before its name is
// read; Other becomes the first track whose clearance rule is Clearance_Default. Later lines read
// both without another test, so the board has to hold a track of each sort.
const char* const cRealBoardScript = R"(procedure Main;
var F, Board, It, T, Other, C, Rule, L, M, Made;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  L := TV7_Layer;
  L.ID := 1;
  M := TV7_Layer;
  M.ID := 32;
  Board := PCBServer.GetPCBBoardByPath('%2');
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eRuleObject));
  Rule := It.FirstPCBObject;
  Made := '';
  while Rule <> nil do
  begin
    Made := Made + ' ' + Rule.Name + '/' + IntToStr(Rule.RuleKind);
    if (Rule.Name = 'Keepout') and (Rule.RuleKind = eRule_RoutingViaStyle) then
      Writeln(F, 'keepout vias ', Rule.ViaStyle = eViaNone, ' ', Rule.Scope1Expression);
    if (Rule.Name = 'Keepout') and (Rule.RuleKind = eRule_ConfinementConstraint) then
      Writeln(F, 'keepout footprints ', Rule.Kind = eConfineOut);
    if Rule.Name = 'Board edge' then
      Writeln(F, 'edge ', CoordToMMs(Rule.Gap), ' ', Rule.Scope2Expression);
    if Rule.Name = 'Vias_Default' then
      Writeln(F, 'class vias ', CoordToMMs(Rule.PreferedWidth), ' ', CoordToMMs(Rule.MinHoleWidth));
    Rule := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  Writeln(F, 'rules', Made);
  C := Board.GetPcbComponentByRefDes('R27');
  Rule := Board.FindDominantRuleForObject(C, eRule_ComponentClearance);
  Writeln(F, 'R27 ', Rule.Name, ' ', CoordToMMs(Rule.Gap));
  Rule := Board.FindDominantRuleForObject(C, eRule_SilkToSilkClearance);
  Writeln(F, 'R27 ', Rule.Name, ' ', CoordToMMs(Rule.SilkToSilkClearance));
  // The board setup's limits, where no custom rule or class gives the kind.
  Rule := Board.FindDominantRuleForObject(C, eRule_SolderMaskExpansion);
  Writeln(F, 'R27 ', Rule.Name, ' ', CoordToMMs(Rule.Expansion), ' ', Rule.Priority);
  // A track of the HV class (on /BAT+) and one of the default class.
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eTrackObject));
  C := It.FirstPCBObject;
  T := nil;
  Other := nil;
  while C <> nil do
  begin
    if (T = nil) and (C.Net <> nil) then
      if C.Net.Name = '/BAT+' then T := C;
    if (Other = nil) and (Board.FindDominantRuleForObject(C, eRule_Clearance).Name = 'Clearance_Default') then Other := C;
    C := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  Rule := Board.FindDominantRuleForObject(T, eRule_DifferentialPairsRouting);
  Writeln(F, 'pairs ', Rule.Name, ' ', CoordToMMs(Rule.MinGap[L]), ' ', CoordToMMs(Rule.PreferedGap[L]), ' ',
          CoordToMMs(Rule.MaxGap[M]), ' ', CoordToMMs(Rule.MaxUncoupledLength));
  Rule := Board.FindDominantRuleForObject(Other, eRule_DifferentialPairsRouting);
  Writeln(F, 'default pairs ', Other <> nil, ' ', Rule.Name, ' ', CoordToMMs(Rule.PreferedGap[L]));
  Rule := Board.FindDominantRuleForObject(T, eRule_MaxMinLength);
  Writeln(F, 'length ', Rule.Name, ' ', CoordToMMs(Rule.MinLimit), ' ', CoordToMMs(Rule.MaxLimit), ' ',
          CoordToMMs(Board.FindDominantRuleForObject(T, eRule_MatchedLengths).Tolerance));
  Writeln(F, 'default length ', Board.FindDominantRuleForObject(Other, eRule_MaxMinLength) = nil);
  Rule := Board.FindDominantRuleForObject(T, eRule_RoutingViaStyle);
  Writeln(F, 'via style ', Rule.Name, ' ', CoordToMMs(Rule.MinWidth), ' ', CoordToMMs(Rule.PreferedWidth), ' ',
          Board.FindDominantRuleForObject(T, eRule_MaximumViaCount).Limit);
  Rule := Board.FindDominantRuleForObject(T, eRule_RoutingLayers);
  Writeln(F, 'layers ', Rule.Name, ' ', Rule.RoutingLayers[L], ' ', Rule.RoutingLayers[M]);
  Rule := Board.FindDominantRuleForObject(T, eRule_PolygonConnectStyle);
  Writeln(F, 'pours ', Rule.Name, ' ', Rule.ConnectStyle = eDirectConnectToPlane, ' ',
          CoordToMMs(Rule.ReliefConductorWidth), ' ', Rule.ReliefEntries);
  Writeln(F, 'clearance ', Board.FindDominantRuleForObject(T, eRule_Clearance).Name);
  Rule := Board.FindDominantRuleForObject(T, eRule_HoleToHoleClearance);
  Writeln(F, 'holes ', Rule.Name, ' ', CoordToMMs(Rule.Gap), ' ',
          CoordToMMs(Board.FindDominantRuleForObject(T, eRule_MinimumAnnularRing).Minimum));
  CloseFile(F);
end;
)";

} // namespace host_pcb_rules

// Where the small board checks which rule wins, this scenario checks how constraints turn into
// rule kinds, on a board whose classes, nets and setup were not written for the test.
TEST(HostPCBRulesChild, DISABLED_ARealBoardsCustomRulesGiveTheValuesOfTheirKinds) {
    const QString corpus = host_driver::KicadCorpusFolder();
    // The designs are not part of this test's own data, so a machine without them reports a skip
    // and not a failure. The check is made here too, for a child started by hand.
    if (corpus.isEmpty()) GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    const QString dir = testing_support::MakeTempDir(QStringLiteral("real board rules"));
    // The board is copied together with its project file, which holds the net classes and
    // minimums. Working on copies lets a rules file be put beside the board without touching the
    // corpus, and the assertion stops the test before the program is started on an incomplete
    // pair.
    for (const char* file : {"bms-c1.kicad_pcb", "bms-c1.kicad_pro"})
        ASSERT_TRUE(QFile::copy(corpus + QStringLiteral("/bms-c1/") + QLatin1String(file),
                                dir + u'/' + QLatin1String(file)));
    // Takes the base name of the copied board, as KiCad looks for the rules beside it under that
    // name.
    testing_support::WriteFile(dir + QStringLiteral("/bms-c1.kicad_dru"), cRealBoardRules);
    QStringList shown;
    // The path built here has to name the copy in dir and not the corpus file, or the rules
    // written above would not lie beside the opened board.
    const QStringList lines = host_driver::RunScriptOnDocuments(
        dir, {dir + QStringLiteral("/bms-c1.kicad_pcb")}, cRealBoardScript, shown);
    // The number after each slash is the rule kind. Constraints and rules are not one to one:
    // Keepout's single disallow gives kinds 11 and 22 for vias and footprints, while the gap and
    // uncoupled limits of "HV pairs" share one rule of kind 51 and the three "Pours" constraints
    // one of kind 20. Battery's length has just a maximum, so its minimum reads 0. "Board edge" is
    // listed under kind 0, yet the track's clearance still comes from Clearance_HV. Disallowing
    // tracks on B.Cu gives True for the top layer and False for the bottom.
    EXPECT_EQ(
        lines.join(u'\n').toStdString(),
        QStringList({
                        u"keepout vias True A.insideArea('keepout')"_qs,
                        u"keepout footprints True"_qs,
                        u"edge 0.3 OnLayer('Edge.Cuts')"_qs,
                        u"class vias 0.7 0.3"_qs,
                        u"rules Courtyards/24 Silk/55 HV pairs/51 Keepout/11 Keepout/22 Bottom tracks/9 "
                        u"Board edge/0 Vias/18 Vias/11 Battery/3 Battery/4 Pours/20 Clearance_Default/0 "
                        u"Width_Default/2 DiffPairs_Default/51 Vias_Default/11 Clearance_HV/0 Width_HV/2 "
                        u"DiffPairs_HV/51 Vias_HV/11 Clearance_Power/0 Width_Power/2 DiffPairs_Power/51 "
                        u"Vias_Power/11 Setup_EdgeClearance/0 Setup_HoleToHole/52 Setup_SilkClearance/55 "
                        u"Setup_AnnularRing/19 Setup_HoleSize/42 Setup_ViaDiameter/11 Setup_SolderMask/13"_qs,
                        u"R27 Courtyards 0.4"_qs,
                        u"R27 Silk 0.15"_qs,
                        u"R27 Setup_SolderMask 0 15"_qs,
                        u"pairs HV pairs 0.2 0.25 0.3 6"_qs,
                        u"default pairs True DiffPairs_Default 0.25"_qs,
                        u"length Battery 0 80 0.5"_qs,
                        u"default length True"_qs,
                        u"via style Vias 0.45 0.6 4"_qs,
                        u"layers Bottom tracks True False"_qs,
                        u"pours Pours True 0.3 2"_qs,
                        u"clearance Clearance_HV"_qs,
                        u"holes Setup_HoleToHole 0.25 0.05"_qs,
                    })
            .join(u'\n')
            .toStdString())
        << shown.join(u'\n').toStdString();
    // The rules include a condition the editor does not evaluate, and the board is a full design,
    // so this also shows that neither made the program put up a message.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Checks for the corpus before starting the child, so the skip is reported by this test itself and
// no host program is started for nothing.
TEST(HostPCBRulesRun, ARealBoardsCustomRulesGiveTheValuesOfTheirKinds) {
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    // Reached when the corpus is there. The name has to follow the disabled test's, and the child
    // looks the folder up again for itself, as it shares no state with this process.
    host_driver::RunChildScenario(
        u"HostPCBRulesChild.DISABLED_ARealBoardsCustomRulesGiveTheValuesOfTheirKinds"_qs, QString());
}
