// Project links and PCB project links reading their projects' structure files: cores kept
// across reloads, the instrument list in a stable JTAG-index order, FPGA components with
// their sub-project paths made absolute, and the component's project link found without
// regard to case.
#include <gtest/gtest.h>

#include "gatecraft/model/PCBProjectLink.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/tests/DesignFakes.h"
#include "gatecraft/tests/DesignFixture.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

QString Core(const char* ADesignator, TKorvoCoreKind AKind, int AJTagIndex) {
    return CoreLine(QString::fromLatin1(ADesignator), AKind, AJTagIndex);
}

QStringList Designators(const InterfacePtr<IProjectLink>& ALink, bool AInstruments) {
    QStringList result;
    const int32_t count =
        AInstruments ? ALink->GetKorvoCoreCount_Instrument() : ALink->GetKorvoCoreCount_All();
    for (int32_t i = 0; i < count; ++i)
        result << (AInstruments ? ALink->GetKorvoCore_Instrument(i) : ALink->GetKorvoCore_All(i))
                      ->GetComponentDesignator();
    return result;
}

using ProjectLinks = DesignFixture;

} // namespace

TEST_F(ProjectLinks, InstrumentsSortStablyByJTagIndexAndEqualCoresSurviveAReload) {
    const QString path = InDesign("board.PrjFpg");
    AddProject(path, {});
    const QStringList lines{
        Core("P1", eKorvoCoreKind_Processor_Standard, 1),
        Core("I1", eKorvoCoreKind_Instrument, 1),
        Core("I0", eKorvoCoreKind_Instrument, 0),
        Core("M0", eKorvoCoreKind_ClockManager, 0),
        Core("O1", eKorvoCoreKind_Processor_OCDS, 1),
        "Record=KORVO_FPGA_DEVICE|BaseComponentDesignator=U9",
        "Record=korvo_core|KORVO_CORE=Instrument|ComponentDesignator=X2|KORVO_JTAG_INDEX=2"};
    WriteStructure(path, lines);
    InterfacePtr<IProjectLink_Internal> link(new TProjectLink(path));
    EXPECT_TRUE(link->ReloadCores());
    EXPECT_EQ(Designators(InterfacePtr<IProjectLink>(link.Get()), false),
              QStringList({"P1", "I1", "I0", "M0", "O1", "X2"}));
    // Instruments and OCDS processors first, in file order at equal indices, then the
    // standard processors after every core of their index; clock managers are not on the chain.
    EXPECT_EQ(Designators(InterfacePtr<IProjectLink>(link.Get()), true),
              QStringList({"I0", "I1", "O1", "P1", "X2"}));
    EXPECT_EQ(link->GetCoreFromDesignator("o1")->GetComponentDesignator(), "O1");
    EXPECT_FALSE(link->GetCoreFromDesignator("none"));

    std::vector<IKorvoCore*> before;
    for (int32_t i = 0; i < link->GetKorvoCoreCount_All(); ++i)
        before.push_back(link->GetKorvoCore_All(i).Get());
    EXPECT_FALSE(link->ReloadCores()) << "the same lines: no change";
    for (int32_t i = 0; i < link->GetKorvoCoreCount_All(); ++i)
        EXPECT_EQ(link->GetKorvoCore_All(i).Get(), before[size_t(i)]) << "kept as the same objects";

    WriteStructure(path, lines + QStringList{Core("I5", eKorvoCoreKind_Instrument, 5)});
    EXPECT_TRUE(link->ReloadCores()) << "a line added";
    EXPECT_EQ(link->GetKorvoCore_All(0).Get(), before[0]);
    WriteStructure(path, lines.mid(1));
    EXPECT_TRUE(link->ReloadCores()) << "lines removed";
    EXPECT_EQ(link->GetKorvoCore_All(0).Get(), before[1]);

    // The structure file gone, or the project closed: no cores, and that is a change.
    QFile::remove(StructureFilePath(path));
    EXPECT_TRUE(link->ReloadCores());
    EXPECT_EQ(link->GetKorvoCoreCount_All(), 0);
    EXPECT_FALSE(link->ReloadCores());
}

TEST_F(ProjectLinks, StructureRecordsCarryTheirProjectPath) {
    const QString path = InDesign("x.PrjPcb");
    WriteStructure(
        path, {"Record=KORVO_FPGA_DEVICE|ProjectPath=elsewhere|BaseComponentDesignator=U1", "Record=Other"});
    const QStringList records = ReadStructureRecords(path, QString::fromLatin1(cKorvoParameterName_FPGA));
    ASSERT_EQ(records.size(), 1);
    QString value;
    GetState_ParameterFromString(records[0], "ProjectPath", value);
    EXPECT_EQ(value, path);
    EXPECT_TRUE(ReadStructureRecords(InDesign("missing.PrjPcb"), "KORVO_CORE").isEmpty());
}

