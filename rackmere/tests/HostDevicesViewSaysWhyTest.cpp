// The devices view's ends in the running program on a simulated board: the board view
// ("Configuration..." of the board controller) shows the board from the installed board
// library, and Auto Configure adds the board's library constraint file; Download To Device of
// the FPGA without a project linked says what to do; with no project chosen the soft chain is
// not reported as differing from one. Run in a child process.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Application.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/IntelHex.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_devices_view_says_why {

struct TBoardView {
    bool Shown = false;
    QImage Picture;
    QString Text;
};

// "Configuration..." of the board's controller, as its menu entry sends it; the dialog is
// read, pictured and closed with its OK button from the loop it waits in.
TBoardView ShowBoardView() {
    TBoardView view;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowTitle() != QLatin1String("Tessaplex Configuration"))
                continue;
            auto* board = window->findChild<QLabel*>(QStringLiteral("Panel_MainBoard"));
            auto* ok = window->findChild<QPushButton*>(QStringLiteral("Button_OK"));
            if (!board || !ok) continue;
            poll.stop();
            view.Shown = true;
            view.Picture = board->pixmap().toImage();
            view.Text = board->text();
            host_panels::Save(window->grab().toImage(), QStringLiteral("board-view"));
            ok->click();
        }
    });
    poll.start();
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:DeviceAction"),
                                    QStringLiteral("Target=BoardDevice|Action=ShowConfiguration|Index=1"));
    poll.stop();
    return view;
}

// The errors the program reports while it lives, as the host's handler would tell them, into
// the shown dialogs' list.
class TReportedErrors {
public:
    explicit TReportedErrors(QStringList& AInto)
        : FPrevious(SetApplicationExceptionHandler(
              [&AInto](const QString& AMessage) { AInto << QStringLiteral("Error: ") + AMessage; })) {}
    ~TReportedErrors() { SetApplicationExceptionHandler(FPrevious); }
    TReportedErrors(const TReportedErrors&) = delete;
    TReportedErrors& operator=(const TReportedErrors&) = delete;

private:
    TApplicationExceptionHandler FPrevious;
};

void LiveOnTheBoard(const QStringList& AShown) {
    rackmere::TMainForm* form = rackmere::MainForm();
    ASSERT_TRUE(form);
    host_driver::GoLive(form, AShown);
    ASSERT_TRUE(QTest::qWaitFor([] { return !host_driver::AllHardDeviceLinks().empty(); },
                                host_driver::cBoardStepTimeout))
        << "the board's hard chain was not found";
}

// The live board's MRW3000 core, once the devices view shows it, and its index among the
// soft devices.
void FindMrw3000Core(InterfacePtr<IKorvoDevice>& ACore, int32_t& AIndex) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const rackmere::TDeviceLinks links = rackmere::SoftDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName().startsWith(QLatin1String("MRW3000"))) {
                    AIndex = int32_t(i);
                    ACore = links[i]->GetKorvoDevice();
                }
            return ACore != nullptr;
        },
        host_driver::cBoardStepTimeout));
}

} // namespace host_devices_view_says_why

namespace hbl = host_devices_view_says_why;

TEST(HostDevicesViewSaysWhyChild, DISABLED_TheDevicesViewSaysWhy) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    hbl::LiveOnTheBoard(dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());

    // "Configuration..." of the board's controller: the board view shows the board's picture
    // from the installed library, with its identity box.
    const QString library = SpecialFolder_VarnoxConstraintFiles();
    const hbl::TBoardView view = hbl::ShowBoardView();
    ASSERT_TRUE(view.Shown) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(view.Text.isEmpty()) << view.Text.toStdString();
    ASSERT_EQ(view.Picture.size(), QSize(700, 380));
    const QImage shipped(library + QStringLiteral("TP3000.bmp"));
    ASSERT_FALSE(shipped.isNull());
    EXPECT_EQ(view.Picture.pixel(10, 190), shipped.pixel(10, 190));
    EXPECT_LT(view.Picture.pixelColor(416 + 150, 157 + 40).value(), 90);

    // Download To Device of the FPGA with no project linked: a box that says what to do.
    dialogs.Shown.clear();
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:DeviceAction"),
                                    QStringLiteral("Target=HardDevice|Action=DownloadToDevice|Index=1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, host_driver::cBoardStepTimeout));
    EXPECT_TRUE(
        dialogs.Shown[0].startsWith(QLatin1String("Download To Device: No FPGA project is linked to")))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].contains(QLatin1String("Project box under the device")));
    // So does a build asked of that device alone, as a script or the hard device viewer asks it.
    dialogs.Shown.clear();
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:FlowAction"),
                                    QStringLiteral("Action=CompileHardDeviceFileAndDownload|Index=1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, host_driver::cBoardStepTimeout));
    EXPECT_TRUE(dialogs.Shown[0].startsWith(QLatin1String("Process Flow: No FPGA project is linked to")))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();

    // No project chosen: the soft chain is not reported as differing from one.
    rackmere::MainForm()->ActionDevices->trigger();
    QWidget* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (QWidget* each : window->findChildren<QWidget*>(QStringLiteral("KorvoPortPanel")))
                    if (each->findChild<QWidget*>(QStringLiteral("DevicePanel_2_0"))) panel = each;
            return panel != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the devices view shows no soft device";
    EXPECT_FALSE(panel->toolTip().contains(QLatin1String("Soft chain does not match")))
        << panel->toolTip().toStdString();
    host_panels::Save(panel->window()->grab().toImage(), QStringLiteral("devices-view-no-project"));
}

