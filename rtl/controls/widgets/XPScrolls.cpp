/*
 * Turns mouse, key and clock input into a scroll position and paints the bar that shows it.
 * ScrollGeometry computes the part rectangles from size, range, page and position; Geometry moves
 * them into the client area and is asked afresh for hit tests, drags and painting, so no rectangle
 * is cached. Steps from arrows, track, keys and clock go through Scroll, which lets OnScroll alter
 * the target before SetPosition clamps and stores it, while a thumb drag stores first and reports
 * afterwards. FPressedPart and FRepeatCode must be set before HotUpdate runs, because it makes the
 * first step and starts the clock.
 */
#include "rtl/controls/widgets/XPScrolls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/util/RT_Colors.h"

namespace {

// The product is taken in 64 bits, so a wide range times a long bar does not overflow an int.
// Halves round away from zero: 5 x 1 / 2 gives 3 and -5 x 1 / 2 gives -3. A zero divisor yields
// -1, which would pass for a real pixel or position, so the position calculations test for it
// beforehand.
int MulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return -1;
    const int64_t p = a * b;
    // Rounded to nearest, as the platform's MulDiv does.
    return static_cast<int>((p >= 0) == (c > 0) ? (p + c / 2) / c : (p - c / 2) / c);
}

} // namespace

// The arrows are tested first because the thumb can overlap them: it keeps its minimum length even
// when the arrows have shrunk. In a bar of 20 x 17 the arrows cover all 20 pixels, so a point on
// the thumb there counts as an arrow.
TXPScrollPart TScrollGeometry::HitTest(const QPoint& Point) const {
    if (FirstArrow.contains(Point)) return spFirstArrow;
    if (SecondArrow.contains(Point)) return spSecondArrow;
    if (TrackBefore.contains(Point)) return spTrackBefore;
    if (TrackAfter.contains(Point)) return spTrackAfter;
    if (Thumb.contains(Point)) return spThumb;
    return spNone;
}

// Works from the origin 0, 0 along the bar's length and maps to x or y only at the end. Example:
// 121 x 17, Min 0, Max 100, PageSize 0 and Position 50 give arrows of 17 and a thumb of 17; the
// largest position is 101, so the thumb starts at 17 + 50 x 70 / 101 = 52. At Position 101 it
// starts at 87 and ends at 104, where the second arrow begins.
TScrollGeometry ScrollGeometry(TScrollBarKind Kind, int Width, int Height, int Min, int Max, int Position,
                               int PageSize) {
    TScrollGeometry g;
    const bool horizontal = Kind == sbHorizontal;
    const int length = horizontal ? Width : Height;
    const int thickness = horizontal ? Height : Width;
    // Arrows are square until two of them no longer fit; then they share the length, so 20 x 17
    // gives two of 10.
    g.ButtonSize = length < 2 * thickness ? length / 2 : thickness;
    const int b = g.ButtonSize;
    // The thumb takes the page's share of the room between the arrows but is never shorter than
    // the bar is thick. With 87 pixels of room and a range of 0 to 100, a page of 50 gives 43
    // pixels, while a page of 10 would give 9 and is raised to 17.
    g.ThumbLength = std::max(MulDiv(PageSize, length - 2 * b, Max - Min + 1), thickness);
    const int t = g.ThumbLength;
    const int largest = Max - PageSize + 1;
    // When the page covers the whole range there is only one position and the divisor would be 0;
    // the thumb then stands right after the first arrow.
    const int s = largest == Min ? b : b + MulDiv(Position - Min, length - 2 * b - t, largest - Min);
    // QRect(left, top, width, height) from exclusive right/bottom edges.
    auto r = [](int l, int tp, int rt, int bt) { return QRect(l, tp, rt - l, bt - tp); };
    if (horizontal) {
        g.FirstArrow = r(0, 0, b, Height);
        g.SecondArrow = r(Width - b, 0, Width, Height);
        g.Thumb = r(s, 0, s + t, Height);
        g.TrackBefore = r(b, 0, s, Height);
        g.TrackAfter = r(s + t, 0, Width - b, Height);
    } else {
        g.FirstArrow = r(0, 0, Width, b);
        g.SecondArrow = r(0, Height - b, Width, Height);
        g.Thumb = r(0, s, Width, s + t);
        g.TrackBefore = r(0, b, Width, s);
        g.TrackAfter = r(0, s + t, Width, Height - b);
    }
    return g;
}

