// The firmware catalogue: versions, provider locations, index files from a local folder and
// from an HTTP server the test runs itself (200, 401, 404 and a server that stalls until
// released) and from a local TLS server (redirects that leave https are refused), image checks before use, and the worker that refreshes the catalogue.
#include <gtest/gtest.h>

#include <chrono>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "testing/LocalHttpServer.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using gatecraft_testing::WaitForRefresh;
using testing_support::TLocalHttpServer;

namespace {

using namespace std::chrono_literals;

// How long AWork took. The deadlines below are far above what the work needs and far below
// what waiting on the network would take, so that a loaded machine still passes them.
template <class F> std::chrono::milliseconds Duration(F&& AWork) {
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

struct TIndexFirmware {
    QString Version;
    QString Url;
    QByteArray Image; // its length and CRC go into the index
};

QByteArray IndexXml(const std::vector<std::pair<QString, std::vector<TIndexFirmware>>>& AClasses) {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<releases>\n";
    for (const auto& [id, firmwares] : AClasses) {
        xml += "  <class id=\"" + id.toUtf8() + "\">\n";
        for (const TIndexFirmware& f : firmwares)
            xml += "    <firmware><version>" + f.Version.toUtf8() + "</version><url>" + f.Url.toUtf8() +
                   "</url><length>" + QByteArray::number(f.Image.size()) + "</length><crc32>" +
                   QByteArray::number(Crc32Of(f.Image), 16) + "</crc32></firmware>\n";
        xml += "  </class>\n";
    }
    return xml + "</releases>\n";
}

// A TLS server on 127.0.0.1 with a certificate made for it at the test's start: the
// openssl command's test server, which answers each path with the file of that name in
// its folder, taken as a whole HTTP response.
class TLocalTlsServer {
public:
    TLocalTlsServer() {
        const int made = QProcess::execute(
            u"openssl"_qs, {u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"rsa:2048"_qs, u"-nodes"_qs, u"-days"_qs,
                            u"1"_qs, u"-subj"_qs, u"/CN=127.0.0.1"_qs, u"-addext"_qs,
                            u"subjectAltName=IP:127.0.0.1"_qs, u"-keyout"_qs, FDir + u"/key.pem"_qs,
                            u"-out"_qs, CertificateFile()});
        if (made != 0) return;
        FPort = FreePort();
        if (FPort == 0) return;
        FServer.setWorkingDirectory(FDir);
        FServer.setProcessChannelMode(QProcess::ForwardedChannels);
        FServer.start(u"openssl"_qs, {u"s_server"_qs, u"-quiet"_qs, u"-HTTP"_qs, u"-accept"_qs,
                                      u"127.0.0.1:%1"_qs.arg(FPort), u"-cert"_qs, CertificateFile(),
                                      u"-key"_qs, FDir + u"/key.pem"_qs});
        if (!FServer.waitForStarted()) return;
        for (int attempt = 0; attempt < 100 && !FListening; ++attempt) {
            FListening = Connects(FPort);
            if (!FListening) QThread::msleep(50);
        }
    }
    ~TLocalTlsServer() {
        if (FServer.state() == QProcess::NotRunning) return;
        FServer.kill();
        FServer.waitForFinished();
    }
    bool Listening() const { return FListening; }
    QString CertificateFile() const { return FDir + u"/certificate.pem"_qs; }
    QString Url(const QString& AName) const { return u"https://127.0.0.1:%1/"_qs.arg(FPort) + AName; }
    void Answer(const QString& AName, const QByteArray& AResponse) const {
        QFile file(FDir + u'/' + AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AResponse);
    }

private:
    static sockaddr_in Loopback(int APort) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(APort));
        return address;
    }
    // A port free a moment ago (the server binds it right after).
    static int FreePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        ::close(probe);
        return bound ? ntohs(address.sin_port) : 0;
    }
    static bool Connects(int APort) {
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = Loopback(APort);
        const bool connected = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(client);
        return connected;
    }

    QString FDir = testing_support::MakeTempDir(u"tls"_qs);
    QProcess FServer;
    int FPort = 0;
    bool FListening = false;
};

