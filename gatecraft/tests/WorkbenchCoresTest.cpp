// The workbench's own cores and counters: SynthesizeCoresForProject, as a script calls it,
// makes a project's memory and clock-manager cores with the installation's core generator
// and says each step and each core's result; the workbench ignores the document
// notifications while they are suspended, and a compile's while compile events are.
#include <gtest/gtest.h>

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/tests/DesignFixture.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/FakeKorvoDesign.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// The design services of the workbench's defaults, with a synthesizer that names the output
// folder and the generator given.
class TCoreServices : public TKorvoDesignServices {
public:
    // The workbench gets whatever the field holds at the moment it asks, so a test can take the
    // synthesizer or the generator away between two runs by assigning null.
    InterfacePtr<ISmeltry> Synthesizer() override { return Smeltry; }
    InterfacePtr<IForgeling> CoreGenerator() override { return Generator; }
    InterfacePtr<ISmeltry> Smeltry;
    InterfacePtr<IForgeling> Generator;
};

// Puts Services in place of the current design services for one test. A generator is not supplied
// by default: a test that needs real cores assigns the result of InstalledGenerator to
// Services.Generator first.
class WorkbenchCoreSynthesis : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        // The call hands back the services that were in force, which TearDown needs in order to
        // put them back.
        FPrevious = SetDesignServices(&Services);
        Synthesizer = new testing_support::TFakeSynthesizer;
        // The raw pointer gives tests access to the fake's own fields, while this reference keeps
        // the object alive. Without it, setting Services.Smeltry to null would leave Synthesizer
        // pointing at a deleted object.
        FSynthesizer = InterfacePtr<ISmeltry>(Synthesizer);
        Services.Smeltry = FSynthesizer;
    }
    void TearDown() override {
        // Services is a member of this fixture, so the pointer to it must be withdrawn before the
        // fixture is destroyed.
        SetDesignServices(FPrevious);
        if (FGenerator) FreeLibrary(FGenerator);
        DesignFixture::TearDown();
    }
    // The installation's generator, loaded from its folder.
    InterfacePtr<IForgeling> InstalledGenerator() {
        FGenerator = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/") + cForgelingFileName);
        // An EXPECT with an early return is used because the fatal ASSERT macros only compile in
        // functions returning void. The caller therefore has to assert that the returned pointer
        // is not null before going on.
        EXPECT_TRUE(FGenerator) << LastModuleError().toStdString();
        if (!FGenerator) return nullptr;
        const auto get =
            reinterpret_cast<TForgeling_GetForgeling>(GetProcAddress(FGenerator, "GetForgeling"));
        IForgeling* made = nullptr;
        EXPECT_EQ(get(&made), S_OK);
        return InterfacePtr<IForgeling>::Adopt(made);
    }
    // One string for the whole output lets a test search with contains(). It finds text from any
    // earlier run too, and says nothing about the order of the lines, so a test clears OutputLines
    // where an old line could match.
    QString Output() const { return Workspace->OutputLines.join(u'\n'); }

    TCoreServices Services;
    testing_support::TFakeSynthesizer* Synthesizer = nullptr;

private:
    InterfacePtr<ISmeltry> FSynthesizer; // kept while the services go without it
    IKorvoDesignServices* FPrevious = nullptr;
    HMODULE FGenerator = nullptr;
};

} // namespace

