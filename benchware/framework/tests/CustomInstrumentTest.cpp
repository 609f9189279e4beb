// The custom instrument runtime: signals bound to widgets by name, batched updates, the
// designed panel's style, instrument actions and the options dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QSpinBox>

#include "benchware/framework/RT_CustomInstrument.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "testing/TestSupport.h"

using namespace benchware;
using namespace framework_test;

namespace {

class TBoundWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString SignalName MEMBER SignalName)
    Q_PROPERTY(uint SignalValue MEMBER SignalValue)
public:
    using QWidget::QWidget;
    QString SignalName;
    uint SignalValue = 0xFFFF;
};

class TTrace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString SignalName MEMBER SignalName)
    Q_PROPERTY(uint SignalValue MEMBER SignalValue)
public:
    QString SignalName;
    uint SignalValue = 0xFFFF;
};

class TGraph : public QWidget, public IMultiSignalControl {
public:
    using QWidget::QWidget;
    TTrace Traces[2];
    std::vector<QObject*> GetSignalItems() override { return {&Traces[0], &Traces[1]}; }
    HRESULT QueryInterface(const TGUID&, void** obj) noexcept override {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    int32_t _AddRef() noexcept override { return 0; }
    int32_t _Release() noexcept override { return 0; }
};

class TPanel : public TDesignedAreaPanel {
public:
    using TDesignedAreaPanel::TDesignedAreaPanel;
    bool GetIsStandardRackPanel() override { return true; }
};

// The frame's side: records captures and writes.
class TSignalSource : public TInterfacedObject<ICustomInstrumentSignals> {
public:
    std::vector<TCustomInstrumentSignal*> Inputs, Outputs;
    int Captures = 0;
    std::vector<std::vector<QString>> Writes;
    uint32_t Captured = 0;

    int32_t GetInputSignalCount() override { return int32_t(Inputs.size()); }
    TCustomInstrumentSignal* GetInputSignal(int32_t Index) override { return Inputs.at(size_t(Index)); }
    int32_t GetOutputSignalCount() override { return int32_t(Outputs.size()); }
    TCustomInstrumentSignal* GetOutputSignal(int32_t Index) override { return Outputs.at(size_t(Index)); }
    TCustomInstrumentSignal* GetSignalByName(const QString&) override { return nullptr; }
    void BeginSignalUpdate() override { ++Captures; }
    uint32_t GetInputSignalValue(TCustomInstrumentSignal*) override { return Captured; }
    void WriteOutputSignals(const std::vector<TCustomInstrumentSignal*>& Signals) override {
        std::vector<QString> names;
        for (auto* s : Signals)
            names.push_back(s->Name);
        Writes.push_back(names);
    }
};

struct TRig {
    TPanel Panel;
    TSignalSource* Source = new TSignalSource;
    InterfacePtr<ICustomInstrumentSignals> Held{Source};
    TCustomInstrumentSignalManager Manager{&Panel,
                                           InterfacePtr<IInterface>(static_cast<IInterface*>(Source))};
    QStringList Changes;
    TCustomInstrumentOutputSignal Out{
        &Manager, "Out", 8, 0, false, [this](TCustomInstrumentSignal* s) { Changes << "out " + s->Name; }};
    TCustomInstrumentOutputSignal Led{
        &Manager, "Led", 1, 0, false, [this](TCustomInstrumentSignal* s) { Changes << "out " + s->Name; }};
    TCustomInstrumentInputSignal In{
        &Manager, "In", 8, 0, true, [this](TCustomInstrumentSignal* s) { Changes << "in " + s->Name; }};
};

} // namespace

TEST(CustomInstrumentSignals, BitsReachWidgetsByName) {
    TRig rig;
    const struct {
        const char* Widget;
        uint Expected;
    } cases[] = {{"bus[3..0]", 5}, {"Bus[7..4]", 10}, {"Bus", 1},
                 {"Bus[0..3]", 0}, {"Bus[5]", 1},     {"Other", 0xFFFF}};
    std::vector<TBoundWidget*> widgets;
    auto* holder = new QWidget(&rig.Panel); // owned below the panel, not directly by it
    for (const auto& c : cases) {
        widgets.push_back(new TBoundWidget(holder));
        widgets.back()->SignalName = c.Widget;
    }
    auto* graph = new TGraph(&rig.Panel);
    graph->Traces[0].SignalName = "Bus[1..0]";
    graph->Traces[1].SignalName = "Clock";
    TCustomInstrumentInputSignal bus(&rig.Manager, "Bus[7..0]", 8, 0, true, nullptr);
    ASSERT_EQ(bus.SetValue(0xA5), S_OK);
    for (size_t i = 0; i < widgets.size(); ++i)
        EXPECT_EQ(widgets[i]->SignalValue, cases[i].Expected) << cases[i].Widget;
    EXPECT_EQ(graph->Traces[0].SignalValue, 1u);
    EXPECT_EQ(graph->Traces[1].SignalValue, 0xFFFFu);
    EXPECT_TRUE(rig.Changes.isEmpty()); // an input is not sent anywhere
}

