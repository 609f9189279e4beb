#include "benchware/ARM7/Rt_ARM_CommonDebug.h"

#include <array>

namespace benchware {

namespace {

struct TRegisterName {
    const char* Name;
    const char* ShortName;
};
constexpr std::array<TRegisterName, 47> cRegisterNames{{
    {"R0", "R0"},
    {"R1", "R1"},
    {"R2", "R2"},
    {"R3", "R3"},
    {"R4", "R4"},
    {"R5", "R5"},
    {"R6", "R6"},
    {"R7", "R7"},
    {"R8", "R8"},
    {"R9", "R9"},
    {"R10", "R10"},
    {"R11", "R11"},
    {"R12/IP", "R12"},
    {"R13/SP", "R13"},
    {"R14/LR", "R14"},
    {"R15/PC", "R15"},
    {"CPSR", "CPSR"},
    {"SPSR", "SPSR"},
    {"TBIT (pseudo)", "TBIT"},
    {"LC (pseudo)", "LC"},
    {"R8_USR", "R8_USR"},
    {"R9_USR", "R9_USR"},
    {"R10_USR", "R10_USR"},
    {"R11_USR", "R11_USR"},
    {"R12_USR", "R12_USR"},
    {"R13_USR", "R13_USR"},
    {"R14_USR", "R14_USR"},
    {"R13_SVC", "R13_SVC"},
    {"R14_SVC", "R14_SVC"},
    {"SPSR_SVC", "SPSR_SVC"},
    {"R13_ABT", "R13_ABT"},
    {"R14_ABT", "R14_ABT"},
    {"SPSR_ABT", "SPSR_ABT"},
    {"R13_UND", "R13_UND"},
    {"R14_UND", "R14_UND"},
    {"SPSR_UND", "SPSR_UND"},
    {"R13_IRQ", "R13_IRQ"},
    {"R14_IRQ", "R14_IRQ"},
    {"SPSR_IRQ", "SPSR_IRQ"},
    {"R8_FIQ", "R8_FIQ"},
    {"R9_FIQ", "R9_FIQ"},
    {"R10_FIQ", "R10_FIQ"},
    {"R11_FIQ", "R11_FIQ"},
    {"R12_FIQ", "R12_FIQ"},
    {"R13_FIQ", "R13_FIQ"},
    {"R14_FIQ", "R14_FIQ"},
    {"SPSR_FIQ", "SPSR_FIQ"},
}};

} // namespace

QString ARMRegisterName(int32_t Index) {
    return Index >= 0 && Index < int32_t(cRegisterNames.size())
               ? QString::fromLatin1(cRegisterNames[size_t(Index)].Name)
               : QString();
}

QString ARMRegisterShortName(int32_t Index) {
    return Index >= 0 && Index < int32_t(cRegisterNames.size())
               ? QString::fromLatin1(cRegisterNames[size_t(Index)].ShortName)
               : QString();
}

QString ARMBitText(uint32_t Value, int Count) {
    return QString::number(Value, 2).rightJustified(Count, u'0').right(Count);
}

uint32_t ARMBitValue(QStringView Text) {
    uint32_t value = 0;
    for (QChar c : Text)
        value = value << 1 | (c == u'1' ? 1u : 0u);
    return value;
}

QString ICEWriteText(uint32_t Index, uint32_t Value) {
    return QStringLiteral("1") + ARMBitText(Index, 5) + ARMBitText(Value, 32);
}

QString ICEReadText(uint32_t Index) {
    return QStringLiteral("0") + ARMBitText(Index, 5) + QString(32, u'0');
}

TARMBankedRegister ARMBankedRegister(int32_t Index) {
    if (Index <= 26) return {0x10, int(Index - 12)};
    if (Index <= 29) return {0x13, Index == 29 ? -1 : int(Index - 14)};
    if (Index <= 32) return {0x17, Index == 32 ? -1 : int(Index - 17)};
    if (Index <= 35) return {0x1B, Index == 35 ? -1 : int(Index - 20)};
    if (Index <= 38) return {0x12, Index == 38 ? -1 : int(Index - 23)};
    return {0x11, Index == 46 ? -1 : int(Index - 31)};
}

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
