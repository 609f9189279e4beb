#include <typeinfo>

#include <gtest/gtest.h>

#include "gatecraft/model/Manage_KorvoCoreKinds.h"
#include "gatecraft/tests/DesignFakes.h"
#include "rtl/util/Rt_Param.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

TKorvoCore& Object(const InterfacePtr<IKorvoCore>& Core) {
    return *dynamic_cast<TKorvoCore*>(Core.Get());
}

QString Value(const QString& Parameters, const QString& Name) {
    QString value;
    GetState_ParameterFromString(Parameters, Name, value);
    return value;
}

class KorvoCores : public DesignTest {};

// A processor's program memory: records what is written and how the processor is driven.
class TProgramMemory : public TNonRefCountedObject<IMemorySpaceStub> {
public:
    void WriteMemory(void* Buffer, int64_t Address, int32_t ByteCount) override {
        const auto* words = static_cast<const uint32_t*>(Buffer);
        Writes.push_back({Address, std::vector<uint32_t>(words, words + ByteCount / 4)});
    }
    std::vector<std::pair<int64_t, std::vector<uint32_t>>> Writes;
};

class TProcessorDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    InterfacePtr<IMemorySpace> GetMemorySpace_Program() override {
        return HasMemory ? InterfacePtr<IMemorySpace>(&Memory) : nullptr;
    }
    LongBool ProcessorIsPaused() override { return Paused ? -1 : 0; }
    LongBool ProcessorIsReset() override { return 0; }
    void ResetProcessor() override { Calls << "Reset"; }
    void ContinueProcessor() override { Calls << "Continue"; }
    TProgramMemory Memory;
    bool HasMemory = true;
    bool Paused = false;
    QStringList Calls;
};

TEST_F(KorvoCores, ExportReadsBackAsTheSameCore) {
    const InterfacePtr<IKorvoCore> core = CreateKorvoCore(
        "KORVO_CORE=Processor_OCDS|KORVO_JTAG_INDEX=2|ComponentDesignator=U1|BaseComponentDesignator=U1"
        "|ComponentUniqueID=ABC|AspComponentDesignator=U1A|LibraryReference=MRW3000|Description=first"
        "|Description=second|ProgramDownloadAddress=80000000|ChildCore=MEM_B|childcoreX=mem_a"
        "|ChildCore7=MEM_B|ChildCore8=");
    ASSERT_TRUE(core);
    EXPECT_EQ(core->GetCoreKind(), eKorvoCoreKind_Processor_OCDS);
    EXPECT_EQ(core->GetDescription(), "second");
    EXPECT_EQ(core->GetJTagIndex_FromCore(), 2);
    EXPECT_EQ(Object(core).GetProgramDownloadAddress(), -2147483648LL) << "the address is sign-extended";
    EXPECT_EQ(core->GetParameterValue("programdownloadaddress"), "-2147483648");
    ASSERT_EQ(core->GetChildCoreCount(), 2) << "an empty value adds nothing; duplicates collapse";
    EXPECT_EQ(core->GetChildCoreDesignator(0), "mem_a");
    EXPECT_EQ(core->GetChildCoreDesignator(1), "MEM_B");
    EXPECT_NE(core->Raw_GetChildCoreDesignator(2, nullptr), S_OK);

    const QString exported = core->Export_ToParameterString();
    EXPECT_EQ(exported, "KORVO_JTAG_INDEX=2|ProjectPath= |ComponentDesignator=U1|ComponentUniqueID=ABC"
                        "|AspComponentDesignator=U1A|BaseComponentDesignator=U1|LibraryReference=MRW3000"
                        "|Description=second|DocumentName= |ProgramDownloadAddress=FFFFFFFF80000000"
                        "|ChildCore0=mem_a|ChildCore1=MEM_B");

    // The kind travels with "KORVO_CORE", which the base does not export.
    const InterfacePtr<IKorvoCore> again = CreateKorvoCore("KORVO_CORE=Processor_OCDS|" + exported);
    EXPECT_TRUE(core->MatchesOtherCore(again));
    EXPECT_EQ(again->Export_ToParameterString(), exported);
    EXPECT_EQ(Object(again).GetProgramDownloadAddress(), -2147483648LL);

    char buffer[512] = {};
    ASSERT_EQ(core->Raw_Export_ToParameters(buffer), S_OK);
    EXPECT_EQ(QString::fromUtf8(buffer), exported);
}

