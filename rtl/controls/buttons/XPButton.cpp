/*
 * Paints and drives a set of Qt controls: a panel with a caption tab, a box that scrolls on hover,
 * and flat buttons with pictures per mouse state. Mouse events and setters change a few state
 * fields and request a repaint, and the paint code derives the look from those fields. In the
 * scroll box, hovering an arrow starts a shared clock whose ticks move the children, after which
 * the arrows are re-evaluated and may stop the clock. The flat button draws its frame and leaves
 * the inside to a virtual step, which the image-list button replaces. Press and release settle the
 * flat button's state before Qt's handler runs, so code reacting to its signals sees the new
 * state.
 */
#include "rtl/controls/buttons/XPButton.h"

#include <algorithm>

#include <cmath>

#include <QApplication>
#include <QDialog>
#include <qdrawutil.h>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/util/RT_ImageList.h"

TXPPanel::TXPPanel(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(185, 17);
}

void TXPPanel::SetCaption(const QString& Value) {
    FCaption = Value;
    update();
}

void TXPPanel::SetCaptionPos(TCaptionPos Value) {
    FCaptionPos = Value;
    update();
}

void TXPPanel::SetDrawLines(bool Value) {
    FDrawLines = Value;
    update();
}

void TXPPanel::SetShowTab(bool Value) {
    FShowTab = Value;
    update();
}

int TXPPanel::CaptionWidth() const {
    return QFontMetrics(font()).horizontalAdvance(FCaption);
}

// Serves both painting and hit testing, so a change here moves the two together. The points run
// from one end of the open edge round to the other. With a 40-pixel caption on a 17-pixel high
// panel, cpTop gives (2,17), (9,2), (57,2), (64,17).
QPolygon TXPPanel::CaptionShape() const {
    const int w = CaptionWidth(), cw = width(), ch = height();
    if (FShowTab) {
        switch (FCaptionPos) {
        case cpTop:
            return QPolygon({{2, ch}, {9, 2}, {w + 17, 2}, {w + 24, ch}});
        case cpLeft:
            return QPolygon({{cw, 2}, {cw - 14, 9}, {cw - 14, w + 17}, {cw, w + 24}});
        case cpRight:
            return QPolygon({{0, 2}, {14, 9}, {14, w + 17}, {0, w + 24}});
        case cpBottom:
            return QPolygon({{2, 0}, {9, ch - 3}, {w + 17, ch - 3}, {w + 24, 0}});
        }
    }
    const bool vertical = FCaptionPos == cpLeft || FCaptionPos == cpRight;
    // QRect takes its second corner as inclusive, hence the + 1: a 40-pixel caption spans x 2 to
    // 41, exactly 40 pixels.
    return QPolygon(QRect(QPoint(2, 2), QPoint(vertical ? cw - 1 : w + 1, vertical ? w + 1 : ch - 1)));
}

// The point is in the panel's own coordinates. The whole tab counts as caption, slanted sides
// included, not just the letters.
bool TXPPanel::IsPointOnCaptionText(int X, int Y) const {
    return CaptionShape().containsPoint(QPoint(X, Y), Qt::OddEvenFill);
}

void TXPPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    // The button face of the current look, as the forms around it use.
    canvas.fillRect(rect(), XPQColor(Color == clBtnFace ? XPColors.BtnFaceColor : Color));
    const int w = CaptionWidth(), cw = width(), ch = height();
    const bool vertical = FCaptionPos == cpLeft || FCaptionPos == cpRight;
    int t = w;
    if (FShowTab) {
        // The tab: a white trapezoid with a black outline on the side away from the edge.
        const QPolygon shape = CaptionShape();
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(Qt::white);
        canvas.drawPolygon(shape);
        canvas.setPen(QPen(Qt::black, 1));
        // A polyline does not join its last point to the first, so the tab stays open along the
        // panel's edge.
        canvas.drawPolyline(shape);
        canvas.setRenderHint(QPainter::Antialiasing, false);
        // Where the caption ends for the lines drawn below, which start 11 pixels further on. A
        // 40-pixel caption gives 62 and lines from 73, clear of the tab's foot at 64; without a
        // tab they start at 51.
        t = w + 22;
    }
    // Must be the font CaptionWidth measures with, or the text would no longer fit the tab
    // computed from it.
    canvas.setFont(font());
    canvas.setPen(FShowTab ? QColor(Qt::black) : palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    if (!vertical) {
        // With a tab, 13 leaves 4 pixels on either side of the text within the flat top: for a
        // 40-pixel caption the top runs from 9 to 57 and the text from 13 to 53.
        const int x = FShowTab ? 13 : 2;
        const QRect line(x, FCaptionPos == cpTop ? (FShowTab ? 3 : 1) : 0, w + 1, metrics.height());
        canvas.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FCaption);
    } else {
        canvas.save();
        if (FCaptionPos == cpLeft) {
            // After the turn by -90 degrees the text runs upwards, so the origin is its lower end:
            // with a tab it starts at w + 13 and finishes at 13.
            canvas.translate(FShowTab ? cw - 14 : 0, FShowTab ? w + 13 : w + 4);
            canvas.rotate(-90);
        } else {
            // After the turn by 90 degrees the text runs downwards and its height extends to the
            // left, so the origin lies near the panel's right edge.
            canvas.translate(FShowTab ? cw - 3 : cw, FShowTab ? 13 : 2);
            canvas.rotate(90);
        }
        canvas.drawText(QRect(0, 0, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop, FCaption);
        canvas.restore();
    }
    if (FDrawLines) {
        canvas.setPen(QColor(0xA0, 0xA0, 0xA0));
        for (int k : {5, 7, 9, 11}) {
            if (vertical)
                canvas.drawLine(k, t + 11, k, ch - 3);
            else
                canvas.drawLine(t + 11, k, cw - 3, k);
        }
    }
}

// --- scroll box ----------------------------------------------------------------------------

TXPScrollArrowButton::TXPScrollArrowButton(QWidget* Parent, bool Up)
    : QWidget(Parent)
    , FUp(Up) {
    resize(20, 11);
    // An explicit hide keeps the arrow from appearing together with its parent; the scroll box
    // shows it when there is something to scroll to.
    hide();
}

// FHot is set before the callback, so a handler that asks Hot() gets the new value. Leaving
// follows the same order.
void TXPScrollArrowButton::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    FHot = true;
    update();
    if (OnMouseHover) OnMouseHover(true);
}

void TXPScrollArrowButton::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    FHot = false;
    update();
    if (OnMouseHover) OnMouseHover(false);
}

void TXPScrollArrowButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const QRect r = rect();
    canvas.fillRect(r, FHot ? QColor(0xB6, 0xBD, 0xD2) : QColor(0xD4, 0xD0, 0xC8));
    // A white highlight along the edges away from the box's border, a shadow frame round.
    canvas.setPen(Qt::white);
    if (FUp)
        canvas.drawPolyline(QPolygon({r.bottomLeft(), r.topLeft(), r.topRight(), r.bottomRight()}));
    else
        canvas.drawPolyline(QPolygon({r.topLeft(), r.bottomLeft(), r.bottomRight(), r.topRight()}));
    canvas.setPen(XPQColor(clBtnShadow));
    canvas.drawRect(r.adjusted(0, 0, -1, -1));
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::black);
    // The centre of the floating-point rectangle, which may fall on half a pixel. At 20 by 11 it
    // is (10, 5.5), so the up arrow has its tip at y 3.5 and its base at 7.5, from x 6.5 to 13.5.
    const QPointF c = QRectF(r).center();
    canvas.drawPolygon(FUp ? QPolygonF({c + QPointF(-3.5, 2), c + QPointF(3.5, 2), c + QPointF(0, -2)})
                           : QPolygonF({c + QPointF(-3.5, -2), c + QPointF(3.5, -2), c + QPointF(0, 2)}));
}

