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

// A packed run of bits, 64 to a word (bit i in word i / 64 at position i % 64), for the
// streams that long shifts move through the chain word by word.
class TBitStream {
public:
    TBitStream() = default;
    TBitStream(std::vector<uint64_t> words, int64_t size);
    explicit TBitStream(const TBits& bits);

    int64_t Size() const { return FSize; }
    bool Get(int64_t i) const { return (FWords[size_t(i >> 6)] >> (i & 63)) & 1u; }
    void Set(int64_t i, bool bit);
    void Push(bool bit);
    // Appends bits [from, from + count) of source; source may be this stream.
    void PushRange(const TBitStream& source, int64_t from, int64_t count);
    // Appends count copies of bit.
    void PushFill(bool bit, int64_t count);
    // Index of the first set bit at or after from, or Size() when none.
    int64_t NextSet(int64_t from) const;
    void Clear() {
        FWords.clear();
        FSize = 0;
    }

    TBits ToBits() const;
    const std::vector<uint64_t>& Words() const { return FWords; }

private:
    std::vector<uint64_t> FWords; // bits at and above FSize are 0
    int64_t FSize = 0;
};

} // namespace sim
