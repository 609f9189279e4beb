// Register contents inside the simulator: element 0 is bit 0, the first bit that leaves
// a register through TDO and the first that entered it from TDI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using TBits = std::vector<bool>;

// The low `count` bits of value (bits above 63 are 0).
TBits BitsFromWord(uint64_t value, int count);
// Bits 0..63 as a number; further bits are ignored.
uint64_t WordFromBits(const TBits& bits);
// Most significant bit first, as the JTAG library writes register texts.
std::string BitsToText(const TBits& bits);
// The inverse of BitsToText; any character but '1' reads as 0.
TBits BitsFromText(std::string_view text);

} // namespace sim
