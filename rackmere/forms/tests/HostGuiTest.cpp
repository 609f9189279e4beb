// The host's forms driven through their object names: the tray menu and its rack
// instruments, the rack's layout, order and countdown, the floating windows and their
// bounds, the preferences dialog and the about window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/Messages.h"
#include "platform/Registry.h"
#include "rackmere/client/RT_Hooks.h"
#include "rackmere/forms/Form_About.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/StartUpShadow.h"
#include "rackmere/forms/tests/HostGuiFakes.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/forms/WindowProgress.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace rackmere;
using namespace gui_fakes;

namespace {

// Closed to the tray, or to the taskbar where the desktop has no tray.
bool PutAway(TMainForm& AForm) {
    // Which test applies is read from the form itself: with a CoolTrayIcon the window must be
    // hidden, and without one it must be minimized. An iconified window still counts as visible to
    // Qt, so isVisible alone could not tell the second case.
    return AForm.CoolTrayIcon ? !AForm.isVisible() : AForm.isMinimized();
}

// Members are built in the order they are declared and destroyed in reverse, so the private
// configuration folder is in force before the workbench and the form exist and stays until both
// are gone. A case adds its devices to Workbench before it makes the form, because showing the
// form opens their instruments.
class HostGui : public ::testing::Test {
protected:
    // The form goes first, while Workbench still stands. Objects that left through deleteLater are
    // then destroyed at once: no event loop runs between cases, and Qt keeps such deletions queued
    // until one does or until they are sent explicitly, as here.
    void TearDown() override {
        Form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The form is stored in the fixture before it is shown, so Rack() works as soon as this
    // returns. Devices added to Workbench after this call miss the opening that happens during
    // show().
    TMainForm& ShownForm() {
        Form = std::make_unique<TMainForm>();
        Form->show();
        return *Form;
    }
    // Goes through Form without a check, so a case must have made its form before it calls this.
    TInstrumentHolderForm& Rack() { return *Form->Manager->Rack(); }

    TConfigHomeScope ConfigHome;
    TWorkbenchScope Workbench;
    std::unique_ptr<TMainForm> Form;
};

} // namespace

TEST_F(HostGui, MainFormIsDesignedAndItsMenuWaitsForTheFirstShow) {
    // Made without ShownForm(), because the first half of this case looks at the state between
    // construction and the first show().
    Form = std::make_unique<TMainForm>();
    EXPECT_EQ(Form->windowTitle(), u"Rackmere Instrument Rack"_qs);
    EXPECT_EQ(Form->size(), QSize(791, 342));
    auto* popup = Form->findChild<QMenu*>(u"PopupMenu"_qs);
    ASSERT_TRUE(popup);
    EXPECT_EQ(MenuTexts(popup),
              Joined(QStringList{u"-"_qs, u"&Open"_qs, u"Home"_qs, u"&Devices..."_qs, u"-"_qs,
                                 u"O&ptions..."_qs, u"-"_qs, u"&About..."_qs, u"E&xit"_qs}));
    EXPECT_EQ(popup->defaultAction(), Form->MenuItemOpen);
    for (QAction* action : popup->actions())
        EXPECT_EQ(action->property("Tag").toInt(), -1);
    // The popup handler returns false to refuse the menu. The same call returns true at the end of
    // this case, once show() has cleared MenuSuppressed.
    EXPECT_FALSE(Form->PopupMenuPopup()) << "no menu before the window was first shown";
    EXPECT_EQ(Form->findChild<QTimer*>(u"TimerLive"_qs)->interval(), 300);
    EXPECT_TRUE(Form->TimerLive->isActive());
    Form->show();
    EXPECT_FALSE(Form->MenuSuppressed);
    EXPECT_TRUE(Form->PopupMenuPopup());
}

// Seven devices go in and three come out, in ascending index: 1, 3 and 5. The caption is port,
// slash, JTAG index, then the instrument's name, so COUNTER at index 3 reads "1/3: COUNTER
// instrument".
TEST_F(HostGui, TrayMenuListsTheRackInstrumentsInTheDevicesOrder) {
    Workbench->Add(Desc("DIGITAL_IO", 1));
    TDeviceDesc excluded = Desc("MB", 2);
    excluded.Family = u"MicroBlaze"_qs;
    Workbench->Add(excluded);
    Workbench->Add(Desc("COUNTER", 3));
    TDeviceDesc wrongCode = Desc("ODD", 4);
    wrongCode.DriverIdCode = 0x0100001; // bit 28 not set: not this chain's device
    Workbench->Add(wrongCode);
    TDeviceDesc generic = Desc("GenericDevice", 5);
    Workbench->Add(generic);
    Workbench->Add(Desc("HARD", 0), true);
    TDeviceDesc neither = Desc("PLAIN", 6);
    // The device names neither ShowViewer nor CustomAction, the two abilities that the other cases
    // use to open an instrument, so it gets no entry.
    neither.Supports = u"FPGA"_qs;
    Workbench->Add(neither);

    TMainForm& form = ShownForm();
    ASSERT_TRUE(form.PopupMenuPopup());
    EXPECT_EQ(MenuTexts(form.PopupMenu),
              Joined(QStringList{u"Live"_qs, u"-"_qs, u"1/1: DIGITAL_IO instrument"_qs,
                                 u"1/3: COUNTER instrument"_qs, u"1/5: GenericDevice instrument"_qs, u"-"_qs,
                                 u"&Open"_qs, u"Home"_qs, u"&Devices..."_qs, u"-"_qs, u"O&ptions..."_qs,
                                 u"-"_qs, u"&About..."_qs, u"E&xit"_qs}));
    EXPECT_TRUE(MenuItem(form.PopupMenu, u"Live"_qs)->isChecked());
    EXPECT_FALSE(MenuItem(form.PopupMenu, u"1/5: GenericDevice instrument"_qs)->isEnabled())
        << "a GenericDevice is listed but disabled";
    EXPECT_TRUE(MenuItem(form.PopupMenu, u"1/3: COUNTER instrument"_qs)->isEnabled());
    // Rebuilt each time: the entries do not pile up.
    ASSERT_TRUE(form.PopupMenuPopup());
    // Hidden entries may stay in the menu's action list, so the visible ones are counted. The 14
    // are Live, a separator, three instruments, a separator, Open, Home, Devices, a separator,
    // Options, a separator, About and Exit.
    const QList<QAction*> actions = form.PopupMenu->actions();
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); }), 14);
}

