// The destinations of web uploads against real peers on 127.0.0.1: an FTP server, the
// object-storage service of the tests, a folder and a WebDAV server; the signing checked
// against answers of an independent implementation; the upload thread and its watchdog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "atlasdesk/outputs/AmazonStorage.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/PublishWebProgress.h"
#include "atlasdesk/outputs/UploadPublishers.h"
#include "atlasdesk/outputs/UploadThreads.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/util/Rt_RequestSigning.h"
#include "testing/DialogAnswers.h"
#include "testing/LocalStorageServer.h"
#include "testing/LocalUploadServers.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace atlasdesk::upload_tests {

using testing_support::DialogAnswers;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A staged site of a few files with distinct, binary contents.
QStringList StageFiles(const QString& Folder, int Count, int Size = 3000) {
    // The names and bytes follow from the index alone, so a test can rebuild no state and still
    // compare what arrived with the staged file.
    QStringList files;
    for (int i = 0; i < Count; ++i) {
        QByteArray data(Size, '\0');
        // Byte j of file i is (31*i + 7*j) modulo 256: file 0 starts 0, 7, 14 and file 1 starts
        // 31, 38, 45, so contents stored under the wrong name show up. Within 256 bytes all byte
        // values occur, zero and the line-end characters included, so a transfer in text mode
        // would not go unnoticed.
        for (int j = 0; j < Size; ++j)
            data[j] = char((i * 31 + j * 7) & 0xff);
        // A count of 3 gives index.html, 1.pdf and 2.pdf. Tests below rely on these names and on
        // index.html coming first.
        const QString name = i == 0 ? QStringLiteral("index.html") : QStringLiteral("%1.pdf").arg(i);
        files << WriteFile(Folder + u'/' + name, data);
    }
    return files;
}

