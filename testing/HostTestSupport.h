// In-process modules and documents that record what the host does to them, and a client
// that starts them by name instead of loading libraries.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QStringList>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/HostLog.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace hosttest {

// What the modules, documents and handlers of one test saw, in order.
struct TEvents {
    QStringList Lines;
    void Add(const QString& line) { Lines << line; }
};

QString DescribeNotification(const InterfacePtr<INotification>& ANotification);

class TTestDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TTestDocument(TEvents& AEvents, IServerModule* AModule, const QString& AKind, const QString& AFileName)
        : FEvents(AEvents)
        , FModule(AModule)
        , FKind(AKind)
        , FFileName(AFileName) {}
    void AddView(const InterfacePtr<IServerDocumentView>& AView) override { FViews.push_back(AView); }
    void SetIsShown(LongBool Value) override { FShown = Value != 0; }
    void SetBeingClosed(LongBool Value) override { FBeingClosed = Value != 0; }
    LongBool DoFileLoad() override {
        FEvents.Add(QStringLiteral("load ") + FFileName);
        return -1;
    }
    LongBool DoFileSave(const QString&) override { return -1; }
    LongBool GetSupportsOwnSave() override { return 0; }
    LongBool GetCanClose() override { return -1; }
    int32_t GetCount() override { return static_cast<int32_t>(FViews.size()); }
    QString GetFileName() override { return FFileName; }
    QString SetFileName(const QString& AFileName) override { return FFileName = AFileName; }
    QString GetKind() override { return FKind; }
    LongBool GetModified() override { return FModified ? -1 : 0; }
    void SetModified(LongBool Value) override { FModified = Value != 0; }
    LongBool GetIsShown() override { return FShown ? -1 : 0; }
    LongBool GetBeingClosed() override { return FBeingClosed ? -1 : 0; }
    InterfacePtr<IServerModule> GetServerModule() override { return FModule; }
    InterfacePtr<IServerDocumentView> GetView(int32_t Index) override { return FViews.at(Index); }
    void ReleaseFileOwnership() override { FEvents.Add(QStringLiteral("release ") + FFileName); }
    // A recorded document keeps no lock on its file.
    bool OwnsFile() override { return false; }

private:
    TEvents& FEvents;
    IServerModule* FModule; // the module outlives its documents
    QString FKind;
    QString FFileName;
    std::vector<InterfacePtr<IServerDocumentView>> FViews;
    bool FShown = false;
    bool FBeingClosed = false;
    bool FModified = false;
};

// Records notifications and idle calls as "<name> <what>"; makes TTestDocuments.
class TRecordingModule : public TServerModule {
public:
    TRecordingModule(const InterfacePtr<IClient>& AClient, const QString& AName, TEvents& AEvents);
    ~TRecordingModule() override;
    using TServerModule::Initialize;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void ApplicationIdle() override { FEvents.Add(FModuleName + QStringLiteral(" idle")); }
    // Runs on the next notification, once.
    std::function<void()> OnNextNotification;
    bool FailNotifications = false;

protected:
    void RegisterCommands() override;
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override;

private:
    TEvents& FEvents;
};

class TRecordingHandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    TRecordingHandler(TEvents& AEvents, const QString& AName)
        : FEvents(AEvents)
        , FName(AName) {}
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        FEvents.Add(FName + u' ' + DescribeNotification(ANotification));
        if (OnNotification) OnNotification();
    }
    std::function<void()> OnNotification;

private:
    TEvents& FEvents;
    QString FName;
};

// Starts in-process modules by name; names not listed are not found. Starts no servers
// of its own.
class TTestClient : public rackmere::TCommandLineClient {
public:
    explicit TTestClient(TEvents& AEvents, const QString& AProgramFolder = QString());
    QStringList KnownModules;                     // names that CreateServerModule can make
    std::function<void(const QString&)> OnCreate; // runs as a module's factory would
    std::map<QString, TRecordingModule*> Modules;
    TRecordingModule* Module(const QString& AName) { return Modules.at(AName); }

protected:
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override;

private:
    TEvents& FEvents;
};

// Starts the real workspace module (System/Atlasdesk.so) by name; every other known name is
// a recording module. WorkspaceExport calls the module's "GetWorkspace".
class TRealWorkspaceClient : public TTestClient {
public:
    using TTestClient::TTestClient;
    ~TRealWorkspaceClient() override;
    InterfacePtr<IWorkspace> WorkspaceExport() const;
    // The workspace's library, loaded when first asked for; its folder holds the output
    // definitions it reads.
    QString WorkspaceLibrary;

protected:
    InterfacePtr<IServerModule> CreateServerModule(const QString& AName) override;

private:
    HMODULE FLibrary = nullptr;
};

// Collects the host log's lines while it lives.
class TLogCapture {
public:
    TLogCapture();
    ~TLogCapture();
    QStringList Lines;

private:
    rackmere::THostLogListener FPrevious;
};

// A fresh program folder whose System/ holds the given files and mappings.
QString MakeProgramFolder(const QString& AMappings);
// Copies the fake module HostModule.so to <folder>/System/<name>.so.
void InstallFakeModule(const QString& AProgramFolder, const QString& AFakeName, const QString& AName);

} // namespace hosttest
