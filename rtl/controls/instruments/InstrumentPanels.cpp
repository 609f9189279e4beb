/*
 * Renders an instrument's faceplate into one cached bitmap and keeps the controls on it in step
 * with the plate's style. Setters mark the bitmap stale, and the next call of Bitmap builds it
 * again in layers: gradient, mounting holes, the children that the brushed grain is to cover, the
 * grain itself, grooves, then the children that stay unbrushed. Those children draw straight into
 * the plate's image, in plate coordinates. Style changes run down the widget tree from the plate,
 * and an instrument panel hands its own display style on to its descendants.
 */
#include "rtl/controls/instruments/InstrumentPanels.h"

#include <array>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QResizeEvent>

#include "rtl/controls/base/XPBitmapUtils.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/instruments/InstrumentLabels.h"

namespace {

struct TPlateStyleRow {
    double R, G, B, Scale; // plate colour
    double BR, BG, BB;     // button colour
    TDisplayStyle Display;
};

// Indexed by the style's value, so the rows must stay in the order of the enum. A surplus row
// fails to compile, but a missing one would be filled with zeros without any error.
constexpr std::array<TPlateStyleRow, cInstrumentPanelStyleCount> cPlateStyles{{
    {1, 1, 1, 1, 0.9, 0.9, 0.9, dsCream},
    {1.6, 1.65, 1.5, 0.7, 1, 1.03, 0.95, dsWhite},
    {1, 1, 1, 0.8, 0.9, 0.9, 0.9, dsGray},
    {1, 0.25, 0.25, 1, 1.1, 0.7, 0.7, dsGray},
    {1, 1.2, 0.8, 0.75, 0.95, 1.05, 0.95, dsCream},
    {0.6, 0.87, 0.82, 0.8, 0.9, 1.05, 1.05, dsWhite},
    {1.2, 1, 0.8, 0.8, 1.05, 0.9, 0.85, dsCream},
    {0.85, 0.9, 1.05, 0.8, 1, 1, 1.05, dsGray},
    {0.75, 1.18, 0.65, 0.75, 0.95, 1.1, 0.95, dsBronze},
    {0, 0.8, 1.2, 1, 0.5, 0.8, 1.1, dsWhite},
    {1.6, 1.65, 1.5, 0.75, 0.9, 0.9, 0.9, dsLilac},
    {1.6, 1.65, 1.5, 0.75, 0.9, 0.9, 0.9, dsOrange},
    {1.6, 1.65, 1.5, 0.75, 0.9, 0.9, 0.9, dsBlue},
}};

constexpr TColor cPlateBaseColor = 0xA59B9B;

// Guards the table index; the colour and display lookups below fall back to a default when this is
// false.
bool ValidStyle(TInstrumentPanelStyle AStyle) {
    return AStyle >= 0 && AStyle < cInstrumentPanelStyleCount;
}

// Walks the tree depth first, a parent before its children, so what a child paints lands on top of
// its parent. Visit must not add or remove children, as the loop runs over the live child list.
template <class Fn> void ForEachDescendant(QWidget* Root, bool VisibleOnly, Fn&& Visit) {
    for (QObject* child : Root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Skipping a hidden widget skips its whole subtree. isHidden asks for the widget's own
        // state, not that of its ancestors, so a plate that is not on screen yet can still render
        // its children.
        if (!widget || (VisibleOnly && widget->isHidden())) continue;
        Visit(widget);
        ForEachDescendant(widget, VisibleOnly, Visit);
    }
}

} // namespace

