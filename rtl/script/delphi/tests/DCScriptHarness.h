// Runs a DelphiScript text in a fresh runner and keeps what it wrote and the error it
// ended with, for tests of the executor and the routines.
#pragma once

#include <ostream>

#include <QString>

#include "rtl/script/delphi/DCDelphiRunner.h"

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

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
