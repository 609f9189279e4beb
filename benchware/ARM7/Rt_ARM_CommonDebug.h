// What the ARM debug drivers share: the register file's names, the EmbeddedICE register
// numbers and the hardware breakpoint that stands for one watchpoint unit.
//
// A point keeps its settings in the object; Enable writes them to the unit's six
// registers (control value off first, on last), Disable switches the unit off and keeps
// the settings, so a later Enable restores the same match. The point holds the driver's
// IARMEmbeddedICE for its whole life; the driver is not reference counted and outlives it.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/ARMDebugInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

// The 47 registers the ARM drivers show: 0..14 R0..R14 of the current mode, 15 R15, 16
// CPSR, 17 SPSR, 18 TBIT, 19 LC, 20..46 the banked registers of the user, SVC, ABT, UND,
// IRQ and FIQ modes. Names outside the file are empty.
QString ARMRegisterName(int32_t Index);
QString ARMRegisterShortName(int32_t Index);
// The mode and register number (8..14; -1 for the SPSR) of banked register Index (20..46).
struct TARMBankedRegister {
    uint32_t Mode;
    int Register;
};
TARMBankedRegister ARMBankedRegister(int32_t Index);

// Values as the channel's bit texts: Count digits, most significant first, and back.
QString ARMBitText(uint32_t Value, int Count);
uint32_t ARMBitValue(QStringView Text);
// The EmbeddedICE scan chain's texts: a write of Value to register Index, and the read of
// Index (its value is digits 6..37 of what the next scan captures).
QString ICEWriteText(uint32_t Index, uint32_t Value);
QString ICEReadText(uint32_t Index);

// EmbeddedICE register numbers.
enum TARMICERegister : uint32_t {
    cICE_DebugControl = 0,
    cICE_DebugStatus = 1,
    cICE_Watchpoint0 = 8,  // address value; +1 address mask, +2 data value, +3 data mask,
    cICE_Watchpoint1 = 16, // +4 control value, +5 control mask
};
inline constexpr uint32_t cICE_ControlEnable = 0x100;
inline constexpr uint32_t cICE_ControlOpcodeFetchOnly = 0xFFFFFFF7; // mask: only nOPC compared

class TARMHardBreakpointPoint : public TInterfacedObject<IHardBreakpointImpl> {
public:
    TARMHardBreakpointPoint(IARMEmbeddedICE* AICE, uint32_t AControlValueRegister,
                            uint32_t AControlMaskRegister, uint32_t ADataValueRegister,
                            uint32_t ADataMaskRegister, uint32_t AAddressValueRegister,
                            uint32_t AAddressMaskRegister);
    // The unit with the register numbers of watchpoint unit 0 or 1.
    static InterfacePtr<IHardBreakpoint> ForUnit(IARMEmbeddedICE* AICE, int Unit);

    // ---- ISoftBreakpoint ----
    void Import_FromCore() override {}
    void Export_ToCore() override {}
    int64_t GetAddress() override { return FAddress; }
    uint32_t GetReplaced() override { return 0; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return nullptr; }
    void SetAddress(int64_t Value) override { FAddress = uint32_t(Value) & ~1u; }
    void SetReplaced(uint32_t) override {}
    LongBool Enable() override;
    LongBool Disable() override;
    int32_t GetMemorySpace() override { return FMemorySpace; }
    void SetMemorySpace(int32_t Value) override { FMemorySpace = Value; }
    void Reset() override;

    // ---- IHardBreakpoint: address mask, data value, data mask, control value, control mask ----
    int64_t GetHardwareValue1() override { return FAddressMask; }
    int64_t GetHardwareValue2() override { return FDataValue; }
    int64_t GetHardwareValue3() override { return FDataMask; }
    int64_t GetHardwareValue4() override { return FControlValue; }
    int64_t GetHardwareValue5() override { return FControlMask; }
    void SetHardwareValue1(int64_t Value) override { FAddressMask = uint32_t(Value); }
    void SetHardwareValue2(int64_t Value) override { FDataValue = uint32_t(Value); }
    void SetHardwareValue3(int64_t Value) override { FDataMask = uint32_t(Value); }
    void SetHardwareValue4(int64_t Value) override { FControlValue = uint32_t(Value); }
    void SetHardwareValue5(int64_t Value) override { FControlMask = uint32_t(Value); }

    uint32_t ControlValueRegister() const { return FControlValueRegister; }

private:
    // Runs Body between BeginICEAccess and EndICEAccess, ending the access also on failure.
    template <class F> void InAccess(F&& Body);

    const uint32_t FControlValueRegister;
    const uint32_t FControlMaskRegister;
    const uint32_t FDataValueRegister;
    const uint32_t FDataMaskRegister;
    const uint32_t FAddressValueRegister;
    const uint32_t FAddressMaskRegister;
    IARMEmbeddedICE* FICE;
    uint32_t FAddress = 0;
    uint32_t FAddressMask = 0;
    uint32_t FDataValue = 0;
    uint32_t FDataMask = 0xFFFFFFFF;
    uint32_t FControlValue = 0;
    uint32_t FControlMask = 0;
    int32_t FMemorySpace = 0;
};

} // namespace benchware
