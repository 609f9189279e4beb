/*
 * Shows one 64-bit raw number as a row of cells and keeps the cell codes, their x positions and
 * the widget size in step. A new value or format is turned into FCells, UpdateDigitPositions
 * derives FPositions from them, and PaintDigits walks both lists, handing each cell to the
 * PaintDigit of the derived class. The size is measured from the format and the metrics, not from
 * the current value. Cell sizes come from virtual methods, so the base constructor stops short of
 * layout and the derived constructors run the first AdjustSize and UpdateDigitPositions.
 */
#include "rtl/controls/instruments/InstrumentDigitPanels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/SmoothText.h"

// ---- metrics ----

TDigitsPanelMetrics::TDigitsPanelMetrics(TCustomInstrumentDigitsPanel* AOwner)
    : FOwner(AOwner) {}

// Field refers to one of the object's own members, so a single routine serves the setters here and
// in TLEDDigitsMetrics. An equal value returns before Changed, which spares a layout and a
// repaint.
void TDigitsPanelMetrics::Set(int& Field, int Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
}

// AdjustSize goes first because it may resize the panel, and UpdateDigitPositions then reads the
// new content rectangle. With a null owner the metrics are plain storage and nobody is notified.
void TDigitsPanelMetrics::Changed() {
    if (!FOwner) return;
    FOwner->AdjustSize();
    FOwner->UpdateDigitPositions();
    FOwner->update();
}

// FOwner is not copied, so the target goes on notifying its own panel. Writing the whole spacing
// at once gives one Changed instead of one per value.
void TDigitsPanelMetrics::Assign(const TDigitsPanelMetrics& Source) {
    FSpacing = Source.FSpacing;
    Changed();
}

TLEDDigitsMetrics::TLEDDigitsMetrics(TCustomInstrumentDigitsPanel* AOwner)
    : TDigitsPanelMetrics(AOwner) {
    // The fields are written directly, not through Set: a panel creates its metrics while its base
    // class is still unconstructed, and Changed would call into that unfinished object.
    FSpacing.Space = 2;
    FSpacing.StartSpace = 4;
    FSpacing.EndSpace = 4;
}

// From plain metrics just the spacing is taken and the LED sizes stay as they are. The base call
// comes last because its Changed measures the panel, which must already see the new height.
void TLEDDigitsMetrics::Assign(const TDigitsPanelMetrics& Source) {
    if (auto* led = dynamic_cast<const TLEDDigitsMetrics*>(&Source)) {
        FGap = led->FGap;
        FHeight = led->FHeight;
        FThickness = led->FThickness;
    }
    TDigitsPanelMetrics::Assign(Source);
}

// ---- panel ----

TCustomInstrumentDigitsPanel::TCustomInstrumentDigitsPanel(QWidget* Parent,
                                                           std::unique_ptr<TDigitsPanelMetrics> AMetrics)
    : TCustomGraphicInstrumentWithInterior(Parent)
    , FMetrics(AMetrics ? std::move(AMetrics) : std::make_unique<TDigitsPanelMetrics>(this)) {
    // The cell size comes from the leaf classes, which size and lay out the cells in their
    // own constructors.
    Loading = true;
    // The global function is used because the member of the same name goes on to
    // UpdateDigitPositions, which needs the pure virtual GetDigitWidth. FPositions stays empty
    // until a derived constructor fills it.
    FCells = ::BuildDigitCells(FRaw, FFormat);
    SetAutoSize(true);
    Loading = false;
}

TCustomInstrumentDigitsPanel::~TCustomInstrumentDigitsPanel() = default;

// ClampRawValue calls back into this method with the limited value; the recursion ends at the
// equality test once the value is in range. With a maximum of 100, setting 120 stores 120, then
// the nested call stores 100 and rebuilds, and the outer call finishes with 100 as well.
// ValueChanged therefore runs twice for a limited value.
void TCustomInstrumentDigitsPanel::SetRawValue(int64_t V) {
    if (V == FRaw) return;
    FRaw = V;
    ClampRawValue();
    ValueChanged();
    BuildDigitCells();
    update();
}

void TCustomInstrumentDigitsPanel::ClampRawValue() {
    // Both limits at zero mean that no range is set. While Loading is set the value is kept as
    // given.
    if (Loading || (FRawMin == 0 && FRawMax == 0)) return;
    int64_t v = FRaw;
    if (v < FRawMin) v = FRawMin;
    // The upper limit is applied last, so it wins if the minimum lies above the maximum.
    if (v > FRawMax) v = FRawMax;
    SetRawValue(v);
}

