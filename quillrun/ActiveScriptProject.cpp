#include "quillrun/ActiveScriptProject.h"

#include <QScopeGuard>

#include "quillrun/QuillrunBindingsIndex.h"
#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

bool TAxPauseHooks::IsStepping() {
    if (FProject) FProject->KeepResponsive();
    // The break key and Pause only raise the project's flag; it becomes a step stop here.
    if (FProject && FProject->PauseRequested()) {
        FProject->ClearPauseRequest();
        FStepping.store(true);
    }
    return FStepping.load();
}

bool TAxPauseHooks::IsStopRequested() {
    if (FProject) FProject->KeepResponsive();
    return FProject && FProject->StopRequested();
}

bool TAxPauseHooks::IsBreakpoint(TDCScripter*, int32_t Line) {
    return FProject && FProject->StopsAt(FUnit, Line - 1);
}

void TAxPauseHooks::Pause(bool Paused) {
    if (Paused && FProject) FProject->PausedAt(FUnit);
}

TAxScripter::TAxScripter(TActiveScriptProject* AProject)
    : TCustomScripter(AProject)
    , FHooks(AProject, *this) {
    PauseHooks = &FHooks;
}

TActiveScriptProject::~TActiveScriptProject() {
    Terminate();
}

LongBool TActiveScriptProject::CanRunFile(const QString& FileName) {
    const QString ext = FileExtOf(FileName);
    for (const char16_t* known : {u".vbs", u".js", u".vbe", u".jse"})
        if (ext.compare(QStringView(known), Qt::CaseInsensitive) == 0) return -1;
    return 0;
}

TCustomScripter* TActiveScriptProject::CreateScripter(const QString& ScriptName) {
    auto* scripter = new TAxScripter(this);
    scripter->SetScriptName(ScriptName);
    return scripter;
}

namespace {

template <class R, class F> R ReportingEngineFailure(TActiveScriptProject& Project, F&& Run) {
    try {
        return Run();
    } catch (const EScriptEngineRunException& e) {
        ShowError(e.Message());
        Project.Finish();
        return R();
    }
}

} // namespace

template <class R, class F> R TActiveScriptProject::Running(F&& Run) {
    // A stop ends one run only; a run asked for while paused goes on with the paused one.
    if (!IsPaused()) FStopRequested.store(false);
    return ReportingEngineFailure<R>(*this, std::forward<F>(Run));
}

void TActiveScriptProject::Terminate() {
    FStopRequested.store(true);
    for (const auto& unit : Units())
        if (TScriptRunner* runner = unit->GetScriptRunner()) runner->Stop();
}

bool TActiveScriptProject::StopsAt(const TAxScripter& Unit, int32_t Line) {
    if (&Unit == FRunToUnit && Line == FRunToLine) return true;
    return FBreakPoints && FBreakPoints->IsBreakPointEnabled(Unit.ScriptName, Line);
}

void TActiveScriptProject::RunToCursor(const QString& UnitName, int32_t Line) {
    auto* unit = dynamic_cast<TAxScripter*>(FindUnit(UnitName, true));
    if (!unit) return;
    FRunToUnit = unit;
    FRunToLine = Line;
    // Paused: the script goes on to the target when the pause loop returns.
    if (!IsPaused()) Running<QVariant>([this] { return RunMain(false); });
}

namespace {

TActiveScriptEngine* EngineOf(const TCustomScripter* Unit) {
    const auto* runner = Unit ? dynamic_cast<TAxScriptRunner*>(Unit->GetScriptRunner()) : nullptr;
    return runner ? runner->Engine() : nullptr;
}

} // namespace

TActiveScriptEngine* TActiveScriptProject::PausedEngine() const {
    return EngineOf(FPausedUnit);
}

void TActiveScriptProject::GetCallStack(const InterfacePtr<IInterface>& Receiver) {
    TActiveScriptEngine* engine = PausedEngine();
    InterfacePtr<IScriptItemReceiver> receiver;
    if (!engine || !Receiver || !Supports(Receiver, receiver)) return;
    for (const TAxFrame& frame : engine->CallStack())
        receiver->Receive(FPausedUnit->GetProjectFileName(), FPausedUnit->ScriptName, frame.Procedure,
                          frame.Line - 1);
}

QString TActiveScriptProject::Evaluate(const QString& Expression, int32_t) {
    TActiveScriptEngine* engine = PausedEngine();
    if (!engine) return QString();
    try {
        return VariantToDisplayText(engine->Evaluate(Expression), u'"', true);
    } catch (const std::exception& e) {
        return ErrorText(e);
    }
}

