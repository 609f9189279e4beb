#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "rtl/flow/Rt_ProcessFlow.h"
#include "testing/TestSupport.h"

namespace {

using TLog = std::vector<QString>;

// A stage whose output, date and answer a case sets; it logs its executions.
class TFakeStage : public TProcessFlowStage {
public:
    TFakeStage(const QString& AName, TLog& ALog)
        : TProcessFlowStage(AName, AName + QStringLiteral(" caption"), AName + QStringLiteral(" description"))
        , FLog(ALog) {}

    QString InputDescription() override { return StageName() + QStringLiteral(".in"); }
    QString OutputDescription() override { return StageName() + QStringLiteral(".out"); }
    LongBool OutputExists() override { return Output ? -1 : 0; }
    TDateTime OutputDate() override { return Date; }

    bool Output = true;
    TDateTime Date{1.0};
    TFlowRunResult Answer = eFlowRun_Success;
    bool Throw = false;
    std::function<TFlowRunResult(TFakeStage&)> OnExecute;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) override {
        FLog.push_back(StageName());
        if (Throw) throw EProcessFlowError(u"tool crashed"_qs);
        return OnExecute ? OnExecute(*this) : Answer;
    }

private:
    TLog& FLog;
};

class TFakeRunner : public TInterfacedObject<IProcessFlowRunnerImpl> {
public:
    void FlowStageStarting(const InterfacePtr<IProcessFlow>& AStage) override {
        Starting.push_back(AStage->StageName());
    }
    void AddSummaryLine(const QString&, const QString&, const QString&, const QString&) override {}
    void AddError(const QString&, const QString&) override {}
    void RunStarted() override { ++Started; }
    void RunEnded() override { ++Ended; }
    LongBool FlowRunning() override { return 0; }
    InterfacePtr<IInterface> GetCurrentHardDevice() override { return nullptr; }
    void SetCurrentHardDevice(const InterfacePtr<IInterface>&) override {}

    TLog Starting;
    int Started = 0, Ended = 0;
};

class ProcessFlow : public ::testing::Test {
protected:
    ~ProcessFlow() override {
        // Children hold their category: break the cycles so that the flows are freed.
        for (auto& category : FCategories)
            category->ClearChildren();
    }

    // The stage and an interface reference that keeps it alive.
    TFakeStage* Stage(const QString& AName) {
        auto* stage = new TFakeStage(AName, Log);
        FHeld.push_back(InterfacePtr<IProcessFlow>(stage));
        return stage;
    }
    InterfacePtr<IProcessFlow> Category(const QString& AName) {
        InterfacePtr<IProcessFlow> category(
            new TProcessFlowCategory(AName, AName, AName, u"in"_qs, u"out"_qs));
        FCategories.push_back(category);
        return category;
    }
    static InterfacePtr<IProcessFlow> Ref(TFakeStage* AStage) { return InterfacePtr<IProcessFlow>(AStage); }

    TLog Log;
    InterfacePtr<TFakeRunner> Runner{new TFakeRunner};

private:
    std::vector<InterfacePtr<IProcessFlow>> FHeld, FCategories;
};

TEST_F(ProcessFlow, UpToDateStageRunsOnlyWhenForced) {
    TFakeStage* stage = Stage(u"Map"_qs);
    EXPECT_EQ(stage->FlowState(), eFlowState_Missing); // until the first update
    EXPECT_TRUE(Ref(stage)->UpdateFlowState());
    EXPECT_EQ(stage->FlowState(), eFlowState_UpToDate);
    EXPECT_FALSE(Ref(stage)->UpdateFlowState()); // nothing changed

    EXPECT_EQ(Ref(stage)->RunIfOutOfDate(Runner), eFlowRun_Success);
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Runner->Starting.empty());
    EXPECT_EQ(Runner->Started, 1);
    EXPECT_EQ(Runner->Ended, 1);

    EXPECT_EQ(Ref(stage)->Run(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"Map"_qs}));
    EXPECT_EQ(Runner->Starting, TLog({u"Map"_qs}));
}

TEST_F(ProcessFlow, RunExecutesOnlyOutOfDateDependenciesFirst) {
    TFakeStage* fresh = Stage(u"Fresh"_qs);
    TFakeStage* stale = Stage(u"Stale"_qs);
    TFakeStage* stage = Stage(u"Bitgen"_qs);
    stale->Output = false;
    stage->Date = TDateTime(2.0);
    Ref(stage)->AddDependency(Ref(fresh));
    Ref(stage)->AddDependency(Ref(stale));
    Ref(stage)->AddDependency(nullptr); // ignored
    EXPECT_EQ(Ref(stage)->GetDependenciesCount(), 2);
    // One root holds them all, so that every top-level run starts them afresh.
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    for (TFakeStage* s : {fresh, stale, stage}) {
        flow->AddChildStage(Ref(s));
        Ref(s)->UpdateFlowState();
    }
    EXPECT_EQ(stale->FlowState(), eFlowState_Missing);
    EXPECT_EQ(stage->FlowState(), eFlowState_OutOfDate); // a dependency is not up to date

    EXPECT_EQ(Ref(stage)->Run(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"Stale"_qs, u"Bitgen"_qs}));

    // RunAll forces the dependencies as well.
    Log.clear();
    EXPECT_EQ(Ref(stage)->RunAll(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"Fresh"_qs, u"Stale"_qs, u"Bitgen"_qs}));
}

