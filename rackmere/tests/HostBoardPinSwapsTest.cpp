// Pin swaps made on the board brought back to the schematic in the running program: the
// demo board project gets a sheet whose FPGA U1 (linked to the demo FPGA project's
// configuration "Board") has its pins A1, B1 and C3 on NET_A, NET_B and NET_C, and a board
// (read by the fake PCB editor) on which A1 and B1 were swapped: each pad carries the
// other's name as its swap text. "Atlasdesk:FPGAWorkspace" shows the map, whose red line
// from the board's U1 to the sheet's, clicked, runs the same change order. "Atlasdesk:FPGAPins" with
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
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostFpgaMapSupport.h"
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
        "at": [0, 0], "bounds": [-10, -5, 10, 25], "designItemId": "TPX200-FT64",
        "subProject": "../Blinky/Blinky.PrjFpg", "configuration": "Board", "pins": [%1]})j")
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

// Set once a change order's dialog came up.
bool EcoSeen = false;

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
            EcoSeen = true;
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

// The demo workspace with the sheet and the board of this file, the fake log's path and
// the program folder; empty when it could not be made.
struct TWorkspaceCopy {
    QString Copy;
    QString BoardPath;
    QString Log;
    QString Program;
};
TWorkspaceCopy MakeWorkspace() {
    TWorkspaceCopy w;
    w.Copy = host_driver::CopyOfDemoWorkspace();
    if (w.Copy.isEmpty()) return w;
    const QString copy = w.Copy;
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), Sheet());
    w.BoardPath = testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PcbDoc"), Board());
    const QByteArray project = testing_support::ReadFile(copy + QStringLiteral("/Board/Board.PrjPcb"));
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PrjPcb"),
                               project + "\r\n[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");
    const QByteArray fpga = testing_support::ReadFile(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
    testing_support::WriteFile(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"),
                               fpga + "\r\n[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                                      "ConstraintFilePath1=Blinky.Constraint\r\n");
    w.Log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", w.Log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    qputenv("RACKMERE_FAKE_ECO_BOARDS", "1");
    w.Program =
        host_driver::ProgramFolderWithFakeDevices({QStringLiteral("SCH"), QStringLiteral("PCB")}, cDevices);
    if (!w.Program.isEmpty())
        QFile::link(testing_support::TrackwellModulePath(),
                    w.Program + QStringLiteral("/System/Trackwell.so"));
    return w;
}

// The change calls the editors performed, one a line.
QString Performed(const QString& Log) {
    QStringList performed;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(Log)).split(u'\n'))
        if (line.contains(QLatin1String(" Perform "))) performed << line;
    return performed.join(u'\n');
}

// The map's user: notes its lines, clicks the red line from the board's U1, lets the change
// order run (TUser), then notes the lines again, saves the picture and closes the map.
class TMapUser {
public:
    TMapUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(60);
    }
    QStringList Before, After, Status;
    QString HintAfter;

private:
    void Step() {
        if (host_driver::VisibleWindow("ChangeManagementForm")) return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(window) && window->isVisible()) return;
        QWidget* map = host_driver::VisibleWindow("FPGAWorkspaceForm");
        if (!map) return;
        QWidget* lines = map->findChild<QWidget*>(QStringLiteral("LinePanel"));
        auto* status = map->findChild<QLabel*>(QStringLiteral("Label_Status"));
        if (!lines || !status) return;
        const int stage = map->property("mapStage").toInt();
        // After the click, the map is looked at again once the action is over: its change
        // order ran and every panel is active again.
        if (stage == 1) {
            if (!EcoSeen) return;
            for (QToolButton* button : map->findChildren<QToolButton*>(QStringLiteral("Button")))
                if (!button->isEnabled()) return;
        }
        map->setProperty("mapStage", stage + 1);
        const QStringList drawn = lines->property("lines").toStringList();
        Status << status->text();
        if (stage == 0) {
            Before = drawn;
            for (const QString& line : drawn)
                if (line.startsWith(QLatin1String("0 "))) {
                    FMiddle = host_fpga_map::PressLine(lines, line);
                    return;
                }
        } else if (stage == 1) {
            After = drawn;
            QMouseEvent move(QEvent::MouseMove, QPointF(FMiddle), lines->mapToGlobal(QPointF(FMiddle)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(lines, &move);
            if (auto* hint = map->findChild<QLabel*>(QStringLiteral("HintWindow")); hint && hint->isVisible())
                HintAfter = hint->text();
            // The map rebuilds its lists once the action's change order is done; until then
            // the line still tells of the board's swaps (looked at again for up to 3 s).
            if (HintAfter.startsWith(QLatin1String("Swap data")) && ++FLooks < 50) {
                map->setProperty("mapStage", stage);
                Status.removeLast();
                return;
            }
            SaveScreenshot(*map, QStringLiteral("fpga-workspace-map-running"));
            if (auto* close = map->findChild<QPushButton*>(QStringLiteral("btnClose")))
                QTimer::singleShot(0, close, &QPushButton::click);
        }
    }
    QTimer FTimer;
    QPoint FMiddle;
    int FLooks = 0;
};

} // namespace host_board_pin_swaps_test

