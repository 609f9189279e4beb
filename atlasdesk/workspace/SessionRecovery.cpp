#include "atlasdesk/workspace/SessionRecovery.h"

#include <algorithm>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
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
    std::stable_sort(Entries.begin(), Entries.end(), [](const TRecoveryEntry& A, const TRecoveryEntry& B) {
        return RestoreRank(A.Original) < RestoreRank(B.Original);
    });
    return Entries;
}

void WriteList(const std::vector<TRecoveryEntry>& Entries) {
    const QString list = SessionRecoveryListFile();
    if (Entries.empty()) {
        QFile::remove(list);
        return;
    }
    QByteArray text;
    for (const TRecoveryEntry& entry : Entries)
        text += (entry.Original + u'\t' + entry.Copy + u'\n').toUtf8();
    QDir().mkpath(QFileInfo(list).absolutePath());
    SaveFileAtomically(list, text);
}

} // namespace

QString RecoveryCopyOf(const QString& Path) {
    const QFileInfo info(Path);
    return info.absolutePath() + QStringLiteral("/.~") + info.fileName();
}

QString SessionRecoveryListFile() {
    QString folder = WorkspacePreferences().FDefaultRecoveryPath;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + QStringLiteral("Session.Recovery");
}

QString SessionRecoveryFailuresFile() {
    return QFileInfo(SessionRecoveryListFile()).absolutePath() + QStringLiteral("/Session.Failures");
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
        for (QString failure : Failures)
            lines << failure.replace(u'\n', u' ').replace(u'\r', u' ');
        SaveFileAtomically(file, (lines.join(u'\n') + u'\n').toUtf8());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Recovery: the failures were not kept: ") + e.what();
    }
}

} // namespace

QStringList TakeSessionRecoveryFailures() {
    const QString file = SessionRecoveryFailuresFile();
    QStringList failures;
    QByteArray bytes;
    QString error;
    if (!QFileInfo::exists(file)) return failures;
    if (ReadWholeFile(file, bytes, error))
        for (const QString& line : QString::fromUtf8(bytes).split(u'\n'))
            if (!line.trimmed().isEmpty()) failures << line;
    QFile::remove(file);
    return failures;
}

QStringList SaveSessionRecovery() {
    QStringList failures;
    std::vector<TRecoveryEntry> saved;
    const InterfacePtr<IClient> client = Client();
    if (!client) return failures;
    // The session is ending: a failure is said in the log and at the next start, never in a
    // box that would hold the shut-down until someone clicks.
    TUnattendedSaves unattended;
    for (int32_t i = 0; i < client->GetCount(); ++i) {
        const InterfacePtr<IServerModule> module = client->GetServerModule(i);
        for (int32_t j = 0; module && j < module->GetDocumentCount(); ++j) {
            QString path;
            try {
                const InterfacePtr<IServerDocument> document = module->GetDocuments(j);
                if (!document || !document->GetModified()) continue;
                path = document->GetFileName();
                // A document never saved has no folder to keep its copy in.
                if (!QFileInfo(path).isAbsolute() || !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
                    failures << QStringLiteral("%1: it was never saved, so no copy can be kept beside it.")
                                    .arg(path);
                    continue;
                }
                const QString copy = RecoveryCopyOf(path);
                if (SaveDocumentCopyAs(document, copy, QString()) && QFileInfo::exists(copy)) {
                    saved.push_back({QFileInfo(path).absoluteFilePath(), copy});
                } else {
                    const QStringList reasons = unattended.TakeFailures();
                    failures << QStringLiteral("%1: the recovery copy was not written%2")
                                    .arg(path, reasons.isEmpty() ? QStringLiteral(".")
                                                                 : QStringLiteral(": ") + reasons.join(u' '));
                }
            } catch (...) {
                failures << QStringLiteral("%1: %2").arg(path, ExceptionMessage(std::current_exception()));
            }
        }
    }
    // Copies of an earlier session that nobody took are kept with these.
    for (const TRecoveryEntry& older : ReadSessionRecovery())
        if (std::none_of(saved.begin(), saved.end(),
                         [&](const TRecoveryEntry& entry) { return entry.Original == older.Original; }))
            saved.push_back(older);
    try {
        WriteList(saved);
    } catch (...) {
        failures << QStringLiteral("%1: %2").arg(SessionRecoveryListFile(),
                                                 ExceptionMessage(std::current_exception()));
    }
    WriteFailures(failures);
    return failures;
}