TEST_F(ProjectLinks, PCBComponentsWithTheirSubProjects) {
    const QString pcb = InDesign("boards/main.PrjPcb");
    QDir().mkpath(InDesign("boards"));
    AddProject(pcb, {});
    WriteStructure(pcb,
                   {"Record=KORVO_FPGA_DEVICE|BaseComponentDesignator=U1|LibraryReference=FPGA_A|"
                    "DocumentPath=/nowhere/a.SchDoc|Description=Main FPGA|SubProjectPath=..\\fpga\\a.PrjFpg|"
                    "SubPartUniqueId1=ABC|SubPartDocPath1=/nowhere/a.SchDoc|SubPartUniqueId2=DEF",
                    "Record=KORVO_FPGA_DEVICE|BaseComponentDesignator=U2|SubProjectPath=\\\\server\\b.PrjFpg",
                    "Record=KORVO_FPGA_DEVICE|BaseComponentDesignator=U3|SubProjectPath=C:\\c.PrjFpg"});
    InterfacePtr<IPCBProjectLink_Internal> link(new TPCBProjectLink(pcb));
    link->ReloadComponents();
    ASSERT_EQ(link->GetSchComponentLinkCount(), 3);
    EXPECT_EQ(link->GetProjectFullPath(), pcb);
    const InterfacePtr<ISchComponentLink> u1 = link->GetSchComponentLink(0);
    EXPECT_EQ(u1->GetComponentDesignator(), "U1");
    EXPECT_EQ(u1->GetDescription(), "Main FPGA");
    EXPECT_EQ(u1->GetProjectPath(), pcb);
    EXPECT_EQ(u1->GetSubProjectPath(), InDesign("fpga/a.PrjFpg"));
    EXPECT_EQ(static_cast<TSchComponentLink*>(u1.Get())->PartRecords().size(), 2u);
    EXPECT_EQ(link->GetSchComponentLink(1)->GetSubProjectPath(), "\\\\server\\b.PrjFpg");
    EXPECT_EQ(link->GetSchComponentLink(2)->GetSubProjectPath(), "C:\\c.PrjFpg");

    // The component finds the workbench's link of its FPGA project whatever the case.
    AddProject(InDesign("fpga/a.PrjFpg"), {});
    EXPECT_FALSE(u1->GetProjectLink());
    const InterfacePtr<IProjectLink> fpga = AddProjectLink(InDesign("FPGA/A.PRJFPG"));
    EXPECT_EQ(u1->GetProjectLink(), fpga);
    EXPECT_TRUE(link->ContainsProjectLink(fpga));

    // Another sub-project is written into every part's sheet through the schematic
    // editor, as a path relative to the PCB project, and the PCB project is compiled; the
    // same one again (any case) changes nothing.
    TFakeDesignServices services;
    IKorvoDesignServices* previous = SetDesignServices(&services);
    const InterfacePtr<TFakeDesignClient> client(new TFakeDesignClient);
    const InterfacePtr<IClient> previousClient = Client();
    SetClient(client.Get());
    const QString sheet = InDesign("boards/a.SchDoc");
    WriteStructure(pcb,
                   {"Record=KORVO_FPGA_DEVICE|BaseComponentDesignator=U1|SubProjectPath=..\\fpga\\a.PrjFpg|"
                    "SubPartUniqueId1=ABC|SubPartDocPath1=" +
                    sheet + "|SubPartUniqueId2=DEF|SubPartDocPath2=/nowhere"});
    testing_support::WriteDesignFile(sheet);
    link->ReloadComponents();
    const InterfacePtr<ISchComponentLink> again = link->GetSchComponentLink(0);
    again->SetSubProjectPath("..\\FPGA\\A.PrjFpg");
    EXPECT_TRUE(services.SheetPartCalls.isEmpty());
    again->SetSubProjectPath("..\\fpga\\other.PrjFpg");
    EXPECT_EQ(services.SheetPartCalls, QStringList{sheet + "|ABC|../fpga/other.PrjFpg"});
    EXPECT_EQ(
        static_cast<testing_support::TFakeProject*>(Workspace->DM_GetProjectFromPath(pcb).Get())->Compiles,
        1);
    EXPECT_EQ(again->GetSubProjectPath(), InDesign("fpga/a.PrjFpg"))
        << "until the compiled structure is read";
    EXPECT_EQ(client->Opened, QStringList{"SCH:" + sheet}) << "the sheet is opened to be changed";
    SetClient(previousClient.Get());
    SetDesignServices(previous);

    // A project that is not open has no components.
    Workspace->Projects.clear();
    link->ReloadComponents();
    EXPECT_EQ(link->GetSchComponentLinkCount(), 0);
    EXPECT_EQ(link->GetProjectFullPath(), "");
}
