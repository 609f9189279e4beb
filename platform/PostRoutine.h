// A routine run when the application object goes, taken off again when the module that
// holds its code unloads first: a loaded module's statics are destroyed at its unload, and a
// routine left behind would then call code that is no longer mapped.
//
// One static guard per routine, in the module that defines the routine.
#pragma once

#include <QCoreApplication>

class TApplicationPostRoutine {
public:
    explicit TApplicationPostRoutine(void (*Routine)()) noexcept
        : FRoutine(Routine) {}
    ~TApplicationPostRoutine() {
        if (FAdded) qRemovePostRoutine(FRoutine);
    }
    TApplicationPostRoutine(const TApplicationPostRoutine&) = delete;
    TApplicationPostRoutine& operator=(const TApplicationPostRoutine&) = delete;

    // Adds the routine once, as soon as an application object exists.
    void Ensure() {
        if (FAdded || !QCoreApplication::instance()) return;
        qAddPostRoutine(FRoutine);
        FAdded = true;
    }

private:
    void (*FRoutine)();
    bool FAdded = false;
};
