#include "atlasdesk/preferences/FileAssociationTable.h"

#include <QFileInfo>

#include "platform/DesktopAssociations.h"

namespace atlasdesk {

namespace {

// The Gerber layers: type "Glimmerix" + the layer words without blanks + "GerberData".
void AddGerber(std::vector<TFileAssocRec>& Table, const QString& Extension, const QString& Words) {
    QString compact = Words;
    compact.remove(u' ');
    Table.push_back({Extension, QStringLiteral("Glimmerix") + compact + QStringLiteral("GerberData"),
                     QStringLiteral("Glimmerix ") + Words + QStringLiteral(" Gerber Data"),
                     QStringLiteral("Gerber"), QStringLiteral("System/DocumentIcons/Glimmerix.ico")});
}

void AddGerberRecords(std::vector<TFileAssocRec>& Table) {
    for (int i = 1; i <= 30; ++i)
        AddGerber(Table, QStringLiteral("G%1").arg(i), QStringLiteral("Mid Layer %1").arg(i));
    const struct {
        const char* Extension;
        const char* Words;
    } named[] = {{"GBL", "Bottom Layer"},
                 {"GBO", "Bottom Overlay"},
                 {"GBP", "Bottom Paste Mask"},
                 {"GBR", "Layer"},
                 {"GBS", "Bottom Solder Mask"},
                 {"GD1", "Drill Drawing Layer Pair"},
                 {"GDD", "Drill Drawing Layer Pair"},
                 {"GDG", "Drill Guide Layer Pair"},
                 {"GG1", "Drill Guide Layer Pair"},
                 {"GGG", "Drill Guide Layer Pair"},
                 {"GKO", "Keepout Layer"}};
    for (const auto& n : named)
        AddGerber(Table, QString::fromLatin1(n.Extension), QString::fromLatin1(n.Words));
    for (int i = 1; i <= 16; ++i)
        AddGerber(Table, QStringLiteral("GM%1").arg(i), QStringLiteral("Mechanical Layer %1").arg(i));
    for (int i = 1; i <= 16; ++i)
        AddGerber(Table, QStringLiteral("GP%1").arg(i), QStringLiteral("Internal Plane Layer %1").arg(i));
    const struct {
        const char* Extension;
        const char* Words;
    } rest[] = {{"GPB", "Bottom Pad Master"}, {"GPT", "Top Pad Master"}, {"GTL", "Top Layer"},
                {"GTO", "Top Overlay"},       {"GTP", "Top Paste Mask"}, {"GTS", "Top Solder Mask"}};
    for (const auto& n : rest)
        AddGerber(Table, QString::fromLatin1(n.Extension), QString::fromLatin1(n.Words));
}

std::vector<TFileAssocRec> MakeTable() {
    std::vector<TFileAssocRec> table;
    table.reserve(148);
    table.push_back({"Apr", "GlimmerixApertureData", "Glimmerix Aperture Data", "Glimmerix",
                     "System/DocumentIcons/Glimmerix.ico"});
    table.push_back({"Apt", "GlimmerixApertureData", "Glimmerix Aperture Data", "Glimmerix",
                     "System/DocumentIcons/Glimmerix.ico"});
    table.push_back(
        {"Asm", "ASMSourceFile", "ASM Source File", "Code", "System/DocumentIcons/ASMSourceFile.ico"});
    table.push_back({"Bas", "VarnoxScriptDocument", "Varnox Script Document", "Scripts",
                     "System/DocumentIcons/Script.ico"});
    table.push_back({"C", "CSourceFile", "C Source File", "Code", "System/DocumentIcons/CSourceFile.ico"});
    table.push_back(
        {"Cpp", "CppSourceFile", "C++ Source File", "Code", "System/DocumentIcons/CppSourceFile.ico"});
    table.push_back({"Cam", "VarnoxGlimmerixDocument", "Varnox Glimmerix Document", "Glimmerix",
                     "System/DocumentIcons/Glimmerix.ico"});
    table.push_back({"Ckt", "SimulationSubCircuit", "Simulation Sub-Circuit", "Simulation",
                     "System/DocumentIcons/SimSubcircuit.ico"});
    table.push_back({"Constraint", "VarnoxConstraintFile", "Varnox Constraint File", "Other",
                     "System/DocumentIcons/Constraint.ico"});
    table.push_back({"DBLib", "VarnoxDatabaseLibraryFile", "Varnox Database Library File", "Other",
                     "System/DocumentIcons/ICON_DatabaseLink.ico"});
    table.push_back({"DBLink", "VarnoxDatabaseLinkFile", "Varnox Database Link File", "Other",
                     "System/DocumentIcons/ICON_DatabaseLink.ico"});
    table.push_back({"DesWrk", "VarnoxWorkspace", "Varnox Workspace", "Projects",
                     "System/DocumentIcons/ProjectGroup.ico"});
    table.push_back({"Dot", "VarnoxSchematicTemplate", "Varnox Schematic Template", "Schematic",
                     "System/DocumentIcons/Sch.ico"});
    table.push_back({"Drc", "DesignRuleCheckReport", "Design Rule Check Report", "Outputs",
                     "System/DocumentIcons/Text.ico"});
    table.push_back({"Drl", "GlimmerixNCDrillBinaryData", "Glimmerix NC Drill Binary Data", "Glimmerix",
                     "System/DocumentIcons/Glimmerix.ico"});
    table.push_back({"Drr", "VarnoxNCDrillReportFile", "Varnox NC Drill Report File", "Outputs",
                     "System/DocumentIcons/Text.ico"});
    table.push_back({"DsnWrk", "VarnoxProjectGroup", "Varnox Project Group", "Projects",
                     "System/DocumentIcons/ProjectGroup.ico"});
    table.push_back(
        {"Edf", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"});
    table.push_back(
        {"Edi", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"});
    table.push_back(
        {"Edif", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"});
    table.push_back(
        {"EdifLib", "VarnoxEDIFLibrary", "Varnox EDIF Library", "EDIF", "System/DocumentIcons/Edif.ico"});
    table.push_back(
        {"Edn", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"});
    table.push_back({"FpgTrg", "VarnoxConstraintFile", "Varnox Constraint File", "Other",
                     "System/DocumentIcons/Constraint.ico"});
    AddGerberRecords(table);
    table.push_back(
        {"H", "CHeaderFile", "C/C++ Header File", "Code", "System/DocumentIcons/CHeaderFile.ico"});
    table.push_back({"IntLib", "VarnoxCompiledLibrary", "Varnox Compiled Library", "Libraries",
                     "System/DocumentIcons/Shelvane.ico"});
    table.push_back({"LaxAn", "LogicAnalyserAnalogFile", "Logic Analyser Analog File", "Simulation",
                     "System/DocumentIcons/LogicAnalyserAnalog.ico"});
    table.push_back({"LaxDig", "LogicAnalyserDigitalFile", "Logic Analyser Digital File", "Simulation",
                     "System/DocumentIcons/LogicAnalyser.ico"});
    table.push_back(
        {"Lib", "VarnoxLibrary", "Varnox Library", "Libraries", "System/DocumentIcons/Library.ico"});
    table.push_back({"LibPkg", "VarnoxShelvanePackage", "Varnox Integrated Library Package", "Projects",
                     "System/DocumentIcons/Shelvane.ico"});
    table.push_back(
        {"Mdl", "SimulationModel", "Simulation Model", "Simulation", "System/DocumentIcons/SimModel.ico"});
    table.push_back(
        {"Net", "VarnoxNetlistFile", "Varnox Netlist File", "Outputs", "System/DocumentIcons/Netlist.ico"});
    table.push_back({"Nsx", "SimulationNetlistDocument", "Simulation Netlist Document", "Outputs",
                     "System/DocumentIcons/SimNetlist.ico"});
    table.push_back({"Corvane", "VarnoxCorvaneDocument", "Varnox Corvane Document", "Schematic",
                     "System/DocumentIcons/Corvane.ico"});
    table.push_back({"OutJob", "VarnoxOutputJobFile", "Varnox Output Job File", "Outputs",
                     "System/DocumentIcons/ICON_JobManager.ico"});
    table.push_back(
        {"Pcb", "MariskPCBDocument", "Marisk PCB Document", "PCB", "System/DocumentIcons/Pcb.ico"});
    table.push_back(
        {"Pcb3d", "MariskPCB3DFile", "Marisk PCB 3D File", "PCB", "System/DocumentIcons/Pcb3D.ico"});
    table.push_back({"Pcb3dLib", "MariskPCB3DLibrary", "Marisk PCB 3D Library", "PCB",
                     "System/DocumentIcons/Pcb3DLib.ico"});
    table.push_back(
        {"PcbDoc", "MariskPCBDocument", "Marisk PCB Document", "PCB", "System/DocumentIcons/Pcb.ico"});
    table.push_back(
        {"PcbLib", "MariskPCBLibrary", "Marisk PCB Library", "PCB", "System/DocumentIcons/PcbLib.ico"});
    table.push_back({"Pjt", "VarnoxEmbeddedProject", "Varnox Embedded Project", "Projects",
                     "System/DocumentIcons/EmbeddedProject.ico"});
    table.push_back({"Pld", "CUPLPLDFile", "CUPL PLD File", "Simulation", "System/DocumentIcons/Pld.ico"});
    table.push_back({"PrjCor", "VarnoxCoreProject", "Varnox Core Project", "Projects",
                     "System/DocumentIcons/CoreProject.ico"});
    table.push_back({"PrjEmb", "VarnoxEmbeddedProject", "Varnox Embedded Project", "Projects",
                     "System/DocumentIcons/EmbeddedProject.ico"});
    table.push_back({"PrjFpg", "VarnoxFPGAProject", "Varnox FPGA Project", "Projects",
                     "System/DocumentIcons/FpgaProject.ico"});
    table.push_back({"PrjFpga", "VarnoxFPGAProject", "Varnox FPGA Project", "Projects",
                     "System/DocumentIcons/FpgaProject.ico"});
    table.push_back({"PrjGrp", "VarnoxProjectGroup", "Varnox Project Group", "Projects",
                     "System/DocumentIcons/ProjectGroup.ico"});
    table.push_back({"PrjPcb", "VarnoxPCBProject", "Varnox PCB Project", "Projects",
                     "System/DocumentIcons/PcbProject.ico"});
    table.push_back({"PrjScr", "VarnoxScriptProject", "Varnox Script Project", "Projects",
                     "System/DocumentIcons/Script.ico"});
    table.push_back({"Pwl", "SimulationPiecewiseLinearDescription", "Simulation Piecewise Linear Description",
                     "Simulation", "System/DocumentIcons/Text.ico"});
    table.push_back({"Rep", "ReportFile", "Report File", "Outputs", "System/DocumentIcons/Text.ico"});
    table.push_back({"Rpt", "ReportFile", "Report File", "Outputs", "System/DocumentIcons/Text.ico"});
    table.push_back({"Sch", "VarnoxSchematicDocument", "Varnox Schematic Document", "Schematic",
                     "System/DocumentIcons/Sch.ico"});
    table.push_back({"SchDoc", "VarnoxSchematicDocument", "Varnox Schematic Document", "Schematic",
                     "System/DocumentIcons/Sch.ico"});
    table.push_back({"SchDot", "VarnoxSchematicTemplate", "Varnox Schematic Template", "Schematic",
                     "System/DocumentIcons/Sch.ico"});
    table.push_back({"SchLib", "VarnoxSchematicLibrary", "Varnox Schematic Library", "Schematic",
                     "System/DocumentIcons/SchLib.ico"});
    table.push_back({"Sdf", "VarnoxSimulationDataFile", "Varnox Simulation Data File", "Simulation",
                     "System/DocumentIcons/Quarrow.ico"});
    table.push_back({"Si", "CUPLSimulationInputFile", "CUPL Simulation Input File", "Simulation",
                     "System/DocumentIcons/Text.ico"});
    table.push_back({"So", "DigitalWaveformFile", "Digital Waveform File", "Simulation",
                     "System/DocumentIcons/Wave.ico"});
    table.push_back(
        {"Src", "ASMSourceFile", "ASM Source File", "Code", "System/DocumentIcons/ASMSourceFile.ico"});
    table.push_back({"SrcDoc", "VarnoxScriptDocument", "Varnox Script Document", "Scripts",
                     "System/DocumentIcons/Script.ico"});
    table.push_back({"Tcl", "VarnoxScriptDocument", "Varnox Script Document", "Scripts",
                     "System/DocumentIcons/Script.ico"});
    table.push_back({"V", "VerilogFile", "Verilog File", "VHDL", "System/DocumentIcons/Verilog.ico"});
    table.push_back({"Vhd", "VHDLFile", "VHDL File", "VHDL", "System/DocumentIcons/Vhdl.ico"});
    table.push_back({"Vhdl", "VHDLFile", "VHDL File", "VHDL", "System/DocumentIcons/Vhdl.ico"});
    table.push_back({"VhdLib", "VHDLLibrary", "VHDL Library", "VHDL", "System/DocumentIcons/Vhdlib.ico"});
    table.push_back({"VhdMdl", "VHDLModel", "VHDL Model", "VHDL", "System/DocumentIcons/Vhdmdl.ico"});
    table.push_back({"VhdTst", "VHDLTestbench", "VHDL Testbench", "VHDL", "System/DocumentIcons/Vhdtst.ico"});
    table.push_back(
        {"VerTst", "VERILOGTestbench", "VERILOG Testbench", "VHDL", "System/DocumentIcons/Vertst.ico"});
    table.push_back({"SwPlatform", "VarnoxSoftwarePlatformFile", "Varnox Software Platform File", "Code",
                     "System/DocumentIcons/EmbeddedStack.ico"});
    return table;
}

} // namespace

const std::vector<TFileAssocRec>& FileAssociationTable() {
    static const std::vector<TFileAssocRec> table = MakeTable();
    return table;
}

TDesktopFileType DesktopFileTypeOf(const TFileAssocRec& Record) {
    return {Record.Extension, TDesktopAssociations::MimeTypeFor(QStringLiteral("varnox"), Record.TypeName),
            Record.Description,
            QStringLiteral("varnox-") + QFileInfo(Record.Icon).completeBaseName().toLower()};
}

} // namespace atlasdesk
