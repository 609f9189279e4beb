/*
 * Switches smooth drawing on at construction and maps a boolean to the label's ellipsis position.
 */
#include "rtl/controls/widgets/XPInstrument.h"

TXPSmoothLabel::TXPSmoothLabel(QWidget* Parent)
    : TXPLabel(Parent) {
    SetSmoothDraw(true);
    EllipsisPosition = epNone;
}

void TXPSmoothLabel::SetEndEllipsis(bool Value) {
    EllipsisPosition = Value ? epEndEllipsis : epNone;
    update();
}
