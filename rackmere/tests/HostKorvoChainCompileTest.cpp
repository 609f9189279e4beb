// The host's workspace module compiling a design whose sub-sheet holds a soft processor and
// two instruments as JTAG devices: the structure file beside the project gets one core
// record per device, numbered along the chain the compile built, and the project's
// document structure, read through its interfaces, holds the sub-sheet. Run in a child
// process, so that the runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QFile>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostSchCompileClient.h"
#include "testing/ProjectCompileDesign.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_korvo_chain {

// Each core record of the structure file as its designator, ":" and its chain index.
QStringList CoreRecords(const QString& ProjectPath) {
    QFile file(ProjectPath + QStringLiteral("Structure"));
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("no structure file")};
    QStringList records;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("Record=KORVO_CORE|"))) continue;
        QString designator, index;
        GetState_ParameterFromString(line, QStringLiteral("ComponentDesignator"), designator);
        GetState_ParameterFromString(line, QStringLiteral("KORVO_JTAG_INDEX"), index);
        records << designator + u':' + index;
    }
    return records;
}

class HostKorvoChainCompile : public vfstest::HostFilesTest {};

} // namespace host_korvo_chain

using namespace host_korvo_chain;

TEST_F(HostKorvoChainCompile, DISABLED_ChildNumbersTheCoresAlongTheChainItBuilds) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString folder = testing_support::MakeTempDir();
    const QString path = compile_design::WriteCoreDesign(
        folder, QStringLiteral("Design.PrjPcb"),
        {QStringLiteral("LIB_U1"), QStringLiteral("LIB_U2"), QStringLiteral("LIB_U3")});
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->DM_GetTopLevelDocumentStructure()) << "nothing compiled yet";
    ASSERT_EQ(project->DM_Compile(), -1);

    EXPECT_EQ(CoreRecords(path), QStringList({"U1:0", "U2:1", "U3:2"}));
    const InterfacePtr<IDocumentStructure> top = project->DM_GetTopLevelDocumentStructure();
    ASSERT_TRUE(top);
    ASSERT_TRUE(top->DM_GetDocument());
    EXPECT_EQ(top->DM_GetDocument()->DM_FileName(), "Top.SchDoc");
    ASSERT_EQ(top->DM_GetLogicalSubStructureCount(), 1);
    const InterfacePtr<IDocumentStructure> cores = top->DM_GetLogicalSubStructure(0);
    ASSERT_TRUE(cores->DM_GetDocument());
    EXPECT_EQ(cores->DM_GetDocument()->DM_FileName(), "Cores.SchDoc");
    EXPECT_TRUE(top->DM_GetDocStructureForPath(folder + "/CORES.SchDoc"));
}

TEST(HostKorvoChainCompileRun, TheWorkspaceModuleNumbersTheCoresOfACompiledDesign) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKorvoChainCompile.DISABLED_ChildNumbersTheCoresAlongTheChainItBuilds"),
        QString());
}
