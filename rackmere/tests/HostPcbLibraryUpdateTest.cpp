// "Update From PCB Libraries" in the running program: the demo board project gets a sheet
// whose U1 and R1 take footprint SOIC8 of Passives.PcbLib, and a board (read by the PCB
// test module beside the recording "PCB" module) on which U1 is placed as the library has
// it, on the bottom and turned, and R1 with a pad a mil off. "DocumentOptions"
// Action=PCBLibrarySynch asks for the options, shows the comparison, writes the HTML report
// and turns R1 into a change order that the PCB editor is told to perform. The library
// modules' stand-ins are in the process. Run in a child process, so that the host's modules
// are loaded by this run alone.
#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/FakeTrackwell.h"
#include "testing/LibraryModules.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_pcb_library_update_test {

// One schematic component per pair, built by chained arg calls that fill the lowest marker left
// each time, wherever it occurs. For R1, x is 100, so the bounds become [90, -5, 110, 5] and the
// single pin sits at [90, 0]; for U1, x is 0 and they run from -10 to 10.
QByteArray Sheet() {
    QStringList parts;
    for (const auto& [designator, x] : {std::pair{"U1", 0}, std::pair{"R1", 100}})
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1",
            "at": [%2, 0], "bounds": [%3, -5, %4, 5],
            "models": [{"name": "SOIC8", "type": "PCBLIB", "current": true, "location": "Passives.PcbLib"}],
            "pins": [{"designator": "1", "name": "A", "at": [%3, 0], "length": 10, "orientation": 2}]})j")
                     .arg(QLatin1String(designator))
                     .arg(x)
                     .arg(x - 10)
                     .arg(x + 10);
    return QStringLiteral(R"j({"objects": [%1]})j").arg(parts.join(u',')).toUtf8();
}

// SOIC8's pads about (0, 0) at x = -50 and 50 mil; U1 on the bottom turned a quarter at
// (1000, 2000) mil, where the test module's flip (x mirrored) and turn put them; R1 on top
// at (500, 0) mil with its first pad at 451 mil instead of 450.
QByteArray Board() {
    // Coordinates are 10000 to the mil. U1's pad 1 starts at x = -50 in the library, is mirrored
    // to 50, turned a quarter to (0, 50) and moved by (1000, 2000), which gives (1000, 2050) mil,
    // written 10000000 and 20500000. R1's pad 2 is at 550, exactly 500 + 50, so only its pad 1
    // differs. The doubled backslashes pass through the raw string and are read by JSON as one.
    return R"j({"displayUnit": 1,
        "layers": [{"ordinal": 1, "name": "Top Layer"}, {"ordinal": 32, "name": "Bottom Layer"},
                   {"ordinal": 74, "name": "Multi-Layer"}],
        "footprintLibraries": {"/libs/Passives.PcbLib": [{"pattern": "SOIC8", "description": "SO-8",
            "pads": [{"name": "1", "x": -500000, "y": 0, "size": [200000, 400000]},
                     {"name": "2", "x": 500000, "y": 0, "size": [200000, 400000]}]}]},
        "components": [
        {"designator": "U1", "pattern": "SOIC8", "uniqueId": "\\U1", "sourceDesignator": "U1",
         "x": 10000000, "y": 20000000, "rotation": 90, "layer": 32, "footprintLibrary": "Passives.PcbLib",
         "footprintDescription": "SO-8",
         "pads": [{"name": "1", "x": 10000000, "y": 20500000, "rotation": 90, "size": [200000, 400000]},
                  {"name": "2", "x": 10000000, "y": 19500000, "rotation": 90, "size": [200000, 400000]}]},
        {"designator": "R1", "pattern": "SOIC8", "uniqueId": "\\R1", "sourceDesignator": "R1",
         "x": 5000000, "y": 0, "rotation": 0, "layer": 1, "footprintLibrary": "Passives.PcbLib",
         "footprintDescription": "SO-8",
         "pads": [{"name": "1", "x": 4510000, "y": 0, "size": [200000, 400000]},
                  {"name": "2", "x": 5500000, "y": 0, "size": [200000, 400000]}]}]})j";
}