// Takes ownership of Clock; without one a TTimerRepeatClock is made. The arrows are siblings of
// the contents widget, not its children, so they neither scroll nor count as content.
TXPScrollBox::TXPScrollBox(QWidget* Parent, std::unique_ptr<TRepeatClock> Clock)
    : TXPCustomControl(Parent)
    , FContents(new QWidget(this))
    , FUpButton(new TXPScrollArrowButton(this, true))
    , FDownButton(new TXPScrollArrowButton(this, false))
    , FClock(Clock ? std::move(Clock) : std::make_unique<TTimerRepeatClock>()) {
    resize(185, 41);
    FContents->installEventFilter(this);
    // Direction and step are read at every tick, so changing ScrollDelta works during scrolling.
    // The cast to int comes before the minus because negating an unsigned value would wrap round.
    // Scrolling down moves the children up, hence the negative step.
    FClock->OnTick = [this] { ScrollContents(FDown ? -int(ScrollDelta) : int(ScrollDelta)); };
    // Both arrows share one clock, and FDown tells the tick which of them started it, so it is set
    // before the clock starts.
    FUpButton->OnMouseHover = [this](bool Entered) {
        FDown = false;
        Entered ? FClock->Start(int(FDelay)) : FClock->Stop();
    };
    FDownButton->OnMouseHover = [this](bool Entered) {
        FDown = true;
        Entered ? FClock->Start(int(FDelay)) : FClock->Stop();
    };
}

// The tick callback captures this, so the clock is stopped before the members go.
TXPScrollBox::~TXPScrollBox() {
    FClock->Stop();
}

unsigned TXPScrollBox::ScrollDelay() const {
    return FDelay;
}

// A running clock takes the new interval at once; otherwise the value is used when an arrow is
// next hovered.
void TXPScrollBox::SetScrollDelay(unsigned Value) {
    FDelay = Value;
    if (FClock->Active()) FClock->SetInterval(int(Value));
}

void TXPScrollBox::SetEnableScrollButtons(bool Value) {
    if (Value == FEnableScrollButtons) return;
    FEnableScrollButtons = Value;
    UpdateScrollButtons();
}

// Position is 0 at the top and negative once scrolled down: ten ticks on the down arrow with a
// step of 1 give -10, and a child at y 30 then stands at 20. The children move first, because
// UpdateScrollButtons reads their positions, and OnScroll fires last, when the arrows are already
// up to date.
void TXPScrollBox::ScrollContents(int Delta) {
    if (Delta == 0) return;
    FPosition += Delta;
    for (QObject* child : FContents->children())
        if (auto* w = qobject_cast<QWidget*>(child)) w->move(w->x(), w->y() + Delta);
    UpdateScrollButtons();
    DoScroll();
}

// Redefines the present placement of the children as position 0. The arrows stay hidden until the
// next UpdateScrollButtons.
void TXPScrollBox::Reset() {
    FPosition = 0;
    FUpButton->hide();
    FDownButton->hide();
}

// Child positions already include the scrolling, so they compare directly with the visible height.
// With 37 pixels visible, a child at y 20 and 30 high ends at 50 and the down arrow shows; after
// 13 pixels of scrolling it ends at 37 and the arrow goes. isHidden asks about the child itself,
// where isVisible would also be false under a hidden ancestor.
void TXPScrollBox::UpdateScrollButtons() {
    int bottom = 0;
    for (QObject* child : FContents->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            bottom = std::max(bottom, w->y() + w->height());
    FUpButton->setVisible(FEnableScrollButtons && FPosition < 0);
    FDownButton->setVisible(FEnableScrollButtons && FContents->height() < bottom);
    // A button that disappears under the mouse stops the scrolling it started.
    if (FClock->Active() && ((FDown && FDownButton->isHidden()) || (!FDown && FUpButton->isHidden())))
        FClock->Stop();
    PlaceScrollButtons();
}

// Works from the contents' geometry, which must be set first. QRect::bottom() is the last row
// inside, hence the + 1: contents at y 2 and 37 high put an 11-pixel arrow at y 28. Raising keeps
// the arrows above the contents, which they overlap.
void TXPScrollBox::PlaceScrollButtons() {
    const QRect r = FContents->geometry();
    FDownButton->setGeometry(r.left(), r.bottom() + 1 - FDownButton->height(), r.width(),
                             FDownButton->height());
    FUpButton->setGeometry(r.left(), r.top(), r.width(), FUpButton->height());
    FDownButton->raise();
    FUpButton->raise();
}

void TXPScrollBox::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    // The two-pixel margin leaves room for the border that paintEvent draws on the box itself,
    // since the contents widget would cover it.
    FContents->setGeometry(rect().adjusted(2, 2, -2, -2));
    UpdateScrollButtons();
}

void TXPScrollBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (!Transparent) canvas.fillRect(rect(), XPQColor(Color));
    if (BorderSingle) qDrawShadePanel(&canvas, rect(), palette(), true, 1);
}

