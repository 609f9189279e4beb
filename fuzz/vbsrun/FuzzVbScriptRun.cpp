// VBScript units from outside translated, compiled and run by the engine: any text ends as
// a compile error, a run-time error or a finished run, within a budget of statements (a
// script that loops is stopped as the debugger stops it). Runs happen in the scratch
// folder, and units that create objects of the host's classes are left out.
#include <QDir>

#include "fuzz/FuzzSupport.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScripter.h"

namespace {

// Asks the run to stop once it has had its statements; errors end the run.
class TBudget final : public TAbstractDebugObject {
public:
    bool IsStepping() override { return false; }
    void SetStepping(bool) override {}
    bool IsStopRequested() override { return ++Statements > 20000; }
    void Pause(bool) override {}
    bool IsBreakpoint(TDCScripter*, int32_t) override { return false; }
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override {}
    void ScriptError(TDCScripter*, const TExcepInfo&, int32_t, int32_t linePos, bool& cont) override {
        fuzz::Check(linePos >= 0);
        cont = false;
    }
    int64_t Statements = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QDir::setCurrent(fuzz::ScratchFolder());
    RegisterActiveScripting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString source = fuzz::Text(Data, Size);
    if (source.contains(QLatin1String("createobject"), Qt::CaseInsensitive)) return 0;
    TBudget budget;
    TDCScripter scripter;
    scripter.ScriptName = QStringLiteral("fuzz.vbs");
    scripter.Language = QStringLiteral("VBScript");
    scripter.DebugObject = &budget;
    scripter.PauseHooks = &budget;
    scripter.SetScriptText(source);
    try {
        scripter.CallProcedure(QString());
    } catch (const Exception&) {
        // A script's error, reported through the debug object.
    }
    return 0;
}
