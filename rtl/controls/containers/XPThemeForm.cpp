/*
 * Draws an XP-style caption and border inside a Qt form that gives up its system frame, and makes
 * them respond to the mouse. A shared look object renders its pictures once and then paints from
 * them by active flag and button state. A child widget covers the form, masked down to the ring
 * around the client area, and filters the form's events to keep its size, mask and picture in
 * step. Painting, hit testing and commands take their rectangles from one layout function,
 * recomputed from the form's state at each use, so a button is clicked where it is drawn.
 */
#include "rtl/controls/containers/XPThemeForm.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWhatsThis>
#include <QWindow>

#include "platform/WindowManager.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"

namespace {

constexpr int cButtonFrame = 21;
constexpr int cGlyphFrame = 13;

// Two halves stacked, the active one on top, each a vertical blend of its colours.
QImage TwoHalves(int Width, int HalfHeight, std::initializer_list<QColor> Active,
                 std::initializer_list<QColor> Inactive, bool Vertical) {
    // PaintEdge halves the image height to find the inactive picture, so both halves must stay
    // equally tall.
    QImage image(Width, HalfHeight * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    int half = 0;
    for (const auto& colors : {Active, Inactive}) {
        const QRect r(0, half * HalfHeight, Width, HalfHeight);
        // bottom() and right() name the last pixel inside a QRect, so one is added to reach the
        // far edge. With HalfHeight 29 the second half has top 29 and bottom 57, and its blend
        // runs from 29 to 58.
        QLinearGradient g(Vertical ? QPointF(0, r.top()) : QPointF(r.left(), 0),
                          Vertical ? QPointF(0, r.bottom() + 1) : QPointF(r.right() + 1, 0));
        int i = 0;
        // Stops are spread evenly: three colours land on 0, 0.5 and 1. The max keeps a single
        // colour from dividing by zero.
        for (const QColor& c : colors)
            g.setColorAt(static_cast<double>(i++) / std::max<size_t>(1, colors.size() - 1), c);
        p.fillRect(r, g);
        ++half;
    }
    return image;
}

// Eight frames of Size x Size: active normal, hot, pressed, disabled, then inactive.
template <class Draw> QImage EightFrames(int Size, Draw&& DrawFrame) {
    QImage image(Size, Size * 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Frame 6 is drawn as state 6 % 4 = 2, pressed, and as inactive because 6 is not below 4.
    // FrameIndex does the reverse sum, so the two must change together.
    for (int frame = 0; frame < 8; ++frame) {
        // Undoes the shift and also the opacity, pen and font that DrawFrame sets, so no frame
        // inherits them from the one before.
        p.save();
        p.translate(0, frame * Size);
        DrawFrame(p, static_cast<TThemeButtonState>(frame % 4), frame < 4);
        p.restore();
    }
    return image;
}

QImage ButtonFaces(QColor Base) {
    return EightFrames(cButtonFrame, [&](QPainter& p, TThemeButtonState state, bool active) {
        QColor fill = state == tbsHot ? Base.lighter(125) : state == tbsPressed ? Base.darker(130) : Base;
        // Disabled is tested first, so a disabled face looks the same in active and inactive
        // windows.
        p.setOpacity(state == tbsDisabled ? 0.45 : active ? 1.0 : 0.6);
        QLinearGradient g(0, 0, 0, cButtonFrame);
        g.setColorAt(0, fill.lighter(140));
        g.setColorAt(1, fill);
        p.setBrush(g);
        p.setPen(QPen(Qt::white, 1));
        // The half-pixel offset puts the one-pixel outline on whole pixels: running from 0.5 to
        // 20.5, it stays within the frame's 21 pixels and does not spill into the next frame.
        p.drawRoundedRect(QRectF(0.5, 0.5, cButtonFrame - 1, cButtonFrame - 1), 3, 3);
    });
}

// DrawShape paints in a 13 x 13 space whose origin is the frame's corner. The shape is the same in
// all eight frames and only the opacity varies, so hot and pressed are told apart by the button
// face.
template <class Shape> QImage Glyphs(Shape&& DrawShape) {
    return EightFrames(cGlyphFrame, [&](QPainter& p, TThemeButtonState state, bool active) {
        p.setOpacity(state == tbsDisabled ? 0.4 : active ? 1.0 : 0.8);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap));
        p.setBrush(Qt::NoBrush);
        DrawShape(p);
    });
}

TRect SourceFrame(int Frame, int Size) {
    return {0, Frame * Size, Size, Frame * Size + Size};
}

// Relies on the numeric values of TThemeButtonState: inactive and hot gives 4 + 1 = 5. Reordering
// that enum would pick the wrong pictures.
int FrameIndex(bool Active, TThemeButtonState State) {
    return (Active ? 0 : 4) + static_cast<int>(State);
}

} // namespace

