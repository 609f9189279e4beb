/*
 * Hands out node memory by moving a pointer through large blocks, which the arena's destructor
 * frees together. A scope swaps the thread's current arena and puts the previous one back at its
 * end, so nested scopes must close in reverse order. Allocation leaves a thread-local flag that
 * the node's constructor takes and clears.
 */
#include "atlasdesk/edif/EdifNodeArena.h"

#include <algorithm>
#include <utility>

namespace atlasdesk {

namespace {
thread_local TEdifNodeArena* tCurrentArena = nullptr;
// Set by AllocateEdifNode when it carved from an arena, taken by the node's constructor.
thread_local bool tLastNodeInArena = false;
} // namespace

TEdifNodeArena::~TEdifNodeArena() {
    for (const TBlock& block : FBlocks)
        ::operator delete(block.Data);
}

void TEdifNodeArena::NewBlock(std::size_t size) {
    const std::size_t bytes = std::max(size, cBlockSize);
    // Room for the entry is made before the block exists, so push_back cannot throw and leave the
    // block without an owner.
    FBlocks.reserve(FBlocks.size() + 1);
    FNext = static_cast<char*>(::operator new(bytes));
    FBlocks.push_back({FNext, bytes});
    FEnd = FNext + bytes;
}

bool TEdifNodeArena::Holds(const void* memory) const {
    const auto* p = static_cast<const char*>(memory);
    return std::any_of(FBlocks.begin(), FBlocks.end(),
                       [p](const TBlock& b) { return p >= b.Data && p < b.Data + b.Size; });
}

TEdifNodeArena* TEdifNodeArena::Current() {
    return tCurrentArena;
}

TEdifArenaScope::TEdifArenaScope(TEdifNodeArena* arena)
    : FPrevious(std::exchange(tCurrentArena, arena)) {}

TEdifArenaScope::~TEdifArenaScope() {
    tCurrentArena = FPrevious;
}

void* AllocateEdifNode(std::size_t size) {
    if (tCurrentArena) {
        void* p = tCurrentArena->Allocate(size);
        tLastNodeInArena = true;
        return p;
    }
    tLastNodeInArena = false;
    return ::operator new(size);
}

bool TakeEdifNodeInArena() {
    return std::exchange(tLastNodeInArena, false);
}

} // namespace atlasdesk
