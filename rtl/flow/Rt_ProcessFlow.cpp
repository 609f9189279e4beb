#include "rtl/flow/Rt_ProcessFlow.h"

#include <algorithm>

#include <QFileInfo>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

// Stages reach one another's run steps through the internal interface; a stage without it
// cannot take part in a run.
InterfacePtr<IProcessFlow_Internal> Internal(const InterfacePtr<IProcessFlow>& AStage) {
    InterfacePtr<IProcessFlow_Internal> result;
    if (AStage && !Supports(AStage, result))
        throw EProcessFlowError(
            QStringLiteral("Flow stage %1 cannot take part in a run: it has no internal interface")
                .arg(AStage->StageName()));
    return result;
}

InterfacePtr<IProcessFlow> CheckedAt(const std::vector<InterfacePtr<IProcessFlow>>& AList, int32_t AIndex,
                                     const char* AWhat) {
    if (AIndex < 0 || size_t(AIndex) >= AList.size())
        throw EProcessFlowError(QStringLiteral("%1 index %2 out of range (0 to %3)")
                                    .arg(QLatin1String(AWhat))
                                    .arg(AIndex)
                                    .arg(qsizetype(AList.size()) - 1));
    return AList[size_t(AIndex)];
}

LongBool AsLongBool(bool AValue) {
    return AValue ? -1 : 0;
}

} // namespace

TAbstractProcessFlow::TAbstractProcessFlow(const QString& StageName, const QString& StageCaption,
                                           const QString& StageDescription)
    : FStageName(StageName)
    , FStageCaption(StageCaption)
    , FStageDescription(StageDescription) {}

TAbstractProcessFlow::~TAbstractProcessFlow() {
    ClearDependencies();
}

TFlowRunResult TAbstractProcessFlow::TopLevelRun(const InterfacePtr<IProcessFlowRunner>& ARunner,
                                                 bool ForceStage, bool ForceChildren,
                                                 bool ForceDependencies) {
    // Holds this stage while its run may drop the last other reference to it.
    InterfacePtr<IProcessFlow> self = Self();
    if (ARunner) ARunner->RunStarted();
    TFlowRunResult result = eFlowRun_Failure;
    try {
        ClearLastRunResultFromRoot();
        result = InternalRun(AsLongBool(ForceStage), AsLongBool(ForceChildren), AsLongBool(ForceDependencies),
                             ARunner);
    } catch (...) {
        ResetStateFromRoot();
        if (ARunner) ARunner->RunEnded();
        throw;
    }
    ResetStateFromRoot();
    if (ARunner) ARunner->RunEnded();
    return result;
}

TFlowRunResult TAbstractProcessFlow::Run(const InterfacePtr<IProcessFlowRunner>& ARunner) {
    return TopLevelRun(ARunner, true, false, false);
}

TFlowRunResult TAbstractProcessFlow::RunIfOutOfDate(const InterfacePtr<IProcessFlowRunner>& ARunner) {
    return TopLevelRun(ARunner, false, false, false);
}

TFlowRunResult TAbstractProcessFlow::RunAll(const InterfacePtr<IProcessFlowRunner>& ARunner) {
    return TopLevelRun(ARunner, true, true, true);
}

TFlowRunResult TAbstractProcessFlow::RunWholeStage(const InterfacePtr<IProcessFlowRunner>& ARunner) {
    return TopLevelRun(ARunner, false, true, false);
}

void TAbstractProcessFlow::Stop() {
    FStopRequested = true;
    for (int32_t i = 0, n = GetChildStageCount(); i < n; ++i)
        if (InterfacePtr<IProcessFlow> child = GetChildStage(i)) child->Stop();
}

InterfacePtr<IProcessFlow> TAbstractProcessFlow::RunningStage() {
    if (!IsRunning()) return nullptr;
    for (int32_t i = GetChildStageCount() - 1; i >= 0; --i) {
        InterfacePtr<IProcessFlow> child = GetChildStage(i);
        if (child && child->IsRunning()) return child->RunningStage();
    }
    return Self();
}

