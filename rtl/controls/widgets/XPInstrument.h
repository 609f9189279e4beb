// The smooth label: a themed label that always draws its caption with the smooth renderer
// and offers a simple end-ellipsis switch.
#pragma once

#include "rtl/controls/widgets/XPLabels.h"

class TXPSmoothLabel : public TXPLabel {
public:
    explicit TXPSmoothLabel(QWidget* Parent = nullptr);

    bool EndEllipsis() const { return EllipsisPosition == epEndEllipsis; }
    void SetEndEllipsis(bool Value);
};
