// The installed schematic editor places and rewires in the running program.
//
// A board project generated from the demo FPGA project: the device's two parts come from
// its vendor library (a KiCad symbol library the fake device manager names), the wizard is
// answered, and the generated sheet holds both parts with a wire on every visible pin and the
// design's ports on net labels at pins; a second run redraws it with the same id for the
// last part.
//
// Pin swaps on the board brought back to a KiCad sheet: the demo board project's sheet holds
// the FPGA U1 (linked to the demo FPGA project's configuration "Board") with A1, B1 and C3
// wired to the labels NET_A, NET_B and NET_C; on the fake PCB editor's board A1 and B1 were
// swapped. The workspace map's red line, clicked, runs the change order, which the installed
// schematic editor carries out by renaming the two pins' labels: the line turns green.
//
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <optional>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostFakeDevices.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeTrackwell.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_sch_placement_test {

// The device's symbol: unit 1 with A1, B1 and C3 on its left, unit 2 with C4 and the power
// pin F1.
const QByteArray cDeviceLibrary =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"TPX200-FT64\" (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"U\" (id 0) (at 0 3.81 0) (effects (font (size 1.27 1.27))))\n"
    "    (property \"Value\" \"TPX200-FT64\" (id 1) (at 0 -11.43 0) (effects (font (size 1.27 1.27))))\n"
    "    (symbol \"TPX200-FT64_1_1\"\n"
    "      (rectangle (start 0 2.54) (end 15.24 -7.62) (stroke (width 0.254)) (fill (type background)))\n"
    "      (pin bidirectional line (at -5.08 0 0) (length 5.08) (name \"IO_L01P\") (number \"A1\"))\n"
    "      (pin bidirectional line (at -5.08 -2.54 0) (length 5.08) (name \"IO_L01N\") (number \"B1\"))\n"
    "      (pin bidirectional line (at -5.08 -5.08 0) (length 5.08) (name \"IO_C3\") (number \"C3\")))\n"
    "    (symbol \"TPX200-FT64_2_1\"\n"
    "      (rectangle (start 0 2.54) (end 15.24 -5.08) (stroke (width 0.254)) (fill (type background)))\n"
    "      (pin bidirectional line (at 20.32 0 180) (length 5.08) (name \"IO_C4\") (number \"C4\"))\n"
    "      (pin power_in line (at 20.32 -2.54 180) (length 5.08) (name \"VCCINT\") (number \"F1\")))))\n";

// The fake device manager's device, its library the file above.
QByteArray Devices(const QString& Library) {
    QByteArray devices = host_driver::cFakeFPGADevices;
    devices.replace("\"vendor\": \"Xilinx\",",
                    "\"vendor\": \"Xilinx\", \"library\": \"" + Library.toUtf8() + "\",");
    return devices;
}

// The demo's FPGA project gets a KiCad top sheet whose hierarchical labels are the design's
// ports CLK, LED and RST.
void AddTopSheet(const QString& Folder) {
    QByteArray labels;
    int row = 0;
    for (const char* port : {"CLK", "LED", "RST"}) {
        labels += QByteArray("  (hierarchical_label \"") + port + "\" (shape " +
                  (row == 1 ? "output" : "input") + ") (at 50.8 " + QByteArray::number(50.8 + 10.16 * row) +
                  " 180))\n";
        ++row;
    }
    testing_support::WriteFile(Folder + QStringLiteral("/Top.kicad_sch"),
                               "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n" +
                                   labels + ")\n");
    const QString project = Folder + QStringLiteral("/Blinky.PrjFpg");
    testing_support::WriteFile(project, testing_support::ReadFile(project) +
                                            "\r\n[Document4]\r\nDocumentPath=Top.kicad_sch\r\n");
}

// What the editor holds of a sheet, read through its interfaces: the parts (part number,
// designator, unique id), the points where visible pins connect, the wires' ends, the net
// labels with their places.
struct TSheetContent {
    std::map<int32_t, std::pair<QString, QString>> Parts;
    std::vector<std::pair<int32_t, int32_t>> PinPoints, WireEnds;
    std::map<std::pair<int32_t, int32_t>, QString> Labels;
    int32_t Height = 0;
};

TSheetContent ReadSheet(const InterfacePtr<ISch_Document>& Sheet) {
    TSheetContent content;
    if (!Sheet) return content;
    content.Height = Sheet->GetState_CustomY();
    const InterfacePtr<ISch_Iterator> iterator = Sheet->SchIterator_Create();
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject()) {
        InterfacePtr<ISch_Component> component;
        InterfacePtr<ISch_Pin> pin;
        InterfacePtr<ISch_Wire> wire;
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (Supports(object, component)) {
            content.Parts[component->GetState_CurrentPartID()] = {
                component->GetState_SchDesignator()->GetState_Text(), component->GetState_UniqueId()};
        } else if (Supports(object, pin)) {
            if (pin->GetState_IsHidden()) continue;
            static const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
            const sch::TLocation at = pin->GetState_Location();
            const int q = int(pin->GetState_Orientation()) & 3;
            content.PinPoints.emplace_back(at.X + dx[q] * pin->GetState_PinLength(),
                                           at.Y + dy[q] * pin->GetState_PinLength());
        } else if (Supports(object, wire)) {
            for (int32_t i = 1; i <= wire->GetState_VerticesCount(); ++i)
                content.WireEnds.emplace_back(wire->GetState_Vertex(i).X, wire->GetState_Vertex(i).Y);
        } else if (object->GetState_ObjectId() == sch::eNetLabel && Supports(object, drawn)) {
            content.Labels[{drawn->GetState_Location().X, drawn->GetState_Location().Y}] =
                drawn->GetState_Text();
        }
    }
    return content;
}