// The constructor asks QApplication for its style and font, so the first call must come after the
// application object exists. The instance lives until the program ends, which lets each frame keep
// a plain reference to it.
TFormThemeData_WinXP& TFormThemeData_WinXP::ThemeDataInstance() {
    static TFormThemeData_WinXP instance;
    return instance;
}

TFormThemeData_WinXP::TFormThemeData_WinXP() {
    const QColor blue(0x00, 0x55, 0xE5), pale(0x7A, 0x96, 0xDF);
    FImages[iCaptionFrame] = TwoHalves(66, 29, {QColor(0x3A, 0x80, 0xF3), blue, QColor(0x02, 0x48, 0xD0)},
                                       {QColor(0xA6, 0xBC, 0xEE), pale, QColor(0x6C, 0x8A, 0xD8)}, true);
    FImages[iFrameBottom] =
        TwoHalves(49, 5, {blue, QColor(0x00, 0x30, 0x9C)}, {pale, QColor(0x5F, 0x7C, 0xC8)}, true);
    // The colour order is swapped between the left and right edges so that the darker colour lies
    // on the window's outer side in both.
    FImages[iFrameLeft] =
        TwoHalves(5, 31, {QColor(0x00, 0x30, 0x9C), blue}, {QColor(0x5F, 0x7C, 0xC8), pale}, false);
    FImages[iFrameRight] =
        TwoHalves(5, 31, {blue, QColor(0x00, 0x30, 0x9C)}, {pale, QColor(0x5F, 0x7C, 0xC8)}, false);
    FImages[iCaptionButton] = ButtonFaces(QColor(0x22, 0x63, 0xE6));
    FImages[iCloseButton] = ButtonFaces(QColor(0xE0, 0x4A, 0x2A));
    FImages[iCloseGlyph] = Glyphs([](QPainter& p) {
        p.drawLine(QPointF(3, 3), QPointF(10, 10));
        p.drawLine(QPointF(10, 3), QPointF(3, 10));
    });
    FImages[iMaxGlyph] = Glyphs([](QPainter& p) {
        p.drawRect(QRectF(2.5, 2.5, 8, 8));
        p.drawLine(QPointF(2.5, 3.5), QPointF(10.5, 3.5));
    });
    FImages[iMinGlyph] = Glyphs([](QPainter& p) { p.drawLine(QPointF(3, 10), QPointF(8, 10)); });
    FImages[iRestoreGlyph] = Glyphs([](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        p.drawRect(QRectF(1.5, 5.5, 7, 6));
    });
    FImages[iHelpGlyph] = Glyphs([](QPainter& p) {
        QFont f;
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, cGlyphFrame, cGlyphFrame), Qt::AlignCenter, QStringLiteral("?"));
    });
    FSystemCaptionHeight = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    FCaptionFont = QApplication::font();
    FCaptionFont.setFamily(QStringLiteral("Trebuchet MS"));
    FCaptionFont.setPixelSize(13);
    FCaptionFont.setBold(true);
    // The font must be complete before it is measured, since the caption height follows from it: a
    // text height of 16 gives 16 + 3 * 4 = 28.
    FCaptionTextHeight = QFontMetrics(FCaptionFont).height();
    FCaptionHeight = FCaptionTextHeight + 3 * FBorderWidth;
}

// ThemeFormLayout gives the indices their meaning: 0 border, 1 caption height, 2 text height, 3
// gap between buttons, 4 right margin, 5 and 6 space above and below the buttons, 7 icon size, 8
// text margin at a bare caption end, 9 gap between text and a neighbour, 10 icon indent. Any other
// index yields 0.
int TFormThemeData_WinXP::GetMetric(int Index) {
    switch (Index) {
    case 0:
        return FBorderWidth;
    case 1:
        return FCaptionHeight;
    case 2:
        return FCaptionTextHeight;
    case 3:
        return 2;
    case 4:
    case 5:
        return 6;
    case 6:
        return 3;
    case 7:
        return 16;
    case 8:
        return 8;
    case 9:
        return 4;
    case 10:
        return 2;
    default:
        return 0;
    }
}

