// Process flows: trees of categories and stages that turn design files into a programmed
// device. A category runs its children in dependency order; a stage executes one step.
// Stages reach one another only through IProcessFlow and IProcessFlow_Internal, so a
// stage of another module joins a flow like one of ours.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/idl/ProcessFlowInterfaces.h"

RACKMERE_DECLARE_EXCEPTION(EProcessFlowError, Exception)

// What every stage and category shares: names, base and project paths, parent, the
// dependency list, the run flags, the last run result and the flow state.
class TAbstractProcessFlow : public TInterfacedObject<IProcessFlow_InternalImpl> {
public:
    TAbstractProcessFlow(const QString& StageName, const QString& StageCaption,
                         const QString& StageDescription);
    ~TAbstractProcessFlow() override;

    // IProcessFlow
    QString StageName() override { return FStageName; }
    QString StageCaption() override { return FStageCaption; }
    QString StageDescription() override { return FStageDescription; }
    TFlowRunResult Run(const InterfacePtr<IProcessFlowRunner>& ARunner) override;
    TFlowRunResult RunIfOutOfDate(const InterfacePtr<IProcessFlowRunner>& ARunner) override;
    TFlowRunResult RunAll(const InterfacePtr<IProcessFlowRunner>& ARunner) override;
    TFlowRunResult RunWholeStage(const InterfacePtr<IProcessFlowRunner>& ARunner) override;
    void Stop() override;
    TProcessFlowState FlowState() override { return FFlowState; }
    LongBool IsRunning() override { return FRunning ? -1 : 0; }
    InterfacePtr<IProcessFlow> RunningStage() override;
    TFlowRunResult LastRunResult() override { return FLastRunResult; }
    void ClearLastRunResult() override;
    void ProjectChanged(const QString& AProjectPath) override { FProjectPath = AProjectPath; }
    void SetBasePath(const QString& aPath) override;
    QString GetBasePath() override { return FBasePath; }
    LongBool CanEditProperties() override { return 0; }
    void EditProperties() override {}
    int32_t ReportCount() override { return 0; }
    QString ReportPath(int32_t) override { return QString(); }
    InterfacePtr<IProcessFlow> GetParentStage() override { return FParentStage; }
    void SetParentStage(const InterfacePtr<IProcessFlow>& AStage) override { FParentStage = AStage; }
    int32_t GetDependenciesCount() override { return int32_t(FDependencies.size()); }
    InterfacePtr<IProcessFlow> GetDependency(int32_t AIndex) override;
    void ClearDependencies() override { FDependencies.clear(); }
    void AddDependency(const InterfacePtr<IProcessFlow>& AStage) override;

    // IProcessFlow_Internal
    TFlowRunResult InternalRun(LongBool ForceStage, LongBool ForceChildren, LongBool ForceDependencies,
                               const InterfacePtr<IProcessFlowRunner>& Runner) override;
    void ClearLastRunResultFromRoot() override;
    void ResetStateFromRoot() override;
    void DoClearLastRunResult() override { ClearLastRunResult(); }
    void FinishRun() override;
    void SetLastRunResult(TFlowRunResult AResult) override;
    TFlowRunResult RunDependencies(bool ForceDependencies,
                                   const InterfacePtr<IProcessFlowRunner>& Runner) override;
    LongBool InputExists() override;
    TDateTime InputDate() override;
    LongBool DependenciesUpToDate() override;

    // Helpers of concrete stages: output lines and messages to the workspace, when there
    // is one.
    void WriteOutputLine(const QString& Text);
    void WriteOutputSeparator();
    void PostFlowMessage(const QString& Text, const QString& MsgClass, int32_t ImageIndex,
                         int32_t ReplaceMode, const QString& CallBackProcess,
                         const QString& CallBackParameters);
    void ReportError(const QString& Text, int32_t ReplaceMode = 0, const QString& CallBackProcess = QString(),
                     const QString& CallBackParameters = QString());
    void ReportInfo(const QString& Text, int32_t ReplaceMode = 0, const QString& CallBackProcess = QString(),
                    const QString& CallBackParameters = QString());
    void ReportWarning(const QString& Text, int32_t ReplaceMode = 0,
                       const QString& CallBackProcess = QString(),
                       const QString& CallBackParameters = QString());
    void ReportProgress(const QString& Text, int32_t ReplaceMode = 0,
                        const QString& CallBackProcess = QString(),
                        const QString& CallBackParameters = QString());
    InterfacePtr<IProject> GetFlowProcessProject();
    QString ProjectPath() const { return FProjectPath; }
    bool StopRequested() const { return FStopRequested; }

protected:
    virtual TFlowRunResult DoRun(const InterfacePtr<IProcessFlowRunner>& Runner, bool ForceDependencies,
                                 bool ForceChildren, bool ForceStage) = 0;
    void SetFlowState(TProcessFlowState AState) { FFlowState = AState; }
    InterfacePtr<IProcessFlow> Self() { return InterfacePtr<IProcessFlow>(this); }

private:
    TFlowRunResult TopLevelRun(const InterfacePtr<IProcessFlowRunner>& ARunner, bool ForceStage,
                               bool ForceChildren, bool ForceDependencies);
    void ReportWithClass(const QString& Text, const QString& MsgClass, int32_t ImageIndex, bool StatusBar,
                         int32_t ReplaceMode, const QString& CallBackProcess,
                         const QString& CallBackParameters);

