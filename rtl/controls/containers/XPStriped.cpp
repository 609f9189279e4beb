/*
 * Draws and lays out collapsible panels, each a header band above a container, and packs them into
 * equal columns inside a holder. A panel keeps its expanded state in its expand button and
 * remembers the height to return to. When a contained panel is resized, shown or hidden it calls
 * the holder's ArrangePanels, which measures the panels, lets the layout's Arrange compute
 * rectangles without touching widgets, then applies them. Two shared guards keep this from
 * looping: FUpdateCount postpones arranging until the outermost EndUpdate, and FArranging drops
 * calls caused by the holder's own moves and resizes.
 */
#include "rtl/controls/containers/XPStriped.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace {

// The hue used when EndColor is a grey and has none of its own: a quiet blue.
constexpr uint8_t CGreyHue = 150;

// Callers pass uninitialised variables, so all three outputs are seeded before the conversion.
void EndColorHSL(TColor EndColor, uint8_t& H, uint8_t& S, uint8_t& L) {
    H = CGreyHue;
    S = 0;
    L = 0;
    ColorToHSL(ColorToRGB(EndColor), H, S, L);
}

constexpr int CButtonCell = 16;
const QRgb CTransparentKey = qRgb(255, 0, 255);

// One cell of a header button: a round face (framed: a square one) with a symbol.
void DrawButtonCell(QPainter& Canvas, int Cell, bool Framed, bool Hot,
                    const std::function<void(QPainter&)>& Symbol) {
    // The face stays inside its 16 pixel cell, leaving key colour around it. Cell 1, for example,
    // starts at x 16 and its face at 17, 13 pixels wide.
    const QRectF face(Cell * CButtonCell + 1, 1, CButtonCell - 3, CButtonCell - 3);
    // The face's edge stays crisp: the transparent key colour must not blend into it.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setPen(QPen(Hot ? QColor(0x31, 0x6A, 0xC5) : QColor(0x7F, 0x9D, 0xB9), 1));
    Canvas.setBrush(Hot ? QColor(0xF4, 0xF8, 0xFF) : QColor(0xFF, 0xFF, 0xFF));
    if (Framed)
        Canvas.drawRoundedRect(face, 2, 2);
    else
        Canvas.drawEllipse(face);
    // Symbols are drawn in coordinates local to a cell, so the origin moves to that cell. Without
    // the restore the shift would carry into the next cell, whose face is placed in strip
    // coordinates.
    Canvas.save();
    Canvas.translate(Cell * CButtonCell, 0);
    Canvas.setPen(QPen(Hot ? QColor(0x21, 0x42, 0x9C) : QColor(0x3C, 0x4E, 0x78), 1.6, Qt::SolidLine,
                       Qt::RoundCap, Qt::RoundJoin));
    Canvas.setBrush(Qt::NoBrush);
    Symbol(Canvas);
    Canvas.restore();
}

} // namespace

// Cell index carries the state: odd cells are hot, cells from 2 on are expanded.
// "XPBUTTONPLUSMINUS" gives a 64 by 16 strip with square faces and "XPCOLLAPSECLOSE" a 32 by 16
// strip with round ones. Any name other than the two expand names gets the two-cell cross.
QImage StripedPanelButtonImage(const QString& Name) {
    const bool expand =
        Name == QLatin1String("XPCOLLAPSEEXPAND") || Name == QLatin1String("XPBUTTONPLUSMINUS");
    const bool framed = Name.startsWith(QLatin1String("XPBUTTON"));
    const int cells = expand ? 4 : 2;
    QImage image(cells * CButtonCell, CButtonCell, QImage::Format_RGB32);
    image.fill(CTransparentKey);
    QPainter canvas(&image);
    for (int cell = 0; cell < cells; ++cell) {
        const bool hot = cell % 2 == 1;
        const bool expanded = cell >= 2;
        DrawButtonCell(canvas, cell, framed, hot, [&](QPainter& p) {
            if (!expand) {
                p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
                p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
            } else if (framed) {
                p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
                if (!expanded) p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
            } else {
                // Two chevrons: up to collapse an expanded panel, down to expand.
                for (double y : {4.5, 8.5}) {
                    // For y 4.5 an expanded panel has its tip at 4.5 and base at 7.5, pointing up;
                    // a collapsed one swaps them and points down.
                    const double tip = expanded ? y : y + 3, base = expanded ? y + 3 : y;
                    p.drawPolyline(QPolygonF({QPointF(5, base), QPointF(8, tip), QPointF(11, base)}));
                }
            }
        });
    }
    return image;
}

