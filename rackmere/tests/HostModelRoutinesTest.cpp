// A user's script in the running program reads what a compile makes of real files, through
// the workspace's routines: the demo's KiCad board project (the sheet symbol of its child
// sheet with its entries and child, a part's pins and footprint model, the sheets' component
// classes and rooms, the project's search paths and device sheet folders, the match of its
// sheets' components with its board's); a real design's notes of several lines as the sheets'
// text frames; a board project of a Marisk netlist with simulation models and subcircuits
// open beside it, and a core project; an FPGA project's configuration of boards tracing a
// port through mated connectors to its FPGA pin. Each runs in a child process with the
// program's own modules.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_model_routines {

// The script's %1 is its output file, %2 the project; {BOARD} the project's board.
constexpr const char* cDemoScript = R"(procedure Main;
var F, Project, Top, Sym, Entry, Part, Pin, Model, I, Maps, Flat, Cls, Room, Path, Folder, S;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Project := GetWorkspace.DM_GetProjectFromPath('%2');
  Project.DM_Compile;
  Top := Project.DM_TopLevelLogicalDocument;
  Writeln(F, 'top ', Top.DM_FileName, ' ', Top.DM_SheetSymbolCount);
  Sym := Top.DM_SheetSymbols(0);
  Writeln(F, 'symbol ', Sym.DM_SheetSymbolFileName, ' ', Sym.DM_ChildSheetCount, ' ',
    Sym.DM_ChildSheet(0).DM_FileName, ' ', Sym.DM_ChildSheet(-1) = nil, ' ', Sym.DM_SheetEntryCount > 0);
  Entry := Sym.DM_SheetEntries(0);
  Writeln(F, 'entry ', Entry.DM_SheetSymbol.DM_SheetSymbolFileName, ' ', Entry.DM_NetName <> '?',
    ' ', Entry.DM_OwnerNetLogical.DM_NetName = Entry.DM_NetName);
  Part := nil;
  for I := 0 to Top.DM_PartCount - 1 do
    if Top.DM_Parts(I).DM_LogicalDesignator = 'R1' then Part := Top.DM_Parts(I);
  Pin := Part.DM_Pins(0);
  Writeln(F, 'pin ', Pin.DM_PinNumber, ' ', Pin.DM_LogicalPartDesignator, ' ', Pin.DM_Part.DM_LogicalDesignator,
    ' ', Pin.DM_NetName = Pin.DM_OwnerNetLogical.DM_NetName, ' ', Pin.DM_ElectricalString, ' ',
    Pin.DM_IsBusElement, ' ', Pin.DM_FullPinName);
  Writeln(F, 'models ', Part.DM_ImplementationCount);
  for I := 0 to Part.DM_ImplementationCount - 1 do
  begin
    Model := Part.DM_Implementations(I);
    Writeln(F, 'model ', Model.DM_ModelType, ' ', Model.DM_ModelName, ' ', Model.DM_IsCurrent, ' ',
      Model.DM_Part.DM_LogicalDesignator, ' ', Model.DM_DatafileCount);
  end;
  Flat := Project.DM_DocumentFlattened;
  S := '';
  for I := 0 to Flat.DM_ComponentClassCount - 1 do
  begin
    Cls := Flat.DM_ComponentClasses(I);
    S := S + ' ' + Cls.DM_Name + '(' + IntToStr(Cls.DM_MemberCount) + ')';
  end;
  Writeln(F, 'component classes', S);
  S := '';
  for I := 0 to Flat.DM_RoomCount - 1 do
  begin
    Room := Flat.DM_Rooms(I);
    S := S + ' ' + Room.DM_RoomName + ' ' + Room.DM_Scope1Expression;
  end;
  Writeln(F, 'rooms', S);
  Writeln(F, 'net classes ', Flat.DM_NetClassCount, ' rules ', Flat.DM_RuleCount, ' pairs ',
    Flat.DM_DifferentialPairCount);
  Project.DM_AddSearchPath('libs', True);
  Path := Project.DM_SearchPaths(Project.DM_SearchPathCount - 1);
  Writeln(F, 'search ', Path.DM_Path, ' ', Path.DM_AbsolutePath, ' ', Path.DM_IncludeSubFolders, ' ',
    Path.DM_Project.DM_ProjectFileName);
  Project.DM_AddDeviceSheetFolder('Device Sheets', False);
  Folder := Project.DM_DeviceSheetFolders(Project.DM_DeviceSheetFolderCount - 1);
  Writeln(F, 'device sheets ', Folder.DM_FolderPath, ' ', Folder.DM_IncludeSubFolders);
  Maps := Project.DM_ComponentMappings('{BOARD}');
  Writeln(F, 'mapped ', Maps.DM_MatchedComponentCount > 40, ' ', Maps.DM_UnmatchedSourceComponentCount, ' ',
    Maps.DM_UnmatchedTargetComponentCount, ' ',
    Maps.DM_MatchedSourceComponent(0).DM_PhysicalDesignator = Maps.DM_MatchedTargetComponent(0).DM_PhysicalDesignator);
  CloseFile(F);
