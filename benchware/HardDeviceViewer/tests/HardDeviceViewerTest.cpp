// The hard device viewer's rack form offscreen with a scripted device, a recording process
// launcher and the pins panel it owns: LEDs of every device state, the buttons of a generic
// device, the processes the buttons send (then the LEDs refreshed), the project-details
// texts, and hiding the instrument hiding the panel.
#include <gtest/gtest.h>

#include <QTest>

#include "benchware/HardDeviceViewer/Rt_HardDeviceViewer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/harddevice/Rt_HardDeviceViewer_PinsPanel.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "testing/FakeHardDeviceDesign.h"
#include "testing/Screenshot.h"

using benchware::CreateHardDeviceViewerForm;
using benchware::THardDeviceViewerForm;
using benchware::TInstrumentForm;
using testing_support::TFakeHardDevice;
using testing_support::TFakeJTagDevice;

namespace {

// It lives as a plain member of TDriverDevice, so its base must leave its lifetime alone when the
// last interface pointer to it is released.
class TStateDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    TDeviceState GetDeviceState() override {
        ++Asked;
        return State;
    }
    TDeviceState State = eDeviceState_Unknown;
    // Counts the state queries, which lets a test prove that an action did not refresh the LEDs:
    // the count is the same before and after it.
    int Asked = 0;
};

class TDriverDevice : public TFakeHardDevice {
public:
    // Hands out the address of the member, so a test that changes Driver.State changes what the
    // form reads at its next refresh.
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return &Driver; }
    TStateDriver Driver;
};

// Records every process sent; no editors, timer manager, GUI manager or views of its own.
class TLauncherClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    void SendMessage(char* AProcess, char* AParameters, int32_t,
                     const InterfacePtr<IServerDocumentView>&) override {
        // Process and parameters are joined by one space, and the tests compare against that exact
        // text. Entries stay in sending order until a test clears the list.
        Sent << QString::fromUtf8(AProcess) + u' ' + QString::fromUtf8(AParameters);
    }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    void AddServerView(const InterfacePtr<IServerView>&) override {}
    InterfacePtr<IServerView> GetServerViewFromName(const QString&) override { return nullptr; }
    void QuerySystemFont(TFontQueryMode, bool& AUse, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        AUse = false;
    }
    int32_t GetMainWindowHandle() override { return 0; }
    bool IsQuitting() override { return false; }
    QStringList Sent;
};

// The devices view's ports and their hard devices, as the workbench lists them.
class TListedDevice : public TInterfacedObject<IDeviceLinkStub> {
public:
    explicit TListedDevice(IKorvoDevice* ADevice)
        : Device(ADevice) {}
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return Device; }
    IKorvoDevice* Device;
};

// One port with the hard devices a test gives it. An index outside the list throws through at()
// instead of returning null.
class TListingPort : public TInterfacedObject<IKorvoPortStub> {
public:
    int32_t GetHardDeviceCount() override { return int32_t(Devices.size()); }
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t Index) override {
        // A new link is made at each call, so links cannot be compared by address; the device
        // behind them is the same one.
        return new TListedDevice(Devices.at(size_t(Index)));
    }
    // Plain pointers that own nothing: the devices are members of the fixture, which also holds
    // the workbench.
    std::vector<IKorvoDevice*> Devices;
};

class TListingWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    int32_t GetKorvoPortCount() override { return int32_t(Ports.size()); }
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t Index) override { return Ports.at(size_t(Index)); }
    // Kept as the concrete port type so that the fixture can fill Devices after adding a port.
    std::vector<InterfacePtr<TListingPort>> Ports;
};

} // namespace

