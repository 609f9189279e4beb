/*
 * Helpers that controls use while painting: they place a glyph and a caption, pick edit colours
 * from the palette, recolour an image to the system colours and paint the parent behind a control.
 * The functions keep no state between calls and do not depend on each other. Results go back by
 * value, through reference parameters or onto the caller's painter.
 */
#include "rtl/controls/XPStyleHelpers.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include "rtl/controls/SmoothText.h"
#include "rtl/controls/XPControlUtils.h"
#include "rtl/controls/XPPaintHelpers.h"

// Works in coordinates relative to Client and adds its top left at the end. The axis across the
// layout is centred first; then a Margin or Spacing of -1 is worked out, and the switch places
// both parts along the layout axis.
TGlyphCaptionLayout LayoutGlyphAndCaption(const QRect& Client, const QFont& Font, const QString& Caption,
                                          const QSize& GlyphSize, TButtonLayout Layout, int Margin,
                                          int Spacing, int Options) {
    const int w = Client.width(), h = Client.height();
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    QSize text(0, 0);
    if (!Caption.isEmpty()) {
        TRect measure{0, 0, w, h};
        // The caption is measured in the room the glyph leaves: with a width of 100, a glyph of 16
        // and a spacing of 4 it gets 80. A spacing of -1 is not known yet and counts as 0.
        if (GlyphSize.width() > 0 && GlyphSize.height() > 0) {
            const int take =
                (horizontal ? GlyphSize.width() : GlyphSize.height()) + (Spacing > 0 ? Spacing : 0);
            (horizontal ? measure.Right : measure.Bottom) -= take;
        }
        text = MeasureSmoothText(measure, Caption, Font, Options, epNone);
    }
    QPoint glyph, textPos;
    if (horizontal) {
        // The glyph rounds up and the text rounds down: in a height of 23, a glyph 16 high starts
        // at 4 and a text 16 high at 3.
        glyph.setY((h - GlyphSize.height() + 1) / 2);
        textPos.setY((h - text.height()) / 2);
    } else {
        glyph.setX((w - GlyphSize.width() + 1) / 2);
        textPos.setX((w - text.width()) / 2);
    }
    // A part standing alone needs no gap. This also turns a spacing of -1 into 0, so with an
    // automatic margin the single part is centred instead of being placed at a third.
    if (text.width() == 0 || GlyphSize.width() == 0) Spacing = 0;
    // Stays at QSize's invalid default when neither Margin nor Spacing is -1.
    QSize total;
    if (Margin == -1) {
        if (Spacing == -1) {
            total = GlyphSize + text;
            // The free room is split in three: width 100, glyph 16 and text 54 leave 30, so
            // margin, gap and far edge get 10 each.
            Margin = horizontal ? (w - total.width()) / 3 : (h - total.height()) / 3;
            Spacing = Margin;
        } else {
            total = QSize(GlyphSize.width() + Spacing + text.width(),
                          GlyphSize.height() + Spacing + text.height());
            Margin = horizontal ? (w - total.width()) / 2 : (h - total.height()) / 2;
        }
    } else if (Spacing == -1) {
        // The text is centred in what follows the glyph: width 100, margin 4 and glyph 16 leave
        // 80, so a text of 50 gets a spacing of 15.
        total = QSize(w - (Margin + GlyphSize.width()), h - (Margin + GlyphSize.height()));
        Spacing = horizontal ? (total.width() - text.width()) / 2 : (total.height() - text.height()) / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        glyph.setX(Margin);
        textPos.setX(glyph.x() + Spacing + GlyphSize.width());
        break;
    case blGlyphRight:
        glyph.setX(w - Margin - GlyphSize.width());
        textPos.setX(glyph.x() - Spacing - text.width());
        break;
    case blGlyphTop:
        glyph.setY(Margin);
        textPos.setY(glyph.y() + Spacing + GlyphSize.height());
        break;
    case blGlyphBottom:
        glyph.setY(h - Margin - GlyphSize.height());
        textPos.setY(glyph.y() - Spacing - text.height());
        break;
    }
    TGlyphCaptionLayout result;
    result.TotalSize = total;
    result.GlyphPos = glyph + Client.topLeft();
    result.TextBounds = QRect(textPos + Client.topLeft(), text);
    return result;
}

// Color and FontColor keep the caller's values unless the themed style is current.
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
    // The loop below reads each pixel as a 32-bit QRgb with straight colours, so other formats,
    // premultiplied ones included, are converted first.
    if (Image.format() != QImage::Format_ARGB32 && Image.format() != QImage::Format_RGB32)
        Image = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            for (const auto& m : map)
                if ((line[x] & 0xFFFFFF) == (m.From & 0xFFFFFF)) {
                    const QColor c = XPQColor(m.To);
                    line[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(line[x]));
                    // One replacement per pixel: without this a new system colour that equals a
                    // later From entry would be mapped a second time.
                    break;
                }
    }
}

void DrawParentBackground(const QWidget* Control, QPainter& Canvas, const QRect* Rect) {
    QWidget* parent = Control ? Control->parentWidget() : nullptr;
    if (!parent) return;
    Canvas.save();
    // Rect is in the painter's coordinates, where the control's top left is the origin. The
    // restore below gives the caller its own clip back.
    if (Rect) Canvas.setClipRect(*Rect);
    // The parent itself, without its children, so the control is not painted again.
    parent->render(&Canvas, QPoint(0, 0), QRegion(QRect(Control->pos(), Control->size())),
                   QWidget::DrawWindowBackground);
    Canvas.restore();
}