class FirmwareTransfers : public ::testing::Test {
protected:
    void SetUp() override { SetTransferTimeoutMs(10000); }
    void TearDown() override {
        SetTransferTimeoutMs(30000);
        SetTrustedCertificatesFile(QString());
        SetConnectWithVarnoxModeReader(nullptr);
    }
    QString Dir = testing_support::MakeTempDir();
    QString Destination = Dir + QStringLiteral("/out.bin");
    TLocalHttpServer Server;
};

TEST(FirmwareVersion, ParsesThreePartsAndToleratesTheRest) {
    const struct {
        const char* Text;
        uint32_t Version;
    } cases[] = {
        {"1.2.3", 0x010203}, {"10.11.12", 0x0A0B0C}, {"1.2", 0x010000},       {"7", 0},
        {"a.b.c", 0},        {"1.2.3.4", 0x010200},  {"256.1.300", 0x00012C}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseVersion(QString::fromLatin1(c.Text)), c.Version) << c.Text;
}

TEST(FirmwareVersion, DeviceClassKeepsEachVersionOnceInOrder) {
    TDeviceClass deviceClass(QStringLiteral("TP"));
    EXPECT_TRUE(deviceClass.AddVersion(std::make_unique<TFirmwareVersion>(u"1.2.0"_qs, u"b"_qs)));
    EXPECT_TRUE(deviceClass.AddVersion(std::make_unique<TFirmwareVersion>(u"1.0.5"_qs, u"a"_qs)));
    EXPECT_FALSE(deviceClass.AddVersion(std::make_unique<TFirmwareVersion>(u"1.2.0"_qs, u"d"_qs)));
    EXPECT_TRUE(deviceClass.AddVersion(std::make_unique<TFirmwareVersion>(u"1.2"_qs, u"c"_qs))); // 1.0.0
    ASSERT_EQ(deviceClass.Count(), 3);
    EXPECT_EQ(deviceClass.Items(0).Url, u"c");
    EXPECT_EQ(deviceClass.Items(1).Url, u"a");
    ASSERT_TRUE(deviceClass.Latest());
    EXPECT_EQ(deviceClass.Latest()->Url, u"b");
}

TEST(FirmwareProviders, LocationsOfFoldersFilesAndAddresses) {
    const QString folder = testing_support::MakeTempDir();
    const QStringList locations =
        ProviderIndexLocations({folder, u"/somewhere/Index.XML"_qs, u"http://host/fw/"_qs,
                                u"http://host/fw"_qs, u"https://h/a.xml"_qs});
    EXPECT_EQ(locations, QStringList({folder + u"/index.xml"_qs, u"/somewhere/Index.XML"_qs,
                                      u"http://host/fw/index.xml"_qs, u"http://host/fw/index.xml"_qs,
                                      u"https://h/a.xml"_qs}));
}

TEST(FirmwareIndex, FirstProviderOfAClassWinsAndUncheckableEntriesAreLeftOut) {
    const QString dir = testing_support::MakeTempDir();
    const QString image = testing_support::WriteFile(dir + u"/fw.bin"_qs, "image");
    TDeviceClasses classes;
    ASSERT_TRUE(
        ReadIndex(IndexXml({{u"TP3000"_qs, {{u"1.0.0"_qs, image, "image"}, {u"1.0.0"_qs, image, "image"}}},
                            {u"Other"_qs, {{u"2.0.0"_qs, dir + u"/missing.bin"_qs, "x"}}}}),
                  classes));
    // A later provider's versions for a class already read are ignored (ids without case).
    ASSERT_TRUE(ReadIndex(IndexXml({{u"tp3000"_qs, {{u"9.9.9"_qs, image, "image"}}}}), classes));
    // Without length and checksum an entry cannot be checked after its download.
    ASSERT_TRUE(ReadIndex("<releases><class id='Bare'><firmware><version>1.0.0</version><url>" +
                              image.toUtf8() + "</url></firmware></class><other/></releases>",
                          classes));
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes.at(u"TP3000"_qs)->Count(), 1);
    EXPECT_EQ(classes.at(u"TP3000"_qs)->Latest()->Version, 0x010000u);
    EXPECT_EQ(classes.at(u"Other"_qs)->Count(), 0); // its location is not there
    EXPECT_EQ(classes.at(u"Bare"_qs)->Count(), 0);
    EXPECT_FALSE(ReadIndex("<releases><class id='x'>", classes)); // not well-formed
    TDeviceClasses none;
    EXPECT_TRUE(ReadIndex("<catalogue><class id='x'/></catalogue>", none));
    EXPECT_TRUE(none.empty());
}

