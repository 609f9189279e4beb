// The SVF player on a simulated chain, through the JTAG library's channel and cable layer.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

#include "platform/StringList.h"
#include "rtl/korvo/Rt_HighResTimer.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "testing/DialogAnswers.h"
#include "testing/SimProgrammingChain.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::ClocksHeld;
using testing_support::DialogAnswers;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr int cTarget = 2;

// Records the run-test waits instead of waiting them.
class TRecordingSVFProcessor : public TSerialVectorProcessor {
public:
    using TSerialVectorProcessor::TSerialVectorProcessor;
    std::vector<uint32_t> Waits;

protected:
    void WaitMicroseconds(uint32_t Microseconds) override { Waits.push_back(Microseconds); }
};

// Four devices; the third, with an 8-bit instruction register, is the target: instruction 02
// selects an 8-bit register that captures 81, instruction 03 a 16-bit one.
class SerialVectorPlayer : public ::testing::Test {
protected:
    SerialVectorPlayer() {
        chain.AddDevice(std::make_unique<sim::TSimDevice>("first", 4, 0x11111093u));
        chain.AddDevice(std::make_unique<sim::TSimDevice>("second", 4, 0x22222093u));
        target = &chain.AddDevice(std::make_unique<sim::TSimDevice>("target", 8, 0x06E5E093u));
        chain.AddDevice(std::make_unique<sim::TSimDevice>("last", 4, 0x33333093u));
        data8 = &static_cast<sim::TSimValueRegister&>(target->AddRegister(
            0x02, std::make_unique<sim::TSimValueRegister>(8, sim::BitsFromWord(0x81, 8))));
        data16 = &static_cast<sim::TSimValueRegister&>(
            target->AddRegister(0x03, std::make_unique<sim::TSimValueRegister>(16)));
        testing_support::ScanChainWithTargetLength(channel, cTarget, 8);
    }

    struct TPlayed {
        int32_t Result = -1;
        std::vector<uint32_t> Waits;
        QStringList Boxes;
        QStringList Statements;
    };
    // Loads Text from a file and plays what loaded.
    TPlayed Play(const char* Text, uint8_t RunTestMode = 2, bool StopOnError = true) {
        TPlayed played;
        DialogAnswers answers(mrOk);
        const QString file = WriteFile(Folder + QStringLiteral("/play.svf"), Text);
        TStringList statements;
        TRecordingSVFProcessor loader(StopOnError, false);
        EXPECT_TRUE(loader.LoadFromFile(file, statements));
        TRecordingSVFProcessor player(StopOnError, false);
        player.Channel = &channel;
        player.DeviceIndex = cTarget;
        player.RunTestMode = RunTestMode;
        played.Result = player.Play(statements);
        played.Waits = player.Waits;
        for (const TDialogRequest& request : answers.Asked)
            played.Boxes << request.Msg;
        for (int i = 0; i < statements.Count(); ++i)
            played.Statements << statements[i].trimmed();
        return played;
    }
    int DrScans() const { return target->LastDrScan().Count; }

    QString Folder = testing_support::MakeTempDir(QStringLiteral("svf"));
    sim::TSimChain chain;
    sim::TSimDevice* target;
    sim::TSimValueRegister* data8;
    sim::TSimValueRegister* data16;
    chainwarden_test::TSimChainChannel channel{chain};
};

