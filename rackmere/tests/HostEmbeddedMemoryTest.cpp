// The embedded project's memories in the running program: Rackmere opens a copy of the
// demo workspace and its embedded project for the MRW3000 soft core, whose program images
// (one HEX file per memory) stand in the output folder as that core's own tools write them
// (Debian ships no compiler for it), the workspace's memory download service dates the
// program, and "Atlasdesk:DocumentOptions" opens the project options on the memory page
// ("ApplicationMemory") and on the sections page ("SectionsReservedAreas"). Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/DateTime.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/IntelHexText.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_embedded_memory {

// The images a build of the project leaves: 32 bytes naming each memory, at its start.
void WriteProgramImages(const QString& Workspace) {
    for (const char* memory : {"ROM1", "RAM1"})
        testing_support::WriteFile(
            Workspace + QStringLiteral("/Soft/Output/Soft_system_%1.hex").arg(QLatin1String(memory)),
            testing_support::HexFileText(0, (QByteArray("program of ") + memory).leftJustified(32, '.')));
}

QString CurrentTab(QWidget& Dialog) {
    auto* tabs = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
}

QWidget* DevicesViewWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QWidget*>(QStringLiteral("KorvoWorkbenchForm")))
            return window;
    return nullptr;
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
    // Compile from the project's menu makes it the current project; the soft core's program
    // then comes from its own tools.
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    EXPECT_EQ(service->GetProgramTimeStamp(InterfacePtr<IInterface>(project.Get())).Value, 0.0)
        << "no compiler for the soft core: no program";
    // The compile wrote the linker script's memory part from the project's memories.
    const QString script =
        QString::fromUtf8(testing_support::ReadFile(copy + QStringLiteral("/Soft/Output/soft_mem.lsl")));
    EXPECT_TRUE(script.contains(QStringLiteral("ROM1")) && script.contains(QStringLiteral("RAM1")))
        << script.toStdString();
    hem::WriteProgramImages(copy);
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

// The "Locate Options" page of the soft core's project: the code's "Copy" ticked, as the user
// clicks its cell, becomes a section record of the project's memory configuration, which the
// saved project holds.
TEST(HostEmbeddedMemoryChild, DISABLED_ALocateChoiceIsSavedAsASectionOfTheProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString soft = copy + QStringLiteral("/Soft/Soft.PrjEmb");
    host_driver::TWorkspaceHost host({soft});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IProject> project =
        GetWorkspace() ? GetWorkspace()->DM_GetProjectFromPath(soft) : nullptr;
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();
    QString ticked;
    host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
        auto* tabs = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
        if (!tabs) return QStringLiteral("Button_Cancel");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Locate Options")) tabs->setCurrentIndex(i);
        auto* tree = Dialog.findChild<QTreeWidget*>(QStringLiteral("Tree_Locate"));
        if (!tree) return QStringLiteral("Button_Cancel");
        tree->expandAll();
        // "Copy" of the code, whose only memory is the ROM: the column after the memories'.
        const int copyColumn = tree->columnCount() - 2;
        for (QTreeWidgetItemIterator it(tree); *it && ticked.isEmpty(); ++it)
            if ((*it)->text(0) == QLatin1String("Code") && (*it)->checkState(copyColumn) == Qt::Unchecked) {
                emit tree->itemClicked(*it, copyColumn);
                if ((*it)->checkState(copyColumn) == Qt::Checked) ticked = (*it)->text(1);
            }
        Dialog.resize(900, 640);
        SaveScreenshot(Dialog, QStringLiteral("embedded-locate-options"));
        return QStringLiteral("Button_OK");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=SectionsReservedAreas"));
    ASSERT_EQ(user.Shown, 1);
    ASSERT_EQ(ticked, QStringLiteral(".text")) << "the code's Copy was not ticked";
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    const QString saved = QString::fromUtf8(testing_support::ReadFile(soft));
    EXPECT_TRUE(saved.contains(QStringLiteral("Record[SECTION]"))) << saved.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostEmbeddedMemoryRun, ALocateChoiceIsSavedAsASectionOfTheProject) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedMemoryChild.DISABLED_ALocateChoiceIsSavedAsASectionOfTheProject"),
        QString());
}

