// SVN database libraries: the repository URL and the search path's "file" URLs stored
// relative to the document and read back absolute, other schemes kept, and model files
// found in the version-control manager's working copies or through the library module.
// The Subversion provider and the version-control manager are outside modules: a provider
// whose URL objects split "scheme://path", and a manager with one base folder, stand in.
#include <QDir>
#include <QProcess>

#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "platform/IniFiles.h"
#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "testing/FakeShelvaneModule.h"

using namespace atlasdesk;
using namespace dblinks_testing;

namespace {

// Keeps the path as it was given and decodes nothing, so the blank that the tests expect in place
// of "%20" has to be made by the document and not by this class.
class TUrl : public TInterfacedObject<ISVNURLStub> {
public:
    void SetURL(const QString& AURL) override {
        FScheme = AURL.section(QStringLiteral("://"), 0, 0);
        FPath = AURL.section(QStringLiteral("://"), 1);
    }
    QString GetURL() override { return FScheme + QStringLiteral("://") + FPath; }
    QString GetScheme() override { return FScheme; }
    QString GetPath() override { return FPath; }
    void SetPath(const QString& APath) override { FPath = APath; }

private:
    QString FScheme, FPath;
};

class TProvider : public TInterfacedObject<ISVNVcsProviderStub> {
public:
    InterfacePtr<ISVNURL> CreateURL() override { return InterfacePtr<ISVNURL>(new TUrl); }
};

// Answers for one base folder and keeps a log of its calls in order, which lets a test check that
// the library is checked before it is updated.
class TManager : public TInterfacedObject<IVcsManagerImpl> {
public:
    bool CheckDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) override {
        InterfacePtr<ISVNDatabaseLibDocument> library;
        // Logs the URL as seen through the library's own interface; "?" in the log means that the
        // object passed in does not support that interface.
        Checked << (Supports(ALibrary, library) ? library->GetRepositoryURL() : QStringLiteral("?"));
        return true;
    }
    void UpdateDatabaseLibrary(const InterfacePtr<IInterface>&) override {
        Checked << QStringLiteral("update");
    }
    QString GetBaseFolder() override { return Base; }
    QString GetWorkingFolder(const QString& AEntry, const QString&) override {
        return QLatin1Char('/') + AEntry.section(QLatin1Char('/'), -1);
    }
    QString Base;
    QStringList Checked;
};

// A library with the outside modules of the test (or none).
class TTestSvnLibrary : public TSVNDatabaseLibDocument {
public:
    using TSVNDatabaseLibDocument::TSVNDatabaseLibDocument;
    // Static because OpenDocument creates the library from its type alone and offers no place to
    // hand in the modules. The value outlives a test, so SetUp sets it again.
    static inline bool WithProvider = true;
    static inline InterfacePtr<TManager> Manager;

protected:
    InterfacePtr<ISVNVcsProvider> SubversionProvider() const override {
        return WithProvider ? InterfacePtr<ISVNVcsProvider>(new TProvider) : nullptr;
    }
    InterfacePtr<IVcsManager> VersionControlManager() const override {
        // Manager is read at each call, so replacing or clearing it also affects a document that
        // is already open.
        return InterfacePtr<IVcsManager>(Manager.Get());
    }
};

class SvnLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = QDir(testing_support::MakeTempDir(QStringLiteral("svnlib"))).absolutePath();
        TTestSvnLibrary::WithProvider = true;
        TTestSvnLibrary::Manager = InterfacePtr<TManager>(new TManager);
    }
    // The static pointer would otherwise hold the manager, with its log, beyond the end of the
    // test.
    void TearDown() override { TTestSvnLibrary::Manager = nullptr; }
    // Keys are appended straight after the [DatabaseLinks] section's first key and so belong to
    // that section. The file name is fixed: a second Open in one test overwrites the file of the
    // first, so anything to be read from the first has to be read before that.
    TOpened<TTestSvnLibrary> Open(const QString& Keys) {
        const QString path = testing_support::WriteFile(
            FFolder + QStringLiteral("/Parts.SVNDBLib"),
            (QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=\n") +
             Keys)
                .toUtf8());
        return OpenDocument<TTestSvnLibrary>(path, "SVNDATABASELIB");
    }
    // Saves the open document under its own name and reads the key back from disk, so the result
    // is the stored form and not the one in memory. Each call saves again. The default "?" tells a
    // missing key from an empty one.
    QString Stored(TSVNDatabaseLibDocument& Library, const char* Key) {
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(Library.DoFileSave(QString()));
        TMemIniFile ini(Library.GetFileName());
        return ini.ReadString(QStringLiteral("DatabaseLinks"), QString::fromLatin1(Key), QStringLiteral("?"));
    }
    QString FFolder;
};

} // namespace

