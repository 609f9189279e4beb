/*
 * Checks Specctra design and session files by suffix and first word, derives the file names that
 * go with a board, and has pcbnew do the conversions through RunPcbnewScript. Import, export and
 * routing share one shape: inputs are checked before Python is started, the script runs with a
 * verb (import, export or session) and paths, and a failure is raised as an Exception that names
 * the file. Export and routing let the script write into a scratch folder and read the result back
 * as bytes. Export then saves those bytes atomically, while routing hands them to its caller with
 * the counts parsed from the script's output.
 */
#include "editors/pcb/SpecctraFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "editors/pcb/PcbnewScript.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"

namespace pcb_editor {

namespace {

// A large board's design file is read and written in seconds; one that hangs is given up.
constexpr int cSpecctraTimeoutMs = 5 * 60 * 1000;

// Whether the file of the suffix starts with the list of that name: every file whose kind is
// asked comes here, so only a file of the suffix is opened.
bool StartsWithList(const QString& Path, QLatin1String Suffix, const char* List) {
    if (!Path.endsWith(Suffix, Qt::CaseInsensitive)) return false;
    QByteArray head;
    QString error;
    if (!ReadFileHead(Path, 256, head, error)) return false;
    // Leading white space is dropped and the head is lowered, so "\n (PCB amp" is compared as
    // "(pcb amp". List must therefore be given in lower case. An unreadable file simply counts as
    // not of the kind.
    return head.trimmed().toLower().startsWith(List);
}

// A folder of our own for what pcbnew writes, so that the user's file is replaced in one step.
std::unique_ptr<QTemporaryDir> ScratchFolder() {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        throw Exception(QStringLiteral("No temporary folder can be made for KiCad's output: %1")
                            .arg(folder->errorString()));
    return folder;
}

// Reads what the script left in the scratch folder. An empty file is refused like an unreadable
// one: the read itself then succeeds and leaves error empty, which is why the message supplies its
// own reason.
QByteArray ReadMade(const QString& Path, const QString& What) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error) || bytes.isEmpty())
        throw Exception(QStringLiteral("%1: KiCad wrote nothing readable (%2).")
                            .arg(What, error.isEmpty() ? QStringLiteral("an empty file") : error));
    return bytes;
}

} // namespace

bool IsSpecctraDesignFile(const QString& Path) {
    return StartsWithList(Path, QLatin1String(".dsn"), "(pcb");
}

bool IsSpecctraSessionFile(const QString& Path) {
    return StartsWithList(Path, QLatin1String(".ses"), "(session");
}

QString DesignFileBeside(const QString& Board) {
    const QFileInfo file(Board);
    // Only the last suffix is replaced, so a dotted name survives: /w/amp.v2.kicad_pcb gives
    // /w/amp.v2.dsn.
    return file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral(".dsn");
}

QString SessionDesignName(const QString& SessionFile) {
    QByteArray head;
    QString error;
    if (ReadFileHead(SessionFile, 4096, head, error)) {
        // The name may be quoted or bare. It starts with a character that is no space and is
        // matched lazily, so that a closing quote and trailing spaces stay outside the capture.
        static const QRegularExpression base(
            QStringLiteral(R"re(\(\s*base_design\s+"?([^"()\s][^"()]*?)"?\s*\))re"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch found = base.match(QString::fromUtf8(head));
        if (found.hasMatch()) {
            // The design may have been named with a Windows path. Turning backslashes into slashes
            // lets QFileInfo find the folder part on any platform: C:\work\amp.dsn becomes
            // C:/work/amp.dsn and yields "amp".
            const QString name =
                QFileInfo(QString(found.captured(1)).replace(u'\\', u'/')).completeBaseName();
            if (!name.isEmpty()) return name;
        }
    }
    return QFileInfo(SessionFile).completeBaseName();
}

QString ImportedBoardPath(const QString& DesignFile) {
    const QFileInfo file(DesignFile);
    const QString stem = file.absolutePath() + u'/' + file.completeBaseName();
    QString path = stem + QStringLiteral(".kicad_pcb");
    // The name is built from n before n is raised: the first clash gives the unnumbered
    // "(Specctra)", the second, with n at 2, gives "(Specctra 2)".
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
    // The script writes straight to this path, without a scratch folder, because the name was
    // chosen for having no file there to replace.
    const QString board = ImportedBoardPath(DesignFile);
    const TPcbnewRun run =
        RunPcbnewScript(Script, {QStringLiteral("import"), DesignFile, board}, cSpecctraTimeoutMs,
                        QStringLiteral("Making a board of %1").arg(shown));
    if (!run.Done) throw Exception(QStringLiteral("No board was made of %1: %2").arg(shown, run.Error));
    // Status 0 alone is not taken as proof: the caller opens the path that is returned, so the
    // file has to be there.
    if (!QFileInfo(board).isFile())
        throw Exception(QStringLiteral("No board was made of %1: KiCad wrote no %2.")
                            .arg(shown, QDir::toNativeSeparators(board)));
    return board;
}

void ExportSpecctraDesign(const QString& Script, const QString& Board, const QString& DesignFile) {
    const QString shown = QDir::toNativeSeparators(Board);
    // pcbnew reads the board from disk, so a path without a file behind it, such as that of a
    // board not saved yet, has nothing to export.
    if (!Board.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive) || !QFileInfo(Board).isFile())
        throw Exception(
            QStringLiteral("%1 is no saved KiCad board (.kicad_pcb): save the board before its Specctra "
                           "design file is written.")
                .arg(shown));
    const QString target = QDir::toNativeSeparators(DesignFile);
    // A design file of another program under the name (a schematic's ".dsn") is not the
    // router's to replace.
    if (QFileInfo::exists(DesignFile) && !IsSpecctraDesignFile(DesignFile))
        throw Exception(QStringLiteral("The Specctra design file of %1 was not written: %2 is there and is "
                                       "no Specctra design file, so it is left as it is.")
                            .arg(shown, target));
    // Said before KiCad is started for a file that could not be kept.
    if (const QFileInfo folder(QFileInfo(DesignFile).absolutePath()); !folder.isDir() || !folder.isWritable())
        throw Exception(QStringLiteral("The Specctra design file of %1 was not written: the folder %2 cannot be "
                                       "written.")
                            .arg(shown, QDir::toNativeSeparators(folder.absoluteFilePath())));
    // The folder is deleted with this object, so it has to live until ReadMade has taken the
    // bytes.
    const std::unique_ptr<QTemporaryDir> scratch = ScratchFolder();
    const QString made = scratch->filePath(QFileInfo(DesignFile).fileName());
    const TPcbnewRun run =
        RunPcbnewScript(Script, {QStringLiteral("export"), Board, made}, cSpecctraTimeoutMs,
                        QStringLiteral("Writing the Specctra design file of %1").arg(shown));
    if (!run.Done)
        throw Exception(
            QStringLiteral("The Specctra design file of %1 was not written: %2").arg(shown, run.Error));
    const QByteArray bytes = ReadMade(made, QStringLiteral("The Specctra design file of %1").arg(shown));
    try {
        // DesignFile is touched only here, after the script has succeeded and its output has been
        // read. A failure further up leaves an existing design file as it was.
        SaveFileAtomically(DesignFile, bytes);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("The Specctra design file of %1 was not written to %2: %3")
                            .arg(shown, target, e.Message()));
    }
}

