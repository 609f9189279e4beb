/*
 * Builds the fixed list of file types once and turns single records into the form the desktop
 * layer takes. MakeTable joins three runs in order: the literal rows before the Gerber layers, the
 * Gerber records made from extension and layer words, and the literal rows after them.
 * FileAssociationTable hands out that one shared list by constant reference. DesktopFileTypeOf
 * works on one record at a time and needs nothing else from the table.
 */
#include "atlasdesk/preferences/FileAssociationTable.h"

#include <span>

#include <QFileInfo>

#include "platform/DesktopAssociations.h"

namespace atlasdesk {

namespace {

// The Gerber layers: type "Glimmerix" + the layer words without blanks + "GerberData".
void AddGerber(std::vector<TFileAssocRec>& Table, const QString& Extension, const QString& Words) {
    // Only the type name loses its blanks; the description keeps them. Extension G3 with the words
    // "Mid Layer 3" gives a type name that ends in MidLayer3GerberData and a description that ends
    // in "Mid Layer 3 Gerber Data".
    QString compact = Words;
    compact.remove(u' ');
    // The values are matched to the fields of TFileAssocRec by position: extension, type name,
    // description, group, icon. All five are strings, so a swapped pair would still compile.
    Table.push_back({Extension, QStringLiteral("Glimmerix") + compact + QStringLiteral("GerberData"),
                     QStringLiteral("Glimmerix ") + Words + QStringLiteral(" Gerber Data"),
                     QStringLiteral("Gerber"), QStringLiteral("System/DocumentIcons/Glimmerix.ico")});
}

// Appends 79 records: 30 mid layers, 11 named ones, 16 mechanical layers, 16 internal planes and 6
// more named ones. The steps run in the order the table must have, so a new layer belongs in the
// step that matches its place.
void AddGerberRecords(std::vector<TFileAssocRec>& Table) {
    // The numbers carry no leading zero: the first extension is G1, the tenth G10 and the last
    // G30.
    for (int i = 1; i <= 30; ++i)
        AddGerber(Table, QStringLiteral("G%1").arg(i), QStringLiteral("Mid Layer %1").arg(i));
    // Several extensions may share the same words and so the same type name: GD1 and GDD are one
    // type, and GDG, GG1 and GGG are another. A type name is therefore no unique key of the table,
    // whereas each extension occurs once.
    const struct {
        const char* Extension;
        // Spelled with blanks, since AddGerber uses the words as they are for the description and
        // strips them itself for the type name.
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
    // Gives GM1 to GM16, with the number in both the extension and the words, so each mechanical
    // layer is a type of its own.
    for (int i = 1; i <= 16; ++i)
        AddGerber(Table, QStringLiteral("GM%1").arg(i), QStringLiteral("Mechanical Layer %1").arg(i));
    // Gives GP1 to GP16. The digits keep these apart from GPB and GPT, the pad masters that
    // follow.
    for (int i = 1; i <= 16; ++i)
        AddGerber(Table, QStringLiteral("GP%1").arg(i), QStringLiteral("Internal Plane Layer %1").arg(i));
    // A second list rather than a longer first one, because the numbered mechanical and plane
    // layers stand between the two in the table's order.
    const struct {
        const char* Extension;
        const char* Words;
    } rest[] = {{"GPB", "Bottom Pad Master"}, {"GPT", "Top Pad Master"}, {"GTL", "Top Layer"},
                {"GTO", "Top Overlay"},       {"GTP", "Top Paste Mask"}, {"GTS", "Top Solder Mask"}};
    for (const auto& n : rest)
        AddGerber(Table, QString::fromLatin1(n.Extension), QString::fromLatin1(n.Words));
}

// The records but the Gerber layers', in the table's order: those before the Gerber
// layers, then those after them.
struct TAssocRow {
    // Without the leading dot. The letter case differs from row to row and is passed on unchanged.
    const char* Extension;
    // Written without blanks. DesktopFileTypeOf derives the MIME type from it, so changing a name
    // here changes the type that gets registered.
    const char* TypeName;
    // The readable text that the desktop receives unchanged, blanks included.
    const char* Description;
    // The group is not handed to the desktop layer. Every row here names one, "Other" included, so
    // none relies on the empty value.
    const char* Group;
    // A path with folder and ending, of which DesktopFileTypeOf uses only the base name.
    const char* Icon;
};

// Rows with the same type name must agree in description, group and icon, as Edf, Edi, Edif and
// Edn do, because those extensions become one MIME type. The order is only roughly alphabetical
// (Cpp stands before Cam), so the table cannot be searched by halving.
const TAssocRow cRowsBeforeGerber[] = {
    {"Apr", "GlimmerixApertureData", "Glimmerix Aperture Data", "Glimmerix",
     "System/DocumentIcons/Glimmerix.ico"},
    {"Apt", "GlimmerixApertureData", "Glimmerix Aperture Data", "Glimmerix",
     "System/DocumentIcons/Glimmerix.ico"},
    {"Asm", "ASMSourceFile", "ASM Source File", "Code", "System/DocumentIcons/ASMSourceFile.ico"},
    {"Bas", "VarnoxScriptDocument", "Varnox Script Document", "Scripts", "System/DocumentIcons/Script.ico"},
    {"C", "CSourceFile", "C Source File", "Code", "System/DocumentIcons/CSourceFile.ico"},
    {"Cpp", "CppSourceFile", "C++ Source File", "Code", "System/DocumentIcons/CppSourceFile.ico"},
    {"Cam", "VarnoxGlimmerixDocument", "Varnox Glimmerix Document", "Glimmerix",
     "System/DocumentIcons/Glimmerix.ico"},
    {"Ckt", "SimulationSubCircuit", "Simulation Sub-Circuit", "Simulation",
     "System/DocumentIcons/SimSubcircuit.ico"},
    {"Constraint", "VarnoxConstraintFile", "Varnox Constraint File", "Other",
     "System/DocumentIcons/Constraint.ico"},
    {"DBLib", "VarnoxDatabaseLibraryFile", "Varnox Database Library File", "Other",
     "System/DocumentIcons/ICON_DatabaseLink.ico"},
    {"DBLink", "VarnoxDatabaseLinkFile", "Varnox Database Link File", "Other",
     "System/DocumentIcons/ICON_DatabaseLink.ico"},
    {"DesWrk", "VarnoxWorkspace", "Varnox Workspace", "Projects", "System/DocumentIcons/ProjectGroup.ico"},
    {"Dot", "VarnoxSchematicTemplate", "Varnox Schematic Template", "Schematic",
     "System/DocumentIcons/Sch.ico"},
    {"Drc", "DesignRuleCheckReport", "Design Rule Check Report", "Outputs", "System/DocumentIcons/Text.ico"},
    {"Drl", "GlimmerixNCDrillBinaryData", "Glimmerix NC Drill Binary Data", "Glimmerix",
     "System/DocumentIcons/Glimmerix.ico"},
    {"Drr", "VarnoxNCDrillReportFile", "Varnox NC Drill Report File", "Outputs",
     "System/DocumentIcons/Text.ico"},
    {"DsnWrk", "VarnoxProjectGroup", "Varnox Project Group", "Projects",
     "System/DocumentIcons/ProjectGroup.ico"},
    {"Edf", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"},
    {"Edi", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"},
    {"Edif", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"},
    {"EdifLib", "VarnoxEDIFLibrary", "Varnox EDIF Library", "EDIF", "System/DocumentIcons/Edif.ico"},
    {"Edn", "VarnoxEDIFDocument", "Varnox EDIF Document", "EDIF", "System/DocumentIcons/Edif.ico"},
    {"FpgTrg", "VarnoxConstraintFile", "Varnox Constraint File", "Other",
     "System/DocumentIcons/Constraint.ico"},
};

// The sharing of type names reaches across both lists: Src here has the type of Asm above, SchDot
// that of Dot, and PrjGrp that of DsnWrk. An edit to one such row has to be made in its partner
// too. The order again has exceptions, such as Corvane after Nsx and SwPlatform at the very end.
const TAssocRow cRowsAfterGerber[] = {
    {"H", "CHeaderFile", "C/C++ Header File", "Code", "System/DocumentIcons/CHeaderFile.ico"},
    {"IntLib", "VarnoxCompiledLibrary", "Varnox Compiled Library", "Libraries",
     "System/DocumentIcons/Shelvane.ico"},
    {"LaxAn", "LogicAnalyserAnalogFile", "Logic Analyser Analog File", "Simulation",
     "System/DocumentIcons/LogicAnalyserAnalog.ico"},
    {"LaxDig", "LogicAnalyserDigitalFile", "Logic Analyser Digital File", "Simulation",
     "System/DocumentIcons/LogicAnalyser.ico"},
    {"Lib", "VarnoxLibrary", "Varnox Library", "Libraries", "System/DocumentIcons/Library.ico"},
    {"LibPkg", "VarnoxShelvanePackage", "Varnox Integrated Library Package", "Projects",
     "System/DocumentIcons/Shelvane.ico"},
    {"Mdl", "SimulationModel", "Simulation Model", "Simulation", "System/DocumentIcons/SimModel.ico"},
    {"Net", "VarnoxNetlistFile", "Varnox Netlist File", "Outputs", "System/DocumentIcons/Netlist.ico"},
    {"Nsx", "SimulationNetlistDocument", "Simulation Netlist Document", "Outputs",
     "System/DocumentIcons/SimNetlist.ico"},
    {"Corvane", "VarnoxCorvaneDocument", "Varnox Corvane Document", "Schematic",
     "System/DocumentIcons/Corvane.ico"},
    {"OutJob", "VarnoxOutputJobFile", "Varnox Output Job File", "Outputs",
     "System/DocumentIcons/ICON_JobManager.ico"},
    {"Pcb", "MariskPCBDocument", "Marisk PCB Document", "PCB", "System/DocumentIcons/Pcb.ico"},
    {"Pcb3d", "MariskPCB3DFile", "Marisk PCB 3D File", "PCB", "System/DocumentIcons/Pcb3D.ico"},
    {"Pcb3dLib", "MariskPCB3DLibrary", "Marisk PCB 3D Library", "PCB", "System/DocumentIcons/Pcb3DLib.ico"},
    {"PcbDoc", "MariskPCBDocument", "Marisk PCB Document", "PCB", "System/DocumentIcons/Pcb.ico"},
    {"PcbLib", "MariskPCBLibrary", "Marisk PCB Library", "PCB", "System/DocumentIcons/PcbLib.ico"},
    {"Pjt", "VarnoxEmbeddedProject", "Varnox Embedded Project", "Projects",
     "System/DocumentIcons/EmbeddedProject.ico"},
    {"Pld", "CUPLPLDFile", "CUPL PLD File", "Simulation", "System/DocumentIcons/Pld.ico"},
    {"PrjCor", "VarnoxCoreProject", "Varnox Core Project", "Projects",
     "System/DocumentIcons/CoreProject.ico"},
    {"PrjEmb", "VarnoxEmbeddedProject", "Varnox Embedded Project", "Projects",
     "System/DocumentIcons/EmbeddedProject.ico"},
    {"PrjFpg", "VarnoxFPGAProject", "Varnox FPGA Project", "Projects",
     "System/DocumentIcons/FpgaProject.ico"},
    {"PrjFpga", "VarnoxFPGAProject", "Varnox FPGA Project", "Projects",
     "System/DocumentIcons/FpgaProject.ico"},
    {"PrjGrp", "VarnoxProjectGroup", "Varnox Project Group", "Projects",
     "System/DocumentIcons/ProjectGroup.ico"},
    {"PrjPcb", "VarnoxPCBProject", "Varnox PCB Project", "Projects", "System/DocumentIcons/PcbProject.ico"},
    {"PrjScr", "VarnoxScriptProject", "Varnox Script Project", "Projects", "System/DocumentIcons/Script.ico"},
    {"Pwl", "SimulationPiecewiseLinearDescription", "Simulation Piecewise Linear Description", "Simulation",
     "System/DocumentIcons/Text.ico"},
    {"Rep", "ReportFile", "Report File", "Outputs", "System/DocumentIcons/Text.ico"},
    {"Rpt", "ReportFile", "Report File", "Outputs", "System/DocumentIcons/Text.ico"},
    {"Sch", "VarnoxSchematicDocument", "Varnox Schematic Document", "Schematic",
     "System/DocumentIcons/Sch.ico"},
    {"SchDoc", "VarnoxSchematicDocument", "Varnox Schematic Document", "Schematic",
     "System/DocumentIcons/Sch.ico"},
    {"SchDot", "VarnoxSchematicTemplate", "Varnox Schematic Template", "Schematic",
     "System/DocumentIcons/Sch.ico"},
    {"SchLib", "VarnoxSchematicLibrary", "Varnox Schematic Library", "Schematic",
     "System/DocumentIcons/SchLib.ico"},
    {"Sdf", "VarnoxSimulationDataFile", "Varnox Simulation Data File", "Simulation",
     "System/DocumentIcons/Quarrow.ico"},
    {"Si", "CUPLSimulationInputFile", "CUPL Simulation Input File", "Simulation",
     "System/DocumentIcons/Text.ico"},
    {"So", "DigitalWaveformFile", "Digital Waveform File", "Simulation", "System/DocumentIcons/Wave.ico"},
    {"Src", "ASMSourceFile", "ASM Source File", "Code", "System/DocumentIcons/ASMSourceFile.ico"},
    {"SrcDoc", "VarnoxScriptDocument", "Varnox Script Document", "Scripts",
     "System/DocumentIcons/Script.ico"},
    {"Tcl", "VarnoxScriptDocument", "Varnox Script Document", "Scripts", "System/DocumentIcons/Script.ico"},
    {"V", "VerilogFile", "Verilog File", "VHDL", "System/DocumentIcons/Verilog.ico"},
    {"Vhd", "VHDLFile", "VHDL File", "VHDL", "System/DocumentIcons/Vhdl.ico"},
    {"Vhdl", "VHDLFile", "VHDL File", "VHDL", "System/DocumentIcons/Vhdl.ico"},
    {"VhdLib", "VHDLLibrary", "VHDL Library", "VHDL", "System/DocumentIcons/Vhdlib.ico"},
    {"VhdMdl", "VHDLModel", "VHDL Model", "VHDL", "System/DocumentIcons/Vhdmdl.ico"},
    {"VhdTst", "VHDLTestbench", "VHDL Testbench", "VHDL", "System/DocumentIcons/Vhdtst.ico"},
    {"VerTst", "VERILOGTestbench", "VERILOG Testbench", "VHDL", "System/DocumentIcons/Vertst.ico"},
    {"SwPlatform", "VarnoxSoftwarePlatformFile", "Varnox Software Platform File", "Code",
     "System/DocumentIcons/EmbeddedStack.ico"},
};

// The span takes its length from the array passed in, so a row added to either list is picked up
// without a count to adjust. Each text is copied into a QString, and the records do not point back
// into the rows.
void AddRows(std::vector<TFileAssocRec>& Table, std::span<const TAssocRow> Rows) {
    for (const TAssocRow& row : Rows)
        Table.push_back({row.Extension, row.TypeName, row.Description, row.Group, row.Icon});
}

std::vector<TFileAssocRec> MakeTable() {
    std::vector<TFileAssocRec> table;
    // The sum of the three runs: 23 rows before, 79 Gerber records and 46 rows after. It only
    // spares reallocations; a table that outgrows it is still built correctly, but the number
    // should follow the lists.
    table.reserve(148);
    AddRows(table, cRowsBeforeGerber);
    AddGerberRecords(table);
    AddRows(table, cRowsAfterGerber);
    return table;
}

} // namespace

// The table is built on the first call, and the language makes that initialisation happen once
// even if threads race for it. Nothing changes the vector afterwards, so references to its records
// stay valid until the program's static objects are destroyed.
const std::vector<TFileAssocRec>& FileAssociationTable() {
    static const std::vector<TFileAssocRec> table = MakeTable();
    return table;
}

// Records with equal type names pass equal arguments to MimeTypeFor, so Sch and SchDoc are
// registered under one MIME type with two extensions. The group is left out of the result.
TDesktopFileType DesktopFileTypeOf(const TFileAssocRec& Record) {
    // The desktop finds icons by name, not by path, so the folder and the last ending are dropped
    // and the rest is put in lower case. The path System/DocumentIcons/PcbLib.ico yields pcblib
    // after the prefix. No file is opened for this; only the path text is taken apart.
    return {Record.Extension, TDesktopAssociations::MimeTypeFor(QStringLiteral("varnox"), Record.TypeName),
            Record.Description,
            QStringLiteral("varnox-") + QFileInfo(Record.Icon).completeBaseName().toLower()};
}

} // namespace atlasdesk
