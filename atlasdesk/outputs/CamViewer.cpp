/*
 * Opens Gerber, drill and test-point files by handing them to a separate gerbv process. A single
 * path, an output's parameter string and a file dialog are the three ways in, and they end in
 * StartCamViewer, which checks the list and starts the program. A failure travels back as text in
 * the start record's Error; the entry points put it in a box, while StartCamViewer itself shows
 * nothing. The viewer runs detached, so nothing here waits for it or learns how it ended.
 */
#include "atlasdesk/outputs/CamViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString& Caption() {
    static const QString caption = QStringLiteral("CAM Document");
    return caption;
}

} // namespace

bool IsCamFile(const QString& Path) {
    static const QStringList extensions = {
        QStringLiteral("gbr"), QStringLiteral("ger"), QStringLiteral("pho"), QStringLiteral("art"),
        QStringLiteral("gtl"), QStringLiteral("gbl"), QStringLiteral("gto"), QStringLiteral("gbo"),
        QStringLiteral("gts"), QStringLiteral("gbs"), QStringLiteral("gtp"), QStringLiteral("gbp"),
        QStringLiteral("gm1"), QStringLiteral("gko"), QStringLiteral("gml"), QStringLiteral("gp1"),
        QStringLiteral("drl"), QStringLiteral("xln"), QStringLiteral("exc"), QStringLiteral("ipc")};
    // The suffix is the part after the last dot in lower case, so "Top.Copper.GBR" gives "gbr".
    // With "top.g12" the text after the g reads as 12 and the file passes at once; "gm1" leaves
    // "m1", which reads as 0, so it needs its entry in the list.
    const QString suffix = QFileInfo(Path).suffix().toLower();
    // Inner layers of a Gerber set: ".g1", ".g2", ...
    if (suffix.size() >= 2 && suffix[0] == u'g' && suffix.mid(1).toInt() > 0) return true;
    return extensions.contains(suffix);
}

void OpenCamFile(const QString& Path) {
    const TCamViewerStart start = StartCamViewer({Path});
    if (!start.Error.isEmpty()) ShowError(start.Error, Caption());
}

QStringList CamFilesOfFolder(const QString& Folder) {
    QStringList files;
    const QDir folder(Folder);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (IsCamFile(name)) files << folder.filePath(name);
    return files;
}

// Nothing is started unless the whole list is usable: an empty list, or one path that is not a
// file (a folder counts as missing), ends in an error with ProcessId left at 0.
TCamViewerStart StartCamViewer(const QStringList& Files) {
    TCamViewerStart start;
    QStringList missing;
    for (const QString& file : Files)
        if (!QFileInfo(file).isFile()) missing << file;
    if (Files.isEmpty()) {
        start.Error = QStringLiteral("There are no Gerber or drill files to open.");
        return start;
    }
    if (!missing.isEmpty()) {
        start.Error = QStringLiteral("These files are not there: %1").arg(missing.join(QStringLiteral(", ")));
        return start;
    }
    const QString viewer = QStandardPaths::findExecutable(QStringLiteral("gerbv"));
    if (viewer.isEmpty()) {
        start.Error = QStringLiteral("CAM documents open in the Gerber and drill viewer gerbv, which is not "
                                     "installed (it was looked for in the folders of PATH); install it with "
                                     "\"apt-get install gerbv\".");
        return start;
    }
    // An absolute path begins with its root, which is what keeps a name like "-top.gbr" from being
    // read as an option. As separate list entries, paths with blanks need no quoting.
    QStringList arguments;
    // A file whose name starts with '-' is a file, not an option.
    for (const QString& file : Files)
        arguments << QFileInfo(file).absoluteFilePath();
    qint64 pid = 0;
    if (!QProcess::startDetached(viewer, arguments, QString(), &pid) || pid <= 0) {
        start.Error = QStringLiteral("%1 could not be started.").arg(viewer);
        return start;
    }
    start.ProcessId = pid;
    return start;
}

TCamViewerStart OpenCamImport(const QString& Parameters) {
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    QString kindText, folder, fileList;
    parameters.GetState_ParameterAsString(QStringLiteral("Kind"), kindText);
    parameters.GetState_ParameterAsString(QStringLiteral("Folder"), folder);
    parameters.GetState_ParameterAsString(QStringLiteral("Files"), fileList);
    TCamViewerStart start;
    // A missing or unreadable Kind reads as 0 and takes the file branch below.
    if (kindText.toInt() == 1) {
        start.Error =
            QStringLiteral("ODB++ data cannot be opened as a CAM document: the Gerber and drill viewer "
                           "gerbv does not read it. Generate Gerber and NC drill files to view them.");
    } else {
        QStringList files;
        // Drill outputs may be ".txt" files; among other outputs such a file is a report.
        const bool drill = kindText.toInt() == 3;
        for (const QString& entry : fileList.split(u',', Qt::SkipEmptyParts)) {
            const QString file = entry.trimmed();
            if (IsCamFile(file) ||
                (drill && QFileInfo(file).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0))
                files << file;
        }
        // The folder also steps in when Files had entries but none passed the filter above. Its
        // search goes by IsCamFile alone, without the ".txt" allowance for drill outputs.
        if (files.isEmpty() && !folder.isEmpty()) files = CamFilesOfFolder(folder);
        start = StartCamViewer(files);
    }
    if (!start.Error.isEmpty()) ShowError(start.Error, Caption());
    return start;
}

void NewCamDocument() {
    const QStringList files = RunOpenFilesDialog(
        QStringLiteral("Open Gerber and drill files in a CAM document"),
        QStringLiteral(
            "Gerber and drill files (*.gbr *.ger *.pho *.art *.gtl *.gbl *.gto *.gbo *.gts *.gbs *.gtp "
            "*.gbp *.gm1 *.gko *.gml *.g1 *.g2 *.g3 *.g4 *.drl *.xln *.exc *.ipc);;All files (*)"),
        QStringLiteral("gbr"));
    // No choice in the dialog ends quietly here; StartCamViewer would report the empty list as an
    // error.
    if (files.isEmpty()) return;
    const TCamViewerStart start = StartCamViewer(files);
    if (!start.Error.isEmpty()) ShowError(start.Error, Caption());
}

} // namespace atlasdesk