QFont InstrumentFont(const QString& Family, double Points, bool Bold, bool Italic) {
    QFont font(Family);
    // Points become pixels at a fixed 96 dpi, so text keeps its proportion to the fixed pixel
    // geometry: 7 points give 9 pixels, 8 points give 11.
    font.setPixelSize(static_cast<int>(std::lround(Points * 96.0 / 72.0)));
    if (Family.contains(QLatin1String("Black"))) font.setWeight(QFont::Black);
    font.setBold(Bold || Family.contains(QLatin1String("Black")));
    // setBold replaces the weight with plain bold, so Black has to be set after it.
    if (Family.contains(QLatin1String("Black"))) font.setWeight(QFont::Black);
    font.setItalic(Italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The search starts at the parent, so a panel never finds itself. Null in gives null out.
TCustomInstrumentPanel* GetParentInstrumentPanel(const QWidget* AControl) {
    for (QWidget* w = AControl ? AControl->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* panel = dynamic_cast<TCustomInstrumentPanel*>(w)) return panel;
    return nullptr;
}

// Finds the nearest plate above the control. With ALookThrough the search passes through
// instrument panels and silk screens; without it, one of these in between ends the search with
// null, as the control then sits on that surface and not directly on the plate.
TCustomInstrumentBackgroundPanel* GetParentInstrumentBackgroundPanel(const QWidget* AControl,
                                                                     bool ALookThrough) {
    for (QWidget* w = AControl ? AControl->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* plate = dynamic_cast<TCustomInstrumentBackgroundPanel*>(w)) return plate;
        if (!ALookThrough &&
            (dynamic_cast<TCustomInstrumentPanel*>(w) || dynamic_cast<TCustomInstrumentSilkScreen*>(w)))
            return nullptr;
    }
    return nullptr;
}

TDisplayStyle GetPanelDisplayStyle(TInstrumentPanelStyle AStyle) {
    return ValidStyle(AStyle) ? cPlateStyles[static_cast<size_t>(AStyle)].Display : dsCream;
}

TColor GetPanelBackgroundColor(TInstrumentPanelStyle AStyle) {
    if (!ValidStyle(AStyle)) return cPlateBaseColor;
    const auto& row = cPlateStyles[static_cast<size_t>(AStyle)];
    return ScaleColor100(ScaleColorChannels(cPlateBaseColor, row.R, row.G, row.B), row.Scale);
}

TColor GetButtonBaseColor(TInstrumentPanelStyle AStyle) {
    if (!ValidStyle(AStyle)) return ScaleColor100(cPlateBaseColor, 1.05);
    const auto& row = cPlateStyles[static_cast<size_t>(AStyle)];
    return ScaleColor100(ScaleColorChannels(cPlateBaseColor, row.BR, row.BG, row.BB), 1.05);
}

// The two greens share a colour, and a value without a case gets the cream colour.
TColor GetLabelOnPanelFontColor(TDisplayStyle AStyle) {
    switch (AStyle) {
    case dsWhite:
        return 0x464646;
    case dsGray:
        return 0x3C3C3C;
    case dsCream:
        return 0x5A3830;
    case dsRed:
        return 0x19193C;
    case dsOrange:
        return 0x142846;
    case dsLilac:
        return 0x321E32;
    case dsBlue:
        return 0x503200;
    case dsGreen:
    case dsPaleGreen:
        return 0x1E3214;
    case dsBronze:
        return 0x1E283C;
    case dsRedLed:
        return 0x0000FF;
    }
    return 0x5A3830;
}

// Does nothing for a control inside an instrument panel or silk screen, since the search does not
// look through them.
void UpdateParentBackgroundPanel(const QWidget* AControl) {
    if (auto* plate = GetParentInstrumentBackgroundPanel(AControl, false)) plate->UpdateBackgroundImage();
}

TInstrumentPanelStyle PanelStyleOf(const QWidget* AControl, TInstrumentPanelStyle Default) {
    auto* plate = GetParentInstrumentBackgroundPanel(AControl, true);
    return plate ? plate->Style() : Default;
}

// A negative PortID means no port: JTAG 3 reads "3" without a port and "0/3" on port 0.
QString JtagAddressText(int JtagID, int PortID) {
    if (PortID >= 0) return QStringLiteral("%1/%2").arg(PortID).arg(JtagID);
    return QString::number(JtagID);
}

// ---- background panel ----

TCustomInstrumentBackgroundPanel::TCustomInstrumentBackgroundPanel(QWidget* Parent)
    : QWidget(Parent)
    , FSeed(QRandomGenerator::global()->generate())
    , FRandom(SeededRandom(FSeed)) {
    // Comes before the title is placed, because its position is computed from width() and
    // height().
    resize(724, 50);
    auto caption = [this](const QString& text, const QRect& at) {
        auto* label = new TInstrumentLabel(this);
        label->SetAutoSize(false);
        label->SetAlignment(taRightJustify);
        label->setFont(InstrumentFont(QStringLiteral("Arial"), 7, true, true));
        label->SetFontColor(clWhite);
        label->setText(text);
        label->setGeometry(at);
        return label;
    };
    FCoreCaption = caption(QStringLiteral("CORE"), QRect(120, 7, 30, 13));
    FJtagCaption = caption(QStringLiteral("JTAG"), QRect(32, 7, 40, 13));
    FTitleLabel = new TInstrumentLabel(this);
    FTitleLabel->SetAutoSize(false);
    FTitleLabel->setText(QStringLiteral("Instrument Title"));
    FTitleLabel->setGeometry(width() - 310, height() - 20, 260, 14);
    FCorePanel = new TCustomInstrumentPanel(this);
    FCorePanel->setGeometry(155, 6, 500, 14);
    // An explicit style unlinks the panel from the plate's style, so later style changes leave
    // these LED panels red.
    FCorePanel->SetDisplayStyle(dsRedLed);
    FJtagPanel = new TCustomInstrumentPanel(this);
    FJtagPanel->setGeometry(75, 6, 35, 14);
    FJtagPanel->SetDisplayStyle(dsRedLed);
    auto valueLabel = [](QWidget* parent, const QRect& at) {
        auto* label = new QLabel(parent);
        label->setGeometry(at);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFont(InstrumentFont(QStringLiteral("Arial"), 8));
        label->setAttribute(Qt::WA_TranslucentBackground);
        return label;
    };
    FCoreNameLabel = valueLabel(FCorePanel, QRect(5, 0, 480, 13));
    FJtagValueLabel = valueLabel(FJtagPanel, QRect(5, 0, 35, 13));
    FPrimaryIndicator = new TInstrumentCheckBox(this);
    FPrimaryIndicator->setGeometry(660, 8, 13, 13);
    FPrimaryIndicator->setEnabled(false);
    FCoreNameLabel->setText(FCoreName);
    // This call and the two after it use the labels, panels and indicator, so they must follow the
    // creation of all of these.
    SetPrimary(false);
    UpdateJtagText();
    SetStyle(FStyle);
}

TCustomInstrumentBackgroundPanel::~TCustomInstrumentBackgroundPanel() = default;

// There is no early return for an unchanged value: the constructor relies on this to bring the
// colour and the children in line with the initial style.
void TCustomInstrumentBackgroundPanel::SetStyle(TInstrumentPanelStyle Value) {
    FStyle = Value;
    FBackgroundColor = GetPanelBackgroundColor(Value);
    UpdateChildControls();
}

void TCustomInstrumentBackgroundPanel::SetCoreName(const QString& Value) {
    FCoreName = Value;
    FCoreNameLabel->setText(Value);
}

void TCustomInstrumentBackgroundPanel::SetTitle(const QString& Value) {
    FTitle = Value;
    FTitleLabel->setText(Value);
}

void TCustomInstrumentBackgroundPanel::SetJtagID(int Value) {
    FJtagID = Value;
    UpdateJtagText();
}

void TCustomInstrumentBackgroundPanel::SetPortID(int Value) {
    FPortID = Value;
    UpdateJtagText();
}

void TCustomInstrumentBackgroundPanel::UpdateJtagText() {
    FJtagValueLabel->setText(JtagAddressText(FJtagID, FPortID));
}

// Shows the primary state in three ways: the indicator, bold brighter text, and the panel faces,
// which read the state through IsBright when they paint.
void TCustomInstrumentBackgroundPanel::SetPrimary(bool Value) {
    FPrimary = Value;
    FPrimaryIndicator->SetChecked(Value);
    for (QLabel* label : {FCoreNameLabel, FJtagValueLabel}) {
        QFont font = label->font();
        font.setBold(Value);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorToQColor(Value ? 0x1018FF : 0x0000E6));
        label->setPalette(palette);
    }
    FCorePanel->update();
    FJtagPanel->update();
}

