// What the tests of EnableBasic files stand on: the script-run fixture with an engine
// library of the test's choice, the texts the program printed and the errors shown apart,
// the lines the debugger showed, and a run of actions, one in each pause of the debugger.
#pragma once

#include <functional>
#include <vector>

#include <QTimer>

#include "quillrun/Debugger.h"
#include "quillrun/EnableBasicProject.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/tests/ScriptRunFixture.h"

namespace quillrun_tests {

class TEnableBasicFixture : public TScriptRunFixture {
protected:
    // The engine library the runs load.
    virtual QString EngineLibrary() const = 0;
    void SetUp() override {
        TScriptRunFixture::SetUp();
        quillrun::enable_testing::SetEngineLibraryPath(EngineLibrary());
    }
    void TearDown() override {
        PauseTimer.stop();
        TScriptRunFixture::TearDown();
        quillrun::enable_testing::SetEngineLibraryPath(QString());
    }
    void RunFile(const QString& File) { quillrun::CommandRunScriptFile(Face(), u"FileName="_qs + File); }
    // What the program printed, in order.
    QStringList Printed() const {
        QStringList printed;
        for (const QString& message : Messages())
            if (message.startsWith(u"PrintEx \r\n"_qs)) printed << message.mid(10);
        return printed;
    }
    QStringList Errors() const {
        QStringList errors;
        for (const QString& message : Messages())
            if (!message.startsWith(u"PrintEx \r\n"_qs)) errors << message;
        return errors;
    }
    QStringList ShownLines() const {
        QStringList lines;
        for (const QString& call : Host.Client.Calls)
            if (call.startsWith(u"ShowExecutionPoint "_qs)) lines << call.section(u' ', -1);
        return lines;
    }
    quillrun::TDebugger& Debugger() { return *Quillrun->Debugger(); }
    // Each pause runs the next action (none left: resume).
    void OnPauses(std::vector<std::function<void()>> Actions) {
        PauseActions = std::move(Actions);
        PauseTimer.setInterval(2);
        PauseTimer.callOnTimeout([this] {
            if (Debugger().GetState() != cDebuggerState_Paused) return;
            if (PauseActions.empty()) return Debugger().Run(), void();
            const auto action = PauseActions.front();
            PauseActions.erase(PauseActions.begin());
            action();
        });
        PauseTimer.start();
    }

    QTimer PauseTimer;
    std::vector<std::function<void()>> PauseActions;
};

} // namespace quillrun_tests
