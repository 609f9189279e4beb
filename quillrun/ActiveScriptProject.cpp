#include "quillrun/ActiveScriptProject.h"

#include "quillrun/ScriptUtils.h"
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

void TActiveScriptProject::Stop() {
    Terminate();
    TScripterProject::Stop();
}

void RegisterActiveScriptProjects() {
    static const bool registered = [] {
        RegisterActiveScripting();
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
