/*
 * Paints a warning band with wrapped text at the top of a view and keeps the view's accessible
 * description equal to that text.
 */
#include "rtl/controls/widgets/ProblemBanner.h"

#include <QPainter>
#include <QRect>
#include <QWidget>

void DrawProblemBanner(QPainter& APainter, const QRect& AArea, const QString& AText) {
    const QRect band(AArea.left() + 8, AArea.top() + 8, AArea.width() - 16, 64);
    APainter.save();
    APainter.fillRect(band, QColor(255, 240, 200));
    APainter.setPen(QColor(160, 60, 0));
    // drawRect paints its right and bottom lines one pixel outside the rectangle, hence the -1 to
    // stay on the band.
    APainter.drawRect(band.adjusted(0, 0, -1, -1));
    APainter.setPen(Qt::black);
    APainter.drawText(band.adjusted(10, 6, -10, -6), Qt::AlignVCenter | Qt::TextWordWrap, AText);
    APainter.restore();
}

void ShowProblemBanner(QWidget& AView, QPainter& APainter, const QString& AText) {
    // Set only on a change: every paint passes here.
    if (AView.accessibleDescription() != AText) AView.setAccessibleDescription(AText);
    if (!AText.isEmpty()) DrawProblemBanner(APainter, AView.rect(), AText);
}
