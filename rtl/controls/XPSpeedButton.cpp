/*
 * Runs a tool button with an optional drop-down part, group latching and a colour fade. Events and
 * setters change a few flags and ask for a repaint, and paintEvent derives the whole look from
 * them. Entering and leaving start a fade on the clock, whose ticks advance a step that FadeColor
 * turns into a lightness. A click reaches ButtonClicked, which latches through SetDown before it
 * calls the handler, and SetDown raises the other buttons of the group. RefreshHotState brings the
 * hover flag up to date after a release, a closed menu or an enable change.
 */
#include "rtl/controls/XPSpeedButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolButton>

#include "rtl/controls/AlphaImage.h"
#include "rtl/controls/SmoothText.h"
#include "rtl/controls/XPControlUtils.h"
#include "rtl/controls/XPGraphics.h"
#include "rtl/controls/XPImages.h"

// Direction 1 scales the lightness from lo / 10 up to hi / 10, 2 takes it back down, and any other
// value holds the low end. With Strength 3 and lightness 100, direction 1 gives 70 at step 0, 100
// at step 4 and 130 at step 8.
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
    // Lightness 220 times 1.3 is 286, which would wrap in a byte, and a Strength above 10 makes lo
    // negative.
    return HSLToColor(h, s, static_cast<uint8_t>(std::clamp(lightness, 0, 255)));
}

TXPSpeedButton::TXPSpeedButton(QWidget* Parent, std::unique_ptr<TRepeatClock> Clock)
    : TXPCustomControlT<QToolButton>(Parent)
    , FClock(Clock ? std::move(Clock) : std::make_unique<TTimerRepeatClock>()) {
    resize(23, 22);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    FClock->OnTick = [this] { FadeTick(); };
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
    if (FKind != xskFading || !isEnabled()) return Color;
    return FadeColor(ColorToRGB(Color), FFadeDirection, FFadeStep, FFadeStrength);
}

void TXPSpeedButton::StartFade(int Direction) {
    // A running fade ends even when no new one may begin. Step 0 of direction 2 has the same
    // lightness as the last step of direction 1, so a completed fade reverses without a jump.
    StopFade();
    if (FKind != xskFading || !isEnabled() || Loading) return;
    FFadeDirection = Direction;
    FFadeStep = 0;
    FClock->Start(kFadeInterval);
}

void TXPSpeedButton::StopFade() {
    FClock->Stop();
}

void TXPSpeedButton::FadeTick() {
    ++FFadeStep;
    update();
    // FFadeStep keeps its last value, so the end colour stays until the next fade.
    if (FFadeStep >= kFadeSteps) StopFade(); // the fade ends at step 8
}

// leaveEvent returns early while the button is held, and both hover events do so while it is
// disabled, so the flag can be out of date. The real cursor position settles it, and no fade is
// started.
void TXPSpeedButton::RefreshHotState() {
    const bool hot = isEnabled() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (hot == FMouseInControl) return;
    FMouseInControl = hot;
    update();
}

void TXPSpeedButton::enterEvent(QEnterEvent* Event) {
    TXPCustomControlT<QToolButton>::enterEvent(Event);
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
    RefreshHotState();
}

void TXPSpeedButton::changeEvent(QEvent* Event) {
    TXPCustomControlT<QToolButton>::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange) return;
    RefreshHotState();
    StopFade();
    // Direction 0 gives the fading kind its resting lightness once it is enabled.
    FFadeDirection = 0;
    update();
}

void TXPSpeedButton::SetGroupIndex(int Value) {
    FGroupIndex = Value;
    if (FGroupIndex == 0) SetDown(false);
}

void TXPSpeedButton::SetDown(bool Value) {
    if (FGroupIndex == 0) Value = false;
    // With FAllowAllUp off, a down button ignores a call to raise it. It comes up when another
    // button of its group goes down, because the loop below writes FDown directly.
    if (Value == FDown || (FDown && !FAllowAllUp)) return;
    FDown = Value;
    update();
    // While Loading is set, the siblings keep the states they have.
    if (!FDown || Loading || parentWidget() == nullptr) return;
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
    FMargin = std::max(-1, Value);
    update();
}

void TXPSpeedButton::SetSpacing(int Value) {
    FSpacing = Value;
    update();
}

