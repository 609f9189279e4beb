// The devices view meeting a design the workspace compiled: an FPGA project of sheets (a
// soft processor and two instruments placed as JTAG devices in a sub-sheet) goes through
// the workspace's whole-project compile, which leaves the chain positions in the project's
// structure file; the project link reads them, and on a simulated board, through the real
// JTAG library, each soft device of the board's soft chain is linked to the core of its
// "KORVO_JTAG_INDEX".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/FakeWorkspace.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/ProjectCompileDesign.h"

namespace atlasdesk::chain_design_testing {

// An FPGA project of schematic sheets. The model's projects of that kind do not take
// sheets as compile sources yet; this one does, as a design of sheets needs.
class TSheetFpgaProject : public TProject {
    ATLASDESK_MODEL_CLASS(TSheetFpgaProject, TProject)
public:
    TSheetFpgaProject()
        : TProject(eIdProjectFPGA) {}
    const TStringList& GetCompileSourceKinds() override {
        FKinds.Clear();
        FKinds.Add(QStringLiteral("SCH"));
        return FKinds;
    }
    bool IsCompileSourceKind(const QString& Kind) override {
        return Kind.compare("SCH", Qt::CaseInsensitive) == 0;
    }

private:
    TStringList FKinds;
};

} // namespace atlasdesk::chain_design_testing

namespace gatecraft_testing {
namespace {

class TProjectFile : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TProjectFile(const QString& APath)
        : Path(APath) {}
    QString GetFileName() override { return Path; }
    void SetModified(LongBool) override {}
    QString Path;
};

// Compiles the FPGA project of the folder through the workspace's compile, the sheets on
// the fake schematic editor; the soft-device names are the cores' library references.
void CompileDesign(const QString& ProjectPath, const QStringList& SoftNames) {
    testing_support::TModelTestEnvironment env;
    env.Client->DocumentKinds = {{"SCHDOC", "SCH"}, {"PRJFPG", "FPGAPROJECT"}};
    env.Client->WindowKinds["SCH"] = InterfacePtr<fake_editors::TFakeWindowKind>(
        new fake_editors::TFakeWindowKind("SCH", "SCH Document", {"SearchPathDocument"}));
    testing_support::DialogAnswers answers{mrOk};
    testing_support::TFakeProjectWorkspace workspace;
    fake_editors::InstallSheetFiles(*env.Sch);
    compile_design::WriteCoreDesign(QFileInfo(ProjectPath).path(), QFileInfo(ProjectPath).fileName(),
                                    SoftNames);
    auto project = std::make_unique<atlasdesk::chain_design_testing::TSheetFpgaProject>();
    const InterfacePtr<TProjectFile> file(new TProjectFile(ProjectPath));
    project->ServerDocument = file.Get();
    project->LoadFromFile(ProjectPath);
    bool cancelled = false;
    project->Compile(2, nullptr, cancelled);
    project->ViolationManager()->ClearViolations();
}

class KorvoChainDesignOnSim : public KorvoWorkbenchOnSimBoards {};

// The simulated board's soft chain begins with its soft core, which the JTAG library knows
// by no name of its own, then the frequency counter and the clock generator; its FPGA is
// named by its driver.
const QStringList cSoftChain{"GenericDevice", "FRQCNT2", "CLKGEN"};
const QString cBoardFpga = QStringLiteral("TESSAPLEX_FPGA");

TEST_F(KorvoChainDesignOnSim, EachSoftDeviceIsLinkedToTheCoreOfItsChainIndex) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Chip.PrjFpg");
    CompileDesign(path, cSoftChain);
    QFile structure(gatecraft::StructureFilePath(path));
    ASSERT_TRUE(structure.open(QIODevice::ReadOnly)) << "the compile leaves the structure file";
    const QString text = QString::fromUtf8(structure.readAll());
    EXPECT_TRUE(text.contains("Record=KORVO_CORE|ComponentDesignator=U1|BaseComponentDesignator=U1|"
                              "DocumentName=Cores.SchDoc|LibraryReference=GenericDevice"))
        << text.toStdString();

    // The workspace holds the project with a configuration for the board's FPGA, and the
    // devices view links the project before it goes live.
    auto* workspace = new testing_support::TFakeWorkspace;
    const InterfacePtr<IWorkspace> workspaceRef(workspace);
    rt_workspace_testing::SetWorkspaceOverride(workspaceRef);
    auto* project = new testing_support::TFakeProject(path);
    workspace->Projects.emplace_back(project);
    project->DM_AddConfiguration("Board");
    project->TargetDevices.emplace_back("Board", cBoardFpga);
    Start(1);
    InterfacePtr<IProjectLink_Internal> link(new gatecraft::TProjectLink(path));
    EXPECT_TRUE(link->ReloadCores());
    Workbench->AddProjectLink(InterfacePtr<IProjectLink>(link.Get()));
    GoLive();

    const char* const designators[] = {"U1", "U2", "U3"};
    int32_t ports = 0;
    for (IKorvoPort* port : Ports()) {
        if (port->GetSoftDeviceCount() == 0) continue;
        ++ports;
        ASSERT_GT(port->GetSoftDeviceCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            const InterfacePtr<IDeviceLink> device = port->GetSoftDevice(i);
            ASSERT_EQ(device->GetDeviceName(), cSoftChain[i]) << "the board's chain as the design expects it";
            const InterfacePtr<IKorvoCore> core = device->GetKorvoCore();
            ASSERT_TRUE(core) << i;
            EXPECT_EQ(core->GetComponentDesignator(), QLatin1String(designators[i])) << i;
            EXPECT_EQ(core->GetJTagIndex_FromCore(), i) << designators[i];
            EXPECT_EQ(core, link->GetCoreFromDesignator(QLatin1String(designators[i])))
                << "the project's own core";
        }
        for (int32_t i = 3; i < port->GetSoftDeviceCount(); ++i) {
            const InterfacePtr<IKorvoCore> core = port->GetSoftDevice(i)->GetKorvoCore();
            EXPECT_TRUE(!core || core->GetJTagIndex_FromCore() < 0)
                << "past the design's cores: no core of it";
        }
    }
    EXPECT_GE(ports, 1);
    Workbench->Preferences()->SetLive(false);
    Workbench->RemoveProjectLink(InterfacePtr<IProjectLink>(link.Get()));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}

} // namespace
} // namespace gatecraft_testing
