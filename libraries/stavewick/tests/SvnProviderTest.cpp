// The Subversion provider against repositories that svnadmin makes in the test's folder:
// working copies checked out, committed, updated and locked through the client library, the
// log and revisions read back, the addresses built from their parts, and the manager's
// working copies of an SVN database library's search path.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "libraries/stavewick/SvnClient.h"
#include "libraries/stavewick/SvnProvider.h"
#include "libraries/stavewick/VcsManager.h"
#include "platform/SettingsRoot.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "testing/TestSupport.h"

using namespace stavewick;

namespace {

// A new repository "repo" with the folders given, in a folder of the test's own; its URL.
QString MakeRepository(const QStringList& AFolders = {}) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("svn"))).absolutePath();
    if (QProcess::execute(QStringLiteral("svnadmin"),
                          {QStringLiteral("create"), folder + QStringLiteral("/repo")}) != 0)
        return QString();
    const QString url = QStringLiteral("file://") + folder + QStringLiteral("/repo");
    // Making a folder by URL commits at once, without a working copy, so each name given adds a
    // revision: two names leave the repository at revision 2.
    for (const QString& sub : AFolders)
        QProcess::execute(QStringLiteral("svn"),
                          {QStringLiteral("mkdir"), QStringLiteral("--non-interactive"), QStringLiteral("-m"),
                           QStringLiteral("folders"), url + u'/' + sub});
    return url;
}

class SvnProvider : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here ends SetUp and keeps the test body from running, so a machine without the
        // tool reports skipped tests rather than failures.
        if (QStandardPaths::findExecutable(QStringLiteral("svnadmin")).isEmpty())
            GTEST_SKIP() << "svnadmin is not installed (Debian package subversion)";
        // Each test has a repository of its own, at revision 0, so the exact revision numbers
        // expected below do not depend on the order of the tests.
        FURL = MakeRepository();
        ASSERT_FALSE(FURL.isEmpty());
        FFolder = QDir(testing_support::MakeTempDir(QStringLiteral("copies"))).absolutePath();
    }
    QString FURL, FFolder;
};

} // namespace

TEST_F(SvnProvider, ACommittedLibraryIsUpdatedInAnotherCopyAndItsLogListsEveryRevision) {
    TSvnClient client;
    const QString a = FFolder + QStringLiteral("/a"), b = FFolder + QStringLiteral("/b");
    // A new repository stands at revision 0, which is a valid answer and distinct from the -1 that
    // stands for none.
    EXPECT_EQ(client.Checkout(FURL, a), 0);
    const QString library =
        testing_support::WriteFile(a + QStringLiteral("/SCH/R1.kicad_sym"), "(kicad_symbol_lib)\n");
    // Only the file is named, although its folder "SCH" is new as well; the commit below can
    // succeed only if Add has taken the folder along.
    client.Add({library});
    EXPECT_EQ(client.Status(library).toStdString(), "Added");
    EXPECT_EQ(client.Commit({library}, QStringLiteral("First resistor")), 1);
    EXPECT_EQ(client.LastChangedRevision(library), 1);
    EXPECT_EQ(client.Status(library).toStdString(), "Normal");
    // The second copy is made between the two commits, so that it holds revision 1 and the later
    // update has something to bring.
    EXPECT_EQ(client.Checkout(FURL, b), 1);
    // The new text differs from the committed one in length, so the change shows even if both were
    // written within the same tick of the file's time.
    testing_support::WriteFile(library, "(kicad_symbol_lib (version 20211014))\n");
    EXPECT_EQ(client.Status(library).toStdString(), "Modified");
    EXPECT_EQ(client.Commit({library}, QStringLiteral("Version line\nsecond line")), 2);
    // Nothing changed: nothing to commit, and no revision made.
    EXPECT_EQ(client.Commit({library}, QStringLiteral("again")), -1);

    EXPECT_EQ(client.Update(b), 2);
    EXPECT_EQ(testing_support::ReadFile(b + QStringLiteral("/SCH/R1.kicad_sym")).toStdString(),
              "(kicad_symbol_lib (version 20211014))\n");

    const std::vector<TSvnLogEntry> log = client.Log(FURL, 0);
    // Two entries for three calls of Commit: the one without changes has left no trace in the log.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Revision, 2);
    // The client gives the message with its line break; putting it on one line is left to the
    // callers that show it.
    EXPECT_EQ(log[0].Message.toStdString(), "Version line\nsecond line");
    EXPECT_EQ(log[1].Revision, 1);
    EXPECT_EQ(log[1].Message.toStdString(), "First resistor");
    EXPECT_FALSE(log[1].Author.isEmpty());
    EXPECT_TRUE(log[1].Date.isValid());
    // The distance is taken without its sign and may be up to ten minutes, so the test checks for
    // a current UTC time without depending on exact clocks. A local time taken for UTC would be
    // off by more in most time zones.
    EXPECT_LE(std::abs(log[1].Date.secsTo(QDateTime::currentDateTimeUtc())), 600);
    // A working copy's file, newest first, limited.
    const std::vector<TSvnLogEntry> last = client.Log(b + QStringLiteral("/SCH/R1.kicad_sym"), 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].Revision, 2);
    // Asks for a folder rather than a file, and expects its own address, not that of the top of
    // the copy.
    EXPECT_EQ(client.RepositoryURL(b + QStringLiteral("/SCH")).toStdString(),
              (FURL + QStringLiteral("/SCH")).toStdString());
}