// The bar owns the clock it is given, or makes a timer clock when given none. The tick handler
// captures this and repeats whatever FRepeatCode holds at that moment. Mouse tracking is on so
// that moves arrive with no button held, which the hot part depends on.
TXPScrollBar::TXPScrollBar(QWidget* Parent, std::unique_ptr<TRepeatClock> Clock)
    : TXPCustomControl(Parent)
    , FClock(Clock ? std::move(Clock) : std::make_unique<TTimerRepeatClock>()) {
    resize(121, XPColors.ScrollBarSize);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    FClock->OnTick = [this] { Scroll(FRepeatCode); };
}

// Leaves the size alone, so a caller that turns the bar must also resize it.
void TXPScrollBar::SetKind(TScrollBarKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    update();
}

// A range with Max below Min is ignored as a whole, including the position that came with it. The
// fields are stored before OnChange runs, so a handler reads the new values, and it is called for
// a changed range as well as for a moved position.
void TXPScrollBar::SetParams(int Position, int Min, int Max) {
    if ((Position == FPosition && Min == FMin && Max == FMax) || Max < Min) return;
    FMin = Min;
    FMax = Max;
    // The outer max lets FMin win when a shrunken range leaves LargestPosition below it: a range
    // of 0 to 10 with a page of 20 has a largest position of -9, and the result is 0.
    const int clamped = std::max(FMin, std::min(Position, LargestPosition()));
    FPosition = clamped;
    if (OnChange) OnChange();
    update();
}

// The upper limit is the number of values in the range. At that limit LargestPosition equals FMin,
// so the bar has a single position.
void TXPScrollBar::SetPageSize(int Value) {
    Value = std::max(0, std::min(Value, FMax - FMin + 1));
    if (Value == FPageSize) return;
    FPageSize = Value;
    update();
}

void TXPScrollBar::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    // The parent is watched from the first docking on, so that its resizes reach eventFilter. The
    // filter stays installed after a return to alNone, where ApplyAlign does nothing; Qt does not
    // install the same filter twice.
    if (FAlign == alNone && parentWidget() != nullptr) parentWidget()->installEventFilter(this);
    FAlign = Value;
    // Only the kind changes: the bounds stay as the docking makes them.
    if (Value == alTop || Value == alBottom) FKind = sbHorizontal;
    if (Value == alLeft || Value == alRight) FKind = sbVertical;
    ApplyAlign();
    update();
}

// A docked side keeps the bar's own thickness and takes the parent's full length. In a parent of
// 300 x 200, a bar 17 high docked at the bottom gets 0, 183, 300, 17. Only alClient gives up both
// dimensions.
void TXPScrollBar::ApplyAlign() {
    const QWidget* parent = parentWidget();
    if (parent == nullptr || FAlign == alNone) return;
    const int pw = parent->width(), ph = parent->height();
    switch (FAlign) {
    case alTop:
        setGeometry(0, 0, pw, height());
        break;
    case alBottom:
        setGeometry(0, ph - height(), pw, height());
        break;
    case alLeft:
        setGeometry(0, 0, width(), ph);
        break;
    case alRight:
        setGeometry(pw - width(), 0, width(), ph);
        break;
    case alClient:
        setGeometry(0, 0, pw, ph);
        break;
    default:
        break;
    }
}

bool TXPScrollBar::eventFilter(QObject* Watched, QEvent* Event) {
    // Qt sends the resize event after the parent has its new size, so ApplyAlign reads current
    // values. The event is then passed on to the base class and not swallowed here.
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) ApplyAlign();
    return TXPCustomControl::eventFilter(Watched, Event);
}

