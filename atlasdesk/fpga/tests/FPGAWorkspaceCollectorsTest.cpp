// The compile's lists of FPGA components: a board project's components of known devices
// become FPGA or hard-processor items (a multi-part component once), an FPGA project's
// soft cores, core-project components and ASPs their own items, and only while the compile
// builds the structure.
#include <gtest/gtest.h>

#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "testing/DesignBuilder.h"
#include "testing/DeviceTestSupport.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

const char* const cDevices = R"j({"devices": [
    {"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2", "supports": ["FPGA"], "pins": []},
    {"name": "CPU-ARM7", "vendor": "Xilinx", "family": "Tessa2", "supports": ["PROC"], "pins": []}]})j";

struct TCollected {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Design;
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Board.SchDoc"));
    InterfacePtr<IInterface> Shared{new TInterfacedObject<IInterface>};

    explicit TCollected(int32_t Kind = eIdProjectBoardLevel)
        : Design(Kind) {
        device_testing::SetChainwardenScript(cDevices);
    }
    ~TCollected() {
        device_testing::SetChainwardenScript("");
        Design.Project().ClearCompileResults();
    }
    // A placed part; the compile makes its component.
    TPart& Component(const char* Designator, const char* Device) {
        TPart& part = Design.Part(Sheet, QLatin1String(Designator));
        part.UniqueIdPath = QString();
        part.UniqueIdName = QLatin1String(Designator) + QStringLiteral("ID");
        part.DesignItemID = QLatin1String(Device);
        part.SymbolReference = QLatin1String(Device);
        Design.PlacedPin(Sheet, QLatin1String(Designator) + QStringLiteral("-1"), eElectricIO);
        return part;
    }
    // Compiles and collects as the compile does: "<kind> <designator> <device>" per item.
    QStringList Collect(void (*Collector)(TProject&), bool Collecting = true) {
        TProject& project = Design.Project();
        project.TopLevelLogicalDocument = &Sheet;
        project.PhysicalDocuments = {&Sheet};
        project.FlattenProject(eFlatten_Flat, nullptr);
        TProjectStructure& structure = project.ProjectStructure();
        structure.Clear();
        structure.Collecting = Collecting;
        Collector(project);
        structure.Collecting = false;
        QStringList items;
        for (int32_t i = 0; i < structure.GetCount(); ++i) {
            TProjectStructureItem* item = structure.GetItem(i);
            items << item->GetKind() + u' ' + item->GetParameter(QStringLiteral("BaseComponentDesignator")) +
                         u' ' + item->GetParameter(QStringLiteral("KorvoDeviceId"));
        }
        return items;
    }
};

TEST(FPGAWorkspaceCollectors, BoardComponentsOfKnownDevicesAreFPGAOrProcessorItems) {
    TCollected c;
    c.Component("U1", "TPX200-FT64");
    c.Component("U2", "CPU-ARM7");
    c.Component("R1", "RES");
    EXPECT_EQ(c.Collect(CollectPCBProjectFPGAComponents),
              QStringList({"FPGA_COMPONENT U1 TPX200-FT64", "HARD_PROCESSOR_COMPONENT U2 CPU-ARM7"}));
    // Outside the compile's building of the structure nothing is written.
    EXPECT_EQ(c.Collect(CollectPCBProjectFPGAComponents, false), QStringList());
    // An FPGA project has no board components.
    EXPECT_EQ(c.Collect(CollectFPGAProjectCoreItems), QStringList());
}

TEST(FPGAWorkspaceCollectors, FPGAProjectsListTheirCoresAndCoreProjectComponents) {
    TCollected c(eIdProjectFPGA);
    TPart& cpu = c.Component("U3", "TSK3000");
    cpu.AddParameter(QStringLiteral("KORVO_CORE"), QStringLiteral("Processor_OCDS"));
    c.Component("U4", "FILTER").AddParameter(QStringLiteral("CORE_COMPONENT"), QStringLiteral("true"));
    c.Component("U5", "NAND");
    c.Component("U6", "WB_ASP");
    const QStringList items = c.Collect(CollectFPGAProjectCoreItems);
    EXPECT_EQ(items, QStringList({"KORVO_CORE_COMPONENT U3 TSK3000", "CORE_PROJECT_COMPONENT U4 FILTER",
                                  "ASP_COMPONENT U6 WB_ASP"}));
    // The soft core's item holds its parameters too.
    TProjectStructureItem* core =
        c.Design.Project().ProjectStructure().FindItem(QStringLiteral("KORVO_CORE_COMPONENT"));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetParameter(QStringLiteral("KORVO_CORE")), QStringLiteral("Processor_OCDS"));
    EXPECT_EQ(core->GetParameter(QStringLiteral("SubPartUniqueId1")), cpu.GetUniqueId());
    EXPECT_EQ(core->GetParameter(QStringLiteral("DocumentName")), QStringLiteral("Board.SchDoc"));
    // A board project has no cores.
    TCollected board;
    board.Component("U3", "TSK3000")
        .AddParameter(QStringLiteral("KORVO_CORE"), QStringLiteral("Processor_OCDS"));
    EXPECT_EQ(board.Collect(CollectFPGAProjectCoreItems), QStringList());
}

} // namespace