TEST_F(SvnLibrary, FileUrlsAreStoredRelativeAndReadBackAbsolute) {
    const QString repository = QStringLiteral("file://") + FFolder + QStringLiteral("/My%20Repo");
    TOpened<TTestSvnLibrary> opened =
        Open(QStringLiteral("SVNRepositoryURL=%1\nFileRepositoryIsRelative=1\n"
                            "LibrarySearchPath=file://%2/Repo/Symbols;svn://server/Repo/Footprints\n")
                 .arg(repository, FFolder));
    ASSERT_TRUE(opened.Document);
    TSVNDatabaseLibDocument& library = *opened.Document;
    // Absolute while open (a "file" URL's path is a path: "%20" is a blank).
    EXPECT_EQ(library.GetRepositoryURL(), QStringLiteral("file://") + FFolder + QStringLiteral("/My Repo"));
    // With the folder /tmp/a, the path "/tmp/a/My Repo" becomes "My Repo" and the stored URL has
    // two slashes instead of three. The blank is not turned back into "%20".
    EXPECT_EQ(Stored(library, "SVNRepositoryURL"), QStringLiteral("file://My Repo"));
    // Each entry of the list is judged by its own scheme: the "file" entry loses the folder, the
    // "svn" entry beside it stays as it is.
    EXPECT_EQ(Stored(library, "LibrarySearchPath"),
              QStringLiteral("file://Repo/Symbols;svn://server/Repo/Footprints"));
    EXPECT_EQ(Stored(library, "FileRepositoryIsRelative"), QStringLiteral("1"));
    // Read again: the same absolute URLs.
    TOpened<TTestSvnLibrary> again = OpenDocument<TTestSvnLibrary>(library.GetFileName(), "SVNDATABASELIB");
    // The fields are compared and not the getter's result, so the URLs must already be absolute
    // when OpenDocument returns.
    EXPECT_EQ(again.Document->RepositoryURL,
              QStringLiteral("file://") + FFolder + QStringLiteral("/My Repo"));
    EXPECT_EQ(again.Document->LibrarySearchPath,
              QStringLiteral("file://") + FFolder +
                  QStringLiteral("/Repo/Symbols;svn://server/Repo/Footprints"));
}

TEST_F(SvnLibrary, OtherSchemesAndALibraryWithoutTheProviderKeepTheirUrls) {
    TOpened<TTestSvnLibrary> svn =
        Open(QStringLiteral("SVNRepositoryURL=svn://server/Repo\nFileRepositoryIsRelative=1\n"));
    EXPECT_EQ(Stored(*svn.Document, "SVNRepositoryURL"), QStringLiteral("svn://server/Repo"));
    // Must be set before the next Open, since the URLs are converted while the document loads as
    // well as when it is saved.
    TTestSvnLibrary::WithProvider = false;
    const QString url = QStringLiteral("file://") + FFolder + QStringLiteral("/Repo");
    TOpened<TTestSvnLibrary> plain =
        Open(QStringLiteral("SVNRepositoryURL=%1\nFileRepositoryIsRelative=1\n").arg(url));
    EXPECT_EQ(plain.Document->RepositoryURL, url);
    // The relative flag is 1 here too, but without a provider there is no URL object to split the
    // scheme from the path, so the full URL is written.
    EXPECT_EQ(Stored(*plain.Document, "SVNRepositoryURL"), url);
    // The flag off: every URL as it is.
    TTestSvnLibrary::WithProvider = true;
    TOpened<TTestSvnLibrary> absolute = Open(QStringLiteral("SVNRepositoryURL=%1\n").arg(url));
    EXPECT_EQ(Stored(*absolute.Document, "SVNRepositoryURL"), url);
    // The key was absent from the opened file; it reads as off and is written out as "0".
    EXPECT_EQ(Stored(*absolute.Document, "FileRepositoryIsRelative"), QStringLiteral("0"));
}

