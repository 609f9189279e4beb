// Reports in the running program: messages in the Messages panel, and "Export To Report..."
// from its menu writes "MessageListReport.html" beside the focused document through the
// default stylesheet, one table row per message, and opens it. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/PrivateCupsServer.h"
#include "testing/TestSupport.h"

namespace host_report {

bool WaitUntil(const std::function<bool()>& Done, int Milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > Milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QWidget* Shown(const char* Name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(Name) && widget->isVisible()) return widget;
    return nullptr;
}

} // namespace host_report

TEST(HostReportChild, DISABLED_TheMessagesPanelExportsItsListAsAReport) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        const QString sheet = copy + QStringLiteral("/Blinky/Blinky.vhd");
        host.Client().OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), sheet});
        host_driver::TShownDialogs dialogs;
        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        main->show();
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(workspace->DM_FocusedDocument());
        const QString folder = QFileInfo(workspace->DM_FocusedDocument()->DM_FullPath()).absolutePath();
        const InterfacePtr<IMessagesManager> manager = workspace->DM_MessagesManager();
        ASSERT_TRUE(manager);
        manager->AddMessage(QStringLiteral("[Error]"), QStringLiteral("Signal <count> has no driver"),
                            QStringLiteral("Compiler"), QStringLiteral("Blinky.vhd"),
                            QStringLiteral("Atlasdesk:CrossProbe"), QStringLiteral("Object=count"), -1,
                            false);
        manager->AddMessage(QStringLiteral("[Warning]"), QStringLiteral("Net «LED» has one pin"),
                            QStringLiteral("Compiler"), QStringLiteral("Board.SchDoc"), QString(), QString(),
                            -1, false);
        manager->AddMessage(QStringLiteral("[Info]"), QStringLiteral("Compile finished"),
                            QStringLiteral("Compiler"), QString(), QString(), QString(), -1, false);

        ASSERT_TRUE(main->PopupMenuPopup());
        gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"))->trigger();
        rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
        ASSERT_TRUE(messages);
        auto* tree = messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
        ASSERT_TRUE(tree);
        ASSERT_TRUE(host_report::WaitUntil([&] { return tree->model()->rowCount() == 3; }, 10000));
        messages->resize(720, 200);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(messages));

        const QStringList entries =
            host_panels::ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Export To Report..."));
        EXPECT_TRUE(entries.contains(QStringLiteral("Export To Report...")))
            << entries.join(u',').toStdString();
        const QString report = folder + QStringLiteral("/MessageListReport.html");
        ASSERT_TRUE(host_report::WaitUntil([&] { return QFileInfo::exists(report); }, 10000))
            << dialogs.Shown.join(u'\n').toStdString();
        const QString html = QString::fromUtf8(testing_support::ReadFile(report));
        EXPECT_EQ(html.count(QStringLiteral("<tr")), 4) << "the header and one row per message";
        EXPECT_TRUE(html.contains(QStringLiteral("Signal &lt;count&gt; has no driver")))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("Net «LED» has one pin"))) << "UTF-8 kept";
        EXPECT_TRUE(html.contains(QStringLiteral("title=\"Atlasdesk:CrossProbe:Object=count\"")));
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
        EXPECT_TRUE(workspace->DM_FocusedProject());

        // The report opens in the workspace's HTML view.
        QWidget* view = nullptr;
        ASSERT_TRUE(host_report::WaitUntil(
            [&] { return (view = host_report::Shown("HTMLViewForm")) != nullptr; }, 10000))
            << "an HTML view shows the report";
        auto* browser = view->findChild<QTextBrowser*>(QStringLiteral("WebBrowser"));
        ASSERT_TRUE(browser);
        ASSERT_TRUE(host_report::WaitUntil(
            [&] { return browser->toPlainText().contains(QStringLiteral("Net «LED» has one pin")); }, 10000))
            << browser->toPlainText().toStdString();
        view->window()->resize(760, 320);
        QCoreApplication::processEvents();
        const QImage panel = messages->grab().toImage();
        const QImage shown = view->window()->grab().toImage();
        QImage both(std::max(panel.width(), shown.width()), panel.height() + shown.height(),
                    QImage::Format_ARGB32);
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawImage(0, 0, panel);
        painter.drawImage(0, panel.height(), shown);
        painter.end();
        QDir().mkpath(testing_support::ScreenshotsDir());
        EXPECT_TRUE(
            both.save(testing_support::ScreenshotsDir() + QStringLiteral("/message-list-report.png")));
    }
    rackmere::FileExtensions_Free();
}

// "BOM Print" among the project's outputs: its preview says why it has no pages while no
// bill of materials is written.
TEST(HostReportChild, DISABLED_BomPrintIsAmongTheProjectOutputsAndSaysWhyItHasNoPages) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        host_driver::TDriverHost host(testing_support::SystemDir());
        host.Client().OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::TShownDialogs dialogs;
        QStringList rows;
        QImage shot;
        host_driver::TModalWindowUser outputsUser("ProjectOutputForm", [&](QWidget& Form) {
            auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
            for (QTreeWidgetItem* row :
                 grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
                rows << row->text(0);
            const QList<QTreeWidgetItem*> bom = grid->findItems(QStringLiteral("Bill of Materials Print"),
                                                                Qt::MatchExactly | Qt::MatchRecursive);
            if (!bom.isEmpty()) grid->setCurrentItem(bom.last());
            Form.resize(640, 360);
            QCoreApplication::processEvents();
            shot = Form.grab().toImage();
            QDir().mkpath(testing_support::ScreenshotsDir());
            shot.save(testing_support::ScreenshotsDir() + QStringLiteral("/bom-print-outputs.png"));
            return QStringLiteral("Button_Preview");
        });
        host_driver::TModalWindowUser previewUser("PrintPreviewForm",
                                                  [&](QWidget&) { return QStringLiteral("Button_Close"); });
        QTimer closeOutputs;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&closeOutputs, &QTimer::timeout, [&] {
            // Closed once the message showed, or after a while without one.
            if (outputsUser.Shown == 0 || (dialogs.Shown.isEmpty() && waited.elapsed() < 20000)) return;
            if (QWidget* form = host_driver::VisibleWindow("ProjectOutputForm"))
                if (form->isEnabled())
                    if (auto* button = form->findChild<QPushButton*>(QStringLiteral("Button_Close")))
                        button->click();
        });
        closeOutputs.start(100);
        host_driver::SendProcess(host.Client(), "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=OutputJobManagement");
        EXPECT_EQ(outputsUser.Shown, 1);
        EXPECT_TRUE(rows.contains(QStringLiteral("Bill of Materials Print")))
            << rows.join(u',').toStdString();
        EXPECT_TRUE(dialogs.Shown.join(u'\n').contains(QStringLiteral("no bill of materials was written")))
            << dialogs.Shown.join(u'\n').toStdString();
    }
    rackmere::FileExtensions_Free();
}

TEST(HostReportRun, BomPrintIsAmongTheProjectOutputsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportChild.DISABLED_BomPrintIsAmongTheProjectOutputsAndSaysWhyItHasNoPages"),
        QString());
}

TEST(HostReportRun, TheMessagesPanelExportsItsListAsAReportInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportChild.DISABLED_TheMessagesPanelExportsItsListAsAReport"), QString());
}
