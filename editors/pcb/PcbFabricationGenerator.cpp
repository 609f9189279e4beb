#include "editors/pcb/PcbFabricationGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace pcb_editor {

namespace {

// Debian's own interpreter first: KiCad installs its pcbnew module for it, and an interpreter
// earlier on the path (a virtual environment's) does not see it.
QString Python() {
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// A plot of a large board takes a while; one that hangs is given up.
constexpr int cPlotTimeoutMs = 10 * 60 * 1000;

} // namespace

TPcbFabricationGenerator::TPcbFabricationGenerator(QString AScript)
    : FScript(std::move(AScript)) {}

WordBool TPcbFabricationGenerator::RunGenerator() {
    LastError.clear();
    const QString board = BoardPath();
    if (board.isEmpty() || !QFileInfo::exists(board))
        return Fail(QStringLiteral("the project has no KiCad board to plot (a .kicad_pcb document)."));
    const bool drill = FOutput.compare(QLatin1String("NC Drill"), Qt::CaseInsensitive) == 0;
    const QString python = Python();
    if (python.isEmpty() || !QFileInfo::exists(FScript))
        return Fail(
            QStringLiteral("the files are plotted by KiCad's pcbnew Python module, and %1 is missing: "
                           "install the Debian packages python3 and kicad, and keep %2 beside the "
                           "module.")
                .arg(python.isEmpty() ? QStringLiteral("python3") : QDir::toNativeSeparators(FScript),
                     QFileInfo(FScript).fileName()));
    const QString folder = FFolder.isEmpty() ? QFileInfo(board).absolutePath() : FFolder;
    QProcess plot;
    plot.start(python, {FScript, board, folder, drill ? QStringLiteral("drill") : QStringLiteral("gerber")});
    if (!plot.waitForFinished(cPlotTimeoutMs)) {
        plot.kill();
        plot.waitForFinished();
        return Fail(QStringLiteral("KiCad's plot of %1 did not end.").arg(QDir::toNativeSeparators(board)));
    }
    const QString errors = QString::fromUtf8(plot.readAllStandardError()).trimmed();
    if (plot.exitStatus() != QProcess::NormalExit || plot.exitCode() == 3)
        return Fail(QStringLiteral("KiCad's pcbnew Python module cannot be used (install the Debian package "
                                   "kicad): %1")
                        .arg(errors));
    if (plot.exitCode() != 0) return Fail(errors.isEmpty() ? QStringLiteral("the plot failed.") : errors);
    int written = 0;
    for (const QString& line : QString::fromUtf8(plot.readAllStandardOutput()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("file\t"))) continue;
        NotifyWritten(line.mid(5).trimmed());
        ++written;
    }
    if (!written) return Fail(QStringLiteral("KiCad's plot wrote no file."));
    return -1;
}

} // namespace pcb_editor
