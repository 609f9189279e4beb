/*
 * Ties the control bases to Qt: timer ticks reach OnTick, value messages reach widgets that take
 * part in the protocol, and changed settings trigger a repaint.
 */
#include "rtl/controls/base/XPControls.h"

#include <QPainter>

#include "rtl/util/RT_Colors.h"

TTimerRepeatClock::TTimerRepeatClock() {
    // OnTick is looked up at each tick, so it may be set or replaced while the timer runs.
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        if (OnTick) OnTick();
    });
}

intptr_t XPValueMessage(QWidget* Control, intptr_t WParam) {
    // QWidget and TXPControlBase are unrelated classes, so only a dynamic_cast can cross between
    // them.
    auto* control = dynamic_cast<TXPControlBase*>(Control);
    return control != nullptr ? control->ValueMessage(WParam) : 0;
}

TXPCustomTransparentControl::TXPCustomTransparentControl(QWidget* Parent)
    : TXPCustomControl(Parent) {}

void TXPCustomTransparentControl::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    TransparentChanged();
}

void TXPCustomTransparentControl::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    update();
}

void TXPCustomTransparentControl::PaintBackground(QPainter& Canvas) {
    // Transparent: nothing is painted, so Qt shows the parent under the control.
    if (!FTransparent || Designing) Canvas.fillRect(rect(), ColorToQColor(ColorToRGB(FColor)));
}
