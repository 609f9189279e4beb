/*
 * Tests the server document base class through a small text document: its views and notifications,
 * its hold on the file, and saves that are cut short. Fakes for client, timers, previews and
 * workspace record what the document sends them, and a test moves time on by calling Tick, upon
 * which a document checks its ownership again. Locks of others come from helper objects or from
 * child processes that are killed. The last tests kill a forked writer and look at what is left on
 * disk. The fakes are registered globally, so the fixture must withdraw them before its members
 * go.
 */
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AtomicFile.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/plugin/tests/LockTestSupport.h"

namespace {

using locktest::ReadAll;
using locktest::TChildren;
using locktest::TForeignLock;
using locktest::WriteAll;

// Holds handlers uncounted, as the host's timer manager does.
class TFakeTimers : public TInterfacedObject<ITimerManagerImpl> {
public:
    // Raw pointers, so the map keeps no document alive. A document has to remove its handler
    // before it goes, or the next Tick would call into freed memory.
    std::map<uint32_t, ITimerHandler*> Handlers;
    uint32_t AddHandler(const InterfacePtr<ITimerHandler>& Handler, int32_t Interval, bool Enabled) override {
        EXPECT_EQ(Interval, 10000);
        EXPECT_TRUE(Enabled);
        // IDs start at 1, so 0 is never handed out.
        Handlers[++FLast] = Handler.Get();
        return FLast;
    }
    void RemoveHandler(uint32_t ID) override { Handlers.erase(ID); }
    bool GetHandlerEnabled(uint32_t) override { return true; }
    void SetHandlerEnabled(uint32_t, bool) override {}
    void SetGlobalEnabled(bool) override {}
    void Tick() {
        // Walks a copy, because a handler may remove itself while it runs and would break an
        // iteration over the map itself.
        const auto handlers = Handlers;
        for (const auto& [id, handler] : handlers) {
            handler->HandleTimerEvent(id + 1000); // another handler's tick is ignored
            handler->HandleTimerEvent(id);
        }
    }

private:
    uint32_t FLast = 0;
};

// Counts saved previews, so a test can tell a save that went through from one that was refused.
class TFakePreviews : public TInterfacedObject<IDocumentPreviewManagerImpl> {
public:
    int Saved = 0;
    void InvalidatePreview(const InterfacePtr<IServerDocument>&) override {}
    void SavePreview(const InterfacePtr<IServerDocument>&) override { ++Saved; }
    InterfacePtr<IPreviewImage> FindPreview(const QString&) override { return nullptr; }
};

// The client the documents see. It finds no other open document for any path, and it keeps
// broadcasts as short text that a test can compare in one line.
class TFakeClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<TFakeTimers> Timers{new TFakeTimers};
    InterfacePtr<TFakePreviews> Previews{new TFakePreviews};
    QStringList Broadcasts; // "code" or "code:old name"

    InterfacePtr<ITimerManager> GetTimerManager() override { return Timers.Get(); }
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return Previews.Get(); }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IDocumentNotification> document;
        // A notification that is not about a document fails the test here, so nothing unexpected
        // can slip through unrecorded.
        ASSERT_TRUE(Supports(ANotification, document));
        QString text = QString::number(document->GetCode());
        // Only the last part of the old name is kept, since the temporary folder differs in each
        // run. Code 4 with the old name Untitled becomes "4:Untitled", and code 11 without one
        // becomes "11".
        if (!document->GetOldFileName().isEmpty())
            text += u':' + QFileInfo(document->GetOldFileName()).fileName();
        Broadcasts << text;
    }
};

// Supplies the preferences and projects that decide whether a file gets locked, and collects the
// messages. Tests change the members between calls; the document reads them again on a tick.
class TFakeWorkspace : public TFileOwnershipServices {
public:
    TFileOwnershipPreferences Prefs{true, true, eFileOwnershipWarningLevel_Message,
                                    eFileOwnershipWarningLevel_Message};
    std::vector<TFileOwnershipProject> ProjectList;
    QStringList Messages; // "class|text|image"

    std::optional<TFileOwnershipPreferences> Preferences() override { return Prefs; }
    bool BulkWarnRegister(const QString&) override { return false; }
    bool AddMessage(const TFileOwnershipMessage& M) override {
        // A message has to carry what is needed to open the document it speaks of, so both fields
        // are checked on each one.
        EXPECT_EQ(M.CallBackProcess, QStringLiteral("Atlasdesk:OpenObject"));
        EXPECT_EQ(M.CallBackParameters, QStringLiteral("FileName=") + M.Document);
        Messages << M.MessageClass + u'|' + M.Text + u'|' + QString::number(M.ImageIndex);
        return true;
    }
    std::vector<TFileOwnershipProject> Projects() override { return ProjectList; }
};

