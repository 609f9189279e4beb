// Marks a document file as owned by one running instance through a lock file beside it,
// reads who owns a file, reports owners, and writes files only when nobody else owns them.
//
// The lock file "~$<name>_loc" holds four CR LF lines: "Filename=", "ComputerName=",
// "UserName=" and "ProcessID=". Its owner creates it with O_CREAT|O_EXCL and holds an
// exclusive advisory lock (flock) on it for as long as it owns the document. A lock file
// that nobody holds locked was left by an instance that died: it is stale, counts as
// free, and the next CreateFileLock takes it over. Two instances can therefore never both
// own a file, also when they start at the same moment.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "platform/StringList.h"
#include "rtl/idl/DocumentInterfaces.h"

struct TFileOwnershipDetails {
    QString ComputerName;
    QString UserName;
    QString ProcessID; // decimal text as read
};

// What the workspace offers to file ownership. The workspace plug-in installs one; without
// it (no workspace) documents do not track ownership and notices are dropped.
struct TFileOwnershipPreferences {
    bool Enabled = false;
    bool EnabledOutputDirectory = false;
    TFileOwnershipWarningLevel WarningLevelOpen = eFileOwnershipWarningLevel_None;
    TFileOwnershipWarningLevel WarningLevelSave = eFileOwnershipWarningLevel_None;
};

struct TFileOwnershipProject {
    QString FullPath;   // the project file
    QString OutputPath; // empty: the project folder
};

// One notice of the workspace's message list.
struct TFileOwnershipMessage {
    QString MessageClass;
    QString Text;
    QString Source;
    QString Document;
    QString CallBackProcess;
    QString CallBackParameters;
    int32_t ImageIndex = 0;
};

class TFileOwnershipServices {
public:
    virtual ~TFileOwnershipServices() = default;
    // None when the workspace has no preferences.
    virtual std::optional<TFileOwnershipPreferences> Preferences() = 0;
    // True when a running bulk warning takes the file into its combined report.
    virtual bool BulkWarnRegister(const QString& DocumentPath) = 0;
    // False when there is no messages manager; the notice is then dropped.
    virtual bool AddMessage(const TFileOwnershipMessage& Message) = 0;
    // The workspace's projects in index order, the free-documents project left out.
    virtual std::vector<TFileOwnershipProject> Projects() = 0;
};

// Not owned; null means no workspace. Answers the previous services.
TFileOwnershipServices* SetFileOwnershipServices(TFileOwnershipServices* Services);
TFileOwnershipServices* FileOwnershipServices();

constexpr int32_t cLockedFileImageIndex = 73;
constexpr int32_t cUnlockedFileImageIndex = 71;

QString GetFileLockFileName(const QString& DocumentPath);
QString GetCurrentProcessIdString();
// The user and computer a lock names: the local ones, with a stand-in when the system
// gives none.
QString GetLockUserName();
QString GetLockComputerName();
// The lock handle, or -1 when the file is owned by another live instance or the lock file
// cannot be written (nothing is raised).
int CreateFileLock(const QString& DocumentPath);
// Deletes the lock file and closes the handle; always answers -1.
int ReleaseFileLock(const QString& DocumentPath, int LockHandle);
// True when all three fields were found and are non-empty. Raises EFileError when the lock
// file exists but cannot be read.
bool ReadFileLockDetails(const QString& DocumentPath, TFileOwnershipDetails& Details);
// True when a live instance other than this process holds the file's lock. An unreadable
// lock counts as owned; a stale one (its owner died) does not.
bool IsFileLockedByOther(const QString& DocumentPath, QString& OwnerComputer, QString& OwnerUser);
// True when the file exists and no process holds its advisory lock.
bool CanOpenFileExclusively(const QString& FilePath);
// Deletes the document's lock file when no process holds it. False when there was no lock
// file to look at (nobody owned the document then); true when there was one, or it could
// not be told.
bool DeleteStaleFileLock(const QString& DocumentPath);
bool IsFileLockFileName(const QString& FileName);

void ShowFileLockedMessage(const QString& DocumentPath, const QString& OwnerComputer,
                           const QString& OwnerUser, TFileOwnershipWarningLevel Level);
void NotifyFileLocked(const QString& DocumentPath, const QString& OwnerComputer, const QString& OwnerUser);
void ShowFileLockedMessageBox(const QString& DocumentPath, const QString& OwnerComputer,
                              const QString& OwnerUser);
void NotifyFileUnlocked(const QString& DocumentPath, const QString& Computer, const QString& User);

QString MakeOwnerKey(const QString& User, const QString& Computer);
void SplitOwnerKey(const QString& OwnerKey, QString& Computer, QString& User);

// Owner key -> sorted file list; the groups own their lists.
class TOwnerGroups {
public:
    TOwnerGroups();
    ~TOwnerGroups();
    TOwnerGroups(const TOwnerGroups&) = delete;
    TOwnerGroups& operator=(const TOwnerGroups&) = delete;
    int Count() const { return FKeys.Count(); }
    const QString& Key(int Index) const { return FKeys[Index]; }
    const TStringList& Files(int Index) const { return *FFiles[static_cast<size_t>(Index)]; }
    void Add(const QString& OwnerKey, const QString& DocumentPath);

private:
    TStringList FKeys; // sorted, case-insensitive; object slot = index into FFiles
    std::vector<std::unique_ptr<TStringList>> FFiles;
};

void AddFileToOwnerGroup(TOwnerGroups& Groups, const QString& DocumentPath, const QString& OwnerComputer,
                         const QString& OwnerUser);
void ShowOwnerGroupWarnings(const TOwnerGroups& Groups, TFileOwnershipWarningLevel Level);
// Files must be sorted; the files owned by other instances are reported and removed.
void WarnAndRemoveFilesLockedByOthers(TStringList& Files, TFileOwnershipWarningLevel Level);

// For writers of a file: true, after a notice, when another instance owns Path.
bool RefuseWriteToFileOwnedByOther(const QString& Path);
// The same as an error: raises EFileError naming the file and its owner.
void RequireFileNotOwnedByOther(const QString& Path);

bool SaveStringsWithOwnershipCheck(const TStringList& Strings, const QString& TargetPath);
bool CopyFileWithOwnershipCheck(const QString& TemporaryPath, const QString& TargetPath);
