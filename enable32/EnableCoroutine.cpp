#include "enable32/EnableCoroutine.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rtl/script/DCStackRoom.h"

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

// The switch between two stacks: it keeps the registers a call must preserve (and the
// floating-point control words) on the stack it leaves, stores that stack's pointer, takes
// the other's and returns there. Written here rather than with the system's context calls,
// which also save the signal mask with a system call at every switch and which the address
// sanitizer reports as calls it does not fully follow (the switches are announced to it
// below instead).
//   void enable32_switch_stacks(void** Save, void* Next)
// A new stack starts in enable32_entry with the coroutine in r12 and its trampoline in r13.
#if !defined(__x86_64__)
#error "the program's stacks are switched for x86-64 only"
#endif
asm(R"(
    .pushsection .text
    .globl enable32_switch_stacks
    .hidden enable32_switch_stacks
    .type enable32_switch_stacks, @function
enable32_switch_stacks:
    endbr64
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $16, %rsp
    stmxcsr 8(%rsp)
    fnstcw 12(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr 8(%rsp)
    fldcw 12(%rsp)
    addq $16, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size enable32_switch_stacks, .-enable32_switch_stacks

    .globl enable32_entry
    .hidden enable32_entry
    .type enable32_entry, @function
enable32_entry:
    endbr64
    movq %r12, %rdi
    call *%r13
    ud2
    .size enable32_entry, .-enable32_entry
    .popsection
)");

extern "C" void enable32_switch_stacks(void** Save, void* Next);
extern "C" void enable32_entry();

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

void TCoroutine::Trampoline(TCoroutine* Self) {
#ifdef ENABLE32_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &Self->FCallerBottom, &Self->FCallerSize);
#endif
    try {
        Self->FBody();
    } catch (...) {
        // The body's contract is broken; going on would unwind into the caller's stack.
        std::fputs("enable32: an exception left the program's stack\n", stderr);
        std::abort();
    }
    Self->FFinished = true;
    Self->FInside = false;
#ifdef ENABLE32_ASAN
    __sanitizer_start_switch_fiber(nullptr, Self->FCallerBottom, Self->FCallerSize);
#endif
    enable32_switch_stacks(&Self->FOwnSp, Self->FCallerSp);
    // Never resumed once finished.
    std::abort();
}

void TCoroutine::SwitchIn() {
#ifdef ENABLE32_ASAN
    __sanitizer_start_switch_fiber(&FFakeStack, FStack, FSize);
#endif
    // The program's recursion is measured against the stack it runs on.
    const script_stack::TStackBounds caller = script_stack::EnterStack({FStack, FSize});
    enable32_switch_stacks(&FCallerSp, FOwnSp);
    script_stack::LeaveStack(caller);
#ifdef ENABLE32_ASAN
    __sanitizer_finish_switch_fiber(FFakeStack, nullptr, nullptr);
#endif
}

void TCoroutine::SwitchOut() {
#ifdef ENABLE32_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, FCallerBottom, FCallerSize);
#endif
    enable32_switch_stacks(&FOwnSp, FCallerSp);
#ifdef ENABLE32_ASAN
    __sanitizer_finish_switch_fiber(fake, &FCallerBottom, &FCallerSize);
#endif
}

void TCoroutine::Resume() {
    if (FFinished || FInside) return;
    if (!FStarted) {
        FStarted = true;
        // The frame enable32_switch_stacks takes down on its way into a new stack: the
        // control words, r15 .. rbp and the address it returns to; enable32_entry then
        // starts on a 16-byte boundary, as a call expects.
        const uintptr_t top = (reinterpret_cast<uintptr_t>(FStack) + FSize - 16) & ~uintptr_t(15);
        auto* frame = reinterpret_cast<uint64_t*>(top - 72);
        std::memset(frame, 0, 72);
        const uint32_t mxcsr = 0x1F80;
        const uint16_t fpuControl = 0x037F;
        std::memcpy(reinterpret_cast<char*>(frame) + 8, &mxcsr, sizeof mxcsr);
        std::memcpy(reinterpret_cast<char*>(frame) + 12, &fpuControl, sizeof fpuControl);
        frame[4] = reinterpret_cast<uint64_t>(&TCoroutine::Trampoline); // r13
        frame[5] = reinterpret_cast<uint64_t>(this);                    // r12
        frame[8] = reinterpret_cast<uint64_t>(&enable32_entry);         // return address
        FOwnSp = frame;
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
