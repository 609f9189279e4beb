// The traffic log: silent without a view; with one, the line and TDO logs.
#include <gtest/gtest.h>

#include "chainwarden/Form_JTAGAnalyser.h"
#include "testing/TestSupport.h"

using namespace chainwarden;

TEST(JTagAnalyser, WithoutAViewEveryOperationDoesNothing) {
    InterfacePtr<IJTagTrafficLog> log(new TJTagAnalyserAdaptor());
    EXPECT_EQ(log->Raw_LogLineWrite(0, 1, 1, 0), S_OK);
    EXPECT_EQ(log->Raw_SaveAndClear(), S_OK);
}

TEST(JTagAnalyser, LogsLinesClocksAndTdoWithTheTapState) {
    TJTagAnalyserLog view;
    view.LogFolder = testing_support::MakeTempDir();
    view.BaseName = QStringLiteral("Run");
    InterfacePtr<IJTagTrafficLog> log(new TJTagAnalyserAdaptor(&view));

    log->LogLineWrite(0, 0, 1, 1); // rising edge with TMS 0: RESET -> IDLE
    log->LogLineWrite(0, 0, 0, 1);
    log->LogClock(1, 1, 0); // IDLE -> DRSELECT
    log->LogClock(1, 0, 0); // DRCAPTURE
    log->LogClock(1, 0, 0); // DRSHIFT
    log->LogReadTDO(1);
    log->LogCapturedBits(QStringLiteral("01"));
    log->LogClock(1, 1, 1); // DREXIT1 closes the shift on the line before
    log->LogClock(1, 0, 0); // the gathered bits were added to the DREXIT1 line

    const QStringList lines = view.LineLog();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "0: Mode:0 TMS:0 TDI:1 TCK:1 ->IDLE");
    EXPECT_EQ(lines[1], "1: Mode:0 TMS:0 TDI:1 TCK:0");
    EXPECT_EQ(lines[2], "2: Mode:1 TMS:1 TDI:0 TCK:Tick ->DRSELECT");
    EXPECT_EQ(lines[5], "5: Mode:1 TMS:1 TDI:1 TCK:Tick ->DREXIT1 (011)");
    EXPECT_EQ(lines[6], "6: Mode:1 TMS:0 TDI:0 TCK:Tick ->DRPAUSE");
    EXPECT_EQ(view.Trace(), "91ECCFC");
    EXPECT_EQ(view.TdoLog().first(), "0: -");
    EXPECT_TRUE(view.TdoLog().contains("4: Read TDO:1"));

    EXPECT_EQ(log->Raw_SaveAndClear(), S_OK);
    EXPECT_TRUE(view.LineLog().isEmpty());
    const QByteArray saved = testing_support::ReadFile(view.LogFolder + "/Run_JTAG.txt");
    EXPECT_TRUE(saved.startsWith("0: Mode:0 TMS:0 TDI:1 TCK:1 ->IDLE\n"));
    EXPECT_TRUE(saved.endsWith("91ECCFC\n"));

    view.LogFolder = view.LogFolder + "/missing/folder";
    log->LogClock(0, 0, 0);
    EXPECT_EQ(log->Raw_SaveAndClear(), E_UNEXPECTED);
    EXPECT_EQ(view.LineLog().size(), 1); // nothing is lost when saving fails
}
