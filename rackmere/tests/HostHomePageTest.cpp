// The home page and an HTML view in the running program: "Home" from the tray shows the
// workspace's home page with the demo workspace and its projects among the recent items;
// double-clicking the demo project opens it, a process link the other; a process no page
// links to is refused; the same navigation window then shows the
// program's local page in an HTML view. Run in a child process, so that the host's modules
// are loaded by this run alone.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "platform/Registry.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_home_page {

// The first visible widget of that object name.
QWidget* Shown(const QString& Name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == Name && widget->isVisible()) return widget;
    return nullptr;
}

void ChooseHome() {
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show(); // the menu is offered once the window has been shown
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* home = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Home"));
    ASSERT_TRUE(home);
    // Without a tray the rack's pop-up menu is the way to it: the same command there.
    ASSERT_TRUE(main->Manager && main->Manager->Rack());
    std::unique_ptr<QMenu> rackMenu(main->Manager->Rack()->BuildPopupMenu());
    EXPECT_TRUE(rackMenu->actions().contains(home)) << "the rack's menu offers Home too";
    home->trigger();
}

// "<group>: <row>, <row>" for each group of the recent items.
QStringList RecentRows(QTreeWidget* List) {
    QStringList groups;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = List->topLevelItem(i);
        QStringList rows;
        for (int j = 0; j < group->childCount(); ++j)
            rows << group->child(j)->text(0);
        groups << group->text(0) + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
    }
    return groups;
}

QTreeWidgetItem* RecentRow(QTreeWidget* List, const QString& Text) {
    const QList<QTreeWidgetItem*> found = List->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList ProjectNames() {
    QStringList names;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int32_t i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
            names << project->DM_ProjectFileName();
    return names;
}

// The navigation document that "Home" made: the workspace's document of the kind "PICKATASK".
InterfacePtr<INavigator> HomeNavigator(const InterfacePtr<IClient>& Client) {
    const InterfacePtr<IServerModule> module = Client->GetServerModuleByName(QStringLiteral("Atlasdesk"));
    for (int32_t i = 0; module && i < module->GetDocumentCount(); ++i) {
        const InterfacePtr<IServerDocument> document = module->GetDocuments(i);
        InterfacePtr<INavigator> navigator;
        if (document && document->GetKind().compare(QStringLiteral("PICKATASK"), Qt::CaseInsensitive) == 0 &&
            Supports(document, navigator))
            return navigator;
    }
    return nullptr;
}

// How many pixels of the picture differ from its top left one.
int ColouredPixels(const QImage& Picture) {
    int count = 0;
    const QRgb ground = Picture.pixel(0, 0);
    for (int y = 0; y < Picture.height(); y += 4)
        for (int x = 0; x < Picture.width(); x += 4)
            count += Picture.pixel(x, y) != ground;
    return count;
}

} // namespace host_home_page

namespace hhp = host_home_page;

