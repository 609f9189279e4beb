#include "rtl/device/RT_Debugger.h"

#include <algorithm>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/util/RT_Strings.h"

namespace {

template <class T> void RemoveMonitor(std::vector<T*>& AList, T* AMonitor) {
    const auto it = std::find(AList.begin(), AList.end(), AMonitor);
    if (it != AList.end()) AList.erase(it);
}

bool Matches(IBreakpoint* ABreakpoint, const QString& aFileName, int32_t aLine) {
    return ABreakpoint->GetLine() == aLine && StringsEqual(ABreakpoint->GetFileName(), aFileName);
}

int CompareExpressions(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive);
}

} // namespace

// ---- TBreakpoint ----

TBreakpoint::TBreakpoint(const QString& aFileName, int32_t aLine, TDebuggerLinkPtr aManager)
    : FFileName(aFileName)
    , FLine(aLine)
    , FManager(std::move(aManager)) {}

void TBreakpoint::SetEnabled(bool anEnabled) {
    const bool changed = anEnabled != FEnabled;
    FEnabled = anEnabled;
    if (changed && FManager && FManager->Debugger) FManager->Debugger->Breakpoint_EnabledChanged(this);
}

void TBreakpoint::SetValid(bool aValid) {
    const bool changed = aValid != FValid;
    FValid = aValid;
    if (changed && FManager && FManager->Debugger) FManager->Debugger->Breakpoint_ValidChanged(this);
}

void TBreakpoint::SetFileName(const QString& aFileName) {
    const QString oldFileName = FFileName;
    FFileName = aFileName;
    if (!StringsEqual(oldFileName, aFileName) && FManager && FManager->Debugger)
        FManager->Debugger->BreakPoint_Moved(this, oldFileName, FLine);
}

void TBreakpoint::SetLine(int32_t aLine) {
    const int32_t oldLine = FLine;
    FLine = aLine;
    if (oldLine != aLine && FManager && FManager->Debugger)
        FManager->Debugger->BreakPoint_Moved(this, FFileName, oldLine);
}

void TBreakpoint::SetFocus() {
    if (FManager && FManager->Debugger) FManager->Debugger->Breakpoint_Focused(this);
}

// ---- TWatch ----

TWatch::TWatch(const QString& anExpression, TDebuggerLinkPtr aManager)
    : FExpression(anExpression)
    , FManager(std::move(aManager)) {}

void TWatch::AttachMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) {
    if (aMonitor) FMonitors.push_back(aMonitor.Get());
}

void TWatch::DetachMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) {
    RemoveMonitor(FMonitors, aMonitor.Get());
}

void TWatch::SetExpression(const QString& anExpression) {
    FExpression = anExpression;
    UpdateValue();
}

void TWatch::SetEnable(bool aEnabled) {
    FEnable = aEnabled;
    UpdateValue();
}

void TWatch::UpdateValue() {
    const std::vector<IWatchMonitor*> monitors = FMonitors;
    for (IWatchMonitor* monitor : monitors)
        monitor->UpdateValue(this);
}

void TWatch::UpdateState() {
    const std::vector<IWatchMonitor*> monitors = FMonitors;
    for (IWatchMonitor* monitor : monitors)
        monitor->UpdateState(this);
}

// ---- TDebugger ----

TDebugger::TDebugger()
    : FLink(std::make_shared<TDebuggerLink>()) {
    FLink->Debugger = this;
}

TDebugger::~TDebugger() {
    FLink->Debugger = nullptr;
}

InterfacePtr<IBreakpoint> TDebugger::CreateBreakpoint(const QString& aFileName, int32_t aLine) {
    return InterfacePtr<IBreakpoint>(new TBreakpoint(aFileName, aLine, FLink));
}

InterfacePtr<IWatch> TDebugger::CreateWatchExt(const QString& aExpression, const QString& aFullPath,
                                               int32_t aLineNumber) {
    InterfacePtr<IWatch> watch = CreateWatch(aExpression);
    watch->SetFullPath(aFullPath);
    watch->SetLineNumber(aLineNumber);
    return watch;
}

InterfacePtr<IWatch> TDebugger::CreateWatch(const QString& aExpression) {
    return InterfacePtr<IWatch>(new TWatch(aExpression, FLink));
}

void TDebugger::View_AttachStatusMonitor(const InterfacePtr<IDebugStatusMonitor>& aMonitor) {
    if (aMonitor) FStatusMonitors.push_back(aMonitor.Get());
}
void TDebugger::View_DetachStatusMonitor(const InterfacePtr<IDebugStatusMonitor>& aMonitor) {
    RemoveMonitor(FStatusMonitors, aMonitor.Get());
}
void TDebugger::View_AttachBreakpointMonitor(const InterfacePtr<IBreakpointMonitor>& aMonitor) {
    if (aMonitor) FBreakpointMonitors.push_back(aMonitor.Get());
}
void TDebugger::View_DetachBreakpointMonitor(const InterfacePtr<IBreakpointMonitor>& aMonitor) {
    RemoveMonitor(FBreakpointMonitors, aMonitor.Get());
}
void TDebugger::View_AttachWatchMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) {
    if (aMonitor) FWatchMonitors.push_back(aMonitor.Get());
}
void TDebugger::View_DetachWatchMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) {
    RemoveMonitor(FWatchMonitors, aMonitor.Get());
}

