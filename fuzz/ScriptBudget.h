// The pause hooks of a script run from outside input: the run is asked to stop once it has
// had its statements (a script that loops is stopped as the debugger stops it), and an error
// ends it.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "rtl/script/DCScripter.h"

namespace fuzz {

class TScriptBudget final : public TAbstractDebugObject {
public:
    explicit TScriptBudget(int64_t statements = 20000)
        : FMost(statements) {}
    bool IsStepping() override { return false; }
    void SetStepping(bool) override {}
    bool IsStopRequested() override { return ++Statements > FMost; }
    void Pause(bool) override {}
    bool IsBreakpoint(TDCScripter*, int32_t) override { return false; }
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override {}
    void ScriptError(TDCScripter*, const TExcepInfo&, int32_t, int32_t linePos, bool& cont) override {
        Check(linePos >= 0);
        cont = false;
    }
    int64_t Statements = 0;

private:
    int64_t FMost;
};

// Runs the VBScript text's global code under a budget, in the scratch folder.
inline void RunVbScript(const QString& source, const QString& name) {
    TScriptBudget budget;
    TDCScripter scripter;
    scripter.ScriptName = name;
    scripter.Language = QStringLiteral("VBScript");
    scripter.DebugObject = &budget;
    scripter.PauseHooks = &budget;
    scripter.SetScriptText(source);
    try {
        scripter.CallProcedure(QString());
    } catch (const Exception&) {
        // A script's error, reported through the debug object.
    }
}

} // namespace fuzz