void TFormThemeData_WinXP::PaintEdge(QPainter& Canvas, TImage Image, const QRect& Rect, bool Active,
                                     const TRect& Inner) {
    const QImage& image = FImages[Image];
    // Only the source rectangle moves between the halves; Inner stays the same. In the bottom
    // edge's image, 10 pixels high, active takes rows 0 to 4 and inactive rows 5 to 9.
    const int half = image.height() / 2;
    StretchDrawNineGrid(Canvas, XPTRect(Rect), Inner,
                        TRect{0, Active ? 0 : half, image.width(), Active ? half : 2 * half}, image, false);
}

// Inner is the middle cell of the grid within one half. Of 49 x 5 pixels, 4 at either end and 1
// above and below belong to the outer cells.
void TFormThemeData_WinXP::PaintFrameBottom(QPainter& Canvas, const QRect& Rect, bool Active) {
    PaintEdge(Canvas, iFrameBottom, Rect, Active, TRect{4, 1, 45, 4});
}
void TFormThemeData_WinXP::PaintFrameLeft(QPainter& Canvas, const QRect& Rect, bool Active) {
    PaintEdge(Canvas, iFrameLeft, Rect, Active, TRect{1, 0, 4, 31});
}
void TFormThemeData_WinXP::PaintFrameRight(QPainter& Canvas, const QRect& Rect, bool Active) {
    PaintEdge(Canvas, iFrameRight, Rect, Active, TRect{1, 0, 4, 31});
}
void TFormThemeData_WinXP::PaintCaptionBar(QPainter& Canvas, const QRect& Rect, bool Active) {
    PaintEdge(Canvas, iCaptionFrame, Rect, Active, TRect{27, 9, 31, 13});
}

// One frame number serves both images because face and glyph strips share their order. The glyph
// is inset by 4 pixels on each side, so a 19-pixel button shows the 13-pixel glyph at 11 pixels,
// hence the smooth scaling.
void TFormThemeData_WinXP::PaintButton(QPainter& Canvas, TImage Face, TImage Glyph, const QRect& Rect,
                                       bool Active, TThemeButtonState State) {
    const int frame = FrameIndex(Active, State);
    StretchDrawNineGrid(Canvas, XPTRect(Rect), TRect{4, 4, 17, 17}, SourceFrame(frame, cButtonFrame),
                        FImages[Face], true);
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.drawImage(Rect.adjusted(4, 4, -4, -4), FImages[Glyph],
                     QRect(0, frame * cGlyphFrame, cGlyphFrame, cGlyphFrame));
    Canvas.restore();
}

void TFormThemeData_WinXP::PaintCloseButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                            TThemeButtonState State) {
    PaintButton(Canvas, iCloseButton, iCloseGlyph, Rect, Active, State);
}
void TFormThemeData_WinXP::PaintHelpButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                           TThemeButtonState State) {
    PaintButton(Canvas, iCaptionButton, iHelpGlyph, Rect, Active, State);
}
void TFormThemeData_WinXP::PaintMaximizeButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                               TThemeButtonState State) {
    PaintButton(Canvas, iCaptionButton, iMaxGlyph, Rect, Active, State);
}
void TFormThemeData_WinXP::PaintMinimizeButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                               TThemeButtonState State) {
    PaintButton(Canvas, iCaptionButton, iMinGlyph, Rect, Active, State);
}
void TFormThemeData_WinXP::PaintRestoreButton(QPainter& Canvas, const QRect& Rect, bool Active,
                                              TThemeButtonState State) {
    PaintButton(Canvas, iCaptionButton, iRestoreGlyph, Rect, Active, State);
}

void TFormThemeData_WinXP::PaintCaptionIcon(QPainter& Canvas, const QRect& Rect, const QIcon& Icon,
                                            bool /*Active*/) {
    Icon.paint(&Canvas, Rect);
}

