// The binding units at their edges, as a DelphiScript, a VBScript and a JScript run by the
// running program reach them: record objects made by their type's name, records handed back
// by methods, defaulted arguments, the units' constants and name tables, the external form
// panel, and the schematic and PCB servers' service objects over a real KiCad design open in
// the program. Each case is a few statements of one language that leave a value in
// V; the run shows "name=value" for each, or "name!" and the error. Run in a child process,
// so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostScriptEdges.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_binding_edges {

using host_script_edges::ExpectEdges;
using host_script_edges::TEdge;

} // namespace host_binding_edges

using namespace host_binding_edges;

// googletest passes over a test whose name starts with DISABLED_ unless a flag asks for such
// tests, so a plain run of the binary leaves this body alone. Its partner in HostBindingEdgesRun
// hands the full name to RunChildScenario instead. Most cases carry the same name in the three
// lists, so a binding that differs between languages shows as one language's case failing beside
// its namesakes. No case here needs a design, so the test runs with or without the corpus.
TEST(HostBindingEdgesChild, DISABLED_RecordsDefaultsPanelsAndConstantsInEachLanguage) {
    // An entry is a case's name, its statements and the text the run must show. A text that begins
    // with "!" is the error the case must end in; DelphiScript puts the exception's class first,
    // while the VBScript and JScript lists have the message alone. In "rec" L.X is 5 and M.X reads
    // 0, so naming TLocation a second time makes a second, zeroed record. In "delims" the text
    // "|2~1" is the delimiter "|", the character code 2, the delimiter "~" and the length 1.
    const std::vector<TEdge> pas = {
        {"rec", "L := TLocation; L.X := 5; M := TLocation; V := IntToStr(L.X) + ' ' + IntToStr(M.X) + ' ' + IntToStr(L.Y);", "5 0 0"},
        {"valid1", "V := ValidFileName('a b');", "True"},
        {"valid2", "V := ValidFileName('a:b', False);", "False"},
        {"valid4", "V := ValidFileName('a', True, True, True);", "!Exception ValidFileName takes 1 to 3 arguments, 4 given"},
        {"delims", "V := cParamDelimiter + IntToStr(Ord(cParamDelim2)) + CValuesDelimiter + IntToStr(Length(cParamDelim2));", "|2~1"},
        {"isf", "L := TXilinx_ISF_Parameters; V := IntToStr(L.Sectors + L.MaskMemSize) + ' ' + IntToStr(eXilinx_ISF_MaskMemSize);", "0 9"},
        {"tab", "V := IntToStr(Ord(TAB)) + ' ' + IntToStr(Length(TAB)) + ' ' + cAlteraSoftwareVersion_3x + ' ' + cAlteraSoftwareVersion_4x + ' ' + IntToStr(eCommercial) + ' ' + IntToStr(ObsoletDevices_ISE111);", "9 1 3 4. 0 125835392"},
        {"extern", "O := TExternalFormComponent.Create; V := IntToStr(O.ExternHandle); O.ExternalForm := TStringList.Create; V := V + ' ' + BoolToStr(O.ExternalForm = nil, True);", "0 True"},
        {"layers", "V := cLayerStrings(eV6_MidLayer30) + ' ' + cLayerStrings(eV6_ViaHoleLayer) + ' ' + cLayerStrings(200) + '|' + kDielectricTypeStrings(ePrePreg) + ' ' + IntToStr(Obj2Int(nil));", "MidLayer30 ViaHoleLayer |Prepreg 0"},
    };
    // VBScript needs Set wherever a variable takes an object, records included, and line breaks
    // part its statements. "types" asks VarType what the constants arrive as: 8 is a string and 3
    // a long integer, so cDir_NONE is a string of 32 characters and V6_MultiLayers the number
    // 262145. In "layers" the index 200 has no name and yields empty text, which is why one blank
    // stands right before the "|" in the expected text.
    const std::vector<TEdge> vbs = {
        {"rec", "Set L = TLocation\nL.X = 5\nSet M = TLocation\nV = L.X & \" \" & M.X & \" \" & L.Y", "5 0 0"},
        {"valid1", "V = ValidFileName(\"a b\")", "True"},
        {"valid2", "V = ValidFileName(\"a:b\", False)", "False"},
        {"valid4", "V = ValidFileName(\"a\", True, True, True)", "!ValidFileName takes 1 to 3 arguments, 4 given"},
        {"delims", "V = cParamDelimiter & Asc(cParamDelim2) & CValuesDelimiter & Len(cParamDelim2)", "|2~1"},
        {"isf", "Set L = TXilinx_ISF_Parameters\nV = (L.Sectors + L.MaskMemSize) & \" \" & eXilinx_ISF_MaskMemSize", "0 9"},
        {"tab", "V = Asc(TAB) & \" \" & Len(TAB) & \" \" & cAlteraSoftwareVersion_3x & \" \" & cAlteraSoftwareVersion_4x & \" \" & eCommercial & \" \" & ObsoletDevices_ISE111", "9 1 3 4. 0 125835392"},
        {"layers", "V = cLayerStrings(eV6_MidLayer30) & \" \" & cLayerStrings(eV6_ViaHoleLayer) & \" \" & cLayerStrings(200) & \"|\" & kDielectricTypeStrings(ePrePreg) & \" \" & Obj2Int(Nothing)", "MidLayer30 ViaHoleLayer |Prepreg 0"},
        {"types", "V = Tolerance & \" \" & VarType(cDir_NONE) & \" \" & Len(cDir_NONE) & \" \" & VarType(V6_MultiLayers) & \" \" & V6_MultiLayers & \" \" & VarType(kUnidentifiedPart)", "100 8 32 3 262145 8"},
        {"extern", "Set O = TExternalFormComponent.Create\nV = O.ExternHandle\nSet O.ExternalForm = TStringList.Create\nV = V & \" \" & (O.ExternalForm Is Nothing)", "0 True"},
        {"names", "V = eMetric & \" \" & eImperial & \" \" & eIgnore & \" \" & Tolerance & \" \" & Len(V6_AllLayers) & \" \" & kDiameterSymbolUnicode", "1 0 8 100 10 934"},
    };
    // In JScript a record type is called like a function, TLocation(), to make its record, and a
    // boolean turns into lower-case "true" or "false". The + operator adds numbers until a string
    // joins in, so "isf" brackets the sum of L.Sectors and L.MaskMemSize before the blank is
    // appended. "extern" assigns a string list to ExternalForm and still finds null there: the
    // property takes the assignment without an error and keeps nothing a script can read back.
    const std::vector<TEdge> js = {
        {"rec", "L = TLocation(); L.X = 5; M = TLocation(); V = L.X + ' ' + M.X + ' ' + L.Y;", "5 0 0"},
        {"valid1", "V = ValidFileName('a b');", "true"},
        {"valid2", "V = ValidFileName('a:b', false);", "false"},
        {"valid4", "V = ValidFileName('a', true, true, true);", "!ValidFileName takes 1 to 3 arguments, 4 given"},
        {"delims", "V = cParamDelimiter + cParamDelim2.charCodeAt(0) + CValuesDelimiter + cParamDelim2.length;", "|2~1"},
        {"isf", "L = TXilinx_ISF_Parameters(); V = (L.Sectors + L.MaskMemSize) + ' ' + eXilinx_ISF_MaskMemSize;", "0 9"},
        {"tab", "V = TAB.charCodeAt(0) + ' ' + TAB.length + ' ' + cAlteraSoftwareVersion_3x + ' ' + cAlteraSoftwareVersion_4x + ' ' + eCommercial + ' ' + ObsoletDevices_ISE111;", "9 1 3 4. 0 125835392"},
        {"extern", "O = TExternalFormComponent.Create(); V = O.ExternHandle; O.ExternalForm = TStringList.Create(); V = V + ' ' + (O.ExternalForm == null);", "0 true"},
        {"layers", "V = cLayerStrings(eV6_MidLayer30) + ' ' + cLayerStrings(eV6_ViaHoleLayer) + ' ' + cLayerStrings(200) + '|' + kDielectricTypeStrings(ePrePreg) + ' ' + Obj2Int(null);", "MidLayer30 ViaHoleLayer |Prepreg 0"},
        {"names", "V = eMetric + ' ' + eImperial + ' ' + eIgnore + ' ' + Tolerance + ' ' + V6_AllLayers.length + ' ' + cDir_NONE.length + ' ' + V6_MultiLayers;", "1 0 8 100 10 32 262145"},
    };
    // The design tests put the paths of their sheet and board into this first list. The statements
    // above name no document, so it stays empty here.
    ExpectEdges({}, pas, vbs, js);
}

// The child is named by text that the compiler cannot check: suite, dot and test name, with the
// DISABLED_ prefix. Whoever renames the child has to change this string with it, or the scenario
// asked for no longer exists under that name. The same holds for the other tests of the
// HostBindingEdgesRun suite.
TEST(HostBindingEdgesRun, RecordsDefaultsPanelsAndConstantsInEachLanguage) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_RecordsDefaultsPanelsAndConstantsInEachLanguage"),
        QString());
}

namespace host_binding_edges {

// A copy of the corpus design of that folder name, or empty without the corpus.
QString CopyOfCorpusDesign(const QString& AName) {
    // An empty folder name means that there is no corpus, and the empty result passes that on to
    // the tests, which skip or stop on it. The source path ends in "/." so that cp copies the
    // content of the design's folder and not the folder itself: the sheet of bms-c1 then lies
    // directly in the copy, as copy + "/bms-c1.kicad_sch", where the tests look for it.
    // QProcess::execute waits for cp to end, so the files are there when the path is returned.
    const QString corpus = host_driver::KicadCorpusFolder();
    if (corpus.isEmpty()) return QString();
    const QString copy = testing_support::MakeTempDir(AName);
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), corpus + u'/' + AName + QStringLiteral("/."), copy});
    return copy;
}

// The paths of the case's statements: %SHEET%, %BOARD%, %DIR%.
std::vector<TEdge> WithPaths(const std::vector<TEdge>& AEdges, const QString& ASheet, const QString& ABoard,
                             const QString& ADir, std::vector<QByteArray>& AKept) {
    // The result keeps the order of AEdges, which matters to the lists: some cases build on what
    // an earlier one left, such as the third font that "fontid" adds and the message of "nofont"
    // counts.
    std::vector<TEdge> edges;
    // Kept whole first: the texts point into AKept's strings.
    AKept.reserve(AKept.size() + 2 * AEdges.size());
    // Fills in one text and stores it in AKept, because a TEdge holds bare character pointers and
    // owns nothing. AKept belongs to the caller and has to outlive every use of the returned
    // edges, the run by ExpectEdges included. Paths go into the script's string literals as they
    // are, so a path must not contain the quote character that the statement uses around its
    // placeholder.
    const auto with = [&](const char* AText) {
        // For example, '%DIR%/Parts.kicad_sym' becomes the ADir path followed by /Parts.kicad_sym.
        // A placeholder may occur several times in a text or not at all; a text without any is
        // still stored, so a case costs two entries of AKept either way. That is the factor 2 in
        // the reservation above.
        AKept.push_back(QString::fromUtf8(AText)
                            .replace(QStringLiteral("%SHEET%"), ASheet)
                            .replace(QStringLiteral("%BOARD%"), ABoard)
                            .replace(QStringLiteral("%DIR%"), ADir)
                            .toUtf8());
        // The pointer stays good as long as the stored array is neither changed nor destroyed.
        // Nothing writes to an entry of AKept once it is in.
        return AKept.back().constData();
    };
    // The expected text goes through the same replacement as the statements, since some errors
    // quote a path: "noreader" expects "%DIR%/a.txt is no symbol library", and the directory is
    // only known at run time. The name is handed on unchanged, so a placeholder in a name would
    // stay as written.
    for (const TEdge& e : AEdges) {
        const char* statements = with(e.Statements);
        edges.push_back({e.Name, statements, with(e.Shown)});
    }
    return edges;
}

} // namespace host_binding_edges