template <class F>
void TDebugger::ForEachBreakpointMonitor(const InterfacePtr<IBreakpoint>& aBreakpoint, F ACall,
                                         bool AModifies) {
    if (!aBreakpoint) return;
    // A monitor may detach itself while it is told.
    const std::vector<IBreakpointMonitor*> monitors = FBreakpointMonitors;
    for (IBreakpointMonitor* monitor : monitors)
        ACall(monitor);
    if (AModifies) FBreakpointsModified = true;
}

InterfacePtr<IBreakpoint> TDebugger::BreakPoint_Add(const QString& aFileName, int32_t aLine) {
    if (BreakPoint_Find(aFileName, aLine)) return nullptr;
    InterfacePtr<IBreakpoint> breakpoint = CreateBreakpoint(aFileName, aLine);
    FBreakpoints.push_back(breakpoint);
    ForEachBreakpointMonitor(
        breakpoint, [&](IBreakpointMonitor* m) { m->Added(breakpoint); }, true);
    return breakpoint;
}

void TDebugger::BreakPoint_Remove(const QString& aFileName, int32_t aLine) {
    const auto it =
        std::find_if(FBreakpoints.begin(), FBreakpoints.end(),
                     [&](const InterfacePtr<IBreakpoint>& b) { return Matches(b.Get(), aFileName, aLine); });
    if (it == FBreakpoints.end()) return;
    const InterfacePtr<IBreakpoint> breakpoint = *it;
    ForEachBreakpointMonitor(
        breakpoint, [&](IBreakpointMonitor* m) { m->Remove(breakpoint); }, false);
    FBreakpoints.erase(std::find(FBreakpoints.begin(), FBreakpoints.end(), breakpoint));
    FBreakpointsModified = true;
}

InterfacePtr<IBreakpoint> TDebugger::BreakPoint_Find(const QString& aFileName, int32_t aLine) {
    for (const InterfacePtr<IBreakpoint>& breakpoint : FBreakpoints)
        if (Matches(breakpoint.Get(), aFileName, aLine)) return breakpoint;
    return nullptr;
}

void TDebugger::BreakPoint_Moved(const InterfacePtr<IBreakpoint>& aBreakpoint, const QString& aOldFileName,
                                 int32_t aOldLine) {
    ForEachBreakpointMonitor(
        aBreakpoint, [&](IBreakpointMonitor* m) { m->Moved(aBreakpoint, aOldFileName, aOldLine); }, true);
}

void TDebugger::Breakpoint_EnabledChanged(const InterfacePtr<IBreakpoint>& aBreakpoint) {
    ForEachBreakpointMonitor(
        aBreakpoint, [&](IBreakpointMonitor* m) { m->EnabledChanged(aBreakpoint); }, true);
}

void TDebugger::Breakpoint_ValidChanged(const InterfacePtr<IBreakpoint>& aBreakpoint) {
    ForEachBreakpointMonitor(
        aBreakpoint, [&](IBreakpointMonitor* m) { m->ValidChanged(aBreakpoint); }, true);
}

void TDebugger::Breakpoint_Focused(const InterfacePtr<IBreakpoint>& aBreakpoint) {
    ForEachBreakpointMonitor(
        aBreakpoint, [&](IBreakpointMonitor* m) { m->Focused(aBreakpoint); }, false);
}

void TDebugger::Breakpoint_Changed(const InterfacePtr<IBreakpoint>& aBreakpoint) {
    ForEachBreakpointMonitor(
        aBreakpoint, [&](IBreakpointMonitor* m) { m->Changed(aBreakpoint); }, false);
}

InterfacePtr<IBreakpoint> TDebugger::BreakPoint_At(int32_t anIndex) {
    if (anIndex < 0 || anIndex >= BreakPoint_Count())
        throw EListError(QObject::tr("Breakpoint index out of bounds (%1)").arg(anIndex));
    return FBreakpoints[static_cast<size_t>(anIndex)];
}

int32_t TDebugger::BreakPoint_CountForFile(const QString& aFileName) {
    return static_cast<int32_t>(std::count_if(FBreakpoints.begin(), FBreakpoints.end(), [&](const auto& b) {
        return StringsEqual(b->GetFileName(), aFileName);
    }));
}

InterfacePtr<IBreakpoint> TDebugger::BreakPoint_AtForFile(const QString& aFileName, int32_t anIndex) {
    int32_t index = 0;
    for (const InterfacePtr<IBreakpoint>& breakpoint : FBreakpoints) {
        if (!StringsEqual(breakpoint->GetFileName(), aFileName)) continue;
        if (index++ == anIndex) return breakpoint;
    }
    throw EListError(QObject::tr("Breakpoint index out of bounds (%1) for '%2'").arg(anIndex).arg(aFileName));
}

