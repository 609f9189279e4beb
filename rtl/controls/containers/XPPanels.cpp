/*
 * Paints one container panel in the style its kind selects and keeps the room for its children in
 * step with that style. A paint event goes to OnPaint when a handler is set and otherwise to
 * PaintKind, which picks the drawing routine. Kind and border width also feed the contents
 * margins, and kind and size feed the widget's mask, so changes to them do more than repaint. The
 * simple setters store a value and ask for a repaint only when it differs.
 */
#include "rtl/controls/containers/XPPanels.h"

#include <algorithm>

#include <cmath>

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPImages.h"

// The slope darkens by 20 over the whole run, and the sine adds a ripple of up to 3 either way
// that repeats about every 6.3 pixels whatever N is. For L 200 and N 40, I 0 gives 200 - 2.74, so
// 197, and I 20 gives 200 + 0 - 10 = 190. The clamp comes before the cast because a double outside
// the range of uint8_t has no defined conversion. N must not be 0.
uint8_t WaveLightness(uint8_t L, int I, int N) {
    const double v = std::sin(I - N / 2.0) * 3 + L - I * 20.0 / N;
    return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

TXPExtPanel::TXPExtPanel(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(185, 41);
    SetUseDefaultColor(true);
    UpdateMargins();
}

// Margins and mask both depend on the kind, so they are renewed before the repaint.
void TXPExtPanel::SetKind(TXPExtPanelKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    UpdateMargins();
    UpdateRegion();
    update();
}

// The default flag is cleared before the comparison, so setting a colour equal to the current
// default still counts as the caller's own choice.
void TXPExtPanel::SetColor(TColor Value) {
    FUseDefaultColor = false;
    if (Value == FColor) return;
    FColor = Value;
    update();
}

// The library colour is copied into FColor at this moment. False only clears the flag and keeps
// the colour in use.
void TXPExtPanel::SetUseDefaultColor(bool Value) {
    FUseDefaultColor = Value;
    if (Value) FColor = XPColors.BtnFaceColor;
    update();
}

void TXPExtPanel::SetBorderWidth(int Value) {
    if (Value == FBorderWidth) return;
    FBorderWidth = Value;
    UpdateMargins();
    update();
}

// The card kind reserves 7 + 60 pixels on the left for the picture and a bold text line with 7
// pixels above and below it on top. With a border width of 2 and a bold font 16 pixels high, the
// margins are 69 left, 32 top and 9 right and bottom. PaintCard uses the same 67 and the same bold
// font height, so these numbers must change together.
void TXPExtPanel::UpdateMargins() {
    int l = FBorderWidth, t = FBorderWidth, r = FBorderWidth, b = FBorderWidth;
    if (FKind == epkBackground) {
        l += 3, t += 3, r += 3, b += 3;
    } else if (FKind == epkMSMoney) {
        QFont bold = font();
        bold.setBold(true);
        l += 7 + 60;
        t += 7 + QFontMetrics(bold).height() + 7;
        r += 7;
        b += 7;
    }
    setContentsMargins(l, t, r, b);
}

// The rounded path is flattened to a polygon with whole-number points, because a QRegion is made
// of whole pixels.
QRegion TXPExtPanel::DoCreateRegion() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 2.5, 2.5);
    return QRegion(path.toFillPolygon().toPolygon());
}

void TXPExtPanel::UpdateRegion() {
    // Without clearMask, a panel that leaves the rounded kind would stay cut to its old outline.
    if (!UseRegion()) {
        clearMask();
        return;
    }
    setMask(DoCreateRegion());
}

// Only the outermost call switches updates off; nested calls just count.
void TXPExtPanel::BeginUpdate() {
    if (FUpdateCount++ == 0) setUpdatesEnabled(false);
}

void TXPExtPanel::EndUpdate() {
    // A zero count returns before the decrement, so the count can't go negative. After two
    // BeginUpdate calls, the first EndUpdate goes from 2 to 1 and returns, and the second reaches
    // 0 and repaints.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    setUpdatesEnabled(true);
    update();
}

