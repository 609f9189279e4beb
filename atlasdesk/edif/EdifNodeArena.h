// Storage for the nodes of one parse tree: a netlist makes millions of small nodes, and
// carving them from a few large blocks that go at once makes reading and freeing the tree
// cheap. While an arena is current on a thread, the nodes made there come from it; other
// nodes come from the heap as usual. The blocks outlive every node carved from them: the
// design's root owns them and frees them after its tree.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace atlasdesk {

class TEdifNodeArena {
public:
    TEdifNodeArena() = default;
    TEdifNodeArena(const TEdifNodeArena&) = delete;
    TEdifNodeArena& operator=(const TEdifNodeArena&) = delete;
    ~TEdifNodeArena();

    void* Allocate(std::size_t size) {
        size = (size + cAlign - 1) & ~(cAlign - 1);
        if (size > static_cast<std::size_t>(FEnd - FNext)) NewBlock(size);
        void* p = FNext;
        FNext += size;
        return p;
    }
    bool Holds(const void* memory) const;
    // The arena that nodes made on this thread come from; null for the heap.
    static TEdifNodeArena* Current();

private:
    static constexpr std::size_t cAlign = alignof(std::max_align_t);
    static constexpr std::size_t cBlockSize = std::size_t(64) * 1024;
    void NewBlock(std::size_t size);

    struct TBlock {
        char* Data;
        std::size_t Size;
    };
    std::vector<TBlock> FBlocks;
    char* FNext = nullptr;
    char* FEnd = nullptr;

    friend class TEdifArenaScope;
};

// Makes an arena (or the heap, for null) current on this thread for the scope's life.
class TEdifArenaScope {
public:
    explicit TEdifArenaScope(TEdifNodeArena* arena);
    ~TEdifArenaScope();
    TEdifArenaScope(const TEdifArenaScope&) = delete;
    TEdifArenaScope& operator=(const TEdifArenaScope&) = delete;

private:
    TEdifNodeArena* FPrevious;
};

// Holds a tree's arena; a root derives from it ahead of its node base, so that the blocks
// go only after every node of the tree has been destroyed.
struct TEdifArenaOwner {
    std::unique_ptr<TEdifNodeArena> NodeArena;
};

// Node allocation (for TEDIFObject): from the current arena when there is one. Answers
// whether the memory came from an arena, for the constructor that follows to record.
void* AllocateEdifNode(std::size_t size);
bool TakeEdifNodeInArena();

} // namespace atlasdesk
