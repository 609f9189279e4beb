// Routine names that both the schematic and the PCB units publish, as scripts of each
// language reach them in the running program: the plain name is the schematic unit's form
// (registered first), and the PCB units' forms are called by naming their unit
// (RT_PCBProcs.StringToCoordUnit sets the unit it read, RT_PCB.ObjectKindsToString names PCB
// kinds). Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_unit_routines {

// One script and the text it is expected to show. The child tests write Text into a temporary
// folder under the name File, run its Main in the host and read the dialogs back. cCases fills in
// all three members. cZoomCases leaves Shown null, because its results are compared as one joined
// text by the test that runs them, so a loop that compares Shown must not be given that table.
struct TLanguageCase {
    // The extension differs for each language in a table, while the command that runs the script
    // stays the same.
    const char* File;
    const char* Text;
    // Caption, colon, space and text of the box, as in "js: 12.5mm|Tracks, Vias|10000|true": the
    // second argument of ShowInfo comes out first.
    const char* Shown;
};

// 12.5 mm is 4921260 coordinates of a ten-thousandth of a mil; eMetric is 1.
const TLanguageCase cCases[] = {
    {"Units.pas", R"(procedure Main;
var C, U, D, K, S, M, OK;
begin
  C := 0;
  U := -1;
  RT_PCBProcs.StringToCoordUnit('12.5 mm', C, U);
  D := 0;
  OK := StringToCoordUnit('12.5 mm', D, eImperial);
  RT_PCB.StringToObjectKinds('Track, Via', K);
  S := '3.5mm';
  M := RT_PCBProcs.MetricString(S, eImperial);
  ShowInfo(IntToStr(C) + '|' + IntToStr(U) + '|' + RT_PCBProcs.CoordUnitToString(C, U) + '|' +
           IntToStr(D) + '|' + BoolToStr(OK, True) + '|' + RT_PCB.ObjectKindsToString(K, True) + '|' +
           RT_PCB.ObjectKindsToString(MkSet(eTrackObject, eViaObject), False) + '|' +
           ObjectKindsToString(MkSet(ePin, eWire), True) + '|' + S + ' ' + BoolToStr(M, True) + '|' +
           FloatToStr(RT_PCBProcs.CoordToMils(RT_PCBProcs.MMsToCoord(2.54))), 'pas');
end;
)",
     "pas: 4921260|1|12.5mm|4921260|True|Tracks, Vias|Track, Via|Pins, Wires|3.5 True|100"},
    {"Units.vbs",
     "Sub Main\r\n"
     "  C = 0\r\n"
     "  U = -1\r\n"
     "  K = 0\r\n"
     "  RT_PCBProcs.StringToCoordUnit \"12.5 mm\", C, U\r\n"
     "  RT_PCB.StringToObjectKinds \"Track, Via\", K\r\n"
     "  ShowInfo C & \"|\" & U & \"|\" & RT_PCBProcs.CoordUnitToString(C, U) & \"|\" & "
     "RT_PCB.ObjectKindsToString(K, True), \"vbs\"\r\n"
     "End Sub\r\n",
     "vbs: 4921260|1|12.5mm|Tracks, Vias"},
    {"Units.js",
     "function Main() {\n"
     "  ShowInfo(RT_PCBProcs.CoordUnitToString(4921260, eMetric) + '|' +\n"
     "           RT_PCB.ObjectKindsToString(24, true) + '|' + RT_PCBProcs.MilsToCoord(1) + '|' +\n"
     "           (RT_PCBProcs.GetLocaleData(1, 2) === ''), 'js');\n"
     "}\n",
     "js: 12.5mm|Tracks, Vias|10000|true"},
};