// Runs the main loop until Done answers true or Seconds pass.
bool WaitFor(const std::function<bool()>& Done, int Seconds) {
    QElapsedTimer timer;
    timer.start();
    // Done is asked before the clock, so a condition that already holds returns true at once,
    // without a single event having been processed.
    while (!Done()) {
        if (timer.elapsed() > Seconds * 1000) return false;
        // Calls queued for the main thread run only while it processes events, so a bare sleep
        // here would hold up anything that needs this thread. The short sleep after it keeps the
        // loop from spinning when nothing is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The count covers the uploads of the whole process, not one thread. Reaching zero does not say
// that events queued for the main loop have run, so tests that count dialogs process events once
// more afterwards.
bool UploadsEnded(int Seconds = 30) {
    return WaitFor([] { return TUploadThread::RunningCount() == 0; }, Seconds);
}

// The caller owns the result: it either keeps it and hands a publisher a reference, or moves it
// into TUploadThread::Start. Server name, user and password match the running server, so a test
// for a failing log-in has to change one of them.
std::unique_ptr<TPublishWebSettingsForFTP> FtpSettings(const testing_support::TLocalFtpServer& Server,
                                                       const QString& Folder) {
    auto settings = std::make_unique<TPublishWebSettingsForFTP>();
    settings->ServerName = Server.ServerName();
    settings->UserName = Server.UserName;
    settings->Password = Server.Password_;
    settings->OutputDirectory = Folder;
    settings->OpenOutput = false;
    return settings;
}

// ---- signing

TEST(UploadSigning, SignaturesEqualTheIndependentImplementationsAnswers) {
    // Computed with botocore's HmacV1Auth over the same method, headers, date and path.
    struct TCase {
        const char* Verb;
        QByteArray Secret;
        const char* Date;
        // Already percent-encoded, exactly as it goes into the signed text; the loop does not
        // encode it again.
        const char* Resource;
        // Null means the request carries no x-amz-acl header, as in the DELETE row.
        const char* Acl;
        const char* Signature;
    } cases[] = {
        {"PUT", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "Tue, 5 Mar 2024 09:07:03 GMT",
         "/bucket/my%20file%2Ehtml", "public-read", "YdwWInXbDFU3DJk4thB56PSUAdk="},
        {"DELETE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "Sun, 1 Feb 2026 00:00:00 GMT",
         "/bucket/site%2Findex%2Ehtml", nullptr, "98E8cC2actQCE9HVsN2ClkbGmzU="},
        // A secret over 64 bytes is signed with its digest; one of 64 bytes is not.
        {"PUT", QByteArray(100, 'x'), "Wed, 31 Dec 2025 23:59:59 GMT", "/my%2Dbucket/site%2FTOC%2Ehtml",
         "public-read", "+BPJ71XWkbLQ4uILud5W9/NipYE="},
        {"PUT", QByteArray(64, 'k'), "Mon, 1 Mar 2027 12:00:00 GMT", "/b/a", "private",
         "0oP6EI8h/rY3SiBjVqVdVKCIp+k="},
    };
    for (const TCase& c : cases) {
        // The header line brings its own line end, as in "x-amz-acl:public-read\n". Without an ACL
        // the text is empty and leaves no blank line behind, which would change the signature.
        const QString acl = c.Acl ? QStringLiteral("x-amz-acl:") + QLatin1String(c.Acl) + u'\n' : QString();
        const QString toSign = StringToSign(QLatin1String(c.Verb), QStringLiteral("binary/octet-stream"),
                                            QLatin1String(c.Date), acl, QLatin1String(c.Resource));
        // Latin-1 maps each byte of the secret to one character, so none is lost or widened on the
        // way into the string.
        EXPECT_EQ(SignRequest(toSign, QString::fromLatin1(c.Secret)), QLatin1String(c.Signature))
            << c.Resource;
    }
    // Ties the encoder to the first row above: the space becomes %20 and the dot %2E, though
    // common URL encoding leaves a dot alone. The slashes around the bucket stay as they are.
    EXPECT_EQ(StorageResourceName(QStringLiteral("bucket"), QStringLiteral("my file.html")),
              QStringLiteral("/bucket/my%20file%2Ehtml"));
}

TEST(UploadSigning, RequestDatesAreEnglishUnderAnotherLocaleAndReadBack) {
    const QLocale previous;
    // German month and day names differ from the English ones, so a date formatted through the
    // default locale would fail the two comparisons below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::UTC);
    // The two forms differ only in the day: 5 here, 05 in the default form. The parser has to take
    // both.
    EXPECT_EQ(HttpDate(moment, eHttpDate_PlainDay), QStringLiteral("Tue, 5 Mar 2024 09:07:03 GMT"));
    EXPECT_EQ(HttpDate(moment), QStringLiteral("Tue, 05 Mar 2024 09:07:03 GMT"));
    // The default locale belongs to the whole process. The checks above are EXPECT, which carry on
    // after a failure, so this line is still reached; an ASSERT in their place could skip it.
    QLocale::setDefault(previous);
    EXPECT_EQ(ParseHttpDate(QStringLiteral("Tue, 5 Mar 2024 09:07:03 GMT")), moment);
    EXPECT_EQ(ParseHttpDate(QStringLiteral("Tue, 05 Mar 2024 09:07:03 GMT")), moment);
    // In turn: an empty text, a German month name, day 32, hour 25, a missing comma and a year of
    // two digits. The result must be an invalid date, not a corrected one such as 1 April for 32
    // March.
    for (const char* bad :
         {"", "Tue, 5 Mrz 2024 09:07:03 GMT", "Tue, 32 Mar 2024 09:07:03 GMT", "Tue, 5 Mar 2024 25:07:03 GMT",
          "Tue 5 Mar 2024 09:07:03 GMT", "Tue, 5 Mar 24 09:07:03 GMT"})
        EXPECT_FALSE(ParseHttpDate(QLatin1String(bad)).isValid()) << bad;
}

// ---- cloud storage

struct StorageCase {
    const char* Prefix;
    const char* Key;
};

TEST(UploadStorage, KeyPrefixesGiveTheSameKeysAndAddressWithOrWithoutTheirSlash) {
    TAmazonAccount account;
    const StorageCase cases[] = {{"", "index.html"},
                                 {"a", "a/index.html"},
                                 {"a/", "a/index.html"},
                                 {"site", "site/index.html"},
                                 {"site/", "site/index.html"}};
    for (const StorageCase& c : cases) {
        // An empty prefix must not put a slash before the name, and a prefix that ends in a slash
        // must not get a second one: both "a" and "a/" give a/index.html.
        account.KeyPrefix = QLatin1String(c.Prefix);
        EXPECT_EQ(account.PrefixedKey(QStringLiteral("index.html")), QLatin1String(c.Key)) << c.Prefix;
    }
    SetStorageEndpoint(QStringLiteral("http://127.0.0.1:1"));
    QStringList addresses;
    for (const char* prefix : {"site", "site/"}) {
        TPublishWebSettingsForS3 settings;
        settings.Bucket = QStringLiteral("pub");
        settings.KeyPrefix = QLatin1String(prefix);
        // Nothing has been uploaded through this publisher, yet the address already names
        // index.html. The bucket leads the host name, and the endpoint's host and port do not
        // appear in it.
        addresses << TS3UploadPublisher(settings).GetResultURL();
    }
    EXPECT_EQ(addresses[0], addresses[1]);
    EXPECT_EQ(addresses[0], QStringLiteral("http://pub.storage.varnox.net/site/index.html"));
}

TEST(UploadStorage, StoredObjectsAreSignedEncodedPublicAndABadSecretIsRefused) {
    testing_support::TLocalStorageServer server("AKID", "the-secret");
    // The endpoint has to point at the test service before the first request is made.
    SetStorageEndpoint(server.Endpoint());
    const QString folder = MakeTempDir();
    const QString file =
        WriteFile(folder + QStringLiteral("/my file.html"), QByteArray("<html>\x01\x02</html>"));

    TPublishWebSettingsForS3 settings;
    settings.AccessKey = QStringLiteral("AKID");
    settings.SecretKey = QStringLiteral("the-secret");
    settings.Bucket = QStringLiteral("bucket");
    settings.KeyPrefix = QStringLiteral("site");
    TS3UploadPublisher target(settings);
    ASSERT_TRUE(target.UploadFile(file)) << target.GetLastError().toStdString();
    const auto objects = server.ObjectsCopy();
    // The slash between prefix and name is encoded as %2F, so the whole key is one path segment
    // after the bucket. The count is asserted first because at() throws for a missing key.
    ASSERT_EQ(objects.count("/bucket/site%2Fmy%20file%2Ehtml"), 1u);
    EXPECT_EQ(objects.at("/bucket/site%2Fmy%20file%2Ehtml"), ReadFile(file));
    EXPECT_EQ(server.Acl["/bucket/site%2Fmy%20file%2Ehtml"], "public-read");

    // The answer's date becomes the object's time; a refused store keeps the creation time.
    TAmazonAccount account;
    account.AccessKeyId = QStringLiteral("AKID");
    account.SecretKey = QStringLiteral("the-secret");
    // From here the account is used directly, without a publisher and its prefix, to look at the
    // time kept by the object itself.
    auto object = account.CreateObjectFromFile(QStringLiteral("bucket"), file, QStringLiteral("x"));
    ASSERT_TRUE(object->Store(account));
    EXPECT_EQ(object->Time.toUTC(), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::UTC));
    account.SecretKey = QStringLiteral("not-the-secret");
    auto refused = account.CreateObjectFromFile(QStringLiteral("bucket"), file, QStringLiteral("y"));
    // Taken before Store, since afterwards there would be nothing left to compare an unchanged
    // time with.
    const QDateTime created = refused->Time;
    EXPECT_FALSE(refused->Store(account));
    EXPECT_TRUE(refused->GetLastError().contains(QStringLiteral("403")))
        << refused->GetLastError().toStdString();
    EXPECT_EQ(refused->Time, created);
    // Counts over the whole test: the two stores with the right secret were accepted, and the
    // refused one was not sent a second time.
    EXPECT_EQ(server.Refused, 1);
}

TEST(UploadStorage, TheConnectionTestStoresAndRemovesAKeyOfItsOwnUnderThePrefix) {
    testing_support::TLocalStorageServer server("AKID", "the-secret");
    SetStorageEndpoint(server.Endpoint());
    TPublishWebSettingsForS3 settings;
    settings.AccessKey = QStringLiteral("AKID");
    settings.SecretKey = QStringLiteral("the-secret");
    settings.Bucket = QStringLiteral("bucket");
    settings.KeyPrefix = QStringLiteral("site/");
    // Listed beforehand so that leftovers of other runs in the shared temporary folder do not
    // matter; the test asks only that the list is the same at the end.
    const QStringList before = QDir::temp().entryList({QStringLiteral("TEST_S3_UPLOAD*")});
    // Two publishers with equal settings, to show that their test keys still differ.
    TS3UploadPublisher first(settings), second(settings);
    EXPECT_TRUE(first.TestConnection()) << first.GetLastError().toStdString();
    EXPECT_TRUE(second.TestConnection());
    EXPECT_TRUE(server.ObjectsCopy().empty());
    EXPECT_EQ(server.Deletes, 2);
    // Two tests of one store and one removal each make four requests, so paths 0 and 2 belong to
    // the two stores. The assertion also guards the indexing below.
    ASSERT_EQ(server.Paths.size(), 4u);
    // rfind with position 0 yields 0 only if the path starts with this text. Underscores are
    // encoded as %5F, and the prefix's own slash gives a single %2F.
    EXPECT_EQ(server.Paths[0].rfind("/bucket/site%2FTEST%5FS3%5FUPLOAD%5F", 0), 0u) << server.Paths[0];
    EXPECT_NE(server.Paths[0], server.Paths[2]);
    settings.SecretKey = QStringLiteral("wrong");
    TS3UploadPublisher refused(settings);
    EXPECT_FALSE(refused.TestConnection());
    EXPECT_TRUE(refused.GetLastError().contains(QStringLiteral("403")));
    // Holds after the refused test as well, so the temporary file is removed on failure too.
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("TEST_S3_UPLOAD*")}), before);
}