end;
)";

// Each sheet of the design with text frames: its name, how many, and the first line of
// each; the root's blankets; %1 the output file, %2 the project.
constexpr const char* cFramesScript = R"(procedure Main;
var F, Project, Doc, Text, I, J, N;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Project := GetWorkspace.DM_GetProjectFromPath('%2');
  Project.DM_Compile;
  Writeln(F, 'blankets ', Project.DM_TopLevelLogicalDocument.DM_BlanketCount);
  N := 0;
  for I := 0 to Project.DM_LogicalDocumentCount - 1 do
  begin
    Doc := Project.DM_LogicalDocuments(I);
    for J := 0 to Doc.DM_TextFrameCount - 1 do
    begin
      Text := Doc.DM_TextFrames(J).DM_Text;
      Writeln(F, Doc.DM_FileName, ': ', Copy(Text, 1, Pos(#10, Text) - 1));
      N := N + 1;
    end;
  end;
  Writeln(F, 'frames ', N);
  CloseFile(F);
end;
)";

// Each source of the board project (a Marisk netlist, simulation models and subcircuits)
// compiled with its parts and their pins, the project's flattened nets, then the core project
// beside it; %1 the output file, %2 the board project, {CORE} the core project.
constexpr const char* cSourcesScript = R"(procedure Main;
var F, Project, Doc, Part, Flat, Net, Core, I, J, K, S, P;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Project := GetWorkspace.DM_GetProjectFromPath('%2');
  Writeln(F, 'compiled ', Project.DM_Compile);
  for I := 0 to Project.DM_LogicalDocumentCount - 1 do
  begin
    Doc := Project.DM_LogicalDocuments(I);
    Doc.DM_ScrapCompile(True);
    S := '';
    for J := 0 to Doc.DM_PartCount - 1 do
    begin
      Part := Doc.DM_Parts(J);
      P := '';
      for K := 0 to Part.DM_PinCount - 1 do
        P := P + ' ' + Part.DM_Pins(K).DM_PinNumber;
      S := S + ' ' + Part.DM_LogicalDesignator + '(' + Trim(P) + ')';
    end;
    Writeln(F, Doc.DM_FileName, ' ', Doc.DM_DocumentKind, ' ', Doc.DM_ModelKind, S);
  end;
  Flat := Project.DM_DocumentFlattened;
  S := '';
  for I := 0 to Flat.DM_NetCount - 1 do
  begin
    Net := Flat.DM_Nets(I);
    S := S + ' ' + Net.DM_NetName + '=' + IntToStr(Net.DM_PinCount);
  end;
  Writeln(F, 'nets', S);
  GetWorkspace.DM_OpenProject('{CORE}', False);
  Core := GetWorkspace.DM_GetProjectFromPath('{CORE}');
  Writeln(F, 'core ', Core.DM_ObjectKindString, ' ', Core.DM_Compile, ' ', Core.DM_GetIncludeModelsInArchive, ' ',
    Core.DM_CreateSymbolGenerator <> nil, ' ', Core.DM_TopLevelLogicalDocument.DM_FileName);
  CloseFile(F);
end;
)";

// The first configuration of the FPGA project: each of its groups with its constraints,
// after a compile; %1 the output file, %2 the project.
constexpr const char* cConfigurationScript = R"(procedure Main;
var F, Project, Cfg, Group, C, I, J, S;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Project := GetWorkspace.DM_GetProjectFromPath('%2');
  Project.DM_Compile;
  Cfg := Project.DM_Configurations(0);
  Writeln(F, 'configuration ', Cfg.DM_Name, ' ', Cfg.DM_ConstraintsFileCount, ' ', Cfg.DM_ConstraintGroupCount);
  for I := 0 to Cfg.DM_ConstraintGroupCount - 1 do
  begin
    Group := Cfg.DM_ConstraintGroups(I);
    S := '';
    for J := 0 to Group.DM_ConstraintCount - 1 do
    begin
      C := Group.DM_Constraints(J);
      S := S + ' ' + C.DM_Kind + '=' + C.DM_Data;
    end;
    Writeln(F, Group.DM_TargetKindString, ' ', Group.DM_TargetId, S);
  end;
  CloseFile(F);
end;
)";