QWidget* SheetView(const QString& FileName) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchSheetView") && widget->windowTitle() == FileName)
            return widget;
    return nullptr;
}

// U1's pins A1, B1 and C3, each with a wire to the right and a label on it.
QByteArray BoardSheet() {
    QByteArray objects;
    int row = 0;
    for (const char* net : {"NET_A", "NET_B", "NET_C"}) {
        const QByteArray y = QByteArray::number(100 - 2.54 * row++);
        objects += "  (wire (pts (xy 100 " + y + ") (xy 110.16 " + y + ")))\n  (label \"" + net +
                   "\" (at 105.08 " + y + " 0))\n";
    }
    return host_driver::FpgaBoardSheet(
        "\n    (property \"SubProject\" \"../Blinky/Blinky.PrjFpg\" (id 2) (at 100 90 0))"
        "\n    (property \"SubProjectConfiguration\" \"Board\" (id 3) (at 100 88 0))",
        objects);
}

// A1 and B1 swapped on the board: each pad carries the other's net and name.
const char* const cSwappedBoard = R"j({"nets": ["NET_A", "NET_B", "NET_C"], "components": [
    {"designator": "U1", "comment": "FPGA", "pattern": "BGA", "uniqueId": "\\5c1d7e3a-0000-4000-8000-000000000001",
     "sourceDesignator": "U1",
     "pads": [{"name": "A1", "net": "NET_B", "swapText": "B1"}, {"name": "B1", "net": "NET_A", "swapText": "A1"},
              {"name": "C3", "net": "NET_C"}]}]})j";

// The map's user: notes the lines, clicks the first red one, executes the change order the
// click opens and closes its dialog, notes the lines once every panel is active again (the
// map rebuilt itself), saves the picture and closes the map.
class TMapClicker {
public:
    TMapClicker() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(60);
    }
    QStringList Before, After;
    QStringList Boxes;
    bool Executed = false;