// Runs the schematic and PCB servers over one open design. All cases share that design and the
// program's options, so a case that changes something puts it back, or the expected values of the
// others would shift: "anchorset" sets LED1's justification back to eJustify_CenterLeft because
// "anchor" expects 3 for it in DelphiScript and in JScript. A new case should either restore what
// it touches or work on an object that no other case reads.
TEST(HostBindingEdgesChild, DISABLED_TheServersOfAKicadDesignAtTheirEdges) {
    // The statements turn symbols, remove a junction and add it again, and edit a polyline, so
    // they get a copy and the corpus design stays as it is.
    const QString design = CopyOfCorpusDesign(QStringLiteral("bms-c1"));
    // The parent test makes the same check before it starts a child. This one serves a run in
    // which the child is called directly, without the parent.
    if (design.isEmpty()) GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    const QString sheet = design + QStringLiteral("/bms-c1.kicad_sch");
    const QString board = design + QStringLiteral("/bms-c1.kicad_pcb");
    // A folder apart from the design, since "find" counts what lies in it. The expected 4 are the
    // three files written below and c.txt, which the second CopyFile of the "copy" case makes;
    // "copy" therefore stands before "find", and a further file written here changes that number.
    const QString files = testing_support::MakeTempDir(QStringLiteral("edge files"));
    testing_support::WriteFile(files + QStringLiteral("/a.txt"), "first");
    // The two files differ in content so that a copy of a.txt over b.txt can be told from no copy.
    // CopyFile is called with True as its third argument and must answer False for b.txt, which
    // exists, and True for c.txt, which does not.
    testing_support::WriteFile(files + QStringLiteral("/b.txt"), "second");
    // A library with what the cases count on. R has a description, no footprint and a pin named
    // "~", which KiCad reads as no name. U has no description and two units, given by its parts
    // U_1_1 and U_2_1, so its PartCount is 2 and FullPartDesignator(2) gives "UB". In "rules" the
    // check passes once footprint, pin name and description are switched off, and fails again as
    // soon as the pin name check is back on, because of R's pin.
    testing_support::WriteFile(files + QStringLiteral("/Parts.kicad_sym"),
                               "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                               "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                               "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
                               "    (property \"Value\" \"R\" (id 1) (at 0 0 0))\n"
                               "    (property \"ki_description\" \"Resistor\" (id 4) (at 0 0 0))\n"
                               "    (symbol \"R_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name "
                               "\"~\") (number \"1\"))))\n"
                               "  (symbol \"U\" (in_bom yes) (on_board yes)\n"
                               "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n"
                               "    (symbol \"U_1_1\" (pin input line (at 0 0 0) (length 1.27) (name \"A\") (number \"1\")))\n"
                               "    (symbol \"U_2_1\" (pin input line (at 0 0 0) (length 1.27) (name \"B\") (number \"2\"))))\n"
                               ")\n");
    // The first component of the sheet in O (LOGO2, as KiCad lists the footprints).
#define FIRST_PART "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; " \
                   "I.AddFilter_ObjectSet(MkSet(eSchComponent)); O := I.FirstSchObject; S.SchIterator_Destroy(I); "
    // The component of that designator in O.
#define PART(REF) "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; " \
                  "I.AddFilter_ObjectSet(MkSet(eSchComponent)); O := I.FirstSchObject; " \
                  "while (O <> nil) and (O.Designator.Text <> '" REF "') do O := I.NextSchObject; S.SchIterator_Destroy(I); "
    // The first entry of the sheet symbol of that name in O.
#define ENTRY(SHEET) "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; " \
                     "I.AddFilter_ObjectSet(MkSet(eSheetSymbol)); O := I.FirstSchObject; " \
                     "while O.SheetName.Text <> '" SHEET "' do O := I.NextSchObject; S.SchIterator_Destroy(I); " \
                     "M := O; I := M.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eSheetEntry)); O := I.FirstSchObject; " \
                     "M.SchIterator_Destroy(I); "
    // Declared before the three lists and shared by them: it owns the texts they point to, so it
    // has to live until ExpectEdges has returned.
    std::vector<QByteArray> kept;
    // Room for the three lists together: 73 DelphiScript, 8 VBScript and 11 JScript cases at two
    // texts each make 184. WithPaths reserves what it needs in any case, so the figure saves
    // reallocations and sets no limit.
    kept.reserve(256);
    // Schematic lengths are in mils: 5.08 mm is the 200 of "entryleft", 31.75 mm the 1250 of
    // "junctions", 297 mm the 11693 of "page". "grid" works in steps of 50: 1234 goes up to 1250,
    // 1220 is nearer to 1200 than to 1250, and -1234 goes up to -1200. A quarter turn maps an
    // offset (x, y) to (-y, x), so the pin of "turn" goes from 0,70 to -70,0. In "mirror" an edge
    // at x lands at 2 * L.X - x, which swaps left and right.
    const std::vector<TEdge> pas = WithPaths(
        {
            {"doc", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := ExtractFileName(S.DocumentName);", "bms-c1.kicad_sch"},
            // The root sheet's 52 symbols less its 19 power symbols and flags.
            {"count", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eSchComponent)); O := I.FirstSchObject; M := 0; while O <> nil do begin M := M + 1; O := I.NextSchObject; end; S.SchIterator_Destroy(I); V := M;", "33"},
            {"comp", FIRST_PART "V := O.Designator.Text + ' ' + O.Comment.Text + ' ' + IntToStr(O.AliasCount) + ' ' + IntToStr(O.PartCount);", "LOGO2 LIBRE_SOLAR 0 1"},
            {"loc2", FIRST_PART "L := O.Location; M := O.Location; L.X := L.X + 1000; V := BoolToStr(M.X = O.Location.X, True) + ' ' + BoolToStr(L.X = M.X, True);", "True False"},
            // The page as the file gives it (A4) and KiCad draws it.
            {"page", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := IntToStr(S.SheetSizeX) + ' ' + IntToStr(S.SheetSizeY) + ' ' + S.CustomSheetStyle + ' ' + BoolToStr(S.TitleBlockOn, True) + ' ' + IntToStr(S.SystemFont) + ' ' + IntToStr(S.SheetZonesX) + ' ' + S.LoadFormat;", "11693 8268 A4 True 1 6 KiCad 6"},
            // D3 is turned 270 degrees and mirrored about X, R27 mirrored about Y, LOGO2 as drawn.
            {"turned", PART("D3") "V := IntToStr(O.Orientation) + ' ' + BoolToStr(O.IsMirrored, True) + ' ' + IntToStr(O.DisplayModeCount);", "3 True 1"},
            {"mirrored", PART("R27") "V := IntToStr(O.Orientation) + ' ' + BoolToStr(O.IsMirrored, True) + ' [' + O.LibraryPath + '] ' + O.SourceLibraryName;", "0 True [] LibreSolar"},
            {"upright", PART("LOGO2") "V := IntToStr(O.Orientation) + ' ' + BoolToStr(O.IsMirrored, True);", "0 False"},
            // BAT+ is 5.08 mm below the top of Power Supply, on its left edge; CELL8+ 25.4 mm
            // below the top of BQ76952, on its right.
            {"entryleft", ENTRY("Power Supply") "V := O.Name + ' ' + IntToStr(O.Side) + ' ' + IntToStr(O.DistanceFromTop) + ' ' + IntToStr(O.Style) + ' ' + O.OwnerSheetSymbol.SheetName.Text + ' ' + BoolToStr(O.OwnerSheetSymbol.IsSolid, True);", "BAT+ 0 200 1 Power Supply False"},
            {"entryright", ENTRY("BQ76952") "V := O.Name + ' ' + IntToStr(O.Side) + ' ' + IntToStr(O.DistanceFromTop) + ' ' + IntToStr(O.Style);", "CELL8+ 1 1000 2"},
            // The sheet's grid, the zone its border names at a place, what stands at a place,
            // and the box of what is selected.
            {"grid", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := IntToStr(S.GridCoordinateUp(1234)) + ' ' + IntToStr(S.GridCoordinateClosest(1234)) + ' ' + IntToStr(S.GridCoordinateClosest(1220)) + ' ' + IntToStr(S.GridCoordinateUp(-1234)) + ' ' + IntToStr(S.SnapGridSize);", "1250 1250 1200 -1200 50"},
            {"zone", PART("LOGO2") "V := S.ObjectReferenceZone(O);", "3D"},
            {"hit", PART("LOGO2") "I := S.CreateHitTest(eHitTest_AllObjects, O.Location); M := ''; for F := 0 to I.HitTestCount - 1 do if I.HitObject[F].ObjectId = eSchComponent then M := M + I.HitObject[F].Designator.Text + ' '; V := Trim(M);", "LOGO2"},
            {"selected", PART("LOGO2") "V := IntToStr(S.BoundingRectangle_Selected.Right); O.Selection := True; L := S.BoundingRectangle_Selected; O.Selection := False; V := V + ' ' + BoolToStr(L.Right = O.BoundingRectangle.Right, True) + ' ' + BoolToStr(L.Top = O.BoundingRectangle.Top, True);", "0 True True"},
            {"unit", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := BoolToStr(S.DisplayUnit = S.GetState_Unit, True);", "True"},
            {"choosenil", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := S.ChooseLocationInteractively(nil, 'p');", "False"},
            {"hitnil", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := S.CreateHitTest(eHitTest_AllObjects, nil) = nil;", "True"},
            {"notext", FIRST_PART "V := O.Text;", "!"},
            // An object's address is a handle, the same one each time; the sheet's another.
            {"address", FIRST_PART "V := BoolToStr(O.I_ObjectAddress = O.I_ObjectAddress, True) + ' ' + BoolToStr(O.I_ObjectAddress > $10000, True) + ' ' + BoolToStr(O.I_ObjectAddress <> S.I_ObjectAddress, True);", "True True True"},
            {"nolib", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := S.GetState_SchComponentByLibRef('R');", "!"},
            {"fonts", "F := SchServer.FontManager; V := IntToStr(F.FontCount) + ' ' + IntToStr(F.Size[F.DefaultHorizontalSysFontId]) + ' ' + BoolToStr(F.Underline[1], True) + ' ' + F.FontName[2] + ' ' + BoolToStr(F.IsFontVertical(F.DefaultVerticalSysFontId), True);", "2 10 False KiCad Font True"},
            {"fontid", "F := SchServer.FontManager; M := F.GetFontID(12, 0, True, False, True, False, 'KiCad Font'); I := 0; L := 0; O := False; V := False; S := ''; F.GetFontSpec(M, I, L, O, V, V, V, S); V := IntToStr(M) + ' ' + IntToStr(F.GetFontID(12, 0, True, False, True, False, 'KiCad Font')) + ' ' + IntToStr(I) + ' ' + IntToStr(L) + ' ' + BoolToStr(O, True) + ' ' + S + ' ' + IntToStr(F.FontCount);", "3 3 12 0 True KiCad Font 3"},
            {"nofont", "V := SchServer.FontManager.Size[99];", "!Exception The schematic editor has no font of id 99 (its fonts are 1 to 3)"},
            {"choosefont", "M := 1; V := SchServer.FontManager.Import_FromUser(M);", "!EScriptStatusError Call failed with status 0x8000FFFF: The schematic editor offers no fonts to choose from"},
            {"readonly", "SchServer.FontManager := nil; V := 'assigned';", "!"},
            // Net labels in KiCad's one stroke font, upright (the first REG18, at 0 degrees) or
            // turned three quarters (the first LED_RED, at 270), and a designator field, as the
            // font manager names the fonts.
            // The routines' lists read as a TList does, and a script's own TList takes what
            // the searches find (the root sheet's 145 wires, its 77 pins at all levels).
            {"lists", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eSchComponent)); O := I.FirstSchObject; while GetState_AllPins(O).Count < 2 do O := I.NextSchObject; S.SchIterator_Destroy(I); L := GetState_AllPins(O); V := O.Designator.Text + ' ' + IntToStr(L.Count) + ' ' + IntToStr(L.GetCount) + ' ' + L.Items[0].Designator + ' ' + IntToStr(GetState_AllParameters(O).Count); L := TList.Create; FindAllObjectsByID(S, eWire, L); M := TList.Create; FindAllObjectsByIDAndDepth(S, ePin, eIterateAllLevels, M); V := V + ' ' + IntToStr(L.Count) + ' ' + IntToStr(L.Items[0].ObjectId) + ' ' + IntToStr(M.Count);", "J3 6 6 1 6 145 18 77"},
            {"listnone", "FindAllObjectsByID(SchServer.GetSchDocumentByPath('%SHEET%'), eWire, nil);", "!Exception No list to add the objects to (a TList is needed)"},
            {"shapes", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eWire)); O := I.FirstSchObject; I.AddFilter_ObjectSet(MkSet(ePolyline)); F := I.FirstSchObject; S.SchIterator_Destroy(I); V := IntToStr(O.LineWidth) + BoolToStr(O.IsSolid, True) + BoolToStr(O.Transparent, True) + BoolToStr(O.AutoWire, True) + ' ' + IntToStr(F.LineWidth) + BoolToStr(F.Transparent, True);", "1FalseFalseFalse 1False"},
            {"labelfont", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eNetLabel)); O := I.FirstSchObject; M := nil; F := nil; while O <> nil do begin if (M = nil) and (O.Text = 'LED_RED') then M := O; if (F = nil) and (O.Text = 'REG18') then F := O; O := I.NextSchObject; end; S.SchIterator_Destroy(I); V := IntToStr(F.FontID) + IntToStr(F.Orientation) + IntToStr(F.Justification) + BoolToStr(F.IsMirrored, True) + ' ' + F.Formula + ' ' + IntToStr(M.FontID) + IntToStr(M.Orientation) + ' ' + BoolToStr(SchServer.FontManager.IsFontVertical(M.FontID), True);", "100False REG18 23 True"},
            {"fieldfont", FIRST_PART "V := IntToStr(O.Designator.FontID) + IntToStr(O.Designator.Orientation) + ' ' + O.Designator.DisplayString + ' ' + O.Designator.Formula;", "10 LOGO2 LOGO2"},
            {"conn", "S := SchServer.GetSchDocumentByPath('%SHEET%'); V := BoolToStr(S.WireConnections.RemoveAllConnectionsAt(nil), True) + ' ' + BoolToStr(S.WireConnections.GetConnectionAt(nil) = nil, True);", "False True"},
            // The sheet's 11 junctions, the first (31.75, 154.94 mm) where three wire ends meet;
            // one removed where it stands and added again, by a script, with no wires.
            {"junctions", "S := SchServer.GetSchDocumentByPath('%SHEET%'); F := S.WireConnections; O := F.Connection[0]; L := O.Location; V := IntToStr(F.ConnectionsCount) + ' ' + BoolToStr(O.IsManualJunction, True) + ' ' + IntToStr(O.ObjectsCount) + ' ' + IntToStr(L.X) + ' ' + BoolToStr(F.GetConnectionAt(L).ObjectsCount = 3, True) + ' ' + BoolToStr(F.RemoveAllConnectionsAt(L), True) + ' ' + BoolToStr(F.RemoveAllConnectionsAt(L), True) + ' ' + IntToStr(F.ConnectionsCount); F.AddConnection(L); V := V + ' ' + IntToStr(F.ConnectionsCount) + ' ' + IntToStr(F.GetConnectionAt(L).ObjectsCount);", "11 True 3 1250 True True False 10 11 1"},
            {"junction", "F := SchServer.JunctionConvertSettings; F.JunctionConversion := jckConvertXJunctions; F.MiterSize := 20; V := IntToStr(F.JunctionConversion) + ' ' + IntToStr(F.MiterSize);", "2 20"},
            {"reader", "F := SchServer.CreateLibCompInfoReader('%DIR%/Parts.kicad_sym'); F.ReadAllComponentInfo; V := IntToStr(F.NumComponentInfos) + ' ' + F.ComponentInfos[0].CompName + ' ' + F.ComponentInfos[0].Description + ' ' + F.ComponentInfos[1].AliasName + ' ' + IntToStr(F.ComponentInfos[1].PartCount) + ' ' + BoolToStr(F.ComponentInfos[1].Offset > F.ComponentInfos[0].Offset, True) + ' ' + ExtractFileName(F.FileName); SchServer.DestroyCompInfoReader(F); V := V + ' ' + BoolToStr(F = nil, True);", "2 R Resistor U 2 True Parts.kicad_sym True"},
            // The library's symbol by its name, past the library's unpublished slot.
            {"libref", "F := SchServer.GetSchDocumentByPath('%DIR%/Parts.kicad_sym'); O := F.GetState_SchComponentByLibRef('U'); V := O.LibReference + ' ' + IntToStr(O.PartCount) + ' ' + BoolToStr(F.LibIsEmpty, True) + ' ' + BoolToStr(F.GetState_SchComponentByLibRef('None') = nil, True);", "U 2 False True"},
            // The library's rule check: R lacks a footprint and its pin a name, U a footprint
            // and a description; with those checks off it passes.
            {"rules", "F := SchServer.GetSchDocumentByPath('%DIR%/Parts.kicad_sym'); O := F.Sch_LibraryRuleChecker_Create; O.ShowReport := False; V := BoolToStr(O.Run, True); O.Missing_Footprint := False; O.Missing_Pin_Name := False; O.Missing_Description := False; V := V + ' ' + BoolToStr(O.Run, True); O.Missing_Pin_Name := True; V := V + ' ' + BoolToStr(O.Missing_Pin_Name, True) + ' ' + BoolToStr(O.Run, True); F.Sch_LibraryRuleChecker_Destroy(O); V := V + ' ' + BoolToStr(O = nil, True);", "False True True False True"},
            {"rulesdialog", "F := SchServer.GetSchDocumentByPath('%DIR%/Parts.kicad_sym'); O := F.Sch_LibraryRuleChecker_Create; O.Import_FromUser;", "!EScriptStatusError Call failed with status 0x8000FFFF: The library's rule check has no dialog of its own here"},
            {"noreader", "F := SchServer.CreateLibCompInfoReader('%DIR%/a.txt'); F.ReadAllComponentInfo;", "!EScriptStatusError Call failed with status 0x8000FFFF: %DIR%/a.txt is no symbol library"},
            // What KiCad 6 and this editor do not have says so, and what there is instead.
            {"metafile", "V := SchServer.CreateComponentMetafilePainter;", "!EScriptStatusError Call failed with status 0x8000FFFF: The schematic editor draws no Windows metafiles: CreateComponentPainter shows a component"},
            {"database", "V := SchServer.LoadComponentFromDatabaseLibrary('Parts.DbLib', 'R', 'X');", "!EScriptStatusError Call failed with status 0x8000FFFF: Parts.DbLib: KiCad 6 has no database libraries"},
            {"board", "O := PCBServer.GetPCBBoardByPath('%BOARD%'); V := ExtractFileName(O.FileName);", "bms-c1.kicad_pcb"},
            {"outopt", "O := PCBServer.GetPCBBoardByPath('%BOARD%'); V := O.OutputOptions;", "!EScriptStatusError Call failed with status 0x8000FFFF: bms-c1.kicad_pcb: the PCB editor keeps no output options"},
            // A processor's word on the board is kept by its name, in any letter case.
            {"sysvalid", "O := PCBServer.GetPCBBoardByPath('%BOARD%'); V := BoolToStr(O.ChangeProcessor_SystemValid['Router'], True); O.ChangeProcessor_SystemValid['Router'] := False; V := V + ' ' + BoolToStr(O.ChangeProcessor_SystemValid['ROUTER'], True) + ' ' + BoolToStr(O.ChangeProcessor_SystemValid['Placer'], True); O.ChangeProcessor_SystemValid['router'] := True;", "True False True"},
            {"sysid", "O := PCBServer.SystemOptions; O.OptionsObjectID := eSystemOptions; V := BoolToStr(O.OptionsObjectID = eSystemOptions, True);", "True"},
            {"sysidset", "PCBServer.SystemOptions.OptionsObjectID := eGerberOptions;", "!EScriptStatusError Call failed with status 0x8000FFFF: The system options stay system options"},
            {"sysv7nil", "V := PCBServer.SystemOptions.GetState_LayerColors_V7(nil);", "0"},
            // The editor's options keep what a script sets, in the one options object the
            // server gives out (put back after); a serial port's settings are a copy until
            // written back.
            {"sysoptions", "O := PCBServer.SystemOptions; V := IntToStr(O.UndoRedoStackSize) + ' ' + BoolToStr(O.DoOnlineDRC, True) + ' ' + IntToStr(O.FractionalDigits[eMetric]) + ' ' + IntToStr(O.Com1Parameters.Baud); O.UndoRedoStackSize := 7; O.DoOnlineDRC := False; O.FractionalDigits[eMetric] := 2; L := O.Com1Parameters; L.Baud := 5; F := PCBServer.SystemOptions; V := V + ' | ' + IntToStr(F.UndoRedoStackSize) + ' ' + BoolToStr(F.DoOnlineDRC, True) + ' ' + IntToStr(F.FractionalDigits[eMetric]) + ' ' + IntToStr(F.FractionalDigits[eImperial]) + ' ' + IntToStr(F.Com1Parameters.Baud); F.Com1Parameters := L; V := V + ' ' + IntToStr(O.Com1Parameters.Baud); O.UndoRedoStackSize := 50; O.DoOnlineDRC := True; O.FractionalDigits[eMetric] := 4; L.Baud := 0; O.Com1Parameters := L;", "50 True 4 0 | 7 False 2 3 0 5"},
            {"copy", "V := BoolToStr(CopyFile('%DIR%/a.txt', '%DIR%/b.txt', True), True) + ' ' + BoolToStr(CopyFile('%DIR%/a.txt', '%DIR%/c.txt', True), True);", "False True"},
            {"find", "L := TStringList.Create; FindFiles('%DIR%', '', $3F, False, L); V := IntToStr(L.Count); L.Free;", "4"},
            // The message lands in the workspace's list, the Messages panel's.
            {"msg", "F := GetWorkspace.DM_MessagesManager; F.AddMessage('Edges', 'A note from a script', 'Edges', '', '', '', 0, False); V := F.Messages(F.MessagesCount - 1).GetText;", "A note from a script"},
            {"vfs", "VFS_Assign(F, '%DIR%/a.txt'); V := BoolToStr(F <> nil, True) + ' ' + IntToStr(Obj2Int(F) - Obj2Int(F));", "True 0"},
            // R27's first pin, from its symbol's place, turned a quarter about that place and
            // back (the mirrored symbol's frame turns the other way); LOGO2 mirrored about its
            // place and back; D3 turned to an orientation; a wire turned about its first vertex.
            {"turn", PART("R27") "L := O.Location; I := O.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(ePin)); F := I.FirstSchObject; O.SchIterator_Destroy(I); M := F.Location; V := IntToStr(M.X - L.X) + ',' + IntToStr(M.Y - L.Y) + ' ' + IntToStr(F.Orientation); O.RotateBy90(L, eRotate90); M := F.Location; V := V + ' > ' + IntToStr(M.X - L.X) + ',' + IntToStr(M.Y - L.Y) + ' ' + IntToStr(F.Orientation) + ' ' + IntToStr(O.Orientation) + ' ' + BoolToStr(O.Location.X = L.X, True); O.RotateBy90(L, eRotate270); V := V + ' > ' + IntToStr(F.Location.Y - L.Y) + ' ' + IntToStr(O.Orientation);", "0,70 1 > -70,0 2 1 True > 70 0"},
            {"mirror", PART("LOGO2") "L := O.Location; M := O.BoundingRectangle; O.Mirror(L); F := O.BoundingRectangle; V := BoolToStr(O.IsMirrored, True) + ' ' + BoolToStr(F.Left = 2 * L.X - M.Right, True) + ' ' + BoolToStr(F.Right = 2 * L.X - M.Left, True); O.Mirror(L); V := V + ' ' + BoolToStr(O.IsMirrored, True) + ' ' + BoolToStr(O.BoundingRectangle.Left = M.Left, True);", "True True True False True"},
            {"orient", PART("D3") "O.Orientation := eRotate90; V := IntToStr(O.Orientation); O.Orientation := eRotate270; V := V + ' ' + IntToStr(O.Orientation);", "1 3"},
            // A pin as a net list names it, its symbol, and where the symbol stands; a unit of a
            // library symbol of two units by its letter.
            {"pinname", PART("R27") "I := O.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(ePin)); F := I.FirstSchObject; O.SchIterator_Destroy(I); V := F.FullDesignator + ' ' + F.OwnerSchComponent.Designator.Text + ' ' + BoolToStr(O.IsMultiPartComponent, True) + ' ' + BoolToStr(O.InSheet, True) + ' ' + BoolToStr(O.InLibrary, True) + ' ' + O.FullPartDesignator(1) + ' ' + IntToStr(F.FormalType) + ' [' + F.DefaultValue + ']';", "R27-1 R27 False True False R27 0 []"},
            {"unitletter", "F := SchServer.GetSchDocumentByPath('%DIR%/Parts.kicad_sym'); O := F.GetState_SchComponentByLibRef('U'); V := O.FullPartDesignator(2) + ' ' + BoolToStr(O.IsMultiPartComponent, True) + ' ' + BoolToStr(O.InLibrary, True) + ' ' + BoolToStr(O.InSheet, True);", "UB True True False"},
            {"vertical", ENTRY("Power Supply") "V := BoolToStr(O.IsVertical, True);", "False"},
            {"wire", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eWire)); O := I.FirstSchObject; S.SchIterator_Destroy(I); L := O.Vertex[1]; M := O.Vertex[2]; O.RotateBy90(L, eRotate90); F := O.Vertex[2]; V := BoolToStr((F.X - L.X = L.Y - M.Y) and (F.Y - L.Y = M.X - L.X), True); O.RotateBy90(L, eRotate270);", "True"},
            // A field's anchors as the sheet draws it: LED1's reference, justified left, runs on
            // from its place; D3's, justified right in a symbol turned 270 degrees and mirrored,
            // ends at it. Setting the anchors sets the justification that draws them so.
            {"anchor", PART("LED1") "F := O.Designator; V := IntToStr(F.TextHorzAnchor) + IntToStr(F.TextVertAnchor) + ' ' + IntToStr(F.Justification);", "21 3"},
            {"anchorturned", PART("D3") "F := O.Designator; V := IntToStr(F.TextHorzAnchor) + IntToStr(F.TextVertAnchor) + ' ' + IntToStr(F.Justification);", "31 5"},
            {"anchorset", PART("LED1") "F := O.Designator; F.TextHorzAnchor := eTextHorzAnchor_Right; F.TextVertAnchor := eTextVertAnchor_Top; V := IntToStr(F.Justification) + ' ' + IntToStr(F.TextHorzAnchor) + IntToStr(F.TextVertAnchor); F.Justification := eJustify_CenterLeft;", "8 32"},
            {"anchorsetturned", PART("D3") "F := O.Designator; F.TextHorzAnchor := eTextHorzAnchor_Left; V := IntToStr(F.Justification) + ' ' + IntToStr(F.TextHorzAnchor); F.TextHorzAnchor := eTextHorzAnchor_Right;", "3 2"},
            {"anchornone", PART("LED1") "O.Designator.TextHorzAnchor := eTextHorzAnchor_None;", "!EScriptStatusError Call failed with status 0x8000FFFF: KiCad 6 anchors every text at its place"},
            // A polyline's points edited in place; a vertex outside them said so.
            {"polyline", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(ePolyline)); O := I.FirstSchObject; S.SchIterator_Destroy(I); L := O.Vertex[2]; V := IntToStr(O.VerticesCount); O.InsertVertex(2); V := V + ' ' + IntToStr(O.VerticesCount) + ' ' + BoolToStr(O.Vertex[3].Y = L.Y, True); F := 2; O.RemoveVertex(F); V := V + ' ' + IntToStr(O.VerticesCount) + ' ' + BoolToStr(O.Vertex[2].Y = L.Y, True);", "2 3 True 2 True"},
            {"vertex0", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eWire)); O := I.FirstSchObject; S.SchIterator_Destroy(I); V := O.Vertex[0];", "!EScriptStatusError Call failed with status 0x8000FFFF: a wire has no vertex 0 (it has 2, from 1)"},
            // A junction, power object, text of several lines and polyline answer their kinds'
            // own interfaces beside a label's or line's.
#define FIRST_OF(KIND) "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(" KIND ")); O := I.FirstSchObject; S.SchIterator_Destroy(I); "
            {"junctionface", FIRST_OF("eJunction") "V := IntToStr(O.Size) + ' ' + BoolToStr(O.Locked, True) + ' ' + BoolToStr(O.Location.X > 0, True);", "1 False True"},
            {"junctionsize", FIRST_OF("eJunction") "O.Size := eLarge;", "!EScriptStatusError Call failed with status 0x8000FFFF: ISch_Junction::SetState_Size: KiCad 6 draws a junction"},
            {"powerface", FIRST_OF("ePowerObject") "V := IntToStr(O.Style) + ' ' + BoolToStr(O.ShowNetName, True) + ' ' + BoolToStr(O.Text <> '', True) + ' ' + IntToStr(O.FontID);", "2 True True 1"},
            {"textface", FIRST_OF("eTextFrame") "V := IntToStr(O.Alignment) + ' ' + BoolToStr(O.WordWrap, True) + ' ' + BoolToStr(Pos(#10, O.Text) > 0, True) + ' ' + IntToStr(O.FontID) + ' ' + BoolToStr(O.Corner.X >= O.Location.X, True);", "1 False True 1 True"},
            // The sheet's first graphic line, of KiCad's default stroke: dashed.
            {"polylineface", FIRST_OF("ePolyline") "V := IntToStr(O.LineStyle) + IntToStr(O.StartLineShape) + IntToStr(O.EndLineShape) + ' ' + IntToStr(O.VerticesCount);", "100 2"},
#undef FIRST_OF
            // An object the script keeps from being drawn; what KiCad's sheet has no place for says why.
            {"enabledraw", FIRST_PART "O.EnableDraw := False; V := BoolToStr(O.EnableDraw, True); O.EnableDraw := True;", "False"},
            {"pagesize", "S := SchServer.GetSchDocumentByPath('%SHEET%'); S.SetState_SheetSizeX(100);", "!EScriptStatusError Call failed with status 0x8000FFFF: ISch_Document::SetState_SheetSizeX: the page, grid and title block of a KiCad 6 sheet"},
            {"alias", FIRST_PART "O.Alias_Add('X');", "!EScriptStatusError Call failed with status 0x8000FFFF: ISch_Component::Alias_Add: KiCad 6 symbols have no aliases"},
        },
        sheet, board, files, kept);
    // Cases for VBScript's own ways to the same units: an indexed property takes round brackets,
    // F.Size(1), an object is assigned to a property with Set, and a call whose result is not
    // wanted goes without brackets. "turn" turns the sheet's first component by a quarter and then
    // by eRotate270, 360 degrees in all, so the component ends as it began. "loc2" shows that
    // O.Location hands out a fresh record: raising L.X by 1000 moves neither M nor the component.
    const std::vector<TEdge> vbs = WithPaths(
        {
            {"loc2", "Set S = SchServer.GetSchDocumentByPath(\"%SHEET%\")\nSet I = S.SchIterator_Create\nI.AddFilter_ObjectSet MkSet(eSchComponent)\nSet O = I.FirstSchObject\nS.SchIterator_Destroy I\nSet L = O.Location\nSet M = O.Location\nL.X = L.X + 1000\nV = (M.X = O.Location.X) & \" \" & (L.X = M.X)", "True False"},
            {"fonts", "Set F = SchServer.FontManager\nV = F.DefaultVerticalSysFontId & \" \" & F.Size(1) & \" \" & F.Underline(1) & \" \" & F.FontName(2)", "2 10 False KiCad Font"},
            {"readonly", "Set SchServer.FontManager = Nothing\nV = \"assigned\"", "!"},
            {"reader", "Set F = SchServer.CreateLibCompInfoReader(\"%DIR%/Parts.kicad_sym\")\nF.ReadAllComponentInfo\nV = F.NumComponentInfos & \" \" & F.ComponentInfos(1).CompName & \" \" & F.ComponentInfos(1).PartCount", "2 U 2"},
            {"sysid", "V = (PCBServer.SystemOptions.OptionsObjectID = eSystemOptions)", "True"},
            {"msg", "Set F = GetWorkspace.DM_MessagesManager\nF.AddMessage \"Edges\", \"A note from VBScript\", \"Edges\", \"\", \"\", \"\", 0, False\nV = F.Messages(F.MessagesCount - 1).GetText", "A note from VBScript"},
            {"copy", "V = CopyFile(\"%DIR%/a.txt\", \"%DIR%/b.txt\", True) & \" \" & Obj2Int(Nothing)", "False 0"},
            {"turn", "Set S = SchServer.GetSchDocumentByPath(\"%SHEET%\")\nSet I = S.SchIterator_Create\nI.AddFilter_ObjectSet MkSet(eSchComponent)\nSet O = I.FirstSchObject\nS.SchIterator_Destroy I\nO.RotateBy90 O.Location, eRotate90\nV = O.Orientation & \" \" & O.InSheet\nO.RotateBy90 O.Location, eRotate270", "1 True"},
        },
        sheet, board, files, kept);
    // JScript reaches the servers as functions, SchServer() and PCBServer(), and calls members
    // without arguments with brackets, as in NumComponentInfos(). In "labelfont" the text comes
    // first in the sum, so the numbers after it are appended as digits: font 1, orientation 0 and
    // justification 0 show as "100" and not as 1. "turn" mirrors the first component twice about
    // its own place, and the second time undoes the first.
    const std::vector<TEdge> js = WithPaths(
        {
            {"fonts", "F = SchServer().FontManager; V = F.DefaultVerticalSysFontId + ' ' + F.Size(1) + ' ' + F.FontName(2);", "2 10 KiCad Font"},
            {"reader", "F = SchServer().CreateLibCompInfoReader('%DIR%/Parts.kicad_sym'); F.ReadAllComponentInfo(); V = F.NumComponentInfos() + ' ' + F.ComponentInfos(0).Description;", "2 Resistor"},
            {"sysid", "V = PCBServer().SystemOptions.OptionsObjectID == eSystemOptions;", "true"},
            {"msg", "F = GetWorkspace().DM_MessagesManager(); F.AddMessage('Edges', 'A note from JScript', 'Edges', '', '', '', 0, false); V = F.Messages(F.MessagesCount() - 1).GetText();", "A note from JScript"},
            {"copy", "V = CopyFile('%DIR%/a.txt', '%DIR%/b.txt', true);", "false"},
            {"turn", "S = SchServer().GetSchDocumentByPath('%SHEET%'); I = S.SchIterator_Create(); I.AddFilter_ObjectSet(MkSet(eSchComponent)); O = I.FirstSchObject(); S.SchIterator_Destroy(I); O.Mirror(O.Location); V = O.IsMirrored + ' ' + O.IsMultiPartComponent(); O.Mirror(O.Location);", "true false"},
            {"lists", "S = SchServer().GetSchDocumentByPath('%SHEET%'); L = TList.Create(); FindAllObjectsByID(S, eWire, L); V = L.Count;", "145"},
            {"labelfont", "S = SchServer().GetSchDocumentByPath('%SHEET%'); I = S.SchIterator_Create(); I.AddFilter_ObjectSet(MkSet(eNetLabel)); O = I.FirstSchObject(); S.SchIterator_Destroy(I); V = O.Text + ' ' + O.FontID + O.Orientation + O.Justification;", "REG18 100"},
            // A junction's own interface and a field's anchors, as JScript reaches them.
            {"junctionface", "S = SchServer().GetSchDocumentByPath('%SHEET%'); I = S.SchIterator_Create(); I.AddFilter_ObjectSet(MkSet(eJunction)); O = I.FirstSchObject(); S.SchIterator_Destroy(I); V = O.Size + ' ' + O.Locked;", "1 false"},
            {"anchor", "S = SchServer().GetSchDocumentByPath('%SHEET%'); I = S.SchIterator_Create(); I.AddFilter_ObjectSet(MkSet(eSchComponent)); O = I.FirstSchObject(); while (O.Designator.Text != 'LED1') O = I.NextSchObject(); S.SchIterator_Destroy(I); V = O.Designator.TextHorzAnchor + ' ' + O.Designator.Justification;", "2 3"},
            {"conn", "S = SchServer().GetSchDocumentByPath('%SHEET%'); V = S.WireConnections.GetConnectionAt(null) == null;", "true"},
        },
        sheet, board, files, kept);
#undef FIRST_PART
#undef PART
#undef ENTRY
    // Both files are named here because the statements look them up by path with
    // GetSchDocumentByPath and GetPCBBoardByPath. The macros above are undefined before this
    // point; their texts are already part of the lists.
    ExpectEdges({sheet, board}, pas, vbs, js);
    // The script only reports what CopyFile answered. Reading the file shows that the refused
    // copies of the three languages left its content alone as well.
    EXPECT_EQ(testing_support::ReadFile(files + QStringLiteral("/b.txt")), QByteArray("second"));
}

// Only starts the scenario; the checks on the servers are in the child of the same name.
TEST(HostBindingEdgesRun, TheServersOfAKicadDesignAtTheirEdges) {
    // Looked up before a child is started, so that a machine without the corpus shows the skip,
    // with its reason, among the results of this run.
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_TheServersOfAKicadDesignAtTheirEdges"), QString());
}

// A script asks the user for a place on the sheet shown in the program: the view shows the
// prompt and waits; a click in its middle gives the sheet's middle on its grid, Escape gives
// up, and a rectangle takes two clicks. An object or a library's symbol the script places
// goes where the user clicks and joins the sheet; given up, it does not.
TEST(HostBindingEdgesChild, DISABLED_AScriptAsksForAPlaceOnTheShownSheet) {
    // The placed junction and resistor join the sheet, so the sheet is a copy. The same folder
    // serves as %DIR% below, because the case "unshown" needs another sheet of the design,
    // power_supply.kicad_sch, that exists on disk but is not open in a view.
    const QString design = CopyOfCorpusDesign(QStringLiteral("bms-c1"));
    // An assertion and not a skip: the parent has already skipped a run without the corpus, so an
    // empty path at this point is a failure.
    ASSERT_FALSE(design.isEmpty());
    const QString sheet = design + QStringLiteral("/bms-c1.kicad_sch");
    // The user's answers, one per pick, each given once the view waits for it.
    QStringList answers{u"look and click"_qs, u"escape"_qs, u"click"_qs, u"corner"_qs,
                        u"click"_qs,          u"click"_qs,  u"escape"_qs};
    // The symbol that "placepart" loads. The library has no symbol Q, which is what "placemissing"
    // asks for; that case must end in an error before the view begins a pick, as no answer is
    // provided for it.
    testing_support::WriteFile(design + QStringLiteral("/Placed.kicad_sym"),
                               "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                               "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                               "    (property \"Reference\" \"R\" (id 0) (at 0 2.54 0))\n"
                               "    (property \"Value\" \"R\" (id 1) (at 0 -2.54 0))\n"
                               "    (symbol \"R_1_1\" (pin passive line (at -2.54 0 0) (length 1.27) (name \"a\") (number \"1\")))))\n");
    // Plays the user. A script that asks for a place does not go on until it has one, so the
    // answers have to come from a timer that fires while the program waits in its event loop; code
    // placed after ExpectEdges would come too late.
    QTimer user;
    // The number of picks answered so far, compared with the view's own count of picks in its
    // property "Picks".
    int answered = 0;
    // Runs on every tick and mostly does nothing. It acts when a sheet view is visible, is waiting
    // for a place and has begun more picks than have been answered. During the first pick Picks is
    // 1 and answered 0, so the tick answers; from then on 1 <= 1 holds the next ticks back until
    // the view begins its second pick.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* view = nullptr;
        // Searched again on each tick, not kept in a variable, so a view that is closed or not
        // open yet leaves no stale pointer. When more than one is visible, the last one found is
        // used.
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible()) view = widget;
        // A pick the view began and nobody answered yet.
        if (!view || !view->property("Picking").toBool() || view->property("Picks").toInt() <= answered ||
            answers.isEmpty())
            return;
        // Counted before the event goes out, so that the count is right whatever the click or key
        // sets off in the view while it is handled.
        ++answered;
        // Taken off the front, so the answers must stand in the order in which the cases below
        // ask. A case added in the middle of the list needs its answer at the same place in
        // answers.
        const QString answer = answers.takeFirst();
        // The ending covers both "click" and "look and click"; the second also saves a picture,
        // which has to be taken before the click, as the prompt stands only while the view waits.
        if (answer.endsWith(u"click"_qs)) {
            // The prompt stands across the view's top while it waits.
            if (answer.startsWith(u"look"_qs)) SaveScreenshot(*view, QStringLiteral("sch-script-picks-a-place"));
            // The middle of the view shows the middle of the sheet. On an A4 page that is 5846.5
            // by 4134 mils, and the nearest points of the 50 mil grid are 5850 and 4150, the
            // numbers that "pick", "place" and "placepart" expect.
            QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        } else if (answer == u"corner"_qs) {
            // The second corner of the rectangle lies 40 pixels to the right of the first and 30
            // below it. An offset is needed in both directions: two clicks on one spot would give
            // a rectangle without width or height, and "rect" asks for Right > Left and Top >
            // Bottom.
            QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center() + QPoint(40, 30));
        } else {
            // Whatever is neither a click nor the corner counts as giving up, so a misspelt answer
            // in the list would press Escape and show as a failed case.
            QTest::keyClick(view, Qt::Key_Escape);
        }
    });
    // Started before the cases run, since ExpectEdges does not return until the last script is
    // done. At 20 milliseconds a pick waits only briefly for its answer.
    user.start(20);
    // Nothing is reserved here: there is one list, and WithPaths makes room for all its texts
    // before it stores the first.
    std::vector<QByteArray> kept;
    // Seven answers serve the cases in turn: "pick" takes the first click, "giveup" Escape, "rect"
    // a click and the corner, "place" and "placepart" a click each, "placegiveup" the last Escape.
    // "unshown" and "placemissing" fail without asking and take none. "giveup" sets L.X to 7
    // beforehand to show that a pick given up leaves the record as it was. "placepart" counts
    // components only, so the junction that "place" put on the same point does not disturb it.
    const std::vector<TEdge> pas = WithPaths(
        {
            {"pick", "S := SchServer.GetSchDocumentByPath('%SHEET%'); L := TLocation; V := BoolToStr(S.ChooseLocationInteractively(L, 'Click the middle of the sheet'), True) + ' ' + IntToStr(L.X) + ' ' + IntToStr(L.Y);", "True 5850 4150"},
            {"giveup", "S := SchServer.GetSchDocumentByPath('%SHEET%'); L := TLocation; L.X := 7; V := BoolToStr(S.ChooseLocationInteractively(L, ''), True) + ' ' + IntToStr(L.X);", "False 7"},
            {"rect", "S := SchServer.GetSchDocumentByPath('%SHEET%'); L := TCoordRect; V := BoolToStr(S.ChooseRectangleInteractively(L, 'First corner', 'Second corner'), True) + ' ' + BoolToStr((L.Right > L.Left) and (L.Top > L.Bottom), True);", "True True"},
            {"unshown", "S := SchServer.GetSchDocumentByPath('%DIR%/power_supply.kicad_sch'); L := TLocation; V := S.ChooseLocationInteractively(L, '');", "!EScriptStatusError Call failed with status 0x8000FFFF: power_supply.kicad_sch is not shown: open the sheet to pick a place on it"},
            {"place", "S := SchServer.GetSchDocumentByPath('%SHEET%'); O := SchServer.SchObjectFactory(eJunction, 0); S.AddAndPositionSchObject(O); V := IntToStr(O.Location.X) + ' ' + IntToStr(O.Location.Y) + ' ' + BoolToStr(O.OwnerDocument <> nil, True);", "5850 4150 True"},
            {"placepart", "S := SchServer.GetSchDocumentByPath('%SHEET%'); F := nil; S.PlaceSchComponent('%DIR%/Placed.kicad_sym', 'R', F); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(eSchComponent)); O := I.FirstSchObject; M := ''; while O <> nil do begin if (O.Location.X = 5850) and (O.Location.Y = 4150) then M := M + O.LibReference; O := I.NextSchObject; end; S.SchIterator_Destroy(I); V := BoolToStr(F <> nil, True) + ' ' + M;", "True R"},
            {"placegiveup", "S := SchServer.GetSchDocumentByPath('%SHEET%'); O := SchServer.SchObjectFactory(eJunction, 0); S.AddAndPositionSchObject(O); V := BoolToStr(O.OwnerDocument = nil, True);", "True"},
            {"placemissing", "S := SchServer.GetSchDocumentByPath('%SHEET%'); F := nil; S.PlaceSchComponent('%DIR%/Placed.kicad_sym', 'Q', F);", "!EScriptStatusError Call failed with status 0x8000FFFF: Q of %DIR%/Placed.kicad_sym cannot be placed: it cannot be loaded (the Messages panel says why)"},
        },
        sheet, QString(), design, kept);
    // DelphiScript alone: the answers are used up by one pass through the picks, and a second
    // language would need its own set in the list. The board path above is empty because no
    // statement contains %BOARD%.
    ExpectEdges({sheet}, pas, {}, {});
    // An answer left over means that a case ended without asking the user, which its shown text
    // alone might not reveal.
    EXPECT_TRUE(answers.isEmpty()) << "every pick was answered";
}

