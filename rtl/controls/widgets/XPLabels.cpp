/*
 * Draws a caption with an optional glyph, sizes itself to both, and reacts to the mouse as a
 * hot-tracked link. Measuring and painting share one set of text flags, so the size set by the
 * automatic sizing fits what is drawn later. Entering the label saves its palette, font and cursor
 * before the hot ones replace them, and leaving puts them back. A left click runs the handler
 * first and then follows the link, provided the label still exists.
 */
#include "rtl/controls/widgets/XPLabels.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QUrl>

#include "rtl/controls/base/XPBitmapUtils.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"

std::function<void(const QString& Address)> LinkNavigateHook;
std::function<void(const QString& Address)> LinkNavigateNewWindowHook;

// Works on a converted copy, so the glyph passed in keeps its colours. A null glyph gives a null
// image.
QImage DisabledGlyph(const QImage& Glyph, bool Sunken) {
    if (Glyph.isNull()) return {};
    QImage image = Glyph.convertToFormat(QImage::Format_ARGB32);
    if (Sunken)
        GrayscaleBitmap(image);
    else
        LightenGrayBitmap(image);
    return image;
}

TXPLabel::TXPLabel(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(40, 13);
    FNormalPalette = palette();
    FNormalFont = font();
    FNormalCursor = cursor();
}

void TXPLabel::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    // Drawn by the label itself: its caption is what a screen reader reads.
    setAccessibleName(Value);
    AdjustSize();
    update();
    UpdateMnemonic();
}

void TXPLabel::SetFocusControl(QWidget* Value) {
    FFocusControl = Value;
    UpdateMnemonic();
}

void TXPLabel::UpdateMnemonic() {
    // The shortcut is rebuilt from scratch, because both the caption and the focus control decide
    // whether there is one. Without a control or a marked character the label is left with none.
    delete FMnemonic;
    FMnemonic = nullptr;
    const QKeySequence key = QKeySequence::mnemonic(FCaption);
    if (!FFocusControl || key.isEmpty()) return;
    FMnemonic = new QShortcut(key, this); // owned by the label
    FMnemonic->setContext(Qt::WindowShortcut);
    QObject::connect(FMnemonic, &QShortcut::activated, this, [this] {
        // Only a label that shows its mnemonic hands on the focus, to a control that takes it.
        QWidget* target = FFocusControl;
        if (ShowAccelChar && target && target->isEnabled() && target->isVisible() &&
            target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::ShortcutFocusReason);
    });
}

void TXPLabel::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    FDisabledGlyph = DisabledGlyph(Value, FSunkenDisabled);
    AdjustSize();
    update();
}

void TXPLabel::SetGlyphLayout(TXPGlyphLayout Value) {
    if (Value == FGlyphLayout) return;
    FGlyphLayout = Value;
    AdjustSize();
    update();
}

void TXPLabel::SetOrientation(TXPTextOrientation Value) {
    if (Value == FOrientation) return;
    const bool wasVertical = FOrientation != xtoDefault;
    FOrientation = Value;
    // Only a change between horizontal and vertical swaps the sides: 40 x 13 becomes 13 x 40.
    // Going from one vertical direction to the other keeps the size.
    if (wasVertical != (Value != xtoDefault)) resize(height(), width());
    AdjustSize();
    update();
}

void TXPLabel::SetSunkenDisabled(bool Value) {
    if (Value == FSunkenDisabled) return;
    FSunkenDisabled = Value;
    AdjustSize();
    update();
}

void TXPLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustSize();
}

// Used for measuring and for painting alike; a flag added in only one of those places would make
// the text miss its measured size.
int TXPLabel::TextFlags() const {
    int flags = 0;
    if (!isEnabled() && FSunkenDisabled) flags |= stSunken;
    if (WordWrap) flags |= stWordWrap;
    if (!ShowAccelChar) flags |= stNoPrefix;
    if (SmoothDraw()) flags |= stSmooth;
    if (FOrientation == xtoVertical) flags |= stVertical;
    if (FOrientation == xtoVerticalClockwise) flags |= stVertical | stTopToBottom;
    return flags;
}

QSize TXPLabel::MeasureSize() const {
    const QSize text = MeasureSmoothText({0, 0, width(), height()}, FCaption, font(), TextFlags(),
                                         epNone); // natural size: an ellipsis only shortens what does not fit
    if (FGlyph.isNull()) return text;
    // Three pixels separate glyph and text along the reading direction. A 40 x 13 text with a 16 x
    // 16 glyph takes 59 x 16; for vertical text the widths are compared and the heights added
    // instead.
    if (FOrientation == xtoDefault)
        return {text.width() + FGlyph.width() + 3, qMax(text.height(), FGlyph.height())};
    return {qMax(text.width(), FGlyph.width()), text.height() + FGlyph.height() + 3};
}

void TXPLabel::AdjustSize() {
    // A wrapped label keeps its size, since its width is what the text is wrapped to.
    if (FAutoSize && !WordWrap) resize(MeasureSize());
}

