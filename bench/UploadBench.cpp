// A published site of 200 files (50 MB) uploaded to the local FTP server through the FTP
// upload target, beside the curl command line uploading the same files in one run (one
// session, active data connections like the target's).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/UploadPublishers.h"
#include "BenchPeer.h"
#include "testing/LocalUploadServers.h"

namespace {

constexpr int cFiles = 200;
// 52,428,800 / 200 = 262,144 bytes, 256 KiB a file with no remainder.
constexpr int cFileSize = 50 * 1024 * 1024 / cFiles;

void BM_UploadSiteByFtp(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    // The application keeps a reference to argc and uses argv, so both are declared before it and
    // outlive it.
    QCoreApplication app(argc, argv);
    QTemporaryDir staging, served;
    QStringList files;
    for (int i = 0; i < cFiles; ++i) {
        QByteArray data(cFileSize, '\0');
        // Every 64th byte is set and the rest stay zero: file 1 gets 1, 65, 129, 193 (modulo 256)
        // over and over. The first byte is i, below 200, so no two files are equal.
        for (int j = 0; j < cFileSize; j += 64)
            data[j] = char(i + j);
        const QString path = staging.path() + QStringLiteral("/%1.pdf").arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        files << path;
    }
    testing_support::TLocalFtpServer server(served.path(), 0, QStringLiteral("publisher"),
                                            QStringLiteral("secret"));
    if (!server.Running()) {
        state.SkipWithError("the FTP server did not start");
        return;
    }
    atlasdesk::TPublishWebSettingsForFTP settings;
    settings.ServerName = server.ServerName();
    settings.UserName = server.UserName;
    settings.Password = server.Password_;
    settings.OutputDirectory = QStringLiteral("ours");
    const QString peerUrl = QStringLiteral("ftp://publisher:secret@%1/peer/").arg(server.ServerName());
    // curl expands the braces to one upload per file and, as the URL ends in a slash, appends each
    // file's own name. The paths must hold no comma or brace.
    const QString peerFiles = u'{' + files.join(u',') + u'}';

    MeasureAgainstPeerWallTime(
        state, cFiles,
        [&] {
            // Connecting is inside the measured work, as it is for curl. After the first failure
            // ok stays false and the remaining files are not tried.
            atlasdesk::TFTPUploadPublisher target(settings);
            bool ok = target.Connect();
            for (const QString& file : files)
                ok = ok && target.UploadFile(file);
            if (!ok) state.SkipWithError(target.GetLastError().toStdString().c_str());
        },
        [&] {
            QProcess curl;
            curl.start(QStringLiteral("curl"),
                       {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--ftp-port"),
                        QStringLiteral("-"), QStringLiteral("--ftp-create-dirs"), QStringLiteral("-T"),
                        peerFiles, peerUrl});
            // Ten minutes, in place of QProcess's default of 30 seconds.
            curl.waitForFinished(600000);
            if (curl.exitCode() != 0) state.SkipWithError("curl failed");
        });
}
// The times come from the measuring helper, not the library's own clock, and the count is fixed at
// four rounds instead of being searched for.
BENCHMARK(BM_UploadSiteByFtp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

} // namespace
