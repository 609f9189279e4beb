// The host with the real workspace module compiles a whole project of schematic sheets
// served by the fake schematic editor: a top sheet placing a child sheet and a repeated
// channel, with ports, sheet entries, a harness connector and a bus. A recording module sees
// the document request, then notifications 7 and 6; the structure file beside the project
// names the top-level document and the sheet symbols; the flattened nets read through the
// project's interfaces are the expected ones in each hierarchy mode, and the bus's element
// net carries the bus's line, as navigation reads it. Run in a child
// process, so that the runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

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

// The lines of each net of the document by the net's name, each line as "x1,y1-x2,y2".
QHash<QString, QStringList> NetLines(IDocument& Document) {
    QHash<QString, QStringList> lines;
    for (int32_t n = 0; n < Document.DM_NetCount(); ++n) {
        const InterfacePtr<INet> net = Document.DM_Nets(n);
        QStringList& texts = lines[net->DM_NetName()];
        for (int32_t i = 0; i < net->DM_LineCount(); ++i) {
            const InterfacePtr<ILine> line = net->DM_Lines(i);
            texts << QStringLiteral("%1,%2-%3,%4")
                         .arg(line->DM_LX())
                         .arg(line->DM_LY())
                         .arg(line->DM_HX())
                         .arg(line->DM_HY());
        }
    }
    return lines;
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
                    compileLines << line.section(u'/', 0, 0).trimmed() +
                                        (line.contains(name) ? " " + name : "");
            EXPECT_EQ(compileLines, QStringList({QStringLiteral("Recorder request 0"),
                                                 QStringLiteral("Recorder document 7 ") + name,
                                                 QStringLiteral("Recorder document 6 ") + name}))
                << seen.join(u'\n').toStdString();

            // The structure file beside the project.
            QFile structure(path + QStringLiteral("Structure"));
            ASSERT_TRUE(structure.open(QIODevice::ReadOnly)) << expected.Mode;
            const QString text = QString::fromUtf8(structure.readAll());
            EXPECT_TRUE(text.contains(QStringLiteral("Record=TopLevelDocument|FileName=Top.SchDoc")))
                << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("Record=SheetSymbol|")), 4) << text.toStdString();

            // The flattened nets, read through the project's interfaces.
            const InterfacePtr<IDocument> flattened = project->DM_DocumentFlattened();
            ASSERT_TRUE(flattened) << expected.Mode;
            EXPECT_EQ(FlattenedNets(flattened).toStdString(), expected.Nets) << expected.Mode;
            ASSERT_TRUE(project->DM_TopLevelLogicalDocument());
            EXPECT_EQ(project->DM_TopLevelLogicalDocument()->DM_FileName(), QStringLiteral("Top.SchDoc"));
            // The bus's element net is drawn along its bus, as navigation and highlighting read
            // it: D0 carries every line of D[0..1] beside its own wire.
            const QHash<QString, QStringList> lines = NetLines(*project->DM_TopLevelLogicalDocument());
            const QStringList bus = lines.value(QStringLiteral("D[0..1]"));
            const QStringList element = lines.value(QStringLiteral("D0"));
            EXPECT_FALSE(bus.isEmpty()) << expected.Mode;
            for (const QString& line : bus)
                EXPECT_TRUE(element.contains(line))
                    << expected.Mode << " D0: " << element.join(u' ').toStdString();
            EXPECT_GT(element.size(), bus.size()) << expected.Mode << " and its own wire";
            EXPECT_EQ(project->DM_PhysicalDocumentCount(), expected.Mode == 1 || expected.Mode == 3 ? 3 : 5);
        }
    }
    rackmere::FileExtensions_Free();
}

TEST(HostProjectCompileRun, AWholeProjectCompilesThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectCompile.DISABLED_ChildCompilesAWholeProjectInEachHierarchyMode"),
        QString());
}
