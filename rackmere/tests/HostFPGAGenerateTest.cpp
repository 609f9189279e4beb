// Generating a board project from an FPGA project in the running program: Rackmere opens a
// copy of the demo workspace, "Atlasdesk:FPGAPins" with Action=GenerateFromFPGA on the
// demo's FPGA project shows the FPGA To PCB Project Wizard, which the user answers (a new
// configuration for a device of the fake device manager, a board project of its own); the
// new board project lists the generated sheet in the Projects panel, the installed
// schematic editor opens that KiCad sheet, and the constraint file names the board. Run in
// a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostFakeDevices.h"
#include "rackmere/tests/HostFpgaMapSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_fpga_generate_test {

// The demo's FPGA project gets a KiCad top sheet whose hierarchical labels are the design's
// ports CLK and LED (the compile takes a schematic as the top document).
void AddTopSheet(const QString& Folder) {
    // Only the ports' names and shapes matter to the checks: CLK is an input and LED an output,
    // and the test looks for the same two shapes in the generated sheet.
    testing_support::WriteFile(Folder + QStringLiteral("/Top.kicad_sch"),
                               "(kicad_sch (version 20211123) (generator eeschema)\n"
                               "  (paper \"A4\")\n"
                               "  (hierarchical_label \"CLK\" (shape input) (at 50.8 50.8 180)\n"
                               "    (effects (font (size 1.27 1.27)) (justify right)))\n"
                               "  (hierarchical_label \"LED\" (shape output) (at 50.8 60.96 180)\n"
                               "    (effects (font (size 1.27 1.27)) (justify right)))\n"
                               ")\n");
    // The project's own text is kept and a section for the new sheet is put behind it. The leading
    // line break ends a last line that may have none, so the section header starts a line of its
    // own. This has to be done before the workspace is opened, since the host reads the project
    // then.
    const QString project = Folder + QStringLiteral("/Blinky.PrjFpg");
    testing_support::WriteFile(project, testing_support::ReadFile(project) +
                                            "\r\n[Document4]\r\nDocumentPath=Top.kicad_sch\r\n");
}

} // namespace host_fpga_generate_test

namespace host_fpga_generate_test {

// Answers every message box the module shows itself (its own copy of the dialog routines
// is not hooked here) with Yes or OK, and keeps its text.
class TMessageBoxUser {
public:
    // Looks through the top-level windows every 50 ms. A modal box runs its own event loop, which
    // still serves the timer, so a box is answered while the command that raised it is waiting for
    // its return. The object therefore has to exist before the command is sent and live until it
    // has come back.
    TMessageBoxUser() {
        // The connection has no context object and the lambda holds a bare this. That is sound
        // because the timer is a member: it goes with the object and no tick can come later.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    // The text is taken before the answer, as a box may be gone once it is closed.
                    // An answered box is hidden, so the next tick passes over it and its text is
                    // kept once.
                    Shown << box->text();
                    // button() gives null for a box without a Yes button; such a box is closed
                    // with the result of OK.
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->done(QMessageBox::Ok);
                }
        });
        FTimer.start(50);
    }
    // In the order the boxes were answered. The texts are bare, without the "Caption: " which the
    // tests' dialog hooks put in front, so a message in the joined list shows which of the two
    // ways it came.
    QStringList Shown;

private:
    // Declared after the list it fills: members are destroyed in reverse order, so the timer stops
    // before the list goes.
    QTimer FTimer;
};

} // namespace host_fpga_generate_test