TEST_F(HostGui, TrayMenuWhileNotLiveOffersOnlyTheLiveSwitch) {
    Workbench->Add(Desc("COUNTER", 1));
    Workbench->Prefs->Live = false;
    TMainForm& form = ShownForm();
    ASSERT_TRUE(form.PopupMenuPopup());
    // The first 27 characters are compared, which is exactly "Live|-|<No Devices Found>|-": 4 for
    // Live, 18 for the placeholder, 2 separators and 3 bars. The COUNTER in the workbench must not
    // show up, because the view is not live.
    EXPECT_EQ(MenuTexts(form.PopupMenu).substr(0, 27),
              Joined(QStringList{u"Live"_qs, u"-"_qs, u"<No Devices Found>"_qs, u"-"_qs}));
    EXPECT_FALSE(MenuItem(form.PopupMenu, u"Live"_qs)->isChecked());

    // Going live fails while another process holds the ports: a warning, and still off.
    Workbench->Prefs->LiveBlocked = true;
    QStringList asked;
    // The hook answers in place of a message box, which would otherwise wait for a user. It
    // records caption and text, so the check below proves both the wording and that exactly one
    // message came.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& r) {
        asked << r.Caption + u": "_qs + r.Msg;
        return int32_t(mrOk);
    });
    MenuItem(form.PopupMenu, u"Live"_qs)->trigger();
    SetDialogHook(previous);
    EXPECT_EQ(asked, QStringList{u"Warning: Unable to go live. Another instance is running"_qs});
    Workbench->Prefs->LiveBlocked = false;
    // The menu is built afresh, so the Live action is looked up again afterwards; a pointer kept
    // from the earlier menu might no longer be the entry in use.
    ASSERT_TRUE(form.PopupMenuPopup());
    MenuItem(form.PopupMenu, u"Live"_qs)->trigger();
    EXPECT_TRUE(Workbench->Prefs->Live);
}

TEST_F(HostGui, ABankRunsItsCustomActionOnlyWhenItCanElseItsViewerGoesInTheRack) {
    TDeviceDesc ready = Desc("DIGITAL_IO", 1);
    ready.Supports = u"ShowViewer,CustomAction"_qs;
    Workbench->Add(ready);
    // Same abilities as the first device, but its custom action reports that it is not ready. The
    // pair shows the choice: the first runs its action once and gets no tile, while the second is
    // never asked to run and lands in the rack.
    TDeviceDesc inNameOnly = Desc("MEMORY_INSTRUMENT", 2);
    inNameOnly.Supports = ready.Supports;
    inNameOnly.CustomActionReady = false;
    Workbench->Add(inNameOnly);
    ShownForm();
    EXPECT_EQ(Workbench->Devices[0]->CustomActionCalls, 1);
    EXPECT_EQ(Workbench->Devices[1]->CustomActionCalls, 0);
    ASSERT_EQ(Rack().Tiles.size(), 1u) << "the action that cannot run leaves the bank to its viewer";
    EXPECT_TRUE(Rack().IsInRack(Workbench->Ports[1]->Soft[1]));
}