TEST(HostDevicesViewSaysWhyRun, TheDevicesViewSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDevicesViewSaysWhyChild.DISABLED_TheDevicesViewSaysWhy"), QString());
}

// Auto Configure of the demo's FPGA project from the board's menu: a configuration named after
// the board, holding the board's library constraint file, and nothing said to be missing.
TEST(HostDevicesViewSaysWhyChild, DISABLED_AutoConfigureAddsTheBoardsLibraryConstraintFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    hbl::LiveOnTheBoard(dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());
    const InterfacePtr<IProject> project =
        host_driver::WorkspaceProject(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
    ASSERT_TRUE(project);
    // The board menu's "Configure FPGA Project" lists the workspace's FPGA projects.
    int32_t entry = 0;
    for (int32_t n = 1; n <= 8 && entry == 0; ++n) {
        bool shown = false;
        const QString caption = host.Caption(
            "Gatecraft:DeviceAction",
            QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|Index=1|ConfigIndex=%1").arg(n),
            shown);
        if (shown && caption == QLatin1String("Blinky.PrjFpg")) entry = n;
    }
    ASSERT_GT(entry, 0) << "the board's menu does not offer Blinky.PrjFpg";
    // The project's Configuration Manager shows the new configuration; the user closes it with
    // OK, and nothing fails on the way.
    bool managerShown = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* manager = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!manager || !manager->windowTitle().startsWith(QLatin1String("Configuration Manager For")))
            return;
        managerShown = true;
        host_panels::Save(manager->grab().toImage(), QStringLiteral("auto-configure-manager"));
        manager->accept();
    });
    poll.start();
    SendProcessMessageToCurrentView(
        QStringLiteral("Gatecraft:DeviceAction"),
        QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|Index=1|ConfigIndex=%1").arg(entry));
    poll.stop();
    EXPECT_TRUE(managerShown);
    EXPECT_FALSE(dialogs.Shown.join(u'\n').contains(QLatin1String("Exception Occurred")))
        << dialogs.Shown.join(u'\n').toStdString();
    // The configuration named after the board (the project's stand-in default of all
    // constraints gives way to it).
    QStringList names;
    for (int32_t i = 0; i < project->DM_ConfigurationCount(); ++i)
        names << project->DM_Configurations(i)->DM_Name();
    EXPECT_TRUE(names.contains(QStringLiteral("TP3000_02"))) << names.join(u'|').toStdString() << "\n"
                                                             << dialogs.Shown.join(u'\n').toStdString();
    const InterfacePtr<IConfiguration> configuration =
        project->DM_GetConfigurationByName(QStringLiteral("TP3000_02"));
    ASSERT_TRUE(configuration);
    QStringList files;
    for (int32_t i = 0; i < configuration->DM_ConstraintsFileCount(); ++i)
        files << QFileInfo(configuration->DM_ConstraintsFilePath(i)).canonicalFilePath();
    EXPECT_TRUE(files.contains(
        QFileInfo(SpecialFolder_VarnoxConstraintFiles() + QStringLiteral("TP3000.02.Constraint"))
            .canonicalFilePath()))
        << files.join(u'\n').toStdString();
    EXPECT_FALSE(dialogs.Shown.join(u'\n').contains(QLatin1String("does not describe")))
        << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostDevicesViewSaysWhyRun, AutoConfigureAddsTheBoardsLibraryConstraintFile) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDevicesViewSaysWhyChild.DISABLED_AutoConfigureAddsTheBoardsLibraryConstraintFile"),
        QString());
}