TXPContainerPanel::TXPContainerPanel(QWidget* Parent)
    : TXPExtPanel(Parent) {
    SetKind(epkSimple);
    SetBorderWidth(4);
    SetUseDefaultColor(false);
    ShowBorder = false;
    Transparent = true;
}

// From and ApplyTo list the same properties by hand; one added to the struct must go into both, or
// it is lost when a look is copied.
TContainerProperties TContainerProperties::From(const TXPExtPanel& Panel) {
    TContainerProperties p;
    p.Alignment = Panel.Alignment;
    p.BeginColor = Panel.BeginColor;
    p.BorderColor = Panel.BorderColor;
    p.EndColor = Panel.EndColor;
    p.Bitmap = Panel.Bitmap;
    p.GradientStyle = Panel.GradientStyle;
    p.Kind = Panel.Kind();
    p.Layout = Panel.Layout;
    p.ShowBorder = Panel.ShowBorder;
    p.ShowBottom = Panel.ShowBottom;
    p.ShowLeft = Panel.ShowLeft;
    p.ShowRight = Panel.ShowRight;
    p.ShowTop = Panel.ShowTop;
    p.Stretch = Panel.Stretch;
    p.Transparent = Panel.Transparent;
    p.UseDefaultColor = Panel.UseDefaultColor();
    return p;
}

void TContainerProperties::ApplyTo(TXPExtPanel& Panel) const {
    Panel.Alignment = Alignment;
    Panel.BeginColor = BeginColor;
    Panel.BorderColor = BorderColor;
    Panel.EndColor = EndColor;
    Panel.Bitmap = Bitmap;
    Panel.GradientStyle = GradientStyle;
    Panel.SetKind(Kind);
    Panel.Layout = Layout;
    Panel.ShowBorder = ShowBorder;
    Panel.ShowBottom = ShowBottom;
    Panel.ShowLeft = ShowLeft;
    Panel.ShowRight = ShowRight;
    Panel.ShowTop = ShowTop;
    Panel.Stretch = Stretch;
    Panel.Transparent = Transparent;
    Panel.SetUseDefaultColor(UseDefaultColor);
    // Most properties above are assigned as plain fields, so the repaint is requested once here,
    // after the last of them.
    Panel.update();
}

// --- striped panel -------------------------------------------------------------------------

TXPCustomStripedPanel::TXPCustomStripedPanel(QWidget* Parent)
    : TXPCustomTransparentControl(Parent)
    , FContainer(new TXPContainerPanel(this))
    , FExpandButton(new TXPTransButton(this, StripedPanelButtonImage("XPCOLLAPSEEXPAND"), true))
    , FCloseButton(new TXPTransButton(this, StripedPanelButtonImage("XPCOLLAPSECLOSE"), false)) {
    SetTransparent(false);
    SetColor(clWindow);
    FContainer->SetColor(clWindow);
    // The button's inverted flag is the only store of the expanded state, and IsExpanded reads it
    // back. It is set before the first resize because resizeEvent checks it.
    FExpandButton->SetInverted(true);
    FExpandButton->Owner = this;
    // The lambdas call virtual methods, so a derived class can extend a click, as the contained
    // panel does for closing. DoExpandClick here only reports the click and leaves the height
    // alone.
    QObject::connect(FExpandButton, &QAbstractButton::clicked, this, [this] { DoExpandClick(); });
    QObject::connect(FCloseButton, &QAbstractButton::clicked, this, [this] { DoCloseClick(); });
    resize(185, 81);
    FExpandedHeight = 81;
    ArrangeHeaderButtons();
}

