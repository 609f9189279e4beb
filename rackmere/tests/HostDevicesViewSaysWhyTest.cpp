// The devices view's ends in the running program on a simulated board: the board view
// ("Configuration..." of the board controller) is never an empty panel; Download To Device of
// the FPGA without a project linked says what to do; with no project chosen the soft chain is
// not reported as differing from one. Run in a child process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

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

void LiveOnTheBoard(rackmere::TMainForm* AForm, const QStringList& AShown) {
    host_driver::GoLive(AForm, AShown);
    ASSERT_TRUE(QTest::qWaitFor([] { return !host_driver::AllHardDeviceLinks().empty(); },
                                host_driver::cBoardStepTimeout))
        << "the board's hard chain was not found";
}

} // namespace host_devices_view_says_why

namespace hbl = host_devices_view_says_why;

TEST(HostDevicesViewSaysWhyChild, DISABLED_TheDevicesViewSaysWhy) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* form = rackmere::MainForm();
    ASSERT_TRUE(form);
    hbl::LiveOnTheBoard(form, dialogs.Shown);
    ASSERT_FALSE(HasFatalFailure());

    // "Configuration..." of the board's controller opens the board view, which is never an
    // empty panel: the board's picture from the installed library, or why there is none.
    ASSERT_TRUE(
        QFileInfo::exists(SpecialFolder_VarnoxConstraintFiles() + QStringLiteral("TP3000.02.Constraint")));
    const hbl::TBoardView view = hbl::ShowBoardView();
    ASSERT_TRUE(view.Shown) << dialogs.Shown.join(u'\n').toStdString();
    if (view.Picture.isNull())
        EXPECT_FALSE(view.Text.isEmpty());
    else
        EXPECT_EQ(view.Picture.size(), QSize(700, 380));

    // Download To Device of the FPGA with no project linked: a box that says what to do.
    dialogs.Shown.clear();
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:DeviceAction"),
                                    QStringLiteral("Target=HardDevice|Action=DownloadToDevice|Index=1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, host_driver::cBoardStepTimeout));
    EXPECT_TRUE(
        dialogs.Shown[0].startsWith(QLatin1String("Download To Device: No FPGA project is linked to")))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].contains(QLatin1String("Project box under the device")));

    // No project chosen: the soft chain is not reported as differing from one.
    form->ActionDevices->trigger();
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
