#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/KnownFileContent.h"
#include "platform/Streams.h"
#include "platform/StringList.h"
#include "testing/FullDisk.h"
#include "testing/KillDuringSave.h"
#include "testing/TestSupport.h"

using namespace testing_support;

namespace {

QStringList Leftovers(const QString& Folder) {
    return QDir(Folder).entryList({QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(AtomicFile, ReplacesContentKeepsPermissionsAndFollowsLinks) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = dir + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(path, link));

    SaveFileAtomically(link, "new content");
    EXPECT_EQ(ReadFile(path), "new content");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}

TEST(AtomicFile, CancelledOrFailedSavesLeaveTheTargetAndNoTemporaryFile) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    {
        TAtomicFile file(path);
        file.Write("half");
    } // not committed
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_TRUE(Leftovers(dir).isEmpty());

    // A folder that is not writable: a clear error, the target untouched, nothing written in place.
    const QString locked = MakeTempDir(QStringLiteral("locked"));
    const QString inLocked = WriteFile(locked + QStringLiteral("/b.txt"), "keep");
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    if (geteuid() != 0) {
        try {
            SaveFileAtomically(inLocked, "new");
            ADD_FAILURE() << "a save into a read-only folder succeeded";
        } catch (const EAtomicSaveError& e) {
            EXPECT_TRUE(e.Message().contains(inLocked)) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadFile(inLocked), "keep");
    }
    chmod(QFile::encodeName(locked).constData(), 0755);

    // Renaming over a folder fails at the last step; the temporary file goes.
    const QString folderTarget = MakeTempDir(QStringLiteral("folder"));
    EXPECT_THROW(SaveFileAtomically(folderTarget, "x"), EAtomicSaveError);
    EXPECT_TRUE(Leftovers(QFileInfo(folderTarget).absolutePath()).isEmpty());
}

TEST(AtomicFile, TemporaryFilesOfKilledWritersAreRemovedByTheNextSave) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    const pid_t child = fork();
    if (child == 0) {
        TAtomicFile file(path);
        file.Write(QByteArray(1 << 20, 'x'));
        _exit(0); // dies without cancelling, as a killed writer would
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(Leftovers(dir).size(), 1);
    EXPECT_EQ(ReadFile(path), "old");

    SaveFileAtomically(path, "new");
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}

// A document saved under its save's temporary name (its own writer writing that file by
// name) is written in place: a kill then leaves only the one temporary file, never a
// temporary file of the temporary file.
TEST(AtomicFile, ASaveUnderASavesTemporaryNameWritesThatFileInPlace) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/Blinky.PrjFpg"), "old");
    TAtomicFile save(path);
    save.ReleaseHandle();
    ASSERT_TRUE(IsAtomicSaveTemporaryName(save.TemporaryPath()));
    SaveFileAtomically(save.TemporaryPath(), "new");
    EXPECT_EQ(Leftovers(dir), QStringList{QFileInfo(save.TemporaryPath()).fileName()});
    EXPECT_EQ(ReadFile(path), "old");
    save.Commit();
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}

TEST(AtomicFile, LongNamesAndChainsOfLinksAreSaved) {
    const QString dir = MakeTempDir();
    // The temporary name must fit where the target's name fits.
    const QString longName = dir + u'/' + QString(250, u'n');
    SaveFileAtomically(longName, "long");
    EXPECT_EQ(ReadFile(longName), "long");
    SaveFileAtomically(longName, "longer");
    EXPECT_EQ(ReadFile(longName), "longer");

    const QString file = WriteFile(dir + QStringLiteral("/file.txt"), "old");
    ASSERT_TRUE(QFile::link(file, dir + QStringLiteral("/first")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/first"), dir + QStringLiteral("/second")));
    SaveFileAtomically(dir + QStringLiteral("/second"), "through two links");
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/second")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/first")).isSymLink());
    EXPECT_EQ(ReadFile(file), "through two links");
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}

TEST(AtomicFile, ASaveThatRunsOutOfSpaceKeepsTheOldFileAndRemovesItsTemporaryFile) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    // A file-size limit makes the write fail as a full disk would, also for root.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveFileAtomically(path, QByteArray(1 << 20, 'x'));
        } catch (const EAtomicSaveError&) {
            _exit(7);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the failed save was not reported";
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}

TEST(AtomicFile, KilledSavesOfMemoryStreamsAndStringListsLeaveOldOrNewContent) {
    const QString dir = MakeTempDir();
    const QByteArray oldContent = KillTestContent((3 << 20) / KillTestScale, 1);
    const QByteArray newContent = KillTestContent((8 << 20) / KillTestScale, 2);
    {
        SCOPED_TRACE("TMemoryStream::SaveToFile");
        TMemoryStream stream;
        stream.WriteBuffer(newContent.constData(), newContent.size());
        const QString path = dir + QStringLiteral("/stream.bin");
        KillDuringSaves(path, oldContent, newContent, [&] { stream.SaveToFile(path); });
    }
    {
        SCOPED_TRACE("TStringList::SaveToFile");
        TStringList lines;
        lines.SetText(QString::fromLatin1(newContent) + QStringLiteral("\nend"));
        const QByteArray expected = lines.Text().toUtf8();
        const QString path = dir + QStringLiteral("/list.txt");
        KillDuringSaves(path, oldContent, expected, [&] { lines.SaveToFile(path); });
    }
}