private:
    void Step() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                Boxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
        if (QWidget* eco = host_driver::VisibleWindow("ChangeManagementForm")) {
            const char* button = Executed ? "Button_Close" : "Button_Execute";
            Executed = true;
            if (auto* push = eco->findChild<QPushButton*>(QLatin1String(button)))
                QTimer::singleShot(0, push, &QPushButton::click);
            return;
        }
        QWidget* map = host_driver::VisibleWindow("FPGAWorkspaceForm");
        QWidget* lines = map ? map->findChild<QWidget*>(QStringLiteral("LinePanel")) : nullptr;
        if (!lines) return;
        const QStringList drawn = lines->property("lines").toStringList();
        if (Before.isEmpty()) {
            Before = drawn;
            qsizetype red = drawn.size() - 1;
            while (red >= 0 && !drawn[red].startsWith(QLatin1String("0 red ")))
                --red;
            if (red < 0) return Close(*map);
            const QStringList parts = drawn[red].split(u' ');
            const auto point = [](const QString& Text) {
                return QPoint(Text.section(u',', 0, 0).toInt(), Text.section(u',', 1).toInt());
            };
            const QPointF middle = (point(parts[2]) + point(parts[3])) / 2;
            QTimer::singleShot(0, lines, [lines, middle] {
                QMouseEvent press(QEvent::MouseButtonPress, middle, lines->mapToGlobal(middle),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(lines, &press);
            });
            return;
        }
        if (!Executed) return;
        for (QToolButton* button : map->findChildren<QToolButton*>(QStringLiteral("Button")))
            if (!button->isEnabled()) return;
        // The map rebuilds its lists once the action's change order is done.
        if (drawn.filter(QStringLiteral("red")).size() && ++FLooks < 50) return;
        After = drawn;
        SaveScreenshot(*map, QStringLiteral("fpga-workspace-map-sheet-rewired"));
        Close(*map);
    }
    void Close(QWidget& Map) {
        if (auto* close = Map.findChild<QPushButton*>(QStringLiteral("btnClose")))
            QTimer::singleShot(0, close, &QPushButton::click);
    }
    QTimer FTimer;
    int FLooks = 0;
};

} // namespace host_sch_placement_test

TEST(HostSchPlacementChild, DISABLED_TheGeneratedSheetHoldsTheDevicesPartsWiredToTheirNets) {
    using namespace host_sch_placement_test;
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    AddTopSheet(copy + QStringLiteral("/Blinky"));
    const QString library = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/Tessa2.kicad_sym"), cDeviceLibrary);
    const QString program = host_driver::ProgramFolderWithFakeDevices({}, Devices(library));
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    const QString board = copy + QStringLiteral("/BlinkyBoard/BlinkyBoard.PrjPcb");
    const QString sheet = copy + QStringLiteral("/BlinkyBoard/FPGA_U1_Auto.SchDoc");
    rackmere::FileExtensions_Create(program);
    QStringList asked;
    std::vector<TSheetContent> runs;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk")});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IProject> fpga =
            workspace->DM_GetProjectFromPath(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
        ASSERT_TRUE(fpga);
        host_driver::TShownDialogs dialogs;
        host_driver::TModalWindowUser user("FPGAToPCBWizardForm", [&](QWidget& Wizard) {
            host_driver::ClickWizardButton(Wizard, "Next");
            if (auto* device = Wizard.findChild<QLineEdit*>(QStringLiteral("editNewDevice")))
                device->setText(QStringLiteral("TPX200-FT64"));
            host_driver::ClickWizardButton(Wizard, "Next");
            if (auto* project = Wizard.findChild<QLineEdit*>(QStringLiteral("editPCBFileName")))
                project->setText(board);
            host_driver::ClickWizardButton(Wizard, "Next");
            host_driver::ClickWizardButton(Wizard, "Next");
            return QStringLiteral("Finish");
        });
        for (int run = 0; run < 2; ++run) {
            fpga->DM_SetAsCurrentProject();
            host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=GenerateFromFPGA");
            QApplication::processEvents();
            if (run == 1)
                if (QWidget* view = SheetView(QStringLiteral("FPGA_U1_Auto.SchDoc"))) {
                    view->resize(1400, 900);
                    SaveScreenshot(*view, QStringLiteral("generated-sheet-parts"));
                }
            // Read again from the file: what the save wrote.
            if (InterfacePtr<IServerDocument> open = client.ClientInterface()->GetDocumentByPath(sheet))
                client.ClientInterface()->CloseDocument(open);
            InterfacePtr<ISch_ServerInterface> server;
            ASSERT_TRUE(
                Supports(client.ClientInterface()->GetServerModuleByName(QStringLiteral("SCH")), server));
            runs.push_back(ReadSheet(server->GetSchDocumentByPath(sheet)));
        }
        asked = dialogs.Shown;
        EXPECT_EQ(user.Shown, 2);
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(asked.join(u'\n').toStdString(), "");
    ASSERT_EQ(runs.size(), 2u);
    const QByteArray file = testing_support::ReadFile(sheet);
    EXPECT_EQ(file.count("(symbol (lib_id \"Tessa2:TPX200-FT64\")"), 2) << file.toStdString();
    EXPECT_EQ(file.count("(symbol \"Tessa2:TPX200-FT64\""), 1) << "the library symbol once";
    for (const TSheetContent& content : runs) {
        ASSERT_EQ(content.Parts.size(), 2u) << file.toStdString();
        EXPECT_EQ(content.Parts.at(1).first, QStringLiteral("U1"));
        EXPECT_EQ(content.Parts.at(2).first, QStringLiteral("U1"));
        // Every visible pin meets a wire where it connects.
        ASSERT_EQ(content.PinPoints.size(), 5u);
        for (const auto& point : content.PinPoints)
            EXPECT_NE(std::find(content.WireEnds.begin(), content.WireEnds.end(), point),
                      content.WireEnds.end())
                << point.first << "," << point.second << "\n"
                << file.toStdString();
    }
    // The last part keeps its id from run to run; the first gets a new one.
    EXPECT_EQ(runs[0].Parts.at(2).second, runs[1].Parts.at(2).second);
    EXPECT_NE(runs[0].Parts.at(1).second, runs[1].Parts.at(1).second);
    // The design's ports are given pins: their labels stand at the pins' stubs.
    QStringList labels;
    for (const auto& [at, text] : runs[1].Labels)
        labels << text;
    for (const char* port : {"CLK", "LED", "RST"})
        EXPECT_GE(labels.count(QLatin1String(port)), 2) << port << ": the port's label and the pin's\n"
                                                        << labels.join(u' ').toStdString();
    const QString project = QString::fromUtf8(testing_support::ReadFile(board));
    EXPECT_TRUE(project.contains(QStringLiteral("DocumentPath=FPGA_U1_Auto.SchDoc")))
        << project.toStdString();
}

TEST(HostSchPlacementRun, TheGeneratedSheetHoldsTheDevicesPartsWiredToTheirNetsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostSchPlacementChild.DISABLED_TheGeneratedSheetHoldsTheDevicesPartsWiredToTheirNets"),
        QString());
}