void TAbstractProcessFlow::ClearLastRunResult() {
    FStopRequested = false;
    FLastRunResult = eFlowRun_DidNotRun;
    for (int32_t i = 0, n = GetChildStageCount(); i < n; ++i)
        if (InterfacePtr<IProcessFlow> child = GetChildStage(i)) child->ClearLastRunResult();
}

void TAbstractProcessFlow::SetBasePath(const QString& aPath) {
    FBasePath = aPath;
    for (int32_t i = 0, n = GetChildStageCount(); i < n; ++i)
        if (InterfacePtr<IProcessFlow> child = GetChildStage(i)) child->SetBasePath(aPath);
}

InterfacePtr<IProcessFlow> TAbstractProcessFlow::GetDependency(int32_t AIndex) {
    return CheckedAt(FDependencies, AIndex, "Dependency");
}

void TAbstractProcessFlow::AddDependency(const InterfacePtr<IProcessFlow>& AStage) {
    if (AStage) FDependencies.push_back(AStage);
}

TFlowRunResult TAbstractProcessFlow::InternalRun(LongBool ForceStage, LongBool ForceChildren,
                                                 LongBool ForceDependencies,
                                                 const InterfacePtr<IProcessFlowRunner>& Runner) {
    // A stage met again inside its own run is a dependency cycle.
    if (FInRun) throw EProcessFlowError(QStringLiteral("Flow stage %1 depends on itself").arg(FStageName));
    FInRun = true;
    struct TLeave {
        bool& Flag;
        ~TLeave() { Flag = false; }
    } leave{FInRun};
    TFlowRunResult result;
    if (!ForceStage && !ForceChildren && !ForceDependencies && FFlowState == eFlowState_UpToDate) {
        result = eFlowRun_Success;
    } else {
        result = RunDependencies(ForceDependencies != 0, Runner);
        if (result == eFlowRun_Success) {
            if (FStopRequested) {
                result = eFlowRun_Cancelled;
            } else {
                FRunning = true;
                if (Runner) Runner->FlowStageStarting(Self());
                // A stage that raises stays flagged running; the end of the run fails it.
                result = DoRun(Runner, ForceDependencies != 0, ForceChildren != 0, ForceStage != 0);
                FRunning = false;
            }
        }
    }
    SetLastRunResult(result);
    return result;
}

void TAbstractProcessFlow::ClearLastRunResultFromRoot() {
    if (FParentStage)
        Internal(FParentStage)->ClearLastRunResultFromRoot();
    else
        ClearLastRunResult();
}

void TAbstractProcessFlow::ResetStateFromRoot() {
    if (FParentStage)
        Internal(FParentStage)->ResetStateFromRoot();
    else
        FinishRun();
}

void TAbstractProcessFlow::FinishRun() {
    if (FRunning) FLastRunResult = eFlowRun_Failure;
    FRunning = false;
    for (int32_t i = 0, n = GetChildStageCount(); i < n; ++i)
        if (InterfacePtr<IProcessFlow> child = GetChildStage(i)) Internal(child)->FinishRun();
}

void TAbstractProcessFlow::SetLastRunResult(TFlowRunResult AResult) {
    FLastRunResult = AResult;
    if (FParentStage) Internal(FParentStage)->SetLastRunResult(AResult);
}

TFlowRunResult TAbstractProcessFlow::RunDependencies(bool ForceDependencies,
                                                     const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (FDependencies.empty())
        return FParentStage ? Internal(FParentStage)->RunDependencies(ForceDependencies, Runner)
                            : eFlowRun_Success;
    TFlowRunResult result = eFlowRun_Success;
    while (result == eFlowRun_Success && !FStopRequested) {
        InterfacePtr<IProcessFlow> next;
        // A copy: a stage's run may change this list.
        const std::vector<InterfacePtr<IProcessFlow>> dependencies = FDependencies;
        for (const auto& dependency : dependencies)
            if (dependency->LastRunResult() == eFlowRun_DidNotRun) {
                next = dependency;
                break;
            }
        if (!next) break;
        const LongBool force = AsLongBool(ForceDependencies);
        result = Internal(next)->InternalRun(0, force, force, Runner);
    }
    return result;
}