// A downloaded index nesting elements far deeper than an index needs is refused with its
// line, not read by recursion until the stack runs out.
TEST(FirmwareIndex, DeepNestingIsRefusedWithItsLine) {
    const QByteArray deep = "<releases>\n" + QByteArray("<a>").repeated(50000) +
                            QByteArray("</a>").repeated(50000) + "</releases>";
    TDeviceClasses classes;
    QString error;
    EXPECT_FALSE(ReadIndex(deep, classes, &error));
    EXPECT_TRUE(error.startsWith(u"line 2,"_qs)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"nesting too deep"_qs)) << error.toStdString();
    EXPECT_TRUE(classes.empty());
    // Deeper than the classes but within the limit reads as before.
    const QByteArray moderate = "<releases><class id='x'>" + QByteArray("<a>").repeated(20) +
                                QByteArray("</a>").repeated(20) + "</class></releases>";
    EXPECT_TRUE(ReadIndex(moderate, classes, &error));
    EXPECT_EQ(classes.size(), 1u);
}

TEST_F(FirmwareTransfers, DownloadsOnlyA2xxAnswer) {
    Server.Answer("/fw.bin", 200, "firmware bytes");
    Server.Answer("/secret.bin", 401, "login");
    ASSERT_TRUE(DownloadUrlToFile(Server.Url(u"/fw.bin"_qs), Destination));
    EXPECT_EQ(testing_support::ReadFile(Destination), "firmware bytes");

    const struct {
        const char* Path;
        const char* Status;
    } failures[] = {{"/gone.bin", "404"}, {"/secret.bin", "401"}};
    for (const auto& f : failures) {
        const QString target = Dir + u"/failed.bin"_qs;
        const TTransferResult result = DownloadUrlToFile(Server.Url(QString::fromLatin1(f.Path)), target);
        EXPECT_FALSE(result.Ok) << f.Path;
        EXPECT_TRUE(result.Error.contains(QString::fromLatin1(f.Status))) << result.Error.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << "an error page must never become a firmware file";
    }
}

TEST_F(FirmwareTransfers, AnHttpsAddressIsNeverFollowedToHttp) {
    TLocalTlsServer tls;
    ASSERT_TRUE(tls.Listening()) << "the openssl command's test server did not start";
    Server.Answer("/fw.bin", 200, "plain bytes");
    tls.Answer(u"fw.bin"_qs, "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\nsecure bytes");
    tls.Answer(u"moved.bin"_qs, "HTTP/1.0 302 Found\r\nLocation: " + Server.Url(u"/fw.bin"_qs).toUtf8() +
                                     "\r\nContent-Length: 0\r\n\r\n");
    tls.Answer(u"upgraded.bin"_qs, "HTTP/1.0 301 Moved\r\nLocation: " + tls.Url(u"fw.bin"_qs).toUtf8() +
                                        "\r\nContent-Length: 0\r\n\r\n");

    // Without the test's authority the certificate is not trusted.
    EXPECT_FALSE(DownloadUrlToFile(tls.Url(u"fw.bin"_qs), Destination));
    SetTrustedCertificatesFile(tls.CertificateFile());
    const TTransferResult secure = DownloadUrlToFile(tls.Url(u"fw.bin"_qs), Destination);
    ASSERT_TRUE(secure) << secure.Error.toStdString();
    EXPECT_EQ(testing_support::ReadFile(Destination), "secure bytes");
    ASSERT_TRUE(DownloadUrlToFile(tls.Url(u"upgraded.bin"_qs), Destination)) << "https to https is followed";

    QFile::remove(Destination);
    const TTransferResult refused = DownloadUrlToFile(tls.Url(u"moved.bin"_qs), Destination);
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(refused.Error.contains(u"redirected it away from https"_qs)) << refused.Error.toStdString();
    EXPECT_FALSE(QFile::exists(Destination));
    EXPECT_EQ(Server.RequestCount("/fw.bin"), 0) << "the plain address was never asked";
    EXPECT_FALSE(UrlIsReachable(tls.Url(u"moved.bin"_qs)));
}

