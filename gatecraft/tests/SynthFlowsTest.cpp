#include <gtest/gtest.h>

#include "gatecraft/flows/Manage_SynthFlows.h"
#include "gatecraft/model/Manage_KorvoCores.h"
#include "gatecraft/tests/DesignFakes.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "testing/DeviceTestSupport.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// A device as the build stages see it: its vendor, family and netlist extension.
class TFlowDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    QString GetVendorName() override { return Vendor; }
    QString GetFamilyName() override { return QStringLiteral("Family9"); }
    QString CoreGen_OutputExtension() override { return QStringLiteral(".EDN"); }
    QString Vendor = QStringLiteral("Ximble");
};

TProcessFlowState StateOf(const InterfacePtr<IProcessFlow>& Stage) {
    Stage->UpdateFlowState();
    return Stage->FlowState();
}

class SynthFlows : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        ProjectPath = FileAt("Top.PrjFpg", 0);
        Fpga = &Workspace->Add(new TFakeFPGADesignProject(ProjectPath));
        Fpga->OutputFolder = Path("out/");
        BasePath = Path("out/Top.PrjFpg");
        Sheet = FileAt("Top.SchDoc", 100);
        Fpga->AddDocument(Sheet);
        InConfiguration = FileAt("board.Constraint", 100);
        Elsewhere = FileAt("other.Constraint", 100);
        Fpga->AddDocument(InConfiguration);
        Fpga->AddDocument(Elsewhere);
        Fpga->AddConfiguration("Board1").Files << InConfiguration;
    }
    InterfacePtr<IProject> FpgaProject() { return InterfacePtr<IProject>(static_cast<IFPGAProject*>(Fpga)); }
    template <class T> InterfacePtr<IProcessFlow> Stage(T* Made) {
        InterfacePtr<IProcessFlow> stage(Made);
        stage->SetBasePath(BasePath);
        return stage;
    }

    QString ProjectPath, BasePath, Sheet, InConfiguration, Elsewhere;
    TFakeFPGADesignProject* Fpga = nullptr;
    TFlowDevice Device;
};

