// The client's notifications handed to an object while it lives. The client holds the handler
// it registered by reference and may hold it a moment longer than the object (the object may
// also still be under construction when it registers), so the handler is detached before it is
// unregistered: a late notification reaches nothing.
#pragma once

#include <functional>

#include "rtl/idl/ClientServerInterfaces.h"

class TClientNotifications {
public:
    using THandle = std::function<void(const InterfacePtr<INotification>& ANotification)>;
    // Registers with the client when there is one; nothing otherwise.
    explicit TClientNotifications(THandle AHandle);
    // Detaches, then unregisters (a failure there is logged: nothing leaves a destructor).
    ~TClientNotifications();
    TClientNotifications(const TClientNotifications&) = delete;
    TClientNotifications& operator=(const TClientNotifications&) = delete;

private:
    class THandler;
    THandler* FHandlerObject = nullptr;
    InterfacePtr<INotificationHandler> FHandler;
};