// The parent of the interactive scenario. The clicks and keys are made inside the child process,
// so no real user is needed at the screen.
TEST(HostBindingEdgesRun, AScriptAsksForAPlaceOnTheShownSheet) {
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_AScriptAsksForAPlaceOnTheShownSheet"), QString());
}

// The runtime's binding units at their edges in the running program: the board and
// devices-view units, configurators, synthesis lists, the debugger's factories, the
// workspace's violation records and string adapters, the JTAG library's constants, the
// utility unit's defaults, the memory and signal instruments and the instrument types.
TEST(HostBindingEdgesChild, DISABLED_TheRuntimeUnitsAtTheirEdgesInEachLanguage) {
    // The texts carry small proofs. In "adapter" the list is freed before the adapter is read, and
    // the strings are still there. In "jtag" 2147483648 is 2^31 and 4294967295 is 2^32 - 1, so the
    // constants must arrive unsigned or wider than 32 bits. In "signal" a 3 written to NumRadix
    // reads back from LEDStyle, SegStyle and BarStyle but not from SegRadix, so the first four
    // share one place. In "violation" changing O leaves M alone, as the calls give separate
    // objects.
    const std::vector<TEdge> pas = {
        {"chains", "O := TKorvoPortChainsData.Create(nil, MkSet(eChannel_Hard, eChannel_Soft)); M := TKorvoPortChainsData.Create(nil, MkSet()); V := IntToStr(O.Channels) + ' ' + IntToStr(M.Channels) + ' ' + BoolToStr(O.KorvoPort = nil, True);", "6 0 True"},
        {"kinds", "V := IntToStr(cKorvoInstruments) + ' ' + IntToStr(cKorvoProcessors) + ' ' + IntToStr(cKorvoProcessorsAndHardProcessor) + ' ' + IntToStr(cTessaplex2And3000Kinds) + ' ' + IntToStr(cTessaplexCustomKinds) + ' ' + IntToStr(eManufactureMode) + ' ' + IntToStr(cKorvoHardDeviceUserChange) + ' ' + IntToStr(GetKorvoCoreKindFromString('Processor_Standard')) + ' ' + IntToStr(GetKorvoCoreKindFromString('zzz')) + ' ' + cConfigurableComponentInstancePrefix;", "66 6 14 4092 4096 2 12 2 0 Configurable_"},
        {"config", "V := IntToStr(eLibDesignItems) + ' ' + IntToStr(eModelEditContext_VarnoxLibrary) + ' ' + cModelCaption_PCB3D + ' ' + cConfiguratorName_SineWaveTable + ' ' + BoolToStr(IsControlledInstrumentConfigurator(LowerCase(cConfiguratorName_DigitalIO)), True) + ' ' + BoolToStr(IsControlledInstrumentConfigurator(cConfiguratorName_MemoryInstrument), True) + ' ' + BoolToStr(IsControlledInstrumentConfigurator('zzz'), True);", "7 2 3D PCB Model SINE000W_000H True True False"},
        {"cores", "L := ProcessorCores_Wishbone32; F := VarToStr(ProcessorCores_All) = ''; ProcessorCores_All := L; V := BoolToStr(F, True) + ' ' + BoolToStr(L = ProcessorCores_Wishbone32, True) + ' ' + BoolToStr(ProcessorCores_All = L, True); ProcessorCores_All := 5; UnLoadVHDLSynthesis; V := V + ' ' + IntToStr(L.Count) + ' ' + BoolToStr(VarToStr(ProcessorCores_All) = '', True);", "True True True 34 True"},
        {"watch", "O := TDebugger.Create; M := O.CreateWatch('A + 1'); V := M.Expression; M.Valid := True;", "!Property does not exist or is readonly"},
        {"client", "V := cContextHelpDelimiter + '|' + cWebUpdate_DefaultNetworkPath + '|' + BoolToStr(Client.GUIManager.ProcessMessage(nil), True);", ".||False"},
        {"notify", "O := TNotificationWithCode.Create(5); M := TDocumentFormNotification.Create(cDocumentFormActivated); V := IntToStr(O.Code) + ' ' + IntToStr(M.Code) + ' ' + IntToStr(TModuleNotification.Create('x', 4).Code) + ' ' + IntToStr(TDocumentNotification.Create(7, nil).Code);", "5 0 4 7"},
        {"notifyset", "O := TNotificationWithCode.Create(5); O.Code := 3;", "!Property does not exist or is readonly"},
        {"classprop", "O := TPoint; O.X := 5;", "!Exception TPoint is a class, not an object"},
        {"classread", "O := TPoint; V := O.X;", "!Exception TPoint is a class, not an object"},
        {"violation", "O := GetViolationTypeInformation(eError_UnconnectedWire); M := GetViolationTypeInformation(eError_UnconnectedWire); O.Description := 'changed'; V := BoolToStr(M.Description = GetViolationTypeDescription(eError_UnconnectedWire), True) + ' ' + BoolToStr(M.DefaultLevel = GetViolationTypeDefaultLevel(eError_UnconnectedWire), True) + ' ' + BoolToStr(M.Group = GetViolationTypeGroup(eError_UnconnectedWire), True) + ' ' + BoolToStr(O <> M, True) + ' ' + O.Description;", "True True True True changed"},
        {"viorec", "O := TViolationTypeDescription; V := IntToStr(O.DefaultLevel) + IntToStr(O.Group) + '[' + O.Description + '] ' + IntToStr(Length(cAnyErrorKind)) + ' ' + cDocKind_C;", "00[] 13 C"},
        {"adapter", "L := TStringList.Create; L.Add('a'); L.Add('b'); O := TStringsAdapter.Create(L); L.Free; V := IntToStr(O.Count) + O.Items(1) + IntToStr(O.IndexOf('b')) + O[0];", "2b1a"},
        {"adapternil", "O := TStringsAdapter.Create(nil);", "!"},
        {"jtag", "BeginDebugTrace; AddDebugTraceMessage('x'); EndDebugTrace; V := IntToStr(Bit31) + ' ' + IntToStr(cUnknownInstruction) + ' ' + IntToStr(Length(cDifferentialIOStandardTypes)) + ' ' + IntToStr(Korvo_Control_ExternalAccess) + ' ' + IntToStr(Korvo_Control_PeripheralClockEnable) + ' ' + IntToStr(GetJTagPortIndex(nil));", "2147483648 4294967295 13 64 64 -1"},
        {"dates", "O := TDate; M := TDate; GetCurrentDate(O); GetCurrentDate(nil); V := IntToStr(M.Year + M.Month + M.Day) + ' ' + BoolToStr(O.Year > 2000, True) + ' [' + TimeString(nil) + '] ' + AddSlash('a');", "0 True [] a\\"},
        {"line", "CurrentLineNumber := 42; V := IntToStr(CurrentLineNumber);", "42"},
        {"thumb", "O := ClientAPI_GetFavoritesThumbnailSize; ClientAPI_SetFavoritesThumbnailSize(nil); V := IntToStr(O.cx) + ' ' + IntToStr(O.cy) + ' ' + BoolToStr(O <> ClientAPI_GetFavoritesThumbnailSize, True) + ' ' + IntToStr(eDDBCanceled) + IntToStr(eDDBLink);", "96 72 True 03"},
        {"memory", "O := AllocateByteArray(4); V := IntToStr(GetByteArrayElement(O, 0) + GetByteArrayElement(O, 3)); FreeByteArray(O); V := V + ' ' + BoolToStr(MemoryInstrumentManager = MemoryInstrumentManager, True) + ' ' + IntToStr(cDefaultPollingInterval) + ' ' + IntToStr(cLengthInfinite);", "0 True 250 0"},
        {"signal", "O := TInputSignalVisualData; O.NumRadix := 3; V := IntToStr(O.LEDStyle) + IntToStr(O.SegStyle) + IntToStr(O.BarStyle) + IntToStr(O.SegRadix); CreateSignalInstrumentManager; O := SignalInstrumentManager; CreateSignalInstrumentManager; V := V + ' ' + BoolToStr(O = SignalInstrumentManager, True);", "3330 True"},
        // The custom instrument's classes: options any module makes; a signal manager only
        // a custom instrument's own script, and the plug-in says so.
        {"custom", "O := TRackmerePanelOptions.Create; V := BoolToStr(O <> nil, True) + ' ' + BoolToStr(SignalManager = nil, True) + ' ' + IntToStr(iaShow) + IntToStr(iaHide);", "True True 01"},
        {"custommanager", "O := TCustomInstrumentSignalManager.Create(nil, nil);", "!Exception TCustomInstrumentSignalManager.Create: this module has no custom instruments; it is the custom instrument's own script that can call it"},
        {"bytes", "F := 0; SetByteOnElement(0, F, 171); V := IntToStr(GetByteFromElement(0, F)) + ' ' + IntToStr(GetByteFromElement(3, F));", "0 171"},
        {"padcache", "O := TV6_PadCache; O.Planes := 65535; M := TPadCache; V := IntToStr(O.Planes) + ' ' + IntToStr(O.PlaneConnectionStyleValid) + ' ' + BoolToStr(M.Planes = nil, True); M.Planes := LayerSet.EmptySet; V := V + ' ' + BoolToStr(M.Planes <> nil, True);", "65535 0 True True"},
        {"types", "O := TPointF; O.X := 1.5; V := IntToStr(dsRedLed) + ' ' + IntToStr(ipsGrayBlue) + ' ' + IntToStr(icsWhite) + ' ' + IntToStr(lcsWhite) + ' ' + FloatToStr(O.X) + ' ' + FloatToStr(O.Y);", "10 12 14 8 1.5 0"},
        // The HDL editor's preferences, by their names' constants; none is kept, so each
        // reads as the default its reader takes.
        {"hdlprefs", "O := GetVHDLPreferences; V := BoolToStr(O <> nil, True) + ' [' + O.GetPreference(cVHDLPrefName_SaveOnSimulate) + '] [' + O.GetPreference('No Such Preference') + ']';", "True [] []"},
        // One footprint model type, however it is asked for.
        {"modeltypes", "O := ModelTypeManager; V := BoolToStr(O.ModelTypes[0] = O.ModelTypeAt(0), True) + ' ' + BoolToStr(O.ModelTypeFromName(cModelType_PCB) = O.ModelDatafileTypes[0].ModelType, True) + ' ' + BoolToStr(O.ModelDatafileTypes[0] = O.ModelDatafileTypeFromKind(cModelType_PCB), True) + ' ' + O.ModelTypes[0].Description;", "True True True Footprint"},
    };
    // "adapter" reads the same strings in three ways: by Items, by the default property of the
    // adapter, O(1), and by that of the list itself, L(1); the count 2 and "a", "b", "b" make
    // "2abb". In "classprop" the bare name TPoint gives the class, so setting X on it is refused,
    // whereas TPointF in "types" gives a record whose X takes 1.5. "chains" packs its numbers with
    // MkSet: the two channel kinds are the bits 2 and 4, together 6.
    const std::vector<TEdge> vbs = {
        {"chains", "Set O = TKorvoPortChainsData.Create(Nothing, MkSet(eChannel_Hard, eChannel_Soft))\nV = O.Channels & \" \" & cKorvoInstruments & \" \" & cTessaplex2And3000Kinds", "6 66 4092"},
        {"violation", "Set O = GetViolationTypeInformation(eError_UnconnectedWire)\nV = (O.Description = GetViolationTypeDescription(eError_UnconnectedWire)) & \" \" & Len(cAnyErrorKind)", "True 13"},
        {"adapter", "Set L = TStringList.Create\nL.Add \"a\"\nL.Add \"b\"\nSet O = TStringsAdapter.Create(L)\nV = O.Count & O.Items(0) & O(1) & L(1)", "2abb"},
        {"jtag", "V = Bit31 & \" \" & cUnknownInstruction & \" \" & GetJTagPortIndex(Nothing)", "2147483648 4294967295 -1"},
        {"notify", "Set O = TNotificationWithCode.Create(5)\nV = O.Code & \" \" & TSystemNotification.Create(9).Code", "5 9"},
        {"classprop", "Set O = TPoint\nO.X = 5", "!TPoint is a class, not an object"},
        {"types", "Set O = TPointF\nO.X = 1.5\nV = dsRedLed & \" \" & lcsWhite & \" \" & O.X & \" \" & cDefaultPollingInterval", "10 8 1.5 250"},
        {"custom", "Set O = TRackmerePanelOptions.Create\nV = (O Is Nothing) & \" \" & iaHide", "False 1"},
        {"custommanager", "Set O = TCustomInstrumentSignalManager.Create(Nothing, Nothing)", "!TCustomInstrumentSignalManager.Create: this module has no custom instruments; it is the custom instrument's own script that can call it"},
        {"hdlprefs", "Set O = GetVHDLPreferences\nV = \"[\" & O.GetPreference(cVHDLPrefName_ShowWaveform) & \"]\"", "[]"},
        {"modeltypes", "Set O = ModelTypeManager\nV = (O.ModelTypes(0) Is O.ModelTypeAt(0)) & \" \" & O.ModelTypeAt(0).Name", "True PCBLIB"},
    };
    // The difference between a class and a record type hangs on the brackets here: "classprop"
    // takes TPoint without them and is refused, and "types" calls TPointF() and gets a record.
    // "adapter" reads O.Count, Items(1) and the default property O(0), which makes "2ba".
    // "modeltypes" finds the same single type by its server's name and by its index, and Name and
    // ServerName are called as methods.
    const std::vector<TEdge> js = {
        {"chains", "O = TKorvoPortChainsData.Create(null, MkSet(eChannel_Hard, eChannel_Soft)); V = O.Channels + ' ' + cKorvoProcessors + ' ' + cTessaplexCustomKinds;", "6 6 4096"},
        {"violation", "O = GetViolationTypeInformation(eError_UnconnectedWire); V = (O.DefaultLevel == GetViolationTypeDefaultLevel(eError_UnconnectedWire)) + ' ' + cDocKind_C;", "true C"},
        {"adapter", "L = TStringList.Create(); L.Add('a'); L.Add('b'); O = TStringsAdapter.Create(L); V = O.Count + O.Items(1) + O(0);", "2ba"},
        {"jtag", "V = Bit31 + ' ' + Korvo_Control_ExternalAccess + ' ' + cDifferentialIOStandardTypes.length;", "2147483648 64 13"},
        {"notify", "O = TNotificationWithCode.Create(5); V = O.Code + ' ' + TSystemNotification.Create(9).Code;", "5 9"},
        {"classprop", "O = TPoint; O.X = 5;", "!TPoint is a class, not an object"},
        {"types", "O = TPointF(); O.X = 1.5; V = ipsGrayBlue + ' ' + icsWhite + ' ' + O.X + ' ' + cLengthInfinite;", "12 14 1.5 0"},
        {"custom", "O = TRackmerePanelOptions.Create(); V = (O != null) + ' ' + iaHide;", "true 1"},
        {"custommanager", "O = TCustomInstrumentSignalManager.Create(null, null);", "!TCustomInstrumentSignalManager.Create: this module has no custom instruments; it is the custom instrument's own script that can call it"},
        {"hdlprefs", "O = GetVHDLPreferences(); V = '[' + O.GetPreference(cVHDLPrefName_SmartCompile) + ']';", "[]"},
        {"modeltypes", "O = ModelTypeManager(); V = O.ModelTypeFromServerName('PCB').Name() + ' ' + O.ModelTypeAt(0).ServerName();", "PCBLIB PCB"},
    };
    // These units answer without a document, so no file is named, and this scenario has no need of
    // the corpus.
    ExpectEdges({}, pas, vbs, js);
}