// The rebuild is needed because hidden children are left out of the plate's image; without it the
// hidden panel's picture could stay on the plate.
void TCustomInstrumentBackgroundPanel::SetShowJTAG(bool Value) {
    FShowJTAG = Value;
    FJtagPanel->setVisible(Value);
    FJtagCaption->setVisible(Value);
    UpdateBackgroundImage();
}

void TCustomInstrumentBackgroundPanel::SetShowCoreName(bool Value) {
    FShowCoreName = Value;
    FCorePanel->setVisible(Value);
    FCoreCaption->setVisible(Value);
    FPrimaryIndicator->setVisible(Value);
    UpdateBackgroundImage();
}

void TCustomInstrumentBackgroundPanel::SetShowTitle(bool Value) {
    FShowTitle = Value;
    FTitleLabel->setVisible(Value);
    UpdateBackgroundImage();
}

void TCustomInstrumentBackgroundPanel::SetShowGrooves(bool Value) {
    FShowGrooves = Value;
    UpdateBackgroundImage();
}

void TCustomInstrumentBackgroundPanel::SetShowMountingHoles(bool Value) {
    FShowMountingHoles = Value;
    UpdateBackgroundImage();
}

// Only marks the image stale and asks for a repaint. The render waits for the next call of Bitmap,
// so several changes in a row cost one render.
void TCustomInstrumentBackgroundPanel::UpdateBackgroundImage() {
    FImageValid = false;
    update();
}

