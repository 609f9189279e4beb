// Register contents inside the simulator: element 0 is bit 0, the first bit that leaves
// a register through TDO and the first that entered it from TDI.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using TBits = std::vector<bool>;

// The low `count` bits of value (bits above 63 are 0).
TBits BitsFromWord(uint64_t value, int count);
// Bits 0..63 as a number; further bits are ignored.
uint64_t WordFromBits(const TBits& bits);
// value with its 32 bits in the opposite order.
uint32_t ReverseBits32(uint32_t value);
// Most significant bit first, as the JTAG library writes register texts.
std::string BitsToText(const TBits& bits);
// The inverse of BitsToText; any character but '1' reads as 0.
TBits BitsFromText(std::string_view text);

// A packed run of bits, 64 to a word (bit i in word i / 64 at position i % 64), for the
// streams that long shifts move through the chain word by word. A stream of up to 256
// bits (every instruction and most data registers) lives inside the object, so that the
// many short scans of a debug protocol allocate nothing.
class TBitStream {
public:
    TBitStream() = default;
    // Words beyond the size are ignored; missing ones read as 0.
    TBitStream(std::span<const uint64_t> words, int64_t size);
    explicit TBitStream(const TBits& bits);
    TBitStream(const TBitStream& other) { CopyFrom(other); }
    TBitStream(TBitStream&& other) noexcept { TakeFrom(other); }
    TBitStream& operator=(const TBitStream& other);
    TBitStream& operator=(TBitStream&& other) noexcept;
    ~TBitStream() = default;

    int64_t Size() const { return FSize; }
    bool Get(int64_t i) const { return (Data()[size_t(i >> 6)] >> (i & 63)) & 1u; }
    void Set(int64_t i, bool bit) {
        uint64_t& word = Data()[size_t(i >> 6)];
        word = (word & ~(uint64_t(1) << (i & 63))) | (uint64_t(bit) << (i & 63));
    }
    void Push(bool bit) {
        if ((FSize & 63) == 0) Reserve(WordCount() + 1);
        Data()[size_t(FSize >> 6)] |= uint64_t(bit) << (FSize & 63);
        ++FSize;
    }
    // Appends bits [from, from + count) of source; source may be this stream.
    void PushRange(const TBitStream& source, int64_t from, int64_t count) {
        // Bit-level protocols move one bit at a time: that one needs no word merging.
        if (count == 1)
            Push(source.Get(from));
        else
            PushWords(source, from, count);
    }
    // Appends count copies of bit.
    void PushFill(bool bit, int64_t count);
    // Overwrites the count (at most 64) bits from bit at, which lie within, with the low
    // bits of value.
    void SetWord(int64_t at, uint64_t value, int count) {
        if (count <= 0) return;
        const uint64_t mask = count < 64 ? (uint64_t(1) << count) - 1 : ~uint64_t(0);
        value &= mask;
        uint64_t* data = Data();
        const size_t s = size_t(at >> 6);
        const int shift = int(at & 63);
        data[s] = (data[s] & ~(mask << shift)) | (value << shift);
        if (shift != 0 && shift + count > 64)
            data[s + 1] = (data[s + 1] & ~(mask >> (64 - shift))) | (value >> (64 - shift));
    }
    // Appends the low count (at most 64) bits of value, bit 0 first.
    void PushWord(uint64_t value, int count);
    // Index of the first set bit at or after from, or Size() when none.
    int64_t NextSet(int64_t from) const;
    // Empties the stream; the room it had stays for the next use.
    void Clear() {
        uint64_t* data = Data();
        for (size_t i = 0, n = WordCount(); i < n; ++i)
            data[i] = 0;
        FSize = 0;
    }

    TBits ToBits() const;
    // The low (at most 64) count bits from bit from, bit from lowest.
    uint64_t Word(int64_t from, int count) const {
        if (count <= 0) return 0;
        const uint64_t* data = Data();
        const size_t s = size_t(from >> 6);
        const int shift = int(from & 63);
        uint64_t word = data[s] >> shift;
        if (shift != 0 && shift + count > 64) word |= data[s + 1] << (64 - shift);
        return count < 64 ? word & ((uint64_t(1) << count) - 1) : word;
    }
    std::span<const uint64_t> Words() const { return {Data(), WordCount()}; }

private:
    static constexpr size_t cInlineWords = 4;

    size_t WordCount() const { return size_t((FSize + 63) >> 6); }
    const uint64_t* Data() const { return FHeap.empty() ? FInline : FHeap.data(); }
    uint64_t* Data() { return FHeap.empty() ? FInline : FHeap.data(); }
    size_t Room() const { return FHeap.empty() ? cInlineWords : FHeap.size(); }
    // Room for at least words words; the new room holds zeros.
    void Reserve(size_t words) {
        if (words > Room()) Grow(words);
    }
    void Grow(size_t words);
    void PushWords(const TBitStream& source, int64_t from, int64_t count);
    // Both expect this stream empty.
    void CopyFrom(const TBitStream& other);
    void TakeFrom(TBitStream& other);

    // Every bit of the room at and above FSize is 0.
    uint64_t FInline[cInlineWords] = {};
    // The room once the stream outgrows FInline (its size is the room), else empty.
    std::vector<uint64_t> FHeap;
    int64_t FSize = 0;
};

} // namespace sim
