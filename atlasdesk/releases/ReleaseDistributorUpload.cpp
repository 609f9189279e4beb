/*
 * Sends the ticked items of a release to an FTP, S3, file-system or WebDAV destination. Both
 * phases turn their items into pairs of folder and local path and hand them to Send, which groups
 * them by folder and opens one upload target per folder on a worker thread. The caller's thread
 * meanwhile handles events, reports progress and runs the overwrite question. The threads share
 * the count of finished files and the failure text, which is read only once the worker has ended.
 * The destination's own settings are not edited: every folder below it is set on a clone.
 */
#include "atlasdesk/releases/ReleaseDistributorUpload.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/UploadPublishers.h"
#include "atlasdesk/outputs/UploadThreads.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "platform/Exception.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

TUploadReleaseDistributorSettings::TUploadReleaseDistributorSettings() = default;
TUploadReleaseDistributorSettings::~TUploadReleaseDistributorSettings() = default;

namespace {

const QString cBomFileName = QStringLiteral("Bill of Materials.csv");

// Taken by value because replace() edits the string itself. Duplicates are found by comparing
// text, so "Out\a.pdf" and "Out/./a.pdf" must both become "Out/a.pdf" first.
QString Slashed(QString Path) {
    return QDir::cleanPath(Path.replace(u'\\', u'/'));
}

// An empty side adds no separator, so a destination without a folder of its own gets no leading
// "/", which would make the path absolute. "Out" and "Out/" joined with "Source" both give
// "Out/Source".
QString JoinFolder(const QString& Base, const QString& Folder) {
    if (Folder.isEmpty()) return Base;
    if (Base.isEmpty()) return Folder;
    return (Base.endsWith(u'/') ? Base : Base + u'/') + Folder;
}

// The folder the paths share (each path's own folder when alone).
QString CommonFolder(const QStringList& Paths) {
    if (Paths.isEmpty()) return QString();
    // Compared by whole segments, not characters, so that "/w/ab" and "/w/ac" share "/w" and not
    // "/w/a". The list starts as the first path's folder and can only shrink: "/w/out/pdf/a.pdf"
    // followed by "/w/out/nc/b.drl" cuts it to "/w/out".
    QStringList common = QFileInfo(Paths.first()).absolutePath().split(u'/');
    for (const QString& path : Paths) {
        const QStringList parts = QFileInfo(path).absolutePath().split(u'/');
        qsizetype n = 0;
        while (n < common.size() && n < parts.size() && common[n] == parts[n])
            ++n;
        common = common.mid(0, n);
    }
    return common.join(u'/');
}

// Each file below Group, in the folders it lies in below the folder the files share.
void AddShared(std::vector<TUploadReleaseDistributor::TUploadFile>& Files, const QString& Group,
               const QStringList& Paths) {
    const QDir shared(CommonFolder(Paths));
    for (const QString& path : Paths) {
        // With "/w/out" shared, "/w/out/pdf/a.pdf" yields "pdf" and lands in "Assembly/pdf". A
        // file directly in the shared folder yields "." and lands in Group itself, which is also
        // what happens to a file that is alone.
        const QString folder = QFileInfo(shared.relativeFilePath(path)).path();
        Files.push_back({folder == u"." ? Group : JoinFolder(Group, folder), path});
    }
}

QStringList IncludedOutputs(const std::vector<std::unique_ptr<TOutputItem>>& Items) {
    QStringList paths;
    // Several items may name the same file; it is listed once, at the place of the first. Letter
    // case counts here, unlike for the source documents.
    for (const auto& item : Items)
        if (item->Included && !paths.contains(Slashed(item->FilePath))) paths << Slashed(item->FilePath);
    return paths;
}

// An item comes before its children, and the children are visited even when the item itself is
// unticked or has no path. Paths that differ only in letter case count as one document, and the
// first spelling is kept.
void CollectIncluded(const TSourceItem& Item, QStringList& Paths) {
    if (Item.Included && !Item.FullPath.isEmpty() &&
        !Paths.contains(Slashed(Item.FullPath), Qt::CaseInsensitive))
        Paths << Slashed(Item.FullPath);
    for (const auto& child : Item.Children)
        CollectIncluded(*child, Paths);
}

// A value is quoted only when a comma, quote or line break would otherwise split it. Inner quotes
// are doubled before the outer pair is added: 0.1" pitch becomes "0.1"" pitch".
QByteArray CsvField(const QString& Value) {
    QByteArray text = Value.toUtf8();
    if (text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r'))
        text = '"' + text.replace("\"", "\"\"") + '"';
    return text;
}

// Null when the settings are of another distributor's type, which Send reports as a failure.
const TUploadReleaseDistributorSettings* UploadSettings(const TReleaseDistributorSettings& Settings) {
    return dynamic_cast<const TUploadReleaseDistributorSettings*>(&Settings);
}

// Runs Work on a thread of its own; the caller's thread keeps handling its events (no
// user input) and calls Idle between them, until Work has ended. False when Work raised.
bool RunAside(const std::function<void()>& Work, const std::function<void()>& Idle) {
    // Written by the worker and read here only after wait() has reported its end, so it needs no
    // lock. It is set after Work returns and therefore stays false when Work raised. Capturing by
    // reference holds because this function does not return before the thread has finished.
    bool ended = false;
    std::unique_ptr<QThread> thread(QThread::create([&Work, &ended] {
        // Nothing may leave the thread.
        try {
            Work();
            ended = true;
        } catch (...) {}
    }));
    thread->setObjectName(QStringLiteral("ReleaseUpload"));
    thread->start();
    // Each round waits up to 30 ms for the thread, then handles events for up to 30 ms and calls
    // Idle. The events matter for more than painting: a worker that makes a blocking call into
    // this thread would wait for ever without them.
    while (!thread->wait(QDeadlineTimer(30))) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 30);
        if (Idle) Idle();
    }
    return ended;
}

} // namespace

