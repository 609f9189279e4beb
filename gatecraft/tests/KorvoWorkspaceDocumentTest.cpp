// The devices-view document and its views: no file behind the document, view names, what a
// view tells of its window's ports and selection, the process "VisiblePorts" and saving a
// view configuration.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/model/LiveLock.h"
#include "gatecraft/tests/DeviceFakes.h"
#include "gatecraft/tests/PeripheryFakes.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace testing_support;
using gatecraft_testing::Link;
using gatecraft_testing::TFakePort;

namespace {

// A host without services: no timers, previews or preferences; broadcasts go nowhere. Set
// for the fixture's life, whatever client the executable installed.
class TQuietClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    void BroadcastNotification(const InterfacePtr<INotification>&) override {}
    void QuerySystemFont(TFontQueryMode, bool& AUse, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        AUse = false;
    }
    int32_t GetMainWindowHandle() override { return 0; }
};

class TClientScope {
public:
    TClientScope()
        : FPrevious(Client()) {
        SetClient(FClient.Get());
    }
    ~TClientScope() { SetClient(FPrevious.Get()); }

private:
    InterfacePtr<IClient> FClient{new TQuietClient};
    InterfacePtr<IClient> FPrevious;
};

class DevicesViewDocument : public ::testing::Test {
protected:
    DevicesViewDocument() { Workbench.Preferences = Preferences.Get(); }

    TKorvoWorkspaceDocument& Doc() {
        return *static_cast<TKorvoWorkspaceDocument*>(static_cast<IServerDocumentImpl*>(Document.Get()));
    }
    template <class T> InterfacePtr<T> View(int32_t AIndex = 0) {
        return QueryInterfacePtr<T>(Document->GetView(AIndex).Get());
    }
    TKorvoDevicesViewWindow& Window() {
        auto* view = static_cast<TKorvoWorkspaceDevicesView*>(View<IKorvoDevicesView_Internal>().Get());
        return *dynamic_cast<TKorvoDevicesViewWindow*>(view->Window());
    }
    QStringList TakeCalls() { return std::exchange(Workbench.Calls, {}); }

    TClientScope ClientScope;
    // Made before the document, so that its view becomes the commands' context.
    TInstalledWorkbenchCommands InstalledCommands;
    QString Path = TestSettingsRoot() + QStringLiteral("/Devices.Gatecraft");
    gatecraft_testing::TFakeWorkbench Workbench;
    InterfacePtr<TKorvoWorkspacePreferences> Preferences{new TKorvoWorkspacePreferences(
        &Workbench, std::make_unique<gatecraft_testing::TFakeJTag>(Workbench.Calls),
        std::make_unique<TLiveLock>(TestSettingsRoot() + QStringLiteral("/VARNOX_PORT_MUTEX")))};
    InterfacePtr<IServerDocument> Document = TServerDocument::Make<TKorvoWorkspaceDocument>(
        nullptr, Path, QStringLiteral("GATECRAFT"), &Workbench);
};

TEST_F(DevicesViewDocument, KeepsNothingInItsFile) {
    EXPECT_TRUE(Document->DoFileSave(QStringLiteral("GATECRAFT")));
    EXPECT_FALSE(QFile::exists(Path));
    EXPECT_TRUE(Document->DoFileLoad());
}

TEST_F(DevicesViewDocument, ViewsTakeTheFirstFreeNumber) {
    ASSERT_EQ(Document->GetCount(), 1);
    EXPECT_EQ(Document->GetView(0)->GetViewName(), QStringLiteral("DevicesView0"));
    EXPECT_EQ(Document->GetView(0)->GetViewState(),
              QStringLiteral("PortID=ALL|Description=All Connected Devices"));
    Doc().CreateView();
    EXPECT_EQ(Document->GetView(1)->GetViewName(), QStringLiteral("DevicesView1"));
    EXPECT_TRUE(View<IKorvoDevicesView>(1));
    EXPECT_TRUE(View<IKorvoWorkbenchContext>(1));
}

