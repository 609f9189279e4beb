// The devices view's flow runner: what the flow stages report to while a run lasts. It
// collects errors (each text counted once per run, under the stage that was running) and
// summary sections, and at the end of the run writes them to the Output panel and offers
// the results summary dialog.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftProcessFlowRunner.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class IKorvoWorkbenchServices;

namespace gatecraft {
class TFlowSummary;
} // namespace gatecraft

namespace gatecraft {

using TFlowSummaryList = std::vector<std::unique_ptr<TFlowSummary>>;

class TProcessFlowRunner : public TInterfacedObject<IProcessFlowRunner_InternalImpl> {
public:
    // Shows the results summary dialog for the sections of a run (the form borrows them).
    using TSummaryDialog = std::function<void(const TFlowSummaryList&)>;

    // AWorkbench owns the runner and is not counted; it may be null. The results go to the
    // workspace's Output panel and to the results summary dialog (tests set their own).
    explicit TProcessFlowRunner(IKorvoWorkbenchServices* AWorkbench);
    ~TProcessFlowRunner() override;

    void SetSummaryDialog(TSummaryDialog ADialog) { FSummaryDialog = std::move(ADialog); }

    void FlowStageStarting(const InterfacePtr<IProcessFlow>& AStage) override;
    void AddSummaryLine(const QString& ASection, const QString& AKey, const QString& AValue,
                        const QString& AReportPath) override;
    void AddError(const QString& AType, const QString& AFullErrorText) override;
    void RunStarted() override { FRunning = true; }
    void RunEnded() override { FRunning = false; }
    LongBool FlowRunning() override { return FRunning; }
    InterfacePtr<IInterface> GetCurrentHardDevice() override;
    void SetCurrentHardDevice(const InterfacePtr<IInterface>& AHardDevice) override;
    void ReportResults() override;

    QString CurrentStageCaption() const { return FCurrentStageCaption; }

private:
    TFlowSummary* FindSummary(const QString& ASection) const;
    void WriteSummary(const TFlowSummary& ASummary) const;

    IKorvoWorkbenchServices* FWorkbench;
    TSummaryDialog FSummaryDialog;
    bool FRunning = false;
    QStringList FSeenErrors; // lower-cased, so a text is counted once whatever its case
    // Counter keys (stage caption + "|" + kind + "(s)") in the order they were first seen.
    std::vector<std::pair<QString, int32_t>> FErrorCounters;
    QString FCurrentStageCaption;
    TFlowSummaryList FSummaries;
    // Counted, so a board that goes away during a run leaves nothing dangling here.
    InterfacePtr<IInterface> FCurrentHardDevice;
};

} // namespace gatecraft
