// The native stack of the running thread. Script code re-enters the executor from native
// code (a member of an object, New and its Class_Initialize, a destructor's
// Class_Terminate, Eval, Execute), so a script's recursion grows the thread's own stack;
// the executor checks the room left at each such call and ends runaway recursion as a
// script error long before the stack runs out.
#pragma once

#include <cstddef>

namespace script_stack {

// Bytes left on the calling thread's stack below the caller's frame; SIZE_MAX when the
// thread's stack bounds are unknown.
size_t Room();

// What a call keeps free for the work that follows a check without another one (a
// piece's compile, a host routine, a message box): an eighth of the thread's stack, at
// least 128 KB and at most 1 MB.
size_t Reserve();

// Whether a call may go deeper: more than the reserve is left.
inline bool MayGoDeeper() {
    return Room() > Reserve();
}

} // namespace script_stack
