/*
 * Keeps a copy of each modified document when a session ends and offers the copies at a later
 * start. SaveSessionRecovery writes the copies, a list file naming them and a file of failures;
 * their names carry a tag of the running instance, so that instances do not overwrite each
 * other's. OfferSessionRecovery reads the lists found in the recovery folder and shows
 * TSessionRecoveryForm, whose buttons lead to RestoreSessionRecovery or DiscardSessionRecovery.
 * Both then take the handled entries off their lists. ReadList accepts an entry just when its
 * copy's path is the one that the original path and the tag produce, so saving and reading must
 * build these paths the same way.
 */
#include "atlasdesk/workspace/SessionRecovery.h"

#include <algorithm>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// Documents before projects before the workspace: a project read again finds its documents
// as they were saved, and the workspace its projects.
int RestoreRank(const QString& Path) {
    if (IsProjectGroupFile(Path)) return 2;
    if (IsProjectFile(Path)) return 1;
    return 0;
}

std::vector<TRecoveryEntry> InRestoreOrder(std::vector<TRecoveryEntry> Entries) {
    // A stable sort keeps the list order among files of one rank. When two copies of one file are
    // restored, the one later in the list is written last, and its text is what remains.
    std::stable_sort(Entries.begin(), Entries.end(), [](const TRecoveryEntry& A, const TRecoveryEntry& B) {
        return RestoreRank(A.Original) < RestoreRank(B.Original);
    });
    return Entries;
}

// Not an absolute path, so a line starting with it cannot be taken for an entry, whose first field
// is one.
constexpr QLatin1String cInstanceMark("#Instance");
constexpr QLatin1String cOldListName("Session.Recovery");

// When this instance started: its module is loaded as the program starts.
const QDateTime gInstanceStarted = QDateTime::currentDateTime();

QString InstanceDescription(const QString& ProcessId, const QString& Started) {
    // A start time that is absent or unreadable leaves just the process number in the text.
    const QDateTime started = QDateTime::fromString(Started, Qt::ISODate);
    return started.isValid() ? QStringLiteral("process %1, started %2")
                                   .arg(ProcessId, QLocale().toString(started, QLocale::ShortFormat))
                             : QStringLiteral("process %1").arg(ProcessId);
}

// The instance tag of a list file's name; empty for the list of earlier versions.
QString TagOfList(const QString& List) {
    const QString name = QFileInfo(List).fileName();
    if (!name.startsWith(QLatin1String("Session-")) || !name.endsWith(QLatin1String(".Recovery"))) return {};
    // The prefix has 8 characters and the suffix 9: "Session-4711-s44we8.Recovery" has 28, so 11
    // are taken from position 8, giving "4711-s44we8".
    const QString tag = name.mid(8, name.size() - 8 - 9);
    // Ours are "<process id>-<base 36>": nothing else names a folder to look in.
    static const QRegularExpression shape(QStringLiteral("^[0-9]+-[0-9a-z]+$"));
    return shape.match(tag).hasMatch() ? tag : QString();
}

// The entries one list names, whether their copies are there or not; false with Error when
// the list cannot be read.
bool ReadList(const QString& List, std::vector<TRecoveryEntry>& Entries, QString& Error) {
    QByteArray bytes;
    if (!ReadWholeFile(List, bytes, Error)) return false;
    // The tag for checking the copies comes from the list's file name. The mark line inside the
    // list gives just the text shown to the user.
    const QString tag = TagOfList(List);
    const QString folder = QFileInfo(List).absolutePath() + u'/';
    QString instance;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // The description applies to the entries that follow, so the mark must stand before them;
        // entries with no mark above them get an empty Instance.
        if (fields.value(0) == cInstanceMark) {
            instance = InstanceDescription(fields.value(1), fields.value(2));
            continue;
        }
        // Two fields name a copy beside its file; a third gives the reason why the copy lies in
        // the recovery folder. The empty text after the last line break has one field and is
        // dropped here.
        if (fields.size() < 2 || fields.size() > 3 || !QFileInfo(fields[0]).isAbsolute()) continue;
        // Only a copy beside its own file, or in this folder under the list's instance, is
        // taken: the list names nothing else.
        const bool beside = fields.size() == 2 && fields[1] == RecoveryCopyOf(fields[0], tag);
        // A list without a tag can name just copies beside their files, since the recovery folder
        // is divided by tag.
        const bool fallback = !tag.isEmpty() && fields.size() == 3 &&
                              fields[1] == FallbackRecoveryCopyOf(folder, fields[0], tag);
        if (!beside && !fallback) continue;
        Entries.push_back({fields[0], fields[1], instance, fields.value(2), List});
    }
    return true;
}