void TXPCustomStripedPanel::SetContainerProperties(const TContainerProperties& Value) {
    Value.ApplyTo(*FContainer);
}

void TXPCustomStripedPanel::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    update();
}

// The sample text keeps the height dependent on the font alone, so changing the caption never
// moves the container. A text height of 16 gives a header of 21.
int TXPCustomStripedPanel::HeaderHeight() const {
    if (!FShowHeader) return 0;
    return QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("Wj")).height() + 5;
}

bool TXPCustomStripedPanel::IsExpanded() const {
    return FExpandButton->Inverted();
}

void TXPCustomStripedPanel::SetExpanded(bool Value) {
    // The comparison matters beyond saving work: collapsing stores the current height as the one
    // to return to, so SwitchHeight(false) expects a panel that is still expanded.
    if (Value != GetExpanded()) SwitchHeight(Value);
}

void TXPCustomStripedPanel::SwitchHeight(bool Value) {
    // Calls that arrive while a switch is running, for instance from a resize handler, are
    // ignored.
    if (FExpanding) return;
    FExpanding = true;
    FExpandButton->SetInverted(Value);
    TXPStripedPanelsHolder* holder = Holder();
    // The resize below makes a contained panel ask for an arrangement. Holding the update count
    // delays that to the single one in EndUpdate.
    if (holder) holder->BeginUpdate();
    try {
        if (Value) {
            resize(width(), FExpandedHeight);
        } else {
            // The height must be read before the resize. A panel 200 high with a header of 21
            // stores 200, shrinks to 21, and returns to 200 when expanded.
            FExpandedHeight = height();
            resize(width(), HeaderHeight());
        }
    } catch (...) {
        // The count must be balanced on failure too, otherwise the holder would stay in update
        // mode and ArrangePanels would keep returning early.
        if (holder) holder->EndUpdate();
        FExpanding = false;
        throw;
    }
    if (holder) holder->EndUpdate();
    // A collapsed container has no height but its controls still exist; disabling it keeps them
    // out of keyboard focus.
    FContainer->setEnabled(Value);
    FExpanding = false;
}

TXPStripedPanelsHolder* TXPCustomStripedPanel::Holder() const {
    // Null when the panel has no parent or a parent of another kind, so callers test the result
    // and the panel also works outside a holder.
    return dynamic_cast<TXPStripedPanelsHolder*>(parentWidget());
}

void TXPCustomStripedPanel::DoExpandClick() {
    if (OnExpandClick) OnExpandClick(this);
}

void TXPCustomStripedPanel::DoCloseClick() {
    if (OnCloseClick) OnCloseClick(this);
}

QString TXPCustomStripedPanel::ExpandButtonBitmap() const {
    return FOptions & spoUseFramedButtons ? QStringLiteral("XPBUTTONPLUSMINUS")
                                          : QStringLiteral("XPCOLLAPSEEXPAND");
}

QString TXPCustomStripedPanel::CloseButtonBitmap() const {
    return FOptions & spoUseFramedButtons ? QStringLiteral("XPBUTTONCLOSE")
                                          : QStringLiteral("XPCOLLAPSECLOSE");
}

void TXPCustomStripedPanel::SetBeginColor(TColor Value) {
    if (Value == FBeginColor) return;
    FBeginColor = Value;
    update();
}

void TXPCustomStripedPanel::SetEndColor(TColor Value) {
    if (Value == FEndColor) return;
    FEndColor = Value;
    update();
}

void TXPCustomStripedPanel::SetDrawStriped(bool Value) {
    if (Value == FDrawStriped) return;
    FDrawStriped = Value;
    update();
}

void TXPCustomStripedPanel::SetAutoCaptionColor(bool Value) {
    if (Value == FAutoCaptionColor) return;
    FAutoCaptionColor = Value;
    update();
}

