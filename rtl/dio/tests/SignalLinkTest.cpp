#include <gtest/gtest.h>

#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/dio/tests/DIOTestFakes.h"

namespace {

using namespace dio_testing;

using SignalLink = TSignalFormTest;

TEST_F(SignalLink, ComposesAndDistributesBitExact) {
    Leds->Value = 0xA0;
    Switches->Value = 0x3;
    auto* input = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..4],U2:SW[1..0]"_qs);
    EXPECT_EQ(input->Width(), 6);
    EXPECT_EQ(input->GetMaxValue(), 63u);
    EXPECT_EQ(input->SignalNames(), (QStringList{u"U1:LEDS"_qs, u"U2:SW"_qs}));
    std::vector<uint32_t> told;
    input->OnChange = [&](TIOSignalLink*, TSignalValueType AValue) { told.push_back(AValue); };
    Poll();
    Poll(); // unchanged: no second OnChange
    EXPECT_EQ(input->GetValue(), 0x2Bu);
    EXPECT_EQ(told, std::vector<uint32_t>{0x2B});

    Leds->Value = 0xAC;
    Switches->Value = 0xF;
    auto* output = NewLink<TOutputIOSignalLink>(u"U1:LEDS[7..4],U2:SW[1..0]"_qs);
    output->SetValue(0x15);
    EXPECT_EQ(Leds->Value, 0x5Cu);    // bits 7..4 := 0x5, the rest untouched
    EXPECT_EQ(Switches->Value, 0xDu); // bits 1..0 := 0x1
    EXPECT_EQ(output->ComposeValue(), 0x15u);

    // A full 32-bit structure keeps every bit.
    TFakeSignal* wide = U1->AddSignal(u"BUS[31..0]"_qs, 32, 0);
    auto* full = NewLink<TOutputIOSignalLink>(u"U1:BUS[15..0] U1:BUS[31..16]"_qs);
    EXPECT_EQ(full->GetMaxValue(), 4294967295u);
    full->SetValue(0x89ABCDEF);
    EXPECT_EQ(wide->Value, 0xCDEF89ABu);
    EXPECT_EQ(full->ComposeValue(), 0x89ABCDEFu);
}

TEST_F(SignalLink, RefusesStructuresThatCannotBeCarried) {
    auto* link = NewLink<TOutputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    const char* refused[] = {
        "U1:LEDS[31..0],U2:SW[0]", // 33 bits
        "U1:LEDS[39..8]",          // bits above 31
        "U1:LEDS[0..7]",           // reversed
        "U1:LEDS[-1..0]",
        "U1:LEDS[x..0]", // malformed range
        "U1:LEDS[3",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(link->SetCompoundSignalName(QString::fromUtf8(text)), ESignalLinkError);
        EXPECT_EQ(link->GetCompoundSignalName(), u"U1:LEDS[7..0]"_qs);
        EXPECT_EQ(link->Width(), 8);
    }
    // Items without ":" are ignored; an item without a range is bit 0.
    link->SetCompoundSignalName(u"junk,U1:LEDS,\"U2:SW[3]\""_qs);
    EXPECT_EQ(link->Width(), 2);
}

TEST_F(SignalLink, EmptyAndUnresolvedStructures) {
    auto* empty = NewLink<TInputIOSignalLink>(QString());
    int changes = 0;
    empty->OnChange = [&](TIOSignalLink*, TSignalValueType) { ++changes; };
    Poll();
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->GetMaxValue(), 0u);
    EXPECT_EQ(changes, 0);

    // Unknown instruments and signals read as 0 and drop writes.
    auto* unknown = NewLink<TOutputIOSignalLink>(u"U9:LEDS[3..0],U1:NOPE[1..0],U1:LEDS[1..0]"_qs);
    EXPECT_EQ(unknown->ComposeValue(), 0u);
    unknown->SetValue(0xFF);
    EXPECT_EQ(Leds->Value, 0xAFu);
    EXPECT_EQ(unknown->ComposeValue(), 0x3u);
}

TEST_F(SignalLink, ChunksFollowARebuiltInstrumentList) {
    auto* link = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    Poll();
    EXPECT_EQ(link->GetValue(), 0xACu);

    // The FPGA is programmed again: U1 is a new instrument, the old one goes away.
    bool oldFreed = false;
    Leds->Freed = &oldFreed;
    auto* port = static_cast<TFakePort*>(Scope.Workbench->Ports[0].Get());
    port->Links.erase(port->Links.begin());
    TFakeInstrument* newU1 = Scope.Workbench->AddInstrument(port, u"U1"_qs, 1);
    newU1->AddSignal(u"LEDS[7..0]"_qs, 8, 0x11);
    Scope.ClientObject->Broadcast(
        static_cast<IKorvoNotification*>(new TKorvoNotification(cKorvoFPGAProgrammed)));
    Poll();
    EXPECT_EQ(link->GetValue(), 0x11u);
    EXPECT_TRUE(oldFreed); // the link no longer holds the old signal
}

