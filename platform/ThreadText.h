// A text of each thread that code running at the thread's end may still reach. For the main
// thread that end is exit, where the static objects of the modules still loaded go after
// the thread's own objects, and their destructors may still call into other modules. Once
// the thread's objects are gone, Get() answers nullptr: the text is no longer kept.
#pragma once

#include <QString>

// Tag: one text per tag type.
template <class Tag> class TThreadText {
public:
    static QString* Get() noexcept {
        if (FGone) return nullptr;
        thread_local TThreadText text;
        return &text.FText;
    }

private:
    TThreadText() = default;
    ~TThreadText() { FGone = true; }

    QString FText;
    static inline thread_local bool FGone = false;
};