void TXPCustomStripedPanel::SetShowHeader(bool Value) {
    if (Value == FShowHeader) return;
    FShowHeader = Value;
    ArrangeHeaderButtons();
    update();
}

void TXPCustomStripedPanel::SetShowCloseButton(bool Value) {
    if (Value == FShowCloseButton) return;
    FShowCloseButton = Value;
    ArrangeHeaderButtons();
}

void TXPCustomStripedPanel::SetRoundCorners(bool Value) {
    if (Value == FRoundCorners) return;
    FRoundCorners = Value;
    // Passing null reruns the size-dependent work, here the mask, without a real resize. The call
    // is virtual, so a contained panel also asks its holder to arrange.
    resizeEvent(nullptr);
    update();
}

void TXPCustomStripedPanel::SetOptions(int Value) {
    FOptions = Value;
    FExpandButton->UpdateGlyph(StripedPanelButtonImage(ExpandButtonBitmap()));
    FCloseButton->UpdateGlyph(StripedPanelButtonImage(CloseButtonBitmap()));
    ArrangeHeaderButtons();
}

void TXPCustomStripedPanel::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    update();
}

// Only the hue follows EndColor; saturation and lightness are fixed, so a very pale or very dark
// EndColor gives a caption of the same strength.
TColor TXPCustomStripedPanel::CaptionColor() const {
    if (!FAutoCaptionColor) return QColorToColor(palette().color(QPalette::WindowText));
    uint8_t h, s, l;
    EndColorHSL(FEndColor, h, s, l);
    return HSLToColor(h, 123, 106);
}

// ArrangePanels uses this as a lower limit for the column width. With a glyph 16 wide, a caption
// of 60 and a button band of 38 the result is 24 + 60 + 38 + 4 = 126; without the glyph it is 106.
int TXPCustomStripedPanel::RequiredPanelWidth() const {
    // The glyph's own width, the gap of 4 after it, and 4 more so the caption never touches it.
    const int g = FGlyph.isNull() ? 4 : FGlyph.width() + 4 + 4;
    const int caption = QFontMetrics(font()).horizontalAdvance(FCaption);
    return g + caption + ButtonBandWidth() + 4;
}

int TXPCustomStripedPanel::ButtonBandWidth() const {
    // What ArrangeHeaderButtons leaves right of the expand button's left edge.
    if (!FShowHeader) return 0;
    const int h = HeaderHeight();
    int band = 0;
    if (FShowCloseButton) band += FCloseButton->height() + (h - FCloseButton->height()) / 2;
    return band + FExpandButton->height() + 4;
}

void TXPCustomStripedPanel::showEvent(QShowEvent* Event) {
    TXPCustomTransparentControl::showEvent(Event);
    // Sizes set while hidden may not have reached resizeEvent.
    resizeEvent(nullptr);
}

// Buttons are placed from the right edge, with their height standing for their width. At width
// 185, header 21 and buttons 16 high, the close button goes to x 167 and the expand button to 147,
// a band of 38. ButtonBandWidth repeats this sum, so change both together.
void TXPCustomStripedPanel::ArrangeHeaderButtons() {
    FCloseButton->setVisible(FShowHeader && FShowCloseButton);
    FExpandButton->setVisible(FShowHeader);
    if (!FShowHeader) return;
    const int h = HeaderHeight();
    int x = width();
    // isHidden reports the button's own flag, whereas isVisible would also be false while the
    // panel itself is not yet shown.
    if (!FCloseButton->isHidden()) {
        const int top = (h - FCloseButton->height()) / 2;
        x -= FCloseButton->height() + top;
        FCloseButton->move(x, top);
    }
    FExpandButton->move(x - FExpandButton->height() - 4, (h - FExpandButton->height()) / 2);
}