// "New FPGA Project" of the board menu's Configure FPGA Project: the new project is saved where
// the user says, configured for the board, and its Configuration Manager shows; closed by OK,
// by Cancel or by its title bar, nothing fails and the board's configuration stays.
TEST(HostDevicesViewSaysWhyChild, DISABLED_ANewFpgaProjectIsConfiguredForTheBoard) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    hbl::LiveOnTheBoard(dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());
    const QString folder = testing_support::MakeTempDir(QStringLiteral("new-fpga"));
    int32_t round = 0;
    for (const char* closing : {"OK", "Cancel", "title bar"}) {
        SCOPED_TRACE(closing);
        const QString path = folder + QStringLiteral("/Bench%1.PrjFpg").arg(++round);
        QStringList asked;
        const testing_support::TWhenWindowShows save(
            [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
            [&](QWidget& Window) {
                host_driver::AnswerSaveDialog(static_cast<QFileDialog&>(Window), path, asked);
            });
        QStringList managers;
        const QString how = QLatin1String(closing);
        const testing_support::TWhenWindowShows manager(
            [](QWidget& Window) {
                return Window.windowTitle().startsWith(QLatin1String("Configuration Manager For"));
            },
            [&](QWidget& Window) {
                managers << Window.windowTitle();
                host_panels::Save(Window.grab().toImage(),
                                  QStringLiteral("new-project-manager-%1").arg(round));
                if (how == QLatin1String("title bar"))
                    Window.close();
                else if (auto* button = Window.findChild<QPushButton*>(how == QLatin1String("OK")
                                                                           ? QStringLiteral("Button_OK")
                                                                           : QStringLiteral("Button_Cancel")))
                    button->click();
                else
                    static_cast<QDialog&>(Window).reject();
            });
        dialogs.Shown.clear();
        SendProcessMessageToCurrentView(
            QStringLiteral("Gatecraft:DeviceAction"),
            QStringLiteral("Target=BoardDevice|Action=ConfigureFpgaProject|Index=1|NewProject=True"));
        EXPECT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
        EXPECT_EQ(managers,
                  QStringList{QStringLiteral("Configuration Manager For Bench%1.PrjFpg").arg(round)});
        EXPECT_EQ(dialogs.Shown, QStringList());
        ASSERT_TRUE(QFileInfo::exists(path)) << "the new project is saved where the user said";
        const InterfacePtr<IProject> project = host_driver::WorkspaceProject(path);
        ASSERT_TRUE(project);
        // The board's configuration stays, with the board library's constraint file.
        const InterfacePtr<IConfiguration> configuration =
            project->DM_GetConfigurationByName(QStringLiteral("TP3000_02"));
        ASSERT_TRUE(configuration);
        QStringList files;
        for (int32_t i = 0; i < configuration->DM_ConstraintsFileCount(); ++i)
            files << QFileInfo(configuration->DM_ConstraintsFilePath(i)).fileName();
        EXPECT_TRUE(files.contains(QStringLiteral("TP3000.02.Constraint"))) << files.join(u',').toStdString();
    }
}

TEST(HostDevicesViewSaysWhyRun, ANewFpgaProjectIsConfiguredForTheBoard) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDevicesViewSaysWhyChild.DISABLED_ANewFpgaProjectIsConfiguredForTheBoard"),
        QString());
}

