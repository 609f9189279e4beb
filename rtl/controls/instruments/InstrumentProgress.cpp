/*
 * Turns a value between two limits into a bar picture and keeps the limits, colours and block
 * sizes consistent. Setters store a value, correct it and ask for a repaint; gradient changes
 * reach the widget through OnChange handlers, and the one on FActive also renews the half-bright
 * copy FDarkened. Painting runs from PaintControlForeground to PaintBar, which finds the filled
 * part, cuts it into blocks, draws them on an image of its own and lays that over the target. The
 * single-colour setters write into the gradient stops, so they first bring both gradients to three
 * stops.
 */
#include "rtl/controls/instruments/InstrumentProgress.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "rtl/controls/base/XPBitmapUtils.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"

// Rounds the filled length to whole pixels and measures a vertical bar up from its bottom edge.
// With a height of 110 and a Fraction of 0.25, lround(27.5) gives 28, so top lies 82 below
// R.top(). Fraction is not clamped here; PaintBar does that before the call.
QRect ProgressFilledRect(const QRect& R, double Fraction, bool Vertical) {
    if (Vertical) {
        const int top = R.top() + R.height() - static_cast<int>(std::lround(R.height() * Fraction));
        return QRect(R.left(), top, R.width(), R.top() + R.height() - top);
    }
    return QRect(R.left(), R.top(), static_cast<int>(std::lround(Fraction * R.width())), R.height());
}

std::vector<QRect> ProgressBlocks(const QRect& R, const QRect& Part, int BlockSize, int BlockGap,
                                  bool Vertical) {
    std::vector<QRect> blocks;
    // A size of at least 1 keeps step above zero; with a step of 0 the loop below would not end.
    // Size 6, gap 2 and length 20 put blocks at offsets 0, 8 and 16.
    const int size = std::max(1, BlockSize), step = size + std::max(0, BlockGap);
    const int length = Vertical ? R.height() : R.width();
    for (int offset = 0; offset < length; offset += step) {
        const QRect block = Vertical ? QRect(R.left(), R.top() + R.height() - offset - size, R.width(), size)
                                     : QRect(R.left() + offset, R.top(), size, R.height());
        // A centre on the far edge of the part counts as inside it.
        const QPointF c = QRectF(block).center();
        // QRectF gives left + width as right() and top + height as bottom(), where QRect gives one
        // less.
        const QRectF part(Part);
        // The last block may stick out of R and is cut to fit. In the example above its centre is
        // 19 pixels along, so it counts, and 4 of its 6 pixels remain.
        if (c.x() >= part.left() && c.x() <= part.right() && c.y() >= part.top() && c.y() <= part.bottom())
            blocks.push_back(block.intersected(R));
    }
    return blocks;
}

TCustomInstrumentProgressBar::TCustomInstrumentProgressBar(QWidget* Parent)
    : TCustomGraphicInstrumentWithNoise(Parent) {
    // Connected before the first stops go in, so that FDarkened can follow FActive from the start.
    FActive.OnChange = [this] { ActiveChanged(); };
    FInactive.OnChange = [this] { update(); };
    for (TXPPercent at : {0, 50, 100}) {
        FActive.Add(at, clBlack);
        FInactive.Add(at, clBlack);
    }
    const TColor active[3] = {0x00FF00, 0x00FFFF, 0x0000FF};   // lime, yellow, red
    const TColor inactive[3] = {0x008000, 0x008080, 0x000080}; // green, olive, maroon
    for (int i = 0; i < 3; ++i) {
        FActive.InsertColorStop(static_cast<TXPPercent>(i * 50), active[i]);
        FInactive.InsertColorStop(static_cast<TXPPercent>(i * 50), inactive[i]);
    }
    resize(30, 120);
}

void TCustomInstrumentProgressBar::ActiveChanged() {
    // Copied afresh on each change, so the halving starts from the current active colours and does
    // not build up.
    FDarkened.Assign(FActive);
    for (int i = 0; i < FDarkened.Count(); ++i)
        FDarkened.SetStopColor(i, ScaleColor100(FDarkened.Stop(i).Color, 0.5));
    update();
}