// Watches only children coming and going. One that is moved, resized or shown later counts from
// the next UpdateScrollButtons, which callers may invoke themselves.
bool TXPScrollBox::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FContents &&
        (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildRemoved))
        UpdateScrollButtons();
    return TXPCustomControl::eventFilter(Watched, Event);
}

// --- flat button ---------------------------------------------------------------------------

QImage MakeDisabledGlyph(const QImage& Glyph) {
    if (Glyph.isNull()) return {};
    // RGB32 carries no alpha, so the comparison with the key colour looks at colour alone.
    QImage image = Glyph.convertToFormat(QImage::Format_RGB32);
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The key colour stays as it is, so DrawGlyphCentered can still read it from the
            // top-left pixel and make it transparent.
            if (line[x] == key) continue;
            // The weights add up to 256, which the shift divides out again. Pure red gives 77 *
            // 255 >> 8 = 76, and the next step lifts it three quarters of the way to 200, to 169.
            // Black becomes 150.
            int g =
                std::clamp((77 * qRed(line[x]) + 151 * qGreen(line[x]) + 28 * qBlue(line[x])) >> 8, 0, 255);
            if (g < 200) g = std::min(255, int(std::nearbyint(g + (200 - g) * 0.75)));
            line[x] = qRgb(g, g, g);
        }
    }
    return image;
}

void DrawGlyphCentered(QPainter& Canvas, const QImage& Glyph, const QRect& Rect, bool Enabled) {
    if (Glyph.isNull()) return;
    const QImage source = (Enabled ? Glyph : MakeDisabledGlyph(Glyph)).convertToFormat(QImage::Format_ARGB32);
    // The extra + 1 rounds an odd remainder up: a 16-pixel glyph in a 75-pixel rectangle starts at
    // 30, not 29. A glyph larger than the rectangle starts at its left or top edge.
    const int x = std::max(Rect.left(), (Rect.left() + Rect.right() + 1 - source.width() + 1) / 2);
    const int y = std::max(Rect.top(), (Rect.top() + Rect.bottom() + 1 - source.height() + 1) / 2);
    QImage face(source.size(), QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    TransparentBlit(face, 0, 0, source.width(), source.height(), source, 0, 0,
                    QColorToColor(QColor(source.pixel(0, 0))));
    Canvas.drawImage(x, y, face);
}

TXPButton::TXPButton(QWidget* Parent)
    : TXPCustomControlT<QPushButton>(Parent) {
    resize(75, 25);
    setAttribute(Qt::WA_Hover);
    // Connected in the constructor, so it runs before any handler connected to clicked later:
    // those find the dialog already finished. A ModalResult of 0, or a window that is no QDialog,
    // closes nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (ModalResult == 0) return;
        if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(ModalResult);
    });
}

void TXPButton::SetState(TXPFlatButtonState Value) {
    if (Value == FState) return;
    FState = Value;
    update();
}

// Ending the menu state looks up the real cursor position, because entering, leaving and releasing
// do not change the state while the menu is dropped. In any other state, false does nothing.
void TXPButton::SetMenuDropped(bool Value) {
    if (Value)
        SetState(xbsMenuDropped);
    else if (FState == xbsMenuDropped)
        UpdateStateFromCursor();
}

void TXPButton::SetDown(bool Value) {
    if (Value == FDown) return;
    FDown = Value;
    update();
}

// Down takes precedence over hot and pressed. When that picture is missing, the brightness of
// Color decides: a face of (212, 208, 200) sums to 620 and picks LightBitmap, while sums from 150
// to 600 go straight to Bitmap. The result refers to a member and may be a null image.
const QImage& TXPButton::ChosenBitmap() const {
    const QImage* chosen =
        FDown ? &DownBitmap
              : (FState == xbsHot ? &HotBitmap : (FState == xbsPressed ? &PressedBitmap : nullptr));
    if (!chosen || chosen->isNull()) {
        const QColor face = XPQColor(Color);
        const int sum = face.red() + face.green() + face.blue();
        if (sum < 150)
            chosen = &DarkBitmap;
        else if (sum > 600)
            chosen = &LightBitmap;
    }
    return chosen && !chosen->isNull() ? *chosen : Bitmap;
}

