// The client's portal connection: the portal object of the installed portal cache module,
// seen through the host so that every change of its sign-in state reaches the modules as a
// portal notification. Without a portal module there is no connection (nil).
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

class QTimer;

namespace rackmere {

// Hands each portal notification to the receivers (the client's broadcast).
using TPortalNotifier = std::function<void(const InterfacePtr<INotification>&)>;

class TVarnoxPortalConnection : public TInterfacedObject<IJKWVarnoxPortalImpl> {
public:
    TVarnoxPortalConnection(InterfacePtr<IJKWVarnoxPortal> APortal, TPortalNotifier ANotify);
    ~TVarnoxPortalConnection() override;

    // The installed portal module's connection; nil when no module is installed or its
    // portal object is no portal connection.
    static InterfacePtr<IJKWVarnoxPortal> FromInstalledModule(TPortalNotifier ANotify);

    // The outcome of a sign-in is told once the portal has finished it: "signed in" or
    // "sign-in failed", from the event loop, as the portal answers later.
    bool Login(const QString& AUserName, const QString& APassword, int32_t AFlags) override;
    void ResetPassWord() override { FPortal->ResetPassWord(); }
    bool Logout() override;
    bool LoggedIn() override { return FPortal->LoggedIn(); }
    bool LoggingIn() override { return FPortal->LoggingIn(); }
    QString FullName() override { return FPortal->FullName(); }
    QString UserName() override { return FPortal->UserName(); }
    QString Password() override { return FPortal->Password(); }
    QString PortalSessionHandle() override { return FPortal->PortalSessionHandle(); }
    bool IsBusy() override { return FPortal->IsBusy(); }
    void AddVarnoxPortalEvent(const QString& AEventType) override {
        FPortal->AddVarnoxPortalEvent(AEventType);
    }

    // Application name the notifications carry.
    static const QString cApplicationName;

private:
    // Looks at the portal once the loop runs again: while it still signs in, later again.
    void Watch();
    void CheckState();
    void Notify(int32_t ACode);

    InterfacePtr<IJKWVarnoxPortal> FPortal;
    TPortalNotifier FNotify;
    std::unique_ptr<QTimer> FWatch;
    bool FSignedIn = false;
    bool FAttempt = false;
};

} // namespace rackmere
