/*
 * Renders the four looks of an instrument button into cached images and paints the one ShownFace
 * selects. Changes of caption, colour, font, size or enabled state go through the virtual
 * AppearanceChanged to the virtual UpdateBitmaps, while lamp and latch changes merely repaint,
 * since their looks are already cached. paintEvent rebuilds the cache when its scale, caption or
 * size no longer fits. The glyph button steers the rendering through overridden hooks, then draws
 * its glyph over the finished faces.
 */
#include "rtl/controls/instruments/InstrumentButtons.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/XPBitmapUtils.h"

namespace {
struct TLEDStyleRow {
    TColor Backlight;
    TColor Font;
    TGlowIntensity Glow;
};
// Indexed directly by TInstrumentLEDStyle, so the rows must keep the order of that enum. Colours
// carry red in the low byte: 0x28BEFF for amber is red 255, green 190, blue 40.
constexpr TLEDStyleRow cLEDStyles[] = {
    {0, 0, 0},                // ilsCustom: not applied
    {0xFFFFFF, 0x2D2D2D, 9},  // ilsWhite
    {0x6F6FFF, 0x000046, 7},  // ilsRed
    {0x32FA32, 0x003200, 5},  // ilsGreen
    {0xFFDC14, 0x8C1E1E, 5},  // ilsBlue
    {0x28FFFF, 0x285A5A, 7},  // ilsYellow
    {0x28BEFF, 0x28465A, 9},  // ilsAmber
    {0xFF8CF0, 0x5A285A, 10}, // ilsPurple
};
} // namespace

TCustomInstrumentButton::TCustomInstrumentButton(QWidget* Parent)
    : TXPSpeedButton(Parent) {
    // setFont raises a change event at once; Loading keeps it from rendering faces for a
    // half-built button. The first paint builds them, because FFaceScale starts at 0.
    Loading = true;
    setFont(InstrumentFont(QStringLiteral("Arial"), 6, true, true));
    resize(50, 22);
    Loading = false;
    if (auto* plate = GetParentInstrumentBackgroundPanel(this, true))
        FColor = GetButtonBaseColor(plate->Style());
}

void TCustomInstrumentButton::setText(const QString& Value) {
    if (Value == text()) return;
    TXPSpeedButton::setText(Value);
    AppearanceChanged();
}

void TCustomInstrumentButton::SetBacklight(bool Value) {
    if (Value == FBacklight) return;
    FBacklight = Value;
    update();
}

void TCustomInstrumentButton::SetLatchedDown(bool Value) {
    if (Value == FDown) return;
    FDown = Value;
    update();
}

void TCustomInstrumentButton::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    AppearanceChanged();
}

void TCustomInstrumentButton::SetFontColor(TColor Value) {
    if (Value == FFontColor) return;
    FFontColor = Value;
    AppearanceChanged();
}

// Latch, speed-button state and a held mouse button look alike. A lit, held button gives 2 + 1 =
// 3, the index UpdateBitmaps fills with FBuildFace(true, true).
int TCustomInstrumentButton::ShownFace() const {
    const bool down = FDown || Down() || isDown();
    return (FBacklight ? 2 : 0) + (down ? 1 : 0);
}

TColor TCustomInstrumentButton::GetCaptionFontColor(bool, bool) const {
    return FFontColor;
}

TDrawInstrumentButtonFlags TCustomInstrumentButton::GetDrawFlags(bool ADown, bool AOn) const {
    TDrawInstrumentButtonFlags flags{dibfAddNoise};
    if (ADown) flags.Include(dibfPressed);
    if (AOn) flags.Include(dibfBacklighted);
    if (!isEnabled()) flags.Include(dibfDisabled);
    return flags;
}

QImage TCustomInstrumentButton::FBuildFace(bool ADown, bool AOn) {
    QImage face = NewInstrumentBitmap(size(), devicePixelRatioF());
    DrawInstrumentButton(face, FColor, ScaleColor100(FColor, 0.4), {0, 0, width(), height()}, text(), font(),
                         FFontColor, GetCaptionFontColor(ADown, AOn), GetDrawFlags(ADown, AOn),
                         GetDrawCaptionStyle(ADown, AOn), GetGlowIntensity());
    return face;
}

