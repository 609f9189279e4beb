// The preferences page "Firmware Update Options": loading and applying the providers and
// the frequency, the lock while the portal connection is off, and the list's buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include "gatecraft/firmware/Form_FPGAPrefs_FirmwareUpdates.h"
#include "gatecraft/firmware/Frame_FirmwareProviders.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/LiveLock.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "testing/TestSupport.h"
#include "testing/Screenshot.h"

using namespace gatecraft;
using gatecraft_testing::TClientScope;

namespace {

// The host as the page sees it: it keeps the page's notification handler.
class THandlerClient : public TInterfacedObject<IClientStub> {
public:
    // Keeps one handler, the last one registered, through which a test can send notifications to
    // the page.
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& AHandler) override {
        Handler = AHandler;
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& AHandler) override {
        // Removing a handler that has since been replaced leaves the newer one in place.
        if (Handler.Get() == AHandler.Get()) Handler = nullptr;
    }
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        // Declines to supply a font, so the remaining parameters stay untouched.
        Use = false;
    }
    // The preferences announce their change (system notification 15).
    void BroadcastNotification(const InterfacePtr<INotification>&) override { ++Broadcasts; }
    InterfacePtr<INotificationHandler> Handler;
    int Broadcasts = 0;
};

class FirmwarePreferencesPage : public ::testing::Test {
protected:
    // The readers installed by the tests capture local variables by reference; one left behind
    // would read dead variables when a later test's page asks for the mode.
    ~FirmwarePreferencesPage() override { SetConnectWithVarnoxModeReader(nullptr); }
    QStringList Rows() const { return Page.ProvidersFrame->GetProviderRows(); }
    // Replaces the selection rather than adding to it; rows count from zero.
    void Select(std::initializer_list<int> ARows) {
        QTreeWidget* grid = Page.ProvidersFrame->Grid_Providers;
        grid->clearSelection();
        for (int row : ARows)
            grid->topLevelItem(row)->setSelected(true);
    }

    // The order of these members matters. The host is installed by Scope before Page is built, so
    // the page can register its handler with it, and since members are destroyed in reverse, Page
    // goes while Host is still the client.
    InterfacePtr<THandlerClient> Host{new THandlerClient};
    TClientScope Scope{Host.Get()};
    InterfacePtr<TKorvoWorkspacePreferences> Prefs{new TKorvoWorkspacePreferences(nullptr)};
    TFPGAPrefsForm_FirmwareUpdates Page{nullptr, Prefs};
    // Refers into Page and therefore has to be declared after it.
    TFirmwareProvidersFrame& Frame = *Page.ProvidersFrame;
};

TEST_F(FirmwarePreferencesPage, ShowsAndAppliesTheProvidersAndTheFrequency) {
    // One string holds the whole list, with a line break between locations; it becomes two rows
    // below.
    Prefs->SetFirmwareProviderList(u"http://firmware.example/tp\r\n/srv/firmware"_qs);
    Prefs->SetFirmwareAutoUpdateInterval(10);
    // SetStateControls loads the preferences into the controls and GetStateControls writes the
    // controls back, so the 10 minutes stay in Prefs until the latter is called.
    Page.SetStateControls();
    EXPECT_EQ(Rows(), QStringList({u"http://firmware.example/tp"_qs, u"/srv/firmware"_qs}));
    EXPECT_EQ(Page.ComboBox_Frequency->currentText(), u"Once a day");
    EXPECT_TRUE(Page.GetModified()); // 10 minutes is saved as once a day
    Page.GetStateControls();
    // Once a day is 24 * 60 = 1440 minutes.
    EXPECT_EQ(Prefs->GetFirmwareAutoUpdateInterval(), 1440);
    EXPECT_FALSE(Page.GetModified());

    // The first entry is "Never", saved as an interval of 0; loading it again shows that 0 is not
    // mistaken for a missing value and turned into the daily default.
    Page.ComboBox_Frequency->setCurrentIndex(0);
    EXPECT_TRUE(Page.GetModified());
    Page.GetStateControls();
    EXPECT_EQ(Prefs->GetFirmwareAutoUpdateInterval(), 0);
    Page.SetStateControls();
    EXPECT_EQ(Page.ComboBox_Frequency->currentText(), u"Never");
    EXPECT_EQ(Page.GetNotificationCode(), 15);

    Page.SetDefaultState();
    EXPECT_EQ(Rows(), QStringList{DefaultFirmwareProviderList()});
    EXPECT_EQ(Page.ComboBox_Frequency->currentText(), u"Once a day");

    // The long path lets the screenshot show how such a location fits a page 480 pixels wide.
    Frame.SetProviderRows(
        {u"http://firmware.example/tp"_qs,
         u"/a/very/long/path/to/the/shared/folder/of/the/laboratory/firmware/index.xml"_qs});
    Page.resize(480, 360);
    SaveScreenshot(Page, u"FirmwarePreferencesPage"_qs);
}

