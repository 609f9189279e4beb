// A client that delivers every broadcast to the handlers registered with it, as the host
// does, and records the processes sent: for a panel followed only through notifications.
// Whatever else is asked is an unexpected call, as with every stub.
#pragma once

#include <algorithm>
#include <vector>

#include <QStringList>

#include "rtl/idl/ClientServerInterfacesStubs.h"

namespace testing_support {

class TBroadcastingClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        Handlers.push_back(Handler);
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override {
        std::erase(Handlers, Handler);
    }
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        for (const InterfacePtr<INotificationHandler>& handler : std::vector(Handlers))
            handler->HandleNotification(ANotification);
    }
    // Every server runs but those named absent.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    bool StartServer(const QString& AName) override {
        return !AbsentServers.contains(AName, Qt::CaseInsensitive);
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        Use = false;
    }
    void SendMessage(char* AProcess, char* AParameters, int32_t,
                     const InterfacePtr<IServerDocumentView>&) override {
        Sent << QString::fromUtf8(AProcess) + u' ' + QString::fromUtf8(AParameters);
    }
    std::vector<InterfacePtr<INotificationHandler>> Handlers;
    QStringList Sent;
    QStringList AbsentServers;
};

} // namespace testing_support
