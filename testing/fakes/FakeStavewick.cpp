// Stands in for the Subversion provider module (System/Stavewick.so, export
// "ProviderFactory") where a test must answer the repository browser or hand the manager over
// directly; the installed module (libraries/stavewick) serves the rest. Repository addresses over QUrl
// ("file" addresses are "file://" and the location as given), working copies that run the `svn` client with
// argument lists, and a repository browser that answers what FakeStavewick_AnswerBrowse gave (a path, or null
// for the user cancelling) or, without an answer, shows the repository's folders in a small window
// ("SvnRepositoryBrowser" with the list "List_Folders" and the buttons "Button_OK" and "Button_Cancel").
// Every browse is recorded with the address it was given (FakeStavewick_BrowseCalls).
//
// Its server module "VersionControl" (ServerFactory; FakeStavewick_CreateVcsManager hands
// the manager to a test directly) keeps the working copies of SVN database libraries under
// one base folder (below $RACKMERE_SETTINGS_ROOT, else the temporary folder): a search path
// entry's working folder is the repository's last name followed by the entry's path below
// the repository, and a library's entries are checked out there (or updated) before a
// model file is looked up.
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

std::optional<QString> gBrowseAnswer;
bool gBrowseAnswered = false;
QStringList gBrowseCalls;

struct TSvnResult {
    bool Ok = false;
    QString Output;
    QString Error;
};

TSvnResult RunSvn(const QStringList& Arguments, const QString& Folder = QString()) {
    QProcess process;
    if (!Folder.isEmpty()) process.setWorkingDirectory(Folder);
    process.start(QStringLiteral("svn"), QStringList{QStringLiteral("--non-interactive")} + Arguments);
    TSvnResult result;
    if (!process.waitForStarted(20000)) {
        result.Error = QStringLiteral("The Subversion client (svn) could not be started.");
        return result;
    }
    process.waitForFinished(120000);
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    result.Error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.Ok && result.Error.isEmpty()) result.Error = QStringLiteral("svn failed.");
    return result;
}

class TUrl : public TInterfacedObject<ISVNURLImpl> {
public:
    void SetURL(const QString& AURL) override {
        FMethod = AURL.section(QStringLiteral("://"), 0, 0).toLower();
        const QString rest = AURL.section(QStringLiteral("://"), 1);
        FServer.clear();
        FPort.clear();
        FLocation.clear();
        FRepositoryPath.clear();
        if (FMethod == QLatin1String("file")) {
            FLocation = rest;
            return;
        }
        const QUrl url(AURL);
        FServer = url.host();
        FPort = url.port() < 0 ? QString() : QString::number(url.port());
        FRepositoryPath = url.path(QUrl::FullyEncoded);
        if (FRepositoryPath.startsWith(u'/')) FRepositoryPath.remove(0, 1);
    }
    QString GetURL() override {
        if (FMethod == QLatin1String("file")) return QStringLiteral("file://") + FLocation;
        QString url = FMethod + QStringLiteral("://") + FServer;
        if (!FPort.isEmpty()) url += u':' + FPort;
        if (!FRepositoryPath.isEmpty()) url += u'/' + FRepositoryPath;
        return url;
    }
    QString GetScheme() override { return FMethod; }
    QString GetPath() override {
        return FMethod == QLatin1String("file") ? FLocation : u'/' + FRepositoryPath;
    }
    void SetPath(const QString& APath) override {
        if (FMethod == QLatin1String("file"))
            FLocation = APath;
        else
            FRepositoryPath = APath.startsWith(u'/') ? APath.mid(1) : APath;
    }
    void SetMethod(const QString& AMethod) override { FMethod = AMethod.toLower(); }
    QString GetMethod() override { return FMethod; }
    void SetServer(const QString& AServer) override { FServer = AServer; }
    QString GetServer() override { return FServer; }
    void SetPort(const QString& APort) override { FPort = APort; }
    QString GetPort() override { return FPort; }
    void SetLocation(const QString& ALocation) override { FLocation = ALocation; }
    QString GetLocation() override { return FLocation; }
    void SetRepositoryPath(const QString& APath) override { FRepositoryPath = APath; }
    QString GetRepositoryPath() override { return FRepositoryPath; }

private:
    QString FMethod = QStringLiteral("http");
    QString FServer, FPort, FLocation, FRepositoryPath;
};

