/*
 * Converts register bits between numbers, texts and bit vectors, and implements the parts of the
 * packed bit stream that are not inline. The append methods OR new bits into the stream, which
 * works only while all room at and above its size is zero, so each method here keeps it that way.
 * Room starts inside the object and moves to the heap through Grow; assignments empty the target
 * before they copy or take over a source.
 */
#include "sim/SimBits.h"

#include <algorithm>
#include <bit>

namespace sim {

TBits BitsFromWord(uint64_t value, int count) {
    TBits bits(count > 0 ? count : 0);
    // The bound of 64 avoids an undefined shift; with count = 100, bits 64..99 stay 0.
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

uint32_t ReverseBits32(uint32_t value) {
    // Swaps neighbouring bits, then pairs, nibbles, bytes and halves. The value 1 goes through 2,
    // 8, 0x80 and 0x8000 to 0x80000000.
    value = ((value >> 1) & 0x55555555u) | ((value & 0x55555555u) << 1);
    value = ((value >> 2) & 0x33333333u) | ((value & 0x33333333u) << 2);
    value = ((value >> 4) & 0x0F0F0F0Fu) | ((value & 0x0F0F0F0Fu) << 4);
    value = ((value >> 8) & 0x00FF00FFu) | ((value & 0x00FF00FFu) << 8);
    return (value >> 16) | (value << 16);
}

std::string BitsToText(const TBits& bits) {
    std::string text(bits.size(), '0');
    // Bit 0 becomes the last character, so the bits 1, 0, 0 give "001".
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

TBitStream::TBitStream(std::span<const uint64_t> words, int64_t size) {
    // The size is set first because WordCount derives from it; a negative size counts as 0.
    FSize = size > 0 ? size : 0;
    const size_t count = WordCount();
    Reserve(count);
    uint64_t* data = Data();
    std::copy_n(words.begin(), std::min(count, words.size()), data);
    // Cuts the last word down to the size: 70 bits take two words, and the second keeps its low 6
    // bits.
    if (FSize % 64) data[count - 1] &= (uint64_t(1) << (FSize % 64)) - 1;
}

TBitStream::TBitStream(const TBits& bits) {
    FSize = int64_t(bits.size());
    Reserve(WordCount());
    uint64_t* data = Data();
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) data[i / 64] |= uint64_t(1) << (i % 64);
}

TBitStream& TBitStream::operator=(const TBitStream& other) {
    if (this != &other) {
        // CopyFrom needs an empty stream, and clearing would wipe the source if both were the same
        // object.
        Clear();
        CopyFrom(other);
    }
    return *this;
}

TBitStream& TBitStream::operator=(TBitStream&& other) noexcept {
    if (this != &other) {
        Clear();
        TakeFrom(other);
    }
    return *this;
}

void TBitStream::Grow(size_t words) {
    if (FHeap.empty()) {
        FHeap.assign(std::max(words, 2 * cInlineWords), 0);
        std::copy_n(FInline, cInlineWords, FHeap.begin());
        // The inline words must be zero because the stream falls back on them once TakeFrom has
        // emptied its heap.
        std::fill_n(FInline, cInlineWords, 0);
    } else {
        // At least doubling the room keeps repeated appends from copying the stream each time.
        FHeap.resize(std::max(words, 2 * FHeap.size()), 0);
    }
}

void TBitStream::CopyFrom(const TBitStream& other) {
    const size_t count = other.WordCount();
    Reserve(count);
    std::copy_n(other.Data(), count, Data());
    FSize = other.FSize;
}

void TBitStream::TakeFrom(TBitStream& other) {
    if (!other.FHeap.empty()) {
        FHeap = std::move(other.FHeap);
        // An empty FHeap sends the source back to its inline words, leaving it a usable empty
        // stream.
        other.FHeap.clear();
    } else {
        const size_t count = other.WordCount();
        // An inline source has at most 4 words, so this never allocates.
        Reserve(count);
        std::copy_n(other.FInline, count, Data());
        std::fill_n(other.FInline, count, 0);
    }
    FSize = other.FSize;
    other.FSize = 0;
}

void TBitStream::PushWords(const TBitStream& source, int64_t from, int64_t count) {
    if (count <= 0) return;
    // The source may be this stream: its words before the new end stay where they are.
    Reserve(size_t((FSize + count + 63) >> 6));
    // A word at a time, merged into the destination at its bit offset.
    while (count > 0) {
        // Each chunk ends at a destination word boundary or at the end: appending 100 bits at size
        // 70 takes 58, then 42.
        const int chunk = int(std::min<int64_t>(count, 64 - (FSize & 63)));
        // Word does no bounds check, so the range must lie within the source.
        const uint64_t bits = source.Word(from, chunk);
        Data()[size_t(FSize >> 6)] |= bits << (FSize & 63);
        FSize += chunk;
        from += chunk;
        count -= chunk;
    }
}

void TBitStream::PushFill(bool bit, int64_t count) {
    if (count <= 0) return;
    Reserve(size_t((FSize + count + 63) >> 6));
    // The room above the size is already zero, so zeros need only a larger size.
    if (!bit) {
        FSize += count;
        return;
    }
    while (count > 0) {
        const int chunk = int(std::min<int64_t>(count, 64 - (FSize & 63)));
        // A shift by 64 would be undefined, hence the separate case for a full word.
        const uint64_t ones = chunk == 64 ? ~uint64_t(0) : (uint64_t(1) << chunk) - 1;
        Data()[size_t(FSize >> 6)] |= ones << (FSize & 63);
        FSize += chunk;
        count -= chunk;
    }
}

void TBitStream::PushWord(uint64_t value, int count) {
    if (count <= 0) return;
    // Stray high bits would land above the new size and corrupt later appends.
    if (count < 64) value &= (uint64_t(1) << count) - 1;
    Reserve(size_t((FSize + count + 63) >> 6));
    const int offset = int(FSize & 63);
    uint64_t* data = Data();
    data[size_t(FSize >> 6)] |= value << offset;
    // The part that did not fit: 8 bits appended at size 60 put 4 into this word and the other 4
    // into the next. At offset 0 nothing spills, and the shift would be by 64.
    if (offset != 0 && offset + count > 64) data[size_t(FSize >> 6) + 1] |= value >> (64 - offset);
    FSize += count;
}

int64_t TBitStream::NextSet(int64_t from) const {
    const uint64_t* data = Data();
    for (int64_t i = from; i < FSize;) {
        // The shift drops the bits below i. Only the first word can be entered midway: from 70, an
        // empty rest moves the search on to 128.
        const uint64_t word = data[size_t(i / 64)] >> (i % 64);
        if (word != 0) return std::min(FSize, i + std::countr_zero(word));
        i = (i / 64 + 1) * 64;
    }
    return FSize;
}

// Element i is bit i, so building a stream from the result gives the same bits back.
TBits TBitStream::ToBits() const {
    TBits bits(static_cast<size_t>(FSize));
    for (int64_t i = 0; i < FSize; ++i)
        bits[size_t(i)] = Get(i);
    return bits;
}

} // namespace sim
