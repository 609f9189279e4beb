/*
 * Collects what the stages of a flow run report and presents it when the run ends. Summary lines
 * are grouped into titled sections, while errors are counted per stage and type under the caption
 * set by the latest FlowStageStarting call. Both are accepted only while FRunning is set.
 * ReportResults turns the counters into a last section, writes every section to the workspace
 * output, may show them in a dialog, and then empties the collections for the next run.
 */
#include "gatecraft/flows/ProcessFlowRunner.h"

#include "gatecraft/forms/Form_FlowSummary.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

const QString& ErrorsTitle() {
    static const QString title = QStringLiteral("Errors");
    return title;
}

// The UTF-8 bytes live in a local array, so the pointer handed on is good only until this call
// returns.
void AddOutputLine(const InterfacePtr<IWorkspace>& AWorkspace, const QString& ALine) {
    QByteArray line = ALine.toUtf8();
    AWorkspace->DM_AddOutputLine(line.data(), false);
}

} // namespace

TProcessFlowRunner::TProcessFlowRunner(IKorvoWorkbenchServices* AWorkbench)
    : FWorkbench(AWorkbench)
    , FSummaryDialog([this](const TFlowSummaryList& ASummaries) {
        ShowResultsSummaryDialog(ASummaries, FWorkbench ? FWorkbench->GetPreferences_Internal() : nullptr);
    }) {}

TProcessFlowRunner::~TProcessFlowRunner() = default;

void TProcessFlowRunner::FlowStageStarting(const InterfacePtr<IProcessFlow>& AStage) {
    if (FWorkbench) FWorkbench->RefreshAllHardDevices(true);
    FCurrentStageCaption = AStage ? AStage->StageCaption() : QString();
    // Drops the first ampersand, so "&Build" is counted and shown as "Build".
    const qsizetype amp = FCurrentStageCaption.indexOf(u'&');
    if (amp >= 0) FCurrentStageCaption.remove(amp, 1);
}

TFlowSummary* TProcessFlowRunner::FindSummary(const QString& ASection) const {
    for (const auto& summary : FSummaries)
        if (summary->Title().compare(ASection, Qt::CaseInsensitive) == 0) return summary.get();
    return nullptr;
}

// Sections match without regard to case. AReportPath counts only on the call that creates the
// section; later calls merely add their line.
void TProcessFlowRunner::AddSummaryLine(const QString& ASection, const QString& AKey, const QString& AValue,
                                        const QString& AReportPath) {
    if (!FRunning) return;
    TFlowSummary* summary = FindSummary(ASection);
    if (!summary) {
        FSummaries.push_back(std::make_unique<TFlowSummary>(ASection, AReportPath));
        summary = FSummaries.back().get();
    }
    summary->AddLine(AKey, AValue);
}

void TProcessFlowRunner::AddError(const QString& AType, const QString& AFullErrorText) {
    if (!FRunning) return;
    const QString seen = AFullErrorText.toLower();
    // A text already seen in this run is not counted again, even under another type or stage.
    if (FSeenErrors.contains(seen)) return;
    FSeenErrors.append(seen);
    // Caption and type share one key, such as "Build|Warning(s)"; ReportResults splits it at the
    // first bar, so three different texts give the line "Build", "3 Warning(s)".
    const QString key = FCurrentStageCaption + u'|' + AType + QStringLiteral("(s)");
    for (auto& [counterKey, count] : FErrorCounters)
        if (counterKey.compare(key, Qt::CaseInsensitive) == 0) {
            ++count;
            return;
        }
    FErrorCounters.emplace_back(key, 1);
}

InterfacePtr<IInterface> TProcessFlowRunner::GetCurrentHardDevice() {
    return FCurrentHardDevice;
}

void TProcessFlowRunner::SetCurrentHardDevice(const InterfacePtr<IInterface>& AHardDevice) {
    FCurrentHardDevice = AHardDevice;
}

void TProcessFlowRunner::WriteSummary(const TFlowSummary& ASummary) const {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    // With a key width of 10 and a value width of 6 the rule is 21 dashes: keys are padded to 15,
    // which leaves 6 for the value.
    const QString dashes(ASummary.KeyWidth() + ASummary.ValueWidth() + 5, u'-');
    AddOutputLine(workspace, QString());
    AddOutputLine(workspace, dashes);
    AddOutputLine(workspace, ASummary.Title());
    AddOutputLine(workspace, dashes);
    for (int32_t i = 0; i < ASummary.Count(); ++i)
        AddOutputLine(workspace, ASummary.Key(i).leftJustified(ASummary.KeyWidth() + 5) + ASummary.Value(i));
    AddOutputLine(workspace, dashes);
}

void TProcessFlowRunner::ReportResults() {
    if (!FErrorCounters.empty()) {
        auto errors = std::make_unique<TFlowSummary>(ErrorsTitle(), QString());
        for (const auto& [key, count] : FErrorCounters) {
            const qsizetype bar = key.indexOf(u'|');
            errors->AddLine(key.left(bar), QString::number(count) + u' ' + key.mid(bar + 1));
        }
        FSummaries.push_back(std::move(errors));
    }
    // Clear the collections however the writing ends, so the next run starts empty.
    struct TClear {
        TProcessFlowRunner& Runner;
        ~TClear() {
            Runner.FSummaries.clear();
            Runner.FErrorCounters.clear();
            Runner.FSeenErrors.clear();
        }
    } clear{*this};
    for (const auto& summary : FSummaries)
        WriteSummary(*summary);
    IKorvoWorkbenchPreferences_Internal* preferences =
        FWorkbench ? FWorkbench->GetPreferences_Internal() : nullptr;
    // Without preferences the dialog is shown. It gets the list by reference, before the guard
    // above empties it on return.
    const bool showDialog = !preferences || preferences->GetShowResultsSummary();
    if (!FSummaries.empty() && showDialog && FSummaryDialog) FSummaryDialog(FSummaries);
}

} // namespace gatecraft
