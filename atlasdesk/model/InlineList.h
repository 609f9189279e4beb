// A list of object pointers that keeps its first entry in place: most signals lie in one
// sub-net and most sub-nets carry one signal, and a list of one on the heap costs an
// allocation per object of a large sheet. Read like a vector of pointers (begin, end, size,
// indexing); grows on the heap from the second entry on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace atlasdesk {

template <class T> class TInlineList {
public:
    using value_type = T*;
    using const_iterator = T* const*;

    TInlineList() = default;
    TInlineList(const TInlineList&) = delete;
    TInlineList& operator=(const TInlineList&) = delete;

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T* const* data() const { return FHeap ? FHeap.get() : &FOne; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + FSize; }
    T* operator[](size_t Index) const { return data()[Index]; }
    T* front() const { return data()[0]; }
    T* back() const { return data()[FSize - 1]; }

    void push_back(T* Entry) { insert(end(), Entry); }
    // Before the entry At points at (end() appends).
    void insert(const_iterator At, T* Entry) {
        const size_t index = size_t(At - begin());
        if (FSize == FCapacity) Grow();
        T** entries = FHeap ? FHeap.get() : &FOne;
        std::move_backward(entries + index, entries + FSize, entries + FSize + 1);
        entries[index] = Entry;
        ++FSize;
    }
    // Keeps the room it has.
    void clear() { FSize = 0; }

private:
    void Grow() {
        const uint32_t room = FCapacity * 2;
        auto grown = std::make_unique<T*[]>(room);
        std::copy_n(data(), FSize, grown.get());
        FHeap = std::move(grown);
        FCapacity = room;
    }

    T* FOne = nullptr;
    uint32_t FSize = 0;
    uint32_t FCapacity = 1;
    std::unique_ptr<T*[]> FHeap;
};

} // namespace atlasdesk