// What the binding units' constants, records and routines answer at their edges, one line
// of a DelphiScript each.
const char* const cEdges = R"(procedure Main;
var R, L, J, S;
begin
  R := IntToStr(eMetric) + ' ' + IntToStr(eImperial) + ' ' + IntToStr(eIgnore) + ' ' + IntToStr(eLeftAlign) + ' ' +
       IntToStr(eBottomAlign) + ' ' + IntToStr(EobjectAttribute_PrimaryConnectionPosition) + ' ' +
       IntToStr(Length(EmptyString)) + ' ' + cMultiPartNameByNumSeperator + cFormula_IndirectionIndicator + ' ' +
       IntToStr(c0_75MM) + ' ' + IntToStr(c100_0MM) + ' ' + IntToStr(cMaxShortStringLength) + ' ' +
       IntToStr(Length(cEditableChildren)) + ' ' + IntToStr(Length(WhiteSpace)) + ' ' + IntToStr(cMaxWorkspaceSize) + ' ' +
       IntToStr(cAutoUnits) + ' ' + IntToStr(cGroundTypeSet) + ' ' + IntToStr(Length(LibPrimitiveSet)) + ' ' +
       IntToStr(Length(cIeeeSymbols_Outer));
  L := TLocation;
  S := TCoordRect;
  S.y2 := 7;
  R := R + #10 + IntToStr(L.X) + ' ' + IntToStr(S.Top) + ' [' + GetStateString_Location(nil) + ']';
  // The template options' scope is one byte, its action the four after it.
  L := TTemplateUpdateOptions;
  L.TemplateUpdateAction := 2;
  L.DocumentScope := 3;
  J := TMyRect;
  J.Height := 6;
  R := R + ' ' + IntToStr(L.DocumentScope) + ' ' + IntToStr(L.TemplateUpdateAction) + ' ' + IntToStr(J.Width) + ' ' +
       IntToStr(J.Height) + ' ' + IntToStr(TBinaryFile.Mode);
  J := eJustify_TopLeft;
  GetHorizontalJustificationFromOrdinalValue(2, J);
  R := R + #10 + IntToStr(StringToSize('zzz')) + ' ' + IntToStr(eSmall) + ' ' + CoordUnitToString(10000, eMil) + ' ' +
       BoolToStr(J = eJustify_TopRight, True) + ' ' + IntToStr(StringToLineStyle('zzz'));
  R := R + #10 + BoolToStr(LayerPairsEqual(nil, TV7_Layer, TV7_Layer, TV7_Layer), True) + ' ' +
       BoolToStr(TRUE_FAMILY_AWARE, True) + ' ' + IntToStr(IgnoreLayers) + ' ' + cLayerStrings(31) + ' ' +
       cLayerStrings(32) + ' ' + cLayerStrings(82) + ' ' + kDielectricTypeStrings(2) + ' ' + IntToStr(Obj2Int(nil));
  S := kDegreeSymbol;
  R := R + #10 + IntToStr(kMaxCoord) + ' ' + IntToStr(InternalUnits) + ' ' + IntToStr(k1Mil) + ' ' + IntToStr(k1Inch) +
       ' ' + IntToStr(cLastRule) + ' ' + IntToStr(LastObjectId) + ' ' + IntToStr(kDiameterSymbolUnicode) + ' ' +
       IntToStr(Ord(S[1])) + ' ' + IntToStr(Length(S)) + ' ' + IntToStr(Length(V6_AllLayers)) +
       ' ' + IntToStr(Length(cDir_NONE)) + ' ' + IntToStr(V6_MultiLayers) + ' ' + FloatToStr(Tolerance);
  ShowInfo(R, 'edges');
end;
)";

// FindZoomRect in each language: a close rectangle of 100..200 on a board of 1000 grows by
// the workspace's zoom precision (50: half the board) and is shifted back onto the board,
// into the script's own zoom record.
const TLanguageCase cZoomCases[] = {
    {"Zoom.pas", R"(procedure Main;
var F, C, Z, P;
begin
  F := TCoordRect; F.Right := 1000; F.Top := 1000;
  C := TCoordRect; C.Left := 100; C.Bottom := 100; C.Right := 200; C.Top := 200;
  Z := TCoordRect; Z.Left := 1; Z.Bottom := 2; Z.Right := 3; Z.Top := 4;
  P := GetWorkspace.DM_FocusedProject <> nil;
  GetWorkspace.DM_SetNavigationZoomPrecision(50);
  FindZoomRect(F, C, Z);
  ShowInfo(BoolToStr(P, True) + ' ' + IntToStr(Z.Left) + ' ' + IntToStr(Z.Bottom) + ' ' + IntToStr(Z.Right) + ' ' +
           IntToStr(Z.Top), 'pas');
end;
)",
     nullptr},
    {"Zoom.vbs",
     "Sub Main\r\n"
     "  Set F = TCoordRect: F.Right = 1000: F.Top = 1000\r\n"
     "  Set C = TCoordRect: C.Left = 100: C.Bottom = 100: C.Right = 200: C.Top = 200\r\n"
     "  Set Z = TCoordRect: Z.Left = 1: Z.Bottom = 2: Z.Right = 3: Z.Top = 4\r\n"
     "  P = Not (GetWorkspace.DM_FocusedProject Is Nothing)\r\n"
     "  FindZoomRect F, C, Z\r\n"
     "  ShowInfo P & \" \" & Z.Left & \" \" & Z.Bottom & \" \" & Z.Right & \" \" & Z.Top, \"vbs\"\r\n"
     "End Sub\r\n",
     nullptr},
    {"Zoom.js",
     "function Main() {\n"
     "  var F = TCoordRect(); F.Right = 1000; F.Top = 1000;\n"
     "  var C = TCoordRect(); C.Left = 100; C.Bottom = 100; C.Right = 200; C.Top = 200;\n"
     "  var Z = TCoordRect(); Z.Left = 1; Z.Bottom = 2; Z.Right = 3; Z.Top = 4;\n"
     "  var P = GetWorkspace().DM_FocusedProject() != null;\n"
     "  FindZoomRect(F, C, Z);\n"
     "  ShowInfo(P + ' ' + Z.Left + ' ' + Z.Bottom + ' ' + Z.Right + ' ' + Z.Top, 'js');\n"
     "}\n",
     nullptr},
};

} // namespace host_unit_routines

