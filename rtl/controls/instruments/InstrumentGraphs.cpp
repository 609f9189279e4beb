/*
 * Collects samples for strip charts and paints them as traces split into coloured zones. A timer
 * tick calls PollTick, which asks DoGetValue for one value per signal, appends the values as a
 * batch and then trims the histories to the plot width. The signals share one time axis, so a trim
 * cuts or pads them together and moves the grid by the same number of samples. Painting turns
 * stored values into rows with GraphValueToY and splits the segments at the threshold rows. The
 * grid, polling, threshold and signal objects call back into their graph to repaint it or restart
 * its timer.
 */
#include "rtl/controls/instruments/InstrumentGraphs.h"

#include <cmath>

#include <QEvent>
#include <QPainter>

#include "platform/Exception.h"

// A width of 200 with margin 4, a border and shift 2 gives (200 - 8 - 2) / 2 = 95 samples. A shift
// below 1 counts as 1, which keeps the division defined.
int GraphMaxSamples(int ClientWidth, int Margin, bool Border, int Shift) {
    const int n = (ClientWidth - 2 * Margin - (Border ? 2 : 0)) / std::max(1, Shift);
    return n < 2 ? 1 : n;
}

// Rows grow downward, so Min lies on Bottom - 1 and larger values lie higher. With Top 0, Bottom
// 100 and a range of 0 to 100, the value 50 gives row 49, while 100 gives -1 and is held at row 0.
// An empty range would divide by zero and uses the bottom row. The limits are applied before the
// cast because converting a double beyond the int range is undefined.
int GraphValueToY(double V, double Min, double Max, int Top, int Bottom) {
    if (Max == Min) return Bottom - 1;
    const double y = Bottom - std::nearbyint((V - Min) * (Bottom - Top) / (Max - Min)) - 1;
    if (!(y >= Top)) return y < Top ? Top : Bottom - 1; // NaN lies on the bottom row
    if (y >= Bottom) return Bottom - 1;
    return static_cast<int>(y);
}

// Both comparisons are strict, so a value exactly on a threshold is normal, as is NaN. High is
// tested first and wins if the two ranges overlap.
TGraphZone GraphSignalZone(double V, const TGraphThresholds& T) {
    if (T.HighEnabled && V > T.High) return gzHigh;
    if (T.LowEnabled && V < T.Low) return gzLow;
    return gzNormal;
}

std::vector<TGraphPiece> GraphSegmentPieces(QPoint From, TGraphZone FromZone, QPoint To, TGraphZone ToZone,
                                            int LowRow, int HighRow) {
    if (FromZone == ToZone) return {{From, To, FromZone}};
    const int b = From.y(), g = To.y();
    // Different zones can still share a row after rounding or clamping. A level segment has no
    // crossing to compute, and the division by g - b below would fail.
    if (b == g) return {{From, To, gzNormal}};
    // Interpolates x along the segment. From (0, 80) to (10, 40) with the threshold on row 60, x
    // is 10 * (60 - 80) / (40 - 80) = 5.
    auto crossing = [&](int row) {
        const int x =
            From.x() + static_cast<int>(std::lround(double(To.x() - From.x()) * (row - b) / (g - b)));
        return QPoint(x, row);
    };
    auto rowBetween = [&](TGraphZone z1, TGraphZone z2) {
        return (z1 == gzLow || z2 == gzLow) ? LowRow : HighRow;
    };
    // Neighbouring zones differ by 1 and share one threshold row. A jump between low and high
    // crosses both rows and yields three pieces, the middle one normal. This relies on the numeric
    // order of TGraphZone.
    if (std::abs(FromZone - ToZone) == 1) {
        const QPoint c = crossing(rowBetween(FromZone, ToZone));
        return {{From, c, FromZone}, {c, To, ToZone}};
    }
    const QPoint c1 = crossing(FromZone == gzLow ? LowRow : HighRow);
    const QPoint c2 = crossing(FromZone == gzLow ? HighRow : LowRow);
    return {{From, c1, FromZone}, {c1, c2, gzNormal}, {c2, To, ToZone}};
}

// ---- signal ----

TGraphSignal::TGraphSignal(TCustomInstrumentGraph* AGraph)
    : FGraph(AGraph) {}

double TGraphSignal::Value() const {
    if (FHasPending) return FPending;
    if (!FSamples.empty()) return FSamples.back();
    return FGraph->Min();
}