// A TP2 board measures its rails: the board menu's "Current Sense..." opens the power monitor,
// whose grid shows each rail's power and current as the board's converters read them.
TEST(HostDevicesViewSaysWhyChild, DISABLED_CurrentSenseOfATp2BoardShowsItsRails) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    hbl::LiveOnTheBoard(dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());
    const QString parameters = QStringLiteral("Target=BoardDevice|Action=ShowCurrentSense|Index=1");
    bool offered = false;
    host.Caption("Gatecraft:DeviceAction", parameters, offered);
    ASSERT_TRUE(offered) << "the TP2 board's menu offers Current Sense";
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:DeviceAction"), parameters);
    QWidget* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("TP2CurrentSensePanel") && widget->isVisible())
                    panel = widget;
            return panel != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the power monitor shows; " << dialogs.Shown.join(u'\n').toStdString();
    auto* grid = panel->findChild<QTreeWidget*>(QStringLiteral("Grid_ChannelDisplay"));
    auto* update = panel->findChild<QAbstractButton*>(QStringLiteral("Button_UpdateNow"));
    ASSERT_TRUE(grid && update);
    update->click();
    // Every rail's row under its board: power and current read, none "N/A".
    const auto rails = [&] {
        QStringList read;
        for (int g = 0; g < grid->topLevelItemCount(); ++g)
            for (int r = 0; r < grid->topLevelItem(g)->childCount(); ++r) {
                const QTreeWidgetItem* row = grid->topLevelItem(g)->child(r);
                if (row->text(0).startsWith(QLatin1String("Power - ")) ||
                    row->text(0).startsWith(QLatin1String("Current - ")))
                    read << grid->topLevelItem(g)->text(0) + u'/' + row->text(0) + u'=' + row->text(1);
            }
        return read;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList read = rails();
            return !read.isEmpty() && std::none_of(read.begin(), read.end(), [](const QString& ARail) {
                return ARail.endsWith(u'=') || ARail.endsWith(QLatin1String("N/A"));
            });
        },
        host_driver::cBoardStepTimeout))
        << rails().join(u'\n').toStdString();
    // Graphing records the readings as charts in the panel: a chart per choice, with its graphs.
    auto* graphing = panel->findChild<QAbstractButton*>(QStringLiteral("Check_EnableGraphing"));
    auto* charts = panel->findChild<QComboBox*>(QStringLiteral("Combo_Chart"));
    ASSERT_TRUE(graphing && charts);
    graphing->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QWidget*> graphs = panel->findChildren<QWidget*>(
                QRegularExpression(QStringLiteral("^Graph_")), Qt::FindChildrenRecursively);
            return charts->count() > 0 && !graphs.isEmpty() && graphs[0]->isVisible();
        },
        host_driver::cBoardStepTimeout))
        << charts->count() << " charts";
    // Every chart selected by default, in the recording's order; recording holds the polling
    // settings.
    QStringList chartTitles;
    for (int c = 0; c < charts->count(); ++c)
        chartTitles << charts->itemText(c);
    EXPECT_EQ(chartTitles.join(u'|'),
              QStringLiteral("Power Usage Summary|Daughter Board Power Usage|Peripheral Board A Power Usage|"
                             "Peripheral Board B Power Usage|Peripheral Board C Power Usage|"
                             "User Header Power Usage|Total Power Usage"));
    auto* panelPolling = panel->findChild<QAbstractButton*>(QStringLiteral("Check_EnablePolling"));
    ASSERT_TRUE(panelPolling);
    EXPECT_FALSE(panelPolling->isEnabled());
    panel->window()->resize(900, 760);
    QApplication::processEvents();
    host_panels::Save(panel->window()->grab().toImage(), QStringLiteral("tp2-power-monitor"));

    // "Options" opens "Power Monitor Options" filled from the panel; its OK hands a new interval
    // and User Header A's supply back: the header's current moves from the 5V0 rail to the 3V3
    // rail, so the next reading's 3V3 rail current grows.
    QTreeWidgetItem* totals = grid->findItems(QStringLiteral("Total Power"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(totals);
    const auto railCurrent = [&](const QString& ARail) {
        for (int r = 0; r < totals->childCount(); ++r)
            if (totals->child(r)->text(0) == QStringLiteral("Current - ") + ARail)
                return QString(totals->child(r)->text(1)).remove(u',').section(u' ', 0, 0).toInt();
        return -1;
    };
    const int rail3V3Before = railCurrent(QStringLiteral("3V3"));
    QString shownInterval;
    bool headerOn5V0 = false;
    testing_support::TWhenWindowShows options(
        [](QWidget& AWindow) { return AWindow.windowTitle() == QLatin1String("Power Monitor Options"); },
        [&](QWidget& AWindow) {
            auto* interval = AWindow.findChild<QLineEdit*>(QStringLiteral("Edit_PollingInterval"));
            auto* header3V3 = AWindow.findChild<QAbstractButton*>(QStringLiteral("Radio_UserA3V3"));
            auto* header5V0 = AWindow.findChild<QAbstractButton*>(QStringLiteral("Radio_UserA5V0"));
            auto* ok = AWindow.findChild<QAbstractButton*>(QStringLiteral("Button_Ok"));
            if (!interval || !header3V3 || !header5V0 || !ok) return;
            shownInterval = interval->text();
            headerOn5V0 = header5V0->isChecked();
            interval->setText(QStringLiteral("250"));
            header3V3->click();
            ok->click();
        });
    auto* optionsButton = panel->findChild<QAbstractButton*>(QStringLiteral("Button_Options"));
    ASSERT_TRUE(optionsButton);
    optionsButton->click();
    EXPECT_EQ(options.Shown, 1);
    EXPECT_EQ(shownInterval, QStringLiteral("1000"));
    EXPECT_TRUE(headerOn5V0) << "the headers start on 5V0";
    auto* panelInterval = panel->findChild<QLineEdit*>(QStringLiteral("Edit_PollingInterval"));
    ASSERT_TRUE(panelInterval);
    EXPECT_EQ(panelInterval->text(), QStringLiteral("250"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return railCurrent(QStringLiteral("3V3")) > rail3V3Before; },
                                host_driver::cBoardStepTimeout))
        << rail3V3Before << " mA before, " << railCurrent(QStringLiteral("3V3")) << " mA after";

    // The TP2's own board panel mirrors the monitor: polling ticked, the total power and each
    // site's power as the monitor reads them; a frequency button sets the board's clock.
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:DeviceAction"),
                                    QStringLiteral("Target=BoardDevice|Action=ShowViewer|Index=1"));
    QWidget* board = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("TessaplexFormTP2")) board = widget;
            return board != nullptr;
        },
        host_driver::cBoardStepTimeout))
        << "the TP2 board's panel is shown";
    board->window()->show();
    const auto boardText = [&](const char* AName) {
        auto* label = board->findChild<TCustomInstrumentLabel*>(QString::fromLatin1(AName));
        return label ? label->text() : QStringLiteral("<none>");
    };
    const auto monitorText = [&](const QString& ARow) {
        QTreeWidgetItem* row = grid->findItems(ARow, Qt::MatchExactly).value(0);
        return row ? row->text(1).section(u' ', 0, 0) : QStringLiteral("<none>");
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !boardText("Label_TotalPower").isEmpty() &&
                   boardText("Label_TotalPower") == monitorText(QStringLiteral("Total Power")) &&
                   boardText("Label_Power_PBA") == monitorText(QStringLiteral("Peripheral Board A"));
        },
        host_driver::cBoardStepTimeout))
        << boardText("Label_TotalPower").toStdString() << " W on the board panel, "
        << monitorText(QStringLiteral("Total Power")).toStdString() << " W in the monitor";
    auto* polling = board->findChild<TCustomInstrumentCheckBox*>(QStringLiteral("Check_Polling"));
    ASSERT_TRUE(polling);
    EXPECT_TRUE(polling->Checked());
    auto* fifty = board->findChild<QAbstractButton*>(QStringLiteral("Button_Frequency_50"));
    ASSERT_TRUE(fifty);
    fifty->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return boardText("Label_ActualFrequency").trimmed() == "50"; },
                                host_driver::cBoardStepTimeout))
        << boardText("Label_ActualFrequency").toStdString() << " " << boardText("Label_ActualFrequencyUnits").toStdString();
    EXPECT_EQ(boardText("Label_ActualFrequencyUnits"), QStringLiteral("MHz"));
    host_panels::Save(board->window()->grab().toImage(), QStringLiteral("tp2-board-panel"));

    // Its Settings reach the TP2's own clock, driven pin by pin: set to the host's time, it
    // reads back that day.
    QString timeRead;
    testing_support::TWhenWindowShows settings(
        [](QWidget& AWindow) { return AWindow.windowTitle().startsWith(QLatin1String("Firmware Options")); },
        [&](QWidget& AWindow) {
            host_driver::ClickButton(&AWindow, "Button_SetToHostTime");
            host_driver::ClickButton(&AWindow, "Button_ReadTime");
            if (auto* time = AWindow.findChild<QLabel*>(QStringLiteral("Label_Time"))) timeRead = time->text();
            if (auto* dialog = qobject_cast<QDialog*>(&AWindow)) dialog->reject();
        });
    auto* boardSettings = board->findChild<QAbstractButton*>(QStringLiteral("Button_Settings"));
    ASSERT_TRUE(boardSettings);
    const QDate dayBefore = QDate::currentDate();
    boardSettings->click();
    const QDate dayAfter = QDate::currentDate();
    EXPECT_EQ(settings.Shown, 1);
    EXPECT_EQ(dialogs.Shown, QStringList());
    EXPECT_TRUE(!timeRead.isEmpty() &&
                (timeRead.contains(QLocale().toString(dayBefore, QLocale::ShortFormat)) ||
                 timeRead.contains(QLocale().toString(dayAfter, QLocale::ShortFormat))))
        << "read: " << timeRead.toStdString();
    EXPECT_EQ(dialogs.Shown, QStringList());
}

