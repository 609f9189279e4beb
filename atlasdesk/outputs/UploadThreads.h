// The upload of a published web site: a worker thread that connects its target and sends
// the files one by one, with a progress window (none while a release runs) and a watchdog.
//
// The watchdog never kills the upload: when neither a new file nor a single byte moved
// during a whole wait (two minutes; tests shorten it), it cancels the running transfer,
// the upload thread ends itself and frees its settings, target and files, and the user is
// told. A large file that keeps moving is never ended. Windows and messages are reached
// only through queued calls to the main thread; the thread frees itself when it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include "atlasdesk/outputs/UploadTransfer.h"

namespace atlasdesk {

class TPublishWebProgress;
class TPublishWebSettings;
class TUploadPublisher;

extern const QString
    cUploadInactivityMessage; // "Publish to web upload terminated after 2 minutes of inactivity"

// The wait without progress after which an upload is ended (two minutes).
std::chrono::milliseconds UploadInactivityWait();
void SetUploadInactivityWait(std::chrono::milliseconds Wait);

// Opens the address an upload answered: a local file as such, a web address only when it
// is http or https; anything else is refused with a message.
void OpenUploadResult(const QString& Address, bool LocalFile);

class TUploadWatchdogThread : public QThread {
public:
    TUploadWatchdogThread(TTransferWatch& AWatch, bool AReleasing);
    ~TUploadWatchdogThread() override;
    const bool Releasing;

    void SetProgress(int32_t Value);
    int32_t GetProgress();
    // Ends the watch at once (the wait is woken).
    void SetStopped();
    bool IsStopped();
    // It ended the upload for want of progress.
    bool TimedOut() const { return FTimedOut; }

protected:
    void run() override;

private:
    TTransferWatch& FWatch;
    QMutex FLock;
    QWaitCondition FWake;
    bool FStopped = false;
    int32_t FProgress = 0;
    std::atomic<bool> FTimedOut{false};
};

class TUploadThread : public QThread {
public:
    // Starts the upload of Files to the settings' destination, taking over the settings;
    // StagingFolder (may be empty) is removed when the upload ends. None for a settings
    // kind without a target.
    static TUploadThread* Start(std::unique_ptr<TPublishWebSettings> Settings, const QStringList& Files,
                                const QString& StagingFolder = QString());
    ~TUploadThread() override;

    const bool OpenResult;
    const bool ShowProgress;
    QStringList Files;
    std::atomic<int32_t> CurrentIndex{-1};
    // Read on the main thread only.
    QPointer<TPublishWebProgress> ProgressForm;
    QString FailureText;

    // How many uploads are running in this process.
    static int32_t RunningCount();
    // Every running upload cancelled, waited for and freed (on the main thread).
    static void CancelAll();
    // Cancels the transfer under way; the thread then ends itself.
    void Cancel() {
        FWatch.Cancel = true;
        FUserCancelled = true;
    }

protected:
    void run() override;

private:
    TUploadThread(std::unique_ptr<TPublishWebSettings> ASettings, std::unique_ptr<TUploadPublisher> ATarget,
                  const QStringList& AFiles, const QString& AStagingFolder);
    void OnMain(std::function<void()> Call);
    void Execute();
    std::unique_ptr<TPublishWebSettings> FSettings;
    std::unique_ptr<TUploadPublisher> FTarget;
    TTransferWatch FWatch;
    std::unique_ptr<TUploadWatchdogThread> FWatchdog;
    std::atomic<bool> FUserCancelled{false};
    QString FStagingFolder;
};

} // namespace atlasdesk
