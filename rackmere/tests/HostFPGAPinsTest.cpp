// The FPGA signal manager in the running program: Rackmere opens a copy of the demo
// workspace whose FPGA project's top sheet has the ports CLK and LED and whose
// configuration names a made-up device of the fake device manager (in place of the JTAG
// library in the System folder); "Atlasdesk:FPGAPins" with Action=RunManager shows the
// manager, "Assign Unconstrained Signals" gives both ports pins, OK shows the change order
// and "Execute Changes" runs it: the constraint file on disk holds the pins. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_fpga_pins_test {

// One device with a pair and single pins, as the fake device manager reads it.
const char* const cDevices = R"j({"devices": [{"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2",
    "package": "FT64", "supports": ["FPGA"], "pinGroup": "TPX-FT64",
    "standards": [{"name": "LVCMOS33", "display": "LVCMOS 3.3V", "slews": ["SLOW", "FAST"], "drives": ["4", "8"]},
                  {"name": "LVTTL33", "display": "LVTTL 3.3V", "slews": ["SLOW"], "drives": ["4"]}],
    "pins": [{"number": "A1", "bank": "0", "diffId": "L01", "polarity": "P"},
             {"number": "B1", "bank": "0", "diffId": "L01", "polarity": "N"},
             {"number": "C3", "bank": "0"}, {"number": "C4", "bank": "0", "clock": true},
             {"number": "F1", "io": false}]}]})j";

void WriteFPGAProject(const QString& Folder) {
    const auto write = [&Folder](const char* Name, const QByteArray& Text) {
        testing_support::WriteFile(Folder + u'/' + QLatin1String(Name), Text);
    };
    write("Top.SchDoc", R"({"objects": [
        {"kind": "port", "id": "CLK", "text": "CLK", "at": [0, 500], "width": 30, "style": 2, "io": "input"},
        {"kind": "port", "id": "LED", "text": "LED", "at": [2000, 500], "width": 30, "style": 2, "io": "output"}]})");
    write("Blinky.Constraint", "Record=FileHeader|Id=JKW Constraints v1.0\r\n"
                               "Record=Constraint|TargetKind=Part|TargetId=TPX200-FT64\r\n"
                               "Record=Constraint|TargetKind=Port|TargetId=CLK|FPGA_IOSTANDARD=LVCMOS33\r\n");
    write("Blinky.PrjFpg",
          "[Design]\r\nVersion=1.0\r\n"
          "[Document1]\r\nDocumentPath=Top.SchDoc\r\n[Document2]\r\nDocumentPath=Blinky.Constraint\r\n"
          "[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
          "ConstraintFilePath1=Blinky.Constraint\r\n");
}

// Plays the user's part in each modal window as it comes up; a click that opens another
// modal window is queued, so that this timer goes on serving the windows it opens.
class TUserSteps {
public:
    TUserSteps() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Done;

private:
    void At(const char* Name, int Stage, const std::function<void(QWidget&)>& Act) {
        QWidget* window = host_driver::VisibleWindow(Name);
        if (!window || window->property("fpgaPinsStage").toInt() != Stage) return;
        window->setProperty("fpgaPinsStage", Stage + 1);
        Done << QStringLiteral("%1 %2").arg(QLatin1String(Name)).arg(Stage);
        Act(*window);
    }
    static void Click(QWidget& Window, const char* Button, bool Queued) {
        QPushButton* button = Window.findChild<QPushButton*>(QLatin1String(Button));
        if (!button) return;
        if (Queued)
            QTimer::singleShot(0, button, &QPushButton::click);
        else
            button->click();
    }
    void Step() {
        At("FPGASignalManagerForm", 0, [](QWidget& w) { Click(w, "btnAssign", false); });
        At("FPGASignalManagerForm", 1, [](QWidget& w) {
            SaveScreenshot(w, QStringLiteral("fpga-signal-manager-running"));
            Click(w, "btnOK", true);
        });
        At("ChangeManagementForm", 0, [](QWidget& w) {
            Click(w, "Button_Execute", false);
            Click(w, "Button_Close", true);
        });
    }
    QTimer FTimer;
};

} // namespace host_fpga_pins_test

TEST(HostFPGAPinsChild, DISABLED_TheSignalManagerAssignsPinsAndItsChangeOrderWritesTheConstraintFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_fpga_pins_test::WriteFPGAProject(copy + QStringLiteral("/Blinky"));
    const QString devices = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/devices.json"), host_fpga_pins_test::cDevices);
    qputenv("RACKMERE_FAKE_DEVICES", devices.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program = host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH")});
    // The fake device manager in place of the JTAG library.
    const QString library = program + QStringLiteral("/System/Chainwarden.so");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(testing_support::FakeModule(QStringLiteral("Chainwarden")), library));
    // Loaded first, so that the workspace's binder takes it by its name.
    ASSERT_TRUE(LoadLibrary(library)) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(program);
    QStringList done, shown;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Blinky/Top.SchDoc")});
        host_driver::TShownDialogs notices;
        host_fpga_pins_test::TUserSteps user;
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=RunManager");
        done = user.Done;
        shown = notices.Shown;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(done.join(u'|').toStdString(),
              "FPGASignalManagerForm 0|FPGASignalManagerForm 1|ChangeManagementForm 0");
    shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(shown.join(u'\n').toStdString(), "");
    // Both ports have a pin of the device (I/O pins, not special), CLK keeps its standard.
    const QString file =
        QString::fromUtf8(testing_support::ReadFile(copy + QStringLiteral("/Blinky/Blinky.Constraint")));
    EXPECT_TRUE(file.contains(QRegularExpression(QStringLiteral(
        "TargetKind=Port \\| TargetId=CLK \\| FPGA_IOSTANDARD=LVCMOS33 \\| FPGA_PINNUM=(A1|B1|C3|C4)"))))
        << file.toStdString();
    EXPECT_TRUE(file.contains(
        QRegularExpression(QStringLiteral("TargetKind=Port \\| TargetId=LED \\| FPGA_PINNUM=(A1|B1|C3|C4)"))))
        << file.toStdString();
}

TEST(HostFPGAPinsRun, TheSignalManagersChangeOrderWritesThePinsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFPGAPinsChild.DISABLED_TheSignalManagerAssignsPinsAndItsChangeOrderWritesTheConstraintFile"),
        QString());
}