// An 8051 project of an older release kept its memories and reserved areas as tables in its
// default options, not as records: Compile from the project's menu writes the linker script's
// memory part from them.
TEST(HostEmbeddedMemoryChild, DISABLED_AnOlderProjectsMemoryTablesReachItsLinkerScript) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("legacy51"));
    testing_support::WriteFile(folder + QStringLiteral("/main.c"), "void main(void) {}\n");
    // Column after column: the keyword, name, address and size of a header row and two rows.
    const QString project = testing_support::WriteFile(
        folder + QStringLiteral("/Old51.PrjEmb"),
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=main.c\r\n"
        "[Generic_EDE]\r\nToolchainName=Borvale 8051\r\n"
        "[Generic_DefaultOptions]\r\n"
        "Lk51MemoryList=Type,Lk51MemoryROM,Lk51MemoryExternalRAM,Name,CODE1,XRAM1,Address,0x0,0x8000,"
        "Size,8k,2k\r\n"
        "Lk51ReservedAreasList=Type,Lk51ReserveTypeXdata,Address,0x8000,Size,0x10,Description,mailbox\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex node = host_panels::NodeOf(tree, QStringLiteral("Old51.PrjEmb"));
    ASSERT_TRUE(node.isValid());
    host_panels::ChooseFromMenu(tree, node, QStringLiteral("Compile"), QString());
    const QString script =
        QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("/Output/old51_mem.lsl")));
    for (const char* memory : {"memory CODE1", "memory XRAM1"})
        EXPECT_TRUE(script.contains(QLatin1String(memory))) << memory << "\n" << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("0x8000"))) << script.toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostEmbeddedMemoryRun, AnOlderProjectsMemoryTablesReachItsLinkerScript) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedMemoryChild.DISABLED_AnOlderProjectsMemoryTablesReachItsLinkerScript"),
        QString());
}

