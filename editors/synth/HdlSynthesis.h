// The HDL editor's synthesizer: turns a design's VHDL and Verilog sources into an EDIF
// netlist with the open tools the installation brings, ghdl for VHDL (to Verilog) and yosys
// for the Verilog and the netlist. Each run writes, in its output folder:
// - "<design>.edf", the netlist, only when every step succeeded (an older netlist stays as
//   it was when a step fails);
// - "<design>_synthesis.log", the report: the commands run and every line the tools wrote;
// - "<design>_vhdl.v" and "<design>_synthesis.ys", what the second step reads.
// The tools are found along PATH; a missing tool, a source the tools reject, a stop or a
// tool that runs too long fails the run with a message that says which and where.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

namespace pennant {

struct TSynthesisMessage {
    QString Kind; // "Error" or "Warning"
    QString Text;
    // Where the message points: a source file, its line and column from 1 (0 when unknown).
    QString File;
    int Line = 0;
    int Column = 0;
};

struct TSynthesisResult {
    bool Succeeded = false;
    QList<TSynthesisMessage> Messages;
};

class THdlSynthesis {
public:
    static QString NetlistExtension() { return QStringLiteral("edf"); }
    static QString ReportPath(const QString& OutputFolder, const QString& Design);
    static QString NetlistPath(const QString& OutputFolder, const QString& Design);

    // Synthesizes the sources (".vhd", ".vhdl" and ".v" files; others are left out) into
    // OutputFolder, which is made when missing. The top unit is the one no other instantiates.
    TSynthesisResult Run(const QStringList& Sources, const QString& OutputFolder, const QString& Design);
    // Ends the running step (from the event loop the run keeps turning); the run fails.
    void Abort();
    bool Running() const { return FRunning; }

    // The longest a tool may run, in milliseconds.
    int TimeOutMs = 120000;

private:
    struct TToolRun;
    bool RunTool(TToolRun& Run);

    bool FRunning = false;
    bool FAborted = false;
    QProcess* FProcess = nullptr;
};

} // namespace pennant