class TWorkingCopy : public TInterfacedObject<ISVNWorkingCopyImpl> {
public:
    void SetRepositoryURL(const QString& AURL) override { FURL = AURL; }
    QString GetRepositoryURL() override { return FURL; }
    void SetLocalFolder(const QString& AFolder) override { FFolder = AFolder; }
    QString GetLocalFolder() override { return FFolder; }
    bool Checkout() override { return Done(RunSvn({QStringLiteral("checkout"), FURL, FFolder})); }
    bool Add(const InterfacePtr<IVcsFileNames>& AFiles, const QString&) override {
        const QStringList files = Files(AFiles);
        if (files.isEmpty()) return Done(TSvnResult{true, {}, {}});
        // Files that are under version control already stay as they are.
        return Done(RunSvn(
            QStringList{QStringLiteral("add"), QStringLiteral("--force"), QStringLiteral("--parents")} +
                files,
            FFolder));
    }
    bool Commit(const InterfacePtr<IVcsFileNames>& AFiles, const QString& ALogMessage) override {
        const QStringList files = Files(AFiles);
        if (files.isEmpty()) return Done(TSvnResult{true, {}, {}});
        return Done(RunSvn(QStringList{QStringLiteral("commit"), QStringLiteral("-m"), ALogMessage} + files,
                           FFolder));
    }
    QString GetLastError() override { return FError; }
    // History, locks and states are the installed provider's; the stand-in has none.
    bool Update() override { return Done(RunSvn({QStringLiteral("update"), FFolder})); }
    int32_t GetRevision(const QString&) override { throw Exception(NotHere()); }
    QString GetLog(const QString&, int32_t) override { throw Exception(NotHere()); }
    bool Lock(const InterfacePtr<IVcsFileNames>&, const QString&) override { throw Exception(NotHere()); }
    bool Unlock(const InterfacePtr<IVcsFileNames>&) override { throw Exception(NotHere()); }
    QString GetStatus(const QString&) override { throw Exception(NotHere()); }

private:
    static QString NotHere() {
        return QStringLiteral("The Subversion provider's stand-in keeps no history or locks.");
    }
    static QStringList Files(const InterfacePtr<IVcsFileNames>& AFiles) {
        QStringList files;
        for (int32_t i = 0; AFiles && i < AFiles->GetCount(); ++i)
            files << AFiles->GetFileName(i);
        return files;
    }
    bool Done(const TSvnResult& Result) {
        FError = Result.Ok ? QString() : Result.Error;
        return Result.Ok;
    }
    QString FURL, FFolder, FError;
};

// The folders directly below the address, as `svn list` gives them.
QStringList RepositoryFolders(const QString& URL) {
    QStringList folders;
    const TSvnResult listed = RunSvn({QStringLiteral("list"), URL});
    for (const QString& line : listed.Output.split(u'\n', Qt::SkipEmptyParts))
        if (line.endsWith(u'/')) folders << line.chopped(1);
    return folders;
}

