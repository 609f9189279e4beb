// The band a view draws across its top instead of its document when the document could not
// be read: the reason, where the user looks, beside the line the Messages panel gets.
#pragma once

#include <QString>

class QPainter;
class QRect;

// Draws the band with the text, wrapped, across the top of the area.
void DrawProblemBanner(QPainter& APainter, const QRect& AArea, const QString& AText);