TEST_F(SerialVectorPlayer, ShiftsReachTheTargetAndChecksUseTheirMasks) {
    ASSERT_EQ(channel.GetDeviceCount(), 4);
    ASSERT_EQ(channel.GetDevice(cTarget)->GetInstructionLength(), 8);
    const struct {
        const char* Svf;
        int32_t Result;
        uint32_t Data8; // the 8-bit register afterwards
    } cases[] = {
        {"SIR 8 TDI (02); SDR 8 TDI (A5);", 16, 0xA5},
        // The register captures 81.
        {"SIR 8 TDI (02); SDR 8 TDI (00) TDO (81) MASK (FF);", 16, 0x00},
        {"SIR 8 TDI (02); SDR 8 TDI (3C) TDO (00) MASK (7E);", 16, 0x3C},
        {"SIR 8 TDI (02); SDR 8 TDI (3C) TDO (81);", 16, 0x3C},
        // A TDO without a mask of its length is checked on every bit.
        {"SIR 8 TDI (02); SDR 8 TDI (11) TDO (00);", 0, 0x11},
        // The mask carries over too.
        {"SIR 8 TDI (02); SDR 8 TDI (11) TDO (00) MASK (7E); SDR 8 TDI (22) TDO (01);", 24, 0x22},
        // TDI carries over to the next shift of the same length.
        {"SIR 8 TDI (02); SDR 8 TDI (5A); SDR 8 TDO (81) MASK (FF);", 24, 0x5A},
        {"SIR 8 TDI (02) TDO (01) MASK (03); SDR 8 TDI (66);", 16, 0x66},
        {"SIR 8 TDI (02) TDO (FF); SDR 8 TDI (66);", 0, 0x00},
    };
    for (const auto& c : cases) {
        data8->Update(sim::BitsFromWord(0, 8));
        const TPlayed played = Play(c.Svf);
        EXPECT_EQ(played.Result, c.Result) << c.Svf;
        EXPECT_EQ(sim::WordFromBits(data8->Value()), c.Data8) << c.Svf;
        EXPECT_TRUE(played.Boxes.isEmpty()) << c.Svf << played.Boxes.join(u'\n').toStdString();
        EXPECT_EQ(channel.CurrentTapState(), RUN_TEST_IDLE) << c.Svf;
    }
    Play("SIR 8 TDI (03); SDR 16 TDI (BEEF);");
    EXPECT_EQ(sim::WordFromBits(data16->Value()), 0xBEEFu);
}

TEST_F(SerialVectorPlayer, AFailingCheckIsShiftedThirtyThreeTimesWithGrowingWaits) {
    // From Run-Test/Idle, so that the reset that begins a playback passes no Update-DR.
    Play("SIR 8 TDI (02);");
    const int before = DrScans();
    TPlayed played = Play("SIR 8 TDI (02); RUNTEST 1000 TCK; SDR 8 TDI (00) TDO (00);", 2);
    EXPECT_EQ(played.Result, 0);
    EXPECT_EQ(DrScans() - before, 33);
    ASSERT_EQ(played.Waits.size(), 33u);
    EXPECT_EQ(std::vector<uint32_t>(played.Waits.begin(), played.Waits.begin() + 5),
              (std::vector<uint32_t>{1000, 1250, 1562, 1952, 2440}));
    // Divided by ten and not grown in the Altera mode.
    played = Play("SIR 8 TDI (02); RUNTEST 1000 TCK; SDR 8 TDI (00) TDO (00);", 1);
    ASSERT_EQ(played.Waits.size(), 33u);
    EXPECT_EQ(played.Waits.front(), 100u);
    EXPECT_EQ(played.Waits.back(), 100u);
    // The RUNTEST after a shift already times its retries; without StopOnError play goes on.
    played = Play("SIR 8 TDI (02); SDR 8 TDI (00) TDO (00); RUNTEST 200 TCK; SDR 8 TDI (77);", 2, false);
    EXPECT_EQ(played.Result, 8 + 8 + 8);
    ASSERT_EQ(played.Waits.size(), 33u);
    EXPECT_EQ(played.Waits[0], 250u);
    EXPECT_EQ(played.Waits[1], 312u);
    EXPECT_EQ(sim::WordFromBits(data8->Value()), 0x77u);
}