// Reaches hidden descendants too, so a control shown later already has the right style. The image
// is marked stale last, after the dependents have taken the style.
void TCustomInstrumentBackgroundPanel::UpdateChildControls() {
    ForEachDescendant(this, false, [this](QWidget* w) {
        w->update();
        if (auto* dependent = dynamic_cast<IDependsOnPanelStyle*>(w)) dependent->UpdateFromPanelStyle(FStyle);
    });
    UpdateBackgroundImage();
}

QImage& TCustomInstrumentBackgroundPanel::Bitmap() {
    // The image is measured in device pixels and the widget in logical ones, so moving to a screen
    // with another scale also triggers a rebuild: 724 x 50 at scale 2 needs 1448 x 100.
    if (!FImageValid || FImage.size() != size() * DeviceScale(devicePixelRatioF())) RebuildImage();
    return FImage;
}

// Takes logical plate coordinates and converts them to the image's device pixels.
void TCustomInstrumentBackgroundPanel::SmoothRect(const TRect& R, int MaxChange) {
    TPixelCanvas canvas(FImage);
    const QRect d = canvas.DeviceRect(R);
    SmoothBitmapRect(FImage, d.left(), d.top(), d.right(), d.bottom(), MaxChange);
}

// Control must be a descendant of this plate, as mapTo requires. Works at any nesting depth.
QPoint TCustomInstrumentBackgroundPanel::PositionOf(const QWidget* Control) const {
    return Control->mapTo(this, QPoint(0, 0));
}

