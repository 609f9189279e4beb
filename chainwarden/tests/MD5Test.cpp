// The MD5 digest against the RFC 1321 test suite and against md5sum.
#include <gtest/gtest.h>

#include <QProcess>

#include "chainwarden/Rt_MD5.h"
#include "testing/TestSupport.h"

using chainwarden::MD5FileDigestText;
using chainwarden::TMD5;

TEST(MD5, RfcTestSuite) {
    const struct {
        const char* Message;
        const char* Digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) {
        TMD5 md5;
        md5.Update(QByteArray(c.Message));
        EXPECT_EQ(md5.DigestText(), QLatin1String(c.Digest)) << c.Message;
        // Fed one byte at a time, across block boundaries, the same.
        TMD5 bytewise;
        for (const char* p = c.Message; *p; ++p)
            bytewise.Update(p, 1);
        EXPECT_EQ(bytewise.DigestText(), QLatin1String(c.Digest)) << c.Message;
    }
}

TEST(MD5, DigestDoesNotEndTheMessage) {
    TMD5 md5;
    md5.Update(QByteArray("ab"));
    const auto first = md5.Digest();
    EXPECT_EQ(md5.Digest(), first);
    EXPECT_EQ(&md5.Digest(), &md5.Digest());
    md5.Update(QByteArray("c"));
    EXPECT_EQ(md5.DigestText(), "900150983CD24FB0D6963F7D28E17F72");
    md5.Reset();
    EXPECT_EQ(md5.DigestText(), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(MD5, FileDigestEqualsMd5sum) {
    const QString dir = testing_support::MakeTempDir();
    // Sizes around the 8192-byte read block, an exact multiple among them.
    for (const int size : {0, 100, 8191, 8192, 16384, 20000}) {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 131 + size) & 0xFF);
        const QString path = testing_support::WriteFile(dir + QStringLiteral("/f%1.bin").arg(size), data);
        QProcess md5sum;
        md5sum.start(QStringLiteral("md5sum"), {path});
        ASSERT_TRUE(md5sum.waitForFinished());
        const QString expected = QString::fromLatin1(md5sum.readAllStandardOutput().left(32)).toUpper();
        EXPECT_EQ(MD5FileDigestText(path), expected) << size;
    }
}

TEST(MD5, MissingFileRaisesCannotOpen) {
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/none.kvo");
    try {
        MD5FileDigestText(path);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file ") + path);
    }
}
