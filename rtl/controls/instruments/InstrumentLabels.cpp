/*
 * Draws text on instrument panels, either into the widget itself or into the picture of the
 * background plate that holds it. The setters for caption, alignment, layout and font colour store
 * the value, schedule a repaint and call UpdateParentBackgroundPanel; PaintOnPanel then prints the
 * label into the plate's bitmap through DoPaint. paintEvent uses the same DoPaint, but a plain
 * label draws nothing there while a plate holds it. The text colour follows the panel's display
 * style at construction and on reparenting. The caption class replaces DoPaint to add a header bar
 * and paints itself even on a plate.
 */
#include "rtl/controls/instruments/InstrumentLabels.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/XPImages.h"

TCustomInstrumentLabel::TCustomInstrumentLabel(QWidget* Parent)
    : QWidget(Parent) {
    setFont(InstrumentFont(QStringLiteral("Arial Black"), 7));
    // A parent passed to the base constructor cannot reach the event() override of this class, so
    // the style is fetched here as well.
    if (auto* panel = GetParentInstrumentPanel(this)) UpdateFromDisplayStyle(panel->DisplayStyle());
}

void TCustomInstrumentLabel::setText(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    // The size is settled before the plate is told, because PaintOnPanel prints with the label's
    // current width and height.
    AdjustBounds();
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentLabel::SetLayout(TTextLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentLabel::SetEllipsisPosition(TEllipsisPosition Value) {
    if (Value == FEllipsis) return;
    FEllipsis = Value;
    update();
}

void TCustomInstrumentLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomInstrumentLabel::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    update();
}

void TCustomInstrumentLabel::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    update();
}

void TCustomInstrumentLabel::SetFontColor(TColor Value) {
    if (Value == FFontColor) return;
    FFontColor = Value;
    update();
    UpdateParentBackgroundPanel(this);
}

int TCustomInstrumentLabel::TextFlags() const {
    return stSmooth | (ShowAccelChar ? 0 : stNoPrefix);
}

void TCustomInstrumentLabel::AdjustBounds() {
    if (!FAutoSize) return;
    // The large box lets the text take its natural size, and epNone keeps it from being shortened
    // while measured. TextFlags also feeds DoPaint, so measuring and drawing agree.
    QSize size = MeasureSmoothText({0, 0, 4096, 4096}, FCaption, font(), TextFlags(), epNone);
    if (!isEnabled()) size += QSize(1, 1);
    resize(size);
}

void TCustomInstrumentLabel::UpdateFromDisplayStyle(TDisplayStyle AStyle) {
    // This overwrites a colour set earlier with SetFontColor, also when the label moves to another
    // panel.
    SetFontColor(GetLabelOnPanelFontColor(AStyle));
}

void TCustomInstrumentLabel::DoPaint(QPainter& ACanvas, const TRect& ARect) {
    int flags = TextFlags();
    if (!isEnabled()) flags |= stSunken;
    DrawSmoothText(ACanvas, ARect, FCaption, font(), FFontColor, FAlignment, FLayout, flags, FEllipsis);
}

void TCustomInstrumentLabel::paintEvent(QPaintEvent*) {
    if (GetParentInstrumentBackgroundPanel(this, false)) return; // the plate carries the text
    QPainter p(this);
    if (!FTransparent) p.fillRect(rect(), ColorToQColor(FColor));
    DoPaint(p, {0, 0, width(), height()});
}

void TCustomInstrumentLabel::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    {
        // The inner block ends this painter before SmoothRect works on the same bitmap.
        QPainter p(&APanel->Bitmap());
        p.translate(at);
        DoPaint(p, {0, 0, width(), height()});
    }
    // The smoothed area reaches one pixel past the label on each side: a 30 by 12 label at (10,
    // 20) gives 9, 19, 41, 33.
    APanel->SmoothRect({at.x() - 1, at.y() - 1, at.x() + width() + 1, at.y() + height() + 1}, 10);
}

void TCustomInstrumentLabel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) {
        AdjustBounds();
        UpdateParentBackgroundPanel(this);
    }
    if (Event->type() == QEvent::FontChange) AdjustBounds();
}

bool TCustomInstrumentLabel::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentChange) {
        if (auto* panel = GetParentInstrumentPanel(this)) UpdateFromDisplayStyle(panel->DisplayStyle());
    }
    return QWidget::event(Event);
}

