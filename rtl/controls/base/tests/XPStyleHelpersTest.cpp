/*
 * Checks the layout of glyph and caption, the recolouring of pictures to system colours, the
 * themed edit colours and the copying of a parent's background. Expected positions are worked out
 * from the measured text size, so they hold for whatever default font the machine has. The visual
 * style is shared state: the tests that change it put vsXP back at the end.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/base/XPStyleHelpers.h"

namespace {

TEST(XPStyleHelpers, GlyphAndCaptionLayouts) {
    const QFont font;
    const QString caption = "Caption";
    const QSize text = MeasureSmoothText({0, 0, 200, 40}, caption, font, 0, epNone);
    // Without a glyph and with Margin = Spacing = -1 the text is centred.
    const TGlyphCaptionLayout centred =
        LayoutGlyphAndCaption(QRect(0, 0, 200, 40), font, caption, QSize(0, 0), blGlyphLeft, -1, -1, 0);
    EXPECT_EQ(centred.TextBounds.left(), (200 - text.width()) / 2);
    EXPECT_EQ(centred.TextBounds.top(), (40 - text.height()) / 2);

    // A 16 x 16 glyph left with margin 4 and spacing 3, all moved by the client's corner.
    const TGlyphCaptionLayout left =
        LayoutGlyphAndCaption(QRect(10, 20, 200, 40), font, caption, QSize(16, 16), blGlyphLeft, 4, 3, 0);
    // The glyph is centred across the layout direction: (40 - 16) / 2 = 12 below the client's top,
    // so it lands at (14, 32). The caption then starts at 10 + 4 + 16 + 3 = 33.
    EXPECT_EQ(left.GlyphPos, QPoint(10 + 4, 20 + 12));
    EXPECT_EQ(left.TextBounds.left(), 10 + 4 + 16 + 3);

    const TGlyphCaptionLayout right =
        LayoutGlyphAndCaption(QRect(0, 0, 200, 40), font, caption, QSize(16, 16), blGlyphRight, 4, 3, 0);
    EXPECT_EQ(right.GlyphPos.x(), 200 - 4 - 16);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 to get the edge at 177.
    EXPECT_EQ(right.TextBounds.right() + 1, 200 - 4 - 16 - 3);

    const TGlyphCaptionLayout top =
        LayoutGlyphAndCaption(QRect(0, 0, 60, 80), font, "", QSize(16, 16), blGlyphTop, -1, -1, 0);
    EXPECT_EQ(top.GlyphPos, QPoint(22, (80 - 16) / 2))
        << "an empty caption makes the spacing 0: the glyph is centred";
}

TEST(XPStyleHelpers, SystemColouredPictures) {
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(192, 192, 192));
    image.setPixel(2, 0, qRgb(0, 0, 0));
    image.setPixel(3, 0, qRgb(10, 20, 30));
    // White, light grey (192) and black stand for the highlight, face and text of a button. A
    // pixel has to match one of them to be replaced, so the fourth one must come through
    // unchanged.
    MapToSystemColors(image);
    EXPECT_EQ(QColor(image.pixel(0, 0)), XPQColor(clBtnHighlight));
    EXPECT_EQ(QColor(image.pixel(1, 0)), XPQColor(clBtnFace));
    EXPECT_EQ(QColor(image.pixel(2, 0)), XPQColor(clBtnText));
    EXPECT_EQ(QColor(image.pixel(3, 0)), QColor(10, 20, 30)) << "other colours stay";

    SetCurrentVisualStyle(vsXP);
    // The values 1 and 2 are markers: a color that is still 1 after the call shows that the
    // function wrote nothing.
    TColor color = 1, font = 2;
    GetThemedEditColors(nullptr, true, false, color, font);
    EXPECT_EQ(color, 1u) << "only the system theme's look answers";
    SetCurrentVisualStyle(vsThemed);
    GetThemedEditColors(nullptr, false, true, color, font);
    EXPECT_NE(color, 1u);
    SetCurrentVisualStyle(vsXP);
    EXPECT_GT(GetCheckBoxSize().x(), 0);
}

// Paints a red 10 x 10 square at (50, 50) on blue, so a copied background reveals its offset as
// well as its colour.
class TPaintedParent : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::blue);
        p.fillRect(QRect(50, 50, 10, 10), Qt::red);
    }
};

TEST(XPStyleHelpers, ParentBackgroundUnderAControl) {
    TPaintedParent parent;
    parent.resize(100, 100);
    QWidget child(&parent);
    child.setGeometry(45, 45, 20, 20);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    DrawParentBackground(&child, canvas);
    canvas.end();
    // The child sits at (45, 45), so its pixel (1, 1) lies over the parent's (46, 46), which is
    // blue, and (6, 6) over (51, 51), inside the red square. A background drawn without the
    // child's offset would be blue at both points.
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(6, 6)), QColor(Qt::red))
        << "the parent's own drawing shows under the control";
    QImage untouched(4, 4, QImage::Format_ARGB32);
    untouched.fill(Qt::white);
    QPainter other(&untouched);
    DrawParentBackground(&parent, other);
    other.end();
    EXPECT_EQ(QColor(untouched.pixel(0, 0)), QColor(Qt::white)) << "nothing without a parent";
}

} // namespace
