// The HDL tools (ghdl, iverilog, yosys) run on written netlists by the netlist tests.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace netlist_testing {

// Exit is -1 unless the tool ended by itself, so comparing it with 0 also catches crashes and
// timeouts.
struct TToolRun {
    int Exit = -1;
    QString Output;
};

// Output holds both channels in the order they arrived. A run gets 120000 ms, two minutes; after a
// kill the second wait lets the process end before its QProcess is destroyed.
inline TToolRun RunTool(const QString& Program, const QStringList& Arguments, const QString& Folder) {
    QProcess process;
    process.setWorkingDirectory(Folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, Arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("timed out")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

inline bool HaveTool(const char* Name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(Name)).isEmpty();
}

} // namespace netlist_testing
