// The form designer of script forms as a user reaches it in the running program: its window,
// and a verb picked from a component's pop-up menu.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "testing/WindowAnswers.h"

namespace host_form_designer {

inline QWidget* Designer() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == u"ScriptFormDesigner"_qs && window->isVisible()) return window;
    return nullptr;
}

inline QWidget* TopLevel(const QString& ObjectName) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == ObjectName && window->isVisible()) return window;
    return nullptr;
}

// Right-clicks the widget (a control of the form, or a component's tile) and picks the verb
// from its pop-up menu; answers the menu's entries, joined by "|".
inline QString ChooseVerb(QWidget& Target, const QString& Verb, int Timeout) {
    QString offered;
    testing_support::TWhenWindowShows pick(
        [](QWidget& Window) { return Window.objectName() == u"ComponentMenu"_qs; },
        [&](QWidget& Window) {
            auto& menu = static_cast<QMenu&>(Window);
            for (QAction* action : menu.actions())
                offered += action->text() + u'|';
            for (QAction* action : menu.actions())
                if (action->text() == Verb) {
                    menu.setActiveAction(action);
                    QTest::keyClick(&menu, Qt::Key_Return);
                    return;
                }
            menu.close();
        });
    const QPoint at(3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Target.mapToGlobal(at));
    QApplication::sendEvent(&Target, &event);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pick.Shown == 1 && !QApplication::activePopupWidget(); }, Timeout));
    EXPECT_TRUE(offered.contains(Verb + u'|')) << offered.toStdString();
    return offered;
}

} // namespace host_form_designer
