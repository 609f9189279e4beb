// The host programs a hard device's in-system flash as a user does, on a simulated board:
// live from the Live switch, the devices view's "program flash" command on the board's FPGA
// asks for the file, the driver loads the SPI access core into the FPGA and writes the
// image through it, and the devices view tells the user the device is programmed. The real
// devices view, JTAG library and board simulator run; the FPGA's driver is a test driver
// module on the runtime's Xilinx routines, put beside the build's modules. The scenario runs
// in a child process of its own: the JTAG library reads the board configuration and finds
// its driver modules once per process.
#include <gtest/gtest.h>

#include <QTest>

#include "rackmere/tests/HostDriverSupport.h"
#include "testing/TestSupport.h"

using namespace rackmere;
using namespace gui_fakes;
using namespace host_driver;

TEST(HostProgramsFlashChild, DISABLED_FlashFromTheDevicesView) {
    ASSERT_EQ(qgetenv("RACKMERE_SIM_HARD_DEVICES"), QByteArray("FPGAISF"));
    const QString folder = testing_support::MakeTempDir(u"flash_image"_qs);
    QByteArray image;
    for (int i = 0; i < 700; ++i)
        image += char((i * 31 + 7) & 0xFF);
    const QString file = testing_support::WriteFile(folder + u"/image.bin"_qs, image);

    TTrayScope tray{true};
    TUserAnswers answers(file);
    TDriverHost host(SystemFolderWithTestDriver());
    TMainForm* form = MainForm();
    int32_t index = -1;
    const InterfacePtr<IDeviceLink> link = LiveWithHardDevice(form, answers.Shown, u"XC3S400AN"_qs, index);
    if (HasFatalFailure()) return;
    const InterfacePtr<IKorvoDevice> fpga = link->GetKorvoDevice();
    EXPECT_NE(fpga->GetDeviceState(), eDeviceState_Programmed);

    // The devices view's command, as its menu sends it for the device.
    form->ActionDevices->trigger();
    QCoreApplication::processEvents();
    host.SendCommand("Gatecraft:DeviceAction", u"Target=HardDevice|Action=Flash_ChooseAndDownload|Index="_qs +
                                                   QString::number(index + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.Shown.isEmpty(); }, cBoardStepTimeout));
    ASSERT_EQ(answers.Asked.size(), 1) << "the file was asked for once";
    EXPECT_TRUE(answers.Asked[0].startsWith(u"Choose Programming File For"_qs))
        << answers.Asked[0].toStdString();
    // The device's own kinds first, each pattern one the dialog lists files by.
    EXPECT_EQ(answers.Filters,
              (QStringList{u"XC3S400AN programming files (*.BIT *.BIN)"_qs, u"All files (*.*)"_qs}));
    ASSERT_EQ(answers.Shown.size(), 1) << answers.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(answers.Shown[0].contains(u"Successfully Programmed Device:XC3S400AN"_qs))
        << answers.Shown[0].toStdString();
    // The FPGA runs the access core now: programmed.
    EXPECT_EQ(fpga->GetDeviceState(), eDeviceState_Programmed);

    // The devices view shows the FPGA by its family and driver's name, and its state as
    // programmed; the picture is taken then.
    ExpectShownProgrammed(u"XC3S400AN"_qs, u"HostProgramsFlash_DevicesView"_qs);
    GoOffline(form);
}

TEST(HostProgramsFlash, DevicesViewProgramsTheFpgasFlashOnTheSimulatedBoard) {
    RunChildScenario(u"HostProgramsFlashChild.DISABLED_FlashFromTheDevicesView"_qs, u"FPGAISF"_qs);
}
