// "Import FPGA Project Changes" in the running program: Rackmere opens a copy of the demo
// workspace whose FPGA project Blinky has the ports CLK and LED, and a second FPGA project
// Blinky2 beside it whose top sheet adds BTN and whose configuration puts CLK on another
// pin. "Atlasdesk:RunWizard" with Kind=FpgaProjectImporter on the focused Blinky shows the
// wizard; the user names Blinky2, adds BTN, takes over the pins and finishes quietly: the
// constraint file of Blinky holds the reference's pins and the sheet's editor adds BTN. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostFakeDevices.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_fpga_importer_test {

// An FPGA project of one top sheet (ports in the schematic stand-in's JSON) and one
// configuration on the made-up device.
void WriteFPGAProject(const QString& Folder, const char* Name, const QByteArray& Ports,
                      const QByteArray& Records) {
    // Files go straight into Folder with no subfolders, which is why the project text below can
    // name its documents by bare file name.
    const auto write = [&Folder](const QString& File, const QByteArray& Text) {
        testing_support::WriteFile(Folder + u'/' + File, Text);
    };
    const QString name = QLatin1String(Name);
    // Ports is pasted between the brackets as it stands, so the caller supplies complete JSON
    // objects separated by commas, with no comma after the last one. An empty Ports gives a sheet
    // with an empty object list.
    write(QStringLiteral("Top.SchDoc"), "{\"objects\": [" + Ports + "]}");
    // Records follows the part record directly, so each record passed in has to carry its own line
    // end. The header and part records are common to both projects, which therefore differ in
    // their ports and pins but not in their device.
    write(name + QStringLiteral(".Constraint"), "Record=FileHeader|Id=JKW Constraints v1.0\r\n"
                                                "Record=Constraint|TargetKind=Part|TargetId=TPX200-FT64\r\n" +
                                                    Records);
    // The constraint file is listed twice on purpose: as a document of the project and as the
    // single constraint file of the configuration Board. ConstraintFileCount has to agree with the
    // number of ConstraintFilePath entries that follow it.
    write(name + QStringLiteral(".PrjFpg"),
          "[Design]\r\nVersion=1.0\r\n"
          "[Document1]\r\nDocumentPath=Top.SchDoc\r\n[Document2]\r\nDocumentPath=" +
              name.toUtf8() +
              ".Constraint\r\n"
              "[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
              "ConstraintFilePath1=" +
              name.toUtf8() + ".Constraint\r\n");
}

// Finds a top-level row whose first column equals Text exactly; with duplicates the first one
// wins. A null List ends the loop before it starts, so a missing tree and a missing row both give
// nullptr, which callers have to check.
QTreeWidgetItem* Row(QTreeWidget* List, const QString& Text) {
    for (int i = 0; List && i < List->topLevelItemCount(); ++i)
        if (List->topLevelItem(i)->text(0) == Text) return List->topLevelItem(i);
    return nullptr;
}