void TGraphSignal::SetValue(double AValue) {
    int index = 0;
    // A signal doesn't store its position, which can change through MoveSignal and DeleteSignal,
    // so it is looked up by address.
    for (int i = 0; i < FGraph->SignalCount(); ++i)
        if (&FGraph->Signal(i) == this) index = i;
    if (FGraph->Designing) {
        FSamples.clear();
        FGraph->AddSample(index, AValue);
        FGraph->update();
    } else if (!FGraph->PollingEnabled()) {
        FGraph->AddSample(index, AValue);
        FGraph->update();
    } else {
        // While polling is enabled the value waits for the next tick, which keeps samples evenly
        // spaced in time. A second call before that tick replaces the first value.
        FPending = AValue;
        FHasPending = true;
    }
}

void TGraphSignal::Assign(const TGraphSignal& Source) {
    LowSignal = Source.LowSignal;
    NormalSignal = Source.NormalSignal;
    HighSignal = Source.HighSignal;
    LowFill = Source.LowFill;
    NormalFill = Source.NormalFill;
    HighFill = Source.HighFill;
    RelativeFill = Source.RelativeFill;
    FSamples = Source.FSamples;
    FPending = Source.FPending;
    FHasPending = Source.FHasPending;
    FFirstVisible = Source.FFirstVisible;
    FGraph->update();
}

// ---- graph ----

TCustomInstrumentGraph::TCustomInstrumentGraph(QWidget* Parent)
    : TCustomGraphicInstrumentWithInterior(Parent) {
    // The graph starts with one signal, which TInstrumentGraph relies on when it uses Signal(0).
    AddSignal();
    SetColor(clBlack);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { PollTick(); });
    UpdateTimer();
}

TCustomInstrumentGraph::~TCustomInstrumentGraph() = default;

TGraphSignal& TCustomInstrumentGraph::AddSignal() {
    return AddSignal(std::make_unique<TGraphSignal>(this));
}

TGraphSignal& TCustomInstrumentGraph::AddSignal(std::unique_ptr<TGraphSignal> ASignal) {
    FSignals.push_back(std::move(ASignal));
    update();
    return *FSignals.back();
}

void TCustomInstrumentGraph::DeleteSignal(int Index) {
    // The bounds check in at() throws before the list is touched. The local pointer keeps the
    // signal alive until the method returns.
    const std::unique_ptr<TGraphSignal> signal = std::move(FSignals.at(static_cast<size_t>(Index)));
    FSignals.erase(FSignals.begin() + Index);
    update();
}

void TCustomInstrumentGraph::MoveSignal(int From, int To) {
    const int count = SignalCount();
    if (From < 0 || From >= count || To < 0 || To >= count)
        throw EListError(QStringLiteral("Graph signal index out of bounds (%1 to %2)").arg(From).arg(To));
    if (From == To) return;
    std::unique_ptr<TGraphSignal> signal = std::move(FSignals[static_cast<size_t>(From)]);
    FSignals.erase(FSignals.begin() + From);
    // To is the final position, counted after the removal. Moving A in A B C D from 0 to 2 leaves
    // B C D, and inserting at 2 gives B C A D. The order also decides which trace is painted on
    // top and which index DoGetValue receives.
    FSignals.insert(FSignals.begin() + To, std::move(signal));
    update();
}

// ---- grid, polling, thresholds ----

void TGraphGrid::Changed(bool OnlyWhenVisible) {
    if (!OnlyWhenVisible || FVisible) FGraph->update();
}

void TGraphGrid::SetPen(const QPen& Value) {
    FPen = Value;
    Changed(true);
}

void TGraphGrid::SetVisible(bool Value) {
    FVisible = Value;
    // Hiding the grid must repaint too, so the visibility test is bypassed.
    Changed(false);
}

void TGraphGrid::SetXStep(int Value) {
    FXStep = Value;
    Changed(true);
}

void TGraphGrid::SetYStep(int Value) {
    FYStep = Value;
    Changed(true);
}

void TGraphGrid::Shift() {
    FPhase += FGraph->Shift();
}

void TGraphGrid::Assign(const TGraphGrid& Source) {
    FPen = Source.FPen;
    FVisible = Source.FVisible;
    FXStep = Source.FXStep;
    FYStep = Source.FYStep;
    FPhase = 0;
    Changed(false);
}

void TGraphPolling::SetEnabled(bool Value) {
    FEnabled = Value;
    FGraph->UpdateTimer();
}

void TGraphPolling::SetInterval(uint32_t Value) {
    FInterval = std::max<uint32_t>(1, Value);
    FGraph->UpdateTimer();
}

void TGraphPolling::Assign(const TGraphPolling& Source) {
    FEnabled = Source.FEnabled;
    FInterval = Source.FInterval;
    FGraph->UpdateTimer();
}