void TFormThemeData_WinXP::PaintCaptionText(QPainter& Canvas, const QRect& Rect, const QString& Text,
                                            bool /*Active*/) {
    Canvas.save();
    Canvas.setFont(FCaptionFont);
    // Shortened with the same font it is drawn in, so that the measured width holds. The dark copy
    // goes down first, one pixel right and below, and the white text then covers it except for the
    // shadow.
    const QString shown = QFontMetrics(FCaptionFont).elidedText(Text, Qt::ElideRight, Rect.width());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    Canvas.setPen(QColor(0x0A, 0x18, 0x83));
    Canvas.drawText(Rect.translated(1, 1), flags, shown);
    Canvas.setPen(Qt::white);
    Canvas.drawText(Rect, flags, shown);
    Canvas.restore();
}

QRegion TFormThemeData_WinXP::CreateFrameRegion(int Width, int Height) {
    QRegion region(0, 0, Width, Height);
    // Rounded top corners: pixels cut from each end of the first five rows.
    const int cut[] = {5, 3, 2, 1, 1};
    for (int row = 0; row < 5; ++row) {
        // At Width 408 the first row keeps x from 5 to 402. The bottom corners stay square.
        region -= QRegion(0, row, cut[row], 1);
        region -= QRegion(Width - cut[row], row, cut[row], 1);
    }
    return region;
}

// ---------------------------------------------------------------------------------------

TThemeFormLayout ThemeFormLayout(const TThemeFormState& State, TFormThemeData& Data) {
    TThemeFormLayout layout;
    const int W = State.Width, B = Data.GetMetric(0), CH = Data.GetMetric(1), textHeight = Data.GetMetric(2),
              gap = Data.GetMetric(3), right = Data.GetMetric(4), top = Data.GetMetric(5);
    // The buttons are squares filling the caption's height less the space above and below: 28 - 6
    // - 3 = 19.
    const int S = CH - top - Data.GetMetric(6);
    const bool sizingStyle = State.BorderStyle == bsSingle || State.BorderStyle == bsSizeable;
    const bool minMax = State.MinimizeIcon || State.MaximizeIcon;
    if (State.SystemMenu) layout.Close = QRect(W - right - S, top, S, S);
    // Either icon brings up both buttons, and the one not asked for is shown disabled. At width
    // 408 with 19-pixel buttons, Close starts at 383, Maximize at 362 and Minimize at 341.
    if (sizingStyle && State.SystemMenu && minMax) {
        layout.Maximize = QRect(W - right - 2 * S - gap, top, S, S);
        layout.ShowRestore = State.Maximized;
        layout.MaximizeDisabled = !State.MaximizeIcon;
        layout.Minimize = QRect(W - right - 3 * S - 2 * gap, top, S, S);
        layout.MinimizeDisabled = !State.MinimizeIcon;
    }
    // Help uses the same place as Maximize. The two never meet: Maximize needs a sizing style and
    // a minimize or maximize icon, while Help needs the dialog style or neither icon.
    if (State.SystemMenu && State.HelpIcon && (!minMax || State.BorderStyle == bsDialog))
        layout.Help = QRect(W - right - 2 * S - gap, top, S, S);
    const int iconSize = Data.GetMetric(7);
    if (State.SystemMenu && State.BorderStyle != bsDialog)
        layout.Icon = QRect(B + Data.GetMetric(10), (CH - iconSize + B) / 2, iconSize, iconSize);
    // The text ends before the leftmost button, with or without an icon, so that no button
    // covers it.
    int textRight = W - Data.GetMetric(8);
    for (const QRect& button : {layout.Help, layout.Minimize, layout.Maximize, layout.Close})
        if (!button.isEmpty()) textRight = std::min(textRight, button.left() - Data.GetMetric(9));
    // right() is the icon's last pixel, so one is added before the gap: an icon from 6 to 21 puts
    // the text at 26.
    const int textLeft =
        layout.Icon.isEmpty() ? Data.GetMetric(8) : layout.Icon.right() + 1 + Data.GetMetric(9);
    // Both corner points are inclusive, hence the - 1. The text is centred between the top border
    // and the caption's lower end: with caption 28, text 16 and border 4 it covers rows 8 to 23.
    layout.Text = QRect(QPoint(textLeft, (CH - textHeight - B) / 2 + B),
                        QPoint(textRight - 1, (CH - textHeight - B) / 2 + B + textHeight - 1));
    return layout;
}

