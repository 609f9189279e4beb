/*
 * Writes recovery copies of modified documents by giving each document its recovery path for the
 * length of one save and then putting its own name and state back. The settings, the clock and the
 * report hook sit in one shared state that the functions here read and change. A tick stops the
 * clock, runs AutoSaveAllDocuments and starts the clock again from the settings as they are by
 * then. The run walks the documents of the server modules, hands the modified ones to
 * AutoSaveDocument and collects the failures as texts.
 */
#include "atlasdesk/documents/DocumentAutoSave.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

// Clock stays null until a timer is first needed. Enabled with a period of zero or less counts as
// off.
struct TAutoSaveState {
    bool Enabled = false;
    int32_t PeriodMs = 0;
    std::unique_ptr<TRepeatClock> Clock;
    TAutoSaveReportHook Report;
};

TAutoSaveState& State() {
    static TAutoSaveState state;
    return state;
}

void TimerProc();

// Makes the timer on first use. The handler is set on each call, so a clock put in by
// SetAutoSaveClock gets it as well.
TRepeatClock& Clock() {
    TAutoSaveState& state = State();
    if (!state.Clock) state.Clock = std::make_unique<TTimerRepeatClock>();
    state.Clock->OnTick = TimerProc;
    return *state.Clock;
}

void Report(const QString& Message) {
    if (State().Report)
        State().Report(Message);
    else
        qWarning("Auto-save: %s", qPrintable(Message));
}

// The next period counts from the end of this run.
void TimerProc() {
    // Stopped before the run, so that no tick can start a second run inside a long one.
    Clock().Stop();
    // An exception that got past this point would skip the restart below and leave auto-save
    // stopped for good.
    try {
        AutoSaveAllDocuments();
    } catch (const std::exception& e) {
        Report(QString::fromUtf8(e.what()));
    }
    // Reads the settings afresh: if auto-save was disabled during the run, no timer starts.
    RestartAutoSaveTimer();
}

QString RecoveryFolder() {
    return WorkspacePreferences().FDefaultRecoveryPath;
}

// Adds a local history version beside the recovery copy. Without a workspace, a history manager or
// its setting to keep auto-saves it does nothing, and that is no failure.
void RecordAutoSaveVersion(const QString& Path) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return;
    const InterfacePtr<IWorkspace> face = workspace->WorkspaceInterface();
    const InterfacePtr<ILocalHistoryManager> history = face ? face->DM_LocalHistoryManager() : nullptr;
    if (!history || !history->GetKeepAutoSaves()) return;
    history->CreateVersion(Path, QStringLiteral("AutoSave ") +
                                     QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh~mm~ss-zzz"_qs));
}

} // namespace

// The hash is the first 8 hex digits of the SHA-1 of the cleaned folder path, so "/a/./b" and
// "/a/b" give the same copy. Only the last extension is split off: "top.v2.SchDoc" becomes
// "top.v2.", the hash and ".SchDoc", while "Makefile" becomes "Makefile." and the hash.
QString RecoveryFileName(const QString& RecoveryFolder, const QString& DocumentPath) {
    const QFileInfo info(DocumentPath);
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(info.absolutePath()).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    QString folder = RecoveryFolder;
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return folder + base + u'.' + QString::fromLatin1(hash) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

void SetAutoSave(bool Enabled, int32_t PeriodMs) {
    State().Enabled = Enabled;
    State().PeriodMs = PeriodMs;
    RestartAutoSaveTimer();
}

void GetAutoSave(bool& Enabled, int32_t& PeriodMs) {
    Enabled = State().Enabled;
    PeriodMs = State().PeriodMs;
}

// Looks at the stored clock directly rather than through Clock(), which would create a timer even
// while auto-save is off.
void RestartAutoSaveTimer() {
    if (State().Clock) State().Clock->Stop();
    if (State().Enabled && State().PeriodMs > 0) Clock().Start(State().PeriodMs);
}

// Clearing the settings as well keeps a later RestartAutoSaveTimer from making the clock again;
// SetAutoSave can still turn auto-save back on.
void StopAutoSave() {
    State().Enabled = false;
    State().PeriodMs = 0;
    State().Clock.reset();
}

bool AutoSaveTimerActive() {
    return State().Clock && State().Clock->Active();
}

// The preference is in minutes: 5 gives 300000 ms, and 0 gives no timer.
void StartAutoSaveFromPreferences() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    SetAutoSave(preferences.FCreateRecovery, preferences.FRecoveryInterval * 60000);
}

