// Every link of the Home page clicked in the running program: each acts (another page, a
// window, a dialog, a document or project opened, a line in the Messages panel) or says why it
// cannot (a box, or greyed with its reason). The links are those the page shows, not a list
// of the test's. Run in a child process, so that the host's modules are loaded by this run
// alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/WindowAnswers.h"

namespace host_home_links {

// The navigation document "Home" made: the module's document of the kind "PICKATASK".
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

// The scene a form stands for, by the form's name ("PCB_DesignForm", "WizardForm_NewProject");
// empty for a widget that is no scene's form.
QString SceneOf(const QWidget* Widget) {
    const QString name = Widget->objectName();
    // The navigation window's own form holds the scenes; it is none.
    if (name == QLatin1String("MainWizardForm")) return QString();
    if (name.startsWith(QLatin1String("WizardForm_"))) return name.mid(11);
    return name.endsWith(QLatin1String("Form")) ? name.chopped(4) : QString();
}

// The scene a navigation window shows: its visible page form.
QWidget* ShownScene(QWidget* Window) {
    for (QWidget* widget : Window->findChildren<QWidget*>())
        if (widget->isVisible() && !SceneOf(widget).isEmpty()) return widget;
    return nullptr;
}

QStringList Hrefs(const QString& Html) {
    QStringList found;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto match = href.globalMatch(Html); match.hasNext();)
        found << match.next()
                     .captured(1)
                     .replace(QLatin1String("&quot;"), QLatin1String("\""))
                     .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return found;
}

// A link of a page: how it is named in the faults, and how it is clicked.
struct TLink {
    QString Name;
    bool Enabled = true;
    QString Reason;
    std::function<void()> Click;
    QString Target; // the address it names, when the page shows it
};

// The page's links as the user sees them: labels that show a hand over them, the anchors of
// its labels and of its browser, and its buttons.
std::vector<TLink> LinksOf(QWidget* Page) {
    std::vector<TLink> links;
    for (QWidget* widget : Page->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        const QPointer<QWidget> target(widget);
        if (auto* browser = qobject_cast<QTextBrowser*>(widget)) {
            for (const QString& href : Hrefs(browser->toHtml()))
                links.push_back({QStringLiteral("page link ") + href, true, QString(),
                                 [target, href] {
                                     if (target)
                                         QMetaObject::invokeMethod(target, "anchorClicked",
                                                                   Q_ARG(QUrl, QUrl(href)));
                                 },
                                 href});
            continue;
        }
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->textFormat() == Qt::RichText && label->text().contains(QLatin1String("<a "))) {
            for (const QString& href : Hrefs(label->text()))
                links.push_back({widget->objectName() + u' ' + href, true, QString(),
                                 [target, href] {
                                     if (target)
                                         QMetaObject::invokeMethod(target, "linkActivated",
                                                                   Q_ARG(QString, href));
                                 },
                                 href});
            continue;
        }
        QString caption = label ? label->text() : QString();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
        caption.remove(QRegularExpression(QStringLiteral("<[^>]*>"))).remove(u'&');
        const bool pointing =
            widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
        if (!pointing && !qobject_cast<QAbstractButton*>(widget)) continue;
        if (caption.trimmed().isEmpty()) caption = widget->accessibleName();
        if (caption.trimmed().isEmpty()) caption = widget->objectName();
        if (caption.trimmed().isEmpty())
            caption = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" in ") +
                      widget->parentWidget()->objectName();
        links.push_back({caption.trimmed(), widget->isEnabled(), widget->toolTip(),
                         [target] {
                             if (target)
                                 QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
                         },
                         QString()});
    }
    return links;
}