TEST_F(FirmwareTransfers, ReachableMeans200Or401) {
    Server.Answer("/fw.bin", 200, "x");
    Server.Answer("/secret.bin", 401);
    EXPECT_TRUE(UrlIsReachable(Server.Url(u"/fw.bin"_qs)));
    EXPECT_TRUE(UrlIsReachable(Server.Url(u"/secret.bin"_qs)));
    EXPECT_FALSE(UrlIsReachable(Server.Url(u"/gone.bin"_qs)));
    EXPECT_FALSE(UrlIsReachable(u"file:///etc/passwd"_qs));
}

TEST_F(FirmwareTransfers, AStalledServerEndsInATimeoutNotAHang) {
    Server.Stall("/slow.bin");
    SetTransferTimeoutMs(200);
    TTransferResult result;
    const auto took = Duration([&] { result = DownloadUrlToFile(Server.Url(u"/slow.bin"_qs), Destination); });
    EXPECT_LT(took, 10s) << "the 200 ms limit ends the transfer";
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.isEmpty());
    EXPECT_FALSE(QFile::exists(Destination));
}

TEST_F(FirmwareTransfers, CredentialsNeverAppearInMessages) {
    const TTransferResult result = DownloadUrlToFile(
        u"http://reader:hunter2@127.0.0.1:%1/gone.bin"_qs.arg(Server.Url(QString()).section(u':', -1)),
        Destination);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.contains(u"hunter2")) << result.Error.toStdString();
}

TEST_F(FirmwareTransfers, AFetchedImageMustMatchTheIndex) {
    Server.Answer("/fw.bin", 200, "good image");
    TFirmwareVersion firmware(u"1.0.0"_qs, Server.Url(u"/fw.bin"_qs));
    const struct {
        int64_t Length;
        uint32_t Crc;
        bool Ok;
        const char* Says;
    } cases[] = {
        {10, Crc32Of("good image"), true, ""},
        {11, Crc32Of("good image"), false, "11"},
        {10, Crc32Of("bad image!"), false, "checksum"},
    };
    for (const auto& c : cases) {
        QFile::remove(Destination);
        firmware.Length = c.Length;
        firmware.Crc32 = c.Crc;
        const TTransferResult result = firmware.FetchFirmware(Destination);
        EXPECT_EQ(result.Ok, c.Ok) << c.Says;
        EXPECT_EQ(QFile::exists(Destination), c.Ok) << c.Says;
        if (!c.Ok) {
            EXPECT_TRUE(result.Error.contains(QString::fromLatin1(c.Says))) << result.Error.toStdString();
        }
    }
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
}