void WriteList(const QString& List, const QString& Header, const std::vector<TRecoveryEntry>& Entries) {
    // An empty list is not kept as a file, so taking off the last entry also removes the list.
    if (Entries.empty()) {
        QFile::remove(List);
        return;
    }
    QString text = Header;
    for (const TRecoveryEntry& entry : Entries) {
        // ReadList splits at tabs and line breaks: a tab inside the reason would make a fourth
        // field, and the whole entry would be refused on reading. The reason must not be empty for
        // a copy in the recovery folder, or its line would be checked as a copy beside the file.
        QString reason = entry.Fallback;
        reason.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        text += entry.Original + u'\t' + entry.Copy + (reason.isEmpty() ? QString() : u'\t' + reason) + u'\n';
    }
    QDir().mkpath(QFileInfo(List).absolutePath());
    SaveFileAtomically(List, text.toUtf8());
}

// The list's first line, kept as it was when the list is written again.
QString HeaderOf(const QString& List) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(List, bytes, error)) return {};
    const QString first = QString::fromUtf8(bytes).section(u'\n', 0, 0);
    // Empty for a list that does not start with the mark, which is then written again without one.
    return first.startsWith(cInstanceMark) ? first + u'\n' : QString();
}

bool SameEntry(const TRecoveryEntry& A, const TRecoveryEntry& B) {
    // The copy's path already tells entries of different instances apart, because it holds the
    // tag; the description and the reason play no part.
    return A.Original == B.Original && A.Copy == B.Copy;
}

// Takes Gone off the lists that name them; the rest of each list stays.
void RemoveFromLists(const std::vector<TRecoveryEntry>& Gone) {
    // Each list is collected once, so that it is read and written a single time however many of
    // its entries go.
    QStringList lists;
    for (const TRecoveryEntry& entry : Gone)
        if (!lists.contains(entry.List)) lists << entry.List;
    for (const QString& list : lists) {
        std::vector<TRecoveryEntry> kept;
        QString error;
        // A list that cannot be read is left as it is, rather than being replaced by an empty one.
        if (!QFileInfo::exists(list) || !ReadList(list, kept, error)) continue;
        // The list is read afresh here, so entries the caller did not pass are kept, unless their
        // copy has gone in the meantime.
        std::erase_if(kept, [&](const TRecoveryEntry& entry) {
            return !QFileInfo(entry.Copy).isFile() ||
                   std::any_of(Gone.begin(), Gone.end(),
                               [&](const TRecoveryEntry& gone) { return SameEntry(gone, entry); });
        });
        // HeaderOf is evaluated before WriteList starts, so it still reads the old file.
        WriteList(list, HeaderOf(list), kept);
    }
}

} // namespace