LongBool TAbstractProcessFlow::InputExists() {
    if (FDependencies.empty()) return FParentStage ? Internal(FParentStage)->InputExists() : -1;
    for (const auto& dependency : FDependencies)
        if (!Internal(dependency)->OutputExists()) return 0;
    return -1;
}

TDateTime TAbstractProcessFlow::InputDate() {
    if (!InputExists()) return TDateTime();
    if (FDependencies.empty()) return FParentStage ? Internal(FParentStage)->InputDate() : TDateTime();
    TDateTime result;
    for (const auto& dependency : FDependencies)
        result = LaterOfDates(result, dependency->IsRunning() ? TDateTime::Now()
                                                              : Internal(dependency)->OutputDate());
    return result;
}

LongBool TAbstractProcessFlow::DependenciesUpToDate() {
    if (FDependencies.empty()) return FParentStage ? Internal(FParentStage)->DependenciesUpToDate() : -1;
    for (const auto& dependency : FDependencies)
        if (dependency->FlowState() != eFlowState_UpToDate) return 0;
    return -1;
}

void TAbstractProcessFlow::WriteOutputLine(const QString& Text) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    QByteArray line = (Text.isEmpty() ? QStringLiteral("---") : Text).toUtf8();
    workspace->DM_AddOutputLine(line.data(), false);
}

void TAbstractProcessFlow::WriteOutputSeparator() {
    WriteOutputLine(QStringLiteral("---------------------"));
}

void TAbstractProcessFlow::PostFlowMessage(const QString& Text, const QString& MsgClass, int32_t ImageIndex,
                                           int32_t ReplaceMode, const QString& CallBackProcess,
                                           const QString& CallBackParameters) {
    QString parameters =
        QStringLiteral("Class=%1|Text=%2|Source=%3|Document=%4|CallBackProcess=%5|ImageIndex=%6")
            .arg(MsgClass, Text, FStageName, InputDescription(), CallBackProcess)
            .arg(ImageIndex);
    if (ReplaceMode == 1)
        parameters += u'|' + QLatin1String(cMsgOption_ReplaceLastMsgIfSameClass) + QStringLiteral("=True");
    else if (ReplaceMode == 2)
        parameters += u'|' + QLatin1String(cMsgOption_ReplaceLastMsgOfSameClass) + QStringLiteral("=True");
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager();
    if (!messages) return;
    QByteArray params = parameters.toUtf8();
    QByteArray callBack = CallBackParameters.toUtf8();
    messages->AddMessageParametric(params.data(), callBack.data());
}

void TAbstractProcessFlow::ReportWithClass(const QString& Text, const QString& MsgClass, int32_t ImageIndex,
                                           bool StatusBar, int32_t ReplaceMode,
                                           const QString& CallBackProcess,
                                           const QString& CallBackParameters) {
    WriteOutputLine(Text);
    if (Text.isEmpty()) return;
    PostFlowMessage(Text, MsgClass, ImageIndex, ReplaceMode, CallBackProcess, CallBackParameters);
    if (!StatusBar) return;
    if (InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IGUIManager> gui = client->GetGUIManager()) gui->StatusBar_SetState(2, Text);
}

void TAbstractProcessFlow::ReportError(const QString& Text, int32_t ReplaceMode,
                                       const QString& CallBackProcess, const QString& CallBackParameters) {
    ReportWithClass(Text, QStringLiteral("ProcessFlowError"), 73, false, ReplaceMode, CallBackProcess,
                    CallBackParameters);
}

void TAbstractProcessFlow::ReportInfo(const QString& Text, int32_t ReplaceMode,
                                      const QString& CallBackProcess, const QString& CallBackParameters) {
    ReportWithClass(Text, QStringLiteral("ProcessFlowInfo"), 71, true, ReplaceMode, CallBackProcess,
                    CallBackParameters);
}