// Runs the same command twice on one project: the first run makes the configuration, the board
// project and the sheets, the second has to get through with all of that in place. The DISABLED_
// prefix keeps the case out of a plain run of the test program; the Run case below starts it by
// name.
TEST(HostFPGAGenerateChild, DISABLED_TheWizardMakesABoardProjectWithTheGeneratedSheet) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // The sheet goes into the copy, so the demo workspace itself stays as it is.
    host_fpga_generate_test::AddTopSheet(copy + QStringLiteral("/Blinky"));
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    // The path typed into the wizard. The generated sheets are looked for beside it, under names
    // made from the designator U1.
    const QString board = copy + QStringLiteral("/BlinkyBoard/BlinkyBoard.PrjPcb");
    const QString sheet = copy + QStringLiteral("/BlinkyBoard/FPGA_U1_Auto.SchDoc");
    rackmere::FileExtensions_Create(program);
    // Declared outside the block below, so that what was seen outlives the form and the client and
    // is checked after both are gone.
    QStringList asked, pages, firstPages, projectRows;
    bool forcedNew = false, sheetOpen = false, symbolOpen = false;
    const QString symbolSheet = copy + QStringLiteral("/BlinkyBoard/FPGA_U1_Manual.SchDoc");
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        // The client is published before the main form is created, and the form is freed while the
        // client still exists. The published client is cleared after the block, and the file
        // extensions go last, in the reverse of the order they were set up.
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        // The schematic editor has to be running before the command: the test later expects it to
        // hold the generated sheet as an open document.
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk")});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IProject> fpga =
            workspace->DM_GetProjectFromPath(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
        ASSERT_TRUE(fpga);
        // The command's parameters name no project; it works on the current one.
        fpga->DM_SetAsCurrentProject();
        // Questions asked through the dialog routines are kept as "Caption: Message" and answered
        // Yes. The lambda refers to a local list, so the previous hook is put back before that
        // list goes out of scope.
        const TDialogHook previous = SetDialogHook([&asked](TDialogRequest& Request) {
            asked << Request.Caption + QStringLiteral(": ") + Request.Msg;
            return int32_t(mrYes);
        });
        host_fpga_generate_test::TMessageBoxUser boxes;
        // The callback plays the user on each showing of the wizard: it walks the pages with Next
        // and returns the answer that ends the form. It refers to the locals above, and since the
        // wizard is modal, its pages are all recorded when the command returns.
        host_driver::TModalWindowUser user("FPGAToPCBWizardForm", [&](QWidget& Wizard) {
            pages << host_driver::WizardPageCaption(Wizard);
            host_driver::ClickWizardButton(Wizard, "Next");
            // With this caption the list holds 2 entries in the first run and 5 + 2 = 7 in the
            // second. The test for fewer than 5 below thus records the radio button in the first
            // run alone, where no configuration but the default exists.
            pages << host_driver::WizardPageCaption(Wizard);
            // The demo's only configuration is the default one: a new one is made.
            if (auto* radio = Wizard.findChild<QRadioButton*>(QStringLiteral("radioNewConfig"));
                radio && pages.size() < 5)
                forcedNew = radio->isChecked();
            // A device of the fake device manager. The same name is expected later as the part in
            // the constraint file and in the message about the missing schematic library.
            if (auto* device = Wizard.findChild<QLineEdit*>(QStringLiteral("editNewDevice")))
                device->setText(QStringLiteral("TPX200-FT64"));
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            // The file name is set on the third page, before the Next that leaves it; the
            // following pages are about the sheets of this board project.
            if (auto* project = Wizard.findChild<QLineEdit*>(QStringLiteral("editPCBFileName")))
                project->setText(board);
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            // A fixed size keeps the picture the same from run to run.
            Wizard.resize(620, 560);
            SaveScreenshot(Wizard, QStringLiteral("fpga-to-pcb-wizard"));
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            return QStringLiteral("Finish");
        });
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=GenerateFromFPGA");
        // A copy taken before the second run adds its own five captions, so that the order of the
        // pages can be compared for one run alone.
        firstPages = pages;
        // A second run with the answers kept: the generated sheet is redrawn without a
        // question, the symbol refreshed in place. The new board project took the focus: the
        // FPGA project is made current again, as the user does.
        fpga->DM_SetAsCurrentProject();
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=GenerateFromFPGA");
        SetDialogHook(previous);
        // The boxes' texts are put behind those of the hook, so the list is grouped by source and
        // not by time.
        asked << boxes.Shown;
        // One showing for each of the two commands.
        EXPECT_EQ(user.Shown, 2);
        // This sheet is only looked up, so the flag tells whether the run itself had it opened,
        // while the symbol's sheet is opened here by the test. Both results are turned into a bool
        // at once, so no reference to a document is held when the form and the client are torn
        // down.
        sheetOpen = static_cast<bool>(client.ClientInterface()->GetDocumentByPath(sheet));
        // The schematic editor reads the sheet that carries the symbol too.
        symbolOpen =
            static_cast<bool>(client.ClientInterface()->OpenDocument(QStringLiteral("SCH"), symbolSheet));
        rackmere::TServerViewPanelForm* window = nullptr;
        if (QTreeView* tree = host_panels::ShowProjectsTree(&window)) {
            // The captions are read from the expanded tree, after the events of the expansion have
            // been handled, so that the rows below the projects are there to be read and pictured.
            tree->expandAll();
            QApplication::processEvents();
            projectRows = host_panels::Captions(tree);
            host_panels::Save(window->grab().toImage(), QStringLiteral("generated-pcb-project"));
        }
        rackmere::FreeMainForm();
    }
    // Cleared once the client's block has ended, so that nothing later in the process reaches for
    // a client that is gone.
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(firstPages.join(u'|').toStdString(),
              "FPGA To PCB Project Wizard|Select the FPGA Configuration|Configure the PCB Project|"
              "Configure the Main Sheet|Configure the Sheet Symbol Sheet");
    // Five pages in each of two runs: the second run asks the same questions as the first.
    EXPECT_EQ(pages.size(), 10) << pages.join(u'|').toStdString();
    // Messages about the devices view are not what this case is about and are left out before the
    // comparison.
    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    // The fake device names no schematic library: each of the two runs says its sheet has no part.
    const QString noPart =
        QStringLiteral("The device TPX200-FT64 names no schematic library: the generated sheet "
                       "holds the design's ports without the device's parts.");
    // The two texts carry no caption in front, so they came as message boxes and not through the
    // hook. Comparing the whole list also proves that the second run asked nothing about
    // overwriting the sheet.
    EXPECT_EQ(asked.join(u'\n').toStdString(), (noPart + u'\n' + noPart).toStdString());
    EXPECT_TRUE(forcedNew);
    EXPECT_TRUE(sheetOpen) << "the schematic editor opened the generated sheet";
    EXPECT_TRUE(symbolOpen) << "the schematic editor read the sheet that carries the symbol";
    const QString rows = projectRows.join(u'|');
    // The captions are joined in the tree's order with two blanks for each level, so one search
    // proves three things: the project is listed, its documents come right below it, and the
    // generated sheet is the first of them.
    EXPECT_TRUE(
        rows.contains(QStringLiteral("BlinkyBoard.PrjPcb|  Source Documents|    FPGA_U1_Auto.SchDoc")))
        << rows.toStdString();
    const QString project = QString::fromUtf8(testing_support::ReadFile(board));
    EXPECT_TRUE(project.contains(QStringLiteral("DocumentPath=FPGA_U1_Auto.SchDoc")))
        << project.toStdString();
    const QString file = QString::fromUtf8(testing_support::ReadFile(sheet));
    // Each port is expected twice, as a hierarchical label with its direction and as a plain net
    // label. The directions are those of the top sheet written at the start: CLK in, LED out.
    for (const char* part :
         {"(kicad_sch (version 20211123)", "(comment 1 \"Generated From FPGA Project=Blinky.PrjFpg\")",
          "(hierarchical_label \"CLK\" (shape input)", "(hierarchical_label \"LED\" (shape output)",
          "(label \"CLK\"", "(label \"LED\"", "WARNING : THIS IS AN AUTOGENERATED FILE"})
        EXPECT_TRUE(file.contains(QLatin1String(part))) << part << "\n" << file.toStdString();
    // The constraint file lies in the FPGA project's folder and not in the board's: it ties that
    // FPGA design to the part and to the board project.
    const QString constraints = QString::fromUtf8(
        testing_support::ReadFile(copy + QStringLiteral("/Blinky/PCB Constraints.Constraint")));
    EXPECT_TRUE(constraints.contains(QStringLiteral("TargetKind=Part | TargetId=TPX200-FT64")))
        << constraints.toStdString();
    EXPECT_TRUE(constraints.contains(QStringLiteral("TargetId=BlinkyBoard.PrjPcb")))
        << constraints.toStdString();
}