void TCustomInstrumentBackgroundPanel::PaintMountingHole(QImage& Image, int CenterX, int CenterY) {
    // A slotted hole in the rack ear: a dark slot with a lit lower rim.
    const QRectF slot(CenterX - 9.5 + 1, CenterY - 6 + 2, 17, 8);
    QPainter p(&Image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToQColor(ScaleColor100(FBackgroundColor, 1.25)));
    // Drawn from back to front: the light shape sits one pixel lower, so once the dark slot covers
    // it only its lower edge shows.
    p.drawRoundedRect(slot.translated(0, 1), 4, 4);
    p.setBrush(ColorToQColor(ScaleColor100(FBackgroundColor, 0.45)));
    p.drawRoundedRect(slot, 4, 4);
    p.setBrush(QColor(18, 18, 20));
    p.drawRoundedRect(slot.adjusted(1, 1, -1, -1), 3, 3);
}

// The order of the layers matters, as each works on the pixels left by those before it.
// FRenderCount ends as the number of child paint calls in this render.
void TCustomInstrumentBackgroundPanel::RebuildImage() {
    const int w = width(), h = height();
    FImage = NewInstrumentBitmap(size(), devicePixelRatioF());
    // Set before the children paint: their PaintOnPanel calls Bitmap, which would otherwise start
    // another rebuild from inside this one, without end.
    FImageValid = true;
    FRenderCount = 0;
    // Restarting from the stored seed gives the same grain in each rebuild, so the plate does not
    // flicker when a control changes.
    FRandom = SeededRandom(FSeed);
    if (w <= 0 || h <= 0) return;
    TPixelCanvas canvas(FImage);
    const TColor c = FBackgroundColor;
    const TColor d = ScaleColor100(c, 0.8);
    // The gradient runs over the left 70 percent and the rest is flat in the darker colour. At
    // width 724 the split is 507, so columns 0 to 506 blend and 507 onwards are flat.
    const int split = static_cast<int>(std::lround(w * 0.7));
    for (int x = 0; x < w; ++x) {
        // The lower limit of 1 keeps the gradient's length from being zero on a very narrow plate:
        // at width 1 the split is 1 and split - 1 is 0.
        const QRgb rgb = ColorToRgb(x < split ? GradientColorAt(c, d, x, std::max(1, split - 1)) : d);
        for (int y = 0; y < h; ++y)
            canvas.SetPixel(x, y, rgb);
    }
    if (FShowMountingHoles) {
        for (const QPoint& at :
             {QPoint(11, 10), QPoint(w - 12, 10), QPoint(11, h - 10), QPoint(w - 12, h - 10)}) {
            PaintMountingHole(FImage, at.x(), at.y());
            // Softens the hole into the plate with a margin around it: for the hole at (11, 10)
            // the area runs from (0, 2) to (23, 18).
            SmoothRect({at.x() - 9 - 2, at.y() - 6 - 2, at.x() + 10 + 2, at.y() + 6 + 2}, 20);
        }
    }
    // In the designer the widgets paint themselves: the plate carries none of them.
    const bool designing = IsDesigning(this);
    if (!designing)
        ForEachDescendant(this, true, [this](QWidget* child) {
            if (auto* painter = dynamic_cast<IMotionBlurredPaint*>(child)) {
                painter->PaintOnPanel(this);
                ++FRenderCount;
            }
        });
    // Runs after the first group of children so that they take the grain as well. The lambda turns
    // an integer draw into a fraction: 8388608 gives 0.5.
    BrushBitmap(FImage, 10, 20, 0.002, [this] { return FRandom(1 << 24) / double(1 << 24); });
    RestoreOpaqueAlpha(FImage, FImage.rect());
    if (FShowGrooves) {
        // Each groove is three columns, a darkened one, the groove itself scaled to 0, and a
        // lightened one. Columns 38 and w - 39 mirror each other, each with 38 columns outside it;
        // at width 724 the right one is 685.
        for (const auto& [x, f] : {std::pair{38, 0.9}, std::pair{w - 39, 1.0}}) {
            ScaleBitmapColumn(canvas, x - 1, 0, h - 1, 0.7 * f);
            ScaleBitmapColumn(canvas, x, 0, h - 1, 0);
            ScaleBitmapColumn(canvas, x + 1, 0, h - 1, 1.3 * f);
        }
    }
    // These children come after the grain and the grooves, so neither runs over them.
    if (!designing)
        ForEachDescendant(this, true, [this](QWidget* child) {
            if (auto* painter = dynamic_cast<IStandardPaint*>(child)) {
                painter->PaintOnPanel(this);
                ++FRenderCount;
            }
        });
}

