#include "rtl/script/DCStackRoom.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <pthread.h>

namespace script_stack {

namespace {

struct TThreadStack {
    // The lowest usable address (the stack grows down towards it), 0 when unknown.
    uintptr_t Low = 0;
    size_t Size = 0;
};

TThreadStack ReadBounds() {
    TThreadStack stack;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return stack;
    void* base = nullptr;
    size_t size = 0;
    size_t guard = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size > 0) {
        pthread_attr_getguardsize(&attr, &guard);
        // The guard pages lie inside the reported range of a thread's stack.
        stack.Low = reinterpret_cast<uintptr_t>(base) + guard;
        stack.Size = size > guard ? size - guard : 0;
    }
    pthread_attr_destroy(&attr);
    return stack;
}

const TThreadStack& ThreadBounds() {
    static thread_local const TThreadStack bounds = ReadBounds();
    return bounds;
}

// A stack of its own that the thread runs on now.
thread_local TStackBounds tOwnStack;

TThreadStack Bounds() {
    if (tOwnStack.Size != 0) return {reinterpret_cast<uintptr_t>(tOwnStack.Low), tOwnStack.Size};
    return ThreadBounds();
}

} // namespace

TStackBounds EnterStack(TStackBounds bounds) {
    return std::exchange(tOwnStack, bounds);
}

void LeaveStack(TStackBounds before) {
    tOwnStack = before;
}

size_t Room() {
    const TThreadStack stack = Bounds();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // Off the stack it knows (one it was not told of): nothing to go by.
    if (stack.Low == 0 || stack.Size == 0 || here < stack.Low || here - stack.Low > stack.Size)
        return SIZE_MAX;
    return here - stack.Low;
}

size_t Reserve() {
    constexpr size_t cLeast = 128 * 1024, cMost = 1024 * 1024;
    const size_t size = Bounds().Size;
    return std::clamp(size / 8, cLeast, cMost);
}

} // namespace script_stack