class TNamedView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    explicit TNamedView(QString name)
        : Name(std::move(name)) {}
    QString Name;
    QString GetViewName() override { return Name; }
};

// The smallest document that loads and saves: its content is the whole file as bytes. Tests build
// it through Make, which leaves the views to CreateViews.
class TTextDocument : public TServerDocument {
public:
    TTextDocument(const QString& fileName, QStringList viewNames = {})
        : TServerDocument(nullptr, QStringLiteral("TEXT"), fileName)
        , FViewNames(std::move(viewNames)) {}
    QByteArray Text;

    // The casts are unchecked and hold only for documents made as TTextDocument, as all of them
    // are here.
    static TTextDocument* Of(const InterfacePtr<IServerDocument>& document) {
        return static_cast<TTextDocument*>(static_cast<IServerDocumentImpl*>(document.Get()));
    }

protected:
    // Reads FViewNames, which is set after the base class is constructed, so this must not be
    // needed before the constructor has finished.
    void CreateViews() override {
        for (const QString& name : FViewNames)
            AddView(InterfacePtr<IServerDocumentView>(new TNamedView(name)));
    }
    LongBool LoadFromFile() override {
        QFile file(FFileName);
        // 0 reports failure and -1 success, the usual true of a LongBool. Callers should test for
        // zero and not compare with 1.
        if (!file.open(QIODevice::ReadOnly)) return 0;
        Text = file.readAll();
        return -1;
    }
    LongBool SaveToFile(const QString&) override {
        // Writing goes through the base class rather than a plain file, as that is the path whose
        // safety the kill tests check.
        WriteDocumentFile(Text);
        return -1;
    }

private:
    QStringList FViewNames;
};

class ServerDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FPath = FDir.filePath(QStringLiteral("Top.txt"));
        WriteAll(FPath, "old");
        SetClient(FClient.Get());
        // Registers the address of a member, so TearDown has to clear it while the fixture still
        // exists.
        SetFileOwnershipServices(&FWorkspace);
    }
    void TearDown() override {
        SetFileOwnershipServices(nullptr);
        SetClient(nullptr);
    }
    InterfacePtr<IServerDocument> Open(const QString& path) {
        InterfacePtr<IServerDocument> document = TServerDocument::Make<TTextDocument>(path);
        // A load is expected to succeed even when another process owns the file: ownership limits
        // saving, not reading.
        EXPECT_TRUE(document->DoFileLoad());
        return document;
    }
    QString LockOf(const QString& path) const { return GetFileLockFileName(path); }

    QTemporaryDir FDir;
    QString FPath;
    InterfacePtr<TFakeClient> FClient{new TFakeClient};
    TFakeWorkspace FWorkspace;
};

} // namespace

// Takes one unsaved document through view lookup, the modified flag and renames, comparing the
// exact broadcasts after each step.
TEST_F(ServerDocument, ViewsFlagsAndTheirNotifications) {
    InterfacePtr<IServerDocument> document = TServerDocument::Make<TTextDocument>(
        QStringLiteral("Untitled"), QStringList{"Editor", "Other", "EDITOR"});
    EXPECT_EQ(document->GetCount(), 3);
    // Lookup ignores case and the first match wins: "editor" fits both view 0 and view 2, and view
    // 0 is returned.
    EXPECT_EQ(document->GetViewByName(QStringLiteral("editor")).Get(), document->GetView(0).Get());
    EXPECT_FALSE(document->GetViewByName(QStringLiteral("None")));
    // With 3 views the valid indexes are 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(document->GetView(3), ESafecallException);
    EXPECT_EQ(document->GetContextHelpTopicName(), QStringLiteral(".TEXT"));

    // A document that was never saved has no folder and takes no lock.
    document->AcquireFileOwnership();
    EXPECT_FALSE(document->OwnsFile());
    EXPECT_FALSE(QFile::exists(LockOf(QStringLiteral("Untitled"))));

    document->SetModified(1);
    // 1 and -1 are both true, so this is no change. Of the three calls, the first and the last
    // broadcast, which gives two entries.
    document->SetModified(-1);
    document->SetModified(0);
    EXPECT_EQ(FClient->Broadcasts, QStringList({"11", "11"}));
    FClient->Broadcasts.clear();
    // The one rename that must be announced before the next check, with Untitled as the old name.
    document->SetFileName(FPath);
    // Temporary copies of a save come and go silently; names merely like them do not.
    for (const char* temporary : {"Top.$$$", "top.$$$", ".Top.txt.4711.saving"}) {
        document->SetFileName(FDir.filePath(QString::fromLatin1(temporary)));
        document->SetFileName(FPath);
    }
    // Seven renames lead up to this: the real one, and three pairs to a temporary name and back.
    // Neither half of a pair may leave an entry.
    EXPECT_EQ(FClient->Broadcasts, QStringList{"4:Untitled"});
    // Each name misses one trait of a temporary one: the x before the dollar signs, the missing
    // number and ending, or the missing leading dot. Going there and back must then give two
    // broadcasts.
    for (const char* ordinary : {"Top.x$$$", ".Top.txt", "Top.txt.4711.saving"}) {
        FClient->Broadcasts.clear();
        document->SetFileName(FDir.filePath(QString::fromLatin1(ordinary)));
        document->SetFileName(FPath);
        EXPECT_EQ(FClient->Broadcasts.size(), 2) << ordinary;
    }
    FClient->Broadcasts.clear();

    EXPECT_EQ(FClient->Timers->Handlers.size(), 1u);
    document = nullptr;
    EXPECT_TRUE(FClient->Timers->Handlers.empty()) << "the timer is given back";
}

