// Looks at lock files shared within one stretch of work, so that one question about a lock
// file is not asked of the disk twice within it.
#pragma once

// While one lives, the documents whose lock file DeleteStaleFileLock found missing are
// remembered; while a TAnswers of it lives too, ReadFileLockDetails and IsFileLockedByOther
// take their lock files as still missing without looking again. A workspace load looks at
// the lock file of each document before it loads, and the panels it refreshes at its end ask
// after the same files. A lock this process takes, gives back or finds is looked at afresh,
// and so is every lock file outside a TAnswers (the decisions to write a file). Scopes nest;
// the outermost one decides. Used on the thread that opens documents.
class TFileLockLookScope {
public:
    TFileLockLookScope();
    ~TFileLockLookScope();
    TFileLockLookScope(const TFileLockLookScope&) = delete;
    TFileLockLookScope& operator=(const TFileLockLookScope&) = delete;

    // The remembered looks answer while one lives (no effect without a living scope).
    class TAnswers {
    public:
        TAnswers();
        ~TAnswers();
        TAnswers(const TAnswers&) = delete;
        TAnswers& operator=(const TAnswers&) = delete;

    private:
        bool FPrevious;
    };

private:
    bool FOuter = false;
};