void TGraphThreshold::SetEnabled(bool Value) {
    FEnabled = Value;
    FGraph->update();
}

void TGraphThreshold::SetValue(double Value) {
    FValue = Value;
    FGraph->update();
}

void TGraphThreshold::SetPen(const QPen& Value) {
    FPen = Value;
    FGraph->update();
}

void TGraphThreshold::Assign(const TGraphThreshold& Source) {
    FEnabled = Source.FEnabled;
    FValue = Source.FValue;
    FGraph->update();
}

TGraphThresholds TCustomInstrumentGraph::Thresholds() const {
    return {FLowThreshold.Enabled(), FLowThreshold.Value(), FHighThreshold.Enabled(), FHighThreshold.Value()};
}

void TCustomInstrumentGraph::UpdateTimer() {
    if (Designing || !isEnabled() || !FPolling.Enabled()) {
        FTimer.stop();
        return;
    }
    // QTimer takes a signed int, so the cap keeps a large unsigned interval from turning negative.
    FTimer.setInterval(static_cast<int>(std::min<uint32_t>(FPolling.Interval(), INT32_MAX)));
    if (!FTimer.isActive()) FTimer.start();
}

void TCustomInstrumentGraph::changeEvent(QEvent* Event) {
    TCustomGraphicInstrumentWithInterior::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) UpdateTimer();
}

// Samples are stored as values, not rows, so a new range rescales the whole trace at the next
// paint.
void TCustomInstrumentGraph::SetMin(double Value) {
    if (Value == FMin) return;
    FMin = Value;
    update();
}

void TCustomInstrumentGraph::SetMax(double Value) {
    if (Value == FMax) return;
    FMax = Value;
    update();
}

int TCustomInstrumentGraph::MaxSamples() const {
    return GraphMaxSamples(width(), Margin(), BackgroundOptions().Contains(iboDrawBorder), FShift);
}

void TCustomInstrumentGraph::AddSample(int Index, double V) {
    TGraphSignal& s = Signal(Index);
    s.FSamples.push_back(V);
    // With room for 95 samples, the 96th raises FFirstVisible to 1, and the next trim drops that
    // many from the front. Inside a batch the trim waits for EndSetValues, so the grid scrolls
    // once for the whole round rather than once per signal.
    if (MaxSamples() < static_cast<int>(s.FSamples.size())) ++s.FFirstVisible;
    if (FBatch == 0) TrimSamples(Index);
}

// n is the number of samples to cut and m the length to keep, taken from one signal or, for a
// negative Index, as the maximum over all signals. If n is 1 and m is 95, a signal with 90 samples
// drops to 89 and is padded to 95 by repeating its value, so the newest samples stay in the same
// column.
void TCustomInstrumentGraph::TrimSamples(int Index) {
    int n = 0, m = 0;
    if (Index >= 0) {
        const TGraphSignal& s = Signal(Index);
        n = s.FFirstVisible;
        m = static_cast<int>(s.FSamples.size()) - n;
    } else {
        for (const auto& s : FSignals) {
            n = std::max(n, s->FFirstVisible);
            m = std::max(m, static_cast<int>(s->FSamples.size()) - s->FFirstVisible);
        }
    }
    for (auto& s : FSignals) {
        // A signal shorter than the cut loses what it has.
        const int cut = std::min(n, static_cast<int>(s->FSamples.size()));
        s->FSamples.erase(s->FSamples.begin(), s->FSamples.begin() + cut);
        while (static_cast<int>(s->FSamples.size()) < m)
            s->FSamples.push_back(s->Value());
        s->FFirstVisible = 0;
    }
    // One shift per cut sample keeps the grid moving in step with the traces.
    for (int i = 0; i < n; ++i)
        FGrid.Shift();
}

void TCustomInstrumentGraph::EndSetValues() {
    // Batches nest, and only the outermost end trims. A call without an open batch does nothing.
    if (FBatch > 0 && --FBatch == 0) TrimSamples(-1);
}

void TCustomInstrumentGraph::PollTick() {
    if (Designing) return;
    BeginSetValues();
    try {
        for (int i = 0; i < SignalCount(); ++i) {
            TGraphSignal& s = Signal(i);
            double v = s.Value();
            // Cleared before the query, so a value set from within DoGetValue while polling is
            // enabled stays pending for the next tick. If the query leaves v alone, the pending or
            // last value is recorded.
            s.FHasPending = false;
            DoGetValue(v, i);
            AddSample(i, v);
        }
    } catch (...) {
        // The batch must be closed on failure as well, or later samples would never be trimmed.
        EndSetValues();
        throw;
    }
    EndSetValues();
    update();
}

