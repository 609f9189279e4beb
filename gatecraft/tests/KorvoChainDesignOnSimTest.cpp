// The devices view meeting a design the workspace compiled: an FPGA project of sheets (a
// soft processor and two instruments placed as JTAG devices in a sub-sheet) goes through
// the workspace's whole-project compile, which leaves the chain positions in the project's
// structure file; the project link reads them, and on a simulated board, through the real
// JTAG library, each soft device of the board's soft chain is linked to the core of its
// "KORVO_JTAG_INDEX". The board's FPGA follows the project when it is renamed or its
// configurations change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/binding/ClientServer.h"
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

// The simulated board's soft chain begins with its soft core, which the JTAG library knows
// by no name of its own, then the frequency counter and the clock generator; its FPGA is
// named by its driver.
const QStringList cSoftChain{"GenericDevice", "FRQCNT2", "CLKGEN"};
const QString cBoardFpga = QStringLiteral("TESSAPLEX_FPGA");

class KorvoChainDesignOnSim : public KorvoWorkbenchOnSimBoards {
protected:
    // The project of that path in the workspace, with a configuration for the board's FPGA,
    // linked with its cores before the devices view goes live on one board.
    InterfacePtr<IProjectLink_Internal> LinkedLive(const QString& APath) {
        FWorkspace = InterfacePtr<IWorkspace>(new testing_support::TFakeWorkspace);
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
        auto* project = new testing_support::TFakeProject(APath);
        static_cast<testing_support::TFakeWorkspace*>(FWorkspace.Get())->Projects.emplace_back(project);
        project->DM_AddConfiguration("Board");
        project->TargetDevices.emplace_back("Board", cBoardFpga);
        Start(1);
        if (HasFatalFailure()) return nullptr;
        InterfacePtr<IProjectLink_Internal> link(new gatecraft::TProjectLink(APath));
        link->ReloadCores();
        Workbench->AddProjectLink(InterfacePtr<IProjectLink>(link.Get()));
        GoLive();
        return link;
    }
    testing_support::TFakeWorkspace& Workspace() {
        return *static_cast<testing_support::TFakeWorkspace*>(FWorkspace.Get());
    }
    testing_support::TFakeProject& Project(size_t AIndex = 0) {
        return *static_cast<testing_support::TFakeProject*>(Workspace().Projects.at(AIndex).Get());
    }
    // The board FPGAs of the ports that have one.
    std::vector<InterfacePtr<IDeviceLink_Hard>> BoardFpgas() {
        std::vector<InterfacePtr<IDeviceLink_Hard>> fpgas;
        for (IKorvoPort* port : Ports())
            for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i) {
                InterfacePtr<IDeviceLink_Hard> hard;
                if (Supports(port->GetHardDevice(i), hard) &&
                    hard->GetDeviceName().compare(cBoardFpga, Qt::CaseInsensitive) == 0)
                    fpgas.push_back(hard);
            }
        return fpgas;
    }
    void Announce(const InterfacePtr<IDocumentNotification>& ANotification) {
        Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(ANotification.Get()));
    }

private:
    InterfacePtr<IWorkspace> FWorkspace;
};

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
    const InterfacePtr<IProjectLink_Internal> link = LinkedLive(path);
    ASSERT_TRUE(link);
    ASSERT_GT(link->GetKorvoCoreCount_All(), 0);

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

class TCompiledProjectFile : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TCompiledProjectFile(QString APath)
        : FPath(std::move(APath)) {}
    QString GetFileName() override { return FPath; }
    QString GetKind() override { return QStringLiteral("FPGAPROJECT"); }

private:
    QString FPath;
};