// A few bytes of file cannot ask for gigabytes of bits: a shift longer than its digits, or
// than any shift may be, is refused with the statement named before anything is made; the
// retry waits grow to a bound, not past it.
TEST_F(SerialVectorPlayer, HostileLengthsAndCountsAreRefusedOrBounded) {
    const struct {
        const char* Svf;
        const char* Box;
    } cases[] = {
        {"SDR 2147483647 TDI (0);",
         "Statement 1: SDR 2147483647 is longer than the 67108864 bits a shift may have"},
        {"SIR 8 TDI (02); SDR 16 TDI (FF);",
         "Statement 2: SDR 16 is longer than the 8 bits of its TDI value"},
        {"SIR 8 TDI (02); SDR 8 TDI (00) TDO (0);",
         "Statement 2: SDR 8 is longer than the 4 bits of its TDO value"},
    };
    for (const auto& c : cases) {
        const TPlayed played = Play(c.Svf);
        EXPECT_EQ(played.Result, 0) << c.Svf;
        EXPECT_EQ(played.Boxes.join(u'\n').toStdString(), c.Box) << c.Svf;
    }
    Play("SIR 8 TDI (02);");
    const TPlayed longest = Play("SIR 8 TDI (02); RUNTEST 1.0E+09 SEC; SDR 8 TDI (00) TDO (00);", 2);
    ASSERT_EQ(longest.Waits.size(), 33u);
    for (const uint32_t wait : longest.Waits)
        EXPECT_EQ(wait, 4'000'000'000u);
}

// A stop ends the play between waits: from a wait of the play itself, and from another
// thread during a wait of ten seconds, which ends within a second.
TEST_F(SerialVectorPlayer, AStopEndsThePlayBetweenWaits) {
    class TStoppingProcessor : public TRecordingSVFProcessor {
    public:
        using TRecordingSVFProcessor::TRecordingSVFProcessor;

    protected:
        void WaitMicroseconds(uint32_t Microseconds) override {
            TRecordingSVFProcessor::WaitMicroseconds(Microseconds);
            if (Waits.size() == 3) RequestStop();
        }
    };
    Play("SIR 8 TDI (02);");
    DialogAnswers answers(mrOk);
    TStringList statements;
    statements.SetText(u"SIR 8 TDI (02)\nRUNTEST 1000 TCK\nSDR 8 TDI (00) TDO (00)\nSDR 8 TDI (77)"_qs);
    TStoppingProcessor stopping(false, false);
    stopping.Channel = &channel;
    stopping.DeviceIndex = cTarget;
    EXPECT_EQ(stopping.Play(statements), 0);
    EXPECT_EQ(stopping.Waits.size(), 3u);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "Statement 3: the play was stopped");

    TSerialVectorProcessor waiting(true, false);
    waiting.Channel = &channel;
    waiting.DeviceIndex = cTarget;
    statements.SetText(u"RUNTEST 10 SEC\nSIR 8 TDI (02)"_qs);
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        waiting.RequestStop();
    });
    EXPECT_EQ(waiting.Play(statements), 0);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(answers.Asked.size(), 2u);
}