std::vector<TRecoveryEntry> ReadSessionRecovery(QString* Error) {
    std::vector<TRecoveryEntry> entries;
    const QString list = SessionRecoveryListFile();
    if (!QFileInfo::exists(list)) return entries;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(list, bytes, error)) {
        if (Error) *Error = QStringLiteral("%1 cannot be read: %2").arg(list, error);
        return entries;
    }
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 2 || fields[0].isEmpty() || !QFileInfo(fields[1]).isFile()) continue;
        // Only a copy beside its own file is taken: the list names nothing else.
        if (fields[1] != RecoveryCopyOf(fields[0])) continue;
        entries.push_back({fields[0], fields[1]});
    }
    return entries;
}

bool RestoreSessionRecovery(const std::vector<TRecoveryEntry>& Entries, QStringList& Failures) {
    const std::vector<TRecoveryEntry> ordered = InRestoreOrder(Entries);
    // What is open of those files is closed first, so that nothing open holds their old text;
    // a file the user changed since the start is asked about as at any close.
    if (TWorkspace* workspace = GetCurrentWorkspace()) {
        const bool ofWorkspace =
            std::any_of(ordered.begin(), ordered.end(),
                        [&](const TRecoveryEntry& entry) { return IsProjectGroupFile(entry.Original); });
        if (ofWorkspace) {
            if (!CloseObjectsOfKind(QStringLiteral("AllExceptControlPanels"))) return false;
        } else {
            const InterfacePtr<IClient> client = Client();
            for (const TRecoveryEntry& entry : ordered)
                if (client && client->GetDocumentByPath(entry.Original))
                    CloseOrDiscardDocument(entry.Original);
        }
        (void)workspace;
    }
    std::vector<TRecoveryEntry> left;
    QStringList restored;
    for (const TRecoveryEntry& entry : ordered) {
        QByteArray bytes;
        QString error;
        try {
            if (!ReadWholeFile(entry.Copy, bytes, error)) throw Exception(error);
            SaveFileAtomically(entry.Original, bytes);
            QFile::remove(entry.Copy);
            restored << entry.Original;
        } catch (...) {
            Failures << QStringLiteral("%1: %2").arg(entry.Original,
                                                     ExceptionMessage(std::current_exception()));
            left.push_back(entry);
        }
    }
    try {
        WriteList(left);
    } catch (...) {
        Failures << QStringLiteral("%1: %2").arg(SessionRecoveryListFile(),
                                                 ExceptionMessage(std::current_exception()));
    }
    // The workspace brings its projects; documents and projects without one are opened alone.
    const auto workspaceFile = std::find_if(restored.begin(), restored.end(), IsProjectGroupFile);
    const QStringList toOpen = workspaceFile != restored.end() ? QStringList{*workspaceFile} : restored;
    for (const QString& path : toOpen)
        try {
            OpenDocumentByPath(path, true);
        } catch (...) {
            Failures << QStringLiteral("%1 was recovered but not opened: %2")
                            .arg(path, ExceptionMessage(std::current_exception()));
        }
    return Failures.isEmpty();
}

void DiscardSessionRecovery(const std::vector<TRecoveryEntry>& Entries) {
    for (const TRecoveryEntry& entry : Entries)
        QFile::remove(entry.Copy);
    QFile::remove(SessionRecoveryListFile());
}