// The process number alone may come back later for another instance, so the start second is added
// in base 36. Process 4711 started at second 1700000000 gives "4711-s44we8". The start time is
// taken once, so the tag stays the same while the program runs. TagOfList accepts this shape of
// digits, a hyphen and lower-case base 36, and must follow a change made here.
QString RecoveryInstanceTag() {
    return QStringLiteral("%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(gInstanceStarted.toSecsSinceEpoch(), 0, 36);
}

// "/w/a.SchDoc" with the tag "4711-s44we8" gives "/w/.~4711-s44we8~a.SchDoc", and without a tag
// "/w/.~a.SchDoc". ReadList compares stored entries with this result, so a changed pattern would
// make it refuse the lists already on disk.
QString RecoveryCopyOf(const QString& Path, const QString& Instance) {
    const QFileInfo info(Path);
    return info.absolutePath() + QStringLiteral("/.~") + (Instance.isEmpty() ? QString() : Instance + u'~') +
           info.fileName();
}

// "/w/a.SchDoc" goes to the recovery folder, then a folder named by the tag, then one named by the
// first 16 hex digits of the hash of "/w", and keeps its file name. "/v/a.SchDoc" has another hash
// and so another folder. ReadList computes the path again to check an entry, so the two must
// agree.
QString FallbackRecoveryCopyOf(const QString& RecoveryFolder, const QString& Path, const QString& Instance) {
    const QFileInfo info(Path);
    // One folder per document folder, so that two documents of one name do not meet.
    const QByteArray folder =
        QCryptographicHash::hash(info.absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString root = RecoveryFolder;
    if (!root.endsWith(u'/')) root += u'/';
    return root + Instance + u'/' + QString::fromLatin1(folder) + u'/' + info.fileName();
}

// Ends in "/", because callers add file names by plain joining.
QString SessionRecoveryFolder() {
    QString folder = WorkspacePreferences().FDefaultRecoveryPath;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString SessionRecoveryListFile() {
    return SessionRecoveryFolder() + QStringLiteral("Session-%1.Recovery").arg(RecoveryInstanceTag());
}

QString SessionRecoveryFailuresFile() {
    return SessionRecoveryFolder() + QStringLiteral("Session-%1.Failures").arg(RecoveryInstanceTag());
}

namespace {

// Kept for the next start's recovery message; a run without failures leaves none.
void WriteFailures(const QStringList& Failures) {
    const QString file = SessionRecoveryFailuresFile();
    try {
        if (Failures.isEmpty()) {
            QFile::remove(file);
            return;
        }
        QDir().mkpath(QFileInfo(file).absolutePath());
        QStringList lines;
        // Each line is one failure when the file is read back, so line breaks inside a message
        // become spaces.
        for (QString failure : Failures)
            lines << failure.replace(u'\n', u' ').replace(u'\r', u' ');
        SaveFileAtomically(file, (lines.join(u'\n') + u'\n').toUtf8());
    } catch (const std::exception& e) {
        // The failures are already with the caller, so a file that cannot be written is just
        // logged and does not stop the end of the session.
        qWarning().noquote() << QStringLiteral("Recovery: the failures were not kept: ") + e.what();
    }
}

QStringList FilesOf(const QString& Folder, const QString& Pattern) {
    QStringList files;
    // Sorting by time gives the newest first, and Reversed turns that round: the oldest file comes
    // first, so entries of newer lists follow those of older ones.
    for (const QFileInfo& file :
         QDir(Folder).entryInfoList({Pattern}, QDir::Files, QDir::Time | QDir::Reversed))
        files << file.absoluteFilePath();
    return files;
}

// Writes the copy of Document in the recovery folder: its own folder could not take it
// (Why). True when written; else Why says both reasons.
bool SaveFallbackCopy(const InterfacePtr<IServerDocument>& Document, const QString& Path, const QString& Copy,
                      TUnattendedSaves& Unattended, QString& Why) {
    if (IsProjectFile(Path) || IsProjectGroupFile(Path)) {
        Why += QStringLiteral(
            "; a project's copy holds paths relative to its folder and cannot be kept elsewhere");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(Copy).absolutePath())) {
        Why +=
            QStringLiteral("; the folder \"%1\" cannot be made either").arg(QFileInfo(Copy).absolutePath());
        return false;
    }
    // The copy counts as written just when the save reports success and the file is really there.
    if (SaveDocumentCopyAs(Document, Copy, QString()) && QFileInfo::exists(Copy)) return true;
    const QStringList reasons = Unattended.TakeFailures();
    Why += QStringLiteral("; nor in \"%1\"%2")
               .arg(Copy, reasons.isEmpty() ? QString() : QStringLiteral(": ") + reasons.join(u' '));
    return false;
}

} // namespace

QStringList TakeSessionRecoveryFailures() {
    QStringList failures;
    const QStringList files = FilesOf(SessionRecoveryFolder(), QStringLiteral("Session*.Failures"));
    for (const QString& file : files) {
        QByteArray bytes;
        QString error;
        if (ReadWholeFile(file, bytes, error))
            for (const QString& line : QString::fromUtf8(bytes).split(u'\n'))
                if (!line.trimmed().isEmpty()) failures << line;
        // Removed whether or not it could be read, so a failure is reported at one start and not
        // again at the next.
        QFile::remove(file);
    }
    return failures;
}

// Goes through the documents of each server module and tries two places for a modified one: beside
// its file, then the recovery folder. A document that fails both ways adds a line to the failures
// and the loop goes on. Without a client nothing is written or removed.
QStringList SaveSessionRecovery() {
    QStringList failures;
    std::vector<TRecoveryEntry> saved;
    const InterfacePtr<IClient> client = Client();
    if (!client) return failures;
    const QString tag = RecoveryInstanceTag();
    const QString list = SessionRecoveryListFile();
    // The session is ending: a failure is said in the log and at the next start, never in a
    // box that would hold the shut-down until someone clicks.
    TUnattendedSaves unattended;
    for (int32_t i = 0; i < client->GetCount(); ++i) {
        const InterfacePtr<IServerModule> module = client->GetServerModule(i);
        for (int32_t j = 0; module && j < module->GetDocumentCount(); ++j) {
            // Declared outside the try so that the handler can name the document; it is still
            // empty if the error came before the file name was read.
            QString path;
            try {
                const InterfacePtr<IServerDocument> document = module->GetDocuments(j);
                if (!document || !document->GetModified()) continue;
                path = document->GetFileName();
                // A document never saved has no file for its copy to go back over.
                if (!QFileInfo(path).isAbsolute()) {
                    failures
                        << QStringLiteral("%1: it was never saved, so no copy can be kept for it.").arg(path);
                    continue;
                }
                // This same text goes into the list and into the copy's path. ReadList derives one
                // from the other, so both must start from one form of the path.
                path = QFileInfo(path).absoluteFilePath();
                QString why;
                // With the folder gone there is no place beside the file, so the recovery folder
                // is tried straight away.
                if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
                    why = QStringLiteral("its folder is gone");
                } else {
                    const QString copy = RecoveryCopyOf(path, tag);
                    if (SaveDocumentCopyAs(document, copy, QString()) && QFileInfo::exists(copy)) {
                        // The empty fourth field marks a copy beside its file. The instance is
                        // left empty as well, since WriteList does not write it and ReadList takes
                        // it from the header.
                        saved.push_back({path, copy, {}, {}, list});
                        continue;
                    }
                    const QStringList reasons = unattended.TakeFailures();
                    why = QStringLiteral("the copy could not be written beside it%1")
                              .arg(reasons.isEmpty() ? QString() : QStringLiteral(": ") + reasons.join(u' '));
                }
                const QString fallback = FallbackRecoveryCopyOf(SessionRecoveryFolder(), path, tag);
                if (SaveFallbackCopy(document, path, fallback, unattended, why)) {
                    qWarning().noquote()
                        << QStringLiteral("Recovery: the copy of %1 was kept in %2, since %3")
                               .arg(path, fallback, why);
                    // The reason goes into the entry, from where it reaches the list and the
                    // notice in the recovery dialog.
                    saved.push_back({path, fallback, {}, why, list});
                } else {
                    failures << QStringLiteral("%1: the recovery copy was not written: %2.").arg(path, why);
                }
            } catch (...) {
                // Whatever one document throws is recorded here, so the remaining documents still
                // get their copies.
                failures << QStringLiteral("%1: %2").arg(path, ExceptionMessage(std::current_exception()));
            }
        }
    }
    // This instance's copies of an earlier end (the desktop asked first, then ended it) are
    // kept with these.
    std::vector<TRecoveryEntry> earlier;
    QString error;
    // An older entry is kept when its copy still exists and no copy of the same file was made just
    // now; otherwise the new entry stands alone for that file.
    if (QFileInfo::exists(list) && ReadList(list, earlier, error))
        for (const TRecoveryEntry& older : earlier)
            if (QFileInfo(older.Copy).isFile() &&
                std::none_of(saved.begin(), saved.end(),
                             [&](const TRecoveryEntry& entry) { return entry.Original == older.Original; }))
                saved.push_back(older);
    try {
        // The header holds the mark, the process number and the ISO start time, parted by tabs, as
        // InstanceDescription expects them. With nothing saved, WriteList removes the list
        // instead.
        WriteList(list,
                  QStringLiteral("%1\t%2\t%3\n")
                      .arg(cInstanceMark)
                      .arg(QCoreApplication::applicationPid())
                      .arg(gInstanceStarted.toString(Qt::ISODate)),
                  saved);
    } catch (...) {
        failures << QStringLiteral("%1: %2").arg(list, ExceptionMessage(std::current_exception()));
    }
    // Comes last so that a list that could not be written is among the failures kept.
    WriteFailures(failures);
    return failures;
}

// Gives the entries whose copies still exist, those of older lists first, and changes nothing on
// disk. One unreadable list adds a line to Error and the others are still read, so entries and an
// error can come back together.
std::vector<TRecoveryEntry> ReadSessionRecovery(QString* Error) {
    std::vector<TRecoveryEntry> entries;
    QStringList lists = FilesOf(SessionRecoveryFolder(), QStringLiteral("Session-*.Recovery"));
    // The list without a tag is put in front, whatever its file time.
    if (QFileInfo::exists(SessionRecoveryFolder() + cOldListName))
        lists.prepend(SessionRecoveryFolder() + cOldListName);
    QStringList errors;
    for (const QString& list : lists) {
        std::vector<TRecoveryEntry> listed;
        QString error;
        if (!ReadList(list, listed, error)) {
            errors << QStringLiteral("%1 cannot be read: %2").arg(list, error);
            continue;
        }
        for (TRecoveryEntry& entry : listed)
            if (QFileInfo(entry.Copy).isFile()) entries.push_back(std::move(entry));
    }
    if (Error) *Error = errors.join(u'\n');
    return entries;
}

// Writes the copies over their files, takes the restored ones off the lists and opens the files.
// The answer is whether Failures is empty at the end, so it has to be empty on entry too.
bool RestoreSessionRecovery(const std::vector<TRecoveryEntry>& Entries, QStringList& Failures) {
    const std::vector<TRecoveryEntry> ordered = InRestoreOrder(Entries);
    // What is open of those files is closed first, so that nothing open holds their old text;
    // a file the user changed since the start is asked about as at any close.
    if (GetCurrentWorkspace()) {
        const bool ofWorkspace =
            std::any_of(ordered.begin(), ordered.end(),
                        [&](const TRecoveryEntry& entry) { return IsProjectGroupFile(entry.Original); });
        if (ofWorkspace) {
            // Nothing has been written yet at this point, so stopping leaves files, copies and
            // lists as they were. Failures gets no line for it, which is how the caller can tell
            // this from files that failed.
            if (!CloseObjectsOfKind(QStringLiteral("AllExceptControlPanels"))) return false;
        } else {
            const InterfacePtr<IClient> client = Client();
            for (const TRecoveryEntry& entry : ordered)
                if (client && client->GetDocumentByPath(entry.Original))
                    CloseOrDiscardDocument(entry.Original);
        }
    }
    std::vector<TRecoveryEntry> done;
    QStringList restored;
    for (const TRecoveryEntry& entry : ordered) {
        QByteArray bytes;
        QString error;
        try {
            // The whole copy is in memory before its original is touched, so an unreadable copy
            // leaves the original as it was.
            if (!ReadWholeFile(entry.Copy, bytes, error)) throw Exception(error);
            // The folder of a copy kept in the recovery folder may be gone: it is made again.
            if (!QDir().mkpath(QFileInfo(entry.Original).absolutePath()))
                throw Exception(QStringLiteral("its folder cannot be made"));
            SaveFileAtomically(entry.Original, bytes);
            // The copy goes after the original has been written. If the write throws, the copy and
            // its list entry both stay and can be offered again.
            QFile::remove(entry.Copy);
            // rmpath removes empty folders from the innermost outwards and stops at one that still
            // holds something, so other copies of the same instance stay.
            if (!entry.Fallback.isEmpty()) QDir().rmpath(QFileInfo(entry.Copy).absolutePath());
            done.push_back(entry);
            // With two copies of one file restored, the file is still opened once.
            if (!restored.contains(entry.Original)) restored << entry.Original;
        } catch (...) {
            Failures << QStringLiteral("%1: %2").arg(entry.Original,
                                                     ExceptionMessage(std::current_exception()));
        }
    }
    try {
        // The files are already restored here, so trouble with the lists is reported and opening
        // them goes on.
        RemoveFromLists(done);
    } catch (...) {
        Failures << QStringLiteral("%1: %2").arg(SessionRecoveryFolder(),
                                                 ExceptionMessage(std::current_exception()));
    }
    // The workspace brings its projects; every other file recovered is opened as well, so
    // that the user sees each of them again.
    const auto workspaceFile = std::find_if(restored.begin(), restored.end(), IsProjectGroupFile);
    QStringList toOpen;
    // Put first so that, when the loop reaches a project, GetDocumentByPath can already find it if
    // the workspace brought it.
    if (workspaceFile != restored.end()) toOpen << *workspaceFile;
    for (const QString& path : restored)
        if (!IsProjectGroupFile(path)) toOpen << path;
    const InterfacePtr<IClient> client = Client();
    for (const QString& path : toOpen)
        try {
            // A project the workspace brought is open already.
            if (IsProjectFile(path) && client && client->GetDocumentByPath(path)) continue;
            OpenDocumentByPath(path, true);
        } catch (...) {
            // The file itself is restored and its entry off the list by now; just the opening
            // failed, and the other files are still tried.
            Failures << QStringLiteral("%1 was recovered but not opened: %2")
                            .arg(path, ExceptionMessage(std::current_exception()));
        }
    return Failures.isEmpty();
}

// Deletes the copies first and the entries after. RemoveFromLists also drops entries whose copy no
// longer exists, so the lists match what is left on disk.
void DiscardSessionRecovery(const std::vector<TRecoveryEntry>& Entries) {
    for (const TRecoveryEntry& entry : Entries) {
        QFile::remove(entry.Copy);
        if (!entry.Fallback.isEmpty()) QDir().rmpath(QFileInfo(entry.Copy).absolutePath());
    }
    RemoveFromLists(Entries);
}

// Reports what was lost, then shows the dialog without waiting for an answer. The result is null
// when there is nothing to offer. Otherwise the form deletes itself on closing, so the caller must
// neither delete it nor use the pointer after that.
QDialog* OfferSessionRecovery() {
    QString error;
    std::vector<TRecoveryEntry> entries = ReadSessionRecovery(&error);
    if (!error.isEmpty())
        AddWorkspaceMessage(QStringLiteral("[Warning]"), error, QStringLiteral("Recovery"), QString());
    // What the end of the last session could not keep, said once: in the log, the Messages
    // panel and a box that holds up nothing.
    QStringList lost;
    // Taking the failures also deletes their files, so this is the one time they are reported.
    for (const QString& failure : TakeSessionRecoveryFailures()) {
        const QString text = QStringLiteral("When the last session ended, this was not kept: ") + failure;
        qWarning().noquote() << text;
        AddWorkspaceMessage(QStringLiteral("[Warning]"), text, QStringLiteral("Recovery"), QString());
        // Shortened for the box alone; the log and the Messages panel have just been given the
        // full text.
        lost << ShortenedWords(ShortenedInTheMiddle(failure, 400), cShownPathLength);
    }
    if (!lost.isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Recover Documents"),
                                    QStringLiteral("When the last session ended, this was not kept:\n\n") +
                                        lost.join(QStringLiteral("\n\n")),
                                    QMessageBox::Ok);
        box->setObjectName(QStringLiteral("RecoveryFailures"));
        // The box has no parent and nobody keeps a pointer to it, so it has to free itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
    if (entries.empty()) {
        // Lists whose copies are all gone offer nothing, now or later.
        if (error.isEmpty()) {
            // Done just when each list could be read: an unreadable one may still name copies that
            // exist, and removing it would lose track of them.
            QStringList lists = FilesOf(SessionRecoveryFolder(), QStringLiteral("Session-*.Recovery"));
            lists << SessionRecoveryFolder() + cOldListName;
            for (const QString& list : lists)
                QFile::remove(list);
        }
        return nullptr;
    }
    qWarning().noquote() << QStringLiteral("Recovery offered for %1 files").arg(entries.size());
    // Logged before the form is made, because the entries are moved into it below.
    for (const TRecoveryEntry& entry : entries)
        qWarning().noquote() << QStringLiteral("Recovery offers %1 from %2 (%3)")
                                    .arg(entry.Original, entry.Copy,
                                         entry.Instance.isEmpty() ? QStringLiteral("an earlier version")
                                                                  : entry.Instance);
    auto* form = new TSessionRecoveryForm(std::move(entries));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::NonModal);
    form->setAttribute(Qt::WA_ShowWithoutActivating);
    form->show();
    return form;
}

