// The KiCad demo project (Debian's kicad-demos) beside a copy of the demo workspace, with its
// symbol library and library tables, for the cases that run library tools on it; and the
// life-cycle store's answers that name the project's resistor symbol in that library.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/FakeLedgerkeepModule.h"

namespace host_driver {

struct TKicadDemoCopy {
    QString Workspace; // the copy of the demo workspace's folder
    QString Folder, Sheet, Library;
};

// Empty Sheet when the demo designs are not installed.
inline TKicadDemoCopy CopyOfKicadDemo() {
    const QString demo = QStringLiteral("/usr/share/kicad/demos/pic_programmer");
    TKicadDemoCopy copy;
    copy.Workspace = CopyOfDemoWorkspace();
    if (copy.Workspace.isEmpty() || !QFileInfo::exists(demo + QStringLiteral("/pic_programmer.kicad_sch")))
        return copy;
    copy.Folder = copy.Workspace + QStringLiteral("/PicProgrammer");
    // Files already there are kept (cp tells of those by its status on some versions).
    QProcess::execute(QStringLiteral("cp"),
                      {QStringLiteral("-rn"), demo + QStringLiteral("/."), copy.Folder});
    copy.Sheet = copy.Folder + QStringLiteral("/pic_programmer.kicad_sch");
    copy.Library = copy.Folder + QStringLiteral("/libs/pic_programmer_schlib.kicad_sym");
    return copy;
}

// The store finds the resistor "R" in the library, by its nickname and by its path.
inline void ListDemoResistor(testing_support::TLoadedLedgerkeep& Store, const QString& Library) {
    Store.SetItems(QStringLiteral("found|pic_programmer_schlib|R|%1||%1|Resistor\n"
                                  "found|%1|R|%1||%1|Resistor\n"
                                  "revisions|pic_programmer_schlib|R|R\n"
                                  "revisions|%1|R|R\n")
                       .arg(Library));
}

// The shared corpus of real KiCad designs ("shared/kicad-designs" in a folder above the source
// tree), or empty without it.
inline QString KicadCorpusFolder() {
    QDir dir(QStringLiteral(RACKMERE_EXAMPLES_DIR));
    while (dir.cdUp())
        if (QFileInfo::exists(dir.filePath(QStringLiteral("shared/kicad-designs/README.md"))))
            return dir.filePath(QStringLiteral("shared/kicad-designs"));
    return QString();
}

// Runs one of the pcbnew scripts beside the PCB editor's tests ("pcbnew_footprint.py", ...)
// with KiCad's own Python module: its exit status (3: pcbnew cannot be imported, -1: it did
// not end in time), what it printed (trimmed) and its errors.
inline int RunPcbnewScript(const char* Script, const QStringList& Arguments, QString& Output,
                           QString& Errors) {
    QProcess python;
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    python.start(interpreter, QStringList{QStringLiteral(RACKMERE_EXAMPLES_DIR "/../editors/pcb/tests/") +
                                          QLatin1String(Script)} +
                                  Arguments);
    if (!python.waitForFinished(120000)) return -1;
    Output = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    Errors = QString::fromUtf8(python.readAllStandardError()).trimmed();
    return python.exitCode();
}

} // namespace host_driver