// There is no look for the corpus before the child starts: the statements of this scenario use no
// design, so it runs on any machine.
TEST(HostBindingEdgesRun, TheRuntimeUnitsAtTheirEdgesInEachLanguage) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_TheRuntimeUnitsAtTheirEdgesInEachLanguage"), QString());
}

// The schematic and PCB units' records, layer sets, preferences and interrupt builder at
// their edges over a KiCad design open in the program.
TEST(HostBindingEdgesChild, DISABLED_TheDesignUnitsRecordsAndLayerSetsAtTheirEdges) {
    // The statements move and flip a track, set marks on objects and ask for a file to be made
    // beside the board, so they work on a copy. Its folder also serves as %DIR%: "vfs" names
    // made.txt in it and expects that the file does not exist afterwards.
    const QString design = CopyOfCorpusDesign(QStringLiteral("bms-c1"));
    // The same double check as in the other design scenarios: the parent skips first, and this
    // line covers a child that is run on its own.
    if (design.isEmpty()) GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    const QString sheet = design + QStringLiteral("/bms-c1.kicad_sch");
    const QString board = design + QStringLiteral("/bms-c1.kicad_pcb");
    // The first track of the board in O, the board in M.
#define FIRST_TRACK "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; " \
                    "I.AddFilter_ObjectSet(MkSet(eTrackObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); "
    // The first copper track of the file in O; the net of that name in O; the board's top and
    // bottom copper layers in L and F; the names of O's definition layers.
#define FIRST_COPPER_TRACK "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; " \
                           "I.AddFilter_ObjectSet(MkSet(eTrackObject)); O := I.FirstPCBObject; " \
                           "while not O.InNet do O := I.NextPCBObject; M.BoardIterator_Destroy(I); "
// Leaves the board in M and the net in O. The loop ends on a match and has no test for the end of
// the nets, so NAME must be a net of this board, spelt as the file spells it with its sheet path,
// as in "/ESP32-C3 MCU/USB_D+". The iterator is destroyed after the search; O stays usable without
// it.
#define PCB_NET(NAME) "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; " \
                      "I.AddFilter_ObjectSet(MkSet(eNetObject)); O := I.FirstPCBObject; " \
                      "while O.Name <> '" NAME "' do O := I.NextPCBObject; M.BoardIterator_Destroy(I); "
// Takes the layer records from the layer stack, not from constants, so they are the identities the
// board itself uses. The first layer of the stack is F.Cu and the last B.Cu on this board. M is
// set as well, which lets the text after it use M at once.
#define PCB_LAYERS "M := PCBServer.GetPCBBoardByPath('%BOARD%'); L := M.LayerStack.FirstLayer.V7_LayerID; " \
                   "F := M.LayerStack.LastLayer.V7_LayerID; "
#define PCB_DEFINED "I := O.DefinitionLayerIterator; while I.Next do V := V + ' ' + M.LayerName(I.Layer);"
// Starts with PCB_LAYERS, so L and F hold the outer copper layers and M the board besides the via
// in O. The loop reads O.Net.Name at each step, so it relies on the vias before the first GND one
// having a net.
#define PCB_GND_VIA PCB_LAYERS "I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eViaObject)); " \
                    "O := I.FirstPCBObject; while O.Net.Name <> 'GND' do O := I.NextPCBObject; M.BoardIterator_Destroy(I); "
    // Owns the texts for all three lists of this scenario and has to outlive the call of
    // ExpectEdges at its end.
    std::vector<QByteArray> kept;
    // Only a starting size: the DelphiScript list alone needs more, and WithPaths raises the
    // capacity with each call. When the vector grows, the byte arrays move but their character
    // blocks stay where they are, so the pointers in a list made earlier still hold.
    kept.reserve(64);
    // Board lengths count 10000 units to a mil. So 100000 is 10 mils or 0.254 mm, 1259843 is 3.2
    // mm, and 3937 is the 0.01 mm of "auto". Areas divide by 10000 squared: in "sqr" 1E11 units
    // are 1000 square mils, 0.645 square mm, shown as 0.6. In "padlayers" the corner radius 62992
    // is 0.16 mm, a fifth of the 0.8 mm side but 40 percent of half of it, hence the 40.
    // "trackturn" allows a difference of 1 for rounding.
    const std::vector<TEdge> pas = WithPaths(
        {
            {"builder", "O := TCorvaneExportedInterruptsBuilder.Create(''); V := O.GetEncodedString; O.InterruptExportType[5] := 2; V := V + ' ' + IntToStr(O.GetMask_Control); O.InterruptExportType[5] := 0; V := V + ' ' + IntToStr(O.GetMask_Control);", "0000000000000000,00000000,00000000 32 0"},
            {"segment", "O := TPolySegment; V := IntToStr(O.Kind) + ' ' + IntToStr(O.vx + O.vy + O.cx + O.cy + O.Radius) + ' ' + FloatToStr(O.Angle1 + O.Angle2);", "0 0 0"},
            {"genus", "O := TV7_Layer; O.Species := 3; O.Genus := 5; V := IntToStr((O.ID shr 16) and 255) + ' ' + IntToStr(O.Species) + ' ' + IntToStr(O.Family);", "5 3 0"},
            {"serial", "O := TSerialParameters; O.HandShaking := 2; O.Baud := 7; V := IntToStr(O.Baud) + ' ' + IntToStr(O.HandShaking) + ' ' + IntToStr(O.StopBits);", "7 2 0"},
            {"firstlayer", "L := LayerSet.EmptySet; O := L.GetFirstLayer; F := L.GetFirstLayer; V := BoolToStr(O <> F, True) + ' ' + BoolToStr(L.Contains(nil), True) + ' ' + BoolToStr(L.Include(nil) = nil, True) + ' ' + BoolToStr(LayerSet = LayerSetUtils, True) + ' ' + BoolToStr(ILayer = LayerUtils, True);", "True False True True True"},
            {"sqr", "V := SqrCoordToUnitString(100000000000, eMetric);", "0.6 sq. mm"},
            {"auto", "V := CoordUnitToString(1000000000, eAutoImperial) + ' ' + CoordUnitToString(393700787, eAutoMetric) + ' ' + CoordUnitToString(3937, eAutoMetric);", "100in 1m 0.01mm"},
            {"terminal", "V := FindTerminalCorvanePort;", "!Exception FindTerminalCorvanePort takes 1 to 2 arguments, 0 given"},
            {"sizes", "V := IntToStr(StringToSize('zzz')) + ' ' + IntToStr(GetArrowKindFromString('zzz', 3)) + ' ' + IntToStr(GetBusTextStyleFromString('zzz', 1)) + ' ' + IntToStr(StringToLineShape('zzz'));", "1 3 1 0"},
            {"grid", "O := SchServer.Preferences; V := IntToStr(O.GridPresetsCount(eImperial)) + ' ' + IntToStr(O.GridPresetsCount(eMetric)) + ' ' + IntToStr(SchServer.GetSchDocumentByPath('%SHEET%').SnapGridSize);", "0 0 50"},
            {"violation", "O := SchServer.Preferences; V := IntToStr(O.ViolationColor[3]) + ' ' + BoolToStr(O.ViolationDisplay[0], True) + ' ' + BoolToStr(O.ViolationDisplay[2], True) + ' ' + IntToStr(O.DefaultDisplayUnit) + ' ' + IntToStr(O.DefaultUnitSystem);", "255 False True 0 0"},
            {"unitsystem", "SchServer.Preferences.DefaultUnitSystem := 1;", "!Property does not exist or is readonly"},
            // The editor's other preferences keep what a script sets (put back after); the
            // display unit's system follows it; A4 is 11693 by 8268 mils in 6 by 4 zones.
            {"preferences", "O := SchServer.Preferences; V := IntToStr(O.UndoRedoStackSize) + ' ' + O.DefaultPowerGndName + ' ' + BoolToStr(O.SnapToCenter, True) + ' ' + IntToStr(O.SheetStyle_XSize[eSheetA4]) + ' ' + IntToStr(O.SheetStyle_YSize[eSheetA4]) + ' ' + IntToStr(O.SheetStyle_XZones[eSheetA4]) + ' ' + IntToStr(O.SheetStyle_YZones[eSheetA4]); O.UndoRedoStackSize := 7; O.DefaultPowerGndName := 'GND0'; O.SnapToCenter := True; O.ViolationColor[2] := 65280; O.ViolationDisplay[0] := True; O.DefaultDisplayUnit := eMM; V := V + ' | ' + IntToStr(O.UndoRedoStackSize) + ' ' + O.DefaultPowerGndName + ' ' + BoolToStr(O.SnapToCenter, True) + ' ' + IntToStr(O.ViolationColor[2]) + ' ' + BoolToStr(O.ViolationDisplay[0], True) + ' ' + IntToStr(O.DefaultUnitSystem); O.UndoRedoStackSize := 50; O.DefaultPowerGndName := 'GND'; O.SnapToCenter := False; O.ViolationColor[2] := 42495; O.ViolationDisplay[0] := False; O.DefaultDisplayUnit := eMil;", "50 GND False 11693 8268 6 4 | 7 GND0 True 65280 True 1"},
            {"errorlevel", "SchServer.Preferences.ViolationColor[4] := 1;", "!EScriptStatusError Call failed with status 0x8000FFFF: The error levels are 0 to 3, not 4"},

            {"style", "O := SchServer.Preferences; O.SheetStyle_XSize[0] := 5;", "!Property does not exist or is readonly"},
            // What every object of the board answers of itself (the first track is a line of
            // a footprint's drawing: no copper, the component's own), and the marks a script
            // sets on it while it works (kept while the board is open).
            {"primitive", FIRST_TRACK "V := O.ObjectIDString + ' ' + BoolToStr(O.InBoard, True) + ' ' + BoolToStr(O.IsElectricalPrim, True) + ' ' + BoolToStr(O.Moveable, True) + ' ' + BoolToStr(O.IsFreePrimitive, True) + ' ' + BoolToStr(O.IsHidden, True) + ' ' + BoolToStr(O.IsKeepout, True) + ' ' + IntToStr(O.ViewableObjectID) + ' ' + IntToStr(O.SolderMaskExpansion);", "Track True False True False False False 4 0"},
            {"marks", FIRST_TRACK "V := BoolToStr(O.MiscFlag1 or O.Used or O.InSelectionMemory[3], True) + ' ' + BoolToStr(O.EnableDraw and O.Enabled_vNet, True); O.MiscFlag1 := True; O.InSelectionMemory[3] := True; O.EnableDraw := False; O.Index := 7; O.UnionIndex := -2; V := V + ' ' + BoolToStr(O.MiscFlag1 and O.InSelectionMemory[3] and not O.InSelectionMemory[2] and not O.MiscFlag2, True) + ' ' + BoolToStr(O.EnableDraw, True) + ' ' + IntToStr(O.Index) + ' ' + IntToStr(O.UnionIndex); O.MiscFlag1 := False; V := V + ' ' + BoolToStr(O.MiscFlag1, True);", "False True True False 7 -2 False"},
            {"memory16", FIRST_TRACK "V := O.InSelectionMemory[16];", "!EScriptStatusError Call failed with status 0x8000FFFF: The PCB editor keeps selection memories 0 to 15, not 16"},
            {"detail", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetPcbComponentByRefDes('R27'); L := O.Getstate_PadByName('1'); V := L.ObjectIDString + ' ' + O.ObjectIDString + ' ' + BoolToStr(L.IsFreePrimitive, True) + ' ' + BoolToStr(O.IsFreePrimitive, True) + ' ' + BoolToStr(Pos('hole', L.Detail) > 0, True);", "Pad Component False True True"},
            {"v7copy", FIRST_TRACK "L := O.V7_Layer; F := O.V7_Layer; L.ID := 0; V := BoolToStr(L <> F, True) + ' ' + BoolToStr(F.ID <> 0, True) + ' ' + BoolToStr(O.V7_Layer.ID = F.ID, True);", "True True True"},
            {"layerused", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); V := BoolToStr(M.GetState_LayerIsUsed(nil), True) + '[' + M.GetState_InternalPlaneNetName(nil) + ']';", "False[]"},
            {"stack", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); S := M.LayerStack; V := BoolToStr(S.LayerObject_V7(nil) = nil, True) + ' ' + IntToStr(S.LayersInStackCount) + ' ' + IntToStr(S.SignalLayerCount) + ' '; L := S.FirstLayer; while L <> nil do begin V := V + L.Name + ';'; L := S.NextLayer(L); end; V := V + ' ' + S.PreviousLayer(S.LastLayer).Name + ' ' + BoolToStr(S.PreviousLayer(S.FirstLayer) = nil, True) + ' ' + S.LayerObject_V7(S.LastLayer.V7_LayerID).Name;", "True 4 4 F.Cu;In1.Cu;In2.Cu;B.Cu; In2.Cu True B.Cu"},
            {"notrecord", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); V := M.GetState_LayerIsUsed(M);", "!Exception Interface not supported"},
            // The board's stackup as its setup lists it: F.Cu 0.105 mm over 0.14 mm of FR4
            // prepreg (epsilon 4.5), In1.Cu 0.035 mm, solder masks of 0.01 mm; nothing below
            // the bottom copper.
            {"stackup", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); S := M.LayerStack; L := S.FirstLayer; O := L.Dielectric; V := IntToStr(L.CopperThickness) + ' ' + IntToStr(S.NextLayer(L).CopperThickness) + ' ' + O.DielectricMaterial + ' ' + IntToStr(O.DielectricHeight) + ' ' + FloatToStr(O.DielectricConstant) + ' ' + IntToStr(O.DielectricType) + ' ' + BoolToStr(S.LastLayer.Dielectric = nil, True) + ' ' + IntToStr(S.DielectricTop.DielectricHeight) + ' ' + IntToStr(S.DielectricBottom.DielectricType) + ' ' + IntToStr(L.PreviousLayer) + ' ' + BoolToStr(L.NextLayer = S.NextLayer(L).LayerID, True) + ' ' + BoolToStr(L.UsedByPrims, True);", "41339 13780 FR4 55118 4.5 2 True 3937 3 0 True True"},
            {"stackfree", "S := PCBServer.GetPCBBoardByPath('%BOARD%').LayerStack; V := S.FirstAvailableSignalLayer.Name + ' ' + IntToStr(S.FirstAvailableSignalLayer.LayerID) + ' ' + BoolToStr(S.LastInternalPlane = nil, True) + ' ' + BoolToStr(S.FirstAvailableInternalPlane = nil, True) + ' ' + BoolToStr(S.ShowDielectricTop or S.ShowDielectricBottom, True);", "Mid Layer 3 4 True True False"},
            {"stackstyle", "V := PCBServer.GetPCBBoardByPath('%BOARD%').LayerStack.GetState_LayerStackStyle;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad board's stackup lists its layers one by one"},
            {"stackupset", "PCBServer.GetPCBBoardByPath('%BOARD%').LayerStack.FirstLayer.CopperThickness := 5;", "!EScriptStatusError Call failed with status 0x8000FFFF: The board's stackup is KiCad's"},
            // The page (A4 across), the through drill pair, no mechanical pairs or layer sets,
            // and no one net of the two plane layers (both are split: GND, /BAT+ on In1.Cu,
            // +3V3, GND and more on In2.Cu).
            {"boardparts", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.PCBSheet; V := IntToStr(O.SheetWidth) + ' ' + IntToStr(O.SheetHeight) + ' ' + IntToStr(M.DrillLayerPairsCount) + ' ' + M.LayerPair[0].GetState_Description + ' ' + BoolToStr(M.LayerPair[0].IsSimilarTo(M.GetState_LayerPairByPair(eTopLayer, eBottomLayer)), True) + ' ' + IntToStr(M.MechanicalPairs.Count) + ' ' + IntToStr(M.BoardLayerSetManager.AllSetsCount) + ' [' + M.InternalPlane1NetName + '] [' + M.InternalPlane2NetName + '] [' + M.InternalPlane3NetName + ']';", "116929134 82677165 1 F.Cu - B.Cu True 0 0 [] [] []"},
            // What the file's items say of pads (R27's pad 1 is SMD, the first pad with a hole
            // H2's plated 3.2 mm one), zones (the first with a net: /Power Supply/SW on F.Cu, 13.2 by 3.9 mm,
            // priority 2, 0.254 mm minimum width), footprints, nets, texts and vias (tented:
            // the plot settings keep vias off the mask), and the outline's box.
            {"padkind", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetPcbComponentByRefDes('R27').Getstate_PadByName('1'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(ePadObject)); L := I.FirstPCBObject; while L.HoleSize = 0 do L := I.NextPCBObject; M.BoardIterator_Destroy(I); V := O.GetState_PinDescriptorString + ' ' + BoolToStr(O.Plated, True) + ' ' + BoolToStr(O.IsSurfaceMount, True) + ' ' + L.GetState_PinDescriptorString + ' ' + BoolToStr(L.Plated, True) + ' ' + BoolToStr(L.IsSurfaceMount, True) + ' ' + IntToStr(L.HoleType) + ' ' + IntToStr(L.HoleWidth);", "R27-1 False True H2-1 True False 0 1259843"},
            {"zone", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(ePolyObject)); I.AddFilter_LayerSet(AllLayers); O := I.FirstPCBObject; while O.Net = nil do O := I.NextPCBObject; M.BoardIterator_Destroy(I); V := O.Net.Name + ' ' + IntToStr(O.PointCount) + ' ' + IntToStr(O.Segments[0].vx) + ' ' + IntToStr(O.Segments[2].vy - O.Segments[0].vy) + ' ' + FloatToStr(Round(O.AreaSize / 1E8)) + ' ' + IntToStr(O.PolygonType) + ' ' + IntToStr(O.PolyHatchStyle) + ' ' + IntToStr(O.MinTrack) + ' ' + IntToStr(O.PourIndex) + ' ' + BoolToStr(O.AcceptsLayer(eTopLayer), True) + BoolToStr(O.AcceptsLayer(eBottomLayer), True);", "/Power Supply/SW 4 58622047 -1535433 79794 0 5 100000 2 TrueFalse"},
            {"zonepoint", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(ePolyObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); V := O.Segments[O.PointCount];", "!EScriptStatusError Call failed with status 0x8000FFFF: The polygon has points 0 to"},
            {"group", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetPcbComponentByRefDes('R27'); F := O.Getstate_PadByName('1').Net; V := IntToStr(O.ComponentKind) + ' ' + IntToStr(O.GetPrimitiveCount(MkSet(ePadObject))) + ' ' + BoolToStr(O.LayerUsed(eTopLayer), True) + BoolToStr(O.LayerUsed(eBottomLayer), True) + ' ' + F.Name + ' ' + IntToStr(F.GetPrimitiveCount(MkSet(ePadObject))) + ' ' + BoolToStr(F.InDifferentialPair, True) + ' ' + O.Name.FontName + ' ' + IntToStr(O.Name.Width) + ' ' + BoolToStr(O.Name.X2Location > O.Name.X1Location, True);", "0 2 TrueFalse Net-(J3-Pad4) 2 False KiCad Font 59055 True"},
            {"symbolref", "V := PCBServer.GetPCBBoardByPath('%BOARD%').GetPcbComponentByRefDes('R27').SourceLibReference;", "!EScriptStatusError Call failed with status 0x8000FFFF: R27: a KiCad board keeps no symbol library or name of its footprints"},
            {"model3d", "O := PCBServer.GetPCBBoardByPath('%BOARD%').GetPcbComponentByRefDes('R27'); V := O.DefaultPCB3DModel + ' ' + BoolToStr(O.IsBGA, True);", "${KISYS3DMOD}/Resistor_SMD.3dshapes/R_0603_1608Metric.step False"},
            {"tented", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eViaObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); V := BoolToStr(O.IsTenting, True) + ' ' + BoolToStr(M.GetPcbComponentByRefDes('R27').IsTenting, True) + ' ' + BoolToStr(M.BoardOutline.PrimitiveInsidePoly(O), True) + ' ' + IntToStr(M.BoardOutline.PointCount);", "True False True 4"},
            // A rule answers as an object too: its kind's view id, no layer or group, and
            // the marks a script sets while it holds the rule.
            {"ruleobject", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eRuleObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); V := O.ObjectIDString + ' ' + IntToStr(O.RuleKind) + ' ' + BoolToStr(O.ViewableObjectID = eViewableObject_Rule_Clearance + O.RuleKind, True) + ' ' + IntToStr(O.Layer) + ' ' + BoolToStr(O.InNet or O.InComponent or O.IsElectricalPrim or O.MiscFlag1, True) + ' ' + BoolToStr(O.EnableDraw, True) + ' ' + BoolToStr(O.Net = nil, True); O.MiscFlag1 := True; O.EnableDraw := False; O.InSelectionMemory[15] := True; O.Index := 3; V := V + ' ' + BoolToStr(O.MiscFlag1 and not O.MiscFlag2 and O.InSelectionMemory[15], True) + ' ' + BoolToStr(O.EnableDraw, True) + ' ' + IntToStr(O.Index);", "Rule 0 True 0 False True True True False 3"},
            // A list of texts the server makes and the font routine fills; what a KiCad
            // board lacks (TrueType fonts, barcode texts, contour makers) says so.
            {"widestrings", "L := PCBServer.CreatePCBWideStringList; L.Sorted := True; L.Duplicates := dupIgnore; F := LoadFontNamesW(L); V := BoolToStr(L.Sorted, True) + ' ' + IntToStr(L.Duplicates) + ' ' + BoolToStr(F = L.Count, True); L.Clear; V := V + ' ' + IntToStr(L.Count);", "True 0 True 0"},
            {"widestringsout", "V := PCBServer.CreatePCBWideStringList.Strings[0];", "!EScriptStatusError Call failed with status 0x8000FFFF: List index out of bounds (0)"},
            {"crossselect", "PCBServer.CanFastCrossSelect_Emit := False; V := BoolToStr(PCBServer.CanFastCrossSelect_Emit, True) + ' ' + BoolToStr(PCBServer.CanFastCrossSelect_Receive, True) + ' ' + BoolToStr(PCBServer.GetCurrentPCBLibrary = nil, True); PCBServer.CanFastCrossSelect_Emit := True;", "False True True"},
            {"ttfonts", "V := PCBServer.TTFontsCache;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad 6 board draws its texts in KiCad's stroke font"},
            {"barcode", "V := PCBServer.GetPCBBoardByPath('%BOARD%').GetPcbComponentByRefDes('R27').Name.BarCodeKind;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad 6 board text is drawn in KiCad's stroke font: it has no barcode"},
            // The board's layer sets: its four copper layers (F.Cu, In1.Cu, In2.Cu, B.Cu: no
            // third mid layer), its user layers, every layer it declares; its layers' colours
            // are the view's.
            {"boardlayers", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); L := TV7_Layer; L.ID := eTopLayer; F := TV7_Layer; F.ID := eTopOverlay; O := TV7_Layer; O.ID := eMidLayer2; I := TV7_Layer; I.ID := eMidLayer3; V := BoolToStr(M.ElectricalLayers.Contains(L), True) + BoolToStr(M.ElectricalLayers.Contains(O), True) + BoolToStr(M.ElectricalLayers.Contains(I), True) + BoolToStr(M.ElectricalLayers.Contains(F), True) + ' ' + BoolToStr(M.VisibleLayers.Contains(F), True) + BoolToStr(M.VisibleLayers.Contains(L), True) + BoolToStr(M.MechanicalLayers.Contains(L), True) + ' ' + BoolToStr(M.LayerColor[eTopLayer] = PCBServer.SystemOptions.LayerColors[eTopLayer], True) + ' ' + IntToStr(M.ContextMenuObjectCount(eTrackObject));", "TrueTrueFalseFalse TrueTrueFalse True 0"},
            {"outlinepour", "V := PCBServer.GetPCBBoardByPath('%BOARD%').BoardOutline.MinTrack;", "!EScriptStatusError Call failed with status 0x8000FFFF: The board outline is the board's edge"},
            // A GND via joins the GND zones of In1.Cu and In2.Cu solid (KiCad's vias), on no
            // other layer; R27's pad is on no zone of its net.
            {"planejoin", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eViaObject)); O := I.FirstPCBObject; while O.Net.Name <> 'GND' do O := I.NextPCBObject; M.BoardIterator_Destroy(I); L := M.GetPcbComponentByRefDes('R27').Getstate_PadByName('1'); V := BoolToStr(O.IsConnectedToPlane(eMidLayer1), True) + ' ' + IntToStr(O.PlaneConnectionStyleForLayer(eMidLayer1)) + ' ' + BoolToStr(O.IsConnectedToPlane(eMidLayer2), True) + ' ' + IntToStr(O.PlaneConnectionStyleForLayer(eMidLayer5)) + ' ' + BoolToStr(L.IsConnectedToPlane(eTopLayer), True) + ' ' + IntToStr(L.PlaneConnectionStyleForLayer(eTopLayer));", "True 2 True 0 False 0"},
            {"relief", "V := PCBServer.GetPCBBoardByPath('%BOARD%').GetPcbComponentByRefDes('R27').Getstate_PadByName('1').ReliefAirGap;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad board sets plane connections on each zone"},
            {"flip", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); L := TV7_Layer; L.ID := 33; V := BoolToStr(M.MechanicalPairs.FlipLayerV7(L), True) + ' ' + IntToStr(L.ID);", "False 33"},
            // What the KiCad board gives of nets, pads, vias, the outline, rules and classes, or
            // why not: KiCad's router pairs nets by name, a pad's and a via's layers, cache and
            // corners, the outline from Edge.Cuts, a rule's plane connection held by its kind.
            {"routerpair", PCB_NET("/ESP32-C3 MCU/USB_D+") "V := O.DifferentialPair;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad 6 board holds no differential pairs: KiCad's router pairs /ESP32-C3 MCU/USB_D+ with /ESP32-C3 MCU/USB_D- by their names"},
            {"nopair", PCB_NET("GND") "V := O.DifferentialPair;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad 6 board holds no differential pairs, and KiCad's router pairs GND with no net"},
            // The server's ObjectSupports by the object or its address, the GUID or the name.
            {"objectsupports", FIRST_COPPER_TRACK "V := BoolToStr(PCBServer.ObjectSupports(O, 'IPCB_Track') <> nil, True) + ' ' + BoolToStr(PCBServer.ObjectSupports(O.I_ObjectAddress, '{0C481AF6-283D-4D1C-B559-82C49DAA5EA3}') <> nil, True) + ' ' + BoolToStr(PCBServer.ObjectSupports(O, 'IPCB_Via') = nil, True) + ' ' + BoolToStr(PCBServer.ObjectSupports(nil, 'IPCB_Track') = nil, True);", "True True True True"},
            {"objectsupportsname", FIRST_COPPER_TRACK "V := PCBServer.ObjectSupports(O, 'NoSuch');", "!Exception ObjectSupports: \"NoSuch\" is neither an interface's GUID nor its name"},
            {"logicalnet", PCB_NET("GND") "V := O.GetLogicalNet.Name + ' ' + BoolToStr(O.InDifferentialPair, True);", "GND False"},
            {"subnets", PCB_NET("GND") "O.GetSubnets;", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad board keeps no subnets of GND: Board.AnalyzeNet"},
            // R27's pad is a rounded rectangle of 0.8 by 0.9 mm on F.Cu alone, its corners a
            // fifth of its narrower side; H2's first pad is on B.Cu, its plated hole's through all four.
            {"padlayers", PCB_LAYERS "O := M.GetPcbComponentByRefDes('R27').Getstate_PadByName('1'); V := IntToStr(O.GetState_XSizeOnLayer(L)) + ' ' + IntToStr(O.GetState_XSizeOnLayer(F)) + ' ' + IntToStr(O.GetState_ShapeOnLayer(L)) + ' ' + IntToStr(O.GetState_CRPercentageOnLayer(L)) + ' ' + IntToStr(O.GetState_CornerRadiusOnLayer(L)) + ' ' + IntToStr(O.GetState_CRPercentageOnLayer(F)) + ' ' + IntToStr(O.TopYSize) + ' |'; " PCB_DEFINED, "314961 0 9 40 62992 0 354331 | F.Cu"},
            {"holepad", PCB_LAYERS "L := M.GetPcbComponentByRefDes('H2'); O := L.GetPrimitiveAt(0, ePadObject); " PCB_DEFINED " V := V + ' |'; O := L.GetPrimitiveAt(2, ePadObject); " PCB_DEFINED, " B.Cu | F.Cu In1.Cu In2.Cu B.Cu"},
            // A GND via: its cache's planes are the zones it joins (F.Cu's and In1.Cu's GND
            // pours), its mask margin the setup's; KiCad sets the plane connection on the zones.
            {"viacache", PCB_GND_VIA "F := O.Cache; V := BoolToStr(F.Planes.Contains(L), True) + ' ' + BoolToStr(F.Planes.Contains(M.LayerStack.NextLayer(M.LayerStack.FirstLayer).V7_LayerID), True) + ' ' + IntToStr(F.PlanesValid) + IntToStr(F.SolderMaskExpansionValid) + IntToStr(F.PlaneConnectionStyleValid) + ' ' + BoolToStr(F.SolderMaskExpansion = O.SolderMaskExpansion, True) + ' ' + IntToStr(O.Mode) + ' ' + BoolToStr(O.IntersectLayer(L), True) + ' ' + BoolToStr(O.GetState_SizeOnLayer(L) = O.Size, True) + ' |'; " PCB_DEFINED, "True True 110 True 0 True True | F.Cu In1.Cu In2.Cu B.Cu"},
            {"viacacheset", PCB_GND_VIA "O.Cache := O.Cache;", "!EScriptStatusError Call failed with status 0x8000FFFF: Via (GND): a KiCad board keeps no plane and mask cache to set"},
            {"outlinemade", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.CreateBoardOutline; V := IntToStr(O.PointCount) + ' ' + BoolToStr(O.BoundingRectangle.Left = M.BoardOutline.BoundingRectangle.Left, True) + ' ' + BoolToStr(O.PointInPolygon(O.BoundingRectangle.Left + 10, O.BoundingRectangle.Bottom + 10), True) + BoolToStr(O.PointInPolygon(O.BoundingRectangle.Left - 10, O.BoundingRectangle.Bottom), True) + ' ' + M.LayerName(M.LayerStack.FirstLayer.V7_LayerID);", "4 True TrueFalse F.Cu"},
            {"outlinelayer", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); M.RebuildBoardOutline(M.LayerStack.FirstLayer.V7_LayerID);", "!EScriptStatusError Call failed with status 0x8000FFFF: A KiCad board's outline is its Edge.Cuts drawing, not one of layer F.Cu"},
            // In1.Cu is split (no one net); B.Cu is the second of the set's layers and F.Cu none
            // of a set of B.Cu alone.
            {"planenet", PCB_LAYERS "V := '[' + M.InternalPlaneNetName[M.LayerStack.NextLayer(M.LayerStack.FirstLayer).V7_LayerID] + '] ' + IntToStr(M.LayerPositionInSet(MkSet(eTopLayer, eBottomLayer), M.LayerStack.LastLayer)) + IntToStr(M.LayerPositionInSet(MkSet(eBottomLayer), M.LayerStack.FirstLayer));", "[] 20"},
            {"noplane", PCB_LAYERS "V := M.InternalPlaneNetName[L];", "!EScriptStatusError Call failed with status 0x8000FFFF: Layer F.Cu is no plane of the board"},
            // A track of the file moves and turns a quarter about its start, and flips to the
            // bottom; a placed footprint's pad stays as the file has it.
            {"trackturn", FIRST_COPPER_TRACK "F := O.x2 - O.x1; L := O.y2 - O.y1; I := O.x1; O.MoveByXY(1000, 0); O.RotateBy(90); V := IntToStr(O.x1 - I) + ' ' + BoolToStr((Abs(O.x2 - O.x1 + L) <= 1) and (Abs(O.y2 - O.y1 - F) <= 1), True) + ' ' + IntToStr(O.Layer); O.FlipXY(O.x1, eHMirror); V := V + ' ' + IntToStr(O.Layer) + ' ' + BoolToStr(Abs(O.x2 - O.x1 - L) <= 1, True);", "1000 True 1 32 True"},
            {"padstays", "PCBServer.GetPCBBoardByPath('%BOARD%').GetPcbComponentByRefDes('R27').Getstate_PadByName('1').MoveByXY(10, 0);", "!EScriptStatusError Call failed with status 0x8000FFFF: Pad R27-1(F.Cu) stands in the board's file: a script changes only"},
            // A rule's plane connection: the kind that holds one answers it (a power plane
            // connect rule, a polygon connect rule), the others say where KiCad keeps it.
            {"ruleplane", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eRuleObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); V := O.PowerPlaneConnectStyle;", "!EScriptStatusError Call failed with status 0x8000FFFF: Clearance_Default gives no plane connection style: KiCad sets how pads join a zone on each zone"},
            {"ruleheld", "O := PCBServer.PCBRuleFactory(eRule_PowerPlaneConnectStyle); O.PlaneConnectStyle := eDirectConnectToPlane; O.ReliefConductorWidth := 250; O.ReliefAirGap := 100; O.ReliefExpansion := 30; V := IntToStr(O.PowerPlaneConnectStyle) + ' ' + IntToStr(O.GetState_ReliefConductorWidth) + ' ' + IntToStr(O.ReliefAirGap) + ' ' + IntToStr(O.PowerPlaneReliefExpansion) + ' ' + BoolToStr(O.IsSaveable(0), True); O := PCBServer.PCBRuleFactory(eRule_PolygonConnectStyle); O.ConnectStyle := eReliefConnectToPlane; O.ReliefEntries := 2; V := V + ' ' + IntToStr(O.PowerPlaneConnectStyle) + IntToStr(O.ReliefEntries);", "1 250 100 30 False 02"},
            {"rulegap", "V := PCBServer.PCBRuleFactory(eRule_PolygonConnectStyle).PowerPlaneClearance;", "!EScriptStatusError Call failed with status 0x8000FFFF: Unnamed rule gives no plane clearance"},
            {"netclass", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eClassObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); V := O.Name + ' ' + O.MemberName[0] + ' ' + BoolToStr(O.IsMember(O.MemberName[0]), True) + BoolToStr(O.IsMember('GND'), True) + ' ' + BoolToStr(O.SuperClass, True);", "HV /BAT+ TrueFalse False"},
            {"netclassset", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eClassObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); O.Name := 'Other';", "!EScriptStatusError Call failed with status 0x8000FFFF: The class HV is KiCad's net class: change it in KiCad's Board Setup"},
            // R27's members through its group iterator: its two pads of the kind asked, more of
            // every kind, none of its pads on B.Cu.
            {"groupfilter", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.GetPcbComponentByRefDes('R27').GroupIterator_Create; I.AddFilter_ObjectSet(MkSet(ePadObject)); F := 0; L := I.FirstPCBObject; while L <> nil do begin F := F + 1; L := I.NextPCBObject; end; I.SetState_FilterAll; S := 0; L := I.FirstPCBObject; while L <> nil do begin S := S + 1; L := I.NextPCBObject; end; I.AddFilter_ObjectSet(MkSet(ePadObject)); I.AddFilter_LayerSet(MkSet(eBottomLayer)); V := IntToStr(F) + ' ' + BoolToStr(S > F, True) + ' ' + BoolToStr(I.FirstPCBObject = nil, True);", "2 True True"},
            // R27's second pad by its kind's index, none past the last; a pad disabled by a
            // script and enabled again with the whole board.
            {"grouped", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetPcbComponentByRefDes('R27'); V := O.GetPrimitiveAt(1, ePadObject).Name + ' ' + BoolToStr(O.GetPrimitiveAt(2, ePadObject) = nil, True); L := O.GetPrimitiveAt(0, ePadObject); L.Enabled := False; V := V + ' ' + BoolToStr(L.Enabled, True) + BoolToStr(L.Enabled_Direct, True); M.EnableAllPrimitives(True); V := V + BoolToStr(L.Enabled, True);", "2 True FalseFalseTrue"},

            {"vfs", "VFS_FindClose(nil); VFS_CreateFile('%DIR%/made.txt'); V := BoolToStr(FileExists('%DIR%/made.txt'), True);", "False"},
            {"free3", "V := CreateNewFreeDocumentFromDocumentKind('TEXT', False, 3);", "!Exception CreateNewFreeDocumentFromDocumentKind takes 1 to 2 arguments, 3 given"},
            {"refdes", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); V := M.GetPcbComponentByRefDes('R27').Name.Text;", "R27"},
            {"vertex", "S := SchServer.GetSchDocumentByPath('%SHEET%'); I := S.SchIterator_Create; I.AddFilter_ObjectSet(MkSet(ePolyline)); O := I.FirstSchObject; S.SchIterator_Destroy(I); L := O.Vertex[1]; F := L.X; L.X := F + 100; V := BoolToStr(O.Vertex[1].X = F, True) + ' ' + BoolToStr(O.Vertex[1] <> O.Vertex[1], True) + ' ' + IntToStr(O.VerticesCount); O.Vertex[1] := nil; V := V + ' ' + BoolToStr(O.Vertex[1].X = F, True);", "True True 2 True"},
            {"padwidth", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(ePadObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); V := BoolToStr(O.x = O.GetState_XLocation, True) + ' ' + BoolToStr(O.Width[eTopLayer] = O.WidthOnLayer[eTopLayer], True) + ' ' + BoolToStr(O.WidthOnLayer[eTopLayer] = Min(O.TopXSize, O.TopYSize), True) + ' ' + IntToStr(O.WidthOnLayer[eMechanical1]);", "True True True 0"},
            {"padwidthset", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(ePadObject)); O := I.FirstPCBObject; M.BoardIterator_Destroy(I); O.Width[eTopLayer] := 5;", "!Property does not exist or is readonly"},
            {"counter", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.PrimitiveCounter; I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eViaObject)); F := 0; L := I.FirstPCBObject; while L <> nil do begin F := F + 1; L := I.NextPCBObject; end; M.BoardIterator_Destroy(I); V := BoolToStr(O.GetObjectCount(eViaObject) = F, True) + ' ' + BoolToStr(O.GetCount(MkSet(eViaObject, ePadObject)) = F + O.GetObjectCount(ePadObject), True) + ' ' + BoolToStr(O.HoleCount[eRoundHole] >= F, True) + ' ' + BoolToStr(F > 0, True);", "True True True True"},
            {"slots", "V := PCBServer.GetPCBBoardByPath('%BOARD%').PrimitiveCounter.HoleCount[eSlotHole];", "!EScriptStatusError Call failed with status 0x8000FFFF: The KiCad board's drills are counted as round holes"},
            {"geompoly", "O := PCBServer.PCBGeometricPolygonFactory; L := PCBServer.PCBContourFactory; L.AddPoint(0, 0); L.AddPoint(100, 0); L.AddPoint(100, 100); L.AddPoint(0, 100); O.AddContour(L); L.Count := 0; L.AddPoint(10, 10); L.AddPoint(20, 10); L.AddPoint(20, 20); L.AddPoint(10, 20); O.AddContourIsHole(L, True); V := IntToStr(O.Count) + ' ' + FloatToStr(O.Area) + ' ' + BoolToStr(O.IsHole[1], True) + ' ' + IntToStr(O.Contour[0].Count);", "2 9900 True 4"},
            {"geomcount", "O := PCBServer.PCBGeometricPolygonFactory; O.Count := 3;", "!Property does not exist or is readonly"},
            {"geomarea", "O := PCBServer.PCBGeometricPolygonFactory; L := O.AddEmptyContour; L.AddPoint(0, 0); L.AddPoint(100, 0); L.AddPoint(0, 100); V := FloatToStr(O.Area) + ' ' + IntToStr(O.Replicate.Contour[0].Count);", "5000 3"},
            {"contour", "O := PCBServer.PCBContourFactory; O.AddPoint(10, 20); O.AddPoint(30, 40); O.Translate(1, 2); O.x[1] := 5; V := IntToStr(O.Count) + ' ' + IntToStr(O.x[0]) + ' ' + IntToStr(O.y[0]) + ' ' + IntToStr(O.x[1]); O.Count := 1; V := V + ' ' + IntToStr(O.Count) + ' ' + IntToStr(O.Replicate.y[0]);", "2 11 22 5 1 22"},
            {"contourout", "O := PCBServer.PCBContourFactory; O.AddPoint(10, 20); V := O.x[3];", "!EScriptStatusError Call failed with status 0x8000FFFF: Contour point 3 is outside 0 to 0"},
            {"boardnames", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetPcbComponentByRefDes('R27'); L := O.Getstate_PadByName('1'); V := IntToStr(M.SelectecObjectCount) + ' ' + L.Name + ' ' + BoolToStr(L.Net.PadByName['R27-1'] <> nil, True) + ' ' + BoolToStr(L.Net.PadByName['r27-1'].x = L.x, True) + ' ' + BoolToStr(L.Net.PadByPinDescription['R27-1'] <> nil, True) + ' ' + BoolToStr(L.Net.PadByName['R27-9'] = nil, True);", "0 1 True True True True"},
            {"render", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetState_MainGraphicalView; V := 'view';", "!EScriptStatusError Call failed with status 0x8000FFFF: bms-c1.kicad_pcb: the PCB editor shows a KiCad board in its 2D view only"},
            {"padname", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := M.GetPcbComponentByRefDes('R27'); O.Name := nil;", "!Property does not exist or is readonly"},
            {"sliver", "O := PCBServer.PCBRuleFactory(eRule_MinimumSolderMaskSliver); O.MinSolderMaskSliver := 7; F := PCBServer.PCBRuleFactory(eRule_HoleToHoleClearance); F.Gap := 8; V := IntToStr(O.MinSolderMaskSliver) + ' ' + IntToStr(O.GetState_MinSolderMaskSliver) + ' ' + IntToStr(F.Gap) + ' ' + BoolToStr(F.AllowStackedMicroVias, True);", "7 7 8 False"},
            {"ruleid", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); O := PCBServer.PCBRuleFactory(eRule_Clearance); V := BoolToStr(O.UniqueId <> '', True); O.UniqueId := 'x';", "!Property does not exist or is readonly"},
        },
        sheet, board, design, kept);
    // VBScript shows a failed call as "Call failed with status ..." without the class name that
    // DelphiScript puts before it. "routerpair" first reads the net's logical net, which must
    // succeed, and only then asks for the pair, so the error comes from the last statement.
    // "firstlayer" compares two results of GetFirstLayer with Is and expects False: each call
    // makes its own record. "corners" reads 40 for R27's pad, the share also expected by
    // "padlayers".
    const std::vector<TEdge> vbs = WithPaths(
        {
            {"builder", "Set O = TCorvaneExportedInterruptsBuilder.Create(\"\")\nO.InterruptExportType(5) = 2\nV = O.GetMask_Control", "32"},
            {"firstlayer", "Set L = LayerSet.EmptySet\nV = L.Contains(Nothing) & \" \" & (L.GetFirstLayer Is L.GetFirstLayer)", "False False"},
            {"marks", "Set M = PCBServer.GetPCBBoardByPath(\"%BOARD%\")\nSet I = M.BoardIterator_Create\nI.AddFilter_ObjectSet MkSet(eViaObject)\nSet O = I.FirstPCBObject\nM.BoardIterator_Destroy I\nO.MiscFlag2 = True\nV = O.ObjectIDString & \" \" & O.MiscFlag2 & \" \" & O.MiscFlag3", "Via True False"},
            // A net's router pair and a via's plane cache, as VBScript reaches them.
            {"routerpair", "Set M = PCBServer.GetPCBBoardByPath(\"%BOARD%\")\nSet O = M.GetPcbComponentByRefDes(\"R27\").GetPrimitiveAt(0, ePadObject).Net\nV = O.GetLogicalNet.Name\nV = O.DifferentialPair", "!Call failed with status 0x8000FFFF: A KiCad 6 board holds no differential pairs, and KiCad's router pairs Net-(J3-Pad4) with no net"},
            {"corners", "Set M = PCBServer.GetPCBBoardByPath(\"%BOARD%\")\nSet O = M.GetPcbComponentByRefDes(\"R27\").GetPrimitiveAt(0, ePadObject)\nV = O.GetState_CRPercentageOnLayer(M.LayerStack.FirstLayer.V7_LayerID) & \" \" & O.Cache.PlanesValid", "40 1"},
        },
        sheet, board, design, kept);
    // Setting Genus to 5 puts 5 into the third byte of the layer's ID, which "genus" takes out
    // again with a shift by 16 and a mask of 255. "ruleheld" sets its values through properties
    // and reads them through the GetState methods, to show that both reach the same stored rule.
    // FirstLayer and LastLayer are methods here and need their brackets before a member of the
    // result can be read.
    const std::vector<TEdge> js = WithPaths(
        {
            {"genus", "O = TV7_Layer(); O.Genus = 5; V = (O.ID >> 16) & 255;", "5"},
            {"marks", "M = PCBServer().GetPCBBoardByPath('%BOARD%'); O = M.GetPcbComponentByRefDes('R27'); O.Used = true; V = O.ObjectIDString + ' ' + O.Used + ' ' + O.InBoard;", "Component true true"},
            {"stack", "M = PCBServer().GetPCBBoardByPath('%BOARD%'); V = M.LayerStack.FirstLayer().Name + ' ' + M.LayerStack.NextLayer(M.LayerStack.FirstLayer()).Name;", "F.Cu In1.Cu"},
            // A power plane rule's plane connection through the object's getters, as held.
            {"ruleheld", "O = PCBServer().PCBRuleFactory(eRule_PowerPlaneConnectStyle); O.ReliefEntries = 4; O.PlaneConnectStyle = eNoConnect; V = O.GetState_ReliefEntries() + ' ' + O.GetState_PowerPlaneConnectStyle();", "4 2"},
            {"outline", "M = PCBServer().GetPCBBoardByPath('%BOARD%'); O = M.CreateBoardOutline(); V = O.PointCount + ' ' + M.LayerName(M.LayerStack.LastLayer().V7_LayerID());", "4 B.Cu"},
        },
        sheet, board, design, kept);
#undef FIRST_TRACK
#undef FIRST_COPPER_TRACK
#undef PCB_NET
#undef PCB_LAYERS
#undef PCB_DEFINED
#undef PCB_GND_VIA
    // All three lists work on the one sheet and board, so marks and changes of a case can be met
    // by another one. "grouped" therefore enables the whole board again after it has disabled a
    // pad.
    ExpectEdges({sheet, board}, pas, vbs, js);
}

// The parent of the record and layer set scenario, which needs the design for its board and, for a
// few cases, its sheet.
TEST(HostBindingEdgesRun, TheDesignUnitsRecordsAndLayerSetsAtTheirEdges) {
    // The reason is printed with the skip, so that a run without the corpus is not taken for one
    // in which the board's cases passed.
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_TheDesignUnitsRecordsAndLayerSetsAtTheirEdges"), QString());
}

// The nets of a board's split planes (zones on the copper layers the file types "power")
// filled into a script's own list in each language: after what it holds, sorted when the
// list is; a board with no plane layer adds none; nil is nothing to fill, another object is
// refused.
TEST(HostBindingEdgesChild, DISABLED_ABoardsSplitPlaneNetsFillTheScriptsList) {
    // The board with split planes. Only its copper layers of the type "power" count, and the
    // expected texts list seven nets from the zones on them.
    const QString planes = CopyOfCorpusDesign(QStringLiteral("bms-c1"));
    // One check serves both designs: CopyOfCorpusDesign returns an empty path only when there is
    // no corpus folder at all, and then the second design would be missing as well.
    if (planes.isEmpty()) GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    const QString board = planes + QStringLiteral("/bms-c1.kicad_pcb");
    // The board of no plane layer, in %DIR%.
    const QString flatDesign = CopyOfCorpusDesign(QStringLiteral("lwdo-sdr"));
    // A board whose expected count is 0. It tells a board without planes apart from a failed call,
    // since the script's list must come back empty and without an error.
    const QString flat = flatDesign + QStringLiteral("/lwdo-sdr.kicad_pcb");
    // Keeps the texts of the three lists below until ExpectEdges has run them.
    std::vector<QByteArray> kept;
    // Enough for six DelphiScript, two VBScript and one JScript case at two texts each, which
    // makes 18.
    kept.reserve(32);
// The text of a string list ends each line, the last one included, with carriage return and line
// feed. Replacing these pairs by commas gives one readable line, and it is why the expected texts
// end in a comma.
#define LINES "StringReplace(L.Text, #13#10, ',', [rfReplaceAll])"
    // "appended" shows that the list is not cleared: "kept" stays in front, and the seven nets
    // follow in the order the board gives them. In "sorted" the list already holds GND and the
    // result has it once, because a sorted TStringList ignores duplicates by default: one entry
    // and seven nets give seven lines. "+" sorts before "/" and "/" before letters, so +3V3 comes
    // first and GND last. "notlist" and "number" pass something other than a list and must be
    // refused.
    const std::vector<TEdge> pas = WithPaths(
        {
            {"appended",
             "M := PCBServer.GetPCBBoardByPath('%BOARD%'); L := TStringList.Create; L.Add('kept'); "
             "M.GetState_SplitPlaneNets(L); V := " LINES ";",
             "kept,+3V3,GND,/BAT+,/PACK+,/BAT-,/PACK-,/CHG+,"},
            {"sorted",
             "M := PCBServer.GetPCBBoardByPath('%BOARD%'); L := TStringList.Create; L.Sorted := True; "
             "L.Add('GND'); M.GetState_SplitPlaneNets(L); V := " LINES ";",
             "+3V3,/BAT+,/BAT-,/CHG+,/PACK+,/PACK-,GND,"},
            {"flat",
             "M := PCBServer.GetPCBBoardByPath('%DIR%/lwdo-sdr.kicad_pcb'); L := TStringList.Create; "
             "M.GetState_SplitPlaneNets(L); V := IntToStr(L.Count);",
             "0"},
            {"nil",
             "M := PCBServer.GetPCBBoardByPath('%BOARD%'); M.GetState_SplitPlaneNets(nil); V := 'nothing';",
             "nothing"},
            {"notlist", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); M.GetState_SplitPlaneNets(M);",
             "!Exception A string list expected"},
            {"number", "M := PCBServer.GetPCBBoardByPath('%BOARD%'); M.GetState_SplitPlaneNets(5);",
             "!Exception A string list expected, Integer given"},
        },
        QString(), board, flatDesign, kept);
#undef LINES
    // Reads the list by index where the DelphiScript case joins it: with nothing put in beforehand
    // there are 7 entries, the first +3V3 at index 0 and the last /CHG+ at index 6. "flat" makes
    // its list with CreateObject(TStringList), the other way for VBScript to make an object, so
    // both ways are tried with the routine.
    const std::vector<TEdge> vbs = WithPaths(
        {
            {"appended",
             "Set M = PCBServer.GetPCBBoardByPath(\"%BOARD%\")\nSet L = "
             "TStringList.Create\nM.GetState_SplitPlaneNets L\nV = L.Count & \" \" & L.Strings(0) & \" \" & "
             "L.Strings(6)",
             "7 +3V3 /CHG+"},
            {"flat",
             "Set M = PCBServer.GetPCBBoardByPath(\"%DIR%/lwdo-sdr.kicad_pcb\")\nSet L = "
             "CreateObject(TStringList)\nM.GetState_SplitPlaneNets L\nV = L.Count",
             "0"},
        },
        QString(), board, flatDesign, kept);
    // The list begins with "kept", so the nets are shifted by one: 8 entries in all, +3V3 at index
    // 1 and /CHG+ at index 7.
    const std::vector<TEdge> js = WithPaths(
        {
            {"appended",
             "M = PCBServer().GetPCBBoardByPath('%BOARD%'); L = TStringList.Create(); L.Add('kept'); "
             "M.GetState_SplitPlaneNets(L); V = L.Count + ' ' + L.Strings(1) + ' ' + L.Strings(7);",
             "8 +3V3 /CHG+"},
        },
        QString(), board, flatDesign, kept);
    // Both boards are named, as the statements look up each of them by its path. No sheet is
    // involved, and so the sheet path given to WithPaths was empty.
    ExpectEdges({board, flat}, pas, vbs, js);
}

// The parent of the split plane scenario. It skips when the corpus is absent, because both of its
// boards come from there.
TEST(HostBindingEdgesRun, ABoardsSplitPlaneNetsFillTheScriptsList) {
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_ABoardsSplitPlaneNetsFillTheScriptsList"), QString());
}

// A script turns and mirrors symbols of the sheet shown in the program and moves its wires and
// labels: the view draws them where they were turned to, and a save writes their places into
// the file, which read again places them as the script left them, nothing else of it changed;
// a script asks what the sheet's context menu was opened on, and runs a symbol library's rule
// check.
TEST(HostBindingEdgesChild, DISABLED_AScriptTurnsSymbolsOfTheShownSheetAndReadsWhatItsMenuWasOpenedOn) {
    // The sheet is saved over several times below, and scripts and libraries are written next to
    // it, so the scenario has a design folder of its own.
    const QString design = CopyOfCorpusDesign(QStringLiteral("bms-c1"));
    // The parent skips without the corpus before it starts this child, so an empty path here
    // counts as a failure.
    ASSERT_FALSE(design.isEmpty());
    const QString sheet = design + QStringLiteral("/bms-c1.kicad_sch");
    // LED1's anchors are set while the symbol still stands as the file has it, and the turn
    // follows, so the expected justification tests both steps together. LOGO2 is mirrored about
    // its own place and the other components turn a quarter about theirs, which leaves every
    // component's location alone. The wires and net labels move up by 100 mils.
    // GraphicallyInvalidate at the end asks for the sheet to be drawn again, on which the
    // comparison of the two pictures below depends.
    const QString script = testing_support::WriteFile(
        design + QStringLiteral("/Turn.pas"),
        QStringLiteral("procedure Main;\nvar S, I, O;\nbegin\n  S := SchServer.GetSchDocumentByPath('%1');\n"
                       "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eSchComponent));\n"
                       "  O := I.FirstSchObject;\n  while O <> nil do\n  begin\n"
                       "    if O.Designator.Text = 'LED1' then\n    begin\n"
                       "      O.Designator.TextHorzAnchor := eTextHorzAnchor_Right;\n"
                       "      O.Designator.TextVertAnchor := eTextVertAnchor_Top;\n    end;\n"
                       "    if O.Designator.Text = 'LOGO2' then O.Mirror(O.Location)\n"
                       "    else O.RotateBy90(O.Location, eRotate90);\n    O := I.NextSchObject;\n  end;\n"
                       "  S.SchIterator_Destroy(I);\n  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eWire, eNetLabel));\n"
                       "  O := I.FirstSchObject;\n  while O <> nil do\n  begin\n    O.MoveByXY(0, 100);\n    O := I.NextSchObject;\n"
                       "  end;\n  S.SchIterator_Destroy(I);\n  S.GraphicallyInvalidate;\nend;\n")
            .arg(sheet)
            .toUtf8());
    // Where the sheet's symbols, wires and labels stand, as a script reads them.
    const QString places = testing_support::WriteFile(
        design + QStringLiteral("/Places.pas"),
        QStringLiteral("procedure Main;\nvar S, I, O, L, R;\nbegin\n  S := SchServer.GetSchDocumentByPath('%1');\n"
                       "  R := '';\n  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eSchComponent, eWire, eNetLabel));\n"
                       "  O := I.FirstSchObject;\n  while O <> nil do\n  begin\n    L := O.Location;\n"
                       "    R := R + IntToStr(O.ObjectId) + ' ' + IntToStr(L.X) + ',' + IntToStr(L.Y);\n"
                       "    if O.ObjectId = eSchComponent then R := R + ' ' + O.Designator.Text + ' ' + "
                       "IntToStr(O.Orientation) + ' ' + BoolToStr(O.IsMirrored, True) + ' ' + "
                       "IntToStr(O.Designator.Justification);\n"
                       "    if O.ObjectId = eWire then R := R + ' to ' + IntToStr(O.Vertex[2].X) + ',' + IntToStr(O.Vertex[2].Y);\n"
                       "    R := R + #10;\n    O := I.NextSchObject;\n  end;\n  S.SchIterator_Destroy(I);\n  ShowInfo(R);\nend;\n")
            .arg(sheet)
            .toUtf8());
    // Read before the program opens the sheet, as the state to compare the first save with.
    const QByteArray original = testing_support::ReadFile(sheet);
    // The corpus is read-only; its copy is the user's own sheet.
    QFile::setPermissions(sheet, QFile::permissions(sheet) | QFileDevice::WriteOwner);
    // Opened only after the copy has been made writable, so that the program meets a file it can
    // save.
    host_driver::TWorkspaceHost host({sheet});
    // Collects the texts of the dialogs that the scripts bring up. ShowInfo is how a script of
    // this scenario hands a result back to the test, and an unexpected text here means that a
    // script has failed.
    host_driver::TShownDialogs dialogs;
    // Finds the sheet's view by its object name among all widgets. It is asked again after the
    // document has been closed and opened, because the view then is a new widget and the old
    // pointer must not be used.
    const auto shownView = [] {
        QWidget* shown = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible()) shown = widget;
        return shown;
    };
    QWidget* view = shownView();
    ASSERT_TRUE(view);
    // A fixed size, so that the pictures before and after the script are comparable and a
    // difference can only come from what is drawn.
    view->window()->resize(1000, 720);
    // Taken before the script runs. The comparison after it would prove nothing if the window were
    // resized in between.
    const QImage before = view->grab().toImage();
    // The command gets its arguments as one text of Name=Value pairs parted by "|", and ProcName
    // is the procedure of the file that is run.
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    // Turn.pas shows nothing of its own, so any text here is an error message, and it is printed
    // with the failure.
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_NE(before, view->grab().toImage()) << "the view draws the turned symbols";
    SaveScreenshot(*view, QStringLiteral("sch-script-turns-symbols"));

    // Runs Places.pas and returns its report, a line for each component, wire and net label with
    // the place and, for components, designator, orientation, mirroring and the reference's
    // justification. The list is cleared first, so the result holds this run alone. Two reports
    // can be compared as plain text because the sheet's objects are visited in the same way both
    // times.
    const auto placesNow = [&] {
        dialogs.Shown.clear();
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(places));
        return dialogs.Shown.join(u'|');
    };
    // The state as the script left it in memory. It is kept to be compared with the report on the
    // sheet read again from its file.
    const QString turned = placesNow();
    // The orientation stays 0 and the mirrored mark is True, since LOGO2 was mirrored and not
    // turned. The blanks around the designator belong to the searched text, so a longer name that
    // only contains it does not match.
    EXPECT_TRUE(turned.contains(u" LOGO2 0 True"_qs)) << turned.toStdString();
    // LED1's reference, turned with its symbol and anchored right and top as drawn, is
    // justified right and top in its own frame.
    EXPECT_TRUE(turned.contains(u" LED1 1 False 8"_qs)) << turned.toStdString();

    // Saved, the file takes every place, and the Messages panel has nothing to say of them.
    const auto warnings = [&] {
        // Counts the entries of the warning class whose text begins with the sentence about
        // objects of this sheet that were moved, turned or mirrored. Other messages, such as notes
        // from opening the design, are left out of the count, and so is a workspace without a
        // message manager, for which the loop does not run.
        int count = 0;
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
        for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i)
            if (const InterfacePtr<IMessageItem> item = messages->Messages(i);
                item && item->GetMsgClass() == u"[Warning]"_qs &&
                item->GetText().startsWith(u"bms-c1.kicad_sch: objects moved, turned or mirrored since the file was read"_qs))
                ++count;
        return count;
    };
    // The server document behind the sheet, used for saving and for its modified mark. It belongs
    // to the sheet as opened now; after the sheet is closed and opened again the code asks for a
    // new one.
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(sheet);
    ASSERT_TRUE(document);
    // The changes made by a script must mark the document as modified, just as a user's would; the
    // save below then has to clear the mark.
    EXPECT_TRUE(document->GetModified());
    // With an empty name the document is saved under the path it has, which is why the file read
    // back below is the same sheet.
    EXPECT_TRUE(document->DoFileSave(QString()));
    EXPECT_EQ(warnings(), 0);
    EXPECT_FALSE(document->GetModified());
    // Read after the save has reported success; all further comparisons use this state of the
    // file.
    const QByteArray saved = testing_support::ReadFile(sheet);
    // Guards the next comparison: a save that wrote nothing would pass the test for unchanged
    // content without effort.
    EXPECT_NE(saved, original);
    // Only the lists that place objects changed.
    const auto withoutPlaces = [](const QByteArray& File) {
        // Matches a list that begins with at, xy, mirror or justify and has no brackets inside,
        // along with one blank before it. So " (at 58.42 27.94 0)" goes from both files whatever
        // its numbers are. The blank belongs to it because a mirror or justify list may stand in
        // one file only, and a blank left behind would count as a difference. The expression is
        // static, so it is compiled once for both calls.
        static const QRegularExpression placing(QStringLiteral(R"( ?\((at|xy|mirror|justify) [^()]*\))"));
        return QString::fromUtf8(File).remove(placing);
    };
    // Whatever is left after the places are removed must be the same text to the last character,
    // so a save that reorders or reformats other parts of the sheet fails here.
    EXPECT_EQ(withoutPlaces(saved), withoutPlaces(original));
    // As KiCad writes a field's justification, in its effects.
    EXPECT_TRUE(QString::fromUtf8(saved).contains(QRegularExpression(
        QStringLiteral(R"(\(property "Reference" "LED1" [^\n]*\n\s*\(effects \(font \(size [^)]*\)\) \(justify right top\)\))"))));
    // Nothing has changed since the first save, so this one must leave the bytes of the file as
    // they are. It also shows that the written places, once in the file, do not count as moves
    // again.
    EXPECT_TRUE(document->DoFileSave(QString()));
    EXPECT_EQ(testing_support::ReadFile(sheet), saved) << "a second save has nothing to write";

    // Closed and opened again, the sheet read from its file is the one the script left.
    host.Client().CloseDocument(document);
    // Opened from disk, so that the places now come from the saved file and no longer from the
    // objects the script changed.
    host.Client().OpenDocumentsNamed({sheet});
    // The earlier view went with the closed document, so the pointer is fetched anew before it is
    // used.
    view = shownView();
    ASSERT_TRUE(view);
    // The same size as before, so that the two saved pictures can be laid side by side, and so
    // that the middle of the view is in the expected place for the right click later.
    view->window()->resize(1000, 720);
    // The reports are equal only if every component, wire and label has the same place, turn,
    // mirroring and justification as before the file was written and read.
    EXPECT_EQ(placesNow().toStdString(), turned.toStdString());
    SaveScreenshot(*view, QStringLiteral("sch-script-turns-symbols-read-again"));

    // What the sheet's context menu was opened on, as a script the menu runs asks for it:
    // nothing before a menu was opened; LOGO2, moved to the sheet's middle, once the menu was
    // opened in the middle of the view.
    const QString ask = testing_support::WriteFile(
        design + QStringLiteral("/Ask.pas"),
        QStringLiteral("procedure Main;\nvar S, H, I, R;\nbegin\n  S := SchServer.GetSchDocumentByPath('%1');\n"
                       "  R := '';\n  try\n    H := S.PopupMenuHitTest;\n"
                       "    for I := 0 to H.HitTestCount - 1 do\n      if H.HitObject[I].ObjectId = eSchComponent then R := R + H.HitObject[I].Designator.Text;\n"
                       "  except\n    R := ExceptionMessage;\n  end;\n  ShowInfo(R);\nend;\n")
            .arg(sheet)
            .toUtf8());
    // Puts LOGO2 on 5850, 4150, the middle of the A4 page on its grid. The context menu is opened
    // in the middle of the view, so the hit test finds this symbol there. The loop relies on LOGO2
    // being on the sheet.
    const QString move = testing_support::WriteFile(
        design + QStringLiteral("/Move.pas"),
        QStringLiteral("procedure Main;\nvar S, I, O;\nbegin\n  S := SchServer.GetSchDocumentByPath('%1');\n"
                       "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eSchComponent));\n"
                       "  O := I.FirstSchObject;\n  while O.Designator.Text <> 'LOGO2' do O := I.NextSchObject;\n"
                       "  S.SchIterator_Destroy(I);\n  O.MoveToXY(5850, 4150);\nend;\n")
            .arg(sheet)
            .toUtf8());
    // Cleared so that the two runs of Ask.pas give exactly the entries 0 and 1 that are read
    // below.
    dialogs.Shown.clear();
    // The first run comes before any menu was opened on this view and takes the script's except
    // branch: the message of the error is shown as the result. Had the menu been opened earlier,
    // this case could no longer be tested.
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(ask));
    // Moves the symbol before the right click, since the question is what stood under the pointer
    // when the menu opened. Move.pas shows no text and so adds no entry to the list.
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(move));
    // The menu is closed as soon as it shows.
    QTimer closer;
    // Short, because the menu holds up the code that opened it until it is closed.
    closer.setInterval(10);
    // Closes each visible menu among the top level windows. It has to run from a timer: while the
    // menu is open, sendEvent below has not returned, and no statement after it could close the
    // menu.
    closer.callOnTimeout([] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible()) menu->close();
    });
    closer.start();
    // Carries the position twice, in the view's own coordinates and on the screen: the first tells
    // the view what was hit, and the second is where a menu would be placed. Both are the middle
    // of the view.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, view->rect().center(), view->mapToGlobal(view->rect().center()));
    // Sent directly, so the handling is finished, with the menu opened and closed again, when the
    // call returns.
    QApplication::sendEvent(view, &rightClick);
    // Stopped so that it does not close some other menu in the rest of the scenario.
    closer.stop();
    // Asked after the menu has closed: what it was opened on must still be known then, as a script
    // started from the menu would need it.
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(ask));
    // An assertion, since the next checks read the entries 0 and 1 and would go past the end of a
    // shorter list.
    ASSERT_EQ(dialogs.Shown.size(), 2) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].endsWith(
        u"bms-c1.kicad_sch: no context menu was opened on the sheet: right-click it in its view first"_qs))
        << dialogs.Shown[0].toStdString();
    // The end of the text is compared, as the dialog's title stands before it. Only components are
    // named by the script, so a wire or label at the same point would not change the answer.
    EXPECT_TRUE(dialogs.Shown[1].endsWith(u"LOGO2"_qs)) << dialogs.Shown[1].toStdString();

    // The rule check of a symbol library, run by a script, reports what each symbol lacks.
    const QString library = testing_support::WriteFile(
        design + QStringLiteral("/Checked.kicad_sym"),
        "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
        "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Footprint\" \"Lib:R\" (id 2) (at 0 0 0))\n"
        "    (property \"ki_description\" \"Resistor\" (id 4) (at 0 0 0))\n"
        "    (symbol \"R_1_1\" (pin passive line (at 0 0 0) (length 1.27) (name \"a\") (number \"1\"))\n"
        "      (pin passive line (at 0 2.54 0) (length 1.27) (name \"b\") (number \"3\"))))\n"
        "  (symbol \"Q\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"\" (id 0) (at 0 0 0))\n"
        "    (symbol \"Q_1_1\" (pin input line (at 0 0 0) (length 1.27) (name \"~\") (number \"1\"))\n"
        "      (pin input line (at 0 2.54 0) (length 1.27) (name \"x\") (number \"1\"))))\n"
        ")\n");
    // Runs the check with its options as they come. In contrast to the "rules" case, ShowReport is
    // not switched off, so the findings appear as a dialog, which is the text examined next.
    const QString check = testing_support::WriteFile(
        design + QStringLiteral("/Check.pas"),
        QStringLiteral("procedure Main;\nvar L, C;\nbegin\n  L := SchServer.GetSchDocumentByPath('%1');\n"
                       "  C := L.Sch_LibraryRuleChecker_Create;\n  C.Run;\n  L.Sch_LibraryRuleChecker_Destroy(C);\nend;\n")
            .arg(library)
            .toUtf8());
    // Leaves only the report of the library check in the list.
    dialogs.Shown.clear();
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(check));
    // One line for each finding. R has the pins 1 and 3, so 2 is missing from its numbers, and
    // nothing else is wrong with it. Q has an empty reference, neither footprint nor description,
    // a pin named "~" and two pins numbered 1. The two symbols differ in this way so that every
    // kind of finding in the text has one cause in the library above.
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(),
              "Library Rule Check: R: pins 2 missing from its numbers\nQ: no reference prefix\nQ: no footprint\n"
              "Q: no description\nQ: pin 1 has no name\nQ: pin 1 more than once");

    // A field's own box takes what the user types, and the save writes it as the field's
    // value; cancelled, the box changes nothing.
    const QString edit = testing_support::WriteFile(
        design + QStringLiteral("/Edit.pas"),
        QStringLiteral("procedure Main;\nvar S, I, O, F;\nbegin\n  S := SchServer.GetSchDocumentByPath('%1');\n"
                       "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eSchComponent));\n"
                       "  O := I.FirstSchObject;\n  while O.Designator.Text <> 'R27' do O := I.NextSchObject;\n"
                       "  S.SchIterator_Destroy(I);\n  F := FindParameterByName(O, 'Value');\n"
                       "  ShowInfo(BoolToStr(F.Import_FromUser, True) + ' ' + F.Text);\n"
                       "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eNetLabel));\n"
                       "  O := I.FirstSchObject;\n  while O.Text <> 'LED_RED' do O := I.NextSchObject;\n"
                       "  S.SchIterator_Destroy(I);\n  O.Text := 'LED_R';\n"
                       "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(ePolyline));\n"
                       "  O := I.FirstSchObject;\n  S.SchIterator_Destroy(I);\n  O.LineStyle := eLineStyleDotted;\n"
                       "end;\n")
            .arg(sheet)
            .toUtf8());
    // The module shows its own box: answered from the event loop it waits in.
    QStringList asked;
    // Plays the user for the input box. Import_FromUser does not return to the script before the
    // box is closed, so the answer has to come from a timer, as in the scenario with the clicks.
    QTimer answer;
    answer.setInterval(20);
    // Notes what the box shows before answering it, then answers by the number of boxes seen: the
    // first is filled in and accepted, a later one is cancelled. An answered box is no longer
    // visible, so the next tick does not count it again.
    answer.callOnTimeout([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QInputDialog*>(window); box && box->isVisible()) {
                // Title, label and present value in one text. The value is read before
                // setTextValue changes it, so the second entry shows whether the first answer has
                // reached the field.
                asked << box->windowTitle() + u' ' + box->labelText() + u' ' + box->textValue();
                // The size already includes the box just noted: 1 for the first run of the script
                // and 2 for the second.
                if (asked.size() > 1) {
                    box->reject();
                } else {
                    // Set before accept, which closes the box with the text it then holds.
                    box->setTextValue(u"4k7"_qs);
                    box->accept();
                }
            }
    });
    // Started before the scripts, because Send does not return while the box waits for its answer.
    answer.start();
    dialogs.Shown.clear();
    // The script runs twice on purpose, once for an accepted box and once for a cancelled one. Its
    // rename also counts on two runs: the sheet has two LED_RED labels, each run turns one into
    // LED_R, and a third run would find none to stop its loop at. The dotted line style is set
    // again to the same value by the second run.
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(edit));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(edit));
    answer.stop();
    // R27's value is 330k at first. That the second box opens with 4k7 shows that the accepted
    // answer was stored in the field and not just returned to the script.
    EXPECT_EQ(asked.join(u'|').toStdString(), "Parameter Properties Value: 330k|Parameter Properties Value: 4k7");
    // The first word after the title is what Import_FromUser answered and the second the field's
    // text afterwards: True with the new value, then False with the value still 4k7.
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), "Information: True 4k7|Information: False 4k7");
    // Asked for again, since the document used for the first saves was closed in the meantime.
    const InterfacePtr<IServerDocument> edited = host.Client().GetDocumentByPath(sheet);
    ASSERT_TRUE(edited);
    // Saves the field's value, the renamed labels and the line's style together. The three are
    // made by the same script, so one save is enough to see them all in the file.
    EXPECT_TRUE(edited->DoFileSave(QString()));
    // A new reading of the sheet: the copy named saved dates from before these edits.
    const QByteArray written = testing_support::ReadFile(sheet);
    // The id 1 is that of KiCad's Value field, so the match shows that the text was written into
    // the right property of a symbol.
    EXPECT_TRUE(written.contains("(property \"Value\" \"4k7\" (id 1)"));
    // A label the script renamed is written with its new name, as a change order renames it
    // (each run renames one of the sheet's two LED_RED labels).
    EXPECT_TRUE(written.contains("(label \"LED_R\"")) << "the renamed label";
    // With both labels renamed, the old name must be gone from the labels of the file; one left
    // over would mean that a rename had been lost.
    EXPECT_FALSE(written.contains("(label \"LED_RED\""));
    // The sheet's first graphic line, dotted by the script, as KiCad writes its stroke.
    EXPECT_TRUE(written.contains("(polyline (pts (xy 58.42 27.94) (xy 58.42 40.64))\n    (stroke (width 0) (type dot)"));
}

// The parent of the scenario that saves the sheet and reads it again. All windows, menus and boxes
// of that scenario open in the child.
TEST(HostBindingEdgesRun, AScriptTurnsSymbolsOfTheShownSheetAndReadsWhatItsMenuWasOpenedOn) {
    // The child asserts that it has a design, so the skip for a missing corpus has to be made
    // here.
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostBindingEdgesChild.DISABLED_AScriptTurnsSymbolsOfTheShownSheetAndReadsWhatItsMenuWasOpenedOn"), QString());
}