// Disabled buttons are reported too; RunCommand is what ignores them. A button that is not shown
// has a null rectangle, which contains no point.
TThemeFormButton ThemeFormButtonAt(const TThemeFormLayout& Layout, const QPoint& Point) {
    if (Layout.Help.contains(Point)) return tfbHelp;
    if (Layout.Maximize.contains(Point)) return tfbMaximize;
    if (Layout.Minimize.contains(Point)) return tfbMinimize;
    if (Layout.Close.contains(Point)) return tfbClose;
    return tfbNone;
}

TFormBorderStyle FormBorderStyleOf(const QWidget* Form) {
    const auto* dialog = dynamic_cast<const QDialog*>(Form);
    if (!dialog) return bsSizeable;
    const bool fixed = Form->minimumSize() == Form->maximumSize();
    if (!fixed && (dialog->isSizeGripEnabled() || (Form->windowFlags() & Qt::WindowMaximizeButtonHint)))
        return bsSizeable;
    return bsDialog;
}

// The style is worked out before the other constructor changes the form's flags and size limits.
TThemeForm::TThemeForm(QWidget* Form, TFormThemeData& Data)
    : TThemeForm(Form, Data, FormBorderStyleOf(Form)) {}

// The form becomes the parent and so owns the frame. FIcons copies the window flags at this
// moment, and State reads the caption buttons from that copy, so flags changed on the form later
// do not alter them.
TThemeForm::TThemeForm(QWidget* Form, TFormThemeData& Data, TFormBorderStyle Style)
    : QWidget(Form)
    , BorderStyle(Style)
    , FForm(Form)
    , FData(Data)
    , FIcons(Form->windowFlags()) {
    setObjectName(QLatin1String(cDrawnFrameName));
    const bool wasVisible = Form->isVisible();
    // Changing the flags of a window hides it in Qt, which is why its visibility is noted first
    // and restored at the end.
    Form->setWindowFlags(Form->windowFlags() | Qt::FramelessWindowHint);
    const int B = Data.GetMetric(0), CH = Data.GetMetric(1);
    // The frame is now part of the form: it grows so that its client area keeps its size.
    Form->setContentsMargins(B, CH, B, B);
    // With border 4 and caption 28, a 400 x 300 form becomes 408 x 332 and its contents keep 400 x
    // 300.
    const QSize framed(Form->width() + 2 * B, Form->height() + CH + B);
    if (Form->minimumSize() == Form->maximumSize())
        Form->setFixedSize(framed);
    else {
        // Dragged smaller, the caption and the frame's edges stay.
        Form->setMinimumHeight(std::max(Form->minimumHeight() + CH + B, CH + 4));
        Form->resize(framed);
    }
    QPalette pal = Form->palette();
    pal.setColor(QPalette::Window, XPQColor(Data.GetFormColor()));
    Form->setPalette(pal);
    // Without tracking, moves would arrive only while a button is held, and neither hot buttons
    // nor sizing cursors would appear.
    setMouseTracking(true);
    Form->installEventFilter(this);
    // The resize above happened before the filter was installed, so the frame has to be fitted
    // once by hand.
    FollowForm();
    if (wasVisible) Form->show();
}

TThemeFormState TThemeForm::State() const {
    TThemeFormState state;
    state.Width = FForm->width();
    state.Height = FForm->height();
    state.SystemMenu = FIcons & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    state.MinimizeIcon = FIcons & Qt::WindowMinimizeButtonHint;
    state.MaximizeIcon = FIcons & Qt::WindowMaximizeButtonHint;
    state.HelpIcon = FIcons & Qt::WindowContextHelpButtonHint;
    state.Maximized = FForm->isMaximized();
    state.BorderStyle = BorderStyle;
    return state;
}

void TThemeForm::FollowForm() {
    setGeometry(FForm->rect());
    // Cutting out the contents rectangle lets clicks and painting in the client area reach the
    // form and its other children, although this widget lies on top of them.
    setMask(QRegion(rect()) - QRegion(FForm->contentsRect()));
    FForm->setMask(FData.CreateFrameRegion(FForm->width(), FForm->height()));
    raise();
    update();
}