    QString FStageName, FStageCaption, FStageDescription;
    QString FBasePath;
    InterfacePtr<IProcessFlow> FParentStage;
    std::vector<InterfacePtr<IProcessFlow>> FDependencies;
    bool FRunning = false;
    bool FStopRequested = false;
    bool FInRun = false;
    TFlowRunResult FLastRunResult = eFlowRun_DidNotRun;
    TProcessFlowState FFlowState = eFlowState_Missing;
    QString FProjectPath;
};

// A stage made of child stages, kept in dependency order. Children hold the category as
// their parent, so a category lives until ClearChildren breaks that cycle.
class TProcessFlowCategory : public TAbstractProcessFlow {
public:
    TProcessFlowCategory(const QString& StageName, const QString& StageCaption,
                         const QString& StageDescription, const QString& InputDescription,
                         const QString& OutputDescription);
    ~TProcessFlowCategory() override;

    QString InputDescription() override { return FInputDescription; }
    QString OutputDescription() override { return FOutputDescription; }
    LongBool CanRun() override { return FChildren.empty() ? 0 : -1; }
    LongBool IsCategory() override { return -1; }
    LongBool UpdateFlowState() override;
    LongBool IsRunning() override;
    void ProjectChanged(const QString& AProjectPath) override;
    int32_t GetChildStageCount() override { return int32_t(FChildren.size()); }
    InterfacePtr<IProcessFlow> GetChildStage(int32_t AIndex) override;
    void ClearChildren() override;
    void AddChildStage(const InterfacePtr<IProcessFlow>& AStage) override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override;

    // Whether some runnable child has Stage among its dependencies.
    bool IsDependencyOfRunnableChild(const InterfacePtr<IProcessFlow>& Stage);

protected:
    TFlowRunResult DoRun(const InterfacePtr<IProcessFlowRunner>& Runner, bool ForceDependencies,
                         bool ForceChildren, bool ForceStage) override;

private:
    std::vector<InterfacePtr<IProcessFlow>> FChildren;
    QString FInputDescription, FOutputDescription;
};

// One step of a flow; concrete stages give ExecuteStage and their input, output and dates.
class TProcessFlowStage : public TAbstractProcessFlow {
public:
    using TAbstractProcessFlow::TAbstractProcessFlow;

    LongBool CanRun() override { return -1; }
    LongBool IsCategory() override { return 0; }
    LongBool UpdateFlowState() override;
    int32_t GetChildStageCount() override { return 0; }
    InterfacePtr<IProcessFlow> GetChildStage(int32_t) override { return nullptr; }
    void ClearChildren() override {}
    void AddChildStage(const InterfacePtr<IProcessFlow>&) override {}

protected:
    TFlowRunResult DoRun(const InterfacePtr<IProcessFlowRunner>& Runner, bool ForceDependencies,
                         bool ForceChildren, bool ForceStage) override;
    virtual TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) = 0;
};

// 1 when Listed depends on New, -1 when New depends on Listed, else 0.
int CompareStagesByDependency(const InterfacePtr<IProcessFlow>& Listed,
                              const InterfacePtr<IProcessFlow>& New);
// Whether A depends on B directly or through its dependencies.
bool IsDependentOn(const InterfacePtr<IProcessFlow>& A, const InterfacePtr<IProcessFlow>& B);
// B when B is a date and either A is none or B is not earlier; else A (0 is no date).
TDateTime LaterOfDates(TDateTime A, TDateTime B);
// The file's modification time; 0 when it does not exist.
TDateTime GetFileDateTime(const QString& FileName);