// The embedded project's program downloaded from the devices view: the board's FPGA is
// linked to the demo's FPGA project, whose design places an MRW3000 soft processor that
// names the embedded project; the soft core's "Download Program" writes the project's HEX
// files through the real JTAG library, cable layer and board simulator.
TEST(HostEmbeddedMemoryChild, DISABLED_TheCompiledProgramIsDownloadedFromTheDevicesView) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW3000A"));
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString soft = copy + QStringLiteral("/Soft/Soft.PrjEmb");
    host_driver::TWorkspaceHost host({soft});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(host_panels::NodeOf(tree, QStringLiteral("Soft.PrjEmb")).isValid());
    hem::WriteProgramImages(copy);
    const QString rom = copy + QStringLiteral("/Soft/Output/Soft_system_ROM1.hex");

    // Live on the board: the soft core's place on the soft chain.
    host_driver::GoLive(form, dialogs.Shown);
    int32_t index = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const rackmere::TDeviceLinks links = rackmere::SoftDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName() == QLatin1String("MRW3000A")) index = int32_t(i);
            return index >= 0;
        },
        host_driver::cBoardStepTimeout));

    // The FPGA project targets the board's FPGA; its design holds an instrument for each
    // soft device before the core (named as the chain names it, so that the chain matches
    // the design), and the core names the embedded project.
    const QString blinky = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    QFile project(blinky);
    ASSERT_TRUE(project.open(QIODevice::Append));
    project.write("\r\n[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                  "ConstraintFilePath1=Blinky.Constraint\r\n");
    project.close();
    QString structure;
    const rackmere::TDeviceLinks chain = rackmere::SoftDeviceLinks();
    for (int32_t i = 0; i < index; ++i)
        structure += QStringLiteral("Record=KORVO_CORE|KORVO_CORE=Instrument|ComponentDesignator=I%1|"
                                    "LibraryReference=%2|KORVO_JTAG_INDEX=%1|DocumentName=blinky.vhd\n")
                         .arg(i)
                         .arg(chain[size_t(i)]->GetDeviceName());
    structure +=
        QStringLiteral("Record=KORVO_CORE|KORVO_CORE=Processor_OCDS|ComponentDesignator=U1|"
                       "LibraryReference=MRW3000A|KORVO_JTAG_INDEX=%1|SubProjectPath=../Soft/Soft.PrjEmb|"
                       "DocumentName=blinky.vhd\n")
            .arg(index);
    testing_support::WriteFile(copy + QStringLiteral("/Blinky/Blinky.PrjFpgStructure"), structure.toUtf8());
    host.Client().OpenDocumentsNamed({blinky});
    InterfacePtr<IDeviceLink> link;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const rackmere::TDeviceLinks links = rackmere::SoftDeviceLinks();
            link = index < int32_t(links.size()) ? links[size_t(index)] : nullptr;
            const InterfacePtr<IKorvoCore> core = link ? link->GetKorvoCore() : nullptr;
            return core && core->GetEmbeddedProject();
        },
        host_driver::cBoardStepTimeout))
        << "the soft core is linked to the embedded project";
    const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
    ASSERT_TRUE(device);

    // "Download Program" on the soft core, as its menu sends it.
    host.Send("Gatecraft:DeviceAction",
              QStringLiteral("Target=SoftDevice|Action=DownloadProgram|Index=%1").arg(index + 1));
    const QByteArray program = QByteArray("program of ROM1").leftJustified(32, '.');
    std::vector<uint32_t> back(32, 0xDEAD);
    device->PauseProcessor();
    device->GetMemorySpace_Program()->ReadMemory(back.data(), 0, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(back[size_t(i)], uint8_t(program[i])) << i;
    // Linking the core offers once to take the project's own memories into the component.
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].contains(u"A custom memory configuration has been detected"_qs));

    // The soft core's download stage is done, and the devices view shows it on the core.
    const InterfacePtr<IProcessFlow> stage = link->DownloadFlow();
    ASSERT_TRUE(stage) << "a soft processor of an embedded project has its download stage";
    EXPECT_EQ(stage->StageCaption(), u"Download Soft"_qs);
    stage->UpdateFlowState();
    EXPECT_EQ(stage->FlowState(), eFlowState_UpToDate);
    form->ActionDevices->trigger();
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = hem::DevicesViewWindow()) != nullptr; }, 10000));
    view->resize(1560, 700);
    QApplication::processEvents();
    SaveScreenshot(*view, QStringLiteral("embedded-download-running"));

    // A new program: the stage wants it again; the core's Download button runs it.
    QPushButton* download = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QPushButton* button : view->findChildren<QPushButton*>(QStringLiteral("Button_Download")))
                if (button->isVisible()) download = button;
            return download != nullptr;
        },
        10000))
        << "the soft core's download stage in the devices view";
    EXPECT_EQ(download->toolTip(), u"Download hex file for Soft: Up to Date"_qs);
    QFile romFile(rom);
    ASSERT_TRUE(romFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        romFile.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    romFile.close();
    stage->UpdateFlowState();
    EXPECT_EQ(stage->FlowState(), eFlowState_Missing) << "the program file is newer than the download";
    device->GetMemorySpace_Program()->WriteMemory(std::vector<uint32_t>(32, 0).data(), 0, 32);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 10000));
    download->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->LastRunResult() == eFlowRun_Success; }, 10000));
    std::fill(back.begin(), back.end(), 0xDEAD);
    device->PauseProcessor();
    device->GetMemorySpace_Program()->ReadMemory(back.data(), 0, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(back[size_t(i)], uint8_t(program[i])) << i;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return download->toolTip() == u"Download hex file for Soft: Up to Date"_qs; }, 10000))
        << download->toolTip().toStdString();
    // Tall enough for the soft core's Download button under its picture.
    view->resize(1560, 900);
    QApplication::processEvents();
    SaveScreenshot(*view, QStringLiteral("soft-device-download"));
    EXPECT_TRUE(dialogs.Shown.size() == 1) << dialogs.Shown.join(u'\n').toStdString();
    host_driver::GoOffline(form);
}

