// Panels of drivers: the rack viewer's life, the instrument view's operations, the rack
// form's guarded register access and the register display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "platform/Messages.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "testing/TestSupport.h"

using namespace benchware;
using namespace framework_test;

namespace {

class TRegister : public TNonRefCountedObject<IProcessorRegisterStub> {
public:
    uint32_t Value = 0;
    int32_t Width = 8;
    int Imports = 0;
    std::function<void()> DuringAccess;
    void Import_FromCore() override { ++Imports; }
    uint32_t GetValue() override {
        if (DuringAccess) DuringAccess();
        return Value;
    }
    int32_t GetWidth() override { return Width; }
    void SetValue(uint32_t NewValue) override {
        if (DuringAccess) DuringAccess();
        Value = NewValue;
    }
    QString GetWideValue() override { return QStringLiteral("1010"); }
};

class TRegisterDevice : public TRecordingDevice {
public:
    TRegister Register;
    InterfacePtr<IProcessorRegister> GetProcessorRegister(int32_t Index) override {
        return Index == 0 ? &Register : nullptr;
    }
};

class TDocument : public TNonRefCountedObject<IServerDocumentStub> {
public:
    QString FileName;
    QString GetFileName() override { return FileName; }
};

// Receives the messages the rack form sends its host window.
class THostWindow : public QWidget {
public:
    QStringList Messages;

protected:
    bool event(QEvent* AEvent) override {
        if (AEvent->type() == TMessageEvent::EventType()) {
            auto* message = static_cast<TMessageEvent*>(AEvent);
            Messages << QStringLiteral("%1 %2 %3")
                            .arg(message->Msg, 0, 16)
                            .arg(message->WParam)
                            .arg(message->LParam);
            return true;
        }
        return QWidget::event(AEvent);
    }
};

class THolder : public TInterfacedObject<IExternalFormHolderStub> {
public:
    explicit THolder(QWidget* Window)
        : FWindow(Window) {}
    uint32_t GetParentWindow() override { return uint32_t(FWindow->winId()); }

private:
    QWidget* FWindow;
};

} // namespace

TEST(RackViewer, MadeOnceAndReleasedWithTheDevice) {
    TPanelInstrument driver;
    TRecordingDevice device;
    device.Index = 3;
    driver.SetKorvoDevice(&device);
    driver.CreateRackViewer();
    driver.CreateRackViewer();
    EXPECT_EQ(driver.FormsMade, 1);
    const InterfacePtr<IInstrumentView> view = driver.GetRackViewer();
    ASSERT_TRUE(view);
    ASSERT_TRUE(driver.RackForm());
    EXPECT_EQ(driver.RackForm()->windowTitle(), "  JTAG Index: 3");
    EXPECT_EQ(driver.RackForm()->GetKorvoDevice().Get(), &device);

    driver.SetKorvoDevice(nullptr);
    EXPECT_FALSE(driver.GetRackViewer());
    driver.CreateRackViewer();
    EXPECT_EQ(driver.FormsMade, 2);
    EXPECT_TRUE(driver.GetRackViewer());
    EXPECT_NE(driver.GetRackViewer().Get(), view.Get());
}

TEST(RackViewer, NoPanelLeavesNoViewAndTriesAgain) {
    TPanelInstrument driver;
    driver.NoPanel = true;
    driver.CreateRackViewer();
    driver.CreateRackViewer();
    EXPECT_EQ(driver.FormsMade, 2);
    EXPECT_FALSE(driver.GetRackViewer());
}