// The child case is named by a string the compiler can't check: suite, DISABLED_ prefix and case
// name have to match the TEST above letter for letter, so a renaming has to be done in both
// places.
TEST(HostFPGAGenerateRun, TheWizardMakesABoardProjectWithTheGeneratedSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAGenerateChild.DISABLED_TheWizardMakesABoardProjectWithTheGeneratedSheet"),
        QString());
}

// No wizard comes up here: the command gets the directory and the device as parameters and makes
// the project without a question.
TEST(HostFPGAGenerateChild, DISABLED_TheTestProjectOfADeviceOpensInTheProjectsPanel) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    // Ends in a slash because the folder's name is appended to it directly. The folder is named
    // after the device with the hyphen turned into an underscore: TPX200-FT64 gives
    // Device_TPX200_FT64.
    const QString examples = copy + QStringLiteral("/Examples/");
    const QString folder = examples + QStringLiteral("Device_TPX200_FT64/");
    rackmere::FileExtensions_Create(program);
    QStringList asked, projectRows;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk")});
        const TDialogHook previous = SetDialogHook([&asked](TDialogRequest& Request) {
            asked << Request.Caption + QStringLiteral(": ") + Request.Msg;
            return int32_t(mrYes);
        });
        host_fpga_generate_test::TMessageBoxUser boxes;
        // Parameters are joined by a vertical bar. The bytes are held in a named variable, so the
        // pointer handed to the command stays valid for the whole call.
        const QByteArray parameters = (QStringLiteral("Action=GenerateTestFPGA|Directory=") + examples +
                                       QStringLiteral("|DeviceName=TPX200-FT64"))
                                          .toUtf8();
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", parameters.constData());
        SetDialogHook(previous);
        asked << boxes.Shown;
        rackmere::TServerViewPanelForm* window = nullptr;
        if (QTreeView* tree = host_panels::ShowProjectsTree(&window)) {
            tree->expandAll();
            QApplication::processEvents();
            projectRows = host_panels::Captions(tree);
            host_panels::Save(window->grab().toImage(), QStringLiteral("test-fpga-project"));
        }
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(asked.join(u'\n').toStdString(), "");
    const QString rows = projectRows.join(u'|');
    // The project, its one group and its sheet in adjacent rows, so the new project was opened in
    // the panel as well as written to disk.
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Device_TPX200_FT64.PrjFpg|  Source Documents|    Device_TPX200_FT64.SchDoc")))
        << rows.toStdString();
    // The I/O pins A1, B1, C3 and C4 get ports (F1 is none); C4 is the clock.
    const QString constraints = QString::fromUtf8(
        testing_support::ReadFile(folder + QStringLiteral("Device_TPX200_FT64.Constraint")));
    // A port is named after its pin, so pin A1 gives Port_A1. The clock pin's record has the clock
    // mark in addition.
    for (const char* record : {"TargetKind=Part | TargetId=TPX200-FT64", "TargetId=Port_A1 | FPGA_PINNUM=A1",
                               "TargetId=Port_C4 | FPGA_PINNUM=C4 | FPGA_CLOCK_PIN=True"})
        EXPECT_TRUE(constraints.contains(QLatin1String(record))) << record << "\n"
                                                                 << constraints.toStdString();
    EXPECT_FALSE(constraints.contains(QStringLiteral("Port_F1")));
    const QString sheet =
        QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("Device_TPX200_FT64.SchDoc")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("(paper \"A2\")")));
    // The port on the clock pin is an input of the design.
    EXPECT_TRUE(sheet.contains(QStringLiteral("(hierarchical_label \"Port_C4\" (shape input)")))
        << sheet.toStdString();
}

