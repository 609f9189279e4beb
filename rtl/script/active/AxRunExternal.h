// The run commands of the scripting IDE ("Run.Run", "Run.InternalRun", "Run.ProgramReset")
// and the outside runner they start: the command-line runner in the folder of the running
// executable, given the project's first unit that has a registered runner. The runner's
// errors come back over its own standard error, as one line "#ScriptError <base64>" that
// holds the error record; the line is read with bounds and the record is checked as it
// loads, so nothing the child writes can overrun the reader.
#pragma once

#include <functional>
#include <memory>

#include <QProcess>
#include <QStringList>

#include "rtl/script/DCSystem.h"

// The project the run commands act on; no items: the commands are disabled.
void SetRunProject(const QString& projectFile, const QStringList& items);

// The first error line's prefix and the most the parent reads of the child's standard
// error.
inline constexpr const char* cScriptErrorLine = "#ScriptError ";
inline constexpr qsizetype cMaxRunnerErrorBytes = 65536;

// The error line for a record (what the runner writes).
QByteArray ScriptErrorLine(const TScriptErrorInfo& info);
// Reads the first error line of the text; false when there is none or it does not decode.
bool ParseScriptErrorLine(const QByteArray& text, TScriptErrorInfo& info);

// One outside run at a time.
class TExternalRun {
public:
    // Raises "Program is already launched" while a run goes on, "Error running program : %s"
    // when the program cannot be started.
    static void Start(const QString& scriptFile);
    static bool Running();
    static void Terminate();
    // The program started: the command-line runner beside the running executable, unless
    // one was set (tests, whose executables live elsewhere).
    static QString RunnerProgram();
    static void SetRunnerProgram(const QString& program);
    // Receives the error of a run (the default broadcasts it and shows the error box).
    static std::function<void(const TScriptErrorInfo&)>& OnError();
};

void RegisterRunVerbs();
