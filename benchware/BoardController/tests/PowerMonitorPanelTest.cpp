// The power monitor panel on a simulated TP2 board whose converters read scripted rails,
// and the recording of its readings as charts.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "benchware/BoardController/Form_CurrentSenseOptions.h"
#include "benchware/BoardController/Panel_TP2CurrentSense.h"
#include "benchware/BoardController/PowerMonitor_Graph.h"
#include "benchware/BoardController/tests/BoardBench.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "sim/SimPowerMonitor.h"

using benchware::TChartSelection;
using benchware::TPowerMonitorRecording;
using benchware::TTP2CurrentSensePanel;
using board_test::TBoardBench;

namespace {

// A converter input carrying Amps through its 0.047 ohm sense resistor.
double SenseVolts(double Amps) {
    // The result is the voltage at the converter input, so 0.5 A gives 0.47 V and 0.2 A gives
    // 0.188 V. The panel has to undo this scale before a reading matches the scripted current.
    return 20 * 0.047 * Amps;
}

class PowerMonitorOnBoard : public ::testing::Test {
protected:
    PowerMonitorOnBoard()
        : Bench(eTessaplex2A)
        , Low(Bench.Slave<sim::TSimPowerMonitor>(17))
        , High(Bench.Slave<sim::TSimPowerMonitor>(18)) {
        // Scripted rails: peripheral board A draws 0.5 A at 3V3 (channel 15), the daughter
        // board 0.3 A at 5V0 (22), user header A 0.2 A (5), peripheral board C 0.4 A at 1V2 (3).
        High.SetChannelVolts(3, SenseVolts(0.5));
        // The panel numbers this converter's current inputs 12 higher than the converter does:
        // input 10 here is read back as channel 22, and input 3 as channel 15. Inputs 3 and 5 of
        // the low converter keep their numbers.
        High.SetChannelVolts(10, SenseVolts(0.3));
        Low.SetChannelVolts(5, SenseVolts(0.2));
        Low.SetChannelVolts(3, SenseVolts(0.4));
        Panel = &Bench.Controller->GetPowerMonitorPanel();
        // With polling off, readings change when a test calls the update or timer handler itself.
        Panel->SetPollEnabled(false);
    }
    double Value(int Channel) const { return Panel->Readings().Values[size_t(Channel)]; }
    // Reads the value column of the tree. An empty Row asks for the group's own line, as for
    // "Temperature" and "Daughter Board".
    QString Shown(const QString& Group, const QString& Row = QString()) const {
        return Panel->Row(Group, Row)->text(1);
    }