TEST(HostHomePageChild, DISABLED_TheHomePageListsTheDemoAndOpensItsRecentProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    // What an earlier session left in the recent list: the demo workspace and its projects.
    const QString blinky = copy + "/Blinky/Blinky.PrjFpg";
    {
        TRegistryBatch batch;
        TRegistryIniFile store(SpecialKey_SoftwareVarnoxAppJKW());
        const QStringList recent{copy + "/Demo.DsnWrk", blinky, copy + "/Board/Board.PrjPcb"};
        store.WriteInteger("Recent Documents", "RecentDocumentCount", int(recent.size()));
        for (int i = 0; i < recent.size(); ++i)
            store.WriteString("Recent Documents", "RecentDocument" + QString::number(i), recent[i]);
        store.UpdateFile();
        batch.Close();
    }
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    ASSERT_FALSE(hhp::ProjectNames().contains("Blinky.PrjFpg"));

    hhp::ChooseHome();
    QWidget* page = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (page = hhp::Shown(QStringLiteral("HomePageForm"))) != nullptr; }, 5000))
        << "the home page shows";
    auto* recent = page->findChild<QTreeWidget*>(QStringLiteral("List_RecentItems"));
    ASSERT_TRUE(recent);
    const QStringList rows = hhp::RecentRows(recent);
    EXPECT_EQ(rows, QStringList(
                        {"Documents: ", "Projects: Blinky.PrjFpg, Board.PrjPcb", "Workspaces: Demo.DsnWrk"}))
        << rows.join(u'\n').toStdString();
    // Each recent item shows the picture of its kind of document.
    for (const char* item : {"Blinky.PrjFpg", "Board.PrjPcb", "Demo.DsnWrk"}) {
        QTreeWidgetItem* row = hhp::RecentRow(recent, QLatin1String(item));
        ASSERT_TRUE(row) << item;
        EXPECT_FALSE(row->icon(0).pixmap(16, 16).toImage().isNull()) << item << " has no picture";
    }
    auto* caption = page->findChild<QLabel*>(QStringLiteral("Label_TopCaption"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QStringLiteral("Not signed in")) << "nobody is signed in to the portal";
    auto* centre = page->findChild<QTextBrowser*>(QStringLiteral("WebBrowser"));
    ASSERT_TRUE(centre);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return centre->toPlainText().contains(QStringLiteral("Welcome to Rackmere")); }, 5000))
        << "the local home page in the centre";
    // What a person sees: the page drawn, the recent rows and the task links on it.
    const QImage shot = page->window()->grab().toImage();
    host_panels::Save(shot, QStringLiteral("home-page"));
    EXPECT_GT(hhp::ColouredPixels(shot), 500);
    EXPECT_TRUE(recent->isVisible() &&
                recent->visualItemRect(hhp::RecentRow(recent, "Blinky.PrjFpg")).height() > 0);
    auto* tasks = page->findChild<QLabel*>(QStringLiteral("Flow_DesignTasks"));
    ASSERT_TRUE(tasks && tasks->isVisible());
    EXPECT_TRUE(tasks->text().contains(QStringLiteral("Library Management")));

    // Double-clicking the demo project opens it.
    QTreeWidgetItem* row = hhp::RecentRow(recent, QStringLiteral("Blinky.PrjFpg"));
    ASSERT_TRUE(row);
    emit recent->itemDoubleClicked(row, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hhp::ProjectNames().contains("Blinky.PrjFpg"); }, 5000))
        << hhp::ProjectNames().join(u',').toStdString();

    // A process link with "=" escaped and ";" between its pairs opens the other recent project
    // through the program's navigation system; a process no page links to is refused.
    const InterfacePtr<INavigationSystem> navigation = client->GetNavigationSystem();
    ASSERT_TRUE(navigation);
    QString link = QStringLiteral("JKWProcess://Atlasdesk:OpenObject?ObjectKind%3DRecentProject;Index%3D2");
    InterfacePtr<IExternalForm> none;
    EXPECT_TRUE(navigation->NavigateTo(nullptr, link, none));
    EXPECT_FALSE(none);
    EXPECT_TRUE(hhp::ProjectNames().contains("Board.PrjPcb")) << hhp::ProjectNames().join(u',').toStdString();
    QString refused = QStringLiteral("JKWProcess://Atlasdesk:CloseObject?ObjectKind=All");
    const int32_t projects = GetWorkspace()->DM_ProjectCount();
    navigation->NavigateTo(nullptr, refused, none);
    EXPECT_EQ(GetWorkspace()->DM_ProjectCount(), projects) << "nothing was closed";

    // The same navigation window shows the program's local page in an HTML view.
    const InterfacePtr<INavigator> navigator = hhp::HomeNavigator(client);
    ASSERT_TRUE(navigator);
    const QString local =
        QUrl::fromLocalFile(SpecialFolder_VarnoxSystemNavPages() + "HomePage.html").toString();
    navigator->NavigateTo(local);
    QWidget* view = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (view = hhp::Shown(QStringLiteral("HTMLViewForm"))) != nullptr; }, 5000))
        << "an HTML view shows";
    auto* browser = view->findChild<QTextBrowser*>(QStringLiteral("WebBrowser"));
    ASSERT_TRUE(browser);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return browser->toPlainText().contains(QStringLiteral("Get started")); }, 5000));
    const QImage html = view->window()->grab().toImage();
    host_panels::Save(html, QStringLiteral("html-view"));
    EXPECT_GT(hhp::ColouredPixels(html), 200) << "the page's text is drawn";
    EXPECT_TRUE(browser->toHtml().contains(QStringLiteral("JKW://NewProject")))
        << "its links are the program's own";
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostHomePageRun, TheHomePageListsTheDemoAndOpensItsRecentProjectInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomePageChild.DISABLED_TheHomePageListsTheDemoAndOpensItsRecentProject"),
        QString());
}