// The real designs beside the sources, or beside the folder of their worktrees; empty when
// they are not there.
QString CorpusFolder() {
    // The folder counts only if the lwdo-sdr project file is in it, since the test that calls this
    // copies that design; a bare kicad-designs folder is passed over. The nearer place wins. With
    // the sources in /work/src, the loop tries /work/shared/kicad-designs first and
    // /shared/kicad-designs next, cleanPath having folded the ".." parts away.
    for (const char* up : {"/..", "/../.."})
        if (const QString folder = QDir::cleanPath(QStringLiteral(RACKMERE_SOURCE_DIR) + QLatin1String(up) +
                                                   QStringLiteral("/shared/kicad-designs"));
            QFileInfo::exists(folder + QStringLiteral("/lwdo-sdr/lwdo-sdr.kicad_pro")))
            return folder;
    // A null QString also answers isEmpty(), on which the caller skips its test instead of failing
    // it.
    return QString();
}

} // namespace host_model_routines

using namespace host_model_routines;

// GoogleTest passes over a test whose name starts with DISABLED_ unless told to run such tests, so
// this body stays out of an ordinary run and is started by name from the HostModelRoutinesRun test
// below it. The script writes one line per group of routines to its output file, and the whole
// text is compared at once, so the order of the Writeln calls in cDemoScript and of the expected
// lines must stay the same.
TEST(HostModelRoutinesChild, DISABLED_AScriptReadsTheCompiledDemoBoardsObjects) {
    // The script adds a search path and a device sheet folder to the project, so it works on a
    // copy of the workspace and not on the demo itself.
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    const QString project = folder + QStringLiteral("/PicProgrammer.PrjPcb");
    // A copy that could not be made is a failure, but a workspace without the KiCad project only
    // skips the test. The check has to come before the script runs, because the script uses the
    // project it looks up without testing it for nil.
    if (!QFileInfo::exists(project)) GTEST_SKIP() << "the demo's KiCad project is not in the workspace";
    // The board's path is put in here, while %1 and %2 are left in the text for the output file
    // and the project. The marker in braces keeps the two kinds of placeholder apart. The result
    // is held in a named QByteArray because the call below takes a plain pointer into it, which
    // has to stay valid until the call returns.
    const QByteArray script = QByteArray(cDemoScript)
                                  .replace("{BOARD}", (folder + QStringLiteral("/pic_programmer.kicad_pcb")).toUtf8());
    QStringList shown;
    // The script reads back the search path and the device sheet folder it added at index Count -
    // 1, so it relies on additions going to the end of the list. An index out of range is tried
    // too: DM_ChildSheet(-1) is expected to be nil, the first True of the symbol line. The copy's
    // folder differs from run to run, so it is replaced by <demo> before the comparison; 'libs'
    // thus reads back as libs and, made absolute, as <demo>/libs.
    const QStringList lines = host_driver::RunScriptOnDocuments(folder, {project}, script.constData(), shown);
    // The sheet symbol places pic_sockets once; R1's first pin and its footprint model; a
    // class and a room per sheet; relative folders expand against the project's folder; every
    // component of the sheets has its footprint on the board.
    EXPECT_EQ(lines.join(u'\n').replace(folder, QStringLiteral("<demo>")).toStdString(),
              QStringList({
                              u"top pic_programmer.kicad_sch 1"_qs,
                              u"symbol pic_sockets.kicad_sch 1 pic_sockets.kicad_sch True True"_qs,
                              u"entry pic_sockets.kicad_sch True True"_qs,
                              u"pin 1 R1 R1 True Passive False R1-1"_qs,
                              u"models 1"_qs,
                              u"model PCBLIB R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal True R1 1"_qs,
                              u"component classes pic_programmer(56) pic_sockets(7)"_qs,
                              u"rooms pic_programmer InComponentClass('pic_programmer') pic_sockets "
                              u"InComponentClass('pic_sockets')"_qs,
                              u"net classes 0 rules 0 pairs 0"_qs,
                              u"search libs <demo>/libs True PicProgrammer.PrjPcb"_qs,
                              u"device sheets <demo>/Device Sheets False"_qs,
                              u"mapped True 0 0 True"_qs,
                          })
                  .join(u'\n')
                  .toStdString())
        << shown.join(u'\n').toStdString();
    // The output lines can all be right although something was shown during the run, so this is
    // checked on its own. Both checks are EXPECTs, so one failing does not hide the other.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostModelRoutinesRun, AScriptReadsTheCompiledDemoBoardsObjectsInTheRunningProgram) {
    // The name is plain text that the compiler cannot check: it must repeat the child's suite and
    // test name, DISABLED_ included, so a rename there has to be made here as well. The second
    // argument is empty because this scenario needs no simulated hard device; the ARM7 test passes
    // "ARM7TDMI" there, and its child expects that value in RACKMERE_SIM_HARD_DEVICES.
    host_driver::RunChildScenario(
        QStringLiteral("HostModelRoutinesChild.DISABLED_AScriptReadsTheCompiledDemoBoardsObjects"), QString());
}

