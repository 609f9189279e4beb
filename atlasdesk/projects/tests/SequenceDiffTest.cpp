// The comparator's algorithms: cycles of a small graph, and edit scripts that turn the first
// sequence into the second with as few changes as a plain quadratic edit distance needs.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <random>

#include "atlasdesk/projects/SequenceDiff.h"

using namespace atlasdesk;

namespace {

// Nodes are letters; the visited flags and edges live in the graph.
class TLetterGraph : public TCycleAlgorithm {
public:
    explicit TLetterGraph(std::map<char, std::string> AEdges)
        : Edges(std::move(AEdges)) {
        for (const auto& [node, to] : Edges)
            Nodes.push_back(node);
    }
    void SetVisited(TNode Node, bool Flag) override { Visited[Letter(Node)] = Flag; }
    bool IsVisited(TNode Node) override { return Visited[Letter(Node)]; }
    TNodeList GetSuccessors(TNode Node) override {
        TNodeList list;
        for (const char c : Edges[Letter(Node)])
            list.push_back(Of(c));
        return list;
    }
    TNodeList All() {
        TNodeList list;
        for (const char c : Nodes)
            list.push_back(Of(c));
        return list;
    }
    static std::string Text(const TNodeList& Cycle) {
        std::string text;
        for (TNode node : Cycle)
            text += Letter(node);
        return text;
    }

private:
    static char Letter(TNode Node) { return char(reinterpret_cast<intptr_t>(Node)); }
    static TNode Of(char C) { return reinterpret_cast<TNode>(intptr_t(C)); }
    std::map<char, std::string> Edges;
    std::map<char, bool> Visited;
    std::string Nodes;
};

// The edit distance counting an add or a delete as one (a modify is both).
int PlainDistance(const std::vector<int32_t>& A, const std::vector<int32_t>& B) {
    std::vector<std::vector<int>> d(A.size() + 1, std::vector<int>(B.size() + 1));
    for (size_t i = 0; i <= A.size(); ++i)
        for (size_t j = 0; j <= B.size(); ++j)
            d[i][j] = i == 0 ? int(j)
                      : j == 0
                          ? int(i)
                          : (A[i - 1] == B[j - 1] ? d[i - 1][j - 1] : 1 + std::min(d[i - 1][j], d[i][j - 1]));
    return d[A.size()][B.size()];
}

// The first sequence with the changes applied; false when the script is not well formed.
bool Apply(const std::vector<int32_t>& A, const std::vector<int32_t>& B,
           const std::vector<TDiffChange>& Changes, std::vector<int32_t>& Result, int& Cost) {
    std::vector<std::vector<int32_t>> before(A.size() + 1);
    std::vector<int> replaced(A.size(), -2); // -2 kept, -1 deleted, else the item of B
    Cost = 0;
    for (const TDiffChange& c : Changes) {
        if (c.Range <= 0 || c.X < 0 || c.X + (c.Kind == eDiffAdd ? 0 : c.Range) > int(A.size())) return false;
        for (int32_t i = 0; i < c.Range; ++i) {
            if (c.Kind == eDiffAdd) {
                before[size_t(c.X)].push_back(B.at(size_t(c.Y + i)));
                Cost += 1;
            } else {
                if (replaced[size_t(c.X + i)] != -2) return false;
                replaced[size_t(c.X + i)] = c.Kind == eDiffDelete ? -1 : int(c.Y + i);
                Cost += c.Kind == eDiffDelete ? 1 : 2;
            }
        }
    }
    Result.clear();
    for (size_t x = 0; x <= A.size(); ++x) {
        Result.insert(Result.end(), before[x].begin(), before[x].end());
        if (x == A.size()) break;
        if (replaced[x] == -2) Result.push_back(A[x]);
        if (replaced[x] >= 0) Result.push_back(B.at(size_t(replaced[x])));
    }
    return true;
}

} // namespace

TEST(CycleAlgorithm, ARingIsFoundBackwardsAndANodeLeadingIntoItIsNot) {
    TLetterGraph graph({{'A', "B"}, {'B', "C"}, {'C', "A"}, {'D', "A"}, {'E', "F"}, {'F', "E"}, {'G', ""}});
    const auto cycles = graph.FindCycles(graph.All());
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(TLetterGraph::Text(cycles[0]), "ACB");
    EXPECT_EQ(TLetterGraph::Text(cycles[1]), "EF");
    EXPECT_TRUE(graph.FindCycles({}).empty());
}

