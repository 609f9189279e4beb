// The rack panel of the ARMv4T debug drivers: the same design as the ARM7 panel (status,
// PC and SP, the instruction at the PC in the core's state and byte order with its
// disassembly, the run-control buttons and polling), reaching the core only through its
// device record.
#pragma once

#include "benchware/ARM7/Form_ARM.h"

namespace benchware {

class TARM_BaseInstrumentForm : public TARM_ControllerForm {
public:
    TARM_BaseInstrumentForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice,
                            QWidget* AParent = nullptr)
        : TARM_ControllerForm(ADevice, AJTagDevice, false, AParent) {}
};

} // namespace benchware
