// A notification handler registered with the client for as long as it lives, passing each
// notification on to its owner. It is not reference counted, so the reference-counted
// objects that own one can register while being constructed and unregister while being
// destroyed, which registering themselves would not survive.
//
// Objects of the plug-in (the scripting-system object above all) may outlive its module,
// whose end is the host's last call into it: UnregisterAll then takes every forwarder off
// the host's list while the host's client is still there.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace quillrun {

class TNotificationForwarder : public TNonRefCountedObject<INotificationHandlerImpl> {
public:
    using THandler = std::function<void(const InterfacePtr<INotification>&)>;
    explicit TNotificationForwarder(THandler AHandler)
        : FHandler(std::move(AHandler)) {
        if (!Live()) Live() = new std::vector<TNotificationForwarder*>;
        Live()->push_back(this);
        if (const InterfacePtr<IClient> client = Client()) {
            client->RegisterNotificationHandler(this);
            FRegistered = true;
        }
    }
    ~TNotificationForwarder() override {
        Unregister();
        std::erase(*Live(), this);
        if (Live()->empty()) delete std::exchange(Live(), nullptr);
    }
    TNotificationForwarder(const TNotificationForwarder&) = delete;
    TNotificationForwarder& operator=(const TNotificationForwarder&) = delete;

    void Unregister() {
        if (!FRegistered) return;
        FRegistered = false;
        if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(this);
    }
    static void UnregisterAll() {
        if (!Live()) return;
        for (TNotificationForwarder* forwarder : std::vector<TNotificationForwarder*>(*Live()))
            forwarder->Unregister();
    }
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        if (FRegistered) FHandler(ANotification);
    }

private:
    // The forwarders alive, while there are any. A plain pointer, not an object with a
    // destructor: forwarders of objects that the plug-in's unload frees outlive every other
    // static of the plug-in.
    static std::vector<TNotificationForwarder*>*& Live() {
        static std::vector<TNotificationForwarder*>* live = nullptr;
        return live;
    }
    THandler FHandler;
    bool FRegistered = false;
};

} // namespace quillrun
