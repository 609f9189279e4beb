// EnableCoroutine: a body that runs on a stack of its own, on the caller's thread, and can
// leave its caller in the middle (Yield) and be resumed there later (Resume). The engine
// runs a program this way so that it can stop between two statements and hand control back
// to whoever asked for the step, while the program's own calls (into the host, its dialogs
// and their event loops) stay on the one thread that owns them.
#pragma once

#include <cstddef>
#include <functional>

namespace enable32 {

class TCoroutine {
public:
    // The body must not let an exception escape: nothing above its stack could catch it.
    explicit TCoroutine(std::function<void()> Body, size_t StackSize = size_t(8) << 20);
    // A body that has not ended is left as it is: its stack goes, nothing on it is unwound.
    ~TCoroutine();
    TCoroutine(const TCoroutine&) = delete;
    TCoroutine& operator=(const TCoroutine&) = delete;

    // Runs the body from where it last yielded (or from its start) until it yields again or
    // ends. Does nothing once the body has ended.
    void Resume();
    // From inside the body: back to the caller of Resume.
    void Yield();

    bool Started() const { return FStarted; }
    bool Finished() const { return FFinished; }
    // Whether the body is running now (Resume has not returned).
    bool Inside() const { return FInside; }

private:
    [[noreturn]] static void Trampoline(TCoroutine* Self);
    void SwitchIn();
    void SwitchOut();

    std::function<void()> FBody;
    void* FStack = nullptr;
    size_t FSize = 0;
    // The stack pointers where each side was left: the caller's while the body runs, the
    // body's while it waits.
    void* FCallerSp = nullptr;
    void* FOwnSp = nullptr;
    bool FStarted = false;
    bool FFinished = false;
    bool FInside = false;
    // What the address sanitizer needs to follow the switches, when it is built in.
    void* FFakeStack = nullptr;
    const void* FCallerBottom = nullptr;
    size_t FCallerSize = 0;
};

} // namespace enable32
