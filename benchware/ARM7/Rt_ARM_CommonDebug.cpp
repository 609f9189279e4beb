#include "benchware/ARM7/Rt_ARM_CommonDebug.h"

namespace benchware {

TARMHardBreakpointPoint::TARMHardBreakpointPoint(IARMEmbeddedICE* AICE, uint32_t AControlValueRegister,
                                                 uint32_t AControlMaskRegister, uint32_t ADataValueRegister,
                                                 uint32_t ADataMaskRegister, uint32_t AAddressValueRegister,
                                                 uint32_t AAddressMaskRegister)
    : FControlValueRegister(AControlValueRegister)
    , FControlMaskRegister(AControlMaskRegister)
    , FDataValueRegister(ADataValueRegister)
    , FDataMaskRegister(ADataMaskRegister)
    , FAddressValueRegister(AAddressValueRegister)
    , FAddressMaskRegister(AAddressMaskRegister)
    , FICE(AICE) {
    Reset();
}

InterfacePtr<IHardBreakpoint> TARMHardBreakpointPoint::ForUnit(IARMEmbeddedICE* AICE, int Unit) {
    const uint32_t base = Unit == 0 ? cICE_Watchpoint0 : cICE_Watchpoint1;
    return InterfacePtr<IHardBreakpoint>(
        new TARMHardBreakpointPoint(AICE, base + 4, base + 5, base + 2, base + 3, base, base + 1));
}

template <class F> void TARMHardBreakpointPoint::InAccess(F&& Body) {
    FICE->BeginICEAccess();
    try {
        Body();
    } catch (...) {
        FICE->EndICEAccess();
        throw;
    }
    FICE->EndICEAccess();
}

LongBool TARMHardBreakpointPoint::Enable() {
    InAccess([&] {
        // The unit is off while it is reprogrammed.
        FICE->WriteICERegister(FControlValueRegister, 0);
        FICE->WriteICERegister(FAddressMaskRegister, FAddressMask);
        FICE->WriteICERegister(FAddressValueRegister, FAddress);
        FICE->WriteICERegister(FDataMaskRegister, FDataMask);
        FICE->WriteICERegister(FDataValueRegister, FDataValue);
        FICE->WriteICERegister(FControlMaskRegister, FControlMask);
        FICE->WriteICERegister(FControlValueRegister, FControlValue | cICE_ControlEnable);
    });
    return -1;
}

LongBool TARMHardBreakpointPoint::Disable() {
    InAccess([&] { FICE->WriteICERegister(FControlValueRegister, 0); });
    return -1;
}

void TARMHardBreakpointPoint::Reset() {
    FAddress = 0;
    FAddressMask = 0;
    FDataValue = 0;
    FDataMask = 0xFFFFFFFF;
}

} // namespace benchware