void TAbstractProcessFlow::ReportWarning(const QString& Text, int32_t ReplaceMode,
                                         const QString& CallBackProcess, const QString& CallBackParameters) {
    ReportWithClass(Text, QStringLiteral("ProcessFlowWarning"), 72, false, ReplaceMode, CallBackProcess,
                    CallBackParameters);
}

void TAbstractProcessFlow::ReportProgress(const QString& Text, int32_t ReplaceMode,
                                          const QString& CallBackProcess, const QString& CallBackParameters) {
    ReportWithClass(Text, QStringLiteral("ProcessFlowProgress"), 71, true, ReplaceMode, CallBackProcess,
                    CallBackParameters);
}

InterfacePtr<IProject> TAbstractProcessFlow::GetFlowProcessProject() {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace ? workspace->DM_GetProjectFromPath(FProjectPath) : nullptr;
}

TProcessFlowCategory::TProcessFlowCategory(const QString& StageName, const QString& StageCaption,
                                           const QString& StageDescription, const QString& InputDescription,
                                           const QString& OutputDescription)
    : TAbstractProcessFlow(StageName, StageCaption, StageDescription)
    , FInputDescription(InputDescription)
    , FOutputDescription(OutputDescription) {}

TProcessFlowCategory::~TProcessFlowCategory() {
    ClearChildren();
}

LongBool TProcessFlowCategory::UpdateFlowState() {
    bool changed = false;
    const std::vector<InterfacePtr<IProcessFlow>> children = FChildren;
    for (const auto& child : children)
        if (child->UpdateFlowState()) changed = true;
    bool allUpToDate = true, anyMissing = false;
    for (const auto& child : children) {
        if (IsDependencyOfRunnableChild(child)) continue;
        const TProcessFlowState state = child->FlowState();
        if (state != eFlowState_UpToDate && state != eFlowState_None) allUpToDate = false;
        if (state == eFlowState_Missing) anyMissing = true;
    }
    TProcessFlowState state;
    if (allUpToDate && DependenciesUpToDate())
        state = eFlowState_UpToDate;
    else
        state = anyMissing ? eFlowState_Missing : eFlowState_OutOfDate;
    if (state != FlowState()) changed = true;
    SetFlowState(state);
    return AsLongBool(changed);
}

LongBool TProcessFlowCategory::IsRunning() {
    if (TAbstractProcessFlow::IsRunning()) return -1;
    for (const auto& child : FChildren)
        if (child->IsRunning()) return -1;
    return 0;
}

void TProcessFlowCategory::ProjectChanged(const QString& AProjectPath) {
    TAbstractProcessFlow::ProjectChanged(AProjectPath);
    const std::vector<InterfacePtr<IProcessFlow>> children = FChildren;
    for (const auto& child : children)
        child->ProjectChanged(AProjectPath);
}

InterfacePtr<IProcessFlow> TProcessFlowCategory::GetChildStage(int32_t AIndex) {
    return CheckedAt(FChildren, AIndex, "Child stage");
}

void TProcessFlowCategory::ClearChildren() {
    const std::vector<InterfacePtr<IProcessFlow>> children = FChildren;
    for (const auto& child : children)
        child->SetParentStage(nullptr);
    FChildren.clear();
}

