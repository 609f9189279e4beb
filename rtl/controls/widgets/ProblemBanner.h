// The band a view draws across its top instead of its document when the document could not
// be read: the reason, where the user looks, beside the line the Messages panel gets.
#pragma once

#include <QString>

class QPainter;
class QRect;
class QWidget;

// Draws the band with the text, wrapped, across the top of the area.
void DrawProblemBanner(QPainter& APainter, const QRect& AArea, const QString& AText);
// Draws the band across the view and gives the view the text as its accessible description,
// so that a screen reader (and another module) reads the reason the view shows; an empty text
// draws nothing and clears the description, for a view that shows its document.
void ShowProblemBanner(QWidget& AView, QPainter& APainter, const QString& AText);