TEST_F(SerialVectorPlayer, RunTestsStatesAndTheirErrors) {
    const struct {
        const char* Svf;
        int32_t Result;
        std::vector<uint32_t> Waits;
        TTapState End;
        const char* Box;
    } cases[] = {
        {"RUNTEST IDLE 3000 TCK;", 0, {3000}, RUN_TEST_IDLE, ""},
        {"RUNTEST DRPAUSE 20 TCK;", 0, {20}, PAUSE_DR, ""},
        // Times in seconds wait their time, alone or as the minimum beside a count.
        {"RUNTEST 1.00E-02 SEC;", 0, {10000}, RUN_TEST_IDLE, ""},
        {"RUNTEST DRPAUSE 2.50E-01 SEC;", 0, {250000}, PAUSE_DR, ""},
        {"RUNTEST IRPAUSE 100 TCK 5.0E-04 SEC MAXIMUM 1 SEC;", 0, {500}, PAUSE_IR, ""},
        {"RUNTEST 0 TCK;", 0, {}, TEST_LOGIC_RESET, ""},
        {"STATE RESET;", 0, {}, TEST_LOGIC_RESET, ""},
        {"STATE IDLE DRPAUSE;", 0, {}, PAUSE_DR, ""},
        {"STATE IDLE DRSELECT DRCAPTURE DREXIT1 DRPAUSE IRPAUSE IDLE;", 0, {}, RUN_TEST_IDLE, ""},
        {"STATE IDLE DRSHIFT;", 0, {}, RUN_TEST_IDLE, "Illegal TAP State Change \r\rFrom IDLE To  DRSHIFT"},
        {"ENDDR DRSHIFT; SDR 8 TDI (01);",
         0,
         {},
         TEST_LOGIC_RESET,
         "Illegal Stable State Specified\r\rDRSHIFT"},
        {"ENDIR IRPAUSE; SIR 8 TDI (02);", 8, {}, PAUSE_IR, ""},
        {"SIR 8 TDI (02); ENDDR DRPAUSE; SDR 8 TDI (01);", 16, {}, PAUSE_DR, ""},
        // An instruction of another length would load the wrong instruction.
        {"SIR 6 TDI (01);",
         0,
         {},
         RUN_TEST_IDLE,
         "SIR 6 does not match the instruction length 8 of device 2"},
        {"SDR 8 TDI (1FF);", 0, {}, TEST_LOGIC_RESET, "TDI value 1FF does not fit in 8 bits"},
        {"SDR 8 TDI (XY);", 0, {}, TEST_LOGIC_RESET, "TDI value \"XY\" is not a hex number"},
        {"SDR 8 TDO (00);", 0, {}, TEST_LOGIC_RESET, "Statement 1: SDR 8 without a TDI value of its length"},
        {"TRST OFF;", 0, {}, TEST_LOGIC_RESET, ""},
        {"FREQUENCY 0 HZ;", 0, {}, TEST_LOGIC_RESET, "FREQUENCY value \"0\" is not a positive number of HZ"},
    };
    for (const auto& c : cases) {
        const TPlayed played = Play(c.Svf);
        EXPECT_EQ(played.Result, c.Result) << c.Svf;
        EXPECT_EQ(played.Waits, c.Waits) << c.Svf;
        EXPECT_EQ(channel.CurrentTapState(), c.End) << c.Svf;
        EXPECT_EQ(played.Boxes.join(u'\n').toStdString(), c.Box) << c.Svf;
    }
    EXPECT_EQ(target->State(), sim::TapState::TestLogicReset);
}

