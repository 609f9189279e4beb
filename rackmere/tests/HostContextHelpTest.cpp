// F1 in a plug-in's panel in the running program: the workspace's Projects panel, shown from
// the tray's menu, finds no help of its own, and the pop-up says that no pop-up help is
// installed and where the window is described; the caption's help button, clicked on a row
// after F1, still gets its pop-up. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <QWhatsThis>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/Screenshot.h"

namespace {

// The pop-up help window the desktop shows; none while none is shown.
QWidget* ShownPopupHelp() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QWhatsThat") && window->isVisible()) return window;
    return nullptr;
}

} // namespace

TEST(HostContextHelpChild, DISABLED_F1InAPluginsPanelSaysNoPopupHelpIsInstalled) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    rackmere::TServerViewPanelForm* window = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree) << "the Projects panel sits in the host's window";
    ASSERT_FALSE(ShownPopupHelp());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F1);
    QWidget* popup = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popup = ShownPopupHelp()) != nullptr; }, 10000))
        << "F1 showed no pop-up";
    SaveScreenshot(*popup, QStringLiteral("host-f1-projects-panel"));
    // The pop-up's text is drawn, not held by a widget: its lines show it is the text that
    // says why (a paragraph and where to look), not the one line of a topic.
    EXPECT_GT(popup->height(), 4 * popup->fontMetrics().height()) << popup->width() << "x" << popup->height();

    // The caption's help button (what's-this mode, then a click on a control): a control
    // without an entry still gets its pop-up, the one line that says no help is there.
    QWhatsThis::hideText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ShownPopupHelp(); }, 10000));
    // The user's click comes after the program has turned to its events since F1.
    QCoreApplication::processEvents();
    QWhatsThis::enterWhatsThisMode();
    // On a row of the panel's tree, whose view would answer the request itself.
    const QModelIndex row = tree->model()->index(0, 0);
    ASSERT_TRUE(row.isValid()) << "the panel lists the workspace";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popup = ShownPopupHelp()) != nullptr; }, 10000))
        << "the help button's click showed no pop-up";
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode()) << "the click ended the mode";
    EXPECT_LT(popup->height(), 3 * popup->fontMetrics().height()) << popup->width() << "x" << popup->height();
    SaveScreenshot(*popup, QStringLiteral("host-help-button-projects-panel"));
}

TEST(HostContextHelpRun, F1InAPluginsPanelSaysNoPopupHelpIsInstalled) {
    host_driver::RunChildScenario(
        QStringLiteral("HostContextHelpChild.DISABLED_F1InAPluginsPanelSaysNoPopupHelpIsInstalled"),
        QString());
}