// Runs one memory and two clock managers through the real generator, with two succeeding and one
// failing, and checks both the messages and the files left on disk.
TEST_F(WorkbenchCoreSynthesis, AScriptsSynthesizeCoresForProjectMakesEachCoreAndSaysEachStep) {
    // The vendor and family in this record are what the "device FPGA_X (Xilinx, Spartan3)" line is
    // expected to repeat.
    SetScript("Record=Device|Name=FPGA_X|IdCode=01414093|Vendor=Xilinx|Family=Spartan3|Supports=FPGA\n");
    Services.Generator = InstalledGenerator();
    ASSERT_TRUE(Services.Generator);
    const QString path = InDesign(QStringLiteral("top.PrjFpg"));
    testing_support::TFakeProject* project = AddProject(path, {{"Board", "FPGA_X"}});
    // The synthesizer decides where the cores go, so each file name checked below lies under this
    // folder.
    Synthesizer->OutputPath = InDesign(QStringLiteral("Synthesis/Board"));
    // CLK1 asks for 50 MHz times 2, which is 100 MHz and can be made. CLK2 asks for 50 MHz times
    // 99, which is 4950 MHz, and is the core meant to fail.
    WriteStructure(path,
                   {"Record=KORVO_CORE|KORVO_CORE=Memory_Data|ComponentDesignator=U_RAM|"
                    "BaseComponentDesignator=U_RAM|Memory_Type=RAM_SinglePortBlock|Memory_Depth=16|"
                    "Memory_Width=8",
                    "Record=KORVO_CORE|KORVO_CORE=ClockManager|ComponentDesignator=CLK1|"
                    "BaseComponentDesignator=CLK1|Clk_Count=1|Clk_InputFreq_MHz=50|ClkA_Operation=*2",
                    "Record=KORVO_CORE|KORVO_CORE=ClockManager|ComponentDesignator=CLK2|"
                    "BaseComponentDesignator=CLK2|Clk_Count=1|Clk_InputFreq_MHz=50|ClkA_Operation=*99"});

    Workbench->SynthesizeCoresForProject(InterfacePtr<IAbstractVHDLProject>(project),
                                         QStringLiteral("Board"));
    const QString said = Output();
    EXPECT_TRUE(said.contains("Synthesize Cores: the cores of top.PrjFpg, configuration \"Board\""))
        << said.toStdString();
    EXPECT_TRUE(said.contains("device FPGA_X (Xilinx, Spartan3)")) << said.toStdString();
    // The file name joins the kind of core with its designator in lower case: U_RAM gives
    // memory_u_ram and CLK1 gives clock_clk1.
    EXPECT_TRUE(said.contains("Synthesize U_RAM: made " + InDesign("Synthesis/Board/memory_u_ram.EDN")))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Synthesize CLK1: made " + InDesign("Synthesis/Board/clock_clk1.EDN")))
        << said.toStdString();
    // The clock the device cannot make is said, and counted.
    EXPECT_TRUE(said.contains("Synthesize CLK2: failed")) << said.toStdString();
    // A failed core still counts in the total: three records, one failure, so 2 of 3.
    EXPECT_TRUE(said.contains("Synthesize Cores: 2 of 3 cores of top.PrjFpg made")) << said.toStdString();
    // The contents are checked as well as the message, since "made" alone would not show that a
    // netlist was written.
    EXPECT_TRUE(testing_support::ReadFile(InDesign("Synthesis/Board/memory_u_ram.EDN"))
                    .startsWith("(edif memory_u_ram"));
    EXPECT_TRUE(testing_support::ReadFile(InDesign("Synthesis/Board/clock_clk1.v")).contains("DCM_SP"));
    // A core that failed must not leave a netlist that a later step could take for a good one.
    EXPECT_FALSE(QFile::exists(InDesign("Synthesis/Board/clock_clk2.EDN")));
    EXPECT_EQ(Workbench->GetProjectLinkCount(), 0) << "the project's own link is not the workbench's";
}

