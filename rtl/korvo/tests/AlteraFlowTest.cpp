/*
 * Runs the Altera FPGA and CPLD process flows against fake Quartus programs and checks the files,
 * logged arguments, stage names, messages and summary lines they leave behind. The fixture puts a
 * fake workspace, project, synthesizer, system folder and family parameters behind global
 * overrides, and undoes these when a test ends. A test chooses the Quartus version with Install,
 * sets the driver's family, gets a flow for the current Design folder from Flow and runs it
 * through the recording runner. Other tests call the macro replacement and the version check
 * directly, or look at single child stages. Runner, Driver and Design last as long as the fixture,
 * so a test that runs several flows has to reset them in between.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeKorvoDesign.h"
#include "testing/FakeVendorTools.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::EnvironmentScope;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The fixture holds this driver by value and hands out its address, so it lives exactly as long as
// the fixture. DeviceName and Family are plain fields that a test may change before it asks for
// the next flow.
class TAlteraTestDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    QString GetDeviceName() override { return DeviceName; }
    QString GetBaseName() override { return DeviceName; }
    QString GetFamilyName() override { return Family; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return nullptr; }
    QString DeviceName = QStringLiteral("EP1C6Q240C8N"), Family = QStringLiteral("Cyclone");
};

std::string JoinedLines(const QStringList& Lines) {
    return Lines.join(u'\n').toStdString();
}

const QStringList cQuartusPrograms = {"Quartus_sh",  "Quartus_Map", "Quartus_Fit", "Quartus_Tan",
                                      "Quartus_Sta", "Quartus_Asm", "Quartus_Cpf", "quartus_cmd"};

class AlteraFlow : public ::testing::Test {
protected:
    AlteraFlow() {
        // The installation data with the Quartus versions these tests install.
        const QString system = testing_support::CopyOfSystemFolder();
        QFile::remove(system + "/AlteraVersions.Txt");
        WriteFile(system + "/AlteraVersions.Txt", "3.0\n5.1\n6.0\n");
        // The former folder is kept because the setting is global; the destructor puts it back for
        // the tests that follow.
        FPreviousSystem = vendor_tools_testing::SetKorvoSystemFolder(system);
        Install("6.0");
        Design = testing_support::MakeTempDir(QStringLiteral("altera design"));
        WriteFile(Design + QStringLiteral("/top.edf"), "(edif top)\n");
        // Raw pointers such as Workspace and Project give the tests the fake's own fields, while
        // an interface pointer beside them holds the reference. The raw pointer is valid only as
        // long as that holder, or the entry in Projects, exists.
        Workspace = new testing_support::TFakeWorkspace;
        WorkspaceHolder = InterfacePtr<IWorkspace>(Workspace);
        Project = new testing_support::TFakeProject(QStringLiteral("/projects/board/top.PrjFpg"));
        Workspace->Projects.push_back(InterfacePtr<IProject>(Project));
        rt_workspace_testing::SetWorkspaceOverride(WorkspaceHolder);
        rt_device_testing::SetSmeltryOverride(InterfacePtr<ISmeltry>(Synthesizer));
        // Stands in for the family parameter table. "Cyclone" gives the vendor name "CYCLONE",
        // only MAX2 has an SVFSpeed, and any other key reads as empty.
        korvo_testing::SetAlteraFamilyParameterOverride([](const QString& Family, const QString& Key) {
            if (Key == "NameUsedByVendor") return Family.toUpper();
            if (Key == "SVFSpeed" && Family == "MAX2") return QStringLiteral("10Mhz");
            return QString();
        });
    }
    ~AlteraFlow() override {
        // The children go while the overrides, the workspace and the driver are all still in
        // place. The flows themselves are released later, when the member Flows is destroyed.
        for (const auto& flow : Flows)
            flow->ClearChildren();
        korvo_testing::SetAlteraFamilyParameterOverride(nullptr);
        rt_device_testing::SetSmeltryOverride(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        vendor_tools_testing::SetKorvoSystemFolder(FPreviousSystem);
    }
    // The version reaches the code under test through the readme text, for example "Quartus II
    // Version 5.1 Build 1". A later call takes over from the "6.0" that the constructor installs.
    void Install(const QString& Version) {
        Tools.AddAltera(cQuartusPrograms, ("Quartus II Version " + Version + " Build 1\n").toUtf8());
    }
    // Builds a flow on top.edf in the folder Design names at this moment, so a test that wants
    // another folder must change Design first. The flow is also kept in Flows, for the destructor
    // to clear its children.
    InterfacePtr<IProcessFlow> Flow(const QString& ClassName) {
        InterfacePtr<IProcessFlow> flow = CreateVendorStage(ClassName, {}, &Driver);
        flow->SetBasePath(Design + QStringLiteral("/top.edf"));
        flow->ProjectChanged(Project->DM_ProjectFullPath());
        Flows.push_back(flow);
        return flow;
    }
    QString File(const QString& Name) const { return Design + u'/' + Name; }
    QString Text(const QString& Name) const { return QString::fromUtf8(ReadFile(File(Name))); }
    // Joins the messages and the tool output, so that a failed Run shows in the test log what the
    // flow reported.
    std::string Output() const {
        return (Workspace->Messages().Messages.join(u'\n') + u'\n' + Workspace->OutputLines.join(u'\n'))
            .toStdString();
    }

    QString FPreviousSystem, Design;
    testing_support::TFakeVendorInstall Tools;
    TAlteraTestDriver Driver;
    testing_support::TFakeWorkspace* Workspace;
    InterfacePtr<IWorkspace> WorkspaceHolder;
    testing_support::TFakeProject* Project;
    InterfacePtr<testing_support::TFakeSynthesizer> Synthesizer{new testing_support::TFakeSynthesizer};
    // Runner must stay declared before RunnerHolder, because members are initialised in the order
    // of their declaration and the holder takes this pointer.
    testing_support::TRecordingFlowRunner* Runner = new testing_support::TRecordingFlowRunner;
    InterfacePtr<IProcessFlowRunner> RunnerHolder{Runner};
    // Declared last and therefore destroyed first: the flows go before the Driver whose address
    // they were given.
    std::vector<InterfacePtr<IProcessFlow>> Flows;
};

TEST_F(AlteraFlow, FpgaAndCpldFlowsForEachQuartusVersion) {
    // Eqn says whether the .eqn reports are expected: 3.0 and 5.1 write them, 6.0 does not. The
    // project file's extension changes earlier, between 3.0 and 5.1.
    const struct {
        const char* Version;
        const char* Project;
        bool Eqn;
    } versions[] = {{"3.0", "top.quartus", true}, {"5.1", "top.qpf", true}, {"6.0", "top.qpf", false}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.Version);
        Install(v.Version);
        // A fresh folder for each version keeps the files of the last round from satisfying the
        // existence checks of this one.
        Design = testing_support::MakeTempDir(QStringLiteral("quartus ") + QLatin1String(v.Version));
        WriteFile(Design + QStringLiteral("/top.edf"), "(edif top)\n");
        // The runner is shared by all rounds and collects without end, so the exact comparisons
        // below need it emptied first.
        Runner->Stages.clear();
        Runner->Summary.clear();
        const InterfacePtr<IProcessFlow> fpga = Flow(QStringLiteral("TProcessFlow_AlteraFPGA"));
        EXPECT_EQ(fpga->OutputDescription(), "Raw Bit File");
        ASSERT_EQ(fpga->Run(RunnerHolder), eFlowRun_Success) << Output();
        EXPECT_EQ(JoinedLines(Runner->Stages),
                  "Build\nTranslate Design\nMap Design\nPlace and Route\nTiming Analysis\nMake BIT File");
        EXPECT_TRUE(QFile::exists(File(v.Project)));
        EXPECT_TRUE(QFile::exists(File(QString::fromLatin1(v.Project) + "_orig")));
        EXPECT_EQ(QFile::exists(File("top.map.eqn")), v.Eqn);
        EXPECT_EQ(QFile::exists(File("top.fit.eqn")), v.Eqn);
        EXPECT_TRUE(QFile::exists(File("top.rbf")));
        const QString settings = Text("top.qsf");
        EXPECT_TRUE(settings.contains("-name FAMILY \"CYCLONE\"\n"));
        // The driver's device is EP1C6Q240C8N; the settings must name it without the final N.
        EXPECT_TRUE(settings.contains("-name DEVICE EP1C6Q240C8\n"));
        EXPECT_TRUE(settings.contains("-name STRATIX_JTAG_USER_CODE 1A2B\n"));
        EXPECT_TRUE(settings.contains("-name cyclone_optimization_technique SPEED\n"));
        // The SDC file is named only for tools newer than 5.1.
        EXPECT_EQ(settings.contains("-name SDC_FILE top_sta.sdc"), QLatin1String(v.Version) == "6.0");
        QStringList summary;
        // Drops the first field, the group title, and keeps the rest: "Design Statistics - Timing
        // Summary|clk|212.5 MHz|top.sta.rpt" would become "clk|212.5 MHz|top.sta.rpt".
        for (const QString& line : Runner->Summary)
            summary << line.section(u'|', 1);
        EXPECT_EQ(JoinedLines(summary), "Total logic elements|  1,234 /   4,608 (27%)|top.fit.rpt\n"
                                        "Total registers|512|top.fit.rpt\n"
                                        "I/O pins|     97 /     333 (29%)|top.fit.rpt\n"
                                        "Total memory bits|  4,096 / 119,808 ( 3%)|top.fit.rpt\n"
                                        "Global clocks|      2 /       8 (25%)|top.fit.rpt\n"
                                        "Minimum input required time before clock| 4.567 ns|top.tan.rpt\n"
                                        "Maximum output delay after clock|12.500 ns|top.tan.rpt\n"
                                        "Minimum clock hold time|-1.234 ns|top.tan.rpt\n"
                                        "clk (Constraint = 20.000 ns)|123.45 MHz|top.tan.rpt");

        // The CPLD flow runs in the same folder as the FPGA flow before it. The family has to
        // change before the flow is created and run, since it selects the SVF speed.
        Driver.Family = "MAX2";
        Runner->Stages.clear();
        const InterfacePtr<IProcessFlow> cpld = Flow(QStringLiteral("TProcessFlow_AlteraCPLD"));
        ASSERT_EQ(cpld->Run(RunnerHolder), eFlowRun_Success) << Output();
        EXPECT_EQ(Runner->Stages.last(), "Create SVF");
        EXPECT_TRUE(Text("top.qsf").contains("-name PLD_FLOW 1\n"));
        // The arguments are matched as one unbroken run, so their order counts too. The 10Mhz
        // comes from the fixture's SVFSpeed for MAX2 and returns below as the file's FREQUENCY of
        // 10E6 HZ.
        EXPECT_TRUE(Text("Quartus_Cpf.log")
                        .contains("arg:-c\narg:-n\narg:P\narg:-q10Mhz\narg:-g5.0\narg:" + File("top.pof") +
                                  "\narg:" + File("top.SVF") + "\n"));
        const QString svf = Text("top.SVF");
        EXPECT_TRUE(svf.contains("FREQUENCY 10E6 HZ;"));
        EXPECT_TRUE(svf.contains("// CHECKING SILICON ID"));
        EXPECT_TRUE(
            Workspace->Messages().Messages.last().contains("Text=Quartus_Csf - Completed Successfully"));
        // The next round starts with the FPGA flow again and expects CYCLONE in its settings.
        Driver.Family = "Cyclone";
    }
}

// A project whose name begins with "-" builds through every stage: the Tcl file and each
// program's command line name it so that nothing takes it for an option.
TEST_F(AlteraFlow, AProjectNamedLikeAnOptionBuildsWhole) {
    WriteFile(File("-x.edf"), "(edif top)\n");
    // Only the raw pointer moves to the new project. The first one stays alive through its own
    // entry in the workspace's Projects.
    Project = new testing_support::TFakeProject(QStringLiteral("/projects/board/-x.PrjFpg"));
    Workspace->Projects.push_back(InterfacePtr<IProject>(Project));
    // Flow cannot be used here because it always sets top.edf as the base path, so its steps are
    // repeated with the other name, including the entry in Flows.
    const InterfacePtr<IProcessFlow> fpga =
        CreateVendorStage(QStringLiteral("TProcessFlow_AlteraFPGA"), {}, &Driver);
    fpga->SetBasePath(File("-x.edf"));
    fpga->ProjectChanged(Project->DM_ProjectFullPath());
    Flows.push_back(fpga);
    ASSERT_EQ(fpga->Run(RunnerHolder), eFlowRun_Success) << Output();
    for (const char* name : {"-x.qpf", "-x.qsf", "-x.rbf"})
        EXPECT_TRUE(QFile::exists(File(QLatin1String(name)))) << name;
}

TEST_F(AlteraFlow, TimeQuestForArriaGX) {
    Driver.Family = "ArriaGX";
    const InterfacePtr<IProcessFlow> fpga = Flow(QStringLiteral("TProcessFlow_AlteraFPGA"));
    ASSERT_EQ(fpga->Run(RunnerHolder), eFlowRun_Success) << Output();
    // With 6.0 installed this family is timed by Quartus_Sta, whereas the Cyclone runs take their
    // timing from top.tan.rpt. The missing Quartus_Tan log shows that the two are alternatives and
    // do not both run.
    EXPECT_TRUE(Text("Quartus_Sta.log").contains("arg:top\narg:--sdc=top_sta.sdc\n"));
    EXPECT_FALSE(QFile::exists(File("Quartus_Tan.log")));
    EXPECT_TRUE(Runner->Summary.contains("Design Statistics - Timing Summary|clk|212.5 MHz|top.sta.rpt"));
}

TEST_F(AlteraFlow, FailuresStopTheFlow) {
    // The variable needs its name: the scope object must live until the end of the test, or the
    // setting would be gone before Run.
    const EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL", QStringLiteral("Quartus_Fit:error"));
    const InterfacePtr<IProcessFlow> fpga = Flow(QStringLiteral("TProcessFlow_AlteraFPGA"));
    EXPECT_EQ(fpga->Run(RunnerHolder), eFlowRun_Failure);
    // Place and Route is the last stage recorded, so the flow ended there. A Cyclone flow would
    // otherwise go on to timing analysis and leave a Quartus_Tan log.
    EXPECT_EQ(Runner->Stages.last(), "Place and Route");
    EXPECT_FALSE(QFile::exists(File("Quartus_Tan.log")));
}

TEST_F(AlteraFlow, MacrosAndVersions) {
    // The template has to match from the start: "16.0" contains "6." but does not begin with it.
    // An empty template matches nothing, although every string begins with it.
    const struct {
        const char* Current;
        const char* Template;
        bool Has;
    } versions[] = {{"6.0", "6.", true}, {"6.0", "6", true}, {"16.0", "6.", false}, {"6.0", "", false}};
    for (const auto& v : versions)
        EXPECT_EQ(HasAlteraVersion(v.Current, v.Template), v.Has) << v.Current << " " << v.Template;

    TFPGAOptions options;
    const struct {
        const char* UserId;
        const char* Expected;
    } ids[] = {{"$1A2B", "1A2B"}, {"0x1A2B", "1A2B"}, {"0X1A2B", "0X1A2B"}, {"$0x12", "12"}};
    for (const auto& id : ids) {
        Project->UserID = id.UserId;
        // The line also shows that macro names are found whatever their case and that the blanks
        // around the line are trimmed. Both macros give the same text here, hence the repeated %1.
        EXPECT_EQ(
            Altera_ReplaceLine(" .replaceuserid/.ReplaceShortUserID ", options, Project, &Driver, false),
            QStringLiteral("%1/%1").arg(id.Expected))
            << id.UserId;
    }
    // Only a capital N at the end is removed; a small n is left as part of the name.
    for (const char* name : {"EP1C6Q240C8N", "EP1C6Q240C8n"}) {
        Driver.DeviceName = name;
        EXPECT_EQ(Altera_ReplaceLine(".ReplaceDeviceName", options, Project, &Driver, true),
                  QLatin1String(name).endsWith('N') ? "EP1C6Q240C8" : name);
    }
    EXPECT_EQ(Altera_ReplaceLine(".ReplaceEnablePLDFlow .ReplaceProjectName .ReplaceConfigDeviceFlag",
                                 options, Project, &Driver, true),
              "1 top cyclone_configuration_device");
    // Without a project and a driver the macros become empty text, while the characters between
    // them remain.
    EXPECT_EQ(Altera_ReplaceLine(".ReplaceProjectName|.ReplaceUserID", options, nullptr, nullptr, false),
              "|");
    // The marker stands in front of a line and is empty only for 6.0. The 9.9 gets "#" like 5.1,
    // though its number is higher; it is not among the versions the fixture writes to
    // AlteraVersions.Txt.
    const struct {
        QByteArray Readme;
        const char* Marker;
    } markers[] = {{"Quartus II Version 5.1 Build 1\n", "#"},
                   {"Quartus II Version 6.0 Build 1\n", ""},
                   {"Quartus II Version 9.9 Build 1\n", "#"}};
    for (const auto& m : markers) {
        Tools.AddAltera({"quartus_cmd"}, m.Readme);
        EXPECT_EQ(Altera_ReplaceLine(".ReplaceAddTimeQuestFile", options, Project, &Driver, false), m.Marker)
            << m.Readme.toStdString();
    }
}

TEST_F(AlteraFlow, ExtensionsFollowTheQuartusVersion) {
    // Nothing is run here: the stages state their files from the version alone. Map's output must
    // equal Fit's input, so both are compared with the same Map entry and have to change together.
    const struct {
        const char* Version;
        const char* Translate;
        const char* Map;
        const char* Fit;
    } versions[] = {{"3.0", "top.quartus_orig", "top.map.eqn", "top.fit.eqn"},
                    {"6.0", "top.qpf_orig", "top.map.rpt", "top.fit.rpt"}};
    for (const auto& v : versions) {
        Install(v.Version);
        const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_AlteraFPGA"));
        EXPECT_EQ(flow->GetChildStage(0)->OutputDescription(), v.Translate) << v.Version;
        EXPECT_EQ(flow->GetChildStage(0)->InputDescription(), "") << v.Version;
        EXPECT_EQ(flow->GetChildStage(1)->OutputDescription(), v.Map) << v.Version;
        EXPECT_EQ(flow->GetChildStage(2)->InputDescription(), v.Map) << v.Version;
        EXPECT_EQ(flow->GetChildStage(2)->OutputDescription(), v.Fit) << v.Version;
    }
}

TEST_F(AlteraFlow, QuartusSynthesisOnlyChecksAndTouchesItsResults) {
    // Set before the flow is created, so that the flow sees Quartus itself as the synthesizer.
    Synthesizer->CurrentSynthesizer = "altera quartus ii";
    const InterfacePtr<IProcessFlow> flow = Flow(QStringLiteral("TProcessFlow_AlteraFPGA"));
    const InterfacePtr<IProcessFlow> translate = flow->GetChildStage(0), map = flow->GetChildStage(1);
    // The stages are run singly and without a runner. Translate has only to find the project file,
    // and top.qpf does not exist yet, so it fails and names the full path.
    EXPECT_EQ(translate->Run(nullptr), eFlowRun_Failure);
    EXPECT_TRUE(Workspace->Messages().Messages.last().contains("Text=Project File: " + File("top.qpf") +
                                                               " missing."));
    WriteFile(File("top.qpf"), "project\n");
    // For 6.0 this is the name the Translate stage gives as its output.
    WriteFile(File("top.qpf_orig"), "project\n");
    const QByteArray mapResult = "map report of the synthesis\n";
    WriteFile(File("top.map.rpt"), mapResult);
    QFile(File("top.map.rpt"))
        .setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    EXPECT_EQ(map->Run(nullptr), eFlowRun_Success) << Output();
    // The report must keep the bytes written above: the stage accepts the result of the synthesis
    // and does not map again.
    EXPECT_EQ(ReadFile(File("top.map.rpt")), mapResult);
    EXPECT_GT(QFileInfo(File("top.map.rpt")).lastModified(), QDateTime::currentDateTime().addSecs(-60));
    EXPECT_TRUE(Workspace->Messages().Messages.last().contains("Text=Skipping Map Design phase."));
    // No log from either program means that neither was started.
    EXPECT_FALSE(QFile::exists(File("Quartus_sh.log")));
    EXPECT_FALSE(QFile::exists(File("Quartus_Map.log")));
}

} // namespace