TEST(UploadStorage, PlainHttpOnlyWhenTheSettingNamesItAndOtherSchemesAreRefused) {
    EXPECT_TRUE(StorageEndpoint().startsWith(QStringLiteral("https://")));
    SetStorageEndpoint(QStringLiteral("ftp://127.0.0.1"));
    TAmazonAccount account;
    auto object =
        account.CreateObject(QStringLiteral("b"), QStringLiteral("k"), nullptr, QStringLiteral("k"));
    // The request has to fail because of the scheme, with a message that says so, not with a
    // transfer error.
    EXPECT_FALSE(object->Delete(account));
    EXPECT_TRUE(object->GetLastError().contains(QStringLiteral("not an http:// or https://")));
}

// ---- FTP

TEST(UploadFtp, AFolderFromTheRootIsEnteredOrMadeAndTheFilesArriveByteForByte) {
    testing_support::TLocalFtpServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    // Only the first level exists, so the path below needs both ways: a is entered, b is made.
    QDir(server.Root).mkpath(QStringLiteral("a"));
    const QStringList files = StageFiles(MakeTempDir(), 3);
    // The doubled and the trailing slash must not count as folders with empty names; the files are
    // expected in a/b.
    auto settings = FtpSettings(server, QStringLiteral("/a//b/"));
    TFTPUploadPublisher target(*settings);
    ASSERT_TRUE(target.Connect()) << target.GetLastError().toStdString();
    for (const QString& file : files)
        ASSERT_TRUE(target.UploadFile(file)) << target.GetLastError().toStdString();
    for (const QString& file : files)
        EXPECT_EQ(ReadFile(server.Root + QStringLiteral("/a/b/") + UploadFileName(file)), ReadFile(file));

    // A relative folder starts at the log-in folder.
    auto relative = FtpSettings(server, QStringLiteral("c/d"));
    TFTPUploadPublisher second(*relative);
    ASSERT_TRUE(second.Connect());
    ASSERT_TRUE(second.UploadFile(files[0]));
    // Neither c nor d existed, so a relative path of several levels is made as well. The log-in
    // folder of this server is its root, hence the same base as above.
    EXPECT_EQ(ReadFile(server.Root + QStringLiteral("/c/d/index.html")), ReadFile(files[0]));
}

