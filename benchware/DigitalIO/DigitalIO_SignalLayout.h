// How the signals of a digital I/O bank sit in its input and output registers.
//
// Signals pack from the least significant bit in declaration order: signal i takes bits
// offset(i) .. offset(i) + width(i) - 1, offset(i) being the sum of the widths before it.
// Register texts are binary digits, most significant first, so the last character is bit
// 0. A signal is 1 to 32 bits wide (its value is a 32-bit word).
//
// A fixed bank has one register per channel; channel 0 holds the least significant bits
// of the bank's whole text.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace benchware {

// The bit offset of signal Index among signals of these widths (the sum of the widths
// before it); Index outside the list gives the total width.
int SignalOffset(const std::vector<int>& Widths, int Index);
// Whether a signal at Offset of Width bits lies wholly inside a register of RegisterWidth bits.
bool SignalFits(int Offset, int Width, int RegisterWidth);
// The signal's bits from a register text. Digits missing at the text's front read as 0
// (a register that could not be read answers "0"); a text that is not binary gives 0, as
// does a width outside 1..32.
uint32_t ReadSignalBits(const QString& RegisterText, int Offset, int Width);
// The register text with the signal's bits replaced by the low Width bits of Value; the
// rest of the text is kept. A text too short for the signal is first filled with "0" at
// its front. A width outside 1..32 leaves the text as it is.
QString WriteSignalBits(const QString& RegisterText, int Offset, int Width, uint32_t Value);

// A fixed bank's whole text from its channels' texts (channel 0 last).
QString JoinChannelTexts(const std::vector<QString>& ChannelTexts);
// The text for each channel register: channel k gets the last ChannelWidth characters of
// what channels 0 .. k - 1 left; a channel that gets fewer is filled with "0" at the front.
std::vector<QString> SplitChannelTexts(const QString& Text, int ChannelCount, int ChannelWidth);

} // namespace benchware
