// The looks a gallery shows its controls in, and a form set up for one of them.
#pragma once

#include <QPalette>
#include <QWidget>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/util/RT_Colors.h"

struct TGalleryLook {
    TXPVisualStyle Style;
    const char* Name;
};
inline constexpr TGalleryLook cGalleryLooks[] = {{vsClassic, "classic"}, {vsXP, "xp"}, {vsThemed, "themed"}};

// Switches the library to Look and gives Form its button-face background.
inline void UseGalleryLook(const TGalleryLook& Look, QWidget& Form) {
    SetCurrentVisualStyle(Look.Style);
    UpdateXPColors();
    Form.setAutoFillBackground(true);
    QPalette palette = Form.palette();
    palette.setColor(QPalette::Window, ColorToQColor(ColorToRGB(XPColors.BtnFaceColor)));
    Form.setPalette(palette);
}