void TCustomInstrumentProgressBar::EnsureThreeStops() {
    for (TXPGradient* g : {&FActive, &FInactive}) {
        // Extra stops are dropped from the end and lacking ones repeat the last colour, so a
        // gradient with a single red stop becomes red at 0, 50 and 100. The positions are set by
        // index afterwards, which moves stops that stood elsewhere.
        while (g->Count() > 3)
            g->Delete(g->Count() - 1);
        while (g->Count() < 3)
            g->Add(0, g->Count() ? g->Stop(g->Count() - 1).Color : clBlack);
        g->SetStopPosition(0, 0);
        g->SetStopPosition(1, 50);
        g->SetStopPosition(2, 100);
    }
}

TColor TCustomInstrumentProgressBar::BarColor() const {
    return FActive.Count() ? FActive.Stop(0).Color : 0x00FF00;
}

TColor TCustomInstrumentProgressBar::BarMiddleColor() const {
    // With three stops this is index 1; with two it is the last one. An empty gradient falls back
    // to the constructor's yellow.
    return FActive.Count() ? FActive.Stop(FActive.Count() / 2).Color : 0x00FFFF;
}

TColor TCustomInstrumentProgressBar::BarEndColor() const {
    return FActive.Count() ? FActive.Stop(FActive.Count() - 1).Color : 0x0000FF;
}

TColor TCustomInstrumentProgressBar::BarInactiveColor() const {
    return FInactive.Count() ? FInactive.Stop(0).Color : 0x008000;
}

void TCustomInstrumentProgressBar::SetBarColor(TColor Value) {
    EnsureThreeStops();
    FActive.SetStopColor(0, Value);
}

void TCustomInstrumentProgressBar::SetBarMiddleColor(TColor Value) {
    EnsureThreeStops();
    FActive.SetStopColor(1, Value);
}

void TCustomInstrumentProgressBar::SetBarEndColor(TColor Value) {
    EnsureThreeStops();
    FActive.SetStopColor(2, Value);
}

void TCustomInstrumentProgressBar::SetBarInactiveColor(TColor Value) {
    EnsureThreeStops();
    FInactive.SetStopColor(0, Value);
}

void TCustomInstrumentProgressBar::SetColorScheme(TLEDColorScheme Value) {
    // Value indexes the colour tables, so it is clamped first. The scheme itself is not stored.
    const size_t i = static_cast<size_t>(std::clamp<int>(Value, 0, lcsWhite));
    FActive.Clear();
    FInactive.Clear();
    for (int k = 0; k < 3; ++k) {
        // Three equal stops, all at 0 for now, give a flat bar; EnsureThreeStops() spreads them
        // below.
        FActive.Add(0, cLEDActiveColors[i]);
        FInactive.Add(0, cLEDInactiveColors[i]);
    }
    SetColor(cLEDBackgroundColors[i]);
    EnsureThreeStops();
    update();
}

void TProgressBarMetrics::SetBlockGap(int Value) {
    // Clamped before the comparison, so a negative gap on a bar whose gap is already 0 causes no
    // repaint.
    Value = std::max(0, Value);
    if (Value == FBlockGap) return;
    FBlockGap = Value;
    Changed();
}

void TProgressBarMetrics::SetBlockSize(int Value) {
    Value = std::max(1, Value);
    if (Value == FBlockSize) return;
    FBlockSize = Value;
    Changed();
}

void TProgressBarMetrics::Assign(const TProgressBarMetrics& Source) {
    FBlockGap = Source.FBlockGap;
    FBlockSize = Source.FBlockSize;
    Changed();
}

void TProgressBarMetrics::Changed() {
    if (FOwner) FOwner->update();
}

void TCustomInstrumentProgressBar::ClampPosition() {
    if (Loading) return;
    // Lowering FMax from 100 to 40 pulls a position of 50 down to 40. While Loading is set nothing
    // is clamped, so limits and position can arrive in any order.
    FPosition = std::min(std::max(FPosition, FMin), FMax);
    update();
}

void TCustomInstrumentProgressBar::SetMin(double Value) {
    if (Value == FMin) return;
    FMin = Value;
    ClampPosition();
}

void TCustomInstrumentProgressBar::SetMax(double Value) {
    if (Value == FMax) return;
    FMax = Value;
    ClampPosition();
}

void TCustomInstrumentProgressBar::SetPosition(double Value) {
    if (Value == FPosition) return;
    FPosition = Value;
    ClampPosition();
}

