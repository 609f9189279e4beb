// What the themed controls ask besides the look and the palette (the glyph and caption
// layout is in XPControlUtils): the themed colours of an edit, the check box's size, pictures whose greys
// follow the system colours, and the parent's background under a transparent control.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/Color.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/base/XPControlUtils.h"

class QFont;
class QImage;
class QPainter;
class QWidget;

// In the system theme's look only: the fill and text colours of an edit that is enabled or
// not, read-only or not. Other looks leave both unchanged.
void GetThemedEditColors(const QWidget* Control, bool Enabled, bool ReadOnly, TColor& Color,
                         TColor& FontColor);
// The size of the system check box.
QPoint GetCheckBoxSize();
// White, silver, grey and black become the button highlight, face, shadow and text colours.
void MapToSystemColors(QImage& Image);
// Paints the parent's background under Control, as if Control were transparent; nothing
// without a parent.
void DrawParentBackground(const QWidget* Control, QPainter& Canvas, const QRect* Rect = nullptr);
