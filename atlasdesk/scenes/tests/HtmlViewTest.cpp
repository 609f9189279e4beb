// The HTML view's frame on the real browser control: a page served by a local HTTP server
// reports its download to the host's progress and status bar and announces itself with two
// navigated events; a re-made window shows the page again and announces nothing; links of a
// page go where they belong, and the system's links only from local pages. The provider
// reuses the current HTML view.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "atlasdesk/scenes/Form_HTMLView.h"
#include "atlasdesk/scenes/HTMLProvider.h"
#include "atlasdesk/scenes/JKWProcessProvider.h"
#include "atlasdesk/scenes/WebBrowserFrame.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "testing/LocalHttpServer.h"
#include "testing/PagesClient.h"
#include "testing/TestSupport.h"

namespace html_view_test {

using namespace atlasdesk;

// "navigated <code>" for every navigated event the client broadcasts.
class TNavigatedEvents : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit TNavigatedEvents(QStringList& AEvents)
        : FEvents(AEvents) {}
    void HandleNotification(const InterfacePtr<INotification>& Notification) override {
        InterfacePtr<IEventNavigated> navigated;
        if (Supports(Notification, navigated))
            FEvents << QStringLiteral("navigated %1").arg(navigated->GetCode());
    }

private:
    QStringList& FEvents;
};

class THtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        FClient->GUIManager = InterfacePtr<IGUIManager>(new testing_support::TRecordingGUIManager(Events));
        FClient->RegisterNotificationHandler(
            InterfacePtr<INotificationHandler>(new TNavigatedEvents(Events)));
        SetClient(FClient.Get());
        RegisterJKWProcessProvider(); // the target macros
        FPrevious = TWebBrowserFrame::SetOutlets({[this](const QString& Link) {
                                                      Events << "pdf " + Link;
                                                      return true;
                                                  },
                                                  [this](const QString& Address) {
                                                      Events << "outside " + Address;
                                                      return true;
                                                  },
                                                  [this](const QString& Destination) {
                                                      Events << "destination " + Destination;
                                                      return true;
                                                  }});
    }
    void TearDown() override {
        TWebBrowserFrame::SetOutlets(FPrevious);
        SetModifierKeysHook(nullptr);
        UnregisterJKWProcessProvider();
        SetClient(nullptr);
    }
    // Waits until the browser is done and the frame has had its message after the download.
    static bool Loaded(TWebBrowserFrame& Frame) {
        const bool done = QTest::qWaitFor([&] { return !Frame.WebBrowser()->Busy(); }, 10000);
        QTest::qWait(50);
        return done;
    }
    // A page of the program's own, under its navigation pages.
    static QString LocalPage(const QString& Name, const QByteArray& Html) {
        return QUrl::fromLocalFile(
                   testing_support::WriteFile(SpecialFolder_VarnoxSystemNavPages() + Name, Html))
            .toString();
    }

    QStringList Events;
    InterfacePtr<testing_support::TPagesClient> FClient{new testing_support::TPagesClient};
    TWebBrowserFrame::TOutlets FPrevious;
};

TEST_F(THtmlViewTest, AServedPageReportsItsDownloadAndIsShownAgainInAReMadeWindow) {
    testing_support::TLocalHttpServer server;
    // Large enough to arrive in many parts; the bulk a comment, which costs no layout.
    server.Answer("/page.html", 200,
                  "<html><head><title>Served page</title></head><body>Served body<!-- " +
                      QByteArray(2 << 20, 'x') + " --></body></html>");
    THTMLViewForm form;
    form.show();
    TWebBrowserFrame& frame = *form.WebBrowserFrame();
    const QString url = server.Url(QStringLiteral("/page.html"));
    frame.Navigate(url);
    ASSERT_TRUE(Loaded(frame));

    // Progress begun (-3, -5), advanced (-7) and finished (-6, -4); the status text on panel 2;
    // then the caption and the address announced, in that order.
    const QString seen = Events.join(u',');
    EXPECT_TRUE(Events.filter("StatusBar -").join(u',').startsWith("StatusBar -3,StatusBar -5"))
        << seen.toStdString();
    EXPECT_TRUE(Events.first().startsWith("StatusBar 2 Opening page " + url)) << seen.toStdString();
    const qsizetype begun = Events.indexOf("StatusBar -5"), finished = Events.indexOf("StatusBar -6");
    ASSERT_GE(finished, 0) << seen.toStdString();
    EXPECT_GT(Events.mid(begun, finished - begun).count("StatusBar -7"), 0) << seen.toStdString();
    EXPECT_EQ(Events.at(finished + 1), "StatusBar -4");
    EXPECT_TRUE(Events.contains("StatusBar 2 Done")) << seen.toStdString();
    EXPECT_EQ(Events.filter("navigated"), QStringList({"navigated 1", "navigated 0"}));
    EXPECT_EQ(frame.LastAddress(), url);
    EXPECT_EQ(frame.LocationName(), "Served page");
    EXPECT_EQ(server.RequestCount("/page.html"), 1);

    // The host moves the view into another window: the page is loaded again, unannounced.
    Events.clear();
    QWidget other;
    form.setParent(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount("/page.html") == 2; }, 10000));
    ASSERT_TRUE(Loaded(frame));
    EXPECT_TRUE(Events.filter("navigated").isEmpty()) << Events.join(u',').toStdString();
    EXPECT_EQ(frame.LocationURL(), url);
    EXPECT_TRUE(frame.WebBrowser()->toPlainText().contains("Served body"));
    form.setParent(nullptr);
}