void TCustomInstrumentDigitsPanel::SetRawMinValue(int64_t V) {
    if (V == FRawMin) return;
    FRawMin = V;
    ClampRawValue();
}

void TCustomInstrumentDigitsPanel::SetRawMaxValue(int64_t V) {
    if (V == FRawMax) return;
    FRawMax = V;
    ClampRawValue();
}

// The cells are rebuilt before the resize, so that a resizeEvent caused by AdjustSize lays out the
// new cells and not the old ones.
void TCustomInstrumentDigitsPanel::FormatChanged() {
    BuildDigitCells();
    AdjustSize();
    update();
}

void TCustomInstrumentDigitsPanel::SetDigits(int Value) {
    Value = std::clamp(Value, 1, 64);
    if (Value == FFormat.Digits) return;
    FFormat.Digits = Value;
    FormatChanged();
}

void TCustomInstrumentDigitsPanel::SetDigitsInGroup(int Value) {
    Value = std::max(1, Value);
    if (Value == FFormat.DigitsInGroup) return;
    FFormat.DigitsInGroup = Value;
    FormatChanged();
}

void TCustomInstrumentDigitsPanel::SetNumberType(TNumberType Value) {
    if (Value == FFormat.NumberType || Value == ntNone) return;
    ApplyNumberType(FFormat, Value);
    FormatChanged();
}

void TCustomInstrumentDigitsPanel::SetPrecision(int Value) {
    if (Value == FFormat.Precision) return;
    ApplyPrecision(FFormat, Value);
    FormatChanged();
}

void TCustomInstrumentDigitsPanel::SetRadix(TRadix Value) {
    if (Value == FFormat.Radix) return;
    ApplyRadix(FFormat, Value);
    FormatChanged();
}

void TCustomInstrumentDigitsPanel::SetOptions(TDigitsPanelOptions Value) {
    if (Value == FFormat.Options) return;
    // The options are compared before FFormat is overwritten. Both grouping and leading zeros
    // change the cells, but just grouping changes the measured width; other options need no more
    // than a repaint.
    const bool grouping = Value.Contains(dpoGroupDigits) != FFormat.Options.Contains(dpoGroupDigits);
    const bool zeros = Value.Contains(dpoLeadingZeros) != FFormat.Options.Contains(dpoLeadingZeros);
    FFormat.Options = Value;
    if (grouping || zeros) BuildDigitCells();
    if (grouping) AdjustSize();
    update();
}

void TCustomInstrumentDigitsPanel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    UpdateDigitPositions();
    update();
}

void TCustomInstrumentDigitsPanel::BuildDigitCells() {
    FCells = ::BuildDigitCells(FRaw, FFormat);
    UpdateDigitPositions();
}

// Depends on the cells, the content rectangle, the cell width, the spacing and the alignment. A
// change to one of these must be followed by a call here, or painting and hit testing use stale
// positions.
void TCustomInstrumentDigitsPanel::UpdateDigitPositions() {
    const TRect content = ContentRect();
    FPositions = DigitCellPositions(FCells, content.Left, content.Right, GetDigitWidth(), FMetrics->Spacing(),
                                    FAlignment);
}

void TCustomInstrumentDigitsPanel::AdjustSize() {
    if (Loading || !AutoSize() || !FMetrics) return;
    const int border = BackgroundOptions().Contains(iboDrawBorder) ? 2 : 0;
    // Margin counts on both sides and a border adds 2 in each direction. A cell height of 13 with
    // a margin of 1 gives 15, or 17 with the border.
    const int w = DigitContentWidth(FFormat, GetDigitWidth(), FMetrics->Spacing()) + 2 * Margin() + border;
    const int h = GetDigitHeight() + 2 * Margin() + border;
    resize(w, h);
}

void TCustomInstrumentDigitsPanel::resizeEvent(QResizeEvent* Event) {
    TCustomGraphicInstrumentWithInterior::resizeEvent(Event);
    // The lists differ in length until the first layout has run; a resize before that leaves the
    // layout to the derived constructor.
    if (FPositions.size() == FCells.size()) UpdateDigitPositions();
}

void TCustomInstrumentDigitsPanel::BackgroundOptionsChanged(TInstrumentBackgroundOptions AChanges) {
    TCustomGraphicInstrumentWithInterior::BackgroundOptionsChanged(AChanges);
    UpdateDigitPositions();
}

void TCustomInstrumentDigitsPanel::PaintInterior(QPainter& ACanvas, const TRect& ARect) {
    PaintDigits(ACanvas, ARect);
}

