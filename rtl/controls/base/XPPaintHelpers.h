// Conversions the painting code of the themed containers shares.
#pragma once

#include <QColor>
#include <QRect>

#include "platform/Color.h"
#include "platform/WinTypes.h"
#include "rtl/util/RT_Colors.h"

// A colour of the palette, system colours resolved.
inline QColor XPQColor(TColor Color) {
    return ColorToQColor(ColorToRGB(Color));
}

// A Qt rectangle as a rectangle with exclusive right and bottom edges.
inline TRect XPTRect(const QRect& R) {
    return {R.left(), R.top(), R.right() + 1, R.bottom() + 1};
}
