// The host program: starts the client with its servers, runs the message loop, and tears
// everything down in order when the loop ends (quit, or the session ending: SIGTERM,
// SIGINT).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QTimer>

#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/client/RunningInstance.h"
#include "rackmere/client/RunningScript.h"
#include "rackmere/errors/ClientException.h"
#include "rackmere/errors/CrashHandler.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

int gSignalPipe[2] = {-1, -1};
// Set once the session's end was heard: one that comes while the modules start, before the
// message loop runs, must still end the program.
bool gSessionEnding = false;

void OnTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the loop ends when the notifier reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT end the message loop, so that the same shut-down runs as on quit.
void InstallTerminationHandlers(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
        rackmere::HostLog_Write(QStringLiteral("Cannot watch for termination signals"));
        return;
    }
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(gSignalPipe[1], &byte, 1);
        const auto leave = [] {
            rackmere::HostLog_Write(QStringLiteral("Session ending: leaving the message loop"));
            gSessionEnding = true;
            // exit(), not quit(): quit asks every window to close first, and the main form
            // only hides when closed.
            QCoreApplication::exit(0);
        };
        // A script running under the loop would go on running: it ends first.
        if (!rackmere::EndRunningScriptThen(leave)) leave();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Why the settings folder (or the registry stores' folder in it) cannot be written, with
// the folder's name; empty when both can. Everything the program keeps goes there, so it is
// tried before anything starts.
QString SettingsFolderProblem() {
    for (const QString& folder :
         {SettingsRoot(), QFileInfo(RegistryStoreFileName(HKEY_CURRENT_USER)).path()}) {
        if (!QDir().mkpath(folder)) return QStringLiteral("\"%1\": it cannot be created").arg(folder);
        QTemporaryFile probe(folder + QStringLiteral("/.rackmere-write-check-XXXXXX"));
        if (!probe.open()) return QStringLiteral("\"%1\": %2").arg(folder, probe.errorString());
    }
    return QString();
}

// The first instance on a settings root holds a lock on a file there for as long as it runs
// (the system lets go when it dies) and writes its process id into it. A second instance
// on the same settings sees the lock held and is told: the two would share the workspace,
// its documents and the settings, and overwrite each other's saves. Answers the first's
// process id (0 when this is the first, or the lock cannot be had); the file stays open.
qint64 OtherInstanceOnTheseSettings() {
    const QByteArray name = QFile::encodeName(SettingsRoot() + QStringLiteral("/Rackmere.instance"));
    const int handle = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0) return 0;
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(handle, 0) == 0 && ::pwrite(handle, pid.constData(), size_t(pid.size()), 0) < 0) {
            // Only the other instance's message would lack the number.
        }
        return 0; // held until this process ends
    }
    char text[32] = {};
    const ssize_t got = ::pread(handle, text, sizeof text - 1, 0);
    ::close(handle);
    const qint64 pid = got > 0 ? QByteArray(text, int(got)).trimmed().toLongLong() : 0;
    return pid > 0 ? pid : -1;
}

// A later start on these settings that hands over nothing to open switches to this one.
void ShowMainWindowInFront() {
    if (rackmere::TMainForm* form = rackmere::MainForm()) {
        form->showNormal();
        form->raise();
        form->activateWindow();
    }
}

// A start that fails says why in the log and, where a user can see it, in a message box.
int FailStart(const QString& AMessage) {
    rackmere::HostLog_Write(AMessage);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        ShowDialogWithCaption(QStringLiteral("Rackmere"), AMessage, mtError, TMsgDlgButtons{mbOK});
    return 1;
}

// The exit status of a start without a display to show the window on.
constexpr int cNoDisplayExitStatus = 3;

QtMessageHandler gQtMessageHandler = nullptr;

// While the application object is made, a platform that cannot start (DISPLAY naming no
// server, no DISPLAY at all) ends the program with what is wrong and how to mend it,
// not with the toolkit's advice to reinstall.
void OnStartMessage(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
    if (AType != QtFatalMsg || !AText.contains(QLatin1String("platform plugin"))) {
        if (gQtMessageHandler) gQtMessageHandler(AType, AContext, AText);
        return;
    }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString display = qEnvironmentVariable("DISPLAY");
    QString where;
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        where =
            QStringLiteral("the display platform \"%1\" (QT_QPA_PLATFORM) cannot be started").arg(platform);
    else if (display.isEmpty())
        where = QStringLiteral("DISPLAY is not set");
    else
        where = QStringLiteral("no display server answers at DISPLAY=%1").arg(display);
    const QString message =
        QStringLiteral("Rackmere cannot open its window: %1. Start it in a desktop session, set DISPLAY to "
                       "a running X server, or run it through xvfb-run.")
            .arg(where);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(cNoDisplayExitStatus);
}

// Modules of the installation that cannot be loaded are named at start, with the reason,
// before a user reaches for what they give; the program runs on without them.
void ReportModuleProblems(const QStringList& AProblems) {
    if (AProblems.isEmpty()) return;
    for (const QString& problem : AProblems)
        rackmere::HostLog_Write(problem);
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    const QString text = AProblems.join(QStringLiteral("\n")) +
                         QStringLiteral("\n\nWhat these modules give is not available in this session.");
    QTimer::singleShot(0, qApp, [text] { ShowWarning(text, QStringLiteral("Rackmere")); });
}