void Process_SaveRecovery(const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
    const QStringList failures = SaveSessionRecovery();
    for (const QString& failure : failures)
        qWarning().noquote() << QStringLiteral("Recovery: ") + failure;
    Call.SetState_Parameter(QStringLiteral("Result"),
                            failures.isEmpty() ? QStringLiteral("True") : QStringLiteral("False"));
    // The host logs the reasons; as much of them as its answer holds.
    if (!failures.isEmpty()) {
        QString reasons = failures.join(QStringLiteral("; "));
        reasons.replace(u'|', u'/');
        // Sizes are in UTF-8 bytes. With a capacity of 256 the room is 192: a longer text is cut
        // to at most 189 bytes, and "..." brings it to 192 at most. A capacity of 64 or less gives
        // no room at all.
        const qsizetype room = std::max<qsizetype>(0, Call.Capacity() - 64);
        if (reasons.toUtf8().size() > room) {
            while (!reasons.isEmpty() && reasons.toUtf8().size() > room - 3)
                reasons.chop(1);
            reasons += QStringLiteral("...");
        }
        // With too little room the cutting leaves nothing but the dots, and then no reasons are
        // sent.
        if (!reasons.isEmpty() && reasons != QStringLiteral("..."))
            Call.SetState_Parameter(QStringLiteral("Reasons"), reasons);
    }
}

