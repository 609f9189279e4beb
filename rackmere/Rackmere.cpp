// The host program: starts the client with its servers, runs the message loop, and tears
// everything down in order when the loop ends (quit, or the session ending: SIGTERM,
// SIGINT).
#include <csignal>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/Application.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rackmere/errors/ClientException.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/errors/CrashHandler.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/forms/Main_Form.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"

namespace {

int gSignalPipe[2] = {-1, -1};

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
        rackmere::HostLog_Write(QStringLiteral("Session ending: leaving the message loop"));
        // exit(), not quit(): quit asks every window to close first, and the main form
        // only hides when closed.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    rackmere::CrashHandler_Install(rackmere::CrashHandler_DefaultReportFile());
    SetApplicationExceptionHandler([](const QString& message) {
        rackmere::HostLog_Write(QStringLiteral("Error: ") + message);
        rackmere::CrashHandler_ReportException(message);
    });
    InstallTerminationHandlers(app);
    rackmere::HostLog_Write(QStringLiteral("Rackmere starting from ") + ProgramFolder());
    rackmere::FileExtensions_Create(ProgramFolder());

    std::unique_ptr<rackmere::TCommandLineClient> client;
    try {
        client = std::make_unique<rackmere::TCommandLineClient>(ProgramFolder());
    } catch (const std::exception& e) {
        rackmere::HostLog_Write(QStringLiteral("Start-up failed: ") + QString::fromUtf8(e.what()));
        rackmere::FileExtensions_Free();
        return 1;
    }
    SetClient(client->ClientInterface().Get());
    rackmere::CreateMainForm();
    rackmere::HostLog_Write(QStringLiteral("Start-up complete"));
    // A session that crashed left its report: offer it once the loop runs.
    if (rackmere::CrashHandler_TakePendingReport(rackmere::CrashHandler_DefaultReportFile()))
        QTimer::singleShot(0, &app, [] {
            rackmere::TExceptionHandler().HandleException(
                QStringLiteral("The previous session of Rackmere ended with a fatal error."));
        });

    const int exitCode = app.exec();
    {
        // Form bounds and the settings the modules write as they stop: one save of the store.
        TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
        rackmere::FreeMainForm();

        rackmere::HostLog_Write(QStringLiteral("Shutting down"));
        client.reset();
    }
    rackmere::FileExtensions_Free();
    rackmere::HostLog_Write(QStringLiteral("Rackmere ended"));
    return exitCode;
}