// Installs the recording client and the workbench for each test and makes the form only when first
// asked for. FForm is declared last, so it would also be destroyed before the devices and the
// client it was made with.
class HardDeviceViewerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The client and the workbench are global to the process, so they are installed before any
        // test can make the form and are taken out again in TearDown.
        SetClient(static_cast<IClient*>(FClient.Get()));
        FJTag->Entity->Add(QStringLiteral("1"));
        // Chosen so that the two ways of numbering differ: the devices view gives 2 for this
        // device, the chain position + 1 gives 3.
        FDevice.Index = 2;
        // This device is the devices view's second hard device: the first board's FPGA,
        // then this one at position 2 of the second board's chain.
        for (IKorvoDevice* device :
             {static_cast<IKorvoDevice*>(&FOther), static_cast<IKorvoDevice*>(&FDevice)}) {
            // Each device gets a port of its own, so the number 2 comes out only if counting runs
            // on across ports; counting within the second port would give 1.
            FWorkbench->Ports.push_back(new TListingPort);
            FWorkbench->Ports.back()->Devices.push_back(device);
        }
        rt_device_testing::SetKorvoWorkbenchOverride(FWorkbench.Get());
    }
    void TearDown() override {
        // The form goes first, while the workbench and client it was working with are still
        // installed.
        FForm.reset();
        rt_device_testing::SetKorvoWorkbenchOverride(nullptr);
        SetClient(nullptr);
    }
    TFakeHardDevice FOther;
    InterfacePtr<TListingWorkbench> FWorkbench{new TListingWorkbench};
    // Made on first use, so a test can still change FDevice before its first call and have the
    // form built from that. Later calls return the same form, and the cast relies on the factory
    // making a THardDeviceViewerForm.
    THardDeviceViewerForm& Form() {
        if (!FForm) FForm = CreateHardDeviceViewerForm(&FDevice, FJTag.Get());
        return static_cast<THardDeviceViewerForm&>(*FForm);
    }
    InterfacePtr<TLauncherClient> FClient{new TLauncherClient};
    TDriverDevice FDevice;
    InterfacePtr<TFakeJTagDevice> FJTag{new TFakeJTagDevice};
    std::unique_ptr<TInstrumentForm> FForm;
};

// The LEDs follow exact states and not a general "is programmed" test: the three protected states
// light neither of them.
TEST_F(HardDeviceViewerFixture, LEDsOfEveryDeviceState) {
    struct Case {
        TDeviceState State;
        bool Reset, Programmed;
    };
    const Case cases[] = {{eDeviceState_Unknown, false, false},
                          {eDeviceState_Reset, true, false},
                          {eDeviceState_Programmed, false, true},
                          {eDeviceState_Programmed_ReadProtected, false, false},
                          {eDeviceState_Programmed_WriteProtected, false, false},
                          {eDeviceState_Programmed_ReadWriteProtected, false, false}};
    for (const Case& c : cases) {
        FDevice.Driver.State = c.State;
        // Called directly, so the test does not wait for the one-second timer.
        Form().UpdateStatusLEDs();
        EXPECT_EQ(Form().CheckBox_LEDReset->Checked(), c.Reset) << c.State;
        EXPECT_EQ(Form().CheckBox_LEDProgrammed->Checked(), c.Programmed) << c.State;
    }
    EXPECT_FALSE(Form().CheckBox_LEDReset->isEnabled()) << "not for the user to change";
    EXPECT_EQ(Form().GetInstrumentHeight(), Form().Panel_Main->height());
}