TEST(UploadFtp, ExistingNamesInAnyLetterCaseAreAskedAboutOnceOrAsAList) {
    testing_support::TLocalFtpServer server;
    ASSERT_TRUE(server.Running());
    QDir(server.Root).mkpath(QStringLiteral("site"));
    const QStringList files = StageFiles(MakeTempDir(), 3);
    auto settings = FtpSettings(server, QStringLiteral("site"));
    {
        TFTPUploadPublisher target(*settings);
        ASSERT_TRUE(target.Connect());
        DialogAnswers none(mrYes);
        // With yes as the prepared answer, true would come back even after a question; the empty
        // list on the next line is what shows that none was put.
        EXPECT_TRUE(target.CheckOverwrite(files));
        EXPECT_TRUE(none.Asked.empty());
    }
    // Differs from the staged index.html only in letter case, which must still count as an
    // existing file.
    WriteFile(server.Root + QStringLiteral("/site/INDEX.HTML"), "old");
    {
        TFTPUploadPublisher target(*settings);
        ASSERT_TRUE(target.Connect());
        DialogAnswers no(mrNo);
        // Answering no makes the check return false, which tells the caller not to upload.
        EXPECT_FALSE(target.CheckOverwrite(files));
        ASSERT_EQ(no.Asked.size(), 1u);
        // The question shows the name of the local file, index.html, not the server's INDEX.HTML.
        EXPECT_EQ(no.Asked[0].Msg,
                  QStringLiteral("index.html\r\nalready exists.  Do you wish to overwrite?"));
    }
    WriteFile(server.Root + QStringLiteral("/site/2.pdf"), "old");
    {
        TFTPUploadPublisher target(*settings);
        ASSERT_TRUE(target.Connect());
        DialogAnswers yes(mrYes);
        EXPECT_TRUE(target.CheckOverwrite(files));
        ASSERT_EQ(yes.Asked.size(), 1u);
        // Two matches change the wording to one question with a list, in the order of the staged
        // files. 1.pdf is not on the server and is left out.
        EXPECT_EQ(yes.Asked[0].Msg,
                  QStringLiteral("The following files already exist.\r\n\r\nindex.html\r\n2.pdf\r\n"
                                 "Do you wish to overwrite them?"));
    }
}

