/*
 * Draws lamp glyphs for check boxes and radio buttons and keeps them in one shared store. A click
 * ends in SetChecked, which stores the state, runs the Changed hook and then OnClick; radio
 * buttons use the hook to switch their siblings off. The radio group makes one button per item and
 * follows them through their OnClick, with FUpdating muting the changes it makes itself. On a
 * plate the caption is printed into the plate's bitmap by PaintOnPanel, while the lamp is painted
 * live by the widget.
 */
#include "rtl/controls/instruments/InstrumentChecks.h"

#include <map>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPImages.h"

namespace {

bool IsRectStyle(TInstrumentCheckStyle S) {
    // Relies on the rectangular styles being contiguous in the enum, from icsRectAmber to
    // icsRectYellow.
    return S >= icsRectAmber && S <= icsRectYellow;
}

// The lit colour of an LED style.
QColor LedColor(TInstrumentCheckStyle S) {
    switch (S) {
    case icsGreen:
    case icsRectGreen:
        return QColor(60, 235, 70);
    case icsAmber:
    case icsRectAmber:
        return QColor(255, 165, 20);
    case icsBlue:
    case icsRectBlue:
        return QColor(60, 150, 255);
    case icsPurple:
    case icsRectPurple:
        return QColor(205, 70, 255);
    case icsYellow:
    case icsRectYellow:
        return QColor(255, 235, 50);
    case icsWhite:
        return QColor(250, 250, 245);
    default:
        return QColor(255, 45, 35);
    }
}

// A round LED in a dark bezel: unlit a dim dome, lit a bright core with a halo.
void DrawRoundLed(QPainter& P, const QRectF& Cell, const QColor& Lit, bool On) {
    const QPointF c = Cell.center();
    // Half a pixel stays free for the smoothed edge: a 13-pixel cell gives a bezel radius of 6 and
    // a lens of 4.4.
    const qreal r = Cell.width() / 2 - 0.5;
    QRadialGradient bezel(c.x(), c.y() - r * 0.4, r * 1.3);
    bezel.setColorAt(0, QColor(20, 20, 22));
    bezel.setColorAt(1, QColor(90, 90, 95));
    P.setPen(Qt::NoPen);
    P.setBrush(bezel);
    P.drawEllipse(c, r, r);
    const qreal lens = r - 1.6;
    QRadialGradient dome(c.x() - lens * 0.3, c.y() - lens * 0.35, lens * 1.4);
    if (On) {
        dome.setColorAt(0, Lit.lighter(170));
        dome.setColorAt(0.35, Lit);
        dome.setColorAt(1, Lit.darker(160));
    } else {
        // Hue and saturation are kept and brightness is set to 70, so an unlit lamp still hints at
        // its colour; the near-white one becomes grey.
        const QColor dim = QColor::fromHsv(Lit.hsvHue(), std::min(255, Lit.hsvSaturation()), 70);
        dome.setColorAt(0, dim.lighter(150));
        dome.setColorAt(1, dim.darker(200));
    }
    P.setBrush(dome);
    P.drawEllipse(c, lens, lens);
    QRadialGradient glint(c.x() - lens * 0.35, c.y() - lens * 0.4, lens * 0.55);
    glint.setColorAt(0, QColor(255, 255, 255, On ? 200 : 110));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    P.setBrush(glint);
    P.drawEllipse(c, lens, lens);
}

// A bar LED for the rectangular styles.
void DrawRectLed(QPainter& P, const QRectF& Cell, const QColor& Lit, bool On) {
    const QRectF bar = Cell.adjusted(1, 1, -1, -1);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(25, 25, 25));
    P.drawRoundedRect(Cell.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    QLinearGradient face(bar.topLeft(), bar.bottomLeft());
    const QColor base = On ? Lit : QColor::fromHsv(Lit.hsvHue(), Lit.hsvSaturation(), 60);
    face.setColorAt(0, base.lighter(On ? 160 : 130));
    face.setColorAt(0.5, base);
    face.setColorAt(1, base.darker(140));
    P.setBrush(face);
    P.drawRoundedRect(bar, 1, 1);
}

// A small square key in the plate's hue: raised when off, pressed with a lit dot when on.
void DrawButtonGlyph(QPainter& P, const QRectF& Cell, TColor Plate, bool On) {
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(Plate, h, s, l);
    // Saturation is raised to at least 40 and lightness fixed at 150, so a key on a grey or very
    // dark plate remains tinted and visible.
    const QColor body = ColorToQColor(HSLToColor(h, std::max<uint8_t>(s, 40), 150));
    const QRectF key = Cell.adjusted(1.5, 1.5, -1.5, -1.5);
    P.setPen(QPen(QColor(30, 30, 30), 1));
    QLinearGradient face(key.topLeft(), key.bottomLeft());
    face.setColorAt(0, On ? body.darker(130) : body.lighter(135));
    face.setColorAt(1, On ? body.lighter(110) : body.darker(140));
    P.setBrush(face);
    P.drawRoundedRect(key, 2, 2);
    if (On) {
        P.setPen(Qt::NoPen);
        DrawRoundLed(P, QRectF(key.center().x() - 3, key.center().y() - 3, 6, 6), QColor(80, 255, 90), true);
    }
}

} // namespace

