// Scrolling strip charts for instrument panels: a polling timer takes one value per signal
// every Interval milliseconds, appends it at the right and scrolls trace and grid left by
// Shift pixels. Each signal is drawn in a low, normal and high style split at two optional
// threshold lines, with an optional fill under the trace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QBrush>
#include <QPen>
#include <QTimer>

#include "rtl/controls/instruments/InstrumentBaseControls.h"

enum TGraphZone : int { gzLow, gzNormal, gzHigh };

constexpr int cDefaultGraphGridSize = 12;
constexpr int cDefaultGraphInterval = 500;
constexpr int cDefaultGraphShift = 2;

struct TGraphThresholds {
    bool LowEnabled = false;
    double Low = 0;
    bool HighEnabled = false;
    double High = 0;
};

// Samples that fit across the plot: (ClientWidth - 2 x Margin - 2 with a border) div
// Shift, or 1 when that is below 2.
int GraphMaxSamples(int ClientWidth, int Margin, bool Border, int Shift);
// The row of V in a plot from Top to Bottom (exclusive), held inside it.
int GraphValueToY(double V, double Min, double Max, int Top, int Bottom);
TGraphZone GraphSignalZone(double V, const TGraphThresholds& Thresholds);

// One straight part of a trace segment, drawn in one zone's pen and brush.
struct TGraphPiece {
    QPoint From;
    QPoint To;
    TGraphZone Zone;
    bool operator==(const TGraphPiece&) const = default;
};
// The parts of the segment from From (zone FromZone) to To (zone ToZone), split where it
// crosses the threshold rows LowRow and HighRow.
std::vector<TGraphPiece> GraphSegmentPieces(QPoint From, TGraphZone FromZone, QPoint To, TGraphZone ToZone,
                                            int LowRow, int HighRow);

class TCustomInstrumentGraph;

// The graph's grid: a change repaints the graph (pen and steps only while the grid shows).
class TGraphGrid {
public:
    explicit TGraphGrid(TCustomInstrumentGraph* AOwner)
        : FGraph(AOwner) {}
    const QPen& Pen() const { return FPen; }
    void SetPen(const QPen& Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int XStep() const { return FXStep; }
    void SetXStep(int Value);
    int YStep() const { return FYStep; }
    void SetYStep(int Value);
    // Pixels the grid has scrolled left.
    int Phase() const { return FPhase; }
    // One sample on: the phase moves by the graph's Shift.
    void Shift();
    // Pen, Visible and both steps; the phase starts again at 0.
    void Assign(const TGraphGrid& Source);
    TCustomInstrumentGraph* Graph() const { return FGraph; }

private:
    friend class TCustomInstrumentGraph;
    void Changed(bool OnlyWhenVisible);
    TCustomInstrumentGraph* FGraph;
    QPen FPen{QColor(0, 128, 0), 0};
    bool FVisible = true;
    int FXStep = cDefaultGraphGridSize;
    int FYStep = cDefaultGraphGridSize;
    int FPhase = 0;
};

// The graph's polling timer: a change sets the timer going or stops it.
class TGraphPolling {
public:
    explicit TGraphPolling(TCustomInstrumentGraph* AOwner)
        : FGraph(AOwner) {}
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds between samples, at least 1.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    void Assign(const TGraphPolling& Source);

private:
    TCustomInstrumentGraph* FGraph;
    bool FEnabled = true;
    uint32_t FInterval = cDefaultGraphInterval;
};

// A threshold line splitting the traces into zones: a change repaints the graph.
class TGraphThreshold {
public:
    explicit TGraphThreshold(TCustomInstrumentGraph* AOwner)
        : FGraph(AOwner) {}
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    double Value() const { return FValue; }
    void SetValue(double Value);
    const QPen& Pen() const { return FPen; }
    void SetPen(const QPen& Value);
    // Enabled and Value; the pen stays.
    void Assign(const TGraphThreshold& Source);
    TCustomInstrumentGraph* Graph() const { return FGraph; }

private:
    TCustomInstrumentGraph* FGraph;
    bool FEnabled = false;
    double FValue = 0;
    QPen FPen{QColor(192, 192, 192), 0, Qt::DotLine};
};

class TGraphSignal {
public:
    explicit TGraphSignal(TCustomInstrumentGraph* AGraph);
    TGraphSignal(const TGraphSignal&) = delete;
    TGraphSignal& operator=(const TGraphSignal&) = delete;
    virtual ~TGraphSignal() = default;

    QPen LowSignal{QColor(255, 0, 0), 0};
    QPen NormalSignal{QColor(0, 255, 0), 0};
    QPen HighSignal{QColor(255, 0, 0), 0};
    QBrush LowFill{Qt::NoBrush};
    QBrush NormalFill{Qt::NoBrush};
    QBrush HighFill{Qt::NoBrush};
    bool RelativeFill = false;

