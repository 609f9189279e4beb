/*
 * Drives a tool button that can latch within a group, open a drop-down menu and fade its colours
 * as the mouse comes and goes. Qt's clicked signal leads to ButtonClicked, which updates the latch
 * and then passes the click on. Enter and leave events set FMouseInControl and start a fade, whose
 * direction and step the clock advances and the colour code reads. paintEvent draws the face first
 * and then glyph and caption over it, choosing looks from PaintState, which combines the enabled,
 * latched, held and hot flags.
 */
#include "rtl/controls/buttons/XPSpeedButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolButton>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPImages.h"

// Scales the lightness by a factor between (10 - Strength) / 10 and (10 + Strength) / 10; hue and
// saturation stay. With Strength 3 and lightness 100, direction 1 runs from 70 through 100 at half
// the steps to 130, direction 2 runs back, and any other direction stays at 70.
TColor FadeColor(TColor Color, int Direction, int Step, int Strength) {
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(Color, h, s, l);
    const double lo = 10 - Strength, hi = 10 + Strength;
    const double steps = TXPSpeedButton::kFadeSteps;
    int lightness = 0;
    if (Direction == 1)
        lightness = static_cast<int>(std::lround(l * (lo + (hi - lo) * Step / steps) / 10));
    else if (Direction == 2)
        lightness = static_cast<int>(std::lround(l * (hi - (hi - lo) * Step / steps) / 10));
    else
        lightness = static_cast<int>(std::lround(l * lo / 10)); // rounded as MulDiv rounds
    // Bright colours can overshoot: lightness 240 at a factor of 1.3 is 312, which would wrap
    // around in a uint8_t without the clamp.
    return HSLToColor(h, s, static_cast<uint8_t>(std::clamp(lightness, 0, 255)));
}

TXPSpeedButton::TXPSpeedButton(QWidget* Parent, std::unique_ptr<TRepeatClock> Clock)
    : TXPCustomControlT<QToolButton>(Parent)
    , FClock(Clock ? std::move(Clock) : std::make_unique<TTimerRepeatClock>()) {
    resize(23, 22);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    FClock->OnTick = [this] { FadeTick(); };
    // Mouse clicks, shortcuts and calls to click() all arrive through this signal, so the latch
    // logic sits in one place.
    connect(this, &QAbstractButton::clicked, this, [this] { ButtonClicked(); });
}

void TXPSpeedButton::SetKind(TXPSpeedKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    if (FKind != xskFading) StopFade();
    update();
}

void TXPSpeedButton::SetFadeStrength(uint8_t Value) {
    FFadeStrength = Value;
    update();
}

TColor TXPSpeedButton::ShownColor(TColor Color) const {
    // Outside the fading kind, and when disabled, colours pass unchanged. With fading switched
    // off, direction 0 gives the constant resting shade.
    if (FKind != xskFading || !isEnabled()) return Color;
    return FadeColor(ColorToRGB(Color), GetFadingEnabled() ? FFadeDirection : 0, FFadeStep, FFadeStrength);
}

void TXPSpeedButton::StartFade(int Direction) {
    // A running fade is stopped even when no new one may start. A new fade begins at step 0,
    // whatever step the old one had reached.
    StopFade();
    if (FKind != xskFading || !isEnabled() || Loading) return;
    FFadeDirection = Direction;
    FFadeStep = 0;
    FClock->Start(kFadeInterval);
}

void TXPSpeedButton::StopFade() {
    // Direction and step are kept, so after a finished fade the button goes on showing its last
    // shade.
    FClock->Stop();
}

void TXPSpeedButton::FadeTick() {
    ++FFadeStep;
    update();
    if (FFadeStep >= kFadeSteps) StopFade(); // the fade ends at step 8
}

// Asks for the real pointer position, because enter and leave events are ignored while the button
// is disabled, and leave events also while it is held. It changes the hot flag without starting a
// fade.
void TXPSpeedButton::RefreshHotState() {
    const bool hot = isEnabled() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (hot == FMouseInControl) return;
    FMouseInControl = hot;
    update();
}

void TXPSpeedButton::enterEvent(QEnterEvent* Event) {
    TXPCustomControlT<QToolButton>::enterEvent(Event);
    // The flag may still be set when the pointer was dragged out and back with the button held; no
    // second fade starts then.
    if (FMouseInControl || !isEnabled()) return;
    FMouseInControl = true;
    update();
    StartFade(1);
}

void TXPSpeedButton::leaveEvent(QEvent* Event) {
    TXPCustomControlT<QToolButton>::leaveEvent(Event);
    // While the mouse is held the button keeps its look until the release.
    if (!FMouseInControl || !isEnabled() || isDown()) return;
    FMouseInControl = false;
    update();
    StartFade(2);
}

