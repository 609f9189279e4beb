/*
 * Claims, reads and clears per-document lock files, and lets writers go ahead only after asking
 * who owns the target. Ownership rests on two things: the text in the lock file says who the owner
 * is, and the flock on an open handle says that the owner is still alive. CreateFileLock returns
 * that handle and ReleaseFileLock must get it back. Readers parse the text first and then probe
 * the flock. Looks that found no lock file go into one shared optional set, which exists only
 * inside a TFileLockLookScope. Notices pass through the installed services, while warning boxes do
 * not need them.
 */
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_FileLockLooks.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_NativePath.h"

namespace {

// Borrowed pointer: AddNotice calls through it, so whoever installs services has to replace them
// here before destroying them.
TFileOwnershipServices* gServices = nullptr;

const QString cCannotSave = QStringLiteral("You will not be able to save your changes.");

// Whether Handle is still the file that Path names: a lock file unlinked by its owner
// after we opened it must not be taken for the current one.
bool HandleNamesPath(int Handle, const QString& Path) {
    struct stat held {};
    struct stat named {};
    // Either call failing, for example because the path has been unlinked, answers false, which
    // callers treat as "not our file any more".
    if (::fstat(Handle, &held) != 0 || ::stat(TNativePath(Path).constData(), &named) != 0) return false;
    // An inode number is unique only within its device, so both are compared. A lock file deleted
    // and created again under the same name is a different file here, although the path text is
    // equal.
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Whether an entry is at Path, as QFileInfo::exists tells it (a link followed), from one status
// read: every document opened asks whether its lock file is there, and nearly none is.
bool EntryExists(const QString& Path) {
    struct stat status {};
    return !Path.isEmpty() && ::stat(TNativePath(Path).constData(), &status) == 0;
}

// The documents whose lock file was seen missing while a TFileLockLookScope lives, and
// whether those looks answer now.
struct TLockLooks {
    // Holds document paths, not lock file paths, exactly as the caller spelled them; another
    // spelling of the same path is simply a miss and leads to a look at the disk.
    QSet<QString> Missing;
    bool Answering = false;
};

// An empty optional means that no scope is alive. The scope's constructor and destructor fill and
// reset it, so remembered looks cannot outlast the outermost scope.
std::optional<TLockLooks>& LockLooks() {
    static std::optional<TLockLooks> looks;
    return looks;
}

// True needs a living scope, a living TAnswers and a remembered look, all three. False means "not
// known", so the caller must go to the disk.
bool LockKnownMissing(const QString& DocumentPath) {
    const std::optional<TLockLooks>& looks = LockLooks();
    return looks && looks->Answering && looks->Missing.contains(DocumentPath);
}

// Passing false for Missing forgets the path rather than recording that a lock file exists; the
// set knows only absences. Outside a scope this does nothing.
void NoteLockLook(const QString& DocumentPath, bool Missing) {
    std::optional<TLockLooks>& looks = LockLooks();
    if (!looks) return;
    if (Missing)
        looks->Missing.insert(DocumentPath);
    else
        looks->Missing.remove(DocumentPath);
}

// True while some process holds the advisory lock of the file.
bool IsLockHeld(const QString& LockPath) {
    const int handle = ::open(TNativePath(LockPath).constData(), O_RDONLY | O_CLOEXEC);
    // A lock file that cannot be opened counts as not held.
    if (handle < 0) return false;
    // A shared request is refused only while somebody holds the exclusive lock, so two processes
    // probing at once do not mistake each other for an owner. Other flock errors do not count as
    // held. If the probe gets the lock, closing the handle gives it back.
    const bool held = ::flock(handle, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(handle);
    return held;
}

// Replaces the whole content. The truncation comes first because a taken-over file may hold a
// longer text from its dead owner, whose tail would otherwise remain.
bool WriteAll(int Handle, const QByteArray& Data) {
    if (::ftruncate(Handle, 0) != 0) return false;
    qint64 done = 0;
    while (done < Data.size()) {
        // pwrite takes its position from done, so a short write continues where it stopped: with
        // 90 bytes to write and 60 accepted, the next call writes 30 bytes at offset 60.
        const ssize_t n =
            ::pwrite(Handle, Data.constData() + done, static_cast<size_t>(Data.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return ::fsync(Handle) == 0;
}

// The key names and their order of letters are matched by ReadFileLockDetails, which cuts each
// value at a fixed offset. Changing a key here means changing the offset there.
QByteArray LockFileContent(const QString& DocumentPath) {
    const QString text = QStringLiteral("Filename=") + QFileInfo(DocumentPath).fileName() +
                         QStringLiteral("\r\nComputerName=") + GetLockComputerName() +
                         QStringLiteral("\r\nUserName=") + GetLockUserName() +
                         QStringLiteral("\r\nProcessID=") + GetCurrentProcessIdString() +
                         QStringLiteral("\r\n");
    return text.toUtf8();
}

// Takes the exclusive lock of a freshly created file. A process probing whether the lock
// is held may briefly hold a shared lock, so a few short tries are allowed.
bool LockNewFile(int Handle) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::flock(Handle, LOCK_EX | LOCK_NB) == 0) return true;
        // Only a lock held elsewhere or an interrupted call is worth another try; any other error
        // would repeat. The 50 tries with 1 ms sleeps bound the wait to roughly 50 ms plus
        // scheduling delay.
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// canonicalFilePath resolves links but is empty for a file that does not exist, such as a target
// not yet written. The cleaned absolute path is then compared instead, so "/a/../b" and "/b" still
// match.
bool SamePath(const QString& A, const QString& B) {
    auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        const QString resolved = info.canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
    };
    return canonical(A) == canonical(B);
}

// Gives a null pointer when there is no client, which callers handle in the same way as a document
// that is not open.
InterfacePtr<IServerDocument> OpenDocumentOf(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentByPath(Path) : InterfacePtr<IServerDocument>();
}

// Runs Write with the open document of Path (if any) letting go of its data-file handle,
// and gives the handle back afterwards, also when Write raises.
template <class F> auto WithDataFileReleased(const QString& Path, F Write) {
    const InterfacePtr<IServerDocument> document = OpenDocumentOf(Path);
    if (document) document->ReleaseDataFileHandle();
    try {
        auto result = Write();
        if (document) document->AcquireDataFileHandle();
        return result;
    } catch (...) {
        if (document) document->AcquireDataFileHandle();
        throw;
    }
}

void AddNotice(const QString& DocumentPath, const QString& MessageClass, const QString& Text,
               int32_t ImageIndex) {
    // Without services the notice is dropped before anything is built.
    if (!gServices) return;
    TFileOwnershipMessage message;
    message.MessageClass = MessageClass;
    message.Text = Text;
    message.Source = QStringLiteral("Varnox Designer");
    message.Document = DocumentPath;
    message.CallBackProcess = QStringLiteral("Atlasdesk:OpenObject");
    message.CallBackParameters = QStringLiteral("FileName=") + DocumentPath;
    message.ImageIndex = ImageIndex;
    gServices->AddMessage(message);
}

} // namespace

// Hands back the previous services so that a caller can restore them later; null is allowed and
// switches notices off.
TFileOwnershipServices* SetFileOwnershipServices(TFileOwnershipServices* Services) {
    TFileOwnershipServices* previous = gServices;
    gServices = Services;
    return previous;
}

TFileOwnershipServices* FileOwnershipServices() {
    return gServices;
}

// Puts "~$" before the file name and "_loc" after it, in the same folder. For "/a/b.txt" the size
// is 8, folder is 3 and name is 5, which gives the 14 characters of "/a/~$b.txt_loc".
QString GetFileLockFileName(const QString& DocumentPath) {
    // Asked several times for each document opened: built in one piece.
    const qsizetype slash = DocumentPath.lastIndexOf(u'/');
    // Without a slash lastIndexOf gives -1, so folder is 0 and the whole path is taken as the
    // name.
    const qsizetype folder = slash + 1, name = DocumentPath.size() - folder;
    // The 6 extra characters are the two of "~$" and the four of "_loc". The string starts
    // uninitialized, so the copies below must together fill every position.
    QString lockName(DocumentPath.size() + 6, Qt::Uninitialized);
    QChar* out = lockName.data();
    const QChar* in = DocumentPath.constData();
    std::copy(in, in + folder, out);
    out[folder] = u'~';
    out[folder + 1] = u'$';
    std::copy(in + folder, in + folder + name, out + folder + 2);
    std::copy(u"_loc", u"_loc" + 4, out + folder + 2 + name);
    return lockName;
}

QString GetLockUserName() {
    const QString name = GetLocalUserName();
    if (!name.isEmpty()) return name;
    // Without a login name in the environment the account's own name stands in, so a
    // lock is never written incomplete (an incomplete lock would count as free).
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    // Reached when the account has no entry or an empty name; user id 1000 gives "uid 1000", which
    // keeps the field non-empty.
    return QStringLiteral("uid ") + QString::number(::getuid());
}

QString GetLockComputerName() {
    const QString name = GetLocalComputerName();
    // ReadFileLockDetails rejects a lock with an empty computer name, hence the substitute.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString GetCurrentProcessIdString() {
    return QString::number(static_cast<qlonglong>(::getpid()));
}

int CreateFileLock(const QString& DocumentPath) {
    // The path is forgotten before any attempt, so a remembered "missing" cannot hide the file
    // that may be created next.
    NoteLockLook(DocumentPath, false);
    const QString lockPath = GetFileLockFileName(DocumentPath);
    const TNativePath native(lockPath);
    // A few rounds: the file may be unlinked by its owner between our look and our open.
    for (int round = 0; round < 5; ++round) {
        bool created = true;
        // O_EXCL makes the creation fail if the file is already there, so of several instances
        // starting together just one creates it. O_CLOEXEC keeps the handle, and with it the
        // flock, from passing to programs this process starts.
        int handle = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (handle < 0) {
            if (errno != EEXIST) return -1;
            created = false;
            handle = ::open(native.constData(), O_RDWR | O_CLOEXEC);
            if (handle < 0) {
                // The file was there for the first open and gone for the second, so its owner has
                // just released it; the next round tries to create it.
                if (errno == ENOENT) continue;
                return -1;
            }
        }
        // An existing file whose lock nobody holds was left by a dead owner: take it over.
        const bool locked = created ? LockNewFile(handle) : ::flock(handle, LOCK_EX | LOCK_NB) == 0;
        if (!locked) {
            ::close(handle);
            return -1;
        }
        // Checked after the lock is won, because the previous owner may have unlinked the file
        // between our open and our flock. A lock on such a nameless file would protect nothing, so
        // the round is repeated.
        if (!HandleNamesPath(handle, lockPath)) {
            ::close(handle);
            continue;
        }
        // If the details cannot be written in full, the file is removed while its lock is still
        // held, and the claim is given up.
        if (!WriteAll(handle, LockFileContent(DocumentPath))) {
            ::unlink(native.constData());
            ::close(handle);
            return -1;
        }
        // The handle stays open on purpose: closing it would drop the flock and make the lock file
        // look stale to others.
        return handle;
    }
    return -1;
}

int ReleaseFileLock(const QString& DocumentPath, int LockHandle) {
    NoteLockLook(DocumentPath, false);
    const QString lockPath = GetFileLockFileName(DocumentPath);
    // The caller never owned the document, so only a lock file left by a dead owner may be
    // cleared; a live owner's file stays.
    if (LockHandle < 0) {
        DeleteStaleFileLock(DocumentPath);
        return -1;
    }
    // Unlinked while still locked, so that nobody takes over the file being removed.
    if (HandleNamesPath(LockHandle, lockPath)) ::unlink(TNativePath(lockPath).constData());
    ::close(LockHandle);
    return -1;
}

bool ReadFileLockDetails(const QString& DocumentPath, TFileOwnershipDetails& Details) {
    Details = TFileOwnershipDetails();
    if (LockKnownMissing(DocumentPath)) return false;
    const QString lockPath = GetFileLockFileName(DocumentPath);
    // No note is made of this absence; remembering missing files is left to DeleteStaleFileLock.
    if (!EntryExists(lockPath)) return false;
    NoteLockLook(DocumentPath, false);
    TStringList lines;
    lines.SetText(ReadTextFile(lockPath));
    for (const QString& line : lines) {
        // The offsets are the key lengths with the equals sign: 13 for "ComputerName=", 9 for
        // "UserName=", 10 for "ProcessID=". "UserName=ann" thus gives "ann". The "Filename=" line
        // matches no branch and is skipped.
        if (line.startsWith(QStringLiteral("ComputerName")))
            Details.ComputerName = line.mid(13);
        else if (line.startsWith(QStringLiteral("UserName")))
            Details.UserName = line.mid(9);
        else if (line.startsWith(QStringLiteral("ProcessID")))
            Details.ProcessID = line.mid(10);
    }
    return !Details.ComputerName.isEmpty() && !Details.UserName.isEmpty() && !Details.ProcessID.isEmpty();
}

// The owner names are cleared first and stay empty when the lock is absent, incomplete or
// unreadable. They are filled for a complete lock even when the answer is false, so callers should
// use them only after true.
bool IsFileLockedByOther(const QString& DocumentPath, QString& OwnerComputer, QString& OwnerUser) {
    OwnerComputer.clear();
    OwnerUser.clear();
    TFileOwnershipDetails details;
    try {
        if (!ReadFileLockDetails(DocumentPath, details)) return false;
    } catch (const std::exception&) {
        return true; // a lock we cannot read is somebody else's
    }
    OwnerComputer = details.ComputerName;
    OwnerUser = details.UserName;
    // All three fields must match for the lock to be ours; a second instance of the same user on
    // the same computer differs by process ID. Our own lock has to be ruled out by text, since
    // probing it through a new handle would find it held as well.
    const bool other = details.ComputerName.compare(GetLockComputerName(), Qt::CaseInsensitive) != 0 ||
                       details.UserName.compare(GetLockUserName(), Qt::CaseInsensitive) != 0 ||
                       details.ProcessID.compare(GetCurrentProcessIdString(), Qt::CaseInsensitive) != 0;
    // A lock whose owner has died is held by nobody.
    return other && IsLockHeld(GetFileLockFileName(DocumentPath));
}

bool CanOpenFileExclusively(const QString& FilePath) {
    const int handle = ::open(TNativePath(FilePath).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    // Asks for the exclusive lock, so a shared holder also makes the answer false, unlike in
    // IsLockHeld. The lock is gone again after the close: the answer describes this moment and
    // reserves nothing.
    const bool free = ::flock(handle, LOCK_EX | LOCK_NB) == 0;
    ::close(handle);
    return free;
}

bool DeleteStaleFileLock(const QString& DocumentPath) {
    const QString lockPath = GetFileLockFileName(DocumentPath);
    const TNativePath native(lockPath);
    // Nearly every document has no lock file: a status read tells so at about half the cost
    // of an open that fails.
    struct stat status {};
    // Only ENOENT proves absence. Any other stat error goes on to the open below, which decides.
    if (::stat(native.constData(), &status) != 0 && errno == ENOENT) {
        NoteLockLook(DocumentPath, true);
        return false;
    }
    const int handle = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    // The file may vanish between the stat and this open, so absence is judged again.
    const bool missing = handle < 0 && errno == ENOENT;
    NoteLockLook(DocumentPath, missing);
    // A lock file that could not be opened for another reason, such as missing permission, answers
    // true: it cannot be ruled out that somebody owns the document.
    if (handle < 0) return !missing;
    // Winning the exclusive lock shows that no owner is alive, and the path check keeps a newer
    // lock file of the same name from being unlinked. The unlink comes before the close, while the
    // lock still keeps others from taking the file over.
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && HandleNamesPath(handle, lockPath))
        ::unlink(native.constData());
    ::close(handle);
    return true;
}

TFileLockLookScope::TFileLockLookScope() {
    std::optional<TLockLooks>& looks = LockLooks();
    // An inner scope leaves FOuter false, so its end does not discard what the outer one has
    // gathered.
    if (looks) return;
    looks.emplace();
    FOuter = true;
}

TFileLockLookScope::~TFileLockLookScope() {
    if (FOuter) LockLooks().reset();
}

TFileLockLookScope::TAnswers::TAnswers() {
    std::optional<TLockLooks>& looks = LockLooks();
    // Saving the previous state lets TAnswers nest: the inner one restores true, and the outermost
    // restores false.
    FPrevious = looks && looks->Answering;
    if (looks) looks->Answering = true;
}

TFileLockLookScope::TAnswers::~TAnswers() {
    // The looks may be gone already if the scope ended first; then there is nothing to restore.
    if (std::optional<TLockLooks>& looks = LockLooks()) looks->Answering = FPrevious;
}

// Both marks are searched for anywhere in the text, so a full path works as well as a bare file
// name.
bool IsFileLockFileName(const QString& FileName) {
    return FileName.contains(QStringLiteral("~$")) && FileName.contains(QStringLiteral("_loc"));
}

void ShowFileLockedMessage(const QString& DocumentPath, const QString& OwnerComputer,
                           const QString& OwnerUser, TFileOwnershipWarningLevel Level) {
    // Any other level, such as none, shows nothing.
    if (Level == eFileOwnershipWarningLevel_Message)
        NotifyFileLocked(DocumentPath, OwnerComputer, OwnerUser);
    else if (Level == eFileOwnershipWarningLevel_Dialog)
        ShowFileLockedMessageBox(DocumentPath, OwnerComputer, OwnerUser);
}

void NotifyFileLocked(const QString& DocumentPath, const QString& OwnerComputer, const QString& OwnerUser) {
    AddNotice(DocumentPath, QStringLiteral("[Locked File]"),
              QFileInfo(DocumentPath).fileName() + QStringLiteral(" is used by ") + OwnerUser +
                  QStringLiteral(" on ") + OwnerComputer + QStringLiteral(". ") + cCannotSave,
              cLockedFileImageIndex);
}

void ShowFileLockedMessageBox(const QString& DocumentPath, const QString& OwnerComputer,
                              const QString& OwnerUser) {
    ShowWarning(QFileInfo(DocumentPath).fileName() + QStringLiteral(" is used and locked by ") + OwnerUser +
                    QStringLiteral(" on ") + OwnerComputer + QStringLiteral(".\n") + cCannotSave,
                QStringLiteral("Warning"));
}

void NotifyFileUnlocked(const QString& DocumentPath, const QString& Computer, const QString& User) {
    AddNotice(DocumentPath, QStringLiteral("[Unlocked File]"),
              QFileInfo(DocumentPath).fileName() + QStringLiteral(" is available for ") + User +
                  QStringLiteral(" on ") + Computer +
                  QStringLiteral(". You will be able to save your changes."),
              cUnlockedFileImageIndex);
}

QString MakeOwnerKey(const QString& User, const QString& Computer) {
    return User + QStringLiteral(" on ") + Computer;
}

// Reverses MakeOwnerKey: "ann on pc1" gives user "ann" and computer "pc1". A key without the
// separator goes whole into both results.
void SplitOwnerKey(const QString& OwnerKey, QString& Computer, QString& User) {
    const QString separator = QStringLiteral(" on ");
    const qsizetype at = OwnerKey.indexOf(separator);
    if (at < 0) {
        Computer = OwnerKey;
        User = OwnerKey;
        return;
    }
    User = OwnerKey.left(at);
    Computer = OwnerKey.mid(at + separator.size());
}

TOwnerGroups::TOwnerGroups() {
    FKeys.SetSorted(true);
    FKeys.SetDuplicates(dupIgnore);
}

TOwnerGroups::~TOwnerGroups() = default;

void TOwnerGroups::Add(const QString& OwnerKey, const QString& DocumentPath) {
    int index = 0;
    if (!FKeys.Find(OwnerKey, index)) {
        // The file list is sorted and ignores duplicates, so adding the same document twice for
        // one owner keeps one entry.
        auto files = std::make_unique<TStringList>();
        files->SetSorted(true);
        files->SetDuplicates(dupIgnore);
        // A new key can land in the middle of the sorted keys, while its list goes to the end of
        // FFiles. The object slot therefore stores the list's index, taken before the push_back:
        // adding "zoe on pc1" and then "ann on pc2" stores 0 for zoe and 1 for ann, although ann
        // sorts first.
        index = FKeys.AddObject(OwnerKey, TStringList::IntToObject(static_cast<intptr_t>(FFiles.size())));
        FFiles.push_back(std::move(files));
    }
    FFiles[static_cast<size_t>(TStringList::ObjectToInt(FKeys.Objects(index)))]->Add(DocumentPath);
}

void AddFileToOwnerGroup(TOwnerGroups& Groups, const QString& DocumentPath, const QString& OwnerComputer,
                         const QString& OwnerUser) {
    Groups.Add(MakeOwnerKey(OwnerUser, OwnerComputer), DocumentPath);
}

void ShowOwnerGroupWarnings(const TOwnerGroups& Groups, TFileOwnershipWarningLevel Level) {
    if (Groups.Count() == 0) return;
    if (Level == eFileOwnershipWarningLevel_Dialog) {
        QString text;
        for (int i = 0; i < Groups.Count(); ++i) {
            if (!text.isEmpty()) text += u'\n';
            text += Groups.Key(i) + QStringLiteral(" is currently using: \n");
            for (const QString& file : Groups.Files(i))
                text += QStringLiteral("    ") + file + u'\n';
        }
        // One box reports everything, with the shared closing sentence once at its end.
        ShowWarning(text + u'\n' + cCannotSave, QStringLiteral("Warning"));
    } else if (Level == eFileOwnershipWarningLevel_Message) {
        for (int i = 0; i < Groups.Count(); ++i) {
            QString computer;
            QString user;
            SplitOwnerKey(Groups.Key(i), computer, user);
            for (const QString& file : Groups.Files(i))
                NotifyFileLocked(file, computer, user);
        }
    }
}

void WarnAndRemoveFilesLockedByOthers(TStringList& Files, TFileOwnershipWarningLevel Level) {
    if (Files.IsEmpty()) return;
    const bool report =
        Level == eFileOwnershipWarningLevel_Message || Level == eFileOwnershipWarningLevel_Dialog;
    // Locked files are gathered first and deleted after the loop, because deleting from Files
    // while iterating over it would disturb the iteration.
    QStringList locked;
    TOwnerGroups groups;
    for (const QString& file : Files) {
        QString computer;
        QString user;
        if (!IsFileLockedByOther(file, computer, user)) continue;
        locked << file;
        if (report) AddFileToOwnerGroup(groups, file, computer, user);
    }
    if (locked.isEmpty()) return;
    // With a level that reports nothing, the locked files are still removed below, just silently.
    if (report) ShowOwnerGroupWarnings(groups, Level);
    for (const QString& file : locked) {
        int index = 0;
        // Find relies on the list being sorted, and the index is looked up afresh for each file
        // since every deletion shifts the later ones.
        if (Files.Find(file, index)) Files.Delete(index);
    }
}

bool RefuseWriteToFileOwnedByOther(const QString& Path) {
    QString computer;
    QString user;
    if (!IsFileLockedByOther(Path, computer, user)) return false;
    ShowFileLockedMessage(Path, computer, user, eFileOwnershipWarningLevel_Message);
    return true;
}

void RequireFileNotOwnedByOther(const QString& Path) {
    QString computer;
    QString user;
    if (!IsFileLockedByOther(Path, computer, user)) return;
    ShowFileLockedMessage(Path, computer, user, eFileOwnershipWarningLevel_Message);
    throw EFileError(
        QStringLiteral("Cannot write \"%1\": it is used by %2.").arg(Path, MakeOwnerKey(user, computer)));
}

// False means that another instance owns the target and nothing was written. A failing save is not
// turned into false: its exception passes through after the data-file handle has been taken back.
bool SaveStringsWithOwnershipCheck(const TStringList& Strings, const QString& TargetPath) {
    if (RefuseWriteToFileOwnedByOther(TargetPath)) return false;
    return WithDataFileReleased(TargetPath, [&] {
        Strings.SaveToFile(TargetPath);
        return true;
    });
}

bool CopyFileWithOwnershipCheck(const QString& TemporaryPath, const QString& TargetPath) {
    // Must come before the ownership check, whose refusal deletes the temporary file; with equal
    // paths that would delete the target itself.
    if (SamePath(TemporaryPath, TargetPath)) return true;
    if (RefuseWriteToFileOwnedByOther(TargetPath)) {
        QFile::remove(TemporaryPath);
        return false;
    }
    return WithDataFileReleased(TargetPath, [&] {
        if (!QFileInfo::exists(TemporaryPath)) return true;
        // One rename replaces the target, so a failed move leaves the old target whole.
        if (::rename(TNativePath(TemporaryPath).constData(), TNativePath(TargetPath).constData()) == 0)
            return true;
        // A temporary file on another file system than its target (a temporary folder of
        // its own) cannot be renamed there: its content is saved beside the target instead.
        const bool otherFileSystem = errno == EXDEV;
        bool saved = false;
        if (otherFileSystem) {
            QByteArray content;
            QString error;
            if (ReadWholeFile(TemporaryPath, content, error)) {
                try {
                    // The cross-device case goes through memory, so the whole content is read
                    // before the target is touched. A failed read or save leaves saved false.
                    SaveFileAtomically(TargetPath, content);
                    saved = true;
                } catch (const std::exception&) {
                    saved = false;
                }
            }
        }
        // Reached only when the rename failed; the temporary file is removed whether or not its
        // content could be saved.
        QFile::remove(TemporaryPath);
        return saved;
    });
}
