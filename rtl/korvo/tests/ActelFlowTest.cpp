/*
 * Runs the Actel build flows end to end against fake vendor tools and a fake workspace, then
 * checks the scripts' logs, stamps, summaries, messages and output files in a temporary design
 * folder. The fixture installs the process-wide overrides, builds flows on its one driver and
 * takes the overrides away again at the end. Tests set up the driver, the documents and the design
 * folder first, then create a flow and run it with the recording runner, or call single stages
 * directly. The small device classes at the top form a tree of ports, soft devices and cores that
 * only the boot memory test needs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUuid>

#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/korvo/Rt_ActelFPGA.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeVendorTools.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::EnvironmentScope;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The fixture holds this driver by value and passes its address to the stages, so it must outlive
// each flow made on it. The strings are public because tests change family and die between flows.
class TActelTestDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    QString GetDeviceName() override { return BaseName; }
    QString GetBaseName() override { return BaseName; }
    QString GetPackageName() override { return Package; }
    QString GetSpeedGradeId() override { return Speed; }
    QString GetFamilyName() override { return Family; }
    // With no device behind the driver, the four strings below are all it has to offer a stage.
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return nullptr; }
    QString BaseName = QStringLiteral("APA075"), Package = QStringLiteral("PQ208"),
            Speed = QStringLiteral("STD"), Family = QStringLiteral("ProASICPlus");
};

// The devices view's soft devices, each with the library reference and designator of its core.
class TActelTestCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    TActelTestCore(QString Reference, QString Designator)
        : FReference(std::move(Reference))
        , FDesignator(std::move(Designator)) {}
    QString GetLibraryReference() override { return FReference; }
    QString GetComponentDesignator() override { return FDesignator; }

private:
    QString FReference, FDesignator;
};

// Links a port to one core and shares ownership of it, so the core lives as long as its device
// does.
class TActelTestDevice : public TInterfacedObject<IDeviceLinkStub> {
public:
    explicit TActelTestDevice(InterfacePtr<IKorvoCore> Core)
        : FCore(std::move(Core)) {}
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return FCore; }

private:
    InterfacePtr<IKorvoCore> FCore;
};

class TActelTestPort : public TInterfacedObject<IKorvoPortStub> {
public:
    int32_t GetSoftDeviceCount() override { return int32_t(Devices.size()); }
    // at() throws on a bad index instead of reading past the end; a negative Index becomes a huge
    // size_t and throws too.
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t Index) override { return Devices.at(size_t(Index)); }
    std::vector<InterfacePtr<IDeviceLink>> Devices;
};

// Builds the whole tree in its constructor and does not change it afterwards. The order of the
// ports, and of the cores within one, is the order of the lists given, which matters to a search
// that stops at its first hit.
class TActelTestWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    // One port per list of (library reference, designator) pairs.
    explicit TActelTestWorkbench(const std::vector<std::vector<std::pair<QString, QString>>>& Ports) {
        for (const auto& cores : Ports) {
            auto* port = new TActelTestPort;
            // The port goes into FPorts before it is filled, so it already has an owner when the
            // devices are added through the raw pointer.
            FPorts.emplace_back(port);
            for (const auto& [reference, designator] : cores)
                port->Devices.emplace_back(new TActelTestDevice(
                    InterfacePtr<IKorvoCore>(new TActelTestCore(reference, designator))));
        }
    }
    int32_t GetKorvoPortCount() override { return int32_t(FPorts.size()); }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t Index) override { return FPorts.at(size_t(Index)); }

private:
    std::vector<InterfacePtr<IKorvoPort>> FPorts;
};

// Turns a list into one text, so that a comparison covers order and count as well as content. A
// list of one gives its text without a line break, so comparing with a single message also shows
// that no second one was reported.
std::string ActelJoined(const QStringList& Lines) {
    return Lines.join(u'\n').toStdString();
}

// The captions in running order: the position here is also the index for GetChildStage, from 0 for
// "Translate Design" to 4 for "Make STAPL File".
const QStringList cActelStages = {"Translate Design", "Map Design", "Place and Route", "Timing Analysis",
                                  "Make STAPL File"};

// Each test gets its own system folder, design folder, workspace and project. The overrides are
// global state, so the constructor sets them before a flow exists and the destructor resets them
// for the next test.
class ActelFlow : public ::testing::Test {
protected:
    ActelFlow() {
        // A copy, because a test may add modules to the system folder, as the EDIF updater test
        // does.
        System = testing_support::CopyOfSystemFolder();
        // The setter returns the folder that was in use before, which the destructor puts back.
        FPreviousSystem = vendor_tools_testing::SetKorvoSystemFolder(System);
        Install.AddActel(QStringLiteral("8.4"), {"designer", "datgen"}, "v8.4\n");
        Design = testing_support::MakeTempDir(QStringLiteral("actel_design"));
        WriteFile(Design + QStringLiteral("/top.edf"), "(edif top)\n");
        Workspace = new testing_support::TFakeWorkspace;
        WorkspaceHolder = InterfacePtr<IWorkspace>(Workspace);
        Project = new testing_support::TFakeProject(QStringLiteral("/projects/board/top.PrjFpg"));
        Workspace->Projects.push_back(InterfacePtr<IProject>(Project));
        rt_workspace_testing::SetWorkspaceOverride(WorkspaceHolder);
        // The names are looked up when a stage asks, not now, so a test can change DesignerNames
        // at any time. The lambda holds this and must be withdrawn before the fixture goes. A
        // family without an entry, or another key, gives an empty string.
        korvo_testing::SetDeviceFamilyParameterOverride([this](const QString& Family, const QString& Key) {
            return Key == "DesignerFamilyName" ? DesignerNames.value(Family) : QString();
        });
        // Tests start without a devices view; the one that needs a workbench sets its own.
        rt_device_testing::SetKorvoWorkbenchOverride(nullptr);
    }
    ~ActelFlow() override {
        // The flows let go of their stages first, while the driver, the workspace and the
        // overrides are all still in place.
        for (const auto& flow : Flows)
            flow->ClearChildren();
        rt_device_testing::SetKorvoWorkbenchOverride(nullptr);
        korvo_testing::SetDeviceFamilyParameterOverride(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        vendor_tools_testing::SetKorvoSystemFolder(FPreviousSystem);
    }
    // Creates a flow by class name and points it at top.edf in the current Design folder and at
    // the fake project. Design is read here, so a test that wants another folder has to change it
    // before the call. Flows keeps the result for the destructor to clear.
    InterfacePtr<IProcessFlow> Flow(const QString& ClassName) {
        InterfacePtr<IProcessFlow> flow = CreateVendorStage(ClassName, {}, &Driver);
        flow->SetBasePath(Design + QStringLiteral("/top.edf"));
        flow->ProjectChanged(Project->DM_ProjectFullPath());
        Flows.push_back(flow);
        return flow;
    }
    // The ProASIC3 flow of the FPGA families, which Designer knows by their own name.
    InterfacePtr<IProcessFlow> FpgaFlow() {
        // The driver is shared, so these settings stay for the rest of the test and also reach
        // flows made earlier. They are set before Flow creates the stages.
        Driver.Family = QStringLiteral("ProASIC3");
        Driver.BaseName = QStringLiteral("A3P250");
        DesignerNames["ProASIC3"] = QStringLiteral("ProASIC3");
        return Flow(QStringLiteral("TProcessFlow_ACTELFPGA"));
    }
    // The cast to a reference throws std::bad_cast when the stage at Index is of another class, so
    // a changed stage order shows up at once. The flow must be kept while the reference is in use.
    template <class T> T& Stage(const InterfacePtr<IProcessFlow>& Flow, int Index) {
        return dynamic_cast<T&>(*Flow->GetChildStage(Index));
    }
    // All runs of a test share one runner, so its Stages and Summary grow from run to run unless
    // the test clears them.
    TFlowRunResult Run(const InterfacePtr<IProcessFlow>& Flow) { return Flow->Run(RunnerHolder); }
    QString File(const QString& Name) const { return Design + u'/' + Name; }
    QString Text(const QString& Name) const { return QString::fromUtf8(ReadFile(File(Name))); }
    // Cuts the bare text out of each error message: what follows the first "Text=" up to the next
    // bar. From "Text=designer - Crashed|" it takes "designer - Crashed".
    QStringList Errors() const {
        QStringList texts;
        for (const QString& message : Workspace->Messages().OfClass(QStringLiteral("ProcessFlowError")))
            texts << message.section(QStringLiteral("Text="), 1).section(u'|', 0, 0);
        return texts;
    }
    // Messages and output lines in one text, mostly printed when a run does not end as expected.
    std::string Output() const {
        return (Workspace->Messages().Messages.join(u'\n') + u'\n' + Workspace->OutputLines.join(u'\n'))
            .toStdString();
    }
    // Picks the summary lines whose last field is Report and drops that field:
    // "Usage|CORE|12/30|top.map.rpt" gives "Usage|CORE|12/30". The bar in the test makes the whole
    // last field match, so "old_top.map.rpt" would not pass for "top.map.rpt". Blanks inside the
    // fields are kept and count in comparisons.
    QStringList SummaryOf(const QString& Report) const {
        QStringList lines;
        for (const QString& line : Runner->Summary)
            if (line.endsWith(u'|' + Report)) lines << line.section(u'|', 0, 2);
        return lines;
    }

    QString FPreviousSystem, System, Design;
    QHash<QString, QString> DesignerNames;
    testing_support::TFakeVendorInstall Install;
    TActelTestDriver Driver;
    // The plain pointer gives access to what only the fake has, while the holder below it keeps
    // the object alive. Project and Runner work the same way.
    testing_support::TFakeWorkspace* Workspace;
    InterfacePtr<IWorkspace> WorkspaceHolder;
    testing_support::TFakeProject* Project;
    // Has to stay above RunnerHolder, because members are initialised in the order they are
    // declared and the holder takes its value from this pointer.
    testing_support::TRecordingFlowRunner* Runner = new testing_support::TRecordingFlowRunner;
    InterfacePtr<IProcessFlowRunner> RunnerHolder{Runner};
    // Declared last and so destroyed first, while the driver the flows point to still exists.
    std::vector<InterfacePtr<IProcessFlow>> Flows;
};

TEST_F(ActelFlow, ProASICPlusFlowRunsWholeThroughTheFakes) {
    // The constraint files carry names unlike the design's. With one document of each kind, the
    // merged top.gcf and top.sdc must equal their sources, which is checked further down.
    Project->DM_AddSourceDocument(WriteFile(File("pins.gcf"), "set_io clk -pinname 12\n"));
    Project->DM_AddSourceDocument(WriteFile(File("clocks.sdc"), "create_clock -period 10 clk\n"));
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_ACTEL_ProASICPlus"));
    EXPECT_EQ(flow->StageCaption(), "&Build");
    EXPECT_EQ(flow->StageDescription(), "Build STAPL File");
    EXPECT_EQ(flow->InputDescription(), "EDIF Files");
    EXPECT_EQ(flow->OutputDescription(), "STAPL File");
    // Stops the test on failure, as what follows reads files that only a complete run leaves
    // behind.
    ASSERT_EQ(Run(flow), eFlowRun_Success) << Output();
    // The runner records the flow itself first, under its caption without the ampersand, then its
    // five stages.
    EXPECT_EQ(ActelJoined(Runner->Stages), "Build\n" + ActelJoined(cActelStages));

    // Designer got the device, the family's default Designer name and the merged constraints.
    const QString log = Text("designer.log");
    EXPECT_TRUE(log.contains("arg:SCRIPT:top_create_design.tcl\n")) << log.toStdString();
    // DesignerNames is empty here, so the family lookup finds nothing and "PA" is used although
    // the driver says ProASICPlus.
    EXPECT_TRUE(log.contains("cmd:new_design -name \"top\" -family \"PA\"\n"));
    EXPECT_TRUE(log.contains("cmd:set_device -die \"APA075\" -package \"PQ208\" -speed \"STD\"\n"));
    EXPECT_TRUE(log.contains("cmd:check_design_state \"DEVICE_SELECTION\"\n"));
    EXPECT_TRUE(log.contains("cmd:import_source -format \"edif\" \"top.edf\"\n"));
    EXPECT_TRUE(log.contains("cmd:set_compile_option -combine_register True\n"));
    EXPECT_TRUE(log.contains("cmd:set_layout_option -effort_level 3\n"));
    EXPECT_EQ(Text("top.gcf"), "set_io clk -pinname 12\n");
    EXPECT_EQ(Text("top.sdc"), "create_clock -period 10 clk\n");
    EXPECT_EQ(Stage<TFlowStage_ACTEL_TranslateDesign>(flow, 0).ConstraintExt(), ".gcf");

    // Each stage leaves its stamp; the ProASICPlus place-and-route names its netlist "-am".
    for (const char* stamp : {"top_create_design.out", "top_map_design.out", "top_fit_design.out",
                              "top_create_timing.out", "top_create_stapl.out"}) {
        // Five lines, each ended by a line break, split into six pieces. The middle line only has
        // to hold something; the stars and the two lines around it are fixed.
        const QStringList lines = Text(stamp).split(u'\n');
        ASSERT_EQ(lines.size(), 6) << stamp;
        EXPECT_EQ(lines[0], QString(57, u'*'));
        EXPECT_EQ(lines[1], "*");
        EXPECT_FALSE(lines[2].isEmpty());
        EXPECT_EQ(lines[3], "*");
        EXPECT_EQ(lines[4], QString(57, u'*'));
    }
    EXPECT_EQ(flow->GetChildStage(2)->OutputDescription(), "top-am.sdf");
    EXPECT_TRUE(QFile::exists(File("top-am.sdf")));

    EXPECT_EQ(ActelJoined(SummaryOf("top.map.rpt")),
              "Device Resources - Usage Summary|CORE|  1234/3072 (40 %)\n"
              "Device Resources - Usage Summary|IO (W/ clocks)|    97/158 (61 %)");
    // Both clocks miss their constraint here (94.340 against 100 MHz, 48 against 50), while in the
    // FPGA test both meet it. The summary lists them either way.
    EXPECT_EQ(ActelJoined(SummaryOf("top.timing.rpt")),
              "Design Statistics - Timing Summary|clk (Constraint = 100.000 MHz)|94.340 MHz\n"
              "Design Statistics - Timing Summary|clk2 (Constraint = 50.000 MHz)|48.000 MHz");

    // No DatGen for ProASICPlus; the STAPL file stays as Designer wrote it and the template
    // for on-board programming is made from it.
    EXPECT_FALSE(QFile::exists(File("top.dat")));
    EXPECT_FALSE(QFile::exists(File("datgen.log")));
    // Also makes sure that the CRC statement is there for the last replacement below to find.
    EXPECT_TRUE(Text("top.stp").contains("\nCRC 1A2B;\n"));
    const QString stapl = Text("top.stp");
    // The expected template is derived from the STAPL file just written, so only the edits are
    // spelled out: placeholders for frequency and RCK, four scan padding statements after the
    // INITIALIZE line, and a zeroed CRC. The line breaks around the CRC text restrict that
    // replacement to a line of its own.
    QString expected = stapl;
    expected.replace("INTEGER freq = 10;", ".ReplaceFrequency")
        .replace("BOOLEAN USE_RCK=0;", ".ReplaceUseRCK")
        .replace("PROCEDURE INITIALIZE USES DO_INIT;\n",
                 "PROCEDURE INITIALIZE USES DO_INIT;\nPREIR .ReplacePREIR;\nPOSTIR .ReplacePOSTIR;\n"
                 "PREDR .ReplacePREDR;\nPOSTDR .ReplacePOSTDR;\n")
        .replace("\nCRC 1A2B;\n", "\nCRC 0000;\n");
    EXPECT_EQ(Text("STAPLTemplate.txt").toStdString(), expected.toStdString());
    // The longer line that names the CRC is no CRC statement.
    EXPECT_TRUE(expected.contains("NOTE \"CRC\" \"1A2B\";"));
}

TEST_F(ActelFlow, FpgaFlowReadsTheCompileReportAndRunsDatGen) {
    Project->DM_AddSourceDocument(WriteFile(File("pins.pdc"), "set_io clk -pinname A1\n"));
    const InterfacePtr<IProcessFlow> flow = FpgaFlow();
    ASSERT_EQ(Run(flow), eFlowRun_Success) << Output();
    EXPECT_TRUE(Text("designer.log").contains("cmd:new_design -name \"top\" -family \"ProASIC3\"\n"));
    // This family takes its physical constraints as .pdc, where ProASICPlus uses .gcf.
    EXPECT_EQ(Text("top.pdc"), "set_io clk -pinname A1\n");
    // Input and output names of all stages go into one list, so a stage added, dropped or moved
    // also fails the comparison.
    QStringList outputs;
    for (int i = 0; i < flow->GetChildStageCount(); ++i)
        outputs << flow->GetChildStage(i)->InputDescription() + " > " +
                       flow->GetChildStage(i)->OutputDescription();
    EXPECT_EQ(ActelJoined(outputs), "top.edf > top.adb\ntop.edf > top.map.rpt\ntop.adl > top.fit.rpt\n"
                                    "top.sdf > top.timing.rpt\ntop.sdf > top.stp");

    // The map report of this family yields seven resource rows, against two for ProASICPlus, and
    // the blanks within the figures come through unchanged.
    EXPECT_EQ(ActelJoined(SummaryOf("top.map.rpt")),
              "Device Resources - Usage Summary|CORE|  1234/ 4608 (26.78%)\n"
              "Device Resources - Usage Summary|IO (W/ clocks)|   97 /    157   (61.78%)\n"
              "Device Resources - Usage Summary|Differential IO|    0 /     32   (0.00%)\n"
              "Device Resources - Usage Summary|GLOBAL (Chip+Quadrant)|    2 /     18   (11.11%)\n"
              "Device Resources - Usage Summary|PLL|    0 /      1   (0.00%)\n"
              "Device Resources - Usage Summary|RAM/FIFO|    4 /     20   (20.00%)\n"
              "Device Resources - Usage Summary|FlashROM|    0 /      1   (0.00%)");
    EXPECT_EQ(ActelJoined(SummaryOf("top.timing.rpt")),
              "Design Statistics - Timing Summary|clk (Constraint = 100.000 MHz)|123.457 MHz\n"
              "Design Statistics - Timing Summary|clk2 (Constraint = 50.000 MHz)|60.000 MHz");

    // DatGen turns the STAPL file, which keeps its text and CRC, into the data file.
    EXPECT_TRUE(Text("datgen.log").contains("arg:top.stp\ncwd:" + Design + "\n"));
    EXPECT_TRUE(QFile::exists(File("top.dat")));
    EXPECT_TRUE(Text("top.stp").contains("\nCRC 1A2B;\n"));
    EXPECT_FALSE(QFile::exists(File("STAPLTemplate.txt")));
    EXPECT_TRUE(QString::fromStdString(Output()).contains("DatGen - Completed Successfully on top.stp"));

    // A second run keeps the earlier data file and stamp as backups.
    ASSERT_EQ(flow->RunAll(RunnerHolder), eFlowRun_Success) << Output();
    // The backup keeps the base name and puts a tilde before the extension's letters. For the
    // stamp, the stage itself is asked for the backup's name.
    EXPECT_TRUE(QFile::exists(File("top.~dat")));
    EXPECT_TRUE(QFile::exists(Stage<TFlowStage_ACTEL_CreateSTAPLFile>(flow, 4).BackupFile()));
}

TEST_F(ActelFlow, PlaceholdersFileNamesAndFamilies) {
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_ACTEL_ProASICPlus"));
    // Every stage writes the same script, whatever the case of the placeholders.
    const struct {
        // Index of the stage that expands the line, as for GetChildStage.
        int Stage;
        const char* Line;
        const char* Expanded;
    } cases[] = {
        {0, "  .REPLACEPROJECTNAME.replaceinputextension .replaceTCLScriptName  ",
         "top.edf top_create_design.tcl"},
        {1, ".ReplaceFamilyName/.ReplaceDieName/.ReplacePackageName/.ReplaceSpeedName",
         "PA/APA075/PQ208/STD"},
        {1, ".ReplaceProjectName.ReplaceOutputExtension .ReplaceProjectName.ReplaceACTELDesignerDBExt",
         "top.adl top.adb"},
        {0, ".ReplaceSetupDesignState .ReplaceDeviceSelectionState", "SETUP_DESIGN DEVICE_SELECTION"},
        {1, ".ReplaceNetImportedState .ReplaceDesignCompiledState", "NETLIST_IMPORT COMPILE"},
        {2, ".ReplaceLayoutDoneState .ReplaceBackannotateDoneState .ReplaceTclScriptName",
         "LAYOUT BACKANNOTATE top_create_design.tcl"},
        {4, ".ReplaceInitSvn|.ReplaceEfcFileName|.ReplaceNvmInstName", "false||"},
        // The STAPL placeholders are the last stage's alone.
        {3, ".ReplaceInitSvn", ".ReplaceInitSvn"},
    };
    // In the first case ".REPLACEPROJECTNAME" becomes "top" and ".replaceinputextension" becomes
    // ".edf", which join to "top.edf"; the blanks at both ends of the line are dropped. A
    // placeholder the stage does not know stays as written, as the last case shows.
    for (const auto& c : cases) {
        auto& stage = Stage<TFlowStage_ACTEL_VendorProcess>(flow, c.Stage);
        EXPECT_EQ(stage.ReplaceLine(QLatin1String(c.Line)).toStdString(), c.Expanded) << c.Line;
        EXPECT_EQ(stage.TclScriptName, "top_create_design.tcl");
    }
    const char* const stamps[] = {"top_create_design.out", "top_map_design.out", "top_fit_design.out",
                                  "top_create_timing.out", "top_create_stapl.out"};
    // The script name is common to all stages, so the stamp is what tells them apart: each stage
    // has its own.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Stage<TFlowStage_ACTEL_VendorProcess>(flow, i).OutputFile(),
                  File(QLatin1String(stamps[i])));
    EXPECT_EQ(Stage<TFlowStage_ACTEL_VendorProcess>(flow, 0).DefaultOptionsFileName(),
              "DefaultOptions_Actel_Translate.xml");

    const struct {
        const char* DriverFamily;
        const char* DesignerName; // "DesignerFamilyName" of the family, none when empty
        const char* Expected;
    } families[] = {{"ProASICPlus", "", "PA"},
                    {"ProASIC3", "ProASIC3", "ProASIC3"},
                    {"Fusion", "", "PA"},
                    {"IGLOO", "IGLOO", "IGLOO"}};
    // The names are cleared on each pass so that none carries over from the row before. "Fusion"
    // has no name of its own and falls back to "PA", like ProASICPlus.
    for (const auto& f : families) {
        Driver.Family = QLatin1String(f.DriverFamily);
        DesignerNames.clear();
        if (*f.DesignerName) DesignerNames[Driver.Family] = QLatin1String(f.DesignerName);
        EXPECT_EQ(ActelDesignerFamilyName(&Driver), f.Expected) << f.DriverFamily;
    }
    // A missing driver is allowed and gives the default name too.
    EXPECT_EQ(ActelDesignerFamilyName(nullptr), "PA");
    // Runs one step past both ends: indices 0 to cActelDesignStateCount - 1 have a name, while -1
    // and the count itself give an empty string.
    for (int i = -1; i <= cActelDesignStateCount; ++i)
        EXPECT_EQ(ActelDesignState(i).isEmpty(), i < 0 || i == cActelDesignStateCount) << i;

    // The CPLD flow has no stages; the constraint file follows the family in any case.
    EXPECT_EQ(Flow(QStringLiteral("TProcessFlow_ACTELCPLD"))->GetChildStageCount(), 0);
    for (const auto& [family, ext] : {std::pair{"proasicplus", ".gcf"}, std::pair{"ProASIC3E", ".pdc"}}) {
        Driver.Family = QLatin1String(family);
        EXPECT_EQ(TFlowStage_ACTEL_TranslateDesign(&Driver, QString(), ".adb").ConstraintExt(), ext)
            << family;
    }
    // The stages by name take the Designer path and the output extension.
    const InterfacePtr<IProcessFlow> fit = CreateVendorStage(QStringLiteral("TFlowStage_ACTEL_FitDesign"),
                                                             {QString("/bin/designer"), ".fit.rpt"}, &Driver);
    // The output name is the base path's name with its extension exchanged: "top.edf" with
    // ".fit.rpt" gives "top.fit.rpt". Without the two arguments, as in the next call, creating
    // such a stage throws.
    fit->SetBasePath(File("top.edf"));
    EXPECT_EQ(fit->OutputDescription(), "top.fit.rpt");
    EXPECT_THROW(CreateVendorStage(QStringLiteral("TFlowStage_ACTEL_MapDesign"), {}, &Driver),
                 EVendorStageError);
}

TEST_F(ActelFlow, ProjectFolderWithABlankFailsEveryStageAtOnce) {
    // Has to come before the call to Flow, which takes the base path from Design.
    Design = testing_support::MakeTempDir(QStringLiteral("actel design"));
    WriteFile(File("top.edf"), "(edif top)\n");
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_ACTELFPGA"));
    const QStringList before = QDir(Design).entryList(QDir::Files);
    // The stages are run one by one and without a runner, since a run of the whole flow would end
    // at the first failure and leave the others untested.
    for (int i = 0; i < flow->GetChildStageCount(); ++i) {
        // Cleared on each pass, so the comparison below sees this stage's errors alone and proves
        // there is exactly one.
        Workspace->Messages().Messages.clear();
        EXPECT_EQ(flow->GetChildStage(i)->Run(nullptr), eFlowRun_Failure) << i;
        EXPECT_EQ(
            ActelJoined(Errors()),
            "ERROR: ACTEL vendor tools don't allow spaces in the project path. Please move your project "
            "to a directory that doesn't contain spaces. The current directory is [" +
                Design.toStdString() + "]");
    }
    // The refusal comes before anything is written: no script, log or stamp has been added.
    EXPECT_EQ(QDir(Design).entryList(QDir::Files), before);
}

TEST_F(ActelFlow, FailuresStopTheFlowWithTheirMessages) {
    const struct {
        const char* Fail;   // FAKE_VENDOR_TOOL_FAIL
        const char* FailAt; // FAKE_DESIGNER_FAIL_AT
        const char* LastStage;
        const char* Message;
    } cases[] = {
        {"designer:exit=3", "", "Translate Design", "designer - Exited With Code 3"},
        {"designer:crash", "", "Translate Design", "designer - Crashed"},
        {"designer:nooutput", "", "Translate Design",
         "designer - Failed To Generate File : top_create_design.out"},
        // An error line fails the stage even with its file written and exit code 0.
        {"designer:error", "", "Translate Design", "designer - Errors Occurred"},
        {"", "compile", "Map Design", "designer - Failed To Generate File : top_map_design.out"},
        {"", "layout", "Place and Route", "designer - Failed To Generate File : top_fit_design.out"},
        {"", "report", "Timing Analysis", "designer - Failed To Generate File : top_create_timing.out"},
        {"datgen:nooutput", "", "Make STAPL File", "DatGen - Failed To Generate File : top.dat"},
        {"datgen:exit=2", "", "Make STAPL File", "DatGen - Exited With Code 2"},
    };
    // Each case breaks one tool at one point; the stages before it still succeed, so the last
    // stage recorded is the one that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Fail) + c.FailAt);
        // A fresh folder for each case, because stamps and outputs of the previous one could pass
        // for results of this run.
        Design = testing_support::MakeTempDir(QStringLiteral("actel_failure"));
        WriteFile(File("top.edf"), "(edif top)\n");
        Workspace->Messages().Messages.clear();
        Runner->Stages.clear();
        // Both scopes need a name: an unnamed object would end with its statement, before the flow
        // runs.
        const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QLatin1String(c.Fail));
        const EnvironmentScope failAt("FAKE_DESIGNER_FAIL_AT", QLatin1String(c.FailAt));
        const InterfacePtr<IProcessFlow> flow = FpgaFlow();
        EXPECT_EQ(Run(flow), eFlowRun_Failure);
        EXPECT_EQ(Runner->Stages.last().toStdString(), c.LastStage);
        EXPECT_TRUE(Errors().contains(QLatin1String(c.Message))) << ActelJoined(Errors());
        // A failed stage leaves no stamp, so it runs again next time.
        const int failed = int(Runner->Stages.size()) - 2;
        // The runner's list begins with "Build", so the index is the size less two: a failure in
        // "Translate Design" leaves two entries and gives 0, one in "Make STAPL File" leaves six
        // and gives 4. For the DatGen cases this means that the STAPL stage has no stamp either,
        // although Designer had done its part.
        EXPECT_FALSE(QFile::exists(Stage<TFlowStage_ACTEL_VendorProcess>(flow, failed).OutputFile()));
    }
}

TEST_F(ActelFlow, StopDuringARunCancelsIt) {
    const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("designer:hang"));
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_ACTEL_ProASICPlus"));
    QTimer poll;
    // Fires from the event loop while Run is waiting for the tool. Stop is held back until the pid
    // file shows that Designer has started, so a running process is cancelled and not a flow that
    // has yet to begin. It may be called several times before Run returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFile::exists(File("designer.pid"))) flow->Stop();
    });
    poll.start(50);
    EXPECT_EQ(Run(flow), eFlowRun_Cancelled);
    EXPECT_EQ(Runner->Stages.last().toStdString(), "Translate Design");
    // Like a failed stage, a cancelled one leaves no stamp.
    EXPECT_FALSE(QFile::exists(File("top_create_design.out")));
}

TEST_F(ActelFlow, EDIFUpdaterIsTakenOnlyFromTheSystemFolder) {
    const QString updater = testing_support::FakeModule(QStringLiteral("Gleaner"));
    // The blank line is there on purpose: the updater must be given "top.edf,core.edf" with no
    // empty name between them.
    WriteFile(File("top_EDIFFiles.txt"), "top.edf\n\ncore.edf\n");
    // A module of that name beside the design is never loaded.
    ASSERT_TRUE(QFile::copy(updater, File(cActelEDIFUpdaterFileName)));
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_ACTEL_ProASICPlus"));
    ASSERT_EQ(Run(flow), eFlowRun_Success) << Output();
    // The fake module writes this log when it is used, so its absence shows that the copy beside
    // the design was left alone.
    EXPECT_FALSE(QFile::exists(File("Gleaner.log")));
    // Without the installation's updater the map runs, and says what the netlists go without.
    const QStringList warnings = Workspace->Messages().OfClass(QStringLiteral("ProcessFlowWarning"));
    EXPECT_TRUE(warnings.join(u'\n').contains(
        QStringLiteral("Writing the memories' contents into top.edf,core.edf needs the module Gleaner")))
        << warnings.join(u'\n').toStdString();

    ASSERT_TRUE(QFile::copy(updater, System + u'/' + cActelEDIFUpdaterFileName));
    auto& map = Stage<TFlowStage_ACTEL_MapDesign>(flow, 1);
    // Called directly, so that the updater step is tested without running Designer again.
    EXPECT_TRUE(map.BeforeRun());
    EXPECT_EQ(Text("Gleaner.log"), "folder:" + Design + "\nfiles:top.edf,core.edf\ntop:top.edf\n");
    // With the updater there, a missing file list fails the Map stage before Designer runs.
    QFile::remove(File("top_EDIFFiles.txt"));
    // The earlier full run left its compile command in this log; without removing it the last
    // check would find that old entry.
    QFile::remove(File("designer.log"));
    Workspace->Messages().Messages.clear();
    EXPECT_EQ(flow->GetChildStage(1)->Run(nullptr), eFlowRun_Failure);
    EXPECT_EQ(ActelJoined(Errors()),
              "designer - Cannot read the EDIF file list " + File("top_EDIFFiles.txt").toStdString());
    EXPECT_FALSE(Text("designer.log").contains("cmd:compile")) << Text("designer.log").toStdString();
}

TEST_F(ActelFlow, STAPLStageInitialisesTheBootMemoryOfABusProcessor) {
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_ACTEL_ProASICPlus"));
    auto& stapl = Stage<TFlowStage_ACTEL_CreateSTAPLFile>(flow, 4);
    // No devices view, then no bus processor on any port: nothing to initialise.
    EXPECT_FALSE(stapl.BeforeRun());
    // Two ports with one core each, neither of them a bus processor, so the search goes through
    // both and finds nothing. That counts as success, whereas a missing devices view makes
    // BeforeRun fail.
    rt_device_testing::SetKorvoWorkbenchOverride(
        InterfacePtr<IKorvoWorkbench>(new TActelTestWorkbench({{{"MRW80A", "U1"}}, {{"Unknown", "U2"}}})));
    EXPECT_TRUE(stapl.BeforeRun());
    EXPECT_EQ(stapl.InitSvn, "false");
    EXPECT_EQ(stapl.EfcFileName, "");
    EXPECT_EQ(stapl.NvmInstName, "");

    // The first one found decides, on whichever port it is.
    rt_device_testing::SetKorvoWorkbenchOverride(InterfacePtr<IKorvoWorkbench>(
        new TActelTestWorkbench({{{"MRW80A", "U1"}}, {{"mrw3000a", "U5"}, {"PPC405A", "U6"}}})));
    // The names are built from the designator: "U5" gives "Memory_U5_FB.efc" and the instance path
    // beginning with "U5_SubPart". The reference matches in lower case too, and U6 behind it is
    // not considered.
    EXPECT_TRUE(stapl.BeforeRun());
    // The processor was found, but its memory file does not exist yet, so initialisation stays
    // off.
    EXPECT_EQ(stapl.InitSvn, "false");
    EXPECT_EQ(stapl.EfcFileName, "Memory_U5_FB.efc");
    EXPECT_EQ(stapl.NvmInstName, "U5_SubPart_BootMemory/PreloadData/NVM_Inst");
    WriteFile(File("Memory_U5_FB.efc"), "efc\n");
    ASSERT_EQ(Run(flow), eFlowRun_Success) << Output();
    // The file now exists, and the run worked out the setting afresh on the same stage object.
    EXPECT_EQ(stapl.InitSvn, "true");
    const QString written = Text("top.stp");
    EXPECT_TRUE(written.contains("NOTE \"INIT_SVN\" \"true\";\nNOTE \"EFC\" \"Memory_U5_FB.efc\";\n"
                                 "NOTE \"NVM\" \"U5_SubPart_BootMemory/PreloadData/NVM_Inst\";\n"))
        << written.toStdString();
}

// Needs no flow, driver or override, so it does without the fixture and works on the
// installation's own library folder.
TEST(ActelCoreFiles, CopyCoreMP7FileCopiesOnlyWhatTheLibraryHolds) {
    const QString destination = testing_support::MakeTempDir(QStringLiteral("cores"));
    // For an unknown device the function returns an empty string and leaves the destination
    // untouched.
    EXPECT_EQ(CopyCoreMP7File(destination, QStringLiteral("ProASIC3"), QStringLiteral("NoSuchDevice")), "");
    EXPECT_TRUE(QDir(destination).isEmpty());
    // A family folder of this test's own in the installation's library.
    const QString family = QStringLiteral("TestFamily_") + QUuid::createUuid().toString(QUuid::Id128);
    // The library folder's path already ends in a separator, so "Actel/" is appended without one.
    // The unique family name keeps the test clear of real families and of other runs.
    const QString folder = SpecialFolder_VarnoxLibraryEDIF() + QStringLiteral("Actel/") + family;
    WriteFile(folder + QStringLiteral("/A3P250_coremp7.cdb"), "core\n");
    const QString copy = CopyCoreMP7File(destination, family, QStringLiteral("A3P250"));
    // Removed before the checks, so the library is tidied up whatever they find, and the copy is
    // shown to stand without its source.
    QDir(folder).removeRecursively();
    EXPECT_EQ(copy, destination + QStringLiteral("/A3P250_coremp7.cdb"));
    EXPECT_EQ(ReadFile(copy), "core\n");
}

} // namespace
