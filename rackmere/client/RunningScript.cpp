#include "rackmere/client/RunningScript.h"

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "rackmere/client/HostLog.h"
#include "rtl/binding/RT_QuillrunBinder.h"

namespace rackmere {

namespace {

InterfacePtr<IQuillrunDebugger> ScriptDebugger() {
    try {
        const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
        return quillrun ? quillrun->GetDebugger() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// How long a run stopped is waited for before the command goes on without it: a script that
// no longer asks for its stop (one waiting in an outside call) keeps the program no longer.
constexpr int cRunEndPatienceMs = 3000;

} // namespace

bool ScriptRunsOrWaits() {
    const InterfacePtr<IQuillrunDebugger> debugger = ScriptDebugger();
    if (!debugger) return false;
    const uint8_t state = debugger->GetState();
    return state == cDebuggerState_Running || state == cDebuggerState_Paused;
}

bool EndRunningScriptThen(std::function<void()> AThen) {
    if (!ScriptRunsOrWaits()) return false;
    HostLog_Write(QStringLiteral("A script runs: it is stopped first"));
    ScriptDebugger()->Stop();
    // The scripting system goes idle once the stopped run has been released, which it does
    // from the event loop after the run has returned.
    // Owned by the application, so that a quit before the poll's last pass frees it too.
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, since, then = std::move(AThen)] {
        const InterfacePtr<IQuillrunDebugger> debugger = ScriptDebugger();
        const bool ended = !debugger || debugger->GetState() == cDebuggerState_Idle;
        if (!ended && since->elapsed() < cRunEndPatienceMs) return;
        HostLog_Write(ended ? QStringLiteral("The script has ended")
                            : QStringLiteral("The script did not end; going on without it"));
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
    return true;
}

} // namespace rackmere
