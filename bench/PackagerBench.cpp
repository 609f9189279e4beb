// The project packager on a generated project of 10^3 and of 10^4 documents (about 200 MB
// either way) beside `zip -r -q` of the same tree, in wall time (zip is a program of its
// own). Goal: within 1.5 times zip's time.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/releases/Archiver.h"
#include "BenchPeer.h"
#include "DocumentBytes.h"
#include "testing/PackagerDoubles.h"

namespace {

// The total stays fixed while the count varies, so documents shrink from 209715 bytes at 1000 to
// 20971 at 10000, and a difference between the cases comes from the number of files.
constexpr int64_t cTreeBytes = 200 << 20;

void BM_PackageProjectBesideZip(benchmark::State& state) {
    using namespace packager_testing;
    const int documents = int(state.range(0));
    QTemporaryDir dir;
    const QString tree = dir.path() + QStringLiteral("/Tree");
    const auto project = InterfacePtr<TPackProject>(new TPackProject(tree + QStringLiteral("/Big.PrjFpg")));
    QDir().mkpath(tree);
    // Creates an empty project file; the folder must exist by now, and the temporary QFile closes
    // at the end of the statement.
    QFile(project->DM_ProjectFullPath()).open(QIODevice::WriteOnly);
    for (int i = 0; i < documents; ++i) {
        // Ten documents a folder, as a large design keeps its sheets.
        const QString folder = tree + QStringLiteral("/Sheets%1").arg(i / 10);
        const QString path = folder + QStringLiteral("/Sheet%1.SchDoc").arg(i);
        QDir().mkpath(folder);
        // Closed at the end of each turn, so every document is fully written before either
        // archiver reads it.
        QFile file(path);
        const QByteArray bytes = DocumentBytes(cTreeBytes / documents, uint32_t(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the tree");
            return;
        }
        project->Documents.emplace_back(new TPackDocument(path));
    }
    const auto workspace = InterfacePtr<TPackWorkspace>(new TPackWorkspace);
    workspace->Projects.push_back(project);
    workspace->Focused = InterfacePtr<IProject>(project.Get());
    atlasdesk::TArchiver archiver;
    archiver.Workspace = InterfacePtr<IWorkspace>(workspace.Get());
    archiver.ZipFileName = dir.path() + QStringLiteral("/Package.zip");
    // Both archives lie beside Tree, not in it, so neither is packed into the other.
    const QString peerArchive = dir.path() + QStringLiteral("/peer.zip");
    // Both callbacks set this by reference, and it is reported once after the measurement.
    bool failed = false;
    MeasureAgainstPeerWallTime(
        state, documents,
        [&] {
            QFile::remove(archiver.ZipFileName);
            if (!archiver.CollectItems() || !archiver.BuildPackage()) failed = true;
        },
        [&] {
            // zip updates an archive that already exists, so a leftover from the last run would
            // change the work being timed.
            QFile::remove(peerArchive);
            QProcess zip;
            zip.setWorkingDirectory(tree);
            zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"), peerArchive, "."});
            // Waits without a time limit; a zip that cannot be started also ends here as a
            // failure.
            if (!zip.waitForFinished(-1) || zip.exitCode() != 0) failed = true;
        });
    if (failed) state.SkipWithError("the package or the zip run failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * cTreeBytes);
}

// The iteration count is fixed, which spares the library's trial runs, each of which would write
// the whole tree again. With manual time, building the tree stays out of the result.
BENCHMARK(BM_PackageProjectBesideZip)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
