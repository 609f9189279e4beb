// The host with the real workspace module compiles a board project whose only source is an
// EDIF netlist: the flattened design read through the project's interfaces has the
// netlist's parts, pins and nets, also when its keywords are written in capitals; a netlist
// the parser rejects leaves an error message of the compile that says what was found where. Run in a child
// process, so that the runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QDir>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostNetTexts.h"
#include "testing/HostSchCompileClient.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/TwoResistorNetlist.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_edif_netlist {

const char* const cNetlist = testing_support::cTwoResistorNetlist;

QString WriteProject(const QString& Folder, const QByteArray& Netlist) {
    QDir().mkpath(Folder);
    testing_support::WriteFile(Folder + QStringLiteral("/Board.edf"), Netlist);
    return testing_support::WriteFile(Folder + QStringLiteral("/Board.PrjPcb"),
                                      "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Board.edf\r\n");
}

class HostEdifNetlist : public vfstest::HostFilesTest {};

} // namespace host_edif_netlist

using namespace host_edif_netlist;

TEST_F(HostEdifNetlist, DISABLED_ChildCompilesABoardProjectOfAnEdifNetlist) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString root = testing_support::MakeTempDir();

    const QString path = WriteProject(root + QStringLiteral("/Good"), cNetlist);
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->DM_Compile(), -1);
    const InterfacePtr<IDocument> flattened = project->DM_DocumentFlattened();
    ASSERT_TRUE(flattened);
    // R2's second pin is on no net
    EXPECT_EQ(DocumentNetTexts(flattened), QStringList({">VIN R1-1", "R1-2 R2-1"}))
        << DocumentNetTexts(flattened).join(u'|').toStdString();
    EXPECT_EQ(flattened->DM_ComponentCount(), 2);

    const QString broken = WriteProject(root + QStringLiteral("/Broken"), "(edif board (edifVersion 2 0 0)");
    ASSERT_TRUE(workspace->DM_OpenProject(broken, false));
    const InterfacePtr<IProject> failed = workspace->DM_GetProjectFromPath(broken);
    ASSERT_TRUE(failed);
    failed->DM_Compile();
    QStringList messages;
    for (int32_t i = 0; i < failed->DM_ViolationCount(); ++i)
        messages << failed->DM_Violations(i)->DM_DetailString();
    // The file ends inside the construct: nothing was found where "(" of its next part belongs,
    // and the message says where.
    ASSERT_EQ(messages.filter(QStringLiteral("Board.edf")).size(), 1) << messages.join(u'\n').toStdString();
    const QString message = messages.filter(QStringLiteral("Board.edf")).front();
    EXPECT_TRUE(message.contains(QStringLiteral("Syntax Error - Found \"\"")) &&
                message.contains(QStringLiteral("Expected (")) && message.contains(QStringLiteral("Line: 1")))
        << message.toStdString();

    // Keywords in capitals read alike, and a view named NETLIST, written like a keyword, is
    // the same view wherever it is named: the netlist compiles to the same nets.
    const QString upper = WriteProject(root + QStringLiteral("/Upper"), QByteArray(cNetlist).toUpper());
    ASSERT_TRUE(workspace->DM_OpenProject(upper, false));
    const InterfacePtr<IProject> capitals = workspace->DM_GetProjectFromPath(upper);
    ASSERT_TRUE(capitals);
    ASSERT_EQ(capitals->DM_Compile(), -1);
    const InterfacePtr<IDocument> upperFlat = capitals->DM_DocumentFlattened();
    ASSERT_TRUE(upperFlat);
    EXPECT_EQ(DocumentNetTexts(upperFlat), QStringList({">VIN R1-1", "R1-2 R2-1"}))
        << DocumentNetTexts(upperFlat).join(u'|').toStdString();
}

TEST(HostEdifNetlistRun, ABoardProjectOfAnEdifNetlistCompilesThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEdifNetlist.DISABLED_ChildCompilesABoardProjectOfAnEdifNetlist"), QString());
}