void TActiveScriptProject::Step(bool Over) {
    if (TActiveScriptEngine* engine = PausedEngine()) {
        // A step into also goes into a routine of another unit, of either language.
        if (!Over)
            for (const auto& unit : Units())
                if (TActiveScriptEngine* other = EngineOf(unit.get()); other && other != engine)
                    other->PrepareStep(false);
        engine->PrepareStep(Over);
        return;
    }
    // A step with nothing running starts the run held at its first statement.
    RequestPause();
    Running<QVariant>([this] { return RunMain(false); });
}

void TActiveScriptProject::PausedAt(TAxScripter& Unit) {
    if (FPausedUnit) return;
    TActiveScriptEngine* engine = EngineOf(&Unit);
    const int32_t line = engine ? engine->CurrentLine() - 1 : -1;
    // The run-to target goes at the first stop after it was set, wherever that is; so do
    // the steps the other units were asked for.
    FRunToUnit = nullptr;
    FRunToLine = -1;
    for (const auto& unit : Units())
        if (auto* other = dynamic_cast<TAxScripter*>(unit.get())) other->Hooks().SetStepping(false);
    FPausedUnit = &Unit;
    const auto resume = qScopeGuard([this] { FPausedUnit = nullptr; });
    HoldAt(Unit.GetProjectFileName(), Unit.ScriptName, line);
}

QVariant TActiveScriptProject::Run() {
    return Running<QVariant>([this] { return TScripterProject::Run(); });
}

QVariant TActiveScriptProject::RunPrepared() {
    return Running<QVariant>([this] { return TScripterProject::RunPrepared(); });
}

namespace {

// Beside the run, in the Messages panel: a unit that does not compile, left out.
void ReportLeftOut(const QString& UnitName, int32_t Line, int32_t Column, const QString& Message) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    messages->AddMessage(
        QStringLiteral("[Warning]"),
        QStringLiteral("Left out of the run, its procedures with it: syntax error at Line: %1 "
                       "Char: %2: %3")
            .arg(Line)
            .arg(Column)
            .arg(Message),
        QStringLiteral("Scripting"), UnitName, QString(), QString(), 0, false);
}

} // namespace

LongBool TActiveScriptProject::Compile() {
    return ReportingEngineFailure<LongBool>(*this, [this]() -> LongBool {
        // Each unit runs in an engine of its own: with the run's unit known, one of the others
        // that does not compile leaves only its own procedures out, and the run goes on.
        TCustomScripter* start = FStartModule.isEmpty() ? nullptr : FindUnit(FStartModule, false);
        if (!start) return TScripterProject::Compile();
        for (auto it = FUnits.begin(); it != FUnits.end();) {
            int32_t line = 0, column = 0;
            QString message;
            if ((*it)->CheckSyntax(line, column, false, message)) {
                ++it;
                continue;
            }
            if (it->get() == start) {
                ReportSyntaxError(GetFileName(), start->ScriptName, std::max(line - 1, 0),
                                  std::max(column - 1, 0), message);
                return 0;
            }
            ReportLeftOut((*it)->ScriptName, line, column, message);
            it = FUnits.erase(it);
        }
        for (const auto& linked : FLinkedProjects) {
            InterfacePtr<IBasicScriptProject> basic;
            if (linked && Supports(linked, basic) && !basic->Compile()) return 0;
        }
        return -1;
    });
}

void TActiveScriptProject::Stop() {
    Terminate();
    TScripterProject::Stop();
}

void RegisterActiveScriptProjects() {
    static const bool registered = [] {
        // The languages reach the script tables when the first script needs them.
        DeferQuillrunRegistration(&RegisterActiveScripting);
        RegisterScriptProjectClass(u".vbs"_qs, [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TVBScriptProject));
        });
        RegisterScriptProjectClass(u".js"_qs, [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TJavaScriptProject));
        });
        // The languages without an engine here get a project too, so that running one of
        // their files says so ("Scripting engine can't be started") instead of naming no kind.
        // The encoded forms run on the same engines once decoded.
        RegisterScriptProjectClass(u".vbe"_qs, [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TVBScriptProject));
        });
        RegisterScriptProjectClass(u".jse"_qs, [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TJavaScriptProject));
        });
        for (const char* extension : {".py", ".pl"})
            RegisterScriptProjectClass(QString::fromLatin1(extension), [] {
                return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TActiveScriptProject));
            });
        return true;
    }();
    (void)registered;
}

} // namespace quillrun