// What the user would notice: the windows shown and their titles, the page a navigation
// window shows, the workspace's projects and documents, the Messages panel's lines.
QString Noticed(const std::vector<QPointer<QWidget>>& Views) {
    QStringList seen;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !qobject_cast<QMenu*>(window)) {
            seen << QStringLiteral("window ") + window->windowTitle();
            if (QWidget* scene = ShownScene(window)) {
                seen << QStringLiteral("page ") + scene->objectName();
                // What the page says (a caption that tells the state of a sign-in).
                for (QLabel* label : scene->findChildren<QLabel*>())
                    if (label->isVisible()) seen << QStringLiteral("text ") + label->text();
                // How its panels stand (one collapsed by its header's button is lower).
                for (QWidget* panel : scene->findChildren<QWidget*>())
                    if (panel->isVisible() && panel->objectName().startsWith(QLatin1String("Panel_")))
                        seen << QStringLiteral("panel %1 %2").arg(panel->objectName()).arg(panel->height());
            }
        }
    for (const QPointer<QWidget>& view : Views)
        if (auto* browser = qobject_cast<QTextBrowser*>(view.data())) seen << browser->source().toString();
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) {
        seen << QStringLiteral("projects %1").arg(workspace->DM_ProjectCount());
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i)
            if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
                seen << QStringLiteral("documents %1").arg(project->DM_LogicalDocumentCount());
        if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
            seen << QStringLiteral("messages %1").arg(messages->MessagesCount());
    }
    seen.sort();
    return seen.join(u'\n');
}

// The Home page opened as the user does, by "Home" in the rack's pop-up menu; nil when it
// does not show.
QWidget* OpenHomePage() {
    rackmere::TMainForm* main = rackmere::MainForm();
    if (!main) return nullptr;
    main->show();
    if (!main->PopupMenuPopup()) return nullptr;
    QAction* home = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Home"));
    if (!home) return nullptr;
    home->trigger();
    QWidget* page = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("HomePageForm") && widget->isVisible())
                    page = widget;
            return page != nullptr;
        },
        10000);
    return page;
}

} // namespace host_home_links

namespace hhl = host_home_links;

