/*
 * Finds cycles in a graph and computes the differences between two integer sequences. For a diff,
 * Execute strips the common ends and calls Compare, which splits the ranges at the point
 * MiddleSnake finds until only plain additions, deletions or one replaced item remain. These reach
 * Add and Delete from left to right, and the pending runs there are merged into as few changes as
 * they allow before Flush writes them out. Step is called throughout the search to report progress
 * and to notice cancelling.
 */
#include "atlasdesk/projects/SequenceDiff.h"

#include <algorithm>
#include <climits>

namespace atlasdesk {

// ---- cycles

std::vector<TCycleAlgorithmBase::TNodeList> TCycleAlgorithmBrute::FindCycles(const TNodeList& Nodes) {
    // Works on a copy that shrinks every round, by the start node alone or by the whole cycle
    // found, so the loop ends. Marks are cleared only for nodes still in the copy, so nodes of a
    // reported cycle stay visited and do not appear in a second one.
    TNodeList work = Nodes;
    std::vector<TNodeList> result;
    while (!work.empty()) {
        for (TNode node : work)
            SetVisited(node, false);
        TNode start = work.front();
        TNodeList path;
        if (!Search(start, path, start)) {
            work.erase(work.begin());
            continue;
        }
        std::erase_if(work, [&](TNode n) { return std::find(path.begin(), path.end(), n) != path.end(); });
        result.push_back(std::move(path));
    }
    return result;
}

// Depth-first search for a way back to Target. The start is not marked beforehand, or it could
// never be reached again. The path is filled while the calls return, so A to B to C to A is listed
// as A, C, B.
bool TCycleAlgorithmBrute::Search(TNode Target, TNodeList& Path, TNode Node) {
    for (TNode successor : GetSuccessors(Node)) {
        if (IsVisited(successor)) continue;
        SetVisited(successor, true);
        if (successor == Target || Search(Target, Path, successor)) {
            Path.push_back(successor);
            return true;
        }
    }
    return false;
}

// ---- the edit script

bool TDiff::GetChange(int32_t Index, TDiffChange& Record) const {
    // On a bad index Record is left untouched.
    if (Index < 0 || Index >= ChangeCount()) return false;
    Record = FChanges[size_t(Index)];
    return true;
}

// Both sequences must be sorted in ascending order. Equal items pair one to one: 1 2 2 5 against 2
// 5 5 gives the index pairs (1,0) and (3,1), and the surplus 2 and 5 stay unmatched.
std::vector<std::pair<int32_t, int32_t>>
SortedSequenceMatches(const int32_t* Sequence1, const int32_t* Sequence2, int32_t Length1, int32_t Length2) {
    std::vector<std::pair<int32_t, int32_t>> matches;
    for (int32_t x = 0, y = 0; x < Length1 && y < Length2;) {
        if (Sequence1[x] < Sequence2[y])
            ++x;
        else if (Sequence2[y] < Sequence1[x])
            ++y;
        else
            matches.emplace_back(x++, y++);
    }
    return matches;
}

bool TDiff::Execute(const int32_t* Sequence1, const int32_t* Sequence2, int32_t Length1, int32_t Length2) {
    FChanges.clear();
    // An empty sequence needs no items; a missing one of some length is an error.
    if ((!Sequence1 && Length1 > 0) || (!Sequence2 && Length2 > 0) || Length1 < 0 || Length2 < 0)
        return false;
    // Items beyond cMaxLength are not compared at all.
    Length1 = std::min(Length1, cMaxLength);
    Length2 = std::min(Length2, cMaxLength);
    const int32_t maxD = std::max(Length1, Length2);
    FChanges.reserve(size_t(std::max(maxD, 1024) / 32) * 4);
    FA = Sequence1;
    FB = Sequence2;
    FLength1 = Length1;
    FForwardFront = 0;
    FBackwardFront = Length1;
    FStart = FLastReport = std::chrono::steady_clock::now();
    FHasMet = false;
    FAdd = FDelete = FModify = TPending{};
    // Diagonals of every sub-range lie within -Length2 .. Length1, and the search reads
    // one beyond each end.
    FOffset = Length2 + 1;
    // Lengths 3 and 2 use diagonals -2 to 3, plus one spare at each end, so 8 entries with offset
    // 3.
    FForward.assign(size_t(Length1) + size_t(Length2) + 3, 0);
    FBackward.assign(FForward.size(), 0);

    bool ok = true;
    int32_t head = 0;
    while (head < Length1 && head < Length2 && FA[head] == FB[head])
        ++head;
    int32_t end1 = Length1, end2 = Length2;
    while (end1 > head && end2 > head && FA[end1 - 1] == FB[end2 - 1]) {
        --end1;
        --end2;
    }
    // Equal sequences leave nothing here, so they succeed with no changes and without a call to
    // Step.
    if (head < end1 || head < end2) ok = Compare(head, end1, head, end2);
    Flush();
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<int32_t>().swap(FForward);
    std::vector<int32_t>().swap(FBackward);
    // A cancelled run must not leave a partial script that looks complete.
    if (!ok) FChanges.clear();
    return ok;
}

// Returns false once the caller has cancelled. Cancelled is read again after OnProgress because
// that callback may set it.
bool TDiff::Step() {
    if (ProcessMessages) ProcessMessages();
    if (Cancelled) return false;
    if (!OnProgress) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - FLastReport < ProgressInterval) return true;
    FLastReport = now;
    int32_t value = 0;
    if (FBackwardFront > FForwardFront && FLength1 > 0) {
        // While the fronts are apart, the value follows the part of the first sequence they have
        // covered: length 100 with fronts at 30 and 80 gives 50 * 46 / 100 = 23. The 64-bit
        // product avoids overflow.
        value = int32_t(int64_t(FLength1 - (FBackwardFront - FForwardFront)) * 46 / FLength1);
    } else {
        if (!FHasMet) {
            FHasMet = true;
            FMet = now;
        }
        const auto whole = std::max<int64_t>(1, (FMet - FStart).count());
        // Once the fronts have met, elapsed time takes over: if they met after 2 seconds, the
        // value at 3 seconds is 69. The minimum of 1 above prevents division by zero.
        value = int32_t((now - FStart).count() * 46 / whole);
    }
    OnProgress(value);
    return !Cancelled;
}

