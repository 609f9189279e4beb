// The terminal's driver and panel against the simulated terminal: receive and transmit
// handshakes, their limits per tick, polling while shown, no local echo, and saving the
// window.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "benchware/Terminal/Form_Terminal.h"
#include "benchware/Terminal/Korvo_Terminal_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentComms.h"
#include "sim/SimTerminal.h"

using namespace benchware;
using namespace instrument_test;

namespace {

// Gives each test its own bench, panel and simulated terminal. Members are made in the order
// declared: Form comes from Bench's instrument and Sim refers to an object Bench holds, so Bench
// must stay first. Destruction runs in reverse, so the panel goes before the bench it works on.
struct TerminalPanel : ::testing::Test {
    TSimBench<sim::TSimTerminal, TKorvo_Terminal> Bench{std::string("TERMINAL"), size_t(256)};
    std::unique_ptr<TTerminalForm> Form = Bench.Instrument->Form<TTerminalForm>();
    sim::TSimTerminal& Sim = *Bench.Sim;
};

} // namespace

TEST(TerminalDriver, IdentityAndRegisters) {
    TKorvo_Terminal driver;
    EXPECT_EQ(driver.GetIdCode(), 0x1006B473u);
    EXPECT_EQ(driver.GetDeviceName(), "TERMINAL");
    EXPECT_EQ(driver.GetFamilyDescription(), "Terminal Window Modules");
    const QStringList names{"ReadFromInstrument", "WriteFromInstrument", "Status", ""};
    // Index 3 is one past the last register: it must give an empty name and a width of 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(driver.GetProcessorRegisterName(i), names[i]);
        EXPECT_EQ(driver.GetProcessorRegisterWidth(i), i < 3 ? 8u : 0u);
    }
}

TEST_F(TerminalPanel, ReceiveStopsAtLineEndsAndAt128Characters) {
    struct Case {
        std::string Sent;
        QList<QByteArray> Ticks;
    };
    // "OK\r\n" takes two ticks because the first ends after the carriage return and leaves the
    // line feed for the second; 200 characters split into 128 and 72. A zero character is taken
    // from the instrument but not kept, so "ab" remains. Its string is built with the length 3, as
    // it would otherwise end at the zero.
    const Case cases[] = {
        {"OK\r\n", {"OK\r", "\n"}},
        {std::string(200, 'x'), {QByteArray(128, 'x'), QByteArray(72, 'x')}},
        {std::string("a\0b", 3), {"ab"}},
    };
    for (const Case& c : cases) {
        Sim.Send(c.Sent);
        for (const QByteArray& tick : c.Ticks) {
            Form->ReceiveFromInstrument();
            EXPECT_EQ(Form->ReceiveBuffer, tick);
            Form->ReceiveBuffer.clear();
        }
        EXPECT_EQ(Sim.FifoCount(), 0u);
    }
}

TEST_F(TerminalPanel, TransmitWaitsWhileBusyAndKeepsOrder) {
    for (char c : QByteArray("hello"))
        Form->QueueTransmitChar(c);
    // The first tick hands over one character and leaves 4, the fifth leaves 0. The simulated
    // clock moves on by one character time after each, so that the terminal is ready again for the
    // next tick.
    for (int tick = 0; tick < 5; ++tick) {
        Form->TransmitToInstrument();
        EXPECT_EQ(Form->TransmitBuffer.size(), 4 - tick) << "one character per character time";
        Bench.Time.Advance(sim::TSimTerminal::DefaultCharacterTime);
    }
    Form->TransmitToInstrument(); // lets the last one settle
    EXPECT_EQ(Sim.TakeReceived(), "hello");
}

TEST_F(TerminalPanel, PollsOnlyWhileShown) {
    Sim.Send("hi");
    EXPECT_FALSE(Form->Timer_UpdateInterval->isActive());
    Form->show();
    EXPECT_TRUE(Form->Timer_UpdateInterval->isActive());
    EXPECT_EQ(Form->Timer_UpdateInterval->interval(), 100);
    // The tick is called directly, so the test needs neither an event loop nor a wait of 100 ms.
    Form->Timer_UpdateIntervalTimer();
    EXPECT_EQ(Form->TerminalWindow->GetLines(), QStringList{"hi"});
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->Timer_UpdateInterval->isActive());
}

TEST_F(TerminalPanel, SaveAddsLogAndAsksBeforeReplacing) {
    QTemporaryDir dir;
    Form->TerminalWindow->PutString(QStringLiteral("line one\rline two"), false);
    const QString path = dir.filePath("session");
    {
        TDialogRecorder dialogs;
        dialogs.FileAnswer = path;
        Form->Button_SaveClick();
        EXPECT_EQ(dialogs.Shown.size(), 1); // the file dialog only
    }
    QFile saved(path + ".log");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("line one"));
    saved.close();
    // The first save has made session.log, so both rounds show the file dialog and then the
    // question about replacing. After No the file does not start with "new"; after Yes it does.
    for (const int32_t answer : {int32_t(mrNo), int32_t(mrYes)}) {
        Form->TerminalWindow->Clear();
        Form->TerminalWindow->PutString(answer == mrNo ? QStringLiteral("kept?") : QStringLiteral("new"),
                                        false);
        TDialogRecorder dialogs(answer);
        dialogs.FileAnswer = path;
        Form->Button_SaveClick();
        ASSERT_EQ(dialogs.Shown.size(), 2);
        EXPECT_TRUE(dialogs.Shown[1].contains("already exists"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().startsWith("new"), answer == mrYes);
        saved.close();
    }
}

TEST_F(TerminalPanel, ShowsTypedCharactersOnlyAsTheDesignEchoesThem) {
    Form->show();
    for (QChar c : QStringLiteral("ab"))
        Form->TerminalWindow->PutChar(c, true);
    EXPECT_EQ(Form->TerminalWindow->GetLines().join(QString()), "");
    EXPECT_EQ(Form->TransmitBuffer, "ab");
    Sim.Send("ab\r\nok");
    // Three ticks are needed, since each stops at a line end: "ab" with the carriage return, the
    // line feed alone, then "ok". The two line ends together make one line break, hence two lines.
    for (int tick = 0; tick < 3; ++tick)
        Form->Timer_UpdateIntervalTimer();
    EXPECT_EQ(Form->TerminalWindow->GetLines().join(u'|'), "ab|ok");
}
