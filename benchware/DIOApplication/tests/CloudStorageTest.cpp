// The cloud storage client of digital-I/O applications: its signing primitives against
// published vectors, and signed downloads from a local server that checks each request's
// signature with its own HMAC (OpenSSL, not the client's code).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"
#include "benchware/DIOApplication/Rt_AmazonS3.h"
#include "testing/LocalHttpServer.h"
#include "testing/StorageSignature.h"
#include "testing/TessapackFixture.h"

namespace benchware {
namespace {

QByteArray Hex(const QByteArray& Bytes) {
    return Bytes.toHex();
}

TEST(CloudSigning, Sha1MatchesFips180Vectors) {
    EXPECT_EQ(Hex(Sha1Digest("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(Sha1Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Hex(Sha1Digest(QByteArray(1000000, 'a'))), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(Hex(Sha1Digest(QByteArray())), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(CloudSigning, HmacSha1MatchesRfc2202Vectors) {
    struct TCase {
        QByteArray Key, Data;
        const char* Digest;
    } cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {QByteArray(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Hex(HmacSha1(c.Data, c.Key)), c.Digest) << c.Data.constData();
    const QByteArray longKey(65, 'k');
    EXPECT_EQ(HmacSha1("message", longKey), HmacSha1("message", Sha1Digest(longKey)));
}

TEST(CloudSigning, Base64UrlEncodingDateAndHeaders) {
    const std::pair<QByteArray, QString> base64[] = {{"", ""},
                                                     {"f", "Zg=="},
                                                     {"fo", "Zm8="},
                                                     {"foo", "Zm9v"},
                                                     {"foob", "Zm9vYg=="},
                                                     {"fooba", "Zm9vYmE="},
                                                     {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : base64)
        EXPECT_EQ(ToBase64(bytes), text);

    const std::pair<QString, QString> urls[] = {
        {"a b/c.d", "a%20b%2Fc%2Ed"},           {"AZaz09", "AZaz09"},       {"-_~", "%2D%5F%7E"},
        {QString::fromUtf8("\xc3\xa9"), "%E9"}, {"key=1&x", "key%3D1%26x"}, {"", ""},
    };
    for (const auto& [text, encoded] : urls)
        EXPECT_EQ(UrlEncode(text), encoded) << text.toStdString();

    EXPECT_EQ(HttpDate(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::UTC)),
              "Tue, 05 Mar 2024 09:07:03 GMT");
    EXPECT_EQ(HttpDate(QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0), Qt::UTC)),
              "Sun, 01 Feb 2026 00:00:00 GMT");
    EXPECT_EQ(CanonicalizeAmzHeaders("X-Amz-Meta-B:2\nx-amz-acl:  private\nContent-MD5:abc\n"),
              "x-amz-acl:private\nx-amz-meta-b:2\n");
    EXPECT_EQ(CanonicalizeAmzHeaders(""), "");
}

TEST(CloudSigning, NamesNeverLeaveTheirFolder) {
    for (const QString& bad : QStringList{"", ".", "..", "a/b", "..\\x", "C:x", "a\nb"})
        EXPECT_THROW(CheckStorageName(bad, "application ID"), EStorageNameError) << bad.toStdString();
    EXPECT_NO_THROW(CheckStorageName("Blinker-2", "application ID"));

    QTemporaryDir folder;
    const QString root = QDir(folder.path()).absolutePath();
    EXPECT_EQ(PathBelowFolder(root, "sub/file.txt"), root + "/sub/file.txt");
    for (const QString& bad : QStringList{"../x", "sub/../../x", "/etc/passwd", "C:/x", ""})
        EXPECT_THROW(PathBelowFolder(root, bad), EStorageNameError) << bad.toStdString();
    ASSERT_TRUE(QFile::link("/tmp", root + "/out"));
    EXPECT_THROW(PathBelowFolder(root, "out/x"), EStorageNameError);
}

TEST(CloudSigning, KeyPrefixGetsOneSlash) {
    for (const QString& prefix : QStringList{"App", "App/"}) {
        TAmazonAccount account;
        account.KeyPrefix = prefix;
        EXPECT_EQ(account.NewStoredObject("b", "n", "/tmp/n", "App.DIOApp")->Key, "App/App.DIOApp");
    }
    TAmazonAccount plain;
    EXPECT_EQ(plain.NewStoredObject("b", "n", "/tmp/n", "x")->Key, "x");
}

// ---------------------------------------------------------------------------------------
// Downloads from a server that checks signatures

const QString cKeyId = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString cSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");

class CloudDownload : public ::testing::Test {
protected:
    void SetUp() override {
        Server.Handle([this](const std::string& Head) {
            using TAnswer = testing_support::TLocalHttpServer::TAnswer;
            if (!testing_support::SignatureMatches(Head, cKeyId.toStdString(), ServerSecret))
                return TAnswer::Of(403, "<Error><Code>SignatureDoesNotMatch</Code></Error>");
            const std::string path = testing_support::RequestPath(Head);
            if (path == "/dioapps/Blinker%2FBlinker%2EDIOApp") return TAnswer::Of(200, Container);
            if (path == "/dioapps/Cut%2FCut%2EDIOApp") {
                TAnswer cut{200, Container.left(Container.size() / 2), false, Container.size(), {}};
                return cut;
            }
            return TAnswer::Of(404, "<Error><Code>NoSuchKey</Code></Error>");
        });
        Container = testing_support::MakeTessapack(
            {{"Blinker.PrjScr", "[Design]\n"}, {"Main.pas", "procedure Start; begin end;\n"}});
        TAmazonS3Settings settings;
        settings.Endpoint = Server.Url("");
        settings.Bucket = "dioapps";
        settings.AccountLabel = "Bench";
        settings.AccessKeyId = cKeyId;
        settings.SecretAccessKey = cSecret;
        settings.Write();
        RegisterAmazonS3Provider();
    }

    testing_support::TLocalHttpServer Server;
    std::string ServerSecret = cSecret.toStdString();
    QByteArray Container;
    QTemporaryDir Folder;
};

TEST_F(CloudDownload, SignedRequestFetchesAndUnpacksTheApplication) {
    TDIOAppExternalStorageManager manager("amazons3");
    ASSERT_TRUE(manager.HasProvider());
    manager.SetApplicationID("Blinker");
    manager.DownloadTo(Folder.path() + "/external-storage");
    EXPECT_TRUE(QFile::exists(Folder.path() + "/external-storage/Blinker.PrjScr"));
    EXPECT_TRUE(QFile::exists(Folder.path() + "/external-storage/Main.pas"));
}

TEST_F(CloudDownload, FailuresLeaveNoFileAndNameTheirStatusButNotTheSecret) {
    struct TCase {
        const char* Id;
        bool WrongSecret;
        const char* Message;
    } cases[] = {
        {"Blinker", true, "status 403"},
        {"Missing", false, "status 404"},
        {"Cut", false, "failed"},
    };
    for (const TCase& c : cases) {
        ServerSecret = c.WrongSecret ? "another secret" : cSecret.toStdString();
        TAmazonAccount account;
        account.AccessKeyId = cKeyId;
        account.SecretAccessKey = cSecret;
        account.Endpoint = Server.Url("");
        account.KeyPrefix = c.Id;
        const QString target = Folder.path() + "/" + c.Id + ".DIOApp";
        TAmazonStoredObject* object =
            account.NewStoredObjectForFile("dioapps", target, QString(c.Id) + ".DIOApp");
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->Fetch(account)) << c.Id;
        EXPECT_FALSE(QFile::exists(target)) << c.Id;
        EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << c.Id;
        EXPECT_TRUE(object->Connection().ErrorText.contains(c.Message))
            << object->Connection().ErrorText.toStdString();
        EXPECT_FALSE(object->Connection().ErrorText.contains(cSecret));

        TDIOAppExternalStorageManager manager("AmazonS3");
        manager.SetApplicationID(c.Id);
        try {
            manager.DownloadTo(Folder.path() + "/unpacked");
            ADD_FAILURE() << c.Id << " was reported as fetched";
        } catch (const EExternalStorageError& E) {
            EXPECT_TRUE(E.Message().contains(c.Message)) << E.Message().toStdString();
            EXPECT_FALSE(E.Message().contains(cSecret));
        }
        EXPECT_FALSE(QDir(Folder.path() + "/unpacked").exists());
    }
}

TEST_F(CloudDownload, EndpointSchemesAndApplicationIds) {
    TAmazonConnection connection;
    TAmazonAccount account;
    account.SecretAccessKey = cSecret;
    int64_t length = 0;
    account.Endpoint = "ftp://127.0.0.1";
    EXPECT_EQ(GetStorageObject(connection, account, "b", length, "", Folder.path() + "/f", "k"), 0);
    EXPECT_TRUE(connection.ErrorText.contains("not an http:// or https:// URL"));
    // An https endpoint is taken; here nobody listens on the port, so the transfer fails.
    account.Endpoint = "https://127.0.0.1:1";
    EXPECT_EQ(GetStorageObject(connection, account, "b", length, "", Folder.path() + "/f", "k"), 0);
    EXPECT_FALSE(connection.ErrorText.contains("not an http://"));
    EXPECT_FALSE(QFile::exists(Folder.path() + "/f"));

    TDIOAppExternalStorageManager manager("AmazonS3");
    EXPECT_THROW(manager.SetApplicationID("../Blinker"), EStorageNameError);
    EXPECT_FALSE(TDIOAppExternalStorageManager("NoSuchProvider").HasProvider());
}

} // namespace
} // namespace benchware