void TXPSpeedButton::mouseReleaseEvent(QMouseEvent* Event) {
    TXPCustomControlT<QToolButton>::mouseReleaseEvent(Event);
    // Catches up on a leave that was ignored during the hold. The base handler has to run first,
    // so that isDown() is already settled.
    RefreshHotState();
}

void TXPSpeedButton::changeEvent(QEvent* Event) {
    TXPCustomControlT<QToolButton>::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange) return;
    RefreshHotState();
    StopFade();
    // Direction 0 returns the colours to the resting shade, so a button enabled again does not
    // show a half-finished fade.
    FFadeDirection = 0;
    update();
}

void TXPSpeedButton::SetGroupIndex(int Value) {
    FGroupIndex = Value;
    if (FGroupIndex == 0) SetDown(false);
}

void TXPSpeedButton::SetDown(bool Value) {
    // Without a group a button can't latch, so any request to go down becomes a request to be up.
    if (FGroupIndex == 0) Value = false;
    // With FAllowAllUp off, a latched button ignores requests to raise it; it comes up when
    // another button of its group goes down.
    if (Value == FDown || (FDown && !FAllowAllUp)) return;
    FDown = Value;
    update();
    // While loading, the stored states are taken as they come and other buttons are left alone.
    if (!Loading) UpdateExclusive();
}

void TXPSpeedButton::UpdateExclusive() {
    if (!FDown || FGroupIndex == 0 || parentWidget() == nullptr) return;
    // Only direct children of the same parent count, so equal group indexes under different
    // parents don't affect each other.
    for (auto* other : parentWidget()->findChildren<TXPSpeedButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
            // Raised without any further notification.
            other->FDown = false;
            other->update();
        }
    }
}

void TXPSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    update();
}

void TXPSpeedButton::SetStyle(TXPSpeedStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    // A loaded size is kept; otherwise the drop-down part adds its width to a button
    // that is not yet wider than high, and takes it off again.
    if (!Loading) {
        if (Value == xssDropDown && width() <= height()) resize(width() + kDropDownWidth, height());
        if (Value == xssButton && width() > height()) resize(width() - kDropDownWidth, height());
    }
    update();
}

void TXPSpeedButton::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    update();
}

void TXPSpeedButton::SetMargin(int Value) {
    // Every negative margin is stored as -1.
    FMargin = std::max(-1, Value);
    update();
}

void TXPSpeedButton::SetSpacing(int Value) {
    FSpacing = Value;
    update();
}

void TXPSpeedButton::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    GlyphChanged(nullptr);
}

void TXPSpeedButton::GlyphChanged(QObject*) {
    // Takes the cells as square: a 64 x 16 image counts as 4 glyphs, while 80 x 16 would be 5 and
    // keeps the previous count. For two cells of 24 x 16 the guess is 3, so SetNumGlyphs has to be
    // called after SetGlyph. The height test also prevents a modulo by zero.
    if (!FGlyph.isNull() && FGlyph.height() > 0 && FGlyph.width() % FGlyph.height() == 0) {
        const int n = FGlyph.width() / FGlyph.height();
        if (n >= 1 && n <= 4) FNumGlyphs = n;
    }
    update();
}

void TXPSpeedButton::SetNumGlyphs(int Value) {
    // The lower limit keeps the division by FNumGlyphs in RedrawInside valid; the upper one
    // matches the four image states.
    FNumGlyphs = std::clamp(Value, 1, 4);
    update();
}

void TXPSpeedButton::ButtonClicked() {
    // A raised button goes down; a latched one comes up only if FAllowAllUp is set and otherwise
    // stays down. The latch changes before VCLClick, so what follows the click sees the new state.
    if (PushOnClick() && FGroupIndex != 0) SetDown(!FDown || !FAllowAllUp);
    VCLClick();
}

void TXPSpeedButton::ShowDropDown() {
    // Stops a second opening while the menu is still up.
    if (FMenuShowing) return;
    // A handler replaces the menu completely; FMenuShowing is not set, so the part does not stay
    // pressed.
    if (OnDropDown) {
        OnDropDown();
        return;
    }
    if (DropdownMenu == nullptr) return;
    // The part looks pressed until the menu closes.
    FMenuShowing = true;
    update();
    QPointer<TXPSpeedButton> self(this);
    // The single-shot connection removes itself after firing; a lasting one would add another
    // handler at each opening.
    connect(
        DropdownMenu, &QMenu::aboutToHide, this,
        [self] {
            if (!self) return;
            self->FMenuShowing = false;
            self->RefreshHotState();
            self->update();
        },
        Qt::SingleShotConnection);
    // popup() returns at once, so the pressed look has to be undone when the menu hides, not after
    // this call.
    DropdownMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TXPSpeedButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    TXPCustomControlT<QToolButton>::mouseDoubleClickEvent(Event);
    if (FDown && OnDblClick) OnDblClick();
}