// Links followed inside pages: the browser loads web and file pages; the system's links
// leave it for the navigation system from local pages only; a local PDF opens outside and
// the page stays; Ctrl-click and new windows open outside.
TEST_F(THtmlViewTest, LinksInsidePagesGoWhereTheyBelong) {
    testing_support::TLocalHttpServer server;
    server.Answer("/remote.html", 200, "<html><body>Remote page</body></html>");
    const QString pdf =
        testing_support::WriteFile(testing_support::MakeTempDir() + "/User Guide.pdf", "%PDF-1.4");
    const QString local = LocalPage("FrameTest.html", "<html><body>Local page</body></html>");
    TWebBrowserFrame frame;
    frame.show();
    TxpWebBrowser& browser = *frame.WebBrowser();
    // A link of the page shown: the browser's own navigation, not the frame's.
    const auto follow = [&](const QString& Link) {
        Events.clear();
        browser.Navigate(Link);
        Loaded(frame);
        return Events.filter(QRegularExpression("^(pdf|outside|destination) ")).join(u',').toStdString();
    };
    // A link as the page writes it, handed to the frame as the browser's event does.
    const auto link = [&](const QString& Link) {
        Events.clear();
        bool cancel = false;
        frame.WebBrowserBeforeNavigate(Link, cancel);
        EXPECT_TRUE(cancel) << Link.toStdString();
        return Events.filter(QRegularExpression("^(pdf|outside|destination) ")).join(u',').toStdString();
    };

    frame.Navigate(local);
    ASSERT_TRUE(Loaded(frame));
    EXPECT_EQ(link("JKW://Home"), "destination JKW://Home");
    EXPECT_EQ(link("%JKWHOME%"), "destination JKW://Home");
    EXPECT_EQ(link("JKWProcess://Atlasdesk:OpenObject?ObjectKind=RecentDocument"),
              "destination JKWProcess://Atlasdesk:OpenObject?ObjectKind=RecentDocument");
    const QString pdfLink = "file://" + QString(pdf).replace(" ", "%20");
    EXPECT_EQ(follow(pdfLink), "pdf " + pdf.toStdString());
    EXPECT_EQ(browser.LocationURL(), local) << "the page stays";

    SetModifierKeysHook([] { return TSet<TAltCtrlShift>{acsCtrl}; });
    EXPECT_EQ(follow(server.Url("/remote.html")), "outside " + server.Url("/remote.html").toStdString());
    EXPECT_EQ(server.RequestCount("/remote.html"), 0);
    frame.SetCtrlClickInNewWindow(false);
    EXPECT_EQ(follow(server.Url("/remote.html")), "");
    EXPECT_EQ(browser.LocationURL(), server.Url("/remote.html"));
    SetModifierKeysHook(nullptr);

    // On a remote page the system's links are refused, whatever way they come.
    for (const char* system :
         {"JKW://Home", "JKWProcess://Atlasdesk:RunTests", "jkwtasks://FPGA", "%JKWHOME%"})
        EXPECT_EQ(link(QLatin1String(system)), "") << system;
    EXPECT_EQ(follow("jkw://home"), "");
    EXPECT_EQ(browser.LocationURL(), server.Url("/remote.html"));
    EXPECT_TRUE(browser.toPlainText().contains("Remote page"));

    Events.clear();
    browser.NewWindow(server.Url("/elsewhere.html"));
    EXPECT_EQ(Events.filter("outside").join(u',').toStdString(),
              "outside " + server.Url("/elsewhere.html").toStdString());
    EXPECT_EQ(browser.LocationURL(), server.Url("/remote.html"));
}

TEST_F(THtmlViewTest, TheProviderReusesTheCurrentHTMLView) {
    RegisterHTMLProvider();
    const QString first =
        LocalPage("ProviderFirst.html", "<html><head><title>First</title></head><body>1</body></html>");
    const QString second =
        LocalPage("ProviderSecond.html", "<html><head><title>Second</title></head><body>2</body></html>");
    QString destination = first;
    InterfacePtr<IExternalForm> view;
    ASSERT_NE(FClient->Navigation->NavigateTo(nullptr, destination, view), 0);
    ASSERT_TRUE(view);
    InterfacePtr<IHTMLViewMarker> marker;
    InterfacePtr<INavigatorView> navigator;
    InterfacePtr<IHTMLViewExternalForm> html;
    EXPECT_TRUE(Supports(view, marker));
    ASSERT_TRUE(Supports(view, navigator));
    ASSERT_TRUE(Supports(view, html));
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->GetCaption() == "First"; }, 10000));
    EXPECT_EQ(navigator->GetAddress(), first);
    EXPECT_NE(html->GetCtrlClickInNewWindow(), 0);
    html->SetCtrlClickInNewWindow(0);
    EXPECT_EQ(html->GetCtrlClickInNewWindow(), 0);

    destination = second;
    InterfacePtr<IExternalForm> again;
    ASSERT_NE(FClient->Navigation->NavigateTo(view, destination, again), 0);
    EXPECT_EQ(again.Get(), view.Get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->GetCaption() == "Second"; }, 10000));
    EXPECT_EQ(navigator->GetAddress(), second);

    UnregisterHTMLProvider();
    for (const char* protocol : {"http", "https", "file", "ftp"})
        EXPECT_FALSE(FClient->Navigation->HasProvider(QLatin1String(protocol))) << protocol;
}

} // namespace html_view_test
