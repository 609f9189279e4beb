/*
 * Checks the tree of compile, synthesize and build stages that THardDeviceFlows makes from a
 * device and a project link, and when it keeps or replaces those stages. Both inputs are fakes:
 * the device supplies the build and download flows, the link supplies the project and its cores.
 * After changing what a fake holds, a test calls SetProjectLink or SetKorvoDevice again and then
 * reads the tree by stage name. One test runs the tree and asks for a rebuild from inside the
 * build stage.
 */
#include <functional>

#include <gtest/gtest.h>

#include "gatecraft/flows/HardDeviceFlows.h"
#include "gatecraft/model/Manage_KorvoCores.h"
#include "gatecraft/flows/Manage_SynthFlows.h"
#include "gatecraft/tests/DesignFakes.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// A driver's stage (build or download) that can do something while it runs.
class TDriverStage : public TProcessFlowStage {
public:
    explicit TDriverStage(const QString& Name)
        : TProcessFlowStage(Name, Name, Name) {}
    QString InputDescription() override { return QString(); }
    QString OutputDescription() override { return QString(); }
    // Claims no output even after a run, so nothing here presents the stage as already built.
    LongBool OutputExists() override { return 0; }
    TDateTime OutputDate() override { return TDateTime(); }
    // Called from within ExecuteStage, that is, while the flow is still running. It may stay
    // empty.
    std::function<void()> OnRun;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) override {
        if (OnRun) OnRun();
        return eFlowRun_Success;
    }
};

class THardDevice : public gatecraft_testing::TFakeFpgaDevice {
public:
    THardDevice() {
        // BuildStage is already made here, because member initializers run before the constructor
        // body. Build and BuildStage then point to the same stage.
        Build = InterfacePtr<IProcessFlow>(BuildStage.Get());
        Download = InterfacePtr<IProcessFlow>(new TDriverStage("Program"));
    }
    // Typed handle to the build stage, through which a test can set OnRun. It keeps the stage
    // alive even when Build is set to null.
    InterfacePtr<TDriverStage> BuildStage{new TDriverStage("Build")};
};

// A processor as the project link gives it: its embedded project and program memories.
class TProcessorCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    TProcessorCore(QString Designator, InterfacePtr<IProject> Embedded,
                   std::vector<InterfacePtr<IKorvoCore>> Memories, QString Asp = QString())
        : FDesignator(std::move(Designator))
        , FEmbedded(std::move(Embedded))
        , FMemories(std::move(Memories))
        , FAsp(std::move(Asp)) {}
    InterfacePtr<IProject> GetEmbeddedProject() override { return FEmbedded; }
    QString GetEmbeddedProjectPath() override {
        return FEmbedded ? FEmbedded->DM_ProjectFullPath() : QString();
    }
    TKorvoCoreKind GetCoreKind() override { return eKorvoCoreKind_Processor_Hard; }
    QString GetBaseComponentDesignator() override { return FDesignator; }
    QString GetComponentDesignator() override { return FDesignator; }
    QString GetAspComponentDesignator() override { return FAsp; }
    int32_t GetChildProgramMemoryCoreCount() override { return int32_t(FMemories.size()); }
    InterfacePtr<IKorvoCore> GetChildProgramMemoryCore(int32_t Index) override {
        // A wrong index throws from at() and does not read past the end; the link's core getters
        // do the same.
        return FMemories.at(size_t(Index));
    }

private:
    QString FDesignator;
    InterfacePtr<IProject> FEmbedded;
    std::vector<InterfacePtr<IKorvoCore>> FMemories;
    QString FAsp;
};

