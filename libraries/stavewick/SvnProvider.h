// The Subversion provider the workspace loads by file name (export "ProviderFactory"):
// repository addresses, working copies over the client library, and a browser of a
// repository's folders.
#pragma once

#include "libraries/stavewick/SvnClient.h"
#include "rtl/idl/PluginUnitInterfaces.h"

namespace stavewick {

// An address by its parts. "file" addresses are "file://" and the repository's folder (a
// relative folder, as a document stores one below itself, stays relative); the others
// "<method>://<server>[:<port>]/<path>".
class TSvnURL : public TInterfacedObject<ISVNURLImpl> {
public:
    void SetURL(const QString& AURL) override;
    QString GetURL() override;
    QString GetScheme() override { return FMethod; }
    QString GetPath() override;
    void SetPath(const QString& APath) override;
    void SetMethod(const QString& AMethod) override { FMethod = AMethod.trimmed().toLower(); }
    QString GetMethod() override { return FMethod; }
    void SetServer(const QString& AServer) override { FServer = AServer.trimmed(); }
    QString GetServer() override { return FServer; }
    void SetPort(const QString& APort) override { FPort = APort.trimmed(); }
    QString GetPort() override { return FPort; }
    void SetLocation(const QString& ALocation) override { FLocation = ALocation.trimmed(); }
    QString GetLocation() override { return FLocation; }
    void SetRepositoryPath(const QString& APath) override;
    QString GetRepositoryPath() override { return FRepositoryPath; }

private:
    QString FMethod = QStringLiteral("http");
    QString FServer, FPort, FLocation, FRepositoryPath;
};

// A working copy: each operation answers whether it succeeded and keeps the reason when
// not (GetLastError); paths of the queries are the copy's own when relative or empty.
class TSvnWorkingCopy : public TInterfacedObject<ISVNWorkingCopyImpl> {
public:
    void SetRepositoryURL(const QString& AURL) override { FURL = AURL; }
    QString GetRepositoryURL() override { return FURL; }
    void SetLocalFolder(const QString& AFolder) override { FFolder = AFolder; }
    QString GetLocalFolder() override { return FFolder; }
    bool Checkout() override;
    bool Add(const InterfacePtr<IVcsFileNames>& AFiles, const QString& ALogMessage) override;
    bool Commit(const InterfacePtr<IVcsFileNames>& AFiles, const QString& ALogMessage) override;
    QString GetLastError() override { return FError; }
    bool Update() override;
    int32_t GetRevision(const QString& APath) override;
    QString GetLog(const QString& APath, int32_t ALimit) override;
    bool Lock(const InterfacePtr<IVcsFileNames>& AFiles, const QString& AComment) override;
    bool Unlock(const InterfacePtr<IVcsFileNames>& AFiles) override;
    QString GetStatus(const QString& APath) override;

private:
    QString Resolve(const QString& APath) const;
    QStringList Resolve(const InterfacePtr<IVcsFileNames>& AFiles) const;
    template <class F> bool Run(F&& AOperation);
    TSvnClient FClient;
    QString FURL, FFolder, FError;
};

class TSvnProvider : public TInterfacedObject<ISVNVcsProviderImpl> {
public:
    InterfacePtr<ISVNURL> CreateURL() override { return InterfacePtr<ISVNURL>(new TSvnURL); }
    InterfacePtr<ISVNWorkingCopy> CreateWorkingCopy() override {
        return InterfacePtr<ISVNWorkingCopy>(new TSvnWorkingCopy);
    }
    // The window "SvnRepositoryBrowser": the folders below the address ("List_Folders"; a
    // double click opens one), "Button_Up", "Button_OK" and "Button_Cancel". The path
    // answered is the chosen folder's below the address, with a leading "/".
    bool BrowseRepository(const InterfacePtr<ISVNURL>& AURL, QString& APath) override;
};

// One log entry a line, as GetLog gives it.
QString LogLines(const std::vector<TSvnLogEntry>& AEntries);

} // namespace stavewick
