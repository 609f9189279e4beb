/*
 * Lays out the charts of a power recording, appends one point per plot for each set of readings,
 * and draws the chosen chart as live graphs. Start builds the selected charts and resets the
 * clock; AddAllPoints then stamps a whole set of readings with one time and advances the clock,
 * MoveWindow scrolls the time axis, and Stop ends the recording. Points reach their charts and
 * plots by name, so the names used in building and in adding must agree. The view reads the charts
 * through a raw pointer and remembers a chart index, so it needs SetRecording again once Start has
 * rebuilt them.
 */
#include "benchware/BoardController/PowerMonitor_Graph.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "benchware/BoardController/TP2Interfaces.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"

namespace benchware {

namespace {

constexpr TColor cLightPalette[15] = {0x0000FF, 0xFF0000, 0x008000, 0x770077, 0x007777,
                                      0x777700, 0x000088, 0x550000, 0x005500, 0xDD00DD,
                                      0x00BBBB, 0xAAAA00, 0x7777FF, 0xFF7777, 0x00CC00};
constexpr TColor cDarkPalette[15] = {0xAA77FF, 0xFFFF00, 0x00FF00, 0xFFAAFF, 0xAAFFFF,
                                     0xFFFFBB, 0xCCCCFF, 0xFFCCCC, 0xAAFFAA, 0xDD00DD,
                                     0x00FFFF, 0xAAAA00, 0x7777FF, 0xFF7777, 0x00CC00};

QString Str(const char* Text) {
    return QString::fromLatin1(Text);
}

// Builds a chart as the recording lays it out: areas first, then plots, each plot's colour
// taken from the number of plots before it.
class TChartBuilder {
public:
    TChartBuilder(const QString& Name, const QString& Title) {
        FChart.Name = Name;
        FChart.Title = Title;
    }
    TChartBuilder& Area(const QString& Name, double Minimum, double Maximum, double Step) {
        FChart.Areas.push_back({Name, Minimum, Maximum, Step});
        return *this;
    }
    // Area is the position of an earlier Area() call, counted from 0; the view later matches plots
    // to graphs by this number.
    TChartBuilder& Plot(const QString& Name, const char* Unit, int32_t Area) {
        const TColor color = PlotColor(int32_t(FChart.Plots.size()), TPowerMonitorRecording::Background);
        FChart.Plots.push_back({Name, Str(Unit), Area, color, {}});
        return *this;
    }
    // Moves the chart out, so the builder is spent afterwards.
    TPowerChart Take() { return std::move(FChart); }

private:
    TPowerChart FChart;
};

// These indices hold only for charts that add their areas in this order: power, current, then
// voltage if there is one. The summary chart has other areas and uses plain numbers.
enum { cAreaPower = 0, cAreaCurrent = 1, cAreaVoltage = 2 };

TPowerChart SummaryChart() {
    TChartBuilder b(QStringLiteral("Summary"), QStringLiteral("Power Usage Summary"));
    b.Area(QStringLiteral("Power Summary"), 0, 6, 1).Area(QStringLiteral("Temperature"), 10, 50, 0);
    b.Plot(QStringLiteral("Total"), "W", 0);
    for (const char* board : cBoardNames)
        b.Plot(Str(board), "W", 0);
    b.Plot(QStringLiteral("User Headers"), "W", 0).Plot(QStringLiteral("Temperature"), "C", 1);
    return b.Take();
}

TPowerChart SystemChart() {
    TChartBuilder b(QStringLiteral("System Totals"), QStringLiteral("Total Power Usage"));
    b.Area(QStringLiteral("Power"), 0, 6, 1)
        .Area(QStringLiteral("Current"), 0, 1, 0.1)
        .Area(QStringLiteral("Voltage"), 0, 6, 1);
    b.Plot(QStringLiteral("Total Power"), "W", cAreaPower);
    for (const char* rail : cRailNames) {
        b.Plot(Str(rail) + QStringLiteral(" Power"), "W", cAreaPower);
        b.Plot(Str(rail) + QStringLiteral(" Voltage"), "V", cAreaVoltage);
        b.Plot(Str(rail) + QStringLiteral(" Current"), "A", cAreaCurrent);
    }
    return b.Take();
}

// Returns the unfinished builder so that the caller can append its own plots. "Total Power" is
// already plot 0, so the caller's first plot takes palette entry 1.
TChartBuilder PowerAndCurrentChart(const QString& Name, const QString& Title) {
    TChartBuilder b(Name, Title);
    b.Area(QStringLiteral("Power"), 0, 4, 1).Area(QStringLiteral("Current"), 0, 1, 0.1);
    b.Plot(QStringLiteral("Total Power"), "W", cAreaPower);
    return b;
}

TPowerChart BoardChart(int32_t Slot) {
    const QString board = Str(cBoardNames[size_t(Slot)]);
    TChartBuilder b = PowerAndCurrentChart(board, board + QStringLiteral(" Power Usage"));
    for (size_t rail = 0; rail < cRailNames.size(); ++rail) {
        // A rail that this board has no channel for gets no plots. AddAllPoints skips by the same
        // table, which keeps the plots and the points in step.
        if (cBoardRailChannel[size_t(Slot)][rail] == cNullChannel) continue;
        b.Plot(Str(cRailNames[rail]) + QStringLiteral(" Power"), "W", cAreaPower);
        b.Plot(Str(cRailNames[rail]) + QStringLiteral(" Current"), "A", cAreaCurrent);
    }
    return b.Take();
}

TPowerChart UserHeaderChart() {
    TChartBuilder b =
        PowerAndCurrentChart(QStringLiteral("User Headers"), QStringLiteral("User Header Power Usage"));
    b.Plot(QStringLiteral("User A Power"), "W", cAreaPower)
        .Plot(QStringLiteral("User A Current"), "A", cAreaCurrent)
        .Plot(QStringLiteral("User B Power"), "W", cAreaPower)
        .Plot(QStringLiteral("User B Current"), "A", cAreaCurrent);
    return b.Take();
}

} // namespace

bool IsDarkColor(TColor C) {
    // All three colour bytes must be below 0x88: 0x878787 counts as dark, while 0x880000 does not.
    return (C & 0xFF) < 0x88 && ((C >> 8) & 0xFF) < 0x88 && ((C >> 16) & 0xFF) < 0x88;
}

TColor PlotColor(int32_t N, TColor Background) {
    // The second modulo keeps the index within 0 to 14 for negative numbers too: 16 gives 1, and
    // -1 gives -1 + 15 = 14. From the 16th plot of a chart on, colours repeat.
    const int32_t index = ((N % 15) + 15) % 15;
    return IsDarkColor(Background) ? cDarkPalette[index] : cLightPalette[index];
}

QString RecordingFileName(const QDateTime& Time) {
    const QDateTime utc = Time.toUTC();
    // The hour has no leading zero, and dashes stand between the time parts because a colon is not
    // allowed in Windows file names: 09:07:02 UTC ends the name as "9-07-02.sdf".
    return utc.toString(QStringLiteral("dd-MM-yyyy H-mm-ss")) + QStringLiteral(".sdf");
}

// The pointer leads into the Plots vector, so it is good only until plots are added or removed.
TPowerPlot* TPowerChart::FindPlot(const QString& PlotName) {
    for (TPowerPlot& plot : Plots)
        if (plot.Name == PlotName) return &plot;
    return nullptr;
}

void TPowerMonitorRecording::Start(double SamplePeriod, const TChartSelection& Selection,
                                   const QDateTime& UtcNow) {
    FFileName = RecordingFileName(UtcNow);
    FActive = true;
    FT = 0;
    FSamplePeriod = SamplePeriod;
    FWindowStart = 0;
    FWindowEnd = 200;
    // Drops the points of the previous recording and invalidates pointers obtained from FindChart.
    // The order of the pushes below is also the order in which the view offers the charts.
    FCharts.clear();
    if (Selection.Summary) FCharts.push_back(SummaryChart());
    for (int32_t slot = 0; slot < 4; ++slot)
        if (Selection.PluginSlot[size_t(slot)]) FCharts.push_back(BoardChart(slot));
    if (Selection.UserHeader) FCharts.push_back(UserHeaderChart());
    if (Selection.System) FCharts.push_back(SystemChart());
    for (TPowerChart& chart : FCharts)
        SetTimeAxis(chart);
}

void TPowerMonitorRecording::SetTimeAxis(TPowerChart& Chart) {
    Chart.WindowStart = FWindowStart;
    Chart.WindowEnd = FWindowEnd;
}

void TPowerMonitorRecording::MoveWindow() {
    // The clock already stands at the next sample's time here. With a period of 1, the samples at
    // 0 to 200 fit the first window; after the one at 200 the clock is 201 and the window becomes
    // 1 to 201. A call moves it by one period at most, so it has to be called once per
    // AddAllPoints to keep up.
    if (!FActive || FT <= FWindowEnd) return;
    FWindowStart += FSamplePeriod;
    FWindowEnd += FSamplePeriod;
    for (TPowerChart& chart : FCharts)
        SetTimeAxis(chart);
}

TPowerChart* TPowerMonitorRecording::FindChart(const QString& Name) {
    for (TPowerChart& chart : FCharts)
        if (chart.Name == Name) return &chart;
    return nullptr;
}

void TPowerMonitorRecording::AddPoint(TPowerChart* Chart, const QString& Plot, double Value) {
    // An unselected chart or an unknown plot name is passed over silently, so a misspelt name
    // shows up only as a plot without points.
    if (!Chart) return;
    if (TPowerPlot* plot = Chart->FindPlot(Plot)) plot->Points.emplace_back(FT, Value);
}

void TPowerMonitorRecording::AddAllPoints(const TPowerReadings& R) {
    // Without an active recording nothing is stored and the clock stands still.
    if (!FActive) return;
    if (TPowerChart* summary = FindChart(QStringLiteral("Summary"))) {
        AddPoint(summary, QStringLiteral("Total"), R.TotalPower);
        for (size_t b = 0; b < cBoardNames.size(); ++b)
            AddPoint(summary, Str(cBoardNames[b]), R.BoardPower[b]);
        AddPoint(summary, QStringLiteral("User Headers"), R.UserHeadersPower);
        AddPoint(summary, QStringLiteral("Temperature"), R.Temperature);
    }
    if (TPowerChart* system = FindChart(QStringLiteral("System Totals"))) {
        AddPoint(system, QStringLiteral("Total Power"), R.TotalPower);
        for (size_t r = 0; r < cRailNames.size(); ++r) {
            const QString rail = Str(cRailNames[r]);
            // The rails' own channels start at 7, in the order of cRailNames: rail 2 is channel 9.
            // For these channels Values holds the voltage, so the current comes from RailCurrent,
            // whereas for the board and user header channels Values is the current.
            AddPoint(system, rail + QStringLiteral(" Power"), R.Power[7 + r]);
            AddPoint(system, rail + QStringLiteral(" Current"), R.RailCurrent[r]);
            AddPoint(system, rail + QStringLiteral(" Voltage"), R.Values[7 + r]);
        }
    }
    if (TPowerChart* user = FindChart(QStringLiteral("User Headers"))) {
        AddPoint(user, QStringLiteral("Total Power"), R.Power[5] + R.Power[6]);
        AddPoint(user, QStringLiteral("User A Power"), R.Power[5]);
        AddPoint(user, QStringLiteral("User B Power"), R.Power[6]);
        AddPoint(user, QStringLiteral("User A Current"), R.Values[5]);
        AddPoint(user, QStringLiteral("User B Current"), R.Values[6]);
    }
    for (size_t b = 0; b < cBoardNames.size(); ++b) {
        TPowerChart* board = FindChart(Str(cBoardNames[b]));
        if (!board) continue;
        AddPoint(board, QStringLiteral("Total Power"), R.BoardPower[b]);
        for (size_t r = 0; r < cRailNames.size(); ++r) {
            const size_t c = cBoardRailChannel[b][r];
            if (c == cNullChannel) continue;
            AddPoint(board, Str(cRailNames[r]) + QStringLiteral(" Power"), R.Power[c]);
            AddPoint(board, Str(cRailNames[r]) + QStringLiteral(" Current"), R.Values[c]);
        }
    }
    // Advances only after all charts are filled, so that the points of one set share the same
    // time; the first set lies at 0.
    FT += FSamplePeriod;
}

void TPowerMonitorRecording::Stop() {
    FActive = false;
    // Opens the axis back to time 0 but keeps its end: a window that had scrolled to 50 to 250
    // becomes 0 to 250 on the two charts below. The other charts keep the axis they last had.
    FWindowStart = 0;
    for (const char* name : {"Summary", "System Totals"})
        if (TPowerChart* chart = FindChart(Str(name))) SetTimeAxis(*chart);
}

// ---- The view ----

TPowerMonitorGraphView::TPowerMonitorGraphView(QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(QStringLiteral("PowerMonitorGraphView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FChooser = new QComboBox(this);
    FChooser->setObjectName(QStringLiteral("Combo_Chart"));
    FTitle = new QLabel(this);
    FTitle->setObjectName(QStringLiteral("Label_ChartTitle"));
    FAreas = new QWidget(this);
    FAreas->setLayout(new QVBoxLayout);
    FAreas->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FChooser);
    layout->addWidget(FTitle);
    layout->addWidget(FAreas, 1);
    connect(FChooser, &QComboBox::currentIndexChanged, this, [this](int Index) { ShowChart(Index); });
}

void TPowerMonitorGraphView::SetRecording(TPowerMonitorRecording* Recording) {
    FRecording = Recording;
    // Clearing and filling the combo box changes its current index, which would call ShowChart in
    // the middle of the refill. Signals stay blocked, and the chart is shown once, explicitly, at
    // the end.
    const QSignalBlocker block(FChooser);
    FChooser->clear();
    if (Recording)
        for (const TPowerChart& chart : Recording->Charts())
            FChooser->addItem(chart.Title);
    FCurrent = -1;
    ShowChart(FChooser->count() > 0 ? 0 : -1);
}

void TPowerMonitorGraphView::ClearGraphs() {
    // The parent is the box that holds both the graph and its legend, so deleting it frees both.
    // The lists must be emptied with it, as their pointers are dead from then on.
    for (TInstrumentMultiGraph* graph : FGraphs)
        delete graph->parentWidget();
    FGraphs.clear();
    FLegends.clear();
    FTraces.clear();
}

void TPowerMonitorGraphView::ShowChart(int32_t Index) {
    ClearGraphs();
    FCurrent = -1;
    FTitle->clear();
    // An index of -1, a missing recording or an index past the end leaves the view empty with
    // FCurrent at -1, which PointsAdded takes as nothing to do.
    if (!FRecording || Index < 0 || size_t(Index) >= FRecording->Charts().size()) return;
    FCurrent = Index;
    if (FChooser->currentIndex() != Index) {
        const QSignalBlocker block(FChooser);
        FChooser->setCurrentIndex(Index);
    }
    const TPowerChart& chart = FRecording->Charts()[size_t(Index)];
    FTitle->setText(chart.Title);
    for (size_t a = 0; a < chart.Areas.size(); ++a) {
        const TPowerArea& area = chart.Areas[a];
        auto* box = new QWidget(FAreas);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(1);
        auto* graph = new TInstrumentMultiGraph(box);
        graph->setObjectName(QStringLiteral("Graph_") + area.Name);
        graph->SetPollingEnabled(false);
        graph->SetMin(area.Minimum);
        graph->SetMax(area.Maximum);
        graph->setMinimumHeight(70);
        QStringList legend;
        // Maps a signal number of this graph to a plot number of the chart. In the system chart
        // the power area starts with plots 0, 1 and 4, because each rail adds power, voltage and
        // current in turn.
        std::vector<int32_t> traces;
        for (size_t p = 0; p < chart.Plots.size(); ++p) {
            const TPowerPlot& plot = chart.Plots[p];
            if (size_t(plot.Area) != a) continue;
            // The first plot takes the signal the graph already has; later ones add their own, so
            // signal numbers follow the order of traces.
            TGraphSignal& signal = traces.empty() ? graph->Signal(0) : graph->AddSignal();
            // Width 0 makes a cosmetic pen in Qt, one pixel wide at any scale.
            const QPen pen(ColorToQColor(plot.Color), 0);
            signal.LowSignal = signal.NormalSignal = signal.HighSignal = pen;
            traces.push_back(int32_t(p));
            legend << QStringLiteral("<span style='color:%1'>&#9632;</span> %2 (%3)")
                          .arg(ColorToQColor(plot.Color).name(), plot.Name.toHtmlEscaped(), plot.Unit);
        }
        // The recorded points, as many as fit across; one sample of every trace per
        // time, so that the traces stay side by side.
        graph->resize(FAreas->width(), graph->minimumHeight());
        // The new graph has not been laid out yet, so it was given the areas' width by hand before
        // the samples go in.
        graph->BeginSetValues();
        for (size_t k = 0; !traces.empty() && k < chart.Plots[size_t(traces[0])].Points.size(); ++k)
            for (size_t s = 0; s < traces.size(); ++s) {
                const std::vector<QPointF>& points = chart.Plots[size_t(traces[s])].Points;
                if (k < points.size()) graph->AddSample(int32_t(s), points[k].y());
            }
        graph->EndSetValues();
        auto* caption = new QLabel(
            QStringLiteral("<b>%1</b> &nbsp; %2").arg(area.Name.toHtmlEscaped(), legend.join(u"  ")), box);
        caption->setObjectName(QStringLiteral("Legend_") + area.Name);
        caption->setWordWrap(true);
        boxLayout->addWidget(graph, 1);
        boxLayout->addWidget(caption);
        FAreas->layout()->addWidget(box);
        FGraphs.push_back(graph);
        FLegends.push_back(caption);
        FTraces.push_back(std::move(traces));
    }
    FitLegends();
}

void TPowerMonitorGraphView::FitLegends() {
    // A wrapped label's height depends on its width. The floor of 100 keeps a very narrow view
    // from demanding extremely tall legends.
    const int width = std::max(this->width(), 100);
    for (QLabel* legend : FLegends)
        legend->setMinimumHeight(legend->heightForWidth(width));
}

void TPowerMonitorGraphView::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FitLegends();
}

// Appends just the last point of each plot, so it belongs once after each AddAllPoints: a second
// call would draw the same sample twice, and a skipped one leaves a gap until ShowChart refills
// the graphs.
void TPowerMonitorGraphView::PointsAdded() {
    if (!FRecording || FCurrent < 0) return;
    const TPowerChart& chart = FRecording->Charts()[size_t(FCurrent)];
    for (size_t g = 0; g < FGraphs.size(); ++g) {
        FGraphs[g]->BeginSetValues();
        for (size_t s = 0; s < FTraces[g].size(); ++s) {
            const TPowerPlot& plot = chart.Plots[size_t(FTraces[g][s])];
            if (!plot.Points.empty()) FGraphs[g]->AddSample(int32_t(s), plot.Points.back().y());
        }
        FGraphs[g]->EndSetValues();
        FGraphs[g]->update();
    }
}

TInstrumentMultiGraph* TPowerMonitorGraphView::AreaGraph(int32_t Area) const {
    // Graphs are stored in the order of the chart's areas, so the area number is the index; null
    // if the shown chart has no such area.
    return Area >= 0 && size_t(Area) < FGraphs.size() ? FGraphs[size_t(Area)] : nullptr;
}

} // namespace benchware
