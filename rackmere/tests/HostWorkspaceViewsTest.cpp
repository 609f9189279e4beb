// The views dialog in the running program: the Projects panel's workspace menu "Views..." lists
// the open documents and the panels with whether each is shown; ticking a panel shows it, and
// "Hide Selected" hides a document's window, which the project menu's "Show Hidden Documents"
// lists by its file name and shows again. Run in a child process, so that the host's modules
// are loaded by this run alone.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"
#include "testing/TreeCaptions.h"

TEST(HostWorkspaceViewsChild, DISABLED_TheWorkspaceMenusViewsShowsAPanelAndHidesADocument) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString vhdl = copy + QStringLiteral("/Blinky/Blinky.vhd");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    rackmere::TServerViewPanelForm* projects = nullptr;
    QTreeView* tree = host_panels::ShowProjectsTree(&projects);
    ASSERT_TRUE(tree);
    // The VHDL file opened in its editor from the panel.
    host_panels::DoubleClick(tree, host_panels::NodeOf(tree, QStringLiteral("Blinky.vhd")));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return host_panels::ShownEditorOf(QStringLiteral("Blinky.vhd")) != nullptr; }));
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(vhdl);
    ASSERT_TRUE(document && document->GetIsShown());
    ASSERT_FALSE(host_panels::ViewWindow(QStringLiteral("Messages")) &&
                 host_panels::ViewWindow(QStringLiteral("Messages"))->isVisible());

    QStringList rows, panelsShown;
    QString ticked;
    host_driver::TModalWindowUser user("ViewsForm", [&](QWidget& Form) {
        auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("Grid_Views"));
        if (!grid) return QStringLiteral("Button_Close");
        rows = testing_support::TreeCaptions(grid);
        const auto row = [grid](const QString& Caption) {
            return grid->findItems(Caption, Qt::MatchFixedString | Qt::MatchRecursive).value(0);
        };
        for (QTreeWidgetItem* panel :
             grid->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (panel->text(2) == QLatin1String("Panel") && panel->checkState(1) == Qt::Checked)
                panelsShown << panel->text(0);
        // Ticked, the Messages panel shows; the document chosen and hidden, its window goes.
        if (QTreeWidgetItem* messages = row(QStringLiteral("Messages")))
            messages->setCheckState(1, Qt::Checked);
        if (QTreeWidgetItem* file = row(QStringLiteral("Blinky.vhd"))) {
            grid->clearSelection();
            file->setSelected(true);
            if (auto* hide = Form.findChild<QPushButton*>(QStringLiteral("Button_HideSelected")))
                hide->click();
        }
        if (QTreeWidgetItem* messages = row(QStringLiteral("Messages"))) ticked = messages->text(1);
        host_panels::Save(Form.grab().toImage(), QStringLiteral("workspace-views-dialog"));
        return QStringLiteral("Button_Close");
    });
    const QStringList menu = host_panels::ChooseFromMenu(tree, QModelIndex(), QStringLiteral("Views..."));
    EXPECT_TRUE(menu.contains(QStringLiteral("Views..."))) << menu.join(u'|').toStdString();
    EXPECT_EQ(user.Shown, 1);
    const QString listed = rows.join(u'|');
    for (const char* expected : {"Documents", "  Blinky.vhd", "Panels", "Projects", "Messages", "Navigator"})
        EXPECT_TRUE(listed.contains(QLatin1String(expected))) << expected << "\n" << listed.toStdString();
    EXPECT_TRUE(panelsShown.contains(QStringLiteral("Projects"))) << panelsShown.join(u'|').toStdString();
    EXPECT_FALSE(panelsShown.contains(QStringLiteral("Messages"))) << "not shown before";
    rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
    EXPECT_TRUE(messages && messages->isVisible()) << "ticked in the dialog";
    EXPECT_EQ(ticked, "True") << "the row says what the host did";
    EXPECT_FALSE(document->GetIsShown()) << "hidden from the dialog";
    EXPECT_FALSE(host_panels::ShownEditorOf(QStringLiteral("Blinky.vhd"))) << "its window went with it";
    // Opened again from the panel, the same window comes back.
    host_panels::DoubleClick(tree, host_panels::NodeOf(tree, QStringLiteral("Blinky.vhd")));
    EXPECT_TRUE(document->GetIsShown());
    EXPECT_TRUE(host_panels::ShownEditorOf(QStringLiteral("Blinky.vhd")));

    // Hidden by its name in a list (the empty second name ends the list), the one hidden
    // document is an item of the project menu's "Show Hidden Documents", which shows it again;
    // with nothing hidden the submenu is gone.
    host.Send("Atlasdesk:HideObject",
              QStringLiteral("ObjectKind=DocumentList|Document1=%1|Document2=|Document3=%2")
                  .arg(vhdl, copy + QStringLiteral("/Board/Board.SchDoc")));
    EXPECT_FALSE(document->GetIsShown());
    bool chosen = false;
    const QStringList projectMenu =
        host_panels::ChooseFromMenu(tree, host_panels::NodeOf(tree, QStringLiteral("Blinky.PrjFpg")),
                                    QStringLiteral("Show Hidden Documents/Blinky.vhd"), QString(), &chosen);
    EXPECT_TRUE(chosen) << projectMenu.join(u'|').toStdString();
    EXPECT_TRUE(document->GetIsShown());
    EXPECT_TRUE(host_panels::ShownEditorOf(QStringLiteral("Blinky.vhd")));
    const QStringList nothingHidden = host_panels::ChooseFromMenu(
        tree, host_panels::NodeOf(tree, QStringLiteral("Blinky.PrjFpg")), QStringLiteral("no such entry"));
    EXPECT_FALSE(nothingHidden.contains(QStringLiteral("Show Hidden Documents")))
        << nothingHidden.join(u'|').toStdString();
}

TEST(HostWorkspaceViewsRun, TheWorkspaceMenusViewsShowsAPanelAndHidesADocumentInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWorkspaceViewsChild.DISABLED_TheWorkspaceMenusViewsShowsAPanelAndHidesADocument"),
        QString());
}
