// Asking for a cache line ahead of its use, for the long walks over items, nets and signals
// that lie anywhere in memory.
#pragma once

#include <cstdint>

namespace atlasdesk {

// Fetches the line of the address into the cache; the address may be anything, it is never
// read. Written as an instruction of its own because the compiler drops a plain prefetch
// builtin as dead code once it inlines a fetching helper into a loop.
inline void FetchLine(const void* Address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(Address));
#else
    __builtin_prefetch(Address);
#endif
}

// Fetches every line of the bytes from First to Last, both included: the fields a walk reads
// of an object, which its first line seldom holds.
inline void FetchLines(const void* First, const void* Last) {
    constexpr std::uintptr_t cLine = 64;
    for (std::uintptr_t line = reinterpret_cast<std::uintptr_t>(First) & ~(cLine - 1);
         line <= reinterpret_cast<std::uintptr_t>(Last); line += cLine)
        FetchLine(reinterpret_cast<const void*>(line));
}

} // namespace atlasdesk
