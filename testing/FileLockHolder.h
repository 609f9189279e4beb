// A second process that holds the locks of documents, as another running instance that has
// them open: forked by the test, it takes each file's lock and keeps it until the holder goes,
// which kills it.
#pragma once

#include <csignal>

#include <QStringList>
#include <sys/wait.h>
#include <unistd.h>

#include "rtl/plugin/server/RT_FileOwnership.h"

namespace testing_support {

class TFileLockHolder {
public:
    explicit TFileLockHolder(const QStringList& Paths) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(ready[0]);
            char answer = 'y';
            for (const QString& path : Paths)
                if (CreateFileLock(path) < 0) answer = 'n';
            (void)!::write(ready[1], &answer, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        if (FChild > 0 && ::read(ready[0], &answer, 1) == 1) FHolds = answer == 'y';
        ::close(ready[0]);
    }
    ~TFileLockHolder() {
        if (FChild <= 0) return;
        ::kill(FChild, SIGKILL);
        ::waitpid(FChild, nullptr, 0);
    }
    TFileLockHolder(const TFileLockHolder&) = delete;
    TFileLockHolder& operator=(const TFileLockHolder&) = delete;

    // Whether the second process took every lock.
    bool Holds() const { return FHolds; }

private:
    pid_t FChild = -1;
    bool FHolds = false;
};

} // namespace testing_support