// The fields are public so that a test can swap projects and cores on the same link object.
class TProjectLink : public TInterfacedObject<IProjectLinkStub> {
public:
    InterfacePtr<IFPGAProject> GetFPGAProject() override { return Fpga; }
    InterfacePtr<IEmbeddedProject> GetEmbeddedProject() override { return Embedded; }
    QString GetProjectFullPath() override {
        // The FPGA project comes first, then the embedded one; with neither, the path is empty.
        return Fpga ? Fpga->DM_ProjectFullPath() : Embedded ? Embedded->DM_ProjectFullPath() : QString();
    }
    int32_t GetKorvoCoreCount_All() override { return int32_t(All.size()); }
    InterfacePtr<IKorvoCore> GetKorvoCore_All(int32_t Index) override { return All.at(size_t(Index)); }
    int32_t GetKorvoCoreCount_Instrument() override { return int32_t(Instruments.size()); }
    InterfacePtr<IKorvoCore> GetKorvoCore_Instrument(int32_t Index) override {
        return Instruments.at(size_t(Index));
    }
    InterfacePtr<IFPGAProject> Fpga;
    InterfacePtr<IEmbeddedProject> Embedded;
    std::vector<InterfacePtr<IKorvoCore>> All, Instruments;
};

// Gives the sorted names of the child stages, or of the dependencies when the flag is set. Sorting
// makes the checks independent of stage order, and duplicates are kept, so a doubled dependency
// shows in the size.
QStringList Names(const InterfacePtr<IProcessFlow>& Flow, bool Dependencies = false) {
    QStringList names;
    const int32_t count = Dependencies ? Flow->GetDependenciesCount() : Flow->GetChildStageCount();
    for (int32_t i = 0; i < count; ++i)
        names << (Dependencies ? Flow->GetDependency(i) : Flow->GetChildStage(i))->StageName();
    std::sort(names.begin(), names.end());
    return names;
}

class HardDeviceFlows : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        Fpga = &Workspace->Add(new TFakeFPGADesignProject(FileAt("Top.PrjFpg", 0)));
        Embedded = &Workspace->Add(new TFakeEmbeddedDesignProject(FileAt("App.PrjEmb", 0)));
        // This folder is where the compile base path and the programming file are expected later,
        // as in "out/Top.PrjFpg" and "out/Top.bit".
        Synthesizer->OutputPath = Path("out");
    }
    InterfacePtr<IProject> EmbeddedProject() {
        return InterfacePtr<IProject>(static_cast<IEmbeddedProject*>(Embedded));
    }
    // Builds a core from "|"-separated parameters. Only the use tells a program memory from a data
    // memory; the memory type is the same for both.
    InterfacePtr<IKorvoCore> Memory(const QString& Designator, const char* Use = "Memory_Program") {
        return CreateKorvoCore("Memory_Type=ROM_SinglePortBlock|KORVO_CORE=" + QString::fromLatin1(Use) +
                               "|ComponentDesignator=" + Designator +
                               "|BaseComponentDesignator=" + Designator);
    }
    // Two processors on one embedded project, each with its program memory, one with an
    // ASP; a data memory and a clock manager of their own.
    void LinkDesign() {
        // MEM_A is shared: U1 has it alone, while U2 has MEM_B and MEM_A. That makes three pairs
        // of processor and memory.
        MemA = Memory("MEM_A");
        MemB = Memory("MEM_B");
        const InterfacePtr<IKorvoCore> u1(new TProcessorCore("U1", EmbeddedProject(), {MemA}, "U1"));
        const InterfacePtr<IKorvoCore> u2(new TProcessorCore("U2", EmbeddedProject(), {MemB, MemA}));
        Link->Fpga = InterfacePtr<IFPGAProject>(Fpga);
        Link->All = {u1,
                     u2,
                     MemA,
                     MemB,
                     Memory("DATA", "Memory_Data"),
                     CreateKorvoCore("KORVO_CORE=ClockManager|BaseComponentDesignator=CLK")};
        // U1 stands in both lists, yet the tree test expects a single synthesize stage and a
        // single ASP stage for it.
        Link->Instruments = {u1};
        Flows.SetKorvoDevice(InterfacePtr<IKorvoDevice>(&Device));
        Flows.SetProjectLink(InterfacePtr<IProjectLink>(Link.Get()), "Board1");
    }

    TFakeFPGADesignProject* Fpga = nullptr;
    TFakeEmbeddedDesignProject* Embedded = nullptr;
    InterfacePtr<TProjectLink> Link{new TProjectLink};
    THardDevice Device;
    InterfacePtr<IKorvoCore> MemA, MemB;
    // Keep this member last. Members are destroyed in reverse order, so the flows let go of the
    // device and the link while both still exist.
    THardDeviceFlows Flows;
};

