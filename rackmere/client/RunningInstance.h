// The program's instances on one settings root talk over a local socket: the first one
// listens, and a second start asks it which workspace it has open and may hand it the
// documents and projects of its command line instead of starting beside it. Two instances
// on one workspace would save over each other's documents.
//
// The socket is a file in a folder only its user may enter, named after the settings root:
// XDG_RUNTIME_DIR/rackmere, else a folder that the first instance makes in the temporary
// folder with a name nobody can foresee ("rackmere-<uid>-XXXXXX", mode 0700) and keeps in
// "Rackmere.link" of the settings root for later starts. Another user can neither take the
// name first nor connect. Both ends still check that the peer runs as the same
// user; refused peers are counted and logged at most once a minute. Requests and answers
// are one line each:
//   "workspace"              -> "<process id> <workspace path, percent-encoded>"
//   "open <path> <path> ..." -> "opened" (at most 64 paths, each absolute, percent-encoded and
//                               free of control characters, else "refused: <why>"; none:
//                               show the window)
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

class QMessageBox;
class QSocketNotifier;

namespace rackmere {

// The first instance's end: answers second starts from the message loop.
class TInstanceServer {
public:
    struct THandlers {
        // The full path of the workspace open now; empty while none is.
        std::function<QString()> Workspace;
        // Opens what a second start handed over (none: brings the window to the front).
        std::function<void(const QStringList& Paths)> Open;
    };
    // Listens for the instances of SettingsRoot; Listening() tells whether it could.
    TInstanceServer(const QString& SettingsRoot, THandlers Handlers);
    ~TInstanceServer();
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;
    bool Listening() const { return FHandle >= 0; }
    // Why it does not listen, for the user; empty while it does.
    const QString& Problem() const { return FProblem; }

private:
    struct TConnection;
    void Accept();
    void LogRefused(bool Now);
    void Read(TConnection& AConnection);
    void Drop(TConnection& AConnection);

    THandlers FHandlers;
    int FHandle = -1;
    QString FProblem;
    QString FSocketPath;
    ino_t FSocketInode = 0;
    qint64 FRefusedUnsaid = 0;
    qint64 FRefusedTotal = 0;
    QElapsedTimer FRefusedClock;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::vector<std::unique_ptr<TConnection>> FConnections;
};

// Tells the user, in a window that holds up nothing, that later starts cannot reach this
// instance and why (the server's problem); answers the window, which closes itself.
QMessageBox* ShowInstanceLinkProblem(const TInstanceServer& AServer);

// The socket's path that the instance of SettingsRoot listens on; empty, with Error, when
// no folder private to this user can be had for it (or, without a runtime folder, none has
// been made by a listening instance yet).
QString InstanceSocketPath(const QString& SettingsRoot, QString& Error);

// What the running instance answered about itself.
struct TRunningInstance {
    qint64 ProcessId = 0;
    QString Workspace;
};

// Asks the instance running on SettingsRoot; none when none answers within the time (in ms).
std::optional<TRunningInstance> AskRunningInstance(const QString& SettingsRoot, int TimeoutMs = 5000);
// Hands Paths (absolute) to it; false with Error when it did not take them.
bool HandToRunningInstance(const QString& SettingsRoot, const QStringList& Paths, QString& Error,
                           int TimeoutMs = 5000);

// What a second start does.
enum TSecondStart { eSecondStart_Run, eSecondStart_HandedOver };

// A start that found another instance (process OtherProcessId, 0 when unknown) on
// SettingsRoot, with Arguments its command line's documents: on the same workspace the
// user is told and, where CanAsk, asked whether to hand the documents over (a dialog
// through the runtime's routines, so tests answer it); on another workspace it runs,
// with a line in the log. Every outcome is logged.
TSecondStart DecideSecondStart(const QString& SettingsRoot, qint64 OtherProcessId,
                               const QStringList& Arguments, bool CanAsk);

} // namespace rackmere
