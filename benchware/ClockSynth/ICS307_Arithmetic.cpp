/*
 * Searches the divider settings of a clock synthesiser for the one nearest a target frequency,
 * packs it into a control word and turns words back into frequencies. CalculateICS307ControlWord
 * first scans for the lowest reachable output, then lets FindICS307Dividers choose. Search and
 * decoding use the same output formula, so a word decodes to the frequency the search compared.
 */
#include "benchware/ClockSynth/ICS307_Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace benchware {

namespace {
constexpr uint32_t Dividers[8] = {10, 2, 8, 4, 5, 7, 3, 6};
// These are codes, not dividers: the search tries dividers 8, 4, 2, 10, 6, 7, 5, 3 in turn.
constexpr uint32_t SearchOrder[8] = {2, 3, 1, 0, 7, 5, 4, 6};
constexpr uint32_t MinRDW = 1, MaxRDW = 127, MinVDW = 4, MaxVDW = 511;
} // namespace

uint32_t ICS307OutputDivider(uint32_t S) {
    return Dividers[S & 7];
}

uint32_t ICS307OutputFrequency(uint32_t Reference, uint32_t VDW, uint32_t RDW, uint32_t OutputDivider) {
    // VDW 16, RDW 1 and divider 8 from 20 MHz give 24 / (8 x 3) x 40 MHz = 40 MHz.
    const double f = (VDW + 8.0) / (double(OutputDivider) * (RDW + 2.0)) * (2.0 * Reference);
    return uint32_t(std::nearbyint(f));
}

bool IsICS307VCOInRange(uint32_t Reference, uint32_t VDW, uint32_t RDW) {
    const double vco = Reference / 1e6 * 2 * (VDW + 8.0) / (RDW + 2.0);
    return vco >= 55 && vco <= 400;
}

TICS307Dividers FindICS307Dividers(uint32_t Target, uint32_t Reference) {
    TICS307Dividers best;
    // A 1 MHz target starts at distance 1,000,000; the lowest output, 5.5 MHz, is 4,500,000 away
    // and does not beat it, so RDW stays 0.
    int64_t bestDistance = std::llabs(int64_t(Target)); // the "best" starts at 0 Hz
    for (uint32_t s : SearchOrder)
        for (uint32_t rdw = MinRDW; rdw <= MaxRDW; ++rdw)
            for (uint32_t vdw = MinVDW; vdw <= MaxVDW; ++vdw) {
                if (!IsICS307VCOInRange(Reference, vdw, rdw)) continue;
                const int64_t f = ICS307OutputFrequency(Reference, vdw, rdw, Dividers[s]);
                const int64_t distance = std::llabs(f - int64_t(Target));
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = {vdw, s, rdw};
                }
            }
    return best;
}

uint32_t ICS307LowestFrequency(uint32_t Reference) {
    uint32_t lowest = UINT32_MAX;
    for (uint32_t s = 0; s < 8; ++s)
        for (uint32_t rdw = MinRDW; rdw <= MaxRDW; ++rdw)
            for (uint32_t vdw = MinVDW; vdw <= MaxVDW; ++vdw)
                if (IsICS307VCOInRange(Reference, vdw, rdw))
                    lowest = std::min(lowest, ICS307OutputFrequency(Reference, vdw, rdw, Dividers[s]));
    return lowest;
}

uint32_t CalculateICS307ControlWord(uint32_t Target, uint32_t Reference) {
    const uint32_t lowest = ICS307LowestFrequency(Reference);
    // This check must come before the search: 3 MHz is nearer to 5.5 MHz than to 0 Hz, so the
    // search alone would return a setting for it.
    if (Target < lowest)
        throw EClockFrequencyError(
            QStringLiteral("The clock frequency %1 Hz is below the lowest the synthesiser makes (%2 Hz).")
                .arg(Target)
                .arg(lowest));
    const TICS307Dividers d = FindICS307Dividers(Target, Reference);
    if (d.RDW == 0)
        throw EClockFrequencyError(QStringLiteral("No synthesiser setting comes near %1 Hz.").arg(Target));
    // S 2, VDW 16, RDW 1 pack as 0x20000 | 0x200000 | 0x800 | 1 = 0x220801.
    return (d.S << 16) | 0x200000u | (d.VDW << 7) | d.RDW;
}

uint32_t GetICS307Frequency(uint32_t Word, uint32_t Reference) {
    return ICS307OutputFrequency(Reference, GetVCODividerWord(Word), GetReferenceDividerWord(Word),
                                 ICS307OutputDivider(GetOutputDividerCode(Word)));
}

uint32_t GetICS307Clk2Frequency(uint32_t Word, uint32_t Reference) {
    switch (GetCLK2Function(Word)) {
    case 0:
        return Reference;
    case 1:
        return Reference >> 1;
    case 3:
        // The shift drops half a hertz when CLK1 is odd.
        return GetICS307Frequency(Word, Reference) >> 1;
    default:
        return 0;
    }
}

QString ICS307Clk2FunctionText(uint32_t Function) {
    static const char* const texts[4] = {"Input Frequency", "Input Frequency / 2", "Off",
                                         "CLK1 Frequency / 2"};
    return QString::fromLatin1(texts[Function & 3]);
}

} // namespace benchware
