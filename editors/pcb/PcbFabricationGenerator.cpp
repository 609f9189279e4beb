/*
 * Runs a plotting script on the output's board in one pass, from finding the board through
 * choosing the plot kind to reporting each file the script names.
 */
#include "editors/pcb/PcbFabricationGenerator.h"

#include "editors/pcb/PcbnewScript.h"

#include <QDir>
#include <QFileInfo>

namespace pcb_editor {

namespace {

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
    // Any output name other than NC Drill, compared without regard to case, is plotted as Gerber.
    const bool drill = FOutput.compare(QLatin1String("NC Drill"), Qt::CaseInsensitive) == 0;
    const QString folder = FFolder.isEmpty() ? QFileInfo(board).absolutePath() : FFolder;
    const TPcbnewRun plot = RunPcbnewScript(
        FScript, {board, folder, drill ? QStringLiteral("drill") : QStringLiteral("gerber")}, cPlotTimeoutMs,
        QStringLiteral("KiCad's plot of %1").arg(QDir::toNativeSeparators(board)));
    if (!plot.Done) return Fail(plot.Error);
    int written = 0;
    for (const QString& line : plot.Output.split(u'\n')) {
        // The script names each file it wrote on a line of its own, "file", a tab and the path;
        // mid(5) drops those five characters. Other output lines are skipped.
        if (!line.startsWith(QLatin1String("file\t"))) continue;
        NotifyWritten(line.mid(5).trimmed());
        ++written;
    }
    if (!written) return Fail(QStringLiteral("KiCad's plot wrote no file."));
    return -1;
}

} // namespace pcb_editor