void TCustomInstrumentDigitsPanel::PaintDigits(QPainter& ACanvas, const TRect& ARect) {
    const int w = GetDigitWidth(), h = GetDigitHeight();
    // Cells are centred vertically. mouseReleaseEvent repeats this formula on the content
    // rectangle, so the two must change together for clicks to hit what is drawn.
    const int top = (ARect.Top + ARect.Bottom - h) / 2;
    for (size_t i = 0; i < FCells.size() && i < FPositions.size(); ++i)
        PaintDigit(ACanvas, {FPositions[i], top, FPositions[i] + w, top + h}, FCells[i]);
}

void TCustomInstrumentDigitsPanel::DigitClick(int ADigitIndex, Qt::MouseButton AButton) {
    if (OnDigitClick) OnDigitClick(ADigitIndex, AButton);
}

void TCustomInstrumentDigitsPanel::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    // The widget keeps the mouse while a button is held, so the release can arrive from outside
    // its bounds; such a release is no digit click.
    if (rect().contains(at)) {
        const TRect content = ContentRect();
        const int h = GetDigitHeight();
        const int top = (content.Top + content.Bottom - h) / 2;
        if (at.y() >= top && at.y() < top + h) {
            // A negative index means that no cell was hit. DigitClick runs before the inherited
            // handler.
            const int index = DigitIndexAt(FCells, FPositions, GetDigitWidth(), at.x());
            if (index >= 0) DigitClick(index, Event->button());
        }
    }
    TCustomGraphicInstrumentWithInterior::mouseReleaseEvent(Event);
}

// ---- with background ----

void TCustomInstrumentDigitsPanelWithBackground::SetCreamBackground(bool Value) {
    if (Value == FCreamBackground) return;
    FCreamBackground = Value;
    UpdateParentBackgroundPanel(this);
    InvalidateInterior();
    update();
}

void TCustomInstrumentDigitsPanelWithBackground::BackgroundOptionsChanged(
    TInstrumentBackgroundOptions AChanges) {
    TCustomInstrumentDigitsPanel::BackgroundOptionsChanged(AChanges);
    // The face is printed on the plate, so toggling this option needs a reprint there as well as a
    // repaint of the widget. The inherited call has already moved the cells.
    if (AChanges.Contains(iboDrawBackground)) {
        UpdateParentBackgroundPanel(this);
        InvalidateInterior();
        update();
    }
}

void TCustomInstrumentDigitsPanelWithBackground::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    // The face is printed into the plate with its outer shadow; the widget paints its
    // changing digits over it.
    if (!FCreamBackground || !BackgroundOptions().Contains(iboDrawBackground)) return;
    // The bitmap belongs to the plate, so the widget's position on it replaces its own origin.
    const QPoint at = APanel->PositionOf(this);
    TPixelCanvas canvas(APanel->Bitmap());
    DrawInstrumentPanelFace(canvas, {at.x(), at.y(), at.x() + width(), at.y() + height()}, false, false,
                            dsCream, APanel->PlateRandom());
}

void TCustomInstrumentDigitsPanelWithBackground::UpdateFromPanelStyle(TInstrumentPanelStyle) {
    InvalidateInterior();
    update();
}

// ---- LEDs panel ----

TCustomInstrumentLEDsPanel::TCustomInstrumentLEDsPanel(QWidget* Parent)
    : TCustomInstrumentDigitsPanelWithBackground(Parent) {
    // Virtual calls made here reach this class's GetDigitWidth and GetDigitHeight, which was not
    // yet possible in the base constructor.
    AdjustSize();
    UpdateDigitPositions();
}

int TCustomInstrumentLEDsPanel::GetDigitWidth() const {
    return InstrumentCheckGlyphSize(FStyle).width();
}

int TCustomInstrumentLEDsPanel::GetDigitHeight() const {
    return InstrumentCheckGlyphSize(FStyle).height();
}

// Another style may have glyphs of another size, so the panel is measured and laid out again
// before it is repainted.
void TCustomInstrumentLEDsPanel::SetStyle(TInstrumentCheckStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    AdjustSize();
    UpdateDigitPositions();
    UpdateParentBackgroundPanel(this);
    update();
}

void TCustomInstrumentLEDsPanel::PaintDigits(QPainter& ACanvas, const TRect& ARect) {
    // The plate style is looked up once per pass and kept for the PaintDigit calls that follow,
    // instead of being looked up for each cell.
    FPanelStyle = PanelStyleOf(this);
    TCustomInstrumentDigitsPanelWithBackground::PaintDigits(ACanvas, ARect);
}