bool TDebugger::CodePoint_IsCodePoint(const QString& aFileName, int32_t aLine) {
    const int32_t count = CodePoint_Count(aFileName);
    for (int32_t i = 0; i < count; ++i)
        if (CodePoint_At(aFileName, i) == aLine) return true;
    return false;
}

void TDebugger::Watch_Add_BeginUpdate() {
    FWatchesSorted = false;
    FWatches.reserve(10000);
}

void TDebugger::Watch_Add_EndUpdate() {
    std::stable_sort(FWatches.begin(), FWatches.end(), [](const TWatchEntry& a, const TWatchEntry& b) {
        return CompareExpressions(a.first, b.first) < 0;
    });
    FWatchesSorted = true;
}

int TDebugger::FindWatch(const QString& aExpression) const {
    if (FWatchesSorted) {
        const auto it = std::lower_bound(
            FWatches.begin(), FWatches.end(), aExpression,
            [](const TWatchEntry& e, const QString& s) { return CompareExpressions(e.first, s) < 0; });
        if (it != FWatches.end() && CompareExpressions(it->first, aExpression) == 0)
            return static_cast<int>(it - FWatches.begin());
        return -1;
    }
    for (size_t i = 0; i < FWatches.size(); ++i)
        if (CompareExpressions(FWatches[i].first, aExpression) == 0) return static_cast<int>(i);
    return -1;
}

InterfacePtr<IWatch> TDebugger::AddWatch(const QString& aExpression,
                                         const std::function<InterfacePtr<IWatch>()>& ACreate) {
    if (FWatchesSorted) {
        const int existing = FindWatch(aExpression);
        if (existing >= 0) return FWatches[static_cast<size_t>(existing)].second;
    }
    InterfacePtr<IWatch> watch = ACreate();
    if (FWatchesSorted) {
        const auto at = std::upper_bound(
            FWatches.begin(), FWatches.end(), aExpression,
            [](const QString& s, const TWatchEntry& e) { return CompareExpressions(s, e.first) < 0; });
        FWatches.insert(at, {aExpression, watch});
    } else {
        FWatches.emplace_back(aExpression, watch);
    }
    return watch;
}

InterfacePtr<IWatch> TDebugger::Watch_Add_Ext(const QString& aExpression, const QString& aFullPath,
                                              int32_t aLineNumber) {
    return AddWatch(aExpression, [&] { return CreateWatchExt(aExpression, aFullPath, aLineNumber); });
}

InterfacePtr<IWatch> TDebugger::Watch_Add(const QString& aExpression) {
    return AddWatch(aExpression, [&] { return CreateWatch(aExpression); });
}

void TDebugger::Watch_Remove(const QString& aExpression) {
    const int index = FindWatch(aExpression);
    if (index >= 0) FWatches.erase(FWatches.begin() + index);
}

InterfacePtr<IWatch> TDebugger::Watch_Find(const QString& aExpression) {
    const int index = FindWatch(aExpression);
    return index >= 0 ? FWatches[static_cast<size_t>(index)].second : nullptr;
}

InterfacePtr<IWatch> TDebugger::Watch_At(int32_t anIndex) {
    if (anIndex < 0 || anIndex >= Watch_Count())
        throw EListError(QObject::tr("Watch index out of bounds (%1)").arg(anIndex));
    return FWatches[static_cast<size_t>(anIndex)].second;
}

void TDebugger::Watch_UpdateAllValues() {
    const std::vector<IWatchMonitor*> monitors = FWatchMonitors;
    for (IWatchMonitor* monitor : monitors)
        monitor->BeginUpdate();
    const std::vector<TWatchEntry> watches = FWatches;
    for (const TWatchEntry& entry : watches)
        entry.second->UpdateValue();
    for (IWatchMonitor* monitor : monitors)
        monitor->EndUpdate();
}

void TDebugger::Watch_ClearAll() {
    FWatches.clear();
}

InterfacePtr<IDebugger> GetEmbeddedDebugger() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const InterfacePtr<IServerModule> module = client->GetServerModuleByName(u"Tallowick"_qs);
    InterfacePtr<IDebuggable> debuggable;
    if (!Supports(module, debuggable)) return nullptr;
    return debuggable->GetDebugger();
}

InterfacePtr<IEmbeddedDebugger> StartEmbeddedDebugger() {
    const InterfacePtr<IClient> client = Client();
    if (!client || !client->StartServer(u"Tallowick"_qs)) return nullptr;
    return QueryInterfacePtr<IEmbeddedDebugger>(GetEmbeddedDebugger().Get());
}

InterfacePtr<IEmbeddedDebugConsole> GetEmbeddedDebugConsole() {
    return QueryInterfacePtr<IEmbeddedDebugConsole>(GetEmbeddedDebugger().Get());
}