void TXPButton::UpdateStateFromCursor() {
    // Both tests are needed: the cursor can be within the rectangle while another widget covers
    // the button there.
    const bool inside = rect().contains(mapFromGlobal(QCursor::pos())) && underMouse();
    SetState(inside ? (FPressed ? xbsPressed : xbsHot) : xbsNormal);
}

void TXPButton::enterEvent(QEnterEvent* Event) {
    TXPCustomControlT<QPushButton>::enterEvent(Event);
    if (FState != xbsMenuDropped) SetState(FPressed ? xbsPressed : xbsHot);
    DoMouseHover(msEntered);
}

void TXPButton::leaveEvent(QEvent* Event) {
    TXPCustomControlT<QPushButton>::leaveEvent(Event);
    // Only the look returns to normal. FPressed survives, so coming back with the button still
    // held shows it pressed again.
    if ((FState == xbsHot && !FPressed) || (FState == xbsPressed && FPressed)) SetState(xbsNormal);
    DoMouseHover(msLeaved);
}

void TXPButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        // Set before Qt's handler, which emits pressed: a slot that drops a menu sets
        // xbsMenuDropped, and this line would overwrite it if it ran afterwards.
        SetState(xbsPressed);
        FPressed = true;
    }
    TXPCustomControlT<QPushButton>::mousePressEvent(Event);
}

// Qt's handler comes last because it emits clicked, whose handlers should find the toggled Down()
// and the released state.
void TXPButton::mouseReleaseEvent(QMouseEvent* Event) {
    // A toggle changes on every release, also away from the button (which is no click).
    if (Event->button() == Qt::LeftButton && CanBeDown) SetDown(!FDown);
    FPressed = false;
    const bool inside = rect().contains(Event->position().toPoint());
    if (FState != xbsMenuDropped) SetState(inside ? xbsHot : xbsNormal);
    TXPCustomControlT<QPushButton>::mouseReleaseEvent(Event);
}

void TXPButton::SetCancel(bool Value) {
    FCancel = Value;
    // The shortcut is created on the first SetCancel(true) and from then on only switched on and
    // off.
    if (Value && !FEscape) {
        FEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this); // owned by the button
        FEscape->setContext(Qt::WindowShortcut);
        connect(FEscape, &QShortcut::activated, this, [this] {
            if (isEnabled()) click();
        });
    }
    if (FEscape) FEscape->setEnabled(Value);
}

void TXPButton::SetDefault(bool Value) {
    // Must come before WatchWindowForEnter, which asks isDefault().
    setDefault(Value);
    FAnswersEnter = Value;
    WatchWindowForEnter();
    update();
}

// Keeps the event filter on at most one window and may be called at any time: an unchanged target
// returns early. There is no target when the button is not the default or is a window itself. The
// QPointer clears itself when the window is destroyed.
void TXPButton::WatchWindowForEnter() {
    QWidget* target = FAnswersEnter && isDefault() ? window() : nullptr;
    if (target == this) target = nullptr;
    if (target == FEnterWindow) return;
    if (FEnterWindow) FEnterWindow->removeEventFilter(this);
    FEnterWindow = target;
    if (FEnterWindow) FEnterWindow->installEventFilter(this);
}

void TXPButton::changeEvent(QEvent* Event) {
    TXPCustomControlT<QPushButton>::changeEvent(Event);
    // A new parent can mean a new window, so the filter has to move along.
    if (Event->type() == QEvent::ParentChange) WatchWindowForEnter();
}

bool TXPButton::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FEnterWindow && Event->type() == QEvent::KeyPress && isDefault()) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier, which is masked out. With Ctrl,
        // Shift or Alt held the key is left alone.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto* focused = dynamic_cast<TXPButton*>(QApplication::focusWidget());
            TXPButton* answer = focused && focused->window() == window() && focused->isEnabled() ? focused : this;
            if (answer->isEnabled() && answer->isVisible()) {
                answer->click();
                // Consuming the key keeps the window from handling it too; a QDialog would
                // otherwise run its own Enter handling. If the answering button is disabled or
                // hidden, the key goes on as usual.
                return true;
            }
        }
    }
    return TXPCustomControlT<QPushButton>::eventFilter(Watched, Event);
}