// The temporary files of a writer that died (a save's, and a library's own made from it,
// as the zip writer's library makes) are told apart from other names and from a live
// writer's, found as stale and removed by the next save of their target.
TEST(AtomicFile, TheLeftoversOfADeadWriterAreFoundWhateverTheirLibrarysSuffix) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/Pack.Zip"), "old");
    const pid_t dead = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    const QString live = QStringLiteral("1"); // a writer that runs on
    const struct {
        QString Name;
        bool Temporary, Stale;
    } cases[] = {
        {QStringLiteral(".Pack.Zip.%1.saving").arg(dead), true, true},
        {QStringLiteral(".Pack.Zip.%1.saving.a1B2c3").arg(dead), true, true},
        {QStringLiteral(".Pack.Zip.%1.saving").arg(live), true, false},
        {QStringLiteral(".Pack.Zip.%1.saving.a1B2").arg(dead), false, false},
        {QStringLiteral(".Pack.Zip.x.%1.saving").arg(dead), true, false},
        {QStringLiteral(".Other.Zip.%1.saving").arg(dead), true, false},
        {QStringLiteral("Pack.Zip.%1.saving").arg(dead), false, false},
    };
    QStringList stale;
    for (const auto& c : cases) {
        WriteFile(dir + u'/' + c.Name, "left");
        EXPECT_EQ(IsAtomicSaveTemporaryName(c.Name), c.Temporary) << c.Name.toStdString();
        if (c.Stale) stale << dir + u'/' + c.Name;
    }
    QStringList found = StaleSaveFiles(path);
    found.sort();
    stale.sort();
    EXPECT_EQ(found, stale);
    SaveFileAtomically(path, "new");
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir + u'/' + c.Name), !c.Stale) << c.Name.toStdString();
}

// A folder listed once is not listed for every document in it: what changes in it since
// (a save killed after the listing, a leftover tidied away by someone else) is still seen.
TEST(AtomicFile, LeftoversAreFoundAfterTheFolderWasListed) {
    const QString dir = MakeTempDir();
    const pid_t dead = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    QStringList documents;
    for (int n = 0; n < 50; ++n)
        documents << WriteFile(dir + QStringLiteral("/D%1.sch").arg(n), "saved");
    const auto leftoverOf = [&](int N) {
        return dir + QStringLiteral("/.D%1.sch.%2.saving").arg(N).arg(dead);
    };
    WriteFile(leftoverOf(7), "half");
    // A listing is kept once the folder's last change lies a while behind it.
    const auto age = [] { std::this_thread::sleep_for(std::chrono::milliseconds(80)); };
    age();
    for (int n = 0; n < documents.size(); ++n)
        EXPECT_EQ(StaleSaveFiles(documents[n]), n == 7 ? QStringList{leftoverOf(7)} : QStringList()) << n;

    const struct {
        const char* Step;
        std::function<void()> Change;
        QStringList Of7, Of9;
    } steps[] = {
        {"a save of D9 killed after the listing",
         [&] { WriteFile(leftoverOf(9), "half"); },
         {leftoverOf(7)},
         {leftoverOf(9)}},
        {"the leftover of D7 removed by another program",
         [&] { QFile::remove(leftoverOf(7)); },
         {},
         {leftoverOf(9)}},
        {"D9's leftover renamed to D7's",
         [&] { QFile::rename(leftoverOf(9), leftoverOf(7)); },
         {leftoverOf(7)},
         {}},
    };
    for (const auto& step : steps) {
        step.Change();
        EXPECT_EQ(StaleSaveFiles(documents[7]), step.Of7) << step.Step;
        EXPECT_EQ(StaleSaveFiles(documents[9]), step.Of9) << step.Step;
        age();
        EXPECT_EQ(StaleSaveFiles(documents[9]), step.Of9) << step.Step << ", listed again";
        EXPECT_EQ(StaleSaveFiles(documents[7]), step.Of7) << step.Step << ", from the kept listing";
    }
    // A writer still at work is no leftover, though the listing names its file.
    const QString running = dir + QStringLiteral("/.D3.sch.%1.saving").arg(getpid());
    WriteFile(running, "half");
    age();
    EXPECT_EQ(StaleSaveFiles(documents[3]), QStringList());
    // Times set back to what they were listed with: the change time moves all the same.
    struct stat folder {};
    ASSERT_EQ(stat(QFile::encodeName(dir).constData(), &folder), 0);
    QFile::remove(leftoverOf(7));
    const timespec times[2] = {folder.st_atim, folder.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), times, 0), 0);
    EXPECT_EQ(StaleSaveFiles(documents[7]), QStringList());
}