TEST(HostDevicesViewSaysWhyRun, CurrentSenseOfATp2BoardShowsItsRails) {
    // The board's controller answers as a TP2 (a Tessaplex-TP2-DSK01), whose converters the
    // simulator carries.
    qputenv("RACKMERE_SIM_BOARD_IDCODE", "0x0001A473");
    host_driver::RunChildScenario(
        QStringLiteral("HostDevicesViewSaysWhyChild.DISABLED_CurrentSenseOfATp2BoardShowsItsRails"),
        QString());
    qunsetenv("RACKMERE_SIM_BOARD_IDCODE");
}

// "Write To Flash..." of the board's MRW3000 core: the flash memory utility, showing the core's
// 32 MB flash, programs a HEX image into it through the core's shipped target program,
// verifies it and erases its sector again.
TEST(HostDevicesViewSaysWhyChild, DISABLED_WriteToFlashOfTheMrw3000ProgramsTheBoardsFlash) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW3000A"));
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    hbl::LiveOnTheBoard(dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());
    int32_t index = -1;
    InterfacePtr<IKorvoDevice> core;
    ASSERT_NO_FATAL_FAILURE(hbl::FindMrw3000Core(core, index));
    const uint32_t address = 0x10020100;
    std::vector<uint32_t> data(700);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint32_t(i * 7 + 0x21) & 0xFF;
    const QString image = testing_support::WriteFile(testing_support::MakeTempDir(QStringLiteral("flash")) +
                                                         QStringLiteral("/app.hex"),
                                                     testing_support::IntelHex(address, data));
    QString base, flashSize;
    bool programmed = false;
    const testing_support::TWhenWindowShows utility(
        [](QWidget& Window) { return Window.objectName() == QLatin1String("FlashMemoryUtilityForm"); },
        [&](QWidget& Window) {
            const auto edit = [&](const char* AName) {
                return Window.findChild<QLineEdit*>(QLatin1String(AName));
            };
            const auto button = [&](const char* AName) {
                return Window.findChild<QAbstractButton*>(QLatin1String(AName));
            };
            base = edit("EditFlashBaseAddress")->text();
            button("radioDownloadFile")->click();
            edit("EditFilename")->setText(image);
            edit("editTargetAddress")->setText(QStringLiteral("0x1002_0100"));
            button("CheckVerifyWrite")->setChecked(true);
            button("CheckResetDeviceAfterLoad")->setChecked(false);
            host_panels::Save(Window.grab().toImage(), QStringLiteral("mrw3000-flash-utility"));
            button("ButtonDownloadToFlash")->click();
            button("ButtonVerify")->click();
            flashSize = edit("EditFlashSize")->text();
            std::vector<uint32_t> written(data.size(), 0xDEAD);
            core->GetMemorySpace_Program()->ReadMemory(written.data(), address, int32_t(written.size()));
            programmed = written == data;
            // The image's sector erased again.
            edit("EditStartSectorNumber")->setText(QStringLiteral("1"));
            edit("EditEndSectorNumber")->setText(QStringLiteral("1"));
            button("ButtonEraseSectorRange")->click();
            button("buttonClose")->click();
        });
    SendProcessMessageToCurrentView(
        QStringLiteral("Gatecraft:DeviceAction"),
        QStringLiteral("Target=SoftDevice|Action=WriteToFlash|Index=%1").arg(index + 1));
    ASSERT_EQ(utility.Shown, 1) << "Write To Flash opens the flash memory utility; "
                                << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(base, QStringLiteral("0x10000000")) << "the core's own flash";
    EXPECT_EQ(flashSize, QString::number(32 << 20)) << "32 MB";
    EXPECT_TRUE(programmed) << "the image is in the flash";
    const QString said = dialogs.Shown.join(u'\n');
    EXPECT_TRUE(said.contains(QLatin1String("Compared Bytes: 700\nFile and Flash are identical")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("Error"))) << said.toStdString();
    std::vector<uint32_t> flash(data.size(), 0xDEAD);
    core->GetMemorySpace_Program()->ReadMemory(flash.data(), address, int32_t(flash.size()));
    EXPECT_EQ(flash, std::vector<uint32_t>(data.size(), 0xFF)) << "erased";
}

