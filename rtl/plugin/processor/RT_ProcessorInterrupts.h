// The interrupt configuration of a processor memory entry: 32 lines, each used or not,
// edge- or level-triggered with its polarity, kept as a short text ("E0,-E3,5,-7") and
// handed out as bit masks.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "rtl/idl/PluginUnitInterfaces.h"

struct TInterrupt {
    bool Used = false;
    bool PositiveEdge = true;   // edge-triggered lines
    bool EdgeTriggered = false; // false: level-triggered
    bool ActiveHigh = true;     // level-triggered lines
};

// Its owner frees it; references do not count.
class TInterruptManager : public TNonRefCountedObject<IInterruptManagerImpl> {
public:
    static constexpr int cInterruptCount = 32;

    TInterruptManager() { Reset(); }
    void Reset();
    // EListError outside 0..31.
    TInterrupt& Interrupt(int Index);

    uint32_t GetUsedMask() override;
    uint32_t GetEdgeMask() override;
    uint32_t GetPositiveEdgeMask() override;
    uint32_t GetActiveHighMask() override;
    // Items are separated by commas or blanks: an optional sign ("-" negative), an
    // optional "E" (edge) or "L" (level, the default) and the line number; malformed
    // items and numbers outside 0..31 are skipped, a later item for a line wins.
    void SetInterruptsText(const QString& Text) override;
    QString GetInterruptsText() override;

private:
    template <class Pred> uint32_t MaskOf(Pred pred) const;
    std::array<TInterrupt, cInterruptCount> FInterrupts;
};
