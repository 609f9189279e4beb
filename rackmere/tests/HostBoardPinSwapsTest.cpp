// Pin swaps made on the board brought back to the schematic in the running program: the
// demo board project gets a sheet whose FPGA U1 has its pins A1, B1 and C3 on NET_A, NET_B
// and NET_C, and a board (read by the fake PCB editor) on which A1 and B1 were swapped:
// each pad carries the other's name as its swap text. "Atlasdesk:FPGAPins" with
// Action=UpdateFromPCB from the board shows the change order, whose execution moves the
// sheet's A1 onto NET_B and B1 onto NET_A; the board's swap texts are then cleared, and a
// second, quiet run finds nothing to do and says nothing. The editors are the recording
// change-order module as "SCH" (reading the sheet) and "PCB" (with the fake PCB editor
// beside it). Run in a child process, so that the host's modules are loaded by this run
// alone.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/FakeTrackwell.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_board_pin_swaps_test {

// U1's pins each wired to a labelled net.
QByteArray Sheet() {
    QStringList objects;
    const char* const nets[][2] = {{"A1", "NET_A"}, {"B1", "NET_B"}, {"C3", "NET_C"}};
    QStringList pins;
    for (int i = 0; i < 3; ++i) {
        const int y = i * 10;
        pins << QStringLiteral(R"j({"designator": "%1", "name": "IO_%1", "at": [-10, %2], "length": 10,
                                    "orientation": 2, "electrical": 3})j")
                    .arg(QLatin1String(nets[i][0]))
                    .arg(y);
        objects << QStringLiteral(R"j({"kind": "wire", "vertices": [[-10, %1], [-40, %1]]})j").arg(y)
                << QStringLiteral(R"j({"kind": "label", "text": "%1", "at": [-30, %2]})j")
                       .arg(QLatin1String(nets[i][1]))
                       .arg(y);
    }
    objects << QStringLiteral(R"j({"kind": "component", "id": "U1", "designator": "U1", "uniqueId": "U1",
        "at": [0, 0], "bounds": [-10, -5, 10, 25], "designItemId": "TPX200-FT64", "pins": [%1]})j")
                   .arg(pins.join(u','));
    return QStringLiteral(R"j({"objects": [%1]})j").arg(objects.join(u',')).toUtf8();
}

// U1's device, as the fake device manager reads it.
const char* const cDevices = R"j({"devices": [{"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2",
    "package": "FT64", "supports": ["FPGA"], "pins": [{"number": "A1"}, {"number": "B1"}, {"number": "C3"}]}]})j";

// A1 and B1 swapped: each pad carries the other's connection and name.
QByteArray Board() {
    return R"j({"nets": ["NET_A", "NET_B", "NET_C"], "components": [
        {"designator": "U1", "comment": "FPGA", "pattern": "BGA", "uniqueId": "\\U1", "sourceDesignator": "U1",
         "pads": [{"name": "A1", "net": "NET_B", "swapText": "B1"}, {"name": "B1", "net": "NET_A", "swapText": "A1"},
                  {"name": "C3", "net": "NET_C"}]}]})j";
}

// Answers the boxes and executes the change order in its dialog, as a user would.
class TUser {
public:
    TUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Shown;

private:
    void Step() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                Shown << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
        QWidget* eco = host_driver::VisibleWindow("ChangeManagementForm");
        if (!eco) return;
        const int stage = eco->property("pinSwapStage").toInt();
        eco->setProperty("pinSwapStage", stage + 1);
        if (stage == 0) {
            Shown << QStringLiteral("ECO dialog");
            QTimer::singleShot(0, eco->findChild<QPushButton*>(QStringLiteral("Button_Execute")),
                               &QPushButton::click);
        } else if (stage == 1) {
            SaveScreenshot(*eco, QStringLiteral("fpga-update-from-pcb-running"));
            QTimer::singleShot(0, eco->findChild<QPushButton*>(QStringLiteral("Button_Close")),
                               &QPushButton::click);
        }
    }
    QTimer FTimer;
};

} // namespace host_board_pin_swaps_test

TEST(HostBoardPinSwapsChild, DISABLED_TheBoardsPinSwapsMoveTheSheetsPinsAndAreCleared) {
    using namespace host_board_pin_swaps_test;
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), Sheet());
    const QString boardPath =
        testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PcbDoc"), Board());
    const QByteArray project = testing_support::ReadFile(copy + QStringLiteral("/Board/Board.PrjPcb"));
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PrjPcb"),
                               project + "\r\n[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    qputenv("RACKMERE_FAKE_ECO_BOARDS", "1");
    const QString program =
        host_driver::ProgramFolderWithFakeDevices({QStringLiteral("SCH"), QStringLiteral("PCB")}, cDevices);
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    QFile::link(testing_support::TrackwellModulePath(), program + QStringLiteral("/System/Trackwell.so"));
    rackmere::FileExtensions_Create(program);
    QStringList first, second, journal;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        std::optional<testing_support::TFakeTrackwell> boards;
        boards.emplace();
        ASSERT_TRUE(boards->Loaded());
        ASSERT_NE(boards->Open(boardPath.toUtf8().constData()), 0u);
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc"), boardPath});
        client.SetCurrentView(
            InterfacePtr<IServerDocumentView>(new host_driver::TFocusedDocumentView(boardPath)));
        {
            TUser user;
            host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=UpdateFromPCB");
            first = user.Shown;
        }
        journal = boards->Journal(QStringLiteral("SwapText"));
        {
            TUser user;
            host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=UpdateFromPCB|Quiet=True");
            second = user.Shown;
        }
        boards.reset();
        rackmere::FreeMainForm();
        client.SetCurrentView(nullptr);
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    first.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    second.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(first.join(u'\n').toStdString(), "ECO dialog");
    QStringList performed;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(log)).split(u'\n'))
        if (line.contains(QLatin1String(" Perform "))) performed << line;
    EXPECT_EQ(performed.join(u'\n').toStdString(),
              "SCH: Board.SchDoc DM_ChangeObject Perform kind 52 U1-A1|NET_B\n"
              "SCH: Board.SchDoc DM_ChangeObject Perform kind 52 U1-B1|NET_A")
        << testing_support::ReadFile(log).toStdString();
    EXPECT_EQ(journal.join(u'\n').toStdString(), "SwapText U1-A1 ''\nSwapText U1-B1 ''");
    // Nothing left to bring back, and the quiet run says so to nobody.
    EXPECT_EQ(second.join(u'\n').toStdString(), "");
}

TEST(HostBoardPinSwapsRun, TheBoardsPinSwapsReachTheSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBoardPinSwapsChild.DISABLED_TheBoardsPinSwapsMoveTheSheetsPinsAndAreCleared"),
        QString());
}