    // The pending value, else the last sample, else the graph's Min.
    double Value() const;
    void SetValue(double AValue);
    const std::vector<double>& Samples() const { return FSamples; }
    int FirstVisible() const { return FFirstVisible; }
    void Assign(const TGraphSignal& Source);

private:
    friend class TCustomInstrumentGraph;
    TCustomInstrumentGraph* FGraph;
    std::vector<double> FSamples{0.0};
    int FFirstVisible = 0;
    double FPending = 0;
    bool FHasPending = false;
};

class TCustomInstrumentGraph : public TCustomGraphicInstrumentWithInterior {
public:
    explicit TCustomInstrumentGraph(QWidget* Parent = nullptr);
    ~TCustomInstrumentGraph() override;

    TGraphGrid& Grid() { return FGrid; }
    const TGraphGrid& Grid() const { return FGrid; }
    void SetGrid(const TGraphGrid& Value) { FGrid.Assign(Value); }
    TGraphPolling& Polling() { return FPolling; }
    void SetPolling(const TGraphPolling& Value) { FPolling.Assign(Value); }
    TGraphThreshold& LowThreshold() { return FLowThreshold; }
    void SetLowThreshold(const TGraphThreshold& Value) { FLowThreshold.Assign(Value); }
    TGraphThreshold& HighThreshold() { return FHighThreshold; }
    void SetHighThreshold(const TGraphThreshold& Value) { FHighThreshold.Assign(Value); }
    int GridPhase() const { return FGrid.Phase(); }
    bool PollingEnabled() const { return FPolling.Enabled(); }
    void SetPollingEnabled(bool Value) { FPolling.SetEnabled(Value); }
    int PollingInterval() const { return static_cast<int>(FPolling.Interval()); }
    void SetPollingInterval(int Value) { FPolling.SetInterval(static_cast<uint32_t>(std::max(1, Value))); }
    bool TimerActive() const { return FTimer.isActive(); }
    // Both thresholds as the zones see them.
    TGraphThresholds Thresholds() const;

    double Min() const { return FMin; }
    virtual void SetMin(double Value);
    double Max() const { return FMax; }
    virtual void SetMax(double Value);
    int Shift() const { return FShift; }
    void SetShift(int Value) { FShift = std::max(1, Value); }
    bool Designing = false;

    int SignalCount() const { return static_cast<int>(FSignals.size()); }
    TGraphSignal& Signal(int Index) { return *FSignals.at(static_cast<size_t>(Index)); }
    TGraphSignal& AddSignal();
    // Appends a signal of a derived class; it must belong to this graph.
    TGraphSignal& AddSignal(std::unique_ptr<TGraphSignal> ASignal);
    // Takes the signal out of the list before destroying it, so that its destructor sees
    // the graph without it.
    void DeleteSignal(int Index);
    // Takes the signal at From to the place To, the others keeping their order; an index
    // outside the list raises EListError.
    void MoveSignal(int From, int To);

    void BeginSetValues() { ++FBatch; }
    void EndSetValues();
    void PollTick();
    int MaxSamples() const;
    void AddSample(int Index, double V);
    void TrimSamples(int Index);
    void PaintInterior(QPainter& ACanvas, const TRect& ARect) override;

    // Stops the timer at design time or while disabled; else it runs at the polling
    // interval when polling is enabled.
    void UpdateTimer();

    // The value query as a caller outside the class (a script) asks for it.
    void CallDoGetValue(double& AValue, int AIndex) { DoGetValue(AValue, AIndex); }

protected:
    virtual void DoGetValue(double& AValue, int AIndex) = 0;
    void changeEvent(QEvent* Event) override;

private:
    friend class TGraphSignal;
    void PaintGrid(QPainter& P, const TRect& R);
    void PaintSignal(QPainter& P, const TRect& R, const TGraphSignal& S);
    void PaintThreshold(QPainter& P, const TRect& R, const TGraphThreshold& T);

    std::vector<std::unique_ptr<TGraphSignal>> FSignals;
    QTimer FTimer;
    TGraphGrid FGrid{this};
    TGraphPolling FPolling{this};
    TGraphThreshold FLowThreshold{this};
    TGraphThreshold FHighThreshold{this};
    double FMin = 0;
    double FMax = 100;
    int FShift = cDefaultGraphShift;
    int FBatch = 0;
};

class TInstrumentGraph : public TCustomInstrumentGraph {
public:
    using TCustomInstrumentGraph::TCustomInstrumentGraph;
    double Value() { return Signal(0).Value(); }
    void SetValue(double AValue) { Signal(0).SetValue(AValue); }
    std::function<void(double& AValue)> OnGetValue;

protected:
    void DoGetValue(double& AValue, int) override {
        if (OnGetValue) OnGetValue(AValue);
    }
};

class TInstrumentMultiGraph : public TCustomInstrumentGraph {
public:
    using TCustomInstrumentGraph::TCustomInstrumentGraph;
    std::function<void(double& AValue, int AIndex)> OnGetValue;

protected:
    void DoGetValue(double& AValue, int AIndex) override {
        if (OnGetValue) OnGetValue(AValue, AIndex);
    }
};