void TXPButton::ApplySystemColors() {
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, ColorToQColor(ColorToRGB(0xFF000015))); // cl3DDkShadow
    setPalette(pal);
    // The order matters from here: HotColor builds on the new Color and HotFrameColor on the new
    // FrameColor. Starting from clBtnFace rather than the current colours keeps repeated calls
    // from drifting.
    FrameColor = DarkenColor(clBtnFace, 30);
    Color = LightenColor(clBtnFace, 10);
    HotColor = LightenColor(Color, 10);
    HotFrameColor = DarkenColor(FrameColor, 15);
    DownColor = clBtnFace;
    PressedColor = clBtnFace;
    update();
}

void SetFrameButtonColors(TXPButton& Button) {
    Button.ApplySystemColors();
}

void TXPButton::DrawCaption(QPainter& Canvas, QRect Rect) {
    if (text().isEmpty()) return;
    if (FState == xbsPressed && ShiftOnPress) Rect.translate(1, 1);
    const int flags =
        (MultilineCaption ? stWordWrap : 0) | (isEnabled() ? 0 : stSunken) | (SmoothDraw() ? stSmooth : 0);
    DrawSmoothText(Canvas, XPTRect(Rect), text(), font(),
                   QColorToColor(palette().color(QPalette::ButtonText)), Alignment, tlCenter, flags, epNone);
}

// Replaces Qt's own button painting completely. A default button gets a second frame inside the
// first, which costs the contents one more pixel per side: at 75 by 25 they get 73 by 23, or 71 by
// 21 when default.
void TXPButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    QRect r = rect();
    TColor pen = FrameColor, brush = Color;
    switch (FState) {
    case xbsNormal:
        if (FDown) pen = HotFrameColor, brush = DownColor;
        break;
    case xbsHot:
        pen = HotFrameColor;
        brush = FDown ? PressedColor : HotColor;
        break;
    case xbsPressed:
        pen = HotFrameColor, brush = PressedColor;
        break;
    case xbsMenuDropped:
        canvas.fillRect(r, QColor(239, 237, 222));
        canvas.setPen(QColor(138, 134, 122));
        // Open at the bottom, since the polyline does not connect its two lower ends.
        canvas.drawPolyline(QPolygon({r.bottomLeft(), r.topLeft(), r.topRight(), r.bottomRight()}));
        break;
    }
    if (!OnlyDrawBitmap && FState != xbsMenuDropped) {
        canvas.setPen(XPQColor(pen));
        canvas.setBrush(XPQColor(brush));
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
        if (isDefault()) {
            r.adjust(1, 1, -1, -1);
            canvas.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    r.adjust(1, 1, -1, -1);
    InternalPaint(canvas, r);
}

void TXPButton::InternalPaint(QPainter& canvas, QRect r) {
    const QImage& bitmap = ChosenBitmap();
    if (!bitmap.isNull() && !text().isEmpty()) {
        // Reached only with both a bitmap and a caption; the caption is then left out, and the
        // bitmap is drawn as it is, without a transparent colour or a disabled look.
        if (OnlyDrawBitmap) {
            const int shift = FState == xbsHot || FState == xbsPressed ? 1 : 0;
            canvas.drawImage(r.topLeft() + QPoint(shift, shift), bitmap);
            return;
        }
        // The glyph keeps 3 pixels from the left edge and the caption 3 from the glyph: a 16-pixel
        // bitmap covers x 3 to 18 and the text starts at 22.
        QRect glyph(3, r.top(), bitmap.width(), r.height());
        if (FState == xbsPressed) glyph.translate(1, 1);
        DrawGlyphCentered(canvas, bitmap, glyph, isEnabled());
        DrawCaption(canvas, QRect(QPoint(glyph.right() + 1 + 3, r.top()), r.bottomRight()));
        return;
    }
    if (FState == xbsPressed && ShiftOnPress) r.translate(1, 1);
    // At most one of the two calls draws something here, since each returns at once when its
    // bitmap or text is empty.
    DrawGlyphCentered(canvas, bitmap, r, isEnabled());
    DrawCaption(canvas, r.adjusted(3, 0, -3, 0));
}

// --- image-list button ---------------------------------------------------------------------

TXPButtonEx::TXPButtonEx(QWidget* Parent)
    : TXPButton(Parent) {}

void TXPButtonEx::SetImages(TImageList* Value) {
    FImages = Value;
    update();
}

// Also false without a list or after it was freed, so this check must precede every use of
// FImages.
bool TXPButtonEx::IsValidImageIndex(int Index) const {
    return FImages && Index >= 0 && Index < FImages->Count();
}

// Chooses in the same order as ChosenBitmap. The final BitmapIndex is returned unchecked and may
// be -1, so callers test the result again.
int TXPButtonEx::GetImageIndex() const {
    int index =
        Down() ? DownBitmapIndex
               : (State() == xbsHot ? HotBitmapIndex : (State() == xbsPressed ? PressedBitmapIndex : -1));
    if (!IsValidImageIndex(index)) {
        const QColor face = XPQColor(Color);
        const int sum = face.red() + face.green() + face.blue();
        if (sum < 150)
            index = DarkBitmapIndex;
        else if (sum > 600)
            index = LightBitmapIndex;
    }
    return IsValidImageIndex(index) ? index : BitmapIndex;
}

void TXPButtonEx::DrawImage(QPainter& Canvas, int Index, const QRect& Rect, bool Enabled) const {
    if (!IsValidImageIndex(Index)) return;
    // Centres by the list's common image size, rounding as DrawGlyphCentered does.
    const int x = std::max(Rect.left(), (Rect.left() + Rect.right() + 1 - FImages->Width() + 1) / 2);
    const int y = std::max(Rect.top(), (Rect.top() + Rect.bottom() + 1 - FImages->Height() + 1) / 2);
    FImages->Draw(Canvas, x, y, Index, Enabled);
}

void TXPButtonEx::InternalPaint(QPainter& Canvas, QRect R) {
    const int index = GetImageIndex();
    if (IsValidImageIndex(index) && !text().isEmpty()) {
        if (OnlyDrawBitmap) {
            const int shift = State() == xbsPressed ? 1 : 0;
            FImages->Draw(Canvas, R.left() + shift, R.top() + shift, index, true);
            // Uses the canvas's current pen and brush. paintEvent sets neither when OnlyDrawBitmap
            // is on, which leaves the painter's default: a black outline without a fill.
            if (State() == xbsHot) Canvas.drawRect(R.adjusted(0, 0, -1, -1));
            return;
        }
        QRect area(3, R.top(), FImages->Width(), R.height());
        if (State() == xbsPressed && ShiftOnPress) area.translate(1, 1);
        DrawImage(Canvas, index, area, isEnabled());
        DrawCaption(Canvas, QRect(QPoint(area.right() + 1 + 3, R.top()), R.bottomRight()));
        return;
    }
    if (State() == xbsPressed && ShiftOnPress) R.translate(1, 1);
    DrawImage(Canvas, index, R, isEnabled());
    DrawCaption(Canvas, R.adjusted(3, 0, -3, 0));
}

TXPGraphicButton::TXPGraphicButton(QWidget* Parent)
    : QWidget(Parent) {
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TXPGraphicButton::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    update();
}

void TXPGraphicButton::SetShiftOnPress(bool Value) {
    if (Value == FShiftOnPress) return;
    FShiftOnPress = Value;
    update();
}

void TXPGraphicButton::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    update();
}