TEST_F(KorvoCores, NumbersReadFromTheParameterString) {
    struct TCase {
        const char* Parameters;
        int64_t Address;
        int32_t JTagIndex;
        const char* Exported;
    } cases[] = {
        {"ProgramDownloadAddress=0x1000|LibraryReference=PPC405_CORE", 1024, -1, "00000400"},
        {"ProgramDownloadAddress=1000|LibraryReference=ppc405", 4096, -1, "00001000"},
        {"ProgramDownloadAddress=12G4|KORVO_JTAG_INDEX=x1", 0, -1, "00000000"},
        {"ProgramDownloadAddress=FFFFFFFC|LibraryReference=PPC405|KORVO_JTAG_INDEX=7", -1, 7,
         "FFFFFFFFFFFFFFFF"},
        {"KORVO_JTAG_INDEX=3|KORVO_JTAG_INDEX=", 0, -1, "00000000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Parameters);
        const InterfacePtr<IKorvoCore> core = CreateKorvoCore(c.Parameters);
        EXPECT_EQ(Object(core).GetProgramDownloadAddress(), c.Address);
        EXPECT_EQ(core->GetJTagIndex_FromCore(), c.JTagIndex);
        EXPECT_EQ(Value(core->Export_ToParameterString(), "ProgramDownloadAddress"), c.Exported);
    }
}

TEST_F(KorvoCores, FactoryChoosesTheKindFromTheParameters) {
    struct TCase {
        const char* Parameters;
        const std::type_info* Kind; // nullptr: no core
    } cases[] = {
        {"Memory_Type=RAM_DualPortBlock", &typeid(TKorvoCore_DualPortMemory)},
        {"Memory_Type=rom_dualportblock|KORVO_CORE=ClockManager", &typeid(TKorvoCore_DualPortMemory)},
        {"Memory_Type=RAM_SinglePortBlock", &typeid(TKorvoCore_SinglePortMemory)},
        {"Memory_Type=ROM_SinglePortBlock", &typeid(TKorvoCore_SinglePortMemory)},
        {"Memory_Type=RAM_Distributed|KORVO_CORE=ClockManager", nullptr},
        {"KORVO_CORE=clockmanager", &typeid(TKorvoCore_ClockManager)},
        {"KORVO_CORE=Processor_Hard", &typeid(TKorvoCore_Processor)},
        {"KORVO_CORE=processor_hard", &typeid(TKorvoCore)},
        {"KORVO_CORE=Instrument|ConfiguratorName=logicanalyser", &typeid(TKorvoCore_LogicAnalyser)},
        {"KORVO_CORE=INSTRUMENT|ConfiguratorName=Custom_Instrument", &typeid(TKorvoCore_CustomInstrument)},
        {"KORVO_CORE=Instrument|ConfiguratorName=Other", &typeid(TKorvoCore)},
        {"", &typeid(TKorvoCore)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Parameters);
        const InterfacePtr<IKorvoCore> core = CreateKorvoCore(c.Parameters);
        if (!c.Kind) {
            EXPECT_FALSE(core);
            continue;
        }
        ASSERT_TRUE(core);
        EXPECT_EQ(typeid(Object(core)), *c.Kind);
    }
    const InterfacePtr<IKorvoCore> instrument = CreateInstrumentCore("TERMINAL");
    EXPECT_EQ(instrument->GetCoreKind(), eKorvoCoreKind_Instrument);
    EXPECT_EQ(instrument->GetLibraryReference(), "TERMINAL");
}

TEST_F(KorvoCores, MatchingComparesExactly) {
    const QString base = "KORVO_CORE=Instrument|ComponentDesignator=U5|LibraryReference=TERMINAL|ChildCore=A";
    const InterfacePtr<IKorvoCore> core = CreateKorvoCore(base);
    EXPECT_TRUE(core->MatchesOtherCore(CreateKorvoCore(base + "|Description=other")));
    EXPECT_FALSE(core->MatchesOtherCore(CreateKorvoCore(QString(base).replace("U5", "u5"))));
    EXPECT_FALSE(core->MatchesOtherCore(CreateKorvoCore(base + "|ChildCore2=B")));
    EXPECT_FALSE(core->MatchesOtherCore(CreateKorvoCore(base + "|KORVO_JTAG_INDEX=0")));
    EXPECT_FALSE(core->MatchesOtherCore(nullptr));
}

TEST_F(KorvoCores, GenerationStrings) {
    struct TCase {
        const char* Parameters;
        const char* Generation;
    } cases[] = {
        {"Memory_Type=RAM_SinglePortBlock|Memory_Depth=1024|Memory_Width=32|Memory_ByteIndex=0"
         "|Memory_HalfIndex=1|Memory_EnablePin=True|Memory_ByteWrites=true",
         "|BusFormat=BusFormatParen|ModuleType=RAM_SinglePortBlock|ByteIndex=0|HalfIndex=1|EnablePin=True"
         "|ResetPin=False|ByteWrites=False|PreloadDonePin=False|ClockEdgeIsRising=True|Depth=1024|Width=32"},
        {"Memory_Type=ROM_DualPortBlock|Memory_DepthA=512|Memory_WidthA=8|Memory_DepthB=x|Memory_WidthB=16"
         "|Memory_ClockEdge=Falling|Memory_ResetPin=True|Memory_PreloadDone=True",
         "|BusFormat=BusFormatParen|ModuleType=ROM_DualPortBlock|EnablePin=False|ResetPin=True|ByteWrites="
         "False"
         "|PreloadDonePin=True|ClockEdgeIsRising=False|DepthA=512|WidthA=8|DepthB=0|WidthB=16"},
        {"KORVO_CORE=ClockManager|Clk_Count=2|CLK_FREQ_MHZ=33|ClkA_Operation=*2|ClkB_Operation=/4",
         "|ModuleType=ClockManager|Clock_Count=2|Clock_InputFrequency=33|ClockA_Operation=*2"
         "|ClockB_Operation=/4|ClockC_Operation=>>0|ClockD_Operation=>>0"},
        {"KORVO_CORE=ClockManager",
         "|ModuleType=ClockManager|Clock_Count=0|Clock_InputFrequency=50"
         "|ClockA_Operation=>>0|ClockB_Operation=>>0|ClockC_Operation=>>0|ClockD_Operation=>>0"},
        {"KORVO_CORE=Processor_Hard", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Parameters);
        EXPECT_EQ(CreateKorvoCore(c.Parameters)->Export_CoreGenParametersToString(), c.Generation);
    }
}

TEST_F(KorvoCores, MemoryParameters) {
    const InterfacePtr<IKorvoCore> memory = CreateKorvoCore(
        "Memory_Type=RAM_SinglePortBlock|Memory_ContentFile=data.hex|Memory_ProgramFile=prog.hex"
        "|Memory_ClockEdge=Falling|Memory_ClockEdge=Rising|Memory_Use=Program|Memory_Depth=64");
    const QString exported = memory->Export_ToParameterString();
    EXPECT_EQ(Value(exported, "Memory_ContentFile"), "prog.hex");
    EXPECT_EQ(Value(exported, "Memory_ProgramFile"), "prog.hex");
    EXPECT_EQ(Value(exported, "Memory_ClockEdge"), "Falling") << "only \"Falling\" changes the edge";
    EXPECT_TRUE(exported.endsWith("|Memory_ClockEdge=Falling|Memory_Depth=64|Memory_Width=0"))
        << qPrintable(exported);

    EXPECT_TRUE(memory->SupportsParameter("memory_type"));
    EXPECT_TRUE(memory->SupportsParameter("Memory_Depth"));
    EXPECT_FALSE(memory->SupportsParameter("Memory_ByteIndex"));
    EXPECT_EQ(memory->GetParameterValue("Memory_ByteWrites"), "False");
    EXPECT_EQ(memory->GetParameterValue("Memory_Depth"), "64");
    EXPECT_EQ(memory->GetParameterValue("Memory_DepthA"), "");

    const InterfacePtr<IKorvoCore> same = CreateKorvoCore(exported);
    EXPECT_TRUE(memory->MatchesOtherCore(same));
    EXPECT_TRUE(same->MatchesOtherCore(memory));
    EXPECT_FALSE(memory->MatchesOtherCore(CreateKorvoCore(exported + "|Memory_Depth=65")));
    EXPECT_FALSE(
        memory->MatchesOtherCore(CreateKorvoCore(QString(exported).replace("Edge=Falling", "Edge=Rising"))));
}

TEST_F(KorvoCores, ClockManagerComparesOnlyTheClocksInUse) {
    const InterfacePtr<IKorvoCore> clocks =
        CreateKorvoCore("KORVO_CORE=ClockManager|Clk_Count=2|CLK_FREQ_MHZ=40|ClkA_Operation=*2|ClkB_"
                        "Operation=/2|ClkC_Operation=*3");
    const QString exported = "KORVO_CORE=ClockManager|" + clocks->Export_ToParameterString();
    EXPECT_EQ(Value(exported, "Clk_InputFreq_MHz"), "40");
    EXPECT_EQ(Value(exported, "CLK_FREQ_MHZ"), "40");
    EXPECT_TRUE(clocks->MatchesOtherCore(CreateKorvoCore(exported + "|ClkC_Operation=x|ClkD_Operation=y")));
    EXPECT_FALSE(clocks->MatchesOtherCore(CreateKorvoCore(QString(exported).replace("/2", "x"))));
    EXPECT_FALSE(clocks->MatchesOtherCore(CreateKorvoCore(QString(exported).replace("=40", "=41"))));
    EXPECT_TRUE(clocks->SupportsParameter("ClkD_Operation"));
    EXPECT_FALSE(clocks->SupportsParameter("Clk_Count"));
    EXPECT_EQ(clocks->GetParameterValue("Clk_Count"), "2");
}

TEST_F(KorvoCores, LogicAnalyserComparesItsConfiguration) {
    const QString base = "KORVO_CORE=Instrument|ConfiguratorName=LogicAnalyser|ConfigurationParameters=";
    const QString config =
        "CaptureWidth[16{}MemorySize[1K{}Set0[Bus{}Set0_Signal0[D(0){}Style_Set0_Signal0[Red";
    const InterfacePtr<IKorvoCore> analyser = CreateKorvoCore(base + config + "{}ExtAddrWidth[12");
    EXPECT_EQ(analyser->GetLibraryReference(), "LAX16");
    EXPECT_EQ(analyser->GetParameterValue("Set0_Signal0"), "D[0]");
    EXPECT_EQ(analyser->GetParameterValue("style_set0_signal0"), "Red");
    EXPECT_EQ(analyser->GetParameterValue("MemorySize"), "1K");
    EXPECT_TRUE(analyser->SupportsParameter("Set0"));
    EXPECT_FALSE(analyser->SupportsParameter("Set1"));
    EXPECT_FALSE(analyser->SupportsParameter("ProgramDownloadAddress"));

    EXPECT_TRUE(analyser->MatchesOtherCore(CreateKorvoCore(base + config + "{}ExtAddrWidth[14")))
        << "the address width counts only with external memory";
    EXPECT_TRUE(analyser->MatchesOtherCore(CreateKorvoCore(base + QString(config).replace("Red", "RED"))));
    EXPECT_FALSE(analyser->MatchesOtherCore(CreateKorvoCore(base + QString(config).replace("D(0)", "D(1)"))));
    EXPECT_FALSE(analyser->MatchesOtherCore(CreateKorvoCore(base + QString(config).replace("[16", "[32"))));
}

TEST_F(KorvoCores, CustomInstrumentComparesItsTextExactly) {
    const InterfacePtr<IKorvoCore> custom =
        CreateKorvoCore("KORVO_CORE=Instrument|ConfiguratorName=Custom_Instrument|LibraryReference=CI|"
                        "ConfigurationParameters=A[1");
    EXPECT_EQ(Value(custom->Export_ToParameterString(), "ConfigurationParameters"), "A[1");
    EXPECT_TRUE(custom->MatchesOtherCore(CreateKorvoCore("KORVO_CORE=Instrument|LibraryReference=CI")))
        << "a core without the text matches on the common fields";
    EXPECT_FALSE(
        custom->MatchesOtherCore(CreateKorvoCore("KORVO_CORE=Instrument|ConfiguratorName=Custom_Instrument|"
                                                 "LibraryReference=CI|ConfigurationParameters=a[1")));
}

TEST_F(KorvoCores, ProjectsAndFilesAreFoundBesideTheFPGAProject) {
    const QString fpgaPath = FileAt("design/Top.PrjFpg", 0);
    const QString embeddedPath = FileAt("design/sw/App.PrjEmb", 0);
    auto& fpga = Workspace->Add(new TFakeFPGADesignProject(fpgaPath));
    fpga.AddDocument(Path("design/Sheet.SchDoc"));
    fpga.OutputFolder = Path("design/out/");
    FileAt("design/out/rom.hex", 0);

    const InterfacePtr<IKorvoCore> memory =
        CreateKorvoCore("Memory_Type=ROM_SinglePortBlock|ProjectPath=" + fpgaPath +
                        "|DocumentName=sheet.schdoc|SubProjectPath=sw/App.PrjEmb|Memory_ProgramFile=rom.hex");
    EXPECT_EQ(memory->GetComponentDocumentPath(), Path("design/Sheet.SchDoc"));
    InterfacePtr<IKorvoCore_Internal> internal;
    ASSERT_TRUE(Supports(memory, internal));
    EXPECT_EQ(internal->GetSubProjectPath(), embeddedPath);
    EXPECT_EQ(memory->GetEmbeddedProjectPath(), embeddedPath);
    EXPECT_FALSE(memory->GetEmbeddedProject()) << "the workspace does not know the embedded project";
    EXPECT_EQ(memory->GetHexFilePath(), "rom.hex");
    EXPECT_EQ(memory->GetHexFilename(), Path("design/out/rom.hex")) << "found in the output folder";
    EXPECT_EQ(memory->GetHexFileState(), eState_UpToDate);

    const InterfacePtr<IKorvoCore> unresolved =
        CreateKorvoCore("ProjectPath=" + fpgaPath + "|SubProjectPath=sw/Missing.PrjEmb");
    EXPECT_EQ(unresolved->GetEmbeddedProjectPath(), "");
    EXPECT_EQ(unresolved->GetHexFileState(), TFlowState(cHexFileState_NotEvaluated)) << "no hex file name";
}

TEST_F(KorvoCores, HexFileStateFollowsTheEmbeddedSources) {
    const QString embeddedPath = FileAt("App.PrjEmb", 0);
    auto& embedded = Workspace->Add(new TFakeEmbeddedDesignProject(embeddedPath));
    embedded.AddDocument(FileAt("main.c", 100));
    const QString hex = FileAt("prog.hex", 50);
    const InterfacePtr<IKorvoCore> memory = CreateKorvoCore(
        "Memory_Type=ROM_SinglePortBlock|SubProjectPath=" + embeddedPath + "|Memory_ProgramFile=" + hex);
    EXPECT_EQ(memory->GetHexFileState(), eState_OutOfDate) << "main.c is newer than the program file";
    Touch(hex, 200);
    EXPECT_EQ(memory->GetHexFileState(), eState_OutOfDate) << "kept until it is updated";
    memory->UpdateHexFileState();
    EXPECT_EQ(memory->GetHexFileState(), eState_UpToDate);
    QFile::remove(hex);
    EXPECT_EQ(memory->GetHexFileState(), eState_UpToDate);
    memory->UpdateHexFileState();
    EXPECT_EQ(memory->GetHexFileState(), eState_Missing);
}

TEST_F(KorvoCores, ProcessorTakesItsFilesAndDeviceFromTheEmbeddedProject) {
    const QString embeddedPath = FileAt("App.PrjEmb", 0);
    auto& embedded = Workspace->Add(new TFakeEmbeddedDesignProject(embeddedPath));
    embedded.OutputFolder = Path("out/");
    Services.Memories[embeddedPath] = {{"rom", "ROM1", 0, Path("out/a.hex")},
                                       {"rom", "ROM2", 0x100, Path("out/b.hex")}};
    const QString parameters = "KORVO_CORE=Processor_Hard|ConfiguratorName= ProcessorConfigurator |"
                               "ConfigurationParameters=PPC|SubProjectPath=" +
                               embeddedPath;
    const InterfacePtr<IKorvoCore> processor = CreateKorvoCore(parameters);
    EXPECT_EQ(processor->GetDeviceName(), "CPU-PPC");
    EXPECT_EQ(processor->GetHexFilename(), "") << "no program file exists";
    EXPECT_EQ(processor->GetHexFileState(), eState_Missing);

    FileAt("out/a.hex", 10);
    FileAt("out/b 2.hex", 10);
    Services.Memories[embeddedPath][1].ProgramFile = Path("out/b 2.hex");
    processor->UpdateHexFileState();
    EXPECT_EQ(processor->GetHexFilename(), Path("out/a.hex") + ",\"" + Path("out/b 2.hex") + "\"");
    EXPECT_EQ(processor->GetHexFileState(), eState_UpToDate);
    FileAt("out/App.abs", 20);
    processor->UpdateHexFileState();
    EXPECT_EQ(processor->GetHexFileState(), eState_OutOfDate) << "the linked program is newer";

    Services.Embedded = false;
    processor->UpdateHexFileState();
    EXPECT_EQ(processor->GetHexFileState(), eState_Missing) << "without embedded services there are no files";

    EXPECT_EQ(CreateKorvoCore("KORVO_CORE=Processor_Hard|ConfiguratorName=Other|ConfigurationParameters=x")
                  ->GetDeviceName(),
              "");
    EXPECT_EQ(
        CreateKorvoCore("KORVO_CORE=Processor_Hard|ConfiguratorName=ProcessorConfigurator")->GetDeviceName(),
        "");

    processor->DownloadProgramMemory(nullptr);
    EXPECT_EQ(Services.Downloads, QStringList{"App.PrjEmb"});
}

TEST_F(KorvoCores, ProgramDownloadWritesTheFileAtTheDownloadAddress) {
    const QString raw = Path("prog.bin");
    ASSERT_TRUE(WriteDesignFile(raw, QByteArray("\x01\x02\xff", 3)));
    const InterfacePtr<IKorvoCore> memory = CreateKorvoCore(
        "Memory_Type=ROM_SinglePortBlock|ProgramDownloadAddress=100|Memory_ProgramFile=" + raw);
    TProcessorDevice device;
    memory->DownloadProgramMemory(InterfacePtr<IKorvoDevice>(&device));
    ASSERT_EQ(device.Memory.Writes.size(), 1u);
    EXPECT_EQ(device.Memory.Writes[0].first, 0x100);
    EXPECT_EQ(device.Memory.Writes[0].second, (std::vector<uint32_t>{1, 2, 255})) << "one byte a word";
    EXPECT_EQ(device.Calls, (QStringList{"Reset", "Continue"}));

    const QString hex = Path("prog.Hex");
    ASSERT_TRUE(WriteDesignFile(hex, ":0300020041424335\n:00000001FF\n"));
    const InterfacePtr<IKorvoCore> fromHex =
        CreateKorvoCore("Memory_Type=ROM_SinglePortBlock|Memory_ProgramFile=\"" + hex + "\"");
    device.Paused = true;
    device.Calls.clear();
    fromHex->DownloadProgramMemory(InterfacePtr<IKorvoDevice>(&device));
    ASSERT_EQ(device.Memory.Writes.size(), 2u);
    EXPECT_EQ(device.Memory.Writes[1].second, (std::vector<uint32_t>{0, 0, 0x41, 0x42, 0x43}));
    EXPECT_EQ(device.Calls, QStringList{"Reset"}) << "a paused processor stays halted";

    ASSERT_TRUE(WriteDesignFile(hex, ":0300020041424334\n"));
    fromHex->DownloadProgramMemory(InterfacePtr<IKorvoDevice>(&device));
    EXPECT_EQ(device.Memory.Writes.size(), 2u) << "a record with a bad checksum loads nothing";
    ASSERT_TRUE(WriteDesignFile(hex, ":02000004FFFFFC\n:0100000041BE\n:00000001FF\n"));
    fromHex->DownloadProgramMemory(InterfacePtr<IKorvoDevice>(&device));
    EXPECT_EQ(device.Memory.Writes.size(), 2u) << "an image at the top of the address space is refused";

    device.Paused = false;
    device.Calls.clear();
    QFile::remove(raw);
    memory->DownloadProgramMemory(InterfacePtr<IKorvoDevice>(&device));
    EXPECT_EQ(device.Memory.Writes.size(), 2u) << "nothing to write without the file";
    EXPECT_EQ(device.Calls, (QStringList{"Reset", "Continue"}));
    device.HasMemory = false;
    device.Calls.clear();
    memory->DownloadProgramMemory(InterfacePtr<IKorvoDevice>(&device));
    EXPECT_TRUE(device.Calls.isEmpty());
}

TEST_F(KorvoCores, SettingTheEmbeddedProjectWritesItIntoTheSchematic) {
    const QString fpgaPath = FileAt("design/Top.PrjFpg", 0);
    auto& fpga = Workspace->Add(new TFakeFPGADesignProject(fpgaPath));
    const QString sheet = FileAt("design/Sheet.SchDoc", 0);
    fpga.AddDocument(sheet);
    FileAt("design/sw/App.PrjEmb", 0);
    const InterfacePtr<IKorvoCore> core =
        CreateKorvoCore("KORVO_CORE=Processor_Hard|ProjectPath=" + fpgaPath +
                        "|DocumentName=Sheet.SchDoc|ComponentUniqueID=UID7");
    core->SetEmbeddedProjectPath("sw/App.PrjEmb");
    EXPECT_EQ(Services.SheetPartCalls, QStringList{sheet + "|UID7|sw/App.PrjEmb"});
    EXPECT_EQ(fpga.Compiles, 1);
    core->SetEmbeddedProjectPath("sw/Missing.PrjEmb");
    EXPECT_EQ(Services.SheetPartCalls.size(), 1)
        << "a path that does not resolve is the empty path the core has";
}

} // namespace
