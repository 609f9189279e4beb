/*
 * Runs one Python script in a child process and turns each way the run can end into a TPcbnewRun:
 * Done on success, otherwise a sentence in Error for the user. The interpreter and the script file
 * are looked for first, then the process is started, waited for and its two streams read. Failures
 * come back in the result rather than as exceptions, so a caller must look at Done before it
 * relies on Output.
 */
#include "editors/pcb/PcbnewScript.h"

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

} // namespace

TPcbnewRun RunPcbnewScript(const QString& Script, const QStringList& Arguments, int TimeoutMs,
                           const QString& What) {
    TPcbnewRun run;
    const QString python = Python();
    if (python.isEmpty() || !QFileInfo::exists(Script)) {
        run.Error =
            QStringLiteral("%1 is done by KiCad's pcbnew Python module, and %2 is missing: install the "
                           "Debian packages python3 and kicad, and keep %3 beside the module.")
                .arg(What, python.isEmpty() ? QStringLiteral("python3") : QDir::toNativeSeparators(Script),
                     QFileInfo(Script).fileName());
        return run;
    }
    QProcess process;
    process.start(python, QStringList{Script} + Arguments);
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        // Waits for the killed child to be gone, since a QProcess should not be destroyed while
        // its process still runs.
        process.waitForFinished();
        run.Error = QStringLiteral("%1 did not end.").arg(What);
        return run;
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    // Status 3 is taken to mean that pcbnew cannot be used, and a crash is put down to the same
    // cause. The exit code means nothing after a crash, so the exit status is asked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() == 3)
        run.Error = QStringLiteral("KiCad's pcbnew Python module cannot be used (install the Debian package "
                                   "kicad): %1")
                        .arg(errors);
    else if (process.exitCode() != 0)
        run.Error = errors.isEmpty() ? QStringLiteral("%1 failed.").arg(What) : errors;
    else
        run.Done = true;
    return run;
}

} // namespace pcb_editor