void SetAutoSaveClock(std::unique_ptr<TRepeatClock> Clock) {
    if (State().Clock) State().Clock->Stop();
    State().Clock = std::move(Clock);
    RestartAutoSaveTimer();
}

TAutoSaveReportHook SetAutoSaveReportHook(TAutoSaveReportHook Hook) {
    return std::exchange(State().Report, std::move(Hook));
}

bool AutoSaveDocument(const InterfacePtr<IServerDocument>& Document) {
    if (!Document || !Document->GetModified()) return false;
    const QString fileName = Document->GetFileName();
    // Name, flag and file date are all read before the document is renamed, so the guard below
    // holds the original values.
    const bool modified = Document->GetModified();
    const QString target = RecoveryFileName(RecoveryFolder(), fileName);
    bool saved = false;
    // The document is itself again whatever the save did.
    // The age the document keeps for its file stays its own: taking the file's present age
    // would hide a save another instance made since it was read.
    struct TRestore {
        const InterfacePtr<IServerDocument>& Document;
        const QString& FileName;
        bool Modified;
        TDateTime Date;
        ~TRestore() {
            // Destructors are noexcept by default, so an exception leaving this one would end the
            // program.
            try {
                Document->SetFileName(FileName);
                Document->SetModified(Modified);
                Document->SetFileModifiedDate(Date);
                // Ownership is released and taken again only after the document has its own name
                // back.
                Document->ReleaseFileOwnership();
                Document->AcquireFileOwnership();
            } catch (...) {
                // Restoring is best effort: the save's own error is the one reported.
            }
        }
    } restore{Document, fileName, modified, Document->GetFileModifiedDate()};
    // The version is recorded under the document's real path, before the rename. The guard already
    // exists, so an exception here or in the save still restores the document.
    RecordAutoSaveVersion(fileName);
    Document->SetFileName(target);
    saved = SaveDocumentFile(Document, QStringLiteral("Binary"), eBackupMode_Versions,
                             WorkspacePreferences().FNumberOfAutosaveVersions, QString());
    return saved;
}

QStringList AutoSaveAllDocuments() {
    QStringList failures;
    const QString folder = RecoveryFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        failures << QStringLiteral("The recovery folder \"%1\" cannot be made.").arg(folder);
        Report(failures.last());
        return failures;
    }
    const InterfacePtr<IClient> client = Client();
    // No client means no documents: the empty list then says that nothing failed, not that
    // something was saved.
    if (!client) return failures;
    client->BeginRecoverySave();
    // Ends the recovery save on each way out, also when walking the modules throws.
    struct TEnd {
        const InterfacePtr<IClient>& Client;
        ~TEnd() {
            try {
                Client->EndRecoverySave();
            } catch (...) {}
        }
    } end{client};
    for (int32_t i = 0; i < client->GetCount(); ++i) {
        const InterfacePtr<IServerModule> module = client->GetServerModule(i);
        for (int32_t j = 0; module && j < module->GetDocumentCount(); ++j) {
            const InterfacePtr<IServerDocument> document = module->GetDocuments(j);
            // Declared outside the try so that the handler can name the document; it is empty when
            // reading the file name itself failed.
            QString path;
            try {
                if (!document) continue;
                path = document->GetFileName();
                // AutoSaveDocument also answers false for an unmodified document, so the flag is
                // tested first to keep those out of the failures.
                if (document->GetModified() && !AutoSaveDocument(document))
                    failures << QStringLiteral("%1: the recovery copy was not written.").arg(path);
            } catch (const std::exception& e) {
                failures << QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
            }
        }
    }
    for (const QString& failure : failures)
        Report(failure);
    return failures;
}

} // namespace atlasdesk