TEST(HostFPGAGenerateRun, TheTestProjectOfADeviceOpensInTheProjectsPanelInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAGenerateChild.DISABLED_TheTestProjectOfADeviceOpensInTheProjectsPanel"),
        QString());
}

namespace host_fpga_generate_test {

// A board project whose KiCad sheet holds the FPGA U1 (a device of the fake device
// manager) with the net labels CLK on pin C4 and LED on pin C3, placed on the pins' ends.
QString WriteFpgaBoard(const QString& Workspace) {
    // Takes a name relative to the workspace folder and returns the path of the written file,
    // which the function's last line hands on to the caller.
    const auto write = [&Workspace](const char* Name, const QByteArray& Text) {
        return testing_support::WriteFile(Workspace + u'/' + QLatin1String(Name), Text);
    };
    write("FpgaBoard/FpgaBoard.PrjPcb",
          "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=FpgaBoard.kicad_sch\r\n");
    // The workspace names the project relative to its own folder, while the project names the
    // sheet relative to the project's folder.
    write("FpgaBoard.DsnWrk",
          "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=FpgaBoard/FpgaBoard.PrjPcb\r\n");
    // With pins 2.54 apart and the first one on the anchor at 100, LED lands at 100 - 5.08 = 94.92
    // and CLK at 100 - 7.62 = 92.38. A label connects only when it sits exactly on the pin's end,
    // so these numbers have to follow the symbol's geometry.
    QByteArray labels;
    // C3 and C4 are the third and fourth pins down from the anchor.
    for (const auto& [net, y] :
         {std::pair<const char*, double>{"LED", 100 - 2 * 2.54}, {"CLK", 100 - 3 * 2.54}})
        labels += QStringLiteral("  (label \"%1\" (at 100 %2 0) (effects (font (size 1.27 1.27))))\n")
                      .arg(QLatin1String(net))
                      .arg(y)
                      .toUtf8();
    return write("FpgaBoard/FpgaBoard.kicad_sch", host_driver::FpgaBoardSheet(QByteArray(), labels));
}

} // namespace host_fpga_generate_test

