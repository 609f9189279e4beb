// The one scripting-system object of the process, handed out by the export "GetQuillrun":
// it turns a run request (project, module, procedure, arguments) into a script project of
// the kind registered for the module, prepares it, gives it to the debugger and lets the
// debugger run it. One script runs at a time; a call into the running project is the one
// exception. Finished projects are released from a 1 ms timer, after the call that
// finished them has returned. It owns the breakpoints, the watches, the scripting
// utilities and the debugger, and hears the host's shutdown and document-close notices.
#pragma once

#include <vector>

#include <QTimer>

#include "quillrun/NotificationForwarder.h"
#include "rtl/idl/RT_Quillrun.h"

namespace quillrun {

class TDebugger;

// A run request that cannot be resolved or started.
RACKMERE_DECLARE_EXCEPTION(ERunScript, Exception)

inline constexpr const char16_t* cAnotherScriptRunning =
    u"Another script executing now.\r\nScripting system is not able to execute more than one script "
    u"simultaneously.";

class TQuillrun : public TInterfacedObject<IGlobalScriptHostImpl, IRunnerLinkImpl, IQuillrunImpl> {
public:
    TQuillrun();
    ~TQuillrun() override;

    // ---- IQuillrun
    void* RegisterScriptItem(const QString& Name, void* Handler) override;
    void UnregisterScriptItem(const QString& Name, void* Entry) override;
    void PrepareScript(const QString& Name) override;
    void PrepareScriptProcedure(const QString& ProjectName, const QString& ModuleName,
                                const QString& ProcName, const QVariant& Params) override;
    void RunProjectProcedure(const QString& Parameters) override;
    void ExecuteScript(const QString& Name) override;
    QVariant ExecuteScriptProcedure(const QString& ProjectName, const QString& ModuleName,
                                    const QString& ProcName, const QVariant& Params) override;
    void RunScriptParameters(const QString& Parameters) override;
    void RunScriptText(const QString& ScriptText, const QString& ProcName,
                       const QString& Parameters) override;
    QString GetProjectModules(const QString& ProjectFileName) override;
    QString GetScriptFileText(const QString& Ignored, const QString& FileName) override;
    QString GetStartProcedure(const QString& ProjectFileName) override;
    QString ChooseStartProcedure(const QString& ProjectFileName, const QString& Current) override;
    void StoreStartProcedure(const QString& ProjectFileName, const QString& Item) override;
    InterfacePtr<IBreakPoints> GetBreakPoints() override { return FBreakPoints; }
    InterfacePtr<IWatches> GetWatches() override { return FWatches; }
    InterfacePtr<IScriptingUtilities> GetScriptingUtilities() override { return FUtilities; }
    InterfacePtr<IQuillrunDebugger> GetDebugger() override;
    InterfacePtr<IGlobalScriptHost> GetGlobalScriptHost() override;
    InterfacePtr<IStrings> GetGlobalProjects() override;
    InterfacePtr<IFormDesignerSettings> GetFormDesignerSettings() override;
    LongBool HasGenerateProcedure(const QString& FileName) override;
    LongBool HasConfigureProcedure(const QString& FileName) override;
    void FinishAllScripts() override;
    QVariant CallScriptProcedure(const QString& ProjectName, const QString& ModuleName,
                                 const QString& ProcName, const QVariant& Params) override;
    QString SelectItemToRun(const QString& ProjectFileName, const QString& Current, uint8_t Mode) override;
    QString GetRunningProjectFileName() override;

    // ---- IRunnerLink
    void RunFinished(const InterfacePtr<IInterface>& Project) override { FinishRun(Project); }

    // ---- IGlobalScriptHost
    void ImportUnitGlobal(const QString& ScriptName, const QString& ModuleName,
                          const InterfacePtr<IInterface>& ModuleObject, const QString& UnitName,
                          const InterfacePtr<IInterface>& UnitScope,
                          const InterfacePtr<IInterface>& UnitWrapper) override;
    LongBool StartGlobalRun(const InterfacePtr<IInterface>& Link) override;
    void FinishGlobalRun() override;
    void ExportUnitsTo(const InterfacePtr<IInterface>& Receiver) override;
    void ExportUnitNamesTo(const InterfacePtr<IInterface>& Receiver) override;

    // ---- the run machinery
    // Resolves the names in place; false when the user cancelled the run dialog.
    bool Resolve(QString& ProjectName, QString& ModuleName, QString& ProcName);
    // Prepares a run and hands the project to the debugger; false when refused or failed
    // (the reason was shown).
    bool StartRun(const QString& ProjectName, const QString& ModuleName, const QString& ProcName,
                  const QVariantList& Params, bool NewProject);
    void FinishRun(const InterfacePtr<IInterface>& Project);
    void ReleaseFinishedProjects();
    void HandleNotification(const InterfacePtr<INotification>& Notification);

    bool Running() const { return FRunning; }
    TDebugger* Debugger() const { return FDebugger.Get(); }
    InterfacePtr<IInterface> RunningProject() const {
        return FRunningProjects.empty() ? nullptr : FRunningProjects.back();
    }
    size_t FinishedProjectCount() const { return FFinishedProjects.size(); }
    bool ReleaseTimerActive() const { return FReleaseTimer.isActive(); }

private:
    // Runs Body; an exception is shown in the error box unless the host is in test mode,
    // where it goes on to the caller.
    template <class F> void Reported(F&& Body);
    bool PrepareRequest(QString ProjectName, QString ModuleName, QString ProcName,
                        const QVariantList& Params);
    QVariant RunPreparedRequest();
    InterfacePtr<IInterface> CreateProject(const QString& ProjectName, const QString& ModuleName,
                                           bool NewProject);
    void AddModules(const InterfacePtr<IInterface>& Project, const QString& ProjectName,
                    const QString& ModuleName);
    bool PrepareProject(const InterfacePtr<IInterface>& Project, const QString& ProcName,
                        const QVariantList& Params);
    InterfacePtr<IGlobalProjedctSupport> RunningGlobalSupport() const;

    bool FShuttingDown = false;
    InterfacePtr<IBreakPoints> FBreakPoints;
    InterfacePtr<TDebugger> FDebugger;
    QTimer FReleaseTimer;
    std::vector<InterfacePtr<IInterface>> FRunningProjects;
    std::vector<InterfacePtr<IInterface>> FFinishedProjects;
    bool FRunning = false;
    InterfacePtr<IScriptingUtilities> FUtilities;
    InterfacePtr<IWatches> FWatches;
    TNotificationForwarder FHandler{[this](const auto& n) { HandleNotification(n); }};
};

// The process's scripting-system object, made at the first call.
InterfacePtr<IQuillrun> QuillrunInstance();
// Drops it (plug-in unload, tests).
void FreeQuillrunInstance();

// The parameter string of "RunScript": "ProcName" (with "Module>" before the procedure),
// "ProjectName" and the numbered "Param" entries.
void ReadRunParameters(const QString& Parameters, QString& ProjectName, QString& ModuleName,
                       QString& ProcName, QVariantList& Params);

} // namespace quillrun
