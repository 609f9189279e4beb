// Auto-save with a stepped timer over documents of two modules of a small client: only
// modified documents are copied, each into its own recovery file with versions kept; the
// documents keep their names, flags and file ownership; a document that fails is reported
// and the others are still saved, and the timer goes on.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentAutoSave.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/tests/FakeRepeatClock.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "testing/DialogAnswers.h"
#include "testing/QuietClient.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// An editor's document that writes its text at its file name.
class TTextDocument : public TServerDocument {
public:
    TTextDocument(const QString& Path, const QByteArray& Text)
        : TServerDocument(InterfacePtr<IServerModule>(), QStringLiteral("TEXT"), Path)
        , Text(Text) {}
    // Ignores its argument and writes wherever the document's file name points at that moment.
    // This lets the tests see that auto-save gives the document the recovery name during the save,
    // since the text turns up in the recovery file.
    LongBool DoFileSave(const QString&) override {
        // Thrown before the file is opened, so a failing document writes nothing.
        if (Raise) throw Exception(QStringLiteral("the disk is full"));
        QFile file(GetFileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(Text);
        // Clears the flag as an ordinary save does. A document that is still modified after an
        // auto-save therefore shows that the flag was put back.
        SetModified(0);
        return -1;
    }
    void ReleaseFileOwnership() override {
        // Logs the name held at the time of the call, so the list shows whether ownership was
        // given up and taken back under the document's own name or under the recovery name.
        Ownership << "release " + GetFileName();
        TServerDocument::ReleaseFileOwnership();
    }
    void AcquireFileOwnership() override {
        Ownership << "acquire " + GetFileName();
        TServerDocument::AcquireFileOwnership();
    }
    QByteArray Text;
    bool Raise = false;
    QStringList Ownership;

protected:
    void CreateViews() override {}
};

// A module that does no more than list its documents, which is how auto-save reaches them.
class TModule : public TInterfacedObject<IServerModuleStub> {
public:
    int32_t GetDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override { return Documents.at(size_t(Index)); }
    std::vector<InterfacePtr<IServerDocument>> Documents;
};

class TClient : public testing_support::TQuietClient {
public:
    int32_t GetCount() override { return int32_t(Modules.size()); }
    InterfacePtr<IServerModule> GetServerModule(int32_t Index) override { return Modules.at(size_t(Index)); }
    // Depth goes up at a begin and down at an end, so a value of 0 after a run means that they
    // balance, even when a save threw. Events keeps their order.
    void BeginRecoverySave() override { ++Depth, Events << "begin"; }
    void EndRecoverySave() override { --Depth, Events << "end"; }
    LongBool InRecoverySave() override { return Depth > 0 ? -1 : 0; }
    std::vector<InterfacePtr<IServerModule>> Modules;
    int Depth = 0;
    QStringList Events;
};

// Installs a stepped clock, a small client, a recovery folder and a report hook for each test, and
// takes them out again. These are process-wide settings, so a test that left one behind would
// affect the next.
class AutoSave : public ::testing::Test {
protected:
    AutoSave() {
        auto clock = std::make_unique<FakeClock>();
        // The raw pointer is kept because ownership of the clock passes to auto-save on the next
        // line; the tests drive the timer through it.
        Clock = clock.get();
        SetAutoSaveClock(std::move(clock));
        SetClient(Client.Get());
        WorkspacePreferences().FDefaultRecoveryPath = Recovery;
        WorkspacePreferences().FNumberOfAutosaveVersions = 3;
        // The hook captures this fixture, so the destructor has to put the previous hook back
        // before the fixture's members go.
        FPreviousReport = SetAutoSaveReportHook([this](const QString& Message) { Reports << Message; });
    }
    ~AutoSave() override {
        SetAutoSaveReportHook(FPreviousReport);
        // Stopped while the client is still installed, so that no run can start without one.
        StopAutoSave();
        SetClient(nullptr);
    }
    // The module's list keeps the document alive; the returned pointer is only for looking at it
    // and stays usable while the module holds the document.
    TTextDocument* Add(TModule& Module, const QString& Path, const QByteArray& Text, bool Modified) {
        auto* document = new TTextDocument(Path, Text);
        Module.Documents.emplace_back(static_cast<IServerDocumentImpl*>(document));
        document->SetModified(Modified ? -1 : 0);
        return document;
    }
    QByteArray Read(const QString& Path) { return testing_support::ReadFile(Path); }