// Ranges are half-open, X2 and Y2 being one past the end. It returns false only when cancelled.
bool TDiff::Compare(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2) {
    while (X1 < X2 && Y1 < Y2 && FA[X1] == FB[Y1]) {
        ++X1;
        ++Y1;
    }
    while (X2 > X1 && Y2 > Y1 && FA[X2 - 1] == FB[Y2 - 1]) {
        --X2;
        --Y2;
    }
    if (X1 == X2) {
        for (int32_t y = Y1; y < Y2; ++y)
            Add(X1, y);
        return true;
    }
    if (Y1 == Y2) {
        for (int32_t x = X1; x < X2; ++x)
            Delete(x);
        return true;
    }
    if (X2 - X1 == 1 && Y2 - Y1 == 1) {
        // The pending addition is turned into a modification by the deletion that follows at the
        // same place.
        Add(X1, Y1);
        Delete(X1);
        return true;
    }
    int32_t xMid = 0, yMid = 0;
    if (!MiddleSnake(X1, X2, Y1, Y2, xMid, yMid)) return false;
    // The left half must come first, since Add and Delete can only join edits that arrive in
    // ascending order.
    return Compare(X1, xMid, Y1, yMid) && Compare(xMid, X2, yMid, Y2);
}

// The point where a shortest edit path of the ranges crosses its middle: both halves
// need fewer edits than the whole. Diagonals are numbered x - y in the whole sequences;
// each vector holds the furthest x reached on a diagonal, forward from the start of the
// ranges and backward from their end, within the diagonals the ranges reach.
bool TDiff::MiddleSnake(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2, int32_t& XMid, int32_t& YMid) {
    // The shifted pointers let negative diagonals be used as indexes.
    int32_t* fd = FForward.data() + FOffset;
    int32_t* bd = FBackward.data() + FOffset;
    const int32_t dmin = X1 - Y2, dmax = X2 - Y1;
    const int32_t fmid = X1 - Y1, bmid = X2 - Y2;
    int32_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    // Each round changes the parity of the diagonals visited. With an odd difference in range
    // lengths the two searches can share a diagonal only in the forward pass, otherwise only in
    // the backward pass, so each pass tests for its own case.
    const bool odd = ((fmid - bmid) & 1) != 0;
    fd[fmid] = X1;
    bd[bmid] = X2;
    for (;;) {
        if (!Step()) return false;
        // The range widens by one diagonal, and the -1 beyond it hides values left by earlier
        // ranges. At the border it shrinks instead, which keeps the parity alternating without
        // leaving the rectangle.
        if (fmin > dmin)
            fd[--fmin - 1] = -1;
        else
            ++fmin;
        if (fmax < dmax)
            fd[++fmax + 1] = -1;
        else
            --fmax;
        for (int32_t d = fmax; d >= fmin; d -= 2) {
            const int32_t lo = fd[d - 1], hi = fd[d + 1];
            // Coming from the lower diagonal skips an item of the first sequence, a deletion;
            // coming from the upper one keeps x and takes an item of the second, an addition.
            int32_t x = lo >= hi ? lo + 1 : hi;
            int32_t y = x - d;
            while (x < X2 && y < Y2 && FA[x] == FB[y]) {
                ++x;
                ++y;
            }
            fd[d] = x;
            FForwardFront = std::max(FForwardFront, x);
            // The range test comes before bd[d] is read, because outside bmin to bmax that entry
            // does not belong to this search.
            if (odd && bmin <= d && d <= bmax && bd[d] <= x) {
                XMid = x;
                YMid = y;
                return true;
            }
        }
        if (bmin > dmin)
            bd[--bmin - 1] = INT32_MAX;
        else
            ++bmin;
        if (bmax < dmax)
            bd[++bmax + 1] = INT32_MAX;
        else
            --bmax;
        for (int32_t d = bmax; d >= bmin; d -= 2) {
            const int32_t lo = bd[d - 1], hi = bd[d + 1];
            int32_t x = lo < hi ? lo : hi - 1;
            int32_t y = x - d;
            while (X1 < x && Y1 < y && FA[x - 1] == FB[y - 1]) {
                --x;
                --y;
            }
            bd[d] = x;
            FBackwardFront = std::min(FBackwardFront, x);
            if (!odd && fmin <= d && d <= fmax && x <= fd[d]) {
                XMid = x;
                YMid = y;
                return true;
            }
        }
    }
}

