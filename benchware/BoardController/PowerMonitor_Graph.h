// Recording the power monitor's readings as charts of named plots against time, and
// drawing the current chart in the panel with the instrument graphs.
//
// A recording holds its charts (Summary, the four board charts, User Headers, System
// Totals, each only when selected), each with value areas and plots; every polling tick
// adds one point (T, value) to every plot and T moves on by the sample period. The time
// window is 200 seconds wide and scrolls by one sample once T passes its end.
#pragma once

#include <array>
#include <vector>

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "platform/Color.h"

class QComboBox;
class QLabel;
class TInstrumentMultiGraph;

namespace benchware {

bool IsDarkColor(TColor C);
// Entry N mod 15 of the palette that shows on Background.
TColor PlotColor(int32_t N, TColor Background);
// "07-03-2009 9-05-30.sdf" for 09:05:30 UTC on 7 March 2009.
QString RecordingFileName(const QDateTime& Time);

// What one polling tick measured, as the power monitor panel keeps it.
struct TPowerReadings {
    std::array<double, 25> Values{};
    std::array<double, 24> PeakValues{};
    std::array<double, 24> Power{};
    std::array<double, 24> PeakPower{};
    std::array<double, 5> RailCurrent{};
    std::array<double, 5> PeakRailCurrent{};
    std::array<double, 4> BoardPower{};
    std::array<double, 4> PeakBoardPower{};
    double UserHeadersPower = 0, PeakUserHeadersPower = 0;
    double TotalPower = 0, PeakTotalPower = 0;
    double Temperature = 0, PeakTemperature = 0;
};

struct TChartSelection {
    bool Summary = true;
    bool System = true;
    bool UserHeader = true;
    std::array<bool, 4> PluginSlot{true, true, true, true};
};

struct TPowerArea {
    QString Name;
    double Minimum;
    double Maximum;
    double Step;
};

struct TPowerPlot {
    QString Name;
    QString Unit;
    int32_t Area;
    TColor Color;
    std::vector<QPointF> Points;
};

struct TPowerChart {
    QString Name;
    QString Title;
    std::vector<TPowerArea> Areas;
    std::vector<TPowerPlot> Plots;
    double WindowStart = 0;
    double WindowEnd = 200;
    // Nil for a name the chart does not know.
    TPowerPlot* FindPlot(const QString& Name);
};

class TPowerMonitorRecording {
public:
    // The background the plots are drawn on; it picks their palette.
    static constexpr TColor Background = 0x000000;

    // A new recording: charts of the selection, T and the window from the start.
    void Start(double SamplePeriod, const TChartSelection& Selection, const QDateTime& UtcNow);
    // Before a tick's reading: the window scrolls by one sample once T is beyond its end.
    void MoveWindow();
    // After a tick's reading: one point on every plot, then T moves on.
    void AddAllPoints(const TPowerReadings& R);
    // The recording ends: the Summary and System Totals charts show it from its start.
    void Stop();

    bool Active() const { return FActive; }
    double T() const { return FT; }
    double WindowStart() const { return FWindowStart; }
    double WindowEnd() const { return FWindowEnd; }
    double SamplePeriod() const { return FSamplePeriod; }
    const QString& FileName() const { return FFileName; }
    std::vector<TPowerChart>& Charts() { return FCharts; }
    // Nil when the recording has no chart of that name.
    TPowerChart* FindChart(const QString& Name);

private:
    void SetTimeAxis(TPowerChart& Chart);
    void AddPoint(TPowerChart* Chart, const QString& Plot, double Value);

    std::vector<TPowerChart> FCharts;
    bool FActive = false;
    double FT = 0;
    double FWindowStart = 0;
    double FWindowEnd = 200;
    double FSamplePeriod = 1;
    QString FFileName;
};

// The charts of a recording in the panel: a chooser of the chart and one strip chart per
// value area, each plot a trace in its colour, with a legend under each.
class TPowerMonitorGraphView : public QWidget {
public:
    explicit TPowerMonitorGraphView(QWidget* Parent = nullptr);

    // Shows the recording's charts (the first one current); nil empties the view.
    void SetRecording(TPowerMonitorRecording* Recording);
    // The newest point of every plot of the current chart goes onto its trace.
    void PointsAdded();
    void ShowChart(int32_t Index);
    int32_t CurrentChart() const { return FCurrent; }
    // The strip chart of an area of the current chart.
    TInstrumentMultiGraph* AreaGraph(int32_t Area) const;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ClearGraphs();
    // A legend wrapped onto more lines takes their height, never drawn over its graph.
    void FitLegends();

    TPowerMonitorRecording* FRecording = nullptr;
    QComboBox* FChooser;
    QLabel* FTitle;
    QWidget* FAreas;
    std::vector<TInstrumentMultiGraph*> FGraphs;
    std::vector<QLabel*> FLegends;
    // Per graph, the plot indexes of its traces in signal order.
    std::vector<std::vector<int32_t>> FTraces;
    int32_t FCurrent = -1;
};

} // namespace benchware