// Plays the person at the dialogs while the process runs. Each step copies what it sees into a
// public field before it presses the button that moves the run on, because the windows are gone by
// the time the test checks the values.
class TUser : public host_driver::TModalSteps {
public:
    QString Summary, Details, Options, Probed, ModelWindow;
    QStringList Boxes;

protected:
    void Step() override {
        // A box is no step of this run: noted and closed.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                // The text is kept so that the test can fail on an unexpected box. Returning at
                // once leaves the dialog steps for a later call, when the box is no longer in
                // front of them.
                Boxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
        At("PCBLibraryUpdateOptionsForm", 0, nullptr, [this](QWidget& w) {
            Options = w.windowTitle();
            SaveScreenshot(w, QStringLiteral("pcb-library-update-options-running"));
            Click(w, "Btn_OK");
        });
        At("PCBLibUpdateForm", 0, nullptr, [this](QWidget& w) {
            // Both labels are read before any button is pressed, as Button_CreateECO moves the run
            // on to the change order.
            Summary = w.findChild<QLabel*>(QStringLiteral("Label_Intro"))->text();
            Details = w.findChild<QLabel*>(QStringLiteral("Label_DifferenceDetails"))->text();
            SaveScreenshot(w, QStringLiteral("pcb-library-update-running"));
            // The report first: the window stays.
            w.findChild<QPushButton*>(QStringLiteral("Button_CreateReport"))->click();
            Click(w, "Button_CreateECO");
        });
        // The change order's row of the footprint, cross-probed from its menu: the library's
        // footprint in a window of its own, closed again; then the order is executed.
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            auto* grid = w.findChild<QTreeView*>(QStringLiteral("Grid"));
            if (!grid) return Fail(w, QStringLiteral("no change order grid"));
            // Rows under a collapsed group have no visual rectangle, and the search below uses
            // that rectangle's centre as the place of the menu request.
            grid->expandAll();
            QAction* probe = nullptr;
            const QAbstractItemModel& model = *grid->model();
            // The rows lie two levels deep: g walks the groups, r the changes inside one. Both
            // loops stop as soon as a row's menu has offered a fitting action, so that row stays
            // the current one.
            for (int g = 0; g < model.rowCount() && !probe; ++g)
                for (int r = 0; r < model.rowCount(model.index(g, 0)) && !probe; ++r) {
                    const QModelIndex row = model.index(r, 2, model.index(g, 0));
                    // The row is made current before the menu is asked for, so that selection and
                    // menu position name the same change.
                    grid->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
                    emit grid->customContextMenuRequested(grid->visualRect(row).center());
                    // The menu is looked for among the form's children once the signal has been
                    // handled. An action counts only if it is visible, starts with "Cross Probe -
                    // " and mentions PCBLIB, which passes over cross probes to anything else.
                    for (QMenu* menu : w.findChildren<QMenu*>()) {
                        for (QAction* action : menu->actions())
                            if (action->isVisible() &&
                                action->text().startsWith(QLatin1String("Cross Probe - ")) &&
                                action->text().contains(QLatin1String("PCBLIB")))
                                probe = action;
                        // Each menu is hidden again, whether it held the action or not, so that
                        // none stays open over the form while the next row is tried.
                        menu->hide();
                    }
                }
            if (!probe) return Fail(w, QStringLiteral("no footprint to cross-probe"));
            Probed = probe->text();
            // Triggered from the event loop rather than here, so that this step returns before the
            // model window opens. With the action as context object, the call is dropped if the
            // action is destroyed first.
            QTimer::singleShot(0, probe, &QAction::trigger);
        });
        At("PCBModelPainterForm", 0, nullptr, [this](QWidget& w) {
            // The title also serves as a flag: the second change order step waits until it is no
            // longer empty.
            ModelWindow = w.windowTitle();
            SaveScreenshot(w, QStringLiteral("pcb-model-of-the-change-order"));
            host_driver::PressLater(w, "Button_Close");
        });
        At(
            "ChangeManagementForm", 1,
            [this](QWidget&) {
                // The change order form is on screen before, during and after the cross probe, so
                // its visibility alone can't tell when to go on. Execution waits until the model
                // window has been seen and has gone again.
                return !ModelWindow.isEmpty() && !host_driver::VisibleWindow("PCBModelPainterForm");
            },
            [](QWidget& w) {
                w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
                SaveScreenshot(w, QStringLiteral("pcb-library-update-eco-running"));
                Click(w, "Button_Close");
            });
    }
};

