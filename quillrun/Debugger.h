// The scripting system's one debugger: holds the project of the current run, keeps the
// state the script editor shows (0 idle, 1 stopped, 2 running, 3 paused), turns debug
// commands into calls on the project, shows execution points and error positions in the
// script editor ("EditScript") and runs the nested event loop in which a paused script
// waits on the main thread. While the state is running the service thread holds the break
// key for the project's pause flag (IPauseRequest).
#pragma once

#include <atomic>
#include <memory>

#include <QPointer>

#include "rtl/idl/RT_Quillrun.h"

class QEventLoop;

namespace quillrun {

class TScriptRunningBar;

// Reaches the script editor through its debug interface.
class TDebuggerUI {
public:
    // The editor's debug interface, the editor started first when StartServer; nil when it
    // is not loaded or lacks the interface.
    InterfacePtr<IScriptEditorDebug> GetEditorDebug(bool StartServer);
    bool ShowExecutionPoint(const QString& UnitFileName, int32_t Line);
    bool ShowErrorPosition(const QString& UnitFileName, int32_t Line, int32_t Column);
    // These two never start the editor.
    void HideDebugMarks();
    void DebugStateChanged();
};

class TDebugger : public TInterfacedObject<IPreparedRunImpl, IQuillrunDebuggerImpl> {
public:
    TDebugger();
    ~TDebugger() override;

    // Attaches (or, nil, detaches) the run's project and goes to state 1; a second project
    // while one is attached is an internal error and leaves the first attached.
    void SetProject(const InterfacePtr<IInterface>& AProject);
    InterfacePtr<IInterface> Project() const { return FProject; }
    void SetState(uint8_t NewState);

    QVariant RunPrepared() override;
    uint8_t GetState() override { return FState; }
    void GetCallStack(const InterfacePtr<IInterface>& Receiver) override;
    QString Evaluate(const QString& Expression, int32_t Flags) override;
    void Pause() override;
    QVariant Run() override;
    void RunToCursor(const QString& UnitName, int32_t Line) override;
    void StepInto() override;
    void StepOver() override;
    void Stop() override;
    LongBool ShowExecutionPoint(const QString& ProjectFileName, const QString& UnitFileName,
                                int32_t Line) override;
    LongBool ShowErrorPosition(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line,
                               int32_t Column, const QString& Message) override;
    void PauseLoop() override;

    TDebuggerUI& DebuggerUI() { return FDebuggerUI; }
    // The window with the run's Stop, while a script runs or waits paused; nil otherwise.
    TScriptRunningBar* RunningBar() const;
    // What the run runs ("<module>>" and its procedure), which that window names beside the
    // project's file; kept until the next run names its own.
    void SetRunningItem(const QString& AItem) { FRunningItem = AItem; }

private:
    InterfacePtr<IScriptDebugging> Debugging() const;
    // Gives the break key to the project's pause flag, or takes it back.
    void ArmBreakKey();
    void ReleaseBreakKey();
    // Shows the run's Stop while a script runs or is paused, and hides it otherwise.
    void UpdateRunningBar();

    TDebuggerUI FDebuggerUI;
    InterfacePtr<IInterface> FProject;
    uint8_t FState = cDebuggerState_Idle;
    QPointer<QEventLoop> FPauseLoop;
    bool FKeyArmed = false;
    std::unique_ptr<TScriptRunningBar> FRunningBar;
    QString FRunningItem;
};

} // namespace quillrun