void TCustomInstrumentLEDsPanel::PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) {
    if (ACode > 1) return; // only 0 and 1 have frames
    const QImage& bitmap =
        GetInstrumentCheckBitmap(FStyle, FPanelStyle, ACanvas.device()->devicePixelRatio());
    // The frames lie side by side in one image, measured in device pixels, while the target is in
    // logical units. With a cell width of 10 and a scale of 2, code 1 reads 20 pixels starting at
    // x = 20.
    const int scale = DeviceScale(bitmap.devicePixelRatio());
    const int w = GetDigitWidth(), h = GetDigitHeight();
    const int x = (ARect.Left + ARect.Right - w) / 2, y = (ARect.Top + ARect.Bottom - h) / 2;
    ACanvas.drawImage(QRectF(x, y, w, h), bitmap, QRectF(ACode * w * scale, 0, w * scale, h * scale));
}

// ---- numeric panel ----

TCustomInstrumentNumericPanel::TCustomInstrumentNumericPanel(QWidget* Parent)
    : TInstrumentFloatDigits<TCustomInstrumentDigitsPanelWithBackground>(Parent) {
    setFont(InstrumentFont(QStringLiteral("Arial"), 10, true));
    AdjustSize();
    UpdateDigitPositions();
}

int TCustomInstrumentNumericPanel::GetDigitWidth() const {
    // One letter sets the width for all cells, so the digits keep their places as the number
    // changes, even in a proportional font.
    return QFontMetrics(font()).horizontalAdvance(QLatin1Char('A'));
}

int TCustomInstrumentNumericPanel::GetDigitHeight() const {
    return QFontMetrics(font()).height();
}

void TCustomInstrumentNumericPanel::PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) {
    QString text;
    if (ACode < 16)
        text = QString::number(ACode, 16).toUpper();
    else if (ACode == dcMinusSign)
        text = QStringLiteral("-");
    else if (ACode == dcPoint)
        text = QStringLiteral(".");
    else if (ACode == dcGroupSeparator)
        text = GroupSeparator;
    // A code that matches none of the cases above leaves its cell empty; the cell still takes up
    // its width.
    if (text.isEmpty()) return;
    DrawSmoothText(ACanvas, ARect, text, font(), FontColor, taCenter, tlCenter, stSmooth | stNoPrefix,
                   epNone);
}

void TCustomInstrumentNumericPanel::changeEvent(QEvent* Event) {
    TInstrumentFloatDigits<TCustomInstrumentDigitsPanelWithBackground>::changeEvent(Event);
    // The cell size is measured from the font, so a new font means a new panel size and new
    // positions.
    if (Event->type() == QEvent::FontChange) {
        AdjustSize();
        UpdateDigitPositions();
        update();
    }
}

// ---- LED digits ----

TSevenSegments SevenSegmentsOf(uint8_t Code) {
    // top, upper left, upper right, middle, lower left, lower right, bottom
    static constexpr uint8_t rows[19] = {0b1110111, 0b0010010, 0b1011101, 0b1011011, 0b0111010,
                                         0b1101011, 0b1101111, 0b1010010, 0b1111111, 0b1111011,
                                         0b1111110, 0b0101111, 0b1100101, 0b0011111, 0b1101101,
                                         0b1101100, 0b0000000, 0b0001000, 0b0000001};
    // Row 16 has no segment set and serves as the blank for codes not handled below.
    int row = 16;
    if (Code < 16)
        row = Code;
    else if (Code == dcMinusSign)
        row = 17;
    else if (Code == dcPoint)
        row = 18;
    // The leftmost of the seven binary digits is the first segment: i = 0 reads bit 6 and i = 6
    // reads bit 0.
    TSevenSegments lit{};
    for (int i = 0; i < 7; ++i)
        lit[static_cast<size_t>(i)] = (rows[row] >> (6 - i)) & 1;
    return lit;
}

TCustomInstrumentLEDDigits::TCustomInstrumentLEDDigits(QWidget* Parent)
    : TInstrumentFloatDigits<TCustomInstrumentDigitsPanel>(Parent,
                                                           std::make_unique<TLEDDigitsMetrics>(this)) {
    SetMargin(1);
    ApplyColorScheme();
    AdjustSize();
    UpdateDigitPositions();
}

int TCustomInstrumentLEDDigits::GetDigitHeight() const {
    // LEDMetrics has no const form; the cast reaches it without changing anything.
    return const_cast<TCustomInstrumentLEDDigits*>(this)->LEDMetrics().Height();
}

int TCustomInstrumentLEDDigits::GetDigitWidth() const {
    return const_cast<TCustomInstrumentLEDDigits*>(this)->LEDMetrics().Width();
}

