/*
 * Takes repository addresses apart and puts them together, runs working-copy operations, and lets
 * the user pick a repository folder. A working copy needs its local folder set before its
 * operations, and its URL before a checkout; paths are resolved against that folder and then
 * handed to the one client it owns. Its operations pass through a single wrapper that turns
 * exceptions into a result and a kept error text. The folder browser instead makes a new client
 * for each listing and shows a failure in its own window.
 */
#include "libraries/stavewick/SvnProvider.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace stavewick {

// TSvnURL

void TSvnURL::SetURL(const QString& AURL) {
    const QString url = AURL.trimmed();
    FMethod = url.section(QStringLiteral("://"), 0, 0).toLower();
    const QString rest = url.section(QStringLiteral("://"), 1);
    FServer.clear();
    FPort.clear();
    FLocation.clear();
    FRepositoryPath.clear();
    if (FMethod == QLatin1String("file")) {
        FLocation = rest;
        return;
    }
    const QUrl parsed(url);
    FServer = parsed.host();
    // QUrl answers -1 for an address without a port; the empty text makes GetURL leave out the
    // colon as well.
    FPort = parsed.port() < 0 ? QString() : QString::number(parsed.port());
    // The path stays percent-encoded because GetURL joins it back in without encoding it:
    // "/my%20libs" is kept as "my%20libs".
    FRepositoryPath = parsed.path(QUrl::FullyEncoded);
    while (FRepositoryPath.startsWith(u'/'))
        FRepositoryPath.remove(0, 1);
}

QString TSvnURL::GetURL() {
    // A relative location stays relative: the stored form of an address below a document.
    if (FMethod == QLatin1String("file"))
        return QStringLiteral("file://") + QString(FLocation).replace(u'\\', u'/');
    QString url = FMethod + QStringLiteral("://") + FServer;
    if (!FPort.isEmpty()) url += u':' + FPort;
    if (!FRepositoryPath.isEmpty()) url += u'/' + FRepositoryPath;
    return url;
}

QString TSvnURL::GetPath() {
    // The repository path is stored without its leading slash, so it is put back here; an empty
    // one reads as "/".
    return FMethod == QLatin1String("file") ? FLocation : u'/' + FRepositoryPath;
}

void TSvnURL::SetPath(const QString& APath) {
    if (FMethod == QLatin1String("file"))
        FLocation = APath;
    else
        SetRepositoryPath(APath);
}

void TSvnURL::SetRepositoryPath(const QString& APath) {
    FRepositoryPath = APath.trimmed();
    while (FRepositoryPath.startsWith(u'/'))
        FRepositoryPath.remove(0, 1);
}

// TSvnWorkingCopy

template <class F> bool TSvnWorkingCopy::Run(F&& AOperation) {
    // Each operation of the working copy goes through here, so the kept error always belongs to
    // the latest one: success clears it, failure replaces it. Only Exception and the classes
    // derived from it become false; others pass on to the caller.
    try {
        AOperation();
        FError.clear();
        return true;
    } catch (const Exception& e) {
        FError = e.Message();
        return false;
    }
}

QString TSvnWorkingCopy::Resolve(const QString& APath) const {
    // With the folder "/wc", an empty path means "/wc" itself, "A.sym" means "/wc/A.sym", and
    // "/other/B.sym" stays as it is.
    if (APath.isEmpty()) return FFolder;
    return QDir::isAbsolutePath(APath) ? APath : FFolder + u'/' + APath;
}

QStringList TSvnWorkingCopy::Resolve(const InterfacePtr<IVcsFileNames>& AFiles) const {
    QStringList files;
    // A null list counts as an empty one.
    for (int32_t i = 0; AFiles && i < AFiles->GetCount(); ++i)
        files << Resolve(AFiles->GetFileName(i));
    return files;
}

bool TSvnWorkingCopy::Checkout() {
    return Run([&] {
        if (FFolder.isEmpty()) throw ESvnError(QStringLiteral("The working copy has no local folder."));
        // mkpath also makes the missing folders above and succeeds when the folder is already
        // there.
        if (!QDir().mkpath(FFolder))
            throw ESvnError(QStringLiteral("The folder %1 cannot be made.").arg(FFolder));
        FClient.Checkout(FURL, FFolder);
    });
}

bool TSvnWorkingCopy::Add(const InterfacePtr<IVcsFileNames>& AFiles, const QString&) {
    return Run([&] { FClient.Add(Resolve(AFiles)); });
}

bool TSvnWorkingCopy::Commit(const InterfacePtr<IVcsFileNames>& AFiles, const QString& ALogMessage) {
    return Run([&] {
        const QStringList files = Resolve(AFiles);
        // Without files the client is not called and the answer is true, the same as for a commit
        // that finds nothing changed.
        if (!files.isEmpty()) FClient.Commit(files, ALogMessage);
    });
}

bool TSvnWorkingCopy::Update() {
    return Run([&] { FClient.Update(FFolder); });
}

