// A notification handler registered with the client for as long as it lives, passing each
// notification on to its owner. It is not reference counted, so the reference-counted
// objects that own one can register while being constructed and unregister while being
// destroyed, which registering themselves would not survive.
#pragma once

#include <functional>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace quillrun {

class TNotificationForwarder : public TNonRefCountedObject<INotificationHandlerImpl> {
public:
    using THandler = std::function<void(const InterfacePtr<INotification>&)>;
    explicit TNotificationForwarder(THandler AHandler)
        : FHandler(std::move(AHandler)) {
        if (const InterfacePtr<IClient> client = Client()) {
            client->RegisterNotificationHandler(this);
            FRegistered = true;
        }
    }
    ~TNotificationForwarder() override { Unregister(); }
    TNotificationForwarder(const TNotificationForwarder&) = delete;
    TNotificationForwarder& operator=(const TNotificationForwarder&) = delete;

    void Unregister() {
        if (!FRegistered) return;
        FRegistered = false;
        if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(this);
    }
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        if (FRegistered) FHandler(ANotification);
    }

private:
    THandler FHandler;
    bool FRegistered = false;
};

} // namespace quillrun