void TProcessFlowCategory::AddChildStage(const InterfacePtr<IProcessFlow>& AStage) {
    if (!AStage) return;
    // Before the first listed child that does not compare less than the new one; unrelated
    // stages compare equal.
    qsizetype low = 0, high = qsizetype(FChildren.size()) - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (CompareStagesByDependency(FChildren[size_t(mid)], AStage) < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    FChildren.insert(FChildren.begin() + low, AStage);
    AStage->SetParentStage(Self());
}

LongBool TProcessFlowCategory::OutputExists() {
    for (const auto& child : FChildren)
        if (!Internal(child)->OutputExists()) return 0;
    return -1;
}

TDateTime TProcessFlowCategory::OutputDate() {
    if (FChildren.empty()) return InputDate();
    TDateTime result;
    for (const auto& child : FChildren)
        result = LaterOfDates(result, Internal(child)->OutputDate());
    return result;
}

bool TProcessFlowCategory::IsDependencyOfRunnableChild(const InterfacePtr<IProcessFlow>& Stage) {
    for (const auto& child : FChildren) {
        if (!child->CanRun()) continue;
        for (int32_t i = 0, n = child->GetDependenciesCount(); i < n; ++i)
            if (child->GetDependency(i).Get() == Stage.Get()) return true;
    }
    return false;
}

TFlowRunResult TProcessFlowCategory::DoRun(const InterfacePtr<IProcessFlowRunner>& Runner,
                                           bool ForceDependencies, bool ForceChildren, bool ForceStage) {
    TFlowRunResult result = eFlowRun_Success;
    while (result == eFlowRun_Success && !StopRequested()) {
        InterfacePtr<IProcessFlow> next;
        for (const auto& child : FChildren)
            if (child->LastRunResult() == eFlowRun_DidNotRun) {
                next = child;
                break;
            }
        if (!next) break;
        const bool forceChild = ForceStage && !IsDependencyOfRunnableChild(next);
        result = Internal(next)->InternalRun(AsLongBool(forceChild), AsLongBool(ForceChildren),
                                             AsLongBool(ForceDependencies), Runner);
    }
    // A stop that leaves children unrun cancels the category, whatever the last child answered.
    if (result == eFlowRun_Success && StopRequested())
        for (const auto& child : FChildren)
            if (child->LastRunResult() == eFlowRun_DidNotRun) return eFlowRun_Cancelled;
    return result;
}

LongBool TProcessFlowStage::UpdateFlowState() {
    TProcessFlowState state;
    if (!OutputExists())
        state = eFlowState_Missing;
    else if (!DependenciesUpToDate() || !InputExists())
        state = eFlowState_OutOfDate;
    else
        state = OutputDate() < InputDate() ? eFlowState_OutOfDate : eFlowState_UpToDate;
    const bool changed = state != FlowState();
    SetFlowState(state);
    return AsLongBool(changed);
}

TFlowRunResult TProcessFlowStage::DoRun(const InterfacePtr<IProcessFlowRunner>& Runner, bool, bool, bool) {
    return ExecuteStage(Runner);
}

namespace {

// Depth first; a stage already looked at is not followed again, so a dependency cycle
// ends the search instead of recursing forever.
bool IsDependentOn(const InterfacePtr<IProcessFlow>& A, const InterfacePtr<IProcessFlow>& B,
                   std::vector<IProcessFlow*>& Seen) {
    if (!A || std::find(Seen.begin(), Seen.end(), A.Get()) != Seen.end()) return false;
    Seen.push_back(A.Get());
    for (int32_t i = 0, n = A->GetDependenciesCount(); i < n; ++i) {
        InterfacePtr<IProcessFlow> dependency = A->GetDependency(i);
        if (dependency.Get() == B.Get() || IsDependentOn(dependency, B, Seen)) return true;
    }
    return false;
}

} // namespace

bool IsDependentOn(const InterfacePtr<IProcessFlow>& A, const InterfacePtr<IProcessFlow>& B) {
    std::vector<IProcessFlow*> seen;
    return IsDependentOn(A, B, seen);
}

int CompareStagesByDependency(const InterfacePtr<IProcessFlow>& Listed,
                              const InterfacePtr<IProcessFlow>& New) {
    if (IsDependentOn(Listed, New)) return 1;
    if (IsDependentOn(New, Listed)) return -1;
    return 0;
}

TDateTime LaterOfDates(TDateTime A, TDateTime B) {
    if (B.Value != 0 && (A.Value == 0 || !(B < A))) return B;
    return A;
}

TDateTime GetFileDateTime(const QString& FileName) {
    const QFileInfo info(FileName);
    if (!info.exists()) return TDateTime();
    return TDateTime::FromQDateTime(info.lastModified());
}
