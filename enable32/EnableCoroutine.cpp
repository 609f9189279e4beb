#include "enable32/EnableCoroutine.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENABLE32_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENABLE32_ASAN 1
#endif
#endif
#ifdef ENABLE32_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace enable32 {

namespace {

// A page below the stack that nothing may touch: a runaway recursion ends in a fault
// instead of writing over the heap.
constexpr size_t cGuard = 64 * 1024;

} // namespace

TCoroutine::TCoroutine(std::function<void()> Body, size_t StackSize)
    : FBody(std::move(Body))
    , FSize(StackSize) {
    void* region = mmap(nullptr, FSize + cGuard, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) throw std::bad_alloc();
    mprotect(region, cGuard, PROT_NONE);
    FStack = static_cast<char*>(region) + cGuard;
}

TCoroutine::~TCoroutine() {
    munmap(static_cast<char*>(FStack) - cGuard, FSize + cGuard);
}

void TCoroutine::Trampoline(unsigned int High, unsigned int Low) {
    auto* self = reinterpret_cast<TCoroutine*>((uintptr_t(High) << 32) | uintptr_t(Low));
#ifdef ENABLE32_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &self->FCallerBottom, &self->FCallerSize);
#endif
    try {
        self->FBody();
    } catch (...) {
        // The body's contract is broken; going on would unwind into the caller's stack.
        std::fputs("enable32: an exception left the program's stack\n", stderr);
        std::abort();
    }
    self->FFinished = true;
    self->FInside = false;
#ifdef ENABLE32_ASAN
    __sanitizer_start_switch_fiber(nullptr, self->FCallerBottom, self->FCallerSize);
#endif
    setcontext(&self->FCaller);
}

void TCoroutine::SwitchIn() {
#ifdef ENABLE32_ASAN
    __sanitizer_start_switch_fiber(&FFakeStack, FStack, FSize);
#endif
    swapcontext(&FCaller, &FOwn);
#ifdef ENABLE32_ASAN
    __sanitizer_finish_switch_fiber(FFakeStack, nullptr, nullptr);
#endif
}

void TCoroutine::SwitchOut() {
#ifdef ENABLE32_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, FCallerBottom, FCallerSize);
#endif
    swapcontext(&FOwn, &FCaller);
#ifdef ENABLE32_ASAN
    __sanitizer_finish_switch_fiber(fake, &FCallerBottom, &FCallerSize);
#endif
}

void TCoroutine::Resume() {
    if (FFinished || FInside) return;
    if (!FStarted) {
        FStarted = true;
        getcontext(&FOwn);
        FOwn.uc_stack.ss_sp = FStack;
        FOwn.uc_stack.ss_size = FSize;
        FOwn.uc_link = nullptr;
        const auto address = reinterpret_cast<uintptr_t>(this);
        makecontext(&FOwn, reinterpret_cast<void (*)()>(&TCoroutine::Trampoline), 2,
                    static_cast<unsigned int>(address >> 32),
                    static_cast<unsigned int>(address & 0xffffffffu));
    }
    FInside = true;
    SwitchIn();
}

void TCoroutine::Yield() {
    if (!FInside) return;
    FInside = false;
    SwitchOut();
    FInside = true;
}

} // namespace enable32