// Every entry that would show the portal's records names the portal cache module the
// installation lacks, as Sign In does: the home page's Sign In, its account records ("more...")
// and "Forgotten password?" links, the Account Management page of the preferences that its
// "Account Preferences" link opens, and the bill of materials' pricing, whose exchange rates
// would come from the portal. Run as installed: the stand-in portal beside the test programs
// is not there.
TEST(HostHomePageChild, DISABLED_EveryPortalEntrySaysWhichModuleItNeeds) {
    ASSERT_FALSE(QFileInfo::exists(testing_support::SystemDir() + QStringLiteral("/VarnoxPortalCache.so")));
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    host_driver::TShownDialogs dialogs;
    hhp::ChooseHome();
    QWidget* page = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (page = hhp::Shown(QStringLiteral("HomePageForm"))) != nullptr; }, 5000))
        << "the home page shows";
    const struct {
        const char* Link;
        const char* Says;
    } links[] = {
        {"Label_SignIn", "Signing in to the portal needs the module VarnoxPortalCache"},
        {"Label_MyAccountMore", "Showing your portal account's records needs the module VarnoxPortalCache"},
        {"Label_ForgottenPassword", "Resetting the portal password needs the module VarnoxPortalCache"}};
    for (const auto& l : links) {
        auto* link = page->findChild<QLabel*>(QLatin1String(l.Link));
        ASSERT_TRUE(link && link->isVisible() && link->isEnabled()) << l.Link;
        const qsizetype before = dialogs.Shown.size();
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Shown.size() > before; }, 10000))
            << l.Link << " said nothing";
        EXPECT_TRUE(dialogs.Shown.last().contains(QLatin1String(l.Says)))
            << dialogs.Shown.last().toStdString();
    }

    QString absent;
    host_driver::TModalWindowUser preferences("OptionsForm", [&](QWidget& Form) {
        Form.resize(900, 600);
        if (auto* label = Form.findChild<QLabel*>(QStringLiteral("Label_PortalAbsent"));
            label && label->isVisible())
            absent = label->text();
        SaveScreenshot(Form, QStringLiteral("account-management-without-portal"));
        return QStringLiteral("ButtonCancel");
    });
    auto* account = page->findChild<QLabel*>(QStringLiteral("Label_AccountPreferences"));
    ASSERT_TRUE(account);
    QTest::mouseClick(account, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preferences.Shown > 0; }, 10000))
        << "the preferences did not show";
    EXPECT_TRUE(
        absent.startsWith(QLatin1String("Signing in to the portal needs the module VarnoxPortalCache")))
        << absent.toStdString();

    // The bill of materials of the demo's board project: its pricing note.
    QString rates;
    host_driver::TModalWindowUser bom("ReportComponentsSetup_Form", [&](QWidget& Dialog) {
        if (auto* label = Dialog.findChild<QLabel*>(QStringLiteral("Label_ExchangeRates")))
            rates = label->text();
        return QStringLiteral("Button_Cancel");
    });
    host.Send("Atlasdesk:GenerateReport", QStringLiteral("ObjectKind=Report|Kind=Bill of Materials"));
    ASSERT_EQ(bom.Shown, 1);
    EXPECT_TRUE(
        rates.contains(QLatin1String("Reading them from the portal needs the module VarnoxPortalCache")))
        << rates.toStdString();
}

TEST(HostHomePageRun, EveryPortalEntrySaysWhichModuleItNeedsInTheRunningProgram) {
    host_driver::RunChildScenarioAsInstalled(
        QStringLiteral("HostHomePageChild.DISABLED_EveryPortalEntrySaysWhichModuleItNeeds"));
}