void TXPExtPanel::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    // The mask is built from the current size, so it has to be rebuilt after each resize.
    UpdateRegion();
}

void TXPExtPanel::RepaintFor(std::initializer_list<TXPExtPanelKind> Kinds) {
    if (Kinds.size() == 0 || std::find(Kinds.begin(), Kinds.end(), FKind) != Kinds.end()) update();
}

namespace {
// Stores Value and says whether it changed.
template <typename T, typename V> bool Store(T& Field, const V& Value) {
    if (Field == Value) return false;
    Field = Value;
    return true;
}
} // namespace

void TXPExtPanel::SetCaption(const QString& Value) {
    if (Store(Caption, Value)) RepaintFor({epkMSMoney});
}
void TXPExtPanel::SetTransparent(bool Value) {
    // An empty list makes RepaintFor repaint for every kind.
    if (Store(Transparent, Value)) RepaintFor({});
}
void TXPExtPanel::SetBeginColor(TColor Value) {
    if (Store(BeginColor, Value)) RepaintFor({epkGradient, epkGradientWithBitmap});
}
void TXPExtPanel::SetEndColor(TColor Value) {
    if (Store(EndColor, Value)) RepaintFor({epkGradient, epkGradientWithBitmap});
}
void TXPExtPanel::SetGradientStyle(TGradientPanelStyle Value) {
    if (Store(GradientStyle, Value)) RepaintFor({epkGradient, epkGradientWithBitmap});
}
void TXPExtPanel::SetBorderColor(TColor Value) {
    if (Store(BorderColor, Value)) RepaintFor({epkSimple});
}
void TXPExtPanel::SetShowBorder(bool Value) {
    if (Store(ShowBorder, Value)) RepaintFor({epkSimple});
}
void TXPExtPanel::SetShowTop(bool Value) {
    if (Store(ShowTop, Value)) RepaintFor({});
}
void TXPExtPanel::SetShowBottom(bool Value) {
    if (Store(ShowBottom, Value)) RepaintFor({epkSimple});
}
void TXPExtPanel::SetShowLeft(bool Value) {
    if (Store(ShowLeft, Value)) RepaintFor({epkSimple});
}
void TXPExtPanel::SetShowRight(bool Value) {
    if (Store(ShowRight, Value)) RepaintFor({epkSimple});
}
void TXPExtPanel::SetBitmap(const QImage& Value) {
    // Any change of the bitmap shows, whatever the kind.
    Bitmap = Value;
    update();
}
void TXPExtPanel::SetBitmapTransparent(bool Value) {
    if (Store(BitmapTransparent, Value)) RepaintFor({epkBitmap, epkGradientWithBitmap});
}
void TXPExtPanel::SetAlignment(TAlignment Value) {
    if (Store(Alignment, Value)) RepaintFor({epkBitmap, epkGradientWithBitmap});
}
void TXPExtPanel::SetLayout(int Value) {
    if (Store(Layout, Value)) RepaintFor({epkBitmap, epkGradientWithBitmap});
}
void TXPExtPanel::SetStretch(bool Value) {
    if (Store(Stretch, Value)) RepaintFor({epkBitmap, epkGradientWithBitmap});
}

// PaintKind does not look at OnPaint, so a handler may call it to get the normal drawing and then
// add its own on top.
void TXPExtPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (OnPaint) {
        OnPaint(canvas);
        return;
    }
    PaintKind(canvas);
}

void TXPExtPanel::PaintKind(QPainter& Canvas) {
    switch (FKind) {
    case epkBackground:
        PaintFrame(Canvas);
        break;
    case epkBitmap:
        PaintBitmap(Canvas, true);
        break;
    case epkGradient:
        PaintGradient(Canvas);
        break;
    case epkSimple:
        PaintSimple(Canvas);
        break;
    case epkMSMoney:
        PaintCard(Canvas);
        break;
    case epkWavy:
        PaintWaves(Canvas, false);
        break;
    case epkGradientWithBitmap:
        // The gradient covers the whole panel, so it must come before the bitmap. Passing false
        // keeps PaintBitmap from filling over it.
        PaintGradient(Canvas);
        PaintBitmap(Canvas, false);
        break;
    case epkVerticalWavy:
        PaintWaves(Canvas, true);
        break;
    }
}

