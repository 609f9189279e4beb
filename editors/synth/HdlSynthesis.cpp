/*
 * Turns VHDL and Verilog sources into an EDIF netlist by running ghdl and yosys as child
 * processes. Run sorts the sources, has ghdl translate the VHDL into one Verilog file, then gives
 * that and the other Verilog to yosys in a generated script. RunTool runs one tool inside a local
 * event loop, so other code of the host, including Abort or a second call of Run, can be entered
 * meanwhile. FRunning, FAborted and FProcess are the state these calls share. What the tools print
 * is turned into messages, and each run that got past its first checks leaves a report.
 */
#include "editors/synth/HdlSynthesis.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include "platform/AtomicFile.h"

namespace pennant {

namespace {

bool IsVhdl(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix().toLower();
    return suffix == QLatin1String("vhd") || suffix == QLatin1String("vhdl");
}

bool IsVerilog(const QString& Path) {
    return QFileInfo(Path).suffix().compare(QLatin1String("v"), Qt::CaseInsensitive) == 0;
}

// A file name in a yosys script: quoted, so that spaces and ';' stay in the name.
bool QuotableInScript(const QString& Path) {
    // Inside quotes a further quote would end the name early, and a line break would end the
    // command.
    return !Path.contains(u'"') && !Path.contains(u'\n') && !Path.contains(u'\r');
}

QString Quoted(const QString& Path) {
    return u'"' + Path + u'"';
}

// A message without a place keeps an empty File and 0 for Line and Column.
TSynthesisMessage Message(const QString& Kind, const QString& Text, const QString& File = QString(),
                          int Line = 0, int Column = 0) {
    return TSynthesisMessage{Kind, Text, File, Line, Column};
}

// ghdl: "file:line:col: text", "file:line:col:warning: text"; a line without a place is
// the program's own ("/usr/bin/ghdl: cannot find entity ...").
void ReadGhdlMessages(const QString& Output, bool Failed, QList<TSynthesisMessage>& Messages) {
    // The file part is matched as short as possible, up to the first ":number:number:".
    // "top.vhd:12:5:warning: text" gives top.vhd, 12, 5 and the kind warning; with no kind the
    // line is an error.
    static const QRegularExpression located(
        QStringLiteral("^(.+?):(\\d+):(\\d+):\\s*(?:(warning|note):)?\\s*(.*)$"));
    bool anyError = false;
    for (const QString& line : Output.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = located.match(line);
        if (match.hasMatch()) {
            const QString kind = match.captured(4);
            // Notes are dropped, so they neither reach the user nor count as the reason for a
            // failure.
            if (kind == QLatin1String("note")) continue;
            const bool warning = kind == QLatin1String("warning");
            anyError |= !warning;
            // The text shows the bare file name for reading, while the File field keeps the path
            // as ghdl printed it.
            Messages << Message(warning ? QStringLiteral("Warning") : QStringLiteral("Error"),
                                QFileInfo(match.captured(1)).fileName() + u':' + match.captured(2) + u':' +
                                    match.captured(3) + QStringLiteral(": ") + match.captured(5).trimmed(),
                                match.captured(1), match.captured(2).toInt(), match.captured(3).toInt());
        } else if (Failed && !line.contains(QLatin1String(":note:")) && line.contains(u':') &&
                   !line.startsWith(u' ')) {
            // Lines without a place count only after a failed run, and indented ones are skipped.
            // The part before the first colon is the program's path, so "/usr/bin/ghdl: cannot
            // find entity" becomes "ghdl: cannot find entity".
            anyError = true;
            Messages << Message(QStringLiteral("Error"),
                                QStringLiteral("ghdl: ") + line.section(u':', 1).trimmed());
        }
    }
    // A failed run must give at least one error, even when no line of its output was recognized.
    if (Failed && !anyError)
        Messages << Message(QStringLiteral("Error"),
                            QStringLiteral("ghdl could not synthesize the VHDL sources"));
}

// yosys: "file:line: ERROR: text", "ERROR: text", "Warning: text".
void ReadYosysMessages(const QString& Output, bool Failed, QList<TSynthesisMessage>& Messages) {
    static const QRegularExpression located(QStringLiteral("^(.+?):(\\d+): ERROR: (.*)$"));
    bool anyError = false;
    for (const QString& line : Output.split(u'\n', Qt::SkipEmptyParts)) {
        // Tried first because a located error does not begin with "ERROR: ". The numbers 7 and 9
        // further down are the lengths of the prefixes "ERROR: " and "Warning: ".
        const QRegularExpressionMatch match = located.match(line);
        if (match.hasMatch()) {
            anyError = true;
            Messages << Message(QStringLiteral("Error"),
                                QFileInfo(match.captured(1)).fileName() + u':' + match.captured(2) +
                                    QStringLiteral(": ") + match.captured(3).trimmed(),
                                match.captured(1), match.captured(2).toInt());
        } else if (line.startsWith(QLatin1String("ERROR: "))) {
            anyError = true;
            Messages << Message(QStringLiteral("Error"), QStringLiteral("yosys: ") + line.mid(7).trimmed());
        } else if (line.startsWith(QLatin1String("Warning: "))) {
            Messages << Message(QStringLiteral("Warning"), QStringLiteral("yosys: ") + line.mid(9).trimmed());
        }
    }
    if (Failed && !anyError)
        Messages << Message(QStringLiteral("Error"), QStringLiteral("yosys could not synthesize the design"));
}

} // namespace

// One start of a tool: the constructor takes what to run, and RunTool fills in the rest. An empty
// Failure says only that the tool reached its own end, so ExitCode has to be looked at as well.
struct THdlSynthesis::TToolRun {
    TToolRun(QString ATool, QStringList AArguments, QString AWorkingFolder)
        : Tool(std::move(ATool))
        , Arguments(std::move(AArguments))
        , WorkingFolder(std::move(AWorkingFolder)) {}
    QString Tool;
    QStringList Arguments;
    QString WorkingFolder;
    QByteArray Output; // standard output
    QByteArray Errors; // standard error
    QString Failure;   // why the tool did not run to its end; empty when it did
    int ExitCode = -1;
};

QString THdlSynthesis::ReportPath(const QString& OutputFolder, const QString& Design) {
    return QDir(OutputFolder).filePath(Design + QStringLiteral("_synthesis.log"));
}

QString THdlSynthesis::NetlistPath(const QString& OutputFolder, const QString& Design) {
    return QDir(OutputFolder).filePath(Design + u'.' + NetlistExtension());
}

// Returns true when the tool ended by itself, even with an exit code other than 0. It blocks its
// caller but not the host, whose events are handled by the loop inside.
bool THdlSynthesis::RunTool(TToolRun& Run) {
    QProcess process;
    process.setProgram(Run.Tool);
    process.setArguments(Run.Arguments);
    process.setWorkingDirectory(Run.WorkingFolder);
    // A tool that tries to read its input meets the end of the file at once instead of waiting for
    // someone to type.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        Run.Failure = QStringLiteral("%1 could not be started: %2").arg(Run.Tool, process.errorString());
        return false;
    }
    // From here on Abort can reach the process. The pointer refers to a local variable, so it has
    // to be cleared before this method returns.
    FProcess = &process;
    bool timedOut = false;
    {
        // The host's windows keep answering (and a stop can arrive) while the tool runs.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                         [&] { Run.Output += process.readAllStandardOutput(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                         [&] { Run.Errors += process.readAllStandardError(); });
        // The loop is the timer's context, so the timer dies with it and cannot touch these local
        // variables later. The flag is set before the kill so that the end is put down to the time
        // limit.
        QTimer::singleShot(TimeOutMs, &loop, [&] {
            timedOut = true;
            process.kill();
        });
        // A process that has already ended would never send the finished signal the loop waits
        // for, so the loop is entered only while it is still running.
        if (process.state() != QProcess::NotRunning && !FAborted) loop.exec();
    }
    // Reached with a live process when the loop was skipped because of an abort. The process must
    // be gone before its QProcess object is destroyed at the end of this method.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    FProcess = nullptr;
    // Picks up what arrived after the last ready signal was handled.
    Run.Output += process.readAllStandardOutput();
    Run.Errors += process.readAllStandardError();
    // A killed process also counts as ended abnormally, so the abort and the time limit are tested
    // first; otherwise their own reasons would be lost.
    if (FAborted)
        Run.Failure = QStringLiteral("the synthesis was stopped");
    else if (timedOut)
        Run.Failure = QStringLiteral("%1 ran longer than %2 s and was ended")
                          .arg(QFileInfo(Run.Tool).fileName())
                          .arg(TimeOutMs / 1000);
    else if (process.exitStatus() != QProcess::NormalExit)
        Run.Failure = QStringLiteral("%1 ended abnormally").arg(QFileInfo(Run.Tool).fileName());
    Run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return Run.Failure.isEmpty();
}