TEST(HostEmbeddedMemoryRun, TheCompiledProgramIsDownloadedFromTheDevicesView) {
    host_driver::RunChildScenario(
        QStringLiteral("HostEmbeddedMemoryChild.DISABLED_TheCompiledProgramIsDownloadedFromTheDevicesView"),
        QString(), QStringLiteral("1"), QString(), QStringLiteral("MRW3000A"));
}

// "Import From FPGA Design" on the memory page of an embedded project. The 8051 project takes
// the memories on the buses of the soft processor that names it in its FPGA project: its
// architecture has three buses, so the map shows the strip of their tabs, each tab the memories
// of its bus. The soft core's project, which no FPGA project of its workspace holds, gets a box
// saying so and keeps its memories.
TEST(HostEmbeddedMemoryChild, DISABLED_TheImportFromTheFPGADesignTakesTheCoresMemoriesOrSaysWhy) {
    const struct {
        const char* Workspace;
        const char* Project;
        QStringList Rows;    // the memory list after the import, on the first bus's tab
        QStringList AllRows; // the memories of every bus's tab, sorted; none without a strip
        const char* Box;     // the box's text; none when nothing is to be said
        const char* Picture;
    } cases[] = {
        {"Counter51.DsnWrk",
         "Counter51/Counter51.PrjEmb",
         {"ROM"},
         {"IRAM", "ROM", "XRAM"},
         nullptr,
         "embedded-memory-imported-from-fpga"},
        {"Demo.DsnWrk",
         "Soft/Soft.PrjEmb",
         {"ROM1", "RAM1"},
         {},
         "Import failed: no open FPGA project has a processor core whose embedded project is "
         "\"Soft.PrjEmb\". "
         "Open the FPGA project that holds it and compile it.",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Project);
        const QString copy = host_driver::CopyOfDemoWorkspace();
        ASSERT_FALSE(copy.isEmpty());
        const QString project = copy + u'/' + QLatin1String(c.Project);
        host_driver::TWorkspaceHost host({copy + u'/' + QLatin1String(c.Workspace), project});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IProject> embedded =
            workspace ? workspace->DM_GetProjectFromPath(project) : nullptr;
        ASSERT_TRUE(embedded);
        embedded->DM_SetAsCurrentProject();
        host_driver::TShownDialogs dialogs;
        QStringList rows, allRows;
        host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
            auto* automatic = Dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox_AutoImport"));
            auto* import = Dialog.findChild<QPushButton*>(QStringLiteral("Button_Import"));
            auto* list = Dialog.findChild<QTreeWidget*>(QStringLiteral("ListView_Memories"));
            if (!automatic || !import || !list) return QStringLiteral("Button_Cancel");
            if (automatic->isChecked()) automatic->click(); // the import is the user's to start
            import->click();
            const auto shown = [list] {
                QStringList texts;
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    texts << list->topLevelItem(i)->text(0);
                return texts;
            };
            rows = shown();
            Dialog.resize(900, 640);
            if (c.Picture) SaveScreenshot(Dialog, QLatin1String(c.Picture));
            // Clicked along its length, the strip's tabs give the memories of every bus.
            auto* strip = Dialog.findChild<QWidget*>(QStringLiteral("TabSet_Buses"));
            if (strip && strip->isVisibleTo(&Dialog)) {
                for (int x = 4; x < strip->width(); x += 8) {
                    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, strip->height() / 2));
                    for (const QString& row : shown())
                        if (!allRows.contains(row)) allRows << row;
                }
                allRows.sort();
            }
            return QStringLiteral("Button_Cancel");
        });
        host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=ApplicationMemory"));
        EXPECT_EQ(user.Shown, 1);
        EXPECT_EQ(rows, c.Rows) << rows.join(u',').toStdString() << "; "
                                << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_EQ(allRows, c.AllRows) << allRows.join(u',').toStdString();
        ASSERT_EQ(dialogs.Shown.size(), c.Box ? 1 : 0) << dialogs.Shown.join(u'\n').toStdString();
        if (c.Box)
            EXPECT_TRUE(dialogs.Shown[0].endsWith(QLatin1String(c.Box))) << dialogs.Shown[0].toStdString();
    }
}

