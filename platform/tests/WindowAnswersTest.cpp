#include <gtest/gtest.h>

#include <memory>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "testing/WindowAnswers.h"

namespace {

// A window with a button of that name that counts its clicks.
struct TWindowWithButton {
    explicit TWindowWithButton(const char* AButton) {
        Button = new QPushButton(&Window);
        Button->setObjectName(QLatin1String(AButton));
        QObject::connect(Button, &QPushButton::clicked, [this] { ++Clicks; });
    }
    QWidget Window;
    QPushButton* Button;
    int Clicks = 0;
};

} // namespace

// The press follows the other window's close, and reaches only a window that is still there.
TEST(WindowAnswers, APressAfterAnotherWindowClosesReachesOnlyAWindowStillThere) {
    TWindowWithButton outputs("Button_Close");
    QWidget preview;
    preview.show();
    testing_support::PressOnceClosed(preview, &outputs.Window, "Button_Close");
    QCoreApplication::processEvents();
    EXPECT_EQ(outputs.Clicks, 0) << "not while the other window shows";
    preview.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outputs.Clicks == 1; }, 5000));

    // The window to press in goes first: the press finds nothing, and touches nothing.
    auto gone = std::make_unique<TWindowWithButton>("Button_Close");
    auto closing = std::make_unique<QWidget>();
    closing->show();
    testing_support::PressOnceClosed(*closing, &gone->Window, "Button_Close");
    gone.reset();
    closing.reset();
    QCoreApplication::processEvents();
}

// A window held disabled is answered once it is enabled, as a user waits for it; the one
// shown enabled beside it is answered first.
TEST(WindowAnswers, AnAnswerWaitsForItsWindowToBeEnabled) {
    QStringList answered;
    const testing_support::TWhenWindowShows user(
        [](QWidget& AWindow) { return AWindow.windowTitle().startsWith(QLatin1String("Question")); },
        [&](QWidget& AWindow) { answered << AWindow.windowTitle(); });
    QWidget held, ready;
    held.setWindowTitle(QStringLiteral("Question held"));
    ready.setWindowTitle(QStringLiteral("Question ready"));
    held.setEnabled(false);
    held.show();
    ready.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answered.isEmpty(); }, 5000));
    EXPECT_EQ(answered, QStringList{QStringLiteral("Question ready")});
    held.setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 2; }, 5000));
    EXPECT_EQ(answered, (QStringList{QStringLiteral("Question ready"), QStringLiteral("Question held")}));
    EXPECT_EQ(user.Shown, 2);
}