// The order of the faces must match ShownFace. The closing update() also runs when paintEvent
// calls this and asks for one more paint; it ends there because scale, caption and size now match.
void TCustomInstrumentButton::UpdateBitmaps() {
    FFaceScale = devicePixelRatioF();
    FFaceCaption = text();
    if (width() <= 0 || height() <= 0) {
        FFaces = {};
        return;
    }
    FFaces[0] = FBuildFace(false, false);
    FFaces[1] = FBuildFace(true, false);
    FFaces[2] = FBuildFace(false, true);
    FFaces[3] = FBuildFace(true, true);
    ++FFaceBuilds;
    update();
}

void TCustomInstrumentButton::AppearanceChanged() {
    update();
    if (!Loading) UpdateBitmaps();
}

void TCustomInstrumentButton::UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) {
    SetColor(GetButtonBaseColor(AStyle));
}

bool TCustomInstrumentButton::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentChange) {
        if (auto* plate = GetParentInstrumentBackgroundPanel(this, true))
            UpdateFromPanelStyle(plate->Style());
    }
    return TXPSpeedButton::event(Event);
}

void TCustomInstrumentButton::resizeEvent(QResizeEvent* Event) {
    TXPSpeedButton::resizeEvent(Event);
    AppearanceChanged();
}

void TCustomInstrumentButton::changeEvent(QEvent* Event) {
    TXPSpeedButton::changeEvent(Event);
    // Font and disabled look are baked into the faces, so a repaint alone would show the old ones.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange) AppearanceChanged();
}

void TCustomInstrumentButton::paintEvent(QPaintEvent*) {
    // Catches changes that reach no setter here, such as a move to a screen of another scale. At
    // device scale 2 a 50 by 22 button needs faces of 100 by 44 pixels.
    if (FFaceScale != devicePixelRatioF() || FFaceCaption != text() ||
        FFaces[0].size() != size() * DeviceScale(devicePixelRatioF()))
        UpdateBitmaps();
    const QImage& face = FFaces[static_cast<size_t>(ShownFace())];
    if (face.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), face);
}

void TCustomInstrumentButton::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QImage& face = FFaces[static_cast<size_t>(ShownFace())];
    if (face.isNull()) return;
    const QPoint at = APanel->PositionOf(this);
    {
        // The painter must be closed before SmoothRect works on the same bitmap, hence the inner
        // block.
        QPainter p(&APanel->Bitmap());
        p.drawImage(at, face);
    }
    APanel->SmoothRect({at.x() - 2, at.y() - 2, at.x() + width() + 2, at.y() + height() + 2}, 30);
}

// ---- glyph button ----

TCustomInstrumentGlyphButton::TCustomInstrumentGlyphButton(QWidget* Parent)
    : TCustomInstrumentButton(Parent) {
    ApplyLEDStyle();
}

// SetFontColor calls AppearanceChanged, which FApplying silences, so the caller can rebuild once
// after the three values are in place. ilsCustom returns early and keeps the current colours.
void TCustomInstrumentGlyphButton::ApplyLEDStyle() {
    if (FLEDStyle == ilsCustom) return;
    FApplying = true;
    const TLEDStyleRow& row = cLEDStyles[FLEDStyle];
    SetFontColor(row.Font);
    FBacklightColor = row.Backlight;
    FGlow = row.Glow;
    FApplying = false;
}

void TCustomInstrumentGlyphButton::AppearanceChanged() {
    if (FApplying) return;
    TCustomInstrumentButton::AppearanceChanged();
}

void TCustomInstrumentGlyphButton::SetBacklightColor(TColor Value) {
    if (Value == FBacklightColor) return;
    FBacklightColor = Value;
    // A colour set by hand no longer belongs to a named style. During Loading the style stays, so
    // reading stored colours doesn't reset it.
    if (!FApplying && !Loading) FLEDStyle = ilsCustom;
    AppearanceChanged();
}

void TCustomInstrumentGlyphButton::SetCaptionGlowIntensity(TGlowIntensity Value) {
    Value = std::min<TGlowIntensity>(Value, 10);
    if (Value == FGlow) return;
    FGlow = Value;
    if (!FApplying && !Loading) FLEDStyle = ilsCustom;
    AppearanceChanged();
}

