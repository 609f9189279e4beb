// The devices-view window on simulated boards, driven by object name as a user would.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/forms/DevicePanels.h"
#include "gatecraft/forms/Form_InstrumentHolder.h"
#include "gatecraft/forms/Form_KorvoWorkbench.h"
#include "gatecraft/forms/Form_PhysicalDeviceHolder.h"
#include "gatecraft/forms/Form_TessaplexDeviceHolder.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"
#include "testing/Screenshot.h"

namespace gatecraft_testing {
namespace {

// Answers the message boxes of the driver module while AWork runs. The driver module has
// its own copy of the runtime, and with it its own dialog hook, which a test cannot reach:
// without this a driver's error box would wait for a user for ever. Answers with OK and
// returns the texts.
QStringList AnsweringDriverDialogs(const std::function<void()>& AWork) {
    // The list is declared before the timer, so the timer is destroyed first and its lambda cannot
    // run on a dead list.
    QStringList texts;
    QTimer watch;
    // A message box that blocks AWork runs an event loop of its own, and the timer ticks inside
    // that loop. When AWork opens no box the list comes back empty, which callers read as "the
    // driver had no complaint". A modal widget that is not a QMessageBox is left open.
    QObject::connect(&watch, &QTimer::timeout, [&texts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            // Accepting ends the box's modal loop and lets AWork go on, so the text is taken
            // before this.
            box->accept();
        }
    });
    // The timer has to run before AWork starts, because AWork does not return while a box is open.
    watch.start(10);
    AWork();
    return texts;
}

// An instrument inside the FPGA design whose driver shows it in a rack. The generic device
// claims a viewer too, but has none of its own.
bool IsInstrument(TDeviceLinkPanel* APanel) {
    // The generic device is ruled out by name, since asking it for "ShowViewer" would not tell it
    // from a real instrument.
    if (APanel->Link()->GetDeviceName() == "GenericDevice") return false;
    const InterfacePtr<IKorvoCore> core = APanel->Link()->GetKorvoCore();
    const InterfacePtr<IKorvoDevice> device = APanel->Link()->GetKorvoDevice();
    // A local array gives Supports a writable, zero-terminated buffer, which a string literal
    // would not.
    char showViewer[] = "ShowViewer";
    // Both pointers are tested before they are used: a link without a core or without a device
    // counts as no instrument rather than crashing the search.
    return core && core->GetCoreKind() == eKorvoCoreKind_Instrument && device && device->Supports(showViewer);
}

// Fixture for a window that stands alone, outside any document. Its commands are recorded as text
// instead of being carried out, so a test can compare exactly what a click sent. A test calls
// Start first, GoLive if it wants the boards, and then ShowForm.
class DevicesViewOnSimBoards : public KorvoWorkbenchOnSimBoards {
protected:
    void SetUp() override {
        // The handler belongs to the form class and not to one form, so it outlives a test unless
        // it is put back. The one found here is kept for TearDown.
        FPrevious = TKorvoWorkbenchForm::SetCommandHandler(
            [this](TKorvoWorkbenchForm::TCommand ACommand, const QString& AParameter) {
                // Each command becomes "number:parameter". A double-click on a soft device, for
                // example, is recorded as "0:Target=SoftDevice|Action=OnDblClick".
                Commands << QStringLiteral("%1:%2").arg(int(ACommand)).arg(AParameter);
            });
    }
    void TearDown() override {
        // The form goes first, while the recording handler is still in place and the base fixture
        // has not yet torn down the workbench that the form displays.
        Form.reset();
        TKorvoWorkbenchForm::SetCommandHandler(FPrevious);
        KorvoWorkbenchOnSimBoards::TearDown();
    }
    void ShowForm() {
        // The form reads the state of the workbench as it stands now. Tests that call GoLive
        // before this see the live columns without sending a notification.
        Form = std::make_unique<TKorvoWorkbenchForm>();
        Form->resize(1200, 820);
        Form->show();
        // Handles pending show and layout events, since the tests go on to read visibility and
        // widths, and isVisible() is true only when the parents are shown as well.
        QCoreApplication::processEvents();
    }
    // Hands a notification straight to the form, as nothing else passes one to a window without a
    // document. The form takes the general INotification interface, hence the Supports step.
    // ShowForm must have been called.
    void Notify(int32_t ACode) {
        const InterfacePtr<IKorvoNotification> notification(new TKorvoNotification(ACode));
        InterfacePtr<INotification> plain;
        ASSERT_TRUE(Supports(notification, plain));
        Form->ReceiveNotification(plain);
    }
    void Save(QWidget* AWidget, const QString& AName) { SaveScreenshot(*AWidget, AName); }
    // AIndex counts the visible columns only, from zero, so hidden panels in PortPanels() do not
    // shift the numbers. Past the last column the result is null, which is why tests assert
    // ShownPanelCount() before they use a panel.
    TKorvoPortPanel* Panel(int AIndex) {
        std::vector<TKorvoPortPanel*> shown;
        for (TKorvoPortPanel* panel : Form->PortPanels())
            if (panel->isVisible()) shown.push_back(panel);
        return AIndex < int(shown.size()) ? shown[size_t(AIndex)] : nullptr;
    }
    // Static and given its form, so that tests whose window belongs to a document can count
    // columns too; there the fixture's own Form is null.
    static int ShownPanelCountOf(TKorvoWorkbenchForm* AForm) {
        int n = 0;
        for (TKorvoPortPanel* panel : AForm->PortPanels())
            n += panel->isVisible() ? 1 : 0;
        return n;
    }
    int ShownPanelCount() { return ShownPanelCountOf(Form.get()); }
    QString PortIdOfView() {
        QString portId;
        GetState_ParameterFromString(Form->GetViewState(), QStringLiteral("PortID"), portId);
        return portId;
    }