TEST_F(HostGui, TrayEntriesOpenAndCloseInstrumentsInTheRack) {
    Workbench->Add(Desc("COUNTER", 1, 120));
    Workbench->Add(Desc("LOGIC", 3, 80));
    TDeviceDesc autoOff = Desc("LATER", 4);
    // This device could open through its custom action, but AutoShow is off. It must therefore add
    // neither a tile nor an action call when the window is shown, which leaves two tiles from
    // three devices.
    autoOff.CustomId = 9;
    autoOff.AutoShow = false;
    autoOff.Supports = u"CustomAction"_qs;
    Workbench->Add(autoOff);
    TMainForm& form = ShownForm();
    // Showing the window announced the ports: the two rack instruments opened themselves.
    ASSERT_EQ(Rack().Tiles.size(), 2u);
    EXPECT_EQ(Workbench->Devices[2]->CustomActionCalls, 0)
        << "AutoShow off keeps the custom instrument closed";
    ASSERT_TRUE(form.PopupMenuPopup());
    // The entry's check mark mirrors whether the instrument is open, and triggering it toggles
    // that: checked and two tiles here, then one tile and a single hidden call on the view, then
    // unchecked, then two tiles again.
    QAction* counter = MenuItem(form.PopupMenu, u"1/1: COUNTER instrument"_qs);
    ASSERT_TRUE(counter && counter->isChecked());
    counter->trigger();
    ASSERT_EQ(Rack().Tiles.size(), 1u);
    EXPECT_EQ(Workbench->Devices[0]->FView->HiddenCalls, 1);
    ASSERT_TRUE(form.PopupMenuPopup());
    // Looked up again because PopupMenuPopup rebuilt the instrument entries; the pointer from the
    // first popup must not be reused.
    counter = MenuItem(form.PopupMenu, u"1/1: COUNTER instrument"_qs);
    EXPECT_FALSE(counter->isChecked());
    counter->trigger();
    EXPECT_EQ(Rack().Tiles.size(), 2u);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(HostGui, RackLaysTilesOutInOrderAndSizesTheMainWindow) {
    const TTrayScope tray(true); // the rack's menu holds only its own commands
    Workbench->Add(Desc("COUNTER", 1, 120));
    Workbench->Add(Desc("LOGIC", 3, 80));
    ShownForm();
    TInstrumentHolderForm& rack = Rack();
    ASSERT_EQ(rack.Tiles.size(), 2u);
    EXPECT_EQ(rack.Tiles[0]->View().Get(), Workbench->Devices[0]->GetViewer().Get());
    // A tile is its view's height plus a 2 pixel strip on top. The first starts at -2, so its
    // strip falls outside the rack. The next starts at -2 + 122 = 120 and is 80 + 2 = 82 high, so
    // it ends at 202, which is both the ContentHeight and the height the main window takes.
    EXPECT_EQ(rack.Tiles[0]->geometry(), QRect(0, -2, 724, 122));
    EXPECT_EQ(rack.Tiles[1]->geometry(), QRect(0, 120, 724, 82));
    EXPECT_EQ(rack.Tiles[1]->Holder->geometry(), QRect(0, 2, 724, 80));
    // The view's bounds are relative to its holder, not to the rack, so they start at 0, 0 even
    // for the second tile.
    EXPECT_EQ(Workbench->Devices[1]->FView->LastBounds, QRect(0, 0, 724, 80));
    EXPECT_EQ(rack.ContentHeight, 202);
    EXPECT_EQ(Form->size(), QSize(724, 202));
    EXPECT_EQ(rack.geometry(), Form->rect());
    EXPECT_FALSE(rack.Label_NoDevicesVisible->isVisible());
    SaveShot(Form.get(), u"MainForm_RackWithTwoInstruments"_qs);

    // A drag of 10 pixels or more onto the other tile moves it there.
    const QPoint first = rack.Tiles[0]->mapToGlobal(QPoint(50, 50));
    // Both points are taken in screen coordinates before anything moves. In the rack they lie at y
    // 48 and y 160, so the drag covers 112 pixels, well over the 10 it needs.
    const QPoint second = rack.Tiles[1]->mapToGlobal(QPoint(50, 40));
    TInstrumentPanel* dragged = rack.Tiles[0];
    rack.BeginTileDrag(dragged, first);
    rack.TrackTileDrag(second);
    rack.EndTileDrag(false);
    ASSERT_EQ(rack.Tiles[1], dragged);
    EXPECT_EQ(rack.Tiles[0]->y(), -2);
    // Released over itself, or cancelled with Escape: no change.
    rack.BeginTileDrag(dragged, second);
    // After the swap the dragged tile covers y 80 to 202 in the rack. The old point at 160 and
    // this one at 172 are both inside it, so the 12 pixels do start a drag, but the tile under the
    // pointer is the dragged one.
    rack.TrackTileDrag(second + QPoint(0, 12));
    rack.EndTileDrag(false);
    EXPECT_EQ(rack.Tiles[1], dragged);
    // This point lies in the upper tile, so the drag would change the order if it were dropped.
    // The true passed to EndTileDrag cancels it, and that alone keeps the tiles where they are.
    const QPoint top = rack.Tiles[0]->mapToGlobal(QPoint(50, 20));
    rack.BeginTileDrag(dragged, rack.Tiles[1]->mapToGlobal(QPoint(50, 40)));
    rack.TrackTileDrag(top);
    rack.EndTileDrag(true);
    EXPECT_EQ(rack.Tiles[1], dragged);

    // The pop-up menu: its commands and the show/hide entries of the rack instruments.
    std::unique_ptr<QMenu> menu(rack.BuildPopupMenu());
    // BuildPopupMenu hands the menu over to its caller, hence the unique_ptr.
    EXPECT_EQ(MenuTexts(menu.get()),
              Joined(QStringList{u"Order By JTAG ID"_qs, u"Resize Window To Fit"_qs, u"-"_qs,
                                 u"Show/Hide Instruments..."_qs, u"-"_qs, u"&Devices..."_qs}));
    auto* sub = menu->findChild<QMenu*>(u"ShowHideInstruments"_qs);
    ASSERT_TRUE(sub);
    // The submenu follows the order of the devices, not that of the tiles: after the drag LOGIC is
    // the upper tile, yet COUNTER is still listed first. Entry 1 is therefore LOGIC, and
    // triggering it closes that tile.
    EXPECT_EQ(MenuTexts(sub),
              Joined(QStringList{u"1/1: COUNTER instrument"_qs, u"1/3: LOGIC instrument"_qs}));
    sub->actions()[1]->trigger();
    EXPECT_EQ(rack.Tiles.size(), 1u);
}

TEST_F(HostGui, OrderByJtagIdSortsByPortThenIndex) {
    ShownForm();
    TInstrumentHolderForm& rack = Rack();
    // Pairs of port and JTAG index, deliberately out of order. The port decides first, so {0, 5}
    // comes before {1, 1} although its index is higher. The index settles equal ports, and the -1
    // pair goes to the front.
    const int keys[][2] = {{1, 3}, {0, 5}, {1, 1}, {-1, -1}};
    std::vector<InterfacePtr<TInstrumentView>> views;
    for (const auto& key : keys) {
        views.emplace_back(new TInstrumentView(u"V"_qs, 724, 70));
        // The tiles are put into the rack by hand, without devices behind them, so that the sort
        // keys can be set freely. The views vector holds a reference to each view for the length
        // of the case.
        auto* tile = new TInstrumentPanel(&rack, InterfacePtr<IInstrumentView>(views.back().Get()));
        tile->PortSortKey = key[0];
        tile->JtagSortKey = key[1];
        rack.Tiles.push_back(tile);
    }
    rack.OrderByJTAGID();
    std::vector<std::pair<int, int>> order;
    for (TInstrumentPanel* tile : rack.Tiles)
        order.emplace_back(tile->PortSortKey, tile->JtagSortKey);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{-1, -1}, {0, 5}, {1, 1}, {1, 3}}));
}

TEST_F(HostGui, EmptyRackCountsDownOnceAndPutsTheWindowAwayToTheTray) {
    // The scope must open before the form is made, because a form looks for its tray when it is
    // created.
    const TTrayScope tray(true);
    TMainForm& form = ShownForm();
    TInstrumentHolderForm& rack = Rack();
    EXPECT_FALSE(rack.CloseEmptyTimer->isActive()) << "not while the window is being shown";
    // The form's first layout happens while it is being shown and starts nothing. This
    // notification is a refresh after that point, and it is what sets the countdown going.
    form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
    EXPECT_TRUE(rack.CloseEmptyTimer->isActive());
    EXPECT_EQ(rack.CloseEmptyTimer->interval(), 1000);
    const QString first = u"No devices visible.\r\nThis window will close in "_qs;
    EXPECT_EQ(rack.Label_NoDevicesVisible->text(), first + u"5 seconds..."_qs);
    SaveShot(&form, u"MainForm_EmptyRackCountdown"_qs);
    const char* const after[] = {"4 seconds...", "3 seconds...", "2 seconds...", "1 second..."};
    for (const char* text : after) {
        // The timer's handler is called directly, so the case does not wait for real seconds. Four
        // calls take the text from 5 down to "1 second", with the singular, and the fifth, after
        // the loop, puts the window away.
        rack.CloseEmptyTimerTimer();
        EXPECT_EQ(rack.Label_NoDevicesVisible->text(), first + QString::fromLatin1(text));
        EXPECT_TRUE(form.isVisible());
    }
    rack.CloseEmptyTimerTimer();
    EXPECT_TRUE(PutAway(form)) << "to the tray";
    EXPECT_FALSE(rack.CloseEmptyTimer->isActive());
    EXPECT_EQ(rack.CountDown, 0);
    // Refreshes while it is away leave it there.
    form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
    // Runs whatever the refresh posted for later, so that a delayed show of the window would be
    // caught by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(PutAway(form)) << "a refresh does not bring the window back";
    form.ActionOpenExecute();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
    // Once the user has reopened the window, another layout of the still empty rack must not start
    // a second countdown. The label drops its second sentence as well.
    rack.LayoutInstruments();
    EXPECT_EQ(rack.Label_NoDevicesVisible->text(), u"No devices visible."_qs);
    EXPECT_FALSE(rack.CloseEmptyTimer->isActive());
}