void TCustomInstrumentGraph::PaintGrid(QPainter& P, const TRect& R) {
    if (!FGrid.Visible()) return;
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(FGrid.Pen());
    const int xStep = std::max(1, FGrid.XStep()), yStep = std::max(1, FGrid.YStep());
    // Starts on or left of the edge. With step 12 and phase 14 the first line is at Left - 2 and
    // the next at Left + 10. The minimum step of 1 keeps both loops advancing.
    for (int x = R.Left - (FGrid.Phase() % xStep); x <= R.Right; x += xStep)
        P.drawLine(x, R.Top, x, R.Bottom);
    for (int y = R.Bottom - 1; y >= R.Top; y -= yStep)
        P.drawLine(R.Left, y, R.Right, y);
    P.restore();
}

void TCustomInstrumentGraph::PaintThreshold(QPainter& P, const TRect& R, const TGraphThreshold& T) {
    const double Value = T.Value();
    // GraphValueToY would hold a threshold outside the range at the plot edge and show a line at a
    // false level, so it is not drawn.
    if (!T.Enabled() || Value < FMin || Value > FMax) return;
    const int y = GraphValueToY(Value, FMin, FMax, R.Top, R.Bottom);
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(T.Pen());
    P.setBrush(Qt::NoBrush);
    P.drawLine(R.Left, y, R.Right, y);
    P.restore();
}

void TCustomInstrumentGraph::PaintSignal(QPainter& P, const TRect& R, const TGraphSignal& S) {
    if (S.FSamples.empty()) return;
    auto y = [&](double v) { return GraphValueToY(v, FMin, FMax, R.Top, R.Bottom); };
    const TGraphThresholds thresholds = Thresholds();
    const int lowRow = y(thresholds.Low), highRow = y(thresholds.High);
    // Fills reach down to the bottom row unless RelativeFill is set and exactly one threshold is
    // enabled; then they extend to that threshold's row.
    int fillRow = R.Bottom - 1;
    if (S.RelativeFill && thresholds.LowEnabled != thresholds.HighEnabled)
        fillRow = thresholds.LowEnabled ? lowRow : highRow;
    const QPen* pens[3] = {&S.LowSignal, &S.NormalSignal, &S.HighSignal};
    const QBrush* brushes[3] = {&S.LowFill, &S.NormalFill, &S.HighFill};
    // The trace enters level from one step left of the plot, so the first sample also has a
    // segment to draw.
    QPoint previous(R.Left - FShift, y(S.FSamples[0]));
    TGraphZone previousZone = GraphSignalZone(S.FSamples[0], thresholds);
    for (size_t k = 0; k < S.FSamples.size(); ++k) {
        const double v = S.FSamples[k];
        const QPoint point(R.Left + static_cast<int>(k) * FShift, y(v));
        const TGraphZone zone = GraphSignalZone(v, thresholds);
        for (const TGraphPiece& piece :
             GraphSegmentPieces(previous, previousZone, point, zone, lowRow, highRow)) {
            const QBrush& brush = *brushes[piece.Zone];
            if (brush.style() != Qt::NoBrush) {
                // Neighbouring fills meet on whole pixels; smoothing would leave seams.
                P.setRenderHint(QPainter::Antialiasing, false);
                P.setPen(Qt::NoPen);
                P.setBrush(brush);
                // Moves a patterned fill left with the grid phase, so it scrolls along with the
                // trace.
                P.setBrushOrigin(-FGrid.Phase(), 0);
                P.drawPolygon(QPolygon{piece.From, piece.To, QPoint(piece.To.x(), fillRow),
                                       QPoint(piece.From.x(), fillRow)});
            }
            P.setRenderHint(QPainter::Antialiasing, true);
            P.setPen(*pens[piece.Zone]);
            P.drawLine(piece.From, piece.To);
        }
        previous = point;
        previousZone = zone;
    }
}

void TCustomInstrumentGraph::PaintInterior(QPainter& ACanvas, const TRect& ARect) {
    ACanvas.save();
    // The clip is needed because grid lines and the first trace segment can start left of the
    // plot.
    ACanvas.setClipRect(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
    PaintGrid(ACanvas, ARect);
    for (const auto& s : FSignals)
        PaintSignal(ACanvas, ARect, *s);
    PaintThreshold(ACanvas, ARect, FLowThreshold);
    PaintThreshold(ACanvas, ARect, FHighThreshold);
    ACanvas.restore();
}