TEST_F(HardDeviceFlows, TreeOfAnFPGAProjectAndItsCores) {
    LinkDesign();
    EXPECT_EQ(Flows.ProcessFlow().Get(), Flows.ProcessAll().Get());
    EXPECT_EQ(Names(Flows.ProcessAll()), (QStringList{"Build", "Compile", "Synthesize"}));
    // Both processors use the same embedded project, but it is compiled once. Only U1 names an
    // ASP, so there is one stage for that.
    EXPECT_EQ(Names(Flows.Compile()),
              (QStringList{"Compile App", "Compile Configurable_U1ASP", "Compile Top"}));
    // Three stages come from the processor and memory pairs (one for U1, two for U2), one each
    // from CLK and DATA, and the plain "Synthesize" is the FPGA project's own. The memories get no
    // stage under their own designators.
    EXPECT_EQ(Names(Flows.Synthesize()),
              (QStringList{"Synthesize", "Synthesize CLK", "Synthesize DATA", "Synthesize U1 (App.PrjEmb)",
                           "Synthesize U2 (App.PrjEmb)", "Synthesize U2 (App.PrjEmb)"}))
        << "each program memory once, by its processor";
    // The five are the six stages above without the FPGA stage itself: the design's cores are
    // synthesized before the project that contains them.
    EXPECT_EQ(Names(Flows.FPGASynthesisStage(), true).size(), 5);
    EXPECT_EQ(Names(Device.Build, true), QStringList{"Synthesize"});
    EXPECT_EQ(Flows.Synthesize()->GetDependenciesCount(), 1);
    // The dependencies give the order Top, then App, then the ASP. The names were checked above,
    // so both branches are sure to be reached.
    for (int32_t i = 0; i < Flows.Compile()->GetChildStageCount(); ++i) {
        const InterfacePtr<IProcessFlow> stage = Flows.Compile()->GetChildStage(i);
        if (stage->StageName() == "Compile App") {
            EXPECT_EQ(Names(stage, true), QStringList{"Compile Top"});
        } else if (stage->StageName().contains("ASP")) {
            EXPECT_EQ(Names(stage, true), QStringList{"Compile App"});
        }
    }
    EXPECT_EQ(Flows.FPGACompileStage()->GetBasePath(), Path("out/Top.PrjFpg"));
    EXPECT_EQ(Flows.DownloadFlow().Get(), Device.Download.Get());

    // Asked before and after the file is made, with no relink between, so the answer must come
    // from the disk at each call.
    EXPECT_FALSE(Flows.ProgrammingFileExists());
    FileAt("out/Top.bit", 0);
    EXPECT_TRUE(Flows.ProgrammingFileExists());
    EXPECT_TRUE(Flows.UpdateFlowStates()) << "dirty after set-up";
}

TEST_F(HardDeviceFlows, FPGAStagesSurviveARelinkToTheSameConfiguration) {
    LinkDesign();
    // Holding the pointer keeps the old stage alive, so a new stage cannot reuse its address and
    // pass for the same one.
    const InterfacePtr<IProcessFlow> compile = Flows.FPGACompileStage();
    // Differs from "Board1" only in letter case, which counts as the same configuration.
    Flows.SetProjectLink(InterfacePtr<IProjectLink>(Link.Get()), "BOARD1");
    EXPECT_EQ(Flows.FPGACompileStage().Get(), compile.Get());
    EXPECT_EQ(Names(Flows.FPGASynthesisStage(), true).size(), 5) << "dependencies made again, not doubled";
    Flows.SetProjectLink(InterfacePtr<IProjectLink>(Link.Get()), "Board2");
    EXPECT_NE(Flows.FPGACompileStage().Get(), compile.Get());
}

