// An embedded project compiled in the running program: Rackmere opens a copy of the demo
// workspace and the embedded project beside it, whose toolchain is the stand-in module in the
// program's System folder (System/Kitwarden.so, which records its calls and builds into
// the output folder); "Atlasdesk:Compile" on the project writes the memory linker file,
// the toolchain builds the program and its memory map beside it, and the Output panel
// frames the compile. Run in a child process, so that the host's modules are loaded by this
// run alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include "platform/SettingsRoot.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TestSupport.h"

namespace host_embedded_compile {

QString FocusedProjectName() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    return focused ? focused->DM_ProjectFileName() : QString();
}

// The panel's window shown from the tray's menu and sized for its picture; nil without it.
rackmere::TServerViewPanelForm* ShowPanel(const char* Name, int Width, int Height) {
    rackmere::TMainForm* main = rackmere::MainForm();
    if (!main || !main->PopupMenuPopup()) return nullptr;
    QAction* action = gui_fakes::MenuItem(main->PopupMenu, QLatin1String(Name));
    if (!action) return nullptr;
    action->trigger();
    rackmere::TServerViewPanelForm* window = host_panels::ViewWindow(QLatin1String(Name));
    if (window) window->resize(Width, Height);
    return window;
}

} // namespace host_embedded_compile

namespace hec = host_embedded_compile;

TEST(HostEmbeddedCompileChild, DISABLED_CompilingTheDemoEmbeddedProjectBuildsThroughTheToolchainModule) {
    ASSERT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("/System/Kitwarden.so")))
        << "the stand-in toolchain is the program's System/Kitwarden.so";
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    {
        // The demo workspace, and its embedded project opened into it as a user opens a file.
        host_driver::TWorkspaceHost host(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Soft/Soft.PrjEmb")});
        host_driver::TShownDialogs dialogs;
        rackmere::TServerViewPanelForm* projects = nullptr;
        QTreeView* tree = host_panels::ShowProjectsTree(&projects);
        ASSERT_TRUE(tree);
        // The project's menu focuses it and compiles it, as a user does.
        const QModelIndex soft = host_panels::NodeOf(tree, QStringLiteral("Soft.PrjEmb"));
        ASSERT_TRUE(soft.isValid()) << "the workspace lists the embedded project";
        host_panels::ChooseFromMenu(tree, soft, QStringLiteral("Compile"), QString());
        EXPECT_EQ(hec::FocusedProjectName(), "Soft.PrjEmb");

        const QString output = copy + QStringLiteral("/Soft/Output/");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(output + QStringLiteral("hardware.h")); }, 10000))
            << QDir(output).entryList().join(u',').toStdString() << "\n"
            << testing_support::ReadFile(log).toStdString();
        const QString linker =
            QString::fromUtf8(testing_support::ReadFile(output + QStringLiteral("soft_mem.lsl")));
        EXPECT_TRUE(linker.contains(QLatin1String("memory RAM1\r\n"))) << linker.toStdString();
        EXPECT_TRUE(linker.contains(QLatin1String("memory ROM1\r\n")));
        const QString header =
            QString::fromUtf8(testing_support::ReadFile(output + QStringLiteral("hardware.h")));
        EXPECT_TRUE(header.contains(QLatin1String("#define RAM1_BASE 0x10000000"))) << header.toStdString();
        EXPECT_TRUE(QFile::exists(output + QStringLiteral("Soft.abs")));
        const QString calls = QString::fromUtf8(testing_support::ReadFile(log));
        EXPECT_TRUE(calls.contains(QLatin1String("Kitwarden: kitwarden Build 0"))) << calls.toStdString();
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

        // The Output panel frames the compile.
        rackmere::TServerViewPanelForm* panel = hec::ShowPanel("Output", 760, 420);
        ASSERT_TRUE(panel);
        auto* memo = panel->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(memo);
        const QStringList lines = memo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 5) << memo->toPlainText().toStdString();
        const QString frame(78, u'-');
        EXPECT_EQ(lines.first(), frame);
        EXPECT_EQ(lines.at(1),
                  QStringLiteral("Compiling Embedded Project ") + copy + QStringLiteral("/Soft/Soft.PrjEmb"));
        EXPECT_EQ(lines.at(2), frame);
        EXPECT_TRUE(lines.contains(QStringLiteral("Build of Soft.PrjEmb succeeded")))
            << memo->toPlainText().toStdString();
        EXPECT_EQ(lines.last(), frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

        // One picture of both panels: the project with its generated documents beside the
        // compile's output.
        projects->resize(300, 420);
        tree->expandAll();
        QApplication::processEvents();
        const QImage left = projects->grab().toImage(), right = panel->grab().toImage();
        QImage picture(left.width() + right.width(), std::max(left.height(), right.height()),
                       QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width(), 0, right);
        painter.end();
        host_panels::Save(picture, QStringLiteral("embedded-compile"));
    }
    qunsetenv("RACKMERE_FAKE_LOG");
}

TEST(HostEmbeddedCompileRun, TheDemoEmbeddedProjectCompilesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedCompileChild.DISABLED_"
                       "CompilingTheDemoEmbeddedProjectBuildsThroughTheToolchainModule"),
        QString());
}
