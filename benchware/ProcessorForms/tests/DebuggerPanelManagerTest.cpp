// The debugger panels of processor devices: made when a processor is added, removed when
// it goes, and shown again on its return when they were shown when it went.
#include <gtest/gtest.h>

#include "benchware/ProcessorForms/Form_OCDS.h"
#include "benchware/ProcessorForms/Manage_KorvoDebuggerPanels.h"
#include "testing/FakeProcessorDevice.h"

using device_testing::TFakeProcessorDevice;

namespace {

// Records what the manager asks of the host; Visible says which panels the host shows.
class TRecordingHost : public TDebuggerPanelHost {
public:
    // The lists belong to the test, which can still read and change them after the host has moved
    // into the manager. They must therefore be declared before the manager and outlive it.
    explicit TRecordingHost(QStringList& ALog, QStringList& AVisible)
        : Log(ALog)
        , Visible(AVisible) {}
    void AddView(const InterfacePtr<IServerView>& View) override {
        Log << QStringLiteral("add ") + View->GetViewName();
    }
    void RemoveView(const InterfacePtr<IServerView>& View) override {
        Log << QStringLiteral("remove ") + View->GetViewName();
    }
    bool IsPanelVisible(const QString& Name) override { return Visible.contains(Name); }
    void SetPanelVisible(const QString& Name, bool Shown) override {
        // Only logged: Visible stays as it is, so the test alone decides what IsPanelVisible
        // answers.
        Log << (Shown ? QStringLiteral("show ") : QStringLiteral("hide ")) + Name;
    }
    QStringList& Log;
    QStringList& Visible;
};

// Four devices cover the ways into and past IsProcessor: the default kinds, "SPROC" alone, no
// supported kind, and no driver at all.
TEST(DebuggerPanelManager, ProcessorsGetOnePanelEachAndOthersNone) {
    QStringList log, visible;
    TFakeProcessorDevice core(QStringLiteral("Core"), QStringLiteral("MRW3000"));
    TFakeProcessorDevice soft(QStringLiteral("Soft"), QStringLiteral("KVO32"));
    soft.SupportedKinds = {QStringLiteral("SPROC")};
    TFakeProcessorDevice plain(QStringLiteral("Plain"), QStringLiteral("FPGA"));
    plain.SupportedKinds.clear();
    TFakeProcessorDevice loose(QStringLiteral("Loose"), QStringLiteral("MRW3000"));
    // Same family as the first device, so the missing driver is what keeps it from getting a
    // panel.
    loose.HasDriver = false;
    // The manager goes first: its panels hold the devices.
    TKorvoDebuggerPanelManager manager(std::make_unique<TRecordingHost>(log, visible), [](IKorvoDevice&) {
        return QStringLiteral("/projects/Design.PrjFpg");
    });
    for (TFakeProcessorDevice* device : {&core, &soft, &plain, &loose})
        manager.DeviceAdded(device);
    manager.ShowPanel(&core); // a second time: nothing new
    // The whole log is compared, so a second "add" for the first device, an "add" for the other
    // two, or a "show" would fail here. No panel is shown because visible is empty.
    EXPECT_EQ(log, QStringList({"add KorvoDebuggerID_Core", "add KorvoDebuggerID_Soft"}));
    TKorvoDebuggerPanel* panel = manager.FindPanel(core);
    // Fatal, because the lines below dereference the panel.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetKorvoDevice().Get(), static_cast<IKorvoDevice*>(&core));
    EXPECT_EQ(panel->GetCategory(), QStringLiteral("&Instruments"));
    EXPECT_EQ(panel->GetSubCategory(), QString());
    EXPECT_NE(panel->GetIsPanel(), 0);
    EXPECT_EQ(panel->ProcessorForm()->Project(), QStringLiteral("/projects/Design.PrjFpg"));
    EXPECT_EQ(manager.FindPanel(plain), nullptr);
}

// Two devices go and come back in the same way; they differ just in whether the host reports their
// panel as visible at the moment of removal.
TEST(DebuggerPanelManager, APanelShownWhenItsDeviceWentIsShownOnItsReturn) {
    QStringList log, visible;
    TFakeProcessorDevice shown(QStringLiteral("Shown"), QStringLiteral("MRW3000"));
    TFakeProcessorDevice hidden(QStringLiteral("Hidden"), QStringLiteral("MRW3000"));
    TKorvoDebuggerPanelManager manager(std::make_unique<TRecordingHost>(log, visible));
    manager.DeviceAdded(&shown);
    manager.DeviceAdded(&hidden);
    // Stands for the user opening the panel. It has to come before DeviceRemoved, since afterwards
    // the panel is gone and the host has nothing left to report on.
    visible << QStringLiteral("KorvoDebuggerID_Shown");
    manager.DeviceRemoved(&shown);
    manager.DeviceRemoved(&hidden);
    EXPECT_EQ(manager.FindPanel(shown), nullptr);
    EXPECT_EQ(manager.VisiblePanels().Count(), 1);
    // Drops the entries of the first round, so that the comparison below sees the return alone.
    log.clear();
    manager.DeviceAdded(&shown);
    manager.DeviceAdded(&hidden);
    // The order counts too: the host gets the view before it is asked to show it.
    EXPECT_EQ(log, QStringList({"add KorvoDebuggerID_Shown", "show KorvoDebuggerID_Shown",
                                "add KorvoDebuggerID_Hidden"}));
    // Hidden when it went the next time: forgotten.
    visible.clear();
    manager.DeviceRemoved(&shown);
    EXPECT_EQ(manager.VisiblePanels().Count(), 0);
}

} // namespace