// Follows one document through a whole ownership story: blocked by a live process, taking over
// after its death, saving, and giving the file up when tracking is switched off.
TEST_F(ServerDocument, OwnershipFollowsAnotherProcessUntilItIsKilled) {
    TChildren owner(FPath, 1);
    ASSERT_EQ(owner.StartAndCountOwners(), 1);

    // The document opens although the child holds the lock, and the user is told once that saving
    // won't work.
    InterfacePtr<IServerDocument> document = Open(FPath);
    EXPECT_FALSE(document->OwnsFile());
    EXPECT_TRUE(TTextDocument::Of(document)->OwnedByOther());
    const QString owned = QStringLiteral("[Locked File]|Top.txt is used by ") + GetLockUserName() +
                          QStringLiteral(" on ") + GetLockComputerName() +
                          QStringLiteral(". You will not be able to save your changes.|73");
    EXPECT_EQ(FWorkspace.Messages, QStringList{owned});

    TTextDocument::Of(document)->Text = "mine";
    // A refused save leaves the disk alone and adds a second message.
    EXPECT_FALSE(document->DoSafeFileSave(QString()));
    EXPECT_EQ(ReadAll(FPath), "old");
    EXPECT_EQ(FWorkspace.Messages.size(), 2);
    // While the owner lives, a tick tries again without result and must not broadcast, or
    // listeners would hear of a change that didn't happen.
    FClient->Timers->Tick();
    EXPECT_FALSE(document->OwnsFile());
    EXPECT_TRUE(FClient->Broadcasts.isEmpty());

    owner.Kill();
    // The kill itself tells the document nothing. The first tick after it finds the lock free,
    // takes it, adds the unlocked message and broadcasts code 300.
    FClient->Timers->Tick();
    EXPECT_TRUE(document->OwnsFile());
    EXPECT_FALSE(TTextDocument::Of(document)->OwnedByOther());
    EXPECT_EQ(FWorkspace.Messages.last(), QStringLiteral("[Unlocked File]|Top.txt is available for ") +
                                              GetLockUserName() + QStringLiteral(" on ") +
                                              GetLockComputerName() +
                                              QStringLiteral(". You will be able to save your changes.|71"));
    EXPECT_EQ(FClient->Broadcasts, QStringList{"300"});
    EXPECT_TRUE(document->DoSafeFileSave(QString()));
    EXPECT_EQ(ReadAll(FPath), "mine");
    // The count is 1 and not 2 because the refused save above stored no preview.
    EXPECT_EQ(FClient->Previews->Saved, 1);
    EXPECT_GE(TTextDocument::Of(document)->DataFileHandle(), 0)
        << "the data file is held again after the save";

    // Switching tracking off gives the file up on the next tick.
    FWorkspace.Prefs.Enabled = false;
    FClient->Timers->Tick();
    EXPECT_FALSE(document->OwnsFile());
    EXPECT_FALSE(QFile::exists(LockOf(FPath)));
    EXPECT_EQ(FClient->Broadcasts, QStringList({"300", "300"}));
}