void TXPLabel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    TColor color = QColorToColor(palette().color(QPalette::WindowText));
    if (!isEnabled() && !FSunkenDisabled) color = clBtnFace;
    QRect text = rect();
    if (!FGlyph.isNull()) {
        const QImage& bitmap = isEnabled() ? FGlyph : FDisabledGlyph;
        const int w = bitmap.width(), h = bitmap.height();
        QPoint at;
        const bool left = FGlyphLayout == xglLeft;
        switch (FOrientation) {
        case xtoDefault:
            // QRect::right() is the last pixel inside, hence the + 1. In a label 60 wide a
            // right-hand glyph of 16 starts at 59 + 1 - 16 = 44, and the text keeps the 41 pixels
            // from 0 to 40.
            at = left ? text.topLeft() : QPoint(text.right() + 1 - w, text.top());
            left ? text.setLeft(text.left() + w + 3) : text.setRight(text.right() - w - 3);
            break;
        case xtoVertical:
            // This text reads from bottom to top, so the glyph before it sits at the bottom; the
            // clockwise case below is the mirror of it.
            at = left ? QPoint(text.left(), text.bottom() + 1 - h) : text.topLeft();
            left ? text.setBottom(text.bottom() - h - 3) : text.setTop(text.top() + h + 3);
            break;
        case xtoVerticalClockwise:
            at = left ? QPoint(text.right() + 1 - w, text.top())
                      : QPoint(text.right() + 1 - w, text.bottom() + 1 - h);
            left ? text.setTop(text.top() + h + 3) : text.setBottom(text.bottom() - h - 3);
            break;
        }
        QImage face(w, h, QImage::Format_ARGB32);
        face.fill(Qt::transparent);
        // The colour of the glyph's bottom-left pixel is taken as the transparent one.
        TransparentBlit(face, 0, 0, w, h, bitmap.convertToFormat(QImage::Format_ARGB32), 0, 0,
                        QColorToColor(QColor(bitmap.pixel(0, h - 1))));
        canvas.drawImage(at, face);
    }
    DrawSmoothText(canvas, XPTRect(text), FCaption, font(), color, Alignment, Layout, TextFlags(),
                   EllipsisPosition);
}

void TXPLabel::enterEvent(QEnterEvent* Event) {
    TXPCustomControl::enterEvent(Event);
    if (OnMouseEnter) OnMouseEnter();
    // Already hot (an enter without a leave): the normal values stay the ones kept before.
    if (!isEnabled() || FHot) return;
    // Set while the hot values are applied, because setFont sends a FontChange at once and
    // changeEvent must not take the hot font for the normal one.
    FTracking = true;
    FNormalPalette = palette();
    FNormalFont = font();
    FNormalCursor = cursor();
    FHot = true;
    if (HotTrack.TrackFontColor) {
        QPalette hot = palette();
        hot.setColor(QPalette::WindowText, XPQColor(HotTrack.HotFontColor));
        setPalette(hot);
    }
    if (HotTrack.TrackFontStyle) {
        QFont hot = font();
        // Each bit is set or cleared explicitly, so the hot style replaces the normal one instead
        // of adding to it: 5 gives bold and underline, without italic or strike out.
        hot.setBold((HotTrack.HotFontStyle & 1) != 0);
        hot.setItalic((HotTrack.HotFontStyle & 2) != 0);
        hot.setUnderline((HotTrack.HotFontStyle & 4) != 0);
        hot.setStrikeOut((HotTrack.HotFontStyle & 8) != 0);
        setFont(hot);
    }
    if (HotTrack.TrackCursor) setCursor(HotTrack.HotCursor);
    FTracking = false;
}

void TXPLabel::leaveEvent(QEvent* Event) {
    TXPCustomControl::leaveEvent(Event);
    // Restores whether or not the label was disabled meanwhile.
    if (!FHot) {
        if (OnMouseLeave) OnMouseLeave();
        return;
    }
    FHot = false;
    if (HotTrack.TrackFontColor) setPalette(FNormalPalette);
    if (HotTrack.TrackFontStyle) setFont(FNormalFont);
    if (HotTrack.TrackCursor) setCursor(FNormalCursor);
    if (OnMouseLeave) OnMouseLeave();
}

void TXPLabel::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !rect().contains(Event->position().toPoint())) return;
    // A click may take the label away with its page (a link that navigates): nothing of it
    // is read once it is gone.
    const QPointer<TXPLabel> alive(this);
    if (OnClick) OnClick();
    // For xlsCustom, FollowLink would call OnClick a second time.
    if (alive && LinkStyle != xlsCustom) FollowLink();
}

// An empty address ends this for each style, xlsCustom included. A navigation hook that has not
// been set makes the link do nothing.
void TXPLabel::FollowLink() {
    if (LinkAddress.isEmpty()) return;
    switch (LinkStyle) {
    case xlsCustom:
        if (OnClick) OnClick();
        break;
    case xlsNavigate:
        if (LinkNavigateHook) LinkNavigateHook(LinkAddress);
        break;
    case xlsNavigateInNewWindow:
        if (LinkNavigateNewWindowHook) LinkNavigateNewWindowHook(LinkAddress);
        break;
    case xlsOpenExternally:
        QDesktopServices::openUrl(QUrl::fromUserInput(LinkAddress));
        break;
    }
}

void TXPLabel::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange) {
        // A font set while the label is not hot becomes the one that leaving restores.
        if (!FTracking && Event->type() == QEvent::FontChange && !FHot) FNormalFont = font();
        AdjustSize();
        update();
    }
}

void TXPLabel::AppearanceChanged() {
    AdjustSize();
    update();
}
