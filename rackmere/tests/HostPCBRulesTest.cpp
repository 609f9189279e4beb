// The design rules of a KiCad board in the running program: a script asks the installed PCB
// editor for the rule that governs each track (its net class's from the project file, else
// the default class's) and for a pair's clearance, lists the board's rules with an iterator,
// and makes free rules of any kind through PCBServer.PCBRuleFactory. Run in a child process, so that the
// host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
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

const char* const cProject = R"({
  "net_settings": {
    "classes": [
      {"name": "Default", "clearance": 0.2, "track_width": 0.25, "nets": []},
      {"name": "Power", "clearance": 0.3, "track_width": 0.5, "nets": ["VCC"]}
    ]
  }
}
)";

const char* const cScript = R"(procedure Main;
var F, Board, It, Track, Rule, Other, Made, L;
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

TEST(HostPCBRulesChild, DISABLED_AScriptReadsTheBoardsNetClassRulesAndMakesRules) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb rules"));
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pcb"), cBoard);
    testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pro"), cProject);
    // The board open in the program, as a user's script finds it.
    QStringList shown;
    const QStringList lines = host_driver::RunScriptOnDocuments(dir, {board}, cScript, shown);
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
                          })
                  .join(u'\n')
                  .toStdString())
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostPCBRulesRun, AScriptReadsTheBoardsNetClassRulesInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostPCBRulesChild.DISABLED_AScriptReadsTheBoardsNetClassRulesAndMakesRules"_qs, QString());
}

TEST(HostPCBRulesChild, DISABLED_AScriptReadsTheBoardsCustomRules) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb custom rules"));
    const QString board = testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pcb"), cBoard);
    testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_pro"), cProject);
    testing_support::WriteFile(dir + QStringLiteral("/Rules.kicad_dru"), cCustomRules);
    QStringList shown;
    const QStringList lines = host_driver::RunScriptOnDocuments(dir, {board}, cCustomScript, shown);
    // The last rule whose condition holds wins over the earlier ones and the net classes; a
    // condition this editor cannot evaluate never holds, and an unknown kind gives no rule.
    EXPECT_EQ(
        lines.join(u'\n').toStdString(),
        QStringList({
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
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostPCBRulesRun, AScriptReadsTheBoardsCustomRulesInTheRunningProgram) {
    host_driver::RunChildScenario(u"HostPCBRulesChild.DISABLED_AScriptReadsTheBoardsCustomRules"_qs,
                                  QString());
}