TEST_F(SignalLink, OutputChangeHandlerMayRewriteTheValue) {
    TFakeControl control(true);
    auto* link = NewLink<TOutputIOSignalLink>(u"U1:LEDS[3..0]"_qs);
    link->AddControl(&control);
    link->OnChange = [](TIOSignalLink*, TSignalValueType& AValue) { AValue = 0; };
    link->SetValue(1); // the handler makes it 0, and 0 is written
    EXPECT_EQ(Leds->Value, 0xA0u);
    EXPECT_EQ(control.SignalValue, 0u);
    Leds->Value = 0xA5;
    Poll(); // the signal reads 5, the handler makes it 0, and 0 reaches the signal and the control
    EXPECT_EQ(link->GetValue(), 0u);
    EXPECT_EQ(Leds->Value, 0xA0u);
    EXPECT_EQ(control.SignalValue, 0u);
}

TEST_F(SignalLink, ControlsFollowTheLinkAndDriveOutputs) {
    auto* input = NewLink<TInputIOSignalLink>(u"U2:SW[3..0]"_qs);
    auto* output = NewLink<TOutputIOSignalLink>(u"U1:LEDS[7..4]"_qs);
    TFakeControl display(false);
    TFakeControl knob(true);
    TFakeControl second(true);
    input->AddControl(&display);
    input->AddControl(&display);
    output->AddControl(&knob);
    output->AddControl(&second);
    EXPECT_EQ(input->ControlCount(), 1);
    Manager->Loaded();

    Poll();
    EXPECT_EQ(display.SignalValue, 0xFu);
    EXPECT_EQ(knob.SignalValue, 0xAu);

    // The user turns the knob: the signal is written and the other control follows.
    knob.UserSets(0x3);
    EXPECT_EQ(output->GetValue(), 0x3u);
    EXPECT_EQ(Leds->Value, 0x3Cu);
    EXPECT_EQ(second.SignalValue, 0x3u);
    // A control that cannot drive outputs is not heard.
    display.UserSets(0x7);
    EXPECT_EQ(input->GetValue(), 0xFu);

    // The structure text: the same text tells nobody, a change of case does.
    const int before = knob.RangeApplied;
    output->SetCompoundSignalName(u"U1:LEDS[7..4]"_qs);
    EXPECT_EQ(knob.RangeApplied, before);
    output->SetCompoundSignalName(u"u1:LEDS[7..4]"_qs);
    EXPECT_EQ(knob.RangeApplied, before + 1);

    // A freed control leaves the link; a removed one is no longer hooked.
    {
        TFakeControl gone(true);
        output->AddControl(&gone);
        EXPECT_EQ(output->ControlCount(), 3);
    }
    EXPECT_EQ(output->ControlCount(), 2);
    output->RemoveControl(&second);
    second.UserSets(0x9);
    EXPECT_EQ(output->GetValue(), 0x3u);
}

TEST_F(SignalLink, GraphSignalsOfTheLinkFollowIt) {
    auto* leds = NewLink<TInputIOSignalLink>(u"U1:LEDS[7..0]"_qs);
    auto* switches = NewLink<TInputIOSignalLink>(u"U2:SW[3..0]"_qs);
    TFakeGraph graph;
    graph.First.SignalLink = leds;
    graph.Second.SignalLink = switches;
    leds->AddControl(&graph);
    switches->AddControl(&graph);
    Poll();
    EXPECT_EQ(graph.First.SignalValue, 0xACu);
    EXPECT_EQ(graph.Second.SignalValue, 0xFu);
}

TEST_F(SignalLink, DesignModeIgnoresPollsAndUserChanges) {
    Form.setProperty("DesignMode", true);
    auto* link = NewLink<TOutputIOSignalLink>(u"U1:LEDS[7..4]"_qs);
    TFakeControl knob(true);
    link->AddControl(&knob);
    Poll();
    knob.UserSets(0x1);
    EXPECT_EQ(link->GetValue(), 0u);
    EXPECT_EQ(Leds->Value, 0xACu);
}

