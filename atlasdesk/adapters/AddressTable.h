// A table from addresses to objects for entries that come and go all the time (every
// adapter made enters one, and leaves it when freed): open addressing over plain slots, with
// linear probing and deletion by moving the later entries of the run back, so no node is
// allocated per entry. THash gives an address its home slot before masking.
#pragma once

#include <cstddef>
#include <vector>

namespace atlasdesk {

template <class TValue, class THash> class TAddressTable {
public:
    void Insert(const void* Key, TValue* Value) {
        if ((FCount + 1) * 2 > FSlots.size()) Grow();
        size_t at = Home(Key);
        while (FSlots[at].Key && FSlots[at].Key != Key)
            at = (at + 1) & Mask();
        if (!FSlots[at].Key) ++FCount;
        FSlots[at] = {Key, Value};
    }
    // Nil for a key not in the table (and for nil).
    TValue* Find(const void* Key) const {
        if (FSlots.empty() || !Key) return nullptr;
        for (size_t at = Home(Key);; at = (at + 1) & Mask()) {
            if (FSlots[at].Key == Key) return FSlots[at].Value;
            if (!FSlots[at].Key) return nullptr;
        }
    }
    void Erase(const void* Key) {
        if (FSlots.empty() || !Key) return;
        size_t at = Home(Key);
        while (FSlots[at].Key != Key) {
            if (!FSlots[at].Key) return;
            at = (at + 1) & Mask();
        }
        --FCount;
        // An entry after the hole whose home lies beyond the hole (up to the entry) stays;
        // any other moves into the hole, which moves on to where it was.
        for (size_t next = (at + 1) & Mask(); FSlots[next].Key; next = (next + 1) & Mask()) {
            const size_t home = Home(FSlots[next].Key);
            const bool stays = at <= next ? at < home && home <= next : at < home || home <= next;
            if (stays) continue;
            FSlots[at] = FSlots[next];
            at = next;
        }
        FSlots[at] = {};
    }
    size_t Count() const { return FCount; }

private:
    struct TSlot {
        const void* Key = nullptr;
        TValue* Value = nullptr;
    };
    size_t Mask() const { return FSlots.size() - 1; }
    size_t Home(const void* Key) const { return THash()(Key) & Mask(); }
    void Grow() {
        std::vector<TSlot> old = std::move(FSlots);
        FSlots.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
        FCount = 0;
        for (const TSlot& slot : old)
            if (slot.Key) Insert(slot.Key, slot.Value);
    }
    std::vector<TSlot> FSlots;
    size_t FCount = 0;
};

} // namespace atlasdesk
