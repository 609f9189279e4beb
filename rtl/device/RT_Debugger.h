// The source-level debugger model that editors, panels and scripts share: breakpoints,
// watches, the monitors told of their changes, and a base debugger that keeps them.
// Concrete debuggers derive from TDebugger and supply execution control.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "rtl/idl/DebuggerInterfaces.h"

// The debugger that breakpoints and watches report to. They hold it without a reference;
// the debugger clears it when it goes, so that one outliving it reports to nobody.
struct TDebuggerLink {
    IDebugger* Debugger = nullptr;
};
using TDebuggerLinkPtr = std::shared_ptr<TDebuggerLink>;

class TBreakpoint : public TInterfacedObject<IBreakpointImpl> {
public:
    // Enabled and valid.
    TBreakpoint(const QString& aFileName, int32_t aLine, TDebuggerLinkPtr aManager);

    int32_t GetLine() override { return FLine; }
    QString GetFileName() override { return FFileName; }
    bool GetEnabled() override { return FEnabled; }
    bool GetValid() override { return FValid; }
    // The setters tell the debugger when the value changes.
    void SetEnabled(bool anEnabled) override;
    void SetValid(bool aValid) override;
    void SetFileName(const QString& aFileName) override;
    void SetLine(int32_t aLine) override;
    void SetFocus() override;

private:
    bool FEnabled = true;
    bool FValid = true;
    QString FFileName;
    int32_t FLine;
    TDebuggerLinkPtr FManager;
};

class TWatch : public TInterfacedObject<IWatchImpl> {
public:
    TWatch(const QString& anExpression, TDebuggerLinkPtr aManager);

    // Monitors are held without references: a monitor detaches itself before it goes.
    void AttachMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) override;
    void DetachMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) override;
    QString GetValue() override { return FValue; }
    QString GetExpression() override { return FExpression; }
    QString GetType() override { return FType; }
    bool GetEnable() override { return FEnable; }
    bool GetValid() override { return FValid; }
    QString GetFullPath() override { return FFullPath; }
    int32_t GetLineNumber() override { return FLineNumber; }
    void SetValue(const QString& aValue) override { FValue = aValue; }
    // Changing the expression or the enable flag updates the value.
    void SetExpression(const QString& anExpression) override;
    void SetType(const QString& aType) override { FType = aType; }
    void SetEnable(bool aEnabled) override;
    // Tell every attached monitor, in attach order.
    void UpdateValue() override;
    void UpdateState() override;
    void SetFullPath(const QString& aFullPath) override { FFullPath = aFullPath; }
    void SetLineNumber(int32_t aLineNumber) override { FLineNumber = aLineNumber; }

protected:
    IDebugger* Manager() const { return FManager ? FManager->Debugger : nullptr; }

private:
    QString FExpression;
    QString FValue;
    QString FType;
    TDebuggerLinkPtr FManager;
    std::vector<IWatchMonitor*> FMonitors;
    bool FEnable = true;
    bool FValid = true;
    QString FFullPath;
    int32_t FLineNumber = 0;
};

// A TDebugger answers this id through QueryInterface with its IDebugger, so that a caller
// holding only the interface (a script) can reach the class's factories and their
// overrides, and can tell it from debuggers of other kinds.
inline constexpr TGUID cDebuggerClassTypeId = TGUID::Parse("{7365C858-7793-4359-80D6-1B0B6F0B4924}");

// Keeps breakpoints (in the order added; a file and line match ignoring ASCII case of the
// file) and watches (by expression, ignoring case), and tells the attached monitors. It answers
// IEmbeddedDebugger only when a subclass debugs sessions of embedded programs
// (DebugsEmbeddedSessions); the base runs none.
class TDebugger : public TInterfacedObject<IEmbeddedDebuggerImpl> {
public:
    TDebugger();
    ~TDebugger() override;

    // Factories of the model objects; subclasses make their own kinds.
    virtual InterfacePtr<IBreakpoint> CreateBreakpoint(const QString& aFileName, int32_t aLine);
    virtual InterfacePtr<IWatch> CreateWatchExt(const QString& aExpression, const QString& aFullPath,
                                                int32_t aLineNumber);
    virtual InterfacePtr<IWatch> CreateWatch(const QString& aExpression);

    // Execution: the base class is disabled and does nothing.
    TDebuggerState State() override { return eDSDisabled; }
    TDebuggerState Previous_State() override { return eDSDisabled; }
    void Configure() override {}
    QString CurrentSourceFullPath() override { return {}; }
    void Session_Begin() override {}
    void Session_End() override {}
    void Execution_Run() override {}
    void Execution_RunTo(const QString&, int32_t) override {}
    void Execution_StepInto() override {}
    void Execution_StepOver() override {}
    void Execution_Break() override {}
    void Execution_Reset() override {}
    bool Execution_GetExectionPoint(QString&, int32_t&) override { return false; }
    void Execution_ShowExecutionPoint() override {}

    // Sessions of embedded programs: the base class runs none.
    bool Session_DeviceIsRunning(const QString&) override { return false; }
    bool Session_ProjectIsRunning(const QString&) override { return false; }
    bool Session_IsRunning(const QString&, const QString&, bool) override { return false; }
    bool Session_IsDebugging(const QString&) override { return false; }

