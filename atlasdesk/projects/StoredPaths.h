// Paths as project files and structure files store them: "\" or "/" as separators, any
// letter case, relative to the file that names them. Every reader of a stored path goes
// through ExpandStoredPath, so a path missing as written still finds the file whose name
// differs only in case.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace atlasdesk {

// Text made absolute against the folder of BaseFile ("\" read as "/"); a text beginning
// with two backslashes is taken as it stands. When the result does not exist as written,
// the existing file that differs from it only in letter case, if there is one.
QString ExpandStoredPath(const QString& BaseFile, const QString& Text);
// The same, telling whether the result exists (StoredFileExists), which the expansion has
// found out on the way.
QString ExpandStoredPath(const QString& BaseFile, const QString& Text, bool& Exists);
// The same for a file that is read next: the path as written is read at once
// (ReadStoredFileAhead) rather than looked for first; only when that fails is it looked for,
// and the file that differs in case searched for.
QString ExpandStoredPathToRead(const QString& BaseFile, const QString& Text, bool& Exists);
// While a TStoredFileScope lives, reads the file where the host would find it on the disk (a
// name the host answers from its own file system: VFS_FileAgeIsStatusTime): the file then
// counts as found, and its bytes wait for the next TakeStoredFileRead. False when it is not
// read so (outside a scope, another kind of name, a file that cannot be read as named): the
// caller asks as it would have.
bool ReadStoredFileAhead(const QString& Path);
// The bytes and modification time (ms since 1970) that ReadStoredFileAhead read of Path,
// when it was the last file read ahead and nothing has taken it since; any read ahead is
// gone after the call, so that a file read later is read afresh.
bool TakeStoredFileRead(const QString& Path, QByteArray& Bytes, int64_t& ModifiedMSecs);
// Path relative to the folder of BaseFile, with "\" separators as project files store
// them; a path that shares no folder with BaseFile stays absolute.
QString MakeStoredPath(const QString& BaseFile, const QString& Path);
// What of a settings text (a workspace or project file) cannot be read as settings: empty when
// every line is blank, a comment, a whole "[section]" or a "key=value"; otherwise the first
// line that is none of these, as "line N ("text") and what follows it". A file cut off while
// it was written ends in such a line.
QString UnreadSettingsText(const QString& Text);
// Whether the text's first line that is no blank or comment is unread already: nothing of the
// text reads as settings.
bool IsUnreadFromTheStart(const QString& Text);
// Asks before a file that could not be read whole is saved over; false when the user keeps
// the file as it is.
bool ConfirmSaveOverUnreadFile(const QString& Path);
// The file name of a stored path: what follows its last "/" or "\".
QString StoredFileName(const QString& Path);
// Whether the file exists: through the host's file system when it is bound, else on disk.
bool StoredFileExists(const QString& Path);
// Whether a TStoredFileScope that lives has found the file: asks nothing.
bool StoredFileFound(const QString& Path);
// Whether it found the file by a status read of a name that the host answers from its own
// file system (VFS_FileAgeIsStatusTime holds for it): asks nothing.
bool StoredFileFoundOnDisk(const QString& Path);

// While one lives, StoredFileExists answers a file found once without asking again: a
// workspace load asks after each project file several times over, each time through the
// host's file system. Only files found are remembered (one made meanwhile is still seen),
// and only for the scope's life, so the next load asks afresh; whether the host's file
// system is bound is asked once in the scope. Scopes nest; the outermost one decides. Used
// on the thread that reads projects.
class TStoredFileScope {
public:
    TStoredFileScope();
    ~TStoredFileScope();
    TStoredFileScope(const TStoredFileScope&) = delete;
    TStoredFileScope& operator=(const TStoredFileScope&) = delete;

private:
    bool FOuter = false;
};
// The host's folder of BaseFile (with a trailing "/"); empty for an empty BaseFile.
QString StoredPathFolder(const QString& BaseFile);
// Path with "/" separators, "." and ".." resolved, and ".." above the root dropped as the
// system drops it: "/a/../../etc" is "/etc", so one file has one name.
QString CleanStoredPath(const QString& Path);

} // namespace atlasdesk