QDialog* OfferSessionRecovery() {
    QString error;
    std::vector<TRecoveryEntry> entries = ReadSessionRecovery(&error);
    if (!error.isEmpty())
        AddWorkspaceMessage(QStringLiteral("[Warning]"), error, QStringLiteral("Recovery"), QString());
    // What the end of the last session could not keep, said once.
    for (const QString& failure : TakeSessionRecoveryFailures()) {
        const QString text = QStringLiteral("When the last session ended, this was not kept: ") + failure;
        qWarning().noquote() << text;
        AddWorkspaceMessage(QStringLiteral("[Warning]"), text, QStringLiteral("Recovery"), QString());
    }
    if (entries.empty()) {
        // A list whose copies are all gone offers nothing, now or later.
        if (error.isEmpty()) QFile::remove(SessionRecoveryListFile());
        return nullptr;
    }
    qWarning().noquote() << QStringLiteral("Recovery offered for %1 files").arg(entries.size());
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
        const qsizetype room = std::max<qsizetype>(0, Call.Capacity() - 64);
        if (reasons.toUtf8().size() > room) {
            while (!reasons.isEmpty() && reasons.toUtf8().size() > room - 3)
                reasons.chop(1);
            reasons += QStringLiteral("...");
        }
        if (!reasons.isEmpty() && reasons != QStringLiteral("..."))
            Call.SetState_Parameter(QStringLiteral("Reasons"), reasons);
    }
}

QString RecoveryQuestion(size_t Count) {
    return Count == 1
               ? QStringLiteral("The last session ended before this file was saved; a copy of it was kept.\n"
                                "Recover writes the copy over its file and opens it again.")
               : QStringLiteral("The last session ended before these files were saved; copies of them "
                                "were kept.\nRecover writes each copy over its file and opens it again.");
}

QString DiscardQuestion(const std::vector<TRecoveryEntry>& Entries) {
    if (Entries.size() == 1)
        return QStringLiteral("Delete the recovered copy of %1?")
            .arg(QFileInfo(Entries.front().Original).fileName());
    return QStringLiteral("Delete the recovered copies of %1 files?").arg(Entries.size());
}

TSessionRecoveryForm::TSessionRecoveryForm(std::vector<TRecoveryEntry> Entries, QWidget* Parent)
    : QDialog(Parent)
    , FEntries(std::move(Entries)) {
    setObjectName(QStringLiteral("SessionRecoveryForm"));
    setWindowTitle(QStringLiteral("Recover Documents"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(RecoveryQuestion(FEntries.size()), this);
    label->setObjectName(QStringLiteral("Label_Recovery"));
    layout->addWidget(label);
    Grid_Recovery = new QTreeWidget(this);
    Grid_Recovery->setObjectName(QStringLiteral("Grid_Recovery"));
    Grid_Recovery->setRootIsDecorated(false);
    Grid_Recovery->setHeaderLabels(
        {QStringLiteral("Document Name"), QStringLiteral("Document Path"), QStringLiteral("Copy Saved")});
    for (const TRecoveryEntry& entry : FEntries) {
        const QFileInfo original(entry.Original);
        auto* row = new QTreeWidgetItem(Grid_Recovery);
        row->setText(0, original.fileName());
        row->setText(1, original.absolutePath());
        row->setText(2, QLocale().toString(QFileInfo(entry.Copy).lastModified(), QLocale::ShortFormat));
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
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 280);
}

void TSessionRecoveryForm::Button_RecoverClick() {
    QStringList failures;
    if (!RestoreSessionRecovery(FEntries, failures) && !failures.isEmpty())
        ShowError(QStringLiteral("Not everything was recovered:\r%1").arg(failures.join(u'\r')),
                  QStringLiteral("Recover Documents"));
    accept();
}

void TSessionRecoveryForm::Button_DiscardClick() {
    if (!ConfirmNoYesWithCaption(QStringLiteral("Recover Documents"), DiscardQuestion(FEntries))) return;
    DiscardSessionRecovery(FEntries);
    accept();
}

} // namespace atlasdesk
