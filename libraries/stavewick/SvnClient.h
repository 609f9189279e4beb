// Subversion through its client library: one session (its own memory pool and client
// context) runs each operation to its end on the caller's thread. Repositories are named by
// URL ("file:///...", "svn://...", "http(s)://..."), working copies by local path; paths are
// made absolute and canonical before they reach the library. The session never asks the
// user: credentials come from the user's Subversion configuration or not at all, and none
// are stored.
//
// Every failure raises ESvnError with the library's own messages, outermost first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"

namespace stavewick {

class ESvnError : public Exception {
public:
    using Exception::Exception;
};

struct TSvnLogEntry {
    int64_t Revision = -1;
    QString Author;
    QDateTime Date; // UTC; invalid when the revision carries none
    QString Message;
};

class TSvnClient {
public:
    TSvnClient();
    ~TSvnClient();
    TSvnClient(const TSvnClient&) = delete;
    TSvnClient& operator=(const TSvnClient&) = delete;

    // Checks the repository folder out into Folder (made when missing) at its newest
    // revision; the revision checked out.
    int64_t Checkout(const QString& URL, const QString& Folder);
    // Brings a working copy (or a file of one) to the newest revision; the revision.
    int64_t Update(const QString& Path);
    // Puts files (and the folders above them inside the working copy) under version
    // control; files already there stay as they are.
    void Add(const QStringList& Paths);
    // Commits the changes of the paths with the message; the new revision, or -1 when
    // there was nothing to commit.
    int64_t Commit(const QStringList& Paths, const QString& Message);
    // The log of a URL or working-copy path, newest first; Limit 0 for all entries.
    std::vector<TSvnLogEntry> Log(const QString& PathOrURL, int32_t Limit);
    // The revision the path was last changed in, -1 when it is not under version control.
    int64_t LastChangedRevision(const QString& Path);
    // The URL of a working copy's folder or file in its repository; empty when none.
    QString RepositoryURL(const QString& Path);
    // Takes or gives back the repository's locks of the files; raises naming the first file
    // whose lock could not be had.
    void Lock(const QStringList& Paths, const QString& Comment);
    void Unlock(const QStringList& Paths);
    // "Normal", "Modified", "Added", "Deleted", "Conflicted", "Missing", "Replaced",
    // "Not Under Version Control"..., with " (Locked)" when this working copy holds the
    // path's lock.
    QString Status(const QString& Path);
    // The names of the folders directly inside a repository folder, sorted.
    QStringList Folders(const QString& URL);
    // Whether the folder is the top or a folder of a working copy.
    static bool IsWorkingCopy(const QString& Folder);

private:
    struct TInfo {
        int64_t Changed = -1;
        QString URL;
    };
    TInfo Info(const QString& Path);
    struct TSession;
    std::unique_ptr<TSession> F;
};

} // namespace stavewick
