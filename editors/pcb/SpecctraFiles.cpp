#include "editors/pcb/SpecctraFiles.h"

#include <QDir>
#include <QFileInfo>

#include "editors/pcb/PcbnewScript.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"

namespace pcb_editor {

namespace {

// A large board's design file is read and written in seconds; one that hangs is given up.
constexpr int cSpecctraTimeoutMs = 5 * 60 * 1000;

} // namespace

bool IsSpecctraDesignFile(const QString& Path) {
    // Every file whose kind is asked comes here: only a design file's suffix is opened.
    if (!Path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive)) return false;
    QByteArray head;
    QString error;
    if (!ReadFileHead(Path, 256, head, error)) return false;
    return head.trimmed().toLower().startsWith("(pcb");
}

QString ImportedBoardPath(const QString& DesignFile) {
    const QFileInfo file(DesignFile);
    const QString stem = file.absolutePath() + u'/' + file.completeBaseName();
    QString path = stem + QStringLiteral(".kicad_pcb");
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = stem + (n == 1 ? QStringLiteral(" (Specctra)") : QStringLiteral(" (Specctra %1)").arg(n)) +
               QStringLiteral(".kicad_pcb");
    return path;
}

QString ImportSpecctraDesign(const QString& Script, const QString& DesignFile) {
    const QString shown = QDir::toNativeSeparators(DesignFile);
    if (!QFileInfo(DesignFile).isFile())
        throw Exception(QStringLiteral("The Specctra design file %1 is not there.").arg(shown));
    if (!IsSpecctraDesignFile(DesignFile))
        throw Exception(
            QStringLiteral("%1 is no Specctra design file: it does not start with \"(pcb\".").arg(shown));
    const QString board = ImportedBoardPath(DesignFile);
    const TPcbnewRun run =
        RunPcbnewScript(Script, {QStringLiteral("import"), DesignFile, board}, cSpecctraTimeoutMs,
                        QStringLiteral("Making a board of %1").arg(shown));
    if (!run.Done) throw Exception(QStringLiteral("No board was made of %1: %2").arg(shown, run.Error));
    if (!QFileInfo(board).isFile())
        throw Exception(QStringLiteral("No board was made of %1: KiCad wrote no %2.")
                            .arg(shown, QDir::toNativeSeparators(board)));
    return board;
}

void ExportSpecctraDesign(const QString& Script, const QString& Board, const QString& DesignFile) {
    const QString shown = QDir::toNativeSeparators(Board);
    if (!Board.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive) || !QFileInfo(Board).isFile())
        throw Exception(
            QStringLiteral("%1 is no saved KiCad board (.kicad_pcb): save the board before its Specctra "
                           "design file is written.")
                .arg(shown));
    const TPcbnewRun run =
        RunPcbnewScript(Script, {QStringLiteral("export"), Board, DesignFile}, cSpecctraTimeoutMs,
                        QStringLiteral("Writing the Specctra design file of %1").arg(shown));
    if (!run.Done)
        throw Exception(
            QStringLiteral("The Specctra design file of %1 was not written: %2").arg(shown, run.Error));
}

} // namespace pcb_editor
