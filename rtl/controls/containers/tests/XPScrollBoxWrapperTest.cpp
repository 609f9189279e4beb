#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollArea>

#include "rtl/controls/containers/XPScrollBoxWrapper.h"

namespace {

// A form painted in a colour no style uses, so its background is recognisable through the box.
class TGreenForm : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 200, 0)); }
};

TEST(ScrollBoxWrapper, ShowsTheParentsBackgroundUntilDestroyed) {
    TGreenForm form;
    form.resize(200, 200);
    auto* box = new QScrollArea(&form);
    box->setGeometry(20, 20, 160, 160);
    box->setFrameShape(QFrame::NoFrame);
    auto* contents = new QWidget;
    contents->resize(100, 100);
    box->setWidget(contents);
    form.show();
    const auto centre = [&] { return form.grab().toImage().pixelColor(100, 100); };
    EXPECT_NE(centre(), QColor(0, 200, 0)) << "a plain scroll area paints its own background";
    {
        TScrollBoxWrapper wrapper(box);
        EXPECT_EQ(centre(), QColor(0, 200, 0));
    }
    EXPECT_NE(centre(), QColor(0, 200, 0)) << "the wrapper gives the box its background back";

    auto wrapper = std::make_unique<TScrollBoxWrapper>(box);
    delete box;
    EXPECT_EQ(wrapper->ScrollBox(), nullptr);
    wrapper.reset(); // outliving the box is harmless
}

} // namespace