QSize InstrumentCheckGlyphSize(TInstrumentCheckStyle ACheckStyle) {
    if (ACheckStyle == icsButton) return {17, 17};
    if (IsRectStyle(ACheckStyle)) return {16, 8};
    return {13, 13};
}

const QImage& GetInstrumentCheckBitmap(TInstrumentCheckStyle ACheckStyle, TInstrumentPanelStyle APanelStyle,
                                       qreal DevicePixelRatio) {
    // Returned references stay valid because std::map doesn't move its elements and nothing is
    // erased. No lock guards the store, so callers must stay on one thread.
    static std::map<std::tuple<int, int, int>, QImage> store;
    if (ACheckStyle < 0 || ACheckStyle >= cInstrumentCheckStyleCount) ACheckStyle = icsRed;
    if (APanelStyle < 0 || APanelStyle >= cInstrumentPanelStyleCount) APanelStyle = ipsDarkGray;
    const int scale = DeviceScale(DevicePixelRatio);
    // The plate matters to icsButton alone; other styles use 0, so a red LED on two plates at the
    // same scale is a single image.
    const auto key = std::make_tuple(static_cast<int>(ACheckStyle),
                                     ACheckStyle == icsButton ? static_cast<int>(APanelStyle) : 0, scale);
    auto found = store.find(key);
    if (found != store.end()) return found->second;
    const QSize glyph = InstrumentCheckGlyphSize(ACheckStyle);
    QImage image = NewInstrumentBitmap(QSize(glyph.width() * 2, glyph.height()), scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int half = 0; half < 2; ++half) {
        const QRectF cell(half * glyph.width(), 0, glyph.width(), glyph.height());
        const bool on = half == 1;
        // icsMixed is lit in both halves, red for unchecked and green for checked.
        if (ACheckStyle == icsButton)
            DrawButtonGlyph(p, cell, GetPanelBackgroundColor(APanelStyle), on);
        else if (IsRectStyle(ACheckStyle))
            DrawRectLed(p, cell, LedColor(ACheckStyle), on);
        else if (ACheckStyle == icsMixed)
            DrawRoundLed(p, cell, on ? LedColor(icsGreen) : LedColor(icsRed), true);
        else
            DrawRoundLed(p, cell, LedColor(ACheckStyle), on);
    }
    p.end();
    return store.emplace(key, image).first->second;
}

// ---- check box ----

TCustomInstrumentCheckBox::TCustomInstrumentCheckBox(QWidget* Parent)
    : QWidget(Parent) {
    setFont(InstrumentFont(QStringLiteral("Arial Black"), 7));
    resize(150, 17);
}