// A rename has to win the new name's lock before it lets go of the old one. Otherwise a refusal
// would leave the document with neither.
TEST_F(ServerDocument, RenameOntoAFileOwnedByAnotherKeepsTheOldNameAndItsLock) {
    InterfacePtr<IServerDocument> document = Open(FPath);
    ASSERT_TRUE(document->OwnsFile());
    const QString other = FDir.filePath(QStringLiteral("Other.txt"));
    {
        const TForeignLock lock(other, "1");
        EXPECT_FALSE(document->DoSafeChangeFileNameAndSave(other, QString()));
        EXPECT_EQ(document->GetFileName(), FPath);
        EXPECT_TRUE(document->OwnsFile());
        // The refusal comes before any write, so not even an empty target may exist.
        EXPECT_FALSE(QFile::exists(other));
    }
    // Clears any lock file left at the new name, so that the second attempt starts from a free
    // target.
    QFile::remove(LockOf(other));
    EXPECT_TRUE(document->DoSafeChangeFileNameAndSave(other, QString()));
    EXPECT_EQ(document->GetFileName(), other);
    // After success the lock has moved along: the old name's file is gone and the new one's stands
    // in its place.
    EXPECT_FALSE(QFile::exists(LockOf(FPath)));
    EXPECT_TRUE(QFile::exists(LockOf(other)));
    document->ReleaseFileOwnership();
    EXPECT_FALSE(QFile::exists(LockOf(other)));
}

TEST_F(ServerDocument, DocumentsInProjectOutputFoldersAreNotLocked) {
    // Locking stays on in general but is switched off for project output folders, so the cases
    // below hinge on how a folder is classed.
    FWorkspace.Prefs.EnabledOutputDirectory = false;
    const QString root = FDir.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("b")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("a")));
    struct TCase {
        std::vector<TFileOwnershipProject> Projects;
        QString Document;
        bool Owned;
    };
    // Each project is a project file and its output folder. With A.prj in a and output in out,
    // out/x.txt is not locked, while b/x.txt belongs to neither and is. An empty output folder
    // means the project's own folder, and a document there stays locked.
    const TCase cases[] = {
        {{{root + "/a/A.prj", root + "/out"}}, root + "/out/x.txt", false},
        {{{root + "/a/A.prj", root + "/out"}}, root + "/b/x.txt", true},
        {{{root + "/a/A.prj", ""}}, root + "/a/x.txt", true},
        // Another project's folder that is A's output folder: a project folder wins.
        {{{root + "/b/B.prj", root + "/b/out"}, {root + "/a/A.prj", root + "/b"}}, root + "/b/x.txt", true},
        // A project whose output folder is its own folder does not count as a project folder.
        {{{root + "/a/A.prj", root + "/b"}, {root + "/b/B.prj", ""}}, root + "/b/x.txt", false},
    };
    for (const TCase& c : cases) {
        // The projects must be in place before the document opens, because ownership is decided
        // during the load.
        FWorkspace.ProjectList = c.Projects;
        WriteAll(c.Document, "x");
        InterfacePtr<IServerDocument> document = Open(c.Document);
        EXPECT_EQ(document->OwnsFile(), c.Owned) << c.Document.toStdString();
        document->ReleaseFileOwnership();
    }
}

// A writer killed at any moment of a save leaves the old content or the new one.
namespace {

// A save of Path killed between its write and its rename, which leaves its temporary file.
void KillSaveOf(const QString& Path) {
    int started[2];
    // The pipe tells the parent when the child has got far enough; a fixed delay would make the
    // moment of the kill a guess.
    ASSERT_EQ(::pipe(started), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The object is never destroyed or committed: the child waits in pause() until it is
        // killed, so no cleanup code runs and the temporary file stays.
        TAtomicFile save(Path);
        save.Write(QByteArray(4096, 'n'));
        const char go = 'g';
        // Sent after Write, so the temporary file exists by the time the parent reads the byte. If
        // the parent can't be told, the child leaves through _exit, which skips the test program's
        // exit handlers.
        if (::write(started[1], &go, 1) != 1) ::_exit(2);
        ::pause(); // killed before the rename
        ::_exit(0);
    }
    char go = 0;
    // Blocks until the child reports. Killing it earlier could leave no temporary file and make
    // the test pass for nothing.
    ASSERT_EQ(::read(started[0], &go, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(started[0]);
    ::close(started[1]);
}

// Global because Qt takes a plain function pointer as its message handler, and a lambda that
// captures can't become one.
QStringList gWarnings;

// The warnings logged while a document of Path is opened.
InterfacePtr<IServerDocument> OpenLogged(const std::function<InterfacePtr<IServerDocument>()>& Open) {
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& AText) { gWarnings << AText; });
    InterfacePtr<IServerDocument> document = Open();
    // The earlier handler comes back before the result is returned, so later warnings aren't
    // counted with this open.
    qInstallMessageHandler(previous);
    return document;
}

} // namespace

