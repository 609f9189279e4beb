// The flow runner in a run of a real flow stage: errors counted once per text under the
// running stage, summary sections, and the results written to the Output panel.
#include <gtest/gtest.h>

#include "gatecraft/model/LiveLock.h"
#include "gatecraft/flows/ProcessFlowRunner.h"
#include "gatecraft/tests/PeripheryFakes.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/flow/Rt_ProcessFlow.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace testing_support;

namespace {

// Takes the place of the workspace while a test runs and keeps the Output panel's lines in the
// order they were written.
class TWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    void DM_AddOutputLine(char* Line, bool ReplaceLast) override {
        // Lines must be appended: one that replaced its predecessor would erase part of the report
        // from the panel.
        EXPECT_FALSE(ReplaceLast);
        Output << QString::fromUtf8(Line);
    }
    QStringList Output;
};

// A stage that reports what it is given while it runs.
class TStage : public TProcessFlowStage {
public:
    using TProcessFlowStage::TProcessFlowStage;
    QString InputDescription() override { return QStringLiteral("top.vhd"); }
    QString OutputDescription() override { return QStringLiteral("top.bit"); }
    LongBool OutputExists() override { return 0; }
    TDateTime OutputDate() override { return TDateTime(); }

    // Must be set before Run, which reaches it through ExecuteStage. A stage without a body runs
    // and reports nothing.
    std::function<void(IProcessFlowRunner&)> Body;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override {
        if (Body) Body(*Runner);
        // The stage succeeds whatever its body reported, so the error counts in these tests come
        // from the AddError calls alone.
        return eFlowRun_Success;
    }
};

// Member order matters here: the fake JTAG inside Preferences keeps a reference to
// Workbench.Calls, and Runner is given the address of Workbench, so Workbench has to be
// constructed before both and destroyed after them.
class FlowRunner : public ::testing::Test {
protected:
    FlowRunner() {
        rt_workspace_testing::SetWorkspaceOverride(Workspace);
        // The fake workbench holds a plain pointer; the Preferences member is what keeps the
        // object alive.
        Workbench.Preferences = Preferences.Get();
        // Replaces the real dialog with a record: one entry for each dialog shown, holding the
        // titles of its summaries joined by commas.
        Runner->SetSummaryDialog([this](const TFlowSummaryList& ASummaries) {
            QStringList titles;
            for (const auto& summary : ASummaries)
                titles << summary->Title();
            Dialogs << titles.join(u',');
        });
    }
    // The override is removed in the destructor's body, before the members, Workspace among them,
    // are destroyed.
    ~FlowRunner() override { rt_workspace_testing::SetWorkspaceOverride(nullptr); }

    // Runs a stage captioned "&Compile" with ABody, then reports the results.
    void RunCompile(std::function<void(IProcessFlowRunner&)> ABody) {
        InterfacePtr<IProcessFlow> held(new TStage(QStringLiteral("Compile"), QStringLiteral("&Compile"),
                                                   QStringLiteral("Compile the design")));
        // The cast is valid because held was made from a TStage just above; the body has to be in
        // place before Run.
        static_cast<TStage*>(held.Get())->Body = std::move(ABody);
        held->Run(InterfacePtr<IProcessFlowRunner>(Runner.Get()));
        Workspace->Output.clear(); // the stage's own lines
        // Reporting is a separate step after the run, so the lines now in Output are the report's
        // own.
        Runner->ReportResults();
    }

    InterfacePtr<TWorkspace> Workspace{new TWorkspace};
    gatecraft_testing::TFakeWorkbench Workbench;
    InterfacePtr<TKorvoWorkspacePreferences> Preferences{new TKorvoWorkspacePreferences(
        nullptr, std::make_unique<gatecraft_testing::TFakeJTag>(Workbench.Calls),
        std::make_unique<TLiveLock>(TestSettingsRoot() + QStringLiteral("/lock")))};
    InterfacePtr<TProcessFlowRunner> Runner{new TProcessFlowRunner(&Workbench)};
    QStringList Dialogs;
};