TEST_F(SynthFlows, FPGACompileStampDecidesWhetherTheCompileIsUpToDate) {
    const InterfacePtr<IProcessFlow> compile =
        Stage(new TFlowStage_CompileFPGAProject(FpgaProject(), "board1"));
    EXPECT_EQ(compile->StageName(), "Compile Top");
    EXPECT_EQ(compile->StageDescription(), "Compile FPGA Project Top.PrjFpg");
    EXPECT_EQ(StateOf(compile), eFlowState_Missing);

    EXPECT_EQ(compile->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(Fpga->CompileCalls, QList<bool>{true}) << "a full compile";
    const QString stamp = Path("out/Top.FlwCmp");
    QFile file(stamp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith((ProjectPath + " was compiled at ").toUtf8()));
    file.close();

    struct TCase {
        const char* What;
        int Stamp, Sheet, InConfiguration, Elsewhere;
        bool IgnoreSources;
        TProcessFlowState Expected;
    } cases[] = {
        {"stamp newer than every source", 200, 100, 100, 100, false, eFlowState_UpToDate},
        {"stamp as old as the newest source", 200, 200, 100, 100, false, eFlowState_UpToDate},
        {"a schematic edited after the compile", 200, 300, 100, 100, false, eFlowState_OutOfDate},
        {"sources ignored", 200, 300, 100, 100, true, eFlowState_UpToDate},
        {"constraint of the configuration changed", 200, 100, 300, 100, false, eFlowState_OutOfDate},
        {"constraint of the configuration changed, sources ignored", 200, 100, 300, 100, true,
         eFlowState_OutOfDate},
        {"constraint of another configuration changed", 200, 100, 100, 300, false, eFlowState_UpToDate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Touch(stamp, c.Stamp);
        Touch(Sheet, c.Sheet);
        Touch(InConfiguration, c.InConfiguration);
        Touch(Elsewhere, c.Elsewhere);
        Services.IgnoreSources = c.IgnoreSources;
        EXPECT_EQ(StateOf(compile), c.Expected);
    }
}

TEST_F(SynthFlows, CompileResults) {
    const InterfacePtr<IProcessFlow> compile =
        Stage(new TFlowStage_CompileFPGAProject(FpgaProject(), "Board1"));
    Fpga->CompileSucceeds = false;
    Fpga->CompileCancels = true;
    EXPECT_EQ(compile->Run(nullptr), eFlowRun_Cancelled);
    Fpga->CompileCancels = false;
    EXPECT_EQ(compile->Run(nullptr), eFlowRun_Failure);
    EXPECT_FALSE(QFileInfo::exists(Path("out/Top.FlwCmp")));

    const InterfacePtr<IProcessFlow> orphan(new TFlowStage_CompileFPGAProject(nullptr, "Board1"));
    EXPECT_EQ(orphan->Run(nullptr), eFlowRun_Failure);
    EXPECT_EQ(orphan->StageName(), "Compile ");
}

TEST_F(SynthFlows, AStampThatCannotBeWrittenIsAFailureThatSaysSo) {
    // A file where the stamp's folder should be: the folder cannot be made.
    ASSERT_TRUE(WriteDesignFile(Path("blocked")));
    BasePath = Path("blocked/Top.PrjFpg");
    const InterfacePtr<IProcessFlow> compile =
        Stage(new TFlowStage_CompileFPGAProject(FpgaProject(), "Board1"));
    EXPECT_EQ(compile->Run(nullptr), eFlowRun_Failure);
    EXPECT_EQ(Fpga->CompileCalls.size(), 1);
    ASSERT_FALSE(Workspace->OutputLines.isEmpty());
    EXPECT_TRUE(Workspace->OutputLines.last().contains("compile stamp could not be written"))
        << qPrintable(Workspace->OutputLines.last());
    EXPECT_EQ(StateOf(compile), eFlowState_Missing);
}

TEST_F(SynthFlows, ScriptCompileStampsInTheOutputFolder) {
    const QString scriptPath = FileAt("Tools.PrjScr", 0);
    auto& script = Workspace->Add(new TFakeScriptDesignProject(scriptPath));
    script.OutputFolder = Path("scripts-out");
    const QString unit = FileAt("unit.pas", 100);
    script.AddDocument(unit);
    const InterfacePtr<IProcessFlow> compile(new TFlowStage_CompileScript(InterfacePtr<IProject>(&script)));
    EXPECT_EQ(compile->StageDescription(), "Check syntax for Tools.PrjScr");
    EXPECT_EQ(compile->Run(nullptr), eFlowRun_Success);
    const QString stamp = Path("scripts-out/Tools.Data");
    ASSERT_TRUE(QFileInfo::exists(stamp));
    Touch(stamp, 50);
    EXPECT_EQ(StateOf(compile), eFlowState_OutOfDate);
    Touch(stamp, 150);
    EXPECT_EQ(StateOf(compile), eFlowState_UpToDate);
}

TEST_F(SynthFlows, SynthesisOutputAndItsInputs) {
    Synthesizer->OutputFile = Path("out/Top.edn");
    const InterfacePtr<IProcessFlow> synthesis =
        Stage(new TFlowStage_SynthFPGAProject(FpgaProject(), "Board1", InterfacePtr<IKorvoDevice>(&Device)));
    EXPECT_EQ(synthesis->StageCaption(), "&Synthesize Top");
    EXPECT_EQ(synthesis->OutputDescription(), "Top.edn");
    EXPECT_EQ(StateOf(synthesis), eFlowState_Missing);
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(Synthesizer->Calls, QStringList{"Synthesize Top.PrjFpg Board1"});
    Touch(Synthesizer->OutputFile, 200);
    EXPECT_EQ(StateOf(synthesis), eFlowState_UpToDate);
    Touch(Elsewhere, 300);
    EXPECT_EQ(StateOf(synthesis), eFlowState_UpToDate) << "another configuration's constraints";
    Touch(InConfiguration, 300);
    EXPECT_EQ(StateOf(synthesis), eFlowState_OutOfDate);

    synthesis->Stop();
    EXPECT_EQ(Synthesizer->Calls.last(), "Abort");
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Success) << "the stop is the synthesizer's, not the flow's";

    Synthesizer->Succeeds = false;
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Failure);
    Services.Smeltry = nullptr;
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Failure);
    // Said, not only failed: the flow stops for a module the installation lacks.
    ASSERT_FALSE(Workspace->OutputLines.isEmpty());
    EXPECT_TRUE(Workspace->OutputLines.last().contains("no synthesizer is installed"))
        << qPrintable(Workspace->OutputLines.last());
    EXPECT_EQ(StateOf(synthesis), eFlowState_Missing) << "without synthesizer there is no output file";
}