TEST_F(FirmwareTransfers, TheCatalogueMergesAFolderAndAServer) {
    const QString folder = testing_support::MakeTempDir();
    const QString localImage = testing_support::WriteFile(folder + u"/tp.bin"_qs, "local");
    testing_support::WriteFile(folder + u"/index.xml"_qs,
                               IndexXml({{u"TP3000XN"_qs, {{u"1.2.3"_qs, localImage, "local"}}}}));
    Server.Answer("/fw/al.bin", 200, "remote");
    Server.Answer("/fw/index.xml", 200,
                  IndexXml({{u"TP3000XN"_qs, {{u"9.0.0"_qs, Server.Url(u"/fw/al.bin"_qs), "remote"}}},
                            {u"TP3000AL"_qs,
                             {{u"2.0.1"_qs, Server.Url(u"/fw/al.bin"_qs), "remote"},
                              {u"2.1.0"_qs, Server.Url(u"/fw/gone.bin"_qs), "x"}}}}));

    TFirmwareManager manager;
    manager.SetProviders(folder + u"\r\n"_qs + Server.Url(u"/fw"_qs) + u"\r\n"_qs + Server.Url(u"/none"_qs));
    const int32_t before = manager.RefreshCount();
    manager.StartIndexing();
    WaitForRefresh(manager, before);

    const auto xn = manager.GetLatestVersion(u"tp3000xn"_qs);
    ASSERT_TRUE(xn);
    EXPECT_EQ(xn->Version, 0x010203u); // the folder came first
    const auto al = manager.GetLatestVersion(u"TP3000AL"_qs);
    ASSERT_TRUE(al);
    EXPECT_EQ(al->Version, 0x020001u); // 2.1.0 is not reachable
    EXPECT_FALSE(manager.GetLatestVersion(u"Unknown"_qs));
    EXPECT_EQ(Server.RequestCount("/none/index.xml"), 1);
}

TEST_F(FirmwareTransfers, WithoutThePortalConnectionTheCatalogueStaysEmpty) {
    const QString folder = testing_support::MakeTempDir();
    const QString image = testing_support::WriteFile(folder + u"/tp.bin"_qs, "x");
    testing_support::WriteFile(folder + u"/index.xml"_qs,
                               IndexXml({{u"TP"_qs, {{u"1.0.0"_qs, image, "x"}}}}));
    SetConnectWithVarnoxModeReader([] { return eDoNotConnect; });
    TFirmwareManager manager;
    manager.SetProviders(folder);
    const int32_t before = manager.RefreshCount();
    manager.StartIndexing();
    WaitForRefresh(manager, before);
    EXPECT_FALSE(manager.GetLatestVersion(u"TP"_qs));
}

// The main thread reads the catalogue while the worker waits on a provider that does not
// answer: the read must not wait for the network (a hang here fails by the test timeout).
TEST_F(FirmwareTransfers, TheCatalogueAnswersWhileAProviderStalls) {
    Server.Stall("/slow/index.xml");
    TFirmwareManager manager;
    manager.SetProviders(Server.Url(u"/slow"_qs));
    manager.StartIndexing();
    Server.WaitForStalledRequest();
    const auto took = Duration([&] {
        EXPECT_FALSE(manager.GetLatestVersion(u"TP"_qs));
        manager.SetProviders(Server.Url(u"/other"_qs));
        EXPECT_EQ(manager.GetProviderList(), QStringList{Server.Url(u"/other/index.xml"_qs)});
    });
    EXPECT_LT(took, 5s) << "the reads did not wait for the stalled provider";
    Server.ReleaseStalls();
}

// A manager that goes while its worker waits on a provider ends that transfer at once; the
// transfer limit here is far longer than any test may take.
TEST_F(FirmwareTransfers, GoesWhileAProviderStalls) {
    Server.Stall("/slow/index.xml");
    SetTransferTimeoutMs(24 * 3600 * 1000);
    auto manager = std::make_unique<TFirmwareManager>();
    manager->SetProviders(Server.Url(u"/slow"_qs));
    manager->StartIndexing();
    Server.WaitForStalledRequest();
    EXPECT_LT(Duration([&] { manager.reset(); }), 10s) << "the stalled transfer ends with the manager";
}

TEST(FirmwareManager, GoesWithoutEverStarting) {
    auto manager = std::make_unique<TFirmwareManager>();
    manager->SetProviders(u"http://127.0.0.1:9/"_qs);
    // The worker waits for the start signal and must still end.
    EXPECT_LT(Duration([&] { manager.reset(); }), 10s);
}

} // namespace