void TDiff::FlushModify() {
    if (FModify.Range > 0) FChanges.push_back({eDiffModify, FModify.X, FModify.Y, FModify.Range});
    FModify = TPending{};
}

// The modified items precede what is left of the pending run, so they are written first. Additions
// and deletions are never both pending, as each either absorbs the other or flushes it.
void TDiff::Flush() {
    FlushModify();
    if (FAdd.Range > 0) FChanges.push_back({eDiffAdd, FAdd.X, FAdd.Y, FAdd.Range});
    if (FDelete.Range > 0) FChanges.push_back({eDiffDelete, FDelete.X, 0, FDelete.Range});
    FAdd = FDelete = TPending{};
}

void TDiff::Modify(int32_t X, int32_t Y) {
    // A run grows only if both positions are the next ones: X 5, Y 7, range 2 accepts (7, 9) and
    // nothing else.
    if (FModify.Range > 0 && X == FModify.X + FModify.Range && Y == FModify.Y + FModify.Range) {
        ++FModify.Range;
        return;
    }
    FlushModify();
    FModify = {X, Y, 1};
}

void TDiff::Add(int32_t X, int32_t Y) {
    if (FAdd.Range > 0 && X == FAdd.X && Y == FAdd.Y + FAdd.Range) {
        ++FAdd.Range;
        return;
    }
    // An item added where items are deleted replaces the first of them.
    if (FDelete.Range > 0 && (X == FDelete.X || X == FDelete.X + FDelete.Range)) {
        // With items 4 and 5 pending as deleted, Add(6, 9) makes 4 a modification and leaves 5.
        // Add(6, 10) then does the same for 5, giving one modification of range 2.
        Modify(FDelete.X, Y);
        ++FDelete.X;
        --FDelete.Range;
        return;
    }
    Flush();
    FAdd = {X, Y, 1};
}

void TDiff::Delete(int32_t X) {
    if (FDelete.Range > 0 && X == FDelete.X + FDelete.Range) {
        ++FDelete.Range;
        return;
    }
    // The item deleted where items are added is replaced by the first of them.
    if (FAdd.Range > 0 && X == FAdd.X) {
        Modify(X, FAdd.Y);
        // Both positions move on, since the remaining additions now stand after the replaced item:
        // additions 7 and 8 at X 3 become, after Delete(3), addition 8 at X 4.
        ++FAdd.X;
        ++FAdd.Y;
        --FAdd.Range;
        return;
    }
    Flush();
    FDelete = {X, 0, 1};
}

} // namespace atlasdesk
