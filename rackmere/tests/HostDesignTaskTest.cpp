// One design task carried through the running program on a simulated board, as a new user
// meets it: the demo workspace opened; its VHDL source opened by a double click and shown; a
// find result and a compile message each shown at their line; the FPGA project compiled
// without error; the devices view naming the board's FPGA from its BSDL file and linking the
// project's configuration; Compile & Download running every stage of the flow (the installed
// synthesizer, then the simulated vendor tools) and programming the board's FPGA; Save All asking for no
// view; and the next start reopening the workspace with the same project focused. Each start runs in a child
// process of its own, on one settings folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeVendorTools.h"
#include "testing/TestSupport.h"

namespace design_task_host {

using namespace host_panels;

// The folder both starts share: the demo's copy and, below it, the settings.
QString TaskFolder() {
    const QString root = qEnvironmentVariable("HOSTDESIGNTASK_FOLDER");
    qputenv("RACKMERE_SETTINGS_ROOT", (root + QStringLiteral("/settings")).toLocal8Bit());
    return root;
}

// The workspace's messages of a class ("[Error]" ...), as "text" one a line; all with an
// empty class.
QStringList Messages(const InterfacePtr<IWorkspace>& Workspace, const QString& Class = QString()) {
    QStringList lines;
    const InterfacePtr<IMessagesManager> messages = Workspace ? Workspace->DM_MessagesManager() : nullptr;
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i) {
        const InterfacePtr<IMessageItem> item = messages->Messages(i);
        if (Class.isEmpty() || item->GetMsgClass() == Class)
            lines << item->GetMsgClass() + u' ' + item->GetText();
    }
    return lines;
}

QString CaretLine(QsciScintilla* Editor) {
    int line = -1, column = -1;
    Editor->getCursorPosition(&line, &column);
    return QString::number(line + 1);
}

} // namespace design_task_host

using namespace design_task_host;