TEST_F(SynthFlows, ActelRunMarkerKeepsTheSynthesizersOwnOutput) {
    Device.Vendor = "actel";
    const QString output = Path("out/Top_synthesis.out");
    const InterfacePtr<IProcessFlow> synthesis =
        Stage(new TFlowStage_SynthFPGAProject(FpgaProject(), "Board1", InterfacePtr<IKorvoDevice>(&Device)));

    // The synthesizer leaves nothing there: the stage writes its marker.
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Success);
    QFile marker(output);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = marker.readAll().split('\n');
    marker.close();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0].trimmed(), QByteArray(57, '*'));
    EXPECT_EQ(lines[1].trimmed(), "*");
    EXPECT_EQ(lines[4].trimmed(), QByteArray(57, '*'));

    // The synthesizer writes the file itself: its content stays.
    Synthesizer->OutputFile = output;
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Success);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "synthesizer output");
    marker.close();

    // An older file the synthesizer did not touch this time keeps its content and gets the run's date.
    Synthesizer->OutputFile.clear();
    Touch(output, -1000);
    const TDateTime old = FileDate(output);
    EXPECT_EQ(synthesis->Run(nullptr), eFlowRun_Success);
    EXPECT_GT(FileDate(output), old);
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "synthesizer output");
}

TEST_F(SynthFlows, MemoryAndClockCoresGoToTheCoreGenerator) {
    const QString embeddedPath = FileAt("sw/App.PrjEmb", 0);
    Workspace->Add(new TFakeEmbeddedDesignProject(embeddedPath));
    Services.Memories[embeddedPath] = {{"ram", "RAM0", 0x1000, Path("sw/out/ram.hex")},
                                       {"ROM", "ROM0", 0x0, Path("sw/out/rom0.hex")},
                                       {"rom", "ROM1", 0x1000, Path("sw/out/rom1.hex")}};
    const InterfacePtr<IKorvoCore> processor = CreateKorvoCore(
        "KORVO_CORE=Processor_Hard|BaseComponentDesignator=U_CPU|SubProjectPath=" + embeddedPath);
    const InterfacePtr<IKorvoCore> memory = CreateKorvoCore(
        "Memory_Type=ROM_SinglePortBlock|BaseComponentDesignator=U_Prog|ComponentDesignator=U_Prog"
        "|ProgramDownloadAddress=1000|Memory_Depth=256|Memory_Width=32");
    const InterfacePtr<IKorvoDevice> device(&Device);

    const InterfacePtr<IProcessFlow> stage =
        Stage(new TFlowStage_SynthesizeMemory(processor, memory, device));
    EXPECT_EQ(stage->StageName(), "Synthesize U_CPU (App.PrjEmb)");
    EXPECT_EQ(stage->StageDescription(), "Synthesize EDIF for U_CPU memory");
    EXPECT_EQ(stage->InputDescription(), Path("sw/out/rom1.hex")) << "the rom at the core's address";
    EXPECT_EQ(stage->OutputDescription(), "memory_u_prog.EDN");
    EXPECT_EQ(stage->Run(nullptr), eFlowRun_Success);
    ASSERT_EQ(Generator->Calls.size(), 1);
    EXPECT_EQ(
        Generator->Calls[0],
        "ComponentName=memory_u_prog|Filename=" + Path("out/memory_u_prog.EDN") +
            "|BusFormat=BusFormatParen|ModuleType=ROM_SinglePortBlock|EnablePin=False|ResetPin=False"
            "|ByteWrites=False|PreloadDonePin=False|ClockEdgeIsRising=True|Depth=256|Width=32|HexFilename=" +
            Path("sw/out/rom1.hex") + "|Vendor=Ximble|DeviceFamily=Family9");
    EXPECT_EQ(StateOf(stage), eFlowState_UpToDate);

    const InterfacePtr<IKorvoCore> clocks =
        CreateKorvoCore("KORVO_CORE=ClockManager|BaseComponentDesignator=CLK1|Clk_Count=1");
    const InterfacePtr<IProcessFlow> clockStage = Stage(new TFlowStage_SynthesizeClocks(clocks, nullptr));
    EXPECT_EQ(clockStage->StageDescription(), "Synthesize EDIF for CLK1 clock manager");
    EXPECT_EQ(StateOf(clockStage), eFlowState_Missing);
    EXPECT_EQ(clockStage->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(Generator->Calls[1], "ComponentName=clock_clk1|Filename=" + Path("out/clock_clk1") +
                                       "|ModuleType=ClockManager|Clock_Count=1|Clock_InputFrequency=50"
                                       "|ClockA_Operation=>>0|ClockB_Operation=>>0|ClockC_Operation=>>0"
                                       "|ClockD_Operation=>>0");

    Generator->Succeeds = false;
    EXPECT_EQ(clockStage->Run(nullptr), eFlowRun_Failure);
    const InterfacePtr<IProcessFlow> noCore =
        Stage(new TFlowStage_SynthesizeMemory("x.hex", device, nullptr));
    EXPECT_EQ(noCore->InputDescription(), "x.hex");
    EXPECT_EQ(noCore->Run(nullptr), eFlowRun_Failure);
}

TEST_F(SynthFlows, EmbeddedCompileOutputs) {
    const QString embeddedPath = FileAt("App.PrjEmb", 0);
    auto& embedded = Workspace->Add(new TFakeEmbeddedDesignProject(embeddedPath));
    embedded.OutputFolder = Path("emb-out");
    const QString source = FileAt("main.c", 500);
    embedded.AddDocument(source);
    Services.Memories[embeddedPath] = {{"rom", "ROM0", 0, Path("emb-out/rom.hex")}};
    const QString abs = FileAt("emb-out/App.abs", 100);

    Services.IgnoreMemoryDates = true;
    const InterfacePtr<IProcessFlow> compile(
        new TFlowStage_CompileEmbedded(InterfacePtr<IProject>(&embedded)));
    EXPECT_EQ(compile->StageDescription(), "Compile hex file for App.PrjEmb");
    EXPECT_EQ(compile->OutputDescription(), "App.abs") << "no program file exists: the linked file counts";
    EXPECT_EQ(StateOf(compile), eFlowState_UpToDate)
        << "made after its output, dates of memory cores ignored";

    Services.IgnoreMemoryDates = false;
    compile->UpdateFlowState();
    EXPECT_EQ(compile->FlowState(), eFlowState_OutOfDate) << "main.c is newer than the output";
    Touch(abs, 600);
    FileAt("emb-out/rom.hex", 600);
    EXPECT_EQ(compile->OutputDescription(), "rom.hex");
    EXPECT_EQ(StateOf(compile), eFlowState_UpToDate);

    EXPECT_EQ(compile->RunAll(nullptr), eFlowRun_Success);
    EXPECT_EQ(compile->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(embedded.CompileCalls, (QList<bool>{true, false})) << "only a run of everything rebuilds";
    compile->Stop();
    EXPECT_EQ(embedded.Aborts, 1);

    void* found = nullptr;
    EXPECT_TRUE(Supports(compile.Get(), IID_ICompileEmbeddedStage, &found));
    if (found) compile->_Release();
}

TEST_F(SynthFlows, AspAndGeneratedHDL) {
    const QString embeddedPath = FileAt("App.PrjEmb", 0);
    auto& embedded = Workspace->Add(new TFakeEmbeddedDesignProject(embeddedPath));
    embedded.OutputFolder = Path("emb-out/");
    embedded.AddDocument(FileAt("main.c", 100));
    const InterfacePtr<IProcessFlow> asp(
        new TFlowStage_CompileAsp(InterfacePtr<IProject>(&embedded), "Board1", "U7"));
    EXPECT_EQ(asp->StageName(), "Compile Configurable_U7ASP");
    EXPECT_EQ(asp->StageCaption(), "Compile Configurable_U7 ASP");
    EXPECT_EQ(asp->OutputDescription(), "App.VHD");
    EXPECT_EQ(asp->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(embedded.AspCalls, QStringList{"Configuration=Board1"});
    FileAt("emb-out/App.VHD", 50);
    EXPECT_EQ(StateOf(asp), eFlowState_OutOfDate);
    Touch(Path("emb-out/App.VHD"), 150);
    EXPECT_EQ(StateOf(asp), eFlowState_UpToDate);

    Fpga->GeneratedHDLFiles = "\"" + Path("gen/a b.vhd") + "\";" + Path("gen/c.vhd");
    const InterfacePtr<IProcessFlow> hdl(new TFlowStage_GenerateHDL(FpgaProject(), "Board1"));
    EXPECT_EQ(hdl->OutputDescription(), "\"a b.vhd\",c.vhd");
    EXPECT_EQ(StateOf(hdl), eFlowState_Missing);
    FileAt("gen/a b.vhd", 150);
    FileAt("gen/c.vhd", 50);
    EXPECT_EQ(StateOf(hdl), eFlowState_UpToDate) << "the latest generated file counts";
    Touch(Sheet, 200);
    EXPECT_EQ(StateOf(hdl), eFlowState_OutOfDate);
    Services.IgnoreSources = true;
    EXPECT_EQ(StateOf(hdl), eFlowState_UpToDate);
    EXPECT_EQ(hdl->Run(nullptr), eFlowRun_Success);
    EXPECT_EQ(Fpga->GenerateHDLCalls, QStringList{"Configuration=Board1"});
}

} // namespace

// The stages over the installation's generator: a core is made, and one that cannot be made
// fails with the generator's reason in the flow's messages, as does a missing generator.
TEST_F(SynthFlows, ACoreThatCannotBeMadeSaysWhy) {
    device_testing::TModuleFolder system(testing_support::SystemDir());
    const InterfacePtr<IKorvoDevice> device(&Device);
    const InterfacePtr<IKorvoCore> clocks =
        CreateKorvoCore("KORVO_CORE=ClockManager|BaseComponentDesignator=CLK1|Clk_Count=1|ClkA_Operation=*2");
    const InterfacePtr<IProcessFlow> clockStage = Stage(new TFlowStage_SynthesizeClocks(clocks, device));

    Services.Forgeling = nullptr;
    EXPECT_EQ(clockStage->Run(nullptr), eFlowRun_Failure);
    ASSERT_FALSE(Workspace->OutputLines.isEmpty());
    EXPECT_TRUE(Workspace->OutputLines.last().contains(
        "Synthesize CLK1: the core generator Forgeling.so is not installed in"))
        << qPrintable(Workspace->OutputLines.last());

    Services.Forgeling = GetForgeling();
    ASSERT_TRUE(Services.Forgeling) << "Forgeling.so of the installation";
    EXPECT_EQ(clockStage->Run(nullptr), eFlowRun_Failure) << "no clock primitive of the vendor Ximble";
    EXPECT_TRUE(Workspace->OutputLines.last().contains("Synthesize CLK1: No clock primitive of the device's "
                                                       "vendor \"Ximble\""))
        << qPrintable(Workspace->OutputLines.join(u'\n'));
    EXPECT_EQ(StateOf(clockStage), eFlowState_Missing);

    Device.Vendor = QStringLiteral("Xilinx");
    EXPECT_EQ(clockStage->Run(nullptr), eFlowRun_Success) << qPrintable(Workspace->OutputLines.join(u'\n'));
    EXPECT_TRUE(ReadFile(Path("out/clock_clk1.EDN")).startsWith("(edif clock_clk1"));
    EXPECT_EQ(StateOf(clockStage), eFlowState_UpToDate);
}
