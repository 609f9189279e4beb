/*
 * Paints a scroll bar as instrument buttons on a dark framed track, taking its geometry and its
 * hot and pressed parts from the base class. The paint handler draws track, buttons and thumb into
 * an image at device scale, copies it to the widget and then draws the arrow glyphs on top.
 */
#include "rtl/controls/instruments/InstrumentScrolls.h"

#include <QPainter>
#include <QPainterPath>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/base/XPGraphics.h"

TCustomInstrumentScrollBar::TCustomInstrumentScrollBar(QWidget* Parent)
    : TXPScrollBar(Parent) {}

// Looks through containers, so a scroll bar on an instrument panel still takes the colour of the
// plate below.
TColor TCustomInstrumentScrollBar::BaseColor() const {
    auto* plate = GetParentInstrumentBackgroundPanel(this, true);
    return plate ? GetButtonBaseColor(plate->Style()) : Color;
}

TDrawInstrumentButtonFlags TCustomInstrumentScrollBar::PartFlags(int State) const {
    TDrawInstrumentButtonFlags flags{dibfAddNoise};
    // State 1 (hot) sets no flag, so a hovered part gets the same flags as a normal one.
    if (State == 2) flags.Include(dibfPressed);
    if (!isEnabled()) flags.Include(dibfDisabled);
    if (Kind() == sbVertical) flags.Include(dibfHorzGradient);
    return flags;
}

namespace {
// The arrow glyph of a button, pointing along Direction (0 left, 1 right, 2 up, 3 down).
void DrawArrowGlyph(QPainter& P, const QRect& R, int Direction, const QColor& Color, bool Pressed) {
    const QPointF c = QRectF(R).center() + (Pressed ? QPointF(1, 1) : QPointF(0, 0));
    // The triangle is 2 * s wide and s deep. A 20 by 20 button gives s = 4; the floor of 2 keeps
    // the arrow visible on small buttons.
    const double s = std::max(2.0, std::min(R.width(), R.height()) / 5.0);
    QPolygonF arrow;
    switch (Direction) {
    case 0:
        arrow << c + QPointF(-s / 2, 0) << c + QPointF(s / 2, -s) << c + QPointF(s / 2, s);
        break;
    case 1:
        arrow << c + QPointF(s / 2, 0) << c + QPointF(-s / 2, -s) << c + QPointF(-s / 2, s);
        break;
    case 2:
        arrow << c + QPointF(0, -s / 2) << c + QPointF(-s, s / 2) << c + QPointF(s, s / 2);
        break;
    default:
        arrow << c + QPointF(0, s / 2) << c + QPointF(-s, -s / 2) << c + QPointF(s, -s / 2);
        break;
    }
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    P.drawPolygon(arrow);
}
} // namespace

void TCustomInstrumentScrollBar::paintEvent(QPaintEvent*) {
    const TColor base = BaseColor();
    const TColor frame = ScaleColor100(base, 0.4);
    const TScrollGeometry g = Geometry();
    QImage face = NewInstrumentBitmap(size(), devicePixelRatioF());
    const QRect whole = rect();
    // The same grain on every repaint: hovering and scrolling must not make it shimmer.
    const TRandomInt random = SeededRandom(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
    DrawInteriorFrame(face, ToTRect(whole), base, TInstrumentBackgroundOptions{iboDrawBackground, iboNoise},
                      random);
    auto state = [&](TXPScrollPart part) {
        // Pressed is tested first, so a part that is both pressed and hot counts as pressed.
        if (PressedPart() == part) return 2;
        return HotPart() == part ? 1 : 0;
    };
    const bool vertical = Kind() == sbVertical;
    const QFont font;
    const QColor arrowColor = ColorToQColor(isEnabled() ? clWhite : 0xAFAFAF);
    auto button = [&](const QRect& r, int partState) {
        // Parts with an empty rectangle are skipped.
        if (r.isEmpty()) return;
        DrawInstrumentButton(face, base, frame, ToTRect(r), QString(), font, clWhite, clWhite,
                             PartFlags(partState), dibcNormal, 5);
    };
    button(g.FirstArrow, state(spFirstArrow));
    button(g.SecondArrow, state(spSecondArrow));
    if (!g.Thumb.isEmpty()) {
        // One line of track shows at each end of the thumb along the axis.
        const QRect thumb = vertical ? g.Thumb.adjusted(0, 1, 0, -1) : g.Thumb.adjusted(1, 0, -1, 0);
        button(thumb, state(spThumb));
    }
    // The glyphs go straight onto the widget, after the face, which would otherwise cover them.
    QPainter p(this);
    p.drawImage(QPoint(0, 0), face);
    if (!g.FirstArrow.isEmpty())
        DrawArrowGlyph(p, g.FirstArrow, vertical ? 2 : 0, arrowColor, state(spFirstArrow) == 2);
    if (!g.SecondArrow.isEmpty())
        DrawArrowGlyph(p, g.SecondArrow, vertical ? 3 : 1, arrowColor, state(spSecondArrow) == 2);
}
