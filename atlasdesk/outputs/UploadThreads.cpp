/*
 * Sends the files of a site on a worker thread while a second thread watches that something moves.
 * The worker sets the file index and its transfers add to the byte count of the shared watch; the
 * watchdog compares both after each wait and sets the watch's Cancel when neither has changed.
 * Start and CancelAll belong on the main thread, where the set of live uploads is kept without a
 * lock. The worker only queues its calls to the main thread and never waits for them, so CancelAll
 * can block there until the uploads have ended.
 */
#include "atlasdesk/outputs/UploadThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <set>

#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/PublishWebProgress.h"
#include "atlasdesk/outputs/UploadPublishers.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace atlasdesk {

const QString cUploadInactivityMessage =
    QStringLiteral("Publish to web upload terminated after 2 minutes of inactivity");

namespace {

std::atomic<int64_t> gInactivityWaitMs{120000};
std::atomic<int32_t> gRunningUploads{0};
// The uploads not yet freed; touched on the main thread only.
std::set<TUploadThread*>& LiveUploads() {
    static std::set<TUploadThread*> live;
    return live;
}

// A call on the main thread, after the events already queued there.
void PostToMain(std::function<void()> Call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Bound to the application and not to an upload, so the call still runs after the upload
    // object is freed. It may therefore capture plain values only, no pointer to the thread.
    QMetaObject::invokeMethod(app, std::move(Call), Qt::QueuedConnection);
}

} // namespace

std::chrono::milliseconds UploadInactivityWait() {
    return std::chrono::milliseconds(gInactivityWaitMs.load());
}

void SetUploadInactivityWait(std::chrono::milliseconds Wait) {
    // Kept at 1 ms or more: a deadline of 0 has expired from the start, so an upload would count
    // as stalled at once, and -1 makes a QDeadlineTimer that never expires.
    gInactivityWaitMs = std::max<int64_t>(Wait.count(), 1);
}

void OpenUploadResult(const QString& Address, bool LocalFile) {
    if (Address.isEmpty()) return;
    if (LocalFile) {
        ShellOpen(Address);
        return;
    }
    const QUrl url(Address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https")) {
        ShellOpen(url.toString());
        return;
    }
    ShowInfo(QStringLiteral("The address \"%1\" was not opened: only http and https addresses are opened "
                            "after a web upload.")
                 .arg(Address));
}

// ---- the watchdog

TUploadWatchdogThread::TUploadWatchdogThread(TTransferWatch& AWatch, bool AReleasing)
    : Releasing(AReleasing)
    , FWatch(AWatch) {
    setObjectName(QStringLiteral("UploadWatchdog"));
}

TUploadWatchdogThread::~TUploadWatchdogThread() {
    // run() uses the lock, the condition and the flags of this object, so it must have ended
    // before they are destroyed.
    SetStopped();
    wait();
}

void TUploadWatchdogThread::SetProgress(int32_t Value) {
    QMutexLocker lock(&FLock);
    // No wake here: the watchdog compares the value when its wait is over.
    FProgress = Value;
}

int32_t TUploadWatchdogThread::GetProgress() {
    QMutexLocker lock(&FLock);
    return FProgress;
}

void TUploadWatchdogThread::SetStopped() {
    QMutexLocker lock(&FLock);
    FStopped = true;
    FWake.wakeAll();
}

bool TUploadWatchdogThread::IsStopped() {
    QMutexLocker lock(&FLock);
    return FStopped;
}

void TUploadWatchdogThread::run() {
    QMutexLocker lock(&FLock);
    while (!FStopped) {
        // Both values are compared only at the end of a round, so a stall is ended between one and
        // two waits after the last movement. With 120 s, a byte moved 1 s into a round renews it
        // at 120 s, and the cancel comes at 240 s.
        const int32_t progress = FProgress;
        const int64_t moved = FWatch.BytesMoved;
        const auto wait = UploadInactivityWait();
        QDeadlineTimer deadline(wait.count());
        while (!FStopped && !deadline.hasExpired())
            FWake.wait(&FLock, deadline);
        if (FStopped) return;
        if (FProgress != progress || FWatch.BytesMoved != moved) continue;
        // Nothing moved for a whole wait: the transfer is cancelled and the upload ends
        // itself; the watchdog only tells.
        FTimedOut = true;
        FWatch.Cancel = true;
        // Copied, because the call runs later on the main thread, when this object may already be
        // freed.
        const bool releasing = Releasing;
        PostToMain([releasing] {
            if (releasing)
                StatusSetText(eStatusAnimation_Generating, cUploadInactivityMessage);
            else
                ShowInfo(cUploadInactivityMessage);
        });
        return;
    }
}

// ---- the upload

TUploadThread* TUploadThread::Start(std::unique_ptr<TPublishWebSettings> Settings, const QStringList& Files,
                                    const QString& StagingFolder) {
    if (!Settings) return nullptr;
    // A target can hold a reference to the settings. Moving the unique_ptr below leaves the
    // settings object where it is, so the reference stays valid.
    auto target = CreateUploadPublisher(*Settings);
    if (!target) return nullptr;
    auto* thread = new TUploadThread(std::move(Settings), std::move(target), Files, StagingFolder);
    // Counted and listed before the thread runs and undone in the destructor: an upload counts as
    // running until its object is freed, not just until its work is done.
    ++gRunningUploads;
    LiveUploads().insert(thread);
    thread->start();
    return thread;
}