// The process's answer parameters.
QString SendAndAnswer(rackmere::TCommandLineClient& Client, const char* Process, const char* Parameters) {
    // The process gets one writable buffer for both directions: the parameters go in and the
    // answer is read from the same bytes. It is zero-filled, and qstrncpy copies at most 1023
    // bytes and ends them with a zero; longer parameters would be cut. Reading back stops at the
    // first zero.
    QByteArray process(Process);
    QByteArray parameters(1024, '\0');
    qstrncpy(parameters.data(), Parameters, size_t(parameters.size()));
    Client.ProcessLauncher()->SendMessage(process.data(), parameters.data(), int32_t(parameters.size()),
                                          nullptr);
    return QString::fromUtf8(parameters.constData());
}

} // namespace host_pcb_library_update_test

// The DISABLED_ prefix keeps gtest from running this body in an ordinary run; the test at the end
// of the file starts it by its full name in a child process. The environment variables set here
// therefore stay in that child.
TEST(HostPcbLibraryUpdateChild, DISABLED_TheBoardsFootprintsAreComparedReportedAndReplaced) {
    using namespace host_pcb_library_update_test;
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), Sheet());
    const QString boardPath =
        testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PcbDoc"), Board());
    // The demo project is kept as it is and the board is appended as one more document section.
    // The leading line break keeps the section header on a line of its own even if the file
    // doesn't end with one.
    const QByteArray project = testing_support::ReadFile(copy + QStringLiteral("/Board/Board.PrjPcb"));
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.PrjPcb"),
                               project + "\r\n[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    // Set before the library modules and the client are created. The same log path is read at the
    // end to see what the editors were told.
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    qputenv("RACKMERE_FAKE_ECO_BOARDS", "1");
    testing_support::TLibraryModules libraries;
    ASSERT_TRUE(libraries.Loaded());
    QStringList data;
    for (const char* kind : {"1", "2"})
        for (const char* name : {"Passives.PcbLib", "Passives"})
            data << QStringLiteral("datafile|%1|%2|SOIC8|PCBLIB|/libs/Passives.PcbLib|/libs/Passives.PcbLib")
                        .arg(QLatin1String(kind), QLatin1String(name));
    libraries.SetData(data.join(u'\n'), QString());
    const QString program =
        host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH"), QStringLiteral("PCB")});
    QFile::link(testing_support::TrackwellModulePath(), program + QStringLiteral("/System/Trackwell.so"));
    rackmere::FileExtensions_Create(program);
    // Declared outside the block because they are checked after the client and its modules have
    // been torn down.
    QString answer;
    QStringList journal;
    TUser user;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        ASSERT_TRUE(client.StartServer(QStringLiteral("PCB")));
        // Held in an optional so that it can be released by hand at a fixed point: after the
        // journal has been read, but before the main form and the client go.
        std::optional<testing_support::TFakeTrackwell> boards;
        boards.emplace();
        ASSERT_TRUE(boards->Loaded());
        ASSERT_NE(boards->Open(boardPath.toUtf8().constData()), 0u);
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc"), boardPath});
        // The board is made the current view before the process is sent, and the view is cleared
        // again before the client is destroyed.
        client.SetCurrentView(
            InterfacePtr<IServerDocumentView>(new host_driver::TFocusedDocumentView(boardPath)));
        answer =
            SendAndAnswer(client, "Atlasdesk:DocumentOptions", "ObjectKind=Project|Action=PCBLibrarySynch");
        // Two queries joined, so the list is grouped by kind and not by time: all the loads first,
        // then the flips.
        journal =
            boards->Journal(QStringLiteral("LoadFromLibrary")) + boards->Journal(QStringLiteral("Flip"));
        boards.reset();
        rackmere::FreeMainForm();
        client.SetCurrentView(nullptr);
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(user.Problems.join(u'|').toStdString(), "");
    // Messages about the devices view are left out of account; any other box that came up during
    // the run fails the next check.
    user.Boxes.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(user.Boxes.join(u'\n').toStdString(), "");
    // The two ChangeManagementForm entries are one form met twice, with the model window between
    // them, which proves that the cross probe ran before the order was executed.
    EXPECT_EQ(user.Done.join(u'|').toStdString(),
              "PCBLibraryUpdateOptionsForm 0|PCBLibUpdateForm 0|ChangeManagementForm 0|PCBModelPainterForm 0|"
              "ChangeManagementForm 1");
    EXPECT_TRUE(user.Probed.contains(QLatin1String("SOIC8"))) << user.Probed.toStdString();
    EXPECT_FALSE(user.ModelWindow.isEmpty());
    EXPECT_EQ(user.Options.toStdString(), "Update From PCB Libraries - Options");
    // Only R1 is counted. U1 matches although it is mirrored and turned, so the comparison must
    // have placed the library's footprint the same way first.
    EXPECT_EQ(user.Summary.toStdString(), "1 Component footprint do not match its library footprint.");
    EXPECT_EQ(user.Details.toStdString(), "Difference Details For R1 (SOIC8)");
    EXPECT_TRUE(answer.contains(QLatin1String("Result=True"))) << answer.toStdString();
    // One load for each of the two components, and a single flip, as only U1 lies on the bottom.
    EXPECT_EQ(journal.join(u'\n').toStdString(),
              "LoadFromLibrary SOIC8 /libs/Passives.PcbLib\nLoadFromLibrary SOIC8 /libs/Passives.PcbLib\n"
              "FlipComponent SOIC8");

    // The report, written beside the project.
    QStringList reports;
    // The wildcard leaves the end of the file name open and the search goes through all folders of
    // the copy. Exactly one report must turn up; the assertion also guards the front() call below
    // against an empty list.
    for (QDirIterator it(copy, {QStringLiteral("Footprint Comparison*.html")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        reports << it.next();
    ASSERT_EQ(reports.size(), 1) << reports.join(u'\n').toStdString();
    const QString html = QString::fromUtf8(testing_support::ReadFile(reports.front()));
    // The two distances are R1's pad 1 as placed, 451 mil, and as the library puts it, 500 - 50 =
    // 450 mil.
    for (const char* text : {"Footprint Comparison Report", "Unmatched Components List",
                             "Matched Components List", "R1 (SOIC8)", "451mil", "450mil"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;

    // What the PCB editor was told to perform: R1's footprint replaced.
    QStringList performed;
    // The log may hold other lines too, so only the PCB module's Perform lines are kept. Comparing
    // them as a whole also proves that no change was performed for U1.
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(log)).split(u'\n'))
        if (line.startsWith(QLatin1String("PCB: ")) && line.contains(QLatin1String(" Perform ")))
            performed << line;
    EXPECT_EQ(performed.join(u'\n').toStdString(),
              QStringLiteral("PCB: Board.PcbDoc DM_ChangeObject Perform kind %1 ")
                      .arg(int(eModification_ChangePhysicalFootPrint))
                      .toStdString() +
                  "R1 SOIC8:PCBLIB|R1")
        << QString::fromUtf8(testing_support::ReadFile(log)).toStdString();
}

// The part that an ordinary run executes. It only starts the scenario above, so the string must
// match that test's suite and name exactly and be changed along with them.
TEST(HostPcbLibraryUpdateRun, TheBoardsFootprintsAreComparedReportedAndReplacedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostPcbLibraryUpdateChild.DISABLED_TheBoardsFootprintsAreComparedReportedAndReplaced"),
        QString());
}