TEST_F(SvnLibrary, ModelFilesAreFoundInTheWorkingCopiesThenThroughTheLibraryModule) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    TTestSvnLibrary::Manager->Base = FFolder + QStringLiteral("/checkout");
    QDir().mkpath(FFolder + QStringLiteral("/checkout/Symbols/deep"));
    QDir().mkpath(FFolder + QStringLiteral("/checkout/Footprints"));
    // The file lies one level below the checked out folder and has its extension in capitals, so
    // finding it for ".SchLib" needs a search through subfolders that ignores the case of the
    // extension.
    const QString symbol =
        testing_support::WriteFile(FFolder + QStringLiteral("/checkout/Symbols/deep/op_amp_.SCHLIB"), "lib");
    // The name has nothing in common with "SOT23", so a search by file name cannot find this file
    // and the module's answer has to supply it.
    const QString footprints =
        testing_support::WriteFile(FFolder + QStringLiteral("/checkout/Footprints/All.PcbLib"), "lib");
    const QString cached =
        testing_support::WriteFile(FFolder + QStringLiteral("/checkout/cached.SchLib"), "lib");
    // Each line gives a function, its arguments and, last, its result. The second and third lines
    // form a chain: the repository URL with "Lib/R.SchLib" leads to the cache name, and the cache
    // name leads to the working file. Only the working file exists on disk.
    shelvane.SetLibraryData(
        QStringLiteral(
            "answer|GetFirstLibraryFullPathForLibRef|%1/checkout/Footprints|SOT23|.PcbLib|%2\n"
            "answer|GetCachedFullFilePathFromExplicitFileName|svn://server/Repo|Lib/R.SchLib|%3.cache\n"
            "answer|GetWorkingFileNameFromCacheFileName|%3.cache|%3\n")
            .arg(FFolder, footprints, cached)
            .toUtf8()
            .constData());
    // Footprints comes before Symbols, so the symbol is found only if the lookup goes on after a
    // folder without a match.
    TOpened<TTestSvnLibrary> opened =
        Open(QStringLiteral("SVNRepositoryURL=svn://server/Repo\nLibrarySearchPath=svn://server/Repo/"
                            "Footprints;svn://server/Repo/Symbols\n"));
    TSVNDatabaseLibDocument& library = *opened.Document;
    // A reference with characters a file name cannot hold is looked for with "_".
    EXPECT_EQ(library.FindModelFile(QStringLiteral("op/amp?"), QString(), QStringLiteral(".SchLib")), symbol);
    EXPECT_EQ(library.FindModelFile(QStringLiteral("SOT23"), QString(), QStringLiteral(".PcbLib")),
              footprints);
    // A library named explicitly takes the other route, through the two cache answers, and not
    // through the search path's folders.
    EXPECT_EQ(
        library.FindModelFile(QStringLiteral("R"), QStringLiteral("Lib/R.SchLib"), QStringLiteral(".SchLib")),
        cached);
    // Neither a file nor an answer matches this reference; the result is an empty path.
    EXPECT_TRUE(
        library.FindModelFile(QStringLiteral("NONE"), QString(), QStringLiteral(".SchLib")).isEmpty());
    // value gives an empty string when the log is too short, so a call that was not made shows as
    // a failed comparison and not as an access out of range.
    EXPECT_EQ(TTestSvnLibrary::Manager->Checked.value(0), QStringLiteral("svn://server/Repo"));
    EXPECT_EQ(TTestSvnLibrary::Manager->Checked.value(1), QStringLiteral("update"));
    // Without the version-control manager nothing is found.
    TTestSvnLibrary::Manager = nullptr;
    EXPECT_TRUE(
        library.FindModelFile(QStringLiteral("SOT23"), QString(), QStringLiteral(".PcbLib")).isEmpty());
}

