/*
 * Holds the current visual style and the palette that themed controls paint with, and works out
 * widget background colours. SetCurrentVisualStyle only stores its value, so UpdateXPColors has to
 * run after it for XPColors to follow.
 */
#include "rtl/controls/XPControlUtils.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

TXPPalette XPColors;

namespace {
TXPVisualStyle gVisualStyle = vsXP;
}

TXPVisualStyle GetCurrentVisualStyle() {
    return gVisualStyle;
}

void SetCurrentVisualStyle(TXPVisualStyle Style) {
    gVisualStyle = Style;
}

void UpdateXPColors() {
    if (GetCurrentVisualStyle() == vsXP) {
        XPColors = TXPPalette{};
        return;
    }
    TXPPalette p;
    // QApplication::style() needs a QApplication, so without one the fixed width is used.
    p.ScrollBarSize = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                          ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                          : 17;
    p.WindowColor = clWindow;
    p.BtnFaceColor = clBtnFace;
    p.HighlightColor = clHighlight;
    p.HighlightTextColor = clHighlightText;
    p.BtnShadowColor = clBtnShadow;
    p.BtnHighlightColor = clBtnHighlight;
    p.GrayTextColor = clGrayText;
    XPColors = p;
}

TColor WidgetColor(const QWidget* Control) {
    return QColorToColor(Control->palette().color(Control->backgroundRole()));
}

// A widget without a parent gives its own colour.
TColor GetParentColor(const QWidget* Control) {
    return WidgetColor(Control->parentWidget() != nullptr ? Control->parentWidget() : Control);
}

QStyle* ClassicLookStyle() {
    // Created once, on the first call, and owned by the application object; if the factory returns
    // null, the application's style is used instead.
    static QStyle* style = [] {
        QStyle* s = QStyleFactory::create(QStringLiteral("Windows"));
        if (s != nullptr) s->setParent(qApp);
        return s;
    }();
    return style != nullptr ? style : QApplication::style();
}