TEST(HostDevicesViewSaysWhyRun, WriteToFlashOfTheMrw3000ProgramsTheBoardsFlash) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDevicesViewSaysWhyChild.DISABLED_WriteToFlashOfTheMrw3000ProgramsTheBoardsFlash"),
        QString(), QStringLiteral("1"), QString(), QStringLiteral("MRW3000A"));
}

// A script writes a program file into the MRW3000 core's flash through the core driver's
// flash writer: the file's bytes land one per flash address from the flash's start, as the
// flash memory utility writes them.
TEST(HostDevicesViewSaysWhyChild, DISABLED_AScriptWritesAProgramFileIntoTheMrw3000sFlash) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_SOFT_DEVICES"), QByteArray("MRW3000A"));
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    hbl::LiveOnTheBoard(dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());
    InterfacePtr<IKorvoDevice> core;
    int32_t index = -1;
    ASSERT_NO_FATAL_FAILURE(hbl::FindMrw3000Core(core, index));
    std::vector<uint32_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint32_t(i * 13 + 0x35) & 0xFF;
    const QString folder = testing_support::MakeTempDir(QStringLiteral("flashscript"));
    const QString image = testing_support::WriteFile(folder + QStringLiteral("/app.hex"),
                                                     testing_support::IntelHex(0x2000, data));
    const QString out = folder + QStringLiteral("/out.txt");
    const QString script =
        testing_support::WriteFile(folder + QStringLiteral("/Main.pas"), QStringLiteral(R"(
procedure Main;
var F, W, P, L, FW, I, J;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  // The core on whichever port the board's cable gives.
  W := GetKorvoWorkbench;
  L := nil;
  for J := 0 to W.KorvoPortCount - 1 do
  begin
    P := W.KorvoPorts[J];
    for I := 0 to P.SoftDeviceCount - 1 do
      if (L = nil) and (Pos('MRW3000', P.SoftDevices[I].GetDeviceName) = 1) then L := P.SoftDevices[I];
  end;
  FW := GetKorvoDriverFlashWriter(L.GetKorvoDevice.KorvoDriver);
  Writeln(F, L.GetDeviceName, ' writer ', FW <> nil, ' ', FW.GetFlashMemoryCount);
  Writeln(F, 'written ', WriteImageFileToFlash(FW, '%2'));
  Writeln(F, 'no file ', WriteImageFileToFlash(FW, '%2.missing'));
  Writeln(F, 'no project ', DownloadProjectToFlash(L));
  CloseFile(F);
end;
)")
                                                                             .arg(out, image)
                                                                             .arg(index)
                                                                             .toUtf8());
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    const QString lines = QString::fromUtf8(testing_support::ReadFile(out)).trimmed();
    EXPECT_EQ(lines, QStringLiteral("MRW3000A writer True 1\nwritten True\nno file False\nno project False"))
        << dialogs.Shown.join(u'\n').toStdString();
    std::vector<uint32_t> flash(data.size(), 0xDEAD);
    core->GetMemorySpace_Program()->ReadMemory(flash.data(), 0x10000000, int32_t(flash.size()));
    EXPECT_EQ(flash, data) << "the file's bytes from the flash's start";
    EXPECT_FALSE(dialogs.Shown.join(u'\n').contains(QLatin1String("Error")))
        << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostDevicesViewSaysWhyRun, AScriptWritesAProgramFileIntoTheMrw3000sFlash) {
    host_driver::RunChildScenario(
        QStringLiteral("HostDevicesViewSaysWhyChild.DISABLED_AScriptWritesAProgramFileIntoTheMrw3000sFlash"),
        QString(), QStringLiteral("1"), QString(), QStringLiteral("MRW3000A"));
}

