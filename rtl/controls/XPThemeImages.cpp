/*
 * Paints the themed look of buttons, check boxes, radio buttons and progress bars in code. The
 * state controls become vertical strips of equal cells, whose order within a value follows the
 * index of kStates. Each getter paints its images on its first call and afterwards returns the
 * same ones, so the references stay good until the program ends.
 */
#include "rtl/controls/XPThemeImages.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A QImage made from a size holds undefined pixels, so the fill is needed: the painters below
// leave corners and gaps untouched and blend their smooth edges into what is there.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// State colours: normal, hot, pressed, disabled.
struct TStateLook {
    QColor Frame, Top, Bottom;
};
// The index is the state, and the strip makers rely on this order. The pressed face runs from dark
// to light, the reverse of normal and hot, which makes it look sunken; the disabled face has equal
// ends and is flat.
const TStateLook kStates[4] = {
    {QColor(0x1C, 0x51, 0x80), QColor(0xFF, 0xFF, 0xFF), QColor(0xD6, 0xD0, 0xC5)},
    {QColor(0xE5, 0x97, 0x00), QColor(0xFF, 0xFF, 0xFF), QColor(0xF1, 0xE8, 0xD2)},
    {QColor(0x1C, 0x51, 0x80), QColor(0xD1, 0xCC, 0xC1), QColor(0xEE, 0xED, 0xE5)},
    {QColor(0xC9, 0xC7, 0xBA), QColor(0xF5, 0xF4, 0xEA), QColor(0xF5, 0xF4, 0xEA)},
};

// The gradient is built from the corners of r, so a cell shows the full run from Top to Bottom
// wherever it lies in the strip. The pen and brush stay set on the painter afterwards.
void Face(QPainter& p, const QRectF& r, const TStateLook& look, qreal radius) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, look.Top);
    g.setColorAt(1, look.Bottom);
    p.setPen(QPen(look.Frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

QImage MakePushButton() {
    QImage strip = Blank(20, 23 * 5);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        // The fifth cell, the default button, borrows the normal look, since kStates has only four
        // entries.
        const TStateLook& look = kStates[i == 4 ? 0 : i];
        // The half pixels put the 1-pixel pen on whole pixels. For i = 1 the frame covers y 23 to
        // 46, exactly its own cell, and does not bleed into the next one.
        const QRectF r(0.5, 23 * i + 0.5, 19, 22);
        Face(p, r, look, 3);
        if (i == 1 || i == 4) {
            // Hot: an orange inner rim; default: a blue one.
            p.setPen(QPen(i == 1 ? QColor(0xF8, 0xB3, 0x30) : QColor(0x6C, 0x8E, 0xE6), 2));
            p.setBrush(Qt::NoBrush);
            // The inset of 1.5 moves the left edge to x = 2, so the 2-pixel pen covers 1 to 3,
            // directly inside the frame.
            p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        }
    }
    return strip;
}

void CheckMark(QPainter& p, int y, const QColor& c) {
    QPainterPath path;
    path.moveTo(3, y + 6);
    path.lineTo(5.5, y + 9);
    path.lineTo(10, y + 3.5);
    p.setPen(QPen(c, 2));
    // Face leaves its gradient brush set, and drawPath would fill the open tick with it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QImage MakeCheckBox() {
    QImage strip = Blank(13, 13 * 12);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int value = 0; value < 3; ++value) {
        for (int s = 0; s < 4; ++s) {
            // Cells are grouped by value, then by state: value 1 in state 3 is cell 7 and starts
            // at y = 91. Code that cuts the strip must count the same way.
            const int y = 13 * (value * 4 + s);
            Face(p, QRectF(0.5, y + 0.5, 12, 12), kStates[s], 0);
            const QColor ink = s == 3 ? QColor(0xC9, 0xC7, 0xBA) : QColor(0x21, 0xA1, 0x21);
            if (value == 1) CheckMark(p, y, ink);
            if (value == 2) p.fillRect(QRectF(3, y + 3, 7, 7), ink);
        }
    }
    return strip;
}

QImage MakeRadioButton() {
    QImage strip = Blank(13, 13 * 8);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int value = 0; value < 2; ++value) {
        for (int s = 0; s < 4; ++s) {
            const int y = 13 * (value * 4 + s);
            const TStateLook& look = kStates[s];
            QLinearGradient g(0, y, 0, y + 13);
            g.setColorAt(0, look.Top);
            g.setColorAt(1, look.Bottom);
            p.setPen(QPen(look.Frame, 1));
            p.setBrush(g);
            p.drawEllipse(QRectF(0.5, y + 0.5, 12, 12));
            if (value == 1) {
                // Without this the frame pen would draw a ring around the dot.
                p.setPen(Qt::NoPen);
                p.setBrush(s == 3 ? QColor(0xC9, 0xC7, 0xBA) : QColor(0x21, 0xA1, 0x21));
                p.drawEllipse(QRectF(3.5, y + 3.5, 6, 6));
            }
        }
    }
    return strip;
}

QImage MakeChunk(bool vertical) {
    QImage chunk = Blank(vertical ? 12 : 10, vertical ? 10 : 12);
    QPainter p(&chunk);
    // Along the bar 8 of the 10 pixels are filled, with a clear one at either end, so chunks laid
    // side by side show gaps of 2 pixels. The gradient runs across the bar's thickness.
    const QRect r = vertical ? QRect(0, 1, 12, 8) : QRect(1, 0, 8, 12);
    QLinearGradient g(r.topLeft(), vertical ? r.topRight() : r.bottomLeft());
    g.setColorAt(0, QColor(0xAC, 0xEC, 0xAD));
    g.setColorAt(0.5, QColor(0x28, 0xC1, 0x2E));
    g.setColorAt(1, QColor(0x9B, 0xE4, 0x9D));
    p.fillRect(r, g);
    return chunk;
}

QImage MakeBar(bool vertical) {
    QImage bar = Blank(vertical ? 19 : 9, vertical ? 9 : 19);
    QPainter p(&bar);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x68, 0x68, 0x68), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRoundedRect(QRectF(0.5, 0.5, bar.width() - 1, bar.height() - 1), 3, 3);
    return bar;
}

} // namespace

const QImage& GetPushButtonAlphaImage() {
    static const QImage image = MakePushButton();
    return image;
}

const QImage& GetCheckBoxAlphaImage() {
    static const QImage image = MakeCheckBox();
    return image;
}

const QImage& GetRadioButtonAlphaImage() {
    static const QImage image = MakeRadioButton();
    return image;
}

const QImage& GetProgressChunkImage(bool Vertical) {
    // The first call makes both directions, whichever one is asked for.
    static const QImage horizontal = MakeChunk(false), vertical = MakeChunk(true);
    return Vertical ? vertical : horizontal;
}

const QImage& GetProgressBarImage(bool Vertical) {
    static const QImage horizontal = MakeBar(false), vertical = MakeBar(true);
    return Vertical ? vertical : horizontal;
}
