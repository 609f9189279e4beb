// The scripting system's service thread: lives while a script runs under the debugger and,
// while the debugger is in its running state, holds the break key (Ctrl+Break, and
// Ctrl+Pause, which many keyboards send for it) through a connection of its own to the X
// display. The key sets the running project's pause flag, which the executor on the main
// thread reads before its next statement. That flag is all the thread touches of the rest
// of the program: it is handed over and taken back under a lock, and taking it back waits
// until the thread can no longer be writing it. Without an X display (Wayland, offscreen)
// or with the key grabbed by another program the grab fails silently and runs go on
// without the key.
#pragma once

#include <atomic>

namespace quillrun {

// Starts the thread when there is none and waits for it to be ready; an internal error
// ("TServiceThread.WaitForInit") when it is not ready within 5000 ms.
void StartServiceThread();
// Ends the thread when there is one and waits for it.
void StopServiceThread();
bool ServiceThreadRunning();
// From now on the break key sets *PauseFlag (grabbed before this returns).
void RegisterBreakHotKey(std::atomic<bool>* PauseFlag);
// Gives the key up; afterwards the thread never touches the flag handed over before.
void UnregisterBreakHotKey();
// Whether the thread holds the key on an X display now.
bool BreakHotKeyGrabbed();

} // namespace quillrun