TEST(HostHomeLinksChild, DISABLED_EveryLinkOfTheHomePageActsOrSaysWhy) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    QWidget* page = hhl::OpenHomePage();
    ASSERT_TRUE(page);
    const QPointer<QWidget> window(page->window());
    window->resize(1200, 860);
    const InterfacePtr<INavigator> navigator = hhl::HomeNavigator(client);
    ASSERT_TRUE(navigator);

    // The pages walked are the Home page and every page one of their links shows, found as
    // the walk goes: a link that brings a page of a scene not yet walked adds its address.
    QStringList pages{QStringLiteral("JKW://Home")}, scenesQueued{QStringLiteral("HomePageForm")};

    QStringList faults, greyed, walked;
    // Boxes and dialogs are answered as they show, and count as what the link did.
    QStringList said;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        said << QStringLiteral("box ") + Request.Caption + QStringLiteral(": ") + Request.Msg;
        return int32_t(mrCancel);
    });
    const auto show = [&](const QString& Address) {
        if (!window) return static_cast<QWidget*>(nullptr);
        // The page's window is the one the user clicks in: the active one, whose view is current.
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        navigator->NavigateTo(Address);
        // The page shows once its scene is in the window.
        (void)QTest::qWaitFor([&] { return !window || hhl::ShownScene(window); }, 5000);
        return window ? hhl::ShownScene(window) : nullptr;
    };
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QString address = pages[p];
        QWidget* scene = show(address);
        if (!scene) {
            faults << address + QStringLiteral(": no page shows");
            continue;
        }
        const QString sceneName = scene->objectName();
        QString slug = address.mid(6).toLower();
        host_panels::Save(window->grab().toImage(), QStringLiteral("home-links-") + slug.replace(u'/', u'-'));
        const size_t count = hhl::LinksOf(scene).size();
        for (size_t i = 0; i < count; ++i) {
            scene = show(address);
            said.clear();
            std::vector<hhl::TLink> links = scene ? hhl::LinksOf(scene) : std::vector<hhl::TLink>();
            if (i >= links.size()) break;
            const hhl::TLink& link = links[i];
            const QString name = address + QStringLiteral(": ") + link.Name;
            if (!link.Enabled) {
                if (link.Reason.isEmpty())
                    faults << name + QStringLiteral(": greyed without a reason");
                else
                    greyed << name + QStringLiteral(" (") + link.Reason + u')';
                continue;
            }
            QTimer modal;
            QObject::connect(&modal, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    const auto* box = qobject_cast<QMessageBox*>(dialog);
                    said << QStringLiteral("dialog ") + dialog->windowTitle() +
                                (box ? QStringLiteral(": ") + box->text() : QString());
                    dialog->reject();
                }
            });
            modal.start(50);
            std::vector<QPointer<QWidget>> views;
            for (QWidget* widget : scene->findChildren<QTextBrowser*>())
                views.emplace_back(widget);
            // Only the page's window is up, so that a link that shows another window is seen to.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != window && top->isVisible() && !qobject_cast<QMenu*>(top)) top->hide();
            const QWidgetList before = QApplication::topLevelWidgets();
            const QString noticed = hhl::Noticed(views);
            std::cout << "Clicking " << name.toStdString() << std::endl;
            link.Click();
            // A link acts by a box or a change the page shows; one that does neither is waited
            // for as long as a loaded machine may take.
            (void)QTest::qWaitFor([&] { return !said.isEmpty() || hhl::Noticed(views) != noticed; }, 5000);
            modal.stop();
            const QString after = hhl::Noticed(views);
            const bool acted = !said.isEmpty() || after != noticed;
            std::cout << "  " << (said.isEmpty() ? QString() : said.join(u' ') + u' ').toStdString()
                      << (after != noticed ? "(the screen changed)" : "") << std::endl;
            walked << name;
            if (!acted) faults << name + QStringLiteral(": clicked, nothing happened a user would notice");
            // A page the link brought: its address is the link's own when it names one, else the
            // scene's (a scene form is named after its scene).
            if (window)
                for (QWidget* reached : window->findChildren<QWidget*>())
                    // The HTML view shows a document, not a scene of its own.
                    if (reached->isVisible() && !hhl::SceneOf(reached).isEmpty() &&
                        hhl::SceneOf(reached) != QLatin1String("HTMLView") &&
                        !scenesQueued.contains(reached->objectName())) {
                        scenesQueued << reached->objectName();
                        pages << (link.Target.startsWith(QLatin1String("JKW://"))
                                      ? link.Target
                                      : QStringLiteral("JKW://") + hhl::SceneOf(reached));
                    }
            // Windows the link opened go, so that the next link starts from the same screen.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && !before.contains(top) && !qobject_cast<QMenu*>(top)) top->close();
            if (sceneName.isEmpty()) break;
        }
    }
    SetDialogHook(previous);
    std::cout << "Pages walked:\n" << pages.join(u'\n').toStdString() << std::endl;
    std::cout << "Greyed links:\n" << greyed.join(u'\n').toStdString() << std::endl;
    EXPECT_GT(pages.size(), 4) << pages.join(u'\n').toStdString();
    EXPECT_GT(walked.size(), 12) << walked.join(u'\n').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(HostHomeLinksRun, EveryLinkOfTheHomePageActsOrSaysWhy) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomeLinksChild.DISABLED_EveryLinkOfTheHomePageActsOrSaysWhy"), QString());
}

