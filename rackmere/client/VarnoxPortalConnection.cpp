/*
 * Passes portal calls on to the wrapped object and turns the outcome of a sign-in or sign-out into
 * a notification. Login and Logout arm a one-shot timer as they return, and CheckState then runs
 * from the event loop. It looks again every 100 ms while the portal is signing in, then compares
 * the state with FSignedIn, the last one known. FAttempt marks a sign-in whose outcome is still to
 * be told, even if the state stays the same.
 */
#include "rackmere/client/VarnoxPortalConnection.h"

#include <utility>

#include <QTimer>

#include "platform/Application.h"
#include "rackmere/client/HostLog.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace rackmere {

namespace {

// How often a portal that is still signing in is looked at again.
constexpr int cSigningInPollMs = 100;

} // namespace

const QString TVarnoxPortalConnection::cApplicationName = QStringLiteral("Rackmere");

TVarnoxPortalConnection::TVarnoxPortalConnection(InterfacePtr<IJKWVarnoxPortal> APortal,
                                                 TPortalNotifier ANotify)
    : FPortal(std::move(APortal))
    , FNotify(std::move(ANotify))
    , FWatch(std::make_unique<QTimer>()) {
    FWatch->setSingleShot(true);
    QObject::connect(FWatch.get(), &QTimer::timeout, [this] { CheckState(); });
    // Taken over silently: a portal already signed in at the start is the baseline and sends no
    // notification.
    FSignedIn = FPortal->LoggedIn();
}

TVarnoxPortalConnection::~TVarnoxPortalConnection() = default;

InterfacePtr<IJKWVarnoxPortal> TVarnoxPortalConnection::FromInstalledModule(TPortalNotifier ANotify) {
    InterfacePtr<IInterface> object;
    const HRESULT status = GetPortal(object);
    if (Failed(status)) {
        HostLog_Write(QStringLiteral("The portal module's GetPortal failed (0x%1)")
                          .arg(static_cast<uint32_t>(status), 8, 16, QLatin1Char('0')));
        return nullptr;
    }
    InterfacePtr<IJKWVarnoxPortal> portal;
    if (!object || !Supports(object, portal)) return nullptr;
    return InterfacePtr<IJKWVarnoxPortal>(new TVarnoxPortalConnection(portal, std::move(ANotify)));
}

bool TVarnoxPortalConnection::Login(const QString& AUserName, const QString& APassword, int32_t AFlags) {
    FAttempt = true;
    // A sign-in the portal refuses with an error still ends in a notification, so that a
    // form waiting for the outcome shows the state again.
    struct TWatchAfter {
        TVarnoxPortalConnection& Connection;
        ~TWatchAfter() { Connection.Watch(); }
    } watch{*this};
    return FPortal->Login(AUserName, APassword, AFlags);
}

bool TVarnoxPortalConnection::Logout() {
    // FAttempt is left alone here, so a sign-out that changes nothing sends nothing by itself.
    struct TWatchAfter {
        TVarnoxPortalConnection& Connection;
        ~TWatchAfter() { Connection.Watch(); }
    } watch{*this};
    return FPortal->Logout();
}

void TVarnoxPortalConnection::Watch() {
    // Starting a pending timer again replaces its wait, so a Login and Logout in quick succession
    // share one check.
    FWatch->start(0);
}

void TVarnoxPortalConnection::CheckState() {
    bool signedIn = false;
    try {
        if (FPortal->LoggingIn()) {
            FWatch->start(cSigningInPollMs);
            return;
        }
        signedIn = FPortal->LoggedIn();
    } catch (...) {
        // signedIn is still false here, so an unreadable state counts as signed out.
        HostLog_Write(QStringLiteral("The portal's sign-in state cannot be read: ") +
                      ExceptionMessage(std::current_exception()));
    }
    // Cleared before Notify, so that a receiver calling Login again keeps its new mark. With
    // FSignedIn false, a refused sign-in gives cFailedLogin; with it true, a repeated successful
    // one gives cLoggedIn.
    const bool attempt = std::exchange(FAttempt, false);
    if (signedIn != FSignedIn) {
        FSignedIn = signedIn;
        Notify(signedIn ? cLoggedIn : cLoggedOut);
    } else if (attempt) {
        Notify(signedIn ? cLoggedIn : cFailedLogin);
    }
}

void TVarnoxPortalConnection::Notify(int32_t ACode) {
    if (!FNotify) return;
    const InterfacePtr<IVarnoxPortalNotification> portal(
        new TVarnoxPortalNotification(ACode, cApplicationName));
    InterfacePtr<INotification> notification;
    if (Supports(portal, notification)) FNotify(notification);
}

} // namespace rackmere
