// The base of every kind of script project, and the registry that maps a script file's
// extension (".pas", ".vbs", ".js", ".bas", ".tcl") to the kind that runs it. One project
// object is made per run request and lives until the run is over: it knows its file, the
// owner to tell when the run ends and the debugger, follows document renames, and shows
// execution points and errors through the debugger. Positions are 0-based; messages show
// them 1-based.
#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>

#include "quillrun/NotificationForwarder.h"
#include "rtl/idl/RT_Quillrun.h"

namespace quillrun {

class TScriptProject : public TInterfacedObject<IBasicScriptProjectImpl, IPauseRequest> {
public:
    // Hears the client's notifications (document renames) for its whole life.
    TScriptProject() = default;

    void SetOwner(const InterfacePtr<IRunnerLink>& Link) override { FOwner = Link; }
    // Follows the rename when OldName is the file name or the remembered document (exactly).
    void DocumentRenamed(const QString& OldName, const QString& NewName) override;
    virtual bool ShowPosition(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line);
    // Tells the owner once that the run is over.
    virtual void Finish();
    virtual void Reset() {}
    void SetDebugger(const InterfacePtr<IQuillrunDebugger>& Debugger) override { FDebugger = Debugger; }
    // Waits in the debugger's pause loop, then shows the remembered document again.
    virtual void WaitWhilePaused();
    QVariant Run() override = 0;
    QVariant RunPrepared() override;
    void Stop() override = 0;
    LongBool Compile() override = 0;
    QString GetFileName() override { return FFileName; }
    void SetFileName(const QString& FileName) override { FFileName = FileName; }
    void HandleNotification(const InterfacePtr<INotification>& ANotification);

    // The flag the executor reads before each statement; set by Pause and the break key.
    void* PauseRequestFlag() override { return &FPauseRequest; }
    bool PauseRequested() const { return FPauseRequest.load(); }
    void ClearPauseRequest() { FPauseRequest.store(false); }
    void RequestPause() { FPauseRequest.store(true); }

    // Between the statements of a run: at most every 50 ms the program handles what waits
    // (paints, timers, the debugger's Stop), so a script that keeps the main thread busy
    // neither freezes the program nor outruns a Stop. Only on the main thread, never nested.
    void KeepResponsive();
    // The same for a caller that asks seldom (a timed check): the clock is read every time.
    void HandleEventsWhenDue();

    bool ReportRuntimeError(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line,
                            int32_t Column, const QString& Message);
    void ReportSyntaxError(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line,
                           int32_t Column, const QString& Message);
    const QString& RememberedDocument() const { return FRememberedDocument; }
    InterfacePtr<IQuillrunDebugger> Debugger() const { return FDebugger; }

protected:
    QString FRememberedDocument;
    QString FFileName;
    InterfacePtr<IRunnerLink> FOwner;
    InterfacePtr<IQuillrunDebugger> FDebugger;
    std::atomic<bool> FPauseRequest{false};

private:
    QElapsedTimer FSinceEvents;
    bool FHandlingEvents = false;
    uint32_t FResponsiveCalls = 0;
    TNotificationForwarder FHandler{[this](const auto& n) { HandleNotification(n); }};
};

// With AskStop: asks "<msg>, at Line: L, Char: C\r\nin file F\r\nStop execution?" and
// answers Yes (stop); without: shows the message without the question and answers true.
bool ShowErrorMessage(const QString& FileName, int32_t Line, int32_t Column, bool AskStop,
                      const QString& Message);
void ShowSyntaxErrorMessage(const QString& FileName, int32_t Line, int32_t Column, const QString& Message);

using TScriptProjectClass = std::function<InterfacePtr<IInterface>()>;
void RegisterScriptProjectClass(const QString& Extension, TScriptProjectClass ProjectClass);
// Forgets a registration (plug-in unload, tests).
void UnregisterScriptProjectClass(const QString& Extension);
// A new project of the kind registered first for the file's extension (ignoring case);
// nil for an extension no kind registered or a name without one.
InterfacePtr<IInterface> CreateScriptProjectForFile(const QString& FileName);
// Whether a kind is registered for the file's extension (ignoring case).
bool HasScriptProjectClass(const QString& FileName);

} // namespace quillrun