bool TXPScrollBar::HasStaticEdge() const {
    return !Embedded && GetCurrentVisualStyle() == vsClassic;
}

// With the edge, a widget of 121 x 17 leaves 119 x 15 for the parts, so the arrows also shrink to
// 15.
QRect TXPScrollBar::ClientRect() const {
    return HasStaticEdge() ? rect().adjusted(1, 1, -1, -1) : rect();
}

TScrollGeometry TXPScrollBar::Geometry() const {
    const QRect client = ClientRect();
    TScrollGeometry g =
        ScrollGeometry(FKind, client.width(), client.height(), FMin, FMax, FPosition, FPageSize);
    // ScrollGeometry knows nothing of the edge. Shifting every part by the client origin puts them
    // in widget coordinates, the same as mouse points and the painter.
    for (QRect* r : {&g.FirstArrow, &g.SecondArrow, &g.TrackBefore, &g.TrackAfter, &g.Thumb})
        r->translate(client.topLeft());
    return g;
}

// spNone gives an empty rectangle, which contains no point.
QRect TXPScrollBar::PartRect(TXPScrollPart Part) const {
    const TScrollGeometry g = Geometry();
    switch (Part) {
    case spFirstArrow:
        return g.FirstArrow;
    case spSecondArrow:
        return g.SecondArrow;
    case spTrackBefore:
        return g.TrackBefore;
    case spTrackAfter:
        return g.TrackAfter;
    case spThumb:
        return g.Thumb;
    default:
        return QRect();
    }
}

void TXPScrollBar::Scroll(TScrollCode Code) {
    // Any step shortens the clock's interval to the repeat rate. HotUpdate therefore steps first
    // and calls Start with the longer delay afterwards; the other way round, the first delay would
    // be lost.
    FClock->SetInterval(30);
    int position = FPosition;
    switch (Code) {
    case scLineUp:
        position -= SmallChange;
        break;
    case scLineDown:
        position += SmallChange;
        break;
    case scPageUp:
        position -= LargeChange;
        break;
    case scPageDown:
        position += LargeChange;
        break;
    case scTop:
        position = FMin;
        break;
    case scBottom:
        position = LargestPosition();
        break;
    // scPosition, scTrack and scEndScroll do not move the bar; they only report the current
    // position to OnScroll.
    default:
        break;
    }
    // Clamped before OnScroll so that the handler sees a reachable target. It receives the value
    // by reference and may change it, and SetPosition clamps the result again.
    position = std::max(FMin, std::min(position, LargestPosition()));
    if (OnScroll) OnScroll(Code, position);
    SetPosition(position);
}

// Called on press, move and release. While an arrow or track part is held, leaving that part stops
// the repeat, and coming back makes a step at once and starts the delay again.
void TXPScrollBar::HotUpdate(const QPoint& Point) {
    FHotPart = Geometry().HitTest(Point);
    update();
    // A held thumb never repeats; mouseMoveEvent moves it.
    if (FPressedPart == spThumb) return;
    // The rectangle is computed anew, because the thumb moves with each page step and the held
    // track part shrinks. Once the thumb has reached the pointer, the next mouse move stops the
    // clock.
    const bool inside = FPressedPart != spNone && PartRect(FPressedPart).contains(Point);
    if (!inside) {
        FClock->Stop();
        return;
    }
    if (!FClock->Active()) {
        Scroll(FRepeatCode);
        FClock->Start(200);
    }
}

