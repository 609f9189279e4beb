// Where the HTML view's browser sends an address: a table of addresses, the page they start
// on and the keys held, against the action and address the frame is told.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/scenes/NavigationDecision.h"
#include "platform/SettingsRoot.h"
#include "testing/TestSupport.h"

namespace navigation_decision_test {

using namespace atlasdesk;

// The macros the program registers, expanded letter case aside, and the protocol before
// "://" as the navigation system splits it.
TBrowserNavigationServices Services(const QString& PdfFile) {
    // Stands in for the program's macros and files with plain functions, so the table needs
    // neither registered macros nor real files.
    TBrowserNavigationServices services;
    services.ExpandTargets = [](const QString& Address) {
        QString expanded = Address;
        expanded.replace(QStringLiteral("%JKWHOME%"), QStringLiteral("JKW://Home"), Qt::CaseInsensitive);
        expanded.replace(QStringLiteral("%JKWHELPFOLDER%"), QStringLiteral("/opt/prog/Help/"),
                         Qt::CaseInsensitive);
        return expanded;
    };
    services.ParseProtocol = [](const QString& Address) {
        const qsizetype at = Address.indexOf(QStringLiteral("://"));
        return at < 0 ? QString() : Address.left(at);
    };
    // The path is captured by value because the services outlive this function's parameter. The
    // comparison is exact, so a PDF is found only once "%20" has become a blank and a
    // "#Bookmark=Setup" has been taken off.
    services.FileExists = [PdfFile](const QString& Path) { return Path == PdfFile; };
    // A plain prefix test is enough for the table's origins. An empty origin, before any page, is
    // not local.
    services.IsLocalPage = [](const QString& Origin) {
        return Origin.startsWith(QStringLiteral("file:///opt/prog/"));
    };
    return services;
}

// One row of the table. The two members with defaults come last so that most rows can leave them
// out; a row that sets Redirecting must also write CtrlClickInNewWindow before it.
struct TCase {
    const char* Name;
    const char* Address;
    const char* Origin;
    bool Ctrl;
    bool OwnNavigation;
    TBrowserNavigationAction Action;
    const char* Result; // the address handed on
    bool CtrlClickInNewWindow = true;
    bool Redirecting = false;
};

const char* const cLocal = "file:///opt/prog/System/NavPages/HomePage.html";
const char* const cRemote = "http://www.example.com/index.html";

// Rows where two rules meet fix which one wins. A Ctrl-click of a process link on a remote page is
// refused, not opened outside. The home macro on a local page goes straight to the navigation
// system, without a redirect first. An expanded address redirects, but during a redirect the
// address loads as written, macro and all, so one redirect cannot start another.
const TCase cCases[] = {
    {"plain web link", "http://www.example.com/news.html", cRemote, false, false, eBrowserNavigation_Load,
     "http://www.example.com/news.html"},
    {"macro redirects", "%JKWHELPFOLDER%index.html", cLocal, false, false, eBrowserNavigation_Redirect,
     "/opt/prog/Help/index.html"},
    {"macro during a redirect stays", "%JKWHELPFOLDER%index.html", cLocal, false, false,
     eBrowserNavigation_Load, "%JKWHELPFOLDER%index.html", true, true},
    {"%20 against a blank is the same address", "file:///opt/prog/My%20Page.html", cLocal, false, false,
     eBrowserNavigation_Load, "file:///opt/prog/My%20Page.html"},
    {"local PDF opens outside", "file:///opt/prog/Help/User%20Guide.PDF", cLocal, false, false,
     eBrowserNavigation_OpenPDF, "/opt/prog/Help/User Guide.PDF"},
    {"local PDF with a bookmark", "file:///opt/prog/Help/User%20Guide.PDF#Bookmark=Setup", cRemote, false,
     false, eBrowserNavigation_OpenPDF, "/opt/prog/Help/User Guide.PDF#Bookmark=Setup"},
    {"missing PDF loads", "file:///opt/prog/Help/Gone.pdf", cLocal, false, false, eBrowserNavigation_Load,
     "file:///opt/prog/Help/Gone.pdf"},
    {"Ctrl-click opens outside", "http://www.example.com/news.html", cRemote, true, false,
     eBrowserNavigation_OpenOutside, "http://www.example.com/news.html"},
    {"Ctrl-click with the flag cleared loads", "http://www.example.com/news.html", cRemote, true, false,
     eBrowserNavigation_Load, "http://www.example.com/news.html", false},
    {"Ctrl held on the frame's own navigation", "http://www.example.com/news.html", cRemote, true, true,
     eBrowserNavigation_Load, "http://www.example.com/news.html"},
    {"scene link on a local page", "JKW://Home", cLocal, false, false, eBrowserNavigation_ToNavigationSystem,
     "JKW://Home"},
    {"home macro on a local page", "%JKWHOME%", cLocal, false, false, eBrowserNavigation_ToNavigationSystem,
     "JKW://Home"},
    {"process link on a local page", "JKWProcess://Atlasdesk:OpenObject?ObjectKind=RecentDocument", cLocal,
     false, false, eBrowserNavigation_ToNavigationSystem,
     "JKWProcess://Atlasdesk:OpenObject?ObjectKind=RecentDocument"},
    {"scene link on a remote page", "JKW://Home", cRemote, false, false, eBrowserNavigation_Refused,
     "JKW://Home"},
    {"process link on a remote page", "JKWProcess://Atlasdesk:RunTests", cRemote, false, false,
     eBrowserNavigation_Refused, "JKWProcess://Atlasdesk:RunTests"},
    {"Ctrl-click of a process link on a remote page", "jkwprocess://Atlasdesk:RunTests", cRemote, true, false,
     eBrowserNavigation_Refused, "jkwprocess://Atlasdesk:RunTests"},
    {"home macro on a remote page", "%jkwhome%", cRemote, false, false, eBrowserNavigation_Refused,
     "JKW://Home"},
    {"task page link before any page", "jkwtasks://FPGA", "", false, false, eBrowserNavigation_Refused,
     "jkwtasks://FPGA"},
    {"ftp loads in the browser", "FTP://ftp.example.com/readme.txt", cRemote, false, false,
     eBrowserNavigation_Load, "FTP://ftp.example.com/readme.txt"},
};

TEST(NavigationDecision, SendsEachAddressWhereItBelongs) {
    const TBrowserNavigationServices services = Services(QStringLiteral("/opt/prog/Help/User Guide.PDF"));
    // Failures do not stop the loop, and each carries the row's name, so one run reports every
    // wrong row.
    for (const TCase& c : cCases) {
        TBrowserNavigationRequest request;
        request.Address = QString::fromUtf8(c.Address);
        request.Origin = QString::fromUtf8(c.Origin);
        request.CtrlDown = c.Ctrl;
        request.OwnNavigation = c.OwnNavigation;
        request.CtrlClickInNewWindow = c.CtrlClickInNewWindow;
        request.Redirecting = c.Redirecting;
        const TBrowserNavigationDecision decision = DecideBrowserNavigation(request, services);
        EXPECT_EQ(decision.Action, c.Action) << c.Name;
        EXPECT_EQ(decision.Address.toStdString(), c.Result) << c.Name;
        // Every action but loading cancels the browser's own navigation, a redirect included,
        // since the browser must not go on with the unexpanded address.
        EXPECT_EQ(decision.Cancel(), c.Action != eBrowserNavigation_Load) << c.Name;
    }
}

TEST(NavigationDecision, SameAddressIgnoresCaseAndBlanks) {
    EXPECT_TRUE(
        IsSameBrowserAddress(QStringLiteral("file:///A%20b.html"), QStringLiteral("FILE:///a B.HTML")));
    // Only a blank's own escape matches a blank; "%2b" is another character and keeps the
    // addresses apart.
    EXPECT_FALSE(
        IsSameBrowserAddress(QStringLiteral("file:///a%2b.html"), QStringLiteral("file:///a b.html")));
}

// Only pages whose files really lie under the program's folder are local: not a page beside
// it, not one that climbs out with "..", not a web page.
TEST(NavigationDecision, LocalPagesAreFilesUnderTheProgramFolder) {
    // The canonical path has links resolved and is empty if the folder does not exist. Without the
    // check below, an empty path would put the test's file under the root of the file system.
    const QString program = QDir(ProgramFolder()).canonicalPath();
    ASSERT_FALSE(program.isEmpty());
    const QString inside = testing_support::WriteFile(program + "/System/NavPages/DecisionTest.html", "<p/>");
    const QString outside = testing_support::WriteFile(testing_support::MakeTempDir() + "/Page.html", "<p/>");
    // The same file counts as local both as a file URL and as a plain path.
    EXPECT_TRUE(IsLocalProgramPage(QUrl::fromLocalFile(inside).toString()));
    EXPECT_TRUE(IsLocalProgramPage(inside));
    EXPECT_FALSE(IsLocalProgramPage(QUrl::fromLocalFile(outside).toString()));
    // As text this begins with the program's folder, but the first ".." leads from System back to
    // that folder and the second to its parent.
    EXPECT_FALSE(IsLocalProgramPage(program + "/System/../../Page.html"));
    // Contains the path of a real local page, but behind a web address, so the path alone must not
    // decide.
    EXPECT_FALSE(IsLocalProgramPage(QStringLiteral("http://127.0.0.1") + program +
                                    "/System/NavPages/DecisionTest.html"));
    EXPECT_FALSE(IsLocalProgramPage(QString()));
    // The page was written into the program's own folder, so it is removed again. The checks above
    // do not end the test when they fail, so this line is still reached.
    QFile::remove(inside);
}

} // namespace navigation_decision_test
