// The source-level debugger of embedded projects (server "Tallowick"): one session at a time
// drives a processor on the board through its device (soft breakpoints, single steps, the
// program counter), and maps its addresses to the project's C lines through the DWARF line
// table of the program the build linked (LineTable.h).
//
// A session starts from the devices view's "Debug": the project is built when its program is
// missing or older than a source, downloaded through the processor's download stage, and the
// core is reset and run to main (the image's entry without one); the processor's debugger
// panel opens, and the text editor shows the stopped line. Breakpoints are the debugger's
// (file and line from 1, kept across sessions) and sit in the core as soft breakpoints at the
// addresses where the line's statements begin while a session runs. A step takes one
// instruction (the breakpoint the core stands on lifted meanwhile) and, when that reaches no
// other line, runs the core to the next statement of another line of its function through a
// temporary breakpoint; a step into also stops where the instruction entered a function.
//
// Failures are said to the user (what failed and what to do) and leave the core as it is.
#pragma once

#include <memory>
#include <optional>
#include <set>

#include <QString>
#include <QTimer>

#include "rtl/device/RT_Debugger.h"

class IKorvoDevice;

namespace kitwarden {

class TLineTable;

class TEmbeddedDebugger : public TDebugger {
public:
    TEmbeddedDebugger();
    ~TEmbeddedDebugger() override;

    // The devices view's "Debug" and "End Debug". The device is named by its unique id.
    void StartSession(const QString& AProjectPath, const QString& ADeviceId);
    void EndSession();
    bool SessionRuns() const { return !FDeviceId.isEmpty(); }
    bool SessionRuns(const QString& AProjectPath, const QString& ADeviceId) const;

    // Whether this session runs: of the device by its unique id, of the project by its path, or
    // both (an empty text matches any). A simulated session never runs here.
    bool Session_DeviceIsRunning(const QString& ADeviceID) override { return SessionRuns({}, ADeviceID); }
    bool Session_ProjectIsRunning(const QString& AProjectSource) override {
        return SessionRuns(AProjectSource, {});
    }
    bool Session_IsRunning(const QString& AProjectSource, const QString& ADeviceID,
                           bool AIsSimulation) override {
        return !AIsSimulation && SessionRuns(AProjectSource, ADeviceID);
    }
    bool Session_IsDebugging(const QString& AProjectSource) override {
        return SessionRuns(AProjectSource, {});
    }

    TDebuggerState State() override;
    QString CurrentSourceFullPath() override;
    void Session_End() override { EndSession(); }
    void Execution_Run() override;
    void Execution_StepInto() override { Step(false); }
    void Execution_StepOver() override { Step(true); }
    void Execution_Break() override;
    void Execution_Reset() override;
    bool Execution_GetExectionPoint(QString& aFileName, int32_t& aLine) override;
    void Execution_ShowExecutionPoint() override;

    InterfacePtr<IBreakpoint> BreakPoint_Add(const QString& aFileName, int32_t aLine) override;
    void BreakPoint_Remove(const QString& aFileName, int32_t aLine) override;
    bool CodePoint_IsCodePoint(const QString& aFileName, int32_t aLine) override;

protected:
    bool DebugsEmbeddedSessions() const override { return true; }

private:
    // The session's processor, looked up by its id: nil once it has left the board.
    IKorvoDevice* Device() const;
    IKorvoDevice& NeedDevice() const;
    int32_t ProgramSpace() const;
    uint64_t ProgramCounter() const;
    // The core's soft breakpoints: one at each statement start of every breakpoint's line,
    // and the temporary one of a run to main.
    std::set<uint64_t> WantedBreakpoints();
    void PlaceBreakpoints();
    void RemovePlacedBreakpoints();
    // One instruction, also from a breakpoint the core stands on.
    void StepInstruction();
    // Runs the core until it stops, first a step off the breakpoint it stands on when
    // AStepOff; Stopped is then run by the watch.
    void RunCore(bool AStepOff);
    void WatchCore();
    void Stopped();
    void Step(bool AOver);
    void TellStateChanged();
    // The processor's views (its debugger panel) read it again at every stop, also one at the
    // address of the last.
    void TellProcessorStopped();
    void ShowStop();
    void HideStop();
    // Runs the action; an exception is said to the user with the caption.
    template <class F> void Guarded(const QString& ACaption, F AAction);

    QString FProjectPath;
    QString FDeviceId;
    std::unique_ptr<TLineTable> FTable;
    std::set<uint64_t> FPlaced;
    // The breakpoints of a run to main or to a step's next statement, taken away at the stop.
    std::set<uint64_t> FTemporaries;
    // The breakpoint a step starts from, lifted while it runs.
    std::optional<uint64_t> FLifted;
    bool FRunning = false;
    QTimer FWatch;
};

} // namespace kitwarden