TEST_F(FirmwarePreferencesPage, LocksWithoutThePortalConnection) {
    // A temporary connection locks the page just as no connection does: of the three modes,
    // eConnect alone unlocks it. The panel about the connection is the counterpart of the
    // controls, hidden exactly when they are enabled.
    const struct {
        TConnectWithVarnoxMode Mode;
        bool Enabled;
    } cases[] = {{eConnect, true}, {eDoNotConnect, false}, {eConnectTemporarily, false}};
    for (const auto& c : cases) {
        SetConnectWithVarnoxModeReader([&] { return c.Mode; });
        // Installing a reader does not touch the page; it takes up the new mode when told to
        // update.
        Page.UpdateConnectionState();
        EXPECT_EQ(Page.ComboBox_Frequency->isEnabled(), c.Enabled) << c.Mode;
        EXPECT_EQ(Frame.Grid_Providers->isEnabled(), c.Enabled) << c.Mode;
        EXPECT_EQ(Frame.Btn_Add->isEnabled(), c.Enabled) << c.Mode;
        EXPECT_EQ(Page.Panel_ConnectWithVarnox->isHidden(), c.Enabled) << c.Mode;
        if (!c.Enabled) {
            Page.resize(480, 360);
            SaveScreenshot(Page, u"FirmwarePreferencesPage_Locked"_qs);
        }
    }
}

TEST_F(FirmwarePreferencesPage, FollowsThePortalPreference) {
    // Nothing in the test registers a handler, so the page has to have done it while the fixture
    // was built.
    ASSERT_TRUE(Host->Handler);
    TConnectWithVarnoxMode mode = eConnect;
    SetConnectWithVarnoxModeReader([&] { return mode; });
    // Changed before either notification is sent. The mode is already off when code 9 arrives, so
    // controls that stay enabled prove that the page ignored that code, not that it read an
    // unchanged mode.
    mode = eDoNotConnect;
    auto portal = [](int32_t ACode) {
        const InterfacePtr<IVarnoxPortalNotification> notification(
            new TVarnoxPortalNotification(ACode, u"App"_qs));
        // The returned pointer takes its own reference before the local one is released, which
        // keeps the notification alive for the handler.
        return InterfacePtr<INotification>(notification.Get());
    };
    Host->Handler->HandleNotification(portal(9));
    EXPECT_TRUE(Page.ComboBox_Frequency->isEnabled()); // another portal code
    Host->Handler->HandleNotification(portal(cConnectWithVarnoxChanged));
    EXPECT_FALSE(Page.ComboBox_Frequency->isEnabled());
}

TEST_F(FirmwarePreferencesPage, MovesBlocksOfRowsAndRemovesThem) {
    Frame.SetProviderRows({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    EXPECT_FALSE(Frame.Btn_Remove->isEnabled());
    // Row 0 cannot go up and holds back the whole selection, so row 2 does not move alone.
    Select({0, 2});
    EXPECT_FALSE(Frame.Btn_MoveUp->isEnabled());
    Frame.Btn_MoveUpClick(); // the first row is selected: nothing moves
    EXPECT_EQ(Rows(), QStringList({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));

    // Rows b and c move as a block and a drops below them. The selection travels with the rows, so
    // the later clicks act on b and c without selecting again.
    Select({1, 2});
    Frame.Btn_MoveUpClick();
    EXPECT_EQ(Rows(), QStringList({u"b"_qs, u"c"_qs, u"a"_qs, u"d"_qs}));
    EXPECT_FALSE(Frame.Btn_MoveUp->isEnabled()); // the block reached the top
    // From b c a d the first click gives a b c d and the second a d b c, where the block is at the
    // bottom and cannot go further.
    Frame.Btn_MoveDownClick();
    Frame.Btn_MoveDownClick();
    EXPECT_EQ(Rows(), QStringList({u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_FALSE(Frame.Btn_MoveDown->isEnabled());
    // Removes b and c, which are still selected after the moves.
    Frame.Btn_RemoveClick();
    EXPECT_EQ(Rows(), QStringList({u"a"_qs, u"d"_qs}));
}

TEST_F(FirmwarePreferencesPage, AddsLocationsOnceRespectingCase) {
    Frame.SetProviderRows({u"http://Host/fw"_qs});
    QString answer;
    // Stands in for the input dialog: true means confirmed. It captures answer by reference, so
    // the text has to be set before each click.
    Frame.InputQuery = [&](QString& AValue) {
        AValue = answer;
        return true;
    };
    QStringList messages;
    // Records message boxes and answers OK so that none waits for a user. The previous hook is put
    // back right after the clicks, since this one refers to the local list.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& ARequest) {
        messages << ARequest.Caption + u": "_qs + ARequest.Msg;
        return int32_t(mrOk);
    });
    answer = u"http://Host/fw"_qs;
    Frame.Btn_AddClick();
    // Differs from the existing row in the letter H alone and is added as a row of its own; the
    // single message comes from the exact duplicate before it.
    answer = u"http://host/fw"_qs;
    Frame.Btn_AddClick();
    SetDialogHook(previous);
    EXPECT_EQ(messages, QStringList{u"Information: Provider Already Exists"_qs});
    EXPECT_EQ(Rows(), QStringList({u"http://Host/fw"_qs, u"http://host/fw"_qs}));

    Frame.InputQuery = [](QString&) { return false; }; // cancelled
    Frame.Btn_AddClick();
    EXPECT_EQ(Rows().size(), 2);
}

} // namespace
