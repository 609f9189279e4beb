// The list that keeps its first entry in place: inserts anywhere, across the step from the
// entry in place to the room on the heap, read back as a vector would hold them.
#include <vector>

#include <gtest/gtest.h>

#include "atlasdesk/model/InlineList.h"

namespace inline_list_test {

using atlasdesk::TInlineList;

struct TInsert {
    const char* Name;
    std::vector<int> Positions; // where each next entry goes, 0 .. size
};

class InlineListCases : public ::testing::TestWithParam<TInsert> {};

TEST_P(InlineListCases, HoldsTheEntriesInTheOrderAVectorWould) {
    int values[16];
    TInlineList<int> list;
    std::vector<int*> expected;
    for (size_t i = 0; i < GetParam().Positions.size(); ++i) {
        int* entry = &values[i];
        const int at = GetParam().Positions[i];
        list.insert(list.begin() + at, entry);
        expected.insert(expected.begin() + at, entry);
        ASSERT_EQ(list.size(), expected.size()) << "after entry " << i;
        EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), expected) << "after entry " << i;
        EXPECT_EQ(list.front(), expected.front());
        EXPECT_EQ(list.back(), expected.back());
    }
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.push_back(&values[0]);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &values[0]) << "the room kept after clear takes the entry";
}

INSTANTIATE_TEST_SUITE_P(
    Inserts, InlineListCases,
    ::testing::Values(TInsert{"OneInPlace", {0}}, TInsert{"SecondBeforeTheFirst", {0, 0}},
                      TInsert{"Appended", {0, 1, 2, 3, 4}}, TInsert{"EachAtTheFront", {0, 0, 0, 0, 0, 0}},
                      TInsert{"InTheMiddle", {0, 1, 1, 2, 1, 3, 6, 0, 4}}),
    [](const ::testing::TestParamInfo<TInsert>& Info) { return std::string(Info.param.Name); });

TEST(InlineList, AnEmptyListReadsAsEmpty) {
    const TInlineList<int> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.begin(), list.end());
}

} // namespace inline_list_test
