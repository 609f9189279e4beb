// Recovery copies of a session that ends without the user's word (the desktop session ends,
// SIGTERM): every modified document, project and workspace is copied beside its own file under
// a hidden name of the instance (".~<instance>~" before the file name), so that the paths it
// holds relative to its folder stay right and two instances on one workspace never write one
// copy. Where a document's folder cannot take the copy (full, read-only, gone), it is kept in
// the recovery folder under "<instance>/<folder hash>/<file name>"; a project or workspace
// cannot go there, since the paths it holds would then be relative to the wrong folder.
//
// Each instance keeps its own list in the recovery folder, "Session-<instance>.Recovery": a
// first line "#Instance<TAB><process id><TAB><start, ISO 8601>", then one
// "original<TAB>copy[<TAB>why not beside it]" line per copy. The list of earlier versions,
// "Session.Recovery" with ".~<file name>" copies and no instance, is still read. The next start
// offers every list's copies with the instance that made each: Recover writes each chosen copy
// over its file and opens the files again, Discard deletes the copies, Later keeps them.
#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "rtl/binding/ClientServer.h"

class QTreeWidget;
class TProcessCall;

namespace atlasdesk {

struct TRecoveryEntry {
    QString Original;
    QString Copy;
    // Who made it, for the user ("process 4711, started ..."); empty for a list of an earlier
    // version, which named no instance.
    QString Instance;
    // When the copy lies in the recovery folder: why its document's folder could not take it.
    QString Fallback;
    // The list that names it.
    QString List;
};

// This running instance's name in copies and lists: "<process id>-<start in base 36>".
QString RecoveryInstanceTag();
// "<folder>/.~<instance>~<file name>" of the file; with no instance, "<folder>/.~<file name>"
// as earlier versions named it.
QString RecoveryCopyOf(const QString& Path, const QString& Instance);
// Where the copy goes when the document's folder cannot take it, in the recovery folder
// RecoveryFolder.
QString FallbackRecoveryCopyOf(const QString& RecoveryFolder, const QString& Path, const QString& Instance);
// The recovery folder, with its "/".
QString SessionRecoveryFolder();
// This instance's list of copies.
QString SessionRecoveryListFile();

// What the end of a session could not keep, each "<path>: <reason>" (kept beside the lists,
// "Session-<instance>.Failures" of this one); taken once, of every instance: the files go.
QString SessionRecoveryFailuresFile();
QStringList TakeSessionRecoveryFailures();
// Copies every modified document of every server module, and writes the list; the documents
// keep their names and modified flags. Answers the documents that could not be copied, each
// with its reason (kept for the next start as well). No save shows a box or asks meanwhile.
// An empty run leaves no list.
QStringList SaveSessionRecovery();
// The copies every list names that are still there, each list in the order saved. A list
// that cannot be read gives its reason in Error and no entries.
std::vector<TRecoveryEntry> ReadSessionRecovery(QString* Error = nullptr);
// Writes each copy over its file (documents, then projects, then the workspace), deletes the
// copies and takes them off their lists, and opens the files again (the workspace first, then
// every document and project recovered). Failures name the file and the reason; the copy of a
// file that failed stays listed, and so do the copies not among Entries.
bool RestoreSessionRecovery(const std::vector<TRecoveryEntry>& Entries, QStringList& Failures);
// Deletes the copies and takes them off their lists.
void DiscardSessionRecovery(const std::vector<TRecoveryEntry>& Entries);

// The offer's words for Count copies, and its question before Discard deletes them: one file
// is named, more are counted. Where some copies lie in the recovery folder, the offer says
// where and why.
QString RecoveryQuestion(size_t Count);
QString FallbackNotice(const std::vector<TRecoveryEntry>& Entries);
QString DiscardQuestion(const std::vector<TRecoveryEntry>& Entries);

// The offer of the last sessions' copies, when there are any: a window of its own that holds
// up nothing (the program goes on while it shows). Nil when there is nothing to offer. What
// could not be kept at all is said in a box of its own beside it (and in the Messages panel).
QDialog* OfferSessionRecovery();

// "SaveRecovery": the host's call when the session ends; "Result" is "True" when every
// modified document was copied.
void Process_SaveRecovery(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);

class TSessionRecoveryForm : public QDialog {
public:
    TSessionRecoveryForm(std::vector<TRecoveryEntry> Entries, QWidget* Parent = nullptr);

    // One row per copy, checked to be recovered: of two copies of one file (two instances
    // had it open) only the newest is checked, and the other stays for later.
    QTreeWidget* Grid_Recovery;

private:
    void Button_RecoverClick();
    void Button_DiscardClick();

    std::vector<TRecoveryEntry> FEntries;
};

} // namespace atlasdesk
