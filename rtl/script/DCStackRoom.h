// The native stack of the running thread. Script code re-enters the executor from native
// code (a member of an object, New and its Class_Initialize, a destructor's
// Class_Terminate, Eval, Execute), so a script's recursion grows the thread's own stack;
// the executor checks the room left at each such call and ends runaway recursion as a
// script error long before the stack runs out.
#pragma once

#include <cstddef>

namespace script_stack {

// Bytes left on the calling thread's stack below the caller's frame; SIZE_MAX when the
// bounds of the stack it runs on are unknown.
size_t Room();

// What a call keeps free for the work that follows a check without another one (a
// piece's compile, a host routine, a message box): an eighth of the thread's stack, at
// least 128 KB and at most 1 MB.
size_t Reserve();

// The stack the thread runs on: its lowest usable address and its size (0 and 0 for the
// thread's own stack as the system tells it).
struct TStackBounds {
    const void* Low = nullptr;
    size_t Size = 0;
};
// Code that runs on a stack of its own for a while (a coroutine's) tells it here before it
// switches to it, and gives back what this answered once it is back.
TStackBounds EnterStack(TStackBounds bounds);
void LeaveStack(TStackBounds before);

// Whether a call may go deeper: more than the reserve is left.
inline bool MayGoDeeper() {
    return Room() > Reserve();
}

} // namespace script_stack