// Without a tray nothing would bring an iconified window back on a desktop without a
// taskbar: the empty rack says so and stays, and so does the window of its last hidden tile.
TEST_F(HostGui, WithoutATrayAnEmptyRackStaysShown) {
    const TTrayScope tray(false);
    TMainForm& form = ShownForm();
    TInstrumentHolderForm& rack = Rack();
    form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rack.CloseEmptyTimer->isActive()) << "no countdown";
    EXPECT_EQ(rack.Label_NoDevicesVisible->text(), u"No devices visible."_qs);
    // Even a tick that arrives with no countdown running must leave the window alone, so the
    // handler is called here although the timer is not active.
    rack.CloseEmptyTimerTimer();
    form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(HostGui, AnEmptyRackFillsItsWindowAfterResizeToFit) {
    TMainForm& form = ShownForm();
    TInstrumentHolderForm& rack = Rack();
    // The rack has no content height to fit here, so the height set now must survive the command.
    // The label is then expected around y 150, half of 300, with 2 pixels of tolerance for
    // rounding.
    form.resize(724, 300);
    std::unique_ptr<QMenu> menu(rack.BuildPopupMenu());
    MenuItem(menu.get(), u"Resize Window To Fit"_qs)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(724, 300)) << "an empty rack keeps the window's height";
    EXPECT_EQ(rack.geometry(), form.rect()) << "and fills it";
    const QRect label = rack.Label_NoDevicesVisible->geometry();
    EXPECT_TRUE(rack.rect().contains(label)) << "the label is whole";
    EXPECT_NEAR(label.center().y(), rack.height() / 2, 2);
    SaveShot(&form, u"MainForm_EmptyRackAfterResizeToFit"_qs);
}

TEST_F(HostGui, EmptyMenusAreDisabledAndSayWhy) {
    const TTrayScope tray(true);
    TMainForm& form = ShownForm();
    // The tray menu without instruments: why there are none.
    const struct {
        bool Loaded, Live, Connected;
        const char* Reason;
    } table[] = {
        {false, true, true, "The devices view is not loaded."},
        {true, false, true, "Go live to see the instruments of the connected boards"},
        {true, true, false, "No board is connected"},
        {true, true, true, "The connected boards have no rack instruments"},
    };
    for (const auto& row : table) {
        Workbench->Prefs->Live = row.Live;
        Workbench->Connected = row.Connected;
        // For a row whose view is not loaded, the source is swapped for one that returns null, and
        // previous keeps the real one for the restore after the popup. In the other rows previous
        // is an empty placeholder that is not used.
        const TWorkbenchSource previous =
            row.Loaded ? TWorkbenchSource()
                       : SetKorvoWorkbenchSource([] { return InterfacePtr<IKorvoWorkbench>(); });
        ASSERT_TRUE(form.PopupMenuPopup());
        if (!row.Loaded) SetKorvoWorkbenchSource(previous);
        QAction* none = MenuItem(form.PopupMenu, u"<No Devices Found>"_qs);
        ASSERT_TRUE(none) << row.Reason;
        EXPECT_FALSE(none->isEnabled()) << row.Reason;
        EXPECT_EQ(none->toolTip(), QString::fromLatin1(row.Reason));
    }
    // The rack's submenu of instruments, with none to list.
    std::unique_ptr<QMenu> menu(Rack().BuildPopupMenu());
    // The loop ended on the row with everything on, so the submenu has the same reason as that
    // row: the boards are live and connected but offer no instruments.
    QAction* showHide = MenuItem(menu.get(), u"Show/Hide Instruments..."_qs);
    ASSERT_TRUE(showHide);
    EXPECT_FALSE(showHide->isEnabled());
    EXPECT_EQ(showHide->toolTip(), u"The connected boards have no rack instruments"_qs);
    // A QMenu does not show the tool tips of its actions unless this is switched on, and without
    // it the reason would be set but never seen.
    EXPECT_TRUE(menu->toolTipsVisible());
}

