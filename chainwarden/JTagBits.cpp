#include "chainwarden/JTagBits.h"

#include <algorithm>
#include <bit>

namespace chainwarden {

namespace {

uint64_t LowMask(int64_t Count) {
    return Count >= 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1;
}

// Up to 64 bits of Words starting at bit From; the caller keeps From + Count within them.
uint64_t ReadBits(const std::vector<uint64_t>& Words, int64_t From, int64_t Count) {
    const size_t word = size_t(From >> 6);
    const int offset = int(From & 63);
    uint64_t value = Words[word] >> offset;
    if (offset != 0 && offset + Count > 64) value |= Words[word + 1] << (64 - offset);
    return value & LowMask(Count);
}

} // namespace

TBitVector TBitVector::Filled(int64_t Count, bool Bit) {
    TBitVector bits;
    bits.AppendFill(Bit, Count);
    return bits;
}

TBitVector TBitVector::FromWord(uint64_t Value, int64_t Count) {
    TBitVector bits;
    if (Count <= 0) return bits;
    bits.AppendFill(false, Count);
    bits.FWords[0] = Value & LowMask(Count);
    return bits;
}

TBitVector TBitVector::FromWords(std::vector<uint64_t> Words, int64_t Size) {
    TBitVector bits;
    bits.FWords = std::move(Words);
    bits.FWords.resize(size_t((Size + 63) >> 6), 0);
    if (Size & 63) bits.FWords.back() &= LowMask(Size & 63);
    bits.FSize = Size;
    return bits;
}

TBitVector TBitVector::FromText(const QString& Text) {
    TBitVector bits;
    const int64_t size = Text.size();
    bits.AppendFill(false, size);
    // A word at a time in a local, from the text's end (bit 0) towards its start.
    const char16_t* last = reinterpret_cast<const char16_t*>(Text.constData()) + size - 1;
    for (size_t word = 0; word < bits.FWords.size(); ++word) {
        const int64_t base = int64_t(word) * 64;
        const int n = int(std::min<int64_t>(64, size - base));
        uint64_t value = 0;
        for (int i = 0; i < n; ++i)
            value |= uint64_t(last[-(base + i)] == u'1') << i;
        bits.FWords[word] = value;
    }
    return bits;
}

void TBitVector::Set(int64_t Index, bool Bit) {
    const uint64_t mask = uint64_t(1) << (Index & 63);
    if (Bit)
        FWords[size_t(Index >> 6)] |= mask;
    else
        FWords[size_t(Index >> 6)] &= ~mask;
}

void TBitVector::Clear() {
    FWords.clear();
    FSize = 0;
}

void TBitVector::AppendWord(uint64_t Value, int Count) {
    if (Count <= 0) return;
    Value &= LowMask(Count);
    const int offset = int(FSize & 63);
    if (offset == 0) FWords.push_back(0);
    FWords.back() |= Value << offset;
    if (offset + Count > 64) FWords.push_back(Value >> (64 - offset));
    FSize += Count;
}

void TBitVector::AppendFill(bool Bit, int64_t Count) {
    if (Count <= 0) return;
    const int64_t start = FSize;
    FSize += Count;
    FWords.resize(size_t((FSize + 63) >> 6), 0);
    if (!Bit) return;
    int64_t pos = start;
    while (pos < FSize) {
        const int64_t n = std::min<int64_t>(64 - (pos & 63), FSize - pos);
        FWords[size_t(pos >> 6)] |= LowMask(n) << (pos & 63);
        pos += n;
    }
}

void TBitVector::AppendRange(const TBitVector& Source, int64_t From, int64_t Count) {
    if (Count <= 0) return;
    int64_t pos = FSize;
    FSize += Count;
    FWords.resize(size_t((FSize + 63) >> 6), 0);
    // Source may be this vector: it is read by index only.
    while (Count > 0) {
        const int64_t n = std::min<int64_t>(64 - (pos & 63), Count);
        FWords[size_t(pos >> 6)] |= ReadBits(Source.FWords, From, n) << (pos & 63);
        pos += n;
        From += n;
        Count -= n;
    }
}

void TBitVector::AppendRepeated(const TBitVector& Pattern, int64_t Count) {
    if (Count <= 0 || Pattern.IsEmpty()) return;
    if (Pattern.Size() == 1) return AppendFill(Pattern.Get(0), Count);
    while (Count > 0) {
        const int64_t n = std::min(Count, Pattern.Size());
        AppendRange(Pattern, 0, n);
        Count -= n;
    }
}

TBitVector TBitVector::Mid(int64_t From, int64_t Count) const {
    TBitVector bits;
    bits.AppendRange(*this, From, std::min(Count, FSize - From));
    return bits;
}

uint64_t TBitVector::Bits(int64_t From, int Count) const {
    return Count <= 0 ? 0 : ReadBits(FWords, From, Count);
}

uint32_t TBitVector::LowWord() const {
    return FWords.empty() ? 0 : static_cast<uint32_t>(FWords[0]);
}

QString TBitVector::ToText() const {
    QString text(qsizetype(FSize), Qt::Uninitialized);
    char16_t* last = reinterpret_cast<char16_t*>(text.data()) + FSize - 1;
    for (size_t word = 0; word < FWords.size(); ++word) {
        const int64_t base = int64_t(word) * 64;
        const int n = int(std::min<int64_t>(64, FSize - base));
        const uint64_t value = FWords[word];
        for (int i = 0; i < n; ++i)
            last[-(base + i)] = char16_t(u'0' + ((value >> i) & 1u));
    }
    return text;
}

int64_t TBitVector::CountOnes() const {
    int64_t count = 0;
    for (const uint64_t word : FWords)
        count += std::popcount(word);
    return count;
}

int64_t TBitVector::FindSet(int64_t From) const {
    if (From >= FSize) return FSize;
    size_t word = size_t(From >> 6);
    uint64_t bits = FWords[word] & ~LowMask(From & 63);
    while (bits == 0) {
        if (++word >= FWords.size()) return FSize;
        bits = FWords[word];
    }
    return std::min<int64_t>(FSize, int64_t(word) * 64 + std::countr_zero(bits));
}

int64_t TBitVector::FindClear(int64_t From) const {
    if (From >= FSize) return FSize;
    size_t word = size_t(From >> 6);
    uint64_t bits = ~FWords[word] & ~LowMask(From & 63);
    while (bits == 0) {
        if (++word >= FWords.size()) return FSize;
        bits = ~FWords[word];
    }
    return std::min<int64_t>(FSize, int64_t(word) * 64 + std::countr_zero(bits));
}

bool operator==(const TBitVector& A, const TBitVector& B) {
    return A.FSize == B.FSize && A.FWords == B.FWords;
}

} // namespace chainwarden