    std::unique_ptr<TKorvoWorkbenchForm> Form;
    // Commands in the order they were sent, in the "number:parameter" form of SetUp's handler.
    QStringList Commands;

private:
    // The handler that was set before the test, restored by TearDown even if the test replaced the
    // recording one by nullptr.
    TKorvoWorkbenchForm::TCommandHandler FPrevious;
};

TEST(DevicePanelTexts, FirmwareVersionsStatesAndProjectCaptions) {
    struct VersionCase {
        uint32_t code;
        const char* text;
    };
    // The code holds one byte for each part: 0x00010203 gives 1, 2 and 3, and the last part is
    // padded to two digits, so "V1.2.03". The bytes are printed in decimal: 0x0A, 0x0B and 0x0C
    // become 10, 11 and 12. Zero and all ones both mean that there is no version to show.
    for (const VersionCase& c : {VersionCase{0x00010203u, "V1.2.03"}, VersionCase{0x000A0B0Cu, "V10.11.12"},
                                 VersionCase{0u, ""}, VersionCase{0xFFFFFFFFu, ""}})
        EXPECT_EQ(FirmwareVersionText(c.code), QString::fromLatin1(c.text)) << c.code;
    // A user code of all ones leaves the text to the state number. Any other code, as in the
    // 00ABCDEF case below, is shown itself, in eight hexadecimal digits.
    EXPECT_EQ(HardDeviceStateText(0xFFFFFFFFu, 2), "Programmed");
    EXPECT_EQ(HardDeviceStateText(0xFFFFFFFFu, 5), "R/W Protected");
    EXPECT_EQ(HardDeviceStateText(0xFFFFFFFFu, 99), "Unknown") << "an unknown state is never out of range";
    EXPECT_EQ(HardDeviceStateText(0x00ABCDEFu, 0), "User-Code:00ABCDEF");
    // The caption drops the folder and both file extensions.
    EXPECT_EQ(ProjectComboCaption(u"/p/Board/Demo.PrjFpg"_qs, u"Sim Config.Constraint"_qs),
              "Demo / Sim Config");
}

TEST_F(DevicesViewOnSimBoards, OffLineShowsTheVirtualDeviceList) {
    // GoLive is left out on purpose: this is the state of a workbench that has boards but is not
    // connected to them.
    Start(1);
    ShowForm();
    EXPECT_EQ(PortIdOfView(), "VIRTUALPORT") << "off line the view follows the virtual port";
    EXPECT_FALSE(Form->Check_GoLive->isChecked());
    EXPECT_EQ(Form->Label_Connected->text(), "Not Live");
    ASSERT_EQ(ShownPanelCount(), 1);
    EXPECT_TRUE(Panel(0)->Label_PortState->isVisible());
    EXPECT_EQ(Panel(0)->Label_PortState->text(), "Virtual Device List");
    EXPECT_TRUE(Panel(0)->Label_NoHardDevices->isVisible());
    EXPECT_GT(Panel(0)->width(), 0);
    Save(Form.get(), QStringLiteral("DevicesView_Offline"));
}

// Goes live through the check box itself, so the path from the click to the preferences is
// covered, where other tests take the GoLive shortcut.
TEST_F(DevicesViewOnSimBoards, GoingLiveFromTheBoxShowsTheBoardsChains) {
    Start(1);
    ShowForm();
    QTest::mouseClick(Form->findChild<QCheckBox*>(QStringLiteral("Check_GoLive")), Qt::LeftButton);
    // Checked before the notifications, so that a click that failed to reach the preferences is
    // reported here and not as a missing column later.
    ASSERT_TRUE(Workbench->Preferences()->GetLive());
    // The connection status comes before the ports, and the form needs both: the label and check
    // box are read after them, and so are the columns.
    Notify(cKorvoConnectionStatusChanged);
    Notify(cKorvoPortsChanged);
    EXPECT_TRUE(Form->Check_GoLive->isChecked());
    EXPECT_EQ(Form->findChild<QLabel*>(QStringLiteral("Label_Connected"))->text(), "Connected");
    EXPECT_EQ(PortIdOfView(), "ALL");
    // The parallel port and the USB cable both reach the board: two columns.
    ASSERT_EQ(ShownPanelCount(), 2);
    for (int p = 0; p < 2; ++p) {
        TKorvoPortPanel* panel = Panel(p);
        // Names the port in any failure inside the loop, as the same checks run for both columns.
        SCOPED_TRACE(panel->GetPort()->GetShortDescription().toStdString());
        EXPECT_EQ(panel->DevicePanelCount(ePanelRow_Board), 1);
        EXPECT_GE(panel->DevicePanelCount(ePanelRow_Hard), 1);
        EXPECT_GE(panel->DevicePanelCount(ePanelRow_Soft), 1);
        EXPECT_FALSE(panel->Label_PortState->isVisible());
        EXPECT_FALSE(panel->Label_NoHardDevices->isVisible());
        EXPECT_EQ(panel->Label_Description->text(), panel->GetPort()->GetShortDescription());
        // The cast is unchecked and relies on the rule that the row decides the panel's class:
        // ePanelRow_Hard holds TDeviceLinkPanel_Hard panels. The count check above makes index 0
        // valid.
        const auto* hard = static_cast<TDeviceLinkPanel_Hard*>(panel->DevicePanel(ePanelRow_Hard, 0));
        EXPECT_TRUE(hard->Label_State->isVisible());
        EXPECT_FALSE(hard->Label_State->text().isEmpty());
        EXPECT_FALSE(hard->Label_Caption->text().isEmpty());
        EXPECT_TRUE(hard->findChild<QWidget*>(QStringLiteral("Panel_FlowControls")));
        EXPECT_GT(hard->Combo_Project->count(), 0);
    }
    // Wider than the scroll box, the columns keep their widths and the workbench scrolls.
    EXPECT_EQ(Panel(1)->geometry().right() + 1, Form->Panel_Workbench->width());
    EXPECT_GT(Form->Panel_Workbench->width(), Form->ScrollBox_Workbench->viewport()->width());
    EXPECT_EQ(Panel(0)->width(), Panel(0)->GetPreferredWidth());
    // QRect::right() is x + width - 1, so adding 1 gives the real edge, and 4 is the gap between
    // columns. A first column at x 0 with a width of 300 has right() 299, and the second starts at
    // 304.
    EXPECT_EQ(Panel(1)->x(), Panel(0)->geometry().right() + 1 + 4);
    Save(Form.get(), QStringLiteral("DevicesView_OneBoard"));
    Save(Panel(0)->DevicePanel(ePanelRow_Board, 0), QStringLiteral("DevicePanel_Board"));
    Save(Panel(0)->DevicePanel(ePanelRow_Hard, 0), QStringLiteral("DevicePanel_Hard"));
    Save(Panel(0)->DevicePanel(ePanelRow_Soft, 0), QStringLiteral("DevicePanel_Soft"));
}

TEST_F(DevicesViewOnSimBoards, ClicksSelectDevicesAndSendCommands) {
    Start(1);
    GoLive();
    ShowForm();
    ASSERT_EQ(ShownPanelCount(), 2);
    // The second column is used because a selection that ignored the port would go unnoticed on
    // the first one.
    TKorvoPortPanel* second = Panel(1);
    auto* soft = static_cast<TDeviceLinkPanel_Soft*>(second->DevicePanel(ePanelRow_Soft, 0));
    ASSERT_TRUE(soft);
    QTest::mouseClick(soft->findChild<QPushButton*>(QStringLiteral("Button_Picture")), Qt::LeftButton);
    EXPECT_EQ(Form->GetFocusedPort(), second->GetPort());
    EXPECT_EQ(Form->CurrentSoftDeviceIndex(), soft->Link()->GetIndex());
    EXPECT_GE(Form->CurrentHardDeviceIndex(), 0) << "the soft device's host becomes the current hard device";
    EXPECT_EQ(Form->CurrentBoardDeviceIndex(), 0);
    EXPECT_FALSE(Form->SelectedDevicePort()) << "the port is only held while a command runs";
    EXPECT_TRUE(soft->Selected()) << "two soft devices are visible, so the current one is framed";
    // Soft devices are numbered through all visible columns: those of the first column come first,
    // then the index within the second. With one soft device in the first column, index 0 in the
    // second has number 1.
    EXPECT_EQ(Form->GetFocusedSoftDeviceNumber(),
              Panel(0)->GetPort()->GetSoftDeviceCount() + soft->Link()->GetIndex());

    // The single click above selected the device but sent no command, so the list checked below
    // starts with this double-click.
    QTest::mouseDClick(soft->Button_Picture, Qt::LeftButton);
    // The signal is emitted directly, which takes the same path as a right-click without depending
    // on how the platform delivers the event.
    emit soft->Button_Picture->customContextMenuRequested(QPoint(4, 4));
    auto* hard = static_cast<TDeviceLinkPanel_Hard*>(second->DevicePanel(ePanelRow_Hard, 0));
    QTest::mouseDClick(hard->Button_Picture, Qt::LeftButton);
    emit hard->Button_Picture->customContextMenuRequested(QPoint(4, 4));
    // The menu's name counts from one while the device number counts from zero, so device number 1
    // has the menu ending in "_2".
    const QString softMenu =
        QStringLiteral("MNGatecraft_Processor_%1").arg(Form->GetFocusedSoftDeviceNumber() + 1);
    // The whole list is compared, so an extra, missing or reordered command fails as well. Command
    // 0 carries a target and an action, command 1 the name of a menu.
    EXPECT_EQ(Commands,
              (QStringList{u"0:Target=SoftDevice|Action=OnDblClick"_qs, u"1:"_qs + softMenu,
                           u"0:Target=HardDevice|Action=OnDblClick"_qs, u"1:MNGatecraft_CurrentDevice"_qs}));
    EXPECT_EQ(Form->GetFocusedHardDevice().Get(), hard->Link().Get());
}

TEST_F(DevicesViewOnSimBoards, TwoBoardsAndTheVisiblePortChoice) {
    Start(2);
    GoLive();
    ShowForm();
    const int shown = ShownPanelCount();
    ASSERT_GE(shown, 2);
    // The boards are added up over the columns, since one port may carry several of them and the
    // number of columns alone does not prove that both are shown.
    int boards = 0;
    for (int p = 0; p < shown; ++p)
        boards += Panel(p)->DevicePanelCount(ePanelRow_Board);
    EXPECT_GE(boards, 2) << "each board's controller is shown";
    Save(Form.get(), QStringLiteral("DevicesView_TwoBoards"));

    // The choice lists all connected devices first, then one entry per port group.
    const QList<TKorvoPortGroup> groups = Form->PortGroups();
    // Three is the least that works here: the entry for all devices, one real port and the virtual
    // list. It also makes groups[1] below a real port.
    ASSERT_GE(groups.size(), 3);
    EXPECT_EQ(groups[0].Name, "All Connected Devices");
    EXPECT_EQ(groups.back().Name, "Virtual Device List");
    const TKorvoPortGroup parallel = groups[1];
    Form->ShowPortGroup(parallel);
    EXPECT_EQ(PortIdOfView(), parallel.PortId);
    EXPECT_EQ(ShownPanelCount(), 1);
    EXPECT_EQ(Panel(0)->GetPort()->GetUniqueId(), parallel.PortId);
    // The same id in other letters changes nothing; no "PortID" changes nothing.
    Form->SetViewState(QStringLiteral("PortID=") + parallel.PortId.toLower() +
                       QStringLiteral("|Description=x"));
    Form->SetViewState(QStringLiteral("Description=Other"));
    // The title is still the description of the chosen group, so neither "x" nor "Other" was taken
    // over.
    EXPECT_EQ(Form->windowTitle(), parallel.Description);
    Form->ShowPortGroup(groups[0]);
    EXPECT_EQ(PortIdOfView(), "ALL");
    EXPECT_EQ(ShownPanelCount(), shown);
}

TEST_F(DevicesViewOnSimBoards, AnEmptyJTagPortDisappearsAndNoPortLeavesThePlaceholder) {
    Start(1);
    GoLive();
    ShowForm();
    ASSERT_EQ(ShownPanelCount(), 2);
    // The parallel cable is unplugged: its port has no devices and takes no room.
    ASSERT_EQ(SetCableAttached(0, 0), 0);
    // The workbench has to look at its ports again before the form is told, or the form would lay
    // out its columns from the old chain.
    Poll();
    Notify(cKorvoPortsChanged);
    ASSERT_EQ(ShownPanelCount(), 1);
    // Port 0 is the virtual one and port 1 the parallel one, so the column that stays must belong
    // to port 2.
    EXPECT_EQ(Panel(0)->GetPort(), Workbench->GetKorvoPort(2));
    // A single column fills the scroll box, unlike two columns, which keep their preferred widths.
    EXPECT_EQ(Panel(0)->width(), Form->ScrollBox_Workbench->viewport()->width());

    // A view of a port that is not there says that nothing is connected rather than nothing.
    Form->SetViewState(QStringLiteral("PortID=NOSUCHPORT|Description=Gone"));
    ASSERT_EQ(ShownPanelCount(), 1);
    // The placeholder column still has a port behind it, though not the one that was asked for, so
    // code that reads GetPort() needs no null case here.
    EXPECT_FALSE(Panel(0)->GetPort()->GetUniqueId() == "NOSUCHPORT");
    EXPECT_TRUE(Panel(0)->Label_PortState->isVisible());
    EXPECT_EQ(Panel(0)->Label_PortState->text(), "Not Connected To Any Physical Devices");
    EXPECT_EQ(Form->PortGroups().back().Name, "Gone") << "the chosen group stays in the choice";
    Save(Form.get(), QStringLiteral("DevicesView_NotConnected"));
    EXPECT_EQ(SetCableAttached(0, 1), 0) << "the next test finds the cable plugged in";
}

TEST_F(DevicesViewOnSimBoards, TheDocumentsViewWrapsTheWindowAndItsVisiblePortChoice) {
    Start(1);
    GoLive();
    // The factory is global and is called while the document makes its view, so it is set just
    // before Make and put back right after it.
    const TDevicesViewWindowFactory previous = SetDevicesViewWindowFactory(
        [] { return static_cast<IKorvoDevicesViewWindow*>(new TKorvoWorkbenchForm); });
    InterfacePtr<IServerDocument> document = TServerDocument::Make<TKorvoWorkspaceDocument>(
        nullptr, QStringLiteral("Devices.Gatecraft"), QStringLiteral("GATECRAFT"),
        static_cast<IKorvoWorkbenchServices*>(Workbench));
    SetDevicesViewWindowFactory(previous);
    const auto view = QueryInterfacePtr<IKorvoDevicesView_Internal>(document->GetView(0).Get());
    const auto context = QueryInterfacePtr<IKorvoWorkbenchContext>(document->GetView(0).Get());
    ASSERT_TRUE(view && context);
    // Two unchecked casts lead from the view's interface to its class and from its window to the
    // form. They hold because the factory above makes a TKorvoWorkbenchForm.
    auto* form =
        static_cast<TKorvoWorkbenchForm*>(static_cast<TKorvoWorkspaceDevicesView*>(view.Get())->Window());
    form->resize(1200, 820);
    form->show();
    EXPECT_EQ(context->GetVisiblePortCount(), 2);
    EXPECT_EQ(context->GetVisibleBoardDeviceCount(), 2);

    QString state;
    bool enabled = false, visible = false;
    // The state is a parameter string: "_ListItems_" holds the entries separated by commas and
    // "_Value_" the current one.
    view->GetVisiblePortsState(state, enabled, visible);
    EXPECT_TRUE(enabled && visible);
    QString items, value;
    GetState_ParameterFromString(state, QStringLiteral("_ListItems_"), items);
    GetState_ParameterFromString(state, QStringLiteral("_Value_"), value);
    EXPECT_EQ(value, "All Connected Devices");
    // The comma belongs to the check: it shows that the first entry ends there and that others
    // follow.
    EXPECT_TRUE(items.startsWith(u"All Connected Devices,"_qs)) << items.toStdString();
    EXPECT_TRUE(items.endsWith(u"Virtual Device List"_qs)) << items.toStdString();

    // Choosing the virtual device list goes off line and shows the virtual port alone.
    view->SelectVisiblePorts(QStringLiteral("_Value_=Virtual Device List"));
    // The choice changes the preference itself and not just the view, so the whole workbench is
    // off line afterwards.
    EXPECT_FALSE(Workbench->Preferences()->GetLive());
    EXPECT_EQ(context->GetVisiblePortCount(), 1);
    EXPECT_EQ(context->GetVisiblePort(0)->GetUniqueId(), "VIRTUALPORT");
    document = nullptr;
}

// The whole road a user takes: the process opens the document, the host shows its view's
// window, and the window's own commands reach the workbench commands, which show the
// instrument in the rack of its kind.
TEST_F(DevicesViewOnSimBoards, TheProcessOpensTheWiredWindow) {
    Start(1);
    GoLive();
    TKorvoWorkbenchForm::SetCommandHandler(nullptr); // the window routes its commands itself
    const TDevicesViewWindowFactory previous = SetDevicesViewWindowFactory(
        [] { return static_cast<IKorvoDevicesViewWindow*>(new TKorvoWorkbenchForm); });
    // Declared before the document and so destroyed after it: the view can still reach its racks
    // while it goes.
    TDeviceHolderRacks racks;
    InterfacePtr<IServerDocument> document;
    TKorvoWorkbenchForm* form = nullptr;
    // Stands in for the host's document list. The first request makes the document, and later ones
    // get the same one back, so opening it twice does not give a second window.
    Client->OnOpenDocument = [&](const QString& AKind, const QString& AFileName) {
        if (!document)
            document = TServerDocument::Make<TKorvoWorkspaceDocument>(
                nullptr, AFileName, AKind, static_cast<IKorvoWorkbenchServices*>(Workbench));
        return document;
    };
    // Stands in for the host showing a document, and is the only place where form is set. The
    // assertion on form below therefore proves that the process got as far as showing it.
    Client->OnShowDocument = [&](const InterfacePtr<IServerDocument>& ADocument) {
        const auto view = QueryInterfacePtr<IKorvoDevicesView_Internal>(ADocument->GetView(0).Get());
        form =
            static_cast<TKorvoWorkbenchForm*>(static_cast<TKorvoWorkspaceDevicesView*>(view.Get())->Window());
        form->resize(1400, 820);
        form->show();
    };
    // Undoes the global changes on each way out, including a failed ASSERT, which returns from the
    // test early. It is declared after document and form, so the client's hooks, which refer to
    // both, are gone before those variables are.
    struct TRestore {
        TRecordingClient* Client;
        TDevicesViewWindowFactory Factory;
        ~TRestore() {
            Client->OnOpenDocument = nullptr;
            Client->OnShowDocument = nullptr;
            SetDevicesViewWindowFactory(Factory);
        }
    } restore{Client.Get(), previous};

    TCommandLauncher launcher;
    RegisterWorkbenchCommands(launcher, *WorkbenchCommands());
    QByteArray name("ShowDevicesView");
    // The launcher takes a writable buffer and its size; the zero bytes stand for a command
    // without parameters.
    QByteArray parameters(64, '\0');
    launcher.LaunchCommand(name.data(), parameters.data(), int32_t(parameters.size()), nullptr);
    ASSERT_TRUE(document && form) << "the process opens the devices document and the host shows it";
    EXPECT_EQ(document->GetKind(), "GATECRAFT");
    auto context = QueryInterfacePtr<IKorvoWorkbenchContext>(document->GetView(0).Get());
    EXPECT_EQ(WorkbenchCommands()->Shared.GetContext(), context.Get()) << "the commands act on the view";
    // Given up at once, because a held interface would keep the view alive and the last check of
    // this test expects it to go with the document.
    context = nullptr;
    // The cast picks the base that the commands hold, so that the same part of the object is
    // compared.
    EXPECT_EQ(WorkbenchCommands()->Shared.GetCommandsTarget(),
              static_cast<IDevicesViewCommandsTarget*>(&racks))
        << "instruments show in the racks";
    QCoreApplication::processEvents();
    ASSERT_GE(ShownPanelCountOf(form), 1);

    // An instrument of the design: its double-click shows it in the soft devices' rack.
    TDeviceLinkPanel_Soft* withViewer = nullptr;
    TDeviceLinkPanel_Soft* generic = nullptr;
    // One pass finds the first panel of each sort. Testing isVisible() in the loop condition skips
    // all devices of a hidden column.
    for (TKorvoPortPanel* panel : form->PortPanels())
        for (int i = 0; panel->isVisible() && i < panel->DevicePanelCount(ePanelRow_Soft); ++i) {
            auto* soft = static_cast<TDeviceLinkPanel_Soft*>(panel->DevicePanel(ePanelRow_Soft, i));
            if (!withViewer && IsInstrument(soft)) withViewer = soft;
            if (!generic && soft->Link()->GetDeviceName() == "GenericDevice") generic = soft;
        }
    ASSERT_TRUE(withViewer) << "the simulated board has an instrument in its design";
    // Holds the link itself, so the rack can be asked about the device without going through its
    // panel again.
    const InterfacePtr<IDeviceLink> softLink(withViewer->Link());
    TInstrumentHolderForm* rack = racks.SoftDevices();
    rack->resize(724, 400);
    rack->show();
    // The starting point: without it, a rack that already held the instrument would make the
    // double-click look successful.
    EXPECT_FALSE(rack->IsShown(softLink));
    // A failing driver would open a modal box inside the double-click and stall the test.
    // Answering it turns the failure into a text that the next check prints.
    QStringList errors =
        AnsweringDriverDialogs([&] { QTest::mouseDClick(withViewer->Button_Picture, Qt::LeftButton); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    ASSERT_TRUE(rack->IsShown(softLink)) << "double-click shows the instrument in the rack";
    ASSERT_EQ(rack->Panels.size(), 1u);
    QTest::mouseDClick(withViewer->Button_Picture, Qt::LeftButton);
    EXPECT_EQ(rack->Panels.size(), 1u) << "a second double-click shows the same panel";

    // The generic soft device has no instrument of its own: its driver says why, and the
    // rack gains no empty panel.
    ASSERT_TRUE(generic) << "the simulated design has a core of no known kind";
    errors = AnsweringDriverDialogs([&] { QTest::mouseDClick(generic->Button_Picture, Qt::LeftButton); });
    // Exactly one box: more would mean that the same failure is reported twice. It also makes
    // errors[0] below valid.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"Failed To find Boundary Scan data for Device"_qs))
        << errors[0].toStdString();
    EXPECT_FALSE(rack->IsShown(generic->Link()));
    // Still the one panel of the first instrument: the failed attempt neither added one nor pushed
    // that one out.
    EXPECT_EQ(rack->Panels.size(), 1u);
    QCoreApplication::processEvents();
    Save(form, QStringLiteral("DevicesView_Wired"));
    Save(rack, QStringLiteral("DevicesView_WiredRack"));

    // Every hard panel carries its flow strip where Panel_FlowControls sits.
    for (TKorvoPortPanel* panel : form->PortPanels())
        for (int i = 0; panel->isVisible() && i < panel->DevicePanelCount(ePanelRow_Hard); ++i) {
            auto* hard = static_cast<TDeviceLinkPanel_Hard*>(panel->DevicePanel(ePanelRow_Hard, i));
            ASSERT_TRUE(hard->FlowControls());
            // The strip and its panel must agree on each other and on the device, or the strip's
            // buttons would work on another device than the one shown above them.
            EXPECT_EQ(hard->FlowControls()->HardPanel(), hard);
            EXPECT_EQ(hard->FlowControls()->GetDeviceLink().Get(), hard->Link().Get());
            // Without a project the strip says so, or names the vendor tools its device's
            // build needs and lacks; with one it shows its categories.
            const auto* noFlow = hard->findChild<QLabel*>(QStringLiteral("Label_NoProcessFlow"));
            const auto* tools = hard->findChild<QLabel*>(QStringLiteral("Label_Tools"));
            ASSERT_TRUE(noFlow && tools);
            // One of the three has to hold, whichever project the simulated device finds, so the
            // check does not depend on the vendor tools of the machine that runs it.
            EXPECT_TRUE(noFlow->isVisible() || tools->isVisible() ||
                        !hard->FlowControls()->Categories().empty());
        }

    // "HideViewer" through the commands takes the panel out of the rack.
    WorkbenchCommands()->DeviceActions.SoftDeviceAction(softLink, eKorvoAction_HideViewer, QString());
    EXPECT_FALSE(rack->IsShown(softLink));
    // Drops the last reference this test holds, so the view goes now and the next check can see it
    // clear the shared context.
    document = nullptr;
    EXPECT_FALSE(WorkbenchCommands()->Shared.GetContext()) << "the view clears itself as it goes";
}

// The window inside its document, so that the commands act on its selection, with the
// racks as the commands' target and the window sending its own commands.
class DevicesViewWithRacks : public DevicesViewOnSimBoards {
protected:
    // Start, and GoLive where wanted, must come first. The null handler replaces the recording one
    // of SetUp, so Commands stays empty here and the clicks really act. The racks are made before
    // the document, so the window finds them in place.
    void OpenView() {
        TKorvoWorkbenchForm::SetCommandHandler(nullptr);
        Racks = std::make_unique<TDeviceHolderRacks>();
        const TDevicesViewWindowFactory previous = SetDevicesViewWindowFactory(
            [] { return static_cast<IKorvoDevicesViewWindow*>(new TKorvoWorkbenchForm); });
        Document = TServerDocument::Make<TKorvoWorkspaceDocument>(
            nullptr, QStringLiteral("Devices.Gatecraft"), QStringLiteral("GATECRAFT"),
            static_cast<IKorvoWorkbenchServices*>(Workbench));
        SetDevicesViewWindowFactory(previous);
        const auto view = QueryInterfacePtr<IKorvoDevicesView_Internal>(Document->GetView(0).Get());
        View =
            static_cast<TKorvoWorkbenchForm*>(static_cast<TKorvoWorkspaceDevicesView*>(view.Get())->Window());
        View->resize(1400, 820);
        View->show();
        QCoreApplication::processEvents();
    }
    // The document goes before the racks, so the view is gone before the target of its commands.
    // The base then puts back the command handler; its own Form was not used.
    void TearDown() override {
        Document = nullptr;
        Racks.reset();
        DevicesViewOnSimBoards::TearDown();
    }
    // The menu a picture's right-click pops up.
    QPointer<QMenu> RightClick(TDeviceLinkPanel* APanel, const QString& AMenuName) {
        // The slot runs within the emit, so the menu can be looked up on the next line. The result
        // is null if no menu of that name was made.
        emit APanel->Button_Picture->customContextMenuRequested(QPoint(4, 4));
        return View->findChild<QMenu*>(AMenuName);
    }
    // The menu may have gone already: choosing an entry closes it.
    static void Close(const QPointer<QMenu>& AMenu) {
        if (AMenu) AMenu->close();
        // Carries out the pending deletions at once. Otherwise a closed menu would remain a child
        // of the view, and the next search for the same name could find the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Matches the whole parameter string, and searches submenus too, since findChildren goes down
    // the tree. Null means that there is no such entry, which some tests expect.
    static QAction* Entry(QMenu* AMenu, const QString& AParameters) {
        for (QAction* action : AMenu->findChildren<QAction*>())
            if (action->property("Parameters").toString() == AParameters) return action;
        return nullptr;
    }
    std::vector<TKorvoPortPanel*> Shown() const {
        std::vector<TKorvoPortPanel*> shown;
        for (TKorvoPortPanel* panel : View->PortPanels())
            if (panel->isVisible()) shown.push_back(panel);
        return shown;
    }
    // The first visible soft device that has a real instrument, or null if the design has none, so
    // callers assert it before use.
    TDeviceLinkPanel_Soft* SoftWithViewer() {
        for (TKorvoPortPanel* panel : View->PortPanels())
            for (int i = 0; panel->isVisible() && i < panel->DevicePanelCount(ePanelRow_Soft); ++i) {
                auto* soft = static_cast<TDeviceLinkPanel_Soft*>(panel->DevicePanel(ePanelRow_Soft, i));
                if (IsInstrument(soft)) return soft;
            }
        return nullptr;
    }

    std::unique_ptr<TDeviceHolderRacks> Racks;
    InterfacePtr<IServerDocument> Document;
    // Set by OpenView and null until then. The window comes from the document's view, so it is not
    // for the test to delete.
    TKorvoWorkbenchForm* View = nullptr;
};

TEST_F(DevicesViewWithRacks, TheSoftDevicesMenuFollowsTheStatesAndShowsTheInstrumentInItsRack) {
    Start(1);
    GoLive();
    OpenView();
    TDeviceLinkPanel_Soft* soft = SoftWithViewer();
    ASSERT_TRUE(soft);
    const InterfacePtr<IDeviceLink> link(soft->Link());
    emit soft->Button_Picture->customContextMenuRequested(QPoint(4, 4));
    // The name is worked out after the right-click, as it is the right-click that makes this
    // device the focused one.
    const QPointer<QMenu> menu = View->findChild<QMenu*>(
        QStringLiteral("MNGatecraft_Processor_%1").arg(View->GetFocusedSoftDeviceNumber() + 1));
    ASSERT_TRUE(menu) << "the soft device's menu is named after its number among the visible soft devices";
    EXPECT_EQ(View->GetFocusedSoftDevice().Get(), link.Get()) << "the right-click selects the device";
    EXPECT_FALSE(View->SelectedDevicePort()) << "the port is only held while the menu is built";

    QAction* show = Entry(menu, QStringLiteral("Target=SoftDevice|Action=ShowViewer"));
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->isEnabled()) << "a live device with a viewer";
    EXPECT_EQ(show->property("Command").toString(), "Gatecraft:DeviceAction");
    // Without an embedded project there is nothing to compile, download or debug.
    for (const char* action : {"StartDebug", "EndDebug", "DownloadProgram"}) {
        QAction* entry = Entry(menu, QStringLiteral("Target=SoftDevice|Action=") + QLatin1String(action));
        // Either way is accepted: the entry may be left out of the menu or be shown disabled.
        EXPECT_TRUE(!entry || !entry->isEnabled()) << action;
    }
    // Separators only between groups.
    const QList<QAction*> actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_FALSE(actions.front()->isSeparator());
    EXPECT_FALSE(actions.back()->isSeparator());
    // Starts at 1 because each entry is compared with the one before it. Together with the checks
    // on both ends, this rules out a separator that has no group on one side.
    for (qsizetype i = 1; i < actions.size(); ++i)
        EXPECT_FALSE(actions[i]->isSeparator() && actions[i - 1]->isSeparator());
    SaveScreenshot(*menu, u"DevicesView_SoftMenu"_qs);

    TInstrumentHolderForm* rack = Racks->SoftDevices();
    rack->resize(724, 400);
    rack->show();
    // Triggering runs the action as a click would, but the menu may stay open, hence the Close
    // further down.
    show->trigger();
    ASSERT_TRUE(rack->IsShown(link)) << "the menu's ShowViewer reaches the soft devices' rack";
    EXPECT_EQ(rack->windowTitle(), "Instrument Rack - Soft Devices");
    // The other two racks stay empty, which shows that the device was sent to the rack of its kind
    // and not to all of them.
    EXPECT_TRUE(Racks->HardDevices()->Panels.empty() && Racks->BoardDevices()->Panels.empty());
    QCoreApplication::processEvents();
    Save(rack, QStringLiteral("DevicesView_SoftRack"));
    Close(menu);
    // Before the soft devices release their resources their instruments leave the rack.
    Racks->HideSoftDevicePanels();
    EXPECT_FALSE(rack->IsShown(link));
    EXPECT_TRUE(rack->Panels.empty());
}

TEST_F(DevicesViewWithRacks, BoardAndHardDeviceMenusOnTwoBoards) {
    Start(2);
    GoLive();
    OpenView();
    const std::vector<TKorvoPortPanel*> shown = Shown();
    ASSERT_GE(shown.size(), 2u);
    // The first visible column. The two assertions after it make index 0 valid in both rows.
    TKorvoPortPanel* jtag = shown.front();
    ASSERT_GE(jtag->DevicePanelCount(ePanelRow_Board), 1);
    ASSERT_GE(jtag->DevicePanelCount(ePanelRow_Hard), 1);

    const QPointer<QMenu> board =
        RightClick(jtag->DevicePanel(ePanelRow_Board, 0), QStringLiteral("MNGatecraft_CurrentBoard"));
    ASSERT_TRUE(board);
    QAction* boardViewer = Entry(board, QStringLiteral("Target=BoardDevice|Action=ShowViewer"));
    ASSERT_TRUE(boardViewer);
    EXPECT_TRUE(boardViewer->isEnabled()) << "a connected board on a cable port";
    ASSERT_TRUE(Entry(board, QStringLiteral("Target=BoardDevice|Action=ShowAboutDialog")));
    EXPECT_TRUE(board->findChild<QMenu*>(QStringLiteral("Configure FPGA Project")));
    Close(board);

    auto* hardPanel = jtag->DevicePanel(ePanelRow_Hard, 0);
    const QPointer<QMenu> hard = RightClick(hardPanel, QStringLiteral("MNGatecraft_CurrentDevice"));
    ASSERT_TRUE(hard);
    EXPECT_EQ(View->GetFocusedHardDevice().Get(), hardPanel->Link().Get());
    QAction* about = Entry(hard, QStringLiteral("Target=HardDevice|Action=ShowAboutDialog"));
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isEnabled());
    EXPECT_FALSE(Entry(hard, QStringLiteral("Action=RemoveCurrentHardDevice")))
        << "only devices of the virtual port can be removed";
    EXPECT_FALSE(Entry(hard, QStringLiteral("Action=EditCurrentHardDevice")));
    Close(hard);

    // Two boards: the current hard device is highlighted on its own panel only.
    const TKorvoPortPanel::THighlight highlight = jtag->SelectionHighlight();
    // The highlight is measured in the port panel's coordinates while the button's position is
    // relative to its device panel, so it is mapped first. A button at (10, 20) in a panel at (0,
    // 100) lies at (10, 120).
    const QRect picture(hardPanel->mapTo(jtag, hardPanel->Button_Picture->pos()),
                        hardPanel->Button_Picture->size());
    EXPECT_TRUE(highlight.Hard.contains(picture));
    EXPECT_TRUE(shown.back()->SelectionHighlight().Hard.isEmpty());
    // Whether the selected device hosts a soft device depends on the design loaded, so the test
    // works it out from the links and then demands the matching shape of highlight.
    bool hostsSoft = false;
    for (int i = 0; i < jtag->DevicePanelCount(ePanelRow_Soft); ++i) {
        InterfacePtr<IDeviceLink_Soft> soft;
        // Supports fills soft before the right-hand side uses it, and once a hosted device is
        // found the rest of the row is not asked.
        hostsSoft = hostsSoft || (Supports(jtag->DevicePanel(ePanelRow_Soft, i)->Link(), soft) &&
                                  soft->GetHostDevice().Get() == hardPanel->Link().Get());
    }
    EXPECT_EQ(highlight.Rounded, hostsSoft);
    EXPECT_EQ(!highlight.Soft.isEmpty(), hostsSoft) << "the hosted soft devices share the highlight";
    if (hostsSoft) {
        // The soft part lies below the hard one but may overlap it by less than 40 pixels: with a
        // hard bottom of 200, a soft top of 161 passes and 160 does not.
        EXPECT_GT(highlight.Soft.top(), highlight.Hard.bottom() - 40);
    }
    // Paints at once instead of at the next pass of the event loop, so the drawing of the
    // highlight runs within this test.
    jtag->repaint();
    Save(View, QStringLiteral("DevicesView_TwoBoardsHighlight"));

    // ShowViewer of the board through the menu reaches the controllers' rack.
    TDeviceHolderForm* boardRack = Racks->RackFor(jtag->DevicePanel(ePanelRow_Board, 0)->Link());
    ASSERT_EQ(boardRack, static_cast<TDeviceHolderForm*>(Racks->BoardDevices()));
    boardRack->show();
    // This menu has the same name as the first one, which is why that one had to be closed and
    // deleted before.
    const QPointer<QMenu> again =
        RightClick(jtag->DevicePanel(ePanelRow_Board, 0), QStringLiteral("MNGatecraft_CurrentBoard"));
    ASSERT_TRUE(again);
    const QStringList errors = AnsweringDriverDialogs(
        [&] { Entry(again, QStringLiteral("Target=BoardDevice|Action=ShowViewer"))->trigger(); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    const InterfacePtr<IKorvoDevice> controller =
        jtag->DevicePanel(ePanelRow_Board, 0)->Link()->GetKorvoDevice();
    char showViewer[] = "ShowViewer";
    // The rack must show the board exactly when its driver supports a viewer. A driver without one
    // has to leave the rack as it was.
    EXPECT_EQ(boardRack->IsShown(jtag->DevicePanel(ePanelRow_Board, 0)->Link()),
              controller && controller->Supports(showViewer));
    Close(again);
}

TEST_F(DevicesViewWithRacks, TheVirtualPortsMenuOffersToAddDevices) {
    Start(1);
    OpenView(); // off line: the virtual device list
    ASSERT_EQ(Shown().size(), 1u);
    TKorvoPortPanel* port = Shown().front();
    ASSERT_EQ(PortKindOf(port->GetPort()), eKorvoPortKind_Virtual);
    // The event goes to the port panel itself and not to a device's picture, because this menu is
    // the one for a click beside the devices. It carries the position both in the panel and on the
    // screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), port->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(port, &event);
    const QPointer<QMenu> menu = View->findChild<QMenu*>(QStringLiteral("MNGatecraft_NoDevice"));
    ASSERT_TRUE(menu);
    for (const char* parameters :
         {"Action=AddHardDevice", "Action=AddHardDeviceSearch", "Action=EditDeviceList"}) {
        QAction* entry = Entry(menu, QLatin1String(parameters));
        ASSERT_TRUE(entry) << parameters;
        EXPECT_TRUE(entry->isEnabled()) << parameters;
        EXPECT_EQ(entry->property("Command").toString(), "Gatecraft:Configure");
    }
    QMenu* add = menu->findChild<QMenu*>(QStringLiteral("Add Device"));
    ASSERT_TRUE(add);
    // Enabled exactly when there is something to add, so the check holds whatever devices the
    // machine knows.
    EXPECT_EQ(add->isEmpty(), !add->menuAction()->isEnabled()) << "an empty list is shown disabled";
    EXPECT_FALSE(View->SelectedDevicePort());
    Close(menu);
}

TEST_F(DevicesViewOnSimBoards, AHardDeviceOfAJTagPortDropsOnTheVirtualPortAfterAsking) {
    Start(1);
    GoLive();
    ShowForm();
    const InterfacePtr<IKorvoPort> jtagPort = Workbench->GetKorvoPort(1);
    ASSERT_EQ(jtagPort->GetUniqueId(), "378");
    // These two panels are made by hand, as the form does not show the virtual port beside live
    // ones. They are locals with a parent in the form, so they are destroyed at the end of the
    // test, before TearDown deletes the form.
    TKorvoPortPanel virtualPanel(Form.get(), Form->Panel_Workbench, Workbench->GetKorvoPort(0));
    TKorvoPortPanel jtagPanel(Form.get(), Form->Panel_Workbench, jtagPort);
    const InterfacePtr<IDeviceLink> hard = jtagPort->GetHardDevice(0);
    EXPECT_TRUE(virtualPanel.AcceptsDrop(hard));
    EXPECT_TRUE(virtualPanel.acceptDrops());
    EXPECT_FALSE(jtagPanel.AcceptsDrop(hard)) << "only the virtual port takes devices";
    EXPECT_FALSE(virtualPanel.AcceptsDrop(jtagPort->GetBoardDevice(0))) << "only hard devices";
    // A drag may carry something that is not a device link at all; null must be refused without
    // being used.
    EXPECT_FALSE(virtualPanel.AcceptsDrop(nullptr));

    QStringList asked;
    int32_t answer = mrNo;
    // Answers the questions asked by this module's own runtime, in place of a visible box. The
    // answer is captured by reference, so changing the variable between the two drops changes the
    // reply.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& ARequest) {
        asked << ARequest.Msg;
        return answer;
    });
    // The first drop is refused and the second confirmed, with all else equal, so the single
    // command checked below can only come from the second.
    virtualPanel.DropDevice(hard);
    answer = mrYes;
    virtualPanel.DropDevice(hard);
    // Put back before the list and the answer go out of scope, because the hook refers to both.
    SetDialogHook(previous);
    const QString question = u"Do you wish to add '"_qs + hard->GetDeviceName() + u"' to virtual port?"_qs;
    EXPECT_EQ(asked, (QStringList{question, question}));
    // Built from the enum's value in the same form the recording handler uses, so the test does
    // not depend on the number behind the name.
    EXPECT_EQ(Commands,
              QStringList{QStringLiteral("%1:%2")
                              .arg(int(TKorvoWorkbenchForm::eCommand_AddHardDeviceCopyToVirtualPort))
                              .arg(hard->GetDeviceName())})
        << "only the confirmed drop adds the device";
}

} // namespace
} // namespace gatecraft_testing