// Only marks the run and kills the current tool, then returns at once. RunTool sees the flag when
// its loop ends, and Run finishes with the failure and its report.
void THdlSynthesis::Abort() {
    if (!FRunning) return;
    FAborted = true;
    if (FProcess) FProcess->kill();
}

TSynthesisResult THdlSynthesis::Run(const QStringList& Sources, const QString& OutputFolder,
                                    const QString& Design) {
    TSynthesisResult result;
    // Adds the message and returns a copy of the result, so that a check can fail in one
    // statement.
    auto fail = [&](const QString& Text) {
        result.Messages << Message(QStringLiteral("Error"), Text);
        return result;
    };
    // The event loop in RunTool makes it possible to get here while a run is under way, and a
    // second run would overwrite the shared FProcess and FAborted.
    if (FRunning) return fail(QStringLiteral("A synthesis is already running"));
    // The design name is the stem of the output files, so a slash in it would lead to another
    // folder.
    if (Design.isEmpty() || Design.contains(u'/') || Design == QLatin1String(".."))
        return fail(QStringLiteral("\"%1\" cannot name a netlist file").arg(Design));
    QStringList vhdl, verilog;
    // The paths are made absolute because the tools run with the output folder as their working
    // folder. A file with any other suffix is passed over without a message.
    for (const QString& source : Sources) {
        if (IsVhdl(source))
            vhdl << QFileInfo(source).absoluteFilePath();
        else if (IsVerilog(source))
            verilog << QFileInfo(source).absoluteFilePath();
    }
    if (vhdl.isEmpty() && verilog.isEmpty())
        return fail(QStringLiteral("%1 has no VHDL or Verilog source to synthesize").arg(Design));
    for (const QString& source : vhdl + verilog)
        if (!QFileInfo(source).isFile()) {
            result.Messages << Message(QStringLiteral("Error"),
                                       QStringLiteral("The source %1 does not exist").arg(source), source);
            return result;
        }

    // Which tool is missing is said before anything runs, with where it was looked for.
    const auto find = [&](const QString& Tool, const QString& Role) {
        const QString found = QStandardPaths::findExecutable(Tool);
        if (found.isEmpty())
            result.Messages << Message(
                QStringLiteral("Error"),
                QStringLiteral("The %1 %2 is not installed: it was not found in the folders of PATH (%3); "
                               "install it (scripts/setup does) or add its folder to PATH")
                    .arg(Role, Tool, qEnvironmentVariable("PATH")));
        return found;
    };
    const QString ghdl =
        vhdl.isEmpty() ? QString() : find(QStringLiteral("ghdl"), QStringLiteral("VHDL synthesizer"));
    const QString yosys = find(QStringLiteral("yosys"), QStringLiteral("netlist synthesizer"));
    // Tested only after both searches, so that two missing tools are reported together. ghdl
    // matters only when there is VHDL.
    if ((!vhdl.isEmpty() && ghdl.isEmpty()) || yosys.isEmpty()) return result;

    const QString folder = QDir(OutputFolder).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("The output folder %1 cannot be made").arg(folder));
    const QString netlist = NetlistPath(folder, Design);
    const QString vhdlNetlist = QDir(folder).filePath(Design + QStringLiteral("_vhdl.v"));
    // The VHDL sources need no such check: ghdl gets them as arguments, not through the script.
    for (const QString& path : verilog + QStringList{vhdlNetlist, netlist})
        if (!QuotableInScript(path))
            return fail(QStringLiteral("The file name %1 cannot be given to yosys (a quote or line break)")
                            .arg(path));

    // Set only after the checks above, whose early returns therefore leave it alone. The guard
    // below clears it on each way out from here, and an abort of an earlier run is forgotten.
    FRunning = true;
    FAborted = false;
    struct TRunning {
        bool& Flag;
        ~TRunning() { Flag = false; }
    } running{FRunning};

    QByteArray report = QStringLiteral("Synthesis of %1, %2\n\n")
                            .arg(Design, QDateTime::currentDateTime().toString(Qt::ISODate))
                            .toUtf8();
    // Has to be called after the messages of the run are in the result, because it copies the
    // errors among them into the report. A report that cannot be saved adds a warning and does not
    // change the outcome.
    const auto writeReport = [&](bool Succeeded) {
        report += Succeeded ? "\nThe netlist " + netlist.toUtf8() + " was written.\n"
                            : QByteArray("\nThe synthesis failed: no netlist was written.\n");
        for (const TSynthesisMessage& message : result.Messages)
            if (message.Kind == QLatin1String("Error")) report += "Error: " + message.Text.toUtf8() + '\n';
        try {
            SaveFileAtomically(ReportPath(folder, Design), report);
        } catch (const std::exception& e) {
            result.Messages << Message(QStringLiteral("Warning"),
                                       QStringLiteral("The synthesis report could not be written: ") +
                                           QString::fromUtf8(e.what()));
        }
    };
    const auto logRun = [&](const TToolRun& Run) {
        report += "$ " + QFileInfo(Run.Tool).fileName().toUtf8();
        for (const QString& argument : Run.Arguments)
            report += ' ' + (argument.contains(u' ') ? Quoted(argument) : argument).toUtf8();
        // ghdl's standard output is the translated Verilog itself and is saved as a file, so only
        // yosys has its standard output copied into the report.
        report += '\n' + Run.Errors + (Run.Tool == yosys ? Run.Output : QByteArray()) + '\n';
    };

    QStringList netlists = verilog;
    try {
        if (!vhdl.isEmpty()) {
            // ghdl elaborates the top unit it finds and prints it as Verilog.
            TToolRun run{ghdl,
                         QStringList{QStringLiteral("--synth"), QStringLiteral("--std=08"),
                                     QStringLiteral("-fsynopsys"), QStringLiteral("--out=verilog")} +
                             vhdl + QStringList{QStringLiteral("-e")},
                         folder};
            const bool ran = RunTool(run);
            logRun(run);
            // Two kinds of failure meet here: the tool did not reach its end, which Failure
            // explains, or it ended with an error code, which its own output explains.
            if (!ran || run.ExitCode != 0) {
                ReadGhdlMessages(QString::fromUtf8(run.Errors), true, result.Messages);
                if (!ran) result.Messages << Message(QStringLiteral("Error"), run.Failure);
                writeReport(false);
                return result;
            }
            ReadGhdlMessages(QString::fromUtf8(run.Errors), false, result.Messages);
            // The translation joins the user's Verilog files, so a design may mix both languages.
            SaveFileAtomically(vhdlNetlist, run.Output);
            netlists << vhdlNetlist;
        }

        // yosys writes the netlist beside its final name; it takes that name only whole.
        TAtomicFile edif(netlist);
        edif.ReleaseHandle();
        QByteArray script;
        for (const QString& path : netlists)
            script += "read_verilog " + Quoted(path).toUtf8() + '\n';
        // yosys picks the top module itself from the sources read above; Design only names the
        // files.
        script += "synth -auto-top\n";
        script += "write_edif " + Quoted(edif.TemporaryPath()).toUtf8() + '\n';
        const QString scriptPath = QDir(folder).filePath(Design + QStringLiteral("_synthesis.ys"));
        SaveFileAtomically(scriptPath, script);
        TToolRun run{yosys, QStringList{QStringLiteral("-s"), scriptPath}, folder};
        const bool ran = RunTool(run);
        logRun(run);
        // Both streams are searched for messages, joined one after the other.
        const QString output = QString::fromUtf8(run.Output + run.Errors);
        // The size of a missing file is 0, so this catches both no netlist and an empty one, even
        // when yosys reports success.
        const bool written = QFileInfo(edif.TemporaryPath()).size() > 0;
        if (!ran || run.ExitCode != 0 || !written) {
            ReadYosysMessages(output, true, result.Messages);
            if (!ran) result.Messages << Message(QStringLiteral("Error"), run.Failure);
            writeReport(false);
            return result;
        }
        ReadYosysMessages(output, false, result.Messages);
        // Only now does the netlist get its final name. An exception here goes to the handler
        // below, before Succeeded is set.
        edif.Commit();
    } catch (const std::exception& e) {
        // Errors in saving the translated Verilog, the script or the netlist arrive here and still
        // get a report.
        result.Messages << Message(QStringLiteral("Error"), QString::fromUtf8(e.what()));
        writeReport(false);
        return result;
    }
    result.Succeeded = true;
    writeReport(true);
    return result;
}

} // namespace pennant
