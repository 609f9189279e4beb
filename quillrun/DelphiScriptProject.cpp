#include "quillrun/DelphiScriptProject.h"

#include "quillrun/QuillrunBindingsIndex.h"
#include "quillrun/ScriptUtils.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptforms/XPScriptComponents.h"

namespace quillrun {

namespace {

TDelphiRunner* DelphiRunnerOf(TDCScripter* Unit) {
    return Unit ? dynamic_cast<TDelphiRunner*>(Unit->GetScriptRunner()) : nullptr;
}

void ReceiveItem(const InterfacePtr<IInterface>& Receiver, const QString& A, const QString& B,
                 const QString& C, int32_t Line) {
    InterfacePtr<IScriptItemReceiver> receiver;
    if (Receiver && Supports(Receiver, receiver)) receiver->Receive(A, B, C, Line);
}

} // namespace

// ---- TDebugObject

bool TDebugObject::IsStepping() {
    if (Project) Project->KeepResponsive();
    // The break key and Pause only raise the project's flag; it becomes a step stop here.
    if (Project && Project->PauseRequested()) {
        Project->ClearPauseRequest();
        StepTarget = nullptr;
        StepFlag.store(true);
    }
    if (StepTarget) return StepTarget == CurrentScripter;
    return StepFlag.load();
}

bool TDebugObject::IsStopRequested() {
    if (Project) Project->KeepResponsive();
    return TerminateFlag;
}

void TDebugObject::Pause(bool Paused) {
    if (!Paused) return;
    StepTarget = nullptr;
    if (Project) Project->PausedAt(CurrentScripter);
}

bool TDebugObject::IsBreakpoint(TDCScripter* Scripter, int32_t Line) {
    if (!Project) return false;
    // The executor counts lines from 1.
    --Line;
    if (Project->TakeCursorStop(Scripter, Line)) return true;
    if (!BreakPoints || !BreakPoints->IsBreakPointEnabled(Scripter->ScriptName, Line)) return false;
    Project->TakeCursorStop(nullptr, 0);
    return true;
}

void TDebugObject::ScriptError(TDCScripter* Scripter, const TExcepInfo& Info, int32_t CharPos,
                               int32_t LinePos, bool& Cont) {
    if (!Project) return;
    bool stop = !Cont;
    Project->DebugError(Scripter, Info, CharPos, LinePos, stop);
    Cont = !stop;
}

// ---- TDelphiScriptProject

TDelphiScriptProject::~TDelphiScriptProject() {
    // The units go before the debug object they point at.
    ResetRunners();
    for (const auto& unit : FUnits)
        unit->DebugObject = nullptr;
    if (FOwnsDebugObject) delete FDebugObject;
    FDebugObject = nullptr;
}

bool TDelphiScriptProject::IsPasFile(const QString& FileName) {
    return IsPasExt(FileExtOf(FileName));
}

LongBool TDelphiScriptProject::Compile() {
    if (!FDebugObject) {
        auto* debug = new TDebugObject(this);
        debug->BreakPoints = FBreakPoints;
        SetDebugObject(debug);
        FOwnsDebugObject = true;
    }
    const TFlagScope scope(FCompiling);
    return TScripterProject::Compile();
}

void TDelphiScriptProject::SetDebugObject(void* DebugObject) {
    FDebugObject = static_cast<TDebugObject*>(DebugObject);
    for (const auto& unit : FUnits) {
        unit->DebugObject = FDebugObject;
        if (TDelphiRunner* runner = DelphiRunnerOf(unit.get())) runner->SetDebugObject(FDebugObject);
    }
    ForLinked<ISharedDebugObject>([&](const auto& p) { p->SetDebugObject(DebugObject); });
}

void TDelphiScriptProject::SetCallHooks(void* OnLeave, void* OnEnter) {
    const TProcHook& leave = *static_cast<TProcHook*>(OnLeave);
    const TProcHook& enter = *static_cast<TProcHook*>(OnEnter);
    for (const auto& unit : FUnits)
        if (TDelphiRunner* runner = DelphiRunnerOf(unit.get())) {
            runner->SetOnEnterProc(enter);
            runner->SetOnLeaveProc(leave);
        }
    ForLinked<ICallStackHooks>([&](const auto& p) { p->SetCallHooks(OnLeave, OnEnter); });
}

void TDelphiScriptProject::LinkUnits() {
    TScripterProject::LinkUnits();
    TProcHook leave = [this](int32_t, int32_t, const QString&, const TScriptArray&) { PopCallStack(); };
    // The executor counts lines from 1; the stack keeps them from 0.
    TProcHook enter = [this](int32_t Line, int32_t CallerLine, const QString& Name, const TScriptArray&) {
        PushCallStack(Line - 1, CallerLine > 0 ? CallerLine - 1 : -1, Name);
    };
    SetCallHooks(&leave, &enter);
}

void TDelphiScriptProject::PushCallStack(int32_t Line, int32_t CallerLine, const QString& ProcName) {
    if (CallerLine >= 0 && !FCallStack.empty()) FCallStack.back().Line = CallerLine;
    TDCScripter* current = FDebugObject ? FDebugObject->CurrentScripter : nullptr;
    auto* unit = dynamic_cast<TCustomScripter*>(current);
    FCallStack.push_back({unit ? unit->GetProjectFileName() : GetFileName(),
                          current ? current->ScriptName : QString(), ProcName, Line});
}

void TDelphiScriptProject::PopCallStack() {
    if (!FCallStack.empty()) FCallStack.pop_back();
}

void TDelphiScriptProject::GetCallStack(const InterfacePtr<IInterface>& Receiver) {
    for (auto it = FCallStack.rbegin(); it != FCallStack.rend(); ++it)
        if (it->Line >= 0) ReceiveItem(Receiver, it->FileName, it->ScriptName, it->ProcName, it->Line);
}

bool TDelphiScriptProject::TakeCursorStop(TDCScripter* Unit, int32_t Line) {
    const bool hit = Unit && Unit == FCursorScripter && Line == FCursorLine;
    if (hit || !Unit) {
        FCursorScripter = nullptr;
        FCursorLine = 0;
    }
    return hit;
}

void TDelphiScriptProject::PausedAt(TDCScripter* Unit) {
    if (FEvaluating || !Unit) return;
    TDelphiRunner* runner = DelphiRunnerOf(Unit);
    const int32_t line = runner ? runner->GetCurrentLine() - 1 : -1;
    // The innermost call is shown at the line it stopped on.
    if (!FCallStack.empty() && line >= 0) FCallStack.back().Line = line;
    auto* unit = dynamic_cast<TCustomScripter*>(Unit);
    HoldAt(unit ? unit->GetProjectFileName() : GetFileName(), Unit->ScriptName, line);
}

void TDelphiScriptProject::WaitWhilePaused() {
    const TFlagScope scope(FInPause);
    TScripterProject::WaitWhilePaused();
}

void TDelphiScriptProject::DebugError(TDCScripter* Unit, const TExcepInfo& Info, int32_t Column, int32_t Line,
                                      bool& Stop) {
    if (FEvaluating) return;
    const QString scriptName = Unit ? Unit->ScriptName : QString();
    if (FCompiling) {
        ReportSyntaxError(GetFileName(), scriptName, Line, Column, Info.Description);
        Stop = true;
        return;
    }
    Stop = true;
    if (FErrorReported || (Info.Description.isEmpty() && uint32_t(Info.Code) == 0x80004004u)) return;
    FErrorReported = true;
    auto* unit = dynamic_cast<TCustomScripter*>(Unit);
    const QString projectFile = unit ? unit->GetProjectFileName() : GetFileName();
    // A position the editor cannot show still gets its message: a run never ends unexplained.
    if (ShowPosition(projectFile, scriptName, Line) &&
        ReportRuntimeError(projectFile, scriptName, Line, Column, Info.Description)) {
        WaitWhilePaused();
        return;
    }
    EndSuspend();
    EnableScriptWindows();
    ShowErrorMessage(scriptName, Line, Column, false, Info.Description);
}

QString TDelphiScriptProject::Evaluate(const QString& Expression, int32_t) {
    QString text;
    const TFlagScope scope(FEvaluating);
    try {
        TDelphiRunner* runner = DelphiRunnerOf(FDebugObject ? FDebugObject->CurrentScripter : nullptr);
        if (!runner) throw Exception(QStringLiteral("No script is paused."));
        text = VariantToDisplayText(runner->Evaluate(Expression), u'\'', true);
    } catch (const std::exception& e) {
        text = ErrorText(e);
    }
    return text;
}

void TDelphiScriptProject::Pause() {
    // Only a flag: the break key calls this from the service thread.
    if (FDebugObject) FDebugObject->SetStepping(true);
    RequestPause();
}

void TDelphiScriptProject::Terminate() {
    if (FDebugObject) FDebugObject->TerminateFlag = true;
}

void TDelphiScriptProject::RunToCursor(const QString& UnitName, int32_t Line) {
    TCustomScripter* unit = FindUnit(UnitName, true);
    if (!unit) return;
    FCursorScripter = unit;
    FCursorLine = Line;
    if (!IsPaused()) RunMain(false);
}

void TDelphiScriptProject::StepInto() {
    if (!IsPaused()) {
        Pause();
        RunMain(false);
        return;
    }
    // Only the step is set: the executor goes on when the pause loop returns.
    if (TDelphiRunner* runner = DelphiRunnerOf(FDebugObject ? FDebugObject->CurrentScripter : nullptr))
        runner->PrepareStepInto();
}

void TDelphiScriptProject::StepOver() {
    if (!IsPaused()) {
        Pause();
        RunMain(false);
        return;
    }
    TDCScripter* current = FDebugObject ? FDebugObject->CurrentScripter : nullptr;
    if (FDebugObject) FDebugObject->StepTarget = current;
    if (TDelphiRunner* runner = DelphiRunnerOf(current)) runner->PrepareStepOver();
}

void TDelphiScriptProject::SetBreakPoints(const InterfacePtr<IBreakPoints>& BreakPoints) {
    TScripterProject::SetBreakPoints(BreakPoints);
    if (FDebugObject) FDebugObject->BreakPoints = BreakPoints;
}

void TDelphiScriptProject::ImportUnitGlobal(const QString& ScriptName, const QString& ModuleName,
                                            const InterfacePtr<IInterface>& ModuleObject,
                                            const QString& UnitName,
                                            const InterfacePtr<IInterface>& UnitScope,
                                            const InterfacePtr<IInterface>& UnitWrapper) {
    ImportUnit(ScriptName, ModuleName, ModuleObject, UnitName, UnitScope, UnitWrapper);
    ForLinked<IGlobalProjedctSupport>([&](const auto& p) {
        p->ImportUnitGlobal(ScriptName, ModuleName, ModuleObject, UnitName, UnitScope, UnitWrapper);
    });
}

void TDelphiScriptProject::ExportUnitsTo(const InterfacePtr<IInterface>& Receiver) {
    for (int32_t i = 0; i < GetUnitCount(); ++i) {
        QString script, module, unitName;
        InterfacePtr<IInterface> object, scope, wrapper;
        GetUnitInfo(i, script, module, object, unitName, scope, wrapper);
        ReceiveItem(Receiver, script, module, unitName, i);
    }
    ForLinked<IGlobalProjedctSupport>([&](const auto& p) { p->ExportUnitsTo(Receiver); });
}

void TDelphiScriptProject::ExportUnitNamesTo(const InterfacePtr<IInterface>& Receiver) {
    for (int32_t i = 0; i < GetUnitCount(); ++i) {
        QString script, module, unitName;
        InterfacePtr<IInterface> object, scope, wrapper;
        GetUnitInfo(i, script, module, object, unitName, scope, wrapper);
        ReceiveItem(Receiver, unitName, module, QString(), -1);
    }
    ForLinked<IGlobalProjedctSupport>([&](const auto& p) { p->ExportUnitNamesTo(Receiver); });
}

InterfacePtr<IInterface> CreateDelphiScriptProject() {
    return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TDelphiScriptProject));
}

void RegisterDelphiScriptProject() {
    static const bool registered = [] {
        // The language, its unit classes and form components reach the script tables when
        // the first script or form needs them.
        DeferQuillrunRegistration(&RegisterDelphiScriptWithForms);
        RegisterScriptProjectClass(QStringLiteral(".pas"), [] { return CreateDelphiScriptProject(); });
        return true;
    }();
    (void)registered;
}

} // namespace quillrun