// Clicks each button and checks both halves of its work: the one process sent, with the device's
// number, and the LED refresh after it.
TEST_F(HardDeviceViewerFixture, EachButtonsProcessThenTheLEDsRefresh) {
    Form();
    const std::pair<TInstrumentButton*, const char*> buttons[] = {
        {Form().Button_ResetHardDevice,
         "Gatecraft:DeviceAction Target=HardDevice|Action=ResetDevice|Index=2"},
        {Form().Button_Download, "Gatecraft:FlowAction Action=DownloadExistingHardDeviceFile|Index=2"},
        {Form().Button_CompileAndDownload,
         "Gatecraft:FlowAction Action=CompileHardDeviceFileAndDownload|Index=2"},
        {Form().Button_ChooseAndDownload,
         "Gatecraft:DeviceAction Target=HardDevice|Action=ChooseAndDownload|Index=2"}};
    for (const auto& [button, sent] : buttons) {
        FClient->Sent.clear();
        // The LEDs are first brought to the unknown state, with Programmed off. The state then
        // changes without a refresh, so the LED can only be on afterwards if the click itself
        // asked the driver again.
        FDevice.Driver.State = eDeviceState_Unknown;
        Form().UpdateStatusLEDs();
        FDevice.Driver.State = eDeviceState_Programmed;
        EXPECT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(FClient->Sent, QStringList{QString::fromLatin1(sent)});
        EXPECT_TRUE(Form().CheckBox_LEDProgrammed->Checked()) << sent;
    }
    // A device the devices view does not list is named by its chain position + 1.
    FWorkbench->Ports.clear();
    // The form already exists when the ports are cleared, so this click also shows that the number
    // is looked up at each click and not kept: the same button sent 2 before and sends 3 now.
    FClient->Sent.clear();
    Form().Button_ResetHardDevice->click();
    EXPECT_EQ(FClient->Sent, QStringList{QStringLiteral(
                                 "Gatecraft:DeviceAction Target=HardDevice|Action=ResetDevice|Index=3")});
}

// The four reset and download buttons are off for a generic device, while the information button
// stays on and sends the JTAG ID mapping process.
TEST_F(HardDeviceViewerFixture, AGenericDeviceMapsItsJTagId) {
    FDevice.Name = QStringLiteral("genericdevice");
    // With position 0 the fallback number would be 1, so the 2 in the expected process must come
    // from the devices view's list.
    FDevice.Index = 0;
    for (TInstrumentButton* button : {Form().Button_ResetHardDevice, Form().Button_Download,
                                      Form().Button_CompileAndDownload, Form().Button_ChooseAndDownload})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(Form().Button_DeviceInformation->isEnabled());
    EXPECT_TRUE(Form().Button_ShowPinsState->isEnabled());
    // Taken after the form exists, so that queries made while building it do not count.
    const int asked = FDevice.Driver.Asked;
    Form().Button_DeviceInformation->click();
    EXPECT_EQ(FClient->Sent,
              QStringList{QStringLiteral(
                  "Gatecraft:DeviceAction Target=HardDevice|Action=ConfigureJTAGIdMapping|Index=2")});
    EXPECT_EQ(FDevice.Driver.Asked, asked) << "the LEDs are not refreshed after it";
}

TEST_F(HardDeviceViewerFixture, ProjectDetailsAndThePanel) {
    // An empty path and target stand for "no project"; the rack label and the pins panel each have
    // their own text for it.
    Form().SetProjectDetails(QString(), QString());
    EXPECT_EQ(Form().Label_Status->text(), QStringLiteral("No Compatible Project Configurations Found"));
    ASSERT_TRUE(Form().PinsPanel());
    EXPECT_EQ(Form().PinsPanel()->Band_Project->text(), QStringLiteral("No Project Assigned"));
    // The label shortens the path to its file name and adds the target, while the panel's model
    // must receive the full path.
    Form().SetProjectDetails(QStringLiteral("/p/fpga/fpga.PrjFpg"), QStringLiteral("Board1"));
    EXPECT_EQ(Form().Label_Status->text(), QStringLiteral("fpga.PrjFpg / Board1"));
    EXPECT_EQ(Form().PinsPanel()->Model().ProjectPath, QStringLiteral("/p/fpga/fpga.PrjFpg"));

    // Hiding the instrument hides the panel; showing it again does not bring the panel back.
    Form().show();
    Form().Button_ShowPinsState->click();
    EXPECT_TRUE(Form().PinsPanel()->isVisible());
    SaveScreenshot(Form(), QStringLiteral("hard-device-viewer-rack"));
    // The hook is called directly, as the rack would, before the widget itself is hidden below.
    Form().Hidden();
    EXPECT_FALSE(Form().PinsPanel()->isVisible());
    // Qt shows a child again with its parent unless the child was hidden explicitly, so this round
    // trip tells the two cases apart.
    Form().hide();
    Form().show();
    EXPECT_FALSE(Form().PinsPanel()->isVisible());
}