class TProvider : public TInterfacedObject<ISVNVcsProviderImpl> {
public:
    InterfacePtr<ISVNURL> CreateURL() override { return InterfacePtr<ISVNURL>(new TUrl); }
    InterfacePtr<ISVNWorkingCopy> CreateWorkingCopy() override {
        return InterfacePtr<ISVNWorkingCopy>(new TWorkingCopy);
    }
    bool BrowseRepository(const InterfacePtr<ISVNURL>& AURL, QString& APath) override {
        const QString url = AURL ? AURL->GetURL() : QString();
        gBrowseCalls << url;
        if (gBrowseAnswered) {
            APath = gBrowseAnswer.value_or(APath);
            return gBrowseAnswer.has_value();
        }
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("SvnRepositoryBrowser"));
        dialog.setWindowTitle(QStringLiteral("Browse Repository"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new QListWidget(&dialog);
        list->setObjectName(QStringLiteral("List_Folders"));
        list->addItems(RepositoryFolders(url));
        layout->addWidget(list);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setObjectName(QStringLiteral("Button_OK"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        cancel->setObjectName(QStringLiteral("Button_Cancel"));
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return false;
        APath = u'/' + list->currentItem()->text();
        return true;
    }
};

QString BaseFolder() {
    const QString root = qEnvironmentVariable("RACKMERE_SETTINGS_ROOT");
    const QString base = (root.isEmpty() ? QDir::tempPath() + QStringLiteral("/Stavewick-") +
                                               QString::number(QCoreApplication::applicationPid())
                                         : root) +
                         QStringLiteral("/VersionControl");
    QDir().mkpath(base);
    return base;
}

// The entries of a search path: ";" between them, each possibly in "'" quotes.
QStringList SearchPathEntries(const QString& Path) {
    QStringList entries;
    QString entry;
    bool quoted = false;
    for (const QChar c : Path) {
        if (c == u'\'')
            quoted = !quoted;
        else if (c == u';' && !quoted) {
            if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
            entry.clear();
        } else
            entry += c;
    }
    if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
    return entries;
}

class TVcsManager : public TInterfacedObject<IVcsManagerImpl> {
public:
    bool CheckDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) override {
        InterfacePtr<ISVNDatabaseLibDocument> library;
        return Supports(ALibrary, library) && !library->GetRepositoryURL().isEmpty();
    }
    void UpdateDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) override {
        InterfacePtr<ISVNDatabaseLibDocument> library;
        if (!Supports(ALibrary, library)) return;
        const QString repository = library->GetRepositoryURL();
        for (const QString& entry : SearchPathEntries(library->GetLibrarySearchPath())) {
            const QString folder = GetBaseFolder() + GetWorkingFolder(entry, repository);
            if (QFileInfo(folder + QStringLiteral("/.svn")).isDir())
                RunSvn({QStringLiteral("update"), folder});
            else
                RunSvn({QStringLiteral("checkout"), entry, folder});
        }
    }
    QString GetBaseFolder() override { return BaseFolder(); }
    QString GetWorkingFolder(const QString& AEntry, const QString& ARepositoryURL) override {
        QString repository = ARepositoryURL;
        while (repository.endsWith(u'/'))
            repository.chop(1);
        const QString name = repository.section(u'/', -1);
        QString below =
            AEntry.startsWith(repository) ? AEntry.mid(repository.size()) : u'/' + AEntry.section(u'/', -1);
        if (!below.isEmpty() && !below.startsWith(u'/')) below.prepend(u'/');
        return u'/' + name + below;
    }
};

class TVersionControlModule : public TServerModule {
public:
    explicit TVersionControlModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("VersionControl")) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == IVcsManager::IID) return FManager->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString&, const QString&) override {
        return nullptr;
    }

private:
    InterfacePtr<TVcsManager> FManager{new TVcsManager};
};

} // namespace

RACKMERE_EXPORT void ProviderFactory(IVcsProvider** Result) {
    if (!Result) return;
    *Result = nullptr;
    try {
        *Result = InterfacePtr<IVcsProvider>(new TProvider).Detach();
    } catch (...) {}
}

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TVersionControlModule>(AClient, AServerModule);
}

RACKMERE_EXPORT void FakeStavewick_CreateVcsManager(IVcsManager** Result) {
    if (Result) *Result = InterfacePtr<IVcsManager>(new TVcsManager).Detach();
}

// What the repository browser answers from now on: the chosen path, or null for the user
// cancelling; FakeStavewick_ShowBrowser puts the browser's window back.
RACKMERE_EXPORT void FakeStavewick_AnswerBrowse(const char* Path) {
    gBrowseAnswered = true;
    gBrowseAnswer = Path ? std::optional<QString>(QString::fromUtf8(Path)) : std::nullopt;
}

RACKMERE_EXPORT void FakeStavewick_ShowBrowser() {
    gBrowseAnswered = false;
    gBrowseAnswer.reset();
}

// The addresses the browser was opened at since the last call, one a line.
RACKMERE_EXPORT const char* FakeStavewick_BrowseCalls() {
    static QByteArray text;
    text = gBrowseCalls.join(u'\n').toUtf8();
    gBrowseCalls.clear();
    return text.constData();
}