    // Monitors are held without references.
    void View_AttachStatusMonitor(const InterfacePtr<IDebugStatusMonitor>& aMonitor) override;
    void View_DetachStatusMonitor(const InterfacePtr<IDebugStatusMonitor>& aMonitor) override;
    void View_AttachBreakpointMonitor(const InterfacePtr<IBreakpointMonitor>& aMonitor) override;
    void View_DetachBreakpointMonitor(const InterfacePtr<IBreakpointMonitor>& aMonitor) override;
    void View_AttachWatchMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) override;
    void View_DetachWatchMonitor(const InterfacePtr<IWatchMonitor>& aMonitor) override;

    // None, and nothing changed, when a breakpoint is already there.
    InterfacePtr<IBreakpoint> BreakPoint_Add(const QString& aFileName, int32_t aLine) override;
    void BreakPoint_Remove(const QString& aFileName, int32_t aLine) override;
    InterfacePtr<IBreakpoint> BreakPoint_Find(const QString& aFileName, int32_t aLine) override;
    void BreakPoint_Moved(const InterfacePtr<IBreakpoint>& aBreakpoint, const QString& aOldFileName,
                          int32_t aOldLine) override;
    void Breakpoint_EnabledChanged(const InterfacePtr<IBreakpoint>& aBreakpoint) override;
    void Breakpoint_ValidChanged(const InterfacePtr<IBreakpoint>& aBreakpoint) override;
    void Breakpoint_Focused(const InterfacePtr<IBreakpoint>& aBreakpoint) override;
    void Breakpoint_Changed(const InterfacePtr<IBreakpoint>& aBreakpoint) override;
    int32_t BreakPoint_Count() override { return static_cast<int32_t>(FBreakpoints.size()); }
    // EListError for an index outside the list.
    InterfacePtr<IBreakpoint> BreakPoint_At(int32_t anIndex) override;
    int32_t BreakPoint_CountForFile(const QString& aFileName) override;
    InterfacePtr<IBreakpoint> BreakPoint_AtForFile(const QString& aFileName, int32_t anIndex) override;

    // A code point is a line that CodePoint_At lists; the base class has none.
    bool CodePoint_IsCodePoint(const QString& aFileName, int32_t aLine) override;
    int32_t CodePoint_Count(const QString&) override { return 0; }
    int32_t CodePoint_At(const QString&, int32_t) override { return 0; }

    // Between these two, Watch_Add adds without looking for an existing watch.
    void Watch_Add_BeginUpdate() override;
    void Watch_Add_EndUpdate() override;
    InterfacePtr<IWatch> Watch_Add_Ext(const QString& aExpression, const QString& aFullPath,
                                       int32_t aLineNumber) override;
    InterfacePtr<IWatch> Watch_Add(const QString& aExpression) override;
    void Watch_Remove(const QString& aExpression) override;
    InterfacePtr<IWatch> Watch_Find(const QString& aExpression) override;
    int32_t Watch_Count() override { return static_cast<int32_t>(FWatches.size()); }
    InterfacePtr<IWatch> Watch_At(int32_t anIndex) override;
    void Watch_UpdateAllValues() override;
    void Watch_ClearAll() override;

    bool BreakpointsModified() const { return FBreakpointsModified; }
    // What breakpoints and watches made for this debugger report through.
    const TDebuggerLinkPtr& Link() const { return FLink; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cDebuggerClassTypeId) {
            *obj = static_cast<IDebugger*>(this);
            return true;
        }
        if (iid == IEmbeddedDebugger::IID && !DebugsEmbeddedSessions()) return false;
        return TInterfacedObject::GetInterface(iid, obj);
    }
    virtual bool DebugsEmbeddedSessions() const { return false; }
    // Status monitors are told by subclasses when their state changes.
    const std::vector<IDebugStatusMonitor*>& StatusMonitors() const { return FStatusMonitors; }

private:
    using TWatchEntry = std::pair<QString, InterfacePtr<IWatch>>;
    int FindWatch(const QString& aExpression) const;
    InterfacePtr<IWatch> AddWatch(const QString& aExpression,
                                  const std::function<InterfacePtr<IWatch>()>& ACreate);
    template <class F>
    void ForEachBreakpointMonitor(const InterfacePtr<IBreakpoint>& aBreakpoint, F ACall, bool AModifies);

    TDebuggerLinkPtr FLink;
    std::vector<IDebugStatusMonitor*> FStatusMonitors;
    std::vector<IBreakpointMonitor*> FBreakpointMonitors;
    std::vector<IWatchMonitor*> FWatchMonitors;
    std::vector<InterfacePtr<IBreakpoint>> FBreakpoints;
    std::vector<TWatchEntry> FWatches;
    bool FBreakpointsModified = false;
    bool FWatchesSorted = true;
};

// The debugger of the embedded-software server module "Tallowick"; none without a client,
// that module or its debugger.
InterfacePtr<IDebugger> GetEmbeddedDebugger();
// The same debugger's sessions, the module started first when it is installed and not yet
// loaded; none without a client, that module or its sessions.
InterfacePtr<IEmbeddedDebugger> StartEmbeddedDebugger();
InterfacePtr<IEmbeddedDebugConsole> GetEmbeddedDebugConsole();