// The project the script opens is written by the test: it lists the design's KiCad sheets as the
// documents of a board project, which is compiled as any other. The expected lines depend on the
// real design's text, so a change to the notes in the shared designs changes what this test must
// expect.
TEST(HostModelRoutinesChild, DISABLED_ARealDesignsNotesOfSeveralLinesAreItsTextFrames) {
    const QString corpus = CorpusFolder();
    if (corpus.isEmpty()) GTEST_SKIP() << "the real KiCad designs are not beside the sources";
    const QString folder = testing_support::MakeTempDir(QStringLiteral("lwdo"));
    // The "/." at the end copies what is in lwdo-sdr and not the folder itself. Without it the
    // sheets would land one level deeper, and the listing below, which does not enter subfolders,
    // would find none. QProcess::execute gives the exit code, or a negative value when cp cannot
    // be started or crashes, so comparing with 0 catches all of these.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), corpus + QStringLiteral("/lwdo-sdr/."), folder}),
              0);
    QString documents;
    int n = 0;
    // The sections are numbered from 1 without gaps, as n grows before it is used. Sorting by name
    // fixes the order of the documents, and with it the order of the script's output: the notes of
    // extconn come before those of lwdo-sdr and power_supply.
    for (const QString& sheet : QDir(folder).entryList({QStringLiteral("*.kicad_sch")}, QDir::Files, QDir::Name))
        documents += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(sheet);
    // The project file goes into the same folder as the sheets because its DocumentPath entries
    // are bare file names.
    const QString project = testing_support::WriteFile(folder + QStringLiteral("/lwdo-sdr.PrjPcb"),
                                                       ("[Design]\r\nVersion=1.0\r\n" + documents).toUtf8());
    QStringList shown;
    // The script cuts each text before its first line feed: for a note that begins with "Ribbon"
    // and a line feed, Pos gives 7 and Copy takes 6 characters. A frame without a line feed would
    // give Pos 0 and leave nothing after the sheet's name, so a one-line note wrongly read as a
    // frame would show up as an extra line and in the total. The total here is 3 + 1 + 4 = 8.
    const QStringList lines = host_driver::RunScriptOnDocuments(folder, {project}, cFramesScript, shown);
    // The design's eight notes of several lines, on the sheets that hold them; its one-line
    // notes are no frames.
    EXPECT_EQ(lines.join(u'\n').toStdString(), QStringList({
                                                               u"blankets 0"_qs,
                                                               u"extconn.kicad_sch: Ribbon"_qs,
                                                               u"extconn.kicad_sch: Default setup:"_qs,
                                                               u"extconn.kicad_sch: Level shifter"_qs,
                                                               u"lwdo-sdr.kicad_sch: By default:"_qs,
                                                               u"power_supply.kicad_sch: USB inrush current limit:"_qs,
                                                               u"power_supply.kicad_sch: Power rail clamp circuit"_qs,
                                                               u"power_supply.kicad_sch: Power source selection"_qs,
                                                               u"power_supply.kicad_sch: LDO turn on sequencing:"_qs,
                                                               u"frames 8"_qs,
                                                           })
                                                    .join(u'\n')
                                                    .toStdString())
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostModelRoutinesRun, ARealDesignsNotesOfSeveralLinesAreItsTextFramesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostModelRoutinesChild.DISABLED_ARealDesignsNotesOfSeveralLinesAreItsTextFrames"),
        QString());
}

