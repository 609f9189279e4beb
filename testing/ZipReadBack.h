// Reads an archive back with tools of its own: Python's zipfile for the entry names and
// bytes, and unzip -t for the whole archive's integrity, so a writer is never checked only
// against itself.
#pragma once

#include <map>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace testing_support {

// Entry name -> bytes, read by python3's zipfile (which also checks every CRC).
inline std::map<QString, QByteArray> ZipEntriesByPython(const QString& Archive) {
    static const char* cScript =
        "import base64, json, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "if bad: sys.exit('bad entry ' + bad)\n"
        "print(json.dumps({n: base64.b64encode(z.read(n)).decode() for n in z.namelist()}))\n";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(cScript), Archive});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::map<QString, QByteArray> entries;
    const QJsonObject object = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        entries[it.key()] = QByteArray::fromBase64(it.value().toString().toLatin1());
    return entries;
}

// unzip -t: every entry decompresses and matches its CRC.
inline void ExpectUnzipTestPasses(const QString& Archive) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-qq"), Archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString()
                                   << unzip.readAllStandardError().toStdString();
}

} // namespace testing_support
