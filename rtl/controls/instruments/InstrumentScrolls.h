// The instrument scroll bar: the themed scroll bar's behaviour with a dark screen as its
// track and instrument buttons as its arrows and thumb, coloured by the plate it sits on.
#pragma once

#include "rtl/controls/instruments/InstrumentTypes.h"
#include "rtl/controls/widgets/XPScrolls.h"

class TCustomInstrumentScrollBar : public TXPScrollBar {
public:
    explicit TCustomInstrumentScrollBar(QWidget* Parent = nullptr);
    TColor Color = 0xC8D0D4;
    // The plate's button colour, or Color off a plate.
    TColor BaseColor() const;
    // Drawing flags of an arrow or the thumb in a state (0 normal, 1 hot, 2 pressed).
    TDrawInstrumentButtonFlags PartFlags(int State) const;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TInstrumentScrollBar : public TCustomInstrumentScrollBar {
public:
    using TCustomInstrumentScrollBar::TCustomInstrumentScrollBar;
};