// Flattens the top-level rows to text, with the cells of a row joined by a bar: cells BTN, D3 and
// D3 become "BTN|D3|D3", and a one-column list gives just "BTN". A null List yields an empty
// result, so a tree that was not found shows up as a failed comparison instead of a crash.
QStringList Rows(QTreeWidget* List) {
    QStringList rows;
    for (int i = 0; List && i < List->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < List->columnCount(); ++c)
            cells << List->topLevelItem(i)->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace host_fpga_importer_test

// The DISABLED_ prefix makes GoogleTest skip this test in an ordinary run; the test at the end of
// the file starts it by its full name. It sets environment variables and the global client, which
// stay confined to the child process.
TEST(HostFpgaImporterChild, DISABLED_TheWizardImportsTheReferencesPinsIntoTheFocusedProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_fpga_importer_test::WriteFPGAProject(
        copy + QStringLiteral("/Blinky"), "Blinky",
        R"({"kind": "port", "id": "CLK", "text": "CLK", "at": [0, 500], "width": 30, "style": 2, "io": "input"},
           {"kind": "port", "id": "LED", "text": "LED", "at": [2000, 500], "width": 30, "style": 2, "io": "output"})",
        "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_PINNUM=A1\r\n"
        "Record=Constraint|TargetKind=Port|TargetId=LED|FPGA_PINNUM=C3\r\n");
    const QString reference = copy + QStringLiteral("/Blinky2/Blinky2.PrjFpg");
    // Against Blinky this covers three cases: CLK differs (A1 there, C4 here), LED agrees on C3,
    // and BTN exists only here.
    host_fpga_importer_test::WriteFPGAProject(
        copy + QStringLiteral("/Blinky2"), "Blinky2",
        R"({"kind": "port", "id": "CLK", "text": "CLK", "at": [0, 500], "width": 30, "style": 2, "io": "input"},
           {"kind": "port", "id": "LED", "text": "LED", "at": [2000, 500], "width": 30, "style": 2, "io": "output"},
           {"kind": "port", "id": "BTN", "text": "BTN", "at": [0, 1500], "width": 30, "style": 2, "io": "input"})",
        "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_PINNUM=C4\r\n"
        "Record=Constraint|TargetKind=Port|TargetId=LED|FPGA_PINNUM=C3\r\n"
        "Record=Constraint|TargetKind=Port|TargetId=BTN|FPGA_PINNUM=D3\r\n");
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString log = copy + QStringLiteral("/editors.log");
    // The log lies inside the workspace copy and is read back after the client is gone, to see
    // what the sheet's editor was asked to do.
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    const QString program = host_driver::ProgramWithFakeDevices({QStringLiteral("SCH")});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(program);
    // Declared outside the block because the wizard callback fills them and the checks read them
    // after the client has been destroyed.
    QStringList pages, asked, matched, pins;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Blinky/Top.SchDoc")});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IProject> target =
            workspace->DM_GetProjectFromPath(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
        ASSERT_TRUE(target);
        // The process call below passes a Kind but no project, so the current project decides
        // which one receives the import.
        target->DM_SetAsCurrentProject();
        // Answers each dialog request that reaches the hook with OK and keeps its message, so that
        // a question cannot stall the run and can still be checked afterwards.
        const TDialogHook previous = SetDialogHook([&asked](TDialogRequest& Request) {
            asked << Request.Msg;
            return int32_t(mrOk);
        });
        // Has to exist before the process is sent, because the wizard is shown and worked through
        // during that call. The callback returns a string, so GoogleTest's ASSERT macros cannot be
        // used in it; missing widgets are skipped and show up later as wrong captions or rows.
        host_driver::TModalWindowUser user("FPGAProjectsSynchronizerForm", [&](QWidget& Wizard) {
            Wizard.resize(700, 540);
            pages << host_driver::WizardPageCaption(Wizard);
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            if (auto* edit = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_FPGAProjectReference")))
                edit->setText(reference);
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            auto* unmatched = Wizard.findChild<QTreeWidget*>(QStringLiteral("TreeListUnmatchedReference"));
            if (QTreeWidgetItem* button = host_fpga_importer_test::Row(unmatched, QStringLiteral("BTN")))
                button->setSelected(true);
            if (auto* add = Wizard.findChild<QPushButton*>(QStringLiteral("BtnAdd"))) add->click();
            // Read after the click on BtnAdd, so the list should already hold BTN beside the two
            // signals that matched by themselves.
            matched = host_fpga_importer_test::Rows(
                Wizard.findChild<QTreeWidget*>(QStringLiteral("TreeListMatchedTarget")));
            SaveScreenshot(Wizard, QStringLiteral("fpga-project-importer-running"));
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            if (auto* update = Wizard.findChild<QPushButton*>(QStringLiteral("BtnPinAllocationUpdate")))
                if (update->isEnabled()) update->click();
            // Read after the update, when CLK should have changed from A1 to C4.
            pins = host_fpga_importer_test::Rows(
                Wizard.findChild<QTreeWidget*>(QStringLiteral("PinAllocationTreeList")));
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            host_driver::ClickWizardButton(Wizard, "Next");
            pages << host_driver::WizardPageCaption(Wizard);
            if (auto* quiet = Wizard.findChild<QAbstractButton*>(QStringLiteral("checkQuiet")))
                quiet->setChecked(true);
            return QStringLiteral("Finish");
        });
        host_driver::SendProcess(client, "Atlasdesk:RunWizard", "Kind=FpgaProjectImporter");
        // The hook writes to a local list by reference, so it must not stay installed beyond this
        // test.
        SetDialogHook(previous);
        EXPECT_EQ(user.Shown, 1);
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    // Five clicks on Next give six captions. The leading bar stands for the first page, whose
    // caption is empty, and the double spaces are part of the expected text.
    EXPECT_EQ(pages.join(u'|').toStdString(),
              "|Choose FPGA Project To Import In Blinky.PrjFpg|Update Signal Names In  Blinky.PrjFpg|"
              "Update Pin Allocations In  Blinky.PrjFpg|Update Signals Constraints In  Blinky.PrjFpg|"
              "Perform Changes In  Blinky.PrjFpg");
    // Messages that mention the devices view are tolerated; any other message stays in the list
    // and fails the next check with its text.
    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(asked.join(u'\n').toStdString(), "");
    EXPECT_EQ(matched.join(u' ').toStdString(), "CLK LED BTN");
    EXPECT_EQ(pins.join(u' ').toStdString(), "CLK|C4|C4 LED|C3|C3 BTN|D3|D3");
    // The added signal's port goes onto the top sheet through its editor.
    const QStringList added = QString::fromUtf8(testing_support::ReadFile(log))
                                  .split(u'\n')
                                  .filter(QStringLiteral("DM_AddObject Perform"));
    // CLK and LED are already on the sheet, so a single addition is expected. value(0) below gives
    // an empty string when the list is empty, so that check fails without an out-of-range access.
    EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
    EXPECT_TRUE(added.value(0).contains(QLatin1String("BTN"))) << added.join(u'\n').toStdString();
    const QString file =
        QString::fromUtf8(testing_support::ReadFile(copy + QStringLiteral("/Blinky/Blinky.Constraint")));
    // The spaces around the bar tell a rewritten record from an original one, since the fixture
    // writes its records without them. The LED check further down relies on the same difference.
    EXPECT_TRUE(file.contains(QLatin1String("TargetId=CLK | FPGA_PINNUM=C4"))) << file.toStdString();
    EXPECT_TRUE(file.contains(QLatin1String("TargetId=BTN | FPGA_PINNUM=D3"))) << file.toStdString();
    // LED agreed: its record stays as it was.
    EXPECT_TRUE(file.contains(QLatin1String("TargetId=LED|FPGA_PINNUM=C3"))) << file.toStdString();
}

// The filter string must match the suite and test name above exactly, prefix included, so renaming
// one means changing the other.
TEST(HostFpgaImporterRun, TheWizardImportsTheReferencesPinsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFpgaImporterChild.DISABLED_TheWizardImportsTheReferencesPinsIntoTheFocusedProject"),
        QString());
}