void TXPSpeedButton::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    // Cells are taken as square: 64 x 16 sets four, while 80 x 16 or 40 x 16 keeps the count set
    // before. A count that differs has to be set after the glyph.
    if (!FGlyph.isNull() && FGlyph.height() > 0 && FGlyph.width() % FGlyph.height() == 0) {
        const int n = FGlyph.width() / FGlyph.height();
        if (n >= 1 && n <= 4) FNumGlyphs = n;
    }
    update();
}

void TXPSpeedButton::SetNumGlyphs(int Value) {
    // At least 1, because paintEvent divides the glyph width by it.
    FNumGlyphs = std::clamp(Value, 1, 4);
    update();
}

void TXPSpeedButton::ButtonClicked() {
    // With FAllowAllUp off the argument is true even for a down button, and SetDown changes
    // nothing; with it on, a second click passes false and raises the button. The handler already
    // sees the new state.
    if (FGroupIndex != 0) SetDown(!FDown || !FAllowAllUp);
    if (OnClick) OnClick();
}

void TXPSpeedButton::ShowDropDown() {
    if (FMenuShowing) return;
    // A handler takes the place of the menu, and FMenuShowing stays false.
    if (OnDropDown) {
        OnDropDown();
        return;
    }
    if (DropdownMenu == nullptr) return;
    // The part looks pressed until the menu closes.
    FMenuShowing = true;
    update();
    QPointer<TXPSpeedButton> self(this);
    // popup returns at once, so the pressed look is undone when the menu hides. The connection is
    // single-shot, as otherwise each opening would leave one more behind.
    connect(
        DropdownMenu, &QMenu::aboutToHide, this,
        [self] {
            if (!self) return;
            self->FMenuShowing = false;
            self->RefreshHotState();
            self->update();
        },
        Qt::SingleShotConnection);
    DropdownMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TXPSpeedButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    TXPCustomControlT<QToolButton>::mouseDoubleClickEvent(Event);
    // Reported only while the button is latched down.
    if (FDown && OnDblClick) OnDblClick();
}

void TXPSpeedButton::mousePressEvent(QMouseEvent* Event) {
    // The base class does not get this press, so isDown stays false and the main face is not drawn
    // pushed.
    if (Event->button() == Qt::LeftButton && FStyle == xssDropDown &&
        Event->position().x() >= width() - kDropDownWidth) {
        ShowDropDown(); // the drop-down part fires no click
        Event->accept();
        return;
    }
    QToolButton::mousePressEvent(Event);
}

// The order sets the priority: disabled beats down, and down beats a press in progress. In the XP
// look the result is also the row of cells in the image strip, so the state values have to match
// the order of the cells.
int TXPSpeedButton::PaintState() const {
    if (!isEnabled()) return cBtnStateDisabled;
    if (FDown) return FMouseInControl ? cBtnStateCheckedHot : cBtnStateChecked;
    if (isDown()) return cBtnStatePressed;
    // A raised button at rest shows the hot face; a flat one none.
    return FFlat && !FMouseInControl ? cBtnStateNormal : cBtnStateHot;
}

int TXPSpeedButton::DropDownPaintState() const {
    const int state = PaintState();
    return FMenuShowing && isEnabled() ? cBtnStatePressed : state;
}

void TXPSpeedButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const bool pushed = isDown() || FDown;
    const bool hot = FMouseInControl && isEnabled();
    QRect face = rect();
    QRect drop;
    if (FStyle == xssDropDown) {
        drop = QRect(width() - kDropDownWidth, 0, kDropDownWidth, height());
        face.setRight(drop.left() - 1);
    }
    const TXPVisualStyle look = GetCurrentVisualStyle();
    // The classic look borrows ClassicLookStyle; the remaining look uses the widget's own style.
    auto drawFace = [&](const QRect& r) {
        // The fading kind has no face, and a flat button shows one only when hot or pushed.
        if (FKind == xskFading || (FFlat && !pushed && !hot)) return;
        QStyle* style = look == vsClassic ? ClassicLookStyle() : this->style();
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = r;
        option.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &canvas, this);
    };
    if (look == vsXP) {
        // Cells of 23 rows in the strips, one per paint state, stretched as nine-grids.
        if (FKind != xskFading) {
            // State 2 reads the 23 rows from 46 to 68.
            auto cell = [](int State, int Width) { return Rect(0, 23 * State, Width, 23 * State + 23); };
            const int state = PaintState();
            if (FStyle == xssButton) {
                StretchDrawNineGrid(canvas, ToTRect(face), Rect(4, 4, 16, 19), cell(state, 20),
                                    SharedAlphaImage(QStringLiteral("XPSPEEDBTN")).Image(), true);
            } else {
                StretchDrawNineGrid(canvas, ToTRect(face), Rect(4, 4, 22, 19), cell(state, 24),
                                    SharedAlphaImage(QStringLiteral("XPSPEEDSPLIT")).Image(), true);
                // The drop part has a state of its own, so it can look pressed under an open menu
                // while the face does not.
                StretchDrawNineGrid(canvas, ToTRect(drop), Rect(2, 4, 7, 19), cell(DropDownPaintState(), 11),
                                    SharedAlphaImage(QStringLiteral("XPSPEEDDROPDOWN")).Image(), true);
            }
        }
    } else {
        drawFace(face);
        if (!drop.isNull()) drawFace(drop);
    }
    const int shift = pushed ? 1 : 0;
    if (!drop.isNull()) {
        // Three lines of 5, 3 and 1 pixels.
        const int cx = shift + (drop.left() + drop.right() + 1) / 2;
        const int cy = shift + drop.height() / 2 - 2;
        const QColor arrow = isEnabled() ? QColor(Qt::black) : QColor(Qt::gray);
        for (int k = 0; k < 3; ++k)
            canvas.fillRect(cx - 2 + k, cy + k, 5 - 2 * k, 1, arrow);
    }
    // Glyph and caption inside the face, moved with it while pressed.
    const QRect inside = face.adjusted(1, 1, -1, -1).translated(shift, shift);
    const int flags = (isEnabled() ? 0 : stSunken) | (SmoothDraw() ? stSmooth : 0);
    const int cellW = FGlyph.isNull() ? 0 : FGlyph.width() / FNumGlyphs;
    const QSize cellSize = FGlyph.isNull() ? QSize() : QSize(cellW, FGlyph.height());
    const TGlyphCaptionLayout layout =
        LayoutGlyphAndCaption(inside, font(), text(), cellSize, FLayout, FMargin, FSpacing, flags);
    if (!FGlyph.isNull()) {
        int cell = isEnabled() ? (pushed ? 2 : 0) : 1;
        // The cells are normal, disabled and pushed. A strip of two has no cell 2, so a pushed
        // button falls back to the normal one.
        if (cell >= FNumGlyphs) cell = 0;
        QImage image =
            FGlyph.copy(cell * cellW, 0, cellW, FGlyph.height()).convertToFormat(QImage::Format_ARGB32);
        // A glyph without alpha takes its bottom-left colour as transparent.
        const bool keyed = !FGlyph.hasAlphaChannel();
        // The key is read from the copied cell, so cells may differ in their transparent colour;
        // the mask leaves the alpha byte out of the comparison.
        const QRgb key = image.pixel(0, image.height() - 1) & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Key pixels are cleared and not recoloured. The fade replaces only the colour
                // bytes and puts the old alpha back, which keeps soft edges soft.
                if (keyed && (p & 0xFFFFFF) == key)
                    image.setPixel(x, y, 0);
                else if (FKind == xskFading && qAlpha(p) != 0)
                    image.setPixel(x, y,
                                   (ColorToQColor(ShownColor(QColorToColor(QColor(p)))).rgb() & 0xFFFFFF) |
                                       (p & 0xFF000000));
            }
        canvas.drawImage(layout.GlyphPos, image);
    }
    if (!text().isEmpty()) {
        // The caption fades along with the glyph; when disabled it takes the gray that
        // UpdateXPColors last stored.
        const TColor color = isEnabled() ? ShownColor(QColorToColor(palette().color(QPalette::ButtonText)))
                                         : XPColors.GrayTextColor;
        DrawSmoothText(canvas, ToTRect(layout.TextBounds.intersected(inside)), text(), font(), color,
                       taLeftJustify, tlCenter, flags, epNone);
    }
}