TEST(HostBoardPinSwapsChild, DISABLED_TheWorkspaceMapsRedLineBringsTheBoardsSwapsBack) {
    using namespace host_board_pin_swaps_test;
    const TWorkspaceCopy w = MakeWorkspace();
    ASSERT_FALSE(w.Copy.isEmpty());
    ASSERT_FALSE(w.Program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(w.Program);
    QStringList shown, journal;
    TMapUser map;
    {
        rackmere::TCommandLineClient client(w.Program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        std::optional<testing_support::TFakeTrackwell> boards;
        boards.emplace();
        ASSERT_TRUE(boards->Loaded());
        ASSERT_NE(boards->Open(w.BoardPath.toUtf8().constData()), 0u);
        client.OpenDocumentsNamed({w.Copy + QStringLiteral("/Demo.DsnWrk"),
                                   w.Copy + QStringLiteral("/Board/Board.SchDoc"), w.BoardPath});
        {
            TUser user;
            host_driver::SendProcess(client, "Atlasdesk:FPGAWorkspace", "");
            shown = user.Shown;
        }
        journal = boards->Journal(QStringLiteral("SwapText"));
        boards.reset();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(shown.join(u'\n').toStdString(), "ECO dialog");
    // The board's U1 to the sheet's U1 (red: swaps on the board), and the sheet's U1 to
    // Blinky's "Board".
    ASSERT_EQ(map.Before.size(), 2) << map.Before.join(u'\n').toStdString();
    EXPECT_TRUE(map.Before[0].startsWith(QLatin1String("0 red "))) << map.Before[0].toStdString();
    EXPECT_TRUE(map.Before[1].startsWith(QLatin1String("2 "))) << map.Before[1].toStdString();
    EXPECT_EQ(Performed(w.Log).toStdString(),
              "SCH: Board.SchDoc DM_ChangeObject Perform kind 52 U1-A1|NET_B\n"
              "SCH: Board.SchDoc DM_ChangeObject Perform kind 52 U1-B1|NET_A");
    EXPECT_EQ(journal.join(u'\n').toStdString(), "SwapText U1-A1 ''\nSwapText U1-B1 ''");
    // The board holds no swaps any more; the stand-in sheet editor records the pin moves but
    // does not rewire its sheet, so the compiled nets still differ from the board's.
    ASSERT_EQ(map.After.size(), 2) << map.After.join(u'\n').toStdString();
    EXPECT_EQ(map.HintAfter.toStdString(),
              "Net differences detected in schematic documents.  Click to update PCB with changes.")
        << map.Before.join(u'\n').toStdString() << "\n"
        << map.After.join(u'\n').toStdString() << "\n"
        << map.Status.join(u'\n').toStdString();
}

TEST(HostBoardPinSwapsRun, TheWorkspaceMapsRedLineBringsTheBoardsSwapsBackInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBoardPinSwapsChild.DISABLED_TheWorkspaceMapsRedLineBringsTheBoardsSwapsBack"),
        QString());
}

// The map's line from the sheet's FPGA component to its FPGA project, clicked: the demo's FPGA
// project has an HDL top document, whose ports the synchronizer cannot match with the
// component's nets, and the box says so instead of an empty synchronizer.
TEST(HostBoardPinSwapsChild, DISABLED_TheMapsLinkToAnHdlTopProjectSaysWhyItCannotSynchronize) {
    using namespace host_board_pin_swaps_test;
    const TWorkspaceCopy w = MakeWorkspace();
    ASSERT_FALSE(w.Copy.isEmpty());
    ASSERT_FALSE(w.Program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(w.Program);
    QStringList seen;
    QString title;
    {
        rackmere::TCommandLineClient client(w.Program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        std::optional<testing_support::TFakeTrackwell> boards;
        boards.emplace();
        ASSERT_TRUE(boards->Loaded());
        ASSERT_NE(boards->Open(w.BoardPath.toUtf8().constData()), 0u);
        client.OpenDocumentsNamed({w.Copy + QStringLiteral("/Demo.DsnWrk"),
                                   w.Copy + QStringLiteral("/Board/Board.SchDoc"), w.BoardPath});
        host_fpga_map::TSynchronizerUser user(QStringLiteral("fpga-pcb-synchronizer"));
        host_driver::TShownDialogs notices;
        host_driver::SendProcess(client, "Atlasdesk:FPGAWorkspace", "");
        title = user.Title;
        seen = user.Seen;
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(
            notices.Shown.join(u'\n').toStdString(),
            "Error: U1 and Blinky.PrjFpg cannot be synchronized: the FPGA project has no top schematic "
            "sheet, whose ports are matched with the component's nets (an HDL top document gives none). "
            "Give the project a top sheet that holds the design as a sheet symbol.");
        boards.reset();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_TRUE(title.isEmpty()) << "an empty synchronizer opened: " << seen.join(u'\n').toStdString();
}

TEST(HostBoardPinSwapsRun, TheMapsLinkToAnHdlTopProjectSaysWhyItCannotSynchronizeInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostBoardPinSwapsChild.DISABLED_TheMapsLinkToAnHdlTopProjectSaysWhyItCannotSynchronize"),
        QString());
}

TEST(HostBoardPinSwapsChild, DISABLED_TheBoardsPinSwapsMoveTheSheetsPinsAndAreCleared) {
    using namespace host_board_pin_swaps_test;
    const TWorkspaceCopy w = MakeWorkspace();
    ASSERT_FALSE(w.Copy.isEmpty());
    ASSERT_FALSE(w.Program.isEmpty()) << LastModuleError().toStdString();
    const QString& copy = w.Copy;
    const QString& boardPath = w.BoardPath;
    const QString& program = w.Program;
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
    EXPECT_EQ(Performed(w.Log).toStdString(),
              "SCH: Board.SchDoc DM_ChangeObject Perform kind 52 U1-A1|NET_B\n"
              "SCH: Board.SchDoc DM_ChangeObject Perform kind 52 U1-B1|NET_A");
    EXPECT_EQ(journal.join(u'\n').toStdString(), "SwapText U1-A1 ''\nSwapText U1-B1 ''");
    // Nothing left to bring back, and the quiet run says so to nobody.
    EXPECT_EQ(second.join(u'\n').toStdString(), "");
}

TEST(HostBoardPinSwapsRun, TheBoardsPinSwapsReachTheSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBoardPinSwapsChild.DISABLED_TheBoardsPinSwapsMoveTheSheetsPinsAndAreCleared"),
        QString());
}

// The Projects panel's map button opens the same map.
TEST(HostBoardPinSwapsChild, DISABLED_TheProjectsPanelsMapButtonShowsTheMap) {
    using namespace host_board_pin_swaps_test;
    const TWorkspaceCopy w = MakeWorkspace();
    ASSERT_FALSE(w.Copy.isEmpty());
    ASSERT_FALSE(w.Program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(w.Program);
    QString title, status;
    {
        rackmere::TCommandLineClient client(w.Program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        std::optional<testing_support::TFakeTrackwell> boards;
        boards.emplace();
        ASSERT_TRUE(boards->Loaded());
        ASSERT_NE(boards->Open(w.BoardPath.toUtf8().constData()), 0u);
        client.OpenDocumentsNamed({w.Copy + QStringLiteral("/Demo.DsnWrk")});
        QToolButton* button = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("btnMap")) button = qobject_cast<QToolButton*>(widget);
        ASSERT_NE(button, nullptr) << "the Projects panel's map button";
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* map = host_driver::VisibleWindow("FPGAWorkspaceForm");
            if (!map || !title.isEmpty()) return;
            title = map->windowTitle();
            if (auto* label = map->findChild<QLabel*>(QStringLiteral("Label_Status"))) status = label->text();
            if (auto* close = map->findChild<QPushButton*>(QStringLiteral("btnClose")))
                QTimer::singleShot(0, close, &QPushButton::click);
        });
        closer.start(60);
        button->click();
        boards.reset();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(title.toStdString(), "FPGA Workspace Map");
    EXPECT_EQ(status.toStdString(),
              "Some projects/components require updating.  Click on a project/component or "
              "a link to synchronize.");
}

TEST(HostBoardPinSwapsRun, TheProjectsPanelsMapButtonShowsTheMapInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBoardPinSwapsChild.DISABLED_TheProjectsPanelsMapButtonShowsTheMap"), QString());
}