TEST_F(HostGui, WithoutTheDevicesViewLiveAndGoLiveSayWhy) {
    // Without a tray the rack's own menu also carries Live, which is how this case reaches it;
    // with a tray that entry is missing from the rack's menu.
    const TTrayScope tray(false);
    TMainForm& form = ShownForm();
    // Swapped after the form is up, so the form starts normally and loses the devices view
    // afterwards.
    const TWorkbenchSource previous = SetKorvoWorkbenchSource([] { return InterfacePtr<IKorvoWorkbench>(); });
    // Live from the rack's menu: a message, not silence.
    QStringList asked;
    const TDialogHook previousHook = SetDialogHook([&](TDialogRequest& r) {
        asked << r.Caption + u": "_qs + r.Msg;
        return int32_t(mrOk);
    });
    std::unique_ptr<QMenu> menu(Rack().BuildPopupMenu());
    QAction* live = MenuItem(menu.get(), u"Live"_qs);
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isChecked());
    live->trigger();
    SetDialogHook(previousHook);
    EXPECT_EQ(asked, QStringList{u"Warning: Unable to go live. The devices view is not loaded."_qs});
    // The preferences dialog: the greyed check box and the reason beside it.
    bool seen = false;
    // The hook takes the place of the dialog's modal run: it receives the finished dialog, and the
    // number it returns counts as the user's answer. Because the checks live inside it, seen is
    // needed to prove that the dialog was opened at all.
    const TModalFormHook previousForm = SetModalFormHook([&](QDialog& dialog) {
        auto* goLive = dialog.findChild<QCheckBox*>(u"CheckBox_Live"_qs);
        auto* reason = dialog.findChild<QLabel*>(u"Label_LiveUnavailable"_qs);
        EXPECT_FALSE(goLive->isEnabled());
        EXPECT_EQ(goLive->toolTip(), u"The devices view is not loaded."_qs);
        // isHidden looks at the label's own state, whereas isVisible would also depend on whether
        // the dialog is on the screen at this moment.
        EXPECT_FALSE(reason->isHidden());
        EXPECT_EQ(reason->text(), u"The devices view is not loaded."_qs);
        SaveShot(&dialog, u"Preferences_WithoutDevicesView"_qs);
        seen = true;
        return int32_t(mrCancel);
    });
    form.ActionOptions->trigger();
    SetModalFormHook(previousForm);
    SetKorvoWorkbenchSource(previous);
    EXPECT_TRUE(seen);
}

TEST_F(HostGui, NotificationsRefreshTheRackExceptBeginAndEndUpdate) {
    Workbench->Add(Desc("COUNTER", 1));
    TMainForm& form = ShownForm();
    TInstrumentView& view = *Workbench->Devices[0]->FView;
    const struct {
        int32_t Code;
        // The two update brackets are passed on to the view but do not refresh the rack, while the
        // idle code and even code 0 do.
        bool Refreshes;
    } table[] = {{cKorvoBeginUpdate, false}, {cKorvoEndUpdate, false}, {cKorvoOnIdle, true}, {0, true}};
    for (const auto& row : table) {
        // The counters are read before each notification and compared as differences, so what the
        // view counted during show() and in earlier rows does not matter.
        const int before = view.UpdateCalls;
        const int notified = view.NotificationCalls;
        form.ReceiveClientNotification(Korvo(row.Code));
        EXPECT_EQ(view.UpdateCalls - before, row.Refreshes ? 1 : 0) << row.Code;
        EXPECT_EQ(view.NotificationCalls - notified, 1) << "every view hears every notification";
    }
    // Not connected: the refresh takes every tile out.
    Workbench->Connected = false;
    form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
    EXPECT_TRUE(Rack().Tiles.empty());
    EXPECT_TRUE(Rack().Label_NoDevicesVisible->isVisible());
}

TEST_F(HostGui, LiveIconFollowsTheDevicesViewAndTheBusyAnimationCycles) {
    TMainForm& form = ShownForm();
    const struct {
        bool Live, Connected;
        const char* Icon;
    } table[] = {
        {false, true, "DISABLEDICON"}, {true, false, "DISCONNECTEDICON"}, {true, true, "NORMALICON"}};
    for (const auto& row : table) {
        Workbench->Prefs->Live = row.Live;
        Workbench->Connected = row.Connected;
        // Called directly instead of waiting for the 300 ms timer. Not live wins over a connected
        // board in the first row, and the missing connection shows in the second, where the view
        // is live.
        form.TimerLiveTimer();
        EXPECT_EQ(form.TrayIconName(), QString::fromLatin1(row.Icon));
    }
    MainForm_ProgressState(-5); // no program main form: nothing happens
    form.StartProgressAnimation();
    EXPECT_EQ(form.TrayIconIndex(), 0);
    // The animation has eight images, numbered 0 to 7. After step 7 the index is 7, and step 8
    // wraps to 0, which is what i % 8 expects.
    for (int i = 1; i <= 8; ++i) {
        form.StepProgressAnimation();
        EXPECT_EQ(form.TrayIconIndex(), i % 8);
    }
    form.StepProgressAnimation();
    form.StartProgressAnimation();
    EXPECT_EQ(form.TrayIconIndex(), 0) << "a new start begins at image 0";
    form.StopProgressAnimation();
    EXPECT_EQ(form.TrayIconName(), u"NORMALICON"_qs);
    // Every poll of the cables starts and stops the animation: the state's icon, the window's
    // and each frame stay the same images, not new ones for the icon caches to keep each time.
    const qint64 normal = form.TrayIcon().cacheKey();
    const qint64 window = form.windowIcon().cacheKey();
    EXPECT_EQ(window, normal);
    qint64 firstFrame = 0;
    for (int poll = 0; poll < 3; ++poll) {
        form.StartProgressAnimation();
        if (poll == 0) firstFrame = form.TrayIcon().cacheKey();
        EXPECT_EQ(form.TrayIcon().cacheKey(), firstFrame) << poll;
        EXPECT_EQ(form.windowIcon().cacheKey(), window) << "the window keeps its icon while busy";
        form.StopProgressAnimation();
        EXPECT_EQ(form.TrayIcon().cacheKey(), normal) << poll;
        EXPECT_EQ(form.windowIcon().cacheKey(), window) << poll;
    }
    // Guards the checks above: if the busy frame were the same icon as the normal one, they would
    // hold without any animation.
    EXPECT_NE(firstFrame, normal);
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(TrayImage(i).isNull()) << i;
}