void TXPExtPanel::PaintFrame(QPainter& Canvas) {
    const int w = width(), h = height();
    switch (GetCurrentVisualStyle()) {
    case vsClassic: {
        QStyleOptionButton option;
        option.initFrom(this);
        // initFrom overwrites the state with the widget's own, so the raised flag is added after
        // it.
        option.state |= QStyle::State_Raised;
        ClassicLookStyle()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &Canvas, this);
        break;
    }
    case vsXP: {
        auto line = [&](QRgb c, int x1, int y1, int x2, int y2) {
            Canvas.setPen(QColor::fromRgb(c));
            Canvas.drawLine(x1, y1, x2, y2);
        };
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(QColor(0xFF, 0xF7, 0xF7));
        // A one-pixel pen makes drawRect cover one pixel more than the given size, so w - 1 by h -
        // 1 reaches the last column and row.
        Canvas.drawRect(0, 0, w - 1, h - 1);
        Canvas.drawRect(1, 1, w - 3, h - 3);
        line(qRgb(0xA0, 0x9F, 0x9C), 2, 2, w - 3, 2);
        line(qRgb(0xA0, 0x9F, 0x9C), 2, h - 3, w - 3, h - 3);
        line(qRgb(0xBB, 0xBA, 0xB8), 2, 3, 2, h - 4);
        line(qRgb(0xBB, 0xBA, 0xB8), w - 3, 3, w - 3, h - 4);
        line(qRgb(255, 255, 255), 3, h - 4, 3, 3);
        line(qRgb(255, 255, 255), 3, 3, w - 4, 3);
        line(qRgb(0xD8, 0xD8, 0xD8), w - 4, 4, w - 4, h - 5);
        line(qRgb(0xD8, 0xD8, 0xD8), w - 4, h - 4, 4, h - 4);
        Canvas.fillRect(QRect(4, 4, w - 7, h - 7), QColor(0xEC, 0xE9, 0xD8));
        break;
    }
    case vsThemed: {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &Canvas, this);
        break;
    }
    }
}

// Full means that the bitmap kind owns the whole surface and may fill it with FColor; otherwise
// the picture goes over what is already drawn.
void TXPExtPanel::PaintBitmap(QPainter& Canvas, bool Full) {
    const QColor brush = ColorToQColor(ColorToRGB(FColor));
    if (Full && (Bitmap.isNull() || !GetDrawingMode().IsEmpty())) {
        Canvas.fillRect(rect(), brush);
        return;
    }
    QRect target = rect();
    if (!Stretch) {
        // For a panel 185 wide and a bitmap 85 wide, right gives 100 and centre gives 50. A bitmap
        // wider than the panel gets a negative start when centred, so it is cut on both sides.
        const int x = Alignment == taRightJustify
                          ? width() - Bitmap.width()
                          : (Alignment == taCenter ? (width() - Bitmap.width()) / 2 : 0);
        const int y = Layout == 2 ? height() - Bitmap.height() + 1
                                  : (Layout == 1 ? (height() - Bitmap.height()) / 2 : 0);
        target = QRect(x, y, Bitmap.width(), Bitmap.height());
    }
    if (Full && (!Transparent || Designing)) {
        Canvas.save();
        // An opaque bitmap hides what lies under it, so its rectangle is left out of the fill. A
        // keyed bitmap needs the fill there too, to show through its holes. The save and restore
        // around this keep the clip from cutting off the bitmap itself.
        if (!BitmapTransparent) Canvas.setClipRegion(QRegion(rect()).subtracted(target));
        Canvas.fillRect(rect(), brush);
        Canvas.restore();
    }
    // Stretch takes precedence over BitmapTransparent: a stretched picture is drawn opaque,
    // without colour keying.
    if (Stretch || !BitmapTransparent) {
        Canvas.drawImage(target, Bitmap.convertToFormat(QImage::Format_RGB32));
        return;
    }
    // The top-left pixel's colour is transparent.
    QImage keyed = Bitmap.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off so that pixels match by colour alone. Matching pixels become 0, fully
    // transparent, in the converted copy; Bitmap itself stays as it was.
    const QRgb key = keyed.pixel(0, 0) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if ((keyed.pixel(x, y) & 0xFFFFFF) == key) keyed.setPixel(x, y, 0);
    Canvas.drawImage(target, keyed);
}