void TXPScrollBar::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    // An embedded bar hands the focus to its parent, so the keys keep going to the control it
    // scrolls.
    if (Embedded && parentWidget() != nullptr)
        parentWidget()->setFocus(Qt::MouseFocusReason);
    else
        setFocus(Qt::MouseFocusReason);
    const QPoint p = Event->position().toPoint();
    const TXPScrollPart part = Geometry().HitTest(p);
    // Indexed by TXPScrollPart, so the order must follow that enum. The spNone and spThumb entries
    // only fill their places, since neither part sets FRepeatCode.
    static const TScrollCode codes[] = {scLineUp, scLineUp, scPageUp, scPosition, scPageDown, scLineDown};
    FPressedPart = part;
    if (part == spThumb) {
        // Distance from the thumb's start to the pointer, plus one arrow. Taking it from a later
        // pointer position leaves the thumb's travel past the first arrow. Thumb at 52, pressed at
        // 60: 8 + 17 = 25.
        FDragOffset = (FKind == sbHorizontal ? p.x() : p.y()) -
                      (FKind == sbHorizontal ? Geometry().Thumb.left() : Geometry().Thumb.top()) +
                      Geometry().ButtonSize;
    } else if (part != spNone) {
        FRepeatCode = codes[part];
    }
    HotUpdate(p);
}

void TXPScrollBar::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    HotUpdate(p);
    if (FPressedPart != spThumb) return;
    const TScrollGeometry g = Geometry();
    const QRect client = ClientRect();
    const int length = FKind == sbHorizontal ? client.width() : client.height();
    const int along = FKind == sbHorizontal ? p.x() - client.left() : p.y() - client.top();
    // Pixels the thumb can travel, the inverse of the scale in ScrollGeometry. With an offset of
    // 25 in a bar of 121 x 17 without an edge, range 0 to 100 and PageSize 0, the pointer at 80
    // gives 55 of 70 pixels and so position 55 x 101 / 70 = 79.
    const int room = length - (2 * g.ButtonSize + g.ThumbLength);
    const int position =
        room == 0 ? FMin : FMin + MulDiv(along - FDragOffset, LargestPosition() - FMin, room);
    const int before = FPosition;
    SetPosition(position);
    // scTrack is reported only when the position really moved, not for each pixel or for pulling
    // beyond an end.
    if (FPosition != before) Scroll(scTrack);
}

void TXPScrollBar::mouseReleaseEvent(QMouseEvent* Event) {
    const bool dragged = FPressedPart == spThumb;
    // Must be cleared before HotUpdate below, which would otherwise find the part still held, step
    // once more and restart the clock. The drag is remembered first because scPosition is reported
    // only after one.
    FPressedPart = spNone;
    FClock->Stop();
    if (dragged) Scroll(scPosition);
    HotUpdate(Event->position().toPoint());
    Scroll(scEndScroll);
}

// FPressedPart stays: Qt keeps sending moves to the widget where the button went down, so a drag
// goes on outside the bar.
void TXPScrollBar::leaveEvent(QEvent*) {
    FHotPart = spNone;
    update();
}

// Left and Up both step back and Right and Down both step forward, whatever the bar's kind.
void TXPScrollBar::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_PageUp:
        Scroll(scPageUp);
        break;
    case Qt::Key_PageDown:
        Scroll(scPageDown);
        break;
    case Qt::Key_End:
        Scroll(scBottom);
        break;
    case Qt::Key_Home:
        Scroll(scTop);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        Scroll(scLineUp);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        Scroll(scLineDown);
        break;
    default:
        TXPCustomControl::keyPressEvent(Event);
    }
}

void TXPScrollBar::keyReleaseEvent(QKeyEvent* Event) {
    static const int keys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                               Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};
    TXPCustomControl::keyReleaseEvent(Event);
    // A held key makes Qt send auto-repeat releases too; only the real one ends the scroll. The
    // list must match the keys handled in keyPressEvent.
    if (std::find(std::begin(keys), std::end(keys), Event->key()) != std::end(keys) && !Event->isAutoRepeat())
        Scroll(scEndScroll);
}

// Disabled wins over pressed and pressed over hot. The number also selects the image cell in the
// drawing methods.
int TXPScrollBar::PartState(TXPScrollPart Part) const {
    if (!isEnabled()) return 3;
    if (Part == FPressedPart) return 2;
    if (Part == FHotPart) return 1;
    return 0;
}