TEST_F(HostGui, WithoutATrayProgressShowsInTheWindowThatStartedTheWork) {
    for (const bool tray : {false, true}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        // Declared before the main form is made and before the guard that frees it. Leaving the
        // round, also through continue, destroys the window first, then the main form, and
        // restores the tray setting last.
        TTrayScope trayScope(tray);
        CreateMainForm();
        const auto freeForm = qScopeGuard([] { FreeMainForm(); });
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        // The strip goes into the active window, so nothing below means anything unless the
        // activation really took effect.
        ASSERT_EQ(QApplication::activeWindow(), &window);
        MainForm_ProgressState(-3);
        MainForm_ProgressState(-5, u"Compiling Board.PrjPcb"_qs);
        TWindowProgress* progress = TWindowProgress::Current();
        if (tray) {
            EXPECT_EQ(progress, nullptr) << "the tray icon shows it";
            continue;
        }
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->parentWidget(), &window);
        EXPECT_EQ(progress->Caption(), u"Compiling Board.PrjPcb"_qs);
        // The devices view's own refreshes name no operation: no strip of theirs, and their
        // end leaves the operation's strip shown.
        MainForm_ProgressState(-5);
        MainForm_ProgressState(-6);
        EXPECT_EQ(TWindowProgress::Current(), progress);
        for (int i = 0; i < 103; ++i)
            MainForm_ProgressState(-7);
        EXPECT_EQ(progress->Percent(), 100) << "a step past the end stays at the end";
        window.resize(500, 200);
        // QRect::bottom() is the last row inside the rectangle, so in the window resized to 500 x
        // 200 the strip must end at row 199 and be 500 wide.
        EXPECT_EQ(progress->geometry().bottom(), window.height() - 1) << "it keeps to the bottom edge";
        EXPECT_EQ(progress->width(), window.width());
        MainForm_ProgressState(-6);
        MainForm_ProgressState(-4);
        EXPECT_EQ(TWindowProgress::Current(), nullptr);
        EXPECT_EQ(window.findChild<TWindowProgress*>(), nullptr);
        // A window that closes while its work runs takes the strip with it.
        {
            // The strip is a child of this window, and Qt deletes children with their parent.
            // Current() must then return null instead of a pointer to the deleted strip.
            QWidget closing;
            closing.show();
            TWindowProgress::Start(&closing, QString());
        }
        EXPECT_EQ(TWindowProgress::Current(), nullptr);
        MainForm_ProgressState(-7); // nothing shown: nothing happens
    }
}

TEST_F(HostGui, TrayClicksOpenTheMenuLaterOrShowTheWindow) {
    TMainForm& form = ShownForm();
    form.hide();
    // The handlers are called by hand in the sequence of a double click. The first release starts
    // the delay, and no events are processed in between, so the menu cannot open before the double
    // click cancels it.
    form.CoolTrayIconMouseUp(Qt::LeftButton, false);
    EXPECT_TRUE(form.DoubleClickTimer->isActive()) << "a single click opens the menu 300 ms later";
    form.CoolTrayIconMouseUp(Qt::LeftButton, true);
    form.CoolTrayIconDblClick();
    EXPECT_FALSE(form.DoubleClickTimer->isActive()) << "the double click cancels the pending menu";
    EXPECT_TRUE(form.isVisible());
}

TEST_F(HostGui, CustomInstrumentRequestsArePostedAndCarriedOutLater) {
    TDeviceDesc custom = Desc("CUSTOM", 2);
    custom.CustomId = 7;
    custom.AutoShow = false;
    Workbench->Add(custom);
    TMainForm& form = ShownForm();
    ASSERT_TRUE(Rack().Tiles.empty());
    // Builds a request from an instrument's CustomId and an action, where 0 opens the instrument
    // and 1 closes it, and sends it as a notification.
    const auto request = [&](uint8_t id, uint8_t action) {
        form.ReceiveClientNotification(
            Korvo(cKorvoInstrumentAction, InterfacePtr<IInterface>(new TInstrumentAction(id, action))));
    };
    request(7, 0);
    EXPECT_TRUE(Rack().Tiles.empty()) << "posted, not carried out while the notification runs";
    // Delivers just what was posted to this form, which carries out the request without running a
    // whole event loop.
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_EQ(Rack().Tiles.size(), 1u);
    // Both bad requests are posted before the queue is run. The unknown id asks for a close, so a
    // handler that ignored the id would remove the tile that must still be there.
    request(8, 1); // no such instrument
    request(7, 2); // no such action
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_EQ(Rack().Tiles.size(), 1u);
    request(7, 1);
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_TRUE(Rack().Tiles.empty());
}

namespace {

// A client whose devices-view module lists the panel views of custom instruments.
class TPanelModule : public IServerModuleStub {
public:
    int32_t GetViewCount() override { return static_cast<int32_t>(Views.size()); }
    // An index outside the list makes at() throw instead of reading past the end.
    InterfacePtr<IServerView> GetViews(int32_t I) override {
        return InterfacePtr<IServerView>(
            static_cast<IServerViewImpl*>(Views.at(static_cast<size_t>(I)).Get()));
    }
    std::vector<InterfacePtr<TPanelView>> Views;
};
class TPanelClient : public IClientStub {
public:
    // Notifications are dropped while Form is null, which is the case until the test has made its
    // form and stored it here.
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        if (Form) Form->ReceiveClientNotification(ANotification);
    }
    // A single module name is answered; for others the result is null, as for a module that is not
    // loaded.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AName) override {
        return AName == u"Gatecraft"_qs ? InterfacePtr<IServerModule>(Module.Get()) : nullptr;
    }
    InterfacePtr<TInterfacedObject<TPanelModule>> Module{new TInterfacedObject<TPanelModule>};
    // Not owned: the fixture keeps the form, and the pointer is just borrowed for forwarding.
    TMainForm* Form = nullptr;
};

} // namespace