// ---- caption ----

namespace {
constexpr int cHeader1Width = 17;
constexpr int cHeaderHeight = 14;

// The left end of the header bar: a tab with a bevelled corner.
void DrawHeaderStart(QPainter& P, int X, int Y) {
    QPainterPath tab;
    tab.moveTo(X + 4, Y);
    tab.lineTo(X + cHeader1Width, Y);
    tab.lineTo(X + cHeader1Width, Y + cHeaderHeight + 1);
    tab.lineTo(X, Y + cHeaderHeight + 1);
    tab.lineTo(X, Y + 4);
    tab.closeSubpath();
    P.fillPath(tab, QColor(0x20, 0x20, 0x20));
}

// The right end: the bar slopes down into the thin rule.
void DrawHeaderEnd(QPainter& P, int X, int Y) {
    QPainterPath slope;
    slope.moveTo(X, Y);
    slope.lineTo(X + 2, Y);
    slope.lineTo(X + 12, Y + 4);
    slope.lineTo(X, Y + cHeaderHeight + 1);
    slope.closeSubpath();
    P.fillPath(slope, QColor(0x20, 0x20, 0x20));
}
} // namespace

TCustomInstrumentCaption::TCustomInstrumentCaption(QWidget* Parent)
    : TCustomInstrumentLabel(Parent) {
    // Auto-sizing goes off first, since the font change below would otherwise resize the caption
    // through changeEvent.
    SetAutoSize(false);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    resize(200, 14);
}

TColor TCustomInstrumentCaption::CaptionTextColor() const {
    auto* plate = GetParentInstrumentBackgroundPanel(this, true);
    if (!plate) return FontColor();
    TColor c = plate->BackgroundColor();
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(c, h, s, l);
    // A plate with l below 150 is scaled by 1.2 and then by 1.1; from 150 up just the 1.1 applies.
    if (l < 150) c = ScaleColor100(c, 1.2);
    return ScaleColor100(c, 1.1);
}

void TCustomInstrumentCaption::DoPaint(QPainter& ACanvas, const TRect& ARect) {
    const int x = ARect.Left, y = ARect.Top;
    // The bar is fitted to the measured text. With x at 0 and a text 60 wide, the tab covers 0 to
    // 17, the bar runs from 17 to 86, and the slope and the 4-pixel rule start at 85, so the
    // pieces overlap and leave no gap.
    const int tw = MeasureSmoothText({0, 0, 4096, 4096}, text(), font(), TextFlags(), epNone).width();
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing);
    DrawHeaderStart(ACanvas, x, y);
    ACanvas.fillRect(QRect(x + cHeader1Width, y, tw + 9, cHeaderHeight + 1), QColor(0x20, 0x20, 0x20));
    ACanvas.fillRect(QRect(x + tw + cHeader1Width + 8, y, width() - tw - cHeader1Width - 7, 4),
                     QColor(0x20, 0x20, 0x20));
    DrawHeaderEnd(ACanvas, x + tw + cHeader1Width + 8, y);
    ACanvas.restore();
    // The constructor's 12-pixel font gives a text box 14 high, the same as cHeaderHeight, and
    // tlCenter centres the line in it.
    const TRect textRect{ARect.Left + cHeader1Width, ARect.Top, ARect.Right,
                         ARect.Top + std::abs(font().pixelSize()) + 2};
    DrawSmoothText(ACanvas, textRect, text(), font(), CaptionTextColor(), taLeftJustify, tlCenter,
                   TextFlags(), EllipsisPosition());
}

void TCustomInstrumentCaption::paintEvent(QPaintEvent*) {
    // With no plate test and no background fill here, Transparent and Color have no effect on a
    // caption.
    QPainter p(this);
    DoPaint(p, {0, 0, width(), height()});
}

TInstrumentLabel* PlaceInstrumentLabel(QWidget* Parent, const QString& Name, const QString& Caption,
                                       QRect Bounds, TAlignment Align) {
    auto* label = new TInstrumentLabel(Parent);
    label->setObjectName(Name);
    // With AutoSize still on, setText would replace the size given in Bounds. A non-null Parent
    // owns the label, as with any Qt child widget.
    label->SetAutoSize(false);
    label->SetAlignment(Align);
    label->setGeometry(Bounds);
    label->setText(Caption);
    return label;
}