namespace {

class TStandInSvnLibrary : public TSVNDatabaseLibDocument {
public:
    using TSVNDatabaseLibDocument::TSVNDatabaseLibDocument;
    // Points to an object on the test's stack and owns nothing. Both methods below use it without
    // a check for null, so a test sets it before it opens a document.
    static inline TStandInSvn* Svn = nullptr;

protected:
    InterfacePtr<ISVNVcsProvider> SubversionProvider() const override { return Svn->Provider; }
    InterfacePtr<IVcsManager> VersionControlManager() const override { return Svn->Manager; }
};

// Returns the standard output followed by the error output, without the exit status. The option
// keeps svn from waiting for a password or an answer, and the wait ends after 60000 ms, one
// minute.
QString RunSvn(const QStringList& Arguments) {
    QProcess process;
    process.start(QStringLiteral("svn"), QStringList{QStringLiteral("--non-interactive")} + Arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

// With the provider's stand-in: a "file" URL below the document is stored relative, "svn"
// unchanged, "%20" as a blank; each reads back as it was opened.
TEST(SvnLibraryStandIn, TheStoredFormsOfTheUrls) {
    TStandInSvn svn;
    ASSERT_TRUE(svn.Provider);
    TStandInSvnLibrary::Svn = &svn;
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("svnurls"))).absolutePath();
    struct TCase {
        // ReadBack is kept apart from Url because the two differ in the last case: "My%20Repo" is
        // opened and "My Repo" is read.
        QString Url, Stored, ReadBack;
    };
    const QString file = QStringLiteral("file://") + folder;
    for (const TCase& c : {TCase{file + QStringLiteral("/repo"), QStringLiteral("file://repo"), file + QStringLiteral("/repo")},
                           TCase{QStringLiteral("svn://server:3690/repo"), QStringLiteral("svn://server:3690/repo"),
                                 QStringLiteral("svn://server:3690/repo")},
                           TCase{file + QStringLiteral("/My%20Repo/x"), QStringLiteral("file://My Repo/x"),
                                 file + QStringLiteral("/My Repo/x")}}) {
        // Adds the URL to any failure message, as all cases run through the same lines.
        SCOPED_TRACE(c.Url.toStdString());
        const QString path = testing_support::WriteFile(
            folder + QStringLiteral("/Lib.SVNDBLib"),
            QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=\n"
                           "SVNRepositoryURL=%1\nFileRepositoryIsRelative=1\n")
                .arg(c.Url)
                .toUtf8());
        TOpened<TStandInSvnLibrary> opened = OpenDocument<TStandInSvnLibrary>(path, "SVNDATABASELIB");
        EXPECT_EQ(opened.Document->GetRepositoryURL(), c.ReadBack);
        ASSERT_TRUE(opened.Document->DoFileSave(QString()));
        // The default is empty, so a key that was not written fails the comparison.
        EXPECT_EQ(TMemIniFile(path).ReadString(QStringLiteral("DatabaseLinks"), QStringLiteral("SVNRepositoryURL"), {}),
                  c.Stored);
        TOpened<TStandInSvnLibrary> again = OpenDocument<TStandInSvnLibrary>(path, "SVNDATABASELIB");
        // This time the URL was loaded from the stored form, so the relative path has been joined
        // with the document's folder again.
        EXPECT_EQ(again.Document->GetRepositoryURL(), c.ReadBack);
    }
    TStandInSvnLibrary::Svn = nullptr;
}

// The stand-in's manager checks the search path's folders out below its base folder before
// the lookup, and the model file is found in that working copy.
TEST(SvnLibraryStandIn, AModelFileIsFoundInAWorkingCopyTheManagerCheckedOut) {
    TStandInSvn svn;
    ASSERT_TRUE(svn.Provider && svn.Manager);
    TStandInSvnLibrary::Svn = &svn;
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("svnwc"))).absolutePath();
    // execute waits for the program to end, so the repository exists before the import below needs
    // it.
    QProcess::execute(QStringLiteral("svnadmin"), {QStringLiteral("create"), folder + QStringLiteral("/repo")});
    const QString url = QStringLiteral("file://") + folder + QStringLiteral("/repo");
    QDir().mkpath(folder + QStringLiteral("/import/SCH"));
    testing_support::WriteFile(folder + QStringLiteral("/import/SCH/OP_AMP.SchLib"), "Name=OP/AMP\n");
    // Import puts the contents of the folder at the root of the repository, which makes the file's
    // folder url/SCH, the one the search path names. The message given with -m keeps svn from
    // opening an editor.
    RunSvn({QStringLiteral("import"), QStringLiteral("-m"), QStringLiteral("seed"), folder + QStringLiteral("/import"), url});
    const QString path = testing_support::WriteFile(
        folder + QStringLiteral("/Lib.SVNDBLib"),
        QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\nConnectionString=\n"
                       "SVNRepositoryURL=%1\nLibrarySearchPath=%1/SCH\n")
            .arg(url)
            .toUtf8());
    TOpened<TStandInSvnLibrary> opened = OpenDocument<TStandInSvnLibrary>(path, "SVNDATABASELIB");
    // The colon is replaced by "_" just as the slash is, so "OP:AMP" leads to OP_AMP.SchLib.
    const QString found = opened.Document->FindModelFile(QStringLiteral("OP:AMP"), QString(), QStringLiteral(".SchLib"));
    EXPECT_EQ(found, svn.Manager->GetBaseFolder() + QStringLiteral("/repo/SCH/OP_AMP.SchLib"));
    // Subversion keeps .svn at the top of a working copy, so its presence in SCH shows that this
    // folder itself was checked out and not the whole repository.
    EXPECT_TRUE(QFileInfo(svn.Manager->GetBaseFolder() + QStringLiteral("/repo/SCH/.svn")).isDir())
        << "a working copy of the search path's folder";
    TStandInSvnLibrary::Svn = nullptr;
}