void TCustomInstrumentCheckBox::SetChecked(bool Value) {
    // FChanging drops calls made from Changed or OnClick on the same box, so a handler can't flip
    // it back. Calls from code fire OnClick just as clicks do.
    if (FChanging || Value == FChecked) return;
    FChanging = true;
    try {
        FChecked = Value;
        Changed();
        if (OnClick) OnClick();
    } catch (...) {
        // Without this reset a throwing handler would leave the box refusing later changes; the
        // new state itself is kept.
        FChanging = false;
        throw;
    }
    FChanging = false;
    update();
}

void TCustomInstrumentCheckBox::SetGlyphStyle(TInstrumentCheckStyle Value) {
    if (Value == FGlyphStyle) return;
    FGlyphStyle = Value;
    // Glyph width decides where the caption starts, and on a plate that caption is part of the
    // plate's picture, so the plate has to be told. SetChecked can skip this because the lamp
    // isn't printed there.
    UpdateParentBackgroundPanel(this);
    update();
}

void TCustomInstrumentCheckBox::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    UpdateParentBackgroundPanel(this);
    update();
}

void TCustomInstrumentCheckBox::setText(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    UpdateParentBackgroundPanel(this);
    update();
}

void TCustomInstrumentCheckBox::SetFontColor(TColor Value) {
    if (Value == FFontColor) return;
    FFontColor = Value;
    UpdateParentBackgroundPanel(this);
    update();
}

void TCustomInstrumentCheckBox::Click() {
    if (!ReadOnly) SetChecked(!FChecked);
}

void TCustomInstrumentCheckBox::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && isEnabled())
        Click();
    QWidget::mouseReleaseEvent(Event);
}

// Just the top left corner of R is used; width and height come from the widget. Glyph and Text let
// the lamp and the caption go to different canvases.
void TCustomInstrumentCheckBox::DrawCheck(QPainter& Canvas, const TRect& R, TInstrumentPanelStyle Style,
                                          bool Glyph, bool Text) {
    const QSize glyph = InstrumentCheckGlyphSize(FGlyphStyle);
    const int w = glyph.width(), h = glyph.height();
    if (Glyph) {
        const QImage& bitmap = GetInstrumentCheckBitmap(FGlyphStyle, Style, devicePixelRatioF());
        const int scale = DeviceScale(bitmap.devicePixelRatio());
        // taLeftJustify puts the lamp on the right: at width 150 a 13-pixel glyph starts at 136
        // and the text ends at 134. Otherwise the lamp is at 0 and the text runs from 16 to 148.
        const int x = FAlignment == taLeftJustify ? R.Left + width() - w - 1 : R.Left;
        const int y = R.Top + (height() - h) / 2;
        // The target is in logical pixels, the source in image pixels: a checked 13-pixel glyph at
        // scale 2 is read from x = 26, 26 wide.
        Canvas.drawImage(QRectF(x, y, w, h), bitmap,
                         QRectF((FChecked ? w : 0) * scale, 0, w * scale, h * scale));
    }
    if (!Text) return;
    const TRect textRect = FAlignment == taLeftJustify
                               ? TRect{R.Left + 1, R.Top + 1, R.Left + width() - w - 3, R.Top + height() - 2}
                               : TRect{R.Left + w + 3, R.Top + 1, R.Left + width() - 2, R.Top + height() - 2};
    const TColor color = isEnabled() ? FFontColor : 0x808080;
    DrawSmoothText(Canvas, textRect, FCaption, font(), color, taLeftJustify, tlCenter, stSmooth, epNone);
}

void TCustomInstrumentCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // On the plate the caption is printed into it; the lamp changes and is drawn here.
    const bool onPlate = GetParentInstrumentBackgroundPanel(this, false) != nullptr;
    DrawCheck(p, {0, 0, width(), height()}, PanelStyleOf(this), true, !onPlate);
}

void TCustomInstrumentCheckBox::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    {
        // The block closes the painter before SmoothRect processes the same bitmap; the smoothed
        // area reaches one pixel beyond the widget.
        QPainter p(&APanel->Bitmap());
        DrawCheck(p, {at.x(), at.y(), at.x() + width(), at.y() + height()}, APanel->Style(), false, true);
    }
    APanel->SmoothRect({at.x() - 1, at.y() - 1, at.x() + width() + 1, at.y() + height() + 1}, 10);
}

