// The Instrument Rack panel of the TP1 and custom boards: the FPGA clock and the two
// serial flashes.
#pragma once

#include "benchware/BoardController/Form_TessaplexBoard.h"

namespace benchware {

class TTessaplexForm : public TTessaplexBoardForm {
public:
    TTessaplexForm(IKorvoDevice* ADevice, TTessacommController& Controller, QWidget* AParent = nullptr);
};

} // namespace benchware