QString ReleaseIdOf(const std::vector<TJournalEntry*>& Entries) {
    // Null entries and entries of other types fail the cast, and a release with a blank name is
    // passed over, so the first named release wins.
    for (const TJournalEntry* entry : Entries)
        if (dynamic_cast<const TJournalEntry_Release*>(entry) && !entry->FName.trimmed().isEmpty())
            return entry->FName.trimmed();
    return QStringLiteral("Working");
}

// Separators are replaced before the dots are checked: "../x" has become ".._x" by then, an
// ordinary name, so only a whole name of "." or ".." is left to replace.
QString SafeFolderName(const QString& Name) {
    QString safe = Name.trimmed();
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c.unicode() < 32) c = u'_';
    if (safe.isEmpty() || safe == u"." || safe == u"..") safe = QStringLiteral("_");
    return safe;
}

// Calls can be chained, since each works on the result of the one before. From the output folder
// "Out", Send first gets "Out/Board/R1" and from that "Out/Board/R1/Source". A kind without a case
// here comes back as an unchanged clone.
std::unique_ptr<TPublishWebSettings> SettingsForFolder(const TPublishWebSettings& Base,
                                                       const QString& Folder) {
    std::unique_ptr<TPublishSettings> clone = Base.Clone();
    auto* web = static_cast<TPublishWebSettings*>(clone.get());
    switch (web->Kind()) {
    case eWeb_FTP: {
        auto& ftp = static_cast<TPublishWebSettingsForFTP&>(*web);
        ftp.OutputDirectory = JoinFolder(ftp.OutputDirectory.trimmed(), Folder);
        break;
    }
    case eWeb_S3: {
        auto& s3 = static_cast<TPublishWebSettingsForS3&>(*web);
        s3.KeyPrefix = JoinFolder(s3.KeyPrefix.trimmed(), Folder);
        break;
    }
    case eWeb_FS: {
        auto& fs = static_cast<TPublishWebSettingsForFileSystem&>(*web);
        fs.OutputDirectory = JoinFolder(fs.OutputDirectory, Folder);
        break;
    }
    case eWeb_WebDAV: {
        // The collection's address: each segment percent-encoded, as the server reads it.
        auto& dav = static_cast<TPublishWebSettingsForWebDAV&>(*web);
        QString url = dav.URL.trimmed();
        if (!url.endsWith(u'/')) url += u'/';
        // Encoding the whole folder at once would turn its "/" into "%2F". "Board/Rev A" is added
        // as "Board/Rev%20A/", and the closing "/" lets a later call append the next folder.
        for (const QString& segment : Folder.split(u'/', Qt::SkipEmptyParts))
            url += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + u'/';
        dav.URL = url;
        break;
    }
    }
    // Both pointers name the same object, so the clone must give up ownership before the returned
    // pointer takes it; otherwise the object would be deleted twice.
    clone.release();
    return std::unique_ptr<TPublishWebSettings>(web);
}