// A board started in update mode takes a firmware file through the firmware wizard, which
// the automatic update manager opens for it once the devices view goes live: the wizard asks
// for the file (Select), prepares and programs the board's internal flash, and, as the
// simulated board cannot be turned off, says the firmware is written and that Close ends it.
// The simulator's flash then holds the file, and the board's menu still offers "Update
// Firmware" (the board stays in update mode without the power cycle).
TEST(HostDevicesViewSaysWhyChild, DISABLED_AnUpdateModeBoardTakesItsFirmwareThroughTheWizard) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const hbl::TReportedErrors errors(dialogs.Shown);
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);

    QByteArray image;
    for (int i = 0; i < 3000; ++i)
        image.append(char((i * 7 + 3) & 0xFF));
    const QString file = testing_support::WriteFile(testing_support::MakeTempDir(QStringLiteral("firmware")) +
                                                        QStringLiteral("/TP3000XN_9_9_9.bin"),
                                                    image);
    QString filter;
    QStringList asked;

    // The user's clicks, each once the wizard's page asks for it; the devices view's own file
    // dialog is answered where it waits.
    QStringList titles;
    QString endStatus;
    bool selected = false, next = false, closed = false;
    int wizards = 0;
    QPointer<QWidget> served;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* wizard = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<QFileDialog*>(window); chooser && chooser->isVisible()) {
                filter = chooser->nameFilters().join(u';');
                host_driver::AnswerSaveDialog(*chooser, file, asked);
                return;
            }
            if (window->objectName() == QLatin1String("TessaplexUpdaterForm") && window->isVisible())
                wizard = window;
        }
        if (!wizard) return;
        if (wizard != served) {
            served = wizard;
            ++wizards;
        }
        const QString title = wizard->findChild<QLabel*>(QStringLiteral("Label_Info"))->text();
        const QString status = wizard->findChild<QLabel*>(QStringLiteral("Label_Status"))->text();
        auto* select = wizard->findChild<QPushButton*>(QStringLiteral("Button_ChooseFirmware"));
        auto* nextButton = wizard->findChild<QPushButton*>(QStringLiteral("Button_Next"));
        auto* close = wizard->findChild<QPushButton*>(QStringLiteral("Button_Close"));
        if (titles.isEmpty() || titles.last() != title) titles << title;
        if (title == QLatin1String("Firmware update") && !next && nextButton->isEnabled()) {
            QTimer::singleShot(0, nextButton, &QPushButton::click);
            return;
        }
        if (title == QLatin1String("Ready to update")) {
            if (!selected && select->isVisible()) {
                selected = true;
                // Queued: the file dialog's loop must not run inside this timer's turn.
                QTimer::singleShot(0, select, &QPushButton::click);
            } else if (selected && !next && nextButton->isEnabled()) {
                next = true;
                host_panels::Save(wizard->grab().toImage(), QStringLiteral("firmware-wizard-ready"));
                QTimer::singleShot(0, nextButton, &QPushButton::click);
            }
            return;
        }
        // Past programming: the board cannot be powered off, and the wizard says so.
        if (next && !closed && close->isEnabled() && title != QLatin1String("Preparing firmware") &&
            title != QLatin1String("Programming firmware")) {
            closed = true;
            endStatus = status;
            host_panels::Save(wizard->grab().toImage(), QStringLiteral("firmware-wizard-written"));
            QTimer::singleShot(0, close, &QPushButton::click);
        }
    });
    user.start(50);
    host_driver::GoLive(main, dialogs.Shown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed && !served; }, host_driver::cBoardStepTimeout))
        << "the wizard went through: " << titles.join(u'|').toStdString() << "; "
        << dialogs.Shown.join(u'\n').toStdString();
    user.stop();

    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Select firmware")});
    EXPECT_TRUE(filter.contains(QLatin1String("*.bin"))) << filter.toStdString();
    // The pages a user stops at; the passing ones (preparing, programming) may come and go
    // between two looks.
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first().toStdString(), "Firmware update");
    EXPECT_TRUE(titles.contains(QStringLiteral("Ready to update"))) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.last().toStdString(), "Power Tessaplex off")
        << titles.join(u'|').toStdString() << "; " << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(endStatus.contains(QLatin1String("the new firmware is written"))) << endStatus.toStdString();
    // The board's internal flash (SPI address 22) holds the file.
    const HMODULE simulator = GetModuleHandle(QLatin1String(sim::TessaplexSimModuleName));
    const auto read = reinterpret_cast<TTessaplexSim_ReadBoardFlash>(
        GetProcAddress(simulator, "TessaplexSim_ReadBoardFlash"));
    ASSERT_TRUE(read);
    QByteArray held(image.size(), '\0');
    ASSERT_EQ(read(0, 22, 0, reinterpret_cast<uint8_t*>(held.data()), int32_t(held.size())), 0);
    EXPECT_EQ(held, image);
    bool offered = false;
    host.Caption("Gatecraft:DeviceAction", QStringLiteral("Target=BoardDevice|Action=UpdateFirmware|Index=1"),
                 offered);
    EXPECT_TRUE(offered) << "the board's menu offers Update Firmware";
}

TEST(HostDevicesViewSaysWhyRun, AnUpdateModeBoardTakesItsFirmwareThroughTheWizard) {
    // The board's controller answers as a TP3000XN started in update mode.
    qputenv("RACKMERE_SIM_BOARD_IDCODE", "0x0001D473");
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDevicesViewSaysWhyChild.DISABLED_AnUpdateModeBoardTakesItsFirmwareThroughTheWizard"),
        QString());
    qunsetenv("RACKMERE_SIM_BOARD_IDCODE");
}