TEST_F(DevicesViewDocument, ContextCountsDevicesOverTheVisiblePorts) {
    InterfacePtr<TFakePort> a(new TFakePort(QStringLiteral("USB:1")));
    a->Board = {Link("BoardA")};
    a->Hard = {Link("HardA0"), Link("HardA1")};
    a->Soft = {Link("SoftA0")};
    InterfacePtr<TFakePort> b(new TFakePort(QStringLiteral("USB:2")));
    b->Board = {Link("BoardB")};
    b->Hard = {Link("HardB0")};
    Window().SetVisiblePorts({InterfacePtr<IKorvoPort>(a.Get()), InterfacePtr<IKorvoPort>(b.Get())});
    const InterfacePtr<IKorvoWorkbenchContext> context = View<IKorvoWorkbenchContext>();
    const auto name = [](const InterfacePtr<IDeviceLink>& L) {
        return L ? L->GetDeviceName() : QString("none");
    };

    EXPECT_EQ(context->GetVisiblePortCount(), 2);
    EXPECT_EQ(context->GetVisibleBoardDeviceCount(), 2);
    EXPECT_EQ(context->GetVisibleHardDeviceCount(), 3);
    EXPECT_EQ(context->GetVisibleSoftDeviceCount(), 1);
    EXPECT_EQ(name(context->GetVisibleHardDevice(2)), QStringLiteral("HardB0"));
    EXPECT_EQ(name(context->GetVisibleBoardDevice(1)), QStringLiteral("BoardB"));
    EXPECT_EQ(name(context->GetVisibleHardDevice(3)), QStringLiteral("none"));
    EXPECT_EQ(name(context->GetVisibleSoftDevice(-1)), QStringLiteral("none"));

    // The current port: by position when its id still matches, else by the remembered id.
    Window().SetCurrentPort(1, QStringLiteral("USB:2"));
    EXPECT_EQ(context->GetFocusedPort().Get(), static_cast<IKorvoPort*>(b.Get()));
    Window().SetCurrentPort(0, QStringLiteral("USB:2"));
    EXPECT_EQ(context->GetFocusedPort().Get(), static_cast<IKorvoPort*>(b.Get()));
    Window().SetCurrentPort(0, QStringLiteral("USB:9"));
    EXPECT_FALSE(context->GetFocusedPort());

    Window().SetCurrentPort(0, QStringLiteral("USB:1"));
    Window().SetCurrentDeviceIndexes(-1, 1, 0);
    EXPECT_EQ(name(context->GetFocusedBoardDevice()), QStringLiteral("none"));
    EXPECT_EQ(name(context->GetFocusedHardDevice()), QStringLiteral("HardA1"));
    EXPECT_EQ(name(context->GetFocusedSoftDevice()), QStringLiteral("SoftA0"));
    Window().SetCurrentDeviceIndexes(0, 2, 1);
    EXPECT_EQ(name(context->GetFocusedBoardDevice()), QStringLiteral("BoardA"));
    EXPECT_EQ(name(context->GetFocusedHardDevice()), QStringLiteral("none"));
    EXPECT_EQ(name(context->GetFocusedSoftDevice()), QStringLiteral("none"));

    EXPECT_FALSE(context->GetSelectedDevicePort());
    Window().SetSelectedDevicePort(InterfacePtr<IKorvoPort>(b.Get()));
    EXPECT_EQ(context->GetSelectedDevicePort().Get(), static_cast<IKorvoPort*>(b.Get()));
}

TEST_F(DevicesViewDocument, AContextWhoseWindowWentAnswersNothing) {
    Window().SetVisiblePorts({InterfacePtr<IKorvoPort>(new TFakePort(QStringLiteral("USB:1")))});
    const InterfacePtr<IKorvoWorkbenchContext> context = View<IKorvoWorkbenchContext>();
    delete &Window();
    EXPECT_EQ(context->GetVisiblePortCount(), 0);
    EXPECT_FALSE(context->GetFocusedPort());
    EXPECT_EQ(Document->GetView(0)->GetViewState(), QString());
}

TEST_F(DevicesViewDocument, VisiblePortsShowsAGroupAndSwitchesLive) {
    Window().AddPortGroup(
        {QStringLiteral("Virtual"), QStringLiteral("VIRTUALPORT"), QStringLiteral("Virtual Devices")});
    Window().AddPortGroup({QStringLiteral("Connected"), QString(), QStringLiteral("Whatever")});
    Window().AddPortGroup({QStringLiteral("USB 1"), QStringLiteral("USB:1"), QStringLiteral("USB port 1")});
    const InterfacePtr<IKorvoDevicesView_Internal> view = View<IKorvoDevicesView_Internal>();

    view->SelectVisiblePorts(QStringLiteral("_Value_=Nowhere"));
    EXPECT_FALSE(Preferences->GetLive());
    EXPECT_TRUE(Workbench.Calls.isEmpty());
    EXPECT_EQ(Document->GetView(0)->GetViewState(),
              QStringLiteral("PortID=ALL|Description=All Connected Devices"));

    view->SelectVisiblePorts(QStringLiteral("_Value_=USB 1"));
    EXPECT_TRUE(Preferences->GetLive());
    EXPECT_EQ(Document->GetView(0)->GetViewState(), QStringLiteral("PortID=USB:1|Description=USB port 1"));
    view->SelectVisiblePorts(QStringLiteral("_Value_=Virtual"));
    EXPECT_FALSE(Preferences->GetLive());
    view->SelectVisiblePorts(QStringLiteral("_Value_=Connected"));
    EXPECT_TRUE(Preferences->GetLive());
    EXPECT_EQ(Document->GetView(0)->GetViewState(),
              QStringLiteral("PortID=ALL|Description=All Connected Devices"));

    QString parameters;
    bool enabled = false, visible = false;
    view->GetVisiblePortsState(parameters, enabled, visible);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(visible);
    QString value;
    EXPECT_TRUE(GetState_ParameterFromString(parameters, QStringLiteral("_ListItems_"), value));
    EXPECT_EQ(value, QStringLiteral("Virtual,Connected,USB 1"));
    EXPECT_TRUE(GetState_ParameterFromString(parameters, QStringLiteral("_Value_"), value));
    EXPECT_EQ(value, QStringLiteral("Connected"));
    Workbench.FlowsRunning = true;
    view->GetVisiblePortsState(parameters, enabled, visible);
    EXPECT_FALSE(enabled);
}