// Five calls in one run give two summaries. The four errors make two counters, since names and
// texts are compared without regard to case, and the second summary line joins the first one's
// section, which keeps the title as first written.
TEST_F(FlowRunner, WritesSummariesAndErrorCountsToTheOutputPanel) {
    RunCompile([](IProcessFlowRunner& R) {
        R.AddSummaryLine(QStringLiteral("Build Summary"), QStringLiteral("Design"), QStringLiteral("top.vhd"),
                         QStringLiteral("/reports/build.txt"));
        R.AddError(QStringLiteral("Error"), QStringLiteral("Undeclared signal clk"));
        R.AddError(QStringLiteral("Error"), QStringLiteral("UNDECLARED SIGNAL CLK")); // the same text
        R.AddError(QStringLiteral("error"), QStringLiteral("Missing port rst"));      // the same counter
        R.AddError(QStringLiteral("Fatal Error"), QStringLiteral("Out of memory"));
        R.AddSummaryLine(QStringLiteral("BUILD SUMMARY"), QStringLiteral("Stage"), QStringLiteral("Compile"),
                         QStringLiteral("/reports/other.txt"));
    });
    // A rule is as long as the widest key, the widest value and a gap of five: "Design" (6),
    // "top.vhd" (7) and 5 make 18 dashes.
    const QString dashes1(6 + 7 + 5, u'-');
    // Here the widest value is "1 Fatal Error(s)" with 16 characters, so 7 + 16 + 5 makes 28
    // dashes.
    const QString dashes2(7 + 16 + 5, u'-');
    EXPECT_EQ(Workspace->Output, QStringList({
                                     "",
                                     dashes1,
                                     "Build Summary",
                                     dashes1,
                                     "Design     top.vhd",
                                     "Stage      Compile",
                                     dashes1,
                                     "",
                                     dashes2,
                                     "Errors",
                                     dashes2,
                                     "Compile     2 Error(s)",
                                     "Compile     1 Fatal Error(s)",
                                     dashes2,
                                 }));
    EXPECT_EQ(Dialogs, QStringList({"Build Summary,Errors"}));
    // The fake prints the bool as a number, so the 1 means that a forced refresh was asked for.
    EXPECT_TRUE(Workbench.Calls.contains(QStringLiteral("RefreshAllHardDevices 1")));
    // The stage was captioned "&Compile"; the accelerator mark is gone here and in the error rows.
    EXPECT_EQ(Runner->CurrentStageCaption(), QStringLiteral("Compile"));
    EXPECT_FALSE(Runner->FlowRunning());
}

TEST_F(FlowRunner, EachRunStartsEmpty) {
    const auto body = [](IProcessFlowRunner& R) {
        R.AddError(QStringLiteral("Error"), QStringLiteral("Bad pin"));
    };
    RunCompile(body);
    RunCompile(body); // counted again: the report closed the first run
    // Index 4 is the first counter row, after the blank line, a rule, the title and another rule.
    // A count carried over from the first run would show up there.
    EXPECT_EQ(Workspace->Output.mid(4, 1), QStringList({"Compile     1 Error(s)"}));
    EXPECT_EQ(Dialogs, QStringList({"Errors", "Errors"}));

    RunCompile([](IProcessFlowRunner&) {});
    EXPECT_TRUE(Workspace->Output.isEmpty());
    EXPECT_EQ(Dialogs.size(), 2); // nothing to show: no dialog
}

// Run start and end are called directly, without a stage, to put one report on each side of the
// run. Neither may reach the panel or a dialog.
TEST_F(FlowRunner, DropsWhatIsReportedOutsideARun) {
    Runner->AddError(QStringLiteral("Error"), QStringLiteral("Before the run"));
    Runner->AddSummaryLine(QStringLiteral("Summary"), QStringLiteral("Key"), QStringLiteral("Value"),
                           QString());
    Runner->RunStarted();
    EXPECT_TRUE(Runner->FlowRunning());
    Runner->RunEnded();
    Runner->AddError(QStringLiteral("Error"), QStringLiteral("After the run"));
    Runner->ReportResults();
    EXPECT_TRUE(Workspace->Output.isEmpty());
    EXPECT_TRUE(Dialogs.isEmpty());
}

TEST_F(FlowRunner, TheDialogFollowsThePreference) {
    Preferences->SetShowResultsSummary(false);
    RunCompile([](IProcessFlowRunner& R) { R.AddError(QStringLiteral("Error"), QStringLiteral("Bad pin")); });
    // The six lines are the blank one, three rules, the title and one counter row: the preference
    // silences the dialog but not the panel.
    EXPECT_EQ(Workspace->Output.size(), 6);
    EXPECT_TRUE(Dialogs.isEmpty());
}

TEST_F(FlowRunner, HoldsTheCurrentHardDevice) {
    // Any interface object would do as the device; only its identity is compared. Setting null
    // lets go of it again.
    InterfacePtr<IInterface> device(static_cast<IWorkspaceImpl*>(new TWorkspace));
    Runner->SetCurrentHardDevice(device);
    EXPECT_EQ(Runner->GetCurrentHardDevice().Get(), device.Get());
    Runner->SetCurrentHardDevice(nullptr);
    EXPECT_FALSE(Runner->GetCurrentHardDevice());
}

} // namespace