// A count clocks TCK in the run state, and the wait is at least the time those clocks take
// at the file's FREQUENCY and at least the seconds given; the run ends in the ENDSTATE, or in
// the run state named.
TEST_F(SerialVectorPlayer, RunTestClocksItsCountAndWaitsItsTime) {
    using sim::TapState;
    const struct {
        const char* Svf;
        uint8_t RunTestMode;
        TapState RunState;
        int Held; // clocks the run state held for
        std::vector<uint32_t> Waits;
        TTapState End;
    } cases[] = {
        {"STATE IDLE; RUNTEST IDLE 3000 TCK;", 2, TapState::RunTestIdle, 3000, {3000}, RUN_TEST_IDLE},
        {"STATE IDLE; RUNTEST IDLE 32 TCK 2.00E-002 SEC;",
         2,
         TapState::RunTestIdle,
         32,
         {20000},
         RUN_TEST_IDLE},
        {"RUNTEST DRPAUSE 20 TCK;", 2, TapState::PauseDR, 20, {20}, PAUSE_DR},
        // The move from one stable state to another begins with a clock in the state left.
        {"RUNTEST DRPAUSE 20 TCK ENDSTATE IDLE;", 2, TapState::PauseDR, 20 + 1, {20}, RUN_TEST_IDLE},
        {"RUNTEST IRPAUSE 7 TCK 1.0E-06 SEC MAXIMUM 1 SEC ENDSTATE DRPAUSE;",
         2,
         TapState::PauseIR,
         7 + 1,
         {7},
         PAUSE_DR},
        {"RUNTEST DRPAUSE 2.50E-01 SEC;", 2, TapState::PauseDR, 0, {250000}, PAUSE_DR},
        // The count is timed at the file's rate; one without a rate is timed at 1 MHz.
        {"FREQUENCY 1.00E+04 HZ; STATE IDLE; RUNTEST 100 TCK;",
         2,
         TapState::RunTestIdle,
         100,
         {10000},
         RUN_TEST_IDLE},
        {"FREQUENCY 4E6 HZ; STATE IDLE; RUNTEST 1000 TCK 1.0E-04 SEC;",
         2,
         TapState::RunTestIdle,
         1000,
         {250},
         RUN_TEST_IDLE},
        {"FREQUENCY 1E3 HZ; FREQUENCY; STATE IDLE; RUNTEST 100 TCK;",
         2,
         TapState::RunTestIdle,
         100,
         {100},
         RUN_TEST_IDLE},
        // A run state named stays the run state and the end state of the next RUNTEST.
        {"RUNTEST DRPAUSE 5 TCK; RUNTEST 6 TCK;", 2, TapState::PauseDR, 11, {5, 6}, PAUSE_DR},
        // A system clock count is waited, not clocked.
        {"STATE IDLE; RUNTEST 100 SCK;", 2, TapState::RunTestIdle, 0, {100}, RUN_TEST_IDLE},
        // The Altera files count tenths of a microsecond: every clock, a tenth of the time.
        {"STATE IDLE; RUNTEST 1000 TCK;", 1, TapState::RunTestIdle, 1000, {100}, RUN_TEST_IDLE},
        // Beyond one batch of clocks.
        {"STATE IDLE; RUNTEST 10000 TCK;", 2, TapState::RunTestIdle, 10000, {10000}, RUN_TEST_IDLE},
    };
    for (const auto& c : cases) {
        chain.StartRecording();
        const TPlayed played = Play(c.Svf, c.RunTestMode);
        const std::map<sim::TapState, int> held = ClocksHeld(chain.StopRecording());
        EXPECT_EQ(played.Result, 0) << c.Svf;
        EXPECT_TRUE(played.Boxes.isEmpty()) << c.Svf << played.Boxes.join(u'\n').toStdString();
        EXPECT_EQ(held.count(c.RunState) ? held.at(c.RunState) : 0, c.Held) << c.Svf;
        EXPECT_EQ(played.Waits, c.Waits) << c.Svf;
        EXPECT_EQ(channel.CurrentTapState(), c.End) << c.Svf;
        // The device itself agrees.
        EXPECT_EQ(target->State(), c.End == PAUSE_DR   ? TapState::PauseDR
                                   : c.End == PAUSE_IR ? TapState::PauseIR
                                                       : TapState::RunTestIdle)
            << c.Svf;
    }
    // A failing check's retries clock the grown count in Run-Test/Idle each time.
    Play("SIR 8 TDI (02);");
    chain.StartRecording();
    const TPlayed retried = Play("SIR 8 TDI (02); RUNTEST 100 TCK; SDR 8 TDI (00) TDO (00);", 2);
    const std::map<sim::TapState, int> held = ClocksHeld(chain.StopRecording());
    int grown = 0;
    for (int count = 100, i = 0; i < 33; ++i, count += count / 4)
        grown += count;
    EXPECT_EQ(retried.Waits.size(), 33u);
    EXPECT_GE(held.at(TapState::RunTestIdle), grown);
    EXPECT_LE(held.at(TapState::RunTestIdle), grown + 40);
}

// The TMS and TDI of every clock, as "tms tdi" pairs.
std::string ClockText(const std::vector<sim::TSimClock>& Clocks) {
    std::string text;
    for (const sim::TSimClock& clock : Clocks)
        text += std::string(1, clock.Tms ? '1' : '0') + (clock.Tdi ? '1' : '0') + ' ';
    return text;
}

