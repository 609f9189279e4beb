// The host programs a hard device's in-system flash as a user does, on a simulated board:
// live from the Live switch, the devices view's "program flash" command on the board's FPGA
// asks for the file, the driver loads the SPI access core into the FPGA and writes the
// image through it, and the devices view tells the user the device is programmed. The real
// devices view, JTAG library and board simulator run; the FPGA's driver is a test driver
// module on the runtime's Xilinx routines, put beside the build's modules. The scenario runs
// in a child process of its own: the JTAG library reads the board configuration and finds
// its driver modules once per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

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

constexpr int cFlashStartTimeout = 60000;
constexpr int cFlashStepTimeout = 60000;

// The build's System folder with the test driver module beside its modules, as links.
QString SystemFolderWithTestDriver() {
    const QString folder = testing_support::MakeTempDir(u"System"_qs);
    for (const QFileInfo& entry :
         QDir(testing_support::SystemDir()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QFile::link(entry.absoluteFilePath(), folder + u'/' + entry.fileName());
    QFile::link(testing_support::FakesDir() + u"/XilinxIsf.kvo"_qs, folder + u"/XilinxIsf.kvo"_qs);
    return folder;
}

// Answers what the host and its modules ask: the open-file dialog with the image, every
// message box with OK, remembering their texts. Each module shows its own dialogs, so they
// are found and answered from the event loop they wait in.
class TUserAnswers {
public:
    explicit TUserAnswers(QString AImage)
        : FImage(std::move(AImage))
        , FPrevious(SetDialogHook([this](TDialogRequest& ARequest) {
            Shown << ARequest.Caption + u": "_qs + ARequest.Msg;
            return int32_t(mrOk);
        })) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible()) continue;
                if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
                    // The file's name typed in, then the dialog's own accept, as Open does.
                    Asked << dialog->windowTitle();
                    if (auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_qs)) name->setText(FImage);
                    static_cast<QDialog*>(dialog)->accept();
                } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    Shown << box->windowTitle() + u": "_qs + box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        FWatch.start(100);
    }
    ~TUserAnswers() { SetDialogHook(FPrevious); }
    QStringList Asked; // the file dialogs' titles
    QStringList Shown; // the message boxes

private:
    QString FImage;
    TDialogHook FPrevious;
    QTimer FWatch;
};

// The host's start as its program body runs it, with the modules of the devices view taken
// from the System folder given, where the JTAG library looks for its driver modules.
class TFlashHost {
public:
    explicit TFlashHost(const QString& ASystem) {
        for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"}) {
            const HMODULE module = LoadLibrary(ASystem + u'/' + QLatin1String(name));
            EXPECT_TRUE(module) << name << ": " << LastModuleError().toStdString();
        }
        // One cable to the board: the USB one.
        const HMODULE simulator = LoadLibrary(ASystem + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        const auto setCableAttached = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(simulator, "TessaplexSim_SetCableAttached"));
        EXPECT_TRUE(setCableAttached && setCableAttached(0, 0) == 0);
        FClient = std::make_unique<TCommandLineClient>(testing_support::BinDir());
        SetClient(FClient->ClientInterface().Get());
        CreateMainForm();
    }
    ~TFlashHost() {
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

QString DeviceNames(const TDeviceLinks& ALinks) {
    QStringList names;
    for (const auto& link : ALinks)
        names << link->GetDeviceName();
    return names.join(u',');
}

TDeviceLinks AllHardDeviceLinks() {
    TDeviceLinks links;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    for (int32_t i = 0; workbench && i < workbench->GetKorvoPortCount(); ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        for (int32_t j = 0; j < port->GetHardDeviceCount(); ++j)
            links.push_back(port->GetHardDevice(j));
    }
    return links;
}

} // namespace