QString RecoveryQuestion(size_t Count) {
    return Count == 1
               ? QStringLiteral("The last session ended before this file was saved; a copy of it was kept.\n"
                                "Recover writes the copy over its file and opens it again.")
               : QStringLiteral("The last session ended before these files were saved; copies of them "
                                "were kept.\nRecover writes each checked copy over its file and opens it "
                                "again; a copy not "
                                "checked stays for later.");
}

// Empty when no entry has a reason, that is when each copy lies beside its file; the form then
// shows no second label. The number of lines found, not the number of entries, decides between
// singular and plural.
QString FallbackNotice(const std::vector<TRecoveryEntry>& Entries) {
    QStringList lines;
    for (const TRecoveryEntry& entry : Entries)
        if (!entry.Fallback.isEmpty())
            lines << QStringLiteral("%1: %2").arg(
                ShortenedInTheMiddle(entry.Original, cShownPathLength),
                ShortenedWords(ShortenedInTheMiddle(entry.Fallback, 400), cShownPathLength));
    if (lines.isEmpty()) return {};
    return QStringLiteral("%1 could not be kept beside %2, so %3 kept in the settings folder, in \"%4\":\n%5")
        .arg(lines.size() == 1 ? QStringLiteral("One copy") : QStringLiteral("%1 copies").arg(lines.size()),
             lines.size() == 1 ? QStringLiteral("its file") : QStringLiteral("their files"),
             lines.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
             ShortenedInTheMiddle(SessionRecoveryFolder(), cShownPathLength), lines.join(u'\n'));
}

