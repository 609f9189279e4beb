#pragma once

// The binary search of the sorted lists: the place of Item among Count sorted entries,
// true when an equal entry is there. CompareAt(i) compares entry i with the item (< 0: the
// entry sorts first). With FirstEqual the place is the first of several equal entries;
// without it, the last one's (a list that refuses duplicates finds the one it has).

namespace platform {

template <class F> bool SortedFind(int Count, F&& CompareAt, bool FirstEqual, int& Index) {
    bool found = false;
    int low = 0;
    int high = Count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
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

} // namespace platform