void TXPGraphicButton::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    update();
}

void TXPGraphicButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    QRect r = rect();
    // Filled before the shift, so only the caption or glyph moves and the background still covers
    // the whole widget.
    canvas.fillRect(r, ColorToQColor(ColorToRGB(FColor)));
    if (FShiftOnPress && FPressed) r.translate(1, 1);
    if (!FCaption.isEmpty()) {
        r.setLeft(r.left() + 4);
        DrawSmoothText(canvas, XPTRect(r), FCaption, font(), FontColor, taLeftJustify, tlCenter,
                       isEnabled() ? 0 : stSunken, epEndEllipsis);
    } else {
        DrawGlyphCentered(canvas, FGlyph, r, isEnabled());
    }
}

void TXPGraphicButton::mousePressEvent(QMouseEvent* Event) {
    QWidget::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    FPressed = true;
    update();
}

// A click needs a press that began here and a release inside; a release elsewhere only ends the
// pressed look. isEnabled() is asked again in case the button was disabled while held. Pressed()
// is already false when OnClick runs.
void TXPGraphicButton::mouseReleaseEvent(QMouseEvent* Event) {
    QWidget::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton || !FPressed) return;
    FPressed = false;
    update();
    if (rect().contains(Event->position().toPoint()) && isEnabled() && OnClick) OnClick();
}
