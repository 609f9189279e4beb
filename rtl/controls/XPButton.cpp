#include "rtl/controls/XPButton.h"

#include <QPainter>

#include "rtl/controls/XPControlUtils.h"
#include "rtl/controls/XPPaintHelpers.h"

TXPPanel::TXPPanel(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(185, 17);
}

void TXPPanel::SetCaption(const QString& Value) {
    FCaption = Value;
    update();
}

void TXPPanel::SetCaptionPos(TCaptionPos Value) {
    FCaptionPos = Value;
    update();
}

void TXPPanel::SetDrawLines(bool Value) {
    FDrawLines = Value;
    update();
}

void TXPPanel::SetShowTab(bool Value) {
    FShowTab = Value;
    update();
}

int TXPPanel::CaptionWidth() const {
    return QFontMetrics(font()).horizontalAdvance(FCaption);
}

QPolygon TXPPanel::CaptionShape() const {
    const int w = CaptionWidth(), cw = width(), ch = height();
    if (FShowTab) {
        switch (FCaptionPos) {
        case cpTop:
            return QPolygon({{2, ch}, {9, 2}, {w + 17, 2}, {w + 24, ch}});
        case cpLeft:
            return QPolygon({{cw, 2}, {cw - 14, 9}, {cw - 14, w + 17}, {cw, w + 24}});
        case cpRight:
            return QPolygon({{0, 2}, {14, 9}, {14, w + 17}, {0, w + 24}});
        case cpBottom:
            return QPolygon({{2, 0}, {9, ch - 3}, {w + 17, ch - 3}, {w + 24, 0}});
        }
    }
    const bool vertical = FCaptionPos == cpLeft || FCaptionPos == cpRight;
    return QPolygon(QRect(QPoint(2, 2), QPoint(vertical ? cw - 1 : w + 1, vertical ? w + 1 : ch - 1)));
}

bool TXPPanel::IsPointOnCaptionText(int X, int Y) const {
    return CaptionShape().containsPoint(QPoint(X, Y), Qt::OddEvenFill);
}

void TXPPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    // The button face of the current look, as the forms around it use.
    canvas.fillRect(rect(), XPQColor(Color == clBtnFace ? XPColors.BtnFaceColor : Color));
    const int w = CaptionWidth(), cw = width(), ch = height();
    const bool vertical = FCaptionPos == cpLeft || FCaptionPos == cpRight;
    int t = w;
    if (FShowTab) {
        // The tab: a white trapezoid with a black outline on the side away from the edge.
        const QPolygon shape = CaptionShape();
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(Qt::white);
        canvas.drawPolygon(shape);
        canvas.setPen(QPen(Qt::black, 1));
        canvas.drawPolyline(shape);
        canvas.setRenderHint(QPainter::Antialiasing, false);
        t = w + 22;
    }
    canvas.setFont(font());
    canvas.setPen(FShowTab ? QColor(Qt::black) : palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    if (!vertical) {
        const int x = FShowTab ? 13 : 2;
        const QRect line(x, FCaptionPos == cpTop ? (FShowTab ? 3 : 1) : 0, w + 1, metrics.height());
        canvas.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FCaption);
    } else {
        canvas.save();
        if (FCaptionPos == cpLeft) {
            canvas.translate(FShowTab ? cw - 14 : 0, FShowTab ? w + 13 : w + 4);
            canvas.rotate(-90);
        } else {
            canvas.translate(FShowTab ? cw - 3 : cw, FShowTab ? 13 : 2);
            canvas.rotate(90);
        }
        canvas.drawText(QRect(0, 0, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop, FCaption);
        canvas.restore();
    }
    if (FDrawLines) {
        canvas.setPen(QColor(0xA0, 0xA0, 0xA0));
        for (int k : {5, 7, 9, 11}) {
            if (vertical)
                canvas.drawLine(k, t + 11, k, ch - 3);
            else
                canvas.drawLine(t + 11, k, cw - 3, k);
        }
    }
}