// The installed board FPGA's own part: the demo FPGA project's board generated for
// TESSAPLEX_FPGA holds the part of the installation's library, its pins from the device's
// boundary-scan file, with the design's ports on their labels.
TEST(HostSchPlacementChild, DISABLED_TheBoardFPGAsPartIsPlacedFromTheInstalledLibrary) {
    using namespace host_sch_placement_test;
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    AddTopSheet(copy + QStringLiteral("/Blinky"));
    const QString board = copy + QStringLiteral("/TpxBoard/TpxBoard.PrjPcb");
    const QString sheet = copy + QStringLiteral("/TpxBoard/FPGA_U1_Auto.SchDoc");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> fpga =
        workspace->DM_GetProjectFromPath(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
    ASSERT_TRUE(fpga);
    host_driver::TShownDialogs dialogs;
    host_driver::TModalWindowUser user("FPGAToPCBWizardForm", [&](QWidget& Wizard) {
        host_driver::ClickWizardButton(Wizard, "Next");
        if (auto* device = Wizard.findChild<QLineEdit*>(QStringLiteral("editNewDevice")))
            device->setText(QStringLiteral("TESSAPLEX_FPGA"));
        host_driver::ClickWizardButton(Wizard, "Next");
        if (auto* project = Wizard.findChild<QLineEdit*>(QStringLiteral("editPCBFileName")))
            project->setText(board);
        host_driver::ClickWizardButton(Wizard, "Next");
        host_driver::ClickWizardButton(Wizard, "Next");
        return QStringLiteral("Finish");
    });
    fpga->DM_SetAsCurrentProject();
    host_driver::SendProcess(host.Client(), "Atlasdesk:FPGAPins", "Action=GenerateFromFPGA");
    QApplication::processEvents();
    if (QWidget* view = SheetView(QStringLiteral("FPGA_U1_Auto.SchDoc"))) {
        view->resize(1400, 900);
        SaveScreenshot(*view, QStringLiteral("generated-sheet-board-fpga"));
    }
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(sheet)) client->CloseDocument(open);
    InterfacePtr<ISch_ServerInterface> server;
    ASSERT_TRUE(Supports(client->GetServerModuleByName(QStringLiteral("SCH")), server));
    const TSheetContent content = ReadSheet(server->GetSchDocumentByPath(sheet));
    EXPECT_EQ(user.Shown, 1);
    QStringList asked = dialogs.Shown;
    asked.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(asked.join(u'\n').toStdString(), "");
    const QByteArray file = testing_support::ReadFile(sheet);
    EXPECT_EQ(file.count("(symbol (lib_id \"Tessaplex:TESSAPLEX_FPGA\")"), 1) << file.toStdString();
    ASSERT_EQ(content.Parts.size(), 1u) << file.toStdString();
    EXPECT_EQ(content.Parts.begin()->second.first, QStringLiteral("U1"));
    EXPECT_EQ(content.PinPoints.size(), 32u) << "every pin of the device's boundary-scan file";
    QStringList labels;
    for (const auto& [at, text] : content.Labels)
        labels << text;
    for (const char* port : {"CLK", "LED", "RST"})
        EXPECT_GE(labels.count(QLatin1String(port)), 2) << port << ": the port's label and the pin's\n"
                                                        << labels.join(u' ').toStdString();
}