void TXPExtPanel::PaintGradient(QPainter& Canvas) {
    // This style draws four single-pixel rows with rising blend ratios, then fills the rest with
    // FColor, so here the panel colour matters as well as the two gradient colours.
    if (GradientStyle == gsTopShadow) {
        const double ratios[] = {0, 0.6, 0.8, 0.95};
        for (int i = 0; i < 4; ++i)
            Canvas.fillRect(0, i, width(), 1,
                            ColorToQColor(ColorToRGB(BlendColors(BeginColor, EndColor, ratios[i]))));
        Canvas.fillRect(0, 4, width(), height() - 4, ColorToQColor(ColorToRGB(FColor)));
        return;
    }
    GradientFillRect(Canvas, Rect(0, 0, width(), height()), BeginColor, EndColor,
                     GradientStyle == gsLeftToRight);
}

void TXPExtPanel::PaintSimple(QPainter& Canvas) {
    if (!Transparent || Designing) Canvas.fillRect(rect(), ColorToQColor(ColorToRGB(FColor)));
    // ShowBorder is the master switch; the four side flags count only when it is on.
    if (!ShowBorder) return;
    const QColor c = ColorToQColor(ColorToRGB(BorderColor));
    if (ShowTop) Canvas.fillRect(0, 0, width(), 1, c);
    if (ShowBottom) Canvas.fillRect(0, height() - 1, width(), 1, c);
    if (ShowLeft) Canvas.fillRect(0, 0, 1, height(), c);
    if (ShowRight) Canvas.fillRect(width() - 1, 0, 1, height(), c);
}

void TXPExtPanel::PaintWaves(QPainter& Canvas, bool Vertical) {
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(FColor, h, s, l);
    // The run is the width for upright stripes and the height for level ones. A run of 0 skips the
    // loop, so WaveLightness never divides by 0 here.
    const int n = Vertical ? width() : height();
    for (int i = 0; i < n; ++i) {
        const QColor c = ColorToQColor(HSLToColor(h, s, WaveLightness(l, i, n)));
        if (Vertical)
            Canvas.fillRect(i, 0, 1, height(), c);
        else
            Canvas.fillRect(0, i, width(), 1, c);
    }
}

void TXPExtPanel::PaintCard(QPainter& Canvas) {
    PaintWaves(Canvas, false);
    if (!GetDrawingMode().IsEmpty()) return;
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(FColor, h, s, l);
    // The text and rule keep the panel's hue at two thirds of its lightness, so 210 becomes 140.
    // The product is computed as int and can't overflow eight bits.
    const TColor card = HSLToColor(h, s, static_cast<uint8_t>(l * 2 / 3));
    QFont bold = font();
    bold.setBold(true);
    const int lineY = QFontMetrics(bold).height() + 7;
    // The caption wraps in the room right of the picture; wrapped text starts at the top,
    // so a one-line caption stands above the rule.
    DrawSmoothText(Canvas, Rect(67, 7, width(), height()), StripHotkeyAmpersands(Caption), bold, card,
                   taLeftJustify, tlTop, stNoPrefix | stWordWrap, epEndEllipsis);
    // The rule starts at the caption's left edge and stops 7 pixels short of the right side: in a
    // panel 185 wide it is 111 pixels long.
    Canvas.fillRect(67, lineY, width() - 7 - 67, 1, ColorToQColor(card));
}
