/*
 * Drives a navigation system through its interface, from splitting a destination string to handing
 * back a view. A navigation expands target macros in the destination, splits it at its protocol,
 * asks the provider registered for that protocol and returns the provider's view if it handled the
 * call. The recording provider and the macro below play the part of modules: they keep what they
 * were asked, so the tests can check both the answer and the route to it. Registrations outlive a
 * single call, so the order of registering, navigating and unregistering within a test matters.
 * The last test checks that a client hands the same system to two requests.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/Exception.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/NavigationSystem.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "testing/HostTestSupport.h"

namespace navigation_system_tests {

// Answers with its own view and records what it was asked.
class TRecordingProvider : public TInterfacedObject<INavigationProviderImpl> {
public:
    // With AHandles false the provider still hands out its view, so a test can tell whether a
    // refused navigation drops it.
    explicit TRecordingProvider(bool AHandles = true)
        : Handles(AHandles)
        , View(new TExternalForm(new QWidget, true)) {}
    LongBool NavigateTo(const QString& Protocol, const QString& Target, const QString& Parameters,
                        const InterfacePtr<IExternalForm>& CurrentView,
                        InterfacePtr<IExternalForm>& TargetView) override {
        Asked << Protocol + u'|' + Target + u'|' + Parameters;
        Current = CurrentView;
        // Runs before View and Handles are read. A callback that unregisters this provider
        // therefore relies on the caller still holding a reference; otherwise the two lines below
        // would read a destroyed object.
        if (OnNavigate) OnNavigate();
        TargetView = View;
        // Any nonzero value counts as true; -1 is true with all bits set.
        return Handles ? -1 : 0;
    }
    bool Handles;
    InterfacePtr<IExternalForm> View;
    InterfacePtr<IExternalForm> Current;
    QStringList Asked;
    // May stay empty; a test sets it to act in the middle of a navigation.
    std::function<void()> OnNavigate;
};

class TMacro : public TInterfacedObject<ITargetMacroProviderImpl> {
public:
    explicit TMacro(QString AText)
        : Text(std::move(AText)) {}
    QString GetMacroText() override {
        // Counted before the throw, so a failed request counts as well.
        ++Asked;
        if (Text.isNull()) throw Exception(QStringLiteral("no text"));
        return Text;
    }
    // Null, as opposed to merely empty, makes GetMacroText throw.
    QString Text;
    int Asked = 0;
};

// GoogleTest builds a new fixture object for each test, so registrations made in one test can't
// reach another.
class NavigationSystem : public ::testing::Test {
protected:
    // Held through the interface, so every call crosses as a module's would.
    InterfacePtr<INavigationSystem> Navigation{new rackmere::TNavigationSystem};
};

TEST_F(NavigationSystem, DestinationsSplitIntoProtocolAddressAndParameters) {
    // The first "?" starts the parameters, and "://" counts only before it. In the http row the
    // address ends at "b.html" and the later "?" stays in "x=1?y=2"; in the file row the third
    // slash belongs to the address, which keeps the path absolute.
    const struct {
        const char* Destination;
        const char* Protocol;
        const char* Address;
        const char* Parameters;
    } cases[] = {
        {"JKW://Home", "JKW", "Home", ""},
        {"JKWProcess://Client:SetupPreferences?Server=Atlasdesk|PageName=AccountManagement", "JKWProcess",
         "Client:SetupPreferences", "Server=Atlasdesk|PageName=AccountManagement"},
        {"http://127.0.0.1:8080/a/b.html?x=1?y=2", "http", "127.0.0.1:8080/a/b.html", "x=1?y=2"},
        {"file:///home/user/Help/Guide.pdf", "file", "/home/user/Help/Guide.pdf", ""},
        {"/home/user/Board.PrjFpg?ViewName=Editor", "", "/home/user/Board.PrjFpg", "ViewName=Editor"},
        {"Board.PrjFpg?Go=a://b", "", "Board.PrjFpg", "Go=a://b"}, // "://" in the parameters only
        {"://nothing", "", "://nothing", ""},                      // no protocol before "://"
        {"jkwtasks://", "jkwtasks", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // The outputs are overwritten whatever they held.
        QString protocol = QStringLiteral("old"), address = QStringLiteral("old"),
                parameters = QStringLiteral("old");
        Navigation->ParseDestinationString(QString::fromUtf8(c.Destination), protocol, address, parameters);
        EXPECT_EQ(protocol.toStdString(), c.Protocol) << c.Destination;
        EXPECT_EQ(address.toStdString(), c.Address) << c.Destination;
        EXPECT_EQ(parameters.toStdString(), c.Parameters) << c.Destination;
    }
}

TEST_F(NavigationSystem, ProvidersAreFoundByProtocolWithoutRegardToCaseAndLeaveOnlyWithTheirCookie) {
    InterfacePtr<TRecordingProvider> scenes(new TRecordingProvider);
    InterfacePtr<TRecordingProvider> web(new TRecordingProvider);
    const uint32_t scenesCookie = Navigation->RegisterNavigationProvider(QStringLiteral("JKW"), scenes);
    const uint32_t webCookie = Navigation->RegisterNavigationProvider(QStringLiteral("http"), web);
    // Zero is the answer for a failed registration, as the null provider below shows, so a real
    // cookie must differ from it.
    EXPECT_NE(scenesCookie, 0u);
    EXPECT_NE(scenesCookie, webCookie);
    EXPECT_EQ(Navigation->RegisterNavigationProvider(QStringLiteral("ftp"), nullptr), 0u) << "no provider";

    const InterfacePtr<IExternalForm> current(new TExternalForm(new QWidget, true));
    QString destination = QStringLiteral("jkw://Home?Tab=2");
    InterfacePtr<IExternalForm> view;
    EXPECT_TRUE(Navigation->NavigateTo(current, destination, view));
    EXPECT_EQ(view.Get(), scenes->View.Get());
    EXPECT_EQ(scenes->Current.Get(), current.Get()) << "the current view is passed on";
    // Registered as "JKW", the provider still receives the protocol as the destination spells it.
    EXPECT_EQ(scenes->Asked, QStringList({"jkw|Home|Tab=2"}));
    EXPECT_TRUE(web->Asked.isEmpty());

    // The wrong cookie, or the right one with another protocol, removes nothing.
    Navigation->UnregisterNavigationProtocol(QStringLiteral("JKW"), webCookie);
    Navigation->UnregisterNavigationProtocol(QStringLiteral("http"), scenesCookie);
    // Still handled, which shows that both attempts above left the registration alone.
    EXPECT_TRUE(Navigation->NavigateTo(nullptr, destination, view));
    Navigation->UnregisterNavigationProtocol(QStringLiteral("jkw"), scenesCookie);
    // Filled beforehand, so that the empty view below proves the call cleared it and did not just
    // leave it untouched.
    view = current;
    EXPECT_FALSE(Navigation->NavigateTo(nullptr, destination, view)) << "no provider: not handled";
    EXPECT_FALSE(view) << "and no view";

    // A protocol registered again goes to the newer provider, which alone may remove it.
    InterfacePtr<TRecordingProvider> newer(new TRecordingProvider);
    const uint32_t newerCookie = Navigation->RegisterNavigationProvider(QStringLiteral("HTTP"), newer);
    destination = QStringLiteral("http://127.0.0.1/");
    EXPECT_TRUE(Navigation->NavigateTo(nullptr, destination, view));
    EXPECT_EQ(newer->Asked.size(), 1);
    // The cookie of the replaced registration is stale by now; the navigation after it must still
    // reach the newer provider.
    Navigation->UnregisterNavigationProtocol(QStringLiteral("http"), webCookie);
    EXPECT_TRUE(Navigation->NavigateTo(nullptr, destination, view));
    Navigation->UnregisterNavigationProtocol(QStringLiteral("http"), newerCookie);
    // The older provider does not come back once the newer one leaves: registering again replaces,
    // it does not stack.
    EXPECT_FALSE(Navigation->NavigateTo(nullptr, destination, view));
}

TEST_F(NavigationSystem, UnhandledNavigationsGiveNoViewAndAProviderMayLeaveWhileItNavigates) {
    InterfacePtr<TRecordingProvider> refusing(new TRecordingProvider(false));
    Navigation->RegisterNavigationProvider(QStringLiteral("file"), refusing);
    QString destination = QStringLiteral("file:///tmp/page.html");
    InterfacePtr<IExternalForm> view;
    EXPECT_FALSE(Navigation->NavigateTo(nullptr, destination, view));
    EXPECT_FALSE(view) << "a view is shown only for a handled navigation";
    destination = QStringLiteral("/tmp/page.html");
    EXPECT_FALSE(Navigation->NavigateTo(nullptr, destination, view)) << "no protocol, no provider";

    // Only the navigation system holds this provider, which leaves as it navigates.
    auto* once = new TRecordingProvider;
    // The temporary pointer lets go at the end of this statement, leaving the registration's
    // reference. The raw pointer must not be used after the navigation that unregisters it.
    const uint32_t cookie = Navigation->RegisterNavigationProvider(QStringLiteral("once"),
                                                                   InterfacePtr<INavigationProvider>(once));
    // Captures by reference, which is fine because it runs inside the NavigateTo call below, while
    // the cookie is still in scope.
    once->OnNavigate = [&] { Navigation->UnregisterNavigationProtocol(QStringLiteral("once"), cookie); };
    destination = QStringLiteral("once://x");
    EXPECT_TRUE(Navigation->NavigateTo(nullptr, destination, view));
    // The view outlives its provider because this pointer holds its own reference.
    EXPECT_TRUE(view);
    EXPECT_FALSE(Navigation->NavigateTo(nullptr, destination, view));
}

TEST_F(NavigationSystem, TargetMacrosAreExpandedWithoutRegardToCaseBeforeNavigating) {
    InterfacePtr<TMacro> home(new TMacro(QStringLiteral("JKW://Home")));
    InterfacePtr<TMacro> help(new TMacro(QStringLiteral("/opt/rackmere/Help/")));
    // The percent signs are part of the registered name.
    Navigation->RegisterTargetMacro(QStringLiteral("%JKWHOME%"), home);
    Navigation->RegisterTargetMacro(QStringLiteral("%JKWHELPFOLDER%"), help);
    const struct {
        const char* Written;
        const char* Expanded;
    } cases[] = {
        {"%JKWHOME%", "JKW://Home"},
        {"%jkwhome%", "JKW://Home"},
        {"file://%JKWHelpFolder%Guide.pdf#page=3", "file:///opt/rackmere/Help/Guide.pdf#page=3"},
        {"%JKWHELPFOLDER%a %JKWHELPFOLDER%b", "/opt/rackmere/Help/a /opt/rackmere/Help/b"},
        {"%JKWOTHER%", "%JKWOTHER%"},
        {"JKW://Home", "JKW://Home"},
    };
    for (const auto& c : cases) {
        QString target = QString::fromUtf8(c.Written);
        Navigation->ExpandTargets(target);
        EXPECT_EQ(target.toStdString(), c.Expanded) << c.Written;
    }
    // Surrounding blanks are dropped as well as the macro expanded.
    EXPECT_EQ(Navigation->ValidatedTarget(QStringLiteral("  %JKWHOME% ")), QStringLiteral("JKW://Home"));
    EXPECT_EQ(Navigation->ValidatedTarget(QStringLiteral("/tmp/x.pdf")), QStringLiteral("/tmp/x.pdf"))
        << "a destination without a provider stays usable";

    // The navigation's destination comes back expanded, and its provider is the macro's.
    InterfacePtr<TRecordingProvider> scenes(new TRecordingProvider);
    Navigation->RegisterNavigationProvider(QStringLiteral("jkw"), scenes);
    QString destination = QStringLiteral("%JKWHOME%");
    InterfacePtr<IExternalForm> view;
    EXPECT_TRUE(Navigation->NavigateTo(nullptr, destination, view));
    EXPECT_EQ(destination, QStringLiteral("JKW://Home"));
    EXPECT_EQ(scenes->Asked, QStringList({"JKW|Home|"}));

    // The text is asked at each expansion; registering again replaces, nil removes.
    home->Text = QStringLiteral("JKW://Start");
    QString target = QStringLiteral("%JKWHOME%");
    Navigation->ExpandTargets(target);
    EXPECT_EQ(target, QStringLiteral("JKW://Start"));
    // The name differs in case from the first registration yet replaces it, so the next expansion
    // gives "x".
    Navigation->RegisterTargetMacro(QStringLiteral("%jkwHome%"),
                                    InterfacePtr<TMacro>(new TMacro(QStringLiteral("x"))));
    target = QStringLiteral("%JKWHOME%");
    Navigation->ExpandTargets(target);
    EXPECT_EQ(target, QStringLiteral("x"));
    Navigation->RegisterTargetMacro(QStringLiteral("%JKWHOME%"), nullptr);
    target = QStringLiteral("%JKWHOME%");
    Navigation->ExpandTargets(target);
    EXPECT_EQ(target, QStringLiteral("%JKWHOME%"));
    // A macro that cannot answer stays as written; the others are still expanded.
    help->Text = QString();
    // With a null text GetMacroText throws; the exception must not leave ExpandTargets.
    target = QStringLiteral("%JKWHELPFOLDER%");
    Navigation->ExpandTargets(target);
    EXPECT_EQ(target, QStringLiteral("%JKWHELPFOLDER%"));
    // A macro is asked only when the destination holds it.
    const int asked = help->Asked;
    target = QStringLiteral("JKW://Home");
    Navigation->ExpandTargets(target);
    EXPECT_EQ(help->Asked, asked);
}

TEST_F(NavigationSystem, ClearingLetsGoOfEveryProviderAndMacro) {
    InterfacePtr<TRecordingProvider> scenes(new TRecordingProvider);
    InterfacePtr<TMacro> home(new TMacro(QStringLiteral("JKW://Home")));
    Navigation->RegisterNavigationProvider(QStringLiteral("jkw"), scenes);
    Navigation->RegisterTargetMacro(QStringLiteral("%JKWHOME%"), home);
    // _AddRef returns the new count, so taking one off gives the count before the call; the
    // _Release after it restores the balance.
    const int32_t held = scenes->_AddRef() - 1;
    scenes->_Release();
    // Clear is called on the concrete class; the cast holds because the fixture creates exactly
    // that class.
    static_cast<rackmere::TNavigationSystem*>(Navigation.Get())->Clear();
    // Exactly one reference must be gone: a count of 2 before becomes 1. The navigation below
    // could not show this alone, since an unexpanded macro has no protocol and fails whether or
    // not a provider remains.
    EXPECT_EQ(scenes->_AddRef() - 1, held - 1);
    scenes->_Release();
    QString destination = QStringLiteral("%JKWHOME%");
    InterfacePtr<IExternalForm> view;
    EXPECT_FALSE(Navigation->NavigateTo(nullptr, destination, view));
    EXPECT_EQ(destination, QStringLiteral("%JKWHOME%"));
    EXPECT_FALSE(Navigation->IsHistoryEnabled()) << "the host keeps no history";
}

TEST(NavigationSystemOfTheClient, TheClientKeepsOneNavigationSystemForEveryCaller) {
    rackmere::TCommandLineClient client(hosttest::MakeProgramFolder(QString()), {});
    const InterfacePtr<INavigationSystem> first = client.ClientInterface()->GetNavigationSystem();
    ASSERT_TRUE(first);
    InterfacePtr<TRecordingProvider> scenes(new TRecordingProvider);
    first->RegisterNavigationProvider(QStringLiteral("jkw"), scenes);
    const InterfacePtr<INavigationSystem> second = client.ClientInterface()->GetNavigationSystem();
    // Compares the objects themselves; the navigation below then shows the shared registration at
    // work.
    EXPECT_EQ(second.Get(), first.Get());
    QString destination = QStringLiteral("JKW://Home");
    InterfacePtr<IExternalForm> view;
    EXPECT_TRUE(second->NavigateTo(nullptr, destination, view))
        << "what one caller registers, the next finds";
}

} // namespace navigation_system_tests