TEST(UploadFtp, AWrongPasswordFailsTheConnectionWithTheServersReason) {
    testing_support::TLocalFtpServer server;
    ASSERT_TRUE(server.Running());
    auto settings = FtpSettings(server, QString());
    settings->Password = QStringLiteral("wrong");
    TFTPUploadPublisher target(*settings);
    EXPECT_FALSE(target.Connect());
    EXPECT_FALSE(target.TestConnection());
    // Checked only for being there, since the wording comes from the server.
    EXPECT_FALSE(target.GetLastError().isEmpty());
    settings->Password = server.Password_;
    TFTPUploadPublisher good(*settings);
    EXPECT_TRUE(good.TestConnection()) << good.GetLastError().toStdString();
}

TEST(UploadFtpNames, ListingsGiveTheirNames) {
    // The sample mixes line ends and yields three names: sub/ is cut from b.pdf, the inner space
    // of "c d.gif" stays and its trailing carriage returns go. Blank lines, the two dot entries
    // and the name with a control character are dropped.
    EXPECT_EQ(ParseFtpNameList("a.html\r\nsub/b.pdf\n\r\n  \n.\n..\nbad\x01name\nc d.gif\r\r"),
              (QStringList{QStringLiteral("a.html"), QStringLiteral("b.pdf"), QStringLiteral("c d.gif")}));
    EXPECT_TRUE(ParseFtpNameList(QByteArray()).isEmpty());
}