void TXPScrollBar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const TScrollGeometry g = Geometry();
    const bool horizontal = FKind == sbHorizontal;
    const TXPVisualStyle look = GetCurrentVisualStyle();
    if (look == vsThemed && !IsCustomDrawn()) {
        QStyleOptionSlider option;
        option.initFrom(this);
        option.orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
        if (horizontal) option.state |= QStyle::State_Horizontal;
        option.minimum = FMin;
        // Qt's maximum is the largest value the slider can reach, not the end of the range: Max
        // 100 with PageSize 10 gives 91.
        option.maximum = std::max(FMin, LargestPosition());
        option.sliderPosition = option.sliderValue = FPosition;
        option.pageStep = std::max(1, FPageSize);
        option.singleStep = SmallChange;
        option.subControls = QStyle::SC_All;
        if (FPressedPart != spNone) {
            // Indexed by TXPScrollPart, in the order of that enum.
            static const QStyle::SubControl sub[] = {QStyle::SC_None,
                                                     QStyle::SC_ScrollBarSubLine,
                                                     QStyle::SC_ScrollBarSubPage,
                                                     QStyle::SC_ScrollBarSlider,
                                                     QStyle::SC_ScrollBarAddPage,
                                                     QStyle::SC_ScrollBarAddLine};
            option.activeSubControls = sub[FPressedPart];
            option.state |= QStyle::State_Sunken;
        }
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &canvas, this);
        return;
    }
    // The classic and the own look, and a custom-drawn bar, draw the parts themselves.
    if (HasStaticEdge()) {
        const QRect r = rect();
        canvas.setPen(ColorToQColor(ColorToRGB(clBtnShadow)));
        canvas.drawLine(r.topLeft(), r.topRight());
        canvas.drawLine(r.topLeft(), r.bottomLeft());
        canvas.setPen(ColorToQColor(ColorToRGB(clBtnHighlight)));
        canvas.drawLine(r.bottomLeft(), r.bottomRight());
        canvas.drawLine(r.topRight(), r.bottomRight());
    }
    DrawTrack(canvas, g.TrackBefore, PartState(spTrackBefore));
    DrawTrack(canvas, g.TrackAfter, PartState(spTrackAfter));
    DrawThumb(canvas, g.Thumb, PartState(spThumb));
    // The glyph image holds four states for each direction, so the offsets go in fours: up 0, down
    // 4, left 8, right 12.
    DrawArrowButton(canvas, g.FirstArrow, PartState(spFirstArrow), true, horizontal ? 8 : 0);
    DrawArrowButton(canvas, g.SecondArrow, PartState(spSecondArrow), false, horizontal ? 12 : 4);
}

void TXPScrollBar::DrawTrack(QPainter& Canvas, const QRect& Rect, int State) {
    if (Rect.isEmpty()) return;
    const bool horizontal = FKind == sbHorizontal;
    if (GetCurrentVisualStyle() == vsXP) {
        // The parameter Rect hides the function of that name, hence ::Rect. State picks a cell 17
        // pixels high, so pressed reads rows 34 to 50.
        StretchDrawNineGrid(Canvas, ToTRect(Rect), horizontal ? ::Rect(0, 1, 17, 16) : ::Rect(1, 0, 16, 17),
                            ::Rect(0, 17 * State, 17, 17 * State + 17),
                            SharedAlphaImage(horizontal ? QStringLiteral("SCROLLSHAFTHORIZONTAL")
                                                        : QStringLiteral("SCROLLSHAFTVERTICAL"))
                                .Image(),
                            false);
        return;
    }
    if (State == 2) {
        Canvas.fillRect(Rect, Qt::black);
        return;
    }
    // The checker of the system's highlight and face colours, aligned to the bar.
    QBrush pattern(CreateSystemColoredImage(QStringLiteral("STDSCROLLPATTERN")));
    Canvas.setBrushOrigin(0, 0);
    Canvas.fillRect(Rect, pattern);
}