// Three kinds of source are compiled in one project, each of which gives its parts by other means:
// the netlist by its component blocks, the model file by its .MODEL lines and the subcircuit file
// by its .SUBCKT line. The script then opens the core project itself, so that both projects are
// open in one workspace.
TEST(HostModelRoutinesChild, DISABLED_ABoardProjectsNetlistAndModelsAndACoreProjectCompile) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("netlist sources"));
    // A block in square brackets is a component, one in round brackets a net with its name first
    // and a pin on each further line. A part has just the pins that the nets mention: U1 is a DIP8
    // but is expected as U1(2 8), from U1-8 in VCC and U1-2 in TRIG. The file has U1 before R1 and
    // VCC before TRIG, while the expected output has both pairs sorted by name.
    testing_support::WriteFile(folder + QStringLiteral("/Board.Net"),
                               "MARISK NETLIST 2.0\r\n"
                               "[\r\nDesignator\r\nU1\r\nFootprint\r\nDIP8\r\nPartType\r\nNE555\r\n]\r\n"
                               "[\r\nDesignator\r\nR1\r\nFootprint\r\n0805\r\nPartType\r\n10k\r\n]\r\n"
                               "(\r\nVCC\r\nU1-8 POWER\r\nR1-1\r\n)\r\n"
                               "(\r\nTRIG\r\nU1-2 INPUT\r\nR1-2\r\n)\r\n");
    // The text covers the cases a reader of models must handle: a comment line with "*", a model
    // continued on a line with "+", and the keyword in either case. The type decides the pins, so
    // D gives N+ and N- and npn gives the collector, base, emitter and substrate nodes. BC547
    // stands second here but is expected first.
    testing_support::WriteFile(folder + QStringLiteral("/Parts.Mdl"),
                               "* diodes and transistors\n.MODEL D1N4148 D(IS=2.52n RS=.568\n+ N=1.752)\n"
                               ".model BC547 npn (BF=300)\n");
    // The nodes end at PARAMS:, so OPAMP has five pins and GAIN is not one of them. The names are
    // in lower case here and expected in upper case, in+ as IN+, but in the order of the .SUBCKT
    // line.
    testing_support::WriteFile(folder + QStringLiteral("/Amp.Ckt"),
                               ".SUBCKT OPAMP in+ in- out vcc vee PARAMS: GAIN=1e5\nE1 out 0 in+ in- {GAIN}\n"
                               ".ENDS\n");
    // The order of the documents is the order of the script's lines, since it walks
    // DM_LogicalDocuments by index: Board.Net, Parts.Mdl, then Amp.Ckt.
    const QString project = testing_support::WriteFile(
        folder + QStringLiteral("/Board.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Board.Net\r\n[Document2]\r\nDocumentPath=Parts.Mdl\r\n"
        "[Document3]\r\nDocumentPath=Amp.Ckt\r\n");
    // The core project has a folder of its own and is not among the board project's documents. Its
    // one document is found beside it, as the bare name Counter.vhd in its project file shows.
    const QString core = folder + QStringLiteral("/Core/Counter.PrjCor");
    QDir().mkpath(folder + QStringLiteral("/Core"));
    testing_support::WriteFile(folder + QStringLiteral("/Core/Counter.vhd"),
                               "library ieee;\nuse ieee.std_logic_1164.all;\n"
                               "entity Counter is\n  port (CLK : in std_logic; Q : out std_logic);\nend Counter;\n"
                               "architecture rtl of Counter is\nbegin\n  Q <= CLK;\nend rtl;\n");
    testing_support::WriteFile(core, "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Counter.vhd\r\n");
    // The marker stands twice in the script, where the core project is opened and where it is
    // looked up by path, and QByteArray::replace fills in both. The two must be the same path for
    // the lookup to find what was opened.
    const QByteArray script = QByteArray(cSourcesScript).replace("{CORE}", core.toUtf8());
    QStringList shown;
    // The model and subcircuit files are opened as documents as well as being listed in the
    // project. The core project is left out of this list because the script opens it with
    // DM_OpenProject.
    const QStringList lines = host_driver::RunScriptOnDocuments(
        folder, {project, folder + QStringLiteral("/Parts.Mdl"), folder + QStringLiteral("/Amp.Ckt")},
        script.constData(), shown);
    // The netlist's parts and nets; each model and subcircuit a part with its nodes as pins
    // (a bipolar transistor's substrate optional); the core project compiles its VHDL.
    EXPECT_EQ(lines.join(u'\n').toStdString(),
              QStringList({
                              u"compiled True"_qs,
                              u"Board.Net MARISKNETLIST MARISKNETLIST R1(1 2) U1(2 8)"_qs,
                              u"Parts.Mdl MDL SIM BC547(NB NC NE NS(Optional)) D1N4148(N+ N-)"_qs,
                              u"Amp.Ckt CKT SIM OPAMP(IN+ IN- OUT VCC VEE)"_qs,
                              u"nets TRIG=2 VCC=2"_qs,
                              u"core Core Project True True True Counter.vhd"_qs,
                          })
                  .join(u'\n')
                  .toStdString())
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostModelRoutinesRun, ABoardProjectsNetlistAndModelsAndACoreProjectCompileInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostModelRoutinesChild.DISABLED_ABoardProjectsNetlistAndModelsAndACoreProjectCompile"),
        QString());
}