// The way back from board to FPGA: the nets on U1's pins become the ports of a new FPGA project,
// and the board's sheet and the workspace map are then checked for the link between the two.
TEST(HostFPGAGenerateChild, DISABLED_TheBoardsFPGAComponentGetsAnFPGAProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // The sheet's path is kept, since the file is read again at the end to find the link written
    // into it.
    const QString boardSheet = host_fpga_generate_test::WriteFpgaBoard(copy);
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    const QString fpga = copy + QStringLiteral("/NewFpga/NewFpga.PrjFpg");
    rackmere::FileExtensions_Create(program);
    QStringList asked, pages, projectRows, synchronizer;
    QString component;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/FpgaBoard.DsnWrk")});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IProject> board =
            workspace->DM_GetProjectFromPath(copy + QStringLiteral("/FpgaBoard/FpgaBoard.PrjPcb"));
        ASSERT_TRUE(board);
        // Here the board project has to be the current one, as the command again names none.
        board->DM_SetAsCurrentProject();
        const TDialogHook previous = SetDialogHook([&asked](TDialogRequest& Request) {
            asked << Request.Caption + QStringLiteral(": ") + Request.Msg;
            return int32_t(mrYes);
        });
        host_fpga_generate_test::TMessageBoxUser boxes;
        host_driver::TModalWindowUser user("PCBToFPGAWizardForm", [&](QWidget& Wizard) {
            pages << host_driver::WizardPageCaption(Wizard);
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            // Only read, not set: U1 is the board's only FPGA, so the wizard has to offer it by
            // itself.
            if (auto* combo = Wizard.findChild<QComboBox*>(QStringLiteral("comboDevice")))
                component = combo->currentText();
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            if (auto* name = Wizard.findChild<QLineEdit*>(QStringLiteral("editFPGAFileName")))
                name->setText(fpga);
            // Set by property name, so the test needs no knowledge of the widget's class. The link
            // is what the last check reads in the board's sheet and what the workspace map works
            // from.
            if (auto* link = Wizard.findChild<QWidget*>(QStringLiteral("checkLink")))
                link->setProperty("checked", true);
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            Wizard.resize(560, 400);
            SaveScreenshot(Wizard, QStringLiteral("pcb-to-fpga-wizard"));
            return QStringLiteral("Finish");
        });
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=GenerateFromPCB");
        SetDialogHook(previous);
        asked << boxes.Shown;
        EXPECT_EQ(user.Shown, 1);
        rackmere::TServerViewPanelForm* window = nullptr;
        if (QTreeView* tree = host_panels::ShowProjectsTree(&window)) {
            tree->expandAll();
            QApplication::processEvents();
            projectRows = host_panels::Captions(tree);
            host_panels::Save(window->grab().toImage(), QStringLiteral("generated-fpga-project"));
        }
        // The workspace map's link from U1 to its new project opens the synchronizer, which
        // matches the sheet's nets with the new project's ports.
        {
            // Has to exist before the command that opens the synchronizer, and what it saw is
            // copied out before the inner block ends it. The command comes after the wizard, since
            // there is no linked project before.
            host_fpga_map::TSynchronizerUser map(QStringLiteral("fpga-pcb-synchronizer-matched"));
            host_driver::SendProcess(client, "Atlasdesk:FPGAWorkspace", "");
            synchronizer = map.Seen;
        }
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(pages.join(u'|').toStdString(),
              "PCB To FPGA Project Wizard|FPGA Component|FPGA Project|Configuration");
    // Designator, device and the sheet the component is on.
    EXPECT_EQ(component.toStdString(), "U1 - TPX200-FT64 (FpgaBoard.kicad_sch)");
    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(asked.join(u'\n').toStdString(), "");
    const QString rows = projectRows.join(u'|');
    EXPECT_TRUE(rows.contains(QStringLiteral("NewFpga.PrjFpg|  Source Documents|    NewFpga.SchDoc")))
        << rows.toStdString();
    const QString project = QString::fromUtf8(testing_support::ReadFile(fpga));
    EXPECT_TRUE(project.contains(QStringLiteral("Name=Configuration1"))) << project.toStdString();
    const QString sheet =
        QString::fromUtf8(testing_support::ReadFile(copy + QStringLiteral("/NewFpga/NewFpga.SchDoc")));
    for (const char* port : {"(hierarchical_label \"CLK\"", "(hierarchical_label \"LED\""})
        EXPECT_TRUE(sheet.contains(QLatin1String(port))) << port << "\n" << sheet.toStdString();
    const QString constraints = QString::fromUtf8(
        testing_support::ReadFile(copy + QStringLiteral("/NewFpga/Constraint1.Constraint")));
    // The pins come from the board: the label CLK sits on C4 and LED on C3, and the records have
    // to repeat just these pairs.
    for (const char* record : {"TargetKind=Part | TargetId=TPX200-FT64", "TargetId=CLK | FPGA_PINNUM=C4",
                               "TargetId=LED | FPGA_PINNUM=C3"})
        EXPECT_TRUE(constraints.contains(QLatin1String(record))) << record << "\n"
                                                                 << constraints.toStdString();
    // Fatal on purpose, because the entries are reached by index below.
    ASSERT_EQ(synchronizer.size(), 3) << "the synchronizer's lists";
    for (const char* net : {"CLK", "LED"})
        EXPECT_TRUE(synchronizer[0].contains(QLatin1String(net))) << synchronizer.join(u'\n').toStdString();
    // The list's name with nothing behind the colon: no port of the FPGA project was left without
    // a net.
    EXPECT_EQ(synchronizer[1], QStringLiteral("listUnmatchedFPGA: "))
        << synchronizer.join(u'\n').toStdString();
    // The component links the new project through the installed schematic editor.
    const QString board = QString::fromUtf8(testing_support::ReadFile(boardSheet));
    // Relative to the board sheet's folder, hence the step up. The file is read from disk, so the
    // link was saved and not just set in the open document.
    EXPECT_TRUE(board.contains(QStringLiteral("../NewFpga/NewFpga.PrjFpg"))) << board.toStdString();
}

TEST(HostFPGAGenerateRun, TheBoardsFPGAComponentGetsAnFPGAProjectInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAGenerateChild.DISABLED_TheBoardsFPGAComponentGetsAnFPGAProject"), QString());
}