// In the designer the plate shows only itself and the designed controls: its own captions,
// LED panels, title and primary indicator are the running program's.
void TCustomInstrumentBackgroundPanel::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (!IsDesigning(this)) return;
    // The element type is spelled out because the pointers are of different classes, from which no
    // common type can be deduced.
    for (QWidget* own : std::initializer_list<QWidget*>{FCoreCaption, FJtagCaption, FTitleLabel, FCorePanel,
                                                        FJtagPanel, FPrimaryIndicator})
        own->hide();
}

void TCustomInstrumentBackgroundPanel::paintEvent(QPaintEvent*) {
    QImage& image = Bitmap();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image);
    // Drawn over the finished image on each paint and not stored in it, so the handler's output
    // never needs a rebuild.
    if (OnPaint) OnPaint(p);
}

void TCustomInstrumentBackgroundPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // Keeps the title at the bottom right, its right edge 50 pixels from the plate's; the numbers
    // must match those in the constructor.
    FTitleLabel->setGeometry(width() - 310, height() - 20, 260, 14);
    UpdateBackgroundImage();
}

// ---- instrument panel ----

TCustomInstrumentPanel::TCustomInstrumentPanel(QWidget* Parent)
    : QWidget(Parent) {
    AdoptPlateStyle();
}

// Setting the present style again returns at once: no child is notified and the link to the
// plate's style stays as it was.
void TCustomInstrumentPanel::SetDisplayStyle(TDisplayStyle Value) {
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    // A style set by hand ends the link to the plate; while Loading, the link keeps its value.
    if (!Loading) FParentDisplayStyle = false;
    NotifyChildren();
    update();
    UpdateParentBackgroundPanel(this);
}

// Turning the link on takes the plate's style at once; turning it off keeps the present style,
// because UpdateFromPanelStyle then returns early.
void TCustomInstrumentPanel::SetParentDisplayStyle(bool Value) {
    if (Value == FParentDisplayStyle) return;
    FParentDisplayStyle = Value;
    AdoptPlateStyle();
}

void TCustomInstrumentPanel::UpdateFromPanelStyle(TInstrumentPanelStyle AStyle) {
    // Panels lower than 20 pixels, such as the plate's own 14 pixel LED strips, do not follow the
    // plate.
    if (!FParentDisplayStyle || height() < 20) return;
    SetDisplayStyle(GetPanelDisplayStyle(AStyle));
    // SetDisplayStyle has just cleared the link as if the style were set by hand, so it is
    // restored here; otherwise the panel would follow only the first change.
    FParentDisplayStyle = true;
}

// Looks through enclosing panels, so a nested panel also follows the plate. Without a plate the
// panel keeps its style.
void TCustomInstrumentPanel::AdoptPlateStyle() {
    if (Loading) return;
    if (auto* plate = GetParentInstrumentBackgroundPanel(this, true)) UpdateFromPanelStyle(plate->Style());
}

void TCustomInstrumentPanel::NotifyChildren() {
    ForEachDescendant(this, false, [this](QWidget* w) {
        w->update();
        if (auto* dependent = dynamic_cast<IDependsOnDisplayStyle*>(w))
            dependent->UpdateFromDisplayStyle(FDisplayStyle);
    });
}

// Without a plate the face is not bright.
bool TCustomInstrumentPanel::IsBright() const {
    auto* plate = GetParentInstrumentBackgroundPanel(this, true);
    return plate && plate->Primary();
}

