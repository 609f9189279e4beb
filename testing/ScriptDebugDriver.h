// Drives a script run held by the scripting system's debugger as a user would: each time the
// debugger is paused, the next action runs inside the pause (none left: the run goes on);
// and receives the call stack the debugger lists as "<unit file> <routine> <0-based line>".
#pragma once

#include <functional>
#include <vector>

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include "rtl/idl/RT_Quillrun.h"

namespace testing_support {

// Debugger: anything with GetState() and Run() (the debugger object or its interface).
template <class Debugger> class TPauseDriver {
public:
    TPauseDriver(Debugger& ADebugger, std::vector<std::function<void()>> Actions)
        : FDebugger(ADebugger)
        , FActions(std::move(Actions)) {
        FTimer.setInterval(2);
        FTimer.callOnTimeout([this] {
            // An action that shows a box waits in it while the run is still paused: the
            // next action waits for the next pause.
            if (FBusy || FDebugger.GetState() != cDebuggerState_Paused) return;
            FBusy = true;
            if (OnEachPause) OnEachPause();
            const size_t pause = size_t(Pauses++);
            if (pause < FActions.size())
                FActions[pause]();
            else
                FDebugger.Run();
            FBusy = false;
        });
        FTimer.start();
    }
    // Called in each pause before its action.
    std::function<void()> OnEachPause;
    int Pauses = 0;

private:
    Debugger& FDebugger;
    std::vector<std::function<void()>> FActions;
    bool FBusy = false;
    QTimer FTimer;
};

class TStackLines : public TInterfacedObject<IScriptItemReceiverImpl> {
public:
    explicit TStackLines(QStringList& Lines)
        : FLines(Lines) {}
    void Receive(const QString&, const QString& Unit, const QString& Routine, int32_t Line) override {
        FLines << QStringLiteral("%1 %2 %3").arg(QFileInfo(Unit).fileName(), Routine).arg(Line);
    }

private:
    QStringList& FLines;
};

// The call stack of the paused run.
template <class Debugger> QStringList CallStackOf(Debugger& ADebugger) {
    QStringList lines;
    ADebugger.GetCallStack(
        InterfacePtr<IInterface>(static_cast<IScriptItemReceiver*>(new TStackLines(lines))));
    return lines;
}

} // namespace testing_support