TEST(InstrumentView, OperationsReachTheForm) {
    TTestClient client;
    TClientScope scope(&client);
    auto* form = new TTestRackForm(nullptr);
    form->move(30, 40);
    InterfacePtr<IInstrumentView> view(new TRackInstrumentView(form));
    EXPECT_EQ(client.Log, QStringList{"register"});

    QString path = "x", target = "y";
    view->GetProjectDetails(path, target);
    EXPECT_EQ(path, "");
    EXPECT_EQ(target, "");
    view->SetProjectDetails("/p/Board.PrjFpg", "Tgt");
    view->GetProjectDetails(path, target);
    EXPECT_EQ(path + target, "/p/Board.PrjFpgTgt");
    EXPECT_EQ(form->ProjectDetails, "/p/Board.PrjFpg|Tgt");

    int32_t left = -1, top = -1, width = -1, height = -1;
    view->GetInstrumentBounds(left, top, width, height);
    EXPECT_EQ(std::vector<int32_t>({left, top, width, height}), std::vector<int32_t>({0, 0, 724, 90}));
    EXPECT_FALSE(view->LiveUpdateNet(nullptr, true));

    // A broadcast reaches the form once; a notification given to the view directly too.
    client.BroadcastNotification(InterfacePtr<INotification>(
        static_cast<IKorvoNotification*>(new TKorvoNotification(cKorvoPortsChanged))));
    view->ReceiveNotification(InterfacePtr<INotification>(
        static_cast<IKorvoNotification*>(new TKorvoNotification(cKorvoPortsChanged))));
    EXPECT_EQ(form->Notifications, 2);

    view = nullptr;
    EXPECT_EQ(client.Log, QStringList({"register", "broadcast", "unregister"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(InstrumentView, DynamicViewResizesForItsOwnProjectOnly) {
    TTestClient client;
    TClientScope scope(&client);
    auto* form = new TTestRackForm(nullptr);
    InterfacePtr<IInstrumentView> view(new TDynamicallyUpdatedRackInstrumentView(form));
    view->SetProjectDetails("/fpga/Board.PrjFpg", "");
    form->resize(10, 10);
    TDocument other, own;
    other.FileName = "/fpga/Other.PrjFpg";
    own.FileName = "/FPGA/board.prjfpg";
    const auto notify = [&](int32_t Code, TDocument& Document) {
        view->ReceiveNotification(InterfacePtr<INotification>(
            static_cast<IDocumentNotification*>(new TDocumentNotification(Code, &Document))));
    };
    notify(cDocumentCompiled, other);
    notify(cDocumentCompiling, own);
    EXPECT_EQ(form->size(), QSize(10, 10));
    EXPECT_EQ(client.Log.count("broadcast"), 0);
    notify(cDocumentCompiled, own);
    EXPECT_EQ(form->size(), QSize(724, 90));
    EXPECT_EQ(client.Log.count("broadcast"), 1);
    view = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RackInstrumentForm, RegisterAccessIsGuardedAgainstReentry) {
    TRegisterDevice device;
    device.Register.Value = 0x77;
    TTestRackForm form(&device);
    std::vector<uint32_t> nested;
    device.Register.DuringAccess = [&] {
        nested.push_back(form.GetProcessorRegisterValue(0));
        EXPECT_EQ(form.GetProcessorRegisterWideValue(0), "0");
        EXPECT_TRUE(form.RegisterAccessBusy());
    };
    form.SetProcessorRegisterValue(0, 0x12);
    EXPECT_EQ(device.Register.Value, 0x12u);
    EXPECT_EQ(form.GetProcessorRegisterValue(0), 0x12u);
    EXPECT_EQ(nested, std::vector<uint32_t>({0, 0})); // the write's and the read's nested reads
    EXPECT_FALSE(form.RegisterAccessBusy());

    // A failing access clears the flag and reaches the caller.
    device.Register.DuringAccess = [] { throw Exception("cable lost"); };
    EXPECT_THROW(form.GetProcessorRegisterValue(0), Exception);
    EXPECT_FALSE(form.RegisterAccessBusy());
    device.Register.DuringAccess = nullptr;
    EXPECT_EQ(form.GetProcessorRegisterWideValue(0), "1010");
    EXPECT_EQ(form.GetProcessorRegisterValue(1), 0u); // no such register

    TTestRackForm without(nullptr);
    EXPECT_EQ(without.GetProcessorRegisterValue(0), 0u);
    EXPECT_EQ(without.GetProcessorRegisterWideValue(0), "0");
}

TEST(RackInstrumentForm, BackgroundPanelShowsDeviceWithoutCore) {
    TRecordingDevice device;
    device.Index = 4;
    TTestRackForm form(&device);
    auto* panel = new TInstrumentBackgroundPanel(&form);
    panel->setGeometry(0, 0, cRackInstrumentWidth, 90);
    form.UpdateBackgroundPanel();
    EXPECT_EQ(form.GetBackgroundPanel(), panel);
    EXPECT_EQ(panel->JtagID(), 4);
    EXPECT_EQ(panel->PortID(), -1);
    EXPECT_EQ(panel->CoreName(), "(TEST_DEVICE )");
    QDir().mkpath(testing_support::ScreenshotsDir());
    form.grab().save(testing_support::ScreenshotsDir() + QStringLiteral("/TRackInstrumentForm.png"));
}

TEST(RackInstrumentForm, MouseButtonsReachTheHostWindow) {
    THostWindow host;
    TTestRackForm form(nullptr);
    form.FormMouseDown(Qt::LeftButton, 5, 6); // no holder yet: nothing
    form.SetExternalFormHolder(InterfacePtr<IExternalFormHolder>(new THolder(&host)));
    form.FormMouseDown(Qt::LeftButton, 12, 34);
    form.FormMouseDown(Qt::MiddleButton, 1, 1);
    form.FormMouseDown(Qt::RightButton, 7, 8);
    EXPECT_EQ(host.Messages, QStringList({"201 12 34", "204 7 8"}));
}

TEST(ShowRegisterValue, DigitsJoinsAndClearing) {
    struct TCase {
        bool Hex, Decimal, Binary;
        uint32_t Value;
        int32_t Width;
        const char* Expected;
    };
    const TCase cases[] = {
        {true, true, false, 255, 8, "0xFF - 255"},
        {true, false, false, 255, 12, "0x0FF"},
        {true, false, false, 1, 16, "0x0001"},
        {true, false, false, 1, 20, "0x00001"},
        {true, false, false, 1, 24, "0x000001"},
        {true, false, false, 1, 28, "0x0000001"},
        {true, false, false, 1, 29, "0x00000001"},
        {true, false, false, 0xDEADBEEF, 32, "0xDEADBEEF"},
        {false, true, true, 10, 6, "10 - 00-1010"},
        {true, false, true, 5, 4, "0x05 - 0101"},
        {false, false, false, 5, 4, ""},
    };
    TRegister reg;
    QLabel label;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        ShowRegisterValue(&reg, &label, c.Hex, c.Decimal, c.Binary, c.Value, c.Width);
        EXPECT_EQ(label.text(), c.Expected);
    }
    EXPECT_EQ(reg.Imports, 0);
    // Width 0: the register is read from its core first.
    reg.Value = 0x1234;
    reg.Width = 16;
    ShowRegisterValue(&reg, &label, true, true, false, 0, 0);
    EXPECT_EQ(label.text(), "0x1234 - 4660");
    EXPECT_EQ(reg.Imports, 1);
    ShowRegisterValue(nullptr, &label, true, true, true, 1, 8);
    EXPECT_EQ(label.text(), "");
}

TEST(RackViewer, DeviceWithoutBoundaryScanDataGetsAnErrorBoxAndNoPanel) {
    class TJTagDevice : public TNonRefCountedObject<IJTagDeviceStub> {
    public:
        InterfacePtr<IBSDLEntity> GetBSDL() override { return nullptr; }
    };
    class TChannel : public TRecordingChannel {
    public:
        TJTagDevice Device;
        InterfacePtr<IJTagDevice> GetDevice(int32_t) override { return &Device; }
    };
    TChannel channel;
    TRecordingDevice device;
    device.Channel = &channel;
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Caption + u':' + Request.Msg;
        return int32_t(mrOk);
    });
    TKorvoDriver driver;
    driver.SetKorvoDevice(&device);
    driver.CreateRackViewer();
    SetDialogHook(previous);
    EXPECT_FALSE(driver.GetRackViewer());
    EXPECT_EQ(shown,
              QStringList{"Error:Failed To find Boundary Scan data for Device\r\rDevice:  TEST_DEVICE"});
}