// A save killed between its write and its rename leaves its temporary file; the next open
// of the document removes it and says so, and the document reads what was saved before.
TEST_F(ServerDocument, OpeningRemovesTheTemporaryFileOfAKilledSaveWithAMessage) {
    KillSaveOf(FPath);
    // The temporary name starts with a dot, so the listing has to ask for hidden files. Finding
    // exactly one first proves that the check for none afterwards is not empty.
    ASSERT_EQ(QDir(FDir.path()).entryList({QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden).size(),
              1);
    const InterfacePtr<IServerDocument> document = OpenLogged([&] { return Open(FPath); });
    EXPECT_EQ(TTextDocument::Of(document)->Text, "old");
    EXPECT_TRUE(
        QDir(FDir.path()).entryList({QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(gWarnings.size(), 1) << gWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(gWarnings[0].startsWith(QStringLiteral("A save of Top.txt was interrupted")))
        << gWarnings[0].toStdString();
}

// Documents of one folder opened one after another share a listing of it: a save killed after
// an earlier document was opened is still found when its own document opens.
TEST_F(ServerDocument, ASaveKilledAfterItsFolderWasListedIsStillFoundOnOpen) {
    const QString other = FDir.filePath(QStringLiteral("Other.txt"));
    WriteAll(other, "other old");
    // A folder whose last change lies a while back keeps its listing.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // This open lists the folder while it has no leftovers, hence no warning. The document stays
    // open while the other save is killed.
    const InterfacePtr<IServerDocument> top = OpenLogged([&] { return Open(FPath); });
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
    // The new temporary file changes the folder after it was listed. If the old listing were still
    // trusted, the next open would miss it.
    KillSaveOf(other);
    const InterfacePtr<IServerDocument> document = OpenLogged([&] { return Open(other); });
    EXPECT_EQ(TTextDocument::Of(document)->Text, "other old");
    EXPECT_TRUE(
        QDir(FDir.path()).entryList({QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden).isEmpty());
    // One warning, and it names Other.txt: the leftover is credited to the document whose save was
    // cut short.
    ASSERT_EQ(gWarnings.size(), 1) << gWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(gWarnings[0].startsWith(QStringLiteral("A save of Other.txt was interrupted")))
        << gWarnings[0].toStdString();
}

// Kills a process that saves without pause at 15 varying moments. Each time the file must hold one
// of the two contents in full.
TEST_F(ServerDocument, SafeSaveKilledAtAnyPointLeavesAWholeFile) {
    // Withdrawn before the fork, so the child's saves run without the fakes. TearDown clears them
    // again, which does no harm.
    SetFileOwnershipServices(nullptr);
    SetClient(nullptr);
    // Each content repeats one letter and the lengths differ, 614400 and 921600 bytes, so a cut or
    // mixed file equals neither. The size also makes a save last long enough to be hit midway.
    const QByteArray first(600 * 1024, 'a');
    const QByteArray second(900 * 1024, 'b');
    WriteAll(FPath, first);
    // A fixed seed repeats the same delays in each run with the same library, though where in a
    // save the kill lands still depends on the machine.
    std::mt19937 random(7);
    for (int round = 0; round < 15; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            InterfacePtr<IServerDocument> document = TServerDocument::Make<TTextDocument>(FPath);
            const char go = 'g';
            // Sent before the first save, so a short delay may hit that save or even come before
            // it, while delays up to 30 ms can reach later ones.
            if (::write(started[1], &go, 1) != 1) ::_exit(2);
            // Never ends by itself. Round 0 writes the b content over the a content, the next one
            // goes back, so a save always replaces the other text.
            for (int i = 0;; ++i) {
                TTextDocument::Of(document)->Text = i % 2 ? first : second;
                document->DoSafeFileSave(QString());
            }
        }
        char go = 0;
        ASSERT_EQ(::read(started[0], &go, 1), 1);
        ::usleep(std::uniform_int_distribution<int>(0, 30000)(random));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(started[0]);
        ::close(started[1]);
        const QByteArray now = ReadAll(FPath);
        // Either content is right, as nobody knows which save was hit. The file is not reset
        // between rounds, so the next child starts from what this one left.
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
}