QString DiscardQuestion(const std::vector<TRecoveryEntry>& Entries) {
    if (Entries.size() == 1)
        return QStringLiteral("Delete the recovered copy of %1?")
            .arg(QFileInfo(Entries.front().Original).fileName());
    return QStringLiteral("Delete the recovered copies of %1 files?").arg(Entries.size());
}

// Row i of the grid stands for FEntries[i], and Button_RecoverClick reads the check marks by that
// position. The rows must therefore stay in the order they are added, so turning on sorting in the
// grid would need another link between row and entry.
TSessionRecoveryForm::TSessionRecoveryForm(std::vector<TRecoveryEntry> Entries, QWidget* Parent)
    : QDialog(Parent)
    , FEntries(std::move(Entries)) {
    setObjectName(QStringLiteral("SessionRecoveryForm"));
    setWindowTitle(QStringLiteral("Recover Documents"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(RecoveryQuestion(FEntries.size()), this);
    label->setObjectName(QStringLiteral("Label_Recovery"));
    layout->addWidget(label);
    if (const QString notice = FallbackNotice(FEntries); !notice.isEmpty()) {
        auto* fallback = new QLabel(notice, this);
        fallback->setObjectName(QStringLiteral("Label_Fallback"));
        fallback->setWordWrap(true);
        fallback->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(fallback);
    }
    Grid_Recovery = new QTreeWidget(this);
    Grid_Recovery->setObjectName(QStringLiteral("Grid_Recovery"));
    Grid_Recovery->setRootIsDecorated(false);
    Grid_Recovery->setHeaderLabels({QStringLiteral("Document Name"), QStringLiteral("Document Path"),
                                    QStringLiteral("Copy Saved"), QStringLiteral("Saved By"),
                                    QStringLiteral("Copy Kept In")});
    // Of copies of one file, the newest is checked.
    std::vector<size_t> newest;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        // newest holds one index for each original file. With copies of a (old), b and a (new) at
        // 0, 1 and 2, it goes from [0, 1] to [2, 1], so rows 1 and 2 are checked. At equal file
        // times the earlier entry stays.
        const auto same = std::find_if(newest.begin(), newest.end(), [&](size_t k) {
            return FEntries[k].Original == FEntries[i].Original;
        });
        if (same == newest.end())
            newest.push_back(i);
        else if (QFileInfo(FEntries[i].Copy).lastModified() > QFileInfo(FEntries[*same].Copy).lastModified())
            *same = i;
    }
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TRecoveryEntry& entry = FEntries[i];
        const QFileInfo original(entry.Original);
        auto* row = new QTreeWidgetItem(Grid_Recovery);
        row->setText(0, original.fileName());
        row->setText(1, original.absolutePath());
        row->setText(2, QLocale().toString(QFileInfo(entry.Copy).lastModified(), QLocale::ShortFormat));
        row->setText(3, entry.Instance.isEmpty() ? QStringLiteral("an earlier version") : entry.Instance);
        row->setText(4, QFileInfo(entry.Copy).absolutePath());
        // The tooltip gives the copy's full path and, for one kept in the recovery folder, the
        // reason below it.
        row->setToolTip(4, entry.Fallback.isEmpty() ? entry.Copy : entry.Copy + u'\n' + entry.Fallback);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, std::find(newest.begin(), newest.end(), i) != newest.end() ? Qt::Checked
                                                                                         : Qt::Unchecked);
    }
    Grid_Recovery->header()->resizeSections(QHeaderView::ResizeToContents);
    layout->addWidget(Grid_Recovery);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* recover = new QPushButton(QStringLiteral("&Recover"), this);
    recover->setObjectName(QStringLiteral("Button_Recover"));
    auto* discard = new QPushButton(QStringLiteral("&Discard"), this);
    discard->setObjectName(QStringLiteral("Button_Discard"));
    auto* later = new QPushButton(QStringLiteral("&Later"), this);
    later->setObjectName(QStringLiteral("Button_Later"));
    buttons->addWidget(recover);
    buttons->addWidget(discard);
    buttons->addWidget(later);
    layout->addLayout(buttons);
    connect(recover, &QPushButton::clicked, this, &TSessionRecoveryForm::Button_RecoverClick);
    connect(discard, &QPushButton::clicked, this, &TSessionRecoveryForm::Button_DiscardClick);
    // Later just closes the form: copies and lists stay on disk and are offered again at the next
    // start.
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 300);
}

void TSessionRecoveryForm::Button_RecoverClick() {
    // The rows not checked stay for a later start.
    std::vector<TRecoveryEntry> chosen;
    for (int i = 0; i < Grid_Recovery->topLevelItemCount(); ++i)
        if (Grid_Recovery->topLevelItem(i)->checkState(0) == Qt::Checked)
            chosen.push_back(FEntries[size_t(i)]);
    QStringList failures;
    // False without failures means that closing the open documents was stopped and nothing was
    // restored, so no message is shown. The form closes in either case; entries not restored are
    // still on their lists for the next start.
    if (!RestoreSessionRecovery(chosen, failures) && !failures.isEmpty())
        ShowError(QStringLiteral("Not everything was recovered:\r%1").arg(failures.join(u'\r')),
                  QStringLiteral("Recover Documents"));
    accept();
}

void TSessionRecoveryForm::Button_DiscardClick() {
    // This concerns all entries of the form, whatever is checked, and the question counts them the
    // same way. Unless it is confirmed, the form stays open and nothing is deleted.
    if (!ConfirmNoYesWithCaption(QStringLiteral("Recover Documents"), DiscardQuestion(FEntries))) return;
    DiscardSessionRecovery(FEntries);
    accept();
}

} // namespace atlasdesk