TEST_F(HardDeviceFlows, EmbeddedProjectThenFPGAProject) {
    Flows.SetKorvoDevice(InterfacePtr<IKorvoDevice>(&Device));
    Link->Embedded = InterfacePtr<IEmbeddedProject>(Embedded);
    Flows.SetProjectLink(InterfacePtr<IProjectLink>(Link.Get()), "Board1");
    // The device is set and has a build flow, but an embedded project alone gets neither a
    // synthesize nor a build stage.
    EXPECT_EQ(Names(Flows.ProcessAll()), QStringList{"Compile"});
    EXPECT_EQ(Names(Flows.Compile()), QStringList{"Compile App"});
    const InterfacePtr<IProcessFlow> download = Flows.DownloadFlow();
    // The download is a stage for the embedded project here, not the device's own "Program" flow.
    EXPECT_EQ(download->StageName(), "Download App");
    EXPECT_EQ(Flows.DownloadFlow().Get(), download.Get()) << "made once";

    Link->Embedded = nullptr;
    Link->Fpga = InterfacePtr<IFPGAProject>(Fpga);
    Flows.SetProjectLink(InterfacePtr<IProjectLink>(Link.Get()), "Board1");
    EXPECT_EQ(Names(Flows.ProcessAll()), (QStringList{"Build", "Compile", "Synthesize"}));
    // The link has no cores in this test, so only the FPGA project's own stage is left.
    EXPECT_EQ(Names(Flows.Synthesize()), QStringList{"Synthesize"});
}

TEST_F(HardDeviceFlows, WithoutDeviceOrProject) {
    EXPECT_FALSE(Flows.ProcessFlow());
    EXPECT_FALSE(Flows.DownloadFlow());
    EXPECT_FALSE(Flows.ProgrammingFileExists());
    Link->Fpga = InterfacePtr<IFPGAProject>(Fpga);
    Flows.SetProjectLink(InterfacePtr<IProjectLink>(Link.Get()), "Board1");
    EXPECT_EQ(Names(Flows.Synthesize()), QStringList{"Synthesize"}) << "no design stages without device";
    // A device without a build flow leaves ProcessFlow null, even though a device and a project
    // are both set.
    Device.Build = nullptr;
    Flows.SetKorvoDevice(InterfacePtr<IKorvoDevice>(&Device));
    EXPECT_FALSE(Flows.ProcessFlow()) << "nothing to build";
    Flows.SetProjectLink(nullptr, QString());
    // Without a project the tree itself remains, reduced to its compile group, while the FPGA
    // compile stage is gone.
    EXPECT_EQ(Names(Flows.ProcessAll()), QStringList{"Compile"});
    EXPECT_FALSE(Flows.FPGACompileStage());
}

TEST_F(HardDeviceFlows, NoRebuildWhileTheTreeRunsBeyondCompile) {
    LinkDesign();
    // Looks the stage up anew at each call, so it returns whichever stage the tree holds at that
    // moment, or null if there is none.
    const auto embeddedCompile = [&] {
        for (int32_t i = 0; i < Flows.Compile()->GetChildStageCount(); ++i)
            if (Flows.Compile()->GetChildStage(i)->StageName() == "Compile App")
                return Flows.Compile()->GetChildStage(i);
        return InterfacePtr<IProcessFlow>();
    };
    // Held, so that a new stage cannot take the old one's address.
    const InterfacePtr<IProcessFlow> before = embeddedCompile();
    ASSERT_TRUE(before);
    // Asks for the rebuild in the middle of RunAll, when replacing stages would change the tree
    // that is being run.
    Device.BuildStage->OnRun = [&] { Flows.RebuildFlows(); };
    Synthesizer->OutputFile = Path("out/Top.edn");
    Flows.ProcessAll()->RunAll(nullptr);
    EXPECT_EQ(embeddedCompile().Get(), before.Get()) << "skipped while the build stage runs";
    // Proves that the run got as far as the build stage. Otherwise the check before it would hold
    // simply because no rebuild was ever asked for.
    EXPECT_EQ(Device.BuildStage->LastRunResult(), eFlowRun_Success);
    // The same call after the run does replace the stage, so it was the running tree that held the
    // first one back.
    Flows.RebuildFlows();
    EXPECT_NE(embeddedCompile().Get(), before.Get());
}

} // namespace