void TXPCustomStripedPanel::resizeEvent(QResizeEvent* Event) {
    // Null comes from this class's own refresh calls; the base handler is skipped then because
    // there is no event to give it.
    if (Event) TXPCustomTransparentControl::resizeEvent(Event);
    const int header = HeaderHeight();
    FContainer->setGeometry(0, header, width(), qMax(0, height() - header));
    ArrangeHeaderButtons();
    // Only a size taken while expanded, and outside a switch, becomes the height to return to. A
    // collapsed panel's header height must not replace it.
    if (GetExpanded() && !FExpanding) FExpandedHeight = height();
    // The mask has a fixed size, so it is rebuilt on each pass, and removed when the corners are
    // square again.
    if (FRoundCorners) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 2.5, 2.5);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

void TXPCustomStripedPanel::changeEvent(QEvent* Event) {
    TXPCustomTransparentControl::changeEvent(Event);
    // The header height comes from the font, so the container and buttons have to move with it.
    if (Event->type() == QEvent::FontChange) resizeEvent(nullptr);
}

void TXPCustomStripedPanel::PaintStripes(QPainter& Canvas, int A) {
    const TColor begin = ColorToRGB(FBeginColor), end = ColorToRGB(FEndColor);
    const TColor c = BlendColors(begin, end, 0.85);
    uint8_t h, s, l;
    EndColorHSL(FEndColor, h, s, l);
    // Moves the lightness two thirds of the way to white: 120 becomes 255 - 135 / 3 = 210.
    const TColor light = HSLToColor(h, s, uint8_t(255 - (255 - l) / 3));
    const int third = width() / 3;
    // Three rows: two of the gradient and one light row, repeated down the header.
    QImage pattern(qMax(width(), 1), 3, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the pattern is used as a source. The third row
        // is lightened only right of the first third, so the stripes fade in from there. The
        // pattern is at least 1 wide because an image of zero width can't be painted on.
        QPainter p(&pattern);
        GradientFillRect(p, ::Rect(0, 0, third, 3), begin, c, true);
        GradientFillRect(p, ::Rect(third, 0, width(), 3), c, end, true);
        GradientFillRect(p, ::Rect(third, 2, width(), 3), c, light, true);
    }
    Canvas.save();
    // With A 21, seven tiles cover rows 0 to 20, and the clip cuts them off after row 19. The
    // light line then takes row 20 and the darker one row 19.
    Canvas.setClipRect(0, 0, width(), A - 1);
    for (int i = 0; i <= (A - 1) / 3; ++i)
        Canvas.drawImage(0, 3 * i, pattern);
    Canvas.restore();
    Canvas.setPen(XPQColor(light));
    Canvas.drawLine(0, A - 1, width() - 1, A - 1);
    Canvas.setPen(XPQColor(HSLToColor(h, 8, uint8_t(l * 9 / 10))));
    Canvas.drawLine(0, A - 2, width() - 1, A - 2);
}

void TXPCustomStripedPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    PaintBackground(canvas);
    const int a = HeaderHeight();
    if (FDrawStriped && a > 0) PaintStripes(canvas, a);
    if (!FShowHeader) return;
    int start = 4;
    if (!FGlyph.isNull()) {
        // Works on a copy with an alpha channel, so FGlyph stays as it was set and cleared pixels
        // can be stored.
        QImage face = FGlyph.convertToFormat(QImage::Format_ARGB32);
        // The top left pixel names the transparent colour. It is read before the loop because the
        // loop clears that pixel first. Alpha is ignored in the comparison, and matching pixels
        // inside the picture turn transparent too.
        const QRgb key = face.pixel(0, 0);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if ((face.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) face.setPixel(x, y, 0);
        canvas.drawImage(0, 0, face);
        start = FGlyph.width() + 4;
    }
    // Both corners belong to the rectangle. It ends left of the expand button, so a long caption
    // is shortened there, and at row a - 3, above the two lines PaintStripes draws at the bottom.
    const QRect caption(QPoint(start, 0), QPoint(FExpandButton->x() - 2, a - 3));
    DrawSmoothText(canvas, XPTRect(caption), FCaption, font(), CaptionColor(), taLeftJustify, tlCenter,
                   SmoothDraw() ? stSmooth : 0, epEndEllipsis);
}