// ---- a folder

TEST(UploadFolder, MissingParentsAreMadeAndAnUnwritableFolderFailsAtTheFirstFile) {
    const QStringList files = StageFiles(MakeTempDir(), 2);
    const QString base = MakeTempDir();
    TPublishWebSettingsForFileSystem settings;
    settings.OutputDirectory = base + QStringLiteral("/x/y/z");
    settings.OpenOutput = true;
    TFSUploadPublisher target(settings);
    // The folder does not exist yet and the connection test reports that; the uploads that follow
    // make x, y and z.
    EXPECT_FALSE(target.TestConnection());
    for (const QString& file : files)
        ASSERT_TRUE(target.UploadFile(file)) << target.GetLastError().toStdString();
    EXPECT_EQ(ReadFile(base + QStringLiteral("/x/y/z/1.pdf")), ReadFile(files[1]));
    EXPECT_EQ(target.GetResultURL(), base + QStringLiteral("/x/y/z/index.html"));

    // Below a plain file no folder can be made, whoever runs the test.
    const QString blocker = WriteFile(base + QStringLiteral("/plain"), "file");
    auto blocked = std::make_unique<TPublishWebSettingsForFileSystem>();
    blocked->OutputDirectory = blocker + QStringLiteral("/site");
    blocked->OpenOutput = false;
    // Stays in place for both uploads below, so the count of questions at the end covers the two
    // together.
    DialogAnswers answers(mrOk);
    ASSERT_NE(TUploadThread::Start(std::move(blocked), files), nullptr);
    ASSERT_TRUE(UploadsEnded());
    // The upload may have ended with its message still queued for the main thread; this pass
    // delivers it before the dialogs are counted.
    QCoreApplication::processEvents();
    // Two files were given but one message is expected: the upload stops at the first failure.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral("Unable to upload file: ")))
        << answers.Asked[0].Msg.toStdString();
    EXPECT_TRUE(answers.Asked[0].Msg.contains(QStringLiteral("site")));

    // During a release no window shows and the failure is not reported by the upload.
    ReleaseManager().ReleaseRunning = true;
    auto releasing = std::make_unique<TPublishWebSettingsForFileSystem>();
    releasing->OutputDirectory = blocker + QStringLiteral("/site");
    TUploadThread* thread = TUploadThread::Start(std::move(releasing), files);
    // Cleared as soon as Start returns, ahead of an assertion that could leave the test with the
    // flag set. The upload may still be running, so it has to go by what it found at its start.
    ReleaseManager().ReleaseRunning = false;
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->ShowProgress);
    ASSERT_TRUE(UploadsEnded());
    QCoreApplication::processEvents();
    // Still the one message of the first upload.
    EXPECT_EQ(answers.Asked.size(), 1u);
}

// ---- WebDAV

class UploadWebDav : public ::testing::Test {
protected:
    // The module is found in the system folder of this program, as the workspace finds it.
    void SetUp() override { testing_support::InstallLoftcasterModule(); }
};