// ---- radio button ----

TCustomInstrumentRadioButton::TCustomInstrumentRadioButton(QWidget* Parent)
    : TCustomInstrumentCheckBox(Parent) {
    resize(200, height());
}

void TCustomInstrumentRadioButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex || Loading) return;
    FGroupIndex = Value;
    // Entering a group unchecked keeps that group's present selection; OnClick fires if the button
    // was on.
    SetChecked(false);
}

void TCustomInstrumentRadioButton::Click() {
    if (!ReadOnly) SetChecked(true);
}

void TCustomInstrumentRadioButton::Changed() {
    TCustomInstrumentCheckBox::Changed();
    // Runs before this button's own OnClick, so a handler there finds the siblings off. While
    // Loading, stored states are left as read.
    if (Checked() && !Loading) TurnSiblingsOff();
}

void TCustomInstrumentRadioButton::TurnSiblingsOff() {
    if (!parentWidget()) return;
    // Siblings are direct children of the same parent with the same GroupIndex. Those switched off
    // fire their OnClick inside this loop, so such handlers must not add or delete children of the
    // parent.
    for (QObject* child : parentWidget()->children()) {
        auto* sibling = dynamic_cast<TCustomInstrumentRadioButton*>(child);
        if (sibling && sibling != this && sibling->GroupIndex() == FGroupIndex) sibling->SetChecked(false);
    }
}

// ---- group button and radio group ----

TInstrumentGroupButton::TInstrumentGroupButton(TCustomInstrumentRadioGroup* AGroup)
    : TInterfacedExtends(AGroup)
    , FGroup(AGroup) {
    hide();
    setEnabled(AGroup->isEnabled());
    SetGlyphStyle(AGroup->GlyphStyle());
    // The group relies on this OnClick; replacing it would cut the button off from ItemIndex.
    OnClick = [this] { FGroup->ButtonClick(this); };
    UpdateFromDisplayStyle(AGroup->DisplayStyle());
}

TInstrumentGroupButton::~TInstrumentGroupButton() = default;

void TInstrumentGroupButton::Click() {
    // With lcaNone the lamps are mere indicators, still settable through SetItemIndex.
    switch (FGroup->LEDClickAction) {
    case lcaToggle:
        SetChecked(!Checked());
        break;
    case lcaRadioButton:
        SetChecked(true);
        break;
    case lcaNone:
        break;
    }
}

void TInstrumentGroupButton::TurnSiblingsOff() {
    if (FGroup->LEDClickAction == lcaRadioButton) TCustomInstrumentRadioButton::TurnSiblingsOff();
}

void TInstrumentGroupButton::UpdateFromDisplayStyle(TDisplayStyle AStyle) {
    SetFontColor(FGroup->Background() ? GetLabelOnPanelFontColor(AStyle) : clWhite);
}

TCustomInstrumentRadioGroup::TCustomInstrumentRadioGroup(QWidget* Parent)
    : TCustomInstrumentPanel(Parent) {
    setFont(InstrumentFont(QStringLiteral("Arial Black"), 7));
}

TCustomInstrumentRadioGroup::~TCustomInstrumentRadioGroup() {
    FDestroying = true;
    // Makes ButtonClick return before it reaches a handler; the buttons are deleted later, as
    // children, by the QWidget destructor.
    FUpdating = true;
}

void TCustomInstrumentRadioGroup::SetItems(const QStringList& Value) {
    FItems = Value;
    if (Loading) return;
    // Index 4 with a new list of 3 items becomes 2; an empty list gives -1, no selection.
    if (FItemIndex >= FItems.size()) FItemIndex = static_cast<int>(FItems.size()) - 1;
    BuildButtons();
}

void TCustomInstrumentRadioGroup::Loaded() {
    Loading = false;
    FItemIndex = std::clamp(FItemIndex, -1, static_cast<int>(FItems.size()) - 1);
    BuildButtons();
}