TEST_F(ProcessFlow, ChildrenKeepDependencyOrderAndShareDependenciesOnce) {
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    TFakeStage* synth = Stage(u"Synth"_qs);
    TFakeStage* map = Stage(u"Map"_qs);
    TFakeStage* route = Stage(u"Route"_qs);
    Ref(map)->AddDependency(Ref(synth));
    Ref(route)->AddDependency(Ref(map));
    // Added out of order: the list puts every stage after those it depends on.
    flow->AddChildStage(Ref(route));
    flow->AddChildStage(Ref(synth));
    flow->AddChildStage(Ref(map));
    ASSERT_EQ(flow->GetChildStageCount(), 3);
    EXPECT_EQ(flow->GetChildStage(0)->StageName(), u"Synth"_qs);
    EXPECT_EQ(flow->GetChildStage(1)->StageName(), u"Map"_qs);
    EXPECT_EQ(flow->GetChildStage(2)->StageName(), u"Route"_qs);
    EXPECT_EQ(Ref(map)->GetParentStage().Get(), flow.Get());
    EXPECT_THROW(flow->GetChildStage(3), ESafecallException);

    // A stage outside the category that two children depend on runs once.
    TFakeStage* constraints = Stage(u"Constraints"_qs);
    Ref(synth)->AddDependency(Ref(constraints));
    Ref(map)->AddDependency(Ref(constraints));
    EXPECT_EQ(flow->RunAll(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"Constraints"_qs, u"Synth"_qs, u"Map"_qs, u"Route"_qs}));
    EXPECT_EQ(flow->LastRunResult(), eFlowRun_Success);
}

TEST_F(ProcessFlow, StageWithoutDependenciesRunsItsCategorysDependenciesFirst) {
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    TFakeStage* project = Stage(u"Project"_qs);
    TFakeStage* download = Stage(u"Download"_qs);
    flow->AddDependency(Ref(project));
    flow->AddChildStage(Ref(download));
    EXPECT_EQ(Ref(download)->Run(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"Project"_qs, u"Download"_qs}));
}

TEST_F(ProcessFlow, FailingDependencyFailsTheStageAndItsAncestors) {
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    TFakeStage* tool = Stage(u"Tool"_qs);
    TFakeStage* stage = Stage(u"Stage"_qs);
    tool->Answer = eFlowRun_Failure;
    Ref(stage)->AddDependency(Ref(tool));
    flow->AddChildStage(Ref(stage));
    EXPECT_EQ(flow->RunAll(Runner), eFlowRun_Failure);
    EXPECT_EQ(Log, TLog({u"Tool"_qs})); // the stage itself did not execute
    EXPECT_EQ(stage->LastRunResult(), eFlowRun_Failure);
    EXPECT_EQ(flow->LastRunResult(), eFlowRun_Failure);
}

TEST_F(ProcessFlow, StopLetsTheRunningChildFinishAndStartsNoOther) {
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    TFakeStage* a = Stage(u"A"_qs);
    TFakeStage* b = Stage(u"B"_qs);
    TFakeStage* c = Stage(u"C"_qs);
    Ref(b)->AddDependency(Ref(a));
    Ref(c)->AddDependency(Ref(b));
    for (TFakeStage* s : {a, b, c})
        flow->AddChildStage(Ref(s));

    for (const TFlowRunResult answer : {eFlowRun_Success, eFlowRun_Cancelled}) {
        SCOPED_TRACE(answer);
        Log.clear();
        b->OnExecute = [&](TFakeStage& self) {
            EXPECT_EQ(flow->RunningStage().Get(), Ref(&self).Get());
            EXPECT_TRUE(flow->IsRunning());
            flow->Stop();
            return answer;
        };
        // C never ran, so the run was cancelled even when B itself succeeded.
        EXPECT_EQ(flow->RunWholeStage(Runner), eFlowRun_Cancelled);
        EXPECT_EQ(flow->LastRunResult(), eFlowRun_Cancelled);
        EXPECT_EQ(b->LastRunResult(), answer);
        EXPECT_EQ(Log, TLog({u"A"_qs, u"B"_qs}));
        EXPECT_EQ(c->LastRunResult(), eFlowRun_DidNotRun);
        EXPECT_FALSE(flow->IsRunning());
        EXPECT_FALSE(flow->RunningStage());
    }

    // The next run starts afresh.
    b->OnExecute = nullptr;
    Log.clear();
    EXPECT_EQ(flow->RunWholeStage(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"A"_qs, u"B"_qs, u"C"_qs}));
}

