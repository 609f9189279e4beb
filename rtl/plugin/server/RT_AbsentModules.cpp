/*
 * Turns the name of a module that is not installed into a sentence for the user. FindAbsentModule
 * looks the name up in the fixed table, AbsentModuleMessage builds the text from the entry, and
 * the two reporting functions pass it on: ShowAbsentModule to the log and an error box,
 * SayAbsentModuleToScript to the log and the workspace's output. An empty message is the sign for
 * a name that is not listed, and both reporters then stay silent.
 */
#include "rtl/plugin/server/RT_AbsentModules.h"

#include <QtGlobal>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

// The table is built on the first call and not changed afterwards, so references and pointers into
// it stay valid while the program runs. Each row gives the name, the file names and the effect. An
// empty file list means that the entry is found by its name alone. The effect has to start with a
// verb and end without a full stop, because AbsentModuleMessage puts " It would " before it and a
// stop after it.
const std::vector<TAbsentModule>& AbsentModules() {
    static const std::vector<TAbsentModule> modules = {
        {QStringLiteral("PCB3D"),
         {},
         QStringLiteral("show a component's 3D model in the preview's 3D pane and split 3D model libraries")},
        {QStringLiteral("Tunewright"),
         {QStringLiteral("Tunewright.DLL"), QStringLiteral("Tunewright.so")},
         QStringLiteral(
             "configure configurable components (instrument and processor parts get their internal id "
             "and device name from it)")},
        {QStringLiteral("Gleaner"),
         {QStringLiteral("Gleaner.so"), QStringLiteral("Gleaner.DLL")},
         QStringLiteral("update the EDIF netlists of the Actel flow with the memories' contents")},
        {QStringLiteral("Ulkowriter"),
         {QStringLiteral("Ulkowriter.so")},
         QStringLiteral("save documents in the older tool's format (Save As)")},
        {QStringLiteral("GLIMMERIX"),
         {},
         QStringLiteral(
             "edit CAM documents in a CAM editor of its own (CAM documents open in gerbv instead)")},
        {QStringLiteral("ImporterManager"),
         {},
         QStringLiteral("import OrCAD designs and libraries and the older tool's designs")},
        {QStringLiteral("LoadULKOPCB"),
         {QStringLiteral("LoadULKOPCB.so")},
         QStringLiteral("load the older tool's boards and netlists into a board")},
        {QStringLiteral("ULKOPCB"), {}, QStringLiteral("edit boards of the older tool's kind")},
        {QStringLiteral("UlkoImporter"),
         {},
         QStringLiteral("open the older tool's binary schematics and libraries")},
        {QStringLiteral("UlkoSchImporter"),
         {QStringLiteral("UlkoSchImporter.Dll")},
         QStringLiteral("import the older tool's schematic files")},
        {QStringLiteral("UlkoLibImporter"),
         {QStringLiteral("UlkoLibImporter.Dll")},
         QStringLiteral("import the older tool's library files")},
        {QStringLiteral("DDBFS"),
         {},
         QStringLiteral("read design databases of the database kind as a file system")},
        {QStringLiteral("VarnoxPortalCache"),
         {QStringLiteral("VarnoxPortalCache.so")},
         QStringLiteral("keep the design portal's items in a local cache")},
        {QStringLiteral("SIMetrixExporter"),
         {},
         QStringLiteral("export a design to the mixed-signal simulator")},
        {QStringLiteral("Caploader"),
         {QStringLiteral("Caploader.DLL"), QStringLiteral("Caploader.so")},
         QStringLiteral("save a project as a design file of the older capture tool")},
        {QStringLiteral("Smeltry"),
         {QStringLiteral("Smeltry.so")},
         QStringLiteral("synthesize FPGA designs with the older built-in synthesizer (the installed one is "
                        "Pennant's, on ghdl and yosys)")},
        {QStringLiteral("Crucibel"),
         {QStringLiteral("Crucibel.so")},
         QStringLiteral("synthesize FPGA designs with a vendor's synthesizer")},
        {QStringLiteral("Analyzer"),
         {QStringLiteral("Analyzer.so")},
         QStringLiteral("analyse VHDL for simulation")},
        {QStringLiteral("Elaborator"),
         {QStringLiteral("Elaborator.so")},
         QStringLiteral("elaborate VHDL designs for simulation")},
        {QStringLiteral("Generator"),
         {QStringLiteral("Generator.so")},
         QStringLiteral("generate the simulation models of VHDL designs")},
        {QStringLiteral("Simulator"),
         {QStringLiteral("Simulator.so")},
         QStringLiteral("simulate VHDL designs")},
    };
    return modules;
}

// The whole text has to match, apart from letter case: "gleaner.dll" finds Gleaner, but a path in
// front of the file name, or an extension the row does not list, finds nothing. The result points
// into the table, so the caller must not free it.
const TAbsentModule* FindAbsentModule(const QString& NameOrFile) {
    for (const TAbsentModule& module : AbsentModules()) {
        if (module.Name.compare(NameOrFile, Qt::CaseInsensitive) == 0) return &module;
        if (module.Files.contains(NameOrFile, Qt::CaseInsensitive)) return &module;
    }
    return nullptr;
}

// The message carries the table's spelling of the name, not the caller's. For "ulkowriter.so" with
// "Save As" it begins "Save As needs the module Ulkowriter".
QString AbsentModuleMessage(const QString& NameOrFile, const QString& What) {
    const TAbsentModule* module = FindAbsentModule(NameOrFile);
    if (!module) return QString();
    // Both texts go into one arg call, which fills the places in a single pass; with two chained
    // calls a "%2" inside What would be taken for a place to fill.
    const QString missing =
        What.isEmpty() ? QStringLiteral("The module %1 is not part of this installation.").arg(module->Name)
                       : QStringLiteral("%1 needs the module %2, which this installation does not include.")
                             .arg(What, module->Name);
    return missing + QStringLiteral(" It would ") + module->Does + u'.';
}

// A false result lets the caller treat the name as an ordinary one. The log line is written before
// the error box is asked for.
bool ShowAbsentModule(const QString& NameOrFile, const QString& What) {
    const QString message = AbsentModuleMessage(NameOrFile, What);
    if (message.isEmpty()) return false;
    // The message is passed as an argument, not as the format, so a percent sign in it is printed
    // as it stands.
    qWarning("%s", qPrintable(message));
    ShowError(message);
    return true;
}

// Opens no box, so a script is not held up by one. The sentence added at the end announces nil but
// nothing is returned here: the calling routine has to hand the nil back itself.
void SayAbsentModuleToScript(const QString& NameOrFile, const QString& Routine) {
    const QString message = AbsentModuleMessage(NameOrFile, QStringLiteral("The script's %1").arg(Routine));
    if (message.isEmpty()) return;
    const QString line = message + QStringLiteral(" The script gets nil.");
    qWarning("%s", qPrintable(line));
    // Without a workspace the log line above is the whole report.
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) {
        // The output call gets a pointer to writable bytes, so they are kept in a named array that
        // outlives the call.
        QByteArray text = line.toUtf8();
        workspace->DM_AddOutputLine(text.data(), false);
    }
}