TEST_F(SignalLink, CloneNamesAndAssignment) {
    auto* source = NewLink<TOutputIOSignalLink>(u"U1:LEDS[0]"_qs);
    source->OnChangeName = u"LedsChange"_qs;
    source->SetValue(1);
    TIOSignalLink* single = source->Clone(u"U1:LED[0]"_qs);
    EXPECT_EQ(single->objectName(), u"U1_LED_0"_qs);
    EXPECT_NE(qobject_cast<TOutputIOSignalLink*>(single), nullptr);
    EXPECT_EQ(single->parent(), &Form);
    EXPECT_EQ(single->Manager(), Manager);
    EXPECT_EQ(single->GetValue(), 1u);
    EXPECT_EQ(static_cast<TOutputIOSignalLink*>(single)->OnChangeName, u"LedsChange"_qs);
    EXPECT_EQ(source->Clone(u"U1:LED[3..1]"_qs)->objectName(), u"U1_LED_3_1"_qs);
    EXPECT_EQ(source->Clone(u"U1:LED[0]"_qs)->objectName(), u"U1_LED_0_1"_qs);

    // Input into output copies the structure and value but not the handler.
    auto* input = NewLink<TInputIOSignalLink>(u"U2:SW[3..0]"_qs);
    input->OnChangeName = u"SwitchChange"_qs;
    input->AssignTo(single);
    EXPECT_EQ(single->GetCompoundSignalName(), u"U2:SW[3..0]"_qs);
    EXPECT_EQ(single->Width(), 4);
    EXPECT_EQ(static_cast<TOutputIOSignalLink*>(single)->OnChangeName, u"LedsChange"_qs);
    QObject notALink;
    EXPECT_THROW(input->AssignTo(&notALink), ESignalLinkError);
}

TEST_F(SignalLink, ManagerOwnsItsLinksAndSharesTheGlobalSettings) {
    auto* a = NewLink<TInputIOSignalLink>(u"U1:LEDS[0]"_qs);
    NewLink<TInputIOSignalLink>(u"U1:LEDS[1]"_qs);
    EXPECT_EQ(Manager->SignalLinkCount(), 2);
    delete a; // a freed link leaves its manager
    EXPECT_EQ(Manager->SignalLinkCount(), 1);
    EXPECT_THROW(Manager->SignalLinks(1), EListError);

    int polls = 0;
    Manager->OnPoll = [&](TSignalLinkManager*) { ++polls; };
    Poll();
    Scope.Workbench->Log->clear();
    Manager->UpdateSignals(false, true);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(*Scope.Workbench->Log, (std::vector<QString>{u"U1 out"_qs, u"U2 out"_qs}));

    // A second form's manager: settings are the global timer's.
    QObject otherForm;
    auto* other = new TSignalLinkManager(&otherForm);
    other->SetAutoPolling(false);
    other->SetPollingInterval(500);
    EXPECT_FALSE(Manager->GetAutoPolling());
    EXPECT_EQ(Manager->GetPollingInterval(), 500u);

    // Freeing one form's manager leaves the global manager to the other.
    delete Manager;
    Manager = nullptr;
    ASSERT_TRUE(SignalInstrumentManager());
    int otherPolls = 0;
    other->OnPoll = [&](TSignalLinkManager*) { ++otherPolls; };
    Poll();
    EXPECT_EQ(otherPolls, 1);
    EXPECT_EQ(polls, 2);
    delete other;
    EXPECT_FALSE(SignalInstrumentManager());

    // A form being designed polls nothing: no global manager, the copies answer.
    QObject designForm;
    designForm.setProperty("DesignMode", true);
    TSignalLinkManager designTime(&designForm);
    EXPECT_FALSE(SignalInstrumentManager());
    EXPECT_TRUE(designTime.GetAutoPolling());
    EXPECT_EQ(designTime.GetPollingInterval(), uint32_t(cDefaultPollingInterval));
}

TEST_F(SignalLink, ALinkManagerKeepsTheManagerItRegisteredWith) {
    auto* manager = static_cast<TSignalInstrumentManager*>(SignalInstrumentManager().Get());
    // A script releases a manager it never created: the global reference goes, but the
    // link manager still holds and is polled by the one it registered with.
    ReleaseSignalInstrumentManager();
    EXPECT_FALSE(SignalInstrumentManager());
    int polls = 0;
    Manager->OnPoll = [&](TSignalLinkManager*) { ++polls; };
    manager->Poll();
    EXPECT_EQ(polls, 1);
    delete Manager; // unregisters there and lets it go
    Manager = nullptr;
    EXPECT_TRUE(Scope.ClientObject->Handlers.empty());
}

} // namespace