void TXPScrollBar::DrawButtonFace(QPainter& Canvas, const QRect& Rect, int State, bool Thumb) {
    if (Rect.isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(this);
    // Must follow initFrom, which sets the rectangle of the whole bar.
    option.rect = Rect;
    // The classic look draws a pressed thumb hot: it does not sink.
    option.state |= State == 2 && !Thumb ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &Canvas, this);
}

void TXPScrollBar::DrawThumb(QPainter& Canvas, const QRect& Rect, int State) {
    if (Rect.isEmpty()) return;
    const bool horizontal = FKind == sbHorizontal;
    if (GetCurrentVisualStyle() == vsXP) {
        const QSize cell = horizontal ? QSize(22, 15) : QSize(15, 22);
        StretchDrawNineGrid(Canvas, ToTRect(Rect), ::Rect(5, 5, cell.width() - 5, cell.height() - 5),
                            ::Rect(0, cell.height() * State, cell.width(), cell.height() * (State + 1)),
                            SharedAlphaImage(horizontal ? QStringLiteral("SCROLLTHUMBHORIZONTAL")
                                                        : QStringLiteral("SCROLLTHUMBVERTICAL"))
                                .Image(),
                            true);
        const QImage& gripper = SharedAlphaImage(horizontal ? QStringLiteral("SCROLLTHUMBGRIPPERHORIZONTAL")
                                                            : QStringLiteral("SCROLLTHUMBGRIPPERVERTICAL"))
                                    .Image();
        // right() is the last pixel inside, so 1 is added to get the edge before centring. A thumb
        // from 52 to 68 puts the 8-pixel gripper at 56.
        Canvas.drawImage((Rect.left() + Rect.right() + 1 - 8) / 2, (Rect.top() + Rect.bottom() + 1 - 8) / 2,
                         gripper, 0, 8 * State, 8, 8);
        return;
    }
    // A disabled bar shows its track where the thumb would be.
    if (State == 3)
        DrawTrack(Canvas, Rect, State);
    else
        DrawButtonFace(Canvas, Rect, State, true);
}

void TXPScrollBar::DrawArrowButton(QPainter& Canvas, const QRect& Rect, int State, bool FirstArrow,
                                   int GlyphOffset) {
    if (Rect.isEmpty()) return;
    if (GetCurrentVisualStyle() == vsXP) {
        StretchDrawNineGrid(Canvas, ToTRect(Rect), ::Rect(5, 5, 12, 12),
                            ::Rect(0, 17 * State, 17, 17 * State + 17),
                            SharedAlphaImage(QStringLiteral("SCROLLARROWS")).Image(), true);
        // Cells are 9 pixels high and counted by state plus direction: a pressed right arrow is
        // cell 2 + 12 = 14, starting at row 126.
        Canvas.drawImage((Rect.left() + Rect.right() + 1 - 9) / 2, (Rect.top() + Rect.bottom() + 1 - 9) / 2,
                         SharedAlphaImage(QStringLiteral("SCROLLARROWGLYPHS")).Image(), 0,
                         9 * (State + GlyphOffset), 9, 9);
        return;
    }
    DrawButtonFace(Canvas, Rect, State, false);
    const bool horizontal = FKind == sbHorizontal;
    const QStyle::PrimitiveElement arrow =
        FirstArrow ? (horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp)
                   : (horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown);
    QStyleOption option;
    option.initFrom(this);
    // initFrom takes the enabled flag from the widget, but State can come from CallDrawArrowButton
    // and say disabled for an enabled bar.
    if (State == 3) option.state &= ~QStyle::State_Enabled;
    // A pressed arrow moves one pixel right and down along with its sunken face.
    option.rect = Rect.adjusted(3, 3, -3, -3).translated(State == 2 ? QPoint(1, 1) : QPoint());
    style()->drawPrimitive(arrow, &option, &Canvas, this);
}
