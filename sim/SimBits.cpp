#include "sim/SimBits.h"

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

} // namespace sim
