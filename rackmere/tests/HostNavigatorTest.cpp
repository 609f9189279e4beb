// The Navigator in the running program: Rackmere opens a copy of the demo workspace whose
// board project holds an EDIF netlist of two resistors; "Compile" from the Projects
// panel's menu compiles it; "Navigator" from the rack's menu shows its documents, instances
// and nets; a click on a net and one on a part navigate to them (the Nodes list follows),
// and the history steps back and forward between the two. The Output and Compile Errors
// panels come from the rack's menu too, and "..." of the Navigator's settings opens the
// Navigation preference page. Run in a child process, so that the host's modules are loaded
// by this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/TwoResistorNetlist.h"

namespace navigator_host {

using namespace host_panels;

} // namespace navigator_host

using namespace navigator_host;

TEST(HostNavigatorChild, DISABLED_CompilesTheBoardNavigatesANetAndAPartAndStepsBackAndForward) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.edf"),
                               testing_support::cTwoResistorNetlist);
    // A board project compiles its schematics, or its netlists when it has no schematic: the
    // netlist stands in for the schematic, which has no editor in this program.
    const QString project = copy + QStringLiteral("/Board/Board.PrjPcb");
    testing_support::WriteFile(project,
                               "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Board.edf\r\n");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;

    // "Compile" from the board project's menu in the Projects panel.
    rackmere::TServerViewPanelForm* projects = ShowProjectsFromTrayMenu();
    ASSERT_TRUE(projects);
    auto* tree = projects->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projects));
    const QStringList menu =
        ChooseFromMenu(tree, NodeOf(tree, QStringLiteral("Board.PrjPcb")), QStringLiteral("Compile"));
    ASSERT_TRUE(menu.contains("Compile")) << menu.join(u'|').toStdString();

    // "Navigator" from the rack's menu: the compiled documents, the instances and nets of
    // the first one.
    rackmere::TServerViewPanelForm* navigator = ShowFromRackMenu(QStringLiteral("Navigator"));
    ASSERT_TRUE(navigator);
    navigator->resize(360, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator));
    QTreeView* documents = List(navigator, "Tree_Documents");
    QTreeView* instances = List(navigator, "Tree_Instances");
    QTreeView* nets = List(navigator, "Tree_Nets");
    QTreeView* nodes = List(navigator, "Tree_Nodes");
    ASSERT_TRUE(documents && instances && nets && nodes);
    EXPECT_EQ(Heading(documents), "Documents for Board.PrjPcb");
    EXPECT_TRUE(Rows(documents).join(u'|').contains("Board.edf")) << Rows(documents).join(u'|').toStdString();
    EXPECT_TRUE(ClickRow(documents, QStringLiteral("Board.edf")));
    EXPECT_EQ(Rows(nets).filter(QStringLiteral("NetR1_2")).size(), 1) << Rows(nets).join(u'|').toStdString();
    EXPECT_GE(Rows(instances).filter(QStringLiteral("R")).size(), 2)
        << Rows(instances).join(u'|').toStdString();

    // A click on the net between the two resistors (named by the pin it starts at), then one
    // on a part: each navigates, and Nodes shows its items.
    ASSERT_TRUE(ClickRow(nets, QStringLiteral("NetR1_2")));
    EXPECT_EQ(Current(nets), "NetR1_2");
    EXPECT_EQ(Heading(nodes), "Net Pins");
    EXPECT_EQ(Rows(nodes).size(), 2) << Rows(nodes).join(u'|').toStdString();
    ASSERT_TRUE(ClickRow(instances, QStringLiteral("R1")));
    EXPECT_TRUE(Current(instances).startsWith("R1"));
    EXPECT_EQ(Heading(nodes), "Component Pins");
    Save(navigator->grab().toImage(), QStringLiteral("workspace-navigator"));

    // Back to the net and forward to the part again, through the history.
    QAbstractButton* back = Shown<QAbstractButton>(navigator, "Button_HistoryBackward");
    QAbstractButton* forward = Shown<QAbstractButton>(navigator, "Button_HistoryForward");
    ASSERT_TRUE(back && forward);
    ASSERT_TRUE(back->isEnabled()) << "two steps";
    EXPECT_FALSE(forward->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(Current(nets), "NetR1_2");
    EXPECT_EQ(Heading(nodes), "Net Pins");
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_TRUE(Current(instances).startsWith("R1"));
    EXPECT_EQ(Heading(nodes), "Component Pins");
    EXPECT_FALSE(forward->isEnabled());

    // The FPGA project's compile writes its output lines; its errors are the Compile Errors
    // panel's, now that it is the focused project.
    ChooseFromMenu(tree, NodeOf(tree, QStringLiteral("Blinky.PrjFpg")), QStringLiteral("Compile"));
    rackmere::TServerViewPanelForm* output = ShowFromRackMenu(QStringLiteral("Output"));
    ASSERT_TRUE(output);
    output->resize(520, 260);
    auto* memo = output->findChild<QPlainTextEdit*>(QStringLiteral("OutputMemo"));
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->toPlainText().contains("Compiling Project")) << memo->toPlainText().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(output));
    Save(output->grab().toImage(), QStringLiteral("workspace-output"));
    rackmere::TServerViewPanelForm* errors = ShowFromRackMenu(QStringLiteral("Compile Errors"));
    ASSERT_TRUE(errors);
    errors->resize(420, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(errors));
    QTreeView* violations = List(errors, "MainTree");
    ASSERT_TRUE(violations);
    EXPECT_EQ(Heading(violations), "Affected Objects");
    Save(errors->grab().toImage(), QStringLiteral("workspace-compile-errors"));
    for (const char* panel : {"Differences", "Compiled Object Debugger"})
        EXPECT_TRUE(ShowFromRackMenu(QString::fromLatin1(panel))) << panel;

    // The Navigation page of the preferences, as "..." asks for it.
    bool seen = false;
    const rackmere::TModalFormHook previous = rackmere::SetModalFormHook([&](QDialog& ADialog) {
        auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
        seen = true;
        EXPECT_EQ(dialog.Stack_Pages->currentWidget()->objectName(), "Atlasdesk_Navigation");
        dialog.show();
        SaveScreenshot(dialog, "prefs-navigation");
        dialog.hide();
        return int32_t(mrCancel);
    });
    host.Send("Client:SetupPreferences", "Server=Atlasdesk|PageName=Navigation");
    rackmere::SetModalFormHook(previous);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialogs.Shown.filter(QStringLiteral("Exception")).isEmpty())
        << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostNavigatorRun, TheNavigatorFollowsClicksAndTheHistoryInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostNavigatorChild.DISABLED_CompilesTheBoardNavigatesANetAndAPartAndStepsBackAndForward"_qs,
        QString());
}