int32_t TSvnWorkingCopy::GetRevision(const QString& APath) {
    int64_t revision = -1;
    // The queries return a value and have no room for a false, so the failure Run has caught is
    // raised again with the same text; GetLastError still holds it afterwards.
    if (!Run([&] { revision = FClient.LastChangedRevision(Resolve(APath)); })) throw ESvnError(FError);
    return int32_t(revision);
}

QString LogLines(const std::vector<TSvnLogEntry>& AEntries) {
    QStringList lines;
    for (const TSvnLogEntry& entry : AEntries) {
        QString message = entry.Message;
        // The pair goes first, so that a Windows line break becomes one space and not two. Without
        // line breaks in the messages, each line of the result is one entry.
        message.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(u'\n', u' ')
            .replace(u'\r', u' ');
        // The three texts go in with one call of arg, which does not look for place markers in
        // what it inserts: a message containing "%2" comes through unchanged.
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(entry.Revision)
                     .arg(entry.Author, entry.Date.isValid() ? entry.Date.toString(Qt::ISODate) : QString(),
                          message);
    }
    return lines.join(u'\n');
}

QString TSvnWorkingCopy::GetLog(const QString& APath, int32_t ALimit) {
    QString lines;
    if (!Run([&] { lines = LogLines(FClient.Log(Resolve(APath), ALimit)); })) throw ESvnError(FError);
    return lines;
}

bool TSvnWorkingCopy::Lock(const InterfacePtr<IVcsFileNames>& AFiles, const QString& AComment) {
    return Run([&] { FClient.Lock(Resolve(AFiles), AComment); });
}

bool TSvnWorkingCopy::Unlock(const InterfacePtr<IVcsFileNames>& AFiles) {
    return Run([&] { FClient.Unlock(Resolve(AFiles)); });
}

QString TSvnWorkingCopy::GetStatus(const QString& APath) {
    QString status;
    if (!Run([&] { status = FClient.Status(Resolve(APath)); })) throw ESvnError(FError);
    return status;
}

// TSvnProvider

namespace {

// The repository's folders from the address down: a list of the current folder's folders,
// a double click going into one and "Up" out again, never above the address.
class TSvnRepositoryBrowser : public QDialog {
public:
    explicit TSvnRepositoryBrowser(const QString& AURL)
        : FBase(AURL) {
        // FBelow is either empty or begins with a slash, so the base must not end in one.
        while (FBase.endsWith(u'/'))
            FBase.chop(1);
        setObjectName(QStringLiteral("SvnRepositoryBrowser"));
        setWindowTitle(QStringLiteral("Browse Repository"));
        resize(420, 360);
        auto* layout = new QVBoxLayout(this);
        FWhere = new QLabel(this);
        FWhere->setObjectName(QStringLiteral("Label_Folder"));
        layout->addWidget(FWhere);
        FList = new QListWidget(this);
        FList->setObjectName(QStringLiteral("List_Folders"));
        layout->addWidget(FList);
        FError = new QLabel(this);
        FError->setObjectName(QStringLiteral("Label_Error"));
        FError->setWordWrap(true);
        layout->addWidget(FError);
        auto* buttons = new QHBoxLayout;
        auto* up = new QPushButton(QStringLiteral("&Up"), this);
        up->setObjectName(QStringLiteral("Button_Up"));
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("Button_OK"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("Button_Cancel"));
        buttons->addWidget(up);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(up, &QPushButton::clicked, this, [this] {
            if (FBelow.isEmpty()) return;
            // Drops the last name: "/a/b" becomes "/a", and "/a" becomes empty, which is the
            // address itself.
            FBelow = FBelow.section(u'/', 0, -2);
            Fill();
        });
        connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
            // The name is read before Fill, which clears the list and deletes the item.
            FBelow += u'/' + Item->text();
            Fill();
        });
        Fill();
    }
    // The chosen folder below the address: the selected one, else the one shown.
    QString Chosen() const {
        // With "/a" shown, a selected "b" gives "/a/b" and no selection gives "/a"; at the address
        // itself with nothing selected the answer is "/".
        const QListWidgetItem* item = FList->currentItem();
        const QString chosen = FBelow + (item ? u'/' + item->text() : QString());
        return chosen.isEmpty() ? QStringLiteral("/") : chosen;
    }

private:
    void Fill() {
        // The old names and the old error go before the new listing is asked for, so a folder that
        // cannot be read shows an empty list with its reason, and "Up" still leads out of it.
        FList->clear();
        FWhere->setText(FBase + FBelow);
        FError->clear();
        try {
            TSvnClient client;
            FList->addItems(client.Folders(FBase + FBelow));
        } catch (const Exception& e) {
            FError->setText(e.Message());
        }
    }
    QString FBase, FBelow;
    QLabel* FWhere = nullptr;
    QLabel* FError = nullptr;
    QListWidget* FList = nullptr;
};

} // namespace

bool TSvnProvider::BrowseRepository(const InterfacePtr<ISVNURL>& AURL, QString& APath) {
    if (!AURL) return false;
    TSvnRepositoryBrowser browser(AURL->GetURL());
    // APath is written only on OK; after a cancel the caller's value is untouched.
    if (browser.exec() != QDialog::Accepted) return false;
    APath = browser.Chosen();
    return true;
}

} // namespace stavewick