TEST_F(HostGui, FloatingWindowsHostPanelsAndComeBackAtTheirBounds) {
    InterfacePtr<TInterfacedObject<TPanelClient>> client(new TInterfacedObject<TPanelClient>);
    SetClient(client.Get());
    TDeviceDesc custom = Desc("SCOPE", 2);
    custom.CustomId = 3;
    custom.Supports = u"CustomAction"_qs;
    TDevice* device = Workbench->Add(custom);
    client->Module->Views.emplace_back(new TPanelView(u"Scope Panel"_qs, u"uid-scope"_qs, 380, 260, false));

    // ShownForm() does not fit here, because the client must know the form before show() opens the
    // instrument; otherwise a broadcast made during the show would be dropped.
    Form = std::make_unique<TMainForm>();
    client->Form = Form.get();
    Form->show();
    TMainForm& form = *Form;
    TDeviceViewManager& manager = *form.Manager;
    const InterfacePtr<IDeviceLink> link = manager.GetSoftDeviceLink(0);
    ASSERT_EQ(manager.PanelForms().size(), 1u) << "the custom instrument opened itself";
    TInstrumentPanelForm* panel = manager.PanelForms()[0];
    EXPECT_EQ(device->CustomActionCalls, 2) << "the view is asked for twice while the window is made";
    EXPECT_EQ(panel->windowTitle(), u"Rackmere Instrument (2 SCOPE instrument)"_qs);
    // The key leaves out the JTAG index that the title contains, "SCOPE instrument" against "2
    // SCOPE instrument". It also names the section in which the bounds are stored.
    EXPECT_EQ(panel->BoundsKey, u"SCOPE instrument"_qs);
    EXPECT_EQ(panel->maximumSize(), QSize(420, 300));
    EXPECT_EQ(panel->minimumSize(), QSize(200, 150));
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(manager.IsInstrumentShown(link));
    EXPECT_EQ(manager.FindPanelForm(link), panel);
    SaveShot(panel, u"FloatingInstrumentWindow"_qs);

    // The size lies between the limits checked above, 200 x 150 and 420 x 300, so Qt does not
    // clamp it and the same numbers can be expected back.
    panel->setGeometry(40, 50, 390, 280);
    manager.HideInstrument(link);
    // Closing merely queues the window's deletion, and this carries it out. From here on panel
    // points to a freed window, so the reopened one is fetched from the manager again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(manager.PanelForms().empty()) << "a server view's window is freed when closed";
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    EXPECT_EQ(store.ReadInteger(u"SCOPE instrument"_qs, u"Width"_qs, 0), 390);

    manager.ShowInstrument(link);
    ASSERT_EQ(manager.PanelForms().size(), 1u);
    EXPECT_EQ(manager.PanelForms()[0]->geometry(), QRect(40, 50, 390, 280));

    // A notification while not connected closes every floating window.
    Workbench->Connected = false;
    form.ReceiveClientNotification(Korvo(cKorvoPortChainsChanged));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(manager.PanelForms().empty());
    // The client is set for the whole process, so it is taken out again before the local reference
    // ends and before other cases run.
    SetClient(nullptr);
}