TEST(CustomInstrumentSignals, OutputsGoOutAtOnceOrOnceAtTheEndOfAnUpdate) {
    TRig rig;
    auto* widget = new TBoundWidget(&rig.Panel);
    widget->SignalName = "Out[7..0]";
    rig.Out.SetValue(3);
    EXPECT_EQ(rig.Changes, QStringList{"out Out"});
    EXPECT_EQ(widget->SignalValue, 3u);
    // The same value again: nothing written, no widget refreshed.
    widget->SignalValue = 99;
    rig.Out.SetValue(3);
    EXPECT_EQ(rig.Changes.size(), 1);
    EXPECT_EQ(widget->SignalValue, 99u);

    rig.Changes.clear();
    rig.Manager.BeginUpdate();
    rig.Manager.BeginUpdate();
    EXPECT_EQ(rig.Source->Captures, 1);
    rig.Out.SetValue(4);
    rig.Led.SetValue(1);
    rig.Out.SetValue(5);
    rig.Source->Captured = 0x42;
    rig.In.ForceGetSetValue();
    EXPECT_EQ(rig.In.InternalValue, 0x42u);
    rig.Manager.EndUpdate();
    EXPECT_TRUE(rig.Source->Writes.empty());
    rig.Manager.EndUpdate();
    EXPECT_EQ(rig.Source->Writes, (std::vector<std::vector<QString>>{{"Out", "Led"}}));
    EXPECT_TRUE(rig.Changes.isEmpty());
    EXPECT_FALSE(rig.Manager.IsInUpdate());
    // Outside an update an input asks its handler.
    rig.In.ForceGetSetValue();
    EXPECT_EQ(rig.Changes, QStringList{"in In"});
}

TEST(CustomInstrumentSignals, CloneKeepsClassManagerAndHandler) {
    TRig rig;
    const std::unique_ptr<TCustomInstrumentSignal> copy = rig.Out.CloneSignal();
    EXPECT_NE(dynamic_cast<TCustomInstrumentOutputSignal*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Manager, &rig.Manager);
    EXPECT_EQ(copy->Name, "Out");
    copy->ForceGetSetValue();
    EXPECT_EQ(rig.Changes, QStringList{"out Out"});
}

TEST(DesignedAreaPanel, StyleFollowsTheEnclosingBackgroundPanel) {
    TPanel alone;
    EXPECT_EQ(alone.BackgroundStyle(), ipsDarkGray);
    TInstrumentBackgroundPanel background;
    background.SetStyle(ipsLightGray);
    TPanel inside;
    inside.setParent(&background); // the panel's style goes to its new background
    EXPECT_EQ(background.Style(), ipsDarkGray);
    background.SetStyle(ipsLightGray);
    EXPECT_EQ(inside.BackgroundStyle(), ipsLightGray);
    inside.SetBackgroundStyle(ipsMidGray);
    EXPECT_EQ(background.Style(), ipsMidGray);
    EXPECT_TRUE(inside.RackmerePanelOptions().Resizeable);
    int readWrites = 0;
    inside.OnReadWrite = [&](QObject* Sender) { readWrites += Sender == &inside; };
    inside.DoReadWrite();
    EXPECT_EQ(readWrites, 1);
}

TEST(InstrumentActions, BroadcastCarriesTheRequest) {
    class TClient : public TTestClient {
    public:
        uint8_t Id = 0, Action = 9;
        int32_t Code = 0;
        void BroadcastNotification(const InterfacePtr<INotification>& N) override {
            InterfacePtr<IKorvoNotificationWithInterface> korvo;
            ASSERT_TRUE(Supports(N, korvo));
            Code = korvo->GetCode();
            InterfacePtr<IInstrumentActionData> data;
            ASSERT_TRUE(Supports(korvo->GetData(), data));
            Id = data->GetInstrumentID();
            Action = data->GetAction();
        }
    } client;
    TClientScope scope(&client);
    BroadcastInstrumentAction(7, iaHide);
    EXPECT_EQ(client.Code, cKorvoInstrumentAction);
    EXPECT_EQ(client.Id, 7);
    EXPECT_EQ(client.Action, iaHide);
    EXPECT_EQ(SignalManager(), nullptr);
}

TEST(CustomInstrumentOptions, OkTakesTheEditedIntervalCancelKeepsIt) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            EXPECT_EQ(Form.windowTitle(), "Custom Instrument - Options");
            auto* spin = Form.findChild<QSpinBox*>("SpinEdit_Interval");
            EXPECT_EQ(spin->value(), 500);
            spin->setValue(250);
            QDir().mkpath(testing_support::ScreenshotsDir());
            Form.adjustSize();
            Form.grab().save(testing_support::ScreenshotsDir() + "/TCustomInstrumentOptionsForm.png");
            return confirm ? mrOk : mrCancel;
        });
        int32_t interval = 500;
        EXPECT_EQ(ShowCustomInstrumentOptions(interval), confirm);
        EXPECT_EQ(interval, confirm ? 250 : 500);
        SetModalFormHook(previous);
    }
}

#include "CustomInstrumentTest.moc"
