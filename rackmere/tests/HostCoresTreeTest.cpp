// Rackmere with its real modules: an FPGA project opened in the workspace appears in the
// devices view's cores tree, whose cores find their schematic through the project the
// runtime's GetWorkspace hands out (the workspace module's own export).
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; Parent && i < Parent->childCount(); ++i)
        if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    return nullptr;
}

QTreeWidget* CoresTree() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* tree = window->findChild<QTreeWidget*>(u"Grid_KorvoCores"_qs)) return tree;
    return nullptr;
}

QTreeWidgetItem* TopRow(QTreeWidget* Tree, const QString& Text) {
    for (int i = 0; Tree && i < Tree->topLevelItemCount(); ++i)
        if (Tree->topLevelItem(i)->text(0) == Text) return Tree->topLevelItem(i);
    return nullptr;
}

} // namespace

TEST(HostCoresTreeChild, DISABLED_AnOpenedFPGAProjectsCoresFindTheirSchematicThroughTheWorkspace) {
    const QString folder = testing_support::MakeTempDir(u"soc"_qs);
    testing_support::WriteFile(folder + u"/Top.SchDoc"_qs, "x");
    const QString project = testing_support::WriteFile(
        folder + u"/Soc.PrjFpg"_qs, "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
    testing_support::WriteFile(folder + u"/Soc.PrjFpgStructure"_qs,
                               "Record=KORVO_CORE|KORVO_CORE=Processor_OCDS|ComponentDesignator=U3|"
                               "LibraryReference=MRW3000|KORVO_JTAG_INDEX=1|DocumentName=top.schdoc\n");

    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed({project});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace) << "the runtime binds the workspace module's export";
        ASSERT_TRUE(workspace->DM_GetProjectFromPath(project));

        rackmere::MainForm()->ActionDevices->trigger();
        QTreeWidgetItem* row = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = TopRow(CoresTree(), u"Soc.PrjFpg"_qs)) != nullptr; },
                                    host_driver::cHostStartTimeout))
            << "the devices view lists the opened FPGA project";
        QTreeWidgetItem* core = Child(row, u"U3"_qs);
        ASSERT_TRUE(core);
        EXPECT_EQ(core->text(1), u"MRW3000"_qs);
        EXPECT_EQ(core->text(2), u"Top.SchDoc"_qs)
            << "the core's schematic, found among the project's documents";
        EXPECT_EQ(core->text(3), folder);

        QTreeWidget* tree = CoresTree();
        tree->window()->resize(900, 600);
        tree->window()->show();
        QCoreApplication::processEvents();
        SaveScreenshot(*tree, u"HostCoresTree_FPGAProject"_qs);
    }
    rackmere::FileExtensions_Free();
}

TEST(HostCoresTree, TheDevicesViewsCoresTreeReadsAnFPGAProjectThroughTheWorkspace) {
    host_driver::RunChildScenario(
        u"HostCoresTreeChild.DISABLED_AnOpenedFPGAProjectsCoresFindTheirSchematicThroughTheWorkspace"_qs,
        QString());
}
