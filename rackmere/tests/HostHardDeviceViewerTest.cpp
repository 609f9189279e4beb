// The hard device viewer as a user reaches it in the running program on a simulated board:
// the devices view's "Instrument" on the board's FPGA (known from the BSDL file the
// installation carries for it) opens the viewer's rack panel, its "JTAG Viewer Panel"
// button opens the pins panel, and with "Live Update" on the LEDs the board's counter
// drives change their values. The scenario runs in a child process of its own, as the
// JTAG library reads the board configuration once per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

using namespace rackmere;
using namespace gui_fakes;

namespace {

constexpr int cStartTimeout = 60000;
constexpr int cStepTimeout = 30000;
constexpr uint32_t cBoardFpgaIdCode = 0x0141C093u;
// Columns of the pins panel's grid: the pin's name and its sampled value.
constexpr int cPinNameColumn = 0;
constexpr int cValueColumn = 9;

// The message boxes the program shows, answered and recorded.
class TShownDialogs {
public:
    TShownDialogs()
        : FPrevious(SetDialogHook([this](TDialogRequest& ARequest) {
            Shown << ARequest.Caption + QStringLiteral(": ") + ARequest.Msg;
            return int32_t(mrOk);
        })) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                    box->done(QMessageBox::Ok);
                }
        });
        FWatch.start(100);
    }
    ~TShownDialogs() { SetDialogHook(FPrevious); }
    QStringList Shown;

private:
    TDialogHook FPrevious;
    QTimer FWatch;
};

// The host's start and end as its program body runs them, on the build's run-time tree,
// with one USB cable to the board.
class THost {
public:
    THost() {
        for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"})
            EXPECT_TRUE(LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(name))) << name;
        const HMODULE simulator =
            LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        const auto attach = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(simulator, "TessaplexSim_SetCableAttached"));
        EXPECT_TRUE(attach && attach(0, 0) == 0);
        FClient = std::make_unique<TCommandLineClient>(testing_support::BinDir());
        SetClient(FClient->ClientInterface().Get());
        CreateMainForm();
    }
    ~THost() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            FreeMainForm();
            FClient.reset();
        }
        SetClient(nullptr);
    }
    void SendCommand(const char* AProcess, const QString& AParameters) {
        QByteArray process(AProcess);
        QByteArray buffer(1024, '\0');
        qstrncpy(buffer.data(), AParameters.toUtf8().constData(), size_t(buffer.size()));
        FClient->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                                nullptr);
    }

private:
    std::unique_ptr<TCommandLineClient> FClient;
};

void SwitchLive(TMainForm* AForm) {
    ASSERT_TRUE(AForm->PopupMenuPopup());
    MenuItem(AForm->PopupMenu, u"Live"_qs)->trigger();
}

// The shown widget of that name; none while there is none.
QWidget* ShownWidget(const char* AName) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(AName) && widget->isVisible()) return widget;
    return nullptr;
}

// The sampled value of each pin the grid lists, by pin name.
std::map<QString, QString> PinValues(QTreeWidget* AGrid) {
    std::map<QString, QString> values;
    for (int i = 0; i < AGrid->topLevelItemCount(); ++i)
        values[AGrid->topLevelItem(i)->text(cPinNameColumn)] = AGrid->topLevelItem(i)->text(cValueColumn);
    return values;
}

} // namespace

