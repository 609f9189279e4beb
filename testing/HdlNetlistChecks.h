// The HDL tools (ghdl, iverilog, yosys) run by tests on written netlists: each tool's verdict
// on the VHDL and Verilog netlists of a sheet, a sub-sheet's module given as a stub.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "testing/TestSupport.h"

namespace netlist_testing {

struct TToolRun {
    int Exit = -1;
    QString Output;
};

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

// The module a Verilog netlist declares for its sheet, as a stub: its header and port
// declarations (up to the empty line before its wires), so that a sheet placing it as a
// sub-sheet is read against its ports.
inline QString SheetModuleStub(const QString& Netlist) {
    QString stub;
    bool in = false;
    for (const QString& line : Netlist.split(u'\n')) {
        if (!in && line.startsWith(QLatin1String("module "))) in = true;
        if (!in) continue;
        if (line.trimmed().isEmpty()) break;
        stub += line.section(QStringLiteral("//"), 0, 0) + u'\n';
    }
    return stub + QStringLiteral("endmodule\n");
}

// The name of the sheet's module in a Verilog netlist.
inline QString SheetModuleName(const QString& Netlist) {
    static const QRegularExpression module(QStringLiteral("^module (\\w+)"),
                                           QRegularExpression::MultilineOption);
    return module.match(Netlist).captured(1);
}

// What the tools say against the netlists of one sheet; empty when all of them read them.
// Stubs: Verilog files of the sub-sheets' modules.
inline QStringList HdlToolRefusals(const QString& Vhdl, const QString& Verilog,
                                   const QStringList& Stubs = {}) {
    QStringList refusals;
    const QString folder = QFileInfo(Vhdl).absolutePath();
    for (const char* standard : {"--std=08", "--std=93c"}) {
        const QString work = folder + QStringLiteral("/work") + QString::fromLatin1(standard).mid(6);
        QDir().mkpath(work);
        const TToolRun run = RunTool(
            QStringLiteral("ghdl"),
            {QStringLiteral("-a"), QString::fromLatin1(standard), QStringLiteral("--workdir=") + work, Vhdl},
            folder);
        if (run.Exit != 0) refusals << QStringLiteral("ghdl %1: %2").arg(QLatin1String(standard), run.Output);
    }
    const TToolRun iverilog = RunTool(
        QStringLiteral("iverilog"),
        QStringList{QStringLiteral("-g2005"), QStringLiteral("-t"), QStringLiteral("null"), Verilog} + Stubs,
        folder);
    if (iverilog.Exit != 0) refusals << QStringLiteral("iverilog: ") + iverilog.Output;
    if (HaveTool("yosys")) {
        QStringList reads{QStringLiteral("read_verilog \"%1\"").arg(Verilog)};
        for (const QString& stub : Stubs)
            reads << QStringLiteral("read_verilog \"%1\"").arg(stub);
        const TToolRun yosys = RunTool(QStringLiteral("yosys"),
                                       {QStringLiteral("-q"), QStringLiteral("-p"),
                                        reads.join(QStringLiteral("; ")) + QStringLiteral("; hierarchy")},
                                       folder);
        if (yosys.Exit != 0) refusals << QStringLiteral("yosys: ") + yosys.Output;
    }
    return refusals;
}

// Stubs of the sheet modules of the other netlists of a project that the netlist Verilog does
// not declare itself (the modules of its sub-sheets), written beside it; their paths.
inline QStringList SubSheetStubs(const QStringList& Netlists, const QString& Verilog) {
    const QString text = QString::fromUtf8(testing_support::ReadFile(Verilog));
    QStringList stubs;
    for (const QString& other : Netlists) {
        if (other == Verilog) continue;
        const QString netlist = QString::fromUtf8(testing_support::ReadFile(other));
        const QString name = SheetModuleName(netlist);
        if (name.isEmpty() || text.contains(QStringLiteral("\nmodule ") + name + u' ') ||
            text.contains(QStringLiteral("\nmodule ") + name + u'\n'))
            continue;
        stubs << testing_support::WriteFile(QFileInfo(Verilog).path() + QStringLiteral("/stub_") + name +
                                                QStringLiteral(".v"),
                                            SheetModuleStub(netlist).toUtf8());
    }
    return stubs;
}

} // namespace netlist_testing