    const QString Folder = testing_support::MakeTempDir();
    // Built from Folder, so it must be declared after it: members are initialised in order of
    // declaration.
    const QString Recovery = Folder + "/recovery/deep"; // not there yet
    InterfacePtr<TClient> Client{new TClient};
    FakeClock* Clock = nullptr;
    QStringList Reports;

private:
    TAutoSaveReportHook FPreviousReport;
};

} // namespace

TEST_F(AutoSave, TimerRunsOnlyWhileEnabledAndCountsFromTheEndOfARun) {
    EXPECT_FALSE(Clock->Running) << "off: no timer";
    SetAutoSave(true, 60000);
    EXPECT_TRUE(Clock->Running);
    EXPECT_EQ(Clock->Interval, 60000);
    // One tick is one complete run. The timer starts again only after it, so the period counts
    // from the end of a run and a slow save cannot overlap the next one.
    Clock->Tick();
    EXPECT_TRUE(Clock->Running) << "started again after the run";
    EXPECT_EQ(Client->Events, QStringList({"begin", "end"}));
    SetAutoSave(false, 60000);
    EXPECT_FALSE(Clock->Running);
    SetAutoSave(true, 0);
    EXPECT_FALSE(Clock->Running) << "no period, no timer";
}

// Two modified documents share a base name but lie in different folders and modules, and a third
// is unmodified. The test checks the copies first, then that each document looks untouched, then a
// second run over the same documents.
TEST_F(AutoSave, CopiesOnlyModifiedDocumentsEachToItsOwnFileAndRestoresThem) {
    InterfacePtr<TModule> first(new TModule), second(new TModule);
    Client->Modules = {first, second};
    QDir().mkpath(Folder + "/a");
    QDir().mkpath(Folder + "/b");
    TTextDocument* a = Add(*first, Folder + "/a/Sheet1.SchDoc", "from a", true);
    TTextDocument* same = Add(*second, Folder + "/b/Sheet1.SchDoc", "from b", true);
    TTextDocument* clean = Add(*second, Folder + "/b/Clean.SchDoc", "clean", false);
    SetAutoSave(true, 60000);
    Clock->Tick();

    const QString copyA = RecoveryFileName(Recovery, a->GetFileName());
    const QString copyB = RecoveryFileName(Recovery, same->GetFileName());
    EXPECT_NE(copyA, copyB) << "one name in two folders gives two recovery files";
    EXPECT_TRUE(copyA.startsWith(Recovery + "/Sheet1.")) << copyA.toStdString();
    // What tells the two copies apart stands between the base name and the extension, so a
    // recovery file keeps the extension of its document.
    EXPECT_TRUE(copyA.endsWith(".SchDoc")) << copyA.toStdString();
    EXPECT_EQ(Read(copyA), "from a");
    EXPECT_EQ(Read(copyB), "from b");
    EXPECT_FALSE(QFileInfo::exists(RecoveryFileName(Recovery, clean->GetFileName())));
    EXPECT_EQ(QDir(Recovery).entryList({"Clean*"}, QDir::Files), QStringList());
    for (TTextDocument* document : {a, same}) {
        EXPECT_TRUE(document->GetModified()) << "still unsaved at its own name";
        EXPECT_TRUE(document->GetFileName().startsWith(Folder + "/a/") ||
                    document->GetFileName().startsWith(Folder + "/b/"));
        ASSERT_GE(document->Ownership.size(), 2);
        // Only the last two entries are checked, since setting the document up may have logged
        // others. Both must carry the document's own name: released before the switch to the
        // recovery name and acquired after the return from it.
        EXPECT_EQ(document->Ownership.mid(document->Ownership.size() - 2),
                  QStringList({"release " + document->GetFileName(), "acquire " + document->GetFileName()}));
    }
    EXPECT_TRUE(clean->Ownership.isEmpty());
    // This file was never created on disk, so its mere existence would show that auto-save wrote
    // to the wrong place.
    EXPECT_FALSE(QFileInfo::exists(a->GetFileName())) << "the document's own file is never written";

    // The document is still flagged as modified, so the second tick copies it again: "newer" takes
    // the recovery name and the earlier copy moves to version 1.
    a->Text = "newer";
    Clock->Tick();
    EXPECT_EQ(Read(copyA), "newer");
    EXPECT_TRUE(QFileInfo::exists(BackupFileName(copyA, 1))) << "the older copy is kept as a version";
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

TEST_F(AutoSave, AFailingDocumentIsReportedAndTheOthersAreStillSaved) {
    InterfacePtr<TModule> module(new TModule);
    Client->Modules = {module};
    // Added before the good document, so the good one is saved only if the run carries on past the
    // failure.
    TTextDocument* failing = Add(*module, Folder + "/Bad.SchDoc", "bad", true);
    failing->Raise = true;
    TTextDocument* good = Add(*module, Folder + "/Good.SchDoc", "good", true);
    SetAutoSave(true, 120000);
    testing_support::DialogAnswers answers(mrOk); // the save's own message
    Clock->Tick();
    EXPECT_EQ(Read(RecoveryFileName(Recovery, good->GetFileName())), "good");
    // One report for one failure, and it must name the document concerned.
    ASSERT_EQ(Reports.size(), 1) << Reports.join('\n').toStdString();
    EXPECT_TRUE(Reports[0].contains("Bad.SchDoc")) << Reports[0].toStdString();
    // The name and the modified flag must be restored on the failing path too. Otherwise the
    // user's next save would go to the recovery file, or the document would pass for saved.
    EXPECT_EQ(failing->GetFileName(), Folder + "/Bad.SchDoc");
    EXPECT_TRUE(failing->GetModified());
    EXPECT_TRUE(Clock->Running) << "the timer goes on";
    EXPECT_EQ(Client->Depth, 0) << "every begin has its end";
}

TEST(AutoSaveNames, RecoveryFolderWithOrWithoutTrailingSlash) {
    EXPECT_EQ(RecoveryFileName("/r", "/x/Doc.PcbDoc"), RecoveryFileName("/r/", "/x/Doc.PcbDoc"));
    EXPECT_TRUE(RecoveryFileName("/r", "/x/Doc.PcbDoc").startsWith("/r/Doc."));
    // A file without an extension still gets a dot after its name, followed by the part that sets
    // it apart.
    EXPECT_TRUE(RecoveryFileName("/r", "/x/README").startsWith("/r/README."));
}

// An auto-save between another instance's save and this one's does not hide the other's:
// the document keeps the age it read, so the save still asks first.
TEST_F(AutoSave, AnAutoSaveDoesNotHideAnotherInstancesSave) {
    InterfacePtr<TModule> module(new TModule);
    Client->Modules = {module};
    const QString path = testing_support::WriteFile(Folder + "/Shared.Vhd", "read");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set back an hour so that the rewrite below gets a clearly different time, even on a file
        // system with coarse time stamps.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    TTextDocument* document = Add(*module, path, "mine", true);
    // The age it read the file at.
    document->SetFileModifiedDate(TDateTime::FromUnixMSecs(QFileInfo(path).lastModified().toMSecsSinceEpoch()));
    // Plays the other instance: the file is now newer than the age the document holds.
    testing_support::WriteFile(path, "theirs");
    SetAutoSave(true, 60000);
    Clock->Tick();
    ASSERT_EQ(Read(RecoveryFileName(Recovery, path)), "mine");
    // Answering No must make the save return false and leave the other instance's text in the
    // file.
    testing_support::DialogAnswers answers(mrNo);
    EXPECT_FALSE(
        SaveDocumentStandard(InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(document)),
                             QStringLiteral("Binary")));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.contains("has been changed on disk"))
        << answers.Asked[0].Msg.toStdString();
    EXPECT_EQ(Read(path), "theirs");
}