TEST(HostEmbeddedMemoryRun, TheImportFromTheFPGADesignTakesTheCoresMemoriesOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostEmbeddedMemoryChild.DISABLED_TheImportFromTheFPGADesignTakesTheCoresMemoriesOrSaysWhy"),
        QString());
}

// A script reaches the embedded project through its interface: the tool chain it builds with,
// the processor it names (the device's tool chain applied with it), a tool chain set and read
// back, no build running, no hardware compile without the hardware compiler's tool chain and no
// software platform; the same in DelphiScript and in VBScript.
TEST(HostEmbeddedMemoryChild, DISABLED_AScriptAsksTheEmbeddedProjectForItsToolchainAndDevice) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString arm = copy + QStringLiteral("/Arm7/Arm7.PrjEmb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"), arm});
    host_driver::TShownDialogs dialogs;
    const QString pas = testing_support::WriteFile(
        copy + QStringLiteral("/Ask.pas"),
        QStringLiteral("procedure Main;\nvar P, R;\nbegin\n  P := GetWorkspace.DM_GetProjectFromPath('%1');\n"
                       "  R := P.DM_GetToolchain + '|' + BoolToStr(P.DM_ISRunning, True);\n"
                       "  P.DM_SetDeviceName('LPC2138');\n  R := R + '|' + P.DM_GetDeviceName + '|' + "
                       "P.DM_GetToolchain;\n  P.DM_SetToolchain('Borvale 8051');\n  R := R + '|' + "
                       "P.DM_GetToolchain + '|' + BoolToStr(P.DM_CompileASP, True) + '|' + BoolToStr("
                       "P.DM_GetEmbeddedStack = nil, True);\n  P.DM_SetToolchain('Borvale ARM');\n"
                       "  ShowInfo(R);\nend;\n")
            .arg(arm)
            .toUtf8());
    const QString vbs = testing_support::WriteFile(
        copy + QStringLiteral("/Ask.vbs"),
        QStringLiteral("Sub Main\r\n  Set P = GetWorkspace.DM_GetProjectFromPath(\"%1\")\r\n"
                       "  R = P.DM_GetToolchain & \"|\" & P.DM_GetDeviceName\r\n"
                       "  If P.DM_ISRunning Then R = R & \"|running\" Else R = R & \"|idle\"\r\n"
                       // A LongBool result is the script's Boolean.
                       "  R = R & \"|\" & CStr(P.DM_ISRunning)\r\n"
                       "  ShowInfo R\r\nEnd Sub\r\n")
            .arg(arm)
            .toUtf8());
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(pas));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(vbs));
    const QStringList said = dialogs.Shown.filter(QStringLiteral("Borvale"));
    ASSERT_EQ(said.size(), 2) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(
        said[0].endsWith(QLatin1String("Borvale ARM|False|LPC2138|Borvale ARM|Borvale 8051|False|True")))
        << said[0].toStdString();
    EXPECT_TRUE(said[1].endsWith(QLatin1String("Borvale ARM|LPC2138|idle|False"))) << said[1].toStdString();
}

TEST(HostEmbeddedMemoryRun, AScriptAsksTheEmbeddedProjectForItsToolchainAndDevice) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostEmbeddedMemoryChild.DISABLED_AScriptAsksTheEmbeddedProjectForItsToolchainAndDevice"),
        QString());
}