// Both copies belong to the same user, so the refusal shows that a lock is held by a working copy
// and not merely by a person.
TEST_F(SvnProvider, ALockHeldByOneCopyIsRefusedToTheOtherUntilItIsGivenBack) {
    TSvnClient client;
    const QString a = FFolder + QStringLiteral("/a"), b = FFolder + QStringLiteral("/b");
    client.Checkout(FURL, a);
    const QString file =
        testing_support::WriteFile(a + QStringLiteral("/Parts.kicad_sym"), "(kicad_symbol_lib)\n");
    client.Add({file});
    client.Commit({file}, QStringLiteral("parts"));
    // Comes after the commit, so that the second copy holds the file it will try to lock.
    client.Checkout(FURL, b);
    const QString other = b + QStringLiteral("/Parts.kicad_sym");

    client.Lock({file}, QStringLiteral("editing the parts"));
    EXPECT_EQ(client.Status(file).toStdString(), "Normal (Locked)");
    try {
        client.Lock({other}, QStringLiteral("me too"));
        // Reached only if the lock was granted, since a refusal leaves the block by the exception.
        ADD_FAILURE() << "the second lock was granted";
    } catch (const ESvnError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Parts.kicad_sym"))) << e.Message().toStdString();
    }
    // The first copy has to give its lock back before the second can take it; the plain "Normal"
    // that follows shows the mark is gone from the status too.
    client.Unlock({file});
    EXPECT_EQ(client.Status(file).toStdString(), "Normal");
    client.Lock({other}, QStringLiteral("now mine"));
    EXPECT_EQ(client.Status(other).toStdString(), "Normal (Locked)");
}

TEST_F(SvnProvider, WhatIsNotUnderVersionControlOrNotThereSaysSo) {
    TSvnClient client;
    // FFolder is an ordinary folder and no working copy, so neither the file nor anything above it
    // is known to Subversion.
    const QString loose = testing_support::WriteFile(FFolder + QStringLiteral("/loose.kicad_sym"), "x");
    EXPECT_EQ(client.Status(loose).toStdString(), "Not Under Version Control");
    EXPECT_EQ(client.LastChangedRevision(loose), -1);
    // A path that does not exist gets the same -1 as an unversioned file; the query does not raise
    // for either.
    EXPECT_EQ(client.LastChangedRevision(FFolder + QStringLiteral("/missing")), -1);
    EXPECT_TRUE(client.RepositoryURL(loose).isEmpty());
    // The calls are stored with a name and run in the loop below. They capture by reference, so
    // the client and the fixture must outlive the table.
    const struct {
        const char* What;
        std::function<void()> Run;
    } failures[] = {
        {"checkout of a missing repository",
         [&] { client.Checkout(FURL + QStringLiteral("-missing"), FFolder + QStringLiteral("/x")); }},
        {"checkout of no URL",
         [&] { client.Checkout(QStringLiteral("/tmp/not-a-url"), FFolder + QStringLiteral("/y")); }},
        {"update outside a working copy", [&] { client.Update(FFolder); }},
        {"log of a missing repository", [&] { client.Log(FURL + QStringLiteral("-missing"), 0); }},
        {"folders of a missing repository", [&] { client.Folders(FURL + QStringLiteral("-missing")); }},
    };
    // Only ESvnError counts as the expected failure: another type of exception would escape the
    // loop and fail the test.
    for (const auto& failure : failures) {
        try {
            failure.Run();
            ADD_FAILURE() << failure.What << " succeeded";
        } catch (const ESvnError& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << failure.What;
        }
    }
}