bool TCustomInstrumentPanel::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentChange) {
        AdoptPlateStyle();
        // SetDisplayStyle notifies nobody when the style is unchanged, so the descendants are told
        // here in any case.
        NotifyChildren();
    }
    // A panel that grows to 20 pixels or more begins to follow the plate, so the style is checked
    // again on each resize.
    if (Event->type() == QEvent::Resize) AdoptPlateStyle();
    return QWidget::event(Event);
}

QImage TCustomInstrumentPanel::RenderFace() {
    const bool bright = IsBright();
    // Holds each input that the face depends on here; anything new that alters the drawing must
    // join the key, or an outdated face would be reused.
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(width())
                            .arg(height())
                            .arg(FDisplayStyle)
                            .arg(bright)
                            .arg(DeviceScale(devicePixelRatioF()));
    if (key == FFaceKey) return FFace;
    FFace = NewInstrumentBitmap(size(), devicePixelRatioF());
    TPixelCanvas canvas(FFace);
    DrawInstrumentPanelFace(canvas, {0, 0, width(), height()}, bright, true, FDisplayStyle);
    FFaceKey = key;
    return FFace;
}

void TCustomInstrumentPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), RenderFace());
}

// Draws the face at the panel's place in the plate's image, using the plate's own random source so
// that the grain repeats with the plate's seed.
void TCustomInstrumentPanel::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    TPixelCanvas canvas(APanel->Bitmap());
    DrawInstrumentPanelFace(canvas, {at.x(), at.y(), at.x() + width(), at.y() + height()}, APanel->Primary(),
                            false, FDisplayStyle, APanel->PlateRandom());
}

// ---- silk screen ----

TCustomInstrumentSilkScreen::TCustomInstrumentSilkScreen(QWidget* Parent)
    : QWidget(Parent) {}

// Shared by both paint paths; the caller supplies the random source, a fixed seed for the widget
// alone or the plate's sequence.
void TCustomInstrumentSilkScreen::DrawSurface(QImage& Image, const TRect& R, TColor Surface,
                                              const TRandomInt& Random) {
    TPixelCanvas canvas(Image);
    FillFourBandGradient(canvas, R, Surface, {1, 1, 1, 1, 1}, {0.25, 0.5, 0.75}, false);
    AddOpaqueNoise(Image, canvas.DeviceRect(R), 5, Random);
}

void TCustomInstrumentSilkScreen::paintEvent(QPaintEvent*) {
    // On a plate the surface is already part of the plate's image, so the widget leaves it showing
    // through. In the designer the plate carries no children, so the widget paints itself there.
    if (GetParentInstrumentBackgroundPanel(this, false) && !IsDesigning(this)) return;
    QImage image = NewInstrumentBitmap(size(), devicePixelRatioF());
    // Seeding from the size keeps the noise the same between repaints: 100 x 40 gives 791940.
    DrawSurface(image, {0, 0, width(), height()}, Color,
                SeededRandom(static_cast<uint32_t>(width() * 7919 + height())));
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image);
}

void TCustomInstrumentSilkScreen::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    TPixelCanvas canvas(APanel->Bitmap());
    // Takes its tone from the plate pixel under its top-left corner, lightened a little, instead
    // of from Color. It must be read before DrawSurface covers that pixel.
    const TColor surface = ScaleColor100(RgbToColor(canvas.Pixel(at.x(), at.y())), 1.05);
    const int l = at.x(), t = at.y(), r = at.x() + width(), b = at.y() + height();
    DrawSurface(APanel->Bitmap(), {l, t, r, b}, surface, APanel->PlateRandom());
    // The strips straddle the border, so surface and plate blend into each other: with l at 100
    // this one runs from 97 to 102.
    APanel->SmoothRect({l - 3, t, l + 2, b}, 5);
    APanel->SmoothRect({l - 1, t - 2, r + 2, t + 2}, 5);
    APanel->SmoothRect({l - 1, b - 2, r + 2, b + 2}, 5);
}
