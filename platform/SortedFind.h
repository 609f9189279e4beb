#pragma once

// The binary search of the sorted lists: the place of Item among Count sorted entries,
// true when an equal entry is there. CompareAt(i) compares entry i with the item (< 0: the
// entry sorts first). With FirstEqual the place is the first of several equal entries;
// without it, the last one's (a list that refuses duplicates finds the one it has).

namespace platform {

// PrefetchAt(i) is told the entries the next probe may read, while entry mid is compared:
// entries whose compare reads memory elsewhere can start that read early.
template <class F, class P>
bool SortedFind(int Count, F&& CompareAt, bool FirstEqual, int& Index, P&& PrefetchAt) {
    bool found = false;
    int low = 0;
    int high = Count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (const int left = (low + mid - 1) / 2; left >= low && left < mid) PrefetchAt(left);
        if (const int right = (mid + 1 + high) / 2; right > mid && right <= high) PrefetchAt(right);
        const int c = CompareAt(mid);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                if (!FirstEqual) low = mid;
            }
        }
    }
    Index = low;
    return found;
}

template <class F> bool SortedFind(int Count, F&& CompareAt, bool FirstEqual, int& Index) {
    return SortedFind(Count, CompareAt, FirstEqual, Index, [](int) {});
}

} // namespace platform
