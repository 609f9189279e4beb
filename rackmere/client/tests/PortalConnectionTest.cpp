// The host's portal connection over the installed portal module's stand-in
// (tests/System/VarnoxPortalCache.so), and the client option that opens the features in
// development.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/Modules.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/VarnoxPortalConnection.h"
#include "rtl/options/OptionsManager.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"

using namespace hosttest;

namespace {

// GetModuleHandle finds a module that is already loaded and loads none, so this is of use once the
// client has fetched the portal.
HMODULE PortalModule() {
    return GetModuleHandle(testing_support::TestsDir() + QStringLiteral("/System/VarnoxPortalCache.so"));
}

void RefuseSignIn(int Count) {
    if (auto refuse =
            reinterpret_cast<void (*)(int)>(GetProcAddress(PortalModule(), "FakePortalCache_RefuseSignIn")))
        refuse(Count);
}

// The events once the loop has run a little: the notifications come from it.
QStringList PortalEventsAfterTheLoop(TEvents& Events) {
    // The loop runs its full 300 ms rather than stopping at the first event, so a notification
    // told twice is seen, and an empty answer means that none came in that time.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList lines;
    for (const QString& line : Events.Lines)
        if (line.contains(QStringLiteral(" portal "))) lines << line;
    // Clearing the whole record, other events included, makes each call answer only for what
    // happened since the last one.
    Events.Lines.clear();
    return lines;
}

} // namespace

TEST(PortalConnection, TheInstalledModulesPortalSignsInAndEveryChangeReachesModulesAndHandlers) {
    TEvents events;
    TTestClient client(events);
    client.KnownModules = {QStringLiteral("Alpha")};
    ASSERT_TRUE(client.StartServer(QStringLiteral("Alpha")));
    // A handler beside the started module gives two receivers, and each change below must reach
    // both, the module first.
    const InterfacePtr<INotificationHandler> handler(new TRecordingHandler(events, QStringLiteral("Form")));
    client.ClientInterface()->RegisterNotificationHandler(handler);

    const InterfacePtr<IJKWVarnoxPortal> portal = client.ClientInterface()->GetJKWVarnoxPortal();
    ASSERT_TRUE(portal) << "the portal module is installed beside the tests";
    EXPECT_EQ(client.ClientInterface()->GetJKWVarnoxPortal().Get(), portal.Get()) << "kept";
    // Another case of this process may have signed the account in.
    portal->Logout();
    // Drops what the sign-out may have told, so the first comparison starts from an empty record.
    PortalEventsAfterTheLoop(events);
    ASSERT_FALSE(portal->LoggedIn());

    EXPECT_TRUE(portal->Login(QString(), QString(), 0));
    EXPECT_TRUE(portal->LoggedIn());
    EXPECT_EQ(portal->FullName(), "Portal Test User");
    EXPECT_EQ(portal->Password(), "") << "no secret is handed out";
    // The number is the kind of change: 0 for signed in, 1 for signed out and 2 for a refused
    // sign-in, as the three comparisons show.
    EXPECT_EQ(PortalEventsAfterTheLoop(events),
              (QStringList{"Alpha portal 0 Rackmere", "Form portal 0 Rackmere"}))
        << "signed in, told once the sign-in is done";

    EXPECT_TRUE(portal->Logout());
    EXPECT_EQ(PortalEventsAfterTheLoop(events),
              (QStringList{"Alpha portal 1 Rackmere", "Form portal 1 Rackmere"}));

    // One refusal is enough for the single sign-in that follows.
    RefuseSignIn(1);
    EXPECT_FALSE(portal->Login(QString(), QString(), 0));
    EXPECT_FALSE(portal->LoggedIn());
    EXPECT_EQ(PortalEventsAfterTheLoop(events),
              (QStringList{"Alpha portal 2 Rackmere", "Form portal 2 Rackmere"}))
        << "a refused sign-in is told too";
    // Nothing changes, nothing is told.
    portal->Logout();
    EXPECT_EQ(PortalEventsAfterTheLoop(events), QStringList());
    // The handler writes into the local events, so it is taken off the client before both go out
    // of scope.
    client.ClientInterface()->UnregisterNotificationHandler(handler);
}

TEST(PortalConnection, FeaturesInDevelopmentAreTheClientOptionsSettingReadOncePerClient) {
    TEvents events;
    {
        // This client ends with the block. Having asked, it would keep "off" for its life, so the
        // written value needs a new client.
        TTestClient client(events);
        EXPECT_FALSE(client.ClientInterface()->GetState_AccessFeaturesInDevelopment()) << "off by default";
    }
    const auto write = [](bool Value) {
        TOptionsManager()
            .GetOptionsWriter(rackmere::cClientOptions)
            ->WriteBoolean(rackmere::cClientGeneralSection, rackmere::cFeaturesInDevelopmentKey, Value);
    };
    // Must come before the new client first asks, as that answer is the one it keeps.
    write(true);
    TTestClient client(events);
    EXPECT_TRUE(client.ClientInterface()->GetState_AccessFeaturesInDevelopment());
    // Changes the stored option under a living client, whose answer must stay true.
    write(false);
    EXPECT_TRUE(client.ClientInterface()->GetState_AccessFeaturesInDevelopment())
        << "read when first asked, for the client's life";
}