// The signal manager on a board whose two FPGAs have no linked FPGA project yet: the user
// chooses U2, the program asks what to do for it, and "Create a new FPGA project" leads to the
// PCB to FPGA wizard.
TEST(HostFPGAGenerateChild, DISABLED_TheSignalManagerOfAnUnlinkedBoardFPGAOffersANewFPGAProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // A second FPGA, U2, beside U1: the user is asked which one.
    const QString sheet = host_fpga_generate_test::WriteFpgaBoard(copy);
    // The last closing bracket ends the whole sheet, so a symbol inserted in front of it becomes
    // the sheet's last element. U2 uses the same library symbol as U1 and gets its own uuid and
    // designator.
    QByteArray text = testing_support::ReadFile(sheet);
    text.insert(text.lastIndexOf(')'), "  (symbol (lib_id \"fpga:TPX200-FT64\") (at 160 100 0) (unit 1)\n"
                                       "    (uuid 5c1d7e3a-0000-4000-8000-000000000002)\n"
                                       "    (property \"Reference\" \"U2\" (id 0) (at 160 95 0))\n"
                                       "    (property \"Value\" \"TPX200-FT64\" (id 1) (at 160 97 0)))\n");
    testing_support::WriteFile(sheet, text);
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(program);
    QString title;
    QStringList boxes, offered;
    int wizards = 0;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/FpgaBoard.DsnWrk")});
        const InterfacePtr<IProject> board =
            GetWorkspace()->DM_GetProjectFromPath(copy + QStringLiteral("/FpgaBoard/FpgaBoard.PrjPcb"));
        ASSERT_TRUE(board);
        board->DM_SetAsCurrentProject();
        host_fpga_generate_test::TMessageBoxUser shown;
        // One command leads through three forms in turn, so the users of all three are set up
        // before it is sent. Each form is modal, and one without a user would keep the command
        // waiting.
        host_driver::TModalWindowUser chooser("SelectConnectiveForm", [&](QWidget& Form) {
            auto* list = Form.findChild<QTreeWidget*>(QStringLiteral("List_Connectives"));
            // Without the list there is nothing to choose; cancelling lets the command return, and
            // the checks below report the failure.
            if (!list) return QStringLiteral("Button_Cancel");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                offered << list->topLevelItem(i)->text(0);
                // U2 is chosen so that the next form's title can show that the choice was
                // followed.
                if (list->topLevelItem(i)->text(0) == QLatin1String("U2"))
                    list->setCurrentItem(list->topLevelItem(i));
            }
            SaveScreenshot(Form, QStringLiteral("select-fpga-component"));
            return QStringLiteral("Button_OK");
        });
        host_driver::TModalWindowUser missing("MissingFPGAProjectForm", [&](QWidget& Form) {
            title = Form.windowTitle();
            if (auto* create = Form.findChild<QAbstractButton*>(QStringLiteral("radioCreateNew")))
                create->click();
            SaveScreenshot(Form, QStringLiteral("missing-fpga-project"));
            return QStringLiteral("btnOK");
        });
        // Reaching the wizard is all that counts, so it is cancelled at once and no project is
        // made.
        host_driver::TModalWindowUser wizard("PCBToFPGAWizardForm", [&](QWidget&) {
            ++wizards;
            return QStringLiteral("Cancel");
        });
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=RunManager");
        EXPECT_EQ(missing.Shown, 1);
        // Copied out because the collecting object ends with the block.
        boxes = shown.Shown;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    // The order in which the components are listed is not part of the check.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"U1", "U2"}));
    EXPECT_EQ(title.toStdString(), "No Linked FPGA Project - U2") << "the one chosen";
    EXPECT_EQ(wizards, 1) << "the new project's wizard";
    boxes.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(boxes.join(u'\n').toStdString(), "");
}

TEST(HostFPGAGenerateRun, TheSignalManagerOfAnUnlinkedBoardFPGAOffersANewFPGAProjectInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFPGAGenerateChild.DISABLED_TheSignalManagerOfAnUnlinkedBoardFPGAOffersANewFPGAProject"),
        QString());
}

namespace host_fpga_generate_test {

// A board project whose KiCad sheet holds U1, the Tessaplex board's FPGA of the installed
// drivers (the symbol of the installation's library), with net labels on its pins CLK (5),
// LED0 (11) and D0 (19), the TAP pin TDI (1), and a pin 40 the device does not have.
QString WriteTessaplexBoard(const QString& Workspace) {
    const auto write = [&Workspace](const char* Name, const QByteArray& Text) {
        return testing_support::WriteFile(Workspace + u'/' + QLatin1String(Name), Text);
    };
    write("TpxBoard/TpxBoard.PrjPcb",
          "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=TpxBoard.kicad_sch\r\n");
    write("TpxBoard.DsnWrk",
          "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=TpxBoard/TpxBoard.PrjPcb\r\n");
    // Pins and labels are made in the same pass, so that each net's label meets its pin.
    QByteArray pins, labels;
    int row = 0;
    for (const auto& [number, net] : {std::pair<const char*, const char*>{"1", "TDI_IN"},
                                      {"5", "CLK"},
                                      {"11", "LED0"},
                                      {"19", "D0"},
                                      {"40", "NOWHERE"}}) {
        // The two signs differ because a KiCad symbol's y axis points up and a sheet's points
        // down. Row 3, pin 19, lies at -7.62 in the symbol and at 100 + 7.62 = 107.62 on the
        // sheet, where its label D0 is put. The second placeholder stands twice and one arg call
        // fills both, so pin 5 is named P5 and numbered 5.
        pins += QStringLiteral("    (pin bidirectional line (at 0 %1 180) (length 2.54) (name \"P%2\") "
                               "(number \"%2\"))\n")
                    .arg(-row * 2.54)
                    .arg(QLatin1String(number))
                    .toUtf8();
        labels += QStringLiteral("  (label \"%1\" (at 100 %2 0) (effects (font (size 1.27 1.27))))\n")
                      .arg(QLatin1String(net))
                      .arg(100 + row * 2.54)
                      .toUtf8();
        ++row;
    }
    // A KiCad sheet carries its own copy of the symbols it uses, so the pins are written into the
    // sheet and the placed symbol refers to them by the library name. The placement at 100, 100 is
    // the origin the labels are counted from.
    return write("TpxBoard/TpxBoard.kicad_sch",
                 "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n"
                 "  (lib_symbols (symbol \"Tessaplex:TESSAPLEX_FPGA\" (symbol \"TESSAPLEX_FPGA_1_1\"\n" +
                     pins +
                     "    )))\n"
                     "  (symbol (lib_id \"Tessaplex:TESSAPLEX_FPGA\") (at 100 100 0) (unit 1)\n"
                     "    (uuid 5c1d7e3a-0000-4000-8000-0000000000a1)\n"
                     "    (property \"Reference\" \"U1\" (id 0) (at 100 95 0))\n"
                     "    (property \"Value\" \"TESSAPLEX_FPGA\" (id 1) (at 100 97 0)))\n" +
                     labels + ")\n");
}

} // namespace host_fpga_generate_test

