// Two algorithms of the comparator: TCycleAlgorithmBrute finds disjoint cycles in a
// directed graph whose nodes and edges a subclass supplies (rings of parts that exchange
// places), and TDiff computes the shortest edit script between two sequences of 32-bit
// values in linear space (the middle-snake divide and conquer of the O(ND) difference
// algorithm).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace atlasdesk {

class TCycleAlgorithmBase {
public:
    using TNode = void*;
    using TNodeList = std::vector<TNode>;
    virtual ~TCycleAlgorithmBase() = default;
    virtual void SetVisited(TNode Node, bool Flag) = 0;
    virtual bool IsVisited(TNode Node) = 0;
    virtual TNodeList GetSuccessors(TNode Node) = 0;
    virtual std::vector<TNodeList> FindCycles(const TNodeList& Nodes) = 0;
};

// Each cycle found lists its nodes backwards from the start node; a node is in at most one
// cycle, and a node on no cycle is in none.
class TCycleAlgorithmBrute : public TCycleAlgorithmBase {
public:
    std::vector<TNodeList> FindCycles(const TNodeList& Nodes) override;

private:
    bool Search(TNode Target, TNodeList& Path, TNode Node);
};

class TCycleAlgorithm : public TCycleAlgorithmBrute {};

enum TDiffChangeKind : int32_t { eDiffAdd = 0, eDiffDelete = 1, eDiffModify = 2 };

// Add: Range items of the second sequence from Y, inserted before item X of the first.
// Delete: Range items of the first sequence from X. Modify: Range items of the first from X
// replaced by as many of the second from Y.
struct TDiffChange {
    int32_t Kind = eDiffAdd;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Range = 0;
    bool operator==(const TDiffChange&) const = default;
};

class TDiff {
public:
    // True when finished; the changes of the last run, empty when it was cancelled or a
    // sequence is missing (false then).
    bool Execute(const int32_t* Sequence1, const int32_t* Sequence2, int32_t Length1, int32_t Length2);
    int32_t ChangeCount() const { return int32_t(FChanges.size()); }
    bool GetChange(int32_t Index, TDiffChange& Record) const;
    const std::vector<TDiffChange>& Changes() const { return FChanges; }
    void Clear() { FChanges.clear(); }

    // Called with 0 to 46 at most once per interval while a run goes on: how far the two
    // search fronts have come towards each other, then how long the rest takes.
    std::function<void(int32_t Value)> OnProgress;
    std::chrono::milliseconds ProgressInterval{1000};
    // Called at every step of the search (the application's message processing).
    std::function<void()> ProcessMessages;
    // Set by the owner (from ProcessMessages or OnProgress) to stop a run.
    bool Cancelled = false;

    // The largest length compared.
    static constexpr int32_t cMaxLength = 0xFFFFFF;

private:
    struct TPending {
        int32_t X = 0, Y = 0, Range = 0;
    };
    bool Compare(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2);
    bool MiddleSnake(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2, int32_t& XMid, int32_t& YMid);
    bool Step();
    void Add(int32_t X, int32_t Y);
    void Delete(int32_t X);
    void Modify(int32_t X, int32_t Y);
    void FlushModify();
    void Flush();

    std::vector<TDiffChange> FChanges;
    const int32_t* FA = nullptr;
    const int32_t* FB = nullptr;
    int32_t FLength1 = 0;
    std::vector<int32_t> FForward;
    std::vector<int32_t> FBackward;
    int32_t FOffset = 0;
    TPending FAdd, FDelete, FModify;
    // Progress: the furthest forward X and the smallest backward X reached.
    int32_t FForwardFront = 0;
    int32_t FBackwardFront = 0;
    std::chrono::steady_clock::time_point FStart, FLastReport, FMet;
    bool FHasMet = false;
};

// The pairs (index in the first, index in the second) of a longest common subsequence of two
// ascending sequences, in order. Their common subsequence is what both hold, found in one
// merge pass: sorted sequences need no search for it.
std::vector<std::pair<int32_t, int32_t>>
SortedSequenceMatches(const int32_t* Sequence1, const int32_t* Sequence2, int32_t Length1, int32_t Length2);

} // namespace atlasdesk
