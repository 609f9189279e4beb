// Recovery copies of a session that ends without the user's word (the desktop session ends,
// SIGTERM): every modified document, project and workspace is copied beside its own file under
// a hidden name (".~" before the file name), so that the paths it holds relative to its folder
// stay right, and the list of copies is kept in the recovery folder ("Session.Recovery", one
// "original<TAB>copy" line each). The next start offers them: Recover writes each copy over its
// file and opens the files again, Discard deletes the copies, Later keeps them for the next start.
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
};

// "<folder>/.~<file name>" of the file.
QString RecoveryCopyOf(const QString& Path);
// The list of the last session's copies.
QString SessionRecoveryListFile();

// What the last session's end could not keep, each "<path>: <reason>" (kept beside the list
// as "Session.Failures"); taken once: the file goes.
QString SessionRecoveryFailuresFile();
QStringList TakeSessionRecoveryFailures();
// Copies every modified document of every server module, and writes the list; the documents
// keep their names and modified flags. Answers the documents that could not be copied, each
// with its reason (kept for the next start as well). No save shows a box or asks meanwhile.
// An empty run leaves no list.
QStringList SaveSessionRecovery();
// The copies the list names that are still there, in the order saved. A list that cannot be
// read gives its reason in Error and no entries.
std::vector<TRecoveryEntry> ReadSessionRecovery(QString* Error = nullptr);
// Writes each copy over its file (documents, then projects, then the workspace), deletes the
// copies and the list, and opens the files again. Failures name the file and the reason; the
// copy of a file that failed stays, and so does the list then.
bool RestoreSessionRecovery(const std::vector<TRecoveryEntry>& Entries, QStringList& Failures);
// Deletes the copies and the list.
void DiscardSessionRecovery(const std::vector<TRecoveryEntry>& Entries);

// The offer's words for Count copies, and its question before Discard deletes them: one file
// is named, more are counted.
QString RecoveryQuestion(size_t Count);
QString DiscardQuestion(const std::vector<TRecoveryEntry>& Entries);

// The offer of the last session's copies, when there are any: a window of its own that holds
// up nothing (the program goes on while it shows). Nil when there is nothing to offer.
QDialog* OfferSessionRecovery();

// "SaveRecovery": the host's call when the session ends; "Result" is "True" when every
// modified document was copied.
void Process_SaveRecovery(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);

class TSessionRecoveryForm : public QDialog {
public:
    TSessionRecoveryForm(std::vector<TRecoveryEntry> Entries, QWidget* Parent = nullptr);

    QTreeWidget* Grid_Recovery;

private:
    void Button_RecoverClick();
    void Button_DiscardClick();

    std::vector<TRecoveryEntry> FEntries;
};

} // namespace atlasdesk