// The installed drivers report the pins of the board FPGA's boundary-scan file: a board
// project with that FPGA gets an FPGA project whose top sheet has a port for each net on one
// of the device's I/O pins and whose constraint file records each port's pin; the TAP pin
// gets none, and the pin the device lacks is named to the user.
TEST(HostFPGAGenerateChild, DISABLED_TheBoardFPGAsPinsGiveTheGeneratedProjectItsPorts) {
    const QString copy = testing_support::MakeTempDir(QStringLiteral("tpxboard"));
    host_fpga_generate_test::WriteTessaplexBoard(copy);
    const QString fpga = copy + QStringLiteral("/TpxFpga/TpxFpga.PrjFpg");
    // Started on the installed drivers and not on the fake device manager of the cases above.
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/TpxBoard.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> board =
        workspace->DM_GetProjectFromPath(copy + QStringLiteral("/TpxBoard/TpxBoard.PrjPcb"));
    ASSERT_TRUE(board);
    board->DM_SetAsCurrentProject();
    // The driver's pins, as the device manager hands out the device's description.
    const InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    ASSERT_TRUE(devices);
    const InterfacePtr<IDeviceInformation> device =
        devices->GetDeviceInformation(QStringLiteral("TESSAPLEX_FPGA"));
    ASSERT_TRUE(device);
    // Fatal, since the loop below relies on the pins being there. Of the 32 pins 2 + 4 + 8 + 8 + 2
    // = 24 are for I/O, which leaves 8 that must get no port.
    ASSERT_EQ(device->GetDevicePinCount(), 32);
    EXPECT_EQ(device->GetDeviceIOCount(), 24) << "CLK, RESET_N, SW0-3, LED0-7, D0-7, CLKIN_P and CLKIN_N";
    QStringList shownPins;
    // The first five pins and the one at index 26, which is P27: enough to show pins without I/O
    // on both sides and P5, the clock, as an I/O pin that is input only.
    for (int32_t i = 0; i < device->GetDevicePinCount(); ++i)
        if (const InterfacePtr<IDevicePin> pin = device->GetDevicePin(i); pin && (i < 5 || i == 26))
            shownPins << pin->GetPinNumber() + (pin->GetIsIOPin() ? QStringLiteral(" io") : QString()) +
                             (pin->GetIsInputOnlyPin() ? QStringLiteral(" in") : QString());
    EXPECT_EQ(shownPins.join(u'|').toStdString(), "P1|P2|P3|P4|P5 io in|P27");

    QStringList asked;
    const TDialogHook previous = SetDialogHook([&asked](TDialogRequest& Request) {
        asked << Request.Caption + QStringLiteral(": ") + Request.Msg;
        return int32_t(mrYes);
    });
    host_fpga_generate_test::TMessageBoxUser boxes;
    QString component;
    host_driver::TModalWindowUser user("PCBToFPGAWizardForm", [&](QWidget& Wizard) {
        host_driver::ClickWizardButton(Wizard, "Next");
        if (auto* combo = Wizard.findChild<QComboBox*>(QStringLiteral("comboDevice")))
            component = combo->currentText();
        host_driver::ClickWizardButton(Wizard, "Next");
        if (auto* name = Wizard.findChild<QLineEdit*>(QStringLiteral("editFPGAFileName")))
            name->setText(fpga);
        host_driver::ClickWizardButton(Wizard, "Next");
        return QStringLiteral("Finish");
    });
    host_driver::SendProcess(host.Client(), "Atlasdesk:FPGAPins", "Action=GenerateFromPCB");
    SetDialogHook(previous);
    asked << boxes.Shown;
    EXPECT_EQ(user.Shown, 1);
    EXPECT_EQ(component.toStdString(), "U1 - TESSAPLEX_FPGA (TpxBoard.kicad_sch)");
    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    // Pin 40 is the only one named. The TAP pin 1 does exist on the device, so its net is left out
    // without a message.
    EXPECT_EQ(asked.join(u'\n').toStdString(),
              "The pins 40 of U1 are no pins of the device TESSAPLEX_FPGA: their nets get no port.");
    const QString sheet =
        QString::fromUtf8(testing_support::ReadFile(copy + QStringLiteral("/TpxFpga/TpxFpga.SchDoc")));
    for (const char* port :
         {"(hierarchical_label \"CLK\"", "(hierarchical_label \"LED0\"", "(hierarchical_label \"D0\""})
        EXPECT_TRUE(sheet.contains(QLatin1String(port))) << port << "\n" << sheet.toStdString();
    // TDI_IN is on a pin that is no I/O pin and NOWHERE on one the device lacks; neither may
    // become a port.
    for (const char* none : {"TDI_IN", "NOWHERE"})
        EXPECT_FALSE(sheet.contains(QLatin1String(none))) << none;
    const QString constraints = QString::fromUtf8(
        testing_support::ReadFile(copy + QStringLiteral("/TpxFpga/Constraint1.Constraint")));
    // The board's symbol numbers its pins 5, 11 and 19, while the records carry the device's own
    // names P5, P11 and P19.
    for (const char* record : {"TargetKind=Part | TargetId=TESSAPLEX_FPGA", "TargetId=CLK | FPGA_PINNUM=P5",
                               "TargetId=LED0 | FPGA_PINNUM=P11", "TargetId=D0 | FPGA_PINNUM=P19"})
        EXPECT_TRUE(constraints.contains(QLatin1String(record))) << record << "\n"
                                                                 << constraints.toStdString();
    EXPECT_FALSE(constraints.contains(QLatin1String("TDI_IN"))) << constraints.toStdString();
}

