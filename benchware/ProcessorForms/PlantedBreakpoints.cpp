/*
 * Translates between what memory holds and what the program should hold where soft breakpoints
 * have overwritten instructions. Both public editing functions ask Covering for the breakpoints
 * that touch the range, skip the units outside it, and use Shift and UnitMask to find a unit's
 * bits in the saved word. Putting back changes the caller's buffer alone. Keeping planted also
 * updates the breakpoint's saved instruction, and leaves the write to memory to the caller, who
 * has to do it afterwards with the changed buffer.
 */
#include "benchware/ProcessorForms/PlantedBreakpoints.h"

#include <algorithm>
#include <vector>

#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/ProcessorForms/Frame_Disassembler.h"

namespace benchware {

namespace {

// Units that one breakpoint overwrites, from Base on. Base can lie below the breakpoint's own
// address: a Thumb breakpoint at 9 gives Base 8 and Units 2.
struct TCover {
    uint64_t Base;
    uint32_t Units;
    InterfacePtr<ISoftBreakpoint> Breakpoint;
};

// A hard breakpoint leaves memory alone; one of ours knows whether it is written.
bool IsPlanted(ISoftBreakpoint& Breakpoint, int32_t Space) {
    if (Supports<IHardBreakpoint>(static_cast<IInterface*>(&Breakpoint))) return false;
    // A soft breakpoint of another class has no Enabled to ask here, so it counts as planted.
    if (const auto* own = dynamic_cast<const TSoftBreakpoint*>(&Breakpoint); own && !own->Enabled())
        return false;
    return Breakpoint.GetMemorySpace() == Space;
}

// The planted breakpoints that cover units of [Address, Address + Count).
std::vector<TCover> Covering(IKorvoDevice& Device, IMemorySpace& Space, uint64_t Address, uint32_t Count) {
    std::vector<TCover> covers;
    const uint32_t units = BreakpointUnits(Device, Space);
    const int32_t index = Space.GetIndex();
    // A breakpoint a few units before the range may still cover its first units.
    const uint64_t from = Address >= units - 1 ? Address - (units - 1) : 0;
    // With four units and Address 10 the scan starts at 7 and finds a word breakpoint at 8. It may
    // also return covers that end before the range, which is why the callers test each unit.
    for (uint64_t at = from; at < Address + Count; ++at) {
        const InterfacePtr<ISoftBreakpoint> breakpoint =
            Device.GetSoftBreakpointAtAddress(index, int64_t(at));
        if (!breakpoint || !IsPlanted(*breakpoint, index)) continue;
        if (units == 4 && (at & 1) != 0)
            covers.push_back({at & ~uint64_t(1), 2, breakpoint});
        else
            covers.push_back({at, units, breakpoint});
    }
    return covers;
}

// Unit K of the N units a word covers, in the device's byte order.
uint32_t Shift(uint32_t K, uint32_t N, int32_t Width, bool Little) {
    // For four 8-bit units, unit 0 sits at bit 0 in little-endian order and at bit 24 in
    // big-endian order.
    return uint32_t(Width) * (Little ? K : N - 1 - K);
}

uint32_t UnitMask(int32_t Width) {
    // Shifting a 32-bit value by 32 is undefined, so full width is answered separately.
    return Width >= 32 ? 0xFFFFFFFFu : (1u << Width) - 1;
}

} // namespace

uint32_t BreakpointUnits(IKorvoDevice& Device, IMemorySpace& Space) {
    const int32_t width = std::max(1, Space.GetWidth());
    if (width >= 32) return 1;
    const QString family = Device.GetFamilyName();
    uint32_t step = 0;
    if (family == QLatin1String("Generic")) {
        const QString name = Device.GetDeviceName();
        if (name == QLatin1String("GenericARM7Device") || name == QLatin1String("GenericARM920TDevice"))
            step = 4;
    } else {
        step = BackStepOfFamily(family, 0);
    }
    // A family without a known step gets 0 and so counts as word-sized: 4 units at width 8, 2 at
    // width 16.
    return step == 1 ? 1 : uint32_t(32 / width);
}

void PutBackReplacedUnits(IKorvoDevice& Device, IMemorySpace& Space, uint32_t* Units, uint64_t Address,
                          uint32_t Count) {
    const int32_t width = std::clamp(Space.GetWidth(), 1, 32);
    const bool little = Device.LittleEndian() != 0;
    for (const TCover& cover : Covering(Device, Space, Address, Count)) {
        const uint32_t saved = cover.Breakpoint->GetReplaced();
        for (uint32_t k = 0; k < cover.Units; ++k) {
            const uint64_t unit = cover.Base + k;
            if (unit < Address || unit >= Address + Count) continue;
            Units[unit - Address] =
                cover.Units == 1 ? saved : (saved >> Shift(k, cover.Units, width, little)) & UnitMask(width);
        }
    }
}

void KeepBreakpointsPlanted(IKorvoDevice& Device, IMemorySpace& Space, uint32_t* Units, uint64_t Address,
                            uint32_t Count) {
    const int32_t width = std::clamp(Space.GetWidth(), 1, 32);
    const bool little = Device.LittleEndian() != 0;
    for (const TCover& cover : Covering(Device, Space, Address, Count)) {
        std::vector<uint32_t> opcode(cover.Units, 0);
        // The opcode has to be fetched now, before the caller's write replaces it in memory.
        Space.ReadMemory(opcode.data(), int64_t(cover.Base), int32_t(cover.Units));
        uint32_t saved = cover.Breakpoint->GetReplaced();
        for (uint32_t k = 0; k < cover.Units; ++k) {
            const uint64_t unit = cover.Base + k;
            if (unit < Address || unit >= Address + Count) continue;
            uint32_t& written = Units[unit - Address];
            if (cover.Units == 1) {
                saved = written;
            } else {
                const uint32_t shift = Shift(k, cover.Units, width, little);
                saved = (saved & ~(UnitMask(width) << shift)) | ((written & UnitMask(width)) << shift);
            }
            // This comes last because written refers to the caller's buffer, whose new value must
            // first go into saved.
            written = opcode[k];
        }
        cover.Breakpoint->SetReplaced(saved);
    }
}

} // namespace benchware
