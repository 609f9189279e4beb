/*
 * Drives a TxpWebBrowser with pages from a local HTTP server and from temporary files, and checks
 * what it shows and which events it raises. A recorder hooks the browser's callbacks and turns
 * them into lines of text, so a test can compare a whole navigation with an expected list. The
 * usual path is to set up the page, call Navigate, run the event loop until Busy is false, then
 * look at events, text, status and address. Cancelled and stopped navigations are checked straight
 * after the call, since their events must have arrived before it returns.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "rtl/controls/widgets/XPExtCtrls.h"
#include "testing/LocalHttpServer.h"
#include "testing/TestSupport.h"

namespace xpwebbrowser_tests {

// Records the browser's events as lines, in order.
class TRecordedBrowser {
public:
    // The handlers capture this, so they write to the object they were set up in; a recorder has
    // to stay in place while its browser can still raise events.
    TRecordedBrowser() {
        Browser.OnBeforeNavigate2 = [this](const QString& URL, bool& Cancel) {
            Events << QStringLiteral("before ") + URL;
            // Read at the moment of each navigation, so a test can load a page first and set
            // CancelAll afterwards.
            Cancel = CancelAll;
        };
        Browser.OnDownloadBegin = [this] { Events << QStringLiteral("begin"); };
        // Ordinary reports stay out of Events because their number can vary, which would break the
        // exact list comparisons.
        Browser.OnProgressChange = [this](int Progress, int) {
            // Only the last report's value matters to the frame; the others are counted.
            if (Progress == -1)
                Events << QStringLiteral("progress -1");
            else
                ++Progressed;
        };
        Browser.OnNavigateComplete2 = [this](const QString& URL) {
            Events << QStringLiteral("navigated ") + URL;
        };
        Browser.OnTitleChange = [this](const QString& Text) { Events << QStringLiteral("title ") + Text; };
        Browser.OnDocumentComplete = [this](const QString&) { Events << QStringLiteral("document"); };
        Browser.OnStatusTextChange = [this](const QString& Text) { Status = Text; };
        Browser.OnDownloadComplete = [this] { Events << QStringLiteral("complete"); };
    }
    // Runs the event loop while it polls, so the browser's events can be delivered during the
    // wait. Gives false if the browser is still busy after 10 seconds, and true at once if nothing
    // is loading, so true alone does not prove that a page arrived.
    bool WaitUntilLoaded() {
        return QTest::qWaitFor([this] { return !Browser.Busy(); }, 10000);
    }

    TxpWebBrowser Browser;
    QStringList Events;
    QString Status;
    int Progressed = 0;
    bool CancelAll = false;
};

TEST(XPWebBrowser, AServedPageIsFetchedOffTheUIThreadAndItsEventsComeInOrder) {
    testing_support::TLocalHttpServer server;
    server.Answer("/home.html", 200,
                  "<html><head><title>Local page</title></head><body>Hello there</body></html>");
    TRecordedBrowser recorded;
    const QString url = server.Url(QStringLiteral("/home.html"));
    recorded.Browser.Navigate(url);
    EXPECT_TRUE(recorded.Browser.Busy()) << "Navigate returns while the page is fetched";
    ASSERT_TRUE(recorded.WaitUntilLoaded());
    // The list is compared whole, so an extra, missing or swapped event fails, including a closing
    // -1 report that does not come just before complete.
    EXPECT_EQ(recorded.Events, QStringList({"before " + url, "begin", "navigated " + url, "title Local page",
                                            "document", "progress -1", "complete"}));
    EXPECT_GT(recorded.Progressed, 0);
    EXPECT_EQ(recorded.Status, QStringLiteral("Done"));
    EXPECT_TRUE(recorded.Browser.toPlainText().contains(QStringLiteral("Hello there")));
    EXPECT_EQ(recorded.Browser.LocationURL(), url);
    EXPECT_EQ(recorded.Browser.LocationName(), QStringLiteral("Local page"));
}

TEST(XPWebBrowser, ACancelledNavigationLoadsNothing) {
    testing_support::TLocalHttpServer server;
    server.Answer("/page.html", 200, "<p>Never shown</p>");
    TRecordedBrowser recorded;
    recorded.Browser.setHtml(QStringLiteral("<p>Before</p>"));
    recorded.CancelAll = true;
    recorded.Browser.Navigate(server.Url(QStringLiteral("/page.html")));
    EXPECT_FALSE(recorded.Browser.Busy());
    // Gives a request sent in spite of the cancel time to reach the server; without the pause the
    // zero count below could pass too early.
    QTest::qWait(100);
    // The one event is the before line itself: a cancelled navigation raises neither begin nor
    // complete.
    EXPECT_EQ(recorded.Events.size(), 1) << recorded.Events.join(u'|').toStdString();
    EXPECT_EQ(server.RequestCount("/page.html"), 0);
    EXPECT_TRUE(recorded.Browser.toPlainText().contains(QStringLiteral("Before")));
    EXPECT_TRUE(recorded.Browser.LocationURL().isEmpty());
}

TEST(XPWebBrowser, FailuresShowAnErrorPageAndStillEndTheDownload) {
    testing_support::TLocalHttpServer server;
    const QString folder = testing_support::MakeTempDir();
    // Each Shown text must turn up both in the page and in the status line.
    const struct {
        QString Address;
        const char* Shown;
        // The system's own protocols reach before-navigate as written, not parsed.
        bool AsWritten = false;
    } cases[] = {
        {server.Url(QStringLiteral("/missing.html")), "404"},
        {QUrl::fromLocalFile(folder + QStringLiteral("/none.html")).toString(), "cannot be read"},
        {QStringLiteral("jkw://Home"), "cannot be opened", true},
        {QStringLiteral("http://127.0.0.1:1/refused.html"), "cannot be displayed"},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so the first and last events belong to this address
        // alone.
        TRecordedBrowser recorded;
        recorded.Browser.Navigate(c.Address);
        ASSERT_TRUE(recorded.WaitUntilLoaded()) << c.Address.toStdString();
        EXPECT_TRUE(recorded.Browser.toPlainText().contains(QLatin1String(c.Shown)))
            << c.Address.toStdString() << ": " << recorded.Browser.toPlainText().toStdString();
        EXPECT_TRUE(recorded.Status.contains(QLatin1String(c.Shown))) << recorded.Status.toStdString();
        EXPECT_EQ(recorded.Events.first(),
                  QStringLiteral("before ") + (c.AsWritten ? c.Address : QUrl(c.Address).toString()));
        EXPECT_EQ(recorded.Events.last(), QStringLiteral("complete"));
    }
}

TEST(XPWebBrowser, AFilePageIsReadLocallyAndItsLinksNavigateFromIt) {
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(
        folder + QStringLiteral("/first.html"),
        "<html><head><title>First</title></head><body><a href=\"second.html\">on</a></body></html>");
    testing_support::WriteFile(folder + QStringLiteral("/second.html"),
                               "<html><body>Second page</body></html>");
    TRecordedBrowser recorded;
    const QString first = QUrl::fromLocalFile(folder + QStringLiteral("/first.html")).toString();
    recorded.Browser.Navigate(first);
    ASSERT_TRUE(recorded.WaitUntilLoaded());
    EXPECT_EQ(recorded.Browser.LocationName(), QStringLiteral("First"));
    // A followed link arrives as the browser's own source change.
    recorded.Events.clear();
    // The relative name has to be resolved against the page now shown, so the event expected below
    // carries the full file address in the same folder.
    recorded.Browser.setSource(QUrl(QStringLiteral("second.html")));
    ASSERT_TRUE(recorded.WaitUntilLoaded());
    const QString second = QUrl::fromLocalFile(folder + QStringLiteral("/second.html")).toString();
    EXPECT_EQ(recorded.Events.value(0), QStringLiteral("before ") + second);
    EXPECT_TRUE(recorded.Browser.toPlainText().contains(QStringLiteral("Second page")));
    EXPECT_EQ(recorded.Browser.LocationName(), second) << "without a title the address";
}

TEST(XPWebBrowser, LinksOfTheSystemsOwnProtocolsReachTheHandlerAsWritten) {
    const QString folder = testing_support::MakeTempDir();
    const QString process = QStringLiteral("JKWProcess://Atlasdesk:OpenObject?ObjectKind%3DProject;FileName%3DA.PrjPcb");
    // The link goes in through a single arg call. Its %3D survives because it is in the inserted
    // text; a further chained arg would take the %3 for a place marker.
    testing_support::WriteFile(folder + QStringLiteral("/links.html"),
                               QStringLiteral("<html><body><p><a href=\"%1\">open</a></p><p>x</p></body></html>")
                                   .arg(process)
                                   .toUtf8());
    TRecordedBrowser recorded;
    // The click further down needs real coordinates, so the browser gets a size and is shown
    // before the page is laid out.
    recorded.Browser.resize(400, 200);
    recorded.Browser.show();
    recorded.Browser.Navigate(QUrl::fromLocalFile(folder + QStringLiteral("/links.html")).toString());
    ASSERT_TRUE(recorded.WaitUntilLoaded());

    recorded.Events.clear();
    // Set only after the page has loaded, so the handler records the next addresses but nothing
    // replaces the page holding the link.
    recorded.CancelAll = true;
    recorded.Browser.Navigate(QStringLiteral("JKW://Home"));
    EXPECT_EQ(recorded.Events, QStringList{QStringLiteral("before JKW://Home")});

    // A click on the link: its text, not a parsed and lower-cased address.
    recorded.Events.clear();
    QTextCursor cursor = recorded.Browser.document()->find(QStringLiteral("open"));
    ASSERT_FALSE(cursor.isNull());
    // The found cursor selects the word and stands at its end, so its rectangle lies just after
    // the last letter; moving 4 pixels left puts the click on the link.
    const QRect at = recorded.Browser.cursorRect(cursor);
    QTest::mouseClick(recorded.Browser.viewport(), Qt::LeftButton, {}, at.center() - QPoint(4, 0));
    EXPECT_EQ(recorded.Events, QStringList{QStringLiteral("before ") + process});
}

TEST(XPWebBrowser, ANewNavigationReplacesAStalledOneAndTheBrowserGoesWithoutWaitingForIt) {
    testing_support::TLocalHttpServer server;
    server.Stall("/slow.html");
    server.Answer("/fast.html", 200, "<p>Fast page</p>");
    {
        TRecordedBrowser recorded;
        recorded.Browser.Navigate(server.Url(QStringLiteral("/slow.html")));
        // Makes sure the slow request has reached the server, so the next Navigate replaces a
        // download that is really under way.
        server.WaitForStalledRequest();
        recorded.Browser.Navigate(server.Url(QStringLiteral("/fast.html")));
        ASSERT_TRUE(recorded.WaitUntilLoaded());
        EXPECT_TRUE(recorded.Browser.toPlainText().contains(QStringLiteral("Fast page")));
        // Two navigations share one begin: the second takes over the running download instead of
        // opening another.
        EXPECT_EQ(recorded.Events.count(QStringLiteral("begin")), 1) << "one download under way at a time";
        // Stopped while stalled again: the download ends at once.
        recorded.Browser.Navigate(server.Url(QStringLiteral("/slow.html")));
        QTest::qWait(50);
        // Drops the earlier events, so the complete expected below can only come from Stop.
        recorded.Events.clear();
        recorded.Browser.Stop();
        EXPECT_FALSE(recorded.Browser.Busy());
        EXPECT_EQ(recorded.Events, QStringList({"complete"}));
        recorded.Browser.Navigate(server.Url(QStringLiteral("/slow.html")));
        QTest::qWait(50);
        // The browser goes here with its download still stalled: it must not wait for it.
    }
    server.ReleaseStalls();
}

TEST(XPWebBrowser, ANewWindowLoadsInTheBrowserTheHandlerGivesOrNowhere) {
    testing_support::TLocalHttpServer server;
    server.Answer("/popup.html", 200, "<p>Popup</p>");
    TxpWebBrowser browser;
    TRecordedBrowser other;
    bool cancel = true;
    // Captures by reference, so changing cancel between the two calls takes effect. A browser is
    // handed over even when cancelling, which shows that Cancel wins over it.
    browser.OnNewWindow2 = [&](TxpWebBrowser*& NewBrowser, bool& Cancel) {
        NewBrowser = &other.Browser;
        Cancel = cancel;
    };
    const QString url = server.Url(QStringLiteral("/popup.html"));
    browser.NewWindow(url);
    EXPECT_TRUE(other.Events.isEmpty()) << "cancelled";
    cancel = false;
    browser.NewWindow(url);
    ASSERT_TRUE(other.WaitUntilLoaded());
    // This check proves the load, as the wait above also succeeds when no navigation has started.
    EXPECT_TRUE(other.Browser.toPlainText().contains(QStringLiteral("Popup")));
    EXPECT_TRUE(browser.LocationURL().isEmpty()) << "the asking browser stays where it is";
}

} // namespace xpwebbrowser_tests