// The Help and Information page's search, as a user runs it: words typed in its Search box
// and Enter give a window of results from what the program ships (the README's section, the
// menu's entry); "Set search options" leaves the menus out, kept for the next search.
TEST(HostHomeLinksChild, DISABLED_TheHelpPagesSearchFindsWhatTheProgramShips) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    ASSERT_TRUE(hhl::OpenHomePage());
    const InterfacePtr<INavigator> navigator = hhl::HomeNavigator(host.Client().ClientInterface());
    ASSERT_TRUE(navigator);
    navigator->NavigateTo(QStringLiteral("JKW://HelpAndInformation"));
    QWidget* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("HelpAndInformationForm") && widget->isVisible())
                    page = widget;
            return page != nullptr;
        },
        10000));
    QWidget* window = page->window();
    window->resize(1000, 760);
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
    QStringList said;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        said << Request.Msg;
        return int32_t(mrOk);
    });
    // The results shown: the page of the results window, once it is another than Before.
    const auto search = [&](const QString& Words, const QString& Before) {
        auto* box = page ? page->findChild<QComboBox*>(QStringLiteral("Edit_HelpSearch")) : nullptr;
        if (!box || !box->lineEdit()) return QString();
        box->lineEdit()->setText(Words);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QString shown;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == QLatin1String("HelpSearchResultsForm"))
                        for (QTextBrowser* browser : top->findChildren<QTextBrowser*>())
                            if (browser->toHtml() != Before) shown = browser->toHtml();
                return !shown.isEmpty() || !said.isEmpty();
            },
            10000);
        return shown;
    };
    const QString found = search(QStringLiteral("project packager"), QString());
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == QLatin1String("HelpSearchResultsForm"))
            host_panels::Save(top->grab().toImage(), QStringLiteral("help-search-results"));
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QLatin1String("Workspaces"))) << "the README's section";
    EXPECT_TRUE(found.contains(QLatin1String("Project Packager..."))) << "the menu's entry";
    EXPECT_TRUE(found.contains(QLatin1String("href=\"JKW://HelpAndInformation\"")));

    // The options, from the page that searched: the menus left out, kept in the settings.
    ASSERT_TRUE(page && page->isVisible());
    bool set = false;
    host_driver::TModalWindowUser user("HelpSearchOptionsForm", [&](QWidget& Form) {
        if (auto* menus = Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_Menus"))) {
            menus->setChecked(false);
            set = true;
        }
        return QStringLiteral("Button_OK");
    });
    auto* options = page->findChild<QWidget*>(QStringLiteral("Label_SearchOptions"));
    ASSERT_TRUE(options);
    QTest::mouseClick(options, Qt::LeftButton, {}, options->rect().center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return user.Shown == 1 && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_TRUE(set);
    const QString again = search(QStringLiteral("project packager"), found);
    EXPECT_TRUE(again.contains(QLatin1String("Workspaces")));
    EXPECT_FALSE(again.contains(QLatin1String("Menu entries"))) << "the menus were left out";
    SetDialogHook(previous);
}

TEST(HostHomeLinksRun, TheHelpPagesSearchFindsWhatTheProgramShips) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomeLinksChild.DISABLED_TheHelpPagesSearchFindsWhatTheProgramShips"), QString());
}

// "Device Management and Connections" on the Home page, clicked as the user does: the devices
// view opens in its window (the first control panel of the host's server records).
TEST(HostHomeLinksChild, DISABLED_TheDeviceManagementLinkOpensTheDevicesView) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    ASSERT_TRUE(hhl::OpenHomePage());
    QWidget* link = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* label = qobject_cast<QLabel*>(widget);
                    label && label->isVisible() && label->text().contains(QLatin1String("Device Management")))
                    link = label;
            return link != nullptr;
        },
        10000));
    link->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(link->window(), 2000);
    QStringList said;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        said << Request.Msg;
        return int32_t(mrOk);
    });
    // The link's anchor in the task links' label, as a click on it activates it.
    QString href;
    for (const QString& anchor : hhl::Hrefs(static_cast<QLabel*>(link)->text()))
        if (anchor.contains(QLatin1String("ObjectKind=ControlPanel"))) href = anchor;
    ASSERT_FALSE(href.isEmpty());
    QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, href));
    QWidget* devices = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() &&
                    (window->windowTitle() == QLatin1String("Devices") ||
                     window->findChild<QWidget*>(QStringLiteral("KorvoWorkbenchForm"))))
                    devices = window;
            return devices != nullptr || !said.isEmpty();
        },
        20000));
    SetDialogHook(previous);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
    ASSERT_TRUE(devices) << "no devices view shows";
    EXPECT_EQ(devices->windowTitle().toStdString(), "Devices");
    devices->resize(1000, 700);
    host_panels::Save(devices->grab().toImage(), QStringLiteral("home-device-management-link"));
    const InterfacePtr<IServerDocument> document =
        client->GetDocumentByPath(QStringLiteral("Devices.Gatecraft"));
    EXPECT_TRUE(document) << "the devices view's one document, not a new one";
}