TEST(HostDesignTaskChild, DISABLED_TheDemoIsOpenedCompiledAndLinked) {
    const QString copy = host_driver::CopyOfDemoWorkspace(TaskFolder() + QStringLiteral("/demo"));
    ASSERT_FALSE(copy.isEmpty());
    const QString library = testing_support::BinDir() + QStringLiteral("/Library/BSDL/Generic");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);

    // The VHDL source opens with a double click in the Projects panel.
    rackmere::TServerViewPanelForm* projects = ShowProjectsFromTrayMenu();
    ASSERT_TRUE(projects);
    auto* tree = projects->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projects));
    ASSERT_TRUE(NodeOf(tree, QStringLiteral("Blinky.vhd")).isValid());
    DoubleClick(tree, NodeOf(tree, QStringLiteral("Blinky.vhd")));
    QsciScintilla* vhdl = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (vhdl = ShownEditorOf(QStringLiteral("Blinky.vhd"))) != nullptr;
    })) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(vhdl->text().startsWith(QStringLiteral("-- A counter")));
    vhdl->window()->resize(640, 420);
    Save(vhdl->window()->grab().toImage(), QStringLiteral("task-open-vhd"));
    const QString vhdPath = copy + QStringLiteral("/Blinky/Blinky.vhd");

    // A find result shows its line.
    host.Send("Atlasdesk:ViewSearchResult", QStringLiteral("FileName=%1|X=4|Y=18|Length=3").arg(vhdPath));
    EXPECT_EQ(CaretLine(vhdl), QStringLiteral("19"));

    // A compiler message of the HDL analyser (its call-back names the HDL editor's module,
    // which hands the place to the text editor) shows its line when the user double-clicks it
    // in the Messages panel.
    const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager();
    ASSERT_TRUE(messages);
    messages->AddMessage(
        QStringLiteral("[Error]"), QStringLiteral("Blinky.vhd: syntax error"), QStringLiteral("Compiler"),
        QStringLiteral("Blinky.vhd"), QStringLiteral("Pennant:CrossProbe"),
        QStringLiteral("FullDocumentPath=%1|LineStart=16|LineEnd=16|ColumnStart=13|ColumnEnd=18|"
                       "CrossProbeSch=True")
            .arg(QString(vhdPath).replace(u'/', u'\\')),
        73, false);
    rackmere::TMainForm* form = rackmere::MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->PopupMenuPopup());
    gui_fakes::MenuItem(form->PopupMenu, QStringLiteral("Messages"))->trigger();
    rackmere::TServerViewPanelForm* messagesWindow = ViewWindow(QStringLiteral("Messages"));
    ASSERT_TRUE(messagesWindow);
    auto* messageTree = messagesWindow->findChild<QTreeView*>(QStringLiteral("MainTree"));
    ASSERT_TRUE(messageTree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(messagesWindow));
    ASSERT_GE(messageTree->model()->rowCount(), 1);
    dialogs.Shown.clear();
    DoubleClick(messageTree, messageTree->model()->index(messageTree->model()->rowCount() - 1, 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CaretLine(vhdl) == QStringLiteral("16"); }, 5000))
        << CaretLine(vhdl).toStdString() << " " << dialogs.Shown.join(u'\n').toStdString();
    // The HDL editor's cross-probe selects the message's columns, 13 up to 18.
    EXPECT_EQ(vhdl->selectedText(), QStringLiteral("count"));
    messages->ClearMessages();

    // The FPGA project compiles without error: its constraint names the board's part.
    const QString projectPath = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(projectPath);
    ASSERT_TRUE(project);
    project->DM_Compile();
    EXPECT_TRUE(Messages(workspace, QStringLiteral("[Error]")).isEmpty())
        << Messages(workspace).join(u'\n').toStdString();
    InterfacePtr<IFPGAProject> fpga;
    ASSERT_TRUE(Supports(project, fpga));
    EXPECT_EQ(fpga->DM_GetTargetDeviceName(QStringLiteral("Default - All Constraints")), "TESSAPLEX_FPGA");

    // Live on the board: the devices view names the FPGA from its BSDL file and links it to
    // the project's configuration.
    form->show();
    host_driver::GoLive(form, dialogs.Shown);
    if (HasFatalFailure()) return;
    InterfacePtr<IDeviceLink> linked;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const InterfacePtr<IDeviceLink>& link : host_driver::AllHardDeviceLinks())
                if (link->GetProject() && link->GetProject()->DM_ProjectFullPath() == projectPath)
                    linked = link;
            return linked != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the FPGA is not linked to the demo project";
    if (linked) {
        EXPECT_EQ(linked->GetConfiguration(), "Default - All Constraints");
    }
    form->ActionDevices->trigger();
    QLabel* caption = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return (caption = host_driver::ShownDeviceCaption(QStringLiteral("TESSAPLEX_FPGA"))) != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << host_driver::ShownLabels().toStdString();
    if (caption) {
        // The board's FPGA driver names the part its BSDL file names for the JTAG ID.
        EXPECT_EQ(caption->text(), "Spartan3 TESSAPLEX_FPGA");
        // The device's project choice offers the project's configuration, chosen.
        auto* choice = caption->parentWidget()->findChild<QComboBox*>(QStringLiteral("Combo_Project"));
        ASSERT_TRUE(choice);
        QStringList offered;
        for (int i = 0; i < choice->count(); ++i)
            offered << choice->itemText(i);
        EXPECT_TRUE(offered.join(u'|').contains(QStringLiteral("Blinky")))
            << offered.join(u'|').toStdString();
        EXPECT_TRUE(choice->currentText().contains(QStringLiteral("Blinky")))
            << choice->currentIndex() << " " << offered.join(u'|').toStdString();
        caption->window()->resize(900, 600);
    }

    // Compile & Download, as the devices view's button sends it for the FPGA: every stage of
    // the flow runs (the synthesizer is the installation's, on ghdl and yosys; the vendor's
    // programs are the simulated ones installed with the board simulator) and the FPGA's
    // state read through JTAG is "Programmed".
    ASSERT_TRUE(linked);
    host_driver::TSummaryReader summary(QStringLiteral("task-flow-summary"));
    const host_driver::TDeviceLinks links = host_driver::AllHardDeviceLinks();
    const auto at = std::find_if(links.begin(), links.end(), [&](const InterfacePtr<IDeviceLink>& Link) {
        return Link.Get() == linked.Get();
    });
    ASSERT_NE(at, links.end());
    const InterfacePtr<IKorvoDevice> device = linked->GetKorvoDevice();
    ASSERT_TRUE(device);
    EXPECT_FALSE(host_driver::ReadFpgaConfiguration().Done);
    host.Send("Gatecraft:FlowAction", QStringLiteral("Action=CompileHardDeviceFileAndDownload|Index=%1")
                                          .arg(int32_t(at - links.begin()) + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->GetDeviceState() == eDeviceState_Programmed; },
                                host_driver::cBoardStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString() << "\n"
        << Messages(workspace).join(u'\n').toStdString();
    EXPECT_TRUE(host_driver::ReadFpgaConfiguration().Done);
    const QString outputs = copy + QStringLiteral("/Blinky/Synthesis/Default - All Constraints/");
    EXPECT_TRUE(QFile::exists(outputs + QStringLiteral("Blinky.bit")));
    // The netlist is the synthesized design, with its report beside it.
    EXPECT_TRUE(testing_support::ReadFile(outputs + QStringLiteral("Blinky.edf")).startsWith("(edif Blinky"));
    EXPECT_TRUE(
        testing_support::ReadFile(outputs + QStringLiteral("Blinky_synthesis.log")).contains("$ yosys"));
    EXPECT_TRUE(Messages(workspace, QStringLiteral("[Error]")).isEmpty())
        << Messages(workspace).join(u'\n').toStdString();
    host_driver::ExpectShownProgrammed(QStringLiteral("TESSAPLEX_FPGA"),
                                       QStringLiteral("task-compile-download"));

    // The devices view and the home page are views: not free documents, and Save All asks
    // for neither.
    form->ActionHome->trigger();
    dialogs.Shown.clear();
    host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    const InterfacePtr<IProject> free = workspace->DM_FreeDocumentsProject();
    ASSERT_TRUE(free);
    // The board library's description that the board's identity opens is the only free document.
    int32_t others = 0;
    for (int32_t i = 0; i < free->DM_LogicalDocumentCount(); ++i)
        others += !IsSystemConstraintFile(free->DM_LogicalDocuments(i)->DM_FullPath());
    EXPECT_EQ(others + free->DM_PhysicalDocumentCount(), 0);

    // The BSDL file's description went with the program's own data, not into the library.
    EXPECT_TRUE(QDir(library).entryList({QStringLiteral("*.Log")}, QDir::Files).isEmpty());

    // The FPGA project, focused by the double click on its source, is focused as the program
    // ends (Exit ends the message loop; the host then stops its servers).
    ASSERT_TRUE(workspace->DM_FocusedProject());
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), projectPath);
    host_driver::GoOffline(form);
}

