// The clock synthesiser's 24-bit control word: from a target frequency to the word and
// back. Bits 23-22 crystal load, 21 TTL output, 20-19 CLK2 function, 18-16 output divider
// code S, 15-7 VCO divider word VDW, 6-0 reference divider word RDW; CLK1 is
// 2 x reference x (VDW + 8) / ((RDW + 2) x divider of S), and the VCO must stay within
// 55 to 400 MHz.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"

namespace benchware {

// A target frequency the synthesiser cannot come near.
RACKMERE_DECLARE_EXCEPTION(EClockFrequencyError, Exception)

// The boards clock the synthesiser from a fixed 20 MHz reference.
constexpr uint32_t GetReferenceFrequency() {
    return 20'000'000;
}

// The divider of output divider code S (0 to 7): 10, 2, 8, 4, 5, 7, 3, 6.
uint32_t ICS307OutputDivider(uint32_t S);
// CLK1 in Hz, rounded to the nearest whole hertz (halves to even).
uint32_t ICS307OutputFrequency(uint32_t Reference, uint32_t VDW, uint32_t RDW, uint32_t OutputDivider);
bool IsICS307VCOInRange(uint32_t Reference, uint32_t VDW, uint32_t RDW);

struct TICS307Dividers {
    uint32_t VDW = 0;
    uint32_t S = 0;
    uint32_t RDW = 0; // 0: no setting came nearer the target than 0 Hz
};
// The setting whose CLK1 is nearest Target: output codes in the order 2, 3, 1, 0, 7, 5,
// 4, 6, then RDW 1 to 127, then VDW 4 to 511; a tie keeps the earlier setting.
TICS307Dividers FindICS307Dividers(uint32_t Target, uint32_t Reference);
// The lowest CLK1 any setting makes (5.5 MHz from 20 MHz).
uint32_t ICS307LowestFrequency(uint32_t Reference);
// The word for the setting nearest Target (TTL output, CLK2 the reference, no load
// capacitance). A target below the lowest frequency is refused with EClockFrequencyError
// rather than answered with a word that stops the clock; one above the highest gets the
// highest.
uint32_t CalculateICS307ControlWord(uint32_t Target, uint32_t Reference = GetReferenceFrequency());

inline uint32_t GetOutputDividerCode(uint32_t Word) {
    return (Word >> 16) & 7;
}
inline uint32_t GetReferenceDividerWord(uint32_t Word) {
    return Word & 0x7F;
}
inline uint32_t GetVCODividerWord(uint32_t Word) {
    return (Word >> 7) & 0x1FF;
}
inline uint32_t GetCLK2Function(uint32_t Word) {
    return (Word >> 19) & 3;
}
// The four fields of a word at once: output divider code, reference divider word, CLK2
// function and VCO divider word.
inline void DecodeICS307ControlWord(uint32_t Word, uint32_t& S, uint32_t& RDW, uint32_t& F, uint32_t& VDW) {
    S = GetOutputDividerCode(Word);
    RDW = GetReferenceDividerWord(Word);
    F = GetCLK2Function(Word);
    VDW = GetVCODividerWord(Word);
}
// CLK1 of a word.
uint32_t GetICS307Frequency(uint32_t Word, uint32_t Reference = GetReferenceFrequency());
// CLK2 of a word: the reference, half of it, off, or half of CLK1.
uint32_t GetICS307Clk2Frequency(uint32_t Word, uint32_t Reference = GetReferenceFrequency());
// "Input Frequency", "Input Frequency / 2", "Off", "CLK1 Frequency / 2".
QString ICS307Clk2FunctionText(uint32_t Function);

} // namespace benchware