// The design's cores by library reference, in chain order, as a compile writes them.
void WriteCores(const QString& AProjectPath, const QStringList& ALibraries) {
    QFile file(gatecraft::StructureFilePath(AProjectPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < ALibraries.size(); ++i)
        file.write(QStringLiteral("Record=KORVO_CORE|KORVO_CORE=Instrument|ComponentDesignator=U%1|"
                                  "LibraryReference=%2|KORVO_JTAG_INDEX=%3\n")
                       .arg(i + 1)
                       .arg(ALibraries[i])
                       .arg(i)
                       .toUtf8());
}

// Each compile of the linked project matches the board's whole soft chain against its cores
// again; the port tells whether they match and, when not, what differs.
TEST_F(KorvoChainDesignOnSim, EachCompileMatchesTheChainAgainAndNamesWhatDiffers) {
    const QStringList board{"GenericDevice", "FRQCNT2",    "CLKGEN",
                            "TERMINAL",      "DIGITAL_IO", "CROSSPOINT_SWITCH"};
    struct Case {
        const char* What;
        QStringList Design;
        const char* Differences;
    };
    const Case cases[] = {
        {"the board's own", board, ""},
        {"two exchanged",
         {"GenericDevice", "FRQCNT2", "CLKGEN", "DIGITAL_IO", "TERMINAL", "CROSSPOINT_SWITCH"},
         "Soft device 3 is TERMINAL; the project has DIGITAL_IO (U4) there.\n"
         "Soft device 4 is DIGITAL_IO; the project has TERMINAL (U5) there."},
        {"fewer",
         {"GenericDevice", "FRQCNT2", "CLKGEN", "TERMINAL"},
         "Soft device 4 is DIGITAL_IO; the project has nothing there.\n"
         "Soft device 5 is CROSSPOINT_SWITCH; the project has nothing there."},
        {"one more", board + QStringList{"RAM_16x32"},
         "The project's RAM_16x32 (U7) is not on the soft chain."},
        {"the board's own again", board, ""},
    };
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Chip.PrjFpg");
    WriteCores(path, {});
    const InterfacePtr<IProjectLink_Internal> link = LinkedLive(path);
    ASSERT_TRUE(link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteCores(path, c.Design);
        Workbench->HandleKorvoWorkbenchNotification(InterfacePtr<INotification>(new TDocumentNotification(
            cDocumentCompiled, InterfacePtr<IServerDocument>(new TCompiledProjectFile(path)))));
        int32_t ports = 0;
        for (IKorvoPort* port : Ports()) {
            const auto internal = QueryInterfacePtr<IKorvoPort_Internal>(port);
            if (!internal || port->GetSoftDeviceCount() == 0) continue;
            ++ports;
            EXPECT_EQ(internal->GetSoftDevicesMatchDesign(), *c.Differences == 0);
            EXPECT_EQ(internal->GetSoftChainDifferences().toStdString(), c.Differences);
        }
        EXPECT_GE(ports, 1);
    }
    Workbench->Preferences()->SetLive(false);
    Workbench->RemoveProjectLink(InterfacePtr<IProjectLink>(link.Get()));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}

// Save As gives the project a new file name: the link that held the old one (in any case)
// takes the new, and the board's FPGA stays linked to the project under it.
TEST_F(KorvoChainDesignOnSim, ARenamedProjectKeepsItsDevicesLinkedUnderTheNewName) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Chip.PrjFpg");
    const QString renamed = folder.path() + QStringLiteral("/Chip Copy.PrjFpg");
    WriteCores(path, {"GenericDevice", "FRQCNT2", "CLKGEN"});
    const InterfacePtr<IProjectLink_Internal> link = LinkedLive(path);
    ASSERT_TRUE(link);
    const auto fpgas = BoardFpgas();
    ASSERT_FALSE(fpgas.empty());
    for (const auto& fpga : fpgas)
        ASSERT_EQ(fpga->GetProjectLink().Get(), link.Get()) << "linked before the rename";
    QFile::copy(gatecraft::StructureFilePath(path), gatecraft::StructureFilePath(renamed));

    // The workspace holds the project under its new name when the rename is announced.
    auto* project = new testing_support::TFakeProject(renamed);
    project->DM_AddConfiguration("Board");
    project->TargetDevices.emplace_back("Board", cBoardFpga);
    Workspace().Projects.assign(1, InterfacePtr<IProject>(project));
    Announce(TDocumentNotification::CreateForRename(
        cDocumentNameChanging, InterfacePtr<IServerDocument>(new TCompiledProjectFile(renamed)),
        path.toUpper()));

    EXPECT_EQ(link->GetProjectFullPath(), renamed);
    EXPECT_EQ(link->GetProject().Get(), static_cast<IProject*>(project));
    for (const auto& fpga : fpgas) {
        EXPECT_EQ(fpga->GetProjectLink().Get(), link.Get());
        EXPECT_EQ(fpga->GetProject().Get(), static_cast<IProject*>(project));
        EXPECT_EQ(fpga->GetConfiguration(), "Board");
    }
    EXPECT_GT(link->GetKorvoCoreCount_All(), 0) << "the cores read under the new name";

    // A rename of another file leaves the link where it is.
    Announce(TDocumentNotification::CreateForRename(
        cDocumentNameChanging, InterfacePtr<IServerDocument>(new TCompiledProjectFile(renamed)),
        folder.path() + QStringLiteral("/Other.PrjFpg")));
    EXPECT_EQ(link->GetProjectFullPath(), renamed);
    Workbench->Preferences()->SetLive(false);
    Workbench->RemoveProjectLink(InterfacePtr<IProjectLink>(link.Get()));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}

// New options of the project: the board's FPGA follows its configurations, keeping its own
// while it fits, taking another of the project that does, let go when none does and taken
// back when one fits again.
TEST_F(KorvoChainDesignOnSim, AChangedProjectRelinksOrFreesItsDevices) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Chip.PrjFpg");
    WriteCores(path, {"GenericDevice", "FRQCNT2", "CLKGEN"});
    const InterfacePtr<IProjectLink_Internal> link = LinkedLive(path);
    ASSERT_TRUE(link);
    const auto fpgas = BoardFpgas();
    ASSERT_FALSE(fpgas.empty());
    struct Case {
        const char* What;
        std::vector<std::pair<QString, QString>> Targets;
        bool Linked;
        const char* Configuration;
    };
    const Case cases[] = {
        {"unchanged", {{"Board", cBoardFpga}}, true, "Board"},
        {"its configuration renamed", {{"Bench", cBoardFpga}}, true, "Bench"},
        {"no configuration for the part", {{"Bench", "NO_SUCH_PART"}}, false, ""},
        {"one again", {{"Other", "NO_SUCH_PART"}, {"Lab", cBoardFpga}}, true, "Lab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        testing_support::TFakeProject& project = Project();
        project.Configurations.clear();
        project.TargetDevices = c.Targets;
        for (const auto& [configuration, device] : c.Targets)
            project.DM_AddConfiguration(configuration);
        Announce(InterfacePtr<IDocumentNotification>(new TDocumentNotification(
            cDocumentProjectChanged, InterfacePtr<IServerDocument>(new TCompiledProjectFile(path)))));
        for (const auto& fpga : BoardFpgas()) {
            EXPECT_EQ(fpga->GetProjectLink().Get(), c.Linked ? link.Get() : nullptr);
            EXPECT_EQ(fpga->GetConfiguration(), c.Configuration);
        }
        EXPECT_EQ(BoardFpgas().size(), fpgas.size()) << "the device keeps its part";
    }
    Workbench->Preferences()->SetLive(false);
    Workbench->RemoveProjectLink(InterfacePtr<IProjectLink>(link.Get()));
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}

} // namespace
} // namespace gatecraft_testing
