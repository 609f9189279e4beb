// Frames per second of an instrument plate holding a strip-chart graph, two gauges and a
// digit panel, every value changing each frame as a 50 Hz refresh would change them,
// rendered offscreen. A frame repaints the whole plate as the screen would after the
// changes; the plate's cached picture is reused. The panel needs well over 50 frames/s.
// Run with QT_SCALE_FACTOR=2 in the environment to measure a 2x screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <QImage>
#include <QPainter>

#include "OffscreenApplication.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphs.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace {

struct TBenchPanel {
    TInstrumentBackgroundPanel Plate;
    TInstrumentGraph* Graph;
    TInstrumentGauge* Left;
    TInstrumentGauge* Right;
    TInstrumentLEDDigits* Digits;

    TBenchPanel() {
        Plate.resize(720, 320);
        Plate.SetStyle(ipsDarkGray);
        Graph = new TInstrumentGraph(&Plate);
        Graph->setGeometry(40, 150, 400, 150);
        Graph->SetPollingEnabled(false);
        Graph->LowThreshold().SetEnabled(true);
        Graph->LowThreshold().SetValue(20);
        Graph->HighThreshold().SetEnabled(true);
        Graph->HighThreshold().SetValue(80);
        Left = new TInstrumentGauge(&Plate);
        Left->move(40, 30);
        Left->SetRadius(60);
        Right = new TInstrumentGauge(&Plate);
        Right->move(260, 30);
        Right->SetRadius(60);
        Right->Needle().SetKind(gnkTearDrop);
        Digits = new TInstrumentLEDDigits(&Plate);
        Digits->move(480, 40);
        Digits->LEDMetrics().SetHeight(26);
        Digits->LEDMetrics().SetThickness(3);
        Digits->SetPrecision(2);
        const qreal scale = Plate.devicePixelRatioF();
        Frame = QImage(Plate.size() * scale, QImage::Format_ARGB32_Premultiplied);
        Frame.setDevicePixelRatio(scale);
    }

    void Step(int Tick) {
        const double t = Tick * 0.02; // 50 Hz
        Graph->SetValue(50 + 40 * std::sin(t * 3));
        Left->SetPosition(50 + 45 * std::sin(t));
        Right->SetPosition(50 + 45 * std::cos(t * 0.7));
        Digits->SetValue(1000 * std::sin(t * 0.3));
        QPainter p(&Frame);
        Plate.render(&p);
    }
    QImage Frame;
};

void BM_InstrumentPanelFrames(benchmark::State& State) {
    OffscreenApplication();
    TBenchPanel panel;
    int tick = 0;
    for (auto _ : State)
        panel.Step(tick++);
    State.counters["fps"] = benchmark::Counter(static_cast<double>(tick), benchmark::Counter::kIsRate);
    State.SetLabel(QStringLiteral("%1x").arg(panel.Plate.devicePixelRatioF()).toStdString());
}
BENCHMARK(BM_InstrumentPanelFrames)->Unit(benchmark::kMillisecond);

} // namespace