void TCustomInstrumentRadioGroup::SetItemIndex(int Value) {
    if (Loading) {
        FItemIndex = Value;
        return;
    }
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == FItemIndex) return;
    // FUpdating mutes ButtonClick, so a change from code raises neither OnChanged nor OnClick. The
    // old lamp is switched off explicitly, because siblings do that in radio mode alone.
    FUpdating = true;
    if (FItemIndex >= 0 && FItemIndex < ButtonCount()) Button(FItemIndex)->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0) Button(FItemIndex)->SetChecked(true);
    FUpdating = false;
}

void TCustomInstrumentRadioGroup::SetGlyphStyle(TInstrumentCheckStyle Value) {
    if (Value == FGlyphStyle) return;
    FGlyphStyle = Value;
    for (auto* button : FButtons)
        button->SetGlyphStyle(Value);
    ArrangeButtons();
}

void TCustomInstrumentRadioGroup::SetBackground(bool Value) {
    if (Value == FBackground) return;
    FBackground = Value;
    // The buttons read Background() for their font colour, so FBackground has to be set first.
    for (auto* button : FButtons)
        button->UpdateFromDisplayStyle(DisplayStyle());
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentRadioGroup::ButtonClick(TInstrumentGroupButton* Clicked) {
    if (FUpdating) return;
    // A sibling switched off by the new selection is not a selection of its own.
    if (!Clicked->Checked() && LEDClickAction == lcaRadioButton) return;
    // Set before the handlers run, so they read the new ItemIndex. Going from item 0 to 2, button
    // 0 reports first and is ignored above, then button 2 arrives here. Under lcaToggle this is
    // the last button clicked, lit or not.
    for (int i = 0; i < ButtonCount(); ++i)
        if (Button(i) == Clicked) FItemIndex = i;
    if (OnChanged) OnChanged();
    if (OnClick) OnClick();
}

void TCustomInstrumentRadioGroup::BuildButtons() {
    while (ButtonCount() < FItems.size())
        FButtons.push_back(new TInstrumentGroupButton(this));
    while (ButtonCount() > FItems.size()) {
        delete FButtons.back();
        FButtons.pop_back();
    }
    // Without this flag ButtonClick would take these changes for clicks and call the group's
    // handlers.
    FUpdating = true;
    for (int i = 0; i < ButtonCount(); ++i) {
        Button(i)->setText(FItems[i]);
        Button(i)->SetChecked(i == FItemIndex);
    }
    FUpdating = false;
    ArrangeButtons();
    update();
}

void TCustomInstrumentRadioGroup::ArrangeButtons() {
    if (FButtons.empty()) return;
    // A 13-pixel glyph with a lower font gives rows of 13, placed at 8, 23 and 38.
    const int rowHeight =
        std::max(QFontMetrics(font()).height(), InstrumentCheckGlyphSize(FGlyphStyle).height());
    for (int i = 0; i < ButtonCount(); ++i) {
        Button(i)->setGeometry(8, 8 + i * (rowHeight + 2), width() - 16, rowHeight);
        // The check box constructor sets a font of its own, so the group's font wouldn't be
        // inherited.
        Button(i)->setFont(font());
        Button(i)->show();
    }
}

void TCustomInstrumentRadioGroup::paintEvent(QPaintEvent* Event) {
    // Without a background the group draws nothing; its buttons are child widgets and paint
    // themselves.
    if (FBackground) TCustomInstrumentPanel::paintEvent(Event);
}

void TCustomInstrumentRadioGroup::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    if (FBackground) TCustomInstrumentPanel::PaintOnPanel(APanel);
}

void TCustomInstrumentRadioGroup::resizeEvent(QResizeEvent* Event) {
    TCustomInstrumentPanel::resizeEvent(Event);
    ArrangeButtons();
}

void TCustomInstrumentRadioGroup::changeEvent(QEvent* Event) {
    TCustomInstrumentPanel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) ArrangeButtons();
}
