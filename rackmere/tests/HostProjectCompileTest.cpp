// The host with the real workspace module compiles a whole project of schematic sheets
// served by the fake schematic editor: a top sheet placing a child sheet and a repeated
// channel, with ports, sheet entries, a harness connector and a bus. A recording module sees
// the document request, then notifications 7 and 6; the structure file beside the project
// names the top-level document and the sheet symbols; the flattened nets read through the
// project's interfaces are the expected ones in each hierarchy mode. Run in a child
// process, so that the runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QFile>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostNetTexts.h"
#include "testing/HostSchCompileClient.h"
#include "testing/HostTestSupport.h"
#include "testing/ProjectCompileDesign.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_project_compile {

using TCompileClient = TSchCompileClient;

QString FlattenedNets(const InterfacePtr<IDocument>& Flattened) {
    return DocumentNetTexts(Flattened).join(u'|');
}

class HostProjectCompile : public vfstest::HostFilesTest {};

} // namespace host_project_compile

using namespace host_project_compile;

TEST_F(HostProjectCompile, DISABLED_ChildCompilesAWholeProjectInEachHierarchyMode) {
    rackmere::FileExtensions_Create(ProgramFolder);
    {
        TEvents events;
        TCompileClient client(events, ProgramFolder);
        client.KnownModules = {QStringLiteral("Atlasdesk"), QStringLiteral("Recorder")};
        ASSERT_TRUE(client.StartServer(QStringLiteral("Atlasdesk")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("Recorder")));
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const QString root = testing_support::MakeTempDir();
        for (const compile_design::TExpectedNets& expected : compile_design::cDesignNets) {
            const QString folder = root + QStringLiteral("/Mode%1").arg(expected.Mode);
            const QString path = compile_design::WriteDesign(folder, expected.Mode);
            ASSERT_TRUE(workspace->DM_OpenProject(path, false));
            const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
            ASSERT_TRUE(project);
            events.Lines.clear();
            ASSERT_EQ(project->DM_Compile(), -1) << expected.Mode;

            // The recording module saw the request, then 7, then 6, for the project's document.
            const QStringList seen = events.Lines.filter(QStringLiteral("Recorder "));
            const QString name = QStringLiteral("Design.PrjPcb");
            QStringList compileLines;
            for (const QString& line : seen)
                if (line.startsWith(QLatin1String("Recorder request")) ||
                    line.startsWith(QLatin1String("Recorder document 7")) ||
                    line.startsWith(QLatin1String("Recorder document 6")))
                    compileLines << line.section(u'/', 0, 0).trimmed() + (line.contains(name) ? " " + name : "");
            EXPECT_EQ(compileLines, QStringList({QStringLiteral("Recorder request 0"),
                                                 QStringLiteral("Recorder document 7 ") + name,
                                                 QStringLiteral("Recorder document 6 ") + name}))
                << seen.join(u'\n').toStdString();

            // The structure file beside the project.
            QFile structure(path + QStringLiteral("Structure"));
            ASSERT_TRUE(structure.open(QIODevice::ReadOnly)) << expected.Mode;
            const QString text = QString::fromUtf8(structure.readAll());
            EXPECT_TRUE(text.contains(QStringLiteral("Record=TopLevelDocument|FileName=Top.SchDoc"))) << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("Record=SheetSymbol|")), 4) << text.toStdString();

            // The flattened nets, read through the project's interfaces.
            const InterfacePtr<IDocument> flattened = project->DM_DocumentFlattened();
            ASSERT_TRUE(flattened) << expected.Mode;
            EXPECT_EQ(FlattenedNets(flattened).toStdString(), expected.Nets) << expected.Mode;
            ASSERT_TRUE(project->DM_TopLevelLogicalDocument());
            EXPECT_EQ(project->DM_TopLevelLogicalDocument()->DM_FileName(), QStringLiteral("Top.SchDoc"));
            EXPECT_EQ(project->DM_PhysicalDocumentCount(), expected.Mode == 1 || expected.Mode == 3 ? 3 : 5);
        }
    }
    rackmere::FileExtensions_Free();
}

TEST(HostProjectCompileRun, AWholeProjectCompilesThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectCompile.DISABLED_ChildCompilesAWholeProjectInEachHierarchyMode"), QString());
}
