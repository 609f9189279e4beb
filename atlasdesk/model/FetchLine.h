// Asking for a cache line ahead of its use, for the long walks over items, nets and signals
// that lie anywhere in memory.
#pragma once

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

} // namespace atlasdesk