// The pin number expected for LED0 stands in no file next to that port: it has to be worked out
// from three constraint files, one for each board and one for the system that joins them. Leaving
// out any of the three would break the chain from the port to the FPGA.
TEST(HostModelRoutinesChild, DISABLED_ABoardLevelConfigurationTracesAPortToItsFpgaPin) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("board level"));
    // Each record is one line that starts with this text, and the kind follows directly after the
    // "=", so every use of c must come at the start of a line and be followed by a kind such as
    // PCB or Port.
    const QString c = QStringLiteral("Record=Constraint | TargetKind=");
    const QString header = QStringLiteral("Record=FileHeader | Id=JKW Constraints v1.0\n");
    // The main board's header pins reach the FPGA; the plug-in board's LED0 leaves through
    // its J1, which the system file mates with the main board's HDR1.
    testing_support::WriteFile(folder + QStringLiteral("/Main.Constraint"),
                               (header + c + "PCB | TargetId=MAIN1 | Description=Main\n" + c +
                                "Connector | TargetId=HDR1 | Index=1\n" + c +
                                "Connection | TargetId=HDR1-[1..4] | FPGA_PINNUM=P10,P11,P12,P13\n")
                                   .toUtf8());
    // The port is tied only to a pin of its own board's connector. Nothing in this file mentions
    // the FPGA, which is why the trace has to go on through the system file.
    testing_support::WriteFile(folder + QStringLiteral("/PlugIn.Constraint"),
                               (header + c + "PCB | TargetId=PLUG1\n" + c + "Connector | TargetId=J1 | Index=1\n" +
                                c + "Port | TargetId=LED0 | ConnectTo=J1-3\n")
                                   .toUtf8());
    // The system speaks of instances and not of boards: PLUG is an instance of PLUG1, and the map
    // joins PLUG.J1 to MAIN.HDR1. That is why the port is expected twice, as LED0 and, under its
    // instance, as PLUG.LED0.
    testing_support::WriteFile(folder + QStringLiteral("/System.Constraint"),
                               (header + c + "PCBInstance | TargetId=MAIN | PCB=MAIN1\n" + c +
                                "PCBInstance | TargetId=PLUG | PCB=PLUG1\n" + c +
                                "ConnectorMap | TargetId=PLUG.J1 | ConnectTo=MAIN.HDR1\n")
                                   .toUtf8());
    testing_support::WriteFile(folder + QStringLiteral("/Top.vhd"),
                               "library ieee;\nuse ieee.std_logic_1164.all;\n"
                               "entity Top is\n  port (LED0 : out std_logic);\nend Top;\n"
                               "architecture rtl of Top is\nbegin\n  LED0 <= '1';\nend rtl;\n");
    // ConstraintFileCount goes with the numbered ConstraintFilePath entries, so both change when a
    // file is added. The section is numbered from 1, while the script reads it as
    // DM_Configurations(0).
    const QString project = testing_support::WriteFile(
        folder + QStringLiteral("/Lamp.PrjFpg"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.vhd\r\n[Document2]\r\nDocumentPath=Main.Constraint\r\n"
        "[Document3]\r\nDocumentPath=PlugIn.Constraint\r\n[Document4]\r\nDocumentPath=System.Constraint\r\n"
        "[Configuration1]\r\nName=Boards\r\nConstraintFileCount=3\r\nConstraintFilePath1=Main.Constraint\r\n"
        "ConstraintFilePath2=PlugIn.Constraint\r\nConstraintFilePath3=System.Constraint\r\n");
    QStringList shown;
    // The trace goes from LED0 to J1-3, over the map to HDR1-3, and into HDR1-[1..4], whose third
    // entry in P10,P11,P12,P13 is P12. The 9 groups are not simply the 9 records of the files: the
    // Connection record is not listed as a group, while PLUG.LED0 is added. Groups come out by
    // kind and not by file, so both boards precede the ports.
    const QStringList lines = host_driver::RunScriptOnDocuments(folder, {project}, cConfigurationScript, shown);
    // LED0 leaves the plug-in board at J1-3, which is the main board's HDR1-3, wired to P12.
    EXPECT_EQ(lines.join(u'\n').toStdString(), QStringList({
                                                               u"configuration Boards 3 9"_qs,
                                                               u"PCB MAIN1 Description=Main"_qs,
                                                               u"PCB PLUG1"_qs,
                                                               u"Port LED0 ConnectTo=J1-3 FPGA_PINNUM=P12"_qs,
                                                               u"Port PLUG.LED0 ConnectTo=J1-3 FPGA_PINNUM=P12"_qs,
                                                               u"PCBInstance MAIN PCB=MAIN1"_qs,
                                                               u"PCBInstance PLUG PCB=PLUG1"_qs,
                                                               u"Connector HDR1 Index=1"_qs,
                                                               u"Connector J1 Index=1"_qs,
                                                               u"ConnectorMap PLUG.J1 ConnectTo=MAIN.HDR1"_qs,
                                                           })
                                                    .join(u'\n')
                                                    .toStdString())
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST(HostModelRoutinesRun, ABoardLevelConfigurationTracesAPortToItsFpgaPinInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostModelRoutinesChild.DISABLED_ABoardLevelConfigurationTracesAPortToItsFpgaPin"),
        QString());
}
