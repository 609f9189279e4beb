#include "rtl/binding/Rt_ClientNotifications.h"

#include <QtGlobal>

#include "rtl/binding/Rt_ClientAPI.h"

class TClientNotifications::THandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit THandler(THandle AHandle)
        : FHandle(std::move(AHandle)) {}
    void Detach() { FHandle = nullptr; }
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        if (FHandle) FHandle(ANotification);
    }

private:
    THandle FHandle;
};

TClientNotifications::TClientNotifications(THandle AHandle) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    FHandlerObject = new THandler(std::move(AHandle));
    FHandler = InterfacePtr<INotificationHandler>(FHandlerObject);
    client->RegisterNotificationHandler(FHandler);
}

TClientNotifications::~TClientNotifications() {
    if (!FHandlerObject) return;
    FHandlerObject->Detach();
    try {
        if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(FHandler);
    } catch (const std::exception& e) {
        qWarning("unregistering a notification handler failed: %s", e.what());
    }
}
