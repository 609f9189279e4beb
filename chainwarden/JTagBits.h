// Register values and scan vectors as the JTAG library moves them: a vector of bits in
// shift order. Bit 0 is the first bit clocked into TDI (or out of TDO), which is bit 0 of
// the corresponding word and the last character of the register's '0'/'1' text.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace chainwarden {

class TBitVector {
public:
    TBitVector() = default;
    // Count bits, each Bit.
    static TBitVector Filled(int64_t Count, bool Bit);
    // The low Count bits of Value (bits above 63 are 0).
    static TBitVector FromWord(uint64_t Value, int64_t Count);
    // Size bits packed 64 to a word, bit i in word i / 64.
    static TBitVector FromWords(std::vector<uint64_t> Words, int64_t Size);
    // The register text, most significant first: its last character becomes bit 0. Any
    // character but '1' reads as 0.
    static TBitVector FromText(const QString& Text);

    int64_t Size() const { return FSize; }
    bool IsEmpty() const { return FSize == 0; }
    bool Get(int64_t Index) const { return (FWords[size_t(Index >> 6)] >> (Index & 63)) & 1u; }
    void Set(int64_t Index, bool Bit);
    void Clear();
    void Reserve(int64_t Count) { FWords.reserve(size_t((Count + 63) >> 6)); }

    void Append(bool Bit) {
        if ((FSize & 63) == 0) FWords.push_back(0);
        if (Bit) FWords.back() |= uint64_t(1) << (FSize & 63);
        ++FSize;
    }
    // The low Count (at most 64) bits of Value.
    void AppendWord(uint64_t Value, int Count);
    // Count copies of Bit.
    void AppendFill(bool Bit, int64_t Count);
    // Bits From .. From+Count-1 of Source.
    void AppendRange(const TBitVector& Source, int64_t From, int64_t Count);
    // Count bits taken from Pattern cyclically from its bit 0; Pattern must not be empty.
    void AppendRepeated(const TBitVector& Pattern, int64_t Count);

    // Bits From .. From+Count-1 as a new vector.
    TBitVector Mid(int64_t From, int64_t Count) const;
    // Bits 0..31 as a word; bits beyond the vector read as 0.
    uint32_t LowWord() const;
    // Count (at most 64) bits from From as a word, bit From lowest; From + Count within.
    uint64_t Bits(int64_t From, int Count) const;
    // The register text, most significant first.
    QString ToText() const;
    // Number of set bits.
    int64_t CountOnes() const;
    // Index of the first clear bit at or after From, or Size() when none.
    int64_t FindClear(int64_t From) const;
    // Index of the first set bit at or after From, or Size() when none.
    int64_t FindSet(int64_t From) const;

    const std::vector<uint64_t>& Words() const { return FWords; }

    friend bool operator==(const TBitVector& A, const TBitVector& B);

private:
    // Bits at and above FSize in the last word are always 0.
    std::vector<uint64_t> FWords;
    int64_t FSize = 0;
};

} // namespace chainwarden
