// The counter, generator and terminal panels on the default simulated board, end to end:
// through the drivers, Chainwarden.so's soft-device channel and the simulated cable into
// TessaplexSim.so, whose counter measures the generator on channel A and 32 768 Hz on B
// and whose terminal sends back what it receives.
#include <cmath>

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "benchware/FrequencyCounter/Form_FrequencyCounter.h"
#include "benchware/FrequencyCounter/Korvo_FrequencyCounter_Object.h"
#include "benchware/FrequencyGenerator/Form_FrequencyGenerator.h"
#include "benchware/FrequencyGenerator/Korvo_FrequencyGenerator_Object.h"
#include "benchware/Terminal/Form_Terminal.h"
#include "benchware/Terminal/Korvo_Terminal_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimFrequencyCounter.h"
#include "sim/SimFrequencyGenerator.h"
#include "sim/SimTerminal.h"

using namespace benchware;
using namespace instrument_test;

namespace {

constexpr int64_t cSecond = 1'000'000'000;

} // namespace

TEST_F(SimBoard, CounterReadsTheGeneratorAndItsOtherInputForSeveralGates) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto counter = Attach<TKorvo_FrequencyCounter>(sim::TSimFrequencyCounter::Idcode);
    auto generator = Attach<TKorvo_FrequencyGenerator>(sim::TSimFrequencyGenerator::Idcode);
    auto counterForm = counter->Form<TFrequencyCounterForm>();
    auto generatorForm = generator->Form<TFrequencyGeneratorForm>();
    generatorForm->show();
    counterForm->show();
    // Both channels measure frequencies; B keeps its gate of 0.5 s.
    counterForm->ButtonB_ModeClick();
    ASSERT_EQ(counterForm->ModeB, 0);
    struct Case {
        int32_t Request;
        const char* Gate;
        double GateSeconds;
        double Output; // what the generator's dividers give
    };
    const Case cases[] = {
        {1'000'000, "ButtonA_Secs_05", 0.5, 1e6},  {115'200, "ButtonA_Secs_01", 0.1, 50e6 / 434},
        {9'600, "ButtonA_Secs_1", 1.0, 9'600},     {3, "ButtonA_Secs_10", 10.0, 3},
        {10'000'000, "ButtonA_Secs_5", 5.0, 10e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Request);
        generatorForm->Event_RequestFrequency(c.Request, false, false);
        counterForm->findChild<TCustomInstrumentButton*>(c.Gate)->click();
        ASSERT_EQ(Advance(int64_t(std::llround(2 * std::max(c.GateSeconds, 0.5) * cSecond))), 0);
        counterForm->PollCounts();
        EXPECT_DOUBLE_EQ(counterForm->ActualGateFrequencyA, 1 / c.GateSeconds);
        // Within the counter's resolution: one edge more or less per gate.
        EXPECT_LE(std::fabs(counterForm->ValueA - c.Output), counterForm->ActualGateFrequencyA)
            << counterForm->CountA;
        EXPECT_LE(std::fabs(counterForm->ValueB - 32'768), counterForm->ActualGateFrequencyB);
    }
    EXPECT_EQ(counterForm->findChild<TInstrumentLabel*>("Label_MeasuredFrequencyUnitsA")->text(), "MHz");
    EXPECT_EQ(counterForm->findChild<TInstrumentLabel*>("Label_MeasuredFrequencyB")->text(), "32.768 ");
    EXPECT_EQ(counterForm->findChild<TInstrumentLabel*>("Label_MeasuredFrequencyUnitsB")->text(), "KHz");

    // A paused channel keeps its count; Count mode shows it as edges.
    counterForm->ButtonA_RunClick();
    EXPECT_EQ(counterForm->findChild<TInstrumentLabel*>("Label_PausedA")->text(), "Paused");
    counterForm->PollCounts();
    const uint32_t held = counterForm->CountA;
    ASSERT_EQ(Advance(cSecond), 0);
    counterForm->PollCounts();
    EXPECT_EQ(counterForm->CountA, held);
    SaveShot(*counterForm, QStringLiteral("TFrequencyCounterForm"));
}

TEST_F(SimBoard, GeneratorRegistersForRequestedFrequencies) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto generator = Attach<TKorvo_FrequencyGenerator>(sim::TSimFrequencyGenerator::Idcode);
    auto form = generator->Form<TFrequencyGeneratorForm>();
    form->show();
    using G = sim::TSimFrequencyGenerator;
    struct Case {
        int32_t Request;
        bool Require5050;
        uint32_t Divisor;
        uint16_t Config;
        int32_t Actual;
        const char* Error;
    };
    const Case cases[] = {
        {1'000'000, true, 24, G::ConfigMainDivider | G::ConfigSquarer, 1'000'000, ""},
        {1'000'000, false, 49, G::ConfigMainDivider, 1'000'000, ""},
        {9'600, true, 2'603, G::ConfigMainDivider | G::ConfigSquarer, 9'600, ""},
        {115'200, true, 216, G::ConfigMainDivider | G::ConfigSquarer, 115'207, "+0.006%"},
        {50'000'000, true, 0, 0, 50'000'000, ""},
        {10'000'000, true, 0, G::ConfigDiv5A, 10'000'000, ""},
        {25'000'000, true, 0, G::ConfigSquarer, 25'000'000, ""},
        {25'000'000, false, 1, G::ConfigMainDivider, 25'000'000, ""},
        {3, false, 74'073, G::ConfigMainDivider | G::ConfigDiv9 | G::ConfigDiv25, 3, ""},
        {7'000'000, true, 0, G::ConfigDiv3A | G::ConfigDiv2_5, 6'666'666, "-4.762%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Request);
        form->Require5050 = c.Require5050;
        form->Event_RequestFrequency(c.Request, false, false);
        // Read back through the driver and the chain.
        EXPECT_EQ(generator->Driver->GetProcessorRegisterValue(0), c.Divisor);
        EXPECT_EQ(generator->Driver->GetProcessorRegisterValue(1), c.Config);
        EXPECT_EQ(form->ActualFrequency, c.Actual);
        EXPECT_EQ(form->GetDeviceFrequency(), c.Actual);
        EXPECT_EQ(form->findChild<TInstrumentLabel*>("Label_ActualFrequencyError")->text(), c.Error);
    }
    form->Require5050 = true;
    form->Event_RequestFrequency(115'200, false, false);
    SaveShot(*form, QStringLiteral("TFrequencyGeneratorForm"));
}

TEST_F(SimBoard, TerminalSendsAndReceivesABurstLongerThanTheFifo) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto terminal = Attach<TKorvo_Terminal>(sim::TSimTerminal::Idcode);
    auto form = terminal->Form<TTerminalForm>();
    form->show();
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789 times.");
    ASSERT_GT(text.size(), int(sim::TSimTerminal::DefaultFifoDepth));
    // Typed into the window: each key goes out through the transmit queue.
    form->TerminalWindow->Options = {};
    for (QChar c : text)
        form->TerminalWindow->OnTransmitChar(c);
    for (int tick = 0; tick < 1000 && form->TerminalWindow->GetLines().join(QString()) != text; ++tick) {
        form->Timer_UpdateIntervalTimer();
        ASSERT_EQ(Advance(sim::TSimTerminal::DefaultCharacterTime), 0);
    }
    EXPECT_EQ(form->TerminalWindow->GetLines().join(QString()), text);
    EXPECT_TRUE(form->TransmitBuffer.isEmpty());
    EXPECT_TRUE(form->ReceiveBuffer.isEmpty());
    SaveShot(*form, QStringLiteral("TTerminalForm"));
}

// The three panels as the rack stacks them, each cut to its rack height.
TEST_F(SimBoard, RackWithTheThreeInstruments) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    auto counter = Attach<TKorvo_FrequencyCounter>(sim::TSimFrequencyCounter::Idcode);
    auto generator = Attach<TKorvo_FrequencyGenerator>(sim::TSimFrequencyGenerator::Idcode);
    auto terminal = Attach<TKorvo_Terminal>(sim::TSimTerminal::Idcode);
    QWidget rack;
    rack.setObjectName(QStringLiteral("Rack"));
    int top = 0;
    std::vector<std::unique_ptr<TRackInstrumentForm>> forms;
    forms.push_back(counter->Form<TFrequencyCounterForm>());
    forms.push_back(generator->Form<TFrequencyGeneratorForm>());
    forms.push_back(terminal->Form<TTerminalForm>());
    for (auto& form : forms) {
        form->setParent(&rack);
        const int32_t height = form->GetInstrumentHeight();
        form->setGeometry(0, top, cRackInstrumentWidth, height);
        top += height;
    }
    rack.resize(cRackInstrumentWidth, top);
    rack.show();
    ASSERT_EQ(Advance(cSecond), 0);
    auto* counterForm = static_cast<TFrequencyCounterForm*>(forms[0].get());
    counterForm->PollCounts();
    auto* terminalForm = static_cast<TTerminalForm*>(forms[2].get());
    for (QChar c : QStringLiteral("Hello from the rack"))
        terminalForm->QueueTransmitChar(c.toLatin1());
    for (int tick = 0; tick < 100; ++tick) {
        terminalForm->Timer_UpdateIntervalTimer();
        ASSERT_EQ(Advance(sim::TSimTerminal::DefaultCharacterTime), 0);
    }
    EXPECT_EQ(top, 145 + 133 + 264);
    EXPECT_EQ(counterForm->findChild<TInstrumentLabel*>("Label_MeasuredFrequencyA")->text(), " 1 ");
    EXPECT_EQ(terminalForm->TerminalWindow->GetLines().join(QString()), "Hello from the rack");
    SaveShot(rack, QStringLiteral("Rack_CounterGeneratorTerminal"));
    for (auto& form : forms)
        form->setParent(nullptr);
}
