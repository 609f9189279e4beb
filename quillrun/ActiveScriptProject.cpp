#include "quillrun/ActiveScriptProject.h"

#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/active/AxScriptRunner.h"

namespace quillrun {

TActiveScriptProject::~TActiveScriptProject() {
    Terminate();
}

LongBool TActiveScriptProject::CanRunFile(const QString& FileName) {
    const QString ext = FileExtOf(FileName);
    return ext.compare(u".vbs"_qs, Qt::CaseInsensitive) == 0 ||
                   ext.compare(u".js"_qs, Qt::CaseInsensitive) == 0
               ? -1
               : 0;
}

TCustomScripter* TActiveScriptProject::CreateScripter(const QString& ScriptName) {
    auto* scripter = new TAxScripter(this);
    scripter->SetScriptName(ScriptName);
    return scripter;
}

void TActiveScriptProject::Terminate() {
    for (const auto& unit : Units())
        if (TScriptRunner* runner = unit->GetScriptRunner()) runner->Stop();
}

void TActiveScriptProject::RunToCursor(const QString& UnitName, int32_t Line) {
    (void)Line;
    if (FindUnit(UnitName, true)) RunMain(false);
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

QVariant TActiveScriptProject::Run() {
    return ReportingEngineFailure<QVariant>(*this, [this] { return TScripterProject::Run(); });
}

QVariant TActiveScriptProject::RunPrepared() {
    return ReportingEngineFailure<QVariant>(*this, [this] { return TScripterProject::RunPrepared(); });
}

LongBool TActiveScriptProject::Compile() {
    return ReportingEngineFailure<LongBool>(*this, [this] { return TScripterProject::Compile(); });
}

void TActiveScriptProject::Stop() {
    Terminate();
    TScripterProject::Stop();
}

void RegisterActiveScriptProjects() {
    static const bool registered = [] {
        // The languages reach the script tables when the first script needs them.
        DeferScriptRegistrations(&RegisterActiveScripting);
        RegisterScriptProjectClass(u".vbs"_qs, [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TVBScriptProject));
        });
        RegisterScriptProjectClass(u".js"_qs, [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TJavaScriptProject));
        });
        // The languages without an engine here get a project too, so that running one of
        // their files says so ("Scripting engine can't be started") instead of naming no kind.
        for (const char* extension : {".vbe", ".jse", ".py", ".pl"})
            RegisterScriptProjectClass(QString::fromLatin1(extension), [] {
                return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TActiveScriptProject));
            });
        return true;
    }();
    (void)registered;
}

} // namespace quillrun