TEST_F(UploadWebDav, TheCollectionIsMadeTheFilesArriveAndAWrongPasswordIsRefused) {
    testing_support::TLocalWebDavServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    const QStringList files = StageFiles(MakeTempDir(), 3);
    TPublishWebSettingsForWebDAV settings;
    // Neither level exists on the server. WebDAV makes a collection only inside an existing one,
    // so site has to be made before deep.
    settings.URL = server.Url(QStringLiteral("/site/deep/"));
    settings.UserName = QStringLiteral("publisher");
    settings.Password = QStringLiteral("secret");
    TWebDAVUploadPublisher target(settings);
    // Asserted before connecting, so that a module that could not be loaded is not mistaken for a
    // server problem.
    ASSERT_TRUE(target.Loftcaster) << target.GetLastError().toStdString();
    ASSERT_TRUE(target.Connect()) << target.GetLastError().toStdString();
    EXPECT_TRUE(target.TestConnection());
    for (const QString& file : files)
        ASSERT_TRUE(target.UploadFile(file)) << target.GetLastError().toStdString();
    for (const QString& file : files)
        EXPECT_EQ(ReadFile(server.Root + QStringLiteral("/site/deep/") + UploadFileName(file)),
                  ReadFile(file));
    EXPECT_EQ(target.GetResultURL(), server.Url(QStringLiteral("/site/deep/index.html")));

    settings.Password = QStringLiteral("wrong");
    TWebDAVUploadPublisher refused(settings);
    EXPECT_FALSE(refused.Connect());
    EXPECT_TRUE(refused.GetLastError().contains(QStringLiteral("refused")))
        << refused.GetLastError().toStdString();
    // An upload after a refused connection has to return false as well.
    EXPECT_FALSE(refused.UploadFile(files[0]));
}

// ---- the upload thread and its watchdog

class UploadWatchdog : public ::testing::Test {
protected:
    // The wait is shared by the uploads of the whole process. TearDown runs even when an assertion
    // has left the test early, so a shortened wait does not reach the tests that follow.
    void TearDown() override { SetUploadInactivityWait(std::chrono::minutes(2)); }
};

TEST_F(UploadWatchdog, AServerThatNeverAnswersEndsTheUploadAfterTheWaitAndNothingElse) {
    testing_support::TSilentPort silent;
    SetUploadInactivityWait(std::chrono::milliseconds(400));
    auto settings = std::make_unique<TPublishWebSettingsForFTP>();
    // The port travels inside the server name, as host:port.
    settings->ServerName = QStringLiteral("127.0.0.1:%1").arg(silent.Port);
    settings->OpenOutput = false;
    const QStringList files = StageFiles(MakeTempDir(), 2);
    DialogAnswers answers(mrOk);
    QElapsedTimer timer;
    timer.start();
    ASSERT_NE(TUploadThread::Start(std::move(settings), files), nullptr);
    ASSERT_TRUE(UploadsEnded(20));
    // The wait is 400 ms; ten seconds leaves room for a slow machine but is far below the two
    // minutes set in TearDown, so the shortened wait must have ended the upload.
    EXPECT_LT(timer.elapsed(), 10000);
    QCoreApplication::processEvents();
    // One message for two files, and it is the watchdog's text: the broken connection must not add
    // an error of its own.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, cUploadInactivityMessage);
}

TEST_F(UploadWatchdog, ALargeFileThatKeepsMovingIsNotEnded) {
    // The storage service takes the file over about five seconds, a little at a time; the
    // wait is longer than the transfer client's reports are apart (up to a second).
    testing_support::TLocalStorageServer server("AKID", "the-secret");
    // The file of 1536 * 1024 bytes makes 96 pieces of 16384, and 96 times 50 ms is about 4.8
    // seconds.
    server.Http().ReadBodiesSlowly(16384, 50);
    SetStorageEndpoint(server.Endpoint());
    SetUploadInactivityWait(std::chrono::milliseconds(2000));
    const QStringList files = StageFiles(MakeTempDir(), 1, 1536 * 1024);
    auto settings = std::make_unique<TPublishWebSettingsForS3>();
    settings->AccessKey = QStringLiteral("AKID");
    settings->SecretKey = QStringLiteral("the-secret");
    settings->Bucket = QStringLiteral("bucket");
    settings->OpenOutput = false;
    DialogAnswers answers(mrOk);
    QElapsedTimer timer;
    timer.start();
    ASSERT_NE(TUploadThread::Start(std::move(settings), files), nullptr);
    ASSERT_TRUE(UploadsEnded(60));
    // Over 4000 ms means that more than two waits of 2000 ms went by during the upload. If it were
    // quicker, the test would say nothing about the watchdog.
    EXPECT_GT(timer.elapsed(), 4000) << "the server did not hold the file over several waits";
    QCoreApplication::processEvents();
    // The text after << is evaluated only when the check fails, so Asked[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(answers.Asked.empty()) << answers.Asked[0].Msg.toStdString();
    EXPECT_EQ(server.ObjectsCopy()["/bucket/index%2Ehtml"], ReadFile(files[0]));
}

