/*
 * Runs the Xilinx tools as the chained stages of an FPGA or a CPLD build, and loads the results
 * into devices and PROMs over JTAG. The two flow classes link their stages so that one stage's
 * output file is the next one's input; the stages meet through file names built from a shared base
 * path, so a changed suffix has to change on both sides. ReplaceLine fills the macros in a stage's
 * command lines from its files, driver and project. The JTAG half writes configuration data
 * straight to an FPGA, while PROMs are handled by having a stage make an SVF file and playing it.
 * The shift helpers rely on the TAP state the previous call left, so their order matters.
 */
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <iterator>

#include <QFile>
#include <QFileInfo>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/korvo/Rt_HighResTimer.h"
#include "rtl/korvo/RT_PathParts.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "rtl/korvo/Rt_VendorReports.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxISFObject.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

// Linux file names keep their case, so the stages name each file as the tools on Linux
// write it: extensions in lower case, except the SVF files, which the download stages read
// as ".SVF" and which Impact writes under the name its commands give.

namespace {

using korvo_paths::FileNameOf;

// The version where behaviour changes, but 10.1 itself falls on different sides: device names use
// the newer form from 10.1 on (>=), while the obsolete-family check (>) and the newer JEDEC
// options file start only above it.
constexpr double cISE101 = 10.1;

QString Quoted(const QString& Text) {
    return korvo_paths::CommandArgument(Text);
}

// The file name without folder and without its last extension.
QString BaseNameOf(const QString& Path) {
    // The folder is cut off first, so a dot in a folder name is not taken for the extension.
    // "/work/a.b/top.v1.edf" gives "top.v1", and a name without a dot comes back whole.
    const QString name = FileNameOf(Path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The stage constructors call this, so the program is looked up when a stage is created, not when
// it runs.
QString Program(const QString& Name) {
    return FindXilinxExecutable(Name);
}

// Null when the stage's option set has no entry with this id; callers have to test for it, and
// several give the missing case a meaning of its own.
TFPGAOption_Abstract* Option(TFlowStage_VendorProcess& Stage, const QString& Id) {
    return Stage.Options().FindById(Id);
}

// Missing or "True" in any case: the timing analysis is skipped.
bool SkipTiming(TFlowStage_VendorProcess& Stage) {
    const TFPGAOption_Abstract* skip = Option(Stage, QStringLiteral("Skip Timing Analysis"));
    return !skip || skip->Value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// The synthesizer's answers; none when Pennant is not there.
InterfacePtr<ISmeltry> Synthesizer() {
    try {
        // A throw from the lookup is turned into null, so callers handle an absent synthesizer
        // with one test.
        return GetSmeltry();
    } catch (const Exception&) {
        return nullptr;
    }
}

// The stages of a flow, each depending on the one before it, added in AddOrder.
void ComposeFlow(TProcessFlowCategory& Flow, const std::vector<InterfacePtr<IProcessFlow>>& RunOrder,
                 const std::vector<size_t>& AddOrder) {
    // RunOrder fixes the dependencies and AddOrder the order among the flow's children, as indexes
    // into RunOrder. The FPGA flow's {0, 1, 2, 5, 4, 3} adds the PROM stage before the bit file
    // and timing stages it depends on. The indexes are not checked, and a stage left out of
    // AddOrder would not become a child of the flow.
    for (size_t i = 1; i < RunOrder.size(); ++i)
        RunOrder[i]->AddDependency(RunOrder[i - 1]);
    for (const size_t index : AddOrder)
        Flow.AddChildStage(RunOrder[index]);
}

// Runs a stage alone on one file; the file with ".SVF" after a successful run, else empty.
QString RunAlone(const InterfacePtr<IProcessFlow>& Stage, const QString& BasePath) {
    // The base path has to be set before the run, because the stage derives its input and output
    // names from it.
    Stage->SetBasePath(BasePath);
    if (Stage->Run(nullptr) != eFlowRun_Success) return QString();
    const qsizetype slash = BasePath.lastIndexOf(u'/');
    const qsizetype dot = BasePath.lastIndexOf(u'.');
    // A dot counts as the start of an extension only behind the last slash: "/work/top.mcs" gives
    // "/work/top.SVF", and "/work/a.b/top" gives "/work/a.b/top.SVF". The upper-case ".SVF" has to
    // match the output extension of the stage that was run.
    return (dot > slash ? BasePath.left(dot) : BasePath) + QStringLiteral(".SVF");
}

} // namespace

// Families the tools above version 10.1 no longer take. The Build stage combines this with the
// version check; the answer alone does not depend on the installed version.
bool IsObsoleteForISE111(TDeviceFamily AFamily) {
    switch (AFamily) {
    case eDeviceFamily_XC9500XV:
    case eDeviceFamily_Spartan2:
    case eDeviceFamily_Spartan2E:
    case eDeviceFamily_Virtex:
    case eDeviceFamily_VirtexE:
    case eDeviceFamily_Virtex2:
    case eDeviceFamily_Virtex2P:
        return true;
    default:
        return false;
    }
}

// Translates the two CoolRunner names, in any case, for the DEVFAM line of the ISE project file.
// Other families pass through with their spelling unchanged.
QString GetInternalXilinxFamilyName(const QString& AFamily) {
    if (AFamily.compare(QStringLiteral("CoolRunnerXPLA3"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("XPLA3");
    if (AFamily.compare(QStringLiteral("CoolRunner2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("XBR");
    return AFamily;
}

QString XilinxDeviceName(IKorvoDriver* ADriver) {
    if (!ADriver) return QString();
    const QString base = ADriver->GetBaseName(), package = ADriver->GetPackageId(),
                  speed = ADriver->GetSpeedGradeId();
    // With base "XC3S400", package "FT256" and speed "4", version 10.1 and later get
    // "XC3S400-FT256-4" and older ones "XC3S400-4FT256".
    if (XilinxGetVersion() >= cISE101) return base + u'-' + package + u'-' + speed;
    return base + u'-' + speed + package;
}

// CPLD names put the speed grade before the package with a hyphen between them, whatever the tool
// version: "XC9572", "10" and "PC84" give "XC9572-10-PC84". Without a driver the name is empty.
QString XilinxCPLDDeviceName(IKorvoDriver* ADriver) {
    if (!ADriver) return QString();
    return ADriver->GetBaseName() + u'-' + ADriver->GetSpeedGradeId() + u'-' + ADriver->GetPackageId();
}

// ---- flows ----

TProcessFlow_XilinxFPGA::TProcessFlow_XilinxFPGA(IKorvoDriver* AKorvoDriver)
    : TProcessFlowCategory(QStringLiteral("Build"), QStringLiteral("&Build"),
                           QStringLiteral("Build Bit File"), QStringLiteral("EDIF Files"),
                           QStringLiteral("Bit File")) {
    // The run order is build, map, place and route, trace, programming file, PROM file. Trace
    // stands in the middle of that chain, which is why its ExecuteStage answers success when the
    // analysis is skipped.
    ComposeFlow(*this,
                {InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_Build(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_Map(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_PlaceAndRoute(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_Trace(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_GenerateProgrammingFile(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_GeneratePromFile(AKorvoDriver))},
                {0, 1, 2, 5, 4, 3});
}

TProcessFlow_XilinxCPLD::TProcessFlow_XilinxCPLD(IKorvoDriver* AKorvoDriver)
    : TProcessFlowCategory(QStringLiteral("Build"), QStringLiteral("&Build"),
                           QStringLiteral("Build JEDEC File"), QStringLiteral("EDIF Files"),
                           QStringLiteral("JEDEC File")) {
    // Here the run order and the order of the children are the same. The files pass along as .ngd,
    // .vm6, .jed and .SVF.
    ComposeFlow(*this,
                {InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_Build(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_Fit(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_MakeJedec(AKorvoDriver)),
                 InterfacePtr<IProcessFlow>(new TFlowStage_Xilinx_GenerateSerialVectorFile(AKorvoDriver))},
                {0, 1, 2, 3});
}

// ---- the common Xilinx stage ----

bool TFlowStage_Xilinx_Abstract::ShouldIgnoreLine(const QString& ALine) {
    if (TFlowStage_VendorProcess::ShouldIgnoreLine(ALine)) return true;
    // The message ids are looked for anywhere in the line and in any case, so the text a tool puts
    // in front of an id does not matter.
    for (const char* known : {"Par:288", "PhysDesignRules:367", "PhysDesignRules:812"})
        if (ALine.contains(QLatin1String(known), Qt::CaseInsensitive)) return true;
    return false;
}

// The macros are replaced one after another in the same line, matched in any case. No macro is the
// beginning of another, so a shorter one cannot cut into a longer one; keep that true when adding
// a macro.
QString TFlowStage_Xilinx_Abstract::ReplaceLine(const QString& ALine) {
    QString line = ALine.trimmed();
    // Value is a function called only when the macro occurs in the line. That matters because some
    // values touch the disk and the file names can throw: a line without the macro must not fail
    // over a name it does not use.
    auto replace = [&line](const char* Macro, const auto& Value) {
        const QLatin1String macro(Macro);
        if (line.contains(macro, Qt::CaseInsensitive)) line.replace(macro, Value(), Qt::CaseInsensitive);
    };
    replace(".ReplaceTemporaryDirectory", [this] {
        const QString input = InputFile();
        const qsizetype slash = input.lastIndexOf(u'/');
        // An input file without a folder gives a pair of quotes as an empty argument. Otherwise
        // "/work/top.edf" gives the "_ngo" folder beside it, "/work/_ngo", as one argument.
        if (slash < 0) return QStringLiteral("\"\"");
        return Quoted(input.left(slash) + QStringLiteral("/_ngo"));
    });
    replace(".ReplaceDeviceName", [this] { return XilinxDeviceName(Driver()); });
    replace(".ReplaceDeviceBasename", [this] { return Driver() ? Driver()->GetBaseName() : QString(); });
    replace(".ReplaceCPLDDeviceName", [this] { return XilinxCPLDDeviceName(Driver()); });
    // On the command line a name is one argument whatever it holds. A command file's lines
    // quote it themselves, and the tool's batch reader may take "$" and "[" in a quoted word
    // for substitutions and a backslash for an escape: a name holding any of these, a quote
    // or a line break cannot go there whole and is refused before the tool runs.
    // A file's name relative to the tool's folder gets "./" before a leading "-", which the
    // tool would read as an option.
    const auto name = [this](const QString& AName) {
        const QString Name = korvo_paths::FileName(AName);
        if (ReplacingCommandLine()) return Quoted(Name);
        // The order of the table decides which sign the message names when a file name holds
        // several: for a name with both "$" and a double quote it speaks of the quote.
        static const struct {
            QChar Sign;
            const char* Says;
        } unsafe[] = {{u'"', "a double quote"}, {u'$', "a \"$\""},      {u'[', "a \"[\""},
                      {u']', "a \"]\""},        {u'\\', "a backslash"}, {u'\n', "a line break"},
                      {u'\r', "a line break"}};
        for (const auto& [sign, says] : unsafe)
            if (Name.contains(sign))
                throw EVendorStageError(
                    QStringLiteral("\"%1\" holds %2, which the tool's command file cannot carry: "
                                   "rename the file or the project")
                        .arg(Name, QLatin1String(says)));
        return Name;
    };
    replace(".ReplaceInputFile", [&] { return name(FileNameOf(InputFile())); });
    replace(".ReplaceOutputFile", [&] { return name(FileNameOf(OutputFile())); });
    // This is the name of the design from the stage's base path; the project's own file name has a
    // separate macro below and may differ.
    replace(".ReplaceBaseName", [&] { return name(BaseNameOf(GetBasePath())); });
    replace(".ReplaceConstraintParameters", [this] { return ConstraintParameters(); });
    const InterfacePtr<IProject> project = GetFlowProcessProject();
    // Without a project the user code falls back to FFFFFFFF, which is also what
    // XilinxFPGA_ReadUserCode returns when there is no channel.
    replace(".ReplaceUserID",
            [&project] { return project ? project->DM_UserID() : QStringLiteral("FFFFFFFF"); });
    // Without a project this macro has no value and stays in the line as written.
    if (project)
        replace(".ReplaceProjectName", [&] { return name(BaseNameOf(project->DM_ProjectFullPath())); });
    return line;
}

// ---- Build ----

TFlowStage_Xilinx_Build::TFlowStage_Xilinx_Build(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".edf"), QStringLiteral(".ngd"), QStringLiteral(".bld"),
                                 QStringLiteral("Build"), QStringLiteral("&Translate Design"),
                                 QStringLiteral("Convert EDIF Files to NGD (Native Generic Database)"),
                                 cXilinxProgram_Build, Program(cXilinxProgram_Build), AKorvoDriver) {
    SetConstraintExt(QStringLiteral(".ucf"));
}

QString TFlowStage_Xilinx_Build::ConstraintParameters() {
    // The merged file's presence on disk decides whether "-uc" is passed at all, so ExecuteStage
    // merges the constraint files before it lets the tool start.
    const QString merged = ConstraintsFile_Merged();
    return QFileInfo(merged).isFile() ? QStringLiteral("-uc ") + Quoted(merged) : QString();
}

void TFlowStage_Xilinx_Build::LoadProjectOptions() {
    TFlowStage_VendorProcess::LoadProjectOptions();
    const InterfacePtr<IProject> project = GetFlowProcessProject();
    if (!project) return;
    // Without the synthesizer the netlist is taken to be EDIF.
    const InterfacePtr<ISmeltry> synthesizer = Synthesizer();
    // The synthesizer's name is compared in any case; any name other than "XST Synthesizer" counts
    // as EDIF output.
    const bool xst = synthesizer && synthesizer->VHDL_GetCurrentSynthesizer(project).compare(
                                        QStringLiteral("XST Synthesizer"), Qt::CaseInsensitive) == 0;
    // This is the input extension for a stage without a current device. ExecuteStage replaces it
    // when the runner's hard device leads to a configuration and the synthesizer can be asked.
    SetInputExt(xst ? QStringLiteral(".ngc") : QStringLiteral(".edf"));
}

bool TFlowStage_Xilinx_Build::WriteISEProjectFile() {
    // The project, the design and the source all carry the base name of the stage's base path.
    // Without a driver the device lines are still written, with nothing after their keyword.
    const QString design = BaseNameOf(GetBasePath());
    IKorvoDriver* driver = Driver();
    TStringList lines;
    lines.Add(QStringLiteral("JDF G"));
    lines.Add(QStringLiteral("PROJECT ") + design);
    lines.Add(QStringLiteral("DESIGN ") + design);
    lines.Add(QStringLiteral("DEVFAM ") +
              (driver ? GetInternalXilinxFamilyName(driver->GetFamilyName()) : QString()));
    lines.Add(QStringLiteral("DEVICE ") + (driver ? driver->GetBaseName() : QString()));
    lines.Add(QStringLiteral("DEVPKG ") + (driver ? driver->GetPackageName() : QString()));
    // The hyphen belongs to the value: speed grade "4" is written as "-4". Without a driver it is
    // left out too.
    lines.Add(QStringLiteral("DEVSPEED ") + (driver ? u'-' + driver->GetSpeedGradeId() : QString()));
    lines.Add(QStringLiteral("DEVTOPLEVELMODULETYPE EDIF"));
    lines.Add(QStringLiteral("SOURCE ") + design + QStringLiteral(".EDF"));
    lines.Add(QStringLiteral("DEPASSOC ") + design + u' ' + FileNameOf(ConstraintsFile_Build()));
    try {
        // A false result and a throw from saving mean the same to ExecuteStage, which then stops
        // the build with one error.
        return SaveStringsWithOwnershipCheck(lines, WithExtension(QStringLiteral(".npl")));
    } catch (const Exception&) {
        return false;
    }
}

TFlowRunResult TFlowStage_Xilinx_Build::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // The comparison is strict because 10.1 still supports these families. Without a driver there
    // is no family to test and the check is passed over.
    if (XilinxGetVersion() > cISE101 && Driver() &&
        IsObsoleteForISE111(GetDeviceFamilyFromName(Driver()->GetFamilyName()))) {
        ReportError(QStringLiteral("Device Obsolescence"));
        ReportError(
            QStringLiteral("The following devices are not supported in the latest version of Xilinx ISE:"));
        // The names are padded to 20 characters, and fromLatin1 makes them QStrings so that they
        // can be padded.
        for (const char* family :
             {"Virtex", "Virtex-E", "Virtex-II", "Virtex-II Pro", "Spartan-II", "Spartan-IIE", "9500XV"})
            ReportError(QStringLiteral("\u2022 ") + QString::fromLatin1(family).leftJustified(20, u' '));
        ReportError(QStringLiteral("ISE Design Suite 10.1 SP3 is available for download to support these "
                                   "removed devices. "));
        return eFlowRun_Failure;
    }
    try {
        // The merge comes before the tool starts because ConstraintParameters looks for the merged
        // file. Only EVendorStageError becomes a reported failure here; other exceptions go on to
        // the caller.
        MergeConstraintFiles();
    } catch (const EVendorStageError& e) {
        ReportError(ApplicationName() + QStringLiteral(" - ") + e.Message());
        return eFlowRun_Failure;
    }
    if (Runner) {
        InterfacePtr<IDeviceLink> link;
        const InterfacePtr<IInterface> hardDevice = Runner->GetCurrentHardDevice();
        // Without a runner, a current device or this interface on it, the extension chosen by
        // LoadProjectOptions stays in force.
        if (hardDevice && Supports(hardDevice, link)) {
            const InterfacePtr<ISmeltry> synthesizer = Synthesizer();
            // The synthesizer gives its output extension without the dot, for the configuration
            // linked to the device. Setting it must come before the base class runs the tool,
            // since the input file's name is built from it.
            if (synthesizer)
                SetInputExt(u'.' + synthesizer->VHDL_GetOutputFileExtension(GetFlowProcessProject(),
                                                                            link->GetConfiguration()));
        }
    }
    if (!WriteISEProjectFile()) {
        ReportError(QStringLiteral("Failed To Create ISE Project File"));
        return eFlowRun_Failure;
    }
    return TFlowStage_Xilinx_Abstract::ExecuteStage(Runner);
}

// ---- Fit, MakeJedec ----

TFlowStage_Xilinx_Fit::TFlowStage_Xilinx_Fit(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".ngd"), QStringLiteral(".vm6"), QStringLiteral(".rpt"),
                                 QStringLiteral("CPLD Fit"), QStringLiteral("Optimize And Fit"),
                                 QStringLiteral("Convert NGD To JEDEC File"), cXilinxProgram_Fit,
                                 Program(cXilinxProgram_Fit), AKorvoDriver) {}

// Continues from the .vm6 file the Fit stage leaves and produces the .jed file the SVF stage
// reads. Both this stage and Fit name the same .rpt report.
TFlowStage_Xilinx_MakeJedec::TFlowStage_Xilinx_MakeJedec(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".vm6"), QStringLiteral(".jed"), QStringLiteral(".rpt"),
                                 QStringLiteral("Make JEDEC File"), QStringLiteral("Make JEDEC File"),
                                 QStringLiteral("Convert VM6 File To JEDEC File"),
                                 cXilinxProgram_GenerateJedec, Program(cXilinxProgram_GenerateJedec),
                                 AKorvoDriver) {}

QString TFlowStage_Xilinx_MakeJedec::DefaultOptionsFileName() {
    // Version 10.1 still belongs to the older options file; the other one is used from the first
    // version above it.
    return XilinxGetVersion() <= cISE101 ? QStringLiteral("DefaultOptions_Xilinx_Jedec.xml")
                                         : QStringLiteral("DefaultOptions_Xilinx_Jedec_ISE111.xml");
}

// ---- Map ----

TFlowStage_Xilinx_Map::TFlowStage_Xilinx_Map(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".ngd"), QStringLiteral(".ncd"), QStringLiteral("_map.mrp"),
                                 QStringLiteral("Map"), QStringLiteral("&Map Design To FPGA"),
                                 QStringLiteral("Map Design To FPGA Primitives"), cXilinxProgram_Map,
                                 Program(cXilinxProgram_Map), AKorvoDriver) {}

QString TFlowStage_Xilinx_Map::OutputFile() {
    // The "_map" suffix keeps the mapped design apart from the routed one, since both are .ncd
    // files: for "top", map writes "top_map.ncd" and place and route writes "top.ncd".
    // TFlowStage_Xilinx_PlaceAndRoute::InputFile has to name the same file.
    return WithExtension(QStringLiteral("_map.ncd"));
}

TFlowRunResult TFlowStage_Xilinx_Map::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // The summary is read from the same "_map.mrp" name that the constructor gives as the stage's
    // report; change the two together.
    return ExecuteWithReport(Runner, WithExtension(QStringLiteral("_map.mrp")), SendXilinxMapSummary);
}

// ---- Place and Route ----

TFlowStage_Xilinx_PlaceAndRoute::TFlowStage_Xilinx_PlaceAndRoute(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".ncd"), QStringLiteral(".ncd"), QStringLiteral(".par,"),
                                 QStringLiteral("Place & Route"), QStringLiteral("&Place and Route"),
                                 QStringLiteral("Place & Route"), cXilinxProgram_PlaceAndRoute,
                                 Program(cXilinxProgram_PlaceAndRoute), AKorvoDriver) {
    SetConstraintExt(QStringLiteral(".pcf"));
}

QString TFlowStage_Xilinx_PlaceAndRoute::InputFile() {
    // Overrides the plain ".ncd" of the constructor, which would make input and output the same
    // file.
    return WithExtension(QStringLiteral("_map.ncd"));
}

QString TFlowStage_Xilinx_PlaceAndRoute::ConstraintParameters() {
    // The physical constraints are taken under the map stage's "_map" name and passed without a
    // switch. Unlike the Build stage's parameter, this one is not made to depend on the file being
    // on disk.
    return Quoted(WithExtension(QStringLiteral("_map.pcf")));
}

// ---- Trace ----

TFlowStage_Xilinx_Trace::TFlowStage_Xilinx_Trace(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".ncd"), QStringLiteral(".twr"), QStringLiteral(".twr"),
                                 QStringLiteral("Timing Analysis"), QStringLiteral("Timing &Analysis"),
                                 QStringLiteral("Timing Analysis"), cXilinxProgram_Trace,
                                 Program(cXilinxProgram_Trace), AKorvoDriver) {
    SetConstraintExt(QStringLiteral(".pcf"));
}

QString TFlowStage_Xilinx_Trace::InputFile() {
    // The timing analysis reads the routed design, "top.ncd", and not "top_map.ncd", although its
    // constraints below still come from the "_map" file.
    return WithExtension(QStringLiteral(".ncd"));
}

QString TFlowStage_Xilinx_Trace::ConstraintParameters() {
    return Quoted(WithExtension(QStringLiteral("_map.pcf")));
}

LongBool TFlowStage_Xilinx_Trace::CanRun() {
    // LongBool uses -1 for true and 0 for false.
    return SkipTiming(*this) ? 0 : -1;
}

void TFlowStage_Xilinx_Trace::ProjectChanged(const QString& AProjectPath) {
    TFlowStage_Xilinx_Abstract::ProjectChanged(AProjectPath);
    // The state is worked out again after the base class has dealt with the new project, because
    // "Skip Timing Analysis" may differ from one project to the next.
    UpdateFlowState();
}

TFlowRunResult TFlowStage_Xilinx_Trace::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // A skipped analysis counts as a success, since the programming file stage depends on this one
    // and needs no timing report.
    if (SkipTiming(*this)) return eFlowRun_Success;
    return ExecuteWithReport(Runner, WithExtension(QStringLiteral(".twr")), SendXilinxTimingSummary);
}

// ---- programming file ----

TFlowStage_Xilinx_GenerateProgrammingFile::TFlowStage_Xilinx_GenerateProgrammingFile(
    IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(
          QStringLiteral(".ncd"), QStringLiteral(".rbt"), QStringLiteral(".bgn"),
          QStringLiteral("Programming File Generation"), QStringLiteral("&Make Bit File"),
          QStringLiteral("Generate RBT file for programming FPGA"), cXilinxProgram_GenerateProgrammingFile,
          Program(cXilinxProgram_GenerateProgrammingFile), AKorvoDriver) {}

QString TFlowStage_Xilinx_GenerateProgrammingFile::OutputFile() {
    // FRunOutputFile is set only while ExecuteStage is running and names the bit file of the
    // current pass. At other times it is empty and the stage answers with its usual .rbt name.
    return FRunOutputFile.isEmpty() ? TFlowStage_Xilinx_Abstract::OutputFile() : FRunOutputFile;
}

// Runs the tool twice on the same design: "top.bit" with the start-up clock the options give, then
// "top_cclk.bit" with the clock forced to cclk. The second file is the one the PROM stage reads,
// so the stage succeeds only when both passes do.
TFlowRunResult
TFlowStage_Xilinx_GenerateProgrammingFile::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    const QString optionName = QStringLiteral("FPGA Start-Up Clock");
    TFPGAOption_Abstract* clock = Option(*this, optionName);
    if (!clock) {
        // Without it the second, cclk bit file cannot be made: say which file lacks it.
        ReportError(ApplicationName() + QStringLiteral(" - The option \"%1\" is missing from %2")
                                            .arg(optionName, DefaultOptionsFileName()));
        return eFlowRun_Failure;
    }
    const QString kept = clock->Value;
    // Puts the clock option back and clears the output name on every way out, including a failed
    // first pass and an exception. Otherwise "cclk" would stay in the stage's options and
    // OutputFile would go on naming the file of the last pass.
    struct TRestore {
        TFlowStage_Xilinx_GenerateProgrammingFile& Stage;
        TFPGAOption_Abstract& Clock;
        QString Value;
        ~TRestore() {
            Clock.Value = Value;
            Stage.FRunOutputFile.clear();
        }
    } restore{*this, *clock, kept};
    FRunOutputFile = WithExtension(QStringLiteral(".bit"));
    // This pass has to finish before the option is changed, since both passes read the same option
    // object.
    TFlowRunResult result = TFlowStage_Xilinx_Abstract::ExecuteStage(Runner);
    if (result != eFlowRun_Success) return result;
    FRunOutputFile = WithExtension(QStringLiteral("_cclk.bit"));
    clock->Value = QStringLiteral("cclk");
    return TFlowStage_Xilinx_Abstract::ExecuteStage(Runner);
}

// ---- PROM file ----

TFlowStage_Xilinx_GeneratePromFile::TFlowStage_Xilinx_GeneratePromFile(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".bit"), QStringLiteral(".mcs"), QStringLiteral(".prm"),
                                 QStringLiteral("PROM File Generation"), QStringLiteral("Make PR&OM File"),
                                 QStringLiteral("Generate MCS file for Serial PROM"),
                                 cXilinxProgram_GeneratePromFile, Program(cXilinxProgram_GeneratePromFile),
                                 AKorvoDriver) {}

QString TFlowStage_Xilinx_GeneratePromFile::InputFile() {
    // Has to match the name of the second pass of the programming file stage.
    return WithExtension(QStringLiteral("_cclk.bit"));
}

QString TFlowStage_Xilinx_GeneratePromFile::OutputFile() {
    const TFPGAOption_Abstract* format = Option(*this, QStringLiteral("Format"));
    if (!format) return TFlowStage_Xilinx_Abstract::OutputFile();
    const TFPGAOption_Abstract* sizes = Option(*this, QStringLiteral("Prom Size(s) (K)"));
    // PROM sizes set in the project give the file name an extra "_0". With format "mcs", "top"
    // becomes "top_0.mcs" in that case and "top.mcs" otherwise.
    const QString part = sizes && sizes->FromProject ? QStringLiteral("_0") : QString();
    return WithExtension(part + u'.' + format->Value);
}

bool TFlowStage_Xilinx_GeneratePromFile::PromWanted() {
    const TFPGAOption_Abstract* target = Option(*this, QStringLiteral("Target PROM"));
    const TFPGAOption_Abstract* sizes = Option(*this, QStringLiteral("Prom Size(s) (K)"));
    if (!target || !sizes) return false;
    // Either a named target PROM or sizes set in the project ask for a file. Target "none" with
    // default sizes gives false, and target "none" with sizes from the project gives true; if
    // either option is missing, nothing is made.
    return target->Value.compare(QStringLiteral("none"), Qt::CaseInsensitive) != 0 || sizes->FromProject;
}

LongBool TFlowStage_Xilinx_GeneratePromFile::CanRun() {
    // Looks at the target alone: sizes from the project make PromWanted true but do not count
    // here.
    const TFPGAOption_Abstract* target = Option(*this, QStringLiteral("Target PROM"));
    return target && target->Value.compare(QStringLiteral("none"), Qt::CaseInsensitive) != 0 ? -1 : 0;
}

LongBool TFlowStage_Xilinx_GeneratePromFile::UpdateFlowState() {
    if (PromWanted()) return TFlowStage_Xilinx_Abstract::UpdateFlowState();
    // When no PROM file is wanted the state is cleared instead of being worked out by the base
    // class, so a file that was never asked for does not show as missing or out of date.
    SetFlowState(eFlowState_None);
    return 0;
}

void TFlowStage_Xilinx_GeneratePromFile::ProjectChanged(const QString& AProjectPath) {
    TFlowStage_Xilinx_Abstract::ProjectChanged(AProjectPath);
    // The wish for a PROM file is part of the project's options, so it is judged again once the
    // base class has taken the new project over.
    UpdateFlowState();
}

TFlowRunResult
TFlowStage_Xilinx_GeneratePromFile::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // With no PROM wanted the stage has nothing to do, and that is a success, so the flow does not
    // fail on it.
    if (!PromWanted()) return eFlowRun_Success;
    return TFlowStage_Xilinx_Abstract::ExecuteStage(Runner);
}

// ---- SVF ----

TFlowStage_Xilinx_GenerateSerialVectorFile::TFlowStage_Xilinx_GenerateSerialVectorFile(
    IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_Abstract(QStringLiteral(".jed"), QStringLiteral(".SVF"), QString(),
                                 QStringLiteral("SVF File Generation"), QStringLiteral("&Make SVF File"),
                                 QStringLiteral("Generate SVF file"), cXilinxProgram_GenerateSerialVectorFile,
                                 Program(cXilinxProgram_GenerateSerialVectorFile), AKorvoDriver) {}

// Shares the program and the output extension with the CPLD stage; the difference is that it reads
// an .mcs file instead of a .jed file.
TFlowStage_Xilinx_McsToSVF::TFlowStage_Xilinx_McsToSVF(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_GenerateSerialVectorFile(AKorvoDriver) {}

InterfacePtr<IProcessFlow> TFlowStage_Xilinx_McsToSVF::CreateWithOptions(IKorvoDriver* AKorvoDriver) {
    auto* stage = new TFlowStage_Xilinx_McsToSVF(AKorvoDriver);
    // The interface pointer takes hold of the stage before the options are loaded, so the stage is
    // released if loading throws. The raw pointer is kept only to reach LoadProjectOptions.
    InterfacePtr<IProcessFlow> holder(stage);
    stage->LoadProjectOptions();
    return holder;
}

QString TFlowStage_Xilinx_McsToSVF::InputFile() {
    return WithExtension(QStringLiteral(".mcs"));
}

TFlowStage_Xilinx_MakeEraseSVF::TFlowStage_Xilinx_MakeEraseSVF(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Xilinx_GenerateSerialVectorFile(AKorvoDriver) {}

InterfacePtr<IProcessFlow> TFlowStage_Xilinx_MakeEraseSVF::CreateWithOptions(IKorvoDriver* AKorvoDriver) {
    auto* stage = new TFlowStage_Xilinx_MakeEraseSVF(AKorvoDriver);
    InterfacePtr<IProcessFlow> holder(stage);
    stage->LoadProjectOptions();
    return holder;
}

QString TFlowStage_Xilinx_MakeEraseSVF::InputFile() {
    // With the base path set by GenerateXilinxPromEraseSVF this becomes "EraseXilinxProm.xyz" in
    // the temporary folder. The result lands beside it as "EraseXilinxProm.SVF".
    return WithExtension(QStringLiteral(".xyz"));
}

QString ConvertMcsToSVF(IKorvoDriver* KorvoDriver, const QString& McsFilename) {
    // The SVF file is made next to the MCS file and under its name, so an earlier "top_0.SVF"
    // there gives way to the one for "top_0.mcs".
    return RunAlone(TFlowStage_Xilinx_McsToSVF::CreateWithOptions(KorvoDriver), McsFilename);
}

QString GenerateXilinxPromEraseSVF(IKorvoDriver* KorvoDriver) {
    // The ".txt" name only supplies a folder and a base name. The caller is left with the SVF file
    // and has to remove it, as XilinxSerialPROM_EraseDevice does.
    return RunAlone(TFlowStage_Xilinx_MakeEraseSVF::CreateWithOptions(KorvoDriver),
                    SpecialFolder_TemporarySlash() + QStringLiteral("EraseXilinxProm.txt"));
}

// ---- configuration and PROM programming over JTAG ----

namespace {

// Ties the progress display to a scope, so it is closed on a throw as well. Copying is barred
// because a second copy would finish the display twice.
class TProgress {
public:
    TProgress(const QString& Caption, int Total) { ProgressInit(Caption, Total); }
    ~TProgress() { ProgressFinish(); }
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;
};

void ShiftConfigurationWord(IJTagChannel* Channel, uint32_t Word) {
    // The false keeps the TAP in Shift-DR, so that words can follow one another in a single data
    // shift; LeaveConfigurationShift ends it.
    Channel->ShiftBits_String_In(XilinxConfigurationWordText(Word), false);
}

// The header must be followed at once by its data word, as in the two functions below; anything
// shifted in between would be taken as the data.
void WritePacketHeader(IJTagChannel* Channel, TXilinxRegister Register) {
    ShiftConfigurationWord(Channel, XilinxWritePacketHeaderWord(Register));
}

void WriteCommand(IJTagChannel* Channel, TXilinxConfigurationCommand Command) {
    WritePacketHeader(Channel, eXilinxRegister_Command);
    ShiftConfigurationWord(Channel, XilinxConfigurationCommandCode(Command));
}

void WriteConfigurationOption(IJTagChannel* Channel, uint32_t Value) {
    WritePacketHeader(Channel, eXilinxRegister_ConfigurationOption);
    ShiftConfigurationWord(Channel, Value);
}

void ShiftZeroWord(IJTagChannel* Channel) {
    Channel->ShiftBits_Word_In(0, 32, false);
}

void LeaveConfigurationShift(IJTagChannel* Channel) {
    // Needs the TAP in Shift-DR: one step with TMS high reaches Exit1-DR, the state the next call
    // names as its start. Called from another state, the walk to Run-Test/Idle would begin from a
    // wrong assumption.
    Channel->NextState(1);
    Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
}

// Loads the configuration instruction and enters Shift-DR with the start bits shifted.
void EnterConfigurationShift(IKorvoDriver* Driver, IJTagChannel* Channel, uint32_t JTAG_Cfg_In) {
    // The instruction load starts from Run-Test/Idle, wherever the TAP was left.
    Channel->ForceToState(RUN_TEST_IDLE);
    Channel->LoadIR_In(JTAG_Cfg_In, GetJTagIndexForDriver(Driver));
    Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // The start bits have to come first in the shift, before any configuration word, because their
    // number depends on the device's place in the chain.
    XilinxFPGA_WriteDeviceStartBits(Driver);
}

// Loads the start-up instruction and gives the device the clocks its start-up needs. Driver must
// not be null. It begins in Run-Test/Idle and both branches end there, so another
// EnterConfigurationShift can follow.
void StartupSequence(IKorvoDriver* Driver, IJTagChannel* Channel, uint32_t JTAG_JStart) {
    static const char* const cIdleStartupFamilies[] = {"Virtex2P",  "Spartan3",   "Spartan3E",    "Spartan3L",
                                                       "Spartan3A", "Spartan3AN", "Spartan3ADSP", "Spartan6",
                                                       "Virtex2",   "Virtex4",    "Virtex5",      "Virtex6"};
    Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    Channel->ShiftIR_Word_In(JTAG_JStart, GetJTagIndexForDriver(Driver));
    const QString family = Driver->GetFamilyName();
    bool idle = false;
    for (const char* name : cIdleStartupFamilies)
        idle = idle || family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    if (idle) {
        // From Exit1-IR, TMS high goes to Update-IR and TMS low to Run-Test/Idle; the 13 further
        // steps with TMS low then clock the device without leaving that state.
        Channel->NextState(1);
        Channel->NextState(0);
        for (int i = 0; i < 13; ++i)
            Channel->NextState(0);
    } else {
        // The other families get their 13 clocks in Shift-DR, where TMS low also holds the state,
        // and only then return to Run-Test/Idle.
        Channel->MoveFromStateToState(EXIT1_IR, SHIFT_DR);
        for (int i = 0; i < 13; ++i)
            Channel->NextState(0);
        Channel->MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);
    }
}

// The channel's buffered shifts reach the device, then it gets 40 ms to settle.
void FlushAndSettle(IJTagChannel* Channel) {
    Channel->FlushJTAGBuffer();
    THighResTimer timer;
    timer.SetEnabled(true);
    timer.Wait(40'000);
}

QString ByteBitsLsbFirst(uint8_t Byte) {
    // Character 0 is bit 0, so 0xAA gives "01010101". Bit 7 stands at the end, which is the end
    // that goes out first in the strings built here.
    QString text(8, u'0');
    for (int bit = 0; bit < 8; ++bit)
        if ((Byte >> bit) & 1) text[bit] = u'1';
    return text;
}

// Shifts the bytes from Start to the end as one long data shift, pads it with a zero word and
// starts the device. Driver and Channel must not be null, and Start must be the offset of the
// first byte to send.
void ProgramBitStream(IKorvoDriver* Driver, IJTagChannel* Channel, const QByteArray& Data, qsizetype Start,
                      uint32_t JTAG_Cfg_In, uint32_t JTAG_JStart) {
    const TOpenJTagChannel open(Channel);
    FlushAndSettle(Channel);
    Channel->ForceToState(RUN_TEST_IDLE);
    EnterConfigurationShift(Driver, Channel, JTAG_Cfg_In);
    {
        // The total is the whole file, and the loop steps for skipped bytes too, so the display
        // reaches its end.
        const TProgress progress(QStringLiteral("Programming Device Via JTag..."), int(Data.size()));
        QString pending;
        int pendingBytes = 0;
        for (qsizetype i = 0; i < Data.size(); ++i) {
            if (i >= Start) {
                // Later bytes go in front so that the first byte stays at the end of the string.
                // Bytes 0xAA, 0x99 give "10011001" followed by "01010101", and bit 7 of 0xAA
                // leads.
                pending.prepend(ByteBitsLsbFirst(uint8_t(Data[i])));
                // Eight bytes make one call of 64 bits. Twenty bytes from Start on give two such
                // calls and leave 32 bits for the call behind the loop.
                if (++pendingBytes == 8) {
                    Channel->ShiftBits_String_In(pending, false);
                    pending.clear();
                    pendingBytes = 0;
                }
            }
            ProgressStep();
        }
        // Sends the up to seven bytes left over; without it a stream whose length is not a
        // multiple of eight would lose its end.
        if (!pending.isEmpty()) Channel->ShiftBits_String_In(pending, false);
        ShiftZeroWord(Channel);
        // The data shift must be closed first, as StartupSequence takes the TAP to be in
        // Run-Test/Idle.
        LeaveConfigurationShift(Channel);
        StartupSequence(Driver, Channel, JTAG_JStart);
    }
}

void ProgramBitText(IKorvoDriver* Driver, IJTagChannel* Channel, const QStringList& Lines,
                    uint32_t JTAG_Cfg_In, uint32_t JTAG_JStart) {
    // The header of a text bit file is passed over by looking for the first line that begins with
    // 0 or 1. If there is none, the function returns before the channel is opened.
    qsizetype first = 0;
    while (first < Lines.size() && !Lines[first].startsWith(u'0') && !Lines[first].startsWith(u'1'))
        ++first;
    if (first == Lines.size()) return;
    const TOpenJTagChannel open(Channel);
    FlushAndSettle(Channel);
    Channel->ForceToState(RUN_TEST_IDLE);
    EnterConfigurationShift(Driver, Channel, JTAG_Cfg_In);
    const TProgress progress(QStringLiteral("Programming Device Via JTag..."), int(Lines.size()));
    for (qsizetype i = first; i < Lines.size(); ++i) {
        QString bits = Lines[i].left(32);
        // Reversed for the same reason as the bytes are prepended in ProgramBitStream: the line's
        // first character has to stand at the end. "1100" becomes "0011". At most 32 characters of
        // a line are used.
        std::reverse(bits.begin(), bits.end());
        if (!bits.isEmpty()) Channel->ShiftBits_String_In(bits, false);
        ProgressStep();
    }
    ShiftZeroWord(Channel);
    LeaveConfigurationShift(Channel);
    StartupSequence(Driver, Channel, JTAG_JStart);
}

// The bit count of a text bit file: the number after "BITS:" on one of its first seven
// lines; 0 without one or with six lines or fewer.
int32_t BitTextCount(const QStringList& Lines) {
    // Seven lines are read by index below, so fewer must be turned away first.
    if (Lines.size() <= 6) return 0;
    for (int i = 0; i < 7; ++i) {
        const qsizetype at = Lines[i].indexOf(QStringLiteral("BITS:"), 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        bool ok = false;
        // The 5 is the length of "BITS:". "Bits:   1234" gives 1234; when the rest of the line is
        // not a plain number, the search goes on with the next line.
        const int32_t count = Lines[i].mid(at + 5, 255).trimmed().toInt(&ok);
        if (ok) return count;
    }
    return 0;
}

// Sends the read request through one instruction, then loads the other and shifts the answer out.
// Returns 0 without a channel, which cannot be told from an answer of 0.
uint32_t StatusReadBack(IKorvoDriver* Driver, uint32_t JTAG_Cfg_In, uint32_t JTAG_Cfg_Out,
                        std::initializer_list<uint32_t> Words) {
    // The holder keeps the channel alive while the raw pointer is in use; the other functions that
    // take a channel from a driver do the same.
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(Driver);
    IJTagChannel* channel = holder.Get();
    if (!channel) return 0;
    const TOpenJTagChannel open(channel);
    channel->ForceToState(RUN_TEST_IDLE);
    channel->LoadIR_In(JTAG_Cfg_In, GetJTagIndexForDriver(Driver));
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    for (const uint32_t word : Words)
        ShiftConfigurationWord(channel, word);
    // The request has to be closed and the TAP brought back to Run-Test/Idle before the second
    // instruction is loaded.
    LeaveConfigurationShift(channel);
    channel->LoadIR_In(JTAG_Cfg_Out, GetJTagIndexForDriver(Driver));
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // One bit is shifted, so the result is 0 or 1.
    const uint32_t bit = channel->ShiftBits_Word_InOut(0, 1, false);
    LeaveConfigurationShift(channel);
    return bit;
}

// Plays an SVF file on the PROM: its size after a good play, else 0 after FailureText.
int32_t PlayPromFile(IKorvoDriver* Driver, const QString& Svf, const QString& FailureText) {
    TStringList statements;
    // A file that cannot be loaded gives 0 without FailureText; that message belongs to a play
    // that fails.
    if (!LoadSerialVectorFile(Svf, statements, true)) return 0;
    if (PlaySerialVectorFile(statements, GetJTagChannelForDriver(Driver).Get(), GetJTagIndexForDriver(Driver),
                             2, true) == 0) {
        ShowError(FailureText + QStringLiteral("Device: ") + Driver->GetDeviceName(),
                  QStringLiteral("Error"));
        return 0;
    }
    // This is the size of the SVF file in bytes, not of the PROM's contents; callers use it as a
    // non-zero sign of success.
    return int32_t(QFileInfo(Svf).size());
}

// The PROM routines' checks: false (after the index box) when they cannot go on.
bool PromReachable(IKorvoDriver* Driver) {
    // A missing channel, which includes a null driver, is turned down without a message; only a
    // negative chain index brings up the box.
    if (!GetJTagChannelForDriver(Driver)) return false;
    if (GetJTagIndexForDriver(Driver) < 0) {
        ShowError(QStringLiteral("JTAG Device Index Out of Range"), QStringLiteral("Error"));
        return false;
    }
    return true;
}

} // namespace

uint32_t XilinxConfigurationCommandCode(TXilinxConfigurationCommand Command) {
    // The enum value is the index, so the table must stay in the enum's order. Values outside the
    // table give 0 instead of reading past its end.
    static const uint32_t cCodes[] = {7, 9, 8, 1, 4, 3, 5};
    return Command >= 0 && Command < int(std::size(cCodes)) ? cCodes[Command] : 0;
}

uint32_t XilinxWritePacketHeaderWord(TXilinxRegister Register) {
    // Indexed by the enum like the command codes. The last three entries are 0, the same answer as
    // for a value outside the table.
    static const uint32_t cHeaders[] = {0x30008001, 0x30016001, 0x30012001, 0x3000C001,
                                        0x3000A001, 0x30002001, 0x30004015, 0x30000001,
                                        0,          0,          0};
    return Register >= 0 && Register < int(std::size(cHeaders)) ? cHeaders[Register] : 0;
}

QString XilinxConfigurationWordText(uint32_t Word) {
    // Character 0 is bit 0, so 1 gives "1" and 31 zeros, and 0xE0000000 gives 29 zeros and "111".
    // Bit 31 at the end goes out first.
    QString text(32, u'0');
    for (int bit = 0; bit < 32; ++bit)
        if ((Word >> bit) & 1) text[bit] = u'1';
    return text;
}

InterfacePtr<IJTagChannel> GetJTagChannelForDriver(IKorvoDriver* KorvoDriver) {
    if (!KorvoDriver) return nullptr;
    const InterfacePtr<IKorvoDevice> device = KorvoDriver->GetKorvoDevice();
    // Null when the driver or its device is missing, so callers need one test to cover both.
    return device ? device->JTagChannel() : nullptr;
}

int32_t GetJTagIndexForDriver(IKorvoDriver* KorvoDriver) {
    if (!KorvoDriver) return 0;
    const InterfacePtr<IKorvoDevice> device = KorvoDriver->GetKorvoDevice();
    // Without a device the index is 0, which is also a real position, so it says nothing about
    // whether a device is there; callers test the channel for that.
    return device ? device->JTagIndex() : 0;
}

void XilinxFPGA_WriteDeviceStartBits(IKorvoDriver* KorvoDriver) {
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(KorvoDriver);
    IJTagChannel* channel = holder.Get();
    if (!channel) return;
    // The further along the chain, the fewer bits: index 0 gives 32, index 3 gives 29, and from 32
    // on none are shifted. The TAP has to be in Shift-DR already and stays there.
    const int32_t bits = 32 - GetJTagIndexForDriver(KorvoDriver);
    if (bits > 0) channel->ShiftBits_Word_In(0, bits, false);
}

// Takes the device through start-up and then opens a second configuration shift to finish the
// reset. The unnamed parameter is not used. True means that the driver reports the reset state
// afterwards, not merely that the shifts were sent.
bool XilinxFPGA_ResetDevice(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In, uint32_t, uint32_t JTAG_JStart) {
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(KorvoDriver);
    IJTagChannel* channel = holder.Get();
    if (!channel) return false;
    {
        const TOpenJTagChannel open(channel);
        EnterConfigurationShift(KorvoDriver, channel, JTAG_Cfg_In);
        // This value and the one written in the second pass differ in bit 15 only.
        WriteConfigurationOption(channel, 0x00A0BF2D);
        WriteCommand(channel, eXilinxConfigurationCommand_BeginStartupSequence);
        WriteCommand(channel, eXilinxConfigurationCommand_ResetCrcRegister);
        ShiftZeroWord(channel);
        LeaveConfigurationShift(channel);
        StartupSequence(KorvoDriver, channel, JTAG_JStart);
        // A fresh shift is needed because StartupSequence has replaced the instruction and left
        // the TAP in Run-Test/Idle.
        EnterConfigurationShift(KorvoDriver, channel, JTAG_Cfg_In);
        WriteCommand(channel, eXilinxConfigurationCommand_SetAgHigh);
        WriteConfigurationOption(channel, 0x00A03F2D);
        ShiftZeroWord(channel);
        LeaveConfigurationShift(channel);
    }
    // Asked behind the inner scope, so the channel opened for the shifts has been given up before
    // the driver looks at the device.
    return KorvoDriver->GetDeviceState() == eDeviceState_Reset;
}

// Resets with a short configuration shift followed by two instructions, without StartupSequence.
// The two unnamed parameters are not used; the first instruction is the fixed 0x0B and the second
// comes from the caller.
bool Virtex2_ResetDevice(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In, uint32_t, uint32_t,
                         uint32_t JTAG_JShutDown) {
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(KorvoDriver);
    IJTagChannel* channel = holder.Get();
    if (!channel) return false;
    {
        const TOpenJTagChannel open(channel);
        EnterConfigurationShift(KorvoDriver, channel, JTAG_Cfg_In);
        ShiftZeroWord(channel);
        ShiftZeroWord(channel);
        ShiftConfigurationWord(channel, 0xE0000000);
        LeaveConfigurationShift(channel);
        channel->LoadIR_In(0x0B, GetJTagIndexForDriver(KorvoDriver));
        channel->LoadIR_In(JTAG_JShutDown, GetJTagIndexForDriver(KorvoDriver));
        // Thirteen clocks with TMS low keep the TAP in Run-Test/Idle, so the device is clocked
        // while the last instruction stays loaded.
        for (int i = 0; i < 13; ++i)
            channel->NextState(0);
        channel->ForceToState(RUN_TEST_IDLE);
    }
    return KorvoDriver->GetDeviceState() == eDeviceState_Reset;
}

uint32_t XilinxFPGA_GetDeviceStatusRegister(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In,
                                            uint32_t JTAG_Cfg_Out, uint32_t) {
    // The words go out in the order listed; the unnamed parameter is not used.
    return StatusReadBack(KorvoDriver, JTAG_Cfg_In, JTAG_Cfg_Out, {0x2800E001, 0});
}

uint32_t Virtex2_GetDeviceStatusRegister(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In,
                                         uint32_t JTAG_Cfg_Out, uint32_t) {
    // This request takes six words where XilinxFPGA_GetDeviceStatusRegister sends two; the
    // read-back itself is the same.
    return StatusReadBack(KorvoDriver, JTAG_Cfg_In, JTAG_Cfg_Out,
                          {0xFFFFFFFF, 0xAA995566, 0x2800E002, 0, 0, 0});
}

TDeviceState XilinxFPGA_GetDeviceState(IKorvoDriver* KorvoDriver, uint32_t BitMask) {
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(KorvoDriver);
    IJTagChannel* channel = holder.Get();
    if (!channel) return eDeviceState_Unknown;
    uint32_t captured = 0;
    {
        const TOpenJTagChannel open(channel);
        channel->ForceToState(RUN_TEST_IDLE);
        // An instruction of all ones is BYPASS in JTAG, so loading it captures the instruction
        // register's status bits without starting anything in the device.
        captured = channel->LoadIR_InOut(0xFFFFFFFF, GetJTagIndexForDriver(KorvoDriver));
    }
    // One set bit of the mask is enough. With mask 0x20, a captured 0x35 means programmed and 0x15
    // means reset; a mask of 0 would give reset for every captured value.
    return (captured & BitMask) ? eDeviceState_Programmed : eDeviceState_Reset;
}

uint32_t XilinxFPGA_ReadUserCode(IKorvoDriver* KorvoDriver, uint32_t JTAG_UserCode) {
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(KorvoDriver);
    IJTagChannel* channel = holder.Get();
    // The same value may come from a device whose user code is all ones, so it does not prove that
    // the channel is missing.
    if (!channel) return 0xFFFFFFFF;
    const TOpenJTagChannel open(channel);
    channel->ForceToState(RUN_TEST_IDLE);
    channel->LoadIR_In(JTAG_UserCode, GetJTagIndexForDriver(KorvoDriver));
    return channel->LoadDR_InOut(0, 32, GetJTagIndexForDriver(KorvoDriver));
}

// Configures the FPGA from a binary or a text bit file and returns a number of bits, 0 when
// nothing was sent. The file is read completely before the channel is opened, so an unreadable
// file leaves the device untouched.
int32_t XilinxFPGA_ProgramDevice(IKorvoDriver* KorvoDriver, const QString& Filename, uint32_t JTAG_Cfg_In,
                                 uint32_t, uint32_t JTAG_JStart) {
    const InterfacePtr<IJTagChannel> holder = GetJTagChannelForDriver(KorvoDriver);
    IJTagChannel* channel = holder.Get();
    QByteArray data;
    QString error;
    if (!channel || !ReadWholeFile(Filename, data, error)) return 0;
    // The suffix alone chooses the reader: "bit" and "cor" are binary, and any other file is read
    // as text.
    const QString suffix = QFileInfo(Filename).suffix();
    if (suffix.compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("cor"), Qt::CaseInsensitive) == 0) {
        // Without its run of 0xFF bytes a file holds no bitstream: shifting only the preamble
        // and start-up would report a configuration that never happened.
        const qsizetype start = data.indexOf(QByteArray(4, char(0xFF)));
        if (start < 0) return 0;
        THourGlass busy;
        ProgramBitStream(KorvoDriver, channel, data, start, JTAG_Cfg_In, JTAG_JStart);
        // Counts the whole file with its preamble: 1000 bytes give 8000, even though shifting
        // begins at the run of 0xFF bytes.
        return int32_t(data.size() * 8);
    }
    QStringList lines = QString::fromLatin1(data).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // A final line break leaves an empty last element, which would count as a line in
    // BitTextCount's length test and in the progress total.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    const int32_t bits = BitTextCount(lines);
    // Without a usable "BITS:" count the file is not taken for a bit file, and the device is left
    // alone.
    if (bits == 0) return 0;
    THourGlass busy;
    ProgramBitText(KorvoDriver, channel, lines, JTAG_Cfg_In, JTAG_JStart);
    return bits;
}

int32_t XilinxSerialPROM_ProgramDevice(IKorvoDriver* KorvoDriver, const QString& Filename) {
    // Checked before the conversion, so the tool is not run for a PROM that cannot be reached.
    if (!PromReachable(KorvoDriver)) return 0;
    QString svf = Filename;
    // An .mcs file is first turned into an SVF file beside it, which is kept; a file with another
    // suffix is taken to be SVF already.
    if (QFileInfo(Filename).suffix().compare(QLatin1String("mcs"), Qt::CaseInsensitive) == 0) {
        svf = ConvertMcsToSVF(KorvoDriver, Filename);
        if (svf.isEmpty()) {
            ShowError(QStringLiteral("Failed To Generate Serial Vector File For\r\r") +
                          QFileInfo(Filename).fileName(),
                      QStringLiteral("Error"));
            return 0;
        }
    }
    return PlayPromFile(KorvoDriver, svf,
                        QStringLiteral("Device Programming Error\r\rProblem Detected While Programming\r"));
}

int32_t XilinxSerialPROM_EraseDevice(IKorvoDriver* KorvoDriver) {
    if (!PromReachable(KorvoDriver)) return 0;
    const QString svf = GenerateXilinxPromEraseSVF(KorvoDriver);
    if (svf.isEmpty()) {
        ShowError(QStringLiteral("Failed To Generate Serial Vector File For\r\r"), QStringLiteral("Error"));
        return 0;
    }
    const int32_t size = PlayPromFile(
        KorvoDriver, svf, QStringLiteral("Error While Erasing Device \r\rProblem Detected While Erasing \r"));
    // Removed after a failed play as well as a good one. PlayPromFile has already measured the
    // file, so the size returned is still right.
    QFile::remove(svf);
    return size;
}

bool XilinxFPGA_ResetFlash(IKorvoDriver* KorvoDriver) {
    TInSystemFlashController controller(KorvoDriver);
    return controller.EraseAll();
}

int32_t XilinxFPGA_ProgramFlash(IKorvoDriver* KorvoDriver, const QString& Filename, QString* Message) {
    TInSystemFlashController controller(KorvoDriver);
    QString text;
    const bool ok = controller.ProgramFile(Filename, 0, text);
    // A caller that passes Message gets the text in both cases and no box is shown; without
    // Message, a failure is shown in a box and a success stays silent.
    if (Message)
        *Message = text;
    else if (!ok)
        ShowError(text, QStringLiteral("Error"));
    // The size is that of the image the controller holds, in bits: 1024 bytes give 8192. A failure
    // gives 0.
    return ok ? int32_t(controller.Image().size() * 8) : 0;
}