// The channel pads every shift for the other devices itself: the file's own padding, its
// rate and TRST add not one clock to what the chain sees, clock by clock; and the shift of
// the target's register passes the bypass bits of the three others.
TEST_F(SerialVectorPlayer, PaddingRateAndTrstAddNoClocks) {
    const char* const plain = "SIR 8 TDI (02); SDR 8 TDI (A5) TDO (81) MASK (FF); SDR 8 TDI (3C);";
    chain.StartRecording();
    ASSERT_EQ(Play(plain).Result, 24);
    const std::vector<sim::TSimClock> expected = chain.StopRecording();
    for (
        const char* padded : {
            "HIR 8 TDI (FF); TIR 4 TDI (F); HDR 2 TDI (0); TDR 1 TDI (0); SIR 8 TDI (02); SDR 8 TDI (A5) TDO "
            "(81) MASK (FF); SDR 8 TDI (3C);",
            "FREQUENCY 2.5E+07 HZ; TRST OFF; SIR 8 TDI (02); TRST ABSENT; SDR 8 TDI (A5) TDO (81) MASK (FF); "
            "SDR 8 TDI (3C);",
        }) {
        chain.StartRecording();
        EXPECT_EQ(Play(padded).Result, 24) << padded;
        EXPECT_EQ(ClockText(chain.StopRecording()), ClockText(expected)) << padded;
    }
    // Each data shift stays in Shift-DR for the 8 bits and one bypass bit of each other
    // device, less the clock that leaves it; the instruction shift for 4 + 4 + 8 + 4 bits.
    const std::map<sim::TapState, int> held = ClocksHeld(expected);
    EXPECT_EQ(held.at(sim::TapState::ShiftDR), 2 * (8 + 3 - 1));
    EXPECT_EQ(held.at(sim::TapState::ShiftIR), 4 + 4 + 8 + 4 - 1);
    EXPECT_EQ(sim::WordFromBits(data8->Value()), 0x3Cu);
}

// Cut-off copies of a real-style file: each fails to load with the broken statement's line
// named, so nothing of it reaches the device.
TEST_F(SerialVectorPlayer, ATruncatedFileStopsWithALocatedErrorBeforeItsBrokenStatement) {
    const QByteArray whole = "// written by a vendor tool\n"
                             "TRST OFF;\n"
                             "ENDIR IDLE;\n"
                             "FREQUENCY 1.00E+06 HZ;\n"
                             "SIR 8 TDI (02);\n"
                             "SDR 8 TDI (A5);\n"
                             "RUNTEST IDLE 32 TCK 2.00E-002 SEC;\n"
                             "SDR 16 TDI (12\n"
                             "\t34) SMASK (ffff);\n"
                             "SIR 8 TDI (03);\n";
    // The whole file plays.
    ASSERT_EQ(Play(whole.constData()).Result, 8 + 8 + 16 + 8);
    const struct {
        const char* Name;
        QByteArray Cut;
        const char* Box;
    } cases[] = {
        {"inside a hex value", whole.left(whole.indexOf("(A5") + 2),
         "Line 6 of play.svf: the file ends inside a statement, before its \";\": SDR 8 TDI (A"},
        {"inside a value continued on the next line", whole.left(whole.indexOf("\t34") + 2),
         "Line 8 of play.svf: the file ends inside a statement, before its \";\": SDR 16 TDI (12 3"},
        {"inside a keyword", whole.left(whole.indexOf("RUNTEST") + 3),
         "Line 7 of play.svf: the file ends inside a statement, before its \";\": RUN"},
        {"after a \";\" and a word of the next", whole.left(whole.indexOf("SIR 8 TDI (03)") + 5),
         "Line 10 of play.svf: the file ends inside a statement, before its \";\": SIR 8"},
        {"zeros in place of the rest", whole.left(whole.indexOf("(A5") + 2) + QByteArray(16, '\0'),
         "Line 6 of play.svf: a value's parentheses do not close: SDR 8 TDI (A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DialogAnswers answers(mrOk);
        data8->Update(sim::BitsFromWord(0, 8));
        const int scans = DrScans();
        TStringList statements;
        EXPECT_FALSE(
            LoadSerialVectorFile(WriteFile(Folder + QStringLiteral("/play.svf"), c.Cut), statements, true));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg.toStdString(), c.Box);
        // Nothing was played: the programming routines stop at a failed load.
        EXPECT_EQ(DrScans(), scans);
        EXPECT_EQ(sim::WordFromBits(data8->Value()), 0u);
    }
    // Cut just after a statement's ";" the file is complete as far as it goes.
    TStringList statements;
    DialogAnswers answers(mrOk);
    EXPECT_TRUE(LoadSerialVectorFile(
        WriteFile(Folder + QStringLiteral("/play.svf"), whole.left(whole.indexOf("(A5);") + 5)), statements,
        true));
    EXPECT_TRUE(answers.Asked.empty());
}