TEST(SequenceDiff, TheEdgeCasesGiveTheirRecords) {
    struct TCase {
        const char* Name;
        std::vector<int32_t> A, B;
        std::vector<TDiffChange> Changes;
    };
    const std::vector<TCase> cases = {
        {"equal sequences", {1, 2, 3}, {1, 2, 3}, {}},
        {"both empty", {}, {}, {}},
        {"a prefix of the second", {1, 2}, {1, 2, 3, 4, 5}, {{eDiffAdd, 2, 2, 3}}},
        {"one item replaced in the middle", {1, 2, 3, 4, 5}, {1, 2, 9, 4, 5}, {{eDiffModify, 2, 2, 1}}},
        {"a block deleted", {1, 2, 3, 4, 5}, {1, 5}, {{eDiffDelete, 1, 0, 3}}},
        {"everything new", {}, {7, 8}, {{eDiffAdd, 0, 0, 2}}},
        {"a block replaced by a longer one", {1, 2, 3, 9}, {1, 5, 6, 7, 9}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDiff diff;
        ASSERT_TRUE(diff.Execute(c.A.data(), c.B.data(), int32_t(c.A.size()), int32_t(c.B.size())));
        if (!c.Changes.empty() || c.A == c.B) {
            EXPECT_EQ(diff.Changes(), c.Changes);
        }
        std::vector<int32_t> result;
        int cost = 0;
        ASSERT_TRUE(Apply(c.A, c.B, diff.Changes(), result, cost));
        EXPECT_EQ(result, c.B);
        EXPECT_EQ(cost, PlainDistance(c.A, c.B));
    }
    TDiff diff;
    const int32_t one = 1;
    EXPECT_FALSE(diff.Execute(nullptr, &one, 1, 1));
    EXPECT_EQ(diff.ChangeCount(), 0);
    TDiffChange record;
    EXPECT_FALSE(diff.GetChange(0, record));
}

TEST(SequenceDiff, RandomSequencesGetAShortestValidScript) {
    std::mt19937 random(82);
    for (int round = 0; round < 3000; ++round) {
        std::uniform_int_distribution<int> length(0, 14), value(0, round % 3 == 0 ? 2 : 5);
        std::vector<int32_t> a(size_t(length(random))), b(size_t(length(random)));
        for (int32_t& v : a)
            v = value(random);
        for (int32_t& v : b)
            v = value(random);
        TDiff diff;
        ASSERT_TRUE(diff.Execute(a.data(), b.data(), int32_t(a.size()), int32_t(b.size())));
        std::vector<int32_t> result;
        int cost = 0;
        ASSERT_TRUE(Apply(a, b, diff.Changes(), result, cost)) << "round " << round;
        ASSERT_EQ(result, b) << "round " << round;
        ASSERT_EQ(cost, PlainDistance(a, b)) << "round " << round;
    }
}

// Sorted sequences, repeats among them, pair up in a common subsequence as long as the
// shortest script leaves: each pair of equal values, both indices rising.
TEST(SequenceDiff, SortedSequencesPairUpInALongestCommonSubsequence) {
    std::mt19937 random(29);
    for (int round = 0; round < 2000; ++round) {
        std::uniform_int_distribution<int> length(0, 16), value(0, round % 2 == 0 ? 3 : 12);
        std::vector<int32_t> a(size_t(length(random))), b(size_t(length(random)));
        for (int32_t& v : a)
            v = value(random);
        for (int32_t& v : b)
            v = value(random);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        const auto matches = SortedSequenceMatches(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()));
        const int longest = (int(a.size() + b.size()) - PlainDistance(a, b)) / 2;
        ASSERT_EQ(int(matches.size()), longest) << "round " << round;
        for (size_t i = 0; i < matches.size(); ++i) {
            ASSERT_EQ(a[size_t(matches[i].first)], b[size_t(matches[i].second)]) << "round " << round;
            if (i > 0) {
                ASSERT_LT(matches[i - 1].first, matches[i].first) << "round " << round;
                ASSERT_LT(matches[i - 1].second, matches[i].second) << "round " << round;
            }
        }
    }
}

TEST(SequenceDiff, ACancelledRunLeavesNoChangesAndProgressIsReported) {
    std::vector<int32_t> a(20000), b(20000);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = int32_t(i);
        b[i] = int32_t(i % 7 == 0 ? -1 : int32_t(i));
    }
    TDiff diff;
    int steps = 0;
    diff.ProcessMessages = [&] {
        if (++steps == 50) diff.Cancelled = true;
    };
    EXPECT_FALSE(diff.Execute(a.data(), b.data(), int32_t(a.size()), int32_t(b.size())));
    EXPECT_EQ(diff.ChangeCount(), 0);

    std::vector<int32_t> values;
    diff.Cancelled = false;
    diff.ProcessMessages = nullptr;
    diff.ProgressInterval = std::chrono::milliseconds(0);
    diff.OnProgress = [&](int32_t Value) { values.push_back(Value); };
    EXPECT_TRUE(diff.Execute(a.data(), b.data(), int32_t(a.size()), int32_t(b.size())));
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()) || values.back() >= values.front());
    for (const int32_t v : values)
        EXPECT_GE(v, 0);
    EXPECT_EQ(diff.ChangeCount(), int32_t(1 + (a.size() - 1) / 7)) << "every seventh item replaced";
}