void TXPSpeedButton::mousePressEvent(QMouseEvent* Event) {
    // The base handler is skipped for this part, so isDown() stays false and the release produces
    // no click.
    if (Event->button() == Qt::LeftButton && FStyle == xssDropDown &&
        Event->position().x() >= width() - kDropDownWidth) {
        ShowDropDown(); // the drop-down part fires no click
        Event->accept();
        return;
    }
    QToolButton::mousePressEvent(Event);
}

int TXPSpeedButton::PaintState() const {
    if (!isEnabled()) return cBtnStateDisabled;
    // The latch is tested before the held state, so a latched button keeps its checked face while
    // the mouse is down on it.
    if (FDown) return FMouseInControl ? cBtnStateCheckedHot : cBtnStateChecked;
    if (isDown()) return cBtnStatePressed;
    // A raised button at rest shows the hot face; a flat one none.
    return FFlat && !FMouseInControl ? cBtnStateNormal : cBtnStateHot;
}

int TXPSpeedButton::DropDownPaintState() const {
    const int state = PaintState();
    // An open menu presses only the drop-down part; the main part keeps the state from PaintState.
    return FMenuShowing && isEnabled() ? cBtnStatePressed : state;
}

void TXPSpeedButton::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    update();
}

void TXPSpeedButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (!FTransparent) canvas.fillRect(rect(), palette().color(QPalette::Window));
    QRect face = rect();
    QRect drop = rect();
    if (NeedPaintDropdown()) {
        drop = QRect(width() - kDropDownWidth, 0, kDropDownWidth, height());
        // QRect's right edge is inclusive, so the face ends one pixel before the drop-down part
        // starts.
        face.setRight(drop.left() - 1);
    }
    const bool pushed = isDown() || FDown || FMenuShowing;
    if (FKind == xskStandard)
        PaintStandard(canvas, face, drop, pushed);
    else
        PaintFading(canvas, drop, pushed);
    const TColor color =
        isEnabled() ? QColorToColor(palette().color(QPalette::ButtonText)) : XPColors.GrayTextColor;
    RedrawInside(canvas, face, color);
}

void TXPSpeedButton::DrawDropDownArrow(QPainter& Canvas, const QRect& RectDrop, bool Pushed) {
    // Lines of 5, 3 and 1 pixels.
    const int shift = Pushed && GetShiftContentIfPressed() ? 1 : 0;
    // For a part spanning pixels 0 to 10, cx is 5 and the three lines cover 3 to 7, 4 to 6 and 5.
    const int cx = shift + (RectDrop.left() + RectDrop.right() + 1) / 2;
    const int cy = shift + RectDrop.top() + RectDrop.height() / 2 - 2;
    const QColor arrow = ColorToQColor(ColorToRGB(isEnabled() ? clBtnText : clBtnShadow));
    for (int k = 0; k < 3; ++k)
        Canvas.fillRect(cx - 2 + k, cy + k, 5 - 2 * k, 1, arrow);
}

void TXPSpeedButton::PaintStandard(QPainter& Canvas, const QRect& Rect, const QRect& RectDrop, bool Pushed) {
    const TXPVisualStyle look = GetCurrentVisualStyle();
    if (look == vsXP) {
        // Cells of 23 rows in the strips, one per paint state, stretched as nine-grids.
        auto cell = [](int State, int Width) { return ::Rect(0, 23 * State, Width, 23 * State + 23); };
        const int state = PaintState();
        if (!NeedPaintDropdown()) {
            StretchDrawNineGrid(Canvas, ToTRect(Rect), ::Rect(4, 4, 16, 19), cell(state, 20),
                                SharedAlphaImage(QStringLiteral("XPSPEEDBTN")).Image(), true);
            return;
        }
        StretchDrawNineGrid(Canvas, ToTRect(Rect), ::Rect(4, 4, 22, 19), cell(state, 24),
                            SharedAlphaImage(QStringLiteral("XPSPEEDSPLIT")).Image(), true);
        StretchDrawNineGrid(Canvas, ToTRect(RectDrop), ::Rect(2, 4, 7, 19), cell(DropDownPaintState(), 11),
                            SharedAlphaImage(QStringLiteral("XPSPEEDDROPDOWN")).Image(), true);
        DrawDropDownArrow(Canvas, RectDrop, Pushed);
        return;
    }
    const bool hot = FMouseInControl && isEnabled();
    auto drawFace = [&](const QRect& r, bool down) {
        // A flat button shows a face only when hot or pushed.
        if (FFlat && !down && !hot) return;
        QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = r;
        option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &Canvas, this);
    };
    // FMenuShowing is left out here but is part of Pushed below, so opening the menu sinks only
    // the drop-down part.
    drawFace(Rect, isDown() || FDown);
    if (NeedPaintDropdown()) {
        drawFace(RectDrop, Pushed);
        DrawDropDownArrow(Canvas, RectDrop, Pushed);
    }
}