TEST(HostHardDeviceViewerChild, DISABLED_ViewerOfTheBoardsFpgaShowsLivePins) {
    const TTrayScope tray(true);
    TShownDialogs dialogs;
    THost host;
    TMainForm* form = MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, cStartTimeout));
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
    if (!form->Manager->Live()) ASSERT_NO_FATAL_FAILURE(SwitchLive(form));
    ASSERT_TRUE(form->Manager->Live()) << dialogs.Shown.join(u'\n').toStdString();

    // The FPGA on the board's hard chain, and its place in the devices view's list.
    int32_t index = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
            for (int32_t p = 0, n = 0; p < workbench->GetKorvoPortCount(); ++p) {
                const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
                for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i, ++n) {
                    const InterfacePtr<IJTagDevice> jtag = port->GetHardDevice(i)->GetJTAGDevice();
                    if (jtag && jtag->GetIdCodeFromDevice() == cBoardFpgaIdCode) index = n;
                }
            }
            return index >= 0;
        },
        cStepTimeout));

    // "Instrument" on it opens the hard device viewer, not "Failed To find Boundary Scan data".
    host.SendCommand("Gatecraft:DeviceAction",
                     u"Target=HardDevice|Action=ShowViewer|Index="_qs + QString::number(index + 1));
    QWidget* viewer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (QWidget* button = ShownWidget("Button_ShowPinsState")) viewer = button->window();
            return viewer != nullptr;
        },
        cStepTimeout))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    // "JTAG Viewer Panel" shows the pins panel with the FPGA's pins from its BSDL file.
    QTest::mouseClick(viewer->findChild<QWidget*>(u"Button_ShowPinsState"_qs), Qt::LeftButton);
    QTreeWidget* grid = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (grid = qobject_cast<QTreeWidget*>(ShownWidget("PinList"))); },
                                cStepTimeout));
    QWidget* panel = grid->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PinValues(grid).count(u"LED0"_qs) > 0; }, cStepTimeout));
    for (const char* pin : {"SW0", "RESET_N", "D7", "LED7"})
        EXPECT_TRUE(PinValues(grid).count(QString::fromLatin1(pin))) << pin;

    // Live Update on: the values the board's pins hold, and the counter's LEDs changing.
    auto* live = panel->findChild<QCheckBox*>(u"CheckBox_ScanPins"_qs);
    ASSERT_TRUE(live);
    QTest::mouseClick(live, Qt::LeftButton, {}, QPoint(8, live->height() / 2));
    ASSERT_TRUE(live->isChecked());
    QStringList seen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::map<QString, QString> values = PinValues(grid);
            const QString led = values.at(u"LED0"_qs);
            if (!led.isEmpty() && (seen.isEmpty() || seen.last() != led)) seen << led;
            return seen.size() >= 3;
        },
        cStepTimeout))
        << "LED0 showed " << seen.join(u',').toStdString();
    const std::map<QString, QString> values = PinValues(grid);
    EXPECT_EQ(values.at(u"SW0"_qs), u"1"_qs);
    EXPECT_EQ(values.at(u"SW1"_qs), u"0"_qs);
    EXPECT_EQ(values.at(u"RESET_N"_qs), u"1"_qs);
    EXPECT_EQ(values.at(u"D0"_qs), u"1"_qs);
    EXPECT_EQ(values.at(u"D1"_qs), u"0"_qs);
    gui_fakes::SaveShot(panel, u"hard-device-viewer"_qs);
    gui_fakes::SaveShot(viewer, u"hard-device-viewer-rack-live"_qs);
    QTest::mouseClick(live, Qt::LeftButton, {}, QPoint(8, live->height() / 2));
    EXPECT_FALSE(live->isChecked());
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    host.SendCommand("Gatecraft:DeviceAction",
                     u"Target=HardDevice|Action=HideViewer|Index="_qs + QString::number(index + 1));
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(SwitchLive(form));
    EXPECT_FALSE(form->Manager->Live());
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(HostHardDeviceViewer, InstrumentOnTheBoardsFpgaOpensTheViewerWithLivePins) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"RACKMERE_SIM_BOARDS"_qs, u"1"_qs);
    for (const char* name : {"RACKMERE_SIM_CABLES", "RACKMERE_SIM_SOFT_DEVICES", "RACKMERE_SIM_HARD_DEVICES"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, testing_support::MakeTempDir(u"config"_qs));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs,
                 u"--gtest_filter=HostHardDeviceViewerChild.DISABLED_ViewerOfTheBoardsFpgaShowsLivePins"_qs});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
}