TEST_F(HostGui, BoundsThatNoScreenShowsAreMovedOntoTheNearestScreen) {
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    // The section name is the caption of the view made below, which is how the window finds these
    // bounds. Just the position is stored, and it lies far outside any real desktop in both
    // directions.
    store.WriteInteger(u"Far Away"_qs, u"Left"_qs, 90000);
    store.WriteInteger(u"Far Away"_qs, u"Top"_qs, -90000);
    InterfacePtr<TPanelView> view(new TPanelView(u"Far Away"_qs, u"x"_qs, 300, 200, true));
    TServerViewPanelForm form(nullptr, InterfacePtr<IServerView>(static_cast<IServerViewImpl*>(view.Get())));
    EXPECT_EQ(form.windowTitle(), u"Far Away"_qs);
    bool onScreen = false;
    for (QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(form.geometry());
    EXPECT_TRUE(onScreen) << form.x() << "," << form.y();
}

TEST_F(HostGui, PreferencesWriteAndRemoveTheAutostartEntryAndTheLivePreference) {
    Form = std::make_unique<TMainForm>();
    // Where the desktop reads it, though the settings live elsewhere.
    EXPECT_EQ(AutostartFileName(), ConfigHome.Folder + u"/autostart/VarnoxRackmere.desktop"_qs);
    // The rows build on each other: the first writes the entry, the second asks for its removal
    // but is cancelled and so finds it still there, and the third removes it and turns the live
    // preference on.
    const struct {
        bool Startup, Live;
        int32_t Answer;
        bool EntryAfter, LiveAfter;
    } table[] = {
        {true, false, mrOk, true, false},
        {false, true, mrCancel, true, false}, // Cancel changes nothing
        {false, true, mrOk, false, true},
    };
    for (const auto& row : table) {
        bool shot = false;
        const TModalFormHook previous = SetModalFormHook([&](QDialog& dialog) {
            auto* startup = dialog.findChild<QCheckBox*>(u"CheckBox_Startup"_qs);
            auto* live = dialog.findChild<QCheckBox*>(u"CheckBox_Live"_qs);
            EXPECT_EQ(dialog.windowTitle(), u"Preferences"_qs);
            startup->setChecked(row.Startup);
            live->setChecked(row.Live);
            if (!shot) SaveShot(&dialog, u"Preferences"_qs);
            shot = true;
            // Returned as the dialog's result after the boxes are set, so a cancelled row still
            // had changed boxes and shows that these are not applied.
            return row.Answer;
        });
        Form->ActionOptions->trigger();
        SetModalFormHook(previous);
        EXPECT_EQ(QFile::exists(AutostartFileName()), row.EntryAfter);
        EXPECT_EQ(Workbench->Prefs->GoLive, row.LiveAfter);
        if (row.EntryAfter) {
            const QString text = QString::fromUtf8(testing_support::ReadFile(AutostartFileName()));
            // The whole end of the line is compared, quotes and line break included: the path must
            // be quoted, so that blanks in it do not split the command, and nothing may follow it.
            EXPECT_TRUE(text.contains(u"Exec=\""_qs + QCoreApplication::applicationFilePath() + u"\"\n"_qs))
                << text.toStdString();
        }
    }
}

// A plain TEST, because the HostGui fixture would set XDG_CONFIG_HOME itself while this case has
// to try several values, among them none at all.
TEST(HostGuiPaths, TheAutostartEntryGoesWhereTheDesktopReadsIt) {
    // Kept apart from the value, since qgetenv returns an empty array both for an unset variable
    // and for an empty one, and the restore at the end must tell them apart.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString home = QDir::homePath() + u"/.config/autostart/VarnoxRackmere.desktop"_qs;
    // Just an absolute path is followed. Unset, empty and relative values fall back to .config in
    // the home folder, as the XDG base directory rules have it.
    const struct {
        const char* ConfigHome; // nullptr: unset
        QString Expected;
    } table[] = {{"/tmp/cfg", u"/tmp/cfg/autostart/VarnoxRackmere.desktop"_qs},
                 {nullptr, home},
                 {"", home},
                 {"relative/cfg", home}};
    for (const auto& row : table) {
        if (row.ConfigHome)
            qputenv("XDG_CONFIG_HOME", row.ConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // The settings root of the test is set and has no say.
        EXPECT_EQ(AutostartFileName(), row.Expected) << (row.ConfigHome ? row.ConfigHome : "(unset)");
    }
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

TEST(HostGuiPaths, ProgramPathIsQuotedOnce) {
    // A path that already has both quotes is left as it is. The last row is the edge case: a lone
    // quote is first and last character at once, but it must not pass for a quoted path, so it
    // gets quotes around it and becomes three.
    const struct {
        const char* Path;
        const char* Quoted;
    } table[] = {{"/opt/r/Rackmere", "\"/opt/r/Rackmere\""},
                 {"\"/opt/r/Rackmere\"", "\"/opt/r/Rackmere\""},
                 {"", "\"\""},
                 {"\"", "\"\"\""}};
    for (const auto& row : table)
        EXPECT_EQ(QuotedProgramPath(QString::fromLatin1(row.Path)), QString::fromLatin1(row.Quoted))
            << row.Path;
    // Both occurrences are replaced, whatever their case, and the lower-case one also comes out as
    // "Build".
    EXPECT_EQ(BuildNumberText(u"Version 1.2.3 (version)"_qs), u"Build 1.2.3 (Build)"_qs);
}

TEST_F(HostGui, AboutWindowShowsTheBuildAndClosesItself) {
    auto* about = new TAboutForm(nullptr);
    // The window frees itself, so the case must not delete it. A QPointer turns null when its
    // object is destroyed, which makes the deletion visible.
    QPointer<TAboutForm> guard(about);
    about->show();
    EXPECT_EQ(about->size(), QSize(600, 400));
    EXPECT_EQ(about->findChild<QLabel*>(u"Label_Viewer"_qs)->text(), u"Instrument Rackmere"_qs);
    EXPECT_TRUE(about->findChild<QLabel*>(u"Label_ServicePack"_qs)->text().isEmpty());
    SaveShot(about, u"About"_qs);
    about->findChild<QPushButton*>(u"Button_Close"_qs)->click();
    // The click closes the window but leaves its deletion queued; without this line the guard
    // would still point to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(HostGuiHolder, HolderHostsAFormAndKeepsItsBounds) {
    QWidget parent;
    auto* holder = new TExternalFormComponent(&parent);
    // The holder was made before this, so it becomes visible with its parent. That matters for the
    // resize below, because Qt holds back resize events for widgets that are not shown.
    parent.show();
    InterfacePtr<TInstrumentView> view(new TInstrumentView(u"V"_qs, 100, 50));
    const InterfacePtr<IExternalForm> form(static_cast<IExternalForm*>(view.Get()));
    holder->SetExternalForm(form);
    holder->SetExternalForm(form);
    EXPECT_EQ(view->ParentCalls, 1) << "the same form twice: nothing the second time";
    EXPECT_EQ(view->FWidget->parentWidget(), holder);
    holder->resize(300, 200);
    // The hosted form follows the holder's size, not the 100 x 50 it was made with.
    EXPECT_EQ(view->LastBounds, QRect(0, 0, 300, 200));
    SendMessage(holder, WM_USER + 1, 1, 0);
    EXPECT_TRUE(holder->TransparentBackground());
    // The first parameter switches the transparent background, 1 for on and 0 for off. The message
    // returns 1 here although it switches it off.
    EXPECT_EQ(SendMessage(holder, WM_USER + 1, 0, 0), 1);
    EXPECT_FALSE(holder->TransparentBackground());
    // Deleted by hand before parent goes out of scope; Qt then removes it from the parent's
    // children, so it is not deleted twice. The view lives on through its own reference, and its
    // counter can still be read.
    delete holder;
    EXPECT_EQ(view->HideCalls, 1);
}

TEST_F(HostGui, ExitAndTheEndOfTheApplicationLeaveTheMessageLoop) {
    TMainForm& form = ShownForm();
    // A loop that did not end fails here. The guard goes with this case: left pending, its
    // exit would end whatever loop a later case runs, every modal dialog's among them.
    QTimer guard;
    guard.setSingleShot(true);
    // The exit code 7 makes exec() return something other than the expected 0, so a loop that
    // hangs shows up as a failed check after five seconds.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // Queued so that it runs once exec() has started; a request to leave made before that would
    // have no loop to end.
    QTimer::singleShot(0, &form, [&form] { form.ActionExit->trigger(); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    // A request to end the application does not stop at the main form's close query.
    form.show();
    // Goes to the application itself, past ActionExit, and with the window shown again, so that
    // there is a main form that could object.
    QTimer::singleShot(0, &form, [] { QCoreApplication::quit(); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    // The last window's closing posted a Quit of its own, which the loop ended before. In the
    // program the process ends here; left queued, it would end the application in a later
    // case, and from then on every modal dialog there would close as soon as it showed.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

namespace {
class TPictureShadow : public TTransparentWindow {
protected:
    void LoadImages() override {}
    // Column 0 is opaque and the others are about half, so one row of pixels covers both cases.
    uint8_t GetAlpha(int32_t AX, int32_t) override { return AX == 0 ? 255 : 128; }
    // Given without an alpha byte, so a pixel must be matched on its colour part alone: 0xFFFF00FF
    // counts as this colour.
    uint32_t GetTransparentColor() override { return 0xFF00FF; }
};
} // namespace

TEST(HostGuiShadow, PremultiplyingScalesByAlphaAndClearsTheTransparentColour) {
    TPictureShadow shadow;
    shadow.Image = QImage(3, 1, QImage::Format_ARGB32);
    shadow.Image.setPixel(0, 0, 0xFF804020);
    // Same colour as the first pixel, but its alpha is 128. Each channel is scaled by 128/255:
    // 0x80 becomes 0x40, 0x40 becomes 0x20 and 0x20 becomes 0x10, and with the new alpha in front
    // this gives 0x80402010.
    shadow.Image.setPixel(1, 0, 0xFF804020);
    shadow.Image.setPixel(2, 0, 0xFFFF00FF); // magenta: transparent whatever its alpha
    shadow.PremultiplyImage();
    // The row is read as raw 32-bit words with alpha in the top byte, so the stored values
    // themselves are compared.
    const auto* line = reinterpret_cast<const uint32_t*>(shadow.Image.constScanLine(0));
    EXPECT_EQ(line[0], 0xFF804020u);
    EXPECT_EQ(line[1], 0x80402010u);
    EXPECT_EQ(line[2], 0u);
}