// The next start: the workspace comes back with the project that was focused at the end.
TEST(HostDesignTaskChild, DISABLED_TheNextStartReopensTheWorkspace) {
    const QString copy = TaskFolder() + QStringLiteral("/demo");
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace->DM_ProjectCount() == 3; }, 10000))
        << workspace->DM_WorkspaceFullPath().toStdString();
    EXPECT_EQ(workspace->DM_WorkspaceFullPath().replace(u'\\', u'/'), copy + QStringLiteral("/Demo.DsnWrk"));
    ASSERT_TRUE(workspace->DM_FocusedProject());
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFileName(), "Blinky.PrjFpg");
    rackmere::TServerViewPanelForm* projects = ShowProjectsFromTrayMenu();
    ASSERT_TRUE(projects);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projects));
    Save(projects->grab().toImage(), QStringLiteral("task-reopened"));
}

// The demo's FPGA project saved as "-x Blinky Two": Compile & Download runs every stage on
// the simulated vendor tools, none of which takes a file of it for an option, and the board's
// FPGA is programmed with its bit file.
TEST(HostDesignTaskChild, DISABLED_AProjectNamedLikeAnOptionBuildsAndDownloads) {
    const QString copy = host_driver::CopyOfDemoWorkspace(TaskFolder() + QStringLiteral("/demo-x"));
    ASSERT_FALSE(copy.isEmpty());
    const QString projectPath = copy + QStringLiteral("/Blinky/-x Blinky Two.PrjFpg");
    ASSERT_TRUE(QFile::rename(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"), projectPath));
    const QString workspaceFile = copy + QStringLiteral("/Demo.DsnWrk");
    testing_support::WriteFile(workspaceFile,
                               testing_support::ReadFile(workspaceFile)
                                   .replace("Blinky/Blinky.PrjFpg", "Blinky/-x Blinky Two.PrjFpg"));
    host_driver::TWorkspaceHost host({workspaceFile});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_GetProjectFromPath(projectPath)) << "the renamed project is in the workspace";
    rackmere::TMainForm* form = rackmere::MainForm();
    ASSERT_TRUE(form);
    form->show();
    host_driver::GoLive(form, dialogs.Shown);
    if (HasFatalFailure()) return;
    InterfacePtr<IDeviceLink> linked;
    const auto linkIndex = [&] {
        const host_driver::TDeviceLinks links = host_driver::AllHardDeviceLinks();
        for (size_t i = 0; i < links.size(); ++i)
            if (links[i]->GetProject() && links[i]->GetProject()->DM_ProjectFullPath() == projectPath) {
                linked = links[i];
                return int32_t(i) + 1;
            }
        return 0;
    };
    int32_t index = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (index = linkIndex()) != 0; }, host_driver::cBoardStepTimeout))
        << "the FPGA is not linked to the renamed project";
    const InterfacePtr<IKorvoDevice> device = linked->GetKorvoDevice();
    ASSERT_TRUE(device);
    host_driver::TSummaryReader summary(QStringLiteral("task-option-name-summary"));
    host.Send("Gatecraft:FlowAction",
              QStringLiteral("Action=CompileHardDeviceFileAndDownload|Index=%1").arg(index));
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->GetDeviceState() == eDeviceState_Programmed; },
                                host_driver::cBoardStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString() << "\n"
        << Messages(workspace).join(u'\n').toStdString();
    EXPECT_TRUE(host_driver::ReadFpgaConfiguration().Done);
    const QString outputs = copy + QStringLiteral("/Blinky/Synthesis/Default - All Constraints/");
    EXPECT_TRUE(QFile::exists(outputs + QStringLiteral("-x Blinky Two.bit")))
        << QDir(outputs).entryList().join(u'|').toStdString();
    EXPECT_FALSE(Messages(workspace).join(u'\n').contains(QStringLiteral("usage")))
        << "no tool took a name for an option";
    EXPECT_TRUE(Messages(workspace, QStringLiteral("[Error]")).isEmpty())
        << Messages(workspace).join(u'\n').toStdString();
    host_driver::GoOffline(form);
}

