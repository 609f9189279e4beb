#include "atlasdesk/model/ModelPool.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define ATLASDESK_MODEL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ATLASDESK_MODEL_POOL_OFF 1
#endif
#endif

namespace atlasdesk {

#if defined(ATLASDESK_MODEL_POOL_OFF)

void* AllocateModelObject(std::size_t Size) {
    return ::operator new(Size);
}

void FreeModelObject(void* Object, std::size_t) noexcept {
    ::operator delete(Object);
}

TModelPoolStatistics ModelPoolStatistics() {
    return {};
}

#else

namespace {

// A slab is aligned to its size, so an object's slab is its address with the low bits
// cleared; its header sits at its start.
constexpr std::size_t cSlabSize = std::size_t(2) << 20;
// Slots are rounded to 8 bytes, not 16: a pin's copy, node and the like would lose up to 8
// bytes each. Alignment holds all the same: a type aligned to 16 has a size that is a
// multiple of 16, so its slots, after the 64-byte header, all lie on 16 bytes.
constexpr std::size_t cGranule = 8;
// Larger objects (documents, projects) are few: they come from the heap.
constexpr std::size_t cMaxPooled = 2048;
constexpr std::size_t cClassCount = cMaxPooled / cGranule + 1;
constexpr std::size_t cHeaderSize = 64;

struct TSlab {
    // The class's list of slabs with free slots, the current one excepted.
    TSlab* Prev;
    TSlab* Next;
    void* FreeSlots;
    char* Bump;
    char* End;
    std::size_t Live;
    std::size_t Class;
    bool InPartialList;
};
static_assert(sizeof(TSlab) <= cHeaderSize);

struct TSizeClass {
    // Objects are carved from here, its free slots first, then on in address order.
    TSlab* Current;
    TSlab* Partial;
    std::size_t Slabs;
};

// The pool's lock is taken for every object made or freed, and a design makes millions:
// a spin lock costs one atomic exchange to take and a plain store to release, inline,
// where a mutex calls into the thread library twice. Threads seldom meet here (the model
// is built on one); one that does waits, yielding while the holder maps a slab.
class TSpinLock {
public:
    void lock() noexcept {
        while (FHeld.exchange(true, std::memory_order_acquire)) {
            for (int spins = 0; FHeld.load(std::memory_order_relaxed); ++spins)
                if (spins < 64)
                    Pause();
                else
                    std::this_thread::yield();
        }
    }
    void unlock() noexcept { FHeld.store(false, std::memory_order_release); }

private:
    static void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::atomic<bool> FHeld{false};
};

constinit TSpinLock gLock;
constinit TSizeClass gClasses[cClassCount] = {};
constinit TModelPoolStatistics gStatistics = {};

// Emptied slabs kept for the next design's objects, with their pages: reading a design
// again after one was cleared neither faults on every page of it anew nor asks the system
// for them at once. Handing them back lazily (MADV_FREE) made the system take them at the
// first shortage, as a busy machine's file cache keeps it short: the next design then
// paid for every page twice, once to drop it and once to have it again. Beyond this many
// they are unmapped: 2 GB, the slabs of a design of about a million net items compiled
// with its physical copies (about 1 KB of slabs per item), so that compiling it again
// reuses them all.
constexpr std::size_t cKeptSlabs = 1024;
constinit void* gKeptSlabs[cKeptSlabs] = {};
constinit std::size_t gKeptCount = 0;

char* SlabStart(TSlab* Slab) {
    return reinterpret_cast<char*>(Slab) + cHeaderSize;
}

// A slab-aligned mapping of its own.
std::uintptr_t MapSlab() {
    // Twice the size, then trimmed to the aligned slab inside.
    void* mapped = mmap(nullptr, 2 * cSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (base + cSlabSize - 1) & ~(cSlabSize - 1);
    if (aligned > base) munmap(mapped, aligned - base);
    if (const std::uintptr_t tail = base + 2 * cSlabSize - (aligned + cSlabSize); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + cSlabSize), tail);
    return aligned;
}

TSlab* NewSlab(std::size_t Class) {
    TSizeClass& sizeClass = gClasses[Class];
    const bool kept = gKeptCount > 0;
    const std::uintptr_t aligned =
        kept ? reinterpret_cast<std::uintptr_t>(gKeptSlabs[--gKeptCount]) : MapSlab();
    // Ordinary pages: asking for huge pages made reading a large design slower, the system
    // compacting memory to find them. A class that has filled a slab belongs to a large
    // design: its next new slabs get all their pages at once, not one fault per page as
    // objects are carved (a kept slab has its pages). A small design keeps to the pages it
    // touches.
    if (!kept && sizeClass.Slabs > 0)
        madvise(reinterpret_cast<void*>(aligned), cSlabSize, MADV_POPULATE_WRITE);
    auto* slab = reinterpret_cast<TSlab*>(aligned);
    *slab = TSlab{nullptr, nullptr, nullptr, nullptr, reinterpret_cast<char*>(aligned) + cSlabSize, 0, Class,
                  false};
    slab->Bump = SlabStart(slab);
    ++sizeClass.Slabs;
    ++gStatistics.Slabs;
    return slab;
}

void Unlink(TSizeClass& SizeClass, TSlab* Slab) {
    if (Slab->Prev)
        Slab->Prev->Next = Slab->Next;
    else
        SizeClass.Partial = Slab->Next;
    if (Slab->Next) Slab->Next->Prev = Slab->Prev;
    Slab->Prev = Slab->Next = nullptr;
    Slab->InPartialList = false;
}

void* TakeSlot(TSlab* Slab, std::size_t SlotSize) {
    if (void* slot = Slab->FreeSlots) {
        Slab->FreeSlots = *static_cast<void**>(slot);
        return slot;
    }
    if (std::size_t(Slab->End - Slab->Bump) < SlotSize) return nullptr;
    void* slot = Slab->Bump;
    Slab->Bump += SlotSize;
    gStatistics.BytesInUse += SlotSize;
    return slot;
}

} // namespace

void* AllocateModelObject(std::size_t Size) {
    if (Size > cMaxPooled) return ::operator new(Size);
    const std::size_t sizeClass = (Size + cGranule - 1) / cGranule;
    const std::size_t slotSize = sizeClass * cGranule;
    const std::lock_guard lock(gLock);
    TSizeClass& pool = gClasses[sizeClass];
    void* slot = pool.Current ? TakeSlot(pool.Current, slotSize) : nullptr;
    if (!slot) {
        // The current slab is full: its slots come back through the partial list.
        if (TSlab* partial = pool.Partial) {
            Unlink(pool, partial);
            pool.Current = partial;
        } else {
            pool.Current = NewSlab(sizeClass);
        }
        slot = TakeSlot(pool.Current, slotSize);
    }
    ++pool.Current->Live;
    return slot;
}

void FreeModelObject(void* Object, std::size_t Size) noexcept {
    if (!Object) return;
    if (Size > cMaxPooled) {
        ::operator delete(Object);
        return;
    }
    auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(Object) & ~(cSlabSize - 1));
    const std::lock_guard lock(gLock);
    TSizeClass& pool = gClasses[slab->Class];
    *static_cast<void**>(Object) = slab->FreeSlots;
    slab->FreeSlots = Object;
    if (--slab->Live > 0) {
        if (slab != pool.Current && !slab->InPartialList) {
            slab->Next = pool.Partial;
            if (pool.Partial) pool.Partial->Prev = slab;
            pool.Partial = slab;
            slab->InPartialList = true;
        }
        return;
    }
    gStatistics.BytesInUse -= std::size_t(slab->Bump - SlabStart(slab));
    if (slab == pool.Current) {
        // Kept for the next objects, carved afresh from its start.
        slab->FreeSlots = nullptr;
        slab->Bump = SlabStart(slab);
        return;
    }
    if (slab->InPartialList) Unlink(pool, slab);
    --pool.Slabs;
    --gStatistics.Slabs;
    if (gKeptCount < cKeptSlabs)
        gKeptSlabs[gKeptCount++] = slab;
    else
        munmap(slab, cSlabSize);
}

TModelPoolStatistics ModelPoolStatistics() {
    const std::lock_guard lock(gLock);
    return gStatistics;
}

#endif

} // namespace atlasdesk