// Only watches: the event is passed on, so the form still handles it. Changes that leave the size
// alone need just a repaint, which reads the title, icon and active state afresh.
bool TThemeForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FForm) {
        switch (Event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            FollowForm();
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TThemeForm::PaintNonClient(QPainter& Canvas, bool Active) {
    const TThemeFormLayout layout = Layout();
    const int W = width(), H = height(), B = FData.GetMetric(0), CH = FData.GetMetric(1);
    // A QPainter cannot open an image of zero size, hence the minimum of one pixel each way.
    QImage caption(std::max(1, W), std::max(1, CH), QImage::Format_ARGB32_Premultiplied);
    caption.fill(Qt::transparent);
    {
        QPainter p(&caption);
        FData.PaintCaptionBar(p, QRect(0, 0, W, CH), Active);
        if (!layout.Icon.isEmpty()) {
            const QIcon icon =
                FForm->windowIcon().isNull() ? QApplication::windowIcon() : FForm->windowIcon();
            FData.PaintCaptionIcon(p, layout.Icon, icon, Active);
        }
        // Disabled wins over pressed, and pressed over hot, so a disabled button does not react
        // visibly to a click.
        auto state = [&](TThemeFormButton Button, bool Disabled) {
            if (Disabled) return tbsDisabled;
            if (FPressed == Button) return tbsPressed;
            return FHot == Button ? tbsHot : tbsNormal;
        };
        if (!layout.Close.isEmpty()) FData.PaintCloseButton(p, layout.Close, Active, state(tfbClose, false));
        if (!layout.Maximize.isEmpty()) {
            const TThemeButtonState s = state(tfbMaximize, layout.MaximizeDisabled);
            if (layout.ShowRestore)
                FData.PaintRestoreButton(p, layout.Maximize, Active, s);
            else
                FData.PaintMaximizeButton(p, layout.Maximize, Active, s);
        }
        if (!layout.Minimize.isEmpty())
            FData.PaintMinimizeButton(p, layout.Minimize, Active,
                                      state(tfbMinimize, layout.MinimizeDisabled));
        if (!layout.Help.isEmpty()) FData.PaintHelpButton(p, layout.Help, Active, state(tfbHelp, false));
        FData.PaintCaptionText(p, layout.Text, FForm->windowTitle(), Active);
    }
    Canvas.drawImage(0, 0, caption);
    // The sides stop above the bottom strip, which spans the full width and supplies both lower
    // corners. At 408 x 332 the sides cover rows 28 to 327 and the strip rows 328 to 331.
    FData.PaintFrameLeft(Canvas, QRect(0, CH, B, H - CH - B), Active);
    FData.PaintFrameBottom(Canvas, QRect(0, H - B, W, B), Active);
    FData.PaintFrameRight(Canvas, QRect(W - B, CH, B, H - CH - B), Active);
}

void TThemeForm::paintEvent(QPaintEvent* /*Event*/) {
    QPainter canvas(this);
    PaintNonClient(canvas, FForm->isActiveWindow());
}

void TThemeForm::SetHot(TThemeFormButton Value) {
    // Mouse moves call this constantly; returning early avoids a repaint for each one.
    if (Value == FHot) return;
    FHot = Value;
    update();
}

void TThemeForm::SetPressed(TThemeFormButton Value) {
    if (Value == FPressed) return;
    FPressed = Value;
    update();
}

// At 408 x 332 with border 4, x from 0 to 3 is the left edge, x from 404 the right and y from 328
// the bottom; a lower corner gives two edges. The top is never an edge, so the caption stays free
// for moving.
Qt::Edges TThemeForm::ResizeEdgesAt(const QPoint& Point) const {
    Qt::Edges edges;
    if (BorderStyle != bsSizeable && BorderStyle != bsSizeToolWin) return edges;
    if (FForm->isMaximized() || FForm->minimumSize() == FForm->maximumSize()) return edges;
    const int B = FData.GetMetric(0);
    if (Point.x() < B) edges |= Qt::LeftEdge;
    if (Point.x() >= width() - B) edges |= Qt::RightEdge;
    if (Point.y() >= height() - B) edges |= Qt::BottomEdge;
    return edges;
}

void TThemeForm::mouseMoveEvent(QMouseEvent* Event) {
    const Qt::Edges edges = ResizeEdgesAt(Event->position().toPoint());
    // The sizing border shows its cursor, as a system frame would.
    if (edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & Qt::BottomEdge)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    const TThemeFormButton under = ThemeFormButtonAt(Layout(), Event->position().toPoint());
    // FCapture holds the button that was pressed until release, so sliding off and back presses it
    // again. Meanwhile no other button turns hot.
    if (FCapture != tfbNone) {
        // The button looks pressed only while the cursor is on it.
        SetPressed(under == FCapture ? FCapture : tfbNone);
        return;
    }
    SetHot(under);
}

void TThemeForm::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    const QPoint at = Event->position().toPoint();
    const TThemeFormButton under = ThemeFormButtonAt(Layout(), at);
    SetPressed(under);
    // A button only arms here; its command waits for mouseReleaseEvent.
    if (under != tfbNone) {
        FCapture = under;
        return;
    }
    QWindow* window = FForm->windowHandle();
    // The native window handle is null until Qt has created the window.
    if (!window) return;
    // Edges are tested before the caption because they overlap: at (2, 10) a sizeable form resizes
    // rather than moves.
    const Qt::Edges edges = ResizeEdgesAt(at);
    if (edges)
        window->startSystemResize(edges);
    else if (at.y() < FData.GetMetric(1))
        window->startSystemMove();
}

void TThemeForm::mouseReleaseEvent(QMouseEvent* /*Event*/) {
    if (FCapture == tfbNone) return;
    const TThemeFormButton button = FCapture;
    // Has to be read before SetPressed clears FPressed. It is false if the cursor was dragged off
    // the button, which cancels the click.
    const bool onIt = FPressed == FCapture;
    // The press is cleared before the command runs, so whatever the command sets off finds the
    // frame idle.
    FCapture = tfbNone;
    SetPressed(tfbNone);
    if (onIt) RunCommand(button);
}

// Acts only on the caption outside the buttons, and only where an enabled maximize button is
// shown. RunCommand then either maximizes or restores.
void TThemeForm::mouseDoubleClickEvent(QMouseEvent* Event) {
    const TThemeFormLayout layout = Layout();
    if (Event->position().y() < FData.GetMetric(1) &&
        ThemeFormButtonAt(layout, Event->position().toPoint()) == tfbNone && !layout.Maximize.isEmpty() &&
        !layout.MaximizeDisabled)
        RunCommand(tfbMaximize);
}

void TThemeForm::leaveEvent(QEvent* /*Event*/) {
    // No further moves arrive once the cursor is outside, so the highlight would otherwise stay.
    SetHot(tfbNone);
}

void TThemeForm::RunCommand(TThemeFormButton Button) {
    // The layout is computed afresh because callers may pass a button that is hidden or disabled.
    // Its ShowRestore follows the form's current state, which makes tfbMaximize a toggle.
    const TThemeFormLayout layout = Layout();
    switch (Button) {
    case tfbHelp:
        QWhatsThis::enterWhatsThisMode();
        break;
    case tfbMinimize:
        if (!layout.Minimize.isEmpty() && !layout.MinimizeDisabled) FForm->showMinimized();
        break;
    case tfbMaximize:
        if (layout.Maximize.isEmpty() || layout.MaximizeDisabled) break;
        if (layout.ShowRestore)
            FForm->showNormal();
        else
            FForm->showMaximized();
        break;
    case tfbClose:
        // Goes through the form's close event, so the form can still refuse.
        FForm->close();
        break;
    case tfbNone:
        break;
    }
}

void ApplyThemeForm(QWidget* Dialog) {
    ApplyThemeForm(Dialog, FormBorderStyleOf(Dialog));
}

// Looks at direct children only, so a frame belonging to a nested window is not taken for this
// form's. Form must not be null.
TThemeForm* FindThemeForm(const QWidget* Form) {
    // The frame has no meta-object of its own, so it is told from the form's other
    // children by its type.
    for (QObject* child : Form->children())
        if (auto* frame = dynamic_cast<TThemeForm*>(child)) return frame;
    return nullptr;
}

// A form that already has a frame is left as it is, and the Style given is then ignored.
void ApplyThemeForm(QWidget* Dialog, TFormBorderStyle Style) {
    // Where a window manager draws captions, the form keeps the one it gives rather than a
    // second one drawn inside.
    if (GetCurrentVisualStyle() != vsXP || FindThemeForm(Dialog) || WindowManagerDrawsFrames()) return;
    // The pointer is not kept: the constructor attaches the frame to the form, which deletes it
    // along with its other children.
    new TThemeForm(Dialog, TFormThemeData_WinXP::ThemeDataInstance(), Style);
}