QString UploadAddress(const TPublishWebSettings& Settings) {
    switch (Settings.Kind()) {
    case eWeb_FTP:
        return TFTPUploadPublisher(static_cast<const TPublishWebSettingsForFTP&>(Settings)).FolderAddress();
    case eWeb_S3: {
        const auto& s3 = static_cast<const TPublishWebSettingsForS3&>(Settings);
        // A copy, closed with "/" for display only: the key prefix "Out/Board/R1" is shown as
        // "Out/Board/R1/...".
        QString prefix = s3.KeyPrefix;
        if (!prefix.isEmpty() && !prefix.endsWith(u'/')) prefix += u'/';
        return QStringLiteral("bucket %1, keys %2...").arg(s3.Bucket, prefix);
    }
    case eWeb_FS:
        return QDir::toNativeSeparators(
            static_cast<const TPublishWebSettingsForFileSystem&>(Settings).OutputDirectory);
    case eWeb_WebDAV:
        return static_cast<const TPublishWebSettingsForWebDAV&>(Settings).URL;
    }
    return QString();
}

// Only the presence of a value is tested, and the first one missing is named. A wrong server or
// key shows only when the target connects.
QString MissingUploadSetting(const TPublishWebSettings& Settings) {
    switch (Settings.Kind()) {
    case eWeb_FTP:
        if (static_cast<const TPublishWebSettingsForFTP&>(Settings).ServerName.trimmed().isEmpty())
            return QStringLiteral("No server name is set for the FTP destination.");
        break;
    case eWeb_S3: {
        const auto& s3 = static_cast<const TPublishWebSettingsForS3&>(Settings);
        if (s3.Bucket.trimmed().isEmpty())
            return QStringLiteral("No bucket is set for the Amazon S3 destination.");
        if (s3.AccessKey.trimmed().isEmpty() || s3.SecretKey.isEmpty())
            return QStringLiteral("The Amazon S3 destination needs its access key and secret key.");
        break;
    }
    case eWeb_FS:
        if (static_cast<const TPublishWebSettingsForFileSystem&>(Settings)
                .OutputDirectory.trimmed()
                .isEmpty())
            return QStringLiteral("No output folder is set.");
        break;
    case eWeb_WebDAV:
        if (static_cast<const TPublishWebSettingsForWebDAV&>(Settings).URL.trimmed().isEmpty())
            return QStringLiteral("No URL is set for the WebDAV destination.");
        break;
    }
    return QString();
}

bool TestUploadConnection(const TPublishWebSettings& Settings, QString& Reason) {
    Reason = MissingUploadSetting(Settings);
    if (!Reason.isEmpty()) return false;
    std::unique_ptr<TUploadPublisher> target = CreateUploadPublisher(Settings);
    if (!target) {
        Reason = QStringLiteral("This destination kind has no upload.");
        return false;
    }
    // Two failures are kept apart: RunAside returns false when the test raised, while a false ok
    // means that the target ended the test normally and can give its own reason.
    bool ok = false;
    if (!RunAside([&] { ok = target->TestConnection(); }, {})) {
        Reason = QStringLiteral("The connection test stopped unexpectedly.");
        return false;
    }
    if (!ok) Reason = target->GetLastError();
    return ok;
}

TUploadReleaseDistributor::TUploadReleaseDistributor(InterfacePtr<IProject> AProject,
                                                     const QString& AReleaseId)
    : TReleaseDistributor(std::move(AProject))
    , ReleaseId(AReleaseId) {}

TUploadReleaseDistributor::~TUploadReleaseDistributor() = default;

// Each name is made safe before the join, so the result has exactly one "/": the project "A/B"
// with the release "R1" gives "A_B/R1".
QString TUploadReleaseDistributor::ReleaseFolder() const {
    return SafeFolderName(GetProjectName()) + u'/' + SafeFolderName(ReleaseId);
}