TEST(HostFPGAGenerateRun, TheBoardFPGAsPinsGiveTheGeneratedProjectItsPortsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAGenerateChild.DISABLED_TheBoardFPGAsPinsGiveTheGeneratedProjectItsPorts"),
        QString());
}

// The test project of the board FPGA of the installed drivers: every I/O pin of its
// boundary-scan file gets a port and a constraint record; the TAP and power pins get none.
TEST(HostFPGAGenerateChild, DISABLED_TheBoardFPGAsTestProjectHasAPortPerIOPin) {
    const QString examples = testing_support::MakeTempDir(QStringLiteral("tpxexamples")) + u'/';
    // The device's name has underscores already, so it appears unchanged in the folder's name.
    const QString folder = examples + QStringLiteral("Device_TESSAPLEX_FPGA/");
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs shown;
    host.Send("Atlasdesk:FPGAPins",
              QStringLiteral("Action=GenerateTestFPGA|Directory=%1|DeviceName=TESSAPLEX_FPGA").arg(examples));
    shown.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(shown.Shown.join(u'\n').toStdString(), "");
    const QString constraints = QString::fromUtf8(
        testing_support::ReadFile(folder + QStringLiteral("Device_TESSAPLEX_FPGA.Constraint")));
    // One port record for each I/O pin, the same 24 the device reports in the case above. The
    // count is needed because the I/O pins are no unbroken range: P5 to P26 are 22 pins at most,
    // so at least two lie beyond P27.
    EXPECT_EQ(constraints.count(QStringLiteral("TargetKind=Port")), 24) << constraints.toStdString();
    for (const char* record : {"TargetKind=Part | TargetId=TESSAPLEX_FPGA",
                               "TargetId=Port_P5 | FPGA_PINNUM=P5", "TargetId=Port_P26 | FPGA_PINNUM=P26"})
        EXPECT_TRUE(constraints.contains(QLatin1String(record))) << record << "\n"
                                                                 << constraints.toStdString();
    // The blank behind P1 keeps the search from finding Port_P10 to Port_P19, which may rightly be
    // there; a record has a blank after the port's name. P27 and P30 need none, as no pin has a
    // longer number beginning with them.
    for (const char* none : {"Port_P1 ", "Port_P4 ", "Port_P27", "Port_P30"})
        EXPECT_FALSE(constraints.contains(QLatin1String(none))) << none;
    const QString sheet =
        QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("Device_TESSAPLEX_FPGA.SchDoc")));
    // A sample of the sheet's ports; their number is checked in the constraint file.
    EXPECT_TRUE(sheet.contains(QStringLiteral("(hierarchical_label \"Port_P11\""))) << sheet.toStdString();
}

TEST(HostFPGAGenerateRun, TheBoardFPGAsTestProjectHasAPortPerIOPinInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAGenerateChild.DISABLED_TheBoardFPGAsTestProjectHasAPortPerIOPin"), QString());
}