// Without a driver for the device, its part name gives the vendor and family the cores are
// made for; a part name the device library does not know leaves the clock managers unmade.
TEST_F(WorkbenchCoreSynthesis, WithoutADriverThePartNameGivesTheVendor) {
    // The only device described is FPGA_X, so neither XC3S400AN nor MYSTERY1 finds a driver and
    // both fall back to their part names.
    SetScript("Record=Device|Name=FPGA_X|IdCode=01414093|Vendor=Xilinx|Family=Spartan3|Supports=FPGA\n");
    Services.Generator = InstalledGenerator();
    ASSERT_TRUE(Services.Generator);
    const QString path = InDesign(QStringLiteral("part.PrjFpg"));
    testing_support::TFakeProject* project =
        AddProject(path, {{"Board", "XC3S400AN"}, {"Other", "MYSTERY1"}});
    WriteStructure(path, {"Record=KORVO_CORE|KORVO_CORE=ClockManager|ComponentDesignator=CLK1|"
                          "BaseComponentDesignator=CLK1|Clk_Count=1|Clk_InputFreq_MHz=50|ClkA_Operation=*2"});
    for (const char* configuration : {"Board", "Other"}) {
        // Each configuration gets its own folder. With a shared one, the file made for Board would
        // be found when the test checks that Other made none.
        Synthesizer->OutputPath = InDesign(QStringLiteral("Synthesis/") + QLatin1String(configuration));
        Workbench->SynthesizeCoresForProject(InterfacePtr<IAbstractVHDLProject>(project),
                                             QLatin1String(configuration));
    }
    // Both runs are in this text because the output is not cleared between them. The counts tell
    // them apart: 1 of 1 for Board, 0 of 1 for Other.
    const QString said = Output();
    EXPECT_TRUE(said.contains("no driver knows the device XC3S400AN; by its part name it is a Xilinx "
                              "Spartan3AN: the cores are made for that family"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Synthesize CLK1: made " + InDesign("Synthesis/Board/clock_clk1.EDN")))
        << said.toStdString();
    EXPECT_TRUE(testing_support::ReadFile(InDesign("Synthesis/Board/clock_clk1.v")).contains("DCM_SP"));
    EXPECT_TRUE(said.contains("no driver knows the device MYSTERY1, nor does the device library know its "
                              "part name: the cores are made for no vendor"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("1 of 1 cores of part.PrjFpg made")) << said.toStdString();
    EXPECT_TRUE(said.contains("0 of 1 cores of part.PrjFpg made")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(InDesign("Synthesis/Other/clock_clk1.v")));
}

// Takes the obstacles in turn: no project, no device and no cores, no synthesizer, and last no
// generator. Each run removes the obstacle before it so that the next reason can show.
TEST_F(WorkbenchCoreSynthesis, WhatSynthesizeCoresForProjectCannotDoIsSaid) {
    const QString path = InDesign(QStringLiteral("empty.PrjFpg"));
    testing_support::TFakeProject* project = AddProject(path, {{"Board", ""}});
    Workbench->SynthesizeCoresForProject(nullptr, QStringLiteral("Board"));
    EXPECT_TRUE(Output().contains("no FPGA project was given")) << Output().toStdString();

    // No compile yet: no cores to make.
    Workbench->SynthesizeCoresForProject(InterfacePtr<IAbstractVHDLProject>(project),
                                         QStringLiteral("Board"));
    EXPECT_TRUE(Output().contains("names no target device")) << Output().toStdString();
    EXPECT_TRUE(Output().contains("empty.PrjFpg's last compile placed no memory or clock-manager core"))
        << Output().toStdString();

    // Cores, but neither synthesizer nor generator: each core fails with its reason.
    WriteStructure(path, {"Record=KORVO_CORE|KORVO_CORE=Memory_Data|ComponentDesignator=M1|"
                          "BaseComponentDesignator=M1|Memory_Type=RAM_SinglePortBlock|Memory_Depth=16|"
                          "Memory_Width=8"});
    // Only the services lose the synthesizer. FSynthesizer still holds the fake, which is why the
    // raw pointer can be wrapped again further down.
    Services.Smeltry = nullptr;
    // Cleared so that the checks below see this run alone.
    Workspace->OutputLines.clear();
    Workbench->SynthesizeCoresForProject(InterfacePtr<IAbstractVHDLProject>(project),
                                         QStringLiteral("Board"));
    EXPECT_TRUE(Output().contains("no synthesizer is installed")) << Output().toStdString();
    // The folder comes from the synthesizer, so without one the core fails for want of a folder,
    // although the generator is missing too.
    EXPECT_TRUE(Output().contains("Synthesize M1: no output folder is known")) << Output().toStdString();
    EXPECT_TRUE(Output().contains("0 of 1 cores of empty.PrjFpg made")) << Output().toStdString();
    Services.Smeltry = InterfacePtr<ISmeltry>(Synthesizer);
    // With a folder known, the missing generator becomes the reason given. Services.Generator is
    // never set in this test.
    Synthesizer->OutputPath = InDesign(QStringLiteral("out"));
    Workspace->OutputLines.clear();
    Workbench->SynthesizeCoresForProject(InterfacePtr<IAbstractVHDLProject>(project),
                                         QStringLiteral("Board"));
    EXPECT_TRUE(Output().contains("the core generator Forgeling.so is not installed"))
        << Output().toStdString();
}

// Follows the two suspend counters by their effects: the number of project links for documents,
// the number of cores read for compiles.
TEST_F(WorkbenchCoreSynthesis, SuspendedDocumentAndCompileEventsChangeNothing) {
    const QString path = InDesign(QStringLiteral("board.PrjFpg"));
    AddProject(path, {{"Board", "FPGA_A"}});
    Workbench->BeginIgnoreDocumentEvents();
    Announce(cDocumentOpening, path);
    EXPECT_EQ(Workbench->GetProjectLinkCount(), 0) << "ignored while suspended";
    Workbench->EndIgnoreDocumentEvents();
    // The same announcement as before, now followed, which shows that the suspension and not the
    // path kept the link from being made.
    Announce(cDocumentOpening, path);
    ASSERT_EQ(Workbench->GetProjectLinkCount(), 1);

    // A compile reads the project's cores again; suspended, it does not.
    WriteStructure(path, {CoreLine(QStringLiteral("U1"), eKorvoCoreKind_ClockManager, 0)});
    // The link was made before the structure was written, and writing the file alone does not make
    // it read the cores.
    EXPECT_EQ(Workbench->GetProjectLink(0)->GetKorvoCoreCount_All(), 0);
    Workbench->BeginIgnoreCompileEvents();
    // Suspensions nest. The counter goes 0, 1, 2 here, then 1 after the first End, so the compiles
    // announced on both sides of that End are ignored.
    Workbench->BeginIgnoreCompileEvents();
    Announce(cDocumentCompiled, path);
    Workbench->EndIgnoreCompileEvents();
    Announce(cDocumentCompiled, path);
    EXPECT_EQ(Workbench->GetProjectLink(0)->GetKorvoCoreCount_All(), 0) << "compiles ignored";
    // Other notifications go on while compiles are ignored.
    Announce(cDocumentBeforeClose, path);
    // Closing drops the link even though one compile suspension is still open.
    EXPECT_EQ(Workbench->GetProjectLinkCount(), 0);
    Announce(cDocumentOpening, path);
    Workbench->EndIgnoreCompileEvents();
    // The counter was already 0 after the End before. Were it to fall below 0, the next Begin
    // would not suspend anything.
    Workbench->EndIgnoreCompileEvents(); // one End too many keeps the counter at 0
    Announce(cDocumentCompiled, path);
    ASSERT_EQ(Workbench->GetProjectLinkCount(), 1);
    EXPECT_EQ(Workbench->GetProjectLink(0)->GetKorvoCoreCount_All(), 1) << "compiles followed again";
}