void TCustomInstrumentProgressBar::SetOptions(TProgressBarOptions Value) {
    if (Value == FOptions) return;
    FOptions = Value;
    update();
}

void TCustomInstrumentProgressBar::SetOrientation(TProgressBarOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    // Swapping the sides keeps the bar's length along its new axis. An Aligned bar keeps its size.
    if (!Loading && !Aligned) resize(height(), width());
}

void TCustomInstrumentProgressBar::PaintBar(QImage& ABitmap, int X, int Y) {
    const int scale = DeviceScale(ABitmap.devicePixelRatio());
    // The image starts out filled with this colour, and the same colour is passed to ColorToAlpha
    // at the end, so both places must use the same value.
    TColor back = Color();
    if (!BackgroundOptions().Contains(iboDrawBackground))
        if (auto* plate = GetParentInstrumentBackgroundPanel(this, false)) back = plate->BackgroundColor();
    QImage bar = NewInstrumentBitmap(size(), scale);
    bar.fill(ColorToRgb(back));
    const TRect content = ContentRect();
    const QRect r(content.Left, content.Top, content.Width(), content.Height());
    const bool vertical = FOrientation == pbVertical;
    if (FMin != FMax && !r.isEmpty()) {
        // The outer test on FMin and FMax prevents a division by zero here. The clamp is still
        // needed because a position set during Loading may lie outside the limits.
        const double f = std::clamp((FPosition - FMin) / (FMax - FMin), 0.0, 1.0);
        const QRect filled = ProgressFilledRect(r, f, vertical);
        QPainter p(&bar);
        // Kept for the inactive pass: a centre exactly on the boundary lies in both parts by the
        // test in ProgressBlocks. With a height of 120, blocks of 6 and a filled height of 3, the
        // lowest centre is at 117, the edge of both.
        const std::vector<QRect> activeBlocks = ProgressBlocks(r, filled, BlockSize(), BlockGap(), vertical);
        auto region = [&](const QRect& part, bool active) {
            QPainterPath path;
            if (FOptions.Contains(pboSmooth)) {
                path.addRect(part);
                return path;
            }
            for (const QRect& block :
                 active ? activeBlocks : ProgressBlocks(r, part, BlockSize(), BlockGap(), vertical))
                // A block whose centre sits on the boundary belongs to the filled part only.
                if (active ||
                    std::find(activeBlocks.begin(), activeBlocks.end(), block) == activeBlocks.end())
                    path.addRect(block);
            return path;
        };
        auto paint = [&](const QPainterPath& clip, const TXPGradient* gradient, TColor color) {
            p.save();
            p.setClipPath(clip);
            // The gradient spans the whole of r and is merely clipped to the part, so colours stay
            // in place while the value moves.
            if (gradient)
                FillGradientStops(p, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                                  *gradient, !vertical);
            else
                p.fillRect(r, ColorToQColor(color));
            p.restore();
        };
        const bool gradient = FOptions.Contains(pboGradient);
        paint(region(filled, true), gradient ? &FActive : nullptr, BarColor());
        if (FOptions.Contains(pboDrawInactiveArea)) {
            const QRect rest =
                vertical ? QRect(r.left(), r.top(), r.width(), r.height() - filled.height())
                         : QRect(filled.right() + 1, r.top(), r.width() - filled.width(), r.height());
            if (FOptions.Contains(pboDarkenedInactive))
                paint(region(rest, false), gradient ? &FDarkened : nullptr, ScaleColor100(BarColor(), 0.5));
            else
                paint(region(rest, false), gradient ? &FInactive : nullptr, BarInactiveColor());
        }
    }
    // The radius grows with the device scale to keep the same softness. The painter p has ended
    // with the block above, so nothing else is drawing on the image now.
    if (FOptions.Contains(pboBlur)) BlurBitmap(bar, 0.9 * scale);
    // Relabels the pixel format without converting the data.
    bar.reinterpretAsFormat(QImage::Format_ARGB32);
    ColorToAlpha(bar, back);
    bar.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter target(&ABitmap);
    target.drawImage(QPoint(X, Y), bar);
}

void TCustomInstrumentProgressBar::PaintControlForeground(QImage& ABitmap, int X, int Y) {
    PaintBar(ABitmap, X, Y);
    PaintNoise(ABitmap, X, Y);
}
