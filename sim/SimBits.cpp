#include "sim/SimBits.h"

#include <algorithm>
#include <bit>

namespace sim {

TBits BitsFromWord(uint64_t value, int count) {
    TBits bits(count > 0 ? count : 0);
    for (int i = 0; i < count && i < 64; ++i)
        bits[i] = (value >> i) & 1;
    return bits;
}

uint64_t WordFromBits(const TBits& bits) {
    uint64_t value = 0;
    for (size_t i = 0; i < bits.size() && i < 64; ++i)
        if (bits[i]) value |= uint64_t(1) << i;
    return value;
}

std::string BitsToText(const TBits& bits) {
    std::string text(bits.size(), '0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) text[bits.size() - 1 - i] = '1';
    return text;
}

TBits BitsFromText(std::string_view text) {
    TBits bits(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        bits[i] = text[text.size() - 1 - i] == '1';
    return bits;
}

TBitStream::TBitStream(std::vector<uint64_t> words, int64_t size)
    : FWords(std::move(words))
    , FSize(size) {
    FWords.resize(size_t((size + 63) / 64));
    if (size % 64) FWords.back() &= (uint64_t(1) << (size % 64)) - 1;
}

TBitStream::TBitStream(const TBits& bits)
    : FWords((bits.size() + 63) / 64, 0)
    , FSize(int64_t(bits.size())) {
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) FWords[i / 64] |= uint64_t(1) << (i % 64);
}

void TBitStream::Set(int64_t i, bool bit) {
    uint64_t& word = FWords[size_t(i >> 6)];
    word = (word & ~(uint64_t(1) << (i & 63))) | (uint64_t(bit) << (i & 63));
}

void TBitStream::Push(bool bit) {
    if (FSize % 64 == 0) FWords.push_back(0);
    FWords.back() |= uint64_t(bit) << (FSize % 64);
    ++FSize;
}

void TBitStream::PushRange(const TBitStream& source, int64_t from, int64_t count) {
    if (count <= 0) return;
    // Bit by bit up to a word boundary of this stream, then one whole word at a time.
    while (count > 0 && FSize % 64 != 0) {
        Push(source.Get(from++));
        --count;
    }
    if (count == 0) return;
    const size_t first = size_t(FSize / 64);
    FSize += count;
    FWords.resize(size_t((FSize + 63) / 64));
    const uint64_t* src = source.FWords.data();
    const size_t srcWords = source.FWords.size();
    const int shift = int(from % 64);
    size_t s = size_t(from / 64);
    for (size_t d = first; d < FWords.size(); ++d, ++s) {
        uint64_t word = src[s] >> shift;
        if (shift != 0 && s + 1 < srcWords) word |= src[s + 1] << (64 - shift);
        FWords[d] = word;
    }
    if (FSize % 64) FWords.back() &= (uint64_t(1) << (FSize % 64)) - 1;
}

void TBitStream::PushFill(bool bit, int64_t count) {
    if (count <= 0) return;
    if (!bit) {
        FSize += count;
        FWords.resize(size_t((FSize + 63) / 64), 0);
        return;
    }
    while (count > 0 && FSize % 64 != 0) {
        Push(true);
        --count;
    }
    for (; count >= 64; count -= 64, FSize += 64)
        FWords.push_back(~uint64_t(0));
    while (count-- > 0)
        Push(true);
}

int64_t TBitStream::NextSet(int64_t from) const {
    for (int64_t i = from; i < FSize;) {
        const uint64_t word = FWords[size_t(i / 64)] >> (i % 64);
        if (word != 0) return std::min(FSize, i + std::countr_zero(word));
        i = (i / 64 + 1) * 64;
    }
    return FSize;
}

TBits TBitStream::ToBits() const {
    TBits bits(static_cast<size_t>(FSize));
    for (int64_t i = 0; i < FSize; ++i)
        bits[size_t(i)] = Get(i);
    return bits;
}

} // namespace sim
