// The FPGA signal manager in the running program: Rackmere opens a copy of the demo
// workspace whose FPGA project's top sheet has the ports CLK and LED and whose
// configuration names a made-up device of the fake device manager (in place of the JTAG
// library in the System folder); "Atlasdesk:FPGAPins" with Action=RunManager shows the
// manager, "Assign Unconstrained Signals" gives both ports pins, OK shows the change order
// and "Execute Changes" runs it: the constraint file on disk holds the pins. The pin swap
// setup ("Action=RunPinSwapManager") on a KiCad sheet's FPGA, whose link opens the FPGA
// project, groups the pins by their properties, and the change order writes the swap ids
// into the sheet through the installed schematic editor. Run in a child process, so that
// the host's modules are loaded by this run alone. The set-up's door is the sheet's
// component menu in the schematic editor.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostFakeDevices.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_fpga_pins_test {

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
    // The CLK row's I/O standard cell opened for editing: the library's in-place combo box
    // (frameless) with the standards to choose from; Escape leaves the cell as it was.
    static QString CellEditor(QWidget& Window) {
        auto* grid = Window.findChild<QTreeView*>();
        if (!grid) return QStringLiteral("no grid");
        const QModelIndexList found =
            grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("CLK"), 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return QStringLiteral("no CLK row");
        const QModelIndex cell = found.first().siblingAtColumn(1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* box = grid->findChild<QComboBox*>();
        if (!box) return QStringLiteral("no cell editor");
        const QString seen =
            QStringLiteral("cell editor %1 with %2")
                .arg(box->hasFrame() ? QStringLiteral("framed") : QStringLiteral("frameless"),
                     box->count() > 1 ? QStringLiteral("choices") : QStringLiteral("none"));
        QTest::keyClick(box, Qt::Key_Escape);
        return seen;
    }
    void Step() {
        At("FPGASignalManagerForm", 0, [](QWidget& w) { Click(w, "btnAssign", false); });
        At("FPGASignalManagerForm", 1, [this](QWidget& w) {
            Done << CellEditor(w);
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

namespace host_fpga_pins_test {

// The signal manager run in the program on the FPGA project's top sheet: "Assign Unconstrained
// Signals", OK, and the change order executed. Done gets the user's steps; answers the boxes
// shown but the devices view's notice, one a line.
QString RunSignalManager(const QString& Program, const QString& Copy, const QString& Sheet,
                         QStringList& Done) {
    rackmere::FileExtensions_Create(Program);
    QStringList shown;
    {
        rackmere::TCommandLineClient client(Program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        EXPECT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({Copy + QStringLiteral("/Demo.DsnWrk"), Sheet});
        host_driver::TShownDialogs notices;
        TUserSteps user;
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins", "Action=RunManager");
        Done = user.Done;
        shown = notices.Shown;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    return shown.join(u'\n');
}

} // namespace host_fpga_pins_test

TEST(HostFPGAPinsChild, DISABLED_TheSignalManagerAssignsPinsAndItsChangeOrderWritesTheConstraintFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_fpga_pins_test::WriteFPGAProject(copy + QStringLiteral("/Blinky"));
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program = host_driver::ProgramWithFakeDevices({QStringLiteral("SCH")});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    QStringList done;
    EXPECT_EQ(host_fpga_pins_test::RunSignalManager(program, copy,
                                                    copy + QStringLiteral("/Blinky/Top.SchDoc"), done)
                  .toStdString(),
              "");
    EXPECT_EQ(done.join(u'|').toStdString(), "FPGASignalManagerForm 0|FPGASignalManagerForm 1|cell editor "
                                             "frameless with choices|ChangeManagementForm 0");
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

// The same in the installation: the board FPGA's driver gives the pins of its boundary-scan
// file through the JTAG library's device manager, and the top sheet is a KiCad sheet whose
// hierarchical labels are the ports. Without that library the manager says what is missing.
TEST(HostFPGAPinsChild, DISABLED_TheSignalManagerAssignsTheBoardFPGAsPinsWithTheInstalledModules) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/Blinky");
    host_fpga_pins_test::WriteFPGAProject(folder);
    const QString sheet =
        testing_support::WriteFile(folder + QStringLiteral("/Top.kicad_sch"),
                                   "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n"
                                   "  (hierarchical_label \"CLK\" (shape input) (at 50.8 50.8 180)\n"
                                   "    (effects (font (size 1.27 1.27)) (justify right)))\n"
                                   "  (hierarchical_label \"LED\" (shape output) (at 50.8 60.96 180)\n"
                                   "    (effects (font (size 1.27 1.27)) (justify right)))\n)\n");
    const auto rewrite = [](const QString& Path, const char* From, const char* To) {
        testing_support::WriteFile(Path, QString::fromUtf8(testing_support::ReadFile(Path))
                                             .replace(QLatin1String(From), QLatin1String(To))
                                             .toUtf8());
    };
    rewrite(folder + QStringLiteral("/Blinky.PrjFpg"), "DocumentPath=Top.SchDoc",
            "DocumentPath=Top.kicad_sch");
    rewrite(folder + QStringLiteral("/Blinky.Constraint"), "TargetId=TPX200-FT64", "TargetId=TESSAPLEX_FPGA");
    QStringList done;
    EXPECT_EQ(
        host_fpga_pins_test::RunSignalManager(host_driver::ProgramFolderWithEcoEditors({}), copy, sheet, done)
            .toStdString(),
        "Error: The pins of TESSAPLEX_FPGA cannot be listed: the device manager of the JTAG library "
        "(System/Chainwarden.so) is not loaded.")
        << "a program folder without the JTAG library";
    {
        host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"), sheet});
        host_driver::TShownDialogs notices;
        host_fpga_pins_test::TUserSteps user;
        host.Send("Atlasdesk:FPGAPins", QStringLiteral("Action=RunManager"));
        EXPECT_EQ(user.Done.join(u'|').toStdString(), "FPGASignalManagerForm 0|FPGASignalManagerForm 1|cell "
                                                      "editor frameless with choices|ChangeManagementForm 0");
        notices.Shown.removeIf(
            [](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
        EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
    }
    const QString file =
        QString::fromUtf8(testing_support::ReadFile(folder + QStringLiteral("/Blinky.Constraint")));
    const QRegularExpression pin(QStringLiteral("TargetId=(CLK|LED) \\|.*FPGA_PINNUM=(P\\d+)"));
    QStringList pins;
    for (auto it = pin.globalMatch(file); it.hasNext();)
        pins << it.next().captured(2);
    ASSERT_EQ(pins.size(), 2) << file.toStdString();
    EXPECT_NE(pins[0], pins[1]) << file.toStdString();
}

TEST(HostFPGAPinsRun, TheSignalManagerAssignsTheBoardFPGAsPinsWithTheInstalledModulesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFPGAPinsChild.DISABLED_TheSignalManagerAssignsTheBoardFPGAsPinsWithTheInstalledModules"),
        QString());
}

TEST(HostFPGAPinsRun, TheSignalManagersChangeOrderWritesThePinsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostFPGAPinsChild.DISABLED_TheSignalManagerAssignsPinsAndItsChangeOrderWritesTheConstraintFile"),
        QString());
}

namespace host_fpga_pins_test {

// The user of the pin swap setup: groups the pins by their properties through the grid's
// menu, presses OK and answers the confirmation with Yes.
class TPinSwapUser {
public:
    TPinSwapUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Done;
    QString Caption;

private:
    void Step() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                Done << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->done(QMessageBox::Ok);
            }
        QWidget* form = host_driver::VisibleWindow("FPGAPinSwapForm");
        if (!form || form->property("pinSwapServed").toBool()) return;
        form->setProperty("pinSwapServed", true);
        Caption = form->windowTitle();
        // Shown only when the linked FPGA project was found.
        if (auto* import = form->findChild<QPushButton*>(QStringLiteral("Button_ImportFromFPGA")))
            Done << QStringLiteral("import %1")
                        .arg(import->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        auto* grid = form->findChild<QTreeView*>(QStringLiteral("dbPinDetails"));
        if (!grid) return;
        emit grid->customContextMenuRequested(QPoint(10, 10));
        auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu"));
        QAction* rule = nullptr;
        for (QAction* entry : menu ? menu->actions() : QList<QAction*>())
            if (entry->menu() && entry->text() == QLatin1String("Assign Swap Groups By..."))
                for (QAction* sub : entry->menu()->actions())
                    if (sub->text() == QLatin1String("Pin Properties")) rule = sub;
        if (menu) menu->hide();
        if (!rule) return;
        rule->trigger();
        Done << QStringLiteral("Pin Properties");
        SaveScreenshot(*form, QStringLiteral("fpga-pin-swap-running"));
        if (auto* ok = form->findChild<QPushButton*>(QStringLiteral("btnOK")))
            QTimer::singleShot(0, ok, &QPushButton::click);
    }
    QTimer FTimer;
};

} // namespace host_fpga_pins_test

TEST(HostFPGAPinsChild, DISABLED_ThePinSwapSetupWritesTheSwapIdsIntoTheKicadSheet) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = host_driver::WriteLinkedBoard(copy);
    const QByteArray before = testing_support::ReadFile(sheet);
    // The installed schematic editor reads the KiCad sheet.
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(program);
    QStringList done, shown;
    QString caption;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/FpgaPins.DsnWrk"), sheet});
        // The user answers Yes to the confirmation (and every other question).
        const TDialogHook previous = SetDialogHook([&shown](TDialogRequest& Request) {
            shown << Request.Caption + QStringLiteral(": ") + Request.Msg;
            return int32_t(mrYes);
        });
        host_fpga_pins_test::TPinSwapUser user;
        host_driver::SendProcess(client, "Atlasdesk:FPGAPins",
                                 "Action=RunPinSwapManager|UniqueID=\\5c1d7e3a-0000-4000-8000-000000000001");
        SetDialogHook(previous);
        done = user.Done;
        caption = user.Caption;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(caption.toStdString(), "Configure Net and Pin Swapping For [U1 in FpgaBoard.PrjPcb]");
    EXPECT_TRUE(done.contains(QStringLiteral("import shown"))) << done.join(u'|').toStdString();
    shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    // The confirmation went through the dialog routines (answered there) or a message box.
    QStringList all = done + shown;
    EXPECT_TRUE(all.filter(QStringLiteral(
                               "Confirm update swapping information in 1 sub-parts on 1 schematic sheets?"))
                    .size() == 1)
        << all.join(u'\n').toStdString();
    // The I/O pins in the filter's view took their groups (C4 is the clock pin; F1 is no
    // I/O pin and stays hidden): one new field of the symbol, every other byte as it was.
    QByteArray expected = before;
    const QByteArray last = "(effects (font (size 1.27 1.27)) hide)))\n)";
    const qsizetype at = expected.lastIndexOf(last);
    ASSERT_GE(at, 0);
    expected.insert(
        at + last.size() - 3,
        "\n    (property \"PinSwapIds\" \"A1=IO|B1=IO|C3=IO|C4=IO_CLK\" (at 0 0 0) (effects (font (size "
        "1.27 1.27)) hide))");
    EXPECT_EQ(testing_support::ReadFile(sheet).toStdString(), expected.toStdString())
        << all.join(u'\n').toStdString();
}

TEST(HostFPGAPinsRun, ThePinSwapSetupWritesTheSwapIdsIntoTheKicadSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAPinsChild.DISABLED_ThePinSwapSetupWritesTheSwapIdsIntoTheKicadSheet"),
        QString());
}

// The schematic editor's door to the pin swap set-up: a right click on the sheet's FPGA
// opens the component's menu, and "Configure Pin Swapping..." opens the set-up for that
// component; the other entries of the component are there, greyed with their reason when
// they cannot act.
TEST(HostFPGAPinsChild, DISABLED_TheSheetsComponentMenuOpensThePinSwapSetup) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = host_driver::WriteLinkedBoard(copy);
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty()) << LastModuleError().toStdString();
    rackmere::FileExtensions_Create(program);
    QStringList entries;
    QString opened;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/FpgaPins.DsnWrk"), sheet});
        QWidget* view = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("SchSheetView")) view = widget;
        ASSERT_TRUE(view);
        view->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        // The set-up, as the menu's entry opens it, is pictured and cancelled.
        QTimer serve;
        QObject::connect(&serve, &QTimer::timeout, [&] {
            if (QWidget* form = host_driver::VisibleWindow("FPGAPinSwapForm")) {
                opened = form->windowTitle();
                SaveScreenshot(*form, QStringLiteral("door-configure-pin-swapping"));
                if (auto* dialog = qobject_cast<QDialog*>(form)) dialog->reject();
            }
        });
        serve.start(50);
        // The component's place is found as a user finds it: right clicks across the sheet
        // until the menu is the component's.
        bool chosen = false;
        for (int y = 10; y < view->height() && !chosen; y += 25)
            for (int x = 10; x < view->width() && !chosen; x += 25) {
                QTimer::singleShot(0, [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    if (!menu) return;
                    QAction* pinSwap = nullptr;
                    for (QAction* action : menu->actions())
                        if (action->text() == QLatin1String("Configure Pin Swapping...")) pinSwap = action;
                    if (pinSwap) {
                        for (QAction* action : menu->actions())
                            if (!action->isSeparator())
                                entries
                                    << action->text() +
                                           (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
                        SaveScreenshot(*menu, QStringLiteral("door-sheet-component-menu"));
                    }
                    menu->close();
                    if (pinSwap && pinSwap->isEnabled()) {
                        chosen = true;
                        pinSwap->trigger();
                    }
                });
                const QPoint at(x, y);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
                QCoreApplication::sendEvent(view, &event);
            }
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() || !chosen, 5000);
        serve.stop();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    ASSERT_FALSE(entries.isEmpty()) << "no right click on the sheet gave the component's menu";
    EXPECT_TRUE(entries.contains(QStringLiteral("Designator Annotation...")))
        << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Component Variation...")))
        << entries.join(u'|').toStdString();
    EXPECT_EQ(opened.toStdString(), "Configure Net and Pin Swapping For [U1 in FpgaBoard.PrjPcb]")
        << entries.join(u'|').toStdString();
}

TEST(HostFPGAPinsRun, TheSheetsComponentMenuOpensThePinSwapSetup) {
    host_driver::RunChildScenario(
        QStringLiteral("HostFPGAPinsChild.DISABLED_TheSheetsComponentMenuOpensThePinSwapSetup"), QString());
}