TEST(HostHomeLinksRun, TheDeviceManagementLinkOpensTheDevicesView) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomeLinksChild.DISABLED_TheDeviceManagementLinkOpensTheDevicesView"), QString());
}

// The learning guides page offers to read only the guides that are installed: a guide whose
// document is not there says where to put it, and no link of the page leads to a file that is
// not there.
TEST(HostHomeLinksChild, DISABLED_TheLearningGuidesPageLinksOnlyWhatIsInstalled) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    host.Send("Atlasdesk:ShowLearningGuides", QString());
    QTextBrowser* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* browser = qobject_cast<QTextBrowser*>(widget);
                    browser && browser->isVisible() &&
                    browser->toPlainText().contains(u"A tour of the workspace"_qs))
                    page = browser;
            return page != nullptr;
        },
        10000))
        << dialogs.Shown.join(u'\n').toStdString();
    const QString text = page->toPlainText();
    // The program's help folder is beside the running executable.
    const QString help = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/");
    const QStringList guides =
        QString::fromUtf8(testing_support::ReadFile(help + QStringLiteral("Learning Guides.ini")))
            .split(u'\n', Qt::SkipEmptyParts)
            .mid(1);
    ASSERT_FALSE(guides.isEmpty());
    for (const QString& guide : guides) {
        const QStringList fields = guide.split(u'\t');
        ASSERT_GE(fields.size(), 3) << guide.toStdString();
        const bool installed = QFileInfo::exists(help + fields[1]);
        EXPECT_EQ(text.contains(fields[2] + QStringLiteral(" (not installed: put \"") + fields[1]),
                  !installed)
            << text.toStdString();
    }
    const QRegularExpression link(QStringLiteral("href=\"(file:[^\"]+)\""));
    for (auto it = link.globalMatch(page->toHtml()); it.hasNext();) {
        const QString target = QUrl(it.next().captured(1)).toLocalFile();
        EXPECT_TRUE(QFileInfo::exists(target)) << target.toStdString();
    }
    page->window()->resize(900, 600);
    host_panels::Save(page->window()->grab().toImage(), QStringLiteral("learning-guides-page"));
    EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), "");
}

TEST(HostHomeLinksRun, TheLearningGuidesPageLinksOnlyWhatIsInstalled) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomeLinksChild.DISABLED_TheLearningGuidesPageLinksOnlyWhatIsInstalled"),
        QString());
}

// A script opens a guide at a page with the desktop's PDF viewer: a viewer that cannot be
// told a page opens the guide at its start, and the program says so rather than leaving the
// user at the wrong page without a word, until "Don't show this again" is ticked.
TEST(HostHomeLinksChild, DISABLED_AViewerThatCannotJumpToAPageOpensTheGuideAndSaysSo) {
    const QString root = testing_support::MakeTempDir(QStringLiteral("viewer"));
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/none")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + QStringLiteral("/none")).toUtf8());
    const QString started = root + QStringLiteral("/args.txt");
    const QString viewer = testing_support::WriteFile(
        root + QStringLiteral("/bin/plainviewer"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(started).toUtf8());
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    testing_support::WriteFile(
        root + QStringLiteral("/data/applications/plainviewer.desktop"),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Plain\nExec=\"%1\" %f\n")
            .arg(viewer)
            .toUtf8());
    testing_support::WriteFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                               "[Default Applications]\napplication/pdf=plainviewer.desktop;\n");
    const QString guide = testing_support::WriteFile(root + QStringLiteral("/Guide.pdf"), "%PDF-1.4\n");
    const QByteArray script = QByteArray(R"(procedure Main;
var F;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'page ', OpenPDFFile('{GUIDE}', 12));
  Writeln(F, 'again ', OpenPDFFile('{GUIDE}', 3));
  Writeln(F, 'start ', OpenPDFFile('{GUIDE}', 1));
  CloseFile(F);