// OpenResult is declared before FSettings, so ASettings is read before it is moved away.
// ShowProgress is settled here, so a release that starts or ends later does not change how this
// upload reports.
TUploadThread::TUploadThread(std::unique_ptr<TPublishWebSettings> ASettings,
                             std::unique_ptr<TUploadPublisher> ATarget, const QStringList& AFiles,
                             const QString& AStagingFolder)
    : OpenResult(ASettings->ShouldOpenOutput())
    , ShowProgress(!ReleaseManager().ReleaseRunning)
    , Files(AFiles)
    , FSettings(std::move(ASettings))
    , FTarget(std::move(ATarget))
    , FStagingFolder(AStagingFolder) {
    setObjectName(QStringLiteral("WebUpload"));
    FTarget->Watch = &FWatch;
    FWatchdog = std::make_unique<TUploadWatchdogThread>(FWatch, !ShowProgress);
    // Freed on the main thread once it has ended, after the calls it queued there.
    connect(this, &QThread::finished, this, [this] { deleteLater(); });
}

TUploadThread::~TUploadThread() {
    wait();
    LiveUploads().erase(this);
    --gRunningUploads;
    // The window stays until the upload is freed. The pointer is null, and delete does nothing,
    // when no window was opened or it is already gone.
    delete ProgressForm.data();
}

int32_t TUploadThread::RunningCount() {
    return gRunningUploads;
}

void TUploadThread::CancelAll() {
    // A copy, because each delete below erases its thread from the live set. All are cancelled
    // before the first wait, so they wind down side by side.
    const std::set<TUploadThread*> live = LiveUploads();
    for (TUploadThread* thread : live)
        thread->Cancel();
    for (TUploadThread* thread : live) {
        thread->wait();
        // Its queued calls and its queued end are dropped with it.
        delete thread;
    }
}

void TUploadThread::OnMain(std::function<void()> Call) {
    // The thread object lives on the main thread and is freed there only after this call.
    QMetaObject::invokeMethod(this, std::move(Call), Qt::QueuedConnection);
}

void TUploadThread::run() {
    // -1 stands for the connection, so that going on to file 0 counts as progress.
    FWatchdog->SetProgress(-1);
    FWatchdog->start();
    try {
        Execute();
    } catch (const Exception& E) {
        FailureText = QStringLiteral("Unable to upload file: ") + E.Message();
    } catch (const std::exception& E) {
        FailureText = QStringLiteral("Unable to upload file: ") + QString::fromLocal8Bit(E.what());
    }
    FWatchdog->SetStopped();
    // Once the watchdog has ended, TimedOut() can no longer change, so the user gets either its
    // message or the failure, not both.
    FWatchdog->wait();
    if (!FailureText.isEmpty() && ShowProgress && !FWatchdog->TimedOut()) {
        const QString text = FailureText;
        OnMain([text] { ReportPublishFailure(text); });
    }
    // What the upload owned goes with it, here, on its own thread.
    FTarget.reset();
    if (!FStagingFolder.isEmpty()) QDir(FStagingFolder).removeRecursively();
}

void TUploadThread::Execute() {
    if (ShowProgress) {
        const int32_t count = int32_t(Files.size());
        OnMain([this, count] {
            auto* form = new TPublishWebProgress;
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            form->SetRange(0, count);
            // Only the flag is set, not the watch's Cancel: the file under way is still finished,
            // and the loop stops before the next one without a failure text.
            form->OnCancel = [this] { FUserCancelled = true; };
            ProgressForm = form;
            form->show();
        });
    }
    // A failed connection shows as a failed first file.
    FTarget->Connect();
    for (int32_t i = 0; i < Files.size(); ++i) {
        FWatchdog->SetProgress(i);
        if (FUserCancelled || FWatchdog->TimedOut()) return;
        CurrentIndex = i;
        if (ShowProgress)
            OnMain([this, i] {
                if (ProgressForm) ProgressForm->SetPosition(i);
            });
        if (!FTarget->UploadFile(Files[i])) {
            FailureText = QStringLiteral("Unable to upload file: ") + FTarget->GetLastError();
            return;
        }
    }
    // Each file shows its index before it is sent and the count follows the last one: three files
    // give 0, 1, 2 and then 3, the end of the range.
    if (ShowProgress)
        OnMain([this, count = int32_t(Files.size())] {
            if (ProgressForm) ProgressForm->SetPosition(count);
        });
    if (OpenResult) {
        // Asked now, since run() frees the target after Execute returns.
        const QString url = FTarget->GetResultURL();
        const bool local = FTarget->ResultIsLocalFile();
        if (!url.isEmpty()) PostToMain([url, local] { OpenUploadResult(url, local); });
    }
}

} // namespace atlasdesk