std::vector<TUploadReleaseDistributor::TUploadFile>
TUploadReleaseDistributor::SourceAndAssemblyFiles() const {
    std::vector<TUploadFile> files;
    if (SourceRoot) {
        QStringList paths;
        CollectIncluded(*SourceRoot, paths);
        // The project's folder is the project file's; what lies outside it goes apart.
        const QString projectFolder =
            Slashed(QFileInfo(Project ? Project->DM_ProjectFullPath() : SourceRoot->FullPath).absolutePath());
        const QDir base(projectFolder);
        QStringList outside;
        for (const QString& path : paths) {
            // For a project in "/w/Board", "/w/Board/Sch/A.SchDoc" gives "Sch/A.SchDoc" and goes
            // to "Source/Sch", while "/w/Lib/R.SchLib" gives "../Lib/R.SchLib" and counts as
            // outside. Between two Windows drives there is no relative path and the result stays
            // absolute, hence the second test.
            const QString relative = base.relativeFilePath(path);
            if (relative.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(relative)) {
                outside << path;
                continue;
            }
            const QString folder = QFileInfo(relative).path();
            files.push_back(
                {folder == u"." ? QStringLiteral("Source") : QStringLiteral("Source/") + folder, path});
        }
        // Must follow the loop, because the folder these documents share is known only when all of
        // them are collected.
        AddShared(files, QStringLiteral("Dependencies"), outside);
    }
    AddShared(files, QStringLiteral("Assembly"), IncludedOutputs(AssemblyOutputItems));
    return files;
}

std::vector<TUploadReleaseDistributor::TUploadFile> TUploadReleaseDistributor::FabricationFiles() const {
    std::vector<TUploadFile> files;
    AddShared(files, QStringLiteral("Fabrication"), IncludedOutputs(FabricationOutputItems));
    return files;
}

// The header row is written even when no line is ticked, so the caller has to look for a ticked
// line itself before it sends the file.
QByteArray TUploadReleaseDistributor::BomText() const {
    QByteArray text = "Designator,D-Item ID,Description\r\n";
    for (const auto& line : BomItems)
        if (line->Included)
            text += CsvField(line->Designator) + ',' + CsvField(line->DItemId) + ',' +
                    CsvField(line->Description) + "\r\n";
    return text;
}

bool TUploadReleaseDistributor::DistributeSourceAndAssembly(const TReleaseDistributorSettings& Settings) {
    return Send(Settings, SourceAndAssemblyFiles());
}

bool TUploadReleaseDistributor::DistributeBomAndFabrication(const TReleaseDistributorSettings& Settings) {
    std::vector<TUploadFile> files;
    // The lines as reviewed, written aside for the time of the phase.
    QTemporaryDir staging(QDir::tempPath() + QStringLiteral("/ReleaseBom-XXXXXX"));
    const bool anyLine =
        std::any_of(BomItems.begin(), BomItems.end(), [](const auto& L) { return L->Included; });
    if (anyLine) {
        QFile bom(staging.filePath(cBomFileName));
        const QByteArray text = BomText();
        // write() may only fill a buffer, so a full disk can show as late as flush(). Checking
        // both keeps a cut-off list from being sent.
        if (!staging.isValid() || !bom.open(QIODevice::WriteOnly) || bom.write(text) != text.size() ||
            !bom.flush()) {
            LastError = QStringLiteral("The bill of materials could not be written for sending: %1")
                            .arg(staging.isValid() ? bom.errorString() : staging.errorString());
            return false;
        }
        // The path stays valid through Send, because the staging folder is deleted only when this
        // method returns and Send does not return before the upload has ended.
        files.push_back({QStringLiteral("BOM"), bom.fileName()});
    }
    const std::vector<TUploadFile> fabrication = FabricationFiles();
    files.insert(files.end(), fabrication.begin(), fabrication.end());
    return Send(Settings, files);
}

