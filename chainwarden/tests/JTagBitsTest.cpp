// The bit-vector value type: packing across word edges and the register-text conversions.
#include <random>

#include <gtest/gtest.h>

#include "chainwarden/JTagBits.h"

using chainwarden::TBitVector;

namespace {

// The plain model: one bool per bit.
std::vector<bool> Unpacked(const TBitVector& bits) {
    std::vector<bool> out;
    // Goes through Get for each index, so the comparison does not depend on how the bits are
    // packed into words.
    for (int64_t i = 0; i < bits.Size(); ++i)
        out.push_back(bits.Get(i));
    return out;
}

} // namespace

TEST(TBitVector, AppendsMatchABitByBitModelAtEveryOffset) {
    std::mt19937 random(3);
    TBitVector source;
    std::vector<bool> sourceModel;
    for (int i = 0; i < 300; ++i) {
        const bool bit = random() & 1;
        source.Append(bit);
        sourceModel.push_back(bit);
    }
    // The starts lie on and around multiples of 64, where an append has to split its bits between
    // two words.
    for (const int64_t start : {0, 1, 63, 64, 65, 127}) {
        // The farthest read ends at bit 100 + 130 = 230, inside the 300 source bits; larger values
        // would run past the model's end.
        for (const int64_t from : {0, 1, 31, 64, 100}) {
            for (const int64_t count : {0, 1, 63, 64, 65, 130}) {
                // The prefix is all ones, so an append that clears bits already there is noticed.
                TBitVector bits = TBitVector::Filled(start, true);
                std::vector<bool> model(size_t(start), true);
                bits.AppendRange(source, from, count);
                model.insert(model.end(), sourceModel.begin() + from, sourceModel.begin() + from + count);
                bits.AppendFill(false, 70);
                model.insert(model.end(), 70, false);
                ASSERT_EQ(Unpacked(bits), model) << start << " " << from << " " << count;
                // Bits beyond the size stay clear, so equal contents compare equal.
                EXPECT_EQ(bits, TBitVector::FromText(bits.ToText()));
            }
        }
    }
    TBitVector pattern = TBitVector::FromText(QStringLiteral("110"));
    TBitVector repeated;
    // Text has bit 0 at its right end, so "110" is the bit sequence 0, 1, 1, and seven bits give
    // 0, 1, 1, 0, 1, 1, 0.
    repeated.AppendRepeated(pattern, 7);
    EXPECT_EQ(repeated.ToText(), "0110110"); // bit 0 of the pattern first, cyclically
    EXPECT_EQ(TBitVector::FromText(QStringLiteral("1x01")).ToText(), "1001");
}

TEST(TBitVector, WordsSearchesAndCounts) {
    EXPECT_EQ(TBitVector::FromWord(0xF00DCAFE12ull, 40).LowWord(), 0x0DCAFE12u);
    EXPECT_EQ(TBitVector::FromWord(5, 3).ToText(), "101");
    EXPECT_EQ(TBitVector::FromWord(0xFF, 0).Size(), 0);
    EXPECT_EQ(TBitVector().LowWord(), 0u);
    TBitVector bits = TBitVector::Filled(200, false);
    bits.Set(130, true);
    bits.Set(199, true);
    EXPECT_EQ(bits.FindSet(0), 130);
    // The search starts beyond bit 130 and so finds 199.
    EXPECT_EQ(bits.FindSet(131), 199);
    // With no clear bit to find, the answer is the size.
    EXPECT_EQ(TBitVector::Filled(70, true).FindClear(0), 70);
    EXPECT_EQ(bits.CountOnes(), 2);
    // Bits 129, 130 and 131 are 0, 1 and 0.
    EXPECT_EQ(bits.Mid(129, 3).ToText(), "010");
    EXPECT_EQ(TBitVector::FromWords({~uint64_t(0)}, 5).ToText(), "11111");
}