TEST_F(DevicesViewDocument, TheProcessVisiblePortsActsOnTheDevicesViewThatLaunchedIt) {
    Window().AddPortGroup(
        {QStringLiteral("Virtual"), QStringLiteral("VIRTUALPORT"), QStringLiteral("Virtual Devices")});
    Window().AddPortGroup({QStringLiteral("USB 1"), QStringLiteral("USB:1"), QStringLiteral("USB port 1")});
    TCommandLauncher launcher;
    RegisterWorkbenchCommands(launcher, InstalledCommands);
    const InterfacePtr<IServerDocumentView> view = Document->GetView(0);
    QByteArray name("VisiblePorts");
    const auto launch = [&](const InterfacePtr<IServerDocumentView>& AContext) {
        QByteArray parameters("_Value_=USB 1");
        launcher.LaunchCommand(name.data(), parameters.data(), parameters.size() + 1, AContext);
    };
    launch(nullptr);
    EXPECT_FALSE(Preferences->GetLive()) << "no devices view, nothing to show";
    launch(view);
    EXPECT_TRUE(Preferences->GetLive());
    EXPECT_EQ(view->GetViewState(), QStringLiteral("PortID=USB:1|Description=USB port 1"));

    const auto enabled = [&] {
        QByteArray parameters;
        LongBool on = 0, checked = 0, visible = 0;
        launcher.GetCommandState(name.data(), parameters.data(), view, on, checked, visible, nullptr,
                                 nullptr);
        return on != 0 && visible != 0;
    };
    EXPECT_TRUE(enabled());
    Workbench.FlowsRunning = true;
    EXPECT_FALSE(enabled()) << "the ports stay while a flow runs";
}

// Answers the name prompt with a name, or cancels it.
class TNameAnswer {
public:
    TNameAnswer(const QString& AName, int32_t AResult) {
        FPrevious = SetModalFormHook([this, AName, AResult](TFormWithHelp& AForm) {
            auto* edit = AForm.findChild<QLineEdit*>(QStringLiteral("Edit_Name"));
            Caption = AForm.windowTitle();
            Proposed = edit ? edit->text() : QStringLiteral("no edit");
            if (edit) edit->setText(AName);
            return AResult;
        });
    }
    ~TNameAnswer() { SetModalFormHook(FPrevious); }
    QString Caption, Proposed;

private:
    TModalFormHook FPrevious;
};

TEST_F(DevicesViewDocument, SavingAViewConfigurationStoresItAndNamesTheDocument) {
    const InterfacePtr<IKorvoDevicesView_Internal> view = View<IKorvoDevicesView_Internal>();
    {
        TNameAnswer cancel(QStringLiteral("Ignored"), mrCancel);
        view->SaveViewConfiguration();
    }
    EXPECT_TRUE(Workbench.Calls.isEmpty());
    EXPECT_EQ(Document->GetFileName(), Path);

    TNameAnswer answer(QStringLiteral("Bench A"), mrOk);
    view->SaveViewConfiguration();
    EXPECT_EQ(answer.Caption, QStringLiteral("Save current Devices View Configuration"));
    EXPECT_EQ(answer.Proposed, QStringLiteral("All Connected Devices"));
    EXPECT_EQ(TakeCalls(),
              QStringList({"StoreConfiguration Bench A PortID=ALL|Description=All Connected Devices"}));
    EXPECT_EQ(Document->GetFileName(), QStringLiteral("Bench A.Gatecraft"));
}

TEST_F(DevicesViewDocument, AnEmptyConfigurationNameIsRefused) {
    QString error;
    const TDialogHook previous = SetDialogHook([&error](TDialogRequest& ARequest) {
        error = ARequest.Msg;
        return int32_t(mrOk);
    });
    TNameAnswer answer(QStringLiteral("  "), mrOk);
    View<IKorvoDevicesView_Internal>()->SaveViewConfiguration();
    SetDialogHook(previous);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Workbench.Calls.isEmpty());
    EXPECT_EQ(Document->GetFileName(), Path);
}

} // namespace
