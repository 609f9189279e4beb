// The devices view's preferences: what each setter announces and asks of the workbench, the
// Live switch and its lock, the JTAG clock, the options round trip and the page "General".
#include <gtest/gtest.h>

#include <functional>

#include <QDir>

#include "gatecraft/model/LiveLock.h"
#include "gatecraft/flows/ProcessFlowRunner.h"
#include "gatecraft/tests/PeripheryFakes.h"
#include "platform/Exception.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "rtl/options/OptionsManager.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace testing_support;
using gatecraft_testing::TFakeJTag;
using gatecraft_testing::TFakeWorkbench;

namespace {

class TFailingJTag : public TFakeJTag {
public:
    using TFakeJTag::TFakeJTag;
    void ReleaseJTagPorts() override { throw Exception(QStringLiteral("the cable layer refused")); }
};

class Preferences : public ::testing::Test {
protected:
    InterfacePtr<TKorvoWorkspacePreferences> Make(std::unique_ptr<IKorvoJTagControl> AJTag = nullptr) {
        if (!AJTag) AJTag = std::make_unique<TFakeJTag>(Workbench.Calls);
        return InterfacePtr<TKorvoWorkspacePreferences>(new TKorvoWorkspacePreferences(
            &Workbench, std::move(AJTag), std::make_unique<TLiveLock>(LockPath)));
    }
    QStringList TakeCalls() { return std::exchange(Workbench.Calls, {}); }

