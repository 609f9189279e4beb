// A local-history version of a 1 MB and a 50 MB document beside `zip -j -q` of the same
// file, in wall time (zip is a program of its own). Goal: within 1.5 times zip's time.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "BenchPeer.h"
#include "DocumentBytes.h"

namespace {

// Times the making of a history version of a generated document against a run of the zip program,
// both in one temporary folder. The class gives the history manager a fixed project name, the
// folder it was built with and the current time. The document is written once; both sides then go
// as callbacks to the measuring helper, and each deletes its previous output first.
class TBenchHistory : public atlasdesk::TAbstractLocalHistoryManager {
public:
    explicit TBenchHistory(QString Folder)
        : FFolder(std::move(Folder)) {}

protected:
    QString ProjectNameOfFile(const QString&) override { return QStringLiteral("Bench"); }
    QString ProjectFolderOfFile(const QString&) override { return FFolder; }
    QDateTime CurrentTime() override { return QDateTime::currentDateTime(); }

private:
    QString FFolder;
};

void BM_CreateVersionBesideZip(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString document = folder + QStringLiteral("Sheet1.SchDoc");
    {
        QFile file(document);
        // A short write counts as a failure too. The file closes with this block, so its buffered
        // bytes are flushed before either side reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(DocumentBytes(state.range(0))) != state.range(0)) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    const InterfacePtr<TBenchHistory> history(new TBenchHistory(folder));
    const QString version = folder + QStringLiteral("History/Sheet1.~(1).SchDoc.Zip");
    const QString peerArchive = folder + QStringLiteral("peer.zip");
    bool failed = false;
    MeasureAgainstPeerWallTime(
        state, 1,
        [&] {
            // The check below expects version number 1 in every round, so the version of the round
            // before must go.
            QFile::remove(version);
            if (history->CreateVersion(document, QString()) != 1) failed = true;
        },
        [&] {
            // zip updates an archive that already exists, which would be different work from
            // creating one.
            QFile::remove(peerArchive);
            QProcess zip;
            zip.start(QStringLiteral("zip"),
                      {QStringLiteral("-j"), QStringLiteral("-q"), peerArchive, document});
            // Waits without a time limit; the result is also false when zip could not be started.
            if (!zip.waitForFinished(-1) || zip.exitCode() != 0) failed = true;
        });
    if (failed) state.SkipWithError("a version or the zip run failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_CreateVersionBesideZip)
    ->Arg(1 << 20)
    ->Arg(50 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