TEST_F(UploadWatchdog, CancelEndsTheUploadBeforeTheNextFileWithoutAMessage) {
    testing_support::TLocalFtpServer server(64 * 1024);
    ASSERT_TRUE(server.Running());
    // Six files, so that some are still waiting when the second is reached and Cancel is clicked.
    const QStringList files = StageFiles(MakeTempDir(), 6, 100 * 1024);
    DialogAnswers answers(mrOk);
    TUploadThread* thread = TUploadThread::Start(FtpSettings(server, QStringLiteral("site")), files);
    ASSERT_NE(thread, nullptr);
    // Becomes null when the thread object is deleted, so the wait below can see that the upload is
    // gone instead of reading a dead object.
    QPointer<TUploadThread> watched(thread);
    // Index 1 is the second file, so the first has been dealt with; this is what the lower bound
    // of one arrived file rests on.
    const bool seen =
        WaitFor([&] { return watched && watched->ProgressForm && watched->CurrentIndex >= 1; }, 20);
    ASSERT_TRUE(seen) << "the upload ended before its second file";
    QCoreApplication::processEvents();
    TPublishWebProgress* form = watched->ProgressForm;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Uploading generated files..."));
    EXPECT_TRUE(form->isVisible());
    // The bar counts files, not bytes.
    EXPECT_EQ(form->ProgressBar->maximum(), 6);
    SaveScreenshot(*form, QStringLiteral("web-upload-progress-form"));
    // click() runs the connected handlers on this thread before it returns, so the button must
    // already be disabled on the next line and cannot be pressed twice.
    form->Btn_Cancel->click();
    EXPECT_FALSE(form->Btn_Cancel->isEnabled());
    ASSERT_TRUE(UploadsEnded());
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.Asked.empty());
    // How far the upload got depends on timing, and the file under way at the click may be among
    // those found, so the test asks for a range of 1 to 5 and no exact number.
    const int arrived = int(QDir(server.Root + QStringLiteral("/site")).entryList(QDir::Files).size());
    EXPECT_GE(arrived, 1);
    EXPECT_LT(arrived, 6);
}

TEST(UploadResult, OnlyHttpAndHttpsAddressesAreOpened) {
    QStringList opened;
    // The opener notes the address instead of starting a browser. It refers to the local list, so
    // it must be replaced again before the test returns.
    const TNavigationOpeners previous =
        SetNavigationOpeners({[&](const QString& Address) { opened << Address; }, {}});
    DialogAnswers answers(mrOk);
    // False marks the result as a web address, which has to pass the scheme check; true, used
    // further down, lets a local path through.
    OpenUploadResult(QStringLiteral("https://example.org/site/index.html"), false);
    // The scheme is matched in any letter case and handed on in lower case, as the expected list
    // shows.
    OpenUploadResult(QStringLiteral("HTTP://example.org/"), false);
    // The last one has an accepted scheme but no host and is refused too.
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "calc.exe", "ftp://example.org/", "http://"})
        OpenUploadResult(QLatin1String(refused), false);
    OpenUploadResult(QStringLiteral("/tmp/site/index.html"), true);
    SetNavigationOpeners(previous);
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("https://example.org/site/index.html"),
                           QStringLiteral("http://example.org/"), QStringLiteral("/tmp/site/index.html")}));
    // One dialog for each of the five refused addresses and none for the three that were opened.
    EXPECT_EQ(answers.Asked.size(), 5u);
}

} // namespace atlasdesk::upload_tests
