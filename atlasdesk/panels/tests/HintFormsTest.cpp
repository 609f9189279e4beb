// The golden hint: sized from its lines with the shadow's margins, kept inside the work area
// sideways only, shown after its delay, and painted with its box, text and a drawn shadow.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTimer>

#include "atlasdesk/panels/HintForms.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

TEST(GoldenHint, FitsSidewaysIntoTheWorkAreaAndIsPaintedWithItsShadow) {
    TGoldenHintForm hint;
    hint.SetWorkArea(QRect(0, 0, 800, 600));
    const QSize size = hint.CalcHintSize({"Blinky.vhd", "Source Documents"});
    EXPECT_EQ(size.width(), hint.fontMetrics().horizontalAdvance("Source Documents") + 22);
    EXPECT_EQ(size.height(), 2 * hint.fontMetrics().height() + 22);

    // The window begins at the point: the box sits 4 pixels inside it.
    EXPECT_EQ(hint.FitHintRect(QRect(QPoint(100, 100), size)).topLeft(), QPoint(96, 96));
    // At the right edge it moves left; below the bottom it is not moved up.
    const QRect right = hint.FitHintRect(QRect(QPoint(790, 100), size));
    EXPECT_EQ(right.right(), 799);
    EXPECT_EQ(right.top(), 96);
    EXPECT_EQ(hint.FitHintRect(QRect(QPoint(100, 590), size)).top(), 586);

    hint.ShowHintAt(QPoint(100, 100), "first");
    EXPECT_FALSE(hint.HintShown());
    hint.ShowHintAt(QPoint(120, 100), "Blinky.vhd\nSource Documents");
    EXPECT_TRUE(hint.DelayTimer()->isActive()) << "a new request restarts the delay";
    EXPECT_EQ(hint.Lines(), QStringList({"Blinky.vhd", "Source Documents"}));
    hint.ShowHintAt(QPoint(120, 100), "Blinky.vhd\nSource Documents", true);
    EXPECT_TRUE(hint.HintShown());

    const QImage& picture = hint.Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(TGoldenHintForm::cShadowLeft + 1, picture.height() / 2),
              TGoldenHintForm::cGolden);
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "nothing is taken from the screen";
    const QColor shadow =
        picture.pixelColor(picture.width() - TGoldenHintForm::cShadowRight + 1, picture.height() / 2);
    EXPECT_GT(shadow.alpha(), 0) << "the shadow is drawn";
    EXPECT_LT(shadow.alpha(), 140);
    QImage shot(picture.size() + QSize(40, 40), QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter(&shot).drawImage(20, 20, picture);
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(shot.save(testing_support::ScreenshotsDir() + "/workspace-golden-hint.png"));
    hint.HideHint();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_TRUE(hint.Picture().isNull());
}