TEST_F(SerialVectorPlayer, LoadingJoinsLinesDropsCommentsAndPadding) {
    const TPlayed played = Play("! a comment; with a semicolon\n"
                                "// and another ; one\n"
                                "HIR 0; HDR 0; TIR 0; TDR 0; FREQUENCY 1.00E+06 HZ;\n"
                                "PIOMAP (IN A);\n"
                                "SIR 8\n"
                                "\tTDI (0\n"
                                "2);;\n"
                                "SDR 16 TDI (12 34) ! 16 bits\n"
                                " ; TRST ABSENT;");
    // FREQUENCY is kept: it times the run-test counts.
    EXPECT_EQ(played.Statements.join(u'|').toStdString(),
              "FREQUENCY 1.00E+06 HZ|SIR 8 TDI (0 2)|SDR 16 TDI (12 34)|TRST ABSENT");
    EXPECT_EQ(played.Result, 8 + 16);
    // The register keeps the last eight bits shifted, the first byte.
    EXPECT_EQ(sim::WordFromBits(data8->Value()), 0x12u);
    const QString copy = QString::fromUtf8(ReadFile(Folder + QStringLiteral("/play.SVFOUT")));
    EXPECT_EQ(copy.toStdString(),
              " FREQUENCY 1.00E+06 HZ\nSIR 8 TDI (0 2)\nSDR 16 TDI (12 34)  \n TRST ABSENT\n");
}

TEST_F(SerialVectorPlayer, LoadErrorsMissingFilesAndSkippedSiliconIdChecks) {
    DialogAnswers answers(mrOk);
    TStringList statements;
    const QString bad = WriteFile(Folder + QStringLiteral("/bad.svf"), "SIR 8 TDI (02);\nFOO 1;\nSIRX 8;\n");
    EXPECT_FALSE(LoadSerialVectorFile(bad, statements, true));
    EXPECT_EQ(statements.Count(), 1);
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("/bad.SVFOUT")));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg,
              "Errors Found When Loading Serial Vector File: bad.svf\r\r     Lines With Errors: 2");
    EXPECT_EQ(answers.Asked[0].Caption, "Error");

    answers.Asked.clear();
    EXPECT_FALSE(LoadSerialVectorFile(Folder + QStringLiteral("/missing.svf"), statements, true));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "File " + Folder + "/missing.svf Not Found");
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/missing.SVFOUT")));

    answers.Asked.clear();
    EXPECT_FALSE(
        LoadSerialVectorFile(WriteFile(Folder + QStringLiteral("/empty.svf"), "HIR 0;\n"), statements, true));
    EXPECT_TRUE(answers.Asked.empty());

    const QByteArray checked = "// Created by a test\n"
                               "TRST OFF;\n"
                               "//  Checking Silicon ID \n"
                               "SIR 8 TDI (01);\n"
                               "SDR 32 TDI (FFFFFFFF) TDO (06E5E093) MASK (0FFFFFFF);\n"
                               "// Enable\n"
                               "SIR 8 TDI (02);\n"
                               "! CHECKING SILICON ID\n"
                               "SDR 8 TDI (01);\n"
                               "! done\n"
                               "SDR 8 TDI (02);\n";
    const QString file = WriteFile(Folder + QStringLiteral("/checked.svf"), checked);
    ASSERT_TRUE(LoadSerialVectorFile(file, statements, true));
    EXPECT_EQ(statements.Count(), 6);
    // The check itself passes on the target.
    EXPECT_EQ(PlaySerialVectorFile(statements, &channel, cTarget, 2, true), 8 + 32 + 8 + 8 + 8);
    ASSERT_TRUE(LoadSerialVectorFileSkipSiliconId(file, statements, true));
    QStringList kept;
    for (int i = 0; i < statements.Count(); ++i)
        kept << statements[i].trimmed();
    EXPECT_EQ(kept.join(u'|').toStdString(), "TRST OFF|SIR 8 TDI (02)|SDR 8 TDI (02)");
    EXPECT_TRUE(answers.Asked.empty());
}

