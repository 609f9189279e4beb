// The scripts beside the PCB modules that run KiCad's own pcbnew Python module (plots,
// Specctra files): one run of one with its arguments, and what it says.
#pragma once

#include <QString>
#include <QStringList>

namespace pcb_editor {

struct TPcbnewRun {
    bool Done = false; // the script ran and ended with status 0
    QString Output;    // its standard output
    QString Error;     // why not, as a user is told: a missing tool, a hang, the script's reasons
};

// Runs Script with Arguments (never through a shell), given up after TimeoutMs; What names the
// work in the reasons ("KiCad's plot of board.kicad_pcb").
TPcbnewRun RunPcbnewScript(const QString& Script, const QStringList& Arguments, int TimeoutMs,
                           const QString& What);

} // namespace pcb_editor
