// Runs a DelphiScript text in a fresh runner and keeps what it wrote and the error it
// ended with, for tests of the executor and the routines.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include <QProcess>
#include <QString>

#include "rtl/script/delphi/DCDelphiRunner.h"
#include "testing/TestSupport.h"

struct TScriptRun {
    QString Output;
    // Empty when the run ended normally, else the error's message.
    QString Error;
};

inline TScriptRun RunScript(const QString& source, TDelphiRunner* reuse = nullptr) {
    TScriptRun run;
    TDelphiRunner own(nullptr, u"DelphiScript"_qs);
    TDelphiRunner& runner = reuse ? *reuse : own;
    runner.Output = [&](const QString& text) { run.Output += text; };
    try {
        runner.Compile(source, QString());
        runner.RunMain();
    } catch (const ECompilerError& e) {
        run.Error = e.Text();
    } catch (const Exception& e) {
        run.Error = e.Message();
    }
    runner.Output = nullptr;
    return run;
}

// What the command-line runner wrote and how it ended, for a script of its own process.
struct TProcessRun {
    std::string Output, Error;
    int ExitCode = -1;
};

inline TProcessRun RunInOwnProcess(const QByteArray& source) {
    using namespace testing_support;
    const QString script = WriteFile(MakeTempDir() + QStringLiteral("/Script.pas"), source);
    QProcess runner;
    runner.start(BinDir() + QStringLiteral("/RunDelphiScript"), {script});
    if (!runner.waitForFinished(60000)) return {"", "RunDelphiScript did not finish", -1};
    return {runner.readAllStandardOutput().toStdString(), runner.readAllStandardError().toStdString(),
            runner.exitCode()};
}

// One statement of a script (placed into the wrap's "%1") and the lines it writes.
struct TScriptLine {
    const char* Statement;
    const char* Output;
};

// The script of the lines, in order, after the head, and the output they give.
inline std::pair<QByteArray, std::string>
ScriptOfLines(const QByteArray& head, std::span<const TScriptLine> lines, const QString& wrap = u"%1"_qs) {
    QByteArray source = head + "begin\n";
    std::string expected;
    for (const TScriptLine& line : lines) {
        source += "  " + wrap.arg(QString::fromUtf8(line.Statement)).toUtf8() + ";\n";
        expected += std::string(line.Output) + '\n';
    }
    return {source + "end.\n", expected};
}

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