TEST_F(SvnProvider, TheWorkingCopyInterfaceAnswersWithReasonsAndLogLines) {
    // The provider is a temporary that is gone after this line; the working copy is used on its
    // own from here.
    const InterfacePtr<ISVNWorkingCopy> copy = TSvnProvider().CreateWorkingCopy();
    copy->SetRepositoryURL(FURL);
    copy->SetLocalFolder(FFolder + QStringLiteral("/wc"));
    ASSERT_TRUE(copy->Checkout()) << copy->GetLastError().toStdString();
    testing_support::WriteFile(FFolder + QStringLiteral("/wc/A.kicad_sym"), "(kicad_symbol_lib)\n");
    const InterfacePtr<TVcsFileNames> files(new TVcsFileNames);
    // A name relative to the local folder, as the working copy resolves it; the client itself
    // would get the full path.
    files->Add(QStringLiteral("A.kicad_sym"));
    ASSERT_TRUE(copy->Add(files, QString())) << copy->GetLastError().toStdString();
    ASSERT_TRUE(copy->Commit(files, QStringLiteral("two\nlines"))) << copy->GetLastError().toStdString();
    EXPECT_EQ(copy->GetRevision(QStringLiteral("A.kicad_sym")), 1);
    EXPECT_EQ(copy->GetStatus(QStringLiteral("A.kicad_sym")).toStdString(), "Normal");
    // The commit has moved only the file to revision 1. The folder itself stays at 0 until this
    // update, and the log below is asked for the folder.
    ASSERT_TRUE(copy->Update()) << copy->GetLastError().toStdString();
    const QString lines = copy->GetLog(QString(), 0);
    const QStringList fields = lines.split(u'|');
    // One revision makes one line of four fields, so splitting the whole text is enough. A second
    // entry, or a "|" in the message, would change the count.
    ASSERT_EQ(fields.size(), 4) << lines.toStdString();
    EXPECT_EQ(fields[0].toStdString(), "1");
    EXPECT_TRUE(QDateTime::fromString(fields[2], Qt::ISODate).isValid()) << fields[2].toStdString();
    EXPECT_EQ(fields[3].toStdString(), "two lines");
    // A failure is false with the library's reason, never a success.
    const InterfacePtr<TVcsFileNames> missing(new TVcsFileNames);
    // The file is never written, so Add has nothing on disk to take; the error was empty until now
    // because each earlier operation succeeded.
    missing->Add(QStringLiteral("missing.kicad_sym"));
    EXPECT_FALSE(copy->Add(missing, QString()));
    EXPECT_FALSE(copy->GetLastError().isEmpty());
}

TEST(SvnURL, AddressesAreBuiltFromTheirPartsAndReadBack) {
    // The rows cover an absolute and a relative file location, a repository path with and without
    // its leading slash, a port, and an address with neither port nor path, which must not end in
    // a slash.
    const struct {
        const char *Method, *Server, *Port, *Location, *Path, *URL;
    } cases[] = {
        {"file", "", "", "/srv/repos/libs", "", "file:///srv/repos/libs"},
        {"file", "", "", "repos/libs", "", "file://repos/libs"},
        {"http", "svn.example", "", "", "/libs", "http://svn.example/libs"},
        {"https", "svn.example", "8443", "", "libs/parts", "https://svn.example:8443/libs/parts"},
        {"svn+ssh", "host", "", "", "", "svn+ssh://host"},
    };
    for (const auto& c : cases) {
        TSvnURL url;
        url.SetMethod(QLatin1String(c.Method));
        url.SetServer(QLatin1String(c.Server));
        url.SetPort(QLatin1String(c.Port));
        url.SetLocation(QLatin1String(c.Location));
        url.SetRepositoryPath(QLatin1String(c.Path));
        EXPECT_EQ(url.GetURL().toStdString(), c.URL);
        // Reading the built address into a second object and building it again must give the same
        // text, so SetURL loses none of the parts GetURL wrote.
        TSvnURL back;
        back.SetURL(url.GetURL());
        EXPECT_EQ(back.GetURL().toStdString(), c.URL);
        EXPECT_EQ(back.GetScheme().toStdString(), c.Method);
    }
}