// The last barrier of the message loop: an error that a window's event handling let out is
// logged and shown, and the program goes on with the next event instead of ending with
// everything the user has not saved.
class TRackmereApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* AReceiver, QEvent* AEvent) override {
        try {
            return QApplication::notify(AReceiver, AEvent);
        } catch (...) {
            const QString message = ExceptionMessage(std::current_exception());
            rackmere::HostLog_Write(QStringLiteral("Error in the handling of an event: ") + message);
            if (!FReporting) {
                FReporting = true;
                ShowError(message, QStringLiteral("Error"));
                FReporting = false;
            }
            return false;
        }
    }

private:
    bool FReporting = false;
};

} // namespace

int main(int argc, char** argv) {
    gQtMessageHandler = qInstallMessageHandler(OnStartMessage);
    TRackmereApplication app(argc, argv);
    qInstallMessageHandler(gQtMessageHandler);
    QApplication::setQuitOnLastWindowClosed(false);
    rackmere::CrashHandler_Install(rackmere::CrashHandler_DefaultReportFile());
    rackmere::CrashHandler_HandleApplicationErrors();
    InstallTerminationHandlers(app);
    rackmere::HostLog_Write(QStringLiteral("Rackmere starting from ") + ProgramFolder());
    if (const QString problem = SettingsFolderProblem(); !problem.isEmpty())
        return FailStart(
            QStringLiteral("Rackmere cannot write its settings folder %1. Give yourself write "
                           "access to it, or set RACKMERE_SETTINGS_ROOT to a folder you can write.")
                .arg(problem));
    const qint64 other = OtherInstanceOnTheseSettings();
    if (other != 0) {
        const QString platform = QGuiApplication::platformName();
        const bool canAsk = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
        if (rackmere::DecideSecondStart(SettingsRoot(), other, app.arguments().mid(1), canAsk) ==
            rackmere::eSecondStart_HandedOver)
            return 0;
    }
    rackmere::FileExtensions_Create(ProgramFolder());

    std::unique_ptr<rackmere::TCommandLineClient> client;
    try {
        client = std::make_unique<rackmere::TCommandLineClient>(
            ProgramFolder(), rackmere::cHostServers, rackmere::TCommandLineClient::TServerStart::Later);
    } catch (const std::exception& e) {
        rackmere::FileExtensions_Free();
        return FailStart(QStringLiteral("Start-up failed: ") + QString::fromUtf8(e.what()));
    }
    SetClient(client->ClientInterface().Get());
    // The first instance on these settings answers later starts, which may hand it their
    // documents; what comes before its modules run is opened once they do.
    std::unique_ptr<rackmere::TInstanceServer> instanceServer;
    bool serversStarted = false;
    QStringList handedOverEarly;
    if (other == 0) {
        rackmere::TCommandLineClient* host = client.get();
        instanceServer = std::make_unique<rackmere::TInstanceServer>(
            SettingsRoot(), rackmere::TInstanceServer::THandlers{
                                [] {
                                    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
                                    return workspace ? workspace->DM_WorkspaceFullPath() : QString();
                                },
                                [host, &serversStarted, &handedOverEarly](const QStringList& APaths) {
                                    if (!serversStarted) {
                                        handedOverEarly += APaths;
                                        return;
                                    }
                                    host->OpenDocumentsNamed(APaths);
                                    if (APaths.isEmpty()) ShowMainWindowInFront();
                                }});
    }
    // The window comes first: the servers start once it is on the screen (a rack that goes
    // live fills as the devices view finds the boards).
    int startStatus = 0;
    client->ShowMainFormThenStartServers(
        [&] {
            // Workspaces, projects and documents named on the command line.
            client->OpenDocumentsNamed(app.arguments().mid(1));
            serversStarted = true;
            client->OpenDocumentsNamed(handedOverEarly);
            rackmere::HostLog_Write(QStringLiteral("Start-up complete"));
            // Without the link a later start runs beside this one unasked: the user is told.
            if (instanceServer && !instanceServer->Listening())
                rackmere::ShowInstanceLinkProblem(*instanceServer);
            ReportModuleProblems(client->ModuleManager().MappedModuleProblems());
            // A session that crashed left its report: offer it now that the modules run.
            // It waits for the window to be idle and takes no clicks meant for the window.
            if (rackmere::CrashHandler_TakePendingReport(rackmere::CrashHandler_DefaultReportFile()))
                QTimer::singleShot(0, &app, [] {
                    rackmere::ShowPreviousSessionNotice(
                        QStringLiteral("The previous session of Rackmere ended with a fatal error."));
                });
        },
        [&](const QString& AMessage) {
            startStatus = FailStart(QStringLiteral("Start-up failed: ") + AMessage);
            QCoreApplication::exit(startStatus);
        });

    // The desktop's logout asks for the session's data first: nothing can be asked then.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&client](QSessionManager&) { client->SaveSessionRecovery(); });
    const int loopStatus = gSessionEnding ? 0 : app.exec();
    // Ended without the user's word: what was not saved is kept for the next start.
    if (gSessionEnding) client->SaveSessionRecovery();
    const int exitCode = startStatus != 0 ? startStatus : loopStatus;
    {
        // Form bounds and the settings the modules write as they stop: one save of the store.
        TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
        instanceServer.reset();
        rackmere::FreeMainForm();

        rackmere::HostLog_Write(QStringLiteral("Shutting down"));
        client.reset();
    }
    rackmere::FileExtensions_Free();
    rackmere::HostLog_Write(QStringLiteral("Rackmere ended"));
    return exitCode;
}