bool TUploadReleaseDistributor::Send(const TReleaseDistributorSettings& Settings,
                                     const std::vector<TUploadFile>& Files) {
    LastError.clear();
    // A phase with nothing ticked succeeds even when no destination is set, since the settings are
    // looked at only after this.
    if (Files.empty()) return true;
    const TUploadReleaseDistributorSettings* upload = UploadSettings(Settings);
    if (!upload || !upload->Target) {
        LastError = QStringLiteral("These settings name no upload destination.");
        return false;
    }
    LastError = MissingUploadSetting(*upload->Target);
    if (!LastError.isEmpty()) return false;
    const std::unique_ptr<TPublishWebSettings> release = SettingsForFolder(*upload->Target, ReleaseFolder());
    Address = UploadAddress(*release);

    // The files by folder, each folder once, in the order first met.
    std::vector<std::pair<QString, QStringList>> folders;
    // Grouping keeps it to one connection and at most one overwrite question per folder. Files for
    // "A", "B" and "A" become "A" with two files, then "B" with one.
    for (const TUploadFile& file : Files) {
        auto at = std::find_if(folders.begin(), folders.end(),
                               [&](const auto& F) { return F.first == file.Folder; });
        if (at == folders.end()) {
            folders.emplace_back(file.Folder, QStringList());
            at = std::prev(folders.end());
        }
        at->second << file.LocalPath;
    }
    // Must run in the same order as the worker's loops below: the worker takes the current name by
    // the count of finished files, and Sent takes that many names from the front.
    QStringList names;
    for (const auto& folder : folders)
        for (const QString& path : folder.second)
            names << JoinFolder(folder.first, UploadFileName(path));
    const int32_t count = int32_t(names.size());
    std::atomic<int32_t> done{0};
    // Starts at -1 so that the first call reports 0 files done. Later calls return at once while
    // the count is unchanged. After the last file the index equals the count, and value() then
    // gives an empty name.
    int32_t shown = -1;
    QString failure;
    TTransferWatch watch;
    // A transfer that moves nothing for the upload's wait is ended; the wizard tells why,
    // the watchdog only in the status line.
    TUploadWatchdogThread watchdog(watch, true);
    watchdog.start();
    const auto progress = [&] {
        const int32_t now = done;
        if (now == shown) return;
        shown = now;
        if (OnProgress) OnProgress(now, count, names.value(now));
    };
    progress();
    const bool ended = RunAside(
        [&] {
            for (const auto& folder : folders) {
                const std::unique_ptr<TPublishWebSettings> settings =
                    SettingsForFolder(*release, folder.first);
                std::unique_ptr<TUploadPublisher> target = CreateUploadPublisher(*settings);
                if (!target) {
                    failure = QStringLiteral("This destination kind has no upload.");
                    return;
                }
                if (auto* s3 = dynamic_cast<TS3UploadPublisher*>(target.get())) s3->PublicRead = false;
                // Set before Connect, so that the wait for a connection is watched as well as the
                // transfers.
                target->Watch = &watch;
                if (!target->Connect()) {
                    failure = watchdog.TimedOut()
                                  ? cUploadInactivityMessage
                                  : QStringLiteral("Unable to connect to server: ") + target->GetLastError();
                    return;
                }
                // The question about files already there is asked on the caller's thread.
                bool go = !settings->ShouldPromptOverwrite();
                const QStringList& paths = folder.second;
                // The worker stops here until the question has run on the application object's
                // thread. Send has to be called on that thread, where the event loop in RunAside
                // picks the call up.
                if (!go)
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [&] { go = target->CheckOverwrite(paths); },
                        Qt::BlockingQueuedConnection);
                if (!go) {
                    failure =
                        !target->GetLastError().isEmpty()
                            ? target->GetLastError()
                            : QStringLiteral("Nothing more was sent: the files already in %1 were kept.")
                                  .arg(JoinFolder(ReleaseFolder(), folder.first));
                    return;
                }
                // The first file that fails ends the whole phase, later folders included. The
                // count grows only after a successful upload, so it is also the index of the file
                // being sent.
                for (const QString& path : paths) {
                    watchdog.SetProgress(done);
                    const QString name = names.value(done);
                    if (!target->UploadFile(path)) {
                        failure = watchdog.TimedOut() ? cUploadInactivityMessage
                                                      : QStringLiteral("Unable to upload file %1: %2")
                                                            .arg(name, target->GetLastError());
                        return;
                    }
                    ++done;
                }
            }
        },
        progress);
    // The watchdog is stopped and waited for before the method returns, because it and the watch
    // it was given are both locals. The progress call after it reports files finished since the
    // last round.
    watchdog.SetStopped();
    watchdog.wait();
    progress();
    // What arrived before a failure stays listed: it is at the destination.
    for (int32_t i = 0; i < done; ++i)
        if (!Sent.contains(names[i])) Sent << names[i];
    // A reason the worker gave is kept; only a worker that raised without one gets this general
    // text.
    if (!ended && failure.isEmpty()) failure = QStringLiteral("The upload stopped unexpectedly.");
    LastError = failure;
    return failure.isEmpty();
}

} // namespace atlasdesk