void TXPSpeedButton::PaintFading(QPainter& Canvas, const QRect& RectDrop, bool Pushed) {
    // No face: only the drop-down arrow.
    if (NeedPaintDropdown()) DrawDropDownArrow(Canvas, RectDrop, Pushed);
}

int TXPSpeedButton::GetImageState() const {
    int state = 0; // up
    if (!isEnabled())
        state = 1;
    else if (isDown())
        state = 2;
    else if (FDown)
        state = 3; // latched
    // A strip too short for the state falls back to the first glyph: with two glyphs, disabled has
    // its own image while held and latched show the normal one.
    return FNumGlyphs > state ? state : 0;
}

void TXPSpeedButton::RedrawGlyph(QPainter& Canvas, const QImage& Glyph, int NumGlyphs, const QRect& Rect) {
    const int cell = NumGlyphs < 2 ? 0 : GetImageState();
    // Cuts out the cell for the current state. The ARGB32 format lets the loop below write
    // transparency and full colours pixel by pixel.
    QImage image = Glyph.copy(cell * Rect.width(), 0, Rect.width(), Rect.height())
                       .convertToFormat(QImage::Format_ARGB32);
    // A glyph without alpha takes its bottom-left colour as transparent.
    const bool keyed = !Glyph.hasAlphaChannel();
    // The key is read from the cell being drawn, before the loop can overwrite that pixel, and is
    // compared without alpha.
    const QRgb key = image.pixel(0, image.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (keyed && (p & 0xFFFFFF) == key)
                image.setPixel(x, y, 0);
            else if (FKind == xskFading && qAlpha(p) != 0)
                image.setPixel(x, y,
                               (ColorToQColor(ShownColor(QColorToColor(QColor(p)))).rgb() & 0xFFFFFF) |
                                   (p & 0xFF000000));
        }
    Canvas.drawImage(Rect.topLeft(), image);
}

void TXPSpeedButton::RedrawCaption(QPainter& Canvas, const QRect& Rect, const QString& Caption,
                                   TColor FontColor) {
    DrawSmoothText(Canvas, ToTRect(Rect), Caption, font(), FontColor, taLeftJustify, tlCenter,
                   GetDrawCaptionFlags(), GetEllipsisPosition());
}

// Layout and drawing both take their flags from here, so the caption is measured the way it is
// drawn.
int TXPSpeedButton::GetDrawCaptionFlags() const {
    return (isEnabled() ? 0 : stSunken) | (SmoothDraw() ? stSmooth : 0);
}

void TXPSpeedButton::RedrawInside(QPainter& Canvas, const QRect& Rect, TColor FontColor) {
    // Glyph and caption move with the face while it is pressed or latched.
    const int state = PaintState();
    // A latched button keeps its content shifted even when the mouse is not held.
    const bool shifted =
        GetShiftContentIfPressed() &&
        (state == cBtnStatePressed || state == cBtnStateChecked || state == cBtnStateCheckedHot);
    const QRect inside = Rect.adjusted(1, 1, -1, -1).translated(shifted ? QPoint(1, 1) : QPoint());
    // A 64 x 16 strip of 4 glyphs has cells of 16 x 16; without a glyph the empty size leaves the
    // layout to the caption.
    const QSize cellSize =
        FGlyph.isNull() ? QSize(0, 0) : QSize(FGlyph.width() / FNumGlyphs, FGlyph.height());
    const TGlyphCaptionLayout layout = LayoutGlyphAndCaption(inside, font(), text(), cellSize, FLayout,
                                                             FMargin, FSpacing, GetDrawCaptionFlags());
    if (!FGlyph.isNull()) RedrawGlyph(Canvas, FGlyph, FNumGlyphs, QRect(layout.GlyphPos, cellSize));
    if (text().isEmpty()) return;
    const int direction = GetFadingEnabled() ? FFadeDirection : 0;
    // The caption uses the same direction and step as the glyph, so both fade together.
    if (FKind == xskFading && isEnabled())
        FontColor = FadeColor(ColorToRGB(FontColor), direction, FFadeStep, FFadeStrength);
    // Cutting the text bounds to the inner area keeps a long caption off the one-pixel border and
    // the drop-down part.
    RedrawCaption(Canvas, layout.TextBounds.intersected(inside), text(), FontColor);
}