    // Must stay declared ahead of the references: members are initialised in declaration order,
    // and Low and High are fetched from the bench.
    TBoardBench Bench;
    sim::TSimPowerMonitor& Low;
    sim::TSimPowerMonitor& High;
    TTP2CurrentSensePanel* Panel;
};

TEST_F(PowerMonitorOnBoard, RailsPowersAndTemperatureFromTheConverters) {
    Panel->Button_UpdateNowClick();
    const auto& r = Panel->Readings();
    EXPECT_NEAR(Value(15), 0.5, 0.002);
    EXPECT_NEAR(Value(22), 0.3, 0.002);
    // The fixture scripts no voltage inputs, so 3.3 V and 5.0 V are the simulator's own rail
    // levels.
    EXPECT_NEAR(Value(10), 3.3, 0.005);
    EXPECT_NEAR(Value(11), 5.0, 0.01);
    EXPECT_DOUBLE_EQ(r.Temperature, 32.5);
    // The daughter board's power uses only its 3V3 (23) and 5V0 (22) rails.
    EXPECT_NEAR(r.BoardPower[0], Value(10) * Value(23) + Value(11) * Value(22), 1e-9);
    double pba = 0;
    // Voltages sit at channels 7 to 11 and this board's currents at 12 to 16 in the same rail
    // order. Rail 3, for instance, pairs channel 10 with channel 15: 3.3 V times 0.5 A, about 1.65
    // W.
    for (int rail = 0; rail < 5; ++rail)
        pba += Value(7 + rail) * Value(12 + rail);
    EXPECT_NEAR(r.BoardPower[1], pba, 1e-9);
    // Entries 7 to 11 of Power are indexed by the voltage channels, so the total is a sum over the
    // five rails, not over the boards.
    EXPECT_NEAR(r.TotalPower, r.Power[7] + r.Power[8] + r.Power[9] + r.Power[10] + r.Power[11], 1e-9);
    EXPECT_NEAR(r.Power[15], Value(10) * Value(15), 1e-9);

    EXPECT_EQ(Shown("Peripheral Board A", "Power - 3V3"), benchware::FormatPower(r.Power[15]));
    EXPECT_EQ(Shown("Peripheral Board A", "Current - 3V3"), "500 mA");
    EXPECT_EQ(Shown("Total Power", "Voltage - 3V3"), benchware::FormatVoltage(Value(10)));
    EXPECT_EQ(Shown("Temperature"), "32.50 C");
    EXPECT_EQ(Shown("Daughter Board"), benchware::FormatPower(r.BoardPower[0]));
    // Each SPI selection made during the update has been matched by a release.
    EXPECT_EQ(Bench.Controller->SelectDepth(), 0);
}

TEST_F(PowerMonitorOnBoard, UserHeaderSupplyPicksTheRail) {
    Panel->Button_UpdateNowClick();
    // RailCurrent follows the rail order of channels 7 to 11, so index 4 is 5V0 and index 3 is
    // 3V3. The header starts on 5V0; switching it moves its 0.2 A from one sum to the other, and
    // its power falls from about 1 W to 0.66 W.
    const double on5V0 = Panel->Readings().RailCurrent[4];
    const double on3V3 = Panel->Readings().RailCurrent[3];
    Panel->SetUserHeaderA5V0(false);
    Panel->Button_UpdateNowClick();
    EXPECT_NEAR(Panel->Readings().RailCurrent[4], on5V0 - Value(5), 1e-9);
    EXPECT_NEAR(Panel->Readings().RailCurrent[3], on3V3 + Value(5), 1e-9);
    EXPECT_NEAR(Panel->Readings().Power[5], Value(5) * Value(10), 1e-9);
}

TEST_F(PowerMonitorOnBoard, TemperatureIsReadOnEveryFifthTickWhilePolling) {
    // Enabling polling sets the state the tick handler works under; only the timer itself is
    // stopped afterwards, so no real tick can slip in between the scripted ones.
    Panel->SetPollEnabled(true);
    Panel->Timer_ReadAll->stop(); // the test runs the ticks itself
    std::vector<double> seen;
    for (int tick = 0; tick < 11; ++tick) {
        Low.SetTemperature(20 + tick);
        Panel->Timer_ReadAllTimer();
        seen.push_back(Panel->Readings().Temperature);
    }
    // Ticks 0, 5 and 10 read the converter and the ticks between repeat the last value, so the
    // first tick after enabling reads at once and the 21 to 24 set meanwhile never show.
    const std::vector<double> expected = {20, 20, 20, 20, 20, 25, 25, 25, 25, 25, 30};
    EXPECT_EQ(seen, expected);
    EXPECT_DOUBLE_EQ(Panel->Readings().PeakTemperature, 30);
    // Polling off: every "Update Now" reads it.
    Panel->SetPollEnabled(false);
    // The last read was on tick 10, so a tick count still in force would leave 30 here.
    Low.SetTemperature(41.25);
    Panel->Button_UpdateNowClick();
    EXPECT_DOUBLE_EQ(Panel->Readings().Temperature, 41.25);
}

// The first update fills in real values, so the later "N/A" and zeros prove that a failed update
// clears old readings, the peak included, and that the same panel recovers once the board answers
// again.
TEST_F(PowerMonitorOnBoard, ABoardThatStopsAnsweringShowsNA) {
    Panel->Button_UpdateNowClick();
    Bench.Disconnect();
    Panel->Button_UpdateNowClick();
    EXPECT_EQ(Shown("Temperature"), "N/A");
    EXPECT_EQ(Shown("Peripheral Board A", "Power - 3V3"), "N/A");
    EXPECT_EQ(Panel->Readings().TotalPower, 0);
    EXPECT_EQ(Panel->Readings().PeakTotalPower, 0);
    Bench.Reconnect();
    Panel->Button_UpdateNowClick();
    EXPECT_EQ(Shown("Peripheral Board A", "Current - 3V3"), "500 mA");
}

TEST_F(PowerMonitorOnBoard, IntervalFieldAndOptions) {
    Panel->SetPollingInterval(1000);
    // Zero, a negative number and text that is no number are each refused, leaving the earlier
    // interval in force.
    for (const char* text : {"0", "-5", "fast"}) {
        Panel->Edit_PollingInterval->setText(QString::fromLatin1(text));
        Panel->Edit_PollingIntervalEnter();
        EXPECT_EQ(Panel->GetPollingInterval(), 1000) << text;
    }
    Panel->Edit_PollingInterval->setText(QStringLiteral("250"));
    Panel->Edit_PollingIntervalEnter();
    EXPECT_EQ(Panel->GetPollingInterval(), 250);

    // Has to exist before ShowOptions runs, because the handler works on the form while that call
    // is still waiting for it.
    instrument_test::TModalAnswer answer([](TFormWithHelp& Form) {
        // The reference cast throws if some other form was opened, so the checks below cannot run
        // on the wrong one.
        auto& options = dynamic_cast<benchware::TCurrentSenseOptionsForm&>(Form);
        EXPECT_EQ(options.windowTitle(), "Power Monitor Options");
        EXPECT_EQ(options.Edit_PollingInterval->text(), "250");
        EXPECT_TRUE(options.Radio_UserB5V0->isChecked());
        options.Check_Summary->setChecked(false);
        options.Check_PluginSlot[2]->setChecked(false);
        options.Radio_UserB3V3->setChecked(true);
        options.Edit_PollingInterval->setText(QStringLiteral("500"));
    });
    Panel->ShowOptions();
    EXPECT_FALSE(Panel->GetGraphSummary());
    EXPECT_FALSE(Panel->GetGraphPluginSlot(2));
    // Slot 1 and user header A were left alone in the form, so they show that each option is
    // carried over on its own.
    EXPECT_TRUE(Panel->GetGraphPluginSlot(1));
    EXPECT_FALSE(Panel->GetUserHeaderB5V0());
    EXPECT_TRUE(Panel->GetUserHeaderA5V0());
    EXPECT_EQ(Panel->GetPollingInterval(), 500);
}

TEST_F(PowerMonitorOnBoard, GraphsTheReadingsWhilePolling) {
    // Peripheral board A's 3V3 current ramps up 20 mA a second.
    High.SetChannelSource(3, [this] { return SenseVolts(0.2 + 0.02 * double(Bench.Time.Now()) / 1e9); });
    Panel->SetPollEnabled(true);
    Panel->Timer_ReadAll->stop();
    EXPECT_TRUE(Panel->Check_EnableGraphing->isEnabled());
    Panel->Check_EnableGraphing->setChecked(true);
    // QCheckBox::setChecked does not emit clicked, so the handler is called directly.
    Panel->Check_EnableGraphingClick();
    EXPECT_TRUE(Panel->GetGraphingActive());
    EXPECT_FALSE(Panel->Check_EnablePolling->isEnabled()); // polling settings are fixed while graphing
    EXPECT_TRUE(Panel->Recording().FileName().endsWith(".sdf"));
    ASSERT_EQ(Panel->Recording().Charts().size(), 7u);
    // Time advances after each reading, so the readings fall at 0 to 39 seconds and the last
    // current is 0.2 + 0.02 * 39 = 0.98 A.
    for (int tick = 0; tick < 40; ++tick) {
        Panel->Timer_ReadAllTimer();
        Bench.Advance(1);
    }
    benchware::TPowerChart* board = Panel->Recording().FindChart("Peripheral Board A");
    ASSERT_TRUE(board);
    const benchware::TPowerPlot* current = board->FindPlot("3V3 Current");
    ASSERT_TRUE(current);
    ASSERT_EQ(current->Points.size(), 40u);
    EXPECT_DOUBLE_EQ(current->Points.front().x(), 0);
    EXPECT_DOUBLE_EQ(current->Points.back().x(), 39);
    EXPECT_NEAR(current->Points.front().y(), 0.2, 0.002);
    EXPECT_NEAR(current->Points.back().y(), 0.98, 0.002);
    const benchware::TPowerPlot* temperature =
        Panel->Recording().FindChart("Summary")->FindPlot("Temperature");
    EXPECT_DOUBLE_EQ(temperature->Points.back().y(), 32.5);

    // The panel draws the current chart: the summary, its power plots on the first area.
    benchware::TPowerMonitorGraphView* view = Panel->GraphView();
    ASSERT_EQ(view->CurrentChart(), 0);
    TInstrumentMultiGraph* power = view->AreaGraph(0);
    ASSERT_TRUE(power);
    EXPECT_EQ(power->SignalCount(), 6);
    // Signal 0 is the total power, and its newest sample is the very value of the last reading.
    EXPECT_EQ(power->Signal(0).Samples().back(), Panel->Readings().TotalPower);
    view->ShowChart(1); // the daughter board: currents on 3V3 and 5V0 only
    EXPECT_EQ(view->AreaGraph(1)->SignalCount(), 2);
    view->ShowChart(2);                                                       // peripheral board A
    // No tick has run since the chart was switched, so ShowChart must draw the points already
    // recorded. Signal 3 is 3V3 in the rail order.
    EXPECT_NEAR(view->AreaGraph(1)->Signal(3).Samples().back(), 0.98, 0.002); // its 3V3 current
    Panel->resize(520, 760);
    instrument_test::SaveShot(*Panel, QStringLiteral("PowerMonitorPanel"));

    Panel->Check_EnableGraphing->setChecked(false);
    Panel->Check_EnableGraphingClick();
    EXPECT_FALSE(Panel->GetGraphingActive());
    EXPECT_TRUE(Panel->Check_EnablePolling->isEnabled());
    // Stopping leaves the recorded points in place, and the plot pointer taken earlier is still
    // used here.
    EXPECT_EQ(current->Points.size(), 40u);
}

TEST(PowerMonitorRecording, WindowScrollsOnceTBeyondItsEnd) {
    TPowerMonitorRecording recording;
    recording.Start(1.0, TChartSelection(), QDateTime::currentDateTimeUtc());
    benchware::TPowerReadings readings;
    // The window is 200 seconds wide and each AddAllPoints moves T on by the 1.0 second interval.
    // On the last pass T is exactly 200, the window's end, which does not scroll it yet.
    for (int i = 0; i < 201; ++i) {
        recording.MoveWindow();
        EXPECT_EQ(recording.WindowStart(), 0) << i;
        recording.AddAllPoints(readings);
    }
    recording.MoveWindow(); // T is 201 now
    EXPECT_EQ(recording.WindowStart(), 1);
    EXPECT_EQ(recording.WindowEnd(), 201);
    EXPECT_EQ(recording.FindChart("User Headers")->WindowStart, 1);
    // Stopping widens the summary back to the start of the recording, while the user headers chart
    // keeps its scrolled window.
    recording.Stop();
    EXPECT_EQ(recording.FindChart("Summary")->WindowStart, 0);
    EXPECT_EQ(recording.FindChart("System Totals")->WindowEnd, 201);
    EXPECT_EQ(recording.FindChart("User Headers")->WindowStart, 1);
}

TEST(PowerMonitorRecording, ChartsOfTheSelection) {
    TPowerMonitorRecording recording;
    // A default selection has every chart switched on, so each flag must be cleared here.
    TChartSelection none;
    none.Summary = none.System = none.UserHeader = false;
    none.PluginSlot = {false, false, false, false};
    recording.Start(0.5, none, QDateTime::currentDateTimeUtc());
    recording.AddAllPoints(benchware::TPowerReadings());
    EXPECT_TRUE(recording.Charts().empty());

    // Starting again on the same object replaces the earlier, empty set of charts.
    recording.Start(0.5, TChartSelection(), QDateTime::currentDateTimeUtc());
    QStringList names;
    for (const auto& chart : recording.Charts())
        names << chart.Name;
    // The order matters as well as the names, since the view picks charts by index: 0 is the
    // summary, 2 peripheral board A.
    EXPECT_EQ(names, QStringList({"Summary", "Daughter Board", "Peripheral Board A", "Peripheral Board B",
                                  "Peripheral Board C", "User Headers", "System Totals"}));
    int totals = 0;
    // Counts by walking the plots, because a lookup by name would not reveal a duplicate.
    for (const auto& plot : recording.FindChart("User Headers")->Plots)
        totals += plot.Name == "Total Power";
    EXPECT_EQ(totals, 1);
    // The daughter board has currents on 3V3 and 5V0 only.
    EXPECT_EQ(recording.FindChart("Daughter Board")->Plots.size(), 5u);
    EXPECT_EQ(recording.FindChart("System Totals")->Plots.size(), 16u);
    EXPECT_EQ(recording.FindChart("System Totals")->FindPlot("2V5 Voltage")->Unit, "V");
}

TEST(PowerMonitorRecording, PlotColoursAndFileNames) {
    EXPECT_EQ(benchware::PlotColor(7, 0xFFFFFF), 0x550000u);
    EXPECT_EQ(benchware::PlotColor(15, 0xFFFFFF), 0x0000FFu);
    EXPECT_EQ(benchware::PlotColor(1, 0x000000), 0xFFFF00u);
    // For greys the boundary lies between 135 (0x87) and 136 (0x88).
    EXPECT_TRUE(benchware::IsDarkColor(0x878787));
    EXPECT_FALSE(benchware::IsDarkColor(0x888888));
    const QDateTime utc({2009, 3, 7}, {9, 5, 30}, Qt::UTC);
    // Day comes first and the hour has no leading zero, while minutes and seconds keep theirs.
    EXPECT_EQ(benchware::RecordingFileName(utc), "07-03-2009 9-05-30.sdf");
    // The same moment given in another zone names the same file.
    EXPECT_EQ(benchware::RecordingFileName(utc.toOffsetFromUtc(5 * 3600 + 1800)), "07-03-2009 9-05-30.sdf");
}

TEST(PowerMonitorFormats, Texts) {
    // 1234.4 mA is rounded to whole milliamps and gets a thousands separator.
    EXPECT_EQ(benchware::FormatCurrent(1.2344), "1,234 mA");
    EXPECT_EQ(benchware::FormatPower(1234.5678), "1,234.568 W");
    EXPECT_EQ(benchware::FormatVoltage(3.3), "3.300 V");
    EXPECT_EQ(benchware::FormatTemperature(-4.126), "-4.13 C");
    // The channel number chooses the format: 9 is among the voltage channels 7 to 11, 12 is a
    // current.
    EXPECT_EQ(benchware::FormatChannelValue(9, 2.5), "2.500 V");
    EXPECT_EQ(benchware::FormatChannelValue(12, 0.25), "250 mA");
}

} // namespace