// A custom scheme keeps the colours in force. For the others FApplying is held while the colours
// are set, so that a ColorChanged coming from SetColor does not turn the chosen scheme into
// lcsCustom.
void TCustomInstrumentLEDDigits::ApplyColorScheme() {
    if (FColorScheme == lcsCustom) return;
    FApplying = true;
    FActiveColor = cLEDActiveColors[static_cast<size_t>(FColorScheme)];
    FInactiveColor = cLEDInactiveColors[static_cast<size_t>(FColorScheme)];
    SetColor(cLEDBackgroundColors[static_cast<size_t>(FColorScheme)]);
    FApplying = false;
}

void TCustomInstrumentLEDDigits::SetColorScheme(TLEDColorScheme Value) {
    if (Value == FColorScheme) return;
    FColorScheme = Value;
    ApplyColorScheme();
    update();
}

// A colour set one by one no longer matches a named scheme, so the scheme becomes lcsCustom.
void TCustomInstrumentLEDDigits::ColorsChanged() {
    if (!FApplying) FColorScheme = lcsCustom;
    update();
}

void TCustomInstrumentLEDDigits::ColorChanged() {
    TInstrumentFloatDigits<TCustomInstrumentDigitsPanel>::ColorChanged();
    ColorsChanged();
}

void TCustomInstrumentLEDDigits::SetActiveColor(TColor Value) {
    if (Value == FActiveColor) return;
    FActiveColor = Value;
    ColorsChanged();
}

void TCustomInstrumentLEDDigits::SetInactiveColor(TColor Value) {
    if (Value == FInactiveColor) return;
    FInactiveColor = Value;
    ColorsChanged();
}

void TCustomInstrumentLEDDigits::PaintDigit(QPainter& ACanvas, const TRect& ARect, uint8_t ACode) {
    // Group cells stay bare, without even the dim segments. A dcBlank cell goes on and shows all
    // seven unlit.
    if (ACode == dcGroupBlank || ACode == dcGroupSeparator) return;
    const TSevenSegments lit = SevenSegmentsOf(ACode == dcPlusSign ? 16 : ACode);
    const TLEDDigitsMetrics& m = LEDMetrics();
    const double L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
    const double G = m.Gap(), Th = m.Thickness();
    // The middle line is put on a half pixel: T = 0 and B = 13 give 6 + 0.5 = 6.5, and B = 14
    // gives 6.5 too. The upper and lower bars stop G / 2 short of it on either side.
    const double M = std::floor((T + B - 1) / 2) + 0.5;
    const double h = Th / 2;
    // Bevelled bars over the areas the segment strokes cover.
    const std::array<QPolygonF, 7> segments{
        QPolygonF{{L + G, T}, {R - G, T}, {R - G - Th, T + Th}, {L + G + Th, T + Th}},
        QPolygonF{{L, T + G}, {L + Th, T + G + Th}, {L + Th, M - G / 2 - h}, {L, M - G / 2}},
        QPolygonF{{R, T + G}, {R, M - G / 2}, {R - Th, M - G / 2 - h}, {R - Th, T + G + Th}},
        QPolygonF{{L + G, M},
                  {L + G + h, M - h},
                  {R - G - h, M - h},
                  {R - G, M},
                  {R - G - h, M + h},
                  {L + G + h, M + h}},
        QPolygonF{{L, M + G / 2}, {L + Th, M + G / 2 + h}, {L + Th, B - G - Th}, {L, B - G}},
        QPolygonF{{R, M + G / 2}, {R, B - G}, {R - Th, B - G - Th}, {R - Th, M + G / 2 + h}},
        QPolygonF{{L + G + Th, B - Th}, {R - G - Th, B - Th}, {R - G, B}, {L + G, B}},
    };
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing);
    // A hairline in the background colour keeps neighbouring segments apart, as on a real
    // display; unlit segments glow faintly through the filter.
    ACanvas.setPen(QPen(ColorToQColor(Color()), 0.6));
    // The polygons are listed in the order of TSevenSegments, so one index serves both; reordering
    // either one lights the wrong bars.
    for (size_t i = 0; i < segments.size(); ++i) {
        const bool on = ACode != dcBlank && lit[i];
        // Opacity covers the outline as well as the fill, so unlit segments have a fainter
        // separating line too.
        ACanvas.setOpacity(on ? 1.0 : 0.4);
        ACanvas.setBrush(ColorToQColor(on ? FActiveColor : FInactiveColor));
        ACanvas.drawPolygon(segments[i]);
    }
    ACanvas.restore();
}