TEST_F(ProcessFlow, StageThatThrowsEndsTheRunAsFailure) {
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    TFakeStage* a = Stage(u"A"_qs);
    TFakeStage* b = Stage(u"B"_qs);
    Ref(b)->AddDependency(Ref(a));
    flow->AddChildStage(Ref(a));
    flow->AddChildStage(Ref(b));
    a->Throw = true;
    EXPECT_THROW(flow->RunAll(Runner), ESafecallException);
    EXPECT_EQ(Log, TLog({u"A"_qs}));
    EXPECT_EQ(Runner->Started, 1);
    EXPECT_EQ(Runner->Ended, 1); // still told the run ended
    EXPECT_EQ(a->LastRunResult(), eFlowRun_Failure);
    EXPECT_EQ(flow->LastRunResult(), eFlowRun_Failure);
    EXPECT_EQ(b->LastRunResult(), eFlowRun_DidNotRun);
    EXPECT_FALSE(flow->IsRunning());

    a->Throw = false;
    Log.clear();
    EXPECT_EQ(flow->RunAll(Runner), eFlowRun_Success);
    EXPECT_EQ(Log, TLog({u"A"_qs, u"B"_qs}));
}

TEST_F(ProcessFlow, StatesFollowOutputsAndDates) {
    TFakeStage* source = Stage(u"Source"_qs);
    TFakeStage* stage = Stage(u"Stage"_qs);
    Ref(stage)->AddDependency(Ref(source));
    Ref(source)->UpdateFlowState();

    // Missing output wins over missing inputs.
    source->Output = false;
    stage->Output = false;
    Ref(source)->UpdateFlowState();
    EXPECT_TRUE(Ref(stage)->UpdateFlowState() == 0); // still Missing: no change
    EXPECT_EQ(stage->FlowState(), eFlowState_Missing);

    source->Output = true;
    Ref(source)->UpdateFlowState();
    stage->Output = true;
    source->Date = TDateTime(5.0);
    stage->Date = TDateTime(4.0);
    EXPECT_TRUE(Ref(stage)->UpdateFlowState());
    EXPECT_EQ(stage->FlowState(), eFlowState_OutOfDate); // older than its input
    stage->Date = TDateTime(5.0);
    EXPECT_TRUE(Ref(stage)->UpdateFlowState());
    EXPECT_EQ(stage->FlowState(), eFlowState_UpToDate);

    // A category is up to date when its children are; a missing child makes it missing.
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    EXPECT_FALSE(flow->CanRun());
    EXPECT_EQ(flow->Run(Runner), eFlowRun_Success); // nothing to run
    flow->AddChildStage(Ref(source));
    flow->AddChildStage(Ref(stage));
    EXPECT_TRUE(flow->CanRun());
    flow->UpdateFlowState();
    EXPECT_EQ(flow->FlowState(), eFlowState_UpToDate);
    source->Output = false; // the stage's input is gone: out of date
    EXPECT_TRUE(flow->UpdateFlowState());
    EXPECT_EQ(flow->FlowState(), eFlowState_OutOfDate);
    stage->Output = false;
    EXPECT_TRUE(flow->UpdateFlowState());
    EXPECT_EQ(flow->FlowState(), eFlowState_Missing);
}

TEST_F(ProcessFlow, DependencyCycleFailsInsteadOfRecursing) {
    TFakeStage* a = Stage(u"A"_qs);
    TFakeStage* b = Stage(u"B"_qs);
    Ref(a)->AddDependency(Ref(b));
    Ref(b)->AddDependency(Ref(a));
    EXPECT_THROW(Ref(a)->Run(Runner), ESafecallException);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(CompareStagesByDependency(Ref(a), Ref(b)), 1);
    Ref(a)->ClearDependencies(); // frees the pair
}

TEST_F(ProcessFlow, PathsReachEveryChild) {
    InterfacePtr<IProcessFlow> flow = Category(u"Flow"_qs);
    TFakeStage* stage = Stage(u"Stage"_qs);
    flow->AddChildStage(Ref(stage));
    const QString folder = testing_support::MakeTempDir();
    flow->SetBasePath(folder + u"/out"_qs);
    flow->ProjectChanged(folder + u"/p.PrjFpg"_qs);
    EXPECT_EQ(stage->GetBasePath(), folder + u"/out"_qs);
    EXPECT_EQ(stage->ProjectPath(), folder + u"/p.PrjFpg"_qs);
    EXPECT_THROW(Ref(stage)->GetDependency(0), ESafecallException);
    flow->ClearChildren();
    EXPECT_FALSE(Ref(stage)->GetParentStage());
}

TEST(ProcessFlowDates, LaterOfDates) {
    EXPECT_EQ(LaterOfDates(TDateTime(), TDateTime(3.0)).Value, 3.0);
    EXPECT_EQ(LaterOfDates(TDateTime(4.0), TDateTime()).Value, 4.0);
    EXPECT_EQ(LaterOfDates(TDateTime(4.0), TDateTime(3.0)).Value, 4.0);
    EXPECT_EQ(LaterOfDates(TDateTime(4.0), TDateTime(5.0)).Value, 5.0);
    EXPECT_EQ(GetFileDateTime(u"/nonexistent/file.bit"_qs).Value, 0.0);
}

} // namespace
