#include "atlasdesk/workspace/DocumentFileWatcher.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "platform/KnownFileContent.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace atlasdesk {

namespace {

class TDocumentFileWatcher : public QObject {
public:
    TDocumentFileWatcher() {
        connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& Path) {
            FPending.insert(Path);
            // Checked once the change's writer is done with it and the event loop runs again:
            // a save of this program's own has remembered its content by then.
            if (!FCheckQueued) {
                FCheckQueued = true;
                QTimer::singleShot(0, this, [this] { Check(); });
            }
        });
    }

    void Watch(const QString& Path) {
        if (!QFileInfo(Path).isFile()) return;
        // What the user chose to keep stays chosen: a load or save remembers the file's new
        // content, which is then no change from outside anyway.
        if (!FWatcher.files().contains(Path)) FWatcher.addPath(Path);
    }
    void Unwatch(const QString& Path) {
        FWatcher.removePath(Path);
        FAnswered.erase(Path);
        FPending.erase(Path);
    }

private:
    void Check() {
        FCheckQueued = false;
        // A question is open: what changes meanwhile is looked at once it is answered.
        if (FAsking) return;
        // Nor is a question asked over another program's window in front (a save asking
        // about this very change): once that window goes, the files are looked at again.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (!FWaitingFor) {
                FWaitingFor = modal;
                modal->installEventFilter(this);
                connect(modal, &QObject::destroyed, this, [this] { ModalGone(); });
            }
            return;
        }
        const std::set<QString> pending = std::exchange(FPending, {});
        const InterfacePtr<IClient> client = Client();
        if (!client) return;
        std::vector<std::pair<QString, InterfacePtr<IServerDocument>>> changed;
        for (const QString& path : pending) {
            // A file replaced by a rename is no longer watched by its old entry.
            if (QFileInfo(path).isFile() && !FWatcher.files().contains(path)) FWatcher.addPath(path);
            InterfacePtr<IServerDocument> document;
            try {
                document = client->GetDocumentByPath(path);
            } catch (const std::exception&) {}
            if (!document) {
                Unwatch(path);
                continue;
            }
            const std::optional<QByteArray> now = FileContentDigest(path);
            // A file gone or being written is looked at again when it changes next.
            if (!now) continue;
            if (RememberedFileContent(path) == now) continue;
            if (const auto answered = FAnswered.find(path);
                answered != FAnswered.end() && answered->second == *now)
                continue;
            changed.emplace_back(path, document);
        }
        if (changed.empty()) return;
        const TConfirmationOption option = ClientAPI_GetReloadDocumentsModifiedOutside();
        if (option == coNever) return;
        std::vector<InterfacePtr<IServerDocument>> reload;
        QStringList ask;
        std::vector<InterfacePtr<IServerDocument>> asked;
        for (const auto& [path, document] : changed) {
            // "Only If Document Is Modified": an unmodified document is read again without a
            // question; one with changes of its own is asked about.
            if (option == coAlways || (option == coAskIfModified && !document->GetModified())) {
                reload.push_back(document);
            } else {
                ask << path;
                asked.push_back(document);
            }
        }
        if (!ask.isEmpty()) {
            FAsking = true;
            std::vector<int> marks;
            const bool answered = AskDocumentsToReload(ask, marks);
            FAsking = false;
            for (qsizetype i = 0; i < ask.size(); ++i) {
                if (answered && size_t(i) < marks.size() && marks[size_t(i)] == 1)
                    reload.push_back(asked[size_t(i)]);
                else if (const std::optional<QByteArray> now = FileContentDigest(ask[i]))
                    // Kept as the user chose: this content is not asked about again.
                    FAnswered[ask[i]] = *now;
            }
        }
        for (const InterfacePtr<IServerDocument>& document : reload) {
            try {
                document->DoFileLoad();
                document->SetModified(0);
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("%1 could not be read again: %2")
                                            .arg(document->GetFileName(), QString::fromUtf8(e.what()));
            }
        }
        // What changed while the question was open.
        if (!FPending.empty() && !FCheckQueued) {
            FCheckQueued = true;
            QTimer::singleShot(0, this, [this] { Check(); });
        }
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FWaitingFor && Event->type() == QEvent::Hide) ModalGone();
        return false;
    }
    void ModalGone() {
        if (FWaitingFor) {
            FWaitingFor->removeEventFilter(this);
            disconnect(FWaitingFor, &QObject::destroyed, this, nullptr);
        }
        FWaitingFor = nullptr;
        if (!FCheckQueued) {
            FCheckQueued = true;
            QTimer::singleShot(0, this, [this] { Check(); });
        }
    }

    QFileSystemWatcher FWatcher;
    QPointer<QWidget> FWaitingFor;
    std::set<QString> FPending;
    // The content the user chose not to reload, by path.
    std::map<QString, QByteArray> FAnswered;
    bool FCheckQueued = false;
    bool FAsking = false;
};

QPointer<TDocumentFileWatcher>& Watcher() {
    static QPointer<TDocumentFileWatcher> watcher;
    return watcher;
}

} // namespace

void WatchDocumentFileOf(int32_t Code, const InterfacePtr<IServerDocument>& Document) {
    if (!Document) return;
    const QString path = Document->GetFileName();
    if (path.isEmpty()) return;
    if (Code == cDocumentClosing || Code == cDocumentClosed) {
        if (Watcher()) Watcher()->Unwatch(path);
        return;
    }
    if (Code != cDocumentOpening && Code != cDocumentLoading && Code != cDocumentSaved &&
        Code != cDocumentNameChanging)
        return;
    // Only a file on disk is watched; its kind is asked only then (a new document's name is
    // not looked up before it is a file). Projects and the workspace are the workspace's own
    // files, read again by its own means.
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile() || IsProjectFile(path) || IsProjectGroupFile(path)) return;
    if (!Watcher()) Watcher() = new TDocumentFileWatcher;
    Watcher()->Watch(path);
}

void StopWatchingDocumentFiles() {
    delete Watcher().data();
}

} // namespace atlasdesk