TEST(HostSchPlacementRun, TheBoardFPGAsPartIsPlacedFromTheInstalledLibraryInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSchPlacementChild.DISABLED_TheBoardFPGAsPartIsPlacedFromTheInstalledLibrary"),
        QString());
}

TEST(HostSchPlacementChild, DISABLED_TheMapsRedLineTurnsGreenOnceTheSheetIsRewired) {
    using namespace host_sch_placement_test;
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet =
        testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), BoardSheet());
    const QString boardPath =
        testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PcbDoc"), cSwappedBoard);
    const QString project = copy + QStringLiteral("/Board/Board.PrjPcb");
    testing_support::WriteFile(project, testing_support::ReadFile(project) +
                                            "\r\n[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");
    const QString fpga = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    testing_support::WriteFile(fpga, testing_support::ReadFile(fpga) +
                                         "\r\n[Configuration1]\r\nName=Board\r\nConstraintFileCount=1\r\n"
                                         "ConstraintFilePath1=Blinky.Constraint\r\n");
    qputenv("RACKMERE_FAKE_ECO_BOARDS", "1");
    qputenv("RACKMERE_FAKE_LOG", (testing_support::MakeTempDir() + QStringLiteral("/modules.log")).toUtf8());
    const QString program = host_driver::ProgramFolderWithFakeDevices(
        {QStringLiteral("PCB")},
        R"j({"devices": [{"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2",
        "package": "FT64", "supports": ["FPGA"], "pins": [{"number": "A1"}, {"number": "B1"}, {"number": "C3"}]}]})j");
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    QFile::link(testing_support::TrackwellModulePath(), program + QStringLiteral("/System/Trackwell.so"));
    rackmere::FileExtensions_Create(program);
    TMapClicker map;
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
        client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), sheet, boardPath});
        host_driver::SendProcess(client, "Atlasdesk:FPGAWorkspace", "");
        boards.reset();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_TRUE(map.Executed);
    map.Boxes.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(map.Boxes.join(u'\n').toStdString(), "");
    ASSERT_FALSE(map.Before.isEmpty());
    EXPECT_TRUE(map.Before[0].startsWith(QLatin1String("0 red "))) << map.Before.join(u'\n').toStdString();
    // Only the two labels changed in the file: A1's wire now carries NET_B, B1's NET_A.
    QByteArray expected = BoardSheet();
    expected.replace("(label \"NET_A\"", "(label \"@\"").replace("(label \"NET_B\"", "(label \"NET_A\"");
    expected.replace("(label \"@\"", "(label \"NET_B\"");
    EXPECT_EQ(testing_support::ReadFile(sheet).toStdString(), expected.toStdString());
    ASSERT_FALSE(map.After.isEmpty()) << "the map was looked at after the action";
    EXPECT_TRUE(map.After.filter(QStringLiteral("red")).isEmpty()) << map.After.join(u'\n').toStdString();
    EXPECT_TRUE(map.After[0].startsWith(QLatin1String("0 green "))) << map.After.join(u'\n').toStdString();
}

TEST(HostSchPlacementRun, TheMapsRedLineTurnsGreenOnceTheSheetIsRewiredInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSchPlacementChild.DISABLED_TheMapsRedLineTurnsGreenOnceTheSheetIsRewired"),
        QString());
}
