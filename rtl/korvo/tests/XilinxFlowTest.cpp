/*
 * Runs the Xilinx FPGA and CPLD build flows against fake vendor programs and checks what the
 * stages pass on, write and report. The fixture installs the fakes, makes a design folder with
 * top.edf and puts a fake workspace and synthesizer in place; Flow creates a flow and Run drives
 * it with a recording runner. The evidence lies in three places: the files and argument logs in
 * the design folder, the messages in the fake workspace, and the stage names and summary lines
 * kept by the runner. A flow gets its base path and a ProjectChanged call before it is used, and a
 * later change to the project's options or the synthesizer needs another ProjectChanged. One test
 * also runs the core generator and yosys.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/Rt_VendorReports.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DeviceTestSupport.h"
#include "testing/FakeKorvoDesign.h"
#include "testing/FakeVendorTools.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::EnvironmentScope;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Not reference counted, because the fixture holds it by value and hands the flows a plain
// pointer; it has to outlive them. The public fields let a test change the part, which it does
// before creating its flow.
class TXilinxTestDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    // The names are the upper-case forms of the ids, so the output tells which getter was used:
    // DEVPKG FG456 in the project file, but fg456 in a device name.
    QString GetDeviceName() override { return BaseName.toUpper(); }
    QString GetVendorName() override { return QStringLiteral("Xilinx"); }
    QString GetBaseName() override { return BaseName; }
    QString GetPackageId() override { return PackageId; }
    QString GetPackageName() override { return PackageId.toUpper(); }
    QString GetSpeedGradeId() override { return SpeedGrade; }
    QString GetFamilyName() override { return Family; }
    QString BaseName = QStringLiteral("xc3s1000"), PackageId = QStringLiteral("fg456"),
            SpeedGrade = QStringLiteral("4"), Family = QStringLiteral("Spartan3");
};

// Compares lists as one text, so order and length count and a failure prints both lists whole.
std::string Joined(const QStringList& Lines) {
    return Lines.join(u'\n').toStdString();
}

// Serves both flows: CpldFit, hprep6 and Impact are the ones that the CPLD test looks for.
const QStringList cXilinxPrograms = {"NGDBuild", "MAP",     "PAR",    "trce",  "Bitgen",
                                     "PromGen",  "CpldFit", "hprep6", "Impact"};

// The raw pointers to the fakes give access to members that the interfaces lack; the InterfacePtr
// objects beside them, or the overrides, hold the references. The order of the members matters for
// the clean-up, see Flows.
class XilinxFlow : public ::testing::Test {
protected:
    XilinxFlow() {
        FPreviousSystem = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
        Install.AddXilinx(cXilinxPrograms, "ISE version=10.1i\n");
        // The folder's name is asked for with a blank in it, so a path that is not quoted for a
        // tool breaks in the ordinary tests too.
        Design = testing_support::MakeTempDir(QStringLiteral("xilinx design"));
        WriteFile(Design + QStringLiteral("/top.edf"), "(edif top)\n");
        Workspace = new testing_support::TFakeWorkspace;
        WorkspaceHolder = InterfacePtr<IWorkspace>(Workspace);
        Project = new testing_support::TFakeProject(ProjectPath);
        Workspace->Projects.push_back(InterfacePtr<IProject>(Project));
        rt_workspace_testing::SetWorkspaceOverride(WorkspaceHolder);
        // The override is given the only InterfacePtr to this fake, so Synthesizer is not to be
        // used once a test has replaced the override.
        Synthesizer = new testing_support::TFakeSynthesizer;
        rt_device_testing::SetSmeltryOverride(InterfacePtr<ISmeltry>(Synthesizer));
    }
    // The flows drop their child stages first, while the driver, the workspace and the synthesizer
    // are still in place. Only then are the overrides undone, so that nothing of this test reaches
    // the next one.
    ~XilinxFlow() override {
        for (const auto& flow : Flows)
            flow->ClearChildren();
        rt_device_testing::SetSmeltryOverride(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        vendor_tools_testing::SetKorvoSystemFolder(FPreviousSystem);
    }

    // Gives a flow that is ready to run: created, pointed at top.edf and told of the project. It
    // is also entered in Flows, which the destructor needs for its clean-up; a test that calls
    // CreateVendorStage itself has to do the same.
    InterfacePtr<IProcessFlow> Flow(const QString& ClassName) {
        InterfacePtr<IProcessFlow> flow = CreateVendorStage(ClassName, {}, &Driver);
        flow->SetBasePath(Design + QStringLiteral("/top.edf"));
        flow->ProjectChanged(ProjectPath);
        Flows.push_back(flow);
        return flow;
    }
    // Looks among the direct children only, by the stage's shown name such as "Place & Route", and
    // gives null when there is none.
    InterfacePtr<IProcessFlow> Child(const InterfacePtr<IProcessFlow>& Flow, const QString& Name) {
        for (int32_t i = 0; i < Flow->GetChildStageCount(); ++i)
            if (Flow->GetChildStage(i)->StageName() == Name) return Flow->GetChildStage(i);
        return nullptr;
    }
    // The name has to be that of an existing child, since the result of Child is dereferenced
    // directly. A child of another type throws std::bad_cast, which fails the test. The reference
    // stays good as long as the flow keeps its children.
    template <class T> T& Stage(const InterfacePtr<IProcessFlow>& Flow, const QString& Name) {
        return dynamic_cast<T&>(*Child(Flow, Name));
    }
    TFlowRunResult Run(const InterfacePtr<IProcessFlow>& Flow) {
        return Flow->Run(InterfacePtr<IProcessFlowRunner>(Runner));
    }
    QString File(const QString& Name) const { return Design + u'/' + Name; }
    QString Text(const QString& Name) const { return QString::fromUtf8(ReadFile(File(Name))); }
    QStringList Messages(const QString& Class) const { return Workspace->Messages().OfClass(Class); }
    // Printed when an expectation fails: the messages first, then the tools' output, which also
    // has the lines that never became messages.
    QString AllMessages() const {
        return Workspace->Messages().Messages.join(u'\n') + u'\n' + Workspace->OutputLines.join(u'\n');
    }

    // The project is called "Board Top" and the design "top", so a test can tell which of the two
    // a name was taken from.
    const QString ProjectPath = QStringLiteral("/projects/board/Board Top.PrjFpg");
    QString FPreviousSystem, Design;
    testing_support::TFakeVendorInstall Install;
    TXilinxTestDriver Driver;
    testing_support::TFakeWorkspace* Workspace;
    InterfacePtr<IWorkspace> WorkspaceHolder;
    testing_support::TFakeProject* Project;
    testing_support::TFakeSynthesizer* Synthesizer;
    // RunnerHolder keeps a reference for the whole test. Without it the temporary pointer made in
    // Run would hold the only one, and the recorder would be gone after the first run, before its
    // lists are read.
    testing_support::TRecordingFlowRunner* Runner = new testing_support::TRecordingFlowRunner;
    InterfacePtr<IProcessFlowRunner> RunnerHolder{Runner};
    // Declared last and so destroyed first: the flows go before the runner, the fakes and the
    // driver that they were given.
    std::vector<InterfacePtr<IProcessFlow>> Flows;
};

// In the order in which the flow runs them. Tests compare against the whole list and also pick a
// stage by index, as with cFpgaStages[4], so a new stage has to go in at its place and the index
// has to follow.
const QStringList cFpgaStages = {"Build",
                                 "Map",
                                 "Place & Route",
                                 "Timing Analysis",
                                 "Programming File Generation",
                                 "PROM File Generation"};

TEST_F(XilinxFlow, FpgaFlowRunsWholeThroughTheFakes) {
    // Added before the flow is created, so that its ProjectChanged call already sees the
    // constraint file. It shows up below as top.ucf among NGDBuild's arguments and as
    // top_BUILD.ucf in the project file.
    Project->DM_AddSourceDocument(WriteFile(File("pins.ucf"), "NET clk LOC=P1;\n"));
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    EXPECT_EQ(flow->StageCaption(), "&Build");
    EXPECT_EQ(flow->OutputDescription(), "Bit File");
    ASSERT_EQ(Run(flow), eFlowRun_Success) << AllMessages().toStdString();
    // The flow itself is named "Build" too.
    EXPECT_EQ(Joined(Runner->Stages), "Build\n" + Joined(cFpgaStages));

    // The device lines come from the driver: family Spartan3 has no other internal name and stays
    // as it is, while the CPLD test gets XBR for coolrunner2.
    EXPECT_EQ(Text("top.npl"), "JDF G\nPROJECT top\nDESIGN top\nDEVFAM Spartan3\nDEVICE xc3s1000\n"
                               "DEVPKG FG456\nDEVSPEED -4\nDEVTOPLEVELMODULETYPE EDIF\nSOURCE top.EDF\n"
                               "DEPASSOC top top_BUILD.ucf\n");
    const QString ngdLog = Text("NGDBuild.log");
    // The package stands before the speed grade because the fake installation is 10.1; with 9.2
    // the same part is written xc3s1000-4fg456.
    EXPECT_TRUE(ngdLog.contains("arg:-uc\narg:" + File("top.ucf") + "\narg:-p\narg:xc3s1000-fg456-4\n"))
        << ngdLog.toStdString();
    // The stage writes this folder in double quotes, and the log shows it as a single argument
    // without them, blank included.
    EXPECT_TRUE(ngdLog.contains("arg:-dd\narg:" + Design + "/_ngo\n"));
    for (const char* name : {"top.ngd", "top_map.ncd", "top_map.pcf", "top.ncd", "top.twr", "top.bit",
                             "top_cclk.bit", "top.mcs", "top.prm"})
        EXPECT_TRUE(QFile::exists(File(name))) << name;
    // Bitgen ran twice: the configured clock first, then cclk for the PROM.
    const QString bitgenLog = Text("Bitgen.log");
    EXPECT_LT(bitgenLog.indexOf("arg:StartUpClk:jtagclk"), bitgenLog.indexOf("arg:StartUpClk:cclk"));
    // The second run needs cclk, so the stage changes its own option for that time. The value has
    // to be back afterwards, or the next build would start with the wrong clock.
    EXPECT_EQ(Stage<TFlowStage_Xilinx_GenerateProgrammingFile>(flow, cFpgaStages[4])
                  .Options()
                  .FindById("FPGA Start-Up Clock")
                  ->Value,
              "jtagclk");
    const QByteArray bit = ReadFile(File("top_cclk.bit"));
    EXPECT_TRUE(bit.startsWith(QByteArray::fromHex("00090ff00ff00ff00ff0000001")));
    EXPECT_TRUE(bit.contains(QByteArray::fromHex("aa995566")));
    // The PROM image holds the cclk bit file's configuration stream.
    const QString mcs = Text("top.mcs");
    // An Intel HEX record: 10 is the count of sixteen data bytes, 0000 the address, 00 the type
    // for data. The data starts with FFFFFFFF and AA995566, so the header at the start of the bit
    // file is not carried over.
    EXPECT_TRUE(mcs.startsWith(":10000000FFFFFFFFAA995566")) << mcs.left(40).toStdString();
    // The end-of-file record of the Intel HEX format: no data, type 01.
    EXPECT_TRUE(mcs.endsWith(":00000001FF\n"));

    // Each line is group, name, value and report file, parted by bars. The values keep their
    // padding, as in "    2 /      8   25%", and the order counts because the lists are compared
    // joined. The resource lines come from the map report, the timing lines from trce's.
    const QStringList expected = {
        "Device Resources - Usage Summary|4-Input LUTs - Logic|1,402 / 15,360    9%|top_map.mrp",
        "Device Resources - Usage Summary|4-Input LUTs - Total|1,450 / 15,360    9%|top_map.mrp",
        "Device Resources - Usage Summary|BUFGMUXs|    2 /      8   25%|top_map.mrp",
        "Device Resources - Usage Summary|I/O Pins|   97 /    333   29%|top_map.mrp",
        "Device Resources - Usage Summary|Slice Flip Flops|1,015 / 15,360    6%|top_map.mrp",
        "Device Resources - Usage Summary|Slices with only related logic|1,234 /  1,234 100%|top_map.mrp",
        "Device Resources - Usage Summary|Slices with unrelated logic|    0 /  1,234   0%|top_map.mrp",
        "Device Resources - Usage Summary|Slices|1,234 /  7,680   16%|top_map.mrp",
        "Design Statistics - Timing Summary|clk (Constraint = 50.000 MHz)|195.200 MHz|top.twr",
        "Design Statistics - Timing Summary|slow (Constraint = 10.000 MHz)|125.000 MHz|top.twr",
        "Design Statistics - Timing Summary|Maximum Frequency|195.200 MHz|top.twr",
        "Design Statistics - Timing Summary|Maximum path delay from/to any node| 4.000 ns|top.twr",
        "Design Statistics - Timing Summary|Maximum output required time after clock| 7.250 ns|top.twr",
    };
    EXPECT_EQ(Joined(Runner->Summary), Joined(expected));
    // The ignored PAR message reaches the output only.
    EXPECT_FALSE(Workspace->Messages().Messages.join(u'\n').contains("Par:288"));
    // ShouldIgnoreLine accepts this message, so its "ERROR" did not fail the run above.
    EXPECT_TRUE(Workspace->OutputLines.join(u'\n').contains("ERROR:Par:288"));
}

// A project whose name begins with "-" builds through every stage: no tool takes a file of
// it for an option.
TEST_F(XilinxFlow, ADesignNamedLikeAnOptionBuildsWhole) {
    const QString base = QStringLiteral("-x Blinky Two");
    WriteFile(File(base + QStringLiteral(".edf")), "(edif top)\n");
    // Created by hand because Flow always uses top.edf. The project is given the same odd name, so
    // names taken from the project path are tried as well.
    const InterfacePtr<IProcessFlow> flow =
        CreateVendorStage(QStringLiteral("TProcessFlow_XilinxFPGA"), {}, &Driver);
    flow->SetBasePath(File(base + QStringLiteral(".edf")));
    flow->ProjectChanged(QStringLiteral("/projects/board/-x Blinky Two.PrjFpg"));
    Flows.push_back(flow);
    ASSERT_EQ(Run(flow), eFlowRun_Success) << AllMessages().toStdString();
    EXPECT_EQ(Joined(Runner->Stages), "Build\n" + Joined(cFpgaStages));
    for (const char* suffix : {".ngd", "_map.ncd", ".ncd", ".bit", ".mcs"})
        EXPECT_TRUE(QFile::exists(File(base + QLatin1String(suffix)))) << suffix;
    // A build can succeed and still have posted errors on the way, so this is checked apart from
    // the result.
    EXPECT_TRUE(Messages(QStringLiteral("[Error]")).isEmpty()) << AllMessages().toStdString();
}

TEST_F(XilinxFlow, CpldFlowEndsWithAnSvfFile) {
    // The driver is changed before the flow is created, since the flow takes its device from it.
    Driver.BaseName = "xc2c256";
    Driver.PackageId = "tq144";
    Driver.SpeedGrade = "7";
    Driver.Family = "coolrunner2";
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxCPLD"));
    EXPECT_EQ(flow->OutputDescription(), "JEDEC File");
    ASSERT_EQ(Run(flow), eFlowRun_Success) << AllMessages().toStdString();
    EXPECT_EQ(Joined(Runner->Stages), "Build\nBuild\nCPLD Fit\nMake JEDEC File\nSVF File Generation");
    EXPECT_TRUE(Text("top.npl").contains("\nDEVFAM XBR\n"));
    // The CPLD form of the device name has the speed grade before the package, each after a dash:
    // xc2c256-7-tq144.
    EXPECT_TRUE(Text("CpldFit.log").contains("arg:-p\narg:xc2c256-7-tq144\n"));
    EXPECT_TRUE(Text("hprep6.log").contains("arg:-n\narg:top\narg:-i\narg:top.vm6\n"));
    // Impact gets its work through a command file, whose lines the fake logs with "cmd:". The file
    // name is quoted there, as it may hold a blank.
    EXPECT_TRUE(Text("Impact.log").contains("cmd:addDevice -p 1 -file \"top.jed\"\n"));
    const QString svf = Text("top.SVF");
    // Only marks of the main steps are looked for, not the whole text. HIR 0 and TDR 0 mean no
    // extra bits before or after the device's own, which fits a device alone in its chain. The
    // zero top digit of the mask leaves the highest four bits of the ID out of the comparison.
    for (const char* part : {"TRST OFF;", "FREQUENCY 1E6 HZ;", "HIR 0 ;", "TDR 0 ;", "// CHECKING SILICON ID",
                             "TDO (06e5e093) MASK (0fffffff)", "RUNTEST 10000 TCK;", "1.00E-01 SEC;"})
        EXPECT_TRUE(svf.contains(QLatin1String(part))) << part;
}

TEST_F(XilinxFlow, EachFakeFailingEachWayFailsItsStageAndStopsTheFlow) {
    // Listed in the order of the stages. A round stops at its failing program, so the program of a
    // later round has not run before and no output of an earlier round can hide a "nooutput"
    // failure.
    const struct {
        const char* Program;
        const char* Stage;
    } programs[] = {{"NGDBuild", "Build"},
                    {"MAP", "Map"},
                    {"PAR", "Place & Route"},
                    {"trce", "Timing Analysis"},
                    {"Bitgen", "Programming File Generation"},
                    {"PromGen", "PROM File Generation"}};
    // The fakes fail by an error line, by an exit code or by leaving out their file. The last
    // shows that a stage also looks for its output and does not rely on the exit code. %1 takes
    // the program's name.
    const struct {
        const char* How;
        const char* Info;
    } ways[] = {{"error", "%1 - Errors Occurred"},
                {"exit=3", "%1 - Errors Occurred"},
                {"nooutput", "%1 - Failed To Generate File : "}};
    // Each program fails one way, the ways taking turns, so that every way reaches a stage
    // early and late in the flow.
    for (size_t i = 0; i < std::size(programs); ++i) {
        const auto& program = programs[i];
        // With six programs and three ways, i % 3 gives NGDBuild "error", MAP "exit=3", PAR
        // "nooutput", then trce, Bitgen and PromGen the same three again.
        const auto& way = ways[i % std::size(ways)];
        const QString label = QStringLiteral("%1 %2").arg(program.Program, way.How);
        // Set for one round only, as in "MAP:exit=3"; the scope ends with the loop body, so two
        // programs never fail together.
        const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL",
                                    QStringLiteral("%1:%2").arg(program.Program, way.How));
        // The runner and the workspace are shared by the rounds. Cleared here, so that the last
        // stage and the last message below are from this round.
        Runner->Stages.clear();
        Workspace->Messages().Messages.clear();
        const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
        EXPECT_EQ(Run(flow), eFlowRun_Failure) << label.toStdString();
        // The failing stage being the last one recorded shows that the flow went no further.
        EXPECT_EQ(Runner->Stages.last().toStdString(), program.Stage) << label.toStdString();
        const QStringList infos = Messages("ProcessFlowInfo");
        ASSERT_FALSE(infos.isEmpty()) << label.toStdString();
        const QString info = QString::fromLatin1(way.Info).arg(QLatin1String(program.Program));
        EXPECT_TRUE(infos.last().contains(info)) << label.toStdString() << " " << infos.last().toStdString();
    }
}

TEST_F(XilinxFlow, StopDuringARunCancelsIt) {
    const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("MAP:hang"));
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    // Stopped once MAP has started (the hanging fake writes its pid file first).
    QTimer poll;
    // The timer can fire only because Run lets Qt's events through while it waits for the tool.
    // Stop is thus called from inside Run, and may be called more than once until the run ends.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFile::exists(File("MAP.pid"))) flow->Stop();
    });
    poll.start(50);
    EXPECT_EQ(Run(flow), eFlowRun_Cancelled);
    EXPECT_EQ(Runner->Stages.last().toStdString(), "Map");
    // top.ncd is the output of the stage after Map, which writes top_map.ncd; its absence shows
    // that Place & Route did not run.
    EXPECT_FALSE(QFile::exists(File("top.ncd")));
}

TEST_F(XilinxFlow, ObsoleteFamiliesWithToolsNewerThan101) {
    Driver.Family = "VirtexE";
    {
        // 10.1 itself still builds them.
        const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
        // A single stage can be run without a runner; nothing is recorded then and only the
        // result, the files and the messages can be checked.
        EXPECT_EQ(Child(flow, "Build")->Run(nullptr), eFlowRun_Success) << AllMessages().toStdString();
    }
    Install.AddXilinx(cXilinxPrograms, "ISE version=11.1i\n");
    // The messages of the first build are dropped here and its log below, so that what is found
    // afterwards belongs to the newer tools alone.
    Workspace->Messages().Messages.clear();
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    QFile::remove(File("NGDBuild.log"));
    EXPECT_EQ(Child(flow, "Build")->Run(nullptr), eFlowRun_Failure);
    // The stage refuses before it starts the program, so no log appears again.
    EXPECT_FALSE(QFile::exists(File("NGDBuild.log")));
    QStringList texts;
    // Takes the text field out of a message whose fields are parted by bars: first what follows
    // "Text=", then that up to the next bar, as in "Text=Device Obsolescence|", which gives
    // "Device Obsolescence".
    for (const QString& message : Messages("ProcessFlowError"))
        texts << message.section(QStringLiteral("Text="), 1).section(u'|', 0, 0);
    // An assertion, because the lines below index into the list. The notice arrives as one message
    // for each of its lines.
    ASSERT_EQ(texts.size(), 10) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[0], "Device Obsolescence");
    EXPECT_EQ(texts[1], "The following devices are not supported in the latest version of Xilinx ISE:");
    // The family names are padded with blanks to the same width, so the trailing blanks are part
    // of the text.
    EXPECT_EQ(texts[3], QStringLiteral("\u2022 Virtex-E            "));
    EXPECT_EQ(texts[8], QStringLiteral("\u2022 9500XV              "));
    EXPECT_EQ(texts[9],
              "ISE Design Suite 10.1 SP3 is available for download to support these removed devices. ");
}

TEST_F(XilinxFlow, MacroExpansion) {
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    auto& build = Stage<TFlowStage_Xilinx_Build>(flow, "Build");
    auto& par = Stage<TFlowStage_Xilinx_PlaceAndRoute>(flow, "Place & Route");
    // Macros are found whatever their case, and blanks around a line are dropped. Design files are
    // given by bare name, since the tool runs in their folder, while the temporary folder and the
    // constraint file are full paths in quotes. Without a constraint file the Build macro leaves
    // nothing, hence the lone "|"; Place & Route names the file written by Map.
    const struct {
        TFlowStage_Xilinx_Abstract* Stage;
        QString Line, Expected;
    } cases[] = {
        {&build, "  -plain line  ", "-plain line"},
        {&build, ".replaceinputfile .REPLACEOUTPUTFILE", "top.edf top.ngd"},
        {&build, ".ReplaceDeviceName/.ReplaceCPLDDeviceName/.ReplaceDeviceBasename",
         "xc3s1000-fg456-4/xc3s1000-4-fg456/xc3s1000"},
        {&build, "-dd .ReplaceTemporaryDirectory", "-dd \"" + Design + "/_ngo\""},
        {&build, ".ReplaceBaseName .ReplaceUserID .ReplaceProjectName", "top $1A2B Board Top"},
        {&build, ".ReplaceConstraintParameters|", "|"},
        {&par, ".ReplaceInputFile .ReplaceConstraintParameters",
         "top_map.ncd \"" + Design + "/top_map.pcf\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Stage->ReplaceLine(c.Line), c.Expected) << c.Line.toStdString();

    // Without a project: all ones for the user id, the project name left as written.
    TFlowStage_Xilinx_Map alone(&Driver);
    // Made directly, with no ProjectChanged call and a bare file name, so the stage has neither a
    // project nor a folder to work from. The folder macro then leaves an empty pair of quotes.
    alone.SetBasePath(QStringLiteral("design.edf"));
    EXPECT_EQ(alone.ReplaceLine(".ReplaceUserID .replaceProjectName .ReplaceTemporaryDirectory"),
              "FFFFFFFF .replaceProjectName \"\"");
    EXPECT_EQ(alone.ReplaceLine(".ReplaceOutputFile"), "design_map.ncd");
    // The message's name and number decide, not the severity or the case: ERROR, error and WARNING
    // are all ignored here, while number 289 of the same program is not.
    for (const char* line :
         {"ERROR:Par:288 - unused", "error:physdesignrules:367 x", "WARNING:PhysDesignRules:812"})
        EXPECT_TRUE(alone.ShouldIgnoreLine(line)) << line;
    EXPECT_FALSE(alone.ShouldIgnoreLine("ERROR:Par:289"));
}

TEST_F(XilinxFlow, DeviceAndFamilyNames) {
    const struct {
        QByteArray FileSet;
        QString Expected;
    } versions[] = {{"ISE version=9.2i\n", "xc3s1000-4fg456"},
                    {"ISE version=10.1i\n", "xc3s1000-fg456-4"},
                    {"ISE version=11.1i\n", "xc3s1000-fg456-4"}};
    for (const auto& v : versions) {
        // No programs are needed, as only the version in the file set matters. It is read again at
        // each call: the FPGA form changes between 9.2 and 10.1, the CPLD form stays the same.
        Install.AddXilinx({}, v.FileSet);
        EXPECT_EQ(XilinxDeviceName(&Driver), v.Expected) << v.FileSet.toStdString();
        EXPECT_EQ(XilinxCPLDDeviceName(&Driver), "xc3s1000-4-fg456");
    }
    // No driver gives an empty name.
    EXPECT_EQ(XilinxDeviceName(nullptr), "");
    // Known families are matched without regard to case; others pass through as written, the empty
    // one included.
    const struct {
        const char* Family;
        const char* Internal;
    } families[] = {{"coolrunner2", "XBR"},       {"COOLRUNNER2", "XBR"},   {"CoolRunnerXPLA3", "XPLA3"},
                    {"coolrunnerxpla3", "XPLA3"}, {"Spartan3", "Spartan3"}, {"", ""}};
    for (const auto& f : families)
        EXPECT_EQ(GetInternalXilinxFamilyName(f.Family), f.Internal) << f.Family;
}

TEST_F(XilinxFlow, StageOptionsDecideWhatRuns) {
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    // These references stay in use across the ProjectChanged calls below: the same stages take in
    // the new options.
    auto& trace = Stage<TFlowStage_Xilinx_Trace>(flow, "Timing Analysis");
    auto& prom = Stage<TFlowStage_Xilinx_GeneratePromFile>(flow, "PROM File Generation");
    auto& bitgen = Stage<TFlowStage_Xilinx_GenerateProgrammingFile>(flow, "Programming File Generation");
    EXPECT_TRUE(trace.CanRun());
    EXPECT_EQ(prom.OutputFile(), File("top.mcs"));

    auto& storage = Project->Options();
    // Options are stored under the section of their stage and have no effect until ProjectChanged
    // is called.
    storage.AddExternalParameter(trace.OptionSection(), "Skip Timing Analysis", "true");
    storage.AddExternalParameter(prom.OptionSection(), "Target PROM", "none");
    flow->ProjectChanged(ProjectPath);
    EXPECT_FALSE(trace.CanRun());
    EXPECT_FALSE(prom.CanRun());
    EXPECT_EQ(prom.FlowState(), eFlowState_None);
    // A stage that is switched off reports success without starting its program, as the missing
    // logs show. With a failure it would stop the whole flow.
    EXPECT_EQ(Child(flow, "Timing Analysis")->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(Child(flow, "PROM File Generation")->Run(nullptr), eFlowRun_Success);
    EXPECT_FALSE(QFile::exists(File("trce.log")));
    EXPECT_FALSE(QFile::exists(File("PromGen.log")));

    // A PROM size set in the project: wanted even with no target, and numbered output.
    storage.AddExternalParameter(prom.OptionSection(), "Prom Size(s) (K)", "1024");
    flow->ProjectChanged(ProjectPath);
    EXPECT_TRUE(prom.PromWanted());
    // The target is still "none", so the size alone made the PROM wanted; it also turned top.mcs
    // into top_0.mcs.
    EXPECT_EQ(prom.OutputFile(), File("top_0.mcs"));

    // The first Bitgen run failing: no cclk run, the clock value restored.
    {
        const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("Bitgen:error"));
        // The log grows with each run, so the runs are counted before and after. Exactly one more
        // means that the cclk run did not follow the failed one.
        const qsizetype runsBefore = Text("Bitgen.log").count("arg:StartUpClk:");
        EXPECT_EQ(Child(flow, "Programming File Generation")->Run(nullptr), eFlowRun_Failure);
        EXPECT_EQ(Text("Bitgen.log").count("arg:StartUpClk:"), runsBefore + 1);
        EXPECT_EQ(bitgen.Options().FindById("FPGA Start-Up Clock")->Value, "jtagclk");
        EXPECT_EQ(bitgen.OutputFile(), File("top.rbt"));
    }
}

// An installation without one of the flow's programs: its stage fails, naming the program and
// where the vendor's tool folder is set, and runs nothing.
TEST_F(XilinxFlow, AMissingProgramIsNamedWithWhereTheToolFolderIsSet) {
    // Installed after the fixture's full set, so this is the installation that the flow finds.
    testing_support::TFakeVendorInstall partial;
    partial.AddXilinx({"NGDBuild"}, "ISE version=10.1i\n");
    // The input of Map is supplied by hand, so that the missing program is what makes the stage
    // fail.
    WriteFile(File("top.ngd"), "NGD\n");
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    EXPECT_EQ(Child(flow, "Map")->Run(nullptr), eFlowRun_Failure);
    EXPECT_FALSE(QFile::exists(File("MAP.log")));
    ASSERT_FALSE(Messages("ProcessFlowError").isEmpty()) << AllMessages().toStdString();
    EXPECT_TRUE(Messages("ProcessFlowError")
                    .last()
                    .contains("The program MAP of the vendor's tools was not found: install them and set the "
                              "environment variable XILINX (its programs in bin/lin64 or bin/lin)"))
        << AllMessages().toStdString();
}

TEST_F(XilinxFlow, ProgrammingFileStageWithoutTheClockOptionNamesIt) {
    // Works on a copy, because the options file is replaced and the other tests use the shared
    // folder.
    const QString system = testing_support::CopyOfSystemFolder();
    QFile::remove(system + "/DefaultOptions_Xilinx_Bitgen.xml");
    // The script that forms the arguments is kept, but there is no clock option for the stage to
    // change between its two runs.
    WriteFile(system + "/DefaultOptions_Xilinx_Bitgen.xml",
              "<options><script pos=\"tail\">.ReplaceInputFile .ReplaceOutputFile</script></options>");
    // Set before the flow is created, so that its stages read these defaults. The returned folder
    // is not needed: the destructor goes back to the one saved by the constructor.
    vendor_tools_testing::SetKorvoSystemFolder(system);
    WriteFile(File("top.ncd"), "NCD\n");
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    EXPECT_EQ(Child(flow, "Programming File Generation")->Run(nullptr), eFlowRun_Failure);
    // The missing option is found before the first Bitgen run, so no log is written.
    EXPECT_FALSE(QFile::exists(File("Bitgen.log")));
    EXPECT_TRUE(Messages("ProcessFlowError")
                    .last()
                    .contains("Bitgen - The option \"FPGA Start-Up Clock\" is missing from "
                              "DefaultOptions_Xilinx_Bitgen.xml"));
}

TEST_F(XilinxFlow, SynthesizerChoosesTheNetlist) {
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    auto& build = Stage<TFlowStage_Xilinx_Build>(flow, "Build");
    EXPECT_EQ(build.InputFile(), File("top.edf"));
    // With this synthesizer the netlist is top.ngc, although the base path still says top.edf. The
    // choice is made in ProjectChanged, not when the input file is asked for.
    Synthesizer->CurrentSynthesizer = "xst synthesizer";
    flow->ProjectChanged(ProjectPath);
    EXPECT_EQ(build.InputFile(), File("top.ngc"));
    // With no synthesizer at all the stage goes back to the EDIF file.
    rt_device_testing::SetSmeltryOverride(nullptr);
    flow->ProjectChanged(ProjectPath);
    EXPECT_EQ(build.InputFile(), File("top.edf"));
}

TEST_F(XilinxFlow, McsToSvfAndPromErase) {
    const QString mcs =
        WriteFile(File("prom.mcs"), ":10000000FFFFFFFFAA99556630008001000000078B\n:00000001FF\n");
    // The result is named after the MCS file and lies beside it.
    EXPECT_EQ(ConvertMcsToSVF(&Driver, mcs), File("prom.SVF"));
    const QString svf = Text("prom.SVF");
    EXPECT_TRUE(svf.contains("TDO (05046093) MASK (0fffffff)"));
    // The sixteen data bytes of the record come back as the expected output, in the order in which
    // the MCS file has them.
    EXPECT_TRUE(svf.contains("TDO (ffffffffaa9955663000800100000007)")) << svf.toStdString();
    {
        // The SVF file of the first conversion is still in the folder, yet the answer is empty: an
        // old result is not passed off as a new one.
        const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("Impact:nooutput"));
        EXPECT_EQ(ConvertMcsToSVF(&Driver, mcs), "");
    }
    // Takes no file name, so only the end of the path it chose is checked, and the file is removed
    // at the end of the test.
    const QString erase = GenerateXilinxPromEraseSVF(&Driver);
    ASSERT_TRUE(erase.endsWith("/EraseXilinxProm.SVF")) << erase.toStdString();
    const QString text = QString::fromUtf8(ReadFile(erase));
    EXPECT_TRUE(text.contains("TCK 1.00E-01 SEC;"));
    // An erase file must not hold a programming part.
    EXPECT_FALSE(text.contains("// Program"));
    QFile::remove(erase);
}

} // namespace

// A design with a memory core holding a program and a clock-manager core, as the flows make
// it: the installation's core generator writes both cores, yosys reads them with the top's
// Verilog into the design's netlist (the generator's memory inferred, the clock manager the
// vendor's DCM_SP), and the vendor flow builds the netlist through to its bit file.
TEST_F(XilinxFlow, ADesignWithAMemoryAndAClockCoreBuildsThroughTheFakes) {
    // Eight data bytes at address 1000 hex, which make two of the memory's 32-bit words.
    const QString program = WriteFile(File("rom.hex"), ":0810000078563412EFBEADDE9C\n:00000001FF\n");
    {
        // The module folder is set for this block only, as the generator is needed for the two
        // cores and not for the build after them.
        device_testing::TModuleFolder system(testing_support::SystemDir());
        const InterfacePtr<IForgeling> generator = GetForgeling();
        ASSERT_TRUE(generator) << "Forgeling.so in " << testing_support::SystemDir().toStdString();
        // The order is one text of name=value pairs parted by bars. The component names have to
        // match the module names used in top.v, and Depth=256 and Width=32 its 8-bit address and
        // 32-bit data.
        ASSERT_TRUE(generator->GenerateModule(
            QStringLiteral("ComponentName=memory_u_rom|Filename=%1|BusFormat=BusFormatParen"
                           "|ModuleType=ROM_SinglePortBlock|EnablePin=False|ResetPin=False|ByteWrites=False"
                           "|PreloadDonePin=False|ClockEdgeIsRising=True|Depth=256|Width=32|HexFilename=%2"
                           "|Vendor=Xilinx|DeviceFamily=Spartan3")
                .arg(File("memory_u_rom.EDN"), program)))
            << GetForgelingMessages().join(u'\n').toStdString();
        ASSERT_TRUE(generator->GenerateModule(
            QStringLiteral("ComponentName=clock_clk1|Filename=%1|ModuleType=ClockManager|Clock_Count=1"
                           "|Clock_InputFrequency=50|ClockA_Operation=*2|ClockB_Operation=>>0"
                           "|ClockC_Operation=>>0|ClockD_Operation=>>0|Vendor=Xilinx|DeviceFamily=Spartan3")
                .arg(File("clock_clk1.EDN"))))
            << GetForgelingMessages().join(u'\n').toStdString();
    }
    // The multiplied clock drives the memory, so both cores are really connected and synthesis has
    // no reason to drop one of them.
    WriteFile(File("top.v"), "module top(input clk, input [7:0] a, output [31:0] d, output locked);\n"
                             "    wire fast;\n"
                             "    clock_clk1 clocks(.CLKIN(clk), .RST(1'b0), .CLKA(fast), .LOCKED(locked));\n"
                             "    memory_u_rom rom(.CLK(fast), .ADDR(a), .DOUT(d));\n"
                             "endmodule\n");
    QProcess yosys;
    yosys.setWorkingDirectory(Design);
    // Started without a shell, so the script is one argument. The bare file names work because of
    // the working directory, and write_edif replaces the stub top.edf from the constructor, which
    // is the file the flow reads.
    yosys.start(QStringLiteral("yosys"),
                {QStringLiteral("-q"), QStringLiteral("-p"),
                 QStringLiteral("read_verilog top.v memory_u_rom.v clock_clk1.v clock_clk1_primitives.v; "
                                "synth -top top; write_edif top.edf")});
    // Allows two minutes. The wait also returns false when yosys could not be started, so a
    // machine without it fails here.
    ASSERT_TRUE(yosys.waitForFinished(120000));
    ASSERT_EQ(yosys.exitCode(), 0) << yosys.readAllStandardError().toStdString()
                                   << yosys.readAllStandardOutput().toStdString();
    const QString netlist = Text("top.edf");
    EXPECT_TRUE(netlist.contains("memory_u_rom")) << "the memory core is part of the design";
    EXPECT_TRUE(netlist.contains("DCM_SP")) << "the clock manager is the vendor's primitive";

    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_XilinxFPGA"));
    ASSERT_EQ(Run(flow), eFlowRun_Success) << AllMessages().toStdString();
    EXPECT_EQ(Joined(Runner->Stages), "Build\n" + Joined(cFpgaStages));
    // The build reads the netlist in the design's folder, where the cores' netlists are too.
    EXPECT_TRUE(Text("NGDBuild.log").contains("arg:top.edf\narg:top.ngd\ncwd:" + Design))
        << Text("NGDBuild.log").toStdString();
    // The cores have to lie as EDIF files beside top.edf, where the build can find them by name.
    for (const char* core : {"memory_u_rom.EDN", "clock_clk1.EDN"})
        EXPECT_TRUE(Text(QLatin1String(core)).startsWith(QStringLiteral("(edif "))) << core;
    EXPECT_TRUE(QFile::exists(File("top.bit")));
}

// A design whose name holds a blank or a double quote reaches the tool as one argument
// each: the quote adds no option of its own.
TEST_F(XilinxFlow, NamesWithBlanksAndQuotesReachTheToolWhole) {
    // In the second name an unescaped quote would end the argument early, and "-o" and "evil.out"
    // would reach the tool as an option with its file.
    for (const QString& base : {QStringLiteral("Blinky Two"), QStringLiteral("Bl\"x -o evil.out \"y"),
                                QStringLiteral("-x Blinky Two")}) {
        SCOPED_TRACE(base.toStdString());
        // A name that begins with "-" is given as "./<name>": a file, not an option.
        const QString given = base.startsWith(u'-') ? QStringLiteral("./") + base : base;
        WriteFile(File(base + QStringLiteral(".edf")), "(edif top)\n");
        // The log grows with each run; without this a line from an earlier name could satisfy the
        // check below.
        QFile::remove(File(QStringLiteral("NGDBuild.log")));
        const InterfacePtr<IProcessFlow> flow =
            CreateVendorStage(QStringLiteral("TProcessFlow_XilinxFPGA"), {}, &Driver);
        flow->SetBasePath(File(base + QStringLiteral(".edf")));
        flow->ProjectChanged(ProjectPath);
        Flows.push_back(flow);
        auto& build = Stage<TFlowStage_Xilinx_Build>(flow, QStringLiteral("Build"));
        // Splits the line by Qt's own quoting rules, so that what counts is the arguments it
        // yields and not how they were quoted. The input and output files are the last two.
        const QStringList arguments = QProcess::splitCommand(build.Parameters());
        EXPECT_EQ(arguments.mid(arguments.size() - 2),
                  QStringList({given + QStringLiteral(".edf"), given + QStringLiteral(".ngd")}))
            << arguments.join(u'|').toStdString();
        EXPECT_FALSE(arguments.contains(QStringLiteral("evil.out")));
        ASSERT_EQ(build.Run(InterfacePtr<IProcessFlowRunner>(Runner)), eFlowRun_Success)
            << AllMessages().toStdString();
        // The split above shows what was meant; the fake's log shows what the program really
        // received.
        const QString log = Text(QStringLiteral("NGDBuild.log"));
        EXPECT_TRUE(log.contains("arg:" + given + ".edf\narg:" + given + ".ngd\n")) << log.toStdString();
        EXPECT_TRUE(QFile::exists(File(base + QStringLiteral(".ngd"))));
        EXPECT_FALSE(QFile::exists(File(QStringLiteral("evil.out"))));
    }
    // The programming tool's command file quotes names itself: one holding a quote, or a sign
    // its reader may substitute or escape by, is refused with its reason before the tool runs,
    // never written broken; a blank goes there whole.
    const struct {
        // The name goes into both the design file's name and the trace, and the second text is a
        // part of the reason expected in the exception.
        const char* Name;
        const char* Says; // empty: written
    } cases[] = {{"Bl\"x", "holds a double quote"}, {"Bl$x", "holds a \"$\""},
                 {"Bl[exec id]x", "holds a \"[\""}, {"Blx]", "holds a \"]\""},
                 {"Bl\\x", "holds a backslash"},    {"Blinky Two", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const InterfacePtr<IProcessFlow> cpld =
            CreateVendorStage(QStringLiteral("TProcessFlow_XilinxCPLD"), {}, &Driver);
        cpld->SetBasePath(File(QString::fromUtf8(c.Name) + QStringLiteral(".edf")));
        cpld->ProjectChanged(ProjectPath);
        Flows.push_back(cpld);
        auto& svf =
            Stage<TFlowStage_Xilinx_GenerateSerialVectorFile>(cpld, QStringLiteral("SVF File Generation"));
        try {
            // Forming the parameters also writes the command file, so the refusal can be seen
            // without running a stage.
            svf.Parameters();
            // Reached only when nothing was thrown, which is right only for the row without a
            // reason.
            EXPECT_EQ(*c.Says, 0) << "a command file was written with the name";
        } catch (const EVendorStageError& e) {
            // The first half is needed because every text contains the empty one: without it,
            // refusing "Blinky Two" would pass.
            EXPECT_TRUE(*c.Says && e.Message().contains(QLatin1String(c.Says))) << e.Message().toStdString();
        }
    }
}