// A file the user made read-only is not replaced unless the writer names why it must be;
// a save that fails for a full disk says so; a target whose path fits PATH_MAX is saved
// although a temporary name of the whole file name beside it would not fit.
TEST(AtomicFile, ReadOnlyTargetsFullDisksAndLongPathsAreSaidWithTheirReason) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/protected.txt"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_TRUE(IsReadOnlyTarget(path));
    try {
        SaveFileAtomically(path, "new");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EAtomicSaveError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("read-only"))) << e.what();
    }
    EXPECT_EQ(ReadFile(path), "old");
    // Made read-only while the save was written: the commit refuses too.
    const QString later = WriteFile(dir + QStringLiteral("/later.txt"), "old");
    {
        TAtomicFile file(later);
        file.Write("new");
        ASSERT_EQ(chmod(QFile::encodeName(later).constData(), 0444), 0);
        EXPECT_THROW(file.Commit(), EAtomicSaveError);
    }
    EXPECT_EQ(ReadFile(later), "old");
    EXPECT_TRUE(Leftovers(dir).isEmpty());
    // A writer that must, says why, and keeps the file read-only.
    SaveFileAtomically(path, "new", TReplaceReadOnly{"the test's own file"});
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_TRUE(IsReadOnlyTarget(path));

    testing_support::TFullDisk disk;
    if (disk.Folder().isEmpty()) {
        GTEST_SKIP() << "no file system of its own can be mounted here (not root)";
    }
    const QString full = WriteFile(disk.Folder() + QStringLiteral("/full.txt"), "old");
    disk.Fill();
    try {
        SaveFileAtomically(full, QByteArray(64 * 1024, 'n'));
        ADD_FAILURE() << "a save on a full disk succeeded";
    } catch (const EAtomicSaveError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLocal8Bit(strerror(ENOSPC))))
            << e.what();
    }
    EXPECT_EQ(ReadFile(full), "old");
    EXPECT_TRUE(Leftovers(disk.Folder()).isEmpty());

    // Folders nested until a short name still fits PATH_MAX, and a temporary name of that
    // whole name with its process id and suffix beside it would not.
    QString deep = dir;
    while (QFile::encodeName(deep).size() + 201 < PATH_MAX - 20) {
        deep += QStringLiteral("/") + QString(200, u'd');
        ASSERT_TRUE(QDir().mkdir(deep));
    }
    deep += u'/' + QString(PATH_MAX - 20 - QFile::encodeName(deep).size() - 1, u'e');
    ASSERT_TRUE(QDir().mkdir(deep));
    const QString target = deep + QStringLiteral("/twelve.chars");
    ASSERT_LT(QFile::encodeName(target).size(), PATH_MAX);
    ASSERT_GE(QFile::encodeName(deep + QStringLiteral("/.twelve.chars.1.saving")).size(), PATH_MAX - 1);
    SaveFileAtomically(target, "long");
    EXPECT_EQ(ReadFile(target), "long");
    EXPECT_TRUE(Leftovers(deep).isEmpty());
}

// A committed save is what this process knows of the file (the one a link names), whether the
// save wrote the bytes or another writer left them at the temporary path; a cancelled one
// changes nothing known. A store set for the process (a host's)
// is where that goes, and this library's own serves again once it is unset.
TEST(AtomicFile, ACommittedSaveIsTheContentThisProcessKnows) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/known.txt"), "theirs");
    const QString link = dir + QStringLiteral("/known-link.txt");
    ASSERT_TRUE(QFile::link(path, link));
    RememberFileContent(path);

    SaveFileAtomically(link, "mine");
    EXPECT_EQ(RememberedFileContent(path), ContentDigestOf("mine"));
    {
        TAtomicFile save(path);
        save.ReleaseHandle();
        WriteFile(save.TemporaryPath(), "left by the editor");
        save.Commit();
    }
    EXPECT_EQ(RememberedFileContent(path), FileContentDigest(path));
    EXPECT_EQ(RememberedFileContent(path), ContentDigestOf("left by the editor"));
    {
        TAtomicFile save(path);
        save.Write("cancelled");
    }
    EXPECT_EQ(RememberedFileContent(path), ContentDigestOf("left by the editor"));

    static std::map<QString, QByteArray> shared;
    shared.clear();
    static const TKnownFileContentStore cShared{
        [](const QString& Key, const QByteArray& Digest) { shared[Key] = Digest; },
        [](const QString& Key) { shared.erase(Key); },
        [](const QString& Key) -> std::optional<QByteArray> {
            const auto found = shared.find(Key);
            return found == shared.end() ? std::nullopt : std::optional<QByteArray>(found->second);
        }};
    const TKnownFileContentStore* before = SetKnownFileContentStore(&cShared);
    EXPECT_EQ(before, nullptr);
    SaveFileAtomically(path, "through the host");
    EXPECT_EQ(shared[path], ContentDigestOf("through the host"));
    EXPECT_EQ(RememberedFileContent(path), ContentDigestOf("through the host"));
    EXPECT_EQ(OwnKnownFileContentStore().Recall(path), ContentDigestOf("left by the editor"))
        << "this library's own store is left alone while another is set";
    ForgetFileContent(path);
    EXPECT_EQ(shared.count(path), 0u);
    SetKnownFileContentStore(before);
    EXPECT_EQ(RememberedFileContent(path), ContentDigestOf("left by the editor"));
    ForgetFileContent(path);
}
