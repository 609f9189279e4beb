// The project kind whose units are run by the interpreter's scripters: one TCustomScripter
// per unit, each with its form (none, a modeless window, a modal dialog or a panel), the
// units made visible to one another by name (a unit's routines and globals through its
// unit name, its form by the form's name, its compiled wrapper as "<unit>_____"), linked
// (global) projects whose units a run may use, the start procedure with its arguments, a
// run that lasts while a unit form shows, and the script windows disabled while the
// debugger holds the run paused. Debugging itself is the DelphiScript kind's.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "quillrun/ScriptProject.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/script/DCScripter.h"

namespace quillrun {

enum TFormKind { fkNone = 0, fkNormal = 1, fkModal = 2, fkServerPanel = 3 };

class TScripterProject;

class TCustomScripter : public TDCScripter {
public:
    explicit TCustomScripter(TScripterProject* AProject)
        : Project(AProject) {}
    ~TCustomScripter() override;
    virtual void SetScriptName(const QString& Name) { ScriptName = Name; }
    const QString& GetScriptName() const { return ScriptName; }
    QString GetProjectFileName() const;
    // Reads the unit's form from its form text (none without one) and reports its
    // showing state to the project while it lives.
    void LoadModule();
    // The "FormKind" value of the form text's top-level object; fkNone without one.
    static TFormKind ReadFormKind(const QString& FormText);
    QWidget* FormWidget() const { return qobject_cast<QWidget*>(Module()); }

    TFormKind FormKind = fkNone;
    QString FormText;
    TScripterProject* Project;
    // The host's view of an fkServerPanel form while the host holds it; nil otherwise.
    InterfacePtr<IServerView> PanelView;

private:
    std::unique_ptr<QObject> FWatcher;
};

// The marker by which the host knows a script panel's view: a view that gets a frame of the
// host's own to be docked in.
using IScriptableServerPanel = IStandaloneServerView;

// The class a unit's form is made of when its kind is fkServerPanel (the form-class hook
// answers it): a panel of the host, shown and hidden through the host, which docks it in a
// frame of its own; the host's own show of the docked panel takes the ordinary way.
extern const TMetaClass TScriptPanelForm_Class;

class TScriptPanelForm : public TServerPanelForm {
public:
    explicit TScriptPanelForm(QWidget* Owner = nullptr);
    // The unit whose form this is; nil for a form that no project made.
    TCustomScripter* Unit() const { return FUnit; }
    TScripterProject* Project() const { return FUnit ? FUnit->Project : nullptr; }
    void SetUnit(TCustomScripter* AUnit);
    TFormKind FormKind = fkNone;