TEST(HostDesignTaskRun, AProjectNamedLikeAnOptionBuildsOnTheSimulatedTools) {
    qputenv("HOSTDESIGNTASK_FOLDER", testing_support::MakeTempDir(QStringLiteral("task-x")).toLocal8Bit());
    const testing_support::EnvironmentScope tools("XILINX", testing_support::BinDir() +
                                                                QStringLiteral("/SimVendorTools/Xilinx"));
    host_driver::RunChildScenario(
        QStringLiteral("HostDesignTaskChild.DISABLED_AProjectNamedLikeAnOptionBuildsAndDownloads"),
        QString());
    qunsetenv("HOSTDESIGNTASK_FOLDER");
}

TEST(HostDesignTaskRun, TheDemoWorkspaceIsCompiledLinkedAndReopened) {
    qputenv("HOSTDESIGNTASK_FOLDER", testing_support::MakeTempDir(QStringLiteral("task")).toLocal8Bit());
    // The vendor-tool folder on the simulated vendor tools, as `scripts/run` sets it.
    const testing_support::EnvironmentScope tools("XILINX", testing_support::BinDir() +
                                                                QStringLiteral("/SimVendorTools/Xilinx"));
    // The installation's BSDL library is only read: its JTAG-ID map stays as installed.
    const QString map = testing_support::BinDir() + QStringLiteral("/Library/BSDL/Generic/BSDL_FileMap.txt");
    const QByteArray installed = testing_support::ReadFile(map);
    const QDateTime written = QFileInfo(map).lastModified();
    host_driver::RunChildScenario(
        QStringLiteral("HostDesignTaskChild.DISABLED_TheDemoIsOpenedCompiledAndLinked"), QString());
    host_driver::RunChildScenario(
        QStringLiteral("HostDesignTaskChild.DISABLED_TheNextStartReopensTheWorkspace"), QString());
    qunsetenv("HOSTDESIGNTASK_FOLDER");
    EXPECT_EQ(testing_support::ReadFile(map), installed);
    EXPECT_EQ(QFileInfo(map).lastModified(), written);
}