// --- contained panel -----------------------------------------------------------------------

TXPContainedStripedPanel::TXPContainedStripedPanel(QWidget* Parent)
    : TXPCustomStripedPanel(nullptr) {
    // The base gets no parent, so a parent passed here goes through the holder's check and
    // registration. This has to wait for the constructor body: before it, the object is not yet a
    // TXPContainedStripedPanel for the dynamic_cast in ValidateInsert.
    if (Parent) SetContainer(Parent);
}

void TXPContainedStripedPanel::SetContainer(QWidget* Container) {
    auto* holder = dynamic_cast<TXPStripedPanelsHolder*>(Container);
    if (!holder)
        throw EStripedPanelError(QStringLiteral("TXPContainedStripedPanel can't be inserted into %1.")
                                     .arg(Container
                                              ? QString::fromLatin1(Container->metaObject()->className())
                                              : QStringLiteral("nothing")));
    holder->InsertControl(this);
}

void TXPContainedStripedPanel::DoCloseClick() {
    TXPCustomStripedPanel::DoCloseClick();
    // The handler runs first, while the panel still shows. The panel is hidden, not deleted: it
    // stays a child of the holder, keeps its index in Panels, and can be shown again.
    hide();
}

void TXPContainedStripedPanel::resizeEvent(QResizeEvent* Event) {
    TXPCustomStripedPanel::resizeEvent(Event);
    // ArrangePanels itself resizes panels and so leads back here; FArranging makes those inner
    // calls return at once.
    if (auto* holder = Holder()) holder->ArrangePanels();
}

void TXPContainedStripedPanel::showEvent(QShowEvent* Event) {
    TXPCustomStripedPanel::showEvent(Event);
    if (auto* holder = Holder()) holder->ArrangePanels();
}

void TXPContainedStripedPanel::hideEvent(QHideEvent* Event) {
    TXPCustomStripedPanel::hideEvent(Event);
    if (auto* holder = Holder()) holder->ArrangePanels();
}

// --- layout --------------------------------------------------------------------------------

TXPStripedPanelsLayout::TXPStripedPanelsLayout(QWidget* Parent)
    : QLayout(Parent) {
    setContentsMargins(0, 0, 0, 0);
}

TXPStripedPanelsLayout::~TXPStripedPanelsLayout() {
    for (QLayoutItem* item : FItems)
        delete item;
}

