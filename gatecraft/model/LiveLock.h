// The right of one process on the machine to drive the JTAG cables: a lock file held with
// flock, so the kernel releases it when the holder ends, however it ends.
#pragma once

#include <QString>

namespace gatecraft {

class TLiveLock {
public:
    // The lock file "VARNOX_PORT_MUTEX" in LockFolder().
    TLiveLock();
    // A lock on the given file (tests, helper processes).
    explicit TLiveLock(const QString& APath);
    ~TLiveLock();
    TLiveLock(const TLiveLock&) = delete;
    TLiveLock& operator=(const TLiveLock&) = delete;

    // Takes the lock without waiting. True when this object holds it (also when it already
    // did); false when another holder has it. A lock file that cannot be created or opened
    // raises (with the path and the system's reason): that is not "another instance".
    bool TryAcquire();
    // Gives the lock up; nothing when not held.
    void Release();
    bool Held() const { return FHandle >= 0; }
    QString Path() const { return FPath; }

    // The user's runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own in the
    // temporary folder). Under an overridden settings root (RACKMERE_SETTINGS_ROOT) the
    // lock lives in that root, so that a separate settings root is a separate machine.
    static QString LockFolder();

private:
    QString FPath;
    int FHandle = -1;
};

// The message shown when another process is live.
QString LiveRefusedMessage();

} // namespace gatecraft