TRoutedBoard RouteBoardBySession(const QString& Script, const QString& SessionFile, const QString& Board) {
    const QString shown = QDir::toNativeSeparators(SessionFile);
    if (!QFileInfo(SessionFile).isFile())
        throw Exception(QStringLiteral("The Specctra session file %1 is not there.").arg(shown));
    if (!IsSpecctraSessionFile(SessionFile))
        throw Exception(QStringLiteral("%1 is no Specctra session file: it does not start with \"(session\".")
                            .arg(shown));
    if (!Board.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive) || !QFileInfo(Board).isFile())
        throw Exception(
            QStringLiteral("The session %1 cannot route %2: it is no saved KiCad board (.kicad_pcb).")
                .arg(shown, QDir::toNativeSeparators(Board)));
    const std::unique_ptr<QTemporaryDir> scratch = ScratchFolder();
    // The script gets the board as input and a separate path for its result, which is how the
    // board's own file stays untouched until the caller saves Bytes.
    const QString made = scratch->filePath(QFileInfo(Board).fileName());
    const TPcbnewRun run =
        RunPcbnewScript(Script, {QStringLiteral("session"), SessionFile, Board, made}, cSpecctraTimeoutMs,
                        QStringLiteral("Routing %1 as %2 says").arg(QDir::toNativeSeparators(Board), shown));
    if (!run.Done)
        throw Exception(QStringLiteral("The session %1 was not imported: %2").arg(shown, run.Error));
    TRoutedBoard routed;
    routed.Bytes = ReadMade(made, QStringLiteral("The board routed by %1").arg(shown));
    int routes = 0;
    // The names are a contract with the script's output and must match its words exactly. A name
    // that is not printed leaves its count at 0, and a printed name that is not listed here is
    // passed over.
    const std::pair<const char*, int*> counts[] = {{"routes", &routes},
                                                   {"tracks", &routed.Tracks},
                                                   {"arcs", &routed.Arcs},
                                                   {"vias", &routed.Vias},
                                                   {"removed tracks", &routed.RemovedTracks},
                                                   {"removed vias", &routed.RemovedVias},
                                                   {"wires of other shapes", &routed.OtherWires},
                                                   {"moved footprints", &routed.MovedFootprints},
                                                   {"turned footprints", &routed.TurnedFootprints},
                                                   {"flipped footprints", &routed.FlippedFootprints},
                                                   {"pin swaps", &routed.PinSwaps}};
    for (const QString& line : run.Output.split(u'\n')) {
        // Each line is a name, a tab and a number: "tracks\t370" gives the name "tracks" and the
        // value "370". A line without a tab gives an empty value, which toInt reads as 0.
        const QString name = line.section(u'\t', 0, 0), value = line.section(u'\t', 1);
        for (const auto& [what, count] : counts)
            if (name == QLatin1String(what)) *count = value.toInt();
    }
    routed.Routes = routes != 0;
    return routed;
}

} // namespace pcb_editor
