// The embedded project's memories in the running program: Rackmere opens a copy of the
// demo workspace and its embedded project, compiles the project through the stand-in
// toolchain (which writes one HEX file per memory), the workspace's memory download
// service dates the program, and "Atlasdesk:DocumentOptions" opens the project options on
// the memory page ("ApplicationMemory") and on the sections page ("SectionsReservedAreas").
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/DateTime.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_embedded_memory {

QString CurrentTab(QWidget& Dialog) {
    auto* tabs = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
}

} // namespace host_embedded_memory

namespace hem = host_embedded_memory;

TEST(HostEmbeddedMemoryChild, DISABLED_TheEmbeddedProjectsMemoriesInTheRunningProgram) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString soft = copy + QStringLiteral("/Soft/Soft.PrjEmb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"), soft});
    host_driver::TShownDialogs dialogs;
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("Soft.PrjEmb"));
    ASSERT_TRUE(node.isValid());

    // The memory download service knows no program before the compile, and its date after.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    InterfacePtr<IMemoryDownloadService> service;
    ASSERT_TRUE(Supports<IMemoryDownloadService>(workspace.Get(), service)) << "the workspace offers it";
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(soft);
    ASSERT_TRUE(project);
    EXPECT_EQ(service->GetProgramTimeStamp(InterfacePtr<IInterface>(project.Get())).Value, 0.0);
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    const QString output = copy + QStringLiteral("/Soft/Output/");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(output + QStringLiteral("Soft_system_ROM1.hex")); }, 10000))
        << QDir(output).entryList().join(u',').toStdString();
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("Soft_system_RAM1.hex")));
    EXPECT_GT(service->GetProgramTimeStamp(InterfacePtr<IInterface>(project.Get())).Value, 40000.0);

    // The memory page and the sections page, reached by their actions.
    const struct {
        const char* Action;
        const char* Tab;
        const char* Picture;
    } pages[] = {{"ApplicationMemory", "Configure Memory", "embedded-memory-page-running"},
                 {"SectionsReservedAreas", "Sections/Reserved Areas", nullptr}};
    for (const auto& p : pages) {
        QString tab;
        QStringList rows;
        host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
            tab = hem::CurrentTab(Dialog);
            if (auto* list = Dialog.findChild<QTreeWidget*>(QStringLiteral("ListView_Memories")))
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    rows << list->topLevelItem(i)->text(0);
            Dialog.resize(900, 640);
            if (p.Picture) SaveScreenshot(Dialog, QLatin1String(p.Picture));
            return QStringLiteral("Button_Cancel");
        });
        const QString parameters = QStringLiteral("ObjectKind=Project|Action=") + QLatin1String(p.Action);
        host.Send("Atlasdesk:DocumentOptions", parameters);
        EXPECT_EQ(user.Shown, 1) << p.Action;
        EXPECT_EQ(tab, QLatin1String(p.Tab)) << p.Action;
        if (p.Picture) {
            EXPECT_EQ(rows, (QStringList{"ROM1", "RAM1"})) << "the project's application memories";
        }
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostEmbeddedMemoryRun, TheEmbeddedProjectsMemoriesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedMemoryChild.DISABLED_TheEmbeddedProjectsMemoriesInTheRunningProgram"),
        QString());
}