    void setVisible(bool Visible) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    TCustomScripter* FUnit = nullptr;
    bool FRouting = false;
};

// A panel form as a view of the host.
class TScriptableServerPanelView : public TInterfacedExtends<TServerPanelView, IStandaloneServerViewImpl> {
public:
    TScriptableServerPanelView(const QString& AViewName, TScriptPanelForm* AForm)
        : TInterfacedExtends(AViewName, AForm) {}
};

class TScripterProject : public TInterfacedExtends<TScriptProject, IScripterLookupImpl, IScripterProjectImpl,
                                                   IScriptProjectLinkImpl, IStartProcedureImpl,
                                                   IScriptDebuggingImpl, IAddFormModuleImpl, IAddModuleImpl> {
public:
    TScripterProject() = default;
    ~TScripterProject() override;

    // ---- IScripterLookup
    void* FindScripter(const QString& Name, bool SearchLinked) override;
    TCustomScripter* FindUnit(const QString& Name, bool SearchLinked);

    // ---- IScripterProject
    void ResetRunners() override;
    void LinkUnits() override;
    void ImportUnit(const QString& ScriptName, const QString& ModuleName,
                    const InterfacePtr<IInterface>& ModuleObject, const QString& UnitName,
                    const InterfacePtr<IInterface>& UnitScope,
                    const InterfacePtr<IInterface>& UnitWrapper) override;
    void PublishUnits() override;
    int32_t GetUnitCount() override { return int32_t(FUnits.size()); }
    void GetUnitInfo(int32_t Index, QString& ScriptName, QString& ModuleName,
                     InterfacePtr<IInterface>& ModuleObject, QString& UnitName,
                     InterfacePtr<IInterface>& UnitScope, InterfacePtr<IInterface>& UnitWrapper) override;

    // ---- IScriptProjectLink
    LongBool CanRunFile(const QString& FileName) override = 0;
    void AddLinkedProject(const InterfacePtr<IInterface>& Project) override {
        FLinkedProjects.push_back(Project);
    }
    void CreateModules() override;
    void DisableScriptWindows() override;
    void EnableScriptWindows() override;

    // ---- IStartProcedure
    void SetStartProcedure(const QString& ModuleName, const QString& ProcName,
                           const QVariant& Params) override;

    // ---- IScriptDebugging (filled in by the kinds that debug)
    void SetBreakPoints(const InterfacePtr<IBreakPoints>& BreakPoints) override;

    // ---- IAddFormModule, IAddModule
    void AddFormModule(const QString& FileName, const QString& ScriptText, const QString& FormText) override;
    void AddModule(const QString& FileName, const QString& ScriptText) override;

    // ---- the basic project
    QVariant Run() override;
    QVariant RunPrepared() override;
    void Stop() override;
    LongBool Compile() override;
    void Finish() override;
    void Reset() override;
    void SetDebugger(const InterfacePtr<IQuillrunDebugger>& Debugger) override;
    void DocumentRenamed(const QString& OldName, const QString& NewName) override;
    bool ShowPosition(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line) override;
    void WaitWhilePaused() override;

    virtual TCustomScripter* CreateScripter(const QString& ScriptName);
    virtual void Terminate() = 0;
    virtual bool IsPaused() = 0;
    virtual void HandleScriptError(TCustomScripter* Scripter, const TExcepInfo& Info, int32_t Column,
                                   int32_t Line, bool& Stop);

    // The unit forms report here.
    void FormVisibilityChanged(TCustomScripter* Unit, bool Showing);
    void FormDestroyed(TCustomScripter* Unit);

    const std::vector<std::unique_ptr<TCustomScripter>>& Units() const { return FUnits; }
    const std::vector<InterfacePtr<IInterface>>& LinkedProjects() const { return FLinkedProjects; }
    const QVariantList& Params() const { return FParams; }
    const std::vector<QPointer<QWidget>>& DisabledWindows() const { return FDisabledWindows; }
    bool MainWindowChanged() const { return FMainWindowChanged; }

protected:
    // Shows the unit's line and holds the run there until the user goes on or stops; when
    // the editor cannot show it, the pause ends at once, and so does the windows' disabled
    // state.
    void HoldAt(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line);
    bool Prepare();
    QVariant RunMain(bool Ready);
    // Calls Call with interface I of every linked project that offers it, in list order.
    template <class I, class F> void ForLinked(F&& Call) const {
        for (const auto& linked : FLinkedProjects) {
            InterfacePtr<I> face;
            if (linked && Supports(linked, face)) Call(face);
        }
    }
    uint8_t DebuggerState() const { return FDebugger ? FDebugger->GetState() : cDebuggerState_Idle; }
    TCustomScripter* CreateScripterForFile(const QString& FileName, const QString& ScriptText,
                                           const QString& FormText);
    void ExchangeUnits();
    void FinishIfPanelShown();
    // Takes the unit's panel back from the host: the form leaves the host's frame first, so
    // that the frame's end does not take the form with it.
    void RemovePanelView(TCustomScripter& Unit);

    bool FSavedMainWindowEnabled = true;
    bool FMainWindowChanged = false;
    QPointer<QWidget> FMainWindow;
    QVariantList FParams;
    std::vector<QPointer<QWidget>> FDisabledWindows;
    bool FStopRequested = false;
    QString FStartModule, FStartProcedure;
    TCustomScripter* FMainScripter = nullptr;
    bool FInRun = false;
    bool FFinishFlag = false;
    // Set by the first report of a run's error: the executor hands the same error on again
    // as it unwinds, and the user sees it once.
    bool FErrorReported = false;
    InterfacePtr<IBreakPoints> FBreakPoints;
    TCustomScripter* FActiveForm = nullptr;
    std::vector<TCustomScripter*> FShowingForms;
    std::vector<std::unique_ptr<TCustomScripter>> FUnits;
    std::vector<InterfacePtr<IInterface>> FLinkedProjects;
    // The names each unit's runner got from other units, so that they can be taken back.
    std::vector<std::pair<TCustomScripter*, QString>> FImported;
};

// The interpreter's event-suspension counter while a run is paused or over.
void BeginSuspend();
void EndSuspend();
int32_t SuspendCount();

} // namespace quillrun
