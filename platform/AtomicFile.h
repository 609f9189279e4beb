// Saving a file so that a reader, a crash or a kill only ever finds the old content or
// the new one, complete: the new content goes to a temporary file in the target's
// folder, is flushed to disk, and is renamed over the target in one step.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"

// A save that could not be completed; the target is left as it was.
RACKMERE_DECLARE_EXCEPTION(EAtomicSaveError, EFileError)

// A file the user made read-only (no write permission for anyone, or none for this user)
// is protected: a save refuses to replace it and says so. A writer that must replace one
// all the same (a file only this program keeps, whose permissions it does not own) gives
// its reason here, where a reader of the code sees it.
struct TReplaceReadOnly {
    const char* Why = nullptr;
};

// Whether Path is such a protected file; false for a missing one.
bool IsReadOnlyTarget(const QString& Path);

class TAtomicFile {
public:
    // Opens the temporary file beside Path (a link is followed, so the link stays and the
    // file it names is replaced). Raises EAtomicSaveError, with the reason, when the folder
    // is not writable, the path leaves no room for a temporary name, or the target is
    // read-only and no ReplaceReadOnly reason is given.
    explicit TAtomicFile(const QString& Path, TReplaceReadOnly ReplaceReadOnly = {});
    // An uncommitted save is cancelled: its temporary file is removed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(const char* Data, qint64 Size);
    void Write(const QByteArray& Data) { Write(Data.constData(), Data.size()); }
    // Flushes the data, gives it the target's permissions (or 0666 less the umask for a new
    // file) and renames it over the target; a target made read-only meanwhile is refused
    // as in the constructor. Raises EAtomicSaveError and removes the
    // temporary file when any step fails.
    void Commit();
    void Cancel() noexcept;
    // For a writer that writes TemporaryPath() by its name (a document's own save): closes
    // this object's handle, so that Commit flushes and renames whatever the writer left at
    // that path.
    void ReleaseHandle() noexcept;

    const QString& Target() const noexcept { return FTarget; }
    const QString& TemporaryPath() const noexcept { return FTemp; }

private:
    [[noreturn]] void Fail(const QString& Step, int Error);

    QString FTarget;
    QString FTemp;
    TReplaceReadOnly FReplaceReadOnly;
    int FHandle = -1;
    bool FReleased = false;
};

// Writes Data to Path through TAtomicFile.
void SaveFileAtomically(const QString& Path, const QByteArray& Data, TReplaceReadOnly ReplaceReadOnly = {});

// True for the name of a save's temporary file (".<name>.<pid>.saving").
bool IsAtomicSaveTemporaryName(const QString& Path);

// Temporary files of earlier saves of Path whose writer is no longer running (killed in
// the middle of a save) are removed; the next save of Path does this itself.
void RemoveStaleSaveFiles(const QString& Path) noexcept;
// Those temporary files (full paths), left where they are; none when the folder cannot be read.
QStringList StaleSaveFiles(const QString& Path) noexcept;