end;
)")
                                  .replace("{GUIDE}", guide.toUtf8());
    QString said;
    const testing_support::TWhenWindowShows warning(
        [](QWidget& Window) { return Window.objectName() == QLatin1String("AcrobatReaderWarning"); },
        [&](QWidget& Window) {
            said = Window.windowTitle() + QStringLiteral(": ") +
                   Window.findChild<QLabel*>(QStringLiteral("Label1"))->text();
            Window.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
            Window.findChild<QAbstractButton*>(QStringLiteral("Button_OK"))->click();
        });
    QStringList shown;
    const QStringList lines = host_driver::RunScriptOnDocuments(root, {}, script.constData(), shown);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("page True"), QStringLiteral("again True"),
                                  QStringLiteral("start True")}));
    EXPECT_EQ(warning.Shown, 1) << "switched off by its check box after the first";
    EXPECT_TRUE(said.startsWith(QLatin1String("Warning: Some features of the Varnox Designer documentation")))
        << said.toStdString();
    EXPECT_EQ(shown, QStringList());
    // Every opening reached the viewer with the guide.
    const auto opened = [&] {
        return QString::fromUtf8(testing_support::ReadFile(started)).split(u'\n', Qt::SkipEmptyParts);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened().size() == 3; }, 10000))
        << opened().join(u'|').toStdString();
    EXPECT_EQ(opened(), (QStringList{guide, guide, guide}));
}

// A page's link to a PDF document that no viewer can be started for says why, and how to get one.
TEST(HostHomeLinksChild, DISABLED_APdfThatCannotBeOpenedSaysWhy) {
    const QString root = testing_support::MakeTempDir(QStringLiteral("noviewer"));
    // A desktop that names no program for PDF documents.
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/none")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + QStringLiteral("/none")).toUtf8());
    const QString guide = testing_support::WriteFile(root + QStringLiteral("/Guide.pdf"), "%PDF-1.4\n");
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    ASSERT_TRUE(hhl::OpenHomePage());
    InterfacePtr<INavigator> navigator;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (navigator = hhl::HomeNavigator(client)) != nullptr; }, 10000));
    // The boxes of every module of the program, answered as the user would.
    host_driver::TShownDialogs dialogs;
    // A local page's link to the document, and the same at a bookmark.
    const QString link = QUrl::fromLocalFile(guide).toString();
    for (const QString& address : {link, link + QStringLiteral("#Bookmark=Setup")}) {
        dialogs.Shown.clear();
        navigator->NavigateTo(address);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, 10000))
            << address.toStdString() << " said nothing";
        const QString said = dialogs.Shown.value(0);
        EXPECT_TRUE(
            said.contains(guide + QStringLiteral(" could not be opened: no PDF viewer could be started")))
            << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("xdg-mime")))
            << "how to get a viewer: " << said.toStdString();
    }
}

TEST(HostHomeLinksRun, APdfThatCannotBeOpenedSaysWhy) {
    host_driver::RunChildScenario(QStringLiteral("HostHomeLinksChild.DISABLED_APdfThatCannotBeOpenedSaysWhy"),
                                  QString());
}

TEST(HostHomeLinksRun, AViewerThatCannotJumpToAPageOpensTheGuideAndSaysSo) {
    host_driver::RunChildScenario(
        QStringLiteral("HostHomeLinksChild.DISABLED_AViewerThatCannotJumpToAPageOpensTheGuideAndSaysSo"),
        QString());
}
