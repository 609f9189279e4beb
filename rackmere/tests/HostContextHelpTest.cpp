// F1 in a plug-in's panel in the running program: the workspace's Projects panel, shown from
// the tray's menu, finds no help of its own, and the pop-up says that no pop-up help is
// installed and where the window is described. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeView>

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
    host_driver::TWorkspaceHost host({});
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
}

TEST(HostContextHelpRun, F1InAPluginsPanelSaysNoPopupHelpIsInstalled) {
    host_driver::RunChildScenario(
        QStringLiteral("HostContextHelpChild.DISABLED_F1InAPluginsPanelSaysNoPopupHelpIsInstalled"),
        QString());
}