using namespace host_unit_routines;

// gtest passes over a DISABLED_ test in a plain run, so this body waits for the Run test below
// that names it to a child process. The numbers follow from 25.4 mm to the inch: 12.5 mm is
// 492.12598 mils, which times 10000 and rounded gives 4921260, and 2.54 mm is 100 mils. The
// JavaScript case passes the set of kinds as the number 24, which is 8 + 16, one bit for tracks
// and one for vias.
TEST(HostUnitRoutinesChild, DISABLED_EachLanguageReachesBothUnitsForms) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("unit routines"));
    // No document is opened, as the scripts of cCases ask for none. The host is declared before
    // the dialogs and is therefore destroyed after them.
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    for (const TLanguageCase& c : cCases) {
        SCOPED_TRACE(c.File);
        const QString file = testing_support::WriteFile(folder + u'/' + QLatin1String(c.File), c.Text);
        // The parameters are name=value pairs parted by a bar, so the path must not hold one. The
        // dialogs are read on the next line without waiting, which relies on Send coming back
        // after the script has finished.
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
        // Several boxes are joined by line breaks, so an unexpected second one, such as an error
        // message, adds a line and fails the comparison.
        EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), c.Shown);
        // Without this the second script would be compared with the first one's box as well as its
        // own.
        dialogs.Shown.clear();
    }
}

// Nil arguments are part of what is asked: GetStateString_Location(nil) leaves the brackets empty,
// LayerPairsEqual with a nil first argument is False and Obj2Int(nil) is 0.
TEST(HostUnitRoutinesChild, DISABLED_TheUnitsAnswerAtTheirEdges) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("unit edges"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    const QString file = testing_support::WriteFile(folder + QStringLiteral("/Edges.pas"), cEdges);
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
    // The script puts #10 between its groups and shows them in one box, hence one caption and five
    // lines. The millimetre constants are cut off, not rounded: 0.75 mm is 295275.59 coordinates
    // and reads 295275, 100 mm is 39370078.74 and reads 39370078. Setting y2 to 7 reads back as
    // Top 7, two names for one edge. An unknown size text gives 1, the value of eSmall, and the
    // horizontal value 2 turns a top-left justification into a top-right one.
    EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(),
              "edges: 1 0 8 1 2 115 0 := 295275 39370078 254 6 32 650000000 192 112 8 5\n"
              "0 7 [] 3 2 0 6 0\n"
              "1 1 1mil True 0\n"
              "False True 0 MidLayer30 BottomLayer ViaHoleLayer Prepreg 0\n"
              "999990000 10000 10000 10000000 58 22 934 176 1 10 32 262145 100");
}

TEST(HostUnitRoutinesRun, TheUnitsAnswerAtTheirEdgesInTheRunningProgram) {
    // The child's test is named in a text that the compiler does not check, so suite, DISABLED_
    // prefix and name have to change together with the TEST they point to.
    host_driver::RunChildScenario(QStringLiteral("HostUnitRoutinesChild.DISABLED_TheUnitsAnswerAtTheirEdges"),
                                  QString());
}

