// What this process last read from a file or wrote to it, by the digest of its bytes, so
// that a save can tell whether another program or another instance has changed the file
// since: by its content, which a time stamp of whole seconds or one set back cannot hide.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The digest of the file's bytes as they are now; none when it cannot be read whole.
std::optional<QByteArray> FileContentDigest(const QString& Path);
// The digest of Bytes, as FileContentDigest answers for a file holding them.
QByteArray ContentDigestOf(const QByteArray& Bytes);

// Keeps the file's present content (or the given digest) as what this process knows of it;
// a file that cannot be read is forgotten.
void RememberFileContent(const QString& Path);
void RememberFileContent(const QString& Path, const QByteArray& Digest);
void ForgetFileContent(const QString& Path);
// What is kept for Path; none when nothing is.
std::optional<QByteArray> RememberedFileContent(const QString& Path);

// Where the routines above keep what they know, by the file's absolute path. Every module
// has a copy of this library and with it a store of its own, which serves where no other is
// set (a program without a host); a module's runtime sets the host's, so that a file one
// module wrote is known as this process's own to every other.
struct TKnownFileContentStore {
    void (*Remember)(const QString& Key, const QByteArray& Digest);
    void (*Forget)(const QString& Key);
    std::optional<QByteArray> (*Recall)(const QString& Key);
};
// Sets the store (null: this copy's own); answers the one set before.
const TKnownFileContentStore* SetKnownFileContentStore(const TKnownFileContentStore* Store) noexcept;
// This copy's own store, whichever is set: the one a host serves its modules from.
const TKnownFileContentStore& OwnKnownFileContentStore() noexcept;
