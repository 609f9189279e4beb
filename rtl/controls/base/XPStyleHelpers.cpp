/*
 * Supplies edit colours, the check box size, recoloured glyphs and the parent's background to the
 * painting code. The functions are independent of each other and keep no state; they read the
 * current style, the palettes and the system colours at each call, so a result held by a caller
 * does not follow a later change of theme.
 */
#include "rtl/controls/base/XPStyleHelpers.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"

void GetThemedEditColors(const QWidget* Control, bool Enabled, bool ReadOnly, TColor& Color,
                         TColor& FontColor) {
    if (GetCurrentVisualStyle() != vsThemed) return;
    const QPalette palette = Control ? Control->palette() : QApplication::palette();
    // Disabled whatever the read-only flag; a read-only edit has the window's colour.
    const QPalette::ColorGroup group = Enabled ? QPalette::Active : QPalette::Disabled;
    Color = QColorToColor(palette.color(group, Enabled && ReadOnly ? QPalette::Window : QPalette::Base));
    FontColor = QColorToColor(palette.color(group, QPalette::Text));
}

QPoint GetCheckBoxSize() {
    // The point carries a size: X is the width and Y the height of the style's indicator.
    QStyle* style = ClassicLookStyle();
    return {style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight)};
}

void MapToSystemColors(QImage& Image) {
    const struct {
        QRgb From;
        TColor To;
    } map[] = {{qRgb(255, 255, 255), clBtnHighlight},
               {qRgb(192, 192, 192), clBtnFace},
               {qRgb(128, 128, 128), clBtnShadow},
               {qRgb(0, 0, 0), clBtnText}};
    // The loop below treats each scan line as QRgb values, which needs a 32-bit format; other
    // images are converted in place, so the caller's image may change format.
    if (Image.format() != QImage::Format_ARGB32 && Image.format() != QImage::Format_RGB32)
        Image = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            for (const auto& m : map)
                if ((line[x] & 0xFFFFFF) == (m.From & 0xFFFFFF)) {
                    const QColor c = XPQColor(m.To);
                    line[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(line[x]));
                    // Without this stop a colour just written could match a later entry: silver
                    // mapped to a face of 128 grey would go on to become the shadow colour.
                    break;
                }
    }
}

void DrawParentBackground(const QWidget* Control, QPainter& Canvas, const QRect* Rect) {
    QWidget* parent = Control ? Control->parentWidget() : nullptr;
    if (!parent) return;
    // The region is the control's place in its parent, drawn at the canvas origin: a control at
    // (30, 40) gets the parent's pixels from there at its own (0, 0). Saving keeps the optional
    // clip from outliving the call.
    Canvas.save();
    if (Rect) Canvas.setClipRect(*Rect);
    // The parent itself, without its children, so the control is not painted again.
    parent->render(&Canvas, QPoint(0, 0), QRegion(QRect(Control->pos(), Control->size())),
                   QWidget::DrawWindowBackground);
    Canvas.restore();
}