TEST_F(SerialVectorPlayer, EmptyListsAndNoChannel) {
    TStringList none;
    const int opens = channel.SimCable().HardwareOpens;
    EXPECT_EQ(PlaySerialVectorFile(none, &channel, cTarget, 2, true), 0);
    EXPECT_GT(channel.SimCable().HardwareOpens, opens);
    EXPECT_EQ(channel.SimCable().HardwareOpens, channel.SimCable().HardwareCloses);
    EXPECT_EQ(channel.CurrentTapState(), TEST_LOGIC_RESET);
    none.Add(QStringLiteral("SIR 8 TDI (02)"));
    EXPECT_EQ(PlaySerialVectorFile(none, nullptr, cTarget, 2, true), 0);
    EXPECT_EQ(ClassifySVFStatement(QStringLiteral("piomap (in a)")), eSVF_PIOMAP);
    EXPECT_EQ(ClassifySVFStatement(QStringLiteral("UndefinedCommand")), eSVF_UndefinedCommand);
    EXPECT_EQ(SVFCommandName(eSVF_TRST), "TRST");
}

int64_t ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TEST(HighResTimer, WaitsItsTimeWithoutSpinningThroughIt) {
    THighResTimer timer;
    using std::chrono::microseconds;
    using std::chrono::steady_clock;
    auto timed = [&timer](uint32_t Microseconds) {
        const auto start = steady_clock::now();
        timer.Wait(Microseconds);
        return std::chrono::duration_cast<microseconds>(steady_clock::now() - start).count();
    };
    // Not enabled: no wait at all.
    EXPECT_LT(timed(2'000'000), 100'000);
    timer.SetEnabled(true);
    EXPECT_LT(timed(0), 100'000);
    for (const uint32_t wait : {1u, 300u, 10'000u, 25'000u}) {
        const int64_t took = timed(wait);
        EXPECT_GE(took, wait);
        EXPECT_LT(took, int64_t(wait) + 500'000) << wait;
    }
    // A 50 ms wait sleeps: its thread runs for well under half of it (a spinning wait would
    // run through all of it). The margin is wide because a loaded virtual machine may count
    // time stolen from the thread's short final spin as time it ran.
    const int64_t cpu = ThreadCpuNanoseconds();
    timer.Wait(50'000);
    EXPECT_LT(ThreadCpuNanoseconds() - cpu, 25'000'000);
}

TEST(HighResTimer, PropertiesKeepTheirAnswers) {
    THighResTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Accuracy(), 0u);
    EXPECT_EQ(timer.Resolution(), timer.MinAccuracy());
    EXPECT_EQ(timer.CountSpeed(), 1000.0);
    EXPECT_EQ(timer.ResolutionTicks(), 1'000'000);
    EXPECT_EQ(timer.MicrosecondsToTicks(3), 3000);
    timer.SetCountSpeed(5);
    timer.SetMinAccuracy(9);
    timer.SetMinResolution(9);
    EXPECT_EQ(timer.CountSpeed(), 1000.0);
    EXPECT_EQ(timer.MinAccuracy(), 1u);
    EXPECT_EQ(timer.MinResolution(), 1u);
    timer.SetResolution(5);
    EXPECT_EQ(timer.ResolutionTicks(), 5'000'000);
    EXPECT_FALSE(timer.TSC());
    timer.SetUseTSC(true);
    EXPECT_FALSE(timer.UseTSC());
    EXPECT_EQ(timer.ThreadClass(), tcNormal);
    timer.SetThreadClass(tcRealTime);
    timer.SetThreadPriority(tpTimeCritical);
    EXPECT_EQ(timer.ThreadClass(), tcRealTime);
    EXPECT_EQ(timer.ThreadPriority(), tpTimeCritical);
}

} // namespace
