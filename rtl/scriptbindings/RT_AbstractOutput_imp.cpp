// RT_AbstractOutput_imp: the output-generator framework for scripts: the notification,
// status-line and logging routines, the unique key of a document, and a generator reached
// as its interface. The unit has no records and no constants.
#include <utility>

#include "rtl/output/Rt_AbstractOutput.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(OutputInterfaces)

namespace script_bindings {

namespace {

QString GetSchUniqueKey_W(const InterfacePtr<IDocument>& document) {
    if (!document) throw EScriptError(QStringLiteral("GetSchUniqueKey needs a document"));
    TOutputDocument d;
    d.Document = document;
    d.FullPath = document->DM_FullPath();
    if (document->DM_IsPhysicalDocument()) d.PhysicalInstancePath = document->DM_PhysicalInstancePath();
    return ::GetSchUniqueKey(d);
}

} // namespace

void Register_RT_AbstractOutput_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    ModuleBindingLists().Add(QStringLiteral("RT_AbstractOutput_imp.Records"));
    BindRoutine("Notify_BeginGeneratingOutputFile", ScriptRoutine(&::Notify_BeginGeneratingOutputFile));
    BindRoutine("Notify_FinishGeneratingOutputFile", ScriptRoutine(&::Notify_FinishGeneratingOutputFile));
    BindRoutine("SetStatus1", ScriptRoutine(&::SetStatus1));
    BindRoutine("SetStatus2", ScriptRoutine(&::SetStatus2));
    BindRoutine("Log_OutputerError", ScriptRoutine(&::Log_OutputerError));
    BindRoutine("Log_OutputerWarning", ScriptRoutine(&::Log_OutputerWarning));
    BindRoutine("GetSchUniqueKey", ScriptRoutine(&GetSchUniqueKey_W));
    ScriptTypes_OutputInterfaces();
    ScriptMethods_OutputInterfaces();
    ScriptProperties_OutputInterfaces();
}

} // namespace script_bindings
