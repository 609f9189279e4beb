// The memory of model objects. A design holds millions of small objects that the compile
// walks pass after pass, so objects of one size are carved in creation order from aligned
// slabs of their own: they lie side by side in the order the reader made them, apart from
// the texts and lists of the heap and without a heap header between them, so a pass pays
// far fewer cache misses. A slab's pages go back to the system with its last object (but
// for a bounded number of slabs kept, pages and all, for the next design's objects). Under
// AddressSanitizer every object comes from the ordinary heap, which checks it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace atlasdesk {

void* AllocateModelObject(std::size_t Size);
void FreeModelObject(void* Object, std::size_t Size) noexcept;

struct TModelPoolStatistics {
    // Bytes of the slabs carved so far (objects live and slots free for reuse).
    std::size_t BytesInUse = 0;
    std::size_t Slabs = 0;
};
TModelPoolStatistics ModelPoolStatistics();

} // namespace atlasdesk