    QString LockPath = TestSettingsRoot() + QStringLiteral("/VARNOX_PORT_MUTEX");
    TFakeWorkbench Workbench;
    InterfacePtr<TKorvoWorkspacePreferences> Prefs = Make();
};

TEST_F(Preferences, StartWithTheirDefaults) {
    EXPECT_TRUE(Prefs->GetPoll());
    EXPECT_EQ(Prefs->GetPollInterval(), 10);
    EXPECT_FALSE(Prefs->GetLive());
    EXPECT_TRUE(Prefs->GetGoLiveAtStartup());
    EXPECT_TRUE(Prefs->GetIgnoreMemoryCoreDates());
    EXPECT_FALSE(Prefs->GetIgnoreProjectSources());
    EXPECT_FALSE(Prefs->GetIgnoreVendorToolsVersion());
    EXPECT_TRUE(Prefs->GetShowResultsSummary());
    EXPECT_EQ(Prefs->GetJTagTicks(), 4);
    EXPECT_TRUE(Prefs->GetUseAnimationEffects());
    EXPECT_TRUE(Prefs->GetExpandFlowsOnMouseHover());
    EXPECT_EQ(Prefs->GetMouseHoverDelay(), 250);
    EXPECT_FALSE(Prefs->GetAutoShowCustomInstruments());
    EXPECT_FALSE(Prefs->GetLiveRefused());
    EXPECT_EQ(Prefs->GetFirmwareAutoUpdateInterval(), 1440);
    EXPECT_EQ(Prefs->GetFirmwareProviderList(), DefaultFirmwareProviderList());
    EXPECT_TRUE(Workbench.Calls.isEmpty());
}

// Each setter announces a change and then asks the workbench what the setting affects; the
// same value again does nothing at all.
TEST_F(Preferences, SettersAnnounceChangesAndIgnoreEqualValues) {
    using TSet = std::function<void(TKorvoWorkspacePreferences&)>;
    const QStringList poll = {"Changed", "UpdatePollTimer"};
    const QStringList refresh = {"Changed", "RefreshAllHardDevices 1"};
    const QStringList changed = {"Changed"};
    const struct {
        const char* Name;
        TSet Set;
        QStringList Calls;
    } cases[] = {
        {"Poll", [](auto& P) { P.SetPoll(false); }, poll},
        {"PollInterval", [](auto& P) { P.SetPollInterval(30); }, poll},
        {"IgnoreMemoryCoreDates", [](auto& P) { P.SetIgnoreMemoryCoreDates(false); }, refresh},
        {"IgnoreProjectSources", [](auto& P) { P.SetIgnoreProjectSources(true); }, refresh},
        {"IgnoreVendorToolsVersion", [](auto& P) { P.SetIgnoreVendorToolsVersion(true); }, refresh},
        {"ShowResultsSummary", [](auto& P) { P.SetShowResultsSummary(false); }, changed},
        {"GoLiveAtStartup", [](auto& P) { P.SetGoLiveAtStartup(false); }, changed},
        {"UseAnimationEffects", [](auto& P) { P.SetUseAnimationEffects(false); }, changed},
        {"ExpandFlowsOnMouseHover", [](auto& P) { P.SetExpandFlowsOnMouseHover(false); }, changed},
        {"MouseHoverDelay", [](auto& P) { P.SetMouseHoverDelay(500); }, changed},
        {"AutoShowCustomInstruments", [](auto& P) { P.SetAutoShowCustomInstruments(true); }, changed},
        {"FirmwareAutoUpdateInterval", [](auto& P) { P.SetFirmwareAutoUpdateInterval(60); }, changed},
        {"FirmwareProviderList", [](auto& P) { P.SetFirmwareProviderList("file:///boards/index.xml"); },
         changed},
        {"JTagTicks", [](auto& P) { P.SetJTagTicks(16); }, {"Changed", "SetJTagTicks 16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Set(*Prefs);
        EXPECT_EQ(TakeCalls(), c.Calls);
        c.Set(*Prefs);
        EXPECT_EQ(TakeCalls(), QStringList());
    }
}

TEST_F(Preferences, AProviderListInOtherLettersIsNoChange) {
    Prefs->SetFirmwareProviderList(DefaultFirmwareProviderList().toUpper());
    EXPECT_EQ(Prefs->GetFirmwareProviderList(), DefaultFirmwareProviderList());
    EXPECT_TRUE(Workbench.Calls.isEmpty());
}

TEST_F(Preferences, GoingLiveHoldsTheLockUntilGoingOff) {
    Prefs->SetLive(true);
    EXPECT_TRUE(Prefs->GetLive());
    EXPECT_EQ(TakeCalls(), QStringList({"BeforeLiveChange", "Changed", "AfterLiveChange"}));
    TLiveLock other(LockPath);
    EXPECT_FALSE(other.TryAcquire());

    Prefs->SetLive(true); // already live: no second wait for the lock, no change
    EXPECT_TRUE(Workbench.Calls.isEmpty());

    Prefs->SetLive(false);
    EXPECT_FALSE(Prefs->GetLive());
    EXPECT_EQ(TakeCalls(),
              QStringList({"BeforeLiveChange", "ReleaseJTagPorts", "Changed", "AfterLiveChange"}));
    EXPECT_TRUE(other.TryAcquire());
}

TEST_F(Preferences, GoingLiveIsRefusedWhileAnotherHolderHasTheLock) {
    TLiveLock other(LockPath);
    ASSERT_TRUE(other.TryAcquire());

    Prefs->SetLive(true);
    EXPECT_FALSE(Prefs->GetLive());
    EXPECT_TRUE(Prefs->GetLiveRefused());
    EXPECT_EQ(TakeCalls(), QStringList({"BeforeLiveChange", "AfterLiveChange"}));

    other.Release();
    Prefs->SetLive(true);
    EXPECT_TRUE(Prefs->GetLive());
    EXPECT_FALSE(Prefs->GetLiveRefused());
}

TEST_F(Preferences, AFailedReleaseOfThePortsKeepsThemLive) {
    InterfacePtr<TKorvoWorkspacePreferences> prefs = Make(std::make_unique<TFailingJTag>(Workbench.Calls));
    Prefs.Reset(); // one holder of the lock at a time
    prefs->SetLive(true);
    TakeCalls();
    EXPECT_THROW(prefs->SetLive(false), Exception);
    EXPECT_TRUE(prefs->GetLive());
    // The workbench puts back what it took down before the change.
    EXPECT_EQ(TakeCalls(), QStringList({"BeforeLiveChange", "AfterLiveChange"}));
    EXPECT_FALSE(TLiveLock(LockPath).TryAcquire());
}

TEST_F(Preferences, TheLockFileCannotBeMadeIsAnErrorNotARefusal) {
    const QString blocker = TestSettingsRoot() + QStringLiteral("/file");
    QFile(blocker).open(QIODevice::WriteOnly);
    LockPath = blocker + QStringLiteral("/VARNOX_PORT_MUTEX");
    TLiveLock lock(LockPath);
    EXPECT_THROW(lock.TryAcquire(), EFileError);

    InterfacePtr<TKorvoWorkspacePreferences> prefs = Make();
    EXPECT_THROW(prefs->SetLive(true), EFileError);
    EXPECT_FALSE(prefs->GetLive());
    EXPECT_FALSE(prefs->GetLiveRefused());
    EXPECT_EQ(TakeCalls(), QStringList({"BeforeLiveChange", "AfterLiveChange"}));
}

TEST_F(Preferences, RefuseAClockOrPollIntervalTheyCannotUse) {
    for (int32_t ticks : {0, 256, -4})
        EXPECT_THROW(Prefs->SetJTagTicks(ticks), EConvertError) << ticks;
    for (int32_t seconds : {0, -1})
        EXPECT_THROW(Prefs->SetPollInterval(seconds), EConvertError) << seconds;
    EXPECT_EQ(Prefs->GetJTagTicks(), 4);
    EXPECT_EQ(Prefs->GetPollInterval(), 10);
    EXPECT_TRUE(Workbench.Calls.isEmpty());

    // Stored values of that kind are passed over, the others still read.
    InterfacePtr<TOptionsManager> manager(new TOptionsManager);
    {
        InterfacePtr<IOptionsWriter> writer = manager->GetOptionsWriter(QStringLiteral("Gatecraft"));
        writer->WriteInteger(KorvoPreferencesSection(), QStringLiteral("JTagTicks"), 1000);
        writer->WriteInteger(KorvoPreferencesSection(), QStringLiteral("PollInterval"), 0);
        writer->WriteInteger(KorvoPreferencesSection(), QStringLiteral("MouseHoverDelay"), 300);
    }
    Prefs->LoadFromOptions(manager->GetOptionsReader(QStringLiteral("Gatecraft"), QString()));
    EXPECT_EQ(Prefs->GetJTagTicks(), 4);
    EXPECT_EQ(Prefs->GetPollInterval(), 10);
    EXPECT_EQ(Prefs->GetMouseHoverDelay(), 300);
    EXPECT_TRUE(Workbench.Calls.isEmpty());
}

// The settings go to section "General" and come back; Live is written for the workbench but
// not read back here, and the clock reaches the JTAG library only when it differs.
TEST_F(Preferences, RoundTripThroughTheOptionsStore) {
    Prefs->SetPoll(false);
    Prefs->SetPollInterval(42);
    Prefs->SetLive(true);
    Prefs->SetGoLiveAtStartup(false);
    Prefs->SetIgnoreMemoryCoreDates(false);
    Prefs->SetIgnoreProjectSources(true);
    Prefs->SetIgnoreVendorToolsVersion(true);
    Prefs->SetShowResultsSummary(false);
    Prefs->SetJTagTicks(64);
    Prefs->SetUseAnimationEffects(false);
    Prefs->SetExpandFlowsOnMouseHover(false);
    Prefs->SetMouseHoverDelay(900);
    Prefs->SetAutoShowCustomInstruments(true);
    Prefs->SetFirmwareAutoUpdateInterval(120);
    Prefs->SetFirmwareProviderList(QStringLiteral("file:///a/index.xml\nfile:///b/index.xml"));
    InterfacePtr<TOptionsManager> manager(new TOptionsManager);
    {
        InterfacePtr<IOptionsWriter> writer = manager->GetOptionsWriter(QStringLiteral("Gatecraft"));
        writer->WriteString(KorvoPreferencesSection(), QStringLiteral("Stale"), QStringLiteral("x"));
        Prefs->SaveToOptions(writer);
    }
    const InterfacePtr<IOptionsReader> reader =
        manager->GetOptionsReader(QStringLiteral("Gatecraft"), QString());
    EXPECT_TRUE(reader->ReadBoolean(KorvoPreferencesSection(), QStringLiteral("WasLiveAtShutdown"), false));
    EXPECT_FALSE(reader->ValueExists(KorvoPreferencesSection(), QStringLiteral("Stale")));

    TFakeWorkbench otherWorkbench;
    InterfacePtr<TKorvoWorkspacePreferences> loaded(
        new TKorvoWorkspacePreferences(&otherWorkbench, std::make_unique<TFakeJTag>(otherWorkbench.Calls),
                                       std::make_unique<TLiveLock>(LockPath + QStringLiteral("2"))));
    loaded->LoadFromOptions(reader);
    EXPECT_FALSE(loaded->GetLive());
    EXPECT_FALSE(loaded->GetPoll());
    EXPECT_EQ(loaded->GetPollInterval(), 42);
    EXPECT_FALSE(loaded->GetGoLiveAtStartup());
    EXPECT_FALSE(loaded->GetIgnoreMemoryCoreDates());
    EXPECT_TRUE(loaded->GetIgnoreProjectSources());
    EXPECT_TRUE(loaded->GetIgnoreVendorToolsVersion());
    EXPECT_FALSE(loaded->GetShowResultsSummary());
    EXPECT_EQ(loaded->GetJTagTicks(), 64);
    EXPECT_FALSE(loaded->GetUseAnimationEffects());
    EXPECT_FALSE(loaded->GetExpandFlowsOnMouseHover());
    EXPECT_EQ(loaded->GetMouseHoverDelay(), 900);
    EXPECT_TRUE(loaded->GetAutoShowCustomInstruments());
    EXPECT_EQ(loaded->GetFirmwareAutoUpdateInterval(), 120);
    EXPECT_EQ(loaded->GetFirmwareProviderList(), QStringLiteral("file:///a/index.xml\nfile:///b/index.xml"));
    EXPECT_EQ(otherWorkbench.Calls, QStringList({"Changed", "SetJTagTicks 64"}));

    otherWorkbench.Calls.clear();
    loaded->LoadFromOptions(reader); // the same clock again: the library is left alone
    EXPECT_TRUE(otherWorkbench.Calls.isEmpty());
}

// ---- The JTAG clock slider ----

TEST(JTagTicksTrackBar, MapsPositionsAndTicksThroughItsTable) {
    const int32_t ticks[] = {255, 128, 64, 32, 16, 8, 4, 2, 1};
    for (int32_t position = 1; position <= 9; ++position) {
        EXPECT_EQ(JTagTicksFromTrackBarPosition(position), ticks[position - 1]) << position;
        EXPECT_EQ(TrackBarPositionFromJTagTicks(ticks[position - 1]), position) << position;
    }
    for (int32_t position : {0, 10, -1})
        EXPECT_EQ(JTagTicksFromTrackBarPosition(position), 4) << position;
    for (int32_t tick : {0, 3, 100, 256})
        EXPECT_EQ(TrackBarPositionFromJTagTicks(tick), 7) << tick;
}

// ---- The page "General" ----

class GeneralPage : public Preferences {
protected:
    template <class T> T* Control(const char* AName) {
        T* control = Page.findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    void Apply() {
        Workbench.Calls.clear();
        Page.GetStateControls();
    }

    InterfacePtr<TProcessFlowRunner> Runner{new TProcessFlowRunner(nullptr)};
    TFPGAPrefsForm_General Page{InterfacePtr<IKorvoWorkbenchPreferences_Internal>(Prefs.Get()),
                                InterfacePtr<IProcessFlowRunner>(Runner.Get())};
};

TEST_F(GeneralPage, ShowsThePreferencesAndWritesThemBack) {
    Prefs->SetPollInterval(25);
    Prefs->SetJTagTicks(2);
    Page.SetStateControls();
    EXPECT_EQ(Control<TXPSpinEdit>("Edit_Interval")->Value(), 25);
    EXPECT_EQ(Control<TXPTrackBar>("TrackBar_JTagTicks")->Position(), 8);
    EXPECT_TRUE(Control<TXPCheckBox>("Check_IgnoreSoftware")->Checked());
    EXPECT_FALSE(Control<TXPCheckBox>("Check_IgnoreProjectSources")->Checked());
    EXPECT_EQ(Page.GetNotificationCode(), 15);

    Apply(); // nothing changed: nothing announced, the clock not touched
    EXPECT_TRUE(Workbench.Calls.isEmpty());

    Control<TXPTrackBar>("TrackBar_JTagTicks")->SetPosition(1);
    Apply();
    EXPECT_EQ(Prefs->GetJTagTicks(), 255);
    EXPECT_EQ(Workbench.Calls, QStringList({"Changed", "SetJTagTicks 255"}));
    Control<TXPTrackBar>("TrackBar_JTagTicks")->SetPosition(9);
    Apply();
    EXPECT_EQ(Prefs->GetJTagTicks(), 1);
}

TEST_F(GeneralPage, DefaultsSetTheControlsOnly) {
    Page.SetStateControls();
    Page.SetDefaultState();
    EXPECT_EQ(Prefs->GetJTagTicks(), 4);
    EXPECT_TRUE(Control<TXPCheckBox>("Check_IgnoreProjectSources")->Checked());
    Apply();
    EXPECT_EQ(Prefs->GetJTagTicks(), 32);
    EXPECT_TRUE(Prefs->GetIgnoreProjectSources());
    EXPECT_FALSE(Prefs->GetLive());
}

TEST_F(GeneralPage, EditsFollowTheirCheckBoxes) {
    Page.SetStateControls();
    auto* poll = Control<TXPCheckBox>("Check_Poll");
    auto* interval = Control<TXPSpinEdit>("Edit_Interval");
    auto* expand = Control<TXPCheckBox>("Check_ExpandOnMouseHover");
    auto* delay = Control<TXPSpinEdit>("Edit_MouseHoverDelay");
    EXPECT_TRUE(interval->isEnabled());
    poll->SetChecked(false);
    EXPECT_FALSE(interval->isEnabled());
    expand->SetChecked(false);
    EXPECT_FALSE(delay->isEnabled());
    expand->SetChecked(true);
    EXPECT_TRUE(delay->isEnabled());

    Prefs->SetPoll(false);
    Page.SetStateControls();
    EXPECT_FALSE(interval->isEnabled());
}

TEST_F(GeneralPage, ARunningFlowLocksLiveAndTheFlowOptions) {
    QDir().mkpath(ScreenshotsDir());
    Runner->RunStarted();
    Page.SetStateControls();
    for (const char* name :
         {"Check_Live", "Check_IgnoreProjectSources", "Check_IgnoreSoftware", "Check_IgnoreVendorTools"})
        EXPECT_FALSE(Control<TXPCheckBox>(name)->isEnabled()) << name;
    for (const char* name :
         {"Check_LiveAtStartup", "Check_Poll", "Check_ShowSummary", "Check_UseAnimationEffects"})
        EXPECT_TRUE(Control<TXPCheckBox>(name)->isEnabled()) << name;
    Page.grab().save(
        QDir(ScreenshotsDir()).filePath(QStringLiteral("FPGAPrefsForm_General_FlowRunning.png")));

    Runner->RunEnded();
    Page.SetStateControls();
    EXPECT_TRUE(Control<TXPCheckBox>("Check_Live")->isEnabled());
    Page.grab().save(QDir(ScreenshotsDir()).filePath(QStringLiteral("FPGAPrefsForm_General.png")));
}

} // namespace

namespace {

// The Live switch and the clock through the real JTAG library on the simulated board.
TEST(PreferencesOnTheSimulatedBoard, GoLiveSetTheClockAndGoOff) {
    qputenv("RACKMERE_SIM_BOARDS", "1");
    rt_device_testing::ForgetAllBindings();
    rt_device_testing::SetModuleFolderOverride(SystemDir());
    TFakeWorkbench workbench;
    {
        InterfacePtr<TKorvoWorkspacePreferences> prefs(new TKorvoWorkspacePreferences(&workbench));
        prefs->SetLive(true);
        ASSERT_TRUE(prefs->GetLive());
        ScanJTagPorts(); // what the workbench does after going live
        EXPECT_GT(GetJTagPortCount(), 0);
        prefs->SetJTagTicks(JTagTicksFromTrackBarPosition(2));
        EXPECT_EQ(prefs->GetJTagTicks(), 128);
        prefs->SetLive(false);
        EXPECT_FALSE(prefs->GetLive());
        EXPECT_TRUE(TLiveLock().TryAcquire());
    }
    rt_device_testing::SetModuleFolderOverride(QString());
    rt_device_testing::ForgetAllBindings();
    qunsetenv("RACKMERE_SIM_BOARDS");
}

} // namespace