namespace {

// Stands in for a library document: it answers the two questions the manager asks, the repository
// and the search path, with fixed texts.
class TLibrary : public TInterfacedObject<ISVNDatabaseLibDocumentStub> {
public:
    TLibrary(QString AURL, QString APath)
        : FURL(std::move(AURL))
        , FPath(std::move(APath)) {}
    QString GetRepositoryURL() override { return FURL; }
    QString GetLibrarySearchPath() override { return FPath; }

private:
    QString FURL, FPath;
};

} // namespace

TEST_F(SvnProvider, TheManagerChecksOutASearchPathAndUpdatesItAfterACommitElsewhere) {
    const QString url = MakeRepository({QStringLiteral("SCH"), QStringLiteral("PCB")});
    // One entry is quoted and the other is not, so both ways of writing a search path are used;
    // arg fills the same address into both.
    const InterfacePtr<TLibrary> library(new TLibrary(url, QStringLiteral("'%1/SCH';%1/PCB").arg(url)));
    TVcsManager manager;
    ASSERT_TRUE(manager.CheckDatabaseLibrary(library));
    // A library without a repository address supports the interface but is still not one for the
    // manager to update.
    EXPECT_FALSE(manager.CheckDatabaseLibrary(InterfacePtr<TLibrary>(new TLibrary(QString(), QString()))));
    // The first update finds no ".svn" in the working folders and so checks both entries out.
    manager.UpdateDatabaseLibrary(library);
    const QString working =
        manager.GetBaseFolder() + manager.GetWorkingFolder(url + QStringLiteral("/SCH"), url);
    EXPECT_EQ(working.toStdString(),
              (SettingsRoot() + QStringLiteral("/VersionControl/repo/SCH")).toStdString());
    EXPECT_TRUE(QFileInfo(working + QStringLiteral("/.svn")).isDir());

    // Another user commits a symbol library; the next update brings it.
    TSvnClient client;
    const QString other = FFolder + QStringLiteral("/other");
    // This copy starts at "SCH" rather than at the top of the repository, just as the manager's
    // copy does.
    client.Checkout(url + QStringLiteral("/SCH"), other);
    const QString file =
        testing_support::WriteFile(other + QStringLiteral("/R1.kicad_sym"), "(kicad_symbol_lib)\n");
    client.Add({file});
    client.Commit({file}, QStringLiteral("R1"));
    // Shows that the commit alone does not reach the manager's copy, so the file found after the
    // next update was brought by it.
    EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("/R1.kicad_sym")));
    manager.UpdateDatabaseLibrary(library);
    EXPECT_TRUE(QFileInfo::exists(working + QStringLiteral("/R1.kicad_sym")));

    // An entry that cannot be had is named in the failure; the others are still brought up.
    const InterfacePtr<TLibrary> broken(new TLibrary(url, QStringLiteral("%1/Missing;%1/SCH").arg(url)));
    // The missing folder stands first in the search path, so its failure is met while "SCH" is
    // still to come.
    try {
        manager.UpdateDatabaseLibrary(broken);
        ADD_FAILURE() << "a missing folder was checked out";
    } catch (const ESvnError& e) {
        EXPECT_TRUE(e.Message().contains(url + QStringLiteral("/Missing"))) << e.Message().toStdString();
    }
    EXPECT_THROW(manager.GetWorkingFolder(QStringLiteral("file:///x/../../etc"), QStringLiteral("file:///x")),
                 ESvnError);
}

// An update with nothing to fetch says why: a library without a repository, or without a
// folder of it on its search path.
TEST(SvnManager, AnUpdateOfALibraryWithNothingToFetchSaysWhy) {
    // The manager checks both values before it contacts a repository, so these addresses need not
    // exist and the test runs without svnadmin. The last row has only blanks around a semicolon,
    // which counts as an empty search path.
    const struct {
        const char* URL;
        const char* Path;
        const char* Said;
    } cases[] = {
        {"", "file:///repo/SCH", "names no repository"},
        {"file:///repo", "", "search path is empty"},
        {"file:///repo", " ; ", "search path is empty"},
    };
    TVcsManager manager;
    for (const auto& c : cases) {
        // Adds the search path to failure messages, which tells the rows of the table apart.
        SCOPED_TRACE(c.Path);
        const InterfacePtr<TLibrary> library(new TLibrary(QLatin1String(c.URL), QLatin1String(c.Path)));
        try {
            manager.UpdateDatabaseLibrary(library);
            ADD_FAILURE() << "the update did nothing and said nothing";
        } catch (const ESvnError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Said))) << e.Message().toStdString();
        }
    }
}