void TCustomInstrumentGlyphButton::SetCaptionLEDStyle(TInstrumentLEDStyle Value) {
    if (Value == FLEDStyle) return;
    FLEDStyle = Value;
    ApplyLEDStyle();
    AppearanceChanged();
}

void TCustomInstrumentGlyphButton::SetIsLED(bool Value) {
    if (Value == FIsLED) return;
    FIsLED = Value;
    AppearanceChanged();
}

void TCustomInstrumentGlyphButton::SetCaptionFontColor(TColor Value) {
    SetFontColor(Value);
    // Compared after the change: under ilsRed 0x000046 keeps the style, another colour makes it
    // custom. SetFontColor called directly leaves the style alone.
    if (FLEDStyle != ilsCustom && FontColor() != cLEDStyles[FLEDStyle].Font) FLEDStyle = ilsCustom;
}

TColor TCustomInstrumentGlyphButton::GetCaptionFontColor(bool ADown, bool AOn) const {
    if (AOn && FIsLED) return FBacklightColor;
    return TCustomInstrumentButton::GetCaptionFontColor(ADown, AOn);
}

TDrawInstrumentButtonFlags TCustomInstrumentGlyphButton::GetDrawFlags(bool ADown, bool AOn) const {
    TDrawInstrumentButtonFlags flags = TCustomInstrumentButton::GetDrawFlags(ADown, AOn);
    if (FIsLED) flags.Exclude(dibfBacklighted); // an LED button lights its caption, not its face
    return flags;
}

TDrawInstrumentButtonCaptionStyle TCustomInstrumentGlyphButton::GetDrawCaptionStyle(bool, bool AOn) const {
    if (!FIsLED) return dibcNormal;
    return AOn ? dibcLightedOn : dibcLightedOff;
}

// isDown() is read before the base handler, which ends the press. Dragging off the button before
// releasing leaves the lamp as it was.
void TCustomInstrumentGlyphButton::mouseReleaseEvent(QMouseEvent* Event) {
    // The lamp switches before the click is reported.
    if (FIsLED && Event->button() == Qt::LeftButton && isDown() &&
        rect().contains(Event->position().toPoint())) {
        SetBacklight(!Backlight());
        LEDChanged();
    }
    TCustomInstrumentButton::mouseReleaseEvent(Event);
}

void TCustomInstrumentGlyphButton::UpdateBitmaps() {
    if (FRebuilding) return;
    FRebuilding = true;
    // The base call replaces the four images, so the glyph has to be drawn afterwards. FRebuilding
    // turns a nested call into a no-op.
    TCustomInstrumentButton::UpdateBitmaps();
    const QImage& glyph = Glyph();
    if (!glyph.isNull() && width() > 0 && height() > 0) {
        const int cells = std::max(1, NumGlyphs());
        const int cellWidth = glyph.width() / cells;
        QImage alpha = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!isEnabled()) LightenGrayAlphaBitmap(alpha);
        for (int face = 0; face < 4; ++face) {
            static constexpr int cellOfFace[4] = {1, 2, 3, 4};
            // Faces beyond the last glyph reuse it: two glyphs map to cells 0, 1, 1, 1, three to
            // 0, 1, 2, 2, and a single one serves all four.
            const int cell = cells < 2 ? 0 : std::min(cells, cellOfFace[face]) - 1;
            const bool down = face == 1 || face == 3;
            // Centred, and shifted one pixel right and down when pressed: a 16-pixel cell on a
            // 50-pixel button starts at 17, pressed at 18.
            const int x = (width() - cellWidth) / 2 + (down ? 1 : 0),
                      y = (height() - glyph.height()) / 2 + (down ? 1 : 0);
            QImage& target = const_cast<QImage&>(Face(face));
            QPainter p(&target);
            p.drawImage(QPoint(x, y), alpha, QRect(cell * cellWidth, 0, cellWidth, glyph.height()));
        }
    }
    FRebuilding = false;
}

// Parent owns the new button; with a null Parent the caller has to delete it.
TInstrumentButton* PlaceInstrumentButton(QWidget* Parent, const QString& Name, const QString& Caption,
                                         QRect Bounds) {
    auto* button = new TInstrumentButton(Parent);
    button->setObjectName(Name);
    button->setGeometry(Bounds);
    button->setText(Caption);
    return button;
}
