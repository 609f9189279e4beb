// The Subversion provider module (System/Stavewick.so): the provider the workspace loads by
// file name (export "ProviderFactory"), and the version-control server "VersionControl"
// (export "ServerFactory", its line in ModuleMappings.Ini) with its manager, the provider
// again (so that a client's own installation answers first), and the
// commands a user runs on a file of a working copy or on an SVN database library
// (parameter "FileName", else the current document): "Update", "Commit" (with "Message"),
// "Lock", "Unlock" and "ShowLog". A database library's update brings the working copies of
// its search path up to date, and its log is its repository's. The open dialogs ask it
// "GetVcsEnabled" and fetch a project folder with "OpenFromVersionControl".
#include <QDir>
#include <QFileInfo>

#include "libraries/stavewick/SvnLogForm.h"
#include "libraries/stavewick/SvnProvider.h"
#include "libraries/stavewick/VcsManager.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace stavewick {

namespace {

// The file a command works on: its "FileName", else the current document's.
QString TargetFile(const TProcessCall& ACall) {
    QString file;
    ACall.Parameters().GetState_ParameterAsString(QStringLiteral("FileName"), file);
    if (!file.isEmpty()) return file;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    return document ? document->GetFileName() : QString();
}

// The SVN database library of the path, opened through the client when it is not open yet;
// nil for any other file.
InterfacePtr<ISVNDatabaseLibDocument> DatabaseLibrary(const QString& APath) {
    if (!APath.endsWith(QLatin1String(".SVNDBLib"), Qt::CaseInsensitive)) return nullptr;
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(APath);
    if (!document) document = client->OpenDocument(QStringLiteral("SVNDATABASELIB"), APath);
    InterfacePtr<ISVNDatabaseLibDocument> library;
    return Supports(document, library) ? library : nullptr;
}

// The file of a checked-out folder that the open dialog takes: its project (or workspace)
// file, else its first file by name.
QString FileToOpen(const QString& AFolder) {
    static const QStringList projects{QStringLiteral("*.DsnWrk"), QStringLiteral("*.PrjPcb"),
                                      QStringLiteral("*.PrjFpg"), QStringLiteral("*.PrjEmb"),
                                      QStringLiteral("*.PrjScr"), QStringLiteral("*.LibPkg")};
    const QDir folder(AFolder);
    for (const QString& pattern : projects)
        if (const QStringList found = folder.entryList({pattern}, QDir::Files, QDir::Name); !found.isEmpty())
            return folder.filePath(found.first());
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : folder.filePath(files.first());
}

// Asks for a repository folder, checks it out into a folder of its name inside "Folder" and
// answers the file to open as "FileName" (none when the user cancelled or it failed, which
// is shown).
void OpenFromVersionControl(TProcessCall& ACall) {
    QString into;
    ACall.Parameters().GetState_ParameterAsString(QStringLiteral("Folder"), into);
    QString url;
    if (!RunInputBox(QStringLiteral("Open from Version Control"),
                     QStringLiteral("URL of a project folder in the repository:"), url))
        return;
    url = url.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    const QString name = url.section(u'/', -1);
    try {
        if (name.isEmpty() || !url.contains(QLatin1String("://")))
            throw ESvnError(
                QStringLiteral("\"%1\" is no repository URL (file:///..., svn://..., http(s)://...).")
                    .arg(url));
        const QString folder = QDir(into.isEmpty() ? QDir::currentPath() : into).filePath(name);
        if (QFileInfo::exists(folder) && !TSvnClient::IsWorkingCopy(folder))
            throw ESvnError(
                QStringLiteral("%1 exists and is no working copy: it is not written into.").arg(folder));
        TSvnClient().Checkout(url, folder);
        const QString file = FileToOpen(folder);
        if (file.isEmpty()) throw ESvnError(QStringLiteral("%1 holds no file to open.").arg(url));
        ACall.SetState_Parameter(QStringLiteral("FileName"), file);
        ACall.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
    } catch (const Exception& e) {
        ShowError(QStringLiteral("%1 could not be fetched:\n\n%2").arg(url, e.Message()),
                  QStringLiteral("Version Control"));
    }
}

class TVersionControlModule : public TServerModule {
public:
    explicit TVersionControlModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("VersionControl")) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == IVcsManager::IID) return FManager->QueryInterface(iid, obj);
        if (iid == ISVNVcsProvider::IID) return FProvider->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString&, const QString&) override {
        return nullptr;
    }

    void RegisterCommands() override {
        // The open dialogs offer a fetch from the repository: always, as the client library
        // is part of this module.
        CommandLauncher()->RegisterCommand(QStringLiteral("GetVcsEnabled"),
                                           [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                                               Call.SetState_Parameter(QStringLiteral("Result"),
                                                                       QStringLiteral("True"));
                                           });
        CommandLauncher()->RegisterCommand(QStringLiteral("OpenFromVersionControl"),
                                           [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                                               OpenFromVersionControl(Call);
                                           });
        Register(QStringLiteral("Update"), [this](const QString& File, const TProcessCall&) {
            if (const InterfacePtr<ISVNDatabaseLibDocument> library = DatabaseLibrary(File)) {
                FManager->UpdateDatabaseLibrary(library);
                return;
            }
            TSvnClient().Update(File);
        });
        Register(QStringLiteral("Commit"), [](const QString& File, const TProcessCall& Call) {
            QString message;
            Call.Parameters().GetState_ParameterAsString(QStringLiteral("Message"), message);
            TSvnClient().Commit({File}, message);
        });
        Register(QStringLiteral("Lock"), [](const QString& File, const TProcessCall& Call) {
            QString comment;
            Call.Parameters().GetState_ParameterAsString(QStringLiteral("Message"), comment);
            TSvnClient().Lock({File}, comment);
        });
        Register(QStringLiteral("Unlock"),
                 [](const QString& File, const TProcessCall&) { TSvnClient().Unlock({File}); });
        Register(QStringLiteral("ShowLog"), [](const QString& File, const TProcessCall&) {
            QString target = File;
            if (const InterfacePtr<ISVNDatabaseLibDocument> library = DatabaseLibrary(File))
                target = library->GetRepositoryURL();
            if (target.isEmpty()) throw ESvnError(QStringLiteral("%1 names no repository.").arg(File));
            TSvnLogForm form(QFileInfo(File).fileName(), target);
            form.exec();
        });
    }

private:
    // A command on the target file; what fails is shown with its reason.
    template <class F> void Register(const QString& AName, F ACommand) {
        CommandLauncher()->RegisterCommand(AName, [AName, ACommand](const InterfacePtr<IServerDocumentView>&,
                                                                    TProcessCall& Call) {
            const QString file = TargetFile(Call);
            try {
                if (file.isEmpty())
                    throw ESvnError(QStringLiteral("No file was given and no document is current."));
                ACommand(file, Call);
            } catch (const Exception& e) {
                ShowError(
                    QStringLiteral("Version control %1 of %2 failed:\n\n%3").arg(AName, file, e.Message()),
                    QStringLiteral("Version Control"));
            }
        });
    }
    InterfacePtr<TVcsManager> FManager{new TVcsManager};
    InterfacePtr<TSvnProvider> FProvider{new TSvnProvider};
};

} // namespace

} // namespace stavewick

RACKMERE_EXPORT void ProviderFactory(IVcsProvider** Result) {
    if (!Result) return;
    *Result = nullptr;
    try {
        *Result = InterfacePtr<IVcsProvider>(new stavewick::TSvnProvider).Detach();
    } catch (...) {}
}

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<stavewick::TVersionControlModule>(AClient, AServerModule);
}