TStripedArrangement TXPStripedPanelsLayout::Arrange(int Width, int MinimumWidth, int PanelCount,
                                                    const std::vector<TStripedPanelSlot>& Slots) const {
    TStripedArrangement result;
    // Each column is counted with a gap after it, and the last one needs none, so one gap is added
    // to the width. Width 640 with the default margins and gaps leaves 632; at a minimum of 200
    // that is 632 / 208 = 3 columns, each 632 / 3 - 8 = 202 wide.
    const int avail = Width + HorzGap - LeftMargin - RightMargin;
    // The inner limit avoids division by zero, the outer one keeps a column when the width is too
    // small or there are no panels.
    result.Columns = qMax(1, qMin(avail / qMax(MinimumWidth + HorzGap, 1), PanelCount));
    result.ColumnWidth = avail / result.Columns - HorzGap;
    result.Bounds.assign(Slots.size(), QRect());
    result.TabOrder.assign(Slots.size(), -1);
    std::vector<int> bottoms(size_t(result.Columns), TopMargin);
    std::vector<std::vector<size_t>> columns(size_t(result.Columns));
    for (size_t i = 0; i < Slots.size(); ++i) {
        if (!Slots[i].Visible) continue;
        // min_element returns the first of equals, so ties go left. With three columns and heights
        // 100, 50, 80 and 40, the first three panels start at 8 and move the bottoms to 116, 66
        // and 96; the fourth goes into the middle column at 66.
        const size_t column = size_t(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
        const int x = LeftMargin + (HorzGap + result.ColumnWidth) * int(column);
        result.Bounds[i] = QRect(x, bottoms[column], result.ColumnWidth, Slots[i].Height);
        bottoms[column] += Slots[i].Height + VertGap;
        columns[column].push_back(i);
    }
    if (result.Columns == 1) {
        for (size_t i = 0; i < Slots.size(); ++i)
            result.TabOrder[i] = int(i);
    } else {
        // Tab runs down a column before going to the next. In the example above the fourth panel
        // comes third, ahead of the panel in the right column.
        int order = 0;
        for (const auto& column : columns)
            for (size_t i : column)
                result.TabOrder[i] = order++;
    }
    return result;
}

void TXPStripedPanelsLayout::addItem(QLayoutItem* Item) {
    FItems.push_back(Item);
}

QLayoutItem* TXPStripedPanelsLayout::itemAt(int Index) const {
    return Index >= 0 && Index < count() ? FItems[size_t(Index)] : nullptr;
}

// The item leaves the list without being deleted; the caller owns it from then on, and the
// destructor frees only those still held.
QLayoutItem* TXPStripedPanelsLayout::takeAt(int Index) {
    if (Index < 0 || Index >= count()) return nullptr;
    QLayoutItem* item = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    return item;
}

QSize TXPStripedPanelsLayout::sizeHint() const {
    // Asks for a single column of the configured minimum. The height follows the last arrangement,
    // and before the first one it is just the two margins.
    return {MinPanelWidth + LeftMargin + RightMargin, qMax(FContentBottom, TopMargin) + BottomMargin};
}

QSize TXPStripedPanelsLayout::minimumSize() const {
    // No lower limit, so the layout does not keep the holder from being made narrower than its
    // panels.
    return {0, 0};
}

void TXPStripedPanelsLayout::setGeometry(const QRect& Rect) {
    QLayout::setGeometry(Rect);
    // The holder does the placing because it knows the panels' required widths and the update
    // state. FArranging stops the recursion when the holder resizes itself.
    if (auto* holder = dynamic_cast<TXPStripedPanelsHolder*>(parentWidget())) holder->ArrangePanels();
}

// --- holder --------------------------------------------------------------------------------

TXPStripedPanelsHolder::TXPStripedPanelsHolder(QWidget* Parent)
    : TXPCustomTransparentControl(Parent)
    , FLayout(new TXPStripedPanelsLayout(this)) {
    resize(185, 81);
}

TXPContainedStripedPanel* TXPStripedPanelsHolder::AddPanel() {
    return new TXPContainedStripedPanel(this); // a child of the holder
}

void TXPStripedPanelsHolder::ValidateInsert(QWidget* Control) const {
    if (!dynamic_cast<TXPContainedStripedPanel*>(Control))
        throw EStripedPanelError(QStringLiteral("%1 can't be inserted into TXPStripedPanelsHolder.")
                                     .arg(Control ? QString::fromLatin1(Control->metaObject()->className())
                                                  : QStringLiteral("nothing")));
}

void TXPStripedPanelsHolder::InsertControl(QWidget* Control) {
    // Checking first makes the static_cast below valid and leaves everything unchanged when the
    // control is refused.
    ValidateInsert(Control);
    auto* panel = static_cast<TXPContainedStripedPanel*>(Control);
    // Changing the parent hides a widget, hence the show further down. The index check lets a
    // panel be inserted twice without a second layout item. The closing ArrangePanels is needed
    // because show sends no event while the holder itself is not visible.
    if (panel->parentWidget() != this) panel->setParent(this);
    if (FLayout->indexOf(panel) < 0) FLayout->addWidget(panel);
    panel->SetSmoothDraw(SmoothDraw());
    panel->show();
    ArrangePanels();
}

// The index counts contained panels only, hidden ones included, in the order of children(); other
// children are skipped. Null past the end is what stops the loops in ArrangePanels and
// AppearanceChanged.
TXPContainedStripedPanel* TXPStripedPanelsHolder::Panels(int Index) const {
    int n = 0;
    for (QObject* child : children())
        if (auto* panel = dynamic_cast<TXPContainedStripedPanel*>(child))
            if (n++ == Index) return panel;
    return nullptr;
}

int TXPStripedPanelsHolder::PanelCount() const {
    int n = 0;
    for (QObject* child : children())
        if (dynamic_cast<TXPContainedStripedPanel*>(child)) ++n;
    return n;
}

void TXPStripedPanelsHolder::EndUpdate() {
    // Nested updates arrange once, when the outermost ends. A call without a matching BeginUpdate
    // does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) ArrangePanels();
}

void TXPStripedPanelsHolder::ArrangePanels() {
    if (FUpdateCount > 0 || FLayout->FArranging) return;
    std::vector<TXPContainedStripedPanel*> panels;
    for (int i = 0; auto* panel = Panels(i); ++i)
        panels.push_back(panel);
    if (panels.empty()) return;
    FLayout->FArranging = true;
    ++FArrangeCount;
    // Columns are equal, so the visible panel that needs most width sets the minimum for all. One
    // that needs 260 raises the default 200 and may reduce the number of columns.
    int minimum = FLayout->MinPanelWidth;
    std::vector<TStripedPanelSlot> panelSlots;
    for (auto* panel : panels) {
        panelSlots.push_back({panel->height(), !panel->isHidden()});
        if (!panel->isHidden()) minimum = qMax(minimum, panel->RequiredPanelWidth());
    }
    const TStripedArrangement arrangement =
        FLayout->Arrange(width(), minimum, int(panels.size()), panelSlots);
    // Starting from the top margin forgets the previous arrangement, so hiding the last visible
    // panel lets an auto-sized holder shrink to its margins.
    FLayout->FContentBottom = FLayout->TopMargin;
    std::vector<std::pair<int, QWidget*>> order;
    for (size_t i = 0; i < panels.size(); ++i) {
        // A hidden panel has a null rectangle and keeps its old geometry, including the height it
        // will bring back when shown.
        if (arrangement.Bounds[i].isNull()) continue;
        panels[i]->setGeometry(arrangement.Bounds[i]);
        // QRect::bottom is the last row inside, so 1 is added: a panel at 8 with height 100 has
        // bottom 107 and ends at 108.
        FLayout->FContentBottom = qMax(FLayout->FContentBottom, arrangement.Bounds[i].bottom() + 1);
        order.emplace_back(arrangement.TabOrder[i], panels[i]);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // setTabOrder links one pair at a time, so the chain is built from first to last after
    // sorting.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
    // Must be cleared before AdjustHeight, which returns early while it is set.
    FLayout->FArranging = false;
    AdjustHeight();
}

void TXPStripedPanelsHolder::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustHeight();
}

void TXPStripedPanelsHolder::AdjustHeight() {
    if (!FAutoSize || FUpdateCount > 0 || FLayout->FArranging) return;
    const int wanted = FLayout->FContentBottom + FLayout->BottomMargin;
    if (wanted == height()) return;
    // The resize reaches the layout's setGeometry, which would arrange again. The width is
    // unchanged, so the columns just computed still hold and that call can be dropped.
    FLayout->FArranging = true;
    resize(width(), wanted);
    FLayout->FArranging = false;
}

void TXPStripedPanelsHolder::childEvent(QChildEvent* Event) {
    TXPCustomTransparentControl::childEvent(Event);
    // A panel taken out closes its gap.
    if (Event->type() == QEvent::ChildRemoved) ArrangePanels();
}

void TXPStripedPanelsHolder::AppearanceChanged() {
    // Passes the smoothing setting on to panels already present; InsertControl does the same for
    // later ones.
    for (int i = 0; auto* panel = Panels(i); ++i)
        panel->SetSmoothDraw(SmoothDraw());
    update();
}