TEST(HostProgramsFlashChild, DISABLED_FlashFromTheDevicesView) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("FPGAISF"));
    const QString folder = testing_support::MakeTempDir(u"flash_image"_qs);
    QByteArray image;
    for (int i = 0; i < 700; ++i)
        image += char((i * 31 + 7) & 0xFF);
    const QString file = testing_support::WriteFile(folder + u"/image.bin"_qs, image);

    TTrayScope tray{true};
    TUserAnswers answers(file);
    TFlashHost host(SystemFolderWithTestDriver());
    TMainForm* form = MainForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, cFlashStartTimeout));
    ASSERT_TRUE(KorvoWorkbench()) << "the devices view is loaded";
    // Live at the start, as the host goes by default, or from the Live switch.
    if (!form->Manager->Live()) {
        ASSERT_TRUE(form->PopupMenuPopup());
        MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    }
    ASSERT_TRUE(form->Manager->Live()) << answers.Shown.join(u'\n').toStdString();

    // The board's FPGA, known by the test driver.
    int32_t index = -1;
    InterfacePtr<IKorvoDevice> fpga;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TDeviceLinks links = AllHardDeviceLinks();
            for (size_t i = 0; i < links.size(); ++i)
                if (links[i]->GetDeviceName().startsWith(u"XC3S400AN"_qs)) {
                    index = int32_t(i);
                    fpga = links[i]->GetKorvoDevice();
                }
            return fpga != nullptr;
        },
        cFlashStepTimeout))
        << DeviceNames(AllHardDeviceLinks()).toStdString();
    EXPECT_NE(fpga->GetDeviceState(), eDeviceState_Programmed);

    // The devices view's command, as its menu sends it for the device.
    form->ActionDevices->trigger();
    QCoreApplication::processEvents();
    host.SendCommand("Gatecraft:DeviceAction", u"Target=HardDevice|Action=Flash_ChooseAndDownload|Index="_qs +
                                                   QString::number(index + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.Shown.isEmpty(); }, cFlashStepTimeout));
    ASSERT_EQ(answers.Asked.size(), 1) << "the file was asked for once";
    EXPECT_TRUE(answers.Asked[0].startsWith(u"Choose Programming File For"_qs))
        << answers.Asked[0].toStdString();
    ASSERT_EQ(answers.Shown.size(), 1) << answers.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(answers.Shown[0].contains(u"Successfully Programmed Device:XC3S400AN"_qs))
        << answers.Shown[0].toStdString();
    // The FPGA runs the access core now: programmed.
    EXPECT_EQ(fpga->GetDeviceState(), eDeviceState_Programmed);

    // The devices view shows the FPGA by its family and driver's name, and its state as
    // programmed; the picture is taken then.
    QLabel* caption = nullptr;
    QLabel* state = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* label = qobject_cast<QLabel*>(widget);
                    label && label->objectName() == u"Label_Caption"_qs && label->isVisible() &&
                    label->text().contains(u"XC3S400AN"_qs))
                    caption = label;
            state = caption && caption->parentWidget()
                        ? caption->parentWidget()->findChild<QLabel*>(u"Label_State"_qs)
                        : nullptr;
            return state && state->text() == u"Programmed"_qs;
        },
        cFlashStepTimeout))
        << [] {
               QStringList seen;
               for (QWidget* widget : QApplication::allWidgets())
                   if (auto* label = qobject_cast<QLabel*>(widget);
                       label && label->objectName().startsWith(u"Label"_qs))
                       seen << label->objectName() + u'=' + label->text() +
                                   (label->isVisible() ? u"+"_qs : u"-"_qs);
               return seen.join(u',').toStdString();
           }();
    if (caption) SaveShot(caption->window(), u"HostProgramsFlash_DevicesView"_qs);

    ASSERT_TRUE(form->PopupMenuPopup());
    MenuItem(form->PopupMenu, u"Live"_qs)->trigger();
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(HostProgramsFlash, DevicesViewProgramsTheFpgasFlashOnTheSimulatedBoard) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"RACKMERE_SIM_BOARDS"_qs, u"1"_qs);
    env.remove(u"RACKMERE_SIM_CABLES"_qs);
    env.remove(u"RACKMERE_SIM_SOFT_DEVICES"_qs);
    env.insert(u"RACKMERE_SIM_HARD_DEVICES"_qs, u"FPGAISF"_qs);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, testing_support::MakeTempDir(u"config"_qs));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs,
                 u"--gtest_filter=HostProgramsFlashChild.DISABLED_FlashFromTheDevicesView"_qs});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
}