TEST(HostUnitRoutinesRun, ScriptsReachThePCBUnitsFormsByTheUnitsName) {
    host_driver::RunChildScenario(
        QStringLiteral("HostUnitRoutinesChild.DISABLED_EachLanguageReachesBothUnitsForms"), QString());
}

// The scripts of cZoomCases with AProjects open: what each one shows, a line each.
QStringList ZoomAsScriptsSeeIt(const QStringList& AProjects) {
    // Only the DelphiScript sets the zoom precision. The other two scripts run after it in the
    // same host and set none, so the order of cZoomCases and the shared host both matter to the
    // result.
    const QString folder = testing_support::MakeTempDir(QStringLiteral("zoom"));
    host_driver::TWorkspaceHost host(AProjects);
    host_driver::TShownDialogs dialogs;
    QStringList shown;
    for (const TLanguageCase& c : cZoomCases) {
        const QString file = testing_support::WriteFile(folder + u'/' + QLatin1String(c.File), c.Text);
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
        // A bar joins the boxes of one script, so each script stays one entry of the list however
        // many boxes it shows.
        shown << dialogs.Shown.join(u'|');
        dialogs.Shown.clear();
    }
    // The checks are left to the caller: gtest's ASSERT_ macros return without a value and so
    // cannot stand in a function that returns a list.
    return shown;
}

TEST(HostUnitRoutinesChild, DISABLED_FindZoomRectInEachLanguage) {
    const QString workspace = host_driver::CopyOfDemoWorkspace();
    // An empty path means that there is no copy, and going on would look for the project under the
    // root folder.
    ASSERT_FALSE(workspace.isEmpty());
    const QString project = workspace + QStringLiteral("/Blinky/Blinky.PrjFpg");
    // The close rectangle is 100 wide and half the board is 500. Taken about the centre at 150
    // that runs from -100 to 400, and moving it by 100 back onto the board gives 0 to 500 in both
    // directions. Z starts as 1, 2, 3, 4, so a routine that left the script's record alone would
    // show those numbers. The first word tells that a project has the focus; JavaScript writes it
    // in small letters.
    EXPECT_EQ(ZoomAsScriptsSeeIt({project}).join(u'\n').toStdString(),
              "pas: True 0 0 500 500\nvbs: True 0 0 500 500\njs: true 0 0 500 500");
}

TEST(HostUnitRoutinesRun, FindZoomRectGivesScriptsTheirZoomRectangle) {
    host_driver::RunChildScenario(QStringLiteral("HostUnitRoutinesChild.DISABLED_FindZoomRectInEachLanguage"),
                                  QString());
}

// TLibraryReportInfo made by a script opens the document it is made for when that one is
// closed, and closes it again when freed; a document the user has open stays open.
const char* const cReportInfo = R"(procedure Main;
var R, S;
begin
  R := TLibraryReportInfo.Create('%1');
  if Client.GetDocumentByPath('%1') <> nil then S := 'open while held' else S := 'not open while held';
  R.Free;
  if Client.GetDocumentByPath('%1') <> nil then S := S + ', open after' else S := S + ', closed after';
  ShowInfo(S, 'pas');
end;
)";

TEST(HostUnitRoutinesChild, DISABLED_ALibraryReportInfoClosesOnlyWhatItOpened) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("report info"));
    const QString document = testing_support::WriteFile(folder + QStringLiteral("/Notes.txt"), "notes\n");
    // The marker %1 stands three times in the script, and arg fills in each of them. The path
    // lands inside a quoted Pascal string, so it must hold no apostrophe.
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/Report.pas"), QString::fromLatin1(cReportInfo).arg(document).toUtf8());
    // The same script runs in both rounds and only the state of the document beforehand differs,
    // so the expected texts agree in their first half and part in the second.
    for (const auto& [opened, shown] : {std::pair{false, "pas: open while held, closed after"},
                                        std::pair{true, "pas: open while held, open after"}}) {
        SCOPED_TRACE(opened ? "open before" : "closed before");
        // A new host for each round, destroyed at the round's end, keeps the document of one round
        // from counting as open in the next.
        host_driver::TWorkspaceHost host(opened ? QStringList{document} : QStringList{});
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), shown);
    }
}

TEST(HostUnitRoutinesRun, ALibraryReportInfoClosesOnlyWhatItOpened) {
    host_driver::RunChildScenario(
        QStringLiteral("HostUnitRoutinesChild.DISABLED_ALibraryReportInfoClosesOnlyWhatItOpened"), QString());
}
